// Mission target resolution on a small galaxy: four systems (Home - Near - the twin pair Twin A /
// Twin B) and eight stellars of five governments. The codes, the random choices replayed on a
// plain engine, the ship-system codes, the auxiliary ships' systems and the stellar identities.
#include "missions/mission_targets.hpp"
#include "missions/bounded_draws.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "missions/system_visibility.hpp"
#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// System indexes.
constexpr int kHome = 0;
// Near lies between the other two, one hyperlink from Home and one from either twin, so the
// distance rule for destinations rules it out from both ends.
constexpr int kNear = 1;
// Twin A carries the condition "!b500" and Twin B "b500", so exactly one of the two is visible at
// a time, and with the bit clear it is Twin A.
constexpr int kTwinA = 2;
constexpr int kTwinB = 3;
// Stellar indexes.
constexpr int kHomePort = 0;
constexpr int kHomeStation = 1;
constexpr int kNearPort = 2;
constexpr int kNearRock = 3;  // uninhabited, of the government that ignores crimes (0x800)
constexpr int kTwinPort = 4;  // listed by both twins
constexpr int kTwinOnly = 5;  // listed by Twin A alone: no whole-group destination
constexpr int kFarRock = 6;   // uninhabited, without government, listed by both twins
constexpr int kGuildHall = 7;
// Government indexes.
constexpr std::int16_t kConcord = 0;
constexpr std::int16_t kLeague = 1;   // allied with the Concord
constexpr std::int16_t kReavers = 2;  // hostile to the Concord
constexpr std::int16_t kHermits = 3;  // flag 0x800
constexpr std::int16_t kGuild = 4;    // shares a class with the Concord
constexpr std::int16_t kXeno = 5;     // flag 0x0001, hostile to all

// Writing this control bit swaps the visible twin. The change takes effect through
// System_UpdateVisibility, so a test that writes the bit calls the update before it queries
// anything.
constexpr std::int16_t kTwinBit = 500;

// Table ids start at 128 while the resolved targets are plain indexes: Near Port is id 130 in a
// system's stellar list and index 2 in a result. Mixing the two shifts a target by 128.
std::int16_t Id(int index) {
    return static_cast<std::int16_t>(index + game::kFirstScenarioId);
}

