/*
 * Runs the displays of a battle's two towers, the player's and the computer enemy's. Each side's
 * Init looks up its windows by name under the root, records the gauges' full sizes and the icons'
 * middles, and builds digit displays it owns; Update must follow Init. Every frame the shown hit
 * points ease towards the real ones, the gauges are resized to the shown share of 1000, and the
 * tower animation picks a scene from the hit points. The bullet counts fill icons of 100 each.
 * Both towers draw through handlers hung on the player's tower window.
 */
#include "lane/Player.h"

#include "lane/LaneAssets.h"
#include "engine/PlayerSettings.h"
#include "kv/KVLabel.h"
#include "kv/KVVanteoAnimButton.h"
#include "kv/KVWnd.h"

#include <helvane/Log.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The hit points the gauge moves per second: a fall from 1000 to 900 takes 0.4 s.
constexpr float kHpRate = 250.0f;
// How long the dust stays after a fall ends.
constexpr float kDustSeconds = 0.5f;
constexpr int kMaxHp = 1000;

kv::KVWnd* FindIn(kv::KVWnd* root, const std::wstring& name)
{
    // A null root finds nothing, and the root itself counts when its own name matches.
    if (!root)
        return nullptr;
    if (root->GetName() == name)
        return root;
    return root->FindChild(name);
}

std::wstring Named(const wchar_t* format, int a, int b)
{
    // Arguments beyond the format's own conversions are ignored, so one-number names pass 0 as the
    // second. With 2 and 3, "Anibtn_bullet_full_%d_%d" gives "Anibtn_bullet_full_2_3".
    wchar_t name[64];
    std::swprintf(name, 64, format, a, b);
    return name;
}

// A label's text colour; white for other windows.
D3DCOLOR TextColour(kv::KVWnd* window)
{
    if (auto* label = dynamic_cast<kv::KVLabel*>(window))
        return label->colour;
    return 0xFFFFFFFF;
}

// A number display over the window's absolute rectangle, centred, in the window's text colour.
DigitDisplay* NumberOver(kv::KVWnd* window, int digits, int style)
{
    const kv::KVRect rect = window->GetAbsoluteRect();
    // The caller owns the returned display and frees it with delete.
    auto* display = new DigitDisplay;
    display->Create(digits, style, static_cast<int>(rect.left), static_cast<int>(rect.top),
                    static_cast<int>(rect.right), static_cast<int>(rect.bottom), 0);
    display->m_dwColour = TextColour(window);
    const kv::KVPoint at = window->GetAbsolutePosition();
    display->m_fX = at.x;
    display->m_fY = at.y;
    return display;
}

void Show(kv::KVWnd* window, bool show)
{
    if (window)
        window->SetVisible(show);
}

void PlayFrame(kv::KVWnd* frame, const wchar_t* scene)
{
    if (frame)
        frame->PlayUIScene(scene);
}

// The icon keeps its middle while it is scaled: the window scales about its top-left corner,
// so its position moves by half the change of its size.
void ScaleAboutMiddle(kv::KVWnd* icon, float middleX, float middleY, float scale)
{
    // With a 40-wide icon whose middle is at x 120, scale 0.5 puts its corner at x 110.
    icon->SetScale(scale, scale);
    icon->SetAbsolutePosition(middleX - icon->GetWidth() * scale / 2.0f, middleY - icon->GetHeight() * scale / 2.0f);
}

void SetGauge(const TowerGauge& gauge, float width, float height, float x, float y)
{
    if (!gauge.window)
        return;
    gauge.window->SetSize(width, height);
    // The window is told that its size changed before it is moved to its new corner.
    gauge.window->OnResize(kv::KVWnd::kSizeChanged);
    gauge.window->SetAbsolutePosition(x, y);
}

void FlashTowerBack(kv::KVWnd* back)
{
    // Only a KVVanteoAnimButton reacts; any other window, or null, is left as it is.
    if (auto* button = dynamic_cast<KVVanteoAnimButton*>(back))
        button->SetState(2);
}

