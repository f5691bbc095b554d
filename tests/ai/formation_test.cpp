// Squad leaders, formations and where the player's escorts stand after an arrival or a take-off.
#include "ai/formation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "ai/ai_codes.hpp"
#include "flight/ship_dynamics.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

namespace {

using game::AiBehavior;
using game::AiCode;
using game::AiControlMode;
using game::AiState;
using game::GameState;
using game::Ship;
using namespace testkit;

constexpr float kPi = 3.14159265f;

// One place in the wedge, given as multiples of the unit length. n counts the leader as 1, so the
// first escort has n = 2. x is to the leader's right and y along its heading, so a negative y lies
// behind it.
struct OffsetRow {
    int n;
    int even_x, even_y;
    int odd_x, odd_y;
};

// The two orders differ only for n = 4 to 8. They use the same five places, but with an odd number
// of escorts the centre place (0, -2) is filled at n = 4 instead of last at n = 8, which keeps a
// wing of three symmetrical. Numbers below 2 and above 21 give no offset.
TEST(FormationSlotOffset, WedgeBehindTheLeaderForBothParities) {
    const std::vector<OffsetRow> rows = {
        {2, -1, -1, -1, -1}, {3, 1, -1, 1, -1},   {4, -2, -2, 0, -2},  {5, 2, -2, -2, -2},  {6, -1, -3, 2, -2},
        {7, 1, -3, -1, -3},  {8, 0, -2, 1, -3},   {9, -3, -3, -3, -3}, {10, 3, -3, 3, -3},  {11, 0, -4, 0, -4},
        {12, -2, -4, -2, -4}, {13, 2, -4, 2, -4}, {14, -4, -4, -4, -4}, {15, 4, -4, 4, -4}, {16, -1, -5, -1, -5},
        {17, 1, -5, 1, -5},  {18, -3, -5, -3, -5}, {19, 3, -5, 3, -5}, {20, -5, -5, -5, -5}, {21, 5, -5, 5, -5},
        {22, 0, 0, 0, 0},    {1, 0, 0, 0, 0},     {0, 0, 0, 0, 0},
    };
    for (const OffsetRow& row : rows) {
        SCOPED_TRACE(row.n);
        const auto even = game::Formation_SlotOffset(row.n, 10.0f, false);
        const auto odd = game::Formation_SlotOffset(row.n, 10.0f, true);
        // Exact comparison is fine here: the unit 10 times a small whole number has no rounding in
        // a float.
        EXPECT_EQ(even.first, 10.0f * static_cast<float>(row.even_x));
        EXPECT_EQ(even.second, 10.0f * static_cast<float>(row.even_y));
        EXPECT_EQ(odd.first, 10.0f * static_cast<float>(row.odd_x));
        EXPECT_EQ(odd.second, 10.0f * static_cast<float>(row.odd_y));
    }
}

// The leader sits in slot 1 at (100, 200) and the members start at (0, 0), away from their
// stations, so a position that is still 0 shows that a call did not move the ship.
class FormationTest : public ::testing::Test {
protected:
    // Tests replace this world inside their loops. That destroys the old ships, so each Ship
    // reference has to be fetched again after the assignment.
    std::unique_ptr<GameState> game = MakeAiGame();

    // The heading is given in degrees and stored in radians. It is set after placing the ship, so
    // it overrides whatever heading the placing left.
    Ship& Leader(float heading_degrees, std::int16_t ship_class = kAiWarship) {
        Ship& leader = PlaceAiShip(*game, 1, ship_class, kAiNavy, 100.0f, 200.0f);
        leader.heading = heading_degrees * kPi / 180.0f;
        return leader;
    }

    // Sets the resolved leader as well as the squad leader, because the formation tests call the
    // placing code directly, without the Npc_UpdateFleetLeaders step that works out the resolved
    // slot.
    Ship& Member(std::int16_t slot, std::int16_t ship_class = kAiFighter) {
        Ship& ship = PlaceAiShip(*game, slot, ship_class, kAiNavy, 0.0f, 0.0f);
        ship.resolved_squad_leader_ship_slot = 1;
        ship.squad_leader_ship_slot = 1;
        ship.ai_behavior_code = AiCode(AiBehavior::Escort);
        return ship;
    }

