// The logic-puzzle chooser headless, on the shipped layouts: its pages, slots and records.
#include "LogicPuzzleFixture.h"
#include "data/Records.h"
#include "modes/VanteoPuzzleSelectScene2.h"
#include "support/LogCapture.h"

#include <win32/VirtualKeys.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace iqtest;

class VanteoPuzzleSelectScene2Test : public LogicPuzzleTest {
protected:
    void Enter(int tab, int page) { manager->SetFirstScene(kPuzzleSelectSceneName, tab, page); }
    kv::KVWnd* Root() const { return chooser->m_pLayoutWindow; }
    bool Enabled(const wchar_t* name) { return modekit::Find(Root(), name)->IsEnabled(); }
};

TEST_F(VanteoPuzzleSelectScene2Test, PagesOfEightSlots)
{
    // An empty folder: one page, every slot hidden, both page buttons off.
    Enter(3, 0);
    EXPECT_EQ(Text(Root(), L"Pic_iqpuzzle_page_full"), L"1");
    EXPECT_EQ(Text(Root(), L"Pic_iqpuzzle_page"), L"1");
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(chooser->m_SlotState[k], VanteoPuzzleSelectScene2::kSlotEmpty);
    EXPECT_FALSE(Shown(Root(), L"Pic_iqlist_slot_1"));
    EXPECT_FALSE(Enabled(L"AniBtn_iqpuzzle_next"));
    EXPECT_FALSE(Enabled(L"AniBtn_iqpuzzle_prev"));
    chooser->Leave();

    // Nine puzzles: page 2 shows puzzle number 9 in its first slot only.
    AddPuzzles("Easy", 9);
    Enter(0, 0);
    EXPECT_TRUE(Shown(Root(), L"pic_iqlist_title_easy"));
    EXPECT_FALSE(Shown(Root(), L"pic_iqlist_title_user"));
    EXPECT_EQ(Text(Root(), L"Pic_iqpuzzle_page_full"), L"2");
    EXPECT_TRUE(Enabled(L"AniBtn_iqpuzzle_next"));
    Press(chooser, VK_RIGHT);
    EXPECT_EQ(chooser->m_nPage, 1);
    EXPECT_EQ(Text(Root(), L"Label_iqlist_num_1"), L"9");
    EXPECT_EQ(Text(Root(), L"Label_iqpuzzle_name_1"), L"p09");
    EXPECT_EQ(chooser->m_SlotState[0], VanteoPuzzleSelectScene2::kSlotShown);
    EXPECT_EQ(chooser->m_SlotState[1], VanteoPuzzleSelectScene2::kSlotEmpty);
    EXPECT_FALSE(Enabled(L"AniBtn_iqpuzzle_next"));
    Press(chooser, 'N'); // nothing past the last page
    EXPECT_EQ(chooser->m_nPage, 1);
    Press(chooser, VK_LEFT);
    EXPECT_EQ(chooser->m_nPage, 0);
    EXPECT_EQ(Text(Root(), L"Pic_iqpuzzle_page"), L"1");
    chooser->Leave();

    // A page from outside is kept inside the list.
    Enter(0, 7);
    EXPECT_EQ(chooser->m_nPage, 1);
    chooser->Leave();
    Enter(0, -1);
    EXPECT_EQ(chooser->m_nPage, 0);
}

