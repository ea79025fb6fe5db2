/*
 * Runs the part of an online match that both match scenes share: it binds the game messages from
 * the other machine and the local online messages to overridable operations, keeps the own board
 * and a half-size mirror of the opponent's board, and sends each own layout change and turn to the
 * other machine. Records from the wire are parsed once in the handler that BindNetMessage
 * installs, so each operation gets a checked record. Local messages and sounds go through sinks
 * that fall back to the game's scene queue and sound table while unset. A match ends once through
 * FinishMatch, and the host then sends both machines back to the lobby.
 */
#include "online/VanteoNetBaseScene.h"

#include "engine/Getters.h"
#include "data/Options.h"
#include "net/PersonaName.h"
#include "board/GameSinks.h"
#include "board/VanteoBlockMap.h"
#include "engine/InputSystem.h"
#include "engine/SoundTable.h"
#include "kv/KVDirector.h"
#include "kv/KVEventArgs.h"
#include "kv/KVWnd.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"
#include "menus/PopUp.h"
#include "menus/PopUpResult.h"
#include "net/LeaderBoard.h"
#include "net/NetGameMessages.h"
#include "net/NetGlobals.h"
#include "net/ServerMessages.h"
#include "net/SteamClient.h"
#include "net/SteamServer.h"

#include <helvane/Log.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Local messages of online play.
constexpr int32_t kPushFieldChanged = 2102;
constexpr int32_t kPlayerConnected = 2113;
constexpr int32_t kPlayerRemoved = 2114;
constexpr int32_t kDisconnect = 2116;

constexpr int kDownState = 1;  // an animated button's "DOWN"
constexpr int kMaxCubes = 9999;
constexpr float kMirrorScale = 0.5f;

} // namespace

VanteoNetBaseScene::VanteoNetBaseScene()
{
    SetName("VanteoNetBaseScene");
}

VanteoNetBaseScene::VanteoNetBaseScene(IMessageSink* messages, ISoundSink* sounds) : VanteoNetBaseScene()
{
    SetLocalSinks(messages, sounds);
}

VanteoNetBaseScene::~VanteoNetBaseScene()
{
    // Closes the game record before deleting the boards, the reverse of how a match sets them up.
    CloseGameRecord();
    DeleteBoards();
}

bool VanteoNetBaseScene::IsHost()
{
    // The role follows from the global game server alone, so every scene in the process sees the
    // same answer.
    return g_pSteamServer != nullptr;
}

void VanteoNetBaseScene::SetLocalSinks(IMessageSink* messages, ISoundSink* sounds)
{
    m_pLocalMessages = messages;
    m_pSounds = sounds;
}

IMessageSink& VanteoNetBaseScene::LocalMessages() const
{
    // A null sink set by SetLocalSinks means the shared scene queue, so SetLocalSinks(nullptr,
    // nullptr) restores the game's defaults.
    return m_pLocalMessages ? *m_pLocalMessages : GetSceneQueueSink();
}

ISoundSink& VanteoNetBaseScene::Sounds() const
{
    return m_pSounds ? *m_pSounds : static_cast<ISoundSink&>(GetSoundTableSink());
}

BoardWorld VanteoNetBaseScene::MakeBoardWorld() const
{
    return BoardWorld{LocalMessages(), Sounds(), GetGameRandom()};
}

void VanteoNetBaseScene::BindNetMessage(int32_t id, NetOperation operation)
{
    // The handler captures the bound id and checks it against the parsed record, so a record of
    // another id that reaches this entry is refused too. Each refusal returns 1 after one warning,
    // and the operation is never called.
    AddHandlerEntry(id, nullptr, [this, id, operation](const void* data, int length) {
        // Records come from the other machine: the codec refuses one shorter than its id's fields.
        const std::optional<netmsg::Record> record =
            length > 0 ? netmsg::Parse(static_cast<const uint8_t*>(data), static_cast<size_t>(length)) : std::nullopt;
        if (!record || record->id != id) {
            DFLog(LOG_WARN, L"%hs: game message %d refused, %d bytes", GetName(), id, length);
            return 1;
        }
        // Dispatches through the member pointer, so a match scene's override of the operation
        // runs.
        return (this->*operation)(*record);
    });
}

