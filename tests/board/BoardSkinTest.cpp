// The board's skin-table indexes against the names the skin table reads.
#include "SkinFixture.h"

#include "board/BoardSkin.h"
#include "engine/SkinTable.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

// Each case pairs an index constant, sometimes offset into a run of entries, with the key expected
// at that slot. A failing case prints the index so the mismatched slot is easy to find.
TEST(BoardSkinEntries, IndexesNameTheSkinTableKeys)
{
    // KeyNames is indexed directly by the skin constants, so every index checked here has to fall
    // inside the table.
    const auto& keys = CSkinTable::KeyNames();
    struct Case {
        int index;
        const char* key;
    };
    // The offset cases such as kSkinBlockSmall + 6 and kSkinBlockHandBottom + 2 check that runs of
    // entries stay contiguous from their base. The digit cases add a style offset to
    // kSkinDigitStyleBase. Keys are compared as exact strings, so any change to a key's spelling
    // in the table fails here.
    for (Case c : {Case{kSkinBlockSmall, "Block1S"},
                   Case{kSkinBlockSmall + 6, "BlockRockS"},
                   Case{kSkinBlockClearBonus, "BlockClearBouns"},
                   Case{kSkinBlockMagicTurn, "BlockMagicTurn"},
                   Case{kSkinBlockLarge, "Block1L"},
                   Case{kSkinBlockLarge + 6, "BlockRockL"},
                   Case{kSkinBlockNumColor, "BlockNumColor"},
                   Case{kSkinBlockPoint, "BlockPoint1"},
                   Case{kSkinBlockPointLarge + 2, "BlockPoint3R"},
                   Case{kSkinBlockPointNum, "BlockPointNum"},
                   Case{kSkinBlockPointColor, "BlockPointColor"},
                   Case{kSkinEffectCombo, "Effect_Combo"},
                   Case{kSkinEffectSCombo, "Effect_SCombo"},
                   Case{kSkinEffectComboBreak, "Effect_Combo_Break"},
                   Case{kSkinEffectStarOver, "Effect_StarOver"},
                   Case{kSkinBlockPin, "BlockPin"},
                   Case{kSkinBlockErase, "BlockErase"},
                   Case{kSkinBlockHandRight, "BlockHandRight1"},
                   Case{kSkinBlockHandBottom + 2, "BlockHandBottom3"},
                   Case{kSkinDigitStyleBase + kDigitComboRate, "Num_Common_ComboRate"},
                   Case{kSkinDigitStyleBase + kDigitComboCount, "Num_Common_ComboCount"},
                   Case{kSkinDigitStyleBase + kDigitBlockClearLargeWhite, "Num_Common_BlockClear_Effect_Large_White"},
                   Case{kSkinDigitStyleBase + kDigitComboEffect, "Num_Common_Combo_Effect"}})
        EXPECT_STREQ(keys[c.index], c.key) << c.index;
}

} // namespace
