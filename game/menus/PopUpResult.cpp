/*
 * Runs the result pop-up that ends a game. Open arms a half-second delay; Update counts it down
 * and calls Show, whose FillContent (per variant) plays the first animation step and picks the
 * header, pictures and buttons. After that, each frame NextStep advances the steps and HandleKeys
 * maps keys to buttons. A choice stores m_nChoice and starts the variant's closing scene; once no
 * animation runs, Update hides the window and posts the matching message. m_nState ties these
 * together: 0 closed, 1 waiting or first step, 2 to 5 the step played.
 */
#include "menus/PopUpResult.h"

#include "engine/Getters.h"
#include "data/Options.h"
#include "data/Records.h"
#include "engine/InputSystem.h"
#include "engine/WindowMouse.h"
#include "kv/KVDirector.h"
#include "kv/KVLabel.h"
#include "kv/KVPicture.h"
#include "kv/KVSystem.h"
#include "menus/MenuWindows.h"
#include "net/LeaderBoard.h"
#include "net/NetGlobals.h"
#include "net/QuiblyLobby.h"
#include "menus/MenuText.h"

#include <helvane/Log.h>
#include <win32/Text.h>

#include <cstdio>
#include <cstring>

namespace {

using menutext::Format;
using menutext::TwoDigits;

constexpr int kKeyT = 'T';
constexpr int kKeyR = 'R';
constexpr int kKeyQ = 'Q';
// Tables that store times the other way round keep kUntimed minus the seconds. It is also the time
// used when no entry is new, which makes the hand speed nearly 0.
constexpr int kUntimed = 1000000;
// kPlaces entries are read from every table, but only the first kRows have rows of their own; a
// new sixth place shows only in the "me" row.
constexpr int kPlaces = 6;
constexpr int kRows = 5;

// ShowContent shows exactly the one of these that is named and hides the rest.
const wchar_t* const kHeaders[] = {L"Wnd_result_win",  L"Wnd_result_lose",      L"Wnd_result_clear",
                                   L"Wnd_result_fail", L"Wnd_result_newrecord", L"Wnd_result_gameover"};
// These are hidden unless a variant names them; the return button is not in this list and keeps
// its layout visibility.
const wchar_t* const kContentButtons[] = {L"Anibtn_result_next",       L"Anibtn_result_continue",
                                          L"Anibtn_result_retry_self", L"Anibtn_result_reset_self",
                                          L"Anibtn_result_next_iq",    L"Anibtn_result_retry"};
// Indexed by m_nGrade 0 to 4, in the order HandGrade and BrainGrade rank them.
const wchar_t* const kGradeNames[] = {L"stone", L"normal", L"gold", L"fire", L"god"};

std::wstring WithIndex(const wchar_t* prefix, int n, const wchar_t* suffix = L"")
{
    return prefix + std::to_wstring(n) + suffix;
}

// A name of a fixed-size field, up to its first zero byte.
std::wstring FieldText(const char* field, size_t bytes)
{
    // strnlen keeps a name that fills the whole field inside its bounds.
    return platform::Widen(std::string(field, strnlen(field, bytes)));
}

int ThisGameBlockClicks()
{
    // Stays 0 when there is no current-game element.
    int clicks = 0;
    if (PlayRecord.thisGame)
        PlayRecord.thisGame->QueryIntAttribute("BlockClick", &clicks);
    return clicks;
}

bool LeftPressedThisFrame()
{
    CWindowMouse* mouse = GetInputManager()->GetMouse();
    // Only a press flagged in this frame counts, so Step skips one step per click rather than
    // every frame the button is held.
    return mouse && (mouse->m_dwFlags & mouseflag::kLeftPressed);
}

} // namespace

bool IsOnlineHost()
{
    // A non-null game server pointer is what marks the host.
    return g_pSteamServer != nullptr;
}

// Loading, opening and the frame.

void VanteoPopUp_Result::Load()
{
    // Without a window, Open, Show, Update and FillTable later return early.
    if (!LoadHidden(kLayout, L"result pop-up"))
        return;
    m_ClickEffect.LoadAnimations();
    // The stamps are drawn in the message window's draw event, so they appear with that window.
    Bind(L"WndEx_multi_result_message", &VanteoPopUp_Result::RenderEffect, kv::EventDraw);
}

