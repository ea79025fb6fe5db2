// The base game scene: every message's play statistics, the achievement thresholds, the length
// check in front of every handler, the scene change with an unterminated name, the pause and
// exit answers, the record file written by Leave, and the hand-over of board events to the
// recorder, timed by the board's play clock, which the paused and finished states freeze, and the
// order in which the base runs a mode's entry, frame and leave steps.
#include "data/Records.h"
#include "board/BoardEventRecorder.h"
#include "board/GameSeams.h"
#include "board/VanteoBlockMap.h"
#include "modes/VanteoBaseScene.h"
#include "engine/SceneMessage.h"
#include "engine/EngineFakes.h"
#include "engine/SceneManager.h"
#include "net/Achievements.h"
#include "net/NetGlobals.h"
#include "support/GameSeamFakes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <helvane/DXUtil.h>
#include <win32/Time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A mode that counts the base's calls into it.
class TestModeScene : public VanteoBaseScene {
public:
    // The name is what SetFirstScene("TestModeScene", 0, 0) looks up when this mode is registered
    // with the real scene manager in the scene change test.
    TestModeScene() { SetName("TestModeScene"); }
    // Counts each resume, so the pause tests can tell a real resume (param 0 or MSG_PAUSE_RESUME)
    // from an answer that leaves the game paused.
    void ShowUI() override { ++shown; }
    // Both MSG_PAUSE_QUIT and MSG_GO_TO_MENU are expected to reach this, so one of each makes
    // menus 2.
    int GoToMenu() override
    {
        ++menus;
        return 1;
    }
    int shown = 0;
    int menus = 0;
};

// Keeps each unlocked record's apiName in call order, so a case that crosses two thresholds shows
// both names and the order they were unlocked in.
class FakeAchievements : public Achievements {
public:
    void Unlock(AchievementRecord* record) override { unlocked.push_back(record->apiName); }
    std::vector<std::string> unlocked;
};

// Copies every event's bytes as they arrive, and counts FinishRecording calls so the restart,
// retry, win and lose tests can check how often a recording was closed.
class FakeRecorder : public IBoardEventRecorder {
public:
    void AppendRecordEvent(float, const uint8_t* data, int32_t size) override
    {
        events.emplace_back(data, data + size);
    }
    bool FinishRecording(const char*) override
    {
        ++finished;
        return false;
    }
    std::vector<std::vector<uint8_t>> events;
    int finished = 0;
};

// The message data as the queue hands it over: the id word, then the payload.
std::vector<uint8_t> Message(int32_t id, const PayloadWriter& payload)
{
    // The id goes first as one 32-bit word and the payload follows it, so Message(id, {}) is
    // exactly 4 bytes: the length the popup test passes to refuse a missing param.
    PayloadWriter whole;
    whole.I32(id);
    std::vector<uint8_t> bytes = whole.Bytes();
    bytes.insert(bytes.end(), payload.Bytes().begin(), payload.Bytes().end());
    return bytes;
}

// Writes the words in the order given, so Words({1, 0, 10, 4, 0, 0, 0, 0}) is the 32-byte payload
// behind a 36-byte group message.
PayloadWriter Words(std::initializer_list<int32_t> words)
{
    PayloadWriter writer;
    for (int32_t w : words)
        writer.I32(w);
    return writer;
}

class BaseSceneTest : public ::testing::Test {
protected:
    // m_dir and m_cwd are built before SetUp runs, so LoadPlayRecord and later saves use the
    // temporary directory; the scene is entered before the recorder and achievements are hooked
    // in.
    void SetUp() override
    {
        LoadPlayRecord();
        ResetThisGame();
        scene.Enter(0, 0);
        SetBoardEventRecorder(&recorder);
        g_pAchievements = &achievements;
    }
    // The fakes are fixture members that are destroyed right after this, so the global hooks are
    // cleared first and no later test can reach them.
    void TearDown() override
    {
        g_pAchievements = nullptr;
        SetBoardEventRecorder(nullptr);
    }

    // The buffer is padded with zeros to the queue's record size, but only the filled length is
    // passed, e.g. MSG_ROTATE with Words({1}) gives 8; a handler must trust the length, not the
    // padding.
    int Send(int32_t id, const PayloadWriter& payload = PayloadWriter())
    {
        std::vector<uint8_t> bytes = Message(id, payload);
        // The queue's record is always 1024 bytes; the length says how many were filled.
        bytes.resize(kSceneMessageDataBytes, 0);
        // The message is rebuilt only for its length, because bytes has already been resized to
        // the full record.
        return scene.Dispatch(id, bytes.data(), static_cast<int>(Message(id, payload).size()));
    }

