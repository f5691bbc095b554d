// Target picking, threats, cloak, stellar state and the stellars' systems.
#include "flight/targeting_queries.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Answers questions about targets, threats and stellars from the game state, and clears targets or
// relinks stellars when the stored values need it. Slot 0 stands for the player and the searches
// scan the slots after it; -1 means no target. Owned scanner outfits become ability bits, which
// key cycling and the nearest-ship searches both use to filter hidden ships. Threat tests combine
// a ship's AI goal, its primary target and that target's leader. The stellar queries build on one
// another, from destroyed to accessible to landable.
constexpr float kCloakedLevel = 16.0f;
constexpr float kFadingCloakedLevel = 8.0f;

constexpr int kFirstNpcSlot = 1;
constexpr int kLastSlot = static_cast<int>(kShipSlotCount) - 1;

// A ship that has just come in from hyperspace and may not be targeted yet.
constexpr std::int16_t kAiStateArriving = 21;
// The goal of a ship that guards another: its target is the ship it protects.
constexpr std::int16_t kAiStateGuard = 4;

// Second flag word of a ship class: a stealthy class, hidden from the target keys without a scanner.
constexpr std::uint16_t kShipClassFlag2Stealthy = 0x0004;

// Values of the cloak-scanner effect that the target keys read.
constexpr std::int16_t kScannerSeesStealthy = 0x0004;
// These are bits of the effect's value, so one outfit with 0x000C grants both.
constexpr std::int16_t kScannerSeesCloaked = 0x0008;

constexpr std::int32_t kBaseJumpDistance = 1000;

// Rank privilege selector 0: the government's ships do not attack the player on their own.
constexpr int kRankPrivilegeNoAttack = 0;

// Every goal but the passive ones (bombarding counted among them) attacks the primary target.
bool IsAttackingState(std::int16_t state) {
    return !AiState_IsPassive(state, true);
}

bool ListsNoStellars(const StarSystem& system) {
    return std::all_of(system.stellars.begin(), system.stellars.end(), [](std::int16_t id) { return id == -1; });
}

bool ListsStellarId(const StarSystem& system, int id) {
    return std::find(system.stellars.begin(), system.stellars.end(), id) != system.stellars.end();
}

bool IsSlot(int slot) {
    return slot >= 0 && slot <= kLastSlot;
}

bool ClassIsHiddenFrom(const GameState& game, const Ship& ship, std::uint16_t abilities) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    return ship_class != nullptr && (ship_class->flags2 & kShipClassFlag2Stealthy) != 0 &&
           (abilities & kTargetStealthy) == 0;
}

// The shared part of the nearest-ship searches: in use, intact, not the player's direct escort, in
// the player's system, not hidden by a cloak or a stealthy class.
bool IsNearestCandidate(const GameState& game, const Ship& ship, std::uint16_t abilities) {
    // Only ships led directly by the player are left out here; a ship led by one of those escorts
    // stays a candidate.
    return ship.in_use && !Ship_IsDestroyed(ship) && ship.squad_leader_ship_slot != 0 &&
           ship.current_system_id == game.player->current_system_id &&
           (!Ship_IsCloaked(ship) || (abilities & kTargetCloaked) != 0) && !ClassIsHiddenFrom(game, ship, abilities);
}

template <typename Accept>
int NearestShip(const GameState& game, Accept accept) {
    const std::uint16_t abilities = Player_TargetingAbilities(game);
    const Ship& player = *game.player;
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int slot = kFirstNpcSlot; slot <= kLastSlot; ++slot) {
        const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        if (!IsNearestCandidate(game, ship, abilities) || !accept(ship)) {
            continue;
        }
        const double dx = static_cast<double>(ship.pos_x) - player.pos_x;
        const double dy = static_cast<double>(ship.pos_y) - player.pos_y;
        const double distance = dx * dx + dy * dy;
        // Squared distances order ships as true ones do, so no root is taken. The strict
        // comparison keeps the lower slot on a tie.
        if (distance < best_distance) {
            best_distance = distance;
            best = slot;
        }
    }
    return best;
}

}  // namespace

bool Ship_IsCloaked(const Ship& ship) {
    // Level 12 counts as cloaked while the transition is negative and as uncloaked otherwise;
    // exactly 16 also needs a negative transition.
    return ship.cloak_level > kCloakedLevel || (ship.cloak_level > kFadingCloakedLevel && ship.cloak_transition < 0);
}

