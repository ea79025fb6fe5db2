/*
 * Runs the pause menu and the key help it owns. The key help builds its scene names from prefix
 * tables indexed by mode and hand. The pause opens the skin's layout, records a choice only when
 * its closing animation actually starts, and posts MSG_PAUSE_RESUME plus that choice once
 * ClosingDone reports the animation finished. It drives m_Help from its own Update and closes the
 * help with itself; Resting keeps its buttons and keys idle while the help is open or the pause is
 * closing.
 */
#include "menus/PopUpPause.h"

#include "data/Options.h"
#include "engine/LayoutFiles.h"
#include "engine/SkinTable.h"
#include "kv/KVSlider.h"

#include <helvane/Log.h>
#include <win32/Text.h>

#include <cmath>

namespace {

// Modes 2 and 3 share a prefix, so challenge and push show the same key help.
const wchar_t* const kHelpPrefix[VanteoPopUp_Help::kModes] = {L"battle_", L"iq_", L"puzzle_", L"puzzle_"};
const wchar_t* const kHelpHand[2] = {L"right_", L"left_"};

constexpr size_t kModeTextChars = 127;

} // namespace

// The key help.

std::wstring VanteoPopUp_Help::SceneName(int mode, int hand, bool opening)
{
    // Out-of-range modes are clamped: 7 becomes 3, giving "puzzle_right_in" for the right hand.
    // Any nonzero hand counts as left.
    int m = mode < 0 ? 0 : mode >= kModes ? kModes - 1 : mode;
    return std::wstring(kHelpPrefix[m]) + kHelpHand[hand ? 1 : 0] + (opening ? L"in" : L"out");
}

int VanteoPopUp_Help::Open()
{
    return OpenLayout(kLayout, nullptr);
}

void VanteoPopUp_Help::BindEvents()
{
    Bind(L"Anibtn_popup_ok", &VanteoPopUp_Help::OnOk);
}

void VanteoPopUp_Help::Setup(int mode)
{
    if (mode < 0 || mode >= kModes)
        DFLog(L"key help: mode %d out of range, shown as %d", mode, mode < 0 ? 0 : kModes - 1);
    // Clamped the same way as SceneName after the log line, so m_nMode always indexes the tables.
    m_nMode = mode < 0 ? 0 : mode >= kModes ? kModes - 1 : mode;
    m_nHand = GameConfig.leftHand ? 1 : 0;
    PlayScene(SceneName(m_nMode, m_nHand, true));
}

void VanteoPopUp_Help::OnOk(kv::EventArgs&)
{
    // Uses the mode and hand stored by Setup, so the closing scene matches the opening one even if
    // the hand option changed meanwhile.
    ButtonStep(SceneName(m_nMode, m_nHand, false).c_str());
}

void VanteoPopUp_Help::Update(float)
{
    NoticeFrame(&VanteoPopUp_Help::OnOk);
}

// The pause.

int VanteoPopUp_Pause::Open()
{
    // A second Open is refused without posting anything.
    if (IsOpen())
        return 0;
    const char* layout = SkinTable.GetSkinString(kSkinLayoutPause);
    if (!OpenWindow(LoadLayout(layout), layout, L"pause_in")) {
        // Without a menu the scene would stay paused: let it resume.
        Post(MSG_PAUSE_RESUME);
        return 0;
    }
    // Reset so that a choice left from an earlier pause is not posted.
    m_nChoice = kResume;
    ShowMuteButtons();
    return 1;
}

void VanteoPopUp_Pause::BindEvents()
{
    Bind(L"AniBtn_pause_resume", &VanteoPopUp_Pause::OnResume);
    Bind(L"AniBtn_pause_retry", &VanteoPopUp_Pause::OnRetry);
    Bind(L"AniBtn_pause_quit", &VanteoPopUp_Pause::OnQuit);
    Bind(L"Anibtn_pause_exit", &VanteoPopUp_Pause::OnExit);
    Bind(L"Anibtn_pause_keyhelp", &VanteoPopUp_Pause::OnKeyHelp);
    BindMuteButtons();
    Bind(L"HSlider", &VanteoPopUp_Pause::OnMusicSlider, kv::EventSliderPosChanged);
    Bind(L"HSlider1", &VanteoPopUp_Pause::OnEffectSlider, kv::EventSliderPosChanged);
}

