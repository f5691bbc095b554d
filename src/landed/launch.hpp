// Taking off from a stellar and flying on in its system.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// The take-off. For now it only marks the flight keys as held, so that a key still down from the
// landed screen does not act in flight; the day, the autosave and the rest come with the launch.
void Player_LaunchFromStellar(GameState& game);

// Repopulates the system around the player after the take-off. For now nothing.
void System_ReenterAfterLaunch(GameState& game);

// Resets every stellar's sprite animation and starts `stellar_id`'s at its last frame (below 128
// only resets). For now nothing.
void Stellar_ResetVisitState(GameState& game, std::int16_t stellar_id);

}  // namespace game
