/*
 * Runs the online two-machine battle, where the host decides what happens and the guest mostly
 * follows. Local board events, such as firing bullets, clearing big stars or stones, gaining
 * bullets and lane collisions, are turned into network messages. Incoming messages are checked,
 * capped per frame and applied to the lane and the opponent's display. The host alone launches
 * units for both sides, drops items, resolves collisions and sends hit points, and the guest sends
 * fire requests and mirrors the host's results. Frame counters are reset in Update before any
 * handler runs, and WaitForOpponent blocks after entry until both machines are ready.
 */
#include "online/SteamVanteoScene.h"

#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "engine/LayoutFiles.h"
#include "board/GameSinks.h"
#include "board/VanteoBlockMap.h"
#include "engine/DigitDisplay.h"
#include "engine/InputSystem.h"
#include "engine/RenderBackend.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundTable.h"
#include "kv/KVDirector.h"
#include "kv/KVEventArgs.h"
#include "kv/KVLabel.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/PopUpResult.h"
#include "modes/BattleRules.h"
#include "modes/VanteoScene.h"
#include "net/NetGameMessages.h"
#include "engine/LoadingScene.h"
#include "net/NetGlobals.h"
#include "net/SteamClient.h"
#include "net/SteamServer.h"
#include "modes/ModeSceneKit.h"

#include <helvane/Log.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using modekit::KeyPressed;

namespace {

// Style index passed to m_TimeDisplay.Bind in LoadLayouts for the match clock.
constexpr int kDigitStyleTime = 3;  // "Num_Common_Point_Time"
constexpr int kStarKind = 3;        // the special attack's unit
constexpr int kColours = 3;
// Upper bound for the opponent's shown bullet count; OnNetBulletGain clamps received changes into
// 0..kMaxShownBullets.
constexpr int kMaxShownBullets = VanteoBlockMap::kMaxBullets;
// Screen position where Render draws the pause picture while the game is paused.
constexpr float kPauseX = 98.5f;
constexpr float kPauseY = 133.0f;
// OnNetHPSync clamps both received hit-point values into kMinHp..kMaxHp before using them.
constexpr int32_t kMaxHp = 1000;
constexpr int32_t kMinHp = -100000;

// Indexed by colour 0..2: SetAutoFire enables or disables these buttons, and ButtonDownForColour
// presses them.
constexpr const wchar_t* kBulletButtons[kColours] = {L"Anibtn_bullet_1", L"Anibtn_bullet_2", L"Anibtn_bullet_3"};

// A unit id at word `index` of a local message.
NetBlockId IdAt(const void* data, int length, int index)
{
    // Reads three consecutive words: the low and high halves of the owner, then the serial. For
    // index 1 it reads words 1, 2 and 3, so the next field starts at word 4.
    NetBlockId id;
    const uint32_t low = static_cast<uint32_t>(MessageWord(data, length, index));
    const uint32_t high = static_cast<uint32_t>(MessageWord(data, length, index + 1));
    // The low word is cast to uint32_t first, so a negative word does not sign-extend into the
    // high half of the 64-bit owner.
    id.owner = static_cast<uint64_t>(high) << 32 | low;
    id.serial = MessageWord(data, length, index + 2);
    return id;
}

} // namespace

// The constructor only names the scene; layouts, boards and handlers are set up in the later entry
// steps.
SteamVanteoScene::SteamVanteoScene()
{
    SetName(kOnlineBattleSceneName);
}

SteamVanteoScene::~SteamVanteoScene()
{
    // The destructor runs Leave, so tear-down also happens when the scene is destroyed without
    // leaving first.
    Leave();
}

// --- entry and leaving ---------------------------------------------------------------------------

bool SteamVanteoScene::AcceptArguments(int, int)
{
    // A new match starts with the disconnected flag cleared, so the Update* methods run normal
    // play instead of the finished path.
    m_bDisconnected = 0;
    LoadModeConfig(kBattleConfigFile);
    return true;
}

void SteamVanteoScene::LoadLayouts()
{
    m_pLayout = LoadShownLayout(kSkinLayout);
    for (const wchar_t* name : {L"Pic_battle_enemy", L"Pic_enemy_gray", L"Wnd_multi_boss"})
        SetVisible(name, false);

    using S = SteamVanteoScene;
    // The mirror board is drawn inside this window's draw event, so it appears at that window's
    // place in the layer order.
    if (kv::KVWnd* w = Find(L"Pic_battle_enemy_vs"))
        w->AddHandler(kv::EventDraw, kv::MakeHandler(this, &S::DrawMirrorBoard));

    // The win and lose pop-ups are rebuilt on each load, and any earlier ones are deleted first.
    DeleteResultPopUps();
    m_pResultWin = new VanteoPopUp_MultiWin();
    m_pResultLose = new VanteoPopUp_MultiLose();
    m_pResultWin->Load();
    m_pResultLose->Load();

    // The on button is moved onto the off button's position. Because SetAutoFire shows only one of
    // the two, toggling appears to swap a single button in place.
    if (kv::KVWnd* on = Find(L"Anibtn_attack_on"); on && Find(L"Anibtn_attack_off")) {
        const kv::KVPoint at = Find(L"Anibtn_attack_off")->GetAbsolutePosition();
        on->SetAbsolutePosition(at.x, at.y);
    }
    // Matches start with auto-fire on, which also disables the three bullet buttons.
    SetAutoFire(1);

    const char* speedUp = SkinTable.GetSkinString(kSkinSpeedUp);
    // A missing skin string falls back to an empty name instead of passing null to Load.
    m_SpeedUp.Load(speedUp ? speedUp : "");
    m_SpeedUp.Clear();
    const struct {
        const wchar_t* window;
        const wchar_t* event;
        void (S::*handler)(kv::EventArgs&);
    } bindings[] = {
        {L"Pic_num_gaugecount_enemy", kv::EventDraw, &S::DrawTimeAndTowers},
        {L"Anibtn_attack_on", kv::EventClicked, &S::OnAttackOnClicked},
        {L"Anibtn_attack_off", kv::EventClicked, &S::OnAttackOffClicked},
        {L"Anibtn_bullet_1", kv::EventClicked, &S::OnBullet1Clicked},
        {L"Anibtn_bullet_2", kv::EventClicked, &S::OnBullet2Clicked},
        {L"Anibtn_bullet_3", kv::EventClicked, &S::OnBullet3Clicked},
        {L"Anibtn_rotate_R", kv::EventClicked, &S::OnRotateRightButton},
        {L"Anibtn_rotate_L", kv::EventClicked, &S::OnRotateLeftButton},
    };
    // Windows missing from the layout are skipped, so their events simply get no handler.
    for (const auto& binding : bindings)
        if (kv::KVWnd* w = Find(binding.window))
            w->AddHandler(binding.event, kv::MakeHandler(this, binding.handler));

    m_TimeDisplay.Bind(m_pLayout, kDigitStyleTime);
    ModeConfig.currentStage = FindMultiPlayStage();
}

