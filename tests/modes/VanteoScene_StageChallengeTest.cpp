// The stage challenge headless: easy and hard numbers, the countdown voices and the time-out on
// the board's clock, the win in the frame the goal is crossed, rankings and cubes, "next" only
// below the best stage reached and back to the menu after the last stage, the combo goal's
// one-frame lag, and stages the configuration cannot play.
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "board/GameMessages.h"
#include "board/VanteoBlockMap.h"
#include "engine/AnimationXml.h"
#include "engine/EngineFakes.h"
#include "engine/InputKeyboard.h"
#include "engine/InputSystem.h"
#include "engine/Getters.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "menus/PopUpResult.h"
#include "modes/ClearEffect_StageChallenge.h"
#include "modes/ModeSceneKit.h"
#include "modes/VanteoScene_StageChallenge.h"
#include "ModeSceneFixture.h"
#include "net/AchievementsSteam.h"
#include "support/GameSeamFakes.h"
#include "support/LogCapture.h"
#include "support/kv/KVTestKit.h"

#include <helvane/ResourceFileManager.h>
#include <win32/Text.h>
#include <win32/Time.h>

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using enginetest::animxml::FileXml;
using enginetest::animxml::SceneXml;

// Builds one child window element: x and y set its position, its rect always starts at 0,0 and
// spans w by h, and `inner` is pasted in as nested children, as Wnd_ready_go does with Pic_ready.
std::string Win(const std::string& type, const std::string& name, int x, int y, int w, int h,
                const std::string& inner = "")
{
    return "<child type=\"" + type + "\" name=\"" + name + "\"><pos x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\"/><rect l=\"0\" t=\"0\" r=\"" + std::to_string(w) + "\" b=\"" + std::to_string(h) +
           "\"/>" + inner + "</child>";
}

// Wraps the children in a version-2 root PANEL named `name` that spans a 1024 x 768 screen.
std::string Top(const std::string& name, const std::string& children)
{
    return "<kevrin version=\"2\"><base type=\"PANEL\" name=\"" + name +
           "\"><pos x=\"0\" y=\"0\"/><rect l=\"0\" t=\"0\" r=\"1024\" b=\"768\"/>" + children + "</base></kevrin>";
}

// Puzzle and combo areas are `cells` squares of 45 px each; SetUp passes 4 + 2 * index, so board 0
// is 180 px across for the 4 x 4 stages and board 1 is 270 px for the 6 x 6 combo stage.
std::string BoardLayout(int index, int cells)
{
    const int side = cells * 45;
    return Top("Wnd_board_" + std::to_string(index),
               Win("WND", "Wnd_PuzzleArea", 300, 100, side, side) + Win("WND", "Wnd_ComboArea", 300, 100, side, side) +
                   Win("WND", "Wnd_title_puzzle", 0, 0, 9, 9) + Win("WND", "Wnd_title_stage_easy", 0, 0, 9, 9) +
                   Win("WND", "Wnd_title_stage_hard", 0, 0, 9, 9) + Win("WND", "Pic_warning", 0, 0, 9, 9) +
                   Win("WND", "Anibtn_rotate_L", 10, 600, 40, 40) + Win("WND", "Anibtn_rotate_R", 60, 600, 40, 40) +
                   Win("WND", "Anibtn_menu", 10, 700, 90, 40) + Win("WND", "Anibtn_stage_reset", 110, 700, 90, 40) +
                   Win("WND", "Wnd_ready_go", 0, 0, 9, 9, Win("WND", "Pic_ready", 0, 0, 9, 9)));
}

