// The controls of one flight frame: what the platform's poll reports and what the flight loop reads
// from the key map, sampled once per frame and copied into every step of that frame. Free of SDL, so
// that the flight rules and the probe's goals can take them.
#pragma once

#include <array>

namespace game {

// The flight loop's controls for one frame. The platform's PollFlightInput clears it and fills the
// Tab, Control and click flags and the mouse; the flight loop fills the other flags from the key
// bindings.
struct FlightPollResult {
    bool turn_left = false;
    bool turn_right = false;
    bool thrust = false;
    bool reverse = false;
    bool afterburner = false;
    bool fire_primary = false;
    bool fire_secondary = false;
    bool next_secondary = false;
    bool previous_secondary = false;
    bool clear_secondary = false;
    bool eject = false;
    bool jump = false;
    bool map = false;
    bool mission_info = false;
    bool land = false;
    bool clear_message = false;
    bool hail = false;
    bool clear_navigation = false;
    bool board = false;
    bool tab_without_shift = false;
    bool tab_with_shift = false;
    bool next_destination = false;
    bool previous_destination = false;
    bool route_hop = false;
    bool next_target = false;
    bool previous_target = false;
    bool control_held = false;
    bool nearest_threat = false;
    bool nearest_ship = false;
    bool face_target = false;
    bool left_click = false;
    float mouse_x = 0.0f;  // logical
    float mouse_y = 0.0f;
    float mouse_window_x = 0.0f;  // window coordinates
    float mouse_window_y = 0.0f;

    bool operator==(const FlightPollResult&) const = default;
};

// Keys that the flight step reads by key code rather than through the control actions: the key
// map's slots for quit, jettison, self-destruct, player info and cloak, the escort-command keys, the
// mini-map zoom keys and the modifiers.
struct FlightHeldKeys {
    bool quit = false;           // action 23
    bool shift = false;          // PC code 42 or 54
    bool option = false;         // PC code 56 or 111
    bool left_control = false;   // PC code 29
    bool zoom_out = false;       // PC code 12 or 74
    bool zoom_in = false;        // PC code 13 or 78
    bool jettison = false;       // slot 15
    bool self_destruct = false;  // slot 18
    bool player_info = false;    // slot 25
    bool cloak = false;          // slot 41
    // [0] slot 42 (the escort menu), [1..5] the number keys 1..5 (PC codes 2..6), [6..9] slots 48..51.
    std::array<bool, 10> escort{};

    bool operator==(const FlightHeldKeys&) const = default;
};

// One frame's controls as the steps of that frame see them.
struct FlightControls {
    FlightPollResult poll;
    FlightHeldKeys keys;

    bool operator==(const FlightControls&) const = default;
};

}  // namespace game
