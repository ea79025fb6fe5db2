/*
 * The shared base scene of the game modes. Enter runs a fixed sequence of hooks: arguments,
 * layouts, board, music, the message table, the mode's messages, then the game start. Update then
 * runs one state handler per frame, chosen by m_nState (ready-go, paused, finished, else playing),
 * and ends the frame with the pop-ups. Each message goes through BindMessage, which refuses short
 * payloads, so the handlers below can read fixed words. The handlers add to the player's and this
 * game's counters, unlock achievements and append board events to the recorder. Leave undoes Enter
 * only after Enter finished.
 */
#include "modes/VanteoBaseScene.h"

#include "data/GameDataXml.h"
#include "data/Options.h"
#include "data/Records.h"
#include "board/BoardEventRecorder.h"
#include "board/VanteoBlockMap.h"
#include "engine/DigitDisplay.h"
#include "engine/LayoutFiles.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundServer.h"
#include "engine/SoundTable.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/PopUpPause.h"
#include "menus/PopUpResult.h"
#include "modes/ModeSceneKit.h"
#include "net/Achievements.h"
#include "net/NetGlobals.h"

#include <helvane/Log.h>
#include <win32/Cursor.h>
#include <win32/VirtualKeys.h>
#include <win32/Messages.h>
#include <win32/Text.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// A counter as stored; values beyond the int range read as its limits.
int CounterOf(const TiXmlElement* element, const char* counter)
{
    // The default 0 is what a counter absent from the element reads as.
    return gamedata::IntAttribute(element, counter, 0);
}

void UnlockAchievement(const char* apiName) { UnlockAchievementNamed(apiName); }

// Does nothing when no sound server exists.
void StopAllEffects()
{
    if (DXSoundServer* server = DXSoundServer::GetSingletonPtr())
        server->StopAllEffects();
}

} // namespace

// Lifetime counter, read from the player's record element.
int GetPlayerCounter(const char* counter) { return CounterOf(PlayRecord.player, counter); }

// Counter of the current game only, from the element held by PlayRecord.thisGame.
int GetThisGameCounter(const char* counter) { return CounterOf(PlayRecord.thisGame.get(), counter); }

// Counters come from the play data, which may hold any value: they saturate instead of overflowing.
void AddPlayerCounter(const char* counter, int delta)
{
    // For example, a stored 2147483646 plus 5 stays at 2147483647 instead of wrapping negative.
    SetRecordCounter(counter, gamedata::SaturatingAdd(GetPlayerCounter(counter), delta));
}

void AddThisGameCounterByName(const char* counter, int delta)
{
    SetThisGameCounter(counter, gamedata::SaturatingAdd(GetThisGameCounter(counter), delta));
}

// The same delta goes to the lifetime record and to this game's record, so both stay in step.
void AddBothCounters(const char* counter, int delta)
{
    AddPlayerCounter(counter, delta);
    AddThisGameCounterByName(counter, delta);
}

VanteoBaseScene::VanteoBaseScene()
{
    // The scene owns both pop-ups for its whole life, and the destructor deletes them. The result
    // pop-ups are made elsewhere and freed by DeleteResultPopUps.
    m_pExitQuestion = new VanteoPopUp_OKCancel();
    m_pPause = new VanteoPopUp_Pause();
    SetName("VanteoBaseScene");
}

VanteoBaseScene::~VanteoBaseScene()
{
    DeleteResultPopUps();
    delete m_pExitQuestion;
    delete m_pPause;
}

void VanteoBaseScene::BindMessage(int32_t id, int (VanteoBaseScene::*operation)(const void*, int))
{
    // The lambda keeps this, the id and the member pointer. A refused message is logged and still
    // returns 1, and the operation is never called.
    AddHandlerEntry(id, nullptr, [this, id, operation](const void* data, int length) {
        // Messages come from boards, pop-ups, replay files and the other player alike: a
        // message too short for its fields is refused before anything reads them.
        if (!data || length < MinimumMessageLength(id)) {
            DFLog(LOG_WARN, L"%hs: message %d refused, %d bytes", GetName(), id, length);
            return 1;
        }
        return (this->*operation)(data, length);
    });
}

