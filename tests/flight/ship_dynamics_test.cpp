// Ship flight dynamics: the performance figures a class and a ship's state give, the top speed, thrust
// along the heading, the player's steering and the per-step movement of a non-player ship.
#include "flight/ship_dynamics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "flight/hyperspace_jump.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;
using game::ShipClass;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegree = kPi / 180.0f;
// The step scale that makes one 21 ms tick. A step of 1.0 therefore covers 1 / 0.63 = 1.587 ticks.
constexpr float kTick = 0.63f;

constexpr std::int16_t kCourier = 128;      // acceleration 300, speed 250, turn 30, ion capacity 100
constexpr std::int16_t kImmobile = 129;     // the same with class flag 0x0400
constexpr std::int16_t kBanking = 130;      // banking frames and the glow boost (0x03)
constexpr std::int16_t kRepairable = 131;   // a default auto-repair outfit, default behaviour 1
constexpr std::int16_t kSlowCourier = 132;  // turn 50
constexpr std::int16_t kRepairOutfit = 140;
constexpr std::int16_t kSlowGovernment = 128;    // speed factor 0.5
constexpr std::int16_t kLawlessGovernment = 129;  // flag 0x0800

// Holds a scenario of near-identical classes, each differing in the trait a test needs. Put fills
// a slot with a sound ship and Move runs one movement step on it. What the step counts, draws or
// logs stays in game_ and in the ship, so the order of the calls matters within a test.
class ShipDynamicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        // Returns the new class by reference, so that a caller can override one field in the same
        // statement.
        const auto courier = [&tables](std::int16_t id, std::string_view name) -> ShipClass& {
            ShipClass& ship_class = tables.Ship(id, name);
            ship_class.acceleration = 300.0f;
            ship_class.speed = 250.0f;
            ship_class.turn_rate = 30.0f;
            // A capacity of 100 lets the tests read ion points directly as a percentage.
            ship_class.ion_capacity = 100;
            ship_class.max_shield = 200;
            ship_class.max_armor = 300;
            ship_class.shield_recharge = 2.0f;
            ship_class.armor_recharge = 1.0f;
            return ship_class;
        };
        courier(kCourier, "Courier");
        courier(kImmobile, "Station").flags = 0x0400;
        courier(kBanking, "Dart").sprite_flags = 0x03;
        ShipClass& repairable = courier(kRepairable, "Hauler");
        repairable.default_ai_behavior = 1;
        repairable.default_outfit_ids[2] = kRepairOutfit;
        // The count must be above 0 for the class to have the outfit; the id alone does not give
        // it.
        repairable.default_outfit_counts[2] = 1;
        courier(kSlowCourier, "Barge").turn_rate = 50.0f;
        game::Outfit& repair = tables.Outfit(kRepairOutfit, "Nanite hull");
        repair.effect_kind_1 = 49;
        repair.effect_value_1 = 1;
        tables.Government(kSlowGovernment, "Slow").factor_48 = 0.5f;
        tables.Government(kLawlessGovernment, "Lawless").flags_primary = 0x0800;
        game_->scenario = tables.Take();
        game_->player->in_use = true;
        game_->player->ship_class_id = kCourier - 128;
        // The lengths for normal and x2 mode, by which the departure run divides.
        game_->hyperspace_sound_ticks = {200, 100};
    }

    Ship& Put(int slot, std::int16_t class_id = kCourier) {
        Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        // Resets the whole slot. A reference from an earlier Put of the same slot now sees the new
        // ship.
        ship = Ship{};
        ship.in_use = true;
        // Instance 0 is the player, so Put(0) makes a player ship and the other slots make
        // non-player ships.
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = static_cast<std::int16_t>(class_id - 128);
        ship.armor = 300.0f;
        ship.shield = 200.0f;
        return ship;
    }

    const ShipClass& ClassOf(std::int16_t class_id) const {
        return game_->scenario.ship_classes[static_cast<std::size_t>(class_id - 128)];
    }

    // The ship holds a class index; adding kCourier, which is 128, turns it back into the id that
    // ClassOf expects.
    void Move(Ship& ship, float s) { game::Ship_UpdateMovement(*game_, ship, ClassOf(kCourier + ship.ship_class_id), s); }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

void ExpectPerformance(const game::ShipPerformance& actual, float acceleration, float top, float turn) {
    EXPECT_NEAR(actual.acceleration, acceleration, 1e-6f);
    EXPECT_NEAR(actual.top_speed, top, 1e-5f);
    EXPECT_NEAR(actual.turn_rate, turn, 1e-5f);
}

