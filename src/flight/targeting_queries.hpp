// Small queries over the game state that flight, the AI, the HUD and the starmap share: whether a
// ship is cloaked, what a stellar currently is, and which system a stellar belongs to. None of them
// allocates or logs.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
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

// The stellar can be destroyed (maximum strength above 0) and is: its strength is below 0 or its
// regeneration countdown runs.
bool Stellar_IsDestroyed(const Stellar& stellar);

// It can be landed on, it is intact (or destroyed, for one that takes landings only then), and it is
// neither a hypergate nor a wormhole.
bool Stellar_IsLandable(const Stellar& stellar);

// Gives every stellar the first system that lists it and refreshes the present flags from the
// systems' visibility; a stellar that no system lists takes the player's system when that lists
// no stellars. Nothing while the player's system has no record.
void Stellar_RebuildSystemLinks(GameState& game);

}  // namespace game
