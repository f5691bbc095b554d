// Hits and ship damage.
#include "flight/ship_damage.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "ai/ship_queries.hpp"
#include "flight/explosions_and_debris.hpp"
#include "flight/flight_sounds.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/shot_collisions.hpp"
#include "flight/shots_in_flight.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "flight/weapon_fire.hpp"
#include "ai/ai_goals.hpp"
#include "core/string_lookup.hpp"
#include "missions/mission_events.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/legal_record.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Slot 0 is the player and slots 1 to 63 are the other ships, so loops that must leave the player
// out start at 1. Slots index `game.ships` directly.
constexpr std::int16_t kLastSlot = 63;
// Class indices from this one upward take no hits: Shot_HitShip, its blast loop and
// Ship_ApplyDamage all turn them away.
constexpr std::int16_t kEscapePodClass = 767;
constexpr std::int16_t kAiStateIgnoresBeams = 16;
// With this bit the mass damage goes straight to the armour, and the energy damage and shield are
// left out altogether.
constexpr std::uint16_t kWeaponFlagPierce = 0x0020;
// A shield may fall below zero, but no lower than a tenth of its maximum: with a maximum of 200
// the floor is -20.
constexpr float kShieldFloorShare = -0.1f;
constexpr std::uint16_t kWeaponFlagSparesPlayer = 0x0100;
constexpr std::uint16_t kClassFlag2NoKillChatter = 0x0010;
constexpr int kShotHitSparks = 20;
constexpr std::int16_t kChatterKill = 2;
constexpr std::int16_t kAiStateAttacking = 4;

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

// The player's maximum comes from the game state while `player_stats_valid` holds; any other ship,
// or a player whose stats are not valid, has it worked out by the query. MaxArmorOf follows the
// same pattern.
float MaxShieldOf(const GameState& game, const Ship& ship) {
    if (&ship == game.player && game.player_stats_valid) {
        return game.max_shield;
    }
    return Ship_GetMaxShield(game, ship);
}

// A ship counts as down from either sign, a running death countdown or spent armour. Callers take
// this before and after the damage and act on the change, so a further hit on a wreck does not
// repeat the effects of bringing it down.
bool IsDown(const Ship& ship) {
    return ship.death_countdown > 0.0f || ship.armor <= 0.0f;
}

bool IsBlastableClass(std::int16_t class_id) {
    return class_id >= 0 && class_id < kEscapePodClass;
}

// The player's direct escorts that were attacking the ship just brought down cheer about it.
void QueueKillChatter(GameState& game, std::int16_t victim_slot) {
    for (int j = 1; j <= kLastSlot; ++j) {
        const Ship& escort = game.ships[static_cast<std::size_t>(j)];
        // Slots are reused, so `in_use` has to hold before the other fields mean anything. Escorts
        // of escorts are left out, because the leader must be slot 0 itself.
        if (j == victim_slot || !escort.in_use || escort.squad_leader_ship_slot != 0 ||
            escort.primary_target_ship_slot != victim_slot || escort.ai_behavior_code <= 2 ||
            escort.ai_state_code != kAiStateAttacking) {
            continue;
        }
        const ShipClass* escort_class = Table_AtIndex(game.scenario.ship_classes, escort.ship_class_id);
        if (escort_class == nullptr || (escort_class->flags2 & kClassFlag2NoKillChatter) != 0) {
            continue;
        }
        CombatChatter_Queue(game, kChatterKill, escort_class->government, escort.government_variant);
    }
}

}  // namespace

// Spawns the effects, hits the victim directly, then goes through the other ships for the blast,
// and marks the shot dead last. The early returns for a bad index, an excluded class or an
// unusable weapon leave the shot alive and have no effects.
void Shot_HitShip(GameState& game, std::size_t shot_index, Ship& victim, std::int16_t victim_slot, bool by_proximity) {
    if (shot_index >= game.shots.size() || !IsBlastableClass(victim.ship_class_id)) {
        return;
    }
    // A weapon record with an empty name is treated as an unused table entry; Beam_HitShip applies
    // the same test.
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, game.shots[shot_index].weapon_index);
    if (weapon == nullptr || weapon->name.empty()) {
        return;
    }
    // Nothing below adds shots, so the copy stays the shot's state until the submunitions.
    const Shot shot = game.shots[shot_index];
    Explosion_Spawn(game, shot.pos_x, shot.pos_y, static_cast<std::uint16_t>(Weapon_ExplosionType(*weapon)),
                    Weapon_BlastRadius(*weapon), true);
    Particle_SpawnHitBurst(game, shot.pos_x, shot.pos_y, *weapon, kShotHitSparks);
    std::int16_t mass = Weapon_MassDamage(*weapon);
    std::int16_t energy = Weapon_EnergyDamage(*weapon);
    // Each decay step takes one point from both kinds of damage, down to zero: mass 30 and energy
    // 10 after 12 steps become 18 and 0. These reduced values go to the direct victim, while the
    // blast loop below reads the weapon's full values again.
    if (shot.decay_steps > 0) {
        mass = static_cast<std::int16_t>(std::max(mass - shot.decay_steps, 0));
        energy = static_cast<std::int16_t>(std::max(energy - shot.decay_steps, 0));
    }
    // This has to be read before Ship_ApplyDamage, since the test after the blast compares against
    // it to see whether this shot brought the victim down.
    const bool was_down = IsDown(victim);
    const bool pierce = (weapon->flags & kWeaponFlagPierce) != 0;
    Ship_AddBlastIonization(victim, *weapon, BlastIonization::Full);
    Ship_ApplyDamage(game, victim_slot, victim, shot.pos_x, shot.pos_y, Weapon_Impact(*weapon), mass, energy,
                     shot.owner_slot, true, shot.target_slot == victim_slot, shot.no_kill, pierce,
                     Weapon_Reload(*weapon), false);
    const std::int16_t radius = Weapon_BlastRadius(*weapon);
    if (radius > 0) {
        // A ship is spared by the blast of its own shot. The exception is the player in slot 0,
        // who is caught by it unless the weapon has the sparing flag.
        const bool owner_hit = shot.owner_slot == 0 && (weapon->flags & kWeaponFlagSparesPlayer) == 0;
        for (int j = 0; j <= kLastSlot; ++j) {
            Ship& ship = game.ships[static_cast<std::size_t>(j)];
            // The blast covers a square; only its ionization falls off with the distance.
            if (j == victim_slot || !ship.in_use || !IsBlastableClass(ship.ship_class_id) ||
                (j == shot.owner_slot && !owner_hit) || std::fabs(ship.pos_x - shot.pos_x) > radius ||
                std::fabs(ship.pos_y - shot.pos_y) > radius) {
                continue;
            }
            // The blast is passed as neither direct nor intended and with no provocation, so a
            // bystander takes damage and is pushed but does not go through React. Crimes for
            // disabling or destroying it are still charged, because those do not depend on the hit
            // being direct.
            Ship_ApplyDamage(game, static_cast<std::int16_t>(j), ship, shot.pos_x, shot.pos_y, Weapon_Impact(*weapon),
                             Weapon_MassDamage(*weapon), Weapon_EnergyDamage(*weapon), shot.owner_slot, false, false,
                             shot.no_kill, pierce, 0, false);
            Ship_AddBlastIonization(ship, *weapon, BlastIonization::ByDistance, shot.pos_x, shot.pos_y);
        }
    }
    if (!was_down && IsDown(victim)) {
        QueueKillChatter(game, victim_slot);
    }
    // Submunitions are released here for a proximity burst; a shot that struck the hull releases
    // none in this routine. The copy of the shot is passed because the list may move while new
    // shots are added.
    if (by_proximity && weapon->submunition_count > 0) {
        Shot_SpawnSubmunitions(game, shot, victim_slot);
    }
    // The spawn may have moved the list; the shot keeps its index.
    game.shots[shot_index].dead = true;
}

