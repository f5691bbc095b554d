// The arrival in a new system after a hyperspace jump or a gate or wormhole transit: the block that
// populates the system once, and the arrival pieces it runs (the escorts and mission ships that
// came through a gate with the player, the wages for the days of a jump, the two economy rolls).
// The block's rules take the screen's work (the space dust, the text reader) as callbacks, so that
// they run headless.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "scenario/escort_upkeep.hpp"

namespace game {

struct GameState;

// A transit through a hypergate or wormhole: the destination (a hypergate's destination stellar, or
// the wormhole's destination) and whether it was a wormhole.
struct RestrictedTravelArrival {
    std::int16_t destination = -1;
    bool wormhole = false;
};

// The calls the block makes into the non-player ships, the missions and the asteroid field, in the
// block's order. `Arrival_GameServices` binds them to the game's own; tests record them.
struct ArrivalServices {
    std::function<void(GameState&)> spawn_asteroid_field;
    std::function<void(GameState&, bool include_escorts)> clear_slots;
    std::function<void(GameState&)> update_mission_slots;
    std::function<void(GameState&, bool through_gate)> prepare_mission_ships;
    std::function<void(GameState&, bool restore)> process_escort_arrival;
    std::function<void(GameState&, std::int16_t system, bool arrival, std::uint64_t clock_ms)> spawn_mission_fleets;
    std::function<void(GameState&)> reroll_mission_availability;
    std::function<void(GameState&, std::int16_t system)> spawn_personalities;
    std::function<void(GameState&, std::int16_t system, std::uint64_t clock_ms)> update_population;
    std::function<void(GameState&)> maybe_spawn_special_personality;
    std::function<void(GameState&)> rebuild_system_links;
};

// The game's own functions for each call.
const ArrivalServices& Arrival_GameServices();

// What the block needs of the screen: re-seeding the space dust, and showing a text (the wages'
// report) in the text reader over the flight frame.
struct ArrivalScreen {
    std::function<void()> reset_space_dust;
    EscortMessageSink show_text;
};

// The arrival block, once per pending arrival: does nothing unless `arrival_pending` is set (the
// flag stays; the hyperspace step clears it). `now_ms` is the caller's clock reading, `spawn_clock_ms`
// the gameplay clock the mission fleets are spawned with, `arrival` the transit record of a gate or
// wormhole (none after a jump).
void Arrival_RunSystemArrivalBlock(GameState& game, std::uint64_t now_ms, std::uint64_t spawn_clock_ms,
                                   const std::optional<RestrictedTravelArrival>& arrival, const ArrivalScreen& screen,
                                   const ArrivalServices& services = Arrival_GameServices());

// The escorts led by the player launch from `stellar` with the player's heading, each after 15 to
// 34 steps of manoeuvring. Nothing when the stellar has no record.
void Escorts_ArriveWithPlayer(GameState& game, std::int16_t stellar);

// The ships of the missions whose ships follow the player (and are all out, none on a timer) launch
// from `stellar` at rest with the player's heading, after 100 to 149 steps of manoeuvring.
void MissionShips_ArriveWithPlayer(GameState& game, std::int16_t stellar);

// Pays the escorts for the days of the last jump (none after a transit) and forgets them.
void Player_PayJumpWages(GameState& game, const EscortMessageSink& sink);

// One step of an economy drift index for a 32-bit draw `r` (never 0): -1 for the lowest third of
// the range, +1 for the middle third, 0 for the top.
int Economy_DriftStep(std::uint32_t r);

// Each drift index moves by one step (a draw each, 0 redrawn), held to 85..115.
void Economy_DriftIndexes(GameState& game);

// Each roll index becomes 90 + a uniform 0..20.
void Economy_RerollIndexes(GameState& game);

}  // namespace game
