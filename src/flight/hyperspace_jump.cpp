// The player's hyperspace sequence.
#include "flight/hyperspace_jump.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/transient_objects.hpp"
#include "flight/travel_routes.hpp"
#include "missions/mission_progress.hpp"
#include "missions/mission_text.hpp"
#include "scenario/calendar.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Runs the player's hyperspace jump from the press of the control to the arrival, one step for
// each call of Hyperspace_StepSequence. While idle, a press goes through the checks in Engage,
// which fixes the heading and the destination. Phase 1 then brakes the ship, and phase 2 turns it
// to the jump heading and pushes it away until the timer and the sound both allow
// Hyperspace_FireJump. Progress is kept in the game state and in the player's jump timer, so each
// way out must reset them together: StopSequence does so without a jump, Hyperspace_FireJump after
// one.
constexpr float kJumpFuel = 100.0f;
constexpr std::int16_t kPersonalityNeedsFuelToJump = 0x0001;
constexpr std::int16_t kNone = -1;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDegreesPerRadian = 180.0f / kPi;
constexpr float kRadiansPerDegree = kPi / 180.0f;

// Refusals, from the flight string list.
constexpr std::uint16_t kNoDestinationEntry = 29;
constexpr std::uint16_t kCannotJumpEntry = 10;
constexpr std::uint16_t kTooCloseEntry = 42;
constexpr std::uint16_t kCollapseEntry = 35;
constexpr std::uint8_t kCollapseRed = 250;
constexpr std::uint8_t kCollapseGreen = 0;
constexpr std::uint8_t kCollapseBlue = 12;
constexpr std::uint64_t kCollapseSteps = 240;

// The arrival text: "<43..45> <system> <48> <date>." with 49 for an empty system and 164/165 for
// the fighters left behind.
constexpr std::uint16_t kArrivalFirstEntry = 43;
constexpr int kArrivalForms = 3;
constexpr std::uint16_t kArrivalSystemOnEntry = 48;
constexpr std::uint16_t kNoStellarsEntry = 49;
constexpr std::uint16_t kFighterLeftEntry = 164;
constexpr std::uint16_t kFightersLeftEntry = 165;
constexpr std::uint64_t kArrivalTextSteps = 240;

// The sequence's timer: 1 while stopping, 2 upward while departing; the jump fires at 30.
constexpr float kTimerIdle = -1.0f;
constexpr float kTimerStopping = 1.0f;
constexpr float kTimerDeparting = 2.0f;
constexpr float kTimerFire = 30.0f;
// 0.06 ticks per millisecond is 60 a second.
constexpr float kTicksPerMs = 0.06f;
// Movement, turning and the timer are scaled so that a step of 33.33 ms counts as 1. The timer's
// run from 2 to 30 therefore takes 28 full steps, a little under a second.
constexpr float kFullStepMs = 33.333332f;

// Braking and departing.
constexpr float kStoppedBelow = 2.0f;
constexpr float kBrakeThrust = 4.0f;
constexpr float kInertialessBrake = 2.0f;
constexpr float kStoppingDrag = 0.985f;
constexpr float kDepartingDrag = 0.9800687f;
constexpr float kThrustWithinDegrees = 20.0f;
constexpr float kPushWithinDegrees = 30.0f;
constexpr float kMaxPush = 50.0f;
constexpr float kFadeInAbove = 55.0f;
constexpr std::int16_t kStoppingGlowRise = 3;
constexpr std::int16_t kStoppingGlowMax = 24;
constexpr std::int16_t kDepartingGlowRise = 4;
constexpr std::int16_t kDepartingGlowMax = 32;
constexpr float kGlowCruise = 24.0f;

// The departure speed: F x t / (L x 0.01) - k x 35 / F.
constexpr float kSoundPercent = 0.01f;
constexpr float kDepartureOffset = 35.0f;
constexpr float kX2DepartureFactor = 1.5f;

constexpr float kSpeedScale = 100.0f;
constexpr float kAccelerationScale = 10000.0f;
constexpr float kTurnScale = 0.1f;

constexpr std::int32_t kFadeHold = 1;
constexpr std::int32_t kFadeIn = 2;
constexpr std::int32_t kFadeOutSlow = 3;
constexpr std::int32_t kFadeOutFast = 4;

