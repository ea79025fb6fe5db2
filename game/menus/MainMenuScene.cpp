/*
 * The main menu scene builds its windows from layout files in Enter, runs input, screen slides,
 * pop-ups and progress marks in Update, draws either the title animation or the window tree in
 * Render, and tears everything down in Leave. Every outside effect (input, sounds, pop-ups,
 * device, quitting, layout loading) goes through the MainMenuWorld held in m_World: Game() wires
 * it to the engine, while the other constructor takes any world. m_pScreens keeps the main screen
 * in slot 0 and sub-menus 0 to 4 in the slots after it, always reached through GetScreen. Enter
 * must run before Update, and Leave clears every window pointer, so the next Enter loads all
 * layouts again. CheckUnlocks, run from Enter, opens modes, earns score achievements and writes
 * the local bests when one of them improves.
 */
#include "menus/MainMenuScene.h"

#include "engine/Getters.h"
#include "data/Options.h"
#include "data/PlayDataPack.h"
#include "engine/LayoutFiles.h"
#include "data/UnlockInfo.h"
#include "board/GameSeams.h"
#include "board/GameSinks.h"
#include "engine/DigitDisplay.h"
#include "engine/InputSystem.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/Sound.h"
#include "engine/SoundServer.h"
#include "engine/SoundTable.h"
#include "engine/WindowMouse.h"
#include "kv/KVLabel.h"
#include "kv/KVPicture.h"
#include "kv/KVString.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/MenuWindows.h"
#include "net/Achievements.h"
#include "net/LeaderBoard.h"
#include "engine/LoadingScene.h"
#include "net/NetGlobals.h"

#include <helvane/DXUtil.h>
#include <helvane/Log.h>
#include <lumenkit/Direct3DDevice.h>
#include <steam/SteamApi.h>
#include <win32/VirtualKeys.h>

#include <atomic>
#include <cmath>
#include <cstdio>

using menuwindows::Enable;
using menuwindows::MouseTransparent;
using menuwindows::SetText;
using menuwindows::Show;

namespace {


// Stored into g_nLoadingMode each time the menu is entered.
constexpr int kLoadingModeLoading = 1;
constexpr int kCursorBlock = 2;

// Z orders of the layouts: each sub-menu gets the same one, and the quick menu, opening and
// automatic pop-up each get their own.
constexpr int kLayerMain = 1;
constexpr int kLayerSubMenu = -2;
constexpr int kLayerQuickMenu = -3;
constexpr int kLayerOpening = -4;
constexpr int kLayerAutoPopUp = -5;

constexpr const char* kAutoPopUpLayout = "data/Autopopup.xml";
constexpr const char* kMainLayout = "data/MAINMENU.xml";
constexpr const char* kQuickMenuLayout = "data/QUICKMENU.xml";
constexpr const char* kOpeningLayout = "data/opening_2.xml";
constexpr const char* kWarningLayout = "data/warning.xml";
constexpr const char* kOpeningAnimationFile = "opening_Animation.xml";
constexpr const wchar_t* kTitleSoundFile = L"TilteAni.wav";
// Indexed by sub-menu number: 0 puzzle, 1 battle, 2 pushing, 3 IQ, 4 multi, the same numbers
// UpdateSubMenu and CheckUnlocks use.
constexpr const char* kSubMenuLayouts[VanteoMainMenuScene::kSubMenuCount] = {
    "data/SUB_puzzle.xml", "data/SUB_battle.xml", "data/SUB_pushing.xml", "data/SUB_iq.xml", "data/SUB_multi.xml"};

// The game scenes are created once per run, however often the menu is entered.
std::atomic<bool> g_bGameScenesRegistered{false};
// Set through SetGameSceneRegistrar; while it is null, RegisterGameScenesOnce still uses up its
// one run and only reloads the cursors.
GameSceneRegistrar g_gameSceneRegistrar = nullptr;

// Screens may have failed to load, so a null window is skipped.
void StopScene(kv::KVWnd* window)
{
    if (window)
        window->StopUIScene();
}

} // namespace

