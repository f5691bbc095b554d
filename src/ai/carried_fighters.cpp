// Fighters carried in bays: launching them toward the carrier's target, docking them back, and the
// room in the player's bays. A bay is a weapon of guidance 99 whose ammunition is the fighter class
// and whose bank's ammunition count is the number of fighters aboard.
#include "ai/carried_fighters.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/behavior_support.hpp"
#include "ai/ship_queries.hpp"
#include "ai/ship_slots.hpp"
#include "ai/escort_commands.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

using behavior_support::IsShipSlot;

constexpr std::uint16_t kFlag2NotLaunchedByCarrier = 0x0100;  // a bay only the player's fire control uses
// After a launch from a bay with this bit, the carrier's other banks stay blocked until the bay
// has reloaded, and a little longer.
constexpr std::uint16_t kFlag3LocksOtherBanks = 0x0020;
constexpr std::int16_t kFighterSlotReserve = 8;
constexpr std::int16_t kLaunchSoundPriority = 5;
// Launch scatter is rolled in whole degrees, while headings are kept in radians.
constexpr float kDegreesToRadians = 0.017453292f;

// A table row with an empty name counts as no weapon, so callers get null for an unused row just
// as for an index that has no row.
const Weapon* ExistingWeapon(const GameState& game, int index) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, index);
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

// The first weapon that is a bay for the class, with one mounted on the player's ship; -1 when none.
int FindPlayerBay(const GameState& game, std::int16_t fighter_class) {
    // A weapon's table index is also its bank index, so the scan ends where the shorter of the two
    // tables ends.
    const std::size_t count = std::min(game.scenario.weapons.size(), kWeaponBankCount);
    for (std::size_t w = 0; w < count; ++w) {
        const Weapon& weapon = game.scenario.weapons[w];
        // The ammo_type of a bay is a scenario id while fighter_class is a table index, hence the
        // shift by kFirstScenarioId before they are compared.
        if (weapon.guidance == kWeaponGuidanceFighterBay && game.player->weapon_banks[w].mounted >= 1 &&
            weapon.ammo_type == fighter_class + kFirstScenarioId) {
            return static_cast<int>(w);
        }
    }
    // Fighters of one family share bays; a class outside any family only fits its own.
    const ShipClass* record = Table_AtIndex(game.scenario.ship_classes, fighter_class);
    if (record == nullptr || record->family_class < 0) {
        return -1;
    }
    // This second pass starts only after the first has gone through all weapons, so a bay for the
    // exact class wins over a family bay even when the family bay has the lower index.
    for (std::size_t w = 0; w < count; ++w) {
        const Weapon& weapon = game.scenario.weapons[w];
        if (weapon.guidance != kWeaponGuidanceFighterBay || game.player->weapon_banks[w].mounted < 1) {
            continue;
        }
        const ShipClass* launched = Table_AtIndex(game.scenario.ship_classes, weapon.ammo_type - kFirstScenarioId);
        if (launched != nullptr && launched->family_class == record->family_class) {
            return static_cast<int>(w);
        }
    }
    return -1;
}

// The first outfit with an ammunition pair for the bay; -1 when none.
int FindBayOutfit(const GameState& game, int bay) {
    // Bounding by outfit_counts as well means that a returned index is valid for the player's held
    // counts and for the outfit table.
    const std::size_t count = std::min(game.scenario.outfits.size(), game.outfit_counts.size());
    for (std::size_t o = 0; o < count; ++o) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[o])) {
            // The pair's value is compared with the bay's table index directly, without the id
            // shift that ammo_type needs.
            if (pair.kind == kOutfitEffectAmmunition && pair.value == bay) {
                return static_cast<int>(o);
            }
        }
    }
    return -1;
}

