// The logic puzzle's rules without a screen: the board's click reports against the spare moves
// and the buffer block in hand, the times, mode keys, file titles and pages, and the cubes a
// ranking place earns.
#include "../board/BoardFixture.h"
#include "data/Records.h"
#include "modes/PuzzleRules.h"
#include "modes/VanteoBlockMap_IQ.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PuzzleRulesTest, ClickReportsUseSpareMovesAndMoveBufferBlocks)
{
    boardtest::Harness h;
    VanteoBlockMap& board = h.Use<VanteoBlockMap_IQ>();
    h.Fill({"........", "........", "........", "........", "..F.....", "........", "......F.", "R.SOW..."});
    struct Case {
        const char* what;
        BlockClickReport click;
        PuzzleHand before;
        bool fails;
        PuzzleHand after;
    };
    const Case cases[] = {
        {"a loose colour block uses the last spare move", {0, 7, 1, 1, 0, 0, 0}, {0, 0}, true, {-1, 0}},
        {"with a spare move left it is no failure", {0, 7, 1, 1, 0, 0, 0}, {1, 0}, false, {0, 0}},
        {"a fixed colour block costs nothing", {0, 7, 1, 1, 0, 1, 0}, {0, 0}, false, {0, 0}},
        {"a star", {2, 7, 4, 1, 0, 0, 0}, {0, 0}, false, {0, 0}},
        {"a stone", {3, 7, 5, 1, 0, 0, 0}, {0, 0}, false, {0, 0}},
        {"a wall", {4, 7, 7, 1, 0, 0, 0}, {0, 0}, false, {0, 0}},
        {"a cell outside the board", {9, 7, 1, 1, 0, 0, 0}, {0, 0}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        PuzzleHand hand = c.before;
        EXPECT_EQ(ApplyPuzzleClick(board, hand, c.click), c.fails) << c.what;
        EXPECT_EQ(hand.spareMoves, c.after.spareMoves) << c.what;
        EXPECT_EQ(hand.bufferInHand, c.after.bufferInHand) << c.what;
    }

    // A buffer block taken into the hand, put down on an empty cell, and with an
    // empty hand the first one found column by column moves to the clicked cell.
    PuzzleHand hand;
    EXPECT_FALSE(ApplyPuzzleClick(board, hand, {2, 4, 6, 1, 0, 0, 0}));
    EXPECT_EQ(hand.bufferInHand, 1);
    EXPECT_FALSE(board.CellAt(2, 4)->present);
    EXPECT_FALSE(ApplyPuzzleClick(board, hand, {5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hand.bufferInHand, 0);
    EXPECT_EQ(h.Picture()[0], ".....F..");
    EXPECT_FALSE(ApplyPuzzleClick(board, hand, {1, 1, 0, 0, 0, 0, 0})); // (5, 0) comes before (6, 6)
    EXPECT_EQ(h.Picture()[0], "........");
    EXPECT_EQ(h.Picture()[1], ".F......");
    EXPECT_EQ(h.Picture()[6], "......F.");
    // No buffer block in hand or on the board: an empty cell stays empty.
    board.CellAt(1, 1)->Empty();
    board.CellAt(6, 6)->Empty();
    EXPECT_FALSE(ApplyPuzzleClick(board, hand, {3, 3, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(board.CellAt(3, 3)->present);
}

TEST(PuzzleRulesTest, TimesKeysCubesAndTitles)
{
    const struct {
        float seconds;
        int h, m, s, hh;
    } times[] = {{83.456f, 8345, 1, 23, 45}, {0.0f, 0, 0, 0, 0}, {123.475f, 12347, 2, 3, 47}, {-1.0f, 0, 0, 0, 0}};
    for (const auto& t : times) {
        EXPECT_EQ(PuzzleHundredths(t.seconds), t.h) << t.seconds;
        PuzzleTimeParts parts = PuzzleTimeParts::Of(t.h);
        EXPECT_EQ(parts.minutes, t.m);
        EXPECT_EQ(parts.seconds, t.s);
        EXPECT_EQ(parts.hundredths, t.hh);
    }
    EXPECT_EQ(PuzzleTimeParts::Of(-1).minutes,
              0); // an empty place's time shows as zeros
    EXPECT_EQ(PuzzleTimeParts::Of(-1).hundredths, 0);

    EXPECT_EQ(PuzzleModeKey(0, "first"), "IQ.Easy.first");
    EXPECT_EQ(PuzzleModeKey(3, "mine"), "IQ.User.mine");
    EXPECT_EQ(PuzzleFileTitle("Data/Puzzle/User/my.puzzle.pzl"), "my.puzzle");
    EXPECT_EQ(PuzzleFileTitle("C:\\x\\y.pz0"), "y");
    EXPECT_EQ(PuzzlePageOf(17), 2);

    // Cube rewards by the place of the new entry, halved above the player's own
    // entry.
    struct Reward {
        int place;
        bool playerBelow;
        int cubes;
    };
    const Reward rewards[] = {{0, false, 7}, {0, true, 3},  {1, false, 5}, {1, true, 2},  {2, true, 2},
                              {3, true, 1},  {4, false, 2}, {4, true, 1},  {5, false, 1}, {-1, false, 0}};
    for (const Reward& r : rewards) {
        RankEntry table[6];
        if (r.place >= 0)
            table[r.place].isNew = 1;
        if (r.playerBelow && r.place + 1 < 6)
            std::strcpy(table[r.place + 1].name, "##player##");
        EXPECT_EQ(PuzzleCubeReward(table), r.cubes) << r.place << " " << r.playerBelow;
    }
    EXPECT_EQ(PuzzleCubeReward(nullptr), 0);
}

} // namespace