// Wires each world callback to the engine. The pop-up set is a function-level static, so every
// world built here shares one instance that outlives the scenes. Each input callback returns a
// neutral value (0, false or the point 0,0) when there is no mouse, and the device callbacks do
// nothing when no Direct3D device exists.
MainMenuWorld MainMenuWorld::Game()
{
    static MainMenuPopUps popUps;
    MainMenuWorld world;
    world.messages = &GetSceneQueueSink();
    world.sounds = &GetSoundTableSink();
    world.popUps = &popUps;
    world.keyPressed = [](int vk) { return GetInputManager()->IsKeyPressed(vk); };
    world.wheelStep = [] {
        CWindowMouse* mouse = GetInputManager()->GetMouse();
        return mouse ? mouse->m_nWheel : 0;
    };
    world.buttonReleased = [] {
        CWindowMouse* mouse = GetInputManager()->GetMouse();
        // True when any of the left, right or middle buttons was released this frame.
        return mouse && (mouse->m_dwFlags & (mouseflag::kLeftReleased | mouseflag::kRightReleased |
                                             mouseflag::kMiddleReleased)) != 0;
    };
    world.cursor = [] {
        CWindowMouse* mouse = GetInputManager()->GetMouse();
        return mouse ? POINT{mouse->m_x, mouse->m_y} : POINT{0, 0};
    };
    world.hasPlatformUser = [] { return SteamUser() != nullptr; };
    world.isFullScreen = [] {
        CDirect3DDevice* device = CDirect3DDevice::GetSingletonPtr();
        return device && !device->GetD3DStatus().Windowed;
    };
    world.toggleFullScreen = [] {
        if (CDirect3DDevice* device = CDirect3DDevice::GetSingletonPtr())
            device->ToggleFullScreen();
    };
    world.quit = [] { singleton<CSceneManager>::GetSingleton().Quit(); };
    // The cursors are reloaded and the sound set is switched only when LoadSkin reports success;
    // its result is passed back as it came.
    world.loadSkin = [](int skin) {
        int loaded = SkinTable.LoadSkin(skin);
        if (loaded) {
            g_Mouse.LoadCursors();
            SoundTable.SelectSoundSet(skin);
        }
        return loaded;
    };
    // Returns -1 without a sound server; otherwise the id of the started sound, which Enter keeps
    // in m_nTitleSound.
    world.playTitleSound = [] {
        DXSoundServer* server = DXSoundServer::GetSingletonPtr();
        if (!server)
            return -1;
        int id = server->LoadSound(kTitleSoundFile, kSoundControlVolume, false);
        server->Play(id);
        return id;
    };
    world.loadLayout = [](const char* file) { return LoadLayout(file); };
    // true stops the engine timer and false starts it again.
    world.holdTimer = [](bool hold) { DXUtil_Timer(hold ? TIMER_STOP : TIMER_START); };
    return world;
}

VanteoMainMenuScene::VanteoMainMenuScene() : VanteoMainMenuScene(MainMenuWorld::Game()) {}

// A world without pop-ups gets a default IMainMenuPopUps that the scene owns. Everything after the
// constructor calls m_World.popUps without a null check, so this fallback has to stay.
VanteoMainMenuScene::VanteoMainMenuScene(MainMenuWorld world) : m_World(std::move(world))
{
    SetName(kMainMenuSceneName);
    if (!m_World.popUps) {
        m_pOwnedPopUps = std::make_unique<IMainMenuPopUps>();
        m_World.popUps = m_pOwnedPopUps.get();
    }
}

VanteoMainMenuScene::~VanteoMainMenuScene() = default;

// Sub-menu numbers shift by one into m_pScreens, with index -1, the main screen as the slide code
// treats it, in slot 0. GetScreen(3) returns slot 4, the IQ screen; GetScreen(5) or anything below
// -1 returns nullptr.
kv::KVWnd* VanteoMainMenuScene::GetScreen(int index) const
{
    if (index < kScreenMain || index >= kSubMenuCount)
        return nullptr;
    return m_pScreens[static_cast<size_t>(index + 1)];
}

void SetGameSceneRegistrar(GameSceneRegistrar registrar)
{
    g_gameSceneRegistrar = registrar;
}

// A world without registerGameScenes returns before the exchange, so it leaves the flag unset.
// Otherwise the atomic exchange lets only the first caller in the process go on, however many
// scenes are created.
void VanteoMainMenuScene::RegisterGameScenesOnce()
{
    if (!m_World.registerGameScenes || g_bGameScenesRegistered.exchange(true))
        return;
    if (g_gameSceneRegistrar)
        g_gameSceneRegistrar();
    g_Mouse.LoadCursors();
}

