/*
 * The push mode scene. The player's board clears groups, and each clear pushes blocks along a
 * shared field of lanes (m_Field) against an opponent whose moves come from a recording played
 * back by Player_Ghost_Push. The ghost's messages drive both the half-size opponent board and the
 * opposing pushes. AcceptArguments sets m_nStage, which LoadLayouts, MakeBoard and every later
 * step read, so it must succeed first. A game ends in OnGameWin or OnGameLose, which enter the
 * score into the ranking for the stage, add cubes and open the matching result pop-up. In
 * self-play, the player's own board is recorded and a win saves it as the next opponent.
 */
#include "modes/VanteoScene_Push.h"

#include "data/GameDataXml.h"
#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "board/BoardEventRecorder.h"
#include "board/BoardWindows.h"
#include "engine/DigitDisplay.h"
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
#include "menus/SceneNames.h"
#include "menus/PopUp.h"
#include "menus/PopUpPause.h"
#include "menus/PopUpResult.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"

#include <helvane/Log.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

using modekit::Find;
using modekit::KeyDown;
using modekit::KeyPressed;
using modekit::PostChangeScene;
using modekit::SetButtonState;

namespace {

// The row of the time display's digits, passed to m_TimeDisplay.Bind.
constexpr int kTimeDigitRow = 3;
constexpr int kPauseModePush = 3;
// The main menu opens on its push menu.
constexpr int kMenuPushPage = 2;
// Stages run from 0 to kLastStage, so kStageBonus has eleven entries; stages 7 to 9 carry no
// bonus.
constexpr int kLastStage = 10;
constexpr int kStageBonus[kLastStage + 1] = {0, 30, 50, 75, 200, 300, 500, 0, 0, 0, 750};
// Cubes for each ranking place, best place first; CubeReward indexes it by the row of the new
// entry.
constexpr int kRowCubes[6] = {72, 54, 38, 24, 12, 3};
// The question's parameter that asks to reset the self-play opponent.
constexpr int kResetSelfPlayParam = 1;

} // namespace

VanteoBlockMap_Push::~VanteoBlockMap_Push() { DestroyBlocks(); }

VanteoScene_Push::VanteoScene_Push() { SetName(kPushSceneName); }

VanteoScene_Push::~VanteoScene_Push() { Leave(); }

// An out-of-range or null stage name yields "PUSH.FREEPLAY." with nothing after the dot. The
// self-play stage ignores the name entirely.
std::string VanteoScene_Push::ModeKey(int stage, const char* stageName)
{
    if (stage == kSelfPlayStage)
        return "PUSH.SELFPLAY";
    return std::string("PUSH.FREEPLAY.") + (stageName ? stageName : "");
}

std::string VanteoScene_Push::CurrentModeKey() const
{
    const StageRecord* record = ModeConfig.currentStage;
    return ModeKey(m_nStage, record ? record->name : "");
}

// Own blocks weigh ten times the opponent's, and both counts are capped at kWinningStack. For
// example, a user stack of 3 and an enemy stack of 1, both under the cap, give 30 - 1 + 4 = 33.
int VanteoScene_Push::Score(int userStack, int enemyStack)
{
    return std::min(userStack, PushBlockSet::kWinningStack) * 10 - std::min(enemyStack, PushBlockSet::kWinningStack) + 4;
}

// No new entry earns nothing. An entry in the last place, or beyond it, earns that place's flat
// amount with no stage bonus. Otherwise the place's cubes are added to a fifth of the stage bonus.
// For example, row 0 on stage 4 gives 72 + 200 / 5 = 112, or 56 when halved.
int VanteoScene_Push::CubeReward(const RankEntry* rows, int stage)
{
    const int row = VanteoPopUp_Result::FirstNewEntry(rows);
    if (row < 0)
        return 0;
    if (row >= RankingTable::kPlaces - 1)
        return kRowCubes[RankingTable::kPlaces - 1];
    const int bonus = stage >= 0 && stage <= kLastStage ? kStageBonus[stage] : 0;
    int cubes = kRowCubes[row] + bonus / 5;
    // A new entry just above one of the player's own places earns half.
    if (std::strcmp(rows[row + 1].name, kLocalPlayerName) == 0)
        cubes /= 2;
    return cubes;
}