void VanteoNetBaseScene::RegisterMessageHandlers()
{
    // The base table goes in first, and the online ids below are added on top of it.
    VanteoBaseScene::RegisterMessageHandlers();
    using B = VanteoBaseScene;
    using S = VanteoNetBaseScene;
    // Converts a member of this class to the base's raw handler type that BindMessage takes; the
    // call goes back through the scene, which is a VanteoNetBaseScene.
    auto op = [](auto member) { return static_cast<int (B::*)(const void*, int)>(member); };
    BindNetMessage(netmsg::kPushState, &S::OnNetPushState);
    BindMessage(kPushFieldChanged, &B::OnNetSlot3);
    BindMessage(MSG_PUSH_BLOCK_DROP, &B::OnPushBlockDrop);
    BindMessage(MSG_POPUP_OK, op(&S::OnPopUpOk));
    for (int32_t id : {2110, 2111, 2112})
        BindMessage(id, op(&S::OnNetUnused));
    BindMessage(kPlayerRemoved, op(&S::OnNetPlayerRemoved));
    BindMessage(2115, op(&S::OnNetUnused));
    BindMessage(kDisconnect, op(&S::OnNetDisconnect));
    BindMessage(kPlayerConnected, op(&S::OnNetPlayerConnected));
    BindNetMessage(netmsg::kSpeedUp, &S::OnNetSpeedUp);
    BindMessage(2118, op(&S::OnNetUnused));
    BindNetMessage(netmsg::kItemDrop, &S::OnNetItemDrop);
    BindNetMessage(netmsg::kItemGet, &S::OnNetItemGet);
    BindNetMessage(netmsg::kBoardLayout, &S::OnNetBoardLayout);
    BindNetMessage(netmsg::kRotate, &S::OnNetRotate);
    BindNetMessage(netmsg::kBulletGain, &S::OnNetBulletGain);
    BindNetMessage(netmsg::kFireRequest, &S::OnNetFireRequest);
    BindMessage(2128, op(&S::OnNetUnused));
    BindNetMessage(netmsg::kAttackCreated, &S::OnNetAttackCreated);
    BindNetMessage(netmsg::kLaneUnitsMet, &S::OnNetLaneUnitsMet);
    BindNetMessage(netmsg::kLaneUnitHitMine, &S::OnNetLaneUnitHitMine);
    for (int32_t id : {2132, 2133})
        BindMessage(id, op(&S::OnNetUnused));
    BindNetMessage(netmsg::kBigStone, &S::OnNetBigStone);
    BindMessage(2135, op(&S::OnNetUnused));
    BindNetMessage(netmsg::kPushPoints, &S::OnNetPushPoints);
    BindNetMessage(netmsg::kLaneUnitPower, &S::OnNetLaneUnitPower);
    for (int32_t id : {2138, 2139})
        BindMessage(id, op(&S::OnNetUnused));
    BindNetMessage(netmsg::kPushBlockDrop, &S::OnNetPushBlockDrop);
}

bool VanteoNetBaseScene::SendGameMessage(int32_t id, const PayloadWriter& fields)
{
    if (!g_pSteamClient)
        return false;
    // The record carries the local platform id as the sender, which OnNetBoardLayout on the other
    // machine uses to look up the opponent's name.
    const std::vector<uint8_t> record = netmsg::Build(id, LocalPlayerId(), fields);
    return g_pSteamClient->QueueGameMessage(record.data(), static_cast<int32_t>(record.size()));
}

uint64_t VanteoNetBaseScene::LocalPlayerId() const
{
    // Gives 0 without a client, but SendGameMessage returns false before building a record in that
    // case.
    return g_pSteamClient ? g_pSteamClient->m_steamIDLocalUser.ConvertToUint64() : 0;
}

// --- windows, boards, names ------------------------------------------------------------------

kv::KVWnd* VanteoNetBaseScene::Find(const wchar_t* name) const
{
    return modekit::Find(m_pLayout, name);
}

void VanteoNetBaseScene::ButtonDown(const wchar_t* name) const
{
    modekit::SetButtonState(m_pLayout, name, kDownState);
}

void VanteoNetBaseScene::SetVisible(const wchar_t* name, bool visible) const
{
    modekit::Show(m_pLayout, name, visible);
}

void VanteoNetBaseScene::PlaySound(int key) const { PlayEffectSound(Sounds(), key); }

void VanteoNetBaseScene::CreateMirrorBoard(float x, float y)
{
    // A second call replaces the old mirror board rather than leaking it.
    delete m_pMirrorBoard;
    m_pMirrorBoard = new VanteoBlockMap(MakeBoardWorld(), GameBoardTuning);
    // Has no layout windows (null, -1, -1). quiet is set to 1 for the board shown only as the
    // opponent's view.
    m_pMirrorBoard->Init(nullptr, -1, -1);
    m_pMirrorBoard->quiet = 1;
    m_pMirrorBoard->originX = x;
    m_pMirrorBoard->originY = y;
    m_pMirrorBoard->scaleX = kMirrorScale;
    m_pMirrorBoard->scaleY = kMirrorScale;
}

void VanteoNetBaseScene::DeleteBoards()
{
    modekit::DeleteBoard(m_pBoard);
    modekit::DeleteBoard(m_pMirrorBoard);
}