void SteamVanteoScene::MakeBoard()
{
    // Any boards from an earlier call are removed before the new one is made.
    DeleteBoards();
    m_pBoard = new VanteoBlockMap(MakeBoardWorld(), GameBoardTuning);
    m_pBoard->pointsCap = 999;
    kv::KVWnd* area = Find(L"Wnd_PuzzleArea_enemy");
    // The mirror's position is read before Init. If the enemy area is missing, the mirror is
    // placed at 0,0.
    const kv::KVPoint mirrorAt = area ? area->GetAbsolutePosition() : kv::KVPoint{};
    m_pBoard->Init(m_pLayout, -1, -1);
    if (kv::KVWnd* own = Find(L"Wnd_PuzzleArea")) {
        const kv::KVPoint at = own->GetAbsolutePosition();
        // The board's origin follows the own puzzle area when it exists; otherwise the origin is
        // left as Init set it.
        m_pBoard->originX = at.x;
        m_pBoard->originY = at.y;
    }
    m_pBoard->NewGame();
    CreateMirrorBoard(mirrorAt.x, mirrorAt.y);

    // Render draws the pause picture only when this handle is zero or greater.
    m_nPausePicture = GetRenderBackend().GetTextureHandle(kPausePicture, true);
}

void SteamVanteoScene::BindModeMessages()
{
    RegisterMatchMessages();
}

void SteamVanteoScene::StartGame()
{
    TakeOwnName();

    for (const wchar_t* name : {L"bullet_crazy_back_1", L"bullet_crazy_back_2", L"bullet_crazy_back_3"})
        if (kv::KVWnd* w = Find(name))
            w->SetMouseTransparent(true);

    // The player is bound to the board's bullets array, so its display follows the board's counts.
    m_Player.Init(m_pLayout, m_pBoard->bullets);
    m_pOpponent = std::make_unique<Player_Net>();
    m_pOpponent->Init(m_pLayout);
    m_bWon = 0;
    LaneContext& lane = m_Lane.Context();
    lane.messages = &LocalMessages();
    lane.sounds = &Sounds();
    // The lane is told whether this machine hosts, because several lane actions run only on the
    // host.
    m_Lane.SetHost(Hosting());
    m_Lane.Bind(m_pLayout);
    m_Lane.Reset();
    m_fItemTimer = kFirstItemTimer;

    modekit::LoadReadyGo(m_ReadyGo, m_pLayout);
    PlayReadyGo();

    SetVisible(L"Pic_warning", false);
    m_bHintShown = 0;
    if (Find(L"Pic_message_1"))
        for (const wchar_t* n : {L"Pic_message_1", L"Pic_message_2", L"Pic_message_3"})
            SetVisible(n, false);
    ShowUI();
    // The host numbers its units from 0 and the guest from kGuestFirstSerial, so the two machines
    // draw unit serials from separate starts.
    m_Lane.Context().serials.SetNextUnit(Hosting() ? 0 : kGuestFirstSerial);
}

// The other machine is waited for once this scene counts as entered.
void SteamVanteoScene::AfterEntered()
{
    // The scene blocks here until the other machine is ready or the wait gives up; the result is
    // not checked here.
    WaitForOpponent();
    HideComboHighlights();
}

void SteamVanteoScene::RegisterMatchMessages()
{
    using S = SteamVanteoScene;
    // The HP sync message is bound as a network operation, while result-continue is bound as a
    // local message handler.
    BindNetMessage(netmsg::kHpSync, static_cast<NetOperation>(&S::OnNetHPSync));
    AddHandlerEntry(MSG_RESULT_CONTINUE, nullptr, [this](const void* d, int n) { return OnResultContinue(d, n); });
}

