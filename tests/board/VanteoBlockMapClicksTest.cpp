/*
 * Drives a harness board through clicks, hovers and group searches, then checks the messages,
 * sounds, block flags, clear queue and replay records that follow. Each board is filled from eight
 * rows of letters, and FindGroups or FindSquares runs before a click so that squares exist for it
 * to act on. The first half covers scoring, the bullet cap, the combo chain and which clicks are
 * refused. The second half covers how a loose star picks its colour, star blasts, magic stones,
 * the eraser's rings, hover highlights and the preview score. Cell indexes throughout are col +
 * row * 8.
 */
#include "BoardFixture.h"

#include <tinyxml.h>

using namespace boardtest;

namespace {

// Rows 0..4 are walls; the group lives in rows 5..7.
void FillBottom(Harness& h, const char* r5, const char* r6, const char* r7)
{
    // Only rows 5..7 vary. FindGroups has to run after the fill, or a click finds no groups or
    // square anchors.
    h.Fill({"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", r5, r6, r7});
    h.board->FindGroups();
}

// Records a failure unless exactly one group-cleared message was posted. When none was, it returns
// an empty payload, so a caller's size assertion fails instead of reading a missing message.
std::vector<int32_t> GroupCleared(Harness& h)
{
    auto cleared = h.messages.WithId(MSG_GROUP_CLEARED);
    EXPECT_EQ(cleared.size(), 1u);
    return cleared.empty() ? std::vector<int32_t>{} : h.Payload(cleared[0]);
}

// chainSquares and magicSquares count how many anchors in row 7 get clearBonusShown or
// magicTurnShown. combo and cap go straight onto the board, k becomes bigBlockK, and points is the
// expected value at index 2 of the group-cleared payload.
struct ScoreCase {
    const char* name;
    const char *r5, *r6, *r7;
    int chainSquares, magicSquares, combo, cap;
    float k;
    int points;
};

class ClickScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ClickScore, GroupClearScoresSquaresLooseBlocksAndFactors)
{
    const ScoreCase& c = GetParam();
    Harness h;
    h.tuning.bigBlockK = c.k;
    // A new bigBlockK only takes effect after RefreshTuning.
    h.board->RefreshTuning();
    FillBottom(h, c.r5, c.r6, c.r7);
    int chain = c.chainSquares, magic = c.magicSquares;
    // Only anchors, the cells with a nonzero corner, are flagged. Chain flags go out first, then
    // magic flags, in column order.
    for (int col = 0; col < 8; ++col) {
        VanteoBlock* b = h.board->CellAt(col, 7);
        if (!b->corner)
            continue;
        if (chain-- > 0)
            b->clearBonusShown = 1;
        else if (magic-- > 0)
            b->magicTurnShown = 1;
    }
    h.board->combo = c.combo;
    h.board->pointsCap = c.cap;
    // UpdateX2 derives the doubling factor from combo. It must run before the click so that the
    // combo 11 cases score double.
    h.board->UpdateX2(0);
    h.ClickCell(0, 7);
    std::vector<int32_t> p = GroupCleared(h);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[2], c.points);
    // The points also go onto bullet stack 0, but never past 400. So 999 points leave 400 there.
    EXPECT_EQ(h.board->bullets[0], std::min(c.points, 400));
}

