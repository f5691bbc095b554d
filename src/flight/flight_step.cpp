// The flight loop's frames and steps.
#include "flight/flight_step.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "ai/escort_commands.hpp"
#include "ai/formation.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "encounters/ship_comm_rules.hpp"
#include "flight/cloak_and_self_destruct.hpp"
#include "flight/escape_pod.hpp"
#include "flight/flight_input.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/landing_clearance.hpp"
#include "flight/minimap_keys.hpp"
#include "flight/navigation_keys.hpp"
#include "flight/player_ship.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
#include "flight/weapon_fire.hpp"
#include "flight/world_step.hpp"
#include "missions/mission_availability.hpp"
#include "missions/personality_hails.hpp"
#include "missions/system_visibility.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// At the decay below, a highlight set to 256 lasts about 142 ms: a 20 ms frame takes off 36, so it
// is gone in the eighth such frame.
constexpr float kHighlight = 256.0f;
constexpr float kHighlightDecayPerMs = 1.8f;
// The nav_mode value a click on a stellar sets; a hail that finds nobody shows its notice only in
// this mode.
constexpr std::int16_t kTravelModeStellar = 2;

// The land key's answers.
constexpr int kLandQuit = 1;
// Ends the frame's steps without quitting the loop. Any answer other than this and kLandQuit lets
// the step go on.
constexpr int kLandWindow = 2;

// The mini-map's click answers for a click it did not take.
constexpr int kMiniMapHidden = 0;
constexpr int kMiniMapMissed = 1;

constexpr std::uint16_t kMissionHiddenFromInfo = 0x0400;
constexpr std::uint16_t kNoActiveMissionsEntry = 354;
constexpr const char* kNoActiveMissionsText = "You have no active missions.";
constexpr std::uint64_t kNoticeSteps = 240;
constexpr std::int16_t kNoMissionsSound = 3;
constexpr std::int16_t kNothingToHailSound = 5;
constexpr std::int16_t kNoticeSoundPriority = 1;

constexpr std::uint16_t kHailFailedEntry = 53;
constexpr std::uint16_t kHailJumpingEntry = 54;
// Passed with both hail entries, so it stands beside the jumping entry as well as the failed one.
constexpr const char* kHailFailedText = "Unable to send hail.";
constexpr std::uint64_t kHailNoticeSteps = 250;
constexpr std::uint8_t kHailNoticeGrey = 224;
// A personality with this flag offers its mission when boarded, not when hailed.
constexpr std::uint16_t kPersonalityOffersOnBoarding = 0x0200;

// The latched press of a key: true on the step it goes down.
bool Press(bool down, bool& latch) {
    const bool pressed = down && !latch;
    // The latch follows the key on every call, so a release re-arms it: down, down, up, down
    // answers true, false, false, true.
    latch = down;
    return pressed;
}

// Works on a local copy and writes it back, so the stored latch need not bind to a bool reference.
bool Press(bool down, std::size_t latch, GameState& game) {
    bool held = game.flight_latches[latch];
    const bool pressed = Press(down, held);
    game.flight_latches[latch] = held;
    return pressed;
}

// After a window: keys held at its closing do not act again and its time is not owed.
void Rearm(GameState& game, FlightLoopState& state, FlightStepHost& host) {
    // Only the clock reading moves forward; the accumulator keeps what it held, so steps already
    // paid for in this frame still run after the window. Without the new reading the next frame
    // would pay for the whole time the window was open.
    FlightInput_LatchAllHeld(game);
    const std::uint64_t now = host.game_ticks();
    game.sim_time_ms = now;
    state.clock.Rearm(now);
}

// Choosing a target restarts its highlight. The paths that clear the target write -1 directly and
// leave the timer alone.
void SetTarget(GameState& game, int slot) {
    game.player->primary_target_ship_slot = static_cast<std::int16_t>(slot);
    game.target_highlight_timer = kHighlight;
}

