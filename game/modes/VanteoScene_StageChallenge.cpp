/*
 * Runs the stage challenge: a series of stages, each with a points goal or a combo goal and a time
 * limit, where easy difficulty loosens both. AcceptArguments chooses the difficulty and stage and
 * checks the record. LoadLayouts loads the goal layout for the goal type and the board layout for
 * the board width, then sets up the digit displays, gauge and handlers. MakeBoard builds the board
 * and the star effect. Every frame, BeginFrame calls UpdateGoalAndTime, which posts MSG_GAME_WIN
 * when the goal is first reached and ends the run when time runs out. EndRun records the ranking,
 * pays cubes and opens a result pop-up. AdvanceStage reloads everything for the next stage, and
 * Restart replays the current one.
 */
#include "modes/VanteoScene_StageChallenge.h"

#include "data/GameDataXml.h"
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "board/VanteoBlockMap.h"
#include "engine/RenderBackend.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundServer.h"
#include "engine/SoundTable.h"
#include "kv/KVDirector.h"
#include "kv/KVEventArgs.h"
#include "kv/KVLabel.h"
#include "kv/KVObject.h"
#include "kv/KVPicture.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/SceneNames.h"
#include "menus/PopUpPause.h"
#include "menus/PopUpResult.h"
#include "modes/ClearEffect_StageChallenge.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"
#include "net/Achievements.h"
#include "net/AchievementsSteam.h"
#include "net/NetGlobals.h"

#include <helvane/Log.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using modekit::DetachWindow;
using modekit::Find;

constexpr int kPauseModeChallenges = 2;
// These are the board widths that have a layout. The index of a width is added to
// kSkinFirstBoardLayout.
constexpr int kBoardLayoutSizes[6] = {4, 6, 8, 10, 12, 14};
constexpr int kMaxGrid = 14;
// A grid must lie between these bounds on both axes, or SelectPlayableStage refuses the stage.
constexpr int kMinGrid = 2;
constexpr int kSpeedUpEffectValue = 21;
// The speed-up effect always appears at this fixed screen position.
constexpr float kSpeedUpX = 280.0f;
constexpr float kSpeedUpY = 105.0f;
constexpr int kStarBlastPoints = 100;
// A big star clear flies as kind 3, carrying 100 points.
constexpr int kStarBlastKind = 3;
// Digit styles.
constexpr int kStyleTime = 13;
constexpr int kStyleCountdown = 14;
constexpr int kStyleGoal = 15;
constexpr int kStyleCurrent = 16;
constexpr int kStyleBestStage = 22;
constexpr int kStyleStage = 23;
// These are the cubes for a new entry at places 0 to 4. CubeRewardFor uses them only for places
// before the last, so it needs a table of at most six places.
constexpr int kCubesByPlace[5] = {12, 9, 8, 7, 5};
constexpr int kCubesLastPlace = 2;

// Flights aim at the first light, and LightNextLight lights these three in turn.
const wchar_t* const kLights[3] = {L"Pic_bezier_light_1", L"Pic_bezier_light_2", L"Pic_bezier_light_3"};

// For example, ("Pic_beststage_", 2) gives "Pic_beststage_2".
std::wstring Numbered(const wchar_t* pattern, int n) { return pattern + std::to_wstring(n); }

// The skin entry of the board layout for a board size: 4 to 14 by steps of 2, any other the first.
int BoardLayoutEntry(int xGrid)
{
    // A width of 10 is found at index 3, giving kSkinFirstBoardLayout + 3. A width of 7 matches
    // nothing and gets the first entry.
    for (int i = 0; i < 6; ++i)
        if (kBoardLayoutSizes[i] == xGrid)
            return VanteoScene_StageChallenge::kSkinFirstBoardLayout + i;
    return VanteoScene_StageChallenge::kSkinFirstBoardLayout;
}

void HideNow(kv::KVWnd* window)
{
    // A hidden window, or one already hiding, is left as it is.
    if (window && window->IsVisible() && !window->IsHiding())
        window->SetVisible(false);
}

// Stops a picture's own animation.
void StopPicture(kv::KVWnd* window)
{
    auto* picture = dynamic_cast<kv::KVPicture*>(window);
    kv::KVDirector* director = picture ? picture->GetPictureDirector() : nullptr;
    // Only a picture whose director has a current scene is stopped; anything else is ignored.
    if (director && director->currentScene)
        director->currentScene->Stop();
}

void PlayPictureDefault(kv::KVWnd* window)
{
    if (auto* picture = dynamic_cast<kv::KVPicture*>(window))
        picture->PlayScene(L"");
}

bool PictureScenePlaying(kv::KVWnd* window)
{
    auto* picture = dynamic_cast<kv::KVPicture*>(window);
    // A window that is not a picture counts as not playing, so LightNextLight may pick it.
    return picture && picture->IsScenePlaying();
}

void RestoreVolumes()
{
    // Without a sound server nothing is restored. ResetStage and the last-stage exit in
    // AdvanceStage both call this.
    if (DXSoundServer* server = DXSoundServer::GetSingletonPtr()) {
        server->RestoreEffectsVolume();
        server->RestoreMusicVolume();
    }
}

} // namespace

VanteoScene_StageChallenge::VanteoScene_StageChallenge() { SetName(kStageChallengeSceneName); }

// Leave runs on destruction, so deleting the scene also goes through the base scene's exit.
VanteoScene_StageChallenge::~VanteoScene_StageChallenge() { Leave(); }

// --- rules ----------------------------------------------------------------------------------------

int VanteoScene_StageChallenge::TimeLimitFor(int difficulty, int clearTime)
{
    // Hard keeps the clear time as it is. Easy adds 20 percent, truncated, so 50 becomes 60 and 45
    // becomes 54.
    if (difficulty != 0)
        return clearTime;
    return static_cast<int>(static_cast<float>(clearTime) * 1.2f);
}

int VanteoScene_StageChallenge::GoalFor(int difficulty, int clearNum)
{
    // Easy takes 80 percent, truncated: 1000 becomes 800, and 1 becomes 0.8, then 0.
    int goal = difficulty != 0 ? clearNum : static_cast<int>(static_cast<float>(clearNum) * 0.8f);
    // A goal of 0 could never be crossed, and combo flights divide by it.
    return std::max(goal, 1);
}

