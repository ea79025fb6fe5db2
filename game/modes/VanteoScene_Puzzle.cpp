/*
 * Runs free play on one board sized by the chosen stage. AcceptArguments checks the stage against
 * the puzzle configuration. LoadLayouts shows the back layout, then the stage's board layout in
 * front of it, and wires the draw and click handlers. MakeBoard builds the board from the stage
 * record, and StartGame clears the score and plays the ready-go. Each frame, BeginFrame handles
 * the pause and Enter keys, then UpdatePlaying advances the board, the speed-up effect, the score
 * digits and the play clock. Clear messages add to m_nScore, which the score display reads every
 * frame.
 */
#include "modes/VanteoScene_Puzzle.h"

#include "data/GameDataXml.h"
#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "engine/InputSystem.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundTable.h"
#include "kv/KVEventArgs.h"
#include "kv/KVLabel.h"
#include "kv/KVObject.h"
#include "kv/KVSystem.h"
#include "kv/KVVanteoAnimButton.h"
#include "kv/KVWnd.h"
#include "menus/SceneNames.h"
#include "menus/PopUpPause.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"

#include <helvane/Log.h>
#include <win32/Messages.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace modekit;

namespace {

// Stages 0 to 5 are playable. LoadLayouts adds the stage to kSkinFirstBoardLayout, so
// AcceptArguments must keep the stage inside this count.
constexpr int kBoardLayoutCount = 6;     // "LayoutPuzzle4" to "LayoutPuzzle14"
constexpr int kPauseModeChallenges = 2;  // the pause's key help of the puzzle modes
constexpr int kDigitStyle = 3;
constexpr int kScoreDigits = 7;
constexpr int kScoreBoxWidth = 92;
// A big star clear is worth a fixed 100 points, whatever its message holds.
constexpr int kStarBlastPoints = 100;
// The largest board a layout holds.
constexpr int kMaxGrid = 14;

} // namespace

// --- the free-play board ----------------------------------------------------------------------

VanteoBlockMap_Puzzle::~VanteoBlockMap_Puzzle() { DestroyBlocks(); }

int VanteoBlockMap_Puzzle::MagicComboSound() const
{
    // The free-play board greets the first link of a chain with its own voice.
    constexpr int kSoundComboStartVoice = 6;
    // A combo of 2 is the first link. Every other count, such as 3 or 10, falls back to
    // kSoundAllClear.
    return combo == 2 ? kSoundComboStartVoice : kSoundAllClear;
}

// --- the scene ----------------------------------------------------------------------------------

VanteoScene_Puzzle::VanteoScene_Puzzle() { SetName(kFreePlaySceneName); }

// Leave runs on destruction, so the scene also goes through the base scene's exit when it is
// deleted.
VanteoScene_Puzzle::~VanteoScene_Puzzle() { Leave(); }

std::wstring VanteoScene_Puzzle::PauseModeText(const char* stageName)
{
    // A null name gives "PUZZLE.FREEPLAY." with nothing after it, and "S1" gives
    // "PUZZLE.FREEPLAY.S1". The result is widened for the caller.
    std::string text = std::string("PUZZLE.") + "FREEPLAY." + (stageName ? stageName : "");
    return platform::Widen(text);
}

void VanteoScene_Puzzle::HideWindowAtOnce(const wchar_t* name)
{
    // A layout without the named window is left as it is.
    if (kv::KVWnd* window = Find(m_pLayout, name))
        window->SetVisible(false);
}

void VanteoScene_Puzzle::CreateScoreDisplay()
{
    // Without "Pic_num_point" the score display is never created or placed.
    kv::KVWnd* place = Find(m_pBackWindow, L"Pic_num_point");
    if (!place)
        return;
    // The digits sit at the place's absolute position at depth 0.
    kv::KVPoint at = place->GetAbsolutePosition();
    m_ScoreDisplay.Create(kScoreDigits, kDigitStyle, 0, 0, kScoreBoxWidth, 0, 0);
    m_ScoreDisplay.m_fX = at.x;
    m_ScoreDisplay.m_fY = at.y;
    m_ScoreDisplay.m_fZ = 0.0f;
    auto* label = dynamic_cast<kv::KVLabel*>(place);
    // The digits take the place's label colour so they match the layout; a place that is not a
    // label gives opaque white.
    m_ScoreDisplay.m_dwColour = label ? label->colour : 0xFFFFFFFF;
    m_ScoreDisplay.m_bVisible = 1;
    // Setting 0 and then updating with no time makes the first drawn frame read 0.
    m_ScoreDisplay.SetValue(0);
    m_ScoreDisplay.Update(0.0f);
}

void VanteoScene_Puzzle::StartNewBoardGame()
{
    if (!m_pBoard)
        return;
    // The board's origin comes from the puzzle area before NewGame, so the cells line up with the
    // area. A layout without the area starts no new game at all.
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea")) {
        kv::KVPoint at = area->GetAbsolutePosition();
        m_pBoard->originX = at.x;
        m_pBoard->originY = at.y;
        m_pBoard->NewGame();
    }
}


