// The stage select: where the choice starts (the last stage played, never past the limit), the
// limit the slider and the keys keep to, the labels, graph and clear marks, the preview board
// of the chosen stage's size, and the messages of its buttons and keys.
#include "PopUpKit.h"

#include "data/ModeConfig.h"
#include "data/Records.h"
#include "board/VanteoBlockMap.h"
#include "kv/KVSlider.h"
#include "menus/PopUpStageSelect.h"
#include "modes/VanteoScene_StageChallenge.h"
#include "support/TempDir.h"

#include <win32/VirtualKeys.h>

#include <cmath>
#include <cstring>

using namespace popuptest;

namespace {

// 50 stages: stage 5 is 10 x 10 with a combo goal, the others 4 x 4 point stages.
std::string StageConfig()
{
    std::string list;
    for (int i = 0; i < 50; ++i) {
        // Index 5, named S6 and reached with slider position 5, is the only combo stage and the
        // only 10 x 10 board. Every stage shares the colour rates, goal 10 and time 60.
        const bool combo = i == 5;
        const int size = combo ? 10 : 4;
        list += "<Stage name=\"S" + std::to_string(i + 1) + "\" XGrid=\"" + std::to_string(size) + "\" YGrid=\"" +
                std::to_string(size) + "\"><BlockColorRate A=\"30\" B=\"30\" C=\"30\"/><Challenge ClearType=\"" + (combo ? "Combo" : "Point") +
                "\" ClearNum=\"10\" ClearTime=\"60\"/></Stage>";
    }
    return "<VanteoConfig><StageList>" + list + "</StageList></VanteoConfig>";
}

class PopUpStageSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writes the 50-stage list into the temporary directory, which cwd makes current, so the
        // relative path resolves there.
        dir.Write("Data/PlayData/QuiblyConfig_StageChallenge.xml", StageConfig());
        // Positions the checks rely on: the puzzle preview at (100, 120), the 600-wide slider with
        // a 20-wide thumb, the 500-wide graph at x = 100, and the record marker at y = 380.
        std::string c = Child({"BUTTON", "Anibtn_stageselect_start", 300, 600, 100, 40}) +
                        Child({"BUTTON", "Anibtn_stageselect_close", 500, 600, 100, 40}) +
                        Child({"WND", "Pic_stageselect_puzzle", 100, 120, 154, 154}) +
                        Child({"SLIDER", "HSlider_stageselect", 100, 500, 600, 30},
                              "<control type=\"THUMB\" name=\"Btn_thumb\"><pos x=\"0\" y=\"0\"/><rect l=\"0\" t=\"0\" "
                              "r=\"20\" b=\"30\"/></control><sliderect l=\"0\" t=\"0\" r=\"600\" b=\"30\"/>") +
                        Child({"PICTURE", "Pic_stageselect_graph", 100, 400, 500, 16}) +
                        Child({"PICTURE", "Pic_stageselect_record", 100, 380, 20, 20}) +
                        Child({"PICTURE", "Pic_stageselect_arrow", 100, 370, 20, 10});
        // These labels and panels only need to exist under these names; their sizes play no part
        // in the checks.
        for (const char* name : {"Label_stage_num", "Label_stageselect_stagenum", "Label_stageselect_record",
                                 "Label_stage_size", "Label_stage_mode", "Label_stageselect_easy", "Label_stageselect_hard"})
            c += Child({"LABEL", name, 0, 0, 10, 10});
        for (const char* name : {"Wnd_stageselect_pointback", "Pic_stage_point_top_dummy", "Wnd_stageselect_comboback",
                                 "Pic_stage_combo_top_dummy", "Pic_stage_allclear", "Pic_stage_clear",
                                 "Wnd_stageselect_allclear", "Pic_stageselect_allclear", "Pic_stageselect_allclear_graph"})
            c += Child({"WND", name, 0, 0, 10, 10});
        world.AddFile("data/stageselect.xml", Layout("Wnd_stageselect", c, "stageselect_anim.xml"));
        world.AddFile("data/stageselect_anim.xml", Animation("Wnd_stageselect", {{"select_in", 100}, {"select_out", 100}}));
        ClearRanking();
        // -1 means no stage played yet. Tests set this global before Open, and TearDown restores
        // it.
        g_nStageChallengeStage = -1;
    }
    void TearDown() override
    {
        ClearRanking();
        g_nStageChallengeStage = -1;
        ClearModeConfig();
    }

    // Opens, sets the limit to best, then runs 0.6 so the select_in opening is over before a test
    // presses keys or reads labels.
    void Open(int best)
    {
        ASSERT_EQ(select.Open(), 1);
        select.Setup(best);
        world.Run(select, 0.6f);
    }
    // Null if the control under that name is not a KVSlider.
    kv::KVSlider* Slider() { return dynamic_cast<kv::KVSlider*>(world.Find(L"HSlider_stageselect")); }
    std::vector<int32_t> Ids() const { return world.messages.Ids(); }

    testsupport::TempDir dir;
    testsupport::ScopedCurrentDir cwd{dir.Path()};
    PopUpWorld world;
    // Declared after world, so it is destroyed first.
    VanteoPopUp_StageSelect select;
};