// Across the cases, one square with no loose blocks scores 1, and two squares with three loose
// blocks score 10. One chain square or one magic square makes that 20, and both together make 40.
// Combo 11 doubles 10 to 20 and doubles again with magic to 40. A k of 1500 on a single square is
// cut to the cap of 999.
INSTANTIATE_TEST_SUITE_P(
    Board, ClickScore,
    ::testing::Values(ScoreCase{"OneSquare", "WWWWWWWW", "RRWWWWWW", "RRWWWWWW", 0, 0, 1, -1, 1.0f, 1},
                      ScoreCase{"TwoSquaresThreeLoose", "RRRWWWWW", "RRRRWWWW", "RRRRWWWW", 0, 0, 1, -1, 1.0f, 10},
                      ScoreCase{"ChainSquare", "RRRWWWWW", "RRRRWWWW", "RRRRWWWW", 1, 0, 1, -1, 1.0f, 20},
                      ScoreCase{"MagicSquare", "RRRWWWWW", "RRRRWWWW", "RRRRWWWW", 0, 1, 1, -1, 1.0f, 20},
                      ScoreCase{"ChainAndMagic", "RRRWWWWW", "RRRRWWWW", "RRRRWWWW", 1, 1, 1, -1, 1.0f, 40},
                      ScoreCase{"EleventhClearDoubles", "RRRWWWWW", "RRRRWWWW", "RRRRWWWW", 0, 0, 11, -1, 1.0f, 20},
                      ScoreCase{"MagicOnTheEleventh", "RRRWWWWW", "RRRRWWWW", "RRRRWWWW", 0, 1, 11, -1, 1.0f, 40},
                      ScoreCase{"CappedAt999", "WWWWWWWW", "RRWWWWWW", "RRWWWWWW", 0, 0, 1, 999, 1500.0f, 999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardClicks, AnOverflowingStackIsReportedRecordedAndCut)
{
    Harness h;
    h.tuning.bigBlockK = 25.0f;
    h.board->RefreshTuning();
    FillBottom(h, "WWWWWWWW", "RRWWWWWW", "RRWWWWWW");
    // The magic flag doubles the square's 25 to the 50 checked in the group-cleared payload.
    h.board->CellAt(0, 7)->magicTurnShown = 1; // 50 points with the multiplier 2
    h.tuning.bigBlockK = 25.0f;
    // The stack sits 10 below the 400 cap. Of the 50 points, 10 go in as a gain and 390 + 50 - 400
    // = 40 overflow.
    h.board->bullets[0] = 390;
    h.board->bulletTotals[0] = 390;
    h.board->reportedTotals[0] = 390;
    h.ClickCell(1, 6);
    // The double chance and the overflow are posted before the group-cleared message, and the gain
    // and the combo after it.
    EXPECT_EQ(h.messages.Ids(), (std::vector<int32_t>{MSG_DOUBLE_CHANCE, MSG_BULLET_OVERFLOW, MSG_GROUP_CLEARED,
                                                      MSG_BULLET_GAIN, MSG_COMBO}));
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_BULLET_OVERFLOW)[0]), (std::vector<int32_t>{0, 40}));
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_BULLET_GAIN)[0]), (std::vector<int32_t>{0, 10}));
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_GROUP_CLEARED)[0]), (std::vector<int32_t>{1, 0, 50, 4, 0, 0, 0, 7}));
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_COMBO)[0]), std::vector<int32_t>{1});
    EXPECT_EQ(h.board->bullets[0], 400);
    EXPECT_EQ(h.board->bulletTotals[0], 400);
    // The replay holds the fire of the excess and the gain.
    std::vector<std::string> reps;
    // Each Rep record is expected to carry either A0 (the excess) or B0 (the gain). Anything else
    // shows up as "?" in the comparison.
    for (TiXmlElement* rep = h.board->replay->FirstChildElement("Rep"); rep; rep = rep->NextSiblingElement("Rep")) {
        const char* fire = rep->Attribute("A0");
        const char* gain = rep->Attribute("B0");
        reps.push_back(fire ? std::string("A0=") + fire : gain ? std::string("B0=") + gain : "?");
    }
    EXPECT_EQ(reps, (std::vector<std::string>{"A0=40", "B0=10"}));
    EXPECT_EQ(h.sounds.played.front(), kSoundDouble);
}

TEST(BoardClicks, TheTenthClearOpensTheDoubleChanceAndASingleClickMissesIt)
{
    Harness h;
    FillBottom(h, "GWWWWWWW", "RRWWWWWW", "RRWWWWWW");
    // Combo 10 is reported with the clear, and then the counter moves to 11.
    h.board->combo = 10;
    h.ClickCell(0, 7);
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_COMBO)[0]), std::vector<int32_t>{10});
    EXPECT_NE(std::find(h.sounds.played.begin(), h.sounds.played.end(), kSoundDoubleChance), h.sounds.played.end());
    EXPECT_EQ(h.board->combo, 11);
    // At combo 11, UpdateX2 gives a factor of 2. After the break, combo 1 gives 1 again.
    h.board->UpdateX2(0);
    EXPECT_EQ(h.board->x2, 2);
    // A loose block in between breaks the chain: the next clear counts single again.
    h.board->clearQueue.clear();
    h.board->clearTimer = -1;
    h.messages.Clear();
    h.sounds.played.clear();
    // (0, 5) holds the lone green block of row 5, so this is a single click on a loose block.
    h.ClickCell(0, 5);
    EXPECT_EQ(h.messages.Ids(), (std::vector<int32_t>{MSG_BLOCK_CLICKED, MSG_COMBO_BREAK}));
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_COMBO_BREAK)[0]), std::vector<int32_t>{0});
    EXPECT_EQ(h.sounds.played, (std::vector<int>{kSoundClick, kSoundClickLoss}));
    EXPECT_EQ(h.board->combo, 1);
    h.board->UpdateX2(0);
    EXPECT_EQ(h.board->x2, 1);
}

