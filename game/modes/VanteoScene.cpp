/*
 * Runs a battle between the player's board and a recorded ghost. The board fills bullet stacks
 * that are fired into a shared lane toward the rival's tower, and the ghost's replay sends attacks
 * and commands back as messages. Entry runs through AcceptArguments (which chooses the stage),
 * LoadLayouts, MakeBoard and StartGame. After that, each frame runs the state's update, then
 * EndFrame reads keys and the mouse. CheckDefeat posts a win or a loss, and FinishGame handles it
 * once: it records the ranking, awards cubes and opens the result pop-up. g_bAutoAttack is set
 * only by SetAutoAttack, and it makes UpdatePlaying fire every non-empty stack each frame.
 */
#include "modes/VanteoScene.h"

#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "board/BoardMessages.h"
#include "board/GameMessages.h"
#include "board/VanteoBlockMap.h"
#include "engine/InputSystem.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundServer.h"
#include "engine/SoundTable.h"
#include "kv/KVDirector.h"
#include "kv/KVEventArgs.h"
#include "kv/KVLabel.h"
#include "kv/KVSystem.h"
#include "kv/KVVanteoAnimButton.h"
#include "kv/KVWnd.h"
#include "menus/SceneNames.h"
#include "menus/PopUpPause.h"
#include "menus/PopUpResult.h"
#include "modes/BattleRules.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"

#include <helvane/Log.h>
#include <win32/Files.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

int g_bAutoAttack = 0;

using modekit::KeyPressed;
using modekit::PlayEffect;
using modekit::PostChangeScene;
using modekit::RestartMusic;

namespace {

// Passed to the time display's Bind as its digit style.
constexpr int kDigitStyleTime = 3; // "Num_Common_Point_Time"
constexpr int kMaxSpeedLevel = 5;
constexpr int kHintColours = 3;
constexpr int kSpecialPower = 100;
constexpr int kDownState = 1;          // an animated button's "DOWN"

// Posts an empty message with the given id to the scene's own queue, so it is handled later and
// not during the current call.
void Post(int32_t id) { PayloadWriter().PostTo(GetSceneQueueSink(), id); }

// Adds what was won to the cubes, never past the cap (the options file may hold any value).
void AddCubes(int cubes)
{
    // The sum is done in long long so that a huge stored value can't overflow. The result is
    // clamped to 0..kMaxCubes. For example, a stored -5 plus a reward of 1 is saved as 0.
    const long long total = static_cast<long long>(GameConfig.cubes) + cubes;
    GameConfig.cubes = static_cast<int>(std::clamp<long long>(total, 0, battle::kMaxCubes));
}

// Indexed by bullet colour 0 to 2, as FireColour uses it.
constexpr const char* kAttackCounters[3] = {"Attacking_R", "Attacking_G", "Attacking_B"};

} // namespace

VanteoScene::VanteoScene() { SetName(kBattleSceneName); }

VanteoScene::~VanteoScene() { Leave(); }

kv::KVWnd* VanteoScene::Find(const wchar_t* name) const { return modekit::Find(m_pLayout, name); }

std::string VanteoScene::ModeKey() const
{
    const StageRecord* record = ModeConfig.currentStage;
    // With no current stage, the key uses an empty stage name.
    return battle::ModeKey(m_nMode, record ? record->name : "");
}

void VanteoScene::ButtonDown(const wchar_t* name) { modekit::SetButtonState(m_pLayout, name, kDownState); }

void VanteoScene::StartBoardGame()
{
    if (!m_pBoard)
        return;
    // The board is moved to the puzzle area before NewGame. Without that window, it keeps its
    // earlier origin.
    if (kv::KVWnd* area = Find(L"Wnd_PuzzleArea")) {
        const kv::KVPoint at = area->GetAbsolutePosition();
        m_pBoard->originX = at.x;
        m_pBoard->originY = at.y;
    }
    m_pBoard->NewGame();
}

