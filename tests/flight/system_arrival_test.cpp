// The system arrival block: its order with and without a transit record, its own draws, and the
// arrival pieces it runs (the ships that came through a gate with the player, the jump's wages, the
// economy indexes).
#include "flight/system_arrival.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Runs the system arrival block on a small galaxy and compares the calls it makes, its writes to
// the game state and its random draws. Service and screen callbacks append text to one shared
// list, so a single comparison shows their relative order. Two more tests call the drift step and
// the functions that bring ships out of a gate directly. Run needs a pending arrival, which SetUp
// arranges and the block leaves set, so a test may run it twice.
constexpr std::int16_t kGate = 128;  // at (300, -200) in system 0

class SystemArrivalTest : public ::testing::Test {
protected:
    // Leaves what a player may carry into an arrival: a target in slot 7, a running highlight, a
    // selected stellar and a landing clearance. All differ from the values expected afterwards, so
    // a reset that does not happen shows up.
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.System(128, "Home").stellars[0] = kGate;
        game::Stellar& gate = tables.Stellar(kGate, "Gate");
        gate.flags2 = game::kStellarFlag2Hypergate;
        gate.x = 300;
        gate.y = -200;
        game::ShipClass& escort = tables.Ship(128, "Guard");
        escort.price = 10000;
        game_->scenario = tables.Take();
        // Needs the scenario in place, so it follows Take.
        game::Stellar_RebuildSystemLinks(*game_);
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.current_system_id = 0;
        player.heading = 1.25f;
        player.primary_target_ship_slot = 7;
        game_->arrival_pending = true;
        game_->target_highlight_timer = 100.0f;
        game_->selected_stellar_id = kGate;
        game_->landing_clearance = 800;
    }

    // Services that only note their calls, in order.
    game::ArrivalServices Recording() {
        // The lambdas hold the fixture's this pointer, so the services must not outlive the test.
        game::ArrivalServices s;
        s.spawn_asteroid_field = [this](GameState&) { calls_.push_back("asteroids"); };
        s.clear_slots = [this](GameState&, bool include_escorts) {
            calls_.push_back(include_escorts ? "clear slots+escorts" : "clear slots");
        };
        s.update_mission_slots = [this](GameState&) { calls_.push_back("mission slots"); };
        s.prepare_mission_ships = [this](GameState&, bool through_gate) {
            calls_.push_back(through_gate ? "prepare ships: gate" : "prepare ships: wormhole");
        };
        // The timer reads -999 here but 0 once Run has returned, so it must be checked inside the
        // call.
        s.process_escort_arrival = [this](GameState& game, bool restore) {
            calls_.push_back(restore ? "escorts restore" : "escorts");
            EXPECT_EQ(game.player->hyperspace_jump_timer, -999.0f) << "the player counts as just arrived";
        };
        s.spawn_mission_fleets = [this](GameState&, std::int16_t system, bool arrival, std::uint64_t clock) {
            calls_.push_back("mission fleets " + std::to_string(system) + " " + std::to_string(arrival) + " " +
                             std::to_string(clock));
        };
        s.reroll_mission_availability = [this](GameState&) { calls_.push_back("reroll missions"); };
        s.spawn_personalities = [this](GameState&, std::int16_t system) {
            calls_.push_back("personalities " + std::to_string(system));
        };
        s.update_population = [this](GameState&, std::int16_t system, std::uint64_t clock) {
            calls_.push_back("population " + std::to_string(system) + " " + std::to_string(clock));
        };
        s.maybe_spawn_special_personality = [this](GameState&) { calls_.push_back("special personality"); };
        s.rebuild_system_links = [this](GameState&) { calls_.push_back("links"); };
        return s;
    }

    // Dust goes into the same list as the services, so its place among them is checked too;
    // messages are kept apart and do not disturb the order.
    game::ArrivalScreen Screen() {
        game::ArrivalScreen screen;
        screen.reset_space_dust = [this] { calls_.push_back("dust"); };
        screen.show_text = [this](const std::string& text) { texts_.push_back(text); };
        return screen;
    }

    // The two clock values differ so that a swap is visible: the population update receives 5000
    // and the mission fleets 6000.
    void Run(const std::optional<game::RestrictedTravelArrival>& arrival) {
        game::Arrival_RunSystemArrivalBlock(*game_, 5000, 6000, arrival, Screen(), Recording());
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    std::vector<std::string> calls_;
    std::vector<std::string> texts_;
};

