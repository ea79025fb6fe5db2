// The main menu's answers to its pop-ups and its launches: change-scene payloads from buttons and
// messages, the quit question, self-play resets, cube purchases, options and skins.
#include "MainMenuFixture.h"

#include <functional>

namespace menutest {
namespace {

using Menu = VanteoMainMenuScene;

// Adds nothing to the fixture; it only gives the non-parameterised tests below their own suite
// name.
class MainMenuMessagesTest : public MainMenuFixture {};

// One row of the launch table. `what` names the row in the test name and in the failure message.
// `act` is run on the menu after it has settled. `expected` must match the posted change-scene
// payloads exactly, so an empty list means nothing may be posted.
struct LaunchCase {
    const char* what;
    int start;  // the screen the menu is entered with
    // Receives the fixture as MainMenuFixture&, but Message and Button downcast it to LaunchTest,
    // so an action is only valid when a LaunchTest runs it.
    std::function<void(MainMenuFixture&)> act;
    std::vector<ChangeScene> expected;
};

// Press and Send forward to the fixture's Click and Deliver, so the free functions Message and
// Button can reach them through a LaunchTest reference.
class LaunchTest : public MainMenuFixture, public ::testing::WithParamInterface<LaunchCase> {
public:
    void Press(int screen, const char* name) { Click(screen, name); }
    void Send(int id, const PayloadWriter& payload) { Deliver(id, payload); }
};

// Both iq and multi are unlocked first, so the rows that enter sub-menus 3 and 4 (iq and multi in
// Unlock's order) find them open.
TEST_P(LaunchTest, PostsTheChangeSceneMessage)
{
    GameConfig.unlockIQ = 1;
    GameConfig.unlockMulti = 1;
    const LaunchCase& c = GetParam();
    Enter(c.start);
    Settle();
    c.act(*this);
    // The whole list is compared, so an extra post, a missing post or a wrong order fails the row;
    // c.what tells which row failed.
    EXPECT_EQ(Launches(), c.expected) << c.what;
}

// Builds an action that writes each value as a 32-bit int, in order, and delivers the payload
// under `id`. For example, Message(2046, {0, 3}) sends 0 and then 3, and that row expects
// VanteoScene with 3.
std::function<void(MainMenuFixture&)> Message(int id, std::vector<int> values)
{
    return [id, values](MainMenuFixture& f) {
        PayloadWriter payload;
        for (int v : values)
            payload.I32(v);
        // The downcast is sound only because every action in this file runs inside a LaunchTest.
        static_cast<LaunchTest&>(f).Send(id, payload);
    };
}

// Only the pointer `name` is captured, so the text must outlive the action; the table passes
// string literals.
std::function<void(MainMenuFixture&)> Button(int screen, const char* name)
{
    return [screen, name](MainMenuFixture& f) { static_cast<LaunchTest&>(f).Press(screen, name); };
}

// The rows show how each message is read. 2046 is a kind followed by a value. Kinds 0 and 1 pass
// the value through. Kind 2 picks a challenge by value, so {2, 0} gives combo with 7 and {2, 1}
// gives point with 2. Kind 3 posts nothing. 2043 passes difficulty and stage through for
// difficulties 0 and 1 only. 2052 launches only for 2. Each button row starts on the same screen
// it clicks.
INSTANTIATE_TEST_SUITE_P(
    Launches, LaunchTest,
    ::testing::Values(
        LaunchCase{"start battle", -1, Message(2046, {0, 3}), {{"VanteoScene", 3, 0}}},
        LaunchCase{"start push", -1, Message(2046, {1, 10}), {{"VanteoScene_Push", 10, 0}}},
        LaunchCase{"start combo", -1, Message(2046, {2, 0}), {{"VanteoScene_ComboChallenge", 7, 0}}},
        LaunchCase{"start point", -1, Message(2046, {2, 1}), {{"VanteoScene_PointChallenge", 2, 0}}},
        LaunchCase{"start unknown kind", -1, Message(2046, {3, 1}), {}},
        LaunchCase{"stage hard", -1, Message(2043, {1, 49}), {{"VanteoScene_StageChallenge", 1, 49}}},
        LaunchCase{"stage easy", -1, Message(2043, {0, 3}), {{"VanteoScene_StageChallenge", 0, 3}}},
        LaunchCase{"stage unknown difficulty", -1, Message(2043, {2, 0}), {}},
        LaunchCase{"tutorial free play", -1, Message(2052, {2}), {{"VanteoScene_Puzzle", 2, 0}}},
        LaunchCase{"tutorial slides", -1, Message(2052, {0}), {}},
        LaunchCase{"button easy puzzles", 3, Button(3, "Anibtn_sub_btn_1"), {{"VanteoPuzzleSelectScene2", 0, 0}}},
        LaunchCase{"button own puzzles", 3, Button(3, "Anibtn_sub_btn_2_1"), {{"VanteoPuzzleSelectScene2", 3, 0}}},
        LaunchCase{"button normal puzzles", 3, Button(3, "Anibtn_sub_btn_1_1"), {{"VanteoPuzzleSelectScene2", 1, 0}}},
        LaunchCase{"button editor", 3, Button(3, "Anibtn_sub_btn_2"), {{"VanteoPuzzleEditorScene", 0, -1}}},
        LaunchCase{"multi host", 4, Button(4, "Btn_multi_host"), {{"QuiblyLobbyScene", 1, 0}}},
        LaunchCase{"multi join", 4, Button(4, "Btn_multi_join"), {{"QuiblyLobbyScene", 2, 0}}}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) {
        // gtest parameter names may hold only letters, digits and underscores, and each must be
        // unique, so every other character becomes '_'. For example, "start battle" becomes
        // "start_battle", and the `what` texts must stay distinct after this mapping.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Both host and join are pressed with no platform user. Neither may post a launch, and only the
// last pop-up call is checked, so the test passes whether one warning or two are shown.
TEST_F(MainMenuMessagesTest, PlatformButtonsWithoutAPlatformUserWarnAndPostNothing)
{
    GameConfig.unlockMulti = 1;
    platformUser = false;
    Enter(4);
    Settle();
    Click(4, "Btn_multi_host");
    Click(4, "Btn_multi_join");
    EXPECT_TRUE(Launches().empty());
    EXPECT_EQ(popUps.calls.back(), "Message 0 WARNING / STEAM IS REQUIRED !!");
}

struct SpecialCase {
    // The rows show the accepted range. For battle, choices 0 and 5 open tables 7 and 12, while 6
    // and -1 open nothing. For push, 1 opens table 6 and 2 opens nothing.
    int message; // 2047 battle, 2049 push: the special-modes pop-up closed with a choice
    int special;
    const char* expected; // the start pop-up opened, or null for none
};

class SpecialStartTest : public MainMenuFixture, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialStartTest, AChosenSpecialModeOpensItsStartPopUpWithItsTable)
{
    Enter(-1);
    Settle();
    const SpecialCase& c = GetParam();
    Deliver(c.message, PayloadWriter().I32(c.special));
    // With no expected pop-up, every recorded call is checked. rfind(prefix, 0) == 0 is a prefix
    // test, so no call may begin with "Start ".
    if (c.expected)
        EXPECT_TRUE(popUps.Called(c.expected));
    else
        for (const std::string& call : popUps.calls)
            EXPECT_NE(call.rfind("Start ", 0), 0u) << call;
}

INSTANTIATE_TEST_SUITE_P(Specials, SpecialStartTest,
                         ::testing::Values(SpecialCase{2047, 0, "Start 0 7 table"},
                                           SpecialCase{2047, 5, "Start 0 12 table"}, SpecialCase{2047, 6, nullptr},
                                           SpecialCase{2047, -1, nullptr}, SpecialCase{2049, 1, "Start 1 6 table"},
                                           SpecialCase{2049, 2, nullptr}));

TEST_F(MainMenuMessagesTest, ALockedModeButtonOffersThePurchaseAndDoesNotStart)
{
    // Binds the combo button to its lock picture and its cube picture at a price of 300.
    WriteUnlockFile("<Puzzle><UnlockInfo BtnName=\"Anibtn_sub2_btn_1\" UnlockPic=\"Anibtn_lock_combo\" "
                    "CubePic=\"Pic_cube_combo\" Cube=\"300\"/></Puzzle>");
    // Cubes equal the price, so the locked click must become an offer and not a shortfall.
    GameConfig.cubes = 300;
    Menu& menu = Enter(0);
    Settle();
    // The entry is locked: its button is disabled and the lock picture takes the click.
    EXPECT_FALSE(Find(0, "Anibtn_sub2_btn_1")->IsEnabled());
    kv::WindowEventArgs_<kv::KVWnd> fromButton(Find(0, "Anibtn_sub2_btn_1"));
    // Checking the disabled button itself returns 1 and offers the purchase. "Offer 300 300" reads
    // as price, then cubes owned, as the special-mode test confirms with 400 and 500.
    EXPECT_EQ(menu.CheckLockedButton(0, fromButton), 1);
    EXPECT_EQ(popUps.calls.back(), "Offer 300 300");
    // A click fired straight at the disabled button must still not start the mode while it is
    // unbought.
    Find(0, "Anibtn_sub2_btn_1")->FireEvent(kv::EventClicked, fromButton);
    EXPECT_FALSE(popUps.Called("Start 2 0 table"));
}

// The two rows straddle the 300 price: 300 is exactly enough, and 299 is one short.
struct PurchaseCase {
    int cubes;
    bool offered;
};

class PurchaseTest : public MainMenuFixture, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, ALockPictureOffersThePurchaseWhenTheCubesReachThePrice)
{
    WriteUnlockFile("<Puzzle><UnlockInfo BtnName=\"Anibtn_sub2_btn_1\" UnlockPic=\"Anibtn_lock_combo\" "
                    "CubePic=\"Pic_cube_combo\" Cube=\"300\"/></Puzzle>");
    GameConfig.cubes = GetParam().cubes;
    Menu& menu = Enter(0);
    Settle();
    Click(0, "Anibtn_lock_combo");
    if (!GetParam().offered) {
        // "Short 300 299 1" is price, owned and missing: 300 - 299 = 1. No offer is left pending,
        // and the cube picture switches to its gray form.
        EXPECT_EQ(popUps.calls.back(), "Short 300 299 1");
        EXPECT_EQ(sounds.played.back(), kSoundNotEnoughCubes);
        EXPECT_EQ(menu.GetPendingUnlock(), nullptr);
        EXPECT_TRUE(Find(0, "Pic_cube_combo_gray")->IsVisible());
        return;
    }
    EXPECT_EQ(popUps.calls.back(), "Offer 300 300");
    ASSERT_NE(menu.GetPendingUnlock(), nullptr);
    EXPECT_TRUE(Find(0, "Pic_cube_combo")->IsVisible());
    EXPECT_FALSE(Find(0, "Pic_cube_combo_gray")->IsVisible());

