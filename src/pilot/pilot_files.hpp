// Pilot files: opening the pilot named by the "Last Pilot" marker, and loading a chosen file.
#pragma once

#include <filesystem>

#include "pilot/pilot_file_format.hpp"

namespace game {

struct GameState;

// What the loaders answer besides 0 (loaded cleanly) and the parser's codes.
inline constexpr int kPilotNoLastPilot = -43;   // no "Last Pilot" marker, or an empty one
inline constexpr int kPilotLoadFailed = -1;

// Resets the world and loads the pilot the "Last Pilot" marker names. Sets neither `game_active`
// nor the player's `in_use`: the caller does. For now there are no pilot files to read, so it
// always answers kPilotNoLastPilot and changes nothing.
int Pilot_OpenLast(GameState& game);

// Reads and applies a pilot file: 0 or kPilotLoadRepaired when loaded, a negative code otherwise,
// after which the game state is not a loaded pilot. For now no file can be read: it answers
// kPilotLoadFailed and changes nothing.
int Pilot_LoadFile(const std::filesystem::path& path, GameState& game);

}  // namespace game
