/*
 * Helpers shared by the game mode scenes. Most take a root window and a name and do nothing when
 * the lookup fails. They cover window lookup and display, digit displays placed from layout
 * pictures, and cursor areas. They route mouse and keys to a board: hover, clicks, and wheel or
 * key rotation. They also cover pause keys, music and effect sounds through a replaceable sink,
 * and the rewards at the end of a ranked game: cubes, leaderboard bests. Battle and push helpers
 * handle tower hits, warnings, the push field layout and clocks. The only state of its own is the
 * effect sink set by SetEffectSink.
 */
#include "modes/ModeSceneKit.h"

#include "engine/Getters.h"
#include "data/Options.h"
#include "data/Records.h"
#include "board/BoardWindows.h"
#include "board/GameMessages.h"
#include "board/GameSinks.h"
#include "board/VanteoBlockMap.h"
#include "engine/AnimationPlayer.h"
#include "engine/DigitDisplay.h"
#include "engine/InputSystem.h"
#include "engine/RenderBackend.h"
#include "engine/SceneManager.h"
#include "engine/SkinTable.h"
#include "engine/SoftwareCursor.h"
#include "engine/SoundTable.h"
#include "board/ComboEffect.h"
#include "data/ModeConfig.h"
#include "engine/TimeDisplay.h"
#include "engine/WindowMouse.h"
#include "kv/KVDirector.h"
#include "kv/KVLabel.h"
#include "kv/KVPicture.h"
#include "kv/KVSystem.h"
#include "kv/KVVanteoAnimButton.h"
#include "kv/KVWnd.h"
#include "lane/AttackLine.h"
#include "lane/Player.h"
#include "net/LeaderBoard.h"
#include "menus/PopUpPause.h"

#include <helvane/Log.h>
#include <win32/Cursor.h>
#include <win32/VirtualKeys.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace modekit {

namespace {

// The cap AddCubesAndSave puts on the saved cube total.
constexpr int kMaxCubes = 9999;
// Cubes earned by a new entry in the first five places, first place first.
constexpr int kPlaceCubes[5] = {500, 300, 200, 100, 50};

// While null, effects go to the sound table's own sink.
ISoundSink* g_effectSink = nullptr;

} // namespace

// --- windows -------------------------------------------------------------------------------------

kv::KVWnd* Find(kv::KVWnd* root, const wchar_t* name)
{
    if (!root)
        return nullptr;
    // The root itself counts as a match before its children are searched.
    if (root->GetName() == name)
        return root;
    return root->FindChild(name);
}

void Show(kv::KVWnd* root, const wchar_t* name, bool shown)
{
    if (kv::KVWnd* window = Find(root, name))
        window->SetVisible(shown);
}

void SetText(kv::KVWnd* root, const wchar_t* name, const std::wstring& text)
{
    if (auto* label = dynamic_cast<kv::KVLabel*>(Find(root, name)))
        label->text = text;
}

bool IsShown(kv::KVWnd* window)
{
    return window && window->IsShownRecursive();
}

void SetButtonState(kv::KVWnd* root, const wchar_t* name, int state)
{
    if (auto* button = dynamic_cast<KVVanteoAnimButton*>(Find(root, name)))
        button->SetState(state);
}

// A picture with its own director plays its default scene (empty name). Any other window restarts
// its first UI scene.
void ShowAndStart(kv::KVWnd* window)
{
    if (!window)
        return;
    window->SetVisible(true);
    if (auto* picture = dynamic_cast<kv::KVPicture*>(window); picture && picture->GetPictureDirector())
        picture->PlayScene(L"");
    else
        RestartFirstUIScene(window);
}

void HideAtOnce(kv::KVWnd* window)
{
    BoardWindows::HideWindowAtOnce(window);
}

void DetachWindow(kv::KVWnd*& window)
{
    // The pointer is cleared even when nothing was detached, so the caller cannot reuse it.
    if (kv::KVSystem* system = kv::KVSystem::GetPtr(); system && window)
        system->DetachWindow(window);
    window = nullptr;
}

