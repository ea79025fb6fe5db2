// The animation lengths the effects read from the shared animation sets, and effects whose
// animation files are missing letting their entries go at the first update.
#include "SkinFixture.h"

#include "board/BlockClearEffect.h"
#include "board/BlockClearEffect2.h"
#include "board/ComboEffect.h"
#include "board/GameSinks.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

TEST(BoardEffects, AnimationLengthsComeFromTheSharedSets)
{
    SkinFixture skin;
    AnimationLibraryLengths& lengths = GetAnimationLibraryLengths();
    EXPECT_FLOAT_EQ(lengths.SceneLength("skin61.xml", "DOWN"), 0.3f);
    EXPECT_FLOAT_EQ(lengths.SceneLength("skin61.xml", "NORMAL"), 0.4f);
    EXPECT_FLOAT_EQ(lengths.SceneLength("skin61.xml", "nothing"), 0.0f);
    EXPECT_FLOAT_EQ(lengths.SceneLength("missing.xml", "DOWN"), 0.0f);
    EXPECT_FLOAT_EQ(lengths.SceneLength("", "DOWN"), 0.0f);
}

TEST(BoardEffects, WithoutTheirAnimationFilesEntriesGoAtTheFirstUpdate)
{
    BlockClearEffect clear;
    BlockClearEffect2 clear2;
    ComboEffect combo;
    clear.LoadAnimations();
    clear2.LoadAnimations();
    clear.Add(0, 1, 0, 0);
    clear2.Add(0, 0, 1, 0, 0, 0, 0);
    combo.Add(10, 0, 0);
    clear.Update(0.001f);
    clear2.Update(0.001f);
    combo.Update(0.001f);
    EXPECT_TRUE(clear.GetEntries().empty());
    EXPECT_TRUE(clear2.GetEntries().empty());
    EXPECT_TRUE(combo.GetEntries().empty());
    // Without the colour layout the numbers keep colours of their own; kinds past the star draw black.
    EXPECT_NE(clear2.m_Colours[1], 0u);
    EXPECT_EQ(clear2.m_Colours[5], 0u);
}

} // namespace