// The goal layout of a kind ("point" or "combo"); `complete` false leaves out the gauge and the
// digit places.
std::string BackLayout(const std::string& kind, bool complete)
{
    // These pictures are in every goal layout; the bare variant keeps only them.
    std::string c = Win("WND", "Pic_puzzle_place", 0, 0, 9, 9) +
                    Win("PICTURE", "Pic_time_countdown", 0, 0, 9, 9, Win("WND", "Label_countdown", 500, 300, 28, 42)) +
                    Win("WND", "layer_num", 0, 0, 1024, 768) + Win("WND", "layer_particle", 0, 0, 1024, 768) +
                    Win("PICTURE", "Pic_bezier_light_1", 900, 40, 40, 40) +
                    Win("PICTURE", "Pic_bezier_light_2", 900, 40, 40, 40) +
                    Win("PICTURE", "Pic_bezier_light_3", 900, 40, 40, 40);
    if (complete) {
        // The gauge place starts at y 100 and is 200 tall, so its bottom is at y 300, where
        // EnterSetsUpTheStageByDifficulty expects the empty gauge.
        c += Win("WND", "WndEx_gauge", 950, 100, 20, 200);
        for (int n = 1; n <= 4; ++n)
            c += Win("WND", "Pic_num_time_" + std::to_string(n), 20 * n, 300, 20, 30);
        for (int n = 1; n <= 2; ++n) {
            c += Win("WND", "Pic_beststage_" + std::to_string(n), 20 * n, 350, 20, 30);
            c += Win("WND", "Pic_currentstage_" + std::to_string(n), 20 * n, 400, 20, 30);
        }
        // A point goal gets six digit places each for goal and current value, a combo goal three.
        const int digits = kind == "point" ? 6 : 3;
        for (int n = 1; n <= digits; ++n) {
            c += Win("WND", "Pic_" + kind + "_goal_" + std::to_string(n), 20 * n, 450, 20, 30);
            c += Win("WND", "Pic_" + kind + "_current_" + std::to_string(n), 20 * n, 500, 20, 30);
        }
        if (kind == "combo")
            c += Win("PICTURE", "Pic_stage_combo_on", 0, 0, 9, 9) + Win("PICTURE", "Pic_stage_combo_off", 0, 0, 9, 9);
    }
    return Top("Wnd_back_" + kind, c);
}

// 50 stages: stage 0 a 4 x 4 point stage (300 in 100 s), stage 1 a 6 x 6 combo stage (10 in 100 s),
// the others 4 x 4 point stages of 50 points in 3 s; stage 3 asks for 1 point.
std::string StageConfig(int stages = 50)
{
    std::string list;
    // Stages are named S1 upward with seed 11 + i, but rankings are looked up by the index as text
    // ("0"), not by this name.
    for (int i = 0; i < stages; ++i) {
        // Stage 3 asks for 1 point so that "next" from stage 2 shows a goal that hard leaves
        // unchanged at 1.
        std::string challenge = i == 0   ? "ClearType=\"Point\" ClearNum=\"300\" ClearTime=\"100\""
                                : i == 1 ? "ClearType=\"Combo\" ClearNum=\"10\" ClearTime=\"100\""
                                : i == 3 ? "ClearType=\"Point\" ClearNum=\"1\" ClearTime=\"3\""
                                         : "ClearType=\"Point\" ClearNum=\"50\" ClearTime=\"3\"";
        const int size = i == 1 ? 6 : 4;
        list += "<Stage name=\"S" + std::to_string(i + 1) + "\" XGrid=\"" + std::to_string(size) + "\" YGrid=\"" +
                std::to_string(size) + "\" seed=\"" + std::to_string(11 + i) +
                "\"><BlockColorRate A=\"30\" B=\"30\" C=\"30\"/><Challenge " + challenge + "/></Stage>";
    }
    // Appended after the 50 stages, so index 50 names a stage with no Challenge element, which the
    // scene must refuse.
    list += "<Stage name=\"NOGOAL\" XGrid=\"4\" YGrid=\"4\"/>";
    return "<VanteoConfig><StageList>" + list + "</StageList></VanteoConfig>";
}