void VanteoNetBaseScene::TakeOwnName()
{
    // Clears both names, so the next board layout from the other machine fills in the opponent's
    // name again.
    std::fill(std::begin(m_wszPlayerName), std::end(m_wszPlayerName), L'\0');
    std::fill(std::begin(m_wszOpponentName), std::end(m_wszOpponentName), L'\0');
    ISteamUser* user = SteamUser();
    const CSteamID self = user ? user->GetSteamID() : CSteamID();
    wchar_t persona[kPersonaNameChars] = {};
    // An id of 0 (no signed-in user) or an empty persona name falls back to the fixed name.
    // Copying at most kNameChars - 1 characters into the zeroed buffer keeps a terminator.
    if (self.ConvertToUint64() != 0 && GetPersonaName(kPersonaWidthBudget, persona, self) > 0)
        std::wcsncpy(m_wszPlayerName, persona, kNameChars - 1);
    else
        std::wcsncpy(m_wszPlayerName, L"Unknown Player", kNameChars - 1);
}

// --- the boards' messages ------------------------------------------------------------------------

int VanteoNetBaseScene::OnBoardLayout(const void* data, int length)
{
    VanteoBaseScene::OnBoardLayout(data, length);
    // The cells follow the id word; words past the message's end go out as 0.
    PayloadReader in(static_cast<const uint8_t*>(data) + 4, static_cast<size_t>(std::max(length - 4, 0)));
    PayloadWriter cells;
    for (int i = 0; i < VanteoBlockMap::kLayoutWords; ++i)
        cells.U16(in.U16());
    // The base has already handled the layout locally, so a failed send leaves the own board
    // unchanged.
    SendGameMessage(netmsg::kBoardLayout, cells);
    return 1;
}

int VanteoNetBaseScene::OnNetBoardLayout(const netmsg::Record& record)
{
    // Only the first layout with an unknown name asks for the persona name. If that lookup fails,
    // the next layout tries again.
    if (m_wszOpponentName[0] == L'\0') {
        wchar_t persona[kPersonaNameChars] = {};
        if (GetPersonaName(kPersonaWidthBudget, persona, CSteamID(record.sender)) > 0)
            std::wcsncpy(m_wszOpponentName, persona, kNameChars - 1);
    }
    std::vector<uint16_t> cells;
    // Without a mirror board, or when ReadLayout refuses the record, the cells are dropped and the
    // message still counts as handled.
    if (m_pMirrorBoard && netmsg::ReadLayout(record, cells))
        m_pMirrorBoard->LoadSnapshotWords(cells.data(), cells.size());
    return 1;
}

int VanteoNetBaseScene::OnNetRotate(const netmsg::Record& record)
{
    int direction = 0;
    if (!netmsg::ReadRotate(record, direction)) {
        DFLog(LOG_WARN, L"%hs: turn direction refused", GetName());
        return 1;
    }
    if (m_pMirrorBoard)
        m_pMirrorBoard->StartRotate(direction);
    return 1;
}

// --- turning the own board -----------------------------------------------------------------------

bool VanteoNetBaseScene::TurnBoard(int direction, bool request)
{
    if (!m_pBoard)
        return false;
    // A zero result from the board means the turn was not taken, so no button changes and nothing
    // is sent.
    const int taken = request ? m_pBoard->RequestRotate(direction) : m_pBoard->StartRotate(direction);
    if (!taken)
        return false;
    ButtonDown(direction < 0 ? L"Anibtn_rotate_L" : L"Anibtn_rotate_R");
    PayloadWriter fields;
    // Sends the direction as one signed byte widened without sign. -1 goes out as 255 and +1 as 1.
    fields.U32(static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(direction))));
    SendGameMessage(netmsg::kRotate, fields);
    return true;
}

void VanteoNetBaseScene::TurnByKeys()
{
    // A left-turn key, taken or refused, leaves the right-turn keys for the next frame.
    using modekit::KeyPressed;
    // With W and E held in the same frame, only the left turn is tried.
    if (KeyPressed('W') || KeyPressed('U'))
        TurnBoard(-1, true);
    else if (KeyPressed('E') || KeyPressed('I'))
        TurnBoard(+1, true);
}

void VanteoNetBaseScene::TurnByWheel(int wheel)
{
    // A wheel value of 0 does nothing, so a frame without wheel movement sends no turn.
    if (wheel < 0)
        TurnBoard(+1, false);
    else if (wheel > 0)
        TurnBoard(-1, false);
}

void VanteoNetBaseScene::BoardMouse()
{
    CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
    // Without an input manager, a mouse or an own board, the frame skips hover, clicks and the
    // wheel alike.
    if (!mouse || !m_pBoard)
        return;
    modekit::HoverBoard(*m_pBoard);
    modekit::ClickBoard(*m_pBoard, [this](float x, float y) { OnBoardRightPress(x, y); });
    TurnByWheel(mouse->m_nWheel);
}

