/*
 * Runs the point challenge, a timed scoring game on a point board whose grid comes from the chosen
 * stage record. Group clears add the points carried in their message and big stars add 100. The
 * board's play clock drives the gauge, both countdowns and the timed events. Play moves through
 * the start (ready-go animation, clock held at 0), playing, time-over, bonus-time (the board plays
 * itself out) and finished states. The end comes through OnTimeOver, which ranks the score under
 * the board index, pays cubes and opens the win or lose pop-up; Restart rebuilds the displays and
 * resets the score, the event clock and the auto-play time.
 */
#include "modes/VanteoScene_PointChallenge.h"

#include "data/GameDataXml.h"
#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "board/BoardEventRecorder.h"
#include "board/GameSeams.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundServer.h"
#include "engine/SoundTable.h"
#include "kv/KVEventArgs.h"
#include "kv/KVObject.h"
#include "kv/KVSystem.h"
#include "kv/KVWnd.h"
#include "menus/SceneNames.h"
#include "menus/PopUpPause.h"
#include "menus/PopUpResult.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"
#include "modes/VanteoBlockMap_Point.h"
#include "modes/VanteoScene_Puzzle.h"
#include "net/LeaderBoard.h"

#include <helvane/Log.h>
#include <lumenkit/LocusKeyTRSC.h>
#include <win32/Text.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace modekit;

namespace {

// Skin entries.
constexpr int kSkinBoardLayout = 8;
constexpr int kSkinBackLayout = 22;
constexpr int kSkinStart = 96;
constexpr int kSkinSigns = 121;
constexpr int kSkinBonus = 122;
// Number styles.
constexpr int kStyleScore = 24;
constexpr int kStyleTime = 25;
constexpr int kStyleCountdown = 26;
constexpr int kStyleMilestone = 27;
constexpr int kScoreDigits = 7;
constexpr int kCentredWidth = 81;
// The largest score seven digits show.
constexpr int kLargestShownScore = 9999999;
// Sound keys.
constexpr int kSoundEraser = 19;
constexpr int kMusicPuzzle = 27;
constexpr int kSoundNewRecord = 66;
constexpr int kSoundGameOver = 67;
constexpr int kSoundReadyGo = 97;
constexpr int kSoundPlayEnd = 98;
constexpr int kSoundBonusTime = 99;
constexpr int kSound10Sec = 100;
constexpr int kSoundAlert50 = 103;
constexpr int kSoundAlert57 = 104;
constexpr int kSoundSign1 = 105;

constexpr int kPauseModeChallenges = 2;
constexpr int kLastPlaceDivisor = 100000;
constexpr int kStarBlastPoints = 100;
// SetRollFactor applies these as the counting factor of the score, best and time displays: the
// first during play, the second from time over on.
constexpr float kRollStart = 5.0f;
constexpr float kRollEnd = 6.0f;
// The texts are indexed by board index 0 to 4; SizeText falls back to the bare prefix outside that
// range.
constexpr const char* kSizeTexts[5] = {"POINTCHAL.4X4.", "POINTCHAL.6X6.", "POINTCHAL.8X8.", "POINTCHAL.10X10.",
                                       "POINTCHAL.12X12."};
// The largest board a layout holds.
constexpr int kMaxGrid = 14;

DXSoundServer* Sounds() { return DXSoundServer::GetSingletonPtr(); }

// The player's world matrix is moved to the centre of the window's absolute rectangle; a rectangle
// from x 100 to 300 puts it at x 200. With no window, the matrix is left as it was.
void CentreOn(AnimationPlayer& player, kv::KVWnd* window)
{
    if (!window)
        return;
    kv::KVRect r = window->GetAbsoluteRect();
    D3DXMatrixTranslation(&player.m_matWorld, r.left + (r.right - r.left) * 0.5f, r.top + (r.bottom - r.top) * 0.5f,
                          0.0f);
}

void LoadSkinAnimation(AnimationPlayer& player, int entry)
{
    const char* file = SkinTable.GetSkinString(entry);
    // A missing skin string loads an empty name instead of passing null.
    player.Load(file ? file : "");
}

} // namespace

VanteoScene_PointChallenge::VanteoScene_PointChallenge() { SetName(kPointChallengeSceneName); }

VanteoScene_PointChallenge::~VanteoScene_PointChallenge() { Leave(); }

VanteoBlockMap_Point* VanteoScene_PointChallenge::Board() const { return static_cast<VanteoBlockMap_Point*>(m_pBoard); }

kv::KVWnd* VanteoScene_PointChallenge::Window(const wchar_t* name) const
{
    kv::KVWnd* window = Find(m_pLayout, name);
    // The board layout is searched first, so a name found in both layouts resolves to the board
    // layout's window.
    return window ? window : Find(m_pBackWindow, name);
}

// Events are chosen in the half-open span (from, to]. From 9.8 to 10.3, the event at 10 is due. An
// event equal to `from` was fired last frame and is not fired again, and a long frame from 9 to 21
// gets both 10 and 20, in table order.
std::vector<float> VanteoScene_PointChallenge::DueTimeEvents(float from, float to)
{
    std::vector<float> due;
    for (float at : kTimeEvents)
        if (from < at && at <= to)
            due.push_back(at);
    return due;
}

