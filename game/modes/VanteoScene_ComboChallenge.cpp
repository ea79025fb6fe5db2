/*
 * Runs the combo-challenge puzzle mode, in which the player keeps a combo chain alive on a board
 * whose own combo panel is hidden. A click on a coloured, loose block that the board did not clear
 * costs a life, cleared groups at certain combo counts give one back, and every hundredth combo
 * brings in a market window that sells a life for cubes. When the last life goes, a loss is posted
 * and EndGame freezes the board, ranks the run by combo and time, pays cubes and opens the result
 * pop-up. Each frame BeginFrame handles pause, cursor and results, then the state's update runs
 * (ready-go, playing or finished), then EndFrame. Draw handlers hooked to layout windows render
 * the digits and life icons.
 */
#include "modes/VanteoScene_ComboChallenge.h"

#include "engine/Getters.h"
#include "data/ModeConfig.h"
#include "data/Options.h"
#include "data/Records.h"
#include "engine/LayoutFiles.h"
#include "board/BoardEventRecorder.h"
#include "board/GameSeams.h"
#include "engine/InputSystem.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundTable.h"
#include "kv/KVEventArgs.h"
#include "kv/KVObject.h"
#include "kv/KVSystem.h"
#include "kv/KVVanteoAnimButton.h"
#include "kv/KVWnd.h"
#include "menus/SceneNames.h"
#include "menus/PopUpPause.h"
#include "menus/PopUpResult.h"
#include "menus/GameWorld.h"
#include "modes/ModeSceneKit.h"
#include "modes/VanteoBlockMap_Challenge.h"
#include "net/Achievements.h"
#include "net/LeaderBoard.h"
#include "net/NetGlobals.h"

#include <helvane/Log.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

using namespace modekit;

namespace {

// Skin entries.
constexpr int kSkinLayoutCombo = 6;
constexpr int kSkinLayoutMarket = 7;
constexpr int kSkinBackLayout = 22;
constexpr int kSkinLifeIcons = 99;
// Number styles.
constexpr int kStylePlayTime = 3;
constexpr int kStyleCombo = 10;
constexpr int kStyleBest = 11;
constexpr int kStyleSecondBest = 12;
// Sound keys.
constexpr int kSoundEraser = 19;
constexpr int kSoundNewRecord = 66;
constexpr int kSoundGameOver = 67;
constexpr int kSoundPenaltySmall = 82;
constexpr int kSoundPenaltyBig = 83;
constexpr int kSoundMaxCombo10 = 84;
constexpr int kSoundMaxCombo100 = 85;
constexpr int kSoundPlusOne = 86;
constexpr int kSoundPlusFull = 87;

constexpr int kPauseModeChallenges = 2;
constexpr int kLastPlaceDivisor = 50;
constexpr int kComboDigits = 3;
// A game without a clear ranks by 1000000 minus its seconds, so the longer one ranks higher.
constexpr int kEmptyGameTime = 1000000;

} // namespace

VanteoScene_ComboChallenge::VanteoScene_ComboChallenge() { SetName(kComboChallengeSceneName); }

VanteoScene_ComboChallenge::~VanteoScene_ComboChallenge() { Leave(); }

VanteoBlockMap_Challenge* VanteoScene_ComboChallenge::Board() const
{
    // Safe as a downcast only because MakeBoard always creates a VanteoBlockMap_Challenge.
    return static_cast<VanteoBlockMap_Challenge*>(m_pBoard);
}

kv::KVWnd* VanteoScene_ComboChallenge::Window(const wchar_t* name) const
{
    // When both layouts hold a window of this name, the board layout's window wins over the back
    // window's.
    kv::KVWnd* window = Find(m_pLayout, name);
    return window ? window : Find(m_pBackWindow, name);
}

kv::KVWnd* VanteoScene_ComboChallenge::MarketButton() const { return Find(m_pMarketWindow, L"market_buy_Normal"); }

// The board's combo is one above the combos actually reached, so combo 101 gives 100, and a combo
// of 0 or 1 gives 0.
int VanteoScene_ComboChallenge::ComboReached() const { return m_pBoard ? std::max(m_pBoard->combo - 1, 0) : 0; }

