// The 256 weapon banks of a ship (one per weapon, index = weapon id - 128): filling them from a ship
// class's default weapons, and keeping the player's banks and weapon and ammunition outfits in step.
// The player pools ammunition in the bank numbered by the weapon's ammunition type; other ships keep
// it in the weapon's own bank.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Weapon;

// How a weapon flies and is fired (a weapon's `guidance`).
enum class WeaponGuidance : std::int16_t {
    Unguided = -1,          // unguided shot
    Beam = 0,               // beam along the heading
    Homing = 1,             // homing missile
    NotFired = 2,           // not fired by the fire routines
    TurretedBeam = 3,       // turreted beam
    Turret = 4,             // turret
    Dropped = 5,            // dropped shot: its sprite turns toward its drift
    Rocket = 6,             // rocket: its velocity swings toward its heading
    FrontTurret = 7,        // front-quadrant turret
    RearTurret = 8,         // rear-quadrant turret
    PointDefenceShot = 9,   // point-defence shot
    PointDefenceBeam = 10,  // point-defence beam
    FighterBay = 99,        // fighter bay: its ammunition is the fighters aboard
};

constexpr std::int16_t GuidanceCode(WeaponGuidance guidance) {
    return static_cast<std::int16_t>(guidance);
}

inline constexpr std::int16_t kWeaponGuidanceFighterBay = GuidanceCode(WeaponGuidance::FighterBay);

// The weapon index that asks `Ship_IsTargetInWeaponRange` about any of the shooter's class default
// weapons (bit 15).
inline constexpr int kAnyDefaultWeapon = 0x8000;

// Tenths of a fuel unit that one shot of a fuel-burning weapon (`ammo_type` -1000 and below) costs:
// -1000 - `ammo_type`. 0 for every other weapon, and for -1000 itself.
std::int32_t Weapon_FuelCostTenths(const Weapon& weapon);

// The fuel one shot costs, in units of `fuel_points`.
inline float Weapon_FuelCost(const Weapon& weapon) {
    return static_cast<float>(Weapon_FuelCostTenths(weapon) * 0.1);
}

// Whether the ship may fire weapon `index` (0-based) now: the weapon exists, the ship may use it
// (player-only weapons, cloak, a loaded bay of the class's fighters for launch-linked weapons) and
// it has the ammunition, fighters or fuel for a shot. The player draws ammunition from the pooled
// bank, other ships from the weapon's own.
bool Ship_CanFireWeapon(const GameState& game, const Ship& ship, int index);

// The player may select weapon `index` as the secondary weapon: mounted, a secondary weapon of a
// guidance below 9 or a fighter bay, and able to fire when its flags ask for that.
bool Player_IsSelectableSecondary(const GameState& game, const Ship& player, int index);

// The ammunition figure the HUD shows for the player's weapon `index`; -1 for nothing to show.
int Player_WeaponAmmoCount(const GameState& game, int index);

// For the AI's retreat decisions (the probe's "weapon_ammo_readiness"): 2 nothing left to fire
// (nothing mounted, or every mounted weapon an ammunition or fuel user that is empty), 1 only the
// ammunition and fuel users are empty, else 0.
int Ship_WeaponAmmoReadiness(const GameState& game, const Ship& ship);

// Rounds one volley of weapon `index` may spend: 1 unless the weapon fires one round per mounted gun
// (`flags` 0x40); then the mounted count, limited by the ammunition, fighters or fuel when `flags3`
// 0x0001 asks for it. 0 for an index outside 0..255 or a missing weapon.
int Ship_WeaponRoundsAvailable(const GameState& game, const Ship& ship, int index);

// Volleys in one burst: the weapon's burst count (`value_90`), times `mounted` unless the weapon
// fires one round per gun. 0 for a missing weapon.
int Weapon_BurstSize(const GameState& game, int index, int mounted);

// The farthest reach in whole pixels (at most 32767) of the ship's mounted weapons that can fire.
int Ship_MaxWeaponRange(const GameState& game, const Ship& ship);

// The ship has a mounted, firing weapon that does mass damage and is fired at a target directly.
bool Ship_HasDirectFireWeapon(const GameState& game, const Ship& ship);

// Whether the target lies within the reach of weapon `index` (plus 32 pixels) from the shooter; with
// `kAnyDefaultWeapon`, within the reach of any of the shooter's class default weapons. False for
// any other index outside 0..255 or a missing weapon.
bool Ship_IsTargetInWeaponRange(const GameState& game, const Ship& shooter, const Ship& target, int index);

// The first mounted fighter bay whose fighters are an escape class (class `flags` 0x8000); -1 none.
int Ship_FindEjectBay(const GameState& game, const Ship& ship);
bool Ship_HasEjectBay(const GameState& game, const Ship& ship);

// The ship's class has a fighter class and a loaded bay of those fighters is aboard.
bool ShipSprite_FindLinkedWeapon(const GameState& game, const Ship& ship);

// Clears the mounted counts and ammunition of every bank (timers stay) and sets the class's default
// weapons, each in its own bank.
void Ship_ResetWeaponBanksToClassDefaults(GameState& game, Ship& ship);

// Puts every burst weapon of the class's defaults into its burst reload.
void Ship_PrimeBurstWeapons(GameState& game, Ship& ship);

// Sets the player's banks of the class's default weapons to their counts and ammunition (in the
// pooled bank; a fighter bay's own bank with the `safe` switch on). Other banks stay as they are.
void Player_SetClassDefaultWeapons(GameState& game, std::int16_t class_index);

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