// A fighter of the carrier takes the standing order of its escort group from a sibling in space.
void InheritEscortCommand(GameState& game, Ship& fighter, const Ship& carrier) {
    const ShipClass* fighter_class = Table_AtIndex(game.scenario.ship_classes, fighter.ship_class_id);
    const std::int16_t group = fighter_class != nullptr ? fighter_class->escort_group : 0;
    const bool player = carrier.ship_instance_id == 0;
    // Carriers other than the player pass on orders for all escort groups. For the player's own
    // fighters, group 0 skips this search and goes to the recall check at the end.
    if (!player || group != 0) {
        for (std::size_t i = 1; i < kShipSlotCount; ++i) {
            const Ship& other = game.ships[i];
            // A sibling whose code is -1 has no order to pass on, so the search goes on past it.
            // The lowest slot of the same group that has an order decides.
            if (&other == &fighter || !other.in_use || other.squad_leader_ship_slot != carrier.ship_instance_id ||
                other.escort_command_code == -1) {
                continue;
            }
            const ShipClass* other_class = Table_AtIndex(game.scenario.ship_classes, other.ship_class_id);
            if (other_class != nullptr && other_class->escort_group == group) {
                fighter.escort_command_code = other.escort_command_code;
                return;
            }
        }
        return;
    }
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        // Any ship led by the player counts here, not just fighters: a single one in use leaves
        // the group's command as it is.
        if (&other != &fighter && other.in_use && other.squad_leader_ship_slot == 0) {
            return;
        }
    }
    // The first fighter out of an empty sky ends a recall that has nothing left to recall.
    if (game.escort_group_commands[0] == static_cast<std::int16_t>(EscortCommand::RecallFighters)) {
        game.escort_group_commands[0] = -1;
    }
}

}  // namespace

// The bay and outfit are either both looked up or both given. The two paths differ in where the
// number aboard comes from, and then share the capacity rule and the count of fighters in space.
bool Player_FighterBayHasRoom(const GameState& game, std::int16_t fighter_class, std::int16_t outfit,
                              std::int16_t bay_weapon) {
    int outfit_index = outfit;
    int bay = bay_weapon;
    int aboard = 0;
    if (outfit == -1 && bay_weapon == -1) {
        bay = FindPlayerBay(game, fighter_class);
        if (bay < 0) {
            return false;
        }
        outfit_index = FindBayOutfit(game, bay);
        if (outfit_index < 0) {
            return false;
        }
        // FindPlayerBay stops at kWeaponBankCount, so this index needs no further check.
        aboard = game.player->weapon_banks[static_cast<std::size_t>(bay)].ammo;
    } else if (outfit == -1 || bay_weapon == -1) {
        return false;
    } else {
        // An outfit index from the caller has not been through a table scan, so it is checked here
        // before it is used on the held counts.
        if (outfit_index < 0 || static_cast<std::size_t>(outfit_index) >= game.outfit_counts.size()) {
            return false;
        }
        aboard = game.outfit_counts[static_cast<std::size_t>(outfit_index)];
    }
    int capacity = 0;
    const Weapon* bay_record = Table_AtIndex(game.scenario.weapons, bay);
    // A bay with its own max_ammo holds that many for each one mounted. Without such a limit, or
    // when the weapon is outside the banks, the outfit's max_count applies, however many bays are
    // mounted.
    if (bay_record != nullptr && bay_record->max_ammo > 0 && bay >= 0 && bay < static_cast<int>(kWeaponBankCount)) {
        capacity = bay_record->max_ammo * game.player->weapon_banks[static_cast<std::size_t>(bay)].mounted;
    } else {
        const Outfit* record = Table_AtIndex(game.scenario.outfits, outfit_index);
        if (record == nullptr) {
            return false;
        }
        capacity = record->max_count;
    }
    int in_space = 0;
    // Slot 0 is the player, so the count starts at 1.
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        // Fighters in space keep their berth, or the player could fill the bay while they are out
        // and have no room on their return. Escorts of the same class that are not carried
        // fighters, and ships of a mission fleet, take no berth.
        if (ship.in_use && ship.ship_class_id == fighter_class && ship.squad_leader_ship_slot == 0 &&
            ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter) && ship.mission_fleet_slot == -1) {
            ++in_space;
        }
    }
    // Two mounted bays with max_ammo 4 give a capacity of 8. With 5 aboard and 2 in space the sum
    // is 7 and one more fits; with 3 in space it is 8 and the answer is false.
    return aboard + in_space < capacity;
}

