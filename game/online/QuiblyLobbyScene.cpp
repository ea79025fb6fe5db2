/*
 * Runs the online lobby. It has a list view for browsing and joining lobbies, and a room view
 * where two members ready up, chat and start a match. Enter loads both layouts and binds the
 * buttons and scene messages. It also defers the first lobby request and the deletion of a
 * leftover game server to the first Update, on the main thread. Each frame, Update pumps the UI,
 * republishes the player's record when it changes, reloads the list on a timer and watches a
 * starting client until the match begins or gives up. Matchmaking callbacks and posted scene
 * messages end in FillListView or FillRoomView, which rebuild a view from the browser's entries or
 * from the lobby data keys both members share.
 */
#include "online/QuiblyLobbyScene.h"

#include "engine/LayoutFiles.h"
#include "net/PersonaName.h"
#include "board/GameSeams.h"
#include "engine/RenderBackend.h"
#include "engine/SceneManager.h"
#include "engine/SceneMessage.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundServer.h"
#include "engine/SoundTable.h"
#include "kv/KVButton.h"
#include "kv/KVEdit.h"
#include "kv/KVLabel.h"
#include "kv/KVString.h"
#include "kv/KVSystem.h"
#include "kv/KVTextArea.h"
#include "kv/KVWnd.h"
#include "net/LeaderBoard.h"
#include "engine/LoadingScene.h"
#include "net/NetGlobals.h"
#include "net/OnlineSinks.h"
#include "net/ServerMessages.h"
#include "net/SteamClient.h"
#include "net/SteamServer.h"

#include <helvane/Log.h>
#include <lumenkit/Direct3DDevice.h>
#include <win32/Text.h>
#include <win32/Time.h>
#include <win32/User.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Layout and texture files loaded on Enter, and the scene names handed to the scene manager.
constexpr const char* kJoinLayout = "data/join.xml";
constexpr const char* kRoomLayout = "data/room.xml";
constexpr const char* kBackground = "common_loading_back.tga";
constexpr const char* kMainMenuScene = "VanteoMainMenuScene";
constexpr const char* kBattleScene = "SteamVanteoScene";
constexpr const char* kPushScene = "SteamVanteoScene_Push";
// Z order given to both layouts on Enter.
constexpr int kLayoutLayer = -3;
// Keys passed to the sound table and the online sound player; the music key is stopped on every
// Enter.
constexpr int kMusicResults = 31;
constexpr int kSoundReady = 113;
constexpr int kSoundNotReady = 114;
constexpr int kSoundChat = 115;
// Cursor rect kind and loading mode set on Enter.
constexpr int kCursorBlock = 2;
constexpr int kLoadingModeLoading = 1;
// Width passed to GetPersonaName for every name this scene shows.
constexpr int kNameWidth = 14;
// Chat text limit: outgoing text is cut to one byte less, and incoming text is read up to this
// many bytes.
constexpr size_t kChatBytes = 128;

// Without a Steam user interface this yields an invalid id, so comparisons with a lobby's owner or
// members never match it.
CSteamID LocalUser()
{
    ISteamUser* user = SteamUser();
    return user ? user->GetSteamID() : CSteamID();
}

// Sixteen wide characters hold any 32-bit int: -2147483648 takes eleven plus the terminator.
std::wstring Format(int value)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", value);
    return text;
}

// The buffer starts zeroed, so the result is empty if nothing is written into it.
std::wstring PersonaName(CSteamID user)
{
    wchar_t name[kPersonaNameChars] = {};
    GetPersonaName(kNameWidth, name, user);
    return name;
}

// The message's data, from its id word on, holds `bytes`.
bool Holds(int extra, int bytes)
{
    // extra counts bytes from the id word on, so a 4-byte field at offset 4 needs 8 and one at
    // offset 8 needs 12.
    return extra >= bytes;
}

} // namespace

// The name set here is the one the scene manager knows this scene by.
QuiblyLobbyScene::QuiblyLobbyScene()
{
    SetName(kLobbySceneName);
    // Enter calls this loader once per layout and treats a missing loader as two missing layouts.
    m_LoadLayout = [](const char* file) { return LoadLayout(file); };
}

QuiblyLobbyScene::~QuiblyLobbyScene() = default;

// A missing layout yields no window, and every helper below ignores a null window, so the scene
// runs with either layout absent.
kv::KVWnd* QuiblyLobbyScene::Find(kv::KVWnd* layout, const wchar_t* name) const
{
    return layout ? layout->FindWindow(name) : nullptr;
}

// A window that is fading out counts as not shown, so asking to show it sets it visible again;
// SetVisible is called only on a change.
void QuiblyLobbyScene::ShowPicture(kv::KVWnd* window, bool show)
{
    if (!window)
        return;
    const bool shown = window->IsVisible() && !window->IsHiding();
    if (shown != show)
        window->SetVisible(show);
}

// SetEnabled is called only when the state actually changes.
void QuiblyLobbyScene::Enable(kv::KVWnd* window, bool enable)
{
    if (window && window->IsEnabled() != enable)
        window->SetEnabled(enable);
}

// Windows that are not labels are left untouched.
void QuiblyLobbyScene::SetText(kv::KVWnd* window, const std::wstring& text)
{
    // Names and records come from other players: cut to the row, never over the next column.
    if (auto* label = dynamic_cast<kv::KVLabel*>(window))
        label->SetFittedText(text);
}

// False without matchmaking or before a lobby id is known; otherwise compares the lobby's owner
// with the local user.
bool QuiblyLobbyScene::OwnsLobby() const
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    return matchmaking && m_steamIDLobby.IsValid() && matchmaking->GetLobbyOwner(m_steamIDLobby) == LocalUser();
}

// The popup handlers below read a param from their message and compare it with the values passed
// here, such as kStayInRoom.
void QuiblyLobbyScene::OpenMessageBox(const wchar_t* title, const wchar_t* message, int32_t param)
{
    // Without its layouts the scene is not current: nothing is shown over another scene.
    if (!m_pJoinLayout && !m_pRoomLayout) {
        DFLog(LOG_WARN, L"Lobby : %s (%s) while the lobby is not shown", title, message);
        return;
    }
    // Any open box is closed first, so a new notice replaces it rather than stacking.
    m_MessageBox.Close();
    if (!m_MessageBox.Open())
        return;
    // Title and message are set only after Open succeeds; a failed Open shows nothing.
    m_MessageBox.m_nParam = param;
    m_MessageBox.SetTitle(title);
    m_MessageBox.SetMessage(message);
}