// The stage's ghost, else the shipped self-play ghost copied under the stage's file name. The
// copy is written only over a ghost file that is missing or unusable: a name that is not a
// ghost's (a configuration naming the push recording, say) or a ghost file that is there but
// cannot be read is left alone, and the shipped ghost is played without a copy.
void VanteoScene::LoadGhost()
{
    const StageRecord* record = ModeConfig.currentStage;
    const char* file = record ? record->file : "";
    // The stage's own ghost file is tried first, and a successful load ends the search.
    if (m_Ghost.Load(file))
        return;
    const std::string name = battle::SafeGhostFileName(file);
    const std::string fallback = "data/PlayData/" + name;
    std::string bytes;
    // A name that isn't a ghost name, or a fallback that exists but can't be read, skips the copy
    // and goes straight to the shipped ghost.
    if (!battle::IsGhostFileName(name)) {
        DFLog(LOG_WARN, L"Battle: ghost %hs unusable and not a ghost file name; playing the initial ghost", file);
    } else if (platform::TryReadWholeFile(fallback, bytes, platform::kMaxXmlFileBytes) ==
               platform::ReadOutcome::Unreadable) {
        DFLog(LOG_WARN, L"Battle: ghost %hs unusable and %hs cannot be read; it is kept, playing the initial ghost",
              file, fallback.c_str());
    } else {
        DFLog(LOG_WARN, L"Battle: ghost %hs unusable; playing the initial ghost as %hs", file, fallback.c_str());
        // Any other outcome (the file is missing, or it was read but is unusable) gets the shipped
        // ghost written under the fallback name, and then that name is loaded.
        ResetGhostFile(fallback.c_str());
        if (m_Ghost.Load(fallback.c_str()))
            return;
    }
    // This is the last resort. If even this fails, the ghost keeps whatever it held before, and a
    // warning is logged.
    if (!m_Ghost.Load(kInitialBattleGhostFile))
        DFLog(LOG_WARN, L"Battle: no ghost could be loaded");
}

bool VanteoScene::AcceptArguments(int mode, int)
{
    LoadModeConfig(kBattleConfigFile);
    // The stage is chosen as mode+1 before checking, so currentStage reflects this mode when the
    // check runs.
    SelectStage(mode + 1);
    // Returning false rejects the entry, so no layout or board is built for a mode that is out of
    // range or has no stage.
    if (mode < 0 || mode >= battle::kModeCount || !ModeConfig.currentStage) {
        // The menus never start such a mode; a damaged configuration must not leave the
        // player on an empty screen.
        DFLog(LOG_WARN, L"Battle: mode %d has no stage in %hs; back to the menu", mode, kBattleConfigFile);
        return false;
    }
    m_nMode = mode;
    return true;
}

void VanteoScene::LoadLayouts()
{
    m_pLayout = LoadShownLayout(kSkinLayout);
    for (const wchar_t* name : {L"Wnd_multi_boss", L"Pic_battle_enemy_vs", L"Wnd_ready_go"})
        if (kv::KVWnd* w = Find(name))
            w->SetVisible(false);
    for (const wchar_t* name : {L"bullet_crazy_back_1", L"bullet_crazy_back_2", L"bullet_crazy_back_3"})
        if (kv::KVWnd* w = Find(name))
            w->SetMouseTransparent(true);

    // The on button is placed on top of the off button, so toggling auto-attack swaps one for the
    // other in the same spot.
    if (kv::KVWnd* on = Find(L"Anibtn_attack_on"); on && Find(L"Anibtn_attack_off")) {
        const kv::KVPoint at = Find(L"Anibtn_attack_off")->GetAbsolutePosition();
        on->SetAbsolutePosition(at.x, at.y);
    }
    // Every layout load starts with auto-attack on, which disables the manual fire buttons.
    SetAutoAttack(1);

    const char* speedUp = SkinTable.GetSkinString(kSkinSpeedUp);
    m_SpeedUp.Load(speedUp ? speedUp : "");
    // The banner is loaded and then cleared, so it stays hidden until OnPlayTimeStep plays it.
    m_SpeedUp.Clear();
    using S = VanteoScene;
    const struct {
        const wchar_t* window;
        const wchar_t* event;
        void (S::*handler)(kv::EventArgs&);
    } bindings[] = {
        {L"Pic_num_gaugecount_enemy", kv::EventDraw, &S::OnDrawOverlay},
        {L"Anibtn_attack_on", kv::EventClicked, &S::OnAttackOnClicked},
        {L"Anibtn_attack_off", kv::EventClicked, &S::OnAttackOffClicked},
        {L"Anibtn_bullet_1", kv::EventClicked, &S::OnBullet1Clicked},
        {L"Anibtn_bullet_2", kv::EventClicked, &S::OnBullet2Clicked},
        {L"Anibtn_bullet_3", kv::EventClicked, &S::OnBullet3Clicked},
        {L"Anibtn_menu", kv::EventClicked, &S::OnMenuClicked},
        {L"Anibtn_rotate_R", kv::EventClicked, &S::OnRotateRightClicked},
        {L"Anibtn_rotate_L", kv::EventClicked, &S::OnRotateLeftClicked},
    };
    // Windows missing from the skin are skipped without attaching a handler.
    for (const auto& binding : bindings)
        if (kv::KVWnd* w = Find(binding.window))
            w->AddHandler(binding.event, kv::MakeHandler(this, binding.handler));
    m_TimeDisplay.Bind(m_pLayout, kDigitStyleTime);
    SoundTable.LoadSoundList(GameConfig.currentSkin);
    m_Lane.Bind(m_pLayout);
}