void Ship_DamageArmor(Ship& ship, float amount, bool no_kill) {
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // amounts.
    if (!(amount > 0.0f)) {
        return;
    }
    // A blow that would finish the ship leaves it with exactly 1 point: armour 12 hit for 20
    // becomes 1. Armour already at zero or below is not restored, and the amount is subtracted as
    // usual.
    if (no_kill && ship.armor > 0.0f && ship.armor - amount <= 0.0f) {
        ship.armor = 1.0f;
        return;
    }
    ship.armor -= amount;
}

void Ship_AddBlastIonization(Ship& ship, const Weapon& weapon, BlastIonization mode, float x, float y) {
    int amount = Weapon_Ionization(weapon);
    // The strength falls with the square of the distance: at 50 units in a radius of 100, an
    // amount of 40 becomes 40 * (1 - 0.25) = 30. Beyond the circle nothing is added, so a ship in
    // a corner of the blast square takes damage without ionization.
    if (mode == BlastIonization::ByDistance) {
        const double dx = static_cast<double>(ship.pos_x) - x;
        const double dy = static_cast<double>(ship.pos_y) - y;
        const double d2 = dx * dx + dy * dy;
        const double r = Weapon_BlastRadius(weapon);
        const double r2 = r * r;
        if (d2 > r2) {
            return;
        }
        // At the exact centre the full amount stands. The test also prevents a division by zero
        // when the radius is 0, because any other distance has already returned.
        if (d2 > 0.0) {
            amount = static_cast<int>((1.0 - d2 / r2) * amount);
        }
    }
    if (amount > 0) {
        ship.ionization_points += static_cast<float>(amount);
        // The colour is merged bit by bit, so ionization from several weapons mixes instead of the
        // last one replacing the others.
        ship.ionization_color |= Weapon_IonColor(weapon);
    }
}