bool Ship_IsThreatToPlayer(const GameState& game, const Ship& ship) {
    if (!ship.in_use || ship.ai_maneuver_timer > 0.0f || !IsAttackingState(ship.ai_state_code)) {
        return false;
    }
    const int target = ship.primary_target_ship_slot;
    if (target < 0 || target >= static_cast<int>(kShipSlotCount)) {
        return false;
    }
    // Target 0 is the player. A target in another slot must be led by slot 0, so an attack on an
    // escort's own follower does not count.
    if (target != 0 && game.ships[static_cast<std::size_t>(target)].squad_leader_ship_slot != 0) {
        return false;
    }
    return !Ship_IsDisabled(game, ship);
}

bool Ship_IsThreatToShip(const GameState& game, const Ship& a, const Ship& b) {
    if (!b.in_use || b.squad_leader_ship_slot == a.ship_instance_id || Ship_IsDisabled(game, b)) {
        return false;
    }
    // With the player as b the roles turn round: the answer now depends on a's goal and target,
    // not on b's.
    if (b.ship_instance_id == 0) {
        return !Government_RankPrivilege(game.scenario, a.government_id, kRankPrivilegeNoAttack) &&
               Ship_IsThreatToPlayer(game, a);
    }
    if (!IsAttackingState(b.ai_state_code)) {
        return false;
    }
    const int target = b.primary_target_ship_slot;
    // Instance ids are compared with slot numbers, so a ship's id must equal its slot for these
    // tests to hold.
    if (target == a.ship_instance_id) {
        return true;
    }
    if (target < 1 || target >= static_cast<int>(kShipSlotCount) || target == b.ship_instance_id) {
        return false;
    }
    const Ship& led = game.ships[static_cast<std::size_t>(target)];
    return led.in_use && led.squad_leader_ship_slot == a.ship_instance_id;
}

void Ship_ForgetAsTarget(GameState& game, int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    if (game.player->primary_target_ship_slot == slot) {
        game.player->primary_target_ship_slot = -1;
    }
    for (int i = kFirstNpcSlot; i <= kLastSlot; ++i) {
        Ship& ship = game.ships[static_cast<std::size_t>(i)];
        // The forgotten ship keeps its own targets; only the others are cleaned up.
        if (!ship.in_use || i == slot) {
            continue;
        }
        // Losing the primary target drops the secondary too, whatever it was. Losing only the
        // secondary leaves the primary in place, though the goal is reset all the same.
        if (ship.primary_target_ship_slot == slot) {
            ship.primary_target_ship_slot = -1;
            ship.ai_secondary_target_slot = -1;
        } else if (ship.ai_secondary_target_slot == slot) {
            ship.ai_secondary_target_slot = -1;
        } else {
            continue;
        }
        ship.grudge = 0;
        ship.ai_state_code = 0;
        ship.ai_control_mode = 0;
    }
}

std::uint16_t Player_TargetingAbilities(const GameState& game) {
    std::uint16_t abilities = 0;
    // The counts and the outfit records share an index, so the scan stops at the shorter of the
    // two.
    const std::size_t outfit_count = std::min(game.outfit_counts.size(), game.scenario.outfits.size());
    for (std::size_t i = 0; i < outfit_count; ++i) {
        if (game.outfit_counts[i] <= 0) {
            continue;
        }
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[i])) {
            if (pair.kind != EffectCode(OutfitEffectKind::CloakScanner)) {
                continue;
            }
            // Bits add up over all owned outfits: one with 0x0004 and another with 0x0008 give
            // 0x0101. How many of each are owned makes no difference.
            if ((pair.value & kScannerSeesStealthy) != 0) {
                abilities |= kTargetStealthy;
            }
            if ((pair.value & kScannerSeesCloaked) != 0) {
                abilities |= kTargetCloaked;
            }
        }
    }
    return abilities;
}

EscortMarks Target_ComputeEscortMarks(const GameState& game) {
    EscortMarks marks{};
    for (int slot = kFirstNpcSlot; slot <= kLastSlot; ++slot) {
        const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        const int leader = ship.squad_leader_ship_slot;
        // Goes one level down only: with slot 5 led by 0, slot 9 led by 5 and slot 12 led by 9,
        // and none tied to a stellar, 5 and 9 are marked and 12 is not. Slots out of use may be
        // marked as well; the candidate test drops them.
        marks[static_cast<std::size_t>(slot)] =
            leader == 0 ||
            (IsSlot(leader) && game.ships[static_cast<std::size_t>(leader)].squad_leader_ship_slot == 0 &&
             ship.origin_stellar_id == -1);
    }
    return marks;
}