void VanteoScene::MakeBoard()
{
    m_pBoard = new VanteoBlockMap(GameBoardWorld(), GameBoardTuning);
    // The base Init is called before StartBoardGame, so the board is already bound to the layout
    // when it is moved and restarted. The points cap is set after that.
    m_pBoard->Init(m_pLayout, -1, -1);
    StartBoardGame();
    m_pBoard->pointsCap = 999;
}

void VanteoScene::BindModeMessages()
{
    AddHandlerEntry(MSG_RESULT_RESET_SELF, nullptr, [this](const void* d, int n) { return OnResultResetSelf(d, n); });
    AddHandlerEntry(MSG_RESULT_RETRY, nullptr, [this](const void*, int) { return Restart(0, 0); });
    AddHandlerEntry(MSG_RESULT_RETURN, nullptr, [this](const void* d, int n) { return OnResultReturn(d, n); });
}

void VanteoScene::StartGame()
{
    const std::wstring name = platform::Widen(GameConfig.playerName);
    // Copies at most one fewer character than the array holds, so a long name is cut short rather
    // than overflowing.
    std::wcsncpy(m_wszPlayerName, name.c_str(), std::size(m_wszPlayerName) - 1);
    m_Player.Init(m_pLayout, m_pBoard->bullets);
    m_Ghost.Init(m_pLayout);

    LoadGhost();
    m_Ghost.Rewind();
    // Both towers' starting hit points come from the ghost's recorded user HP, so the ghost has to
    // be loaded before this line.
    m_Player.m_fRealHp = m_Player.m_fShownHp = static_cast<float>(m_Ghost.m_nUserHp);
    m_fItemTimer = kFirstItemTimer;
    m_bWon = 0;
    ShowUI();

    // Earlier result pop-ups are deleted before new ones are made and loaded.
    DeleteResultPopUps();
    m_pResultWin = new VanteoPopUp_Result_Battle_Win();
    m_pResultLose = new VanteoPopUp_Result_Battle_Lose();
    m_pResultWin->Load();
    m_pResultLose->Load();

    modekit::LoadReadyGo(m_ReadyGo, m_pLayout);
    // The speed-up banner shows over the board, not at the screen's corner over the rival's gauge.
    modekit::PlaceOverComboArea(m_SpeedUp, m_pLayout);
    PlayReadyGo();

    if (kv::KVWnd* w = Find(L"Pic_warning"))
        w->SetVisible(false);
    m_bHintShown = 0;
    if (Find(L"Pic_message_1"))
        for (const wchar_t* n : {L"Pic_message_1", L"Pic_message_2", L"Pic_message_3"})
            if (kv::KVWnd* w = Find(n))
                w->SetVisible(false);
    for (const wchar_t* n : {L"Pic_effect_highlight_Large", L"Pic_effect_highlight_small"})
        if (kv::KVWnd* w = Find(n))
            w->SetVisible(false);
}

void VanteoScene::LeaveMode()
{
    m_Lane.Reset();
    m_Lane.m_pRoot = nullptr;
}

void VanteoScene::SetAutoAttack(int on)
{
    g_bAutoAttack = on;
    for (const wchar_t* n : {L"Anibtn_bullet_1", L"Anibtn_bullet_2", L"Anibtn_bullet_3"})
        if (kv::KVWnd* w = Find(n))
            w->SetEnabled(!on);
    if (kv::KVWnd* w = Find(L"Anibtn_attack_off"))
        w->SetVisible(!on);
    if (kv::KVWnd* w = Find(L"Anibtn_attack_on"))
        w->SetVisible(on != 0);
}

// --- firing ---------------------------------------------------------------------------------------

void VanteoScene::FireColour(int colour, int bullets)
{
    if (!m_pBoard || bullets <= 0)
        return;
    // Colour 0 and colour 1 have their own records. Every other colour is recorded as colour 2.
    if (colour == 0)
        m_pBoard->RecordFire0(bullets);
    else if (colour == 1)
        m_pBoard->RecordFire1(bullets);
    else
        m_pBoard->RecordFire2(bullets);
    // A shot takes from both the stack and its running total. OnGhostCommand case 3 keeps the same
    // pair in step.
    m_pBoard->bullets[colour] -= bullets;
    m_pBoard->bulletTotals[colour] -= bullets;
    m_Lane.LaunchPlayer(bullets, colour);
    AddThisGameCounterByName(kAttackCounters[colour], bullets);
}