// Entering and leaving.

int QuiblyLobbyScene::Enter(int a, int)
{
    // A join whose answer never came in an earlier visit does not hold this one up.
    m_bJoinInProgress = 0;
    // Stops the results music a finished match may have left playing.
    SoundTable.StopSoundByKey(kMusicResults);
    m_nEnterArg = a;
    m_nBackground = GetRenderBackend().GetTextureHandle(kBackground, true);

    // Both layouts are loaded before anything looks up a window, since every Join and Room lookup
    // goes through them.
    m_pJoinLayout = m_LoadLayout ? m_LoadLayout(kJoinLayout) : nullptr;
    m_pRoomLayout = m_LoadLayout ? m_LoadLayout(kRoomLayout) : nullptr;
    for (kv::KVWnd* layout : {m_pJoinLayout, m_pRoomLayout}) {
        if (!layout) {
            DFLog(LOG_WARN, L"Lobby : a layout cannot be loaded; the lobby goes on without it");
            continue;
        }
        // The scene shows and hides its views itself.
        layout->SetAnimationMask(layout->GetAnimationMask() & ~kv::KVWnd::kAnimDrivesVisible);
        // Both layouts sit on the same layer.
        layout->SetZOrder(kLayoutLayer);
    }

    // Mode images, then scene message handlers, then button handlers, all after the layouts exist
    // so the lookups find their windows.
    ShowModeImages();
    RegisterMessageHandlers();
    WireButtons();
    // The skin buttons and their lock pictures are hidden in every entry mode.
    for (const wchar_t* name : {L"btn_multi_skin_1", L"btn_multi_skin_2", L"btn_multi_skin_3", L"Pic_multi_skin2_lock",
                                L"Pic_multi_skin3_lock"})
        ShowPicture(Room(name), false);
    g_nLoadingMode = kLoadingModeLoading;

    // a picks one of three entry modes; the room view flag set here decides which Fill method does
    // anything later.
    switch (a) {
    // Hosting hides both layouts until the lobby exists; OnLobbyCreated then shows the room
    // through FillRoomView.
    case kEnterHost:
        ShowPicture(m_pJoinLayout, false);
        ShowPicture(m_pRoomLayout, false);
        m_bRoomView = 1;
        for (const wchar_t* name : {L"Pic_multi_room_guest_id_back", L"Btn_multi_room_ready", L"Btn_multi_room_ready1",
                                    L"WndEx_multi_room_guest_on"})
            ShowPicture(Room(name), false);
        // The start button stays disabled until FillRoomView sees two ready members.
        Enable(Room(L"Anibtn_multi_room_start"), false);
        // The lobby is asked for by the first frame, on the main thread, where its answer
        // arrives: an answer can never come before the call is bound to its handler.
        m_nFirstFrameRequest = kEnterHost;
        break;
    case kEnterJoin:
        ShowPicture(m_pJoinLayout, true);
        ShowPicture(m_pRoomLayout, false);
        m_bRoomView = 0;
        m_nFirstFrameRequest = kEnterJoin;
        break;
    // Coming back from a match shows the room at once and writes the updated record under the key
    // for this player's role.
    case kEnterBackFromMatch:
        ShowPicture(m_pJoinLayout, false);
        ShowPicture(m_pRoomLayout, true);
        ShowPicture(Room(L"Pic_Starting"), false);
        m_bRoomView = 1;
        if (ISteamMatchmaking* matchmaking = SteamMatchmaking()) {
            // g_nMultiRecord is turned into text, then written under HostRecord or GuestRecord
            // depending on who owns the lobby.
            const std::string record = RecordText(g_nMultiRecord);
            const bool host = OwnsLobby();
            matchmaking->SetLobbyData(m_steamIDLobby, host ? "HostRecord" : "GuestRecord", record.c_str());
            DFLog(host ? L"Send Host %s" : L"Send Guest %s", platform::Widen(record).c_str());
        }
        // Blocks the thread for m_nReturnPauseMs milliseconds before the view is filled.
        Sleep(m_nReturnPauseMs);
        break;
    // Any other value leaves the layouts as loaded and m_bRoomView unchanged.
    default:
        break;
    }

    // A new visit starts on the first page and outside any start; FillRoomView returns early
    // unless the room view has a lobby.
    m_nPage = 0;
    m_bStarting = 0;
    m_fStartingSeconds = 0.0f;
    FillRoomView();

    // The cursor is shown, and its rects are replaced by one rect of kind kCursorBlock covering
    // 1024 by 768.
    g_Mouse.m_bVisible = 1;
    g_Mouse.ClearRects();
    g_Mouse.AddRect(kCursorBlock, RECT{0, 0, 1024, 768});

    // A game server left from a match is deleted by the first frame, on the main thread, where
    // its own frames run.
    m_bDeleteLeftoverServer = true;
    return 1;
}

// Detaching the layouts and clearing their pointers makes OpenMessageBox treat the scene as not
// current from here on.
void QuiblyLobbyScene::Leave()
{
    if (DXSoundServer* server = DXSoundServer::GetSingletonPtr())
        server->StopAllEffects();
    m_MessageBox.Close();
    kv::KVSystem& system = kv::GetKVSystem();
    if (m_pJoinLayout)
        system.DetachWindow(m_pJoinLayout);
    if (m_pRoomLayout)
        system.DetachWindow(m_pRoomLayout);
    // Both pointers are cleared whether or not they were detached.
    m_pJoinLayout = nullptr;
    m_pRoomLayout = nullptr;
    m_pBrowser.reset();
    m_ChatLines.clear();
}

// Each message id maps to one handler, which gets the raw payload and its byte count.
void QuiblyLobbyScene::RegisterMessageHandlers()
{
    AddHandler(MSG_POPUP_OK, nullptr, &QuiblyLobbyScene::OnPopUpOk);
    AddHandler(MSG_POPUP_YES, nullptr, &QuiblyLobbyScene::OnPopUpYes);
    AddHandler(MSG_POPUP_NO, nullptr, &QuiblyLobbyScene::OnPopUpNo);
    AddHandler(MSG_LOBBY_LIST_CHANGED, nullptr, &QuiblyLobbyScene::OnListChangedMessage);
    AddHandler(MSG_LOBBY_CHANGED, nullptr, &QuiblyLobbyScene::OnLobbyChangedMessage);
    AddHandler(kSceneMessageChangeScene, nullptr, &QuiblyLobbyScene::OnChangeScene);
    AddHandler(MSG_LOBBY_GAME_STARTING, nullptr, &QuiblyLobbyScene::OnGameStartingMessage);
    AddHandler(MSG_LOBBY_START_GAME, nullptr, &QuiblyLobbyScene::OnStartGameMessageData);
    AddHandler(MSG_LOBBY_CHAT, nullptr, &QuiblyLobbyScene::OnChatMessageData);
}

