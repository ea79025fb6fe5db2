// The pause menu and its key help: the skin's layout, the four choices by button and key, the
// animation guard, the nested key help and its animation names, the sound controls, and a
// pause that cannot open.
#include "PopUpKit.h"

#include "data/Options.h"
#include "engine/SkinTable.h"
#include "kv/KVDirector.h"
#include "kv/KVSlider.h"
#include "menus/PopUpPause.h"
#include "support/TempDir.h"

#include <helvane/ResourceFileManager.h>
#include <win32/VirtualKeys.h>

#include <filesystem>

using namespace popuptest;

namespace {

constexpr float kAnim = 0.2f; // every fixture animation

// Same horizontal slider child as in the options test: a 220-wide track with a 20-wide thumb named
// "Btn_" plus the name.
std::string Slider(const std::string& name, int y)
{
    return "<child type=\"SLIDER\" name=\"" + name + "\" horizontal=\"1\"><pos x=\"100\" y=\"" + std::to_string(y) +
           "\"/><rect l=\"0\" t=\"0\" r=\"220\" b=\"20\"/><control type=\"THUMB\" name=\"Btn_" + name +
           "\"><pos x=\"0\" y=\"0\"/><rect l=\"0\" t=\"0\" r=\"20\" b=\"20\"/></control>"
           "<sliderect l=\"0\" t=\"0\" r=\"220\" b=\"20\"/></child>";
}

class PopUpPauseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pause finds its layout through the skin table: the default skin's Common element
        // names "pause_fixture.xml" as LayoutPause, which SetUp checks once the skin is loaded.
        m_dir.Write("data/Skin/KVSkin_Default.xml", "<VanteoSkin><Common LayoutPause=\"pause_fixture.xml\"/></VanteoSkin>");
        std::string children;
        // Nine buttons are stacked 40 apart from y 10, each 30 tall, so none overlap; the sliders
        // at y 400 and 440 and the mode label at 500 sit below the last button at 330.
        int y = 10;
        for (const char* name : {"AniBtn_pause_resume", "AniBtn_pause_retry", "AniBtn_pause_quit", "Anibtn_pause_exit",
                                 "Anibtn_pause_keyhelp", "btn_popup_sound_music_mute_off", "btn_popup_sound_music_mute_on",
                                 "btn_popup_sound_soundeffects_mute_off", "btn_popup_sound_soundeffects_mute_on"}) {
            children += Child({"BUTTON", name, 10, y, 60, 30});
            y += 40;
        }
        children += Slider("HSlider", 400) + Slider("HSlider1", 440) + Child({"LABEL", "Label_current_mode", 100, 500, 300, 20});
        m_dir.Write("data/layout/pause_fixture.xml", Layout("Wnd_pause", children, "pause_anim.xml"));
        m_dir.Write("data/pause_anim.xml", Animation("Wnd_pause", {{"pause_in", 200}, {"pause_out", 200}}));

