// The logic-puzzle play scene headless, on the shipped layouts: a puzzle's clear and failure
// with their records and cubes, the running and best times, next puzzle and the way back to the
// chooser's page.
#include "LogicPuzzleFixture.h"
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "board/GameMessages.h"
#include "menus/PopUpResult.h"
#include "modes/VanteoScene_IQ.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace iqtest;

class VanteoScene_IQTest : public LogicPuzzleTest {};

TEST_F(VanteoScene_IQTest, APuzzleIsClearedOnceRecordedAndPaid)
{
    AddPuzzles("Easy", 2, kOneSquareClean);
    GameConfig.cubes = 9996;
    StartPlaying(0, 0);
    EXPECT_EQ(Text(play->m_pLayout, L"Label_iq_filename"), L"p01");
    EXPECT_TRUE(Shown(play->m_pLayout, L"Pic_iq_easy"));
    EXPECT_FALSE(Shown(play->m_pLayout, L"Pic_iq_hard"));
    EXPECT_FALSE(Shown(play->m_pLayout, L"Pic_iq_bufferback"));
    Run(play, 20, 0.1f); // 2 s
    ClickCell(play->m_pBoard, 0, 7);
    Run(play, 40);
    EXPECT_EQ(play->m_nState, kGameStateFinished);
    EXPECT_EQ(play->m_pBoard->frozen, 1);
    // Several wins (the board repeats its message until frozen) give one record.
    SendWin(play);
    RankEntry* table = FindRankingTable(RANK_PUZZLE, "Data/Puzzle/Easy/p01.pz0");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].score, 100);
    EXPECT_GE(table[0].time, 200); // two seconds, and the clear's own time
    EXPECT_LE(table[0].time, 300);
    EXPECT_EQ(table[1].score, -1);
    EXPECT_EQ(GameConfig.cubes, 9999); // 7 earned, capped
    EXPECT_TRUE(Shown(play->m_pLayout, L"Pic_effect_highlight_small"));
    // The next puzzle starts without the clear's highlight.
    EXPECT_EQ(play->NextPuzzle(), 1);
    Run(play, 20);
    EXPECT_EQ(play->m_nPuzzleIndex, 1);
    EXPECT_FALSE(Shown(play->m_pLayout, L"Pic_effect_highlight_small"));
}

TEST_F(VanteoScene_IQTest, TheFirstLooseBlockRemovedFailsThePuzzle)
{
    AddPuzzles("Normal", 1);
    StartPlaying(0, 1);
    ClickCell(play->m_pBoard, 7, 7); // the loose red block
    EXPECT_EQ(play->m_nState, kGameStateFinished);
    EXPECT_EQ(play->m_pResultLose->m_nShowSound, VanteoScene_IQ::kSoundFail);
    RankEntry* table = FindRankingTable(RANK_PUZZLE, "Data/Puzzle/Normal/p01.pz0");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].score, -1);
    // A win after the failure changes nothing.
    SendWin(play);
    EXPECT_EQ(table[1].score, -1);
    EXPECT_EQ(table[1].time, -1);
}

TEST_F(VanteoScene_IQTest, RunningAndBestTimesShowAsDigits)
{
    AddPuzzles("Easy", 1);
    InsertRankingScore(RANK_PUZZLE, "Data/Puzzle/Easy/p01.pz0", 100, 12345);
    StartPlaying(0, 0);
    EXPECT_TRUE(Shown(play->m_pLayout, L"Wnd_record"));
    play->m_pBoard->playTime = 83.456f;
    Run(play, 1, 0.0f);
    EXPECT_EQ(play->m_CurrentTime[0].m_nTarget, 1);
    EXPECT_EQ(play->m_CurrentTime[1].m_nTarget, 23);
    EXPECT_EQ(play->m_CurrentTime[2].m_nTarget, 45);
    EXPECT_EQ(play->m_BestOn[0].m_nTarget, 2);
    EXPECT_EQ(play->m_BestOff[1].m_nTarget, 3);
    EXPECT_EQ(play->m_BestOn[2].m_nTarget, 45);
    EXPECT_TRUE(Shown(play->m_pLayout, L"Wnd_record"));
    play->m_pBoard->playTime = 123.5f; // past the best time
    Run(play, 1, 0.0f);
    EXPECT_FALSE(Shown(play->m_pLayout, L"Wnd_record"));
}

TEST_F(VanteoScene_IQTest, NextPuzzleAndTheWayBackToTheChoosersPage)
{
    AddPuzzles("Hard", 18);
    StartPlaying(16, 2);
    // Next and retry wait for the introduction to end.
    play->Restart(0, 0);
    ASSERT_EQ(play->m_nState, kGameStateStart);
    EXPECT_EQ(play->NextPuzzle(), 0);
    EXPECT_EQ(play->m_nPuzzleIndex, 16);
    Run(play, 15);
    EXPECT_EQ(play->NextPuzzle(), 1);
    EXPECT_EQ(play->m_nPuzzleIndex, 17);
    EXPECT_EQ(Text(play->m_pLayout, L"Label_iq_filename"), L"p18");
    Run(play, 15);
    // Next on the last puzzle goes back to the chooser on that puzzle's page.
    play->NextPuzzle();
    EXPECT_EQ(manager->GetCurrentScene(), chooser);
    EXPECT_EQ(chooser->m_nTab, 2);
    EXPECT_EQ(chooser->m_nPage, 2);
}

TEST_F(VanteoScene_IQTest, APuzzleOfTypeOneStartsWithABufferBlockInHand)
{
    data.Write("Puzzle/User/held.pz1", PuzzleBytes({"........", "........", "........", "........", "........",
                                                    "........", "BB......", "BB......"}));
    StartPlaying(0, 3);
    EXPECT_EQ(play->m_Hand.bufferInHand, 1);
    EXPECT_TRUE(Shown(play->m_pLayout, L"Pic_iq_bufferback"));
    EXPECT_TRUE(Shown(play->m_pLayout, L"Pic_iq_bufferblock"));
    ClickCell(play->m_pBoard, 5, 7); // an empty cell: the buffer block goes down
    Run(play, 1);
    EXPECT_EQ(play->m_pBoard->CellAt(5, 7)->kind, kBlockBuffer);
    EXPECT_FALSE(Shown(play->m_pLayout, L"Pic_iq_bufferblock"));
    ClickCell(play->m_pBoard, 5, 7); // and back into the hand
    Run(play, 1);
    EXPECT_TRUE(Shown(play->m_pLayout, L"Pic_iq_bufferblock"));
    EXPECT_EQ(play->m_nState, kGameStatePlaying);
}

TEST_F(VanteoScene_IQTest, AnEmptyListOrAnIndexOutsideItGoesBackToTheChooser)
{
    testsupport::LogCapture logged;
    LoadPuzzleConfig(kPuzzleFolders[0]);
    manager->SetFirstScene(kPuzzlePlaySceneName, 0, 0);
    EXPECT_EQ(play->m_pBoard, nullptr);
    EXPECT_TRUE(logged.Contains(L"not in the puzzle list"));
    manager->DispatchMessages();
    EXPECT_EQ(manager->GetCurrentScene(), chooser);

    AddPuzzles("Easy", 3);
    LoadPuzzleConfig(kPuzzleFolders[0]);
    manager->ChangeScene(kPuzzlePlaySceneName, 3, 0);
    EXPECT_EQ(play->m_pBoard, nullptr);
    manager->DispatchMessages();
    EXPECT_EQ(manager->GetCurrentScene(), chooser);
}


} // namespace