int VanteoScene_PointChallenge::MilestoneLevel(int score)
{
    int level = -1;
    // The scan stops at the first milestone above the score, so it counts on ascending milestones.
    // It returns the index of the last milestone reached, or -1 when the score is below the first
    // one.
    for (int i = 0; i < kMilestoneCount && kMilestones[i] <= score; ++i)
        level = i;
    return level;
}

int VanteoScene_PointChallenge::RemainingSeconds(float t)
{
    // The remaining time is 0 once t reaches kPlaySeconds. Otherwise, whole elapsed seconds are
    // taken from 60: t = 12.7 gives 48, and a negative t counts as 0 and gives 60.
    if (!(t < kPlaySeconds))
        return 0;
    return 60 - static_cast<int>(std::trunc(std::max(t, 0.0f))) % 60;
}

const char* VanteoScene_PointChallenge::SizeText(int index)
{
    return index >= 0 && index < 5 ? kSizeTexts[index] : "POINTCHAL.";
}

int VanteoScene_PointChallenge::ComputeCubeReward(const void* table)
{
    return CubesForRanking(static_cast<const RankEntry*>(table), kLastPlaceDivisor);
}

void VanteoScene_PointChallenge::SetRollFactor(float factor)
{
    // Only these three displays roll; the countdowns and the milestone number change at once.
    for (PlacedDigitDisplay* display : {&m_ScoreDisplay, &m_BestDisplay, &m_TimeDisplay})
        display->m_fCountingFactor = factor;
}

void VanteoScene_PointChallenge::CreateDisplays()
{
    PlaceDigits(m_ScoreDisplay, m_pLayout, L"Pic_point_score_%d", kScoreDigits, kStyleScore, kScoreDigits);
    PlaceDigits(m_BestDisplay, m_pLayout, L"Pic_point_bestscore_%d", kScoreDigits, kStyleScore, kScoreDigits);
    PlaceDigits(m_TimeDisplay, m_pLayout, L"Pic_point_time_%d", 2, kStyleTime, 2);
    PlaceDigits(m_CountdownDisplay, m_pLayout, L"Label_countdown", 1, kStyleCountdown);
    // Counting displays roll toward their value. The score's shown value is set to 0 so that a
    // restart does not roll down from the last game's score.
    for (PlacedDigitDisplay* display : {&m_ScoreDisplay, &m_BestDisplay, &m_TimeDisplay})
        display->m_bCounting = 1;
    m_ScoreDisplay.SetValue(0);
    m_ScoreDisplay.m_fShownValue = 0.0f;
    m_ScoreDisplay.Update(0.0f);

    char key[16];
    std::snprintf(key, sizeof key, "%d", m_nIndex);
    m_nBest = 0;
    // The best is the first entry named as the local player in this board's table, keyed by the
    // decimal index, with negatives raised to 0. It stays 0 when there is no table or no such
    // entry.
    if (const RankEntry* table = FindRankingTable(RANK_POINT, key)) {
        for (int i = 0; i < RankingTable::kPlaces; ++i)
            if (std::strcmp(table[i].name, kLocalPlayerName) == 0) {
                m_nBest = std::max(table[i].score, 0);
                break;
            }
    }
    // A best above seven digits shows as 9999999.
    m_BestDisplay.SetValue(std::min(m_nBest, kLargestShownScore));
    m_BestDisplay.m_fShownValue = static_cast<float>(std::min(m_nBest, kLargestShownScore));
    m_BestDisplay.Update(0.0f);

    // The start countdown sits on Label_countdown_2's position and colour, and shows 60 until
    // UpdateTime counts it down.
    m_StartCountdown.Create(2, kStyleCountdown, 0, 0, kCentredWidth, 0, 0);
    if (kv::KVWnd* place = Find(m_pLayout, L"Label_countdown_2")) {
        kv::KVPoint at = place->GetAbsolutePosition();
        m_StartCountdown.m_fX = at.x;
        m_StartCountdown.m_fY = at.y;
        m_StartCountdown.m_dwColour = WindowColour(place);
    }
    m_StartCountdown.m_bVisible = 1;
    m_StartCountdown.SetValue(60);
    m_StartCountdown.Update(0.0f);

    m_MilestoneDisplay.Create(kScoreDigits, kStyleMilestone, 0, 0, kCentredWidth, 0, 0);
    if (kv::KVWnd* place = Find(m_pBackWindow, L"Pic_num_point")) {
        kv::KVPoint at = place->GetAbsolutePosition();
        m_MilestoneDisplay.m_fX = at.x;
        m_MilestoneDisplay.m_fY = at.y;
        m_MilestoneDisplay.m_dwColour = WindowColour(place);
    }
    // -1 means no milestone yet, so the first milestone reached counts as a change and plays its
    // sign.
    m_nMilestoneLevel = -1;
    SetRollFactor(kRollStart);
}

void VanteoScene_PointChallenge::ResetAlarms()
{
    // Alarm 1 runs from the start; alarms 2 to 6 wait for FireTimeEvent to bring them in.
    ShowAndStart(Find(m_pLayout, L"Pic_gauge_alarm_1"));
    for (int n = 2; n <= 6; ++n) {
        wchar_t name[32];
        std::swprintf(name, 32, L"Pic_gauge_alarm_%d", n);
        HideAtOnce(Find(m_pLayout, name));
    }
}

