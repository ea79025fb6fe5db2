// What the pointer does on the board: clicks by kind, single blocks, group clears with their
// score, bullets and combo, the combo panel, and hovering, stars and stones.
#include "board/VanteoBlockMap.h"

#include "data/GameDataXml.h"

#include "kv/KVWnd.h"

#include <helvane/Log.h>
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <deque>

namespace {
using gamedata::SaturatingAdd;

// trunc((m K + loose) (m + M) B) in float, as the score is defined.
int BaseScore(int squares, int loose, const BoardTuning& t, float bonus)
{
    // Worked example with tuning K 4 and M 1: two squares, three loose blocks and bonus 1.5 give
    // (2·4 + 3)·(2 + 1)·1.5 = 49.5, truncated to 49.
    const float m = static_cast<float>(squares);
    const float v = (m * t.bigBlockK + static_cast<float>(loose)) * (m + t.bigBlockM) * bonus;
    // The negated test also catches NaN, which gives 0 because NaN > 0 is false. Values at or
    // above 2e9 give INT_MAX, so the cast below never sees a value past int's range from above.
    if (!(v < 2.0e9f))
        return v > 0 ? INT_MAX : 0;
    return static_cast<int>(std::trunc(v));
}
}

// Routes a click by the kind of block under the pointer. Colour squares clear as groups, loose
// colour blocks go to ClickSingle, stars and stones have their own square and loose paths, and
// every other kind only posts the click.
void VanteoBlockMap::Click(float px, float py)
{
    // No click is taken without cells, while IsBusy reports work, on a quiet board or while a turn
    // is still under way (turnAngle not yet back to 0).
    if (!cells || IsBusy() || quiet || turnAngle != 0)
        return;
    int col, row;
    if (!CellFromPoint(px, py, &col, &row))
        return;
    // Cells are row-major: column 3, row 2 on an 8-wide board is index 3 + 2·8 = 19.
    const int index = col + row * width;
    VanteoBlock* b = cells[index];
    // An empty cell still reports the click, with present 0 and no flags, so the mode can react to
    // clicks on gaps.
    if (!b->present) {
        PostBlockClicked(col, row, b->kind, 0, 0, 0, 0);
        return;
    }
    // Forgetting the hovered cell makes the next Hover redo its marks after the board changes.
    hoverCol = hoverRow = -1;
    switch (b->kind) {
    case 1:
    case 2:
    case 3:
        // A block that is a square's corner or inside one belongs to a group, so the whole group
        // clears and the chain and layout flags are raised; a loose block is a single click.
        if (b->corner || b->inSquare) {
            ClearGroup(col, row);
            chainPending = 1;
            layoutPending = 1;
        } else {
            ClickSingle(col, row);
        }
        break;
    // A star in a square blasts the board; a loose star only turns into the colour
    // ChooseStarColour picks.
    case kBlockStar:
        if (b->corner || b->inSquare)
            ClickStarSquare(col, row);
        else
            TurnStar(index);
        layoutPending = 1;
        break;
    case kBlockStone:
        if (b->corner || b->inSquare) {
            int ac, ar;
            // The stone square is handled from its anchor, since the blast rings and the emptied
            // cells are worked out from the anchor's corner code.
            FindSquareAnchor(col, row, &ac, &ar);
            ClickStoneSquare(ac, ar);
            chainPending = 1;
            layoutPending = 1;
            PlaySound(kSoundBigStone);
        } else {
            PostBlockClicked(col, row, b->kind, 1, b->pin, b->fixed, b->point);
        }
        break;
    default:
        PostBlockClicked(col, row, b->kind, 1, b->pin, b->fixed, b->point);
        layoutPending = 1;
        break;
    }
    // Any click that reached a cell restarts the idle time.
    idleTime = 0;
}

// A single click. Fixed and point blocks stay on the board, but the click is still posted and a
// refill requested. Pins are removed without the combo break of AfterSingleClick.
void VanteoBlockMap::ClickSingle(int col, int row)
{
    VanteoBlock* b = CellAt(col, row);
    if (!b || !b->present)
        return;
    // The flags are read before RemoveClickedBlock, so the posted message reports the block as it
    // was clicked.
    const int kind = b->kind, pin = b->pin, fixedFlag = b->fixed, pointFlag = b->point;
    if (!fixedFlag && !pointFlag)
        RemoveClickedBlock(col, row);
    PostBlockClicked(col, row, kind, 1, pin, fixedFlag, pointFlag);
    layoutPending = 1;
    refillPending = 1;
    if (!pin && !fixedFlag) {
        // x2 is 2 only on the double-chance turn, so a single click then also plays the loss sound
        // before the chain ends.
        if (x2 == 2)
            PlaySound(kSoundClickLoss);
        AfterSingleClick(col, row);
    }
}

void VanteoBlockMap::CloseDoubleChanceAfterMiss()
{
    if (windows.Has(BoardWindows::kDoubleChanceWhite) &&
        (windows.IsShown(BoardWindows::kDoubleChanceWhite) || windows.IsShown(BoardWindows::kDoubleChanceOn)))
        windows.ShowWithFirstScene(BoardWindows::kDoubleChanceFail);
    windows.StopAndHide(BoardWindows::kDoubleChanceOn);
    windows.StopAndHide(BoardWindows::kDoubleChanceWhite);
}

