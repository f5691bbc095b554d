// The rules of talking to a ship: who may be hailed, the opening values with their draws, the
// opening answer, requests, bribes, greetings, the text lookups and the window's keys.
#include "encounters/ship_comm_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/ai_world.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::AiBehavior;
using game::AiCode;
using game::AiState;

// Uses a bare game state with no scenario placed in it, so the answers depend on the ship's own
// fields. Each condition is broken alone and restored before the next, which gives every refusal a
// single cause.
TEST(ShipCanBeHailedTest, AShipInUseThatIsNotDestroyed) {
    const auto game = std::make_unique<game::GameState>();
    game::Ship ship;
    ship.armor = 10.0f;
    ship.death_countdown = 0.0f;
    EXPECT_FALSE(game::Ship_CanBeHailed(*game, ship));
    ship.in_use = true;
    EXPECT_TRUE(game::Ship_CanBeHailed(*game, ship));
    ship.death_countdown = 3.0f;
    EXPECT_FALSE(game::Ship_CanBeHailed(*game, ship));
    ship.death_countdown = 0.0f;
    ship.armor = 0.0f;
    EXPECT_FALSE(game::Ship_CanBeHailed(*game, ship));
}

// Every entry of the two answer lists reads "A<entry>" and "B<entry>", so a reply names its entry.
void InstallAnswers(testkit::StringArchive& strings) {
    // Entries count from 1. The lists have to be long enough for the tests: replies here go up to
    // A188 in the first and B11 in the second.
    std::map<std::uint16_t, std::string> first;
    for (std::uint16_t k = 1; k <= 200; ++k) {
        first[k] = "A" + std::to_string(k);
    }
    std::map<std::uint16_t, std::string> second;
    for (std::uint16_t k = 1; k <= 40; ++k) {
        second[k] = "B" + std::to_string(k);
    }
    strings.List(game::kShipAnswerList, first).List(game::kShipAnswerList2, second);
}

std::string A(int k) {
    return "A" + std::to_string(k);
}

// A seed whose first draw below 100 is `roll`.
std::uint32_t SeedForRoll(int roll) {
    // The roll must be in 0..99, or the loop never finds a seed. Seed the game with the result
    // right before the call under test, since any earlier draw would use up the roll.
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 engine(seed);
        if (game::Random_UniformBelow(engine, 100) == roll) {
            return seed;
        }
    }
}

class ShipCommTest : public ::testing::Test {
protected:
    // The texts are in place before a channel is opened, because the opening answer is looked up
    // at that moment. The full fuel keeps requests away from the refuelling rules unless a test
    // lowers it.
    void SetUp() override {
        InstallAnswers(strings_);
        strings_.Open();
        game_->player->credits = 100000;
        game_->player->fuel_points = 400.0f;
    }

    // A live navy ship in `slot`, at peace, no leader.
    game::Ship& Put(std::int16_t slot, std::int16_t government = testkit::kAiNavy,
                    std::int16_t ship_class = testkit::kAiTrader) {
        game::Ship& ship = testkit::PlaceAiShip(*game_, slot, ship_class, government, 200.0f, 0.0f);
        ship.ai_behavior_code = AiCode(AiBehavior::Trader);
        return ship;
    }

    // Slot 0 is the player. A ship that targets it in the attack state counts as hostile, whatever
    // its government.
    static void AttackPlayer(game::Ship& ship) {
        ship.primary_target_ship_slot = 0;
        ship.ai_state_code = AiCode(AiState::Attack);
        ship.ai_maneuver_timer = 0.0f;
    }

    // Opens the channel, then fixes the drawn values so that answers are known: variant 2, factor
    // 1, price 5000.
    static game::ShipCommState Open(game::GameState& game, game::Ship& ship) {
        // Opening has already written its first answer with the drawn variant, so the fixed values
        // affect later answers only. With variant 2, group n of the first list reads A(5n + 3),
        // and factor 1 keeps offers at their ordinary texts. A price of 5000 is lowered to 3700
        // when a bribe succeeds.
        game::ShipCommState state = game::ShipComm_Open(game, ship);
        state.greeting_variant = 2;
        state.price_factor = 1.0f;
        state.bribe_price = 5000;
        return state;
    }

    game::Government& Gov(std::int16_t index) { return game_->scenario.governments[static_cast<std::size_t>(index)]; }

    testkit::StringArchive strings_;
    std::unique_ptr<game::GameState> game_ = testkit::MakeAiGame();
};

