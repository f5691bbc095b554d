// The navigation keys and the flight hints.
#include "flight/navigation_keys.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/flight_controls.hpp"
#include "flight/minimap_keys.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Shared by several fields: no stellar, no ship target, no link slot and no landing clearance.
constexpr std::int16_t kNone = -1;
constexpr std::int16_t kNavModeStellar = 2;
constexpr std::int16_t kNavModeNone = -1;
constexpr double kNoStellarYet = 1e12;

constexpr std::int16_t kSelectSound = 1;
constexpr std::int16_t kHintSound = 4;
constexpr std::int16_t kSoundPriority = 1;

// The hint stages in `launch_greeting_counter`.
constexpr std::int16_t kHintLanding = -3;
// Nothing in the hint code moves the stage on from here to the jump hint. The first leaving hint
// can still fire, since it accepts every stage up to 0.
constexpr std::int16_t kHintLandingDone = -2;
constexpr std::int16_t kHintJumping = -1;
constexpr std::int16_t kHintLeaving = 0;
constexpr std::int16_t kHintLeftOnce = 1;
constexpr std::int16_t kHintLeftTwice = 2;
constexpr std::int16_t kHintEvery = 60;
constexpr std::uint64_t kHintSteps = 512;
// Squared distances from the system centre: about 1414 px for the first leaving hint and 3162 px
// for the second.
constexpr float kFirstLeavingDistance2 = 2000000.0f;
constexpr float kSecondLeavingDistance2 = 10000000.0f;

// Key-map slots the hints name: land, map and jump.
constexpr std::size_t kLandKeySlot = 5;
constexpr std::size_t kMapKeySlot = 9;
constexpr std::size_t kJumpKeySlot = 14;

// Stays null until a lookup is installed; the hints then show no key names.
FlightKeyNameLookup g_key_name_lookup = nullptr;

// True only on the step a key goes down. The latch is rewritten on each call, so this must also be
// called while the key is up, or the release goes unnoticed and the next press is lost.
bool Press(bool down, std::size_t latch, GameState& game) {
    const bool pressed = down && !game.flight_latches[latch];
    game.flight_latches[latch] = down;
    return pressed;
}

void QueueUiSound(GameState& game, std::int16_t index) {
    game.ui_sound_requests.push_back(UiSoundEvent{index, kSoundPriority});
}

// Left squared, so it has to be compared with squared limits.
float DistanceSquared(const Ship& ship, const Stellar& stellar) {
    const float dx = ship.pos_x - static_cast<float>(stellar.x);
    const float dy = ship.pos_y - static_cast<float>(stellar.y);
    return dx * dx + dy * dy;
}

// Gates and wormholes need the player within the jump distance, the limit itself included; other
// landable stellars can be selected from anywhere in the system.
bool IsSelectable(const GameState& game, std::int16_t id, float jump_distance2) {
    if (id < kFirstScenarioId) {
        return false;
    }
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    if (stellar == nullptr || !stellar->loaded || !stellar->present ||
        stellar->system_index != game.player->current_system_id || (stellar->flags & kStellarFlagCanLand) == 0) {
        return false;
    }
    if ((stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) != 0) {
        return DistanceSquared(*game.player, *stellar) <= jump_distance2;
    }
    return true;
}

// The selectable stellars of the player's system, in the order of its stellar entries.
std::vector<std::int16_t> SelectableStellars(const GameState& game) {
    std::vector<std::int16_t> list;
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    if (system == nullptr) {
        return list;
    }
    const float jump_distance2 = Player_JumpDistanceSquared(game);
    for (const std::int16_t id : system->stellars) {
        if (IsSelectable(game, id, jump_distance2)) {
            list.push_back(id);
        }
    }
    return list;
}

// Leaves the navigation mode and the landing clearance alone; a caller that wants those reset must
// do it itself.
void ClearSelection(GameState& game) {
    game.selected_stellar_id = kNone;
    game.selected_stellar_is_manual = false;
}

