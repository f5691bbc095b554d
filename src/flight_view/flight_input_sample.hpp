// One frame's flight controls read from the platform: the poll's Tab, Control, click and mouse, the
// key map's actions and the keys the step reads by code.
#pragma once

#include "flight/flight_controls.hpp"

namespace game {

class SdlPlatform;

// Fills the action fields of `poll` (the frame's PollFlightInput) from the key map and samples the
// held keys, once per frame.
FlightControls FlightInput_SampleFrame(const SdlPlatform& platform, const FlightPollResult& poll);

}  // namespace game