void HandleTargetKeys(GameState& game, const FlightPollResult& poll) {
    Ship& player = *game.player;
    // Both directions share one latch, so pressing one while the other is held is no new press.
    // With both down, next wins.
    if (Press(poll.next_target || poll.previous_target, kFlightLatchNextTarget, game)) {
        const int current = player.primary_target_ship_slot;
        const int picked = poll.next_target
                               ? Target_CycleForward(game, current, player.current_system_id, poll.control_held)
                               : Target_CycleBackward(game, current, player.current_system_id, poll.control_held);
        // No wrap-around: past the last candidate the target clears and the next press starts over.
        if (picked == current || picked == player.ship_instance_id) {
            player.primary_target_ship_slot = -1;
        } else {
            SetTarget(game, picked);
        }
    }
    // The two nearest keys also share a latch, and the threat search wins when both are down.
    if (Press(poll.nearest_threat || poll.nearest_ship, kFlightLatchNearestTarget, game)) {
        const int picked = poll.nearest_threat ? Target_NearestThreat(game) : Target_NearestShip(game);
        // Finding nobody keeps the present target, and finding the same ship again does not
        // restart its highlight.
        if (picked != -1 && picked != player.primary_target_ship_slot) {
            SetTarget(game, picked);
        }
    }
}

void HandleClick(GameState& game, const FlightPollResult& poll, FlightStepHost& host) {
    if (!poll.left_click) {
        return;
    }
    // The mini-map is asked first. Only its answers 0 and 1 pass the click on to the world; any
    // other answer means it was used up there.
    const int taken = host.minimap_click(poll.mouse_window_x, poll.mouse_window_y);
    if (taken != kMiniMapHidden && taken != kMiniMapMissed) {
        return;
    }
    Ship& player = *game.player;
    // Remembered to tell whether the click changed the target. Clicking the ship already targeted,
    // or the player's own ship with no target set, leaves the slot as it was, so a stellar under
    // the same point can still be selected.
    const std::int16_t before = player.primary_target_ship_slot;
    const FlightWorldPick pick = host.world_pick(poll.mouse_window_x, poll.mouse_window_y);
    if (pick.on_player) {
        player.primary_target_ship_slot = -1;
    } else if (pick.ship >= 0) {
        SetTarget(game, pick.ship);
    }
    // Only a click that leaves the target as it was can select a stellar.
    if (player.primary_target_ship_slot == before && pick.stellar >= kFirstScenarioId) {
        if (pick.stellar != game.selected_stellar_id) {
            game.nav_highlight_timer = kHighlight;
        }
        game.selected_stellar_id = pick.stellar;
        game.selected_stellar_is_manual = true;
        player.nav_mode = kTravelModeStellar;
    }
}

// Carries this step's key presses from the key handling to the stages after it. A step that skips
// the player's keys keeps the defaults and so has no presses.
struct StepEdges {
    bool land = false;
    bool hail = false;
    bool board = false;
    bool face_target = false;
};

