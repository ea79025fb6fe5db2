/*
 * Exercises AttackLine, the lane on which player and enemy units walk towards each other's towers,
 * through LaneTest's recording fakes for messages, sounds and animation lengths. The rule tests
 * call the static helpers directly. The lane tests add units, mines and items, drive ResolveClash,
 * CheckMines, Update, the stun and item calls, Reset and EndGame, and then read the unit vectors,
 * hit effects, posted messages and sound calls. The drawing tests bind the lane to a layout of
 * test windows, write animation files and a skin table for them, and read the sprites that a
 * recording render backend receives.
 */
#include "LaneFixture.h"

#include "engine/AnimationXml.h"
#include "engine/EngineFakes.h"
#include "engine/PlayerSettings.h"
#include "kv/KVSystem.h"
#include "lane/AttackLine.h"
#include "lane/Player.h"
#include "support/GameSeamFakes.h"
#include "support/kv/KVTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lanetest;

namespace {

// ---- Clashes ------------------------------------------------------------------------------

struct ClashCase {
    // Kinds index ClashMultiplier: 0 to 2 beat one another in a circle and 3 is the neutral star,
    // as the rules test below shows.
    int playerKind, playerPower;
    int enemyKind, enemyPower;
    bool playerInvincible, enemyInvincible;
    int playerAfter; // -1: removed
    int enemyAfter;
};

class LaneClash : public LaneTest, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(LaneClash, ComparesThePowersWithTheKindFactor)
{
    const ClashCase& c = GetParam();
    // Both units stand at 400, so they meet within the one ResolveClash call.
    AttackLineBlock* player = Player(c.playerPower, c.playerKind, 400.0f);
    Enemy(c.enemyPower, c.enemyKind, 400.0f, c.enemyInvincible ? 1 : 0);
    if (c.playerInvincible)
        player->AddState(new BlockState_Invincible(player));
    // The log is cleared after the units are added, so only the clash's own kVanteo is compared.
    sounds.played.clear();

    lane.ResolveClash(0.0f);

    EXPECT_EQ(sounds.played, std::vector<int>{LaneSound::kVanteo});
    ASSERT_EQ(lane.m_HitEffect.GetEntries().size(), 1u);
    // Midpoint of (904 - 400) and (120 + 400), less 45.
    EXPECT_FLOAT_EQ(lane.m_HitEffect.GetEntries()[0].x, 467.0f);
    EXPECT_FLOAT_EQ(lane.m_HitEffect.GetEntries()[0].y, 123.0f);
    if (c.playerAfter < 0) {
        EXPECT_TRUE(lane.m_PlayerUnits.empty());
    } else {
        ASSERT_EQ(lane.m_PlayerUnits.size(), 1u);
        EXPECT_EQ(lane.m_PlayerUnits[0]->m_nPower, c.playerAfter);
        // A survivor's speed is recomputed from its reduced power, so a unit weakened in a clash
        // can move faster.
        EXPECT_EQ(lane.m_PlayerUnits[0]->m_fSpeed, AttackLine::SpeedForPower(c.playerAfter, c.playerKind));
    }
    if (c.enemyAfter < 0) {
        EXPECT_TRUE(lane.m_EnemyUnits.empty());
    } else {
        ASSERT_EQ(lane.m_EnemyUnits.size(), 1u);
        EXPECT_EQ(lane.m_EnemyUnits[0]->m_nPower, c.enemyAfter);
    }
    // A clash posts no message at all.
    EXPECT_TRUE(messages.posted.empty());
}

// In the last three cases the invincible side keeps its power and the other is removed whatever
// the powers, and two invincible units remove each other; 70 against 70 of the same kind is factor
// 1, so both go.
INSTANTIATE_TEST_SUITE_P(Outcomes, LaneClash,
                         ::testing::Values(
                             // 90 x 0.8333333 is just under 75: the player keeps 25.
                             ClashCase{0, 100, 1, 90, false, false, 25, -1},
                             // 60 - 50 / 1.2 = 18.3: the enemy keeps 18.
                             ClashCase{1, 50, 0, 60, false, false, -1, 18},
                             // 5 x 1.2f is just above 6, and 5 - 6 / 1.2f truncates to 0: both go.
                             ClashCase{1, 6, 0, 5, false, false, -1, -1}, ClashCase{2, 70, 2, 70, false, false, -1, -1},
                             // The star unit is neutral.
                             ClashCase{3, 100, 0, 40, false, false, 60, -1},
                             // Invincible units never lose power.
                             ClashCase{0, 10, 0, 300, true, false, 10, -1},
                             ClashCase{0, 300, 0, 10, false, true, -1, 10},
                             ClashCase{0, 300, 0, 10, true, true, -1, -1}));

// Player units at 400, 399 and 398 all reach the enemy at 400, so one ResolveClash call fights
// each in turn against what is left of the enemy.
TEST_F(LaneTest, ClashesEveryMeetingPairInOneFrameAndNotUnitsApart)
{
    Player(10, 0, 400.0f);
    Player(10, 0, 399.0f);
    Player(10, 0, 398.0f);
    Enemy(25, 0, 400.0f);
    lane.ResolveClash(0.0f);
    // 10 against 25, 10 against 15, then 10 against 5: one player unit of 5 is left.
    ASSERT_EQ(lane.m_PlayerUnits.size(), 1u);
    EXPECT_EQ(lane.m_PlayerUnits[0]->m_nPower, 5);
    EXPECT_TRUE(lane.m_EnemyUnits.empty());
    EXPECT_EQ(CountPlayed(LaneSound::kVanteo), 3);

    // Player and enemy positions count from opposite towers, so both at 100 stand at 904 - 100 and
    // 120 + 100, far apart, and nothing clashes.
    lane.m_PlayerUnits[0]->m_fPosition = 100.0f;
    Enemy(5, 0, 100.0f);
    lane.ResolveClash(0.0f);
    EXPECT_EQ(lane.m_PlayerUnits.size(), 1u);
    EXPECT_EQ(lane.m_EnemyUnits.size(), 1u);
}

// A multiplier below 1 means the first kind loses to the second: 1 beats 0 and 0 beats 2, while
// kind 3, -1 or 9 gives a plain 1.
TEST(LaneRules, ClashMultiplierBeatsInACircleAndIgnoresUnknownKinds)
{
    EXPECT_EQ(AttackLine::ClashMultiplier(0, 1), 0.8333333f);
    EXPECT_EQ(AttackLine::ClashMultiplier(1, 0), 1.2f);
    EXPECT_EQ(AttackLine::ClashMultiplier(2, 0), 0.8333333f);
    EXPECT_EQ(AttackLine::ClashMultiplier(0, 2), 1.2f);
    EXPECT_EQ(AttackLine::ClashMultiplier(3, 1), 1.0f);
    EXPECT_EQ(AttackLine::ClashMultiplier(-1, 0), 1.0f);
    EXPECT_EQ(AttackLine::ClashMultiplier(0, 9), 1.0f);
}

// ---- Speed ----------------------------------------------------------------------------------

TEST(LaneRules, SpeedForPowerFollowsTheBandsDoublesStarsAndStopsAtFive)
{
    struct Case {
        int power, kind;
        float speed;
    };
    // Power up to 32 gives 100; 33 to 48, 49 to 64, 65 to 80 and 81 to 100 give 85, 70, 55 and 40
    // for kinds 0 to 2 alike; above 100 the speed falls by 1 per 15 power, so 250 gives 40 - 150 /
    // 15 = 30 and 625 reaches the floor of 5. Kind 3 doubles every value, the floor included.
    const Case cases[] = {{-5, 0, 100},
                          {32, 0, 100},
                          {33, 1, 85},
                          {48, 0, 85},
                          {49, 2, 70},
                          {64, 0, 70},
                          {65, 0, 55},
                          {80, 0, 55},
                          {81, 0, 40},
                          {100, 0, 40},
                          {115, 0, 39},
                          {250, 0, 30},
                          {624, 0, 40.0f - 524.0f / 15.0f},
                          {625, 0, 5},
                          {5000, 1, 5},
                          {32, 3, 200},
                          {5000, 3, 10}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AttackLine::SpeedForPower(c.power, c.kind), c.speed) << c.power << " kind " << c.kind;
}

TEST_F(LaneTest, TheSpeedLevelScalesEveryStepAndStaysInItsTable)
{
    // At 100 px/s an unscaled 0.5 s step moves 50 px: level 5 moves 100, level 9 moves the same
    // 100 as level 5, and level -3 moves the plain 50, so positions run 100, 200, 250.
    AttackLineBlock* unit = Player(10, 0); // 100 px/s
    lane.m_nSpeedLevel = 5;
    lane.Update(0.5f);
    EXPECT_FLOAT_EQ(unit->m_fPosition, 100.0f);
    lane.m_nSpeedLevel = 9; // written out of range by a caller: the last level holds
    lane.Update(0.5f);
    EXPECT_FLOAT_EQ(unit->m_fPosition, 200.0f);
    lane.m_nSpeedLevel = -3;
    lane.Update(0.5f);
    EXPECT_FLOAT_EQ(unit->m_fPosition, 250.0f);
}

// ---- Launches ---------------------------------------------------------------------------------

struct LaunchCase {
    // player picks LaunchPlayer or LaunchEnemy; volume is what the single sound call must carry,
    // -1 standing for the sound's own volume.
    bool player;
    int power;
    int kind;
    int key; // -1: silent
    float volume;
};

class LaneLaunch : public LaneTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaneLaunch, PlaysTheSoundOfThePowerBand)
{
    const LaunchCase& c = GetParam();
    sounds.calls.clear();
    AttackLineBlock* unit = c.player ? lane.LaunchPlayer(c.power, c.kind) : lane.LaunchEnemy(c.power, c.kind, 0);
    ASSERT_NE(unit, nullptr);
    // A launched unit starts at position 0 on the lane's baseline; player units are side 1 and
    // enemy units side 0.
    EXPECT_EQ(unit->m_nSide, c.player ? 1 : 0);
    EXPECT_EQ(unit->m_fPosition, 0.0f);
    EXPECT_EQ(unit->m_fBaselineY, lane.m_fBaselineY);
    if (c.key < 0) {
        EXPECT_TRUE(sounds.calls.empty());
        return;
    }
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0].key, c.key);
    EXPECT_FALSE(sounds.calls[0].loop);
    EXPECT_NEAR(sounds.calls[0].volume, c.volume, 1e-4f);
}

