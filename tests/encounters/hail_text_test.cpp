// What friendly ships say: the category drawn from the dude's flags, price tips, disaster rumours,
// quotes, government lines, personality answers, the malformed-answer check and commodity names,
// with every draw replayed on a reference engine.
#include "encounters/hail_text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "landed/trade_market.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

// Each commodity has four bits of the flags, starting with commodity 0 in the top four. Within
// them 1 means low, 2 medium and 4 high, so 0x6 in the top digit is medium and high together for
// food.
constexpr std::int32_t kInhabited = 0x01;
constexpr std::int32_t kFoodLow = 0x10000000;
constexpr std::int32_t kFoodMediumHigh = 0x60000000;
constexpr std::int32_t kMetalHigh = 0x00004000;

// Tests describe a ship, its dude and the stellars, open a string archive and compare the composed
// sentence. Where draws matter they seed the game's engine and a reference engine alike, repeat
// the expected draws and compare both states, so an extra or lost draw fails even when the text is
// right.
class HailTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_->player->in_use = true;
        // Four entries are enough: the tests use dude 1 and personality 2.
        game_->scenario.dude_defs.resize(4);
        game_->scenario.personalities.resize(4);
        ship_.in_use = true;
        // -1 means no government, so government lines need a test that sets one.
        ship_.government_id = -1;
    }

    // The tip and rumour wording, the default answer, and the malformed replacement for g = 1.
    static testkit::StringArchive& Words(testkit::StringArchive& strings) {
        // Returns the same archive so that a test can chain its own texts. The caller still has to
        // open it. List 4001 counts from 1: entry 1 is commodity 0 and entry 6 is commodity 5.
        return strings
            .List(2002, {{60, "the planet"},
                         {175, "Nothing to report."},
                         {176, "has"},
                         {177, "cheap"},
                         {178, "dear"},
                         {179, "I hear"},
                         {180, "the station"},
                         {181, "needs"},
                         {182, "badly,"},
                         {183, "urgently,"},
                         {184, "now,"},
                         {185, "prices fall"},
                         {186, "prices rise"}})
            .List(3000, {{47, "Malformed answer replaced."}})
            .List(4001, {{1, "Food"}, {5, "Metal"}, {6, "Equipment"}})
            .String(9105, "Machine Parts");
    }

    // Bits 0x1000 to 0x8000 allow categories 0 to 3; the low bits pick the quote list, 12 giving
    // list 7512. The field is signed, so 0x8000 has to go through a cast.
    game::Ship& WithDude(std::uint16_t flags) {
        game_->scenario.dude_defs[1].value_6 = static_cast<std::int16_t>(flags);
        ship_.dude_index = 1;
        return ship_;
    }

    // A stellar's index is its place in the order of these calls, and the tests rely on those
    // indices in draws and disasters.
    void AddStellar(std::string name, std::int32_t flags, bool present = true) {
        game::Stellar stellar;
        stellar.name = std::move(name);
        stellar.flags = flags;
        stellar.present = present;
        game_->scenario.stellars.push_back(stellar);
    }

    std::string Compose(short g = 1) { return game::HailText_Compose(*game_, ship_, g); }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::Ship ship_;
};

// The category draws of a dude: raw values until the top two bits name an allowed category.
unsigned DrawCategory(std::mt19937& engine, std::uint16_t flags) {
    unsigned k = 0;
    // Every rejected value still uses up a draw, which is why the loop is repeated here exactly.
    // At least one of the four category bits must be set, or it never ends.
    do {
        // The engine yields 32 bits, so the shift leaves a number from 0 to 3.
        k = static_cast<unsigned>(engine() >> 30);
    } while ((flags & (0x1000u << k)) == 0);
    return k;
}

TEST_F(HailTextTest, TheDefaultAnswerAndItsReplacement) {
    struct Row {
        const char* what;
        std::optional<std::string> entry_175;
        bool replacement_exists;
        std::string said;
    };
    // An answer is malformed when it has fewer than three characters or a star in first or second
    // place. "A*B" is long enough and fails only through its star, while "Hey" just passes.
    const Row rows[] = {
        {"the default", "Nothing to report.", true, "Nothing to report."},
        {"missing", std::nullopt, true, "Malformed answer replaced."},
        {"shorter than three", "Hi", true, "Malformed answer replaced."},
        {"starts with a star", "*stub*", true, "Malformed answer replaced."},
        {"a star second", "A*B", true, "Malformed answer replaced."},
        {"three characters pass", "Hey", true, "Hey"},
        {"no replacement: it stays", "Hi", false, "Hi"},
    };
    for (const Row& row : rows) {
        testkit::StringArchive strings;
        // Entry 1 keeps the list itself in place, so the row without entry 175 tests a lacking
        // entry, not a lacking list.
        std::map<std::uint16_t, std::string> messages{{1, "x"}};
        if (row.entry_175) {
            messages[175] = *row.entry_175;
        }
        strings.List(2002, messages);
        if (row.replacement_exists) {
            strings.List(3000, {{47, "Malformed answer replaced."}});
        }
        strings.Open();
        // A copy of the whole engine state; a single draw would make the later comparison fail.
        const std::mt19937 before = game_->random;
        EXPECT_EQ(Compose(), row.said) << row.what;
        EXPECT_TRUE(game_->random == before) << "no dude, no draw: " << row.what;
    }
}

