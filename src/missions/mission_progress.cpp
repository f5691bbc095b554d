// Mission progress checks: ship goals and deadlines, landings, arrivals, launches and the
// availability rolls.
#include "missions/mission_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/system_knowledge.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_targets.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Moves active missions along at three moments: the repeated goal check, a landing, and an arrival
// or launch. Mission_ShowShipDone is the core: it tests the goal, then the deadline, and announces
// a goal only in the call that completes it. A landing runs that check around the cargo handling
// and the ending of each slot, because both read the goal's result. The functions meet in
// GameState, where mission_slots holds the counters, mission_status the outcome flags, and
// mission_landing_pass suspends deadline failures. The availability rolls are separate state,
// renewed on landing unless the player returns to the stellar remembered from the last roll.
constexpr int kAvailabilityRollSpan = 100;
constexpr std::int16_t kFirstId = 128;
constexpr std::int16_t kGameMessages = 2002;
constexpr std::uint16_t kAbortsWhenDone = 0x0001;
constexpr std::uint16_t kRefillsAuxShips = 0x0010;
constexpr std::uint16_t kSilentTimeout = 0x0400;
// A mission with this goal asks nothing of its ships, so TestGoal completes it without looking at
// the destroyed, disabled or boarded counts.
constexpr std::int16_t kGoalAny = -1;
constexpr std::int16_t kGoalDestroy = 0;
constexpr std::int16_t kGoalDisable = 1;
constexpr std::int16_t kGoalBoard = 2;
constexpr std::int16_t kGoalEscort = 3;
constexpr std::int16_t kGoalObserve = 4;
constexpr std::int16_t kGoalRescue = 5;
constexpr std::int16_t kGoalChaseOff = 6;
constexpr std::int16_t kBehaviorEscortPlayer = 1;
constexpr std::int16_t kBehaviorNone = 0;
constexpr std::int16_t kShipsWherePlayerIs = -6;
constexpr std::int16_t kAuxShipsHeld = -1;
// Largest 16-bit value, stored as the delay or countdown of ships that are not to follow the
// player into the new system.
constexpr std::int16_t kHeld = 0x7fff;
constexpr std::int16_t kEscortSpawnDelay = 30;
constexpr std::int16_t kSpawnDelayBase = 100;
constexpr int kSpawnDelaySpan = 96;
constexpr std::int16_t kAuxCountdownBase = 70;
constexpr int kAuxCountdownSpan = 70;
constexpr std::size_t kFirstNpcSlot = 1;
constexpr std::size_t kShipSlotLimit = 64;
// Government flags that decide whether a group following the player comes along.
constexpr std::uint16_t kFollowsAlways = 0x80;
constexpr std::uint16_t kNeverThroughGate = 0x20;
constexpr std::uint16_t kAlwaysThroughGate = 0x40;
// Row of mission_offer_marks that landings clear; Mission_ResetAllState clears the other rows as
// well.
constexpr std::size_t kOfferedMarks = 0;

// Must pass before a slot number is cast to std::size_t, since a negative one would turn into a
// huge index.
bool IsSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(kMissionSlotCount);
}

// Bounded by the table as well as by 64, so a short table is not read past its end. With an empty
// table the end is 0 and loops starting at 1 do not run.
std::size_t NpcSlotEnd(const GameState& game) {
    return std::min(game.ships.size(), kShipSlotLimit);
}

// One ship is enough, however many the goal asks for; the escort goal relies on this.
bool MissionShipInPlay(const GameState& game, std::int16_t slot) {
    for (std::size_t i = kFirstNpcSlot; i < NpcSlotEnd(game); ++i) {
        if (game.ships[i].in_use && game.ships[i].mission_fleet_slot == slot) {
            return true;
        }
    }
    return false;
}

// Rounds to a whole pixel with halves away from zero.
long RoundPixel(float value) {
    return std::lround(value);
}