void VanteoBaseScene::RegisterMessageHandlers()
{
    using S = VanteoBaseScene;
    // Every id is bound through BindMessage, so each operation can rely on at least
    // MinimumMessageLength(id) bytes.
    BindMessage(MSG_POPUP_YES, &S::OnPopUpYes);
    BindMessage(MSG_POPUP_NO, &S::OnPopUpNo);
    BindMessage(MSG_PAUSE_RESUME, &S::OnPauseResume);
    BindMessage(MSG_PAUSE_RETRY, &S::OnPauseRetry);
    BindMessage(MSG_PAUSE_QUIT, &S::OnPauseQuit);
    BindMessage(MSG_PAUSE_EXIT, &S::OnPauseExit);
    BindMessage(MSG_GO_TO_MENU, &S::OnGoToMenu);
    BindMessage(MSG_CHANGE_SCENE, &S::OnChangeScene);
    BindMessage(MSG_RESTART, &S::OnRestartMessage);
    BindMessage(MSG_GAME_WIN, &S::OnGameWin);
    BindMessage(MSG_GAME_LOSE, &S::OnGameLose);
    BindMessage(MSG_PLAY_TIME_STEP, &S::OnPlayTimeStep);
    BindMessage(MSG_GHOST_TEXT, &S::OnGhostText);
    BindMessage(MSG_GHOST_SOUND, &S::OnGhostSound);
    BindMessage(MSG_RESERVED_2068, &S::OnReserved2068);
    BindMessage(MSG_BIG_STONE, &S::OnBigStoneCleared);
    BindMessage(MSG_BIG_STAR, &S::OnBigStarCleared);
    BindMessage(MSG_GROUP_CLEARED, &S::OnGroupCleared);
    BindMessage(MSG_RESERVED_2072, &S::OnReserved2072);
    BindMessage(MSG_RESERVED_2073, &S::OnReserved2073);
    BindMessage(MSG_PLAYER_TOWER_HIT, &S::OnPlayerTowerHit);
    BindMessage(MSG_ENEMY_TOWER_HIT, &S::OnEnemyTowerHit);
    BindMessage(MSG_LANE_CLASH, &S::OnLaneClash);
    BindMessage(MSG_ENEMY_ATTACK, &S::OnEnemyAttack);
    BindMessage(MSG_BULLET_OVERFLOW, &S::OnBulletOverflow);
    BindMessage(MSG_GHOST_COMMAND, &S::OnGhostCommand);
    BindMessage(MSG_BLOCK_CLICKED, &S::OnBlockClicked);
    BindMessage(MSG_COMBO_BREAK, &S::OnComboBreak);
    BindMessage(MSG_COMBO, &S::OnComboCount);
    BindMessage(MSG_BOARD_LAYOUT, &S::OnBoardLayout);
    BindMessage(MSG_BULLET_GAIN, &S::OnBulletGain);
    BindMessage(MSG_ROTATE, &S::OnRotate);
    BindMessage(MSG_MAGIC_TURN, &S::OnMagicTurn);
    BindMessage(MSG_CHAIN, &S::OnChain);
    BindMessage(MSG_DOUBLE_CHANCE, &S::OnDoubleChance);
    BindMessage(MSG_LANE_UNITS_MET, &S::OnLaneUnitsMet);
    BindMessage(MSG_LANE_UNIT_HIT_MINE, &S::OnLaneUnitHitMine);
    BindMessage(MSG_LANE_UNIT_POWER, &S::OnLaneUnitPower);
    BindMessage(MSG_ITEM_GET, &S::OnItemGet);
    BindMessage(MSG_PUSH_BLOCK_DROP, &S::OnPushBlockDrop);
}

void VanteoBaseScene::BindBaseTable()
{
    RegisterMessageHandlers();
    // Copies the whole buffer from the config, so the config's name must be at least as long. The
    // forced terminator cuts a name that fills the buffer by one character.
    std::memcpy(m_szPlayerName, GameConfig.playerName, sizeof m_szPlayerName);
    m_szPlayerName[sizeof m_szPlayerName - 1] = 0;
}