TEST_F(HailTextTest, AQuoteOfTheDudeBoundedByTheArrivalRoll) {
    testkit::StringArchive strings;
    Words(strings).List(7512, {{1, "One"}, {2, "Two"}, {3, "Three"}, {4, "Four"}, {5, "Five"}});
    strings.Open();
    // 0x4000 is 0x1000 shifted by 2, so category 2, the quote, is the only one allowed.
    WithDude(0x4000 | 12);
    struct Row {
        std::int16_t roll;
        std::set<std::string> allowed;
    };
    // The highest entry is the roll modulo 5, plus 1: roll 7 gives 2 and so entries 1 to 3, roll 4
    // gives all five. For -1 the remainder stays -1 in C++, the bound becomes 0, and only the
    // first entry may come.
    const Row rows[] = {
        {-1, {"One"}},
        {0, {"One"}},
        {7, {"One", "Two", "Three"}},
        {4, {"One", "Two", "Three", "Four", "Five"}},
    };
    for (const Row& row : rows) {
        game_->arrival_roll = row.roll;
        std::set<std::string> seen;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            game_->random.seed(seed);
            std::mt19937 reference(seed);
            // This check also moves the reference engine past the category draw; without it the
            // next draw would be out of step.
            ASSERT_EQ(DrawCategory(reference, 0x4000), 2u);
            const int allowed = row.roll % 5;
            const int entry = 1 + game::Random_UniformBelow(reference, allowed + 1);
            const std::string said = Compose();
            EXPECT_EQ(said, (std::array<const char*, 5>{"One", "Two", "Three", "Four", "Five"}[entry - 1]));
            EXPECT_TRUE(game_->random == reference) << "roll " << row.roll;
            seen.insert(said);
        }
        // The sets must be equal, so the 60 seeds have to produce every allowed quote and no
        // other.
        EXPECT_EQ(seen, row.allowed) << "roll " << row.roll;
    }
}

TEST_F(HailTextTest, TwoAllowedCategoriesComeWithEqualChance) {
    testkit::StringArchive strings;
    Words(strings).String(10011, "Peace through trade.");
    strings.Open();
    AddStellar("Ostra", kInhabited | kFoodLow);
    ship_.government_id = 0;
    // Categories 0 and 3 are allowed and draws of 1 and 2 are thrown away, which leaves an even
    // chance for each.
    WithDude(0x1000 | 0x8000);
    int tips = 0;
    int lines = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string said = Compose(1);
        tips += said == "Ostra has cheap Food." ? 1 : 0;
        lines += said == "Peace through trade." ? 1 : 0;
    }
    // The sum shows that no third text came up. About 200 of each are expected, so the limit of
    // 140 leaves wide room for chance.
    EXPECT_EQ(tips + lines, 400);
    EXPECT_GT(tips, 140);
    EXPECT_GT(lines, 140);
}

TEST_F(HailTextTest, PriceTips) {
    testkit::StringArchive strings;
    Words(strings);
    strings.Open();
    WithDude(0x1000);
    // Indices 0 to 4 follow. Gone is not present, Barren carries flag 0x20 and Quiet has no price
    // level, so only 2 and 3 can give a tip. Verge qualifies through 0x02 instead of the inhabited
    // bit.
    AddStellar("Gone", kInhabited | kFoodLow, false);
    AddStellar("Barren", 0x20 | kInhabited | kFoodLow);
    AddStellar("Ostra", kInhabited | kFoodLow);
    AddStellar("Verge", 0x02 | kMetalHigh);
    AddStellar("Quiet", kInhabited);
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 80; ++seed) {
        game_->random.seed(seed);
        std::mt19937 reference(seed);
        DrawCategory(reference, 0x1000);
        std::string expected;
        for (;;) {
            // The bound is the number of stellars added above, so adding one means changing it.
            const int index = game::Random_UniformBelow(reference, 5);
            // An unsuitable stellar is rejected before a commodity is drawn, so it costs one draw,
            // not two.
            if (index != 2 && index != 3) {
                continue;
            }
            const int commodity = game::Random_UniformBelow(reference, 6);
            // A commodity without a low or high price sends the search back to a new stellar; it
            // does not try another commodity of the same one.
            if (index == 2 && commodity == 0) {
                expected = "Ostra has cheap Food.";
                break;
            }
            if (index == 3 && commodity == 4) {
                expected = "Verge has dear Metal.";
                break;
            }
        }
        EXPECT_EQ(Compose(), expected);
        EXPECT_TRUE(game_->random == reference) << "seed " << seed;
        seen.insert(expected);
    }
    EXPECT_EQ(seen.size(), 2u);
}