class VanteoScene_StageChallengeTest : public modetest::ModeSceneTest<VanteoScene_StageChallenge> {
protected:
    void SetUp() override
    {
        // AddBoardLayouts returns the skin attributes naming the board layouts; the goal layouts
        // and the ready-go animation are added to them before WriteSkin writes the skin once.
        std::string common = AddBoardLayouts([&](int i) { return BoardLayout(i, 4 + 2 * i); });
        AddLayout("layout/PointBack.xml", BackLayout("point", completeLayouts));
        AddLayout("layout/ComboBack.xml", BackLayout("combo", completeLayouts));
        // A ready-go animation with keys at 0 and 500; the R-key test relies on it holding the
        // play clock while it runs.
        data.Write("anim/readygo.xml", FileXml(SceneXml("readygo", {{0}, {500}})));
        common += "LayoutStagePointBack=\"PointBack.xml\" LayoutStageComboBack=\"ComboBack.xml\" "
                  "Effect_ReadyGo=\"readygo.xml\"";
        WriteSkin(common);
        data.Write("PlayData/QuiblyConfig_StageChallenge.xml", StageConfig());
        // Rankings, the play record and the per-game state are reset before the scene is built, so
        // best-reached stages and cube rewards start from an empty board in each test.
        ClearRanking();
        LoadPlayRecord();
        ResetThisGame();
        // 100 cubes is the base the assertions count from: a first-place win makes 106, a time-out
        // leaves 100.
        GameConfig.cubes = 100;
        // Both globals are reset here; Enter sets the stage global (0 after Enter(0, 0)) and a win
        // raises the cleared count.
        g_nStageChallengeStage = -1;
        g_nStageChallengeCleared = 0;
        modekit::SetEffectSink(&sounds);
        scene = new VanteoScene_StageChallenge();
        StartManager({scene});
        // The queue is left alone: the tests send the messages they mean.
        dispatchEachFrame = false;
    }
    void TearDown() override
    {
        modetest::ModeSceneTest<VanteoScene_StageChallenge>::TearDown();
        // The sink stays set while the base TearDown runs and is cleared only afterwards.
        modekit::SetEffectSink(nullptr);
    }

    // Runs the scene's Enter through the manager with the difficulty (0 easy, 1 hard) and the
    // stage index.
    void Enter(int difficulty, int stage) { manager->SetFirstScene(kStageChallengeSceneName, difficulty, stage); }

    // Frames until play starts (no banner in these layouts, and no ready-go after Enter).
    void StartPlaying()
    {
        // Runs 0.02 s frames, at most 50 of them, until the state is playing, then asserts the
        // board clock has not moved yet.
        for (int i = 0; i < 50 && scene->m_nState != kGameStatePlaying; ++i)
            Run(1, 0.02f);
        ASSERT_EQ(scene->m_nState, kGameStatePlaying);
        ASSERT_FLOAT_EQ(scene->BoardPlayClock(), 0.0f);
    }

    // Every hard stage up to `stages` won once.
    static void WinStages(int board, int stages)
    {
        // Each index from 0 to stages - 1 gets score 100 and time 30 on `board`, which
        // GetBestReachedStage counts as a win; score -1 would be a time-out.
        for (int i = 0; i < stages; ++i)
            InsertRankingScore(board, std::to_string(i).c_str(), 100, 30);
    }

    // StageChallengeBareLayoutTest sets this false before the base SetUp reads it.
    bool completeLayouts = true;
    RecordingSounds sounds;
};

struct NumbersCase {
    int difficulty, clearTime, clearNum, time, goal;
};

class EasyAndHard : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(EasyAndHard, TimeAndGoalInSinglePrecision)
{
    const NumbersCase& c = GetParam();
    // Easy scales the time by 1.2f and the goal by 0.8f, hard keeps both: clearTime 100 gives 120
    // on easy, clearNum 15 gives 12, while hard returns 100 and 10.
    EXPECT_EQ(VanteoScene_StageChallenge::TimeLimitFor(c.difficulty, c.clearTime), c.time);
    EXPECT_EQ(VanteoScene_StageChallenge::GoalFor(c.difficulty, c.clearNum), c.goal);
}