TEST_F(ShipCommTest, WhoCanBeHailed) {
    struct Row {
        const char* what;
        std::int16_t leader;
        std::int16_t mission;
        std::uint16_t own_flags;
        std::uint16_t class_government_flags;
        bool disabled;
        std::int16_t ship_class;
        std::int16_t personality;
        bool hailable;
    };
    // Silence can come from the ship's own government or from that of its class, so the rows set
    // the two flags apart. The player's own escort is exempt from it, unless it also belongs to a
    // mission fleet. 0xF3FF sets every bit except 0x0400 and 0x0800.
    const Row rows[] = {
        {"a plain ship", -1, -1, 0, 0, false, testkit::kAiTrader, -1, true},
        {"disabled", -1, -1, 0, 0, true, testkit::kAiTrader, -1, false},
        {"an escape pod", -1, -1, 0, 0, false, testkit::kAiPodClass, -1, false},
        {"the silent personality", -1, -1, 0, 0, false, testkit::kAiTrader, 1023, false},
        {"a silent government", -1, -1, 0x0400, 0, false, testkit::kAiTrader, -1, false},
        {"a silent class government", -1, -1, 0, 0x0400, false, testkit::kAiTrader, -1, false},
        {"the player's escort of a silent government", 0, -1, 0x0400, 0x0400, false, testkit::kAiTrader, -1, true},
        {"the player's mission escort of a silent government", 0, 2, 0x0400, 0, false, testkit::kAiTrader, -1,
         false},
        {"other flags do not silence", -1, -1, 0xF3FF, 0xF3FF, false, testkit::kAiTrader, -1, true},
    };
    for (const Row& row : rows) {
        auto game = testkit::MakeAiGame();
        game::Ship& ship = testkit::PlaceAiShip(*game, 4, row.ship_class, testkit::kAiNavy, 100.0f, 0.0f);
        ship.squad_leader_ship_slot = row.leader;
        ship.mission_fleet_slot = row.mission;
        ship.pers_def_slot = row.personality;
        game->scenario.governments[testkit::kAiNavy].flags_primary = row.own_flags;
        game->scenario.governments[testkit::kAiMilitia].flags_primary = row.class_government_flags;
        game->scenario.ship_classes[static_cast<std::size_t>(row.ship_class)].government = testkit::kAiMilitia;
        if (row.disabled) {
            // This is low enough to disable the ship but above 0, so the refusal does not come
            // from the rule about destroyed ships.
            ship.armor = 10.0f;
        }
        EXPECT_EQ(game::Ship_CanBeHailed(*game, ship), row.hailable) << row.what;
    }
}

TEST_F(ShipCommTest, TraitsAndLabelsFromTheGovernments) {
    testkit::StringArchive labels;
    // The button texts come from list 150. The archive opened last is the one in use, so these
    // labels replace the fixture's strings, which have no such list.
    labels.List(150, {{21, "Close"}, {22, "Greet"}, {23, "Request"}, {25, "Bribe"}, {32, "Release"}});
    labels.Open();
    struct Row {
        const char* what;
        std::int16_t government;  // -1 none
        std::uint16_t flags;
        std::uint16_t flags2;
        std::uint16_t class_flags2;
        std::int16_t behavior;
        std::int16_t leader;
        std::int16_t mission_slot;  // an active slot whose behaviour joins the player, or -1
        bool hostile;
        game::ShipCommTraits traits;
        const char* request_label;
    };
    // The traits are, in order: bribable, takes no requests, refuses requests, the warlike and
    // xenophobic pair, and free bribes. In flags2, 0x19 is 0x01, 0x08 and 0x10 together, which
    // sets the second, third and last. Which primary flag makes a ship bribable depends on its
    // behaviour: 0x2000 works for the trader and not for the warship, 0x0200 the other way round.
    const Row rows[] = {
        {"no government is bribable", -1, 0, 0, 0, 3, -1, -1, false, {true, false, false, false, false, false},
         "Request"},
        {"a trader of 0x2000", 0, 0x2000, 0, 0, 1, -1, -1, false, {true, false, false, false, false, false},
         "Request"},
        {"a warship of 0x2000 is not", 0, 0x2000, 0, 0, 3, -1, -1, false, {}, "Request"},
        {"a warship of 0x0200", 0, 0x0200, 0, 0, 3, -1, -1, false, {true, false, false, false, false, false},
         "Request"},
        {"a trader of 0x0200 is not", 0, 0x0200, 0, 0, 2, -1, -1, false, {}, "Request"},
        {"warlike warship, xenophobic", 0, 0x1001, 0, 0, 4, -1, -1, false, {false, false, false, true, true, false},
         "Request"},
        {"warlike trader is not warlike", 0, 0x1000, 0, 0, 2, -1, -1, false, {}, "Request"},
        {"no requests, refusals, free bribes", 0, 0, 0x19, 0, 1, -1, -1, false,
         {false, true, true, false, false, true}, "Request"},
        {"the class's government refuses", 0, 0, 0, 0x08, 1, -1, -1, false, {false, false, true, false, false, false},
         "Request"},
        {"hostile", 0, 0, 0, 0, 3, -1, -1, true, {}, "Bribe"},
        {"the player's mission escort", 0, 0, 0, 0, 6, 0, -1, false, {}, "Release"},
        {"the player's escort that joined by mission", 0, 0, 0, 0, 6, 0, 3, false, {}, "Request"},
        {"a carried fighter of the player", 0, 0, 0, 0, 5, 0, -1, false, {}, "Request"},
        {"an escort of another ship", 0, 0, 0, 0, 6, 7, -1, false, {}, "Request"},
    };
    for (const Row& row : rows) {
        auto game = testkit::MakeAiGame();
        game->player->credits = 10000;
        game::Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiTrader, row.government, 100.0f, 0.0f);
        ship.ai_behavior_code = row.behavior;
        ship.squad_leader_ship_slot = row.leader;
        game->scenario.governments[0].flags_primary = row.flags;
        game->scenario.governments[0].flags2 = row.flags2;
        game->scenario.governments[1].flags2 = row.class_flags2;
        // The class belongs to government 1 and the ship to government 0, so a trait can be traced
        // to the one it came from.
        game->scenario.ship_classes[testkit::kAiTrader].government = 1;
        // Only an active mission slot with ship behaviour 1 makes the ship a joiner. A joiner
        // under the player's lead keeps the "Request" label, where another escort of the player
        // would show "Release".
        if (row.mission_slot >= 0) {
            ship.mission_fleet_slot = row.mission_slot;
            game->mission_status[static_cast<std::size_t>(row.mission_slot)].active = true;
            game->mission_slots[static_cast<std::size_t>(row.mission_slot)].ship_behavior = 1;
        }
        if (row.hostile) {
            AttackPlayer(ship);
        }
        // The traits are checked both from the query and as stored on opening, because the later
        // handlers work with the stored copy.
        EXPECT_EQ(game::ShipComm_Traits(*game, ship), row.traits) << row.what;
        const game::ShipCommState state = game::ShipComm_Open(*game, ship);
        EXPECT_EQ(state.traits, row.traits) << row.what;
        EXPECT_EQ(state.mission_joiner, row.mission_slot >= 0) << row.what;
        // The buttons are ordered Close, Request, Greet, which is not the order of the strings,
        // where Greet is 22 and Request 23. The second label follows the situation: a hostile ship
        // shows "Bribe" even when its traits do not make it bribable.
        EXPECT_EQ(state.button_labels[0], "Close");
        EXPECT_EQ(state.button_labels[1], row.request_label) << row.what;
        EXPECT_EQ(state.button_labels[2], "Greet");
    }
}