// The divisor grows by one for every 50 combos: 1 to 49 give lives at 15, 30 and 45, 50 to 99 give
// them at 64, 80 and 96, and 102 is the first above 100 (102 / 17). Zero never gives a life.
bool VanteoScene_ComboChallenge::GivesLife(int k) { return k > 0 && k % (k / 50 + 15) == 0; }

std::string VanteoScene_ComboChallenge::ModeKey() const
{
    const StageRecord* record = ModeConfig.currentStage;
    // A missing stage leaves the key ending in "COMBOCHAL.".
    return std::string("PUZZLE.") + "COMBOCHAL." + (record ? record->name : "");
}

int VanteoScene_ComboChallenge::ComputeCubeReward(const void* table)
{
    // The ranking table is read as an array of RankEntry and passed on with 50 as the divisor.
    return CubesForRanking(static_cast<const RankEntry*>(table), kLastPlaceDivisor);
}

void VanteoScene_ComboChallenge::ShowStartLives()
{
    m_nLives = kStartLives;
    // Icon i is lit while i <= lives - 2, so n lives light n - 1 icons. With 3 lives icons 0 and 1
    // show Normal, and on the last life none are lit. ChangeLives keeps the same mapping when it
    // plays Up or Down.
    for (int i = 0; i < kMaxLives; ++i)
        m_LifeIcons[i].Play(i <= m_nLives - 2 ? "Normal" : "Disable");
}

void VanteoScene_ComboChallenge::LoadBestCombo()
{
    char key[16];
    // Rankings are keyed by the mode type written as decimal text, such as "6".
    std::snprintf(key, sizeof key, "%d", m_nType);
    // Without a table the best combo keeps its current value.
    if (const RankEntry* table = FindRankingTable(RANK_COMBO, key))
        m_nBestCombo = table[0].score;
}

bool VanteoScene_ComboChallenge::AcceptArguments(int type, int)
{
    // Type 6 is kept; every other type is played as the ranked type. The stage index is the type
    // plus one.
    m_nType = type == 6 ? 6 : kRankedType;
    LoadModeConfig(kPuzzleConfigFile);
    SelectStage(m_nType + 1);
    if (!ModeConfig.currentStage) {
        // Without its stage the board has no colours to play with: back to the menu.
        DFLog(LOG_WARN, L"Combo challenge: stage %d is missing from %hs; back to the menu", m_nType + 1,
              kPuzzleConfigFile);
        return false;
    }
    return true;
}

void VanteoScene_ComboChallenge::RefuseArguments(int, int)
{
    // Refused arguments go straight back to the main menu.
    PostChangeScene(kMainMenuSceneName, -1, 0);
}

