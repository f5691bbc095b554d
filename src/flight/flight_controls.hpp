// The controls of one flight frame. Free of SDL, so that the flight rules and the probe's goals can
// take them.
#pragma once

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

}  // namespace game