TEST_F(ShipCommTest, OpeningValuesDrawInOrder) {
    struct Row {
        std::int32_t credits;
        std::uint16_t flags;
    };
    // The rows reach the different price steps. 12000 gives one step, 4000000 gives 4000000 *
    // 0.0000005 = 2, and under flag 0x8000 a balance of 100000 gives 10. Negative credits must
    // neither break the draw nor give a negative price.
    const Row rows[] = {{12000, 0}, {4000000, 0}, {100000, 0x8000}, {90000000, 0x8000}, {-50, 0}};
    for (const Row& row : rows) {
        for (std::uint32_t seed = 1; seed <= 25; ++seed) {
            auto game = testkit::MakeAiGame();
            game->player->credits = row.credits;
            game->scenario.governments[0].flags_primary = row.flags;
            game::Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiTrader, 0, 100.0f, 0.0f);
            game->random.seed(seed);
            std::mt19937 reference(seed);
            const int g = game::Random_UniformBelow(reference, 5);
            // The ordinary factor runs from 0.80 to 1.20. The product is computed in double and
            // then narrowed to float in the same way as the tested value, since the comparison
            // below is exact.
            auto factor = static_cast<float>((game::Random_UniformBelow(reference, 41) + 80) * 0.01);
            // One time in five the factor drops by 0.5, to between 0.30 and 0.70. The draw for a
            // rise is made only when the drop did not happen, so the number of draws varies and
            // the reference has to branch in the same way.
            if (game::Random_UniformBelow(reference, 5) == 0) {
                factor = static_cast<float>(factor - 0.5);
            } else if (game::Random_UniformBelow(reference, 5) == 0) {
                factor = static_cast<float>(factor + 0.5);
            }
            const bool rich = row.flags != 0;
            const double step = rich ? 0.0001 : 0.0000005;
            // At least one step, so the bound of the next draw is never 0, even with few or no
            // credits.
            const int n = std::max(1, static_cast<int>(static_cast<double>(std::max(row.credits, 1)) * step));
            const int u = game::Random_UniformBelow(reference, n);
            // With 12000 credits the draw can only be 0. A factor of 1.1 then gives 3300, which is
            // below a third of the credits and is cut to 3000.
            const auto v = static_cast<std::int64_t>(static_cast<float>(u * 1000 + (rich ? 10000 : 3000)) * factor);
            const auto third = static_cast<std::int64_t>(static_cast<double>(std::max(row.credits, 0)) * 0.333);
            // The price never asks for more than about a third of the player's credits, except
            // that the floor of 1000 comes last: with -50 credits the third is 0 and the price
            // still 1000. Dividing and multiplying by 1000 cuts to whole thousands.
            const std::int64_t price = std::clamp<std::int64_t>(std::min(v, third) / 1000 * 1000, 1000, 20000);

            const game::ShipCommState state = game::ShipComm_Open(*game, ship);
            EXPECT_EQ(state.greeting_variant, g);
            EXPECT_EQ(state.price_factor, factor);
            EXPECT_EQ(state.bribe_price, price) << row.credits << " seed " << seed;
            // Equal engines rule out extra or missing draws. This matters because each draw added
            // to the opening would shift all that follow it.
            EXPECT_TRUE(game->random == reference) << "exactly the opening draws, seed " << seed;
            EXPECT_EQ(state.reply_text, A(g + 1)) << "a plain friendly ship says entry g + 1";
        }
    }
}

TEST_F(ShipCommTest, BribePricesAtFactorOne) {
    EXPECT_EQ(game::ShipComm_DrawBribePrice(*game_, 12000, false, 1.0f), 3000);
    EXPECT_EQ(game::ShipComm_DrawBribePrice(*game_, 3000000, false, 1.0f), 3000) << "1.5 steps round down to 1";
    // Two hundred draws are enough to see every possible price: two steps give 3000 and 4000, and
    // ten steps on the rich scale give 10000 to 19000.
    std::set<std::int32_t> seen;
    std::set<std::int32_t> seen_rich;
    for (int i = 0; i < 200; ++i) {
        seen.insert(game::ShipComm_DrawBribePrice(*game_, 4000000, false, 1.0f));
        seen_rich.insert(game::ShipComm_DrawBribePrice(*game_, 100000, true, 1.0f));
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{3000, 4000}));
    EXPECT_EQ(seen_rich.size(), 10u);
    EXPECT_EQ(*seen_rich.begin(), 10000);
    EXPECT_EQ(*seen_rich.rbegin(), 19000);
    // There are 200000 steps, and from a draw of 2 upwards the price passes the cap: 12000 * 1.7 =
    // 20400.
    EXPECT_EQ(game::ShipComm_DrawBribePrice(*game_, 2000000000, true, 1.7f), 20000) << "the cap";
    EXPECT_EQ(game::ShipComm_DrawBribePrice(*game_, 0, false, 0.3f), 1000) << "the floor";
}

