/*
 * Runs the puzzle editor: a board whose blocks stay where they are put, a palette of 15 pieces
 * chosen by key or button, and load, save and test controls. Each frame, Update moves the board
 * and the palette, reads keys and the mouse, and passes clicks to the board. The board reports
 * each clicked cell back through OnBlockClicked, and PlaceAt edits that cell and its neighbours,
 * then has the board post its layout. OnBoardLayout copies those cells into m_Layout, which is the
 * buffer that saving writes, loading fills and the test scene is given. m_FilePath and
 * m_bTestCleared decide which name and which test button UpdateTestButtons shows.
 */
#include "modes/VanteoPuzzleEditorScene.h"

#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "engine/LayoutFiles.h"
#include "board/GameMessages.h"
#include "engine/InputSystem.h"
#include "engine/RenderBackend.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundTable.h"
#include "kv/KVButton.h"
#include "kv/KVEventArgs.h"
#include "kv/KVObject.h"
#include "kv/KVSystem.h"
#include "kv/KVVanteoAnimButton.h"
#include "kv/KVWnd.h"
#include "menus/GameWorld.h"
#include "menus/SceneNames.h"
#include "menus/MainMenuScene.h"
#include "modes/ModeSceneKit.h"

#include <dialogs/CommonDialogs.h>
#include <helvane/Log.h>
#include <win32/Files.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <cstring>
#include <filesystem>

using modekit::Find;
using modekit::KeyPressed;

// There are three rows of five pieces, and each row holds the same five kinds in the same order.
// The digit keys give small blocks (big 0), the Q row gives big blocks (big 1), and the A row
// gives fixed blocks (fixed 1). G alone gives kind 7. Entries are matched by index to
// m_PaletteBlocks and to the key loop in Update, so the order here is the palette's order.
const std::array<EditorPiece, kEditorPieces> kEditorPalette = {{
    {'1', L"Anibnt_blockselect_1", L"Pic_block_blue_s", 1, 0, 0},
    {'2', L"Anibnt_blockselect_2", L"Pic_block_green_s", 2, 0, 0},
    {'3', L"Anibnt_blockselect_3", L"Pic_block_red_s", 3, 0, 0},
    {'4', L"Anibnt_blockselect_4", L"Pic_block_stone_s", 5, 0, 0},
    {'5', L"Anibnt_blockselect_5", L"Pic_block_star_s", 4, 0, 0},
    {'Q', L"Anibnt_blockselect_q", L"Pic_block_blue_l", 1, 1, 0},
    {'W', L"Anibnt_blockselect_w", L"Pic_block_green_l", 2, 1, 0},
    {'E', L"Anibnt_blockselect_e", L"Pic_block_red_l", 3, 1, 0},
    {'R', L"Anibnt_blockselect_r", L"Pic_block_stone_l", 5, 1, 0},
    {'T', L"Anibnt_blockselect_t", L"Pic_block_star_l", 4, 1, 0},
    {'A', L"Anibnt_blockselect_a", L"Pic_block_blue_pin", 1, 0, 1},
    {'S', L"Anibnt_blockselect_s", L"Pic_block_green_pin", 2, 0, 1},
    {'D', L"Anibnt_blockselect_d", L"Pic_block_red_pin", 3, 0, 1},
    {'F', L"Anibnt_blockselect_f", L"Pic_block_stone_pin", 5, 0, 1},
    {'G', L"Anibnt_blockselect_g", L"Pic_block_wall", 7, 0, 0},
}};

// --- the editor's board
// -------------------------------------------------------------------------

VanteoBlockMap_IQEditor::VanteoBlockMap_IQEditor(const BoardWorld& world, BoardTuningSource tuning)
    : VanteoBlockMap(world, std::move(tuning))
{
    // The board begins empty and ready, before the scene makes its first NewGame call.
    Reset();
}

// The blocks are destroyed by this class as well as being owned by the base.
VanteoBlockMap_IQEditor::~VanteoBlockMap_IQEditor() { DestroyBlocks(); }

