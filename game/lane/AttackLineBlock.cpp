/*
 * Implements the lane unit and its timed states. A unit keeps eight walking animations, four kinds
 * per side, and picks one by side and kind. It draws that animation anchored at its front edge on
 * the baseline, scaled by power, with a badge beside it that carries its power digits. Each update
 * first moves the unit by speed times seconds and then runs its states, so a state can take that
 * step back. A finished state is erased at once, and its destructor gives back the power or
 * animation it changed; the unit owns its states and they reach it through their stored pointer.
 */
#include "lane/AttackLineBlock.h"

#include "lane/LaneAssets.h"
#include "engine/PlayerSettings.h"

#include <algorithm>

namespace {

// The part of the walking sprite's width that is left out before halving, when the badge is
// centred over the scaled body.
constexpr int kBadgeMargin = 42;
constexpr int kPowerBoxWidth = 30;

D3DCOLOR ColourFromTrack(const D3DXCOLOR& c)
{
    // Each channel is clamped to 0..1 and rounded to 0..255, so 0.5 becomes 128 and 1.2 becomes
    // 255.
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return D3DCOLOR_ARGB(channel(c.a), channel(c.r), channel(c.g), channel(c.b));
}

// translation (ox, oy), scaling (s, s, 1), translation (x, y)
D3DXMATRIX PlaceScaled(float ox, float oy, float s, float x, float y)
{
    D3DXMATRIX origin, scale, place;
    D3DXMatrixTranslation(&origin, ox, oy, 0.0f);
    D3DXMatrixScaling(&scale, s, s, 1.0f);
    D3DXMatrixTranslation(&place, x, y, 0.0f);
    // D3DX matrices act on row vectors, so the product applies the origin shift first, then the
    // scale, then the placement. The sprite point (-ox, -oy) ends at (x, y) and the sprite grows
    // around it; with ox = 0 and oy = -h that point is the bottom-left corner.
    D3DXMatrixMultiply(&origin, &origin, &scale);
    D3DXMatrixMultiply(&origin, &origin, &place);
    return origin;
}

void LoadOverlay(AnimationPlayer& player, int skinEntry)
{
    player.Load(GetSkinFileName(skinEntry));
    // Each overlay loops its "ch_hero" scene for as long as the state lasts.
    player.Play("ch_hero");
    player.m_bLoop = true;
}

// Draws a state's overlay over the unit, scaled with it; its bottom edge lies at
// baseline - (walking height) + (overlay height).
void DrawScaledOverlay(AttackLineBlock& unit, AnimationPlayer& overlay)
{
    int w = 0, h = 0, ow = 0, oh = 0;
    unit.Walk().GetSize(&w, &h);
    overlay.GetSize(&ow, &oh);
    const bool player = unit.m_nSide == AttackLineBlock::kPlayerSide;
    // As in DrawBody, a player unit's overlay is anchored by its left edge and an enemy's by its
    // right edge at ScreenX, so it sits on the unit's front side and grows with the unit's scale.
    const D3DXMATRIX world = PlaceScaled(player ? 0.0f : -static_cast<float>(ow), -static_cast<float>(oh),
                                         unit.DrawScale(), unit.ScreenX(),
                                         unit.m_fBaselineY - static_cast<float>(h) + static_cast<float>(oh));
    overlay.Draw(&world);
}

} // namespace

AttackLineBlock::AttackLineBlock(LaneContext& context) : m_pContext(&context)
{
    // Every unit built here has owner 0, so units differ only by the serial the context's counter
    // hands out.
    m_Id.owner = 0;
    m_Id.serial = context.serials.NextUnit();
    LoadAnimations();
}

// m_States is declared before m_Walk, so members would destroy the walking animations first.
// Clearing the states here lets a stun's destructor still play "ch_walk" on a live animation.
AttackLineBlock::~AttackLineBlock()
{
    // States first: their destructors give back what they changed on the unit.
    while (!m_States.empty())
        m_States.pop_back();
}