void VanteoScene_ComboChallenge::LoadLayouts()
{
    m_pLayout = LoadLayout(SkinTable.GetSkinString(kSkinLayoutCombo));
    HideAtOnce(Find(m_pLayout, m_nType == 6 ? L"Pic_combo_hard" : L"Pic_combo_easy"));
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    for (const wchar_t* name : {L"Pic_life_down_effect", L"Pic_effect_highlight_Large", L"Pic_effect_highlight_small",
                                L"Pic_combo_effect"})
        HideAtOnce(Find(m_pLayout, name));
    // The reset button starts out visible, enabled and in button state 0.
    if (kv::KVWnd* reset = Find(m_pLayout, L"Anibtn_stage_reset")) {
        reset->SetVisible(true);
        SetButtonState(m_pLayout, L"Anibtn_stage_reset", 0);
        reset->SetEnabled(true);
    }

    m_pBackWindow = LoadLayout(SkinTable.GetSkinString(kSkinBackLayout));
    if (m_pBackWindow) {
        m_pBackWindow->SetVisible(true);
        m_pBackWindow->SetMouseTransparent(true);
        // Behind the board's layout (a larger layer is drawn earlier).
        m_pBackWindow->SetZOrder(1);
    }
    m_pMarketWindow = LoadLayout(SkinTable.GetSkinString(kSkinLayoutMarket));
    if (m_pMarketWindow) {
        HideAtOnce(m_pMarketWindow);
        // Under the ordering rule above, -1 draws the market after the board's layout, so it
        // covers it.
        m_pMarketWindow->SetZOrder(-1);
    }
    // Re-sorting applies the new z-orders before the first draw.
    if (kv::KVWnd* parent = m_pLayout ? m_pLayout->GetParent() : nullptr)
        parent->SortChildrenIfDirty();
    // The buy handler is attached once, here, and outlives every market appearance.
    if (kv::KVWnd* buy = MarketButton())
        buy->AddHandler(kv::EventClicked, kv::MakeHandler(this, &VanteoScene_ComboChallenge::OnMarketBuyClicked));
    m_bMarketShown = 0;
    m_bMarketCheck = 0;

    HideAtOnce(Find(m_pBackWindow, L"Wnd_point"));
    for (const wchar_t* name : {L"Pic_lastchance_back", L"Pic_lastchance_effect", L"Wnd_combo", L"Pic_life_up_effect"})
        HideAtOnce(Find(m_pLayout, name));
    PlaceOnPuzzlePlace(m_pLayout, m_pBackWindow);
    using S = VanteoScene_ComboChallenge;
    // Each row hooks a handler to a named window; rows whose window is missing are skipped by the
    // loop below.
    const struct {
        kv::KVWnd* root;
        const wchar_t* name;
        const wchar_t* event;
        void (S::*handler)(kv::EventArgs&);
    } events[] = {
        {m_pBackWindow, L"Pic_puzzle_place", kv::EventDraw, &S::DrawPlayTime},
        {m_pLayout, L"Pic_maxcombo_3", kv::EventDraw, &S::DrawBest},
        {m_pLayout, L"Pic_combo_effect_2", kv::EventDraw, &S::DrawSecondBest},
        {m_pLayout, L"Anibtn_rotate_R", kv::EventClicked, &S::OnRotateRight},
        {m_pLayout, L"Anibtn_rotate_L", kv::EventClicked, &S::OnRotateLeft},
        {m_pLayout, L"Anibtn_menu", kv::EventClicked, &S::OnMenuButton},
        {m_pLayout, L"Anibtn_combo_reset", kv::EventClicked, &S::OnResetButton},
    };
    for (const auto& e : events)
        if (kv::KVWnd* w = Find(e.root, e.name))
            w->AddHandler(e.event, kv::MakeHandler(this, e.handler));
    HideAtOnce(Find(m_pLayout, L"Pic_warning"));
}

void VanteoScene_ComboChallenge::MakeBoard()
{
    auto* board = new VanteoBlockMap_Challenge(GameBoardWorld(), GameBoardTuning);
    m_pBoard = board;
    board->Init(m_pLayout, -1, -1);
    // Without Wnd_PuzzleArea the board keeps the origin that Init gave it.
    if (kv::KVWnd* area = Find(m_pLayout, L"Wnd_PuzzleArea")) {
        kv::KVPoint at = area->GetAbsolutePosition();
        board->originX = at.x;
        board->originY = at.y;
    }
    board->NewGame();
    // Set after NewGame, so the board's reset does not clear it.
    board->noComboMode = 1;
    if (board->comboPanel)
        board->HideComboPanel();
}

void VanteoScene_ComboChallenge::BindModeMessages()
{
    // A retry from the result pop-up restarts the game as if reset with no arguments.
    AddHandlerEntry(MSG_RESULT_RETRY, nullptr, [this](const void*, int) { return Restart(0, 0); });
    AddHandlerEntry(MSG_RESULT_RETURN, nullptr, [this](const void* data, int length) { return OnResultReturn(data, length); });
}