bool OnScreen(const GameState& game, const Ship& ship) {
    const Ship& player = *game.player;
    const long half_w = game.half_view_width;
    const long half_h = game.half_view_height;
    // The radius serves as both width and height unless the ship's class supplies two positive
    // sprite dimensions.
    long width = static_cast<long>(ship.radius);
    long height = width;
    if (const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id)) {
        if (ship_class->sprite_width > 0 && ship_class->sprite_height > 0) {
            width = ship_class->sprite_width;
            height = ship_class->sprite_height;
        }
    }
    const long dx = RoundPixel(ship.pos_x - player.pos_x);
    const long dy = RoundPixel(ship.pos_y - player.pos_y);
    // The bounds are strict and apply to the ship's centre: with half_w 320, an offset of 319 is
    // on screen and 320 is not. A ship as large as half the view fails too.
    return width > 0 && width < half_w && height > 0 && height < half_h && dx > -half_w && dx < half_w &&
           dy > -half_h && dy < half_h;
}

// The observe goal: a mission ship the player can see, in the player's system.
bool ObserveGoalMet(const GameState& game, std::int16_t slot) {
    const MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
    const Ship& player = *game.player;
    bool here = mission.ship_system == kShipsWherePlayerIs;
    // Negative codes other than -6 leave `here` false. A stored system is resolved to its visible
    // twin first, because the player may be in another twin than the one recorded.
    if (!here && mission.ship_system >= 0 && mission.ship_system <= 2047) {
        here = System_ResolveVisibleTwin(game, mission.ship_system) == player.current_system_id;
    }
    // The whole group must have appeared: with ship_count 3 and 2 ships out so far, nothing counts
    // as observed yet.
    if (!here || mission.ship_count > mission.goal_count_remaining) {
        return false;
    }
    for (std::size_t i = kFirstNpcSlot; i < NpcSlotEnd(game); ++i) {
        const Ship& ship = game.ships[i];
        if (!ship.in_use || ship.mission_fleet_slot != slot || !Ship_CanEngageUnderCloakRules(game, ship, player)) {
            continue;
        }
        // A ship that cannot cloak counts anywhere in the system; one that can must also be on
        // screen.
        if (!Ship_CanActivateCloak(game, ship) || OnScreen(game, ship)) {
            return true;
        }
    }
    return false;
}

// Writes only to the slot's status. Some goals only ever set objective_complete, while escort and
// chase-off recompute it on each call, so callers must not assume that a met goal stays met.
void TestGoal(GameState& game, std::int16_t slot) {
    const auto index = static_cast<std::size_t>(slot);
    const MissionSlot& mission = game.mission_slots[index];
    MissionSlotStatus& status = game.mission_status[index];
    const std::int16_t wanted = mission.goal_target_count;
    // Read here as the number of special ships that have appeared so far; arrival code sets it to
    // 0 when the group is due to spawn again.
    const std::int16_t appeared = mission.goal_count_remaining;
    if (mission.ship_goal == kGoalAny) {
        // Holds completion back while a mission that aborts when done still waits for its first
        // ship. Without this, Mission_ShowShipDone would abort it before the ships arrive.
        const bool waits = (mission.flags_primary & kAbortsWhenDone) != 0 && appeared <= 0 && mission.ship_start == 1;
        if (wanted < 1 || !waits) {
            status.objective_complete = true;
        }
        return;
    }
    // A target below one is met outright, before the counters are read, so losses cannot fail such
    // a mission here.
    if (wanted < 1) {
        status.objective_complete = true;
        return;
    }
    // With 3 wanted and 2 appeared the goal is cleared again, even if it was met before. A
    // ship_count of 0 skips this guard and leaves the decision to the counters below.
    if (appeared < wanted && mission.ship_count != 0) {
        status.objective_complete = false;
        return;
    }
    switch (mission.ship_goal) {
        case kGoalDestroy:
            if (mission.ships_destroyed >= wanted) {
                status.objective_complete = true;
            }
            break;
        case kGoalDisable:
            // Tested before the success count, so a single destroyed ship fails the goal even when
            // enough others are disabled.
            if (mission.ships_destroyed >= 1) {
                status.failed = true;
            } else if (mission.ships_disabled >= wanted) {
                status.objective_complete = true;
            }
            break;
        case kGoalBoard:
        case kGoalRescue:
            if (mission.ships_boarded >= wanted) {
                status.objective_complete = true;
            }
            break;
        case kGoalEscort:
            if (mission.ships_destroyed >= 1 || mission.ships_disabled >= 1) {
                status.failed = true;
            } else {
                // Assigned rather than only set: the goal turns false again once the last ship of
                // the group is gone. Landing code makes up for that when no ship was destroyed.
                status.objective_complete = MissionShipInPlay(game, slot);
            }
            break;
        case kGoalObserve:
            // Once seen, the goal is not tested again here, so the ship may leave the screen
            // afterwards.
            if (!status.objective_complete && !game.player_death_complete && ObserveGoalMet(game, slot)) {
                status.objective_complete = true;
            }
            break;
        case kGoalChaseOff:
            // Destroyed ships count as chased off: with 4 wanted, 3 driven away and 1 destroyed
            // are enough.
            status.objective_complete = mission.ships_chased_off + mission.ships_destroyed >= wanted;
            break;
        default:
            break;
    }
}