// Up to 30 the volume is 0.8 + 0.2 x power / 30, so 30 gives 1.0 and -200 gives 0.8 - 1.33, below
// 0; 31 to 199 give 0.7 + 0.3 x (power - 30) / 170, 31 giving 0.70176; 200 to 399 give 0.7 + 0.3 x
// (power - 200) / 200, 399 giving 0.9985; 400 and up take the crazy sound at -1; kind 3 launches
// silently.
INSTANTIATE_TEST_SUITE_P(Bands, LaneLaunch,
                         ::testing::Values(LaunchCase{true, 30, 0, LaneSound::kGoSmallUser, 1.0f},
                                           LaunchCase{true, 0, 1, LaneSound::kGoSmallUser, 0.8f},
                                           LaunchCase{true, 31, 0, LaneSound::kGoUser, 0.70176f},
                                           LaunchCase{true, 199, 2, LaneSound::kGoUser, 1.0f - 0.3f / 170.0f},
                                           LaunchCase{true, 200, 0, LaneSound::kGoBigUser, 0.7f},
                                           LaunchCase{true, 399, 0, LaneSound::kGoBigUser, 0.9985f},
                                           LaunchCase{true, 400, 0, LaneSound::kGoCrazyUser, -1.0f},
                                           // A volume that comes out at 0 or below keeps the sound's own.
                                           LaunchCase{true, -200, 0, LaneSound::kGoSmallUser, -1.0f},
                                           LaunchCase{true, 100, 3, -1, 0.0f},
                                           LaunchCase{false, 30, 0, LaneSound::kGoSmallCom, 1.0f},
                                           LaunchCase{false, 31, 1, LaneSound::kGoCom, 0.70176f},
                                           LaunchCase{false, 200, 2, LaneSound::kGoBigCom, 0.7f},
                                           LaunchCase{false, 999, 0, LaneSound::kGoCrazyCom, -1.0f},
                                           LaunchCase{false, 100, 3, -1, 0.0f}));

TEST_F(LaneTest, LaunchesRefuseUnknownKindsAndRaiseSlowEnemiesToFive)
{
    // Kind 4 for the player and -1 for the enemy are refused: nullptr, no unit and no sound.
    EXPECT_EQ(lane.LaunchPlayer(10, 4), nullptr);
    EXPECT_EQ(lane.LaunchEnemy(10, -1, 0), nullptr);
    EXPECT_TRUE(lane.m_PlayerUnits.empty());
    EXPECT_TRUE(lane.m_EnemyUnits.empty());
    EXPECT_TRUE(sounds.played.empty());

    // An enemy of power 5000 moves at 5, the floor SpeedForPower gives.
    EXPECT_EQ(lane.LaunchEnemy(5000, 0, 0)->m_fSpeed, 5.0f);
    // The third argument makes an enemy invincible only when it is exactly 1, and that launch
    // plays kInvinsible.
    AttackLineBlock* hero = lane.LaunchEnemy(50, 1, 1);
    EXPECT_TRUE(hero->IsInvincible());
    EXPECT_EQ(CountPlayed(LaneSound::kInvinsible), 1);
    EXPECT_FALSE(lane.LaunchEnemy(50, 1, 2)->IsInvincible()); // only exactly 1
}