constexpr std::int16_t kHintsDone = 32767;
constexpr std::int16_t kVisitedLevel = 1;
constexpr std::int16_t kMissionInfoBlockFrames = 15;
constexpr std::int16_t kUiChimeSound = 4;
constexpr std::int16_t kUiChimePriority = 1;

// A system's record: inside the table and found by the loader.
const StarSystem* SystemRecord(const GameState& game, std::int16_t index) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    return system != nullptr && system->present ? system : nullptr;
}

const StarSystem* CurrentSystem(const GameState& game) {
    return SystemRecord(game, game.player->current_system_id);
}

const Stellar* ExistingStellar(const GameState& game, std::int16_t id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    return stellar != nullptr && stellar->loaded ? stellar : nullptr;
}

// The system has a stellar that is neither a hypergate nor a wormhole: only then does the jump
// distance hold.
bool HasOrdinaryStellar(const GameState& game, const StarSystem& system) {
    // Empty slots and ids without a loaded record do not count, so a system with nothing but
    // gates, or with nothing at all, gives false and can be left from its very centre.
    return std::any_of(system.stellars.begin(), system.stellars.end(), [&game](std::int16_t id) {
        const Stellar* stellar = ExistingStellar(game, id);
        return stellar != nullptr && (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) == 0;
    });
}

// Measured from the system's origin and compared as squares, which saves a square root. A ship
// exactly on the limit still counts as inside.
bool InsideJumpDistance(const GameState& game) {
    const Ship& player = *game.player;
    return player.pos_x * player.pos_x + player.pos_y * player.pos_y <= Player_JumpDistanceSquared(game);
}

// The departure speed divides by this factor, so a missing class record falls back to 1 and not to
// 0.
float SpeedFactor(const GameState& game) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    return ship_class != nullptr ? ship_class->size_factor : 1.0f;
}

void SetGlow(Ship& ship, std::int16_t steps) {
    ship.engine_glow_steps = steps;
    // The step count may run past the visible maximum: 32 steps give 32 / 24 = 1.33, clamped to 1,
    // while engine_glow_steps keeps the 32.
    ship.engine_glow = std::clamp(static_cast<float>(steps) / kGlowCruise, 0.0f, 1.0f);
}

// Also lowers a glow that is already above `most`: from 32 steps with a limit of 24 the result is
// 24.
void RaiseGlow(Ship& ship, std::int16_t rise, std::int16_t most) {
    SetGlow(ship, static_cast<std::int16_t>(std::min<int>(ship.engine_glow_steps + rise, most)));
}

// Whole degrees for a full step, and at least 1 so that the slowest ship can still come round. A
// turn_rate of 34 gives 3.4, rounded to 3; a rate of 3 gives 0.3, rounded to 0 and raised to 1.
std::int16_t TurnStep(const PlayerShipStats& stats) {
    return static_cast<std::int16_t>(std::max(1L, std::lround(stats.turn_rate * kTurnScale)));
}

// Each axis is tested by itself, so a velocity of (1.9, -1.9) counts as stopped although its
// length is about 2.7.
bool StoppedEnough(const Ship& ship) {
    return std::fabs(std::trunc(ship.vel_x)) < kStoppedBelow && std::fabs(std::trunc(ship.vel_y)) < kStoppedBelow;
}

void Move(Ship& ship, float s) {
    ship.pos_x += ship.vel_x * s;
    ship.pos_y += ship.vel_y * s;
}

