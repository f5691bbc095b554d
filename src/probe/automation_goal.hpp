// The probe harness's automation goals: land at a stellar of the current system, jump to an
// adjacent system or destroy a ship in the current system, flown by pressing the flight controls the
// way a player presses keys, so that every flight rule still applies. The harness is off in this
// build: no command ever arrives, so the flight loop's goal stays idle and its step changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct GameState;
struct Ship;
struct FlightPollResult;
struct AutomationGoalCommand;

enum class AutomationGoalPhase : std::int32_t {
    Idle = 0,
    Select = 1,
    Move = 2,
    Engage = 3,
    Waiting = 4,
    Complete = 5,
    Failed = 6,
    Cancelled = 7,
};

// Goal kinds; a command's kinds are numbered apart (0 land_at, 1 jump_to, 2 destroy, 3 cancel).
inline constexpr std::int32_t kAutomationGoalNone = 0;
inline constexpr std::int32_t kAutomationGoalLandAt = 1;
inline constexpr std::int32_t kAutomationGoalJumpTo = 2;
inline constexpr std::int32_t kAutomationGoalDestroy = 3;

// Target-selection presses in one pass through the ships of the system.
inline constexpr std::int32_t kAutomationPressesPerPass = 66;

struct AutomationGoal {
    std::int32_t goal_kind = kAutomationGoalNone;
    AutomationGoalPhase goal_phase = AutomationGoalPhase::Idle;
    std::string goal_target;  // the command's target text: a stellar, system or ship, by name or number
    std::string goal_detail;  // the outcome or the failure reason
    std::int16_t goal_target_id = -1;  // stellar id, system index or ship slot; -1 none
    std::int16_t requested_slot = -1;  // destroy: a ship slot asked for directly
    std::uint8_t allow_gone = 0;       // destroy: a target no longer there counts as success
    std::uint64_t deadline_ms = 0;     // simulated time after which the goal fails
    float landing_radius = -1.0f;      // land_at: half the side of the landing square; -1 unset
    // Set in a step in which the goal pressed a toggled control: the next step presses nothing, so
    // every press is a key press of its own.
    std::uint8_t press_toggle = 0;
    std::int32_t cycle_count = 0;   // destroy: complete passes through the target list
    std::int32_t presses_left = 0;  // destroy: selection presses left in the current pass

    // Each Begin replaces whatever goal ran. LandAt and JumpTo that find no target fail and keep the
    // previous kind and target text; Destroy always takes its kind and text.
    bool BeginLandAt(const GameState& game, std::string_view target, std::uint64_t now_ms, std::int64_t timeout_ms,
                     float radius);
    bool BeginJumpTo(const GameState& game, std::string_view target, std::uint64_t now_ms, std::int64_t timeout_ms);
    bool BeginDestroy(const GameState& game, std::string_view target, std::uint64_t now_ms, std::int64_t timeout_ms,
                      std::int16_t slot, bool allow_gone_target);
    void Cancel();
    void Fail(std::string_view reason);
    // The spaceport was seen: a land_at goal that pressed land is complete.
    void NoteSpaceportObserved();

    // One simulation step at simulated time `now_ms`: it may press entries of `controls`. A goal of
    // kind none, or in a final phase (idle, complete, failed, cancelled), does nothing.
    void Tick(GameState& game, std::uint64_t now_ms, FlightPollResult& controls, float time_scale);
    // The destroy goal's step.
    void SteerDestroy(GameState& game, FlightPollResult& controls, float time_scale);

    // {"goal":"…","phase":"…","target":"…","detail":"…"} with no white space.
    std::string StatusJson() const;

    bool operator==(const AutomationGoal&) const = default;
};

// The system adjacent to the player's that the text names (by name, any case): its index. Nothing
// when no link or two different links match, or when the match is the current system itself.
std::optional<std::int16_t> Automation_FindAdjacentSystem(const GameState& game, std::string_view text);

// The stellar of the player's system that the text names: by number (an id listed in the system;
// any other number finds nothing and no name is tried) or by name, any case, unambiguously.
std::optional<std::int16_t> Automation_FindCurrentSystemStellar(const GameState& game, std::string_view text);

// The first ship slot 1..63 in use, not destroyed, in the player's system, that matches.
std::optional<std::int16_t> Automation_FindTargetShip(const GameState& game, std::string_view lower_text,
                                                      std::int16_t requested_slot);

// The requested slot names the ship (as its instance id, or its slot 0..63); else the lower-cased
// text equals its class's name or its own non-empty name, any case.
bool Automation_ShipMatchesTarget(const GameState& game, const Ship& ship, std::string_view lower_text,
                                  std::int16_t requested_slot);

// Every byte A-Z lower-cased, nothing else changed.
std::string Automation_ToLower(std::string_view text);

// Presses turn left or right when the heading error (wanted - current, in -pi..pi) lies beyond
// max(rate x scale, 1) degrees. Returns the error in radians.
float Automation_TurnToward(float current, float wanted, float rate_degrees, float time_scale,
                            FlightPollResult& controls);

// Flies the ship toward (tx, ty), moving with (tvx, tvy), and brakes inside `radius`. Returns the
// remaining heading error, or the speed error when nothing was pressed.
float Automation_SteerToPoint(const Ship& ship, float tx, float ty, float radius, float rate_degrees,
                              float acceleration, FlightPollResult& controls, float time_scale, float tvx, float tvy);

// The flight loop's handling of one command at the frame's clock `now_ms`: land_at, jump_to and
// destroy begin their goal, cancel cancels it. `landing_radius` gives a stellar's landing radius
// from its on-screen size, for a land_at whose stellar is found.
void Automation_DispatchCommand(AutomationGoal& goal, const GameState& game, const AutomationGoalCommand& command,
                                std::uint64_t now_ms, const std::function<float(std::int16_t stellar_id)>& landing_radius);

}  // namespace game
