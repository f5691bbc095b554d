// The flight loop as a screen: set-up, frames, drawing, and the host through which the step's rules
// reach the platform, the audio, the view and the windows.
#include "flight_view/flight_loop.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/snd_decoder.hpp"
#include "encounters/windows/encounter_windows.hpp"
#include "flight/asteroid_field.hpp"
#include "flight/flight_sounds.hpp"
#include "flight/flight_step.hpp"
#include "flight/navigation_keys.hpp"
#include "flight/transient_objects.hpp"
#include "flight/world_step.hpp"
#include "flight_view/arrival_block.hpp"
#include "flight_view/flight_input_sample.hpp"
#include "flight_view/land_key.hpp"
#include "landed/landing.hpp"
#include "missions/system_visibility.hpp"
#include "missions/windows/mission_windows.hpp"
#include "pilot/windows/player_info_window.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sound_cache.hpp"
#include "probe/automation_goal.hpp"
#include "scenario/game_state.hpp"
#include "ui/text_reader.hpp"
#include "view/hud_renderer.hpp"
#include "view/minimap_overlay.hpp"
#include "view/spaceflight_view.hpp"
#include "view/starmap_window.hpp"

namespace game {

namespace {

// The hyperspace sounds kept in the game state: snd 128, its x2 form 129 and the jump-out sound 130.
constexpr std::int16_t kFirstFlightSound = 128;
constexpr std::size_t kTimedFlightSounds = 2;  // 128 and 129 also keep their length

// The function-local static is built on first use, so an intro can be installed at any time,
// whatever the order in which statics are set up. Until then the function is empty and tests
// false.
SpaceflightIntro& InstalledIntro() {
    static SpaceflightIntro intro;
    return intro;
}

// The callbacks keep a reference to `audio`, so the seam may be copied freely but must not outlive
// it.
FlightAudio AudioSeam(SdlAudio& audio) {
    FlightAudio seam;
    seam.play = [&audio](const DecodedSound& sound, float volume, float rate, std::int32_t id, std::int32_t priority) {
        audio.Play(sound, volume, rate, id, priority);
    };
    seam.count_playing = [&audio](std::int32_t id) { return audio.CountPlaying(id); };
    seam.stop = [&audio](std::int32_t id) { audio.Stop(id); };
    seam.load_interface_sounds = [](GameState& game) { UiSounds_EnsureLoaded(game); };
    return seam;
}

// Can be called on each entry to flight: a sound already decoded is kept, while a slot left empty
// by a missing or undecodable resource is tried again.
void LoadHyperspaceSounds(GameState& game) {
    for (std::size_t i = 0; i < game.flight_sounds.size(); ++i) {
        std::optional<DecodedSound>& slot = game.flight_sounds[i];
        if (!slot) {
            if (auto bytes = Resource_LoadSnd(static_cast<std::int16_t>(kFirstFlightSound + i))) {
                slot = Snd_Decode(*bytes);
            }
        }
        // Runs for slots filled earlier too, so the lengths are set on every call. An empty slot
        // leaves its old length alone.
        if (slot && i < kTimedFlightSounds) {
            game.hyperspace_sound_ticks[i] = Sound_LengthInTicks(*slot);
        }
    }
}

// Everything the loop owns for the length of flight.
struct FlightScreen {
    // The loop initialises this aggregate by position, so the order of the members matters. It
    // also matters at the end: `hud` is declared after `view` and thus destroyed first, while the
    // sprite cache it points to still exists.
    SdlPlatform& platform;
    SdlAudio& audio;
    GameState& game;
    const TeskPreferences& prefs;
    SpaceflightView view;
    HudRenderer hud;
    AutomationGoal goal;

    void RedrawBehind() { view.RenderFrame(platform, game, &hud); }

    // A goal command of the probe harness, once per frame at the frame's clock; the harness off in
    // this build yields none.
    void TakeGoalCommand(std::uint64_t now) {
        const std::optional<AutomationGoalCommand> command = platform.probe.TakeGoalCommand();
        if (!command) {
            return;
        }
        Automation_DispatchCommand(goal, game, *command, now, [this](std::int16_t stellar) {
            // The span is clamped before it is narrowed: 40000 becomes 32767, where a bare cast to
            // 16 bits would give a negative size.
            const std::int32_t span = Stellar_GetSpriteSpan(platform, view, game, stellar);
            return Stellar_GetLandingRadius(static_cast<short>(std::clamp<std::int32_t>(span, 0, INT16_MAX)));
        });
    }

    void ShowMissionText(const MissionDialogText& text) {
        TeskTextReader_RunWindow(
            platform, game, text.text, true, [this] { RedrawBehind(); }, static_cast<std::uint16_t>(text.graphicId),
            true);
    }

