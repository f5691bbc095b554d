// Mission availability: the seventeen tests of a definition, the two sorted lists and the offer
// pass of a location.
#include "missions/mission_availability.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "flight/system_knowledge.hpp"
#include "missions/mission_expressions.hpp"
#include "missions/mission_targets.hpp"
#include "missions/system_visibility.hpp"
#include "scenario/control_expression.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Decides which mission definitions can be offered now and puts one of them to the player at a
// location. IsAvailable runs its tests in order and stops at the first that fails; the public
// query functions are thin wrappers around it. Mission_EvaluateAvailableMissions first refreshes
// system visibility, the expression results cached in `runtime_byte` and any stale targets, then
// builds both lists, because listing reads the cached results and does not evaluate the
// expressions again. Mission_OfferAtLocation takes the second of these lists, narrows it to one
// location and keeps the answer in the offered and declined marks of the game state.
constexpr int kFirstId = 128;
// Ids 128 to 2175 are stellar indices 0 to 2047 once kFirstId is taken off.
constexpr int kLastStellarId = 2175;
// An offer stellar this low marks a definition that is never offered.
constexpr std::int16_t kNeverOffered = -32000;
constexpr std::int16_t kAnyStellar = -1;
constexpr std::int16_t kDominatedHere = -32000;
// Both domination codes lie below -31999, the lowest value RecordTestPasses treats as an ordinary
// record limit, so they can't be mistaken for one.
constexpr std::int16_t kDominatedAnywhere = -32001;
constexpr std::int16_t kRollAlwaysPasses = 100;
// A pay below this is a price, the part beyond -50000: a pay of -60000 costs 10000 credits.
constexpr std::int32_t kPriceThreshold = -50000;
constexpr std::uint16_t kCargoRoomTested = 0x0001;  // second flag word
constexpr std::uint16_t kNeedsWarship = 0x2000;
constexpr std::uint16_t kNeedsNonWarship = 0x4000;
constexpr std::uint16_t kNeedsFuel = 0x0008;
constexpr float kFuelNeeded = 100.0f;
constexpr int kOfferWaitBase = 30;
constexpr int kOfferWaitSpan = 30;
constexpr std::size_t kDeclinedMarks = 1;
constexpr std::size_t kOfferedMarks = 0;

// Answers of Mission_RandomStellarExists per code, within one evaluation of the lists: 0 not asked
// yet, 1 no, 2 yes.
struct RandomStellarCache {
    // One entry for each 16-bit code, so a negative code needs no offset: -2 lands at 65534.
    std::array<std::uint8_t, 65536> answers{};
};

bool IsStellarId(int code) {
    return code >= kFirstId && code <= kLastStellarId;
}

// Without a cache the question is asked afresh on each call. A cache may only live as long as the
// game state behind the answers stays the same.
bool RandomStellarExists(const GameState& game, std::int16_t code, RandomStellarCache* cache) {
    if (cache == nullptr) {
        return Mission_RandomStellarExists(game, code);
    }
    std::uint8_t& answer = cache->answers[static_cast<std::uint16_t>(code)];
    if (answer == 0) {
        // A "no" is stored as 1, not 0, so that it is remembered too and the search isn't
        // repeated.
        answer = Mission_RandomStellarExists(game, code) ? 2 : 1;
    }
    return answer == 2;
}

const StarSystem* SystemAt(const GameState& game, int index) {
    return Table_AtIndex(game.scenario.systems, index);
}

