// What a boarded ship has to offer, worked out once when the plunder window opens, and the names the
// boarding texts give commodities and ammunition.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;

struct BoardingOffer {
    std::int16_t commodity = -1;    // commodity 0..5 offered as cargo, -1 none
    std::int16_t cargo_tons = 0;
    std::int16_t ammo_weapon = -1;  // weapon index whose ammunition is offered, -1 none
    std::int16_t ammo_count = 0;
    std::int16_t fuel = 0;
    std::int32_t credits = -1;      // -1 none
    std::int16_t capture_odds = 0;  // percent; 0 no capture, -1 after a capture that cannot work

    bool operator==(const BoardingOffer&) const = default;
};

// Booty bits of a population type: bit c for commodity c, and credits.
inline constexpr std::int16_t kBootyCommodityMask = 0x003F;
inline constexpr std::int16_t kBootyCredits = 0x0040;
// Ships of a government with this flag can never be captured.
inline constexpr std::uint16_t kGovernmentFlagNoCapture = 0x0800;
// The guidance of a fighter bay.
inline constexpr std::int16_t kGuidanceFighterBay = 99;

// The offer of the ship in the player's primary target slot; the default offer without a target
// or without either class. Draws from the game's engine (see the source for the order).
BoardingOffer Boarding_GenerateOffer(GameState& game);

// The lower-case name of a commodity: the data's text, else the built-in name of 0..7, else "?".
std::string Commodity_LowerCaseName(const GameState& game, int commodity);

// The index of the first outfit one of whose effects is ammunition for weapon `weapon_index`; -1 none.
std::int16_t Outfit_FindAmmunitionFor(const GameState& game, int weapon_index);

// Whether one of the player's mounted weapons fires the ammunition of weapon `weapon_index`.
bool Player_CanUseAmmunition(const GameState& game, int weapon_index);

// The supplying outfit's singular (count below 2) or plural name, its name when that is empty; "?"
// without a supplying outfit.
std::string Weapon_AmmunitionName(const GameState& game, int weapon_index, int count);

}  // namespace game