namespace {

// A damage value that stands for a hit without harm. Being negative, it takes nothing from shield
// or armour, yet IsProvoking lets it count although both damages are below 1.
constexpr std::int16_t kWarningSentinel = -32000;
constexpr std::int16_t kAiStateNoKill = 13;
constexpr std::int16_t kAiStateJumpingOut = 9;
constexpr std::int16_t kAiStateHeld = 15;
constexpr std::int16_t kAiControlHeld = 15;
constexpr std::int16_t kBehaviorCarriedFighter = 5;
constexpr std::int16_t kBehaviorHired = 6;
// Measured on each axis separately: once both offsets are under 50 units, a pull is dropped so
// that the two ships are not drawn further into each other.
constexpr float kPullContact = 50.0f;
constexpr float kPlayerAfterburnerSpeed = 1.8f;
constexpr std::uint16_t kClassFlagImmovable = 0x0400;
constexpr std::uint16_t kClassFlagLightDisable = 0x0010;
constexpr std::uint16_t kClassFlag2CloaksWhenAttacked = 0x4000;
constexpr float kLightDisableShare = 0.1f;
constexpr float kDisableShare = 0.3333f;
constexpr std::int32_t kRatingCap = 10'000'000;
constexpr std::int16_t kMinorCombatValue = 5;
constexpr float kRatingShare = 0.2f;
constexpr std::uint16_t kMissionFlagNoDisable = 0x0400;
constexpr std::int16_t kGoalDisable = 3;
constexpr std::int16_t kUiSoundAlarm = 1;
constexpr std::int16_t kUiSoundPriorityAlarm = 1;
constexpr std::uint16_t kTextMissionFailed = 284;
constexpr std::uint16_t kTextPlayerDisabled = 287;
constexpr std::uint16_t kTextPlayerDestroyed = 288;
constexpr std::uint64_t kAlarmTextSteps = 240;
constexpr std::int16_t kTauntListId = 30000;
constexpr std::uint16_t kFirstTaunt = 8;
constexpr int kTauntCount = 6;
constexpr std::uint64_t kTauntSteps = 5000;
constexpr float kPlayerRepairHoldoff = 300.0f;
// Stray hits by the player add up in `hit_accumulator`, 1.75 per unit of weapon reload. With a
// reload of 30 a hit adds 52.5, so the first stray is overlooked and the next one counts if the
// timer still stands at 50 or more.
constexpr float kProvocationThreshold = 50.0f;
constexpr float kProvocationPerReload = 1.75f;
constexpr float kFighterLeash = 320.0f;
constexpr float kKeepTargetDegrees = 45.0f;
constexpr float kManeuverCap = 20.0f;
constexpr std::int32_t kDefenceGrudgePerPoint = 30;
constexpr int kBeamHitSparks = 25;
constexpr float kTractorMassShare = 0.75f;

const Ship* SlotShip(const GameState& game, int slot) {
    // A slot outside 0..63, such as -1 for no ship, gives null, so callers use the pointer itself
    // to ask whether there is an attacker or a leader.
    return IsSlot(slot) ? &game.ships[static_cast<std::size_t>(slot)] : nullptr;
}

bool IsPlayerSide(const GameState& game, int attacker) {
    if (attacker == 0) {
        return true;
    }
    // Direct escorts answer for the player, but an escort's own followers do not, because their
    // leader slot is the escort's and not 0.
    return attacker >= 1 && attacker <= kLastSlot && SlotShip(game, attacker)->squad_leader_ship_slot == 0;
}

float MaxArmorOf(const GameState& game, const Ship& ship) {
    if (&ship == game.player && game.player_stats_valid) {
        return game.max_armor;
    }
    return Ship_GetMaxArmor(game, ship);
}

void AlarmText(GameState& game, std::uint16_t entry) {
    game.ui_sound_requests.push_back({kUiSoundAlarm, kUiSoundPriorityAlarm});
    Hud_SetStatusMessage(game, Str_GameMessageText(entry), kAlarmTextSteps);
}

std::int16_t SaturatedAdd(std::int16_t value, std::int64_t amount) {
    // The sum is formed in 64 bits and then limited, so a grudge of 32760 raised by 100 stops at
    // 32767 instead of wrapping to a negative number.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value + amount, -32768, 32767));
}

// The impulse is divided by the class mass, so an impact of 50 moves a ship of mass 100 by 0.5.
// Call CanBePushed first, as it rules out a mass of zero. A negative impulse turns the push into a
// pull.
void PushShip(GameState& game, Ship& ship, const ShipClass& ship_class, float heading_degrees, float impulse) {
    const float radians = heading_degrees * std::numbers::pi_v<float> / 180.0f;
    Velocity_ThrustAlongHeading(radians, impulse / static_cast<float>(ship_class.mass), ship_class.speed / 100.0f,
                                ship.vel_x, ship.vel_y);
    // The speed limit applies to each axis by itself, not to the length of the velocity. For the
    // player on afterburner it is 1.8 times higher, otherwise a light hit would cut the ship back
    // to its normal top speed.
    float top = Ship_TopSpeed(game, ship, ship_class);
    if (&ship == game.player && game.afterburner_active && !game.gravity_present) {
        top *= kPlayerAfterburnerSpeed;
    }
    ship.vel_x = std::clamp(ship.vel_x, -top, top);
    ship.vel_y = std::clamp(ship.vel_y, -top, top);
}

bool CanBePushed(const ShipClass* ship_class) {
    return ship_class != nullptr && ship_class->mass > 0 && (ship_class->flags & kClassFlagImmovable) == 0;
}

// A disabled ship of a mission counts for it; one whose mission was to keep it whole fails it.
void CountMissionDisable(GameState& game, const Ship& ship, bool was_disabled) {
    const int m = ship.mission_fleet_slot;
    // A ship outside a mission has slot -1 and stops here. `was_disabled` lets each ship count
    // when it becomes disabled, not again for every later hit on the hulk.
    if (m < 0 || m >= static_cast<int>(kMissionSlotCount) || ship.origin_stellar_id != -1 || was_disabled) {
        return;
    }
    MissionSlotStatus& status = game.mission_status[static_cast<std::size_t>(m)];
    MissionSlot& slot = game.mission_slots[static_cast<std::size_t>(m)];
    if (!status.active) {
        return;
    }
    if (!status.failed && slot.ships_disabled == 0 && slot.ship_goal == kGoalDisable &&
        (slot.flags_primary & kMissionFlagNoDisable) == 0) {
        AlarmText(game, kTextMissionFailed);
        Mission_FailQuick(game, static_cast<std::int16_t>(m));
    }
    // Raised after the test above, which asks for a count of zero and so sees the number of ships
    // disabled before this one.
    ++slot.ships_disabled;
}

void ReleaseDisabledEscort(GameState& game, Ship& ship) {
    // Applies to the player's direct escorts outside missions. Ship_ApplyDamage calls this for
    // every hit on a disabled ship; clearing the leader below makes the later calls return here.
    if (ship.squad_leader_ship_slot != 0 || ship.mission_fleet_slot != -1) {
        return;
    }
    ship.squad_leader_ship_slot = -1;
    if (ship.ai_behavior_code == kBehaviorCarriedFighter) {
        ship.fleet_recovery_hint = 0;
    } else {
        ship.fleet_recovery_hint = ship.hired_escort ? 1 : 2;
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    // The cargo share must be settled before the behaviour code is overwritten below, since the
    // hired code is what shows that the ship had been hired.
    if (ship.ai_behavior_code == kBehaviorHired && ship_class != nullptr && ship_class->default_ai_behavior <= 2) {
        Fleet_DetachCargoShare(game, ship.ship_instance_id);
    }
    if (ship_class != nullptr) {
        ship.ai_behavior_code = ship_class->default_ai_behavior;
    }
}

// The player's legal record here; 0 outside the record.
int LegalRecordHere(const GameState& game) {
    const int system = game.player->current_system_id;
    if (system < 0 || static_cast<std::size_t>(system) >= game.legal_status.size()) {
        return 0;
    }
    return game.legal_status[static_cast<std::size_t>(system)];
}

std::int16_t SystemGovernment(const GameState& game) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    // An unknown system yields -1, which IsGovernment refuses, so the rules for governed space do
    // not apply there.
    return system != nullptr ? system->government : std::int16_t{-1};
}

bool IsDefenceShip(const Ship& ship) {
    return ship.origin_stellar_id != -1;
}

bool IsGovernment(int government) {
    return government >= 0 && government <= 255;
}

// Distances are compared in squared form to avoid the root, so factors applied to the result are
// squared too: 0.25 here means half the distance.
float SquaredDistance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx;
    const float dy = ay - by;
    return dx * dx + dy * dy;
}

// The facts of one direct hit, gathered by Ship_ApplyDamage for the reaction code. The damages are
// those passed in, not what shield or armour really lost, and `provocation` carries the weapon's
// reload, which weights stray hits.
struct HitContext {
    std::int16_t victim_slot;
    std::int16_t attacker;
    float mass;
    float energy;
    bool intended;
    bool sentinel;
    std::int16_t provocation;
};