bool VanteoScene_PointChallenge::AcceptArguments(int index, int)
{
    LoadModeConfig(kPointChallengeConfigFile);
    m_nIndex = index;
    // Stage numbers are one above the board index.
    SelectStage(index + 1);
    const StageRecord* record = ModeConfig.currentStage;
    // The board is refused on a negative index, a missing record, or a grid outside 2 to 14.
    // MakeBoard reads currentStage without a null check, so it depends on this.
    if (index < 0 || !record || record->xGrid < 2 || record->xGrid > kMaxGrid || record->yGrid < 2 ||
        record->yGrid > kMaxGrid) {
        DFLog(LOG_WARN, L"Point challenge: board %d is missing from %hs; back to the menu", index,
              kPointChallengeConfigFile);
        return false;
    }
    return true;
}

void VanteoScene_PointChallenge::RefuseArguments(int, int)
{
    PostChangeScene(kMainMenuSceneName, -1, 0);
}

void VanteoScene_PointChallenge::LoadLayouts()
{
    // The back layout is loaded first and sent behind, then the board layout is placed on the
    // back's puzzle place.
    m_pBackWindow = LoadShownLayout(kSkinBackLayout);
    m_pLayout = LoadShownLayout(kSkinBoardLayout);
    SendBehind(m_pBackWindow);
    PlaceOnPuzzlePlace(m_pLayout, m_pBackWindow);

    HideAtOnce(Find(m_pLayout, L"Pic_time_countdown"));
    if (kv::KVWnd* w = Find(m_pLayout, L"Pic_time_countdown_2"))
        w->SetVisible(true);
    m_pResultWin = new VanteoPopUp_Result_Point_Challenge_Win();
    m_pResultLose = new VanteoPopUp_Result_Point_Challenge_Lose();
    m_pResultWin->Load();
    m_pResultLose->Load();

    for (const wchar_t* name : {L"Anibtn_stage_reset", L"Pic_warning", L"Pic_effect_highlight_Large",
                                L"Pic_effect_highlight_small", L"Wnd_title_stage_hard", L"Wnd_title_stage_easy"})
        HideAtOnce(Find(m_pLayout, name));
    for (const wchar_t* name : {L"Wnd_playtime", L"Wnd_point"})
        HideAtOnce(Find(m_pBackWindow, name));

    CreateDisplays();
    m_pGauge = Find(m_pLayout, L"WndEx_point_timegauge");
    if (m_pGauge) {
        // A negative first entry means the full gauge size is not yet captured. LeaveMode sets it
        // to -1 again, and while the size is kept, a gauge already shrunk by the clock is not
        // taken as full.
        if (m_GaugeRect[0] < 0) {
            m_GaugeRect[0] = 0;
            m_GaugeRect[1] = m_pGauge->GetWidth();
            m_GaugeRect[2] = 0;
            m_GaugeRect[3] = m_pGauge->GetHeight();
        }
        m_GaugeX = m_pGauge->GetPosition().x;
        m_GaugeY = m_pGauge->GetPosition().y;
    }
    HideAtOnce(Find(m_pLayout, L"Pic_point_timeover"));

    using S = VanteoScene_PointChallenge;
    const struct {
        const wchar_t* name;
        const wchar_t* event;
        void (S::*handler)(kv::EventArgs&);
    } events[] = {
        {L"Pic_point_time_1", kv::EventDraw, &S::DrawRemainingTime},
        {L"Label_countdown", kv::EventDraw, &S::DrawCountdown},
        {L"Label_countdown_2", kv::EventDraw, &S::DrawStartCountdown},
        {L"Pic_point_maxscore_1", kv::EventDraw, &S::DrawScores},
        {L"Pic_point_bestscore_1", kv::EventDraw, &S::DrawScores},
        {L"Anibtn_rotate_R", kv::EventClicked, &S::OnRotateRight},
        {L"Anibtn_rotate_L", kv::EventClicked, &S::OnRotateLeft},
        {L"Anibtn_menu", kv::EventClicked, &S::OnMenuButton},
        {L"Anibtn_point_reset", kv::EventClicked, &S::OnResetButton},
    };
    // Windows missing from the board layout get no handler.
    for (const auto& e : events)
        if (kv::KVWnd* w = Find(m_pLayout, e.name))
            w->AddHandler(e.event, kv::MakeHandler(this, e.handler));
}

void VanteoScene_PointChallenge::MakeBoard()
{
    const StageRecord* record = ModeConfig.currentStage;
    auto* board = new VanteoBlockMap_Point(GameBoardWorld(), GameBoardTuning);
    m_pBoard = board;
    board->SetRateTable(CurrentMultiRateTable());
    // The grid comes from the stage record that AcceptArguments checked.
    board->Init(m_pLayout, record->xGrid, record->yGrid);
    // Without Wnd_PuzzleArea, the board keeps whatever origin Init gave it.
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea")) {
        kv::KVPoint at = area->GetAbsolutePosition();
        board->originX = at.x;
        board->originY = at.y;
    }
    board->NewGame();
}

