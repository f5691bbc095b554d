// The player's ship each step: the death's count-down, the automatic repair of a disabled ship, the
// threat warning, the timed outfits, the auto-turn, the controls with gravity, afterburner caps,
// banking and glow, and the regeneration of shield, armour and fuel.
#include "flight/player_ship.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "flight/flight_controls.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_outfits.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Drives the player's per-step functions on a hand-built game state and checks the fields they
// leave behind. The fixture loads the message strings, builds two nearly equal ship classes, a few
// outfits and one system, and starts a sound ship outside that system. Some tests go through
// Player_TickShip, others call the controls, aiming or regeneration directly. Where chance is
// involved, a second generator with the same seed repeats the expected draws, so equal generator
// states prove both their number and their order.
constexpr float kTick = 0.63f;
// The class's recharge rates are per step of this length. A 21 ms step is 21 / 33.333332 = 0.63 of
// it, the same fraction as kTick.
constexpr float kStepMs = 33.333332f;

// The constants below are ids as the tables builder takes them; the arrays in the game state are
// indexed by id - 128.
constexpr std::int16_t kRunner = 128;  // acceleration 300, speed 250, turn 30, armour 300, fuel 100
constexpr std::int16_t kGlider = 129;  // the same with banking frames (0x01)
constexpr std::int16_t kAutoRepair = 140;
constexpr std::int16_t kAfterburner = 141;  // one unit of fuel per step
constexpr std::int16_t kGravityShield = 142;
constexpr std::int16_t kDoomsday = 143;     // kind 47
constexpr std::int16_t kCharge = 144;       // kind 50, explosion type 2
constexpr std::int16_t kDudCharge = 145;    // kind 50, no explosion
constexpr std::int16_t kSystem = 128;
constexpr std::int16_t kSun = 128;         // gravity 1000 at (100, 0)
constexpr std::int16_t kFarStar = 129;     // gravity 1000 at (0, 10000)
constexpr std::int16_t kStation = 130;     // no gravity

// Every test gets a fresh state with the ship at full shield, armour and fuel. Tests change single
// fields from there, so the numbers they expect follow from the class values set here.
class PlayerShipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entries have to be in place before a step runs, since the repair and blast tests
        // compare the status line with text put together from them.
        strings_
            .List(2002, {{37, "Hull repaired."},
                         {38, "Your ship blew up."},
                         {39, "Your"},
                         {40, "went off."},
                         {41, "went off together."}})
            .Open();
        testkit::TablesBuilder tables;
        for (const std::int16_t id : {kRunner, kGlider}) {
            game::ShipClass& ship_class = tables.Ship(id, id == kRunner ? "Runner" : "Glider");
            ship_class.acceleration = 300.0f;
            ship_class.speed = 250.0f;
            ship_class.turn_rate = 30.0f;
            ship_class.max_shield = 200;
            ship_class.max_armor = 300;
            ship_class.max_fuel = 100;
            ship_class.shield_recharge = 2.0f;
            ship_class.armor_recharge = 1.0f;
            // Stored as steps per unit, not units per step: 10 gives 0.1 of a unit in each full
            // step.
            ship_class.fuel_regen = 10;  // a unit per 10 steps
            ship_class.ion_capacity = 100;
            ship_class.flags = 0x0008;
        }
        // The banking bit is the only thing besides the name that sets the Glider apart, so a
        // difference in behaviour between the two comes from it.
        tables.Ship(kGlider).sprite_flags = 0x01;
        const auto outfit = [&tables](std::int16_t id, std::string_view name, std::int16_t kind, std::int16_t value) {
            game::Outfit& record = tables.Outfit(id, name);
            record.effect_kind_1 = kind;
            record.effect_value_1 = value;
            return &record;
        };
        outfit(kAutoRepair, "Auto repair", 49, 1);
        outfit(kAfterburner, "Afterburner", 15, 30);
        outfit(kGravityShield, "Gravity shield", 41, 1);
        game::Outfit* doomsday = outfit(kDoomsday, "Doomsday device", 47, 1);
        // The blast message names the outfit by group_text when one is held and by text_939 when
        // there are more; the record's own name appears in the log line instead.
        doomsday->group_text = "doomsday device";
        doomsday->text_939 = "doomsday devices";
        game::Outfit* charge = outfit(kCharge, "Charge", 50, 130);
        charge->group_text = "charge";
        charge->text_939 = "charges";
        outfit(kDudCharge, "Dud", 50, 0)->group_text = "dud";
        game::StarSystem& system = tables.System(kSystem, "Home");
        system.stellars[0] = kSun;
        system.stellars[1] = kFarStar;
        system.stellars[2] = kStation;
        game::Stellar& sun = tables.Stellar(kSun, "Sun");
        sun.x = 100;
        sun.value_36 = 1000;
        game::Stellar& far_star = tables.Stellar(kFarStar, "Far star");
        far_star.y = 10000;
        far_star.value_36 = 1000;
        // The station lies on the sun's side and nearer to the player, so a pull from it would
        // show up in the x velocity that the gravity test checks.
        tables.Stellar(kStation, "Station").x = 50;
        game_->scenario = tables.Take();

        Ship& player = *game_->player;
        player.in_use = true;
        player.ship_class_id = kRunner - 128;
        player.armor = 300.0f;
        player.shield = 200.0f;
        player.fuel_points = 100.0f;
        player.current_system_id = -1;  // no gravity unless a test flies in the system
        // Makes the values derived from class and outfits be worked out anew, not taken from
        // before the set-up.
        game_->player_stats_valid = false;
    }

    Ship& Player() { return *game_->player; }

    // Only sets the count and marks the derived values stale. It does not arm a timed outfit:
    // tests that need the timer running call Player_RecomputeOutfitEffects afterwards, which also
    // draws the timer's start.
    void Hold(std::int16_t outfit, std::int16_t count = 1) {
        game_->outfit_counts[static_cast<std::size_t>(outfit - 128)] = count;
        game_->player_stats_valid = false;
    }

    // Skips Player_TickShip, so the repair, threat and timer logic of a whole step does not take
    // part. By default the step is a full one, s = 1.
    void Controls(const game::FlightPollResult& controls, float s = 1.0f, bool face_target = false) {
        game::Player_ApplyFlightControls(*game_, controls, s, face_target);
    }

    testkit::StringArchive strings_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

