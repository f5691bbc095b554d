// The land key: selecting, asking for clearance, then landing or using a gate or wormhole.
#include "flight_view/land_key.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/log.hpp"
#include "flight/flight_input.hpp"
#include "flight/gate_travel.hpp"
#include "flight/landing_clearance.hpp"
#include "flight/navigation_keys.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
#include "landed/landing.hpp"
#include "landed/launch.hpp"
#include "landed/windows/landed_window.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sprite_sheet.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "view/spaceflight_view.hpp"
#include "view/starmap_window.hpp"

namespace game {

namespace {

constexpr std::int16_t kNone = -1;
constexpr std::int16_t kNavModeStellar = 2;
constexpr float kHighlight = 256.0f;
constexpr std::int16_t kClearanceGranted = 750;

// The three answers of the land key. The last covers more than a completed journey: closing the
// gate's starmap without a usable choice gives it too, because a window was open.
constexpr int kNothingMore = 0;
constexpr int kQuit = 1;
constexpr int kWindowOrTransit = 2;

// A stellar's sprite sheet is this base plus its graphic number. As graphics stop below 256, the
// sheets run from 1000 to 1255.
constexpr std::int32_t kStellarSpinBase = 1000;
constexpr std::int16_t kGraphicLimit = 256;
constexpr std::int32_t kFallbackSpan = 150;
constexpr float kGateSpeedLimit = 0.75f;

constexpr std::int16_t kSoundAction = 1;
constexpr std::int16_t kSoundRefused = 3;
constexpr std::int16_t kSoundPriority = 1;
constexpr std::uint64_t kRefusalSteps = 240;
constexpr std::uint64_t kGateMessageSteps = 250;
constexpr std::uint8_t kRefusalRed = 250;
constexpr std::uint8_t kRefusalGreen = 0;
constexpr std::uint8_t kRefusalBlue = 12;
// A wormhole's visit state names no stellar: 0xFFFF.
constexpr std::int16_t kNoVisitStellar = -1;

// The landing code takes the span as a 16-bit size; a sheet of absurd width gives the largest.
short LandingSpan(std::int32_t span) {
    return static_cast<short>(std::clamp<std::int32_t>(span, 0, INT16_MAX));
}

// Accepts null because the selected stellar may not be found; it then counts as no station.
bool IsStation(const Stellar* stellar) {
    return stellar != nullptr && (stellar->flags & kStellarFlagStation) != 0;
}

void QueueUiSound(GameState& game, std::int16_t index) {
    game.ui_sound_requests.push_back(UiSoundEvent{index, kSoundPriority});
}

// Entries below the first scenario id count as empty, so a list of nothing but such values means
// the gate leads nowhere.
bool ListsAnyDestination(const Stellar& gate) {
    for (const std::int16_t id : gate.id_list) {
        if (id >= kFirstScenarioId) {
            return true;
        }
    }
    return false;
}

// The hypergate: a system picked on the starmap gives the gate to pass to (`destination`). The
// key's answer when its work ends here; nothing when the transit follows.
std::optional<int> ChooseHypergateDestination(GameState& game, const LandKeyHost& host, std::int16_t gate,
                                              std::int16_t& destination) {
    // The old course is dropped before anything can fail, so it is gone even if the player closes
    // the map without choosing.
    game.player->nav_mode = kNone;
    Travel_SetLinkSlot(game, kNone);
    game.starmap_destination_system_id = kNone;
    game.destination_system_id = kNone;
    // The lookup is dereferenced without a test because `UseGate` has already found this stellar;
    // call this only with an id known to exist.
    if (!ListsAnyDestination(*Scenario_FindStellar(game.scenario, gate))) {
        game.selected_stellar_id = kNone;
        // Zero, not -1: a negative value would make the next press of the key do nothing but ask
        // for clearance.
        game.landing_clearance = 0;
        return kNothingMore;
    }
    const FlightMapChoice choice = host.run_gate_starmap(gate);
    // A quit leaves at once, with the selection and the clearance as they were.
    if (choice.quit) {
        return kQuit;
    }
    FlightInput_LatchAllHeld(game);
    destination = Hypergate_FindDestination(game, gate, choice.system);
    if (destination == kNone) {
        Hud_SetStatusMessage(game, Str_GameMessageTextOr(50, "No hypergate destination selected."), kGateMessageSteps);
        game.selected_stellar_id = kNone;
        game.landing_clearance = 0;
        return kWindowOrTransit;
    }
    return std::nullopt;
}

// A hypergate or wormhole of the player's system, once selected and requested.
int UseGate(GameState& game, const LandKeyHost& host, std::int16_t id, std::int32_t span) {
    const Stellar* record = Scenario_FindStellar(game.scenario, id);
    const bool hypergate = (record->flags2 & kStellarFlag2Hypergate) != 0;
    // Permission comes before distance and speed, so a refused player is told so from anywhere in
    // the system. The clearance goes to -1 with the selection, so the next press starts again by
    // asking.
    if (!Stellar_IsLandingAllowed(game, id)) {
        const std::string text = hypergate ? Str_GameMessageTextOr(81, "You are not authorized to use this hypergate.")
                                           : Str_GameMessageTextOr(83, "You are not authorized to use this stellar.");
        Hud_SetStatusMessageColored(game, text, kRefusalRed, kRefusalGreen, kRefusalBlue, kRefusalSteps);
        QueueUiSound(game, kSoundAction);
        game.selected_stellar_id = kNone;
        game.landing_clearance = kNone;
        return kNothingMore;
    }
    Stellar_ShowUninhabitedMessage(game);
    Ship& player = *game.player;
    const float radius = Stellar_GetLandingRadius(LandingSpan(span));
    // The range is a square, not a circle: with a radius of 75, a ship 60 off on both axes passes
    // though it is about 85 away. Being exactly at the radius is too far. Clearance below 750 is
    // reported with the same message as distance.
    if (std::abs(player.pos_x - static_cast<float>(record->x)) >= radius ||
        std::abs(player.pos_y - static_cast<float>(record->y)) >= radius ||
        game.landing_clearance < kClearanceGranted) {
        Hud_ShowLandingDenial(game, LandingDenial::TooFar, false);
        return kNothingMore;
    }
    // The limit holds for each axis separately: 0.75 on both still passes, though the ship's speed
    // is then about 1.06. A manoeuvre timer still running is also answered as too fast.
    if (std::abs(player.vel_x) > kGateSpeedLimit || std::abs(player.vel_y) > kGateSpeedLimit ||
        player.ai_maneuver_timer > 0.0f) {
        Hud_ShowLandingDenial(game, LandingDenial::TooFast, false);
        return kNothingMore;
    }
    Hud_ClearStatusMessage(game);

    std::int16_t destination = kNone;
    if (hypergate) {
        // A value means the key's work ended in the chooser and is passed straight on; no value
        // means `destination` is set and the transit follows.
        if (const std::optional<int> result = ChooseHypergateDestination(game, host, id, destination)) {
            return *result;
        }
    } else {
        // A wormhole picks its own destination, so no window opens, and a failure answers that
        // nothing more happened, unlike a hypergate's failed choice.
        destination = Wormhole_PickDestination(game, id);
        if (destination == kNone) {
            Hud_SetStatusMessage(
                game, Str_GameMessageTextOr(84, "Unable") + " " + Str_GameMessageTextOr(86, "to use this wormhole."),
                kGateMessageSteps);
            QueueUiSound(game, kSoundRefused);
            return kNothingMore;
        }
    }
    const bool wormhole = !hypergate;
    // The move to the destination comes first; if it is refused, neither the arrival block nor the
    // visit state is touched.
    if (!Travel_ArriveViaGate(game, destination, wormhole)) {
        Log_Warn("restricted travel from stellar {} selected invalid destination {}", id, destination);
        return kNothingMore;
    }
    // The clock is read anew because the starmap may have been open for a long time since the
    // frame began.
    host.jump_arrival_block(host.game_ticks(), RestrictedTravelArrival{destination, wormhole});
    // For a hypergate the visit state names the stellar the player came out at; for a wormhole it
    // names none.
    Stellar_ResetVisitState(game, wormhole ? kNoVisitStellar : destination);
    return kWindowOrTransit;
}

// Any other stellar: the landing and, after the landed screen, the take-off.
int Land(GameState& game, const LandKeyHost& host, std::int32_t span) {
    LandedContext context;
    context.stellarId = kNone;
    if (!Player_TryLandAtStellar(game, context, LandingSpan(span))) {
        // Looked up before the branch below clears the selection, since the wording of the message
        // depends on whether it is a station.
        const Stellar* selected = Scenario_FindStellar(game.scenario, game.selected_stellar_id);
        const auto reason = static_cast<LandingDenial>(context.refusal);
        Hud_ShowLandingDenial(game, reason, IsStation(selected));
        // Only an outright refusal drops the selection. After any other denial, such as being too
        // far or too fast, the player can correct it and press again without selecting anew.
        if (reason == LandingDenial::Refused) {
            QueueUiSound(game, kSoundAction);
            game.selected_stellar_is_manual = false;
            game.selected_stellar_id = kNone;
            game.landing_clearance = kNone;
        }
        return kNothingMore;
    }
    Log_Info("arrival accepted at stellar {}; opening Spaceport", context.stellarId);
    const LandedExit exit = host.run_landed(context);
    if (exit == LandedExit::Quit) {
        return kQuit;
    }
    // An exit that is neither a quit nor a launch skips all this and still reports that a window
    // was open.
    if (exit == LandedExit::Launch) {
        Player_LaunchFromStellar(game);
        // Both clocks are moved to the present, so the minutes spent in the landed window are not
        // taken for flight time. This is done before the system is entered again.
        game.sim_time_ms = host.game_ticks();
        game.last_frame_clock_ms = game.sim_time_ms;
        Hud_ShowLaunchMessage(game, context.stellarId);
        System_ReenterAfterLaunch(game);
    }
    return kWindowOrTransit;
}

std::int32_t SheetFrameWidth(SdlPlatform& platform, SpaceflightView& view, std::int32_t spin_id) {
    // Tested before the cast to 16 bits, which would otherwise turn 65536 into sheet 0. Any sheet
    // that cannot be used yields 0, which callers read as having no width.
    if (spin_id < 0 || spin_id > UINT16_MAX) {
        return 0;
    }
    const SpriteSheet* sheet = view.SpriteCache().Get(platform.Renderer(), static_cast<std::uint16_t>(spin_id));
    if (sheet == nullptr || sheet->frames.empty() || sheet->frame_count <= 0) {
        return 0;
    }
    return std::max(sheet->width, 0);
}

}  // namespace

// Uses two graphics of the same stellar. The one from `Stellar_GetGraphicId` only decides whether
// there is a span at all; the size comes from the record's own `graphic`. A record with graphic 12
// measures sheet 1012: a frame 180 wide gives 180, a missing sheet gives 150.
std::int32_t Stellar_GetSpriteSpan(GameState& game, std::int16_t stellar, const SpinFrameWidth& frame_width) {
    const Stellar* record = Scenario_FindStellar(game.scenario, stellar);
    if (record == nullptr || !record->loaded) {
        return 0;
    }
    const std::int16_t graphic = Stellar_GetGraphicId(*record);
    if (graphic >= kGraphicLimit || frame_width(kStellarSpinBase + graphic) <= 0) {
        return 0;
    }
    const std::int16_t normal = record->graphic;
    const std::int16_t current_system = game.player->current_system_id;
    // A stellar outside the player's system is not measured, but it still gets the fallback size
    // instead of 0.
    if (normal >= kGraphicLimit || record->system_index != current_system) {
        Log_Info("stellar {} link half-span fallback 0x96: link_a_id={}, system {} vs current {}", stellar, normal,
                 record->system_index, current_system);
        return kFallbackSpan;
    }
    const std::int32_t width = frame_width(kStellarSpinBase + normal);
    if (width > 0) {
        return width;
    }
    Log_Info("stellar {} link_a spin set {} unavailable; half-span fallback 0x96", stellar, kStellarSpinBase + normal);
    return kFallbackSpan;
}

// The key works in stages over several presses: it selects the nearest stellar if none is
// selected, then turns a negative clearance into a request, and only a later press goes on to the
// gate or the landing. What the clearance has become by then is judged there.
int Player_UseStellarOrGate(GameState& game, const LandKeyHost& host) {
    if (game.selected_stellar_id < 0) {
        const std::int16_t nearest = Player_NearestSelectableStellar(game);
        if (nearest >= kFirstScenarioId) {
            game.selected_stellar_id = nearest;
            game.player->nav_mode = kNavModeStellar;
            game.nav_highlight_timer = kHighlight;
        }
    }
    // Still negative when no stellar could be selected. The lookups then find no record, and
    // control runs on to `Land`, which reports why landing failed.
    const std::int16_t id = game.selected_stellar_id;
    const std::int32_t span = Stellar_GetSpriteSpan(game, id, host.frame_width);
    if (game.landing_clearance < 0) {
        // The first press after a new selection only asks for clearance.
        game.landing_clearance = 0;
        return kNothingMore;
    }
    const Stellar* record = Scenario_FindStellar(game.scenario, id);
    if (record != nullptr && record->loaded) {
        // The cloak is checked ahead of the split, so it blocks gates and wormholes as well as
        // landings, but only at an accessible stellar present in the player's system. In other
        // cases the later checks give their own reason.
        if (record->present && record->system_index == game.player->current_system_id &&
            Stellar_IsAccessible(*record) && Ship_IsCloaked(*game.player)) {
            Hud_ShowLandingDenial(game, LandingDenial::Cloaked, IsStation(record));
            return kNothingMore;
        }
        if ((record->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) != 0) {
            return UseGate(game, host, id, span);
        }
    }
    return Land(game, host, span);
}

std::int32_t Stellar_GetSpriteSpan(SdlPlatform& platform, SpaceflightView& view, GameState& game,
                                   std::int16_t stellar) {
    return Stellar_GetSpriteSpan(
        game, stellar, [&platform, &view](std::int32_t spin_id) { return SheetFrameWidth(platform, view, spin_id); });
}

int Player_UseStellarOrGate(SdlPlatform& platform, SdlAudio& audio, SpaceflightView& view, HudRenderer& hud,
                            GameState& game, const TeskPreferences& prefs) {
    LandKeyHost host;
    host.frame_width = [&platform, &view](std::int32_t spin_id) { return SheetFrameWidth(platform, view, spin_id); };
    host.run_gate_starmap = [&platform, &view, &game](std::int16_t gate) {
        // The gate is passed as the last argument and no HUD is given, whereas the map key in
        // flight passes the HUD and -1.
        const StarmapResult result = TeskStarmap_RunWindow(platform, game, kNone, &view, nullptr, gate);
        return FlightMapChoice{result.quit != 0, result.system};
    };
    // The context is taken by reference, so what the landed window changes in it is what `Land`
    // reads afterwards for the launch message.
    host.run_landed = [&platform, &audio, &game, &prefs, &hud](LandedContext& context) {
        return TeskLanded_RunWindow(platform, audio, game, context, prefs, hud);
    };
    host.game_ticks = [&platform] { return platform.GameTicks(); };
    host.jump_arrival_block = [&platform, &view, &hud, &game](std::uint64_t clock,
                                                              const RestrictedTravelArrival& arrival) {
        PlayerTick_JumpArrivalBlock(platform, view, hud, game, clock, arrival);
    };
    return Player_UseStellarOrGate(game, host);
}

}  // namespace game