    // get is GetPlayerCounter or GetThisGameCounter; reading every name in kRecordCounters lets a
    // test compare the full set before and after, not just the counters it expects to change.
    std::map<std::string, int> Snapshot(int (*get)(const char*))
    {
        std::map<std::string, int> values;
        for (const char* counter : kRecordCounters)
            values[counter] = get(counter);
        return values;
    }

    testsupport::TempDir m_dir;
    // Members are built in declaration order, so the directory exists before the current directory
    // moves into it; in reverse order at destruction the old directory returns before the
    // temporary one goes.
    testsupport::ScopedCurrentDir m_cwd{m_dir.Path()};
    TestModeScene scene;
    FakeRecorder recorder;
    FakeAchievements achievements;
};

// Any counter missing from overall or thisGame is expected to stay unchanged.
struct CounterCase {
    const char* what;
    int32_t id;
    std::vector<int32_t> payload;
    std::map<std::string, int> overall;  // lifetime counter deltas
    std::map<std::string, int> thisGame; // current-game counter deltas
};

class BaseSceneCounterTest : public BaseSceneTest, public ::testing::WithParamInterface<CounterCase> {};

// Every message must be accepted (1), and every listed counter must change by exactly its delta
// while every other counter stays the same, for the lifetime and the current-game values alike.
TEST_P(BaseSceneCounterTest, ChangesExactlyTheCountersOfItsMessage)
{
    const CounterCase& c = GetParam();
    auto overallBefore = Snapshot(GetPlayerCounter);
    auto gameBefore = Snapshot(GetThisGameCounter);
    PayloadWriter payload;
    for (int32_t w : c.payload)
        payload.I32(w);
    EXPECT_EQ(Send(c.id, payload), 1);
    for (const char* counter : kRecordCounters) {
        auto expectedOverall = c.overall.count(counter) ? c.overall.at(counter) : 0;
        auto expectedGame = c.thisGame.count(counter) ? c.thisGame.at(counter) : 0;
        EXPECT_EQ(GetPlayerCounter(counter) - overallBefore[counter], expectedOverall) << c.what << " " << counter;
        EXPECT_EQ(GetThisGameCounter(counter) - gameBefore[counter], expectedGame) << c.what << " " << counter;
    }
}

