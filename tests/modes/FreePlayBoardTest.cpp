// The free-play board's combo voices, and the base scene's hand-over of board events to the
// recorder, timed by the board's play clock.
#include "board/BoardEventRecorder.h"
#include "modes/VanteoBaseScene.h"
#include "engine/SceneMessage.h"
#include "modes/VanteoScene_Puzzle.h"
#include "support/GameSeamFakes.h"
#include "support/TempDir.h"

#include "data/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Turns on hasStage and fixes the seed at 7, so every board built from this tuning is repeatable.
BoardTuning SeededTuning()
{
    BoardTuning tuning;
    tuning.hasStage = 1;
    tuning.randomSeed = 7;
    return tuning;
}

// Each case builds a fresh board. OnCombo must post exactly one MSG_COMBO carrying the count
// before the increment, and then raise combo by one.
TEST(FreePlayBoardTest, ComboVoicesFollowTheChainAndTheFactors)
{
    struct Case {
        int combo;
        int magicFactor;
        int x2;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {1, 1, 1, {3}},   // the first clear of a chain
        {2, 1, 1, {6}},   // the chain starts: the combo voice
        {3, 1, 1, {3}},
        {10, 1, 1, {14}}, // every tenth: the double chance
        {20, 2, 1, {14}},
        {2, 2, 1, {}},    // a magic turn or the double chance speak for themselves
        {3, 1, 2, {}},
    };
    for (const Case& c : cases) {
        RecordingMessages messages;
        RecordingSounds sounds;
        GameRandom random(7);
        VanteoBlockMap_Puzzle board({messages, sounds, random}, SeededTuning());
        board.Init(nullptr, 4, 4);
        // Whatever Init played or posted is discarded, so only OnCombo's output is compared.
        sounds.played.clear();
        messages.Clear();
        board.combo = c.combo;
        board.magicFactor = c.magicFactor;
        board.x2 = c.x2;
        board.OnCombo();
        EXPECT_EQ(sounds.played, c.sounds) << c.combo;
        ASSERT_EQ(messages.WithId(MSG_COMBO).size(), 1u) << c.combo;
        EXPECT_EQ(messages.WithId(MSG_COMBO)[0].Reader().I32(), c.combo);
        EXPECT_EQ(board.combo, c.combo + 1);
    }
}

// Reads the first two payload bytes as a little-endian message id and keeps each event's time and
// size in call order.
class CountingRecorder : public IBoardEventRecorder {
public:
    void AppendRecordEvent(float time, const uint8_t* data, int32_t size) override
    {
        times.push_back(time);
        sizes.push_back(size);
        ids.push_back(data[0] | data[1] << 8);
    }
    bool FinishRecording(const char*) override { return true; }
    std::vector<float> times;
    std::vector<int32_t> sizes;
    std::vector<int> ids;
};

class RecordingScene : public VanteoBaseScene {};

TEST(FreePlayBoardTest, BoardEventsReachTheRecorderWhileRecordingWithTheirSizesAndTheClock)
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
    board->playTime = 12.5f;
    CountingRecorder recorder;
    SetBoardEventRecorder(&recorder);
    RecordingScene scene;
    scene.Enter(0, 0);
    scene.m_pBoard = board;

    // Writes the id and then each word as 32-bit values into a zeroed buffer of
    // kSceneMessageDataBytes. The dispatched length is the larger of the bytes written and
    // MinimumMessageLength(id), so an id-only MSG_BOARD_LAYOUT still arrives at full length.
    auto send = [&](int32_t id, std::vector<int32_t> words) {
        std::vector<uint8_t> bytes(kSceneMessageDataBytes, 0);
        PayloadWriter writer;
        writer.I32(id);
        for (int32_t w : words)
            writer.I32(w);
        std::copy(writer.Bytes().begin(), writer.Bytes().end(), bytes.begin());
        int length = std::max(static_cast<int>(writer.Bytes().size()), MinimumMessageLength(id));
        scene.Dispatch(id, bytes.data(), length);
    };
    send(MSG_ROTATE, {1});  // recording off: nothing
    EXPECT_TRUE(recorder.sizes.empty());

    scene.m_bRecord = 1;
    send(MSG_BIG_STONE, {});
    send(MSG_BIG_STAR, {2, 3});
    send(MSG_GROUP_CLEARED, {1, 0, 20, 4, 0, 0, 0, 0});
    send(MSG_GROUP_CLEARED, {0, 0, 20, 4, 0, 0, 0, 0});  // flag 0: not recorded
    send(MSG_BOARD_LAYOUT, {});
    send(MSG_ROTATE, {-1});
    send(MSG_CHAIN, {});  // not a recorded kind
    EXPECT_EQ(recorder.ids, (std::vector<int>{MSG_BIG_STONE, MSG_BIG_STAR, MSG_GROUP_CLEARED, MSG_BOARD_LAYOUT, MSG_ROTATE}));
    // 4 bytes are the id alone, 12 the id and two words, 36 the id and eight words, and 8 the id
    // and one word. The layout's 132 comes from its minimum length, not from the writer.
    EXPECT_EQ(recorder.sizes, (std::vector<int32_t>{4, 12, 36, 132, 8}));
    for (float t : recorder.times)
        EXPECT_FLOAT_EQ(t, 12.5f);

    // Leaving adds the board's whole seconds to the lifetime play time.
    scene.Leave();
    // 12.5 s of board play adds 12 whole seconds.
    EXPECT_EQ(GetPlayerCounter("PlayTime"), 12);
    EXPECT_EQ(scene.m_pBoard, nullptr);
    SetBoardEventRecorder(nullptr);
}

TEST(FreePlayBoardTest, PausedAndFinishedStatesFreezeTheBoardsClock)
{
    RecordingMessages messages;
    RecordingSounds sounds;
    GameRandom random(7);
    VanteoBlockMap board({messages, sounds, random}, SeededTuning());
    board.Init(nullptr, 4, 4);
    RecordingScene scene;
    scene.Enter(0, 0);
    // This board lives on the stack, so it is detached at the end and the scene never owns it.
    scene.m_pBoard = &board;
    board.playTime = 3.0f;
    scene.m_nState = kGameStatePaused;
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(board.playTime, 3.0f);
    // The finish message alone moves the scene to finished; the next Update must then leave the
    // clock at 3.0 s.
    scene.MsgProc(kMsgFinishGame, 0, 0);
    EXPECT_EQ(scene.m_nState, kGameStateFinished);
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(board.playTime, 3.0f);
    scene.m_pBoard = nullptr;
}

} // namespace