void VanteoScene_ComboChallenge::StartGame()
{
    m_TimeDisplay.Bind(m_pBackWindow, kStylePlayTime);
    m_ClickEffect.LoadAnimations();
    PlaceDigits(m_BestDigits, m_pLayout, L"Pic_maxcombo_%d", kComboDigits, kStyleBest);
    PlaceDigits(m_SecondBestDigits, m_pLayout, L"Pic_maxcombo_now_%d", kComboDigits, kStyleSecondBest);
    PlaceDigits(m_ComboDigits, m_pLayout, L"Pic_combo_%d", kComboDigits, kStyleCombo);

    // A missing skin entry loads an empty file name for every life icon.
    const char* lifeFile = SkinTable.GetSkinString(kSkinLifeIcons);
    for (int i = 0; i < kMaxLives; ++i) {
        m_LifeIcons[i].Load(lifeFile ? lifeFile : "");
        wchar_t name[32];
        std::swprintf(name, 32, L"Anibtn_life_%d", i + 1);
        if (kv::KVWnd* place = Find(m_pLayout, name)) {
            kv::KVPoint at = place->GetAbsolutePosition();
            // Each icon sits at the position of its Anibtn_life_N window, numbered from 1; without
            // that window the icon keeps its old matrix.
            D3DXMatrixTranslation(&m_LifeIcons[i].m_matWorld, at.x, at.y, 0.0f);
        }
    }
    ShowStartLives();

    m_nBestCombo = 0;
    m_nLastCombo = 0;
    ShowUI();

    m_pResultWin = new VanteoPopUp_Result_Combo_Challenge_Win();
    m_pResultLose = new VanteoPopUp_Result_Combo_Challenge_Lose();
    m_pResultWin->Load();
    m_pResultLose->Load();

    modekit::LoadReadyGo(m_ReadyGo, m_pLayout);
    PlayReadyGo();
    // Runs after m_nBestCombo is zeroed, so the top ranked score replaces the zero whenever a
    // table exists.
    LoadBestCombo();
}

void VanteoScene_ComboChallenge::LeaveMode()
{
    DetachWindow(m_pMarketWindow);
    m_bMarketShown = 0;
}

void VanteoScene_ComboChallenge::ShowUI()
{
    // Here the reset button shows the block cursor; ShowMarketUI gives it the button cursor and
    // adds the buy button.
    SetCursorAreas({{m_pLayout, L"Wnd_PuzzleArea", kCursorBlock},
                    {m_pLayout, L"Anibtn_combo_reset", kCursorBlock},
                    {m_pLayout, L"Anibtn_menu", kCursorButton},
                    {m_pLayout, L"Anibtn_rotate_L", kCursorButton},
                    {m_pLayout, L"Anibtn_rotate_R", kCursorButton}});
}

void VanteoScene_ComboChallenge::ShowMarketUI()
{
    SetCursorAreas({{m_pLayout, L"Wnd_PuzzleArea", kCursorBlock},
                    {m_pLayout, L"Anibtn_combo_reset", kCursorButton},
                    {m_pLayout, L"Anibtn_menu", kCursorButton},
                    {m_pLayout, L"Anibtn_rotate_L", kCursorButton},
                    {m_pLayout, L"Anibtn_rotate_R", kCursorButton},
                    {m_pMarketWindow, L"market_buy_Normal", kCursorButton}});
}

void VanteoScene_ComboChallenge::SetUpPause()
{
    m_pPause->Setup(kPauseModeChallenges, ModeKey().c_str());
}

int VanteoScene_ComboChallenge::OnPauseResume(const void*, int)
{
    m_nState = kGameStatePlaying;
    // The buy-button cursor comes back only while the market is up and the last life is in play,
    // matching OfferLife.
    if (m_bMarketShown && m_nLives == 1)
        ShowMarketUI();
    else
        ShowUI();
    return 1;
}

void VanteoScene_ComboChallenge::OfferLife(const wchar_t* openScene, const wchar_t* closedScene, bool lastLife)
{
    kv::KVWnd* buy = MarketButton();
    // With enough cubes the open scene plays and the buy button is enabled. Otherwise the closed
    // scene plays, the button is disabled and the cursor areas stay as they were.
    if (GameConfig.cubes >= kLifePrice) {
        if (m_pMarketWindow)
            m_pMarketWindow->PlayUIScene(openScene);
        SetButtonState(m_pMarketWindow, L"market_buy_Normal", 0);
        if (buy)
            buy->SetEnabled(true);
        // The cursor points at the buy button only while the last life is in play.
        if (lastLife)
            ShowMarketUI();
        else
            ShowUI();
    } else {
        if (m_pMarketWindow)
            m_pMarketWindow->PlayUIScene(closedScene);
        if (buy)
            buy->SetEnabled(false);
    }
    if (kv::KVSystem* system = kv::KVSystem::GetPtr())
        system->Update(0.0f);
}

void VanteoScene_ComboChallenge::MarketLeaves()
{
    // Returns at once when no market is up, so repeated calls are harmless.
    if (!m_bMarketShown)
        return;
    if (m_pMarketWindow)
        m_pMarketWindow->PlayUIScene(L"all_out");
    if (kv::KVSystem* system = kv::KVSystem::GetPtr())
        system->Update(0.0f);
    m_bMarketShown = 0;
}