    // Station of member `slot` in the leader's frame: (to the right, along the heading).
    std::pair<float, float> InLeaderFrame(const Ship& leader, std::int16_t slot, float heading_degrees) {
        const Ship& ship = game->ships[static_cast<std::size_t>(slot)];
        const float a = heading_degrees * 0.017453292f;
        const float dx = ship.formation_x - leader.pos_x;
        const float dy = ship.formation_y - leader.pos_y;
        // Heading 0 points up the screen, toward negative y, so the forward direction is (sin a,
        // -cos a) and the right is (cos a, sin a). At heading 0 a station 52 px below the leader
        // has dy = 52 and so forward = -52.
        const float forward = dx * std::sin(a) - dy * std::cos(a);
        const float right = dx * std::cos(a) + dy * std::sin(a);
        return {right, forward};
    }
};

// The same wing is checked at two headings to show that stations turn with the leader: the
// expected numbers are in the leader's frame and do not depend on the heading.
TEST_F(FormationTest, ThreeAndFourEscortsOfTheDefaultSpacingAtHeadingsZeroAndNinety) {
    for (const float heading : {0.0f, 90.0f}) {
        SCOPED_TRACE(heading);
        // A fresh world for each heading, since the first pass ends with four members that have
        // been moved onto their stations.
        game = MakeAiGame();
        Ship& leader = Leader(heading);
        Member(2);
        Member(3);
        Member(4);
        // Without the snap the call writes formation_x and formation_y and leaves the positions
        // alone, which the loop below checks through pos_x.
        game::Ship_PlaceEscortsInFormation(*game, leader, false);
        // Three members take n = 2, 3 and 4 of the odd order: (-1, -1), (1, -1) and (0, -2) times
        // the unit of 52 px.
        const std::vector<std::pair<float, float>> odd = {{-52.0f, -52.0f}, {52.0f, -52.0f}, {0.0f, -104.0f}};
        for (std::int16_t slot = 2; slot <= 4; ++slot) {
            const auto [right, forward] = InLeaderFrame(leader, slot, heading);
            EXPECT_NEAR(right, odd[static_cast<std::size_t>(slot - 2)].first, 1e-3f);
            EXPECT_NEAR(forward, odd[static_cast<std::size_t>(slot - 2)].second, 1e-3f);
            EXPECT_EQ(game->ships[static_cast<std::size_t>(slot)].pos_x, 0.0f) << "placing alone moves nobody";
        }
        // The fourth member makes the count even, so the placing changes for ships already there:
        // slot 4 goes from the centre place (0, -104) to (-104, -104).
        Member(5);
        game::Ship_PlaceEscortsInFormation(*game, leader, true);
        const std::vector<std::pair<float, float>> even = {
            {-52.0f, -52.0f}, {52.0f, -52.0f}, {-104.0f, -104.0f}, {104.0f, -104.0f}};
        for (std::int16_t slot = 2; slot <= 5; ++slot) {
            const auto [right, forward] = InLeaderFrame(leader, slot, heading);
            EXPECT_NEAR(right, even[static_cast<std::size_t>(slot - 2)].first, 1e-3f);
            EXPECT_NEAR(forward, even[static_cast<std::size_t>(slot - 2)].second, 1e-3f);
            const Ship& ship = game->ships[static_cast<std::size_t>(slot)];
            EXPECT_EQ(ship.pos_x, ship.formation_x) << "snap moves the members onto their stations";
            EXPECT_EQ(ship.pos_y, ship.formation_y);
        }
    }
}

TEST_F(FormationTest, UnitFollowsTheWidestSpacingClampedTo24Through60) {
    // Each class is its own family; the spacing of the leader's class and of the members' counts.
    struct Row {
        std::int16_t leader_spacing;
        std::int16_t member_spacing;
        bool default_member;
        float unit;
    };
    // The first two rows run into the limits, 200 giving 60 and 20 giving 24. In the third a
    // trader without a family joins ships of spacing 20; its default of 75 is the widest and gives
    // a unit of 52 for the whole wing.
    for (const Row& row : std::vector<Row>{{200, 200, false, 60.0f}, {20, 20, false, 24.0f}, {20, 20, true, 52.0f}}) {
        game = MakeAiGame();
        // The class must name a family before its own spacing counts. Without one the default of
        // 75 would be used, as the last check of this test shows.
        game->scenario.ship_classes[kAiWarship].family_class = kAiWarship;
        game->scenario.ship_classes[kAiWarship].formation_spacing = row.leader_spacing;
        game->scenario.ship_classes[kAiFighter].family_class = kAiFighter;
        game->scenario.ship_classes[kAiFighter].formation_spacing = row.member_spacing;
        Ship& leader = Leader(0.0f);
        Member(2);
        Member(3, row.default_member ? kAiTrader : kAiFighter);
        game::Ship_PlaceEscortsInFormation(*game, leader, false);
        // The first member stands one unit to the left and one unit back, so both of its
        // coordinates read off the unit directly.
        const auto [right, forward] = InLeaderFrame(leader, 2, 0.0f);
        EXPECT_NEAR(right, -row.unit, 1e-3f) << row.leader_spacing << " " << row.default_member;
        EXPECT_NEAR(forward, -row.unit, 1e-3f);
    }
    // A class number with no record gets the same default as a class without a family, so callers
    // need no check of their own.
    EXPECT_EQ(game::ShipClass_FormationSpacing(game->scenario, 9999), 75);
    EXPECT_EQ(game::ShipClass_FormationSpacing(game->scenario, kAiTrader), 75) << "no family";
}

TEST_F(FormationTest, TwentyFirstMemberAndLaterSitOnTheLeader) {
    Ship& leader = Leader(0.0f);
    // Slots 2 to 23 hold 22 members. Member k has n = k + 1, so member 20 in slot 21 takes the
    // last place of the wedge and slots 22 and 23 fall beyond it.
    for (std::int16_t slot = 2; slot <= 23; ++slot) {
        Member(slot);
    }
    game::Ship_PlaceEscortsInFormation(*game, leader, false);
    // With an even count, n = 21 lies five units to the right, and at heading 0 that shows
    // directly in x.
    EXPECT_NE(game->ships[21].formation_x, leader.pos_x) << "member 20 still has a place";
    for (std::int16_t slot = 22; slot <= 23; ++slot) {
        EXPECT_EQ(game->ships[static_cast<std::size_t>(slot)].formation_x, leader.pos_x);
        EXPECT_EQ(game->ships[static_cast<std::size_t>(slot)].formation_y, leader.pos_y);
    }
}

// The station is written by hand, so no leader or placing call is needed. Each axis is handled by
// itself: one at its station stays put while the other moves.
TEST_F(FormationTest, NudgeHasAnEightPixelDeadZoneAndSlowsWithIonCharge) {
    Ship& ship = Member(2);
    ship.formation_x = 500.0f;
    ship.formation_y = 500.0f;
    // The distance one call covers on an axis without ion charge: the ship's acceleration times 10
    // times the step scale of 0.5. It is taken while the ship carries no charge, so the rows can
    // scale it themselves.
    const float v = game::Ship_ComputePerformance(*game, ship, game->scenario.ship_classes[kAiFighter]).acceleration *
                    10.0f * 0.5f;
    ASSERT_GT(v, 0.0f);
    struct Row {
        float x, y, ion;
        float expect_x, expect_y;
    };
    // The charge takes its share of the capacity off the speed: 25 of 50 leaves 0.5. A charge of
    // 60 of 50 would leave less than nothing, so a floor of 0.2 applies and an overcharged ship
    // still creeps to its station.
    const std::vector<Row> rows = {
        {492.0f, 508.0f, 0.0f, 492.0f + v, 508.0f - v},           // 8 px off: moves
        {492.1f, 507.9f, 0.0f, 492.1f, 507.9f},                   // 7.9 px off: stays
        {400.0f, 500.0f, 60.0f, 400.0f + v * 0.2f, 500.0f},       // ion 60 of 50: 20 % speed
        {400.0f, 500.0f, 25.0f, 400.0f + v * 0.5f, 500.0f},       // ion 25 of 50: half speed
    };
    game->scenario.ship_classes[kAiFighter].ion_capacity = 50;
    for (const Row& row : rows) {
        ship.pos_x = row.x;
        ship.pos_y = row.y;
        ship.ionization_points = row.ion;
        game::Formation_NudgeToStation(*game, ship, false, 0.5f);
        EXPECT_NEAR(ship.pos_x, row.expect_x, 1e-4f) << row.x << " ion " << row.ion;
        EXPECT_NEAR(ship.pos_y, row.expect_y, 1e-4f);
    }
    ship.ionization_points = 0.0f;
    ship.ship_class_id = 500;  // no class record: no move
    // 200 px from the station is far outside the dead zone, so if the ship stays it is because of
    // its class and not the distance.
    ship.pos_x = 300.0f;
    game::Formation_NudgeToStation(*game, ship, false, 0.5f);
    EXPECT_EQ(ship.pos_x, 300.0f);
    ship.hyperspace_jump_timer = 5.0f;  // jumping: only a snap moves it
    // The class still has no record here, so this also shows that a snap needs neither a class nor
    // an idle jump drive.
    game::Formation_NudgeToStation(*game, ship, true, 0.5f);
    EXPECT_EQ(ship.pos_x, 500.0f);
}

class SquadElectionTest : public FormationTest {
protected:
    // Slot 1 leads a warship's squad: a trader (mass 200) in slot 2 and a fighter (mass 20) in slot 3.
    void MakeSquad(std::int16_t trader_government) {
        Ship& leader = Leader(0.0f);
        // Slots 40 and 41 are just recognisable numbers. A new leader that holds them afterwards
        // can only have copied them from the old one.
        leader.primary_target_ship_slot = 40;
        leader.ai_secondary_target_slot = 41;
        leader.ai_state_code = AiCode(AiState::Attack);
        leader.ai_control_mode = AiCode(AiControlMode::Dogfight);
        Ship& trader = Member(2, kAiTrader);
        trader.government_id = trader_government;
        trader.ai_state_code = AiCode(AiState::EscortLeader);
        trader.hyperspace_jump_timer = -1.0f;
        Ship& fighter = Member(3);
        // Replaces the escort behaviour that Member set, so that a test can tell whether the
        // election turns a carried fighter into an escort.
        fighter.ai_behavior_code = AiCode(AiBehavior::CarriedFighter);
        fighter.hyperspace_jump_timer = -1.0f;
        fighter.ai_state_code = AiCode(AiState::ReturnToCarrier);
    }
};

// The trader wins in both passes by its mass of 200 against 20. Only what it takes over differs:
// with the old leader's government it continues the attack, with another it starts idle.
TEST_F(SquadElectionTest, HeaviestRemainingMemberLeadsAndInheritsOnlyWithASharedGovernment) {
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        game = MakeAiGame();
        // A promoted ship stops being an escort and takes its class's default behaviour, so the
        // default is set to something that cannot be mistaken for the escort's.
        game->scenario.ship_classes[kAiTrader].default_ai_behavior = AiCode(AiBehavior::ArmedTrader);
        MakeSquad(shared ? kAiNavy : kAiMilitia);
        // Only the slot's use flag is cleared. The old leader's targets, goal and control mode
        // stay readable, and the new leader inherits them from there.
        game->ships[1].in_use = false;  // the leader is destroyed
        game::Npc_UpdateFleetLeaders(*game);
        const Ship& trader = game->ships[2];
        const Ship& fighter = game->ships[3];
        EXPECT_EQ(trader.squad_leader_ship_slot, -1);
        EXPECT_EQ(trader.ai_behavior_code, AiCode(AiBehavior::ArmedTrader));
        EXPECT_EQ(trader.hyperspace_jump_timer, -1.0f);
        if (shared) {
            EXPECT_EQ(trader.primary_target_ship_slot, 40);
            EXPECT_EQ(trader.ai_secondary_target_slot, 41);
            EXPECT_EQ(trader.ai_state_code, AiCode(AiState::Attack));
            EXPECT_EQ(trader.ai_control_mode, AiCode(AiControlMode::Dogfight));
        } else {
            EXPECT_EQ(trader.ai_state_code, AiCode(AiState::Idle));
            EXPECT_EQ(trader.ai_control_mode, AiCode(AiControlMode::None));
        }
        EXPECT_EQ(fighter.squad_leader_ship_slot, 2);
        EXPECT_EQ(fighter.ai_behavior_code, AiCode(AiBehavior::Escort)) << "a carried fighter becomes an escort";
        // The fighter already has its new leader in this same step. The Leaderless goal is what it
        // is left with until its behaviour picks another.
        EXPECT_EQ(fighter.ai_state_code, AiCode(AiState::Leaderless));
        EXPECT_TRUE(trader.is_any_ships_squad_leader);
        EXPECT_EQ(fighter.resolved_squad_leader_ship_slot, 2);
        EXPECT_TRUE(trader.ai_selected_as_resolved_target);
    }
}