// Sends a ready message and then polls g_nNetReadyCount until it reaches zero. It resends every
// kReadyResendMs and sleeps kReadyPollMs between checks. It returns false on quit or timeout.
// m_Ticks and m_Sleep can replace the clock and the sleep; otherwise a steady millisecond clock
// and a thread sleep are used.
bool SteamVanteoScene::WaitForOpponent()
{
    // The other machine is waited for in real time, whatever clock the game's frames run on.
    const auto ticks = m_Ticks ? m_Ticks : [] {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    const auto sleep = m_Sleep ? m_Sleep : [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    SendGameMessage(netmsg::kReady, PayloadWriter());
    const uint32_t start = ticks();
    uint32_t lastSent = start;
    while (g_nNetReadyCount.load() > 0) {
        // A player who closes the program meanwhile is not held up by the wait: shut-down joins
        // this thread.
        if (CSceneManager* manager = CSceneManager::GetSingletonPtr(); manager && manager->IsQuitting())
            return false;
        const uint32_t now = ticks();
        // Unsigned subtraction keeps the elapsed time right across the 32-bit wrap. For example,
        // start 0xFFFFFF00 and now 0x100 give 0x200 milliseconds.
        if (now - start > kReadyTimeoutMs) {
            // A timeout marks the match as disconnected, so every Update* state falls through to
            // the base finished update.
            m_bDisconnected = 1;
            OpenDisconnectNotice();
            return false;
        }
        // The other machine drops a ready message while its lobby is still current; it hears
        // one of the next ones once it has switched.
        if (now - lastSent >= kReadyResendMs) {
            SendGameMessage(netmsg::kReady, PayloadWriter());
            lastSent = now;
        }
        sleep(kReadyPollMs);
    }
    return true;
}

void SteamVanteoScene::LeaveMode()
{
    DeleteBoards();
    m_Lane.Reset();
    // After the lane reset, its root window pointer is dropped, because the layout that owned it
    // is being left.
    m_Lane.m_pRoot = nullptr;
    m_pOpponent.reset();
    m_Disconnect.Close();
}


void SteamVanteoScene::SetAutoFire(int on)
{
    // The flag is global, and OnKey, EndFrame and AutoFire read it. With auto-fire on, the bullet
    // buttons are disabled so they cannot be clicked.
    g_bAutoAttack = on;
    for (const wchar_t* n : kBulletButtons)
        if (kv::KVWnd* w = Find(n))
            w->SetEnabled(!on);
    SetVisible(L"Anibtn_attack_off", !on);
    SetVisible(L"Anibtn_attack_on", on != 0);
}

void SteamVanteoScene::ShowUI()
{
    modekit::SetBattleCursorAreas(m_pLayout);
}

// --- the frame -----------------------------------------------------------------------------------

int SteamVanteoScene::Update(float seconds)
{
    // The per-frame message caps are reset before the early return, so each cap counts only the
    // messages handled during one frame.
    m_nFrameMines = 0;
    m_nFrameUnits = 0;
    m_nFrameEndPosts = 0;
    // Until the scene counts as entered, the base update is skipped and the frame reports 1.
    if (!m_bEntered)
        return 1;
    return VanteoBaseScene::Update(seconds);
}

float SteamVanteoScene::BeginFrame(float seconds)
{
    // Only the host counts down to item drops; the guest receives them through OnNetItemDrop.
    if (Hosting())
        UpdateItemTimer(seconds);
    return seconds;
}

void SteamVanteoScene::UpdatePlayersAndLane(float seconds)
{
    m_Player.Update(seconds);
    if (m_pOpponent)
        m_pOpponent->Update(seconds);
    m_Lane.Update(seconds);
}

bool SteamVanteoScene::UpdateReadyGo(float seconds)
{
    // During the ready-go the players and the lane keep animating, but boards and input are not
    // updated.
    VanteoBaseScene::UpdateReadyGo(seconds);
    UpdatePlayersAndLane(seconds);
    return false;
}

// After a disconnection every state but the ready-go only shows the frozen board.
bool SteamVanteoScene::UpdatePaused(float seconds)
{
    if (m_bDisconnected)
        return VanteoBaseScene::UpdateFinished(seconds);
    // While paused, only the frozen board is updated.
    UpdateBoardFrozen();
    return false;
}

bool SteamVanteoScene::UpdateFinished(float seconds)
{
    if (m_bDisconnected)
        return VanteoBaseScene::UpdateFinished(seconds);
    KeyPressed(VK_SPACE); // swallowed: the result pop-up takes its own keys
    UpdateBoardFrozen();
    m_Lane.Update(seconds);
    UpdateWindows(seconds);
    return false;
}

// Auto-fire runs before the boards update, and input is read after them. PickUpItem runs last,
// after the lane has moved its units this frame.
bool SteamVanteoScene::UpdatePlaying(float seconds)
{
    if (m_bDisconnected)
        return VanteoBaseScene::UpdateFinished(seconds);
    AutoFire();
    UpdateBonusMessage(seconds);
    if (m_pBoard)
        m_pBoard->Update(seconds);
    if (m_pMirrorBoard)
        m_pMirrorBoard->Update(seconds);
    m_Player.Update(seconds);
    UpdateWindows(seconds);
    if (m_pOpponent)
        m_pOpponent->Update(seconds);
    m_Lane.Update(seconds);
    m_SpeedUp.Update(seconds);
    OnMouse(0);
    OnKey(0);
    PickUpItem();
    return false;
}

void SteamVanteoScene::EndFrame(float seconds)
{
    UpdatePopUps(seconds);
    // BroadcastHP runs every frame but sends only when its own timer expires, and only on the
    // host.
    BroadcastHP(seconds);
    g_Mouse.Update(seconds);
    // The hint appears at most once per match, and only while auto-fire is off.
    if (!m_bHintShown && !g_bAutoAttack)
        ShowBulletHint();
}

void SteamVanteoScene::ShowBulletHint()
{
    if (!m_pBoard)
        return;
    static constexpr const wchar_t* kHints[kColours] = {L"Pic_message_1", L"Pic_message_2", L"Pic_message_3"};
    // The first colour that has bullets wins. For example, bullets {0, 2, 5} shows Pic_message_2
    // and then sets m_bHintShown.
    for (int c = 0; c < kColours; ++c) {
        if (m_pBoard->bullets[c] > 0) {
            SetVisible(kHints[c], true);
            m_bHintShown = 1;
            return;
        }
    }
}

int SteamVanteoScene::Render()
{
    if (kv::KVWnd* root = kv::GetRootLayer())
        root->Draw();
    m_SpeedUp.Draw(&m_SpeedUp.m_matWorld);
    // The name labels are rewritten on every render, so names that arrive late still appear.
    if (auto* enemy = dynamic_cast<kv::KVLabel*>(Find(L"Label_name_enemy")))
        enemy->text = m_wszOpponentName;
    if (auto* user = dynamic_cast<kv::KVLabel*>(Find(L"Label_name_user")))
        user->text = m_wszPlayerName;
    // The pause picture is shown only while paused, and not after a disconnection.
    if (!m_bDisconnected && m_nState == kGameStatePaused && m_nPausePicture >= 0) {
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, kPauseX, kPauseY, 0.0f);
        GetRenderBackend().DrawSprite(m_nPausePicture, 0xFFFFFFFF, &at);
    }
    m_ReadyGo.Draw(&m_ReadyGo.m_matWorld);
    DrawBonusMessage();
    g_Mouse.Draw();
    return 1;
}

void SteamVanteoScene::UpdateTimeDisplay()
{
    modekit::ShowClock(m_TimeDisplay, BoardPlayClock(), 0.0f);
}

void SteamVanteoScene::DrawTimeAndTowers(kv::EventArgs&)
{
    UpdateTimeDisplay();
    m_TimeDisplay.Draw();
    m_Player.DrawNumbers();
    if (m_pOpponent)
        m_pOpponent->Draw();
}

void SteamVanteoScene::DrawMirrorBoard(kv::EventArgs&)
{
    if (m_pMirrorBoard)
        m_pMirrorBoard->DrawBlocks();
}

// --- input ---------------------------------------------------------------------------------------

void SteamVanteoScene::ButtonDownForColour(int colour) const
{
    // Colours outside 0..2, including the special kind 3, press no button.
    if (colour >= 0 && colour < kColours)
        ButtonDown(kBulletButtons[colour]);
}

void SteamVanteoScene::OnKey(int)
{
    if (!m_pBoard)
        return;
    // F8 sets each colour's bullets to c+1 and moves the totals by the same difference. For
    // example, bullets[2]=0 adds 3 to bulletTotals[2], so the totals stay in step with the counts.
    if (KeyPressed(VK_F8)) {
        // A quick start for trying the battle: a few bullets of every colour.
        for (int c = 0; c < kColours; ++c) {
            m_pBoard->bulletTotals[c] += (c + 1) - m_pBoard->bullets[c];
            m_pBoard->bullets[c] = c + 1;
        }
    }
    // Each colour has two fire keys, and a button press is shown only when FireBullet actually
    // fired.
    static constexpr int kFireKeys[kColours][2] = {{'1', '8'}, {'2', '9'}, {'3', '0'}};
    for (int c = 0; c < kColours; ++c)
        if ((KeyPressed(kFireKeys[c][0]) || KeyPressed(kFireKeys[c][1])) && FireBullet(true, c))
            ButtonDownForColour(c);
    if (KeyPressed(VK_SPACE))
        FireBest();
    // Either of these two keys toggles auto-fire.
    if (KeyPressed(0xC0) || KeyPressed('7'))
        SetAutoFire(!g_bAutoAttack);
    TurnByKeys();
}

void SteamVanteoScene::OnMouse(int) { BoardMouse(); }

void SteamVanteoScene::OnBoardRightPress(float, float) { FireBest(); }

void SteamVanteoScene::OnAttackOnClicked(kv::EventArgs&)
{
    if (g_bAutoAttack)
        SetAutoFire(0);
}

void SteamVanteoScene::OnAttackOffClicked(kv::EventArgs&)
{
    if (!g_bAutoAttack)
        SetAutoFire(1);
}

void SteamVanteoScene::OnBullet1Clicked(kv::EventArgs&) { FireBullet(true, 0); }
void SteamVanteoScene::OnBullet2Clicked(kv::EventArgs&) { FireBullet(true, 1); }
void SteamVanteoScene::OnBullet3Clicked(kv::EventArgs&) { FireBullet(true, 2); }

// --- firing --------------------------------------------------------------------------------------

AttackLineBlock* SteamVanteoScene::Launch(bool own, int type, int count)
{
    // Kinds at kStarKind or above launch the special unit with kSpecialPower, and count is
    // ignored. The side that launches it stuns the other lane and clears stuns on its own lane.
    if (type >= kStarKind) {
        if (own) {
            AttackLineBlock* unit = m_Lane.LaunchPlayer(kSpecialPower, kStarKind);
            m_Lane.StunEnemyLane();
            m_Lane.ClearPlayerLaneStuns();
            return unit;
        }
        // The opponent's special is launched as an enemy unit with a sound, and the stun effects
        // are mirrored.
        AttackLineBlock* unit = m_Lane.LaunchEnemy(kSpecialPower, kStarKind, 0);
        PlaySound(kSoundBigStarCom);
        m_Lane.StunPlayerLane();
        m_Lane.ClearEnemyLaneStuns();
        return unit;
    }
    return own ? m_Lane.LaunchPlayer(count, type) : m_Lane.LaunchEnemy(count, type, 0);
}

void SteamVanteoScene::LaunchAndAnnounce(int type, int count)
{
    // When the lane launches nothing, no announcement is sent.
    AttackLineBlock* unit = Launch(true, type, count);
    if (!unit)
        return;
    netmsg::AttackCreated created;
    // forRequester 0 tells the guest that this unit is the host's own, so the guest launches it as
    // an enemy unit. The serial lets both machines refer to the same unit.
    created.forRequester = 0;
    created.owner = 0;
    created.serial = unit->m_Id.serial;
    created.type = type;
    created.count = count;
    SendGameMessage(netmsg::kAttackCreated, netmsg::Fields(created));
}

void SteamVanteoScene::SendFireRequest(int type, int count)
{
    netmsg::FireRequest request;
    request.type = type;
    request.count = count;
    SendGameMessage(netmsg::kFireRequest, netmsg::Fields(request));
}

// Normal colours take their count from BulletsToFire and spend it from both the current and total
// counts. The special kind uses kSpecialPower and spends no bullets. The host then launches and
// announces the unit, while the guest only sends a request. Returns false when nothing was fired.
bool SteamVanteoScene::FireBullet(bool all, int type)
{
    if (!m_pBoard || type < 0 || type > kStarKind)
        return false;
    int count = kSpecialPower;
    if (type < kStarKind) {
        count = battle::BulletsToFire(m_pBoard->bullets[type], all);
        // With no bullets to fire for this colour, nothing is recorded or sent.
        if (count <= 0)
            return false;
        if (type == 0)
            m_pBoard->RecordFire0(count);
        else if (type == 1)
            m_pBoard->RecordFire1(count);
        else
            m_pBoard->RecordFire2(count);
        m_pBoard->bullets[type] -= count;
        m_pBoard->bulletTotals[type] -= count;
    } else {
        m_Lane.StunEnemyLane();
        m_Lane.ClearPlayerLaneStuns();
        m_pBoard->RecordFireSpecial(kSpecialPower);
    }
    m_pBoard->RecordBulletGains();
    if (Hosting())
        LaunchAndAnnounce(type, count);
    else
        SendFireRequest(type, count);
    m_pBoard->RecordBulletGains();
    return true;
}

void SteamVanteoScene::FireBest()
{
    if (!m_pBoard)
        return;
    // ChooseSmallestStack gives a negative colour when there is nothing to fire.
    const battle::StackChoice choice = battle::ChooseSmallestStack(m_pBoard->bullets);
    if (choice.colour >= 0 && FireBullet(false, choice.colour))
        ButtonDownForColour(choice.colour);
}

void SteamVanteoScene::AutoFire()
{
    if (!g_bAutoAttack)
        return;
    // Each colour is tried with all=true; colours with no bullets just return false.
    for (int c = 0; c < kColours; ++c)
        FireBullet(true, c);
}

// --- the host's attacks for the guest, and the guest's launches ----------------------------------

int SteamVanteoScene::OnNetFireRequest(const netmsg::Record& record)
{
    // Only the host turns requests into units; the guest ignores them.
    if (!Hosting())
        return 1;
    netmsg::FireRequest request;
    if (!netmsg::Read(record, request) || request.type < 0 ||
        request.type > kStarKind || request.count <= 0) {
        DFLog(LOG_WARN, L"SteamVanteoScene: fire request refused");
        return 1;
    }
    // Requests beyond kMaxUnitsPerFrame in one frame are dropped.
    if (++m_nFrameUnits > kMaxUnitsPerFrame)
        return 1;
    // The count is limited to kMaxMessagePower; for example, a request for 1000000 becomes
    // kMaxMessagePower.
    const int count = std::min(request.count, kMaxMessagePower);
    // A guest's unit is launched as an enemy on the host, because own=false means the opponent's
    // side.
    AttackLineBlock* unit = Launch(false, request.type, count);
    if (!unit)
        return 1;
    netmsg::AttackCreated created;
    // forRequester 1 tells the guest that the unit is its own, and owner records which peer asked
    // for it.
    created.forRequester = 1;
    created.owner = record.sender;
    created.serial = unit->m_Id.serial;
    created.type = request.type;
    created.count = count;
    SendGameMessage(netmsg::kAttackCreated, netmsg::Fields(created));
    return 1;
}

int SteamVanteoScene::OnNetAttackCreated(const netmsg::Record& record)
{
    netmsg::AttackCreated created;
    // The host never applies these announcements, and unreadable records are dropped.
    if (Hosting() || !netmsg::Read(record, created))
        return 0;
    if (created.type < 0 || created.type > kStarKind || created.count <= 0 ||
        (created.forRequester != 0 && created.forRequester != 1)) {
        DFLog(LOG_WARN, L"SteamVanteoScene: attack refused");
        return 0;
    }
    if (++m_nFrameUnits > kMaxUnitsPerFrame)
        return 0;
    // forRequester 1 becomes own=true on the guest. The host's serial then replaces the local one,
    // so later collision and power messages find the same unit.
    AttackLineBlock* unit = Launch(created.forRequester == 1, created.type, std::min(created.count, kMaxMessagePower));
    if (unit)
        unit->m_Id.serial = created.serial;
    return 0;
}

// --- the board's specials --------------------------------------------------------------------------

int SteamVanteoScene::OnBigStarCleared(const void* data, int length)
{
    // Clearing a big star fires the special just like FireBullet does with kind 3: it stuns the
    // enemy lane, then launches on the host or sends a request from the guest.
    VanteoBaseScene::OnBigStarCleared(data, length);
    m_Lane.StunEnemyLane();
    m_Lane.ClearPlayerLaneStuns();
    if (m_pBoard) {
        m_pBoard->RecordFireSpecial(kSpecialPower);
        m_pBoard->RecordBulletGains();
    }
    if (Hosting())
        LaunchAndAnnounce(kStarKind, kSpecialPower);
    else
        SendFireRequest(kStarKind, kSpecialPower);
    if (m_pBoard)
        m_pBoard->RecordBulletGains();
    return 1;
}

int SteamVanteoScene::OnBulletOverflow(const void* data, int length)
{
    VanteoBaseScene::OnBulletOverflow(data, length);
    // Word 1 carries the colour and word 2 the excess bullets.
    const int colour = MessageWord(data, length, 1);
    int excess = MessageWord(data, length, 2);
    if (!m_pBoard || colour < 0 || colour > kStarKind || excess <= 0)
        return 1;
    if (colour == 0)
        m_pBoard->RecordFire0(excess);
    else if (colour == 1)
        m_pBoard->RecordFire1(excess);
    else if (colour == 2)
        m_pBoard->RecordFire2(excess);
    else {
        m_Lane.StunEnemyLane();
        m_Lane.ClearPlayerLaneStuns();
        m_pBoard->RecordFireSpecial(kSpecialPower);
        excess = kSpecialPower;
    }
    m_pBoard->RecordBulletGains();
    // The guest sends a request for any colour. The host launches and announces only colours below
    // kStarKind.
    if (!Hosting())
        SendFireRequest(colour, excess);
    else if (colour < kStarKind)
        LaunchAndAnnounce(colour, excess);
    m_pBoard->RecordBulletGains();
    return 1;
}

int SteamVanteoScene::OnEnemyAttack(const void* data, int length)
{
    VanteoBaseScene::OnEnemyAttack(data, length);
    // Word 2 carries the unit kind and word 3 its power. The special kind launches with
    // kSpecialPower whatever power says.
    const int kind = MessageWord(data, length, 2);
    const int power = MessageWord(data, length, 3);
    if (kind == kStarKind)
        Launch(false, kStarKind, kSpecialPower);
    else if (kind >= 0 && kind < kStarKind && power > 0)
        m_Lane.LaunchEnemy(std::min(power, kMaxMessagePower), kind, 0);
    return 1;
}

int SteamVanteoScene::OnBigStoneCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStoneCleared(data, length);
    LaneSerials& serials = m_Lane.Context().serials;
    // The mine takes the next local mine serial, and that serial is sent so the other machine can
    // place its own copy.
    AttackLineMine* mine = m_Lane.PlaceMine(serials.NextMine(), 0, 0);
    if (mine)
        SendGameMessage(netmsg::kBigStone, PayloadWriter().I32(mine->id.serial));
    if (m_pBoard)
        m_pBoard->RecordMarker();
    return 1;
}