void VanteoScene_PointChallenge::BindModeMessages()
{
    // Retry restarts in place; return changes scene to the main menu at once, with no state kept.
    AddHandlerEntry(MSG_RESULT_RETRY, nullptr, [this](const void*, int) { return Restart(0, 0); });
    AddHandlerEntry(MSG_RESULT_RETURN, nullptr, [](const void*, int) {
        if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
            manager->ChangeScene(kMainMenuSceneName, 0, 0);
        return 1;
    });
}

void VanteoScene_PointChallenge::StartGame()
{
    // These resets must match Restart's; the bonus end is posted only while m_bEndPosted is false.
    m_nScore = 0;
    m_fEventClock = 0.0f;
    m_fAutoPlaySeconds = 0.0f;
    m_bEndPosted = false;
    ShowUI();

    LoadSkinAnimation(m_StartAnimation, kSkinStart);
    CentreOn(m_StartAnimation, Find(m_pLayout, L"Wnd_ComboArea"));
    // UpdateReadyGo holds play until this animation stops.
    m_StartAnimation.Play("60secgo");
    LoadSkinAnimation(m_SignAnimation, kSkinSigns);
    CentreOn(m_SignAnimation, Window(L"Pic_point_sign_1"));
    // The sign scene is loaded and placed now but stays hidden until a milestone is reached.
    m_SignAnimation.Play("sign_1");
    m_SignAnimation.m_bVisible = false;
    LoadSkinAnimation(m_BonusAnimation, kSkinBonus);
    CentreOn(m_BonusAnimation, Find(m_pLayout, L"Wnd_ComboArea"));
    m_BonusAnimation.Play("bonustime");
    m_BonusAnimation.m_bVisible = false;

    ResetAlarms();
    PlayEffect(kSoundReadyGo);
}

void VanteoScene_PointChallenge::LeaveMode()
{
    // The music ducked for the last seconds must not stay quiet in the menu.
    if (DXSoundServer* server = Sounds())
        server->RestoreMusicVolume();
    m_pGauge = nullptr;
    m_GaugeRect[0] = -1;
    // The ranking is saved whenever the mode is left, including after a game that did not end.
    SaveRanking();
}


void VanteoScene_PointChallenge::ShowUI()
{
    SetCursorAreas({{m_pLayout, L"Wnd_PuzzleArea", kCursorBlock},
                    {m_pLayout, L"Anibtn_point_reset", kCursorBlock},
                    {m_pLayout, L"Anibtn_menu", kCursorButton},
                    {m_pLayout, L"Anibtn_rotate_L", kCursorButton},
                    {m_pLayout, L"Anibtn_rotate_R", kCursorButton}});
}

void VanteoScene_PointChallenge::SetUpPause()
{
    const StageRecord* record = ModeConfig.currentStage;
    // With no record, the pause title is built from an empty name.
    m_pPause->Setup(kPauseModeChallenges,
                    platform::Narrow(VanteoScene_Puzzle::PauseModeText(record ? record->name : "")).c_str());
}

int VanteoScene_PointChallenge::GoToMenu()
{
    PostChangeScene(kMainMenuSceneName, 0, 0);
    return 1;
}

int VanteoScene_PointChallenge::OnPopUpYes(const void*, int)
{
    // Yes on the pop-up quits the application.
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->Quit();
    return 1;
}

int VanteoScene_PointChallenge::OnPopUpNo(const void* data, int length) { return OnPauseResume(data, length); }

int VanteoScene_PointChallenge::OnPlayTimeStep(const void*, int)
{
    modekit::ShowStageSpeedUp(m_SpeedUpEffect);
    return 1;
}

int VanteoScene_PointChallenge::OnGroupCleared(const void* data, int length)
{
    VanteoBaseScene::OnGroupCleared(data, length);
    // Word 3 of the message is the group's points; a negative value counts as 0, and the sum
    // saturates instead of wrapping.
    m_nScore = gamedata::SaturatingAdd(m_nScore, std::max(MessageWord(data, length, 3), 0));
    return 1;
}

int VanteoScene_PointChallenge::OnBigStarCleared(const void* data, int length)
{
    VanteoBaseScene::OnBigStarCleared(data, length);
    m_nScore = gamedata::SaturatingAdd(m_nScore, kStarBlastPoints);
    return 1;
}

int VanteoScene_PointChallenge::OnBlockClicked(const void* data, int length)
{
    VanteoBaseScene::OnBlockClicked(data, length);
    // Only reports with word 5 set clear anything; the others just reach the base handler.
    if (!m_pBoard || !MessageWord(data, length, 5))
        return 1;
    const int n = m_pBoard->ClearSameKindNear(MessageWord(data, length, 1), MessageWord(data, length, 2), MessageWord(data, length, 3));
    const BoardTuning& tuning = m_pBoard->tuning;
    // Refill speed rises 10 per block cleared from the tuned speed, capped at the maximum. With 3
    // cleared, a tuned 20 and a maximum 60, it becomes 50.
    m_pBoard->refillSpeed = std::min(10.0f * static_cast<float>(n) + tuning.refillSpeed, tuning.maxRefillSpeed);
    PlayEffect(kSoundEraser);
    return 1;
}

int VanteoScene_PointChallenge::OnGameWin(const void*, int)
{
    // A win message ends the game the same way as time over, which is how bonus time ends.
    OnTimeOver();
    return 0;
}