// 5 * 1.2f and 5 * 0.8f must come out as 6 and 4, not 5 and 3; 1 * 0.8f on easy and 0 on hard both
// end at the minimum goal of 1.
INSTANTIATE_TEST_SUITE_P(Numbers, EasyAndHard,
                         ::testing::Values(NumbersCase{0, 100, 10, 120, 8}, NumbersCase{0, 100, 15, 120, 12},
                                           NumbersCase{1, 100, 10, 100, 10},
                                           // 1.2f and 0.8f lie just above 1.2 and 0.8.
                                           NumbersCase{0, 5, 5, 6, 4}, NumbersCase{0, 35, 25, 42, 20},
                                           // A goal that would be 0 is 1.
                                           NumbersCase{0, 60, 1, 72, 1}, NumbersCase{1, 60, 0, 60, 1}));

struct RewardCase {
    const char* name;
    int newPlace;
    bool placeholderBelow;
    int cubes;
};

class CubeRewards : public ::testing::TestWithParam<RewardCase> {};

TEST_P(CubeRewards, ByPlaceHalvedAbovePlaceholders)
{
    const RewardCase& c = GetParam();
    // Rows below the new one are named kLocalPlayerName when the case asks for placeholders below;
    // every other row is named "Rival".
    RankEntry table[6];
    for (int p = 0; p < 6; ++p)
        std::strcpy(table[p].name, c.placeholderBelow && p > c.newPlace ? kLocalPlayerName : "Rival");
    // newPlace -1 leaves no row marked new, the case that pays 0 cubes.
    if (c.newPlace >= 0)
        table[c.newPlace].isNew = 1;
    EXPECT_EQ(VanteoScene_StageChallenge::CubeRewardFor(table), c.cubes);
}