// Winning shows in the other ship: the fighter in slot 3 points at slot 2 when slot 2 wins, and at
// nobody when it wins itself.
TEST_F(SquadElectionTest, EqualMassGoesToTheLowerSlotAndDisabledMembersNeverWin) {
    MakeSquad(kAiNavy);
    game->ships[2].ship_class_id = kAiFighter;  // both mass 20 now
    game->ships[1].armor = 1.0f;                // the leader is disabled, not gone
    game::Npc_UpdateFleetLeaders(*game);
    EXPECT_EQ(game->ships[3].squad_leader_ship_slot, 2);

    // With the trader disabled as well, its greater mass no longer matters and the light fighter
    // is the only candidate.
    game = MakeAiGame();
    MakeSquad(kAiNavy);
    game->ships[1].armor = 1.0f;
    game->ships[2].armor = 1.0f;
    game::Npc_UpdateFleetLeaders(*game);
    EXPECT_EQ(game->ships[3].squad_leader_ship_slot, -1) << "the fighter wins alone";
}

// No member is fit to lead, so there is no winner. The fighter, disabled itself, still leaves the
// squad and takes its class's default behaviour, so that it does not keep following a leader that
// is out of action.
TEST_F(SquadElectionTest, FighterWithEveryoneDisabledGoesItsOwnWay) {
    MakeSquad(kAiNavy);
    game->scenario.ship_classes[kAiFighter].default_ai_behavior = AiCode(AiBehavior::Warship);
    Ship& fighter = game->ships[3];
    fighter.armor = 1.0f;
    game->ships[1].armor = 1.0f;
    game->ships[2].armor = 1.0f;
    game::Npc_UpdateFleetLeaders(*game);
    EXPECT_EQ(fighter.squad_leader_ship_slot, -1);
    EXPECT_EQ(fighter.ai_behavior_code, AiCode(AiBehavior::Warship));
    EXPECT_EQ(fighter.ai_state_code, AiCode(AiState::Leaderless));
    EXPECT_EQ(fighter.ai_control_mode, AiCode(AiControlMode::None));
    EXPECT_EQ(fighter.hyperspace_jump_timer, -1.0f);
    EXPECT_EQ(fighter.resolved_squad_leader_ship_slot, -1) << "independent now: its wing leader (none)";
}