// best is the limit passed to Setup, lastStage the global last stage, current the expected start
// index, and record the expected record label.
struct StartCase {
    const char* name;
    int best, lastStage;
    int current;
    const wchar_t* record;
    bool allClearShown;
};

class StageSelectStart : public PopUpStageSelectTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StageSelectStart, StartsOnTheLastStagePlayedWithinTheLimit)
{
    const StartCase& c = GetParam();
    // Set before Open because the start index depends on it.
    g_nStageChallengeStage = c.lastStage;
    Open(c.best);
    EXPECT_EQ(select.m_nCurrent, c.current);
    EXPECT_EQ(Slider()->pos, c.current);
    // With no last stage the choice starts at the limit, capped at index 49: best 0 starts at 0
    // and reads "01", best 50 starts at 49 and reads "50". Best 12 with last stage 30 starts at 12
    // and reads "13".
    EXPECT_EQ(world.Text(L"Label_stageselect_record"), c.record);
    wchar_t shown[8];
    // Stage numbers are one-based with two digits; index 7 shows "08".
    std::swprintf(shown, 8, L"%02d", c.current + 1);
    EXPECT_EQ(world.Text(L"Label_stage_num"), shown);
    EXPECT_EQ(world.Text(L"Label_stageselect_stagenum"), shown);
    // The all-clear picture replaces the record marker only when all 50 are cleared.
    EXPECT_EQ(world.Visible(L"Pic_stageselect_allclear"), c.allClearShown);
    EXPECT_EQ(world.Visible(L"Pic_stageselect_record"), !c.allClearShown);
    EXPECT_FALSE(world.Visible(L"Label_stageselect_easy"));
    // The graph fills best fiftieths of its width; the arrow stands at the chosen stage.
    kv::KVWnd* graph = world.Find(L"Pic_stageselect_graph");
    EXPECT_FLOAT_EQ(graph->GetScale().x, c.best / 50.0f);
    // With best 20 the graph scale is 0.4. The arrow moves 10 per stage, a fiftieth of the graph's
    // 500, and sits at the record marker's height of 380.
    EXPECT_FLOAT_EQ(world.Find(L"Pic_stageselect_arrow")->GetAbsolutePosition().x, 100.0f + 10.0f * c.current);
    EXPECT_FLOAT_EQ(world.Find(L"Pic_stageselect_arrow")->GetAbsolutePosition().y, 380.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StageSelectStart,
                         ::testing::Values(StartCase{"NothingPlayed", 0, -1, 0, L"01", false},
                                           StartCase{"KeepsTheLastStage", 20, 7, 7, L"21", false},
                                           StartCase{"AllClear", 50, -1, 49, L"50", true},
                                           // A last stage beyond the limit starts at the limit.
                                           StartCase{"LastStageBeyondTheLimit", 12, 30, 12, L"13", false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(PopUpStageSelectTest, TheSliderSnapsBackToTheLimit)
{
    Open(12);
    // Position 30 is past the limit 12, so the slider snaps back to 12 and the labels follow it.
    Slider()->SetPos(30);
    EXPECT_EQ(select.m_nCurrent, 12);
    EXPECT_EQ(Slider()->pos, 12);
    EXPECT_EQ(world.Text(L"Label_stage_num"), L"13");
    // Inside the limit, the move is taken.
    Slider()->SetPos(3);
    EXPECT_EQ(select.m_nCurrent, 3);
    EXPECT_EQ(world.sounds.played, (std::vector<int>{89}));  // the snap-back chose nothing
}

TEST_F(PopUpStageSelectTest, TurnKeysStepWithinTheLimit)
{
    Open(10);
    // With no last stage the choice starts at the limit 10.
    ASSERT_EQ(select.m_nCurrent, 10);
    // A key counts once per press: each press is followed by a frame without it.
    for (int i = 0; i < 11; ++i) {
        // 'W' steps down: ten presses reach 0, and the eleventh is held there.
        world.Frame(select, 0.02f, {'W'});
        world.Frame(select, 0.02f);
    }
    EXPECT_EQ(select.m_nCurrent, 0);
    for (int i = 0; i < 11; ++i) {
        // Even presses use VK_RIGHT and odd ones 'E', so both keys step up; the eleventh press
        // stops at the limit 10.
        world.Frame(select, 0.02f, {i % 2 ? 'E' : static_cast<int>(VK_RIGHT)});
        world.Frame(select, 0.02f);
    }
    EXPECT_EQ(select.m_nCurrent, 10);
    EXPECT_EQ(world.Text(L"Label_stage_num"), L"11");
}

TEST_F(PopUpStageSelectTest, ThePreviewFollowsTheStagesBoard)
{
    Open(10);
    // Position 5 is the combo stage with its 10 x 10 board.
    Slider()->SetPos(5);
    world.Run(select, 0.1f);
    EXPECT_EQ(world.Text(L"Label_stage_size"), L"10X10");
    EXPECT_EQ(world.Text(L"Label_stage_mode"), L"COMBO");
    EXPECT_TRUE(world.Visible(L"Wnd_stageselect_comboback"));
    EXPECT_FALSE(world.Visible(L"Wnd_stageselect_pointback"));
    // m_nShown is 3 for the combo stage and 0 for a 4 x 4 point stage.
    EXPECT_EQ(select.m_nShown, 3);
    VanteoBlockMap* board = select.ShownBoard();
    EXPECT_EQ(board->width, 10);
    EXPECT_FLOAT_EQ(board->scaleX, 0.2444f);
    // The board starts two scaled 45-wide cells into the preview: d = 2 * 0.2444 * 45 ≈ 22.0, so
    // the origin is about (122.0, 142.0) from the preview's (100, 120).
    const float d = 2 * 0.2444f * 45.0f;
    EXPECT_NEAR(board->originX, 100.0f + d, 1e-3);
    EXPECT_NEAR(board->originY, 120.0f + d, 1e-3);
    Slider()->SetPos(4);
    world.Run(select, 0.1f);
    EXPECT_EQ(world.Text(L"Label_stage_size"), L"4X4");
    EXPECT_EQ(select.m_nShown, 0);
    // The previews only show: nothing they do reaches the menu's queue.
    EXPECT_TRUE(Ids().empty());
}

TEST_F(PopUpStageSelectTest, ClearMarksShowWhoseRecordTheStageHolds)
{
    // Each table key is a slider position as text. "1" holds the player's win, "2" only a score of
    // -1, and "3" a win whose top entry is renamed below.
    InsertRankingScore(5, "1", 100, 30);          // the player's win
    InsertRankingScore(5, "2", -1, 60);           // a time-out only
    InsertRankingScore(5, "3", 100, 30);
    // Renaming the top entry makes stage 3 show the plain clear mark instead of the all-clear one.
    std::strcpy(FindRankingTable(5, "3")[0].name, "Rival");
    struct Mark {
        int stage;
        bool allClear, clear;
    };
    Open(10);
    // Stage 4 has no table and, like the score-less stage 2, shows no mark.
    for (Mark m : {Mark{1, true, false}, Mark{2, false, false}, Mark{3, false, true}, Mark{4, false, false}}) {
        Slider()->SetPos(m.stage);
        world.Run(select, 0.05f);
        EXPECT_EQ(world.Visible(L"Pic_stage_allclear"), m.allClear) << m.stage;
        EXPECT_EQ(world.Visible(L"Pic_stage_clear"), m.clear) << m.stage;
    }
}

TEST_F(PopUpStageSelectTest, OnlyStartPostsTheStageEveryCloseKeyCancels)
{
    // Escape, Backspace and Return all cancel, Return included; each round reopens the same object
    // after it has closed.
    for (int key : {static_cast<int>(VK_ESCAPE), static_cast<int>(VK_BACK), static_cast<int>(VK_RETURN)}) {
        world.messages.posted.clear();
        Open(10);
        world.Frame(select, 0.02f, {key});
        world.Run(select, 0.3f);
        EXPECT_FALSE(select.IsOpen());
        EXPECT_EQ(Ids(), (std::vector<int32_t>{MSG_STAGE_SELECT_CANCELLED})) << key;
    }
    world.messages.posted.clear();
    // With last stage 4 and limit 10 the choice starts at 4. The start message carries it as its
    // second 32-bit integer, after a 1.
    g_nStageChallengeStage = 4;
    Open(10);
    ASSERT_TRUE(world.ClickOn(L"Anibtn_stageselect_start"));
    world.Run(select, 0.3f);
    ASSERT_EQ(Ids(), (std::vector<int32_t>{MSG_STAGE_SELECTED}));
    PayloadReader reader(world.messages.posted[0].payload.data(), world.messages.posted[0].payload.size());
    EXPECT_EQ(reader.I32(), 1);
    EXPECT_EQ(reader.I32(), 4);
}

} // namespace
