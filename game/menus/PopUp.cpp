/*
 * Implements the pop-up base and the plain message boxes. A pop-up opens by building or taking a
 * window, setting it in front, binding its buttons and playing its opening scene. A closing click
 * goes through ButtonStep, which refuses clicks while an animation runs and sets the closing flag.
 * On a later Update, ClosingDone lets the window be destroyed, and subclasses post their result at
 * that point. m_pWindow and m_bClosing are the state every step reads, and DestroyWindow clears
 * both; messages and sounds go through one file-wide sink pair.
 */
#include "menus/PopUp.h"

#include "data/Options.h"
#include "board/GameSinks.h"
#include "engine/InputKeyboard.h"
#include "engine/SoundTable.h"
#include "kv/KVButton.h"
#include "kv/KVDirector.h"
#include "kv/KVLabel.h"
#include "kv/KVSlider.h"
#include "kv/KVSystem.h"
#include "menus/MenuWindows.h"

#include <helvane/Log.h>
#include <win32/Text.h>

#include <cmath>
#include <cwchar>

namespace {

// Pop-ups sit on this layer of the UI root, in front of the scene's own windows.
constexpr int32_t kPopUpLayer = -4;

// The mute pairs of the sound settings: each button shows while its sound is muted (the mute-on
// button) or while it is not (the mute-off button), and a click turns that around.
struct MuteButton {
    const wchar_t* name;
    // True for the music pair, false for the sound-effects pair.
    bool music;
    // A click sets the mute to the opposite of this value, so the mute-on button (true) unmutes
    // and the mute-off button (false) mutes.
    bool shownWhileMuted;
};
constexpr MuteButton kMuteButtons[] = {
    {L"btn_popup_sound_music_mute_off", true, false},
    {L"btn_popup_sound_music_mute_on", true, true},
    {L"btn_popup_sound_soundeffects_mute_off", false, false},
    {L"btn_popup_sound_soundeffects_mute_on", false, true},
};

// Shared by every pop-up; PopUpMessages and PopUpSounds read it on each call, so a SetPopUpSinks
// call takes effect from the next post.
SinkOverride g_sinks;

} // namespace

void SetPopUpSinks(IMessageSink* messages, ISoundSink* sounds)
{
    g_sinks = {messages, sounds};
}

IMessageSink& PopUpMessages()
{
    return g_sinks.Messages();
}

ISoundSink& PopUpSounds()
{
    return g_sinks.Sounds();
}

// The base.

void VanteoPopUp::Close()
{
    // No closing scene and no ButtonStep here, so the window goes even in the middle of an
    // animation.
    DestroyWindow();
}

void VanteoPopUp::Update(float)
{
    // Nothing is posted here; pop-ups that report a result override Update and post after this
    // same check.
    if (ClosingDone())
        DestroyWindow();
}

void VanteoPopUp::SetTitle(const wchar_t* text)
{
    if (text)
        SetLabel(L"Label_title", text);
}

void VanteoPopUp::SetMessage(const wchar_t* text)
{
    if (text)
        SetLabel(L"Label_message", text);
}

// Splits the score into groups of three and zero-pads the lower groups: 1234567 gives m=1, k=234,
// u=567 and "1,234,567"; 45000 gives m=0, k=45, u=0 and "45,000".
std::wstring GroupedScore(int score)
{
    int m = score / 1000000;
    int k = (score % 1000000) / 1000;
    int u = score % 1000;
    wchar_t text[48];
    if (m != 0)
        std::swprintf(text, 48, L"%d,%03d,%03d", m, k, u);
    else if (k != 0)
        std::swprintf(text, 48, L"%d,%03d", k, u);
    else
        std::swprintf(text, 48, L"%d", u);
    return text;
}

int VanteoPopUp::OpenLayout(const std::string& layoutFile, const wchar_t* openingScene)
{
    // An open pop-up returns 0 before any layout is built, so no second window tree is created.
    if (m_pWindow)
        return 0;
    return OpenWindow(kv::GetKVSystem().CreateWindowFromLayout(layoutFile), layoutFile.c_str(), openingScene);
}

int VanteoPopUp::OpenWindow(kv::KVWnd* window, const char* what, const wchar_t* openingScene)
{
    if (m_pWindow)
        return 0;
    if (!window) {
        DFLog(L"pop-up layout %hs gave no window; the pop-up stays closed", what ? what : "(none)");
        return 0;
    }
    m_pWindow = window;
    // Reset so that ClosingDone cannot report the new window as already closing.
    m_bClosing = 0;
    window->SetZOrder(kPopUpLayer);
    window->SetVisible(true);
    // Bind finds children through m_pWindow, so the buttons can only be bound after the window is
    // stored.
    BindEvents();
    if (openingScene)
        PlayScene(openingScene);
    return 1;
}