void VanteoPopUp_Result::BindEvents()
{
    Bind(L"Anibtn_result_retry", &VanteoPopUp_Result::OnRetry);
    Bind(L"Anibtn_result_retry_self", &VanteoPopUp_Result::OnRetry);
    Bind(L"Anibtn_result_continue", &VanteoPopUp_Result::OnContinue);
    Bind(L"Anibtn_result_next", &VanteoPopUp_Result::OnNext);
    Bind(L"Anibtn_result_next_iq", &VanteoPopUp_Result::OnNext);
    Bind(L"Anibtn_result_return", &VanteoPopUp_Result::OnReturn);
    Bind(L"Anibtn_result_reset_self", &VanteoPopUp_Result::OnResetSelf);
}

void VanteoPopUp_Result::Unload()
{
    PopUpSounds().Stop(kResultMusic);
    DestroyWindow();
    // A negative delay means no music start is pending; ShowContent arms it again.
    m_fMusicDelay = -1.0f;
    // Nothing is shown any more, so nothing is open either.
    m_nState = 0;
}

int VanteoPopUp_Result::Open()
{
    if (!m_pWindow) {
        DFLog(L"result pop-up: opened without its window");
        return 0;
    }
    if (IsOpen())
        return 0;
    // State 1 already makes IsOpen true during the delay, so a second Open is refused then, and
    // PlayOut refuses through its delay check.
    m_fShowDelay = kShowDelay;
    m_nState = 1;
    m_bClosing = 0;
    return 1;
}

int VanteoPopUp_Result::Show()
{
    if (!m_pWindow)
        return 0;
    m_pWindow->SetVisible(true);
    StartPicture(L"Pic_result_frame");
    m_nState = 1;
    // FillContent plays the first step, so the sequence starts at state 1 and Step carries it on
    // to 5.
    FillContent();
    // -1 means no sound was set through SetShowSound.
    if (m_nShowSound != -1)
        PopUpSounds().Play(m_nShowSound, false, -1.0f);
    if (kv::KVSystem* system = kv::KVSystem::GetPtr())
        system->Update(0);
    return 1;
}

void VanteoPopUp_Result::Update(float seconds)
{
    // The stamps animate even without a window; while closing they are cleared each frame so none
    // carries into the next opening.
    m_ClickEffect.Update(seconds);
    if (!m_pWindow)
        return;
    if (m_bClosing)
        m_ClickEffect.Clear();
    // While the delay runs, nothing else happens, keys included. Example: 0.5 s with 0.2 s frames
    // leaves 0.3, then 0.1, then below 0, so Show runs on the third frame.
    if (m_fShowDelay > 0) {
        m_fShowDelay -= seconds;
        if (m_fShowDelay <= 0)
            Show();
        return;
    }
    if (IsOpen()) {
        // Counted only once the pop-up is open and shown; PlayOut sets it negative, so the music
        // never starts during or after a closing.
        if (m_fMusicDelay > 0) {
            m_fMusicDelay -= seconds;
            if (m_fMusicDelay <= 0)
                PopUpSounds().Play(kResultMusic, true, -1.0f);
        }
        ShowGrade();
    }
    // A layout without a director has nothing running: steps and closing go ahead at once.
    if (m_bClosing && !IsAnimationRunning()) {
        m_pWindow->SetVisible(false);
        m_bClosing = 0;
        m_nState = 0;
        PopUpSounds().Stop(kResultMusic);
        // Indexed by m_nChoice, so the order must match Choice, kRetry 0 to kReturn 3; the initial
        // -1 or any value outside that range posts nothing.
        static const int32_t kMessages[] = {MSG_RESULT_RETRY, MSG_RESULT_CONTINUE, MSG_RESULT_NEXT, MSG_RESULT_RETURN};
        if (m_nChoice >= kRetry && m_nChoice <= kReturn)
            Post(kMessages[m_nChoice]);
    } else if (!m_bClosing) {
        // Steps advance only while not closing; HandleKeys still runs, and a key during the
        // closing reaches PlayOut, which refuses it.
        NextStep(seconds);
    }
    HandleKeys();
}

