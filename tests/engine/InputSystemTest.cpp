// The input system: Init hands the window to the keyboard and messages reach the mouse.
#include "EngineFakes.h"

#include "engine/ActionInputManager.h"
#include "engine/Getters.h"
#include "engine/InputKeyboard.h"
#include "engine/InputSystem.h"
#include "engine/WindowMouse.h"

#include <gtest/gtest.h>

using namespace enginetest;
using namespace mouseflag;

namespace {

TEST(InputSystemTest, InitHandsTheWindowToTheKeyboardAndRoutesMessagesToTheMouse)
{
    FakeInputPlatform input;
    InputSystem* system = GetInputManager();
    EXPECT_EQ(system, GetInputManager());
    system->Init(FakeWindow());
    EXPECT_EQ(singleton<CInputKeyboard>::GetSingleton().GetWindow(), FakeWindow());
    // Init registers six actions with the action input manager.
    EXPECT_EQ(ActionInputManager::Instance().GetFormat().dwNumActions, 6u);
    ASSERT_NE(system->GetMouse(), nullptr);

    // The scene-level return is false for a click, yet the press still reaches the mouse, whose
    // flag is checked after the next Update.
    EXPECT_FALSE(system->MsgProc(WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3)));
    EXPECT_EQ(system->Update(0.016f), 1);
    EXPECT_TRUE(system->GetMouse()->m_dwFlags & kLeftPressed);
    // The keyboard is a singleton that outlives this test, so its window is cleared here.
    singleton<CInputKeyboard>::GetSingleton().SetWindow(nullptr);
}

} // namespace
