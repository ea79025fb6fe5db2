// The keyboard: a held key pressed once per query, the active focused window it needs, and no
// window needed before the window is known.
#include "EngineFakes.h"

#include "engine/InputKeyboard.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

constexpr int kKey = 'E';

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keyboard.SetWindow(FakeWindow());
        // Two frames without queries forget whatever earlier tests pressed.
        keyboard.Update();
        keyboard.Update();
    }
    void TearDown() override { keyboard.SetWindow(nullptr); }

    FakeInputPlatform input;
    CInputKeyboard& keyboard = singleton<CInputKeyboard>::GetSingleton();
};

TEST_F(KeyboardTest, HeldKeyIsPressedOnceAndAgainAfterAFrameWithoutQuery)
{
    input.keys = {kKey};
    std::vector<bool> seen;
    for (int frame = 0; frame < 10; ++frame) {
        seen.push_back(keyboard.IsKeyPressed(kKey));
        EXPECT_FALSE(keyboard.IsKeyPressed(kKey)) << "second query in frame " << frame;
        EXPECT_TRUE(keyboard.IsKeyDown(kKey));
        keyboard.Update();
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false, false, false, false, false, false, false}));

    keyboard.Update(); // a frame without a query
    EXPECT_TRUE(keyboard.IsKeyPressed(kKey));
}

TEST_F(KeyboardTest, PressesNeedTheActiveFocusedWindow)
{
    input.keys = {kKey};
    input.active = nullptr;
    EXPECT_FALSE(keyboard.IsKeyPressed(kKey));
    EXPECT_TRUE(keyboard.IsKeyDown(kKey)); // held keys only need the focus
    keyboard.Update();

    // Activated while still held: reported, because no query saw it down before.
    input.active = FakeWindow();
    EXPECT_TRUE(keyboard.IsKeyPressed(kKey));
    keyboard.Update();

    input.focus = nullptr;
    EXPECT_FALSE(keyboard.IsKeyPressed(kKey));
    EXPECT_FALSE(keyboard.IsKeyDown(kKey));
}

TEST_F(KeyboardTest, BeforeTheWindowIsKnownPressesNeedNoActiveWindow)
{
    keyboard.SetWindow(nullptr);
    input.keys = {kKey};
    input.focus = nullptr;
    EXPECT_FALSE(keyboard.IsKeyPressed(kKey));
    input.active = nullptr;
    EXPECT_TRUE(keyboard.IsKeyPressed(kKey));
    EXPECT_TRUE(keyboard.IsKeyDown(kKey));
}

} // namespace