void CheckDeadline(GameState& game, std::int16_t slot) {
    const auto index = static_cast<std::size_t>(slot);
    MissionSlotStatus& status = game.mission_status[index];
    const std::int16_t days = game.mission_slots[index].time_limit_days_remaining;
    // Expiry covers 0 down to -31999: 3 days left passes, 0 and -5 fail the mission, and -32000
    // never expires. The failed test also keeps the sound and message from repeating on later
    // calls.
    if (status.failed || game.mission_landing_pass || days < -31999 || days > 0) {
        return;
    }
    status.failed = true;
    // The flag silences only the sound and the message; the failure below happens either way.
    if ((status.flags_primary & kSilentTimeout) == 0) {
        game.ui_sound_requests.push_back({kMissionTimeoutSound, kMissionTimeoutSoundPriority});
        if (std::optional<std::string> text = Str_GetListEntry(kGameMessages, kMissionTimeoutMessage)) {
            Hud_SetStatusMessage(game, std::move(*text), kMissionTimeoutMessageSteps);
        }
    }
    // The quick failure runs the failure script and ends a mission that may be aborted at once.
    Mission_FailQuick(game, slot);
    // A negative value forces Mission_RerollAvailabilityOnLanding to draw new rolls even if the
    // next landing is at the same stellar.
    game.mission_last_roll_stellar = -1;
}

// Dësc `desc_id` of the mission in `slot` to `sink`; without a sink the Todo line `missing` names it.
template <typename Missing>
void ShowSlotText(const GameState& game, std::int16_t slot, std::int16_t desc_id, const MissionDialogSink& sink,
                  Missing missing) {
    const MissionDialogText text = Mission_LoadDialogText(game, desc_id, false, slot);
    // An empty text ends here, so neither the sink nor the log hears of it.
    if (text.text.empty()) {
        return;
    }
    if (sink) {
        sink(text);
    } else {
        missing(game.mission_slots[static_cast<std::size_t>(slot)].template_id, desc_id);
    }
}

void ShowDroppedText(GameState& game, std::int16_t slot, const MissionDialogSink& sink) {
    ShowSlotText(game, slot, game.mission_slots[static_cast<std::size_t>(slot)].cargo_dropped_text_id, sink,
                 [](std::int16_t definition, std::int16_t id) {
                     Log_Todo("mission cargo-dropped dialog (misn {} id {}) has no UI sink", definition, id);
                 });
}

void RearmAuxShips(GameState& game, MissionSlot& mission) {
    // Without the flag the remaining count carries over, so auxiliary ships already used up are
    // not replaced by a launch or an arrival.
    if ((mission.flags_primary & kRefillsAuxShips) != 0) {
        mission.aux_ships_remaining = mission.aux_ship_count;
    }
    mission.aux_ships_spawned = 0;
    // Gives a countdown of 70 to 139.
    mission.aux_spawn_countdown =
        static_cast<std::int16_t>(kAuxCountdownBase + Random_UniformBelow(game, kAuxCountdownSpan));
}

// Whether the government of the special ships' dude brings a group that was left behind along
// after all, drawing from the game's generator where it is a matter of chance.
bool GovernmentBringsShips(GameState& game, const MissionSlot& mission, bool through_gate) {
    const DudeDef* dude = Table_AtIndex(game.scenario.dude_defs, mission.ship_dude_index);
    const Government* government =
        dude != nullptr ? Table_AtIndex(game.scenario.governments, dude->government) : nullptr;
    // Without a dude or a government the group stays behind, and no random number is used up.
    if (government == nullptr) {
        return false;
    }
    const std::uint16_t flags = government->flags_primary;
    if (!through_gate) {
        // The top two bits are zero for one value in four, so an unflagged group follows a jump a
        // quarter of the time. The flag is tested first and saves the draw.
        return (flags & kFollowsAlways) != 0 || (static_cast<std::uint32_t>(game.random()) >> 30) == 0;
    }
    // Outranks the always flag below when a government carries both.
    if ((flags & kNeverThroughGate) != 0) {
        return false;
    }
    // Only the top bit is tested here, which makes the chance one in two for a gate.
    return (flags & kAlwaysThroughGate) != 0 || (static_cast<std::uint32_t>(game.random()) >> 31) == 0;
}

}  // namespace

