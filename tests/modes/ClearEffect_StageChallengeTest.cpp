// The stage challenge's star flights: the star count and scene by the worth of a clear, the
// flight's stretch and turn from start to end, the lifetime, the fading ribbon behind each star,
// and the path file read from outside text (malformed files never crash or divide by zero).
#include "modes/ClearEffect_StageChallenge.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Eight straight paths of 30 points with a sideways swing of `swing` at every point.
std::string StraightPaths(float swing, int count = 8, int points = 30)
{
    // Builds the path-file text the parser reads: the path count, a blank line, then for each path
    // a name line, its point count, one line per point and a closing "end". On a point line, j
    // comes first, the along-path value runs evenly from 0 to 100, and `swing` is the sideways
    // value. With 30 points, j = 29 gives 100.0f * 29 / 29 = 100.
    std::string text = std::to_string(count) + "\n\n";
    for (int p = 0; p < count; ++p) {
        text += "path\n" + std::to_string(points) + "\n";
        for (int j = 0; j < points; ++j)
            text += std::to_string(j) + " " + std::to_string(100.0f * j / (points - 1)) + " " + std::to_string(swing) +
                    " 0 0\n";
        text += "end\n";
    }
    return text;
}

// Transforms the origin by the matrix, which gives the point where a star's world matrix places
// the star's centre.
D3DXVECTOR3 Apply(const D3DXMATRIX& m)
{
    D3DXVECTOR3 origin(0, 0, 0), out;
    D3DXVec3TransformCoord(&out, &origin, &m);
    return out;
}

// Keeps every triangle the tail drawing emits, so tests can count them and inspect their vertices.
class RecordingTail : public IStarTailSink {
public:
    void Triangle(const StarTailVertex& a, const StarTailVertex& b, const StarTailVertex& c) override
    {
        triangles.push_back({a, b, c});
    }
    std::vector<std::array<StarTailVertex, 3>> triangles;
};

// SetUp installs the recording sink and TearDown removes it again, so no later test draws into
// this test's destroyed member.
class ClearEffect_StageChallengeTest : public ::testing::Test {
protected:
    void SetUp() override { SetStarTailSink(&tail); }
    void TearDown() override { SetStarTailSink(nullptr); }

    // The ASSERT only leaves this helper on failure; the calling test keeps running.
    void UsePaths(ClearEffect_StageChallenge& effect, float swing)
    {
        ASSERT_EQ(ParseStarPaths(StraightPaths(swing), effect.m_Paths), 8);
    }

    RecordingTail tail;
};

struct TierCase {
    bool combo;
    int value;
    int stars;
    const char* scene;
};

// Runs each TierCase with the fixture, so the tail sink is installed for these cases too.
class StarTiers : public ClearEffect_StageChallengeTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(StarTiers, CountAndSceneFollowTheValue)
{
    const TierCase& c = GetParam();
    ClearEffect_StageChallenge point;
    ClearEffect_StageChallenge_Combo combo;
    // Both effects are reached through a base reference, so the same calls use the combo class's
    // tables when `combo` is set.
    ClearEffect_StageChallenge& effect = c.combo ? static_cast<ClearEffect_StageChallenge&>(combo) : point;
    // The flight runs from (0, 0) to (100, 0). Its length is not zero, so AddFlight keeps it.
    effect.AddFlight(0, c.value, 0, 0, 100, 0);
    ASSERT_EQ(effect.Flights().size(), 1u);
    EXPECT_EQ(effect.TierFor(c.value).starCount, c.stars);
    EXPECT_STREQ(effect.SceneFor(effect.Flights()[0]), c.scene);
}

// The point table gives 9 → small scene with 4 stars, 150 → large with 8, 99999 → large with 16.
// The combo table gives 14 → small, 99 → large with 16.
INSTANTIATE_TEST_SUITE_P(Tables, StarTiers,
                         ::testing::Values(TierCase{false, 9, 4, "bezier_point_S"}, TierCase{false, 10, 4, "bezier_point"},
                                           TierCase{false, 150, 8, "bezier_point_L"},
                                           TierCase{false, 99999, 16, "bezier_point_L"},
                                           // Values past every threshold fall back to the middle tier.
                                           TierCase{false, 100000, 6, "bezier_point"},
                                           TierCase{true, 14, 4, "bezier_point_S"}, TierCase{true, 99, 16, "bezier_point_L"},
                                           TierCase{true, 100, 6, "bezier_point"}));

// Kind 3 with value 100 gives the blast scene and eight stars, and its colour is read from slot 3
// of m_Colours.
TEST_F(ClearEffect_StageChallengeTest, AStarBlastFliesEightBlastStarsInTheFourthColour)
{
    ClearEffect_StageChallenge effect;
    effect.m_Colours[3] = 0xFF112233;
    effect.AddFlight(3, 100, 10, 10, 200, 10);
    const StarFlight& flight = effect.Flights()[0];
    EXPECT_STREQ(effect.SceneFor(flight), "bezier_point_star");
    EXPECT_EQ(effect.TierFor(flight.value).starCount, 8);
    EXPECT_EQ(effect.ColourOf(flight.kind), 0xFF112233u);
}