int VanteoScene_StageChallenge::GetBestReachedStage(int difficulty)
{
    // Easy and hard keep separate ranking boards, so progress is counted per difficulty.
    const int board = difficulty == 0 ? kBoardEasy : kBoardHard;
    for (int stage = 0; stage < kStageChallengeStages; ++stage) {
        // Each stage's table is keyed by the stage number as text. A stage with no table has never
        // been played, so it is the frontier.
        const RankEntry* places = FindRankingTable(board, std::to_string(stage).c_str());
        if (!places)
            return stage;
        // A placeholder place bears the player's name too, with the score -1, and so does a
        // time-out: only a won place (score 0 or more) counts as the stage reached.
        bool won = false;
        // Only the first five places are searched. If stages 0 and 1 have a won local place and
        // stage 2 has none, the result is 2.
        for (int p = 0; p < 5 && !won; ++p)
            won = std::strcmp(places[p].name, kLocalPlayerName) == 0 && places[p].score >= 0;
        if (!won)
            return stage;
    }
    // Every stage has been won.
    return kStageChallengeStages;
}

int VanteoScene_StageChallenge::CubeRewardFor(const RankEntry* table)
{
    if (!table)
        return 0;
    // The first place marked new is the entry just inserted. With no new entry there is no reward.
    int place = -1;
    for (int p = 0; p < RankingTable::kPlaces && place < 0; ++p)
        if (table[p].isNew)
            place = p;
    if (place < 0)
        return 0;
    // The last place always pays kCubesLastPlace, even if an older local entry would sit below it.
    if (place == RankingTable::kPlaces - 1)
        return kCubesLastPlace;
    int reward = kCubesByPlace[place];
    // The reward is halved when the local player also holds the place just below. A new first
    // place over an older local one pays 12 / 2 = 6; the odd amounts 9, 7 and 5 round down to 4, 3
    // and 2.
    if (std::strcmp(table[place + 1].name, kLocalPlayerName) == 0)
        reward /= 2;
    return reward;
}

int VanteoScene_StageChallenge::ComputeCubeReward(const void* table)
{
    return CubeRewardFor(static_cast<const RankEntry*>(table));
}

std::string VanteoScene_StageChallenge::ModeKey(int difficulty, const char* stageName)
{
    // Difficulty 0 with stage "3" gives "PUZZLE.STAGECHAL.EASY.3". Any other difficulty gives
    // HARD.
    std::string inner = std::string(difficulty == 0 ? "STAGECHAL.EASY." : "STAGECHAL.HARD.") + (stageName ? stageName : "");
    return "PUZZLE." + inner;
}

std::string VanteoScene_StageChallenge::CurrentModeKey() const
{
    const StageRecord* record = ModeConfig.currentStage;
    return ModeKey(m_nDifficulty, record ? record->name : "");
}

// --- set-up ----------------------------------------------------------------------------------------

const StageRecord* VanteoScene_StageChallenge::SelectPlayableStage()
{
    // SelectStage counts from 1, so stage 0 selects record 1. The caller must handle a null result
    // and keep the previous stage if it needs to.
    SelectStage(m_nStage + 1);
    const StageRecord* record = ModeConfig.currentStage;
    // Besides the bounds checks, the stage must have a points goal or a combo goal. Any other
    // clear type cannot be played.
    if (m_nStage < 0 || m_nStage >= kStageChallengeStages || !record || record->xGrid < kMinGrid ||
        record->xGrid > kMaxGrid || record->yGrid < kMinGrid || record->yGrid > kMaxGrid ||
        (record->clearType != kGoalPoints && record->clearType != kGoalCombo)) {
        DFLog(LOG_WARN, L"Stage challenge: stage %d is missing from %hs or has no goal; back to the menu", m_nStage,
              kStageChallengeConfigFile);
        return nullptr;
    }
    return record;
}

void VanteoScene_StageChallenge::LoadBackWindow()
{
    // The goal layout depends on m_nGoalType. AcceptArguments and AdvanceStage set it before this
    // is called.
    m_pBackWindow = LoadLayout(SkinTable.GetSkinString(m_nGoalType == kGoalCombo ? kSkinComboBack : kSkinPointBack));
    if (!m_pBackWindow)
        return;
    m_pBackWindow->SetVisible(true);
    m_pBackWindow->SetMouseTransparent(true);
    // The countdown picture stays hidden until the last ten seconds, when UpdateGoalAndTime shows
    // it.
    HideNow(Find(m_pBackWindow, L"Pic_time_countdown"));
}

void VanteoScene_StageChallenge::LoadBoardWindow(const StageRecord& record)
{
    // Only the width picks the layout; the height is used when the board is created.
    m_pLayout = LoadLayout(SkinTable.GetSkinString(BoardLayoutEntry(record.xGrid)));
    if (m_pLayout)
        m_pLayout->SetVisible(true);
}

void VanteoScene_StageChallenge::HideTitlesAndWarning()
{
    HideNow(Find(m_pLayout, L"Wnd_title_puzzle"));
    // Hiding the other difficulty's title leaves only the current difficulty's title showing.
    HideNow(Find(m_pLayout, m_nDifficulty == 0 ? L"Wnd_title_stage_hard" : L"Wnd_title_stage_easy"));
    HideNow(Find(m_pLayout, L"Pic_warning"));
}

void VanteoScene_StageChallenge::PlaceBoardWindow()
{
    // Without "Pic_puzzle_place", the board layout goes to the origin.
    kv::KVPoint at{0.0f, 0.0f};
    if (kv::KVWnd* place = Find(m_pBackWindow, L"Pic_puzzle_place"))
        at = place->GetAbsolutePosition();
    if (m_pLayout)
        m_pLayout->SetAbsolutePosition(at.x, at.y);
    // The goal layout lies over the board: a smaller layer is drawn later.
    if (m_pBackWindow) {
        m_pBackWindow->SetZOrder(-1);
        // Sorting now applies the new z order before the next draw.
        if (kv::KVWnd* parent = m_pBackWindow->GetParent())
            parent->SortChildrenIfDirty();
    }
}