// Going by the case names: for a group the first word is the flag and the second the colour, with
// 1 counting as green, and the fourth is the size added to both BlockClearG and BlockClear; an
// attack's third word goes only to the current game; a click counts only a present block of a
// counted kind.
INSTANTIATE_TEST_SUITE_P(
    Messages, BaseSceneCounterTest,
    ::testing::Values(
        CounterCase{
            "big stone", MSG_BIG_STONE, {}, {{"BigStone", 1}, {"BlockClick", 1}}, {{"BigStone", 1}, {"BlockClick", 1}}},
        CounterCase{
            "big star", MSG_BIG_STAR, {2, 3}, {{"BigStar", 1}, {"BlockClick", 1}}, {{"BigStar", 1}, {"BlockClick", 1}}},
        CounterCase{"green group of 12",
                    MSG_GROUP_CLEARED,
                    {1, 1, 120, 12, 0, 0, 0, 0},
                    {{"BlockClick", 1}, {"BlockClearG", 12}, {"BlockClear", 12}},
                    {{"BlockClick", 1}, {"BlockClearG", 12}, {"BlockClear", 12}}},
        CounterCase{"group with flag 0 only clicks",
                    MSG_GROUP_CLEARED,
                    {0, 2, 50, 8, 0, 0, 0, 0},
                    {{"BlockClick", 1}},
                    {{"BlockClick", 1}}},
        CounterCase{"group of an unknown colour only clicks",
                    MSG_GROUP_CLEARED,
                    {1, 7, 50, 8, 0, 0, 0, 0},
                    {{"BlockClick", 1}},
                    {{"BlockClick", 1}}},
        CounterCase{"attacked by a star", MSG_ENEMY_ATTACK, {1, 3, 40}, {}, {{"Attacked_BigStar", 40}}},
        CounterCase{"attacked by a mine", MSG_ENEMY_ATTACK, {1, 4, 25}, {}, {{"Attacked_BigStone", 25}}},
        CounterCase{"attacked by an unknown kind", MSG_ENEMY_ATTACK, {1, 9, 25}, {}, {}},
        CounterCase{"blue overflow", MSG_BULLET_OVERFLOW, {2, 33}, {}, {{"Attacking_B", 33}}},
        CounterCase{"overflow of an unknown colour", MSG_BULLET_OVERFLOW, {-1, 33}, {}, {}},
        CounterCase{
            "loose block click", MSG_BLOCK_CLICKED, {1, 1, 2, 1, 0, 0, 0}, {{"BlockClick", 1}}, {{"BlockClick", 1}}},
        CounterCase{"stone click", MSG_BLOCK_CLICKED, {1, 1, 5, 1, 0, 0, 0}, {}, {}},
        CounterCase{"empty cell click", MSG_BLOCK_CLICKED, {1, 1, 2, 0, 0, 0, 0}, {}, {}},
        CounterCase{
            "right turn", MSG_ROTATE, {1}, {{"RotationR", 1}, {"Rotation", 1}}, {{"RotationR", 1}, {"Rotation", 1}}},
        CounterCase{
            "left turn", MSG_ROTATE, {-1}, {{"RotationL", 1}, {"Rotation", 1}}, {{"RotationL", 1}, {"Rotation", 1}}},
        CounterCase{"turn of direction 0", MSG_ROTATE, {0}, {{"Rotation", 1}}, {{"Rotation", 1}}},
        CounterCase{"magic turn", MSG_MAGIC_TURN, {2}, {{"MagicTurn", 1}}, {{"MagicTurn", 1}}},
        CounterCase{"chain", MSG_CHAIN, {}, {{"Chain", 1}}, {{"Chain", 1}}},
        CounterCase{"double chance", MSG_DOUBLE_CHANCE, {}, {{"Double", 1}}, {{"Double", 1}}},
        CounterCase{"item", MSG_ITEM_GET, {3}, {{"ItemGet", 1}}, {{"ItemGet", 1}}},
        CounterCase{"combo sets the best", MSG_COMBO, {6}, {{"MaxCombo", 6}}, {{"MaxCombo", 6}}},
        CounterCase{"bullet gain has no counter", MSG_BULLET_GAIN, {0, 12}, {}, {}},
        CounterCase{"combo break has no counter", MSG_COMBO_BREAK, {0}, {}, {}}));

// Lifetime 8 against combo 5: the lifetime best stays 8 while the game's best becomes 5; 3 lowers
// neither; 11 raises both, so the two maxima are kept apart.
TEST_F(BaseSceneTest, MaxComboKeepsTheLargerValueOverallAndForTheGameSeparately)
{
    SetRecordCounter("MaxCombo", 8);
    Send(MSG_COMBO, Words({5}));
    EXPECT_EQ(GetPlayerCounter("MaxCombo"), 8);
    EXPECT_EQ(GetThisGameCounter("MaxCombo"), 5);
    Send(MSG_COMBO, Words({3}));
    EXPECT_EQ(GetThisGameCounter("MaxCombo"), 5);
    Send(MSG_COMBO, Words({11}));
    EXPECT_EQ(GetPlayerCounter("MaxCombo"), 11);
    EXPECT_EQ(GetThisGameCounter("MaxCombo"), 11);
}

// A record holding the largest int (or more) must not overflow on the next count.
TEST_F(BaseSceneTest, CountersFromThePlayDataSaturate)
{
    SetRecordCounter("Chain", 2147483647);
    PlayRecord.player->SetAttribute("Double", "99999999999");
    SetThisGameCounter("Chain", 2147483647);
    Send(MSG_CHAIN);
    Send(MSG_DOUBLE_CHANCE);
    EXPECT_EQ(GetPlayerCounter("Chain"), 2147483647);
    EXPECT_EQ(GetThisGameCounter("Chain"), 2147483647);
    EXPECT_EQ(GetPlayerCounter("Double"), 2147483647);
}