TEST(BoardClicks, SingleClicksKeepOrBreakTheChainByTheBlocksFlags)
{
    struct Case {
        const char* name;
        int pin, fixedFlag, point, combo;
        bool removed, breaks;
    };
    // Only a plain loose block and a point block break the chain, and a plain block breaks it only
    // when the combo is past 1. Pins and plain blocks are removed. Fixed and point blocks stay.
    for (Case c : {Case{"loose", 0, 0, 0, 3, true, true}, Case{"looseNoChain", 0, 0, 0, 1, true, false},
                   Case{"pin", 1, 0, 0, 3, true, false}, Case{"fixed", 0, 1, 0, 3, false, false},
                   Case{"point", 0, 0, 1, 3, false, true}}) {
        Harness h;
        FillBottom(h, "GWWWWWWW", "RWWWWWWW", "BWWWWWWW");
        VanteoBlock* b = h.board->CellAt(0, 6);
        b->pin = c.pin;
        b->fixed = c.fixedFlag;
        b->point = c.point;
        h.board->combo = c.combo;
        h.ClickCell(0, 6);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b->present == 0, c.removed);
        // The combo ends at 1 either by breaking or because it already was 1.
        EXPECT_EQ(h.board->combo == 1, c.breaks || c.combo == 1);
        EXPECT_EQ(h.messages.WithId(MSG_COMBO_BREAK).size(), c.breaks ? 1u : 0u);
        auto clicked = h.messages.WithId(MSG_BLOCK_CLICKED);
        ASSERT_EQ(clicked.size(), 1u);
        // The payload is column, row, kind, present flag, then the pin, fixed and point flags. Red
        // is kind 1.
        EXPECT_EQ(h.Payload(clicked[0]), (std::vector<int32_t>{0, 6, 1, 1, c.pin, c.fixedFlag, c.point}));
        // Every single click marks the layout as pending a report.
        EXPECT_EQ(h.board->layoutPending, 1);
    }
}

TEST(BoardClicks, EmptyCellsAndBlocksWithoutActionOnlyReportTheClick)
{
    Harness h;
    // F and O fill (1, 6) and (1, 7), kinds 6 and 5 in the payloads. Clicking them, or the emptied
    // (0, 5), only posts the click.
    FillBottom(h, "GWWWWWWW", "RFWWWWWW", "BOWWWWWW");
    h.board->CellAt(0, 5)->Empty();
    h.ClickCell(0, 5);
    h.ClickCell(1, 6);
    h.ClickCell(1, 7);
    auto clicked = h.messages.WithId(MSG_BLOCK_CLICKED);
    ASSERT_EQ(clicked.size(), 3u);
    // The emptied cell keeps kind 2 but reports present as 0.
    EXPECT_EQ(h.Payload(clicked[0]), (std::vector<int32_t>{0, 5, 2, 0, 0, 0, 0}));
    EXPECT_EQ(h.Payload(clicked[1]), (std::vector<int32_t>{1, 6, 6, 1, 0, 0, 0}));
    EXPECT_EQ(h.Payload(clicked[2]), (std::vector<int32_t>{1, 7, 5, 1, 0, 0, 0}));
    EXPECT_EQ(h.messages.posted.size(), 3u);
}

