// The main menu's buttons: moving between the main screen and the sub-menus (the sideways slide,
// inner panels, credits, the opening replay), opening the pop-ups with their set-up, starting
// modes through the change-scene message, the buttons that need the game platform, and the cube
// offers of locked entries.
#include "menus/MainMenuScene.h"

#include "data/Options.h"
#include "data/Records.h"
#include "data/UnlockInfo.h"
#include "board/GameSeams.h"
#include "engine/SceneMessage.h"
#include "kv/KVButton.h"
#include "kv/KVPicture.h"
#include "kv/KVString.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/MenuWindows.h"
#include "engine/LoadingScene.h"
#include "net/NetGlobals.h"

#include <helvane/Log.h>

namespace {

using menuwindows::Child;
using menuwindows::OnClicked;
using menuwindows::Play;
using menuwindows::Show;

// This loading mode is set just before a change to the lobby scene is posted, so the loading scene
// runs in its connecting mode.
constexpr int kLoadingModeConnecting = 2;

// The window a click came from.
kv::KVWnd* SenderOf(kv::EventArgs& args)
{
    // Button event arguments are tried before plain window arguments. Any other argument type
    // yields null, and callers then treat the click as having no sender.
    if (auto* button = dynamic_cast<kv::WindowEventArgs_<kv::KVButton>*>(&args))
        return button->sender;
    if (auto* window = dynamic_cast<kv::WindowEventArgs*>(&args))
        return window->sender;
    return nullptr;
}

// This maps sub-menu indexes 0 to 4 to their unlock flags in GameConfig. Any other index reads as
// locked, so the arrow searches and the arrow states skip it.
int UnlockFlag(int subMenu)
{
    switch (subMenu) {
    case 0: return GameConfig.unlockPuzzle;
    case 1: return GameConfig.unlockBattle;
    case 2: return GameConfig.unlockPush;
    case 3: return GameConfig.unlockIQ;
    case 4: return GameConfig.unlockMulti;
    default: return 0;
    }
}

using Handler = void (VanteoMainMenuScene::*)(kv::EventArgs&);

// A binding pairs the name of a child window with the member handler that its Clicked event calls.
struct Binding {
    const wchar_t* name;
    Handler handler;
};

} // namespace