// Only builds the ship. The bank's ammunition, its cooldown and the launch sound are left to the
// caller, which must settle them only when a slot comes back, as Carrier_LaunchFighter does.
std::int16_t Npc_SpawnCarriedFighter(GameState& game, Ship& carrier, int bay_weapon) {
    if (bay_weapon < 0 || bay_weapon >= static_cast<int>(kWeaponBankCount)) {
        return -1;
    }
    const Weapon* weapon = ExistingWeapon(game, bay_weapon);
    if (weapon == nullptr) {
        return -1;
    }
    const std::int16_t slot = Npc_AllocateSlot(game, carrier.current_system_id, kFighterSlotReserve);
    if (slot < 0) {
        return -1;
    }
    // Slots are reused, so the fields below are overwritten one by one; a field left out would
    // keep the value of the ship that had the slot before.
    Ship& fighter = game.ships[static_cast<std::size_t>(slot)];
    fighter.pos_x = carrier.pos_x;
    fighter.pos_y = carrier.pos_y;
    fighter.vel_x = carrier.vel_x;
    fighter.vel_y = carrier.vel_y;
    fighter.speed = carrier.speed;
    fighter.heading = carrier.heading;
    // Turns the bay's ammunition id into a class index. It has to be set before the class record
    // is looked up further down and before the calls that work out values for this fighter.
    fighter.ship_class_id = static_cast<std::int16_t>(weapon->ammo_type - kFirstScenarioId);
    fighter.ai_behavior_code = AiCode(AiBehavior::CarriedFighter);
    fighter.squad_leader_ship_slot = carrier.ship_instance_id;
    fighter.government_id = carrier.government_id;
    fighter.origin_stellar_id = -1;
    fighter.velocity_match_target_ship_slot = -1;
    fighter.mission_ship_slot = -1;
    fighter.pers_def_slot = -1;
    fighter.mission_fleet_slot = -1;
    fighter.dude_index = -1;
    fighter.nav_mode = -1;
    fighter.selection_fields = {-1, -1, -1, -1};
    fighter.jump_destination_stellar_id = -2;
    fighter.jump_origin_system_id = -2;
    fighter.hostile_to_player = Ship_RollHostileToPlayer(game, fighter);
    fighter.cargo_pickup_ready = Ship_HasScoopOutfit(game, fighter);
    fighter.hired_escort = false;
    fighter.hyperspace_jump_timer = 0.0f;
    fighter.ai_state_code = 0;
    fighter.ai_control_mode = 0;
    fighter.boarded_target_latch = false;
    fighter.fleet_recovery_hint = -1;
    fighter.cloak_level = 0.0f;
    fighter.cloak_transition = 0;
    fighter.grudge = 0;
    fighter.pers_hail_shown = false;
    fighter.ionization_points = 0.0f;
    fighter.ionization_color = 0;
    // These caches may still hold answers for the slot's former ship, so they are reset along with
    // the rest.
    fighter.cloak_scanner_cache = {-1, -1};
    fighter.cloak_breaks_on_hit_cache = -1;
    fighter.jamming_cache = {-1, -1, -1, -1};
    fighter.escort_command_code = -1;
    fighter.escort_command_pending = 0;
    fighter.shield = Ship_GetMaxShield(game, fighter);
    fighter.armor = Ship_GetMaxArmor(game, fighter);
    fighter.ai_maneuver_timer = static_cast<float>(weapon->duration);
    const ShipClass* fighter_class = Table_AtIndex(game.scenario.ship_classes, fighter.ship_class_id);
    fighter.escape_pods_left = fighter_class != nullptr ? fighter_class->value_76 : std::int16_t{-1};
    // The set index starts at the last animation set: a class with 3 sets gives 2. Without a class
    // record it is -1.
    fighter.set_index =
        fighter_class != nullptr ? static_cast<std::int16_t>(fighter_class->animation_sets - 1) : std::int16_t{-1};
    fighter.animation_frame = 0;
    fighter.alt_animation_frame = 0;
    fighter.animation_timer = 0.0f;
    fighter.bank_level = 0.0f;
    if (fighter_class != nullptr) {
        Spawn_DrawAnimationStart(game, fighter, *fighter_class);
    }
    Ship_AssignGovernmentVariant(game, fighter);

    // This needs the class id and the leader slot set above, and must follow the reset of
    // escort_command_code to -1, which would otherwise wipe the inherited order.
    InheritEscortCommand(game, fighter, carrier);

    // The player's fighters start with no target of their own, while those of other carriers go
    // for the carrier's target.
    std::int16_t target = carrier.ship_instance_id == 0 ? std::int16_t{-1} : carrier.primary_target_ship_slot;
    // The carrier may be aiming at itself or at a ship of its own squad; its fighter must not
    // attack either, so such a target is dropped.
    if (target == carrier.ship_instance_id ||
        (IsShipSlot(target) && game.ships[static_cast<std::size_t>(target)].squad_leader_ship_slot == carrier.ship_instance_id)) {
        target = -1;
    }
    fighter.primary_target_ship_slot = target;

    const int inaccuracy = weapon->value_16;
    if (inaccuracy > 0) {
        // An inaccuracy of 10 draws 0 to 19 and so turns the heading by -10 to 9 degrees.
        const int turn = Random_UniformBelow(game, 2 * inaccuracy) - inaccuracy;
        fighter.heading += static_cast<float>(turn) * kDegreesToRadians;
    }
    const float top_speed =
        fighter_class != nullptr ? Ship_ComputePerformance(game, fighter, *fighter_class).top_speed : 0.0f;
    // The push works on the velocity copied from the carrier and along the heading after scatter,
    // so this has to come after the turn. A weapon speed of 250 gives a push of 2.5.
    Velocity_ThrustAlongHeading(fighter.heading, weapon->speed / 100.0f, top_speed, fighter.vel_x, fighter.vel_y);

    Ship_ArmFromClassDefaults(game, fighter);
    // The order is held aside across ResetAiState and put back afterwards, so that what the
    // fighter took from a sibling survives the reset.
    const std::int16_t command = fighter.escort_command_code;
    fighter.ResetAiState();
    fighter.escort_command_code = command;
    return slot;
}