int VanteoScene_PointChallenge::OnTimeOver()
{
    // Recording is finished before the guard, so it runs even on a repeated call.
    GetBoardEventRecorder().FinishRecording(nullptr);
    // The finished state makes a second call return without ranking or paying again.
    if (m_nState == kGameStateFinished || !m_pBoard)
        return 0;
    m_nState = kGameStateFinished;
    m_pBoard->frozen = 1;

    char key[16];
    std::snprintf(key, sizeof key, "%d", m_nIndex);
    // Play time is ranked in whole seconds, truncated.
    InsertRankingScore(RANK_POINT, key, m_nScore, static_cast<int>(std::trunc(m_pBoard->playTime)));
    RankEntry* table = FindRankingTable(RANK_POINT, key);
    const int cubes = ComputeCubeReward(table);
    AddCubesAndSave(cubes);
    const StageRecord* record = ModeConfig.currentStage;
    const std::string modeText = std::string("PUZZLE.") + SizeText(m_nIndex) + (record ? record->name : "");
    if (DXSoundServer* server = Sounds())
        server->RestoreMusicVolume();

    // The lose pop-up and game-over sound are used when the table's last place is flagged new. A
    // missing table gives the win pop-up with the new-record sound.
    const bool lastPlace = table && table[RankingTable::kPlaces - 1].isNew;
    VanteoPopUp_Result* popUp = lastPlace ? m_pResultLose : m_pResultWin;
    popUp->SetShowSound(lastPlace ? kSoundGameOver : kSoundNewRecord);
    popUp->Open();
    popUp->FillRanking(modeText.c_str(), table, cubes);
    RaiseLeaderBoardBest(LB_POINT, m_nScore);
    SetMouseArea();
    return 0;
}

int VanteoScene_PointChallenge::Restart(int a, int b)
{
    VanteoBaseScene::Restart(a, b);
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    // The ranking is saved before the new game resets the score.
    SaveRanking();
    // A game restarted in its last seconds must not leave the music ducked.
    if (DXSoundServer* server = Sounds())
        server->RestoreMusicVolume();
    // CreateDisplays reads the best again from the ranking table, so a score just ranked shows as
    // the best.
    CreateDisplays();
    HideAtOnce(Find(m_pLayout, L"Pic_point_timeover"));
    if (m_pBoard) {
        if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea")) {
            kv::KVPoint at = area->GetAbsolutePosition();
            m_pBoard->originX = at.x;
            m_pBoard->originY = at.y;
        }
        m_pBoard->NewGame();
    }
    // The start state makes UpdateReadyGo wait for the 60secgo animation again.
    m_nState = kGameStateStart;
    StartMusic();
    m_nScore = 0;
    m_fEventClock = 0.0f;
    m_fAutoPlaySeconds = 0.0f;
    m_bEndPosted = false;
    ShowUI();
    PlayReadyScene();
    HideAtOnce(Find(m_pLayout, L"Pic_warning"));
    m_StartAnimation.Play("60secgo");
    PlayEffect(kSoundReadyGo);
    m_SignAnimation.m_bVisible = false;
    m_BonusAnimation.m_bVisible = false;
    ResetAlarms();
    SetRollFactor(kRollStart);
    HideAtOnce(Find(m_pLayout, L"Pic_time_countdown"));
    if (kv::KVWnd* w = Find(m_pLayout, L"Pic_time_countdown_2"))
        w->SetVisible(true);
    // The start countdown shows 60 again until the clock moves.
    m_StartCountdown.SetValue(60);
    return 1;
}

void VanteoScene_PointChallenge::SetTimeFromClock()
{
    const float t = BoardPlayClock();
    m_TimeDisplay.SetValue(RemainingSeconds(t));
    if (m_pGauge && m_GaugeRect[0] >= 0) {
        // The gauge width is the full width times the remaining fraction, floored at 0. With a
        // full width of 400 and a quarter of kPlaySeconds gone, it is 300.
        const float f = std::max((kPlaySeconds - t) / kPlaySeconds, 0.0f);
        m_pGauge->SetSize((m_GaugeRect[1] - m_GaugeRect[0]) * f, m_GaugeRect[3] - m_GaugeRect[2]);
        m_pGauge->OnResize(kv::KVWnd::kSizeChanged);
        // The position is set again after the resize, so the gauge keeps its place while it
        // narrows.
        m_pGauge->SetPosition(m_GaugeX, m_GaugeY);
    }
}