void VanteoScene_StageChallenge::BindWindowHandlers()
{
    using S = VanteoScene_StageChallenge;
    m_TimeDisplay.Bind(m_pBackWindow, kStyleTime);
    // Handlers for windows that a layout lacks are skipped, so a layout may leave out any of them.
    auto bind = [this](kv::KVWnd* root, const wchar_t* name, const wchar_t* event, void (S::*handler)(kv::EventArgs&)) {
        if (kv::KVWnd* w = Find(root, name))
            w->AddHandler(event, kv::MakeHandler(this, handler));
    };
    bind(m_pBackWindow, L"layer_num", kv::EventDraw, &S::DrawNumbers);
    bind(m_pBackWindow, L"Label_countdown", kv::EventDraw, &S::DrawCountdown);
    bind(m_pBackWindow, L"layer_particle", kv::EventDraw, &S::DrawStarEffect);
    bind(m_pLayout, L"Anibtn_rotate_R", kv::EventClicked, &S::OnRotateRight);
    bind(m_pLayout, L"Anibtn_rotate_L", kv::EventClicked, &S::OnRotateLeft);
    bind(m_pLayout, L"Anibtn_menu", kv::EventClicked, &S::OnMenuButton);
    bind(m_pLayout, L"Anibtn_stage_reset", kv::EventClicked, &S::OnStageResetButton);
}

void VanteoScene_StageChallenge::CreateBoard(const StageRecord& record)
{
    // The old board is deleted first, so AdvanceStage can rebuild it at a new size.
    delete m_pBoard;
    m_pBoard = new VanteoBlockMap(GameBoardWorld(), GameBoardTuning);
    m_pBoard->Init(m_pLayout, record.xGrid, record.yGrid);
}

void VanteoScene_StageChallenge::StartNewBoardGame()
{
    kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea");
    // Without both the board and the area, no new game starts and the origin stays as it was.
    if (!m_pBoard || !area)
        return;
    kv::KVPoint at = area->GetAbsolutePosition();
    m_pBoard->originX = at.x;
    m_pBoard->originY = at.y;
    m_pBoard->NewGame();
}

void VanteoScene_StageChallenge::ReplaceStarEffect()
{
    // The old effect is dropped before the board's combo mode changes. A combo goal turns on
    // noComboMode and hides any combo panel the board shows.
    m_pStarEffect.reset();
    if (m_pBoard) {
        m_pBoard->noComboMode = m_nGoalType == kGoalCombo ? 1 : 0;
        if (m_pBoard->comboPanel)
            m_pBoard->HideComboPanel();
    }
    if (m_nGoalType == kGoalCombo)
        m_pStarEffect = std::make_unique<ClearEffect_StageChallenge_Combo>();
    else
        m_pStarEffect = std::make_unique<ClearEffect_StageChallenge>();
}

// A display at its places: leading zeros, depth 0, the colour of the last place's label.
static void PlaceDisplay(PlacedDigitDisplay& display, int count, int style, const PlacedDigitDisplay::Position* places,
                         kv::KVWnd* lastPlace)
{
    // The display's own origin is its first place; the other places are used through the position
    // array.
    display.Create(count, style, places);
    display.m_fX = static_cast<float>(places[0].x);
    display.m_fY = static_cast<float>(places[0].y);
    display.m_fZ = 0.0f;
    display.m_bLeadingZeros = 1;
    auto* label = dynamic_cast<kv::KVLabel*>(lastPlace);
    display.m_dwColour = label ? label->colour : 0xFFFFFFFF;
}

void VanteoScene_StageChallenge::CreatePlaced(PlacedDigitDisplay& display, int count, int style, const wchar_t* pattern)
{
    std::vector<PlacedDigitDisplay::Position> places;
    // Places are numbered from 1. If any number from 1 to count is missing, a display with no
    // digits replaces the whole number.
    for (int n = 1; n <= count; ++n) {
        kv::KVWnd* place = Find(m_pBackWindow, Numbered(pattern, n).c_str());
        if (!place) {
            DFLog(LOG_WARN, L"Stage challenge: the goal layout lacks %ls%d; its number is not shown", pattern, n);
            display.Create(0, style, nullptr);
            return;
        }
        kv::KVPoint at = place->GetAbsolutePosition();
        places.push_back({static_cast<int>(at.x), static_cast<int>(at.y)});
    }
    // The colour comes from the last place's window.
    PlaceDisplay(display, count, style, places.data(), Find(m_pBackWindow, Numbered(pattern, count).c_str()));
}

void VanteoScene_StageChallenge::SetupStageNumbers()
{
    CreatePlaced(m_BestStageDisplay, 2, kStyleBestStage, L"Pic_beststage_");
    CreatePlaced(m_StageDisplay, 2, kStyleStage, L"Pic_currentstage_");
    m_nBestReached = GetBestReachedStage(m_nDifficulty);
    // The best stage is shown counted from 1 and capped at the stage count: reaching stage 4 shows
    // 5.
    m_BestStageDisplay.SetValue(std::min(m_nBestReached + 1, kStageChallengeStages));
}

void VanteoScene_StageChallenge::SetupCountdown()
{
    kv::KVWnd* place = Find(m_pBackWindow, L"Label_countdown");
    if (!place)
        return;
    kv::KVPoint at = place->GetAbsolutePosition();
    const PlacedDigitDisplay::Position position{static_cast<int>(at.x), static_cast<int>(at.y)};
    // Only one digit is shown, because the countdown is set only while fewer than ten seconds
    // remain.
    PlaceDisplay(m_CountdownDisplay, 1, kStyleCountdown, &position, place);
}

// Sets a display to 0 at once, then lets it count towards later values.
static void ZeroThenRoll(PlacedDigitDisplay& display)
{
    // With counting off, the 0 shows at once. Counting is then turned back on, so later values
    // roll up to their target.
    display.m_bCounting = 0;
    display.SetValue(0);
    display.Update(0.0f);
    display.m_bCounting = 1;
}

void VanteoScene_StageChallenge::SetupPointGoal(const StageRecord& record)
{
    m_nTimeLimit = TimeLimitFor(m_nDifficulty, record.clearTime);
    m_nPointGoal = GoalFor(m_nDifficulty, record.clearNum);
    // The combo fields are zeroed, so nothing from an earlier combo stage feeds the goal checks.
    m_nComboGoal = m_nComboValue = m_nPointValue = 0;
    CreatePlaced(m_PointGoalDisplay, 6, kStyleGoal, L"Pic_point_goal_");
    CreatePlaced(m_PointDisplay, 6, kStyleCurrent, L"Pic_point_current_");
    for (int i = 0; i < 3; ++i)
        m_PointDisplay.m_nSoundKeys[i] = kSoundPointUp1 + i;
    ZeroThenRoll(m_PointDisplay);
    SetupCountdown();
}