void VanteoPopUp_Result::ShowGrade()
{
    // m_nGradeKind starts as kBrain, so the brain background shows even before a grade is set; a
    // grade of -1 or above 4 shows none of the five buttons.
    if (m_nGradeKind != kBrain && m_nGradeKind != kHand)
        return;
    bool hand = m_nGradeKind == kHand;
    ShowChild(L"Pic_result_back_hand", hand);
    ShowChild(L"Pic_result_back_brain", !hand);
    for (int g = 0; g < 5; ++g)
        ShowChild((std::wstring(hand ? L"Anibtn_result_hand_" : L"Anibtn_result_brain_") + kGradeNames[g]).c_str(),
                  g == m_nGrade);
}

void VanteoPopUp_Result::Step(const wchar_t* pattern)
{
    if (!IsOpen())
        return;
    // A running animation holds the next step back, except that a left press from state 2 on skips
    // to the next step at once; the first step cannot be cut short.
    if (IsAnimationRunning() && !(LeftPressedThisFrame() && m_nState > 1))
        return;
    // The state stops at 5, and the scene name is the pattern with the new state, e.g.
    // win_clear_newrecord_3.
    if (m_nState < 5) {
        ++m_nState;
        wchar_t name[64];
        std::swprintf(name, 64, pattern, m_nState);
        PlayScene(name);
    }
}

int VanteoPopUp_Result::PlayOut(const wchar_t* closingScene)
{
    // Refused while closed, during the show delay or while already closing.
    if (m_nState == 0 || m_fShowDelay > 0 || m_bClosing)
        return 0;
    m_fMusicDelay = -1.0f;
    // A running step refuses the closing, so Choose then restores the earlier choice.
    if (!m_pWindow || IsAnimationRunning())
        return 0;
    PlayScene(closingScene);
    PopUpSounds().Stop(kResultMusic);
    m_bClosing = 1;
    // Runs the closing check at once: a closing scene that is not running finishes here and posts
    // its message within this call.
    Update(0);
    return 1;
}

void VanteoPopUp_Result::Choose(int32_t choice)
{
    // The choice is in place before the closing starts, so a closing that completes at once
    // posts it; a refused closing leaves the earlier choice.
    int32_t earlier = m_nChoice;
    m_nChoice = choice;
    if (!PlayOutAnimation())
        m_nChoice = earlier;
}

void VanteoPopUp_Result::OnContinue(kv::EventArgs&) { Choose(kContinue); }
void VanteoPopUp_Result::OnNext(kv::EventArgs&) { Choose(kNext); }
void VanteoPopUp_Result::OnRetry(kv::EventArgs&) { Choose(kRetry); }
void VanteoPopUp_Result::OnReturn(kv::EventArgs&) { Choose(kReturn); }

void VanteoPopUp_Result::OnResetSelf(kv::EventArgs&)
{
    Post(MSG_RESULT_RESET_SELF);
}

bool VanteoPopUp_Result::Usable(const wchar_t* name) const
{
    // A name missing from the layout is never usable.
    kv::KVWnd* window = Find(name);
    return window && window->IsShownRecursive() && window->IsEnabledRecursive();
}

void VanteoPopUp_Result::SetEnabled(const wchar_t* name, bool enabled) const
{
    if (kv::KVWnd* window = Find(name)) {
        window->SetEnabled(enabled);
        if (!enabled)
            window->SetActiveFlag(false);
    }
}

void VanteoPopUp_Result::HandleKeys()
{
    KeysWithSpaceOn(L"Anibtn_result_continue", &VanteoPopUp_Result::OnContinue);
}

void VanteoPopUp_Result::PuzzleKeys()
{
    KeysWithSpaceOn(L"Anibtn_result_next_iq", &VanteoPopUp_Result::OnNext);
}

