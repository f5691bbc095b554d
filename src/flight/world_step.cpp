// The world update step and its per-step passes over the non-player ships.
#include "flight/world_step.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ai/ai_step.hpp"
#include "ai/carried_fighters.hpp"
#include "ai/formation.hpp"
#include "ai/ship_queries.hpp"
#include "ai/system_population.hpp"
#include "flight/death_sequence.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/flight_sounds.hpp"
#include "flight/radar_interference.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/ship_effects.hpp"
#include "flight/shot_collisions.hpp"
#include "flight/shots_in_flight.hpp"
#include "flight/stellar_combat.hpp"
#include "flight/weapon_banks.hpp"
#include "flight/weapon_fire.hpp"
#include "missions/mission_progress.hpp"
#include "missions/personality_hails.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Slot 0 belongs to the player, whose own step is handled apart, so every pass over ships here
// starts at 1.
constexpr std::size_t kFirstNpcSlot = 1;

// A 21 ms step has scale 0.63; the 60 Hz tick is one such step of gameplay clock.
constexpr float kTickScale = 0.63f;

constexpr std::int16_t kAiStateDestroyed = 22;
// Class ids above this are treated as having no class, which takes the ship out of use.
constexpr std::int16_t kLastUsableClass = 767;
// Stands in a class record's tech level to say that the record holds no usable class.
constexpr std::int16_t kNoClassMarker = -9999;
// A carrier's escort behaviour; classes whose own behaviour is below it carry cargo.
constexpr std::int16_t kEscortBehavior = 6;
constexpr std::int16_t kFirstCombatBehavior = 3;

constexpr std::uint16_t kPersonalityFlagEjectsPod = 0x0002;
constexpr std::uint16_t kGovernmentFlagNoPods = 0x0100;
constexpr int kEjectBayOdds = 3;
// Rounding slack of the death ticks, so that a sum of float steps meant to make 1 does make it.
constexpr float kDeathTickSlack = 0.000001f;
// In death ticks: the shortest gap between ordinary pods, however many the class carries.
constexpr std::int16_t kMinPodGap = 10;
constexpr float kPodGapFactor = 0.4f;

// Per axis, this is both how far the player may stray from the origin and how far from the player
// an object may be and still move along. The shift is larger than the limit, so a recentred player
// lands on the far side of the origin: 15100 becomes -9900, leaving 24900 to fly before the next
// shift that way.
constexpr float kRecentreLimit = 15000.0f;
constexpr float kRecentreShift = 25000.0f;
constexpr float kParticleUnits = 256.0f;  // particles keep 1/256 px

// References sanitised to -1 when outside -1..their last valid value.
constexpr std::int16_t kLastGovernment = 255;
constexpr std::int16_t kLastDude = 511;
constexpr std::int16_t kLastPersonality = 1023;
constexpr std::int16_t kLastShipSlot = 63;
constexpr std::int16_t kLastStellarIndex = 2047;
constexpr std::int16_t kLastMissionSlot = 15;

// -1 means "none" and is kept; anything else outside 0..last becomes -1. With a last value of 63,
// both 64 and -7 turn into -1.
void Sanitise(std::int16_t& reference, std::int16_t last) {
    if (reference < -1 || reference > last) {
        reference = -1;
    }
}

// Reads the player's system afresh on each call, so a ship that drops out of use during a pass
// fails the next test.
bool InPlayerSystem(const GameState& game, const Ship& ship) {
    return ship.in_use && ship.current_system_id == game.player->current_system_id;
}

std::uint32_t LowClock(const GameState& game) {
    return static_cast<std::uint32_t>(game.sim_time_ms);
}

// Multiplies before dividing so that short times are not lost: 50 ms gives 3 ticks and 1000 ms
// gives 60.
std::uint32_t Tick60Hz(const GameState& game) {
    return static_cast<std::uint32_t>(game.sim_time_ms * 60 / 1000);
}

// Null for an index without a record and for a record that is not loaded, so callers need a single
// test.
const Personality* ValidPersonality(const GameState& game, std::int16_t index) {
    const Personality* personality = Table_AtIndex(game.scenario.personalities, index);
    return personality != nullptr && personality->loaded ? personality : nullptr;
}

