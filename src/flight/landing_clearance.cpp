// Landing clearance, the landing permission, the nearest landable stellar and the screen fade.
#include "flight/landing_clearance.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "flight/gate_travel.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// As a stellar's minimum status this shuts the status test for good: it is checked ahead of the
// comparison, so even a status of 32767 does not pass.
constexpr std::int16_t kNeverAllowed = 32767;
constexpr std::int16_t kAlwaysAllowed = -32767;
// Tested with >, so in whole numbers this means 750 or more: clearance has been granted and has
// not lapsed.
constexpr std::int16_t kClearanceGrantedAbove = 749;
constexpr int kRankAlwaysLand = 1;
// The square of 1,000,000 px. The nearest search compares with a strict <, so a stellar that far
// out or farther is never picked.
constexpr double kFarthestSquared = 1e12;
// Gates and wormholes are passed through, not landed on: they count only when the player is close.
constexpr double kGateReachSquared = 1000000.0;

// The clearance counter.
constexpr std::int16_t kNoStellar = -1;
constexpr std::int16_t kNoClearance = -1;
constexpr std::int16_t kClearanceRequested = 0;
constexpr std::int16_t kClearanceGranted = 750;
// From the grant at 750 the counter needs 1298 more steps to reach 2048, the first value that
// lapses.
constexpr std::int16_t kClearanceLapsesAbove = 2047;
constexpr float kClearanceReach = 250.0f;
constexpr std::int16_t kGrantSound = 1;
constexpr std::int16_t kGrantSoundPriority = 1;
constexpr std::uint8_t kHailGrey = 224;
constexpr std::uint64_t kHailSteps = 250;

// The full-screen fade.
constexpr std::int32_t kFadeOff = 0;
constexpr std::int32_t kFadeHold = 1;
constexpr std::int32_t kFadeIn = 2;
constexpr std::int32_t kFadeOutSlow = 3;
constexpr std::int32_t kFadeOutFast = 4;
constexpr float kSlowFadeMs = 1500.0f;
constexpr float kFastFadeMs = 60.0f;

// One row of the hail table: the form that leads with the entry and ends with the ship's name, the
// one that leads with the name, and the plain one.
struct HailRow {
    // Each entry number is paired with the text that stands in when the message list lacks that
    // entry.
    std::uint16_t first_entry;
    const char* first_text;
    std::uint16_t second_entry;
    const char* second_text;
    std::uint16_t third_entry;
    const char* third_text;
};
constexpr HailRow kGateHail = {91, "Cleared for hypergate entry", 92, "you're cleared for hypergate entry. ",
                               93, "You are cleared for hypergate entry. "};
constexpr HailRow kStationHail = {94, "Cleared to dock", 95, "you're cleared to dock.", 96,
                                  "You are cleared to dock."};
constexpr HailRow kPlanetHail = {97, "Cleared to land", 98, "you're cleared to land.", 99,
                                 "You are cleared to land."};

// A system index outside the record table reads as status 0, so stellars whose minimum is 0 or
// lower still accept the player.
std::int16_t PlayerLegalStatusHere(const GameState& game) {
    const std::int16_t system = game.player->current_system_id;
    if (system < 0 || static_cast<std::size_t>(system) >= game.legal_status.size()) {
        return 0;
    }
    return game.legal_status[static_cast<std::size_t>(system)];
}