// Removes one clicked block.
void VanteoBlockMap::RemoveClickedBlock(int col, int row)
{
    VanteoBlock* b = cells[col + row * width];
    const int kind = b->kind;
    const bool pin = b->pin;
    // Pending bullet gains go into the replay before the board changes, so they carry their own
    // time.
    RecordBulletGains();
    EmptyCell(col + row * width);
    SetRefillSpeed(tuning.refillSpeed);
    if (!pin)
        PlaySound(kSoundClick);
    float px, py;
    b->GetPosition(&px, &py);
    // The block object outlives EmptyCell here: its position, read after emptying, places the
    // effect where the block stood.
    clearEffect.Add(0, kind, px, py);
}

// Ends a chain after a single click.
void VanteoBlockMap::AfterSingleClick(int col, int row)
{
    // combo is the number of the next link, so a value above 1 means a chain of at least one clear
    // is being broken.
    if (combo > 1)
        PayloadWriter().I32(0).PostTo(Messages(), MSG_COMBO_BREAK);
    // The break effect is drawn only on boards in no-combo mode, at the block's screen position
    // (cell position plus board origin).
    if (noComboMode && combo > 1) {
        if (const VanteoBlock* b = CellAt(col, row)) {
            float px, py;
            b->GetPosition(&px, &py);
            breakEffect.Add(-1, px + originX, py + originY);
        }
    }
    // Unlike CloseDoubleChanceAfterMiss, no check is made that the layout has the white picture;
    // either shown double-chance picture starts the failure animation.
    if (windows.IsShown(BoardWindows::kDoubleChanceWhite) || windows.IsShown(BoardWindows::kDoubleChanceOn))
        windows.ShowWithFirstScene(BoardWindows::kDoubleChanceFail);
    windows.StopAndHide(BoardWindows::kDoubleChanceOn);
    windows.StopAndHide(BoardWindows::kDoubleChanceWhite);
    combo = 1;
}

// Highlights the group holding the cell and fills squareCount, restCount, pointSum, magicFactor
// and chainBonus from it; returns the chain bonus. A cell outside the grid (target -1) finds no
// group, so every grouped block is left unmarked and the counts stay zero.
int VanteoBlockMap::MarkGroup(int col, int row)
{
    if (groups.empty() || !cells)
        return 0;
    squareCount = restCount = pointSum = 0;
    const int target = Inside(col, row) ? col + row * width : -1;
    // The groups list holds cells with -1 separators, which are skipped here.
    for (int cell : groups)
        if (cell >= 0)
            cells[cell]->PlayLeave();
    magicFactor = 1;
    chainBonus = 0;
    const std::vector<int> group = GroupOf(target);
    int squares = 0, magic = 0, chain = 0;
    for (int cell : group) {
        VanteoBlock* b = cells[cell];
        b->PlayEnter();
        // Point values come from the mode's table: their sum saturates rather than wraps.
        if (b->point)
            pointSum = SaturatingAdd(pointSum, b->value);
        // Each square has exactly one block with a nonzero corner code, so corners count squares;
        // their shown magic-turn and clear-bonus marks feed the multiplier and the chain bonus.
        if (b->corner) {
            ++squares;
            if (b->magicTurnShown)
                ++magic;
            if (b->clearBonusShown)
                ++chain;
        }
    }
    squareCount = squares;
    // For squares that share no cells, a group of 2 squares and 3 loose blocks has 11 cells, so
    // restCount is 11 − 6 = 5, which is squares plus loose blocks.
    restCount = static_cast<int>(group.size()) - 3 * squares;
    // The multiplier grows by one per magic corner: two magic squares give 3.
    magicFactor = 1 + magic;
    chainBonus = 10 * chain;
    return chainBonus;
}

// Kinds 1..3 map to bullet stacks 0..2 through kind − 1; any other kind of the group's first cell
// is refused.
std::vector<int> VanteoBlockMap::MarkedGroup(int col, int row, int* colour)
{
    if (groups.empty() || !cells || !Inside(col, row))
        return {};
    MarkGroup(col, row);
    std::vector<int> group = GroupOf(col + row * width);
    if (group.empty())
        return {};
    *colour = cells[group.front()]->kind - 1;
    if (*colour < 0 || *colour > 2) {
        DFLog(LOG_WARN, L"VanteoBlockMap: a group of kind %d has no bullet stack and is not cleared", *colour + 1);
        return {};
    }
    return group;
}