// `stellar` is a table index, not an id, and `government` is -1 when there is none. The range of
// `code` picks the test and the offset within the range names the system or government; a code
// outside the ranges fails. The caller handles kAnyStellar before coming here.
bool StellarTestPasses(const GameState& game, std::int16_t code, int stellar, std::int16_t government) {
    const ScenarioTables& tables = game.scenario;
    if (IsStellarId(code)) {
        return stellar == code - kFirstId;
    }
    if (code >= 5000 && code <= 9998) {
        // The entries of the links are system ids; the code names a system index.
        const StarSystem* current = SystemAt(game, game.player->current_system_id);
        if (current == nullptr) {
            return false;
        }
        // Code 5003 passes when the current system has a link with id 131, which is system index
        // 3.
        return std::ranges::any_of(current->links, [&](std::int16_t link) { return link - kFirstId == code - 5000; });
    }
    if (code >= 10000 && code <= 14999) {
        // Code 10002 wants government index 2. No government (-1) can't match, as the offset is
        // never negative.
        return government == code - 10000;
    }
    if (code >= 15000 && code <= 19999) {
        return government != -1 && Government_AreAllied(tables, static_cast<std::int16_t>(code - 15000), government);
    }
    if (code >= 20000 && code <= 24999) {
        // A stellar without a government passes this test, since -1 differs from any offset. The
        // hostile and not-in-class tests below refuse it instead.
        return government != code - 20000;
    }
    if (code >= 25000 && code <= 29999) {
        return government != -1 && Government_AreHostile(tables, static_cast<std::int16_t>(code - 25000), government);
    }
    if (code >= 30000 && code <= 30999) {
        return Government_SharesClass(tables, static_cast<std::int16_t>(code - 30000), government);
    }
    if (code >= 31000 && code <= 31999) {
        return government != -1 && !Government_SharesClass(tables, static_cast<std::int16_t>(code - 31000), government);
    }
    return false;
}

// Zero asks for nothing, a positive value is a minimum and a negative one a maximum: 50 needs a
// record of 50 or better, -50 one of -50 or worse. A system outside the legal status table counts
// as record 0.
bool RecordTestPasses(const GameState& game, std::int16_t needed) {
    if (needed == 0) {
        return true;
    }
    const int system = game.player->current_system_id;
    const std::int16_t record = system >= 0 && static_cast<std::size_t>(system) < game.legal_status.size()
                                    ? game.legal_status[static_cast<std::size_t>(system)]
                                    : std::int16_t{0};
    if (needed >= 1) {
        return record >= needed;
    }
    if (needed >= -31999) {
        return record <= needed;
    }
    // With an offer in space the two domination codes are compared as plain limits, so this return
    // has to come before they are looked at.
    if (game.mission_offer_in_space) {
        return record <= needed;
    }
    if (needed == kDominatedHere) {
        const Stellar* stellar = Table_AtIndex(game.scenario.stellars, Mission_CurrentStellar(game));
        return stellar != nullptr && stellar->dominated;
    }
    if (needed == kDominatedAnywhere) {
        return std::ranges::any_of(game.scenario.stellars,
                                   [](const Stellar& stellar) { return stellar.present && stellar.dominated; });
    }
    return false;
}

// Adding 1000 to a code turns its test round: 130 wants ship class index 2 and 1130 refuses it,
// while 2130 wants a class tied to government index 2 and 3130 refuses that. Values outside the
// four ranges set no condition.
bool ShipTypePasses(const GameState& game, std::int16_t type) {
    const int own = game.player->ship_class_id;
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, own);
    if (type >= 128 && type <= 896) {
        return own == type - 128;
    }
    if (type >= 1128 && type <= 1896) {
        return own != type - 1128;
    }
    // A ship class that isn't in the table is linked to no government, so it fails the 2128 range
    // and passes the 3128 range.
    const auto linked = [&](int government) {
        return ship_class != nullptr && (ship_class->defence_government == government || ship_class->government == government);
    };
    if (type >= 2128 && type <= 2384) {
        return linked(type - 2128);
    }
    if (type >= 3128 && type <= 3384) {
        return !linked(type - 3128);
    }
    return true;
}

bool TravelCodePasses(const GameState& game, std::int16_t code, RandomStellarCache* cache) {
    if (IsStellarId(code)) {
        const Stellar* stellar = Table_AtIndex(game.scenario.stellars, code - kFirstId);
        return stellar != nullptr && stellar->loaded;
    }
    // Fixed stellar ids have returned above, so `code >= 1` here means the positive codes outside
    // 128 to 2175. The remaining codes, such as 0 and -1, pass without a check.
    if (code == -3 || code == -2 || code >= 1) {
        return RandomStellarExists(game, code, cache);
    }
    return true;
}

