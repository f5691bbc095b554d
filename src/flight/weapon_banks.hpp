// The 256 weapon banks of a ship (one per weapon, index = weapon id - 128): filling them from a ship
// class's default weapons, and keeping the player's banks and weapon and ammunition outfits in step.
// The player pools ammunition in the bank numbered by the weapon's ammunition type; other ships keep
// it in the weapon's own bank.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

inline constexpr std::int16_t kWeaponGuidanceFighterBay = 99;

// Adds the class's default weapons to the player's banks: each entry with a positive count adds
// its count, and its ammunition to the weapon's pooled bank (a fighter bay's own bank with the
// `safe` switch on).
void Player_AddClassDefaultWeapons(GameState& game, std::int16_t class_index);

// Empties the mounted counts and ammunition of the player's banks (timers stay) and refills them
// from the held outfits whose first effect pair mounts a weapon or loads ammunition.
void Player_RebuildWeaponBanksFromOutfits(GameState& game);

// Cuts the counts of the player's weapon and ammunition outfits down to what the banks hold, in
// outfit order, and gives what the banks hold beyond the outfits to the first outfit of the kind.
void Player_SyncWeaponOutfitsFromBanks(GameState& game);

// Arms a non-player ship from its class's default weapons (each in its own bank), with burst
// weapons starting in their burst reload, once per class: nothing for the player's ship or a ship
// already armed for its class.
void Ship_ArmFromClassDefaults(GameState& game, Ship& ship);

}  // namespace game
