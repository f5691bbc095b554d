// The cloak test, the stellar predicates and the rebuild of the stellars' systems and present flags.
#include "flight/targeting_queries.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;
using game::Stellar;

// The cases sit on both sides of each limit, and both limits are exclusive. Level 16.0 is not
// cloaked but 16.5 is, even with transition 0; with transition -1, level 8.0 is not cloaked but
// 8.5 is. Level 12 isolates the sign of the transition: -2 gives true, while 0 and 1 give false.
TEST(ShipIsCloakedTest, AboveSixteenOrAboveEightWhileFadingOut) {
    struct Case {
        float level;
        std::int16_t transition;
        bool cloaked;
    };
    const std::vector<Case> cases = {
        {0.0f, 0, false}, {16.0f, 0, false}, {16.5f, 0, true},  {32.0f, 1, true},  {8.0f, -1, false},
        {8.5f, -1, true}, {12.0f, -2, true}, {12.0f, 1, false}, {12.0f, 0, false},
    };
    for (const Case& c : cases) {
        Ship ship;
        ship.cloak_level = c.level;
        ship.cloak_transition = c.transition;
        EXPECT_EQ(game::Ship_IsCloaked(ship), c.cloaked) << "level " << c.level << " transition " << c.transition;
    }
}

// A strength of 0 means indestructible, so the current strength and the countdown are then
// ignored. Otherwise a current strength below zero or a running countdown means destroyed: 50 of
// 100 with countdown 2 is destroyed, 0 of 100 with countdown 0 is not. Landing needs flag 0x01 and
// neither 0x1000 nor 0x2000 in the second flags; 0x80 turns the destroyed condition round.
TEST(StellarPredicatesTest, DestroyedAndLandable) {
    struct Case {
        const char* name;
        std::int32_t flags;
        std::uint16_t flags2;
        std::int32_t strength;
        std::int32_t current;
        std::int16_t regen;
        bool destroyed;
        bool landable;
    };
    const std::vector<Case> cases = {
        {"plain planet", 0x01, 0, 0, 0, 0, false, true},
        {"no landing flag", 0x00, 0, 0, 0, 0, false, false},
        {"indestructible below zero", 0x01, 0, 0, -5, 3, false, true},
        {"intact", 0x01, 0, 100, 0, 0, false, true},
        {"strength below zero", 0x01, 0, 100, -1, 0, true, false},
        {"regenerating", 0x01, 0, 100, 50, 2, true, false},
        {"lands only destroyed, intact", 0x81, 0, 100, 50, 0, false, false},
        {"lands only destroyed, destroyed", 0x81, 0, 100, -1, 4, true, true},
        {"lands only destroyed, indestructible", 0x81, 0, 0, -1, 4, false, false},
        {"hypergate", 0x01, 0x1000, 0, 0, 0, false, false},
        {"wormhole", 0x01, 0x2000, 0, 0, 0, false, false},
        {"other second flags", 0x01, 0x0FFF, 0, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stellar stellar;
        stellar.flags = c.flags;
        stellar.flags2 = c.flags2;
        stellar.strength = c.strength;
        stellar.current_strength = c.current;
        stellar.regen_countdown = c.regen;
        EXPECT_EQ(game::Stellar_IsDestroyed(stellar), c.destroyed);
        EXPECT_EQ(game::Stellar_IsLandable(stellar), c.landable);
    }
}

// Systems 128 (visible, lists 200 and 201), 129 (hidden, lists 201 and 202) and 130 (visible, no
// stellars); stellar 203 is in no list.
class RebuildSystemLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& first = tables.System(128, "First");
        first.stellars[0] = 200;
        first.stellars[1] = 201;
        auto& hidden = tables.System(129, "Hidden");
        hidden.stellars[0] = 201;
        // Slots 1 and 2 are not filled, so Gamma is claimed only if the scan goes on past a gap in
        // the list.
        hidden.stellars[3] = 202;
        hidden.visible = false;
        tables.System(130, "Empty");
        tables.Stellar(200, "Alpha");
        tables.Stellar(201, "Beta").flags2 = 0x0020;
        tables.Stellar(202, "Gamma");
        tables.Stellar(203, "Stray");
        game_->scenario = tables.Take();
    }

    // Takes the stellar's id, not its table index, and dereferences the lookup at once, so pass
    // only ids that the table holds.
    Stellar& StellarAt(std::int16_t id) { return *game::Scenario_FindStellar(game_->scenario, id); }

    // GoogleTest builds a new fixture for each test, so flags and claims set in one test do not
    // reach the next.
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(RebuildSystemLinksTest, TheFirstListingSystemClaimsAndVisibilityMakesPresent) {
    game_->player->current_system_id = 0;
    StellarAt(202).system_index = 2;  // already claimed: kept
    StellarAt(202).present = true;

    game::Stellar_RebuildSystemLinks(*game_);

    EXPECT_EQ(StellarAt(200).system_index, 0);
    EXPECT_TRUE(StellarAt(200).present);
    EXPECT_FALSE(StellarAt(200).second_present);
    EXPECT_EQ(StellarAt(201).system_index, 0);
    EXPECT_TRUE(StellarAt(201).present);
    // Beta carries 0x0020 in its second flags and gets second_present; Alpha, present through the
    // same system but without that bit, does not.
    EXPECT_TRUE(StellarAt(201).second_present);
    EXPECT_EQ(StellarAt(202).system_index, 2);
    // Gamma keeps system 2, which is visible, and stays present although the one system that lists
    // it is hidden.
    EXPECT_TRUE(StellarAt(202).present);
    // The player's system lists stellars, so the stray one stays without a system.
    EXPECT_EQ(StellarAt(203).system_index, -1);
    EXPECT_FALSE(StellarAt(203).present);
}