// Whether the hit provokes the victim (the gates before the target choice). May add to the
// victim's provocation timer on the way, and draws its one chance only when the rest holds.
bool IsProvoking(GameState& game, Ship& victim, const HitContext& hit) {
    // The verdict starts as false and is overwritten by rule after rule, so the order matters: the
    // early tests raise it, and most of the later ones can only withdraw it. Moving a test changes
    // which rule has the last word.
    const int leader = victim.squad_leader_ship_slot;
    const Ship* attacker = SlotShip(game, hit.attacker);
    const std::int16_t g = victim.government_id;
    const bool by_player = hit.attacker == 0;
    const bool by_player_side = IsPlayerSide(game, hit.attacker);
    bool provoked = false;
    if (attacker != nullptr && attacker->government_id != g) {
        provoked = true;
    }
    // A ship that follows a leader takes a hit from anyone but that leader as a possible attack,
    // and the next test does the same for attackers outside its squad. Hits within the squad are
    // withdrawn again further down.
    if (IsSlot(leader) && hit.attacker != leader) {
        provoked = true;
    }
    if (IsSlot(leader) && attacker != nullptr && attacker->squad_leader_ship_slot != leader) {
        provoked = true;
    }
    const bool defence_of_leader =
        attacker != nullptr && IsDefenceShip(*attacker) && IsSlot(leader) && attacker->squad_leader_ship_slot == leader;
    if (IsGovernment(g)) {
        const Government* government = Table_AtIndex(game.scenario.governments, g);
        const std::int16_t tolerance = government != nullptr ? government->crime_tol : std::int16_t{0};
        if (IsGovernment(SystemGovernment(game)) && game.player->primary_target_ship_slot != hit.victim_slot &&
            LegalRecordHere(game) < 2 * tolerance && by_player_side) {
            provoked = false;
        }
        // Fire from a ship of the victim's own government, or from a defence ship under the same
        // leader, is forgiven whatever the tests above decided.
        if ((attacker != nullptr && attacker->government_id == g) || defence_of_leader) {
            provoked = false;
        }
    } else {
        if (by_player_side) {
            provoked = true;
        }
        if (defence_of_leader) {
            provoked = false;
        }
    }
    // A hit that does less than one point of either damage provokes nobody, unless it carries the
    // sentinel value.
    if (hit.energy < 1.0f && hit.mass < 1.0f && !hit.sentinel) {
        provoked = false;
    }
    if (!hit.intended && provoked) {
        if (by_player) {
            const int player_target = game.player->primary_target_ship_slot;
            // These excuses hold while the player is aiming at something else. If that target is
            // hostile to the victim, the stray is forgiven outright, since the player is fighting
            // the victim's enemy.
            if (player_target != hit.victim_slot) {
                const Ship* target = SlotShip(game, player_target);
                if (target != nullptr && Ship_IsHostileToShip(game, victim, *target)) {
                    provoked = false;
                }
                const Government* government = IsGovernment(g) ? Table_AtIndex(game.scenario.governments, g) : nullptr;
                if (provoked && government != nullptr && government->crime_penalties[4] <= 0 &&
                    Random_UniformBelow(game, 2) == 0) {
                    provoked = false;
                }
            }
            // The threshold is tested before this hit is added, so a hit is judged by what earlier
            // strays have built up and cannot provoke through its own weight.
            if (victim.hit_accumulator < kProvocationThreshold) {
                provoked = false;
            }
            victim.hit_accumulator += static_cast<float>(hit.provocation) * kProvocationPerReload;
        } else if (attacker == nullptr || attacker->primary_target_ship_slot != hit.victim_slot) {
            provoked = false;
        }
    } else if (by_player && !hit.intended) {
        // Reached when an earlier rule already forgave the hit: the stray still adds to the timer,
        // so repeated fire can matter later.
        victim.hit_accumulator += static_cast<float>(hit.provocation) * kProvocationPerReload;
    }
    // A victim that is after the player and within 320 units on both axes is not drawn away by the
    // player's carried fighters; it stays on the player.
    if (attacker != nullptr && attacker->squad_leader_ship_slot == 0 &&
        attacker->ai_behavior_code == kBehaviorCarriedFighter && victim.primary_target_ship_slot == 0 &&
        std::fabs(victim.pos_x - game.player->pos_x) < kFighterLeash &&
        std::fabs(victim.pos_y - game.player->pos_y) < kFighterLeash) {
        provoked = false;
    }
    if (attacker != nullptr && victim.squad_leader_ship_slot != -1 &&
        victim.squad_leader_ship_slot == attacker->squad_leader_ship_slot) {
        provoked = false;
    }
    if (!hit.intended && provoked && attacker != nullptr) {
        if (Ship_IsInPlayerFleet(game, *attacker) && IsGovernment(attacker->government_id) &&
            Government_RankPrivilege(game.scenario, attacker->government_id, 0)) {
            provoked = false;
        }
        // Looks one level higher for unintended hits: when both ships' leaders follow the same
        // ship, the two wings belong together and the hit is forgiven.
        const Ship* victim_leader = SlotShip(game, victim.squad_leader_ship_slot);
        const Ship* attacker_leader = SlotShip(game, attacker->squad_leader_ship_slot);
        if (victim_leader != nullptr && attacker_leader != nullptr && IsSlot(victim_leader->squad_leader_ship_slot) &&
            victim_leader->squad_leader_ship_slot == attacker_leader->squad_leader_ship_slot) {
            provoked = false;
        }
    }
    return provoked;
}

