// The world update step: everything in the flight world but the player's own controls, advanced by
// one fixed step, with the 60 Hz tick bookkeeping, the non-player ships' per-step passes, escape
// pods from dying ships and the floating origin.
#pragma once

#include <cstdint>

#include "missions/mission_events.hpp"

namespace game {

struct FlightAudio;
struct GameState;
struct Ship;
struct TeskPreferences;

// One world step of scale `s` (0.63 for a 21 ms step, 1 for a 33.333 ms step). `full` runs the radar
// roll, the fleet leaders, the 60 Hz ticks, the AI, the combat odds and the stellar defences too;
// the flight loop always passes true. `mission_text` shows the texts of the missions' checks.
void Spaceflight_UpdateWorldStep(GameState& game, const FlightAudio& audio, bool full, float s,
                                 const TeskPreferences& prefs, const MissionDialogSink& mission_text);

// The AI of every ship in the player's system; a destroyed ship's AI is stopped instead.
void Npc_StepAllAi(GameState& game, float s);

// Every non-player ship in the player's system: slots of unusable classes are freed, references out
// of range repaired to -1, and the ship moves, cools its weapons and fires, or runs its death.
void Npc_UpdateShipsStep(GameState& game, float s);

// The escape pods of a dying ship at 60 Hz tick `tick`: a personality's pod halfway through its
// death, and its class's pods from then on, the first at once and the others every few ticks.
void Ship_UpdateDeathEscapePods(GameState& game, Ship& ship, std::int16_t tick);

struct FlightShift {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const FlightShift&) const = default;
};

// Keeps the world's coordinates small: once the player is more than 15000 px from the origin on an
// axis, the player and everything within 15000 px of the player move 25000 px back toward it.
// Returns the shift applied, (0, 0) when none.
FlightShift Flight_RecentreOrigin(GameState& game);

}  // namespace game