// The player's keys while the ship is under normal control (the step's part 7).
StepEdges HandlePlayerKeys(GameState& game, const FlightControls& controls, FlightStepHost& host, float s) {
    const FlightPollResult& poll = controls.poll;
    const FlightHeldKeys& keys = controls.keys;
    // Runs ahead of the target keys and the click, which both start from the current target slot.
    Player_ValidateTarget(game);
    System_RefreshMapKnowledge(game);
    Player_HandleNavigationKeys(game, poll, keys.option);
    HandleTargetKeys(game, poll);
    MiniMap_HandleZoomKeys(game, keys.zoom_out, keys.zoom_in, keys.shift || keys.left_control || keys.option);
    HandleClick(game, poll, host);

    StepEdges edges;
    // These three latches are updated before the engaging test, so a key that goes down while
    // engaging has spent its press and does not act later just because it is still held.
    edges.land = Press(poll.land, kFlightLatchLand, game);
    edges.hail = Press(poll.hail, kFlightLatchHail, game);
    edges.board = Press(poll.board, kFlightLatchBoard, game);

    // The latches inside this block stand still while engaging, unlike the three above.
    if (!game.engaging) {
        PlayerFireControls fire;
        fire.fire_primary = poll.fire_primary;
        fire.fire_secondary = poll.fire_secondary;
        fire.next_secondary_pressed = Press(poll.next_secondary, kFlightLatchNextSecondary, game);
        // Passed as the held state without a latch here, so it stays true on each step the key is
        // down, unlike next and clear.
        fire.previous_secondary = poll.previous_secondary;
        fire.clear_secondary_pressed = Press(poll.clear_secondary, kFlightLatchClearSecondary, game);
        Player_HandleWeaponControls(game, fire);
        if (Press(poll.clear_message, kFlightLatchClearMessage, game)) {
            Hud_ClearStatusMessage(game);
            game.minimap_shown = false;
            if (game.escort_menu_fade > 0) {
                game.escort_menu_close = true;
            }
        }
        EscortCommandInput escort{};
        std::copy(keys.escort.begin(), keys.escort.end(), escort.begin());
        // The option key travels in the entry at kEscortKeyLatchCount, written after the copy of
        // the escort keys.
        escort[kEscortKeyLatchCount] = keys.option;
        Escort_HandleCommandKeys(game, escort, game.tick_60hz);
        edges.face_target = Player_FaceTarget(game, poll, keys.option);
    }
    // Outside the engaging test, so cooldowns go on while the fire controls are ignored. They are
    // scaled by s, which keeps them in step with either step length.
    Player_TickWeaponCooldowns(game, s);
    return edges;
}

void ShowHailNotice(GameState& game, std::uint16_t entry) {
    Hud_SetStatusMessageColored(game, Str_GameMessageTextOr(entry, kHailFailedText), kHailNoticeGrey, kHailNoticeGrey,
                                kHailNoticeGrey, kHailNoticeSteps);
}

// The hail key: the targeted ship, else the selected stellar. False when it ends the frame's steps.
bool HandleHail(GameState& game, FlightLoopState& state, FlightStepHost& host) {
    Ship& player = *game.player;
    const int slot = player.primary_target_ship_slot;
    // Slot 0 and -1 are no hail targets and fall through to the selected stellar below.
    if (slot >= 1 && slot < static_cast<int>(kShipSlotCount)) {
        // Returning true spends the press but lets the rest of the step run, and the stellar is
        // not tried instead.
        if (Ship_IsDestroyed(player) || player.hyperspace_jump_timer > 0.0f) {
            Log_Info("target-action: player disabled/destroyed; hail ignored");
            return true;
        }
        const Ship& target = game.ships[static_cast<std::size_t>(slot)];
        // Tested before the general hail check so that a ship about to jump gets its own notice:
        // entry 54, or 53 when it is also disabled.
        if (target.hyperspace_jump_timer > 0.0f) {
            ShowHailNotice(game, Ship_IsDisabled(game, target) ? kHailFailedEntry : kHailJumpingEntry);
            return true;
        }
        if (!Ship_CanBeHailed(game, target)) {
            ShowHailNotice(game, kHailFailedEntry);
            return true;
        }
        const auto ship_slot = static_cast<std::int16_t>(slot);
        const Personality* personality = Table_AtIndex(game.scenario.personalities, target.pers_def_slot);
        // An offer needs a loaded personality with a linked mission other than -1 and without the
        // boarding flag. A null table result simply means an ordinary conversation.
        const bool offers = personality != nullptr && personality->loaded &&
                            Personality_LinkedMission(*personality) != -1 &&
                            (Personality_Flags(*personality) & kPersonalityOffersOnBoarding) == 0;
        if (offers) {
            const std::int16_t mission = Personality_LinkedMission(*personality);
            // Both fields are set before the availability check and stay set while the window
            // runs. Each branch below leads to the reset after Rearm, so a new early return in
            // between would leave the offer marked active.
            game.hail_offer_active = true;
            game.offering_ship_slot = ship_slot;
            if (Mission_IsShipOfferAvailable(game, mission, true, true)) {
                // Only an accepted mission replaces the ship; any other result leaves it as it is.
                if (host.run_mission_offer(mission) == MissionOfferResult::Accepted) {
                    Mission_ReplaceLinkedPersonalityShip(game, ship_slot);
                }
            } else {
                host.run_ship_comm(ship_slot);
            }
        } else {
            host.run_ship_comm(ship_slot);
        }
        Rearm(game, state, host);
        if (offers) {
            game.hail_offer_active = false;
            game.offering_ship_slot = -1;
        }
        return true;
    }
    if (Player_CanHailSelectedStellar(game)) {
        // On a quit the clocks are not re-armed, since the loop is ending.
        if (host.run_stellar_hail(game.selected_stellar_id)) {
            state.quit = true;
            return false;
        }
        Rearm(game, state, host);
        return true;
    }
    // The sound queues were already drained earlier in this step, so this request waits for a
    // later drain.
    game.ui_sound_requests.push_back({kNothingToHailSound, kNoticeSoundPriority});
    if (player.nav_mode == kTravelModeStellar && game.selected_stellar_id >= kFirstScenarioId) {
        // Without a list entry no text is shown; there is no fallback here, unlike in
        // ShowHailNotice.
        if (auto text = Str_GetListEntry(kGameMessageListId, kHailFailedEntry)) {
            Hud_SetStatusMessage(game, std::move(*text), kNoticeSteps);
        }
    }
    return true;
}

