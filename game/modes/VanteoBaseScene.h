// The common base of every game-mode scene: the board, the mode's layouts, the ready-go
// introduction, the game state, the pause and exit pop-ups and the result pop-ups that every
// mode shares. Enter, Update and Leave are one fixed sequence here; a mode fills in their steps
// (the virtuals under "the mode's life cycle") and keeps the base's where it behaves alike. Its message table binds each game
// message id to one virtual operation, so a mode changes its reaction to a message by overriding
// that operation. The base reactions keep the play statistics of the record file, report the
// combo and magic-turn achievements, pass board events to the board-event recorder while
// recording is on, and answer the pause, exit and scene-change messages.
#pragma once

#include "board/GameMessages.h"
#include "engine/AnimationPlayer.h"
#include "engine/Scene.h"
#include "menus/PopUp.h"

#include <cstdint>
#include <memory>

// The shortest length, in bytes from the id word on, that a message of this id must have for
// its handlers to read their fields; 4 (the id alone) for ids whose handlers read nothing.
constexpr int MinimumMessageLength(int32_t id)
{
    switch (id) {
    case MSG_CHANGE_SCENE: return 4 + kSceneNameBytes + 8;
    case MSG_POPUP_YES:
    case MSG_POPUP_NO: return 8;                // param
    case MSG_BIG_STAR: return 12;               // col, row
    case MSG_GROUP_CLEARED: return 36;          // eight words
    case MSG_PLAYER_TOWER_HIT: return 12;       // kind, power
    case MSG_ENEMY_TOWER_HIT: return 20;        // owner (two words), kind, power
    case MSG_ENEMY_ATTACK: return 16;           // flag, kind, power
    case MSG_BULLET_OVERFLOW: return 12;        // colour, excess
    case MSG_BLOCK_CLICKED: return 32;          // col, row, kind, present, pin, fixed, point
    case MSG_COMBO: return 8;                   // combo
    case MSG_COMBO_BREAK: return 8;
    case MSG_BOARD_LAYOUT: return 4 + 64 * 2;   // 64 cell words of 16 bits
    case MSG_BULLET_GAIN: return 12;            // colour, delta
    case MSG_MAGIC_TURN: return 8;              // kind
    case MSG_ROTATE: return 8;                  // direction
    case MSG_ITEM_GET: return 8;                // item
    default: return 4;
    }
}

class VanteoBlockMap;
class VanteoPopUp_OKCancel;
namespace kv {
class KVWnd;
}
class VanteoPopUp_Pause;
class VanteoPopUp_Result;

// Game states.
inline constexpr int kGameStateStart = 0;    // a game begins: the ready-go introduction
inline constexpr int kGameStatePaused = 1;   // the pause pop-up is open
inline constexpr int kGameStatePlaying = 4;
inline constexpr int kGameStateFinished = 5; // the game is over and the result pop-up runs

// The window message that marks the game finished; nothing in the game sends it.
inline constexpr UINT kMsgFinishGame = 2025;

// Cursor numbers of the software cursor's rectangles.
inline constexpr int kCursorBlock = 2;
inline constexpr int kCursorButton = 3;

class VanteoBaseScene : public CScene {
public:
    VanteoBaseScene();
    ~VanteoBaseScene() override;
    VanteoBaseScene(const VanteoBaseScene&) = delete;
    VanteoBaseScene& operator=(const VanteoBaseScene&) = delete;

    // Entering a mode, in this order: the arguments are checked (a refusal binds the base's
    // message table, takes the refusal path and returns 0), the layouts load, the state becomes
    // the ready-go, the board is made, the music starts, the base's message table and then the
    // mode's are bound, the game starts, the scene counts as entered and AfterEntered runs;
    // returns 1.
    int Enter(int a, int b) override;
    // Once per entry: the base's statistics and pop-ups close, the mode's own teardown runs,
    // then the board is deleted, the music stops and the layouts are detached.
    void Leave() override;
    int Render() override;
    // A frame of an entered scene: BeginFrame, the state's update, and unless that ended the
    // frame, EndFrame.
    int Update(float seconds) override;
    int MsgProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Scene operations the modes replace.
    virtual void ShowUI() {}
    virtual void SetMouseArea();
    virtual void OnKey(int) {}
    virtual void OnMouse(int) {}
    // The cubes earned for a place in the mode's ranking table.
    virtual int ComputeCubeReward(const void*) { return 0; }
    virtual void RegisterMessageHandlers();
    // The modes post the change to the main menu.
    virtual int GoToMenu() { return 0; }

