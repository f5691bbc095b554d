// Aiming: the lead angle, the turret blind spots and the jamming strength.
#include "ai/weapon_aim.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Works out where a shot must be aimed, whether a turret may cover that direction, and how
// strongly a ship jams guided shots. Weapon_LeadAngle is the core of the aiming: it estimates the
// flight time from the present distance, moves the target by its relative velocity for that long
// and takes the bearing of the result. Ship_ComputeLeadAngleFromPoint feeds it from two ships. The
// jamming strength is gathered from scenario tables and outfits once, then answered from the cache
// in the ship.
constexpr std::int16_t kGuidanceUnguided = -1;
constexpr std::int16_t kGuidanceTurret = 4;
constexpr std::int16_t kGuidanceRocket = 6;
constexpr std::int16_t kGuidanceFrontTurret = 7;
constexpr std::int16_t kGuidancePointDefenceShot = 9;

// A rocket accelerates over its first 19.59 speed units of travel.
constexpr double kRocketBoostDistance = 19.59;
constexpr double kRocketBoostTicks = 2.06667;
constexpr double kRocketBoostShare = 0.316;

constexpr std::uint16_t kFrontBlind = 0x1000;
constexpr std::uint16_t kSideBlind = 0x2000;
constexpr std::uint16_t kRearBlind = 0x4000;

constexpr std::int16_t kJammingEffectBase = 33;  // effect kinds 33..36: jamming of type 0..3
constexpr std::uint16_t kGovernmentFlagHalfJamming = 0x0080;
constexpr int kJammingTypes = 4;

// West of the origin, (-10, 0) gives -90 from atan2, which becomes 270, so the result stays within
// 0..359.
std::int16_t WholeBearing(double dx, double dy) {
    // Headings grow clockwise from up, so the bearing of (dx, dy) is atan2(dx, -dy).
    const double degrees = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    // A NaN coordinate would make the rounding below meaningless, so it yields heading 0.
    if (!std::isfinite(degrees)) {
        return 0;
    }
    long whole = std::lround(degrees) % 360;
    if (whole < 0) {
        whole += 360;
    }
    return static_cast<std::int16_t>(whole);
}

// Codes -1, 4 and 7 to 9 always lead; code 6 joins them only when allow_rocket lowers the start of
// the range.
bool Leads(std::int16_t guidance, bool allow_rocket) {
    if (guidance == kGuidanceUnguided || guidance == kGuidanceTurret) {
        return true;
    }
    const std::int16_t first = allow_rocket ? kGuidanceRocket : kGuidanceFrontTurret;
    return guidance >= first && guidance <= kGuidancePointDefenceShot;
}

// Adds up every matching pair, so an outfit that lists the same kind twice counts both values.
// Type 2, for example, matches kind 35.
std::int32_t JammingOfPairs(const Outfit& outfit, int type) {
    std::int32_t sum = 0;
    for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
        if (pair.kind == kJammingEffectBase + type) {
            sum += pair.value;
        }
    }
    return sum;
}

}  // namespace

std::int16_t Weapon_LeadAngle(const GameState& game, float shooter_vx, float shooter_vy, float target_x, float target_y,
                              float target_vx, float target_vy, float origin_x, float origin_y, int weapon_index,
                              bool allow_rocket) {
    const double dx = static_cast<double>(target_x) - origin_x;
    const double dy = static_cast<double>(target_y) - origin_y;
    const Weapon* weapon =
        weapon_index >= 0 && weapon_index < 256 ? Table_AtIndex(game.scenario.weapons, weapon_index) : nullptr;
    if (weapon == nullptr || weapon->name.empty() || !Leads(weapon->guidance, allow_rocket)) {
        return WholeBearing(dx, dy);
    }
    const double speed = weapon->speed / 100.0;
    // Rules out the divisions by zero below; a shot without speed has no flight time to lead by.
    if (!(speed > 0.0)) {
        return WholeBearing(dx, dy);
    }
    const double distance = std::sqrt(dx * dx + dy * dy);
    double t = distance / speed;
    if (weapon->guidance == kGuidanceRocket) {
        const double boost = kRocketBoostDistance * speed;
        t = distance > boost ? (distance - boost) / speed + kRocketBoostTicks : distance / (kRocketBoostShare * speed);
    }
    // Subtracting the shooter's velocity means a target keeping pace with it gets the plain
    // bearing. For an unguided weapon with stored speed 500, a target at (0, -100) is 20 ticks
    // away; with a relative velocity of (2, 0) the aim point is (40, -100), heading 22. The time
    // is not refined for the changed distance.
    const double lead_x = dx + (static_cast<double>(target_vx) - shooter_vx) * t;
    const double lead_y = dy + (static_cast<double>(target_vy) - shooter_vy) * t;
    return WholeBearing(lead_x, lead_y);
}

