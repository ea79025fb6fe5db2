/*
 * Checks how the board turns: where ApplyRotation moves each block and each square's anchor
 * corner, how RequestRotate, StartRotate and Update start, queue and refuse turns, and the draw
 * matrix during a turn. It also checks the 16-bit cell words of the layout: what each bit carries,
 * a settled board saved and loaded back, how LayoutWords, LoadLayout, LoadSnapshot and
 * ApplyLayoutWords treat the flags, invalid words refused with the board left unchanged, and which
 * boards post their layout. Blocks are tagged through their value field so they can be traced
 * across a turn.
 */
#include "BoardFixture.h"

#include <cmath>

using namespace boardtest;

namespace {

// Each row cycles three colours and neighbouring rows are shifted, so no square can form and turns
// see only plain blocks.
const std::initializer_list<const char*> kCheckers = {"RGBRGBRG", "GBRGBRGB", "RGBRGBRG", "GBRGBRGB",
                                                      "RGBRGBRG", "GBRGBRGB", "RGBRGBRG", "GBRGBRGB"};

// Tags every block with its cell index through its number, turns, and returns where each went.
std::map<int, std::pair<int, int>> TurnAndTrace(Harness& h, int direction)
{
    VanteoBlockMap& b = *h.board;
    // A tag of i + 100 records each block's starting cell. After the turn, the map goes from that
    // start to its new (column, row).
    for (int i = 0; i < 64; ++i)
        b.cells[i]->value = i + 100;
    b.ApplyRotation(direction);
    std::map<int, std::pair<int, int>> where;
    for (int i = 0; i < 64; ++i)
        where[b.cells[i]->value - 100] = {i % 8, i / 8};
    return where;
}

TEST(BoardRotate, ATurnMovesEveryBlockToItsTurnedCell)
{
    Harness h;
    h.Fill(kCheckers);
    auto right = TurnAndTrace(h, 1);
    // A right turn sends (c, r) to (7 - r, c), so the top-left block lands top-right. A left turn
    // sends (c, r) to (r, 7 - c).
    EXPECT_EQ(right[0], std::make_pair(7, 0));
    EXPECT_EQ(right[56], std::make_pair(0, 0));
    EXPECT_EQ(right[7], std::make_pair(7, 7));
    Harness l;
    l.Fill(kCheckers);
    auto left = TurnAndTrace(l, -1);
    EXPECT_EQ(left[0], std::make_pair(0, 7));
    EXPECT_EQ(left[7], std::make_pair(0, 0));
    // Blocks rest on their new cells.
    EXPECT_FLOAT_EQ(l.board->CellAt(3, 5)->x, 3 * 45.0f);
    EXPECT_FLOAT_EQ(l.board->CellAt(3, 5)->targetY, 5 * 45.0f);
}

TEST(BoardRotate, SquaresKeepTheirAnchorInItsTurnedCorner)
{
    struct Case {
        int direction, col, row, corner;
    };
    // The square's anchor (3, 7) has corner 4. Right turn: (7 - 7, 3) = (0, 3) with corner 1. Left
    // turn: (7, 7 - 3) = (7, 4) with corner 3.
    for (Case c : {Case{1, 0, 3, 1}, Case{-1, 7, 4, 3}}) {
        Harness h;
        h.Fill({"GBRGBRGB", "RGBRGBRG", "GBRGBRGB", "RGBRGBRG", "GBRGBRGB", "RGBRGBRG", "GBRGGRGB", "RGBGGBRG"});
        h.board->FindSquares();
        ASSERT_EQ(h.board->CellAt(3, 7)->corner, 4);
        h.board->ApplyRotation(c.direction);
        EXPECT_EQ(h.board->CellAt(c.col, c.row)->corner, c.corner) << c.direction;
        // Every turn marks both the magic-turn check and the layout report as pending.
        EXPECT_EQ(h.board->magicPending, 1);
        EXPECT_EQ(h.board->layoutPending, 1);
        // The turned board still has exactly that one square.
        int anchors = 0, covered = 0;
        for (int i = 0; i < 64; ++i) {
            anchors += h.board->cells[i]->corner != 0;
            covered += h.board->cells[i]->inSquare;
        }
        EXPECT_EQ(anchors, 1);
        // The anchor is not counted as inSquare, so one square gives one anchor and three covered
        // cells.
        EXPECT_EQ(covered, 3);
    }
}

TEST(BoardRotate, CornersMapOneStepPerTurn)
{
    Harness h;
    h.Fill(kCheckers);
    VanteoBlock* b = h.board->CellAt(0, 0);
    // A right turn moves a corner one step up, with 4 wrapping to 1. A left turn moves it one step
    // down, with 1 wrapping to 4.
    const int right[5] = {0, 2, 3, 4, 1}, left[5] = {0, 4, 1, 2, 3};
    for (int corner = 1; corner <= 4; ++corner) {
        for (int d : {1, -1}) {
            h.Fill(kCheckers);
            b = h.board->CellAt(3, 3);
            b->corner = corner;
            // The value 55 is used to find the block after the turn, since its cell changes.
            b->value = 55;
            h.board->ApplyRotation(d);
            int found = 0;
            for (int i = 0; i < 64; ++i)
                if (h.board->cells[i]->value == 55)
                    found = h.board->cells[i]->corner;
            EXPECT_EQ(found, d > 0 ? right[corner] : left[corner]) << corner << " " << d;
        }
    }
}

// Runs frames until the running turn has ended.
void FinishTurn(Harness& h)
{
    // The loop is bounded at 200 frames, so a turn that never ends stops the loop rather than
    // hanging the test.
    for (int i = 0; i < 200 && h.board->turnTarget != h.board->turnAngle; ++i)
        h.board->Update(1.0f / 60.0f);
}

TEST(BoardRotate, ATurnPlaysItsSoundPostsItsDirectionAndEndsWithinTheTurnTime)
{
    Harness h;
    h.Fill(kCheckers);
    EXPECT_EQ(h.board->RequestRotate(-1), 1);
    // This is -pi/2 as a float.
    EXPECT_FLOAT_EQ(h.board->turnTarget, -1.5707963705062866f);
    EXPECT_EQ(h.sounds.played, std::vector<int>{kSoundRotate});
    ASSERT_EQ(h.messages.WithId(MSG_ROTATE).size(), 1u);
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_ROTATE)[0]), std::vector<int32_t>{-1});
    EXPECT_EQ(h.board->IsBusy(), 1);
    int frames = 0;
    for (; frames < 100 && h.board->turnTarget != h.board->turnAngle; ++frames)
        h.board->Update(1.0f / 60.0f);
    // About 0.9 x RotateTime at combo 1.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 13);
    // At the end of a turn the angle is back to 0 and turnReady is 1 again.
    EXPECT_EQ(h.board->turnAngle, 0.0f);
    EXPECT_EQ(h.board->turnReady, 1);
}