// GoogleTest builds a new fixture object for each test, so a test may rewrite tables, links,
// control bits and the player without undoing it. Many expected sets below follow from this one
// galaxy: a changed link, flag or class here shifts results in several tests at once.
class MissionTargetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder t;
        game::StarSystem& home = t.System(Id(kHome), "Home");
        home.links[0] = Id(kNear);
        home.stellars[0] = Id(kHomePort);
        home.stellars[1] = Id(kHomeStation);
        home.government = kConcord;
        game::StarSystem& near = t.System(Id(kNear), "Near");
        near.x = 100;
        near.links[0] = Id(kHome);
        near.links[1] = Id(kTwinA);
        // All sixteen entries are written here, with -1 marking an empty one.
        near.stellars = {
            Id(kNearPort), Id(kNearRock), Id(kGuildHall), -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        near.government = kLeague;
        game::StarSystem& twin_a = t.System(Id(kTwinA), "Twin A");
        // Both twins sit at x = 200 under different names. The shared position, not the name, is
        // what they have in common as a group.
        twin_a.x = 200;
        twin_a.links[0] = Id(kNear);
        twin_a.stellars[0] = Id(kTwinPort);
        // Twin B does not repeat this entry, which makes Twin Only fail the whole-group test
        // although it is inhabited and can be landed on.
        twin_a.stellars[1] = Id(kTwinOnly);
        twin_a.stellars[2] = Id(kFarRock);
        twin_a.government = kReavers;
        twin_a.text_150 = "!b500";
        game::StarSystem& twin_b = t.System(Id(kTwinB), "Twin B");
        twin_b.x = 200;
        twin_b.links[0] = Id(kNear);
        // Far Rock is entry 0 here but entry 2 in Twin A, so the whole-group check must search the
        // lists and cannot compare them entry by entry.
        twin_b.stellars[0] = Id(kFarRock);
        twin_b.stellars[1] = Id(kTwinPort);
        twin_b.text_150 = "b500";

        // Every stellar gets the landing flag, so candidates differ by government, habitation and
        // place alone. A test that needs an unlandable stellar clears the flag itself.
        const auto stellar = [&](int index, const char* name, std::int16_t government, std::int32_t flags) {
            game::Stellar& s = t.Stellar(Id(index), name);
            s.government = government;
            s.flags = flags | game::kStellarFlagCanLand;
            s.live_flags = s.flags;
        };
        stellar(kHomePort, "Home Port", kConcord, 0);
        stellar(kHomeStation, "Home Station", kConcord, game::kStellarFlagStation);
        stellar(kNearPort, "Near Port", kLeague, 0);
        stellar(kNearRock, "Near Rock", kHermits, game::kStellarFlagUninhabited);
        stellar(kTwinPort, "Twin Port", kReavers, 0);
        stellar(kTwinOnly, "Twin Only", kGuild, 0);
        stellar(kFarRock, "Far Rock", -1, game::kStellarFlagUninhabited);
        stellar(kGuildHall, "Guild Hall", kGuild, 0);

        game::Government& concord = t.Government(Id(kConcord), "Concord");
        // Relations work through class numbers, not government indexes. The Concord is in class 1
        // and names class 2 as its ally; the League carries 2 in its second class entry, so the
        // match must look beyond the first.
        concord.class_ids[0] = 1;
        concord.ally_ids[0] = 2;
        t.Government(Id(kLeague), "League").class_ids[1] = 2;
        game::Government& reavers = t.Government(Id(kReavers), "Reavers");
        reavers.class_ids[0] = 3;
        // Hostility is declared from this side alone: the Concord lists no enemy, yet 25000 +
        // kConcord is expected to find the Reavers. Class 1 also covers the Guild.
        reavers.enemy_ids[0] = 1;
        game::Government& hermits = t.Government(Id(kHermits), "Hermits");
        hermits.class_ids[0] = 4;
        hermits.flags_primary = game::kGovernmentFlagIgnoresCrimes;
        // Sharing class 1 makes the Guild the one match for 30000 + kConcord, a code that leaves
        // out the Concord itself.
        t.Government(Id(kGuild), "Guild").class_ids[0] = 1;
        game::Government& xeno = t.Government(Id(kXeno), "Xeno");
        xeno.class_ids[0] = 6;
        xeno.flags_primary = game::kGovernmentFlagXenophobic;

        // Id 128 becomes definition index 0, the one the tests edit through Definition(0).
        t.Mission(128, "Test run");
        game_->scenario = t.FinishGalaxy().Take();
        game_->player->current_system_id = kHome;
        // The update fills the system_index of the stellars, which target resolution reads later,
        // so it has to run after the tables and the current system are in place.
        game::System_UpdateVisibility(*game_);
    }

    game::MissionDef& Definition(int index) { return game_->scenario.missions[static_cast<std::size_t>(index)]; }
    // Resolved targets live in the game state beside the definitions, at the same index. The
    // definition keeps its codes and can therefore be resolved again and again with other inputs.
    const game::MissionDefTargets& Targets(int index) const {
        return game_->mission_def_state[static_cast<std::size_t>(index)];
    }

    // The player landed on a stellar: the reference of a definition.
    void LandOn(int stellar) { game_->player->ai_secondary_target_slot = Id(stellar); }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

// With reference and exclusion both -1 the distance rule is out of play, so these sets show what a
// code alone accepts. The code bands are offsets plus a government index: 10000 its own, 15000
// allies, 20000 others, 25000 enemies, 30000 the same class, 31000 another class.
TEST_F(MissionTargetsTest, StellarCodesWithoutReference) {
    struct Case {
        std::int16_t code;
        std::set<int> candidates;
    };
    const std::vector<Case> cases = {
        {-2, {kHomePort, kNearPort, kTwinPort, kGuildHall}},  // Twin Only is not listed by the whole group
        {-3, {kNearRock, kFarRock}},
        {10000 + kConcord, {kHomePort, kHomeStation}},
        {10000 + kHermits, {kNearRock}},  // uninhabited, but its government has 0x800
        {10000 + kReavers, {kTwinPort}},
        {15000 + kConcord, {kNearPort}},
        {20000 + kConcord, {kNearPort, kTwinPort, kGuildHall}},
        {25000 + kConcord, {kTwinPort}},
        {30000 + kConcord, {kGuildHall}},
        {31000 + kConcord, {kNearPort, kTwinPort}},
        {0, {}},
        {-5, {}},
        {9999, {}},
        {32000, {}},
    };
    for (const Case& c : cases) {
        std::set<int> found;
        // The scan runs one index past each end of the 0 to 2047 table, so -1 and 2048 must be
        // refused and not read.
        for (int i = -1; i <= 2048; ++i) {
            if (game::Mission_IsStellarCandidate(*game_, c.code, i, -1, -1)) {
                found.insert(i);
            }
        }
        EXPECT_EQ(found, c.candidates) << c.code;
        // The existence check has to agree with the full scan, because a draw for a code without
        // candidates could not hit anything.
        EXPECT_EQ(game::Mission_RandomStellarExists(*game_, c.code), !c.candidates.empty()) << c.code;
    }
    // The reference and the excluded stellar never qualify; an unlandable one neither.
    EXPECT_FALSE(game::Mission_IsStellarCandidate(*game_, -2, kTwinPort, kTwinPort, -1));
    EXPECT_FALSE(game::Mission_IsStellarCandidate(*game_, -2, kTwinPort, -1, kTwinPort));
    // Near Port qualified for -2 in the table above. Clearing the flag in flags while live_flags
    // keeps it shows which of the two fields decides.
    game_->scenario.stellars[kNearPort].flags &= ~game::kStellarFlagCanLand;
    EXPECT_FALSE(game::Mission_IsStellarCandidate(*game_, -2, kNearPort, -1, -1));
}

