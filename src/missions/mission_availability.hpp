// Which missions may be offered now.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Whether a ship (`ship_offer`) may offer mission definition `definition` now, testing its
// availability expression afresh when `test_expression`. For now no mission is offered: false.
bool Mission_IsShipOfferAvailable(GameState& game, std::int16_t definition, bool ship_offer, bool test_expression);

}  // namespace game
