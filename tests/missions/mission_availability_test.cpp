// Which missions may be offered: one failing test per row, the sorted lists and the offer pass of a
// location, on a small galaxy: Home (Concord) and Near (League, allied), one port each, linked.
#include "missions/mission_availability.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::MissionDef;

// Ids start at 128 while the scenario vectors start at 0, so Home Port is stellars[0] and Near
// Port stellars[1]. Locators and selections take the id.
constexpr std::int16_t kHomePort = 128;
constexpr std::int16_t kNearPort = 129;
// Governments are counted from zero and added to a base to form a code: 10000 + kLeague is 10001.
// The builder receives the same governments as 128, 129 and 130.
constexpr std::int16_t kConcord = 0;
constexpr std::int16_t kLeague = 1;
constexpr std::int16_t kReavers = 2;
// Index of the mission built with id 128.
constexpr int kDefinition = 0;

// The starting point of every test: a mission that passes every step, in a galaxy just large
// enough to make each step fail. Changing a value here can turn a failing row into a passing one
// for a different reason, so check the rows that rely on it.
testkit::TablesBuilder Galaxy() {
    testkit::TablesBuilder t;
    game::StarSystem& home = t.System(128, "Home");
    home.government = kConcord;
    home.stellars[0] = kHomePort;
    // Links hold system ids, though the mission codes use an index: 5001 names system 1, which is
    // linked to Home and passes. 5000 is Home itself, which has no link to itself and fails.
    home.links[0] = 129;
    game::StarSystem& near = t.System(129, "Near");
    near.government = kLeague;
    near.stellars[0] = kNearPort;
    near.links[0] = 128;
    near.x = 100;
    game::Stellar& home_port = t.Stellar(kHomePort, "Home Port");
    home_port.government = kConcord;
    // An index into the systems, unlike the stellars list of a system, which holds ids.
    home_port.system_index = 0;
    game::Stellar& near_port = t.Stellar(kNearPort, "Near Port");
    near_port.government = kLeague;
    near_port.system_index = 1;
    game::Government& concord = t.Government(128, "Concord");
    // Relations go through classes rather than governments. Concord is in class 1 and counts class
    // 2 as allied, which is the League's, so the code 15000 + kLeague passes at Home Port.
    concord.class_ids[0] = 1;
    concord.ally_ids[0] = 2;
    // Class 2 differs from Concord's class 1, so the row asking for a shared class, 30000 +
    // kLeague, fails.
    t.Government(129, "League").class_ids[0] = 2;
    game::Government& reavers = t.Government(130, "Reavers");
    reavers.class_ids[0] = 3;
    // An enemy of class 1 and so of Concord, which is what the row with 25000 + kReavers needs.
    reavers.enemy_ids[0] = 1;
    for (std::int16_t id = 128; id <= 130; ++id) {
        game::ShipClass& ship = t.Ship(id, "Hull " + std::to_string(id));
        ship.cargo_space = 10;
        // Three hulls with three behaviours. The player flies the middle one, with behaviour 2,
        // which fails "warships only" and passes "others only".
        ship.default_ai_behavior = static_cast<std::int16_t>(id - 127);  // 1, 2, 3
        // All hulls belong to the League, so 2128 + kLeague accepts the player's class, 2128 +
        // kConcord does not, and the opposite code 3128 + kLeague refuses it.
        ship.government = kLeague;
    }
    // Available on the board, anywhere, always.
    MissionDef& def = t.Mission(128, "Courier");
    def.offer_stellar = -1;
    def.value_4 = game::kOfferBoard;
    // A chance of 100 passes whatever the roll, so tests that do not concern the chance need not
    // set one.
    def.value_10 = 100;
    return t;
}

