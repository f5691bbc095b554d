// The player-info window that the flight loop and the mission windows open on the player-info key.
#pragma once

#include <functional>

namespace game {

class SdlPlatform;
struct GameState;

struct PlayerInfoWindowResult {
    bool jettison_requested = false;  // the player confirmed the jettison on the cargo page
};

// Runs the window modally over `redraw_behind`. For now no window opens and nothing is asked.
PlayerInfoWindowResult TeskPlayerInfo_RunWindow(SdlPlatform& platform, GameState& game,
                                                const std::function<void()>& redraw_behind);

}  // namespace game
