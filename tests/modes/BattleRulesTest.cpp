// The battle's rules without a screen: the smallest-stack shot and the whole stack, the cube
// reward, ranking values and mode keys, the item timer's range, and the ghost file name rebuilt
// inside the play-data folder.
#include "modes/BattleRules.h"
#include "board/GameSeams.h"
#include "data/Records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

TEST(BattleRulesTest, TheSmallestStackShotAndTheWholeStack)
{
    struct Case {
        int counts[3];
        int colour;
        int bullets;
    };
    const Case cases[] = {
        {{130, 250, 90}, 0, 30}, // the smallest non-zero remainder
        {{200, 100, 0}, 1, 100}, // all full hundreds: the smallest count fires a hundred
        {{0, 0, 0}, -1, 0},      // nothing
        {{45, 0, 45}, 0, 45},    // a tie goes to the lower colour
        {{300, 7, 100}, 1, 7},   {{100, 100, 100}, 0, 100},
    };
    for (const Case& c : cases) {
        const battle::StackChoice choice = battle::ChooseSmallestStack(c.counts);
        EXPECT_EQ(choice.colour, c.colour) << c.counts[0] << " " << c.counts[1] << " " << c.counts[2];
        EXPECT_EQ(choice.bullets, c.bullets) << c.counts[0] << " " << c.counts[1] << " " << c.counts[2];
    }
    EXPECT_EQ(battle::BulletsToFire(250, true), 250);
    EXPECT_EQ(battle::BulletsToFire(250, false), 50);
    EXPECT_EQ(battle::BulletsToFire(300, false), 100);
    EXPECT_EQ(battle::BulletsToFire(0, true), 0);
}

TEST(BattleRulesTest, CubeRewardsRankingValuesAndModeKeys)
{
    RankEntry table[RankingTable::kPlaces];
    std::strcpy(table[2].name, "Someone");
    table[1].isNew = 1;
    EXPECT_EQ(battle::CubeReward(table, 3), 74); // 54 + 100 / 5
    std::strcpy(table[2].name, kLocalPlayerName);
    EXPECT_EQ(battle::CubeReward(table, 3), 37); // halved above the player's own older entry
    table[1].isNew = 0;
    EXPECT_EQ(battle::CubeReward(table, 3), 0); // no new entry
    table[5].isNew = 1;
    EXPECT_EQ(battle::CubeReward(table, 12), 3); // the sixth place
    table[5].isNew = 0;
    table[0].isNew = 1;
    EXPECT_EQ(battle::CubeReward(table, 13), 72 + 150);
    EXPECT_EQ(battle::CubeReward(nullptr, 3), 0);

    const battle::RankingValues lost = battle::RankingFor(0.0f, 95.5f);
    EXPECT_EQ(lost.score, 0);
    EXPECT_EQ(lost.time, 999905);
    const battle::RankingValues won = battle::RankingFor(512.7f, 80.9f);
    EXPECT_EQ(won.score, 512);
    EXPECT_EQ(won.time, 80);

    EXPECT_EQ(battle::ModeKey(2, "EASY"), "BATTLE.FREEPLAY.EASY");
    EXPECT_EQ(battle::ModeKey(9, "GEEK"), "BATTLE.GEEKPLAY.GEEK");
    EXPECT_EQ(battle::ModeKey(13, "X"), "BATTLE.SELFPLAY");
    EXPECT_EQ(battle::CubeBonus(4), 200);
    EXPECT_EQ(battle::CubeBonus(14), 0);
}

TEST(BattleRulesTest, TheItemTimerSpansItsRangeWithFifteenBitRandoms)
{
    EXPECT_FLOAT_EQ(battle::ItemTimer(0), 12.0f);
    EXPECT_FLOAT_EQ(battle::ItemTimer(32767), 44.767f);
    GameRandom random(99);
    for (int i = 0; i < 2000; ++i) {
        const float t = battle::ItemTimer(random.Next());
        EXPECT_GE(t, 12.0f);
        EXPECT_LE(t, 44.767f);
    }
}

TEST(BattleRulesTest, AGhostFallbackNameStaysInsideThePlayDataFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"data/PlayData/Ghost01.gst", "Ghost01.gst"},
        {"../../etc/passwd", "passwd"},
        {"C:\\x\\evil.gst", "evil.gst"},
        {"..", "BattleGhost.gst"},
        {"", "BattleGhost.gst"},
        {"we ird*name?.gst", "weirdname.gst"},
        {".hidden", "hidden"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(battle::SafeGhostFileName(in), out) << in;
}

} // namespace