TEST_F(RebuildSystemLinksTest, AStellarOnlyAHiddenSystemListsIsNotPresent) {
    game_->player->current_system_id = 0;
    game::Stellar_RebuildSystemLinks(*game_);
    // Claiming does not depend on visibility: the hidden system becomes Gamma's system, and just
    // the present flag stays off.
    EXPECT_EQ(StellarAt(202).system_index, 1);
    EXPECT_FALSE(StellarAt(202).present);

    // Hiding the first system later clears what it made present.
    game_->scenario.systems[0].visible = false;
    // Alpha and Beta already have a system by now, so this second call shows that the flags are
    // worked out again for kept claims too.
    game::Stellar_RebuildSystemLinks(*game_);
    EXPECT_FALSE(StellarAt(200).present);
    EXPECT_FALSE(StellarAt(201).second_present);
}

TEST_F(RebuildSystemLinksTest, AnUnlistedStellarJoinsAPlayerSystemWithoutStellars) {
    // Index 2 is system 130, which lists no stellars; that is what lets the stray one join it.
    game_->player->current_system_id = 2;
    game::Stellar_RebuildSystemLinks(*game_);
    EXPECT_EQ(StellarAt(203).system_index, 2);
    EXPECT_TRUE(StellarAt(203).present);
    // Every stellar without a system joins it, also the default records of the table.
    EXPECT_EQ(game_->scenario.stellars[1000].system_index, 2);
}

TEST_F(RebuildSystemLinksTest, NothingWithoutThePlayersSystem) {
    // A rebuild that ran would give Alpha system 0. Finding both this flag and the index -1
    // unchanged shows that the call returns before it touches a stellar.
    StellarAt(200).present = true;
    for (const std::int16_t system : {std::int16_t{-1}, std::int16_t{2048}}) {
        game_->player->current_system_id = system;
        game::Stellar_RebuildSystemLinks(*game_);
        EXPECT_EQ(StellarAt(200).system_index, -1);
        EXPECT_TRUE(StellarAt(200).present);
    }
}

}  // namespace
