/*
 * Tests the loading scene: which animation each loading mode picks, the stamps that mouse releases
 * leave and when they go away, the order of its sprites, and whether the frame runs the network
 * through the installed pump. The fixture registers images with the recording renderer, writes
 * animation files into a data folder and attaches player settings that name the cursor effect
 * file. TearDown resets the network globals and the pump, because they outlive each test and other
 * scenes read them.
 */
#include "AnimationXml.h"
#include "EngineFakes.h"

#include "engine/LoadingScene.h"
#include "engine/PlayerSettings.h"
#include "engine/SceneManager.h"
#include "net/NetGlobals.h"
#include "net/SteamClient.h"
#include "net/SteamServer.h"

#include <gtest/gtest.h>

using namespace enginetest;
using namespace enginetest::animxml;

namespace {

// Counts RunFrame calls, so a test can tell how many frames did network work for the server.
class CountingServer : public CSteamServer {
public:
    void RunFrame() override { ++frames; }
    int frames = 0;
};

// Counts RunFrame calls and returns the new count.
class CountingClient : public VanteoSteamClient {
public:
    int RunFrame(float) override { return ++frames; }
    int frames = 0;
};

class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Same size as the fake client area; the handle is kept to pick out the picture among the
        // drawn sprites.
        picture = renderer.AddTexture("loading.bmp", 1024, 768);
        renderer.AddTexture("spin.png", 8, 8);
        renderer.AddTexture("stamp.png", 8, 8);
        // One file holds all three loading animations, which the mode test switches between.
        folder.Write("ui/loading_Animation.xml",
                     FileXml(SceneXml("loading_title", {{0}, {1000}}, "", "spin.png") +
                             SceneXml("loading", {{0}, {1000}}, "", "spin.png") +
                             SceneXml("connecting", {{0}, {1000}}, "", "spin.png")));
        // The stamp test expects a 0.5-second update to remove a stamp made with this animation.
        folder.Write("fx/Effect.xml", FileXml(SceneXml("stamp", {{0}, {400}}, "", "stamp.png") +
                                              SceneXml("combo", {{0}, {400}}, "", "stamp.png")));
        // The callback gives "Effect.xml" only for the cursor effect index and an empty name for
        // every other index.
        AttachPlayerSettings({[](int index) { return index == kSkinMouseCursorEffect ? "Effect.xml" : ""; }, {}});
    }
    void TearDown() override
    {
        AttachPlayerSettings({});
        SetNetworkPump(nullptr);
        g_nLoadingMode = 0;
        g_nNetReadyCount = 0;
        g_pSteamServer = nullptr;
        g_pSteamClient = nullptr;
    }

    FakeInputPlatform input;
    RecordingRenderBackend renderer;
    DataFolder folder;
    LoadingScene scene;
    int picture = 0;
};

TEST_F(LoadingSceneTest, LoadingModeChoosesTheAnimation)
{
    struct Case {
        int mode;
        const char* scene;
    };
    // An unknown mode keeps whatever played before.
    for (Case c : {Case{1, "loading"}, Case{2, "connecting"}, Case{0, "loading_title"}, Case{7, "loading_title"}}) {
        g_nLoadingMode = c.mode;
        scene.Enter(0, 0);
        EXPECT_EQ(scene.m_Animation.m_strScene, c.scene) << c.mode;
        EXPECT_TRUE(scene.m_Animation.m_bLoop);
        scene.Leave();
    }
    // After four Enter and Leave cycles there is still exactly one ready handler, so Enter does
    // not register it again.
    EXPECT_EQ(scene.CountHandlers(kSceneMessageNetReadyToPlay), 1u);
}

TEST_F(LoadingSceneTest, ReleasesLeaveStampsThatEndWithTheirAnimationOrTheSwitch)
{
    scene.Enter(0, 0);
    // A press returns 0 and adds nothing; only the release returns 1 and stamps at its own
    // position, not the press position.
    EXPECT_EQ(scene.MsgProc(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10)), 0);
    EXPECT_EQ(scene.MsgProc(WM_LBUTTONUP, 0, MAKELPARAM(700, 600)), 1);
    ASSERT_EQ(scene.m_ClickEffect.GetEntries().size(), 1u);
    EXPECT_EQ(scene.m_ClickEffect.GetEntries()[0].which, BlockClickEffect::kStamp);
    EXPECT_EQ(scene.m_ClickEffect.GetEntries()[0].x, 700.0f);
    EXPECT_EQ(scene.m_ClickEffect.GetEntries()[0].y, 600.0f);

    scene.Update(0.5f);
    EXPECT_TRUE(scene.m_ClickEffect.GetEntries().empty());
    // A release after the stamp expired adds a new stamp, which Leave must then clear.
    scene.MsgProc(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    scene.Leave();
    EXPECT_TRUE(scene.m_ClickEffect.GetEntries().empty());
}

TEST_F(LoadingSceneTest, RendersPictureAnimationAndStamps)
{
    g_nLoadingMode = 1;
    scene.Enter(0, 0);
    scene.MsgProc(WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
    scene.Render();
    // The sprites are the picture, the animation and the stamp, with the picture drawn first in
    // opaque white.
    ASSERT_EQ(renderer.sprites.size(), 3u);
    EXPECT_EQ(renderer.sprites[0].handle, picture);
    EXPECT_EQ(renderer.sprites[0].colour, 0xFFFFFFFFu);
    // The stamp's x translation equals the click's x, so it is drawn around its own origin at the
    // click point.
    EXPECT_FLOAT_EQ(renderer.sprites[2].matrix._41, 300.0f); // the stamp, centred at its origin
}

// While a target enters, the frame keeps the online objects running through the program's pump.
TEST_F(LoadingSceneTest, OnlineFramesRunThroughTheInstalledPumpOnlyWhenTheirObjectsExist)
{
    scene.Enter(0, 0);
    // With no server or client set, the frame still returns 1.
    EXPECT_EQ(RunSceneFrame(scene, 0.016f), 1);
    CountingServer server;
    CountingClient client;
    g_pSteamClient = &client;
    // The client exists but no pump is installed, so its count stays 0 here.
    RunSceneFrame(scene, 0.016f); // no pump installed: no network work
    SetNetworkPump(&PumpNetwork);
    RunSceneFrame(scene, 0.016f);
    g_pSteamServer = &server;
    // The client runs in both pumped frames, giving 2, and the server only in the one after it was
    // set, giving 1.
    RunSceneFrame(scene, 0.016f);
    scene.Update(0.016f); // the scene itself runs no network
    SetNetworkPump(nullptr);
    EXPECT_EQ(client.frames, 2);
    EXPECT_EQ(server.frames, 1);
    // The client's end deletes a game server that is still registered: these live on the stack.
    g_pSteamServer = nullptr;
    g_pSteamClient = nullptr;
}

TEST_F(LoadingSceneTest, ReadyMessagesLowerTheCounterOneEachButNeverBelowZero)
{
    // The manager owns the registered scene and deletes it at Shutdown.
    CSceneManager manager;
    manager.RegisterScene(new LoadingScene());
    manager.SetFirstScene("LoadingScene", 0, 0);
    // Two ready messages against a count of 1: the first takes it to 0, the second leaves it at 0.
    g_nNetReadyCount = 1;
    SceneMessagePacket ready;
    ready.id = kSceneMessageNetReadyToPlay;
    manager.PostMessage(&ready);
    manager.PostMessage(&ready);
    manager.DispatchMessages();
    EXPECT_EQ(g_nNetReadyCount.load(), 0);
    manager.Shutdown();
}

} // namespace
