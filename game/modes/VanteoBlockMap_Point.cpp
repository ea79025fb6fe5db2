/*
 * The point challenge's board rules on top of the shared board; most overrides run the base rule
 * first and then keep this mode's counters. checkFlag asks the next FindGroups to give uncovered
 * colours a point block, and, with pinFlag also set, to mark a pin; clears, combos and star events
 * raise these flags. levels holds one multiplier-table index per colour, which PointValue reads
 * when a point block is placed. ClearGroup multiplies a group's score by the sum of the values of
 * its point blocks.
 */
#include "modes/VanteoBlockMap_Point.h"

#include "modes/VanteoBlockMap_Challenge.h"

#include <algorithm>
#include <climits>
#include <cmath>

VanteoBlockMap_Point::~VanteoBlockMap_Point() { DestroyBlocks(); }

void VanteoBlockMap_Point::ClearCounters()
{
    pointsPlaced = 0;
    pinFlag = 1;
    pointStreak = 0;
}

void VanteoBlockMap_Point::Reset()
{
    VanteoBlockMap::Reset();
    ClearCounters();
}

int VanteoBlockMap_Point::Init(kv::KVWnd* layoutWindow, int w, int h)
{
    int result = VanteoBlockMap::Init(layoutWindow, w, h);
    ClearCounters();
    std::fill(std::begin(levels), std::end(levels), 0);
    return result;
}

void VanteoBlockMap_Point::NewGame()
{
    VanteoBlockMap::NewGame();
    ClearCounters();
    checkFlag = 1;
    std::fill(std::begin(levels), std::end(levels), 0);
}

void VanteoBlockMap_Point::UpdateX2(float)
{
    // x2 is 2 only at combos 11, 21, 31 and so on; combo 10 or 12 gives 1.
    x2 = combo > 10 && (combo - 1) % 10 == 0 ? 2 : 1;
}

int VanteoBlockMap_Point::NewBlockKind() { return VanteoBlockMap_Challenge::ChallengeBlockKind(*this); }

void VanteoBlockMap_Point::DrawOverlay() { VanteoBlockMap_Challenge::DrawChallengeOverlay(*this); }

int VanteoBlockMap_Point::PointValue(int colour) const
{
    // colour must be 1 to 3. A level outside the table, as with an empty table, gives 1.
    const int level = levels[colour - 1];
    const std::vector<int>& table = m_rates.values;
    return level >= 0 && level < static_cast<int>(table.size()) ? table[static_cast<size_t>(level)] : 1;
}

void VanteoBlockMap_Point::RaiseLevel(int colour, int by)
{
    if (!IsColourKind(colour))
        return;
    const int last = m_rates.Count() - 1;
    int& level = levels[colour - 1];
    // Capped at the last index. With three entries (last 2), level 1 raised by 5 becomes 2.
    level = std::min(level + by, last);
}

void VanteoBlockMap_Point::PlaceMissingPointBlocks()
{
    if (!cells)
        return;
    VanteoBlock* chosen[3] = {};
    for (int colour = 1; colour <= 3; ++colour) {
        bool hasFree = false;
        // A colour is covered by a present point block of it that is in no square, corner or pin;
        // only uncovered colours get a block from PickWeightedBlock.
        for (int i = 0; i < CellCount() && !hasFree; ++i) {
            const VanteoBlock* b = cells[i];
            hasFree = b->present && b->kind == colour && !b->inSquare && !b->corner && !b->pin && b->point;
        }
        if (!hasFree)
            chosen[colour - 1] = PickWeightedBlock(colour);
    }
    for (int colour = 1; colour <= 3; ++colour) {
        VanteoBlock* b = chosen[colour - 1];
        if (!b)
            continue;
        const int value = PointValue(colour);
        // The chosen block shows the colour's current multiplier, both enabled and disabled.
        b->point = 1;
        b->SetNumber(value);
        b->SetNumberDisabled(value);
    }
}

void VanteoBlockMap_Point::StarEvent()
{
    // Runs once the last star blast is done (starBlasts at 0): each colour's level rises by one,
    // and the next FindGroups places point blocks and marks a pin.
    pinFlag = 1;
    checkFlag = 1;
    for (int colour = 1; colour <= 3; ++colour)
        RaiseLevel(colour, 1);
}

void VanteoBlockMap_Point::StarBlastStep()
{
    VanteoBlockMap::StarBlastStep();
    if (starBlasts == 0)
        StarEvent();
}

void VanteoBlockMap_Point::ClickStarSquare(int col, int row)
{
    VanteoBlockMap::ClickStarSquare(col, row);
    // Cleared so the next AfterSettledSearch places point blocks again.
    pointsPlaced = 0;
    if (starBlasts == 0)
        StarEvent();
}

int VanteoBlockMap_Point::FindGroups()
{
    int found = VanteoBlockMap::FindGroups();
    // Runs after the base search, so point blocks land on the found board. Both flags are cleared,
    // so each request is served once.
    if (checkFlag) {
        PlaceMissingPointBlocks();
        checkFlag = 0;
        if (pinFlag) {
            VanteoBlockMap_Challenge::MarkPin(*this);
            pinFlag = 0;
        }
    }
    return found;
}

void VanteoBlockMap_Point::AfterSettledSearch()
{
    // Places point blocks once, until ClearCounters or a star-square click resets pointsPlaced.
    if (!pointsPlaced) {
        PlacePointBlocks();
        pointsPlaced = 1;
    }
}