bool VanteoScene::FireBullets(bool all, int colour)
{
    // Colours 0 to 2 are bullet stacks, and 3 is the special shot. Anything else is refused.
    if (!m_pBoard || colour < 0 || colour > 3)
        return false;
    // The special shot stuns the enemy lane, frees the player's lane and launches at power
    // kSpecialPower. It doesn't draw from any stack.
    if (colour == 3) {
        m_Lane.StunEnemyLane();
        m_Lane.ClearPlayerLaneStuns();
        m_pBoard->RecordFireSpecial(kSpecialPower);
        m_Lane.LaunchPlayer(kSpecialPower, 3);
        return true;
    }
    // BulletsToFire decides how many to fire from the stack. When the answer is 0, nothing is
    // fired and false is returned.
    const int n = battle::BulletsToFire(m_pBoard->bullets[colour], all);
    if (n <= 0)
        return false;
    FireColour(colour, n);
    return true;
}

void VanteoScene::FireSmallestStack()
{
    if (!m_pBoard)
        return;
    const battle::StackChoice choice = battle::ChooseSmallestStack(m_pBoard->bullets);
    if (choice.colour < 0)
        return;
    // The button is shown pressed only when a shot actually went out.
    if (FireBullets(false, choice.colour)) {
        static constexpr const wchar_t* kButtons[3] = {L"Anibtn_bullet_1", L"Anibtn_bullet_2", L"Anibtn_bullet_3"};
        ButtonDown(kButtons[choice.colour]);
    }
}

// --- items, hits, the end ----------------------------------------------------------------------

void VanteoScene::UpdateItems(float seconds)
{
    const LaneGeometry& g = m_Lane.Geometry();
    const float gap = m_Lane.FrontGap();
    // The drop timer runs only while the gap between the two front units is wider than kItemGap.
    // When it passes zero, a random item is dropped, and the timer is set again from the next
    // random value.
    if (gap > kItemGap) {
        m_fItemTimer -= seconds;
        if (m_fItemTimer < 0.0f) {
            AttackLineBlock* enemyFront = nullptr;
            AttackLineBlock* playerFront = nullptr;
            m_Lane.GetFrontUnits(&enemyFront, &playerFront);
            const float p = enemyFront ? enemyFront->m_fPosition : 0.0f;
            GameRandom& random = GetGameRandom();
            const int kind = random.Next() % AttackLine::kItemKindCount;
            m_Lane.DropItem(kind, AttackLine::ItemDropX(g.laneLeft, p, gap, static_cast<int>(m_Ghost.m_fRealHp),
                                                         static_cast<int>(m_Player.m_fRealHp)));
            m_fItemTimer = battle::ItemTimer(random.Next());
        }
    }
    if (!m_Lane.m_bItemLanded)
        return;
    AttackLineBlock* enemyFront = nullptr;
    AttackLineBlock* playerFront = nullptr;
    m_Lane.GetFrontUnits(&enemyFront, &playerFront);
    AttackLineBlock* taker = nullptr;
    // The player's front unit picks up the item first. For example, with laneRight 600 and a
    // player front at position 100, it takes an item past x 500. With laneLeft 40 and an enemy
    // front at 120, the enemy takes items below x 160.
    if (playerFront && m_Lane.m_fItemX > static_cast<float>(g.laneRight) - playerFront->m_fPosition)
        taker = playerFront;
    else if (enemyFront && m_Lane.m_fItemX < static_cast<float>(g.laneLeft) + enemyFront->m_fPosition)
        taker = enemyFront;
    if (!taker)
        return;
    // The landed flag is cleared before the item is applied, so one item is never taken twice.
    m_Lane.m_bItemLanded = 0;
    const int kind = m_Lane.m_nItemKind;
    // ApplyItemToUnit returns a sound to play, or 0. Only a kind 5 item that returns 0 stuns a
    // lane, and which lane depends on who took the item.
    if (const int sound = battle::ApplyItemToUnit(*taker, kind, m_Lane.m_nItemFactor, m_Lane.m_nItemAdd))
        PlayEffect(sound);
    else if (kind == 5 && taker == playerFront)
        m_Lane.StunPlayerLane();
    else if (kind == 5)
        m_Lane.StunEnemyLane();
}

int VanteoScene::OnPlayerTowerHit(const void* data, int length)
{
    // The alert plays only when the hit helper reports true.
    if (modekit::HitPlayerTower(m_Player, m_Lane, m_pLayout, MessageWord(data, length, 2)))
        PlaySceneEffect(kSoundAlert);
    return 1;
}

int VanteoScene::OnEnemyTowerHit(const void* data, int length)
{
    // A ghost that does not loop is beaten by outlasting its replay, not by damage.
    if (!m_Ghost.m_bLoop)
        return 1;
    const int power = MessageWord(data, length, 4);
    // Damage is scaled by the lane's speed factor and truncated. For example, factor 1.5 and power
    // 10 give 15. Hit then receives the unscaled power.
    const int damage = static_cast<int>(m_Lane.SpeedFactor() * static_cast<float>(power));
    m_Ghost.m_fRealHp = static_cast<float>(static_cast<int>(m_Ghost.m_fRealHp) - damage);
    m_Ghost.Hit(power);
    return 1;
}