void PlayTowerScene(AnimationPlayer& tower, int sceneNumber, float seconds)
{
    const std::string scene = std::to_string(sceneNumber);
    // The looped scene is restarted only when its number changes, not every frame.
    if (tower.m_strScene != scene)
        tower.Play(scene);
    tower.Update(seconds);
}

void DrawTowerAt(AnimationPlayer& tower, kv::KVWnd* window)
{
    if (!window)
        return;
    const kv::KVPoint at = window->GetAbsolutePosition();
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, at.x, at.y, 0.0f);
    tower.Draw(&world);
}

// Binds the windows both tower displays find by their side's suffix ("user" or "enemy"): the
// two gauges, the tower back (which lets the mouse through), the gauge frame and the dust
// (hidden until the hit points fall).
void BindTowerWindows(kv::KVWnd* root, const std::wstring& side, TowerGauge& vertical, TowerGauge& horizontal,
                      kv::KVWnd*& back, kv::KVWnd*& frame, kv::KVWnd*& dust)
{
    // Cleared first, so a gauge window missing from this layout leaves a null window that SetGauge
    // skips, not the last binding.
    vertical = {};
    horizontal = {};
    vertical.Bind(FindIn(root, L"Pic_gauge_" + side + L"_2"));
    horizontal.Bind(FindIn(root, L"Pic_gauge_" + side + L"_H"));
    back = FindIn(root, L"towerback_" + side);
    if (back)
        back->SetMouseTransparent(true);
    frame = FindIn(root, L"Pic_gauge_" + side + L"_1");
    dust = FindIn(root, L"Pic_gauge_dust_" + side);
    Show(dust, false);
}

} // namespace

void TowerGauge::Bind(kv::KVWnd* gauge)
{
    // Records the window's size and place once, at binding. Later frames shrink the window from
    // these full values, never from its current size.
    window = gauge;
    if (!gauge)
        return;
    width = gauge->GetWidth();
    height = gauge->GetHeight();
    const kv::KVPoint at = gauge->GetAbsolutePosition();
    x = at.x;
    y = at.y;
}

int TowerDisplay::DisplayedHp(float shown)
{
    // Written as !(shown > 0) so that NaN also shows as 0. Values above 1000 show as 1000, and the
    // rest is truncated, so 250.9 shows as 250.
    if (!(shown > 0.0f))
        return 0;
    if (shown >= static_cast<float>(kMaxHp))
        return kMaxHp;
    return static_cast<int>(shown);
}

int TowerDisplay::TowerScene(int hp)
{
    // Scenes run from 1 at full hit points to 10 at none. At hp 500, 9 * 500 / 1000 is 4, giving
    // scene 7; up to hp 222 the formula gives 10 or 11 and is clamped to 9.
    if (hp >= kMaxHp)
        return 1;
    if (hp <= 0)
        return 10;
    return std::clamp(11 - (9 * hp) / 1000, 1, 9);
}

void TowerDisplay::EaseHp(float& shown, float real, float& dustTime, float seconds, kv::KVWnd* frame, kv::KVWnd* dust)
{
    // Rising: the frame shows OVER while the value moves. On arrival, any dust time left from a
    // fall is spent first, and only then is the dust hidden and the frame set back to NORMAL.
    if (shown < real) {
        shown += kHpRate * seconds;
        PlayFrame(frame, L"OVER");
        if (shown >= real) {
            if (dustTime > 0.0f) {
                dustTime -= seconds;
            } else {
                Show(dust, false);
                PlayFrame(frame, L"NORMAL");
            }
            shown = real;
        }
    } else if (shown > real) {
        // Falling: every falling frame sets the dust timer back to 0.5 s and shows the dust, so
        // the dust lasts 0.5 s past the end of the fall.
        dustTime = kDustSeconds;
        shown -= kHpRate * seconds;
        Show(dust, true);
        PlayFrame(frame, L"OVER");
        if (shown <= real) {
            dustTime -= seconds;
            shown = real;
        }
    } else if (dustTime > 0.0f) {
        dustTime -= seconds;
    } else {
        Show(dust, false);
        PlayFrame(frame, L"NORMAL");
    }
}

