// Free play: one board of the chosen size, no timer, no goal and no end. The player clears
// groups for points for as long as they like; the scene shows the running score and the play
// time and is left only through the pause menu (back to the menu, restart, or quit the game).
#pragma once

#include "modes/VanteoBaseScene.h"
#include "board/VanteoBlockMap.h"
#include "engine/AnimationPlayer.h"
#include "engine/DigitDisplay.h"
#include "engine/TimeDisplay.h"
#include "menus/SceneNames.h"

#include <memory>

namespace kv {
class KVWnd;
struct EventArgs;
}

// The free-play board: the base board with its own combo voices.
class VanteoBlockMap_Puzzle : public VanteoBlockMap {
public:
    using VanteoBlockMap::VanteoBlockMap;
    ~VanteoBlockMap_Puzzle() override;
    int MagicComboSound() const override;
};

class VanteoScene_Puzzle : public VanteoBaseScene {
public:
    // Sound keys the scene plays.
    static constexpr int kMusicPuzzle = 27;
    static constexpr int kSoundSpeedUp = 79;
    // Skin entries.
    static constexpr int kSkinFirstBoardLayout = 14;
    static constexpr int kSkinBackLayout = 22;

    VanteoScene_Puzzle();
    ~VanteoScene_Puzzle() override;

    int Render() override;
    void ShowUI() override;
    int GoToMenu() override;
    int OnPopUpYes(const void* data, int length) override;
    int OnPopUpNo(const void* data, int length) override;
    int Restart(int a, int b) override;
    int OnPlayTimeStep(const void* data, int length) override;
    int OnBigStarCleared(const void* data, int length) override;
    int OnGroupCleared(const void* data, int length) override;

    // UI handlers.
    void DrawPlayTime(kv::EventArgs& args);
    void DrawScore(kv::EventArgs& args);
    void OnRotateRight(kv::EventArgs& args);
    void OnRotateLeft(kv::EventArgs& args);
    void OnMenuButton(kv::EventArgs& args);

    // The text the pause menu shows for the current stage: "PUZZLE.FREEPLAY." and its name.
    static std::wstring PauseModeText(const char* stageName);

    int m_nStage = 0;
    ComboEffect m_SpeedUpEffect;
    int m_nScore = 0;
    DigitDisplay m_ScoreDisplay;
    TimeNumberPair m_PlayTimeDisplay;

protected:
    bool AcceptArguments(int stage, int b) override;
    // The board's layout for the stage's size, in front of the back layout.
    void LoadLayouts() override;
    void MakeBoard() override;
    void StartGame() override;
    void LeaveMode() override;
    int MusicKey() const override { return kMusicPuzzle; }
    // The pause menu, from "Anibtn_menu", Escape and Backspace.
    void SetUpPause() override;
    // The pause keys and Enter's full bullets come before the state's update.
    float BeginFrame(float seconds) override;
    bool UpdateReadyGo(float seconds) override;
    // A finished game's board plays on as in play.
    bool UpdateFinished(float seconds) override;
    bool UpdatePlaying(float seconds) override;
    // Nothing: the pop-ups move in BeginFrame and the states' updates do the rest.
    void EndFrame(float) override {}

private:
    void CreateScoreDisplay();
    void StartNewBoardGame();
    void UpdatePlayClockDisplay(float seconds);
    void HideWindowAtOnce(const wchar_t* name);
};