TEST_F(LaneTest, UnitSerialsComeFromTheLanesOwnCounter)
{
    // The constructor's and Bind's throwaway units take serials too.
    const int32_t next = lane.Context().serials.PeekUnit();
    // The first launch takes serial 1, SetNextUnit(65536) makes the next one 65536, and a second
    // lane with its own context starts again at 1, so the counter belongs to the context.
    EXPECT_EQ(next, 1);
    EXPECT_EQ(lane.LaunchPlayer(10, 0)->m_Id.serial, 1);
    lane.Context().serials.SetNextUnit(65536);
    AttackLineBlock* unit = lane.LaunchEnemy(10, 0, 0);
    EXPECT_EQ(unit->m_Id.serial, 65536);
    EXPECT_EQ(unit->m_Id.owner, 0u);

    RecordingMessages otherMessages;
    AttackLine other{LaneContext(otherMessages, sounds, lengths)};
    EXPECT_EQ(other.LaunchPlayer(10, 0)->m_Id.serial, 1);
}

// The 64-bit value goes first in 8 bytes, low byte first (0x88 at 0, 0x11 at 7), then the 32-bit
// -2, whose low byte 0xFE sits at 8; reading back gives an equal id and leaves the reader ok.
TEST(LaneRules, NetBlockIdTakesTwelveBytesLowWordFirst)
{
    PayloadWriter writer;
    NetBlockId{0x1122334455667788ull, -2}.Write(writer);
    ASSERT_EQ(writer.Bytes().size(), NetBlockId::kWireBytes);
    EXPECT_EQ(writer.Bytes()[0], 0x88);
    EXPECT_EQ(writer.Bytes()[7], 0x11);
    EXPECT_EQ(writer.Bytes()[8], 0xFE);
    PayloadReader reader(writer.Bytes().data(), writer.Bytes().size());
    EXPECT_EQ(NetBlockId::Read(reader), (NetBlockId{0x1122334455667788ull, -2}));
    EXPECT_TRUE(reader.Ok());
}

// ---- Movement and arrival ----------------------------------------------------------------------

TEST_F(LaneTest, AUnitArrivesOnlyStrictlyPastTheLanesLength)
{
    // With speed 0 the unit stays at 784, exactly the lane's length, and does not arrive; at
    // 784.001 the next update removes it and posts MSG_PLAYER_TOWER_HIT with its kind, then its
    // power.
    AttackLineBlock* enemy = Enemy(120, 2, 784.0f);
    enemy->m_fSpeed = 0.0f;
    lane.Update(0.1f);
    ASSERT_EQ(lane.m_EnemyUnits.size(), 1u);
    EXPECT_TRUE(messages.posted.empty());

    enemy->m_fPosition = 784.001f;
    sounds.calls.clear();
    lane.Update(0.1f);
    EXPECT_TRUE(lane.m_EnemyUnits.empty());
    ASSERT_EQ(messages.Ids(), std::vector<int32_t>{MSG_PLAYER_TOWER_HIT});
    PayloadReader hit = messages.posted[0].Reader();
    EXPECT_EQ(hit.I32(), 2);
    EXPECT_EQ(hit.I32(), 120);
    EXPECT_EQ(hit.Remaining(), 0u);
    ASSERT_EQ(lane.m_HitEffect.GetEntries().size(), 1u);
    EXPECT_FLOAT_EQ(lane.m_HitEffect.GetEntries()[0].x, 904.0f - 45.0f);
    ASSERT_EQ(sounds.calls.size(), 2u);
    EXPECT_EQ(sounds.calls[0].key, LaneSound::kAttackedBase2);
    // Power 120 is 90 past 30, so the base sound plays at 0.7 + 0.3 x 90 / 130, followed by the
    // voice at its own volume.
    EXPECT_NEAR(sounds.calls[0].volume, 0.7f + 0.3f * 90.0f / 130.0f, 1e-5f);
    EXPECT_EQ(sounds.calls[1].key, LaneSound::kAttackedVoice2);
    EXPECT_EQ(sounds.calls[1].volume, -1.0f);
}

TEST_F(LaneTest, APlayerUnitAtTheEnemyTowerPostsItsOwnerKindAndPower)
{
    struct Case {
        int power;
        int base;
        float volume;
        int voice;
    };
    // Power 10 plays base 1 at 0.8 + 0.2 x 10 / 30; 30 switches to base 2 at 0.7; 159 gives 0.7 +
    // 0.3 x 129 / 130 with the second voice; 540 plays base 3 at 1.2.
    const Case cases[] = {{10, LaneSound::kAttackingBase1, 0.8f + 0.2f * 10.0f / 30.0f, LaneSound::kAttackingVoice1},
                          {30, LaneSound::kAttackingBase2, 0.7f, LaneSound::kAttackingVoice1},
                          {159, LaneSound::kAttackingBase2, 0.7f + 0.3f * 129.0f / 130.0f, LaneSound::kAttackingVoice2},
                          {540, LaneSound::kAttackingBase3, 1.2f, LaneSound::kAttackingVoice2}};
    for (const Case& c : cases) {
        messages.Clear();
        // Each case launches a fresh kind-1 unit at 790, already past 784, so a zero-length update
        // brings it in.
        Player(c.power, 1, 790.0f);
        sounds.calls.clear();
        lane.Update(0.0f);
        ASSERT_EQ(messages.posted.size(), 1u) << c.power;
        EXPECT_EQ(messages.posted[0].id, MSG_ENEMY_TOWER_HIT);
        PayloadReader hit = messages.posted[0].Reader();
        EXPECT_EQ(hit.U32(), 0u); // owner id low
        EXPECT_EQ(hit.U32(), 0u); // owner id high
        EXPECT_EQ(hit.I32(), 1);
        EXPECT_EQ(hit.I32(), c.power);
        EXPECT_EQ(hit.Remaining(), 0u);
        ASSERT_EQ(sounds.calls.size(), 2u);
        EXPECT_EQ(sounds.calls[0].key, c.base);
        EXPECT_NEAR(sounds.calls[0].volume, c.volume, 1e-5f) << c.power;
        EXPECT_EQ(sounds.calls[1].key, c.voice);
    }
    // Entries still hold the first case's hit: an enemy tower hit lands at 120 - 45, where a
    // player tower hit lands at 904 - 45.
    EXPECT_FLOAT_EQ(lane.m_HitEffect.GetEntries()[0].x, 120.0f - 45.0f);
}