// Each frame advances only what is already in motion, which is clears and star blasts. There is no
// gravity and no refill. When nothing is busy, the groups are relabelled, and a layout that is
// waiting is posted once.
void VanteoBlockMap_IQEditor::Step(float seconds)
{
    UpdateClearQueue(seconds);
    if (IsBusy())
        return;
    // A star blast takes up the whole step, so groups are not relabelled until it has finished.
    if (starBlasts != 0) {
        StarBlastStep();
        return;
    }
    FindGroupCells();
    settled = 1;
    // The flag is cleared before posting, so that one pending change gives exactly one post.
    if (layoutPending) {
        layoutPending = 0;
        PostLayout();
    }
}

// There is no square search in the editor. Reporting 0 groups while marking the turn ready lets
// the base go on without clearing anything.
int VanteoBlockMap_IQEditor::FindGroups()
{
    turnReady = 1;
    return 0;
}

// Flood-fills from each present, non-star, unvisited corner block, taking orthogonal neighbours of
// the same kind. Each group goes into groups as its cell indices followed by -1. For example,
// {9,10,17,-1} is one group of three cells.
int VanteoBlockMap_IQEditor::FindGroupCells()
{
    if (!cells)
        return 0;
    const int count = CellCount();
    std::memset(visited, 0, static_cast<size_t>(count));
    groups.clear();
    bool found = false;
    // Every cell has its joins reset before any check, so outlines from the last pass never stay
    // behind on cells that no longer group.
    for (int i = 0; i < count; ++i) {
        VanteoBlock* start = cells[i];
        start->joinRight = 0;
        start->joinBottom = 0;
        if (visited[i] || !start->present || start->kind == kBlockStar || !start->corner)
            continue;
        visited[i] = 1;
        std::vector<int> group = {i};
        for (size_t next = 0; next < group.size(); ++next) {
            // For example, with width 8, index 9 is col 1, row 1. Its neighbours are tried as
            // (2,1), (0,1), (1,2) and (1,0), and Inside drops any that are off the board.
            const int col = group[next] % width, row = group[next] / width;
            const int around[4][2] = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
            for (const auto& at : around) {
                if (!Inside(at[0], at[1]))
                    continue;
                const int n = at[0] + at[1] * width;
                // Neighbours join by kind alone, so a small block touching a big one of the same
                // kind becomes part of its group. They are marked visited as they are queued, so
                // no cell enters two groups.
                if (!visited[n] && cells[n]->present && cells[n]->kind == start->kind) {
                    visited[n] = 1;
                    group.push_back(n);
                }
            }
        }
        groups.insert(groups.end(), group.begin(), group.end());
        groups.push_back(-1);
        found = true;
    }
    // Outlines are drawn from the joins just cleared and from the new groups, so this call must
    // come after the loop.
    MarkGroupOutlines();
    return found ? 1 : 0;
}

void VanteoBlockMap_IQEditor::DrawBlocks()
{
    // When quiet is set, the backdrop and both effects are skipped, and only the blocks are drawn.
    if (!blocksShown || !cells)
        return;
    // The backdrop goes first, so the blocks and effects lie on it.
    if (!quiet && backgroundTexture >= 0)
        GetRenderBackend().DrawSprite(backgroundTexture, 0xFFFFFFFF, nullptr);
    UpdateDrawMatrix();
    DrawBlocksTurning();
    if (!quiet) {
        clearEffect.Draw(&drawMatrix);
        comboEffect.Draw(nullptr);
    }
}

// --- the scene
// ----------------------------------------------------------------------------------

VanteoPuzzleEditorScene::VanteoPuzzleEditorScene(PuzzleLayout& layout) : m_Layout(layout)
{
    // Gives the shared buffer the puzzle layout id before anything writes to it.
    m_Layout.SetId(kPuzzleLayoutId);
    SetName(kPuzzleEditorSceneName);
}

VanteoPuzzleEditorScene::~VanteoPuzzleEditorScene() { Leave(); }

