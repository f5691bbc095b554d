// What the law answers flight and the AI while they run: whether a stellar's defences fire at a ship,
// whether a ship may summon its system's reinforcements, and whether a ship treats the player as a
// friend. Each lookup is guarded; a missing record gives the neutral answer.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Stellar;

// Whether the stellar's own weapon may fire at the ship. The player and the player's escorts are
// judged by the stellar's government (else the system's) against the player's legal record there;
// other ships by hostility between the governments. The stellar the player has selected never
// fires at the player's side.
bool Stellar_DefenceTargetsShip(const GameState& game, const Ship& ship, const Stellar& stellar,
                                std::int16_t stellar_id);

// Whether the ship summons its system's reinforcement fleet now: the fleet's government must be
// allied with the ship's, the system's cool-down and inhibition clear and, unless `force`, the
// ship's combat odds above half the fleet government's limit. A reinforcement inhibitor held by the
// player marks the system inhibited instead. On true the system's cool-down has been started.
bool System_CanCallReinforcements(GameState& game, const Ship& ship, bool force);

// Whether a non-player ship treats the player as a friend: never while hostile, always for the
// player's escorts, under a no-attack rank privilege and for independents; mission ships by their
// mission; otherwise by the player's legal record in the system against the governments' tolerance.
bool Ship_IsFriendlyToPlayer(const GameState& game, const Ship& ship);

}  // namespace game