void VanteoScene::CheckDefeat()
{
    // Shown HP decides the game, not real HP. Both posts can go out in the same frame, and the
    // first message handled is the one that finishes the game.
    if (static_cast<int>(m_Player.m_fShownHp) <= 0) {
        Post(MSG_GAME_LOSE);
        m_Ghost.m_bStop = 1;
    }
    if (static_cast<int>(m_Ghost.m_fShownHp) <= 0) {
        Post(MSG_GAME_WIN);
        m_Ghost.m_bStop = 1;
    }
}

VanteoPopUp_Result* VanteoScene::OpenResult(bool won)
{
    VanteoPopUp_Result* popUp = won ? m_pResultWin : m_pResultLose;
    if (!popUp)
        return nullptr;
    popUp->SetShowSound(won ? kSoundLastAttacking : kSoundLastAttacked);
    // Both pop-ups are told whether this is self-play.
    const int self = m_nMode == battle::kSelfPlayMode;
    if (auto* win = dynamic_cast<VanteoPopUp_Result_Battle_Win*>(popUp))
        win->m_bSelfPlay = self;
    if (auto* lose = dynamic_cast<VanteoPopUp_Result_Battle_Lose*>(popUp))
        lose->m_bSelfPlay = self;
    popUp->Open();
    return popUp;
}

// What a win and a loss share: the lane's ending, the frozen clock, the ranking and the result.
void VanteoScene::FinishGame(bool won)
{
    // The state is set first, so a second win or loss message that arrives later is ignored by
    // OnGameWin and OnGameLose.
    m_nState = kGameStateFinished;
    m_bWon = won ? 1 : 0;
    m_Lane.EndGame(won ? 0 : 1);
    if (m_pBoard)
        m_pBoard->frozen = 1;
    SoundTable.StopSoundByKey(kMusicBattle);

    const std::string key = std::to_string(m_nMode);
    const battle::RankingValues values = battle::RankingFor(m_Player.m_fShownHp, BoardPlayClock());
    // The score is inserted and saved before the table is fetched, so the cube reward and the
    // pop-up see this game's entry.
    InsertRankingScore(RANK_BATTLE, key.c_str(), values.score, values.time);
    SaveRanking();

    VanteoPopUp_Result* popUp = OpenResult(won);
    if (won && m_nMode == battle::kSelfPlayMode)
        GameConfig.selfWinBattle += 1;
    SetMouseArea();
    RankEntry* table = FindRankingTable(RANK_BATTLE, key.c_str());
    // A win earns the reward computed from the table. A loss always earns 1 cube.
    const int cubes = won ? ComputeCubeReward(table) : 1;
    AddCubes(cubes);
    // This single save stores both the cubes and any self-play win counted above.
    SaveGameConfig();
    if (popUp)
        popUp->FillRanking(ModeKey().c_str(), table, cubes);
}

int VanteoScene::OnGameWin(const void* data, int length)
{
    VanteoBaseScene::OnGameWin(data, length);
    // The base handler runs every time, but the finishing steps run only once per game.
    if (m_nState == kGameStateFinished)
        return 0;
    FinishGame(true);
    return 0;
}

int VanteoScene::OnGameLose(const void* data, int length)
{
    VanteoBaseScene::OnGameLose(data, length);
    if (m_nState == kGameStateFinished)
        return 0;
    FinishGame(false);
    return 0;
}

int VanteoScene::ComputeCubeReward(const void* table)
{
    return battle::CubeReward(static_cast<const RankEntry*>(table), m_nMode);
}

// --- restart, menu, pop-ups -------------------------------------------------------------------

int VanteoScene::Restart(int a, int b)
{
    // A restart is refused while ready-go is playing.
    if (m_ReadyGo.m_bPlaying)
        return 0;
    VanteoBaseScene::Restart(a, b);
    if (DXSoundServer* server = DXSoundServer::GetSingletonPtr()) {
        server->RestoreEffectsVolume();
        server->RestoreMusicVolume();
    }
    m_SpeedUp.Clear();
    m_Lane.Reset();
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    m_nState = kGameStateStart;
    m_Lane.Bind(m_pLayout);
    StartBoardGame();
    RestartMusic(kMusicBattle);
    m_Ghost.Rewind();
    // The ghost is rewound and loaded again, and the player's HP is reset from it, just as in
    // StartGame.
    LoadGhost();
    m_Player.m_fRealHp = m_Player.m_fShownHp = static_cast<float>(m_Ghost.m_nUserHp);
    m_fItemTimer = kRestartItemTimer;
    m_bWon = 0;
    if (kv::KVWnd* w = Find(L"Pic_warning"))
        w->SetVisible(false);
    ShowUI();
    PlayReadyGo();
    return 1;
}

