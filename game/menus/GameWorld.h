// The game's own seams, which the scenes hand to the game logic they make: boards post into the
// scene queue, play through the sound table and draw from the process's generator, with their
// tuning read from the options, the mode configuration and the selected stage at every new
// game; the lane's units also ask the animation library how long their animations last; the
// battle's ghost draws its line in the default font and finds a replay in the data folder's index.
#pragma once

#include "board/BoardTuning.h"
#include "lane/LaneContext.h"
#include "board/VanteoBlockMap.h"
#include "lane/PlayerGhost.h"

BoardWorld GameBoardWorld();
// The tuning of the options (clear timeline), the mode configuration and the selected stage.
BoardTuning GameBoardTuning();
LaneContext GameLaneContext();
GhostWorld GameGhostWorld();
