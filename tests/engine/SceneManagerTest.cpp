/*
 * Tests the scene manager: delivery of queued messages, scene changes made directly or through a
 * loading scene whose target enters on a loader thread, the zero-seconds first update, where the
 * network pump runs, what the renderer sees each frame, the frame rate toggle, window messages,
 * quitting and shutting down, unknown and duplicate names, and packet length checks. The fixture
 * switches to a manual clock so that Tick sets each frame's elapsed time exactly, and builds a
 * fresh manager whose recording scenes all write to one EventLog. TearDown shuts the manager down
 * before destroying it and before restoring the real clock.
 */
#include "EngineFakes.h"

#include "engine/InputKeyboard.h"
#include "engine/SceneManager.h"
#include "engine/SimpleTestScene.h"
#include "kv/KVIme.h"
#include "kv/KVWinMessages.h"
#include "support/kv/KVTestKit.h"

#include <helvane/DXUtil.h>
#include <win32/Time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>

using namespace enginetest;

namespace {

// A packet header followed by one int; the header's id and this value are the eight bytes the
// length counts.
struct IntPacket : SceneMessagePacket {
    int32_t value = 0;
};

IntPacket MakePacket(int id, int value)
{
    IntPacket packet;
    // The length counts the four-byte id plus the payload, so the id and one int make 8.
    packet.length = 8;
    packet.id = id;
    packet.value = value;
    return packet;
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UseManualClock(true);
        manager = std::make_unique<CSceneManager>();
        // The first timer query resets its baseline, so the first Step measures only what the test
        // ticks.
        DXUtil_Timer(TIMER_GETELAPSEDTIME); // the first update measures only what the test adds
    }
    void TearDown() override
    {
        manager->Shutdown();
        manager.reset();
        platform::UseManualClock(false);
    }

    // Converts seconds to the clock's nanoseconds: 0.016 becomes 16,000,000.
    void Tick(float seconds) { platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9)); }

    RecordingScene* AddScene(const char* name)
    {
        // The manager takes ownership and deletes the scene at Shutdown.
        auto* scene = new RecordingScene(name, log);
        manager->RegisterScene(scene);
        return scene;
    }

    // Returns the manager's Update result, which is 0 once the manager has quit.
    int Step(float seconds = 0.016f)
    {
        Tick(seconds);
        return manager->Update();
    }

    void Post(int id, int value)
    {
        IntPacket packet = MakePacket(id, value);
        manager->PostMessage(&packet);
    }

    EventLog log;
    FakeInputPlatform input;
    RecordingRenderBackend renderer;
    std::unique_ptr<CSceneManager> manager;
};

TEST(FrameSecondsTest, ClampsBadAndHugeTimes)
{
    struct Case {
        float in;
        float out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Negative values, NaN and negative infinity give 0; infinity and an hour both give
    // kMaxFrameSeconds.
    for (Case c : {Case{0.016f, 0.016f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{nan, 0.0f},
                   Case{inf, kMaxFrameSeconds}, Case{3600.0f, kMaxFrameSeconds}, Case{-inf, 0.0f}})
        EXPECT_EQ(ClampFrameSeconds(c.in), c.out) << c.in;
}

TEST_F(SceneManagerTest, MessagesPostedDuringDeliveryArriveInTheSameUpdate)
{
    RecordingScene* game = AddScene("Game");
    // The handler for 2100 posts 2101 while delivery is under way, and 2101 still arrives before
    // this update's scene Update.
    game->Handle(2100, [&](const void*) { Post(2101, 7); });
    game->Handle(2101);
    manager->SetFirstScene("Game", 0, 0);

    Post(2100, 1);
    Post(2999, 5); // no handler: dropped
    log.Clear();
    Step();
    // The first update after SetFirstScene gets 0 seconds, hence "Update 0.000000".
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"Game got 2100 1", "Game got 2101 7", "Game Update 0.000000"}));
}

TEST_F(SceneManagerTest, HandlerThatChangesSceneSendsTheRestOfTheBatchToTheNewScene)
{
    RecordingScene* first = AddScene("First");
    RecordingScene* second = AddScene("Second");
    // The change happens inside the handler, so Leave and Enter come at once and the queued 2101
    // goes to Second, not First.
    first->Handle(2100, [&](const void*) { manager->ChangeScene("Second", 3, 4); });
    first->Handle(2101);
    second->Handle(2101);
    manager->SetFirstScene("First", 0, 0);
    Step();

    Post(2100, 0);
    Post(2101, 9);
    log.Clear();
    Step();
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"First got 2100 0", "First Leave", "Second Enter 3 4",
                                                       "Second got 2101 9", "Second Update 0.000000"}));
    // The frame after a change made in a handler still gets 0 seconds, then time runs.
    Step(0.02f);
    EXPECT_EQ(second->lastSeconds, 0.0f);
    Step(0.02f);
    EXPECT_FLOAT_EQ(second->lastSeconds, 0.02f);
}