void VanteoMainMenuScene::WireButtons()
{
    // A missing layout, or a name the layout does not contain, is skipped without notice, so such
    // a button simply stays unwired.
    auto bind = [this](kv::KVWnd* layout, const Binding& binding) {
        if (!layout)
            return;
        kv::KVWnd* window = layout->FindWindow(binding.name);
        if (!window)
            return;
        window->AddHandler(L"Clicked", kv::MakeHandler(this, binding.handler));
    };
    using S = VanteoMainMenuScene;

    // These tables hold only names and member pointers, so they can be static. The modeButtons
    // table below cannot be, because its lambdas capture this.
    static const Binding kMain[] = {
        {L"Anibtn_quibly", &S::OnTutorialButton},     {L"AniBtn_Opening", &S::OnOpening},
        {L"Anibtn_credits", &S::OnCredits},           {L"Anibtn_puzzle", &S::OnPuzzleMenu},
        {L"Anibtn_battle", &S::OnBattleMenu},         {L"Anibtn_pushing", &S::OnPushingMenu},
        {L"Anibtn_iq", &S::OnIQMenu},                 {L"Steam_Anibtn_multi", &S::OnMultiMenu},
        {L"Single_Anibtn_Achie", &S::OnNothing},      {L"Anibtn_lock_battle", &S::OnLockedBattle},
        {L"Anibtn_lock_push", &S::OnLockedPush},      {L"Anibtn_lock_iq", &S::OnLockedIQ},
        {L"Steam_Anibtn_lock_multi", &S::OnLockedMulti},
    };
    static const Binding kQuick[] = {
        {L"Anibtn_switch_off", &S::OnSwitchOff},
        {L"Anibtn_skin", &S::OnSkin},
        {L"Anibtn_option", &S::OnOption},
        {L"Anibtn_record", &S::OnRecords},
    };
    static const Binding kEverySub[] = {
        {L"Anibtn_arrowL", &S::OnArrowLeft},          {L"Anibtn_arrow_R", &S::OnArrowRight},
        {L"Anibtn_sub_btn_exit", &S::OnSubMenuExit},  {L"Anibtn_sub_btn_back", &S::OnSubMenuBack},
        {L"Anibtn_sub_option", &S::OnOption},
    };
    static const Binding kPanels[] = {
        {L"Anibtn_sub_btn_1", &S::OnInnerPanel1},
        {L"Anibtn_sub_btn_2", &S::OnInnerPanel2},
    };
    // The other buttons of one sub-menu each.
    static const struct {
        // The group is the sub-menu index passed to GetScreen.
        int group;
        Binding binding;
    } kSubMenuButtons[] = {
        {0, {L"Anibtn_sub3_btn_1", &S::OnStageChallenge}},
        {1, {L"Anibtn_sub2_1_btn_4_", &S::OnBattleSpecial}},
        {1, {L"Anibtn_tutorial_help", &S::OnBattleTutorialButton}},
        {2, {L"Anibtn_sub2_1_btn_4_2", &S::OnPushSpecial}},
        {2, {L"Anibtn_sub2_1_btn_6", &S::OnPushResetSelf}},
        {4, {L"Btn_multi_host", &S::OnMultiHost}},
        {4, {L"Btn_multi_join", &S::OnMultiJoin}},
        {4, {L"Anibtn_multi_achievements", &S::OnMultiAchievements}},
    };
    // The buttons that open a mode's start pop-up or change to its scene. A lockable one offers
    // the purchase of its locked entry instead, and none acts while its sub-menu moves.
    const struct {
        int group;
        const wchar_t* name;
        bool lockable;
        // Each click handler captures its own copy of start, so this local array may go out of
        // scope once the wiring ends.
        std::function<void()> start;
    } modeButtons[] = {
        {0, L"Anibtn_sub2_btn_1", true, [this] { OpenStartPopUp(2, 0, RANK_COMBO, "7"); }},
        {0, L"Anibtn_sub2_2_btn_3", false, [this] { OpenStartPopUp(2, 1, RANK_POINT, "2"); }},
        {1, L"Anibtn_sub2_2_btn_1", true, [this] { OpenStartPopUp(0, 1, RANK_BATTLE, "1"); }},
        {1, L"Anibtn_sub2_2_btn_2", true, [this] { OpenStartPopUp(0, 2, RANK_BATTLE, "2"); }},
        {1, L"Anibtn_sub2_2_btn_3", true, [this] { OpenStartPopUp(0, 3, RANK_BATTLE, "3"); }},
        {1, L"Anibtn_sub2_2_btn_4", true, [this] { OpenStartPopUp(0, 4, RANK_BATTLE, "4"); }},
        {1, L"Anibtn_sub2_2_btn_5", false, [this] { OpenStartPopUp(0, 13, -1, nullptr); }},
        {2, L"Anibtn_sub2_1_btn_1", true, [this] { OpenStartPopUp(1, 1, RANK_PUSH, "1"); }},
        {2, L"Anibtn_sub2_1_btn_2", true, [this] { OpenStartPopUp(1, 2, RANK_PUSH, "2"); }},
        {2, L"Anibtn_sub2_1_btn_3", true, [this] { OpenStartPopUp(1, 3, RANK_PUSH, "3"); }},
        {2, L"Anibtn_sub2_1_btn_4", true, [this] { OpenStartPopUp(1, 4, RANK_PUSH, "4"); }},
        {2, L"Anibtn_sub2_1_btn_5", false, [this] { OpenStartPopUp(1, 10, -1, nullptr); }},
        {3, L"Anibtn_sub_btn_1", false, [this] { PostChangeScene("VanteoPuzzleSelectScene2", 0, 0); }},
        {3, L"Anibtn_sub_btn_1_1", true, [this] { PostChangeScene("VanteoPuzzleSelectScene2", 1, 0); }},
        {3, L"Anibtn_sub_btn_1_2", true, [this] { PostChangeScene("VanteoPuzzleSelectScene2", 2, 0); }},
        {3, L"Anibtn_sub_btn_2_1", false, [this] { PostChangeScene("VanteoPuzzleSelectScene2", 3, 0); }},
        {3, L"Anibtn_sub_btn_2", false, [this] { PostChangeScene("VanteoPuzzleEditorScene", 0, -1); }},
    };
    // The ranking buttons need the platform user.
    static const struct {
        // The group is the sub-menu whose screen holds the ranking button.
        int group;
        const wchar_t* name;
        RankingKind kind;
    } kRankingButtons[] = {
        {0, L"Steam_btn_puzzle_ranking_combo", RankingKind::Combo},
        {0, L"Steam_btn_puzzle_ranking_point", RankingKind::Point},
        {0, L"Steam_btn_puzzle_ranking_stage", RankingKind::Stage},
        {1, L"Steam_Btn_battle_ranking", RankingKind::Battle},
        {2, L"Steam_Btn_push_ranking", RankingKind::Push},
        {3, L"Steam_Btn_iq_ranking", RankingKind::IQ},
        {4, L"Btn_multi_ranking", RankingKind::Multi},
    };

    // The main-screen buttons go on kScreenMain, and the quick-menu buttons go on the quick-menu
    // window.
    for (const Binding& b : kMain)
        bind(GetScreen(kScreenMain), b);
    for (const Binding& b : kQuick)
        bind(m_pQuickMenu, b);
    // Every sub-menu gets the arrows, exit, back and options buttons. Only sub-menus 0 to 2 get
    // the two inner-panel buttons, and only 0 to 3 get the how-to buttons.
    for (int i = 0; i < kSubMenuCount; ++i) {
        kv::KVWnd* sub = GetScreen(i);
        for (const Binding& b : kEverySub)
            bind(sub, b);
        if (i <= 2)
            for (const Binding& b : kPanels)
                bind(sub, b);
        // Both how-to button names open the same guide. i is captured by value, so each sub-menu
        // opens the guide for its own group.
        if (i <= 3)
            for (const wchar_t* name : {L"Anibtn_howtoman", L"Anibtn_howtoman_first"})
                OnClicked(Child(sub, name), [this, i](kv::EventArgs&) { OpenHowTo(i); });
    }
    // These buttons are wired only on their own sub-menu, not on every screen.
    for (const auto& b : kSubMenuButtons)
        bind(GetScreen(b.group), b.binding);
    for (const auto& b : modeButtons)
        OnClicked(Child(GetScreen(b.group), b.name),
                  [this, group = b.group, lockable = b.lockable, start = b.start](kv::EventArgs& args) {
                      // The lock check runs first, so clicking a locked entry offers its purchase
                      // even while the sub-menu is animating. An entry that is not locked only
                      // starts once the sub-menu is idle.
                      if ((lockable && CheckLockedButton(group, args)) || IsSubMenuBusy())
                          return;
                      start();
                  });
    for (const auto& b : kRankingButtons)
        OnClicked(Child(GetScreen(b.group), b.name), [this, kind = b.kind](kv::EventArgs&) {
            // Without a platform user, a warning shows and no ranking opens.
            if (RequirePlatformUser())
                m_World.popUps->OpenRanking(kind);
        });
}