TEST_F(SquadElectionTest, FlagsAreRebuiltEachStepAndTheRotaWraps) {
    MakeSquad(kAiNavy);
    Ship& trader = game->ships[2];
    // An attacking ship with a wing leader follows that wing leader instead of its squad leader.
    // The fighter, which is returning to its carrier, keeps resolving to slot 1.
    trader.primary_target_ship_slot = 30;
    trader.ai_state_code = AiCode(AiState::Attack);
    trader.trail_target_slot = 5;
    PlaceAiShip(*game, 5, kAiFighter, kAiNavy, 0.0f, 0.0f);
    game->ships[6].is_any_ships_squad_leader = true;  // stale from an earlier step
    // The largest 16-bit value: the next step has to give 0 and the one after it 1, with no
    // overflow into negative numbers.
    game->squad_order_frame = 32767;
    game::Npc_UpdateFleetLeaders(*game);
    EXPECT_FALSE(game->ships[6].is_any_ships_squad_leader);
    EXPECT_TRUE(game->ships[1].is_any_ships_squad_leader);
    EXPECT_TRUE(game->ships[5].ai_followed_as_leader) << "a wing leader above the ship's own slot";
    EXPECT_EQ(trader.resolved_squad_leader_ship_slot, 5) << "attacking: the wing leader";
    EXPECT_EQ(game->ships[3].resolved_squad_leader_ship_slot, 1);
    EXPECT_TRUE(game->ships[5].ai_selected_as_resolved_target);
    // The squad is still that of slot 1, although the ship resolves to slot 5 for the moment.
    EXPECT_EQ(game->slot_squad_ids[2], 1);
    EXPECT_EQ(game->squad_order_frame, 0);
    game::Npc_UpdateFleetLeaders(*game);
    EXPECT_EQ(game->squad_order_frame, 1);
}