game::FlightPollResult Keys(bool left, bool right, bool thrust, bool afterburner = false) {
    game::FlightPollResult controls;
    controls.turn_left = left;
    controls.turn_right = right;
    controls.thrust = thrust;
    controls.afterburner = afterburner;
    return controls;
}

// One step of kTick is one whole tick, so 240 steps bring the count exactly to -240. Reaching it
// is not yet the end: the completion flag is set by the next call, which finds the count already
// there.
TEST_F(PlayerShipTest, TheDeathCountsDownToMinus240InWholeTicksThenFlightEnds) {
    Player().in_use = false;
    Player().death_countdown = 0.0f;
    for (int step = 0; step < 240; ++step) {
        ASSERT_TRUE(game::Player_TickShip(*game_, kTick, false));
    }
    EXPECT_EQ(Player().death_countdown, -240.0f);
    EXPECT_FALSE(game_->player_death_complete);
    EXPECT_TRUE(game::Player_TickShip(*game_, kTick, false));
    EXPECT_TRUE(game_->player_death_complete);

    // In x2 mode a step is 1.587 ticks: 240 ticks take 152 steps.
    Player().death_countdown = 0.0f;
    // The fraction of a tick left over is carried from step to step. It must start at 0 here, or
    // the count could reach its end a step early.
    Player().death_tick_accumulator = 0.0f;
    game_->player_death_complete = false;
    for (int step = 0; step < 151; ++step) {
        game::Player_TickShip(*game_, 1.0f, false);
    }
    // 151 steps of 1.587 ticks make 239.7, of which only the 239 whole ticks are counted; the next
    // step passes 241 but the count stops at -240.
    EXPECT_EQ(Player().death_countdown, -239.0f);
    game::Player_TickShip(*game_, 1.0f, false);
    EXPECT_EQ(Player().death_countdown, -240.0f);
    EXPECT_FALSE(game_->player_death_complete);
    game::Player_TickShip(*game_, 1.0f, false);
    EXPECT_TRUE(game_->player_death_complete);
}

TEST_F(PlayerShipTest, AnArmedDestroyingOutfitLogsItsEscapePodDialogAtTheEnd) {
    Hold(kDoomsday);
    game::Player_RecomputeOutfitEffects(*game_);
    // 1 marks an armed outfit of kind 47; the charges of kind 50 set 2.
    ASSERT_EQ(game_->bomb_timer, 1);
    Player().in_use = false;
    // Starts at the end of the count-down, so a single step reaches the completion.
    Player().death_countdown = -240.0f;
    testkit::LogCapture log;
    game::Player_TickShip(*game_, kTick, false);
    EXPECT_TRUE(log.Contains("[INFO] escape pod dialog requested (outfit Doomsday device)"));
    EXPECT_TRUE(game_->player_death_complete);
}