TEST_F(BaseSceneTest, AchievementsUnlockAtTheirThresholds)
{
    struct Case {
        int32_t id;
        int32_t value;
        std::vector<std::string> unlocked;
    };
    // The unlocked list is cleared before each case and combo 10 unlocks again in the 25 case, so
    // Unlock is called every time a threshold is met, not just the first time. Magic turn 1 to 3
    // gives the plain unlock, 4 the star one, 5 the stone one, and 0 or 6 nothing.
    const Case cases[] = {
        {MSG_COMBO, 9, {}},
        {MSG_COMBO, 10, {"ACH_STAGEC_FIRST_COMBO_10"}},
        {MSG_COMBO, 25, {"ACH_STAGEC_FIRST_COMBO_10", "ACH_STAGEC_FIRST_COMBO_20"}},
        {MSG_MAGIC_TURN, 1, {"ACH_STAGEC_FIRSTMAGICTURN"}},
        {MSG_MAGIC_TURN, 3, {"ACH_STAGEC_FIRSTMAGICTURN"}},
        {MSG_MAGIC_TURN, 4, {"ACH_STAGEC_FIRSTMAGICTURN_STAR"}},
        {MSG_MAGIC_TURN, 5, {"ACH_STAGEC_FIRSTMAGICTURN_STONE"}},
        {MSG_MAGIC_TURN, 0, {}},
        {MSG_MAGIC_TURN, 6, {}},
    };
    for (const Case& c : cases) {
        achievements.unlocked.clear();
        Send(c.id, Words({c.value}));
        EXPECT_EQ(achievements.unlocked, c.unlocked) << c.id << " " << c.value;
    }
    // Without an achievements object the same messages still count.
    g_pAchievements = nullptr;
    Send(MSG_COMBO, Words({30}));
    EXPECT_EQ(GetThisGameCounter("MaxCombo"), 30);
}

TEST_F(BaseSceneTest, AMessageShorterThanItsFieldsIsRefusedBeforeAnythingReadsIt)
{
    testsupport::LogCapture log;
    struct Case {
        int32_t id;
        const char* counter;
    };
    const Case cases[] = {{MSG_GROUP_CLEARED, "BlockClick"}, {MSG_BIG_STAR, "BigStar"},
                          {MSG_BLOCK_CLICKED, "BlockClick"}, {MSG_ROTATE, "Rotation"},
                          {MSG_COMBO, "MaxCombo"},           {MSG_ITEM_GET, "ItemGet"}};
    for (const Case& c : cases) {
        int before = GetPlayerCounter(c.counter);
        // One byte short of what the id needs; the record behind it is full of non-zero bytes.
        std::vector<uint8_t> bytes(kSceneMessageDataBytes, 0x01);
        PayloadWriter id;
        id.I32(c.id);
        std::copy(id.Bytes().begin(), id.Bytes().end(), bytes.begin());
        // Each handler's refusal still returns 1 (the message is used up), and the unchanged
        // counter shows the 0x01 filler past the length was never read as a field.
        EXPECT_EQ(scene.Dispatch(c.id, bytes.data(), MinimumMessageLength(c.id) - 1), 1) << c.id;
        EXPECT_EQ(GetPlayerCounter(c.counter), before) << c.id;
    }
    // The refusal is written to the log, not just silently dropped.
    EXPECT_TRUE(log.Contains(L"refused"));
    // A popup answer without its param neither quits nor resumes.
    scene.m_nState = kGameStatePaused;
    // Four bytes carry only the id, so the answer's param word is missing.
    EXPECT_EQ(scene.Dispatch(MSG_POPUP_NO, Message(MSG_POPUP_NO, {}).data(), 4), 1);
    EXPECT_EQ(scene.m_nState, kGameStatePaused);
}

// The param of a popup answer picks the question; only MSG_POPUP_NO with 0 resumes, and each
// resume calls ShowUI once.
TEST_F(BaseSceneTest, PauseAndQuestionAnswersMoveTheState)
{
    scene.m_nState = kGameStatePaused;
    EXPECT_EQ(Send(MSG_POPUP_YES, Words({3})), 0); // another question's yes: the game goes on
    EXPECT_EQ(scene.m_nState, kGameStatePaused);
    Send(MSG_POPUP_NO, Words({2}));
    EXPECT_EQ(scene.m_nState, kGameStatePaused);
    Send(MSG_POPUP_NO, Words({0}));
    EXPECT_EQ(scene.m_nState, kGameStatePlaying);
    EXPECT_EQ(scene.shown, 1);

    scene.m_nState = kGameStatePaused;
    Send(MSG_PAUSE_RESUME);
    EXPECT_EQ(scene.m_nState, kGameStatePlaying);
    EXPECT_EQ(scene.shown, 2);

    Send(MSG_PAUSE_QUIT);
    Send(MSG_GO_TO_MENU);
    EXPECT_EQ(scene.menus, 2);

    // Finishing comes through MsgProc, not Dispatch, and the tests below show the finished state
    // stops the board's clock.
    scene.MsgProc(kMsgFinishGame, 0, 0);
    EXPECT_EQ(scene.m_nState, kGameStateFinished);
}