bool VanteoScene_Puzzle::AcceptArguments(int stage, int)
{
    // The configuration must be loaded before SelectStage can find the record.
    LoadModeConfig(kPuzzleConfigFile);
    // A stage the configuration lacks, or a board no layout holds, cannot be played: the
    // player goes back to the menu instead of onto an empty screen.
    SelectStage(stage + 1);
    const StageRecord* record = ModeConfig.currentStage;
    // For example, stage 6, a 15-wide grid or a 1-high grid is refused, and the scene never loads
    // layouts for it.
    if (stage < 0 || stage >= kBoardLayoutCount || !record || record->xGrid < 2 || record->xGrid > kMaxGrid ||
        record->yGrid < 2 || record->yGrid > kMaxGrid) {
        DFLog(LOG_WARN, L"Free play: stage %d is missing from %hs; back to the menu", stage, kPuzzleConfigFile);
        return false;
    }
    // m_nStage is set only on success, because LoadLayouts uses it to pick the skin entry.
    m_nStage = stage;
    return true;
}

void VanteoScene_Puzzle::LoadLayouts()
{
    // The back layout lets the mouse pass through, so clicks reach the board layout above it.
    m_pBackWindow = LoadShownLayout(kSkinBackLayout);
    if (m_pBackWindow)
        m_pBackWindow->SetMouseTransparent(true);
    m_pLayout = LoadShownLayout(kSkinFirstBoardLayout + m_nStage);
    PlaceOnPuzzlePlace(m_pLayout, m_pBackWindow);
    // The back layout is sent behind, so the board layout draws in front of it.
    SendBehind(m_pBackWindow);
    // Free play never shows these windows of the board layout.
    for (const wchar_t* name : {L"Anibtn_stage_reset", L"Pic_warning", L"Wnd_title_stage_hard", L"Wnd_title_stage_easy"})
        HideWindowAtOnce(name);

    CreateScoreDisplay();
    m_PlayTimeDisplay.Bind(m_pBackWindow, kDigitStyle);

    // These draw handlers make the digits draw together with their windows.
    if (kv::KVWnd* w = Find(m_pBackWindow, L"Pic_num_time_1"))
        w->AddHandler(kv::EventDraw, kv::MakeHandler(this, &VanteoScene_Puzzle::DrawPlayTime));
    if (kv::KVWnd* w = Find(m_pBackWindow, L"Pic_num_point"))
        w->AddHandler(kv::EventDraw, kv::MakeHandler(this, &VanteoScene_Puzzle::DrawScore));
    if (kv::KVWnd* w = Find(m_pLayout, L"Anibtn_rotate_R"))
        w->AddHandler(kv::EventClicked, kv::MakeHandler(this, &VanteoScene_Puzzle::OnRotateRight));
    if (kv::KVWnd* w = Find(m_pLayout, L"Anibtn_rotate_L"))
        w->AddHandler(kv::EventClicked, kv::MakeHandler(this, &VanteoScene_Puzzle::OnRotateLeft));
    if (kv::KVWnd* w = Find(m_pLayout, L"Anibtn_menu"))
        w->AddHandler(kv::EventClicked, kv::MakeHandler(this, &VanteoScene_Puzzle::OnMenuButton));
}

void VanteoScene_Puzzle::MakeBoard()
{
    const StageRecord* record = ModeConfig.currentStage;
    // The stage record is used without a null test. It relies on AcceptArguments having accepted
    // the stage first.
    m_pBoard = new VanteoBlockMap_Puzzle(GameBoardWorld(), GameBoardTuning);
    m_pBoard->Init(m_pLayout, record->xGrid, record->yGrid);
    StartNewBoardGame();
}

void VanteoScene_Puzzle::StartGame()
{
    // The score is cleared before the UI appears, so the first frame shows 0.
    m_nScore = 0;
    ShowUI();
    modekit::LoadReadyGo(m_ReadyGo, m_pLayout);
    PlayReadyGo();
}

void VanteoScene_Puzzle::LeaveMode()
{
    SaveRanking();
}

void VanteoScene_Puzzle::ShowUI()
{
    // Only the puzzle area (block cursor) and the three buttons (button cursor) get cursor areas.
    // Windows that are not found are skipped.
    g_Mouse.m_bVisible = 1;
    g_Mouse.ClearRects();
    auto add = [](kv::KVWnd* window, int cursor) {
        if (!window)
            return;
        kv::KVRect r = window->GetAbsoluteRect();
        g_Mouse.AddRect(cursor, r.left, r.top, r.right, r.bottom);
    };
    add(Find(m_pLayout, L"Wnd_PuzzleArea"), kCursorBlock);
    for (const wchar_t* name : {L"Anibtn_menu", L"Anibtn_rotate_L", L"Anibtn_rotate_R"})
        add(Find(m_pLayout, name), kCursorButton);
}