int VanteoScene_Push::ComputeCubeReward(const void* rows)
{
    return CubeReward(static_cast<const RankEntry*>(rows), m_nStage);
}

void VanteoScene_Push::HideAtOnce(const wchar_t* name)
{
    modekit::HideAtOnce(Find(m_pLayout, name));
}

void VanteoScene_Push::StartReadyGo()
{
    m_nState = kGameStateStart;
    PlayReadyGo();
}

void VanteoScene_Push::OpenGhost()
{
    if (!m_pGhost)
        return;
    const StageRecord* record = ModeConfig.currentStage;
    m_pGhost->Open(m_nStage == kSelfPlayStage ? kOwnPushGhostFile : record ? record->file : "");
}

bool VanteoScene_Push::AcceptArguments(int stage, int)
{
    LoadModeConfig(kPushConfigFile);
    // The configuration is asked for stage + 1; its currentStage is null when it has no such
    // entry. m_nStage stays unchanged when the stage is refused.
    SelectStage(stage + 1);
    // A stage outside the eleven, or one the configuration lacks, cannot be played: the player
    // goes back to the menu instead of onto an empty screen.
    if (stage < 0 || stage > kLastStage || !ModeConfig.currentStage) {
        DFLog(LOG_WARN, L"Push: stage %d is missing from %hs; back to the menu", stage, kPushConfigFile);
        return false;
    }
    m_nStage = stage;
    return true;
}

void VanteoScene_Push::LoadLayouts()
{
    m_pLayout = LoadShownLayout(kSkinLayout);
    m_pPushWindow = modekit::LoadPushFieldLayout(kPushLayoutFile);
    // The field's speed and trap time must be set before Init, which starts the field from them.
    m_Field.moveSpeed = ModeConfig.pushMoveSpeed;
    m_Field.trapTime = ModeConfig.pushTrapTime;
    m_Field.Init(m_pPushWindow, m_pLayout);

    // Each handler is attached only if its window exists in the skin layout, so a missing button
    // simply does nothing.
    if (kv::KVWnd* w = Find(m_pLayout, L"Anibtn_rotate_R"))
        w->AddHandler(kv::EventClicked, kv::MakeHandler(this, &VanteoScene_Push::OnRotateRight));
    if (kv::KVWnd* w = Find(m_pLayout, L"Anibtn_rotate_L"))
        w->AddHandler(kv::EventClicked, kv::MakeHandler(this, &VanteoScene_Push::OnRotateLeft));
    if (kv::KVWnd* w = Find(m_pLayout, L"Anibtn_menu"))
        w->AddHandler(kv::EventClicked, kv::MakeHandler(this, &VanteoScene_Push::OnMenuButton));
    if (kv::KVWnd* w = Find(m_pLayout, L"Wnd_PuzzleArea_enemy"))
        w->AddHandler(kv::EventDraw, kv::MakeHandler(this, &VanteoScene_Push::DrawEnemyBoard));
    if (kv::KVWnd* w = Find(m_pLayout, L"Pic_num_time_1"))
        w->AddHandler(kv::EventDraw, kv::MakeHandler(this, &VanteoScene_Push::DrawTime));
    m_TimeDisplay.Bind(m_pLayout, kTimeDigitRow);

    // Self-play records the player's board, so that a win can become the next opponent.
    m_bRecord = m_nStage == kSelfPlayStage ? 1 : 0;
}