void VanteoMainMenuScene::BindOpeningButtons(bool withSkip)
{
    // Without an opening layout, nothing is bound.
    if (!m_pOpening)
        return;
    auto bind = [this](const wchar_t* name, Handler handler) {
        if (kv::KVWnd* window = m_pOpening->FindWindow(name))
            window->AddHandler(L"Clicked", kv::MakeHandler(this, handler));
    };
    bind(L"Anibtn_opening_next", &VanteoMainMenuScene::OnOpeningNext);
    bind(L"opening_door", &VanteoMainMenuScene::OnOpeningDoor);
    // The skip button is bound only when the caller asks for it. Without it, the opening advances
    // only through the next and door buttons.
    if (withSkip)
        bind(L"Btn_Quit", &VanteoMainMenuScene::OnOpeningSkip);
}

void VanteoMainMenuScene::BindCubeUnlockButtons()
{
    ForEachUnlockEntry([this](kv::KVWnd& sub, UnlockInfo& entry) {
        // Entries that are already unlocked, that name no cube picture, or whose cube picture this
        // sub-menu does not contain are left alone.
        if (entry.isUnlock || !entry.cubePic[0] || !sub.FindWindow(kv::NarrowToWide(entry.cubePic)))
            return;
        // The lock picture needs a name and must exist in the sub-menu. Only then does a click on
        // it offer the purchase.
        if (!entry.unlockPic[0])
            return;
        if (kv::KVWnd* lock = sub.FindWindow(kv::NarrowToWide(entry.unlockPic)))
            lock->AddHandler(L"Clicked", kv::MakeHandler(this, &VanteoMainMenuScene::OnLockPictureClicked));
    });
}

