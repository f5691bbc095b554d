// System population: traffic, mission ships, stellar defences, raiders and reinforcements.
#include "ai/system_population.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/escort_commands.hpp"
#include "ai/fleet_spawns.hpp"
#include "ai/ship_queries.hpp"
#include "ai/ship_slots.hpp"
#include "ai/spawn_support.hpp"
#include "core/log.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/system_knowledge.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_targets.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Keeps a star system stocked with non-player ships by comparing counters in the game state with
// the ships in the slot table and spawning what is due. One population call handles active
// missions first, then background traffic, then stellar defences and raiders. The traffic and
// defence launchers are separate entry points that the population call also uses, and each returns
// a slot or -1. Reinforcements run on their own timer, apart from that call. Delays and countdowns
// live in the game state, so progress depends on how often these functions are called.
constexpr std::size_t kFirstNpcSlot = 1;
constexpr std::int16_t kSpawnReserve = 8;
constexpr std::int16_t kDefenceReserve = 2;
constexpr std::int16_t kFirstStellarId = 128;
constexpr std::int16_t kFollowPlayerSystem = -6;
constexpr std::int16_t kSystemLimit = 2048;
constexpr std::int16_t kHeldDelay = 32000;  // delays above this are held
constexpr std::int16_t kTimedStart = 1;
constexpr std::uint16_t kMissionFlagAutoAbort = 0x0001;
constexpr std::uint16_t kMissionFlagAuxUnlimited = 0x0010;
constexpr int kTrafficRollSpan = 499;
constexpr int kFleetTrafficRoll = 1;
constexpr int kFleetChanceSpan = 99;
constexpr int kTrafficKindSpan = 6;  // U7 = U[0..6]
constexpr std::int32_t kDefenceWaveModulus = 10;
constexpr std::int16_t kFirstWarshipBehavior = 3;  // class AI types below this are freighters
constexpr std::int32_t kSmallRaiderCargo = 50;
constexpr std::int32_t kLargeRaiderCargo = 200;
constexpr std::int16_t kSmallRaiderFleet = 254;
constexpr std::int16_t kLargeRaiderFleet = 255;
constexpr std::uint16_t kReinforcementWarningFirst = 306;
constexpr std::uint16_t kReinforcementWarningSecond = 307;
constexpr std::uint64_t kReinforcementWarningSteps = 240;
constexpr std::int16_t kReinforcementWarningSound = 4;
constexpr float kMinimumTravelFuel = 1.0f;

bool InSystem(const Ship& ship, std::int16_t system) {
    return ship.in_use && ship.current_system_id == system;
}

// The direction the player came from: from the current system's map position toward the system
// the player left; random when the player came from nowhere, 0 when a record is missing.
float ArrivalDirectionFromPreviousSystem(GameState& game, std::int16_t system) {
    // The result follows the heading convention used for ships here: x is the sine and y the
    // negated cosine, so 0 points toward negative y. A previous system 10 units along +x gives
    // atan2(10, 0), a quarter turn.
    const std::int16_t previous = game.player->jump_origin_system_id;
    if (previous == -1) {
        return Spawn_RandomAngle(game);
    }
    const StarSystem* here = Table_AtIndex(game.scenario.systems, system);
    const StarSystem* there = Table_AtIndex(game.scenario.systems, previous);
    if (here == nullptr || there == nullptr) {
        return 0.0f;
    }
    return std::atan2(static_cast<float>(there->x - here->x), -static_cast<float>(there->y - here->y));
}