void DeleteBoard(VanteoBlockMap*& board)
{
    // The blocks are destroyed before the board is deleted. A null board is accepted.
    if (board)
        board->DestroyBlocks();
    delete board;
    board = nullptr;
}

bool PlayLayoutScene(kv::KVWnd* layout, const wchar_t* scene)
{
    // Returns false when the layout lacks the scene, and then leaves the current scene running.
    if (!layout || !layout->GetDirector() || !layout->GetDirector()->FindScene(scene))
        return false;
    layout->StopUIScene();
    layout->PlayUIScene(scene);
    return true;
}

D3DCOLOR WindowColour(kv::KVWnd* window)
{
    // Non-labels, and null, give opaque white.
    if (auto* label = dynamic_cast<kv::KVLabel*>(window))
        return label->colour;
    return 0xFFFFFFFF;
}

bool PlaceDigits(PlacedDigitDisplay& display, kv::KVWnd* root, const wchar_t* pattern, int count, int style,
                 int colourFrom)
{
    std::vector<PlacedDigitDisplay::Position> places;
    kv::KVWnd* colourWindow = nullptr;
    for (int i = 1; i <= count; ++i) {
        wchar_t name[64];
        // The pattern is printf-style with a 1-based index: "Pic_num_%d" gives Pic_num_1,
        // Pic_num_2 and so on.
        std::swprintf(name, 64, pattern, i);
        kv::KVWnd* picture = Find(root, name);
        // One missing picture empties the whole display (count 0) and returns false.
        if (!picture) {
            display.Create(0, style, nullptr);
            return false;
        }
        kv::KVPoint at = picture->GetAbsolutePosition();
        places.push_back({static_cast<int>(at.x), static_cast<int>(at.y)});
        if (i == colourFrom)
            colourWindow = picture;
    }
    display.Create(count, style, places.data());
    display.m_fX = static_cast<float>(places[0].x);
    display.m_fY = static_cast<float>(places[0].y);
    display.m_fZ = 0.0f;
    // colourFrom picks the picture that lends its label colour. Outside 1..count it yields white.
    display.m_dwColour = WindowColour(colourWindow);
    display.m_bVisible = 1;
    return true;
}

void SetCursorAreas(std::initializer_list<CursorArea> areas)
{
    g_Mouse.m_bVisible = 1;
    // The previous areas are dropped. Names that are not found add no area.
    g_Mouse.ClearRects();
    for (const CursorArea& area : areas) {
        kv::KVWnd* window = Find(area.root, area.name);
        if (!window)
            continue;
        kv::KVRect r = window->GetAbsoluteRect();
        g_Mouse.AddRect(area.cursor, r.left, r.top, r.right, r.bottom);
    }
}

void ShowComboHighlight(kv::KVWnd* root, int combo)
{
    if (combo <= 0)
        return;
    // 100 is checked first, since every multiple of 100 is also one of 10. For example, 200 shows
    // the large highlight, 30 the small one, and 45 nothing.
    const wchar_t* name = combo % 100 == 0  ? L"Pic_effect_highlight_Large"
                          : combo % 10 == 0 ? L"Pic_effect_highlight_small"
                                            : nullptr;
    if (kv::KVWnd* w = name ? Find(root, name) : nullptr) {
        w->SetVisible(true);
        if (kv::KVDirector* director = w->GetDirector())
            director->PlaySceneIndex(0);
    }
}

void LoadReadyGo(AnimationPlayer& player, kv::KVWnd* root)
{
    constexpr int kSkinReadyGo = 96;
    const char* file = SkinTable.GetSkinString(kSkinReadyGo);
    // A missing skin entry loads the empty path.
    player.Load(file ? file : "");
    PlaceOverComboArea(player, root);
}