// Clears the commands and the glow but leaves the velocity alone. It is repeated on each step of a
// dying ship, because the steps that skip the AI pass still move the ship.
void StopAi(Ship& ship) {
    ship.ai_state_code = kAiStateDestroyed;
    ship.ai_control_mode = 0;
    ship.ai_forward_thrust_cmd = 0.0f;
    ship.ai_desired_speed = 0.0f;
    ship.engine_glow_steps = 0;
    ship.engine_glow = 0.0f;
}

// Runs before the dying or living step, so the code behind it can rely on each of these fields
// being -1 or within its table's range.
void SanitiseReferences(Ship& ship) {
    Sanitise(ship.government_id, kLastGovernment);
    Sanitise(ship.dude_index, kLastDude);
    Sanitise(ship.pers_def_slot, kLastPersonality);
    Sanitise(ship.squad_leader_ship_slot, kLastShipSlot);
    // The ship keeps a stellar's resource id: ids 128..2175 name the 2048 stellars.
    if (ship.origin_stellar_id != -1) {
        // The subtraction may wrap in 16 bits for very negative ids, but the result still falls
        // outside 0..2047 and is rejected. With the first id at 128, id 130 gives index 2 and id
        // 2176 gives 2048, which is refused.
        std::int16_t index = static_cast<std::int16_t>(ship.origin_stellar_id - kFirstScenarioId);
        if (index < 0 || index > kLastStellarIndex) {
            ship.origin_stellar_id = -1;
        }
    }
    Sanitise(ship.mission_fleet_slot, kLastMissionSlot);
    Sanitise(ship.primary_target_ship_slot, kLastShipSlot);
}

// One chance for a craft to leave a dying carrier's eject bay; the bays are emptied after it.
void TryEjectCraft(GameState& game, Ship& ship) {
    // One roll in three launches a craft. The bays are emptied whatever the roll gives.
    if (Random_UniformBelow(game, kEjectBayOdds) == 0) {
        const std::int16_t craft = Npc_SpawnCarriedFighter(game, ship, Ship_FindEjectBay(game, ship));
        if (craft >= 0 && static_cast<std::size_t>(craft) < kShipSlotCount) {
            Ship& launched = game.ships[static_cast<std::size_t>(craft)];
            // The new shield is a whole number from 0 up to one below the old whole value: 40.5
            // gives 0..39. The test keeps the bound passed to the random call at 1 or more.
            if (launched.shield > 1.0f) {
                launched.shield = static_cast<float>(Random_UniformBelow(game, static_cast<int>(launched.shield)));
            }
            launched.vel_x *= 0.5f;
            launched.vel_y *= 0.5f;
        }
    }
    for (WeaponBank& bank : ship.weapon_banks) {
        bank.mounted = 0;
        bank.ammo = 0;
    }
}