// Helpers shared by the handlers.

bool VanteoMainMenuScene::IsSubMenuBusy() const
{
    // If no screen is found for the current index, the sub-menu reports itself as not busy.
    kv::KVWnd* sub = GetScreen(m_nCurSubMenu);
    return sub && sub->IsUIScenePlaying();
}

bool VanteoMainMenuScene::RequirePlatformUser()
{
    // hasPlatformUser is an optional callback. If it is unset, that counts as having no user, the
    // same as a false answer.
    if (m_World.hasPlatformUser && m_World.hasPlatformUser())
        return true;
    m_World.popUps->ShowMessage(0, L"WARNING", L"STEAM IS REQUIRED !!");
    return false;
}

void VanteoMainMenuScene::PostChangeScene(const char* scene, int a, int b)
{
    if (!m_World.messages)
        return;
    // The scene name goes into a field as wide as ChangeScenePacket::sceneName, followed by the
    // two integers. Without a message queue, the request is dropped and nothing signals it.
    PayloadWriter().Text(scene, sizeof(ChangeScenePacket::sceneName)).I32(a).I32(b).PostTo(*m_World.messages,
                                                                                            kSceneMessageChangeScene);
}

void VanteoMainMenuScene::OpenStartPopUp(int kind, int mode, int board, const char* key)
{
    // A negative board means the mode has no ranking. The pop-up then gets false and a null table;
    // for example, OpenStartPopUp(0, 13, -1, nullptr) looks nothing up.
    RankEntry* table = board >= 0 ? FindRankingTable(board, key) : nullptr;
    m_World.popUps->OpenStart(kind, mode, board >= 0, table);
}

void VanteoMainMenuScene::OpenHowTo(int group)
{
    // group must be 0 to 3. The only callers are the how-to buttons of sub-menus 0 to 3, which
    // keeps it in range. The first-time flag is cleared and saved before the guide opens.
    int* const firstTime[] = {&GameConfig.showPuzzleTutorial, &GameConfig.showBattleTutorial,
                              &GameConfig.showPushTutorial, &GameConfig.showIQTutorial};
    *firstTime[group] = 0;
    SaveGameConfig();
    StopSound(kMusicMenu);
    // The battle group opens its own help instead of the generic how-to guide.
    if (group == 1) {
        m_World.popUps->OpenBattleHelp();
        // The battle help answers nothing when it closes: the menu music returns once no pop-up shows.
        m_bMusicAfterPopUps = true;
        return;
    }
    const HowToKind kinds[] = {HowToKind::Puzzle, HowToKind::Battle, HowToKind::Push, HowToKind::IQ};
    // The kinds array follows the same order as firstTime, so the same group index selects both.
    m_World.popUps->OpenHowTo(kinds[group]);
}