void AttackLineBlock::LoadAnimations()
{
    for (int i = 0; i < 8; ++i) {
        // Entries 0..3 are the player's four kinds and 4..7 the enemy's, the layout Walk() indexes
        // with a side offset of 0 or 4 plus the kind.
        const int entry = i < 4 ? LaneSkin::kAttackBlockUser1 + i : LaneSkin::kAttackBlockEnemy1 + (i - 4);
        m_Walk[i].Load(GetSkinFileName(entry));
        m_Walk[i].Play("ch_walk");
        m_Walk[i].m_bLoop = true;
    }
    m_Badge[0].Load(GetSkinFileName(LaneSkin::kAttackBlockUserCount));
    m_Badge[1].Load(GetSkinFileName(LaneSkin::kAttackBlockEnemyCount));
    // Both badges loop "Default", the scene whose number track DrawPowerDigit reads.
    for (AnimationPlayer& badge : m_Badge) {
        badge.Play("Default");
        badge.m_bLoop = true;
    }
    m_Effect.Load(GetSkinFileName(LaneSkin::kBlockEffectMsg));
    m_PowerDisplay.Create(3, LaneSkin::kDigitStyleAttackLine, 0, 0, kPowerBoxWidth, 0, 0);
}

int AttackLineBlock::KindIndex() const
{
    // A kind outside 0..3 falls back to the nearest one: -1 draws as kind 0 and 5 as kind 3, the
    // star.
    return std::clamp(m_nKind, 0, kKindCount - 1);
}

AnimationPlayer& AttackLineBlock::Walk()
{
    return m_Walk[(m_nSide == kPlayerSide ? 0 : 4) + KindIndex()];
}

int AttackLineBlock::WalkSkinEntry() const
{
    return (m_nSide == kPlayerSide ? LaneSkin::kAttackBlockUser1 : LaneSkin::kAttackBlockEnemy1) + KindIndex();
}

float AttackLineBlock::ScreenX() const
{
    const LaneGeometry& g = m_pContext->geometry;
    // Positions count from each side's own end. With laneRight 600, a player unit at position 50
    // is at x 550; with laneLeft 40, an enemy unit at position 50 is at x 90.
    return m_nSide == kPlayerSide ? static_cast<float>(g.laneRight) - m_fPosition
                                  : static_cast<float>(g.laneLeft) + m_fPosition;
}

float AttackLineBlock::DrawScale() const
{
    // Power 100 draws at full size, power 0 at 0.2 and power 400 at 3.4.
    return static_cast<float>(m_nPower) / 100.0f * 0.8f + 0.2f;
}

float AttackLineBlock::BadgeX()
{
    int w = 0, h = 0, bw = 0, bh = 0;
    Walk().GetSize(&w, &h);
    m_Badge[m_nSide == kPlayerSide ? 0 : 1].GetSize(&bw, &bh);
    // The badge is centred over the body less the margin. With a walking width of 100, scale 1 and
    // a 20-wide badge at x 500, a player unit's badge starts at 500 + 29 - 10 = 519 and an enemy's
    // at 500 - 29 - 10 = 461.
    const float half = static_cast<float>(w - kBadgeMargin) * DrawScale() / 2.0f;
    const float x = ScreenX();
    if (m_nSide == kPlayerSide)
        return x + half - static_cast<float>(bw) / 2.0f;
    return x - (half + static_cast<float>(bw) / 2.0f);
}

void AttackLineBlock::Update(float seconds)
{
    // All eight walking animations advance, not only the one Walk() returns.
    for (AnimationPlayer& walk : m_Walk)
        walk.Update(seconds);
    m_Effect.Update(seconds);
    // A won or lost unit keeps animating but stops moving; its states' timers stop and its power
    // display is no longer refreshed.
    if (m_bWon || m_bLost)
        return;

    // The step comes before the states run, so a stun or a trap can subtract exactly this frame's
    // step again.
    m_fPosition += m_fSpeed * seconds;
    for (size_t i = 0; i < m_States.size();) {
        m_States[i]->Update(seconds);
        // Erasing a finished state runs its destructor right here, so what it changed is restored
        // before the power display reads m_nPower below.
        if (m_States[i]->m_bFinished)
            m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    m_PowerDisplay.SetValue(m_nPower);
    m_PowerDisplay.Update(seconds);
}

void AttackLineBlock::Draw()
{
    DrawBody();
    DrawBadge();
    DrawPower();
}

void AttackLineBlock::DrawBody()
{
    int w = 0, h = 0;
    AnimationPlayer& walk = Walk();
    walk.GetSize(&w, &h);
    const bool player = m_nSide == kPlayerSide;
    // Player units walk left, so their sprite hangs to the right of the front edge with its
    // bottom-left corner at ScreenX. Enemy units walk right and are anchored by their bottom-right
    // corner.
    const D3DXMATRIX body = PlaceScaled(player ? 0.0f : -static_cast<float>(w), -static_cast<float>(h), DrawScale(),
                                        ScreenX(), m_fBaselineY);
    walk.Draw(&body);
}

void AttackLineBlock::DrawBadge()
{
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, BadgeX(), m_fBaselineY, 0.0f);
    m_Badge[m_nSide == kPlayerSide ? 0 : 1].Draw(&at);
}