// First place pays 12, second 9 and sixth 2; placeholder rows below halve first place from 12 to
// 6, and fifth place above placeholders pays 2.
INSTANTIATE_TEST_SUITE_P(Places, CubeRewards,
                         ::testing::Values(RewardCase{"TopNamedBelow", 0, false, 12}, RewardCase{"TopPlaceholderBelow", 0, true, 6},
                                           RewardCase{"SecondNamedBelow", 1, false, 9}, RewardCase{"FifthPlaceholderBelow", 4, true, 2},
                                           RewardCase{"Sixth", 5, false, 2}, RewardCase{"NoNewEntry", -1, false, 0}),
                         [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

TEST(StageChallengeRules, BestReachedCountsOnlyWonStagesInARow)
{
    ClearRanking();
    EXPECT_EQ(VanteoScene_StageChallenge::GetBestReachedStage(1), 0);
    // Board 5 is the hard ranking board and 4 the easy one, matching RankingBoard in
    // EnterSetsUpTheStageByDifficulty.
    InsertRankingScore(5, "0", 100, 20);
    InsertRankingScore(5, "1", -1, 100);  // a time-out is no win
    InsertRankingScore(5, "2", 100, 20);
    // Stage 0 won, stage 1 timed out and stage 2 won: counting stops at the first stage not won,
    // so the result is 1 although stage 2 is won.
    EXPECT_EQ(VanteoScene_StageChallenge::GetBestReachedStage(1), 1);
    EXPECT_EQ(VanteoScene_StageChallenge::GetBestReachedStage(0), 0);  // easy keeps its own board
    // Winning stage 1 joins the run 0, 1, 2, so the best reached becomes 3.
    InsertRankingScore(5, "1", 100, 40);
    EXPECT_EQ(VanteoScene_StageChallenge::GetBestReachedStage(1), 3);
    for (int i = 0; i < 50; ++i)
        InsertRankingScore(4, std::to_string(i).c_str(), 100, 20);
    // All 50 easy stages won gives 50, the number of stages.
    EXPECT_EQ(VanteoScene_StageChallenge::GetBestReachedStage(0), 50);
    ClearRanking();
    // The key joins the difficulty name with the stage name, not its index.
    EXPECT_EQ(VanteoScene_StageChallenge::ModeKey(0, "S1"), "PUZZLE.STAGECHAL.EASY.S1");
    EXPECT_EQ(VanteoScene_StageChallenge::ModeKey(1, "S1"), "PUZZLE.STAGECHAL.HARD.S1");
}

TEST_F(VanteoScene_StageChallengeTest, EnterSetsUpTheStageByDifficulty)
{
    Enter(0, 0);
    ASSERT_NE(scene->m_pBoard, nullptr);
    EXPECT_EQ(scene->m_pBoard->width, 4);
    // Easy on stage 0 turns 100 s into 120 s and 300 points into 240.
    EXPECT_EQ(scene->m_nTimeLimit, 120);
    EXPECT_EQ(scene->m_nPointGoal, 240);
    EXPECT_EQ(scene->RankingBoard(), 4);
    EXPECT_EQ(g_nStageChallengeStage, 0);
    scene->Leave();
    Enter(1, 1);
    EXPECT_EQ(scene->m_pBoard->width, 6);
    EXPECT_EQ(scene->m_nGoalType, VanteoScene_StageChallenge::kGoalCombo);
    EXPECT_EQ(scene->m_nComboGoal, 10);
    EXPECT_EQ(scene->m_nTimeLimit, 100);
    // Hard stage 1 is the 6 x 6 combo stage: width 6, 10 combos in 100 s, unscaled.
    EXPECT_EQ(scene->RankingBoard(), 5);
    // Hard hides the easy title and keeps its own.
    EXPECT_FALSE(scene->m_pLayout->FindChild(L"Wnd_title_stage_easy")->IsVisible());
    EXPECT_TRUE(scene->m_pLayout->FindChild(L"Wnd_title_stage_hard")->IsVisible());
    // The gauge starts empty at the bottom of its place.
    kv::KVWnd* gauge = scene->m_pBackWindow->FindChild(L"WndEx_gauge");
    // Height 0 with the top at y 300, the bottom of the 100 + 200 place from BackLayout.
    EXPECT_FLOAT_EQ(gauge->GetHeight(), 0.0f);
    EXPECT_FLOAT_EQ(gauge->GetPosition().y, 300.0f);
}

TEST_F(VanteoScene_StageChallengeTest, CountdownVoicesWarningAndTimeOutFollowThePlayClock)
{
    Enter(1, 0);  // 100 s
    StartPlaying();
    kv::KVWnd* warning = scene->m_pLayout->FindChild(L"Pic_warning");
    // The frame reads the clock the board reached in the frame before.
    auto clockAt = [&](float clock) {
        // Setting the board clock directly, then running one frame, makes each step read an exact
        // value.
        scene->m_pBoard->playTime = clock;
        Run(1, 0.25f);
    };
    clockAt(90.75f);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_FALSE(warning->IsVisible());
    // 100 - 91 leaves 9 s: one voice, the warning shown and a countdown target of 9, where 90.75
    // had done nothing.
    clockAt(91.0f);  // 9 s remain
    EXPECT_EQ(sounds.played, (std::vector<int>{96}));
    EXPECT_TRUE(warning->IsVisible());
    EXPECT_EQ(scene->m_CountdownDisplay.m_nTarget, 9);
    clockAt(97.75f);
    // 98 leaves 2 s and adds one more voice; 97.75 just before added none.
    clockAt(98.0f);  // 2 s remain
    EXPECT_EQ(sounds.played, (std::vector<int>{96, 95}));
    clockAt(100.75f);  // 0 s remain: not over yet
    EXPECT_EQ(scene->m_nState, kGameStatePlaying);
    // Nothing is ranked while play goes on; the step to 101 ends the run.
    EXPECT_EQ(FindRankingTable(5, "0"), nullptr);
    clockAt(101.0f);
    EXPECT_EQ(scene->m_nState, kGameStateFinished);
    RankEntry* table = FindRankingTable(5, "0");
    ASSERT_NE(table, nullptr);
    const RankEntry* entry = std::find_if(table, table + 6, [](const RankEntry& e) { return e.isNew != 0; });
    ASSERT_NE(entry, table + 6);
    // A time-out is ranked with score -1 and the whole seconds reached, 101, and pays no cubes.
    EXPECT_EQ(entry->score, -1);
    EXPECT_EQ(entry->time, 101);
    EXPECT_EQ(GameConfig.cubes, 100);
    auto* lose = dynamic_cast<VanteoPopUp_Result_Stage_Challenge_Lose*>(scene->m_pResultLose);
    ASSERT_NE(lose, nullptr);
    // No stage is won, so stage 0 is not below the best reached (0) and "next" is off.
    EXPECT_EQ(lose->m_bNextAllowed, 0);
    // The board's clock stands still once the run is over.
    Run(8, 0.25f);
    // Eight more 0.25 s frames leave the clock at 101.
    EXPECT_FLOAT_EQ(scene->BoardPlayClock(), 101.0f);
}

TEST_F(VanteoScene_StageChallengeTest, APointGoalIsWonInTheFrameItIsCrossed)
{
    Enter(1, 0);  // 300 points
    StartPlaying();
    // A clear worth 290 points stays under the 300 goal, so play goes on.
    Send(MSG_GROUP_CLEARED, {1, 0, 290, 8, 0, 0, 1, 1});
    Run(1, 0.02f);
    manager->DispatchMessages();
    EXPECT_EQ(scene->m_nState, kGameStatePlaying);
    EXPECT_EQ(scene->m_nPointValue, 290);
    // 50 more make 340, past 300; the frame only posts the win, and the state changes once the
    // message is dispatched.
    Send(MSG_GROUP_CLEARED, {1, 2, 50, 4, 0, 0, 2, 2});
    Run(1, 0.02f);
    EXPECT_EQ(scene->m_nState, kGameStatePlaying);  // the win arrives as a message
    manager->DispatchMessages();
    EXPECT_EQ(scene->m_nState, kGameStateFinished);
    // The win freezes the board and ranks the stage with score 100 in first place, marked new.
    EXPECT_EQ(scene->m_pBoard->frozen, 1);
    RankEntry* table = FindRankingTable(5, "0");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].score, 100);
    EXPECT_EQ(table[0].isNew, 1);
    EXPECT_EQ(GameConfig.cubes, 106);  // first place above a placeholder: 12 halved
    EXPECT_EQ(g_nStageChallengeCleared, 1);
    // Stage 0 won makes a run one stage long, so both the cleared count and the best reached are
    // 1.
    EXPECT_EQ(scene->m_nBestReached, 1);
    // A further crossing posts nothing more: the run is over.
    Send(MSG_GROUP_CLEARED, {1, 2, 50, 4, 0, 0, 2, 2});
    Run(1, 0.02f);
    manager->DispatchMessages();
    EXPECT_EQ(GameConfig.cubes, 106);
}