TEST_F(SceneManagerTest, FirstUpdateOfAFirstOrChangedSceneGetsZeroSeconds)
{
    RecordingScene* first = AddScene("First");
    RecordingScene* second = AddScene("Second");
    manager->SetFirstScene("First", 0, 0);
    Step(0.03f);
    EXPECT_EQ(first->lastSeconds, 0.0f);
    Step(0.03f);
    EXPECT_FLOAT_EQ(first->lastSeconds, 0.03f);

    // Changed from outside a handler (as from a scene's Update): 0 in its first update only.
    manager->ChangeScene("Second", 0, 0);
    Step(0.03f);
    EXPECT_EQ(second->lastSeconds, 0.0f);
    Step(0.03f);
    EXPECT_FLOAT_EQ(second->lastSeconds, 0.03f);
}

TEST_F(SceneManagerTest, MeasuredZeroDeliversMessagesUpdatesNothingAndStillDraws)
{
    RecordingScene* game = AddScene("Game");
    game->Handle(2100);
    manager->SetFirstScene("Game", 0, 0);
    Step();
    Post(2100, 1);
    log.Clear();
    renderer.calls.clear();
    // A measured frame of zero: queued messages are delivered and the scene draws, but no Update
    // is logged.
    Tick(0.0f);
    manager->Frame();
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"Game got 2100 1", "Game Render"}));
    EXPECT_EQ(renderer.calls.front(), "Begin");
}

// The network runs once a frame, in the frame itself: after the queued messages (what it posts
// waits for the next frame's delivery) and just before the scene's update, whatever the scene,
// the loading scene of a switch included. A frame that updates nothing pumps nothing.
TEST_F(SceneManagerTest, TheNetworkPumpRunsOnceAFrameJustBeforeTheScenesUpdate)
{
    RecordingScene* first = AddScene("First");
    AddScene("Second");
    // Whatever the pump posts arrives at the start of the next frame, before that frame's pump.
    first->Handle(2100, [&](const void*) { log.Add("pump posted, delivered next frame"); });
    SetNetworkPump([&](float seconds) {
        log.Add("Pump " + std::to_string(seconds));
        Post(2100, 0);
    });
    manager->SetFirstScene("First", 0, 0);
    Step(0.02f);
    log.Clear();
    Step(0.02f);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"First got 2100 0", "pump posted, delivered next frame",
                                                       "Pump " + std::to_string(0.02f), "First Update 0.020000"}));
    log.Clear();
    Tick(0.0f);
    // A zero-length update delivers the queue but neither pumps nor updates.
    manager->Update();
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"First got 2100 0", "pump posted, delivered next frame"}));

    // A changed scene's first frame pumps with the 0 seconds the scene gets.
    manager->ChangeScene("Second", 0, 0);
    log.Clear();
    Step(0.02f);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"Pump 0.000000", "Second Update 0.000000"}));
    SetNetworkPump(nullptr);
    log.Clear();
    Step(0.02f);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"Second Update 0.020000"}));
}

TEST_F(SceneManagerTest, FrameDrawsBetweenBeginAndEndOnlyWhenTheUpdateAllowsIt)
{
    RecordingScene* game = AddScene("Game");
    manager->SetFirstScene("Game", 0, 0);
    Tick(0.016f);
    manager->Frame();
    // The full draw sequence, with the scene cleared to opaque black.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"UpdateCameras", "Begin", "BeginScene", "FlushSprite",
                                                        "FlushDebugText", "EndScene", "End"}));
    EXPECT_EQ(renderer.clearColour, 0xFF000000u);

    // A lost device: begin and end, nothing drawn.
    renderer.calls.clear();
    renderer.sceneOk = false;
    Tick(0.016f);
    manager->Frame();
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"UpdateCameras", "Begin", "BeginScene", "End"}));

    // A scene update that returns 0: the renderer is not touched at all.
    renderer.calls.clear();
    game->updateResult = 0;
    Tick(0.016f);
    manager->Frame();
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"UpdateCameras"}));
}