TEST_F(MissionTargetsTest, FixedAndHereCodes) {
    struct Case {
        std::int16_t code;
        std::int16_t reference;
        std::int16_t excluded;
        std::int16_t fallback;
        std::int16_t expected;
    };
    // Here -1 and -4 hand back the reference even when it is -1, without using the fallback. Fixed
    // ids lose 128, so 130 gives 2, unless that stellar is the excluded one; then the fallback 7
    // is returned, as it is for 0 to 127.
    const std::vector<Case> cases = {
        {-1, 3, -1, 7, 3},
        {-4, 3, -1, 7, 3},
        {-1, -1, -1, 7, -1},
        {1, 3, -1, 7, 7},
        {127, 3, -1, 7, 7},
        {Id(kNearPort), 0, -1, 7, kNearPort},
        {Id(kNearPort), 0, kNearPort, 7, 7},
        {2175, 0, -1, 7, 2047},  // an empty slot of the table still names that index
        {0, 0, -1, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Mission_ResolveStellarCode(*game_, c.code, c.reference, c.excluded, c.fallback), c.expected)
            << c.code;
    }
}

TEST_F(MissionTargetsTest, RandomDestinationsLeaveTheReferenceGroupAndItsNeighbours) {
    // From Home only the twin group is far enough; from Twin Port only Home.
    for (int seed = 0; seed < 20; ++seed) {
        // One candidate remains in each of these three calls, so the seed may change how many
        // draws are needed but never the answer.
        game_->random.seed(static_cast<std::uint32_t>(seed));
        EXPECT_EQ(game::Mission_ResolveStellarCode(*game_, -2, kHomePort, -1, -1), kTwinPort);
        EXPECT_EQ(game::Mission_ResolveStellarCode(*game_, -2, kTwinPort, -1, -1), kHomePort);
        EXPECT_EQ(game::Mission_ResolveStellarCode(*game_, -3, kHomePort, -1, -1), kFarRock);
    }
    // Near is one hyperlink from both and is never a destination from either.
    for (int reference : {kHomePort, kTwinPort}) {
        for (int s : {kNearPort, kNearRock, kGuildHall}) {
            EXPECT_FALSE(game::Stellar_IsDistinctDestination(*game_, s, reference)) << s << " from " << reference;
        }
    }
    EXPECT_FALSE(game::Stellar_IsDistinctDestination(*game_, kHomeStation, kHomePort));  // same system
    // Seen from Far Rock in Twin B, Twin Port linked to Twin A lies in the same group.
    game::ControlBit_Write(*game_, kTwinBit, true);
    game::System_UpdateVisibility(*game_);
    // The next check needs Far Rock linked to Twin B, so the test stops here if the update did not
    // move the link.
    ASSERT_EQ(game_->scenario.stellars[kFarRock].system_index, kTwinB);
    // The link is forced back to the hidden twin. The two stellars now have different system
    // indexes, 2 and 3, and must still count as one place.
    game_->scenario.stellars[kTwinPort].system_index = kTwinA;
    EXPECT_FALSE(game::Stellar_IsDistinctDestination(*game_, kTwinPort, kFarRock));
    // Without a reference: placed, and listed by the whole group.
    EXPECT_TRUE(game::Stellar_IsDistinctDestination(*game_, kTwinPort, -1));
    EXPECT_FALSE(game::Stellar_IsDistinctDestination(*game_, kTwinOnly, -1));
    EXPECT_FALSE(game::Stellar_IsDistinctDestination(*game_, 100, -1));  // not placed
    EXPECT_TRUE(game::Stellar_ListedInWholeTwinChain(*game_, kTwinB, Id(kFarRock)));
    EXPECT_FALSE(game::Stellar_ListedInWholeTwinChain(*game_, kTwinA, Id(kTwinOnly)));
    // No system, no group: -1 must give false instead of an empty list of twins that passes by
    // default.
    EXPECT_FALSE(game::Stellar_ListedInWholeTwinChain(*game_, -1, Id(kFarRock)));
}