// Puts the player down on Home Port with every condition of the plain mission met. Tests make
// their changes on the returned game, after this call.
std::unique_ptr<GameState> LandedAtHome(testkit::TablesBuilder& tables) {
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    // Sized from the systems, so the scenario has to be in place first. A neutral 0 is the start
    // for the record rows: value_6 of 10 fails at a record of 9 and passes at 10, while -5 fails
    // at -4.
    game->legal_status.assign(game->scenario.systems.size(), 0);
    game->player->current_system_id = 0;
    // The class index is zero-based and the mission code adds 128, so 128 + 1 means this hull.
    // 1130 is 1000 + 128 + 2 and shuts out class 2, which leaves this one eligible.
    game->player->ship_class_id = 1;  // behaviour 2, cargo 10
    // The price rows sit on this boundary: pay -51001 asks for 1001 credits and fails, while
    // -51000 asks for exactly 1000 and passes.
    game->player->credits = 1000;
    game->player->fuel_points = 300.0f;
    game->selected_stellar_id = kHomePort;
    game->player_landed = true;
    // While landed, this field says where the player is and selected_stellar_id has no say. In
    // flight the selection counts instead. The step 4 rows change one or the other to show which
    // of them is read.
    game->player->ai_secondary_target_slot = kHomePort;
    for (game::Stellar& stellar : game->scenario.stellars) {
        // The tables are built by hand, so the flags that mark stellars and systems as existing
        // are set here for all of them.
        stellar.present = true;
    }
    for (game::StarSystem& system : game->scenario.systems) {
        system.visible = true;
        system.present = true;
    }
    return game;
}

// One change to the passing mission and the answer it must lead to. The kind is 0 for the board
// and 1 for another location. With ship_offer set the mission is asked for as an offer made by a
// ship.
struct AvailabilityRow {
    std::string name;
    std::function<void(MissionDef&, GameState&)> change;
    bool available;
    std::int16_t kind = 0;
    bool ship_offer = false;
};