void Mission_ShowShipDone(GameState& game, std::int16_t slot, std::uint32_t /*tick*/, const MissionDialogSink& sink) {
    if (!IsSlot(slot) || !game.mission_status[static_cast<std::size_t>(slot)].active) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    {
        const MissionSlot& mission = game.mission_slots[index];
        MissionSlotStatus& status = game.mission_status[index];
        // Clears a completion left from before the ships appeared. Otherwise was_complete below
        // would be true, and the moment the first ship appears would not count as a new
        // completion.
        if (mission.ship_goal == kGoalAny && mission.ship_count > 0 && mission.goal_count_remaining < 1 &&
            (mission.flags_primary & kAbortsWhenDone) != 0) {
            status.objective_complete = false;
        }
    }
    // Must be taken after the clearing above and before TestGoal; comparing the two states limits
    // the text and script to a single call.
    const bool was_complete = game.mission_status[index].objective_complete;
    TestGoal(game, slot);
    // Runs after the goal test, so when a goal is met and the deadline expires in the same call,
    // the failure wins and the ship-done steps are skipped.
    CheckDeadline(game, slot);

    const MissionSlotStatus& status = game.mission_status[index];
    if (!status.active || status.failed || !status.objective_complete || was_complete) {
        return;
    }
    const MissionSlot& mission = game.mission_slots[index];
    if (mission.ship_done_text_id != -1) {
        ShowSlotText(game, slot, mission.ship_done_text_id, sink, [](std::int16_t definition, std::int16_t id) {
            Log_Todo("mission ShipDone dialog (misn {} id {}) has no UI sink", definition, id);
        });
    }
    // A mission without a ship goal shows its text but runs no ship-done script.
    if (game.mission_slots[index].ship_goal != kGoalAny) {
        Mission_RunSlotEventScript(game, slot, MissionEvent::ShipDone, kLabelOnShipDone, {});
    }
    // Comes last because the text and the script still need the slot's mission.
    if ((game.mission_slots[index].flags_primary & kAbortsWhenDone) != 0) {
        Mission_AutoAbort(game, slot);
    }
}

void Mission_CheckAllShipDone(GameState& game, std::uint32_t tick, const MissionDialogSink& sink) {
    for (std::int16_t slot = 0; slot < static_cast<std::int16_t>(kMissionSlotCount); ++slot) {
        // Inactive slots return at once inside the call. Slots run in index order, so later ones
        // see whatever an earlier slot's script changed.
        Mission_ShowShipDone(game, slot, tick, sink);
    }
}

