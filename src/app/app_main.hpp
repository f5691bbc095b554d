// The program's main body: everything between the process entry and its exit status.
#pragma once

namespace game {

// Runs the program and returns the process exit status.
int App_Main(int argc, char** argv);

}  // namespace game