void HandleMissionInfo(GameState& game, FlightLoopState& state, FlightStepHost& host) {
    const Ship& player = *game.player;
    // The block counter falls once per frame in FlightFrame_Begin, not once per step, so it lasts
    // the same number of frames however many steps each one runs.
    if (player.hyperspace_jump_timer > 0.0f || player.escape_pods_left > 0 || player.death_countdown > 0.0f ||
        game.mission_info_block_frames > 0) {
        return;
    }
    // Active missions hidden from the info window do not count: with only such missions the player
    // gets the notice instead of an empty window.
    const bool any =
        std::any_of(game.mission_status.begin(), game.mission_status.end(), [](const MissionSlotStatus& status) {
            return status.active && (status.flags_primary & kMissionHiddenFromInfo) == 0;
        });
    if (!any) {
        game.ui_sound_requests.push_back({kNoMissionsSound, kNoticeSoundPriority});
        Hud_SetStatusMessage(game, Str_GameMessageTextOr(kNoActiveMissionsEntry, kNoActiveMissionsText), kNoticeSteps);
        return;
    }
    host.run_mission_info();
    Rearm(game, state, host);
}

// The keys that open windows or act once (the step's part 11). False when the frame's steps end.
bool HandleWindowKeys(GameState& game, FlightLoopState& state, const FlightControls& controls, FlightStepHost& host,
                      const StepEdges& edges, float s, std::uint64_t frame_clock) {
    const FlightPollResult& poll = controls.poll;
    const FlightHeldKeys& keys = controls.keys;
    // Called on every step that gets here, before any key is looked at, with the clock reading
    // taken before a window can move it.
    host.jump_arrival_block(frame_clock);

    // Press stands first so that its latch is updated even while engaging; swapping the operands
    // would let a key held through that time open the map afterwards.
    if (Press(poll.map, kFlightLatchMap, game) && !game.engaging) {
        const FlightMapChoice choice = host.run_starmap();
        if (choice.quit) {
            state.quit = true;
            return false;
        }
        // A negative system means none was chosen, and the plotted route stays as it is.
        if (choice.system >= 0) {
            Travel_PlotJumpToSystem(game, choice.system);
        }
        Rearm(game, state, host);
        game.nav_highlight_timer = kHighlight;
    }
    if (Press(poll.mission_info, kFlightLatchMissionInfo, game)) {
        HandleMissionInfo(game, state, host);
    }
    // Catches a changed selection whatever changed it, by comparing it with the last one seen. It
    // must come before the land key, so that clearance given for the former stellar is dropped
    // before landing is tried.
    if (game.selected_stellar_id != game.last_selected_stellar) {
        game.nav_highlight_timer = kHighlight;
        game.landing_clearance = -1;
        game.last_selected_stellar = game.selected_stellar_id;
    }
    if (edges.land && !game.engaging) {
        const int result = host.use_stellar_or_gate();
        if (result == kLandQuit) {
            state.quit = true;
            return false;
        }
        if (result == kLandWindow) {
            // The landed screen re-arms its own keys on launch; only its time is forgiven here.
            const std::uint64_t now = host.game_ticks();
            game.sim_time_ms = now;
            state.clock.Rearm(now);
            // Returns false without setting quit: this frame's remaining steps are dropped, but
            // the loop goes on with the next frame.
            return false;
        }
    }
    if (!game.engaging) {
        Stellar_UpdateLandingClearance(game);
    }
    if (edges.hail && !game.engaging && !HandleHail(game, state, host)) {
        return false;
    }
    // Unlike land and hail, boarding is not held back by engaging, and the clocks are re-armed
    // whether or not a window opened.
    if (edges.board) {
        if (host.board_target()) {
            state.quit = true;
            return false;
        }
        Rearm(game, state, host);
    }
    Player_UpdateSelfDestruct(game, keys.option && keys.self_destruct, s);
    // No latch here: the call repeats on each step while both keys are held, and shift turns its
    // first flag off.
    if (keys.option && keys.jettison) {
        Player_JettisonCargo(game, !keys.shift, false);
    }
    // This key's latch is a field of its own, not an entry of flight_latches.
    if (Press(keys.player_info, game.player_info_latch)) {
        if (host.run_player_info()) {
            Player_JettisonCargo(game, true, false);
        }
        Rearm(game, state, host);
    }
    Player_UpdateCloak(game, keys.cloak, s);
    // Takes the step's milliseconds, 21 or 33.333332, where the calls above take the scale s.
    Player_RegenerateFuel(game, state.clock.step_ms);
    return true;
}

}  // namespace

