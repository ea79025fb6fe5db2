// The logic puzzle's board: layouts loaded from the 132-byte files, big blocks formed from loaded
// blocks, groups, the win once only walls are left, and the combo reports.
#include "../board/BoardFixture.h"

#include "board/GameMessages.h"
#include "modes/PuzzleLayout.h"
#include "modes/VanteoBlockMap_IQ.h"

using namespace boardtest;

namespace {

// A layout from a picture of eight rows ('.' empty, R G B colours, S star, W wall).
PuzzleLayout LayoutOf(std::initializer_list<const char*> rows)
{
    PuzzleLayout layout;
    int row = 0;
    for (const char* line : rows) {
        for (int col = 0; col < kPuzzleSide && line[col]; ++col)
            layout.SetCell(col + row * kPuzzleSide, static_cast<uint16_t>(KindOf(line[col])));
        ++row;
    }
    return layout;
}

class VanteoBlockMap_IQTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board = &h.Use<VanteoBlockMap_IQ>();
        board->NewGame();
    }
    void Load(const PuzzleLayout& layout)
    {
        ASSERT_EQ(board->LoadLayout(layout.Data(), layout.Size()), 1);
        h.messages.Clear();
    }
    size_t Wins() { return h.messages.WithId(MSG_GAME_WIN).size(); }

    Harness h;
    VanteoBlockMap_IQ* board = nullptr;
};

TEST_F(VanteoBlockMap_IQTest, ALayoutWithIdZeroLoadsLikeAnyOther)
{
    PuzzleLayout layout = LayoutOf(
        {"........", ".R......", "........", "........", "........", "........", "........", ".......W"});
    layout.SetId(0);
    Load(layout);
    EXPECT_EQ(board->arranged, 1);
    EXPECT_EQ(h.Picture()[1], ".R......");
    EXPECT_EQ(h.Picture()[7], ".......W");
}

TEST_F(VanteoBlockMap_IQTest, LoadedBlocksFormBigBlocksAndGroups)
{
    Load(LayoutOf({"........", "........", "........", "........", "........", "......RR", "...GG.RR", "...GGGRR"}));
    h.Settle();
    EXPECT_EQ(board->CellAt(3, 7)->corner, 4);
    EXPECT_TRUE(board->CellAt(4, 6)->inSquare);
    EXPECT_FALSE(board->CellAt(5, 7)->inSquare);
    // Of the 2 x 3 red block the lower square is taken; the rest forms none.
    EXPECT_EQ(board->CellAt(6, 7)->corner, 4);
    EXPECT_EQ(board->CellAt(6, 5)->corner, 0);
    EXPECT_FALSE(board->CellAt(6, 5)->inSquare);
    // The loose green block joins its square's group: a click clears all five, without points.
    h.ClickCell(3, 7);
    h.Settle();
    EXPECT_EQ(h.Picture()[7], "......RR");
    auto cleared = h.messages.WithId(MSG_GROUP_CLEARED);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(h.Payload(cleared[0])[3], 5); // cells
}

TEST_F(VanteoBlockMap_IQTest, FixedBlocksAndWallsNeverFormBigBlocks)
{
    PuzzleLayout layout = LayoutOf(
        {"........", "........", "........", "........", "........", "........", "RR....WW", "RR....WW"});
    layout.SetCell(0 + 6 * 8, 0x0201); // fixed red
    Load(layout);
    h.Settle();
    EXPECT_EQ(board->CellAt(0, 7)->corner, 0);
    EXPECT_EQ(board->CellAt(6, 7)->corner, 0);
}

TEST_F(VanteoBlockMap_IQTest, TheWinComesOnlyWhenWallsAloneAreLeft)
{
    Load(LayoutOf({"........", "........", "........", "........", "........", "........", "RR.....S", "RR.....W"}));
    h.Settle();
    h.ClickCell(0, 7);
    h.Settle();
    EXPECT_EQ(Wins(), 0u); // the star is still there

    Load(LayoutOf({"........", "........", "........", "........", "........", "........", "........", "W......W"}));
    board->Update(0.05f);
    size_t first = Wins();
    EXPECT_GT(first, 0u);
    board->Update(0.05f);
    EXPECT_GT(Wins(), first); // every step until the scene freezes the board
    board->frozen = 1;
    h.messages.Clear();
    board->Update(0.05f);
    EXPECT_EQ(Wins(), 0u);
}

TEST_F(VanteoBlockMap_IQTest, ClearsReportComboOneThenTwoAndAClickBreaksIt)
{
    Load(LayoutOf({"........", "........", "........", "BB......", "BB......", "GG......", "GG......", "RR.RR..B"}));
    auto combos = [&] {
        std::vector<int32_t> out;
        for (const auto& m : h.messages.WithId(MSG_COMBO))
            out.push_back(h.Payload(m)[0]);
        return out;
    };
    h.Settle();
    h.ClickCell(0, 6); // the green square
    h.Settle();
    h.ClickCell(0, 6); // the blue square, fallen
    h.Settle();
    EXPECT_EQ(combos(), (std::vector<int32_t>{1, 2}));
    h.ClickCell(7, 7); // a single block
    h.ClickCell(3, 7); // and another, with no clear since
    EXPECT_EQ(h.messages.WithId(MSG_COMBO_BREAK).size(), 1u);
    EXPECT_EQ(board->combo, 1);
}

} // namespace