// A fixed destination in the twin group of the player's system is no destination at all.
bool DestinationOutsideHere(const GameState& game, std::int16_t code) {
    if (!IsStellarId(code)) {
        return true;
    }
    const Stellar* stellar = Table_AtIndex(game.scenario.stellars, code - kFirstId);
    if (stellar == nullptr || SystemAt(game, stellar->system_index) == nullptr) {
        return true;
    }
    const std::int16_t current = game.player->current_system_id;
    if (SystemAt(game, current) == nullptr) {
        return true;
    }
    // Comparing the heads of the groups makes two systems of one twin group count as the same
    // place, even when their indices differ.
    return System_GetTwinGroupHead(game, stellar->system_index) != System_GetTwinGroupHead(game, current);
}

// `game` is not const because `retest` writes the fresh expression result into the definition.
// That happens only after the location tests pass, so a definition refused earlier keeps its old
// cached result.
bool IsAvailable(GameState& game, std::int16_t definition, std::int16_t kind, bool ship_offer, bool retest,
                 RandomStellarCache* cache) {
    MissionDef* found = Table_AtIndex(game.scenario.missions, definition);
    if (found == nullptr || !found->loaded) {
        return false;
    }
    MissionDef& def = *found;
    // 1: never offered, or never rolled in.
    if (def.offer_stellar < kNeverOffered + 1 || def.value_10 < 1) {
        return false;
    }
    // 2: the location.
    if (def.value_4 == -1) {
        return false;
    }
    // A definition for ships needs a ship offer and ignores `kind`. For the others only board or
    // not board is compared: location 4 passes with kind 1, and Mission_OfferAtLocation checks the
    // exact location later.
    if (def.value_4 == kOfferShip) {
        if (!ship_offer) {
            return false;
        }
    } else if (ship_offer || (def.value_4 == kOfferBoard) != (kind == kOfferBoard)) {
        return false;
    }
    // 3, 4: where the player is.
    // Landing clears the flight selection, so a landed player is at the stellar he landed on; in
    // flight the selected stellar stands for where he is.
    const int here_id = game.selected_stellar_id;
    // Selected ids start at 128, so anything lower means that no stellar is selected.
    const int selected = here_id >= kFirstId ? here_id - kFirstId : -1;
    const int stellar = game.player_landed ? Mission_CurrentStellar(game) : selected;
    const Stellar* here = Table_AtIndex(game.scenario.stellars, stellar);
    const std::int16_t government = here != nullptr ? here->government : std::int16_t{-1};
    if (!ship_offer && def.offer_stellar != kAnyStellar && !StellarTestPasses(game, def.offer_stellar, stellar, government)) {
        return false;
    }
    // 5: the availability expression.
    if (retest) {
        def.runtime_byte = Mission_TestControlExpression(game, def.availability_test);
    }
    if (!def.runtime_byte) {
        return false;
    }
    // 6, 7: record and rating.
    if (!RecordTestPasses(game, def.value_6)) {
        return false;
    }
    // A `value_8` below 1 makes no demand on the combat rating.
    if (def.value_8 >= 1 && game.combat_rating < def.value_8) {
        return false;
    }
    // 8: the roll.
    if (def.value_10 < kRollAlwaysPasses) {
        // The roll passes up to and including the chance: with `value_10` at 40 a roll of 40
        // passes and 41 fails. A missing roll counts as 0, which passes because `value_10` is at
        // least 1 here.
        const std::int16_t roll = static_cast<std::size_t>(definition) < game.mission_availability_rolls.size()
                                      ? game.mission_availability_rolls[static_cast<std::size_t>(definition)]
                                      : std::int16_t{0};
        if (roll > def.value_10) {
            return false;
        }
    }
    // 9: cargo room.
    const bool room_tested = ship_offer ? def.cargo_quantity >= 1
                                        : (static_cast<std::uint16_t>(def.flags_secondary) & kCargoRoomTested) != 0;
    // A ship's offer tests the room whenever there is cargo; other offers do so only when the
    // definition's second flag word asks for it.
    if (room_tested && Player_FreeCargoSpace(game) < def.cargo_quantity) {
        return false;
    }
    // 10, 11, 12: bits, ship type and kind.
    if (!Player_MeetsRequiredBits(game, static_cast<std::uint32_t>(def.require_bits_high),
                                  static_cast<std::uint32_t>(def.require_bits_low))) {
        return false;
    }
    if (!ShipTypePasses(game, def.value_90)) {
        return false;
    }
    const ShipClass* own_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    // Behaviours from 3 up count as a warship. An unknown class gets 0 and so counts as a
    // non-warship.
    const int behaviour = own_class != nullptr ? own_class->default_ai_behavior : 0;
    const auto flags = static_cast<std::uint16_t>(def.flags_primary);
    if ((flags & kNeedsWarship) != 0 && behaviour < 3) {
        return false;
    }
    if ((flags & kNeedsNonWarship) != 0 && behaviour > 2) {
        return false;
    }
    // 13: the price.
    if (def.pay < kPriceThreshold && game.player->credits < kPriceThreshold - def.pay) {
        return false;
    }
    // 14, 15: the destinations.
    if (!TravelCodePasses(game, def.travel_locator, cache) || !TravelCodePasses(game, def.return_locator, cache)) {
        return false;
    }
    // Only definitions without a fixed offer stellar get this test; one tied to a stellar may also
    // lead to a place in the same system.
    if (!IsStellarId(def.offer_stellar) &&
        (!DestinationOutsideHere(game, def.travel_locator) || !DestinationOutsideHere(game, def.return_locator))) {
        return false;
    }
    // 16: fuel.
    if ((flags & kNeedsFuel) != 0 && game.player->fuel_points < kFuelNeeded) {
        return false;
    }
    // 17: not already under way.
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        // A freed slot keeps its old `template_id`, so the active flag has to be tested along with
        // it.
        if (game.mission_status[slot].active && game.mission_slots[slot].template_id == definition) {
            return false;
        }
    }
    return true;
}