TEST(BoardRotate, RequestsWaitForTheBoardOrTheSecondHalfOfATurn)
{
    struct Case {
        const char* name;
        float progress; // of a running turn; -1: no turn, the board busy clearing
        int pendingAfter;
        bool startsNow;
    };
    // A busy board queues the request. A turn that is 30% done refuses it. One that is 70% done
    // queues it. An idle board starts it at once and posts MSG_ROTATE.
    for (Case c : {Case{"busy", -1.0f, 1, false}, Case{"early", 0.3f, 0, false}, Case{"late", 0.7f, 1, false},
                   Case{"idle", 0.0f, 0, true}}) {
        Harness h;
        h.Fill(kCheckers);
        VanteoBlockMap& b = *h.board;
        if (c.progress < 0) {
            b.clearTimer = 0.2f;
        } else if (c.progress > 0) {
            b.turnTarget = 1.5707964f;
            b.turnAngle = c.progress * b.turnTarget;
            b.turnReady = 0;
        }
        h.board->RequestRotate(1);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.pendingTurn, c.pendingAfter);
        EXPECT_EQ(h.messages.WithId(MSG_ROTATE).size(), c.startsNow ? 1u : 0u);
    }
}

TEST(BoardRotate, APendingTurnStartsOnceTheBoardHasSettled)
{
    Harness h;
    h.Fill(kCheckers);
    VanteoBlockMap& b = *h.board;
    // The short clear timer keeps the board busy for a few frames, so the request waits as
    // pendingTurn.
    b.clearTimer = 0.05f;
    b.RequestRotate(1);
    EXPECT_TRUE(h.messages.WithId(MSG_ROTATE).empty());
    for (int i = 0; i < 30 && h.messages.WithId(MSG_ROTATE).empty(); ++i)
        b.Update(1.0f / 60.0f);
    EXPECT_EQ(h.messages.WithId(MSG_ROTATE).size(), 1u);
    EXPECT_EQ(b.pendingTurn, 0);
    // A request late in this turn runs right after it.
    while (b.turnAngle / b.turnTarget <= 0.5f)
        b.Update(0.005f);
    b.RequestRotate(-1);
    FinishTurn(h);
    ASSERT_EQ(h.messages.WithId(MSG_ROTATE).size(), 2u);
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_ROTATE)[1]), std::vector<int32_t>{-1});
}

