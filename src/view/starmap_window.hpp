// The galaxy starmap window: the modal map the flight loop, the mission windows and the text reader
// open. Until the map itself is built this is a stand-in that returns at once.
#pragma once

#include <cstdint>

namespace game {

class SdlPlatform;
struct GameState;
class SpaceflightView;
class HudRenderer;

struct StarmapResult {
    std::int32_t quit = 0;     // 1 when the platform has seen a request to quit
    std::int16_t system = -1;  // the chosen system index; -1 for none
};

// Runs the window until the player closes it or asks to quit. `focus_system` is a system index to
// show first (-1 none); `view` and `hud` draw the flight scene behind the map when both are given;
// `hypergate` is a hypergate stellar id for choosing a gate's destination (-1 otherwise). The
// caller's placement is the same on return.
//
// The stand-in logs one Todo line, chooses nothing and reports a pending quit.
StarmapResult TeskStarmap_RunWindow(SdlPlatform& platform, GameState& state, short focus_system, SpaceflightView* view,
                                    HudRenderer* hud, short hypergate);

}  // namespace game