std::vector<std::int16_t> ListAvailable(GameState& game, std::int16_t kind, RandomStellarCache* cache) {
    std::vector<std::int16_t> list;
    const auto& missions = game.scenario.missions;
    // Indices are handed on as 16-bit signed numbers, so the scan stops at 32767, before they
    // would turn negative.
    for (std::size_t d = 0; d < missions.size() && d <= 0x7fff; ++d) {
        if (missions[d].loaded && IsAvailable(game, static_cast<std::int16_t>(d), kind, false, false, cache)) {
            list.push_back(static_cast<std::int16_t>(d));
        }
    }
    // The sort has to be stable: the scan added the indices in rising order, and equal weights
    // must keep it.
    std::ranges::stable_sort(list, [&](std::int16_t a, std::int16_t b) {
        return missions[static_cast<std::size_t>(a)].value_1952 > missions[static_cast<std::size_t>(b)].value_1952;
    });
    return list;
}

}  // namespace

bool Mission_IsAvailable(GameState& game, std::int16_t definition, std::int16_t kind, bool ship_offer, bool retest) {
    return IsAvailable(game, definition, kind, ship_offer, retest, nullptr);
}

// The board kind passed on doesn't affect a ship offer, since IsAvailable settles that case
// without looking at the kind.
bool Mission_IsShipOfferAvailable(GameState& game, std::int16_t definition, bool ship_offer, bool test_expression) {
    if (definition < 0 || static_cast<std::size_t>(definition) >= game.scenario.missions.size()) {
        return false;
    }
    return Mission_IsAvailable(game, definition, kOfferBoard, ship_offer, test_expression);
}