TEST_F(LaneTest, AUnitWithoutPowerLeavesSilentlyAtItsFirstUpdate)
{
    // Power 0 and -7 are removed on the first update, wherever they stand.
    Player(0, 0, 10.0f);
    Enemy(-7, 1, 790.0f);
    sounds.played.clear();
    lane.Update(0.01f);
    EXPECT_TRUE(lane.m_PlayerUnits.empty());
    EXPECT_TRUE(lane.m_EnemyUnits.empty());
    EXPECT_TRUE(messages.posted.empty());
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(LaneTest, UnitsAreKeptFrontFirstAndEqualPositionsKeepTheirOrder)
{
    AttackLineBlock* a = Player(10, 0, 50.0f);
    AttackLineBlock* b = Player(20, 0, 80.0f);
    AttackLineBlock* c = Player(30, 0, 50.0f);
    for (AttackLineBlock* unit : {a, b, c})
        unit->m_fSpeed = 0.0f;
    // With every speed 0 only the ordering runs: b at 80 moves to the front, and a and c, both at
    // 50, keep their launch order.
    lane.Update(0.0f);
    EXPECT_EQ(lane.m_PlayerUnits, (std::vector<AttackLineBlock*>{b, a, c}));
    AttackLineBlock* enemyFront = nullptr;
    AttackLineBlock* playerFront = nullptr;
    lane.GetFrontUnits(&enemyFront, &playerFront);
    EXPECT_EQ(playerFront, b);
    EXPECT_EQ(enemyFront, nullptr);
    // FrontGap is 784 less the player front's 80 with no enemy, and less the enemy front's 100 as
    // well once there is one: 604.
    EXPECT_FLOAT_EQ(lane.FrontGap(), 784.0f - 80.0f);
    Enemy(10, 0, 100.0f);
    EXPECT_FLOAT_EQ(lane.FrontGap(), 784.0f - 80.0f - 100.0f);
}

// ---- Mines -----------------------------------------------------------------------------------

TEST_F(LaneTest, MinesLandAheadOfTheFrontOrOnTheNextFreeSpotWithinTheLane)
{
    // With no units the first player mine goes to 100 and each next to the spot 5 further on; mine
    // serials count from 0, so the third has 2.
    EXPECT_FLOAT_EQ(lane.PlaceMine(-1, 0, 0)->position, 100.0f);
    EXPECT_FLOAT_EQ(lane.PlaceMine(-1, 0, 0)->position, 105.0f);
    AttackLineMine* third = lane.PlaceMine(-1, 0, 0);
    EXPECT_FLOAT_EQ(third->position, 110.0f);
    EXPECT_EQ(third->id.serial, 2);
    EXPECT_EQ(third->side, 0);

    // An explicit serial 42 is kept and the owner puts 7 in the high word over 0x11223344; it does
    // not use the counter, so the next default mine takes 3.
    AttackLineMine* owned = lane.PlaceMine(42, 0x11223344, 7);
    EXPECT_EQ(owned->id.serial, 42);
    EXPECT_EQ(owned->id.owner, 0x0000000711223344ull);
    EXPECT_EQ(lane.PlaceMine(-1, 0, 0)->id.serial, 3);

    // The enemy mines are searched among their own side only.
    EXPECT_FLOAT_EQ(lane.PlaceEnemyMine(0, 0, 0, 0)->position, 100.0f);
    // With no player units an enemy mine goes 100 plus the given offset: 0 gives 100, 100 gives
    // 200, and -300 would give -200, held at 5.
    EXPECT_FLOAT_EQ(lane.PlaceEnemyMine(100, 0, 0, 0)->position, 200.0f);
    EXPECT_FLOAT_EQ(lane.PlaceEnemyMine(-300, 0, 0, 0)->position, 5.0f);
    EXPECT_EQ(lane.m_Mines.back()->side, 1);

    Enemy(10, 0, 30.0f);
    // With an enemy unit at 30 the player's mine goes 100 past it, to 130; with it at 760 the 860
    // this gives is held at 774, and a player unit at 600 holds the enemy mine's 900 at 774 too.
    EXPECT_FLOAT_EQ(lane.PlaceMine(-1, 0, 0)->position, 130.0f);
    lane.m_EnemyUnits[0]->m_fPosition = 760.0f;
    EXPECT_FLOAT_EQ(lane.PlaceMine(-1, 0, 0)->position, 774.0f);
    Player(10, 0, 600.0f);
    EXPECT_FLOAT_EQ(lane.PlaceEnemyMine(200, 0, 0, 0)->position, 774.0f);
}

TEST_F(LaneTest, TheFreeSpotSearchStopsAtTheLanesEnd)
{
    // Fills every 5 px spot from 100 to 774, so the search finds nothing free and the next mine is
    // put on the last spot, 774.
    for (float at = 100.0f; at <= 774.0f; at += 5.0f)
        lane.PlaceMine(-1, 0, 0);
    EXPECT_FLOAT_EQ(lane.PlaceMine(-1, 0, 0)->position, 774.0f);
    // A spot 0.3 from a mine counts as taken and one 2 away as free; player mines never take an
    // enemy spot.
    EXPECT_FALSE(lane.IsPlayerMineSpotFree(774.3f));
    EXPECT_TRUE(lane.IsPlayerMineSpotFree(776.0f));
    EXPECT_TRUE(lane.IsEnemyMineSpotFree(100.0f));
}

TEST_F(LaneTest, OneMineActsAFrameInPlacingOrder)
{
    AttackLineBlock* front = Player(50, 0, 300.0f);
    // The two enemy mines are moved to 120 and 150, both below the front unit's 300.
    AttackLineMine* first = lane.PlaceEnemyMine(0, 0, 0, 0); // ahead of the front: 400
    first->position = 120.0f;
    lane.PlaceEnemyMine(0, 0, 0, 0)->position = 150.0f;
    lane.PlaceMine(-1, 0, 0); // the player's own mine waits for enemy units
    sounds.played.clear();

    // One call acts on one mine: the first placed traps the front with kAttackedTrap and plays
    // kKillPin, the 150 mine waits for the next call, and the third call finds only the player's
    // mine with no enemy unit to act on.
    lane.CheckMines(0.0f);
    EXPECT_EQ(lane.m_Mines.size(), 2u);
    EXPECT_FLOAT_EQ(lane.m_Mines[0]->position, 150.0f);
    ASSERT_NE(front->FirstState(), nullptr);
    EXPECT_EQ(front->FirstState()->m_nType, AttackLineBlockState::kAttackedTrap);
    EXPECT_EQ(sounds.played, std::vector<int>{LaneSound::kKillPin});

    lane.CheckMines(0.0f);
    EXPECT_EQ(lane.m_Mines.size(), 1u);
    EXPECT_EQ(lane.m_Mines[0]->side, 0);
    lane.CheckMines(0.0f);
    EXPECT_EQ(lane.m_Mines.size(), 1u);
}

TEST_F(LaneTest, StarUnitsClearMinesAndInvincibleUnitsPassThemUnharmed)
{
    AttackLineBlock* star = Enemy(100, 3, 200.0f);
    lane.PlaceMine(-1, 0, 0)->position = 150.0f;
    sounds.played.clear();
    // A star enemy at 200 takes the player's mine at 150 away with kRemovePin and gains no state.
    lane.CheckMines(0.0f);
    EXPECT_TRUE(lane.m_Mines.empty());
    EXPECT_FALSE(star->HasStates());
    EXPECT_EQ(sounds.played, std::vector<int>{LaneSound::kRemovePin});

    star->m_nKind = 0;
    star->AddState(new BlockState_Invincible(star));
    lane.PlaceMine(-1, 0, 0)->position = 150.0f;
    sounds.played.clear();
    // Turned into kind 0 with an invincible state, it removes the mine in silence; its first state
    // stays the invincible one and no crazy state is added.
    lane.CheckMines(0.0f);
    EXPECT_TRUE(lane.m_Mines.empty());
    EXPECT_FALSE(star->FindCrazyState());
    EXPECT_EQ(star->FirstState()->m_nType, AttackLineBlockState::kInvincible);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(LaneTest, ATrappedUnitDiesWhenItsDieAnimationEndsWithoutReachingTheTower)
{
    // The kind-2 player unit's die animation lasts 0.5 s; FixedAnimationLengths answers by skin
    // name and scene.
    lengths.lengths[{SkinName(LaneSkin::kAttackBlockUser1 + 2), "ch_die"}] = 0.5f;
    AttackLineBlock* unit = Player(50, 2, 770.0f); // 70 px/s: past the tower in 0.2 s
    lane.PlaceEnemyMine(0, 0, 0, 0)->position = 700.0f;
    // A zero-length update traps the unit on the mine at 700.
    lane.Update(0.0f);
    ASSERT_NE(unit->FirstState(), nullptr);
    // After 0.3 s the trapped unit still stands at 770 with its speed value unchanged; at 0.55 s
    // the die animation is over and it goes without posting a tower hit.
    lane.Update(0.3f);
    ASSERT_EQ(lane.m_PlayerUnits.size(), 1u);
    EXPECT_FLOAT_EQ(unit->m_fPosition, 770.0f);
    EXPECT_EQ(unit->m_fSpeed, 70.0f);
    lane.Update(0.25f);
    EXPECT_TRUE(lane.m_PlayerUnits.empty());
    EXPECT_TRUE(messages.posted.empty());
}

TEST_F(LaneTest, ATrapWithoutADieAnimationEndsAtOnce)
{
    // With every animation length 0 the trap's die animation ends at the first update.
    lengths.fallback = 0.0f;
    AttackLineBlock* unit = Player(50, 0, 300.0f);
    unit->AddState(new BlockState_AttackedTrap(unit));
    lane.Update(0.01f);
    EXPECT_TRUE(lane.m_PlayerUnits.empty());
}

// ---- Crazy mode -------------------------------------------------------------------------------

TEST_F(LaneTest, AUnitOf400TurnsItsSideCrazyUntilItIsGone)
{
    AttackLineBlock* strong = Player(400, 0, 10.0f);
    AttackLineBlock* weak = Player(100, 1, 5.0f);
    AttackLineBlock* enemy = Enemy(100, 0, 5.0f);
    sounds.calls.clear();
    // Power 400 makes the player side crazy: the other player unit gets 100 x 1.25 = 125, the
    // enemy stays at 100, one looping sound starts and the crazy animation shows.
    lane.Update(0.0f);
    EXPECT_TRUE(lane.IsPlayerLaneCrazy());
    EXPECT_FALSE(lane.IsEnemyLaneCrazy());
    EXPECT_EQ(strong->m_nPower, 400);
    EXPECT_EQ(weak->m_nPower, 125);
    EXPECT_EQ(enemy->m_nPower, 100);
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0].key, LaneSound::kCrazyLoopUser);
    EXPECT_TRUE(sounds.calls[0].loop);
    EXPECT_TRUE(lane.m_Anim[AttackLine::kAnimPlayerCrazy].m_bVisible);

    // The display is switched once, not every frame, also when the loop sound is not playing.
    sounds.playing.clear();
    lane.Update(0.1f);
    EXPECT_EQ(sounds.calls.size(), 1u);

    // At power 0 the 400 unit leaves on this update, the side turns calm, the boost is taken back
    // to 100 and the loop sound stops.
    strong->m_nPower = 0;
    lane.Update(0.0f);
    EXPECT_FALSE(lane.IsPlayerLaneCrazy());
    EXPECT_EQ(weak->m_nPower, 100);
    EXPECT_FALSE(weak->FindCrazyState());
    EXPECT_EQ(sounds.stopped, std::vector<int>{LaneSound::kCrazyLoopUser});
    EXPECT_FALSE(lane.m_Anim[AttackLine::kAnimPlayerCrazy].m_bLoop);
}