// Clears the group at the cell. Points are (chainBonus + base) × magicFactor × x2, worked in 64
// bits and clamped to [0, INT_MAX], then held to pointsCap when one is set. Example: base 49,
// chain bonus 10, magicFactor 2 and x2 1 give 118, which also sets bigClear.
void VanteoBlockMap::ClearGroup(int col, int row)
{
    int c = 0;
    const std::vector<int> group = MarkedGroup(col, row, &c);
    if (group.empty())
        return;
    const int n = static_cast<int>(group.size());
    int fixedCount = 0;
    for (int cell : group)
        fixedCount += cells[cell]->fixed ? 1 : 0;
    int ac, ar;
    FindSquareAnchor(col, row, &ac, &ar);
    const int m = squareCount, h = restCount;
    const int base = GroupBaseScore();
    const int multiplier = magicFactor * x2;
    long long wide = (static_cast<long long>(chainBonus) + base) * multiplier;
    // pointsCap only applies when positive; -1 means no cap.
    int points = static_cast<int>(std::clamp<long long>(wide, 0, INT_MAX));
    if (pointsCap > 0 && points >= pointsCap)
        points = pointsCap;
    // Any multiplier above 1 posts a double chance, but only the x2 turn shows the success
    // picture.
    if (multiplier > 1) {
        Messages().Post(MSG_DOUBLE_CHANCE, nullptr, 0);
        PlaySound(kSoundDouble);
        if (x2 == 2)
            windows.ShowWithFirstScene(BoardWindows::kDoubleChanceSuccess);
    }
    bigClear = points >= 100 ? 1 : 0;
    // The group's blocks are queued inside AddBullets, between adding the points and taking off
    // the overflow.
    AddBullets(c, points, [&] { ClearGroupBlocks(col, row, points); });
    // The fourth value, 3m + h, equals the group's cell count, since restCount was size − 3m.
    Post(MSG_GROUP_CLEARED, PayloadWriter().I32(1).I32(c).I32(points).I32(3 * m + h).I32(0).I32(fixedCount).I32(ac).I32(ar));
    // Reported after AddBullets, so the replay's gain is net of any overflow already recorded as a
    // fire.
    RecordBulletGains();
    // OnCombo still sees the link number of this clear and raises combo after it.
    OnCombo();
    // Refill speed grows by 10 per cleared block and 40 per combo (already raised). With 11
    // blocks, base 300 and combo 3 the input is 110 + 300 + 120 = 530.
    refillSpeed = RefillSpeedFor(10.0f * static_cast<float>(n) + tuning.refillSpeed + 40.0f * static_cast<float>(combo));
    refillPending = 1;
}

namespace {
// Gives the square's top-left cell from its anchor and corner code: 2 means the anchor is
// top-right, 3 bottom-right and 4 bottom-left; 1 or any other code means top-left.
void SquareTopLeft(int corner, int ac, int ar, int* tx, int* ty)
{
    switch (corner) {
    case 2:
        *tx = ac - 1, *ty = ar;
        break;
    case 3:
        *tx = ac - 1, *ty = ar - 1;
        break;
    case 4:
        *tx = ac, *ty = ar - 1;
        break;
    default:
        *tx = ac, *ty = ar;
        break;
    }
}
}

int VanteoBlockMap::GroupBaseScore() const
{
    // The loose count is restCount − squareCount, which is the group size minus four cells per
    // square.
    return BaseScore(squareCount, restCount - squareCount, tuning, tuning.ComboBonus(combo));
}

// Example: 380 bullets plus 50 points make 430. The excess of 30 is posted and recorded as a fire
// of that colour, then taken from both the stack and its running total, leaving 400.
void VanteoBlockMap::AddBullets(int c, int points, const std::function<void()>& clearBlocks)
{
    bullets[c] = SaturatingAdd(bullets[c], points);
    bulletTotals[c] = SaturatingAdd(bulletTotals[c], points);
    clearBlocks();
    if (bullets[c] > kMaxBullets) {
        const int excess = bullets[c] - kMaxBullets;
        Post(MSG_BULLET_OVERFLOW, PayloadWriter().I32(c).I32(excess));
        if (c == 0)
            RecordFire0(excess);
        else if (c == 1)
            RecordFire1(excess);
        else
            RecordFire2(excess);
        bulletTotals[c] -= excess;
        bullets[c] = kMaxBullets;
    }
}

// The groups list is flat: each group's cells end with a -1. Segments are scanned in turn, and the
// first one holding the cell is erased with its separator; a last segment without -1 is handled
// too. A cell in no group leaves the list unchanged.
void VanteoBlockMap::RemoveGroup(int index)
{
    for (auto it = groups.begin(); it != groups.end();) {
        auto end = std::find(it, groups.end(), -1);
        const bool holds = std::find(it, end, index) != end;
        if (end != groups.end())
            ++end;
        if (holds) {
            groups.erase(it, end);
            return;
        }
        it = end;
    }
}

// The order matters: the anchor's corner code is read before EmptyCell, and the group leaves the
// list before its blocks are queued, so Hover and MarkGroup no longer find it.
void VanteoBlockMap::TakeSquare(int col, int row, int points, int* anchorCell, int* tx, int* ty)
{
    int ac, ar;
    FindSquareAnchor(col, row, &ac, &ar);
    clearTimer = tuning.clearTimer;
    clearBatches = 0;
    clearExtra = 0;
    *anchorCell = ac + ar * width;
    VanteoBlock* anchor = cells[*anchorCell];
    SquareTopLeft(anchor->corner, ac, ar, tx, ty);
    RemoveGroup(col + row * width);
    AddSquareClearEntries(anchor, points);
    EmptyCell(*anchorCell);
}

