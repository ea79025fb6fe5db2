/*
 * A stage-challenge picker: a slider chooses a stage, and a small preview board sized to that
 * stage's grid is drawn inside the "Pic_stageselect_puzzle" picture. Open lays out the window,
 * loads the stage configuration, places the previews and seeds the choice from
 * g_nStageChallengeStage. Setup then takes the best stage reached and sets the slider range,
 * markers and labels. Each frame, Update runs the preview, refreshes the stage record and clear
 * marks, and turns the wheel and keys into slider moves. When the closing scene ends, it destroys
 * the window and posts either MSG_STAGE_SELECT_CANCELLED (OnClose set m_nCurrent to -1) or
 * MSG_STAGE_SELECTED with the difficulty and the 0-based stage.
 */
#include "menus/PopUpStageSelect.h"

#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "data/Records.h"
#include "board/VanteoBlockMap.h"
#include "engine/InputSystem.h"
#include "engine/WindowMouse.h"
#include "kv/KVSlider.h"
#include "menus/GameWorld.h"
#include "menus/MenuText.h"

#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// The last stage played, 0-based, or -1 when there is none; Open and Setup start the choice from
// it.
int g_nStageChallengeStage = -1;

namespace {

using menutext::TwoDigits;

// The previews only show: what they would post or play goes nowhere.
class SilentMessages : public IMessageSink {
public:
    void Post(int32_t, const uint8_t*, size_t) override {}
};
// Reports no sound as playing, so a preview never sees one of its own sounds still running.
class SilentSounds : public ISoundSink {
public:
    void Play(int, bool, float) override {}
    void Stop(int) override {}
    bool IsPlaying(int) override { return false; }
};
// One shared pair serves every preview board, and both live as long as the program.
SilentMessages g_silentMessages;
SilentSounds g_silentSounds;

constexpr int kRankingBoardHard = 5; // the hard stage challenge's ranking board

} // namespace

// The previews are built here, so ShownBoard has a board before Open runs.
VanteoPopUp_StageSelect::VanteoPopUp_StageSelect() { RecreateBoards(); }

VanteoPopUp_StageSelect::~VanteoPopUp_StageSelect() = default;

void VanteoPopUp_StageSelect::RecreateBoards()
{
    // Board i is a square of kBoardSizes[i] cells. The old board is released before its
    // replacement is made.
    for (size_t i = 0; i < m_Boards.size(); ++i) {
        m_Boards[i].reset();
        // Previews post nothing and stay silent; they draw from the game's generator as the
        // played board does.
        const BoardWorld world{g_silentMessages, g_silentSounds, GetGameRandom()};
        auto board = std::make_unique<VanteoBlockMap>(world, GameBoardTuning);
        board->Reset();
        board->Init(nullptr, kBoardSizes[i], kBoardSizes[i]);
        // The same kPreviewScale is used by Open to centre each board inside the preview picture.
        board->scaleX = board->scaleY = kPreviewScale;
        m_Boards[i] = std::move(board);
    }
}

// Takes a 0-based stage, but SelectStage is 1-based. The board shown is the first of the six sizes
// that matches the record's xGrid. If none matches, m_nShown keeps its old board, which is then
// restarted.
void VanteoPopUp_StageSelect::SelectPreview(int stage)
{
    SelectStage(stage + 1);
    const StageRecord* record = ModeConfig.currentStage;
    if (!record)
        return;
    for (int i = 0; i < 6; ++i) {
        if (kBoardSizes[i] == record->xGrid) {
            m_nShown = i;
            break;
        }
    }
    ShownBoard()->NewGame();
}

// Returns 1 only when the layout was opened here, and 0 if it was already open or failed to load.
int VanteoPopUp_StageSelect::Open()
{
    if (IsOpen())
        return 0;
    if (!OpenLayout(kLayout, nullptr))
        return 0;
    // The parent is re-sorted at once, so the new z order takes effect before the first draw.
    m_pWindow->SetZOrder(-4);
    if (kv::KVWnd* parent = m_pWindow->GetParent())
        parent->SortChildrenIfDirty();
    // The configuration must be loaded before SelectPreview reads ModeConfig.currentStage.
    LoadModeConfig(kStageChallengeConfigFile);
    if (kv::KVWnd* area = Find(L"Pic_stageselect_puzzle")) {
        kv::KVPoint at = area->GetAbsolutePosition();
        for (size_t i = 0; i < m_Boards.size(); ++i) {
            // Centres each board as if on a 14-cell square of 45-unit cells. The division is
            // integral: for size 8, (14 - 8) / 2 = 3 cells, and for size 7 it is also 3. The
            // result is then scaled.
            const float d = static_cast<float>((14 - kBoardSizes[i]) / 2) * kPreviewScale * 45.0f;
            m_Boards[i]->originX = at.x + d;
            m_Boards[i]->originY = at.y + d;
        }
    }
    PlayScene(L"select_in");
    // -1 (no stage played) becomes stage 0, and anything past the last stage becomes kStages - 1.
    m_nCurrent = std::clamp(g_nStageChallengeStage < 0 ? 0 : g_nStageChallengeStage, 0, kStages - 1);
    SelectPreview(m_nCurrent);
    SetLabel(L"Label_stage_num", TwoDigits(m_nCurrent + 1));
    return 1;
}

