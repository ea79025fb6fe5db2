/*
 * Plays the layout being edited as a test, on the logic-puzzle board. LoadLayouts shows the test's
 * controls and binds its buttons. MakeBoard builds the board from the PuzzleLayout buffer shared
 * with the editor, and StartPuzzle reloads that buffer into a new game on each restart. Each
 * frame, BeginFrame moves the pop-ups, the buffer-block picture and the cursor before the state's
 * update; the start state passes straight to play, and the paused state plays on. A click report
 * that ApplyPuzzleClick ends returns to the editor with 0, a win returns with 1, and the end-test
 * buttons post the change carrying m_bCleared.
 */
#include "modes/VanteoScene_IQEditorTest.h"

#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "board/BoardEventRecorder.h"
#include "engine/InputSystem.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundTable.h"
#include "kv/KVEventArgs.h"
#include "kv/KVObject.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/PopUpPause.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"
#include "modes/VanteoBlockMap_IQ.h"
#include "modes/VanteoScene_IQ.h"

#include <win32/VirtualKeys.h>

using modekit::Find;
using modekit::KeyPressed;
using modekit::SetButtonState;
using modekit::Show;

VanteoScene_IQEditorTest::VanteoScene_IQEditorTest(PuzzleLayout& layout) : m_Layout(layout)
{
    SetName(kPuzzleEditorTestSceneName);
}

VanteoScene_IQEditorTest::~VanteoScene_IQEditorTest() { Leave(); }

bool VanteoScene_IQEditorTest::AcceptArguments(int index, int)
{
    // Every index and tab is accepted, so this scene has no refusal path; the tab is ignored and
    // the index is only kept.
    LoadPuzzleConfig(nullptr);
    m_nPuzzleIndex = index;
    return true;
}

void VanteoScene_IQEditorTest::LoadLayouts()
{
    m_pLayout = LoadShownLayout(kSkinLayout);
    modekit::PlayLayoutScene(m_pLayout, L"editor_test_in");
    Show(m_pLayout, L"Anibtn_editor_test_cleared", false);
    Show(m_pLayout, L"Anibtn_editor_test", false);
    // The test's controls show; the editor's tools belong to the editor.
    Show(m_pLayout, L"Wnd_editor_tools", false);
    Show(m_pLayout, L"Wnd_editor_test_tools", true);

    // The buffer frame is part of this layout, so the pointer is dropped again in LeaveMode.
    m_pBufferFrame = Find(m_pLayout, L"Pic_iq_bufferback");
    // An empty hand keeps the buffer-block picture hidden until BeginFrame sees a block held
    // (bufferInHand of 1 or more).
    m_Hand = PuzzleHand{};
    if (m_pBufferFrame)
        m_pBufferFrame->SetVisible(true);

    // A name that the layout lacks is skipped, with no handler bound.
    auto bind = [this](const wchar_t* name, void (VanteoScene_IQEditorTest::*handler)(kv::EventArgs&)) {
        if (kv::KVWnd* w = Find(m_pLayout, name))
            w->AddHandler(kv::EventClicked, kv::MakeHandler(this, handler));
    };
    bind(L"Anibtn_editor_rotate_R", &VanteoScene_IQEditorTest::OnRotateRightButton);
    bind(L"Anibtn_editor_rotate_L", &VanteoScene_IQEditorTest::OnRotateLeftButtonClicked);
    bind(L"Anibtn_iq_reset", &VanteoScene_IQEditorTest::OnResetButton);
    bind(L"Anibtn_editor_retry", &VanteoScene_IQEditorTest::Retry);
    // Both the sub-menu exit and the end-test button end the test in the same way.
    bind(L"Anibtn_sub_btn_exit", &VanteoScene_IQEditorTest::EndTest);
    bind(L"Anibtn_editor_endtest", &VanteoScene_IQEditorTest::EndTest);
    // The cleared mark is reset only here, when the scene loads, and not on Restart, so a clear
    // made earlier in the test survives later retries.
    m_bCleared = 0;
}

void VanteoScene_IQEditorTest::MakeBoard()
{
    VanteoBlockMap_IQ* board = MakeLogicPuzzleBoard(m_pLayout);
    m_pBoard = board;
    // The board takes the editor's layout straight from the shared buffer when it is first made.
    board->LoadLayout(m_Layout.Data(), m_Layout.Size());
}

void VanteoScene_IQEditorTest::StartGame()
{
    ShowUI();
}

void VanteoScene_IQEditorTest::LeaveMode()
{
    // The frame belongs to the layout being left, so a kept pointer would outlive its window.
    m_pBufferFrame = nullptr;
}


int VanteoScene_IQEditorTest::Render()
{
    DrawLayouts();
    DrawBonusMessage();
    g_Mouse.Draw();
    return 1;
}

void VanteoScene_IQEditorTest::ShowUI()
{
    // One whole-screen area: the cursor over the test is the block cursor.
    g_Mouse.ClearRects();
    // The single 1024x768 rectangle covers the whole screen, so the block cursor shows everywhere.
    g_Mouse.AddRect(kCursorBlock, RECT{0, 0, 1024, 768});
}