// a is the screen to come back to; any value outside -1 to 4 falls back to the main screen. The
// result is always 1.
int VanteoMainMenuScene::Enter(int a, int)
{
    kv::KVSystem& system = kv::GetKVSystem();
    if (a < kScreenMain || a >= kSubMenuCount)
        a = kScreenMain;

    RegisterGameScenesOnce();

    // The automatic pop-up layout never takes mouse input.
    m_pAutoPopUp = Load(kAutoPopUpLayout);
    if (m_pAutoPopUp) {
        m_pAutoPopUp->SetMouseTransparent(true);
        m_pAutoPopUp->SetZOrder(kLayerAutoPopUp);
    }

    g_nLoadingMode = kLoadingModeLoading;
    m_nShownScreen = kScreenMain;
    m_nRequestedScreen = kScreenMain;
    // Paired with DeleteStageSelect in Leave.
    m_World.popUps->CreateStageSelect();

    kv::KVWnd*& main = m_pScreens[0];
    main = Load(kMainLayout);
    if (main) {
        // The main layout becomes the KV system's path root; Leave resets it to null.
        system.SetPathRoot(main);
        main->SetZOrder(kLayerMain);
        main->PlayUIScene(L"main_in");
    }

    m_pQuickMenu = Load(kQuickMenuLayout);
    if (m_pQuickMenu)
        m_pQuickMenu->SetZOrder(kLayerQuickMenu);

    // The opening layout is loaded only while showOpening is zero, and it starts hidden.
    if (!GameConfig.showOpening) {
        m_pOpening = Load(kOpeningLayout);
        if (m_pOpening) {
            m_pOpening->SetZOrder(kLayerOpening);
            Show(m_pOpening, false);
        }
    }

    // Main stays hidden while the other screens are built and is shown again further down.
    Show(main, false);
    Show(m_pQuickMenu, false);
    // From title state 5 on (CheckUnlocks treats 5 as the title being over), the loading and
    // press-any-key pictures are hidden.
    if (main && m_nTitleState >= 5) {
        Show(main->FindWindow(L"Pic_loading"), false);
        Show(main->FindWindow(L"Pic_pressanykey"), false);
    }

    UpdateSkinHint();
    UpdateSkinMarks();
    m_ClickEffect.LoadAnimations();

    // The first pass loads sub-menus 0 to 4 into slots 1 to 5; a missing layout leaves its slot
    // null.
    for (int i = 0; i < kSubMenuCount; ++i) {
        kv::KVWnd* sub = Load(kSubMenuLayouts[i]);
        m_pScreens[static_cast<size_t>(i + 1)] = sub;
        if (!sub)
            continue;
        sub->SetZOrder(kLayerSubMenu);
        Show(sub->FindWindow(L"Single_location"), false);
    }

    m_pPendingUnlock = nullptr;
    m_bHideMain = 0;
    // The second pass goes through GetScreen, so it hides only the screens that loaded, and makes
    // each one's frame window ignore the mouse.
    for (int i = 0; i < kSubMenuCount; ++i) {
        kv::KVWnd* sub = GetScreen(i);
        if (!sub)
            continue;
        Show(sub, false);
        if (kv::KVWnd* frame = sub->FindWindow(L"WndEx_sub_frame"))
            frame->SetMouseTransparent(true);
    }
    ShowCubeCount();

    m_nCurSubMenu = a;
    // Coming back into a sub-menu plays its return scene at once; m_bHideMain asks Update to hide
    // the main screen once that scene has stopped playing.
    if (a != kScreenMain) {
        StartMusic(kMusicMenu);
        if (kv::KVWnd* sub = GetScreen(a)) {
            Show(sub, true);
            sub->PlayUIScene(L"return");
        }
        m_bHideMain = 1;
        UpdateSubMenu();
        Show(m_pQuickMenu, true);
        if (m_pQuickMenu)
            m_pQuickMenu->PlayUIScene(L"main_return");
    } else if (m_nTitleState >= 5) {
        // Back from a mode to the main screen: the quick menu and the menu music come back with it.
        Show(m_pQuickMenu, true);
        if (m_pQuickMenu)
            m_pQuickMenu->PlayUIScene(L"main_return");
        StartMusic(kMusicMenu);
    }

    m_fSlideTimer = 0.0f;
    m_nPrevSubMenu = -1;
    Show(main, true);
    // Runs one zero-length KV update after main is shown, before the highlight window is looked up
    // in it.
    system.Update(0.0f);
    if (main)
        if (kv::KVWnd* hilight = main->FindWindow(L"Pic_first_hilight"))
            hilight->SetMouseTransparent(true);

    RegisterMessageHandlers();

    m_bQuitRequest = 0;
    m_bClosing = 0;
    g_Mouse.m_bVisible = 1;
    g_Mouse.ClearRects();
    // The cursor gets one rectangle of kind kCursorBlock that covers 0,0 to 1024,768.
    g_Mouse.AddRect(kCursorBlock, RECT{0, 0, 1024, 768});

    // The buttons are wired first, then the unlock menu is loaded and the purchase state is drawn
    // onto it before the cube-purchase buttons are bound.
    WireButtons();
    LoadUnlockMenu();
    UpdateUnlockButtons();
    BindCubeUnlockButtons();

    // The config is always saved; packing happens only with a world that registers the game
    // scenes.
    SaveGameConfig();
    if (m_World.registerGameScenes)
        ConfigPak::Pack(0);

    // CheckUnlocks writes labels into the sub-menus, so it runs only after all screens are loaded.
    CheckUnlocks(a);
    if (g_pAchievements)
        g_pAchievements->CheckStatAchievements();

    // Title state 0, the first entry of the run, shows the warning and starts the opening
    // animation and the title sound.
    if (m_nTitleState == 0) {
        m_pWarning = Load(kWarningLayout);
        if (m_pWarning) {
            Show(m_pWarning, true);
            Show(m_pWarning->FindWindow(L"Pic_loading"), false);
        }
        if (m_OpeningAnimation.Load(kOpeningAnimationFile))
            m_OpeningAnimation.Play("opening_2");
        if (m_World.playTitleSound)
            m_nTitleSound = m_World.playTitleSound();
    }
    return 1;
}