TEST_F(LaneTest, ABoostTo400DoesNotKeepASideCrazy)
{
    AttackLineBlock* strong = Enemy(450, 1, 10.0f);
    AttackLineBlock* boosted = Enemy(320, 1, 5.0f);
    // The 450 unit's crazy mode boosts 320 to 400, yet once the 450 unit is gone the side turns
    // calm and the boost comes off: a boosted 400 does not keep the mode.
    lane.Update(0.0f);
    EXPECT_EQ(boosted->m_nPower, 400);
    strong->m_nPower = -1;
    lane.Update(0.0f);
    EXPECT_FALSE(lane.IsEnemyLaneCrazy());
    EXPECT_EQ(boosted->m_nPower, 320);
    EXPECT_EQ(sounds.stopped, std::vector<int>{LaneSound::kCrazyLoopCom});
}

TEST_F(LaneTest, StunningASideStopsItsUnitsOrMakesACrazySideJump)
{
    AttackLineBlock* a = Enemy(40, 0, 10.0f);
    AttackLineBlock* b = Enemy(41, 1, 20.0f);
    // Stunning halves power by integer division, 40 to 20 and 41 to 20, with one kSlip each;
    // clearing doubles back, so the 41 unit ends at 40.
    lane.StunEnemyLane();
    EXPECT_EQ(a->m_nPower, 20);
    EXPECT_EQ(b->m_nPower, 20);
    EXPECT_EQ(CountPlayed(LaneSound::kSlip), 2);
    lane.ClearEnemyLaneStuns();
    EXPECT_EQ(a->m_nPower, 40);
    EXPECT_EQ(b->m_nPower, 40);
    EXPECT_FALSE(a->HasStates());

    AttackLineBlock* c = Player(400, 0, 10.0f);
    AttackLineBlock* d = Player(40, 0, 5.0f);
    lane.Update(0.0f);
    sounds.played.clear();
    // On a crazy side (d boosted from 40 to 50) a stun leaves the powers as they are and plays
    // kCrazyJumpUser for each unit instead of kSlip; clearing then changes nothing.
    lane.StunPlayerLane();
    EXPECT_EQ(c->m_nPower, 400);
    EXPECT_EQ(d->m_nPower, 50);
    EXPECT_EQ(CountPlayed(LaneSound::kCrazyJumpUser), 2);
    EXPECT_EQ(CountPlayed(LaneSound::kSlip), 0);
    lane.ClearPlayerLaneStuns();
    EXPECT_EQ(d->m_nPower, 50);
}

