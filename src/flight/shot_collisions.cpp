// Collision detection of shots.
#include "flight/shot_collisions.hpp"

#include <cstddef>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr int kLastSlot = 63;
constexpr int kChainSteps = 63;
constexpr std::int16_t kEscapePodClass = 767;
constexpr std::int16_t kAllSeeingPersonalitySlot = 1023;
constexpr std::int16_t kModeTargetLost = 998;
constexpr std::int16_t kAiStateHoldsFire = 16;
constexpr std::int16_t kGuidanceHoming = 1;

constexpr std::uint16_t kWeaponFlag2HitsAnyShip = 0x0008;  // a missile that strikes more than its target
constexpr std::uint16_t kImmovableBit = 0x0400;            // class `flags`, weapon `flags2`
constexpr std::uint16_t kGovernmentFlagSparesOthers = 0x0040;
constexpr std::uint16_t kGovernmentFlagSparedByPlayer = 0x0008;
constexpr std::uint16_t kDudeFlagOffLimits = 0x0100;

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

const Ship& ShipAt(const GameState& game, int slot) {
    return game.ships[static_cast<std::size_t>(slot)];
}

bool IsDown(const Ship& ship) {
    return ship.death_countdown > 0.0f || ship.armor <= 0.0f;
}

// The squad-leader chain leads to the player within 63 steps (the player itself included).
bool ReachesPlayer(const GameState& game, int slot) {
    int current = slot;
    for (int step = 0; step <= kChainSteps && IsSlot(current); ++step) {
        if (current == 0) {
            return true;
        }
        current = ShipAt(game, current).squad_leader_ship_slot;
    }
    return false;
}

bool DudeOffLimits(const GameState& game, std::int16_t dude_index) {
    const DudeDef* dude = Table_AtIndex(game.scenario.dude_defs, dude_index);
    return dude != nullptr && (Dude_Flags(*dude) & kDudeFlagOffLimits) != 0;
}

int FleetRoot(const GameState& game, int slot) {
    int current = slot;
    for (int step = 0; step < kChainSteps; ++step) {
        const int next = ShipAt(game, current).squad_leader_ship_slot;
        if (!IsSlot(next) || next == current || !ShipAt(game, next).in_use) {
            break;
        }
        current = next;
    }
    return current;
}

}  // namespace

void Shot_CollideWithShipsAndAsteroids(GameState& /*game*/) {}

void Shot_CheckProximityAndStellars(GameState& /*game*/) {}

bool Ship_ShareFleetRoot(const GameState& game, int a, int b) {
    if (!IsSlot(a) || !IsSlot(b)) {
        return false;
    }
    return FleetRoot(game, a) == FleetRoot(game, b);
}

bool Ship_GovernmentHasFlag(const GameState& game, const Ship& ship, std::uint16_t bits) {
    const Government* government = Table_AtIndex(game.scenario.governments, ship.government_id);
    return government != nullptr && (government->flags_primary & bits) != 0;
}

bool Shot_CanHitShip(const GameState& game, const Shot& shot, int slot) {
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, shot.weapon_index);
    if (weapon == nullptr || weapon->name.empty() || shot.weapon_index >= 256 || !IsSlot(slot) || shot.dead ||
        slot == shot.owner_slot || shot.mode == kModeTargetLost) {
        return false;
    }
    const Ship& ship = ShipAt(game, slot);
    if (!ship.in_use || ship.current_system_id != shot.system_id || IsDown(ship) ||
        ship.pers_def_slot == kAllSeeingPersonalitySlot || ship.ship_class_id < 0 ||
        ship.ship_class_id >= kEscapePodClass) {
        return false;
    }
    if (weapon->guidance == kGuidanceHoming && (weapon->flags2 & kWeaponFlag2HitsAnyShip) == 0 &&
        slot != shot.target_slot) {
        return false;
    }
    const int owner_slot = shot.owner_slot;
    const bool has_owner = IsSlot(owner_slot);
    if (!has_owner && IsSlot(shot.target_slot) && slot != shot.target_slot) {
        return false;
    }
    if (has_owner) {
        const Ship& owner = ShipAt(game, owner_slot);
        // The shots of a destroyed or departed ship strike nothing.
        if (owner.current_system_id != shot.system_id || IsDown(owner)) {
            return false;
        }
        if (owner.squad_leader_ship_slot != -1 && owner.squad_leader_ship_slot == ship.squad_leader_ship_slot) {
            return false;
        }
        if (owner.government_id >= 0 && owner.government_id <= 255 && owner.government_id == ship.government_id) {
            return false;
        }
        if (owner.origin_stellar_id != -1 && owner.origin_stellar_id == ship.origin_stellar_id) {
            return false;
        }
        const bool in_fleet = Ship_IsInPlayerFleet(game, ship);
        if (ReachesPlayer(game, owner_slot)) {
            const int leader = ship.squad_leader_ship_slot;
            if (in_fleet && IsSlot(leader) && ShipAt(game, leader).squad_leader_ship_slot == 0) {
                return false;
            }
            if (Ship_GovernmentHasFlag(game, owner, kGovernmentFlagSparesOthers) ||
                Ship_GovernmentHasFlag(game, ship, kGovernmentFlagSparedByPlayer) ||
                DudeOffLimits(game, ship.dude_index)) {
                return false;
            }
        }
        if (in_fleet) {
            bool off_limits = false;
            if (owner.dude_index >= 0) {
                off_limits = DudeOffLimits(game, owner.dude_index);
            } else if (owner.squad_leader_ship_slot >= 1 && owner.squad_leader_ship_slot <= kLastSlot) {
                off_limits = DudeOffLimits(game, ShipAt(game, owner.squad_leader_ship_slot).dude_index);
            }
            if (off_limits) {
                return false;
            }
        }
        if (owner_slot != 0 && owner.ai_state_code == kAiStateHoldsFire) {
            return false;
        }
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    if (ship_class == nullptr ||
        ((ship_class->flags & kImmovableBit) != 0) != ((weapon->flags2 & kImmovableBit) != 0)) {
        return false;
    }
    if (slot != 0 && Ship_GovernmentHasFlag(game, ship, kGovernmentFlagSparesOthers) && has_owner &&
        (owner_slot == 0 || ShipAt(game, owner_slot).squad_leader_ship_slot == 0)) {
        return false;
    }
    return !has_owner || !Ship_ShareFleetRoot(game, slot, owner_slot);
}

}  // namespace game