int VanteoPopUp::LoadHidden(const char* layoutFile, const wchar_t* what)
{
    if (m_pWindow)
        return 0;
    // Unlike OpenWindow, the window is neither made visible nor given an opening scene; its owner
    // shows it later.
    kv::KVWnd* window = kv::GetKVSystem().CreateWindowFromLayout(layoutFile);
    if (!window) {
        DFLog(L"%s: layout %hs gave no window", what, layoutFile);
        return 0;
    }
    m_pWindow = window;
    m_bClosing = 0;
    window->SetZOrder(kPopUpLayer);
    BindEvents();
    return 1;
}

kv::KVWnd* VanteoPopUp::Find(const wchar_t* name) const
{
    return m_pWindow && name ? m_pWindow->FindWindow(name) : nullptr;
}

void VanteoPopUp::ShowChild(const wchar_t* name, bool show) const
{
    // Pop-ups set their windows every frame: a hide asked again must not restart the hide effect.
    menuwindows::Show(Find(name), show);
}

void VanteoPopUp::SetLabel(const wchar_t* name, const std::wstring& text) const
{
    if (auto* label = dynamic_cast<kv::KVLabel*>(Find(name)))
        label->text = text;
}

void VanteoPopUp::SetFittedLabel(const wchar_t* name, const std::wstring& text) const
{
    if (auto* label = dynamic_cast<kv::KVLabel*>(Find(name)))
        label->SetFittedText(text);
}

void VanteoPopUp::EnableChild(const wchar_t* name, bool enabled) const
{
    kv::KVWnd* child = Find(name);
    if (!child)
        return;
    // Disabling clears the window's own active mark but leaves the system's active window as it
    // is.
    if (!enabled) {
        if (child->IsEnabled()) {
            child->SetEnabled(false);
            child->SetActiveFlag(false);
        }
        return;
    }
    if (!child->IsEnabled())
        child->SetEnabled(true);
    if (auto* button = dynamic_cast<kv::KVButton*>(child)) {
        button->state = kv::KVButton::kNormal;
        button->stateLock = false;
        button->ApplyState();
    }
}

void VanteoPopUp::ShowMuteButtons() const
{
    OptionsSoundLevels& levels = GetOptionsSoundLevels();
    for (const MuteButton& button : kMuteButtons) {
        // With music muted, the music mute-on row (shownWhileMuted true) is shown and the mute-off
        // row hidden.
        const bool muted = button.music ? levels.IsMusicMuted() : levels.IsEffectsMuted();
        ShowChild(button.name, muted == button.shownWhileMuted);
    }
}

void VanteoPopUp::BindMuteButtons()
{
    for (const MuteButton& button : kMuteButtons)
        menuwindows::OnClicked(Find(button.name), [this, button](kv::EventArgs&) {
            OptionsSoundLevels& levels = GetOptionsSoundLevels();
            if (button.music)
                levels.SetMusicMute(!button.shownWhileMuted);
            else
                levels.SetEffectsMute(!button.shownWhileMuted);
            // Redrawing the pair right after the change swaps which button of the pair is visible.
            ShowMuteButtons();
        });
}

void VanteoPopUp::SetVolumeSlider(const wchar_t* name, float volume) const
{
    auto* slider = dynamic_cast<kv::KVSlider*>(Find(name));
    if (!slider)
        return;
    slider->min = 0;
    slider->max = 100;
    // Rounding rather than truncating keeps the value read back: 0.29f * 100 is just under 29, so
    // truncation would give 28 but lround gives 29. A NaN or infinite volume becomes 0, and the
    // result is clamped to 0..100.
    long position = std::isfinite(volume) ? std::lround(volume * 100.0f) : 0;
    slider->SetPos(static_cast<int32_t>(position < 0 ? 0 : position > 100 ? 100 : position));
}

float VanteoPopUp::SliderVolume(const wchar_t* name) const
{
    auto* slider = dynamic_cast<kv::KVSlider*>(Find(name));
    // Position 29 reads back as 0.29; the -1 is what ApplyVolumeSlider checks for a missing
    // slider.
    return slider ? static_cast<float>(slider->pos) / 100.0f : -1.0f;
}

bool VanteoPopUp::ApplyVolumeSlider(const wchar_t* name, bool music, float& volume) const
{
    const float shown = SliderVolume(name);
    if (shown < 0.0f)
        return false;
    volume = shown;
    if (music)
        GetOptionsSoundLevels().SetMusicVolume(shown);
    else
        GetOptionsSoundLevels().SetEffectsVolume(shown);
    return true;
}