void AttackLineBlock::DrawPower()
{
    DrawPowerDigit(-1);
}

void AttackLineBlock::DrawPowerDigit(int digit)
{
    // The badge's number track places and colours the digits; without it they sit on the
    // badge's top-left corner in white.
    const bool player = m_nSide == kPlayerSide;
    AnimationPlayer& badge = m_Badge[player ? 0 : 1];
    D3DXVECTOR3 offset{0.0f, 0.0f, 0.0f};
    D3DCOLOR colour = 0xFFFFFFFF;
    if (LocusKeyTRSC* track = badge.GetTrack("Default", player ? "ani_Pic_ch_num_user" : "ani_Pic_ch_num_enemy")) {
        track->GetTranslationInterval(0.0f, offset);
        D3DXCOLOR c(1.0f, 1.0f, 1.0f, 1.0f);
        track->GetColorInterval(0.0f, c);
        colour = ColourFromTrack(c);
    }
    // The track's offset is relative to the badge's own anchor, its left edge on the baseline,
    // where DrawBadge places it.
    m_PowerDisplay.m_fX = BadgeX() + offset.x;
    m_PowerDisplay.m_fY = m_fBaselineY + offset.y;
    m_PowerDisplay.m_fZ = offset.z;
    m_PowerDisplay.m_dwColour = colour;
    m_PowerDisplay.RenderDigit(nullptr, 0.0f, digit);
}

void AttackLineBlock::DrawEffect()
{
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, BadgeX(), m_fBaselineY, 0.0f);
    m_Effect.Draw(&at);
}