// Clear navigation and route hop share a latch; with Option, clear navigation drops the ship target.
void HandleClearAndHop(GameState& game, const FlightPollResult& controls, bool option_held) {
    const bool clear = controls.clear_navigation;
    const bool hop = controls.route_hop;
    bool& latch = game.flight_latches[kFlightLatchClearNavigation];
    if (!clear && !hop) {
        latch = false;
        return;
    }
    Ship& player = *game.player;
    // With Option the stellar selection survives. If the hop key is down too, the latch set here
    // carries into the code below, which then just shows the mini-map.
    if (option_held && clear) {
        if (!latch) {
            latch = true;
            if (player.primary_target_ship_slot != kNone) {
                QueueUiSound(game, kSelectSound);
                player.primary_target_ship_slot = kNone;
            }
        }
        if (!hop) {
            // Kept clear so the target stays cleared while the keys stay down.
            latch = false;
            return;
        }
    }
    // While the jump timer runs the keys do nothing. Releasing the latch means that a key still
    // held when the timer ends counts as a new press.
    if (player.hyperspace_jump_timer > 0.0f) {
        latch = false;
        return;
    }
    if (latch) {
        // Holding the hop key renews the map's last-use tick every step, so the map does not time
        // out meanwhile.
        if (hop) {
            MiniMap_Show(game);
        }
        return;
    }
    latch = true;
    QueueUiSound(game, kSelectSound);
    ClearSelection(game);
    game.landing_clearance = kNone;
    if (hop) {
        // Already in hyperlink mode, a hop press keeps the chosen link and merely clears the
        // stellar and shows the map. On entering the mode, the link slot is cleared before the
        // route is re-armed; the other way round, the clearing would have the last word over the
        // hop just set.
        if (player.nav_mode != kNavModeHyperlink) {
            game.hyperspace_mode = true;
            player.nav_mode = kNavModeHyperlink;
            Travel_SetLinkSlot(game, kNone);
            Travel_RearmRouteNextHop(game);
        }
        MiniMap_Show(game);
    } else {
        player.nav_mode = kNavModeNone;
        Travel_SetLinkSlot(game, kNone);
        game.hyperspace_mode = false;
    }
}

std::string KeyName(const TeskPreferences& prefs, std::size_t slot) {
    return g_key_name_lookup != nullptr ? g_key_name_lookup(prefs, slot) : std::string();
}

// An entry of the game's message list, or nothing when it is missing.
std::string EntryOrNothing(std::uint16_t entry) {
    return Str_GetListEntry(kGameMessageListId, entry).value_or(std::string());
}

void ShowHint(GameState& game, std::string text) {
    QueueUiSound(game, kHintSound);
    Hud_SetStatusMessage(game, std::move(text), kHintSteps);
}

}  // namespace

// Returns true when a stellar ends up selected. With ids 130, 131 and 132 selectable, going
// forward from 132 clears the selection and returns false, and the next press picks 130; backward,
// the same happens past 130 and then picks 132.
bool Player_CycleSelectedStellar(GameState& game, bool forward) {
    const std::vector<std::int16_t> list = SelectableStellars(game);
    if (list.empty()) {
        ClearSelection(game);
        return false;
    }
    // Stays empty when the current selection is none or has stopped being selectable, such as a
    // gate now out of reach; cycling then starts from an end of the list.
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == game.selected_stellar_id) {
            at = i;
            break;
        }
    }
    std::int16_t next = kNone;
    if (!at) {
        next = forward ? list.front() : list.back();
    } else if (forward && *at + 1 < list.size()) {
        next = list[*at + 1];
    } else if (!forward && *at > 0) {
        next = list[*at - 1];
    }
    if (next == kNone) {
        // Past the end the selection clears; the next press starts over.
        ClearSelection(game);
        return false;
    }
    game.selected_stellar_id = next;
    game.selected_stellar_is_manual = true;
    game.player->nav_mode = kNavModeStellar;
    return true;
}

std::int16_t Player_NearestSelectableStellar(GameState& game) {
    const std::vector<std::int16_t> list = SelectableStellars(game);
    double best = kNoStellarYet;
    std::int16_t nearest = kNone;
    for (const std::int16_t id : list) {
        // The lookup cannot be null here, because IsSelectable found this record when the list was
        // built.
        const double d2 = DistanceSquared(*game.player, *Scenario_FindStellar(game.scenario, id));
        if (d2 < best) {
            best = d2;
            nearest = id;
        }
    }
    return nearest;
}