// Each step can depend on the one before: title handling first, a pending quit next, then input,
// screen changes, slides, closing, the KV update and the marks. A true result from UpdateTitle or
// a quit request ends the frame early.
int VanteoMainMenuScene::Update(float seconds)
{
    kv::KVSystem& system = kv::GetKVSystem();
    g_Mouse.Update(seconds);
    if (UpdateTitle(seconds))
        return 1;
    if (m_bQuitRequest) {
        m_bQuitRequest = 0;
        if (m_World.quit)
            m_World.quit();
        return 1;
    }

    UpdateBonusMessage(seconds);
    // Cubes earned while the menu missed the message (it was loading) show at the next frame.
    if (GameConfig.cubes != m_nShownCubes)
        ShowCubeCount();
    int wheel = m_World.wheelStep ? m_World.wheelStep() : 0;
    auto pressed = [this](int vk) { return m_World.keyPressed && m_World.keyPressed(vk); };
    kv::EventArgs none;
    if (!IsAnyPopUpOpen()) {
        if (wheel < 0)
            OnArrowRight(none);
        else if (wheel > 0)
            OnArrowLeft(none);
        if (pressed(VK_RIGHT) || pressed('E') || pressed('I'))
            OnArrowRight(none);
        else if (pressed(VK_LEFT) || pressed('W') || pressed('U'))
            OnArrowLeft(none);
    }

    if (m_nShownScreen != m_nRequestedScreen)
        ApplyScreen();

    UpdateSlide(seconds);

    // A closing sub-menu stays visible until its scene finishes; then it is hidden and stopped,
    // and m_nCurSubMenu goes back to -1.
    if (m_bClosing && m_nCurSubMenu >= 0) {
        kv::KVWnd* sub = GetScreen(m_nCurSubMenu);
        if (!sub || !sub->IsUIScenePlaying()) {
            Show(sub, false);
            StopScene(sub);
            m_bClosing = 0;
            m_nCurSubMenu = -1;
        }
    }
    // The main screen is hidden only once the sub-menu's scene has stopped, so main stays behind
    // it while that scene plays.
    if (m_bHideMain && m_nCurSubMenu >= 0) {
        kv::KVWnd* sub = GetScreen(m_nCurSubMenu);
        if (!sub || !sub->IsUIScenePlaying()) {
            Show(GetScreen(kScreenMain), false);
            m_bHideMain = 0;
        }
    }

    system.Update(seconds);
    UpdateOpening(seconds);
    // The locks, how-to marks and clear icons are rebuilt every frame, so a change in GameConfig
    // shows at the next frame.
    UpdateMenuMarks();

    // Escape is ignored while a pop-up or an opening page is up. With a sub-menu open over the
    // main screen it closes that sub-menu; otherwise it calls OnSwitchOff.
    if (!IsAnyPopUpOpen() && m_nOpeningPage < 0 && pressed(VK_ESCAPE)) {
        if (m_nShownScreen == kScreenMain && m_nCurSubMenu >= 0)
            OnSubMenuExit(none);
        else
            OnSwitchOff(none);
    }

    // F on the main screen starts free play, as the tutorial menu's free-play choice does.
    if (!IsAnyPopUpOpen() && m_nOpeningPage < 0 && m_nCurSubMenu < 0 && m_nShownScreen == kScreenMain &&
        pressed('F'))
        PostChangeScene(kFreePlaySceneName, kFreePlayMenuStage, 0);

    UpdatePopUps(seconds);
    // Music held back for pop-ups starts once the last one has closed.
    if (m_bMusicAfterPopUps && !IsAnyPopUpOpen()) {
        m_bMusicAfterPopUps = false;
        StartMusic(kMusicMenu);
    }
    if (g_pAchievements)
        g_pAchievements->CheckUnlockAchievements();
    // These windows are hidden again every frame, after the pop-ups and marks have run, so they
    // end each frame hidden whatever showed them.
    HideSingleWindows();
    for (int i = 0; i < kSubMenuCount; ++i)
        if (kv::KVWnd* sub = GetScreen(i))
            Show(sub->FindWindow(L"Single_location"), false);
    return 1;
}