int VanteoBaseScene::Enter(int a, int b)
{
    // Cleared first so that, after refused arguments, Update and Leave do nothing for this scene.
    m_bEntered = false;
    if (!AcceptArguments(a, b)) {
        // The handler table takes the change-scene message in the scene's first frame.
        BindBaseTable();
        RefuseArguments(a, b);
        return 0;
    }
    // The first frames run the ready-go state until its animation stops.
    m_nState = kGameStateStart;
    LoadLayouts();
    MakeBoard();
    StartMusic();
    BindBaseTable();
    BindModeMessages();
    StartGame();
    // Set only after StartGame, so AfterEntered runs with the scene counted as entered.
    m_bEntered = true;
    AfterEntered();
    return 1;
}

void VanteoBaseScene::StartMusic()
{
    // A negative music key means the mode plays no music, and StopMusic follows the same rule.
    if (MusicKey() >= 0)
        modekit::RestartMusic(MusicKey());
}

void VanteoBaseScene::StopMusic()
{
    if (MusicKey() >= 0)
        SoundTable.StopSoundByKey(MusicKey());
}

void VanteoBaseScene::PlayReadyGo()
{
    m_ReadyGo.Play("readygo");
    PlaySceneEffect(ReadyGoSound());
}

void VanteoBaseScene::PlayReadyScene()
{
    // Each part is optional: a missing layout or window is skipped.
    if (m_pLayout)
        m_pLayout->PlayUIScene(L"ready");
    if (kv::KVWnd* readyGo = modekit::Find(m_pLayout, L"Wnd_ready_go"))
        readyGo->SetVisible(true);
    if (kv::KVWnd* ready = modekit::Find(m_pLayout, L"Pic_ready"))
        ready->PlayUIScene(L"Pic_ready_Default");
}

bool VanteoBaseScene::FinishGameOnce()
{
    // Recording is finished on every call, even a repeated one or one without a board.
    GetBoardEventRecorder().FinishRecording(nullptr);
    // Only the first call with a board returns true. It sets the finished state, freezes the board
    // and stops the music, and later calls return false.
    if (m_nState == kGameStateFinished || !m_pBoard)
        return false;
    m_nState = kGameStateFinished;
    m_pBoard->frozen = 1;
    StopMusic();
    return true;
}

void VanteoBaseScene::DrawLayouts()
{
    if (kv::KVWnd* root = kv::GetRootLayer())
        root->Draw();
}

void VanteoBaseScene::DrawReadyGoAndCursor()
{
    // The cursor is drawn last so it lies over the ready-go animation and the bonus message.
    m_ReadyGo.Draw(&m_ReadyGo.m_matWorld);
    DrawBonusMessage();
    g_Mouse.Draw();
}

void VanteoBaseScene::PlaySceneEffect(int key) const
{
    modekit::PlayEffect(key);
}

kv::KVWnd* VanteoBaseScene::LoadShownLayout(int skinKey)
{
    // Null when the skin's layout does not load, and then nothing is shown.
    kv::KVWnd* layout = LoadLayout(SkinTable.GetSkinString(skinKey));
    if (layout)
        layout->SetVisible(true);
    return layout;
}

void VanteoBaseScene::SendBehind(kv::KVWnd* back)
{
    if (!back)
        return;
    // Z order 1 and mouse transparency put the window behind the match's windows and let clicks
    // pass through. The parent re-sorts so the new order takes effect.
    back->SetMouseTransparent(true);
    back->SetZOrder(1);
    if (kv::KVWnd* parent = back->GetParent())
        parent->SortChildrenIfDirty();
}

void VanteoBaseScene::PlaceOnPuzzlePlace(kv::KVWnd* layout, kv::KVWnd* back)
{
    // Moves the layout onto the back window's "Pic_puzzle_place". Nothing moves when either window
    // is missing.
    if (kv::KVWnd* place = modekit::Find(back, L"Pic_puzzle_place"); place && layout) {
        const kv::KVPoint at = place->GetAbsolutePosition();
        layout->SetAbsolutePosition(at.x, at.y);
    }
}

