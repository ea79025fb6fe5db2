// The combo challenge's board: the chain a click never breaks, the hardening rules by combo,
// pin marking, the weighted pick, the star weight that falls with the combo, and the test for a
// board without moves.
#include "../board/BoardFixture.h"

#include "modes/VanteoBlockMap_Challenge.h"

#include <set>

using namespace boardtest;

namespace {

// Each test gets a board created through the harness and started with NewGame, then noComboMode is
// set to 1, so every test body starts from that state.
class VanteoBlockMap_ChallengeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board = &h.Use<VanteoBlockMap_Challenge>();
        board->NewGame();
        board->noComboMode = 1;
    }
    // Counts the cells of the whole width by height grid whose given int member is nonzero; for
    // example, Count(&VanteoBlock::pin) gives the number of pinned cells.
    int Count(int VanteoBlock::*flag) const
    {
        int n = 0;
        for (int i = 0; i < board->width * board->height; ++i)
            n += board->cells[i]->*flag ? 1 : 0;
        return n;
    }
    // Collects the payload of every recorded message with this id, in the order posted; an empty
    // result means none was posted.
    std::vector<std::vector<int32_t>> Posted(int32_t id)
    {
        std::vector<std::vector<int32_t>> out;
        for (const auto& m : h.messages.WithId(id))
            out.push_back(h.Payload(m));
        return out;
    }

    Harness h;
    VanteoBlockMap_Challenge* board = nullptr;
};

// A board with one red square at the top left and no other square.
void FillWithOneSquare(Harness& h)
{
    // Only the 2 x 2 red block at columns 0-1, rows 0-1 matches; the rest is a green and blue
    // checkerboard, so no other 2 x 2 shares one colour, and cell (7, 7) is a loose green block.
    h.Fill({"RRGBGBGB", "RRBGBGBG", "GBGBGBGB", "BGBGBGBG", "GBGBGBGB", "BGBGBGBG", "GBGBGBGB", "BGBGBGBG"});
}

TEST_F(VanteoBlockMap_ChallengeTest, ASingleClickNeverBreaksTheChain)
{
    FillWithOneSquare(h);
    board->FindGroups();
    board->combo = 21;
    // Cleared so that only the messages of the following click are checked.
    h.messages.Clear();
    h.ClickCell(7, 7);  // a loose block
    EXPECT_EQ(board->combo, 21);
    EXPECT_EQ(Posted(MSG_COMBO_BREAK), (std::vector<std::vector<int32_t>>{{0}}));  // the square is a move
    // Lets the board finish before the next click.
    h.Settle();
    h.messages.Clear();
    h.ClickCell(0, 0);
    // The message carries the combo from before this clear: 21 is posted, and the field then reads
    // 22.
    EXPECT_EQ(Posted(MSG_COMBO), (std::vector<std::vector<int32_t>>{{21}}));
    EXPECT_EQ(board->combo, 22);
    EXPECT_EQ(board->x2, 1);
}

TEST_F(VanteoBlockMap_ChallengeTest, TheFirstClearOfAGamePostsComboOne)
{
    FillWithOneSquare(h);
    board->FindGroups();
    h.messages.Clear();
    // At a new game the posted value is 1 and combo reads 2 afterwards, the same one-step lead as
    // in the chain test.
    h.ClickCell(0, 0);
    EXPECT_EQ(Posted(MSG_COMBO), (std::vector<std::vector<int32_t>>{{1}}));
    EXPECT_EQ(board->combo, 2);
    EXPECT_EQ(h.sounds.played.back(), kSoundAllClear);
}

// The rules the next square search applies when the combo grew: fixed blocks and pins.
TEST_F(VanteoBlockMap_ChallengeTest, TheBoardHardensAtItsComboSteps)
{
    struct Case {
        int combo;
        int fixed, pins;
    };
    // Each case sets a combo and expects the fixed and pinned cells one search adds: 6 adds
    // nothing, 7 a fixed block, 13 a pin, 250 nothing, but 252 a fixed block.
    const Case cases[] = {{6, 0, 0}, {7, 1, 0}, {13, 0, 1}, {14, 1, 0}, {27, 0, 1}, {250, 0, 0}, {252, 1, 0},
                          {1750, 1, 0}, {4000, 1, 0}};
    for (const Case& c : cases) {
        // The diagonal pattern has no 2 x 2 of one colour, so any fixed or pinned cell comes from
        // the combo rule alone.
        h.Fill({"RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB"});
        // Reset so that a pending request cannot add a pin the case does not expect.
        board->pinRequest = 0;
        board->combo = c.combo;
        // Marks the combo as grown; the search must reset this to 0, as the last check of the loop
        // requires.
        board->comboAdvanced = 1;
        board->FindGroups();
        EXPECT_EQ(Count(&VanteoBlock::fixed), c.fixed) << c.combo;
        EXPECT_EQ(Count(&VanteoBlock::pin), c.pins) << c.combo;
        EXPECT_EQ(board->comboAdvanced, 0);
    }
}