// The victim turns on its attacker `attacker` (a ship).
void TakeAttackerAsTarget(GameState& game, Ship& victim, const HitContext& hit, const Ship& attacker) {
    if (!IsDefenceShip(victim)) {
        if (victim.ai_state_code == kAiStateAttacking && IsSlot(victim.primary_target_ship_slot)) {
            const Ship& target = game.ships[static_cast<std::size_t>(victim.primary_target_ship_slot)];
            float heading = std::fmod(victim.heading * 180.0f / std::numbers::pi_v<float>, 360.0f);
            // The difference is folded to the shorter way round: headings of 350 and 10 degrees
            // differ by 340, which becomes 20.
            float off = std::fabs(heading - static_cast<float>(victim.ai_desired_heading));
            off = std::fmod(off, 360.0f);
            if (off > 180.0f) {
                off = 360.0f - off;
            }
            // With its nose within 45 degrees of the wanted heading, the victim stays on its
            // target unless the attacker is at most half as far away. A target at 150 against an
            // attacker at 100 compares 5625 with 10000 and is kept; a target at 210 gives 11025
            // and is dropped.
            if (off < kKeepTargetDegrees && SquaredDistance(victim.pos_x, victim.pos_y, target.pos_x, target.pos_y) *
                                                    0.25f <
                                                SquaredDistance(victim.pos_x, victim.pos_y, attacker.pos_x,
                                                                attacker.pos_y)) {
                return;  // it keeps the nearer target it is already attacking
            }
        }
        if (&victim != game.player) {
            // Testing for at least 1 keeps the negative sentinel from lowering the grudge. The
            // player is left out of this block, so a hit does not change the player's chosen
            // target.
            if (hit.mass >= 1.0f) {
                victim.grudge = SaturatedAdd(victim.grudge, static_cast<std::int64_t>(hit.mass));
            }
            if (hit.energy >= 1.0f) {
                victim.grudge = SaturatedAdd(victim.grudge, static_cast<std::int64_t>(hit.energy));
            }
            victim.primary_target_ship_slot = hit.attacker;
        }
        const int leader = victim.squad_leader_ship_slot;
        // The leader joins in with the same grudge and target. Starting at slot 1 keeps the
        // player's own target untouched when an escort is hit.
        if (leader >= 1 && leader <= kLastSlot) {
            Ship& leader_ship = game.ships[static_cast<std::size_t>(leader)];
            if (!IsDefenceShip(leader_ship)) {
                if (hit.mass >= 1.0f) {
                    leader_ship.grudge = SaturatedAdd(leader_ship.grudge, static_cast<std::int64_t>(hit.mass));
                }
                if (hit.energy >= 1.0f) {
                    leader_ship.grudge = SaturatedAdd(leader_ship.grudge, static_cast<std::int64_t>(hit.energy));
                }
                leader_ship.primary_target_ship_slot = hit.attacker;
            }
        }
        return;
    }
    // A defence ship answers only attackers nearer to it than its home, by a factor of 1/sqrt(2).
    const Stellar* home = Table_AtIndex(game.scenario.stellars, victim.origin_stellar_id - 128);
    // Without a home record the ship's own position stands in, which makes the home distance 0, so
    // the test below returns for any attacker.
    const float home_x = home != nullptr ? static_cast<float>(home->x) : victim.pos_x;
    const float home_y = home != nullptr ? static_cast<float>(home->y) : victim.pos_y;
    // With home 100 units away the limit is 5000: an attacker at 60 units gives 3600 and is
    // answered, one at 80 gives 6400 and is ignored.
    if (SquaredDistance(victim.pos_x, victim.pos_y, attacker.pos_x, attacker.pos_y) >=
        SquaredDistance(victim.pos_x, victim.pos_y, home_x, home_y) * 0.5f) {
        return;
    }
    // Saturated: a large mass damage must not wrap the grudge negative and end the attack.
    victim.grudge = SaturatedAdd(victim.grudge, kDefenceGrudgePerPoint * static_cast<std::int64_t>(hit.mass));
    victim.grudge = SaturatedAdd(victim.grudge, kDefenceGrudgePerPoint * static_cast<std::int64_t>(hit.energy));
    victim.primary_target_ship_slot = hit.attacker;
}

// The reaction of a directly hit AI ship; true when the hit passed the gate of busy ships (the
// guards are called then).
bool React(GameState& game, Ship& victim, const HitContext& hit) {
    if (hit.attacker == hit.victim_slot) {
        return false;
    }
    // Evaluated ahead of the gates below although they may discard the answer, because it also
    // raises the provocation timer and may take a random draw. Moving it after them would change
    // both.
    const bool provoked = IsProvoking(game, victim, hit);
    const Ship* attacker = SlotShip(game, hit.attacker);
    const Ship* leader = victim.squad_leader_ship_slot >= 1 ? SlotShip(game, victim.squad_leader_ship_slot) : nullptr;
    // A ship in a hyperspace jump, or whose leader is in one, does not react, so the squad is not
    // torn apart halfway through.
    if (victim.IsInHyperspaceTransit() || (leader != nullptr && leader->IsInHyperspaceTransit())) {
        return false;
    }
    // A ship under held control ignores fire from other ships, but a hit by the player still goes
    // on.
    if (&victim != game.player && victim.ai_control_mode == kAiControlHeld && hit.attacker >= 1 &&
        hit.attacker <= kLastSlot) {
        return false;
    }
    const ShipClass* victim_class = Table_AtIndex(game.scenario.ship_classes, victim.ship_class_id);
    const ShipClass* attacker_class =
        attacker != nullptr ? Table_AtIndex(game.scenario.ship_classes, attacker->ship_class_id) : nullptr;
    // A ship whose class has an escort group, once busy attacking a target, is not diverted by an
    // attacker whose class has group 0.
    if (attacker_class != nullptr && victim_class != nullptr && attacker_class->escort_group == 0 &&
        victim_class->escort_group != 0 && victim.IsAttackGoal() && IsSlot(victim.primary_target_ship_slot)) {
        return false;
    }
    // True even without provocation: the result tells Ship_ApplyDamage that the busy gates were
    // passed, and an intended hit by the player then still alerts the guards.
    if (!provoked) {
        return true;
    }
    // The strays have now led to a reaction, so counting starts again from zero.
    victim.hit_accumulator = 0.0f;
    // Cloaks as an answer to the hit, unless the ship is already attacking this attacker. Burst
    // weapons are primed before the cloak begins.
    if (attacker != nullptr && victim_class != nullptr && (victim_class->flags2 & kClassFlag2CloaksWhenAttacked) != 0 &&
        Ship_CanActivateCloak(game, victim) && !victim.IsAttackingShip(*attacker)) {
        Ship_PrimeBurstWeapons(game, victim);
        Ship_BeginCloak(game, victim);
    }
    if (attacker != nullptr) {
        TakeAttackerAsTarget(game, victim, hit, *attacker);
    }
    if (hit.attacker == 0 && &victim != game.player) {
        Ship_BeginAttackOnPlayer(game, victim);
        // Limits any running manoeuvre to 20 more, so the ship turns to the player soon instead of
        // finishing a long one first.
        victim.ai_maneuver_timer = std::min(victim.ai_maneuver_timer, kManeuverCap);
        // A personality that holds a grudge remembers the attack (its second state flag, which the
        // pilot file keeps); a stellar's defence ship never speaks for a personality.
        if (victim.origin_stellar_id == -1) {
            Personality* personality = Table_AtIndex(game.scenario.personalities, victim.pers_def_slot);
            if (personality != nullptr && (Personality_Flags(*personality) & kPersonalityHoldsGrudge) != 0) {
                personality->grudge_mark = 1;
            }
        }
        // A ship that was jumping out or being held drops that plan: state, control mode and timer
        // are cleared, and it is left with the player in slot 0 as its target.
        if (victim.ai_state_code == kAiStateJumpingOut || victim.ai_state_code == kAiStateHeld) {
            victim.primary_target_ship_slot = -1;
            victim.ai_secondary_target_slot = -1;
            victim.ai_maneuver_timer = 0.0f;
            victim.ai_state_code = 0;
            victim.ai_control_mode = 0;
            victim.primary_target_ship_slot = 0;
        }
    }
    return true;
}

}  // namespace