// The sign of m_fSlideTimer gives the direction: a positive timer counts down to 0 and moves the
// screens left, a negative one counts up to 0 and moves them right. Zero means no slide.
void VanteoMainMenuScene::UpdateSlide(float seconds)
{
    if (m_fSlideTimer == 0.0f)
        return;
    kv::KVWnd* outgoing = GetScreen(m_nPrevSubMenu);
    kv::KVWnd* incoming = GetScreen(m_nCurSubMenu);
    const bool towardsHigher = m_fSlideTimer > 0.0f;
    m_fSlideTimer += towardsHigher ? -seconds : seconds;
    const bool running = towardsHigher ? m_fSlideTimer > 0.0f : m_fSlideTimer < 0.0f;
    if (running) {
        constexpr float kPi = 3.14159265358979f;
        // Easing: at a timer of kSlideSeconds, s is sin(pi) = 0 and f = 1, so the incoming screen
        // sits a full width off to the right; halfway, s is sin(0.75 pi) ≈ 0.707 and f ≈ 0.29; at
        // 0, s = 1 and f = 0, so it sits at x = 0. The outgoing screen stays one width to the left
        // of the incoming one.
        float s = std::sin(kPi * (m_fSlideTimer / kSlideSeconds * 0.5f + 0.5f));
        float f = 1.0f - s;
        float width = kv::KVSystem::kScreenWidth;
        if (towardsHigher) {
            if (outgoing)
                outgoing->SetPosition((f - 1.0f) * width, 0.0f);
            if (incoming)
                incoming->SetPosition(f * width, 0.0f);
        } else {
            if (outgoing)
                outgoing->SetPosition((1.0f - f) * width, 0.0f);
            if (incoming)
                incoming->SetPosition(-f * width, 0.0f);
        }
        return;
    }
    // The previous screen may be the main screen (-1), which stays where it is.
    if (m_nPrevSubMenu >= 0) {
        Show(outgoing, false);
        StopScene(outgoing);
    }
    m_fSlideTimer = 0.0f;
    m_nPrevSubMenu = -1;
    if (incoming)
        incoming->SetPosition(0.0f, 0.0f);
}

// The switch waits while the main screen's scene is still playing. Only the credits screen starts
// anything (its scene, its picture and the credits music in place of the menu music); any other
// request is only recorded.
void VanteoMainMenuScene::ApplyScreen()
{
    kv::KVWnd* main = GetScreen(kScreenMain);
    if (m_nRequestedScreen == m_nShownScreen || (main && main->IsUIScenePlaying()))
        return;
    if (m_nRequestedScreen == kScreenCredits) {
        if (main) {
            main->PlayUIScene(L"credits_in");
            if (auto* credits = dynamic_cast<kv::KVPicture*>(main->FindWindow(L"Pic_credits")))
                credits->PlayScene(L"");
        }
        StopSound(kMusicMenu);
        StartMusic(kMusicCredits);
    }
    m_nShownScreen = m_nRequestedScreen;
}

// Before title state 2 only the opening animation and the cursor are drawn, not the window tree.
int VanteoMainMenuScene::Render()
{
    if (m_nTitleState < 2) {
        m_OpeningAnimation.Draw();
        g_Mouse.Draw();
        return 1;
    }
    if (kv::KVWnd* root = kv::GetKVSystem().GetRootLayer())
        root->Draw();
    DrawBonusMessage();
    // The click effect is drawn only while an opening page is showing.
    if (m_nOpeningPage >= 0)
        m_ClickEffect.Draw(nullptr);
    g_Mouse.Draw();
    return 1;
}

// The world's loader is used when one is set. A layout that cannot be loaded is logged and returns
// null, and every caller checks for that.
kv::KVWnd* VanteoMainMenuScene::Load(const char* file)
{
    kv::KVWnd* window = m_World.loadLayout ? m_World.loadLayout(file) : kv::GetKVSystem().CreateWindowFromLayout(file);
    if (!window) {
        DFLog(LOG_WARN, L"Main menu: the layout %s cannot be loaded; the menu goes on without it",
              kv::NarrowToWide(file).c_str());
        return nullptr;
    }
    // The scene shows and hides its screens itself; their animations only move and fade them.
    window->SetAnimationMask(window->GetAnimationMask() & ~kv::KVWnd::kAnimDrivesVisible);
    return window;
}

// Takes a reference so the caller's pointer is cleared along with the detach, even when it was
// already null.
void VanteoMainMenuScene::DestroyWindow(kv::KVWnd*& window)
{
    if (window)
        kv::GetKVSystem().DetachWindow(window);
    window = nullptr;
}

// The screens are hidden, stopped and forgotten first, then the pop-ups close, and only then are
// the root's children deleted. After that the remaining window pointers are cleared so none of
// them points at a deleted window.
void VanteoMainMenuScene::Leave()
{
    if (DXSoundServer* server = DXSoundServer::GetSingletonPtr())
        server->StopAllEffects();
    for (kv::KVWnd*& screen : m_pScreens) {
        if (!screen)
            continue;
        Show(screen, false);
        StopScene(screen);
        screen = nullptr;
    }
    // Open pop-ups let go of their windows before every window under the root goes.
    m_World.popUps->CloseAll();
    kv::KVSystem& system = kv::GetKVSystem();
    if (kv::KVWnd* root = system.GetRootLayer())
        root->DeleteChildren();
    system.SetPathRoot(nullptr);
    m_pQuickMenu = nullptr;
    m_pAutoPopUp = nullptr;
    m_pOpening = nullptr;
    m_pWarning = nullptr;
    m_nOpeningPage = -1;
    m_bSkipOpening = false;
    m_bMusicAfterPopUps = false;
    if (g_pAchievements)
        g_pAchievements->OnMainMenuLeave();
    m_World.popUps->DeleteStageSelect();
    StopSound(kMusicMenu);
}