TEST_F(VanteoScene_StageChallengeTest, TheScoreSaturatesInsteadOfWrapping)
{
    Enter(1, 0);
    StartPlaying();
    // Two clears of INT_MAX and a star blast would overflow an int; the score stops at INT_MAX.
    Send(MSG_GROUP_CLEARED, {1, 0, INT_MAX, 8, 0, 0, 1, 1});
    Send(MSG_GROUP_CLEARED, {1, 0, INT_MAX, 8, 0, 0, 1, 1});
    Send(MSG_BIG_STAR, {1, 1});
    EXPECT_EQ(scene->m_nScore, INT_MAX);
}

TEST_F(VanteoScene_StageChallengeTest, TheComboGoalLagsOneFrameAndFlightsCarryItsShare)
{
    Enter(1, 1);  // 10 combos
    StartPlaying();
    // With the board at 5 combos, one frame leaves the combo value at 4, not 5.
    scene->m_pBoard->combo = 5;
    Run(1, 0.02f);
    EXPECT_EQ(scene->m_nComboValue, 4);
    scene->m_pBoard->combo = 6;
    Send(MSG_GROUP_CLEARED, {1, 1, 40, 4, 0, 0, 0, 0});
    ASSERT_FALSE(scene->m_pStarEffect->Flights().empty());
    EXPECT_EQ(scene->m_pStarEffect->Flights().back().value, 40);  // 4 of 10, the frame before
    EXPECT_EQ(scene->m_pStarEffect->Flights().back().kind, 1);
    // A star blast flies only in a point stage, but scores in both.
    const size_t flights = scene->m_pStarEffect->Flights().size();
    Send(MSG_BIG_STAR, {2, 2});
    EXPECT_EQ(scene->m_pStarEffect->Flights().size(), flights);
    // The clear's 40 and the blast's points make 140 in all, though no flight was added for the
    // blast.
    EXPECT_EQ(scene->m_nScore, 140);
    // The combo voice and the break sound belong to combo stages.
    Send(MSG_COMBO, {1});
    Send(MSG_COMBO_BREAK, {0});
    // In this combo stage both messages play a sound, in the order sent.
    EXPECT_EQ(sounds.played, (std::vector<int>{6, 90}));
    // 11 is past the goal of 10; as with points, the finish waits for the dispatched message.
    scene->m_pBoard->combo = 11;
    Run(1, 0.02f);
    manager->DispatchMessages();
    EXPECT_EQ(scene->m_nState, kGameStateFinished);
}