TEST_F(ShipCommTest, ResolveBribe) {
    struct Row {
        const char* what;
        int roll;  // -1: free
        std::int32_t credits;
        std::uint8_t result;
        std::int32_t credits_after;
        std::int32_t price_after;
    };
    // The price is 5000 in every row. A roll up to 35 lowers it to three quarters, 3750, cut to
    // 3700; a higher roll leaves the full price. The roll is made before the credits are looked
    // at, because it decides which amount they must cover: 3700 credits are enough after a roll of
    // 0, while 4999 are too few after a 36.
    const Row rows[] = {
        {"35 pays three quarters in hundreds", 35, 10000, game::kBribeAccepted, 6300, 5000},
        {"36 refuses and raises the price", 36, 10000, game::kBribeRefused, 10000, 6000},
        {"too poor for the full price", 36, 4999, game::kBribeTooPoor, 4999, 5000},
        {"too poor for the lowered price", 35, 3699, game::kBribeTooPoor, 3699, 5000},
        {"exactly enough", 0, 3700, game::kBribeAccepted, 0, 5000},
        {"free", -1, 10, game::kBribeAccepted, 10, 5000},
    };
    for (const Row& row : rows) {
        // Created inside the loop, so that the count below covers the lines of this row alone.
        testkit::LogCapture log;
        game_->player->credits = row.credits;
        // The free row makes no roll, so any seed will do for it.
        game_->random.seed(row.roll >= 0 ? SeedForRoll(row.roll) : 7u);
        const std::mt19937 before = game_->random;
        // The price is passed by reference. A refusal raises it to 6000 for the next attempt;
        // being too poor leaves it as it was.
        std::int32_t price = 5000;
        EXPECT_EQ(game::ShipComm_ResolveBribe(*game_, price, row.roll < 0), row.result) << row.what;
        EXPECT_EQ(game_->player->credits, row.credits_after) << row.what;
        EXPECT_EQ(price, row.price_after) << row.what;
        // Only a paid bribe is logged; the free one succeeds without a line.
        EXPECT_EQ(log.Count("[INFO] ship-comm: bribe of 3700 accepted"),
                  row.result == game::kBribeAccepted && row.roll >= 0 ? 1u : 0u)
            << row.what;
        if (row.roll < 0) {
            EXPECT_TRUE(game_->random == before) << "a free bribe draws nothing";
        }
    }
    std::int32_t huge = 2147483000;
    game_->player->credits = 2147483647;
    // A roll of 99 refuses, and the credits cover the full price, so the call reaches the raise.
    // That would exceed the 32-bit range and is held at its maximum.
    game_->random.seed(SeedForRoll(99));
    EXPECT_EQ(game::ShipComm_ResolveBribe(*game_, huge, false), game::kBribeRefused);
    EXPECT_EQ(huge, 2147483647) << "the raised price saturates";
}

TEST_F(ShipCommTest, GroupAndOfferTexts) {
    // A group is five consecutive entries, one per variant: variant 2 of group 37 is 37 * 5 + 2 +
    // 1 = 188.
    EXPECT_EQ(game::ShipComm_GroupText(2, 0), A(3));
    EXPECT_EQ(game::ShipComm_GroupText(2, 37), A(188));
    // The second list starts again at entry 1 with group 38, so variant 4 of group 39 is (39 - 38)
    // * 5 + 4 + 1 = 10. Entries 191 to 200 of the first list are not reached this way.
    EXPECT_EQ(game::ShipComm_GroupText(2, 38), "B3") << "the groups go on in the second list";
    EXPECT_EQ(game::ShipComm_GroupText(4, 39), "B10");
    // A factor below 0.8 turns to group 23 and one above 1.2 to group 24, in place of the group
    // passed in: 23 * 5 + 1 + 1 = 117. The limits themselves, 0.8 and 1.2, still use the given
    // group, so 18 gives 92 and 28 gives 142.
    EXPECT_EQ(game::ShipComm_OfferText(1, 0.79f, 18), A(117));
    EXPECT_EQ(game::ShipComm_OfferText(1, 0.8f, 18), A(92));
    EXPECT_EQ(game::ShipComm_OfferText(1, 1.2f, 28), A(142));
    EXPECT_EQ(game::ShipComm_OfferText(1, 1.21f, 28), A(122));
    EXPECT_EQ(game::ShipComm_OfferText(0, 1.0f, 40), "B11");
    // Group 100 would need entry 311 of a list of 40. The lookup answers with no value, which
    // leaves the caller to keep a text of its own.
    EXPECT_FALSE(game::ShipComm_GroupText(0, 100).has_value()) << "past the list";
}