// Idle: a held jump control engages a jump when everything allows it.
void Engage(GameState& game, bool jump_pressed) {
    if (!jump_pressed) {
        Hyperspace_UpdateJumpClearChime(game);
        return;
    }
    Ship& player = *game.player;
    const StarSystem* here = CurrentSystem(game);
    // Refused without a message, unlike the cases below.
    if (Ship_IsDisabled(game, player) || here == nullptr) {
        return;
    }
    // Both halves of the choice are needed: the system picked on the map and the link slot that
    // leads there.
    if (game.starmap_destination_system_id < 0 || game.travel_slot < 0) {
        Hud_ShowWarningText(game, kNoDestinationEntry);
        return;
    }
    // The fuel is tested here because Ship_CanJumpOut looks at the current fuel just for ships
    // whose personality asks for it.
    if (player.fuel_points < kJumpFuel || !Ship_CanJumpOut(game, player)) {
        Hud_ShowWarningText(game, kCannotJumpEntry);
        return;
    }
    const auto slot = static_cast<std::size_t>(game.travel_slot);
    const std::int16_t link = slot < here->links.size() ? here->links[slot] : kNone;
    // Confirms that the chosen slot still leads to the chosen system. Links hold resource ids, so
    // kFirstScenarioId is subtracted to get a table index, and the twin is resolved before
    // comparing because the link may name a hidden member of the group.
    if (link < kFirstScenarioId ||
        System_ResolveVisibleTwin(game, static_cast<std::int16_t>(link - kFirstScenarioId)) !=
            game.starmap_destination_system_id) {
        Hud_ShowWarningText(game, kNoDestinationEntry);
        return;
    }
    if (HasOrdinaryStellar(game, *here) && InsideJumpDistance(game)) {
        Hud_ShowWarningText(game, kTooCloseEntry);
        return;
    }

    // The same slot number indexes the links and the stellars. The stellar list may be shorter or
    // have a gap there, which leaves no engaged stellar.
    const std::int16_t entry = slot < here->stellars.size() ? here->stellars[slot] : kNone;
    game.engaged_stellar_id = entry >= kFirstScenarioId ? entry : kNone;
    const auto destination = static_cast<std::int16_t>(link - kFirstScenarioId);
    game.destination_system_id = destination;
    game.starmap_destination_system_id = destination;
    game.selected_stellar_id = kNone;
    game.selected_stellar_is_manual = false;

    if (const StarSystem* there = SystemRecord(game, destination)) {
        const float dx = static_cast<float>(there->x) - static_cast<float>(here->x);
        const float dy = static_cast<float>(there->y) - static_cast<float>(here->y);
        // With y growing downwards, heading 0 is up and a quarter turn is right: a destination at
        // dx = 0, dy = -10 gives atan2(0, 10) = 0, and one at dx = 10, dy = 0 gives 90 degrees.
        game.jump_heading = std::atan2(dx, -dy);
    } else {
        // Without a record there is no direction to compute, so the ship departs the way it
        // already faces.
        game.jump_heading = player.heading;
    }
    game.engaging = true;
    game.jump_phase = 1;
    game.jump_sound_started = false;
    game.jump_elapsed_ticks = 0.0f;
    game.jump_ready = false;
    // The game speed and the x2 mode are captured here. Hyperspace_DepartureSpeed reads these
    // copies, so switching either during the sequence does not make the speed leap.
    game.jump_speed_multiplier = static_cast<std::int32_t>(game.gameplay_speed_multiplier);
    game.jump_x2_mode = game.x2_mode_active;
    // Engaging proves the drive is clear: no chime is owed, so none can wipe the line of a collapse.
    game.jump_clear_notified = true;
    Log_Write(kLogDebug, fmt::format("hyperspace jump engaged: from stellar {} (slot {}) to system {}",
                                     game.engaged_stellar_id, game.travel_slot, destination));
    Hyperspace_UpdateJumpClearChime(game);
}

// Back to idle without a jump; the selection stays for another try.
void StopSequence(GameState& game) {
    // The fade is left to the callers, because Collapse starts a flash of its own while
    // Hyperspace_EndSequence ends one that is already running.
    game.hyperspace_sound_stop_requested = true;
    game.jump_phase = 0;
    game.engaging = false;
    game.jump_elapsed_ticks = 0.0f;
    game.jump_ready = false;
    game.jump_sound_started = false;
    game.player->hyperspace_jump_timer = kTimerIdle;
}