int SteamVanteoScene::OnNetBigStone(const netmsg::Record& record)
{
    int32_t serial = 0;
    if (!netmsg::ReadInt(record, 0, serial))
        return 1;
    // Mines are refused beyond kMaxMinesPerFrame per frame, or once the lane already holds
    // kMaxLaneMines.
    if (++m_nFrameMines > kMaxMinesPerFrame || static_cast<int>(m_Lane.m_Mines.size()) >= kMaxLaneMines) {
        DFLog(LOG_WARN, L"SteamVanteoScene: mine %d refused", serial);
        return 1;
    }
    m_Lane.PlaceEnemyMine(0, serial, 0, 0);
    PlaySound(kSoundBigStoneCom);
    return 1;
}

// --- bullets -------------------------------------------------------------------------------------

int SteamVanteoScene::OnBulletGain(const void* data, int length)
{
    VanteoBaseScene::OnBulletGain(data, length);
    // The colour and change words are forwarded unchanged, so the other machine can update its
    // opponent display.
    SendGameMessage(netmsg::kBulletGain,
                    PayloadWriter().I32(MessageWord(data, length, 1)).I32(MessageWord(data, length, 2)));
    return 1;
}

int SteamVanteoScene::OnNetBulletGain(const netmsg::Record& record)
{
    int32_t colour = -1;
    int32_t change = 0;
    if (!netmsg::ReadInt(record, 0, colour) || !netmsg::ReadInt(record, 1, change) || colour < 0 ||
        colour >= kColours || !m_pOpponent)
        return 1;
    // The sum is taken in long long so a large change cannot overflow before the clamp. For
    // example, 30 plus -50 clamps to 0.
    const long long shown = static_cast<long long>(m_pOpponent->m_nBullets[colour]) + change;
    m_pOpponent->m_nBullets[colour] = static_cast<int32_t>(std::clamp<long long>(shown, 0, kMaxShownBullets));
    return 1;
}