// Movement and cooldowns run once per step, while the death sequence runs in whole ticks taken
// from an accumulator, so its length does not depend on the step size. A scale of 0.315 yields one
// death tick every second step, 1.26 yields two in one step.
void StepDyingShip(GameState& game, Ship& ship, const ShipClass& ship_class, float s) {
    StopAi(ship);
    Ship_UpdateMovement(game, ship, ship_class, s);
    Npc_TickWeaponCooldowns(game, ship, s);

    ship.death_tick_accumulator += std::max(s / kTickScale, 0.0f);
    const float eject_point = static_cast<float>(ship_class.death_delay) * 0.5f;
    // A local copy that advances with each death tick, so several ticks within one step see
    // consecutive numbers and the pod spacing still works.
    std::int16_t tick = game.tick_counter;
    // The slot comes from pointer distance, so `ship` must be an element of `game.ships`, never a
    // copy.
    const auto slot = static_cast<std::int16_t>(&ship - game.ships.data());
    // `in_use` is tested again on each round, so no further tick runs once the ship has left play.
    while (ship.in_use && ship.death_tick_accumulator + kDeathTickSlack >= 1.0f) {
        // The slack can admit a sum just below 1, which would leave a tiny negative remainder; the
        // clamp stops it from building up.
        ship.death_tick_accumulator = std::max(ship.death_tick_accumulator - 1.0f, 0.0f);
        if (ship.death_countdown > 0.0f) {
            // Leader slot 0 is the player. Clearing it to -1 below makes this block run once per
            // death, and the cargo share is detached first, while the ship is still marked as an
            // escort.
            if (ship.squad_leader_ship_slot == 0) {
                // A dying escort leaves the player's fleet; a cargo escort leaves its share behind.
                if (ship.ai_behavior_code == kEscortBehavior && ship_class.default_ai_behavior < kFirstCombatBehavior) {
                    Fleet_DetachCargoShare(game, slot);
                }
                ship.squad_leader_ship_slot = -1;
                ship.ai_behavior_code = ship_class.default_ai_behavior;
            }
            ship.death_countdown -= 1.0f;
            Ship_UpdateDeathEscapePods(game, ship, tick);
        }
        // With a death delay of 60, the bays get their chance on the first tick that finds the
        // countdown at 30 or less.
        if (Ship_HasEjectBay(game, ship) && eject_point >= ship.death_countdown) {
            TryEjectCraft(game, ship);
        }
        Ship_DeathSequenceTick(game, ship);
        ++tick;
    }
}

// A negative shield multiplier marks a personality whose shield and armor are refilled on every
// step. A ship already counted as destroyed takes the dying path instead and gets no refill.
void StepLivingShip(GameState& game, Ship& ship, const ShipClass& ship_class, float s) {
    if (const Personality* personality = ValidPersonality(game, ship.pers_def_slot);
        personality != nullptr && Personality_ShieldMultiplier(*personality) < 0.0f) {
        ship.shield = Ship_GetMaxShield(game, ship);
        ship.armor = Ship_GetMaxArmor(game, ship);
    }
    Ship_UpdateMovement(game, ship, ship_class, s);
    // Cooldowns tick before the trigger is tried, so a weapon whose wait ends in this step can
    // fire in it.
    Npc_TickWeaponCooldowns(game, ship, s);
    Npc_FireActiveWeapon(game, ship);
    Personality_MaybeHailPlayer(game, ship, Tick60Hz(game));
}

// Only records the position; pods share the request list of the impact sounds.
void QueuePodSound(GameState& game, const Ship& ship) {
    game.impact_sound_requests.push_back({ship.pos_x, ship.pos_y});
}

// A square window around the player, tested on both axes with the limit itself excluded.
bool InWindow(float x, float y, float px, float py) {
    return std::fabs(x - px) < kRecentreLimit && std::fabs(y - py) < kRecentreLimit;
}

// For objects that keep their position in `x` and `y`; ships and shots use `pos_x` and `pos_y` and
// are shifted by hand.
template <typename Object>
void ShiftInWindow(Object& object, const FlightShift& shift, float px, float py) {
    if (InWindow(object.x, object.y, px, py)) {
        object.x += shift.x;
        object.y += shift.y;
    }
}

float AxisShift(float position) {
    if (position > kRecentreLimit) {
        return -kRecentreShift;
    }
    if (position < -kRecentreLimit) {
        return kRecentreShift;
    }
    return 0.0f;
}

}  // namespace

