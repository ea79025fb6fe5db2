/*
 * The confirmation shown before a battle, push or puzzle game. SetMode records the kind and mode
 * and shows that mode's icon. Fill writes the ranking rows and records the first place the local
 * player won. Update turns that place into clear marks and switches between the ranking and
 * self-record panels. Start and Cancel both play "start_out". When it ends, the window is
 * destroyed and MSG_START_CONFIRMED with kind and mode is posted only after Start. The reset
 * button posts MSG_START_RESET_SELF without closing.
 */
#include "menus/PopUpStart.h"

#include "data/Options.h"
#include "data/Records.h"
#include "kv/KVLabel.h"
#include "menus/MenuText.h"

#include <win32/Text.h>

#include <cstdio>
#include <cstring>

namespace {

using menutext::Format;
using menutext::TwoDigits;

// The icons by mode; null where a mode has none.
const wchar_t* const kBattleIcons[] = {
    nullptr,
    L"Pic_start_icon_battle_easy",
    L"Pic_start_icon_battle_normal",
    L"Pic_start_icon_battle_hard",
    L"Pic_start_icon_battle_extreme",
    nullptr,
    nullptr,
    L"Pic_start_icon_battle_clone",
    L"Pic_start_icon_battle_star",
    L"Pic_start_icon_battle_stone",
    L"Pic_start_icon_battle_big",
    L"Pic_start_icon_battle_dash",
    L"Pic_start_icon_battle_hell",
    L"Pic_start_icon_battle_self"};
const wchar_t* const kPushIcons[] = {nullptr,
                                     L"Pic_start_icon_push_easy",
                                     L"Pic_start_icon_push_normal",
                                     L"Pic_start_icon_push_hard",
                                     L"Pic_start_icon_push_extreme",
                                     L"Pic_start_icon_push_clone",
                                     L"Pic_start_icon_push_hell",
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     L"Pic_start_icon_push_self"};
const wchar_t* const kPuzzleIcons[] = {L"Pic_start_icon_puzzle_combo", L"Pic_start_icon_puzzle_point"};

// An icon array with its length. Entries may be null.
struct IconTable {
    const wchar_t* const* icons;
    int count;
};

// An unknown kind gets an empty table, so callers' loops do nothing.
IconTable Icons(int kind)
{
    switch (kind) {
    case VanteoPopUp_Start::kBattle: return {kBattleIcons, static_cast<int>(std::size(kBattleIcons))};
    case VanteoPopUp_Start::kPush: return {kPushIcons, static_cast<int>(std::size(kPushIcons))};
    case VanteoPopUp_Start::kPuzzle: return {kPuzzleIcons, static_cast<int>(std::size(kPuzzleIcons))};
    default: return {nullptr, 0};
    }
}

// A lost game keeps its seconds as 1000000 minus the time, so that among equal scores the
// longer game sorts first.
constexpr int32_t kUntimed = 1000000;

} // namespace

int VanteoPopUp_Start::Open()
{
    if (!OpenLayout(kLayout, L"start_in"))
        return 0;
    // Both are reset on each opening, so a previous game's choice or place does not carry over.
    m_bConfirmed = 0;
    m_nBestPlace = -1;
    return 1;
}

void VanteoPopUp_Start::BindEvents()
{
    Bind(L"AnimBtn_start", &VanteoPopUp_Start::OnStart);
    Bind(L"AnimBtn_cancel", &VanteoPopUp_Start::OnCancel);
    Bind(L"AniBtn_start_self_reset", &VanteoPopUp_Start::OnResetSelf);
}

void VanteoPopUp_Start::ShowBackground()
{
    // A kind outside battle..puzzle leaves the backgrounds as they are.
    if (m_nKind < kBattle || m_nKind > kPuzzle)
        return;
    ShowChild(L"Pic_start_battle_back", m_nKind == kBattle);
    ShowChild(L"Pic_start_push_back", m_nKind == kPush);
    ShowChild(L"Pic_start_puzzle_back", m_nKind == kPuzzle);
}

void VanteoPopUp_Start::SetMode(int kind, int mode)
{
    m_nKind = kind;
    m_nMode = mode;
    // Kind, mode and the self flag are stored even while closed. Only the window work below needs
    // the pop-up open.
    int32_t selfWins = 0;
    m_bSelf = 0;
    if (kind == kBattle && mode == kBattleSelfMode) {
        m_bSelf = 1;
        selfWins = GameConfig.selfWinBattle;
    } else if (kind == kPush && mode == kPushSelfMode) {
        m_bSelf = 1;
        selfWins = GameConfig.selfWinPush;
    }
    if (!IsOpen())
        return;
    ShowBackground();
    // Every icon goes, the other kinds' too: the layout shows them all until a mode is set.
    for (int k = kBattle; k <= kPuzzle; ++k) {
        const IconTable icons = Icons(k);
        for (int i = 0; i < icons.count; ++i)
            if (icons.icons[i])
                ShowChild(icons.icons[i], false);
    }
    const IconTable table = Icons(kind);
    // The self-record reset button is usable only once the self mode has some wins.
    if (m_bSelf)
        EnableChild(L"AniBtn_start_self_reset", selfWins > 0);
    // Modes out of range or without an icon show none. For example, battle mode 5 is null.
    if (mode >= 0 && mode < table.count && table.icons[mode])
        ShowChild(table.icons[mode], true);
}