void VanteoScene_Puzzle::SetUpPause()
{
    const StageRecord* record = ModeConfig.currentStage;
    // A missing stage record gives an empty name. The widened text is narrowed again because Setup
    // takes a narrow string.
    m_pPause->Setup(kPauseModeChallenges, platform::Narrow(PauseModeText(record ? record->name : "")).c_str());
}

int VanteoScene_Puzzle::GoToMenu()
{
    PostChangeScene(kMainMenuSceneName, -1, 0);
    return 1;
}

int VanteoScene_Puzzle::OnPopUpYes(const void* data, int length) { return VanteoBaseScene::OnPopUpYes(data, length); }

int VanteoScene_Puzzle::OnPopUpNo(const void* data, int length) { return VanteoBaseScene::OnPopUpNo(data, length); }

// The clock shows the board's own play clock, so it follows the board's time and not the scene's.
void VanteoScene_Puzzle::UpdatePlayClockDisplay(float seconds)
{
    modekit::ShowClock(m_PlayTimeDisplay, BoardPlayClock(), seconds);
}

int VanteoScene_Puzzle::Restart(int a, int b)
{
    // The base restart runs first. The layout is then shown again and both digit displays are
    // rebuilt before the new board game starts.
    VanteoBaseScene::Restart(a, b);
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    CreateScoreDisplay();
    m_PlayTimeDisplay.Bind(m_pBackWindow, kDigitStyle);
    StartNewBoardGame();
    m_nState = kGameStateStart;
    StartMusic();
    m_nScore = 0;
    ShowUI();
    PlayReadyScene();
    m_nState = kGameStateStart;
    PlayReadyGo();
    return 1;
}

int VanteoScene_Puzzle::OnPlayTimeStep(const void*, int)
{
    // Every play-time step shows the speed-up effect; no stage setting gates it here.
    modekit::ShowStageSpeedUp(m_SpeedUpEffect);
    return 1;
}

int VanteoScene_Puzzle::OnGroupCleared(const void* data, int length)
{
    VanteoBaseScene::OnGroupCleared(data, length);
    // The word at index 3 holds the clear's points. The saturating add keeps a long session from
    // overflowing the score.
    m_nScore = gamedata::SaturatingAdd(m_nScore, MessageWord(data, length, 3));
    return 1;
}

int VanteoScene_Puzzle::OnBigStarCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStarCleared(data, length);
    m_nScore = gamedata::SaturatingAdd(m_nScore, kStarBlastPoints);
    return 1;
}

float VanteoScene_Puzzle::BeginFrame(float seconds)
{
    // The pause and question pop-ups update first, then the cursor, then the pause and resume
    // keys, then Enter's bullets.
    UpdateQuestionAndPause(seconds);
    g_Mouse.Update(seconds);
    PauseOrResumeKeys();
    modekit::FillBulletsWhileEnterHeld(m_pBoard);
    return seconds;
}

bool VanteoScene_Puzzle::UpdateReadyGo(float seconds)
{
    VanteoBaseScene::UpdateReadyGo(seconds);
    // A zero step redraws the clock from the board's time without advancing the display while the
    // ready-go plays.
    UpdatePlayClockDisplay(0.0f);
    return true;
}

bool VanteoScene_Puzzle::UpdateFinished(float seconds)
{
    // Free play has no end, so a finished state keeps running the playing update.
    return UpdatePlaying(seconds);
}

bool VanteoScene_Puzzle::UpdatePlaying(float seconds)
{
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    if (!m_pBoard)
        return true;
    m_pBoard->Update(seconds);
    // The speed-up effect runs at half the frame's time.
    m_SpeedUpEffect.Update(seconds * 0.5f);
    m_ScoreDisplay.SetValue(m_nScore);
    m_ScoreDisplay.Update(seconds);
    UpdatePlayClockDisplay(seconds);
    modekit::PlayBoardInput(*m_pBoard, m_pLayout);
    return true;
}

int VanteoScene_Puzzle::Render()
{
    // The effect is drawn first, under the layouts; the ready-go and the cursor are drawn last, on
    // top.
    m_SpeedUpEffect.Draw(nullptr);
    DrawLayouts();
    DrawReadyGoAndCursor();
    return 1;
}

void VanteoScene_Puzzle::DrawPlayTime(kv::EventArgs&) { m_PlayTimeDisplay.Draw(); }

void VanteoScene_Puzzle::DrawScore(kv::EventArgs&) { m_ScoreDisplay.Render(nullptr, 0.0f); }

void VanteoScene_Puzzle::OnRotateRight(kv::EventArgs&)
{
    if (m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoScene_Puzzle::OnRotateLeft(kv::EventArgs&) { OnRotateLeftButton(); }

void VanteoScene_Puzzle::OnMenuButton(kv::EventArgs&) { OpenPauseMenu(); }