int VanteoScene::GoToMenu()
{
    // This posts the change for later. OnResultReturn changes scene immediately through the scene
    // manager.
    PostChangeScene(kMainMenuSceneName, 1, 0);
    return 0;
}

int VanteoScene::OnResultReturn(const void*, int)
{
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(kMainMenuSceneName, 1, 0);
    return 1;
}

int VanteoScene::OnResultResetSelf(const void*, int)
{
    if (m_pExitQuestion->Open()) {
        m_pExitQuestion->SetTitle(L"Reset");
        m_pExitQuestion->SetMessage(L"Reset self-play data?");
    }
    // Param 1 marks the question as the self-play reset, so OnPopUpYes can tell it apart from the
    // base's exit question.
    m_pExitQuestion->m_nParam = 1;
    return 1;
}

int VanteoScene::OnPopUpYes(const void* data, int length)
{
    // Only a yes whose word 1 is 1 is treated as the reset. Every other yes goes to the base.
    if (MessageWord(data, length, 1) != 1)
        return VanteoBaseScene::OnPopUpYes(data, length);
    if (!ResetGhostFile(kOwnBattleGhostFile))
        DFLog(LOG_WARN, L"Battle: the self-play ghost could not be reset");
    // The current self-play wins are added to the stacked count before being zeroed, so the total
    // is kept. Open result pop-ups lose their reset button.
    GameConfig.selfWinStackBattle += GameConfig.selfWinBattle;
    GameConfig.selfWinBattle = 0;
    for (VanteoPopUp_Result* popUp : {m_pResultWin, m_pResultLose})
        if (popUp && popUp->IsOpen())
            popUp->DisableResetSelf();
    return 1;
}

// --- other messages --------------------------------------------------------------------------

int VanteoScene::OnPlayTimeStep(const void*, int)
{
    // The banner plays on every step. The speed level rises only when the stage allows it, and
    // stops at kMaxSpeedLevel.
    m_SpeedUp.Play("speedup");
    const StageRecord* record = ModeConfig.currentStage;
    if (record && record->speedUp) {
        m_Lane.m_nSpeedLevel = std::min(m_Lane.m_nSpeedLevel + 1, kMaxSpeedLevel);
        PlayEffect(kSoundSpeedUp);
    }
    return 1;
}

int VanteoScene::OnBigStarCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStarCleared(data, length);
    // A cleared big star fires the special shot, just as FireBullets does for colour 3.
    m_Lane.LaunchPlayer(kSpecialPower, 3);
    m_Lane.StunEnemyLane();
    m_Lane.ClearPlayerLaneStuns();
    if (m_pBoard)
        m_pBoard->RecordFireSpecial(kSpecialPower);
    return 1;
}

int VanteoScene::OnBigStoneCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStoneCleared(data, length);
    LaneSerials& serials = m_Lane.Context().serials;
    m_Lane.PlaceMine(serials.NextMine(), 0, 0);
    if (m_pBoard)
        m_pBoard->RecordMarker();
    return 1;
}

int VanteoScene::OnEnemyAttack(const void* data, int length)
{
    VanteoBaseScene::OnEnemyAttack(data, length);
    const int flag = MessageWord(data, length, 1);
    const int kind = MessageWord(data, length, 2);
    const int power = MessageWord(data, length, 3);
    // Kind 4 places an enemy mine and launches nothing. Kind 3 launches, then stuns the player's
    // lane and frees the enemy's.
    if (kind == 4) {
        LaneSerials& serials = m_Lane.Context().serials;
        m_Lane.PlaceEnemyMine(0, serials.NextMine(), 0, 0);
        PlayEffect(kSoundBigStoneCom);
        return 1;
    }
    m_Lane.LaunchEnemy(power, kind, flag);
    if (kind == 3) {
        PlayEffect(kSoundBigStarCom);
        m_Lane.StunPlayerLane();
        m_Lane.ClearEnemyLaneStuns();
    }
    return 1;
}

int VanteoScene::OnBulletOverflow(const void* data, int length)
{
    VanteoBaseScene::OnBulletOverflow(data, length);
    m_Lane.LaunchPlayer(MessageWord(data, length, 2), MessageWord(data, length, 1));
    return 1;
}