// Spawns a mission's auxiliary ships as one wave once their countdown is below 1 and the mission's
// ships belong to this system. All ships of the wave share one random direction, so they arrive
// together.
void SpawnAuxiliaryShips(GameState& game, std::int16_t system, std::size_t i, std::uint64_t /*clock_ms*/) {
    MissionSlot& mission = game.mission_slots[i];
    const auto slot = static_cast<std::int16_t>(i);
    // Fixed before the loop, so the counter changes made for each ship do not shorten the wave in
    // progress.
    const std::int32_t count = mission.aux_ships_remaining - mission.aux_ships_spawned;
    if (mission.aux_spawn_countdown >= 1 || mission.aux_ship_dude_index == -1 || count <= 0 ||
        !Mission_SlotShipsBelongToSystem(game, system, slot)) {
        return;
    }
    const float direction = Spawn_RandomAngle(game);
    for (std::int32_t n = 0; n < count; ++n) {
        const std::int16_t made = Npc_SpawnDudeShip(game, mission.aux_ship_dude_index, system, kSpawnReserve, false);
        if (made < 0) {
            continue;
        }
        Ship& ship = game.ships[static_cast<std::size_t>(made)];
        ship.mission_ship_slot = slot;
        ++mission.aux_ships_spawned;
        if ((mission.flags_primary & kMissionFlagAuxUnlimited) == 0) {
            --mission.aux_ships_remaining;
        }
        Npc_ArmMissionArrival(game, ship, direction);
    }
    // Reached only after a wave was attempted, because the early return above covers the calls
    // where nothing is due.
    if ((mission.flags_primary & kMissionFlagAutoAbort) != 0) {
        Mission_AutoAbort(game, slot);
    }
}

// Spawns the mission's special ships when their delay reaches exactly 0. It works out how many are
// due, runs the delay down only while some are due, then sends them in from the side the player
// came from.
void SpawnTimedSpecialShips(GameState& game, std::int16_t system, std::size_t i) {
    MissionSlot& mission = game.mission_slots[i];
    const auto slot = static_cast<std::int16_t>(i);
    // The follow-player code is tested first because -6 is also below the system limit and would
    // otherwise go to the twin lookup as if it were a system.
    const bool matches =
        mission.ship_system == kFollowPlayerSystem ||
        (mission.ship_system < kSystemLimit && System_ResolveVisibleTwin(game, mission.ship_system) == system);
    std::int32_t due = matches ? mission.ship_count : 0;
    // A timed start sends only the shortfall: with ship_count 4 and goal_count_remaining 1, three
    // are due. In a system that does not match, nothing is due until at least one ship has been
    // counted.
    if (mission.ship_start == kTimedStart) {
        // Once some of the timed ships exist, the rest follow the player into any system.
        due = !matches && mission.goal_count_remaining <= 0 ? 0 : mission.ship_count - mission.goal_count_remaining;
    }
    if (due <= 0) {
        return;
    }
    // The countdown comes before the test below, so a delay of 1 drops to 0 and spawns in the same
    // call. A negative or held delay is left alone and never equals 0, so it blocks the spawn.
    if (mission.ship_spawn_delay >= 1 && mission.ship_spawn_delay <= kHeldDelay) {
        --mission.ship_spawn_delay;
    }
    if (mission.ship_count <= 0 || mission.ship_spawn_delay != 0) {
        return;
    }
    // Marks the wave as done before any ship is made, so later calls do not repeat it unless the
    // delay is set again.
    mission.ship_spawn_delay = -1;
    const float direction = ArrivalDirectionFromPreviousSystem(game, system);
    for (std::int32_t n = 0; n < due; ++n) {
        const std::int16_t made = Npc_SpawnMissionShip(game, mission.ship_dude_index, -1, system, slot);
        if (made < 0) {
            continue;
        }
        ++mission.goal_count_remaining;
        Npc_ArmMissionArrival(game, game.ships[static_cast<std::size_t>(made)], direction);
    }
    if ((mission.flags_primary & kMissionFlagAutoAbort) != 0) {
        Mission_AutoAbort(game, slot);
    }
}

void UpdateMissionShips(GameState& game, std::int16_t system, std::uint64_t clock_ms) {
    for (std::size_t i = 0; i < kMissionSlotCount; ++i) {
        if (!game.mission_status[i].active) {
            continue;
        }
        SpawnAuxiliaryShips(game, system, i, clock_ms);
        SpawnTimedSpecialShips(game, system, i);
        MissionSlot& mission = game.mission_slots[i];
        // Runs after the spawn attempt, unlike the special ships' delay: a countdown of 1 still
        // blocks this call, drops to 0 here and lets the ships in on the next one.
        if (mission.aux_spawn_countdown >= 1 && mission.aux_spawn_countdown <= kHeldDelay) {
            --mission.aux_spawn_countdown;
        }
    }
}