    FlightWorldPick Pick(float window_x, float window_y) {
        // The click in the flight scene's logical pixels.
        const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
        float x = 0.0f;
        float y = 0.0f;
        // With an origin of 100 and a scale of 2, a click at window x 740 lands on scene x 320. A
        // scale of zero or less would make the division meaningless, so the click is then taken as
        // (0, 0).
        if (layout.placement.scale > 0.0f) {
            x = (window_x - layout.placement.origin_x) / layout.placement.scale;
            y = (window_y - layout.placement.origin_y) / layout.placement.scale;
        }
        FlightWorldPick pick;
        // The three tests are independent and all are run, so one click can report the player, a
        // ship and a stellar together; the caller decides which counts.
        pick.on_player = view.HitTestPlayerShip(platform, game, x, y);
        pick.ship = view.PickShipAt(platform, game, x, y);
        pick.stellar = view.PickStellarAt(platform, game, x, y);
        return pick;
    }

    // Every callback captures `this`, so the screen must stay in place, neither moved nor
    // destroyed, for as long as the returned host is in use.
    FlightStepHost Host() {
        FlightStepHost host;
        // A local of this function, hence captured by value in the window callbacks below; a
        // reference would dangle once the host is returned.
        const std::function<void()> redraw = [this] { RedrawBehind(); };
        host.game_ticks = [this] { return platform.GameTicks(); };
        host.audio = AudioSeam(audio);
        host.mission_text = [this](const MissionDialogText& text) { ShowMissionText(text); };
        host.automation = [this](std::uint64_t now, FlightPollResult& controls, float s) {
            // The probe harness is off in this build: the goal stays idle and the harness drops the
            // status.
            goal.Tick(game, now, controls, s);
            platform.probe.SetStatusJson(goal.StatusJson());
        };
        host.minimap_click = [this](float x, float y) { return MiniMap_HandleClick(game, platform, x, y); };
        host.world_pick = [this](float x, float y) { return Pick(x, y); };
        host.jump_arrival_block = [this](std::uint64_t clock) {
            // Calls from the step carry no transit record. Passing a gate or wormhole calls the
            // same block with its own record, from the land key.
            PlayerTick_JumpArrivalBlock(platform, view, hud, game, clock, std::nullopt);
        };
        host.run_starmap = [this] {
            const StarmapResult result = TeskStarmap_RunWindow(platform, game, -1, &view, &hud, -1);
            return FlightMapChoice{result.quit != 0, result.system};
        };
        host.run_mission_info = [this, redraw] { TeskMission_RunMissionInfoWindow(platform, audio, game, redraw); };
        host.use_stellar_or_gate = [this] { return Player_UseStellarOrGate(platform, audio, view, hud, game, prefs); };
        host.run_mission_offer = [this, redraw](std::int16_t mission) {
            return TeskMission_RunMissionOfferWindow(platform, audio, game, mission, redraw);
        };
        host.run_ship_comm = [this](std::int16_t slot) { TeskShipComm_RunDialog(platform, game, slot, view, hud); };
        host.run_stellar_hail = [this](std::int16_t stellar) {
            // Only a quit matters to the step, so every other way of leaving the dialog is folded
            // into false.
            return TeskNegotiation_RunDestinationDialog(platform, game, stellar, view, hud) == NegotiationExit::Quit;
        };
        host.board_target = [this] {
            Player_HandleBoardTargetCommand(platform, audio, game, view, hud);
            // The boarding command's own result is not used here; a quit made during it is read
            // from the platform instead.
            return platform.QuitRequested();
        };
        host.run_player_info = [this, redraw] {
            return TeskPlayerInfo_RunWindow(platform, game, redraw).jettison_requested;
        };
        host.update_visuals = [this](float step_ms, float dx, float dy) {
            view.UpdateVisuals(platform, game, step_ms, dx, dy);
        };
        return host;
    }
};

}  // namespace

std::string Spaceflight_KeyNameForSlot(const TeskPreferences& prefs, std::size_t slot) {
    // The size test must come before the lookup, since the slot is used as a plain index into the
    // key map.
    if (slot >= prefs.key_map.size()) {
        return {};
    }
    const PcKeyCode code = prefs.key_map[slot];
    if (code == kPcKeyUnbound || code == kPcKeyNone) {
        return {};
    }
    return KeyMap_GetKeyName(code);
}

void Spaceflight_SetIntro(SpaceflightIntro intro) {
    InstalledIntro() = std::move(intro);
}

void Spaceflight_Run(SdlPlatform& platform, SdlAudio& audio, GameState& game, const TeskPreferences& prefs) {
    Log_Info("entering spaceflight mode");
    if (!game.intro_shown) {
        if (const SpaceflightIntro& intro = InstalledIntro()) {
            intro(platform, audio, game, prefs);
        }
        // Set even when no intro is installed, so one installed later does not play for this game.
        // It is set after the call, so the flag is still clear while the intro runs.
        game.intro_shown = true;
    }
    bool quit = false;
    TeskFrame_SpaceflightLoop(platform, audio, game, quit, prefs);
    // The loop returns the same way for a quit in flight and for a quit of the platform, so this
    // clean-up runs for both. The loop's own audio seam went with its screen, so a new one is
    // built.
    CombatChatter_Release(game, AudioSeam(audio));
    Spaceflight_ClearTransientObjects(game);
    Log_Info("leaving spaceflight mode to the main menu");
}

void TeskFrame_SpaceflightLoop(SdlPlatform& platform, SdlAudio& audio, GameState& game, bool& quit,
                               const TeskPreferences& prefs) {
    FlightScreen screen{platform, audio, game, prefs, {}, {}, {}};
    SpaceflightView& view = screen.view;
    HudRenderer& hud = screen.hud;
    hud.Install(platform, game);
    // The HUD borrows the view's cache instead of loading its own sprites; both live in `screen`,
    // so the pointer holds for the whole loop.
    hud.SetSpriteCache(&view.SpriteCache());
    Player_SetFlightKeyNameLookup(&Spaceflight_KeyNameForSlot);
    game.fade_to_black = prefs.fade_to_black;
    Sound_PreloadGameplaySounds(game);
    Sound_CachePlayerWeaponSounds(game);
    LoadHyperspaceSounds(game);
    System_UpdateVisibility(game);
    Log_Todo(
        "spaceflight pre-loop setup: stellar radar panel rebuild and per-tick sprite display state still not "
        "reconstructed");
    view.EnsurePlayerShipSprite(platform, game);
    view.StoreHalfViewExtent(platform, game);
    Asteroid_SpawnSystemField(game);
    view.ResetSpaceDust(platform, game);

    FlightStepHost host = screen.Host();
    // The simulation clock is set before the first world step, which runs at scale 1, so that the
    // first picture shows a world already advanced once.
    game.sim_time_ms = platform.GameTicks();
    Spaceflight_UpdateWorldStep(game, host.audio, true, 1.0f, prefs, host.mission_text);
    view.RenderFrame(platform, game, &hud);
    platform.Present();

    FlightLoopState state;
    // Takes a new clock reading instead of reusing the one above, because loading, the first step
    // and the first drawing have taken time since then.
    FlightLoop_Start(game, state, platform.GameTicks());
    MiniMapOverlay minimap;
    minimap.LoadTextures(platform);
    // A quit requested during set-up ends here before any frame runs. `quit` stays as the caller
    // passed it, so it does not tell the two endings apart.
    if (platform.QuitRequested()) {
        return;
    }

    while (!quit) {
        // One reading serves the whole frame: the goal command and the frame's start both use it
        // and so agree on the time.
        const std::uint64_t now = platform.GameTicks();
        const std::uint32_t multiplier = platform.clock_multiplier;
        // A change of ship class during the last frame's steps is picked up here, before this
        // frame draws, and the flag is cleared so the HUD is installed once per change.
        if (game.ship_class_changed) {
            hud.Install(platform, game);
            game.ship_class_changed = false;
        }
        view.StoreHalfViewExtent(platform, game);
        const FlightPollResult poll = platform.PollFlightInput();
        view.StoreHalfViewExtent(platform, game);  // the poll may have resized the window
        const FlightControls controls = FlightInput_SampleFrame(platform, poll);
        const float frame_ms = FlightFrame_Begin(game, state, now, platform.clock_scaled, multiplier);

        // Comes before the steps so that a goal set by the command can already act on the controls
        // in this frame's steps, through the host's automation callback.
        screen.TakeGoalCommand(now);
        FlightFrame_RunSteps(game, state, controls, host, prefs);
        // Only the loop condition tests this, so the frame in which the player quits is still
        // drawn, presented and ended like any other.
        quit = state.quit;

        view.EnsurePlayerShipSprite(platform, game);
        view.RenderFrame(platform, game, &hud);
        // Drawn after the flight frame so that it lies on top, and before Present so that both
        // appear together.
        minimap.Draw(platform, game);
        platform.Present();
        FlightFrame_End(game, frame_ms);
        platform.DelayFrame();
        // Unlike the step's own quit, this one leaves at once and leaves `quit` false.
        if (platform.QuitRequested()) {
            return;
        }
    }
}

}  // namespace game
