// Combo pop-ups: every tenth combo and a broken chain draw, the rest only live their scene's length.
#include "SkinFixture.h"

#include "board/ComboEffect.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

TEST(BoardEffects, ComboEntriesDrawOnlyEveryTenthComboAndABrokenChain)
{
    SkinFixture skin;
    ComboEffect effect;
    for (int combo : {7, 20, -1})
        effect.Add(combo, 0, 0);
    effect.Draw(nullptr);
    EXPECT_EQ(skin.Drawn(kSkinEffectCombo).size(), 0u);
    EXPECT_EQ(skin.Drawn(kSkinEffectSCombo).size(), 1u);
    EXPECT_EQ(skin.Drawn(kSkinEffectComboBreak).size(), 1u);
    effect.Update(0.39f);
    EXPECT_EQ(effect.GetEntries().size(), 3u);
    effect.Update(0.02f); // all live for the "combo" scene's 0.4 s
    EXPECT_TRUE(effect.GetEntries().empty());
    effect.m_bEnable = false;
    effect.Add(30, 0, 0);
    EXPECT_TRUE(effect.GetEntries().empty());
}

} // namespace