void VanteoScene_StageChallenge::SetupComboGoal(const StageRecord& record)
{
    m_nTimeLimit = TimeLimitFor(m_nDifficulty, record.clearTime);
    m_nComboGoal = GoalFor(m_nDifficulty, record.clearNum);
    m_nComboValue = m_nPointGoal = m_nPointValue = 0;
    CreatePlaced(m_ComboGoalDisplay, 3, kStyleGoal, L"Pic_combo_goal_");
    // The combo pictures are stopped and hidden until OnComboCount shows the "on" picture at the
    // first link.
    for (const wchar_t* name : {L"Pic_stage_combo_on", L"Pic_stage_combo_off"}) {
        kv::KVWnd* picture = Find(m_pBackWindow, name);
        StopPicture(picture);
        HideNow(picture);
    }
    CreatePlaced(m_ComboDisplay, 3, kStyleCurrent, L"Pic_combo_current_");
    // Every sound key of the combo display is the same combo sound.
    for (int& key : m_ComboDisplay.m_nSoundKeys)
        key = kSoundComboUp;
    ZeroThenRoll(m_ComboDisplay);
    SetupCountdown();
}

void VanteoScene_StageChallenge::MeasureGauge()
{
    m_pGaugeWindow = Find(m_pBackWindow, L"WndEx_gauge");
    m_fGaugeFill = m_fGaugeTarget = 0.0f;
    // The gauge is measured only while m_fGaugeHeight is negative. LeaveMode sets it back to -1,
    // which forces a new measurement.
    if (!m_pGaugeWindow || m_fGaugeHeight >= 0.0f)
        return;
    m_fGaugeHeight = m_pGaugeWindow->GetHeight();
    m_fGaugeBase = 0.0f;
    kv::KVPoint at = m_pGaugeWindow->GetPosition();
    m_fGaugeX = at.x;
    m_fGaugeY = at.y;
    SetGaugeHeight();
}

void VanteoScene_StageChallenge::SetGaugeHeight()
{
    if (!m_pGaugeWindow || m_fGaugeHeight < 0.0f)
        return;
    // The gauge grows upward from its base. With a full height of 200 and a fill of 50, it moves
    // down 150 and is scaled to 0.25.
    const float height = m_fGaugeBase + m_fGaugeFill;
    m_pGaugeWindow->SetSize(m_pGaugeWindow->GetWidth(), height);
    m_pGaugeWindow->SetPosition(m_fGaugeX, m_fGaugeY + m_fGaugeHeight - height);
    // The gauge's picture keeps its own size: it is squeezed to the fill, and an empty gauge
    // shows nothing.
    m_pGaugeWindow->SetScale(1.0f, m_fGaugeHeight > 0.0f ? height / m_fGaugeHeight : 0.0f);
    // A fill under one pixel hides the gauge.
    m_pGaugeWindow->SetVisibleFlag(height >= 1.0f);
}

void VanteoScene_StageChallenge::HideLights()
{
    for (const wchar_t* name : kLights) {
        kv::KVWnd* light = Find(m_pBackWindow, name);
        StopPicture(light);
        HideNow(light);
    }
}

void VanteoScene_StageChallenge::PlayReadyGo()
{
    // The ready-go is centred on the combo area. Without the area, it keeps its previous position.
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_ComboArea")) {
        kv::KVRect r = area->GetAbsoluteRect();
        D3DXMatrixTranslation(&m_ReadyGo.m_matWorld, (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f, 0.0f);
    }
    m_ReadyGo.Play("readygo");
    modekit::PlayEffect(kSoundReadyGo);
}

bool VanteoScene_StageChallenge::AcceptArguments(int difficulty, int stage)
{
    m_nDifficulty = difficulty;
    LoadModeConfig(kStageChallengeConfigFile);
    // The best stage depends on the difficulty, so the difficulty must be set first.
    m_nBestReached = GetBestReachedStage(m_nDifficulty);
    m_nStage = stage;
    // The global stage is set before the check, so it holds the stage even when the stage is
    // refused.
    g_nStageChallengeStage = stage;
    const StageRecord* record = SelectPlayableStage();
    if (!record)
        return false;
    m_nGoalType = record->clearType;
    return true;
}

void VanteoScene_StageChallenge::LoadLayouts()
{
    // The goal layout comes first, because the board layout is placed on its "Pic_puzzle_place",
    // and the gauge and handlers need both layouts.
    LoadBackWindow();
    LoadBoardWindow(*ModeConfig.currentStage);
    HideTitlesAndWarning();
    SetupStageNumbers();
    if (m_nGoalType == kGoalPoints)
        SetupPointGoal(*ModeConfig.currentStage);
    else
        SetupComboGoal(*ModeConfig.currentStage);
    PlaceBoardWindow();
    MeasureGauge();
    SetMouseArea();
    BindWindowHandlers();
}

void VanteoScene_StageChallenge::MakeBoard()
{
    // The board gets its origin here but no game. BeginFrame starts the first game because
    // StartGame cleared m_bNewGameStarted.
    CreateBoard(*ModeConfig.currentStage);
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea")) {
        kv::KVPoint at = area->GetAbsolutePosition();
        m_pBoard->originX = at.x;
        m_pBoard->originY = at.y;
    }
    ReplaceStarEffect();
    SetMouseArea();
}

void VanteoScene_StageChallenge::BindModeMessages()
{
    using S = VanteoScene_StageChallenge;
    auto bind = [this](int32_t id, int (S::*handler)(const void*, int)) {
        // Each handler is cast to a member of the base scene, so it can go into the base message
        // table.
        BindMessage(id, static_cast<int (VanteoBaseScene::*)(const void*, int)>(handler));
    };
    bind(MSG_NEXT_STAGE, &S::AdvanceStage);
    // Both the next-stage message and the result's "next" advance to the next stage.
    bind(MSG_RESULT_NEXT, &S::AdvanceStage);
    bind(MSG_RESULT_RETRY, &S::OnResultRetry);
    bind(MSG_RESULT_RETURN, &S::OnResultReturn);
    bind(MSG_COMBO_BREAK, &S::OnComboBreak);
}

