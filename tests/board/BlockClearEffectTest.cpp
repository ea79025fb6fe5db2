// The block sprites of single clicks and squares: entries on one player live independently,
// leave in order and draw where they were added.
#include "SkinFixture.h"

#include "board/BlockClearEffect.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

TEST(BoardEffects, EntriesOnOnePlayerLiveIndependentlyAndLeaveInOrder)
{
    SkinFixture skin;
    BlockClearEffect effect;
    effect.LoadAnimations();
    effect.Add(0, 2, 10, 10);
    effect.Update(0.2f);
    effect.Add(0, 2, 20, 20);
    effect.Add(1, 9, 0, 0); // no such kind
    effect.Add(2, 1, 0, 0); // no such row
    ASSERT_EQ(effect.GetEntries().size(), 2u);
    effect.Update(0.25f); // the first is past the 0.4 s of "DISABLE"
    ASSERT_EQ(effect.GetEntries().size(), 1u);
    EXPECT_FLOAT_EQ(effect.GetEntries()[0].x, 20);
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 100, 0, 0);
    effect.Draw(&shift);
    ASSERT_EQ(skin.Drawn(kSkinBlockSmall + 1).size(), 1u);
    EXPECT_FLOAT_EQ(skin.renderer.sprites[0].matrix._41, 120);
    effect.Update(0.2f);
    EXPECT_TRUE(effect.GetEntries().empty());
}

} // namespace
