// Ship communication rules.
#include "encounters/ship_comm_rules.hpp"

#include "ai/ship_queries.hpp"
#include "scenario/ship.hpp"

namespace game {

bool Ship_CanBeHailed(const GameState& /*game*/, const Ship& ship) {
    return ship.in_use && !Ship_IsDestroyed(ship);
}

}  // namespace game