// Binds every button of both layouts; a window missing from its layout is skipped, and the event
// defaults to a click.
void QuiblyLobbyScene::WireButtons()
{
    using S = QuiblyLobbyScene;
    using Handler = void (S::*)(kv::EventArgs&);
    // this is captured in each handler, so the bindings must not outlive the scene.
    auto bind = [this](kv::KVWnd* window, Handler handler, const wchar_t* event = kv::EventClicked) {
        if (window)
            window->AddHandler(event, kv::MakeHandler(this, handler));
    };
    bind(Join(L"Anibtn_sub_btn_exit"), &S::OnExitToMenu);
    bind(Room(L"Anibtn_sub_btn_exit"), &S::OnExitRoom);
    bind(Join(L"Btn_join_type_battle"), &S::OnTypeBattle);
    bind(Join(L"Btn_join_type_push"), &S::OnTypePush);
    bind(Join(L"Btn_join_type_all"), &S::OnTypeAll);
    bind(Join(L"Btn_join_status_joinable"), &S::OnStatusJoinable);
    bind(Join(L"Btn_join_status_all"), &S::OnStatusAll);
    bind(Join(L"Btn_join_kevrin"), &S::OnReload);
    bind(Join(L"Btn_join_host_battle"), &S::OnHostBattleButton);
    bind(Join(L"Btn_join_host_push"), &S::OnHostPushButton);
    // Every row's join button shares one handler, which reads the row number back from the
    // button's name.
    for (int i = 1; i <= kRowsPerPage; ++i)
        bind(Join((L"Btn_join_" + std::to_wstring(i)).c_str()), &S::OnJoinButton);
    bind(Join(L"Btn_join_prev"), &S::OnPrevPage);
    bind(Join(L"Btn_join_next"), &S::OnNextPage);
    // The chat input sends on Enter key down, not on a click.
    bind(Room(L"Edit_multi_room_chat_input"), &S::OnChatEnter, kv::EventEnterKeyDown);
    bind(Room(L"Btn_multi_room_ready"), &S::OnReady);
    bind(Room(L"Btn_multi_room_ready1"), &S::OnNotReady);
    bind(Room(L"Anibtn_multi_room_start"), &S::OnStartButton);
    bind(Room(L"Btn_multi_room_selecttype_battle"), &S::OnSelectBattle);
    bind(Room(L"Btn_multi_room_selecttype_push"), &S::OnSelectPush);
}

// The frame.

int QuiblyLobbyScene::Update(float seconds)
{
    // The deferred entry request runs here once: hosting creates a battle lobby; joining creates
    // the browser and fills the list, with the first timed reload one kReloadSeconds away.
    if (m_nFirstFrameRequest == kEnterHost) {
        OnHostBattle();
    } else if (m_nFirstFrameRequest == kEnterJoin) {
        m_pBrowser = std::make_unique<QuiblyLobbyBrowser>();
        m_fReloadTimer = kReloadSeconds;
        FillListView();
    }
    // Cleared so the request runs once per Enter.
    m_nFirstFrameRequest = 0;
    // The leftover server is deleted once. OnStartGame clears this flag, so a server it makes
    // before this frame is never deleted here.
    if (m_bDeleteLeftoverServer) {
        m_bDeleteLeftoverServer = false;
        delete g_pSteamServer;
        g_pSteamServer = nullptr;
    }
    // UI, message box, record publishing and cursor advance every frame, in this order.
    kv::GetKVSystem().Update(seconds);
    m_MessageBox.Update(seconds);
    PublishOwnRecord();
    g_Mouse.Update(seconds);
    // The timer runs only while a browser exists and the timer is positive. Adding a period keeps
    // the overshoot: a timer at -0.1 becomes kReloadSeconds - 0.1.
    if (m_pBrowser && m_fReloadTimer > 0) {
        m_fReloadTimer -= seconds;
        if (m_fReloadTimer <= 0) {
            m_pBrowser->RequestList();
            m_fReloadTimer += kReloadSeconds;
        }
    }
    // While starting, the match is given kStartTimeoutSeconds to reach a begun state.
    if (m_bStarting) {
        m_fStartingSeconds += seconds;
        // Without a client the state counts as refused, so the start ends in this same frame.
        const int state = g_pSteamClient ? g_pSteamClient->m_eConnectedStatus : clientstate::kAuthRefused;
        const bool begun = state == clientstate::kWaitingForPlayers || state == clientstate::kStartOfMatch ||
                           state == clientstate::kInMatch;
        // A refusal ends the start at any time; the timeout applies only while none of the three
        // begun states is reached.
        if (state == clientstate::kAuthRefused || (!begun && m_fStartingSeconds >= kStartTimeoutSeconds))
            EndStartingWithNotice();
    }
    return 1;
}

// Does nothing outside a lobby. The record goes under the key for this player's role.
void QuiblyLobbyScene::PublishOwnRecord()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking || !m_pLobby || !m_steamIDLobby.IsValid())
        return;
    const bool host = OwnsLobby();
    const char* key = host ? "HostRecord" : "GuestRecord";
    const std::string record = RecordText(g_nMultiRecord);
    const char* published = matchmaking->GetLobbyData(m_steamIDLobby, key);
    // Lobby data is written only when the text differs; a key with no data counts as different.
    if (published && record == published)
        return;
    matchmaking->SetLobbyData(m_steamIDLobby, key, record.c_str());
    DFLog(host ? L"Send Host %s" : L"Send Guest %s", platform::Widen(record).c_str());
}

// Clears the start state first, because FillRoomView returns early while m_bStarting is set.
void QuiblyLobbyScene::EndStartingWithNotice()
{
    // The match never began: back to the room, ready to try again.
    DFLog(LOG_WARN, L"Lobby : the match did not start; back to the room");
    m_bStarting = 0;
    m_fStartingSeconds = 0.0f;
    // The client is dropped from the server and put back in the lobby state, so OnGameStarting may
    // run again.
    if (g_pSteamClient) {
        g_pSteamClient->DisconnectFromServer();
        g_pSteamClient->m_eConnectedStatus = clientstate::kInLobby;
    }
    // The owner clears game_starting and deletes its server, so OnStartGame may run again; a guest
    // drops its ready flag instead.
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking()) {
        if (OwnsLobby()) {
            matchmaking->SetLobbyData(m_steamIDLobby, "game_starting", "0");
            delete g_pSteamServer;
            g_pSteamServer = nullptr;
        } else {
            matchmaking->SetLobbyMemberData(m_steamIDLobby, "ready", "0");
        }
    }
    ShowPicture(Room(L"Pic_Starting"), false);
    FillRoomView();
    // kStayInRoom makes OnPopUpOk keep the player in the room rather than leave for the menu.
    OpenMessageBox(L"ALARM", L"CONNECTION FAILED", kStayInRoom);
}

