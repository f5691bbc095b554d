// What a ship can do by its outfits: cloak (and how), see through cloaks, jump without stopping,
// scoop cargo, fly inertialess, burn an afterburner, and shed and hold ion charge. The player's ship
// uses the outfits it holds; every other ship its class's default outfits.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// The first cloaking-device pair of the ship's outfits.
struct CloakingDevice {
    bool found = false;
    std::int16_t value = 0;  // the bit field of the device

    bool operator==(const CloakingDevice&) const = default;
};

CloakingDevice Ship_FindCloakingDevice(const GameState& game, const Ship& ship);

// Per 30 steps while cloaked: bits 4..7 and 8..11 of the device; 0 without one.
std::uint16_t Ship_CloakFuelDrain(const GameState& game, const Ship& ship);
std::uint16_t Ship_CloakShieldDrain(const GameState& game, const Ship& ship);

// The device fades fast, drops the shields to 0 while cloaked, breaks on a hit; false without one.
bool Ship_CloakFadesFast(const GameState& game, const Ship& ship);
bool Ship_CloakZeroesShields(const GameState& game, const Ship& ship);
bool Ship_CloakBreaksOnHit(const GameState& game, const Ship& ship);

// The player: a held cloaking device. Another ship: one of its class, or, while attached to its
// cloaked squad leader, a leader's device that also cloaks attached ships.
bool Ship_HasCloakingDevice(const GameState& game, const Ship& ship);

// A cloak scanner with bit 0x0001 (selector true) or 0x0002 (selector false); always for the
// all-seeing personality.
bool Ship_HasCloakScanner(const GameState& game, const Ship& ship, bool selector);

bool Ship_CanJumpWithoutStopping(const GameState& game, const Ship& ship);
bool Ship_HasScoopOutfit(const GameState& game, const Ship& ship);
bool Player_ShipIsInertialess(const GameState& game);
bool Player_HasAfterburner(const GameState& game);

// Fuel per step of the afterburner in the highest-numbered held outfit that has one; 0 without.
float Player_AfterburnerFuelRate(const GameState& game);

// Ion charge shed per step: the class's, plus for the player the held dissipation outfits (cached
// in the game state until the outfits change).
float Ship_IonDissipationRate(GameState& game, const Ship& ship);

// The ship's ion charge over its ion capacity (the class's, plus for the player the held capacity
// outfits, cached likewise); 0 when the capacity is not above 0.
float Ship_IonChargeRatio(GameState& game, const Ship& ship);

}  // namespace game