int VanteoScene::OnGhostCommand(const void* data, int length)
{
    const int command = MessageWord(data, length, 1);
    const int value = MessageWord(data, length, 2);
    switch (command) {
    case 0:
        // A looping ghost may add hit points for ever: they stop at the most a ghost may have.
        m_Ghost.m_fRealHp = static_cast<float>(std::clamp<long long>(
            static_cast<long long>(m_Ghost.m_fRealHp) + value, -Player_Ghost::kMaxHp, Player_Ghost::kMaxHp));
        break;
    case 1: {
        LaneSerials& serials = m_Lane.Context().serials;
        // Three enemy mines are placed, at offsets 0, 100 and 200.
        for (int offset : {0, 100, 200})
            m_Lane.PlaceEnemyMine(offset, serials.NextMine(), 0, 0);
        PlayEffect(kSoundBigStoneCom);
        break;
    }
    case 2:
        if (m_pBoard)
            m_pBoard->RemoveStars();
        break;
    case 3:
        if (m_pBoard)
            for (int c = 0; c < 3; ++c) {
                // Each stack is emptied, and its amount is also taken out of its running total.
                m_pBoard->bulletTotals[c] -= m_pBoard->bullets[c];
                m_pBoard->bullets[c] = 0;
            }
        break;
    default:
        break;
    }
    return 1;
}

int VanteoScene::OnComboCount(const void* data, int length)
{
    VanteoBaseScene::OnComboCount(data, length);
    modekit::ShowComboHighlight(m_pLayout, MessageWord(data, length, 1));
    return 1;
}

// --- pause, cursor, hint ----------------------------------------------------------------------

void VanteoScene::SetUpPause()
{
    m_pPause->Setup(0, ModeKey().c_str());
}

void VanteoScene::ShowUI()
{
    g_Mouse.m_bVisible = 1;
    modekit::SetBattleCursorAreas(m_pLayout);
}

void VanteoScene::ShowBulletHint()
{
    // With auto-attack on, there is no hint. Otherwise, only the first non-empty colour's hint is
    // shown, and m_bHintShown keeps EndFrame from calling this again.
    if (g_bAutoAttack || !m_pBoard)
        return;
    static constexpr const wchar_t* kHints[kHintColours] = {L"Pic_message_1", L"Pic_message_2", L"Pic_message_3"};
    for (int c = 0; c < kHintColours; ++c) {
        if (m_pBoard->bullets[c] > 0) {
            if (kv::KVWnd* w = Find(kHints[c]))
                w->SetVisible(true);
            m_bHintShown = 1;
            return;
        }
    }
}

// --- the frame ---------------------------------------------------------------------------------

void VanteoScene::UpdateTimeDisplay(float seconds)
{
    float t = BoardPlayClock();
    // A ghost that doesn't loop is beaten by outlasting it, so its clock counts down. For example,
    // a length of 90 with 30 played shows 60.
    if (!m_Ghost.m_bLoop)
        t = m_Ghost.m_fLength - t;
    modekit::ShowClock(m_TimeDisplay, t, seconds);
}

void VanteoScene::OnKey(int)
{
    if (KeyPressed(VK_ESCAPE) || KeyPressed(VK_BACK)) {
        // Escape or Back resumes play from pause, opens the pause menu during play, and does
        // nothing once the game has finished.
        if (m_nState == kGameStatePaused)
            ResumePlay();
        else if (m_nState != kGameStateFinished)
            OpenPauseMenu();
        return;
    }
    if (m_nState != kGameStatePlaying || !m_pBoard)
        return;
    static constexpr struct {
        int key1, key2;
        const wchar_t* button;
    } kFireKeys[3] = {{'1', '8', L"Anibtn_bullet_1"}, {'2', '9', L"Anibtn_bullet_2"}, {'3', '0', L"Anibtn_bullet_3"}};
    for (int c = 0; c < 3; ++c) {
        // Each colour has two keys. Either one fires the whole stack and shows that colour's
        // button pressed.
        if (KeyPressed(kFireKeys[c].key1) || KeyPressed(kFireKeys[c].key2)) {
            FireBullets(true, c);
            ButtonDown(kFireKeys[c].button);
        }
    }
    if (KeyPressed(VK_SPACE))
        FireSmallestStack();
    if (KeyPressed(0xC0) || KeyPressed('7'))
        SetAutoAttack(!g_bAutoAttack);
    if (KeyPressed('W') || KeyPressed('U')) {
        if (m_pBoard->RequestRotate(-1))
            ButtonDown(L"Anibtn_rotate_L");
    } else if (KeyPressed('E') || KeyPressed('I')) {
        if (m_pBoard->RequestRotate(+1))
            ButtonDown(L"Anibtn_rotate_R");
    }
}