void VanteoNetBaseScene::OnBoardRightPress(float x, float y)
{
    if (m_pBoard)
        m_pBoard->RightClick(x, y);
}

void VanteoNetBaseScene::OnRotateRightButton(kv::EventArgs&)
{
    // Outside the playing state the buttons do nothing, so nothing is sent before the start or
    // after the end.
    if (m_nState == kGameStatePlaying)
        TurnBoard(+1, false);
}

void VanteoNetBaseScene::OnRotateLeftButton(kv::EventArgs&)
{
    if (m_nState == kGameStatePlaying)
        TurnBoard(-1, false);
}

// --- the end of a match, the lobby, the notice ------------------------------------------------------

bool VanteoNetBaseScene::FinishMatch(bool won, int musicKey)
{
    // State is set to finished only after the record, cubes and pop-up are updated. A second call,
    // from either result path, changes nothing and returns false.
    if (m_nState == kGameStateFinished)
        return false;
    if (won) {
        GetLeaderBoard().RecordMultiWin();
        g_nSessionRecord += 0x10000;
    } else {
        GetLeaderBoard().RecordMultiLoss();
        g_nSessionRecord -= 1;
    }
    // The sum is taken in long long so it cannot overflow int. For example, 9980 + 50 = 10030 is
    // stored as 9999, and a negative total is stored as 0.
    const long long cubes = static_cast<long long>(GameConfig.cubes) + (won ? kWinCubes : kLoseCubes);
    GameConfig.cubes = static_cast<int>(std::clamp<long long>(cubes, 0, kMaxCubes));
    // The pop-up for the result is opened only if it exists.
    if (VanteoPopUp_Result* popUp = won ? m_pResultWin : m_pResultLose)
        popUp->Open();
    m_nState = kGameStateFinished;
    m_bWon = won ? 1 : 0;
    Sounds().Stop(musicKey);
    PlaySound(won ? kSoundWin : kSoundLose);
    return true;
}

void VanteoNetBaseScene::OpenDisconnectNotice()
{
    DFLog(L"Net : the match is over without its end: Disconnect Player");
    // The parameter is reset to 0 before the notice opens.
    m_Disconnect.m_nParam = 0;
    m_Disconnect.Open();
    m_Disconnect.SetTitle(L"Disconnect");
    m_Disconnect.SetMessage(L"Disconnect Player");
}

int VanteoNetBaseScene::OnNetDisconnect(const void*, int)
{
    // The flag is set before the notice, so it is already 1 while the notice is shown.
    m_bDisconnected = 1;
    OpenDisconnectNotice();
    return 1;
}

void VanteoNetBaseScene::PostBackToLobby()
{
    PayloadWriter fields;
    fields.Text(kLobbySceneName, kSceneNameBytes).I32(kLobbyMenu).I32(0);
    fields.PostTo(LocalMessages(), MSG_CHANGE_SCENE);
}

int VanteoNetBaseScene::OnResultContinue(const void*, int)
{
    // The guest does nothing here and returns 1. It leaves when the host's server state changes.
    if (!Hosting())
        return 1;
    PostBackToLobby();
    // The lobby change is posted first, and the server state changes only while a server exists.
    if (g_pSteamServer)
        g_pSteamServer->SetGameState(serverstate::kGameOver);
    return 0;
}

// --- combo highlights, pop-ups -----------------------------------------------------------------

int VanteoNetBaseScene::OnComboCount(const void* data, int length)
{
    VanteoBaseScene::OnComboCount(data, length);
    // Passes word 1 of the message to the highlight, after the base has counted the combo.
    modekit::ShowComboHighlight(m_pLayout, MessageWord(data, length, 1));
    return 1;
}

void VanteoNetBaseScene::HideComboHighlights() const
{
    SetVisible(L"Pic_effect_highlight_Large", false);
    SetVisible(L"Pic_effect_highlight_small", false);
}

void VanteoNetBaseScene::StartMusic()
{
    // Stops the track first so that a restart never layers two copies; with music disabled the
    // scene stays silent.
    Sounds().Stop(MusicKey());
    if (SoundTable.m_musicEnabled)
        Sounds().Play(MusicKey(), true, -1.0f);
}

void VanteoNetBaseScene::StopMusic()
{
    Sounds().Stop(MusicKey());
}

void VanteoNetBaseScene::UpdatePopUps(float seconds)
{
    // Updates both result pop-ups, skipping any that is null. The disconnection notice is a
    // member, so it is always updated.
    for (VanteoPopUp_Result* popUp : {m_pResultWin, m_pResultLose})
        if (popUp)
            popUp->Update(seconds);
    m_Disconnect.Update(seconds);
}
