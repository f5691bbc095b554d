// Point defence: the weapons that fire by themselves at missiles and small attackers.
#pragma once

namespace game {

struct GameState;
struct Ship;

// Fires at most one point-defence round or beam for the ship this step. For now nothing fires: the
// point-defence rules come with their own issue.
void Ship_AutoFirePointDefence(GameState& game, Ship& ship);

}  // namespace game
