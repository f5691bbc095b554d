// The target keys' picks (cycling, nearest ship and threat), forgetting and validating targets, the
// player's scanners and jump distance, hailing the selected stellar and which system lists a stellar.
#include "flight/targeting_queries.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Checks the functions that pick, mark, forget and validate ship targets, and a few queries about
// the player's reach and about stellars. The fixture builds one player, two ship classes and two
// outfits; its tests fill ship slots with Put, grant outfits with Own and then read the answer or
// the changed state. Slot 0 stands for the player in leader and target fields. Tests of plain
// stellar and system records do without the fixture.
constexpr std::int16_t kSystem = 3;
constexpr std::int16_t kPlainClass = 128;
constexpr std::int16_t kStealthyClass = 129;
constexpr std::int16_t kScannerOutfit = 140;
constexpr std::int16_t kJumpOutfit = 141;

// A player in system 3 at the origin and no other ship; classes 128 (plain) and 129 (stealthy);
// outfit 140 is a scanner of stealthy classes (0x4) and cloaked ships (0x8), 141 adds 50 px of jump
// distance.
class TargetPickingTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.Ship(kPlainClass, "Plain");
        tables.Ship(kStealthyClass, "Stealthy").flags2 = 0x0004;
        auto& scanner = tables.Outfit(kScannerOutfit, "Scanner");
        scanner.effect_kind_2 = 30;
        scanner.effect_value_2 = 0x0004 | 0x0008;
        auto& jump = tables.Outfit(kJumpOutfit, "Jump drive");
        jump.effect_kind_1 = 23;
        jump.effect_value_1 = 50;
        game_->scenario = tables.Take();
        game_->player->in_use = true;
        game_->player->current_system_id = kSystem;
    }

    // Fills in a healthy plain ship and returns it for further changes. Fields not written here,
    // such as the cloak, leader, state and targets, keep their value when a slot is put again, so
    // a test that reuses a slot must set them itself.
    Ship& Put(int slot, float x, float y) {
        Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = kPlainClass - 128;
        ship.current_system_id = kSystem;
        ship.pos_x = x;
        ship.pos_y = y;
        ship.armor = 100.0f;
        ship.shield = 100.0f;
        return ship;
    }

    // Sets the count rather than adding to it, so 0 takes the outfit away again. The argument is a
    // resource id: 140 lands in entry 12.
    void Own(std::int16_t outfit, std::int16_t count) {
        game_->outfit_counts[static_cast<std::size_t>(outfit - 128)] = count;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

// A start of -1 stands for no current target: forward then answers the lowest candidate slot, 4,
// and backward the highest, 9. At either end the start slot itself comes back.
TEST_F(TargetPickingTest, CyclingRunsThroughTheCandidatesWithoutWrapping) {
    Put(4, 10, 0);
    Put(9, 20, 0);
    EXPECT_EQ(game::Target_CycleForward(*game_, -1, kSystem, false), 4);
    EXPECT_EQ(game::Target_CycleForward(*game_, 4, kSystem, false), 9);
    EXPECT_EQ(game::Target_CycleForward(*game_, 9, kSystem, false), 9) << "no candidate after 9 answers 9 itself";
    EXPECT_EQ(game::Target_CycleBackward(*game_, -1, kSystem, false), 9);
    EXPECT_EQ(game::Target_CycleBackward(*game_, 9, kSystem, false), 4);
    EXPECT_EQ(game::Target_CycleBackward(*game_, 4, kSystem, false), 4);
    EXPECT_EQ(game::Target_CycleForward(*game_, -1, kSystem + 1, false), -1) << "another system has none";
}

TEST_F(TargetPickingTest, CandidatesByCloakStealthArrivalAndEscortship) {
    struct Case {
        const char* name;
        float cloak;
        std::int16_t transition;
        bool stealthy;
        std::int16_t leader;
        std::int16_t state;
        bool scanner;
        bool control;
        bool candidate;
    };
    // Control turns the choice round: it takes the player's escorts, even cloaked at 32 without a
    // scanner, and refuses the plain ship. At cloak level 9 the direction decides: fading out
    // hides the ship, fading in leaves it a candidate. State 21 marks an arriving ship, which is
    // refused.
    const std::vector<Case> cases = {
        {"plain ship", 0, 0, false, -1, 0, false, false, true},
        {"plain ship with Control", 0, 0, false, -1, 0, false, true, false},
        {"cloaked", 17, 0, false, -1, 0, false, false, false},
        {"fading out above 8", 9, -1, false, -1, 0, false, false, false},
        {"fading in at 9", 9, 1, false, -1, 0, false, false, true},
        {"cloaked, scanner", 17, 0, false, -1, 0, true, false, true},
        {"cloaked escort with Control", 32, 0, false, 0, 0, false, true, true},
        {"cloaked escort without Control", 32, 0, false, 0, 0, false, false, false},
        {"escort with Control", 0, 0, false, 0, 0, false, true, true},
        {"stealthy class", 0, 0, true, -1, 0, false, false, false},
        {"stealthy class, scanner", 0, 0, true, -1, 0, true, false, true},
        {"arriving", 0, 0, false, -1, 21, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same slot serves each row, so the fields a row varies are all written again, and a
        // scanner count of 0 removes the one from an earlier row.
        Ship& ship = Put(5, 0, 0);
        ship.cloak_level = c.cloak;
        ship.cloak_transition = c.transition;
        ship.ship_class_id = (c.stealthy ? kStealthyClass : kPlainClass) - 128;
        ship.squad_leader_ship_slot = c.leader;
        ship.ai_state_code = c.state;
        Own(kScannerOutfit, c.scanner ? 1 : 0);
        const auto marks = game::Target_ComputeEscortMarks(*game_);
        EXPECT_EQ(game::Target_IsCycleCandidate(*game_, 5, kSystem, c.control, game::Player_TargetingAbilities(*game_),
                                                marks),
                  c.candidate);
    }
}

// Marks pass down the chain of leaders: 2 follows the player and 3 follows 2, so both are marked.
// Ship 4 also follows 2, but its origin stellar leaves it out. Ship 5 follows 6, which is no
// escort of the player.
TEST_F(TargetPickingTest, EscortMarksTakeTheWingOfAnEscortUnlessItDefendsAStellar) {
    Put(2, 0, 0).squad_leader_ship_slot = 0;
    Put(3, 0, 0).squad_leader_ship_slot = 2;
    Ship& guard = Put(4, 0, 0);
    guard.squad_leader_ship_slot = 2;
    guard.origin_stellar_id = 200;
    Put(5, 0, 0).squad_leader_ship_slot = 6;
    Put(6, 0, 0);
    const auto marks = game::Target_ComputeEscortMarks(*game_);
    EXPECT_TRUE(marks[2]);
    EXPECT_TRUE(marks[3]);
    EXPECT_FALSE(marks[4]);
    EXPECT_FALSE(marks[5]);
    EXPECT_FALSE(marks[6]);
}

TEST_F(TargetPickingTest, AbilitiesPackTheStealthyAndCloakedScanners) {
    EXPECT_EQ(game::Player_TargetingAbilities(*game_), 0);
    Own(kScannerOutfit, 1);
    EXPECT_EQ(game::Player_TargetingAbilities(*game_), 0x0101);
}

TEST_F(TargetPickingTest, NearestShipSkipsEscortsHiddenAndArrivingShipsAndKeepsTheLowerSlotOnATie) {
    Put(7, 300, 0);
    Put(8, 0, 300);  // a tie with 7: the lower slot stays
    // The five nearer ships, 10 to 50 away, are each left out for a different reason, so 7 at 300
    // is the answer only if all those rules hold.
    Put(2, 10, 0).squad_leader_ship_slot = 0;
    Put(3, 20, 0).cloak_level = 32;
    Put(4, 30, 0).ai_state_code = 21;
    Put(5, 40, 0).ship_class_id = kStealthyClass - 128;
    Put(6, 50, 0).current_system_id = kSystem + 1;
    EXPECT_EQ(game::Target_NearestShip(*game_), 7);
    Own(kScannerOutfit, 1);
    // With the scanner the cloaked ship at 20 and the stealthy one at 40 both count, and 3 is
    // nearer. The escort at 10 is still skipped.
    EXPECT_EQ(game::Target_NearestShip(*game_), 3);
}

TEST_F(TargetPickingTest, NearestThreatTakesAttackersOfThePlayerAndGuardsOfTheEscorts) {
    Put(2, 10, 0).squad_leader_ship_slot = 0;  // the player's escort
    Put(6, 20, 0);                             // idle: no threat
    Ship& far = Put(7, 500, 0);
    // Slot 0 is the player, so this ship counts as an attacker and is the answer at 500, although
    // the idle ship is only 20 away.
    far.primary_target_ship_slot = 0;
    far.ai_state_code = 1;
    EXPECT_EQ(game::Target_NearestThreat(*game_), 7);
    // Targeting the player's escort in slot 2 is enough to count, and at 100 this ship is nearer
    // than 7.
    Ship& guard = Put(5, 100, 0);
    guard.ai_state_code = 4;
    guard.primary_target_ship_slot = 2;
    EXPECT_EQ(game::Target_NearestThreat(*game_), 5);
    guard.ai_state_code = 21;  // arriving ships still count as threats
    guard.primary_target_ship_slot = 0;
    EXPECT_EQ(game::Target_NearestThreat(*game_), 5);
    EXPECT_EQ(game::Target_NearestShip(*game_), 6);
    game_->ships = {};
    EXPECT_EQ(game::Target_NearestThreat(*game_), -1);
}

TEST_F(TargetPickingTest, ForgettingASlotClearsEveryTargetOnIt) {
    game_->player->primary_target_ship_slot = 5;
    // Aims at slot 5 first: its whole fight is dropped, even the secondary target 9, which is
    // another ship.
    Ship& primary = Put(2, 0, 0);
    primary.primary_target_ship_slot = 5;
    primary.ai_secondary_target_slot = 9;
    primary.grudge = 40;
    primary.ai_state_code = 3;
    primary.ai_control_mode = 2;
    // Has slot 5 only as its secondary target: the primary target 9 stays, but the grudge and the
    // state go back to 0.
    Ship& secondary = Put(3, 0, 0);
    secondary.primary_target_ship_slot = 9;
    secondary.ai_secondary_target_slot = 5;
    secondary.grudge = 7;
    secondary.ai_state_code = 3;
    Ship& other = Put(4, 0, 0);
    other.primary_target_ship_slot = 9;
    other.ai_state_code = 3;
    other.grudge = 2;
    // Holds its own slot number as its target, so it would match too if the forgotten ship were
    // not passed over.
    Ship& itself = Put(5, 0, 0);
    itself.primary_target_ship_slot = 5;

    game::Ship_ForgetAsTarget(*game_, 5);
    EXPECT_EQ(game_->player->primary_target_ship_slot, -1);
    EXPECT_EQ(primary.primary_target_ship_slot, -1);
    EXPECT_EQ(primary.ai_secondary_target_slot, -1);
    EXPECT_EQ(primary.grudge, 0);
    EXPECT_EQ(primary.ai_state_code, 0);
    EXPECT_EQ(primary.ai_control_mode, 0);
    EXPECT_EQ(secondary.primary_target_ship_slot, 9);
    EXPECT_EQ(secondary.ai_secondary_target_slot, -1);
    EXPECT_EQ(secondary.grudge, 0);
    EXPECT_EQ(secondary.ai_state_code, 0);
    EXPECT_EQ(other.grudge, 2);
    EXPECT_EQ(other.ai_state_code, 3);
    EXPECT_EQ(itself.primary_target_ship_slot, 5) << "the forgotten ship keeps its own target";

    game::Ship_ForgetAsTarget(*game_, 64);  // outside the slots: nothing
    EXPECT_EQ(other.primary_target_ship_slot, 9);
}

TEST_F(TargetPickingTest, ValidatingDropsTargetsThatCannotBeKept) {
    struct Case {
        const char* name;
        bool in_use;
        float armor;
        std::int16_t state;
        float cloak;
        std::int16_t leader;
        bool scanner;
        bool kept;
    };
    // Each dropped row spoils one thing about the healthy ship: its use, armor, state or cloak. A
    // cloaked target is still kept with a scanner, or when it is the player's escort.
    const std::vector<Case> cases = {
        {"healthy", true, 100, 0, 0, -1, false, true},        {"gone", false, 100, 0, 0, -1, false, false},
        {"destroyed", true, -1, 0, 0, -1, false, false},      {"arriving", true, 100, 21, 0, -1, false, false},
        {"cloaked", true, 100, 0, 32, -1, false, false},      {"cloaked, scanner", true, 100, 0, 32, -1, true, true},
        {"cloaked escort", true, 100, 0, 32, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ship& ship = Put(6, 0, 0);
        ship.in_use = c.in_use;
        ship.armor = c.armor;
        ship.ai_state_code = c.state;
        ship.cloak_level = c.cloak;
        ship.squad_leader_ship_slot = c.leader;
        Own(kScannerOutfit, c.scanner ? 1 : 0);
        // Set anew for each row, as a dropped target leaves -1 and a timer of 0 behind.
        game_->player->primary_target_ship_slot = 6;
        game_->target_highlight_timer = 100.0f;
        game::Player_ValidateTarget(*game_);
        EXPECT_EQ(game_->player->primary_target_ship_slot, c.kept ? 6 : -1);
        EXPECT_EQ(game_->target_highlight_timer, c.kept ? 100.0f : 0.0f);
    }
}

TEST_F(TargetPickingTest, JumpDistanceAddsTheOutfitsExtraDistance) {
    EXPECT_FLOAT_EQ(game::Player_JumpDistanceSquared(*game_), 1000.0f * 1000.0f);
    Own(kJumpOutfit, 2);
    // The extra distance is multiplied by the count and added before squaring: 1000 + 2 * 50 =
    // 1100.
    EXPECT_FLOAT_EQ(game::Player_JumpDistanceSquared(*game_), 1100.0f * 1100.0f);
    // Two outfits at -600 give 1000 - 1200 = -200. Squaring that would yield 40000, a reach of
    // 200, so the sum must be cut to 0 first.
    game_->scenario.outfits[kJumpOutfit - 128].effect_value_1 = -600;
    EXPECT_FLOAT_EQ(game::Player_JumpDistanceSquared(*game_), 0.0f) << "a negative reach counts as 0";
}

TEST(HailSelectedStellarTest, OnlyAnInhabitedAccessibleNonGateStellarOfThePlayersSystem) {
    struct Case {
        const char* name;
        std::int16_t selected;
        std::int32_t flags;
        std::uint16_t flags2;
        bool present;
        std::int16_t system;
        bool hail;
    };
    // Each refused row changes one column of the first row, so a failure points at one condition.
    const std::vector<Case> cases = {
        {"inhabited planet", 200, 0x01, 0, true, 3, true}, {"nothing selected", -1, 0x01, 0, true, 3, false},
        {"not present", 200, 0x01, 0, false, 3, false},    {"another system", 200, 0x01, 0, true, 4, false},
        {"hypergate", 200, 0x01, 0x1000, true, 3, false},  {"wormhole", 200, 0x01, 0x2000, true, 3, false},
        {"uninhabited", 200, 0x21, 0, true, 3, false},     {"cannot land", 200, 0x00, 0, true, 3, false},
        {"unknown id", 201, 0x01, 0, true, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = std::make_unique<GameState>();
        testkit::TablesBuilder tables;
        auto& stellar = tables.Stellar(200, "Port");
        stellar.flags = c.flags;
        stellar.flags2 = c.flags2;
        stellar.present = c.present;
        stellar.system_index = c.system;
        game->scenario = tables.Take();
        game->player->current_system_id = 3;
        game->selected_stellar_id = c.selected;
        EXPECT_EQ(game::Player_CanHailSelectedStellar(*game), c.hail);
    }
}

TEST(StellarAccessTest, AccessibleTakesGatesAndTheGraphicFollowsDestruction) {
    // Has the 0x01 bit of a landable stellar but 0x1000 in flags2 as well, so it counts as
    // accessible without being landable.
    game::Stellar gate;
    gate.flags = 0x01;
    gate.flags2 = 0x1000;
    EXPECT_TRUE(game::Stellar_IsAccessible(gate));
    EXPECT_FALSE(game::Stellar_IsLandable(gate));

    game::Stellar stellar;
    stellar.graphic = 5;
    stellar.destroyed_graphic = 9;
    stellar.strength = 100;
    EXPECT_EQ(game::Stellar_GetGraphicId(stellar), 5);
    // A negative current strength makes the stellar count as destroyed, which picks graphic 9 over
    // 5.
    stellar.current_strength = -1;
    EXPECT_EQ(game::Stellar_GetGraphicId(stellar), 9);
    stellar.destroyed_graphic = -1;
    EXPECT_EQ(game::Stellar_GetGraphicId(stellar), 5) << "no destroyed graphic: the normal one";
}

TEST(SystemListsStellarTest, AnEmptySystemListsEveryStellarAndFindingPrefersVisibleSystems) {
    std::vector<game::StarSystem> systems(3);
    // Stellar 205 is listed twice, in a hidden system at index 0 and a visible one at index 2, so
    // taking the first match would give the wrong answer.
    systems[0].stellars[2] = 205;
    systems[0].visible = false;
    systems[1].stellars[0] = 206;
    systems[2].stellars[5] = 205;
    systems[2].visible = true;
    systems[1].visible = true;
    EXPECT_TRUE(game::System_ListsStellar(systems[0], 205));
    EXPECT_FALSE(game::System_ListsStellar(systems[0], 206));
    EXPECT_FALSE(game::System_ListsStellar(systems[0], -1));
    // A system with no stellars listed answers true even for -1, so a caller must not take that as
    // proof that the stellar is there.
    const game::StarSystem empty;
    EXPECT_TRUE(game::System_ListsStellar(empty, 300));
    EXPECT_TRUE(game::System_ListsStellar(empty, -1));

    EXPECT_EQ(game::System_FindByStellar(systems, 205), 2) << "the visible system wins";
    EXPECT_EQ(game::System_FindByStellar(systems, 206), 1);
    systems[2].visible = false;
    EXPECT_EQ(game::System_FindByStellar(systems, 205), 0) << "then the first hidden one";
    EXPECT_EQ(game::System_FindByStellar(systems, 207), -1);
    // The cast keeps the low 16 bits, so a result of -1 reads as 0xFFFF.
    EXPECT_EQ(static_cast<std::uint16_t>(game::System_FindByStellar(systems, -1)), 0xFFFF);
}

}  // namespace
