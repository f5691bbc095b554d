// The new-pilot flow: from the main menu's NEW PILOT to a new game ready to fly.
#pragma once

#include <functional>

namespace game {

class SdlPlatform;
struct GameState;

// Runs the whole new-pilot flow over the caller's background (`redraw_behind`). True when a pilot
// was created, with `game_active` set; false when the player cancelled or nothing could be made.
// `ship_animation_sets` is the preference passed on to the scenario loader. For now there is no
// flow to run: it logs that and answers false.
bool Pilot_CreateNew(SdlPlatform& platform, GameState& game, bool ship_animation_sets,
                     const std::function<void()>& redraw_behind);

}  // namespace game
