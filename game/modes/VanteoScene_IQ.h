// The logic-puzzle play scene: one puzzle of the chooser's list on the
// logic-puzzle board, with a ready-go introduction, the running time to the
// hundredth, the puzzle's best time, the puzzle's rules on the board's click
// reports, and a clear (stored in the puzzle records, paid in cubes) or a
// failure (the first loose block removed alone). The result pop-up offers
// retry, the next puzzle of the list, or the chooser's page of this puzzle.
#pragma once

#include "data/ModeConfig.h"
#include "modes/VanteoBaseScene.h"
#include "engine/AnimationPlayer.h"
#include "engine/DigitDisplay.h"
#include "modes/PuzzleLayout.h"
#include "modes/PuzzleRules.h"

#include <string>

namespace kv {
class KVWnd;
struct EventArgs;
} // namespace kv
struct RankEntry;

class VanteoBlockMap_IQ;

// A logic-puzzle board bound to `layout`, at its puzzle area (369, 174 without one), with a new
// game started.
VanteoBlockMap_IQ* MakeLogicPuzzleBoard(kv::KVWnd* layout);

class VanteoScene_IQ : public VanteoBaseScene {
public:
    static constexpr int kSoundReadyGo = 18;
    static constexpr int kMusicPuzzle = 28;
    static constexpr int kSoundClear = 68;
    static constexpr int kSoundFail = 69;
    static constexpr int kSoundClearFlourish = 84;
    static constexpr int kSkinLayout = 20;
    static constexpr int kSkinBackLayout = 22;
    static constexpr int kStyleCurrentTime = 17;
    static constexpr int kStyleBestOn = 18;
    static constexpr int kStyleBestOff = 19;
    static constexpr int kPauseMode = 1;
    static constexpr int kScoreClear = 100;
    static constexpr int kScoreFail = -1;

    // `layout` is the layout buffer the logic-puzzle scenes share; it outlives
    // the scene.
    explicit VanteoScene_IQ(PuzzleLayout& layout);
    ~VanteoScene_IQ() override;

    int Render() override;
    void ShowUI() override;
    int ComputeCubeReward(const void* table) override;
    int GoToMenu() override;
    int Restart(int a, int b) override;
    int OnGameWin(const void* data, int length) override;
    int OnBlockClicked(const void* data, int length) override;
    int NextPuzzle();
    int Back();

    void OnRotateRightButton(kv::EventArgs& args);
    void OnRotateLeftButtonClicked(kv::EventArgs& args);
    void OnMenuButtonClicked(kv::EventArgs& args);
    void OnResetButton(kv::EventArgs& args);
    void DrawBestTimeOn(kv::EventArgs& args);
    void DrawBestTimeOff(kv::EventArgs& args);

    // The current puzzle's record table (null when it has none).
    RankEntry* RecordTable() const;
    std::string ModeKey() const;

    PuzzleLayout& m_Layout;
    kv::KVWnd* m_pBufferFrame = nullptr;
    PuzzleHand m_Hand;
    int m_nPuzzleIndex = 0;
    int m_nTab = 0;
    PuzzleEntry m_Entry;
    DigitDisplay m_CurrentTime[3];
    DigitDisplay m_BestOn[3];
    DigitDisplay m_BestOff[3];

protected:
    bool AcceptArguments(int index, int tab) override;
    // Back to the chooser, on the tab and page of the puzzle asked for.
    void RefuseArguments(int index, int tab) override;
    void LoadLayouts() override;
    void BindModeMessages() override;
    void MakeBoard() override;
    void StartGame() override;
    void LeaveMode() override;
    int MusicKey() const override { return kMusicPuzzle; }
    int ReadyGoSound() const override { return kSoundReadyGo; }
    void SetUpPause() override;
    // The pop-ups, the buffer frame and the pause keys come before the state's update.
    float BeginFrame(float seconds) override;
    bool UpdatePaused(float seconds) override;
    bool UpdatePlaying(float seconds) override;
    // The clocks.
    void EndFrame(float seconds) override;

private:
    void StartPuzzle();
    void LoadCurrentPuzzle();
    void Fail();
    void UpdateTimes(float seconds);
    void CreateDigits();
    void DrawBest(DigitDisplay* best, const wchar_t* const labels[3], const wchar_t* colourLabel);
    void ShowBufferFrame();
};