// Player_TickShip returns true when the step takes the controls away. With no armour left the
// wreck loses 0.5 % of its speed in this step and returns true; with a pod still left the same
// ship returns false.
TEST_F(PlayerShipTest, AWreckDriftsAndHoldsTheControlsUnlessItsPodFlies) {
    Player().armor = 0.0f;
    Player().vel_x = 2.0f;
    Player().escape_pods_left = 0;
    EXPECT_TRUE(game::Player_TickShip(*game_, kTick, false));
    EXPECT_FLOAT_EQ(Player().vel_x, 2.0f * 0.995f);
    Player().escape_pods_left = 1;
    EXPECT_FALSE(game::Player_TickShip(*game_, kTick, false));
}

// The hold-off starts at 300 and loses s per step; a draw needs it below 0. At s = 1 it is exactly
// 0 after 300 steps, so the first draw comes at step 301; at 0.63 it takes 300 / 0.63 = 476.2, so
// step 477. The odds scale the same way: 500 / 0.63 = 793 after truncation, which keeps the chance
// per unit of time about equal.
TEST_F(PlayerShipTest, ADisabledPlayerIsRepairedByItsOutfitNoSoonerThanTheHoldOffAllows) {
    struct Row {
        float s;
        int first_draw_step;  // 1-based
        int odds;
        bool outfit;
        std::uint16_t class_flags;
        float armor;
        float repaired_armor;
    };
    // A repair puts the armour one point above the disable threshold: a third of 300 gives 101,
    // and with the extra flag bit 0x0010 a tenth gives 31. The starting armour has to lie below
    // that threshold, hence 20 in the third row.
    const std::vector<Row> rows = {
        {kTick, 477, 793, true, 0x0008, 50.0f, 300.0f * 0.33333334f + 1.0f},
        {1.0f, 301, 500, true, 0x0008, 50.0f, 300.0f * 0.33333334f + 1.0f},
        {1.0f, 301, 500, true, 0x0018, 20.0f, 300.0f * 0.1f + 1.0f},  // the low disable threshold
        {1.0f, 301, 500, false, 0x0008, 50.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "s " << row.s << " outfit " << row.outfit << " flags " << row.class_flags);
        game_->random.seed(42);
        game_->scenario.ship_classes[kRunner - 128].flags = row.class_flags;
        Hold(kAutoRepair, row.outfit ? 1 : 0);
        Player().armor = row.armor;
        Player().boarded_target_latch = true;
        // Kept equal to the s passed to the step, so that code reading either one works with the
        // same step length.
        game_->step_scale = row.s;
        game_->player_timed_values[1] = 300.0f;  // just disabled
        game_->ui_sound_requests.clear();
        game_->status_message_text.clear();
        // Same seed as the game's generator. It is advanced only where a draw is expected, so one
        // draw too many or too few shows at the very step it happens.
        std::mt19937 reference(42);
        bool repaired = false;
        // The limit ends the row without the outfit, which can never be repaired; for the others
        // it only guards against an endless loop.
        for (int step = 1; step <= 6000 && !repaired; ++step) {
            game::Player_TickShip(*game_, row.s, false);
            if (step < row.first_draw_step) {
                ASSERT_EQ(game_->random, reference) << "a draw at step " << step;
                ASSERT_EQ(Player().armor, row.armor);
                continue;
            }
            // The draw is made with or without the outfit. Only the outcome depends on it: a zero
            // repairs the ship if the outfit is held and does nothing otherwise.
            const bool zero = game::Random_UniformBelow(reference, row.odds) == 0;
            ASSERT_EQ(game_->random, reference) << "step " << step;
            repaired = zero && row.outfit;
            if (!repaired) {
                ASSERT_EQ(Player().armor, row.armor) << "step " << step;
            }
        }
        EXPECT_TRUE(Player().boarded_target_latch) << "a disabled ship keeps it";
        if (!row.outfit) {
            EXPECT_TRUE(game_->ui_sound_requests.empty());
            continue;
        }
        ASSERT_TRUE(repaired);
        EXPECT_FLOAT_EQ(Player().armor, row.repaired_armor);
        EXPECT_EQ(game_->status_message_text, "Hull repaired.");
        EXPECT_EQ(game_->ui_sound_requests, (std::vector<game::UiSoundEvent>{{4, 1}}));

        // The latch outlives the step that makes the repair and falls in the next one, the first
        // that starts with a sound ship.
        game::Player_TickShip(*game_, row.s, false);
        EXPECT_FALSE(Player().boarded_target_latch) << "a sound ship clears it";
    }
}