// Draw order: the background, then the whole UI tree, then the cursor on top.
int QuiblyLobbyScene::Render()
{
    GetRenderBackend().DrawSprite(m_nBackground, 0xFFFFFFFF, nullptr);
    if (kv::KVWnd* root = kv::GetKVSystem().GetRootLayer())
        root->Draw();
    g_Mouse.Draw();
    return 1;
}

// Every window message goes to the UI after the Enter key check.
int QuiblyLobbyScene::MsgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Enter puts the typing into the chat line before the key reaches it.
    if (msg == WM_KEYDOWN && wParam == 13) {
        kv::KVSystem& system = kv::GetKVSystem();
        kv::KVWnd* input = Room(L"Edit_multi_room_chat_input");
        // Focus is moved only when the chat input exists and does not already have it.
        if (input && system.GetFocusWindow() != input)
            system.SetFocus(input);
    }
    return ForwardToUi(msg, wParam, lParam);
}

// The list view.

void QuiblyLobbyScene::FillListView()
{
    // Only the list view with a browser is filled; in the room view this returns at once.
    if (m_bRoomView || !m_pBrowser)
        return;
    ShowPicture(m_pRoomLayout, false);
    ShowPicture(m_pJoinLayout, true);
    // The button at index i is disabled when the mode filter equals i, so this array's order must
    // follow the filter's values.
    const wchar_t* types[] = {L"Btn_join_type_battle", L"Btn_join_type_push", L"Btn_join_type_all"};
    for (int i = 0; i < 3; ++i)
        Enable(Join(types[i]), i != m_pBrowser->m_nModeFilter);
    // The joinable button is disabled when the filter is 0 and the all button when it is 1, so the
    // current choice is never offered again.
    Enable(Join(L"Btn_join_status_joinable"), m_pBrowser->m_nJoinFilter != 0);
    Enable(Join(L"Btn_join_status_all"), m_pBrowser->m_nJoinFilter != 1);
    ShowPicture(Join(L"Wnd_join_unreachable"), m_pBrowser->m_bBackendUnreachable);

    const int rows = m_pBrowser->GetEntryCount();
    // Ceiling division by kRowsPerPage: 0 rows give 0 pages and last -1; 2*kRowsPerPage+1 rows
    // give 3 pages and last 2.
    const int pages = rows / kRowsPerPage + (rows % kRowsPerPage != 0 ? 1 : 0);
    const int last = pages - 1;
    // A list that shrank keeps the page on its last page, never past it.
    if (m_nPage > last)
        m_nPage = last > 0 ? last : 0;
    // With no rows the page is clamped to 0 and both buttons are disabled; next is enabled only
    // when a later page exists.
    Enable(Join(L"Btn_join_prev"), m_nPage > 0);
    Enable(Join(L"Btn_join_next"), rows > 0 && m_nPage != last);
    // An empty list shows page 0 of 0 rather than 1 of 0.
    SetText(Join(L"Pic_iqpuzzle_page"), rows > 0 ? Format(m_nPage + 1) : L"0");
    SetText(Join(L"Pic_iqpuzzle_page_full"), Format(pages));

    // Row i of the page shows entry m_nPage*kRowsPerPage + i - 1; a missing entry hides that row's
    // slot picture.
    for (int i = 1; i <= kRowsPerPage; ++i) {
        const std::wstring n = std::to_wstring(i);
        // GetEntry is given indexes past the end of the list, and a null result is handled.
        const LobbyListEntry* row = m_pBrowser->GetEntry(m_nPage * kRowsPerPage + i - 1);
        kv::KVWnd* slot = Join((L"Pic_list_slot_on_" + n).c_str());
        if (!row) {
            ShowPicture(slot, false);
            continue;
        }
        ShowPicture(slot, true);
        // Mode 2 marks a battle lobby and mode 1 a push lobby, the same values OnLobbyCreated and
        // SetModeData write.
        ShowPicture(Join((L"Pic_join_icon_battle_" + n).c_str()), row->m_nMode == 2);
        ShowPicture(Join((L"Pic_join_icon_push_" + n).c_str()), row->m_nMode == 1);
        SetText(Join((L"Label_join_hostid_" + n).c_str()), row->m_Name);
        SetText(Join((L"Label_join_hostrecord_" + n).c_str()), row->m_HostRecord);
        kv::KVWnd* guestId = Join((L"Label_join_guestid_" + n).c_str());
        kv::KVWnd* guestRecord = Join((L"Label_join_guestrecord_" + n).c_str());
        // A lobby with a guest shows the guest's name and record in place of its join button.
        ShowPicture(Join((L"Btn_join_" + n).c_str()), !row->m_bHasGuest);
        ShowPicture(guestId, row->m_bHasGuest != 0);
        ShowPicture(guestRecord, row->m_bHasGuest != 0);
        if (row->m_bHasGuest) {
            SetText(guestId, row->m_GuestName);
            SetText(guestRecord, row->m_GuestRecord);
        }
    }
}

// Stops at the first page, then refills.
void QuiblyLobbyScene::OnPrevPage(kv::EventArgs&)
{
    if (m_nPage > 0)
        --m_nPage;
    FillListView();
}

void QuiblyLobbyScene::OnNextPage(kv::EventArgs&)
{
    const int rows = m_pBrowser ? m_pBrowser->GetEntryCount() : 0;
    // The highest page index is rows/kRowsPerPage, minus one when the division is exact:
    // 2*kRowsPerPage rows allow up to page 1, and 0 rows allow none.
    if (m_nPage + 1 <= rows / kRowsPerPage - (rows % kRowsPerPage == 0 ? 1 : 0))
        ++m_nPage;
    FillListView();
}

