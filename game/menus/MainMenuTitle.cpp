// The title sequence of the first entry of a run (opening animation, warning screen, press any
// key) and the story opening of the very first run, with its replay from the main screen.
#include "menus/MainMenuScene.h"

#include "data/Options.h"
#include "engine/SoftwareCursor.h"
#include "kv/KVPicture.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/MenuWindows.h"

#include <helvane/Log.h>

#include <cwchar>

namespace {

using menuwindows::Play;
using menuwindows::Show;

constexpr int kLayerOpening = -4;
constexpr int kLastAutoPage = 9;
constexpr int kDoorPage = 10;
constexpr int kClosingPage = 11;
constexpr int kReplayPage = 12;

// A picture with its own animation starts it again from its first scene.
void RestartPicture(kv::KVWnd* parent, const std::wstring& name)
{
    if (!parent)
        return;
    if (auto* picture = dynamic_cast<kv::KVPicture*>(parent->FindWindow(name)))
        picture->PlayScene(L"");
}

} // namespace

// Runs the title as a small state machine and returns 1 on every frame until it reaches state 5,
// including the frame that finishes it. In state 0 the opening animation plays. In state 1 it
// waits for that animation. In state 2 it waits for a click. State 3 only lets one frame pass. In
// state 4 it moves on to the opening or the main screen and then checks unlocks.
int VanteoMainMenuScene::UpdateTitle(float seconds)
{
    if (m_nTitleState >= 5)
        return 0;
    kv::KVSystem& system = kv::GetKVSystem();
    m_OpeningAnimation.Update(seconds);
    system.Update(seconds);

    bool released = false;
    // A release counts only when the cursor is over some window, so a click on empty space never
    // advances the title; without a cursor function the point (0, 0) is tested.
    if (m_World.buttonReleased && m_World.buttonReleased()) {
        POINT at = m_World.cursor ? m_World.cursor() : POINT{0, 0};
        released = system.HitTest(static_cast<float>(at.x), static_cast<float>(at.y), false) != nullptr;
    }

    switch (m_nTitleState) {
    case 0:
        // A click during the first animation shows the mouse and plays "opening_2" at once.
        // Without a click, state 1 is reached with no second animation started, so state 1 ends in
        // the same frame.
        if (released) {
            g_Mouse.m_bVisible = 1;
            m_OpeningAnimation.Play("opening_2");
            m_nTitleState = 1;
        } else if (!m_OpeningAnimation.m_bPlaying) {
            m_nTitleState = 1;
        }
        break;
    case 1:
        if (!m_OpeningAnimation.m_bPlaying)
            m_nTitleState = 2;
        break;
    case 2:
        // The loading picture gives way to the press-any-key picture, and the transition follows
        // two frames later, through states 3 and 4.
        if (released) {
            if (kv::KVWnd* main = GetScreen(kScreenMain)) {
                Show(main->FindWindow(L"Pic_loading"), false);
                Show(main->FindWindow(L"Pic_pressanykey"), true);
            }
            m_nTitleState = 3;
        }
        break;
    case 3:
        m_nTitleState = 4;
        break;
    // Only state 4 gets here, because states of 5 and above return before the switch.
    default:
        TitleTransition();
        m_nTitleState = 5;
        CheckUnlocks(m_nCurSubMenu);
        break;
    }
    return 1;
}

void VanteoMainMenuScene::TitleTransition()
{
    kv::KVSystem& system = kv::GetKVSystem();
    DestroyWindow(m_pWarning);
    m_nOpeningPage = -1;
    kv::KVWnd* main = GetScreen(kScreenMain);
    // The title's own pictures on the main screen are done with.
    if (main) {
        Show(main->FindWindow(L"Pic_loading"), false);
        Show(main->FindWindow(L"Pic_pressanykey"), false);
    }
    // A first run whose opening cannot be shown goes to the main screen like any later run.
    if (!GameConfig.showOpening && m_pOpening) {
        Show(m_pOpening, true);
        Play(m_pOpening, L"opening_in_1");
        Show(main, false);
        Show(m_pQuickMenu, false);
        // On page 0 the opening advances by itself. The quit button stays hidden here and again on
        // every opening frame while the opening has never been finished.
        m_nOpeningPage = 0;
        BindOpeningButtons(false);
        Show(m_pOpening->FindWindow(L"Btn_Quit"), false);
        StartMusic(kMusicOpening1);
        system.Update(0.0f);
        return;
    }
    if (!GameConfig.showOpening)
        DFLog(LOG_WARN, L"Main menu: the opening cannot be shown; the main screen shows instead");
    Show(main, true);
    Show(m_pQuickMenu, true);
    Play(m_pQuickMenu, L"main_return");
    Play(main, L"main_in");
    RestartPicture(main, L"open_logo1");
    system.Update(0.0f);
    StopSound(kMusicMenu);
    StartMusic(kMusicMenu);
}