void VanteoScene::OnMouse(int)
{
    if (m_nState != kGameStatePlaying || !m_pBoard || !GetInputManager() || !GetInputManager()->GetMouse())
        return;
    // A right press fires the smallest bullet stack instead of right-clicking the board.
    modekit::HoverBoard(*m_pBoard);
    modekit::ClickBoard(*m_pBoard, [this](float, float) { FireSmallestStack(); });
    modekit::TurnBoardByWheel(*m_pBoard, m_pLayout);
}

void VanteoScene::UpdateTowersAndLane(float seconds)
{
    m_Player.Update(seconds);
    m_Ghost.Update(seconds);
    m_Lane.Update(seconds);
}

bool VanteoScene::UpdateReadyGo(float seconds)
{
    VanteoBaseScene::UpdateReadyGo(seconds);
    UpdateTowersAndLane(seconds);
    // The towers and the lane keep moving during ready-go, but the board does not.
    return false;
}

bool VanteoScene::UpdatePaused(float seconds)
{
    UpdateBoardFrozen();
    UpdateWindows(seconds);
    // R retries unless the help window is open, and it consumes the frame's keys either way.
    if (KeyPressed('R')) {
        if (!m_pPause->m_Help.IsOpen())
            m_pPause->OnRetry();
        return false;
    }
    return modekit::PauseKeys(*m_pPause);
}

bool VanteoScene::UpdateFinished(float seconds)
{
    UpdateBoardFrozen();
    UpdateTowersAndLane(seconds);
    UpdateWindows(seconds);
    return false;
}

bool VanteoScene::UpdatePlaying(float seconds)
{
    // Auto-attack empties every non-empty stack before the board updates.
    if (g_bAutoAttack && m_pBoard)
        for (int c = 0; c < 3; ++c)
            if (m_pBoard->bullets[c] > 0)
                FireBullets(true, c);
    UpdateBonusMessage(seconds);
    if (m_pBoard)
        m_pBoard->Update(seconds);
    m_SpeedUp.Update(seconds);
    m_Player.Update(seconds);
    m_Ghost.Update(seconds);
    // CheckDefeat only posts messages. The game finishes later, when the message is handled, so
    // this check is skipped once the game has finished.
    if (m_nState != kGameStateFinished)
        CheckDefeat();
    m_Lane.Update(seconds);
    UpdateItems(seconds);
    UpdateWindows(seconds);
    return false;
}

void VanteoScene::EndFrame(float seconds)
{
    // Keys and the mouse are read after the state's update, so input takes effect from the next
    // frame's update.
    OnKey(0);
    OnMouse(0);
    UpdateTimeDisplay(seconds);
    VanteoBaseScene::EndFrame(seconds);
    if (!m_bHintShown)
        ShowBulletHint();
}

int VanteoScene::Render()
{
    DrawLayouts();
    // A won self-play game becomes the next self-play opponent; the board forgets its replay
    // once written, so this happens once a game.
    if (m_nState == kGameStateFinished && m_bWon && m_nMode == battle::kSelfPlayMode && m_pBoard)
        m_pBoard->SaveRecording();
    DrawReadyGoAndCursor();
    return 1;
}

void VanteoScene::OnDrawOverlay(kv::EventArgs&)
{
    // Runs from the draw event of the enemy gauge window, so the overlay is drawn along with the
    // layout. The name labels are set again on each draw.
    m_TimeDisplay.Draw();
    m_SpeedUp.Draw(&m_SpeedUp.m_matWorld);
    m_Player.DrawNumbers();
    m_Ghost.Draw();
    const StageRecord* record = ModeConfig.currentStage;
    if (auto* enemy = dynamic_cast<kv::KVLabel*>(Find(L"Label_name_enemy")))
        enemy->text = platform::Widen(record ? record->name : "");
    if (auto* user = dynamic_cast<kv::KVLabel*>(Find(L"Label_name_user")))
        user->text = m_wszPlayerName;
}

void VanteoScene::OnAttackOnClicked(kv::EventArgs&) { SetAutoAttack(0); }

void VanteoScene::OnAttackOffClicked(kv::EventArgs&) { SetAutoAttack(1); }

void VanteoScene::OnBullet1Clicked(kv::EventArgs&) { FireBullets(true, 0); }

void VanteoScene::OnBullet2Clicked(kv::EventArgs&) { FireBullets(true, 1); }

void VanteoScene::OnBullet3Clicked(kv::EventArgs&) { FireBullets(true, 2); }

void VanteoScene::OnMenuClicked(kv::EventArgs&)
{
    OpenPauseMenu();
}

void VanteoScene::OnRotateRightClicked(kv::EventArgs&)
{
    // Clicked rotations work only while playing.
    if (m_nState == kGameStatePlaying && m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoScene::OnRotateLeftClicked(kv::EventArgs&)
{
    if (m_nState == kGameStatePlaying && m_pBoard)
        m_pBoard->StartRotate(-1);
}