// Four refusals are tried in turn: a running clear timer, a quiet board, a turn still running
// (turnTarget differs from turnAngle), and screen point (10, 10), which lies outside the grid.
TEST(BoardClicks, ClicksAreRefusedWhileBusyQuietTurningOrOutside)
{
    Harness h;
    FillBottom(h, "GWWWWWWW", "RRWWWWWW", "RRWWWWWW");
    h.board->clearTimer = 0.1f;
    h.ClickCell(0, 7);
    h.board->clearTimer = -1;
    h.board->quiet = 1;
    h.ClickCell(0, 7);
    h.board->quiet = 0;
    h.board->turnTarget = 1.0f;
    h.board->turnAngle = 0.2f;
    h.ClickCell(0, 7);
    // Both angles are reset so that only the position can refuse the last click.
    h.board->turnTarget = h.board->turnAngle = 0;
    h.board->Click(10, 10);
    EXPECT_TRUE(h.messages.posted.empty());
    EXPECT_TRUE(h.board->CellAt(0, 7)->present);
}

TEST(BoardClicks, AGroupLeavesInRingsAroundTheClickedSquare)
{
    Harness h;
    FillBottom(h, "WWWWWWWW", "RRWWWWWW", "RRRRRWWW");
    h.ClickCell(1, 6);
    // The anchor (0, 7) goes at the click; then the square's other cells with the first ring.
    EXPECT_FALSE(h.board->CellAt(0, 7)->present);
    // Each ring marker closes a batch; the delays grow by Accel per batch.
    EXPECT_EQ(h.board->clearQueue, (std::list<int>{48, 49, 57, 58, -1, 59, -1, 60, -1}));
    EXPECT_FLOAT_EQ(h.board->clearExtra, 3 * h.tuning.clearTimerAccel);
    EXPECT_FLOAT_EQ(h.board->clearTimer, h.tuning.clearTimer);
    // The search results are dropped once a group is cleared, so a later click needs a fresh
    // FindGroups.
    EXPECT_TRUE(h.board->groups.empty());
    // The clicked square's effect shows the points.
    ASSERT_EQ(h.board->clearEffect2.GetEntries().size(), 1u);
    EXPECT_EQ(h.board->clearEffect2.GetEntries()[0].points, 4);
    EXPECT_EQ(h.board->clearEffect2.GetEntries()[0].row, 1);
}

TEST(BoardClicks, QuietBoardsStillPostTheDoubleChanceAndComboBreak)
{
    Harness h;
    FillBottom(h, "GWWWWWWW", "RRWWWWWW", "RRWWWWWW");
    h.board->CellAt(0, 7)->magicTurnShown = 1;
    h.board->quiet = 1;
    // A quiet board suppresses the group-cleared, gain and combo messages, but still posts these
    // two.
    h.board->ClearGroup(0, 7);
    EXPECT_EQ(h.messages.Ids(), std::vector<int32_t>{MSG_DOUBLE_CHANCE});
    h.messages.Clear();
    h.board->combo = 4;
    h.board->AfterSingleClick(0, 5);
    EXPECT_EQ(h.messages.Ids(), std::vector<int32_t>{MSG_COMBO_BREAK});
}

TEST(BoardClicks, ASquareThatFallsTogetherAfterAClearIsAChainSquareWorthTenMore)
{
    Harness h;
    // Clearing the red square at columns 0..1 drops the two greens of column 1 from rows 4..5 into
    // rows 6..7, beside the greens of column 2.
    h.Fill({"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WGWWWWWW", "WGWWWWWW", "RRGWWWWW", "RRGWWWWW"});
    VanteoBlockMap& b = *h.board;
    b.FindGroups();
    h.ClickCell(0, 7);
    // chainPending stays set from the clear until the cascade settles and the new square is found.
    EXPECT_EQ(b.chainPending, 1);
    h.Settle(600);
    ASSERT_EQ(b.CellAt(1, 7)->corner, 4);
    EXPECT_EQ(b.CellAt(1, 7)->clearBonusShown, 1);
    EXPECT_EQ(h.messages.WithId(MSG_CHAIN).size(), 1u);
    EXPECT_EQ(b.chainPending, 0);
    h.messages.Clear();
    h.ClickCell(2, 6);
    // A lone square scores 1, and the chain bonus adds 10, giving 11.
    EXPECT_EQ(GroupCleared(h)[2], 11);
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_COMBO)[0]), std::vector<int32_t>{2});
    // The board reports its layout once the cascade has settled.
    h.Settle(600);
    EXPECT_EQ(h.messages.WithId(MSG_BOARD_LAYOUT).size(), 1u);
}

} // namespace