// The paths run 100 along x. A flight from (100, 100) to (300, 100) is 200 long, so its scale is
// 200 / 100 = 2, and at the halfway point y = 100 + 2 × 10 = 120.
TEST_F(ClearEffect_StageChallengeTest, AFlightIsStretchedToItsLengthAndTurnedToItsDirection)
{
    ClearEffect_StageChallenge effect;
    UsePaths(effect, 10.0f);
    effect.AddFlight(0, 50, 100, 100, 300, 100);
    effect.AddFlight(0, 50, 100, 100, 100, 300);
    const StarFlight& across = effect.Flights()[0];
    const StarFlight& down = effect.Flights()[1];
    EXPECT_FLOAT_EQ(across.scale, 2.0f);
    // Halfway: the path stands at x 50 with the swing 10, stretched twice.
    D3DXVECTOR3 a = Apply(effect.StarWorld(across, 0, 0.5f));
    D3DXVECTOR3 p = effect.PathValue(0, 0.5f);
    EXPECT_NEAR(a.x, 100 + 2 * p.x, 1e-3);
    EXPECT_NEAR(a.y, 100 + 2 * 10.0f, 1e-3);
    // Turned by +90 degrees: along the path is down the screen, the swing to the left.
    D3DXVECTOR3 d = Apply(effect.StarWorld(down, 0, 0.5f));
    // The down flight is turned +90 degrees: the swing maps to −x, giving 100 − 2 × 10 = 80.
    EXPECT_NEAR(d.x, 100 - 2 * 10.0f, 1e-3);
    EXPECT_NEAR(d.y, 100 + 2 * p.x, 1e-3);
    // Every flight lands on its end.
    EXPECT_NEAR(Apply(effect.StarWorld(down, 0, 1.0f)).y, 300.0f, 1e-3);
    // Stars 8 to 15 reuse the paths with the swing doubled.
    D3DXVECTOR3 second = Apply(effect.StarWorld(across, 8, 0.5f));
    // Star 8 takes the same path as star 0, so x matches; the doubled swing of 20 gives y = 100 +
    // 2 × 20 = 140.
    EXPECT_NEAR(second.x, a.x, 1e-3);
    EXPECT_NEAR(second.y, 100 + 2 * 20.0f, 1e-3);
}