void VanteoScene_ComboChallenge::UpdateCombo(float seconds)
{
    if (!m_pBoard)
        return;
    kv::KVSystem* system = kv::KVSystem::GetPtr();
    // A market that arrived on the last life waits for its entrance scene to finish before it
    // offers a life.
    if (m_bMarketShown && m_bMarketCheck && !(m_pMarketWindow && m_pMarketWindow->IsUIScenePlaying())) {
        OfferLife(L"market_open_on", L"market_open_off", true);
        m_bMarketCheck = 0;
    }
    const int combo = m_pBoard->combo;
    if (combo != m_nLastCombo) {
        m_nLastCombo = combo;
        if (combo > 1) {
            // combo - 1 counts combos reached, so this fires at 100, 200 and so on, that is at
            // board combos 101, 201 and so on.
            if ((combo - 1) % 100 == 0) {
                PlayEffect(kSoundMaxCombo100);
                ShowAndStart(Find(m_pLayout, L"Pic_effect_highlight_Large"));
                // An already shown market is not brought in again. Its buy button stays disabled
                // until OfferLife decides.
                if (!m_bMarketShown && m_pMarketWindow) {
                    m_pMarketWindow->SetVisible(true);
                    m_pMarketWindow->PlayUIScene(L"market_in");
                    RestartFirstUIScene(Find(m_pMarketWindow, L"market_ufo_in"));
                    ShowAndStart(Find(m_pMarketWindow, L"market_ufo_in"));
                    if (system)
                        system->Update(0.0f);
                    m_bMarketShown = 1;
                    if (kv::KVWnd* buy = MarketButton())
                        buy->SetEnabled(false);
                    // With more than one life the offer waits for ChangeLives to bring the player
                    // down to the last one.
                    m_bMarketCheck = m_nLives == 1 ? 1 : 0;
                }
            }
            ShowAndStart(Find(m_pLayout, L"Pic_combo_effect"));
        }
        // A new best shows the combo window and its effect, and raises the best to the combos
        // reached.
        if (m_nBestCombo < combo - 1) {
            if (kv::KVWnd* wnd = Find(m_pLayout, L"Wnd_combo"))
                wnd->SetVisible(true);
            ShowAndStart(Find(m_pLayout, L"Pic_combo_effect_2"));
            m_nBestCombo = combo - 1;
        }
    }
    if (m_nLives == 0) {
        // A guard: losing the last life has already ended the game.
        PayloadWriter().PostTo(GetSceneQueueSink(), MSG_GAME_WIN);
        return;
    }
    // The digits copy their colour from the windows they sit on, so they follow those windows'
    // fades.
    m_BestDigits.m_dwColour = WindowColour(Find(m_pLayout, L"Pic_maxcombo_1"));
    m_SecondBestDigits.m_dwColour = WindowColour(Find(m_pLayout, L"Pic_maxcombo_now_1"));
    m_BestDigits.SetValue(m_nBestCombo);
    // Both best digit sets hold the same value; DrawBest and DrawSecondBest choose which one is
    // drawn.
    m_SecondBestDigits.SetValue(m_nBestCombo);
    m_ComboDigits.SetValue(combo - 1);
    m_BestDigits.Update(seconds);
    m_SecondBestDigits.Update(seconds);
    m_ComboDigits.Update(seconds);
}