bool Target_IsCycleCandidate(const GameState& game, int slot, int system, bool control_held, std::uint16_t abilities,
                             const EscortMarks& escorts) {
    if (!IsSlot(slot)) {
        return false;
    }
    const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    if (!ship.in_use || Ship_IsDestroyed(ship)) {
        return false;
    }
    const bool escort = escorts[static_cast<std::size_t>(slot)];
    // A cloaked escort can still be picked with Control held, even without a scanner.
    if (Ship_IsCloaked(ship) && (abilities & kTargetCloaked) == 0 && !(escort && control_held)) {
        return false;
    }
    if (ship.current_system_id != system || ship.ai_state_code == kAiStateArriving ||
        ClassIsHiddenFrom(game, ship, abilities)) {
        return false;
    }
    return control_held == escort;
}

int Target_CycleForward(const GameState& game, int current, int system, bool control_held) {
    const std::uint16_t abilities = Player_TargetingAbilities(game);
    const EscortMarks escorts = Target_ComputeEscortMarks(game);
    // A current of 5 starts at 6; the last slot starts past the end, so the loop is skipped and
    // the current target stays.
    for (int slot = current < 0 ? kFirstNpcSlot : current + 1; slot <= kLastSlot; ++slot) {
        if (Target_IsCycleCandidate(game, slot, system, control_held, abilities, escorts)) {
            return slot;
        }
    }
    return current;
}

int Target_CycleBackward(const GameState& game, int current, int system, bool control_held) {
    const std::uint16_t abilities = Player_TargetingAbilities(game);
    const EscortMarks escorts = Target_ComputeEscortMarks(game);
    // A current beyond the table is pulled back to the last slot. From slot 1 the loop ends at
    // once, since the player's own slot is no candidate.
    for (int slot = current < 0 ? kLastSlot : std::min(current - 1, kLastSlot); slot >= kFirstNpcSlot; --slot) {
        if (Target_IsCycleCandidate(game, slot, system, control_held, abilities, escorts)) {
            return slot;
        }
    }
    return current;
}

int Target_NearestShip(const GameState& game) {
    return NearestShip(game, [](const Ship& ship) { return ship.ai_state_code != kAiStateArriving; });
}

int Target_NearestThreat(const GameState& game) {
    return NearestShip(game, [&game](const Ship& ship) {
        if (Ship_IsDisabled(game, ship)) {
            return false;
        }
        if (Ship_IsThreatToPlayer(game, ship)) {
            return true;
        }
        const int target = ship.primary_target_ship_slot;
        if (ship.ai_state_code != kAiStateGuard || !IsSlot(target)) {
            return false;
        }
        const Ship& guarded = game.ships[static_cast<std::size_t>(target)];
        return guarded.in_use && guarded.squad_leader_ship_slot == 0;
    });
}

void Player_ValidateTarget(GameState& game) {
    const int target = game.player->primary_target_ship_slot;
    // -1, the player's own slot and out-of-range values are left as they are, which also protects
    // the lookup below.
    if (target < kFirstNpcSlot || target > kLastSlot) {
        return;
    }
    const Ship& ship = game.ships[static_cast<std::size_t>(target)];
    // The leader test spares the player's own escorts, and the outfit scan comes last so that it
    // runs only for a cloaked ship the player does not lead.
    const bool hidden = Ship_IsCloaked(ship) && ship.squad_leader_ship_slot != 0 &&
                        (Player_TargetingAbilities(game) & kTargetCloaked) == 0;
    if (!ship.in_use || Ship_IsDestroyed(ship) || ship.ai_state_code == kAiStateArriving || hidden) {
        game.player->primary_target_ship_slot = -1;
        game.target_highlight_timer = 0.0f;
    }
}

bool Player_CanHailSelectedStellar(const GameState& game) {
    if (game.selected_stellar_id < kFirstScenarioId) {
        return false;
    }
    const Stellar* stellar = Scenario_FindStellar(game.scenario, game.selected_stellar_id);
    // Reads the system index and present flag that Stellar_RebuildSystemLinks works out, so that
    // must have run after a change of system visibility.
    return stellar != nullptr && stellar->loaded && stellar->present &&
           stellar->system_index == game.player->current_system_id &&
           (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) == 0 &&
           (stellar->flags & kStellarFlagUninhabited) == 0 && Stellar_IsAccessible(*stellar);
}