// Advances one step in a fixed order: the player, collisions of shots already in flight, AI, shot
// movement, the other ships, then beams. AI runs before the ship pass so that its commands and
// trigger requests are acted on in the same step. Without `full`, the AI, the per-tick upkeep and
// the stellar defences are skipped, while ships, shots and beams still move.
void Spaceflight_UpdateWorldStep(GameState& game, const FlightAudio& audio, bool full, float s,
                                 const TeskPreferences& /*prefs*/, const MissionDialogSink& mission_text) {
    Ship& player = *game.player;
    // Reset ahead of the collision passes, so the flag speaks for this step alone.
    game.player_hit_this_step = false;
    game.step_scale = std::max(s, 0.0f);

    Ship_StepDeathSequence(game, player, s);
    // The death sequence above can take the player out of use, and then effects and animation are
    // skipped.
    if (player.in_use) {
        Ship_StepEffects(game, player, s);
        Ship_StepSpriteAnimation(game, player, s);
    }
    Shot_CollideWithShipsAndAsteroids(game);
    Shot_CheckProximityAndStellars(game);
    Ship_ScoopDebris(game);

    if (full) {
        Radar_RollInterference(game);
        Npc_UpdateFleetLeaders(game);

        // Kept in float: 0.63f / 0.63f is exactly 1, so a 21 ms step runs exactly one tick.
        game.subtick_accumulator += std::max(s, 0.0f) / kTickScale;
        // Runs zero, one or several times: a scale of 1.26 gives two ticks, and a smaller
        // remainder waits for later steps. Steps without `full` add nothing to the accumulator, so
        // their ticks are not made up afterwards.
        while (game.subtick_accumulator >= 1.0f) {
            game.subtick_accumulator -= 1.0f;
            const std::uint32_t clock = LowClock(game);
            Mission_CheckAllShipDone(game, clock, mission_text);
            CombatChatter_Update(game, audio);
            Hud_ExpireStatusMessage(game);
            Ship_TallyInboundThreats(game);
            Npc_UpdateSystemPopulation(game, player.current_system_id, clock);
            game.ai_tick_flag = false;
        }

        Npc_StepAllAi(game, s);
        for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
            Ship& ship = game.ships[i];
            if (InPlayerSystem(game, ship)) {
                Ship_UpdateCombatOdds(game, ship);
            }
        }
    }

    // No preference suppresses the trails yet.
    Shot_UpdateAll(game, s, false);
    Npc_UpdateShipsStep(game, s);
    System_UpdateReinforcementFleet(game, s);
    if (full) {
        Stellar_FireDefences(game);
        Stellar_ApplyDeadlyContact(game);
    }
    Beam_UpdateAll(game, s);
}

void Npc_StepAllAi(GameState& game, float s) {
    for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        if (!InPlayerSystem(game, ship)) {
            continue;
        }
        if (Ship_IsDestroyed(ship)) {
            StopAi(ship);
        } else {
            Ship_StepAi(game, ship, LowClock(game), s);
        }
    }
}

// Two passes: the first moves and fires the ships, the second updates cloak, effects and sprites
// from the positions all of them have reached.
void Npc_UpdateShipsStep(GameState& game, float s) {
    for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        if (!InPlayerSystem(game, ship)) {
            continue;
        }
        // An unusable class retires the ship before any step function gets to read its class
        // record.
        const ShipClass* ship_class = ship.ship_class_id > kLastUsableClass
                                          ? nullptr
                                          : Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        if (ship_class == nullptr || ship_class->tech_level == kNoClassMarker) {
            ship.in_use = false;
            continue;
        }
        SanitiseReferences(ship);
        if (Ship_IsDestroyed(ship)) {
            StepDyingShip(game, ship, *ship_class, s);
        } else {
            StepLivingShip(game, ship, *ship_class, s);
        }
    }
    // Cloak caches are refreshed for every slot, even unused ones or those in other systems. The
    // system test is repeated because the first pass may have retired a ship or launched a craft.
    for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        Ship_RefreshCloakCaches(game, ship);
        if (InPlayerSystem(game, ship)) {
            Ship_StepCloak(game, ship, s);
            Ship_StepEffects(game, ship, s);
            Ship_StepSpriteAnimation(game, ship, s);
        }
    }
}