void VanteoScene_ComboChallenge::ChangeLives(int delta)
{
    const int before = m_nLives;
    // Lives are clamped to [0, kMaxLives]. A gain at the maximum leaves after equal to before, so
    // nothing plays except the warning clean-up below.
    const int after = std::clamp(before + delta, 0, kMaxLives);
    if (after > before) {
        // Going from 0 lives to 1 plays no Up, since there is no icon before index 0.
        if (before >= 1)
            m_LifeIcons[before - 1].Play("Up");
        ShowAndStart(Find(m_pLayout, L"Pic_life_up_effect"));
        PlayEffect(after == kMaxLives ? kSoundPlusFull : kSoundPlusOne);
        PlayEffect(kSoundMaxCombo10);
        ShowAndStart(Find(m_pLayout, L"Pic_effect_highlight_small"));
        // Leaving the last life while the market is up plays the market's close scenes and drops
        // the buy-button cursor.
        if (before == 1 && m_bMarketShown) {
            ShowUI();
            OfferLife(L"market_close_on", L"market_close_off", false);
        }
    } else if (after > 0 && after < before) {
        m_LifeIcons[after - 1].Play("Down");
        ShowAndStart(Find(m_pLayout, L"Pic_life_down_effect"));
    }
    // Entering the last life shows the last-chance pictures and the warning, and a market that is
    // already up offers its life at once. Any other change hides them.
    if (after == 1 && before != 1) {
        if (kv::KVWnd* back = Find(m_pLayout, L"Pic_lastchance_back"))
            back->SetVisible(true);
        ShowAndStart(Find(m_pLayout, L"Pic_lastchance_effect"));
        if (m_bMarketShown)
            OfferLife(L"market_open_on", L"market_open_off", true);
        ShowAndStart(Find(m_pLayout, L"Pic_warning"));
    } else {
        for (const wchar_t* name : {L"Pic_lastchance_back", L"Pic_warning"})
            if (IsShown(Find(m_pLayout, name)))
                HideAtOnce(Find(m_pLayout, name));
    }
    m_nLives = after;
    // Reaching zero plays no penalty sound; the loss below takes over.
    if (delta < 0 && after > 0)
        PlayEffect(after == 1 ? kSoundPenaltyBig : kSoundPenaltySmall);
    if (m_nLives == 0)
        PayloadWriter().PostTo(GetSceneQueueSink(), MSG_GAME_LOSE);
}

int VanteoScene_ComboChallenge::OnBlockClicked(const void* data, int length)
{
    // The base handler runs first, even once the game has finished.
    VanteoBaseScene::OnBlockClicked(data, length);
    if (!m_pBoard || m_nState == kGameStateFinished)
        return 1;
    // Message words 1 to 6 are the column, row, kind, present flag, pin flag and fixed flag.
    const int col = MessageWord(data, length, 1), row = MessageWord(data, length, 2), kind = MessageWord(data, length, 3);
    const int present = MessageWord(data, length, 4), pin = MessageWord(data, length, 5), fixedFlag = MessageWord(data, length, 6);
    if (pin) {
        const int n = m_pBoard->ClearSameKindNear(col, row, kind);
        const BoardTuning& tuning = m_pBoard->tuning;
        // Each block cleared adds 10 to the base refill speed, capped at the maximum: 3 blocks on
        // a base of 20 give 50, unless the cap is lower.
        m_pBoard->refillSpeed = std::min(10.0f * static_cast<float>(n) + tuning.refillSpeed, tuning.maxRefillSpeed);
        PlayEffect(kSoundEraser);
    } else if (present && kind >= 1 && kind < 4 && !fixedFlag) {
        ChangeLives(-1);
        CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
        // Without a mouse the click effect is placed at (0, 0).
        m_ClickEffect.Add(BlockClickEffect::kCombo, mouse ? static_cast<float>(mouse->m_x) : 0.0f,
                          mouse ? static_cast<float>(mouse->m_y) : 0.0f);
    }
    return 1;
}

int VanteoScene_ComboChallenge::OnGroupCleared(const void* data, int length)
{
    VanteoBaseScene::OnGroupCleared(data, length);
    if (!m_pBoard)
        return 1;
    if (GivesLife(ComboReached()))
        ChangeLives(+1);
    // For colours 0 to 2, the current bullets are taken off the running total, floored at 0, and
    // then cleared.
    for (int colour = 0; colour < 3; ++colour) {
        m_pBoard->bulletTotals[colour] = std::max(m_pBoard->bulletTotals[colour] - m_pBoard->bullets[colour], 0);
        m_pBoard->bullets[colour] = 0;
    }
    return 1;
}