TEST(MissionIsAvailableTest, EachStepFailsOnItsOwn) {
    // The number in a name is the step being tested. All rows start from the same passing mission,
    // so a refusal comes from the change in that row, and the passing rows show the nearest value
    // that is still accepted.
    const std::vector<AvailabilityRow> rows = {
        {"plain board mission", [](MissionDef&, GameState&) {}, true},
        {"1: never offered", [](MissionDef& d, GameState&) { d.offer_stellar = -32000; }, false},
        {"1: random 0 is never", [](MissionDef& d, GameState&) { d.value_10 = 0; }, false},
        {"2: location -1", [](MissionDef& d, GameState&) { d.value_4 = -1; }, false},
        {"2: board mission asked as another location", [](MissionDef&, GameState&) {}, false, 1},
        {"2: bar mission on the board", [](MissionDef& d, GameState&) { d.value_4 = game::kOfferBar; }, false, 0},
        {"2: bar mission at another location", [](MissionDef& d, GameState&) { d.value_4 = game::kOfferBar; }, true, 1},
        {"2: board mission as a ship offer", [](MissionDef&, GameState&) {}, false, 0, true},
        {"2: ship-offer mission never on the board", [](MissionDef& d, GameState&) { d.value_4 = game::kOfferShip; },
         false},
        {"2: ship-offer mission skips the stellar test",
         [](MissionDef& d, GameState&) {
             // The player is at Home Port and the mission names Near Port, which would fail for a
             // board mission. A ship offer does not look at the stellar.
             d.value_4 = game::kOfferShip;
             d.offer_stellar = kNearPort;
         },
         true, 0, true},
        {"4: another stellar", [](MissionDef& d, GameState&) { d.offer_stellar = kNearPort; }, false},
        {"4: this stellar", [](MissionDef& d, GameState&) { d.offer_stellar = kHomePort; }, true},
        {"4: a system linked to here", [](MissionDef& d, GameState&) { d.offer_stellar = 5001; }, true},
        {"4: a system not linked to here", [](MissionDef& d, GameState&) { d.offer_stellar = 5000; }, false},
        {"4: of the stellar's government", [](MissionDef& d, GameState&) { d.offer_stellar = 10000 + kConcord; },
         true},
        {"4: of another government", [](MissionDef& d, GameState&) { d.offer_stellar = 10000 + kLeague; }, false},
        {"4: allied with the stellar's government",
         [](MissionDef& d, GameState&) { d.offer_stellar = 15000 + kLeague; }, true},
        {"4: not of the stellar's government", [](MissionDef& d, GameState&) { d.offer_stellar = 20000 + kConcord; },
         false},
        {"4: hostile to the stellar's government",
         [](MissionDef& d, GameState&) { d.offer_stellar = 25000 + kReavers; }, true},
        {"4: sharing a class", [](MissionDef& d, GameState&) { d.offer_stellar = 30000 + kLeague; }, false},
        {"4: an unknown code", [](MissionDef& d, GameState&) { d.offer_stellar = 4000; }, false},
        {"4: in flight with no stellar selected",
         [](MissionDef& d, GameState& g) {
             d.offer_stellar = kHomePort;
             // Still stored as at Home in ai_secondary_target_slot, yet out of flight there is no
             // stellar to match, because the slot counts only while landed.
             g.player_landed = false;
             g.selected_stellar_id = -1;
         },
         false},
        {"4: in flight with this stellar selected",
         [](MissionDef& d, GameState& g) {
             d.offer_stellar = kHomePort;
             // The selection still holds Home Port from the setup, and in flight that is enough.
             g.player_landed = false;
         },
         true},
        {"4: landed, the flight selection cleared by the landing",
         [](MissionDef& d, GameState& g) {
             d.offer_stellar = kHomePort;
             // Passes because the landed slot still names Home Port.
             g.selected_stellar_id = -1;
         },
         true},
        {"4: landed elsewhere than the selection",
         [](MissionDef& d, GameState& g) {
             d.offer_stellar = kHomePort;
             // The selection still says Home Port, so the refusal shows that the landed slot wins.
             g.player->ai_secondary_target_slot = kNearPort;
         },
         false},
        {"5: expression false", [](MissionDef& d, GameState&) { d.availability_test = "b7"; }, false},
        {"5: expression true",
         [](MissionDef& d, GameState& g) {
             d.availability_test = "b7";
             // Sets the bit that b7 tests. The row before it leaves the bit clear and expects a
             // refusal.
             g.control_bits.set(7);
         },
         true},
        {"6: record too low", [](MissionDef& d, GameState& g) { d.value_6 = 10; g.legal_status[0] = 9; }, false},
        {"6: record high enough", [](MissionDef& d, GameState& g) { d.value_6 = 10; g.legal_status[0] = 10; }, true},
        {"6: record not low enough", [](MissionDef& d, GameState& g) { d.value_6 = -5; g.legal_status[0] = -4; },
         false},
        {"6: -32000 at a stellar not dominated", [](MissionDef& d, GameState&) { d.value_6 = -32000; }, false},
        {"6: -32000 landed at a dominated stellar",
         [](MissionDef& d, GameState& g) {
             d.value_6 = -32000;
             // Index 0 is Home Port, where the player stands.
             g.scenario.stellars[0].dominated = true;
         },
         true},
        {"6: -32000 landed elsewhere than the dominated stellar",
         [](MissionDef& d, GameState& g) {
             d.value_6 = -32000;
             // Near Port is dominated, but -32000 asks about the stellar landed at.
             g.scenario.stellars[1].dominated = true;
         },
         false},
        {"6: -32001 with any dominated stellar",
         [](MissionDef& d, GameState& g) {
             d.value_6 = -32001;
             // The same state as in the previous row, now accepted, since -32001 is met by a
             // dominated stellar anywhere.
             g.scenario.stellars[1].dominated = true;
         },
         true},
        {"6: -32002 fails", [](MissionDef& d, GameState&) { d.value_6 = -32002; }, false},
        {"7: rating too low", [](MissionDef& d, GameState& g) { d.value_8 = 50; g.combat_rating = 49; }, false},
        {"8: roll above the chance",
         [](MissionDef& d, GameState& g) {
             d.value_10 = 50;
             // A roll passes when it is no higher than the chance: 51 fails against 50, and the
             // next row shows 50 passing.
             g.mission_availability_rolls[kDefinition] = 51;
         },
         false},
        {"8: roll at the chance",
         [](MissionDef& d, GameState& g) {
             d.value_10 = 50;
             g.mission_availability_rolls[kDefinition] = 50;
         },
         true},
        {"8: roll 0 after an acceptance passes",
         [](MissionDef& d, GameState& g) {
             d.value_10 = 1;
             // Zero lies below even the smallest chance of 1, so a definition with this roll stays
             // available.
             g.mission_availability_rolls[kDefinition] = 0;
         },
         true},
        {"8: 100 skips the roll",
         [](MissionDef& d, GameState& g) {
             d.value_10 = 100;
             g.mission_availability_rolls[kDefinition] = 100;
         },
         true},
        {"9: cargo tested by the flag, no room",
         [](MissionDef& d, GameState&) {
             d.flags_secondary = 0x0001;
             // One ton more than the hold of 10. The flag is what makes it count: the next row has
             // the same cargo without the flag and passes.
             d.cargo_quantity = 11;
         },
         false},
        {"9: cargo without the flag is not tested", [](MissionDef& d, GameState&) { d.cargo_quantity = 11; }, true},
        {"9: ship offer with cargo, no room",
         [](MissionDef& d, GameState&) {
             d.value_4 = game::kOfferShip;
             // A ship offer tests the hold without needing the flag.
             d.cargo_quantity = 11;
         },
         false, 0, true},
        {"9: ship offer with a random cargo code passes",
         [](MissionDef& d, GameState&) {
             d.value_4 = game::kOfferShip;
             // A negative quantity is a code and not an amount, so there is no tonnage to compare
             // with the hold.
             d.cargo_quantity = -1;
         },
         true, 0, true},
        {"10: required bits missing", [](MissionDef& d, GameState&) { d.require_bits_low = 0x4; }, false},
        {"11: this class only", [](MissionDef& d, GameState&) { d.value_90 = 128 + 1; }, true},
        {"11: another class only", [](MissionDef& d, GameState&) { d.value_90 = 128 + 2; }, false},
        {"11: 1130 excludes class 2",
         [](MissionDef& d, GameState& g) {
             d.value_90 = 1130;
             // Replaces the class 1 of the setup with the one that 1130 excludes.
             g.player->ship_class_id = 2;
         },
         false},
        {"11: 1130 lets class 1 pass", [](MissionDef& d, GameState&) { d.value_90 = 1130; }, true},
        {"11: a class linked to the government", [](MissionDef& d, GameState&) { d.value_90 = 2128 + kLeague; }, true},
        {"11: a class not linked to the government",
         [](MissionDef& d, GameState&) { d.value_90 = 2128 + kConcord; }, false},
        {"11: no class linked to the government", [](MissionDef& d, GameState&) { d.value_90 = 3128 + kLeague; },
         false},
        {"12: warships only", [](MissionDef& d, GameState&) { d.flags_primary = 0x2000; }, false},
        {"12: others only", [](MissionDef& d, GameState&) { d.flags_primary = 0x4000; }, true},
        {"13: a price beyond the credits", [](MissionDef& d, GameState&) { d.pay = -51001; }, false},
        {"13: a price within the credits", [](MissionDef& d, GameState&) { d.pay = -51000; }, true},
        {"14: travel to a stellar id past the table", [](MissionDef& d, GameState&) { d.travel_locator = 2000; },
         false},
        {"14: return to a random stellar that does not exist", [](MissionDef& d, GameState&) { d.return_locator = -2; },
         false},
        {"15: travel into the player's own system", [](MissionDef& d, GameState&) { d.travel_locator = kHomePort; },
         false},
        {"15: travel elsewhere", [](MissionDef& d, GameState&) { d.travel_locator = kNearPort; }, true},
        {"15: offered here, travel here is fine",
         [](MissionDef& d, GameState&) {
             d.offer_stellar = kHomePort;
             // Travelling to the player's own system is normally refused. Naming the same stellar
             // as the place of the offer lifts that.
             d.travel_locator = kHomePort;
         },
         true},
        {"16: fuel too low",
         [](MissionDef& d, GameState& g) {
             d.flags_primary = 0x0008;
             // The setup gives 300, so the tank has to be lowered as well as the flag set for this
             // step to fail.
             g.player->fuel_points = 99.0f;
         },
         false},
        {"17: already active",
         [](MissionDef&, GameState& g) {
             // Both halves are needed: the slot names the definition and the status says the slot
             // is in use. The next row keeps the slot and leaves the status inactive, and the
             // mission is available again.
             g.mission_status[5].active = true;
             g.mission_slots[5].template_id = kDefinition;
         },
         false},
        {"17: active in a slot no more",
         [](MissionDef&, GameState& g) { g.mission_slots[5].template_id = kDefinition; }, true},
    };
    for (const AvailabilityRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, since the changes write into both the game and its missions.
        testkit::TablesBuilder tables = Galaxy();
        const auto game = LandedAtHome(tables);
        row.change(game->scenario.missions[kDefinition], *game);
        // The last argument asks for the expression to be tested now. With false the result stored
        // earlier would count, and the rows of step 5 would not see their change.
        EXPECT_EQ(game::Mission_IsAvailable(*game, kDefinition, row.kind, row.ship_offer, true), row.available);
    }
}