VanteoBlockMap_IQEditor* VanteoPuzzleEditorScene::Board() const
{
    return static_cast<VanteoBlockMap_IQEditor*>(m_pBoard);
}

// a == -1 comes back from the test of the layout, b saying whether it was cleared.
bool VanteoPuzzleEditorScene::AcceptArguments(int a, int b)
{
    // The puzzle configuration is loaded again on every entry, whether the scene is fresh or
    // coming back from a test.
    LoadPuzzleConfig(nullptr);
    m_bBackFromTest = a == -1;
    // A test result is kept only on return from a test. A fresh entry always starts as untested.
    m_bTestCleared = m_bBackFromTest ? b : 0;
    return true;
}

void VanteoPuzzleEditorScene::LoadLayouts()
{
    // Brings in the skin layout and plays its intro scene. The save-failure label stays hidden
    // until a save fails.
    m_pLayout = LoadShownLayout(kSkinLayout);
    modekit::PlayLayoutScene(m_pLayout, L"editor_in");
    modekit::Show(m_pLayout, L"Label_pleasesave", false);
    // The editor's tools show; the test's controls belong to the test scene.
    modekit::Show(m_pLayout, L"Wnd_editor_tools", true);
    modekit::Show(m_pLayout, L"Wnd_editor_test_tools", false);

    // Windows missing from the skin are skipped, so their handlers are never attached.
    auto bind = [this](const wchar_t* name, void (VanteoPuzzleEditorScene::*handler)(kv::EventArgs&)) {
        if (kv::KVWnd* w = Find(m_pLayout, name))
            w->AddHandler(kv::EventClicked, kv::MakeHandler(this, handler));
    };
    bind(L"Anibtn_editor_rotate_R", &VanteoPuzzleEditorScene::OnRotateRightButton);
    bind(L"Anibtn_editor_rotate_L", &VanteoPuzzleEditorScene::OnRotateLeftButtonClicked);
    bind(L"Anibtn_sub_btn_exit", &VanteoPuzzleEditorScene::OnExitButton);
    for (const EditorPiece& piece : kEditorPalette)
        bind(piece.button, &VanteoPuzzleEditorScene::OnPieceButton);
    bind(L"Anibtn_new", &VanteoPuzzleEditorScene::OnNewButton);
    bind(L"Anibtn_load", &VanteoPuzzleEditorScene::OnLoadButton);
    bind(L"Anibtn_save", &VanteoPuzzleEditorScene::OnSaveButton);
    bind(L"Anibtn_save as", &VanteoPuzzleEditorScene::OnSaveAsButton);
    bind(L"Anibtn_editor_test", &VanteoPuzzleEditorScene::OnTestButton);
    // Both test buttons start the same test. UpdateTestButtons shows only one of them.
    bind(L"Anibtn_editor_test_cleared", &VanteoPuzzleEditorScene::OnTestButton);

    // Palette blocks are created the first time only, then reset and placed again on every load.
    // Each one sits on its picture, and the picture is made mouse-transparent so clicks pass
    // through it.
    for (int i = 0; i < kEditorPieces; ++i) {
        const EditorPiece& piece = kEditorPalette[static_cast<size_t>(i)];
        if (!m_PaletteBlocks[static_cast<size_t>(i)])
            m_PaletteBlocks[static_cast<size_t>(i)] = std::make_unique<VanteoBlock>(GetGameRandom());
        VanteoBlock& block = *m_PaletteBlocks[static_cast<size_t>(i)];
        block.Reset();
        kv::KVWnd* picture = Find(m_pLayout, piece.picture);
        if (picture) {
            picture->SetMouseTransparent(true);
            kv::KVPoint at = picture->GetAbsolutePosition();
            block.x = block.targetX = at.x;
            block.y = block.targetY = at.y;
        }
        block.present = 1;
        block.kind = piece.kind;
        block.corner = piece.big ? 1 : 0;
        block.fixed = piece.fixed;
    }
}

