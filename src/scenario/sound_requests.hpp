// The sound requests that the game rules queue in the game state each frame; the flight loop plays
// and empties the queues.
#pragma once

#include <cstdint>

namespace game {

// A positional weapon sound: slot 0..35, played from the gameplay sound table when loaded there,
// else from the weapon sound cache.
struct FlightSoundEvent {
    std::int16_t index = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::int16_t priority = 0;
    bool only_if_silent = false;  // skipped while a voice still plays the same sound

    bool operator==(const FlightSoundEvent&) const = default;
};

// A positional explosion sound: impact-effect index 0..63 (snd 300 + index).
struct ShipSoundEvent {
    std::int16_t index = 0;
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const ShipSoundEvent&) const = default;
};

// A positional impact sound (snd 372).
struct ImpactSoundEvent {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const ImpactSoundEvent&) const = default;
};

// An interface sound: index 0..5 (snd 150 + index).
struct UiSoundEvent {
    std::int16_t index = 0;
    std::int16_t priority = 0;

    bool operator==(const UiSoundEvent&) const = default;
};

}  // namespace game
