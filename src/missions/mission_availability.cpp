// Mission availability; no offers until the availability rules are built.
#include "missions/mission_availability.hpp"

namespace game {

bool Mission_IsShipOfferAvailable(GameState& /*game*/, std::int16_t /*definition*/, bool /*ship_offer*/,
                                  bool /*test_expression*/) {
    return false;
}

bool Mission_OfferAtLocation(GameState& /*game*/, std::int16_t /*location*/, std::uint64_t /*clock_ms*/,
                             const std::function<MissionOfferResult(short)>& /*offer*/) {
    return false;
}

}  // namespace game
