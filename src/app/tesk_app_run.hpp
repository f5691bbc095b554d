// The application run: preferences, platform start, the cross-subsystem callbacks, the install
// folder (asking the player when none is found) and the game session.
#pragma once

#include <functional>

#include "app/tesk_runtime.hpp"

namespace game {

// Runs the application: 0 after a normal end or when the player quits the locate-data screen, 1 when
// the platform cannot be started (nothing is saved then).
int TeskApp_Run(TeskRuntime& runtime);

// The game session: runs until the player quits.
void App_RunSession(TeskRuntime& runtime);

// Test seams, empty in the program:
//   - started: called once the platform has started and the callbacks are wired, before the
//     install folder is settled, so a test can set the platform's seams (drive the locate-data
//     screen, answer its chooser).
//   - session: replaces App_RunSession (to look at the runtime, or to throw).
struct TeskAppTestHooks {
    std::function<void(TeskRuntime& runtime)> started;
    std::function<void(TeskRuntime& runtime)> session;
};
void TeskApp_SetTestHooks(TeskAppTestHooks hooks);

}  // namespace game