// Player.

Player::~Player()
{
    FreeDisplays();
}

void Player::FreeDisplays()
{
    delete m_pHpNumber;
    m_pHpNumber = nullptr;
    // Resetting each icon also forgets its windows, so Init rebinds them all from the new root.
    for (auto& colour : m_Bullets)
        for (BulletIcon& icon : colour) {
            delete icon.number;
            icon = {};
        }
}

void Player::Init(kv::KVWnd* root, const int32_t* bullets)
{
    // Shown and real hit points both start full, so the gauge does not ease in at the start.
    m_fRealHp = m_fShownHp = static_cast<float>(kMaxHp);
    // The counts are read through this pointer on every update, kColours of them, so the array
    // must stay valid; a null pointer shows every colour as empty.
    m_pBullets = bullets;
    m_pRoot = root;
    // Frees the displays of an earlier Init, so Init can be called again on a new root.
    FreeDisplays();

    BindTowerWindows(root, L"user", m_GaugeV, m_GaugeH, m_pTowerBack, m_pGaugeFrame, m_pGaugeDust);
    if (kv::KVWnd* tower = FindIn(root, L"Pic_tower_user")) {
        // The tower window's Draw event calls DrawTower, which finds the window again by name each
        // time.
        m_TowerHook.Hang<Player>(tower, L"Draw", this, &Player::DrawTower);
        m_Tower.Load(GetSkinFileName(LaneSkin::kHpTowerUser));
        m_Tower.m_bLoop = true;
    }
    // The crazy backs start hidden; UpdateBullets shows one when its colour holds exactly 400.
    for (int c = 1; c <= kColours; ++c)
        Show(FindIn(root, Named(L"bullet_crazy_back_%d", c, 0)), false);

    m_pNumberWindow = FindIn(root, L"Pic_num_gaugecount_user");
    if (m_pNumberWindow)
        m_pHpNumber = NumberOver(m_pNumberWindow, 4, LaneSkin::kDigitStyleBattleHp);

    for (int c = 0; c < kColours; ++c) {
        for (int j = 0; j < kIcons; ++j) {
            BulletIcon& icon = m_Bullets[c][j];
            // An incomplete layout leaves the icon out rather than failing.
            icon.icon = FindIn(root, Named(L"Anibtn_bullet_full_%d_%d", c + 1, j + 1));
            if (icon.icon) {
                icon.icon->SetMouseTransparent(true);
                const kv::KVPoint at = icon.icon->GetAbsolutePosition();
                // The middle is taken before any scaling, because ScaleAboutMiddle later moves the
                // window's corner.
                icon.middleX = at.x + icon.icon->GetWidth() / 2.0f;
                icon.middleY = at.y + icon.icon->GetHeight() / 2.0f;
            }
            icon.numberWindow = FindIn(root, Named(L"Pic_num_bullet_%d_%d", c + 1, j + 1));
            if (icon.numberWindow) {
                icon.numberWindow->SetMouseTransparent(true);
                icon.number = NumberOver(icon.numberWindow, 2, LaneSkin::kDigitStyleResourceBtn);
            }
        }
    }
}

void Player::Update(float seconds)
{
    TowerDisplay::EaseHp(m_fShownHp, m_fRealHp, m_fDustTime, seconds, m_pGaugeFrame, m_pGaugeDust);
    const int hp = TowerDisplay::DisplayedHp(m_fShownHp);
    const float ratio = static_cast<float>(hp) / static_cast<float>(kMaxHp);
    const TowerGauge& v = m_GaugeV;
    // The vertical gauge keeps its bottom edge and is one pixel taller than its share. With height
    // 200 at 500 hit points it is 101 high, placed 99 below its top.
    SetGauge(v, v.width, v.height * ratio + 1.0f, v.x, v.y + v.height - v.height * ratio - 1.0f);
    const TowerGauge& h = m_GaugeH;
    // The horizontal gauge keeps its right edge and shrinks from the left.
    SetGauge(h, h.width * ratio, h.height, h.x + h.width - h.width * ratio, h.y);

    PlayTowerScene(m_Tower, TowerDisplay::TowerScene(hp), seconds);
    if (m_pNumberWindow && m_pHpNumber) {
        // The number shows the easing value, so it counts along with the gauge.
        m_pHpNumber->SetValue(static_cast<int>(m_fShownHp));
        m_pHpNumber->Update(seconds);
    }
    UpdateBullets(seconds);
}

