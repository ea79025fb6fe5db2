// What the headless tests of the logic-puzzle scenes share: the shipped layouts, the play scene,
// the editor, the editor's test and the chooser registered with the scene manager, puzzle files
// drawn as pictures, and frames that deliver the scene messages as the main loop does.
#pragma once

#include "ModeSceneFixture.h"
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "board/GameMessages.h"
#include "engine/AnimationXml.h"
#include "engine/SceneMessage.h"
#include "kv/KVFactories.h"
#include "kv/KVLabel.h"
#include "kv/KVVanteoAnimButton.h"
#include "kv/KVWnd.h"
#include "modes/ModeSceneKit.h"
#include "modes/PuzzleLayout.h"
#include "modes/VanteoPuzzleEditorScene.h"
#include "modes/VanteoPuzzleSelectScene2.h"
#include "modes/VanteoScene_IQ.h"
#include "modes/VanteoScene_IQEditorTest.h"
#include "support/TempDir.h"

#include <dialogs/CommonDialogs.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace iqtest {

using enginetest::animxml::FileXml;
using enginetest::animxml::SceneXml;

// Reaches the shipped data folder relative to the fixtures folder, so tests load the real layouts
// and animation files.
inline const std::string kShippedData = std::string(QUIBLY_FIXTURES_DIR) + "/../../data/data/";

// Puzzle files from pictures: '.' empty, R G B colours 3 2 1, 'r' fixed red, W
// wall, 'F' buffer.
inline std::string PuzzleBytes(std::initializer_list<const char*> rows, uint32_t id = kPuzzleLayoutId)
{
    // Cells are row-major, eight to a row: picture character col of row r goes to cell col + r ×
    // 8. A shorter row stops early and leaves its remaining cells untouched.
    PuzzleLayout layout;
    layout.SetId(id);
    int row = 0;
    for (const char* line : rows) {
        for (int col = 0; col < 8 && line[col]; ++col) {
            uint16_t word = 0;
            switch (line[col]) {
            case 'B':
                word = 1;
                break;
            case 'G':
                word = 2;
                break;
            case 'R':
                word = 3;
                break;
            case 'r':
                // The red value 3 with the 0x200 bit added, giving 0x203, which the picture key
                // above calls fixed red.
                word = 3 | 0x200;
                break;
            case 'S':
                word = 4;
                break;
            case 'O':
                word = 5;
                break;
            case 'F':
                word = 6;
                break;
            case 'W':
                word = 7;
                break;
            // Any other character, '.' included, writes 0.
            default:
                break;
            }
            layout.SetCell(col + row * 8, word);
        }
        ++row;
    }
    // The file content is the layout's raw bytes, exactly layout.Size() long.
    return std::string(reinterpret_cast<const char*>(layout.Data()), layout.Size());
}

// A blue big block at the bottom left and one loose red block: one click clears
// the puzzle.
inline const std::string kOneSquare = PuzzleBytes(
    {"........", "........", "........", "........", "........", "........", "BB......", "BB.....R"});
// The same board without the loose red block, so the puzzle has nothing that fails it.
inline const std::string kOneSquareClean = PuzzleBytes(
    {"........", "........", "........", "........", "........", "........", "BB......", "BB......"});

