// Capturing a boarded ship.
#include "scenario/ship_capture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "ai/ship_slots.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/ship_effects.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// The two outcomes Ship_CaptureAsPlayerShip reports on the status line: the first entry once the
// player flies the captured ship, the second when the old hull finds no slot.
constexpr std::uint16_t kCapturedEntry = 304;
constexpr std::uint16_t kNoSlotEntry = 305;
constexpr std::uint64_t kCaptureMessageSteps = 360;
// The old hull must leave one slot free at the top of the table.
constexpr std::int16_t kCaptureReserve = 1;
// A hull of a class with this flag is disabled below a tenth of its armour, and keeps a tenth.
constexpr std::uint16_t kClassFlagDisabledAtTenth = 0x0010;
// Pi / 180 cut off after nine decimals. It is a hair under the true value, so quotients come out a
// hair high, which suits the truncation in HeadingDegrees.
constexpr double kRadiansPerDegree = 0.017453292;

// Whole degrees of a heading in radians, as the AI's desired heading holds them.
std::int16_t HeadingDegrees(float heading) {
    // Truncated toward zero, not rounded: a heading of 1.0 is 57.29 degrees and gives 57, and -1.0
    // gives -57.
    const double degrees = std::trunc(static_cast<double>(heading) / kRadiansPerDegree);
    // NaN would pass through the clamp below unchanged, and casting it to an integer is undefined.
    // Infinities need no test of their own, because the clamp brings them to the ends of the
    // 16-bit range.
    if (std::isnan(degrees)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp(degrees, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int16_t>::max())));
}

// The share of its armour a captured hull keeps.
float KeptArmourShare(const ShipClass* ship_class) {
    // A missing class keeps a third. The callers multiply the share by the maximum armour and add
    // 1, so 300 points leave 31 for a flagged class and about 101 for another.
    return ship_class != nullptr && (ship_class->flags & kClassFlagDisabledAtTenth) != 0 ? 0.1f : 0.3333f;
}

// The cached figures depend on the player's class and outfits, with -1 marking an ion figure as
// not computed. A capture calls this before the class scripts run and again after the ships are
// swapped, so nothing computed in between from the old ship survives.
void MarkPlayerFiguresStale(GameState& game) {
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
}

void ShowGameMessage(GameState& game, std::uint16_t entry) {
    // An entry missing from the list leaves the status line as it was.
    if (std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, entry)) {
        Hud_SetStatusMessageColored(game, std::move(*text), 224, 224, 224, kCaptureMessageSteps);
    }
}

void RunClassScript(GameState& game, std::int16_t class_index, bool capture) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, class_index);
    if (ship_class == nullptr) {
        return;
    }
    // The text is copied out of the class table first, so the run does not hold a reference into a
    // table that belongs to the game state.
    const std::string script = capture ? ship_class->on_capture : ship_class->on_retire;
    ControlScript_Run(game, script, {capture ? "ship OnCapture" : "ship OnRetire", -1}, {});
}

// The player's old ship T in slot `hull`, as the player's new escort.
void SettleOldHull(GameState& game, Ship& hull, std::int16_t slot, const Ship& old_ship,
                   const std::array<std::int16_t, 6>& bins) {
    // The class id goes in first because the hostility roll, the scoop test and the government
    // variant below all work on this hull. Squad, fuel and armour are left to JoinPlayer.
    hull.ship_class_id = old_ship.ship_class_id;
    hull.pos_x = old_ship.pos_x;
    hull.pos_y = old_ship.pos_y;
    hull.vel_x = old_ship.vel_x;
    hull.vel_y = old_ship.vel_y;
    hull.heading = old_ship.heading;
    hull.current_system_id = old_ship.current_system_id;
    hull.ai_desired_heading = HeadingDegrees(old_ship.heading);
    hull.government_id = -1;
    hull.dude_index = -1;
    hull.pers_def_slot = -1;
    hull.primary_target_ship_slot = -1;
    hull.ai_secondary_target_slot = -1;
    hull.active_weapon_bank_slot = -1;
    hull.hired_escort = false;
    hull.condition_flag_b = 0;
    hull.hostile_to_player = Ship_RollHostileToPlayer(game, hull);
    hull.cargo_pickup_ready = Ship_HasScoopOutfit(game, hull);
    hull.mission_ship_slot = -1;
    hull.escort_command_code = -1;
    // JoinPlayer indexes the squad table with this id, so it must be set before that call.
    hull.ship_instance_id = slot;
    Ship_AssignGovernmentVariant(game, hull);
    // The player's cargo stays with the old hull; the player gets the captured ship's cargo
    // instead.
    hull.cargo_share = bins;
}