    // 2037 confirms the pending offer: 300 - 300 leaves 0 cubes. The lock and cube pictures hide,
    // and the button is enabled.
    Deliver(2037);
    EXPECT_EQ(GameConfig.cubes, 0);
    EXPECT_EQ(menu.GetPendingUnlock(), nullptr);
    EXPECT_FALSE(Find(0, "Anibtn_lock_combo")->IsVisible());
    EXPECT_FALSE(Find(0, "Pic_cube_combo")->IsVisible());
    EXPECT_TRUE(Find(0, "Anibtn_sub2_btn_1")->IsEnabled());
    EXPECT_EQ(sounds.played.back(), kSoundPurchaseDone);
    // Every sub-menu's cube label shows the new count, not just the sub-menu that made the
    // purchase.
    for (int i = 0; i < Menu::kSubMenuCount; ++i)
        EXPECT_EQ(CubeLabel(i), "0") << i;
    // Both files hold the purchase at once.
    EXPECT_NE(ConfigFile().find("<Cube Count=\"0\""), std::string::npos);
    EXPECT_NE(m_dir.Read("Data/PlayData/QuiblyUnlockMenu.xml").find("IsUnlock=\"1\""), std::string::npos);
    // The bought mode starts now.
    Click(0, "Anibtn_sub2_btn_1");
    EXPECT_TRUE(popUps.Called("Start 2 0 table"));
}

INSTANTIATE_TEST_SUITE_P(Cubes, PurchaseTest, ::testing::Values(PurchaseCase{300, true}, PurchaseCase{299, false}));

// The purchase here comes through message 2048 with entry 0 from the special-modes pop-up, not
// through a lock picture. 500 - 400 leaves 100 cubes.
TEST_F(MainMenuMessagesTest, ASpecialModePurchaseEndsItsOfferAndALaterShortfallNamesNothingStale)
{
    WriteUnlockFile("<BattleGeek><UnlockInfo BtnName=\"btn_btgeek_clone\" UnlockPic=\"btn_btgeek_lock_clone\" CubePic=\"\" "
                    "Cube=\"400\"/></BattleGeek>");
    GameConfig.cubes = 500;
    Menu& menu = Enter(1);
    Settle();
    Deliver(2048, PayloadWriter().I32(0));
    EXPECT_EQ(popUps.calls.back(), "Offer 400 500");
    Deliver(2037);
    EXPECT_EQ(GameConfig.cubes, 100);
    // After the purchase the special locks pop-up is shown again, so it reflects the new unlock.
    EXPECT_TRUE(popUps.Called("SpecialLocks"));
    EXPECT_EQ(menu.GetPendingUnlock(), nullptr);
    EXPECT_EQ(GetUnlockInfo(UNLOCK_BATTLE_GEEK, 0)->isUnlock, 1);
    // A confirmation without an offer buys nothing.
    Deliver(2037);
    EXPECT_EQ(GameConfig.cubes, 100);
    popUps.calls.clear();
    // With the call log cleared, 2039 must produce no pop-up call at all.
    Deliver(2039);
    EXPECT_TRUE(popUps.calls.empty());
}

TEST_F(MainMenuMessagesTest, ASkinBoughtInTheSkinPopUpIsSavedAtOnce)
{
    GameConfig.cubes = 1000;
    Enter(-1);
    // With the skin pop-up open and skin 2 pending, 2037 pays for the skin and not for a menu
    // unlock.
    popUps.skinOpen = true;
    popUps.pendingSkin = 2;
    Deliver(2037);
    // Index 2 is stored as skin3Unlocked, one above the index, and the 1000 cubes drop to 0.
    EXPECT_EQ(GameConfig.skin3Unlocked, 1);
    EXPECT_EQ(GameConfig.cubes, 0);
    EXPECT_TRUE(popUps.Called("SkinBought 2"));
    EXPECT_NE(ConfigFile().find("Skin3=\"1\""), std::string::npos);
}

// Cubes can change while the menu is not listening (an achievement bonus confirmed while the
// menu loads): the count the sub-menus show follows the options value, so it never disagrees
// with the purchase questions.
TEST_F(MainMenuMessagesTest, TheCubeCountFollowsCubesEarnedWithoutAMessage)
{
    GameConfig.cubes = 3000;
    Enter(0);
    Settle();
    EXPECT_EQ(CubeLabel(0), "3000");
    // The count changes with no message sent; one Step is enough for every label to show it.
    GameConfig.cubes = 3200;
    Step();
    for (int i = 0; i < Menu::kSubMenuCount; ++i)
        EXPECT_EQ(CubeLabel(i), "3200") << i;
}

TEST_F(MainMenuMessagesTest, QuitYesQuitsInTheNextFrameAndNoThanksThePlayer)
{
    Enter(-1);
    // The thanks pop-up follows 2036 whatever its value, as the 0 and 5 both show.
    Deliver(2036, PayloadWriter().I32(0));
    EXPECT_EQ(popUps.calls.back(), "Message 0 THANKS / THANK YOU");
    Deliver(2036, PayloadWriter().I32(5));
    EXPECT_EQ(popUps.calls.back(), "Message 0 THANKS / THANK YOU");
    Step();
    EXPECT_EQ(quits, 0);
    // 2035 with 0 is the yes to quitting. The quit only happens on the following Step, never
    // inside the delivery. The ResetTest rows show that 1 and 2 in the same message mean resets.
    Deliver(2035, PayloadWriter().I32(0));
    EXPECT_EQ(quits, 0);
    Step();
    EXPECT_EQ(quits, 1);
}

// `param` is the 2035 value: 1 resets battle, 2 resets push. `file` is the played recording,
// `initial` is the copy it is restored from, and `startMode` is the pop-up call expected
// afterwards.
struct ResetCase {
    int param;
    const char* file;
    const char* initial;
    const char* startMode;
};

class ResetTest : public MainMenuFixture, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, RestoresTheInitialRecordingAndStacksTheWins)
{
    const ResetCase& c = GetParam();
    m_dir.Write(c.file, "played");
    m_dir.Write(c.initial, "initial");
    GameConfig.selfWinBattle = 3;
    GameConfig.selfWinStackBattle = 2;
    GameConfig.selfWinPush = 4;
    GameConfig.selfWinStackPush = 1;
    Menu& menu = Enter(2);
    Deliver(2035, PayloadWriter().I32(c.param));
    // The played recording is overwritten with the initial one's contents.
    EXPECT_EQ(m_dir.Read(c.file), "initial");
    EXPECT_TRUE(popUps.Called(c.startMode));
    EXPECT_TRUE(menu.GetAutoPopUp()->IsVisible());
    EXPECT_TRUE(menu.GetAutoPopUp()->IsUIScenePlaying());
    std::string config = ConfigFile();
    // The mode's wins are added onto its stack and then zeroed. Battle gives 2 + 3 = 5, and push
    // gives 1 + 4 = 5.
    if (c.param == 1) {
        EXPECT_EQ(GameConfig.selfWinBattle, 0);
        EXPECT_EQ(GameConfig.selfWinStackBattle, 5);
        EXPECT_NE(config.find("<SelfWinCountStack Battle=\"5\""), std::string::npos) << config;
    } else {
        EXPECT_EQ(GameConfig.selfWinPush, 0);
        EXPECT_EQ(GameConfig.selfWinStackPush, 5);
        // Only the attribute text is searched for here, without the element name that the battle
        // branch checks.
        EXPECT_NE(config.find("Push=\"5\""), std::string::npos) << config;
    }
}

// The counters come from the options file, which may hold anything: stacking saturates.
TEST_P(ResetTest, StackedWinsHoldAtTheIntLimit)
{
    const ResetCase& c = GetParam();
    m_dir.Write(c.initial, "initial");
    GameConfig.selfWinBattle = 3;
    // 2147483646 + 3 would overflow an int; the expected 2147483647 shows the sum is clamped
    // instead.
    GameConfig.selfWinStackBattle = 2147483646;
    GameConfig.selfWinPush = 4;
    GameConfig.selfWinStackPush = 2147483646;
    Enter(2);
    Deliver(2035, PayloadWriter().I32(c.param));
    EXPECT_EQ(c.param == 1 ? GameConfig.selfWinStackBattle : GameConfig.selfWinStackPush, 2147483647);
}

INSTANTIATE_TEST_SUITE_P(Modes, ResetTest,
                         ::testing::Values(ResetCase{1, "Data/PlayData/BattleYour.gst", "Data/PlayData/BattleYour_Init.gst",
                                                     "StartMode 0 13"},
                                           ResetCase{2, "Data/PlayData/PushYour.puz", "Data/PlayData/PushYour_Init.puz",
                                                     "StartMode 1 10"}));

// With no initial recording present, the reset must leave the played file as it was.
TEST_F(MainMenuMessagesTest, AResetWithoutTheInitialRecordingKeepsThePlayedOne)
{
    m_dir.Write("Data/PlayData/BattleYour.gst", "played");
    Enter(1);
    Deliver(2035, PayloadWriter().I32(1));
    EXPECT_EQ(m_dir.Read("Data/PlayData/BattleYour.gst"), "played");
}

struct OptionsCase {
    const char* name;
    int fullScreen;
    bool deviceFull;
    const char* expectedName;
    // How many times the display mode was switched while the options were applied.
    int expectedToggles;
};

class OptionsTest : public MainMenuFixture, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(OptionsTest, AppliesAndSavesTheOptions)
{
    const OptionsCase& c = GetParam();
    // The device state and the stored option both start as deviceFull, so any switch comes from
    // the payload.
    fullScreen = c.deviceFull;
    GameConfig.fullScreen = c.deviceFull;
    Enter(-1);
    // The payload is the name in a 128-byte field, then full screen, left hand (1), music volume
    // 0.25 and effects volume 0.75.
    Deliver(2041, PayloadWriter().Text(c.name, 128).I32(c.fullScreen).I32(1).F32(0.25f).F32(0.75f));
    EXPECT_STREQ(GameConfig.playerName, c.expectedName);
    // The rows show that the mode is switched only when the requested value differs from the
    // device: 1 on a windowed device switches once, 1 on a full-screen device does not. An empty
    // name is saved as "Player".
    EXPECT_EQ(toggles, c.expectedToggles);
    EXPECT_EQ(GameConfig.fullScreen, c.fullScreen);
    EXPECT_EQ(GameConfig.leftHand, 1);
    EXPECT_FLOAT_EQ(GetOptionsSoundLevels().GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(GetOptionsSoundLevels().GetEffectsVolume(), 0.75f);
    EXPECT_NE(ConfigFile().find(std::string("Name=\"") + c.expectedName + "\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Values, OptionsTest,
                         ::testing::Values(OptionsCase{"", 0, false, "Player", 0},
                                           OptionsCase{"Mira", 1, false, "Mira", 1},
                                           OptionsCase{"Mira", 1, true, "Mira", 0},
                                           OptionsCase{"퀴블리", 0, true, "퀴블리", 1}));

TEST_F(MainMenuMessagesTest, ChangingTheSkinLoadsItSavesItAndAnnouncesIt)
{
    GameConfig.skin2Unlocked = 1;
    Menu& menu = Enter(-1);
    // Asking for the skin already worn loads nothing and announces nothing.
    Deliver(2042, PayloadWriter().I32(0));  // the skin already worn
    EXPECT_TRUE(skinLoads.empty());
    EXPECT_FALSE(menu.GetAutoPopUp()->IsVisible());
    // Only skin2Unlocked is set, so index 2 (stored as skin3Unlocked) is still locked and is
    // refused.
    Deliver(2042, PayloadWriter().I32(2));  // a skin still locked
    EXPECT_TRUE(skinLoads.empty());
    Deliver(2042, PayloadWriter().I32(1));
    EXPECT_EQ(skinLoads, std::vector<int>{1});
    EXPECT_EQ(GameConfig.currentSkin, 1);
    EXPECT_NE(ConfigFile().find("LastSkin=\"1\""), std::string::npos);
    EXPECT_TRUE(menu.GetAutoPopUp()->IsVisible());
    // The announcement names the skin one above its index: index 1 plays skin_changed_2.
    EXPECT_EQ(menu.GetAutoPopUp()->GetDirector()->currentScene->name, L"skin_changed_2");
}

TEST_F(MainMenuMessagesTest, ASkinThatFailsToLoadChangesNothingButStillAnnounces)
{
    GameConfig.skin2Unlocked = 1;
    // A load result of 0 makes the load fail; the current skin stays 0, but the announcement still
    // shows.
    skinLoadResult = 0;
    Menu& menu = Enter(-1);
    Deliver(2042, PayloadWriter().I32(1));
    EXPECT_EQ(GameConfig.currentSkin, 0);
    EXPECT_TRUE(menu.GetAutoPopUp()->IsVisible());
}

TEST_F(MainMenuMessagesTest, TheMenuMusicComesBackAfterMoviesTutorialsAndTheBattleHowTo)
{
    Enter(1);
    sounds.playing.clear();
    // 2055 and 2053 each bring the menu music back at once.
    Deliver(2055);
    EXPECT_TRUE(sounds.IsPlaying(kMusicMenu));
    sounds.playing.clear();
    Deliver(2053);
    EXPECT_TRUE(sounds.IsPlaying(kMusicMenu));
    // The battle help answers nothing: the music returns once no pop-up is open.
    sounds.playing.clear();
    // While any pop-up is open, the music stays off after the battle help; the next Step with none
    // open restores it.
    popUps.anyOpen = true;
    Deliver(2051, PayloadWriter().I32(0));
    Step();
    EXPECT_FALSE(sounds.IsPlaying(kMusicMenu));
    popUps.anyOpen = false;
    Step();
    EXPECT_TRUE(sounds.IsPlaying(kMusicMenu));
    // A video tutorial choice plays the video and stops the menu music.
    Deliver(2052, PayloadWriter().I32(1));
    EXPECT_TRUE(popUps.Called("Video"));
    EXPECT_FALSE(sounds.IsPlaying(kMusicMenu));
}

} // namespace
} // namespace menutest