// MSG_PAUSE_RETRY clears the current game's counters and keeps the lifetime ones (Chain 0 against
// 1); retry, restart, win and lose each close the recording once, so the total is 4.
TEST_F(BaseSceneTest, RestartAndGameEndsCloseTheRecordingAndRestartStartsAFreshGame)
{
    Send(MSG_CHAIN);
    EXPECT_EQ(GetThisGameCounter("Chain"), 1);
    Send(MSG_PAUSE_RETRY);
    EXPECT_EQ(GetThisGameCounter("Chain"), 0);
    EXPECT_EQ(GetPlayerCounter("Chain"), 1);
    EXPECT_EQ(recorder.finished, 1);
    Send(MSG_RESTART, Words({0, 0}));
    Send(MSG_GAME_WIN);
    Send(MSG_GAME_LOSE);
    EXPECT_EQ(recorder.finished, 4);
}

TEST_F(BaseSceneTest, WithoutRecordingOrBoardNoEventReachesTheRecorder)
{
    // Both m_bRecord and a board are needed: this fixture never sets m_pBoard, so even with
    // recording on no event is handed over.
    scene.m_bRecord = 1; // no board yet: nothing to time the events by
    Send(MSG_ROTATE, Words({1}));
    Send(MSG_BIG_STONE);
    scene.m_bRecord = 0;
    Send(MSG_GROUP_CLEARED, Words({1, 0, 10, 4, 0, 0, 0, 0}));
    EXPECT_TRUE(recorder.events.empty());
}

// With no board there are no seconds to add, so PlayTime stays 42 in the saved file, while the
// Double count made just before is in it and the current game starts over.
TEST_F(BaseSceneTest, LeaveWithoutBoardSavesTheRecordWithoutChangingPlayTime)
{
    SetRecordCounter("PlayTime", 42);
    Send(MSG_DOUBLE_CHANCE);
    scene.Leave();
    std::string saved = m_dir.Read(kRecordFile);
    EXPECT_NE(saved.find("PlayTime=\"42\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Double=\"1\""), std::string::npos) << saved;
    EXPECT_EQ(GetThisGameCounter("Double"), 0); // a fresh current game
    EXPECT_EQ(recorder.finished, 0);            // recording was off
}

TEST_F(BaseSceneTest, UnknownAndDefaultIdsAreAcceptedAndIgnored)
{
    auto before = Snapshot(GetPlayerCounter);
    // Each of these ids is accepted with 1 and leaves every lifetime counter as it was.
    for (int32_t id : {MSG_PLAY_TIME_STEP, MSG_GHOST_TEXT, MSG_LANE_CLASH, MSG_PUSH_BLOCK_DROP, MSG_GHOST_COMMAND})
        EXPECT_EQ(Send(id), 1) << id;
    EXPECT_EQ(Snapshot(GetPlayerCounter), before);
}

// Shared by both board tests so their boards are built with the same tuning and seed 7.
BoardTuning SeededTuning()
{
    BoardTuning tuning;
    tuning.hasStage = 1;
    tuning.randomSeed = 7;
    return tuning;
}

// The id is read from the first two bytes, low byte first, so each recorded event must start with
// its message id.
class CountingRecorder : public IBoardEventRecorder {
public:
    void AppendRecordEvent(float time, const uint8_t* data, int32_t size) override
    {
        times.push_back(time);
        sizes.push_back(size);
        // data[1] << 8 is promoted to int before the or, so ids up to 65535 come through whole.
        ids.push_back(data[0] | data[1] << 8);
    }
    bool FinishRecording(const char*) override { return true; }
    std::vector<float> times;
    std::vector<int32_t> sizes;
    std::vector<int> ids;
};

// Adds nothing, so every step the test sees is the base scene's own.
class RecordingScene : public VanteoBaseScene {};