void Player_HandleNavigationKeys(GameState& game, const FlightPollResult& controls, bool option_held) {
    // Both directions share one latch, so pressing or releasing Shift while Tab is held does not
    // cycle a second time.
    if (Press(controls.tab_without_shift || controls.tab_with_shift, kFlightLatchStellarTab, game)) {
        Player_CycleSelectedStellar(game, controls.tab_without_shift);
    }
    HandleClearAndHop(game, controls, option_held);
    if (Press(controls.next_destination || controls.previous_destination, kFlightLatchNextDestination, game)) {
        // A negative result means there is no destination; the map is shown either way.
        const std::int16_t system = Travel_CycleDestination(game, controls.next_destination);
        MiniMap_Show(game);
        if (system < 0) {
            Log_Info("backslash: no travelable destination from this system");
        } else {
            Log_Info("backslash: destination system {}", system);
        }
    }
}

// Works as a small state machine over the stage: the landing and jump hints are tried once each,
// then the two leaving hints follow by distance. Stage 2 ends it, and the checks run on every 60th
// step.
void Player_ShowFlightHints(GameState& game, const TeskPreferences& prefs) {
    std::int16_t& stage = game.launch_greeting_counter;
    if (stage > kHintLeftOnce || game.step_counter % kHintEvery != 0) {
        return;
    }
    if (stage == kHintLanding) {
        // The text is built as entry 22 or 23, the stellar's name, entry 24, the land key and
        // entry 25. A missing entry 22 or 23 suppresses the hint, while a missing 24 or 25 just
        // leaves a gap.
        const std::optional<std::string> station = Str_GetListEntry(kGameMessageListId, 22);
        const std::optional<std::string> planet = Str_GetListEntry(kGameMessageListId, 23);
        const std::int16_t nearest = Player_NearestSelectableStellar(game);
        if (station && planet && nearest >= kFirstScenarioId) {
            const Stellar& stellar = *Scenario_FindStellar(game.scenario, nearest);
            std::string text = (stellar.flags & kStellarFlagStation) != 0 ? *station : *planet;
            text += ' ';
            text += stellar.name;
            text += ' ';
            text += EntryOrNothing(24);
            text += KeyName(prefs, kLandKeySlot);
            text += EntryOrNothing(25);
            ShowHint(game, std::move(text));
        }
        // Moves on even when no hint could be shown, so a missing text or stellar is not retried.
        stage = kHintLandingDone;
    } else if (stage == kHintJumping) {
        const std::optional<std::string> first = Str_GetListEntry(kGameMessageListId, 26);
        if (first && Player_NearestSelectableStellar(game) >= kFirstScenarioId) {
            std::string text = *first;
            text += KeyName(prefs, kMapKeySlot);
            text += EntryOrNothing(27);
            text += KeyName(prefs, kJumpKeySlot);
            text += EntryOrNothing(28);
            ShowHint(game, std::move(text));
        }
        // Control falls through to the distance checks, so a player already far out can get the
        // first leaving hint in this same call.
        stage = kHintLeaving;
    }
    const Ship& player = *game.player;
    const float d2 = player.pos_x * player.pos_x + player.pos_y * player.pos_y;
    const bool disabled = Ship_IsDisabled(game, player);
    // Unlike the hints above, the leaving hints advance the stage only when their text exists. A
    // player who is already 4000 px out at stage 0 gets the first hint now and the second 60 steps
    // later, because one call takes just one of the two branches. A disabled ship gets neither
    // until it recovers.
    if (d2 > kFirstLeavingDistance2 && stage <= kHintLeaving && !disabled) {
        std::string text = EntryOrNothing(30);
        if (!text.empty()) {
            ShowHint(game, std::move(text));
            stage = kHintLeftOnce;
        }
    } else if (d2 > kSecondLeavingDistance2 && stage == kHintLeftOnce && !disabled) {
        std::string text = EntryOrNothing(31);
        if (!text.empty()) {
            ShowHint(game, std::move(text));
            stage = kHintLeftTwice;
        }
    }
}

// Replaces the lookup used for all later hints; passing null goes back to hints without key names.
void Player_SetFlightKeyNameLookup(FlightKeyNameLookup lookup) {
    g_key_name_lookup = lookup;
}

}  // namespace game
