// Hypergate and wormhole destinations and the transit.
#include "flight/gate_travel.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/transient_objects.hpp"
#include "flight/travel_routes.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Works out where a hypergate or a wormhole leads and carries out the transit in a single call.
// The two lookups turn a gate's id list into one destination stellar id, or -1, and
// Travel_ArriveViaGate takes such an id and resolves its system afresh. Stellars are passed as
// resource ids but systems as table indexes, and a system may stand for a group of twins, so an
// index has to be resolved to the visible twin before it is compared or entered. The transit makes
// its refusals before its first write to the game state.
constexpr std::int16_t kNone = -1;
constexpr int kFullCircleDegrees = 360;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kSpeedScale = 100.0f;
constexpr float kArrivalSpeedFactor = 0.5f;
constexpr std::int16_t kVisitedLevel = 1;
constexpr std::int16_t kMissionInfoBlockFrames = 15;
constexpr std::uint64_t kWormholeBannerSteps = 240;
constexpr std::uint64_t kHypergateBannerSteps = 360;
constexpr std::int32_t kFadeOutSlow = 3;
constexpr std::int32_t kFadeOutFast = 4;

// An entry the loader did not fill counts as no record, so callers need to test for null alone.
const Stellar* FindRecord(const GameState& game, std::int16_t id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    return stellar != nullptr && stellar->loaded ? stellar : nullptr;
}

// Accepts null, so a failed FindRecord can be passed straight in. Once this returns true the
// record may be dereferenced.
bool HasFlags2(const Stellar* stellar, std::uint16_t bits) {
    return stellar != nullptr && (stellar->flags2 & bits) != 0;
}

// Looks at the ids alone, not at whether they have a record. A wormhole whose ids all point
// nowhere still counts as linked and stays out of the unlinked group.
bool ListsAnyDestination(const Stellar& stellar) {
    for (const std::int16_t id : stellar.id_list) {
        if (id >= kFirstScenarioId) {
            return true;
        }
    }
    return false;
}

// The stellar's system when it is valid and one of its twin group is visible; -1 otherwise.
std::int16_t ReachableSystem(GameState& game, std::int16_t stellar) {
    const std::int16_t system = Stellar_GetSystemIndex(game, stellar);
    if (system < 0 || System_ResolveVisibleTwin(game, system) < 0) {
        return kNone;
    }
    // The twin lookup above is just a test. What comes back is the stellar's own system index, not
    // the visible twin's.
    return system;
}

}  // namespace

std::int16_t Stellar_GetSystemIndex(GameState& game, std::int16_t stellar) {
    const Stellar* record = FindRecord(game, stellar);
    if (record == nullptr) {
        return kNone;
    }
    if (Table_AtIndex(game.scenario.systems, record->system_index) != nullptr) {
        return record->system_index;
    }
    return System_FindByStellar(game.scenario.systems, stellar);
}

std::int16_t Hypergate_FindDestination(GameState& game, std::int16_t gate, std::int16_t system) {
    const Stellar* record = FindRecord(game, gate);
    if (!HasFlags2(record, kStellarFlag2Hypergate) || system < 0) {
        return kNone;
    }
    // A copy: resolving twins must not hold a reference into the tables.
    const auto destinations = record->id_list;
    for (const std::int16_t destination : destinations) {
        const std::int16_t index = Stellar_GetSystemIndex(game, destination);
        // The caller must pass the visible twin's index. If a destination sits in system 12 and
        // the visible twin of 12 is 40, it matches a `system` of 40 and not one of 12.
        if (index >= 0 && System_ResolveVisibleTwin(game, index) == system) {
            return destination;
        }
    }
    return kNone;
}

std::int16_t Wormhole_PickDestination(GameState& game, std::int16_t wormhole) {
    const Stellar* record = FindRecord(game, wormhole);
    if (!HasFlags2(record, kStellarFlag2Wormhole)) {
        return kNone;
    }
    const auto destinations = record->id_list;
    const bool listed = ListsAnyDestination(*record);
    std::vector<std::int16_t> candidates;
    for (const std::int16_t destination : destinations) {
        if (FindRecord(game, destination) != nullptr && ReachableSystem(game, destination) >= 0) {
            // An id listed twice is pushed twice and so has twice the chance: a list of A, A, B
            // gives A two draws in three.
            candidates.push_back(destination);
        }
    }
    // `listed` was taken before the filtering, which keeps two empty results apart: a wormhole
    // with unusable destinations stops here, while one with no destinations goes on to the search
    // below.
    if (candidates.empty() && listed) {
        return kNone;
    }
    if (!listed) {
        // An unlinked wormhole leads to any other unlinked one in another system.
        const int count = Scenario_StellarCount(game.scenario);
        for (int i = 0; i < count; ++i) {
            // Stellar ids run on from kFirstScenarioId, so i = 0 is the first record and i = count
            // - 1 the last.
            const auto id = static_cast<std::int16_t>(kFirstScenarioId + i);
            const Stellar* other = FindRecord(game, id);
            // The wormhole cannot lead to itself, and one with destinations of its own is not a
            // random exit.
            if (id == wormhole || other == nullptr || !other->present || !HasFlags2(other, kStellarFlag2Wormhole) ||
                ListsAnyDestination(*other)) {
                continue;
            }
            const std::int16_t system = ReachableSystem(game, id);
            if (system >= 0 && system != game.player->current_system_id) {
                candidates.push_back(id);
            }
        }
    }
    // An empty list must stop here: the draw below would index into an empty vector.
    if (candidates.empty()) {
        return kNone;
    }
    const int pick = Random_UniformBelow(game, static_cast<int>(candidates.size()));
    return candidates[static_cast<std::size_t>(pick)];
}