bool VanteoMainMenuScene::IsAnyPopUpOpen()
{
    return m_World.popUps->IsAnyOpen();
}

void VanteoMainMenuScene::UpdatePopUps(float seconds)
{
    m_World.popUps->UpdateAll(seconds);
}

// Every sound helper does nothing when the world has no sound sink.
void VanteoMainMenuScene::StartMusic(int key)
{
    if (m_World.sounds)
        m_World.sounds->Play(key, true);
}

void VanteoMainMenuScene::StopSound(int key)
{
    if (m_World.sounds)
        m_World.sounds->Stop(key);
}

void VanteoMainMenuScene::PlayEffect(int key)
{
    if (m_World.sounds)
        PlayEffectSound(*m_World.sounds, key);
}

// The same count goes to the cube label of every loaded sub-menu. m_nShownCubes records it, so
// Update redraws only when GameConfig.cubes differs.
void VanteoMainMenuScene::ShowCubeCount()
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", GameConfig.cubes);
    m_nShownCubes = GameConfig.cubes;
    for (int i = 0; i < kSubMenuCount; ++i)
        if (kv::KVWnd* sub = GetScreen(i))
            if (auto* label = dynamic_cast<kv::KVLabel*>(sub->FindWindow(L"Label_cube_count")))
                label->text = text;
}

// Progress displays and unlocks kept by the menu itself: the mode locks of the main screen, the
// how-to marks, the current-skin marks and the purchase state of every lockable entry.

namespace {

// "<prefix>1,234,567", "<prefix>45,006" or "<prefix>999".
std::wstring ScoreText(const wchar_t* prefix, long long v)
{
    // For a non-negative v, 1,234,567 splits into m=1, k=234, u=567 and prints "1,234,567"; 45,006
    // gives m=0, k=45, u=6 and prints "45,006"; 999 prints "999". The %03lld pads every inner
    // group to three digits.
    const long long m = v / 1000000, k = (v % 1000000) / 1000, u = v % 1000;
    wchar_t text[64];
    if (m != 0)
        std::swprintf(text, 64, L"%ls%lld,%03lld,%03lld", prefix, m, k, u);
    else if (k != 0)
        std::swprintf(text, 64, L"%ls%lld,%03lld", prefix, k, u);
    else
        std::swprintf(text, 64, L"%ls%lld", prefix, u);
    return text;
}

} // namespace

