// The player's cloak key and self-destruct.
#pragma once

namespace game {

struct GameState;

// The cloak key (`held`) at step scale `s`: a press toggles the cloak when the ship has a usable
// cloaking device (else a refusal sound); while cloaked the device's fuel and shield upkeep is paid
// and the cloak drops once the ship may no longer keep it. A key held while dying, jumping or
// disabled acts at the first step it is allowed to.
void Player_UpdateCloak(GameState& game, bool held, float s);

// Option with the self-destruct key (`held`) at step scale `s`: arms a count-down of 150 (five
// seconds of gameplay), counts it down while held with a message each second, aborts it on release,
// and at its end destroys the player's ship and the boarding ships docked against it.
void Player_UpdateSelfDestruct(GameState& game, bool held, float s);

}  // namespace game