void VanteoPopUp_Start::FillRanking(const RankEntry* table)
{
    Fill(table, false);
}

void VanteoPopUp_Start::FillSelfRecord(const RankEntry* table)
{
    Fill(table, true);
}

// Reads RankingTable::kPlaces entries from table. push switches to the game-count score format and
// the won-game threshold.
void VanteoPopUp_Start::Fill(const RankEntry* table, bool push)
{
    m_nBestPlace = -1;
    if (!table || !IsOpen())
        return;
    // A push score is 10 x the player's games + 4 - the opponent's: above 40 is a won game.
    const int32_t wonAbove = push ? 40 : 0;
    // playerName need not be terminated: strnlen bounds it to the array.
    const std::wstring player = platform::Widen(
        std::string(GameConfig.playerName, strnlen(GameConfig.playerName, sizeof GameConfig.playerName)));
    for (int n = 1; n <= RankingTable::kPlaces; ++n) {
        const RankEntry& place = table[n - 1];
        SetLabel(Format(L"Label_rank_%d", n).c_str(), std::to_wstring(n));
        auto* name = dynamic_cast<kv::KVLabel*>(Find(Format(L"Label_rank_name_%d", n).c_str()));
        const std::wstring score = Format(L"Label_rank_score_%d", n);
        const std::wstring minutes = Format(L"Label_rank_time_m_%d", n);
        const std::wstring seconds = Format(L"Label_rank_time_s_%d", n);
        if (place.score < 0) {
            // A place that holds no game yet.
            if (name) {
                name->style = 0;
                name->text = L"-----";
            }
            SetLabel(score.c_str(), push ? L"-:-" : L"----");
            SetLabel(minutes.c_str(), L"--");
            SetLabel(seconds.c_str(), L"--");
            continue;
        }
        // An entry with the local player's marker shows the player's own name, in style 1.
        const bool mine = std::strncmp(place.name, kLocalPlayerName, sizeof place.name) == 0;
        if (name) {
            name->style = mine ? 1 : 0;
            name->text = mine ? player : platform::Widen(std::string(place.name, strnlen(place.name, sizeof place.name)));
        }
        // m_nBestPlace is 0-based and keeps only the first winning entry of the local player.
        if (mine && m_nBestPlace == -1 && place.score > wonAbove)
            m_nBestPlace = n - 1;
        if (push) {
            wchar_t games[32];
            // For example, score 43 shows "4 : 1": 43 / 10 = 4 games, and 4 - 43 % 10 = 1.
            std::swprintf(games, 32, L"%d : %d", place.score / 10, 4 - place.score % 10);
            SetLabel(score.c_str(), games);
        } else {
            SetLabel(score.c_str(), GroupedScore(place.score));
        }
        // A score at or below the won threshold stores kUntimed - seconds. For example, 999880
        // gives 120, shown as "02" and "00".
        int32_t t = place.score <= wonAbove ? kUntimed - place.time : place.time;
        // A damaged time never shows as a negative clock.
        if (t < 0)
            t = 0;
        SetLabel(minutes.c_str(), TwoDigits(t / 60));
        SetLabel(seconds.c_str(), TwoDigits(t % 60));
    }
}

void VanteoPopUp_Start::OnStart(kv::EventArgs&)
{
    // Confirmed only if ButtonStep accepts the press; the message is posted later, in Update.
    if (ButtonStep(L"start_out"))
        m_bConfirmed = 1;
}

void VanteoPopUp_Start::OnCancel(kv::EventArgs&)
{
    if (ButtonStep(L"start_out"))
        m_bConfirmed = 0;
}

void VanteoPopUp_Start::OnResetSelf(kv::EventArgs&)
{
    Post(MSG_START_RESET_SELF, m_nKind);
}

// Posted once the closing scene finishes, and only when Start was the button pressed.
void VanteoPopUp_Start::Update(float)
{
    if (ClosingDone()) {
        DestroyWindow();
        if (m_bConfirmed == 1)
            PayloadWriter().I32(m_nKind).I32(m_nMode).PostTo(PopUpMessages(), MSG_START_CONFIRMED);
    }
    if (!IsOpen())
        return;
    // Every dialog key cancels; none starts the mode.
    if (KeyPressed(kPopUpKeyBackspace) || KeyPressed(kPopUpKeyEscape) || KeyPressed(kPopUpKeyEnter)) {
        kv::EventArgs args;
        OnCancel(args);
    }
    // The two panels switch at once, without a show or hide effect.
    const std::pair<const wchar_t*, bool> panels[] = {{L"Wnd_start_rank", m_bSelf == 0}, {L"Wnd_start_self", m_bSelf != 0}};
    for (const auto& [panelName, show] : panels)
        if (kv::KVWnd* panel = Find(panelName))
            panel->SetVisibleFlag(show);
    // Puzzles never show marks. Place 0 earns the all-clear mark, places 1 to 5 the clear mark,
    // and lower places none.
    const bool marks = m_nKind != kPuzzle;
    ShowChild(L"Pic_start_icon_allclear", marks && m_nBestPlace == 0);
    ShowChild(L"Pic_start_icon_clear", marks && m_nBestPlace >= 1 && m_nBestPlace <= 5);
    ShowBackground();
}