TEST(MissionIsAvailableTest, TheCachedExpressionCountsUnlessRetested) {
    testkit::TablesBuilder tables = Galaxy();
    const auto game = LandedAtHome(tables);
    MissionDef& def = game->scenario.missions[kDefinition];
    def.availability_test = "b7";
    // A stored result that contradicts the expression, since bit 7 is clear. Which of the two is
    // used then shows in the answer.
    def.runtime_byte = true;
    EXPECT_TRUE(game::Mission_IsAvailable(*game, kDefinition, 0, false, false));
    // Retesting also stores the new result, so this call has to come after the one that reads the
    // old value.
    EXPECT_FALSE(game::Mission_IsAvailable(*game, kDefinition, 0, false, true));
    EXPECT_FALSE(def.runtime_byte);
    // Indices without a definition are refused instead of read: -1, then 1, the first past the
    // single mission of this galaxy, and 40 far beyond it.
    EXPECT_FALSE(game::Mission_IsShipOfferAvailable(*game, -1, true, true));
    EXPECT_FALSE(game::Mission_IsShipOfferAvailable(*game, 1, true, true));
    EXPECT_FALSE(game::Mission_IsAvailable(*game, 40, 0, false, true));
}

TEST(MissionListsTest, SortedByWeightHigherFirstEqualWeightsInOrder) {
    testkit::TablesBuilder tables = Galaxy();
    // The position in this table is the mission index that the expected lists contain, so a row
    // inserted in the middle renumbers those after it.
    const std::vector<std::pair<std::int16_t, std::int16_t>> defs = {
        // location, weight
        {game::kOfferBoard, 0}, {game::kOfferBar, 5},  {game::kOfferBoard, 9}, {game::kOfferSpaceport, 5},
        {game::kOfferBoard, 9}, {game::kOfferShip, 50}, {game::kOfferBar, 7},  {game::kOfferBoard, -3},
    };
    for (std::size_t i = 0; i < defs.size(); ++i) {
        MissionDef& def = tables.Mission(static_cast<std::int16_t>(128 + i), "M");
        def.offer_stellar = -1;
        def.value_4 = defs[i].first;
        def.value_10 = 100;
        def.value_1952 = defs[i].second;
    }
    const auto game = LandedAtHome(tables);
    // Without this, mission 3 would tie with mission 1 at weight 5 in the second list.
    game->scenario.missions[3].availability_test = "b1";  // false: left out of both lists
    const game::MissionListEvaluation lists = game::Mission_EvaluateAvailableMissions(*game);
    // Weights 9, 9, 0 and -3. Missions 2 and 4 are equal and keep their table order, so the sort
    // has to be stable.
    EXPECT_EQ(lists.bbsMissions, (std::vector<std::int16_t>{2, 4, 0, 7}));
    // Bar and spaceport share this list. The ship offer, mission 5, is in neither list although
    // its weight of 50 is the highest.
    EXPECT_EQ(lists.otherMissions, (std::vector<std::int16_t>{6, 1}));
    EXPECT_TRUE(lists.hasOtherMissions);
    // The evaluation brings the rolls up to date and clears the mark that asked for it.
    EXPECT_FALSE(game->mission_rolls_stale);
    // The lists come from a fresh test of the expressions, and each result is stored for later
    // calls that do not retest. An empty expression counts as true.
    EXPECT_FALSE(game->scenario.missions[3].runtime_byte);
    EXPECT_TRUE(game->scenario.missions[1].runtime_byte);
}