TEST_F(ShipCommTest, OpeningAnswers) {
    struct Row {
        const char* what;
        int goal;      // an active mission slot's goal, or -1 for none
        int behavior;  // that slot's ship behaviour
        std::int16_t mission_fleet_slot;
        std::int16_t leader;
        std::int16_t ai_behavior;
        std::int16_t government;
        bool hostile;
        bool no_request;
        std::string reply;  // for variant g
    };
    // The variant is not known until the channel is opened, so a row carries the first entry of
    // its group, k, and the test adds the drawn variant. The suffix holds what is appended after
    // that entry.
    auto game_row = [](const char* what, int goal, int behavior, std::int16_t slot, std::int16_t leader,
                       std::int16_t ai, std::int16_t government, bool hostile, bool no_request, int k,
                       std::string suffix = {}) {
        return std::make_tuple(Row{what, goal, behavior, slot, leader, ai, government, hostile, no_request, {}}, k,
                               suffix);
    };
    // The rows also show which rule wins. A government that takes no requests comes before
    // everything else, even a hostile ship with a mission goal. A ship of a mission fleet is then
    // judged by its mission, so with an inactive slot it greets as a friend although it is
    // attacking. Hostility, leader and friendliness count for the remaining ships.
    const auto rows = {
        game_row("mission goal 0", 0, 2, 3, -1, 1, 0, false, false, 11),
        game_row("mission goal 3 names the player's ship", 3, 2, 3, -1, 1, 0, false, false, 41, "Wanderer."),
        game_row("the behaviour has the last word", 3, 1, 3, -1, 1, 0, false, false, 21),
        game_row("a hostile mission behaviour", 5, 0, 3, -1, 1, 0, false, false, 11),
        game_row("an inactive mission slot says no more", -1, 0, 3, -1, 1, 0, true, false, 1),
        game_row("hostile", -1, 0, -1, -1, 3, 0, true, false, 11),
        game_row("a friendly ship", -1, 0, -1, -1, 1, 0, false, false, 1),
        game_row("an unfriendly ship", -1, 0, -1, -1, 1, testkit::kAiPirates, false, false, 11),
        game_row("the player's fighter", -1, 0, -1, 0, 5, 0, false, false, 26),
        game_row("the player's escort", -1, 0, -1, 0, 6, 0, false, false, 21),
        game_row("no requests: only the greeting", 0, 0, 3, -1, 1, 0, true, true, 1),
    };
    for (const auto& [row, k, suffix] : rows) {
        auto game = testkit::MakeAiGame();
        game->player->ship_name = "Wanderer";
        game::Ship& ship = testkit::PlaceAiShip(*game, 4, testkit::kAiTrader, row.government, 100.0f, 0.0f);
        ship.ai_behavior_code = row.ai_behavior;
        ship.squad_leader_ship_slot = row.leader;
        ship.mission_fleet_slot = row.mission_fleet_slot;
        // With goal -1 the slot stays inactive, while the ship may still point at it through
        // mission_fleet_slot. That is the case of the inactive slot.
        if (row.goal >= 0) {
            game->mission_status[3].active = true;
            game->mission_slots[3].ship_goal = static_cast<std::int16_t>(row.goal);
            game->mission_slots[3].ship_behavior = static_cast<std::int16_t>(row.behavior);
        }
        if (row.hostile) {
            AttackPlayer(ship);
        }
        if (row.no_request) {
            game->scenario.governments[static_cast<std::size_t>(row.government)].flags2 = 0x01;
        }
        const game::ShipCommState state = game::ShipComm_Open(*game, ship);
        // The name follows the entry directly; a space between them would have to be part of the
        // list's text.
        EXPECT_EQ(state.reply_text, A(state.greeting_variant + k) + suffix) << row.what;
    }

    // Without the answer list the built-in opening stands, and goal 3 still appends the name.
    testkit::StringArchive empty;
    // This archive has neither answer list and takes the place of the one opened in SetUp, so each
    // lookup of an answer fails.
    empty.List(150, {{1, "x"}});
    empty.Open();
    game::Ship& ship = Put(5);
    EXPECT_EQ(game::ShipComm_Open(*game_, ship).reply_text, "Communications channel open.");
    ship.mission_fleet_slot = 2;
    game_->mission_status[2].active = true;
    game_->mission_slots[2].ship_goal = 3;
    // Behaviour 2 does not replace the goal's answer, as 0 and 1 do in the rows above, so the
    // appended name survives.
    game_->mission_slots[2].ship_behavior = 2;
    EXPECT_EQ(game::ShipComm_Open(*game_, ship).reply_text, "Communications channel open.Wanderer.");
}

TEST_F(ShipCommTest, NamesFromTheClassAndTheGovernment) {
    game::Ship& ship = Put(5);
    ship.ship_name = "Ship's own";
    EXPECT_EQ(game::ShipComm_Open(*game_, ship).display_name, "Ship's own");
    EXPECT_EQ(game::ShipComm_Open(*game_, ship).government_name, "Navy");
    // A class text at index 1 goes before the ship's own name, which is used only while that text
    // is empty. The names are read when the channel opens, hence a new opening for each check.
    game_->scenario.ship_classes[testkit::kAiTrader].texts[1] = "Hauler Mk II";
    EXPECT_EQ(game::ShipComm_Open(*game_, ship).display_name, "Hauler Mk II");
    ship.government_id = -1;
    EXPECT_EQ(game::ShipComm_Open(*game_, ship).government_name, "");
}