// slot counts from 0 within the current page.
void QuiblyLobbyScene::JoinListEntry(int slot)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    // A join still waiting for its answer blocks another; the flag is cleared by OnLobbyEntered or
    // by the next Enter.
    if (!m_pBrowser || m_bJoinInProgress || !matchmaking)
        return;
    const LobbyListEntry* row = m_pBrowser->GetEntry(m_nPage * kRowsPerPage + slot);
    if (!row)
        return;
    // The call's answer is bound to OnLobbyEntered through m_LobbyEntered.
    m_LobbyEntered.Set(matchmaking->JoinLobby(CSteamID(row->m_ulSteamIDLobby)), this, &QuiblyLobbyScene::OnLobbyEntered);
    m_bJoinInProgress = 1;
}

// Finds the row from the clicked button's name.
void QuiblyLobbyScene::OnJoinButton(kv::EventArgs& args)
{
    auto* clicked = dynamic_cast<kv::WindowEventArgs_<kv::KVButton>*>(&args);
    if (!clicked || !clicked->sender)
        return;
    const std::wstring name = clicked->sender->GetName();
    // "Btn_join_3" yields 3, and so slot 2; a name with no digits after the prefix yields 0 and is
    // rejected below.
    const int slot = std::wcstol(name.c_str() + std::wcslen(L"Btn_join_"), nullptr, 10);
    if (slot >= 1 && slot <= kRowsPerPage)
        JoinListEntry(slot - 1);
}

// Clears the pending join, whatever the answer.
void QuiblyLobbyScene::OnLobbyEntered(LobbyEnter_t* result, bool ioFailure)
{
    m_bJoinInProgress = 0;
    // result is read only when there was no I/O failure. Every other failed answer is shown as
    // ROOM FULL.
    if (ioFailure || result->m_EChatRoomEnterResponse != k_EChatRoomEnterResponseSuccess) {
        OpenMessageBox(L"ALARM", L"ROOM FULL");
        return;
    }
    // Dropping the browser also stops the list reload timer in Update.
    m_pBrowser.reset();
    m_pLobby = std::make_unique<QuiblyLobby>();
    m_steamIDLobby = CSteamID(result->m_ulSteamIDLobby);
    m_pLobby->SetLobby(m_steamIDLobby);
    if (g_pSteamClient) {
        g_pSteamClient->m_steamIDLobby = m_steamIDLobby;
        g_pSteamClient->m_eConnectedStatus = clientstate::kInLobby;
    }
    // The guest publishes its record under GuestRecord as it enters.
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyData(m_steamIDLobby, "GuestRecord", RecordText(g_nMultiRecord).c_str());
    m_bRoomView = 1;
    m_nPage = 0;
    // The session score starts over for each new room.
    g_nSessionRecord = kNoMultiRecord;
    FillRoomView();
}

// A pending join blocks creating a lobby.
void QuiblyLobbyScene::CreateLobby(bool battle)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (m_bJoinInProgress || !matchmaking)
        return;
    // Creates a public lobby for two members; the answer goes to the battle or push callback.
    m_LobbyCreated.Set(matchmaking->CreateLobby(k_ELobbyTypePublic, 2), this,
                       battle ? &QuiblyLobbyScene::OnBattleLobbyCreated : &QuiblyLobbyScene::OnPushLobbyCreated);
}

void QuiblyLobbyScene::OnHostBattle()
{
    CreateLobby(true);
}

void QuiblyLobbyScene::OnHostPush()
{
    CreateLobby(false);
}

void QuiblyLobbyScene::OnBattleLobbyCreated(LobbyCreated_t* result, bool ioFailure)
{
    OnLobbyCreated(result, ioFailure, "2");
}

void QuiblyLobbyScene::OnPushLobbyCreated(LobbyCreated_t* result, bool ioFailure)
{
    OnLobbyCreated(result, ioFailure, "1");
}

// On any failure only a notice is shown, and the scene stays where it was.
void QuiblyLobbyScene::OnLobbyCreated(LobbyCreated_t* result, bool ioFailure, const char* mode)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (ioFailure || result->m_eResult != k_EResultOK || !matchmaking) {
        OpenMessageBox(L"WARN", L"ROOM CREATE FAIL");
        return;
    }
    m_pLobby = std::make_unique<QuiblyLobby>();
    m_steamIDLobby = CSteamID(result->m_ulSteamIDLobby);
    ISteamFriends* friends = SteamFriends();
    // The name holds the persona name plus the suffix, and is cut to 255 bytes of UTF-8 before it
    // is stored.
    char name[300];
    std::snprintf(name, sizeof name, "%s's lobby", friends ? friends->GetPersonaName() : "");
    matchmaking->SetLobbyData(m_steamIDLobby, "name", CutUtf8(name, 255).c_str());
    matchmaking->SetLobbyData(m_steamIDLobby, "Mode", mode);
    matchmaking->SetLobbyData(m_steamIDLobby, "Type", "0");
    matchmaking->SetLobbyData(m_steamIDLobby, "HostRecord", RecordText(g_nMultiRecord).c_str());
    m_pLobby->SetLobby(m_steamIDLobby);
    if (g_pSteamClient)
        g_pSteamClient->m_steamIDLobby = m_steamIDLobby;
    // The member limit of two matches the two-member checks in FillRoomView and OnStartGame.
    matchmaking->SetLobbyMemberLimit(m_steamIDLobby, 2);
    // The owner marks itself ready at once.
    matchmaking->SetLobbyMemberData(m_steamIDLobby, "ready", "1");
    g_nSessionRecord = kNoMultiRecord;
    if (g_pSteamClient)
        g_pSteamClient->m_eConnectedStatus = clientstate::kInLobby;
    m_bRoomView = 1;
    m_pBrowser.reset();
    m_bJoinInProgress = 0;
    m_nPage = 0;
    FillRoomView();
}

// The room view.

void QuiblyLobbyScene::ShowModeImages()
{
    // With no mode data the mode is 0, and the current skin's pictures are left as they were.
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    const char* modeText = matchmaking ? matchmaking->GetLobbyData(m_steamIDLobby, "Mode") : nullptr;
    const int mode = modeText ? std::atoi(modeText) : 0;
    const int k = SkinTable.GetCurrentSkin() + 1;
    for (int i = 1; i <= 3; ++i) {
        kv::KVWnd* battle = Room((L"Pic_multi_room_image_battle_" + std::to_wstring(i)).c_str());
        kv::KVWnd* push = Room((L"Pic_multi_room_image_push_" + std::to_wstring(i)).c_str());
        // Only the picture whose suffix equals the current skin index plus one is shown; the other
        // two are always hidden.
        if (i != k) {
            ShowPicture(battle, false);
            ShowPicture(push, false);
        } else if (mode == 1) {
            ShowPicture(push, true);
            ShowPicture(battle, false);
        } else if (mode == 2) {
            ShowPicture(battle, true);
            ShowPicture(push, false);
        }
    }
}