void FlightLoop_Start(GameState& game, FlightLoopState& state, std::uint64_t now) {
    state.camera_x = game.player->pos_x;
    state.camera_y = game.player->pos_y;
    game.sim_time_ms = now;
    // Makes the first step see no change of selection, which would otherwise reset the landing
    // clearance and start the highlight.
    game.last_selected_stellar = game.selected_stellar_id;
    FlightInput_LatchAllHeld(game);
    // The clock starts with 33.333332 ms in hand. If the first frame adds no time, a normal step
    // leaves 12.333332 ms and an x2 step leaves none, so exactly one step runs either way.
    state.clock.Start(now);
}

float FlightFrame_Begin(GameState& game, FlightLoopState& state, std::uint64_t now, bool x2_engaged,
                        std::uint32_t multiplier) {
    game.sim_time_ms = now;
    // Multiplies before dividing so that whole ticks come out right: 16 ms gives tick 0, 17 ms
    // gives tick 1 and 1000 ms gives tick 60.
    game.tick_60hz = static_cast<std::uint32_t>(now * 60 / 1000);
    game.gameplay_speed_multiplier = multiplier;
    // The mode flag follows the multiplier, while the step length follows x2_engaged; the two are
    // separate inputs.
    game.x2_mode_active = multiplier >= 2;
    if (game.mission_info_block_frames > 0) {
        --game.mission_info_block_frames;
    }
    return state.clock.BeginFrame(now, x2_engaged);
}

void FlightFrame_RunSteps(GameState& game, FlightLoopState& state, const FlightControls& controls, FlightStepHost& host,
                          const TeskPreferences& prefs) {
    // With 50 ms in hand at 21 ms a step, two steps run and 8 ms carry over to the next frame. All
    // steps of a frame get the same controls, so the key latches are what make one press act once.
    while (state.clock.StepDue()) {
        if (!FlightStep_Run(game, state, controls, host, prefs)) {
            return;
        }
    }
}