// A ship disabled during the sequence drops out of it; the selection stays for another try.
void Collapse(GameState& game, const PlayerShipStats& stats) {
    Ship& player = *game.player;
    // Must be read before StopSequence, which zeroes the elapsed ticks this speed is computed
    // from.
    const float d = Hyperspace_DepartureSpeed(game);
    if (d > 0.0f) {
        // The ship drops out along its nose at the speed it had gathered, but no faster than its
        // normal top speed. When the departure speed is not yet positive, its velocity is left as
        // it was.
        player.speed = std::min(stats.top_speed / kSpeedScale, d);
        player.vel_x = std::sin(player.heading) * player.speed;
        player.vel_y = -std::cos(player.heading) * player.speed;
    }
    game.fade_level = 1.0f;
    game.screen_fade_mode = kFadeOutFast;
    game.jump_out_sound_requested = true;
    StopSequence(game);
    Hud_SetStatusMessageColored(game, Str_GameMessageText(kCollapseEntry), kCollapseRed, kCollapseGreen, kCollapseBlue,
                                kCollapseSteps);
    Log_Info("hyperspace field collapsed: jump disabled mid-sequence");
}

void BeginDeparture(GameState& game) {
    Ship& player = *game.player;
    game.jump_phase = 2;
    player.hyperspace_jump_timer = kTimerDeparting;
    player.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
    game.jump_ready = false;
    // The ticks also ran during the braking. Restarting them makes the departure speed follow the
    // time since the sound began, however long the stop took.
    game.jump_elapsed_ticks = 0.0f;
    game.fade_level = 0.0f;
    // Holds the fade at level 0 until StepDeparting finds the ship fast enough to start the
    // fade-in.
    game.screen_fade_mode = kFadeHold;
    game.jump_fade_in_started = false;
    game.launch_greeting_counter = kHintsDone;
    // The flag keeps the sound to one request for a sequence; Engage, StopSequence and
    // Hyperspace_FireJump clear it.
    if (!game.jump_sound_started) {
        game.jump_sound_started = true;
        game.hyperspace_sound_requested = true;
    }
}

// Phase 1: turn to the retro heading and thrust against the motion until stopped.
void StepStopping(GameState& game, const PlayerShipStats& stats, float s) {
    Ship& player = *game.player;
    // A ship able to jump without stopping skips the braking whatever its speed. Nothing moves in
    // this step; phase 2 takes over at the next call.
    if (Ship_CanJumpWithoutStopping(game, player) || StoppedEnough(player)) {
        BeginDeparture(game);
        return;
    }
    player.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
    player.hyperspace_jump_timer = kTimerStopping;
    // Without inertia there is no need to turn round: the speed itself is reduced and held at 0 so
    // that it cannot go negative. An acceleration of 200 takes off 200 / 10000 * 2 = 0.04 in a
    // full step.
    if (Player_ShipIsInertialess(game)) {
        const float brake = stats.acceleration / kAccelerationScale * kInertialessBrake;
        player.speed = std::max(0.0f, player.speed - brake * s);
        Ship_SteerInertialess(player, brake, s);
        EngineGlow_StepDown(player);
        Move(player, s);
        return;
    }
    const float u = TurnStep(stats);
    // The direction of motion plus half a turn. Moving straight up, (0, -5), gives atan2(0, 5) =
    // 0, so the retro heading is 180 degrees.
    float retro = std::atan2(player.vel_x, -player.vel_y) + kPi;
    retro = std::fmod(retro + kTwoPi, kTwoPi);
    // The remainder picks the shorter way round: from heading 10 to retro 350 the difference of
    // 340 degrees becomes -20.
    const float diff = std::remainder(retro - player.heading, kTwoPi);
    const float most = u * s * kRadiansPerDegree;
    const float turn = std::clamp(diff, -most, most);
    player.heading = std::fmod(player.heading + turn + kTwoPi, kTwoPi);
    const float left_degrees = std::fabs(diff - turn) * kDegreesPerRadian;
    // Thrusting before the nose is roughly in line would push the ship sideways. The limit widens
    // for quick turners: 25 degrees a step allows 26 in place of 20.
    if (left_degrees < std::max(kThrustWithinDegrees, u + 1.0f)) {
        const float thrust = stats.acceleration / kAccelerationScale * kBrakeThrust * s;
        player.vel_x += std::sin(player.heading) * thrust;
        player.vel_y -= std::cos(player.heading) * thrust;
        RaiseGlow(player, kStoppingGlowRise, kStoppingGlowMax);
    } else {
        EngineGlow_StepDown(player);
    }
    // Raising the drag to the power s makes the loss independent of the step length: two half
    // steps multiply to the same 0.985 as one full step.
    const float drag = std::pow(kStoppingDrag, s);
    player.vel_x *= drag;
    player.vel_y *= drag;
    // Thrust and drag both changed the components, so the speed is taken from them afresh.
    player.speed = std::hypot(player.vel_x, player.vel_y);
    Move(player, s);
}