// Queues the group's clear as a flood from the square. The square's three other cells form the
// first wave, and each later wave adds the present, non-pin blocks of the same kind next to the
// last one. A -1 separates waves in clearQueue, and every wave adds clearTimerAccel to clearExtra.
void VanteoBlockMap::ClearGroupBlocks(int col, int row, int points)
{
    if (!cells || !Inside(col, row))
        return;
    // visited marks every cell already looked at, matching or not, so each cell is checked once.
    std::fill(visited, visited + CellCount(), 0);
    int anchorCell, tx, ty;
    TakeSquare(col, row, points, &anchorCell, &tx, &ty);
    // An emptied cell keeps its kind.
    const int kind = cells[anchorCell]->kind;
    std::deque<int> wave;
    const int square[4][2] = {{tx, ty}, {tx + 1, ty}, {tx, ty + 1}, {tx + 1, ty + 1}};
    for (const auto& s : square) {
        if (!Inside(s[0], s[1]))
            continue;
        const int cell = s[0] + s[1] * width;
        visited[cell] = 1;
        wave.push_back(cell);
        if (cell != anchorCell)
            clearQueue.push_back(cell);
    }
    wave.push_back(-1);
    while (!wave.empty()) {
        const int cell = wave.front();
        wave.pop_front();
        // The marker closes a wave: if cells follow it, a new marker goes behind them for the next
        // wave; if not, the flood is over.
        if (cell == -1) {
            if (wave.empty())
                break;
            clearQueue.push_back(-1);
            wave.push_back(-1);
            clearExtra += tuning.clearTimerAccel;
            continue;
        }
        static constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : kDirs) {
            const int c = cell % width + d[0], r = cell / width + d[1];
            if (!Inside(c, r))
                continue;
            const int n = c + r * width;
            if (visited[n])
                continue;
            visited[n] = 1;
            const VanteoBlock* b = cells[n];
            if (b->present && !b->pin && b->kind == kind) {
                wave.push_back(n);
                clearQueue.push_back(n);
            }
        }
    }
    // With nothing queued, the timer starts at the last-step value.
    if (clearQueue.empty())
        clearTimer = tuning.clearTimerLast;
}

// Another way to queue a group's clear. Blocks flagged inSquare are emptied at once; the group's
// other blocks are queued in rings around the 2×2 square, nearest first. Ring i covers the rows ty
// − i and ty + 1 + i and the columns tx − i and tx + 1 + i. Every ring ends with a -1 and speeds
// the timer, even when it took nothing.
void VanteoBlockMap::QueueGroupClear(int col, int row, int points)
{
    if (!cells || !Inside(col, row))
        return;
    const std::vector<int> group = GroupOf(col + row * width);
    int anchorCell, tx, ty;
    TakeSquare(col, row, points, &anchorCell, &tx, &ty);
    std::vector<uint8_t> pending(CellCount(), 0);
    int left = 0;
    for (int cell : group) {
        if (cell == anchorCell)
            continue;
        if (cells[cell]->inSquare) {
            EmptyCell(cell);
            continue;
        }
        pending[cell] = 1;
        ++left;
    }
    // The loop stops once every pending block is queued, or when the ring distance reaches the
    // board's width.
    for (int i = 1; left > 0 && i < width; ++i) {
        auto take = [&](int c, int r) {
            if (!Inside(c, r) || !pending[c + r * width])
                return;
            pending[c + r * width] = 0;
            clearQueue.push_back(c + r * width);
            --left;
        };
        for (int c = tx - i; c <= tx + 1 + i; ++c) {
            take(c, ty - i);
            take(c, ty + 1 + i);
        }
        for (int r = ty - i + 1; r <= ty + i; ++r) {
            take(tx - i, r);
            take(tx + 1 + i, r);
        }
        clearQueue.push_back(-1);
        clearExtra += tuning.clearTimerAccel;
    }
    if (clearQueue.empty())
        clearTimer = tuning.clearTimerLast;
}

// Runs once per group clear. It shows and posts the link, plays the link's sound, then raises
// combo.
void VanteoBlockMap::OnCombo()
{
    // The combo effect is placed 22 pixels per column and per row from the board origin.
    if (combo > 1 && !noComboMode)
        comboEffect.Add(combo, originX + 22.0f * static_cast<float>(width), originY + 22.0f * static_cast<float>(height));
    Post(MSG_COMBO, PayloadWriter().I32(combo));
    // Every tenth link (10, 20, …) opens the double chance. combo then becomes 11, 21, …, and
    // UpdateX2 makes the next clear count twice.
    if (combo % 10 == 0) {
        if (!noComboMode) {
            PlaySound(kSoundDoubleChance);
            ShowDoubleChancePicture();
        } else {
            PlaySound(kSoundAllClear);
        }
    } else if (magicFactor * x2 == 1) {
        if (const int sound = MagicComboSound(); sound >= 0)
            PlaySound(sound);
    }
    ShowPlusCombo();
    combo += 1;
}

int VanteoBlockMap::MagicComboSound() const
{
    // Only a no-combo board at combo 1 gets -1 (no sound).
    return !noComboMode || combo > 1 ? kSoundAllClear : -1;
}

void VanteoBlockMap::ShowDoubleChancePicture()
{
    windows.ShowWithFirstScene(BoardWindows::kDoubleChanceOn);
}

// The three plus-combo windows take turns: the first hidden one is shown, and visible ones whose
// animation ended are restarted on the way.
void VanteoBlockMap::ShowPlusCombo()
{
    if (!comboPanel)
        return;
    for (auto id : {BoardWindows::kPlusCombo1, BoardWindows::kPlusCombo2, BoardWindows::kPlusCombo3}) {
        if (!windows.Has(id))
            continue;
        if (windows.IsVisible(id)) {
            if (windows.AnimationEnded(id))
                windows.RestartFirstScene(id);
            continue;
        }
        windows.ShowWithFirstScene(id);
        break;
    }
    // The double-chance pictures stay only on a tenth link.
    if (combo % 10 != 0) {
        windows.StopAndHide(BoardWindows::kDoubleChanceOn);
        windows.StopAndHide(BoardWindows::kDoubleChanceWhite);
    }
}