        // The key help holds only an OK button; its animation has an in and an out scene for each
        // hand under the battle, iq and puzzle names, which KeyHelpNames checks.
        std::string help = Child({"BUTTON", "Anibtn_popup_ok", 600, 600, 80, 40});
        std::initializer_list<std::pair<std::string, int>> scenes = {
            {"battle_right_in", 200}, {"battle_right_out", 200}, {"battle_left_in", 200}, {"battle_left_out", 200},
            {"iq_right_in", 200},     {"iq_right_out", 200},     {"iq_left_in", 200},     {"iq_left_out", 200},
            {"puzzle_right_in", 200}, {"puzzle_right_out", 200}, {"puzzle_left_in", 200}, {"puzzle_left_out", 200}};
        m_dir.Write("data/keyhelp.xml", Layout("Wnd_help", help, "help_anim.xml"));
        m_dir.Write("data/help_anim.xml", Animation("Wnd_help", scenes));
        // The resource manager lists files only when this runs, so it comes after every write; the
        // last test runs it again after removing the layout.
        CResourceFileManager::GetSingleton().CollectFileNameList(L"\\data\\");
        SkinTable.LoadSkin(0);
        ASSERT_STREQ(SkinTable.GetSkinString(VanteoPopUp_Pause::kSkinLayoutPause), "pause_fixture.xml");
        // Right hand and no mutes, so each test starts with the same hand and the same mute
        // buttons showing.
        GameConfig.leftHand = 0;
        GetOptionsSoundLevels().SetMusicMute(false);
        GetOptionsSoundLevels().SetEffectsMute(false);
    }
    // KeyHelpNames sets the global hand, so it is put back to right.
    void TearDown() override { GameConfig.leftHand = 0; }

    // Opens the pause and lets "pause_in" end.
    void OpenAndSettle(int mode = VanteoPopUp_Pause::kBattle)
    {
        ASSERT_EQ(pause.Open(), 1);
        // "BATTLE.EASY" is the text that AChoiceClosesThePauseAndPostsItsMessage expects in the
        // mode label.
        pause.Setup(mode, "BATTLE.EASY");
        world.Run(pause, kAnim + 0.2f);
    }
    // Runs frames until the pause has closed (or a second has passed).
    void RunUntilClosed()
    {
        for (int frame = 0; frame < 20 && pause.IsOpen(); ++frame)
            world.Frame(pause, 0.05f);
    }

    // Declaration order moves the working dir into the temp dir before the world and pause exist,
    // and restores it only after both are gone.
    testsupport::TempDir m_dir;
    testsupport::ScopedCurrentDir m_cwd{m_dir.Path()};
    PopUpWorld world;
    VanteoPopUp_Pause pause;
};

struct ChoiceCase {
    const wchar_t* button; // clicked, or null for the key
    // The key is sent in one frame when button is null; message is the single message the choice
    // must post.
    int key;
    int32_t message;
};

class PauseChoices : public PopUpPauseTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PauseChoices, AChoiceClosesThePauseAndPostsItsMessage)
{
    const ChoiceCase c = GetParam();
    OpenAndSettle();
    EXPECT_EQ(world.Text(L"Label_current_mode"), L"BATTLE.EASY");
    if (c.button)
        EXPECT_TRUE(world.ClickOn(c.button));
    else
        world.Frame(pause, 0.05f, {c.key});
    // The choice marks the pause as closing at once, before "pause_out" has run.
    EXPECT_TRUE(pause.m_bClosing);
    RunUntilClosed();
    EXPECT_FALSE(pause.IsOpen());
    EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{c.message}));
    // Choices post the message id alone, with an empty payload.
    EXPECT_TRUE(world.messages.posted[0].payload.empty());
}

// Each button posts its own message, and each key tried closes the pause with resume.
INSTANTIATE_TEST_SUITE_P(Choices, PauseChoices,
                         ::testing::Values(ChoiceCase{L"AniBtn_pause_resume", 0, MSG_PAUSE_RESUME},
                                           ChoiceCase{L"AniBtn_pause_retry", 0, MSG_PAUSE_RETRY},
                                           ChoiceCase{L"AniBtn_pause_quit", 0, MSG_PAUSE_QUIT},
                                           ChoiceCase{L"Anibtn_pause_exit", 0, MSG_PAUSE_EXIT},
                                           ChoiceCase{nullptr, VK_ESCAPE, MSG_PAUSE_RESUME},
                                           ChoiceCase{nullptr, VK_BACK, MSG_PAUSE_RESUME},
                                           ChoiceCase{nullptr, VK_RETURN, MSG_PAUSE_RESUME}));

TEST_F(PopUpPauseTest, TheAnimationGuardIgnoresChoicesWhileAnAnimationRuns)
{
    ASSERT_EQ(pause.Open(), 1);
    // A second Open while the pause is open returns 0.
    EXPECT_EQ(pause.Open(), 0);
    // Both the click and Escape come during "pause_in", so neither starts closing.
    world.ClickOn(L"AniBtn_pause_quit"); // during "pause_in"
    world.Frame(pause, 0.05f, {VK_ESCAPE});
    EXPECT_FALSE(pause.m_bClosing);
    world.Run(pause, kAnim + 0.2f);

    // Quit starts "pause_out"; the retry and key help that follow during it are dropped, and the
    // help does not open.
    pause.OnQuit(); // the scene's Q
    world.Frame(pause, 0.05f);
    pause.OnRetry(); // R while "pause_out" runs
    pause.OnKeyHelp();
    EXPECT_FALSE(pause.m_Help.IsOpen());
    RunUntilClosed();
    EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{MSG_PAUSE_QUIT}));

    // Once closed, the pause ignores its handlers, and half a second of frames posts nothing more.
    pause.OnExit(); // closed: nothing
    world.Run(pause, 0.5f);
    EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{MSG_PAUSE_QUIT}));
}

