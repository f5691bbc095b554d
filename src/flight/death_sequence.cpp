// The death sequence of a destroyed ship.
#include "flight/death_sequence.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "ai/ship_queries.hpp"
#include "core/string_lookup.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/ship_damage.hpp"
#include "flight/weapon_banks.hpp"
#include "missions/mission_events.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Takes a destroyed ship from its first dying tick to a freed slot. Ship_StepDeathSequence turns
// step scale into whole ticks and lowers the countdown, and Ship_DeathSequenceTick arms that
// countdown, scatters small explosions while it runs and calls Ship_FinishDestruction at its end.
// Finishing damages nearby ships, settles missions, escort cargo and personalities, and frees the
// slot last, because those steps still read the ship's fields. Progress is held in the ship
// itself, in death_countdown, death_sequence_started and final_blast_done.
constexpr float kTickScale = 0.63f;
// Fractions that should add up to 1 may fall a hair short in floating point; the slack keeps that
// tick from coming a step late.
constexpr float kTickSlack = 0.000001f;
constexpr std::int16_t kNoClassMarker = -9999;
constexpr std::int16_t kEscapePodClassIndex = 767;
constexpr float kPlayerDelayFactor = 3.0f;
constexpr float kLastTick = 2.0f;  // the countdown at which the ship ends

// The blast of a heavy hull.
constexpr std::uint16_t kClassFlagNoBlast = 0x0400;
constexpr std::int16_t kBlastMinMass = 100;
constexpr double kBlastReachPerMass = 0.075;
constexpr int kBlastReachBase = 50;
constexpr double kBlastDamagePerMass = 0.0375;
constexpr int kBlastDamageBase = 25;
constexpr std::int16_t kNoBlastPersonality = 1023;

// Missions that lose a ship.
constexpr std::int16_t kGoalDestroy = 1;
constexpr std::int16_t kGoalEscort = 2;
constexpr std::int16_t kGoalDisable = 3;
constexpr std::int16_t kGoalRescue = 5;
constexpr std::uint16_t kStatusFlagHidden = 0x0400;
constexpr std::uint16_t kTextMissionFailed = 284;
constexpr std::uint64_t kMissionFailedSteps = 240;
constexpr std::int16_t kUiSoundAlarm = 1;
constexpr std::int16_t kUiSoundAlarmPriority = 1;

constexpr std::int16_t kEscortBehavior = 6;
constexpr std::int16_t kFirstCombatBehavior = 3;

constexpr std::int16_t kRarePersonality = 1022;
constexpr std::uint32_t kRareLeavesBelow = 1u << 29;  // 1 in 8
constexpr std::uint16_t kPersonalityFlagEscapes = 0x0002;

const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

// The ship must be an element of game.ships itself; a copy would give a meaningless slot.
std::int16_t SlotOf(const GameState& game, const Ship& ship) {
    return static_cast<std::int16_t>(&ship - game.ships.data());
}

bool IsPlayer(const GameState& game, const Ship& ship) {
    return &ship == game.player;
}

// A uniform draw 0..n-1 must give 0: the thinning of small explosions by the countdown left.
int ThinningOdds(float countdown) {
    // Explosions thicken towards the end: one tick in eight from 60 up, one in four from 40, one
    // in two from 20, and every tick below that.
    if (countdown < 20.0f) {
        return 1;
    }
    if (countdown < 40.0f) {
        return 2;
    }
    if (countdown < 60.0f) {
        return 4;
    }
    return 8;
}

// A reach of 0 means no blast at all.
struct Blast {
    int reach = 0;
    int damage = 0;
};

Blast BlastOf(const ShipClass* ship_class) {
    if (ship_class == nullptr || (ship_class->flags & kClassFlagNoBlast) != 0 || ship_class->mass < kBlastMinMass) {
        return {};
    }
    const double mass = ship_class->mass;
    // Each product is cut to a whole number before the base is added: mass 100 gives a reach of 7
    // + 50 = 57 and damage of 3 + 25 = 28.
    return {static_cast<int>(mass * kBlastReachPerMass) + kBlastReachBase,
            static_cast<int>(mass * kBlastDamagePerMass) + kBlastDamageBase};
}