void VanteoScene_PointChallenge::FireTimeEvent(float at)
{
    // Event times are truncated to whole seconds; times without a case do nothing.
    const int t = static_cast<int>(at);
    auto alarm = [this](int n) {
        wchar_t name[32];
        std::swprintf(name, 32, L"Pic_gauge_alarm_%d", n);
        return Find(m_pLayout, name);
    };
    DXSoundServer* server = Sounds();
    switch (t) {
    case 4:
        HideAtOnce(Find(m_pLayout, L"Pic_time_countdown_2"));
        break;
    case 10:
    case 20:
    case 30:
    case 40: {
        PlayEffect(kSound10Sec);
        // At 10 times k, alarm k+1 starts unless it is already shown and playing, and alarm k
        // hides: at 30, alarm 4 starts and alarm 3 hides.
        const int k = t / 10;
        if (kv::KVWnd* next = alarm(k + 1); next && !(next->IsVisible() && next->IsUIScenePlaying()))
            ShowAndStart(next);
        HideAtOnce(alarm(k));
        break;
    }
    case 50:
        PlayEffect(kSoundAlert50);
        if (server)
            server->DuckMusic(server->GetMusicVolume() * 0.5f);
        ShowAndStart(alarm(6));
        HideAtOnce(alarm(5));
        if (kv::KVWnd* w = Find(m_pLayout, L"Pic_time_countdown"))
            w->SetVisible(true);
        break;
    case 57:
        PlayEffect(kSoundAlert57);
        break;
    case 60:
        PlayEffect(kSoundPlayEnd);
        // Play ends here: the state turns to time over, the puzzle music stops, and the cursor
        // shows with no areas.
        m_nState = kGameStateTimeOver;
        SoundTable.StopSoundByKey(kMusicPuzzle);
        g_Mouse.m_bVisible = 1;
        g_Mouse.ClearRects();
        break;
    case 62:
        if (server) {
            // Restoring and then ducking to 0 leaves the music silent through bonus time.
            server->RestoreMusicVolume();
            server->DuckMusic(0.0f);
        }
        PlayEffect(kSoundBonusTime);
        m_BonusAnimation.Play("bonustime");
        m_BonusAnimation.m_bVisible = true;
        HideAtOnce(alarm(6));
        break;
    case 64:
        // Bonus time starts only once this event passes. UpdateTimeOver keeps calling UpdateTime,
        // so the clock keeps moving after play ends.
        m_nState = kGameStateBonusTime;
        break;
    default:
        break;
    }
}

void VanteoScene_PointChallenge::UpdateTime(float)
{
    const float t = BoardPlayClock();
    SetTimeFromClock();
    const int r = RemainingSeconds(t);
    kv::KVWnd* warning = Find(m_pLayout, L"Pic_warning");
    // From 50 seconds until kPlaySeconds, the warning runs and the countdown shows the remaining
    // seconds; at other times a shown warning is hidden.
    if (t >= 50.0f && t < kPlaySeconds) {
        if (warning && !(warning->IsVisible() && warning->IsUIScenePlaying()))
            ShowAndStart(warning);
        if (kv::KVWnd* w = Find(m_pLayout, L"Pic_time_countdown"))
            w->SetVisible(true);
        m_CountdownDisplay.SetValue(r);
        m_CountdownDisplay.Update(0.0f);
    } else if (IsShown(warning)) {
        HideAtOnce(warning);
    }
    if (kv::KVWnd* start = Find(m_pLayout, L"Pic_time_countdown_2")) {
        if (t < 4.0f) {
            start->SetVisible(true);
            // During the first 4 seconds the start countdown shows 60 minus the whole seconds
            // gone: t = 2.5 shows 58.
            m_StartCountdown.SetValue(60 - static_cast<int>(std::trunc(t)));
            m_StartCountdown.Update(0.0f);
        } else if (IsShown(start)) {
            HideAtOnce(start);
        }
    }
    // Each event fires once, in the frame whose clock passes it, however long the frames are.
    for (float at : DueTimeEvents(m_fEventClock, t))
        FireTimeEvent(at);
    // The event clock never goes back, so events already fired are not fired again if the board
    // clock falls behind it; only Restart sets it back to 0.
    m_fEventClock = std::max(m_fEventClock, t);
}

void VanteoScene_PointChallenge::UpdateSign(float seconds)
{
    m_SignAnimation.Update(seconds);
    kv::KVWnd* signPlace = Window(L"Pic_point_sign_1");
    // Without a scene name there is no track, and the milestone number keeps its last place and
    // colour.
    LocusKeyTRSC* track = m_SignAnimation.m_strScene.empty()
                              ? nullptr
                              : m_SignAnimation.GetTrack(m_SignAnimation.m_strScene, "ani_Label_sign_num");
    if (track && signPlace) {
        D3DXVECTOR3 offset{0.0f, 0.0f, 0.0f};
        track->GetTranslationInterval(m_SignAnimation.m_fTime, offset);
        D3DXCOLOR c(1.0f, 1.0f, 1.0f, 1.0f);
        track->GetColorInterval(m_SignAnimation.m_fTime, c);
        kv::KVRect r = signPlace->GetAbsoluteRect();
        // The milestone number follows the track's offset from the centre of the sign place.
        m_MilestoneDisplay.m_fX = r.left + (r.right - r.left) * 0.5f + offset.x;
        m_MilestoneDisplay.m_fY = r.top + (r.bottom - r.top) * 0.5f + offset.y;
        m_MilestoneDisplay.m_fZ = 0.0f;
        // Once a milestone is reached, the sign picture's colour replaces the track's red, green
        // and blue; the alpha stays the track's.
        if (m_nMilestoneLevel >= 0) {
            wchar_t name[32];
            std::swprintf(name, 32, L"Pic_point_sign_%d", SignKind(m_nMilestoneLevel));
            if (kv::KVWnd* picture = Window(name)) {
                const D3DCOLOR wc = WindowColour(picture);
                c.r = static_cast<float>((wc >> 16) & 0xFF) / 255.0f;
                c.g = static_cast<float>((wc >> 8) & 0xFF) / 255.0f;
                c.b = static_cast<float>(wc & 0xFF) / 255.0f;
            }
        }
        // Each channel is clamped to 0 to 1 and rounded to a byte: 0.5 gives 128.
        auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        m_MilestoneDisplay.m_dwColour = channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    }
    m_MilestoneDisplay.Update(seconds);
}

