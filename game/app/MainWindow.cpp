/*
 * Creates the game's one Win32 window and drives it until quit. wWinMain reads the switches,
 * registers the window class and starts the data folder's index scan on another thread. It then
 * creates the window, passes it to the start-up sequence, makes the first scene current and runs
 * the message loop until WM_QUIT, after which the shut-down sequence runs. MainWndProc lets the
 * installed input-method hook see each message first, handles focus, menu commands, destruction
 * and the system menu, and then offers the message to the scene manager. Between messages, each
 * idle turn updates the achievements, runs the platform callback hook and advances the scene
 * manager by one frame.
 */
#include "app/MainWindow.h"

#include "app/StartUp.h"
#include "app/Version.h"
#include "engine/RenderBackend.h"
#include "engine/SceneManager.h"
#include "net/Achievements.h"
#include "net/AchievementsSteam.h"
#include "net/NetGlobals.h"

#include <helvane/Log.h>
#include <helvane/ResourceFileManager.h>
#include <win32/Cursor.h>
#include <win32/Window.h>

#include <algorithm>
#include <cwchar>
#include <future>
#include <string_view>

HINSTANCE g_hInst = nullptr;
HWND g_hWnd = nullptr;
// Set to 1 by the -c switch; the start-up sequence turns it into the reset request of the
// play-data restore.
int g_bResetPlayData = 0;

namespace {

constexpr uintptr_t kAcceleratorResource = 129;
constexpr uintptr_t kIconResource = 132;
constexpr const char* kFirstScene = "VanteoInitMenuScene";

// Empty until the start-up sequence installs the hooks, and emptied again after a device failure,
// so every caller tests a hook before calling it.
MainLoopHooks g_hooks;

} // namespace

void SetMainLoopHooks(MainLoopHooks hooks)
{
    g_hooks = std::move(hooks);
}

void ParseCommandLineSwitches(const wchar_t* commandLine)
{
    if (!commandLine)
        return;
    // Each switch is a whole argument: an argument that merely contains "-c" or "-a" (a path,
    // another option) must never discard the play data or the achievements.
    std::wstring_view rest(commandLine);
    while (!rest.empty()) {
        size_t start = rest.find_first_not_of(L" \t");
        if (start == std::wstring_view::npos)
            break;
        rest.remove_prefix(start);
        // A last argument with no blank after it gives npos, which is clamped to the remaining
        // length so that argument is taken whole; for L"game.exe -c" the second pass takes "-c"
        // and sets the reset flag.
        size_t end = std::min(rest.find_first_of(L" \t"), rest.size());
        std::wstring_view argument = rest.substr(0, end);
        if (argument == L"-c")
            g_bResetPlayData = 1;
        else if (argument == L"-a")
            g_bClearAchievements = 1;
        rest.remove_prefix(end);
    }
}

ATOM RegisterMainWindowClass(HINSTANCE instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one as that colour's brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kMainWindowClass;
    return RegisterClassExW(&wc);
}

RECT ComputeMainWindowRect()
{
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    int x = (desktop.right - desktop.left - kClientWidth) / 2;
    int y = (desktop.bottom - desktop.top - kClientHeight) / 2;
    RECT outer{x, y, x + kClientWidth, y + kClientHeight};
    // AdjustWindowRect grows the rectangle outward by the frame and caption, so only its new size
    // is kept; with a 1920-wide desktop and an 800-wide client, x is 560 and the frame's extra
    // width extends to the right.
    AdjustWindowRect(&outer, kMainWindowStyle, FALSE);
    // The outer corner stays at the centred rectangle's corner; the frame widens it.
    return RECT{x, y, x + (outer.right - outer.left), y + (outer.bottom - outer.top)};
}