void VanteoMainMenuScene::OfferUnlock(UnlockInfo* entry)
{
    // A null entry, or one that is already unlocked, offers nothing.
    if (!entry || entry->isUnlock)
        return;
    // For example, an entry costing 30 cubes with 12 owned shows 30, 12 and a shortfall of 18,
    // plays the warning sound, and leaves no purchase pending.
    if (GameConfig.cubes < entry->cube) {
        m_World.popUps->ShowShortfall(entry->cube, GameConfig.cubes, entry->cube - GameConfig.cubes);
        PlayEffect(kSoundNotEnoughCubes);
        return;
    }
    // The entry stays pending while the purchase offer is open.
    m_pPendingUnlock = entry;
    m_World.popUps->OfferPurchase(entry->cube, GameConfig.cubes);
}

int VanteoMainMenuScene::CheckLockedButton(int group, kv::EventArgs& args)
{
    // A click whose sender is unknown counts as not locked, so the mode starts normally.
    kv::KVWnd* sender = SenderOf(args);
    if (!sender)
        return 0;
    // The entry is looked up by the sender's window name within this sub-menu's unlock table.
    UnlockInfo* entry = FindUnlockInfoByButton(group, kv::WideToNarrow(sender->GetName()).c_str());
    if (!entry || entry->isUnlock)
        return 0;
    // A locked mode offers its purchase and does not start.
    OfferUnlock(entry);
    return 1;
}

void VanteoMainMenuScene::SetArrowStates(int index)
{
    kv::KVWnd* sub = GetScreen(index);
    if (!sub)
        return;
    bool lower = false, higher = false;
    // An arrow is enabled when any unlocked sub-menu lies on its side. For example, at index 1
    // with 0, 1 and 3 unlocked, both arrows are enabled even though 2 is locked.
    for (int j = 0; j < kSubMenuCount; ++j) {
        if (!UnlockFlag(j))
            continue;
        lower |= j < index;
        higher |= j > index;
    }
    kv::KVSystem& system = kv::GetKVSystem();
    auto set = [&system](kv::KVWnd* arrow, bool enabled) {
        // A window that already has the wanted state is left untouched.
        if (!arrow || arrow->IsEnabled() == enabled)
            return;
        arrow->SetEnabled(enabled);
        // A disabled arrow that was the active window gives up that role, so the active window
        // never stays on a disabled arrow.
        if (!enabled && system.GetActiveWindow() == arrow) {
            arrow->SetActiveFlag(false);
            system.SetActiveWindow(nullptr);
        }
    };
    set(sub->FindWindow(L"Anibtn_arrowL"), lower);
    set(sub->FindWindow(L"Anibtn_arrow_R"), higher);
}

void VanteoMainMenuScene::UpdateSubMenuArrows()
{
    // Nothing is refreshed when no sub-menu is open, during guided play, or while a slide is still
    // running.
    if (m_nCurSubMenu < 0 || GameConfig.guidedPlay || m_fSlideTimer != 0.0f)
        return;
    SetArrowStates(m_nCurSubMenu);
    UpdateSubMenu();
}

// Main screen.

void VanteoMainMenuScene::EnterSubMenu(int index)
{
    // No sub-menu opens while the opening plays or while a sub-menu is closing.
    if (m_nOpeningPage >= 0 || m_bClosing)
        return;
    CloseCredits();
    // Any slide is cancelled, the main screen is marked as both shown and requested, and a
    // previous index of -1 means there is no outgoing screen to slide away.
    m_fSlideTimer = 0.0f;
    m_nShownScreen = kScreenMain;
    m_nRequestedScreen = kScreenMain;
    m_nCurSubMenu = index;
    m_nPrevSubMenu = -1;
    kv::KVWnd* sub = GetScreen(index);
    if (sub) {
        Show(sub, true);
        sub->PlayUIScene(L"sub_in");
        // Unlike a slide, the sub-menu opens in place at the origin.
        sub->SetPosition(0.0f, 0.0f);
        if (auto* screen = dynamic_cast<kv::KVPicture*>(sub->FindWindow(L"Pic_aniscreen")))
            screen->PlayScene(L"");
    }
    Play(m_pQuickMenu, L"sub_in");
    // The first visit to the puzzle sub-menu sets showClickHere and saves it, and only once.
    if (index == 0 && !GameConfig.showClickHere) {
        GameConfig.showClickHere = 1;
        SaveGameConfig();
    }
    // The main screen is marked hidden behind the open sub-menu.
    m_bHideMain = 1;
    UpdateSubMenu();
    SetArrowStates(index);
}