// Ships that followed the captured ship look for a leader of their own.
void ReleaseFollowers(GameState& game, const Ship& captured, const Ship& hull) {
    // Starts at 1 because slot 0 is the player. The captured ship and the old hull are passed
    // over, as the capture sets up both itself.
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        Ship& ship = game.ships[slot];
        if (!ship.in_use || &ship == &captured || &ship == &hull ||
            ship.squad_leader_ship_slot != captured.ship_instance_id) {
            continue;
        }
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
        ship.grudge = 0;
        ship.squad_leader_ship_slot = -1;
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        // Without a leader the ship falls back on its class's default behaviour, or on 0 when the
        // class is missing.
        ship.ai_behavior_code = ship_class != nullptr ? ship_class->default_ai_behavior : 0;
    }
}

void JoinPlayer(GameState& game, Ship& hull) {
    hull.mission_fleet_slot = -1;
    hull.ai_behavior_code = AiCode(AiBehavior::Escort);
    hull.squad_leader_ship_slot = 0;
    hull.death_countdown = 0.0f;
    hull.origin_stellar_id = -1;
    hull.grudge = 0;
    // The new escort starts with a full tank in whole units: a maximum of 250.7 gives 250.
    hull.fuel_points = std::trunc(Ship_GetMaxFuel(game, hull));
    // A hull that is still able keeps its armour. A disabled one is lifted just over its share,
    // 0.1 * 400 + 1 = 41 for a flagged class with 400 points, so that it can follow the player.
    if (Ship_IsDisabled(game, hull)) {
        const float share = KeptArmourShare(Table_AtIndex(game.scenario.ship_classes, hull.ship_class_id));
        hull.armor = share * Ship_GetMaxArmor(game, hull) + 1.0f;
    }
    game.slot_squad_ids[static_cast<std::size_t>(hull.ship_instance_id)] = 0;
    // The AI state is reset before the escort goal is set, so the goal lands on a fresh state.
    hull.ResetAiState();
    Ship_SetEscortGoal(game, hull);
}

}  // namespace

bool Ship_CaptureAsPlayerShip(GameState& game, Ship& captured) {
    // The slot is claimed before anything else changes, so the failure path has nothing to undo.
    const std::int16_t slot = Npc_AllocateSlot(game, game.player->current_system_id, kCaptureReserve);
    if (slot == -1) {
        Log_Todo("ship capture: no replacement slot for the outgoing hull");
        ShowGameMessage(game, kNoSlotEntry);
        return false;
    }
    // Ship and cargo are copied now because both are overwritten further down, while the old class
    // is still needed for its retire script.
    const Ship old_ship = *game.player;
    const std::array<std::int16_t, 6> bins = game.bins;
    if (Personality* personality = Table_AtIndex(game.scenario.personalities, captured.pers_def_slot)) {
        personality->loaded = false;  // never spawned again
    }

    Ship& hull = game.ships[static_cast<std::size_t>(slot)];
    SettleOldHull(game, hull, slot, old_ship, bins);
    ReleaseFollowers(game, captured, hull);
    JoinPlayer(game, hull);
    MarkPlayerFiguresStale(game);
    // The old hull gets its class's standard weapons. The player's own banks are not handed over;
    // they stay with the player's record and are sorted out in Player_TakeOverCapturedEquipment.
    Ship_ArmFromClassDefaults(game, hull);
    RunClassScript(game, old_ship.ship_class_id, false);
    RunClassScript(game, captured.ship_class_id, true);

    const ShipClass* captured_class = Table_AtIndex(game.scenario.ship_classes, captured.ship_class_id);
    // Starting from the current record carries over the fields not named below, above all the
    // weapon banks. It is read after the scripts, so changes they made to the player's ship are
    // kept unless a line below replaces them.
    Ship player = *game.player;
    player.ship_class_id = captured.ship_class_id;
    player.pos_x = captured.pos_x;
    player.pos_y = captured.pos_y;
    player.vel_x = captured.vel_x;
    player.vel_y = captured.vel_y;
    player.heading = captured.heading;
    player.ai_desired_heading = HeadingDegrees(captured.heading);
    player.primary_target_ship_slot = -1;
    player.ai_secondary_target_slot = -1;
    player.active_weapon_bank_slot = -1;
    player.cargo_share = captured.cargo_share;
    player.ai_behavior_code = -1;
    player.squad_leader_ship_slot = -1;
    player.government_id = -1;
    player.shield = 0.0f;
    // A class with 300 armour gives 1 + 0.3333 * 300, about 101 points. A missing class counts as
    // 1 point and gives about 1.33.
    player.armor = 1.0f + KeptArmourShare(captured_class) *
                              (captured_class != nullptr ? static_cast<float>(captured_class->max_armor) : 1.0f);
    const ShipTintColor tint = Ship_GetTintColor(game, captured);
    game.player_tint = {static_cast<std::uint16_t>(tint.red), static_cast<std::uint16_t>(tint.green),
                        static_cast<std::uint16_t>(tint.blue)};
    *game.player = std::move(player);
    game.bins = captured.cargo_share;
    MarkPlayerFiguresStale(game);

    // The maximum is asked for after the swap, so it is that of the new ship. The clamp keeps the
    // cast within 32 bits. A maximum of 300 draws from 0 to 299, and one below 1 skips the draw,
    // whose range would be empty.
    const auto fuel = static_cast<std::int32_t>(std::clamp(Ship_GetMaxFuel(game, *game.player), 0.0f, 1.0e9f));
    game.player->fuel_points = fuel < 1 ? 0.0f : static_cast<float>(Random_UniformInRange(game, 0, fuel - 1));

    // Rearming comes before the takeover, which reads these banks: the player receives the class's
    // standard armament, not what the fight left aboard.
    Ship_ArmFromClassDefaults(game, captured);
    Player_TakeOverCapturedEquipment(game, captured);
    game.player->active_weapon_bank_slot = -1;
    captured.in_use = false;
    ShowGameMessage(game, kCapturedEntry);
    return true;
}

