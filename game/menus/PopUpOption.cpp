/*
 * Builds the options dialog and reports its values. Open prepares the name field and the check
 * mark, Setup fills the dialog from GameConfig and the given display and sound values, and the
 * handlers update the member copies. Update, once the closing animation has finished, packs the
 * members and the edit's text into MSG_OPTIONS_CLOSED before destroying the window. The hand
 * buttons write GameConfig.leftHand directly, while full screen only changes m_bFullScreen.
 * m_bFilling brackets Setup's slider placement, so the slider events it fires neither apply nor
 * save a volume.
 */
#include "menus/PopUpOption.h"

#include "data/Options.h"
#include "kv/KVEdit.h"
#include "kv/KVSystem.h"

#include <helvane/DXUtil.h>
#include <win32/Text.h>

#include <cstring>

int VanteoPopUp_Option::Open()
{
    if (!OpenLayout(kLayout, L"options_in"))
        return 0;
    if (auto* edit = dynamic_cast<kv::KVEdit*>(Find(L"Edit_inputname"))) {
        // The limit counts characters (14), not the 128 payload bytes.
        edit->maxLength = kNameChars;
        kv::GetKVSystem().SetFocus(edit);
    }
    // The check mark lies over its button and lets the clicks through.
    if (kv::KVWnd* check = Find(L"Pic_popup_check"))
        check->SetMouseTransparent(true);
    ShowMuteButtons();
    return 1;
}

void VanteoPopUp_Option::BindEvents()
{
    using O = VanteoPopUp_Option;
    Bind(L"Anibtn_popup_ok", &O::OnOk);
    Bind(L"Anibtn_popup_fullscreen", &O::OnFullScreen);
    Bind(L"Anibtn_popup_lefthand", &O::OnLeftHand);
    Bind(L"Anibtn_popup_righthand", &O::OnRightHand);
    Bind(L"HSlider", &O::OnMusicSlider, kv::EventSliderPosChanged);
    Bind(L"HSlider1", &O::OnEffectSlider, kv::EventSliderPosChanged);
    BindMuteButtons();
}

void VanteoPopUp_Option::Setup(int32_t fullScreen, float musicVolume, float effectVolume)
{
    m_bLeftHand = GameConfig.leftHand ? 1 : 0;
    // All 128 bytes are copied and the last is forced to zero, so the copy ends as a string even
    // if the configured name fills the buffer.
    std::memcpy(m_szName, GameConfig.playerName, kNameBytes);
    m_szName[kNameBytes - 1] = '\0';
    if (auto* edit = dynamic_cast<kv::KVEdit*>(Find(L"Edit_inputname"))) {
        edit->text = platform::Widen(m_szName);
        // The caret goes after the last character, so typing appends to the stored name.
        edit->caretIndex = static_cast<int32_t>(edit->text.size());
        edit->maxLength = kNameChars;
        kv::GetKVSystem().SetFocus(edit);
    }
    m_bFullScreen = fullScreen ? 1 : 0;
    // The check mark's visibility is what OnFullScreen later reads as the full-screen state.
    ShowChild(L"Pic_popup_check", m_bFullScreen != 0);
    ShowHand();
    m_fMusicVolume = musicVolume;
    m_fEffectVolume = effectVolume;
    m_bFilling = true;
    SetVolumeSlider(L"HSlider", musicVolume);
    SetVolumeSlider(L"HSlider1", effectVolume);
    m_bFilling = false;
}

void VanteoPopUp_Option::ShowHand()
{
    // The button of the current hand is disabled: with the left hand set, only the right-hand
    // button can be clicked.
    EnableChild(L"Anibtn_popup_lefthand", m_bLeftHand == 0);
    EnableChild(L"Anibtn_popup_righthand", m_bLeftHand != 0);
}

void VanteoPopUp_Option::OnOk(kv::EventArgs&)
{
    ButtonStep(L"options_out");
}

void VanteoPopUp_Option::OnFullScreen(kv::EventArgs&)
{
    kv::KVWnd* check = Find(L"Pic_popup_check");
    // Reads the check mark, not m_bFullScreen. A mark that is still hiding counts as not shown, so
    // a second click during its hide animation shows it again.
    const bool shown = check && check->IsShownRecursive() && !check->IsHiding();
    ShowChild(L"Pic_popup_check", !shown);
    m_bFullScreen = shown ? 0 : 1;
}

void VanteoPopUp_Option::OnLeftHand(kv::EventArgs&)
{
    // Clicking the current hand changes nothing.
    if (m_bLeftHand == 1)
        return;
    m_bLeftHand = 1;
    GameConfig.leftHand = 1;
    ShowHand();
}

void VanteoPopUp_Option::OnRightHand(kv::EventArgs&)
{
    if (m_bLeftHand != 1)
        return;
    m_bLeftHand = 0;
    GameConfig.leftHand = 0;
    ShowHand();
}

void VanteoPopUp_Option::TakeVolume(const wchar_t* slider, bool music, float& volume)
{
    // Saves only when ApplyVolumeSlider returns true.
    if (!m_bFilling && ApplyVolumeSlider(slider, music, volume))
        SaveGameConfig();
}

void VanteoPopUp_Option::OnMusicSlider(kv::EventArgs&)
{
    TakeVolume(L"HSlider", true, m_fMusicVolume);
}
void VanteoPopUp_Option::OnEffectSlider(kv::EventArgs&)
{
    TakeVolume(L"HSlider1", false, m_fEffectVolume);
}

std::vector<uint8_t> VanteoPopUp_Option::ClosedPayload(const std::wstring& name) const
{
    // Zero-filled, so the bytes after the converted name are zero in the payload.
    char ansi[kNameBytes] = {};
    // Cuts the text to whole characters within 127 bytes.
    DXUtil_ConvertWideStringToAnsi(ansi, name.c_str(), static_cast<int>(kNameBytes));
    PayloadWriter writer;
    // The receiver must read the fields in this order: 128 name bytes, then full screen, left
    // hand, music and effect volume.
    writer.Text(ansi, kNameBytes).I32(m_bFullScreen).I32(m_bLeftHand).F32(m_fMusicVolume).F32(m_fEffectVolume);
    return writer.Bytes();
}

void VanteoPopUp_Option::Update(float)
{
    if (ClosingDone()) {
        auto* edit = dynamic_cast<kv::KVEdit*>(Find(L"Edit_inputname"));
        // A missing edit gives an empty name. The payload is built before DestroyWindow because
        // Find needs the window.
        std::vector<uint8_t> payload = ClosedPayload(edit ? edit->text : std::wstring());
        PopUpMessages().Post(MSG_OPTIONS_CLOSED, payload.data(), payload.size());
        DestroyWindow();
    }
    // After DestroyWindow the dialog is closed, so the keys below act no more.
    if (!IsOpen())
        return;
    // A mute changed elsewhere shows at once.
    ShowMuteButtons();
    // Backspace edits the name: only Enter and Escape close.
    if (KeyPressed(kPopUpKeyEscape) || KeyPressed(kPopUpKeyEnter)) {
        kv::EventArgs args;
        OnOk(args);
    }
}