void VanteoMainMenuScene::OnPuzzleMenu(kv::EventArgs&) { EnterSubMenu(0); }
void VanteoMainMenuScene::OnBattleMenu(kv::EventArgs&) { EnterSubMenu(1); }
void VanteoMainMenuScene::OnPushingMenu(kv::EventArgs&) { EnterSubMenu(2); }
void VanteoMainMenuScene::OnIQMenu(kv::EventArgs&) { EnterSubMenu(3); }
void VanteoMainMenuScene::OnMultiMenu(kv::EventArgs&) { EnterSubMenu(4); }
void VanteoMainMenuScene::OnNothing(kv::EventArgs&) {}
void VanteoMainMenuScene::OnLockedBattle(kv::EventArgs&) { m_World.popUps->ShowModeLocked(1, 0); }
void VanteoMainMenuScene::OnLockedPush(kv::EventArgs&) { m_World.popUps->ShowModeLocked(2, 1); }
void VanteoMainMenuScene::OnLockedIQ(kv::EventArgs&) { m_World.popUps->ShowModeLocked(3, 2); }
void VanteoMainMenuScene::OnLockedMulti(kv::EventArgs&) { m_World.popUps->ShowModeLocked(4, 3); }

void VanteoMainMenuScene::OnTutorialButton(kv::EventArgs&)
{
    m_World.popUps->OpenTutorialMenu();
    StopSound(kMusicMenu);
    // Credits that show are taken away together with their music.
    if (m_nShownScreen == kScreenCredits) {
        Play(GetScreen(kScreenMain), L"credits_out");
        m_nShownScreen = kScreenMain;
        m_nRequestedScreen = kScreenMain;
    }
    StopSound(kMusicCredits);
}

void VanteoMainMenuScene::OnOpening(kv::EventArgs&)
{
    if (m_nOpeningPage >= 0)
        return;
    CloseCredits();
    m_nShownScreen = kScreenMain;
    m_nRequestedScreen = kScreenMain;
    // Page 12 marks the opening as running. EnterSubMenu refuses any page of 0 or more, and
    // OnCredits refuses page 12.
    m_nOpeningPage = 12;
    Play(GetScreen(kScreenMain), L"main_out");
    if (m_pQuickMenu) {
        m_pQuickMenu->StopUIScene();
        Show(m_pQuickMenu, false);
    }
    // The KV system runs one update with zero elapsed time right after the main-out scene starts
    // and the quick menu is hidden.
    kv::GetKVSystem().Update(0.0f);
    StopSound(kMusicMenu);
    StopSound(kMusicCredits);
}

void VanteoMainMenuScene::OnCredits(kv::EventArgs&)
{
    // Credits cannot open or close while the opening is on page 12.
    if (m_nOpeningPage == 12)
        return;
    // The credits button toggles: a second press closes the credits and asks for the main screen
    // back.
    if (m_nShownScreen == kScreenCredits) {
        CloseCredits();
        m_nRequestedScreen = kScreenMain;
        return;
    }
    m_nRequestedScreen = kScreenCredits;
    ApplyScreen();
}

void VanteoMainMenuScene::CloseCredits()
{
    // This does nothing unless credits are on show. It does not reset m_nShownScreen itself; the
    // callers do that.
    if (m_nShownScreen != kScreenCredits)
        return;
    Play(GetScreen(kScreenMain), L"credits_out");
    StopSound(kMusicCredits);
    StartMusic(kMusicMenu);
}

