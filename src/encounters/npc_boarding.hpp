// A non-player ship boarding a disabled ship it has closed in on and matched: what its boarding party
// takes, or the ship it takes over.
#pragma once

namespace game {

struct GameState;
struct Ship;

// The boarding itself. For now a boarding has no effect.
void Ship_BoardTarget(GameState& state, Ship& boarder, Ship& target);

}  // namespace game
