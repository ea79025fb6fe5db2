// The answers of the main menu's pop-ups, which arrive as scene messages: the quit and reset
// questions, cube purchases, mode launches, options, skins, the end of movies and tutorials; and
// the scene's window-message procedure.
#include "menus/MainMenuScene.h"

#include "data/GameDataXml.h"
#include "data/Options.h"
#include "data/Records.h"
#include "data/UnlockInfo.h"
#include "board/GameSeams.h"
#include "engine/DigitDisplay.h"
#include "engine/SceneManager.h"
#include "engine/SceneMessage.h"
#include "kv/KVString.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/MenuWindows.h"
#include "menus/PopUp.h"
#include "menus/PopUpMovieTutorials.h"
#include "menus/PopUpSpecialModes.h"
#include "menus/PopUpStageSelect.h"
#include "menus/PopUpTutorialMenus.h"
#include "net/AchievementsSteam.h"

#include <helvane/Log.h>
#include <lumenkit/Direct3DDevice.h>
#include <steam/SteamApi.h>
#include <steam/SteamProfile.h>
#include <win32/Cursor.h>
#include <win32/Files.h>
#include <win32/Messages.h>
#include <win32/Window.h>

#include <cstdio>
#include <cstring>

namespace {

using menuwindows::Show;

// The messages the pop-ups post are declared beside them; this one has no pop-up of its own.
constexpr int MSG_SET_PLAYER_NAME = 2040;

// Price of each buyable skin. OnCubeUnlockConfirmed checks and deducts it, and OnCubeUnlockShort
// reports it as the need, so one change moves both.
constexpr int kSkinPrice = 1000;
// Each self-play recording is paired with an initial copy; ResetSelfPlay copies the _Init file
// over the live one.
constexpr const char* kBattleGhostFile = "Data/PlayData/BattleYour.gst";
constexpr const char* kBattleGhostInitFile = "Data/PlayData/BattleYour_Init.gst";
constexpr const char* kPushGhostFile = "Data/PlayData/PushYour.puz";
constexpr const char* kPushGhostInitFile = "Data/PlayData/PushYour_Init.puz";

// The payload of a delivered message: the bytes after its id word.
PayloadReader Payload(const void* data)
{
    // Skips the 4-byte id word and gives the reader the remaining kSceneMessageDataBytes - 4 bytes
    // as its length.
    return PayloadReader(static_cast<const uint8_t*>(data) + 4, kSceneMessageDataBytes - 4);
}

// First 32-bit value of the payload. Most pop-up answers here carry a selector there, such as the
// param a yes/no box was opened with.
int FirstInt(const void* data)
{
    return Payload(data).I32();
}

// Copies the initial recording over the self-play one, through the file layer's atomic save so
// that a failed copy leaves the old recording whole. False (logged) when the copy cannot be made.
bool RestoreInitialRecording(const char* target, const char* initial)
{
    std::string bytes;
    // The || short-circuits: when the read fails no save is tried, and the target file stays as it
    // was.
    if (!platform::ReadWholeFile(initial, bytes) || !platform::SaveFileAtomically(target, bytes)) {
        DFLog(LOG_WARN, L"Main menu: the initial recording %s cannot be copied",
              kv::NarrowToWide(initial).c_str());
        return false;
    }
    return true;
}

} // namespace