// guidedPlay is cleared first and set again only when no mode is open. Example: reached = 7 with
// push, battle and IQ all closed gives guidedPlay 1; reached = 12 gives 0.
void VanteoMainMenuScene::CheckUnlocks(int a)
{
    const int reached = GetHardStageReached();
    GameConfig.guidedPlay = 0;
    // Modes open as the player progresses, each with its notice, only once the title is over
    // and while no notice is up.
    if (m_nTitleState == 5 && !m_World.popUps->IsUnlockNoticeOpen()) {
        struct Rule {
            int GameConfigRecord::*flag;
            bool met;
            int kind;
        };
        const Rule rules[] = {{&GameConfigRecord::unlockPush, reached >= 10, 2},
                              {&GameConfigRecord::unlockBattle, HasPushRecord(), 1},
                              {&GameConfigRecord::unlockIQ, HasComboScore50(), 3}};
        for (const Rule& rule : rules) {
            if (GameConfig.*rule.flag || !rule.met)
                continue;
            m_World.popUps->OpenUnlockNotice(rule.kind);
            UpdateSubMenuArrows();
            GameConfig.*rule.flag = 1;
            SaveGameConfig();
        }
    }
    if (!GameConfig.unlockPush && !GameConfig.unlockBattle && !GameConfig.unlockIQ)
        GameConfig.guidedPlay = reached < 10 ? 1 : 0;
    if (a != -1)
        SetArrowStates(a);

    m_nHardAllClearTime = GetHardStageTotalTime();
    m_nBattleScore = GetBattleRankingScore();
    m_nPushScore = GetPushRankingScore();
    m_nIQScore = GetPuzzleRankingScore();
    const int wins = MultiRecordWins(g_nMultiRecord);
    struct Threshold {
        long long value, atLeast;
        const char* achievement;
    };
    // The time rows turn their test into 1 or 0 against a floor of 1. A time of 900 passes the
    // 1800 and 1200 limits but not 600; a time of 0 or less earns none.
    const long long time = m_nHardAllClearTime;
    // Times count down: a shorter all-clear earns the smaller limits too.
    const Threshold thresholds[] = {
        {time > 0 && time <= 1800, 1, "ACH_LB_SC_CLEAR_30"}, {time > 0 && time <= 1200, 1, "ACH_LB_SC_CLEAR_20"},
        {time > 0 && time <= 600, 1, "ACH_LB_SC_CLEAR_10"},  {m_nBattleScore, 100000, "ACH_LB_BATTLE_100K"},
        {m_nBattleScore, 1000000, "ACH_LB_BATTLE_1M"},        {m_nBattleScore, 3000000, "ACH_LB_BATTLE_3M"},
        {m_nPushScore, 100000, "ACH_LB_PUSH_100K"},           {m_nPushScore, 1000000, "ACH_LB_PUSH_1M"},
        {m_nPushScore, 3000000, "ACH_LB_PUSH_3M"},            {m_nIQScore, 100000, "ACH_LB_IQ_100K"},
        {m_nIQScore, 1000000, "ACH_LB_IQ_1M"},                {m_nIQScore, 3000000, "ACH_LB_IQ_3M"},
        {wins, 10, "ACH_LB_MULTIWIN_10"},                     {wins, 100, "ACH_LB_MULTIWIN_100"},
        {wins, 1000, "ACH_LB_MULTIWIN_1000"}};
    // A value must be positive and reach its floor, so a score of 0 earns nothing even against a
    // floor of 0.
    for (const Threshold& t : thresholds)
        if (t.value > 0 && t.value >= t.atLeast)
            UnlockAchievementNamed(t.achievement);

    // Screens 1 to 3 each get both the platform and the Single_ ranking label; the Single_ copies
    // are hidden again every frame.
    const std::pair<int, std::wstring> scores[] = {{1, ScoreText(L"Battle Score ", m_nBattleScore)},
                                                   {2, ScoreText(L"Push Score ", m_nPushScore)},
                                                   {3, ScoreText(L"IQ Score ", m_nIQScore)}};
    for (const auto& [screen, text] : scores)
        for (const wchar_t* label : {L"Steam_Label_cmt_ranking", L"Single_Label_cmt_ranking"})
            SetText(GetScreen(screen), label, text);
    wchar_t record[64];
    std::swprintf(record, 64, L"%d Wins / %d Lose", wins, MultiRecordLosses(g_nMultiRecord));
    SetText(GetScreen(4), L"Label_cmt_ranking", record);

    QuiblyLeaderBoard& bests = GetLeaderBoard();
    if (kv::KVWnd* puzzle = GetScreen(0)) {
        MouseTransparent(puzzle->FindWindow(kStageAllClearIcon));
        MouseTransparent(puzzle->FindWindow(kStageClearIcon));
    }
    // The local bests only improve; their file is written once, when one of them did.
    bool bestsChanged = MarkStageAllClear(Enable);
    const std::pair<int, long long> raised[] = {{LB_BATTLE, m_nBattleScore}, {LB_PUSH, m_nPushScore}, {LB_IQ, m_nIQScore}};
    for (const auto& [board, score] : raised) {
        // The bests only go up. A score above INT32_MAX is stored capped, so 3,000,000,000 is kept
        // as 2,147,483,647.
        if (score > bests.m_nBest[board]) {
            bests.m_nBest[board] = static_cast<int32_t>(std::min<long long>(score, INT32_MAX));
            bestsChanged = true;
        }
    }
    if (bestsChanged)
        bests.SaveLocalBests();
    // The percentages are cached, because UpdateMenuMarks reads them every frame to pick the IQ
    // clear icons.
    for (int d = 0; d < 3; ++d) {
        m_nIQClearPercent[d] = GetPuzzleSolvedPercent(d);
        m_nIQFirstPercent[d] = GetPuzzleFirstPercent(d);
    }
    if (kv::KVWnd* iq = GetScreen(3))
        for (const wchar_t* name : {L"Pic_icon_iq_clear_easy", L"Pic_icon_iq_clear_normal", L"Pic_icon_iq_clear_hard",
                                    L"Pic_icon_iq_allclear_easy", L"Pic_icon_iq_allclear_normal", L"Pic_icon_iq_allclear_hard"})
            MouseTransparent(iq->FindWindow(name));
    // Only sub-menus 0 to 3 have an update; -1 (main) and 4 (multi) skip it.
    if (a >= 0 && a <= 3)
        UpdateSubMenu();
}

// Group numbers are sub-menu numbers. Entries are visited from index 0 until GetUnlockInfo returns
// null, and a sub-menu whose layout did not load skips its whole group.
void VanteoMainMenuScene::ForEachUnlockEntry(const std::function<void(kv::KVWnd& sub, UnlockInfo& entry)>& visit)
{
    for (int group = 0; group < kSubMenuCount; ++group) {
        kv::KVWnd* sub = GetScreen(group);
        if (!sub)
            continue;
        for (int i = 0;; ++i) {
            UnlockInfo* entry = GetUnlockInfo(group, i);
            if (!entry)
                break;
            visit(*sub, *entry);
        }
    }
}