// One row per request rule and branch; each world is built so that the real queries answer as the
// row needs.
TEST_F(ShipCommTest, RequestRules) {
    // Each value stands for one world. Several rows may share it and differ only in the roll or
    // the credits, as with the accepted, the refused and the unaffordable bribe.
    enum class Setup {
        MissionEscort,
        Refuses,
        HostileBribable,
        HostileDefence,
        HostileNotBribable,
        Unfriendly,
        Xenophobic,
        Warlike,
        BusyTrader,
        BusyFighter,
        AlreadyComing,
        ThreatNoSharedEnemy,
        ThreatTrader,
        ThreatWarshipPaid,
        ThreatHelpsFree,
        ArmedTraderOfGovernment,
        NeedsFuelPaid,
        NeedsFuelFighter,
        NothingToDo,
    };
    struct Row {
        const char* what;
        Setup setup;
        int roll;  // the bribe roll; -1 none drawn
        std::int32_t credits;
        std::string reply;  // for variant 2, price factor 1
        std::int16_t state_after;
        std::int16_t behavior_after;
        std::int32_t credits_after;
    };
    // Marks a state or behaviour that a row does not check. It must stay outside the values that
    // the game uses.
    constexpr std::int16_t kAny = -99;
    // The replies follow from variant 2 as A(5 * group + 3). A148 is group 29, the promise to
    // come, A63 is group 12 for too few credits, and B3 is group 38, the first of the second list.
    // Refusals differ by situation: a hostile ship answers A153, a friendly one asked for help
    // A158. A paid bribe leaves 9000 - 3700 = 5300 credits.
    const Row rows[] = {
        {"a mission escort is released", Setup::MissionEscort, -1, 9000, "B3", kAny, 6, 9000},
        {"refuses requests", Setup::Refuses, -1, 9000, A(8), kAny, kAny, 9000},
        {"a bribe accepted", Setup::HostileBribable, 35, 9000, A(103), AiCode(AiState::Depart), 1, 5300},
        {"a bribe refused", Setup::HostileBribable, 36, 9000, A(153), AiCode(AiState::Attack), 1, 9000},
        {"too poor for the bribe", Setup::HostileBribable, 36, 10, A(63), AiCode(AiState::Attack), 1, 10},
        {"a defence ship takes no bribe", Setup::HostileDefence, -1, 9000, A(98), kAny, kAny, 9000},
        {"not bribable", Setup::HostileNotBribable, -1, 9000, A(98), kAny, kAny, 9000},
        {"not friendly", Setup::Unfriendly, -1, 9000, A(98), kAny, kAny, 9000},
        {"xenophobic", Setup::Xenophobic, -1, 9000, A(98), kAny, kAny, 9000},
        {"warlike", Setup::Warlike, -1, 9000, A(98), kAny, kAny, 9000},
        {"busy trader", Setup::BusyTrader, -1, 9000, A(83), kAny, kAny, 9000},
        {"busy fighter", Setup::BusyFighter, -1, 9000, A(113), kAny, kAny, 9000},
        {"already coming", Setup::AlreadyComing, -1, 9000, A(148), AiCode(AiState::Refuel), kAny, 9000},
        {"a fight, no shared enemy", Setup::ThreatNoSharedEnemy, -1, 9000, A(98), kAny, kAny, 9000},
        {"a fight, a trader", Setup::ThreatTrader, -1, 9000, A(88), kAny, kAny, 9000},
        {"a fight, a warship paid", Setup::ThreatWarshipPaid, 35, 9000, A(148), AiCode(AiState::Attack), 3, 5300},
        {"a fight, a warship refused", Setup::ThreatWarshipPaid, 36, 9000, A(158), 0, 3, 9000},
        {"a fight, a warship too dear", Setup::ThreatWarshipPaid, 36, 10, A(63), 0, 3, 10},
        {"a fight, help for nothing", Setup::ThreatHelpsFree, -1, 9000, A(148), AiCode(AiState::Attack), 0, 9000},
        {"a fight, an armed trader of a government in slot 3k helps for nothing",
         Setup::ArmedTraderOfGovernment, -1, 9000, A(148), AiCode(AiState::Attack), 2, 9000},
        {"low fuel, refuelling paid", Setup::NeedsFuelPaid, 35, 9000, A(148), AiCode(AiState::Refuel), 1, 5300},
        {"low fuel, refused", Setup::NeedsFuelPaid, 36, 9000, A(158), 0, 1, 9000},
        {"low fuel, a fighter", Setup::NeedsFuelFighter, -1, 9000, A(128), kAny, kAny, 9000},
        {"nothing to do", Setup::NothingToDo, -1, 9000, A(73), kAny, kAny, 9000},
    };
    for (const Row& row : rows) {
        auto game = testkit::MakeAiGame();
        game->player->credits = row.credits;
        game->player->fuel_points = 400.0f;
        std::int16_t slot = 4;
        std::int16_t government = testkit::kAiNavy;
        std::int16_t behavior = AiCode(AiBehavior::Trader);
        // The first switch settles what must be known before the ship is placed: its slot,
        // government and behaviour. The second one changes the placed ship or the world around it.
        switch (row.setup) {
            case Setup::Xenophobic:
                government = testkit::kAiHunters;
                break;
            case Setup::Unfriendly:
                government = testkit::kAiPirates;
                break;
            case Setup::Warlike:
                game->scenario.governments[testkit::kAiNavy].flags_primary = 0x1000;
                behavior = AiCode(AiBehavior::Warship);
                break;
            case Setup::ThreatNoSharedEnemy:
                // A ship without a government has no enemy in common with the player, so it
                // refuses to join the fight.
                government = -1;
                break;
            case Setup::ArmedTraderOfGovernment:
                // 6 is a multiple of 3, as this rule needs; the slot 4 of the other rows is not.
                slot = 6;
                behavior = AiCode(AiBehavior::ArmedTrader);
                break;
            case Setup::BusyFighter:
            case Setup::NeedsFuelFighter:
                behavior = AiCode(AiBehavior::CarriedFighter);
                break;
            case Setup::ThreatWarshipPaid:
                behavior = AiCode(AiBehavior::Warship);
                break;
            case Setup::ThreatHelpsFree:
                behavior = AiCode(AiBehavior::None);
                break;
            default:
                break;
        }
        game::Ship& ship = testkit::PlaceAiShip(*game, slot, testkit::kAiTrader, government, 100.0f, 0.0f);
        ship.ai_behavior_code = behavior;
        switch (row.setup) {
            case Setup::MissionEscort:
                ship.squad_leader_ship_slot = 0;
                ship.ai_behavior_code = AiCode(AiBehavior::Escort);
                break;
            case Setup::Refuses:
                game->scenario.governments[testkit::kAiNavy].flags2 = 0x08;
                break;
            case Setup::HostileBribable:
                // With this flag a trader can be bribed. HostileNotBribable leaves it out and is
                // otherwise the same, which ties the different answer to the flag.
                game->scenario.governments[testkit::kAiNavy].flags_primary = 0x2000;
                AttackPlayer(ship);
                break;
            case Setup::HostileDefence:
                game->scenario.governments[testkit::kAiNavy].flags_primary = 0x2000;
                // The origin marks the ship as a defence ship. It carries the same bribable flag
                // as the row above, so the origin alone explains why no bribe is offered.
                ship.origin_stellar_id = 130;
                AttackPlayer(ship);
                break;
            case Setup::HostileNotBribable:
                AttackPlayer(ship);
                break;
            case Setup::BusyTrader:
            case Setup::BusyFighter:
                ship.ai_state_code = AiCode(AiState::Flee);
                break;
            case Setup::AlreadyComing:
                ship.BeginRefuelPlayer();
                break;
            case Setup::ThreatNoSharedEnemy:
            case Setup::ThreatTrader:
            case Setup::ThreatWarshipPaid:
            case Setup::ThreatHelpsFree:
            case Setup::ArmedTraderOfGovernment: {
                // An attacker in slot 9 puts the player in a fight. A helper that agrees must take
                // this slot as its target.
                game::Ship& pirate =
                    testkit::PlaceAiShip(*game, 9, testkit::kAiWarship, testkit::kAiPirates, -300.0f, 0.0f);
                AttackPlayer(pirate);
                break;
            }
            case Setup::NeedsFuelPaid:
            case Setup::NeedsFuelFighter:
                game->player->fuel_points = 50.0f;
                // Declared valid together with the capacity set by hand, so that the 50 units of
                // fuel are measured against 400.
                game->player_stats_valid = true;
                game->fuel_capacity = 400.0f;
                break;
            default:
                break;
        }
        game::ShipCommState state = Open(*game, ship);
        if (row.roll >= 0) {
            // Must come after Open, whose own draws would otherwise use up the seeded roll. Rows
            // without a roll keep the engine as the opening left it.
            game->random.seed(SeedForRoll(row.roll));
        }
        game::ShipComm_HandleRequest(*game, state);
        EXPECT_EQ(state.reply_text, row.reply) << row.what;
        EXPECT_EQ(game->player->credits, row.credits_after) << row.what;
        if (row.state_after != kAny) {
            EXPECT_EQ(ship.ai_state_code, row.state_after) << row.what;
        }
        if (row.behavior_after != kAny) {
            EXPECT_EQ(ship.ai_behavior_code, row.behavior_after) << row.what;
        }
        // The request only marks the escort as released. Its behaviour is still 6, Escort, at this
        // point; the change itself is made by ShipComm_ApplyRelease.
        EXPECT_EQ(state.released, row.setup == Setup::MissionEscort) << row.what;
        if (row.setup == Setup::ThreatWarshipPaid && row.roll == 35) {
            EXPECT_EQ(ship.primary_target_ship_slot, 9) << "it attacks the player's attacker";
        }
        // The condition on the credits leaves out the rows with 10 credits: they fail for lack of
        // money, which does not raise the price.
        if (row.roll == 36 && row.credits > 100) {
            EXPECT_EQ(state.bribe_price, 6000) << row.what << ": the next offer costs more";
        }
    }
}