// Does not test whether the slot is active; the landing loop does that. A pickup refused for lack
// of room returns before the return-stellar part and leaves travel_done as it was.
void Mission_HandleCargoAtStellar(GameState& game, std::int16_t slot, std::int16_t stellar,
                                  const MissionDialogSink& sink) {
    if (!IsSlot(slot)) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    MissionSlot& mission = game.mission_slots[index];
    MissionSlotStatus& status = game.mission_status[index];
    if (Stellar_IsSameOrTwin(game, stellar, mission.travel_stellar_id)) {
        // When nothing is to be loaded here, or the cargo is already aboard, the visit alone
        // completes the travel leg.
        if (mission.pickup_mode != 1 || mission.carrying_resources) {
            status.travel_done = true;
        } else {
            const std::int16_t tons = mission.cargo_qty_tons;
            // Capacity is tested before free space so that the denial fits the cause. For 30 tons,
            // a ship holding 20 gets the first text, and one holding 50 with 10 free gets the
            // second. Zero or negative tons load without a space check.
            if (tons > 0 && Player_ShipCargoCapacity(game) < tons) {
                Mission_ShowDenialText(game, sink, kDenialCargoCapacity);
                return;
            }
            if (tons > 0 && Player_FreeCargoSpace(game) < tons) {
                Mission_ShowDenialText(game, sink, kDenialFreeSpace);
                return;
            }
            // The stats are marked invalid whenever carrying_resources changes, since they must be
            // worked out again with the new cargo.
            game.player_stats_valid = false;
            mission.carrying_resources = true;
            status.travel_done = true;
            ShowSlotText(game, slot, mission.cargo_loaded_text_id, sink, [](std::int16_t definition, std::int16_t id) {
                Log_Todo("mission cargo-loaded dialog (misn {} id {}) has no UI sink", definition, id);
            });
        }
        // Also applies to cargo loaded a few lines above, which is then delivered in the same
        // landing.
        if (mission.drop_off_mode == 0 && mission.carrying_resources) {
            mission.carrying_resources = false;
            ShowDroppedText(game, slot, sink);
            game.player_stats_valid = false;
        }
    }
    if (Stellar_IsSameOrTwin(game, stellar, mission.return_stellar_id) && mission.drop_off_mode == 1 &&
        mission.carrying_resources) {
        // Cargo stays aboard while a ship goal is unmet. An escort with no ship destroyed is
        // exempt, because the landing loop is about to count it as met: goal 0 unfinished keeps
        // the cargo, goal 3 without losses releases it.
        const bool keeps = !status.objective_complete && mission.ship_goal != kGoalAny &&
                           !(mission.ship_goal == kGoalEscort && mission.ships_destroyed <= 0);
        if (!keeps) {
            mission.carrying_resources = false;
            ShowDroppedText(game, slot, sink);
            game.player_stats_valid = false;
        }
    }
}

void Mission_ProcessSlotsOnLanding(GameState& game, std::int16_t stellar, std::uint32_t tick,
                                   const MissionDialogSink& sink) {
    // Id 130 becomes index 2, while 5 is already an index and stays 5.
    const std::int16_t here = stellar >= kFirstId ? static_cast<std::int16_t>(stellar - kFirstId) : stellar;
    // While this is set, CheckDeadline does nothing, so a mission due today can still be delivered
    // in this landing.
    game.mission_landing_pass = true;
    bool succeeded = false;
    for (std::int16_t slot = 0; slot < static_cast<std::int16_t>(kMissionSlotCount); ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        if (!game.mission_status[index].active) {
            continue;
        }
        // The goal is tested before the cargo, whose release at the return stellar depends on
        // objective_complete.
        Mission_ShowShipDone(game, slot, tick, sink);
        // The check may have aborted the mission, in which case the slot must not be handled
        // further.
        if (!game.mission_status[index].active) {
            continue;
        }
        Mission_HandleCargoAtStellar(game, slot, here, sink);
        const MissionSlot& mission = game.mission_slots[index];
        MissionSlotStatus& status = game.mission_status[index];
        if (Stellar_IsSameOrTwin(game, here, mission.return_stellar_id)) {
            // Without a separate travel stop, reaching the return stellar completes the travel leg
            // too.
            if (mission.travel_stellar_id == mission.return_stellar_id || mission.travel_stellar_id == -1) {
                status.travel_done = true;
            }
            // A failure recorded earlier in flight gets its full ending only here, at the return
            // stellar.
            if (status.failed) {
                Mission_Fail(game, slot, sink);
            } else {
                // Replaces the in-play test of TestGoal, so escorts that are not in play during
                // the landing still count when none was destroyed.
                if (mission.ship_goal == kGoalEscort && mission.ships_destroyed <= 0) {
                    status.objective_complete = true;
                }
                if (status.travel_done && status.objective_complete) {
                    Mission_Succeed(game, slot, sink);
                    succeeded = true;
                }
            }
        }
        Mission_ShowShipDone(game, slot, tick, sink);
    }
    // Done once after the loop, so that several successes in one landing share a single refresh.
    if (succeeded) {
        // Refreshes visibility, expressions and targets for what the success changed.
        (void)Mission_EvaluateAvailableMissions(game);
        game.mission_offer_marks[kOfferedMarks].fill(0);
    }
    game.mission_landing_pass = false;
}

