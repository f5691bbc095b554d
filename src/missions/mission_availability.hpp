// Which missions may be offered now.
#pragma once

#include <cstdint>
#include <functional>

#include "missions/mission_events.hpp"

namespace game {

struct GameState;

// Whether a ship (`ship_offer`) may offer mission definition `definition` now, testing its
// availability expression afresh when `test_expression`. For now no mission is offered: false.
bool Mission_IsShipOfferAvailable(GameState& game, std::int16_t definition, bool ship_offer, bool test_expression);

// Runs the offer callback for the missions available at location `location` (3 the spaceport,
// 4 the trade center, ...); true when a mission was offered. For now nothing is offered: false.
bool Mission_OfferAtLocation(GameState& game, std::int16_t location, std::uint64_t clock_ms,
                             const std::function<MissionOfferResult(short)>& offer);

}  // namespace game