void VanteoScene_Push::MakeBoard()
{
    // The player's board gets the full layout and starts its first game at once.
    m_pBoard = new VanteoBlockMap_Push(GameBoardWorld(), GameBoardTuning);
    m_pBoard->Init(m_pLayout, -1, -1);
    m_pBoard->NewGame();

    // The opponent's board only shows what the recording tells it: half size, silent, and
    // hidden until the first recorded layout arrives.
    m_pEnemyBoard = new VanteoBlockMap(GameBoardWorld(), GameBoardTuning);
    m_pEnemyBoard->Init(nullptr, -1, -1);
    // Without the area window, the opponent board keeps the origin that Init gave it.
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea_enemy")) {
        const kv::KVPoint at = area->GetAbsolutePosition();
        m_pEnemyBoard->originX = at.x;
        m_pEnemyBoard->originY = at.y;
    }
    m_pEnemyBoard->scaleX = m_pEnemyBoard->scaleY = 0.5f;
    m_pEnemyBoard->quiet = 1;
    m_pEnemyBoard->blocksShown = 0;
}

void VanteoScene_Push::BindModeMessages()
{
    using S = VanteoScene_Push;
    AddHandler(MSG_POPUP_YES, nullptr, &S::OnPushPopUpYes);
    AddHandler(MSG_POPUP_NO, nullptr, &S::OnPushPopUpNo);
    AddHandler(MSG_RESULT_RESET_SELF, nullptr, &S::OnResultResetSelf);
    AddHandler(MSG_GHOST_BIG_STONE, nullptr, &S::OnGhostBigStone);
    AddHandler(MSG_GHOST_BIG_STAR, nullptr, &S::OnGhostBigStar);
    AddHandler(MSG_GHOST_GROUP_CLEARED, nullptr, &S::OnGhostGroupCleared);
    AddHandler(MSG_GHOST_LAYOUT, nullptr, &S::OnGhostLayout);
    AddHandler(MSG_GHOST_ROTATE, nullptr, &S::OnGhostRotate);
    AddHandler(MSG_RESULT_RETRY, nullptr, &S::OnResultRetry);
    AddHandler(MSG_RESULT_RETURN, nullptr, &S::OnResultReturn);
}

void VanteoScene_Push::StartGame()
{
    const std::wstring name = platform::Widen(m_szPlayerName);
    // wcsncpy leaves the buffer unterminated when the name fills it, so the last element is forced
    // to zero. Longer names are cut short.
    std::wcsncpy(m_wszPlayerName, name.c_str(), std::size(m_wszPlayerName) - 1);
    m_wszPlayerName[std::size(m_wszPlayerName) - 1] = 0;
    HideAtOnce(L"Pic_warning");

    m_pGhost = new Player_Ghost_Push(GetSceneQueueSink(), GetBoardEventRecorder());
    OpenGhost();

    m_bWon = 0;
    m_bFirstFrame = 1;
    m_pPushWin = new VanteoPopUp_Result_Push_Win();
    m_pPushLose = new VanteoPopUp_Result_Push_Lose();
    // The base's result pointers alias the push pop-ups. This is why LeaveMode only clears
    // m_pPushWin and m_pPushLose instead of deleting them.
    m_pResultWin = m_pPushWin;
    m_pResultLose = m_pPushLose;
    m_pPushWin->Load();
    m_pPushLose->Load();

    modekit::LoadReadyGo(m_ReadyGo, m_pLayout);
    // StartReadyGo puts the state back to the start before the cursor areas are set and the
    // highlight effects are hidden.
    StartReadyGo();
    ShowUI();
    HideAtOnce(L"Pic_effect_highlight_Large");
    HideAtOnce(L"Pic_effect_highlight_small");
}

void VanteoScene_Push::LeaveMode()
{
    // The base has deleted the result pop-ups.
    m_pPushWin = nullptr;
    m_pPushLose = nullptr;
    m_bRecord = 0;
    modekit::DeleteBoard(m_pEnemyBoard);
    delete m_pGhost;
    m_pGhost = nullptr;
    modekit::DetachWindow(m_pPushWindow);
    m_Field.Detach();
}