// Adds at most one traffic ship or one fleet per call while the system is below its average. The
// limit is checked only before spawning, so a fleet can carry the count past it.
void UpdateTraffic(GameState& game, std::int16_t system, const StarSystem& record) {
    int count = 0;
    for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        // Ships led by slot 0, the player's, are left out, so a large escort does not crowd out
        // ordinary traffic.
        if (InSystem(ship, system) && ship.squad_leader_ship_slot != 0) {
            ++count;
        }
    }
    if (count >= record.avg_ships) {
        return;
    }
    const std::int32_t roll = Random_UniformInRange(game, 0, kTrafficRollSpan);
    // One roll value in 500 opens the fleet branch, and the probability sum then acts as a
    // percentage: a sum of 30 passes for draws 0 to 29. If either draw fails or no fleet is
    // picked, control falls through to a single ship.
    if (roll == kFleetTrafficRoll && record.indirect_count >= 1 && record.indirect_probability_sum > 0) {
        const std::int32_t chance = Random_UniformInRange(game, 0, kFleetChanceSpan);
        if (chance < record.indirect_probability_sum) {
            const std::int16_t fleet = System_PickFleet(record, game.scenario, game.random);
            if (fleet >= 0) {
                Npc_SpawnFleet(game, system, fleet, -1, false);
                return;
            }
        }
    }
    // The dude draw here only tests that the system has traffic to send.
    if (System_PickDudeEntry(record, game.random) >= 0) {
        Npc_SpawnTrafficShip(game, system);
    }
}

// Replaces lost defenders for stellars whose defence has already been launched; it does not start
// a defence itself. Ships are matched by origin_stellar_id, which the launch function sets.
void TopUpStellarDefences(GameState& game, const StarSystem& record) {
    for (const std::int16_t id : record.stellars) {
        if (id < kFirstStellarId) {
            continue;
        }
        Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (stellar == nullptr || !stellar->defence_launched || stellar->defence_count <= 0) {
            continue;
        }
        std::int32_t in_space = 0;
        for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
            if (game.ships[i].in_use && game.ships[i].origin_stellar_id == id) {
                ++in_space;
            }
        }
        // The last decimal digit of the listed count is the number kept in space at once: 1204
        // keeps 4, and a multiple of 10 keeps none. The return limits the whole system to one
        // launch per call.
        if (in_space < stellar->defence_count_listed % kDefenceWaveModulus) {
            Stellar_LaunchDefenseFleet(game, id);
            --stellar->defence_count;
            return;
        }
    }
}

// Makes a single raid decision when the delay is 0. A positive delay counts down first, so a delay
// of 1 becomes 0 in this call and the check follows in the next; a negative delay means no check
// is pending.
void CheckRaiders(GameState& game) {
    if (game.arrival_spawn_delay > 0) {
        --game.arrival_spawn_delay;
        return;
    }
    if (game.arrival_spawn_delay < 0) {
        return;
    }
    // Closes the check whatever its outcome, so too little cargo now does not lead to another look
    // on the next call.
    game.arrival_spawn_delay = -1;
    std::int32_t cargo = 0;
    for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        // Only the player's escorts outside any mission fleet count, and of those only freighter
        // classes add their cargo space.
        if (!ship.in_use || ship.squad_leader_ship_slot != 0 || ship.ai_behavior_code != AiCode(AiBehavior::Escort) ||
            ship.mission_fleet_slot != -1) {
            continue;
        }
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        if (ship_class != nullptr && ship_class->default_ai_behavior < kFirstWarshipBehavior) {
            cargo += ship_class->cargo_space;
        }
    }
    std::int16_t fleet = -1;
    // The larger threshold must be tested first, since a total that meets it also meets the
    // smaller one. Escorts with 60, 60 and 70 total 190 and draw the small fleet; a total of 200
    // draws the large one, and 49 draws none.
    if (cargo >= kLargeRaiderCargo) {
        fleet = kLargeRaiderFleet;
    } else if (cargo >= kSmallRaiderCargo) {
        fleet = kSmallRaiderFleet;
    }
    if (fleet >= 0) {
        Npc_SpawnFleet(game, game.player->current_system_id, fleet, AiCode(AiBehavior::Patrol), true);
    }
}

}  // namespace