// The check runs at multiples of 60 of the step counter. The warning is raised on the change from
// no threat to threat, and not while the pod flies, although threat_now is still updated then.
TEST_F(PlayerShipTest, TheThreatWarningSoundsOnlyWhenAThreatTurnsUpEverySixtySteps) {
    Ship& raider = game_->ships[5];
    raider.in_use = true;
    raider.ship_instance_id = 5;
    raider.ship_class_id = kRunner - 128;
    raider.armor = 300.0f;
    raider.ai_state_code = game::AiCode(game::AiState::Attack);
    // Slot 0 is the player; the raider counts as a threat because it is attacking and has that
    // slot as its target.
    raider.primary_target_ship_slot = 0;

    struct Step {
        std::int16_t counter;
        bool raider_in_use;
        std::int16_t pods_left;
        bool threat_now;
        bool warning;
    };
    // The rows depend on their order, since threat_now carries over from one to the next. The row
    // at 300 clears it so that the raider at 360 counts as new again.
    const std::vector<Step> steps = {
        {59, true, -1, false, false},   // not a check step
        {60, true, -1, true, true},     // the threat turns up
        {120, true, -1, true, false},   // still there
        {180, false, -1, false, false}, // gone
        {181, true, -1, false, false},  // not a check step
        {240, true, 1, true, false},    // turns up while the pod flies
        {300, false, -1, false, false},
        {360, true, 0, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.counter);
        game_->step_counter = step.counter;
        raider.in_use = step.raider_in_use;
        Player().escape_pods_left = step.pods_left;
        // Cleared before each step, so a request seen afterwards was made in this one.
        game_->threat_warning_requested = false;
        EXPECT_FALSE(game::Player_TickShip(*game_, kTick, false));
        EXPECT_EQ(game_->threat_now, step.threat_now);
        EXPECT_EQ(game_->threat_warning_requested, step.warning);
    }
}

TEST_F(PlayerShipTest, ADestroyingOutfitEndsFlightOnceItsTimerPasses300) {
    game_->random.seed(42);
    std::mt19937 reference(42);
    Hold(kDoomsday);
    game::Player_RecomputeOutfitEffects(*game_);
    // Arming draws the timer's start from 0 to 99, and the timer then grows by s per step.
    const int start = game::Random_UniformBelow(reference, 100);
    ASSERT_EQ(game_->player_timed_values[0], static_cast<float>(start));
    Player().pos_x = 12.0f;
    Player().pos_y = -7.0f;
    game_->sim_time_ms = 1000;

    // With a start of 40, for example, 260 steps bring the timer to exactly 300, where nothing
    // happens yet, and the 261st to 301.
    const int steps = 301 - start;  // the timer must exceed 300
    for (int step = 1; step < steps; ++step) {
        game::Player_TickShip(*game_, 1.0f, false);
    }
    EXPECT_FALSE(game_->leave_flight_requested);
    EXPECT_TRUE(game_->explosion_sound_requests.empty());
    game::Player_TickShip(*game_, 1.0f, false);
    EXPECT_TRUE(game_->leave_flight_requested);
    EXPECT_EQ(game_->explosion_sound_requests, (std::vector<game::ShipSoundEvent>{{0, 12.0f, -7.0f}}));
    EXPECT_EQ(Player().armor, -1.0f);
    EXPECT_EQ(Player().shield, -1.0f);
    EXPECT_EQ(Player().hyperspace_jump_timer, -1.0f);
    EXPECT_EQ(game_->status_message_text, "Your doomsday device went off.");
    // The message stays for 360 ticks of 21 ms, 7560 ms from the simulation time of the blast,
    // which gives 8560.
    EXPECT_EQ(game_->status_message_expiry_ms, 1000u + 360u * 21u);
    // Beyond the timer's start, this kind of outfit draws nothing: neither the waiting nor the
    // blast moves the generator.
    EXPECT_EQ(game_->random, reference);

    // Without a name for the count held, the list's own line.
    game_->scenario.outfits[kDoomsday - 128].group_text.clear();
    // Called directly, since the timer's path to it is covered above.
    game::TimedOutfit_KillPlayer(*game_);
    EXPECT_EQ(game_->status_message_text, "Your ship blew up.");
}