void VanteoBaseScene::DeleteResultPopUps()
{
    // Each slot is unloaded, deleted and set to null, so calling this twice, or with no pop-ups,
    // is harmless.
    for (VanteoPopUp_Result** popUp : {&m_pResultWin, &m_pResultLose}) {
        if (*popUp) {
            (*popUp)->Unload();
            delete *popUp;
            *popUp = nullptr;
        }
    }
}

float VanteoBaseScene::BoardPlayClock() const
{
    return m_pBoard ? m_pBoard->playTime : 0.0f;
}

void VanteoBaseScene::AddPlayTimeToRecord()
{
    // Truncated to whole seconds: a clock of 59.9 adds 59.
    if (m_pBoard)
        AddPlayerCounter("PlayTime", static_cast<int>(BoardPlayClock()));
}

void VanteoBaseScene::Leave()
{
    // Runs only when Enter completed, and clears the flag at the end so a second Leave does
    // nothing.
    if (!m_bEntered)
        return;
    // The record is closed while the board still exists, because AddPlayTimeToRecord reads its
    // clock. The board is deleted afterwards.
    CloseGameRecord();
    LeaveMode();
    modekit::DeleteBoard(m_pBoard);
    StopMusic();
    modekit::DetachWindow(m_pLayout);
    modekit::DetachWindow(m_pBackWindow);
    m_bEntered = false;
}

void VanteoBaseScene::CloseGameRecord()
{
    StopAllEffects();
    DeleteResultPopUps();
    // Play time is added before the save, so the saved record holds this game's time. This game's
    // counters are reset only after saving.
    AddPlayTimeToRecord();
    SavePlayRecord();
    ResetThisGame();
    if (m_bRecord)
        GetBoardEventRecorder().FinishRecording(nullptr);
    // The exit question and pause pop-up are closed here, so they do not stay open into the next
    // scene.
    m_pExitQuestion->Close();
    m_pPause->Close();
}

int VanteoBaseScene::Restart(int, int)
{
    // The arguments are ignored here. Play time is added and this game reset, but nothing is
    // saved.
    AddPlayTimeToRecord();
    ResetThisGame();
    StopAllEffects();
    GetBoardEventRecorder().FinishRecording(nullptr);
    return 1;
}

int VanteoBaseScene::Render()
{
    DrawBonusMessage();
    g_Mouse.Draw();
    return 1;
}

int VanteoBaseScene::Update(float seconds)
{
    // Before Enter completes, or after a refused Enter, no frame work runs.
    if (!m_bEntered)
        return 1;
    const float dt = BeginFrame(seconds);
    bool ended = false;
    // Playing and any state not listed take the default branch.
    switch (m_nState) {
    case kGameStateStart:
        ended = UpdateReadyGo(dt);
        break;
    case kGameStatePaused:
        ended = UpdatePaused(dt);
        break;
    case kGameStateFinished:
        ended = UpdateFinished(dt);
        break;
    default:
        ended = UpdatePlaying(dt);
        break;
    }
    // A state handler returns true when the frame ended (pause keys Q, X or K). The pop-ups and
    // results are then not updated this frame.
    if (!ended)
        EndFrame(seconds);
    return 1;
}

float VanteoBaseScene::BeginFrame(float seconds)
{
    g_Mouse.Update(seconds);
    // Updates the cursor and passes the step through unchanged.
    return seconds;
}

void VanteoBaseScene::UpdateWindows(float seconds)
{
    if (kv::KVSystem* system = kv::KVSystem::GetPtr())
        system->Update(seconds);
}

void VanteoBaseScene::UpdateBoardHeld(float seconds)
{
    if (m_pBoard) {
        m_pBoard->Update(seconds);
        // The board runs during ready-go, but its play clock is put back to 0 each frame, so
        // timing starts when play starts.
        m_pBoard->playTime = 0.0f;
    }
}

void VanteoBaseScene::UpdateBoardFrozen()
{
    // A zero step lets the board refresh without anything advancing.
    if (m_pBoard)
        m_pBoard->Update(0.0f);
}