TEST_F(SystemArrivalTest, OrderAfterAJump) {
    Run(std::nullopt);
    EXPECT_EQ(calls_, (std::vector<std::string>{"asteroids", "dust", "clear slots", "mission slots", "escorts",
                                                "mission fleets 0 0 6000", "reroll missions", "personalities 0",
                                                "special personality", "links"}));
    const GameState& game = *game_;
    EXPECT_TRUE(game.arrival_pending) << "only the hyperspace step clears it";
    EXPECT_EQ(game.player->hyperspace_jump_timer, 0.0f);
    EXPECT_EQ(game.player->primary_target_ship_slot, -1);
    EXPECT_EQ(game.target_highlight_timer, 0.0f);
    EXPECT_EQ(game.selected_stellar_id, -1);
    EXPECT_EQ(game.landing_clearance, -1);
    EXPECT_EQ(game.mission_last_roll_stellar, -1);
}

TEST_F(SystemArrivalTest, OrderAfterATransit) {
    Run(game::RestrictedTravelArrival{kGate, false});
    // The record adds two calls: the mission ships are prepared before the escorts arrive, and the
    // population is updated after the personalities are spawned.
    EXPECT_EQ(calls_, (std::vector<std::string>{"asteroids", "dust", "clear slots", "mission slots",
                                                "prepare ships: gate", "escorts", "mission fleets 0 0 6000",
                                                "reroll missions", "personalities 0", "population 0 5000",
                                                "special personality", "links"}));
    calls_.clear();
    Run(game::RestrictedTravelArrival{kGate, true});
    ASSERT_GE(calls_.size(), 5u);
    EXPECT_EQ(calls_[4], "prepare ships: wormhole");
}

TEST_F(SystemArrivalTest, NothingWithoutAPendingArrival) {
    game_->arrival_pending = false;
    // Equal generator states afterwards show that the block drew nothing.
    const std::mt19937 before = game_->random;
    Run(game::RestrictedTravelArrival{kGate, false});
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(game_->random, before);
    EXPECT_EQ(game_->landing_clearance, 800);
    EXPECT_EQ(game_->player->primary_target_ship_slot, 7);
}

// Replays the draws on a copy of the generator: two drifts, two fresh rolls, the arrival roll and
// the spawn delay. One draw more, fewer or moved changes the numbers that follow, so a new draw in
// the block must be added here too.
TEST_F(SystemArrivalTest, TheBlocksOwnDrawsInOrder) {
    GameState& game = *game_;
    // The first two indexes start at the ends of the allowed range: a step of -1 from 85 gives 84
    // and is clamped back to 85, and +1 from 115 likewise stays at 115.
    game.economy_indexes = {85, 115, 100, 100};
    std::mt19937 reference = game.random;
    Run(std::nullopt);
    std::array<int, 2> drift = {85, 115};
    for (int& value : drift) {
        // Zero is thrown away and drawn again, so a drift may take more than one number from the
        // generator.
        std::uint32_t r = 0;
        while (r == 0) r = static_cast<std::uint32_t>(reference());
        value = std::clamp(value + game::Economy_DriftStep(r), 85, 115);
    }
    // These two indexes ignore their old value of 100: each becomes 90 plus a draw below 21, so 90
    // to 110.
    const int roll_a = 90 + game::Random_UniformBelow(reference, 21);
    const int roll_b = 90 + game::Random_UniformBelow(reference, 21);
    const int arrival_roll = game::Random_UniformBelow(reference, 2048);
    const int spawn_delay = 30 + game::Random_UniformBelow(reference, 30);
    EXPECT_EQ(game.economy_indexes, (std::array<std::int16_t, 4>{static_cast<std::int16_t>(drift[0]),
                                                                 static_cast<std::int16_t>(drift[1]),
                                                                 static_cast<std::int16_t>(roll_a),
                                                                 static_cast<std::int16_t>(roll_b)}));
    EXPECT_EQ(game.arrival_roll, arrival_roll);
    EXPECT_EQ(game.arrival_spawn_delay, spawn_delay);
    EXPECT_EQ(game.random, reference) << "nothing else drawn";
}