int InitInstance(HINSTANCE instance, int showCommand)
{
    g_hInst = instance;
    RECT rect = ComputeMainWindowRect();
    g_hWnd = CreateWindowExW(0, kMainWindowClass, L"Quibly", kMainWindowStyle, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    // The services start on a window that exists.
    if (!g_hWnd)
        return 0;
    // When Steam fails to start, this returns false with the window still alive, so IsWindow
    // decides whether the window is destroyed here.
    if (!RunStartUpSequence(g_hWnd)) {
        // A failed device step has destroyed the window already.
        if (IsWindow(g_hWnd))
            DestroyWindow(g_hWnd);
        g_hWnd = nullptr;
        return 0;
    }
    // Shown only after the device, fonts and scenes exist.
    ShowWindow(g_hWnd, showCommand);
    UpdateWindow(g_hWnd);
    return 1;
}

LRESULT MainWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The input-method hook may clear this; a cleared flag with an input method present ends the
    // message with 0 instead of the default handling.
    bool continueFlag = true;
    if (g_hooks.imeHook)
        g_hooks.imeHook(msg, wParam, lParam, continueFlag);

    switch (msg) {
    // ShowCursor keeps a display count, so each hide on gaining focus is paired with a show on
    // losing it.
    case WM_SETFOCUS:
        // The software cursor is drawn instead.
        ShowCursor(FALSE);
        break;
    case WM_KILLFOCUS:
        ShowCursor(TRUE);
        break;
    case WM_COMMAND:
        // Accelerator keys arrive here through TranslateAcceleratorW in the loop; unknown ids go
        // to the default handler without reaching the scene manager.
        if (LOWORD(wParam) == kCommandToggleFullScreen)
            GetRenderBackend().ToggleFullScreen();
        else if (LOWORD(wParam) == kCommandQuit)
            PostQuitMessage(0);
        else
            return DefWindowProcW(window, msg, wParam, lParam);
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_SYSCOMMAND:
        // Alt alone does not open the system menu.
        if (wParam == SC_KEYMENU)
            return 0;
        return DefWindowProcW(window, msg, wParam, lParam);
    default:
        break;
    }

    // Handled cases break rather than return, so focus changes, the two commands and WM_DESTROY
    // still reach the scene manager; a true result from it ends the message with 0.
    if (CSceneManager* manager = singleton<CSceneManager>::GetSingletonPtr())
        if (manager->MsgProc(msg, wParam, lParam))
            return 0;
    if (!continueFlag && g_hooks.hasImeProvider && g_hooks.hasImeProvider())
        return 0;
    return DefWindowProcW(window, msg, wParam, lParam);
}

namespace {

void RunIdleTurn()
{
    if (g_pAchievements) {
        g_pAchievements->Update();
        g_pAchievements->PostUpdate();
    }
    if (g_hooks.runPlatformCallbacks)
        g_hooks.runPlatformCallbacks();
    if (CSceneManager* manager = singleton<CSceneManager>::GetSingletonPtr())
        manager->Frame();
}

} // namespace

int RunMainLoop(HACCEL accelerators)
{
    MSG msg{};
    while (msg.message != WM_QUIT) {
        // PeekMessageW never waits, so the loop keeps turning while the queue is empty; when
        // nothing was removed, msg keeps its previous message, and only a removed WM_QUIT ends the
        // loop.
        bool removed = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
        if (removed && msg.message == WM_QUIT)
            break;
        // A WM_PAINT is taken from the queue but not dispatched: the idle turn's frame draws
        // instead.
        if (removed && msg.message != WM_PAINT) {
            // A keystroke the accelerator table turns into WM_COMMAND is not translated or
            // dispatched a second time.
            if (accelerators && g_hWnd && TranslateAcceleratorW(g_hWnd, accelerators, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        RunIdleTurn();
    }
    // The WM_QUIT's wParam is the PostQuitMessage code, which is 0 in every post here.
    return static_cast<int>(msg.wParam);
}

int wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    DFLog(L"Start window");
    ParseCommandLineSwitches(commandLine);
    RegisterMainWindowClass(instance);
    LogProgramVersion();
    // The data folder's index is read on a thread of its own while the window and the graphics
    // driver load; the first file lookup waits for it if it is not done by then.
    std::future<void> dataIndex = std::async(std::launch::async,
                                             [] { CResourceFileManager::GetSingleton().ScanOnce(); });
    // An early return still waits, because a future from std::async blocks in its destructor until
    // the scan ends.
    if (!InitInstance(instance, showCommand))
        return 0;

    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kAcceleratorResource));
    MSG peeked{};
    PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE);
    // Runs after the window exists and before the first scene is named; it waits for the sound
    // list that the device step started loading.
    RunPreLoopLoads();
    singleton<CSceneManager>::GetSingleton().SetFirstScene(kFirstScene, 0, 0);

    int exitCode = RunMainLoop(accelerators);
    // Runs after the loop ends, whether WM_QUIT came from the quit command or from WM_DESTROY.
    RunShutDownSequence();
    return exitCode;
}
