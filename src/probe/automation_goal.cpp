// The automation goals: resolving a target, then one step at a time pressing the flight controls
// that land, jump or attack, and the status text the harness would publish.
#include "probe/automation_goal.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "ai/weapon_choice.hpp"
#include "core/text_encoding.hpp"
#include "flight/flight_controls.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/weapon_banks.hpp"
#include "probe/automation_goal_command.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Command kinds as the harness numbers them.
constexpr std::int32_t kCommandLandAt = 0;
constexpr std::int32_t kCommandJumpTo = 1;
constexpr std::int32_t kCommandDestroy = 2;
constexpr std::int32_t kCommandCancel = 3;

// Entries read from a system's link table when a jump target is looked up. An entry whose system
// cannot be found is skipped, so unused entries need no special value here.
constexpr std::size_t kLinkCount = 16;
constexpr std::int16_t kLastShipSlot = 63;
constexpr int kMaxStellarNumber = 65535;
// Used by Tick when the stored landing radius is zero or negative, which is how a caller says it
// has none.
constexpr float kDefaultLandingRadius = 100.0f;
// Applied to the x and y velocity separately, not to the speed as a whole.
constexpr float kLandingSpeedLimit = 0.55f;
constexpr std::int16_t kClearanceGranted = 750;
// A weapon with this bit is passed over when the attack picks what to aim with. The mask plays no
// part in the range check that decides on firing.
constexpr std::uint16_t kWeaponFlagNotForGoals = 0x0002;
// Extra degrees of heading error within which thrust is pressed: while flying toward a point, and
// while braking against the own motion.
constexpr float kThrustSlackDegrees = 5.0f;
constexpr float kBrakeSlackDegrees = 2.0f;

// These texts become the goal's detail, and so reach the published status, when a command is
// refused.
constexpr const char* kNoStellar = "missing or ambiguous current-system stellar";
constexpr const char* kNoSystem = "missing, ambiguous, current, or non-adjacent system";
constexpr const char* kNoShip = "no ship matching target in system";

// Idle counts as final too, so Tick does nothing before a first goal has begun. Select, Move,
// Engage and Waiting are the phases in which it still presses controls.
bool IsFinalPhase(AutomationGoalPhase phase) {
    return phase == AutomationGoalPhase::Idle || phase == AutomationGoalPhase::Complete ||
           phase == AutomationGoalPhase::Failed || phase == AutomationGoalPhase::Cancelled;
}

// Tables keyed by resource id, reached from an index that ships and systems keep; an index whose id
// leaves the 16-bit range finds nothing.
const ShipClass* ClassOfIndex(const GameState& game, int index) {
    // The sum is made in int, so a large index cannot wrap before the range check that guards the
    // narrowing cast below.
    const int id = index + kFirstScenarioId;
    if (index < 0 || id > std::numeric_limits<std::int16_t>::max()) {
        return nullptr;
    }
    return Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(id));
}

const StarSystem* SystemOfIndex(const GameState& game, int index) {
    const int id = index + kFirstScenarioId;
    if (index < 0 || id > std::numeric_limits<std::int16_t>::max()) {
        return nullptr;
    }
    return Scenario_FindSystem(game.scenario, static_cast<std::int16_t>(id));
}

// Only the name is folded here; lower_text must already be lowered, or a capital in it never
// matches. Folding covers A to Z, and other bytes, accented letters included, must be equal as
// they stand.
bool SameLowered(std::string_view name, std::string_view lower_text) {
    if (name.size() != lower_text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower_text[i]) {
            return false;
        }
    }
    return true;
}

// The whole text as a decimal integer within the signed 32-bit range: an optional minus, then digits.
std::optional<std::int64_t> WholeDecimal(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    // Catches both the empty text and a lone minus, since in each case no digit is left to read.
    if (i == text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The limit is one above the 32-bit maximum because -2147483648 is allowed; the check
        // after the loop then turns away a positive 2147483648.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
            return std::nullopt;
        }
    }
    const std::int64_t signed_value = text.starts_with('-') ? -value : value;
    if (signed_value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return signed_value;
}