float Player_JumpDistanceSquared(const GameState& game) {
    std::int64_t distance = kBaseJumpDistance;
    const std::size_t outfit_count = std::min(game.outfit_counts.size(), game.scenario.outfits.size());
    for (std::size_t i = 0; i < outfit_count; ++i) {
        const std::int64_t count = game.outfit_counts[i];
        if (count <= 0) {
            continue;
        }
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[i])) {
            if (pair.kind == EffectCode(OutfitEffectKind::ExtraJumpDistance)) {
                distance += count * pair.value;
            }
        }
    }
    // Held at 0 before squaring, since a reach of -200 would otherwise square to 40000. Two
    // outfits of -150 give 700, squared 490000.
    const auto reach = static_cast<float>(std::max<std::int64_t>(distance, 0));
    return reach * reach;
}

bool Stellar_IsDestroyed(const Stellar& stellar) {
    // A maximum strength of 0 means it cannot be destroyed. A current strength of exactly 0 is not
    // yet destroyed, and a running countdown keeps it destroyed even if the strength is positive
    // again.
    return stellar.strength > 0 && (stellar.current_strength < 0 || stellar.regen_countdown > 0);
}

bool Stellar_IsAccessible(const Stellar& stellar) {
    const bool lands_when_destroyed = (stellar.flags & kStellarFlagLandWhenDestroyed) != 0;
    // The two sides must agree: an intact stellar is accessible without the flag, a destroyed one
    // with it. One that cannot be destroyed but has the flag is therefore never accessible.
    return (stellar.flags & kStellarFlagCanLand) != 0 && Stellar_IsDestroyed(stellar) == lands_when_destroyed;
}

bool Stellar_IsLandable(const Stellar& stellar) {
    return Stellar_IsAccessible(stellar) && (stellar.flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) == 0;
}

std::int16_t Stellar_GetGraphicId(const Stellar& stellar) {
    if (Stellar_IsDestroyed(stellar) && stellar.destroyed_graphic >= 0) {
        return stellar.destroyed_graphic;
    }
    return stellar.graphic;
}

bool System_ListsStellar(const StarSystem& system, int id) {
    return ListsNoStellars(system) || (id != -1 && ListsStellarId(system, id));
}

std::int16_t System_FindByStellar(const std::vector<StarSystem>& systems, int id) {
    if (id == -1) {
        return -1;
    }
    // Hidden systems only count when no visible one lists the stellar: with 3 hidden and 8 visible
    // both listing it, the answer is 8.
    for (const bool visible_only : {true, false}) {
        for (std::size_t i = 0; i < systems.size(); ++i) {
            if ((!visible_only || systems[i].visible) && ListsStellarId(systems[i], id)) {
                return static_cast<std::int16_t>(i);
            }
        }
    }
    return -1;
}

void Stellar_RebuildSystemLinks(GameState& game) {
    ScenarioTables& tables = game.scenario;
    const std::int16_t current_index = game.player->current_system_id;
    const StarSystem* current = Table_AtIndex(tables.systems, current_index);
    if (current == nullptr) {
        return;
    }
    const int system_count = static_cast<int>(tables.systems.size());
    const auto in_system_table = [system_count](int index) { return index >= 0 && index < system_count; };

    // The first system that lists a stellar claims it.
    for (int i = 0; i < system_count; ++i) {
        for (const std::int16_t id : tables.systems[static_cast<std::size_t>(i)].stellars) {
            if (id < kFirstScenarioId) {
                continue;
            }
            Stellar* stellar = Scenario_FindStellar(tables, id);
            // A link already inside the table is kept, so on a double listing the lowest index
            // claims the stellar and later runs do not move it.
            if (stellar != nullptr && stellar->loaded && !in_system_table(stellar->system_index)) {
                stellar->system_index = static_cast<std::int16_t>(i);
            }
        }
    }

    // Must follow the claiming loop, because the flags come from the system each stellar is linked
    // to.
    for (std::size_t j = 0; j < tables.stellars.size(); ++j) {
        Stellar& stellar = tables.stellars[j];
        // Cleared first, so that a stellar with no system or a hidden one ends up not present.
        stellar.present = false;
        stellar.second_present = false;
        // Compared as unsigned, so that -1 (no system yet) is out of range as well.
        if (static_cast<std::uint16_t>(stellar.system_index) >= kSystemSlots &&
            (ListsNoStellars(*current) || ListsStellarId(*current, static_cast<int>(j) + kFirstScenarioId))) {
            // Only stellars still without a system come here; position j stands for resource id j
            // + 128, so entry 0 is 128.
            stellar.system_index = current_index;
        }
        const StarSystem* system = Table_AtIndex(tables.systems, stellar.system_index);
        if (system != nullptr && system->visible) {
            stellar.present = true;
            stellar.second_present = (stellar.flags2 & kStellarFlag2SecondPresent) != 0;
        }
    }
}

}  // namespace game