void VanteoPuzzleEditorScene::MakeBoard()
{
    auto* board = new VanteoBlockMap_IQEditor(GameBoardWorld(), GameBoardTuning);
    m_pBoard = board;
    board->originX = 369.0f;
    board->originY = 174.0f;
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea")) {
        kv::KVPoint at = area->GetAbsolutePosition();
        board->originX = at.x;
        board->originY = at.y;
    }
    // The base Init is called directly, by qualified name, with this subclass as the board.
    board->VanteoBlockMap::Init(m_pLayout, -1, -1);
    // The base Init binds the layout but loads no backdrop: the editor loads it
    // here.
    board->backgroundTexture = GetRenderBackend().GetTextureHandle("VanteoBG_Puzzle1.bmp", true);
    board->NewGame();

    // On return from a test, the board takes up the shared layout again. Otherwise the cells are
    // cleared and the file name is forgotten, so the next Save asks for a name.
    if (m_bBackFromTest) {
        board->LoadLayout(m_Layout.Data(), m_Layout.Size());
    } else {
        m_Layout.ClearCells();
        m_FilePath.clear();
    }
}

void VanteoPuzzleEditorScene::StartGame()
{
    if (kv::KVWnd* cleared = Find(m_pLayout, L"Pic_editor_text_test_cleared"))
        cleared->SetMouseTransparent(true);
    // m_nSelectedPiece is set first, so that SelectPiece's lookup of the old button uses a valid
    // index.
    m_nSelectedPiece = 0;
    SelectPiece(0);
    SetMouseArea();
}


// The layout is drawn first, then the palette blocks over their pictures, then the bonus message,
// and the cursor last so that it is on top.
int VanteoPuzzleEditorScene::Render()
{
    if (kv::KVWnd* root = kv::GetRootLayer())
        root->Draw();
    for (auto& block : m_PaletteBlocks)
        if (block)
            block->DrawBlock(nullptr, 1.0f);
    DrawBonusMessage();
    g_Mouse.Draw();
    return 1;
}

// Each frame, a palette block follows its picture's position. A hidden picture empties its block,
// so the block disappears with it.
void VanteoPuzzleEditorScene::SyncPalette(float seconds)
{
    for (int i = 0; i < kEditorPieces; ++i) {
        VanteoBlock* block = m_PaletteBlocks[static_cast<size_t>(i)].get();
        if (!block)
            continue;
        kv::KVWnd* picture = Find(m_pLayout, kEditorPalette[static_cast<size_t>(i)].picture);
        if (picture) {
            kv::KVPoint at = picture->GetAbsolutePosition();
            block->x = block->targetX = at.x;
            block->y = block->targetY = at.y;
        }
        if (modekit::IsShown(picture))
            block->present = 1;
        else
            block->Empty();
        block->Update(seconds);
    }
}