TEST_F(PopUpPauseTest, EscapeClosesTheKeyHelpFirstAndThenResumes)
{
    // Logic puzzle with the right hand from SetUp gives the "iq_right" scenes.
    OpenAndSettle(VanteoPopUp_Pause::kLogicPuzzle);
    ASSERT_TRUE(world.ClickOn(L"Anibtn_pause_keyhelp"));
    ASSERT_TRUE(pause.m_Help.IsOpen());
    // The help's director is kept so the test can read which scene plays after each step.
    kv::KVDirector* director = pause.m_Help.m_pWindow->GetDirector();
    ASSERT_NE(director->currentScene, nullptr);
    EXPECT_EQ(director->currentScene->name, L"iq_right_in");
    world.Run(pause, kAnim + 0.2f);

    // While the help is open, the pause's own retry, quit click and Escape do nothing; Escape goes
    // to the help, which starts "iq_right_out".
    pause.OnRetry(); // the pause rests while its help is open
    world.ClickOn(L"AniBtn_pause_quit");
    world.Frame(pause, 0.05f, {VK_ESCAPE});
    EXPECT_FALSE(pause.m_bClosing);
    EXPECT_EQ(director->currentScene->name, L"iq_right_out");
    // Up to one second of frames until the help has closed, while the pause stays open.
    for (int frame = 0; frame < 20 && pause.m_Help.IsOpen(); ++frame)
        world.Frame(pause, 0.05f);
    EXPECT_FALSE(pause.m_Help.IsOpen());
    EXPECT_TRUE(pause.IsOpen());
    EXPECT_TRUE(world.messages.posted.empty()) << "the key help posts nothing";

    // With the help gone, Escape reaches the pause again and resumes.
    world.Frame(pause, 0.05f, {VK_ESCAPE});
    RunUntilClosed();
    EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{MSG_PAUSE_RESUME}));
}

// A mode and a hand, with the scene names the key help must play on opening and on closing.
struct HelpCase {
    int mode;
    int leftHand;
    const wchar_t* opening;
    const wchar_t* closing;
};

class KeyHelpNames : public PopUpPauseTest, public ::testing::WithParamInterface<HelpCase> {};

// The hand is read when the help opens: a change of the option while it is open does not
// change its closing animation.
TEST_P(KeyHelpNames, TheModeAndHandNameTheAnimations)
{
    const HelpCase c = GetParam();
    // The hand is set before the pause opens and flipped only after the help's opening has ended.
    GameConfig.leftHand = c.leftHand;
    OpenAndSettle(c.mode);
    pause.OnKeyHelp();
    ASSERT_TRUE(pause.m_Help.IsOpen());
    kv::KVDirector* director = pause.m_Help.m_pWindow->GetDirector();
    EXPECT_EQ(director->currentScene->name, c.opening);
    world.Run(pause, kAnim + 0.2f);
    GameConfig.leftHand = !c.leftHand;
    ASSERT_TRUE(world.ClickOn(L"Anibtn_popup_ok"));
    EXPECT_EQ(director->currentScene->name, c.closing);
}

// The last two cases use modes outside the named ones: 9 falls to the puzzle names and -2 to the
// battle names.
INSTANTIATE_TEST_SUITE_P(
    ModesAndHands, KeyHelpNames,
    ::testing::Values(HelpCase{VanteoPopUp_Pause::kBattle, 0, L"battle_right_in", L"battle_right_out"},
                      HelpCase{VanteoPopUp_Pause::kBattle, 1, L"battle_left_in", L"battle_left_out"},
                      HelpCase{VanteoPopUp_Pause::kLogicPuzzle, 1, L"iq_left_in", L"iq_left_out"},
                      HelpCase{VanteoPopUp_Pause::kChallenge, 0, L"puzzle_right_in", L"puzzle_right_out"},
                      HelpCase{VanteoPopUp_Pause::kPush, 1, L"puzzle_left_in", L"puzzle_left_out"},
                      HelpCase{9, 0, L"puzzle_right_in", L"puzzle_right_out"},
                      HelpCase{-2, 1, L"battle_left_in", L"battle_left_out"}));