// Phase 2: line up with the jump heading and speed away while the sound plays; fire at the end.
void StepDeparting(GameState& game, const PlayerShipStats& stats, float s, bool sound_playing) {
    Ship& player = *game.player;
    Ship_OrderSquadToFollowJump(game, player, game.tick_60hz);
    const float d = Hyperspace_DepartureSpeed(game);
    // The flag lets the fade-in begin once, at the first step above the limit; without it the
    // level would be set back to 0 at each later step.
    if (!game.jump_fade_in_started && d > kFadeInAbove) {
        game.jump_fade_in_started = true;
        game.fade_level = 0.0f;
        game.screen_fade_mode = kFadeIn;
    }
    const bool inertialess = Player_ShipIsInertialess(game);
    // A ship that did not have to stop keeps the velocity it came with.
    if (!Ship_CanJumpWithoutStopping(game, player)) {
        const float drag = std::pow(kDepartingDrag, s);
        player.vel_x *= drag;
        player.vel_y *= drag;
        if (!inertialess) {
            player.speed = std::hypot(player.vel_x, player.vel_y);
        }
    }
    EngineGlow_StepDown(player);
    const float u = TurnStep(stats);
    const float jump_degrees = game.jump_heading * kDegreesPerRadian;
    // The % operator keeps the sign, so a jump to the left, -90 degrees, stays -90 here and
    // becomes 270 on the next line.
    const long whole = std::lround(jump_degrees) % 360;
    player.ai_desired_heading = static_cast<std::int16_t>(whole < 0 ? whole + 360 : whole);
    Ship_TurnTowardHeading(u, player, game.jump_heading, s);
    if (inertialess) {
        Ship_SteerInertialess(player, stats.acceleration / kAccelerationScale * kInertialessBrake, s);
    }
    Move(player, s);
    player.hyperspace_jump_timer += s;
    // Both conditions are needed: a long sound stretches the departure, and with no sound the
    // timer alone sets its shortest length. Once set, the flag stays until the sequence ends.
    if (player.hyperspace_jump_timer > kTimerFire && !sound_playing) {
        game.jump_ready = true;
    }
    // Must return after firing. The ship already stands at its arrival point in the new system,
    // and the push below would shift it using the old departure speed.
    if (player.hyperspace_jump_timer >= kTimerFire && game.jump_ready) {
        Hyperspace_FireJump(game);
        return;
    }
    const float off = std::remainder(jump_degrees - player.heading * kDegreesPerRadian, 360.0f);
    // The push waits until the nose is near the jump heading and the departure speed has turned
    // positive.
    if (std::fabs(off) <= std::max(kPushWithinDegrees, u) && d > 0.0f) {
        // Moves the position directly and leaves the velocity alone, so the rush does not carry
        // over into the normal flight values. It is capped at 50 for a full step.
        const float push = std::min(kMaxPush, d) * s;
        player.pos_x += std::sin(player.heading) * push;
        player.pos_y -= std::cos(player.heading) * push;
        RaiseGlow(player, kDepartingGlowRise, kDepartingGlowMax);
    }
}

// The escorts that follow: the slowest sets the days; carried fighters that cannot jump stay.
std::int32_t JumpDays(GameState& game, int& left_behind) {
    std::int32_t days = Ship_HyperjumpDays(game, *game.player);
    // Slot 0 is the player, already counted above, so the search starts at 1.
    for (std::size_t slot = 1; slot < game.ships.size(); ++slot) {
        Ship& ship = game.ships[slot];
        // A disabled escort neither lengthens the jump nor counts among the fighters left behind.
        if (!ship.in_use || ship.squad_leader_ship_slot != 0 || Ship_IsDisabled(game, ship)) {
            continue;
        }
        if (ship.ai_behavior_code == static_cast<std::int16_t>(AiBehavior::CarriedFighter) &&
            !Ship_CanJumpOut(game, ship)) {
            // The fighter is taken out of play here, so calling this function changes the fleet
            // and it must run once for a jump.
            ship.in_use = false;
            Ship_ForgetAsTarget(game, static_cast<int>(slot));
            ++left_behind;
            continue;
        }
        // With the player at 1 day and escorts at 2 and 3, the whole group takes 3.
        days = std::max(days, Ship_HyperjumpDays(game, ship));
    }
    return days;
}