// --- the lane's events -----------------------------------------------------------------------------

int SteamVanteoScene::OnLaneUnitsMet(const void* data, int length)
{
    // Only the host resolves collisions, and it tells the guest the result.
    if (!Hosting())
        return 1;
    netmsg::UnitsMet met;
    // Word layout: words 1 to 3 hold the enemy unit's id, word 4 its power, words 5 to 7 the
    // player unit's id, and word 8 its power.
    met.hostEnemyUnit = IdAt(data, length, 1);
    met.hostEnemyPower = MessageWord(data, length, 4);
    met.hostPlayerUnit = IdAt(data, length, 5);
    met.hostPlayerPower = MessageWord(data, length, 8);
    // The host passes its player unit first and its enemy unit second.
    AttackLine_Multi::OnCollisionBlockToBlock(m_Lane, met.hostPlayerUnit, met.hostEnemyUnit);
    SendGameMessage(netmsg::kLaneUnitsMet, netmsg::Fields(met));
    return 1;
}

int SteamVanteoScene::OnNetLaneUnitsMet(const netmsg::Record& record)
{
    netmsg::UnitsMet met;
    if (Hosting() || !netmsg::Read(record, met))
        return 1;
    // The host's player unit is this machine's enemy unit, and the other way round.
    AttackLine_Multi::OnCollisionBlockToBlock(m_Lane, met.hostEnemyUnit, met.hostPlayerUnit);
    return 1;
}