// Unlike the destroying outfit, a charge is used up: the whole stack goes off as one blast, the
// count drops to 0, and the message takes its plural form because two were held.
TEST_F(PlayerShipTest, ATimedBlastGoesOffOnceAndANegativeTimerDrawsAgain) {
    game_->random.seed(42);
    std::mt19937 reference(42);
    Hold(kCharge, 2);
    game::Player_RecomputeOutfitEffects(*game_);
    game::Random_UniformBelow(reference, 100);
    ASSERT_EQ(game_->bomb_timer, 2);

    // A timer set back below 0 draws a fresh start.
    game_->player_timed_values[0] = -1.0f;
    // This step only draws the new start and does not add to it, so the timer equals the drawn
    // number exactly.
    game::Player_TickShip(*game_, 1.0f, false);
    const int start = game::Random_UniformBelow(reference, 100);
    EXPECT_EQ(game_->player_timed_values[0], static_cast<float>(start));

    int steps = 0;
    // The longest possible wait, from a start of 0, is 301 steps, so 400 leaves room and still
    // ends the loop if the blast never comes.
    while (game_->explosion_sound_requests.empty() && steps < 400) {
        game::Player_TickShip(*game_, 1.0f, false);
        ++steps;
    }
    EXPECT_EQ(steps, 301 - start);
    EXPECT_EQ(game_->status_message_text, "Your charges went off together.");
    EXPECT_EQ(game_->outfit_counts[kCharge - 128], 0);
    EXPECT_EQ(game_->bomb_timer, 0) << "nothing left to go off: disarmed";
    int blasts = 0;
    for (const game::Explosion& explosion : game_->explosions) {
        // A phase of 0 or more marks a slot in use; the others hold no explosion. The type is the
        // outfit's value less 128, so 130 gives 2.
        if (explosion.phase >= 0.0f) {
            ++blasts;
            EXPECT_EQ(explosion.type, 2);
        }
    }
    EXPECT_EQ(blasts, 1);
    // For a class armour of 300 the draw is from 0 to 150, so the damage lies between 300 and 450.
    game::Random_UniformBelow(reference, 151);  // the damage: class armour + U(armour / 2 + 1)
    EXPECT_EQ(game_->random, reference);

    // Longer than any timer can run, so a charge armed again by mistake would have sounded by the
    // end.
    for (int step = 0; step < 500; ++step) {
        game::Player_TickShip(*game_, 1.0f, false);
    }
    EXPECT_EQ(game_->explosion_sound_requests.size(), 1u) << "quiet after the blast";
    EXPECT_EQ(game_->random, reference);
}

// Both charges share one timer. When the first goes off it is removed, and the outfits are worked
// out again; the one still held arms the timer with a fresh start.
TEST_F(PlayerShipTest, AnotherTimedBlastStillHeldIsRearmedWithAFreshTimer) {
    game_->random.seed(42);
    std::mt19937 reference(42);
    Hold(kCharge);
    Hold(kDudCharge);
    game::Player_RecomputeOutfitEffects(*game_);
    game::Random_UniformBelow(reference, 100);
    // One full step takes this to 301.5, past the limit, without waiting for the count.
    game_->player_timed_values[0] = 300.5f;

    game::Player_TickShip(*game_, 1.0f, false);
    EXPECT_EQ(game_->status_message_text, "Your charge went off.");
    const int rearmed = game::Random_UniformBelow(reference, 100);
    game::Random_UniformBelow(reference, 151);
    EXPECT_EQ(game_->random, reference) << "the fresh timer is drawn before the damage";
    EXPECT_EQ(game_->bomb_timer, 2);
    EXPECT_EQ(game_->player_timed_values[0], static_cast<float>(rearmed));
    EXPECT_EQ(game_->player_timed_values[1], -1.0f) << "the outfit change ends the repair hold-off";

    game_->player_timed_values[0] = 300.5f;
    game::Player_TickShip(*game_, 1.0f, false);
    EXPECT_EQ(game_->status_message_text, "Your dud went off.");
    // The dud still makes its sound and message; only the explosion is left out, so the one
    // counted below is from the first charge.
    EXPECT_EQ(game_->explosion_sound_requests.size(), 2u);
    int blasts = 0;
    for (const game::Explosion& explosion : game_->explosions) {
        blasts += explosion.phase >= 0.0f ? 1 : 0;
    }
    EXPECT_EQ(blasts, 1) << "a blast type outside 128..191 spawns no explosion";
    EXPECT_EQ(game_->bomb_timer, 0);
}