TEST_F(SceneManagerTest, LeftCtrlAndRTogglesTheFrameRateLine)
{
    AddScene("Game");
    manager->SetFirstScene("Game", 0, 0);
    CInputKeyboard& keyboard = singleton<CInputKeyboard>::GetSingleton();
    keyboard.SetWindow(FakeWindow());

    input.keys = {'R'}; // R alone does nothing, and is not consumed by the manager
    Step();
    EXPECT_FALSE(manager->IsFrameRateShown());
    EXPECT_TRUE(keyboard.IsKeyPressed('R'));

    // The keyboard tracks keys only through queries: one frame without any forgets R.
    input.keys = {};
    Step();
    Step();
    // 0xA2 is the Windows virtual-key code for left Ctrl; with R newly pressed, this frame turns
    // the line on.
    input.keys = {0xA2, 'R'};
    Step();
    EXPECT_TRUE(manager->IsFrameRateShown());
    Step(); // still held: no second toggle
    EXPECT_TRUE(manager->IsFrameRateShown());
    input.keys = {0xA2};
    // Two frames with R released let the keyboard forget it, so the next press of R counts as new
    // and turns the line off.
    Step();
    Step();
    input.keys = {0xA2, 'R'};
    Step();
    EXPECT_FALSE(manager->IsFrameRateShown());
    keyboard.SetWindow(nullptr);
}

TEST_F(SceneManagerTest, WindowMessagesWaitForTheFirstUpdateAfterAChange)
{
    AddScene("Game");
    manager->SetFirstScene("Game", 0, 0);
    // Before the first update after a scene starts, the message is not forwarded and MsgProc
    // returns 0; 0x100 is the key-down message, logged as 256.
    EXPECT_EQ(manager->MsgProc(0x100, 0, 0), 0);
    Step();
    EXPECT_EQ(manager->MsgProc(0x100, 0, 0), 1);
    EXPECT_EQ(log.Count("Game MsgProc 256"), 1u);

    // After Quit, messages are no longer forwarded to the scene.
    manager->Quit();
    EXPECT_EQ(manager->MsgProc(0x100, 0, 0), 0);
    EXPECT_EQ(log.Count("Game MsgProc 256"), 1u);
}

TEST_F(SceneManagerTest, QuitThenShutdownLeavesOnceAndDeletesScenesInNameOrder)
{
    AddScene("Beta");
    AddScene("Alpha");
    manager->SetFirstScene("Beta", 0, 0);
    Step();
    manager->Quit();
    // Quit marks the window closing at once; the next Step returns 0.
    EXPECT_TRUE(renderer.closing);
    EXPECT_EQ(Step(), 0);
    manager->Shutdown();
    // Beta left only once across Quit and Shutdown, and scenes are deleted in name order, Alpha
    // before Beta, whatever order they were registered in.
    EXPECT_EQ(log.Count("Beta Leave"), 1u);
    auto entries = log.Entries();
    std::vector<std::string> tail(entries.end() - 2, entries.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Alpha deleted", "Beta deleted"}));
    // The renderer sees one camera update, then the window destroyed and a quit posted with code
    // 0.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"UpdateCameras", "DestroyGameWindow", "PostQuit 0"}));
    EXPECT_EQ(manager->GetCurrentScene(), nullptr);
}

TEST_F(SceneManagerTest, UnknownNamesAreLoggedAndIgnored)
{
    AddScene("Game");
    // An unknown first scene leaves no current scene, and an unknown change keeps Game without
    // leaving it.
    manager->SetFirstScene("Nowhere", 0, 0);
    EXPECT_EQ(manager->GetCurrentScene(), nullptr);
    manager->SetFirstScene("Game", 0, 0);
    manager->ChangeScene("Nowhere", 1, 2);
    EXPECT_EQ(manager->GetCurrentScene()->GetName(), std::string("Game"));
    EXPECT_EQ(log.Count("Game Leave"), 0u);
}

TEST_F(SceneManagerTest, RegisteringANameAgainKeepsTheSecondScene)
{
    // A second registration under the same name replaces this scene, and the manager does not
    // delete the one it replaced.
    auto* replaced = new RecordingScene("Game", log);
    manager->RegisterScene(replaced);
    RecordingScene* kept = AddScene("Game");
    EXPECT_EQ(manager->FindScene("Game"), kept);
    delete replaced; // the manager no longer owns it
}

TEST_F(SceneManagerTest, WithoutLoadingSceneTheTargetEntersOnTheCallingThread)
{
    AddScene("First");
    RecordingScene* second = AddScene("Second");
    manager->SetFirstScene("First", 0, 0);
    log.Clear();
    // With no scene registered under kLoadingSceneName, the change is synchronous: Leave, then
    // Enter, both on the test thread.
    manager->ChangeScene("Second", 5, 6);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"First Leave", "Second Enter 5 6"}));
    EXPECT_EQ(second->enterThread, std::this_thread::get_id());
    EXPECT_EQ(manager->GetCurrentScene(), second);
}