void VanteoPopUp_StageSelect::BindEvents()
{
    Bind(L"Anibtn_stageselect_start", &VanteoPopUp_StageSelect::OnStart);
    Bind(L"Anibtn_stageselect_close", &VanteoPopUp_StageSelect::OnClose);
    Bind(L"HSlider_stageselect", &VanteoPopUp_StageSelect::OnSlider, kv::EventSliderPosChanged);
    Bind(L"Pic_stageselect_puzzle", &VanteoPopUp_StageSelect::OnDrawPreview, kv::EventDraw);
}

// best is clamped to 0..kStages, and kStages means every stage is cleared, which alone keeps the
// all-clear windows. The difficulty is fixed at 1 and sent with the selection.
void VanteoPopUp_StageSelect::Setup(int best)
{
    m_nDifficulty = 1;
    m_nBest = std::clamp(best, 0, kStages);
    if (m_nBest != kStages) {
        for (const wchar_t* name : {L"Wnd_stageselect_allclear", L"Pic_stageselect_allclear",
                                    L"Pic_stageselect_allclear_graph"})
            ShowChild(name, false);
    }
    auto* slider = dynamic_cast<kv::KVSlider*>(Find(L"HSlider_stageselect"));
    if (slider) {
        slider->min = 0;
        slider->max = kStages - 1;
        slider->UpdateThumb();
    }
    // The choice is re-seeded from the last stage played, or else the best, and the last stage if
    // all are cleared. This happens only when the best differs from the current choice; the clamp
    // below applies in both cases.
    if (m_nBest != m_nCurrent) {
        m_nCurrent = g_nStageChallengeStage != -1 ? g_nStageChallengeStage : (m_nBest == kStages ? kStages - 1 : m_nBest);
        // The last stage played may lie beyond what may be chosen now (another difficulty, a
        // ranking file replaced): the choice never starts past its limit.
        m_nCurrent = std::clamp(m_nCurrent, 0, Limit());
        SelectPreview(m_nCurrent);
    }
    m_nCurrent = std::clamp(m_nCurrent, 0, Limit());
    if (slider) {
        slider->pos = std::clamp(m_nCurrent, slider->min, slider->max);
        slider->UpdateThumb();
    }
    // The markers go first: the arrow is then lined up vertically with the record marker's new
    // position.
    PlaceMarkers();
    kv::KVWnd* record = Find(L"Pic_stageselect_record");
    kv::KVWnd* arrow = Find(L"Pic_stageselect_arrow");
    if (record && arrow)
        arrow->SetAbsolutePosition(arrow->GetAbsolutePosition().x, record->GetAbsolutePosition().y);
    ShowChild(L"Label_stageselect_easy", false);
    SetStageLabels();
}

// The graph is scaled to m_nBest / kStages of its width, and markers step by width / kStages. For
// example, a width of 300 with 30 stages gives a step of 10, and best 15 gives scale 0.5. The
// record marker sits at step * (Limit() - 1) and is hidden once everything is cleared. The arrow
// sits at step * m_nCurrent.
void VanteoPopUp_StageSelect::PlaceMarkers()
{
    kv::KVWnd* graph = Find(L"Pic_stageselect_graph");
    if (!graph)
        return;
    const float step = graph->GetWidth() / static_cast<float>(kStages);
    graph->SetScale(static_cast<float>(m_nBest) / static_cast<float>(kStages), 1.0f);
    const float gx = graph->GetAbsolutePosition().x;
    if (kv::KVWnd* record = Find(L"Pic_stageselect_record")) {
        record->SetAbsolutePosition(gx + step * static_cast<float>(Limit() - 1), record->GetAbsolutePosition().y);
        if (m_nBest == kStages)
            ShowChild(L"Pic_stageselect_record", false);
    }
    if (kv::KVWnd* arrow = Find(L"Pic_stageselect_arrow"))
        arrow->SetAbsolutePosition(gx + step * static_cast<float>(m_nCurrent), arrow->GetAbsolutePosition().y);
}

void VanteoPopUp_StageSelect::SetStageLabels()
{
    // The labels are 1-based: stage index 0 shows "01", and the record label shows Limit() + 1.
    SetLabel(L"Label_stageselect_stagenum", TwoDigits(m_nCurrent + 1));
    SetLabel(L"Label_stage_num", TwoDigits(m_nCurrent + 1));
    SetLabel(L"Label_stageselect_record", TwoDigits(Limit() + 1));
}

// Only moves the thumb; the selection itself changes in OnSlider.
void VanteoPopUp_StageSelect::SetSlider(int position)
{
    auto* slider = dynamic_cast<kv::KVSlider*>(Find(L"HSlider_stageselect"));
    if (!slider)
        return;
    slider->pos = std::clamp(position, slider->min, slider->max);
    slider->UpdateThumb();
}

