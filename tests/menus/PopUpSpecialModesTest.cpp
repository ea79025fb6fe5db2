// The special-mode pop-ups: places, marks and achievements from the ranking tables, locks and
// prices that follow the cubes every frame, lock clicks reported at once, and the chosen mode
// reported once the pop-up has closed.
#include "PopUpKit.h"

#include "data/Options.h"
#include "data/Records.h"
#include "data/UnlockInfo.h"
#include "menus/PopUpSpecialModes.h"
#include "net/Achievements.h"
#include "net/NetGlobals.h"
#include "support/TempDir.h"

#include <win32/VirtualKeys.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace popuptest;

namespace {

// Battle modes in the order the pop-up indexes them. Mode i reads ranking table 7 + i and gets the
// price 100 * (i + 1) in UnlockFile, so star at index 1 costs 200. The index is also what the lock
// and close payloads carry: dash 4, big 3.
const std::vector<std::string> kBattle = {"clone", "star", "stone", "big", "dash", "hell"};
// Push modes in index order: onecolor reads push table 5 and hell table 6. An Escape close of the
// push pop-up carries 2, one past hell's index.
const std::vector<std::string> kPush = {"onecolor", "hell"};

// Installed as g_pAchievements in SetUp; keeps the id of every record passed to Unlock, in call
// order, so tests can compare the exact sequence and see that nothing else was unlocked.
class RecordingAchievements : public Achievements {
public:
    void Unlock(AchievementRecord* record) override { unlocked.push_back(record->id); }
    std::vector<int> unlocked;
};

// Builds a layout with a close button and one column per mode, 120 apart from x = 120 (the sixth
// at 720). Each column stacks the mode button and its lock button on the same rectangle and the
// cube picture over its gray twin, then the comment label, then the clear and all-clear icons side
// by side. Control names join prefix and mode as the pop-up looks them up.
std::string ModesLayout(const std::string& top, const std::string& prefix, const std::vector<std::string>& modes)
{
    std::string c = Child({"BUTTON", "Anibtn_popup_close", 800, 650, 100, 40});
    int x = 0;
    for (const std::string& m : modes) {
        x += 120;
        c += Child({"BUTTON", prefix + m, x, 100, 100, 100});
        c += Child({"BUTTON", prefix + "lock_" + m, x, 100, 100, 100});
        c += Child({"PICTURE", "Pic_" + prefix + "cube_" + m, x, 210, 100, 30});
        c += Child({"PICTURE", "Pic_" + prefix + "cube_" + m + "_gray", x, 210, 100, 30});
        c += Child({"LABEL", "Label_cmt_" + m, x, 250, 100, 30});
        c += Child({"PICTURE", "Pic_icon_clear_" + m, x, 290, 30, 30});
        c += Child({"PICTURE", "Pic_icon_allclear_" + m, x + 40, 290, 30, 30});
    }
    // The animation file is named top + "_anim.xml", which SetUp registers under data/.
    return Layout(top, c, top + "_anim.xml");
}

// Writes the unlock-menu XML. Battle mode i gets Cube 100 * (i + 1), clone 100 up to hell 600, and
// IsUnlock from battleUnlocked[i], so battleUnlocked must hold at least six values. Both push
// modes cost 400 and start unlocked.
std::string UnlockFile(const std::vector<int>& battleUnlocked)
{
    std::string text = "<UnlockMenu><BattleGeek>";
    for (size_t i = 0; i < kBattle.size(); ++i)
        text += "<UnlockInfo BtnName=\"btn_btgeek_" + kBattle[i] + "\" UnlockPic=\"btn_btgeek_lock_" + kBattle[i] +
                "\" CubePic=\"Pic_btn_btgeek_cube_" + kBattle[i] + "\" Cube=\"" + std::to_string(100 * (i + 1)) +
                "\" IsUnlock=\"" + std::to_string(battleUnlocked[i]) + "\" />";
    text += "</BattleGeek><PushGeek>";
    for (const std::string& m : kPush)
        text += "<UnlockInfo BtnName=\"btn_psgeek_" + m + "\" UnlockPic=\"btn_psgeek_lock_" + m +
                "\" CubePic=\"Pic_btn_psgeek_cube_" + m + "\" Cube=\"400\" IsUnlock=\"1\" />";
    return text + "</PushGeek></UnlockMenu>";
}

class PopUpSpecialModesTest : public ::testing::Test {
protected:
    // Rankings, the unlock menu and GameConfig are process globals, so they are reset both here
    // and in TearDown. This keeps one test's tables, unlocks and cubes out of the next.
    void SetUp() override
    {
        ClearRanking();
        ClearUnlockMenu();
        GameConfig = GameConfigRecord{};
        // Unlocks reported by the pop-ups land in this fixture's recorder; TearDown nulls the
        // pointer before the recorder is destroyed.
        g_pAchievements = &achievements;
        for (const auto& [top, prefix, modes] :
             {std::tuple{std::string("Wnd_geek_battle"), std::string("btn_btgeek_"), kBattle},
              std::tuple{std::string("Wnd_geek_push"), std::string("btn_psgeek_"), kPush}}) {
            // The layout file names do not follow from top, so each pop-up's file is picked here.
            // Its animation file gets the video_in and video_out scenes of 100 each.
            std::string file = top == "Wnd_geek_battle" ? "data/geek_battle.xml" : "data/geek_push.xml";
            world.AddFile(file, ModesLayout(top, prefix, modes));
            world.AddFile("data/" + top + "_anim.xml", Animation(top, {{"video_in", 100}, {"video_out", 100}}));
        }
    }
    void TearDown() override
    {
        g_pAchievements = nullptr;
        ClearRanking();
        ClearUnlockMenu();
        GameConfig = GameConfigRecord{};
    }