// Applies one hit in a fixed order: push, shield and armour, then the results of being disabled or
// brought down, and last the reaction of the victim. The `was_` values are read before any damage,
// because nearly every result depends on a change of state and not on the state itself. With
// `direct` false the victim is hurt but does not react, and its cloak holds.
void Ship_ApplyDamage(GameState& game, std::int16_t victim_slot, Ship& victim, float x, float y, std::int16_t impact,
                      std::int16_t mass_damage, std::int16_t energy_damage, std::int16_t attacker_slot, bool direct,
                      bool intended, bool no_kill, bool pierce, std::int16_t provocation, bool set_disable_armor) {
    if (!IsSlot(victim_slot) || !victim.in_use || victim.ship_class_id < 0 || victim.ship_class_id >= kEscapePodClass ||
        victim.ship_instance_id < 0 || victim.ship_instance_id > kLastSlot) {
        return;
    }
    const bool player_side = IsPlayerSide(game, attacker_slot);
    const Ship* attacker = SlotShip(game, attacker_slot);
    if (direct && attacker_slot >= 1 && attacker != nullptr) {
        const Ship* attacker_leader =
            attacker->squad_leader_ship_slot >= 1 ? SlotShip(game, attacker->squad_leader_ship_slot) : nullptr;
        // The attacker's own state matters only against its chosen target, while its leader's
        // state protects whatever ship the follower hits.
        if ((attacker->primary_target_ship_slot == victim_slot && attacker->ai_state_code == kAiStateNoKill) ||
            (attacker_leader != nullptr && attacker_leader->ai_state_code == kAiStateNoKill)) {
            no_kill = true;  // a ship out to disable its target never destroys it
        }
    }
    if (impact < 0 && direct && attacker != nullptr && std::fabs(attacker->pos_x - victim.pos_x) < kPullContact &&
        std::fabs(attacker->pos_y - victim.pos_y) < kPullContact) {
        impact = 0;
    }
    const bool was_down = IsDown(victim);
    const bool was_disabled = Ship_IsDisabled(game, victim);
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, victim.ship_class_id);

    // The push runs from the hit point to the ship's centre in whole degrees, so a positive impact
    // drives the ship away and a negative one draws it in. If the two points coincide, the heading
    // is 0. A jumping ship is not moved.
    if (impact != 0 && victim.hyperspace_jump_timer <= 0.0f && CanBePushed(ship_class)) {
        float angle = 0.0f;
        if (x != victim.pos_x || y != victim.pos_y) {
            angle = std::trunc(Angle_BearingDegrees(x, y, victim.pos_x, victim.pos_y));
        }
        PushShip(game, victim, *ship_class, angle, static_cast<float>(impact));
    }

    const bool sentinel = mass_damage == kWarningSentinel || energy_damage == kWarningSentinel;
    if (pierce) {
        Ship_DamageArmor(victim, mass_damage, no_kill);
    } else {
        // Energy wears the shield down, and once it is at zero or below the whole mass damage
        // reaches the armour in the same hit. Shield 10 hit by energy 15 and mass 20 goes to -5
        // and the armour loses 20; with a maximum shield of 30 the floor then lifts it to -3. A
        // shield still above zero stops the mass damage entirely.
        if (energy_damage > 0) {
            victim.shield -= static_cast<float>(energy_damage);
        }
        if (victim.shield <= 0.0f) {
            Ship_DamageArmor(victim, mass_damage, no_kill);
            const float floor = kShieldFloorShare * MaxShieldOf(game, victim);
            if (victim.shield < floor) {
                victim.shield = floor;
            }
        }
    }

    const bool disabled_now = Ship_IsDisabled(game, victim);
    if (set_disable_armor && !was_disabled && disabled_now && ship_class != nullptr) {
        // For a maximum armour of 300 this sets about 101, or 31 for a class with the
        // light-disable flag. Both callers in this source pass `set_disable_armor` as false.
        const float share = (ship_class->flags & kClassFlagLightDisable) != 0 ? kLightDisableShare : kDisableShare;
        victim.armor = MaxArmorOf(game, victim) * share + 1.0f;
    }
    // Defence ships of a stellar are not charged through this path, nor are ships whose
    // personality slot is at or above the all-seeing one. Fire by the player's direct escorts is
    // charged like the player's own.
    const bool counts_for_crime = player_side && victim.origin_stellar_id == -1 && victim.pers_def_slot < kAllSeeingPersonality;
    if (counts_for_crime && !was_disabled && disabled_now) {
        Government_ApplyPlayerCrime(game, game.player->current_system_id, victim.government_id, CrimeType::Disabling,
                                    victim.mission_fleet_slot);
    }
    // `kill_handled` goes beyond the change of state: even if armour is restored and lost again,
    // the kill is credited once while the mark stands.
    if (!was_down && IsDown(victim) && !victim.kill_handled) {
        victim.kill_handled = true;
        Ship_ForgetAsTarget(game, victim_slot);
        // The combat rating sits inside this condition, so destroying a ship whose government
        // ignores the player's crimes does not raise it.
        if (counts_for_crime && !Government_IgnoresPlayerCrimes(game.scenario, victim.government_id)) {
            Government_ApplyPlayerCrime(game, game.player->current_system_id, victim.government_id,
                                        CrimeType::Destroying, victim.mission_fleet_slot);
            if (ship_class != nullptr) {
                if (game.combat_rating >= kRatingCap) {
                    // A strength below 5 earns 1 point. From 5 upward a fifth is earned and the
                    // fraction dropped: 5 gives 1, 14 gives 2, 50 gives 10.
                    game.combat_rating = kRatingCap;
                } else if (ship_class->strength < kMinorCombatValue) {
                    game.combat_rating += 1;
                } else {
                    game.combat_rating += static_cast<std::int32_t>(ship_class->strength * kRatingShare);
                }
            }
        }
    }
    // Runs for every hit that leaves the ship disabled. The mission count guards itself with
    // `was_disabled`, and the escort release with the leader slot it clears.
    if (disabled_now) {
        CountMissionDisable(game, victim, was_disabled);
        ReleaseDisabledEscort(game, victim);
        if (victim_slot == 0 && !was_disabled) {
            AlarmText(game, kTextPlayerDisabled);
            // Set once, when the player's ship becomes disabled, together with dropping the
            // fraction of its armour; hits on the already disabled ship do not restart it.
            game.player_timed_values[1] = kPlayerRepairHoldoff;
            victim.armor = std::trunc(victim.armor);
            Mission_FailOnPlayerDown(game);
        }
    }
    if (victim_slot == 0 && !was_down && IsDown(victim)) {
        game.ui_sound_requests.push_back({kUiSoundAlarm, kUiSoundPriorityAlarm});
        if (direct && attacker_slot >= 1 && attacker != nullptr && attacker->pers_def_slot == kAllSeeingPersonality) {
            // The draw of 0 to 5 picks one of the six list entries 8 to 13; a missing entry shows
            // an empty line.
            const int k = Random_UniformBelow(game, kTauntCount);
            Hud_SetStatusMessage(game,
                                 Str_GetListEntry(kTauntListId, static_cast<std::uint16_t>(kFirstTaunt + k)).value_or(""),
                                 kTauntSteps);
            game.player_hit_this_step = true;
        }
        // The taunt raises this flag, which keeps the plain message of destruction from replacing
        // it at once.
        if (!game.player_hit_this_step) {
            Hud_SetStatusMessage(game, Str_GameMessageText(kTextPlayerDestroyed), kAlarmTextSteps);
        }
        Mission_FailOnPlayerDown(game);
    }

    // Blast damage does not reach this, nor does a ship without AI behaviour or one that is
    // jumping. It stands after the damage, so the reaction sees the ship as the hit left it.
    if (direct && victim.ai_behavior_code >= 1 && victim.hyperspace_jump_timer <= 0.0f) {
        const HitContext hit{victim_slot,
                             attacker_slot,
                             static_cast<float>(mass_damage),
                             static_cast<float>(energy_damage),
                             intended,
                             sentinel,
                             provocation};
        const bool gate_passed = React(game, victim, hit);
        // Guards are called for aimed fire by the player alone; strays and the fire of escorts do
        // not bring them in.
        if (gate_passed && attacker_slot == 0 && intended) {
            Ship_HandleAggression(game, victim, false);
        }
    }

    if (!pierce) {
        victim.hit_level = 32.0f;
    }
    // Breaks a cloak that is complete, at level 32, or still building up, for ships marked as
    // losing it when hit.
    if (direct && victim.cloak_breaks_on_hit_cache == 1 && (victim.cloak_level >= 32.0f || victim.cloak_transition > 0)) {
        Ship_BeginDecloak(game, victim);
    }
}