// The editor has no game states: every frame edits.
int VanteoPuzzleEditorScene::Update(float seconds)
{
    // Before entry, and without a board, the frame does nothing but report success.
    if (!m_bEntered || !m_pBoard)
        return 1;
    CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
    // Without a mouse, the hover point is (0,0) and no clicks are read.
    const float x = mouse ? static_cast<float>(mouse->m_x) : 0.0f;
    const float y = mouse ? static_cast<float>(mouse->m_y) : 0.0f;
    g_Mouse.Update(seconds);
    UpdateTestButtons();
    m_pBoard->Update(seconds);
    if (kv::KVSystem* system = kv::KVSystem::GetPtr())
        system->Update(seconds);
    // The board and the window system are updated before the palette, so the palette takes the
    // newest picture positions.
    SyncPalette(seconds);

    if (KeyPressed(VK_BACK) || KeyPressed(VK_ESCAPE)) {
        modekit::PostChangeScene(kMainMenuSceneName, 3, 0);
        return 1;
    }
    // Only the first pressed key in palette order selects a piece in a given frame.
    for (int i = 0; i < kEditorPieces; ++i)
        if (KeyPressed(kEditorPalette[static_cast<size_t>(i)].key)) {
            SelectPiece(i);
            break;
        }
    UpdateBonusMessage(seconds);
    m_pBoard->Hover(x, y);
    if (mouse) {
        // A left press takes precedence. A right press counts only when no left press comes in the
        // same frame.
        if (mouse->m_dwFlags & mouseflag::kLeftPressed)
            m_pBoard->Click(x, y);
        else if (mouse->m_dwFlags & mouseflag::kRightPressed)
            m_pBoard->RightClick(x, y);
        // Wheel up turns the board by -1 and shows the left-rotate button pressed. Wheel down does
        // the opposite. A button shows pressed only when the rotation actually started.
        if (mouse->m_nWheel > 0) {
            if (m_pBoard->StartRotate(-1))
                modekit::SetButtonState(m_pLayout, L"Anibtn_editor_rotate_L", 1);
        } else if (mouse->m_nWheel < 0) {
            if (m_pBoard->StartRotate(+1))
                modekit::SetButtonState(m_pLayout, L"Anibtn_editor_rotate_R", 1);
        }
    }
    return 1;
}

void VanteoPuzzleEditorScene::SelectPiece(int index)
{
    // Indices outside the palette are ignored, and the current selection stays.
    if (index < 0 || index >= kEditorPieces)
        return;
    // The old button is enabled again and put back to state 0, so that only the newly selected
    // button stays disabled as the marker.
    if (kv::KVWnd* old = Find(m_pLayout, kEditorPalette[static_cast<size_t>(m_nSelectedPiece)].button)) {
        if (!old->IsEnabled())
            old->SetEnabled(true);
        if (auto* button = dynamic_cast<KVVanteoAnimButton*>(old))
            button->SetState(0);
    }
    m_nSelectedPiece = index;
    if (kv::KVWnd* selected = Find(m_pLayout, kEditorPalette[static_cast<size_t>(index)].button)) {
        selected->SetEnabled(false);
        selected->SetActiveFlag(false);
    }
}

int VanteoPuzzleEditorScene::OnBlockClicked(const void* data, int length)
{
    // The base handles the click first. Then the report's cell is edited.
    VanteoBaseScene::OnBlockClicked(data, length);
    PlaceAt(BlockClickReport::Read(data, length));
    return 1;
}

void VanteoPuzzleEditorScene::PlaceAt(const BlockClickReport& click)
{
    if (!m_pBoard)
        return;
    // A click with no cell does nothing. Past this point, every edit clears the test result and
    // posts the layout.
    VanteoBlock* p = m_pBoard->CellAt(click.col, click.row);
    if (!p)
        return;
    VanteoBlock* r = m_pBoard->CellAt(click.col + 1, click.row);
    VanteoBlock* d = m_pBoard->CellAt(click.col, click.row + 1);
    VanteoBlock* rd = m_pBoard->CellAt(click.col + 1, click.row + 1);
    m_bTestCleared = 0;
    // Clicking a cell that holds a block removes it only if it is a wall, a stone or a fixed
    // block. Any other block stays.
    if (click.present) {
        if (p->kind == kBlockWall || p->kind == kBlockStone)
            p->Empty();
        if (p->fixed)
            p->Empty();
    } else {
        modekit::PlayEffect(kSoundBlockDown);
        const EditorPiece& piece = kEditorPalette[static_cast<size_t>(m_nSelectedPiece)];
        // A placed piece starts clean: no flags of a block that was there before.
        auto place = [&](VanteoBlock* b) {
            b->kind = piece.kind;
            b->present = 1;
            b->fixed = piece.fixed;
            b->point = 0;
            b->pin = 0;
        };
        // A big piece needs the right, lower and diagonal cells to exist and to belong to no other
        // big block. For a click at (3,2), that means (4,2), (3,3) and (4,3). If they don't fit,
        // nothing is placed.
        if (piece.big) {
            p->fixed = 0;
            const bool fits = r && d && rd && !r->inSquare && !r->corner && !d->inSquare && !d->corner &&
                              !rd->inSquare && !rd->corner;
            if (fits) {
                place(p);
                // The clicked cell becomes the corner that FindGroupCells grows groups from, and
                // the other three are marked as inside its square.
                p->corner = 1;
                p->inSquare = 0;
                for (VanteoBlock* b : {r, d, rd}) {
                    place(b);
                    b->corner = 0;
                    b->inSquare = 1;
                }
            }
        } else {
            place(p);
        }
    }
    m_pBoard->PostLayout();
}

