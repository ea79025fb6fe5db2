// The logic-puzzle editor headless, on the shipped layouts: its palette, file dialogs and test
// flag, and the returns of the editor's test.
#include "LogicPuzzleFixture.h"
#include "modes/VanteoPuzzleEditorScene.h"
#include "engine/SoftwareCursor.h"
#include "modes/VanteoScene_IQEditorTest.h"

#include <dialogs/CommonDialogs.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace iqtest;

class VanteoPuzzleEditorSceneTest : public LogicPuzzleTest {
protected:
    void Enter(int a = 0, int b = 0)
    {
        manager->SetFirstScene(kPuzzleEditorSceneName, a, b);
        Run(editor, 2);
    }
    // Places the selected piece on an empty cell, as the board's report of the
    // click would.
    void PlaceOn(int col, int row)
    {
        ClickCell(editor->m_pBoard, col, row);
        Run(editor, 2);
    }
    std::vector<std::string> Picture() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < 8; ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c) {
                const VanteoBlock* b = editor->m_pBoard->CellAt(c, r);
                char ch = b->present ? ".BGRSOFW"[b->kind & 7] : '.';
                if (b->present && b->fixed)
                    ch = static_cast<char>(std::tolower(ch));
                line += ch;
            }
            rows.push_back(line);
        }
        return rows;
    }
};

TEST_F(VanteoPuzzleEditorSceneTest, ThePalettePlacesPiecesAndClicksRemoveThem)
{
    Enter();
    EXPECT_EQ(Text(editor->m_pLayout, L"Label_filename"), L"--------");
    // Key Q selects the big blue piece: anchored top-left at the clicked cell.
    Press(editor, 'Q');
    EXPECT_EQ(editor->m_nSelectedPiece, 5);
    EXPECT_FALSE(modekit::Find(editor->m_pLayout, L"Anibnt_blockselect_q")->IsEnabled());
    EXPECT_TRUE(modekit::Find(editor->m_pLayout, L"Anibnt_blockselect_1")->IsEnabled());
    PlaceOn(2, 3);
    EXPECT_EQ(editor->m_pBoard->CellAt(2, 3)->corner, 1);
    EXPECT_TRUE(editor->m_pBoard->CellAt(3, 4)->inSquare);
    // At the right or bottom edge, or over another big block, a big piece places
    // nothing.
    PlaceOn(7, 0);
    PlaceOn(0, 7);
    PlaceOn(1, 2);
    EXPECT_EQ(Picture()[0], "........");
    EXPECT_EQ(Picture()[7], "........");
    EXPECT_EQ(Picture()[2], "........");
    EXPECT_EQ(Picture()[3], "..BB....");
    // Over ordinary blocks it goes down and takes their place, flags and all.
    Press(editor, 'D'); // fixed red
    PlaceOn(5, 5);
    EXPECT_EQ(Picture()[5], ".....r..");
    Press(editor, 'W');
    PlaceOn(4, 4);
    EXPECT_EQ(Picture()[4], "..BBGG..");
    EXPECT_EQ(Picture()[5], "....GG..");
    EXPECT_FALSE(editor->m_pBoard->CellAt(5, 5)->fixed);
    // The buffer holds every change, as a valid layout.
    EXPECT_EQ(layout.Cell(2 + 3 * 8), 0x1001);
    EXPECT_EQ(layout.Cell(5 + 5 * 8), 0x0102);
    EXPECT_TRUE(layout.ValidCells());

    // A wall and a fixed stone are removed by the editor, a plain red block by
    // the board, a click on a big block clears it.
    Press(editor, 'G');
    PlaceOn(0, 0);
    Press(editor, 'F');
    PlaceOn(1, 0);
    Press(editor, '3');
    PlaceOn(7, 7);
    EXPECT_EQ(Picture()[0], "Wo......");
    EXPECT_EQ(Picture()[7], ".......R");
    PlaceOn(0, 0);
    PlaceOn(1, 0);
    PlaceOn(7, 7);
    PlaceOn(3, 3);
    Run(editor, 40);
    EXPECT_EQ(Picture()[0], "........");
    EXPECT_EQ(Picture()[7], "........");
    EXPECT_EQ(Picture()[3], "........");
    EXPECT_EQ(layout.Cell(2 + 3 * 8), 0);
}