// Rebuilds the room from lobby data; it does nothing outside the room view, without a lobby, while
// starting, or without the room layout.
void QuiblyLobbyScene::FillRoomView()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    // m_bStarting keeps the starting picture on screen until the start ends.
    if (!m_bRoomView || !m_pLobby || m_bStarting || !matchmaking || !m_pRoomLayout)
        return;
    ShowPicture(m_pRoomLayout, true);
    ShowPicture(Room(L"Pic_Starting"), false);
    ShowPicture(m_pJoinLayout, false);

    // Each record label is updated only when its key has data.
    if (const char* record = matchmaking->GetLobbyData(m_steamIDLobby, "HostRecord"))
        SetText(Room(L"Label_multi_room_hostrecord"), LobbyText(record));
    if (const char* record = matchmaking->GetLobbyData(m_steamIDLobby, "GuestRecord"))
        SetText(Room(L"Label_multi_room_guestrecord"), LobbyText(record));

    // All six mode pictures are hidden, then at most one is shown for the current skin.
    for (int i = 1; i <= 3; ++i) {
        ShowPicture(Room((L"Pic_multi_room_image_battle_" + std::to_wstring(i)).c_str()), false);
        ShowPicture(Room((L"Pic_multi_room_image_push_" + std::to_wstring(i)).c_str()), false);
    }
    const char* modeText = matchmaking->GetLobbyData(m_steamIDLobby, "Mode");
    const int mode = modeText ? std::atoi(modeText) : 0;
    const std::wstring k = std::to_wstring(SkinTable.GetCurrentSkin() + 1);
    // The button for the current mode is disabled, so only a switch to the other mode is offered.
    if (mode == 1) {
        Enable(Room(L"Btn_multi_room_selecttype_push"), false);
        Enable(Room(L"Btn_multi_room_selecttype_battle"), true);
        ShowPicture(Room((L"Pic_multi_room_image_push_" + k).c_str()), true);
    } else if (mode == 2) {
        Enable(Room(L"Btn_multi_room_selecttype_battle"), false);
        Enable(Room(L"Btn_multi_room_selecttype_push"), true);
        ShowPicture(Room((L"Pic_multi_room_image_battle_" + k).c_str()), true);
    }

    const CSteamID owner = matchmaking->GetLobbyOwner(m_steamIDLobby);
    const CSteamID self = LocalUser();
    SetText(Room(L"Label_multi_room_hostid"), PersonaName(owner));
    const int members = matchmaking->GetNumLobbyMembers(m_steamIDLobby);
    // The owner sees the host panel and the game type choice. The start button is enabled only
    // with two members who are all ready.
    if (owner == self) {
        ShowPicture(Room(L"WndEx_multi_room_Host_on"), true);
        ShowPicture(Room(L"Wnd_multi_room_gametype"), true);
        ShowPicture(Room(L"WndEx_multi_room_guest_on"), false);
        Enable(Room(L"Anibtn_multi_room_start"), m_pLobby->AllMembersReady() && members == 2);
    } else {
        ShowPicture(Room(L"Wnd_multi_room_gametype"), false);
        ShowPicture(Room(L"WndEx_multi_room_Host_on"), false);
        ShowPicture(Room(L"WndEx_multi_room_guest_on"), true);
        // The start button lives in the owner's window; a layout that places it elsewhere still
        // never offers it to the guest.
        Enable(Room(L"Anibtn_multi_room_start"), false);
    }

    // With a two-member limit, at most one member passes the owner check below.
    for (int i = 0; i < members; ++i) {
        const CSteamID member = matchmaking->GetLobbyMemberByIndex(m_steamIDLobby, i);
        if (member == owner)
            continue;
        SetText(Room(L"Label_multi_room_guestid"), PersonaName(member));
        const char* readyText = matchmaking->GetLobbyMemberData(m_steamIDLobby, member, "ready");
        const bool ready = readyText && std::atoi(readyText) == 1;
        kv::KVWnd* readyPicture = Room(L"Pic_multi_room_guest_ready");
        // The badge's state is read before it is updated, so a change in the guest's ready flag
        // can be detected.
        const bool wasReady = readyPicture && readyPicture->IsVisible() && !readyPicture->IsHiding();
        if (member == self) {
            // The two buttons share one place: only the one that can be pressed is shown, so a
            // greyed cancel never stands over the ready button.
            ShowPicture(Room(L"Btn_multi_room_ready"), !ready);
            ShowPicture(Room(L"Btn_multi_room_ready1"), ready);
            Enable(Room(L"Btn_multi_room_ready"), !ready);
            Enable(Room(L"Btn_multi_room_ready1"), ready);
        } else if (ready != wasReady) {
            OnlineSounds().Play(ready ? kSoundReady : kSoundNotReady);
        }
        // The badge on the guest's card tells its state on both screens.
        ShowPicture(readyPicture, ready);
        ShowPicture(Room(L"Pic_multi_room_guest_notready"), !ready);
    }

    // With no guest, the guest widgets are hidden and its name and record are cleared.
    if (members <= 1) {
        for (const wchar_t* name : {L"Pic_multi_room_guest_id_back", L"Btn_multi_room_ready", L"Btn_multi_room_ready1",
                                    L"Pic_multi_room_guest_ready", L"Pic_multi_room_guest_notready"})
            ShowPicture(Room(name), false);
        SetText(Room(L"Label_multi_room_guestid"), L"");
        SetText(Room(L"Label_multi_room_guestrecord"), L"");
    } else {
        // On the owner's view both ready buttons are shown.
        ShowPicture(Room(L"Pic_multi_room_guest_id_back"), true);
        // The guest's own view has shown its one button above.
        if (owner == self)
            for (const wchar_t* name : {L"Btn_multi_room_ready", L"Btn_multi_room_ready1"})
                ShowPicture(Room(name), true);
    }

    // The session score is counted from the local player's side: a guest with 3 wins and 1 loss
    // shows 1 for the host and 3 for the guest.
    const int wins = MultiRecordWins(g_nSessionRecord);
    const int losses = MultiRecordLosses(g_nSessionRecord);
    const bool host = owner == self;
    SetText(Room(L"multi_score_host"), Format(host ? wins : losses));
    SetText(Room(L"multi_score_geust"), Format(host ? losses : wins));
}