// Raw class figures are scaled down: acceleration 300 / 5000 = 0.06, speed 250 / 100 = 2.5 and
// turn 30 / 10 = 3 degrees.
TEST_F(ShipDynamicsTest, PerformanceFollowsTheClassAndTheShipsState) {
    struct Row {
        const char* name;
        std::int16_t class_id;
        std::function<void(Ship&)> prepare;
        float acceleration;
        float top;
        float turn;
    };
    // A ship matching another's velocity keeps a third of all three figures.
    const float third = 0.33333334f;
    // The all-seeing personality doubles acceleration and top speed but adds a flat 1 to the turn,
    // so 3 becomes 4 and 5 becomes 6. Ion charge takes away its share of the capacity, at most
    // 0.7: 150 of 100 leaves 0.3 and 20 of 100 leaves 0.8. It never touches the top speed here.
    const std::vector<Row> rows = {
        {"plain class", kCourier, [](Ship&) {}, 0.06f, 2.5f, 3.0f},
        {"immobile class keeps its turn", kImmobile, [](Ship&) {}, 0.0f, 0.0f, 3.0f},
        {"speed factor", kCourier, [](Ship& s) { s.variation_factor = 2.0f; }, 0.12f, 5.0f, 3.0f},
        {"government speed factor", kCourier, [](Ship& s) { s.government_id = kSlowGovernment - 128; }, 0.03f, 1.25f,
         3.0f},
        {"velocity match", kCourier, [](Ship& s) { s.velocity_match_target_ship_slot = 9; }, 0.06f * third,
         2.5f * third, 3.0f * third},
        {"a match with itself is none", kCourier, [](Ship& s) { s.velocity_match_target_ship_slot = 5; }, 0.06f,
         2.5f, 3.0f},
        {"all-seeing personality, turn 3 gains 1", kCourier, [](Ship& s) { s.pers_def_slot = 1023; }, 0.12f, 5.0f,
         4.0f},
        {"all-seeing personality, turn 5 gains 1", kSlowCourier, [](Ship& s) { s.pers_def_slot = 1023; }, 0.12f,
         5.0f, 6.0f},
        {"ion ratio 1.5 counts as 0.7, coasting", kCourier, [](Ship& s) { s.ionization_points = 150.0f; },
         0.06f * 0.3f, 2.5f, 3.0f * 0.3f},
        {"ion ratio 1.5 while thrusting keeps the turn", kCourier,
         [](Ship& s) {
             s.ionization_points = 150.0f;
             // Any thrust command spares the turn rate from the ion loss, while the acceleration
             // still suffers.
             s.ai_forward_thrust_cmd = 0.1f;
         },
         0.06f * 0.3f, 2.5f, 3.0f},
        {"ion ratio 0.2", kCourier, [](Ship& s) { s.ionization_points = 20.0f; }, 0.06f * 0.8f, 2.5f, 3.0f * 0.8f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ship& ship = Put(5, row.class_id);
        // Has to follow Put, which would wipe the row's changes.
        row.prepare(ship);
        ExpectPerformance(game::Ship_ComputePerformance(*game_, ship, ClassOf(row.class_id)), row.acceleration,
                          row.top, row.turn);
    }
}

TEST_F(ShipDynamicsTest, TopSpeedOfThePlayerAndItsEscortsCarriesTheBonus) {
    struct Row {
        const char* name;
        int slot;
        std::function<void(Ship&)> prepare;
        bool bonus_off;
        float top;
    };
    // The bonus is x 1.5, and only the player and ships led by slot 0 get it: 2.5 x 1.5 = 3.75.
    // The all-seeing player has both factors, 2.5 x 2 x 1.5 = 7.5. A factor of -1 would give -2.5
    // and is held at 0.
    const std::vector<Row> rows = {
        {"a ship on its own", 5, [](Ship&) {}, false, 2.5f},
        {"an escort of the player", 5, [](Ship& s) { s.squad_leader_ship_slot = 0; }, false, 3.75f},
        {"an escort without the bonus", 5, [](Ship& s) { s.squad_leader_ship_slot = 0; }, true, 2.5f},
        {"an escort of another ship", 5, [](Ship& s) { s.squad_leader_ship_slot = 3; }, false, 2.5f},
        {"the player", 0, [](Ship&) {}, false, 3.75f},
        {"the player without the bonus", 0, [](Ship&) {}, true, 2.5f},
        {"the all-seeing player", 0, [](Ship& s) { s.pers_def_slot = 1023; }, false, 7.5f},
        {"never below 0", 5, [](Ship& s) { s.variation_factor = -1.0f; }, false, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ship& ship = Put(row.slot);
        row.prepare(ship);
        game_->pilot_speed_bonus_off = row.bonus_off;
        // Reset for each row, so that no row depends on player figures left by the one before.
        game_->player_stats_valid = false;
        EXPECT_FLOAT_EQ(game::Ship_TopSpeed(*game_, ship, ClassOf(kCourier)), row.top);
    }
}

TEST_F(ShipDynamicsTest, ThrustAlongTheHeadingNeverPushesAnAxisPastItsShareOfTheLimit) {
    struct Row {
        const char* name;
        float heading;
        float vel_x, vel_y;
        float expect_x, expect_y;
    };
    // amount 1, limit 10
    const std::vector<Row> rows = {
        {"heading up leaves the x axis alone", 0.0f, 5.0f, 0.0f, 5.0f, -1.0f},
        {"an axis already past the cap stays", 0.0f, 0.0f, -12.0f, 0.0f, -12.0f},
        {"an axis just inside the cap still gets the whole push", 0.0f, 0.0f, -9.5f, 0.0f, -10.5f},
        {"heading down", kPi, 0.0f, 3.0f, 0.0f, 4.0f},
        {"heading right past the cap", kPi / 2.0f, 10.5f, 0.0f, 10.5f, 0.0f},
        {"diagonal", kPi / 4.0f, 0.0f, 0.0f, std::sqrt(0.5f), -std::sqrt(0.5f)},
        {"diagonal, one axis past its share", kPi / 4.0f, 7.5f, 0.0f, 7.5f, -std::sqrt(0.5f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        float vx = row.vel_x;
        float vy = row.vel_y;
        // The velocity is passed by reference and changed in place, hence the local copies.
        game::Velocity_ThrustAlongHeading(row.heading, 1.0f, 10.0f, vx, vy);
        EXPECT_NEAR(vx, row.expect_x, 1e-5f);
        EXPECT_NEAR(vy, row.expect_y, 1e-5f);
    }
}

// The player's steering record: acceleration 300, speed 250, turn 25 (a turn step of 3 degrees).
ShipClass SteeringStats() {
    ShipClass stats;
    stats.acceleration = 300.0f;
    stats.speed = 250.0f;
    stats.turn_rate = 25.0f;
    return stats;
}

TEST_F(ShipDynamicsTest, PlayerSteeringTurnsThrustsAndReversesByTheKeys) {
    struct Row {
        const char* name;
        game::SteerKeys keys;
        game::SteerModifiers modifiers;
        float s;
        float heading, vel_x, vel_y;  // before
        float speed;
        std::int16_t desired_degrees;
        float expect_heading, expect_x, expect_y;
        int expect_direction;
        bool expect_thrusting;
    };
    // Turn 25 scales to 2.5 and rounds to 3 degrees per step.
    const float step = 3.0f * kDegree;
    game::SteerModifiers plain;
    game::SteerModifiers disabled;
    disabled.disabled = true;
    game::SteerModifiers auto_turn;
    auto_turn.auto_turn = true;
    game::SteerModifiers auto_turn_disabled = auto_turn;
    auto_turn_disabled.disabled = true;
    const game::SteerKeys none;
    // The four keys are left, right, thrust and reverse, in that order.
    const game::SteerKeys left{true, false, false, false};
    const game::SteerKeys right{false, true, false, false};
    const game::SteerKeys both{true, true, false, false};
    const game::SteerKeys thrust{false, false, true, false};
    const game::SteerKeys reverse{false, false, false, true};
    const game::SteerKeys reverse_left{true, false, false, true};
    // Reverse never brakes here; it turns the nose against the velocity and leaves the velocity
    // alone. Auto-turn takes the place of the turn keys and works even on a disabled ship, where
    // the keys do not. Each axis is clamped by itself, so (5, -5) ends at (2.5, -2.5), a speed of
    // about 3.54.
    const std::vector<Row> rows = {
        {"left", left, plain, 1.0f, 1.0f, 0, 0, 0, 0, 1.0f - step, 0, 0, -1, false},
        {"right", right, plain, 1.0f, 1.0f, 0, 0, 0, 0, 1.0f + step, 0, 0, 1, false},
        {"right at half scale", right, plain, 0.5f, 1.0f, 0, 0, 0, 0, 1.0f + step * 0.5f, 0, 0, 1, false},
        {"both turn keys cancel", both, plain, 1.0f, 1.0f, 0, 0, 0, 0, 1.0f, 0, 0, 0, false},
        {"left past 0 wraps", left, plain, 1.0f, 0.01f, 0, 0, 0, 0, 2.0f * kPi + 0.01f - step, 0, 0, -1, false},
        {"thrust up", thrust, plain, 1.0f, 0.0f, 0, 0, 0, 0, 0.0f, 0, -0.06f, 0, true},
        {"thrust while disabled", thrust, disabled, 1.0f, 0.0f, 0, 0, 0, 0, 0.0f, 0, 0, 0, false},
        {"no turn while disabled", left, disabled, 1.0f, 1.0f, 0, 0, 0, 0, 1.0f, 0, 0, 0, false},
        // Moving right: the retro heading is 270 degrees, so the turn is to the left.
        {"reverse turns toward the retro heading", reverse, plain, 1.0f, 0.0f, 1.0f, 0, 0, 0, 2.0f * kPi - step, 1.0f,
         0, -1, false},
        // Moving up with the nose to the right: the retro heading is 180 degrees, a turn to the right.
        {"reverse ignores the turn keys", reverse_left, plain, 1.0f, kPi / 2.0f, 0, -1.0f, 0, 0, kPi / 2.0f + step, 0,
         -1.0f, 1, false},
        {"reverse within one turn angle holds", reverse, plain, 1.0f, 1.5f * kPi + 0.01f, 1.0f, 0, 0, 0,
         1.5f * kPi + 0.01f, 1.0f, 0, 0, false},
        {"reverse barely moving holds", reverse, plain, 1.0f, 0.0f, 0.04f, 0.04f, 0, 0, 0.0f, 0.04f, 0.04f, 0, false},
        {"auto-turn toward the desired heading", left, auto_turn, 1.0f, 0.0f, 0, 0, 0, 90, step, 0, 0, 1, false},
        {"auto-turn the short way", none, auto_turn, 1.0f, 0.0f, 0, 0, 0, 300, 2.0f * kPi - step, 0, 0, -1, false},
        {"auto-turn while disabled", none, auto_turn_disabled, 1.0f, 0.0f, 0, 0, 0, 90, step, 0, 0, 1, false},
        {"auto-turn within one angle holds", none, auto_turn, 1.0f, 89.0f * kDegree, 0, 0, 0, 90, 89.0f * kDegree, 0,
         0, 0, false},
        {"auto-turn is skipped while reversing", reverse, auto_turn, 1.0f, 0.0f, 0.01f, 0.01f, 0, 90, 0.0f, 0.01f,
         0.01f, 0, false},
        {"the caps clamp both axes", none, plain, 1.0f, 0.0f, 5.0f, -5.0f, 0, 0, 0.0f, 2.5f, -2.5f, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ship player;
        player.heading = row.heading;
        player.vel_x = row.vel_x;
        player.vel_y = row.vel_y;
        player.speed = row.speed;
        player.ai_desired_heading = row.desired_degrees;
        const game::SteerResult result = game::Player_SteerShip(player, row.keys, SteeringStats(), row.s, row.modifiers);
        // Reported as a whole step of 3 degrees even when the step scale is 0.5; only the turn
        // actually made is scaled.
        EXPECT_EQ(result.turn_step, 3.0f);
        EXPECT_FLOAT_EQ(result.top_speed, 2.5f);
        EXPECT_FLOAT_EQ(result.acceleration, 0.06f);
        EXPECT_NEAR(player.heading, row.expect_heading, 1e-5f);
        // The heading must stay in the half-open range from 0 to a full turn, also after wrapping
        // past 0.
        EXPECT_GE(player.heading, 0.0f);
        EXPECT_LT(player.heading, 2.0f * kPi);
        EXPECT_NEAR(player.vel_x, row.expect_x, 1e-5f);
        EXPECT_NEAR(player.vel_y, row.expect_y, 1e-5f);
        // The ship starts at the origin and moves by the velocity it has after thrust and
        // clamping, times the step scale.
        EXPECT_NEAR(player.pos_x, row.expect_x * row.s, 1e-5f);
        EXPECT_NEAR(player.pos_y, row.expect_y * row.s, 1e-5f);
        // The stored speed is recomputed as the velocity's length, whatever the row put in before.
        EXPECT_NEAR(player.speed, std::hypot(row.expect_x, row.expect_y), 1e-5f);
        EXPECT_EQ(result.turn_direction, row.expect_direction);
        EXPECT_EQ(player.thrusting, row.expect_thrusting);
    }
}

TEST_F(ShipDynamicsTest, TurnStepsRoundHalvesAwayFromZero) {
    // The raw rate is divided by 10 before rounding: 25 gives 2.5 and so 3, -25 gives -3, and 4
    // gives 0.4, which rounds to no turn at all. Rounding halves to even would make 25 a 2.
    for (const auto& [raw, step] : std::vector<std::pair<float, float>>{{25.0f, 3.0f}, {24.9f, 2.0f}, {35.0f, 4.0f},
                                                                        {-25.0f, -3.0f}, {4.0f, 0.0f}}) {
        ShipClass stats = SteeringStats();
        stats.turn_rate = raw;
        Ship player;
        EXPECT_EQ(game::Player_SteerShip(player, {}, stats, 1.0f, {}).turn_step, step) << raw;
    }
}

TEST_F(ShipDynamicsTest, TheAfterburnerPushIsTheSamePerStepWithoutTheSafeSwitch) {
    struct Row {
        bool safe;
        float s;
        float push;  // per step, from rest, heading up
    };
    // Without the safe switch the push ignores the step scale: 2.75 x 0.06 = 0.165 each time. With
    // it the push is scaled, and 4.3650794 x 0.63 = 2.75 makes the two agree at the normal step.
    const std::vector<Row> rows = {
        {false, kTick, 2.75f * 0.06f},
        {false, 1.0f, 2.75f * 0.06f},
        {true, kTick, 4.3650794f * kTick * 0.06f},
        {true, 1.0f, 4.3650794f * 0.06f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "safe " << row.safe << " s " << row.s);
        game::SteerModifiers modifiers;
        modifiers.afterburner = true;
        modifiers.safe = row.safe;
        // 1.8 x the top speed of 2.5.
        modifiers.speed_cap_x = 4.5f;
        modifiers.speed_cap_y = 4.5f;
        Ship player;
        game::Player_SteerShip(player, {}, SteeringStats(), row.s, modifiers);
        EXPECT_NEAR(player.vel_y, -row.push, 1e-6f);
        EXPECT_EQ(player.vel_x, 0.0f);

        // Past 1.8 x the top speed the afterburner only drags.
        player.vel_y = -4.6f;
        game::Player_SteerShip(player, {}, SteeringStats(), row.s, modifiers);
        // From -4.6 the clamp gives -4.5 and the drag -4.455, with no further push added.
        EXPECT_NEAR(player.vel_y, -4.5f * 0.99f, 1e-5f) << "clamped to the cap, then dragged";
    }
}

TEST_F(ShipDynamicsTest, InertialessSteeringMovesBySpeedAlongTheHeading) {
    game::SteerModifiers modifiers;
    modifiers.inertialess = true;
    Ship player;
    player.heading = kPi / 2.0f;
    game::Player_SteerShip(player, {false, false, true, false}, SteeringStats(), 1.0f, modifiers);
    // In this mode thrust changes the scalar speed, and the velocity then follows the speed along
    // the heading.
    EXPECT_FLOAT_EQ(player.speed, 0.06f);
    EXPECT_NEAR(player.vel_x, 0.06f, 1e-6f) << "the velocity swings to the new speed within 4 x acceleration";

    // Turned around, the velocity follows the heading by at most 0.24 per step per axis.
    player.speed = 2.0f;
    player.vel_x = 2.0f;
    // The nose now points left, so the wanted x velocity is -2 while the present one is +2. One
    // step may close only 4 x 0.06 = 0.24 of that gap.
    player.heading = kPi * 1.5f;
    game::Player_SteerShip(player, {}, SteeringStats(), 1.0f, modifiers);
    EXPECT_FLOAT_EQ(player.speed, 2.0f) << "the speed is kept, not the velocity's length";
    EXPECT_NEAR(player.vel_x, 2.0f - 0.24f, 1e-5f);

    game::Player_SteerShip(player, {false, false, false, true}, SteeringStats(), 1.0f, modifiers);
    EXPECT_NEAR(player.speed, 2.0f - 0.06f, 1e-6f) << "reverse brakes";

    modifiers.disabled = true;
    player.speed = 2.0f;
    game::Player_SteerShip(player, {}, SteeringStats(), 1.0f, modifiers);
    // A disabled ship loses 1.5 percent of its speed in a step of 1.0.
    EXPECT_NEAR(player.speed, 2.0f * 0.985f, 1e-6f);

    modifiers.disabled = false;
    modifiers.afterburner = true;
    modifiers.speed_cap_x = 4.5f;
    // Set directly because the speed drives the motion here. From 4.4 one push would pass 4.5, so
    // the cap must act.
    player.speed = 4.4f;
    game::Player_SteerShip(player, {}, SteeringStats(), 1.0f, modifiers);
    EXPECT_FLOAT_EQ(player.speed, 4.5f) << "the afterburner stops at 1.8 x the top speed";
}

TEST_F(ShipDynamicsTest, AStatsRecordWithoutAccelerationOrSpeedStopsTheShip) {
    ShipClass stats = SteeringStats();
    stats.acceleration = 0.0f;
    stats.speed = 0.0f;
    Ship player;
    player.vel_x = 3.0f;
    player.speed = 3.0f;
    game::Player_SteerShip(player, {false, true, true, false}, stats, 1.0f, {});
    EXPECT_EQ(player.vel_x, 0.0f);
    // A top speed of 0 clamps the velocity away at once, with no gradual braking.
    EXPECT_EQ(player.speed, 0.0f);
    // The clamp comes before the move, so not even one step is made at the old velocity.
    EXPECT_EQ(player.pos_x, 0.0f);
    EXPECT_GT(player.heading, 0.0f) << "it still turns";
}

TEST_F(ShipDynamicsTest, ADisabledShipDriftsAndNeitherTurnsNorRegeneratesButItsThrustActs) {
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "sound");
        Ship& ship = Put(5);
        ship.squad_leader_ship_slot = 3;  // not a direct escort, so it stays in its fleet
        // A ship counts as disabled below a third of its class armour, here 100 of 300.
        ship.armor = disabled ? 50.0f : 250.0f;
        ship.shield = 100.0f;
        ship.vel_x = 1.0f;
        ship.ai_desired_heading = 90;
        ship.ai_forward_thrust_cmd = 0.5f;
        Move(ship, kTick);
        // The thrust command acts along the heading the ship has after its turn.
        const float heading = disabled ? 0.0f : 3.0f * kTick * kDegree;
        // The command is an acceleration of its own, 0.5 and not a share of the class's 0.06,
        // scaled by the step.
        const float push = 0.5f * kTick;
        EXPECT_NEAR(ship.heading, heading, 1e-6f);
        // A sound ship points 1.89 degrees to the right, where the x share of the top speed is
        // only about 0.08, so an x velocity of 1 gets no push. A disabled one drifts and loses
        // half a percent per tick.
        EXPECT_NEAR(ship.vel_x, disabled ? 0.995f : 1.0f, 1e-6f) << "past its share of the top speed";
        // The new push is not reduced by the drift on a disabled ship, so the drag must come
        // before the thrust.
        EXPECT_NEAR(ship.vel_y, -push * std::cos(heading), 1e-6f);
        if (disabled) {
            EXPECT_EQ(ship.shield, 100.0f);
            EXPECT_EQ(ship.armor, 50.0f);
        } else {
            EXPECT_FLOAT_EQ(ship.shield, 100.0f + 2.0f * kTick);
            EXPECT_FLOAT_EQ(ship.armor, 250.0f + 1.0f * kTick);
        }
    }

    // In x2 mode the drift covers the longer step.
    Ship& ship = Put(5);
    ship.squad_leader_ship_slot = 3;
    ship.armor = 50.0f;
    ship.vel_x = 1.0f;
    Move(ship, 1.0f);
    // The drag is compounded over 1.587 ticks, to about 0.9921, and not simply multiplied by the
    // step.
    EXPECT_NEAR(ship.vel_x, std::pow(0.995f, 1.0f / kTick), 1e-6f);
}

TEST_F(ShipDynamicsTest, RegenerationAddsTheWholeStepAndIsNotPulledBackPastTheMaximum) {
    Ship& ship = Put(5);
    // Below the maximum of 200 by less than one step's recharge of 2.
    ship.shield = 199.5f;
    Move(ship, 1.0f);
    EXPECT_FLOAT_EQ(ship.shield, 201.5f) << "the whole step's recharge, past the maximum";
    Move(ship, 1.0f);
    // Already past the maximum, the shield gets nothing more, but the surplus is not taken away
    // either.
    EXPECT_FLOAT_EQ(ship.shield, 201.5f);
}

TEST_F(ShipDynamicsTest, AnArrivalAnomalyIsLoggedOncePerArrival) {
    testkit::LogCapture log;
    Ship& ship = Put(7);
    ship.arrival_monitor_active = true;
    // Far above the class's top speed of 2.5, as after an arrival that failed to brake.
    ship.vel_x = 20.0f;
    ship.ai_state_code = game::AiCode(game::AiState::Attack);
    ship.ai_desired_speed = 3.5f;
    ship.ai_behavior_code = 3;
    ship.ai_control_mode = 6;
    Move(ship, 1.0f);
    Move(ship, 1.0f);
    EXPECT_TRUE(log.Lines().empty()) << "no anomaly in the first two ticks";
    // The first of these steps is the third in all and writes the line with age=3.00; the other
    // four must add nothing, though the ship is still watched.
    for (int i = 0; i < 5; ++i) {
        Move(ship, 1.0f);
    }
    // Compared as a whole, so a change to a field's name, order or number of decimals shows up
    // here.
    const std::string line =
        "[WARN] NPC arrival anomaly: slot=7 class=0 behavior=3 state=4 control=6 velocity=20.00 desired=3.50 "
        "thrust=0.000 jump_timer=0.00 maneuver=0.00 age=3.00 disabled=false";
    EXPECT_EQ(log.Lines(), std::vector<std::string>{line});
    EXPECT_TRUE(ship.arrival_monitor_active) << "watched while still too fast";

    // Slowed down to the limit: the monitor stops.
    ship.vel_x = 10.0f;
    Move(ship, 1.0f);
    EXPECT_FALSE(ship.arrival_monitor_active);

    // While braking in, only a ship past 60 ticks counts.
    log.Clear();
    Ship& arriving = Put(8);
    arriving.arrival_monitor_active = true;
    arriving.vel_x = 20.0f;
    arriving.ai_state_code = game::AiCode(game::AiState::Arrive);
    // The braking state allows far more time than the two quiet ticks above: 60 steps pass in
    // silence and the 61st is logged.
    for (int i = 0; i < 60; ++i) {
        Move(arriving, 1.0f);
    }
    EXPECT_TRUE(log.Lines().empty());
    Move(arriving, 1.0f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ShipDynamicsTest, ALaunchKickSetsTheSpeedAndClimbsBackToTheTopSpeed) {
    for (const bool led : {false, true}) {
        SCOPED_TRACE(led ? "with a squad leader" : "on its own");
        Ship& ship = Put(6);
        ship.heading = kPi / 2.0f;
        ship.ai_desired_heading = 90;
        // A negative desired speed marks a running kick, and its size is the speed along the
        // heading. Each step moves it up by 3, the size of the thrust command: -30, -27, -24 and
        // so on.
        ship.ai_desired_speed = -30.0f;
        ship.ai_forward_thrust_cmd = -3.0f;
        ship.ai_state_code = game::AiCode(game::AiState::Launch);
        if (led) {
            // The leader's slot has to hold a ship in use.
            Put(3);
            ship.squad_leader_ship_slot = 3;
        }
        // Taken before the first step, so that the comparisons below count the draws of the whole
        // kick.
        std::mt19937 reference = game_->random;

        Move(ship, kTick);
        EXPECT_NEAR(ship.vel_x, 30.0f, 1e-4f);
        EXPECT_NEAR(ship.vel_y, 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(ship.ai_desired_speed, -27.0f);
        for (int i = 0; i < 8; ++i) {
            Move(ship, kTick);
        }
        EXPECT_FLOAT_EQ(ship.ai_desired_speed, -3.0f) << "still past the top speed of 2.5";
        // The velocity uses the value from before the step's change: the ninth step flies at 6 and
        // leaves -3 for the tenth.
        EXPECT_NEAR(ship.vel_x, 6.0f, 1e-4f);
        EXPECT_EQ(game_->random, reference) << "no draw while the kick runs";

        Move(ship, kTick);
        EXPECT_NEAR(ship.vel_x, 3.0f, 1e-4f);
        // The tenth step flies at 3 and raises the value from -3 to 0, which is within the top
        // speed, so the kick is over.
        EXPECT_EQ(ship.ai_state_code, game::AiCode(game::AiState::Idle)) << "the goal ends";
        EXPECT_EQ(ship.ai_forward_thrust_cmd, 0.0f);
        EXPECT_EQ(ship.ai_desired_speed, 0.0f);
        if (led) {
            // A led ship waits for no timer, and the engine comparison at the end shows that it
            // draws nothing either.
            EXPECT_EQ(ship.ai_maneuver_timer, 0.0f);
        } else {
            // A lone ship draws once, 0 to 29, and so waits between 30 and 59 before this step's
            // 0.63 comes off.
            const int draw = game::Random_UniformBelow(reference, 30);
            EXPECT_FLOAT_EQ(ship.ai_maneuver_timer, 30.0f + static_cast<float>(draw) - kTick)
                << "drawn, then counted down by this step";
        }
        // Holds for both passes: the copy was advanced only where a draw is expected.
        EXPECT_EQ(game_->random, reference);
    }
}

TEST_F(ShipDynamicsTest, TheDepartureRunBuildsUpWithTheTicksSinceTheShipLinedUp) {
    const float inverse = game::Gameplay_InverseSpeedMultiplier(*game_);
    // Sets up a ship on its jump, moving up at 2, and runs one step. Position and velocity are
    // reset here, so the results of successive runs can be compared directly.
    const auto run = [&](Ship& ship, bool x2) {
        game_->x2_mode_active = x2;
        ship.ai_state_code = game::AiCode(game::AiState::Depart);
        ship.ai_control_mode = game::AiCode(game::AiControlMode::Jump);
        ship.hyperspace_jump_timer = 10.0f;
        ship.vel_y = -2.0f;
        ship.pos_y = 0.0f;
        Move(ship, kTick);
    };
    // Lined up, at 100 ticks since the stamp: f = 100 x C1 x X x k / (D x 0.01) - 35 / k.
    game_->tick_60hz = 1100;
    for (const bool x2 : {false, true}) {
        SCOPED_TRACE(x2 ? "x2" : "normal");
        Ship& ship = Put(5);
        ship.jump_run_start_tick = 1000;
        // Mode x2 halves both this length and the factor below, so the run f comes out the same in
        // both modes.
        const float sound = x2 ? 100.0f : 200.0f;
        const float x = x2 ? 0.5f : 1.0f;
        const float f = 100.0f * inverse * x * 1.0f / (sound * 0.01f) - 35.0f;
        // The two bounds keep the case meaningful: at 0 or at the limit of 50 the formula itself
        // would not be tested.
        ASSERT_GT(f, 0.0f);
        ASSERT_LT(f, 50.0f);
        run(ship, x2);
        // The run is added to the position only; the velocity just brakes by a fifth.
        EXPECT_FLOAT_EQ(ship.vel_y, -2.0f * 0.8f);
        EXPECT_NEAR(ship.pos_y, -2.0f * kTick - f * kTick, 1e-3f) << "the glide, then the run";
        EXPECT_EQ(ship.jump_run_start_tick, 1000);
    }

    // Long lined up, the run holds at 50.
    Ship& fast = Put(5);
    // 1100 ticks since the stamp, enough to carry the formula past its limit.
    fast.jump_run_start_tick = 0;
    run(fast, false);
    EXPECT_NEAR(fast.pos_y, -2.0f * kTick - 50.0f * kTick, 1e-3f);
    EXPECT_EQ(fast.engine_glow_steps, 2) << "it counts as jumping: +3, then -1 without thrust";

    // Not lined up: braking only, and the stamp follows the clock.
    Ship& turning = Put(5);
    turning.jump_run_start_tick = 1000;
    // The nose is at 0, so the ship has 90 degrees still to turn.
    turning.ai_desired_heading = 90;
    run(turning, false);
    EXPECT_FLOAT_EQ(turning.vel_y, -1.6f);
    EXPECT_NEAR(turning.pos_y, -2.0f * kTick, 1e-5f);
    // While the ship turns, the stamp is moved to the present tick, so the run starts from 0 once
    // it is lined up.
    EXPECT_EQ(turning.jump_run_start_tick, 1100);

    // An escort of the player keeps to the player's run, and to none while the player is not jumping.
    game_->player->jump_run_start_tick = 1040;
    // Class 0 is the player's. The escort flies another class, so a factor of 2 in its run can
    // only come from the player.
    game_->scenario.ship_classes[0].size_factor = 2.0f;
    Ship& escort = Put(5, kBanking);
    escort.squad_leader_ship_slot = 0;
    escort.jump_run_start_tick = 0;
    game_->player->hyperspace_jump_timer = 1.0f;
    run(escort, false);
    EXPECT_NEAR(escort.pos_y, -2.0f * kTick, 1e-5f) << "the player is not on its run";
    // A jump timer of 5 counts as being on the run, while 1 above did not.
    game_->player->hyperspace_jump_timer = 5.0f;
    escort.jump_run_start_tick = 0;
    run(escort, false);
    // An escort's run starts later than the player's own, with 45 in place of 35, divided by the
    // player's size factor of 2.
    const float escort_f = 60.0f * inverse * 1.0f * 2.0f / (200.0f * 0.01f) - 45.0f / 2.0f;
    ASSERT_GT(escort_f, 0.0f);
    EXPECT_NEAR(escort.pos_y, -2.0f * kTick - escort_f * kTick, 1e-3f);
}

TEST_F(ShipDynamicsTest, BankingHoldsAtEightAndShowsBeyondFour) {
    Ship& ship = Put(5, kBanking);
    // Half a turn away at 3 degrees per step, so ten steps keep it turning right throughout.
    ship.ai_desired_heading = 180;
    std::vector<std::int16_t> shown;
    std::vector<float> levels;
    for (int i = 0; i < 10; ++i) {
        Move(ship, 1.0f);
        shown.push_back(ship.bank_direction);
        levels.push_back(ship.bank_level);
    }
    // The level grows by one per step and the frame changes above 4, so the fifth step, at level
    // 5, is the first to show it.
    EXPECT_EQ(shown, (std::vector<std::int16_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(levels.back(), 8.0f);

    // Lined up: the bank runs back by one per tick and the frame levels out within 4.
    ship.ai_desired_heading = static_cast<std::int16_t>(std::lround(ship.heading / kDegree));
    ship.heading = static_cast<float>(ship.ai_desired_heading) * kDegree;
    shown.clear();
    for (int i = 0; i < 9; ++i) {
        Move(ship, 1.0f);
        shown.push_back(ship.bank_direction);
    }
    // The level falls 8, 7, 6, 5, 4: the first three steps still show the bank and the fourth
    // levels the frame. The ninth step confirms that the level stops at 0.
    EXPECT_EQ(shown, (std::vector<std::int16_t>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ship.bank_level, 0.0f);

    // Turning left to -8; a class without the banking frames never banks.
    ship.ai_desired_heading = static_cast<std::int16_t>((ship.ai_desired_heading + 180) % 360 + 1);
    for (int i = 0; i < 12; ++i) {
        Move(ship, 1.0f);
    }
    EXPECT_EQ(ship.bank_level, -8.0f);
    EXPECT_EQ(ship.bank_direction, -1);
    Ship& plain = Put(6);
    plain.ai_desired_heading = 180;
    for (int i = 0; i < 10; ++i) {
        Move(plain, 1.0f);
    }
    EXPECT_EQ(plain.bank_level, 0.0f);
    EXPECT_EQ(plain.bank_direction, 0);
}

TEST_F(ShipDynamicsTest, EngineGlowCountsWholeTicksAndFollowsTheThrust) {
    Ship& ship = Put(5);
    ship.ai_forward_thrust_cmd = 0.2f;  // full thrust: at least 2 x acceleration
    ship.ai_desired_speed = 1000.0f;
    // Thirty separate steps must give exactly thirty ticks. If the division of the step by 0.63
    // came out a hair low and were cut off, ticks would go missing here.
    for (int i = 0; i < 30; ++i) {
        Move(ship, kTick);
    }
    EXPECT_EQ(ship.engine_glow_steps, 30) << "one tick per 21 ms step, no tick lost to rounding";
    // The glow is the step count over 24, held at 1: 30 / 24 is already past that.
    EXPECT_FLOAT_EQ(ship.engine_glow, 1.0f);
    for (int i = 0; i < 5; ++i) {
        Move(ship, kTick);
    }
    // The count stops at 32, so after full thrust it takes eight ticks until it is back at 24.
    EXPECT_EQ(ship.engine_glow_steps, 32);

    // Below 2 x 0.06 = 0.12, so not full thrust. The count comes down from 32 and rests at 24.
    ship.ai_forward_thrust_cmd = 0.05f;  // partial thrust settles at 24
    for (int i = 0; i < 10; ++i) {
        Move(ship, kTick);
    }
    EXPECT_EQ(ship.engine_glow_steps, 24);

    ship.ai_forward_thrust_cmd = 0.0f;
    Move(ship, 1.0f);  // 1.587 ticks: one now, the rest carried
    EXPECT_EQ(ship.engine_glow_steps, 23);
    Move(ship, 1.0f);
    // The 0.587 carried from the step before and the new 1.587 make 2.174, so two whole ticks
    // pass: 23 - 2 = 21.
    EXPECT_EQ(ship.engine_glow_steps, 21);
    EXPECT_FLOAT_EQ(ship.engine_glow, 21.0f / 24.0f);

    // A ship of a government with flag 0x0800 shows no glow.
    Ship& lawless = Put(6);
    // Governments are held by index, so the id 129 becomes 1.
    lawless.government_id = kLawlessGovernment - 128;
    lawless.ai_forward_thrust_cmd = 0.2f;
    lawless.ai_desired_speed = 1000.0f;
    for (int i = 0; i < 5; ++i) {
        Move(lawless, kTick);
    }
    EXPECT_EQ(lawless.engine_glow_steps, 0);
}

TEST_F(ShipDynamicsTest, AVelocityMatchEasesTowardItsPartnerAndLapsesThirtyTicksAfterItsStamp) {
    Ship& partner = Put(9);
    partner.vel_x = 2.0f;
    Ship& ship = Put(5);
    ship.velocity_match_target_ship_slot = 9;
    game_->tick_60hz = 500;
    // 20 ticks old at the first step, so the match is still valid.
    ship.velocity_match_tick = 480;
    Move(ship, kTick);
    // A quarter of the player's acceleration per tick: 0.06 / 4.
    EXPECT_NEAR(ship.vel_x, 0.015f, 1e-6f);
    EXPECT_EQ(ship.velocity_match_target_ship_slot, 9);

    game_->tick_60hz = 509;
    Move(ship, kTick);
    // 509 - 480 = 29 ticks, the last one at which the match holds; at 510 the age is 30 and both
    // slot and stamp are cleared.
    EXPECT_EQ(ship.velocity_match_target_ship_slot, 9);
    game_->tick_60hz = 510;
    Move(ship, kTick);
    EXPECT_EQ(ship.velocity_match_target_ship_slot, -1);
    EXPECT_EQ(ship.velocity_match_tick, 0);

    // Within one step of the partner's velocity, it takes it.
    ship.velocity_match_target_ship_slot = 9;
    ship.velocity_match_tick = 510;
    // The gap of 0.01 is smaller than a step of 0.015. Taking the partner's velocity outright
    // avoids swinging around it.
    ship.vel_x = 1.99f;
    Move(ship, kTick);
    EXPECT_FLOAT_EQ(ship.vel_x, 2.0f);

    // A partner gone ends the match at once.
    partner.in_use = false;
    Move(ship, kTick);
    // The stamp is still fresh at this point, so it is the missing partner that ends the match.
    EXPECT_EQ(ship.velocity_match_target_ship_slot, -1);
}

// Adds a replay of the repair draws and a string archive for the messages. Repair is a matter of
// chance, so a test runs until the replayed draw is 0 and then checks the ship in that very step.
class FleetRecoveryTest : public ShipDynamicsTest {
protected:
    // Steps the disabled ship at 0.63 until it is repaired, replaying the draws; the step it was
    // repaired in is the first replayed zero.
    void RunUntilRepaired(Ship& ship) {
        game_->step_scale = kTick;  // as the world step sets it: 1 in 793
        std::mt19937 reference = game_->random;
        // An upper limit to end the loop. At 1 in 793 the chance of no zero in 20,000 draws is
        // about e to the power -25.
        for (int step = 0; step < 20000; ++step) {
            Move(ship, kTick);
            if (game::Random_UniformBelow(reference, 793) == 0) {
                // One draw has been taken per step up to here, and the repair itself took none.
                EXPECT_EQ(game_->random, reference);
                return;
            }
            // Catches a repair in a step whose draw was not 0: up to then the armour must stay
            // below 100, a third of the class's 300.
            ASSERT_LT(ship.armor, 100.0f) << "repaired at step " << step << " without a zero draw";
        }
        FAIL() << "never repaired";
    }

    // A member, so that the opened strings last until the test ends.
    testkit::StringArchive strings_;
};

TEST_F(FleetRecoveryTest, ARepairedShipRejoinsThePlayersFleetByItsHint) {
    strings_.List(2002, {{127, "Your escort is back."}, {128, "Your fighter is back."}});
    strings_.Open();
    struct Row {
        std::int16_t hint;
        bool hired;
        game::AiBehavior behaviour;
        const char* text;
    };
    // Hint 1 brings back a hired escort, 2 an escort that is not hired and 0 a carried fighter,
    // which also has its own message.
    for (const Row& row : {Row{1, true, game::AiBehavior::Escort, "Your escort is back."},
                           Row{2, false, game::AiBehavior::Escort, "Your escort is back."},
                           Row{0, false, game::AiBehavior::CarriedFighter, "Your fighter is back."}}) {
        SCOPED_TRACE(row.hint);
        Ship& ship = Put(5, kRepairable);
        ship.armor = 20.0f;
        ship.shield = 40.0f;
        // Not led by the player directly, so the ship stays in place while disabled and waits for
        // its repair.
        ship.squad_leader_ship_slot = 3;  // a leader other than the player
        ship.primary_target_ship_slot = 2;
        ship.ai_secondary_target_slot = 2;
        ship.fleet_recovery_hint = row.hint;
        game_->sim_time_ms = 1000;
        RunUntilRepaired(ship);
        // 300 / 3 + 1 = 101, one point above the limit under which an escort counts as disabled.
        EXPECT_FLOAT_EQ(ship.armor, 300.0f * 0.33333334f + 1.0f);
        EXPECT_EQ(ship.squad_leader_ship_slot, 0);
        // The 40 points of shield are lost with the repair; only the armour comes back.
        EXPECT_EQ(ship.shield, 0.0f);
        EXPECT_EQ(ship.primary_target_ship_slot, -1);
        EXPECT_EQ(ship.ai_secondary_target_slot, -1);
        EXPECT_EQ(ship.hired_escort, row.hired);
        EXPECT_EQ(ship.ai_behavior_code, game::AiCode(row.behaviour));
        EXPECT_EQ(game_->status_message_text, row.text);
        // The message stays for 250 ticks of 21 ms, 5250 ms, so it expires at 6250.
        EXPECT_EQ(game_->status_message_expiry_ms, 1000u + 250u * 21u);

        if (row.behaviour == game::AiBehavior::Escort) {
            // (A fighter's armour counts a third more, so at a third of the class armour it is still
            // disabled.)
            Move(ship, kTick);
            EXPECT_EQ(ship.fleet_recovery_hint, -1) << "a sound ship forgets its hint";
        }
    }
}

TEST_F(FleetRecoveryTest, ARepairedShipWithoutAHintOnlyGetsItsArmourBack) {
    game_->scenario.ship_classes[kRepairable - 128].flags = 0x0010;
    Ship& ship = Put(5, kRepairable);
    ship.armor = 10.0f;
    ship.mission_fleet_slot = 2;
    ship.squad_leader_ship_slot = -1;
    RunUntilRepaired(ship);
    // 300 / 10 + 1 = 31.
    EXPECT_FLOAT_EQ(ship.armor, 300.0f * 0.1f + 1.0f) << "a tenth for a class with flag 0x0010";
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
}

TEST_F(ShipDynamicsTest, AShipWithoutARepairOutfitStaysDisabledThoughItDraws) {
    Ship& ship = Put(5);
    ship.armor = 20.0f;
    ship.mission_fleet_slot = 1;
    game_->step_scale = kTick;
    std::mt19937 reference = game_->random;
    // 3000 draws at 1 in 793 average almost four zeros, each of which would have repaired a ship
    // that had the outfit.
    for (int i = 0; i < 3000; ++i) {
        Move(ship, kTick);
        game::Random_UniformBelow(reference, 793);
    }
    // The draw is taken before the outfit is looked for. Skipping it for ships without one would
    // shift the later random numbers.
    EXPECT_EQ(game_->random, reference);
    EXPECT_EQ(ship.armor, 20.0f);
}

TEST_F(ShipDynamicsTest, ADisabledDirectEscortLeavesThePlayersFleet) {
    // The class has the repair outfit, so it is leaving the fleet, and not a lack of means, that
    // prevents the draw.
    Ship& ship = Put(5, kRepairable);
    ship.armor = 20.0f;
    ship.squad_leader_ship_slot = 0;
    ship.hired_escort = true;
    // Differs from the class default of 1, so the last check shows that the behaviour was really
    // reset.
    ship.ai_behavior_code = game::AiCode(game::AiBehavior::Escort);
    game_->player->current_system_id = 3;
    ship.current_system_id = 3;
    game_->bins[0] = 10;
    std::mt19937 reference = game_->random;
    Move(ship, kTick);
    EXPECT_EQ(game_->random, reference) << "no repair draw for a leaving escort";
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
    EXPECT_FALSE(ship.hired_escort);
    EXPECT_TRUE(ship.boarded_target_latch);
    EXPECT_EQ(ship.ai_behavior_code, 1) << "the class's default behaviour";
}

TEST_F(ShipDynamicsTest, ANonPlayerHeadingStaysInsideAFullTurn) {
    Ship& ship = Put(5);
    // The order crosses 0 in both directions: 0 to 359 turns left, and 359 through 0 to 1 turns
    // right.
    for (const std::int16_t desired : {359, 0, 1, 180, 270, 359}) {
        ship.ai_desired_heading = desired;
        // 80 steps of 3 degrees make 240, more than the 180 of the longest short way, so each goal
        // is reached.
        for (int i = 0; i < 80; ++i) {
            Move(ship, 1.0f);
            ASSERT_GE(ship.heading, 0.0f);
            ASSERT_LT(ship.heading, 2.0f * kPi);
        }
        EXPECT_NEAR(ship.heading, static_cast<float>(desired) * kDegree, 1e-5f) << desired;
    }
}

TEST_F(ShipDynamicsTest, TurnTowardHeadingAndGlowStepDownForTheJump) {
    Ship ship;
    ship.heading = 0.1f;
    // The gap across 0 is 0.2 radians, about 11.5 degrees, which a step of 30 covers at once.
    game::Ship_TurnTowardHeading(30.0f, ship, 2.0f * kPi - 0.1f, 1.0f);
    EXPECT_NEAR(ship.heading, 2.0f * kPi - 0.1f, 1e-5f) << "within one step: the target itself, the short way";
    game::Ship_TurnTowardHeading(10.0f, ship, kPi, 0.5f);
    // 10 degrees at half scale make a step of 5, subtracted because the goal lies to the left.
    EXPECT_NEAR(ship.heading, 2.0f * kPi - 0.1f - 5.0f * kDegree, 1e-5f);

    ship.engine_glow_steps = 13;
    game::EngineGlow_StepDown(ship);
    EXPECT_EQ(ship.engine_glow_steps, 12);
    // 12 of 24 steps; a further step down from 0 stays at 0 and does not go negative.
    EXPECT_FLOAT_EQ(ship.engine_glow, 0.5f);
    ship.engine_glow_steps = 0;
    game::EngineGlow_StepDown(ship);
    EXPECT_EQ(ship.engine_glow_steps, 0);
}

TEST_F(ShipDynamicsTest, IonChargeBleedsAndPullsFastAxesBack) {
    Ship& ship = Put(5);
    ship.ionization_points = 50.0f;
    ship.vel_x = 2.0f;
    ship.vel_y = -0.5f;
    // The cap is (1 - 0.5) x 2.5 = 1.25 until the dissipation rate changes the ratio.
    const float vy = game::Ship_DissipateIon(*game_, ship, 2.5f, 1.0f);
    EXPECT_LE(ship.ionization_points, 50.0f);
    // An axis above the cap is pulled back by 0.025 per step, not cut to 1.25 at once, while the y
    // axis at 0.5 is below the cap and keeps its value.
    EXPECT_FLOAT_EQ(ship.vel_x, 2.0f - 0.025f);
    EXPECT_FLOAT_EQ(ship.vel_y, -0.5f);
    EXPECT_EQ(vy, ship.vel_y);

    // A charge below 0 is set to 0. Without charge nothing pulls on the x axis, so it keeps its
    // value from the step before.
    ship.ionization_points = -3.0f;
    game::Ship_DissipateIon(*game_, ship, 2.5f, 1.0f);
    EXPECT_EQ(ship.ionization_points, 0.0f);
    EXPECT_FLOAT_EQ(ship.vel_x, 2.0f - 0.025f);
}

TEST_F(ShipDynamicsTest, TheCloakDrainsTheShieldOnlyWhatItCanUnlessSafe) {
    struct Row {
        float drain, shield;
        bool safe;
        float expect;
    };
    // A drain of 30 costs 1 point per step of 1.0. In safe mode the shield pays what it has and
    // stops at 0, so 0.5 becomes 0. Otherwise it pays only if it is strong enough for the drain:
    // 40 loses a point and 10 loses nothing. A drain of 0 or below leaves the shield alone and
    // never charges it.
    for (const Row& row : {Row{30.0f, 10.0f, true, 9.0f}, Row{30.0f, 10.0f, false, 10.0f}, Row{30.0f, 40.0f, false, 39.0f},
                           Row{30.0f, 0.5f, true, 0.0f}, Row{30.0f, 0.5f, false, 0.5f},
                           Row{0.0f, 10.0f, true, 10.0f}, Row{-5.0f, 10.0f, true, 10.0f}}) {
        Ship ship;
        ship.shield = row.shield;
        game::Ship_DrainShieldForCloak(ship, row.drain, 1.0f, row.safe);
        EXPECT_FLOAT_EQ(ship.shield, row.expect) << row.drain << " " << row.shield << " " << row.safe;
    }
}

}  // namespace