void Player::UpdateBullets(float seconds)
{
    for (int c = 0; c < kColours; ++c) {
        // Each colour's count fills icons of 100. For example, 250 gives two full icons with their
        // numbers hidden, a third at scale 0.5 showing 50, and a fourth hidden.
        int n = m_pBullets ? m_pBullets[c] : 0;
        Show(FindIn(m_pRoot, Named(L"bullet_crazy_back_%d", c + 1, 0)), n == 400);
        bool empty = false;
        for (int j = 0; j < kIcons; ++j) {
            BulletIcon& icon = m_Bullets[c][j];
            const int v = std::min(n, 100);
            if (!empty && v > 0) {
                if (icon.icon) {
                    icon.icon->SetVisible(true);
                    ScaleAboutMiddle(icon.icon, icon.middleX, icon.middleY, static_cast<float>(v) / 100.0f);
                }
                if (icon.number) {
                    if (v == 100) {
                        icon.number->m_bVisible = 0;
                    } else {
                        icon.number->SetValue(v);
                        icon.number->m_bVisible = 1;
                    }
                    icon.number->Update(seconds);
                }
                n -= 100;
            } else {
                // From the first empty icon on, the rest of the colour's icons are hidden together
                // with their numbers.
                empty = true;
                Show(icon.icon, false);
                if (icon.number) {
                    icon.number->m_bVisible = 0;
                    icon.number->Update(seconds);
                }
            }
        }
    }
}

// The damage argument is unused here; a hit only sets the tower back's button state.
void Player::Hit(int)
{
    FlashTowerBack(m_pTowerBack);
}

void Player::DrawNumbers()
{
    if (m_pNumberWindow && m_pHpNumber)
        m_pHpNumber->Render(nullptr, 0.0f);
    for (auto& colour : m_Bullets)
        for (BulletIcon& icon : colour)
            if (icon.numberWindow && icon.number)
                icon.number->Render(nullptr, 0.0f);
}

void Player::DrawTower(kv::EventArgs&)
{
    DrawTower();
}

void Player::DrawTower()
{
    DrawTowerAt(m_Tower, FindIn(m_pRoot, L"Pic_tower_user"));
}

// Player_CPU.

Player_CPU::~Player_CPU()
{
    // Only the hit-point number is owned here; the bullet icons are windows of the layout.
    delete m_pHpNumber;
}

void Player_CPU::Init(kv::KVWnd* root)
{
    // Without a root nothing is bound or reset, and the previous state stays.
    if (!root) {
        DFLog(L"pMainWnd Is NULL");
        return;
    }
    m_fRealHp = m_fShownHp = static_cast<float>(kMaxHp);
    // The enemy's bullet counts live in this object and start at 0.
    for (int32_t& count : m_nBullets)
        count = 0;
    m_pRoot = root;

    BindTowerWindows(root, L"enemy", m_GaugeV, m_GaugeH, m_pTowerBack, m_pGaugeFrame, m_pGaugeDust);
    if (FindIn(root, L"Pic_tower_enemy")) {
        // Both towers draw in the layer of the player's tower window.
        m_TowerHook.Hang<Player_CPU>(FindIn(root, L"Pic_tower_user"), L"Draw", this, &Player_CPU::DrawTower);
        m_Tower.Load(GetSkinFileName(LaneSkin::kHpTowerEnemy));
        m_Tower.m_bLoop = true;
    }

    for (int c = 0; c < kColours; ++c) {
        for (int j = 0; j < kIcons; ++j) {
            // The enemy's icons are plain pictures, with no number windows.
            kv::KVWnd* icon = FindIn(root, Named(L"Pic_bullet_full_%d_%d", c + 1, j + 1));
            m_pBulletIcons[c][j] = icon;
            if (!icon)
                continue;
            const kv::KVPoint at = icon->GetAbsolutePosition();
            // Recorded before any scaling, for ScaleAboutMiddle.
            m_fIconMiddle[c][j][0] = at.x + icon->GetWidth() / 2.0f;
            m_fIconMiddle[c][j][1] = at.y + icon->GetHeight() / 2.0f;
        }
    }

    // Any display from an earlier Init is freed before the window is looked up again.
    delete m_pHpNumber;
    m_pHpNumber = nullptr;
    m_pNumberWindow = FindIn(root, L"Pic_num_gaugecount_enemy");
    if (m_pNumberWindow)
        m_pHpNumber = NumberOver(m_pNumberWindow, 4, LaneSkin::kDigitStyleBattleHp);
}

