/*
 * Runs one logic puzzle from the chooser's list. The argument checks pick the puzzle. The layouts
 * and the board then load its entry and file, and a ready-go starts each attempt. Each frame runs
 * BeginFrame (pause keys and result pop-ups), then the state update, then EndFrame (the clock and
 * best-time digits). A click that ApplyPuzzleClick reports as failing ends the attempt through
 * Fail, and the board's win ends it through OnGameWin. Both write the puzzle's ranking, the cube
 * total and the result pop-up, and both return to the chooser on the puzzle's tab and page.
 * m_Entry and m_Hand hold the current puzzle and its hand, and StartPuzzle resets them.
 */
#include "modes/VanteoScene_IQ.h"

#include "engine/Getters.h"
#include "data/Options.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "board/BoardEventRecorder.h"
#include "engine/InputSystem.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundTable.h"
#include "kv/KVDirector.h"
#include "kv/KVEventArgs.h"
#include "kv/KVLabel.h"
#include "kv/KVObject.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/PopUpPause.h"
#include "menus/PopUpResult.h"
#include "menus/GameWorld.h"
#include "modes/VanteoBlockMap_IQ.h"
#include "net/AchievementsSteam.h"
#include "modes/ModeSceneKit.h"

#include <helvane/Log.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cstring>

using modekit::Find;
using modekit::KeyPressed;
using modekit::SetButtonState;
using modekit::Show;

namespace {

constexpr const wchar_t* kTabPictures[kPuzzleTabs] = {L"Pic_iq_easy", L"Pic_iq_normal", L"Pic_iq_hard",
                                                      L"Pic_iq_userpuzzle"};
constexpr const wchar_t* kBestLabels[3] = {L"Label_iq_besttime_1", L"Label_iq_besttime_2", L"Label_iq_besttime_3"};
constexpr const wchar_t* kBestFailLabels[3] = {L"Label_iq_besttime_fail_1", L"Label_iq_besttime_fail_2",
                                               L"Label_iq_besttime_fail_3"};
constexpr const wchar_t* kCurrentLabels[3] = {L"Label_iq_currenttime_1", L"Label_iq_currenttime_2",
                                              L"Label_iq_currenttime_3"};

// Fills three displays from one hundredths count: the minutes, seconds and hundredths parts that
// PuzzleTimeParts::Of gives, in that order, so callers pass arrays of exactly three.
void SetParts(DigitDisplay* digits, int hundredths)
{
    const PuzzleTimeParts parts = PuzzleTimeParts::Of(hundredths);
    digits[0].SetValue(parts.minutes);
    digits[1].SetValue(parts.seconds);
    digits[2].SetValue(parts.hundredths);
}

} // namespace

VanteoScene_IQ::VanteoScene_IQ(PuzzleLayout& layout) : m_Layout(layout) { SetName(kPuzzlePlaySceneName); }

VanteoScene_IQ::~VanteoScene_IQ() { Leave(); }

std::string VanteoScene_IQ::ModeKey() const { return PuzzleModeKey(m_nTab, m_Entry.title); }

// An entry with an empty path has no ranking table, so every best-time and record step treats it
// as never ranked.
RankEntry* VanteoScene_IQ::RecordTable() const
{
    return m_Entry.path[0] ? FindRankingTable(RANK_PUZZLE, m_Entry.path) : nullptr;
}

bool VanteoScene_IQ::AcceptArguments(int index, int tab)
{
    // The config is loaded before GetPuzzleCount is read, so the bounds check uses the current
    // puzzle list.
    LoadPuzzleConfig(nullptr);
    // The chooser only passes an index of its list; anything else has no puzzle
    // to play, and the player goes back to the chooser instead of onto an empty
    // board.
    if (index < 0 || index >= GetPuzzleCount() || tab < 0 || tab >= kPuzzleTabs) {
        DFLog(LOG_WARN,
              L"Logic puzzle %d of tab %d is not in the puzzle list (%d puzzles); "
              L"back to the chooser",
              index, tab, GetPuzzleCount());
        return false;
    }
    m_nTab = tab;
    m_nPuzzleIndex = index;
    return true;
}

void VanteoScene_IQ::RefuseArguments(int index, int tab)
{
    // The tab is clamped so an out-of-range tab still lands on a real chooser tab.
    modekit::PostChangeScene(kPuzzleSelectSceneName, std::clamp(tab, 0, kPuzzleTabs - 1), PuzzlePageOf(index));
}