void VanteoPopUp_Pause::Setup(int mode, const char* text)
{
    m_nMode = mode;
    OptionsSoundLevels& levels = GetOptionsSoundLevels();
    m_fMusicVolume = levels.GetMusicVolume();
    m_fEffectVolume = levels.GetEffectsVolume();
    // Placing the thumbs fires "PosChanged", which sets the volumes from the positions.
    SetVolumeSlider(L"HSlider", m_fMusicVolume);
    SetVolumeSlider(L"HSlider1", m_fEffectVolume);
    std::wstring wide = platform::Widen(text ? text : "");
    // The text is cut to 127 wide characters before it reaches the label.
    if (wide.size() > kModeTextChars)
        wide.resize(kModeTextChars);
    SetLabel(L"Label_current_mode", wide);
}

int VanteoPopUp_Pause::StartClose()
{
    // 0 when ButtonStep refuses to start the closing animation.
    if (!ButtonStep(L"pause_out"))
        return 0;
    return 1;
}

void VanteoPopUp_Pause::Choose(int32_t choice)
{
    if (Resting())
        return;
    // The choice is stored only if closing actually started, so a refused click leaves the earlier
    // choice in place.
    if (StartClose())
        m_nChoice = choice;
}

void VanteoPopUp_Pause::OnResume(kv::EventArgs&) { Choose(kResume); }
void VanteoPopUp_Pause::OnRetry(kv::EventArgs&) { Choose(kRetry); }
void VanteoPopUp_Pause::OnQuit(kv::EventArgs&) { Choose(kQuit); }
void VanteoPopUp_Pause::OnExit(kv::EventArgs&) { Choose(kExit); }
void VanteoPopUp_Pause::OnRetry() { Choose(kRetry); }
void VanteoPopUp_Pause::OnQuit() { Choose(kQuit); }
void VanteoPopUp_Pause::OnExit() { Choose(kExit); }

void VanteoPopUp_Pause::OnKeyHelp()
{
    if (Resting())
        return;
    // Setup runs only after a successful Open, because it plays a scene in the help's window.
    if (m_Help.Open())
        m_Help.Setup(m_nMode);
}

void VanteoPopUp_Pause::OnKeyHelp(kv::EventArgs&)
{
    OnKeyHelp();
}

void VanteoPopUp_Pause::OnMusicSlider(kv::EventArgs&)
{
    // The volume applies at once but is not saved, unlike in the options dialog.
    ApplyVolumeSlider(L"HSlider", true, m_fMusicVolume);
}
void VanteoPopUp_Pause::OnEffectSlider(kv::EventArgs&)
{
    ApplyVolumeSlider(L"HSlider1", false, m_fEffectVolume);
}

void VanteoPopUp_Pause::Update(float seconds)
{
    // The help is advanced first so that its own closing animation completes.
    m_Help.Update(seconds);
    if (ClosingDone()) {
        // The choice is copied before the window and the help are torn down.
        int32_t choice = m_nChoice;
        DestroyWindow();
        // The key help goes with the pause.
        m_Help.Close();
        // Choice ids follow MSG_PAUSE_RESUME in order, so kQuit (2) posts MSG_PAUSE_RESUME + 2.
        if (choice >= kResume && choice <= kExit)
            Post(MSG_PAUSE_RESUME + choice);
    }
    if (Resting())
        return;
    if (KeyPressed(kPopUpKeyBackspace) || KeyPressed(kPopUpKeyEscape) || KeyPressed(kPopUpKeyEnter)) {
        // The keys always choose resume.
        if (StartClose())
            m_nChoice = kResume;
    }
}