TEST(BoardRotate, TurnsAreRefusedAfterAStarBlastAndBeforeTheNextSquareSearch)
{
    Harness h;
    h.Fill(kCheckers);
    VanteoBlockMap& b = *h.board;
    b.starTimer = 0.3f;
    // While starTimer runs after a blast, the turn is refused. With turnReady cleared, it is
    // refused until FindSquares runs.
    EXPECT_EQ(b.StartRotate(1), 0);
    b.starTimer = 0;
    b.turnReady = 0;
    EXPECT_EQ(b.StartRotate(1), 0);
    b.FindSquares();
    EXPECT_EQ(b.StartRotate(1), 1);
    EXPECT_EQ(b.StartRotate(1), 0); // one is running
    // The second call fails because a turn is running. A direction of 2 is also refused.
    EXPECT_EQ(b.StartRotate(2), 0);
}

TEST(BoardRotate, QuietBoardsTurnSilentlyAtTheirOwnSpeed)
{
    Harness h;
    h.Fill(kCheckers);
    VanteoBlockMap& b = *h.board;
    b.quiet = 1;
    EXPECT_EQ(b.StartRotate(1), 1);
    b.UpdateBlocks(0.01f);
    const float f = 3.0f * std::sin(3.14159265358979f * 0.01f);
    // After 0.01 s: f = 3 sin(0.0314) ≈ 0.0942, and 0.01 * pi * 0.5 / 0.2 * 1.2 ≈ 0.0942. So the
    // angle is about 0.00888.
    const float expected = 0.01f * 3.14159265358979f * 0.5f / 0.2f * 1.2f * f;
    EXPECT_NEAR(b.turnAngle, expected, 1e-6f);
    EXPECT_TRUE(h.sounds.played.empty());
    EXPECT_TRUE(h.messages.posted.empty());
}

TEST(BoardRotate, DrawingDuringATurnCrossFadesTwoCopiesOfEachBlock)
{
    Harness h;
    h.Fill(kCheckers);
    VanteoBlockMap& b = *h.board;
    b.turnTarget = 1.5707964f;
    b.turnAngle = b.turnTarget * 0.25f;
    b.UpdateDrawMatrix();
    // The board turns about its centre, then moves to its origin.
    D3DXVECTOR3 centre(180, 180, 0), out;
    // The 360-pixel board turns about its centre (180, 180), which the turn leaves fixed. Only the
    // move to the origin (329, 303) shows, giving (509, 483).
    D3DXVec3TransformCoord(&out, &centre, &b.drawMatrix);
    EXPECT_NEAR(out.x, 329 + 180, 1e-3f);
    EXPECT_NEAR(out.y, 303 + 180, 1e-3f);
    b.DrawBlocks(); // without sprites nothing shows, but every angle is restored
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(b.cells[i]->angle, 0.0f);
}

TEST(BoardRotate, SquaresThatFallTogetherAfterATurnAreMagicTurnSquares)
{
    Harness h;
    // After a right turn the two greens of column 5 lie over a gap and fall onto two greens.
    h.Fill({"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWG.G", "WWWWWG.G"});
    VanteoBlockMap& b = *h.board;
    b.FindGroups();
    ASSERT_EQ(b.RequestRotate(1), 1);
    h.Settle(600);
    const VanteoBlock* anchor = b.CellAt(0, 7);
    ASSERT_EQ(anchor->corner, 4);
    EXPECT_EQ(anchor->magicTurnShown, 1);
    ASSERT_EQ(h.messages.WithId(MSG_MAGIC_TURN).size(), 1u);
    EXPECT_EQ(h.Payload(h.messages.WithId(MSG_MAGIC_TURN)[0]), std::vector<int32_t>{2});
    EXPECT_NE(std::find(h.sounds.played.begin(), h.sounds.played.end(), kSoundMagicTurn), h.sounds.played.end());
    EXPECT_EQ(b.magicPending, 0);
    // Its group clears for twice the points.
    h.ClickCell(1, 6);
    auto cleared = h.messages.WithId(MSG_GROUP_CLEARED);
    ASSERT_EQ(cleared.size(), 1u);
    // A lone square scores 1, and the magic-turn flag doubles it to 2.
    EXPECT_EQ(h.Payload(cleared[0])[2], 2);
}

} // namespace