void AttackLineBlock::AddState(AttackLineBlockState* state)
{
    // A null state is dropped without effect.
    if (!state)
        return;
    const int type = state->m_nType;
    for (size_t i = 0; i < m_States.size();) {
        const int old = m_States[i]->m_nType;
        // The new state's constructor has already changed the unit, so erasing an old state undoes
        // only the old change. For example, at power 100 a first stun makes 50, a second stun's
        // constructor makes 25, and erasing the first stun doubles it back to 50.
        const bool replaced = old == type || (type == AttackLineBlockState::kStun && old == AttackLineBlockState::kInvincible) ||
                              (type == AttackLineBlockState::kCrazy && old == AttackLineBlockState::kStun);
        if (replaced)
            m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    m_States.emplace_back(state);
}

void AttackLineBlock::RemoveStates(int type)
{
    for (size_t i = 0; i < m_States.size();) {
        // Each erase deletes the state and runs its destructor, so removing a stun doubles the
        // power back at once.
        if (m_States[i]->m_nType == type)
            m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool AttackLineBlock::IsInvincible() const
{
    return std::any_of(m_States.begin(), m_States.end(),
                       [](const auto& s) { return s->m_nType == AttackLineBlockState::kInvincible; });
}

AttackLineBlockState* AttackLineBlock::FindCrazyState() const
{
    for (const auto& state : m_States)
        if (state->m_nType == AttackLineBlockState::kCrazy)
            return state.get();
    return nullptr;
}

// Stun.

BlockState_Stun::BlockState_Stun(AttackLineBlock* unit) : AttackLineBlockState(kStun, unit)
{
    // The halving is integer division: power 9 becomes 4, and power 1 would become 0, so it is
    // raised to 1.
    unit->m_nPower /= 2;
    if (unit->m_nPower == 0)
        unit->m_nPower = 1;
    unit->Walk().Play("ch_fall");
}

BlockState_Stun::~BlockState_Stun()
{
    // Doubles whatever the power is now, so a change made to it during the stun is doubled too.
    m_pUnit->m_nPower *= 2;
    m_pUnit->Walk().Play("ch_walk");
}

void BlockState_Stun::Update(float seconds)
{
    AnimationPlayer& walk = m_pUnit->Walk();
    // Plays "ch_fall" again if another scene took over the walking animation while the stun lasts.
    if (walk.m_strScene != "ch_fall")
        walk.Play("ch_fall");
    m_fTimeLeft -= seconds;
    // Takes back the step the unit made in this update, so it stands still.
    m_pUnit->m_fPosition -= m_pUnit->m_fSpeed * seconds;
    if (m_fTimeLeft <= 0.0f) {
        m_pUnit->m_fPosition += m_pUnit->m_fSpeed * m_fTimeLeft;
        m_bFinished = 1;
    }
}

void BlockState_Stun::Draw()
{
    m_pUnit->Draw();
}

// Overlaid.

void BlockState_Overlaid::Start()
{
    // Both sides' overlays are loaded whatever the unit's side; the draw picks the one for the
    // unit's side.
    LoadOverlay(m_OverlayUser, m_nUserSkin);
    LoadOverlay(m_OverlayEnemy, m_nEnemySkin);
}

void BlockState_Overlaid::Update(float seconds)
{
    m_OverlayUser.Update(seconds);
    m_OverlayEnemy.Update(seconds);
}

void BlockState_Overlaid::Draw()
{
    m_pUnit->Draw();
    DrawOverlay();
}

void BlockState_Overlaid::DrawOverlay()
{
    DrawScaledOverlay(*m_pUnit, m_pUnit->m_nSide == AttackLineBlock::kPlayerSide ? m_OverlayUser : m_OverlayEnemy);
}

// Invincible.

BlockState_Invincible::BlockState_Invincible(AttackLineBlock* unit)
    : BlockState_Overlaid(kInvincible, unit, LaneSkin::kBlockEffectHero, LaneSkin::kBlockEffectHeroEnemy)
{
    unit->m_Effect.Play("invincible");
    BlockState_Overlaid::Start();
}

void BlockState_Invincible::Update(float seconds)
{
    // The overlays still advance in the frame the state finishes; the unit erases it right after
    // this update.
    m_fTimeLeft -= seconds;
    if (m_fTimeLeft <= 0.0f)
        m_bFinished = 1;
    BlockState_Overlaid::Update(seconds);
}

// Crazy.

BlockState_Crazy::BlockState_Crazy(AttackLineBlock* unit)
    : BlockState_Overlaid(kCrazy, unit, LaneSkin::kBlockEffectCrazy, LaneSkin::kBlockEffectCrazyEnemy)
{
    unit->m_Effect.Play("sizeup");
    // At 400 or more the unit is marked strong and keeps its power. Below that, power is scaled by
    // 1.25 and truncated, so 100 becomes 125 and 7 becomes 8.
    if (unit->m_nPower >= 400)
        m_bStrong = 1;
    else
        unit->m_nPower = static_cast<int32_t>(static_cast<float>(unit->m_nPower) * 1.25f);
    BlockState_Overlaid::Start();
}

// Only a boosted unit is scaled back, 125 / 1.25 giving 100. This state's update never sets its
// finished flag, so it goes only through RemoveStates, replacement in AddState or the unit's
// deletion.
BlockState_Crazy::~BlockState_Crazy()
{
    if (!m_bStrong)
        m_pUnit->m_nPower = static_cast<int32_t>(static_cast<float>(m_pUnit->m_nPower) / 1.25f);
}

// Attacked trap.

BlockState_AttackedTrap::BlockState_AttackedTrap(AttackLineBlock* unit) : AttackLineBlockState(kAttackedTrap, unit)
{
    unit->Walk().Play("ch_die");
    // The state lasts as long as the "ch_die" scene in this unit's walking skin file, as the
    // context's length table reports it.
    m_fTimeLeft = unit->m_pContext->lengths->SceneLength(GetSkinFileName(unit->WalkSkinEntry()), "ch_die");
}

void BlockState_AttackedTrap::Update(float seconds)
{
    // The unit stands while it dies. A "ch_die" of no length (a missing file) ends at the
    // first update rather than leaving a trapped unit walking for ever.
    m_pUnit->m_fPosition -= m_pUnit->m_fSpeed * seconds;
    if (m_fTimeLeft > 0.0f)
        m_fTimeLeft -= seconds;
    if (m_fTimeLeft <= 0.0f) {
        // Power 0 marks the unit dead once its die animation has run.
        m_pUnit->m_nPower = 0;
        m_bFinished = 1;
    }
}

void BlockState_AttackedTrap::Draw()
{
    m_pUnit->Draw();
}