TEST_F(ShipCommTest, AReleasedMissionEscortLeavesWhenTheWindowCloses) {
    game::Ship& ship = Put(5);
    ship.squad_leader_ship_slot = 0;
    ship.ai_behavior_code = AiCode(AiBehavior::Escort);
    ship.ai_state_code = AiCode(AiState::EscortPlayer);
    // These two start with values other than -1, so the checks below can tell that the release
    // resets them.
    ship.ai_secondary_target_slot = 3;
    ship.fleet_recovery_hint = 2;
    // On leaving the player the ship takes the default behaviour of its class, here 2, in place of
    // Escort.
    game_->scenario.ship_classes[testkit::kAiTrader].default_ai_behavior = 2;
    game::ShipComm_ApplyRelease(*game_, ship);
    EXPECT_EQ(ship.squad_leader_ship_slot, -1);
    EXPECT_EQ(ship.ai_behavior_code, 2);
    EXPECT_TRUE(ship.boarded_target_latch);
    EXPECT_EQ(ship.fleet_recovery_hint, -1);
    EXPECT_EQ(ship.ai_state_code, AiCode(AiState::Depart)) << "it roams";
    EXPECT_EQ(ship.ai_control_mode, 0);
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);

    game::Ship& classless = Put(6);
    // No class has this id. The release must not look one up, and falls back to behaviour 1.
    classless.ship_class_id = 2000;
    game::ShipComm_ApplyRelease(*game_, classless);
    EXPECT_EQ(classless.ai_behavior_code, 1) << "a trader without a class";
}