void VanteoPopUp_Result::KeysWithSpaceOn(const wchar_t* spaceButton, void (VanteoPopUp_Result::*spaceAction)(kv::EventArgs&))
{
    if (!IsOpen())
        return;
    kv::EventArgs args;
    // Space, T and then R or Q are checked separately, so several can act in one frame; Q is
    // checked only when R is not pressed, even if no retry button is usable.
    if (KeyPressed(kPopUpKeySpace) && Usable(spaceButton))
        (this->*spaceAction)(args);
    if (KeyPressed(kKeyT) && Usable(L"Anibtn_result_reset_self"))
        OnResetSelf(args);
    if (KeyPressed(kKeyR)) {
        if (Usable(L"Anibtn_result_retry") || Usable(L"Anibtn_result_retry_self"))
            OnRetry(args);
    } else if (KeyPressed(kKeyQ) && Usable(L"Anibtn_result_return")) {
        OnReturn(args);
    }
}

void VanteoPopUp_Result::OnMouseClick(uint32_t lParam)
{
    // No stamp during the delay or in the first step.
    if (!IsOpen() || m_nState <= 1)
        return;
    // Example: lParam 0x00C80064 gives x 100 and y 200.
    float x = static_cast<float>(lParam & 0xFFFF);
    float y = static_cast<float>((lParam >> 16) & 0xFFFF);
    m_ClickEffect.Add(BlockClickEffect::kStamp, x, y);
}

void VanteoPopUp_Result::RenderEffect(kv::EventArgs&)
{
    m_ClickEffect.Draw(nullptr);
}

void VanteoPopUp_Result::DisableResetSelf()
{
    kv::KVWnd* button = Find(L"Anibtn_result_reset_self");
    // An already disabled button is left as it is.
    if (button && button->IsEnabled())
        SetEnabled(L"Anibtn_result_reset_self", false);
}

void VanteoPopUp_Result::StartPicture(const wchar_t* name) const
{
    // The cast skips a missing window or one that is not a picture.
    if (auto* picture = dynamic_cast<kv::KVPicture*>(Find(name)))
        picture->PlayScene(L"");
}

void VanteoPopUp_Result::ShowContent(const wchar_t* firstStep, const wchar_t* header,
                                     std::initializer_list<const wchar_t*> pictures,
                                     std::initializer_list<const wchar_t*> buttons)
{
    PlayScene(firstStep);
    // Arms the music to start kMusicDelay seconds after this content appears.
    m_fMusicDelay = kMusicDelay;
    for (const wchar_t* name : kHeaders)
        ShowChild(name, std::wcscmp(name, header) == 0);
    for (const wchar_t* picture : pictures)
        StartPicture(picture);
    // A name that is not one of the six has no effect, and an empty list hides all six.
    for (const wchar_t* name : kContentButtons) {
        bool shown = false;
        for (const wchar_t* wanted : buttons)
            shown = shown || std::wcscmp(name, wanted) == 0;
        ShowChild(name, shown);
    }
}

void VanteoPopUp_Result::ApplySelfMode(int self, SelfPlayMode mode)
{
    // Reset is enabled only when the mode has at least one self-play win; without self-play, the
    // plain retry replaces the self retry and reset.
    const int selfWinCount = mode == kSelfPlayBattle ? GameConfig.selfWinBattle : GameConfig.selfWinPush;
    ShowChild(L"Anibtn_result_retry", self == 0);
    ShowChild(L"Anibtn_result_retry_self", self != 0);
    ShowChild(L"Anibtn_result_reset_self", self != 0);
    ShowChild(L"Anibtn_result_next_iq", false);
    if (self != 0)
        SetEnabled(L"Anibtn_result_reset_self", selfWinCount != 0);
}

// Grades.

int VanteoPopUp_Result::FirstNewEntry(const RankEntry* table)
{
    if (!table)
        return -1;
    // Only the first new entry counts, so a table with several is graded by the highest place.
    for (int i = 0; i < kPlaces; ++i)
        if (table[i].isNew)
            return i;
    return -1;
}

int VanteoPopUp_Result::HandSpeed(int clicks, int seconds)
{
    // Zero seconds gives 999, which HandGrade rates highest.
    if (seconds == 0)
        return 999;
    // Wide arithmetic: a counter or time from a damaged record never overflows.
    long long speed = static_cast<long long>(clicks) * 60 / seconds;
    // Example: 50 clicks in 30 s is 50 * 60 / 30 = 100 per minute; the result is clamped to
    // ±999999 before narrowing.
    return speed > 999999 ? 999999 : speed < -999999 ? -999999 : static_cast<int>(speed);
}