    void LoadUnlocks(const std::vector<int>& battleUnlocked)
    {
        // The relative path lands in the temporary directory because m_cwd made it current; unless
        // LoadUnlockMenu returns 1, the test stops here.
        m_dir.Write("Data/PlayData/QuiblyUnlockMenu.xml", UnlockFile(battleUnlocked));
        ASSERT_EQ(LoadUnlockMenu(), 1);
    }

    // The table of a special mode with the player at `place` (-1: not in it) with `score`.
    static void Table(int board, int number, int place, int score)
    {
        const std::string key = std::to_string(number);
        // Creates the table under the text key (for example "7") if it is missing. The -1 values
        // are overwritten by the loop below, and a second call for the same key rewrites every
        // place.
        InsertRankingScore(board, key.c_str(), -1, -1);
        RankEntry* table = FindRankingTable(board, key.c_str());
        for (int i = 0; i < RankingTable::kPlaces; ++i) {
            // snprintf cuts the name to the buffer and always terminates it.
            std::snprintf(table[i].name, sizeof table[i].name, "%s", i == place ? kLocalPlayerName : "Rival");
            // Rivals get 1000 - i, so place 2 with score 500 gives 1000, 999, 500, 997, and so on;
            // place -1 matches no index and leaves the player out.
            table[i].score = i == place ? score : 1000 - i;
        }
    }

    // Reads each mode's comment label in the given order; widening byte by byte holds for these
    // ASCII mode names.
    std::vector<std::wstring> Comments(const std::vector<std::string>& modes)
    {
        std::vector<std::wstring> out;
        for (const std::string& m : modes)
            out.push_back(world.Text(L"Label_cmt_" + std::wstring(m.begin(), m.end())));
        return out;
    }
    // One character per mode: 'A' when the all-clear icon shows (checked first, so it wins over
    // 'C' for the plain clear icon), '-' when neither shows.
    std::string Marks(const std::vector<std::string>& modes)
    {
        std::string out;
        for (const std::string& m : modes) {
            std::wstring w(m.begin(), m.end());
            out += world.Visible(L"Pic_icon_allclear_" + w) ? 'A' : world.Visible(L"Pic_icon_clear_" + w) ? 'C' : '-';
        }
        return out;
    }