void Ship_ReportAggression(GameState& game, Ship& victim, bool suppressed) {
    Ship_HandleAggression(game, victim, suppressed);
}

// Scans the other ships for idle guards that would side with the victim and sets them on the
// player. It gives up at once when the caller suppresses it, for the special personalities, and
// when the victim's government has the no-guards flag.
void Ship_HandleAggression(GameState& game, Ship& victim, bool suppressed) {
    constexpr std::uint16_t kGovernmentFlagNoGuards = 0x0800;
    constexpr std::uint16_t kGovernmentFlagXenophobic = 0x0001;
    constexpr std::uint16_t kGovernmentFlagGuardsAll = 0x0002;
    constexpr std::uint16_t kGovernmentFlagGuardsStandBy = 0x0020;
    constexpr std::int16_t kSpecialPlayerPersonality = 1022;
    if (suppressed || victim.pers_def_slot == kAllSeeingPersonality ||
        game.player->pers_def_slot == kSpecialPlayerPersonality ||
        Ship_GovernmentHasFlag(game, victim, kGovernmentFlagNoGuards)) {
        return;
    }
    // Any value outside 0..255 becomes -1, so the rules below need a single test for a victim
    // without government.
    const std::int16_t a = IsGovernment(victim.government_id) ? victim.government_id : std::int16_t{-1};
    const std::int16_t p = game.player->government_id;
    const auto has_flag = [&](std::int16_t government, std::uint16_t bits) {
        const Government* record = Table_AtIndex(game.scenario.governments, government);
        return record != nullptr && (record->flags_primary & bits) != 0;
    };
    // This depends on the victim's government and is the same for every guard: with the stand-by
    // flag set, the loop changes nothing.
    const bool guards_attack = a < 0 || !has_flag(a, kGovernmentFlagGuardsStandBy);
    for (int j = 1; j <= kLastSlot; ++j) {
        Ship& guard = game.ships[static_cast<std::size_t>(j)];
        const std::int16_t g = guard.government_id;
        // Takes ships with behaviour 3 or 4 that are not attacking already, so a guard in the
        // middle of a fight keeps its opponent. Guards hostile to the victim have no reason to
        // help it.
        if (!guard.in_use || (guard.ai_behavior_code != 3 && guard.ai_behavior_code != 4) ||
            guard.ai_state_code == kAiStateAttacking || guard.pers_def_slot == kAllSeeingPersonality || g < -1 ||
            g > 255 || Ship_IsHostileToShip(game, guard, victim)) {
            continue;
        }
        bool sides = false;
        // A guard without government helps any victim except one of a xenophobic government. A
        // victim without government is helped by governments that guard everyone.
        if (g < 0) {
            sides = a < 0 || !has_flag(a, kGovernmentFlagXenophobic);
        } else if (a < 0) {
            sides = has_flag(g, kGovernmentFlagGuardsAll);
        } else {
            // Between two governments all conditions must hold. Alliance is asked in both
            // directions, as it may be recorded on one side only, and the guard-all flag can
            // replace it. A guard whose government is allied with the player's stays out.
            sides = !Government_AreHostile(game.scenario, g, a) &&
                    (g == a || !has_flag(a, kGovernmentFlagXenophobic)) &&
                    !Government_RankPrivilege(game.scenario, g, 0) &&
                    (Government_AreAllied(game.scenario, g, a) || Government_AreAllied(game.scenario, a, g) ||
                     has_flag(g, kGovernmentFlagGuardsAll)) &&
                    !Government_AreAllied(game.scenario, g, p);
        }
        if (!sides || !guards_attack) {
            continue;
        }
        // Escorts of the player and the ships following those escorts are left alone, otherwise
        // the player's own fleet would turn on its leader.
        const int leader = guard.squad_leader_ship_slot;
        const bool in_player_fleet =
            leader == 0 || (leader >= 1 && leader <= kLastSlot && SlotShip(game, leader)->squad_leader_ship_slot == 0);
        if (!in_player_fleet) {
            guard.ai_state_code = kAiStateAttacking;
            guard.primary_target_ship_slot = 0;
        }
    }
}