void Npc_UpdateSystemPopulation(GameState& game, std::int16_t system, std::uint64_t clock_ms) {
    // Mission ships come before the record lookup, so they are still handled when the system has
    // no record. The raider check at the end uses the player's current system rather than the
    // system argument.
    UpdateMissionShips(game, system, clock_ms);
    const StarSystem* record = Table_AtIndex(game.scenario.systems, system);
    if (record == nullptr) {
        return;
    }
    UpdateTraffic(game, system, *record);
    TopUpStellarDefences(game, *record);
    CheckRaiders(game);
}

// Brings in one piece of traffic: a pers ship 7 times in 49, a random fleet 6 in 49 and a dude
// ship 36 in 49, because the second draw happens only when the first is not 0. A result of -1 can
// also mean that a fleet was sent, so it does not prove that nothing was spawned.
std::int16_t Npc_SpawnTrafficShip(GameState& game, std::int16_t system) {
    std::int16_t slot = -1;
    if (Random_UniformInRange(game, 0, kTrafficKindSpan) == 0) {
        slot = Npc_SpawnPersShip(game, system, true, -1);
    } else if (Random_UniformInRange(game, 0, kTrafficKindSpan) == 0) {
        Npc_SpawnRandomFleet(game, system, true);
        return -1;
    } else {
        slot = Npc_SpawnRandomDudeShip(game, system, kSpawnReserve);
        // A ship that cannot jump out again does not come in.
        if (slot >= 0 && Ship_GetMaxFuel(game, game.ships[static_cast<std::size_t>(slot)]) < kMinimumTravelFuel) {
            game.ships[static_cast<std::size_t>(slot)].in_use = false;
            return -1;
        }
    }
    if (slot < 0) {
        return -1;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    const float angle = Spawn_RandomAngle(game);
    const float radius = Npc_ArrivalRadius();
    // Places the ship on a circle around the system's origin and turns it inward. At a quarter
    // turn it sits at (radius, 0) and the heading becomes atan2(-radius, 0), pointing along
    // negative x, back to the centre.
    ship.pos_x = std::sin(angle) * radius;
    ship.pos_y = -std::cos(angle) * radius;
    ship.heading = std::atan2(-ship.pos_x, ship.pos_y);
    ship.vel_x = 0.0f;
    ship.vel_y = 0.0f;
    ship.speed = 0.0f;
    ship.jump_destination_stellar_id = -2;
    ship.ai_state_code = AiCode(AiState::Idle);

    const std::int16_t gate_id = Ship_PickArrivalGate(game, ship);
    const Stellar* gate = gate_id >= kFirstStellarId ? Scenario_FindStellar(game.scenario, gate_id) : nullptr;
    // A usable gate replaces the position on the circle and starts a launch from that stellar.
    // Without one, the ship keeps its edge position and gets an arrival velocity.
    if (gate != nullptr) {
        ship.pos_x = gate->x;
        ship.pos_y = gate->y;
        Ship_BeginLaunchFromStellar(game, ship, gate_id);
    } else {
        Spawn_SetArrivalVelocity(ship);
        Ship_BeginArrival(game, ship);
    }
    Log_Info("dude ship placed at ({}, {}) heading {:.2f}", ship.pos_x, ship.pos_y, ship.heading);
    return slot;
}

// Despite the name, launches one ship per call and sends it against the player. It returns -1,
// changing nothing on the stellar, when the id is below 128, the stellar is unknown, it has no
// dude index or neither spawn attempt yields a slot.
std::int16_t Stellar_LaunchDefenseFleet(GameState& game, std::int16_t stellar_id) {
    if (stellar_id < kFirstStellarId) {
        return -1;
    }
    Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    if (stellar == nullptr || stellar->index_28 < 0) {
        return -1;
    }
    std::int16_t slot = Npc_SpawnDudeShip(game, stellar->index_28, stellar->system_index, kDefenceReserve, false);
    if (slot < 0) {
        slot = Npc_SpawnDudeShip(game, stellar->index_28, stellar->system_index, kDefenceReserve, true);
    }
    if (slot < 0) {
        return -1;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    ship.origin_stellar_id = stellar_id;
    ship.boarded_target_latch = true;
    ship.cloak_transition = 0;
    ship.cloak_level = 0.0f;
    ship.ai_maneuver_timer = 0.0f;
    ship.mission_fleet_slot = -1;
    ship.ai_behavior_code = AiCode(AiBehavior::Warship);
    // With no leader the defender is not an escort, so the traffic count includes it while it is
    // in the system.
    ship.squad_leader_ship_slot = -1;
    ship.government_id = stellar->government;
    ship.pos_x = stellar->x;
    ship.pos_y = stellar->y;
    ship.heading = Spawn_RandomAngle(game);
    ship.vel_x = 0.0f;
    ship.vel_y = 0.0f;
    ship.speed = 0.0f;
    // The velocity was zeroed above, so a ship without a class record starts at rest; otherwise it
    // leaves the stellar at top speed along its random heading.
    if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id)) {
        const float top_speed = Ship_ComputePerformance(game, ship, *ship_class).top_speed;
        ship.vel_x = std::sin(ship.heading) * top_speed;
        ship.vel_y = -std::cos(ship.heading) * top_speed;
    }
    Ship_BeginAttackOnPlayer(game, ship);
    // Set only after a successful launch; the top-up pass skips the stellar until this is true.
    stellar->defence_launched = true;
    return slot;
}