// x2 is 2 only when combo is 11, 21, 31, …, which is the clear right after a tenth link. Quiet and
// no-combo boards keep their x2.
void VanteoBlockMap::UpdateX2(float)
{
    if (noComboMode || quiet)
        return;
    x2 = combo > 10 && (combo - 1) % 10 == 0 ? 2 : 1;
}

// The panel is hidden below combo 3. From there the digits show the links made so far (combo − 1,
// held to 999).
void VanteoBlockMap::UpdateComboDisplay(float seconds)
{
    UpdateX2(seconds);
    if (!comboPanel)
        return;
    if (noComboMode) {
        if (comboPanel->IsVisible())
            windows.HideAtOnce(BoardWindows::kComboPanel);
        return;
    }
    const bool hasDigits = windows.Has(BoardWindows::kNumCombo);
    if (combo < 3) {
        if (windows.IsShown(BoardWindows::kComboPanel)) {
            comboPanel->SetVisible(false);
            if (hasDigits) {
                comboDigits.m_bVisible = 0;
                comboDigits.Update(seconds);
            }
            bonusDigits[0].m_bVisible = bonusDigits[1].m_bVisible = false;
        }
        return;
    }
    if (!windows.IsShown(BoardWindows::kComboPanel))
        windows.ShowWithFirstScene(BoardWindows::kComboPanel);
    if (hasDigits) {
        comboDigits.SetValue(std::min(combo - 1, 999));
        comboDigits.Update(seconds);
        comboDigits.m_bVisible = 1;
    }
    // Example: bonus 1.5 gives v = 15, showing "1" and "5". The tens digit shows only from v 10
    // and the units from v 1. Hundreds are dropped by v % 100.
    const int v = static_cast<int>(tuning.ComboBonus(combo) * 10.0f);
    char name[16];
    std::snprintf(name, sizeof name, "%d", (v % 100) / 10);
    bonusDigits[0].Play(name);
    bonusDigits[0].m_bVisible = v >= 10;
    std::snprintf(name, sizeof name, "%d", v % 10);
    bonusDigits[1].Play(name);
    bonusDigits[1].m_bVisible = v >= 1;
    bonusDigits[0].Update(seconds);
    bonusDigits[1].Update(seconds);
}

// The replay can be written only once per game.
bool VanteoBlockMap::SaveRecording()
{
    if (!replay)
        return false;
    TiXmlDocument doc;
    // TinyXML's InsertEndChild adds a copy, so the replay element can be released right after.
    doc.InsertEndChild(*replay);
    replay.reset();
    return gamedata::SaveXmlFile("data/PlayData/BattleYour.gst", doc);
}

// Appends a Rep element with the play time T and one attribute; LinkEndChild passes it to the
// replay. Without a replay nothing is recorded.
void VanteoBlockMap::AddRep(const char* attribute, int value)
{
    if (!replay)
        return;
    auto* rep = new TiXmlElement("Rep");
    char time[64];
    std::snprintf(time, sizeof time, "%f", static_cast<double>(playTime));
    rep->SetAttribute("T", time);
    rep->SetAttribute(attribute, value);
    replay->LinkEndChild(rep);
}

// Records each bullet stack's gain since the last report as B0..B2 in the replay and as a message.
// The reported totals then catch up, so the same gain is never sent twice.
void VanteoBlockMap::RecordBulletGains()
{
    for (int i = 0; i < 3; ++i) {
        if (bulletTotals[i] == reportedTotals[i])
            continue;
        const int difference = bulletTotals[i] - reportedTotals[i];
        char name[16];
        std::snprintf(name, sizeof name, "B%d", i);
        AddRep(name, difference);
        Post(MSG_BULLET_GAIN, PayloadWriter().I32(i).I32(difference));
        reportedTotals[i] = bulletTotals[i];
    }
}

// A0..A2 record a fire by bullet colour, A3 a special fire, and S0 a marker.
void VanteoBlockMap::RecordFire0(int power) { AddRep("A0", power); }
void VanteoBlockMap::RecordFire1(int power) { AddRep("A1", power); }
void VanteoBlockMap::RecordFire2(int power) { AddRep("A2", power); }
void VanteoBlockMap::RecordFireSpecial(int power) { AddRep("A3", power); }
void VanteoBlockMap::RecordMarker() { AddRep("S0", 0); }

// ---- Hover, stars and stones ------------------------------------------------------------------