bool ListsAnyStellar(const StarSystem& system) {
    return std::any_of(system.stellars.begin(), system.stellars.end(),
                       [](std::int16_t id) { return id >= kFirstScenarioId; });
}

// The system has a message id of its own when it is above 0.
std::int16_t ArrivalMessageId(const StarSystem& system) {
    return system.value_104;
}

void ShowArrivalText(GameState& game, const StarSystem& system, int left_behind) {
    // The system's own message replaces the entire text, including the date and the note about
    // fighters left behind.
    if (ArrivalMessageId(system) > 0) {
        Hud_ShowMessageById(game, ArrivalMessageId(system));
        return;
    }
    const int form = Random_UniformBelow(game, kArrivalForms);
    std::string text = Str_GameMessageText(static_cast<std::uint16_t>(kArrivalFirstEntry + form));
    text += " ";
    text += system.name;
    text += " ";
    text += Str_GameMessageText(kArrivalSystemOnEntry);
    text += " ";
    text += GameDate_Format(game.date, false, game.date_prefix, game.date_suffix);
    text += ".";
    if (!ListsAnyStellar(system)) {
        // When the string list lacks this entry the sentence is left out, with no stray space.
        if (std::optional<std::string> empty = Str_GetListEntry(kGameMessageListId, kNoStellarsEntry)) {
            text += " ";
            text += *empty;
        }
    }
    if (left_behind > 0) {
        text += "  (";
        text += Text_NumberWord(static_cast<unsigned>(left_behind), true);
        text += " ";
        text += Str_GameMessageText(left_behind == 1 ? kFighterLeftEntry : kFightersLeftEntry);
        text += ")";
    }
    Hud_SetStatusMessage(game, std::move(text), kArrivalTextSteps);
}

// After a jump the route either moves on by one hop or, when the jump left it, is dropped.
void AdvanceRoute(GameState& game) {
    auto& route = game.route;
    const std::int16_t here = System_ResolveVisibleTwin(game, game.player->current_system_id);
    const std::int16_t hop = route[1];
    const std::int16_t next = hop >= 0 ? System_ResolveVisibleTwin(game, hop) : kNone;
    // The first test matters when neither system resolves: both would be -1, and the comparison
    // alone would take them for a match.
    if (next < 0 || next != here) {
        route.fill(kNone);
    } else {
        // Slot 0 is the system left and slot 1 the next hop. For a route 3, 7, 9, reaching 7
        // shifts it to 7, 9; reaching 9 leaves 9 alone, and a route without a next hop is cleared.
        std::copy(route.begin() + 1, route.end(), route.begin());
        route.back() = kNone;
        if (route[1] < 0) {
            route.fill(kNone);
        }
    }
    Travel_RearmRouteNextHop(game);
}

}  // namespace

bool Ship_CanJumpOut(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    // Tests the size of the tank, not what is in it: a class that cannot hold the fuel for one
    // jump cannot jump at all.
    if (ship_class == nullptr || static_cast<float>(ship_class->max_fuel) < kJumpFuel) {
        return false;
    }
    // A ship matching its velocity to another ship is held back; -1 or its own id means that it is
    // free.
    if (ship.velocity_match_target_ship_slot != -1 && ship.velocity_match_target_ship_slot != ship.ship_instance_id) {
        return false;
    }
    const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
    if (personality != nullptr && (personality->value_50 & kPersonalityNeedsFuelToJump) != 0) {
        return ship.fuel_points >= kJumpFuel;
    }
    return true;
}

