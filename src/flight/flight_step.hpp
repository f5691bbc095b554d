// One frame of the flight loop as rules: the frame's clocks and timers, and the fixed simulation
// steps it runs with the player's keys, the sound queues, the windows the keys open and the world
// step. Everything outside the rules (the clock, the sounds, the screens) is reached through a host
// that the flight screen binds to the platform and tests to fakes.
#pragma once

#include <cstdint>
#include <functional>

#include "flight/flight_controls.hpp"
#include "flight/flight_sounds.hpp"
#include "flight/flight_step_clock.hpp"
#include "missions/mission_events.hpp"

namespace game {

struct GameState;
struct TeskPreferences;

// What the starmap window answered.
struct FlightMapChoice {
    bool quit = false;
    std::int16_t system = -1;  // the chosen system index; -1 none
};

// What lies under a world click: the player's own ship, a ship slot 1..63 or -1, a stellar id or -1.
struct FlightWorldPick {
    bool on_player = false;
    std::int16_t ship = -1;
    std::int16_t stellar = -1;
};

// The step's doors to the screen. Every member must be set.
struct FlightStepHost {
    std::function<std::uint64_t()> game_ticks;  // the gameplay clock in ms
    FlightAudio audio;
    MissionDialogSink mission_text;  // shows a mission's text over the flight frame
    // The probe's automation goal for one step: it may press controls.
    std::function<void(std::uint64_t now_ms, FlightPollResult& controls, float s)> automation;
    // The mini-map's answer to a click at window coordinates: 0 or 1 when it did not take it.
    std::function<int(float window_x, float window_y)> minimap_click;
    std::function<FlightWorldPick(float window_x, float window_y)> world_pick;
    // The arrival block of the system the player has entered, with the frame's clock reading.
    std::function<void(std::uint64_t clock_ms)> jump_arrival_block;
    std::function<FlightMapChoice()> run_starmap;
    std::function<void()> run_mission_info;
    // The land key: 0 nothing more, 1 the application quits, 2 a window or transit happened.
    std::function<int()> use_stellar_or_gate;
    std::function<MissionOfferResult(std::int16_t mission)> run_mission_offer;
    std::function<void(std::int16_t slot)> run_ship_comm;
    std::function<bool(std::int16_t stellar_id)> run_stellar_hail;  // true: quit
    std::function<bool()> board_target;                             // true: quit
    std::function<bool()> run_player_info;                          // true: jettison the cargo
    // The view's visual update after a step of `step_ms`, the player having moved by (dx, dy).
    std::function<void(float step_ms, float dx, float dy)> update_visuals;
};

// The loop's own state between frames.
struct FlightLoopState {
    FlightStepClock clock;
    float camera_x = 0.0f;  // the player's position at the last visual update
    float camera_y = 0.0f;
    bool quit = false;
};

// After the set-up's first world update and frame, at gameplay time `now`: the camera on the player,
// the clocks at `now`, the stellar selection remembered, every key latched and the step clock
// started.
void FlightLoop_Start(GameState& game, FlightLoopState& state, std::uint64_t now);

// The start of a frame at gameplay time `now`: the game's clock and 60 Hz tick, the speed
// multiplier, the mission-info block and the step clock. Returns the frame's milliseconds.
float FlightFrame_Begin(GameState& game, FlightLoopState& state, std::uint64_t now, bool x2_engaged,
                        std::uint32_t multiplier);

// Runs every step the accumulator pays for, unless a step ends the frame's steps (a quit, a landing).
void FlightFrame_RunSteps(GameState& game, FlightLoopState& state, const FlightControls& controls, FlightStepHost& host,
                          const TeskPreferences& prefs);

// One step; false when it ends the frame's steps.
bool FlightStep_Run(GameState& game, FlightLoopState& state, const FlightControls& controls, FlightStepHost& host,
                    const TeskPreferences& prefs);

// The end of a frame of `frame_ms`: the highlight timers decay and the screen fade steps.
void FlightFrame_End(GameState& game, float frame_ms);

}  // namespace game
