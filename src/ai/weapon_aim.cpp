// Aiming; the lead, the blind spots and the jamming come with the AI's weapon choice.
#include "ai/weapon_aim.hpp"

#include <cmath>
#include <numbers>

#include "scenario/ship.hpp"

namespace game {

std::int16_t Ship_ComputeLeadAngleFromPoint(const GameState& /*game*/, const Ship& /*shooter*/, const Ship& target,
                                            int /*weapon_index*/, float origin_x, float origin_y) {
    // Headings grow clockwise from up, so the bearing of (dx, dy) is atan2(dx, -dy).
    const double dx = static_cast<double>(target.pos_x) - origin_x;
    const double dy = static_cast<double>(target.pos_y) - origin_y;
    const double degrees = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    long whole = std::lround(degrees) % 360;
    if (whole < 0) {
        whole += 360;
    }
    return static_cast<std::int16_t>(whole);
}

bool ShipClass_IsTurretBlindSpot(const ShipClass& /*ship_class*/, const Weapon& /*weapon*/, int /*facing*/,
                                 int /*bearing*/) {
    return false;
}

std::int16_t Ship_GetJammingStrength(const GameState& /*game*/, const Ship& /*ship*/, int /*jamming_type*/) {
    return 0;
}

}  // namespace game