void VanteoScene_Push::ShowUI()
{
    modekit::SetCursorAreas({{m_pLayout, L"Wnd_PuzzleArea", kCursorBlock},
                             {m_pLayout, L"Anibtn_menu", kCursorButton},
                             {m_pLayout, L"Anibtn_rotate_L", kCursorButton},
                             {m_pLayout, L"Anibtn_rotate_R", kCursorButton}});
}

void VanteoScene_Push::SetUpPause()
{
    m_pPause->Setup(kPauseModePush, CurrentModeKey().c_str());
}

int VanteoScene_Push::GoToMenu()
{
    PostChangeScene(kMainMenuSceneName, kMenuPushPage, 0);
    return 0;
}

int VanteoScene_Push::Restart(int a, int b)
{
    // A restart is refused, returning 0, while the ready-go is still playing.
    if (m_ReadyGo.m_bPlaying)
        return 0;
    VanteoBaseScene::Restart(a, b);
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    m_nState = kGameStateStart;
    // Recording is switched on again, because OnGameWin and OnGameLose turned it off.
    m_bRecord = m_nStage == kSelfPlayStage ? 1 : 0;
    if (m_pEnemyBoard)
        m_pEnemyBoard->NewGame();
    if (m_pBoard)
        m_pBoard->NewGame();
    m_Field.Reset();
    if (m_pGhost) {
        // The ghost is rewound and the file reopened. In self-play, this picks up an opponent that
        // a win has just saved.
        m_pGhost->Rewind();
        OpenGhost();
    }
    StartMusic();
    ShowUI();
    StartReadyGo();
    HideAtOnce(L"Pic_warning");
    return 1;
}

// --- the end of a game ----------------------------------------------------------------------

RankEntry* VanteoScene_Push::RecordResult(int time)
{
    char key[16];
    // The ranking key is the stage number as decimal text, and it is used both to insert the score
    // and to look up the table. The lookup may return null, which every caller checks.
    std::snprintf(key, sizeof key, "%d", m_nStage);
    InsertRankingScore(RANK_PUSH, key, Score(m_Field.userStackSize, m_Field.enemyStackSize), time);
    SaveRanking();
    return FindRankingTable(RANK_PUSH, key);
}

int VanteoScene_Push::OnGameWin(const void*, int)
{
    // A self-play win becomes the next opponent.
    if (m_nState != kGameStateFinished && m_nStage == kSelfPlayStage && m_pGhost)
        m_pGhost->SaveRecording(kOwnPushGhostFile);
    GetBoardEventRecorder().FinishRecording(nullptr);
    if (m_nState == kGameStateFinished)
        return 0;
    m_nState = kGameStateFinished;
    m_bWon = 1;
    // Nothing of the finished game is recorded any more: a late event would otherwise start a
    // recording that the next save copies over the opponent just saved.
    m_bRecord = 0;
    SoundTable.StopSoundByKey(kMusicPush);
    // The elapsed play clock is truncated to whole seconds for the ranking.
    RankEntry* rows = RecordResult(static_cast<int>(BoardPlayClock()));
    if (m_pPushWin) {
        m_pPushWin->SetShowSound(kSoundWinShow);
        m_pPushWin->Open();
        m_pPushWin->SetSelfMode(m_nStage == kSelfPlayStage ? 1 : 0);
    }
    if (m_nStage == kSelfPlayStage)
        GameConfig.selfWinPush = gamedata::SaturatingAdd(GameConfig.selfWinPush, 1);
    SetMouseArea();
    // Without a ranking table there are no cubes and no ranking is filled in, but the pop-up still
    // opens.
    const int earned = rows ? ComputeCubeReward(rows) : 0;
    modekit::AddCubesAndSave(earned);
    if (m_pPushWin && rows)
        m_pPushWin->FillRanking(CurrentModeKey().c_str(), rows, earned);
    return 0;
}

