// The landing radius, the uninhabited stellar's clearance, and the landing attempt.
#include "landed/landing.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "landed/launch.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Stellars are named by id throughout these tests, in selected_stellar_id as in the table lookups.
// System, government and ship class fields hold an index counted from id 128 instead, so system
// 128 is index 0.
constexpr std::int16_t kPort = 130;
constexpr std::int16_t kRock = 131;  // uninhabited, can land
constexpr std::int16_t kGate = 132;
constexpr std::int16_t kFar = 133;
constexpr std::int16_t kClosed = 134;

// The port and the rock differ only in flag 0x20, so that bit alone decides which of them counts
// as uninhabited in the message tests.
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.Stellar(kPort, "Port").flags = 0x01;
    tables.Stellar(kRock, "Rock").flags = 0x01 | 0x20;
    auto& gate = tables.Stellar(kGate, "Gate");
    gate.flags = 0x01;
    gate.flags2 = 0x1000;
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    return game;
}

TEST(LandingRadiusTest, SeventyFiveWithoutASpanElseSpanTimesOneAndThreeQuartersTiesToEven) {
    // A span of zero or less gives the fixed 75. Otherwise the product is rounded, with halves
    // going to the even neighbour: 2 gives 3.5 and so 4, 6 gives 10.5 and so 10, 14 gives 24.5 and
    // so 24. Rounding halves up would break the cases for 6 and 14.
    const std::vector<std::pair<short, float>> cases = {
        {0, 75.0f}, {-4, 75.0f}, {1, 2.0f}, {2, 4.0f}, {6, 10.0f}, {10, 18.0f}, {14, 24.0f}, {40, 70.0f},
    };
    for (const auto& [span, radius] : cases) {
        EXPECT_EQ(game::Stellar_GetLandingRadius(span), radius) << "span " << span;
    }
}

TEST(UninhabitedMessageTest, GrantsClearanceAndShowsTheDataText) {
    testkit::StringArchive archive;
    archive.List(2002, {{53, "No one lives here; land at will."}});
    archive.Open();
    const auto game = MakeGame();
    // A running timer lets both outcomes show: the inhabited port must leave it at 12, the rock
    // must stop it.
    game->player->ai_maneuver_timer = 12.0f;

    game->selected_stellar_id = kPort;  // inhabited: nothing
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, -1);
    EXPECT_EQ(game->player->ai_maneuver_timer, 12.0f);
    EXPECT_FALSE(game->status_message_active);

    game->selected_stellar_id = kRock;
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, 750);
    EXPECT_EQ(game->player->ai_maneuver_timer, 0.0f);
    EXPECT_TRUE(game->status_message_active);
    EXPECT_EQ(game->status_message_text, "No one lives here; land at will.");
    // The product is 5250, in the field's milliseconds.
    EXPECT_EQ(game->status_message_expiry_ms, 250u * 21u);
}

TEST(UninhabitedMessageTest, WithoutTheTextOnlyTheClearance) {
    testkit::StringArchive archive;
    // The list exists but has no entry 53, so the lookup of the text fails while the stellar
    // itself still qualifies.
    archive.List(2002, {{52, "other"}});
    archive.Open();
    const auto game = MakeGame();
    game->selected_stellar_id = kRock;
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, 750);
    EXPECT_FALSE(game->status_message_active);
    // Set back by hand, since the 750 from the first call would otherwise look like a grant for
    // the unknown id.
    game->landing_clearance = -1;
    game->selected_stellar_id = 900;  // no such stellar
    game::Stellar_ShowUninhabitedMessage(*game);
    EXPECT_EQ(game->landing_clearance, -1);
}

// The landing fixture's stellars stand in system 0, where the player is, at (1000, 2000).
std::unique_ptr<GameState> MakeLandingGame() {
    testkit::TablesBuilder tables;
    tables.System(128, "Home");
    // Puts a stellar at the player's own position and returns it, so that each caller changes just
    // the one property its case is about.
    const auto place = [&tables](std::int16_t id, const char* name, std::int32_t flags) -> game::Stellar& {
        game::Stellar& stellar = tables.Stellar(id, name);
        stellar.flags = flags;
        stellar.present = true;
        stellar.system_index = 0;
        stellar.x = 1000;
        stellar.y = 2000;
        return stellar;
    };
    // The port's landing fee. The other stellars are given none, which is why the rock leaves the
    // 500 credits whole.
    place(kPort, "Port", 0x01).value_564 = 100;
    place(kRock, "Rock", 0x01 | 0x20);
    place(kGate, "Gate", 0x01).flags2 = 0x1000;
    // Same coordinates but system index 1, the one with id 129, so only the system can be the
    // reason for refusing it.
    place(kFar, "Far", 0x01).system_index = 1;
    tables.Government(128, "Wardens");
    game::Stellar& closed = place(kClosed, "Closed", 0x01);
    // Index 0 is the government with id 128, added just above.
    closed.government = 0;
    closed.value_22 = 32767;  // never allowed
    tables.System(129, "Elsewhere");
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->current_system_id = 0;
    game->player->pos_x = 1000.0f;
    game->player->pos_y = 2000.0f;
    game->player->credits = 500;
    // 750 is the lowest clearance that still lets the port be landed on; the case with 749 is
    // refused.
    game->landing_clearance = 750;
    return game;
}

