// A non-player ship boarding a disabled ship it has closed in on and matched: what its boarding party
// takes, or the ship it takes over.
#pragma once

namespace game {

struct GameState;
struct Ship;

// The boarding: a party of strength and marines against the target's. The player loses part of the
// commodities and credits (and the missions that forbid being boarded fail); another ship loses its
// credits and, against a strong enough party and when it belongs to no mission, joins the boarder's
// group under the boarder's government.
void Ship_BoardTarget(GameState& state, Ship& boarder, Ship& target);

}  // namespace game