int VanteoPopUp_Result::HandGrade(int handSpeed)
{
    // Each bound is inclusive: 100 gives 3, 140 gives 4 and 19 gives 0.
    return handSpeed >= 140 ? 4 : handSpeed >= 100 ? 3 : handSpeed >= 60 ? 2 : handSpeed >= 20 ? 1 : 0;
}

int VanteoPopUp_Result::BrainGrade(int newIndex)
{
    // Place 1 gives 4, places 2 and 3 give 3, places 4 and 5 give 2 and place 6 gives 1; -1 for no
    // new entry shows no grade button.
    static const int kGrades[kPlaces] = {4, 3, 3, 2, 2, 1};
    return newIndex >= 0 && newIndex < kPlaces ? kGrades[newIndex] : -1;
}

void VanteoPopUp_Result::SetHandGrade(const RankEntry* table, bool inverted)
{
    int i = FirstNewEntry(table);
    // Without a new entry the time is kUntimed, so 500 clicks give 500 * 60 / 1000000 = 0, grade
    // 0.
    int t = kUntimed;
    if (i >= 0)
        t = inverted ? kUntimed - table[i].time : table[i].time;
    int speed = HandSpeed(ThisGameBlockClicks(), t);
    m_nGrade = HandGrade(speed);
    m_nGradeKind = kHand;
    ShowGrade();
    SetLabel(L"Label_result_handspeed", Format(L"%d", speed));
}

void VanteoPopUp_Result::SetBrainGrade(int grade)
{
    m_nGrade = grade;
    m_nGradeKind = kBrain;
    ShowGrade();
}

// Ranking tables.

void VanteoPopUp_Result::FillScoreTable(const char* modeName, RankEntry* table, int cubesWon)
{
    FillTable(Table::Score, modeName, table, cubesWon);
}

void VanteoPopUp_Result::FillPushTable(const char* modeName, RankEntry* table, int cubesWon)
{
    FillTable(Table::Push, modeName, table, cubesWon);
}

void VanteoPopUp_Result::FillStageTable(const char* modeName, RankEntry* table, int cubesWon)
{
    FillTable(Table::Stage, modeName, table, cubesWon);
}

void VanteoPopUp_Result::FillPuzzleTable(const char* modeName, RankEntry* table, int cubesWon)
{
    FillTable(Table::Puzzle, modeName, table, cubesWon);
}