TEST(TryLandTest, TheTestsRunInOrderAndOnlyALandingChargesTheFee) {
    // The expected refusals fall into groups: 1 when nothing selected can be landed on here, 2
    // when the stellar does not allow it, 4 when the ship is too far off or lacks clearance, 5
    // when it is too fast or manoeuvring, 6 when the fee cannot be paid. Where two reasons apply,
    // the one tested first is reported.
    struct Case {
        const char* name;
        std::function<void(GameState&)> set;
        std::int16_t selected;
        short span;
        int refusal;  // 0 lands
        std::int32_t credits_after;
    };
    // Builds a setter that moves the ship off the stellar by the given offsets.
    const auto at = [](float dx, float dy) {
        return [dx, dy](GameState& g) {
            g.player->pos_x = 1000.0f + dx;
            g.player->pos_y = 2000.0f + dy;
        };
    };
    // The radius is held against each axis on its own and must not be reached: (74.9, -74.9) lands
    // although it is about 106 away in a straight line, while (75, 0) is refused. Speed differs in
    // that its limit of 0.75 is itself still allowed. The closed stellar is tried with clearance 0
    // and still gives 2, not 4, so permission comes before clearance.
    const std::vector<Case> cases = {
        {"span 0: radius 75", at(74.9f, -74.9f), kPort, 0, 0, 400},
        {"span 0: exactly 75 away", at(75.0f, 0.0f), kPort, 0, 4, 500},
        {"span 2: radius 4", at(3.9f, 0.0f), kPort, 2, 0, 400},
        {"span 2: exactly 4 away", at(0.0f, -4.0f), kPort, 2, 4, 500},
        {"span 6: radius 10", at(9.9f, 9.9f), kPort, 6, 0, 400},
        {"a 96-px sprite lands within 168", at(167.0f, 0.0f), kPort, 96, 0, 400},
        {"speed 0.75", [](GameState& g) { g.player->vel_x = -0.75f; }, kPort, 0, 0, 400},
        {"speed 0.7501", [](GameState& g) { g.player->vel_x = 0.7501f; }, kPort, 0, 5, 500},
        {"vertical speed", [](GameState& g) { g.player->vel_y = -0.7501f; }, kPort, 0, 5, 500},
        {"manoeuvring", [](GameState& g) { g.player->ai_maneuver_timer = 1.0f; }, kPort, 0, 5, 500},
        {"clearance 749", [](GameState& g) { g.landing_clearance = 749; }, kPort, 0, 4, 500},
        {"dominated lands free",
         [](GameState& g) {
             // With no credits at all, a fee of 100 would refuse the landing; domination has to
             // waive it.
             g.player->credits = 0;
             game::Scenario_FindStellar(g.scenario, kPort)->dominated = true;
         },
         kPort, 0, 0, 0},
        {"credits equal to the fee", [](GameState& g) { g.player->credits = 100; }, kPort, 0, 0, 0},
        {"fee above the credits", [](GameState& g) { g.player->credits = 99; }, kPort, 0, 6, 99},
        {"too fast beats the fee",
         [](GameState& g) {
             // Both the speed and the fee would refuse here. The expected 5 pins the speed test
             // ahead of the fee test.
             g.player->credits = 99;
             g.player->vel_y = 1.0f;
         },
         kPort, 0, 5, 99},
        {"hypergate", nullptr, kGate, 0, 1, 500},
        {"no selection", nullptr, -1, 0, 1, 500},
        {"another system's", nullptr, kFar, 0, 1, 500},
        {"not present", [](GameState& g) { game::Scenario_FindStellar(g.scenario, kPort)->present = false; }, kPort, 0,
         1, 500},
        {"not allowed", [](GameState& g) { g.landing_clearance = 0; }, kClosed, 0, 2, 500},
        {"uninhabited, no clearance needed", [](GameState& g) { g.landing_clearance = 0; }, kRock, 0, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own game, because some setters change the scenario's stellars and
        // not just the player.
        const auto game = MakeLandingGame();
        game->selected_stellar_id = c.selected;
        // Gives a landing something to clear and a refusal something to leave untouched.
        game->shots.resize(3);
        game->asteroid_field_cleared = false;
        // Cases with nullptr hold an empty std::function, and calling one would throw.
        if (c.set) {
            c.set(*game);
        }
        game::LandedContext context;
        // No case expects 3, so a refusal code that the call failed to write would be noticed. The
        // service value 4 likewise shows whether a landing starts from a fresh context.
        context.refusal = 3;
        context.selectedService = 4;
        testkit::LogCapture log;
        const bool landed = game::Player_TryLandAtStellar(*game, context, c.span);
        EXPECT_EQ(landed, c.refusal == 0);
        EXPECT_EQ(context.refusal, c.refusal);
        EXPECT_EQ(game->player->credits, c.credits_after);
        EXPECT_EQ(game->player_landed, landed);
        if (landed) {
            EXPECT_EQ(context, (game::LandedContext{c.selected, 1, 0, 0}));
            // The stellar's id moves to this field while the selection is emptied. The take-off
            // later reads it to place the ship.
            EXPECT_EQ(game->player->ai_secondary_target_slot, c.selected);
            EXPECT_TRUE(game->shots.empty()) << "the flight world's transient objects are cleared";
            EXPECT_TRUE(game->asteroid_field_cleared);
            EXPECT_EQ(game->selected_stellar_id, -1);
            EXPECT_TRUE(log.Contains(fmt::format("[INFO] landed at stellar {} ({}); {} credits remain", c.selected,
                                                 game::Scenario_FindStellar(game->scenario, c.selected)->name,
                                                 c.credits_after)));
        } else {
            EXPECT_EQ(context.landed, 0);
            EXPECT_EQ(context.stellarId, -1);
            EXPECT_EQ(game->shots.size(), 3u) << "a refusal leaves the flight world alone";
            EXPECT_EQ(game->selected_stellar_id, c.selected);
        }
        // Compared in both directions: the line must appear for the unpaid fee and stay away
        // otherwise, including in the case that has 99 credits but is refused for its speed.
        EXPECT_EQ(log.Contains("[INFO] landing denied at stellar 130: service cost 100 exceeds available credits 99"),
                  c.refusal == 6);
    }
}

TEST(TryLandTest, AnUninhabitedStellarGrantsItselfClearanceEvenWhenTheAttemptFails) {
    testkit::StringArchive archive;
    archive.List(2002, {{53, "No one lives here; land at will."}});
    archive.Open();
    const auto game = MakeLandingGame();
    game->selected_stellar_id = kRock;
    // Neither the clearance nor the timer would pass at the start, so the attempt must make the
    // grant before it tests them. The grant is kept even though the speed of 2 then refuses the
    // landing.
    game->landing_clearance = -1;
    game->player->ai_maneuver_timer = 30.0f;  // cleared by the grant, so only the speed refuses
    game->player->vel_x = 2.0f;
    game::LandedContext context;
    EXPECT_FALSE(game::Player_TryLandAtStellar(*game, context, 0));
    EXPECT_EQ(context.refusal, 5);
    EXPECT_EQ(game->landing_clearance, 750);
    EXPECT_EQ(game->player->ai_maneuver_timer, 0.0f);
    EXPECT_EQ(game->status_message_text, "No one lives here; land at will.");
    EXPECT_EQ(game->status_message_expiry_ms, 250u * 21u);

    // A landing clears the status line.
    game->player->vel_x = 0.0f;
    // Only the speed has changed, and the same context is passed again, so an earlier refusal left
    // in it must not stop a later landing.
    EXPECT_TRUE(game::Player_TryLandAtStellar(*game, context, 0));
    EXPECT_FALSE(game->status_message_active);
}

TEST(LaunchTest, TheLaunchMarksTheFlightKeysHeld) {
    const auto game = MakeGame();
    game::Player_LaunchFromStellar(*game);
    EXPECT_TRUE(std::all_of(game->flight_latches.begin(), game->flight_latches.end(), [](bool b) { return b; }));
    // The cloak key and the escort keys have latches of their own, outside flight_latches, and the
    // launch has to set those too.
    EXPECT_TRUE(game->cloak_key_latch);
    EXPECT_TRUE(game->escort_key_latches[9]);
}

}  // namespace