void VanteoScene_PointChallenge::UpdateScoreSigns(float seconds)
{
    // A tie counts as best, so a new game with a best of 0 starts with the best sign shown. While
    // the score leads, the best display follows the live score.
    const bool best = m_nScore >= m_nBest;
    if (kv::KVWnd* on = Window(L"Wnd_point_best"))
        best ? on->SetVisible(true) : HideAtOnce(on);
    if (kv::KVWnd* off = Window(L"Wnd_point_best_off"))
        best ? HideAtOnce(off) : off->SetVisible(true);
    if (best) {
        m_BestDisplay.m_dwColour = WindowColour(Window(L"Pic_point_maxscore_1"));
        m_nBest = m_nScore;
        m_BestDisplay.SetValue(std::min(m_nBest, kLargestShownScore));
    } else {
        m_BestDisplay.m_dwColour = WindowColour(Window(L"Pic_point_bestscore_1"));
    }
    m_BestDisplay.Update(seconds);

    const int level = MilestoneLevel(m_nScore);
    if (level >= 0) {
        const int before = m_nMilestoneLevel;
        m_nMilestoneLevel = level;
        m_MilestoneDisplay.SetValue(kMilestones[level]);
        // A sign plays only when the level changes. SignKind must give 1 to 3, since the scene,
        // the sound (kSoundSign1 plus kind minus 1) and the highlight are chosen from it.
        if (level != before) {
            const int kind = SignKind(level);
            const char* scenes[3] = {"sign_1", "sign_2", "sign_3"};
            m_SignAnimation.Play(scenes[kind - 1]);
            m_SignAnimation.m_bVisible = true;
            PlayEffect(kSoundSign1 + kind - 1);
            ShowAndStart(Window(kind == 3 ? L"Pic_effect_highlight_Large" : L"Pic_effect_highlight_small"));
        }
    }
    UpdateSign(seconds);
}

bool VanteoScene_PointChallenge::ScoreShown() const
{
    // The score counts as shown when it is not rolling or its rolled value has reached the target.
    return !m_ScoreDisplay.m_bCounting || static_cast<int>(m_ScoreDisplay.m_fShownValue) == m_ScoreDisplay.m_nTarget;
}

// R restarts a game in play, before the cursor moves; the pause keys follow.
float VanteoScene_PointChallenge::BeginFrame(float seconds)
{
    UpdateQuestionAndPause(seconds);
    // R restarts only outside pause and the finished state.
    if (m_nState != kGameStatePaused && m_nState != kGameStateFinished && KeyPressed('R')) {
        SetButtonState(m_pLayout, L"Anibtn_point_reset", 1);
        Restart(0, 0);
    }
    g_Mouse.Update(seconds);
    PauseOrResumeKeys();
    return seconds;
}

int VanteoScene_PointChallenge::MusicKey() const
{
    return kMusicPuzzle;
}

int VanteoScene_PointChallenge::ShownScore() const
{
    return std::min(m_nScore, kLargestShownScore);
}

bool VanteoScene_PointChallenge::UpdateReadyGo(float seconds)
{
    m_StartAnimation.Update(seconds);
    m_pBoard->Update(seconds);
    // The board moves, but its play clock stays at 0 until play starts, so the timed events and
    // gauge begin with play.
    m_pBoard->playTime = 0.0f;
    UpdateWindows(seconds);
    UpdateScoreSigns(seconds);
    if (!m_StartAnimation.m_bPlaying)
        m_nState = kGameStatePlaying;
    SetTimeFromClock();
    return false;
}

// The pause's keys do not end the frame.
bool VanteoScene_PointChallenge::UpdatePaused(float seconds)
{
    VanteoBaseScene::UpdatePaused(seconds);
    return false;
}

bool VanteoScene_PointChallenge::UpdateFinished(float seconds)
{
    // With no time passing, the frozen board only keeps its last look.
    m_pBoard->Update(0.0f);
    m_ScoreDisplay.SetValue(ShownScore());
    m_ScoreDisplay.Update(0.0f);
    m_TimeDisplay.SetValue(0);
    SetTimeFromClock();
    UpdateWindows(seconds);
    return false;
}

// Play, and the time-over and bonus-time states that follow it.
bool VanteoScene_PointChallenge::UpdatePlaying(float seconds)
{
    // Time-over and bonus-time share the playing entry point and are dispatched from here.
    if (m_nState == kGameStateTimeOver)
        return UpdateTimeOver(seconds);
    if (m_nState == kGameStateBonusTime)
        return UpdateBonusTime(seconds);
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    m_pBoard->Update(seconds);
    // The speed-up effect runs at half speed.
    m_SpeedUpEffect.Update(seconds * 0.5f);
    modekit::HoverBoard(*m_pBoard);
    m_ScoreDisplay.SetValue(ShownScore());
    m_ScoreDisplay.Update(seconds);
    UpdateScoreSigns(seconds);
    UpdateTime(seconds);
    // Clicks and turns are taken only if UpdateTime has not just ended play this frame.
    if (m_nState == kGameStatePlaying)
        modekit::BoardClicksAndTurns(*m_pBoard, m_pLayout);
    return false;
}