std::int16_t Ship_ComputeLeadAngleFromPoint(const GameState& game, const Ship& shooter, const Ship& target,
                                            int weapon_index, float origin_x, float origin_y) {
    return Weapon_LeadAngle(game, shooter.vel_x, shooter.vel_y, target.pos_x, target.pos_y, target.vel_x, target.vel_y,
                            origin_x, origin_y, weapon_index, true);
}

bool ShipClass_IsTurretBlindSpot(const ShipClass& ship_class, const Weapon& weapon, int facing, int bearing) {
    // The second remainder is needed because C++ keeps the sign of a negative one. Facing 350 and
    // bearing 10 give d = 340, folded to f = 20, the front. Swapping the two angles gives the same
    // f.
    const int d = ((facing - bearing) % 360 + 360) % 360;
    const int f = d > 180 ? 360 - d : d;
    std::uint16_t bit = kSideBlind;
    if (f < 46) {
        bit = kFrontBlind;
    } else if (f > 135) {
        bit = kRearBlind;
    }
    // A bit set on either the class or the weapon is enough to blind the turret there.
    return ((ship_class.flags | weapon.flags) & bit) != 0;
}

std::int16_t Ship_GetJammingStrength(const GameState& game, Ship& ship, int jamming_type) {
    // Tested before the cache, so a disabled ship reads 0 while its stored value survives.
    if (jamming_type < 0 || jamming_type >= kJammingTypes || Ship_IsDisabled(game, ship)) {
        return 0;
    }
    std::int16_t& cached = ship.jamming_cache[static_cast<std::size_t>(jamming_type)];
    // A negative entry means not computed yet. A change of outfits, class or government shows only
    // after the entry has been made negative again.
    if (cached >= 0) {
        return cached;
    }
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    std::int32_t j = 0;
    if (ship_class != nullptr) {
        if (const Government* government = Table_AtIndex(game.scenario.governments, ship_class->government)) {
            j = government->jamming_percents[static_cast<std::size_t>(jamming_type)];
        }
    }
    if (&ship == game.player) {
        // The shorter of the two lengths keeps k valid in both tables.
        const std::size_t held = std::min(game.outfit_counts.size(), game.scenario.outfits.size());
        for (std::size_t k = 0; k < held; ++k) {
            if (game.outfit_counts[k] > 0) {
                j += JammingOfPairs(game.scenario.outfits[k], jamming_type);
            }
        }
    } else {
        if (ship_class != nullptr) {
            for (std::size_t e = 0; e < ship_class->default_outfit_ids.size(); ++e) {
                const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class->default_outfit_ids[e]);
                if (outfit != nullptr && ship_class->default_outfit_counts[e] > 0) {
                    j += JammingOfPairs(*outfit, jamming_type);
                }
            }
        }
        const Government* own = Table_AtIndex(game.scenario.governments, ship.government_id);
        if (own != nullptr && (own->flags_primary & kGovernmentFlagHalfJamming) != 0) {
            // Halves the whole sum, the class government's share included: 30 plus 25 becomes 27.
            j >>= 1;
        }
    }
    // The lower bound also keeps the stored value from looking like an uncomputed entry, so a
    // result of 0 is cached too.
    cached = static_cast<std::int16_t>(std::clamp<std::int32_t>(j, 0, 100));
    return cached;
}

}  // namespace game