// Called once per death tick, after the countdown has dropped by 1. The personality's pod and the
// ordinary pods are decided separately, so both can leave on the same tick.
void Ship_UpdateDeathEscapePods(GameState& game, Ship& ship, std::int16_t tick) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr) {
        return;
    }
    const std::int16_t delay = ship_class->death_delay;
    const float half = static_cast<float>(delay) * 0.5f;
    const float countdown = ship.death_countdown;

    // The two comparisons form a window one tick wide, so the pod leaves once. With a delay of 60,
    // countdown 30 passes, while 31 and 29 do not. An odd delay never qualifies.
    if (ship.pers_def_slot != -1 && delay % 2 == 0 && half >= countdown && half < countdown + 1.0f) {
        const Personality* personality = ValidPersonality(game, ship.pers_def_slot);
        const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
        // A ship without a government may eject; one whose government record is absent or not
        // loaded may not.
        const bool government_allows =
            ship.government_id == -1 ||
            (government != nullptr && government->loaded && (government->flags_primary & kGovernmentFlagNoPods) == 0);
        if (personality != nullptr && (Personality_Flags(*personality) & kPersonalityFlagEjectsPod) != 0 &&
            government_allows) {
            EscapePod_Eject(game, ship);
            QueuePodSound(game, ship);
        }
    }

    const std::int16_t pods = ship_class->value_76;
    // Testing `pods` here also guards the division below against zero.
    if (ship.escape_pods_left > 0 && pods > 0 && half >= countdown) {
        // The division is in whole numbers: delay 120 with 4 pods gives 30, times 0.4 is 12 ticks.
        // With 8 pods it gives 15, then 6, which is raised to 10.
        const auto gap =
            std::max(static_cast<std::int16_t>(static_cast<float>(delay / pods) * kPodGapFactor), kMinPodGap);
        // A full count lets the first pod go at once. Later pods wait for a tick number divisible
        // by the gap, which is counted on the game's ticks and not from the previous pod, so the
        // first two may be closer together.
        if (tick % gap != 0 && ship.escape_pods_left != pods) {
            return;
        }
        --ship.escape_pods_left;
        EscapePod_Eject(game, ship);
        QueuePodSound(game, ship);
    }
}

// Shifts the player and everything near by the same amount, so relative positions hold. Objects
// outside the window keep their coordinates. Each call shifts an axis at most once, and the
// returned shift is zero when nothing moved.
FlightShift Flight_RecentreOrigin(GameState& game) {
    Ship& player = *game.player;
    // Copies of the old position: every window test must measure from where the player was before
    // the shift.
    const float px = player.pos_x;
    const float py = player.pos_y;
    const FlightShift shift{AxisShift(px), AxisShift(py)};
    if (shift.x == 0.0f && shift.y == 0.0f) {
        return shift;
    }
    // The player's slot is left out because it is moved at the end; including it would shift the
    // player twice.
    for (std::size_t i = kFirstNpcSlot; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        if (InWindow(ship.pos_x, ship.pos_y, px, py)) {
            ship.pos_x += shift.x;
            ship.pos_y += shift.y;
        }
    }
    for (Shot& shot : game.shots) {
        if (InWindow(shot.pos_x, shot.pos_y, px, py)) {
            shot.pos_x += shift.x;
            shot.pos_y += shift.y;
        }
    }
    for (Explosion& explosion : game.explosions) {
        ShiftInWindow(explosion, shift, px, py);
    }
    for (EscapePod& pod : game.escape_pods) {
        ShiftInWindow(pod, shift, px, py);
    }
    for (WeaponEffect& effect : game.weapon_effects) {
        ShiftInWindow(effect, shift, px, py);
    }
    for (Debris& piece : game.debris) {
        ShiftInWindow(piece, shift, px, py);
    }
    // Sparks move with the rest, or live ones would jump 25000 px across the screen.
    const auto particle_shift_x = static_cast<std::int32_t>(shift.x * kParticleUnits);
    const auto particle_shift_y = static_cast<std::int32_t>(shift.y * kParticleUnits);
    for (Particle& particle : game.particles) {
        if (InWindow(static_cast<float>(particle.x) / kParticleUnits, static_cast<float>(particle.y) / kParticleUnits,
                     px, py)) {
            particle.x += particle_shift_x;
            particle.y += particle_shift_y;
        }
    }
    // Beams are drawn from their ship, so both ends always move.
    for (Beam& beam : game.beams) {
        beam.start_x += shift.x;
        beam.start_y += shift.y;
        beam.end_x += shift.x;
        beam.end_y += shift.y;
    }
    player.pos_x += shift.x;
    player.pos_y += shift.y;
    return shift;
}

}  // namespace game