int VanteoScene_Push::OnGameLose(const void*, int)
{
    GetBoardEventRecorder().FinishRecording(nullptr);
    if (m_nState == kGameStateFinished)
        return 0;
    m_nState = kGameStateFinished;
    m_bWon = 0;
    m_bRecord = 0;
    SoundTable.StopSoundByKey(kMusicPush);
    // A longer game ranks higher among equal scores.
    RankEntry* rows = RecordResult(1000000 - static_cast<int>(BoardPlayClock()));
    if (m_pPushLose) {
        m_pPushLose->SetShowSound(kSoundLoseShow);
        m_pPushLose->Open();
        m_pPushLose->SetSelfMode(m_nStage == kSelfPlayStage ? 1 : 0);
    }
    SetMouseArea();
    // A loss always earns the flat kCubesForLoss, whatever place the score takes.
    modekit::AddCubesAndSave(kCubesForLoss);
    if (m_pPushLose && rows)
        m_pPushLose->FillRanking(CurrentModeKey().c_str(), rows, kCubesForLoss);
    return 0;
}

// --- the player's board ---------------------------------------------------------------------

int VanteoScene_Push::OnGroupCleared(const void* data, int length)
{
    VanteoBaseScene::OnGroupCleared(data, length);
    // Word 2 is the lane colour and word 3 the points. A nonzero word 1 turns the push the other
    // way. Colours outside 0 to 2 still pass through the base handler but never reach the field.
    const int colour = MessageWord(data, length, 2);
    const int points = MessageWord(data, length, 3);
    if (colour >= 0 && colour <= 2)
        m_Field.ApplyPush(colour, MessageWord(data, length, 1) ? -points : points);
    return 1;
}

int VanteoScene_Push::OnBigStarCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStarCleared(data, length);
    // The player's star pushes with -kStarPush, the opposite sign to the opponent's star in
    // OnEnemyAttack and the ghost handlers.
    m_Field.ApplyPush(3, -kStarPush);
    return 1;
}

int VanteoScene_Push::OnBigStoneCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStoneCleared(data, length);
    m_Field.TrapEnemyLane();
    return 1;
}

int VanteoScene_Push::OnEnemyAttack(const void* data, int length)
{
    VanteoBaseScene::OnEnemyAttack(data, length);
    // Kind 3 is the opponent's star and kind 4 its stone. Any other kind only goes through the
    // base handler.
    const int kind = MessageWord(data, length, 2);
    if (kind == 3) {
        m_Field.ApplyPush(3, kStarPush);
        modekit::PlayEffect(kSoundStarPush);
    } else if (kind == 4) {
        m_Field.TrapUserLane();
        modekit::PlayEffect(kSoundStoneTrap);
    }
    return 1;
}

int VanteoScene_Push::OnComboCount(const void* data, int length)
{
    VanteoBaseScene::OnComboCount(data, length);
    const int combo = MessageWord(data, length, 1);
    const wchar_t* name = nullptr;
    // A multiple of 100 takes the large highlight only, because it is tested first. For example,
    // 200 shows the large highlight, 120 the small one, and 0 neither.
    if (combo > 0 && combo % 100 == 0)
        name = L"Pic_effect_highlight_Large";
    else if (combo > 0 && combo % 10 == 0)
        name = L"Pic_effect_highlight_small";
    if (name)
        modekit::ShowAndStart(Find(m_pLayout, name));
    return 1;
}

int VanteoScene_Push::OnPushBlockDrop(const void* data, int length)
{
    // Messages shorter than 12 bytes are dropped before either word is read.
    if (length < 12)
        return 1;
    m_Field.AddBlock(MessageWord(data, length, 2), MessageWord(data, length, 1));
    return 1;
}

// --- the handlers added to the base table -------------------------------------------------------