// Page p plays the scene "opening_<p+2>" and then moves to the next page. Nothing happens outside
// pages 0 to 9, so the next button and the automatic advance both stop at the door page.
void VanteoMainMenuScene::AdvanceOpeningPage()
{
    if (!m_pOpening || m_nOpeningPage < 0 || m_nOpeningPage > kLastAutoPage)
        return;
    if (m_nOpeningPage == 2)
        StartMusic(kMusicOpening2);
    else if (m_nOpeningPage == 7)
        StartMusic(kMusicOpening3);
    wchar_t name[32];
    // For example, page 3 plays "opening_5" and becomes page 4; page 9 plays "opening_11" and
    // becomes the door page 10.
    std::swprintf(name, 32, L"opening_%d", m_nOpeningPage + 2);
    Play(m_pOpening, name);
    RestartPicture(m_pOpening, name);
    ++m_nOpeningPage;
    if (m_nOpeningPage == kDoorPage) {
        StopSound(kMusicOpening1);
        StopSound(kMusicOpening2);
        StopSound(kMusicOpening3);
        StartMusic(kMusicOpeningLoop);
        // The door is the only way on from the last page.
        Show(m_pOpening->FindWindow(L"Anibtn_opening_next"), false);
    }
}

void VanteoMainMenuScene::FinishOpening()
{
    kv::KVWnd* main = GetScreen(kScreenMain);
    Show(main, true);
    Show(m_pQuickMenu, true);
    Play(m_pQuickMenu, L"main_in");
    Play(main, L"main_in_2");
    DestroyWindow(m_pOpening);
    m_nOpeningPage = -1;
    m_ClickEffect.Clear();
    // The flag is saved at once, so every later run skips the story opening and goes through the
    // main screen branch of TitleTransition.
    GameConfig.showOpening = 1;
    SaveGameConfig();
}

// The opening moves on over three kinds of page. Pages 0 to 9 advance whenever their scene stops.
// Page 10 waits for the door button. Page 11 waits for "opening_out" to end and then finishes the
// opening. Page 12 waits for the main screen's scene and then loads the replay opening.
void VanteoMainMenuScene::UpdateOpening(float seconds)
{
    kv::KVSystem& system = kv::GetKVSystem();
    // A skip requested by the button is carried out here, before any page logic, so the rest of
    // this update sees page -1.
    if (m_bSkipOpening && m_nOpeningPage >= 0)
        SkipOpening();
    if (m_nOpeningPage >= 0 && m_nOpeningPage <= kLastAutoPage) {
        if (!m_pOpening)
            return;
        if (!m_pOpening->IsUIScenePlaying())
            AdvanceOpeningPage();
    } else if (m_nOpeningPage == kClosingPage) {
        if (!m_pOpening || !m_pOpening->IsUIScenePlaying()) {
            FinishOpening();
            StopSound(kMusicOpeningLoop);
            StartMusic(kMusicMenu);
        }
    } else if (m_nOpeningPage == kReplayPage) {
        kv::KVWnd* main = GetScreen(kScreenMain);
        if (!main || !main->IsUIScenePlaying()) {
            // The timer is held only around the layout load and released on both branches.
            if (m_World.holdTimer)
                m_World.holdTimer(true);
            DestroyWindow(m_pOpening);
            m_pOpening = Load("data/opening_2.xml");
            if (m_pOpening) {
                m_pOpening->SetZOrder(kLayerOpening);
                Show(m_pOpening, true);
                Play(m_pOpening, L"opening_in_2");
                Show(main, false);
                m_nOpeningPage = 0;
                BindOpeningButtons(true);
            } else {
                // Without the opening the main screen comes straight back.
                m_nOpeningPage = -1;
                Show(main, true);
                Show(m_pQuickMenu, true);
                Play(main, L"main_in_2");
            }
            if (m_World.holdTimer)
                m_World.holdTimer(false);
            // The music follows whether the load worked: the first opening track when it did, the
            // menu music when it did not.
            StartMusic(m_pOpening ? kMusicOpening1 : kMusicMenu);
        }
    }
    system.Update(0.0f);
    if (!GameConfig.showOpening && m_pOpening)
        Show(m_pOpening->FindWindow(L"Btn_Quit"), false);
    m_ClickEffect.Update(seconds);
}

void VanteoMainMenuScene::OnOpeningNext(kv::EventArgs&)
{
    AdvanceOpeningPage();
}

void VanteoMainMenuScene::OnOpeningDoor(kv::EventArgs&)
{
    // The door acts only on page 10. Moving to page 11 lets UpdateOpening finish the opening once
    // "opening_out" has played.
    if (m_nOpeningPage != kDoorPage)
        return;
    Play(m_pOpening, L"opening_out");
    ++m_nOpeningPage;
}

void VanteoMainMenuScene::OnOpeningSkip(kv::EventArgs&)
{
    // The opening's windows go at the next update, not under the button's own click.
    if (m_nOpeningPage >= 0)
        m_bSkipOpening = true;
}

void VanteoMainMenuScene::SkipOpening()
{
    // The flag is cleared first so the skip runs once. Every opening track is stopped, because the
    // skip can come from any page.
    m_bSkipOpening = false;
    FinishOpening();
    StopSound(kMusicOpening1);
    StopSound(kMusicOpening2);
    StopSound(kMusicOpening3);
    StopSound(kMusicOpeningLoop);
    StartMusic(kMusicMenu);
}