void VanteoScene_ComboChallenge::OnMarketBuyClicked(kv::EventArgs&)
{
    // Ignored unless the market is up and the player can still pay.
    if (!m_bMarketShown || GameConfig.cubes < kLifePrice)
        return;
    if (m_pMarketWindow) {
        m_pMarketWindow->PlayUIScene(L"market_buy");
        ShowAndStart(Find(m_pMarketWindow, L"market_ufo_out"));
        ShowAndStart(Find(m_pMarketWindow, L"market_hand"));
    }
    if (kv::KVSystem* system = kv::KVSystem::GetPtr())
        system->Update(0.0f);
    ShowUI();
    // Cleared before ChangeLives, so that leaving the last life does not replay the close offer
    // for this market.
    m_bMarketShown = 0;
    GameConfig.cubes -= kLifePrice;
    ChangeLives(+1);
    // The config is saved after the cubes are taken and the life is given.
    SaveGameConfig();
}

void VanteoScene_ComboChallenge::EnterRanking()
{
    if (!m_pBoard)
        return;
    char key[16];
    std::snprintf(key, sizeof key, "%d", m_nType);
    const int clock = static_cast<int>(m_pBoard->playTime);
    // A run with no combo ranks by 1000000 minus its seconds, so 40 s gives 999960. Otherwise the
    // truncated seconds are stored.
    const int time = m_pBoard->combo == 1 ? kEmptyGameTime - clock : clock;
    InsertRankingScore(RANK_COMBO, key, ComboReached(), time);
    SaveRanking();
}

int VanteoScene_ComboChallenge::EndGame(bool won)
{
    // Recording finishes on every call, including repeated ones.
    GetBoardEventRecorder().FinishRecording(nullptr);
    // A second loss or win post, such as the guard's in UpdateCombo, ends here.
    if (m_nState == kGameStateFinished || !m_pBoard)
        return 0;
    if (won)
        PlayEffect(kSoundNewRecord);
    m_pBoard->frozen = 1;
    m_nState = kGameStateFinished;
    SoundTable.StopSoundByKey(kMusicPuzzle);
    EnterRanking();
    MarketLeaves();

    char key[16];
    std::snprintf(key, sizeof key, "%d", m_nType);
    RankEntry* table = FindRankingTable(RANK_COMBO, key);
    // Reads whether the entry in the table's last place is new; a missing table counts as false.
    const bool lastPlace = table && table[RankingTable::kPlaces - 1].isNew;
    // The lose pop-up is used only for a loss whose run took a new last place; every other ending
    // opens the win pop-up.
    VanteoPopUp_Result* popUp = (!won && lastPlace) ? m_pResultLose : m_pResultWin;
    popUp->SetShowSound(popUp == m_pResultLose ? kSoundGameOver : kSoundNewRecord);
    popUp->Open();
    SetMouseArea();
    const int cubes = ComputeCubeReward(table);
    AddCubesAndSave(cubes);
    popUp->FillRanking(ModeKey().c_str(), table, cubes);
    // Only the ranked type raises the leaderboard best.
    if (m_nType == kRankedType)
        RaiseLeaderBoardBest(LB_COMBO, ComboReached());
    return 0;
}

int VanteoScene_ComboChallenge::OnGameLose(const void*, int) { return EndGame(false); }

int VanteoScene_ComboChallenge::OnGameWin(const void*, int) { return EndGame(true); }

int VanteoScene_ComboChallenge::Restart(int a, int b)
{
    // Ignored while the ready-go animation is still playing.
    if (m_ReadyGo.m_bPlaying || !m_pBoard)
        return 0;
    VanteoBaseScene::Restart(a, b);
    MarketLeaves();
    m_nState = kGameStateStart;
    m_pBoard->NewGame();
    if (m_pLayout)
        m_pLayout->SetVisible(true);
    HideAtOnce(Find(m_pLayout, L"Pic_warning"));
    StartMusic();
    m_nBestCombo = 0;
    m_nLastCombo = 0;
    ShowStartLives();
    // After NewGame and the zeroing above, the best combo comes back from the ranking table.
    LoadBestCombo();
    ShowUI();
    m_nState = kGameStateStart;
    PlayReadyGo();
    for (const wchar_t* name : {L"Pic_lastchance_back", L"Pic_lastchance_effect", L"Wnd_combo", L"Pic_life_up_effect"})
        HideAtOnce(Find(m_pLayout, name));
    return 1;
}

int VanteoScene_ComboChallenge::GoToMenu()
{
    // An unfinished run is ranked before leaving; a finished one was already ranked by EndGame.
    if (m_nState != kGameStateFinished)
        EnterRanking();
    PostChangeScene(kMainMenuSceneName, 0, 0);
    return 0;
}

