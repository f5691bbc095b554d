// The application run, in its fixed order.
#include "app/tesk_app_run.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "app/locate_data_screen.hpp"
#include "core/install_root.hpp"
#include "core/log.hpp"
#include "probe/probe_query.hpp"
#include "ui/starmap_find_dialog.hpp"

namespace game {

namespace {

TeskAppTestHooks& TestHooks() {
    static TeskAppTestHooks hooks;
    return hooks;
}

// Settles the install root, asking the player when the search finds none. False when the player
// left the locate-data screen.
bool SettleInstallRoot(TeskRuntime& runtime) {
    if (runtime.extra_prefs.install_root) {
        InstallRoot_SetConfigured(*runtime.extra_prefs.install_root);
    }
    if (InstallRoot_Resolve()) {
        return true;
    }
    Log_Warn("no Kal Tesk install root found; asking the player to locate the Halden Edition data");
    const std::optional<std::filesystem::path> chosen = App_RunLocateDataScreen(runtime.platform);
    if (!chosen) {
        Log_Info("player quit from the locate-data screen");
        return false;
    }
    InstallRoot_SetConfigured(*chosen);
    runtime.extra_prefs.install_root = *chosen;
    if (!ExtraPrefs_Save(runtime.extra_prefs)) {
        Log_Error("could not persist the selected Kal Tesk install root; the current session will continue");
    }
    Log_Info("using player-selected Kal Tesk install root '{}'", chosen->string());
    return true;
}

}  // namespace

int TeskApp_Run(TeskRuntime& runtime) {
    if (!Prefs_Load(runtime.prefs)) {
        Log_Info("preferences: using original defaults");
    }
    if (!ExtraPrefs_Load(runtime.extra_prefs)) {
        Log_Info("extra prefs: no 'Kal Tesk Extra Prefs.ini' yet");
    }
    runtime.prefs.run_in_window = runtime.extra_prefs.run_in_window;
    if (!runtime.platform.Initialize(runtime.prefs.run_in_window)) {
        return 1;  // the platform has logged why; nothing is saved
    }
    KeyMap_SetActive(runtime.prefs.key_map.data());
    Prefs_Save(runtime.prefs);
    runtime.game.starmap_show_borders = runtime.prefs.starmap_borders;

    Starmap_InstallFindDialog();
    runtime.platform.probe.SetQueryHandler(
        [&runtime](const std::string& query) { return Probe_AnswerQuery(runtime.game, query); });
    // Sound and music are silenced while the clock runs accelerated; their voices keep time on the
    // gameplay clock meanwhile.
    runtime.platform.clock_multiplier_hook = [&runtime](bool suppress) {
        runtime.audio.SetPlaybackSuppressed(
            suppress, [&runtime] { return static_cast<std::size_t>(runtime.platform.GameTicks()); });
        runtime.music.SetSuppressed(suppress);
    };

    runtime.platform.ui_scale = runtime.extra_prefs.ui_scale;
    runtime.platform.flight_scene_scale = runtime.extra_prefs.flight_scene_scale;
    runtime.platform.mission_scale = runtime.extra_prefs.mission_scale;
    Log_Info("presentation scale: ui={:.3g} flight={:.3g} mission={:.3g}", runtime.platform.ui_scale,
             runtime.platform.flight_scene_scale, runtime.platform.mission_scale);

    if (TestHooks().started) {
        TestHooks().started(runtime);
    }
    // Nothing may look a resource up before this: the database would open without the data.
    if (!SettleInstallRoot(runtime)) {
        return 0;
    }

    if (TestHooks().session) {
        TestHooks().session(runtime);
    } else {
        App_RunSession(runtime);
    }

    runtime.prefs.starmap_borders = runtime.game.starmap_show_borders;
    Prefs_Save(runtime.prefs);
    return 0;
}

void TeskApp_SetTestHooks(TeskAppTestHooks hooks) {
    TestHooks() = std::move(hooks);
}

}  // namespace game
