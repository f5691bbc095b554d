// Hits and ship damage.
#include "flight/ship_damage.hpp"

#include <cstddef>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kLastSlot = 63;
constexpr std::int16_t kEscapePodClass = 767;
constexpr std::int16_t kAiStateIgnoresBeams = 16;
constexpr std::uint16_t kWeaponFlagPierce = 0x0020;
constexpr float kShieldFloorShare = -0.1f;

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

float MaxShieldOf(const GameState& game, const Ship& ship) {
    if (&ship == game.player && game.player_stats_valid) {
        return game.max_shield;
    }
    return Ship_GetMaxShield(game, ship);
}

}  // namespace

void Ship_DamageArmor(Ship& ship, float amount, bool no_kill) {
    if (!(amount > 0.0f)) {
        return;
    }
    if (no_kill && ship.armor > 0.0f && ship.armor - amount <= 0.0f) {
        ship.armor = 1.0f;
        return;
    }
    ship.armor -= amount;
}

void Ship_AddBlastIonization(Ship& ship, const Weapon& weapon, BlastIonization mode, float x, float y) {
    int amount = Weapon_Ionization(weapon);
    if (mode == BlastIonization::ByDistance) {
        const double dx = static_cast<double>(ship.pos_x) - x;
        const double dy = static_cast<double>(ship.pos_y) - y;
        const double d2 = dx * dx + dy * dy;
        const double r = Weapon_BlastRadius(weapon);
        const double r2 = r * r;
        if (d2 > r2) {
            return;
        }
        if (d2 > 0.0) {
            amount = static_cast<int>((1.0 - d2 / r2) * amount);
        }
    }
    if (amount > 0) {
        ship.ionization_points += static_cast<float>(amount);
        ship.ionization_color |= Weapon_IonColor(weapon);
    }
}

void Ship_ApplyDamage(GameState& game, std::int16_t victim_slot, Ship& victim, float /*x*/, float /*y*/,
                      std::int16_t /*impact*/, std::int16_t mass_damage, std::int16_t energy_damage,
                      std::int16_t /*attacker_slot*/, bool /*direct*/, bool /*intended*/, bool no_kill, bool pierce,
                      std::int16_t /*provocation*/, bool /*set_disable_armor*/) {
    if (!IsSlot(victim_slot) || !victim.in_use || victim.ship_class_id < 0 || victim.ship_class_id >= kEscapePodClass ||
        victim.ship_instance_id < 0 || victim.ship_instance_id > kLastSlot) {
        return;
    }
    if (pierce) {
        Ship_DamageArmor(victim, mass_damage, no_kill);
        return;
    }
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

void Beam_HitShip(GameState& game, std::int16_t owner_slot, std::int16_t victim_slot, std::int16_t weapon_index,
                  float /*x*/, float /*y*/, bool no_kill, bool intended) {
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
    // A pulling beam pulls nothing until the tractor rules exist.
    const std::int16_t impact = Weapon_Impact(*weapon) < 0 ? std::int16_t{0} : Weapon_Impact(*weapon);
    Ship_ApplyDamage(game, victim_slot, victim, owner.pos_x, owner.pos_y, impact, Weapon_MassDamage(*weapon),
                     Weapon_EnergyDamage(*weapon), owner_slot, true, intended, no_kill,
                     (weapon->flags & kWeaponFlagPierce) != 0, Weapon_Reload(*weapon), false);
}

}  // namespace game