// Ammunition and cooldowns change only after the spawn has returned a slot, so a launch that fails
// for want of a target, a loaded bay or a free slot costs the carrier nothing.
bool Carrier_LaunchFighter(GameState& game, Ship& carrier) {
    const std::int16_t target = carrier.primary_target_ship_slot;
    if (!IsShipSlot(target)) {
        return false;
    }
    const Ship& target_ship = game.ships[static_cast<std::size_t>(target)];
    // A target slot may have been emptied or its ship may have left for another system since it
    // was chosen; neither is worth a fighter.
    if (!target_ship.in_use || target_ship.current_system_id != carrier.current_system_id) {
        return false;
    }
    int bay = -1;
    const int count = static_cast<int>(std::min(game.scenario.weapons.size(), kWeaponBankCount));
    for (int b = 0; b < count; ++b) {
        const Weapon* weapon = ExistingWeapon(game, b);
        const WeaponBank& bank = carrier.weapon_banks[static_cast<std::size_t>(b)];
        // Requiring at least one mounted bay also keeps the cooldown division below from dividing
        // by zero.
        if (weapon != nullptr && weapon->guidance == kWeaponGuidanceFighterBay &&
            (weapon->flags2 & kFlag2NotLaunchedByCarrier) == 0 && bank.mounted >= 1 && bank.ammo >= 1) {
            bay = b;
            break;
        }
    }
    // Only the first loaded bay is tried: while it reloads, the others wait too.
    if (bay < 0 || carrier.weapon_banks[static_cast<std::size_t>(bay)].cooldown > 0.0f) {
        return false;
    }
    carrier.active_weapon_bank_slot = static_cast<std::int16_t>(bay);
    if (Npc_SpawnCarriedFighter(game, carrier, bay) < 0) {
        return false;
    }
    const Weapon& weapon = *ExistingWeapon(game, bay);
    if (weapon.sound >= 0) {
        game.weapon_sound_requests.push_back({weapon.sound, carrier.pos_x, carrier.pos_y, kLaunchSoundPriority, false});
    }
    WeaponBank& bank = carrier.weapon_banks[static_cast<std::size_t>(bay)];
    // More bays of one kind launch faster: a value_0 of 60 with 3 mounted gives a cooldown of 20.
    bank.cooldown = static_cast<float>(weapon.value_0) / static_cast<float>(bank.mounted);
    bank.ammo = static_cast<std::int16_t>(bank.ammo - 1);
    if ((weapon.flags3 & kFlag3LocksOtherBanks) != 0) {
        // With a cooldown of 20 the hold is 22. A bank at 5 is raised to 22, while one already at
        // 30 keeps its longer wait.
        const float hold = bank.cooldown + 2.0f;
        for (std::size_t b = 0; b < kWeaponBankCount; ++b) {
            if (static_cast<int>(b) != bay && carrier.weapon_banks[b].cooldown < hold) {
                carrier.weapon_banks[b].cooldown = hold;
            }
        }
    }
    return true;
}