TEST_F(ShipCommTest, Greetings) {
    game_->scenario.dude_defs.resize(3);
    // The greeting is looked up through the ship's dude entry, and the 12 in this value has to
    // match the list number 7512 installed below.
    game_->scenario.dude_defs[2].value_6 = static_cast<std::int16_t>(0x4000 | 12);
    // A new archive replaces the one from SetUp, so the ordinary answers have to be installed
    // again next to the added list.
    testkit::StringArchive strings;
    InstallAnswers(strings);
    strings.List(7512, {{1, "Fair winds, pilot."}});
    strings.Open();

    game::Ship& friendly = Put(5);
    friendly.dude_index = 2;
    game::ShipCommState state = Open(*game_, friendly);
    game::ShipComm_HandleGreet(*game_, state);
    EXPECT_EQ(state.reply_text, "Fair winds, pilot.");

    game::Ship& hostile = Put(6);
    // A hostile ship gives the answer of group 13 for variant 2: 13 * 5 + 3 = 68.
    AttackPlayer(hostile);
    state = Open(*game_, hostile);
    game::ShipComm_HandleGreet(*game_, state);
    EXPECT_EQ(state.reply_text, A(68));

    game::Ship& pirate = Put(7, testkit::kAiPirates);
    state = Open(*game_, pirate);
    game::ShipComm_HandleGreet(*game_, state);
    EXPECT_EQ(state.reply_text, A(68)) << "an unfriendly ship";

    // The same ship still has its own greeting, but this flag goes before it. The channel has to
    // be opened again, because the traits are stored on opening.
    game_->scenario.governments[testkit::kAiNavy].flags2 = 0x01;
    state = Open(*game_, friendly);
    game::ShipComm_HandleGreet(*game_, state);
    EXPECT_EQ(state.reply_text, A(8)) << "a government that takes no requests";
}

TEST_F(ShipCommTest, KeysAndClicks) {
    // A default state has no traits set, so requests are allowed until the test forbids them.
    game::ShipCommState state;
    using game::EncounterInput;
    using game::EncounterInputKind;
    using game::ShipCommAction;
    // Letters work in both cases. A click carries the id of the button it hit, or nothing when it
    // missed them all, and must then do nothing.
    const auto ch = [](char c) { return EncounterInput{EncounterInputKind::Char, c, std::nullopt}; };
    const auto click = [](std::optional<std::uint8_t> button) {
        return EncounterInput{EncounterInputKind::Click, 0, button};
    };
    EXPECT_EQ(game::ShipComm_ActionFor(state, ch('e')), ShipCommAction::Close);
    EXPECT_EQ(game::ShipComm_ActionFor(state, ch('E')), ShipCommAction::Close);
    EXPECT_EQ(game::ShipComm_ActionFor(state, {EncounterInputKind::ReturnOrEscape, 0, {}}), ShipCommAction::Close);
    EXPECT_EQ(game::ShipComm_ActionFor(state, ch('g')), ShipCommAction::Greet);
    EXPECT_EQ(game::ShipComm_ActionFor(state, ch('R')), ShipCommAction::Request);
    EXPECT_EQ(game::ShipComm_ActionFor(state, ch('x')), ShipCommAction::None);
    EXPECT_EQ(game::ShipComm_ActionFor(state, click(0)), ShipCommAction::Close);
    EXPECT_EQ(game::ShipComm_ActionFor(state, click(1)), ShipCommAction::Request);
    EXPECT_EQ(game::ShipComm_ActionFor(state, click(2)), ShipCommAction::Greet);
    EXPECT_EQ(game::ShipComm_ActionFor(state, click(std::nullopt)), ShipCommAction::None);
    // Hiding the button is not enough: the key has to be ignored as well, while greeting stays
    // possible.
    state.traits.no_request = true;
    EXPECT_EQ(game::ShipComm_ActionFor(state, ch('r')), ShipCommAction::None) << "R does nothing";
    EXPECT_EQ(game::ShipComm_ActionFor(state, ch('G')), ShipCommAction::Greet);

    // The argument says whether the ship takes no requests. A place pairs the button's id, which
    // decides the action, with the index of the rectangle it is drawn in.
    const game::ShipCommButtonPlaces all = game::ShipComm_ButtonPlaces(false);
    ASSERT_EQ(all.count, 3);
    EXPECT_EQ(all.places[1].id, 1);
    EXPECT_EQ(all.places[2].rect_index, 2);
    const game::ShipCommButtonPlaces greet_only = game::ShipComm_ButtonPlaces(true);
    ASSERT_EQ(greet_only.count, 2);
    // Once the request button is gone, id and position differ: the second button is drawn in
    // rectangle 1 but keeps id 2. A click must therefore be reported by id, since 1 would mean a
    // request.
    EXPECT_EQ(greet_only.places[1].id, 2) << "the greet button";
    EXPECT_EQ(greet_only.places[1].rect_index, 1) << "in the request button's place";
}

}  // namespace