TEST_F(ClearEffect_StageChallengeTest, AFlightWithoutDirectionIsDroppedAndAMissingPathFliesStraight)
{
    ClearEffect_StageChallenge effect;
    // Empty text parses to zero paths, so every flight below has no path to follow.
    ASSERT_EQ(ParseStarPaths("", effect.m_Paths), 0);
    // Start and end are the same point, so there is no direction and the flight is not added.
    effect.AddFlight(0, 50, 120, 80, 120, 80);
    EXPECT_TRUE(effect.Flights().empty());
    effect.AddFlight(1, 50, 0, 0, 200, 0);
    ASSERT_EQ(effect.Flights().size(), 1u);
    // Without a path the star moves in a straight line: at t = 0.25 over (0, 0) → (200, 0) it sits
    // at x = 50, y = 0.
    D3DXVECTOR3 at = Apply(effect.StarWorld(effect.Flights()[0], 3, 0.25f));
    EXPECT_NEAR(at.x, 50.0f, 1e-3);
    EXPECT_NEAR(at.y, 0.0f, 1e-3);
    effect.Update(0.5f);
    effect.Draw(nullptr);
    // Every tail vertex must be finite even with no paths loaded.
    for (const auto& triangle : tail.triangles)
        for (const StarTailVertex& v : triangle)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// The first flight reaches exactly 1.0 s after 0.4 + 0.6 and still stays. The 0.01 update takes it
// past one second and removes it. The second flight is left with 0.6 + 0.01 = 0.61 s.
TEST_F(ClearEffect_StageChallengeTest, AFlightEndsInTheUpdateThatTakesItPastOneSecond)
{
    ClearEffect_StageChallenge effect;
    effect.AddFlight(0, 50, 0, 0, 100, 0);
    effect.Update(0.4f);
    effect.AddFlight(1, 50, 0, 0, 100, 0);
    effect.Update(0.6f);
    ASSERT_EQ(effect.Flights().size(), 2u);
    effect.Update(0.01f);
    ASSERT_EQ(effect.Flights().size(), 1u);
    EXPECT_EQ(effect.Flights()[0].kind, 1);
    EXPECT_NEAR(effect.Flights()[0].time, 0.61f, 1e-5);
}

TEST_F(ClearEffect_StageChallengeTest, TheTailFadesBackAlongThePathAndIsTwentyPixelsWide)
{
    ClearEffect_StageChallenge effect;
    // A swing of zero keeps the tail on the x axis, so each step back along the path has a smaller
    // x.
    UsePaths(effect, 0.0f);
    effect.m_Colours[0] = 0xC8FF8040;
    // Value 9 is the smallest tier, with four stars.
    effect.AddFlight(0, 9, 0, 0, 300, 0);
    effect.Update(0.05f);
    std::vector<StarTailPoint> early = effect.TailPoints(effect.Flights()[0], 0);
    // After 0.05 s only two tail points fit: now and 0.045 s earlier.
    ASSERT_EQ(early.size(), 2u); // t and t - 0.045
    effect.Update(0.45f);
    std::vector<StarTailPoint> tail = effect.TailPoints(effect.Flights()[0], 0);
    // After 0.5 s in all, the tail holds its full ten points.
    ASSERT_EQ(tail.size(), 10u);
    for (size_t i = 0; i < tail.size(); ++i) {
        const int alpha = static_cast<int>(tail[i].colour >> 24);
        // The alpha fades from the colour's 0xC8 = 200: point i gets round(200 × (10 − i) / 10),
        // so 200, 180, … down to 20. The RGB stays the same.
        EXPECT_EQ(alpha, static_cast<int>(std::lround(200.0 * (10 - static_cast<int>(i)) / 10))) << i;
        EXPECT_EQ(tail[i].colour & 0xFFFFFF, 0xFF8040u);
        EXPECT_NEAR(std::hypot(tail[i].a.x - tail[i].b.x, tail[i].a.y - tail[i].b.y), 20.0f, 1e-3);
        if (i > 0) {
            EXPECT_LT(tail[i].at.x, tail[i - 1].at.x);
        }
    }
    // Four stars of the smallest tier, nine quads of two triangles each.
    effect.Draw(nullptr);
    // The local `tail` vector shadows the fixture member; `this->tail` is the recorder. Ten points
    // make nine quads.
    EXPECT_EQ(tail.size() - 1, 9u);
    // 4 stars × 9 quads × 2 triangles = 72 triangles.
    EXPECT_EQ(this->tail.triangles.size(), 4u * 9u * 2u);
    const auto& first = this->tail.triangles[0];
    EXPECT_EQ(first[0].u, 0.0f);
    EXPECT_EQ(first[1].v, 1.0f);
    EXPECT_EQ(first[2].u, 1.0f);
}

// `whole` is the number of complete paths the parser should return, and `name` becomes the test's
// name.
struct PathFileCase {
    const char* name;
    std::string text;
    int whole;
};

class PathFiles : public ::testing::TestWithParam<PathFileCase> {};

// The first `whole` slots must hold keys whose last time equals m_fMaxTime; every slot after them
// must stay empty.
TEST_P(PathFiles, ReadOnlyWholePathsWithinTheirBounds)
{
    std::array<StarPath, 8> paths;
    EXPECT_EQ(ParseStarPaths(GetParam().text, paths), GetParam().whole);
    for (int i = 0; i < 8; ++i) {
        if (i < GetParam().whole) {
            ASSERT_FALSE(paths[i].m_Keys.empty());
            EXPECT_FLOAT_EQ(paths[i].m_fMaxTime, paths[i].m_Keys.back().time);
        } else {
            EXPECT_TRUE(paths[i].m_Keys.empty()) << i;
        }
    }
}

// FewerThanCounted changes the header "3" to "6", but only three paths follow, so three are read.
// A final path without "end" still counts, and CRLF line ends are read like plain ones. Zero
// points, a huge point count, a short point line and a NaN each leave that file with no whole
// paths.
INSTANTIATE_TEST_SUITE_P(
    Files, PathFiles,
    ::testing::Values(PathFileCase{"Empty", "", 0}, PathFileCase{"NoCount", "paths\n", 0},
                      PathFileCase{"ZeroCount", "0\n", 0}, PathFileCase{"NegativeCount", "-3\n", 0},
                      PathFileCase{"Eight", StraightPaths(5), 8},
                      PathFileCase{"MoreThanEightReadsEight", StraightPaths(5, 12), 8},
                      PathFileCase{"FewerThanCounted", StraightPaths(5, 3).replace(0, 1, "6"), 3},
                      PathFileCase{"ZeroPoints", "1\nx\n0\nend\n", 0},
                      PathFileCase{"HugePointCount", "1\nx\n999999999\n1 2 3 4 5\n", 0},
                      PathFileCase{"PointLineTooShort", "2\nx\n2\n0 0 0 0 0\n1 x\nend\n", 0},
                      PathFileCase{"NotANumber", "1\nx\n1\n0 nan 0 0 0\nend\n", 0},
                      PathFileCase{"TruncatedAfterSecondPath", StraightPaths(1, 2) + "", 2},
                      PathFileCase{"MissingClosingLineAtTheEnd", "1\nx\n2\n0 0 0 0 0\n1 100 0 0 0\n", 1},
                      PathFileCase{"CarriageReturns", "1\r\n\r\nx\r\n2\r\n0 0 0 0 0\r\n1 100 0 0 0\r\nend\r\n", 1},
                      PathFileCase{"LongLine", "1\n" + std::string(5000, 'x') + "\n1\n0 1 2 0 0\nend\n", 1}),
    [](const ::testing::TestParamInfo<PathFileCase>& info) { return std::string(info.param.name); });

} // namespace