void VanteoScene_IQ::LoadLayouts()
{
    m_pLayout = LoadShownLayout(kSkinLayout);
    m_pBackWindow = LoadShownLayout(kSkinBackLayout);
    SendBehind(m_pBackWindow);
    Show(m_pBackWindow, L"Pic_txt_point", false);
    PlaceOnPuzzlePlace(m_pLayout, m_pBackWindow);

    for (int t = 0; t < kPuzzleTabs; ++t)
        Show(m_pLayout, kTabPictures[t], t == m_nTab);

    m_pBufferFrame = Find(m_pLayout, L"Pic_iq_bufferback");
    // Relies on AcceptArguments having checked m_nPuzzleIndex against the puzzle count. The entry
    // must be copied before ShowBufferFrame, which reads its type.
    m_Entry = *ModeConfig.puzzles[static_cast<size_t>(m_nPuzzleIndex)];
    m_Hand = PuzzleHand{};
    ShowBufferFrame();

    Show(m_pLayout, L"Wnd_record", true);
    Show(m_pBackWindow, L"Wnd_playtime", false);
    Show(m_pBackWindow, L"Wnd_point", false);
    Show(m_pLayout, L"Pic_effect_highlight_small", false);
    CreateDigits();

    // Widgets missing from the layout are skipped, so a layout without one of these buttons loads
    // without that handler.
    auto bind = [this](const wchar_t* name, const wchar_t* event, void (VanteoScene_IQ::*handler)(kv::EventArgs&)) {
        if (kv::KVWnd* w = Find(m_pLayout, name))
            w->AddHandler(event, kv::MakeHandler(this, handler));
    };
    bind(L"Label_iq_besttime_1", kv::EventDraw, &VanteoScene_IQ::DrawBestTimeOn);
    bind(L"Label_iq_besttime_fail_3", kv::EventDraw, &VanteoScene_IQ::DrawBestTimeOff);
    bind(L"Anibtn_rotate_R", kv::EventClicked, &VanteoScene_IQ::OnRotateRightButton);
    bind(L"Anibtn_rotate_L", kv::EventClicked, &VanteoScene_IQ::OnRotateLeftButtonClicked);
    bind(L"Anibtn_menu", kv::EventClicked, &VanteoScene_IQ::OnMenuButtonClicked);
    bind(L"Anibtn_iq_reset", kv::EventClicked, &VanteoScene_IQ::OnResetButton);
}

void VanteoScene_IQ::BindModeMessages()
{
    AddHandlerEntry(MSG_RESULT_NEXT, nullptr, [this](const void*, int) { return NextPuzzle(); });
    AddHandlerEntry(MSG_RESULT_RETRY, nullptr, [this](const void*, int) { return Restart(0, 0); });
    AddHandlerEntry(MSG_RESULT_RETURN, nullptr, [this](const void*, int) { return Back(); });
}

VanteoBlockMap_IQ* MakeLogicPuzzleBoard(kv::KVWnd* layout)
{
    auto* board = new VanteoBlockMap_IQ(GameBoardWorld(), GameBoardTuning);
    kv::KVWnd* area = Find(layout, L"Wnd_PuzzleArea");
    // Without a Wnd_PuzzleArea widget, the board falls back to a fixed origin.
    kv::KVPoint origin = area ? area->GetAbsolutePosition() : kv::KVPoint{369.0f, 174.0f};
    board->originX = origin.x;
    board->originY = origin.y;
    board->Init(layout, -1, -1);
    board->NewGame();
    return board;
}

void VanteoScene_IQ::MakeBoard()
{
    VanteoBlockMap_IQ* board = MakeLogicPuzzleBoard(m_pLayout);
    m_pBoard = board;
    // Logic puzzles play without combos, so the combo panel is hidden when the board has one.
    board->noComboMode = 1;
    if (board->comboPanel)
        board->HideComboPanel();
    LoadCurrentPuzzle();
}

void VanteoScene_IQ::StartGame()
{
    ShowUI();

    m_pResultWin = new VanteoPopUp_Result_IQ_Clear();
    m_pResultLose = new VanteoPopUp_Result_IQ_Fail();
    m_pResultWin->Load();
    m_pResultLose->Load();

    modekit::LoadReadyGo(m_ReadyGo, m_pLayout);
    PlayReadyGo();
}