TEST_F(VanteoPuzzleSelectScene2Test, RecordsShowTheBestTimeAndMarks)
{
    AddPuzzles("Normal", 3);
    const char* paths[] = {"Data/Puzzle/Normal/p01.pz0", "Data/Puzzle/Normal/p02.pz0", "Data/Puzzle/Normal/p03.pz0"};
    // p01: the player holds the first place; p02: a time by someone else above
    // the player's.
    InsertRankingScore(RANK_PUZZLE, paths[0], 100, 12345);
    std::strcpy(FindRankingTable(RANK_PUZZLE, paths[0])[0].name, "##player##");
    InsertRankingScore(RANK_PUZZLE, paths[1], 100, 900);
    InsertRankingScore(RANK_PUZZLE, paths[1], 100, 2000);
    RankEntry* second = FindRankingTable(RANK_PUZZLE, paths[1]);
    std::strcpy(second[0].name, "rival");
    std::strcpy(second[1].name, "##player##");
    // p03: only a failed attempt of the player's, ranked with score -1.
    InsertRankingScore(RANK_PUZZLE, paths[2], -1, 0);
    std::strcpy(FindRankingTable(RANK_PUZZLE, paths[2])[0].name, "##player##");
    Enter(1, 0);
    Run(chooser, 20); // past the in animation
    EXPECT_TRUE(Shown(Root(), L"Pic_iqlist_slot_cleared_1"));
    EXPECT_TRUE(Shown(Root(), L"Pic_iqlist_allclear_1"));
    EXPECT_FALSE(Shown(Root(), L"Pic_iqlist_clear_1"));
    EXPECT_EQ(Text(Root(), L"Label_iqlist_cleared_m_1"), L"02");
    EXPECT_EQ(Text(Root(), L"Label_iqlist_cleared_s_1"), L"03");
    EXPECT_EQ(Text(Root(), L"Label_iqlist_cleared_s2_1"), L"45");
    EXPECT_TRUE(Shown(Root(), L"Pic_iqlist_clear_2"));
    EXPECT_FALSE(Shown(Root(), L"Pic_iqlist_allclear_2"));
    EXPECT_EQ(Text(Root(), L"Label_iqlist_cleared_s_2"), L"20");
    EXPECT_FALSE(Shown(Root(), L"Pic_iqlist_slot_cleared_3"));
    EXPECT_FALSE(Shown(Root(), L"Pic_iqlist_allclear_3"));
    EXPECT_FALSE(Shown(Root(), L"Pic_iqlist_clear_3"));
}

TEST_F(VanteoPuzzleSelectScene2Test, HostileFilesShowEmptyPreviewsAndThePageIsNotReadEveryFrame)
{
    data.Write("Puzzle/User/a_short.pzl", "tiny");
    data.Write("Puzzle/User/b_long.pzl", kOneSquare + "more");
    std::string badKind = kOneSquare;
    badKind[4] = 9; // kind 9
    data.Write("Puzzle/User/c_kind.pzl", badKind);
    std::string badSquare = kOneSquare;
    badSquare[5] = 0x01; // a covered cell without its big block
    data.Write("Puzzle/User/d_square.pzl", badSquare);
    std::filesystem::create_directories("data/Puzzle/User/e_folder.pzl");
    data.Write("Puzzle/User/f_good.pzl", kOneSquare);
    testsupport::LogCapture logged;
    Enter(3, 0);
    const int expected[] = {2, 2, 2, 2, 0};
    // The folder is not listed: five entries, sorted by name.
    EXPECT_EQ(Text(Root(), L"Label_iqpuzzle_name_5"), L"f_good");
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(chooser->m_SlotState[k], expected[k]) << k;
    EXPECT_TRUE(logged.Contains(L"exactly 132 bytes"));
    EXPECT_TRUE(logged.Contains(L"do not form a valid board"));
    // Once the opening animation has ended, frames without a page change read
    // nothing more.
    Run(chooser, 30);
    data.Write("Puzzle/User/f_good.pzl", kOneSquareClean);
    Run(chooser, 30);
    EXPECT_EQ(chooser->m_Previews[4]->CellAt(7, 7)->present, 1);
}

TEST_F(VanteoPuzzleSelectScene2Test, AChosenSlotStartsItsPuzzleAfterTheOutAnimation)
{
    AddPuzzles("Easy", 12);
    Enter(0, 1);
    Run(chooser, 20);
    kv::KVWnd* slot = modekit::Find(Root(), L"AniBtn_iqpuzzle_3");
    ASSERT_NE(slot, nullptr);
    kv::KVRect r = slot->GetAbsoluteRect();
    kv.Click(static_cast<int>(r.left + 50), static_cast<int>(r.top + 50));
    EXPECT_EQ(chooser->m_nPendingChoice, 10);
    Run(chooser, 1);
    EXPECT_EQ(manager->GetCurrentScene(),
              chooser); // the out animation plays first
    Run(chooser, 20);
    EXPECT_EQ(manager->GetCurrentScene(), play);
    EXPECT_EQ(play->m_nPuzzleIndex, 10);
    EXPECT_EQ(play->m_nTab, 0);
}

TEST_F(VanteoPuzzleSelectScene2Test, KeysLeaveAtOnceAndF10WinsOverEscape)
{
    Enter(0, 0);
    input.keys = {VK_F10, VK_ESCAPE};
    Keyboard().Update();
    chooser->Update(0.02f);
    EXPECT_EQ(manager->GetCurrentScene(), editor);
    input.keys.clear();
    Keyboard().Update();
    manager->ChangeScene(kPuzzleSelectSceneName, 0, 0);
    Press(chooser, VK_BACK);
    EXPECT_EQ(log.Count("VanteoMainMenuScene Enter 3 0"), 1u);
}

} // namespace