// ---- Items ----------------------------------------------------------------------------------

TEST_F(LaneTest, ItemsFallLandAndWaitToBeTaken)
{
    struct Case {
        int kind, add, factor;
    };
    // Kind 0 adds 100 and kind 1 -50; kinds 2, 4 and 5 double and kind 3 multiplies by 4.
    // m_bItemLanded is set to 0 before each drop so every one is taken.
    for (const Case c :
         {Case{0, 100, 1}, Case{1, -50, 1}, Case{2, 0, 2}, Case{3, 0, 4}, Case{4, 0, 2}, Case{5, 0, 2}}) {
        lane.m_bItemLanded = 0;
        lane.DropItem(c.kind, 300.0f);
        EXPECT_EQ(lane.m_nItemKind, c.kind);
        EXPECT_EQ(lane.m_nItemAdd, c.add);
        EXPECT_EQ(lane.m_nItemFactor, c.factor);
    }
    EXPECT_EQ(CountPlayed(LaneSound::kItemDrop), 6);

    // A drop during the fall replaces the falling item; once landed, drops are ignored.
    lane.DropItem(2, 400.0f);
    // After 0.1 s the item is still falling; two more 0.1 s updates land it and set
    // m_fItemFallTime to 0.
    lane.Update(0.1f);
    EXPECT_EQ(lane.m_bItemLanded, 0);
    lane.DropItem(4, 500.0f);
    lane.Update(0.1f);
    lane.Update(0.1f);
    EXPECT_EQ(lane.m_bItemLanded, 1);
    EXPECT_EQ(lane.m_fItemFallTime, 0.0f);
    lane.DropItem(0, 600.0f);
    EXPECT_EQ(lane.m_nItemKind, 4);
    EXPECT_FLOAT_EQ(lane.m_fItemX, 500.0f);

    lane.m_bItemLanded = 0;
    sounds.played.clear();
    // Kinds 6 and -1 are ignored: the item stays kind 4 and no drop sound plays.
    lane.DropItem(6, 100.0f);
    lane.DropItem(-1, 100.0f);
    EXPECT_EQ(lane.m_nItemKind, 4);
    EXPECT_TRUE(sounds.played.empty());
}

TEST(LaneRules, ItemDropPositionLeansTowardsThePlayerWhenTheEnemyLeadsAndSurvivesZeroHp)
{
    struct Case {
        int enemyHp, playerHp;
        float x;
    };
    // The share is 0.2 + 0.6 x enemyHp / (enemyHp + playerHp), 0.5 when both are 0, with negative
    // hp read as 0: (500, 500) gives 100 + 20 + 150 = 270, and (-40, 40) gives the 0.2 of (0, 40).
    const Case cases[] = {{500, 500, 100 + 20 + 300 * 0.5f}, {1000, 0, 100 + 20 + 300 * 0.8f},
                          {0, 1000, 100 + 20 + 300 * 0.2f},  {0, 0, 100 + 20 + 300 * 0.5f},
                          {-40, 0, 100 + 20 + 300 * 0.5f},   {-40, 40, 100 + 20 + 300 * 0.2f}};
    for (const Case& c : cases) {
        const float x = AttackLine::ItemDropX(100, 20.0f, 300.0f, c.enemyHp, c.playerHp);
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_FLOAT_EQ(x, c.x) << c.enemyHp << " " << c.playerHp;
    }
}

// ---- Reset and the end ---------------------------------------------------------------------------

TEST_F(LaneTest, ResetEmptiesTheLane)
{
    Player(400, 0, 10.0f);
    Enemy(400, 1, 10.0f);
    lane.PlaceMine(-1, 0, 0);
    lane.DropItem(3, 200.0f);
    lane.m_nSpeedLevel = 4;
    // Crazy units on both sides, a mine, a dropped item, speed level 4 and a hit effect give Reset
    // something to clear in every part.
    lane.Update(0.3f);
    lane.m_HitEffect.Add(1.0f, 2.0f);
    ASSERT_TRUE(lane.IsPlayerLaneCrazy());

    lane.Reset();
    EXPECT_TRUE(lane.m_PlayerUnits.empty());
    EXPECT_TRUE(lane.m_EnemyUnits.empty());
    EXPECT_TRUE(lane.m_Mines.empty());
    EXPECT_TRUE(lane.m_HitEffect.GetEntries().empty());
    EXPECT_FALSE(lane.m_HitEffect.IsLoaded());
    EXPECT_EQ(lane.m_fItemFallTime, -1.0f);
    EXPECT_EQ(lane.m_bItemLanded, 0);
    EXPECT_EQ(lane.m_nItemAdd, 0);
    EXPECT_EQ(lane.m_nItemFactor, 1);
    EXPECT_EQ(lane.m_nSpeedLevel, 0);
    EXPECT_FALSE(sounds.IsPlaying(LaneSound::kCrazyLoopUser));
    EXPECT_FALSE(sounds.IsPlaying(LaneSound::kCrazyLoopCom));

    // After the reset a crazy side switches its display on again.
    sounds.calls.clear();
    Player(400, 0, 10.0f);
    // The loop starts again at the second sound call, so Reset also cleared the side's crazy
    // display state.
    lane.Update(0.0f);
    ASSERT_EQ(sounds.calls.size(), 2u);
    EXPECT_EQ(sounds.calls[1].key, LaneSound::kCrazyLoopUser);
}

TEST_F(LaneTest, AfterTheEndUnitsStandAndTheirStatesStop)
{
    AttackLineBlock* winner = Player(100, 0, 10.0f);
    AttackLineBlock* loser = Enemy(100, 0, 10.0f);
    loser->AddState(new BlockState_Stun(loser));
    // EndGame(0) marks the player units won and the enemy units lost, and stops both crazy loops
    // although neither side was crazy.
    lane.EndGame(0);
    EXPECT_EQ(winner->m_bWon, 1);
    EXPECT_EQ(loser->m_bLost, 1);
    EXPECT_EQ(sounds.stopped, (std::vector<int>{LaneSound::kCrazyLoopUser, LaneSound::kCrazyLoopCom}));
    // A 10 s update moves nobody and ticks no state: the stun keeps its 7 s and the loser its
    // halved power 50.
    lane.Update(10.0f);
    EXPECT_FLOAT_EQ(winner->m_fPosition, 10.0f);
    EXPECT_FLOAT_EQ(loser->m_fPosition, 10.0f);
    EXPECT_EQ(loser->m_nPower, 50);
    ASSERT_NE(loser->FirstState(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<BlockState_Stun*>(loser->FirstState())->m_fTimeLeft, 7.0f);
}

} // namespace


