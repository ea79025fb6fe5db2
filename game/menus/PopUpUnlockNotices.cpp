/*
 * The shared behaviour of the two mode notices and the settings each passes in: its OK button, its
 * closing scene, and rows of per-kind windows. The base Update keeps visible only the window of
 * kind m_nKind in every row.
 */
#include "menus/PopUpUnlockNotices.h"

#include "kv/KVWnd.h"

void VanteoPopUp_ModeNotice::BindEvents()
{
    Bind(m_okButton, &VanteoPopUp_ModeNotice::OnOk);
}

void VanteoPopUp_ModeNotice::OnOk(kv::EventArgs&)
{
    // OK does nothing until the window has a director to play the closing scene.
    if (m_pWindow && m_pWindow->GetDirector())
        ButtonStep(m_closingScene);
}

void VanteoPopUp_ModeNotice::Update(float)
{
    if (ClosingDone())
        DestroyWindow();
    if (!IsOpen())
        return;
    // Kind k + 1 owns column k. An m_nKind outside 1..4 hides every row.
    for (int k = 0; k < 4; ++k)
        for (const KindWindows& windows : m_kindWindows)
            ShowChild(windows[k], k + 1 == m_nKind);
    if (KeyPressed(kPopUpKeyEnter)) {
        kv::EventArgs args;
        OnOk(args);
    }
}

VanteoPopUp_MainMenuUnlock::VanteoPopUp_MainMenuUnlock()
    : VanteoPopUp_ModeNotice(
          L"Anibtn_popup_ok", L"congratulation_out",
          {{L"main_unlocked_battle", L"main_unlocked_push", L"main_unlocked_iq", L"main_unlocked_multi"}})
{
}

int VanteoPopUp_MainMenuUnlock::Open()
{
    if (!OpenLayout(kLayout, L"congratulation_in"))
        return 0;
    // The congratulation sound plays only when the layout opened.
    PopUpSounds().Play(kSoundCongratulation);
    return 1;
}

// Two rows per kind: the text and the lock image.
VanteoPopUp_MainMenuUnlocked::VanteoPopUp_MainMenuUnlocked()
    : VanteoPopUp_ModeNotice(
          L"Anibtn_popup_ok1", L"locked_out",
          {{L"main_lock_txt_battle1", L"main_lock_txt_push1", L"main_lock_txt_iq1", L"main_lock_txt_multi1"},
           {L"main_lockimg_battle", L"main_lockimg_push", L"main_lockimg_iq", L"main_lockimg_multi"}})
{
}

int VanteoPopUp_MainMenuUnlocked::Open()
{
    return OpenLayout(kLayout, nullptr);
}

void VanteoPopUp_MainMenuUnlocked::PlayIn(int index)
{
    if (IsOpen())
        PlayScene(index == 3 ? L"locked_in_multi" : L"locked_in");
}