void PlaceOverComboArea(AnimationPlayer& player, kv::KVWnd* root)
{
    // Centres the player on the combo area. Without that window, the matrix keeps its old value.
    if (kv::KVWnd* area = Find(root, L"Wnd_ComboArea")) {
        const kv::KVRect r = area->GetAbsoluteRect();
        D3DXMatrixTranslation(&player.m_matWorld, (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f, 0.0f);
    }
}

// --- scenes and input ----------------------------------------------------------------------------

void PostChangeScene(const char* name, int a, int b)
{
    ChangeScenePacket packet;
    // The length counts the id, the name and the two ints. Longer names are cut to fit the field.
    packet.length = sizeof(int32_t) + sizeof packet.sceneName + 2 * sizeof(int32_t);
    packet.id = MSG_CHANGE_SCENE;
    std::strncpy(packet.sceneName, name, sizeof packet.sceneName - 1);
    packet.a = a;
    packet.b = b;
    if (CSceneManager* manager = CSceneManager::GetSingletonPtr())
        manager->PostMessage(&packet);
}

// Without an input manager, no key is pressed.
bool KeyPressed(int vk)
{
    InputSystem* input = GetInputManager();
    return input && input->IsKeyPressed(vk);
}

bool KeyDown(int vk)
{
    InputSystem* input = GetInputManager();
    return input && input->IsKeyDown(vk);
}

// Without a mouse, the position is 0, 0.
void MousePosition(float* x, float* y)
{
    CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
    *x = mouse ? static_cast<float>(mouse->m_x) : 0.0f;
    *y = mouse ? static_cast<float>(mouse->m_y) : 0.0f;
}

void PlayBoardInput(VanteoBlockMap& board, kv::KVWnd* boardWindow)
{
    // Hover comes first, then clicks, then rotation.
    HoverBoard(board);
    BoardClicksAndTurns(board, boardWindow);
}

void HoverBoard(VanteoBlockMap& board)
{
    float x = 0.0f, y = 0.0f;
    MousePosition(&x, &y);
    board.Hover(x, y);
}

void BoardClicksAndTurns(VanteoBlockMap& board, kv::KVWnd* boardWindow)
{
    ClickBoard(board);
    TurnBoard(board, boardWindow);
}

void ClickBoard(VanteoBlockMap& board, const std::function<void(float x, float y)>& rightPress)
{
    CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
    if (!mouse)
        return;
    float x = 0.0f, y = 0.0f;
    MousePosition(&x, &y);
    // A left press takes precedence. A right press goes to rightPress when one is given, and to
    // the board's RightClick otherwise.
    if (mouse->m_dwFlags & mouseflag::kLeftPressed)
        board.Click(x, y);
    else if ((mouse->m_dwFlags & mouseflag::kRightPressed) && rightPress)
        rightPress(x, y);
    else if (mouse->m_dwFlags & mouseflag::kRightPressed)
        board.RightClick(x, y);
}

void TurnBoardByWheel(VanteoBlockMap& board, kv::KVWnd* boardWindow)
{
    CWindowMouse* mouse = GetInputManager() ? GetInputManager()->GetMouse() : nullptr;
    // Wheel up turns left (-1) and wheel down turns right (+1). The button shows pressed only when
    // the turn actually started.
    if (mouse && mouse->m_nWheel > 0) {
        if (board.StartRotate(-1))
            SetButtonState(boardWindow, L"Anibtn_rotate_L", 1);
    } else if (mouse && mouse->m_nWheel < 0) {
        if (board.StartRotate(+1))
            SetButtonState(boardWindow, L"Anibtn_rotate_R", 1);
    }
}

void TurnBoard(VanteoBlockMap& board, kv::KVWnd* boardWindow)
{
    TurnBoardByWheel(board, boardWindow);
    if (KeyPressed('W') || KeyPressed('U')) {
        if (board.RequestRotate(-1))
            SetButtonState(boardWindow, L"Anibtn_rotate_L", 1);
    } else if (KeyPressed('E') || KeyPressed('I')) {
        if (board.RequestRotate(+1))
            SetButtonState(boardWindow, L"Anibtn_rotate_R", 1);
    }
}

void FillBulletsWhileEnterHeld(VanteoBlockMap* board)
{
    // Runs every frame Enter is held. Each of the three colours is topped up to kMaxBullets, and
    // its total counts only what was added: a colour at 2 adds kMaxBullets - 2.
    if (!board || !KeyDown(VK_RETURN))
        return;
    for (int colour = 0; colour < 3; ++colour) {
        board->bulletTotals[colour] += VanteoBlockMap::kMaxBullets - board->bullets[colour];
        board->bullets[colour] = VanteoBlockMap::kMaxBullets;
    }
}

bool PauseKeys(VanteoPopUp_Pause& pause)
{
    // R retries but still returns false. Only Q, X and K report a handled key.
    if (KeyPressed('R')) {
        pause.OnRetry();
        return false;
    }
    if (KeyPressed('Q'))
        pause.OnQuit();
    else if (KeyPressed('X'))
        pause.OnExit();
    else if (KeyPressed('K'))
        pause.OnKeyHelp();
    else
        return false;
    return true;
}

void EnterDialogMode()
{
    // Full screen is turned off in the saved configuration before the display is switched, then
    // the system cursor is shown.
    if (GameConfig.fullScreen) {
        GameConfig.fullScreen = 0;
        SaveGameConfig();
        GetRenderBackend().ToggleFullScreen();
    }
    ShowCursor(TRUE);
}

void LeaveDialogMode()
{
    // ShowCursor keeps a count, so each EnterDialogMode needs one matching call here.
    ShowCursor(FALSE);
}

// --- sounds --------------------------------------------------------------------------------------

void RestartMusic(int key)
{
    // The music is always stopped, and it is replayed, looping, only when music is enabled.
    SoundTable.StopSoundByKey(key);
    if (SoundTable.m_musicEnabled)
        SoundTable.PlaySoundByKey(key, true, -1.0f); // a failure is logged by the table, once per key
}

void SetEffectSink(ISoundSink* sink)
{
    // Passing null restores the sound table's sink.
    g_effectSink = sink;
}

void PlayEffect(int key)
{
    PlayEffectSound(g_effectSink ? *g_effectSink : GetSoundTableSink(), key);
}

// --- the end of a ranked game --------------------------------------------------------------------

int CubesForRanking(const RankEntry* table, int lastPlaceDivisor)
{
    // Finds the first new entry; with none, nothing is earned. The last place earns its score over
    // lastPlaceDivisor, with negatives as 0 and a divisor of 0 or less giving 0. Other places earn
    // kPlaceCubes, halved when the next place is also the local player's. For example, new at
    // index 0 with the local player at index 1 gives 500 / 2 = 250.
    if (!table)
        return 0;
    int place = 0;
    while (place < RankingTable::kPlaces && !table[place].isNew)
        ++place;
    if (place == RankingTable::kPlaces)
        return 0;
    if (place == RankingTable::kPlaces - 1)
        return lastPlaceDivisor > 0 ? std::max(table[place].score, 0) / lastPlaceDivisor : 0;
    int cubes = kPlaceCubes[place];
    if (std::strcmp(table[place + 1].name, kLocalPlayerName) == 0)
        cubes /= 2;
    return cubes;
}

void AddCubesAndSave(int cubes)
{
    // Summed in 64 bits so the total cannot overflow. Negative cubes add nothing, and the result
    // is capped at 9999 before saving.
    long long total = static_cast<long long>(GameConfig.cubes) + std::max(cubes, 0);
    GameConfig.cubes = static_cast<int>(std::min<long long>(total, kMaxCubes));
    SaveGameConfig();
}

bool RaiseLeaderBoardBest(int board, int score)
{
    QuiblyLeaderBoard& bests = GetLeaderBoard();
    // An out-of-range board changes nothing. The best only ever rises, and a save is attempted
    // even when it did not change.
    if (board < 0 || board >= kLeaderBoardCount)
        return false;
    if (score > bests.m_nBest[board])
        bests.m_nBest[board] = score;
    if (bests.SaveLocalBests())
        return true;
    DFLog(LOG_WARN, L"The best of leaderboard %d (%d) could not be saved", board, bests.m_nBest[board]);
    return false;
}

// --- the battles and the pushes --------------------------------------------------------------

bool HitPlayerTower(Player& player, const AttackLine& lane, kv::KVWnd* layout, int power)
{
    // Damage is power times the lane's speed factor, truncated: 1.5 times 10 gives 15. The HP is
    // truncated to a whole number first. Hit still gets the raw power. Returns true only when the
    // warning starts now: HP is at most 100, the window exists, and its scene is not already
    // playing.
    constexpr int kWarningHp = 100;
    const int damage = static_cast<int>(lane.SpeedFactor() * static_cast<float>(power));
    player.m_fRealHp = static_cast<float>(static_cast<int>(player.m_fRealHp) - damage);
    player.Hit(power);
    if (player.m_fRealHp > kWarningHp)
        return false;
    kv::KVWnd* warning = Find(layout, L"Pic_warning");
    if (!warning)
        return false;
    warning->SetVisible(true);
    kv::KVDirector* director = warning->GetDirector();
    if (director && director->currentScene && director->currentScene->playing)
        return false;
    warning->PlayUIScene(L"Pic_warning_Default");
    return true;
}

void SetBattleCursorAreas(kv::KVWnd* layout)
{
    constexpr int kCursorBlock = 2;
    constexpr int kCursorPanel = 4;
    constexpr int kCursorButton = 3;
    // Areas are cleared first. A name that is not found is still passed to AddWidgetRect, as null.
    g_Mouse.ClearRects();
    g_Mouse.AddWidgetRect(Find(layout, L"Wnd_PuzzleArea"), kCursorBlock);
    g_Mouse.AddWidgetRect(Find(layout, L"Pic_background_2"), kCursorPanel);
    for (const wchar_t* name : {L"Anibtn_bullet_1", L"Anibtn_bullet_2", L"Anibtn_bullet_3", L"Anibtn_attack_off",
                                L"Anibtn_rotate_L", L"Anibtn_rotate_R", L"Anibtn_menu"})
        g_Mouse.AddWidgetRect(Find(layout, name), kCursorButton);
}

void ShowLoopingWarning(kv::KVWnd* warning)
{
    // warning must not be null. A scene already playing is left running; otherwise the first scene
    // is set to loop and restarted from its start.
    warning->SetVisible(true);
    kv::KVDirector* director = AnimationDirectorOf(warning);
    if (!director || (director->currentScene && director->currentScene->playing))
        return;
    if (kv::KVAnimation* first = director->GetFirstScene()) {
        first->loop = true;
        director->currentScene = first;
        first->Stop();
        first->Start();
    }
}

void ShowStageSpeedUp(ComboEffect& effect)
{
    constexpr int kSpeedUpValue = 21;
    constexpr float kSpeedUpX = 280.0f;
    constexpr float kSpeedUpY = 105.0f;
    constexpr int kSoundSpeedUp = 79;
    const StageRecord* record = ModeConfig.currentStage;
    // Only stages marked speedUp show the effect and play its sound.
    if (record && record->speedUp) {
        effect.Add(kSpeedUpValue, kSpeedUpX, kSpeedUpY);
        SoundTable.PlaySoundByKey(kSoundSpeedUp, false, -1.0f);
    }
}

kv::KVWnd* LoadPushFieldLayout(const char* file)
{
    constexpr int kUnderTheMatch = -2;
    // The field takes no mouse input and sits at z order -2. The parent is re-sorted at once, so
    // the order holds from the first frame.
    kv::KVWnd* window = kv::GetKVSystem().CreateWindowFromLayout(file);
    if (window) {
        window->SetVisible(true);
        window->SetMouseTransparent(true);
        window->SetZOrder(kUnderTheMatch);
        if (kv::KVWnd* parent = window->GetParent())
            parent->SortChildrenIfDirty();
    }
    return window;
}

void ShowClock(TimeNumberPair& display, float clock, float seconds)
{
    // clock is in seconds: 125.7 shows 2 minutes and 5 seconds.
    display.m_nFirst = static_cast<int>(clock / 60.0f);
    display.m_nSecond = static_cast<int>(clock) % 60;
    display.Update(seconds);
}

} // namespace modekit