void VanteoBlockMap::Hover(float px, float py)
{
    // Tracks the hovered cell and redoes the highlights only when the cell changes.
    if (quiet || !cells)
        return;
    int col, row;
    const bool inside = CellFromPoint(px, py, &col, &row);
    // The same cell as before, including a repeated (-1, -1) outside the grid, changes nothing.
    if (col == hoverCol && row == hoverRow)
        return;
    const bool oldValid = Inside(hoverCol, hoverRow);
    // While the board is busy or turning, or the pointer is off the grid, every mark is dropped
    // and the hover forgotten.
    if (IsBusy() || turnAngle != 0 || !inside) {
        if (oldValid)
            cells[hoverCol + hoverRow * width]->PlayLeave();
        MarkGroup(-1, -1);
        hoverCol = hoverRow = -1;
        return;
    }
    // Moving inside the same square, by equal anchors, only stores the new cell and keeps the
    // marks.
    if (oldValid) {
        int nc, nr, oc, orow;
        FindSquareAnchor(col, row, &nc, &nr);
        FindSquareAnchor(hoverCol, hoverRow, &oc, &orow);
        if (nc == oc && nr == orow) {
            hoverCol = col;
            hoverRow = row;
            return;
        }
    }
    // Star hovers and marks on every cell are reset before the new cell is marked.
    for (int i = 0; i < CellCount(); ++i) {
        cells[i]->SetStarHover(0);
        cells[i]->PlayLeave();
    }
    squareCount = restCount = 0;
    VanteoBlock* b = cells[col + row * width];
    if (b->present) {
        // A colour square marks its group and a pin marks every block of its kind. Only a loose
        // block that is neither fixed nor a point block is marked alone.
        if (IsColourKind(b->kind)) {
            pointSum = 0;
            if (b->corner || b->inSquare)
                MarkGroup(col, row);
            else if (b->pin)
                HighlightKind(col, row);
            else if (!b->fixed && !b->point)
                HoverSingle(col, row);
        } else if (b->kind == kBlockStar) {
            HoverStar(col, row);
        } else if (b->kind == kBlockStone) {
            HoverStone(col, row);
        }
    }
    hoverCol = col;
    hoverRow = row;
}

void VanteoBlockMap::HoverSingle(int col, int row)
{
    if (VanteoBlock* b = CellAt(col, row))
        b->PlayEnter();
}

// A loose star shows the colour a click would give it, since the same ChooseStarColour decides
// both.
void VanteoBlockMap::HoverStar(int col, int row)
{
    int ac, ar;
    FindSquareAnchor(col, row, &ac, &ar);
    VanteoBlock* a = CellAt(ac, ar);
    if (!a)
        return;
    if (a->corner == 0 && !a->inSquare) {
        int colour = 1;
        ChooseStarColour(col + row * width, &colour);
        a->SetStarHover(colour);
    }
    a->PlayEnter();
}

// A stone square marks itself and every loose stone, which are the blocks QueueStoneBlast would
// queue.
void VanteoBlockMap::HoverStone(int col, int row)
{
    int ac, ar;
    FindSquareAnchor(col, row, &ac, &ar);
    VanteoBlock* a = CellAt(ac, ar);
    if (!a || a->corner == 0)
        return;
    a->PlayEnter();
    for (int i = 0; i < CellCount(); ++i) {
        VanteoBlock* b = cells[i];
        if (b->present && b->corner == 0 && !b->inSquare && b->kind == kBlockStone)
            b->PlayEnter();
    }
}

void VanteoBlockMap::HighlightKind(int col, int row)
{
    const VanteoBlock* target = CellAt(col, row);
    if (!target)
        return;
    for (int i = 0; i < CellCount(); ++i)
        cells[i]->PlayLeave();
    for (int i = 0; i < CellCount(); ++i)
        if (cells[i]->present && cells[i]->kind == target->kind)
            cells[i]->PlayEnter();
}

// A score preview that doubles per magic corner (g 2 gives 4, held to 64 from g 6). It leaves out
// x2 and pointsCap, adds 10 per clear-bonus corner, and uses n − 4m loose blocks. It returns the
// points it also stores.
int VanteoBlockMap::GroupScore(int col, int row, int* points)
{
    *points = 0;
    if (groups.empty() || !Inside(col, row))
        return 0;
    const std::vector<int> group = GroupOf(col + row * width);
    if (group.empty())
        return 0;
    int n = static_cast<int>(group.size()), m = 0, g = 0, k = 0;
    for (int cell : group) {
        const VanteoBlock* b = cells[cell];
        if (b->corner) {
            ++m;
            g += b->magicTurnShown ? 1 : 0;
            k += b->clearBonusShown ? 1 : 0;
        }
    }
    const int factor = g >= 6 ? 64 : 1 << g;
    const int base = BaseScore(m, n - 3 * m - m, tuning, tuning.ComboBonus(combo));
    const long long wide = static_cast<long long>(factor) * (10LL * k + base);
    *points = static_cast<int>(std::clamp<long long>(wide, 0, INT_MAX));
    return *points;
}