TEST_F(VanteoScene_StageChallengeTest, ALostStageOffersNextOnlyBelowTheBestReached)
{
    // Hard stages 0, 1 and 2 won make the best reached 3 for any stage entered.
    WinStages(5, 3);
    for (int stage : {2, 4}) {
        Enter(1, stage);  // 50 points in 3 s
        EXPECT_EQ(scene->m_nBestReached, 3);
        StartPlaying();
        // Twenty 0.25 s frames make 5 s with no points, past the 3 s limit, so both stages time
        // out.
        Run(20, 0.25f);
        ASSERT_EQ(scene->m_nState, kGameStateFinished) << stage;
        auto* lose = dynamic_cast<VanteoPopUp_Result_Stage_Challenge_Lose*>(scene->m_pResultLose);
        // Stage 2 lies below 3 and offers "next"; stage 4 does not.
        EXPECT_EQ(lose->m_bNextAllowed, stage < 3 ? 1 : 0) << stage;
        scene->Leave();
    }
}

TEST_F(VanteoScene_StageChallengeTest, NextAdvancesAndAfterTheLastStageReturnsToTheMenu)
{
    Enter(1, 2);
    StartPlaying();
    // "next" from stage 2 sets up stage 3 in place: a new 4 x 4 board, the start state again, and
    // the hard goal of 1 point.
    Send(MSG_RESULT_NEXT, {});
    EXPECT_EQ(scene->m_nStage, 3);
    EXPECT_EQ(g_nStageChallengeStage, 3);
    EXPECT_EQ(scene->m_nPointGoal, 1);
    EXPECT_EQ(scene->m_nState, kGameStateStart);
    ASSERT_NE(scene->m_pBoard, nullptr);
    EXPECT_EQ(scene->m_pBoard->width, 4);
    scene->Leave();

    // With all 50 hard stages won, the best stage display targets 50 and stage 49 is the last.
    WinStages(5, 50);
    Enter(1, 49);
    EXPECT_EQ(scene->m_BestStageDisplay.m_nTarget, 50);
    StartPlaying();
    // "next" from the last stage keeps stage 49 and posts a switch to the main menu, which the log
    // shows once the messages are dispatched.
    Send(MSG_RESULT_NEXT, {});
    EXPECT_EQ(scene->m_nStage, 49);
    manager->DispatchMessages();
    EXPECT_EQ(log.Count("VanteoMainMenuScene Enter 0 0"), 1u);
}

