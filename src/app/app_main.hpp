// The program's main body: everything between the process entry and its exit status.
#pragma once

namespace game {

// Runs the program and returns the process exit status: 0 after a normal end, 1 when the platform
// cannot start or an exception escapes the run.
int App_Main();

}  // namespace game