// The target's Enter runs on the loader thread and blocks there while the main thread keeps
// running frames of the loading scene; messages the Enter posts reach the loading scene.
TEST_F(SceneManagerTest, SwitchThroughLoadingSceneRunsEnterOnTheLoaderThread)
{
    AddScene("First");
    RecordingScene* loading = AddScene(kLoadingSceneName);
    RecordingScene* target = AddScene("Target");
    loading->Handle(2121);
    // `entered` tells the test that the target's Enter has started, and `finish` keeps the loader
    // thread inside Enter until the test releases it.
    std::promise<void> mayFinish;
    std::shared_future<void> finish = mayFinish.get_future().share();
    std::promise<void> entered;
    target->onEnter = [&] {
        // Posted from the loader thread while the loading scene is current, so the loading scene's
        // handler gets it.
        Post(2121, 42);
        entered.set_value();
        finish.wait();
    };
    manager->SetFirstScene("First", 0, 0);
    Step();
    log.Clear();

    manager->ChangeScene("Target", 7, 8);
    // ChangeScene returns with the loading scene already current while the target is still
    // entering.
    EXPECT_EQ(manager->GetCurrentScene(), loading);
    entered.get_future().wait();
    for (int i = 0; i < 5; ++i) {
        Tick(0.016f);
        manager->Frame();
    }
    EXPECT_EQ(manager->GetCurrentScene(), loading);
    EXPECT_TRUE(manager->IsSwitchPending());
    EXPECT_EQ(log.Count("LoadingScene got 2121 42"), 1u);
    // Five frames, five renders of the loading scene, all while the target's Enter was blocked.
    EXPECT_EQ(log.Count("LoadingScene Render"), 5u);

    mayFinish.set_value();
    // Each Step lets the manager notice that Enter has finished and hand over to the target.
    while (manager->GetCurrentScene() != target) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Step(0.016f);
    }
    EXPECT_NE(target->enterThread, std::this_thread::get_id());
    EXPECT_EQ(log.Count("First Leave"), 1u);
    EXPECT_EQ(log.Count("LoadingScene Enter 0 0"), 1u);
    EXPECT_EQ(log.Count("Target Enter 7 8"), 1u);
    EXPECT_EQ(log.Count("LoadingScene Leave"), 1u);
    // The hand-over keeps the ordinary frame time.
    EXPECT_FLOAT_EQ(target->lastSeconds, 0.016f);
    auto entries = log.Entries();
    EXPECT_EQ(entries[0], "First Leave");
    EXPECT_EQ(entries[1], "LoadingScene Enter 0 0");
}

// Text typed while the loader thread enters a scene is kept until the next update after the
// whole Enter, even when the scene has read its layouts and goes on building windows.
TEST_F(SceneManagerTest, TypedTextWaitsForTheWholeEnterOnTheLoaderThread)
{
    // Sets up a window system with the input method enabled and a 300 by 100 form whose child
    // spans 10 to 210 across and 10 to 40 down, so the click at 50, 20 lands inside it and gives
    // it the focus.
    testsupport::KVEnvironment env;
    env.system->InstallInputMethod(nullptr);
    env.system->GetInputMethodProvider()->GetService()->SetEnabled(true);
    kv::KVWnd* form = env.LoadText("<kevrin version=\"2\"><base type=\"WND\" name=\"Wnd_form\"><rect l=\"0\" t=\"0\" "
                                   "r=\"300\" b=\"100\"/><child type=\"BUTTON\" name=\"Edit_name\"><pos x=\"10\" "
                                   "y=\"10\"/><rect l=\"0\" t=\"0\" r=\"200\" b=\"30\"/></child></base></kevrin>");
    ASSERT_NE(form, nullptr);
    form->SetVisible(true);
    env.Click(50, 20);
    testsupport::EventRecorder events;
    events.Attach(env.Root()->FindWindow(L"Edit_name"), kv::EventChar);

    AddScene("First");
    AddScene(kLoadingSceneName);
    RecordingScene* target = AddScene("Target");
    std::promise<void> mayFinish;
    std::shared_future<void> finish = mayFinish.get_future().share();
    std::promise<void> entered;
    target->onEnter = [&] {
        entered.set_value();
        finish.wait();
    };
    manager->SetFirstScene("First", 0, 0);
    Step();
    manager->ChangeScene("Target", 0, 0);
    entered.get_future().wait();
    // Typed while the target's Enter is blocked on the loader thread; no character event may
    // arrive yet.
    env.SendIme(WM_CHAR, 'q');
    EXPECT_TRUE(events.entries.empty()) << "the text reached a scene still being built";

    mayFinish.set_value();
    while (manager->GetCurrentScene() != target) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Step(0.016f);
    }
    // The first window system update after the hand-over delivers the held character.
    env.system->Update(0.016f);
    ASSERT_EQ(events.entries.size(), 1u);
    EXPECT_EQ(events.lastText, L"q");
}