bool VanteoBaseScene::UpdateReadyGo(float seconds)
{
    m_ReadyGo.Update(seconds);
    UpdateBoardHeld(seconds);
    UpdateWindows(seconds);
    // Play begins on the first frame after the ready-go animation stops.
    if (!m_ReadyGo.m_bPlaying)
        m_nState = kGameStatePlaying;
    return false;
}

bool VanteoBaseScene::UpdatePaused(float seconds)
{
    UpdateBoardFrozen();
    UpdateWindows(seconds);
    // The board stays frozen while the windows run. PauseKeys' result decides whether the frame
    // ends.
    return modekit::PauseKeys(*m_pPause);
}

bool VanteoBaseScene::UpdateFinished(float seconds)
{
    UpdateBoardFrozen();
    UpdateWindows(seconds);
    return false;
}

bool VanteoBaseScene::UpdatePlaying(float seconds)
{
    // Windows first, then the bonus message, then the board with the full step.
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    if (m_pBoard)
        m_pBoard->Update(seconds);
    return false;
}

void VanteoBaseScene::EndFrame(float seconds)
{
    UpdateQuestionAndPause(seconds);
    UpdateResults(seconds);
}

void VanteoBaseScene::UpdateQuestionAndPause(float seconds)
{
    m_pExitQuestion->Update(seconds);
    m_pPause->Update(seconds);
}

void VanteoBaseScene::UpdateResults(float seconds)
{
    if (m_pResultWin)
        m_pResultWin->Update(seconds);
    if (m_pResultLose)
        m_pResultLose->Update(seconds);
}

void VanteoBaseScene::PauseOrResumeKeys()
{
    // Escape or Backspace toggles between paused and playing. OpenPauseMenu acts only from the
    // playing state.
    if (!modekit::KeyPressed(VK_ESCAPE) && !modekit::KeyPressed(VK_BACK))
        return;
    if (m_nState == kGameStatePaused)
        ResumePlay();
    else
        OpenPauseMenu();
}

void VanteoBaseScene::OpenPauseMenu()
{
    if (m_nState != kGameStatePlaying)
        return;
    // The state changes even if the pop-up does not open. SetUpPause runs only when Open reports
    // true.
    m_nState = kGameStatePaused;
    SetMouseArea();
    if (m_pPause->Open())
        SetUpPause();
}

void VanteoBaseScene::SetMouseArea()
{
    g_Mouse.ClearRects();
    // One block-cursor rectangle covers the whole 1024×768 screen, replacing any earlier
    // rectangles.
    g_Mouse.AddRect(kCursorBlock, RECT{0, 0, 1024, 768});
}

int VanteoBaseScene::MsgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only the state changes here: the board is not frozen and the music is not stopped, unlike
    // FinishGameOnce.
    if (msg == kMsgFinishGame)
        m_nState = kGameStateFinished;
    if (msg == WM_LBUTTONUP) {
        if (m_pResultWin)
            m_pResultWin->OnMouseClick(lParam);
        if (m_pResultLose)
            m_pResultLose->OnMouseClick(lParam);
    }
    // Every message, handled above or not, is then passed to the UI.
    return ForwardToUi(msg, wParam, lParam);
}

void VanteoBaseScene::ResumePlay()
{
    m_nState = kGameStatePlaying;
    ShowUI();
    // The pause is closed and its choice cleared only when help is not open and StartClose reports
    // true. Play resumes either way.
    if (!m_pPause->m_Help.IsOpen() && m_pPause->StartClose())
        m_pPause->m_nChoice = 0;
}

int VanteoBaseScene::OnRotateLeftButton()
{
    // −1 is the direction OnRotate counts as "RotationL".
    if (m_pBoard)
        m_pBoard->StartRotate(-1);
    return 1;
}

// --- message operations -------------------------------------------------------------------------

int VanteoBaseScene::OnPopUpYes(const void* data, int length)
{
    // Only word 1 equal to 0 quits the scene manager. Any other value returns 0 and does nothing.
    if (MessageWord(data, length, 1) != 0)
        return 0;
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->Quit();
    return 1;
}

