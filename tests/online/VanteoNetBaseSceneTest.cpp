// What both online match scenes share. Their common table: every game message reaches its own
// operation, parsed, only when it holds its id's whole length, the ids nobody sends go to the
// do-nothing operation, and a game message leaves through the platform client's queue with the
// local player as sender. The end of a match (once, with its cubes, records and sounds), the
// host's way back to the lobby, the disconnection notice, the board layout sent to the other
// machine and the other machine's layout and turns on the mirror board.
#include "OnlineFixture.h"

#include "data/Options.h"
#include "board/VanteoBlockMap.h"
#include "engine/SceneManager.h"
#include "engine/SceneMessage.h"
#include "menus/PopUp.h"
#include "net/LeaderBoard.h"
#include "net/NetGameMessages.h"
#include "net/NetGlobals.h"
#include "net/SteamClient.h"
#include "online/VanteoNetBaseScene.h"
#include "support/GameSeamFakes.h"
#include "support/LogCapture.h"
#include "support/kv/KVTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A match scene that names the operation each message reached.
class RecordingNetScene : public VanteoNetBaseScene {
public:
    using VanteoNetBaseScene::SendGameMessage;
// Each raw-payload override records its own name and reports the message as handled with 1, so a
// test can compare the reached list against the single operation it expects.
#define RECORD(op)                                                                                                     \
    int op(const void*, int) override                                                                                  \
    {                                                                                                                  \
        reached.push_back(#op);                                                                                        \
        return 1;                                                                                                      \
    }
// These overrides take the parsed record, so a name shows up only once the base scene has accepted
// and parsed the whole record for that id.
#define RECORD_NET(op)                                                                                                 \
    int op(const netmsg::Record&) override                                                                             \
    {                                                                                                                  \
        reached.push_back(#op);                                                                                        \
        return 1;                                                                                                      \
    }
    RECORD(OnNetSlot3)
    RECORD(OnPushBlockDrop)
    RECORD(OnPopUpOk)
    RECORD(OnNetPlayerRemoved)
    RECORD(OnNetDisconnect)
    RECORD(OnNetPlayerConnected)
    RECORD(OnNetUnused)
    RECORD_NET(OnNetPushState)
    RECORD_NET(OnNetSpeedUp)
    RECORD_NET(OnNetItemDrop)
    RECORD_NET(OnNetItemGet)
    RECORD_NET(OnNetBoardLayout)
    RECORD_NET(OnNetRotate)
    RECORD_NET(OnNetBulletGain)
    RECORD_NET(OnNetFireRequest)
    RECORD_NET(OnNetAttackCreated)
    RECORD_NET(OnNetLaneUnitsMet)
    RECORD_NET(OnNetLaneUnitHitMine)
    RECORD_NET(OnNetBigStone)
    RECORD_NET(OnNetPushPoints)
    RECORD_NET(OnNetLaneUnitPower)
    RECORD_NET(OnNetPushBlockDrop)
#undef RECORD_NET
#undef RECORD
    std::vector<std::string> reached;
};

// Pairs a message id with the operation name the recording scene pushes when that id reaches it.
struct Route {
    int32_t id;
    const char* operation;
};

class VanteoNetBaseSceneTest : public onlinetest::OnlineTest {
protected:
    void SetUp() override
    {
        onlinetest::OnlineTest::SetUp();
        // The scene is entered before any dispatch, and it leaves in TearDown before the fixture's
        // own teardown runs.
        scene.Enter(0, 0);
    }
    void TearDown() override
    {
        scene.Leave();
        onlinetest::OnlineTest::TearDown();
    }
    // The record as the scene queue hands it: from the id word, in the queue's 1024-byte record.
    int Deliver(int32_t id, int length)
    {
        // The buffer always has the queue's full size and is zero past the id word, so only the
        // length argument decides how many bytes count as present; the result is whatever Dispatch
        // returns.
        std::vector<uint8_t> bytes(kSceneMessageDataBytes, 0);
        std::memcpy(bytes.data(), &id, 4);
        return scene.Dispatch(id, bytes.data(), length);
    }
    RecordingNetScene scene;
};

TEST_F(VanteoNetBaseSceneTest, GameMessagesReachTheirOperationOnlyWhenWhole)
{
    const Route routes[] = {
        {2101, "OnNetPushState"},    {2117, "OnNetSpeedUp"},         {2119, "OnNetItemDrop"},
        {2120, "OnNetItemGet"},      {2124, "OnNetBoardLayout"},     {2125, "OnNetRotate"},
        {2126, "OnNetBulletGain"},   {2127, "OnNetFireRequest"},     {2129, "OnNetAttackCreated"},
        {2130, "OnNetLaneUnitsMet"}, {2131, "OnNetLaneUnitHitMine"}, {2134, "OnNetBigStone"},
        {2136, "OnNetPushPoints"},   {2137, "OnNetLaneUnitPower"},   {2140, "OnNetPushBlockDrop"},
    };
    testsupport::LogCapture log;
    for (const Route& r : routes) {
        SCOPED_TRACE(r.id);
        // RecordLength counts the id word, so a length above 4 makes length - 1 a real shortfall
        // inside the payload rather than a cut into the id.
        const int length = netmsg::RecordLength(r.id);
        ASSERT_GT(length, 4);
        scene.reached.clear();
        // A record one byte short is still reported as handled with 1, but no operation sees it.
        EXPECT_EQ(Deliver(r.id, length - 1), 1);
        EXPECT_TRUE(scene.reached.empty());
        EXPECT_EQ(Deliver(r.id, length), 1);
        EXPECT_EQ(scene.reached, std::vector<std::string>{r.operation});
    }
    // For id 2140 the log names 19 bytes, which is length - 1 from the loop, so the whole record
    // for that id is 20 bytes.
    EXPECT_TRUE(log.Contains(L"game message 2140 refused, 19 bytes"));
}

TEST_F(VanteoNetBaseSceneTest, LocalOnlineMessagesAndUnusedIdsHaveTheirOperations)
{
    // Local and connection messages, and ids that no one sends, are delivered with only their
    // 4-byte id word and still reach an operation.
    const Route routes[] = {
        {2102, "OnNetSlot3"},           {2106, "OnPushBlockDrop"},    {MSG_POPUP_OK, "OnPopUpOk"},
        {2113, "OnNetPlayerConnected"}, {2114, "OnNetPlayerRemoved"}, {2116, "OnNetDisconnect"},
        {2110, "OnNetUnused"},          {2111, "OnNetUnused"},        {2112, "OnNetUnused"},
        {2115, "OnNetUnused"},          {2118, "OnNetUnused"},        {2128, "OnNetUnused"},
        {2132, "OnNetUnused"},          {2133, "OnNetUnused"},        {2135, "OnNetUnused"},
        {2138, "OnNetUnused"},          {2139, "OnNetUnused"},
    };
    for (const Route& r : routes) {
        scene.reached.clear();
        EXPECT_EQ(Deliver(r.id, 4), 1) << r.id;
        EXPECT_EQ(scene.reached, std::vector<std::string>{r.operation}) << r.id;
    }
    // The hit-point sync belongs to the battle scene and the ready message to the loading
    // scene: the base table drops both.
    scene.reached.clear();
    // The return value 0 means the base table does not handle the id at all, even when the record
    // is full length.
    EXPECT_EQ(Deliver(netmsg::kHpSync, netmsg::RecordLength(netmsg::kHpSync)), 0);
    EXPECT_EQ(Deliver(netmsg::kReady, 4), 0);
    EXPECT_TRUE(scene.reached.empty());
}

TEST_F(VanteoNetBaseSceneTest, AGameMessageLeavesThroughTheClientWithTheLocalSender)
{
    // Before any client is installed the send fails, and no record is queued anywhere.
    EXPECT_FALSE(scene.SendGameMessage(netmsg::kItemGet, PayloadWriter().I32(77)));

    VanteoSteamClient client(CSteamID(0x0110000100000042ull));
    g_pSteamClient = &client;
    EXPECT_TRUE(scene.SendGameMessage(netmsg::kItemGet, PayloadWriter().I32(77)));
    g_pSteamClient = nullptr;

    // The client queues the record as one block: a 4-byte length word, 16 here, counts the id (4),
    // the sender (8) and the single field (4); with the length word itself that makes 20 used
    // bytes.
    std::vector<GameMessageBlocks::Block> blocks = client.m_Outgoing.TakeAll();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].used, 20u);
    PayloadReader r(blocks[0].data.data(), blocks[0].used);
    EXPECT_EQ(r.I32(), 16);
    EXPECT_EQ(r.I32(), netmsg::kItemGet);
    EXPECT_EQ(r.U64(), 0x0110000100000042ull);
    EXPECT_EQ(r.I32(), 77);
}