// Ready cannot be set during a start; OnNotReady has no such check.
void QuiblyLobbyScene::OnReady(kv::EventArgs&)
{
    if (m_bStarting)
        return;
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyMemberData(m_steamIDLobby, "ready", "1");
}

void QuiblyLobbyScene::OnNotReady(kv::EventArgs&)
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyMemberData(m_steamIDLobby, "ready", "0");
}

// The mode cannot be changed during a start.
void QuiblyLobbyScene::SetModeData(const char* mode)
{
    if (m_bStarting)
        return;
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyData(m_steamIDLobby, "Mode", mode);
}

void QuiblyLobbyScene::OnSelectBattle(kv::EventArgs&)
{
    SetModeData("2");
}

void QuiblyLobbyScene::OnSelectPush(kv::EventArgs&)
{
    SetModeData("1");
}

// The same checks as the start button's enabling, repeated here because the call can come without
// the button.
void QuiblyLobbyScene::OnStartGame()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    // Only the lobby's owner starts the match: a guest's server would admit nobody but itself.
    if (!m_pLobby || !matchmaking || !OwnsLobby() || !m_pLobby->AllMembersReady() ||
        matchmaking->GetNumLobbyMembers(m_steamIDLobby) != 2)
        return;
    // A start already marked in lobby data is not made again.
    const char* starting = matchmaking->GetLobbyData(m_steamIDLobby, "game_starting");
    if (starting && std::atoi(starting) == 1)
        return;
    // Clearing the deferred deletion keeps the first frame from deleting the server made below.
    m_bDeleteLeftoverServer = false;
    delete g_pSteamServer;
    g_pSteamServer = nullptr;
    // game_starting is set before the server is created.
    matchmaking->SetLobbyData(m_steamIDLobby, "game_starting", "1");
    g_pSteamServer = new CSteamServer();
    // The server expects as many players as the lobby has members, two after the check above.
    g_pSteamServer->m_uExpectedPlayers = static_cast<uint32_t>(matchmaking->GetNumLobbyMembers(m_steamIDLobby));
    m_bStarting = 1;
    m_fStartingSeconds = 0.0f;
    ShowPicture(Room(L"Pic_Starting"), true);
}

void QuiblyLobbyScene::OnStartButton(kv::EventArgs&)
{
    OnStartGame();
}

// The guest's side of a start: it connects to the server the owner set on the lobby.
void QuiblyLobbyScene::OnGameStarting()
{
    // Only a client that is in the lobby, not already starting, and holds no server of its own
    // connects, so the owner never runs this.
    if (m_bStarting || !g_pSteamClient || g_pSteamClient->m_eConnectedStatus != clientstate::kInLobby || g_pSteamServer)
        return;
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!matchmaking)
        return;
    uint32_t ip = 0;
    uint16_t port = 0;
    CSteamID server;
    // A valid server id is preferred; otherwise the address and port from lobby data are used.
    matchmaking->GetLobbyGameServer(m_steamIDLobby, &ip, &port, &server);
    if (server.IsValid())
        g_pSteamClient->InitiateServerConnection(server);
    else
        g_pSteamClient->InitiateServerConnection(ip, port);
    // The guest drops its ready flag as it leaves for the match.
    matchmaking->SetLobbyMemberData(m_steamIDLobby, "ready", "0");
    m_bStarting = 1;
    m_fStartingSeconds = 0.0f;
    ShowPicture(Room(L"Pic_Starting"), true);
}

// Only type 0 changes scene, and only for modes 2 and 1; anything else is ignored.
void QuiblyLobbyScene::OnStartGameMessage(int32_t type, int32_t mode)
{
    if (type != 0)
        return;
    const char* scene = mode == 2 ? kBattleScene : mode == 1 ? kPushScene : nullptr;
    if (!scene)
        return;
    // The net ready count is set before the scene changes.
    g_nNetReadyCount = 1;
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(scene, 0, 0);
}

// Returns to the list view and leaves the lobby on Steam.
void QuiblyLobbyScene::LeaveRoom()
{
    ShowPicture(m_pJoinLayout, true);
    ShowPicture(m_pRoomLayout, false);
    m_bRoomView = 0;
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->LeaveLobby(m_steamIDLobby);
    // The id is reset, so OwnsLobby is false until another lobby is entered.
    m_steamIDLobby = CSteamID();
    m_pLobby.reset();
    m_ChatLines.clear();
    if (auto* chat = dynamic_cast<kv::KVTextArea*>(Room(L"TextArea_multi_room_chat_box"))) {
        chat->Clear();
        chat->SetFirstVisibleLine(0);
    }
    // A fresh browser brings back the list and its reload timer.
    m_pBrowser = std::make_unique<QuiblyLobbyBrowser>();
    m_fReloadTimer = kReloadSeconds;
    FillListView();
}

void QuiblyLobbyScene::OnExitRoom(kv::EventArgs&)
{
    LeaveRoom();
}

// The scene change is posted as a message, not made directly.
void QuiblyLobbyScene::OnExitToMenu(kv::EventArgs&)
{
    PayloadWriter change;
    // OnChangeScene expects 64 name bytes after the 4-byte id word, then the two ints at offsets
    // 68 and 72, 76 bytes in all.
    change.Text(kMainMenuScene, 64).I32(4).I32(0);
    change.PostTo(OnlineMessages(), kSceneMessageChangeScene);
}

// Chat.

void QuiblyLobbyScene::SendChat()
{
    // Does nothing without the chat input; without matchmaking the text is still wiped.
    auto* input = dynamic_cast<kv::KVEdit*>(Room(L"Edit_multi_room_chat_input"));
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (!input)
        return;
    // The text is cut to kChatBytes - 1 bytes of UTF-8; the length sent leaves out the terminator.
    const std::string text = CutUtf8(platform::Narrow(input->text), kChatBytes - 1);
    if (matchmaking)
        matchmaking->SendLobbyChatMsg(m_steamIDLobby, text.c_str(), static_cast<int>(text.size()));
    // The input is wiped and its caret reset after every send.
    input->WipePasswordText();
    input->text.clear();
    input->caretIndex = 0;
}

void QuiblyLobbyScene::OnChatEnter(kv::EventArgs&)
{
    SendChat();
}

