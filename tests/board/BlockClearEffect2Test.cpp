// The animations of removed blocks: the scene each state plays and draws, and entries that have
// no player going at once.
#include "SkinFixture.h"

#include "board/BlockClearEffect2.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

// Each case adds one entry, checks the scenes its state picks, and checks that the entry lives
// just under the scene's length and is gone just after it.
TEST(BoardEffects, ClearEntriesPlayAndDrawTheSceneTheirStateSelects)
{
    struct Case {
        int flag, row, kind, state, points;
        const char* played;
        const char* drawn;
        int skinIndex;
        float life; // seconds, the played scene's length
    };
    for (Case c : {Case{1, 1, 2, 0, 150, "ENTER", "ENTER", kSkinBlockLarge + 1, 0.4f},
                   Case{0, 1, 2, 0, 150, "DOWN", "DOWN", kSkinBlockLarge + 1, 0.3f},
                   Case{0, 0, 3, 1, 0, "LEAVE", "LEAVE", kSkinBlockSmall + 2, 0.4f},
                   Case{0, 1, 1, 5, 0, "DOWN", "LEAVE", kSkinBlockMagicTurn, 0.3f},
                   Case{0, 1, 1, 4, 0, "DISABLE", "DISABLE", kSkinBlockClearBonus, 0.4f},
                   Case{0, 0, 3, 8, 0, "DOWN", "DOWN", kSkinBlockPointLarge + 2, 0.3f},
                   Case{0, 0, 1, 9, 0, "DOWN", "DOWN", kSkinBlockErase, 0.3f}}) {
        SkinFixture skin;
        BlockClearEffect2 effect;
        effect.LoadAnimations();
        // Every case adds at position (0, 0). Only flag, row, kind, state and points vary between
        // cases.
        effect.Add(c.flag, c.row, c.kind, c.state, c.points, 0, 0);
        const BlockClearEffect2::Entry& entry = effect.GetEntries()[0];
        EXPECT_STREQ(BlockClearEffect2::PlayedScene(entry), c.played) << c.state;
        EXPECT_STREQ(BlockClearEffect2::DrawnScene(entry), c.drawn) << c.state;
        // Advances the effect to 0.05 s short of the scene's length (0.35 s for a 0.4 s scene), so
        // the entry must still exist and be drawn with its skin index.
        effect.Update(c.life - 0.05f);
        ASSERT_EQ(effect.GetEntries().size(), 1u) << c.state;
        effect.Draw(nullptr);
        EXPECT_EQ(skin.Drawn(c.skinIndex).size(), 1u) << c.state;
        // The extra 0.1 s carries the total 0.05 s past the length (0.45 s for a 0.4 s scene), so
        // the entry must be removed.
        effect.Update(0.1f);
        EXPECT_TRUE(effect.GetEntries().empty()) << c.state;
    }
}

TEST(BoardEffects, ClearEntriesWithoutAPlayerGoAtOnce)
{
    SkinFixture skin;
    BlockClearEffect2 effect;
    effect.LoadAnimations();
    effect.Add(0, 0, 1, 10, 0, 0, 0); // state above 9
    effect.Add(0, 0, 5, 7, 0, 0, 0);  // point sprite of a stone
    effect.Add(0, 3, 1, 0, 0, 0, 0);  // no such row
    // A zero-length update is enough to remove all three, so entries without a player are dropped
    // at the first update, not after some lifetime.
    effect.Update(0.0f);
    EXPECT_TRUE(effect.GetEntries().empty());
}

} // namespace