// The share of the sound already played, in percent, times F, less an offset. With F = 1, no
// speed-up and a sound of 200 ticks, tick 70 gives 35 - 35 = 0, tick 100 gives 15 and tick 180
// gives 55, where the fade-in limit lies. In x2 mode the offset is 52.5, so the speed turns
// positive after 52.5 percent.
float Hyperspace_DepartureSpeed(const GameState& game) {
    const float f = SpeedFactor(game);
    // A multiplier of 0 counts as 1, which avoids a division by zero.
    const float multiplier = game.jump_speed_multiplier != 0 ? static_cast<float>(game.jump_speed_multiplier) : 1.0f;
    const float t = game.jump_elapsed_ticks / multiplier;
    const float length = static_cast<float>(game.hyperspace_sound_ticks[game.jump_x2_mode ? 1 : 0]);
    const float k = game.jump_x2_mode ? kX2DepartureFactor : 1.0f;
    return f * t / (length * kSoundPercent) - k * kDepartureOffset / f;
}

bool Player_IsJumpingOut(const GameState& game) {
    // Does not look at `engaging`. It relies on the elapsed ticks being 0 while idle, since the
    // formula then leaves just the negative offset.
    return Hyperspace_DepartureSpeed(game) > 0.0f;
}

// Covers the distance rule alone, the same one Engage applies. Fuel and a chosen destination are
// not considered.
bool Player_IsClearForJump(GameState& game) {
    const StarSystem* here = CurrentSystem(game);
    if (here == nullptr) {
        return false;
    }
    return !(HasOrdinaryStellar(game, *here) && InsideJumpDistance(game));
}

float Player_HyperspaceSpeedFactor(GameState& game) {
    return SpeedFactor(game);
}

float Hyperspace_SoundTicks(GameState& game) {
    // Uses the x2 mode as it is now, whereas Hyperspace_DepartureSpeed uses the one captured when
    // the jump was engaged.
    return static_cast<float>(game.hyperspace_sound_ticks[game.x2_mode_active ? 1 : 0]);
}

float Gameplay_InverseSpeedMultiplier(GameState& game) {
    if (game.gameplay_speed_multiplier == 0) {
        return 1.0f;
    }
    return 1.0f / static_cast<float>(game.gameplay_speed_multiplier);
}

void Hyperspace_StepSequence(GameState& game, bool jump_pressed, float step_ms, bool sound_playing) {
    // The mark lasts from the arrival to the next call, so code that reacts to an arrival has to
    // run in between.
    game.arrival_pending = false;
    // A press that engages the jump only sets it up; phase 1 takes its first step at the next
    // call.
    if (!game.engaging) {
        Engage(game, jump_pressed);
        return;
    }
    // A full step of 33.33 ms adds 2 ticks and gives s = 1.
    game.jump_elapsed_ticks += step_ms * kTicksPerMs;
    const float s = step_ms / kFullStepMs;
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    // Comes before the phases, so a ship disabled in the very step that would have fired the jump
    // collapses instead.
    if (Ship_IsDisabled(game, *game.player)) {
        Collapse(game, stats);
    } else if (game.jump_phase == 1) {
        StepStopping(game, stats, s);
    } else {
        StepDeparting(game, stats, s, sound_playing);
    }
    Hyperspace_UpdateJumpClearChime(game);
}