// Order matters throughout: the ship's own tick decides whether the player's keys count, sounds
// are drained before the hyperspace sequence asks what is playing, windows open before the world
// moves, and the visual update comes last because it needs the final position.
bool FlightStep_Run(GameState& game, FlightLoopState& state, const FlightControls& frame_controls, FlightStepHost& host,
                    const TeskPreferences& prefs) {
    Ship& player = *game.player;
    const float h = state.clock.step_ms;
    const float s = state.clock.Scale();
    // Pays for the step before any early return, so a step that ends early has still used its
    // time.
    const std::uint64_t now = state.clock.BeginStep();
    // A copy, so controls the automation presses last for this step only.
    FlightControls controls = frame_controls;
    host.automation(now, controls.poll, s);

    if (Press(controls.keys.quit, kFlightLatchQuit, game)) {
        state.quit = true;
        return false;
    }

    // The camera takes the same shift as the origin, so the movement reported at the end of the
    // step does not include the jump in coordinates. No recentring happens while a hyperspace jump
    // is running.
    if (player.hyperspace_jump_timer <= 0.0f) {
        const FlightShift shift = Flight_RecentreOrigin(game);
        state.camera_x += shift.x;
        state.camera_y += shift.y;
    }

    bool dying = false;
    bool pod = false;
    // While the ship's tick reports true, the pod respawn is not tried. Otherwise
    // skip_respawn_once holds it back for a single step and is cleared.
    if (Player_TickShip(game, s, controls.poll.eject)) {
        game.skip_respawn_once = false;
        if (game.player_death_complete) {
            state.quit = true;  // the step still runs to its end
        }
        dying = true;
    } else if (game.skip_respawn_once) {
        game.skip_respawn_once = false;
    } else {
        pod = Player_RespawnFromEscapePod(game, s);
    }

    if (game.leave_flight_requested) {
        // Cleared before leaving, so the request cannot end a later flight as well.
        game.leave_flight_requested = false;
        state.quit = true;
        return false;
    }

    const bool suppressed = dying || pod;
    StepEdges edges;
    if (suppressed) {
        // HandlePlayerKeys normally does this refresh; without the call, map knowledge would stand
        // still while the keys are suppressed.
        System_RefreshMapKnowledge(game);
    } else {
        edges = HandlePlayerKeys(game, controls, host, s);
    }

    Flight_DrainSoundQueues(game, host.audio);

    if (!suppressed) {
        // Asked after the drain, so a hyperspace sound started in this step already counts as
        // playing.
        Hyperspace_StepSequence(game, controls.poll.jump, h, host.audio.count_playing(kHyperspaceSoundId) > 0);
        Player_ShowFlightHints(game, prefs);
        if (!game.engaging) {
            Player_ApplyFlightControls(game, controls.poll, s, edges.face_target);
        }
        Player_RegenerateShieldArmor(game, h);
        if (!game.engaging && player.is_any_ships_squad_leader) {
            Ship_PlaceEscortsInFormation(game, player, false);
        }
        // A false answer skips the world step and the visual update, and the camera keeps its old
        // position.
        if (!HandleWindowKeys(game, state, controls, host, edges, s, game.sim_time_ms)) {
            return false;
        }
    } else if (!pod && player.in_use && Ship_IsDestroyed(player)) {
        // The wreck keeps drifting under cleared controls.
        Player_ApplyFlightControls(game, FlightPollResult{}, s, false);
    }

    System_UpdateVisibility(game);
    Spaceflight_UpdateWorldStep(game, host.audio, true, s, prefs, host.mission_text);
    // The camera still holds the position of the last update, so the differences are the movement
    // since then. It may be moved to the player only after this call.
    host.update_visuals(h, player.pos_x - state.camera_x, player.pos_y - state.camera_y);
    state.camera_x = player.pos_x;
    state.camera_y = player.pos_y;
    // A completed death set quit above but let the step finish; here it stops the remaining steps.
    return !state.quit;
}

void FlightFrame_End(GameState& game, float frame_ms) {
    // Uses the frame's time rather than the steps', so highlights fade at the same pace in x2 mode
    // and also in frames that run no step. The clamp keeps the timers from going below zero.
    const float decay = kHighlightDecayPerMs * frame_ms;
    game.target_highlight_timer = std::max(game.target_highlight_timer - decay, 0.0f);
    game.nav_highlight_timer = std::max(game.nav_highlight_timer - decay, 0.0f);
    ScreenFade_Step(game, frame_ms);
}

}  // namespace game