int VanteoBlockMap_Point::ClearSameKindNear(int col, int row, int kind)
{
    // The colour's level rises before its blocks clear; RaiseLevel ignores kinds that are not
    // colours.
    RaiseLevel(kind, 1);
    checkFlag = 1;
    return VanteoBlockMap::ClearSameKindNear(col, row, kind);
}

int VanteoBlockMap_Point::ClearKind(int kind)
{
    RaiseLevel(kind, 1);
    checkFlag = 1;
    return VanteoBlockMap::ClearKind(kind);
}

int VanteoBlockMap_Point::ClearSound(int c, int m, int s)
{
    // Checked in order. With c 20 and m 2, the combo's sound wins. An s of 0 or exactly 10 falls
    // through to the all-clear sound.
    if (c % 10 == 0)
        return kSoundDoubleChance;
    if (m > 1)
        return kSoundDouble;
    if (s >= 1 && s <= 9)
        return kSoundPointClear;
    if (s > 10)
        return kSoundBigPointClear;
    return kSoundAllClear;
}

void VanteoBlockMap_Point::ClearGroup(int col, int row)
{
    int c = 0;
    const std::vector<int> group = MarkedGroup(col, row, &c);
    if (group.empty())
        return;
    int pointBlocks = 0;
    long long pointValues = 0;
    for (int cell : group) {
        const VanteoBlock* b = cells[cell];
        if (!b->point)
            continue;
        ++pointBlocks;
        pointValues += b->value;
        // Each point block raises its colour's level by the table's level for the current combo.
        RaiseLevel(b->kind, m_rates.LevelOf(combo));
    }
    const int s = static_cast<int>(std::min<long long>(pointValues, INT_MAX));
    int ac, ar;
    FindSquareAnchor(col, row, &ac, &ar);
    const int q = squareCount, h = restCount;
    const int m = magicFactor * x2;
    // With point values 3 and 2 (s 5) and m 2, the multiplier is 10; a chain bonus of 50 and a
    // base of 100 give 1500 points, a big clear. Without point blocks, the multiplier is m alone.
    const long long multiplier = s != 0 ? static_cast<long long>(m) * s : m;
    // Points are worked out wide and saturate at the int range.
    long long wide = (static_cast<long long>(chainBonus) + GroupBaseScore()) * multiplier;
    int points = static_cast<int>(std::clamp<long long>(wide, 0, INT_MAX));
    if (pointsCap > 0 && points >= pointsCap)
        points = pointsCap;
    if (m > 1)
        Post(MSG_DOUBLE_CHANCE);
    if (x2 > 1)
        windows.ShowWithFirstScene(BoardWindows::kDoubleChanceSuccess);
    bigClear = points >= 1000 ? 1 : 0;
    AddBullets(c, points, [&] { ClearGroupBlocks(col, row, points); });
    // Three group clears in a row that hold point blocks set pinFlag and restart the streak; a
    // clear without them resets it.
    pointStreak = pointBlocks > 0 ? pointStreak + 1 : 0;
    if (pointStreak > 2) {
        pinFlag = 1;
        pointStreak = 0;
    }
    Post(MSG_GROUP_CLEARED,
         PayloadWriter().I32(1).I32(c).I32(points).I32(3 * q + h).I32(pointBlocks).I32(pointBlocks).I32(ac).I32(ar));
    if (q >= 5)
        pinFlag = 1;
    RecordBulletGains();
    // ClearSound sees the combo before OnCombo counts it.
    PlaySound(ClearSound(combo, m, s));
    OnCombo();
    // A group of 4 at combo 2 asks for 40 + tuning + 80.
    refillSpeed = RefillSpeedFor(10.0f * static_cast<float>(group.size()) + tuning.refillSpeed + 40.0f * static_cast<float>(combo));
    refillPending = 1;
}

void VanteoBlockMap_Point::OnCombo()
{
    if (combo > 1 && !noComboMode)
        comboEffect.Add(combo, originX + 22.0f * static_cast<float>(width), originY + 22.0f * static_cast<float>(height));
    Post(MSG_COMBO, PayloadWriter().I32(combo));
    if (combo % 10 == 0 && !noComboMode)
        ShowDoubleChancePicture();
    ShowPlusCombo();
    combo += 1;
    checkFlag = 1;
}

void VanteoBlockMap_Point::AfterSingleClick(int, int)
{
    // Only a click on a block that is neither pin nor point breaks the combo and the streak.
    combo = 1;
    pointStreak = 0;
    CloseDoubleChanceAfterMiss();
}

void VanteoBlockMap_Point::ClickSingle(int col, int row)
{
    VanteoBlock* b = CellAt(col, row);
    if (!b || !b->present)
        return;
    const int kind = b->kind, pin = b->pin, fixedFlag = b->fixed, pointFlag = b->point;
    // A point block stays on the board, yet its click is still posted and a refill is still asked
    // for.
    if (!pointFlag) {
        // Any block but a point block leaves, fixed ones too, at the cost of one bullet.
        if (IsColourKind(kind) && bullets[kind - 1] > 0) {
            bullets[kind - 1] -= 1;
            bulletTotals[kind - 1] = std::max(bulletTotals[kind - 1] - 1, 0);
        }
        RemoveClickedBlock(col, row);
    }
    PostBlockClicked(col, row, kind, 1, pin, fixedFlag, pointFlag);
    layoutPending = 1;
    if (!pin && !pointFlag) {
        if (x2 > 1)
            PlaySound(kSoundClickLoss);
        AfterSingleClick(col, row);
    }
    refillPending = 1;
}
