// The window's mouse: presses and releases between frames, settling, the client area, lost focus,
// the wheel and the cursor.
#include "EngineFakes.h"

#include "engine/WindowMouse.h"

#include <gtest/gtest.h>

using namespace enginetest;
using namespace mouseflag;

namespace {

// Each test gets a mouse bound to the fake window; input is the fake platform whose captured
// window and cursor the tests read and set.
class MouseTest : public ::testing::Test {
protected:
    MouseTest() { mouse.SetWindow(FakeWindow()); }

    // Sends one message with x and y packed as 16-bit words into lParam, as Windows does, and
    // expects MsgProc to return 0 for it.
    void Message(UINT msg, int x = 10, int y = 10, WPARAM wParam = 0)
    {
        EXPECT_EQ(mouse.MsgProc(msg, wParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))), 0);
    }
    // Masks out kMoved so button checks do not depend on whether Update saw the cursor move.
    DWORD Buttons() const { return mouse.m_dwFlags & ~kMoved; }

    FakeInputPlatform input;
    CWindowMouse mouse;
};

// A fast click (or a touchpad tap) whose press and release both arrive between two frames: the
// first frame sees the press, so boards that react to presses take the click, the next frame
// the release, and the buttons then settle up.
TEST_F(MouseTest, ClickBetweenFramesShowsThePressThenTheRelease)
{
    struct Case {
        UINT down, up;
        DWORD pressed, released;
    };
    for (Case c : {Case{WM_LBUTTONDOWN, WM_LBUTTONUP, kLeftPressed, kLeftReleased},
                   Case{WM_RBUTTONDOWN, WM_RBUTTONUP, kRightPressed, kRightReleased},
                   Case{WM_MBUTTONDOWN, WM_MBUTTONUP, kMiddlePressed, kMiddleReleased}}) {
        // A fresh mouse per case, so each button starts from the same settled flags.
        CWindowMouse fresh;
        fresh.SetWindow(FakeWindow());
        EXPECT_EQ(fresh.m_dwFlags, 0x10Au);
        // The press captures the mouse to the window and the release lets it go.
        fresh.MsgProc(c.down, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(input.captured, FakeWindow());
        fresh.MsgProc(c.up, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(input.captured, nullptr);
        // Both messages came before this frame, yet the frame shows the press; the release waits
        // for the next Update, and two further Updates settle the flags back.
        fresh.Update(0.016f);
        EXPECT_TRUE(fresh.m_dwFlags & c.pressed) << c.down;
        EXPECT_FALSE(fresh.m_dwFlags & c.released) << c.down;
        fresh.Update(0.016f);
        EXPECT_TRUE(fresh.m_dwFlags & c.released) << c.down;
        EXPECT_FALSE(fresh.m_dwFlags & c.pressed) << c.down;
        fresh.Update(0.016f);
        fresh.Update(0.016f);
        EXPECT_EQ(fresh.m_dwFlags & ~kMoved, 0x10Au) << c.down;
    }
}

// A release after the frame has seen the press replaces it at once, as before.
TEST_F(MouseTest, AReleaseAfterTheFrameSawThePressShowsAtOnce)
{
    Message(WM_LBUTTONDOWN);
    mouse.Update(0.016f);
    // One Update shows the press; the release message then replaces it without waiting, and the
    // second Update after it settles.
    EXPECT_EQ(Buttons(), kLeftPressed | kRightUp | kMiddleUp);
    Message(WM_LBUTTONUP);
    EXPECT_EQ(Buttons(), kLeftReleased | kRightUp | kMiddleUp);
    mouse.Update(0.016f);
    EXPECT_EQ(Buttons(), kLeftReleased | kRightUp | kMiddleUp);
    mouse.Update(0.016f);
    EXPECT_EQ(Buttons(), 0x10Au);
}

TEST_F(MouseTest, PressSettlesIntoDownInTheSecondUpdate)
{
    struct Step {
        UINT msg;
        DWORD afterFirstUpdate;
        DWORD afterSecondUpdate;
    };
    for (Step s : {Step{WM_LBUTTONDOWN, kLeftPressed, kLeftDown}, Step{WM_RBUTTONDOWN, kRightPressed, kRightDown},
                   Step{WM_MBUTTONDBLCLK, kMiddlePressed, kMiddleDown}}) {
        CWindowMouse fresh;
        fresh.SetWindow(FakeWindow());
        fresh.MsgProc(s.msg, 0, MAKELPARAM(5, 5));
        fresh.Update(0.0f);
        EXPECT_TRUE(fresh.m_dwFlags & s.afterFirstUpdate) << s.msg;
        fresh.Update(0.0f);
        EXPECT_TRUE(fresh.m_dwFlags & s.afterSecondUpdate) << s.msg;
        EXPECT_FALSE(fresh.m_dwFlags & s.afterFirstUpdate) << s.msg;
    }
}

TEST_F(MouseTest, PressOutsideTheClientAreaChangesNothing)
{
    // x -5 and x 1024 fall outside the client area, so the flags stay settled.
    Message(WM_LBUTTONDOWN, -5, 10);
    Message(WM_RBUTTONDOWN, 1024, 10);
    EXPECT_EQ(mouse.m_dwFlags, 0x10Au);
}

TEST_F(MouseTest, LosingFocusLiftsEveryButton)
{
    Message(WM_LBUTTONDOWN);
    Message(WM_RBUTTONDOWN);
    // Two Updates settle both presses into down.
    mouse.Update(0.0f);
    mouse.Update(0.0f);
    EXPECT_EQ(Buttons(), kLeftDown | kRightDown | kMiddleUp);
    // WM_KILLFOCUS lifts every button at once, without an Update, and releases the capture.
    Message(WM_KILLFOCUS);
    EXPECT_EQ(Buttons(), kLeftUp | kRightUp | kMiddleUp);
    EXPECT_EQ(input.captured, nullptr);
}

TEST_F(MouseTest, WheelNotchLastsOneFrame)
{
    // One notch down, -120 in wParam's high word, reads as -2 for one frame and is cleared by the
    // next Update.
    Message(WM_MOUSEWHEEL, 0, 0, MAKEWPARAM(0, static_cast<WORD>(-120)));
    mouse.Update(0.0f);
    EXPECT_EQ(mouse.m_nWheel, -2);
    mouse.Update(0.0f);
    EXPECT_EQ(mouse.m_nWheel, 0);
}

TEST_F(MouseTest, UpdateFollowsTheCursor)
{
    // The fake cursor moves to (100, 50); the first Update reports the 100 px step as m_dx and
    // sets kMoved, and the next, with no movement, keeps the position and clears both.
    input.cursor = {100, 50};
    mouse.Update(0.0f);
    EXPECT_EQ(mouse.m_dx, 100);
    EXPECT_TRUE(mouse.m_dwFlags & kMoved);
    mouse.Update(0.0f);
    EXPECT_EQ(mouse.m_x, 100);
    EXPECT_EQ(mouse.m_y, 50);
    EXPECT_EQ(mouse.m_dx, 0);
    EXPECT_FALSE(mouse.m_dwFlags & kMoved);
}

} // namespace