int VanteoScene_Push::OnPushPopUpYes(const void* data, int length)
{
    if (!data || length < 8)
        return 1;
    const int param = MessageWord(data, length, 1);
    // Parameter 0 comes from the exit question and quits the application. kResetSelfPlayParam is
    // set by OnResultResetSelf.
    if (param == 0) {
        if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
            manager->Quit();
    } else if (param == kResetSelfPlayParam) {
        ResetSelfPlayGhost();
        // The current self-play wins are folded into the saturating total before the count starts
        // again at zero.
        GameConfig.selfWinStackPush = gamedata::SaturatingAdd(GameConfig.selfWinStackPush, GameConfig.selfWinPush);
        GameConfig.selfWinPush = 0;
        // The opponent is already replaced: the counts follow it at once.
        SaveGameConfig();
        // Only an open pop-up has its reset button disabled, so the same opponent cannot be reset
        // twice from it.
        if (m_pPushWin && m_pPushWin->IsOpen())
            m_pPushWin->DisableResetSelf();
        if (m_pPushLose && m_pPushLose->IsOpen())
            m_pPushLose->DisableResetSelf();
    }
    return 1;
}

int VanteoScene_Push::OnPushPopUpNo(const void* data, int length)
{
    if (!data || length < 8)
        return 1;
    return VanteoBaseScene::OnPopUpNo(data, length);
}

int VanteoScene_Push::OnResultResetSelf(const void*, int)
{
    if (m_pExitQuestion->Open()) {
        m_pExitQuestion->SetTitle(L"Reset");
        m_pExitQuestion->SetMessage(L"Reset self-play data?");
    }
    // This parameter is what OnPushPopUpYes reads to choose the reset branch.
    m_pExitQuestion->m_nParam = kResetSelfPlayParam;
    return 1;
}

int VanteoScene_Push::OnGhostBigStone(const void*, int)
{
    m_Field.TrapUserLane();
    modekit::PlayEffect(kSoundStoneTrap);
    return 1;
}

int VanteoScene_Push::OnGhostBigStar(const void*, int)
{
    m_Field.ApplyPush(3, kStarPush);
    modekit::PlayEffect(kSoundStarPush);
    return 1;
}

int VanteoScene_Push::OnGhostGroupCleared(const void* data, int length)
{
    if (!data || length < 24)
        return 1;
    // The colour comes from a recording file: only the three lanes, the star and the stone mean
    // anything, and nothing else reaches the field.
    const int colour = MessageWord(data, length, 2);
    if (colour == 3) {
        m_Field.ApplyPush(3, kStarPush);
        modekit::PlayEffect(kSoundStarPush);
    } else if (colour >= 0 && colour <= 2) {
        m_Field.ApplyPush(colour, MessageWord(data, length, 3));
    }
    return 1;
}

int VanteoScene_Push::OnGhostLayout(const void* data, int length)
{
    // The message is a 4-byte head followed by kLayoutWords 16-bit words; shorter messages are
    // ignored.
    if (!data || !m_pEnemyBoard || length < 4 + 2 * VanteoBlockMap::kLayoutWords)
        return 1;
    const uint8_t* p = static_cast<const uint8_t*>(data) + 4;
    uint16_t words[VanteoBlockMap::kLayoutWords];
    for (int i = 0; i < VanteoBlockMap::kLayoutWords; ++i)
        words[i] = static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8);
    m_pEnemyBoard->ApplyLayoutWords(words, VanteoBlockMap::kLayoutWords);
    return 1;
}

int VanteoScene_Push::OnGhostRotate(const void* data, int length)
{
    if (!data || !m_pEnemyBoard || length < 8)
        return 1;
    // Word 1 is the rotation direction, in the same form as OnRotateRight's +1.
    m_pEnemyBoard->StartRotate(MessageWord(data, length, 1));
    return 1;
}

// Retry goes through the same Restart as the pause menu, so it is refused while the ready-go
// plays.
int VanteoScene_Push::OnResultRetry(const void*, int) { return Restart(0, 0); }

int VanteoScene_Push::OnResultReturn(const void*, int)
{
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(kMainMenuSceneName, kMenuPushPage, 0);
    return 1;
}

// --- input and frames -----------------------------------------------------------------------