// Picks a star's colour. First it tries the four 2×2 squares that contain the star, whose other
// three cells must be loose, plain and present. Their kinds must agree, with stars standing in for
// any. The square using the fewest stars wins, and on a tie the earlier one. Then it returns 1.
int VanteoBlockMap::ChooseStarColour(int index, int* colour)
{
    *colour = 1;
    if (!cells || index < 0 || index >= CellCount())
        return 0;
    const int sc = index % width, sr = index / width;
    const int candidates[4][3][2] = {
        {{sc, sr - 1}, {sc - 1, sr - 1}, {sc - 1, sr}},
        {{sc, sr - 1}, {sc + 1, sr - 1}, {sc + 1, sr}},
        {{sc - 1, sr}, {sc, sr + 1}, {sc - 1, sr + 1}},
        {{sc + 1, sr}, {sc, sr + 1}, {sc + 1, sr + 1}},
    };
    int best = -1, bestStars = 99, bestColour = 0;
    for (int c = 0; c < 4; ++c) {
        int kinds[3];
        bool usable = true;
        for (int i = 0; i < 3 && usable; ++i) {
            const VanteoBlock* b = CellAt(candidates[c][i][0], candidates[c][i][1]);
            usable = b && b->present && b->corner == 0 && !b->inSquare && !b->fixed && !b->pin && !b->point &&
                     b->kind != kBlockStone && b->kind != kBlockBuffer && b->kind != kBlockWall && b->kind != 0;
            if (usable)
                kinds[i] = b->kind;
        }
        if (!usable)
            continue;
        const int a = kinds[0], b = kinds[1], d = kinds[2];
        int found = 0;
        // When the first cell is no star, its kind must be below 4 and the others must match it or
        // be stars. Otherwise the first non-star kind decides; a square of three stars gives
        // nothing.
        if (a != kBlockStar) {
            if ((b == a || b == kBlockStar) && (d == a || d == kBlockStar) && a < 4)
                found = a;
        } else if (b != kBlockStar) {
            if (d == b || d == kBlockStar)
                found = b;
        } else if (d != kBlockStar) {
            found = d;
        }
        if (!found)
            continue;
        const int stars = (a == kBlockStar) + (b == kBlockStar) + (d == kBlockStar);
        if (stars < bestStars) {
            best = c;
            bestStars = stars;
            bestColour = found;
        }
    }
    if (best >= 0) {
        *colour = bestColour;
        return 1;
    }
    // With no square possible the result is 0, and the colour comes from the four neighbours of
    // colour kinds that are not pins. Neighbours in a scoring group count first, then plain
    // neighbours, then the sum of group scores. On a full tie the lower kind wins, so a star with
    // no such neighbours becomes colour 1.
    int adjacent[4] = {}, scoring[4] = {};
    long long sums[4] = {};
    static constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& dir : kDirs) {
        const int c = sc + dir[0], r = sr + dir[1];
        const VanteoBlock* b = CellAt(c, r);
        if (!b || !b->present || !IsColourKind(b->kind))
            continue;
        int score = 0;
        GroupScore(c, r, &score);
        if (b->pin)
            continue;
        ++adjacent[b->kind];
        if (score > 0) {
            ++scoring[b->kind];
            sums[b->kind] += score;
        }
    }
    auto better = [&](int x, int y) {
        if (scoring[x] != scoring[y])
            return scoring[x] > scoring[y] ? x : y;
        if (adjacent[x] != adjacent[y])
            return adjacent[x] > adjacent[y] ? x : y;
        if (sums[x] != sums[y])
            return sums[x] > sums[y] ? x : y;
        return x;
    };
    *colour = better(better(1, 2), 3);
    return 0;
}

// The star stays in its cell and only changes kind. The clear effect shows the star leaving, and
// the click is posted with the star kind it had.
void VanteoBlockMap::TurnStar(int index)
{
    if (!cells || index < 0 || index >= CellCount())
        return;
    int colour = 1;
    ChooseStarColour(index, &colour);
    VanteoBlock* b = cells[index];
    float px, py;
    b->GetPosition(&px, &py);
    clearEffect.Add(0, kBlockStar, px, py);
    b->kind = colour;
    PlaySound(kSoundClickStar);
    PostBlockClicked(index % width, index / width, kBlockStar, 1, 0, 0, 0);
}

// starBlasts counts the star squares on the board, two for a magic one. Example: one plain and one
// magic square give 3. This blast's effect shows 300 (0 on no-combo boards). The count then falls
// to 2, so the ordinary sound plays; the last-blast sound plays only when it reaches 0.
void VanteoBlockMap::ClickStarSquare(int col, int row)
{
    if (!cells || !Inside(col, row))
        return;
    starBlasts = 0;
    for (int i = 0; i < CellCount(); ++i) {
        const VanteoBlock* b = cells[i];
        if (b->present && b->kind == kBlockStar && b->corner)
            starBlasts += b->magicTurnShown ? 2 : 1;
    }
    int ac, ar;
    FindSquareAnchor(col, row, &ac, &ar);
    VanteoBlock* a = cells[ac + ar * width];
    float px, py;
    a->GetPosition(&px, &py);
    clearEffect2.Add(noComboMode, 1, kBlockStar, 0, noComboMode ? 0 : starBlasts * 100, px, py);
    EmptyCell(ac + ar * width);
    ClearAllBlocks();
    starBlasts -= 1;
    starTimer = 0.5f;
    PlaySound(starBlasts == 0 ? kSoundBigStarLast : kSoundBigStar);
    Post(MSG_BIG_STAR, PayloadWriter().I32(col).I32(row));
    refillSpeed = RefillSpeedFor(tuning.refillSpeed);
}

