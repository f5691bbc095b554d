// Hailing a stellar: the opening answer and its draws, the status line, greetings and bribes with
// the payment window's outcome injected, tribute demands, domination, release and the payment
// window's input.
#include "encounters/stellar_hail.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/legal_record.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::NegotiationState;
using game::PaymentChoice;

// System and government are indices, the id less 128: 132 - 128 = 4 and 130 - 128 = 2. The fort's
// 150 is the id itself, as the tables, the system's stellar slots and Negotiation_Open take it.
constexpr std::int16_t kHome = 4;        // system id 132
constexpr std::int16_t kFort = 150;      // a stellar of the home system
constexpr std::int16_t kConcord = 2;     // government id 130
constexpr std::int16_t kPenalty = 10;    // of the tribute crime
constexpr std::int16_t kTolerance = 10;  // the record the fort asks for

// Shared set-up for the tests that need a game. The string lists are opened once per test, while
// BuildGame can run again within a test to get an untouched game without reopening them.
class HailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replies name their entry, so a test sees which one was chosen.
        std::map<std::uint16_t, std::string> answers;
        std::map<std::uint16_t, std::string> replies;
        // Both lists get the same entry numbers, so the letter alone tells which list a reply came
        // from: A48 is an answer, R48 a reply. The highest entries the tests expect are these two,
        // so 50 is enough.
        for (std::uint16_t k = 1; k <= 50; ++k) {
            answers[k] = "A" + std::to_string(k);
            replies[k] = "R" + std::to_string(k);
        }
        strings_.List(game::kStellarAnswerList, answers).List(game::kStellarReplyList, replies).Open();
        BuildGame();
    }

    // A fresh game: the fort of the Concord alone in the home system.
    void BuildGame() {
        // The whole GameState is replaced, not reset field by field, so ships, script bits and
        // clearances of an earlier case cannot leak into the next. References taken from the old
        // game dangle after this.
        game_ = std::make_unique<GameState>();
        testkit::TablesBuilder tables;
        auto& warship = tables.Ship(129, "Warship");  // index 1
        warship.max_armor = 200;
        warship.max_fuel = 300;
        warship.default_ai_behavior = 3;
        warship.speed = 6.0f;
        warship.runtime_flag = true;
        auto& concord = tables.Government(130, "Concord");
        // The tribute demand is charged from slot 3, so one crime costs 10 points of record.
        // TributeDomination works out its expected records from this value.
        concord.crime_penalties[3] = kPenalty;
        // A single ship class at 100 percent leaves no choice of ship when defenders launch, so
        // the tests need only count them.
        auto& guards = tables.Dude(129);  // index 1
        guards.value_0 = 3;
        guards.government = kConcord;
        guards.ship_classes[0] = 1;
        guards.probabilities[0] = 100;
        auto& fort = tables.Stellar(kFort, "Fort");
        fort.x = 300;
        fort.y = 200;
        fort.government = kConcord;
        // Points at the guards above, entry 129, which has index 1. The fort's defenders are drawn
        // from it.
        fort.index_28 = 1;
        fort.value_22 = kTolerance;
        fort.system_index = kHome;
        // Scripts whose effect the tests can read: B5 sets control bit 5 on domination; !5 B6
        // clears it again and sets bit 6 on release.
        fort.text_54 = "B5";
        fort.text_309 = "!5 B6";
        auto& home = tables.System(132, "Home");
        home.government = kConcord;
        home.stellars[0] = kFort;
        game_->scenario = tables.Take();
        // Domination of the fort marks personality slot 1022 as loaded, so the table has to reach
        // at least that far.
        game_->scenario.personalities.resize(1024);
        game_->legal_status.assign(game::kSystemSlots, 0);
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.current_system_id = kHome;
        player.jump_origin_system_id = -1;
        player.credits = 10000;
    }

    // These helpers look the record up in the current game at each call, so they stay right after
    // BuildGame has swapped the game. Don't keep their result in a reference across such a swap.
    game::Stellar& Fort() { return *game::Scenario_FindStellar(game_->scenario, kFort); }
    game::Government& Concord() { return *game::Scenario_FindGovernmentByIndex(game_->scenario, kConcord); }
    std::int16_t& Record() { return game_->legal_status[kHome]; }

    // Opens a hail to the fort. This is not free of side effects: it draws from game_->random and
    // resets arrival_roll. EXPECT is used because gtest's ASSERT macros cannot stand in a function
    // that returns a value; on failure an empty state lets the test run on.
    NegotiationState Open() {
        std::optional<NegotiationState> state = game::Negotiation_Open(*game_, kFort);
        EXPECT_TRUE(state.has_value());
        return state.value_or(NegotiationState{});
    }

    // Counts by origin, not by system, so a ship belongs to the fort wherever it flies. Slot 0 is
    // left out. A test that places a defender by hand must take the count before and after and
    // compare the difference.
    int Defenders() const {
        int count = 0;
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            count += game_->ships[i].in_use && game_->ships[i].origin_stellar_id == kFort ? 1 : 0;
        }
        return count;
    }

    testkit::StringArchive strings_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