// Without an all-clear time the stage ranking button and both icons are switched off and nothing
// is saved. With one, the local best is lowered when needed, the button shows, and exactly one
// icon is marked: the all-clear icon when the player is first in every hard stage, otherwise the
// clear icon. The result says whether the best changed, which tells the caller to save.
bool VanteoMainMenuScene::MarkStageAllClear(void (*mark)(kv::KVWnd*, bool))
{
    kv::KVWnd* puzzle = GetScreen(0);
    kv::KVWnd* stageRanking = menuwindows::Child(puzzle, L"Steam_btn_puzzle_ranking_stage");
    kv::KVWnd* allClear = menuwindows::Child(puzzle, kStageAllClearIcon);
    kv::KVWnd* clear = menuwindows::Child(puzzle, kStageClearIcon);
    if (m_nHardAllClearTime <= 0) {
        Show(stageRanking, false);
        mark(allClear, false);
        mark(clear, false);
        return false;
    }
    const bool raised = RaiseStageBest();
    Show(stageRanking, true);
    const bool first = IsFirstInAllHardStages();
    mark(allClear, first);
    mark(clear, !first);
    UnlockAchievementNamed("ACH_ACCOM_SC_ALLCLEAR");
    if (first)
        UnlockAchievementNamed("ACH_ACCOM_SC_ALLCLEAR_NO1");
    return raised;
}

// Each entry's lock picture shows until it is bought. Its price shows in color when affordable and
// in the "_gray" variant otherwise (300 cubes against a price of 500 shows the gray one), and both
// disappear once bought. An empty picture name means no window.
void VanteoMainMenuScene::UpdateUnlockButtons()
{
    ForEachUnlockEntry([](kv::KVWnd& sub, UnlockInfo& entry) {
        std::wstring pic = kv::NarrowToWide(entry.unlockPic);
        std::wstring price = kv::NarrowToWide(entry.cubePic);
        kv::KVWnd* button = sub.FindWindow(kv::NarrowToWide(entry.btnName));
        kv::KVWnd* lock = pic.empty() ? nullptr : sub.FindWindow(pic);
        kv::KVWnd* pricePic = price.empty() ? nullptr : sub.FindWindow(price);
        kv::KVWnd* priceGray = price.empty() ? nullptr : sub.FindWindow(price + L"_gray");
        const bool bought = entry.isUnlock != 0;
        const bool affordable = GameConfig.cubes >= entry.cube;
        Show(lock, !bought);
        Show(pricePic, !bought && affordable);
        Show(priceGray, !bought && !affordable);
        if (pricePic)
            pricePic->SetMouseTransparent(true);
        if (priceGray)
            priceGray->SetMouseTransparent(true);
        // The button is enabled exactly when the entry is bought; SetEnabled is called only when
        // that state changes.
        if (button && button->IsEnabled() != bought)
            button->SetEnabled(bought);
    });
}

// The hint shows while skin 2 or skin 3 is still locked and the player holds at least 1000 cubes.
void VanteoMainMenuScene::UpdateSkinHint()
{
    if (!m_pQuickMenu)
        return;
    const bool lockedSkin = !GameConfig.skin2Unlocked || !GameConfig.skin3Unlocked;
    Show(m_pQuickMenu->FindWindow(L"Pic_skins_comment"), lockedSkin && GameConfig.cubes >= 1000);
}

// Skins 0 to 2 each use an S<n>_currentskin mark and an S<n>_back window, shown only for the
// current skin: with currentSkin 1, only S1's pair is visible. A skin with no back window is
// skipped, mark included.
void VanteoMainMenuScene::UpdateSkinMarks()
{
    kv::KVWnd* main = GetScreen(kScreenMain);
    if (!main)
        return;
    for (int i = 0; i < 3; ++i) {
        wchar_t mark[32], back[32];
        std::swprintf(mark, 32, L"S%d_currentskin", i);
        std::swprintf(back, 32, L"S%d_back", i);
        kv::KVWnd* backWindow = main->FindWindow(back);
        if (!backWindow)
            continue;
        if (kv::KVWnd* current = main->FindWindow(mark)) {
            Show(current, i == GameConfig.currentSkin);
            current->SetMouseTransparent(true);
        }
        Show(backWindow, i == GameConfig.currentSkin);
    }
}

void VanteoMainMenuScene::HideSingleWindows()
{
    // The windows of the build without the game platform stay hidden.
    if (kv::KVWnd* main = GetScreen(kScreenMain))
        Show(main->FindWindow(L"Single_Anibtn_Achie"), false);
    // Every loaded sub-menu loses its Single_ ranking label and its background.
    for (int i = 0; i < kSubMenuCount; ++i) {
        kv::KVWnd* sub = GetScreen(i);
        if (!sub)
            continue;
        Show(sub->FindWindow(L"Single_Label_cmt_ranking"), false);
        Show(sub->FindWindow(L"Single_ranking_back"), false);
    }
}
