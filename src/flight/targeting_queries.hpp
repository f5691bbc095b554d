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

// The cloak level is above 16, or above 8 while the cloak fades out.
bool Ship_IsCloaked(const Ship& ship);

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