// Quick menu.

void VanteoMainMenuScene::OnSwitchOff(kv::EventArgs&)
{
    m_World.popUps->AskYesNo(0, L"EXIT GAME", L"DO YOU WISH TO QUIT?");
}

void VanteoMainMenuScene::OnSkin(kv::EventArgs&) { m_World.popUps->OpenSkins(); }
void VanteoMainMenuScene::OnRecords(kv::EventArgs&) { m_World.popUps->OpenRecords(); }

void VanteoMainMenuScene::OnOption(kv::EventArgs&)
{
    OptionsSoundLevels& levels = GetOptionsSoundLevels();
    // isFullScreen is optional. If it is unset, the options open as windowed.
    bool fullScreen = m_World.isFullScreen && m_World.isFullScreen();
    m_World.popUps->OpenOptions(fullScreen, levels.GetMusicVolume(), levels.GetEffectsVolume());
}

// Sub-menus: sliding, leaving and inner panels.

void VanteoMainMenuScene::SlideTo(int index, float timer)
{
    // The outgoing index is kept in m_nPrevSubMenu, and the sign of the timer gives the direction.
    m_nPrevSubMenu = m_nCurSubMenu;
    m_fSlideTimer = timer;
    m_nCurSubMenu = index;
    if (kv::KVWnd* sub = GetScreen(index)) {
        // The incoming screen starts beside the screen it replaces.
        sub->SetPosition(timer > 0.0f ? kv::KVSystem::kScreenWidth : -kv::KVSystem::kScreenWidth, 0.0f);
        Show(sub, true);
        sub->PlayUIScene(L"return");
    }
    SetArrowStates(index);
    UpdateSubMenu();
}

void VanteoMainMenuScene::OnArrowRight(kv::EventArgs&)
{
    // The search moves right to the nearest unlocked sub-menu. If every sub-menu to the right is
    // locked, nothing happens.
    if (m_nCurSubMenu < 0 || m_fSlideTimer != 0.0f || m_bClosing || m_nCurSubMenu >= kSubMenuCount - 1)
        return;
    for (int j = m_nCurSubMenu + 1; j < kSubMenuCount; ++j) {
        if (UnlockFlag(j)) {
            SlideTo(j, kSlideSeconds);
            return;
        }
    }
}

void VanteoMainMenuScene::OnArrowLeft(kv::EventArgs&)
{
    // The search moves left to the nearest unlocked sub-menu. Index 0 has nothing to its left.
    if (m_nCurSubMenu <= 0 || m_fSlideTimer != 0.0f || m_bClosing)
        return;
    for (int j = m_nCurSubMenu - 1; j >= 0; --j) {
        if (UnlockFlag(j)) {
            SlideTo(j, -kSlideSeconds);
            return;
        }
    }
}

void VanteoMainMenuScene::OnSubMenuExit(kv::EventArgs&)
{
    if (m_bHideMain || m_fSlideTimer != 0.0f || m_nCurSubMenu < 0 || m_bClosing)
        return;
    kv::KVWnd* sub = GetScreen(m_nCurSubMenu);
    // The exit animation matches the panel that is open, so an inner panel slides off from its own
    // layout.
    if (m_nInnerPanel == kPanelFirst)
        Play(sub, L"sub2_1_OFF");
    else if (m_nInnerPanel == kPanelSecond)
        Play(sub, L"sub2_2_OFF");
    else
        Play(sub, L"sub_OFF");
    Play(m_pQuickMenu, L"main_return");
    kv::KVWnd* main = GetScreen(kScreenMain);
    Show(main, true);
    Play(main, L"return");
    m_nInnerPanel = kPanelNone;
    // m_bClosing blocks the arrows, entering a sub-menu and a second exit while the closing scenes
    // run.
    m_bClosing = 1;
}