std::string Travel_FormatArrivalBanner(GameState& game, const StarSystem& system, bool wormhole) {
    std::string text = wormhole ? Str_GameMessageTextOr(47, "Emerging in") : Str_GameMessageTextOr(46, "Entering");
    text += " ";
    text += system.name;
    text += " ";
    text += Str_GameMessageTextOr(48, "system on");
    text += " ";
    text += GameDate_Format(game.date, false, game.date_prefix, game.date_suffix);
    text += ".";
    // An id in the range is enough to count, even when the stellar behind it has no loaded record.
    const bool any_stellar = std::any_of(system.stellars.begin(), system.stellars.end(),
                                         [](std::int16_t id) { return id >= kFirstScenarioId; });
    if (!any_stellar) {
        text += " ";
        text += Str_GameMessageTextOr(49, "No stellar objects present.");
    }
    return text;
}

bool Travel_ArriveViaGate(GameState& game, std::int16_t destination, bool wormhole) {
    const Stellar* stellar = FindRecord(game, destination);
    if (stellar == nullptr) {
        return false;
    }
    const std::int16_t raw_system = Stellar_GetSystemIndex(game, destination);
    // The player enters the visible twin, not the system that the stellar's record names. A group
    // without a visible twin gives -1, which finds no table entry and refuses the transit below.
    const std::int16_t system = raw_system >= 0 ? System_ResolveVisibleTwin(game, raw_system) : kNone;
    const StarSystem* target = Table_AtIndex(game.scenario.systems, system);
    if (target == nullptr) {
        return false;
    }
    // The coordinates and the heading are read up front, so the calls below work from the values
    // found on entry.
    const float map_x = target->x;
    const float map_y = target->y;
    const float stellar_x = stellar->x;
    const float stellar_y = stellar->y;
    const bool fixed_heading =
        stellar->gate_flag && stellar->gate_value >= 0 && stellar->gate_value < kFullCircleDegrees;
    const int fixed_degrees = stellar->gate_value;

    Ship& player = *game.player;
    // The origin has to be saved before the next line overwrites the current system, or both would
    // name the destination.
    player.jump_origin_system_id = player.current_system_id;
    player.current_system_id = system;
    Spaceflight_ClearTransientObjects(game);
    System_MarkVisited(game, system, kVisitedLevel);
    game.starmap_center_x = map_x;
    game.starmap_center_y = map_y;

    player.pos_x = stellar_x;
    player.pos_y = stellar_y;
    // Only 0..359 is a fixed heading: a negative value is the data's "none" and gets a random one.
    const int degrees = fixed_heading ? fixed_degrees : Random_UniformBelow(game, kFullCircleDegrees);
    player.heading = static_cast<float>(degrees) * kRadiansPerDegree;
    // Half the top speed: a top_speed of 300 gives 300 / 100 * 0.5 = 1.5.
    player.speed = Player_RefreshShipStats(game).top_speed / kSpeedScale * kArrivalSpeedFactor;
    // Heading 0 points towards negative y: sin 0 = 0 and -cos 0 = -1 give a velocity of (0,
    // -speed). A heading of 90 degrees gives (speed, 0).
    player.vel_x = std::sin(player.heading) * player.speed;
    player.vel_y = -std::cos(player.heading) * player.speed;

    // Still a valid record: nothing above resizes the tables.
    Hud_SetStatusMessage(game, Travel_FormatArrivalBanner(game, *target, wormhole),
                         wormhole ? kWormholeBannerSteps : kHypergateBannerSteps);
    game.jump_out_sound_requested = true;
    game.asteroid_field_cleared = true;
    game.fade_level = 1.0f;
    game.screen_fade_mode = wormhole ? kFadeOutFast : kFadeOutSlow;

    // Drops whatever route was plotted, since it started from the system just left. Slot 0 holds
    // the present system and slot 1 the next hop, which is now empty.
    game.route.fill(kNone);
    game.route[0] = system;
    Travel_SetLinkSlot(game, kNone);
    game.hyperspace_mode = false;
    game.engaging = false;
    game.last_jump_days = 0;
    game.starmap_destination_system_id = kNone;
    game.engaged_stellar_id = kNone;
    game.destination_system_id = kNone;
    game.selected_stellar_id = kNone;
    game.landing_clearance = kNone;
    // A short-lived mark: Hyperspace_StepSequence clears it at the start of its next call.
    game.arrival_pending = true;
    player.nav_mode = kNone;
    game.mission_info_block_frames = kMissionInfoBlockFrames;
    return true;
}

}  // namespace game