// The offer pass at a location: which definition is offered, the marks and the ticks.
class MissionOfferPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new builder for each test, with three missions added to the Courier at index 0.
        tables_ = Galaxy();
        // 0 board; 1 and 2 at the bar (2 weighs more); 3 at the spaceport.
        for (std::int16_t i = 1; i <= 3; ++i) {
            MissionDef& def = tables_.Mission(static_cast<std::int16_t>(128 + i), "M");
            def.offer_stellar = -1;
            def.value_4 = i == 3 ? game::kOfferSpaceport : game::kOfferBar;
            def.value_10 = 100;
            // Definition 2 outweighs 1, so the bar offers 2 first although 1 comes earlier in the
            // table.
            def.value_1952 = i == 2 ? 10 : 0;
        }
        game_ = LandedAtHome(tables_);
        // No location yet, so the first pass counts as an arrival.
        game_->mission_offer_location = -1;
    }

    // One pass at `code` where the window answers `result`; the offered definition or -1.
    std::int16_t Pass(std::int16_t code, game::MissionOfferResult result, std::uint64_t clock_ms = 1000) {
        // No definition has index -1, so it can stand for "nothing offered".
        std::int16_t offered = -1;
        // The callback takes the place of the offer window: it notes which definition it was shown
        // and gives the answer chosen by the test.
        const bool any = game::Mission_OfferAtLocation(*game_, code, clock_ms, [&](short d) {
            offered = d;
            return result;
        });
        // The pass must return true exactly when it has opened the window.
        EXPECT_EQ(any, offered != -1);
        return offered;
    }

    testkit::TablesBuilder tables_;
    std::unique_ptr<GameState> game_;
};