// A stellar that an active mission sends the player to or back to.
bool IsMissionStellar(const GameState& game, std::int16_t stellar) {
    // Missions hold zero-based stellar indices while the caller passes a scenario id, so the id is
    // shifted once before the loop.
    const auto index = static_cast<std::int16_t>(stellar - kFirstScenarioId);
    for (std::size_t slot = 0; slot < game.mission_slots.size(); ++slot) {
        if (!game.mission_status[slot].active) {
            continue;
        }
        const MissionSlot& mission = game.mission_slots[slot];
        if (mission.travel_stellar_id == index || mission.return_stellar_id == index) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Stellar_UpdateLandingClearance(GameState& game) {
    const std::int16_t id = game.selected_stellar_id;
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    // Runs every step, so the selection and its counter are dropped together as soon as the
    // player's system changes or the record is gone.
    if (stellar == nullptr || !stellar->loaded ||
        Stellar_GetSystemIndex(game, id) != game.player->current_system_id) {
        game.selected_stellar_id = kNoStellar;
        game.landing_clearance = kNoClearance;
        return;
    }
    // A negative counter under a valid selection marks a fresh request. Code that drops a
    // selection should put the counter back to -1, or the next stellar inherits the old count.
    if (game.landing_clearance < 0) {
        game.landing_clearance = kClearanceRequested;
    }
    // A refusing stellar leaves the counter where it is, normally at 0. After a grant the counter
    // itself keeps this test true, unless the government's required bits are no longer met.
    if (!Stellar_IsLandingAllowed(game, id)) {
        return;
    }
    // The threshold is 748, so 749 and up count on. This must come before the grant below: the
    // counter then equals 750 for exactly one step, and the next step's 751 keeps the hail from
    // repeating.
    if (game.landing_clearance > kClearanceGranted - 2) {
        ++game.landing_clearance;
    }
    const Ship& player = *game.player;
    // A square box, not a circle: 240 px off on both axes grants clearance although the distance
    // is about 339 px. The last condition keeps a running count from being reset to 750 while the
    // player stays close.
    if (std::fabs(player.pos_x - static_cast<float>(stellar->x)) < kClearanceReach &&
        std::fabs(player.pos_y - static_cast<float>(stellar->y)) < kClearanceReach &&
        game.landing_clearance < kClearanceGranted) {
        game.landing_clearance = kClearanceGranted;
        if ((stellar->flags & kStellarFlagUninhabited) != 0) {
            return;  // nobody there to hail the player
        }
    }
    if (game.landing_clearance == kClearanceGranted) {
        game.ui_sound_requests.push_back({kGrantSound, kGrantSoundPriority});
        Hud_SetStatusMessageColored(game, Stellar_FormatClearanceHail(game, *stellar), kHailGrey, kHailGrey, kHailGrey,
                                    kHailSteps);
    }
    // Lapsing drops the selection as well, so the player has to select the stellar again to make a
    // new request.
    if (game.landing_clearance > kClearanceLapsesAbove) {
        game.selected_stellar_id = kNoStellar;
        game.landing_clearance = kNoClearance;
    }
}

std::string Stellar_FormatClearanceHail(GameState& game, const Stellar& stellar) {
    const bool gate = (stellar.flags2 & kStellarFlag2Hypergate) != 0;
    const bool station = (stellar.flags & kStellarFlagStation) != 0;
    // The hypergate flag wins over the station flag, so a stellar with both gets the gate's
    // wording.
    const HailRow& row = gate ? kGateHail : station ? kStationHail : kPlanetHail;
    const std::string& name = game.player->ship_name;
    std::string text;
    // The draws advance the game's random sequence: a gate uses one and any other stellar two, so
    // adding or reordering draws changes later results.
    switch (Random_UniformBelow(game, 3)) {
        case 0:
            text = Str_GameMessageTextOr(row.first_entry, row.first_text) + ", " + name + ". ";
            break;
        case 1:
            text = name + ", " + Str_GameMessageTextOr(row.second_entry, row.second_text);
            if (!gate) {
                text += " ";  // the gate's entries carry their own blank
            }
            break;
        default:
            text = Str_GameMessageTextOr(row.third_entry, row.third_text);
            if (!gate) {
                text += " ";
            }
            break;
    }
    if (gate) {
        return text;
    }
    if (Random_UniformBelow(game, 2) == 1) {
        text += Str_GameMessageTextOr(101, "Welcome to") + " " + stellar.name + ". ";
    } else {
        text += Str_GameMessageTextOr(100, "Commence final approach.");
    }
    // With a fee of 500 on a planet and the built-in texts this appends "  [Landing fee is 500
    // credits.]". It only announces the fee; no credits are taken here.
    if (stellar.value_564 > 0 && !stellar.dominated) {
        text += "  ";
        text += station ? Str_GameMessageTextOr(103, "[Docking fee is") : Str_GameMessageTextOr(104, "[Landing fee is");
        text += " ";
        text += std::to_string(stellar.value_564);
        text += " credits";
        text += Str_GameMessageTextOr(105, ".]");
    }
    return text;
}

void ScreenFade_Step(GameState& game, float ms) {
    // Done before the switch so that the level already falls in this same frame.
    if ((game.screen_fade_mode == kFadeHold || game.screen_fade_mode == kFadeIn) && !game.engaging) {
        game.screen_fade_mode = kFadeOutFast;  // a sequence cut short: clear the screen
    }
    switch (game.screen_fade_mode) {
        case kFadeIn:
            game.fade_level = std::min(1.0f, game.fade_level + ms / kSlowFadeMs);
            break;
        case kFadeOutSlow:
            game.fade_level = std::max(0.0f, game.fade_level - ms / kSlowFadeMs);
            break;
        case kFadeOutFast:
            game.fade_level = std::max(0.0f, game.fade_level - ms / kFastFadeMs);
            break;
        default:
            break;
    }
    // The hold and fade-in modes are left out because their level may rightly be 0, as when a
    // fade-in has had no time yet; ending them here would cancel the fade.
    if (game.screen_fade_mode != kFadeHold && game.screen_fade_mode != kFadeIn && game.fade_level <= 0.0f) {
        game.screen_fade_mode = kFadeOff;
    }
}

bool Stellar_IsLandingAllowed(GameState& game, std::int16_t stellar) {
    const Stellar* record = Scenario_FindStellar(game.scenario, stellar);
    if (record == nullptr || !record->loaded ||
        Stellar_GetSystemIndex(game, stellar) != game.player->current_system_id) {
        return false;
    }
    const std::int16_t government = record->government;
    const bool has_government = government != -1;
    const std::int16_t minimum = record->value_22;
    // A stellar without a government passes whatever its minimum. Otherwise, with a minimum of 50,
    // a status of 50 passes and 30 fails, leaving domination or a granted clearance to decide on
    // the next line.
    const bool status_allows =
        !has_government ||
        (minimum != kNeverAllowed && (minimum <= PlayerLegalStatusHere(game) || minimum == kAlwaysAllowed));
    bool allowed = status_allows || record->dominated || game.landing_clearance > kClearanceGrantedAbove;
    if (has_government) {
        const Government* gov = Scenario_FindGovernmentByIndex(game.scenario, government);
        // A missing government record counts as unmet bits. Either one cancels what status,
        // domination or clearance allowed, and leaves the mission and rank checks below as the
        // ways in.
        if (gov == nullptr || !Player_MeetsRequiredBits(game, static_cast<std::uint32_t>(gov->value_84),
                                                        static_cast<std::uint32_t>(gov->value_88))) {
            allowed = false;
        } else if (allowed) {
            return true;
        }
    } else if (allowed) {
        return true;
    }
    // Reached by stellars with a government that have been refused so far; an active mission
    // overrides both a low status and missing bits.
    if (IsMissionStellar(game, stellar)) {
        return true;
    }
    if (has_government) {
        allowed = allowed || Government_RankPrivilege(game.scenario, government, kRankAlwaysLand);
    }
    return allowed;
}

// The result is a position in the system's stellar list, not a stellar id, so callers must look
// the id up in that list.
std::int16_t System_NearestLandableStellarSlot(const GameState& game) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    if (system == nullptr) {
        return -1;
    }
    std::int16_t best = -1;
    double best_squared = kFarthestSquared;
    for (std::size_t entry = 0; entry < system->stellars.size(); ++entry) {
        const std::int16_t id = system->stellars[entry];
        if (id < kFirstScenarioId) {
            continue;
        }
        const Stellar* stellar = Table_AtIndex(game.scenario.stellars, id - kFirstScenarioId);
        if (stellar == nullptr || !stellar->present || (stellar->flags & kStellarFlagCanLand) == 0) {
            continue;
        }
        const double dx = static_cast<double>(stellar->x) - game.player->pos_x;
        const double dy = static_cast<double>(stellar->y) - game.player->pos_y;
        const double squared = dx * dx + dy * dy;
        const bool gate = (stellar->flags2 & (kStellarFlag2Hypergate | kStellarFlag2Wormhole)) != 0;
        // A gate at exactly 1000 px is already out of reach.
        if (gate && squared >= kGateReachSquared) {
            continue;
        }
        // The strict comparison keeps the earlier entry when two stellars are equally far away.
        if (squared < best_squared) {
            best_squared = squared;
            best = static_cast<std::int16_t>(entry);
        }
    }
    return best;
}

}  // namespace game