// Does nothing without the chat box.
void QuiblyLobbyScene::AppendChatLine(const std::wstring& line)
{
    auto* chat = dynamic_cast<kv::KVTextArea*>(Room(L"TextArea_multi_room_chat_box"));
    if (!chat)
        return;
    // The history is capped: the oldest line leaves the front of the box as a new one arrives.
    chat->AppendText(line);
    // The length of each line is kept, so EraseFront removes exactly the oldest line's characters.
    m_ChatLines.push_back(line.size());
    if (m_ChatLines.size() > kChatLines) {
        chat->EraseFront(static_cast<int32_t>(m_ChatLines.front()));
        m_ChatLines.pop_front();
    }
    const int lines = chat->LineCount();
    const int visible = chat->GetVisibleLineCount();
    if (lines - 1 > visible)
        chat->SetFirstVisibleLine(lines - visible);
}

// The name comes from the sender's persona, and the text is made one line.
void QuiblyLobbyScene::OnChatMessage(uint64_t sender, const std::string& text)
{
    ISteamFriends* friends = SteamFriends();
    // Without the friends interface the name is empty.
    const std::wstring name = LobbyText(friends ? friends->GetFriendPersonaName(CSteamID(sender)) : "");
    AppendChatLine(L"\n" + name + L" : " + OneLine(platform::Widen(text)));
    // Only messages from others play the chat sound.
    if (CSteamID(sender) != LocalUser())
        OnlineSounds().Play(kSoundChat);
}

// Buttons of the list view.

void QuiblyLobbyScene::OnTypeBattle(kv::EventArgs&)
{
    // Each filter button sets its filter, asks for a new list and refills at once with the entries
    // held now; OnListChangedMessage refills again when that message arrives.
    if (!m_pBrowser)
        return;
    m_pBrowser->m_nModeFilter = QuiblyLobbyBrowser::kModeBattle;
    m_pBrowser->RequestList();
    FillListView();
}

void QuiblyLobbyScene::OnTypePush(kv::EventArgs&)
{
    if (!m_pBrowser)
        return;
    m_pBrowser->m_nModeFilter = QuiblyLobbyBrowser::kModePush;
    m_pBrowser->RequestList();
    FillListView();
}

void QuiblyLobbyScene::OnTypeAll(kv::EventArgs&)
{
    if (!m_pBrowser)
        return;
    m_pBrowser->m_nModeFilter = QuiblyLobbyBrowser::kModeAll;
    m_pBrowser->RequestList();
    FillListView();
}

void QuiblyLobbyScene::OnStatusJoinable(kv::EventArgs&)
{
    if (!m_pBrowser)
        return;
    m_pBrowser->m_nJoinFilter = QuiblyLobbyBrowser::kJoinableOnly;
    m_pBrowser->RequestList();
    FillListView();
}

void QuiblyLobbyScene::OnStatusAll(kv::EventArgs&)
{
    if (!m_pBrowser)
        return;
    m_pBrowser->m_nJoinFilter = QuiblyLobbyBrowser::kJoinAll;
    m_pBrowser->RequestList();
    FillListView();
}

// Reloads with the current filters.
void QuiblyLobbyScene::OnReload(kv::EventArgs&)
{
    if (!m_pBrowser)
        return;
    m_pBrowser->RequestList();
    FillListView();
}

void QuiblyLobbyScene::OnHostBattleButton(kv::EventArgs&)
{
    OnHostBattle();
}

void QuiblyLobbyScene::OnHostPushButton(kv::EventArgs&)
{
    OnHostPush();
}

// Scene messages.

int QuiblyLobbyScene::OnPopUpOk(const void* data, int extra)
{
    // The param sits after the id word; a shorter payload leaves it 0.
    int32_t param = 0;
    if (Holds(extra, 8))
        std::memcpy(&param, static_cast<const uint8_t*>(data) + 4, 4);
    // kStayInRoom keeps the player in the room; any other param, 0 included, leaves for the main
    // menu.
    if (param == kStayInRoom)
        return 1;
    kv::EventArgs none;
    OnExitToMenu(none);
    return 1;
}

int QuiblyLobbyScene::OnPopUpYes(const void* data, int extra)
{
    int32_t param = 0;
    if (Holds(extra, 8))
        std::memcpy(&param, static_cast<const uint8_t*>(data) + 4, 4);
    // Only param 0 quits the program.
    if (param == 0)
        if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
            manager->Quit();
    return 1;
}

int QuiblyLobbyScene::OnPopUpNo(const void* data, int extra)
{
    int32_t param = 0;
    if (Holds(extra, 8))
        std::memcpy(&param, static_cast<const uint8_t*>(data) + 4, 4);
    // Only param 0 opens the thanks box.
    if (param == 0)
        OpenMessageBox(L"THANKS", L"THANK YOU");
    return 1;
}

int QuiblyLobbyScene::OnListChangedMessage(const void*, int)
{
    FillListView();
    return 1;
}

int QuiblyLobbyScene::OnLobbyChangedMessage(const void*, int)
{
    FillRoomView();
    return 1;
}

// A payload shorter than 76 bytes is ignored.
int QuiblyLobbyScene::OnChangeScene(const void* data, int extra)
{
    if (!Holds(extra, 76))
        return 1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    char name[64];
    // The name is copied whole, and the last byte is forced to 0, so a name filling all 64 bytes
    // is cut to 63.
    std::memcpy(name, bytes + 4, sizeof name);
    name[63] = 0;
    int32_t a = 0;
    int32_t b = 0;
    std::memcpy(&a, bytes + 68, 4);
    std::memcpy(&b, bytes + 72, 4);
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(name, a, b);
    return 1;
}

int QuiblyLobbyScene::OnGameStartingMessage(const void*, int)
{
    OnGameStarting();
    return 1;
}

// The type is at offset 4 and the mode at offset 8, so 12 bytes are needed.
int QuiblyLobbyScene::OnStartGameMessageData(const void* data, int extra)
{
    if (!Holds(extra, 12))
        return 1;
    int32_t type = 0;
    int32_t mode = 0;
    std::memcpy(&type, static_cast<const uint8_t*>(data) + 4, 4);
    std::memcpy(&mode, static_cast<const uint8_t*>(data) + 8, 4);
    OnStartGameMessage(type, mode);
    return 1;
}

int QuiblyLobbyScene::OnChatMessageData(const void* data, int extra)
{
    // 148 is the 20 bytes before the text plus kChatBytes of text.
    if (!Holds(extra, 148))
        return 1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t sender = 0;
    // The sender's 8-byte id is at offset 12; bytes 4 to 11 are not read.
    std::memcpy(&sender, bytes + 12, 8);
    const char* text = reinterpret_cast<const char*>(bytes + 20);
    // strnlen stops at kChatBytes, so text with no terminator ends at the buffer's end.
    OnChatMessage(sender, std::string(text, strnlen(text, kChatBytes)));
    return 1;
}