TEST_F(VanteoScene_StageChallengeTest, TheRKeyResetsOnlyWhilePlaying)
{
    Enter(1, 0);
    // R pressed before play starts resets nothing and plays nothing.
    input.keys.insert('R');
    Run(1, 0.02f);
    input.keys.clear();
    EXPECT_TRUE(sounds.played.empty());  // no ready-go before play
    StartPlaying();
    // Five seconds of play and 120 points give R something to reset.
    Run(20, 0.25f);
    Send(MSG_GROUP_CLEARED, {1, 0, 120, 8, 0, 0, 1, 1});
    input.keys.insert('R');
    Run(1, 0.02f);
    input.keys.clear();
    // R while playing returns to the start state with score 0, plays one sound and adds the run's
    // 5 s to PlayTime once.
    EXPECT_EQ(scene->m_nState, kGameStateStart);
    EXPECT_EQ(scene->m_nScore, 0);
    EXPECT_EQ(sounds.played, (std::vector<int>{17}));
    EXPECT_EQ(GetPlayerCounter("PlayTime"), 5);  // the run's time, once
    // The ready-go holds the clock; play resumes after it.
    Run(10, 0.02f);
    // Ten 0.02 s frames still lie inside the ready-go, so the clock stays at 0 until StartPlaying
    // sees play again.
    EXPECT_FLOAT_EQ(scene->BoardPlayClock(), 0.0f);
    StartPlaying();
}

TEST_F(VanteoScene_StageChallengeTest, StagesThatCannotBePlayedGoBackToTheMenu)
{
    // Index 50 is the NOGOAL stage, 60 lies past the list and -1 before it; each leaves no board,
    // logs the return and posts one switch to the main menu, three in all.
    for (int stage : {50, 60, -1}) {
        testsupport::LogCapture logged;
        Enter(1, stage);
        EXPECT_EQ(scene->m_pBoard, nullptr) << stage;
        EXPECT_TRUE(logged.Contains(L"back to the menu")) << stage;
        manager->DispatchMessages();
        scene->Leave();
    }
    EXPECT_EQ(log.Count("VanteoMainMenuScene Enter 0 0"), 3u);
}

class StageChallengeBareLayoutTest : public VanteoScene_StageChallengeTest {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp, which writes the goal layouts from it.
        completeLayouts = false;
        VanteoScene_StageChallengeTest::SetUp();
    }
};

TEST_F(StageChallengeBareLayoutTest, AGoalLayoutWithoutGaugeOrDigitPlacesStillPlays)
{
    testsupport::LogCapture logged;
    Enter(1, 0);
    ASSERT_NE(scene->m_pBoard, nullptr);
    // The missing digit places are logged by name on Enter, yet a board is still made.
    EXPECT_TRUE(logged.Contains(L"Pic_beststage_"));
    StartPlaying();
    // 320 points cross the 300 goal without the digit places, and both draw calls below must still
    // run on the bare layout.
    Send(MSG_GROUP_CLEARED, {1, 0, 320, 8, 0, 0, 1, 1});
    Run(3, 0.25f);
    manager->DispatchMessages();
    EXPECT_EQ(scene->m_nState, kGameStateFinished);
    kv::EventArgs args;
    scene->DrawNumbers(args);
    scene->DrawStarEffect(args);
}

} // namespace