// The requested slot a destroy text of 1 to 5 decimal digits names, at most 32767; else -1.
std::int16_t SlotOfDigits(std::string_view text) {
    // Five digits keep the value at 99999 or less, well inside int. "00012" gives 12, while
    // "32768" has a permitted length but fails the final range check and gives -1.
    if (text.empty() || text.size() > 5) {
        return -1;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value <= std::numeric_limits<std::int16_t>::max() ? static_cast<std::int16_t>(value) : std::int16_t{-1};
}

std::uint64_t DeadlineAfter(std::uint64_t now_ms, std::int64_t timeout_ms) {
    if (timeout_ms >= 0) {
        const auto timeout = static_cast<std::uint64_t>(timeout_ms);
        // The sum saturates: an allowance too large for the clock becomes a deadline that is never
        // passed instead of wrapping to an early one.
        return timeout > std::numeric_limits<std::uint64_t>::max() - now_ms ? std::numeric_limits<std::uint64_t>::max()
                                                                             : now_ms + timeout;
    }
    // A negative allowance is a deadline already behind; it must not wrap round to the far future.
    const std::uint64_t back = static_cast<std::uint64_t>(-(timeout_ms + 1)) + 1;
    // Clamped at 0: an allowance of -5 gives 15 when now is 20, and 0 when now is 3. Adding 1
    // before negating, as above, keeps the smallest 64-bit value from overflowing.
    return back > now_ms ? 0 : now_ms - back;
}

// The bearing of a vector: 0 up, growing clockwise.
float Bearing(float x, float y) {
    // The arguments are swapped and y negated because y grows downward: (0, -1) gives 0, (1, 0)
    // gives a quarter turn and (0, 1) a half turn. The result lies between -pi and pi, in radians.
    return std::atan2(x, -y);
}

// The class turn value x 0.1, rounded half away from zero; 1 without a class.
float TurnRateDegrees(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = ClassOfIndex(game, ship.ship_class_id);
    // A turn value of 34 gives 3 degrees and 25 gives 3 as well. Values below 5 round to 0, which
    // is why the steering code puts a floor of 1 degree under the rate before using it.
    return ship_class != nullptr ? std::round(ship_class->turn_rate * 0.1f) : 1.0f;
}

// The class acceleration / 10000 x 2; 0.01 without a class.
float AccelerationOf(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = ClassOfIndex(game, ship.ship_class_id);
    // A class acceleration of 300 gives 0.06.
    return ship_class != nullptr ? ship_class->acceleration / 10000.0f * 2.0f : 0.01f;
}

// The error is in radians, the rate and slack in degrees. A rate of 3 at time scale 1 with a slack
// of 5 allows thrust up to 8 degrees off, so thrust can begin while the ship is still finishing
// its turn.
bool WithinThrustWindow(float error, float rate_degrees, float time_scale, float slack_degrees) {
    return std::abs(error) <= (rate_degrees * time_scale + slack_degrees) * kRadiansPerDegree;
}

bool IsLeadAimedGuidance(std::int16_t guidance) {
    return guidance == -1 || guidance == 4 || (guidance >= 6 && guidance <= 9);
}

// The weapon the attack aims with: among the weapons the ship carries that a goal may use and that
// can fire now, the first of a guidance that is aimed ahead of the target, else the first at all.
std::optional<int> ChooseAimWeapon(const GameState& game, const Ship& ship) {
    std::optional<int> first;
    // A bank's index plus the first scenario id is the id of its weapon, so the order of search is
    // the order of weapon ids. A lead-aimed weapon ends the search at once; another kind is only
    // kept as the fallback.
    for (int i = 0; i < static_cast<int>(kWeaponBankCount); ++i) {
        if (ship.weapon_banks[static_cast<std::size_t>(i)].mounted <= 0) {
            continue;
        }
        const Weapon* weapon = Scenario_FindWeapon(game.scenario, static_cast<std::int16_t>(i + kFirstScenarioId));
        if (weapon == nullptr || (weapon->flags & kWeaponFlagNotForGoals) != 0 || !Ship_CanFireWeapon(game, ship, i)) {
            continue;
        }
        if (IsLeadAimedGuidance(weapon->guidance)) {
            return i;
        }
        if (!first) {
            first = i;
        }
    }
    return first;
}

// The slot comes from pointer distance, so the ship must be an element of game.ships itself. A
// copy of a ship would give a meaningless number.
std::int16_t SlotOf(const GameState& game, const Ship& ship) {
    return static_cast<std::int16_t>(&ship - game.ships.data());
}

// The status text's form of a target or detail: UTF-8, with only '"' and '\' escaped and line
// breaks as spaces.
std::string StatusText(std::string_view text) {
    // Converting first makes the byte-by-byte escaping below sound: in UTF-8 no byte of a
    // multi-byte character equals a quote or a backslash.
    const std::string utf8 = Text_ToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

const char* KindName(std::int32_t kind) {
    switch (kind) {
        case kAutomationGoalLandAt:
            return "land_at";
        case kAutomationGoalJumpTo:
            return "jump_to";
        case kAutomationGoalDestroy:
            return "destroy";
        default:
            return "none";
    }
}

const char* PhaseName(AutomationGoalPhase phase) {
    switch (phase) {
        case AutomationGoalPhase::Idle:
            return "idle";
        case AutomationGoalPhase::Select:
            return "select";
        case AutomationGoalPhase::Move:
            return "move";
        case AutomationGoalPhase::Engage:
            return "engage";
        case AutomationGoalPhase::Waiting:
            return "waiting";
        case AutomationGoalPhase::Complete:
            return "complete";
        case AutomationGoalPhase::Cancelled:
            return "cancelled";
        case AutomationGoalPhase::Failed:
        default:
            return "failed";
    }
}

}  // namespace

// Folds A to Z only and ignores the locale, matching SameLowered, which expects its second
// argument in this form.
std::string Automation_ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Finds the linked system whose name equals the text, ignoring ASCII case, and returns its index
// (id minus the first scenario id), the form current_system_id uses. The player must be set.
std::optional<std::int16_t> Automation_FindAdjacentSystem(const GameState& game, std::string_view text) {
    const std::int16_t current = game.player->current_system_id;
    const StarSystem* system = SystemOfIndex(game, current);
    if (system == nullptr) {
        return std::nullopt;
    }
    const std::string lower = Automation_ToLower(text);
    std::optional<std::int16_t> match;
    for (std::size_t k = 0; k < kLinkCount; ++k) {
        const std::int16_t link = system->links[k];
        const StarSystem* linked = Scenario_FindSystem(game.scenario, link);
        if (linked == nullptr || !SameLowered(linked->name, lower)) {
            continue;
        }
        const auto index = static_cast<std::int16_t>(link - kFirstScenarioId);
        // Two links to the same system are accepted as one match. Two different systems of the
        // same name are ambiguous, and a link back to the current system is no destination; both
        // give up the whole search rather than skip the entry.
        if (index == current || (match && *match != index)) {
            return std::nullopt;
        }
        match = index;
    }
    return match;
}

// Accepts either a stellar's number or its name, and finds only stellars listed for the player's
// current system. A text that reads as a 32-bit whole number is taken as a number only, so it
// never falls through to the name search.
std::optional<std::int16_t> Automation_FindCurrentSystemStellar(const GameState& game, std::string_view text) {
    const StarSystem* system = SystemOfIndex(game, game.player->current_system_id);
    if (system == nullptr) {
        return std::nullopt;
    }
    if (const std::optional<std::int64_t> number = WholeDecimal(text)) {
        if (*number < kFirstScenarioId || *number > kMaxStellarNumber) {
            return std::nullopt;
        }
        // The comparison is made in 64 bits, so a number above 32767 passes the range check but
        // equals no 16-bit id and finds nothing.
        for (const std::int16_t id : system->stellars) {
            if (id == *number) {
                return id;
            }
        }
        return std::nullopt;
    }
    const std::string lower = Automation_ToLower(text);
    std::optional<std::int16_t> match;
    for (const std::int16_t id : system->stellars) {
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (stellar == nullptr || !SameLowered(stellar->name, lower)) {
            continue;
        }
        // A stellar listed twice still counts as one match; two different ones sharing the name do
        // not resolve.
        if (match && *match != id) {
            return std::nullopt;
        }
        match = id;
    }
    return match;
}

// A ship matches by instance id, by slot, by class name or by its own name, whichever fits first.
// The text must already be lowered, and a negative requested slot switches off both numeric tests.
bool Automation_ShipMatchesTarget(const GameState& game, const Ship& ship, std::string_view lower_text,
                                  std::int16_t requested_slot) {
    if (requested_slot >= 0 && requested_slot == ship.ship_instance_id) {
        return true;
    }
    // The same number is tried as an instance id and as a slot, so a request for 12 accepts the
    // ship with instance id 12 as well as the one in slot 12.
    if (requested_slot >= 0 && requested_slot <= kLastShipSlot && requested_slot == SlotOf(game, ship)) {
        return true;
    }
    // Without this an empty text would equal the name of a class that has none.
    if (lower_text.empty()) {
        return false;
    }
    const ShipClass* ship_class = ClassOfIndex(game, ship.ship_class_id);
    if (ship_class != nullptr && SameLowered(ship_class->name, lower_text)) {
        return true;
    }
    return !ship.ship_name.empty() && SameLowered(ship.ship_name, lower_text);
}

// Returns the lowest matching slot among live ships in the player's system, leaving out slot 0.
// The destroy goal uses it only to learn whether a target exists; which ship is attacked follows
// from the player's own selection.
std::optional<std::int16_t> Automation_FindTargetShip(const GameState& game, std::string_view lower_text,
                                                      std::int16_t requested_slot) {
    const std::int16_t system = game.player->current_system_id;
    for (std::int16_t slot = 1; slot <= kLastShipSlot; ++slot) {
        const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        if (ship.in_use && !Ship_IsDestroyed(ship) && ship.current_system_id == system &&
            Automation_ShipMatchesTarget(game, ship, lower_text, requested_slot)) {
            return slot;
        }
    }
    return std::nullopt;
}

// Presses at most one turn control and returns the remaining heading error in radians, positive
// for clockwise. It sets flags without clearing them, so the controls should arrive released.
float Automation_TurnToward(float current, float wanted, float rate_degrees, float time_scale,
                            FlightPollResult& controls) {
    // The remainder takes the shorter way round: from 350 to 10 degrees the error is 20 to the
    // right, not 340 to the left.
    const float error = std::remainder(wanted - current, kTwoPi);
    // No turn is pressed while the error is less than one step's turn, which would only swing the
    // nose past the mark and back. The floor of 1 degree keeps a window open for a class whose
    // rate rounded to 0.
    const float window = std::max(rate_degrees * time_scale, 1.0f) * kRadiansPerDegree;
    if (error < -window) {
        controls.turn_left = true;
    } else if (error > window) {
        controls.turn_right = true;
    }
    return error;
}

// Works on velocity, not only on heading: it finds the velocity the ship should have, points the
// nose along the difference and thrusts once roughly aligned. The result is a heading error in
// radians, or the remaining speed when nothing needs pressing, so the two cannot be told apart by
// the value alone.
float Automation_SteerToPoint(const Ship& ship, float tx, float ty, float radius, float rate_degrees,
                              float acceleration, FlightPollResult& controls, float time_scale, float tvx, float tvy) {
    const float dx = tx - ship.pos_x;
    const float dy = ty - ship.pos_y;
    const float distance = std::hypot(dx, dy);
    const float rvx = ship.vel_x - tvx;
    const float rvy = ship.vel_y - tvy;

    if (radius >= distance) {
        // Inside: brake against the own motion relative to the target.
        const float relative_speed = std::hypot(rvx, rvy);
        // Slow enough to count as stopped. The limit stays under the landing speed limit, so a
        // ship left to drift here can still meet the landing test.
        if (relative_speed <= 0.3f) {
            return relative_speed;
        }
        const float error =
            Automation_TurnToward(ship.heading, Bearing(rvx, rvy) + kPi, rate_degrees, time_scale, controls);
        if (WithinThrustWindow(error, rate_degrees, time_scale, kBrakeSlackDegrees)) {
            controls.thrust = true;
        }
        return error;
    }

    // Outside: the speed from which the ship can still turn about and stop at the point.
    const float turn = std::max(rate_degrees, 1.0f) * kRadiansPerDegree;
    // Time units needed for a half turn: 60 at a rate of 3 degrees. The floor of 1 degree above
    // keeps the divisor from being zero.
    const float turn_steps = kPi / turn;
    // Solves speed x turn_steps + speed squared / (2 x acceleration) = distance: the way covered
    // while turning about plus the way covered while braking. With acceleration 0.06, 60 turn
    // steps and distance 84 the speed is 0.06 x (80 - 60) = 1.2, using 72 to turn and 12 to brake.
    // Without acceleration only the turning part is counted.
    const float approach = acceleration > 0.0f
                               ? acceleration * (std::sqrt(2.0f * distance / acceleration + turn_steps * turn_steps) -
                                                 turn_steps)
                               : distance / turn_steps;
    float aim_x = tx;
    float aim_y = ty;
    // Aims where a moving target will be on arrival. A very low approach speed would make the
    // flight time huge, so then no lead is taken, and otherwise it is capped at 120.
    if (approach > 0.05f) {
        const float lead = std::min(120.0f, distance / approach);
        aim_x += tvx * lead;
        aim_y += tvy * lead;
    }
    const float ux = aim_x - ship.pos_x;
    const float uy = aim_y - ship.pos_y;
    const float offset = std::hypot(ux, uy);
    float wanted_x = 0.0f;
    float wanted_y = 0.0f;
    // At the aim point itself there is no direction to divide out, and the wanted velocity stays
    // that of the target.
    if (offset > 0.0001f) {
        // For a target at rest the approach speed is the smaller one, as it never exceeds turn x
        // distance / pi. The first term takes over only when the lead has moved the aim point much
        // nearer than the target is.
        const float wanted_speed = std::min(turn * 0.5f * offset, approach);
        wanted_x = ux / offset * wanted_speed;
        wanted_y = uy / offset * wanted_speed;
    }
    // The thrust direction is the missing velocity, so sideways drift is cancelled along the way
    // and the ship turns to brake when it is too fast.
    const float ex = wanted_x + tvx - ship.vel_x;
    const float ey = wanted_y + tvy - ship.vel_y;
    const float speed_error = std::hypot(ex, ey);
    if (speed_error <= 0.05f) {
        return speed_error;
    }
    const float error = Automation_TurnToward(ship.heading, Bearing(ex, ey), rate_degrees, time_scale, controls);
    if (WithinThrustWindow(error, rate_degrees, time_scale, kThrustSlackDegrees)) {
        controls.thrust = true;
    }
    return error;
}

// A refused target also ends a goal that was running: the phase becomes Failed, while the kind,
// target text and deadline keep their former values.
bool AutomationGoal::BeginLandAt(const GameState& game, std::string_view target, std::uint64_t now_ms,
                                 std::int64_t timeout_ms, float radius) {
    const std::optional<std::int16_t> stellar = Automation_FindCurrentSystemStellar(game, target);
    if (!stellar) {
        goal_phase = AutomationGoalPhase::Failed;
        goal_detail = kNoStellar;
        goal_target_id = -1;
        return false;
    }
    goal_kind = kAutomationGoalLandAt;
    goal_phase = AutomationGoalPhase::Select;
    goal_target = target;
    goal_detail.clear();
    goal_target_id = *stellar;
    deadline_ms = DeadlineAfter(now_ms, timeout_ms);
    landing_radius = radius;
    // Cleared so that the new goal's first press goes out at once, not swallowed as the release of
    // an earlier one.
    press_toggle = 0;
    return true;
}

bool AutomationGoal::BeginJumpTo(const GameState& game, std::string_view target, std::uint64_t now_ms,
                                 std::int64_t timeout_ms) {
    const std::optional<std::int16_t> system = Automation_FindAdjacentSystem(game, target);
    if (!system) {
        goal_phase = AutomationGoalPhase::Failed;
        goal_detail = kNoSystem;
        goal_target_id = -1;
        return false;
    }
    goal_kind = kAutomationGoalJumpTo;
    goal_phase = AutomationGoalPhase::Select;
    goal_target = target;
    goal_detail.clear();
    // This is a system index, so Tick can compare it directly with the current and destination
    // systems.
    goal_target_id = *system;
    deadline_ms = DeadlineAfter(now_ms, timeout_ms);
    landing_radius = -1.0f;
    press_toggle = 0;
    return true;
}

// Unlike the other two goals, this one stores its state before looking for the target, since the
// search needs the requested slot worked out here. A target id of -1 means that no ship has been
// taken up yet.
bool AutomationGoal::BeginDestroy(const GameState& game, std::string_view target, std::uint64_t now_ms,
                                  std::int64_t timeout_ms, std::int16_t slot, bool allow_gone_target) {
    goal_kind = kAutomationGoalDestroy;
    goal_phase = AutomationGoalPhase::Select;
    goal_target = target;
    goal_detail.clear();
    goal_target_id = -1;
    // An explicit slot wins over the text; otherwise a target such as "12" is read as a number as
    // well as a name.
    requested_slot = slot >= 0 ? slot : SlotOfDigits(target);
    allow_gone = allow_gone_target ? 1 : 0;
    deadline_ms = DeadlineAfter(now_ms, timeout_ms);
    landing_radius = -1.0f;
    press_toggle = 0;
    cycle_count = 0;
    presses_left = kAutomationPressesPerPass;
    if (Automation_FindTargetShip(game, Automation_ToLower(target), requested_slot)) {
        return true;  // the target is taken up once the player's selection shows it
    }
    if (allow_gone != 0) {
        goal_phase = AutomationGoalPhase::Complete;
        goal_detail = "target already gone";
        return true;
    }
    Fail(kNoShip);
    return false;
}

// The kind and target text stay, so the status still tells which goal was cancelled.
void AutomationGoal::Cancel() {
    goal_phase = AutomationGoalPhase::Cancelled;
    goal_detail = "cancelled";
    goal_target_id = -1;
    press_toggle = 0;
}

void AutomationGoal::Fail(std::string_view reason) {
    goal_phase = AutomationGoalPhase::Failed;
    goal_detail = reason;
    goal_target_id = -1;
}

// The only way a landing goal completes, as Tick itself just keeps pressing. A spaceport seen in a
// phase other than Engage, that is, before the goal has started pressing land, does not count.
void AutomationGoal::NoteSpaceportObserved() {
    if (goal_kind == kAutomationGoalLandAt && goal_phase == AutomationGoalPhase::Engage) {
        goal_phase = AutomationGoalPhase::Complete;
        goal_detail = "Spaceport observed";
    }
}

namespace {

// A toggled press: pressed in one step, released in the next, so a held key never results.
void PressToggled(std::uint8_t& toggle, bool& entry) {
    // Releasing means leaving the entry untouched for one step. A goal shares one toggle between
    // its controls, so changing from one control to the next can also cost a released step.
    if (toggle != 0) {
        toggle = 0;
        return;
    }
    entry = true;
    toggle = 1;
}

}  // namespace

// Called once per step, it works out what to do from the current game state instead of following a
// stored script, so a lost selection or a changed destination is simply handled again. The order
// of checks decides the reason reported: death comes before the deadline.
void AutomationGoal::Tick(GameState& game, std::uint64_t now_ms, FlightPollResult& controls, float time_scale) {
    if (goal_kind == kAutomationGoalNone || IsFinalPhase(goal_phase)) {
        return;
    }
    const Ship& player = *game.player;
    if (game.player_death_complete || !player.in_use) {
        Fail("player died or left flight");
        return;
    }
    // The step that falls exactly on the deadline still runs.
    if (now_ms > deadline_ms) {
        Fail("simulation-time deadline exceeded");
        return;
    }
    if (goal_kind == kAutomationGoalDestroy) {
        SteerDestroy(game, controls, time_scale);
        return;
    }
    const float rate = TurnRateDegrees(game, player);

    if (goal_kind == kAutomationGoalJumpTo) {
        if (player.current_system_id == goal_target_id) {
            // Being in the target system is not enough while the jump is still engaging;
            // completion waits until that flag drops.
            goal_phase = game.engaging ? AutomationGoalPhase::Waiting : AutomationGoalPhase::Complete;
        } else if (game.engaging) {
            goal_phase = AutomationGoalPhase::Waiting;
        } else if (!game.hyperspace_mode) {
            PressToggled(press_toggle, controls.route_hop);
        } else if (game.destination_system_id == goal_target_id) {
            if (!Player_IsClearForJump(game)) {
                // Fly straight out from the system centre until far enough from every stellar.
                goal_phase = AutomationGoalPhase::Move;
                // At the exact centre there is no outward direction, and Bearing(0, 0) would give
                // a half turn because of the negated zero. Keeping the current heading lets the
                // ship leave without turning.
                const bool at_centre = player.pos_x == 0.0f && player.pos_y == 0.0f;
                const float outward = at_centre ? player.heading : Bearing(player.pos_x, player.pos_y);
                const float error = Automation_TurnToward(player.heading, outward, rate, time_scale, controls);
                if (WithinThrustWindow(error, rate, time_scale, kThrustSlackDegrees)) {
                    controls.thrust = true;
                }
            } else {
                goal_phase = AutomationGoalPhase::Engage;
                PressToggled(press_toggle, controls.jump);
            }
        } else {
            PressToggled(press_toggle, controls.next_destination);
        }
        return;
    }

    // Land at: the stellar must still be the one the target text names.
    const std::optional<std::int16_t> stellar_id = Automation_FindCurrentSystemStellar(game, goal_target);
    // The name is looked up again each step, so leaving the system or a name that no longer
    // resolves to the same stellar ends the goal.
    if (!stellar_id || *stellar_id != goal_target_id) {
        Fail("landing destination was invalidated");
        return;
    }
    if (game.selected_stellar_id != goal_target_id) {
        goal_phase = AutomationGoalPhase::Select;
        PressToggled(press_toggle, controls.tab_without_shift);
        return;
    }
    const Stellar* stellar = Scenario_FindStellar(game.scenario, goal_target_id);
    if (stellar == nullptr) {
        Fail("landing destination disappeared");
        return;
    }
    const float radius = landing_radius > 0.0f ? landing_radius : kDefaultLandingRadius;
    const auto x = static_cast<float>(stellar->x);
    const auto y = static_cast<float>(stellar->y);
    // The position test is a box, not a circle: with radius 100 an offset of 90 on both axes
    // passes although the distance is about 127. Until clearance is granted the goal stays in Move
    // and holds the ship near the stellar.
    if (std::abs(x - player.pos_x) < radius && std::abs(y - player.pos_y) < radius &&
        std::abs(player.vel_x) <= kLandingSpeedLimit && std::abs(player.vel_y) <= kLandingSpeedLimit &&
        game.landing_clearance >= kClearanceGranted) {
        goal_phase = AutomationGoalPhase::Engage;
        PressToggled(press_toggle, controls.land);
        return;
    }
    goal_phase = AutomationGoalPhase::Move;
    // Braking starts at half the landing radius, so a ship that comes to rest there is well inside
    // the box tested above.
    Automation_SteerToPoint(player, x, y, radius * 0.5f, rate, AccelerationOf(game, player), controls, time_scale,
                            0.0f, 0.0f);
}

void AutomationGoal::SteerDestroy(GameState& game, FlightPollResult& controls, float time_scale) {
    const std::string lower = Automation_ToLower(goal_target);
    const Ship& player = *game.player;

    if (goal_target_id == -1) {
        if (allow_gone != 0 && !Automation_FindTargetShip(game, lower, requested_slot)) {
            goal_phase = AutomationGoalPhase::Complete;
            goal_detail = "target gone";
            return;
        }
        const std::int16_t selected = player.primary_target_ship_slot;
        // The ship is taken up from the player's selection, whether the presses below or something
        // else selected it. From then on its slot is kept, even if the selection changes.
        if (selected >= 0 && selected <= kLastShipSlot &&
            Automation_ShipMatchesTarget(game, game.ships[static_cast<std::size_t>(selected)], lower,
                                         requested_slot)) {
            goal_target_id = selected;
        }
    }

    if (goal_target_id >= 0) {
        if (goal_target_id > kLastShipSlot) {
            goal_phase = AutomationGoalPhase::Complete;
            goal_detail = "target gone";
            return;
        }
        const Ship& target = game.ships[static_cast<std::size_t>(goal_target_id)];
        // Tested before the system comparison, so a slot that has been emptied counts as success
        // and not as a target that left.
        if (!target.in_use || Ship_IsDestroyed(target)) {
            goal_phase = AutomationGoalPhase::Complete;
            goal_detail = "target destroyed";
            return;
        }
        if (target.current_system_id != player.current_system_id ||
            target.ai_state_code == static_cast<std::int16_t>(AiState::Launch)) {
            Fail("target left the system");
            return;
        }
        goal_phase = AutomationGoalPhase::Engage;
        const float rate = TurnRateDegrees(game, player);
        const float dx = target.pos_x - player.pos_x;
        const float dy = target.pos_y - player.pos_y;
        float aim = Bearing(dx, dy);
        if (const std::optional<int> weapon = ChooseAimWeapon(game, player)) {
            // The lead angle is converted from degrees here; without a usable weapon the nose
            // points straight at the target.
            aim = static_cast<float>(Ship_ComputeLeadAngleAtTarget(game, player, target, *weapon)) * kRadiansPerDegree;
        }
        const float error = Automation_TurnToward(player.heading, aim, rate, time_scale, controls);
        const float distance = std::hypot(dx, dy);
        const auto range = static_cast<float>(Ship_MaxWeaponRange(game, player));
        // Firing depends on distance alone, not on the heading error.
        if (range > 0.0f && distance <= range) {
            controls.fire_primary = true;
        }
        // With a range of 400 the ship thrusts beyond 360 and fires from 400 inward, so it closes
        // a little further after the first shots and then coasts. With no range at all it keeps
        // closing without firing.
        if ((range <= 0.0f || distance > 0.9f * range) &&
            WithinThrustWindow(error, rate, time_scale, kThrustSlackDegrees)) {
            controls.thrust = true;
        }
        return;
    }

    // Not selected yet: step the player's target through the ships of the system, a second pass
    // with Ctrl held, which changes the order.
    if (cycle_count >= 2) {
        Fail("cycled every eligible ship without finding the target");
        return;
    }
    if (presses_left <= 0) {
        // A pass ends with a step that presses nothing. The first pass runs with a count of 0, the
        // second with 1, and a count of 2 fails the goal.
        ++cycle_count;
        presses_left = kAutomationPressesPerPass;
        return;
    }
    if (cycle_count == 1) {
        controls.control_held = true;
    }
    goal_phase = AutomationGoalPhase::Select;
    // Read before the call, which flips it. Only steps that really press use up the allowance, so
    // a pass takes about two steps for each press.
    const bool released = press_toggle != 0;
    PressToggled(press_toggle, controls.next_target);
    if (!released) {
        --presses_left;
    }
}

// The kind and phase are fixed words that need no escaping; only the target and the detail can
// hold arbitrary text.
std::string AutomationGoal::StatusJson() const {
    std::string json = "{\"goal\":\"";
    json += KindName(goal_kind);
    json += "\",\"phase\":\"";
    json += PhaseName(goal_phase);
    json += "\",\"target\":\"";
    json += StatusText(goal_target);
    json += "\",\"detail\":\"";
    json += StatusText(goal_detail);
    json += "\"}";
    return json;
}

// Turns a harness command into a call on the goal. The results of the Begin calls are dropped
// because a refusal already shows in the goal's phase and detail.
void Automation_DispatchCommand(AutomationGoal& goal, const GameState& game, const AutomationGoalCommand& command,
                                std::uint64_t now_ms,
                                const std::function<float(std::int16_t stellar_id)>& landing_radius) {
    switch (command.kind) {
        case kCommandLandAt: {
            const std::optional<std::int16_t> stellar = Automation_FindCurrentSystemStellar(game, command.target);
            // An unresolved target or an empty callback gives -1, which Tick replaces with the
            // default radius. BeginLandAt looks the target up again and reports the failure
            // itself.
            const float radius = stellar && landing_radius ? landing_radius(*stellar) : -1.0f;
            goal.BeginLandAt(game, command.target, now_ms, command.timeout, radius);
            break;
        }
        case kCommandJumpTo:
            goal.BeginJumpTo(game, command.target, now_ms, command.timeout);
            break;
        case kCommandDestroy:
            goal.BeginDestroy(game, command.target, now_ms, command.timeout, command.ship_slot, command.option != 0);
            break;
        case kCommandCancel:
            goal.Cancel();
            break;
        default:
            break;  // no such command: the goal runs on
    }
}

}  // namespace game
