// The game session and its main-menu loop: the scenario and the menu's style, pictures, audio and
// music are set up, then one tick and one draw per frame until the player quits. Each menu action
// is carried out by the dispatcher, whose windows and modes return here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "app/game_mode_action.hpp"
#include "app/tesk_runtime.hpp"

namespace game {

// Menu timing, in wall-clock milliseconds.
inline constexpr std::uint64_t kMenuSplashMs = 850;
inline constexpr std::uint64_t kMenuLoadingMinimumMs = 1850;
inline constexpr std::uint64_t kMenuArtStepMs = 160;
inline constexpr double kMenuProgressPerMs = 0.005;

// The services of the other subsystems that the session calls. An empty member calls the real
// service; tests put doubles here to answer for them and to see the calls.
struct SessionServices {
    std::function<bool(SdlPlatform&, GameState&, bool, const std::function<void()>&)> create_pilot;
    std::function<int(GameState&)> open_last_pilot;
    std::function<int(const std::filesystem::path&, GameState&)> load_pilot_file;
    std::function<void(GameState&)> reset_player;
    std::function<void(GameState&, bool)> reset_world_state;
    std::function<void(GameState&, bool)> clear_npc_slots;
    std::function<void(GameState&, std::int16_t, bool, std::uint64_t)> spawn_mission_fleets;
    std::function<void(GameState&, std::int16_t)> spawn_system_personalities;
    std::function<void(GameState&, std::int16_t)> trigger_nebula_events;
    std::function<void(SdlPlatform&, SdlAudio&, GameState&, const TeskPreferences&)> run_spaceflight;
};
void Session_SetServicesForTesting(SessionServices services);

// The sound-effect master volume for the preferences' sound volume: 0 below 0, full from 16 up,
// linear between.
float Session_MasterVolume(std::int32_t sound_volume);

// The session up to its loop: the option switches, the scenario, the mission and world resets, the
// menu's style, splash and loading pictures, audio and the music track (loaded, not started). The
// menu starts in its splash phase from now on the wall clock.
void App_PrepareSession(TeskRuntime& runtime);

// One frame of the main menu: the chooser's pilot, one key or click, the phase's timing and
// loading, the music's start, the animations, hover and its sounds, and the pending action.
void MainMenu_Tick(TeskRuntime& runtime);

// Carries out one menu action; the windows and modes it opens return here.
void TeskGameMode_DispatchAction(TeskRuntime& runtime, GameModeAction action);

// What every dialog opened from the menu draws behind itself: the menu, without a frame of its own.
std::function<void()> MainMenu_RedrawBehind(TeskRuntime& runtime);

}  // namespace game