// A match scene whose role and outgoing game messages the test holds.
class ProbeScene : public VanteoNetBaseScene {
public:
    using VanteoNetBaseScene::CreateMirrorBoard;
    using VanteoNetBaseScene::FinishMatch;
    // The test flips this flag to choose between the guest path and the host path.
    bool Hosting() const override { return host; }
    bool SendGameMessage(int32_t id, const PayloadWriter& fields) override
    {
        // The record is built with a fixed sender and kept for inspection, and the send always
        // reports success with no transport involved.
        sent.push_back(netmsg::Build(id, 0x0110000100000007ull, fields));
        return true;
    }
    bool host = false;
    std::vector<std::vector<uint8_t>> sent;
};

class VanteoNetBaseSceneMatchTest : public onlinetest::OnlineTest {
protected:
    void SetUp() override
    {
        onlinetest::OnlineTest::SetUp();
        // The sinks are set before Enter. Cubes and both records are reset afterwards, so each
        // test starts from the no-record value.
        scene.SetLocalSinks(&messages, &sounds);
        scene.Enter(0, 0);
        GameConfig = GameConfigRecord{};
        g_nSessionRecord = kNoMultiRecord;
        g_nMultiRecord = kNoMultiRecord;
    }
    void TearDown() override
    {
        scene.Leave();
        onlinetest::OnlineTest::TearDown();
    }
    // A record as the scene queue hands it: from the id word on, in a 1024-byte buffer.
    int Deliver(const std::vector<uint8_t>& record)
    {
        // Records from netmsg::Build begin with a length word, so the copy skips those 4 bytes,
        // the buffer then starts at the id, and the length handed on excludes the length word.
        std::vector<uint8_t> bytes(kSceneMessageDataBytes, 0);
        std::memcpy(bytes.data(), record.data() + 4, record.size() - 4);
        int32_t id = 0;
        std::memcpy(&id, bytes.data(), 4);
        return scene.Dispatch(id, bytes.data(), static_cast<int>(record.size() - 4));
    }
    testsupport::KVEnvironment kv;
    ProbeScene scene;
    RecordingMessages messages;
    RecordingSounds sounds;
};

