// Switching the player's ship class from a script.
#include "scenario/player_ship_class.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "ai/ship_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

void DropOutfitsNotKept(GameState& game) {
    const std::size_t count = std::min(game.outfit_counts.size(), game.scenario.outfits.size());
    for (std::size_t i = 0; i < count; ++i) {
        if ((game.scenario.outfits[i].flags & kOutfitFlagsKeptByClassSwitch) == 0) {
            game.outfit_counts[i] = 0;
        }
    }
}

// The counts stop at the 16-bit maximum instead of wrapping into negative holds.
void AddDefaultOutfits(GameState& game, const ShipClass& ship_class) {
    for (std::size_t entry = 0; entry < ship_class.default_outfit_ids.size(); ++entry) {
        const int index = ship_class.default_outfit_ids[entry] - kFirstScenarioId;
        const int added = ship_class.default_outfit_counts[entry];
        if (index < 0 || static_cast<std::size_t>(index) >= game.outfit_counts.size() || added <= 0) {
            continue;
        }
        std::int16_t& held = game.outfit_counts[static_cast<std::size_t>(index)];
        held = static_cast<std::int16_t>(std::min(held + added, int{std::numeric_limits<std::int16_t>::max()}));
    }
}

void CutOutfitsToLimits(GameState& game) {
    for (std::size_t i = 0; i < game.outfit_counts.size(); ++i) {
        if (game.outfit_counts[i] <= 0) {
            continue;
        }
        const OutfitLimit limit = Player_OutfitLimit(game, static_cast<int>(i));
        if (limit.max_count > 0 && limit.max_count < game.outfit_counts[i]) {
            game.outfit_counts[i] = limit.max_count;
        }
    }
}

// A ship the switch leaves disabled gains armour one point at a time until it flies again or has
// its maximum. The result is found at once (the smallest armour + k, k whole, that ends the
// repair, by bisection): counting point by point takes as many passes as points, and past 2^24 an
// added point no longer changes the value, so it would never end.
void RepairUntilFlying(GameState& game) {
    Ship& player = *game.player;
    // The figures of the new class, cached so that the disabled test below reads them.
    game.player_stats_valid = false;
    Player_RefreshShipStats(game);
    const float max_armor = Ship_GetMaxArmor(game, player);
    const float start = player.armor;
    if (!std::isfinite(max_armor) || !std::isfinite(start)) {
        return;
    }
    const auto repaired_with = [&](double points) {
        player.armor = static_cast<float>(static_cast<double>(start) + points);
        return !(player.armor < max_armor) || !Ship_IsDisabled(game, player);
    };
    if (repaired_with(0.0)) {
        player.armor = start;
        return;
    }
    double not_enough = 0.0;
    double enough = std::ceil(static_cast<double>(max_armor) - static_cast<double>(start));
    if (!repaired_with(enough)) {
        player.armor = max_armor;
        return;
    }
    // Past 2^53 whole numbers have gaps, so the halving also stops when the middle is an end.
    for (;;) {
        const double middle = std::floor((not_enough + enough) / 2.0);
        if (!(middle > not_enough && middle < enough)) {
            break;
        }
        if (repaired_with(middle)) {
            enough = middle;
        } else {
            not_enough = middle;
        }
    }
    repaired_with(enough);
}

}  // namespace

bool Player_SwitchShipClass(GameState& game, int class_id, char mode) {
    const int class_index = class_id - kFirstScenarioId;
    if (class_index < 0 || static_cast<std::size_t>(class_index) >= kShipClassSlots) {
        return false;
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, class_index);
    if (ship_class == nullptr) {
        return false;
    }
    Player_SyncWeaponOutfitsFromBanks(game);
    if (mode == kClassSwitchDropOutfits) {
        DropOutfitsNotKept(game);
    }
    Player_RebuildWeaponBanksFromOutfits(game);
    game.player->ship_class_id = static_cast<std::int16_t>(class_index);
    game.player_stats_valid = false;

    if (mode == kClassSwitchAddDefaults || mode == kClassSwitchDropOutfits) {
        Player_AddClassDefaultWeapons(game, static_cast<std::int16_t>(class_index));
        AddDefaultOutfits(game, *ship_class);
        Player_SyncWeaponOutfitsFromBanks(game);
        CutOutfitsToLimits(game);
    }
    Player_RebuildWeaponBanksFromOutfits(game);
    RepairUntilFlying(game);

    game.ship_class_changed = true;
    game.player_stats_valid = false;
    game.ion_capacity_cache = -1.0f;
    game.ion_dissipation_cache = -1.0f;
    return true;
}

}  // namespace game