int SteamVanteoScene::OnLaneUnitHitMine(const void* data, int length)
{
    // As with unit meetings, only the host resolves mine hits and sends them on.
    if (!Hosting())
        return 1;
    netmsg::UnitHitMine hit;
    hit.unit = IdAt(data, length, 1);
    // The unit's id is in words 1 to 3 and the mine's id in words 4 to 6.
    hit.mine = IdAt(data, length, 4);
    AttackLine_Multi::OnCollisionBlockToBarr(hit.unit, hit.mine, m_Lane);
    SendGameMessage(netmsg::kLaneUnitHitMine, netmsg::Fields(hit));
    return 1;
}

int SteamVanteoScene::OnNetLaneUnitHitMine(const netmsg::Record& record)
{
    netmsg::UnitHitMine hit;
    if (Hosting() || !netmsg::Read(record, hit))
        return 1;
    AttackLine_Multi::OnCollisionBlockToBarr(hit.unit, hit.mine, m_Lane);
    return 1;
}

int SteamVanteoScene::OnLaneUnitPower(const void* data, int length)
{
    if (!Hosting())
        return 1;
    netmsg::UnitPower power;
    power.unit = IdAt(data, length, 1);
    // Word 4 carries the new power. The host applies it locally before telling the guest.
    power.power = MessageWord(data, length, 4);
    AttackLine_Multi::ChangeBlockCount(power.unit, power.power, m_Lane);
    SendGameMessage(netmsg::kLaneUnitPower, netmsg::Fields(power));
    return 1;
}