TEST_F(VanteoNetBaseSceneMatchTest, AMatchEndsOnceWithItsCubesRecordsAndSound)
{
    struct Case {
        bool won;
        int cubesBefore, cubesAfter;
        int32_t session;
        int wins, losses;
        int sound;
    };
    // A win adds 50 cubes and 0x10000 to the session record, and a loss adds 5 cubes and takes 1
    // off. From 9990 a win would reach 10040 but stops at 9999.
    const Case cases[] = {
        {true, 100, 150, kNoMultiRecord + 0x10000, 1, 0, VanteoNetBaseScene::kSoundWin},
        {false, 100, 105, kNoMultiRecord - 1, 0, 1, VanteoNetBaseScene::kSoundLose},
        {true, 9990, 9999, kNoMultiRecord + 0x10000, 1, 0, VanteoNetBaseScene::kSoundWin}, // capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cubesBefore);
        GameConfig.cubes = c.cubesBefore;
        g_nSessionRecord = kNoMultiRecord;
        g_nMultiRecord = kNoMultiRecord;
        scene.m_nState = kGameStatePlaying;
        sounds.played.clear();
        EXPECT_TRUE(scene.FinishMatch(c.won, 26));
        EXPECT_EQ(scene.m_nState, kGameStateFinished);
        EXPECT_EQ(scene.m_bWon, c.won ? 1 : 0);
        EXPECT_EQ(GameConfig.cubes, c.cubesAfter);
        EXPECT_EQ(g_nSessionRecord, c.session);
        EXPECT_EQ(MultiRecordWins(g_nMultiRecord), c.wins);
        EXPECT_EQ(MultiRecordLosses(g_nMultiRecord), c.losses);
        EXPECT_EQ(sounds.played, std::vector<int>{c.sound});
        // The other end, or the same one again, changes nothing any more.
        EXPECT_FALSE(scene.FinishMatch(!c.won, 26));
        EXPECT_FALSE(scene.FinishMatch(c.won, 26));
        EXPECT_EQ(GameConfig.cubes, c.cubesAfter);
        EXPECT_EQ(g_nSessionRecord, c.session);
        EXPECT_EQ(scene.m_bWon, c.won ? 1 : 0);
    }
}