void VanteoScene_Push::UpdateWarning()
{
    kv::KVWnd* warning = Find(m_pLayout, L"Pic_warning");
    if (!warning)
        return;
    // The warning loops only when the opponent's stack is exactly 3. Every other size hides it at
    // once.
    if (m_Field.enemyStackSize != 3) {
        modekit::HideAtOnce(warning);
        return;
    }
    modekit::ShowLoopingWarning(warning);
}

// The first frame after entering passes no time: the loading of the scene is not play.
float VanteoScene_Push::BeginFrame(float seconds)
{
    m_fFrameSeconds = m_bFirstFrame ? 0.0f : seconds;
    m_bFirstFrame = 0;
    UpdateQuestionAndPause(m_fFrameSeconds);
    // The mouse still receives the real frame time, even on the first frame that passes none to
    // play.
    g_Mouse.Update(seconds);
    PauseOrResumeKeys();
    // While Enter is held, the board's bullets are refilled each frame.
    modekit::FillBulletsWhileEnterHeld(m_pBoard);
    return m_fFrameSeconds;
}

bool VanteoScene_Push::UpdateFinished(float seconds)
{
    // After the end, the board stays frozen while the push field and the windows keep animating.
    UpdateBoardFrozen();
    m_Field.Update(seconds);
    UpdateWindows(seconds);
    return false;
}

bool VanteoScene_Push::UpdatePlaying(float seconds)
{
    // Input reaches the player's board before the ghost and both boards advance, so a click takes
    // effect in the same frame.
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    if (m_pEnemyBoard)
        m_pEnemyBoard->Update(seconds);
    if (m_pBoard)
        modekit::PlayBoardInput(*m_pBoard, m_pLayout);
    if (m_pGhost)
        m_pGhost->Update(seconds);
    if (m_pBoard)
        m_pBoard->Update(seconds);
    m_Field.Update(seconds);
    return false;
}

void VanteoScene_Push::EndFrame(float seconds)
{
    // The clock display uses the raw frame time, while the result pop-ups use m_fFrameSeconds,
    // which is zero on the first frame.
    modekit::ShowClock(m_TimeDisplay, BoardPlayClock(), seconds);
    UpdateWarning();
    UpdateResults(m_fFrameSeconds);
}

int VanteoScene_Push::Render()
{
    DrawLayouts();
    // The recorder copies only a recording that holds unsaved events.
    if (m_nState == kGameStateFinished && m_bWon && m_nStage == kSelfPlayStage && m_pGhost)
        m_pGhost->SaveRecording(kOwnPushGhostFile);
    DrawReadyGoAndCursor();
    return 1;
}

// --- UI handlers ----------------------------------------------------------------------------

void VanteoScene_Push::OnRotateRight(kv::EventArgs&)
{
    if (m_pBoard)
        m_pBoard->StartRotate(+1);
}

// Left rotation goes through the base's button handler, while right rotation calls the board
// directly.
void VanteoScene_Push::OnRotateLeft(kv::EventArgs&) { OnRotateLeftButton(); }

void VanteoScene_Push::OnMenuButton(kv::EventArgs&) { OpenPauseMenu(); }

void VanteoScene_Push::DrawEnemyBoard(kv::EventArgs&)
{
    if (m_pEnemyBoard)
        m_pEnemyBoard->DrawBlocks();
}

void VanteoScene_Push::DrawTime(kv::EventArgs&)
{
    m_TimeDisplay.Draw();
    const StageRecord* record = ModeConfig.currentStage;
    // Both name labels are rewritten on every draw of the time display. The opponent is named
    // after the stage record, or left empty without one.
    if (auto* enemy = dynamic_cast<kv::KVLabel*>(Find(m_pLayout, L"Label_name_enemy")))
        enemy->text = platform::Widen(record ? record->name : "");
    if (auto* user = dynamic_cast<kv::KVLabel*>(Find(m_pLayout, L"Label_name_user")))
        user->text = m_wszPlayerName;
}