void VanteoPopUp_Result::FillTable(Table kind, const char* modeName, RankEntry* table, int cubesWon)
{
    // Stored even when there is no window.
    m_pRankingTable = table;
    if (!m_pWindow)
        return;
    // Each table hides the frames of the others' columns; none is ever shown here.
    if (kind != Table::Puzzle)
        ShowChild(L"Wnd_result_rank_iq", false);
    if (kind != Table::Stage)
        ShowChild(L"Wnd_result_rank_stage", false);
    // "Try again" is the default; any new entry in the first five rows switches to "new record".
    ShowChild(L"Pic_result_txt_tryagain", true);
    ShowChild(L"Pic_result_text_newrecord", false);

    // The time and score columns of one row, by the kind of table.
    auto fillRow = [&](const std::wstring& row, const std::wstring& stageRow, const std::wstring& iqRow,
                       const RankEntry& entry, bool empty) {
        auto nameLabel = dynamic_cast<kv::KVLabel*>(Find((L"Label_rank_name_" + row).c_str()));
        if (empty) {
            if (nameLabel)
                nameLabel->text = L"-----";
        } else if (nameLabel) {
            // The marker name stands for the local player, shown with style 1 and the configured
            // name.
            bool player = std::strncmp(entry.name, "##player##", sizeof entry.name) == 0;
            nameLabel->style = player ? 1 : 0;
            nameLabel->text = player ? FieldText(GameConfig.playerName, sizeof GameConfig.playerName)
                                     : FieldText(entry.name, sizeof entry.name);
        }
        switch (kind) {
        case Table::Score:
        case Table::Push: {
            // A score at or below the threshold (0 for score tables, 40 for push) marks an
            // inverted time: score 0 and time 999910 give s = 90, shown as 01 and 30.
            int threshold = kind == Table::Score ? 0 : 40;
            int s = entry.score <= threshold ? kUntimed - entry.time : entry.time;
            SetLabel((L"Label_rank_time_m_" + row).c_str(), empty ? L"--" : TwoDigits(s / 60));
            SetLabel((L"Label_rank_time_s_" + row).c_str(), empty ? L"--" : TwoDigits(s % 60));
            // Push scores split into tens and 4 minus the units: 23 shows 2:1.
            std::wstring score;
            if (kind == Table::Score)
                score = empty ? L"----" : GroupedScore(entry.score);
            else if (empty)
                score = L"-:-";
            else
                score = Format(L"%d", entry.score / 10) + L":" + Format(L"%d", 4 - entry.score % 10);
            SetLabel((L"Label_rank_score_" + row).c_str(), score);
            break;
        }
        case Table::Stage:
            // Stage times are plain seconds: 75 shows 01 and 15.
            SetLabel((L"Label_rank_time_m_" + stageRow).c_str(), empty ? L"--" : TwoDigits(entry.time / 60));
            SetLabel((L"Label_rank_time_s_" + stageRow).c_str(), empty ? L"--" : TwoDigits(entry.time % 60));
            break;
        case Table::Puzzle:
            // Puzzle times count hundredths of a second: 12345 shows 02, 03 and 45.
            SetLabel((L"Label_rank_time_m_" + iqRow).c_str(), empty ? L"--" : TwoDigits(entry.time / 6000));
            SetLabel((L"Label_rank_time_s_" + iqRow).c_str(), empty ? L"--" : TwoDigits((entry.time % 6000) / 100));
            SetLabel((L"Label_rank_time_ms_" + iqRow).c_str(), empty ? L"--" : TwoDigits(entry.time % 100));
            break;
        }
    };

    // A null table fills no rows but still writes the mode and cube labels.
    for (int n = 1; table && n <= kPlaces; ++n) {
        const RankEntry& entry = table[n - 1];
        if (n <= kRows) {
            std::wstring row = std::to_wstring(n);
            // A negative score marks an empty place, shown with dashes.
            fillRow(row, L"stage_" + row, L"iq_" + row, entry, entry.score < 0);
            bool fresh = entry.isNew != 0;
            if (fresh) {
                ShowChild(L"Pic_result_txt_tryagain", false);
                ShowChild(L"Pic_result_text_newrecord", true);
            }
            ShowChild(WithIndex(L"Pic_result_rankup_", n).c_str(), fresh);
            if (kind == Table::Stage)
                ShowChild(WithIndex(L"Pic_result_rankup_stage_", n).c_str(), fresh);
            if (kind == Table::Puzzle)
                ShowChild(WithIndex(L"Pic_result_rankup_iq_", n).c_str(), fresh);
        }
        // Every new entry, a sixth place too, is also written to the "me" row; with several, the
        // last one wins.
        if (entry.isNew)
            fillRow(L"me", L"me_stage", L"iq_me", entry, false);
    }
    // A null mode name shows an empty label.
    SetLabel(L"Label_current_mode", platform::Widen(modeName ? modeName : ""));
    SetLabel(L"Label_result_getcube", Format(L"+%d", cubesWon));
    // The total is GameConfig.cubes as it stands when the table is filled.
    SetLabel(L"Label_result_totalcube", Format(L"=%d", GameConfig.cubes));
}

void VanteoPopUp_Result::FillStageRankingWith(const char* modeName, RankEntry* table, int gradeType, int cubesWon)
{
    FillStageTable(modeName, table, cubesWon);
    // Any other type sets m_nGrade to -1 but keeps the grade kind, so ShowGrade shows that kind's
    // background and no grade button.
    if (gradeType == 1)
        SetHandGrade(table, false);
    else if (gradeType == 2)
        SetBrainGrade(BrainGrade(FirstNewEntry(table)));
    else
        m_nGrade = -1;
}

// Win and lose bases.

void VanteoPopUp_Result_Win::FillContent()
{
    ShowContent(L"win_clear_newrecord_1", L"Wnd_result_win", {L"Pic_result_win_white", L"Pic_result_win"}, {});
}