int SteamVanteoScene::OnNetLaneUnitPower(const netmsg::Record& record)
{
    netmsg::UnitPower power;
    if (Hosting() || !netmsg::Read(record, power))
        return 1;
    // Powers outside 0..kMaxMessagePower are refused before they reach the lane.
    if (power.power < 0 || power.power > kMaxMessagePower) {
        DFLog(LOG_WARN, L"SteamVanteoScene: unit power %d refused", power.power);
        return 1;
    }
    AttackLine_Multi::ChangeBlockCount(power.unit, power.power, m_Lane);
    return 1;
}

// --- items ---------------------------------------------------------------------------------------

void SteamVanteoScene::UpdateItemTimer(float seconds)
{
    // The drop timer counts down only while the gap between the front units exceeds kItemGap. The
    // negated test also stops it when the gap is NaN.
    const float gap = m_Lane.FrontGap();
    if (!(gap > kItemGap))
        return;
    m_fItemTimer -= seconds;
    if (!(m_fItemTimer < 0.0f))
        return;
    // m_pRandom can replace the game's random source.
    GameRandom& random = m_pRandom ? *m_pRandom : GetGameRandom();
    const int kind = random.Next() % AttackLine::kItemKindCount;
    AttackLineBlock* enemyFront = nullptr;
    AttackLineBlock* playerFront = nullptr;
    m_Lane.GetFrontUnits(&enemyFront, &playerFront);
    const LaneGeometry& g = m_Lane.Geometry();
    const int own = static_cast<int>(m_Player.m_fShownHp);
    const int opponent = m_pOpponent ? static_cast<int>(m_pOpponent->m_fShownHp) : 0;
    // The drop position comes from the lane's left edge, the enemy front unit's position, the gap
    // and both players' shown HP.
    const float x = AttackLine::ItemDropX(g.laneLeft, enemyFront ? enemyFront->m_fPosition : 0.0f, gap, opponent, own);
    m_Lane.DropItem(kind, x);
    netmsg::ItemDrop drop;
    drop.kind = kind;
    // The guest sees the lane mirrored, so the position is flipped. For example, with laneLeft 100
    // and laneRight 500, a drop at 150 is sent as 450.
    drop.x = static_cast<float>(g.laneLeft + g.laneRight) - x;
    SendGameMessage(netmsg::kItemDrop, netmsg::Fields(drop));
    // The next drop time is taken from a fresh random number.
    m_fItemTimer = battle::ItemTimer(random.Next());
}

int SteamVanteoScene::OnNetItemDrop(const netmsg::Record& record)
{
    netmsg::ItemDrop drop;
    if (!netmsg::Read(record, drop))
        return 1;
    const LaneGeometry& g = m_Lane.Geometry();
    // The drop is refused unless its kind is in range and its position is a finite value within
    // the lane edges.
    if (drop.kind < 0 || drop.kind >= AttackLine::kItemKindCount || !std::isfinite(drop.x) ||
        drop.x < static_cast<float>(g.laneLeft) || drop.x > static_cast<float>(g.laneRight)) {
        DFLog(LOG_WARN, L"SteamVanteoScene: item drop refused");
        return 1;
    }
    m_Lane.DropItem(drop.kind, drop.x);
    return 1;
}

void SteamVanteoScene::ApplyItem(AttackLineBlock& unit, bool pickedHere)
{
    const int kind = m_Lane.m_nItemKind;
    // A nonzero sound from ApplyItemToUnit means the item acted on the unit. Otherwise, kind 5
    // stuns the picker's own lane when picked here, and the enemy lane when the pick came from the
    // other machine.
    if (const int sound = battle::ApplyItemToUnit(unit, kind, m_Lane.m_nItemFactor, m_Lane.m_nItemAdd))
        PlaySound(sound);
    else if (kind == 5 && pickedHere)
        m_Lane.StunPlayerLane();
    else if (kind == 5)
        m_Lane.StunEnemyLane();
}

void SteamVanteoScene::PickUpItem()
{
    if (!m_Lane.m_bItemLanded)
        return;
    AttackLineBlock* enemyFront = nullptr;
    AttackLineBlock* playerFront = nullptr;
    m_Lane.GetFrontUnits(&enemyFront, &playerFront);
    // The item is picked up once the player front unit's distance from the lane's right edge is
    // less than m_fItemX. For example, laneRight 500 and position 420 give 80, which picks up an
    // item at x above 80.
    if (!playerFront || !(static_cast<float>(m_Lane.Geometry().laneRight) - playerFront->m_fPosition < m_Lane.m_fItemX))
        return;
    // The landed flag is cleared before the item is applied, so the item is taken only once.
    m_Lane.m_bItemLanded = 0;
    ApplyItem(*playerFront, true);
    // MSG_ITEM_GET is posted locally with the unit's serial, and OnItemGet then forwards that
    // serial to the other machine.
    PayloadWriter().I32(playerFront->m_Id.serial).PostTo(LocalMessages(), MSG_ITEM_GET);
}

int SteamVanteoScene::OnItemGet(const void* data, int length)
{
    VanteoBaseScene::OnItemGet(data, length);
    SendGameMessage(netmsg::kItemGet, PayloadWriter().I32(MessageWord(data, length, 1)));
    return 1;
}

int SteamVanteoScene::OnNetItemGet(const netmsg::Record& record)
{
    int32_t serial = 0;
    if (!netmsg::ReadInt(record, 0, serial))
        return 1;
    // The item is removed on this machine even when the unit cannot be found.
    m_Lane.m_bItemLanded = 0;
    NetBlockId id;
    // Only the serial is filled in; the owner keeps its default value.
    id.serial = serial;
    if (AttackLineBlock* unit = AttackLine_Multi::FindBlock(m_Lane, id))
        ApplyItem(*unit, false);
    return 1;
}

// --- hit points and the end ------------------------------------------------------------------------

int SteamVanteoScene::OnPlayerTowerHit(const void* data, int length)
{
    // The hit's power is in word 2. The alert plays only when HitPlayerTower reports it.
    if (modekit::HitPlayerTower(m_Player, m_Lane, m_pLayout, MessageWord(data, length, 2)))
        PlaySceneEffect(kSoundAlert);
    return 1;
}