// Runs the current system's reinforcement timer down, warns the player near the end and spawns the
// fleet when it reaches 0. A timer at or below 0 is idle, and nothing here arms it.
void System_UpdateReinforcementFleet(GameState& game, float step_scale) {
    const std::int16_t system = game.player->current_system_id;
    if (system < 0 || system >= kSystemLimit) {
        return;
    }
    const StarSystem* record = Table_AtIndex(game.scenario.systems, system);
    const auto index = static_cast<std::size_t>(system);
    if (record == nullptr || record->index_406 < 0 || game.system_reinforcement_timers[index] <= 0.0f) {
        return;
    }
    float& timer = game.system_reinforcement_timers[index];
    std::int16_t& cooldown = game.system_reinforcement_counts[index];
    // Kept at 1 or more so that storing it as the cooldown always blocks a second warning, which
    // needs a cooldown below 1.
    const auto interval = static_cast<std::int16_t>(record->value_410 < 1 ? 1 : record->value_410);
    timer -= step_scale;
    if (timer > 0.0f) {
        // The warning falls in the last quarter of value_408: with 400 it comes once the timer is
        // under 100. A running cooldown silences the warning but does not delay the fleet.
        if (timer < static_cast<float>(record->value_408) / 4.0f && cooldown < 1) {
            const FleetDef* fleet = Table_AtIndex(game.scenario.fleet_defs, record->index_406);
            const Government* government =
                fleet != nullptr ? Scenario_FindGovernmentByIndex(game.scenario, fleet->government) : nullptr;
            if (government != nullptr && !government->name.empty()) {
                std::string text = Str_GameMessageText(kReinforcementWarningFirst);
                text += ' ';
                text += government->name;
                text += ' ';
                text += Str_GameMessageText(kReinforcementWarningSecond);
                Hud_SetStatusMessage(game, std::move(text), kReinforcementWarningSteps);
                UiSound_Queue(game, kReinforcementWarningSound);
            }
            // Set even when no government name was found, so the lookup is not repeated on the
            // next step.
            cooldown = interval;
        }
        return;
    }
    Npc_SpawnFleet(game, system, record->index_406, AiCode(AiBehavior::Patrol), true);
    // A negative timer makes the guard at the top return early, so the fleet comes once per
    // arming.
    timer = -1.0f;
    cooldown = interval;
}

}  // namespace game