bool VanteoScene_PointChallenge::UpdateTimeOver(float seconds)
{
    // From time over on, the displays roll with the end factor.
    SetRollFactor(kRollEnd);
    m_BonusAnimation.Update(seconds);
    UpdateScoreSigns(seconds);
    m_pBoard->Update(seconds);
    m_ScoreDisplay.SetValue(ShownScore());
    m_ScoreDisplay.Update(seconds);
    UpdateWindows(seconds);
    UpdateTime(seconds);
    HideAtOnce(Find(m_pLayout, L"Pic_time_countdown"));
    return false;
}

// The board plays itself out once the announcement is over; the win is posted once the score
// shown has caught up, and that frame ends there.
bool VanteoScene_PointChallenge::UpdateBonusTime(float seconds)
{
    HideAtOnce(Find(m_pLayout, L"Pic_time_countdown"));
    SetRollFactor(kRollEnd);
    m_BonusAnimation.Update(seconds);
    UpdateScoreSigns(seconds);
    if (m_BonusAnimation.m_bPlaying) {
        // The board waits for the announcement; its play clock stands still.
        UpdateWindows(seconds);
        return false;
    }
    m_pBoard->Update(seconds);
    // Auto-play time counts only after the announcement, and negative frame times add nothing.
    m_fAutoPlaySeconds += std::max(seconds, 0.0f);
    // The game ends when the auto-play step reports done or kMaxAutoPlaySeconds pass, and only
    // once the score display has caught up with the capped score; m_bEndPosted keeps the win
    // message to one post.
    if ((m_pBoard->AutoPlayStep() || m_fAutoPlaySeconds >= kMaxAutoPlaySeconds) && ScoreShown() &&
        m_ScoreDisplay.m_nTarget == ShownScore()) {
        if (!m_bEndPosted) {
            m_bEndPosted = true;
            PayloadWriter().PostTo(GetSceneQueueSink(), MSG_GAME_WIN);
        }
        return true;
    }
    m_ScoreDisplay.SetValue(ShownScore());
    m_ScoreDisplay.Update(seconds);
    m_TimeDisplay.SetValue(0);
    if (m_pGauge) {
        // The gauge is held at zero width for bonus time.
        m_pGauge->SetSize(0.0f, m_GaugeRect[3] - m_GaugeRect[2]);
        m_pGauge->OnResize(kv::KVWnd::kSizeChanged);
    }
    if (kv::KVWnd* w = Find(m_pLayout, L"Pic_point_timeover"))
        w->SetVisible(true);
    UpdateWindows(seconds);
    return false;
}

void VanteoScene_PointChallenge::EndFrame(float seconds)
{
    UpdateResults(seconds);
    m_TimeDisplay.Update(seconds);
}

void VanteoScene_PointChallenge::DrawSign()
{
    // The milestone number is drawn only while the sign animation is visible.
    if (!m_SignAnimation.m_bVisible)
        return;
    m_SignAnimation.Draw(&m_SignAnimation.m_matWorld);
    m_MilestoneDisplay.Render(nullptr, 0.0f);
}

int VanteoScene_PointChallenge::Render()
{
    // The speed-up effect is drawn under the layouts, the animations and message over them, and
    // the cursor last.
    m_SpeedUpEffect.Draw(nullptr);
    DrawLayouts();
    m_StartAnimation.Draw(&m_StartAnimation.m_matWorld);
    if (m_BonusAnimation.m_bVisible)
        m_BonusAnimation.Draw(&m_BonusAnimation.m_matWorld);
    DrawBonusMessage();
    g_Mouse.Draw();
    return 1;
}

void VanteoScene_PointChallenge::DrawRemainingTime(kv::EventArgs&)
{
    m_TimeDisplay.Render();
    // The sign is drawn from the time display's draw event, and not once the game is finished.
    if (m_nState != kGameStateFinished)
        DrawSign();
}

void VanteoScene_PointChallenge::DrawCountdown(kv::EventArgs&) { m_CountdownDisplay.Render(); }

void VanteoScene_PointChallenge::DrawStartCountdown(kv::EventArgs&) { m_StartCountdown.Render(nullptr, 0.0f); }

void VanteoScene_PointChallenge::DrawScores(kv::EventArgs&)
{
    m_ScoreDisplay.Render();
    m_BestDisplay.Render();
}

void VanteoScene_PointChallenge::OnRotateRight(kv::EventArgs&)
{
    if (m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoScene_PointChallenge::OnRotateLeft(kv::EventArgs&) { OnRotateLeftButton(); }

void VanteoScene_PointChallenge::OnMenuButton(kv::EventArgs&) { OpenPauseMenu(); }

void VanteoScene_PointChallenge::OnResetButton(kv::EventArgs&)
{
    // The reset button works only in play, time over and bonus time; in the start, pause and
    // finished states it does nothing.
    if (m_nState == kGameStateTimeOver || m_nState == kGameStateBonusTime || m_nState == kGameStatePlaying)
        Restart(0, 0);
}