// Stars and magic stones: the colour a loose star takes, its turn, the blasts of star squares, the
// stones' two clicks, the eraser's rings, and what hovering lights.
namespace {

// rows overrides only the top rows of the board, and the rest stay walls. col and row locate the
// loose star. colour is the colour expected from ChooseStarColour, and completes is its expected
// return.
struct StarCase {
    const char* name;
    std::vector<const char*> rows; // rows 0..4 of the board; the rest walls
    int col, row;
    int colour;
    int completes;
};

class StarColour : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarColour, ALooseStarTakesTheColourThatBestCompletesASquare)
{
    const StarCase& c = GetParam();
    Harness h;
    std::vector<std::string> rows(8, "WWWWWWWW");
    for (size_t i = 0; i < c.rows.size(); ++i)
        rows[i] = c.rows[i];
    h.Fill({rows[0].c_str(), rows[1].c_str(), rows[2].c_str(), rows[3].c_str(), rows[4].c_str(), rows[5].c_str(),
            rows[6].c_str(), rows[7].c_str()});
    h.board->FindGroups();
    int colour = 0;
    // The star is passed by cell index. The return value says whether the chosen colour completes
    // a square.
    EXPECT_EQ(h.board->ChooseStarColour(c.col + c.row * 8, &colour), c.completes);
    EXPECT_EQ(colour, c.colour);
}

// Colour 1 is the red of R, and 3 is the colour these boards fill with B. With no coloured
// neighbour, the star still gets colour 1 and the call returns 0.
INSTANTIATE_TEST_SUITE_P(
    Board, StarColour,
    ::testing::Values(
        StarCase{"CompletesUpLeft", {"WWWWWWWW", "WWWWWWWW", "WWRRWWWW", "WWRSWWWW"}, 3, 3, 1, 1},
        StarCase{"CountsAnotherStar", {"WWWWWWWW", "WWWWWWWW", "WWRSWWWW", "WWRSWWWW"}, 3, 3, 1, 1},
        StarCase{"FewerStarsWin", {"WWWWWWWW", "WWWWWWWW", "WWSGWWWW", "WWGSBWWW", "WWWBBWWW"}, 3, 3, 3, 1},
        StarCase{"ScoringNeighbourOutweighsTwoAdjacent", {"WWWWWWWW", "WWWRWWWW", "WWRSBBWW", "WWWWBBWW"}, 3, 2, 3, 0},
        StarCase{"NoColouredNeighbourGivesColourOne", {"WWWWWWWW", "WWWWWWWW", "WWWSWWWW"}, 3, 2, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardStars, ClickingALooseStarTurnsItAndTheNextSettleFormsTheSquare)
{
    Harness h;
    h.Fill({"WWWWWWWW", "WWWWWWWW", "WWRRWWWW", "WWRSWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW"});
    // The click turns the star into red kind 1, and its payload still reports the star kind 4.
    h.ClickCell(3, 3);
    EXPECT_EQ(h.board->CellAt(3, 3)->kind, 1);
    EXPECT_EQ(h.sounds.played, std::vector<int>{kSoundClickStar});
    ASSERT_EQ(h.messages.WithId(MSG_BLOCK_CLICKED).size(), 1u);
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_BLOCK_CLICKED)[0]), (std::vector<int32_t>{3, 3, 4, 1, 0, 0, 0}));
    h.board->FindGroups();
    // The star now completes the red square, whose anchor (2, 3) is its bottom-left cell with
    // corner 4.
    EXPECT_EQ(h.board->CellAt(2, 3)->corner, 4);
}