TEST_F(MissionOfferPassTest, EachDefinitionOncePerLandingAndDeclinedOnesUntilAnotherLocation) {
    using game::MissionOfferResult;
    EXPECT_EQ(Pass(game::kOfferBar, MissionOfferResult::NotAccepted), 2);  // the heavier first
    // Marks in row 1 hold back a definition until the location changes, and those in row 0 for the
    // rest of the landing. NotAccepted leaves definition 2 with the first kind, which is why the
    // bar can offer it again later.
    EXPECT_EQ(game_->mission_offer_marks[1][2], 1);
    EXPECT_EQ(Pass(game::kOfferBar, MissionOfferResult::Declined), 1);
    // Declined uses the lasting mark, so definition 1 does not return even after the change of
    // location below.
    EXPECT_EQ(game_->mission_offer_marks[0][1], 1);
    // Nothing left at the bar: false, the ticks unchanged.
    game_->tick_60hz = 77;
    // Values no offer would produce: a clock of 50000 ms would set the tick to 3000, so any write
    // would show.
    game_->service_offer_counter = 88;
    EXPECT_EQ(Pass(game::kOfferBar, MissionOfferResult::Declined, 50000), -1);
    EXPECT_EQ(game_->tick_60hz, 77u);
    EXPECT_EQ(game_->service_offer_counter, 88u);
    // The spaceport keeps the declined marks; its own definition is offered.
    EXPECT_EQ(Pass(game::kOfferSpaceport, MissionOfferResult::NotAccepted), 3);
    EXPECT_EQ(game_->mission_offer_marks[1][2], 1);
    // The location is updated here even though the marks were kept, so the next visit to the bar
    // counts as a change.
    EXPECT_EQ(game_->mission_offer_location, game::kOfferSpaceport);
    // Back at the bar, another location: the declined marks go, the spaceport's too.
    EXPECT_EQ(Pass(game::kOfferBar, MissionOfferResult::Accepted), 2);
    EXPECT_EQ(game_->mission_offer_marks[1][3], 0);
    EXPECT_EQ(game_->mission_offer_marks[0][2], 1);
    // Definition 2 was just accepted and 1 was declined earlier. Both carry the lasting mark, so
    // the bar has nothing left.
    EXPECT_EQ(Pass(game::kOfferBar, MissionOfferResult::Accepted), -1);
    // At the same location the marks stay; a reset of the location lets the next pass clear them.
    game_->mission_offer_marks[1][5] = 1;
    // A planted mark for a definition the bar does not have. It shows whether the marks were
    // cleared without affecting what is offered.
    EXPECT_EQ(Pass(game::kOfferBar, MissionOfferResult::Accepted), -1);
    EXPECT_EQ(game_->mission_offer_marks[1][5], 1);
    game::Mission_ResetOfferLocation(*game_);
    EXPECT_EQ(game_->mission_offer_location, -1);
    EXPECT_EQ(Pass(game::kOfferBar, MissionOfferResult::Accepted), -1);
    // Even a pass that offers nothing clears the marks when it finds a new location.
    EXPECT_EQ(game_->mission_offer_marks[1][5], 0);
    EXPECT_EQ(game_->mission_offer_marks[0][2], 1);  // offered on this landing stays offered
}