    // m_dir is declared before m_cwd, so the directory exists before it becomes current and
    // outlives the switch back.
    testsupport::TempDir m_dir;
    testsupport::ScopedCurrentDir m_cwd{m_dir.Path()};
    PopUpWorld world;
    RecordingAchievements achievements;
};

// One ranking situation for the battle pop-up. places holds the player's place per battle mode,
// with -1 for a table without the player; summary is the expected return of ShowRanks.
struct RankCase {
    const char* what;
    std::vector<int> places;  // per battle mode; -2 for no table
    int summary;
    std::vector<std::wstring> comments;
    std::string marks;
    std::vector<int> achievements;
};

class BattleRanksTest : public PopUpSpecialModesTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(BattleRanksTest, PlacesMarksAndAchievements)
{
    const RankCase& c = GetParam();
    // Mode index m fills battle table 7 + m, so clone is table 7 and hell table 12; every placed
    // entry scores 500.
    for (int mode = 0; mode < 6; ++mode)
        if (c.places[mode] != -2)
            Table(RANK_BATTLE, 7 + mode, c.places[mode], 500);
    VanteoPopUp_BattleGeek popUp;
    ASSERT_EQ(popUp.Open(), 1);
    // Going by the cases, ShowRanks returns 0 unless every battle mode has the player in its
    // table, 1 when all do, and 2 when every place is first. Summary 1 unlocks achievement 0;
    // summary 2 unlocks 0, then 1.
    EXPECT_EQ(popUp.ShowRanks(), c.summary);
    // Place p reads "Rank p+1" for p from 0 to 4 and the sixth place reads "No Rank"; no table or
    // no entry leaves the comment empty. Marks are 'A' for first place and 'C' for any other.
    EXPECT_EQ(Comments(kBattle), c.comments);
    EXPECT_EQ(Marks(kBattle), c.marks);
    EXPECT_EQ(achievements.unlocked, c.achievements);
    // The clear icons must let clicks through to the controls beneath them.
    for (const std::string& m : kBattle)
        EXPECT_TRUE(world.Find(L"Pic_icon_clear_" + std::wstring(m.begin(), m.end()))->IsMouseTransparent());
}

// In sixth_place_counts, a sixth place reads "No Rank" yet still marks 'C' and counts toward a
// summary of 1; in one_mode_unplayed, a table without the player counts like no table.
INSTANTIATE_TEST_SUITE_P(
    Tables, BattleRanksTest,
    ::testing::Values(
        RankCase{"no_tables", {-2, -2, -2, -2, -2, -2}, 0, {L"", L"", L"", L"", L"", L""}, "------", {}},
        RankCase{"one_mode_unplayed", {0, 1, 2, 3, 4, -1}, 0, {L"Rank 1", L"Rank 2", L"Rank 3", L"Rank 4", L"Rank 5", L""},
                 "ACCCC-", {}},
        RankCase{"all_placed", {0, 1, 2, 3, 4, 0}, 1, {L"Rank 1", L"Rank 2", L"Rank 3", L"Rank 4", L"Rank 5", L"Rank 1"},
                 "ACCCCA", {0}},
        RankCase{"sixth_place_counts", {5, 0, 0, 0, 0, 0}, 1, {L"No Rank", L"Rank 1", L"Rank 1", L"Rank 1", L"Rank 1", L"Rank 1"},
                 "CAAAAA", {0}},
        RankCase{"all_first", {0, 0, 0, 0, 0, 0}, 2, {L"Rank 1", L"Rank 1", L"Rank 1", L"Rank 1", L"Rank 1", L"Rank 1"},
                 "AAAAAA", {0, 1}}),
    [](const ::testing::TestParamInfo<RankCase>& info) { return std::string(info.param.what); });

// Push places count only with a score above 40. So 40 in first place shows no comment and no mark,
// while 41 in third reads "Rank 3" with 'C'.
TEST_F(PopUpSpecialModesTest, PushCountsAScoreAbove40AsAClearAndEmptyPlacesAsNone)
{
    Table(RANK_PUSH, 5, 0, 40);
    Table(RANK_PUSH, 6, 2, 41);
    VanteoPopUp_PushGeek popUp;
    ASSERT_EQ(popUp.Open(), 1);
    EXPECT_EQ(popUp.ShowRanks(), 0);
    EXPECT_EQ(Comments(kPush), (std::vector<std::wstring>{L"", L"Rank 3"}));
    EXPECT_EQ(Marks(kPush), "-C");
    EXPECT_TRUE(achievements.unlocked.empty());
    // Rewriting table 5 with 41 and calling ShowRanks again on the same open pop-up rereads the
    // tables: both modes count, the summary is 1, and push achievement 6 is unlocked.
    Table(RANK_PUSH, 5, 0, 41);
    EXPECT_EQ(popUp.ShowRanks(), 1);
    EXPECT_EQ(achievements.unlocked, (std::vector<int>{6}));
    // An empty place is the player's name with score -1: no record.
    Table(RANK_PUSH, 6, 3, -1);
    EXPECT_EQ(popUp.ShowRanks(), 0);
    // With no achievements object, ShowRanks still reaches 2 with both places first, and the
    // recorder keeps only the earlier 6.
    g_pAchievements = nullptr;
    Table(RANK_PUSH, 6, 0, 90);
    EXPECT_EQ(popUp.ShowRanks(), 2) << "without an achievements object the rest runs as usual";
    EXPECT_EQ(achievements.unlocked, (std::vector<int>{6}));
}

TEST_F(PopUpSpecialModesTest, LocksAndPricesFollowTheCubesEveryFrame)
{
    // Only clone is unlocked, and 199 cubes leave star one short of its 200.
    LoadUnlocks({1, 0, 0, 0, 0, 0});
    GameConfig.cubes = 199;  // star costs 200
    VanteoPopUp_BattleGeek popUp;
    ASSERT_EQ(popUp.Open(), 1);
    world.Frame(popUp, 0.05f);
    EXPECT_TRUE(world.Visible(L"btn_btgeek_lock_star")) << "nothing set before the owner attaches the unlocks";
    // The test sets the flag and calls UpdateLocks itself. A locked mode gets a visible lock and a
    // disabled button; below its price it also shows the gray cube, with the colored cube hidden
    // and mouse-transparent.
    popUp.m_bUnlocksSet = true;
    popUp.UpdateLocks();
    EXPECT_FALSE(world.Visible(L"btn_btgeek_lock_clone"));
    EXPECT_TRUE(world.Find(L"btn_btgeek_clone")->IsEnabled());
    EXPECT_TRUE(world.Visible(L"btn_btgeek_lock_star"));
    EXPECT_FALSE(world.Find(L"btn_btgeek_star")->IsEnabled());
    EXPECT_TRUE(world.Visible(L"Pic_btn_btgeek_cube_star_gray"));
    EXPECT_FALSE(world.Visible(L"Pic_btn_btgeek_cube_star"));
    EXPECT_TRUE(world.Find(L"Pic_btn_btgeek_cube_star")->IsMouseTransparent());
    // At exactly 200 the star cube turns colored, so the price counts as reached once cubes >=
    // price; stone, at 300, stays gray.
    GameConfig.cubes = 200;
    world.Frame(popUp, 0.05f);
    EXPECT_FALSE(world.Visible(L"Pic_btn_btgeek_cube_star_gray"));
    EXPECT_TRUE(world.Visible(L"Pic_btn_btgeek_cube_star"));
    EXPECT_TRUE(world.Visible(L"Pic_btn_btgeek_cube_stone_gray"));
    // A purchase shows in the next frame.
    GetUnlockInfo(UNLOCK_BATTLE_GEEK, 1)->isUnlock = 1;
    world.Frame(popUp, 0.05f);
    EXPECT_FALSE(world.Visible(L"btn_btgeek_lock_star"));
    EXPECT_TRUE(world.Find(L"btn_btgeek_star")->IsEnabled());
}

TEST_F(PopUpSpecialModesTest, LockClicksReportAtOnceAndClosingReportsTheChoiceOnce)
{
    // Only big, index 3, is unlocked; dash stays locked.
    LoadUnlocks({0, 0, 0, 1, 0, 0});
    VanteoPopUp_BattleGeek popUp;
    ASSERT_EQ(popUp.Open(), 1);
    popUp.m_bUnlocksSet = true;
    popUp.UpdateLocks();
    // Each click on a lock posts at once: two clicks give two MSG_BATTLE_GEEK_LOCKED messages,
    // each carrying dash's index 4 as four bytes, low byte first.
    ASSERT_TRUE(world.ClickOn(L"btn_btgeek_lock_dash"));
    ASSERT_TRUE(world.ClickOn(L"btn_btgeek_lock_dash"));
    ASSERT_EQ(world.messages.posted.size(), 2u);
    for (const auto& m : world.messages.posted) {
        EXPECT_EQ(m.id, MSG_BATTLE_GEEK_LOCKED);
        EXPECT_EQ(m.payload, (std::vector<uint8_t>{4, 0, 0, 0}));
    }
    // The unlocked mode, chosen during the opening, does nothing; after it, it closes the pop-up.
    ASSERT_TRUE(world.ClickOn(L"btn_btgeek_big"));
    world.Frame(popUp, 0.05f);
    EXPECT_FALSE(popUp.m_bClosing);
    // Once this run finishes the opening, a click on big starts the closing.
    world.Run(popUp, 0.3f);
    ASSERT_TRUE(world.ClickOn(L"btn_btgeek_big"));
    // Escape during the closing changes neither the choice nor the count. Only one
    // MSG_BATTLE_GEEK_CLOSED follows, carrying big's index 3.
    world.Frame(popUp, 0.01f, {VK_ESCAPE});
    world.Run(popUp, 0.4f);
    EXPECT_FALSE(popUp.IsOpen());
    ASSERT_EQ(world.messages.posted.size(), 3u);
    EXPECT_EQ(world.messages.posted[2].id, MSG_BATTLE_GEEK_CLOSED);
    EXPECT_EQ(world.messages.posted[2].payload, (std::vector<uint8_t>{3, 0, 0, 0}));

    // Escape closes with the none value.
    VanteoPopUp_PushGeek push;
    ASSERT_EQ(push.Open(), 1);
    // The push pop-up settles first, so the Escape is taken and the close carries 2.
    world.Run(push, 0.3f);
    world.Frame(push, 0.01f, {VK_ESCAPE});
    world.Run(push, 0.4f);
    ASSERT_EQ(world.messages.posted.size(), 4u);
    EXPECT_EQ(world.messages.posted[3].id, MSG_PUSH_GEEK_CLOSED);
    EXPECT_EQ(world.messages.posted[3].payload, (std::vector<uint8_t>{2, 0, 0, 0}));
}

} // namespace