// ---- Drawing ------------------------------------------------------------------------------

// What the lane's and the towers' draw handlers draw, recorded: the handlers hang on the
// layout's windows once per window, also on a new layout where the last one stood; units come
// out in layers with the weakest of a side on top, and items and mines stand where the lane
// puts them.
namespace {

using namespace enginetest;
using namespace enginetest::animxml;
using kv::KVWnd;

std::string Res(int w, int h)
{
    // Builds the RES param with the given width and height, matched here to each texture's size.
    return "<param type=\"RES\" x=\"" + std::to_string(w) + "\" y=\"" + std::to_string(h) + "\"/>";
}

KVWnd* Make(KVWnd* parent, const wchar_t* name, float x, float y, float w, float h)
{
    // Hangs a named test window under parent at the given place and size, so Bind can look it up
    // by name.
    auto* window = new testsupport::TestWindow;
    window->SetName(name);
    parent->AddChild(window);
    window->SetPosition(x, y);
    window->SetSize(w, h);
    return window;
}

class LaneDrawOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        user = backend.AddTexture("user.png", 40, 44);
        enemy = backend.AddTexture("enemy.png", 40, 44);
        badge = backend.AddTexture("badge.png", 44, 24);
        mine = backend.AddTexture("mine.png", 36, 36);
        item = backend.AddTexture("item.png", 40, 40);
        towerUser = backend.AddTexture("tower_user.png", 60, 120);
        towerEnemy = backend.AddTexture("tower_enemy.png", 60, 120);
        // Every unit file carries ch_walk, ch_win, ch_fall and ch_die on the same texture, and the
        // towers get scenes 1 to 10.
        std::string walkUser, walkEnemy;
        for (const char* scene : {"ch_walk", "ch_win", "ch_fall", "ch_die"}) {
            walkUser += SceneXml(scene, {{0}, {400}}, Res(40, 44), "user.png");
            walkEnemy += SceneXml(scene, {{0}, {400}}, Res(40, 44), "enemy.png");
        }
        folder.Write("anim/WalkUser.xml", FileXml(walkUser));
        folder.Write("anim/WalkEnemy.xml", FileXml(walkEnemy));
        folder.Write("anim/Badge.xml", FileXml(SceneXml("Default", {{0}, {400}}, Res(44, 24), "badge.png")));
        folder.Write("anim/Mine.xml", FileXml(SceneXml("item_drop", {{0}, {400}}, Res(36, 36), "mine.png") +
                                              SceneXml("item_hold", {{0}, {400}}, Res(36, 36), "mine.png")));
        std::string towerUserScenes, towerEnemyScenes;
        for (int scene = 1; scene <= 10; ++scene) {
            towerUserScenes += SceneXml(std::to_string(scene), {{0}, {400}}, Res(60, 120), "tower_user.png");
            towerEnemyScenes += SceneXml(std::to_string(scene), {{0}, {400}}, Res(60, 120), "tower_enemy.png");
        }
        folder.Write("anim/TowerUser.xml", FileXml(towerUserScenes));
        folder.Write("anim/TowerEnemy.xml", FileXml(towerEnemyScenes));
        folder.Write("anim/Item.xml", FileXml(SceneXml("item_drop", {{0}, {400}}, Res(40, 40), "item.png") +
                                              SceneXml("item_hold", {{0}, {400}}, Res(40, 40), "item.png")));
        // Indices from kAttackBlockUser1 up to kAttackBlockEnemy1 are player walkers and from
        // there to kAttackBlockUserCount enemy walkers; the two count indices take the badge, the
        // six items share one file, and any other index gets no file.
        AttachPlayerSettings({[](int index) -> std::string {
                                  if (index >= LaneSkin::kAttackBlockUser1 && index < LaneSkin::kAttackBlockEnemy1)
                                      return "WalkUser.xml";
                                  if (index >= LaneSkin::kAttackBlockEnemy1 && index < LaneSkin::kAttackBlockUserCount)
                                      return "WalkEnemy.xml";
                                  if (index == LaneSkin::kAttackBlockUserCount ||
                                      index == LaneSkin::kAttackBlockEnemyCount)
                                      return "Badge.xml";
                                  if (index == LaneSkin::kMineUser || index == LaneSkin::kMineEnemy)
                                      return "Mine.xml";
                                  if (index >= LaneSkin::kItemHpPlus && index < LaneSkin::kItemHpPlus + 6)
                                      return "Item.xml";
                                  if (index == LaneSkin::kHpTowerUser)
                                      return "TowerUser.xml";
                                  if (index == LaneSkin::kHpTowerEnemy)
                                      return "TowerEnemy.xml";
                                  return "";
                              },
                              {}});
        root = Make(env.Root(), L"Wnd_LayoutBattleCom", 0, 0, 1024, 768);
        // The lane window spans x 100 to 900 and y 40 to 200, which Bind turns into laneLeft,
        // laneRight and the baseline 200.
        laneWindow = Make(root, L"Pic_chattackline", 100, 40, 800, 160);
        Make(root, L"Pic_effectLine", 100, 40, 800, 160);
        overlays = Make(root, L"Pic_crazy_user", 900, 100, 90, 90);
    }
    // The skin table is detached so later tests do not read these files.
    void TearDown() override { AttachPlayerSettings({}); }

    // (texture, screen x, screen y) of each recorded sprite.
    struct Drawn {
        int handle;
        float x, y;
    };
    std::vector<Drawn> Sprites() const
    {
        std::vector<Drawn> out;
        for (const auto& sprite : backend.sprites)
            out.push_back({sprite.handle, sprite.matrix._41, sprite.matrix._42});
        return out;
    }

    DataFolder folder;
    RecordingRenderBackend backend;
    testsupport::KVEnvironment env;
    KVWnd* root = nullptr;
    KVWnd* laneWindow = nullptr;
    KVWnd* overlays = nullptr;
    RecordingMessages messages;
    RecordingSounds sounds;
    FixedAnimationLengths lengths;
    // Declared after the fakes it takes, so they are built before it and destroyed after it.
    AttackLine lane{LaneContext(messages, sounds, lengths)};
    int user = 0, enemy = 0, badge = 0, mine = 0, item = 0, towerUser = 0, towerEnemy = 0;
};