TEST_F(VanteoNetBaseSceneMatchTest, OnlyTheHostContinuesBackToTheLobby)
{
    // The guest gets 1 back and posts no scene change.
    EXPECT_EQ(scene.OnResultContinue(nullptr, 4), 1);
    EXPECT_TRUE(messages.WithId(MSG_CHANGE_SCENE).empty());

    scene.host = true;
    // The host gets 0 back and posts one change to the lobby scene, followed by the words 4 and 0.
    EXPECT_EQ(scene.OnResultContinue(nullptr, 4), 0);
    const auto changes = messages.WithId(MSG_CHANGE_SCENE);
    ASSERT_EQ(changes.size(), 1u);
    PayloadReader r = changes[0].Reader();
    EXPECT_EQ(r.Text(kSceneNameBytes), "QuiblyLobbyScene");
    EXPECT_EQ(r.I32(), 4);
    EXPECT_EQ(r.I32(), 0);
}

TEST_F(VanteoNetBaseSceneMatchTest, ALeavingPlayerOpensTheDisconnectionNotice)
{
    for (int32_t id : {2114, 2116}) {
        scene.m_bDisconnected = 0;
        // Each record is 12 bytes, the id plus an 8-byte sender, and each of ids 2114 and 2116
        // sets the disconnected flag.
        Deliver(PayloadWriter().I32(12).I32(id).U64(0).Bytes());
        EXPECT_EQ(scene.m_bDisconnected, 1) << id;
    }
}

TEST_F(VanteoNetBaseSceneMatchTest, BoardLayoutsTravelToTheMirrorBoard)
{
    // The own layout goes out cell by cell.
    PayloadWriter local;
    // The local layout message holds 64 cells of 2 bytes each after the id, so 4 + 128 bytes are
    // passed on to Dispatch.
    local.I32(MSG_BOARD_LAYOUT);
    for (int i = 0; i < 64; ++i)
        local.U16(static_cast<uint16_t>(i % 3));
    std::vector<uint8_t> bytes = local.Bytes();
    bytes.resize(kSceneMessageDataBytes, 0);
    scene.Dispatch(MSG_BOARD_LAYOUT, bytes.data(), 4 + 128);
    ASSERT_EQ(scene.sent.size(), 1u);
    const std::vector<uint8_t>& out = scene.sent[0];
    // The outgoing record has 144 bytes: the length word, the id, the 8-byte sender, then the same
    // 128 cell bytes starting at offset 16.
    ASSERT_EQ(out.size(), 144u);
    EXPECT_EQ(0, std::memcmp(out.data() + 16, local.Bytes().data() + 4, 128));

    // The other machine's layout and turns reach the mirror board; a wrong direction does not.
    scene.CreateMirrorBoard(34, 197);
    ASSERT_NE(scene.m_pMirrorBoard, nullptr);
    // The mirror board comes out quiet and at half width.
    EXPECT_EQ(scene.m_pMirrorBoard->quiet, 1);
    EXPECT_FLOAT_EQ(scene.m_pMirrorBoard->scaleX, 0.5f);
    // The record the scene sent is fed back to it as if the other machine had sent it, which gives
    // the mirror board its layout.
    Deliver(out);
    struct Turn {
        int8_t direction;
        bool turns;
    };
    // Directions 5 and 0 leave the target at 0, and only -1 starts a turn. The board is reset each
    // time, so every case starts idle and ready to turn.
    for (const Turn& t : {Turn{5, false}, Turn{0, false}, Turn{-1, true}}) {
        scene.m_pMirrorBoard->turnAngle = 0;
        scene.m_pMirrorBoard->turnTarget = 0;
        scene.m_pMirrorBoard->turnReady = 1;
        // The direction goes out as a U32 holding its unsigned byte, so -1 travels as 255.
        Deliver(netmsg::Build(netmsg::kRotate, 9, PayloadWriter().U32(static_cast<uint8_t>(t.direction))));
        EXPECT_EQ(scene.m_pMirrorBoard->turnTarget != 0, t.turns) << int(t.direction);
    }
}

} // namespace