void VanteoPopUp::PlayScene(const std::wstring& name) const
{
    if (m_pWindow)
        m_pWindow->PlayUIScene(name);
}

bool VanteoPopUp::IsAnimationRunning() const
{
    return m_pWindow && m_pWindow->IsUIScenePlaying();
}

bool VanteoPopUp::ButtonStep(const wchar_t* closingScene)
{
    // A layout without a director has nothing running: the close goes ahead at once.
    if (!m_pWindow || m_bClosing || IsAnimationRunning())
        return false;
    // With no director, IsAnimationRunning stays false, so the next Update finds ClosingDone true
    // and the pop-up closes at once.
    PlayScene(closingScene);
    m_bClosing = 1;
    return true;
}

bool VanteoPopUp::ClosingDone() const
{
    return m_pWindow && m_bClosing && !IsAnimationRunning();
}

void VanteoPopUp::DestroyWindow()
{
    if (m_pWindow) {
        // GetPtr may return null, and then the window is not detached.
        if (kv::KVSystem* system = kv::KVSystem::GetPtr())
            system->DetachWindow(m_pWindow);
    }
    // Cleared even without a window, so IsOpen and ClosingDone both report false afterwards.
    m_pWindow = nullptr;
    m_bClosing = 0;
}

void VanteoPopUp::Post(int32_t id)
{
    PopUpMessages().Post(id, nullptr, 0);
}

void VanteoPopUp::Post(int32_t id, int32_t value)
{
    // The value is written as one 32-bit payload field under the message id.
    PayloadWriter().I32(value).PostTo(PopUpMessages(), id);
}

bool VanteoPopUp::KeyPressed(int vk)
{
    return singleton<CInputKeyboard>::GetSingleton().IsKeyPressed(vk);
}

bool VanteoPopUp::AnswerKeyPressed()
{
    return KeyPressed(kPopUpKeyEnter) || KeyPressed(kPopUpKeyBackspace) || KeyPressed(kPopUpKeyEscape);
}

// The one-button notice.

int VanteoPopUp_OK::Open()
{
    return OpenLayout(kLayout, L"warning_2btn_in");
}

void VanteoPopUp_OK::BindEvents()
{
    Bind(L"Anibtn_popup_ok", &VanteoPopUp_OK::OnOk);
}

void VanteoPopUp_OK::OnOk(kv::EventArgs&)
{
    ButtonStep(L"warning_2btn_out");
}

void VanteoPopUp_OK::Update(float)
{
    // NoticeFrame returns true on the frame the window is destroyed, so the parameter is posted
    // once, after the window has gone.
    if (NoticeFrame(&VanteoPopUp_OK::OnOk))
        Post(MSG_POPUP_OK, m_nParam);
}

// The yes/no questions.

void VanteoPopUp_YesNo::BindEvents()
{
    Bind(L"Anibtn_popup_yes", &VanteoPopUp_YesNo::OnYes);
    Bind(L"Anibtn_popup_no", &VanteoPopUp_YesNo::OnNo);
}

void VanteoPopUp_YesNo::Answer(int32_t answer)
{
    // The answer belongs to the click that starts the closing; a click the guard ignores
    // leaves it as it was.
    if (ButtonStep(m_closingScene))
        m_nAnswer = answer;
}

void VanteoPopUp_YesNo::OnYes(kv::EventArgs&)
{
    Answer(1);
}

void VanteoPopUp_YesNo::OnNo(kv::EventArgs&)
{
    Answer(0);
}

void VanteoPopUp_YesNo::Update(float)
{
    // The window goes before the answer is posted, so PostAnswer runs with IsOpen false.
    if (ClosingDone()) {
        DestroyWindow();
        PostAnswer();
    }
    // After the destroy above, the keys below are not read in the same frame.
    if (!IsOpen())
        return;
    kv::EventArgs args;
    // Enter is checked first, so Enter pressed together with Escape answers yes; while closing,
    // ButtonStep refuses both keys.
    if (KeyPressed(kPopUpKeyEnter))
        OnYes(args);
    else if (KeyPressed(kPopUpKeyBackspace) || KeyPressed(kPopUpKeyEscape))
        OnNo(args);
}

int VanteoPopUp_OKCancel::Open()
{
    return OpenBox(kLayout);
}

int VanteoPopUp_OKCancel::OpenBox(const char* layout)
{
    return OpenLayout(layout, L"warning_2btn_in");
}

void VanteoPopUp_OKCancel::PostAnswer()
{
    // Any answer other than 1 posts MSG_POPUP_NO, including the initial 0.
    Post(m_nAnswer == 1 ? MSG_POPUP_YES : MSG_POPUP_NO, m_nParam);
}

int VanteoPopUp_OKCancel_2Line::Open()
{
    return OpenBox(kLayout);
}