void VanteoPopUp_Result_Win::NextStep(float)
{
    Step(L"win_clear_newrecord_%d");
}

int VanteoPopUp_Result_Win::PlayOutAnimation()
{
    return PlayOut(L"win_clear_newrecord_out");
}

void VanteoPopUp_Result_Lose::FillContent()
{
    ShowContent(L"lose_fail_gameover_1", L"Wnd_result_lose", {L"Pic_result_lose"}, {});
}

void VanteoPopUp_Result_Lose::NextStep(float)
{
    Step(L"lose_fail_gameover_%d");
}

int VanteoPopUp_Result_Lose::PlayOutAnimation()
{
    return PlayOut(L"lose_fail_gameover_out");
}

// Battle and push.

void VanteoPopUp_Result::FillSelfPlayRanking(SelfPlayMode mode, bool lost, const char* modeName, RankEntry* table,
                                             int cubesWon)
{
    if (mode == kSelfPlayBattle)
        FillScoreTable(modeName, table, cubesWon);
    else
        FillPushTable(modeName, table, cubesWon);
    // A loss reads the inverted time of the lose tables.
    SetHandGrade(table, lost);
}

// Logic puzzle.

void VanteoPopUp_Result::ShowPuzzleContent(bool lost, bool nextEnabled)
{
    if (lost)
        ShowContent(L"lose_fail_gameover_1", L"Wnd_result_fail", {L"Pic_result_fail"},
                    {L"Anibtn_result_retry_self", L"Anibtn_result_next_iq"});
    else
        ShowContent(L"win_clear_newrecord_1", L"Wnd_result_clear", {L"Pic_result_clear_white", L"Pic_result_clear"},
                    {L"Anibtn_result_retry_self", L"Anibtn_result_next_iq"});
    // Enabled or disabled after ShowContent has shown it.
    SetEnabled(L"Anibtn_result_next_iq", nextEnabled);
}

void VanteoPopUp_Result::FillPuzzleRanking(bool lost, const char* modeName, RankEntry* table, int cubesWon)
{
    FillPuzzleTable(modeName, table, cubesWon);
    // A fail gets grade 0 whatever the table holds.
    SetBrainGrade(lost ? 0 : BrainGrade(FirstNewEntry(table)));
}

// Combo and point challenges.

namespace {
// The combo challenge's brain grade: the sixth place earns "normal" only with 50 points or more.
int ComboBrainGrade(const RankEntry* table)
{
    int i = VanteoPopUp_Result::FirstNewEntry(table);
    int grade = VanteoPopUp_Result::BrainGrade(i);
    if (i == kPlaces - 1 && table[i].score < 50)
        grade = 0;
    return grade;
}
} // namespace

void VanteoPopUp_Result::ShowChallengeContent(bool lost)
{
    if (lost)
        ShowContent(L"lose_fail_gameover_1", L"Wnd_result_gameover", {L"Pic_result_gameover"},
                    {L"Anibtn_result_retry"});
    else
        ShowContent(L"win_clear_newrecord_1", L"Wnd_result_newrecord",
                    {L"Pic_result_newrecord_white", L"Pic_result_newrecord"}, {L"Anibtn_result_retry"});
}

void VanteoPopUp_Result::FillChallengeRanking(Challenge kind, const char* modeName, RankEntry* table, int cubesWon)
{
    FillScoreTable(modeName, table, cubesWon);
    // Combo results get the brain grade, point results the hand speed.
    if (kind == kComboChallenge)
        SetBrainGrade(ComboBrainGrade(table));
    else
        SetHandGrade(table, false);
}

// Stage challenge.

void VanteoPopUp_Result_Stage_Challenge_Win::FillContent()
{
    // A win always enables the next button.
    ShowPuzzleContent(false, true);
}

void VanteoPopUp_Result_Stage_Challenge_Win::HandleKeys()
{
    if (!IsOpen())
        return;
    kv::EventArgs args;
    // Space, R and Q in this order, at most one per frame; Space goes on to the next stage
    // whatever the buttons show.
    if (KeyPressed(kPopUpKeySpace)) {
        OnNext(args);
    } else if (KeyPressed(kKeyR)) {
        if (Usable(L"Anibtn_result_retry") || Usable(L"Anibtn_result_retry_self"))
            OnRetry(args);
    } else if (KeyPressed(kKeyQ) && Usable(L"Anibtn_result_return")) {
        OnReturn(args);
    }
}