TEST(BoardStars, AStarSquareBlastsTheBoardOncePerStarSquare)
{
    Harness h;
    // There are two star squares, at columns 0..1 rows 0..1 and at columns 6..7 rows 3..4. The
    // magic flag goes on the second square's anchor.
    h.Fill({"SSRGBRGB", "SSGBRGBR", "RGBRGBRG", "GBRGBRSS", "RGBRGBSS", "GBRGBRGB", "RGBRGBRG", "GBRGBRGB"});
    h.board->FindGroups();
    h.board->CellAt(6, 4)->magicTurnShown = 1;
    h.ClickCell(0, 0);
    // Besides the blast that runs at the click, two more blasts are pending. Update runs them both
    // at (4, 4), and only the final one plays kBigStarLast.
    EXPECT_EQ(h.board->starBlasts, 2);
    ASSERT_FALSE(h.board->clearEffect2.GetEntries().empty());
    EXPECT_EQ(h.board->clearEffect2.GetEntries()[0].points, 300);
    ASSERT_EQ(h.messages.WithId(MSG_BIG_STAR).size(), 1u);
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_BIG_STAR)[0]), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(h.sounds.played, std::vector<int>{kSoundBigStar});
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_FALSE(h.board->CellAt(c, r)->present);
    // The frame loop is bounded, so a blast that never ends fails the test rather than hanging it.
    for (int i = 0; i < 2000 && h.board->starBlasts > 0; ++i)
        h.board->Update(1.0f / 60.0f);
    h.Settle(1000);
    auto blasts = h.messages.WithId(MSG_BIG_STAR);
    ASSERT_EQ(blasts.size(), 3u);
    EXPECT_EQ(h.Payload(blasts[1]), (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(h.Payload(blasts[2]), (std::vector<int32_t>{4, 4}));
    std::vector<int> starSounds;
    for (int s : h.sounds.played)
        if (s == kSoundBigStar || s == kSoundBigStarLast)
            starSounds.push_back(s);
    EXPECT_EQ(starSounds, (std::vector<int>{kSoundBigStar, kSoundBigStar, kSoundBigStarLast}));
    // No points and no bullets come from stars.
    EXPECT_EQ(h.board->bullets[0] + h.board->bullets[1] + h.board->bullets[2], 0);
}

TEST(BoardStars, AMagicStoneSquareNeedsTwoClicksAndTakesTheLooseStones)
{
    Harness h;
    h.Fill({"OWWWWWWO", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "OOWWWWWW", "OOWWWWWO"});
    VanteoBlockMap& b = *h.board;
    b.FindGroups();
    // The stone square at columns 0..1 rows 6..7 has its anchor at (0, 7). The loose stones are
    // (0, 0), (7, 0) and (7, 7).
    ASSERT_EQ(b.CellAt(0, 7)->corner, 4);
    b.CellAt(0, 7)->magicTurnShown = 1;
    b.CellAt(0, 0)->pin = 1; // pins are stones too; the blast takes any loose stone
    // The first click on a magic stone square keeps the square and clears its magic flag. It
    // queues the three loose stones, including the pinned one, in one batch.
    h.ClickCell(1, 6);
    EXPECT_TRUE(b.CellAt(0, 7)->present);
    EXPECT_EQ(b.CellAt(0, 7)->magicTurnShown, 0);
    EXPECT_EQ(h.messages.WithId(MSG_BIG_STONE).size(), 1u);
    EXPECT_EQ(h.sounds.played.back(), kSoundBigStone);
    // The loose stones are queued all in one batch.
    EXPECT_EQ(b.clearQueue.size(), 3u);
    EXPECT_EQ(std::count(b.clearQueue.begin(), b.clearQueue.end(), -1), 0);
    // The second click is refused while that clear runs, so the queue and timer are reset first.
    b.clearQueue.clear();
    b.clearTimer = -1;
    h.ClickCell(0, 7);
    EXPECT_FALSE(b.CellAt(0, 7)->present);
    EXPECT_FALSE(b.CellAt(1, 6)->present);
    EXPECT_EQ(h.messages.WithId(MSG_BIG_STONE).size(), 2u);
    EXPECT_EQ(b.chainPending, 1);
    // The board recorded both stone squares.
    int stones = 0;
    for (TiXmlElement* rep = b.replay->FirstChildElement("Rep"); rep; rep = rep->NextSiblingElement("Rep"))
        stones += rep->Attribute("A4") != nullptr;
    EXPECT_EQ(stones, 2);
}

TEST(BoardStars, TheEraserWalksRingsAroundTheCellAndSkipsEmptiedCells)
{
    Harness h;
    h.Fill({"RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR"});
    VanteoBlockMap& b = *h.board;
    b.CellAt(4, 3)->Empty(); // an emptied cell keeps its kind
    b.CellAt(3, 2)->pin = 1;
    // The three cells left out of the 61 queued are the centre (3, 3), the emptied (4, 3) and the
    // pinned (3, 2).
    const int queued = b.ClearSameKindNear(3, 3, 0);
    std::vector<int> firstRing;
    for (int cell : b.clearQueue) {
        if (cell == -1)
            break;
        firstRing.push_back(cell);
    }
    // Right, left, bottom and top sides in turn.
    EXPECT_EQ(firstRing, (std::vector<int>{4 + 2 * 8, 2 + 3 * 8, 3 + 4 * 8, 2 + 2 * 8, 2 + 4 * 8, 4 + 4 * 8}));
    EXPECT_EQ(queued, 64 - 3);
    EXPECT_EQ(b.bigClear, 9);
    EXPECT_EQ(std::count(b.clearQueue.begin(), b.clearQueue.end(), 3 + 3 * 8), 0);

    Harness corner;
    corner.Fill({"GRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR"});
    // A cell with no neighbour of its own kind queues nothing, and the timer jumps straight to
    // clearTimerLast.
    EXPECT_EQ(corner.board->ClearSameKindNear(0, 0, 0), 0);
    EXPECT_FLOAT_EQ(corner.board->clearTimer, corner.tuning.clearTimerLast);
}

TEST(BoardStars, HoverLightsWhatAClickWouldTake)
{
    Harness h;
    h.Fill({"WWWWWWWW", "WWWWWWWW", "WWRRWWWW", "WWRSWWWW", "WWWWWWWW", "GGBWWWWW", "GGGWWWWW", "RGGWWWWW"});
    VanteoBlockMap& b = *h.board;
    b.FindGroups();
    // Cells are 45 pixels apart from the board origin, and the +5 lands the point inside the cell.
    auto hover = [&](int col, int row) { b.Hover(b.originX + col * 45 + 5, b.originY + row * 45 + 5); };
    hover(1, 6); // the green group: one square and three loose blocks
    EXPECT_EQ(b.squareCount, 1);
    EXPECT_EQ(b.restCount, 4);
    EXPECT_EQ(b.hoverCol, 1);
    hover(2, 7); // same square: only the hover cell moves
    EXPECT_EQ(b.hoverCol, 2);
    EXPECT_EQ(b.squareCount, 1);
    hover(3, 3); // a loose star shows its future colour
    EXPECT_EQ(b.CellAt(3, 3)->starHover, 1);
    EXPECT_EQ(b.squareCount, 0);
    hover(0, 7); // a loose red block lights itself; the star hover goes
    EXPECT_EQ(b.CellAt(3, 3)->starHover, 0);
    // A busy board and a quiet board both drop the highlights, leaving hoverCol at -1.
    b.clearTimer = 0.5f; // busy: highlights go
    hover(2, 7);
    EXPECT_EQ(b.hoverCol, -1);
    b.quiet = 1;
    b.clearTimer = -1;
    hover(2, 7);
    EXPECT_EQ(b.hoverCol, -1);
}

TEST(BoardStars, ThePreviewScoreDoublesPerMagicTurnSquare)
{
    Harness h;
    h.Fill({"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "RRRWWWWW", "RRRRWWWW", "RRRRWWWW"});
    VanteoBlockMap& b = *h.board;
    b.FindGroups();
    int points = -1;
    // A red group of two squares and three loose blocks previews at 10, as in the
    // TwoSquaresThreeLoose score.
    EXPECT_EQ(b.GroupScore(0, 7, &points), 10);
    EXPECT_EQ(points, 10);
    b.CellAt(0, 7)->magicTurnShown = 1;
    b.CellAt(2, 7)->magicTurnShown = 1;
    b.CellAt(2, 7)->clearBonusShown = 1;
    // The chain flag adds 10 before the two magic squares double twice: (10 + 10) * 2 * 2 = 80.
    EXPECT_EQ(b.GroupScore(0, 7, &points), 4 * (10 + 10));
    // (7, 0) is a wall with no group, so both the result and points are 0.
    EXPECT_EQ(b.GroupScore(7, 0, &points), 0);
    EXPECT_EQ(points, 0);
}

} // namespace