void VanteoScene_StageChallenge::StartGame()
{
    m_nScore = 0;
    // The previous run's pop-ups are deleted before new ones are made, so restarting the mode
    // keeps only one of each.
    DeleteResultPopUps();
    m_pResultWin = new VanteoPopUp_Result_Stage_Challenge_Win();
    m_pResultLose = new VanteoPopUp_Result_Stage_Challenge_Lose();
    m_pResultWin->Load();
    m_pResultLose->Load();

    // The banner shows the stage number and opens. UpdateReadyGo holds play until it has closed.
    m_StageStart.Load();
    m_StageStart.Setup(m_nStage);
    m_StageStart.Open();
    HideLights();
    const char* readyGo = SkinTable.GetSkinString(kSkinReadyGo);
    m_ReadyGo.Load(readyGo ? readyGo : "");
    // Render draws this backdrop only while its handle is 0 or more.
    m_nBackdrop = GetRenderBackend().GetTextureHandle(kBackdrop, true);
    m_bNewGameStarted = false;
}

void VanteoScene_StageChallenge::LeaveMode()
{
    m_pStarEffect.reset();
    // The gauge window belongs to the back layout. The -1 height forces a new measurement when the
    // mode is next loaded.
    m_pGaugeWindow = nullptr;
    m_fGaugeHeight = -1.0f;
    if (m_StageStart.m_pWindow) {
        kv::KVWnd* banner = m_StageStart.m_pWindow;
        // The banner pointer is cleared before the window is detached, so nothing reaches it
        // through the banner afterwards.
        m_StageStart.m_pWindow = nullptr;
        DetachWindow(banner);
    }
}


// --- play ---------------------------------------------------------------------------------------------

void VanteoScene_StageChallenge::ShowUI()
{
    g_Mouse.m_bVisible = 1;
    g_Mouse.ClearRects();
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea"))
        g_Mouse.AddWidgetRect(area, kCursorBlock);
    for (const wchar_t* name : {L"Anibtn_menu", L"Anibtn_rotate_L", L"Anibtn_rotate_R", L"Anibtn_stage_reset"})
        if (kv::KVWnd* button = Find(m_pLayout, name))
            g_Mouse.AddWidgetRect(button, kCursorButton);
}

// The board's first game starts with the first frame; then the pause keys, Enter's full bullets
// and the goal and time come before the state's update.
float VanteoScene_StageChallenge::BeginFrame(float seconds)
{
    // The board's first game starts only once, on the first frame after StartGame.
    if (!m_bNewGameStarted) {
        if (m_pBoard)
            m_pBoard->NewGame();
        m_bNewGameStarted = true;
    }
    if (m_pStarEffect)
        m_pStarEffect->Update(seconds);
    UpdateQuestionAndPause(seconds);
    g_Mouse.Update(seconds);
    PauseOrResumeKeys();
    modekit::FillBulletsWhileEnterHeld(m_pBoard);
    // The goal and time update in every state. For this reason EndRun is reached only when the
    // state is not already finished.
    UpdateGoalAndTime(seconds);
    return seconds;
}

// Play starts once the stage's banner has closed and the ready-go is over.
bool VanteoScene_StageChallenge::UpdateReadyGo(float seconds)
{
    UpdateBoardHeld(seconds);
    UpdateWindows(seconds);
    m_ReadyGo.Update(seconds);
    // Play begins only when both the banner and the ready-go are over. Until then the board is
    // only held.
    if (!m_StageStart.IsOpen() && !m_ReadyGo.m_bPlaying) {
        m_nState = kGameStatePlaying;
        ShowUI();
    }
    return false;
}

// The board plays on under the result.
bool VanteoScene_StageChallenge::UpdateFinished(float seconds)
{
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    // The board keeps updating under the result pop-up, but it takes no input and has no speed-up
    // effect.
    if (m_pBoard)
        m_pBoard->Update(seconds);
    return false;
}

bool VanteoScene_StageChallenge::UpdatePlaying(float seconds)
{
    // R restarts the stage in the middle of play and shows the reset button as pressed, like the
    // reset button does.
    if (modekit::KeyPressed('R')) {
        modekit::SetButtonState(m_pLayout, L"Anibtn_stage_reset", 1);
        Restart(0, 0);
    }
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    if (m_pBoard) {
        m_pBoard->Update(seconds);
        m_SpeedUpEffect.Update(seconds * 0.5f);
        modekit::PlayBoardInput(*m_pBoard, m_pLayout);
    }
    return false;
}

void VanteoScene_StageChallenge::EndFrame(float seconds)
{
    UpdateResults(seconds);
    m_StageStart.Update(seconds);
}

