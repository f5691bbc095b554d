// The program's main body: the one runtime, the preferences' defaults, the run, and the last line of
// defence against exceptions.
#include "app/app_main.hpp"

#include <exception>
#include <memory>

#include "app/tesk_app_run.hpp"
#include "app/tesk_runtime.hpp"
#include "core/log.hpp"
#include "core/mission_trace.hpp"

namespace game {

int App_Main() {
    MissionTrace_ReadEnvironment();
    // On the heap: the runtime is far larger than a default thread stack should carry. It lives
    // exactly as long as a local would and is destroyed on every path below.
    const auto runtime = std::make_unique<TeskRuntime>();
    Prefs_SetDefaults(runtime->prefs);
    try {
        return TeskApp_Run(*runtime);
    } catch (const std::exception& error) {
        Log_Error("fatal: unhandled exception: {}", error.what());
    } catch (...) {
        Log_Error("fatal: unhandled non-standard exception");
    }
    return 1;
}

}  // namespace game