namespace {
// Visits the ring at Chebyshev distance i around (cx, cy) in the board's walking order.
template <typename Visit>
void WalkRing(int cx, int cy, int i, Visit visit)
{
    // Each step visits one cell of each side, 2i cells per side and 8i per ring, with no cell
    // visited twice. Ring 1 is the eight cells around the centre.
    for (int s = 0; s < 2 * i; ++s) {
        visit(cx + i, cy - i + s);
        visit(cx - i, cy - i + 1 + s);
        visit(cx - i + 1 + s, cy + i);
        visit(cx - i + s, cy - i);
    }
}

// Queues, ring by ring outwards from (cx, cy) up to the board's width, the cells whose block
// `take` accepts, and returns how many. Every ring that queues a cell speeds the clearing up
// and, with `markRings`, ends with a -1 marker in the queue.
template <typename Take>
int QueueRings(VanteoBlockMap& board, int cx, int cy, bool markRings, Take take)
{
    // Rings run from distance 1 to width − 1; CellAt gives no block for cells off the board, and a
    // ring that takes no block adds neither a marker nor speed.
    int queued = 0;
    for (int i = 1; i < board.width; ++i) {
        int added = 0;
        WalkRing(cx, cy, i, [&](int c, int r) {
            const VanteoBlock* b = board.CellAt(c, r);
            if (b && take(*b)) {
                board.clearQueue.push_back(c + r * board.width);
                ++added;
            }
        });
        if (added) {
            if (markRings)
                board.clearQueue.push_back(-1);
            board.clearExtra += board.tuning.clearTimerAccel;
        }
        queued += added;
    }
    return queued;
}
}

// Queues the loose stones, those outside any square, in rings around the stone square's top-left
// cell, with no ring markers. It restarts the clear timers and returns how many stones it queued.
int VanteoBlockMap::QueueStoneBlast(int col, int row)
{
    const VanteoBlock* anchor = CellAt(col, row);
    if (!anchor)
        return 0;
    int tx, ty;
    SquareTopLeft(anchor->corner, col, row, &tx, &ty);
    clearBatches = 0;
    clearExtra = 0;
    clearTimer = tuning.clearTimer;
    int queued = QueueRings(*this, tx, ty, false, [](const VanteoBlock& b) {
        return b.present && b.kind == kBlockStone && b.corner == 0 && !b.inSquare;
    });
    if (clearQueue.empty())
        clearTimer = tuning.clearTimerLast;
    return queued;
}

// Blasts a stone square from its anchor. A magic-marked square only loses its mark and stays.
// Otherwise its four cells are emptied by the anchor's corner code, and the four count with the
// queued stones.
void VanteoBlockMap::ClickStoneSquare(int col, int row)
{
    VanteoBlock* a = CellAt(col, row);
    if (!a)
        return;
    int n = QueueStoneBlast(col, row);
    if (a->corner) {
        float px, py;
        a->GetPosition(&px, &py);
        clearEffect2.Add(noComboMode, 1, kBlockStone, bigClear, 0, px, py);
        if (a->magicTurnShown) {
            // A magic-turn stone square loses its mark first and needs a second click.
            a->magicTurnShown = 0;
        } else {
            const int i = col + row * width;
            int others[3];
            switch (a->corner) {
            case 1:
                others[0] = i + 1, others[1] = i + width + 1, others[2] = i + width;
                break;
            case 2:
                others[0] = i - 1, others[1] = i + width - 1, others[2] = i + width;
                break;
            case 3:
                others[0] = i - 1, others[1] = i - width - 1, others[2] = i - width;
                break;
            default:
                others[0] = i + 1, others[1] = i - width + 1, others[2] = i - width;
                break;
            }
            EmptyCell(i);
            // Only the index range is checked before emptying the other three cells.
            for (int o : others)
                if (o >= 0 && o < CellCount())
                    EmptyCell(o);
            n += 4;
        }
    }
    Post(MSG_BIG_STONE);
    AddRep("A4", 0);
    // The timer is set to the normal step again here, even when QueueStoneBlast set the last-step
    // value for an empty queue.
    clearTimer = tuning.clearTimer;
    clearBatches = 0;
    // Example: 5 queued stones plus the 4 square cells give 90 + the base refill speed.
    refillSpeed = RefillSpeedFor(10.0f * static_cast<float>(n) + tuning.refillSpeed);
}

// Queues every present, non-pin block of the kind of the block at the cell, ring by ring outwards,
// with a -1 after each ring that took a block. The kind argument is ignored. bigClear becomes 9
// when anything was queued.
int VanteoBlockMap::ClearSameKindNear(int col, int row, int)
{
    const VanteoBlock* centre = CellAt(col, row);
    if (!centre)
        return 0;
    const int kind = centre->kind;
    clearExtra = 0;
    clearTimer = tuning.clearTimer;
    // Emptied cells keep their old kind: only blocks that are there are cleared.
    int queued = QueueRings(*this, col, row, true,
                            [kind](const VanteoBlock& b) { return b.present && b.kind == kind && !b.pin; });
    if (clearQueue.empty())
        clearTimer = tuning.clearTimerLast;
    else
        bigClear = 9;
    return queued;
}

// Empties every present block of the kind at once, with no queue or timer, each with its own clear
// effect; returns how many were removed.
int VanteoBlockMap::ClearKind(int kind)
{
    if (!cells)
        return 0;
    int count = 0;
    for (int i = 0; i < CellCount(); ++i) {
        VanteoBlock* b = cells[i];
        if (!b->present || b->kind != kind)
            continue;
        float px, py;
        b->GetPosition(&px, &py);
        clearEffect2.Add(noComboMode, 0, b->kind, 9, 0, px, py);
        EmptyCell(i);
        ++count;
    }
    return count;
}