void VanteoMainMenuScene::OnInnerPanel1(kv::EventArgs&)
{
    if (m_nCurSubMenu < 0 || IsSubMenuBusy())
        return;
    Play(GetScreen(m_nCurSubMenu), L"sub2_1_in");
    m_nInnerPanel = kPanelFirst;
}

void VanteoMainMenuScene::OnInnerPanel2(kv::EventArgs&)
{
    if (m_nCurSubMenu < 0 || IsSubMenuBusy())
        return;
    Play(GetScreen(m_nCurSubMenu), L"sub2_2_in");
    m_nInnerPanel = kPanelSecond;
}

void VanteoMainMenuScene::OnSubMenuBack(kv::EventArgs&)
{
    // Back only works when an inner panel is open. It returns that panel to the sub-menu's first
    // layout.
    if (m_nCurSubMenu < 0 || IsSubMenuBusy() || m_nInnerPanel == kPanelNone)
        return;
    Play(GetScreen(m_nCurSubMenu), m_nInnerPanel == kPanelFirst ? L"sub2_1_to_sub" : L"sub2_2_to_sub");
    m_nInnerPanel = kPanelNone;
}

// Puzzle challenges.

void VanteoMainMenuScene::OnStageChallenge(kv::EventArgs& args)
{
    if (CheckLockedButton(0, args) || IsSubMenuBusy())
        return;
    // The pop-up receives the furthest hard stage reached.
    int reached = GetHardStageReached();
    m_World.popUps->OpenStageSelect(reached);
    // Reaching stage 10 or more ends guided play. The change is not saved here.
    if (reached >= 10)
        GameConfig.guidedPlay = 0;
}

// Battle.

void VanteoMainMenuScene::OnBattleSpecial(kv::EventArgs&) { m_World.popUps->OpenBattleSpecial(); }

void VanteoMainMenuScene::OnBattleTutorialButton(kv::EventArgs&) { m_World.popUps->OpenBattleTutorialMenu(); }

// Push.

void VanteoMainMenuScene::OnPushSpecial(kv::EventArgs&) { m_World.popUps->OpenPushSpecial(); }

void VanteoMainMenuScene::OnPushResetSelf(kv::EventArgs&)
{
    // No reset is offered while the sub-menu is moving.
    if (IsSubMenuBusy())
        return;
    m_World.popUps->AskYesNo(2, L"Reset", L"Reset self-play data?");
}

// Online play.

void VanteoMainMenuScene::OnMultiHost(kv::EventArgs&)
{
    if (IsSubMenuBusy() || !RequirePlatformUser())
        return;
    // The loading scene is put into its connecting mode before the lobby change is posted. Host
    // passes 1 and join passes 2 as the scene's first argument.
    g_nLoadingMode = kLoadingModeConnecting;
    PostChangeScene("QuiblyLobbyScene", 1, 0);
}

void VanteoMainMenuScene::OnMultiJoin(kv::EventArgs&)
{
    if (IsSubMenuBusy() || !RequirePlatformUser())
        return;
    g_nLoadingMode = kLoadingModeConnecting;
    PostChangeScene("QuiblyLobbyScene", 2, 0);
}

void VanteoMainMenuScene::OnMultiAchievements(kv::EventArgs&)
{
    // Achievements open only when no other pop-up is on show.
    if (!IsAnyPopUpOpen())
        m_World.popUps->OpenAchievements();
}

// Lock pictures.

void VanteoMainMenuScene::OnLockPictureClicked(kv::EventArgs& args)
{
    kv::KVWnd* sender = SenderOf(args);
    if (!sender)
        return;
    std::string name = kv::WideToNarrow(sender->GetName());
    // Every group's unlock table is searched for the picture's name, and the first entry that
    // matches is offered.
    for (int group = 0; group < kSubMenuCount; ++group) {
        if (UnlockInfo* entry = FindUnlockInfoByPic(group, name.c_str())) {
            OfferUnlock(entry);
            return;
        }
    }
}