std::vector<std::int16_t> Mission_ListAvailable(GameState& game, std::int16_t kind) {
    return ListAvailable(game, kind, nullptr);
}

MissionListEvaluation Mission_EvaluateAvailableMissions(GameState& game) {
    System_UpdateVisibility(game);
    const ControlExpressionState answerers = MissionControlExpressionState(game);
    for (MissionDef& def : game.scenario.missions) {
        // The `&&` keeps ControlExpression_Evaluate away from definitions that aren't loaded or
        // are never offered; they simply get false.
        def.runtime_byte = def.loaded && def.offer_stellar != kNeverOffered &&
                           ControlExpression_Evaluate(def.availability_test, answerers);
    }
    // Targets are resolved again only when marked stale, so repeated evaluations leave the
    // destinations and cargo that acceptance later copies into a slot unchanged.
    if (game.mission_rolls_stale) {
        const std::size_t count = std::min<std::size_t>(game.scenario.missions.size(), 0x7fff);
        for (std::size_t d = 0; d < count; ++d) {
            if (game.scenario.missions[d].loaded) {
                Mission_ResolveDefinitionTargets(game, static_cast<std::int16_t>(d));
            }
        }
        game.mission_rolls_stale = false;
    }
    // One call answers each random destination code once.
    auto cache = std::make_unique<RandomStellarCache>();
    MissionListEvaluation lists;
    // Both lists share the cache, so a destination code used on the board and elsewhere gets the
    // same answer. It is dropped on return and can't outlive a change of the game state.
    lists.bbsMissions = ListAvailable(game, 0, cache.get());
    lists.otherMissions = ListAvailable(game, 1, cache.get());
    lists.hasOtherMissions = !lists.otherMissions.empty();
    return lists;
}

bool Mission_OfferAtLocation(GameState& game, std::int16_t code, std::uint64_t clock_ms,
                             const MissionOfferCallback& offer) {
    auto& offered = game.mission_offer_marks[kOfferedMarks];
    auto& declined = game.mission_offer_marks[kDeclinedMarks];
    // A change of location forgets what was declined, but a move to the spaceport keeps those
    // marks. Going from the bar to the spaceport and back clears them on the return, because the
    // spaceport has become the last location. The offered marks are not touched here.
    if (code != game.mission_offer_location) {
        if (code != kOfferSpaceport) {
            declined.fill(0);
        }
        game.mission_offer_location = code;
    }
    const MissionListEvaluation lists = Mission_EvaluateAvailableMissions(game);
    for (const std::int16_t d : lists.otherMissions) {
        const auto index = static_cast<std::size_t>(d);
        // The bounds tests come first because the mark arrays and the mission table may differ in
        // length.
        if (index >= offered.size() || index >= game.scenario.missions.size() ||
            game.scenario.missions[index].value_4 != code || offered[index] != 0 || declined[index] != 0) {
            continue;
        }
        // Without a callback the mission counts as declined, so the next pass moves on to another
        // one.
        const MissionOfferResult result = offer ? offer(d) : MissionOfferResult::NotAccepted;
        if (result == MissionOfferResult::NotAccepted) {
            declined[index] = 1;
        } else {
            offered[index] = 1;
        }
        // Multiplying before dividing keeps fractions of a second: 2500 ms gives tick 150, and the
        // next offer then waits until tick 180 to 209.
        game.tick_60hz = static_cast<std::uint32_t>(clock_ms * 60 / 1000);
        game.service_offer_counter =
            game.tick_60hz + kOfferWaitBase + static_cast<std::uint32_t>(Random_UniformBelow(game, kOfferWaitSpan));
        // One call makes at most one offer; the caller comes back for the next mission.
        return true;
    }
    return false;
}

void Mission_ResetOfferLocation(GameState& game) {
    // -1 is no location code, so the next pass always sees a change of location.
    game.mission_offer_location = -1;
}

}  // namespace game
