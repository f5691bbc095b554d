// Mission availability; no offers until the availability rules are built.
#include "missions/mission_availability.hpp"

namespace game {

bool Mission_IsShipOfferAvailable(GameState& /*game*/, std::int16_t /*definition*/, bool /*ship_offer*/,
                                  bool /*test_expression*/) {
    return false;
}

}  // namespace game
