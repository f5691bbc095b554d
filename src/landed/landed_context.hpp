// The landing request and what came of it, and how the landed screen ends.
#pragma once

#include <cstdint>

namespace game {

// Why a landing attempt was refused (the context's `refusal`).
enum class LandingRefusal : std::uint8_t {
    None = 0,
    NotLandable = 1,  // no accessible stellar of this system, or a hypergate or wormhole
    Denied = 2,
    Cloaked = 3,      // shown by the caller, which makes no attempt
    OutOfRange = 4,   // too far, or no clearance
    TooFast = 5,
    FeeUnpaid = 6,
};

// One landing attempt, owned by the caller and reset before every attempt.
struct LandedContext {
    std::int16_t stellarId = -1;      // the stellar landed on (resource id); -1 before a landing
    std::uint8_t landed = 0;          // 1 after a successful landing
    std::uint8_t refusal = 0;         // a LandingRefusal of the last attempt
    std::uint8_t selectedService = 0;  // the service chosen last in the landed window

    bool operator==(const LandedContext&) const = default;
};

// How the landed screen, its sub-windows and the service dialogs end. The landed window itself
// returns only Launch or Quit.
enum class LandedExit : std::uint8_t {
    Launch = 0,
    Quit = 1,
    BackToMenu = 2,
};

}  // namespace game