// Unlike most class arguments here, class_id is a scenario id, so callers add kFirstScenarioId
// first. Ammunition is not looked at, since a fighter may return to an empty bay.
int Carrier_FindBayForFighterClass(const GameState& game, const Ship& carrier, std::int16_t class_id) {
    // A negative id must not match a weapon whose ammo_type is negative too.
    if (class_id < 0) {
        return -1;
    }
    const std::size_t count = std::min(game.scenario.weapons.size(), kWeaponBankCount);
    for (std::size_t b = 0; b < count; ++b) {
        const Weapon& weapon = game.scenario.weapons[b];
        if (weapon.guidance == kWeaponGuidanceFighterBay && weapon.ammo_type == class_id &&
            carrier.weapon_banks[b].mounted > 0) {
            return static_cast<int>(b);
        }
    }
    return -1;
}

// A fighter without a valid carrier slot or a fitting bay is left untouched and stays in space.
// Otherwise it turns into one unit of the bay's ammunition and its slot is freed.
void Ship_DockFighter(GameState& game, Ship& fighter) {
    const std::int16_t carrier_slot = fighter.squad_leader_ship_slot;
    if (!IsShipSlot(carrier_slot)) {
        return;
    }
    Ship& carrier = game.ships[static_cast<std::size_t>(carrier_slot)];
    int bay = Carrier_FindBayForFighterClass(game, carrier, static_cast<std::int16_t>(fighter.ship_class_id + kFirstScenarioId));
    if (bay < 0) {
        const ShipClass* record = Table_AtIndex(game.scenario.ship_classes, fighter.ship_class_id);
        // Without a family there is no other bay it may use.
        if (record == nullptr || record->family_class < 0) {
            return;
        }
        // The family number is itself used as a class index: the fallback is the bay that launches
        // the class with that number.
        bay = Carrier_FindBayForFighterClass(game, carrier, static_cast<std::int16_t>(record->family_class + kFirstScenarioId));
        if (bay < 0) {
            return;
        }
    }
    WeaponBank& bank = carrier.weapon_banks[static_cast<std::size_t>(bay)];
    const Weapon* weapon = ExistingWeapon(game, bay);
    // A bay that stood empty starts a full reload, or the fighter could be launched again at once.
    // The test has to come before the count goes up. A longer wait already running is kept, and a
    // bay with fighters aboard keeps its cooldown.
    if (bank.ammo <= 0 && weapon != nullptr) {
        bank.cooldown = std::max(bank.cooldown, static_cast<float>(weapon->value_0));
    }
    bank.ammo = static_cast<std::int16_t>(bank.ammo + 1);
    // The slot is free from here on. Clearing the leader and the behaviour keeps it from passing
    // for one of the carrier's fighters.
    fighter.in_use = false;
    fighter.squad_leader_ship_slot = -1;
    fighter.ai_behavior_code = -1;
    // Nobody may keep aiming at a slot a later spawn can reuse.
    Ship_ForgetAsTarget(game, fighter.ship_instance_id);
}

}  // namespace game