    // The message operations, one per id. Each receives the message data (the id word first)
    // and its length, already checked to be at least MinimumMessageLength of the id.
    using CScene::Restart;
    virtual int OnPopUpYes(const void* data, int length);
    virtual int OnPopUpNo(const void* data, int length);
    virtual int OnPauseResume(const void* data, int length);
    virtual int OnPauseRetry(const void* data, int length);
    virtual int OnPauseQuit(const void* data, int length);
    virtual int OnPauseExit(const void* data, int length);
    virtual int OnGoToMenu(const void* data, int length);
    virtual int OnChangeScene(const void* data, int length);
    // Closes the old game's statistics and recording; the modes then set up a new game.
    virtual int Restart(int a, int b);
    virtual int OnGameWin(const void* data, int length);
    virtual int OnGameLose(const void* data, int length);
    virtual int OnPlayTimeStep(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnGhostText(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnGhostSound(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnReserved2068(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnBigStoneCleared(const void* data, int length);
    virtual int OnBigStarCleared(const void* data, int length);
    virtual int OnGroupCleared(const void* data, int length);
    virtual int OnReserved2072(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnReserved2073(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnPlayerTowerHit(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnEnemyTowerHit(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnLaneClash(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnEnemyAttack(const void* data, int length);
    virtual int OnBulletOverflow(const void* data, int length);
    virtual int OnGhostCommand(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnBlockClicked(const void* data, int length);
    virtual int OnComboBreak(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnComboCount(const void* data, int length);
    virtual int OnBoardLayout(const void* data, int length);
    virtual int OnBulletGain(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnRotate(const void* data, int length);
    virtual int OnMagicTurn(const void* data, int length);
    virtual int OnChain(const void* data, int length);
    virtual int OnDoubleChance(const void* data, int length);
    virtual int OnLaneUnitsMet(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnLaneUnitHitMine(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnLaneUnitPower(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnItemGet(const void* data, int length);
    // Slots the base leaves unbound; the online base binds its own ids to them.
    virtual int OnNetSlot1(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnNetSlot3(const void* data, int length) { return DefaultHandler(data, length); }
    virtual int OnPushBlockDrop(const void* data, int length) { return DefaultHandler(data, length); }

    // Accepts and ignores a message.
    int DefaultHandler(const void*, int) { return 1; }

    // Playing again after a pause, from the modes' keys: state 4, the mode's windows, and the
    // pause closes (posting its resume) unless its key help is open.
    virtual void ResumePlay();
    // The rotate-left button of the modes: the board starts a left turn.
    int OnRotateLeftButton();

    // The board's play clock in seconds (0 without a board).
    float BoardPlayClock() const;

    // The sound key of the ready-go introduction.
    static constexpr int kSoundReadyGo = 17;

    VanteoBlockMap* m_pBoard = nullptr;
    // The layout the board plays in, and the one drawn behind it (null where a mode has none).
    kv::KVWnd* m_pLayout = nullptr;
    kv::KVWnd* m_pBackWindow = nullptr;
    AnimationPlayer m_ReadyGo;
    // Set once Enter has built the scene; arguments it refused leave it clear.
    bool m_bEntered = false;
    int m_nState = kGameStateStart;
    wchar_t m_wszPlayerName[128] = {};
    char m_szPlayerName[128] = {};
    int m_bRecord = 0;
    // The exit question and the pause, owned by the scene for its whole life.
    VanteoPopUp_OKCancel* m_pExitQuestion = nullptr;
    VanteoPopUp_Pause* m_pPause = nullptr;
    VanteoPopUp_Result* m_pResultWin = nullptr;
    VanteoPopUp_Result* m_pResultLose = nullptr;

protected:
    // --- the mode's life cycle ------------------------------------------------------------------
    // Enter's steps. AcceptArguments reads the mode's configuration and says whether the
    // arguments name something to play; RefuseArguments then sends the player back to a menu
    // (by default the mode's own, GoToMenu).
    virtual bool AcceptArguments(int, int) { return true; }
    virtual void RefuseArguments(int, int) { GoToMenu(); }
    // The layouts: loaded, their windows shown or hidden, their events bound.
    virtual void LoadLayouts() {}
    // Makes m_pBoard, initialised and with its first game started (none by default).
    virtual void MakeBoard() {}
    // Message handlers of the mode's own, bound after (and over) the base's table.
    virtual void BindModeMessages() {}
    // The rest of the first game: players, result pop-ups, the ready-go.
    virtual void StartGame() {}
    // What runs once the scene counts as entered (a wait for another machine, say).
    virtual void AfterEntered() {}
    // Leave's step for what the mode owns beyond the board and the layouts; it runs while
    // they still exist.
    virtual void LeaveMode() {}
    // The mode's music; -1 for none. StartMusic restarts it looped from the start,
    // StopMusic stops it.
    virtual int MusicKey() const { return -1; }
    virtual void StartMusic();
    virtual void StopMusic();

    // Update's steps. BeginFrame runs first and gives the seconds the rest of the frame uses
    // (by default the cursor moves and the frame's seconds are kept). A state's update returns
    // true when it ends the frame, before EndFrame; by default:
    // - ready-go: the introduction, the board with its clock held at 0 and the windows move;
    //   the game plays once the introduction is over;
    // - paused: the board is frozen, the windows move, the pause's keys are read (a key that
    //   leaves the pause ends the frame);
    // - finished: the board is frozen and the windows move;
    // - playing: the windows, the bonus message and the board move.
    // EndFrame by default moves the exit question, the pause and the result pop-ups.
    virtual float BeginFrame(float seconds);
    virtual bool UpdateReadyGo(float seconds);
    virtual bool UpdatePaused(float seconds);
    virtual bool UpdateFinished(float seconds);
    virtual bool UpdatePlaying(float seconds);
    virtual void EndFrame(float seconds);

    // The frame's pieces the steps share.
    // The window system's frame.
    static void UpdateWindows(float seconds);
    // The board's frame with its play clock held at 0 (the clock starts with play).
    void UpdateBoardHeld(float seconds);
    // The board's frame without time passing.
    void UpdateBoardFrozen();
    void UpdateQuestionAndPause(float seconds);
    void UpdateResults(float seconds);
    // Escape and Backspace: a paused game plays on, a playing one pauses (OpenPauseMenu).
    void PauseOrResumeKeys();
    // The pause, only while playing: state paused, the cursor's whole-screen area, and the
    // pause pop-up opens set up by SetUpPause.
    void OpenPauseMenu();
    virtual void SetUpPause() {}

    // The end of a game: the recording closes and, unless the game had already ended (or there
    // is no board), the state becomes finished, the board freezes and the music stops; false
    // when it had.
    bool FinishGameOnce();
    // The window system's layers, drawn from the root.
    static void DrawLayouts();
    // The ready-go, the bonus message and the cursor, over the layouts.
    void DrawReadyGoAndCursor();
    // The layout's own "ready" scene plays again, its ready window shown (a restart).
    void PlayReadyScene();
    // The ready-go introduction plays, with its sound.
    void PlayReadyGo();
    virtual int ReadyGoSound() const { return kSoundReadyGo; }
    // An effect sound of the scene from its start while effects are on.
    virtual void PlaySceneEffect(int key) const;
    // A layout of the skin loaded and shown (null when the skin or the file lacks it).
    static kv::KVWnd* LoadShownLayout(int skinKey);
    // The back layout goes behind the others (a larger layer is drawn earlier) and lets the
    // mouse through.
    static void SendBehind(kv::KVWnd* back);
    // Moves `layout` to the back layout's "Pic_puzzle_place".
    static void PlaceOnPuzzlePlace(kv::KVWnd* layout, kv::KVWnd* back);

    // Binds the base's message table and copies the player name from the options.
    void BindBaseTable();
    // Stops the effects, deletes the result pop-ups, adds the play time, saves the record file,
    // starts a fresh current game, finishes the recording and closes the pause and the question.
    void CloseGameRecord();

    // Binds one id to the operation of its slot, behind the message's length check.
    void BindMessage(int32_t id, int (VanteoBaseScene::*operation)(const void*, int));
    int OnRestartMessage(const void* data, int length);
    // Adds the board's whole seconds of play to the lifetime "PlayTime".
    void AddPlayTimeToRecord();
    // Passes a board event to the recorder while recording is on and a board exists.
    void RecordEvent(const void* data, int32_t size);
    // Deletes the result pop-ups (after unloading them).
    void DeleteResultPopUps();
};

// The play statistics: adds `delta` to a counter of the lifetime record ("Player"), of the
// current game ("ThisGame"), or both.
void AddPlayerCounter(const char* counter, int delta);
void AddThisGameCounterByName(const char* counter, int delta);
void AddBothCounters(const char* counter, int delta);
// A counter's value (0 when the element or attribute is missing).
int GetPlayerCounter(const char* counter);
int GetThisGameCounter(const char* counter);
