// Bank filling from class defaults and the sync between the player's banks and outfits.
#include "flight/weapon_banks.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kFirstWeaponId = 128;
constexpr std::int16_t kLastWeaponId = 383;

bool IsBankIndex(int index) {
    return index >= 0 && index < static_cast<int>(kWeaponBankCount);
}

// A weapon counts as defined when its record holds a name.
const Weapon* DefinedWeapon(const GameState& game, int index) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, index);
    return weapon != nullptr && !weapon->name.empty() ? weapon : nullptr;
}

std::size_t HeldOutfitCount(const GameState& game) {
    return std::min(game.outfit_counts.size(), game.scenario.outfits.size());
}

// The bank that receives a player's default ammunition for weapon `index`.
int PlayerAmmunitionBank(const GameState& game, int index) {
    const Weapon* weapon = DefinedWeapon(game, index);
    if (weapon != nullptr && IsBankIndex(weapon->ammo_type) &&
        (!game.safe || weapon->guidance != kWeaponGuidanceFighterBay)) {
        return weapon->ammo_type;
    }
    return index;
}

std::int16_t Add16(std::int16_t a, int b) {
    return static_cast<std::int16_t>(a + b);
}

}  // namespace

void Player_AddClassDefaultWeapons(GameState& game, std::int16_t class_index) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, class_index);
    if (ship_class == nullptr) {
        return;
    }
    auto& banks = game.player->weapon_banks;
    for (const ShipDefaultWeapon& entry : ship_class->default_weapons) {
        if (entry.weapon_id < kFirstWeaponId || entry.weapon_id > kLastWeaponId || entry.count <= 0) {
            continue;
        }
        const int index = entry.weapon_id - kFirstWeaponId;
        WeaponBank& bank = banks[static_cast<std::size_t>(index)];
        bank.mounted = Add16(bank.mounted, entry.count);
        if (entry.ammunition > 0) {
            WeaponBank& pool = banks[static_cast<std::size_t>(PlayerAmmunitionBank(game, index))];
            pool.ammo = Add16(pool.ammo, entry.ammunition);
        }
    }
}

void Player_RebuildWeaponBanksFromOutfits(GameState& game) {
    auto& banks = game.player->weapon_banks;
    for (WeaponBank& bank : banks) {
        bank.mounted = 0;
        bank.ammo = 0;
    }
    for (std::size_t i = 0; i < HeldOutfitCount(game); ++i) {
        const int count = game.outfit_counts[i];
        if (count <= 0) {
            continue;
        }
        // Only an outfit's first effect pair mounts or loads weapons.
        const Outfit& outfit = game.scenario.outfits[i];
        if (!IsBankIndex(outfit.effect_value_1)) {
            continue;
        }
        WeaponBank& bank = banks[static_cast<std::size_t>(outfit.effect_value_1)];
        if (outfit.effect_kind_1 == kOutfitEffectWeapon) {
            bank.mounted = Add16(bank.mounted, count);
        } else if (outfit.effect_kind_1 == kOutfitEffectAmmunition) {
            bank.ammo = Add16(bank.ammo, count);
        }
    }
}

void Player_SyncWeaponOutfitsFromBanks(GameState& game) {
    std::array<int, kWeaponBankCount> mounted{};
    std::array<int, kWeaponBankCount> ammo{};
    for (std::size_t k = 0; k < kWeaponBankCount; ++k) {
        mounted[k] = game.player->weapon_banks[k].mounted;
        ammo[k] = game.player->weapon_banks[k].ammo;
    }
    // Which scratch table an outfit's first pair draws on; null for outfits that hold no weapon.
    const auto scratch_for = [&](const Outfit& outfit) -> int* {
        if (!IsBankIndex(outfit.effect_value_1)) {
            return nullptr;
        }
        const auto k = static_cast<std::size_t>(outfit.effect_value_1);
        if (outfit.effect_kind_1 == kOutfitEffectWeapon) {
            return &mounted[k];
        }
        if (outfit.effect_kind_1 == kOutfitEffectAmmunition) {
            return &ammo[k];
        }
        return nullptr;
    };

    const std::size_t outfit_count = HeldOutfitCount(game);
    for (std::size_t i = 0; i < outfit_count; ++i) {
        std::int16_t& count = game.outfit_counts[i];
        int* scratch = scratch_for(game.scenario.outfits[i]);
        if (count <= 0 || scratch == nullptr) {
            continue;
        }
        if (count < *scratch) {
            *scratch -= count;
        } else {
            count = static_cast<std::int16_t>(*scratch);
            *scratch = 0;
        }
    }
    for (std::int16_t& count : game.outfit_counts) {
        count = std::max<std::int16_t>(count, 0);
    }

    bool added = false;
    for (std::size_t i = 0; i < outfit_count; ++i) {
        int* scratch = scratch_for(game.scenario.outfits[i]);
        if (scratch == nullptr || *scratch <= 0) {
            continue;
        }
        game.outfit_counts[i] = Add16(game.outfit_counts[i], *scratch);
        *scratch = 0;
        added = true;
    }
    if (added) {
        Player_RecomputeOutfitEffects(game);
    }
}

void Ship_ArmFromClassDefaults(GameState& game, Ship& ship) {
    if (ship.ship_instance_id == 0 || ship.armed_class_id == ship.ship_class_id) {
        return;
    }
    for (WeaponBank& bank : ship.weapon_banks) {
        bank = WeaponBank{};
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class != nullptr) {
        // A later entry for the same weapon replaces an earlier one.
        for (const ShipDefaultWeapon& entry : ship_class->default_weapons) {
            if (entry.weapon_id < kFirstWeaponId || entry.weapon_id > kLastWeaponId) {
                continue;
            }
            WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(entry.weapon_id - kFirstWeaponId)];
            bank.mounted = std::max<std::int16_t>(entry.count, 0);
            bank.ammo = entry.ammunition;
        }
        // Burst weapons start in their burst reload (`value_90` is the burst count, `value_92` the
        // burst reload).
        for (const ShipDefaultWeapon& entry : ship_class->default_weapons) {
            if (entry.weapon_id < kFirstWeaponId || entry.weapon_id > kLastWeaponId || entry.count <= 0) {
                continue;
            }
            const int index = entry.weapon_id - kFirstWeaponId;
            const Weapon* weapon = DefinedWeapon(game, index);
            if (weapon != nullptr && weapon->value_90 > 0 && weapon->value_92 > 0) {
                WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
                bank.burst_count = 0;
                bank.cooldown = static_cast<float>(weapon->value_92);
            }
        }
    }
    ship.armed_class_id = ship.ship_class_id;
}

}  // namespace game