class LogicPuzzleTest : public modetest::ModeSceneTest<> {
protected:
    void SetUp() override
    {
        // Dialog answers are queued globally; clearing them here and in TearDown keeps one test's
        // answers away from another's dialogs.
        platform::ClearDialogAnswers();
        kv.iface.dataPath = L"data/";
        // The game's own labels and animated buttons, as the program registers
        // them.
        kv.system->GetRegistry().Unregister(L"Label");
        kv.system->GetRegistry().Register(&kv::KVLabelFactory::Instance());
        kv.system->GetRegistry().Unregister(L"AnimButton");
        kv.system->GetRegistry().Register(&KVVanteoAnimButtonFactory::Instance());
        for (const char* file : {"LayoutIQPuzzle.xml", "LayoutIQPuzzleEditor.xml", "LayoutPuzzleBack.xml"})
            AddLayout(std::string("layout/") + file, testsupport::ReadFile(kShippedData + "layout/" + file));
        for (const char* file :
             {"iqpuzzle_select.xml", "iqpuzzle_select_UIAnimation.xml", "LayoutIQPuzzleEditor_UIAnimation.xml"})
            data.Write(file, testsupport::ReadFile(kShippedData + file));
        data.Write("anim/readygo.xml", FileXml(SceneXml("readygo", {{0}, {500}})));
        WriteSkin("LayoutIQPuzzle=\"LayoutIQPuzzle.xml\" LayoutIQPuzzleEditor=\"LayoutIQPuzzleEditor.xml\" "
                  "LayoutPuzzleBack=\"LayoutPuzzleBack.xml\" Effect_ReadyGo=\"readygo.xml\"");
        // A small puzzle config with RotateTime 0.2 is written for the play scene to read.
        data.Write("PlayData/QuiblyConfig_IQPuzzle.xml", "<VanteoPuzzleConfig><Setting "
                                                         "RotateTime=\"0.2\"/></VanteoPuzzleConfig>");
        // Rankings, play records and this game's state are reset, and cubes start at 0, so each
        // test counts rewards from a known start.
        ClearRanking();
        LoadPlayRecord();
        ResetThisGame();
        GameConfig.cubes = 0;
        // All four scenes are built on the one `layout` member, so an edit in the editor shows in
        // layout.Cell and carries into the editor test.
        play = new VanteoScene_IQ(layout);
        editor = new VanteoPuzzleEditorScene(layout);
        editorTest = new VanteoScene_IQEditorTest(layout);
        chooser = new VanteoPuzzleSelectScene2(layout);
        StartManager({play, editor, editorTest, chooser});
    }
    void TearDown() override
    {
        // The base fixture tears down first; the queued dialog answers are cleared after it.
        modetest::ModeSceneTest<>::TearDown();
        platform::ClearDialogAnswers();
    }
    // Puzzle files of a tab's folder, named in list order.
    void AddPuzzles(const char* folder, int count, const std::string& bytes = kOneSquare)
    {
        for (int i = 0; i < count; ++i) {
            char name[64];
            // For folder "Easy" and i = 0 this gives "Puzzle/Easy/p01.pz0". Two-digit padding
            // keeps name order equal to list order up to 99 files.
            std::snprintf(name, sizeof name, "Puzzle/%s/p%02d.pz0", folder, i + 1);
            data.Write(name, bytes);
        }
    }

    // One frame updates the scene, polls the keyboard and dispatches the queued scene messages. At
    // 0.05 s a frame, 15 frames cover 0.75 s.
    void Run(CScene* scene, int frames, float seconds = 0.05f)
    {
        for (int i = 0; i < frames; ++i) {
            scene->Update(seconds);
            Keyboard().Update();
            manager->DispatchMessages();
        }
    }
    void Press(CScene* scene, int vk)
    {
        // The key is down for one polled update and then released and polled again, so the scene
        // sees one single press.
        input.keys.insert(vk);
        Keyboard().Update();
        scene->Update(0.02f);
        input.keys.clear();
        Keyboard().Update();
        manager->DispatchMessages();
    }
    // Plays the ready-go out.
    void StartPlaying(int index, int tab)
    {
        // The tab's puzzle list is loaded before the play scene starts, because the play scene
        // picks its puzzle by index from that list.
        LoadPuzzleConfig(kPuzzleFolders[static_cast<size_t>(tab)]);
        manager->SetFirstScene(kPuzzlePlaySceneName, index, tab);
        Run(play, 15);
        ASSERT_EQ(play->m_nState, kGameStatePlaying);
    }
    void ClickCell(VanteoBlockMap* board, int col, int row)
    {
        // Cells step 45 pixels from the board's origin; +22 aims near the middle of the cell.
        board->Click(board->originX + col * 45 + 22, board->originY + row * 45 + 22);
        manager->DispatchMessages();
    }
    static void SendWin(CScene* scene)
    {
        std::vector<uint8_t> bytes(kSceneMessageDataBytes, 0);
        const int32_t id = MSG_GAME_WIN;
        std::memcpy(bytes.data(), &id, sizeof id);
        // The id is copied into the payload's first four bytes and only those 4 bytes are
        // dispatched.
        scene->Dispatch(MSG_GAME_WIN, bytes.data(), 4);
    }
    std::wstring Text(kv::KVWnd* root, const wchar_t* name)
    {
        auto* label = dynamic_cast<kv::KVLabel*>(modekit::Find(root, name));
        // A missing window, or one that is not a label, yields "<missing>", so a comparison fails
        // with a readable value.
        return label ? label->text : L"<missing>";
    }
    bool Shown(kv::KVWnd* root, const wchar_t* name)
    {
        kv::KVWnd* w = modekit::Find(root, name);
        // This checks only the window's own visibility; Drawn below also requires every parent to
        // be shown.
        return w && w->IsVisible();
    }
    // Shown together with every window above it, so drawn.
    bool Drawn(kv::KVWnd* root, const wchar_t* name)
    {
        kv::KVWnd* w = modekit::Find(root, name);
        return w && w->IsShownRecursive();
    }

    PuzzleLayout layout;
    VanteoScene_IQ* play = nullptr;
    VanteoPuzzleEditorScene* editor = nullptr;
    VanteoScene_IQEditorTest* editorTest = nullptr;
    VanteoPuzzleSelectScene2* chooser = nullptr;
};

} // namespace iqtest