// Each row sets the inputs of the opening anew, so the rows share one game and their order does
// not matter. The generator simply runs on from row to row, which is why the expected variant is
// computed and not listed.
TEST_F(HailTest, OpeningDecidesNeedWillingnessAndPriceWithItsDraws) {
    struct Case {
        const char* name;
        std::int32_t credits;
        std::int16_t record;
        std::int16_t tolerance;
        std::uint16_t government_flags;
        bool privilege;
        bool scrambler;
        std::int16_t roll_before;
        bool needed;
        bool willing;
        std::int32_t price;  // 0: checked by range below
    };
    // A bribe is needed when the record is below the tolerance (9 against 10), unless rank or
    // scrambler lifts it. With 0x4000 the stellar is willing from roll 31 up; with 0x8000 at roll
    // 0 too, but at half again the price. A third of 10000 is 3333, cut to 3000, and greed makes
    // it 4500. A third of 2000 is 666, which cuts to 0 and is raised to 1000.
    const Case cases[] = {
        {"good standing", 10000, 20, 10, 0x4000, false, false, 50, false, true, 3000},
        {"record below the tolerance", 10000, 9, 10, 0x4000, false, false, 50, true, true, 3000},
        {"never lands", 10000, 32000, 32767, 0x4000, false, false, 50, true, true, 3000},
        {"always lands", 10000, -32000, -32767, 0x4000, false, false, 50, false, true, 3000},
        {"rank privilege", 10000, 0, 32767, 0x4000, true, false, 50, false, true, 3000},
        {"scrambler", 10000, 0, 32767, 0x4000, false, true, 50, false, true, 3000},
        {"roll 30 is unwilling", 10000, 0, 10, 0x4000, false, false, 30, true, false, 3000},
        {"roll 31 is willing", 10000, 0, 10, 0x4000, false, false, 31, true, true, 3000},
        {"no bribe flag", 10000, 0, 10, 0, false, false, 99, true, false, 3000},
        {"greedy whatever the roll", 10000, 0, 10, 0x8000, false, false, 0, true, true, 4500},
        {"a third in thousands, raised to 1000", 2000, 0, 10, 0x4000, false, false, 50, true, true, 1000},
        {"no money", 0, 0, 10, 0x4000, false, false, 50, true, true, 1000},
        {"debt", -5000, 0, 10, 0x4000, false, false, 50, true, true, 1000},
        {"rich", 1000000000, 0, 10, 0x4000, false, false, 50, true, true, 0},
        {"rich and greedy", 1000000000, 0, 10, 0x8000, false, false, 50, true, true, 0},
        {"roll drawn now", 10000, 0, 10, 0x4000, false, false, -1, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->player->credits = c.credits;
        Record() = c.record;
        Fort().value_22 = c.tolerance;
        Concord().flags_primary = c.government_flags;
        Concord().rank_always_land = c.privilege;
        Concord().iff_scrambler_active = c.scrambler;
        // A negative roll means none has been drawn yet. A roll already present must be kept, so
        // hailing again does not give a new chance of a willing stellar.
        game_->hail_roll = c.roll_before;
        // Any value other than -1 would do; it only has to differ from the -1 the opening leaves
        // behind.
        game_->arrival_roll = 7;
        // The copy must be taken before Open. Replaying the expected draws on it and comparing the
        // generators afterwards catches a missing, extra or reordered draw, even one that happens
        // not to change the visible results.
        std::mt19937 reference = game_->random;

        const NegotiationState state = Open();

        // The draws in order: the variant, the roll while none is drawn, the price among as many
        // choices as full millions.
        const int variant = game::Random_UniformBelow(reference, 5);
        int roll = c.roll_before;
        if (roll < 0)
            roll = game::Random_UniformBelow(reference, 100);
        // Below two million credits there is a single choice, so the step is 0 and the price is
        // fixed by the credits. With 1000000000 credits there are 1000 choices, steps 0 to 999.
        const int choices = std::max(1, std::max(c.credits, 1) / 1000000);
        const int step = game::Random_UniformBelow(reference, choices);
        EXPECT_EQ(game_->random, reference) << "the same draws as the reference";
        EXPECT_EQ(state.greeting_variant, variant);
        EXPECT_EQ(game_->hail_roll, roll);
        EXPECT_EQ(game_->arrival_roll, -1);
        EXPECT_EQ(state.bribe_needed, c.needed);
        // With a roll given in the row the listed willingness applies. When the roll is drawn
        // during the opening, the row cannot know it, so the rule itself, above 30, is applied to
        // the reference's roll.
        if (c.roll_before >= 0)
            EXPECT_EQ(state.bribe_willing, c.willing);
        else
            EXPECT_EQ(state.bribe_willing, roll > 30);
        if (c.price != 0) {
            EXPECT_EQ(state.bribe_price, c.price);
        } else if (c.credits == 1000000000) {
            // Steps 0 to 896 give 3000 to 899000; from step 897 on the cap of 900000 holds. The
            // greedy half is added after the cap, so a greedy stellar can ask up to 900000 * 3 / 2
            // = 1350000.
            const std::int32_t base = std::min<std::int32_t>((step + 3) * 1000, 900000);
            EXPECT_EQ(state.bribe_price, c.government_flags == 0x8000 ? base * 3 / 2 : base);
            EXPECT_LE(state.bribe_price, c.government_flags == 0x8000 ? 1350000 : 900000);
        }
        EXPECT_EQ(state.button_labels[1], c.needed ? "Offer Bribe" : "Greetings");
        EXPECT_EQ(state.button_labels[0], "Close Channel");
        EXPECT_EQ(state.button_labels[2], "Demand Tribute");
        EXPECT_EQ(state.stellar_name, "Fort");
        // The variant runs from 0 to 4, so a needed bribe is answered by A11 to A15. Otherwise one
        // of R1 to R5 is followed directly by the stellar's name and a full stop, as in R3Fort.
        const std::string expected_reply =
            c.needed ? "A" + std::to_string(variant + 11) : "R" + std::to_string(variant + 1) + "Fort.";
        EXPECT_EQ(state.reply_text, expected_reply);
    }
}

TEST_F(HailTest, TheLargestPriceIsCappedAndGreedCostsHalfAgainMore) {
    // Enough millions that the random step passes the cap whatever it draws.
    game_->player->credits = 2000000000;
    Concord().flags_primary = 0x4000;
    // The maximum over fifty draws is compared, since a single draw may fall short of the cap. By
    // the formula of the opening test, 1103 of the 2000 steps reach it, so fifty misses in a row
    // are practically impossible. The maximum also shows that no draw goes beyond the cap.
    std::int32_t highest = 0;
    for (int i = 0; i < 50; ++i)
        highest = std::max(highest, game::Negotiation_DrawBribePrice(*game_, 2000000000, false));
    EXPECT_EQ(highest, 900000);
    std::int32_t greedy = 0;
    for (int i = 0; i < 50; ++i)
        greedy = std::max(greedy, game::Negotiation_DrawBribePrice(*game_, 2000000000, true));
    EXPECT_EQ(greedy, 1350000);
}

// The lookup has to fail before anything is drawn. If a draw came first, a hail to a missing
// stellar would shift the random sequence for the rest of the game.
TEST_F(HailTest, AnUnknownStellarClosesWithNothingChanged) {
    testkit::LogCapture log;
    const std::mt19937 before = game_->random;
    // With no roll drawn, an opening that went on would fill this in, so finding -1 afterwards
    // shows it stopped early.
    game_->hail_roll = -1;
    EXPECT_FALSE(game::Negotiation_Open(*game_, 5000).has_value());
    EXPECT_TRUE(log.Contains("[WARN] target stellar 5000 not in the scenario; cancelling the interaction dialog"));
    EXPECT_EQ(game_->random, before);
    EXPECT_EQ(game_->hail_roll, -1);
}

TEST_F(HailTest, StatusLine) {
    struct Case {
        bool dominated;
        std::uint16_t flags2;
        bool needed;
        std::int16_t record;
        const char* text;
        game::NegotiationColor color;
    };
    // The rows fix the precedence. Domination wins over a needed bribe and a negative record; then
    // a needed bribe reads Hostile below zero and Forbidden from zero up; without a need there is
    // no status, even at a record of -100. The fixture's archive has no message list, so the words
    // here are the built-in ones.
    const Case cases[] = {
        {true, 0, true, -100, "Dominated", {255, 102, 0, 255}},
        {true, 0x20, false, 0, "Dominated", {255, 102, 0, 255}},
        {false, 0, true, -1, "Hostile", {255, 0, 0, 255}},
        {false, 0, true, 0, "Forbidden", {255, 102, 0, 255}},
        {false, 0, false, -100, "", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fort().dominated = c.dominated;
        Fort().flags2 = c.flags2;
        Record() = c.record;
        NegotiationState state;
        state.stellar_id = kFort;
        state.system_index = kHome;
        state.bribe_needed = c.needed;
        // Marker values, so that a cleared field can be told from an untouched one: without a
        // status the label must go from old to empty while the colour keeps 1, 2, 3, 4.
        state.status_color = {1, 2, 3, 4};
        state.status_label = "old";
        game::Negotiation_RefreshStatusLine(*game_, state);
        EXPECT_EQ(state.status_text, c.text);
        EXPECT_EQ(state.status_label, std::string(c.text).empty() ? "" : "Status:");
        EXPECT_EQ(state.status_color, c.color) << "the colour stays when there is no status";
    }
}

// When the archive has the message list, its entries replace the built-in words. Flag 0x20 then
// becomes visible in the text: entry 171 for a stellar that is always dominated, 172 for one
// dominated in play. The built-in text is the same for both.
TEST_F(HailTest, StatusEntriesComeFromTheMessageList) {
    testkit::StringArchive strings;
    strings.List(game::kGameMessageListId, {{171, "Always ours"}, {172, "Ours"}, {196, "State:"}}).Open();
    Fort().dominated = true;
    Fort().flags2 = 0x20;
    NegotiationState state;
    state.stellar_id = kFort;
    game::Negotiation_RefreshStatusLine(*game_, state);
    EXPECT_EQ(state.status_text, "Always ours");
    EXPECT_EQ(state.status_label, "State:");
    Fort().flags2 = 0;
    game::Negotiation_RefreshStatusLine(*game_, state);
    EXPECT_EQ(state.status_text, "Ours");
}

// The payment window is passed in as a callable, so its outcome can be chosen per row without any
// interface. The handler owns what follows from it: the charge, the reply, the clearance and the
// later willingness.
TEST_F(HailTest, GreetingsAndBribesWithThePaymentOutcome) {
    struct Case {
        const char* name;
        bool needed;
        bool dominated;
        bool willing;
        std::optional<PaymentChoice> choice;  // nothing: no payment window opens
        std::int32_t lowered_to;              // 0: the price stays
        std::int32_t credits;
        std::string reply;  // for variant 2
        std::int32_t credits_after;
        bool cleared;
        bool willing_after;
        std::int16_t roll_after;
    };
    // Paying takes 3000 from 10000, or 2200 if the price was lowered. The money is checked after
    // the window, against the final price: 2999 cannot pay 3000 and changes nothing but the reply,
    // while 2200 pays a lowered 2200 exactly. Refusal or withdrawal by a player who could pay sets
    // the roll to 0, which keeps an ordinary stellar unwilling at the next opening.
    const Case cases[] = {
        {"greeting", false, false, true, std::nullopt, 0, 10000, "A48", 10000, false, true, 50},
        {"dominated", true, true, true, std::nullopt, 0, 10000, "R23", 10000, false, true, 50},
        {"unwilling", true, false, false, std::nullopt, 0, 10000, "R48", 10000, false, false, 50},
        {"paid", true, false, true, PaymentChoice::Pay, 0, 10000, "R43", 7000, true, false, 50},
        {"paid lowered", true, false, true, PaymentChoice::Pay, 2200, 10000, "R43", 7800, true, false, 50},
        {"lower refused", true, false, true, PaymentChoice::LowerRefused, 0, 10000, "R33", 10000, false, false, 0},
        {"withdrawn", true, false, true, PaymentChoice::Withdrawn, 0, 10000, "R33", 10000, false, false, 0},
        {"too poor to pay", true, false, true, PaymentChoice::Pay, 0, 2999, "R23", 2999, false, true, 50},
        {"too poor, withdrawn", true, false, true, PaymentChoice::Withdrawn, 0, 2999, "R23", 2999, false, true, 50},
        {"lowered to what is held", true, false, true, PaymentChoice::Pay, 2200, 2200, "R43", 0, true, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fort().dominated = c.dominated;
        game_->player->credits = c.credits;
        game_->hail_roll = 50;
        // These start at values that a granted clearance overwrites, so the checks below see both
        // that payment sets them and that the other outcomes leave them alone.
        game_->landing_clearance = -1;
        game_->selected_stellar_id = -1;
        game_->player->ai_maneuver_timer = 5.0f;
        game_->status_message_active = false;
        // Filled by hand and not by Open, so that the variant, willingness and price are fixed and
        // no draws are involved.
        NegotiationState state;
        state.stellar_id = kFort;
        state.greeting_variant = 2;
        state.bribe_needed = c.needed;
        state.bribe_willing = c.willing;
        state.bribe_price = 3000;
        state.reply_text = "before";
        int windows = 0;
        // The window lowers the price through its reference parameter. The handler must charge
        // that lowered amount yet leave state.bribe_price at 3000, so it cannot hand over the
        // state's own field.
        game::Negotiation_HandleGreetOrBribe(*game_, state, [&](std::int32_t& price) {
            ++windows;
            EXPECT_EQ(price, 3000);
            if (c.lowered_to != 0)
                price = c.lowered_to;
            return c.choice.value_or(PaymentChoice::Withdrawn);
        });
        // Where the row has no choice the callback must not run at all; the value it would return
        // is only there to satisfy the return type.
        EXPECT_EQ(windows, c.choice.has_value() ? 1 : 0);
        EXPECT_EQ(state.reply_text, c.reply);
        EXPECT_EQ(game_->player->credits, c.credits_after);
        EXPECT_EQ(state.bribe_willing, c.willing_after);
        EXPECT_EQ(game_->hail_roll, c.roll_after);
        EXPECT_EQ(state.bribe_price, 3000) << "the lowered offer is not remembered";
        EXPECT_EQ(game_->landing_clearance, c.cleared ? 751 : -1);
        EXPECT_EQ(game_->selected_stellar_id, c.cleared ? kFort : -1);
        EXPECT_EQ(game_->player->ai_maneuver_timer, c.cleared ? 0.0f : 5.0f);
        EXPECT_EQ(game_->status_message_active, c.cleared);
        if (c.cleared) {
            EXPECT_EQ(game_->status_message_text, "Fort, you're cleared to land. Commence final approach.");
            // A step counts as 21 ms of simulation time, so the message lasts 250 * 21 = 5250 ms
            // from now.
            EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms + 21 * 250) << "for 250 steps";
        }
    }
}

// Demanding tribute is a crime even when it fails: one for the demand, six once it launches a wave
// or gets past the flying defenders. The fort surrenders only when none of its defenders fly and
// none remain to launch.
TEST_F(HailTest, TributeDomination) {
    struct Case {
        const char* name;
        std::int32_t rating;
        std::int32_t listed;
        std::int32_t remaining;
        bool launched;
        bool wave_out;  // a defender of the fort still flies
        int crimes;
        int launches;
        std::string reply;  // variant 1
        bool dominated;
        std::int32_t remaining_after;
    };
    // A listed 1053 means waves of three, so five remaining become two, and two remaining launch
    // just two. A listed 4 is a plain count and all four launch together. Launching the last ships
    // does not yet bring surrender; that takes a later demand. In the last row 1050 gives a wave
    // of zero: nothing launches, but with three still waiting the fort does not yield.
    const Case cases[] = {
        {"too weak", 12799, 0, 0, false, false, 1, 0, "R7", false, 0},
        {"no defenders", 12800, 0, 0, false, false, 6, 0, "R26", true, 0},
        {"a wave of three", 12800, 1053, 5, false, false, 6, 3, "R12", false, 2},
        {"the last two", 12800, 1053, 2, false, false, 6, 2, "R12", false, 0},
        {"all at once", 12800, 4, 4, false, false, 6, 4, "R12", false, 0},
        {"a wave is out", 12800, 1053, 2, true, true, 1, 0, "R12", false, 2},
        {"the wave is gone", 12800, 1053, 0, true, false, 6, 0, "R26", true, 0},
        {"the wave is gone, more wait", 12800, 1050, 3, true, false, 6, 0, "R12", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Domination, launched ships, script bits and the loaded personality all persist, so each
        // row needs its own game.
        BuildGame();
        game_->combat_rating = c.rating;
        game_->landing_clearance = 751;
        game_->selected_stellar_id = kFort;
        Fort().defence_count_listed = c.listed;
        Fort().defence_count = c.remaining;
        Fort().defence_launched = c.launched;
        if (c.wave_out) {
            game_->ships[40].in_use = true;
            game_->ships[40].origin_stellar_id = kFort;
            game_->ships[40].current_system_id = kHome;
        }
        // One row puts a defender in flight beforehand; subtracting it leaves only the ships this
        // demand launched.
        const int before = Defenders();
        // Above the tolerance, so at opening no bribe is needed. The demand must turn that around:
        // the record first falls to 9, then loses 10 per crime, giving -1 after one crime and -51
        // after six. The button therefore changes to Offer Bribe.
        Record() = 50;
        NegotiationState state = Open();
        // Overrides the drawn variant so that the listed replies are fixed. It must come after
        // Open, which sets its own.
        state.greeting_variant = 1;
        testkit::LogCapture log;
        game::Negotiation_HandleTributeOrRelease(*game_, state);
        // The status line is computed from the record and the dominated flag, so it is refreshed
        // after the demand has changed them.
        game::Negotiation_RefreshStatusLine(*game_, state);

        EXPECT_EQ(Record(), kTolerance - 1 - c.crimes * kPenalty) << "dropped below the tolerance, then the crimes";
        EXPECT_EQ(Defenders() - before, c.launches);
        EXPECT_EQ(state.reply_text, c.reply);
        EXPECT_EQ(Fort().dominated, c.dominated);
        EXPECT_EQ(Fort().defence_count, c.remaining_after);
        EXPECT_TRUE(state.bribe_needed);
        EXPECT_EQ(state.button_labels[1], "Offer Bribe");
        EXPECT_EQ(game_->control_bits[5], c.dominated) << "the dominate script";
        EXPECT_EQ(game_->scenario.personalities[1022].loaded, c.dominated);
        if (c.dominated) {
            EXPECT_EQ(state.button_labels[2], "Release");
            EXPECT_EQ(state.status_text, "Dominated");
            EXPECT_EQ(game_->landing_clearance, 0);
            EXPECT_EQ(game_->selected_stellar_id, -1);
            EXPECT_EQ(Fort().tribute_days, 0);
        } else {
            EXPECT_EQ(state.button_labels[2], "Demand Tribute");
            EXPECT_EQ(state.status_text, "Hostile") << "the record is now negative";
            EXPECT_EQ(game_->landing_clearance, 751);
        }
        // Set whenever the rating suffices, even if nothing launched because the fort had no
        // defenders or its wave was still out.
        EXPECT_EQ(state.defense_triggered, c.rating >= 12800);
    }
}

// Follows one fort through a whole conquest and back: five defenders in waves of three and two,
// surrender, then release. Unlike the table above, the game is carried from step to step, so the
// order matters.
TEST_F(HailTest, WavesComeOnePerWindowAndReleaseRestoresTheDefence) {
    game_->combat_rating = 20000;
    Fort().defence_count_listed = 1053;
    Fort().defence_count = 5;
    NegotiationState state = Open();
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_EQ(Defenders(), 3);
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_EQ(Defenders(), 3) << "no second wave while the first is out";
    EXPECT_EQ(Fort().defence_count, 2);

    // The wave is destroyed; a new window launches the last two, and a third window, the defence
    // spent and gone, sees the surrender.
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i)
        game_->ships[i].in_use = false;
    state = Open();
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_EQ(Defenders(), 2);
    EXPECT_FALSE(Fort().dominated);
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i)
        game_->ships[i].in_use = false;
    state = Open();
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    // ASSERT, because on a fort that had not surrendered the rest would test a second demand
    // instead of a release.
    ASSERT_TRUE(Fort().dominated);

    state = Open();
    EXPECT_EQ(state.button_labels[2], "Release");
    game_->landing_clearance = 751;
    game_->selected_stellar_id = kFort;
    // Well above the tolerance, so the drop is visible: release brings it to 9, with no penalty of
    // 10 on top.
    Record() = 100;
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_FALSE(Fort().dominated);
    // Back to the full five, the count Stellar_RestoredDefenceCount gives for the listed 1053,
    // although the waves had used it up.
    EXPECT_EQ(Fort().defence_count, 5);
    EXPECT_EQ(state.button_labels[2], "Demand Tribute");
    EXPECT_EQ(state.reply_text, "R36");
    EXPECT_EQ(game_->landing_clearance, 0);
    EXPECT_EQ(game_->selected_stellar_id, -1);
    EXPECT_EQ(Record(), kTolerance - 1) << "release drops the record but is no crime";
    EXPECT_FALSE(game_->control_bits[5]);
    EXPECT_TRUE(game_->control_bits[6]) << "the release script";
}

// The station flag selects the entry after the planet's: R27 for R26 on surrender, R37 for R36 on
// release. With no defenders the first demand succeeds at once, and the second call in the same
// window is then the release. The drawn variant plays no part in either reply.
TEST_F(HailTest, AStationAnswersAsAStation) {
    game_->combat_rating = 20000;
    Fort().flags = 0x10;
    NegotiationState state = Open();
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_EQ(state.reply_text, "R27");
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_EQ(state.reply_text, "R37");
}

TEST_F(HailTest, AnAlwaysDominatedStellarCannotBeReleasedNorDemandedOf) {
    Fort().flags2 = 0x20;
    Fort().dominated = true;
    NegotiationState state = Open();
    EXPECT_FALSE(state.action2_enabled);
    EXPECT_EQ(state.button_labels[2], "Release");
    // Called directly in spite of the disabled button: the handler has to refuse by itself and not
    // rely on the window to block it.
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_TRUE(Fort().dominated);

    // The same flag on a stellar not dominated: the button is enabled and reads Demand Tribute,
    // yet the demand does nothing, although the rating would suffice.
    Fort().dominated = false;
    game_->combat_rating = 20000;
    Record() = 50;
    state = Open();
    EXPECT_TRUE(state.action2_enabled);
    EXPECT_EQ(state.button_labels[2], "Demand Tribute");
    // Kept for comparison because the opening reply depends on a random variant.
    const std::string reply = state.reply_text;
    game::Negotiation_HandleTributeOrRelease(*game_, state);
    EXPECT_FALSE(Fort().dominated);
    EXPECT_EQ(Record(), 50) << "no crime";
    EXPECT_EQ(state.reply_text, reply);
}

TEST(StellarHailRules, RestoredDefenceCount) {
    // Up to 1000 the listed number is the count itself. Above that, the leading 1 is only a marker
    // and the last digit is the wave size: 1053 less 1000 is 53, and a tenth of it is 5. Above
    // 10000 the marker is 10000, so 10530 gives 530 / 10 = 53, while 10000 itself still gives 9000
    // / 10 = 900.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0},    {5, 5},       {1000, 1000}, {1001, 0},
                                                           {1053, 5}, {10000, 900}, {10001, 0},   {10530, 53}};
    for (const auto& [listed, count] : cases) {
        EXPECT_EQ(game::Stellar_RestoredDefenceCount(listed), count) << listed;
    }
}

