// The player's escape pod: ejecting from a disabled or dying ship into a pod (or a bay's fighter),
// the pod's flight, and the rescue at a shipyard some systems away in a new ship of the first class.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// The pod flies this many steps before the rescue.
inline constexpr std::int16_t kEscapePodSteps = 350;
// The class index of the escape pod (resource id 0x37f), the last class slot.
inline constexpr std::int16_t kEscapePodClassIndex = 767;

// Whether the player ejects now: with the eject control, or by an auto-eject outfit once the death
// countdown is down to half the class's delay or 30 (`automatic`, while the death sequence runs), or
// from a disabled ship (`disabled`). It needs an escape-pod outfit or a fighter bay whose class is
// made for it. True when the player ejected.
bool Player_TryEject(GameState& game, bool eject_pressed, bool automatic, bool disabled);

// Leaves the hull behind as a derelict and puts the player in the bay's fighter, or else in an
// escape pod that shoots ahead along the old heading; attackers lose the player. A running jump ends.
void Player_EjectEscapePod(GameState& game);

// Once per step while the player's ship is under normal control: flies the pod and, when its
// countdown runs out, rescues the player. True while the pod flies and on the step of the rescue.
bool Player_RespawnFromEscapePod(GameState& game, float s);

// The player's slot becomes a fresh ship of the first class at (50, 50) of system 0, with the
// flight state, outfits, cargo and explosions reset and the store rolls drawn again.
void Player_ResetShipForRespawn(GameState& game);

// The rescue stellar for a pod that flew in `system`: a landable stellar with a shipyard that
// accepts the player, in a visible, known and explored system reached over the hyperlinks (first
// the neighbours, then deeper along the first link). Never a stellar of `system` itself. The
// stellar id, or -1 when none qualifies.
std::int16_t Stellar_FindValidRespawnStellar(GameState& game, std::int16_t system);

// Every outfit that is not persistent is gone.
void Player_DropNonPersistentOutfits(GameState& game);

// All 256 weapon banks of the player are empty.
void Player_ClearWeaponBanks(GameState& game);

}  // namespace game