int VanteoBaseScene::OnPopUpNo(const void* data, int length)
{
    // Word 1 equal to 0 resumes play; other values leave the state as it was.
    if (MessageWord(data, length, 1) == 0) {
        m_nState = kGameStatePlaying;
        ShowUI();
    }
    return 1;
}

int VanteoBaseScene::OnPauseResume(const void*, int)
{
    m_nState = kGameStatePlaying;
    ShowUI();
    return 1;
}

int VanteoBaseScene::OnPauseRetry(const void*, int) { return Restart(0, 0); }

int VanteoBaseScene::OnPauseQuit(const void*, int) { return GoToMenu(); }

int VanteoBaseScene::OnGoToMenu(const void*, int) { return GoToMenu(); }

int VanteoBaseScene::OnPauseExit(const void*, int)
{
    // The title and message are set only when Open reports true. The parameter is reset on every
    // call.
    if (m_pExitQuestion->Open()) {
        m_pExitQuestion->SetTitle(L"EXIT GAME");
        m_pExitQuestion->SetMessage(L"DO YOU WISH TO QUIT?");
    }
    m_pExitQuestion->m_nParam = 0;
    return 1;
}

int VanteoBaseScene::OnChangeScene(const void* data, int length)
{
    // The name field need not be terminated: it is read up to its 64 bytes and no further.
    const char* field = static_cast<const char*>(data) + 4;
    std::string name(field, strnlen(field, kSceneNameBytes));
    int a = MessageWord(data, length, 1 + kSceneNameBytes / 4);
    int b = MessageWord(data, length, 2 + kSceneNameBytes / 4);
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(name.c_str(), a, b);
    return 1;
}

int VanteoBaseScene::OnRestartMessage(const void* data, int length)
{
    // A shorter message, under three words, restarts with both arguments 0.
    int a = length >= 12 ? MessageWord(data, length, 1) : 0;
    int b = length >= 12 ? MessageWord(data, length, 2) : 0;
    return Restart(a, b);
}

int VanteoBaseScene::OnGameWin(const void*, int)
{
    // Only the recording ends here; OnGameLose does the same.
    GetBoardEventRecorder().FinishRecording(nullptr);
    return 1;
}

int VanteoBaseScene::OnGameLose(const void*, int)
{
    GetBoardEventRecorder().FinishRecording(nullptr);
    return 1;
}

void VanteoBaseScene::RecordEvent(const void* data, int32_t size)
{
    // Each event is stamped with the board's play clock. Nothing is appended without a board or
    // when not recording.
    if (m_pBoard && m_bRecord)
        GetBoardEventRecorder().AppendRecordEvent(BoardPlayClock(), static_cast<const uint8_t*>(data), size);
}

int VanteoBaseScene::OnBigStoneCleared(const void* data, int)
{
    AddBothCounters("BigStone", 1);
    AddBothCounters("BlockClick", 1);
    // The recorded sizes are fixed per message: 4 here, 12 for big stars, 36 for groups, 8 for
    // rotations.
    RecordEvent(data, 4);
    return 1;
}

int VanteoBaseScene::OnBigStarCleared(const void* data, int)
{
    AddBothCounters("BigStar", 1);
    AddBothCounters("BlockClick", 1);
    RecordEvent(data, 12);
    return 1;
}

int VanteoBaseScene::OnGroupCleared(const void* data, int length)
{
    static constexpr const char* kClearCounters[3] = {"BlockClearR", "BlockClearG", "BlockClearB"};
    // The click is counted even when the flag is 0.
    AddBothCounters("BlockClick", 1);
    int flag = MessageWord(data, length, 1);
    int colour = MessageWord(data, length, 2);
    int cells = MessageWord(data, length, 4);
    // With the flag at 0, no clear counts are added and nothing is recorded.
    if (!flag)
        return 1;
    // For example, colour 1 with 7 cells adds 7 to "BlockClearG" and to "BlockClear". A colour
    // outside 0 to 2 adds no clear counts but is still recorded.
    if (colour >= 0 && colour <= 2) {
        AddBothCounters(kClearCounters[colour], cells);
        AddBothCounters("BlockClear", cells);
    }
    RecordEvent(data, 36);
    return 1;
}