TEST_F(SceneManagerTest, ShutdownDuringASwitchFinishesEnterAndLeavesEachSceneOnce)
{
    AddScene("First");
    AddScene(kLoadingSceneName);
    RecordingScene* target = AddScene("Target");
    // A 20 ms Enter keeps the entry running while Quit and Shutdown are called.
    target->onEnter = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    manager->SetFirstScene("First", 0, 0);
    manager->ChangeScene("Target", 0, 0);
    manager->Quit(); // leaves the loading scene
    manager->Shutdown();
    // Each scene's Enter and Leave happen exactly once, even though Shutdown came in the middle of
    // the switch.
    EXPECT_EQ(log.Count("Target Enter 0 0"), 1u);
    EXPECT_EQ(log.Count("LoadingScene Leave"), 1u);
    EXPECT_EQ(log.Count("Target Leave"), 1u);
    EXPECT_EQ(log.Count("First Leave"), 1u);
}

TEST_F(SceneManagerTest, StoppingTheLoaderWaitsForTheEntryUnderWay)
{
    AddScene("First");
    AddScene(kLoadingSceneName);
    RecordingScene* target = AddScene("Target");
    std::atomic<bool> entering{false}, entered{false};
    target->onEnter = [&] {
        entering = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        entered = true;
    };
    manager->SetFirstScene("First", 0, 0);
    manager->ChangeScene("Target", 0, 0);
    // Waits until the loader thread is inside Enter before stopping it.
    while (!entering)
        std::this_thread::yield();
    // What the shut-down frees after this, the entry no longer uses.
    manager->StopLoader();
    // StopLoader waited for the 50 ms entry to finish; calling it a second time, with the loader
    // already stopped, must leave the later Shutdown unaffected.
    EXPECT_TRUE(entered);
    manager->StopLoader();
    manager->Shutdown();
    EXPECT_EQ(log.Count("Target Enter 0 0"), 1u);
    EXPECT_EQ(log.Count("Target Leave"), 1u);
}

TEST_F(SceneManagerTest, PacketLengthsAreCheckedBeforeCopying)
{
    // A header followed by 1100 payload bytes, more than a scene message carries.
    struct BigPacket : SceneMessagePacket {
        uint8_t payload[1100];
    };
    RecordingScene* game = AddScene("Game");
    std::vector<uint8_t> received;
    game->Handle(2100, [&](const void* data) {
        auto* bytes = static_cast<const uint8_t*>(data);
        received.assign(bytes, bytes + kSceneMessageDataBytes);
    });
    manager->SetFirstScene("Game", 0, 0);

    struct Case {
        int32_t length;
        bool delivered;
    };
    // Lengths 8 and 1024 are delivered in full; 1104, the four-byte id plus the 1100 payload
    // bytes, is delivered up to kSceneMessageDataBytes; 3, shorter than the id, and -5 are not
    // delivered.
    for (Case c : {Case{8, true}, Case{1024, true}, Case{1104, true}, Case{3, false}, Case{-5, false}}) {
        auto packet = std::make_unique<BigPacket>();
        packet->length = c.length;
        packet->id = 2100;
        for (int i = 0; i < 1100; ++i)
            packet->payload[i] = static_cast<uint8_t>(i * 7);
        received.clear();
        manager->PostMessage(packet.get());
        Step();
        ASSERT_EQ(!received.empty(), c.delivered) << c.length;
        if (!c.delivered)
            continue;
        int32_t id = 0;
        std::memcpy(&id, received.data(), 4);
        EXPECT_EQ(id, 2100);
        // The payload bytes compared are the smaller of the length and kSceneMessageDataBytes,
        // minus the four-byte id; for length 8 that is 4 bytes.
        size_t copied = std::min<size_t>(static_cast<size_t>(c.length), kSceneMessageDataBytes) - 4;
        EXPECT_TRUE(std::equal(packet->payload, packet->payload + copied, received.begin() + 4)) << c.length;
    }
}

} // namespace