// The high bit makes these stellars count as tip candidates, yet their price reads as medium and
// gives no tip. A search that only drew again would run forever here, so it has to give up and
// fall back to the default answer.
TEST_F(HailTextTest, MediumAndHighPairsNeverTipAndTheSearchEnds) {
    testkit::StringArchive strings;
    Words(strings);
    strings.Open();
    WithDude(0x1000);
    for (int i = 0; i < 20; ++i) {
        AddStellar("Pair " + std::to_string(i), kInhabited | kFoodMediumHigh);
    }
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(game_->scenario.stellars[0], 0), 2) << "reads as medium";
    EXPECT_TRUE(game::HailText_IsTipStellar(game_->scenario.stellars[0]));
    EXPECT_EQ(Compose(), "Nothing to report.");

    // After the tries the ordered scan finds the one real tip.
    AddStellar("Last", kInhabited | 0x00000100);
    game_->scenario.stellars.resize(2048);
    // The tip moves from index 20 to the last of 2048 places, and must be copied before the old
    // place is cleared. A single try hits that stellar and the right commodity with a chance of 1
    // in 2048 x 6.
    game_->scenario.stellars[2047] = game_->scenario.stellars[20];
    game_->scenario.stellars[20] = game::Stellar{};
    bool scanned = false;
    for (std::uint32_t seed = 1; seed <= 5 && !scanned; ++seed) {
        game_->random.seed(seed);
        scanned = Compose() == "Last has cheap Machine Parts.";
    }
    EXPECT_TRUE(scanned) << "the tip comes by draw or by the scan";
}

TEST_F(HailTextTest, DisasterRumours) {
    testkit::StringArchive strings;
    Words(strings);
    strings.Open();
    WithDude(0x2000);
    AddStellar("Ostra", kInhabited);
    // Flag 0x10 turns "the planet" into "the station".
    AddStellar("Ring", kInhabited | 0x10);
    const auto disaster = [](std::int16_t stellar, std::int16_t commodity, std::int16_t delta, std::int16_t days) {
        game::Disaster d;
        d.target_stellar = stellar;
        d.commodity = commodity;
        d.value_4 = delta;
        d.days_left = days;
        return d;
    };
    // Entries with 1 and -3 days left are passed over, which leaves the second and third.
    // Commodity -1 has no name and shows as "?"; a negative change says that prices fall, a
    // positive one that they rise.
    game_->scenario.disasters = {disaster(0, 0, -50, 1), disaster(0, 0, -50, 5), disaster(1, -1, 40, 2),
                                 disaster(0, 4, 10, -3)};
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        game_->random.seed(seed);
        std::mt19937 reference(seed);
        DrawCategory(reference, 0x2000);
        // The draw runs over the two remaining candidates, not over all four disasters, and comes
        // before the draw of the verb.
        const int pick = game::Random_UniformBelow(reference, 2);
        const char* verbs[] = {"badly,", "urgently,", "now,"};
        const char* verb = verbs[game::Random_UniformBelow(reference, 3)];
        const std::string expected = pick == 0 ? std::string("I hear the planet Ostra, needs Food ") + verb +
                                                     " prices fall."
                                               : std::string("I hear the station Ring, needs ? ") + verb +
                                                     " prices rise.";
        EXPECT_EQ(Compose(), expected);
        EXPECT_TRUE(game_->random == reference);
        // Twenty characters reach just into the stellar's name and leave out the random verb, so
        // the set counts places only.
        seen.insert(expected.substr(0, 20));
    }
    EXPECT_EQ(seen.size(), 2u) << "both candidates, never the one with a day left";

    // A disaster naming no stellar says nothing more than the default.
    game_->scenario.disasters = {disaster(2047, 0, 5, 9)};
    // Nine days are left, so the entry is passed over only because index 2047 lies beyond the two
    // stellars; the next case does the same with -1.
    EXPECT_EQ(Compose(), "Nothing to report.");
    game_->scenario.disasters = {disaster(-1, 0, 5, 9)};
    EXPECT_EQ(Compose(), "Nothing to report.");
}

