// The flight loop's clock: the gameplay time each frame pays into an accumulator and the fixed
// simulation steps it buys, 21 ms each, or 33.333332 ms while the x2 key is engaged.
#pragma once

#include <cstdint>

namespace game {

inline constexpr float kFlightStepMs = 21.0f;
inline constexpr float kFlightStepMsX2 = 33.333332f;

struct FlightStepClock {
    float accumulator = kFlightStepMsX2;  // unspent gameplay milliseconds
    double simulation_ms = 0.0;           // the simulated time of the last step
    std::uint64_t last_clock_ms = 0;      // the gameplay clock at the last frame or re-arm
    float step_ms = kFlightStepMs;        // h of the current frame

    // Before the first frame, at gameplay time `now`: the accumulator holds one x2 step, so the first
    // frame runs one step at once in either mode.
    void Start(std::uint64_t now);

    // Starts a frame at gameplay time `now`: pays the time since the last frame into the accumulator
    // and fixes the frame's step length. Returns the frame's milliseconds.
    float BeginFrame(std::uint64_t now, bool x2_engaged);

    // Whether the accumulator still pays for a whole step.
    bool StepDue() const { return step_ms <= accumulator; }

    // Takes one step out of the accumulator and returns the step's simulated time (whole ms, at
    // least 0).
    std::uint64_t BeginStep();

    // After a window: time until `now` was spent in it and is not owed.
    void Rearm(std::uint64_t now) { last_clock_ms = now; }

    // The step's scale s = h / 33.333332: 0.63 or 1.
    float Scale() const { return step_ms / kFlightStepMsX2; }
};

}  // namespace game