// Binds each message id to its member handler. Both MSG_VIDEO_CLOSED and MSG_MOVIE_TUTORIAL_CLOSED
// go to OnMovieClosed, and a cancelled stage selection goes to DefaultHandler, which only
// acknowledges it.
void VanteoMainMenuScene::RegisterMessageHandlers()
{
    using S = VanteoMainMenuScene;
    AddHandler(kSceneMessageChangeScene, nullptr, &S::OnChangeScene);
    AddHandler(MSG_POPUP_YES, nullptr, &S::OnPopUpYes);
    AddHandler(MSG_POPUP_NO, nullptr, &S::OnPopUpNo);
    AddHandler(MSG_CUBE_UNLOCK_CONFIRMED, nullptr, &S::OnCubeUnlockConfirmed);
    AddHandler(MSG_CUBE_UNLOCK_DECLINED, nullptr, &S::OnCubeUnlockDeclined);
    AddHandler(MSG_CUBE_UNLOCK_SHORT, nullptr, &S::OnCubeUnlockShort);
    AddHandler(MSG_SET_PLAYER_NAME, nullptr, &S::OnSetPlayerName);
    AddHandler(MSG_OPTIONS_CLOSED, nullptr, &S::OnOptionsChanged);
    AddHandler(MSG_SKIN_CHOSEN, nullptr, &S::OnSkinChanged);
    AddHandler(MSG_VIDEO_CLOSED, nullptr, &S::OnMovieClosed);
    AddHandler(MSG_MOVIE_TUTORIAL_CLOSED, nullptr, &S::OnMovieClosed);
    AddHandler(MSG_STAGE_SELECTED, nullptr, &S::OnStageSelected);
    AddHandler(MSG_STAGE_SELECT_CANCELLED, nullptr, &S::DefaultHandler);
    AddHandler(MSG_START_RESET_SELF, nullptr, &S::OnStartResetSelf);
    AddHandler(MSG_ACHIEVEMENT_STORED, nullptr, &S::OnAchievementStored);
    AddHandler(MSG_START_CONFIRMED, nullptr, &S::OnStartConfirmed);
    AddHandler(MSG_BATTLE_GEEK_LOCKED, nullptr, &S::OnBattleGeekLocked);
    AddHandler(MSG_BATTLE_GEEK_CLOSED, nullptr, &S::OnBattleGeekClosed);
    AddHandler(MSG_PUSH_GEEK_CLOSED, nullptr, &S::OnPushGeekClosed);
    AddHandler(MSG_PUSH_GEEK_LOCKED, nullptr, &S::OnPushGeekLocked);
    AddHandler(MSG_POPUP_OK, nullptr, &S::OnPopUpOk);
    AddHandler(MSG_BATTLE_TUTORIAL_CHOSEN, nullptr, &S::OnBattleTutorialChosen);
    AddHandler(MSG_TUTORIAL_CHOSEN, nullptr, &S::OnTutorialChosen);
    AddHandler(MSG_TUTORIAL_CLOSED, nullptr, &S::OnTutorialClosed);
}

int VanteoMainMenuScene::OnChangeScene(const void* data, int)
{
    // The payload is a fixed-width scene name field the size of ChangeScenePacket::sceneName, then
    // two ints passed on unchanged to the scene manager. A sender must write them in this order.
    PayloadReader reader = Payload(data);
    std::string scene = reader.Text(sizeof(ChangeScenePacket::sceneName));
    int a = reader.I32();
    int b = reader.I32();
    singleton<CSceneManager>::GetSingleton().ChangeScene(scene.c_str(), a, b);
    return 1;
}

// Acknowledges the message without acting; every handler in this file returns 1.
int VanteoMainMenuScene::DefaultHandler(const void*, int)
{
    return 1;
}

// Message boxes.

int VanteoMainMenuScene::OnPopUpOk(const void*, int)
{
    return 1;
}

int VanteoMainMenuScene::OnPopUpYes(const void* data, int)
{
    // The selector is the param the yes/no box was opened with: 0 is the quit question, 1 and 2
    // are the battle and push resets that OnStartResetSelf asks. Other values are ignored.
    switch (FirstInt(data)) {
    case 0:
        m_bQuitRequest = 1;
        break;
    case 1:
        ResetSelfPlay(true);
        break;
    case 2:
        ResetSelfPlay(false);
        break;
    default:
        break;
    }
    return 1;
}