void Player_TakeOverCapturedEquipment(GameState& game, const Ship& captured) {
    auto& banks = game.player->weapon_banks;
    // Outfits and their held counts are parallel tables, so the shorter one bounds the loops.
    const std::size_t outfit_count = std::min(game.scenario.outfits.size(), game.outfit_counts.size());
    for (std::size_t j = 0; j < kWeaponBankCount; ++j) {
        bool kept = false;
        for (std::size_t i = 0; i < outfit_count && !kept; ++i) {
            const Outfit& outfit = game.scenario.outfits[i];
            if (!outfit.persistent) {
                continue;
            }
            for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
                // Banks are numbered by weapon slot, so a weapon effect with value 5 keeps bank 5.
                kept = kept || (pair.kind == kOutfitEffectWeapon && pair.value == static_cast<int>(j));
            }
        }
        if (!kept) {
            banks[j].mounted = 0;
            banks[j].ammo = 0;
        }
    }
    for (std::size_t j = 0; j < kWeaponBankCount; ++j) {
        const WeaponBank& taken = captured.weapon_banks[j];
        // Guns and rounds are taken over separately, so a bank that kept its guns can still
        // receive rounds.
        if (taken.mounted > 0 && banks[j].mounted < 1) {
            banks[j].mounted = taken.mounted;
        }
        const Weapon* weapon = Table_AtIndex(game.scenario.weapons, static_cast<int>(j));
        if (taken.ammo <= 0 || banks[j].ammo >= 1 || weapon == nullptr) {
            continue;
        }
        // A fighter bay holds its load in its own bank. Other weapons draw on the bank of their
        // ammunition type: weapon 5 with type 7 puts its rounds in bank 7. A type outside the bank
        // range takes none.
        if (weapon->guidance == kWeaponGuidanceFighterBay) {
            banks[j].ammo = taken.ammo;
        } else if (weapon->ammo_type >= 0 && weapon->ammo_type < static_cast<int>(kWeaponBankCount)) {
            banks[static_cast<std::size_t>(weapon->ammo_type)].ammo = taken.ammo;
        }
    }
    for (std::size_t i = 0; i < outfit_count; ++i) {
        if (!game.scenario.outfits[i].persistent) {
            game.outfit_counts[i] = 0;
        }
    }
    // The sync runs after the old outfits are cleared and before the class defaults are added, so
    // it turns just the banks settled above into outfits.
    Player_SyncWeaponOutfitsFromBanks(game);
    if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, captured.ship_class_id)) {
        for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
            const std::int16_t id = ship_class->default_outfit_ids[k];
            const std::int16_t count = ship_class->default_outfit_counts[k];
            const int index = id - kFirstScenarioId;
            // An unused entry has id -1 and fails the first test, before its negative index could
            // be cast to an unsigned one.
            if (id < 128 || id > 639 || count <= 0 || static_cast<std::size_t>(index) >= outfit_count) {
                continue;
            }
            std::int16_t& held = game.outfit_counts[static_cast<std::size_t>(index)];
            // The sum is formed as int and capped, so 32760 + 10 gives 32767 instead of wrapping
            // to a negative count.
            held = static_cast<std::int16_t>(std::min(held + count, 32767));
        }
    }
    // The rebuild comes last, so that weapons brought by the class's default outfits reach the
    // banks too.
    Player_RebuildWeaponBanksFromOutfits(game);
}

}  // namespace game