int SteamVanteoScene::OnEnemyTowerHit(const void* data, int length)
{
    if (!m_pOpponent)
        return 1;
    // The opponent's display takes the raw power, while its real HP loses the power scaled by the
    // lane's speed factor, truncated. For example, factor 1.5 and power 7 remove 10.
    const int power = MessageWord(data, length, 4);
    m_pOpponent->Hit(power);
    const int damage = static_cast<int>(m_Lane.SpeedFactor() * static_cast<float>(power));
    m_pOpponent->m_fRealHp = static_cast<float>(static_cast<int>(m_pOpponent->m_fRealHp) - damage);
    return 1;
}

void SteamVanteoScene::PostLocal(int32_t id)
{
    // Local end messages beyond kMaxEndPostsPerFrame in one frame are dropped.
    if (++m_nFrameEndPosts > kMaxEndPostsPerFrame)
        return;
    PayloadWriter().PostTo(LocalMessages(), id);
}

int SteamVanteoScene::BroadcastHP(float seconds)
{
    if (!Hosting())
        return 0;
    // HP is sent once every kHpSyncSeconds. The host also decides the end here, testing its own HP
    // first, so when both are at or below zero the host loses.
    m_fHpSyncTimer -= seconds;
    if (m_fHpSyncTimer > 0.0f)
        return 0;
    m_fHpSyncTimer = kHpSyncSeconds;
    netmsg::HpSync sync;
    sync.hostHp = static_cast<int32_t>(m_Player.m_fRealHp);
    sync.guestHp = m_pOpponent ? static_cast<int32_t>(m_pOpponent->m_fRealHp) : 0;
    SendGameMessage(netmsg::kHpSync, netmsg::Fields(sync));
    if (sync.hostHp <= 0)
        PostLocal(MSG_GAME_LOSE);
    else if (sync.guestHp <= 0)
        PostLocal(MSG_GAME_WIN);
    return 1;
}

int SteamVanteoScene::OnNetHPSync(const netmsg::Record& record)
{
    netmsg::HpSync sync;
    if (Hosting() || !netmsg::Read(record, sync))
        return 1;
    sync.hostHp = std::clamp(sync.hostHp, kMinHp, kMaxHp);
    sync.guestHp = std::clamp(sync.guestHp, kMinHp, kMaxHp);
    // The guest's own tower is the host's guest value, and its opponent is the host's value.
    m_Player.m_fRealHp = static_cast<float>(sync.guestHp);
    if (m_pOpponent)
        m_pOpponent->m_fRealHp = static_cast<float>(sync.hostHp);
    // The host's tower is tested first: when both fall in one host frame the host loses.
    if (sync.hostHp <= 0)
        PostLocal(MSG_GAME_WIN);
    else if (sync.guestHp <= 0)
        PostLocal(MSG_GAME_LOSE);
    return 1;
}

int SteamVanteoScene::OnGameWin(const void* data, int length)
{
    VanteoBaseScene::OnGameWin(data, length);
    // When FinishMatch refuses, the handler returns 1 and leaves the lane and board running.
    if (!FinishMatch(true, kMusicBattle))
        return 1;
    // EndGame gets 0 on a win and 1 on a loss, and the board is frozen so no more input changes
    // it.
    m_Lane.EndGame(0);
    if (m_pBoard)
        m_pBoard->frozen = 1;
    return 0;
}

int SteamVanteoScene::OnGameLose(const void* data, int length)
{
    VanteoBaseScene::OnGameLose(data, length);
    if (!FinishMatch(false, kMusicBattle))
        return 1;
    m_Lane.EndGame(1);
    if (m_pBoard)
        m_pBoard->frozen = 1;
    return 0;
}

// --- speed-up --------------------------------------------------------------------------------------

int SteamVanteoScene::OnPlayTimeStep(const void*, int)
{
    m_SpeedUp.Play("speedup");
    const StageRecord* stage = ModeConfig.currentStage;
    // Only the host, and only for a stage with speedUp set, raises the speed level and tells the
    // guest.
    if (!Hosting() || !stage || !stage->speedUp)
        return 1;
    // The speed level stops at kMaxSpeedLevel.
    m_Lane.m_nSpeedLevel = std::min(m_Lane.m_nSpeedLevel + 1, kMaxSpeedLevel);
    m_SpeedUp.Play("speedup");
    SendGameMessage(netmsg::kSpeedUp, PayloadWriter());
    return 1;
}

int SteamVanteoScene::OnNetSpeedUp(const netmsg::Record&)
{
    if (Hosting())
        return 1;
    m_SpeedUp.Play("speedup");
    // The guest raises its level on receipt, with the same cap as the host.
    m_Lane.m_nSpeedLevel = std::min(m_Lane.m_nSpeedLevel + 1, kMaxSpeedLevel);
    PlaySound(kSoundSpeedUp);
    return 1;
}

// --- leaving the match -----------------------------------------------------------------------------

int SteamVanteoScene::GoToMenu()
{
    // Going to the menu takes the same path as the result pop-up's continue, with no data.
    return OnResultContinue(nullptr, 0);
}

int SteamVanteoScene::OnPopUpOk(const void*, int)
{
    PostBackToLobby();
    // The client's status is set to back-to-lobby after the lobby return is posted.
    if (g_pSteamClient && g_pSteamClient->m_eConnectedStatus != clientstate::kBackToLobby)
        g_pSteamClient->m_eConnectedStatus = clientstate::kBackToLobby;
    return 1;
}

int SteamVanteoScene::Restart(int a, int b)
{
    // Restart is refused while the ready-go is still playing.
    if (m_ReadyGo.m_bPlaying)
        return 0;
    VanteoBaseScene::Restart(a, b);
    // The mouse areas are set before the switch: once it is asked for, the lobby's Enter runs on
    // the loader thread and sets its own, which these must neither race with nor overwrite.
    ShowUI();
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(kLobbySceneName, kLobbyMenu, 0);
    return 0;
}