int VanteoBaseScene::OnEnemyAttack(const void* data, int length)
{
    static constexpr const char* kCounters[5] = {"Attacked_R", "Attacked_G", "Attacked_B", "Attacked_BigStar",
                                                 "Attacked_BigStone"};
    int kind = MessageWord(data, length, 2);
    int power = MessageWord(data, length, 3);
    // Kinds 0 to 4 index the names. Power is added to this game's record only, and other kinds are
    // ignored.
    if (kind >= 0 && kind <= 4)
        AddThisGameCounterByName(kCounters[kind], power);
    return 1;
}

int VanteoBaseScene::OnBulletOverflow(const void* data, int length)
{
    static constexpr const char* kCounters[3] = {"Attacking_R", "Attacking_G", "Attacking_B"};
    int colour = MessageWord(data, length, 1);
    int excess = MessageWord(data, length, 2);
    // The excess counts for this game only; colours outside 0 to 2 are ignored.
    if (colour >= 0 && colour <= 2)
        AddThisGameCounterByName(kCounters[colour], excess);
    return 1;
}

int VanteoBaseScene::OnBlockClicked(const void* data, int length)
{
    constexpr int kStoneKind = 5;
    int kind = MessageWord(data, length, 3);
    int present = MessageWord(data, length, 4);
    // A click counts only when word 4 is nonzero and the kind is not 5.
    if (present && kind != kStoneKind)
        AddBothCounters("BlockClick", 1);
    return 1;
}

int VanteoBaseScene::OnComboCount(const void* data, int length)
{
    int combo = MessageWord(data, length, 1);
    // The thresholds are independent: a combo of 25 unlocks both achievements.
    if (combo >= 10)
        UnlockAchievement("ACH_STAGEC_FIRST_COMBO_10");
    if (combo >= 20)
        UnlockAchievement("ACH_STAGEC_FIRST_COMBO_20");
    // Each record's "MaxCombo" is raised only by a larger combo, so the lifetime and per-game
    // maxima can differ.
    if (combo > GetPlayerCounter("MaxCombo"))
        SetRecordCounter("MaxCombo", combo);
    if (combo > GetThisGameCounter("MaxCombo"))
        SetThisGameCounter("MaxCombo", combo);
    return 1;
}

int VanteoBaseScene::OnBoardLayout(const void* data, int)
{
    // Records exactly the minimum length for this message, not the full length received.
    RecordEvent(data, MinimumMessageLength(MSG_BOARD_LAYOUT));
    return 1;
}

int VanteoBaseScene::OnRotate(const void* data, int length)
{
    int direction = MessageWord(data, length, 1);
    if (direction == 1)
        AddBothCounters("RotationR", 1);
    else if (direction == -1)
        AddBothCounters("RotationL", 1);
    // "Rotation" counts every direction, including values other than 1 and −1.
    AddBothCounters("Rotation", 1);
    RecordEvent(data, 8);
    return 1;
}

int VanteoBaseScene::OnMagicTurn(const void* data, int length)
{
    int kind = MessageWord(data, length, 1);
    // Kinds 1 to 3 share one achievement. "MagicTurn" is counted for any kind.
    if (kind >= 1 && kind <= 3)
        UnlockAchievement("ACH_STAGEC_FIRSTMAGICTURN");
    else if (kind == 4)
        UnlockAchievement("ACH_STAGEC_FIRSTMAGICTURN_STAR");
    else if (kind == 5)
        UnlockAchievement("ACH_STAGEC_FIRSTMAGICTURN_STONE");
    AddBothCounters("MagicTurn", 1);
    return 1;
}

int VanteoBaseScene::OnChain(const void*, int)
{
    AddBothCounters("Chain", 1);
    return 1;
}

int VanteoBaseScene::OnDoubleChance(const void*, int)
{
    AddBothCounters("Double", 1);
    return 1;
}

int VanteoBaseScene::OnItemGet(const void*, int)
{
    AddBothCounters("ItemGet", 1);
    return 1;
}