TEST(EconomyDriftTest, ThreeEqualCuts) {
    struct Row {
        std::uint32_t r;
        int step;
    };
    // Without 0 the 32-bit range has 4294967295 values, exactly three runs of 1431655765. The rows
    // sit on both sides of each cut: 1431655765 still gives -1 and 1431655766 gives 1.
    const Row rows[] = {{1u, -1},          {1431655765u, -1}, {1431655766u, 1},
                        {2863311530u, 1},  {2863311531u, 0},  {4294967295u, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(game::Economy_DriftStep(row.r), row.step) << row.r;
    }
}

TEST_F(SystemArrivalTest, EscortsAndMissionShipsComeOutOfTheGateWithThePlayer) {
    GameState& game = *game_;
    // The velocity of 4 lets the checks tell a stopped ship from one that was never touched.
    auto make = [&](std::size_t slot) -> game::Ship& {
        game::Ship& ship = game.ships[slot];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.current_system_id = 0;
        ship.vel_x = 4.0f;
        return ship;
    };
    // Slot 0 is the player, so this ship is the player's escort.
    make(3).squad_leader_ship_slot = 0;
    make(4).squad_leader_ship_slot = 9;  // someone else's escort
    game::Ship& follower = make(6);
    follower.mission_fleet_slot = 2;
    follower.grudge = 40;
    game::Ship& timed = make(8);
    timed.mission_fleet_slot = 5;
    game.mission_status[2].active = true;
    game.mission_slots[2].ship_system = -6;
    game.mission_slots[2].ship_count = 1;
    game.mission_slots[2].ship_spawn_delay = -1;
    game.mission_status[5].active = true;
    // A copy of slot 2, so the spawn delay alone decides that these ships stay behind.
    game.mission_slots[5] = game.mission_slots[2];
    game.mission_slots[5].ship_spawn_delay = 40;  // its ships still come on a timer

    game::Escorts_ArriveWithPlayer(game, kGate);
    game::MissionShips_ArriveWithPlayer(game, kGate);
    const game::Ship& escort = game.ships[3];
    EXPECT_EQ(escort.pos_x, 300.0f);
    EXPECT_EQ(escort.pos_y, -200.0f);
    EXPECT_EQ(escort.heading, 1.25f);
    // The timer is checked by its range: 15 to 34 here, 100 to 149 for the mission ship.
    EXPECT_GE(escort.ai_maneuver_timer, 15.0f);
    EXPECT_LE(escort.ai_maneuver_timer, 34.0f);
    EXPECT_EQ(game.ships[4].pos_x, 0.0f) << "not the player's";
    EXPECT_EQ(follower.pos_x, 300.0f);
    EXPECT_EQ(follower.vel_x, 0.0f);
    EXPECT_EQ(follower.speed, 0.0f);
    EXPECT_EQ(follower.grudge, -1);
    EXPECT_EQ(follower.heading, 1.25f);
    EXPECT_GE(follower.ai_maneuver_timer, 100.0f);
    EXPECT_LE(follower.ai_maneuver_timer, 149.0f);
    EXPECT_EQ(timed.pos_x, 0.0f);
    EXPECT_EQ(timed.vel_x, 4.0f);

    // No record, no arrival.
    game.ships[3].pos_x = 0.0f;
    // Id 900 has no stellar in the tables. The position was set to 0 first, because the earlier
    // arrival left 300 there.
    game::Escorts_ArriveWithPlayer(game, 900);
    EXPECT_EQ(game.ships[3].pos_x, 0.0f);
}

TEST_F(SystemArrivalTest, TheJumpsDaysAreWagedOnceAndATransitPaysNothing) {
    GameState& game = *game_;
    game::Ship& hired = game.ships[2];
    hired.in_use = true;
    hired.ship_instance_id = 2;
    hired.squad_leader_ship_slot = 0;
    hired.ai_behavior_code = 6;
    hired.hired_escort = true;
    game.player->credits = 1000;
    game.last_jump_days = 3;
    Run(std::nullopt);
    EXPECT_EQ(game.player->credits, 700) << "three days at 100 a day";
    // The first run uses up the day count, so the second one, with 0 days left, takes nothing more
    // from the 700.
    EXPECT_EQ(game.last_jump_days, 0);
    Run(game::RestrictedTravelArrival{kGate, false});
    EXPECT_EQ(game.player->credits, 700);
    EXPECT_TRUE(texts_.empty()) << "everyone was paid";
}

}  // namespace
