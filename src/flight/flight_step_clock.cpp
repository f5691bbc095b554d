// The flight loop's clock.
#include "flight/flight_step_clock.hpp"

#include <algorithm>

namespace game {

void FlightStepClock::Start(std::uint64_t now) {
    last_clock_ms = now;
    accumulator = kFlightStepMsX2;
    simulation_ms = static_cast<double>(now) - static_cast<double>(kFlightStepMsX2);
}

float FlightStepClock::BeginFrame(std::uint64_t now, bool x2_engaged) {
    // The gameplay clock never runs backwards; a reading behind the last one counts as no time.
    const float frame_ms = now > last_clock_ms ? static_cast<float>(now - last_clock_ms) : 0.0f;
    last_clock_ms = now;
    step_ms = x2_engaged ? kFlightStepMsX2 : kFlightStepMs;
    accumulator += frame_ms;
    return frame_ms;
}

std::uint64_t FlightStepClock::BeginStep() {
    simulation_ms += step_ms;
    accumulator -= step_ms;
    return static_cast<std::uint64_t>(std::max(simulation_ms, 0.0));
}

}  // namespace game