void Player_CPU::Update(float seconds)
{
    // The bullet icons need no time step; only the tower display eases.
    UpdateDisplay(seconds);
    UpdateBulletIcons();
}

// The hit-point-to-scene mapping comes in as a function, so the tower can use a scene mapping
// other than TowerDisplay::TowerScene.
void Player_CPU::UpdateDisplay(float seconds, int (*towerScene)(int))
{
    TowerDisplay::EaseHp(m_fShownHp, m_fRealHp, m_fDustTime, seconds, m_pGaugeFrame, m_pGaugeDust);
    const int hp = TowerDisplay::DisplayedHp(m_fShownHp);
    const float ratio = static_cast<float>(hp) / static_cast<float>(kMaxHp);
    const TowerGauge& v = m_GaugeV;
    // Unlike the player's gauges, this vertical gauge has no extra pixel, and the horizontal one
    // keeps its left edge and shrinks from the right.
    SetGauge(v, v.width, v.height * ratio, v.x, v.y + v.height - v.height * ratio);
    const TowerGauge& h = m_GaugeH;
    SetGauge(h, h.width * ratio, h.height, h.x, h.y);

    PlayTowerScene(m_Tower, towerScene(hp), seconds);
    if (m_pNumberWindow && m_pHpNumber) {
        m_pHpNumber->SetValue(static_cast<int>(m_fShownHp));
        m_pHpNumber->Update(seconds);
    }
}

void Player_CPU::UpdateBulletIcons()
{
    // Before a successful Init there is nothing to show.
    if (!m_pRoot)
        return;
    for (int c = 0; c < kColours; ++c) {
        int n = m_nBullets[c];
        for (int j = 0; j < kIcons; ++j) {
            kv::KVWnd* icon = m_pBulletIcons[c][j];
            // A missing icon ends its colour for this frame.
            if (!icon)
                break;
            const int v = std::min(n, 100);
            if (v > 0) {
                icon->SetVisible(true);
                ScaleAboutMiddle(icon, m_fIconMiddle[c][j][0], m_fIconMiddle[c][j][1], static_cast<float>(v) / 100.0f);
                n -= 100;
            } else {
                // For example, 150 shows a full icon and one at scale 0.5; the third and later
                // icons are hidden, up to the first missing one.
                for (int k = j; k < kIcons && m_pBulletIcons[c][k]; ++k)
                    m_pBulletIcons[c][k]->SetVisible(false);
                break;
            }
        }
    }
}

void Player_CPU::Draw()
{
    // Draws only the number; the tower is drawn through the hung handler and the icons are layout
    // windows.
    if (m_pNumberWindow && m_pHpNumber)
        m_pHpNumber->Render(nullptr, 0.0f);
}

void Player_CPU::Reset()
{
    // Only the stop flag is cleared; the hit points and bullet counts are left as they are.
    m_bStop = 0;
}

void Player_CPU::Hit(int)
{
    FlashTowerBack(m_pTowerBack);
}

void Player_CPU::DrawTower(kv::EventArgs&)
{
    DrawTower();
}

void Player_CPU::DrawTower()
{
    // Drawn at the enemy tower window's position, although the handler hangs on the player's tower
    // window.
    DrawTowerAt(m_Tower, FindIn(m_pRoot, L"Pic_tower_enemy"));
}