// Button numbers follow the order of button_labels: close, greet or bribe, tribute or release. A
// click beside the buttons does nothing, and other input is ignored even when a button is given.
TEST(StellarHailRules, InputsOfTheHailWindow) {
    using game::NegotiationAction;
    using game::NegotiationInput;
    EXPECT_EQ(game::Negotiation_ActionFor(NegotiationInput::ReturnOrEscape, std::nullopt), NegotiationAction::Close);
    EXPECT_EQ(game::Negotiation_ActionFor(NegotiationInput::Click, std::nullopt), NegotiationAction::None);
    EXPECT_EQ(game::Negotiation_ActionFor(NegotiationInput::Click, 0), NegotiationAction::Close);
    EXPECT_EQ(game::Negotiation_ActionFor(NegotiationInput::Click, 1), NegotiationAction::GreetOrBribe);
    EXPECT_EQ(game::Negotiation_ActionFor(NegotiationInput::Click, 2), NegotiationAction::TributeOrRelease);
    EXPECT_EQ(game::Negotiation_ActionFor(NegotiationInput::Other, 1), NegotiationAction::None);
}

TEST(StellarHailRules, PaymentInputs) {
    using game::PaymentInput;
    struct Case {
        const char* name;
        bool can_lower;
        std::vector<PaymentInput> inputs;
        PaymentChoice result;
        std::int32_t price;
    };
    // The price comes down once at most: 4300 becomes 3225, cut to 3200, and a second request is
    // refused and ends the window. Leaving by escape or quit withdraws the offer only while the
    // price is untouched; once it has been lowered, leaving counts as paying, so the player cannot
    // bargain and walk away.
    const Case cases[] = {
        {"accept", true, {PaymentInput::Accept}, PaymentChoice::Pay, 4300},
        {"lower once, accept", true, {PaymentInput::Lower, PaymentInput::Accept}, PaymentChoice::Pay, 3200},
        {"lower twice", true, {PaymentInput::Lower, PaymentInput::Lower}, PaymentChoice::LowerRefused, 3200},
        {"a refusing stellar", false, {PaymentInput::Lower}, PaymentChoice::LowerRefused, 4300},
        {"escape before lowering", true, {PaymentInput::ReturnOrEscape}, PaymentChoice::Withdrawn, 4300},
        {"escape after lowering", true, {PaymentInput::Lower, PaymentInput::ReturnOrEscape}, PaymentChoice::Pay, 3200},
        {"quit before lowering", true, {PaymentInput::Quit}, PaymentChoice::Withdrawn, 4300},
        {"quit after lowering", true, {PaymentInput::Lower, PaymentInput::Quit}, PaymentChoice::Pay, 3200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::PaymentState state{4300, c.can_lower, false};
        std::optional<PaymentChoice> result;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            result = game::Payment_HandleInput(state, c.inputs[i]);
            // Any input before the last must return nothing and keep the window open; a result
            // that came too early would otherwise be overwritten unnoticed.
            EXPECT_EQ(result.has_value(), i + 1 == c.inputs.size()) << "only the last input ends the window";
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(state.price, c.price);
    }
    // Three quarters, rounded down to whole hundreds: 750 becomes 700, while 1012500 needs no
    // rounding.
    EXPECT_EQ(game::Payment_LoweredPrice(1000), 700);
    EXPECT_EQ(game::Payment_LoweredPrice(1350000), 1012500);
}

TEST(StellarHailRules, ThePaymentWindowDrawsWhetherItComesDown) {
    // The variable may share the namespace's name: before a :: the compiler looks only for
    // namespaces, types and templates, so game:: below still means the namespace.
    auto game = std::make_unique<GameState>();
    std::mt19937 reference = game->random;
    int lowerable = 0;
    for (int i = 0; i < 200; ++i) {
        const game::PaymentState state = game::Payment_Begin(*game, 4000);
        // Exactly one draw per window, so the reference stays in step through all 200 rounds.
        // Rolls 0 to 35 allow lowering, a chance of 36 in 100.
        const bool expected = game::Random_UniformBelow(reference, 100) <= 35;
        EXPECT_EQ(state.can_lower, expected);
        EXPECT_EQ(state.price, 4000);
        EXPECT_FALSE(state.lowered);
        lowerable += expected ? 1 : 0;
    }
    // About 72 of 200 are expected. The wide bounds only make sure that both outcomes really
    // occur; the exact rule is checked inside the loop.
    EXPECT_GT(lowerable, 40);
    EXPECT_LT(lowerable, 110);
}

}  // namespace