TEST_F(HailTextTest, GovernmentLines) {
    testkit::StringArchive strings;
    Words(strings)
        .String(10052, "Peaceful line of government 4, variant 2.")
        .List(7004, {{3, "Listed peaceful"}, {8, "Listed warship line."}})
        .List(7005, {{3, "Only listed."}});
    strings.Open();
    WithDude(0x8000);
    ship_.government_id = 4;
    ship_.ai_behavior_code = 1;
    // The string id is 10010 + 10 x government + variant: 10010 + 40 + 2 = 10052.
    EXPECT_EQ(Compose(2), "Peaceful line of government 4, variant 2.");
    ship_.ai_behavior_code = 3;
    // Behaviour 3 adds five, giving 10057. As that string is absent, list 7000 + government is
    // read at variant + 1, again plus five: list 7004, entry 8.
    EXPECT_EQ(Compose(2), "Listed warship line.") << "'STR ' 10057 is missing";
    ship_.government_id = 5;
    ship_.ai_behavior_code = 0;
    // Behaviour 0 adds nothing: string 10062 is absent, so entry 3 of list 7005 is used.
    EXPECT_EQ(Compose(2), "Only listed.");
    ship_.government_id = -1;
    EXPECT_EQ(Compose(2), "Nothing to report.");
}

TEST_F(HailTextTest, PersonalityAnswers) {
    testkit::StringArchive strings;
    Words(strings)
        .String(15003, "My own words.")
        .List(7100, {{2, "Listed words."}, {20000, "Far listed words."}})
        .List(7512, {{1, "A quote."}});
    strings.Open();
    // The dude can always offer a quote, so any other text must come from the personality.
    WithDude(0x4000 | 12);
    ship_.pers_def_slot = 2;
    game::Personality& personality = game_->scenario.personalities[2];

    personality.value_44 = 0;
    EXPECT_EQ(Compose(), "A quote.") << "id 0 has no answer of its own";
    personality.value_44 = 3;
    // The string 15000 + id comes first: 15003. For id 2 there is no 15002, so entry 2 of list
    // 7100 answers.
    EXPECT_EQ(Compose(), "My own words.");
    personality.value_44 = 2;
    EXPECT_EQ(Compose(), "Listed words.");
    personality.value_44 = 20000;
    // 15000 + 20000 = 35000 is above 32767, the largest signed 16-bit id, so only the list can
    // answer.
    EXPECT_EQ(Compose(), "Far listed words.") << "'STR ' 35000 is no resource id";

    // -1 with the rumour flag always spreads a rumour, whatever the dude drew.
    AddStellar("Ostra", kInhabited);
    game::Disaster disaster;
    disaster.target_stellar = 0;
    disaster.commodity = 0;
    disaster.value_4 = -5;
    disaster.days_left = 4;
    game_->scenario.disasters = {disaster};
    personality.value_44 = -1;
    personality.value_50 = static_cast<std::int16_t>(0x8000);
    for (int i = 0; i < 10; ++i) {
        // The first 26 characters end before the random verb, so every round can be compared with
        // the same text.
        EXPECT_EQ(Compose().substr(0, 26), "I hear the planet Ostra, n");
    }
    // The dude's flags are now empty. A draw that waited for an allowed category would not return,
    // so the rumour must not depend on one.
    WithDude(0);
    EXPECT_EQ(Compose().substr(0, 26), "I hear the planet Ostra, n") << "also without a dude";
}

TEST_F(HailTextTest, CommodityNames) {
    testkit::StringArchive strings;
    Words(strings);
    strings.Open();
    EXPECT_EQ(game::Commodity_DisplayName(0), "Food");
    EXPECT_EQ(game::Commodity_DisplayName(4), "Metal");
    EXPECT_EQ(game::Commodity_DisplayName(5), "Machine Parts") << "'STR ' 9105 before the list";
    EXPECT_EQ(game::Commodity_DisplayName(6), "?");
    // 65535 is what -1 becomes in 16 unsigned bits.
    EXPECT_EQ(game::Commodity_DisplayName(65535), "?");
    testkit::StringArchive few;
    few.List(4001, {{1, "Food"}});
    few.Open();
    // Commodity 3 would need string 9103 or entry 4 of list 4001.
    EXPECT_EQ(game::Commodity_DisplayName(3), "?") << "neither text exists";
}

TEST(CommodityPriceLevelTest, LowWinsOverMediumOverHigh) {
    game::Stellar stellar;
    // The digits from the top are 7, 6, 4, 0, 0, 3. In 7 all three levels are set and low wins,
    // giving 1; 6 gives 2, 4 gives 4, and 3 gives 1 again. Commodity 6 is out of range and gives
    // 0.
    stellar.flags = static_cast<std::int32_t>(0x70000000u | 0x06000000u | 0x00400000u | 0x00000300u);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 0), 1);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 1), 2);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 2), 4);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 3), 0);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 5), 1);
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(stellar, 6), 0);
}

}  // namespace