TEST_F(MissionTargetsTest, DefinitionTargetsByTheirCodes) {
    game::MissionDef& def = Definition(0);
    // Home Port is the reference for -4 and for the random codes. A travel code of -1 does not use
    // it: that row expects no travel stellar at all.
    LandOn(kHomePort);
    struct Case {
        const char* what;
        std::int16_t travel;
        std::int16_t back;
        std::int16_t expected_travel;
        std::int16_t expected_return;
    };
    // In the random return row Twin Port is the only stellar far enough from Home Port, but it is
    // already the travel stellar. The draw has nothing left to pick and the return falls back to
    // the travel stellar.
    const std::vector<Case> cases = {
        {"return -1 is the travel stellar", Id(kTwinPort), -1, kTwinPort, kTwinPort},
        {"both -1: neither", -1, -1, -1, -1},
        {"travel 1..127 is none", 5, -1, -1, -1},
        {"travel 1..127 with a fixed return", 127, Id(kNearPort), -1, kNearPort},
        {"return equal to the travel stellar", Id(kNearPort), Id(kNearPort), kNearPort, kNearPort},
        {"random return without other candidates", Id(kTwinPort), -2, kTwinPort, kTwinPort},
        {"here", -4, -1, kHomePort, kHomePort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        def.travel_locator = c.travel;
        def.return_locator = c.back;
        game::Mission_ResolveDefinitionTargets(*game_, 0);
        EXPECT_EQ(Targets(0).travel_stellar_id, c.expected_travel);
        EXPECT_EQ(Targets(0).return_stellar_id, c.expected_return);
    }
    // Ignored: negative, past 999 or the table, not loaded.
    def.travel_locator = Id(kNearPort);
    // The last row left Home Port in the targets. The locator now says Near Port, so resolving an
    // unloaded definition by mistake would turn the 0 into a 2.
    def.loaded = false;
    game::Mission_ResolveDefinitionTargets(*game_, 0);
    EXPECT_EQ(Targets(0).travel_stellar_id, kHomePort);
    for (std::int16_t index : {std::int16_t{-1}, std::int16_t{1000}, std::int16_t{-32768}}) {
        game::Mission_ResolveDefinitionTargets(*game_, index);  // must not touch anything
    }
}

TEST_F(MissionTargetsTest, HereInSpaceIsTheFirstStellarOfTheSystemOrNone) {
    game::MissionDef& def = Definition(0);
    def.travel_locator = -4;
    def.return_locator = -1;
    // This switch changes where the reference comes from: the current system's stellar list in
    // space, the player's landing target otherwise.
    game_->mission_offer_in_space = true;
    LandOn(kNearPort);  // ignored in space
    game::Mission_ResolveDefinitionTargets(*game_, 0);
    EXPECT_EQ(Targets(0).travel_stellar_id, kHomePort);
    // A system without stellars has no reference.
    game_->scenario.systems[kHome].stellars.fill(-1);
    // With no reference, -4 resolves to -1, and both the travel system and the return stellar
    // follow it to -1 instead of keeping the earlier Home Port.
    game::Mission_ResolveDefinitionTargets(*game_, 0);
    EXPECT_EQ(Targets(0).travel_stellar_id, -1);
    EXPECT_EQ(Targets(0).travel_system_id, -1);
    EXPECT_EQ(Targets(0).return_stellar_id, -1);
    // Landed, the selected stellar stands in when the secondary target is none.
    game_->mission_offer_in_space = false;
    // The secondary target goes first when landed, so it must be cleared before the selected
    // stellar can be used.
    game_->player->ai_secondary_target_slot = -1;
    game_->selected_stellar_id = Id(kGuildHall);
    game::Mission_ResolveDefinitionTargets(*game_, 0);
    EXPECT_EQ(Targets(0).travel_stellar_id, kGuildHall);
}

TEST_F(MissionTargetsTest, TravelSystemIsTheVisibleTwinReturnSystemTheRawLink) {
    game::ControlBit_Write(*game_, kTwinBit, true);
    game::System_UpdateVisibility(*game_);
    // A stellar linked to the now invisible Twin A.
    game_->scenario.stellars[kTwinPort].system_index = kTwinA;
    // Both codes name the same stellar, so any difference between the two system results comes
    // from how each system is looked up.
    game::MissionDef& def = Definition(0);
    def.travel_locator = Id(kTwinPort);
    def.return_locator = Id(kTwinPort);
    LandOn(kHomePort);
    game::Mission_ResolveDefinitionTargets(*game_, 0);
    EXPECT_EQ(Targets(0).travel_stellar_id, kTwinPort);
    EXPECT_EQ(Targets(0).travel_system_id, kTwinB);
    EXPECT_EQ(Targets(0).return_stellar_id, kTwinPort);
    EXPECT_EQ(Targets(0).return_system_id, kTwinA);
    // A stellar without a link of its own takes the first system that lists it, visible ones first.
    game_->scenario.stellars[kTwinPort].system_index = -1;
    // Twin A comes first in the table and lists Twin Port as well, so the answer Twin B shows that
    // visibility outranks table order. Without a raw link the return system takes the same path.
    game::Mission_ResolveDefinitionTargets(*game_, 0);
    EXPECT_EQ(Targets(0).travel_system_id, kTwinB);
    EXPECT_EQ(Targets(0).return_system_id, kTwinB);
}

TEST_F(MissionTargetsTest, CargoTonsRewardAndDeadline) {
    game::MissionDef& def = Definition(0);
    def.travel_locator = Id(kNearPort);
    def.pay = 4321;
    def.time_limit = 10;
    game_->date = {1188, 3, 1};
    struct Case {
        std::int16_t quantity;
        int low;
        int high;
    };
    // A negative quantity -n means n / 2 plus a draw below n: -10 gives 5 + 0..9, so 5 to 14, and
    // -2 gives 1 + 0..1. For -1 both parts are 0. The value -32768 has no positive counterpart in
    // 16 bits and gives 0 tons.
    const std::vector<Case> cases = {{-10, 5, 14}, {-1, 0, 0}, {-32768, 0, 0}, {0, 0, 0}, {12, 12, 12}, {-2, 1, 2}};
    for (const Case& c : cases) {
        def.cargo_quantity = c.quantity;
        std::set<int> seen;
        for (int seed = 0; seed < 200; ++seed) {
            game_->random.seed(static_cast<std::uint32_t>(seed));
            game::Mission_ResolveDefinitionTargets(*game_, 0);
            seen.insert(Targets(0).cargo_qty_tons);
        }
        EXPECT_EQ(*seen.begin(), c.low) << c.quantity;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.quantity;
        // Lowest, highest and count together prove that no value in between is skipped: for -10
        // that is 14 - 5 + 1 = 10 different results over the 200 seeds.
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.quantity;
    }
    struct CargoCase {
        std::int16_t type;
        int low;
        int high;
    };
    // Type 1000 stands for a draw among the six commodities 0 to 5. Types up to 999 pass through
    // unchanged, while 1001 and -5 give -1, no cargo.
    for (const CargoCase& c :
         std::vector<CargoCase>{{1000, 0, 5}, {3, 3, 3}, {999, 999, 999}, {1001, -1, -1}, {-5, -1, -1}}) {
        def.cargo_type = c.type;
        std::set<int> seen;
        for (int seed = 0; seed < 100; ++seed) {
            game_->random.seed(static_cast<std::uint32_t>(seed));
            game::Mission_ResolveDefinitionTargets(*game_, 0);
            seen.insert(Targets(0).cargo_type_id);
        }
        EXPECT_EQ(*seen.begin(), c.low) << c.type;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.type;
    }
    EXPECT_EQ(Targets(0).reward, 4321);
    EXPECT_EQ(Targets(0).deadline, game::GameDate_DaysFromToday(*game_, 10));
    // Without a time limit the previous deadline stays.
    const game::GameDate previous = Targets(0).deadline;
    // The date moves along with the limit, so a deadline wrongly computed again from today would
    // differ from the saved one.
    def.time_limit = 0;
    game_->date = {1189, 1, 1};
    game::Mission_ResolveDefinitionTargets(*game_, 0);
    EXPECT_EQ(Targets(0).deadline, previous);
}

// The draws, in order: travel candidates, return candidates, the commodity, the tons. Replayed on a
// plain engine with the same seed, the game's engine ends in the same state.
TEST_F(MissionTargetsTest, ResolveDrawsReplayOnAPlainEngine) {
    game::MissionDef& def = Definition(0);
    def.travel_locator = -2;  // only Twin Port qualifies from Home Port
    // The return is drawn with Home Port as reference, not the travel stellar: Far Rock shares the
    // twin group with Twin Port and could not qualify from there.
    def.return_locator = -3;  // only Far Rock
    def.cargo_type = 1000;
    def.cargo_quantity = -10;
    LandOn(kHomePort);
    for (std::uint32_t seed : {1u, 77u, 4242u}) {
        game_->random.seed(seed);
        game::Mission_ResolveDefinitionTargets(*game_, 0);
        std::mt19937 replay(seed);
        int draws = 0;
        // Shifting by 21 keeps the top 11 bits, a number from 0 to 2047 that covers the stellar
        // table. Misses are drawn again. This loop has no bound of its own, so a seed added to the
        // list must hit within the 65,536 draws after which the game stops.
        while ((static_cast<std::uint32_t>(replay()) >> 21) != static_cast<std::uint32_t>(kTwinPort)) {
            ++draws;
        }
        while ((static_cast<std::uint32_t>(replay()) >> 21) != static_cast<std::uint32_t>(kFarRock)) {
            ++draws;
        }
        // The commodity is drawn before the tons. Swapping the two lines would feed each the
        // other's random number and break the match.
        const int cargo = game::Random_UniformBelow(replay, 6);
        const int tons = 5 + game::Random_UniformBelow(replay, 10);
        EXPECT_EQ(Targets(0).travel_stellar_id, kTwinPort);
        EXPECT_EQ(Targets(0).travel_system_id, kTwinA);
        EXPECT_EQ(Targets(0).return_stellar_id, kFarRock);
        EXPECT_EQ(Targets(0).return_system_id, kTwinA);
        EXPECT_EQ(Targets(0).cargo_type_id, cargo);
        EXPECT_EQ(Targets(0).cargo_qty_tons, tons);
        // Comparing whole engine states also catches an extra or missing draw that happens to
        // leave the resolved values right.
        EXPECT_TRUE(game_->random == replay) << "seed " << seed << " after " << draws << " misses";
    }
}

TEST_F(MissionTargetsTest, ShipSystemCodes) {
    struct Case {
        std::int16_t code;
        std::set<int> results;
    };
    // Systems are not held to the distance rule of stellars: Near, one link from Home, is a valid
    // result. Fixed ids ignore visibility, so hidden Twin B is returned as named, while random
    // codes skip it. Code 9999 asks for a system without government; that is Twin B alone, hence
    // -1 here.
    const std::vector<Case> cases = {
        {-1, {kHome}},
        {-6, {kHome}},
        {0, {kHome}},
        {Id(kTwinB), {kTwinB}},
        {2175, {2047}},
        {-2, {kNear, kTwinA}},
        {-5, {kNear}},
        {10000 + kLeague, {kNear}},
        {9999, {-1}},
        {15000 + kConcord, {kNear}},
        {20000 + kConcord, {kNear, kTwinA}},
        {25000 + kConcord, {kTwinA}},
        {30000 + kConcord, {-1}},  // the Concord's own group is left out
        {31000 + kConcord, {kNear, kTwinA}},
        {32000, {kHome}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        // Sets with two members need both to turn up, so the seeds must be varied enough; a single
        // seed could show just one of them.
        for (int seed = 0; seed < 40; ++seed) {
            game_->random.seed(static_cast<std::uint32_t>(seed));
            seen.insert(game::Mission_ResolveShipSystemCode(*game_, c.code));
        }
        EXPECT_EQ(seen, c.results) << c.code;
    }
    // With bit 500 Twin B stands in for Twin A: it has no government.
    game::ControlBit_Write(*game_, kTwinBit, true);
    game::System_UpdateVisibility(*game_);
    EXPECT_EQ(game::Mission_PickRandomSystem(*game_, 9999, kHome), kTwinB);
    // Twin A as the reference rules out Twin B as well, although the reference itself is the
    // hidden one of the pair.
    EXPECT_EQ(game::Mission_PickRandomSystem(*game_, 9999, kTwinA), -1);       // the same group
    EXPECT_FALSE(game::Mission_IsSystemCandidate(*game_, -2, kTwinA, kHome));  // invisible
}

TEST_F(MissionTargetsTest, LinkedSystemCodeFallsBackToTheCurrentSystem) {
    // -5 from Near: Home and the twin group; with every link invisible, Near itself.
    game_->player->current_system_id = kNear;
    std::set<int> seen;
    for (int seed = 0; seed < 40; ++seed) {
        game_->random.seed(static_cast<std::uint32_t>(seed));
        seen.insert(game::Mission_ResolveShipSystemCode(*game_, -5));
    }
    EXPECT_EQ(seen, (std::set<int>{kHome, kTwinA}));
    // Bit 1 is not set in this test, so the condition "b1" hides Home and Twin A. Twin B is hidden
    // already while bit 500 is clear, which leaves Near with no visible neighbour.
    game_->scenario.systems[kHome].text_150 = "b1";
    game_->scenario.systems[kTwinA].text_150 = "b1";
    game::System_UpdateVisibility(*game_);
    // The visibility update works with the player's system, so the test first makes sure that it
    // left the player in Near.
    ASSERT_EQ(game_->player->current_system_id, kNear);
    const std::mt19937 before = game_->random;
    EXPECT_EQ(game::Mission_ResolveShipSystemCode(*game_, -5), kNear);
    EXPECT_TRUE(game_->random == before) << "no draw without a visible link";
    game_->player->current_system_id = 2047;  // a system without links
    EXPECT_EQ(game::Mission_ResolveShipSystemCode(*game_, -5), 2047);
}

// The draw-until loops end: an engine whose draws never name a candidate stops after 65,536 draws
// with the first candidate of the scan; one that does is answered at once.
TEST(BoundedDrawsTest, DrawsEndAfterTheirBound) {
    // The engine repeats one value and counts its calls, which makes the number of draws and the
    // bits taken from them exact.
    struct StuckEngine {
        std::uint32_t value = 0;
        int calls = 0;
        std::uint32_t operator()() {
            ++calls;
            return value;
        }
    };
    StuckEngine stuck;
    // A value of 0 always names index 0, which the test refuses. After the last permitted draw the
    // third argument, 7, comes back as the answer.
    EXPECT_EQ(game::Random_DrawCandidateBounded(stuck, 21, 7, [](int i) { return i == 7; }), 7);
    EXPECT_EQ(stuck.calls, game::kMaxRandomDraws);
    StuckEngine lucky{0xFFFFFFFFu, 0};
    // 0xFFFFFFFF shifted right by 21 is 2047. Since 7 would be accepted too, the result shows that
    // a hit is preferred to the fallback.
    EXPECT_EQ(game::Random_DrawCandidateBounded(lucky, 21, 7, [](int i) { return i == 7 || i == 2047; }), 2047);
    EXPECT_EQ(lucky.calls, 1);
    StuckEngine link{0xF0000000u, 0};
    // A shift of 28 leaves 4 bits, so the draw covers 0 to 15, and 0xF0000000 gives 15.
    EXPECT_EQ(game::Random_DrawCandidateBounded(link, 28, 3, [](int k) { return k == 15; }), 15);
}

TEST_F(MissionTargetsTest, AuxiliaryShipSystems) {
    game::MissionSlot& slot = game_->mission_slots[2];
    // Slots hold stellar indexes, not ids, so no Id() here. Code -2 below leads to the system of
    // this stellar, Near, and -3 to that of the return stellar, Twin A.
    slot.travel_stellar_id = kNearPort;
    slot.return_stellar_id = kTwinPort;
    struct Case {
        std::int16_t code;
        int system;
        bool expected;
    };
    // The question is reversed compared with ShipSystemCodes: does a given system satisfy the
    // code, with no draw. Some codes differ too: 5000 + n accepts system n and those it links to,
    // so 9999 is read as 5000 + 4999 and not as a system without government.
    const std::vector<Case> cases = {
        {-1, kHome, true},
        {-6, kHome, true},
        {-1, kNear, false},
        {-2, kNear, true},
        {-2, kHome, false},
        {-3, kTwinA, true},
        {Id(kTwinB), kTwinB, true},
        {Id(kTwinB), kTwinA, true},  // its visible twin
        {Id(kTwinB), kHome, false},
        {5000 + kHome, kHome, true},
        {5000 + kHome, kNear, true},  // Home links to Near
        {5000 + kHome, kTwinA, false},
        {5000 + 2047, 2047, true},
        {4999, kHome, false},
        {10000 + kLeague, kNear, true},
        {15000 + kLeague, kNear, true},  // its own government counts here
        {15000 + kConcord, kNear, true},
        {15000 + kConcord, kTwinA, false},
        {20000 + kConcord, kTwinB, true},  // no government, yet not the Concord's
        {25000 + kConcord, kTwinA, true},
        {25000 + kXeno, kNear, true},    // hostile to all, not allied
        {25000 + kXeno, kTwinB, false},  // a system without government never qualifies
        {25000 + kLeague, kNear, false},
        {30000 + kConcord, kHome, true},
        {31000 + kConcord, kTwinA, true},
        {9999, kTwinB, false},  // 5000 + 4999: no system of the table
        {32000, kHome, false},
    };
    for (const Case& c : cases) {
        slot.aux_ship_system = c.code;
        EXPECT_EQ(game::Mission_SlotShipsBelongToSystem(*game_, static_cast<std::int16_t>(c.system), 2), c.expected)
            << c.code << " in " << c.system;
    }
    slot.aux_ship_system = -2;
    slot.travel_stellar_id = -1;
    // Without a travel stellar its system is -1, and the system asked about is -1 too. The two
    // equal values must not count as a match.
    EXPECT_FALSE(game::Mission_SlotShipsBelongToSystem(*game_, -1, 2));
    slot.aux_ship_system = -1;
    // Code -1 matches Home for slot 2, as the first row shows, so the refusals here come from the
    // slot numbers 16 and -1.
    EXPECT_FALSE(game::Mission_SlotShipsBelongToSystem(*game_, kHome, 16));
    EXPECT_FALSE(game::Mission_SlotShipsBelongToSystem(*game_, kHome, -1));
    EXPECT_FALSE(game::Mission_SlotShipsBelongToSystem(*game_, 2048, 2));
}

TEST_F(MissionTargetsTest, CurrentStellar) {
    struct Case {
        const char* what;
        bool landed;
        std::int16_t nav_mode;
        std::int16_t travel_slot;
        std::int16_t selected;
        std::int16_t secondary;
        std::int16_t expected;
    };
    // Sources are tried in order: the secondary target when landed, the jump's stellar entry in
    // nav mode 3, the selected stellar, then the secondary target again. Ids of 128 and up lose
    // 128, so 135 gives 7, while 12 stays 12.
    const std::vector<Case> cases = {
        {"landed", true, 3, 0, Id(kNearPort), Id(kGuildHall), kGuildHall},
        {"landed, secondary below 128", true, 0, -1, -1, 12, 12},
        // The jump's hyperlink number picks the current system's stellar entry: Home Station.
        {"jump slot 1", false, 3, 1, Id(kNearPort), Id(kGuildHall), kHomeStation},
        {"jump slot of an empty entry", false, 3, 5, Id(kNearPort), -1, kNearPort},
        {"jump slot past the entries", false, 3, 16, Id(kNearPort), -1, kNearPort},
        {"not jumping", false, 2, 1, Id(kNearPort), -1, kNearPort},
        {"nothing selected", false, 0, -1, -1, Id(kTwinPort), kTwinPort},
        {"nothing at all", false, 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // All five inputs are set for each row, so nothing carries over from the row before.
        game_->player_landed = c.landed;
        game_->player->nav_mode = c.nav_mode;
        game_->travel_slot = c.travel_slot;
        game_->selected_stellar_id = c.selected;
        game_->player->ai_secondary_target_slot = c.secondary;
        EXPECT_EQ(game::Mission_CurrentStellar(*game_), c.expected) << c.what;
    }
}

TEST_F(MissionTargetsTest, SameOrTwinStellarsAndSystemIndexes) {
    game::Stellar& copy = game_->scenario.stellars[100];
    // The copy takes over name and position together. The steps below change one at a time, and x
    // is restored before the name changes, so each refusal has a single cause.
    copy = game_->scenario.stellars[kTwinPort];
    EXPECT_TRUE(game::Stellar_IsSameOrTwin(*game_, kTwinPort, 100));
    EXPECT_TRUE(game::Stellar_IsSameOrTwin(*game_, kNearPort, kNearPort));
    copy.x += 1;
    EXPECT_FALSE(game::Stellar_IsSameOrTwin(*game_, kTwinPort, 100));
    copy.x -= 1;
    copy.name = "Other";
    EXPECT_FALSE(game::Stellar_IsSameOrTwin(*game_, kTwinPort, 100));
    // Equal indexes are not enough: the range check has to come before the comparison, or -1 would
    // be its own twin.
    EXPECT_FALSE(game::Stellar_IsSameOrTwin(*game_, -1, -1));
    EXPECT_FALSE(game::Stellar_IsSameOrTwin(*game_, 2048, 2048));
    // Two empty slots at the origin without names are not twins of anything.
    EXPECT_FALSE(game::Stellar_IsSameOrTwin(*game_, 200, 201));
    EXPECT_EQ(game::Stellar_SystemIndex(*game_, kGuildHall), kNear);
    EXPECT_EQ(game::Stellar_SystemIndex(*game_, -1), -1);
    EXPECT_EQ(game::Stellar_SystemIndex(*game_, 2048), -1);
}

TEST(StrPickRandomListIndexTest, EntriesOfTheList) {
    testkit::StringArchive archive;
    std::map<std::uint16_t, std::string> three = {{1, "a"}, {2, "b"}, {3, "c"}};
    // List 702 exists but is empty and 703 is never added. Both must give -1.
    archive.List(700, {{1, "only"}}).List(701, three).List(702, {}).Open();
    const auto game = std::make_unique<GameState>();
    const std::mt19937 before = game->random;
    // The result is the entry's number counted from 1, not from 0. With one entry there is nothing
    // to choose, so the engine stays untouched.
    EXPECT_EQ(game::Str_PickRandomListIndex(*game, 700), 1);
    EXPECT_EQ(game::Str_PickRandomListIndex(*game, -700), -1);
    EXPECT_EQ(game::Str_PickRandomListIndex(*game, 702), -1);
    EXPECT_EQ(game::Str_PickRandomListIndex(*game, 703), -1);
    EXPECT_TRUE(game->random == before) << "none of these draws";
    std::set<int> seen;
    // Sixty draws give each of the three entries ample chance to appear. The set comparison also
    // rejects 0 and 4, the numbers just outside the list.
    for (int i = 0; i < 60; ++i) {
        seen.insert(game::Str_PickRandomListIndex(*game, 701));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

}  // namespace
