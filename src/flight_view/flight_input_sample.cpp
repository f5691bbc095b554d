// Sampling one frame's flight controls.
#include "flight_view/flight_input_sample.hpp"

#include <cstddef>

#include "platform/key_map.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

namespace {

// Key-map slots of the flight actions.
constexpr std::size_t kNextSecondary = 0;
constexpr std::size_t kClearSecondary = 1;
constexpr std::size_t kFirePrimary = 2;
constexpr std::size_t kFireSecondary = 3;
constexpr std::size_t kHail = 4;
constexpr std::size_t kLand = 5;
constexpr std::size_t kClearMessage = 6;
constexpr std::size_t kFaceTarget = 7;
constexpr std::size_t kClearNavigation = 8;
constexpr std::size_t kMap = 9;
constexpr std::size_t kNextTarget = 10;
constexpr std::size_t kNearestTarget = 11;
constexpr std::size_t kRouteHop = 12;
constexpr std::size_t kNextDestination = 13;
constexpr std::size_t kJump = 14;
constexpr std::size_t kJettison = 15;
constexpr std::size_t kBoard = 16;
constexpr std::size_t kEject = 17;
constexpr std::size_t kSelfDestruct = 18;
constexpr std::size_t kTurnLeft = 19;
constexpr std::size_t kTurnRight = 20;
constexpr std::size_t kThrust = 21;
constexpr std::size_t kReverse = 22;
constexpr std::size_t kQuit = 23;
constexpr std::size_t kAfterburner = 24;
constexpr std::size_t kPlayerInfo = 25;
constexpr std::size_t kMissionInfo = 40;
constexpr std::size_t kCloak = 41;
constexpr std::size_t kEscortMenu = 42;
constexpr std::size_t kFirstEscortCommand = 48;  // 48..51

// PC key codes read directly.
constexpr PcKeyCode kLeftShift = 42;
constexpr PcKeyCode kRightShift = 54;
constexpr PcKeyCode kLeftOption = 56;
constexpr PcKeyCode kRightOption = 111;
constexpr PcKeyCode kLeftControl = 29;
constexpr PcKeyCode kMinus = 12;
constexpr PcKeyCode kKeypadMinus = 74;
constexpr PcKeyCode kEquals = 13;
constexpr PcKeyCode kKeypadPlus = 78;
// Only the first digit's code is named; the sampling loop adds 0 to 4 to it, which works because
// the five codes follow one another.
constexpr PcKeyCode kDigitOne = 2;  // the number keys 1..5 are 2..6

}  // namespace

// Keeps nothing between calls, so every field tells whether a key is down in this frame, not
// whether it was just pressed. A rule that must act once per press has to do its own latching on
// the result.
FlightControls FlightInput_SampleFrame(const SdlPlatform& platform, const FlightPollResult& poll) {
    // Two ways of reading keys: `held` takes a fixed key code, while `action` takes a key-map slot
    // and so follows the player's bindings.
    const auto held = [&platform](PcKeyCode code) { return platform.IsKeyHeld(code); };
    const auto action = [&platform](std::size_t slot) { return KeyMap_IsActionDown(platform, slot); };

    FlightControls controls;
    FlightHeldKeys& keys = controls.keys;
    // The modifiers are sampled before the actions because several fields below combine an action
    // with `keys.shift` or `keys.option`; either side of the keyboard counts.
    keys.shift = held(kLeftShift) || held(kRightShift);
    keys.option = held(kLeftOption) || held(kRightOption);
    keys.left_control = held(kLeftControl);
    keys.quit = action(kQuit);
    keys.zoom_out = held(kMinus) || held(kKeypadMinus);
    keys.zoom_in = held(kEquals) || held(kKeypadPlus);
    keys.jettison = action(kJettison);
    keys.self_destruct = action(kSelfDestruct);
    keys.player_info = action(kPlayerInfo);
    keys.cloak = action(kCloak);
    keys.escort[0] = action(kEscortMenu);
    // The escort groups follow the number keys whatever the key map says.
    for (std::size_t k = 0; k < 5; ++k) {
        // For k = 0 this reads code 2, the 1 key, into escort[1]; for k = 4 it reads code 6, the 5
        // key, into escort[5]. Entry 0 belongs to the menu action above.
        keys.escort[1 + k] = held(static_cast<PcKeyCode>(kDigitOne + k));
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // Slots 48 to 51 fill escort[6] to escort[9], directly after the five number keys.
        keys.escort[6 + k] = action(kFirstEscortCommand + k);
    }

    FlightPollResult& out = controls.poll;
    // The whole poll is copied first so that the fields not set below keep its values. Copying it
    // later would overwrite the actions read from the key map.
    out = poll;
    out.turn_left = action(kTurnLeft);
    out.turn_right = action(kTurnRight);
    out.thrust = action(kThrust);
    out.reverse = action(kReverse);
    out.afterburner = action(kAfterburner);
    out.fire_primary = action(kFirePrimary);
    out.fire_secondary = action(kFireSecondary);
    out.next_secondary = action(kNextSecondary);
    // With Shift held both this and `next_secondary` are true, so `next_secondary` alone does not
    // tell the direction. The destination and target pairs below differ: there Shift makes exactly
    // one of the two true.
    out.previous_secondary = out.next_secondary && keys.shift;
    out.clear_secondary = action(kClearSecondary);
    // Ejecting needs the Option modifier as well as its key, so the key alone does nothing.
    out.eject = action(kEject) && keys.option;
    out.jump = action(kJump);
    out.map = action(kMap);
    out.mission_info = action(kMissionInfo);
    out.land = action(kLand);
    out.clear_message = action(kClearMessage);
    out.hail = action(kHail);
    out.clear_navigation = action(kClearNavigation);
    out.board = action(kBoard);
    // One key serves two fields: it is read once and then split by Shift, so both cannot be true
    // in the same frame.
    const bool destination = action(kNextDestination);
    out.next_destination = destination && !keys.shift;
    out.previous_destination = destination && keys.shift;
    out.route_hop = action(kRouteHop);
    const bool target = action(kNextTarget);
    out.next_target = target && !keys.shift;
    out.previous_target = target && keys.shift;
    // Here Option, not Shift, picks the second meaning: nearest threat without it, nearest ship
    // with it.
    const bool nearest = action(kNearestTarget);
    out.nearest_threat = nearest && !keys.option;
    out.nearest_ship = nearest && keys.option;
    out.face_target = action(kFaceTarget);
    return controls;
}

}  // namespace game