int VanteoScene_StageChallenge::UpdateGoalAndTime(float seconds)
{
    // Whole seconds are counted from the truncated clock, and "before" uses the previous frame's
    // clock. With a limit of 60, a clock of 50.2 and a step of 0.3, remaining is 9 and before is
    // 10, so the ten-second sound plays once.
    const float clock = BoardPlayClock();
    const int remaining = m_nTimeLimit - static_cast<int>(clock);
    const int before = m_nTimeLimit - static_cast<int>(clock - seconds);

    if (before > 9 && remaining == 9) {
        DFLog(L"PlaySound : SC_COUNTDOWN_10");
        modekit::PlayEffect(kSoundCountdown10);
    }
    // The three-second sound plays when two whole seconds remain.
    if (before > 2 && remaining == 2)
        modekit::PlayEffect(kSoundCountdown3);

    // The goal values of the frame.
    m_BestStageDisplay.SetValue(std::min(m_nBestReached + 1, kStageChallengeStages));
    m_StageDisplay.SetValue(m_nStage + 1);
    int previous = 0;
    PlacedDigitDisplay* goalDisplay = nullptr;
    PlacedDigitDisplay* valueDisplay = nullptr;
    if (m_nGoalType == kGoalPoints) {
        previous = m_nPointValue;
        m_nPointValue = m_nScore;
        goalDisplay = &m_PointGoalDisplay;
        valueDisplay = &m_PointDisplay;
    } else if (m_nGoalType == kGoalCombo) {
        previous = m_nComboValue;
        // The combo value is the board's combo minus one, so a combo count of 1 gives 0.
        m_nComboValue = m_pBoard ? m_pBoard->combo - 1 : 0;
        goalDisplay = &m_ComboGoalDisplay;
        valueDisplay = &m_ComboDisplay;
    }
    if (goalDisplay) {
        // GoalFor keeps every goal at 1 or more, and the ratio is capped at 1. With 400 of 800
        // points and a gauge span of 200, the target is 100.
        const double ratio = std::min(static_cast<double>(GoalValue()) / static_cast<double>(Goal()), 1.0);
        m_fGaugeTarget = static_cast<float>((m_fGaugeHeight - m_fGaugeBase) * ratio);
        goalDisplay->SetValue(Goal());
        valueDisplay->SetValue(GoalValue());
    }

    // 75 seconds show as 1 and 15.
    m_TimeDisplay.m_nFirst = remaining / 60;
    m_TimeDisplay.m_nSecond = remaining % 60;

    kv::KVWnd* warning = Find(m_pLayout, L"Pic_warning");
    kv::KVWnd* countdown = Find(m_pBackWindow, L"Pic_time_countdown");
    // Under ten seconds, the warning is shown and its first scene is replayed whenever it stops.
    // The countdown picture is shown and played once.
    if (remaining < 10) {
        if (warning) {
            if (!warning->IsVisible() || warning->IsHiding())
                warning->SetVisible(true);
            if (!warning->IsUIScenePlaying())
                if (kv::KVDirector* director = warning->GetDirector())
                    director->PlaySceneIndex(0);
        }
        if (countdown && (!countdown->IsVisible() || countdown->IsHiding())) {
            countdown->SetVisible(true);
            PlayPictureDefault(countdown);
        }
        m_CountdownDisplay.SetValue(remaining);
        m_CountdownDisplay.Update(seconds);
    } else {
        HideNow(warning);
    }

    // Running out of time ends the run once, as a loss.
    if (remaining < 0 && m_nState != kGameStateFinished)
        EndRun(false);

    // The win is posted only on the frame the goal is crossed, so a goal that stays reached posts
    // once. The packet carries only its id.
    if (goalDisplay && GoalValue() >= Goal() && previous < Goal()) {
        SceneMessagePacket packet;
        packet.length = sizeof(int32_t);
        packet.id = MSG_GAME_WIN;
        if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
            manager->PostMessage(&packet);
    }

    m_BestStageDisplay.Update(seconds);
    m_StageDisplay.Update(seconds);
    if (goalDisplay) {
        goalDisplay->Update(seconds);
        valueDisplay->Update(seconds);
    }
    m_TimeDisplay.Update(seconds);

    // The fill moves toward the target at kGaugeSpeed per second. The window is resized only when
    // the whole part of the fill changes.
    const int shownBefore = static_cast<int>(m_fGaugeFill);
    if (m_fGaugeFill < m_fGaugeTarget)
        m_fGaugeFill = std::min(m_fGaugeFill + kGaugeSpeed * seconds, m_fGaugeTarget);
    else if (m_fGaugeFill > m_fGaugeTarget)
        m_fGaugeFill = std::max(m_fGaugeFill - kGaugeSpeed * seconds, m_fGaugeTarget);
    if (static_cast<int>(m_fGaugeFill) != shownBefore)
        SetGaugeHeight();
    return 1;
}

// The end of a run: the ranking entry, the cubes, the result pop-up.
void VanteoScene_StageChallenge::EndRun(bool won)
{
    m_nState = kGameStateFinished;
    // A frozen board stops play while it keeps updating under the result.
    if (m_pBoard)
        m_pBoard->frozen = 1;
    SoundTable.StopSoundByKey(kMusicPuzzle);
    const std::string key = std::to_string(m_nStage);
    // A win records 100 and a loss records -1. GetBestReachedStage counts only scores of 0 or
    // more, so only wins move the frontier.
    InsertRankingScore(RankingBoard(), key.c_str(), won ? 100 : -1, static_cast<int>(BoardPlayClock()));
    SaveRanking();
    RankEntry* table = FindRankingTable(RankingBoard(), key.c_str());
    int reward = 0;
    if (won) {
        // The reward is read from the table after insertion, where the new entry is marked.
        reward = ComputeCubeReward(table);
        GameConfig.cubes = std::min(GameConfig.cubes + reward, kCubeCap);
        SaveGameConfig();
        // The best stage is recomputed after the win is recorded, so winning the frontier stage
        // moves it on.
        m_nBestReached = GetBestReachedStage(m_nDifficulty);
    }
    const std::string modeKey = CurrentModeKey();
    VanteoPopUp_Result* popUp = won ? m_pResultWin : m_pResultLose;
    if (!won) {
        if (auto* lose = dynamic_cast<VanteoPopUp_Result_Stage_Challenge_Lose*>(m_pResultLose))
            lose->m_bNextAllowed = m_nStage < m_nBestReached ? 1 : 0;
    }
    if (popUp) {
        popUp->SetShowSound(won ? kSoundWin : kSoundLose);
        popUp->Open();
    }
    SetMouseArea();
    if (!won) {
        // A loss pays nothing; the cubes are only held to the cap and saved.
        GameConfig.cubes = std::min(GameConfig.cubes, kCubeCap);
        SaveGameConfig();
    }
    // Each pop-up type fills its ranking with the mode key, the table, the goal type and the
    // reward.
    if (auto* win = dynamic_cast<VanteoPopUp_Result_Stage_Challenge_Win*>(popUp))
        win->FillStageRanking(modeKey.c_str(), table, m_nGoalType, reward);
    else if (auto* lose = dynamic_cast<VanteoPopUp_Result_Stage_Challenge_Lose*>(popUp))
        lose->FillStageRanking(modeKey.c_str(), table, m_nGoalType, reward);
    if (won)
        g_nStageChallengeCleared = m_nStage + 1;
    if (g_pAchievements)
        g_pAchievements->CheckPushUnlock();
}