// Restores the chosen mode's initial recording and moves its current self-wins into the stacked
// total with a saturating add. For example, a stack of 5 and 3 wins becomes a stack of 8 and 0
// wins. It then sets the start pop-up's mode. The counters are reset whatever
// RestoreInitialRecording returns.
void VanteoMainMenuScene::ResetSelfPlay(bool battle)
{
    if (battle) {
        RestoreInitialRecording(kBattleGhostFile, kBattleGhostInitFile);
        GameConfig.selfWinStackBattle = gamedata::SaturatingAdd(GameConfig.selfWinStackBattle, GameConfig.selfWinBattle);
        GameConfig.selfWinBattle = 0;
        m_World.popUps->SetStartMode(0, 13);
    } else {
        RestoreInitialRecording(kPushGhostFile, kPushGhostInitFile);
        GameConfig.selfWinStackPush = gamedata::SaturatingAdd(GameConfig.selfWinStackPush, GameConfig.selfWinPush);
        GameConfig.selfWinPush = 0;
        m_World.popUps->SetStartMode(1, 10);
    }
    // The recording is already replaced: the counters follow it at once.
    SaveGameConfig();
    // The auto pop-up may be null; the reset animation plays only when it exists.
    if (m_pAutoPopUp) {
        Show(m_pAutoPopUp, true);
        m_pAutoPopUp->PlayUIScene(L"reset");
    }
    UpdateSubMenu();
}

int VanteoMainMenuScene::OnPopUpNo(const void* data, int)
{
    // Only the quit question (param 0) answers a no with a thank-you box. That box opens with
    // param 0, and its OK reaches OnPopUpOk, which does nothing.
    if (FirstInt(data) == 0)
        m_World.popUps->ShowMessage(0, L"THANKS", L"THANK YOU");
    return 1;
}

// Purchases.

int VanteoMainMenuScene::OnCubeUnlockConfirmed(const void*, int)
{
    // A skin purchase takes precedence: PendingSkin gives 1 or 2 only for a buyable skin and 0
    // otherwise, so the menu-entry path below runs when no skin is pending.
    int skin = m_World.popUps->IsSkinOpen() ? m_World.popUps->PendingSkin() : 0;
    if (skin == 1 || skin == 2) {
        // Too few cubes: the shortfall is shown and nothing is bought. For example, 700 cubes
        // gives need 1000, have 700, difference 300.
        if (GameConfig.cubes < kSkinPrice)
            return OnCubeUnlockShort(nullptr, 0);
        // Skin indices start at 0 for the default skin, so pending skin 1 sets skin2Unlocked and
        // skin 2 sets skin3Unlocked, matching the checks in OnSkinChanged.
        if (skin == 1)
            GameConfig.skin2Unlocked = 1;
        else
            GameConfig.skin3Unlocked = 1;
        m_World.popUps->OnSkinBought(skin);
        GameConfig.cubes -= kSkinPrice;
        ShowCubeCount();
        PlayEffect(kSoundPurchaseDone);
        // A bought skin is kept even when the game ends before the next save.
        SaveGameConfig();
        UpdateUnlockButtons();
        UpdateSkinHint();
        return 1;
    }

    // Otherwise the purchase is the menu entry stored in m_pPendingUnlock when its offer was made.
    UnlockInfo* entry = m_pPendingUnlock;
    // No offer is pending (its pop-up went away): nothing is bought.
    if (!entry || entry->isUnlock) {
        m_pPendingUnlock = nullptr;
        return 1;
    }
    // The pending entry is kept on a shortfall, because OnCubeUnlockShort reads its price from it.
    if (GameConfig.cubes < entry->cube)
        return OnCubeUnlockShort(nullptr, 0);
    const int group = entry->group;
    // Entries of a sub-menu hide their lock picture, price picture and its _gray variant, then
    // enable their button. Groups at or above kSubMenuCount are special modes and are refreshed by
    // UpdateSpecialLocks below. Negative groups touch neither.
    if (group >= 0 && group < kSubMenuCount) {
        if (kv::KVWnd* sub = GetScreen(group)) {
            Show(sub->FindWindow(kv::NarrowToWide(entry->unlockPic)), false);
            std::wstring price = kv::NarrowToWide(entry->cubePic);
            Show(sub->FindWindow(price), false);
            Show(sub->FindWindow(price + L"_gray"), false);
            if (kv::KVWnd* button = sub->FindWindow(kv::NarrowToWide(entry->btnName))) {
                // Enabling the button brings back its normal state's animation.
                button->StopUIScene();
                if (!button->IsEnabled())
                    button->SetEnabled(true);
            }
        }
    }
    // The cubes are deducted and saved before the entry is marked unlocked. SaveUnlockMenu then
    // stores the isUnlock flag separately.
    GameConfig.cubes -= entry->cube;
    SaveGameConfig();
    entry->isUnlock = 1;
    // Every purchase ends its offer, special modes included.
    m_pPendingUnlock = nullptr;
    SaveUnlockMenu();
    PlayEffect(kSoundPurchaseDone);
    ShowCubeCount();
    if (group >= kSubMenuCount)
        m_World.popUps->UpdateSpecialLocks();
    UpdateUnlockButtons();
    UpdateSubMenu();
    return 1;
}