TEST_F(VanteoPuzzleEditorSceneTest, SaveLoadAndCancelThroughTheDialogs)
{
    Enter();
    Press(editor, 'Q');
    PlaceOn(0, 6);
    const std::string folder = std::filesystem::current_path().string() + "/data/Puzzle/User/";

    // Save without a file asks for one; a cancelled dialog writes nothing.
    platform::QueueDialogAnswer(std::nullopt);
    EXPECT_FALSE(editor->SavePuzzle());
    EXPECT_TRUE(editor->m_FilePath.empty());
    // A typed extension is replaced by ".pzl".
    platform::QueueDialogAnswer(platform::Widen(folder + "mine.txt"));
    EXPECT_TRUE(editor->SavePuzzle());
    EXPECT_EQ(editor->m_FilePath, platform::Widen(folder + "mine.pzl"));
    Run(editor, 1);
    EXPECT_EQ(Text(editor->m_pLayout, L"Label_filename"), L"mine");
    const std::string saved = testsupport::ReadFile(folder + "mine.pzl");
    ASSERT_EQ(saved.size(), kPuzzleLayoutBytes);
    EXPECT_EQ(static_cast<uint8_t>(saved[0]), 2083 & 0xFF);

    // Save As cancelled with a current file writes nothing either.
    PlaceOn(5, 0);
    platform::QueueDialogAnswer(std::nullopt);
    EXPECT_FALSE(editor->SavePuzzleAs());
    EXPECT_EQ(testsupport::ReadFile(folder + "mine.pzl"), saved);

    // Load cancelled keeps the edits on the board; load of the file brings it
    // back.
    platform::QueueDialogAnswer(std::nullopt);
    EXPECT_FALSE(editor->LoadPuzzle());
    EXPECT_TRUE(editor->m_pBoard->CellAt(5, 0)->present);
    platform::QueueDialogAnswer(platform::Widen(folder + "mine.pzl"));
    EXPECT_TRUE(editor->LoadPuzzle());
    EXPECT_FALSE(editor->m_pBoard->CellAt(5, 0)->present);
    EXPECT_EQ(editor->m_pBoard->CellAt(0, 6)->corner, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layout.Data()), layout.Size()), saved);

    // A file that is not a puzzle is refused and changes nothing.
    data.Write("Puzzle/User/broken.pzl", "short");
    platform::QueueDialogAnswer(platform::Widen(folder + "broken.pzl"));
    EXPECT_FALSE(editor->LoadPuzzle());
    EXPECT_EQ(editor->m_FilePath, platform::Widen(folder + "mine.pzl"));

    // A write that fails is reported on the screen and leaves the old file.
    setenv("QUIBLY_FAULT_NO_SPACE", "mine.pzl", 1);
    PlaceOn(5, 0);
    EXPECT_FALSE(editor->SavePuzzle());
    unsetenv("QUIBLY_FAULT_NO_SPACE");
    EXPECT_TRUE(Shown(editor->m_pLayout, L"Label_pleasesave"));
    EXPECT_EQ(testsupport::ReadFile(folder + "mine.pzl"), saved);

    // The new-layout button empties the board and the file name; its file starts
    // with 0.
    editor->NewLayout();
    EXPECT_EQ(layout.Id(), 0u);
    Run(editor, 1);
    EXPECT_EQ(Text(editor->m_pLayout, L"Label_filename"), L"--------");
}

TEST_F(VanteoPuzzleEditorSceneTest, TheTestReturnsWithTheClearedMarkUntilTheNextEdit)
{
    Enter();
    Press(editor, 'Q');
    PlaceOn(0, 6);
    Press(editor, '3');
    PlaceOn(7, 0);
    // A test that removes a loose block returns without the mark.
    manager->ChangeScene(kPuzzleEditorTestSceneName, -1, 0);
    ASSERT_EQ(manager->GetCurrentScene(), editorTest);
    Run(editorTest, 1);
    EXPECT_EQ(editorTest->m_nState, kGameStatePlaying); // a test starts at once
    Run(editorTest, 20);
    ClickCell(editorTest->m_pBoard, 7, 7); // the red block has fallen
    EXPECT_EQ(manager->GetCurrentScene(), editor);
    EXPECT_EQ(editor->m_bTestCleared, 0);
    EXPECT_TRUE(editor->m_pBoard->CellAt(7, 0)->present); // the layout came back as it was

    // Remove the red block, test again: the clear returns with the mark.
    PlaceOn(7, 0);
    Run(editor, 2);
    manager->ChangeScene(kPuzzleEditorTestSceneName, -1, 0);
    Run(editorTest, 10);
    ClickCell(editorTest->m_pBoard, 0, 7);
    Run(editorTest, 60);
    ASSERT_EQ(manager->GetCurrentScene(), editor);
    EXPECT_EQ(editor->m_bTestCleared, 1);
    Run(editor, 1);
    EXPECT_TRUE(Shown(editor->m_pLayout, L"Anibtn_editor_test_cleared"));
    EXPECT_FALSE(Shown(editor->m_pLayout, L"Anibtn_editor_test"));
    // Each button's text goes with its button: one text at a time in their shared place.
    EXPECT_TRUE(Drawn(editor->m_pLayout, L"Pic_editor_text_test_cleared"));
    EXPECT_FALSE(Drawn(editor->m_pLayout, L"Pic_editor_text_test"));
    // The next placement clears it.
    Press(editor, '1');
    PlaceOn(3, 3);
    EXPECT_EQ(editor->m_bTestCleared, 0);
    Run(editor, 1);
    EXPECT_TRUE(Shown(editor->m_pLayout, L"Anibtn_editor_test"));
    EXPECT_TRUE(Drawn(editor->m_pLayout, L"Pic_editor_text_test"));
    EXPECT_FALSE(Drawn(editor->m_pLayout, L"Pic_editor_text_test_cleared"));
}

TEST_F(VanteoPuzzleEditorSceneTest, RetryPlaysAtOnceAndEndTestKeepsTheLayout)
{
    layout.SetCell(0 + 7 * 8, 1);
    manager->SetFirstScene(kPuzzleEditorTestSceneName, -1, 0);
    kv::EventArgs args;
    editorTest->Retry(args);
    EXPECT_EQ(editorTest->m_nState, kGameStatePlaying);
    EXPECT_EQ(g_Mouse.m_Rects.size(),
              1u); // one whole-screen cursor area, however often shown
    editorTest->EndTest(args);
    manager->DispatchMessages();
    ASSERT_EQ(manager->GetCurrentScene(), editor);
    EXPECT_EQ(editor->m_bTestCleared, 0);
    EXPECT_EQ(editor->m_pBoard->CellAt(0, 7)->kind, 1);
}

} // namespace