TEST_F(PopUpPauseTest, SlidersAndMutesActAtOnceAndOpeningReadsThemBack)
{
    // Levels are set before opening, so the pause reads them back: 0.5 gives slider 50 and 0.29
    // gives 29.
    OptionsSoundLevels& levels = GetOptionsSoundLevels();
    levels.SetMusicVolume(0.5f);
    levels.SetEffectsVolume(0.29f);
    OpenAndSettle();
    auto* music = dynamic_cast<kv::KVSlider*>(world.Find(L"HSlider"));
    auto* effects = dynamic_cast<kv::KVSlider*>(world.Find(L"HSlider1"));
    ASSERT_TRUE(music && effects);
    EXPECT_EQ(music->pos, 50);
    EXPECT_EQ(effects->pos, 29);
    EXPECT_FLOAT_EQ(levels.GetEffectsVolume(), 0.29f) << "opening the pause keeps the volume";

    // Moving the music slider sets the shared level and the pause's own copy at once.
    music->SetPos(73);
    EXPECT_FLOAT_EQ(levels.GetMusicVolume(), 0.73f);
    EXPECT_FLOAT_EQ(pause.m_fMusicVolume, 0.73f);

    EXPECT_TRUE(world.Shown(L"btn_popup_sound_soundeffects_mute_off"));
    EXPECT_FALSE(world.Shown(L"btn_popup_sound_soundeffects_mute_on"));
    // The effects mute touches only the effects level; the buttons swap on the next frame.
    ASSERT_TRUE(world.ClickOn(L"btn_popup_sound_soundeffects_mute_off"));
    world.Frame(pause, 0.05f);
    EXPECT_TRUE(levels.IsEffectsMuted());
    EXPECT_FALSE(levels.IsMusicMuted());
    EXPECT_FALSE(world.Shown(L"btn_popup_sound_soundeffects_mute_off"));
    EXPECT_TRUE(world.Shown(L"btn_popup_sound_soundeffects_mute_on"));

    // Close and reopen: one frame after opening, the mute buttons again follow the levels, with
    // effects still muted and music not.
    pause.Close();
    ASSERT_EQ(pause.Open(), 1);
    world.Frame(pause, 0.05f);
    EXPECT_TRUE(world.Shown(L"btn_popup_sound_soundeffects_mute_on"));
    EXPECT_TRUE(world.Shown(L"btn_popup_sound_music_mute_off"));
    pause.Close();
    // The effects mute is shared beyond the fixture, so it is cleared.
    levels.SetEffectsMute(false);
}

// Without its layout the pause lets the scene resume, and the scene's keys find it closed.
TEST_F(PopUpPauseTest, APauseThatCannotOpenLetsTheSceneResume)
{
    // The layout is deleted and the file list collected again, so the skin names a file that no
    // longer exists.
    std::filesystem::remove(m_dir.Path() / "data/layout/pause_fixture.xml");
    CResourceFileManager::GetSingleton().CollectFileNameList(L"\\data\\");
    // Open fails with 0 and posts resume itself, so the scene does not stay paused.
    EXPECT_EQ(pause.Open(), 0);
    EXPECT_FALSE(pause.IsOpen());
    EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{MSG_PAUSE_RESUME}));
    // Setup, retry, key help and Escape on the closed pause open no help and post nothing more.
    pause.Setup(VanteoPopUp_Pause::kBattle, "BATTLE");
    pause.OnRetry();
    pause.OnKeyHelp();
    world.Frame(pause, 0.05f, {VK_ESCAPE});
    EXPECT_FALSE(pause.m_Help.IsOpen());
    EXPECT_EQ(world.messages.Ids(), (std::vector<int32_t>{MSG_PAUSE_RESUME}));
}

} // namespace