int VanteoMainMenuScene::OnCubeUnlockDeclined(const void*, int)
{
    // Declining only forgets the offer; no cubes change.
    m_pPendingUnlock = nullptr;
    return 1;
}

int VanteoMainMenuScene::OnCubeUnlockShort(const void*, int)
{
    // The need depends on the open purchase. With the skin pop-up open it is the skin price, with
    // a pending entry it is that entry's price, and with neither nothing is shown. For example, a
    // price of 500 with 320 cubes calls ShowShortfall(500, 320, 180).
    int need = 0;
    if (m_World.popUps->IsSkinOpen())
        need = kSkinPrice;
    else if (m_pPendingUnlock)
        need = m_pPendingUnlock->cube;
    else
        return 1;
    m_World.popUps->ShowShortfall(need, GameConfig.cubes, need - GameConfig.cubes);
    PlayEffect(kSoundNotEnoughCubes);
    return 1;
}

int VanteoMainMenuScene::OnBattleGeekLocked(const void* data, int)
{
    // The first int is the index of the locked special mode; its UnlockInfo is passed to
    // OfferUnlock.
    OfferUnlock(GetUnlockInfo(UNLOCK_BATTLE_GEEK, FirstInt(data)));
    return 1;
}

int VanteoMainMenuScene::OnPushGeekLocked(const void* data, int)
{
    OfferUnlock(GetUnlockInfo(UNLOCK_PUSH_GEEK, FirstInt(data)));
    return 1;
}

// Launches.

int VanteoMainMenuScene::OnStartConfirmed(const void* data, int)
{
    PayloadReader reader = Payload(data);
    int kind = reader.I32();
    int mode = reader.I32();
    // Kind 0 starts the battle scene and kind 1 the push scene, both with the given mode. Kind 2
    // picks a challenge scene: mode 0 opens the combo challenge, any other mode opens the point
    // challenge. The fallback OpenStart in the pop-up set posts this same message, so a launch
    // still happens without a start pop-up.
    switch (kind) {
    case 0: PostChangeScene("VanteoScene", mode, 0); break;
    case 1: PostChangeScene("VanteoScene_Push", mode, 0); break;
    case 2:
        if (mode == 0)
            PostChangeScene("VanteoScene_ComboChallenge", 7, 0);
        else
            PostChangeScene("VanteoScene_PointChallenge", 2, 0);
        break;
    default: break;
    }
    return 1;
}

int VanteoMainMenuScene::OnStageSelected(const void* data, int)
{
    PayloadReader reader = Payload(data);
    int difficulty = reader.I32();
    int stage = reader.I32();
    // Only difficulties 0 and 1 launch; the stage number is passed on as the second scene
    // argument.
    if (difficulty == 0 || difficulty == 1)
        PostChangeScene("VanteoScene_StageChallenge", difficulty, stage);
    return 1;
}

int VanteoMainMenuScene::OnStartResetSelf(const void* data, int)
{
    int kind = FirstInt(data);
    // Kind 0 (battle) asks with param 1 and kind 1 (push) with param 2; the yes answer returns to
    // OnPopUpYes.
    if (kind == 0 || kind == 1)
        m_World.popUps->AskYesNo(kind == 0 ? 1 : 2, L"Reset", L"Reset self-play data?");
    return 1;
}