void VanteoScene_IQEditorTest::StartPuzzle()
{
    m_Hand = PuzzleHand{};
    if (m_pBoard) {
        // NewGame comes before LoadLayout so that the layout lands on a freshly started board
        // rather than being wiped by the reset.
        m_pBoard->NewGame();
        m_pBoard->LoadLayout(m_Layout.Data(), m_Layout.Size());
    }
    ResetThisGame();
    // In the start state, UpdateReadyGo turns to play on the next frame.
    m_nState = kGameStateStart;
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    ShowUI();
    StartMusic();
}

int VanteoScene_IQEditorTest::Restart(int a, int b)
{
    VanteoBaseScene::Restart(a, b);
    StartPuzzle();
    // This sets the start state again after the base Restart, so a restart always passes through
    // the one-frame start.
    m_nState = kGameStateStart;
    return 1;
}

void VanteoScene_IQEditorTest::Retry(kv::EventArgs&)
{
    Restart(0, 0);
    // A retry goes straight to play and skips the start frame that Restart set.
    m_nState = kGameStatePlaying;
}

void VanteoScene_IQEditorTest::EndTest(kv::EventArgs&)
{
    // m_bCleared is 1 only if a win has come since the scene loaded.
    modekit::PostChangeScene(kPuzzleEditorSceneName, -1, m_bCleared);
}

void VanteoScene_IQEditorTest::OnResetButton(kv::EventArgs&) { Restart(0, 0); }

void VanteoScene_IQEditorTest::OnRotateRightButton(kv::EventArgs&)
{
    if (m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoScene_IQEditorTest::OnRotateLeftButtonClicked(kv::EventArgs&) { OnRotateLeftButton(); }

void VanteoScene_IQEditorTest::ReturnToEditor(int cleared)
{
    // The scene changes at once; with no manager, nothing happens.
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(kPuzzleEditorSceneName, -1, cleared);
}

int VanteoScene_IQEditorTest::OnBlockClicked(const void* data, int length)
{
    VanteoBaseScene::OnBlockClicked(data, length);
    // Once the test is finished, further click reports are ignored.
    if (!m_pBoard || m_nState == kGameStateFinished)
        return 1;
    if (ApplyPuzzleClick(*m_pBoard, m_Hand, BlockClickReport::Read(data, length))) {
        m_nState = kGameStateFinished;
        // A click that the puzzle rules end goes back without the cleared mark.
        ReturnToEditor(0);
    }
    return 1;
}

int VanteoScene_IQEditorTest::OnGameWin(const void*, int)
{
    // FinishGameOnce lets only the first win through; a repeated win message returns 0 without
    // changing scene again.
    if (!FinishGameOnce())
        return 0;
    m_bCleared = 1;
    ReturnToEditor(1);
    return 0;
}

float VanteoScene_IQEditorTest::BeginFrame(float seconds)
{
    UpdateQuestionAndPause(seconds);
    if (m_pBufferFrame)
        Show(m_pBufferFrame, L"Pic_iq_bufferblock", m_Hand.bufferInHand >= 1);
    g_Mouse.Update(seconds);
    return seconds;
}

// The test starts without an introduction: its first frame starts play.
bool VanteoScene_IQEditorTest::UpdateReadyGo(float seconds)
{
    UpdateBoardHeld(seconds);
    UpdateWindows(seconds);
    m_nState = kGameStatePlaying;
    return true;
}

bool VanteoScene_IQEditorTest::UpdateFinished(float seconds)
{
    VanteoBaseScene::UpdateFinished(seconds);
    return true;
}

// The test has no pause of its own: a paused state plays on.
bool VanteoScene_IQEditorTest::UpdatePaused(float seconds)
{
    return UpdatePlaying(seconds);
}

bool VanteoScene_IQEditorTest::UpdatePlaying(float seconds)
{
    // With no input manager there is no mouse, and the wheel is ignored for that frame.
    CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
    modekit::ClickBoard(*m_pBoard);
    if (KeyPressed('R'))
        Restart(0, 0);
    bool turnedLeft = false, turnedRight = false;
    // Wheel up (positive) turns left and wheel down turns right; at most one of the two starts per
    // frame.
    if (mouse && mouse->m_nWheel > 0)
        turnedLeft = m_pBoard->StartRotate(-1) != 0;
    else if (mouse && mouse->m_nWheel < 0)
        turnedRight = m_pBoard->StartRotate(+1) != 0;
    // The OR keeps a turn that the wheel already started, so either source lights the button.
    if (KeyPressed('W') || KeyPressed('U'))
        turnedLeft = m_pBoard->RequestRotate(-1) != 0 || turnedLeft;
    else if (KeyPressed('E') || KeyPressed('I'))
        turnedRight = m_pBoard->RequestRotate(+1) != 0 || turnedRight;
    if (turnedLeft)
        SetButtonState(m_pLayout, L"Anibtn_rotate_L", 1);
    if (turnedRight)
        SetButtonState(m_pLayout, L"Anibtn_rotate_R", 1);
    // The board moves after the turns are requested, so a turn asked for this frame starts moving
    // this frame.
    m_pBoard->Update(seconds);
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    modekit::HoverBoard(*m_pBoard);
    return true;
}