TEST(VanteoBaseSceneTest, BoardEventsReachTheRecorderWhileRecordingWithTheirSizesAndTheClock)
{
    testsupport::TempDir dir;
    testsupport::ScopedCurrentDir cwd(dir.Path());
    LoadPlayRecord();
    RecordingMessages messages;
    RecordingSounds sounds;
    GameRandom random(7);
    // The scene owns its board: Leave deletes it.
    auto* board = new VanteoBlockMap({messages, sounds, random}, SeededTuning());
    board->Init(nullptr, 4, 4);
    // This is the clock each event should be stamped with, and its whole seconds are what Leave
    // adds to PlayTime.
    board->playTime = 12.5f;
    CountingRecorder recorder;
    SetBoardEventRecorder(&recorder);
    RecordingScene scene;
    scene.Enter(0, 0);
    // The board is set after Enter, so it is this board that the scene uses for timing, recording
    // and Leave.
    scene.m_pBoard = board;

    auto send = [&](int32_t id, std::vector<int32_t> words) {
        std::vector<uint8_t> bytes(kSceneMessageDataBytes, 0);
        PayloadWriter writer;
        writer.I32(id);
        for (int32_t w : words)
            writer.I32(w);
        std::copy(writer.Bytes().begin(), writer.Bytes().end(), bytes.begin());
        // The length is at least what the id needs, so the board layout message, written as a
        // 4-byte id alone, is sent with its 132 bytes.
        int length = std::max(static_cast<int>(writer.Bytes().size()), MinimumMessageLength(id));
        scene.Dispatch(id, bytes.data(), length);
    };
    send(MSG_ROTATE, {1}); // recording off: nothing
    EXPECT_TRUE(recorder.sizes.empty());

    scene.m_bRecord = 1;
    send(MSG_BIG_STONE, {});
    send(MSG_BIG_STAR, {2, 3});
    send(MSG_GROUP_CLEARED, {1, 0, 20, 4, 0, 0, 0, 0});
    send(MSG_GROUP_CLEARED, {0, 0, 20, 4, 0, 0, 0, 0}); // flag 0: not recorded
    send(MSG_BOARD_LAYOUT, {});
    send(MSG_ROTATE, {-1});
    send(MSG_CHAIN, {}); // not a recorded kind
    EXPECT_EQ(recorder.ids,
              (std::vector<int>{MSG_BIG_STONE, MSG_BIG_STAR, MSG_GROUP_CLEARED, MSG_BOARD_LAYOUT, MSG_ROTATE}));
    // The sizes follow the dispatched lengths: 4 for an id alone, 12 for the star's two words, 36
    // for a group's eight words, 132 for the layout and 8 for a turn.
    EXPECT_EQ(recorder.sizes, (std::vector<int32_t>{4, 12, 36, 132, 8}));
    for (float t : recorder.times)
        EXPECT_FLOAT_EQ(t, 12.5f);

    // Leaving adds the board's whole seconds to the lifetime play time.
    scene.Leave();
    EXPECT_EQ(GetPlayerCounter("PlayTime"), 12);
    EXPECT_EQ(scene.m_pBoard, nullptr);
    SetBoardEventRecorder(nullptr);
}

TEST(VanteoBaseSceneTest, PausedAndFinishedStatesFreezeTheBoardsClock)
{
    RecordingMessages messages;
    RecordingSounds sounds;
    GameRandom random(7);
    VanteoBlockMap board({messages, sounds, random}, SeededTuning());
    board.Init(nullptr, 4, 4);
    RecordingScene scene;
    scene.Enter(0, 0);
    scene.m_pBoard = &board;
    board.playTime = 3.0f;
    scene.m_nState = kGameStatePaused;
    // In the paused and finished states an update leaves playTime at 3.0 instead of adding the
    // second.
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(board.playTime, 3.0f);
    scene.MsgProc(kMsgFinishGame, 0, 0);
    EXPECT_EQ(scene.m_nState, kGameStateFinished);
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(board.playTime, 3.0f);
    scene.m_pBoard = nullptr;
}