void BlastShipsAround(GameState& game, const Ship& ship, std::int16_t slot, const Blast& blast) {
    // Every slot, whatever its system: a blast reaches what lies within its square.
    const float x = ship.pos_x;
    const float y = ship.pos_y;
    const auto reach = static_cast<float>(blast.reach);
    const auto damage = static_cast<std::int16_t>(blast.damage);
    for (std::size_t j = 0; j < game.ships.size(); ++j) {
        Ship& other = game.ships[j];
        // The dying ship is still in use at this point, so it has to be left out by slot.
        if (static_cast<std::int16_t>(j) == slot || !other.in_use) {
            continue;
        }
        if (std::fabs(other.pos_x - x) > reach || std::fabs(other.pos_y - y) > reach) {
            continue;
        }
        Ship_ApplyDamage(game, static_cast<std::int16_t>(j), other, x, y, 0, damage, damage, slot, false, false, true,
                         false, 0, true);
    }
}

void CountMissionLoss(GameState& game, const Ship& ship) {
    // The slot is range-checked before it indexes the mission arrays, and the player's own ship
    // never counts as a mission loss.
    const std::int16_t m = ship.mission_fleet_slot;
    if (m < 0 || static_cast<std::size_t>(m) >= kMissionSlotCount || IsPlayer(game, ship)) {
        return;
    }
    MissionSlot& slot = game.mission_slots[static_cast<std::size_t>(m)];
    const MissionSlotStatus& status = game.mission_status[static_cast<std::size_t>(m)];
    const std::int16_t goal = slot.ship_goal;
    // Goals 1 and 3 fail with any ship lost. Goals 2 and 5 fail only while boarded_target_latch is
    // unset.
    const bool fails = goal == kGoalDestroy || goal == kGoalDisable ||
                       ((goal == kGoalEscort || goal == kGoalRescue) && !ship.boarded_target_latch);
    if (fails && status.active && slot.ships_destroyed == 0 && !status.failed &&
        (status.flags_primary & kStatusFlagHidden) == 0) {
        game.ui_sound_requests.push_back({kUiSoundAlarm, kUiSoundAlarmPriority});
        // A missing text only drops the message; the mission fails all the same.
        if (std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, kTextMissionFailed)) {
            Hud_SetStatusMessage(game, std::move(*text), kMissionFailedSteps);
        }
        Mission_FailQuick(game, m);
    }
    // Raised after the test above, which needs 0 to recognise the first loss. The sum is made as
    // int and held at 32767, so the count cannot wrap.
    slot.ships_destroyed = static_cast<std::int16_t>(std::min(slot.ships_destroyed + 1, 32767));
    if (slot.ship_count > 0) {
        --slot.ship_count;
    }
}

void ReleaseEscortCargo(GameState& game, const Ship& ship, const ShipClass* ship_class, std::int16_t slot) {
    // Applies only to escorts led by slot 0, the player, that belong to no mission and whose class
    // has a default behavior below 3.
    if (ship.squad_leader_ship_slot != 0 || ship.ai_behavior_code != kEscortBehavior ||
        ship.mission_fleet_slot != -1 || ship_class == nullptr ||
        ship_class->default_ai_behavior >= kFirstCombatBehavior) {
        return;
    }
    Fleet_DetachCargoShare(game, slot);
    Player_SyncWeaponOutfitsFromBanks(game);
    // Reset after the cargo and outfits have changed, so that figures from before the loss are not
    // kept.
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
}

void TakePersonalityOutOfPlay(Personality& personality) {
    // The first state flag keeps a dead personality out of every later spawn, also in the pilot file.
    personality.value_fixed_1 = 0;
    personality.active = false;
}

void RetirePersonality(GameState& game, const Ship& ship) {
    const std::int16_t p = ship.pers_def_slot;
    Personality* personality = Table_AtIndex(game.scenario.personalities, p);
    if (p == -1 || personality == nullptr) {
        return;
    }
    // This slot goes by chance alone and never reaches the flag test below. A raw 32-bit draw is
    // under 2^29 one time in eight.
    if (p == kRarePersonality) {
        if (static_cast<std::uint32_t>(game.random()) < kRareLeavesBelow) {
            TakePersonalityOutOfPlay(*personality);
        }
        return;
    }
    if ((Personality_Flags(*personality) & kPersonalityFlagEscapes) == 0) {
        TakePersonalityOutOfPlay(*personality);
    }
}

}  // namespace

