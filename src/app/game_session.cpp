// The game session, the main-menu tick and the action dispatcher.
#include "app/game_session.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "ai/fleet_spawns.hpp"
#include "ai/ship_slots.hpp"
#include "app/about_texts.hpp"
#include "app/intro_cinematic.hpp"
#include "app/main_menu_art.hpp"
#include "app/main_menu_draw.hpp"
#include "app/main_menu_layout.hpp"
#include "app/settings_dialog.hpp"
#include "app/tesk_app_run.hpp"
#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "core/string_lookup.hpp"
#include "flight_view/flight_loop.hpp"
#include "flight/system_knowledge.hpp"
#include "missions/mission_progress.hpp"
#include "missions/system_visibility.hpp"
#include "pilot/pilot_files.hpp"
#include "pilot/pilot_reset.hpp"
#include "pilot/windows/new_pilot_flow.hpp"
#include "platform/placement.hpp"
#include "scenario/scenario_tables.hpp"
#include "ui/prompts.hpp"

namespace game {

namespace {

// Runs the main menu as a state machine of three phases: 0 shows the splash, 1 loads the art
// behind a progress bar, 2 takes menu actions. App_PrepareSession fills the shared TeskRuntime and
// must come first; App_RunSession then alternates one tick with one draw. A tick turns input into
// at most one pending action and, as its last step, hands it to the dispatcher, which runs a
// dialog, a flight or a pilot change and returns to the loop. Calls into the pilot, NPC, nebula
// and flight code pass through Services, so tests can replace them.
constexpr std::int16_t kMenuHoverSoundId = 600;
constexpr std::int16_t kMenuLeaveSoundId = 601;
constexpr std::int32_t kMenuHoverSoundPriority = 10;
constexpr float kMusicVolume = 0.8f;
constexpr const char* kMusicFileName = "Tesk Music.mp3";
constexpr std::int16_t kNewGamePromptList = 140;
constexpr std::uint16_t kNewGamePromptEntry = 8;

// The static is built on first use with every member empty, so all calls reach the real services
// until Session_SetServicesForTesting fills some in.
SessionServices& TestServices() {
    static SessionServices services;
    return services;
}

// Each call goes to the test's double when one is set, else to the real service.
struct Services {
    // The double is looked up again on each call, so a replaced set takes effect at once. A double
    // may be set for some services while the others stay real.
    static bool CreatePilot(SdlPlatform& platform, GameState& game, bool sets, const std::function<void()>& redraw) {
        const auto& f = TestServices().create_pilot;
        return f ? f(platform, game, sets, redraw) : Pilot_CreateNew(platform, game, sets, redraw);
    }
    static int OpenLastPilot(GameState& game) {
        const auto& f = TestServices().open_last_pilot;
        return f ? f(game) : Pilot_OpenLast(game);
    }
    static int LoadPilotFile(const std::filesystem::path& path, GameState& game) {
        const auto& f = TestServices().load_pilot_file;
        return f ? f(path, game) : Pilot_LoadFile(path, game);
    }
    static void ResetPlayer(GameState& game) {
        const auto& f = TestServices().reset_player;
        f ? f(game) : Pilot_ResetPlayer(game);
    }
    static void ResetWorldState(GameState& game, bool combat_rating) {
        const auto& f = TestServices().reset_world_state;
        f ? f(game, combat_rating) : Pilot_ResetWorldState(game, combat_rating);
    }
    static void ClearNpcSlots(GameState& game, bool escorts) {
        const auto& f = TestServices().clear_npc_slots;
        f ? f(game, escorts) : Npc_ClearSlots(game, escorts);
    }
    static void SpawnMissionFleets(GameState& game, std::int16_t system, bool arrival, std::uint64_t clock_ms) {
        const auto& f = TestServices().spawn_mission_fleets;
        f ? f(game, system, arrival, clock_ms) : Npc_SpawnMissionFleets(game, system, arrival, clock_ms);
    }
    static void SpawnSystemPersonalities(GameState& game, std::int16_t system) {
        const auto& f = TestServices().spawn_system_personalities;
        f ? f(game, system) : Npc_SpawnSystemPersonalities(game, system);
    }
    static void TriggerNebulaEvents(GameState& game, std::int16_t system) {
        const auto& f = TestServices().trigger_nebula_events;
        f ? f(game, system) : TeskSystem_TriggerNebulaRegionEvents(game, system);
    }
    static void RunSpaceflight(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs) {
        const auto& f = TestServices().run_spaceflight;
        f ? f(platform, audio, game, prefs) : Spaceflight_Run(platform, audio, game, prefs);
    }
};

std::uint64_t Since(std::uint64_t now, std::uint64_t then) {
    // The check comes before the subtraction because the values are unsigned: 5 - 8 would wrap to
    // a number near 2^64 and end every menu wait at once.
    return now >= then ? now - then : 0;  // a clock that ran backwards counts as no time passed
}

// The game state holds its own copies of these switches, so an edit of extra_prefs reaches the
// game only through another call. That is why it runs at session start and again after the
// Settings dialog.
void CopyOptionSwitches(TeskRuntime& runtime) {
    const TeskExtraPrefs& extra = runtime.extra_prefs;
    GameState& game = runtime.game;
    game.safe = extra.safe;
    game.outfit_slot_balance = extra.outfit_slot_balance;
    game.outfit_prices = extra.outfit_prices;
    game.cron_events = extra.cron_events;
    game.particle_fog = extra.particle_fog;
    game.weapon_cadence = extra.weapon_cadence;
}

// `entry` picks the decoded sound (0 for entering a button or taking an action, 1 for leaving),
// while `id` is only passed on to the audio. An empty entry stays silent. Both sounds play at the
// same priority.
void PlayMenuSound(TeskRuntime& runtime, std::size_t entry, std::int16_t id) {
    if (const std::optional<DecodedSound>& sound = runtime.menu_sounds[entry]) {
        runtime.audio.Play(*sound, 1.0f, 1.0f, id, kMenuHoverSoundPriority);
    }
}

// An invalid style is still stored and the session goes on, so code that reads menu_style has to
// check `valid`.
void LoadStyle(TeskRuntime& runtime) {
    runtime.menu_style = Resource_LoadColr();
    const ColrStyle& style = runtime.menu_style;
    if (style.valid) {
        Log_Info(
            "loaded c\x9a"
            "lr main-menu style: bright #{:02x}{:02x}{:02x}, dim #{:02x}{:02x}{:02x}, {} px font",
            style.menu_bright.red, style.menu_bright.green, style.menu_bright.blue, style.menu_dim.red,
            style.menu_dim.green, style.menu_dim.blue, style.menu_font_size);
    } else {
        Log_Todo(
            "main-menu c\x9a"
            "lr style could not be loaded; using provisional layout");
    }
}

// Effects and music start independently: a failed effects device is logged and the music is still
// tried. Without music there is nothing left to load, hence the early return.
void StartAudio(TeskRuntime& runtime) {
    if (runtime.audio.Initialize()) {
        runtime.audio.SetMasterVolume(Session_MasterVolume(runtime.prefs.sound_volume));
    } else {
        Log_Warn("continuing without audio (menu sounds are silent)");
    }
    if (!runtime.music.Initialize()) {
        Log_Warn("continuing without background music (menu bass is silent)");
        return;
    }
    // The track is loaded now and started by the first tick after the splash.
    if (const std::optional<std::filesystem::path> track = Resource_LocateMediaFile(kMusicFileName)) {
        // The volume is set only once a track has loaded; a track that is not found leaves the
        // menu without music and is no error here.
        if (runtime.music.Load(track->string())) {
            runtime.music.SetVolume(kMusicVolume);
        }
    }
}

// A pilot file chosen with OPEN PILOT: the world is reset and the file loaded; a loaded pilot is
// made the active game and its system populated.
void OpenChosenPilot(TeskRuntime& runtime, const std::filesystem::path& path) {
    GameState& game = runtime.game;
    // Both resets run before the load, so that nothing of the previous game remains under the
    // loaded values. The cost is that the old game is gone even if the load fails.
    Services::ResetPlayer(game);
    Services::ResetWorldState(game, true);
    const int result = Services::LoadPilotFile(path, game);
    // Two results count as success: 0 and kPilotLoadRepaired. A repaired file is accepted here
    // because the player chose it; ResumeLastPilot turns the same result down.
    if (result != 0 && result != kPilotLoadRepaired) {
        Log_Error("could not open pilot file '{}': loader error {}", path.string(), result);
        // The resets above already replaced the previous game, and a failed load is not a pilot.
        game.game_active = false;
        return;
    }
    game.game_active = true;
    game.player->in_use = true;
    // The cached ship picture belongs to the previous pilot; dropping it together with its id,
    // with -1 for none, keeps it from being taken for the new one.
    runtime.menu_ship_picture.reset();
    runtime.menu_ship_picture_id = -1;
    // Read after the load, since the resets and the loader may both change the player's system.
    const std::int16_t system = game.player->current_system_id;
    // The loaded control bits decide which classes, fleets and personalities the spawns may use.
    System_UpdateVisibility(game);
    Services::ClearNpcSlots(game, false);
    // The spawns get the game clock, not the wall clock that times the menu phases.
    Services::SpawnMissionFleets(game, system, true, runtime.platform.GameTicks());
    Services::SpawnSystemPersonalities(game, system);
    for (std::size_t i = 0; i < game.scenario.systems.size(); ++i) {
        const StarSystem& record = game.scenario.systems[i];
        // Absent records and systems with an explored level of 0 are skipped, so nebula events
        // fire only for systems the loaded pilot has explored. The loop index doubles as the
        // system id.
        if (record.present && record.explored_level >= 1) {
            Services::TriggerNebulaEvents(game, static_cast<std::int16_t>(i));
        }
    }
    const bool repaired = result == kPilotLoadRepaired;
    Log_Info("opened pilot file '{}'{}", path.string(), repaired ? " (repairs applied)" : "");
    if (repaired) {
        Log_Todo(
            "Open Pilot repair warning dialog (original STR# 0x8c entry 0x34) is not ported; repair details "
            "were written to the log");
    }
}

// The file dialog does not block: the OpenPilot action only begins it, and this call collects the
// answer on a later tick. No result means there is nothing to collect yet; a result with neither
// error nor path changes nothing.
void TakeChosenPilot(TeskRuntime& runtime) {
    const std::optional<FileDialogResult> result = runtime.platform.TakeFileDialogResult();
    if (!result) {
        return;
    }
    if (!result->error.empty()) {
        Log_Error("Open Pilot file dialog failed: {}", result->error);
    } else if (result->path) {
        OpenChosenPilot(runtime, *result->path);
    }
}

// Reads at most one input a tick. Quit is accepted in every phase, the other actions only in phase
// 2, so keys pressed during the splash or loading are read and dropped instead of waiting for the
// menu.
void ReadMenuInput(TeskRuntime& runtime) {
    const std::optional<char> key = runtime.platform.PollMainMenuInput();
    if (!key) {
        return;
    }
    if (*key == 'q') {
        runtime.menu_pending_action = GameModeAction::Quit;
        return;
    }
    if (runtime.menu_phase != 2) {
        return;
    }
    switch (*key) {
        // 'm' stands for no fixed action: the hit test decides, the same one that sets the hover.
        case 'm':
            runtime.menu_pending_action = MainMenu_HitTest(runtime);
            break;
        case 'n':
            runtime.menu_pending_action = GameModeAction::NewPilot;
            break;
        case 'o':
            runtime.menu_pending_action = GameModeAction::OpenPilot;
            break;
        case 'e':
            runtime.menu_pending_action = GameModeAction::EnterShip;
            break;
        case 'p':
            runtime.menu_pending_action = GameModeAction::SetPrefs;
            break;
        case 'a':
            runtime.menu_pending_action = GameModeAction::About;
            break;
        case 'x':
            runtime.menu_pending_action = GameModeAction::SecondaryText;
            break;
        // An unknown key clears the pending action, so nothing is dispatched for it.
        default:
            runtime.menu_pending_action.reset();
            break;
    }
}

// Only a clean load (0) makes the pilot active. A repaired one is left inactive until the player
// opens it explicitly, and other results pass without a log line here.
void ResumeLastPilot(TeskRuntime& runtime) {
    GameState& game = runtime.game;
    const int result = Services::OpenLastPilot(game);
    if (result == 0) {
        game.game_active = true;
        game.player->in_use = true;
        Log_Info("auto-resumed pilot '{}'", game.pilot);
    } else if (result == kPilotLoadRepaired) {
        Log_Warn("startup pilot required repairs and was not auto-resumed; use Open Pilot to load it explicitly");
    }
}

void LoadingTick(TeskRuntime& runtime, std::uint64_t now) {
    // Runs once, on the first loading tick. Setting both timestamps to now keeps the splash time
    // out of the first step's wait and out of the progress.
    if (!runtime.menu_loading_started) {
        runtime.menu_loading_started = true;
        runtime.menu_last_step_ms = now;
        runtime.menu_last_tick_ms = now;
        runtime.menu_steps_loaded = 0.0;
        runtime.menu_progress = 0.0;
        const MenuBarRect bar = MainMenu_ProgressBarRect(runtime);
        // Half the bar's height, rounded up for an odd pixel: with bottom - top = 9 the inset is
        // (9 + 1) / 2 = 5, so the bar takes five ticks to open. No art loads during those ticks.
        runtime.menu_bar_inset = (bar.bottom - bar.top + 1) / 2;
    }
    // The bar first opens from its middle, one pixel a tick, then the art loads step by step.
    if (runtime.menu_bar_inset > 0) {
        // At most one art step is loaded per tick and per 160 ms, so the menu keeps drawing
        // between steps.
        --runtime.menu_bar_inset;
    } else if (runtime.menu_steps_done < kMenuArtStepCount && Since(now, runtime.menu_last_step_ms) >= kMenuArtStepMs) {
        MainMenu_LoadArtStep(runtime, runtime.menu_steps_done);
        ++runtime.menu_steps_done;
        runtime.menu_steps_loaded += 1.0;
        runtime.menu_last_step_ms = now;
    }
    // The bar moves 0.005 steps per ms, so a 16 ms tick adds 0.08 and a whole step takes 200 ms.
    // That is slower than the 160 ms between loads, so the bar trails the art; the minimum keeps
    // it from passing what is really loaded.
    runtime.menu_progress = std::min(
        runtime.menu_progress + static_cast<double>(Since(now, runtime.menu_last_tick_ms)) * kMenuProgressPerMs,
        runtime.menu_steps_loaded);
    runtime.menu_last_tick_ms = now;

    // Three conditions end the loading: all art is in, the bar has caught up, and 1850 ms have
    // passed since the phase began. The test of progress can rely on equality, because the minimum
    // above yields exactly menu_steps_loaded once the bar arrives.
    if (runtime.menu_steps_done >= kMenuArtStepCount && runtime.menu_progress >= runtime.menu_steps_loaded &&
        Since(now, runtime.menu_phase_start_ms) >= kMenuLoadingMinimumMs) {
        // The pilot is resumed before the phase changes, so the first menu frame already knows
        // whether a game is active.
        ResumeLastPilot(runtime);
        runtime.menu_phase = 2;
        runtime.menu_phase_start_ms = now;
        MainMenu_StartRowAnimations(runtime, now);
    }
}

// Compares with the hover of the last tick, so a sound plays once per change. Moving straight from
// one button to another plays the entering sound; the leaving sound needs a move to no button.
void PlayHoverSounds(TeskRuntime& runtime) {
    const std::optional<GameModeAction>& hover = runtime.menu_hover;
    const std::optional<GameModeAction>& previous = runtime.menu_previous_hover;
    if (hover != previous) {
        if (hover) {
            PlayMenuSound(runtime, 0, kMenuHoverSoundId);
        } else {
            PlayMenuSound(runtime, 1, kMenuLeaveSoundId);
        }
    }
    runtime.menu_previous_hover = hover;
}

}  // namespace

// Replaces the whole set, not single members; passing a default SessionServices restores all the
// real services.
void Session_SetServicesForTesting(SessionServices services) {
    TestServices() = std::move(services);
}

float Session_MasterVolume(std::int32_t sound_volume) {
    // Out-of-range values are cut off before the multiplication, so a huge preference cannot
    // overflow. A volume of 10 gives 80 / 128 = 0.625; 16 gives 128 and thus 1.0, and anything
    // above stays there.
    const std::int32_t level = sound_volume < 0 ? 0 : sound_volume > 32 ? 256 : 8 * sound_volume;
    return static_cast<float>(std::min(level, 128)) / 128.0f;
}

std::function<void()> MainMenu_RedrawBehind(TeskRuntime& runtime) {
    // The callback holds a reference to the runtime, so it must not be kept beyond the runtime's
    // life.
    return [&runtime] { MainMenu_Draw(runtime, false); };
}

void App_PrepareSession(TeskRuntime& runtime) {
    GameState& game = runtime.game;
    CopyOptionSwitches(runtime);
    // A failed load is logged but does not stop the session: the resets below still run and the
    // menu still appears.
    if (!Scenario_LoadTables(game.scenario, &game.random, runtime.prefs.ship_animation_sets)) {
        Log_Error("game session: scenario resource tables could not be loaded");
    }
    Mission_ResetAllState(game);
    Mission_RerollAvailabilityRandoms(game);
    Services::ResetWorldState(game, true);
    // Hands the intro to the flight loop as a function before any flight can start.
    Spaceflight_SetIntro(TeskIntroCinematic_Run);

    runtime.menu_phase = 0;
    // The splash clock starts before the pictures and audio load, so the time they take counts
    // towards the 850 ms.
    runtime.menu_phase_start_ms = runtime.platform.RealTicks();
    LoadStyle(runtime);
    runtime.menu_splash_texture = MainMenu_LoadPictTexture(runtime, kMenuSplashPict);
    runtime.menu_loading_texture = MainMenu_LoadPictTexture(runtime, kMenuLoadingPict);
    runtime.menu_steps_total = static_cast<double>(kMenuArtStepCount);
    runtime.menu_steps_loaded = 0.0;
    runtime.menu_steps_done = 0;
    StartAudio(runtime);
}

void App_RunSession(TeskRuntime& runtime) {
    App_PrepareSession(runtime);
    // Two things end the loop: the platform's quit request, checked before each tick, and the Quit
    // action, after which one last frame is still drawn.
    while (!runtime.quit_requested) {
        if (runtime.platform.QuitRequested()) {
            break;
        }
        MainMenu_Tick(runtime);
        MainMenu_Draw(runtime, true);
    }
}

void MainMenu_Tick(TeskRuntime& runtime) {
    SdlPlatform& platform = runtime.platform;
    const FloatSize window = platform.WindowSize();
    // Worked out anew each tick, because the window size and the interface scale can change while
    // the menu runs.
    platform.SetPlacement(Placement_FitLogicalCanvas(static_cast<float>(kLogicalCanvasWidth),
                                                     static_cast<float>(kLogicalCanvasHeight), window.width,
                                                     window.height, platform.ui_scale));
    TakeChosenPilot(runtime);
    ReadMenuInput(runtime);

    const std::uint64_t now = platform.RealTicks();
    // The phase that ends the splash does not load yet; loading begins on the next tick.
    if (runtime.menu_phase == 0) {
        if (Since(now, runtime.menu_phase_start_ms) >= kMenuSplashMs) {
            runtime.menu_phase = 1;
            runtime.menu_phase_start_ms = now;
        }
    } else if (runtime.menu_phase == 1) {
        LoadingTick(runtime, now);
    }

    if (runtime.menu_phase != 0 && !runtime.menu_music_started) {
        // The flag is set even when music is turned off, so this start happens at most once and
        // does not fire later when the preference changes.
        runtime.menu_music_started = true;
        if (runtime.prefs.music_on) {
            runtime.music.Play();
        }
    }

    // Tested after LoadingTick, not as an alternative to it, so the tick that finishes loading
    // already animates the rows and finds the hover.
    if (runtime.menu_phase == 2) {
        MainMenu_AnimateRows(runtime, now);
        runtime.menu_hover = MainMenu_HitTest(runtime);
        MainMenu_UpdatePreviewFade(runtime, now);
        MainMenu_PublishProbeScreen(runtime);
    } else {
        // Without a hover before phase 2, no hover sound can play during the splash or loading.
        runtime.menu_hover.reset();
    }
    PlayHoverSounds(runtime);

    // Works on a copy of the action, which stays valid while the dispatcher runs. The reset
    // follows the dispatch, so the action is carried out once and anything set meanwhile is
    // dropped.
    if (const std::optional<GameModeAction> action = runtime.menu_pending_action) {
        PlayMenuSound(runtime, 0, kMenuHoverSoundId);
        TeskGameMode_DispatchAction(runtime, *action);
        runtime.menu_pending_action.reset();
    }
}

// Most actions block until their window or mode closes. OpenPilot is the exception: it returns at
// once, and its result arrives through TakeChosenPilot.
void TeskGameMode_DispatchAction(TeskRuntime& runtime, GameModeAction action) {
    SdlPlatform& platform = runtime.platform;
    GameState& game = runtime.game;
    const std::function<void()> redraw = MainMenu_RedrawBehind(runtime);
    switch (action) {
        case GameModeAction::NewPilot: {
            // Only a running game needs the confirmation. Declining returns before anything is
            // touched, so the active game stays as it was.
            if (game.game_active) {
                TeskFontCache fonts;
                const std::string prompt = Str_GetListEntry(kNewGamePromptList, kNewGamePromptEntry)
                                               .value_or("A game is already in progress. Start a new one?");
                if (!RunConfirmDialog(platform, fonts, prompt, redraw)) {
                    Log_Info("new game declined: active game kept");
                    return;
                }
            }
            MainMenu_Draw(runtime, false);
            const bool created = Services::CreatePilot(platform, game, runtime.prefs.ship_animation_sets, redraw);
            if (created) {
                Log_Info("new pilot created; choose ENTER SHIP to fly");
            } else {
                Log_Info("new game cancelled");
            }
            break;
        }
        case GameModeAction::OpenPilot:
            if (!platform.BeginOpenPilotDialog()) {
                Log_Info("Open Pilot file dialog is already active");
            }
            break;
        case GameModeAction::Quit:
            runtime.quit_requested = true;
            break;
        case GameModeAction::EnterShip: {
            const Ship& player = *game.player;
            // A negative death countdown means the ship is alive; from 0 up it is dying, and the
            // flight is refused.
            if (!game.game_active || !player.in_use || player.death_countdown >= 0.0f) {
                Log_Info("ENTER SHIP ignored: no active living pilot");
                break;
            }
            // The preference is read before the flight, and that reading decides whether the menu
            // music starts again afterwards.
            const bool music_on = runtime.prefs.music_on;
            runtime.music.Stop();
            Services::RunSpaceflight(platform, runtime.audio, game, runtime.prefs);
            if (music_on) {
                runtime.music.Play();
            }
            break;
        }
        case GameModeAction::SetPrefs: {
            TeskFontCache fonts;
            // The game's own border switch overwrites the stored preference first, so the dialog
            // starts from the value in use.
            runtime.prefs.starmap_borders = game.starmap_show_borders;
            const SettingsDialogResult result = SettingsDialog_Run(platform, runtime.audio, runtime.music, fonts,
                                                                   runtime.prefs, runtime.extra_prefs, redraw);
            // OK with a failed save is not reported as saved: the files' own Error lines came first.
            Log_Info("preferences {}", result.files_saved ? "saved" : result.confirmed ? "not saved" : "cancelled");
            // Copied whatever the result, since the Extra Prefs dialog stores its edits even when
            // left with Escape.
            CopyOptionSwitches(runtime);
            MainMenu_Draw(runtime, true);
            break;
        }
        case GameModeAction::About:
            MainMenu_Draw(runtime, false);
            MainMenu_ShowAboutText(platform, game, redraw);
            break;
        case GameModeAction::SecondaryText:
            MainMenu_Draw(runtime, false);
            MainMenu_ShowSecondaryText(platform, game, redraw);
            break;
    }
}

}  // namespace game