void Mission_FailOnPlayerDown(GameState& game) {
    constexpr std::uint16_t kMissionFlagFailsOnPlayerDown = 0x0004;
    for (std::size_t m = 0; m < kMissionSlotCount; ++m) {
        const MissionSlotStatus& status = game.mission_status[m];
        // Missions already failed are passed over, so the search stops at the first one that is
        // still open and carries the flag.
        if (status.active && !status.failed &&
            (game.mission_slots[m].flags_primary & kMissionFlagFailsOnPlayerDown) != 0) {
            AlarmText(game, kTextMissionFailed);
            Mission_FailQuick(game, static_cast<std::int16_t>(m));
            return;  // one mission per call
        }
    }
}

// Draws the effects at the point x, y, settles who moves when the beam pulls, then hands the
// damage to Ship_ApplyDamage as a direct hit. A beam between a ship and itself, or one with a ship
// outside the player's current system, is ignored before anything is drawn.
void Beam_HitShip(GameState& game, std::int16_t owner_slot, std::int16_t victim_slot, std::int16_t weapon_index,
                  float x, float y, bool no_kill, bool intended) {
    if (!IsSlot(owner_slot) || !IsSlot(victim_slot) || owner_slot == victim_slot || weapon_index < 0 ||
        weapon_index >= 256) {
        return;
    }
    Ship& owner = game.ships[static_cast<std::size_t>(owner_slot)];
    Ship& victim = game.ships[static_cast<std::size_t>(victim_slot)];
    const std::int16_t system = game.player->current_system_id;
    if (!owner.in_use || !victim.in_use || owner.current_system_id != system || victim.current_system_id != system) {
        return;
    }
    if (victim_slot != 0 && victim.ai_state_code == kAiStateIgnoresBeams) {
        return;
    }
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, weapon_index);
    if (weapon == nullptr || weapon->name.empty()) {
        return;
    }
    Explosion_Spawn(game, x, y, static_cast<std::uint16_t>(Weapon_ExplosionType(*weapon)), Weapon_BlastRadius(*weapon),
                    true);
    Ship_AddBlastIonization(victim, *weapon, BlastIonization::Full);
    Particle_SpawnHitBurst(game, x, y, *weapon, kBeamHitSparks);
    std::int16_t impact = Weapon_Impact(*weapon);
    // A negative impact is a pull. The lighter side should move, so the masses are compared:
    // against a victim of mass 100, an owner of 75 or more stays put and the victim is drawn in,
    // while an owner of 74 is drawn to the victim.
    if (impact < 0) {
        const ShipClass* owner_class = Table_AtIndex(game.scenario.ship_classes, owner.ship_class_id);
        const ShipClass* victim_class = Table_AtIndex(game.scenario.ship_classes, victim.ship_class_id);
        if (victim.pers_def_slot != kAllSeeingPersonality && owner_class != nullptr && CanBePushed(victim_class)) {
            if (static_cast<float>(owner_class->mass) >= kTractorMassShare * static_cast<float>(victim_class->mass)) {
                // The heavier ship holds: the damage routine pulls the victim in.
                victim.velocity_match_target_ship_slot = owner_slot;
                victim.velocity_match_tick = static_cast<std::int32_t>(game.tick_60hz);
            } else {
                // The lighter ship is drawn toward its victim instead.
                if (owner.velocity_match_target_ship_slot == -1) {
                    owner.velocity_match_target_ship_slot = owner_slot;
                }
                owner.velocity_match_tick = static_cast<std::int32_t>(game.tick_60hz);
                // The pull on the owner ends once both axis offsets are below 50 units.
                // CanBePushed also guards the division by the owner's mass below.
                if ((std::fabs(victim.pos_x - owner.pos_x) >= kPullContact ||
                     std::fabs(victim.pos_y - owner.pos_y) >= kPullContact) &&
                    CanBePushed(owner_class)) {
                    // The bearing leads from the victim to the owner, so the negative impact moves
                    // the owner back along it, toward the victim.
                    const float bearing = std::trunc(Angle_BearingDegrees(victim.pos_x, victim.pos_y, owner.pos_x,
                                                                          owner.pos_y));
                    const float radians = bearing * std::numbers::pi_v<float> / 180.0f;
                    Velocity_ThrustAlongHeading(radians, static_cast<float>(impact) / owner_class->mass,
                                                owner_class->speed / 100.0f, owner.vel_x, owner.vel_y);
                    const float top = Ship_TopSpeed(game, owner, *owner_class);
                    owner.vel_x = std::clamp(owner.vel_x, -top, top);
                    owner.vel_y = std::clamp(owner.vel_y, -top, top);
                }
                // The owner has taken the pull, so the impact is cleared; otherwise
                // Ship_ApplyDamage would move the victim as well.
                impact = 0;
            }
        } else {
            // Without usable classes, against a class that cannot be pushed, or against the
            // all-seeing personality, the beam still does its damage but moves nothing.
            impact = 0;
        }
    }
    // The owner's position is passed as the origin, not the point where the beam struck, so push
    // and pull run along the line between the two ships.
    Ship_ApplyDamage(game, victim_slot, victim, owner.pos_x, owner.pos_y, impact, Weapon_MassDamage(*weapon),
                     Weapon_EnergyDamage(*weapon), owner_slot, true, intended, no_kill,
                     (weapon->flags & kWeaponFlagPierce) != 0, Weapon_Reload(*weapon), false);
}

}  // namespace game