void VanteoPopUp_Result_Stage_Challenge_Win::FillStageRanking(const char* modeName, RankEntry* table, int gradeType,
                                                              int cubesWon)
{
    FillStageRankingWith(modeName, table, gradeType, cubesWon);
}

void VanteoPopUp_Result_Stage_Challenge_Lose::FillContent()
{
    // m_bNextAllowed must be set before Show calls this.
    ShowPuzzleContent(true, m_bNextAllowed != 0);
}

void VanteoPopUp_Result_Stage_Challenge_Lose::FillStageRanking(const char* modeName, RankEntry* table, int gradeType,
                                                               int cubesWon)
{
    FillStageRankingWith(modeName, table, gradeType, cubesWon);
}

// Online.

namespace {
// Only the host may leave an online result: its continue button and the black bar under it.
void ShowHostChoice(kv::KVWnd* window, bool showMessage)
{
    if (!window)
        return;
    bool host = IsOnlineHost();
    // Both are shown to the host and hidden from the guest.
    for (const wchar_t* name : {L"Pic_bottom_black", L"Anibtn_result_continue"})
        menuwindows::Show(window->FindWindow(name), host);
    // The single-player choices (menu, retry, next, reset) have no place after an online match;
    // the reset button would even cover the host's continue.
    for (const wchar_t* name : {L"Anibtn_result_return", L"Anibtn_result_retry", L"Anibtn_result_retry_self",
                                L"Anibtn_result_next", L"Anibtn_result_next_iq", L"Anibtn_result_reset_self"})
        menuwindows::Show(window->FindWindow(name), false);
    // The waiting message is for the guest, so it shows only when not hosting.
    if (showMessage)
        menuwindows::Show(window->FindWindow(L"WndEx_multi_result_message"), !host);
}

void HideGradeBacks(kv::KVWnd* window)
{
    if (!window)
        return;
    for (const wchar_t* name : {L"Pic_result_back_brain", L"Pic_result_back_hand"})
        menuwindows::Show(window->FindWindow(name), false);
}

// What an online result tells, this match counted in both: the score against this opponent
// since the two met in the room, and the player's online record.
void FillOnlineRecords(kv::KVWnd* window)
{
    if (!window)
        return;
    wchar_t room[32];
    // The session's wins and losses, in the form "wins : losses".
    std::swprintf(room, 32, L"%d : %d", MultiRecordWins(g_nSessionRecord), MultiRecordLosses(g_nSessionRecord));
    if (auto* label = dynamic_cast<kv::KVLabel*>(window->FindWindow(L"Label_result_multi_room")))
        label->text = room;
    if (auto* label = dynamic_cast<kv::KVLabel*>(window->FindWindow(L"Label_result_multi_record")))
        label->text = platform::Widen(RecordText(g_nMultiRecord));
}
} // namespace

void VanteoPopUp_Result::FillOnlineContent(bool lost)
{
    // Online results play a single scene with no numbered steps.
    PlayScene(lost ? L"lose_multiplay" : L"win_multiplay");
    m_fMusicDelay = kMusicDelay;
    // The lose side shows the guest's waiting message at once, the win side from its first frame.
    ShowOnlineChoice(lost);
    FillOnlineRecords(m_pWindow);
}

void VanteoPopUp_Result::UpdateOnline(float seconds)
{
    // The qualified call avoids reaching the online Update override again, which would call back
    // here without end.
    VanteoPopUp_Result::Update(seconds);
    // Every frame, the host's choice and the guest's message are applied again.
    ShowOnlineChoice(true);
    // The base Update's ShowGrade shows a grade background each frame, since m_nGradeKind starts
    // as kBrain; this hides it again.
    HideGradeBacks(m_pWindow);
}

void VanteoPopUp_Result::ShowOnlineChoice(bool showMessage)
{
    ShowHostChoice(m_pWindow, showMessage);
}