class ArrivalTest : public FormationTest {
protected:
    // The position, heading and sideways velocity are chosen to differ from those an arrival
    // gives, so a field that was not reset stands out. Slot 0, the leader, is the player.
    Ship& Escort(std::int16_t slot, std::int16_t ship_class) {
        Ship& ship = PlaceAiShip(*game, slot, ship_class, -1, 5000.0f, 5000.0f);
        ship.squad_leader_ship_slot = 0;
        ship.ai_behavior_code = AiCode(AiBehavior::Escort);
        ship.heading = 2.0f;
        ship.vel_x = 7.0f;
        return ship;
    }
};

TEST_F(ArrivalTest, AfterAJumpEscortsStartBehindTheirStationsAndBrakeIn) {
    Ship& player = *game->player;
    // Half a degree over 30 separates the two uses of the heading: the ships copy it exactly, but
    // stations, set-back and velocity are worked out from 30 whole degrees.
    player.heading = 30.5f * 0.017453292f;
    player.hyperspace_jump_timer = -999.0f;
    for (std::int16_t slot = 1; slot <= 3; ++slot) {
        Escort(slot, kAiFighter);
    }
    Ship& mission = Escort(4, kAiFighter);
    // Marks the escort as belonging to a mission. The arrival then leaves its velocity alone,
    // which is why it keeps the 7 set by Escort.
    mission.mission_fleet_slot = 2;
    mission.heading = 0.0f;
    game::Npc_ProcessSystemArrival(*game, false);

    float set_back = 0.0f;
    // The distance flown while braking in: 45 px in the first step and 1.165 px less in each one
    // after. The 39 terms give 45 * 39 - 1.165 * 741 = 891.735; the last adds 0.73 px, and a 40th
    // would be negative.
    for (int k = 0; k < 39; ++k) {
        set_back += 45.0f - 1.165f * static_cast<float>(k);
    }
    EXPECT_NEAR(set_back, 891.73f, 0.01f);
    const float h = 30.0f * 0.017453292f;  // whole degrees, truncated
    for (std::int16_t slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        const Ship& ship = game->ships[static_cast<std::size_t>(slot)];
        EXPECT_EQ(ship.heading, player.heading);
        EXPECT_EQ(ship.resolved_squad_leader_ship_slot, 0);
        // The set-back runs against the heading (sin h, -cos h), so the ship starts behind its
        // station and the velocity of 50 checked below carries it forward onto it.
        EXPECT_NEAR(ship.pos_x, ship.formation_x - set_back * std::sin(h), 1e-3f);
        EXPECT_NEAR(ship.pos_y, ship.formation_y + set_back * std::cos(h), 1e-3f);
        EXPECT_NEAR(ship.vel_x, 50.0f * std::sin(h), 1e-4f);
        EXPECT_NEAR(ship.vel_y, -50.0f * std::cos(h), 1e-4f);
        EXPECT_EQ(ship.hyperspace_jump_timer, -999.0f);
        EXPECT_EQ(ship.ai_state_code, AiCode(AiState::Arrive));
        EXPECT_EQ(ship.ai_control_mode, AiCode(AiControlMode::None));
        EXPECT_EQ(ship.ai_maneuver_timer, -1.0f);
        EXPECT_EQ(ship.jump_destination_stellar_id, -2);
        EXPECT_EQ(ship.combat_odds, -1.0f);
    }
    // The stations are the formation round the player (three members: odd wedge of unit 52).
    const auto [right, forward] = InLeaderFrame(player, 3, 30.0f);
    EXPECT_NEAR(right, 0.0f, 1e-3f);
    EXPECT_NEAR(forward, -104.0f, 1e-3f);
    // A mission's escort is not reset, but it is placed and set back with the others (it is led by
    // the player).
    EXPECT_EQ(mission.mission_fleet_slot, 2);
    EXPECT_EQ(mission.hyperspace_jump_timer, -999.0f);
    EXPECT_NEAR(mission.vel_x, 7.0f, 1e-4f);
}