int VanteoMainMenuScene::OnBattleGeekClosed(const void* data, int)
{
    // Battle special modes: 6 entries, start kind 0, modes 7 to 12 on the battle board.
    OpenSpecialStart(FirstInt(data), 6, 0, 7, RANK_BATTLE);
    return 1;
}

int VanteoMainMenuScene::OnPushGeekClosed(const void* data, int)
{
    // Push special modes: 2 entries, start kind 1, modes 5 and 6 on the push board.
    OpenSpecialStart(FirstInt(data), 2, 1, 5, RANK_PUSH);
    return 1;
}

void VanteoMainMenuScene::OpenSpecialStart(int special, int count, int kind, int firstMode, int board)
{
    // Indices outside 0..count-1 are ignored. For example, battle special 2 gives mode 7 + 2 = 9
    // and table name "9".
    if (special < 0 || special >= count)
        return;
    // A mode's ranking table is kept under its number.
    const int mode = firstMode + special;
    OpenStartPopUp(kind, mode, board, std::to_string(mode).c_str());
}

// Options and skins.

// The name the player gives itself in the options; online it is the name the other player sees,
// so the platform's persona name follows it.
void VanteoMainMenuScene::TakePlayerName(const std::string& name)
{
    // snprintf truncates the name to the buffer and terminates it; an empty name is stored as
    // "Player".
    std::snprintf(GameConfig.playerName, sizeof GameConfig.playerName, "%s", name.empty() ? "Player" : name.c_str());
    ISteamFriends* friends = SteamFriends();
    // SteamFriends may return null, and then the persona is left alone. A rename is tried only
    // when the names differ, and a refusal is only logged.
    const char* persona = friends ? friends->GetPersonaName() : nullptr;
    if (persona && std::strcmp(persona, GameConfig.playerName) != 0 &&
        !platform::steam::SetPersonaName(GameConfig.playerName))
        DFLog(LOG_WARN, L"The platform keeps its own name for the player");
}

int VanteoMainMenuScene::OnSetPlayerName(const void* data, int)
{
    // The text starts after the 4-byte id word and is read up to kNameBytes - 1 bytes, so text
    // without a terminator is cut there.
    const char* text = static_cast<const char*>(data) + 4;
    TakePlayerName(std::string(text, strnlen(text, GameConfigRecord::kNameBytes - 1)));
    SaveGameConfig();
    return 1;
}

int VanteoMainMenuScene::OnOptionsChanged(const void* data, int)
{
    // Payload order: the name field of kNameBytes, full-screen flag, left-hand flag, music volume,
    // effects volume. The sender must write the same layout.
    PayloadReader reader = Payload(data);
    std::string name = reader.Text(GameConfigRecord::kNameBytes);
    int fullScreen = reader.I32();
    int leftHand = reader.I32();
    float music = reader.F32();
    float effects = reader.F32();
    TakePlayerName(name);
    // Both window callbacks are optional; a missing isFullScreen counts as windowed. The mode is
    // toggled only when the requested state differs from the current one, but
    // GameConfig.fullScreen is recorded even without a toggle callback.
    bool isFull = m_World.isFullScreen && m_World.isFullScreen();
    if ((fullScreen != 0) != isFull) {
        GameConfig.fullScreen = fullScreen != 0;
        if (m_World.toggleFullScreen)
            m_World.toggleFullScreen();
    }
    GameConfig.leftHand = leftHand;
    OptionsSoundLevels& levels = GetOptionsSoundLevels();
    levels.SetMusicVolume(music);
    levels.SetEffectsVolume(effects);
    SaveGameConfig();
    return 1;
}