int VanteoPuzzleEditorScene::OnBoardLayout(const void* data, int length)
{
    VanteoBaseScene::OnBoardLayout(data, length);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // A payload shorter than a full layout is ignored, and the buffer keeps its last cells.
    if (length < static_cast<int>(kPuzzleLayoutBytes))
        return 1;
    for (int i = 0; i < kPuzzleCells; ++i)
        m_Layout.SetCell(i, static_cast<uint16_t>(bytes[4 + 2 * i] | bytes[5 + 2 * i] << 8));
    return 1;
}

void VanteoPuzzleEditorScene::NewLayout()
{
    // The board is reloaded from the emptied buffer, so the board and the buffer agree. The path
    // is forgotten, so Save asks for a name again.
    m_Layout.Clear();
    if (m_pBoard)
        m_pBoard->LoadLayout(m_Layout.Data(), m_Layout.Size());
    m_FilePath.clear();
    m_bTestCleared = 0;
}

std::wstring VanteoPuzzleEditorScene::AskForFile(bool save)
{
    namespace fs = std::filesystem;
    // The user folder exists before the dialog opens in it.
    std::error_code error;
    // error_code overloads are used so that a folder that can't be made or read doesn't throw. The
    // dialog then starts wherever it can.
    fs::create_directories(platform::ResolvePath(std::string(kUserFolder)), error);
    const fs::path startFolder = fs::current_path(error) / platform::ResolvePath(std::string(kUserFolder));
    const std::wstring initialDir = startFolder.wstring();
    // The current directory is saved here and restored after the dialog, so relative paths such as
    // kUserFolder keep resolving.
    const fs::path remembered = fs::current_path(error);

    wchar_t file[260] = {};
    OPENFILENAMEW dialog;
    dialog.lStructSize = 88;
    dialog.lpstrFilter = L"Puzzle file(.pzl)\0*.pzl\0\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = 260;
    dialog.lpstrInitialDir = initialDir.c_str();
    dialog.lpstrDefExt = L"pzl";
    // Save asks before overwriting. Open accepts only an existing file.
    dialog.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    fs::current_path(remembered, error);
    return chosen ? std::wstring(file) : std::wstring();
}

bool VanteoPuzzleEditorScene::LoadPuzzle()
{
    modekit::EnterDialogMode();
    // Dialog mode is entered before the dialog and left after it, even when the dialog is
    // cancelled.
    const std::wstring path = AskForFile(false);
    modekit::LeaveDialogMode();
    // A cancelled dialog changes nothing: the edits on the board stay.
    if (path.empty() || !m_pBoard)
        return false;
    // The file is read into a separate layout, so a failed read leaves m_Layout and the path
    // unchanged.
    PuzzleLayout read;
    if (!LoadPuzzleFile(platform::Narrow(path), read, *m_pBoard))
        return false;
    m_Layout = read;
    m_FilePath = path;
    m_bTestCleared = 0;
    return true;
}

bool VanteoPuzzleEditorScene::WriteTo(const std::wstring& path)
{
    // The path becomes the current file only when the write succeeds, and the label is shown or
    // hidden to match the result.
    const bool written = m_Layout.Write(platform::Narrow(path));
    ReportSaveFailure(!written);
    if (written)
        m_FilePath = path;
    return written;
}