void VanteoScene_IQ::CreateDigits()
{
    // Each display takes its position and size from its label's absolute rect, or an empty rect if
    // the label is missing. It also takes the label's colour when the widget is a KVLabel.
    auto create = [this](DigitDisplay& digits, const wchar_t* label, int style) {
        kv::KVWnd* place = Find(m_pLayout, label);
        kv::KVRect r = place ? place->GetAbsoluteRect() : kv::KVRect{};
        digits.Create(2, style, 0, 0, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top), 0);
        digits.m_fX = r.left;
        digits.m_fY = r.top;
        digits.m_bLeadingZeros = 1;
        if (auto* text = dynamic_cast<kv::KVLabel*>(place))
            digits.m_dwColour = text->colour;
        digits.SetValue(0);
    };
    for (int i = 0; i < 3; ++i) {
        create(m_CurrentTime[i], kCurrentLabels[i], kStyleCurrentTime);
        create(m_BestOn[i], kBestFailLabels[i], kStyleBestOn);
        create(m_BestOff[i], kBestFailLabels[i], kStyleBestOff);
    }
}

void VanteoScene_IQ::ShowBufferFrame()
{
    // Puzzle types above zero start with one block in the buffer, and the frame is shown only
    // then. Type 0 leaves the hand's buffer empty and hides the frame.
    m_Hand.bufferInHand = m_Entry.type > 0 ? 1 : 0;
    if (m_pBufferFrame)
        m_pBufferFrame->SetVisible(m_Hand.bufferInHand > 0);
}

void VanteoScene_IQ::LoadCurrentPuzzle()
{
    // A missing board or a puzzle file that fails to load leaves the filename label as it was.
    if (!m_pBoard || !LoadPuzzleFile(m_Entry.path, m_Layout, *m_pBoard))
        return;
    modekit::SetText(m_pLayout, L"Label_iq_filename", platform::Widen(PuzzleFileTitle(m_Entry.path)));
}

void VanteoScene_IQ::LeaveMode()
{
    m_pBufferFrame = nullptr;
}

int VanteoScene_IQ::Render()
{
    DrawLayouts();
    DrawReadyGoAndCursor();
    return 1;
}

void VanteoScene_IQ::ShowUI()
{
    // The cursor areas are rebuilt from scratch each time. The puzzle area gets the block cursor
    // and the four buttons get the button cursor.
    g_Mouse.ClearRects();
    g_Mouse.AddWidgetRect(Find(m_pLayout, L"Wnd_PuzzleArea"), kCursorBlock);
    for (const wchar_t* name : {L"Anibtn_menu", L"Anibtn_rotate_L", L"Anibtn_rotate_R", L"Anibtn_iq_reset"})
        g_Mouse.AddWidgetRect(Find(m_pLayout, name), kCursorButton);
}

int VanteoScene_IQ::ComputeCubeReward(const void* table)
{
    return PuzzleCubeReward(static_cast<const RankEntry*>(table));
}

int VanteoScene_IQ::GoToMenu()
{
    // Posts the scene change rather than switching at once, unlike Back, which switches through
    // the scene manager when one exists.
    modekit::PostChangeScene(kPuzzleSelectSceneName, m_nTab, PuzzlePageOf(m_nPuzzleIndex));
    return 0;
}

int VanteoScene_IQ::Back()
{
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(kPuzzleSelectSceneName, m_nTab, PuzzlePageOf(m_nPuzzleIndex));
    return 1;
}

void VanteoScene_IQ::StartPuzzle()
{
    // The entry is re-read only when the index is valid, so NextPuzzle's advanced index takes
    // effect here.
    if (m_nPuzzleIndex >= 0 && m_nPuzzleIndex < GetPuzzleCount())
        m_Entry = *ModeConfig.puzzles[static_cast<size_t>(m_nPuzzleIndex)];
    m_Hand.spareMoves = 0;
    // Each attempt takes its hand from its own puzzle's type.
    ShowBufferFrame();
    // The board is cleared before the puzzle file is loaded onto it, so no blocks from the last
    // attempt remain.
    if (m_pBoard)
        m_pBoard->NewGame();
    ResetThisGame();
    LoadCurrentPuzzle();
    m_nState = kGameStateStart;
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    ShowUI();
    m_ReadyGo.Play("readygo");
    // The record window may have been hidden by UpdateTimes during the last attempt, so each
    // attempt shows it again.
    Show(m_pLayout, L"Wnd_record", true);
    // The clear's highlight belongs to the attempt that ended.
    Show(m_pLayout, L"Pic_effect_highlight_small", false);
    modekit::PlayEffect(kSoundReadyGo);
    StartMusic();
}

