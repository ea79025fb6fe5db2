// The online opponent's tower: its face follows the shown hit points frame by frame.
#include "online/Player_Net.h"
#include "lane/Player.h"

#include <gtest/gtest.h>

namespace {

TEST(Player_NetTest, TheFaceCountsFramesFromTheShownHitPoints)
{
    struct Face {
        int hp;
        int scene;
    };
    for (Face f : {Face{1000, 2}, Face{999, 3}, Face{500, 7}, Face{112, 9}, Face{1, 9}, Face{0, 10}})
        EXPECT_EQ(Player_Net::FaceScene(f.hp), f.scene) << f.hp;

    // The battle's opponent shows its first frame at full hit points.
    EXPECT_EQ(TowerDisplay::TowerScene(1000), 1);
}

} // namespace