TEST_F(VanteoBlockMap_ChallengeTest, PinsGoToColoursWithoutOneThenToAnyPlainBlock)
{
    h.Fill({"RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB"});
    std::set<int> colours;
    for (int i = 0; i < 3; ++i) {
        board->MarkPinBlock();
        colours.clear();
        for (int k = 0; k < 64; ++k)
            if (board->cells[k]->pin)
                colours.insert(board->cells[k]->kind);
        // Each call pins a colour not yet pinned, so the distinct pinned colours grow 1, 2, 3.
        EXPECT_EQ(static_cast<int>(colours.size()), i + 1);
    }
    EXPECT_EQ(h.sounds.played, (std::vector<int>{111, 111, 111}));
    board->MarkPinBlock();  // every colour has one: any plain block
    // Three pins come from the colour rule, plus one on a plain block.
    EXPECT_EQ(Count(&VanteoBlock::pin), 4);
}

TEST(ChallengeWeightTest, ColumnsAndRowsWeighByTheirPlaceInEachHalf)
{
    const std::pair<int, std::vector<int>> boards[] = {
        {8, {40, 30, 20, 10, 40, 30, 20, 10}},
        {6, {30, 20, 10, 30, 20, 10}},
        {4, {20, 10, 20, 10}},
        {10, {40, 40, 30, 20, 10, 40, 40, 30, 20, 10}},  // wider: the far cells keep the top weight
    };
    // For size 8, index 4 starts the second half and weighs 40 again, then 30, 20, 10 toward its
    // end.
    for (const auto& [size, weights] : boards) {
        std::vector<int> got;
        for (int i = 0; i < size; ++i)
            got.push_back(VanteoBlockMap_Challenge::ProfileWeight(i, size));
        EXPECT_EQ(got, weights) << size;
    }
}

TEST_F(VanteoBlockMap_ChallengeTest, TheWeightedPickFavoursHeavyCells)
{
    // Two eligible red blocks: column 0 (weight 40) and column 3, row 3 (weight 10).
    h.Fill({"RGBGBGBG", "GBGBGBGB", "BGBGBGBG", "GBGRGBGB", "BGBGBGBG", "GBGBGBGB", "BGBGBGBG", "GBGBGBGB"});
    int heavy = 0, light = 0;
    for (int n = 0; n < 2000; ++n) {
        VanteoBlock* b = board->PickWeightedBlock(1);
        ASSERT_NE(b, nullptr);
        (b == board->CellAt(0, 0) ? heavy : light) += 1;
    }
    // With weights 40 and 10 the expected ratio is 4; 2000 draws and a tolerance of 0.8 keep
    // chance from failing the test.
    EXPECT_NEAR(static_cast<double>(heavy) / light, 4.0, 0.8);
    board->CellAt(0, 0)->pin = 1;
    board->CellAt(3, 3)->fixed = 1;
    // A pinned block and a fixed block are both skipped, so with no eligible red block left the
    // pick returns nullptr.
    EXPECT_EQ(board->PickWeightedBlock(1), nullptr);
}

TEST_F(VanteoBlockMap_ChallengeTest, StarsThinOutAsTheComboGrows)
{
    h.tuning.weights[kBlockStar] = 10;
    // Called after each change to the weights so the board picks them up before drawing kinds.
    board->RefreshTuning();
    auto stars = [&](int combo) {
        board->combo = combo;
        int n = 0;
        for (int i = 0; i < 4000; ++i)
            n += board->NewBlockKind() == kBlockStar ? 1 : 0;
        return n;
    };
    EXPECT_GT(stars(1), 700);  // 10 of 40
    // From combo 250 on, the star weight has fallen to nothing: not one star in 4000 draws.
    EXPECT_EQ(stars(250), 0);
    EXPECT_EQ(stars(5000), 0);
    // A stage of stars alone: once they stop, the three colours come instead of a division by zero.
    h.tuning.weights[1] = h.tuning.weights[2] = h.tuning.weights[3] = 0;
    board->RefreshTuning();
    board->combo = 250;
    int kind = board->NewBlockKind();
    EXPECT_TRUE(IsColourKind(kind)) << kind;
}

TEST_F(VanteoBlockMap_ChallengeTest, NoMoveIsLeftWithoutSquaresCompletingStarsOrPins)
{
    struct Case {
        std::vector<const char*> rows;
        bool pin;
        int expect;
    };
    const Case cases[] = {
        {{"RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB"}, false, 1},
        {{"RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB"}, true, 0},
        {{"RRBRGBRG", "RRRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB"}, false, 0},
        {{"SRBRGBRG", "RRRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB", "BRGBRGBR", "RGBRGBRG", "GBRGBRGB"}, false, 0},
    };
    for (const Case& c : cases) {
        h.Fill({c.rows[0], c.rows[1], c.rows[2], c.rows[3], c.rows[4], c.rows[5], c.rows[6], c.rows[7]});
        // Reset so FindGroups places no pin; the only pin is then the one set after the search in
        // the second case.
        board->pinRequest = 0;
        board->FindGroups();
        if (c.pin)
            board->CellAt(7, 7)->pin = 1;
        // The result is 1 only for the diagonal board; a pin, a red square, or a star that
        // completes one with three red blocks each leaves a move.
        EXPECT_EQ(board->HasNoMove(), c.expect) << c.rows[0];
    }
}

} // namespace