int VanteoMainMenuScene::OnSkinChanged(const void* data, int)
{
    int skin = FirstInt(data);
    // Requests for the skin already worn or outside 0..2 are dropped.
    if (skin == GameConfig.currentSkin || skin < 0 || skin > 2)
        return 1;
    // A skin that is still locked is not worn.
    if ((skin == 1 && !GameConfig.skin2Unlocked) || (skin == 2 && !GameConfig.skin3Unlocked))
        return 1;
    // holdTimer is called with true before the skin load and board rebuild and with false after
    // them; the two calls must stay paired.
    if (m_World.holdTimer)
        m_World.holdTimer(true);
    // The config changes and is saved only when loadSkin succeeds, but the marks and stage boards
    // are refreshed either way.
    if (m_World.loadSkin && m_World.loadSkin(skin)) {
        GameConfig.currentSkin = skin;
        SaveGameConfig();
    }
    UpdateSkinMarks();
    m_World.popUps->RecreateStageBoards();
    if (m_World.holdTimer)
        m_World.holdTimer(false);
    if (m_pAutoPopUp) {
        wchar_t scene[32];
        // Gives the scenes skin_changed_1 to skin_changed_3, well within 32 characters.
        std::swprintf(scene, 32, L"skin_changed_%d", skin + 1);
        Show(m_pAutoPopUp, true);
        m_pAutoPopUp->PlayUIScene(scene);
    }
    return 1;
}

// Movies, tutorials and achievements.

int VanteoMainMenuScene::OnMovieClosed(const void*, int)
{
    // The menu music is stopped before it is started again after a movie.
    StopSound(kMusicMenu);
    StartMusic(kMusicMenu);
    return 1;
}

int VanteoMainMenuScene::OnTutorialClosed(const void*, int)
{
    StartMusic(kMusicMenu);
    return 1;
}

int VanteoMainMenuScene::OnTutorialChosen(const void* data, int)
{
    // 0 opens the movie tutorial and 2 starts the puzzle scene. For 1, the music stops only when
    // the video actually opened, so a failed open keeps it playing.
    switch (FirstInt(data)) {
    case 0: m_World.popUps->OpenMovieTutorial(); break;
    case 1:
        // The tutorial menu's movie button plays the battle video.
        if (m_World.popUps->OpenBattleVideo())
            StopSound(kMusicMenu);
        break;
    case 2: PostChangeScene("VanteoScene_Puzzle", 2, 0); break;
    default: break;
    }
    return 1;
}

int VanteoMainMenuScene::OnBattleTutorialChosen(const void* data, int)
{
    switch (FirstInt(data)) {
    case 0:
        m_World.popUps->OpenBattleHelp();
        // Flags that the menu music should come back once the pop-ups are gone; the flag is read
        // elsewhere in the scene.
        m_bMusicAfterPopUps = true;
        break;
    case 1:
        if (m_World.popUps->OpenBattleVideo())
            StopSound(kMusicMenu);
        break;
    case 2: m_World.popUps->OpenKeyHelp(0); break;
    default: break;
    }
    return 1;
}

int VanteoMainMenuScene::OnAchievementStored(const void*, int)
{
    // Only the cube counter and the unlock buttons are refreshed.
    ShowCubeCount();
    UpdateUnlockButtons();
    return 1;
}

// Window messages.

int VanteoMainMenuScene::MsgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The first key on the title page only turns it to "press any key".
    if (msg == WM_KEYDOWN && m_nTitleState == 2) {
        // The key is consumed here and not passed to the UI; the title state advances from 2 to 3.
        if (kv::KVWnd* main = GetScreen(kScreenMain)) {
            Show(main->FindWindow(L"Pic_loading"), false);
            Show(main->FindWindow(L"Pic_pressanykey"), true);
        }
        ++m_nTitleState;
        return 1;
    }
    // While an opening page is shown, each left-button release stamps a click effect at the
    // cursor. The low word of lParam is x and the high word is y, each read as unsigned 16-bit.
    if (msg == WM_LBUTTONUP && m_nOpeningPage >= 0)
        m_ClickEffect.Add(BlockClickEffect::kStamp, static_cast<float>(static_cast<uint16_t>(lParam & 0xFFFF)),
                          static_cast<float>(static_cast<uint16_t>((lParam >> 16) & 0xFFFF)));
    // Everything else goes to the UI windows.
    return ForwardToUi(msg, wParam, lParam);
}