// A take-off puts the escorts on their stations at rest, with no set-back or braking. Disabled
// ones are let go first, taking part of the player's cargo with them.
TEST_F(ArrivalTest, TakeOffReleasesDisabledEscortsAndRepairsAndRearmsTheRest) {
    Ship& player = *game->player;
    player.hyperspace_jump_timer = 0.0f;
    game->scenario.ship_classes[kAiTrader].cargo_space = 50;
    game->scenario.ship_classes[kAiTrader].default_ai_behavior = AiCode(AiBehavior::Trader);
    game->bins[0] = 30;
    Ship& trader = Escort(1, kAiTrader);
    trader.armor = 1.0f;  // disabled
    Ship& warship = Escort(2, kAiWarship);
    warship.shield = 3.0f;
    warship.armor = 300.0f;
    // Empty banks and no armed class make the ship look unarmed, so the checks below can tell that
    // the weapons of its class were mounted again.
    warship.weapon_banks = {};
    warship.armed_class_id = -1;
    warship.ionization_points = 40.0f;
    warship.cargo_share[0] = 4;
    // A bystander aiming at the trader's slot. The slot can be used again once it is freed, and a
    // target left in place would then point at an unrelated ship.
    PlaceAiShip(*game, 9, kAiFighter, kAiPirates, 0.0f, 0.0f).primary_target_ship_slot = 1;

    game::Npc_ProcessSystemArrival(*game, true);

    EXPECT_FALSE(trader.in_use);
    EXPECT_GT(trader.cargo_share[0], 0) << "the trader takes its share of the cargo";
    // Cargo is moved, not made or lost: what the trader takes is missing from the player's hold.
    // The 4 units in the warship's share are cleared and do not turn up in this sum.
    EXPECT_EQ(trader.cargo_share[0] + game->bins[0], 30);
    EXPECT_EQ(game->ships[9].primary_target_ship_slot, -1) << "nobody keeps aiming at the freed slot";
    EXPECT_EQ(warship.shield, 400.0f);
    EXPECT_EQ(warship.armor, 600.0f);
    EXPECT_EQ(warship.weapon_banks[kAiBeam].mounted, 1);
    EXPECT_EQ(warship.weapon_banks[kAiMissile].mounted, 1);
    EXPECT_EQ(warship.armed_class_id, kAiWarship);
    EXPECT_EQ(warship.ionization_points, 0.0f);
    EXPECT_EQ(warship.cargo_share[0], 0);
    EXPECT_EQ(warship.ai_state_code, AiCode(AiState::EscortPlayer));
    EXPECT_EQ(warship.vel_x, 0.0f);
    EXPECT_EQ(warship.pos_x, warship.formation_x) << "placed on its station";
    EXPECT_TRUE(player.ai_selected_as_resolved_target);
}

}  // namespace