// The scene change through the real scene manager: the name field is read up to its 64 bytes
// even when it is not terminated, and the two values follow it.
class BaseSceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UseManualClock(true);
        manager = std::make_unique<CSceneManager>();
        // Reads the elapsed time once here so that the first Step measures only its own advance of
        // the manual clock.
        DXUtil_Timer(TIMER_GETELAPSEDTIME);
    }
    void TearDown() override
    {
        manager->Shutdown();
        manager.reset();
        platform::UseManualClock(false);
    }
    void PostChange(const std::string& field, int a, int b)
    {
        struct {
            ChangeScenePacket packet;
        } message;
        // The length is the 4-byte id plus the 64-byte name field plus the two 4-byte values: 76
        // bytes.
        message.packet.length = 4 + 64 + 8;
        message.packet.id = MSG_CHANGE_SCENE;
        // At most 64 bytes are copied, so a 64-character name fills the field with no terminator.
        std::memcpy(message.packet.sceneName, field.data(), std::min<size_t>(64, field.size()));
        message.packet.a = a;
        message.packet.b = b;
        manager->PostMessage(&message.packet);
    }
    void Step()
    {
        platform::AdvanceManualClock(16000000);
        manager->Update();
    }

    testsupport::TempDir m_dir;
    testsupport::ScopedCurrentDir m_cwd{m_dir.Path()};
    enginetest::EventLog log;
    enginetest::FakeInputPlatform input;
    enginetest::RecordingRenderBackend renderer;
    std::unique_ptr<CSceneManager> manager;
};

TEST_F(BaseSceneChangeTest, TheSceneNameIsEndedAtItsFieldBeforeUse)
{
    LoadPlayRecord();
    auto* mode = new TestModeScene();
    manager->RegisterScene(mode);
    // A scene whose name is exactly 64 characters can only be found if the manager reads the whole
    // field and ends the name at its edge.
    const std::string longName(64, 'M');
    manager->RegisterScene(new enginetest::RecordingScene(longName.c_str(), log));
    manager->RegisterScene(new enginetest::RecordingScene("Target", log));
    manager->SetFirstScene("TestModeScene", 0, 0);

    PostChange(longName, 7, 9); // all 64 bytes used: no terminator inside the field
    Step();
    EXPECT_EQ(log.Count(longName + " Enter 7 9"), 1u);

    // Sets the mode scene again so the second change also starts from it.
    manager->SetFirstScene("TestModeScene", 0, 0);
    // The explicit length of 14 keeps the embedded NUL and the bytes after it; the name must stop
    // at the NUL and match "Target".
    PostChange(std::string("Target\0garbage", 14), -1, 0);
    Step();
    EXPECT_EQ(log.Count("Target Enter -1 0"), 1u);
}

// A mode whose every step writes its name, so that the order the base runs them in shows.
class StepMode : public VanteoBaseScene {
public:
    StepMode() { SetName("StepMode"); }
    // The board tells when it is deleted.
    class StepBoard : public VanteoBlockMap {
    public:
        // Takes the board's collaborators from the mode, which outlives the board because Leave
        // deletes the board.
        StepBoard(StepMode& mode)
            : VanteoBlockMap({mode.messages, mode.sounds, mode.random}, BoardTuning{}), m_mode(mode)
        {
        }
        // Writing from the destructor shows where the base deletes the board among the leave
        // steps.
        ~StepBoard() override { m_mode.steps.push_back("board deleted"); }

    private:
        StepMode& m_mode;
    };

    // "table" is written before the base registers its handlers; a refused Enter shows this step
    // still runs.
    void RegisterMessageHandlers() override
    {
        steps.push_back("table");
        VanteoBaseScene::RegisterMessageHandlers();
    }
    bool AcceptArguments(int, int) override
    {
        steps.push_back("accept");
        return accept;
    }
    void RefuseArguments(int, int) override { steps.push_back("refuse"); }
    void LoadLayouts() override { steps.push_back("layouts"); }
    // The board made here is assigned to m_pBoard, which the base deletes on Leave.
    void MakeBoard() override
    {
        steps.push_back("board");
        m_pBoard = new StepBoard(*this);
    }
    void BindModeMessages() override { steps.push_back("mode messages"); }
    void StartGame() override { steps.push_back("start"); }
    // Reports m_bEntered, so the expected "entered" proves the base sets the flag before it calls
    // this step.
    void AfterEntered() override { steps.push_back(m_bEntered ? "entered" : "not yet entered"); }
    // "board kept" in the expected steps proves LeaveMode runs before the base deletes the board.
    void LeaveMode() override { steps.push_back(m_pBoard ? "leave mode, board kept" : "leave mode, board gone"); }
    // Halving shows that the state update gets BeginFrame's seconds: 0.5 becomes 0.25.
    float BeginFrame(float seconds) override
    {
        steps.push_back("begin");
        return seconds / 2;
    }
    bool UpdateReadyGo(float seconds) override { return State("ready-go", seconds); }
    bool UpdatePaused(float seconds) override { return State("paused", seconds); }
    bool UpdateFinished(float seconds) override { return State("finished", seconds); }
    bool UpdatePlaying(float seconds) override { return State("playing", seconds); }
    void EndFrame(float) override { steps.push_back("end"); }