void Hyperspace_FireJump(GameState& game) {
    Ship& player = *game.player;
    game.asteroid_field_cleared = true;
    game.fade_level = 1.0f;
    game.screen_fade_mode = kFadeOutSlow;
    game.jump_out_sound_requested = true;

    player.fuel_points = std::max(0.0f, player.fuel_points - kJumpFuel);
    // Saved before the current system is overwritten on the next line.
    player.jump_origin_system_id = player.current_system_id;
    player.current_system_id = game.destination_system_id;
    // A copy is needed because destination_system_id is reset further down, while the lookup for
    // the star map still needs the index after that.
    const std::int16_t destination = game.destination_system_id;
    Spaceflight_ClearTransientObjects(game);
    System_MarkVisited(game, destination, kVisitedLevel);

    int left_behind = 0;
    const std::int32_t days = JumpDays(game, left_behind);
    // The days pass one at a time, and before the arrival text is built, so the text shows the
    // date of arrival.
    for (std::int32_t day = 0; day < days; ++day) {
        Calendar_AdvanceDay(game);
    }
    // Limited to what the 16-bit field can hold instead of wrapping round.
    game.last_jump_days = static_cast<std::int16_t>(std::min<std::int32_t>(days, INT16_MAX));

    const PlayerShipStats stats = Player_RefreshShipStats(game);
    const float j = game.jump_heading;
    // Puts the ship on the side it came from, facing the centre: a jump heading of 0 (up) places
    // it straight below the origin, and one of 90 degrees to the left of it.
    player.pos_x = -std::sin(j) * kJumpArrivalDistance;
    player.pos_y = std::cos(j) * kJumpArrivalDistance;
    player.speed = stats.top_speed / kSpeedScale;
    // Follows the ship's own heading, which may still differ a little from the jump heading when
    // the departure ended before the turn did.
    player.vel_x = std::sin(player.heading) * player.speed;
    player.vel_y = -std::cos(player.heading) * player.speed;

    const StarSystem* there = SystemRecord(game, destination);
    if (there != nullptr) {
        ShowArrivalText(game, *there, left_behind);
    }
    Log_Info("hyperspace jump fired: system id {} (resource {}) after burning {} fuel", destination,
             destination + kFirstScenarioId, static_cast<int>(kJumpFuel));

    Travel_SetLinkSlot(game, kNone);
    game.selected_stellar_id = kNone;
    game.landing_clearance = kNone;
    game.hail_roll = kNone;
    game.launch_greeting_counter = kHintsDone;
    game.engaged_stellar_id = kNone;
    game.destination_system_id = kNone;
    game.starmap_destination_system_id = kNone;
    game.hyperspace_mode = false;
    game.arrival_pending = true;
    player.nav_mode = kNone;
    Mission_RerollAvailabilityRandoms(game);
    game.mission_info_block_frames = kMissionInfoBlockFrames;
    game.escort_menu_fade = 0;
    // Looked up again because the pointer was taken before the calls in between. Without a record
    // the map centres on 0, 0.
    there = SystemRecord(game, destination);
    game.starmap_center_x = there != nullptr ? static_cast<float>(there->x) : 0.0f;
    game.starmap_center_y = there != nullptr ? static_cast<float>(there->y) : 0.0f;

    // Has to come after the link slot and the map destination are cleared; in the other order
    // those resets would wipe the next hop it sets up.
    AdvanceRoute(game);

    game.engaging = false;
    game.jump_phase = 0;
    game.jump_elapsed_ticks = 0.0f;
    // The arrival position was computed from this heading, so it cannot be cleared earlier.
    game.jump_heading = 0.0f;
    game.jump_ready = false;
    game.jump_sound_started = false;
    player.hyperspace_jump_timer = kTimerIdle;
}

void Hyperspace_EndSequence(GameState& game) {
    if (!game.engaging) {
        return;
    }
    StopSequence(game);
    // A sequence broken off during the departure may leave the screen held or half faded, so a
    // running fade is turned into a fast fade-out. A mode of 0 means that there is nothing to
    // undo.
    if (game.screen_fade_mode != 0) {
        game.screen_fade_mode = kFadeOutFast;
    }
}

void Hyperspace_UpdateJumpClearChime(GameState& game) {
    const Ship& player = *game.player;
    // Without a link chosen there is nothing to announce, and the flag keeps its value.
    if (player.nav_mode != kNavModeHyperlink || game.travel_slot < 0) {
        return;
    }
    const StarSystem* here = CurrentSystem(game);
    if (here == nullptr) {
        game.jump_clear_notified = false;
        return;
    }
    if (HasOrdinaryStellar(game, *here) && InsideJumpDistance(game)) {
        // Going back inside the distance re-arms the chime: it sounds once on the way out, stays
        // silent on the steps that follow, and can sound again after another crossing.
        game.jump_clear_notified = false;
        return;
    }
    // With too little fuel the flag stays false, so the chime comes later, once the tank reaches
    // the 100 that a jump costs.
    if (!game.jump_clear_notified && !game.engaging && player.fuel_points >= kJumpFuel) {
        game.ui_sound_requests.push_back({kUiChimeSound, kUiChimePriority});
        if (game.status_message_active) {
            Hud_SetStatusMessage(game, std::string{}, 1);
        }
        game.jump_clear_notified = true;
    }
}

}  // namespace game