// Headings are whole degrees, clockwise from up, with y growing downwards. The target ship comes
// first and the selected stellar serves when there is none; the option turns that order round but
// still falls back to the ship.
TEST_F(PlayerShipTest, FaceTargetAimsAtTheTargetShipOrTheSelectedStellar) {
    Ship& target = game_->ships[4];
    target.in_use = true;
    struct Row {
        const char* name;
        bool key;
        float jump_timer;
        std::int16_t target_slot;
        float target_x, target_y;
        std::int16_t stellar;
        bool option;
        bool result;
        std::int16_t heading;
    };
    // The two rows above the player test the wrap at 0: (-1, -1000) is 0.06 degrees left and gives
    // 0, while (-20, -1000) is 1.15 degrees left and gives 359, not -1.
    const std::vector<Row> rows = {
        {"right of the player", true, 0, 4, 100, 0, -1, false, true, 90},
        {"below", true, 0, 4, 0, 100, -1, false, true, 180},
        {"left", true, 0, 4, -100, 0, -1, false, true, 270},
        {"above, a hair left", true, 0, 4, -1, -1000, -1, false, true, 0},
        {"above, a degree left", true, 0, 4, -20, -1000, -1, false, true, 359},
        {"no key", false, 0, 4, 100, 0, -1, false, false, 7},
        {"jumping", true, 5, 4, 100, 0, -1, false, false, 7},
        {"option picks the selected stellar", true, 0, 4, 0, 100, kStation, true, true, 90},
        {"option without a stellar keeps the ship", true, 0, 4, 0, 100, -1, true, true, 180},
        {"no target: the stellar", true, 0, -1, 0, 100, kStation, false, true, 90},
        {"nothing to aim at", true, 0, -1, 0, 100, -1, false, false, 7},
        {"a stellar not in the table", true, 0, -1, 0, 100, 2000, false, false, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A heading none of the successful rows produces, so a 7 afterwards shows that a refused
        // call left the field alone.
        Player().ai_desired_heading = 7;
        Player().hyperspace_jump_timer = row.jump_timer;
        Player().primary_target_ship_slot = row.target_slot;
        target.pos_x = row.target_x;
        target.pos_y = row.target_y;
        game_->selected_stellar_id = row.stellar;
        game::FlightPollResult controls;
        controls.face_target = row.key;
        EXPECT_EQ(game::Player_FaceTarget(*game_, controls, row.option), row.result);
        EXPECT_EQ(Player().ai_desired_heading, row.heading);
    }
}

// The pull is the stellar's strength over the squared distance, times the step. The two sources
// lie on different axes, so each velocity component belongs to one of them.
TEST_F(PlayerShipTest, EveryStellarWithGravityPullsUnlessTheShipIsImmune) {
    Player().current_system_id = kSystem - 128;
    Controls({});
    EXPECT_TRUE(game_->gravity_present);
    // The sun: 1000 / 100^2 toward +x; the far star: 1000 / 10000^2 toward +y; the station nothing.
    EXPECT_NEAR(Player().vel_x, 0.1f, 1e-6f);
    EXPECT_NEAR(Player().vel_y, 1e-5f, 1e-8f);

    // Half the step, half the pull.
    Player().vel_x = 0.0f;
    Player().vel_y = 0.0f;
    // The pull depends on the distance, so the ship goes back to the origin before the half step
    // is compared.
    Player().pos_x = 0.0f;
    Player().pos_y = 0.0f;
    Controls({}, 0.5f);
    EXPECT_NEAR(Player().vel_x, 0.05f, 1e-6f);

    Player().vel_x = 0.0f;
    Player().vel_y = 0.0f;
    Hold(kGravityShield);
    Controls({});
    EXPECT_TRUE(game_->gravity_present) << "the system still counts as having gravity";
    EXPECT_EQ(Player().vel_x, 0.0f);
    EXPECT_EQ(Player().vel_y, 0.0f);

    // No pull without a system record.
    Player().current_system_id = -1;
    // The shield is taken off first; otherwise the missing pull could be its doing and not the
    // missing system's.
    Hold(kGravityShield, 0);
    Controls({});
    EXPECT_FALSE(game_->gravity_present);
    EXPECT_EQ(Player().vel_x, 0.0f);
}

// The caps rise at once to 4.5 and come down gradually. Gravity only stops the rise: the burner
// still counts as active and still costs a unit of fuel per step.
TEST_F(PlayerShipTest, TheAfterburnerRaisesTheCapsOnlyWithoutGravityButBurnsFuelEither) {
    Hold(kAfterburner);
    Controls(Keys(false, false, false, true));
    EXPECT_TRUE(game_->afterburner_active);
    EXPECT_FLOAT_EQ(game_->afterburner_speed_caps[0], 4.5f);
    EXPECT_FLOAT_EQ(game_->afterburner_speed_caps[1], 4.5f);
    EXPECT_FLOAT_EQ(Player().fuel_points, 99.0f);

    // Released: each cap sinks by 0.4 of the acceleration per step, to the top speed.
    Controls({});
    EXPECT_FALSE(game_->afterburner_active);
    // The acceleration of 300 comes to 0.06 per step, and 0.4 of that is 0.024.
    EXPECT_FLOAT_EQ(game_->afterburner_speed_caps[0], 4.5f - 0.024f);

    // In a system with gravity the caps sink as if the afterburner were off, while it burns.
    Player().current_system_id = kSystem - 128;
    // The system still counts as having gravity, but the ship is not pulled, so only the effect on
    // the caps is left to see.
    Hold(kGravityShield);
    Controls(Keys(false, false, false, true));
    EXPECT_TRUE(game_->afterburner_active);
    EXPECT_FLOAT_EQ(game_->afterburner_speed_caps[0], 4.5f - 0.048f);
    EXPECT_FLOAT_EQ(Player().fuel_points, 98.0f);
    // From 4.452 down to 2.5 takes 82 steps at 0.024 each, so 100 are enough to reach the floor.
    // The 98 units of fuel run out on the way, which changes nothing for the sinking caps.
    for (int step = 0; step < 100; ++step) {
        Controls(Keys(false, false, false, true));
    }
    EXPECT_FLOAT_EQ(game_->afterburner_speed_caps[0], 2.5f) << "never below the top speed";

    // Not enough fuel for a step: it does not run.
    Player().current_system_id = -1;
    Player().fuel_points = 0.5f;
    Controls(Keys(false, false, false, true));
    EXPECT_FALSE(game_->afterburner_active);
    EXPECT_FLOAT_EQ(Player().fuel_points, 0.5f);
}

TEST_F(PlayerShipTest, IonChargeSlowsTheTurnOnlyWhileNotThrusting) {
    Player().ionization_points = 1.0e6f;  // far past any capacity: the ratio counts as 0.7
    Controls(Keys(false, true, false));
    const float coasting = Player().heading;
    Player().heading = 0.0f;
    Controls(Keys(false, true, true));
    const float thrusting = Player().heading;
    EXPECT_NEAR(coasting, 1.0f * 3.14159265f / 180.0f, 1e-5f) << "a turn step of round(3 x 0.3) degrees";
    EXPECT_NEAR(thrusting, 3.0f * 3.14159265f / 180.0f, 1e-5f);
}

// The bank grows by 1 per step of turning and sinks by 2 per step without. The frame changes only
// above 6, so it shows from the seventh step; after release the level goes 8, 6, 4, 2, 0, and the
// frame is level again at 6.
TEST_F(PlayerShipTest, ABankedFrameHoldsUntilTheBankFallsToSix) {
    Player().ship_class_id = kGlider - 128;
    std::vector<std::int16_t> shown;
    for (int step = 0; step < 10; ++step) {
        Controls(Keys(false, true, false));
        shown.push_back(Player().bank_direction);
    }
    EXPECT_EQ(shown, (std::vector<std::int16_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(Player().bank_level, 10.0f);
    shown.clear();
    for (int step = 0; step < 6; ++step) {
        Controls({});
        shown.push_back(Player().bank_direction);
    }
    EXPECT_EQ(shown, (std::vector<std::int16_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Player().bank_level, 0.0f);

    for (int step = 0; step < 20; ++step) {
        Controls(Keys(true, false, false));
    }
    // Twenty steps to the left would make -20, so the level is limited to 16 on either side.
    EXPECT_EQ(Player().bank_level, -16.0f);
    EXPECT_EQ(Player().bank_direction, -1);

    // Deep in a jump the ship flies level.
    Player().hyperspace_jump_timer = 31.0f;
    Controls({});
    EXPECT_EQ(Player().bank_level, 0.0f);
    EXPECT_EQ(Player().bank_direction, 0);

    // A class without banking frames never banks.
    Player() = Ship{};
    Player().in_use = true;
    Player().armor = 300.0f;
    Player().ship_class_id = kRunner - 128;
    Controls(Keys(false, true, false));
    EXPECT_EQ(Player().bank_level, 0.0f);
}

// The step count moves by 1 towards a target: 24 under thrust, 32 with the afterburner, 0 when
// idle. The glow is the count over 24, so 12 gives 0.5.
TEST_F(PlayerShipTest, EngineGlowMovesOneStepTowardItsTarget) {
    Hold(kAfterburner);
    for (int step = 0; step < 30; ++step) {
        Controls(Keys(false, false, true));
    }
    EXPECT_EQ(Player().engine_glow_steps, 24);
    EXPECT_TRUE(Player().thrusting);
    EXPECT_FLOAT_EQ(Player().engine_glow, 1.0f);
    for (int step = 0; step < 10; ++step) {
        Controls(Keys(false, false, false, true));
    }
    // Only 8 of the 10 steps are needed from 24 to 32; the count then stays at its target.
    EXPECT_EQ(Player().engine_glow_steps, 32);
    for (int step = 0; step < 20; ++step) {
        Controls({});
    }
    EXPECT_EQ(Player().engine_glow_steps, 12);
    EXPECT_FLOAT_EQ(Player().engine_glow, 0.5f);
    EXPECT_FALSE(Player().thrusting);

    // A banked ship of a class with the glow boost (0x02) glows at least at 24.
    game_->scenario.ship_classes[kGlider - 128].sprite_flags = 0x03;
    Player().ship_class_id = kGlider - 128;
    // Without thrust the count first sinks from 12 to 6 in six steps. The bank shows at the
    // seventh, and the remaining six steps bring it back to 12.
    for (int step = 0; step < 12; ++step) {
        Controls(Keys(false, true, false));
    }
    EXPECT_EQ(Player().bank_direction, 1);
    EXPECT_EQ(Player().engine_glow_steps, 12) << "down to 6 until it banked at step 7, then up";
}

// Armour 50 is below the threshold of 100. The left key is held as well, yet the ship turns 3
// degrees to the right, towards the wanted heading of 90.
TEST_F(PlayerShipTest, ADisabledShipIgnoresTheKeysButStillAutoTurns) {
    Player().armor = 50.0f;
    Player().ai_desired_heading = 90;
    Controls(Keys(true, false, true), 1.0f, true);
    EXPECT_FALSE(Player().thrusting);
    EXPECT_EQ(Player().vel_y, 0.0f);
    EXPECT_NEAR(Player().heading, 3.0f * 3.14159265f / 180.0f, 1e-5f);
}

TEST_F(PlayerShipTest, ShieldAndArmourRegainTheWholeStepPastTheirMaxima) {
    struct Row {
        const char* name;
        float shield, armor, holdoff;
        float expect_shield, expect_armor;
    };
    const std::vector<Row> rows = {
        {"both below", 199.5f, 299.5f, -1.0f, 201.5f, 300.5f},
        {"armour held off", 100.0f, 200.0f, 5.0f, 102.0f, 200.0f},
        {"both full", 200.0f, 300.0f, -1.0f, 200.0f, 300.0f},
        {"disabled", 100.0f, 90.0f, -1.0f, 100.0f, 90.0f},
        {"dying", 100.0f, 0.0f, -1.0f, 100.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player().shield = row.shield;
        Player().armor = row.armor;
        game_->player_timed_values[1] = row.holdoff;
        game::Player_RegenerateShieldArmor(*game_, kStepMs);
        EXPECT_FLOAT_EQ(Player().shield, row.expect_shield);
        EXPECT_FLOAT_EQ(Player().armor, row.expect_armor);
    }
    Player().shield = 100.0f;
    Player().armor = 300.0f;
    // A shorter step adds its share: 2 x 0.63 = 1.26 points of shield.
    game::Player_RegenerateShieldArmor(*game_, 21.0f);
    EXPECT_FLOAT_EQ(Player().shield, 100.0f + 2.0f * 21.0f / kStepMs);
}

// Unlike shield and armour, fuel is clamped after the gain and does not look at the ship's state:
// 99.95 + 0.1 stops at 100, and -5 + 0.1 is raised to 0.
TEST_F(PlayerShipTest, FuelRegeneratesInEveryStateWithinItsRange) {
    struct Row {
        const char* name;
        float fuel, armor;
        float expect;
    };
    const std::vector<Row> rows = {
        {"sound", 50.0f, 300.0f, 50.1f},
        {"disabled", 50.0f, 50.0f, 50.1f},
        {"dying", 50.0f, 0.0f, 50.1f},
        {"at the top", 99.95f, 300.0f, 100.0f},
        {"below 0", -5.0f, 300.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player().fuel_points = row.fuel;
        Player().armor = row.armor;
        game::Player_RegenerateFuel(*game_, kStepMs);
        EXPECT_NEAR(Player().fuel_points, row.expect, 1e-4f);
    }
}

}  // namespace