void Ship_StepDeathSequence(GameState& game, Ship& player, float s) {
    // At scale 1 each step adds about 1.587: the first gives one tick and leaves 0.587, the second
    // reaches 2.175 and gives two. A negative scale adds nothing.
    player.death_tick_accumulator += std::max(0.0f, s / kTickScale);
    // in_use is tested on every pass because a tick may free the ship while time is still left
    // over.
    while (player.in_use && player.death_tick_accumulator + kTickSlack >= 1.0f) {
        player.death_tick_accumulator = std::max(player.death_tick_accumulator - 1.0f, 0.0f);
        // Lowered before the tick, which reads the countdown but never counts it down itself.
        if (player.death_countdown > 0.0f) {
            player.death_countdown -= 1.0f;
        }
        Ship_DeathSequenceTick(game, player);
    }
}

void Ship_DeathSequenceTick(GameState& game, Ship& ship) {
    if (!ship.in_use) {
        return;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr || ship_class->tech_level == kNoClassMarker || !Ship_IsDestroyed(ship) ||
        ship.ship_class_id == kEscapePodClassIndex) {
        return;
    }
    // Remembered before the flag is set: it separates a first tick, which arms the countdown, from
    // a countdown that has run out.
    const bool was_started = ship.death_sequence_started;
    ship.death_sequence_started = true;
    float delay = static_cast<float>(ship_class->death_delay);
    if (IsPlayer(game, ship)) {
        delay *= kPlayerDelayFactor;
    }
    // A class delay of 60 arms the player at 180. Ticks at 179 down to 3 may spawn explosions, and
    // the one at 2 ends the ship. A countdown already above zero is kept as it is.
    if (ship.death_countdown <= 0.0f && (!was_started || delay <= 1.0f)) {
        ship.death_countdown = delay;
        if (delay > 1.0f) {
            return;
        }
        if (!game.safe) {
            // Without the safe switch a ship with no delay is armed again every tick and never ends.
            ship.death_sequence_started = false;
            return;
        }
        Ship_FinishDestruction(game, ship);
        return;
    }
    if (ship.death_countdown > kLastTick) {
        Ship_SpawnDeathExplosion(game, ship);
    } else {
        Ship_FinishDestruction(game, ship);
    }
}

void Ship_SpawnDeathExplosion(GameState& game, Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship.death_countdown <= kLastTick || ship_class == nullptr) {
        return;
    }
    if (Random_UniformBelow(game, ThinningOdds(ship.death_countdown)) != 0) {
        return;
    }
    int width = ship_class->sprite_width;
    // Without a sprite width the ship's diameter serves instead, or 0 when it has no radius
    // either.
    if (width == 0) {
        width = ship.radius > 0.0f ? static_cast<int>(ship.radius * 2.0f) : 0;
    }
    // A quarter of the width each way: width 48 gives offsets from -12 to 11. The minimum of 1
    // keeps the range of the draws above zero.
    const int g = std::max(1, static_cast<int>(width * 0.25));
    const int ox = Random_UniformBelow(game, 2 * g) - g;
    const int oy = Random_UniformBelow(game, 2 * g) - g;
    // The top two bits are zero one time in four, so most of these explosions are silent.
    const bool with_sound = (static_cast<std::uint32_t>(game.random()) >> 30) == 0;
    Explosion_Spawn(game, ship.pos_x + static_cast<float>(ox), ship.pos_y + static_cast<float>(oy),
                    static_cast<std::uint16_t>(ship_class->small_explosion_type), 0, with_sound);
}

void Ship_FinishDestruction(GameState& game, Ship& ship) {
    // With no class record there is no blast, cargo release or explosion, but the mission loss
    // still counts and the slot is still freed.
    const std::int16_t slot = SlotOf(game, ship);
    const ShipClass* ship_class = ClassOf(game, ship);
    const Blast blast = BlastOf(ship_class);
    // Personality 1023 is spared the damage to its neighbours only; the final explosion below
    // still gets the class's reach.
    if (blast.reach > 0 && ship.pers_def_slot != kNoBlastPersonality) {
        BlastShipsAround(game, ship, slot, blast);
    }
    CountMissionLoss(game, ship);
    ReleaseEscortCargo(game, ship, ship_class, slot);
    RetirePersonality(game, ship);
    if (ship_class != nullptr && !ship.final_blast_done) {
        Explosion_Spawn(game, ship.pos_x, ship.pos_y, static_cast<std::uint16_t>(ship_class->final_explosion_type),
                        static_cast<std::int16_t>(blast.reach), true);
        ship.final_blast_done = true;
    }
    ship.in_use = false;
    // Must stay after ReleaseEscortCargo, which recognises the player's escorts by this field.
    ship.squad_leader_ship_slot = -1;
}

}  // namespace game
