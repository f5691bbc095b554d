// The galaxy starmap window: the modal map that the flight loop's map key, the land key on a
// hypergate, the mission windows and the text reader open to pick jumps, routes and gate
// destinations.
#pragma once

#include <cstdint>

#include "flight/starmap_rules.hpp"

namespace game {

class SdlPlatform;
struct GameState;
class SpaceflightView;
class HudRenderer;

// Runs the window until the player closes it or asks to quit. `focus_system` is a system index to
// show first (-1 none); `view` and `hud` draw the flight scene behind the map when both are given;
// `hypergate` is a hypergate stellar id for choosing a gate's destination (-1 otherwise). The
// caller's placement is the same on return. The view (span and centre) and the borders switch stay
// in the game state; clicks change the route, the link slot and the destination there directly.
StarmapResult TeskStarmap_RunWindow(SdlPlatform& platform, GameState& state, short focus_system, SpaceflightView* view,
                                    HudRenderer* hud, short hypergate);

}  // namespace game