int VanteoScene_StageChallenge::OnGameWin(const void* data, int length)
{
    VanteoBaseScene::OnGameWin(data, length);
    // The base handler runs first. A win after the run has ended, by time or by an earlier win,
    // changes nothing.
    if (m_nState == kGameStateFinished)
        return 0;
    EndRun(true);
    return 0;
}

void VanteoScene_StageChallenge::AddFlightFrom(int kind, int value, int col, int row)
{
    kv::KVWnd* light = Find(m_pBackWindow, kLights[0]);
    if (!light || !m_pStarEffect || !m_pBoard)
        return;
    kv::KVPoint end = light->GetAbsolutePosition();
    // A flight starts from the cleared cell: column 2, row 1 start 90 and 45 to the right of and
    // below the board's origin.
    const float startX = m_pBoard->originX + 45.0f * static_cast<float>(col);
    const float startY = m_pBoard->originY + 45.0f * static_cast<float>(row);
    // A flight ends at the top right corner of the first light.
    m_pStarEffect->AddFlight(kind, value, startX, startY, end.x + light->GetWidth(), end.y);
    LightNextLight();
}

void VanteoScene_StageChallenge::LightNextLight()
{
    kv::KVWnd* lights[3];
    for (int i = 0; i < 3; ++i)
        lights[i] = Find(m_pBackWindow, kLights[i]);
    // The first pass shows the first light that is hidden or hiding. The second pass replays the
    // first light that is not playing. If all three are busy, nothing happens.
    for (kv::KVWnd* light : lights) {
        if (light && (!light->IsShownRecursive() || light->IsHiding())) {
            light->SetVisible(true);
            PlayPictureDefault(light);
            return;
        }
    }
    for (kv::KVWnd* light : lights) {
        if (light && !PictureScenePlaying(light)) {
            PlayPictureDefault(light);
            return;
        }
    }
}