void VanteoPuzzleEditorScene::ReportSaveFailure(bool failed)
{
    // The text is set on every call, but the label is shown only when the save failed, so a later
    // success hides it.
    modekit::SetText(m_pLayout, L"Label_pleasesave", L"The puzzle could not be saved");
    modekit::Show(m_pLayout, L"Label_pleasesave", failed);
}

bool VanteoPuzzleEditorScene::SavePuzzle()
{
    // A known file is written again without a dialog. Without one, this works as Save As.
    if (!m_FilePath.empty()) {
        modekit::EnterDialogMode();
        const bool written = WriteTo(m_FilePath);
        modekit::LeaveDialogMode();
        return written;
    }
    return SavePuzzleAs();
}

bool VanteoPuzzleEditorScene::SavePuzzleAs()
{
    modekit::EnterDialogMode();
    std::wstring path = AskForFile(true);
    bool written = false;
    // A cancelled dialog writes nothing.
    if (!path.empty()) {
        // Every puzzle the editor writes is a ".pzl" file: a typed extension is
        // replaced.
        const size_t slash = path.find_last_of(L"/\\");
        const size_t dot = path.rfind(L'.');
        // A dot counts as an extension only when it comes after the last separator and isn't the
        // name's first character. So "level.txt" becomes "level.pzl", while "\.cfg" is kept and
        // becomes "\.cfg.pzl".
        if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1))
            path.erase(dot);
        path += L".pzl";
        written = WriteTo(path);
    }
    modekit::LeaveDialogMode();
    return written;
}

// Runs every frame. It shows the cleared test button only after a test was cleared with no edits
// since, and shows dashes when no file is named.
void VanteoPuzzleEditorScene::UpdateTestButtons()
{
    for (const wchar_t* name : {L"Pic_editor_text_test_cleared", L"Pic_editor_text_test"})
        if (kv::KVWnd* w = Find(m_pLayout, name))
            w->SetMouseTransparent(true);
    modekit::Show(m_pLayout, L"Anibtn_editor_test_cleared", m_bTestCleared != 0);
    modekit::Show(m_pLayout, L"Anibtn_editor_test", m_bTestCleared == 0);
    const std::string title = m_FilePath.empty() ? std::string() : PuzzleFileTitle(platform::Narrow(m_FilePath));
    modekit::SetText(m_pLayout, L"Label_filename", title.empty() ? L"--------" : platform::Widen(title));
}

void VanteoPuzzleEditorScene::OnNewButton(kv::EventArgs&) { NewLayout(); }
void VanteoPuzzleEditorScene::OnLoadButton(kv::EventArgs&) { LoadPuzzle(); }
void VanteoPuzzleEditorScene::OnSaveButton(kv::EventArgs&) { SavePuzzle(); }
void VanteoPuzzleEditorScene::OnSaveAsButton(kv::EventArgs&) { SavePuzzleAs(); }

void VanteoPuzzleEditorScene::OnTestButton(kv::EventArgs&)
{
    // Starts the test scene with argument -1. AcceptArguments reads -1 as a return from a test.
    modekit::PostChangeScene(kPuzzleEditorTestSceneName, -1, 0);
}

void VanteoPuzzleEditorScene::OnExitButton(kv::EventArgs&) { modekit::PostChangeScene(kMainMenuSceneName, 3, 0); }

void VanteoPuzzleEditorScene::OnRotateRightButton(kv::EventArgs&)
{
    if (m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoPuzzleEditorScene::OnRotateLeftButtonClicked(kv::EventArgs&) { OnRotateLeftButton(); }

// The button's name picks the palette entry. A click that doesn't come from a button is ignored.
void VanteoPuzzleEditorScene::OnPieceButton(kv::EventArgs& args)
{
    auto* event = dynamic_cast<kv::WindowEventArgs_<kv::KVButton>*>(&args);
    if (!event || !event->sender)
        return;
    for (int i = 0; i < kEditorPieces; ++i)
        if (event->sender->GetName() == kEditorPalette[static_cast<size_t>(i)].button)
            SelectPiece(i);
}