int VanteoScene_IQ::Restart(int a, int b)
{
    // A restart during the ready-go is ignored and returns 0, which also ignores the R key and the
    // reset button.
    if (m_ReadyGo.m_bPlaying)
        return 0;
    VanteoBaseScene::Restart(a, b);
    StartPuzzle();
    m_nState = kGameStateStart;
    return 1;
}

int VanteoScene_IQ::NextPuzzle()
{
    if (m_ReadyGo.m_bPlaying)
        return 0;
    // Advances only while another puzzle follows. With 5 puzzles, index 3 moves to 4, but at index
    // 4 the check 5 < 5 fails and the player goes back to the chooser.
    if (m_nPuzzleIndex + 1 < GetPuzzleCount()) {
        m_nPuzzleIndex += 1;
        StartPuzzle();
        m_nState = kGameStateStart;
        return 1;
    }
    return Back();
}

void VanteoScene_IQ::OnRotateRightButton(kv::EventArgs&)
{
    if (m_nState == kGameStatePlaying && m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoScene_IQ::OnRotateLeftButtonClicked(kv::EventArgs&)
{
    if (m_nState == kGameStatePlaying && m_pBoard)
        m_pBoard->StartRotate(-1);
}

void VanteoScene_IQ::OnMenuButtonClicked(kv::EventArgs&)
{
    OpenPauseMenu();
}

void VanteoScene_IQ::OnResetButton(kv::EventArgs&) { Restart(0, 0); }

void VanteoScene_IQ::SetUpPause()
{
    m_pPause->Setup(kPauseMode, ModeKey().c_str());
}

int VanteoScene_IQ::OnBlockClicked(const void* data, int length)
{
    // The base handler always runs first. After the game has finished, clicks get no puzzle rule.
    VanteoBaseScene::OnBlockClicked(data, length);
    if (!m_pBoard || m_nState == kGameStateFinished)
        return 1;
    if (ApplyPuzzleClick(*m_pBoard, m_Hand, BlockClickReport::Read(data, length)))
        Fail();
    return 1;
}

void VanteoScene_IQ::Fail()
{
    // The state is finished before anything else, so OnBlockClicked ignores later clicks. The
    // frozen board stops further play while the pop-up shows.
    m_nState = kGameStateFinished;
    m_pResultLose->Open();
    m_pResultLose->SetShowSound(kSoundFail);
    SetMouseArea();
    // A failed attempt is ranked with kScoreFail and its time. No cubes are added; the total is
    // only kept within kMaxCubes before saving.
    InsertRankingScore(RANK_PUZZLE, m_Entry.path, kScoreFail, PuzzleHundredths(BoardPlayClock()));
    RankEntry* table = RecordTable();
    GameConfig.cubes = std::min(GameConfig.cubes, kMaxCubes);
    SaveGameConfig();
    m_pResultLose->FillRanking(ModeKey().c_str(), table, 0);
    m_pBoard->frozen = 1;
    SoundTable.StopSoundByKey(kMusicPuzzle);
}

int VanteoScene_IQ::OnGameWin(const void*, int)
{
    // FinishGameOnce guards the win, so the ranking insert and the cube reward happen once per
    // game.
    if (!FinishGameOnce())
        return 0;
    InsertRankingScore(RANK_PUZZLE, m_Entry.path, kScoreClear, PuzzleHundredths(BoardPlayClock()));
    SaveRanking();
    if (kv::KVWnd* highlight = Find(m_pLayout, L"Pic_effect_highlight_small")) {
        highlight->SetVisible(true);
        if (highlight->GetDirector())
            highlight->GetDirector()->PlaySceneIndex(0);
    }
    modekit::PlayEffect(kSoundClearFlourish);
    SetMouseArea();
    // The table is read after this clear's insert, so the reward and the pop-up's ranking come
    // from the table as it stands after it.
    RankEntry* table = RecordTable();
    const int cubes = ComputeCubeReward(table);
    // The reward is capped at kMaxCubes. For example, a total 10 below the cap plus a reward of 30
    // stops at the cap.
    GameConfig.cubes = std::min(GameConfig.cubes + cubes, kMaxCubes);
    SaveGameConfig();
    m_pResultWin->Open();
    m_pResultWin->SetShowSound(kSoundClear);
    m_pResultWin->FillRanking(ModeKey().c_str(), table, cubes);
    return 0;
}

void VanteoScene_IQ::UpdateTimes(float seconds)
{
    const int h = PuzzleHundredths(BoardPlayClock());
    SetParts(m_CurrentTime, h);
    if (const RankEntry* table = RecordTable()) {
        // The first entry of the table is the best time.
        const int best = table[0].time;
        // The record window hides once the clock passes the best time and stays hidden until
        // StartPuzzle shows it again. With a best of 3000, it hides at 3001 hundredths.
        if (h > best)
            Show(m_pLayout, L"Wnd_record", false);
        SetParts(m_BestOn, best);
        SetParts(m_BestOff, best);
    }
    for (int i = 0; i < 3; ++i) {
        m_CurrentTime[i].Update(seconds);
        m_BestOn[i].Update(seconds);
        m_BestOff[i].Update(seconds);
    }
}

float VanteoScene_IQ::BeginFrame(float seconds)
{
    UpdateQuestionAndPause(seconds);
    // The buffer block picture follows the hand every frame, so a block moved into or out of the
    // buffer shows at once.
    if (m_pBufferFrame)
        Show(m_pBufferFrame, L"Pic_iq_bufferblock", m_Hand.bufferInHand >= 1);
    // Both result pop-ups are updated every frame, whether or not either is open.
    m_pResultWin->Update(seconds);
    m_pResultLose->Update(seconds);
    PauseOrResumeKeys();
    g_Mouse.Update(seconds);
    return seconds;
}

// The pause's keys do not end the frame: the times still move.
bool VanteoScene_IQ::UpdatePaused(float seconds)
{
    VanteoBaseScene::UpdatePaused(seconds);
    return false;
}

bool VanteoScene_IQ::UpdatePlaying(float seconds)
{
    modekit::ClickBoard(*m_pBoard);
    // The R key also sets the reset button's state, so the button shows the key press.
    if (KeyPressed('R')) {
        SetButtonState(m_pLayout, L"Anibtn_iq_reset", 1);
        Restart(0, 0);
    }
    modekit::TurnBoard(*m_pBoard, m_pLayout);
    m_pBoard->Update(seconds);
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    modekit::HoverBoard(*m_pBoard);
    // Returning false lets EndFrame run, so the times update during play.
    return false;
}

void VanteoScene_IQ::EndFrame(float seconds)
{
    UpdateTimes(seconds);
}

void VanteoScene_IQ::DrawBest(DigitDisplay* best, const wchar_t* const labels[3], const wchar_t* colourLabel)
{
    // The current time is drawn in every case. The best-time digits are drawn only when the puzzle
    // has a ranking table; otherwise the labels read "--".
    for (DigitDisplay& digits : m_CurrentTime)
        digits.Render(nullptr, 0.0f);
    if (RecordTable()) {
        // The labels' own text is cleared so the digits drawn over them stand alone.
        for (int i = 0; i < 3; ++i)
            modekit::SetText(m_pLayout, labels[i], L"");
        auto* colour = dynamic_cast<kv::KVLabel*>(Find(m_pLayout, colourLabel));
        for (int i = 0; i < 3; ++i) {
            // Without the colour label, the digits keep the colour they were given when created.
            if (colour)
                best[i].m_dwColour = colour->colour;
            best[i].Render(nullptr, 0.0f);
        }
    } else {
        for (int i = 0; i < 3; ++i)
            modekit::SetText(m_pLayout, labels[i], L"--");
    }
}

void VanteoScene_IQ::DrawBestTimeOn(kv::EventArgs&) { DrawBest(m_BestOn, kBestLabels, L"Label_iq_besttime_3"); }

void VanteoScene_IQ::DrawBestTimeOff(kv::EventArgs&)
{
    DrawBest(m_BestOff, kBestFailLabels, L"Label_iq_besttime_fail_1");
}