int VanteoScene_StageChallenge::OnGroupCleared(const void* data, int length)
{
    VanteoBaseScene::OnGroupCleared(data, length);
    // The words of the payload are read in order: id, flag, colour, points, cells, a reserved
    // word, fixed blocks, column, row.
    PayloadReader reader(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
    reader.I32(); // the id
    reader.I32(); // the flag
    const int colour = reader.I32();
    const int points = reader.I32();
    reader.I32(); // cells
    reader.I32(); // reserved
    reader.I32(); // fixed blocks
    const int col = reader.I32();
    const int row = reader.I32();
    m_nScore = gamedata::SaturatingAdd(m_nScore, points);
    // For a combo goal, the flight carries the percent of the goal reached: 3 of a goal of 6 gives
    // 50. This uses the combo value of the last goal update.
    const int value = m_nGoalType == kGoalCombo ? m_nComboValue * 100 / std::max(m_nComboGoal, 1) : points;
    AddFlightFrom(colour, value, col, row);
    return 1;
}

int VanteoScene_StageChallenge::OnBigStarCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStarCleared(data, length);
    PayloadReader reader(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
    reader.I32();
    const int col = reader.I32();
    const int row = reader.I32();
    // Only a points goal sends a star flight, but the score always gains the 100 points.
    if (m_nGoalType == kGoalPoints)
        AddFlightFrom(kStarBlastKind, kStarBlastPoints, col, row);
    m_nScore = gamedata::SaturatingAdd(m_nScore, kStarBlastPoints);
    return 1;
}

int VanteoScene_StageChallenge::OnComboCount(const void* data, int length)
{
    VanteoBaseScene::OnComboCount(data, length);
    PayloadReader reader(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
    reader.I32();
    // A second word of 1 marks the first link of a combo. It shows the combo picture, and a combo
    // goal also plays the starting voice.
    if (reader.I32() == 1) {
        if (kv::KVWnd* on = Find(m_pBackWindow, L"Pic_stage_combo_on")) {
            on->SetVisible(true);
            PlayPictureDefault(on);
        }
        if (m_nGoalType == kGoalCombo)
            modekit::PlayEffect(kSoundComboStartVoice);
    }
    return 1;
}

int VanteoScene_StageChallenge::OnComboBreak(const void*, int)
{
    if (m_nGoalType == kGoalCombo)
        modekit::PlayEffect(kSoundComboBreak);
    return 1;
}

int VanteoScene_StageChallenge::OnPlayTimeStep(const void*, int)
{
    const StageRecord* record = ModeConfig.currentStage;
    // Only stages whose record sets speedUp show the effect and play its sound.
    if (record && record->speedUp) {
        m_SpeedUpEffect.Add(kSpeedUpEffectValue, kSpeedUpX, kSpeedUpY);
        modekit::PlayEffect(kSoundSpeedUp);
    }
    return 1;
}

// --- resets and stages ------------------------------------------------------------------------------

bool VanteoScene_StageChallenge::ResetStage(int a, int b)
{
    // A reset during the ready-go is refused and returns false, leaving the run as it was.
    if (m_ReadyGo.m_bPlaying)
        return false;
    VanteoBaseScene::Restart(a, b);
    RestoreVolumes();
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    // The gauge empties at once instead of draining.
    m_fGaugeFill = m_fGaugeTarget = 0.0f;
    SetGaugeHeight();
    StartNewBoardGame();
    m_nState = kGameStateStart;
    SetMouseArea();
    StartMusic();
    m_nScore = 0;
    ShowUI();
    PlayReadyScene();
    HideNow(Find(m_pLayout, L"Pic_warning"));
    // Both goal displays drop to 0 whatever the goal type, so a stage of either kind starts from
    // zero.
    for (PlacedDigitDisplay* display : {&m_ComboDisplay, &m_PointDisplay})
        ZeroThenRoll(*display);
    m_nComboValue = m_nPointValue = 0;
    ResetThisGame();
    HideLights();
    // The star effect is replaced, so flights from the old game vanish.
    ReplaceStarEffect();
    HideNow(Find(m_pBackWindow, L"Pic_time_countdown"));
    return true;
}

int VanteoScene_StageChallenge::Restart(int a, int b)
{
    VanteoBaseScene::Restart(a, b);
    // The run's play time is in the record now; the reset below must not add it again.
    if (m_pBoard)
        m_pBoard->playTime = 0.0f;
    ResetStage(a, b);
    PlayReadyGo();
    return 1;
}

int VanteoScene_StageChallenge::OnResultRetry(const void*, int) { return Restart(0, 0); }

int VanteoScene_StageChallenge::AdvanceStage(const void*, int)
{
    // Advancing is ignored while the stage banner is open.
    if (m_StageStart.IsOpen())
        return 0;
    ResetThisGame();
    // This is the last stage when no record follows it or the stage limit is reached. With ten
    // configured stages, stage 8 gives 8 + 2 = 10, which counts as the last stage.
    const bool lastStage = m_nStage + 2 >= static_cast<int>(ModeConfig.stages.size()) ||
                           m_nStage + 1 >= kStageChallengeStages;
    if (lastStage) {
        modekit::PostChangeScene(kMainMenuSceneName, 0, 0);
        RestoreVolumes();
        return 1;
    }
    const int previousStage = m_nStage;
    m_nStage += 1;
    const StageRecord* record = SelectPlayableStage();
    // If the next stage cannot be played, the stage goes back to the previous one and the scene
    // returns to the menu.
    if (!record) {
        m_nStage = previousStage;
        modekit::PostChangeScene(kMainMenuSceneName, 0, 0);
        return 1;
    }
    // The reached stage may run ahead of the ranking when "next" advanced to it.
    m_nBestReached = std::max(m_nBestReached, m_nStage);
    g_nStageChallengeStage = m_nStage;
    m_StageStart.Open();
    m_StageStart.Setup(m_nStage);

    m_nGoalType = record->clearType;
    // The old layouts are detached and the gauge pointer cleared, because the gauge belonged to
    // the old goal layout.
    DetachWindow(m_pBackWindow);
    m_pGaugeWindow = nullptr;
    LoadBackWindow();
    DetachWindow(m_pLayout);
    LoadBoardWindow(*record);
    HideNow(Find(m_pLayout, L"Pic_warning"));
    SetupStageNumbers();
    // The reached stage may run ahead of the ranking (a stage advanced to by "next").
    m_nBestReached = std::max(m_nBestReached, m_nStage);
    if (m_nGoalType == kGoalPoints)
        SetupPointGoal(*record);
    else
        SetupComboGoal(*record);
    HideTitlesAndWarning();
    PlaceBoardWindow();
    MeasureGauge();
    // This resize happens only once a gauge has been measured; a missing gauge is skipped.
    if (m_pGaugeWindow && m_fGaugeHeight >= 0.0f)
        SetGaugeHeight();
    m_nState = kGameStateStart;
    SetMouseArea();
    BindWindowHandlers();
    CreateBoard(*record);
    ReplaceStarEffect();
    StartNewBoardGame();
    m_fGaugeFill = 1.0f;
    m_fGaugeTarget = 0.0f;
    // ResetStage finishes the change: it clears the gauge and displays, restarts the board and
    // music, and plays the ready scene.
    ResetStage(0, 0);
    return 1;
}

void VanteoScene_StageChallenge::SetUpPause()
{
    // The pause shows the same mode key as the result pop-ups.
    m_pPause->Setup(kPauseModeChallenges, CurrentModeKey().c_str());
}

// The cursor keeps no areas until the game shows its windows again.
void VanteoScene_StageChallenge::ResumePlay()
{
    // Play resumes at once, even while the pause is still closing. The choice is cleared only when
    // the help is shut and the pause starts to close.
    m_nState = kGameStatePlaying;
    g_Mouse.ClearRects();
    if (!m_pPause->m_Help.IsOpen() && m_pPause->StartClose())
        m_pPause->m_nChoice = 0;
}

int VanteoScene_StageChallenge::GoToMenu()
{
    // The scene change is posted, so it happens after the current message has been handled.
    modekit::PostChangeScene(kMainMenuSceneName, 0, 0);
    return 0;
}

int VanteoScene_StageChallenge::OnResultReturn(const void*, int)
{
    // The result's "return" changes scene at once instead of posting the change.
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(kMainMenuSceneName, 0, 0);
    return 1;
}

// --- drawing and buttons --------------------------------------------------------------------------------

int VanteoScene_StageChallenge::Render()
{
    // The backdrop goes under the window tree. The bonus message, cursor, ready-go and speed-up
    // effect are drawn over it, in that order.
    if (m_nBackdrop >= 0)
        GetRenderBackend().DrawSprite(m_nBackdrop, 0xFFFFFFFF, nullptr);
    if (kv::KVWnd* root = kv::GetRootLayer())
        root->Draw();
    DrawBonusMessage();
    g_Mouse.Draw();
    m_ReadyGo.Draw(&m_ReadyGo.m_matWorld);
    m_SpeedUpEffect.Draw(nullptr);
    return 1;
}

void VanteoScene_StageChallenge::DrawNumbers(kv::EventArgs&)
{
    m_TimeDisplay.Draw();
    m_BestStageDisplay.Render();
    m_StageDisplay.Render();
    // Only the displays for the current goal type are drawn.
    if (m_nGoalType == kGoalPoints) {
        m_PointGoalDisplay.Render();
        m_PointDisplay.Render();
    } else if (m_nGoalType == kGoalCombo) {
        m_ComboGoalDisplay.Render();
        m_ComboDisplay.Render();
    }
}

void VanteoScene_StageChallenge::DrawCountdown(kv::EventArgs&) { m_CountdownDisplay.Render(); }

void VanteoScene_StageChallenge::DrawStarEffect(kv::EventArgs&)
{
    if (!m_pStarEffect)
        return;
    // The stars go once a result has appeared; while it waits out its delay they still fly.
    for (VanteoPopUp_Result* popUp : {m_pResultWin, m_pResultLose})
        if (popUp && popUp->IsOpen() && !(popUp->m_fShowDelay > 0.0f))
            return;
    m_pStarEffect->Draw(nullptr);
}

void VanteoScene_StageChallenge::OnRotateRight(kv::EventArgs&)
{
    if (m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoScene_StageChallenge::OnRotateLeft(kv::EventArgs&) { OnRotateLeftButton(); }

void VanteoScene_StageChallenge::OnMenuButton(kv::EventArgs&) { OpenPauseMenu(); }

void VanteoScene_StageChallenge::OnStageResetButton(kv::EventArgs&)
{
    // The reset button is ignored once the run has finished; the result pop-up handles retry.
    if (m_nState != kGameStateFinished)
        Restart(0, 0);
}