void Mission_PrepareSlotShipsOnJumpArrival(GameState& game, bool through_gate) {
    for (std::size_t index = 0; index < kMissionSlotCount; ++index) {
        if (!game.mission_status[index].active) {
            continue;
        }
        MissionSlot& mission = game.mission_slots[index];
        if (mission.ship_system == kShipsWherePlayerIs && mission.ship_count > 0) {
            if (mission.ship_behavior == kBehaviorEscortPlayer) {
                // Escorts come along: their appeared count restarts at 0 and goals wait for them
                // again.
                mission.ship_spawn_delay = -1;
                mission.goal_count_remaining = 0;
            } else {
                // By default the group stays behind and is counted as fully appeared; the
                // government test below may reverse both values.
                mission.ship_spawn_delay = kHeld;
                mission.goal_count_remaining = mission.ship_count;
                if (mission.ship_behavior == kBehaviorNone && GovernmentBringsShips(game, mission, through_gate)) {
                    mission.ship_spawn_delay = 0;
                    mission.goal_count_remaining = 0;
                }
            }
        }
        if (mission.aux_ship_system == kAuxShipsHeld) {
            mission.aux_spawn_countdown = kHeld;
        }
    }
}

void Mission_UpdateSlotsOnSystemArrival(GameState& game) {
    const std::int16_t current = game.player->current_system_id;
    for (std::size_t index = 0; index < kMissionSlotCount; ++index) {
        MissionSlot& mission = game.mission_slots[index];
        if (!game.mission_status[index].active || mission.ship_count <= 0 || mission.ship_start != 1) {
            continue;
        }
        const bool here = mission.ship_system == kShipsWherePlayerIs ||
                          (mission.ship_system >= 0 && System_ResolveVisibleTwin(game, mission.ship_system) == current);
        if (!here) {
            continue;
        }
        // Escorts with an escort goal get a fixed 30, others 100 to 195. This replaces a delay set
        // by Mission_PrepareSlotShipsOnJumpArrival if that ran before.
        mission.ship_spawn_delay =
            mission.ship_behavior == kBehaviorEscortPlayer && mission.ship_goal == kGoalEscort
                ? kEscortSpawnDelay
                : static_cast<std::int16_t>(kSpawnDelayBase + Random_UniformBelow(game, kSpawnDelaySpan));
        mission.goal_count_remaining = 0;
    }
    // Covers each active slot, not just those whose ships belong here, and so overwrites a held
    // auxiliary countdown too.
    Mission_RerollSlotCountersOnLaunch(game);
}

void Mission_RerollSlotCountersOnLaunch(GameState& game) {
    for (std::size_t index = 0; index < kMissionSlotCount; ++index) {
        if (game.mission_status[index].active) {
            RearmAuxShips(game, game.mission_slots[index]);
        }
    }
}

void Mission_RerollAvailabilityOnLanding(GameState& game, std::int16_t stellar) {
    // Landing twice in a row at stellar 7 keeps both rolls and marks, so taking off and landing
    // again brings no fresh chances. A negative remembered value always draws.
    if (stellar != game.mission_last_roll_stellar || game.mission_last_roll_stellar < 0) {
        Mission_RerollAvailabilityRandoms(game);
        game.mission_offer_marks[kOfferedMarks].fill(0);
    }
    game.mission_last_roll_stellar = stellar;
}

void Mission_ResetAllState(GameState& game) {
    game.mission_offer_in_space = false;
    game.mission_last_roll_stellar = -1;
    game.offering_ship_slot = -1;
    game.current_script_mission = -1;
    game.mission_offer_location = -1;
    // The other status fields keep their old values, which the loops here ignore while a slot is
    // inactive.
    for (MissionSlotStatus& status : game.mission_status) {
        status.active = false;
        status.failed = false;
    }
    // The bits and their byte copy must be cleared together so that they agree.
    game.control_bits.reset();
    game.control_bit_bytes.fill(0);
    for (auto& marks : game.mission_offer_marks) {
        marks.fill(0);
    }
}

void Mission_RerollAvailabilityRandoms(GameState& game) {
    // Limited by both tables, so definitions beyond the roll array get no number.
    const std::size_t count = std::min(game.scenario.missions.size(), game.mission_availability_rolls.size());
    for (std::size_t i = 0; i < count; ++i) {
        game.mission_availability_rolls[i] =
            static_cast<std::int16_t>(1 + Random_UniformBelow(game, kAvailabilityRollSpan));
    }
    game.mission_rolls_stale = true;
}

}  // namespace game