// The layout in 16-bit cell words: what a word carries, saving and loading a settled board, the
// three loaders, bad words refused whole, and which boards report their layout.
namespace {

std::vector<uint8_t> Message(const std::vector<uint16_t>& words, size_t header = 4)
{
    // The first header bytes hold the message id low byte first, and the other header bytes stay
    // zero. The words follow low byte first. LoadSnapshot is given a 12-byte header, and the other
    // loaders a 4-byte one.
    std::vector<uint8_t> data(header, 0);
    data[0] = 0x23; // 2083, the layout message's id word
    data[1] = 0x08;
    for (uint16_t w : words) {
        data.push_back(static_cast<uint8_t>(w));
        data.push_back(static_cast<uint8_t>(w >> 8));
    }
    return data;
}

TEST(BoardLayout, CellWordsCarryKindSquareFixedPointAndCorner)
{
    Harness h;
    h.Fill({"RRGSS...", "RRGSS...", "........", "........", "........", "........", "........", "........"});
    VanteoBlockMap& b = *h.board;
    b.FindSquares(); // squares form only from row 1 up
    b.CellAt(2, 0)->fixed = 1;
    b.CellAt(2, 1)->point = 1;
    const std::vector<uint16_t> words = b.LayoutWords();
    // The low byte is the kind (1 red, 2 green, 4 star). Bit 0x0100 marks a covered square cell,
    // 0x0200 fixed, 0x0400 point, and the top nibble holds the anchor's corner.
    EXPECT_EQ(words[0], 0x0101);  // covered block of the red square
    EXPECT_EQ(words[8], 0x4001);  // its anchor, corner 4
    EXPECT_EQ(words[2], 0x0202);  // fixed green
    EXPECT_EQ(words[10], 0x0402); // point green
    EXPECT_EQ(words[11], 0x4004); // star anchor
    EXPECT_EQ(words[5], 0x0000);  // empty
}

TEST(BoardLayout, ASettledBoardSavedAsWordsLoadsBackAsTheSameBoard)
{
    Harness h;
    h.board->NewGame();
    h.Settle(3000);
    h.board->CellAt(2, 2)->fixed = 1;
    const std::vector<uint16_t> words = h.board->LayoutWords();
    // The second board starts from other harness settings, so the match comes only from the loaded
    // words.
    Harness other(8, 99);
    const std::vector<uint8_t> data = Message(words);
    ASSERT_EQ(other.board->LoadLayout(data.data(), data.size()), 1);
    EXPECT_EQ(other.board->LayoutWords(), words);
    EXPECT_EQ(other.Picture(), h.Picture());
    // The settled board's own report is the same message.
    auto posted = h.messages.WithId(MSG_BOARD_LAYOUT);
    ASSERT_FALSE(posted.empty());
    Harness third(8, 5);
    // The posted payload is only the words, so a 4-byte header with the id is put in front of it
    // before loading.
    std::vector<uint8_t> reported = {0x23, 0x08, 0, 0};
    reported.insert(reported.end(), posted.back().payload.begin(), posted.back().payload.end());
    ASSERT_EQ(third.board->LoadLayout(reported.data(), reported.size()), 1);
    // fixed was set after the settled board posted its report, so clearing it makes the words
    // match the report again.
    h.board->CellAt(2, 2)->fixed = 0;
    EXPECT_EQ(third.board->LayoutWords(), h.board->LayoutWords());
}

TEST(BoardLayout, TheThreeLoadersTreatFixedAndPointBitsDifferently)
{
    // 0x0003 fills the board with colour 3 and no flags, which gives a valid layout around the
    // cell under test.
    std::vector<uint16_t> words(64, 0x0003);
    Harness h;
    VanteoBlockMap& b = *h.board;
    b.CellAt(0, 0)->point = 1;
    words[0] = 0x0201;
    std::vector<uint8_t> data = Message(words);
    // LoadLayout sets fixed from bit 0x0200 and leaves the existing point flag alone.
    ASSERT_EQ(b.LoadLayout(data.data(), data.size()), 1);
    EXPECT_TRUE(b.CellAt(0, 0)->fixed);
    EXPECT_TRUE(b.CellAt(0, 0)->point); // untouched by the word
    EXPECT_EQ(b.CellAt(0, 0)->kind, 1);
    words[0] = 0x0001;
    data = Message(words, 12);
    ASSERT_EQ(b.LoadSnapshot(data.data(), data.size()), 1);
    EXPECT_TRUE(b.CellAt(0, 0)->fixed); // a snapshot never clears fixed
    data = Message(words);
    ASSERT_EQ(b.LoadLayout(data.data(), data.size()), 1);
    EXPECT_FALSE(b.CellAt(0, 0)->fixed);
    words[1] = 0x0402;
    // ApplyLayoutWords takes the point bit 0x0400, which LoadLayout ignores.
    EXPECT_EQ(b.ApplyLayoutWords(words.data(), words.size()), 1);
    EXPECT_TRUE(b.CellAt(1, 0)->point);
    data = Message(words);
    b.CellAt(1, 0)->point = 0;
    ASSERT_EQ(b.LoadLayout(data.data(), data.size()), 1);
    EXPECT_FALSE(b.CellAt(1, 0)->point); // LoadLayout ignores the point bit
}

TEST(BoardLayout, BadWordsAreRefusedWholeAndTheBoardStaysAsItWas)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint16_t>> words;
    };
    // A corner-4 anchor's square reaches one cell right and one cell up. So cell 0 has no room,
    // and cell 9 needs covered blocks of its own kind at 10, 1 and 2.
    const std::vector<Case> cases = {
        {"kind 0 with a flag", {{5, 0x0100}}},
        {"kind 8", {{5, 0x0008}}},
        {"kind 255", {{5, 0x00FF}}},
        {"corner 5", {{5, 0x5001}}},
        {"anchor whose square leaves the grid", {{0, 0x4001}, {1, 0x0101}}},
        {"anchor without its covered blocks", {{9, 0x4001}}},
        {"covered block without anchor", {{9, 0x0101}}},
        {"covered block of another kind", {{9, 0x4001}, {10, 0x0101}, {1, 0x0101}, {2, 0x0102}}},
        {"anchor flagged covered", {{9, 0x4101}, {10, 0x0101}, {1, 0x0101}, {2, 0x0101}}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Fill({"GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG"});
        std::vector<uint16_t> words(64, 0x0003);
        for (auto [cell, word] : c.words)
            words[cell] = word;
        const std::vector<uint8_t> data = Message(words);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h.board->LoadLayout(data.data(), data.size()), 0);
        std::vector<uint8_t> snapshot = Message(words, 12);
        EXPECT_EQ(h.board->LoadSnapshot(snapshot.data(), snapshot.size()), 0);
        EXPECT_EQ(h.board->ApplyLayoutWords(words.data(), words.size()), 0);
        // Row 0 still all green shows that each refused load left the board untouched.
        EXPECT_EQ(h.Picture()[0], "GGGGGGGG");
    }
    // A valid square: anchor in corner 4 at (1, 1).
    Harness h;
    std::vector<uint16_t> words(64, 0x0003);
    words[9] = 0x4001;
    words[10] = words[1] = words[2] = 0x0101;
    const std::vector<uint8_t> data = Message(words);
    EXPECT_EQ(h.board->LoadLayout(data.data(), data.size()), 1);
    // Short data is refused.
    EXPECT_EQ(h.board->LoadLayout(data.data(), data.size() - 1), 0);
    EXPECT_EQ(h.board->LoadSnapshot(data.data(), data.size()), 0);
    EXPECT_EQ(h.board->ApplyLayoutWords(words.data(), 63), 0);
    EXPECT_EQ(h.board->LoadLayout(nullptr, 0), 0);
}

TEST(BoardLayout, OnlyEightWideLoudBoardsReportTheirLayout)
{
    Harness quiet;
    quiet.board->quiet = 1;
    quiet.board->PostLayout();
    Harness wide(10);
    wide.board->PostLayout();
    Harness normal;
    normal.board->PostLayout();
    EXPECT_TRUE(quiet.messages.posted.empty());
    EXPECT_TRUE(wide.messages.posted.empty());
    ASSERT_EQ(normal.messages.posted.size(), 1u);
    EXPECT_EQ(normal.messages.posted[0].id, MSG_BOARD_LAYOUT);
    // 64 words of 2 bytes make the 128-byte payload. It is all zero because this harness board has
    // no blocks yet.
    EXPECT_EQ(normal.messages.posted[0].payload, std::vector<uint8_t>(128, 0));
}

} // namespace
