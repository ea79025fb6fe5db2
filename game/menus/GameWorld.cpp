/*
 * Each function builds a new value on every call from process-wide singletons and configuration,
 * so callers get the settings current at that moment. The board, lane and ghost seams all post to
 * the same scene-queue and sound-table sinks. The tuning is a field-by-field copy of the option
 * and mode values, plus a table of combo bonuses and the data of the selected stage. The ghost's
 * text and file callbacks are lambdas that reach the font and resource singletons only when they
 * are called.
 */
#include "menus/GameWorld.h"

#include "data/ModeConfig.h"
#include "data/Options.h"
#include "board/GameSinks.h"
#include "engine/FontManager.h"

#include <helvane/ResourceFileManager.h>
#include <win32/Text.h>

BoardWorld GameBoardWorld()
{
    return BoardWorld{GetSceneQueueSink(), GetSoundTableSink(), GetGameRandom()};
}

BoardTuning GameBoardTuning()
{
    BoardTuning t;
    t.clearTimer = GameConfig.blockClearTimer;
    t.clearTimerLast = GameConfig.blockClearTimerLast;
    t.clearTimerMin = GameConfig.blockClearTimerMin;
    t.clearTimerMax = GameConfig.blockClearTimerMax;
    t.clearTimerAccel = GameConfig.blockClearTimerAccel;
    t.clearMaxCountA = GameConfig.blockClearMaxCountA;
    t.clearMaxCountB = GameConfig.blockClearMaxCountB;
    t.clearMaxCountSpeed = GameConfig.blockClearMaxCountSpeed;
    t.modeFactor = ModeConfig.blockClearTimerModeFactor;
    t.rotateTime = ModeConfig.rotateTime;
    t.refillSpeed = ModeConfig.refillSpeed;
    t.maxRefillSpeed = ModeConfig.maxRefillSpeed;
    t.bigBlockK = ModeConfig.bigBlockK;
    t.bigBlockM = ModeConfig.bigBlockM;
    // Combo counts start at one, so entry c holds the bonus for a combo of c + 1. For example,
    // comboBonus[0] is GetComboBonus(1).
    for (int c = 0; c < BoardTuning::kComboSteps; ++c)
        t.comboBonus[c] = GetComboBonus(c + 1);
    t.randomSeed = ModeConfig.randomSeed;
    if (const StageRecord* stage = ModeConfig.currentStage) {
        t.hasStage = 1;
        t.stageSeed = stage->seed;
        for (int k = 0; k < BoardTuning::kKinds; ++k)
            t.weights[k] = stage->weights[k];
    } else {
        // Nothing writes stageSeed or weights on this path, so they keep whatever a default
        // BoardTuning holds. Only hasStage shows that no stage was selected.
        t.hasStage = 0;
    }
    return t;
}

LaneContext GameLaneContext()
{
    return LaneContext(GetSceneQueueSink(), GetSoundTableSink(), GetAnimationLibraryLengths());
}

GhostWorld GameGhostWorld()
{
    GhostWorld world{GetSceneQueueSink(), GetSoundTableSink()};
    world.textWidth = [](const std::wstring& text) {
        // The width is the cx of the default font's measurement, truncated to int.
        return static_cast<int>(FTFont::GetSingleton().MeasureDefault(text.c_str()).cx);
    };
    world.drawText = [](int x, int y, uint32_t colour, const std::wstring& text) {
        FTFont::GetSingleton().DrawDefault(x, y, colour, text.c_str());
    };
    world.findDataFile = [](const std::string& name) {
        const wchar_t* found = CResourceFileManager::GetSingleton().GetFullPathNameW(platform::Widen(name).c_str(),
                                                                                     kResourceData);
        // The resource manager returns null when the name is not in the data index, and the
        // callback then returns an empty string.
        return found ? platform::Narrow(found) : std::string();
    };
    return world;
}
