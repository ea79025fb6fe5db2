/*
 * The banner shown as a stage begins. It is loaded hidden once; Open only makes it visible, and
 * Update hides it again after its closing scene, so the same window is reused each stage. Setup
 * takes the 0-based stage. Stages below kHints get their own hint picture and the "stagestart_in"
 * opening; later ones get "stagestart_2_in". Setup also fills the goal, size, stage and time
 * labels from ModeConfig.currentStage. The OK button, Space or Enter plays "stagestart_out".
 */
#include "menus/PopUpStageStart.h"

#include "data/ModeConfig.h"
#include "kv/KVDirector.h"
#include "kv/KVPicture.h"
#include "kv/KVSystem.h"
#include "menus/MenuText.h"

#include <helvane/Log.h>

#include <cstdio>
#include <string>

namespace {

using menutext::Format;

// n is 1-based: 3 gives "stage_start_3".
std::wstring HintName(int n)
{
    return L"stage_start_" + std::to_wstring(n);
}

} // namespace

void VanteoPopUp_StageStart::Load()
{
    // Without its window the stages start without the banner.
    LoadHidden(kLayout, L"stage start banner");
}

void VanteoPopUp_StageStart::BindEvents()
{
    Bind(L"Anibtn_popup_ok", &VanteoPopUp_StageStart::OnOk);
}

// Returns 0 when Load found no window.
int VanteoPopUp_StageStart::Open()
{
    if (!m_pWindow)
        return 0;
    m_pWindow->SetVisible(true);
    return 1;
}

bool VanteoPopUp_StageStart::IsOpen()
{
    return m_pWindow && m_pWindow->IsShownRecursive();
}

void VanteoPopUp_StageStart::Setup(int stage)
{
    m_nStage = stage;
    if (!m_pWindow)
        return;
    for (int n = 1; n <= kHints; ++n)
        ShowChild(HintName(n).c_str(), false);
    // Stage 0 shows hint "stage_start_1". The current scene is stopped first, so the hint replays
    // from its start each time.
    if (stage >= 0 && stage < kHints) {
        PlayScene(L"stagestart_in");
        if (auto* hint = dynamic_cast<kv::KVPicture*>(Find(HintName(stage + 1).c_str()))) {
            if (kv::KVDirector* director = hint->GetPictureDirector()) {
                if (director->currentScene)
                    director->currentScene->Stop();
                director->PlaySceneIndex(0);
            }
            hint->SetVisible(true);
        }
    } else {
        PlayScene(L"stagestart_2_in");
    }

    const StageRecord* record = ModeConfig.currentStage;
    if (!record)
        return;
    // Stays null for clear types other than 1 and 2, so no goal number is written.
    const wchar_t* goalLabel = nullptr;
    if (record->clearType == 1) {
        SetLabel(L"Label_stagestart_mode", L"POINT");
        goalLabel = L"Label_stagestart_point";
    } else if (record->clearType == 2) {
        SetLabel(L"Label_stagestart_mode", L"COMBO");
        goalLabel = L"Label_stagestart_combo";
    }
    ShowGoalPanels();
    if (goalLabel)
        SetLabel(goalLabel, Format(L"%d", record->clearNum));
    SetLabel(L"Label_stagestart_size", Format(L"%dX%d", record->xGrid, record->xGrid));
    SetLabel(L"Label_stagestart_stage", Format(L"%d", stage + 1));
    // Two digits, e.g. 5 gives "05".
    SetLabel(L"Label_stagestart_time", Format(L"%02d", record->clearTime));
}

// Clear types other than 1 or 2 leave the panels untouched. Update calls this every frame while
// the banner is shown.
void VanteoPopUp_StageStart::ShowGoalPanels()
{
    const StageRecord* record = ModeConfig.currentStage;
    if (!record || (record->clearType != 1 && record->clearType != 2))
        return;
    ShowChild(L"wnd_stagestart_point", record->clearType == 1);
    ShowChild(L"wnd_stagestart_combo", record->clearType == 2);
}

void VanteoPopUp_StageStart::OnOk(kv::EventArgs&)
{
    if (IsOpen())
        ButtonStep(L"stagestart_out");
}

void VanteoPopUp_StageStart::Update(float)
{
    if (ClosingDone()) {
        m_pWindow->SetVisible(false);
        // The window is hidden, not destroyed, so the closing flag is cleared here for the next
        // opening.
        m_bClosing = 0;
    }
    if (!IsOpen())
        return;
    ShowGoalPanels();
    if (KeyPressed(kPopUpKeySpace) || KeyPressed(kPopUpKeyEnter)) {
        kv::EventArgs args;
        OnOk(args);
    }
}
