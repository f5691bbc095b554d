// The read-only questions the AI, flight, the HUD, encounters and the rules ask about a ship:
// destroyed, disabled, hostile, visible through a cloak, able to cloak, and its effective maxima and
// rates. They run for every ship pair many times per step: plain scans over the 64 slots, no
// allocation, no log lines. The predicates on the AI fields alone are methods of `Ship`.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct ShipClass;

// The personality index of the one ship that sees through every cloak and that no ship takes for an
// enemy.
inline constexpr std::int16_t kAllSeeingPersonality = 1023;

// Its death countdown runs (above 0) or its armour is at or below 0.
bool Ship_IsDestroyed(const Ship& ship);

// A government with flag 0x0800 disables its ships; a mission's ship to be rescued (goal 5, not
// yet done, not yet boarded) is disabled; a stellar's defence ship never is by damage; otherwise
// the armour below 10% (class flag 0x0010) or 33.333% of the maximum armour.
bool Ship_IsDisabled(const GameState& game, const Ship& ship);

// A passive goal does not count as attacking: returning to a carrier, inspecting, refuelling,
// escorting, following a jump, assisting, and bombarding when `bombard_is_passive`.
bool AiState_IsPassive(std::int16_t state, bool bombard_is_passive);

// In use, not disabled, aiming at the player, and assisting (or refuelling) it.
bool Ship_IsComingToAssistPlayer(const GameState& game, const Ship& ship);
bool Ship_IsComingToRefuelPlayer(const GameState& game, const Ship& ship);

// The player, an escort of the player, or an escort of one of the player's escorts.
bool Ship_IsInPlayerFleet(const GameState& game, const Ship& ship);

// Whether `a` and `b` are enemies: never the same slot, a free slot, a ship without a government, two
// ships of one government or a `b` of the all-seeing personality; else when the governments are
// hostile, or when `b`'s government is hostile to all and not allied with `a`'s. Only `b`'s
// hostile-to-all flag counts.
bool Ship_IsHostileToShip(const GameState& game, const Ship& a, const Ship& b);

// Whether a non-player ship is an enemy of the player now: it has a target, the player can see it,
// and it is a defence ship, attacks the player or the player's escorts, or leads a ship that does.
bool Ship_IsHostileToPlayer(const GameState& game, const Ship& ship);

// Some other ship is an enemy of the player and of this ship too.
bool Ship_SharesEnemyWithPlayer(const GameState& game, const Ship& ship);

// The ship (in use, not disabled) is the primary target of another ship that is not on a passive goal.
bool Ship_IsTargetedByHostile(const GameState& game, const Ship& ship);

// Whether `b`'s side has an enemy of `a` to reckon with. With `a` the player: some other ship is
// hostile to the player and to `b`. Otherwise: `a` is hostile to the player, or a third ship that
// threatens `a` is hostile to `b`.
bool Ship_IsEngagedByEnemyOf(const GameState& game, const Ship& a, const Ship& b);

// Some non-player ship threatens the player.
bool System_AnyShipThreatensPlayer(const GameState& game);

// Whether `observer` may see and engage `target`: never a target taking off from a stellar; always
// for the all-seeing personality or an uncloaked target; a cloaked squad leader when the observer
// has a cloaking device itself; a cloaked target within 200 px on both axes of an observer whose
// cloak scanner sees nearby ships.
bool Ship_CanEngageUnderCloakRules(const GameState& game, const Ship& target, const Ship& observer);

// Whether the ship may switch its cloak on now: not disabled, a cloaking device (per outfit its first
// device pair; of several outfits the last one counts), and the fuel (and, with the `safe` switch,
// the shield) its drains need. During a jump the player's class must allow cloaking (flags2 0x0400).
bool Ship_CanActivateCloak(const GameState& game, const Ship& ship);

// A wingman (class flags2 0x0001) from no stellar, whose wing leader is a ship other than its squad
// leader, flies on its wing leader's point: steering WingPoint and true. Otherwise false, unchanged.
bool Ship_TryFollowWingLeader(const GameState& game, Ship& ship);

// The sum over the class's default outfit entries held (count above 0, outfit defined) of
// count x scale x value, for every effect pair of that kind.
float ShipClass_SumDefaultOutfitEffect(const GameState& game, const ShipClass& ship_class, std::int16_t effect_kind,
                                       float scale);

// Effective maxima and rates. The player's come from the player's ship figures (the cached ones while
// valid); a non-player ship's from its class (0 without one): shield and armour times its
// personality's factor (when above 0), times 1.333 for a carried fighter; fuel the class value;
// recharge rates the class rate plus its default outfits', not below 0, times 1.333 for a carried
// fighter.
float Ship_GetMaxShield(const GameState& game, const Ship& ship);
float Ship_GetMaxArmor(const GameState& game, const Ship& ship);
float Ship_GetMaxFuel(const GameState& game, const Ship& ship);
float Ship_GetShieldRechargeRate(const GameState& game, const Ship& ship);
float Ship_GetArmorRechargeRate(const GameState& game, const Ship& ship);

// Fuel regenerated per step into `rate`: a non-player ship's 1 / the class's steps per unit (at least
// 1) plus count / value of each default fuel-regeneration pair. False when the ship regenerates
// nothing (the player: a rate of exactly 0).
bool Ship_GetFuelRegenRate(const GameState& game, const Ship& ship, float& rate);

}  // namespace game