TEST_F(LaneDrawOrder, BindTakesTheGeometryAndHangsEachHandlerOncePerRoot)
{
    // Binding twice must hang the handler once: the single mine below yields one sprite, at
    // laneLeft + 100 = 200, not two.
    lane.Bind(root);
    lane.Bind(root);
    EXPECT_EQ(lane.Geometry().laneLeft, 100);
    EXPECT_EQ(lane.Geometry().laneRight, 900);
    EXPECT_EQ(lane.Geometry().laneLength, 800);
    EXPECT_EQ(lane.m_fBaselineY, 200.0f);

    lane.PlaceMine(-1, 0, 0); // at 100 from laneLeft
    laneWindow->Draw();
    std::vector<Drawn> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].handle, mine);
    EXPECT_FLOAT_EQ(drawn[0].x, 200.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 191.0f);

    backend.sprites.clear();
    overlays->Draw(); // mine body again, its effect has no file
    EXPECT_EQ(Sprites().size(), 1u);

    // A root without lane windows: no handlers, and the geometry stays.
    KVWnd* bare = Make(env.Root(), L"Wnd_bare", 0, 0, 100, 100);
    // Bind on a root without Pic_chattackline leaves m_pLaneWnd null but keeps the earlier
    // geometry and baseline.
    lane.Bind(bare);
    EXPECT_EQ(lane.m_pLaneWnd, nullptr);
    EXPECT_EQ(lane.Geometry().laneLength, 800);
    EXPECT_EQ(lane.m_fBaselineY, 200.0f);
}

TEST_F(LaneDrawOrder, EveryMatchsLayoutDrawsTheTowersAndTheLaneOnceEvenWhereTheLastOneStood)
{
    // Each match builds its layout anew under the same parent, so the new windows may stand at
    // the addresses of the last match's.
    KVWnd* holder = Make(env.Root(), L"Wnd_holder", 0, 0, 1024, 768);
    struct Windows {
        KVWnd* layout;
        KVWnd* tower;
        KVWnd* lane;
    };
    auto build = [&] {
        // Each build makes a fresh layout under holder with the user tower, the lane and the enemy
        // tower.
        KVWnd* layout = Make(holder, L"Wnd_LayoutBattleUser", 0, 0, 1024, 768);
        Windows w{layout, Make(layout, L"Pic_tower_user", 900, 300, 60, 120),
                  Make(layout, L"Pic_chattackline", 100, 40, 800, 160)};
        Make(layout, L"Pic_tower_enemy", 40, 300, 60, 120);
        return w;
    };
    Player player;
    Player_CPU opponent;
    auto count = [&](int texture) {
        int n = 0;
        for (const Drawn& d : Sprites())
            n += d.handle == texture ? 1 : 0;
        return n;
    };
    for (int match = 1; match <= 3; ++match) {
        SCOPED_TRACE(match);
        Windows w = build();
        // Entered twice on the same live windows: still one handler each.
        for (int entry = 0; entry < 2; ++entry) {
            player.Init(holder, nullptr);
            opponent.Init(holder);
            lane.Bind(holder);
        }
        player.Update(0.0f);
        opponent.Update(0.0f);
        lane.PlaceMine(-1, 0, 0);
        backend.sprites.clear();
        // Drawing the user tower's window yields one sprite of each tower texture, so no tower
        // handler was hung twice.
        w.tower->Draw();
        EXPECT_EQ(count(towerUser), 1);
        EXPECT_EQ(count(towerEnemy), 1);
        backend.sprites.clear();
        w.lane->Draw();
        EXPECT_EQ(count(mine), 1);
        // Reset and DetachWindow end the match before the next layout is built under the same
        // holder.
        lane.Reset();
        kv::GetKVSystem().DetachWindow(w.layout);
    }
}

TEST_F(LaneDrawOrder, UnitsComeOutInLayersWithTheWeakestOfASideOnTop)
{
    lane.Bind(root);
    lane.LaunchPlayer(50, 0)->m_fPosition = 100.0f;   // x 800
    lane.LaunchPlayer(20, 1)->m_fPosition = 50.0f;    // x 850
    lane.LaunchEnemy(80, 0, 0)->m_fPosition = 100.0f; // x 200
    lane.LaunchEnemy(10, 2, 0)->m_fPosition = 30.0f;  // x 130
    lane.DrawLane();

    std::vector<Drawn> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 8u);
    // Walking animations: the enemies strongest first, then the players strongest first, each
    // standing on the baseline (scale 0.2 + 0.8 x power / 100).
    const int walkers[4] = {enemy, enemy, user, user};
    // Player positions count back from laneRight 900 and enemy positions forward from laneLeft
    // 100; an enemy sprite is moved left by its scaled width, 40 x 0.84 for power 80, and every
    // walker's top is 200 less 44 x scale.
    const float xs[4] = {200.0f - 40.0f * 0.84f, 130.0f - 40.0f * 0.28f, 800.0f, 850.0f};
    // Powers 80, 10, 50 and 20 give scales 0.84, 0.28, 0.6 and 0.36.
    const float scales[4] = {0.84f, 0.28f, 0.6f, 0.36f};
    // Within each side the weakest is drawn last, so it lands on top of the stronger ones.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i].handle, walkers[i]) << i;
        EXPECT_NEAR(drawn[i].x, xs[i], 1e-3f) << i;
        EXPECT_NEAR(drawn[i].y, 200.0f - 44.0f * scales[i], 1e-3f) << i;
    }
    // Then the badges in the same order, hanging from the baseline.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(drawn[i].handle, badge) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, 200.0f);
    }
    // The player badge: x + (40 - 42) x 0.6 / 2 - 44 / 2.
    EXPECT_NEAR(drawn[6].x, 800.0f - 0.6f - 22.0f, 1e-3f);
    // The enemy badge: x - ((40 - 42) x 0.84 / 2 + 44 / 2).
    EXPECT_NEAR(drawn[4].x, 200.0f - (-0.84f + 22.0f), 1e-3f);

    // The vectors are front first again afterwards.
    EXPECT_EQ(lane.m_PlayerUnits[0]->m_nPower, 50);
    EXPECT_EQ(lane.m_EnemyUnits[0]->m_nPower, 80);
}

TEST_F(LaneDrawOrder, AnItemIsDrawnOnTheBaselineWhileItFallsOrLies)
{
    lane.Bind(root);
    lane.DrawLane();
    // Without an item nothing is drawn.
    EXPECT_TRUE(Sprites().empty());

    lane.DropItem(2, 300.0f);
    lane.DrawLane();
    std::vector<Drawn> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].handle, item);
    EXPECT_FLOAT_EQ(drawn[0].x, 300.0f);
    // The item stands at the drop x, 300, with its 40 px height above the baseline: 200 - 40 =
    // 160.
    EXPECT_FLOAT_EQ(drawn[0].y, 160.0f);

    // After 0.3 s the item has landed and is still drawn, once.
    lane.Update(0.3f);
    backend.sprites.clear();
    lane.DrawLane();
    EXPECT_EQ(Sprites().size(), 1u);

    lane.Reset();
    backend.sprites.clear();
    lane.DrawLane();
    // Reset takes the item away, so nothing is drawn again.
    EXPECT_TRUE(Sprites().empty());
}

} // namespace