int VanteoScene_ComboChallenge::OnResultReturn(const void*, int)
{
    if (m_nState != kGameStateFinished)
        EnterRanking();
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->ChangeScene(kMainMenuSceneName, 0, 0);
    return 1;
}

float VanteoScene_ComboChallenge::BeginFrame(float seconds)
{
    UpdateQuestionAndPause(seconds);
    g_Mouse.Update(seconds);
    PauseOrResumeKeys();
    // Passes through seconds unchanged, after pause, cursor, held-Enter bullet fill and result
    // pop-ups.
    modekit::FillBulletsWhileEnterHeld(m_pBoard);
    UpdateResults(seconds);
    return seconds;
}

bool VanteoScene_ComboChallenge::UpdateReadyGo(float seconds)
{
    m_ReadyGo.Update(seconds);
    UpdateBoardHeld(seconds);
    UpdateWindows(seconds);
    UpdateCombo(seconds);
    // Play begins on the first frame after the ready-go animation ends; the board is updated only
    // through UpdateBoardHeld until then.
    if (!m_ReadyGo.m_bPlaying)
        m_nState = kGameStatePlaying;
    return false;
}

bool VanteoScene_ComboChallenge::UpdateFinished(float seconds)
{
    m_pBoard->Update(seconds);
    UpdateWindows(seconds);
    return false;
}

bool VanteoScene_ComboChallenge::UpdatePlaying(float seconds)
{
    UpdateCombo(seconds);
    // R presses the reset button's look and restarts, skipping the rest of this frame's board
    // update.
    if (KeyPressed('R')) {
        SetButtonState(m_pLayout, L"Anibtn_combo_reset", 1);
        Restart(0, 0);
        return false;
    }
    UpdateWindows(seconds);
    UpdateBonusMessage(seconds);
    m_pBoard->Update(seconds);
    // Input goes to the board only while the state is still playing after the updates above.
    if (m_nState == kGameStatePlaying)
        modekit::PlayBoardInput(*m_pBoard, m_pLayout);
    return false;
}

void VanteoScene_ComboChallenge::EndFrame(float seconds)
{
    // The clock shows the board's play time.
    modekit::ShowClock(m_TimeDisplay, m_pBoard->playTime, seconds);
    for (AnimationPlayer& icon : m_LifeIcons)
        icon.Update(seconds);
    if (g_pAchievements)
        g_pAchievements->CheckMaxCombo();
    m_ClickEffect.Update(seconds);
}

void VanteoScene_ComboChallenge::DrawLivesAndCombo(bool best)
{
    (best ? m_BestDigits : m_SecondBestDigits).Render();
    m_ComboDigits.Render();
    for (AnimationPlayer& icon : m_LifeIcons)
        icon.Draw(&icon.m_matWorld);
}

int VanteoScene_ComboChallenge::Render()
{
    // The cursor is drawn last so it covers everything else.
    DrawLayouts();
    m_ReadyGo.Draw(&m_ReadyGo.m_matWorld);
    DrawBonusMessage();
    m_ClickEffect.Draw(nullptr);
    g_Mouse.Draw();
    return 1;
}

void VanteoScene_ComboChallenge::DrawPlayTime(kv::EventArgs&) { m_TimeDisplay.Draw(); }

void VanteoScene_ComboChallenge::DrawBest(kv::EventArgs&) { DrawLivesAndCombo(true); }

void VanteoScene_ComboChallenge::DrawSecondBest(kv::EventArgs&) { DrawLivesAndCombo(false); }

void VanteoScene_ComboChallenge::OnRotateRight(kv::EventArgs&)
{
    // Rotates by +1; the left button goes through the base scene's handler.
    if (m_pBoard)
        m_pBoard->StartRotate(+1);
}

void VanteoScene_ComboChallenge::OnRotateLeft(kv::EventArgs&) { OnRotateLeftButton(); }

void VanteoScene_ComboChallenge::OnMenuButton(kv::EventArgs&)
{
    OpenPauseMenu();
}

void VanteoScene_ComboChallenge::OnResetButton(kv::EventArgs&)
{
    // Resets only during play; during ready-go or after the end the button does nothing.
    if (m_nState == kGameStatePlaying)
        Restart(0, 0);
}