// The event is marked handled even when it is ignored. A position beyond Limit() snaps the thumb
// back to Limit() and leaves the selection unchanged.
void VanteoPopUp_StageSelect::OnSlider(kv::EventArgs& args)
{
    args.handled = true;
    auto* changed = dynamic_cast<kv::SliderPosChangedEventArgs*>(&args);
    if (!changed)
        return;
    const int position = changed->pos;
    if (position == m_nCurrent)
        return;
    if (position > Limit()) {
        SetSlider(Limit());
        return;
    }
    m_nCurrent = position;
    PopUpSounds().Play(kSoundTick, false);
    PlaceMarkers();
    SetStageLabels();
    SelectPreview(m_nCurrent);
}

void VanteoPopUp_StageSelect::OnDrawPreview(kv::EventArgs& args)
{
    ShownBoard()->DrawBlocks();
    args.handled = true;
}

// m_nCurrent is left alone, so the close in Update posts the selection.
void VanteoPopUp_StageSelect::OnStart(kv::EventArgs&) { ButtonStep(L"select_out"); }

void VanteoPopUp_StageSelect::OnClose(kv::EventArgs&)
{
    // The cancel mark is set only when ButtonStep accepts the press, so a press it rejects cannot
    // turn a pending start into a cancel.
    if (ButtonStep(L"select_out"))
        m_nCurrent = -1;
}

void VanteoPopUp_StageSelect::ShowStageRecord()
{
    const StageRecord* record = ModeConfig.currentStage;
    if (!record)
        return;
    wchar_t size[32];
    // For example, xGrid 10 shows "10X10".
    std::swprintf(size, 32, L"%dX%d", record->xGrid, record->xGrid);
    SetLabel(L"Label_stage_size", size);
    // Only clear type 1 (points) or 2 (combo) switches the panels. Any other type leaves them as
    // they were.
    if (record->clearType != 1 && record->clearType != 2)
        return;
    const bool points = record->clearType == 1;
    ShowChild(L"Wnd_stageselect_comboback", !points);
    ShowChild(L"Pic_stage_combo_top_dummy", !points);
    ShowChild(L"Wnd_stageselect_pointback", points);
    ShowChild(L"Pic_stage_point_top_dummy", points);
    SetLabel(L"Label_stage_mode", points ? L"POINT" : L"COMBO");
}

void VanteoPopUp_StageSelect::ShowClearMarks()
{
    bool allClear = false;
    bool clear = false;
    // The stage at m_nBest never shows a mark. Other stages look up hard ranking board 5 keyed by
    // the stage index in decimal, e.g. "3".
    if (m_nCurrent != m_nBest) {
        const RankEntry* places = FindRankingTable(kRankingBoardHard, std::to_string(m_nCurrent).c_str());
        // A table whose first place holds no win (placeholders, time-outs) shows no mark.
        if (places && places[0].score >= 0) {
            // The local player in first place earns the all-clear mark. Anyone else in first place
            // earns the plain clear mark.
            allClear = std::strcmp(places[0].name, kLocalPlayerName) == 0;
            clear = !allClear;
        }
    }
    ShowChild(L"Pic_stage_allclear", allClear);
    ShowChild(L"Pic_stage_clear", clear);
}

void VanteoPopUp_StageSelect::Update(float seconds)
{
    if (IsOpen() && !m_bClosing) {
        // The preview runs at twice real time.
        ShownBoard()->Update(2.0f * seconds);
        ShowStageRecord();
        ShowClearMarks();
        CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
        kv::KVWnd* slider = Find(L"HSlider_stageselect");
        // The wheel over the slider is left alone here. Elsewhere, wheel up steps back and wheel
        // down steps forward, capped at m_nBest.
        if (mouse && mouse->m_nWheel != 0 &&
            !(slider && slider->HitTest(static_cast<float>(mouse->m_x), static_cast<float>(mouse->m_y), true))) {
            if (mouse->m_nWheel > 0)
                SetSlider(std::max(m_nCurrent - 1, 0));
            else
                SetSlider(m_nCurrent + 1 < m_nBest ? m_nCurrent + 1 : m_nBest);
        }
        if (KeyPressed(VK_RIGHT) || KeyPressed('E') || KeyPressed('I'))
            SetSlider(m_nCurrent + 1 < m_nBest ? m_nCurrent + 1 : m_nBest);
        else if (KeyPressed(VK_LEFT) || KeyPressed('W') || KeyPressed('U'))
            SetSlider(std::max(m_nCurrent - 1, 0));
    }
    // The closing scene has finished. m_nCurrent now tells a cancel (-1) from a chosen stage.
    if (ClosingDone()) {
        DestroyWindow();
        if (m_nCurrent == -1)
            Post(MSG_STAGE_SELECT_CANCELLED);
        else
            PayloadWriter().I32(m_nDifficulty).I32(m_nCurrent).PostTo(PopUpMessages(), MSG_STAGE_SELECTED);
    }
    // Backspace, Escape and Enter all cancel; only the start button selects.
    if (IsOpen() && (KeyPressed(kPopUpKeyBackspace) || KeyPressed(kPopUpKeyEscape) || KeyPressed(kPopUpKeyEnter))) {
        kv::EventArgs args;
        OnClose(args);
    }
}
