// Small queries over the game state that flight, the AI, the HUD and the starmap share: which ship
// the player's target keys pick, whether a ship threatens the player or another ship, whether a ship
// is cloaked, what a stellar currently is, which system lists a stellar, and how far out the player
// must be to jump. None of them allocates or logs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scenario/ship.hpp"

namespace game {

struct GameState;
struct StarSystem;
struct Stellar;

// Stellar flag bits read by the queries.
inline constexpr std::int32_t kStellarFlagCanLand = 0x01;
inline constexpr std::int32_t kStellarFlagStation = 0x10;
inline constexpr std::int32_t kStellarFlagUninhabited = 0x20;
inline constexpr std::int32_t kStellarFlagLandWhenDestroyed = 0x80;
inline constexpr std::uint16_t kStellarFlag2SecondPresent = 0x0020;
inline constexpr std::uint16_t kStellarFlag2Hypergate = 0x1000;
inline constexpr std::uint16_t kStellarFlag2Wormhole = 0x2000;

// The cloak level is above 16, or above 8 while the cloak fades out (a forced fast decloak too).
bool Ship_IsCloaked(const Ship& ship);

// In use, not waiting out a manoeuvre, not disabled, and attacking the player or one of the
// player's escorts. Goals 5, 7, 9, 10, 11, 12, 15 and 18 attack nobody.
bool Ship_IsThreatToPlayer(const GameState& game, const Ship& ship);

// Whether `b` threatens `a`: `b` in use, not disabled, not following `a`, and attacking `a` or a
// ship that `a` leads. With `b` the player: whether `a` threatens the player, unless `a`'s
// government grants the player's rank the no-attack privilege.
bool Ship_IsThreatToShip(const GameState& game, const Ship& a, const Ship& b);

// Removes slot `slot` (0..63, else nothing) as a target everywhere: the player's target, and every
// other ship's primary target (both targets dropped, grudge and AI state reset) or secondary target
// (that one dropped, the same reset).
void Ship_ForgetAsTarget(GameState& game, int slot);

// The player's cloak scanners: bit 0 (the low byte) may target stealthy classes, bit 8 (the high
// byte) may target cloaked ships.
inline constexpr std::uint16_t kTargetStealthy = 0x0001;
inline constexpr std::uint16_t kTargetCloaked = 0x0100;
std::uint16_t Player_TargetingAbilities(const GameState& game);

// Per slot: whether the ship is one of the player's escorts for the target keys (led by the player,
// or led by a ship the player leads while it defends no stellar).
using EscortMarks = std::array<bool, kShipSlotCount>;
EscortMarks Target_ComputeEscortMarks(const GameState& game);

// Whether the target keys may pick slot `slot` in system `system`: with Control held only the
// player's own escorts, without it only the others.
bool Target_IsCycleCandidate(const GameState& game, int slot, int system, bool control_held, std::uint16_t abilities,
                             const EscortMarks& escorts);

// The next candidate after `current` (from slot 1 when -1) or the one before it (from 63), without
// wrapping round: `current` itself when there is none.
int Target_CycleForward(const GameState& game, int current, int system, bool control_held);
int Target_CycleBackward(const GameState& game, int current, int system, bool control_held);

// The nearest visible ship in the player's system that is not the player's direct escort; the lower
// slot on a tie; -1 when none. The threat version takes only ships that threaten the player or attack
// one of the player's escorts.
int Target_NearestShip(const GameState& game);
int Target_NearestThreat(const GameState& game);

// Drops the player's target (and its highlight) once it is gone, destroyed, jumping in, or cloaked
// while the player can neither see cloaked ships nor leads it.
void Player_ValidateTarget(GameState& game);

// The selected stellar is in the player's system, present, no gate, inhabited and accessible.
bool Player_CanHailSelectedStellar(const GameState& game);

// The square of the distance from the system centre the player needs to jump: (1000 + the extra
// jump distance of the owned outfits), at least 0, squared.
float Player_JumpDistanceSquared(const GameState& game);

// The stellar can be destroyed (maximum strength above 0) and is: its strength is below 0 or its
// regeneration countdown runs.
bool Stellar_IsDestroyed(const Stellar& stellar);

// It can be landed on, it is intact (or destroyed, for one that takes landings only then), and it is
// neither a hypergate nor a wormhole.
bool Stellar_IsLandable(const Stellar& stellar);

// As landable, gates included.
bool Stellar_IsAccessible(const Stellar& stellar);

// The destroyed graphic while destroyed and it has one, else the normal graphic.
std::int16_t Stellar_GetGraphicId(const Stellar& stellar);

// The system lists stellar `id`; a system without any stellar entry lists every stellar.
bool System_ListsStellar(const StarSystem& system, int id);

// The first system that lists stellar `id` (not -1), visible systems first; -1 when none.
std::int16_t System_FindByStellar(const std::vector<StarSystem>& systems, int id);

// Gives every stellar the first system that lists it and refreshes the present flags from the
// systems' visibility; a stellar that no system lists takes the player's system when that lists
// no stellars. Nothing while the player's system has no record.
void Stellar_RebuildSystemLinks(GameState& game);

}  // namespace game
