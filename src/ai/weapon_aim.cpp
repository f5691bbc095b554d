// Aiming: bearings, the lead of a moving target and the turrets' blind spots.
#include "ai/weapon_aim.hpp"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr int kDegreesPerCircle = 360;
constexpr double kRadiansPerDegree = 0.017453292;
constexpr int kDegreesHalfCircle = 180;
constexpr int kFrontArcLimit = 46;  // a smaller angle below this is the front arc
constexpr int kRearArcLimit = 135;  // above this, the rear arc
constexpr std::uint16_t kBlindFront = 0x1000;
constexpr std::uint16_t kBlindSide = 0x2000;
constexpr std::uint16_t kBlindRear = 0x4000;
// A rocket accelerates for its first stretch: the distance it covers before it reaches full speed
// (in units of that speed), the time that stretch takes, and its mean speed there as a fraction.
constexpr double kRocketBoostDistance = 19.59;
constexpr double kRocketBoostTicks = 2.06667;
constexpr double kRocketBoostSpeedFraction = 0.316;

int WrapDegrees(int degrees) {
    return ((degrees % kDegreesPerCircle) + kDegreesPerCircle) % kDegreesPerCircle;
}

bool LeadsGuidance(std::int16_t guidance, bool allow_rocket) {
    switch (static_cast<WeaponGuidance>(guidance)) {
        case WeaponGuidance::Unguided:
        case WeaponGuidance::Turret:
        case WeaponGuidance::FrontTurret:
        case WeaponGuidance::RearTurret:
        case WeaponGuidance::PointDefenceShot:
            return true;
        case WeaponGuidance::Rocket:
            return allow_rocket;
        default:
            return false;
    }
}

}  // namespace

int Angle_BearingDegrees(double from_x, double from_y, double to_x, double to_y) {
    // Headings grow clockwise from up, so the bearing of (dx, dy) is atan2(dx, -dy).
    const double degrees = std::atan2(to_x - from_x, -(to_y - from_y)) * 180.0 / std::numbers::pi;
    return WrapDegrees(static_cast<int>(degrees));
}

int Ship_HeadingDegrees(const Ship& ship) {
    const double degrees = static_cast<double>(ship.heading) / kRadiansPerDegree;
    if (!std::isfinite(degrees) || std::abs(degrees) > 1.0e9) {
        return 0;
    }
    return WrapDegrees(static_cast<int>(degrees));
}

std::int16_t Weapon_LeadAngle(const GameState& game, float shooter_vel_x, float shooter_vel_y, float target_x,
                              float target_y, float target_vel_x, float target_vel_y, float origin_x, float origin_y,
                              int weapon_index, bool allow_rocket) {
    double aim_x = target_x;
    double aim_y = target_y;
    const Weapon* weapon = weapon_index >= 0 && weapon_index < static_cast<int>(kWeaponBankCount)
                               ? Table_AtIndex(game.scenario.weapons, weapon_index)
                               : nullptr;
    if (weapon != nullptr && !weapon->name.empty() && LeadsGuidance(weapon->guidance, allow_rocket) &&
        weapon->speed / 100.0f > 0.0f) {
        const double speed = static_cast<double>(weapon->speed) / 100.0;
        const double distance = std::hypot(aim_x - origin_x, aim_y - origin_y);
        double ticks = distance / speed;
        if (weapon->guidance == GuidanceCode(WeaponGuidance::Rocket)) {
            const double boost = kRocketBoostDistance * speed;
            ticks = distance > boost ? (distance - boost) / speed + kRocketBoostTicks
                                     : distance / (kRocketBoostSpeedFraction * speed);
        }
        aim_x += (static_cast<double>(target_vel_x) - shooter_vel_x) * ticks;
        aim_y += (static_cast<double>(target_vel_y) - shooter_vel_y) * ticks;
    }
    return static_cast<std::int16_t>(Angle_BearingDegrees(origin_x, origin_y, aim_x, aim_y));
}

std::int16_t Ship_ComputeLeadAngleAtTarget(const GameState& game, const Ship& shooter, const Ship& target,
                                           int weapon_index) {
    return Ship_ComputeLeadAngleFromPoint(game, shooter, target, weapon_index, shooter.pos_x, shooter.pos_y);
}

std::int16_t Ship_ComputeLeadAngleFromPoint(const GameState& game, const Ship& shooter, const Ship& target,
                                            int weapon_index, float origin_x, float origin_y) {
    return Weapon_LeadAngle(game, shooter.vel_x, shooter.vel_y, target.pos_x, target.pos_y, target.vel_x, target.vel_y,
                            origin_x, origin_y, weapon_index, true);
}

std::int16_t Ship_ComputeLeadAngleAtPoint(const GameState& game, const Ship& shooter, float point_x, float point_y,
                                          float point_vel_x, float point_vel_y, int weapon_index, float from_x,
                                          float from_y) {
    return Weapon_LeadAngle(game, shooter.vel_x, shooter.vel_y, point_x, point_y, point_vel_x, point_vel_y, from_x,
                            from_y, weapon_index, false);
}

bool ShipClass_IsTurretBlindSpot(const ShipClass& ship_class, const Weapon& weapon, int a, int b) {
    int difference = std::abs(WrapDegrees(a) - WrapDegrees(b));
    if (difference > kDegreesHalfCircle) {
        difference = kDegreesPerCircle - difference;
    }
    std::uint16_t bit = kBlindSide;
    if (difference < kFrontArcLimit) {
        bit = kBlindFront;
    } else if (difference > kRearArcLimit) {
        bit = kBlindRear;
    }
    return (ship_class.flags & bit) != 0 || (weapon.flags & bit) != 0;
}

std::int16_t Ship_GetJammingStrength(const GameState& /*game*/, const Ship& /*ship*/, int /*jamming_type*/) {
    return 0;
}

}  // namespace game