TEST_F(MissionOfferPassTest, AnOfferSetsTheTickFromTheClockAndWaitsThirtyToFiftyNineTicks) {
    // The wait is drawn at random, so several seeds are tried to cover more than one length.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        // A declined definition carries a lasting mark, so without this the second seed would no
        // longer be offered definition 2.
        game_->mission_offer_marks = {};
        game_->random.seed(seed);
        // A twin generator with the same seed predicts the draw that the pass will make.
        std::mt19937 replay(seed);
        ASSERT_EQ(Pass(game::kOfferBar, game::MissionOfferResult::Declined, 12345), 2);
        // Milliseconds to sixtieths of a second in whole numbers: 12345 * 60 / 1000 is 740, the
        // fraction dropped. Multiplying first keeps the precision.
        EXPECT_EQ(game_->tick_60hz, 12345u * 60u / 1000u);
        const int wait = game::Random_UniformBelow(replay, 30);
        // The draw is 0 to 29, so the next offer comes at tick 770 to 799.
        EXPECT_EQ(game_->service_offer_counter, game_->tick_60hz + 30u + static_cast<std::uint32_t>(wait));
        // Equal generator states mean the pass drew just as much as the twin did. An extra draw
        // would shift every later random result.
        EXPECT_EQ(game_->random, replay);
    }
}

}  // namespace
