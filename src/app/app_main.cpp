// The program's main body. The application run grows here as its subsystems land.
#include "app/app_main.hpp"

#include "core/log.hpp"

namespace game {

int App_Main(int /*argc*/, char** /*argv*/) {
    Log_Info("Kalvoren Tesk {}", "0.1.0");
    return 0;
}

}  // namespace game