    // Keeps the seconds it received and returns endsFrame; true means the frame ends here, so
    // EndFrame is skipped.
    bool State(const char* name, float seconds)
    {
        steps.push_back(name);
        stateSeconds = seconds;
        return endsFrame;
    }

    RecordingMessages messages;
    RecordingSounds sounds;
    GameRandom random{7};
    std::vector<std::string> steps;
    bool accept = true;
    bool endsFrame = false;
    float stateSeconds = -1.0f;
};

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadPlayRecord();
        ResetThisGame();
    }
    testsupport::TempDir m_dir;
    testsupport::ScopedCurrentDir m_cwd{m_dir.Path()};
    StepMode mode;
};

// Enter(3, 4) accepts, then loads layouts and makes the board before handlers are bound, starts
// the game, and leaves the state at kGameStateStart; a second Leave and an Update after leaving
// add no steps.
TEST_F(SkeletonTest, EnterRunsTheStepsInOrderAndLeaveTearsDownOnce)
{
    EXPECT_EQ(mode.Enter(3, 4), 1);
    EXPECT_EQ(mode.steps,
              (std::vector<std::string>{"accept", "layouts", "board", "table", "mode messages", "start", "entered"}));
    EXPECT_EQ(mode.m_nState, kGameStateStart);
    mode.steps.clear();
    mode.Leave();
    EXPECT_EQ(mode.steps, (std::vector<std::string>{"leave mode, board kept", "board deleted"}));
    EXPECT_EQ(mode.m_pBoard, nullptr);
    EXPECT_FALSE(mode.m_bEntered);
    mode.steps.clear();
    mode.Leave();
    mode.Update(0.1f);
    EXPECT_TRUE(mode.steps.empty());
}

// A refused Enter returns 0 after binding only the base table, and since m_bEntered stays false, a
// later Update or Leave runs no mode step.
TEST_F(SkeletonTest, RefusedArgumentsBindOnlyTheBaseTableAndLeaveNothingToRunOrTearDown)
{
    mode.accept = false;
    EXPECT_EQ(mode.Enter(-1, 0), 0);
    EXPECT_EQ(mode.steps, (std::vector<std::string>{"accept", "table", "refuse"}));
    EXPECT_FALSE(mode.m_bEntered);
    mode.steps.clear();
    mode.Update(0.1f);
    mode.Leave();
    EXPECT_TRUE(mode.steps.empty());
}

// A frame runs the state's own update with the seconds BeginFrame gives, and EndFrame unless
// that update ended the frame.
TEST_F(SkeletonTest, AFrameRunsItsStatesUpdateAndTheEndUnlessTheStateEndedIt)
{
    struct Case {
        int state;
        bool endsFrame;
        std::vector<std::string> steps;
    };
    // kGameStateStart is run by the ready-go update; each state runs only its own update, and
    // "end" follows unless that update returned true.
    const Case cases[] = {
        {kGameStateStart, false, {"begin", "ready-go", "end"}},    {kGameStatePaused, true, {"begin", "paused"}},
        {kGameStateFinished, false, {"begin", "finished", "end"}}, {kGameStatePlaying, true, {"begin", "playing"}},
        {kGameStatePlaying, false, {"begin", "playing", "end"}},
    };
    ASSERT_EQ(mode.Enter(0, 0), 1);
    for (const Case& c : cases) {
        mode.steps.clear();
        mode.m_nState = c.state;
        mode.endsFrame = c.endsFrame;
        mode.Update(0.5f);
        EXPECT_EQ(mode.steps, c.steps) << c.state;
        EXPECT_FLOAT_EQ(mode.stateSeconds, 0.25f);
    }
    mode.Leave();
}

} // namespace
