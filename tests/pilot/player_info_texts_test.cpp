// The player-info texts: number formats, the General page's rows, the outfit phrases and lists, the
// cargo, extras and ranks texts, and their English fallbacks when the data's strings are missing.
#include "pilot/player_info_texts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenario/game_state.hpp"
#include "scenario/record_parsers.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Commas go in after every third digit counted from the right, never before the first digit. The
// sign has to be set aside before counting: with "-123456" it would otherwise shift nothing but
// earn a comma of its own.
TEST(TextGroupThousandsTest, GroupsDigitsFromTheRightAndKeepsTheSignInFront) {
    struct Case {
        std::string digits;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"7", "7"},
        {"123", "123"},
        {"1234", "1,234"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"-", "-"},
        {"-123", "-123"},  // a minus sign is not grouped like a digit ("-,123")
        {"-1234567", "-1,234,567"},
        {"-123456", "-123,456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Text_GroupThousands(c.digits), c.expected) << "digits '" << c.digits << "'";
    }
    // The smallest 32-bit value, written as a subtraction because 2147483648 does not fit an int.
    // Its positive counterpart does not fit either, so a formatter that negated it in 32 bits
    // would overflow.
    EXPECT_EQ(game::Text_FormatThousands(-2147483647 - 1), "-2,147,483,648");
    EXPECT_EQ(game::Text_FormatThousands(1000), "1,000");
}

// Zero and below give level 0 and any positive rating gives at least 1. From there each threshold
// adds one, starting at 100 and doubling up to 25600, which gives level 10, the highest however
// large the rating. The cases sit on both sides of several thresholds, such as 99 and 100.
TEST(PlayerCombatRatingLevelTest, OneStepAboveZeroAndOneForEachThresholdReached) {
    const std::vector<std::pair<std::int32_t, int>> cases = {
        {-500, 0}, {0, 0},    {1, 1},    {99, 1},   {100, 2},   {199, 2},   {200, 3},    {400, 4},         {800, 5},
        {1600, 6}, {3199, 6}, {3200, 7}, {6400, 8}, {12800, 9}, {25599, 9}, {25600, 10}, {2000000000, 10},
    };
    for (const auto& [points, level] : cases) {
        EXPECT_EQ(game::Player_CombatRatingLevel(points), level) << points;
    }
}

TEST(PlayerInfoNumbersTest, PercentRoundsHalfAwayFromZeroAndCapitalisingTouchesOnlyLowerCaseLetters) {
    EXPECT_EQ(game::Percent_Rounded(1, 8), 13);  // 12.5
    EXPECT_EQ(game::Percent_Rounded(-1, 8), -13);
    EXPECT_EQ(game::Percent_Rounded(250, 300), 83);
    // A whole of zero or less gives 0 instead of a division, so callers may pass a missing
    // maximum.
    EXPECT_EQ(game::Percent_Rounded(5, 0), 0);
    EXPECT_EQ(game::Percent_Rounded(5, -3), 0);
    EXPECT_EQ(game::Text_CapitalizeFirst("credits"), "Credits");
    // Only the very first character is looked at. The text starts with a carriage return, so the
    // letter behind it stays lower case.
    EXPECT_EQ(game::Text_CapitalizeFirst("\r\rabc"), "\r\rabc");
    EXPECT_EQ(game::Text_CapitalizeFirst("\x8a"), "\x8a");  // Mac OS Roman letters stay
    EXPECT_EQ(game::Text_CapitalizeFirst(""), "");
}

// Outfit ids of the fixture.
constexpr std::int16_t kIonCannon = 128;
constexpr std::int16_t kIonCannonLicensed = 129;  // same short name: counted under kIonCannon
constexpr std::int16_t kIonCannonSurplus = 130;   // same again
constexpr std::int16_t kCapitalIon = 131;          // "Ion Cannon": takes the consonant article
constexpr std::int16_t kShieldBooster = 132;       // heavier display weight: listed first
constexpr std::int16_t kUnnamed = 133;             // no short name: never listed
constexpr std::int16_t kMedal = 134;               // an honour
constexpr std::int16_t kStar = 135;                // an honour

// Opens a string archive and a small scenario, so the texts are built from known strings, weights
// and ship figures. Nothing is carried or held at the start; each test adds what it needs through
// Hold or by writing to game_.
class PlayerInfoTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entry numbers are the ones the text builders look up, so they must stay in step with
        // them. An entry absent here makes its text take the English fallback.
        strings_.List(game::kPlayerInfoStringList, {{8, "Energy:"},
                                                   {9, "maneuvering energy"},
                                                   {12, "Shield:"},
                                                   {17, "Armor:"},
                                                   {33, "credits"},
                                                   {239, "jump"},
                                                   {240, "jumps"},
                                                   {251, "Pilot:"},
                                                   {258, " deg/sec"},
                                                   {261, "Failed"},
                                                   {262, "plus"},
                                                   {263, "only"},
                                                   {268, "Escorts hold it"},
                                                   {269, "Nothing aboard"},
                                                   {273, "Ship trade-in value:"},
                                                   {392, "and"},
                                                   {393, "a"},
                                                   {394, "an"},
                                                   {396, "N/A"}});
        std::map<std::uint16_t, std::string> ranks;
        // Eleven names for levels 0 to 10: the entry is the level plus one.
        for (std::uint16_t entry = 1; entry <= 11; ++entry) {
            ranks[entry] = "Rank" + std::to_string(entry);
        }
        strings_.List(game::kCombatRankNameList, ranks);
        // The entries are offsets into one list: month 5 reads entry 17, and the counts two and
        // three read 30 and 31. "Mayo" differs from the English month name, so seeing it in a date
        // shows that the list was read.
        strings_.List(game::kOutfitNumberWordList, {{17, "Mayo"}, {28, "th"}, {30, "two"}, {31, "three"}});
        strings_.Open();

        testkit::TablesBuilder tables;
        // Returns the outfit so that a caller can set further fields, as the honours do with their
        // flag. It writes into the builder, so it is of use only before Take.
        const auto outfit = [&tables](std::int16_t id, const char* singular, const char* plural,
                                      std::int16_t weight) -> game::Outfit& {
            game::Outfit& o = tables.Outfit(id, singular);
            o.group_text = singular;
            o.text_939 = plural;
            o.display_order = weight;
            return o;
        };
        outfit(kIonCannon, "ion cannon", "ion cannons", 5);
        // The weight of 50 is a trap: if a group took a later member's weight, the ion cannons
        // would be listed ahead of the booster with its 9.
        outfit(kIonCannonLicensed, "ion cannon", "ion cannons", 50);
        outfit(kIonCannonSurplus, "ion cannon", "ion cannons", 50);
        outfit(kCapitalIon, "Ion Cannon", "Ion Cannons", 5);
        outfit(kShieldBooster, "shield booster", "shield boosters", 9);
        // The heaviest outfit of all, so it would head the list if outfits without a short name
        // were not skipped.
        outfit(kUnnamed, "", "", 99);
        outfit(kMedal, "medal", "medals", 3).flags = game::kOutfitFlagHonour;
        outfit(kStar, "star", "stars", 4).flags = game::kOutfitFlagHonour;
        // The General page converts some of these: a turn rate of 30 is shown as 90 deg/sec and an
        // acceleration of 300 as 75, while the speed of 300 is shown as it is.
        game::ShipClass& ship = tables.Ship(128, "Courier");
        ship.max_shield = 100;
        ship.max_armor = 300;
        ship.max_fuel = 300;
        ship.acceleration = 300.0f;
        ship.speed = 300.0f;
        ship.turn_rate = 30.0f;
        ship.cargo_space = 20;
        tables.System(128, "Home");
        // The cargo text shows text_102, "Relic", and not the record's name, so the two are kept
        // different.
        tables.Junk(128, "Relics").text_102 = "Relic";
        tables.Rank(128, "Captain").weight = 10;
        tables.Rank(129, "Admiral").weight = 20;
        tables.Rank(130, "Squire").weight = 30;  // not held
        game_->scenario = tables.Take();
        // Must follow Take, since it works on the game's own outfit table. The tests that count
        // several outfits under the first of their name depend on this grouping.
        game::Outfit_GroupByText(game_->scenario.outfits);
        game_->player->ship_class_id = 0;
        game_->player->current_system_id = 0;
    }

    // Takes an outfit id, not a table index, and replaces the count instead of adding to it. The
    // id must be 128 or more, or the index would wrap round to a huge value.
    void Hold(std::int16_t outfit_id, std::int16_t count) {
        game_->outfit_counts[static_cast<std::size_t>(outfit_id - 128)] = count;
    }

    testkit::StringArchive strings_;
    // Created before SetUp runs, which writes the scenario and the player's starting place into
    // it.
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

// Goes from rating to level to list entry: 150 reaches the threshold of 100, which is level 2, and
// so reads entry 3. A negative rating takes the first name, like zero.
TEST_F(PlayerInfoTextsTest, CombatRatingNamesItsRankFromTheRankList) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "Rank1"}, {-5, "Rank1"}, {1, "Rank2"}, {150, "Rank3"}, {25599, "Rank10"}, {25600, "Rank11"}};
    for (const auto& [points, name] : cases) {
        game_->combat_rating = points;
        EXPECT_EQ(game::PlayerInfo_CombatRatingText(*game_), name) << points;
    }
}

// One item takes an article and the singular, any other count the plural, zero included. Only a
// lower-case vowel brings "an", hence "a Ion Cannon". Two and three have number words in the
// fixture's list, and four is written in digits.
TEST_F(PlayerInfoTextsTest, OutfitPhrasesTakeTheArticleOrNumberWordAndTheRightName) {
    struct Case {
        std::int16_t id;
        int count;
        std::string phrase;
    };
    const std::vector<Case> cases = {
        {kIonCannon, 1, "an ion cannon"},         {kCapitalIon, 1, "a Ion Cannon"},
        {kShieldBooster, 1, "a shield booster"},  {kIonCannon, 2, "two ion cannons"},
        {kIonCannon, 3, "three ion cannons"},     {kIonCannon, 4, "4 ion cannons"},
        {kIonCannon, 0, "0 ion cannons"},
    };
    for (const Case& c : cases) {
        // The phrase is asked for by table index, so the id is brought down by 128.
        EXPECT_EQ(game::PlayerInfo_OutfitPhrase(*game_, static_cast<std::int16_t>(c.id - 128), c.count), c.phrase)
            << c.id << " x" << c.count;
    }
}

// Each pair is a table index and a count. The three ion cannon outfits add up to 1 + 2 + 4 = 7
// under index 0, while "Ion Cannon" stays apart because its case differs. The second argument
// chooses between ordinary outfits and honours, so no outfit appears in both lists.
TEST_F(PlayerInfoTextsTest, OutfitsOfOneShortNameAreOneItemAndTheListRunsByDisplayWeight) {
    Hold(kIonCannon, 1);
    Hold(kIonCannonLicensed, 2);
    Hold(kIonCannonSurplus, 4);
    Hold(kCapitalIon, 1);
    Hold(kShieldBooster, 2);
    Hold(kUnnamed, 3);
    Hold(kMedal, 1);
    using List = std::vector<std::pair<std::int16_t, int>>;
    // The group's weight is its first outfit's (5), so the booster (9) leads and the two weight-5
    // items keep table order.
    EXPECT_EQ(game::PlayerInfo_CollectOutfits(*game_, false), (List{{4, 2}, {0, 7}, {3, 1}}));
    EXPECT_EQ(game::PlayerInfo_CollectOutfits(*game_, true), (List{{6, 1}}));
    // A later member held alone is still counted under the first of its name.
    game_->outfit_counts.fill(0);
    // Hold changes one count only, which is why the others were cleared first.
    Hold(kIonCannonSurplus, 2);
    EXPECT_EQ(game::PlayerInfo_CollectOutfits(*game_, false), (List{{0, 2}}));
}

// Needs the fixture because the word "and" comes from the string list. Two items are joined
// without a comma; from three on there is also one before "and".
TEST_F(PlayerInfoTextsTest, JoinWithAndPutsCommasOnlyFromThreeItemsOn) {
    EXPECT_EQ(game::Text_JoinWithAnd({}), "");
    EXPECT_EQ(game::Text_JoinWithAnd({"a"}), "a");
    EXPECT_EQ(game::Text_JoinWithAnd({"a", "b"}), "a and b");
    EXPECT_EQ(game::Text_JoinWithAnd({"a", "b", "c"}), "a, b, and c");
    EXPECT_EQ(game::Text_JoinWithAnd({"a", "b", "c", "d"}), "a, b, c, and d");
}

TEST_F(PlayerInfoTextsTest, ExtrasListTheOutfitsAndTheTradeInValue) {
    EXPECT_EQ(game::PlayerInfo_BuildExtrasText(*game_), "") << "nothing carried";
    Hold(kIonCannon, 1);
    // With a trade-in value of zero the whole value paragraph is dropped, along with its closing
    // carriage return.
    EXPECT_EQ(game::PlayerInfo_BuildExtrasText(*game_), "\r\ran ion cannon.") << "no class price, no value";
    // The ship is valued at a quarter of its class price: 40000 gives the 10,000 expected below.
    // The fixture sets no price on the outfits.
    game_->scenario.ship_classes[0].price = 40000;
    Hold(kShieldBooster, 2);
    Hold(kMedal, 1);  // honours are listed with the ranks
    EXPECT_EQ(game::PlayerInfo_BuildExtrasText(*game_),
              "\r\rtwo shield boosters and an ion cannon.\r\rShip trade-in value: 10,000 credits\r");
}

// The ranks come first by falling weight, then the honours by theirs: Admiral (20), Captain (10),
// star (4), medal (3). Two entries give "Captain, and two stars", with a comma that
// Text_JoinWithAnd would not put there, so the two joins cannot be swapped.
TEST_F(PlayerInfoTextsTest, RanksByWeightThenHonoursWithACommaBeforeAndEvenForTwo) {
    EXPECT_EQ(game::PlayerInfo_BuildRanksText(*game_), "");
    game_->scenario.ranks[0].held = true;
    EXPECT_EQ(game::PlayerInfo_BuildRanksText(*game_), "\r\rCaptain");
    Hold(kStar, 2);
    EXPECT_EQ(game::PlayerInfo_BuildRanksText(*game_), "\r\rCaptain, and two stars");
    game_->scenario.ranks[1].held = true;
    Hold(kMedal, 1);
    EXPECT_EQ(game::PlayerInfo_BuildRanksText(*game_), "\r\rAdmiral, Captain, two stars, and a medal");
    // A held rank that the data do not define, or without a name, is left out.
    game_->scenario.ranks[2].held = true;
    // Squire's weight of 30 would put it first, so its absence shows that being held is not
    // enough: the record must be loaded too. The next rank is held and loaded but has no name.
    game_->scenario.ranks[2].loaded = false;
    game_->scenario.ranks[3].held = true;
    game_->scenario.ranks[3].loaded = true;
    EXPECT_EQ(game::PlayerInfo_BuildRanksText(*game_), "\r\rAdmiral, Captain, two stars, and a medal");
}

// Each full 100 units of fuel is one jump, and whatever is left over is maneuvering energy. For
// 250 of 300 that is two jumps with 50 left, at 83%. The remainder is taken from the whole part of
// the fuel, so 100.5 is exactly one jump, and a trace below one unit shows only "0%".
TEST_F(PlayerInfoTextsTest, EnergyStatusCountsJumpsAndManeuveringEnergy) {
    const std::vector<std::pair<float, std::string>> cases = {
        {300.0f, "100% 3 jumps"},
        {250.0f, "83% 2 jumps plus maneuvering energy"},
        {100.5f, "34% 1 jump"},  // the whole part is a multiple of 100
        {40.0f, "13% maneuvering energy only"},
        {99.0f, "33% maneuvering energy only"},
        {0.0f, "0%"},
        {0.0078125f, "0%"},
    };
    for (const auto& [fuel, text] : cases) {
        EXPECT_EQ(game::PlayerInfo_EnergyStatus(fuel, 300.0f), text) << fuel;
    }
    // A maximum of zero has no percentage, so the text is "N/A" whatever the fuel.
    EXPECT_EQ(game::PlayerInfo_EnergyStatus(50.0f, 0.0f), "N/A");
}

// Builds the page twice: first for a complete pilot and ship, then with the name, system and class
// removed. A row holds the left label and value followed by the right label and value, and a row
// that uses one side leaves the other empty.
TEST_F(PlayerInfoTextsTest, GeneralRowsShowThePilotShipAndFigures) {
    game_->pilot = "Ada";
    game_->nickname = "the Swift";
    game_->date = {1200, 5, 7};
    game_->date_prefix = "<";
    game_->date_suffix = ">";
    game_->combat_rating = 150;
    game::Ship& player = *game_->player;
    player.ship_name = "Kestrel";
    player.credits = 1234567;
    // Half as much again as the class allows; the row must stop at 100%.
    player.shield = 150.0f;  // above its maximum
    player.armor = 200.0f;
    player.fuel_points = 250.0f;

    const auto rows = game::PlayerInfo_BuildGeneralRows(*game_);
    // The name and nickname are joined by one blank, which must vanish when either is empty, as
    // the second build checks for the name.
    EXPECT_EQ(rows[0], (game::PlayerInfoRow{"Pilot:", "Ada the Swift", "", "Kestrel"}));
    EXPECT_EQ(rows[1].left_value, "<Mayo 7th, 1200>");
    EXPECT_EQ(rows[1].right_value, "Courier");
    EXPECT_EQ(rows[2].left_value, "Home");
    EXPECT_EQ(rows[2].right_value, "90 deg/sec");
    EXPECT_EQ(rows[3].left_value, "N/A") << "a system without stellars has no legal status";
    EXPECT_EQ(rows[3].right_value, "75");
    EXPECT_EQ(rows[4].left_value, "Rank3");
    EXPECT_EQ(rows[4].right_value, "300") << "the top speed without the pilot's boost";
    EXPECT_EQ(rows[5], (game::PlayerInfoRow{"", "", "Credits:", "1,234,567"}));
    EXPECT_EQ(rows[6], (game::PlayerInfoRow{"Shield:", "100%", "", ""}));
    // 200 of 300 is 66.7, rounded up to 67.
    EXPECT_EQ(rows[7], (game::PlayerInfoRow{"Armor:", "67%", "", ""}));
    EXPECT_EQ(rows[8], (game::PlayerInfoRow{"Energy:", "83% 2 jumps plus maneuvering energy", "", ""}));

    // With the boost turned off the speed is the same; an empty name takes no blank; no system or
    // class shows "?"; a destroyed ship's armour has failed; no shields is N/A.
    game_->pilot_speed_bonus_off = true;
    game_->pilot.clear();
    // From here the player has neither system nor class. An index of -1 must be caught before any
    // table is read.
    player.current_system_id = -1;
    player.ship_class_id = -1;
    player.armor = 0.0f;
    player.shield = -4.0f;
    const auto bare = game::PlayerInfo_BuildGeneralRows(*game_);
    EXPECT_EQ(bare[0].left_value, "the Swift");
    EXPECT_EQ(bare[1].right_value, "?");
    EXPECT_EQ(bare[2].left_value, "?");
    EXPECT_EQ(bare[3].left_value, "N/A");
    EXPECT_EQ(bare[4].right_value, "400") << "a classless ship's speed 400";
    EXPECT_EQ(bare[6].left_value, "N/A");
    EXPECT_EQ(bare[7].left_value, "Failed");
    // The ship still holds 250 fuel, but without a class there is no maximum to measure it
    // against.
    EXPECT_EQ(bare[8].left_value, "N/A");
}

// Lists commodities, then junk, then mission cargo, with a carriage return between paragraphs and
// none at the end. The bin holding -2 is left out, junk without a record is named "?", and mission
// cargo of type 7 is called just "cargo".
TEST_F(PlayerInfoTextsTest, CargoTextHasAParagraphPerHolding) {
    EXPECT_EQ(game::PlayerInfo_BuildCargoText(*game_), "");
    game_->bins[0] = 12;
    game_->bins[4] = 3;
    game_->bins[5] = -2;
    game_->junk[0] = 4;
    game_->junk[1] = 1;  // no such record
    game_->mission_status[2].active = true;
    game_->mission_slots[2].carrying_resources = true;
    game_->mission_slots[2].cargo_type_id = 7;
    game_->mission_slots[2].cargo_qty_tons = 9;
    // Differs from slot 2 in lacking an active status, so its 5 tons show whether the status is
    // checked as well as the slot's own data.
    game_->mission_slots[3].carrying_resources = true;  // not active: not aboard
    game_->mission_slots[3].cargo_type_id = 1;
    game_->mission_slots[3].cargo_qty_tons = 5;
    EXPECT_EQ(game::PlayerInfo_BuildCargoText(*game_), "Food: 12\rMet: 3\rRelic: 4\r?: 1\rcargo: 9");

    // Started after the direct call above, so the single message counted below comes from building
    // the page texts.
    testkit::LogCapture log;
    const game::PlayerInfoPageTexts texts = game::PlayerInfo_BuildPageTexts(*game_);
    EXPECT_EQ(texts.cargo, "Food: 12\rMet: 3\rRelic: 4\r?: 1\rcargo: 9");
    EXPECT_EQ(texts.cargo_empty, "Nothing aboard") << "the ship's own hold is the fleet's";
    EXPECT_EQ(log.Count("[TODO(decomp)] player-info: cargo summary text (commodity/junk names unmodelled) "
                        "\u2014 page falls back to the draw-side cargo list"),
              1u);
}

// Without the data's strings every text takes its English fallback and each lookup logs once.
TEST(PlayerInfoTextsFallbackTest, MissingStringsFallBackToEnglishAndLogEachLookup) {
    testkit::StringArchive strings;
    // The archive opens normally but holds only a list nobody here asks for, so each lookup fails
    // for want of the entry and not for want of an archive.
    strings.List(4000, {{1, "unrelated"}});
    strings.Open();
    auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    game::Outfit& outfit = tables.Outfit(128, "ion cannon");
    outfit.group_text = "ion cannon";
    outfit.text_939 = "ion cannons";
    game->scenario = tables.Take();
    game->outfit_counts[0] = 3;

    testkit::LogCapture log;
    EXPECT_EQ(game::Text_JoinWithAnd({"a", "b", "c"}), "a, b, and c");
    // The log gives entries in hexadecimal: 0x188 is 392, the word "and". Three items need that
    // word once, so there is one message.
    EXPECT_EQ(log.Count("[TODO(decomp)] player-info: missing STR# 0x7d2 entry 0x188"), 1u);
    EXPECT_EQ(game::PlayerInfo_OutfitPhrase(*game, 0, 3), "3 ion cannons") << "number words fall back silently";
    // The vowel still leads to entry 0x18a, 394, which the fixture fills with "an"; when it is
    // missing, the text falls back to "a".
    EXPECT_EQ(game::PlayerInfo_OutfitPhrase(*game, 0, 1), "a ion cannon");
    EXPECT_EQ(log.Count("[TODO(decomp)] player-info: missing STR# 0x7d2 entry 0x18a"), 1u);

    // Drops the messages so far, so the checks that follow see only the rating lookup.
    log.Clear();
    EXPECT_EQ(game::PlayerInfo_CombatRatingText(*game), "N/A");
    // A rating of 0 is level 0 and reads entry 1. When that name is missing the text becomes
    // "N/A", which is itself looked up as entry 0x18c, 396, and so logs a second message.
    EXPECT_TRUE(log.Contains("[TODO(decomp)] player-info: missing combat-rank STR# 138 entry 1"));
    EXPECT_TRUE(log.Contains("[TODO(decomp)] player-info: missing STR# 0x7d2 entry 0x18c"));

    log.Clear();
    const game::PlayerInfoPageTexts texts = game::PlayerInfo_BuildPageTexts(*game);
    EXPECT_EQ(texts.general[0].left_label, "Pilot Name:");
    EXPECT_EQ(texts.general[5].right_label, "Credits:");
    EXPECT_EQ(texts.general[8].left_label, "Energy Status:");
    EXPECT_EQ(texts.extras, "\r\r3 ion cannons.");
    EXPECT_EQ(texts.ranks, "");
    EXPECT_EQ(texts.cargo, "");
    // The three messages for empty pages are filled in whether or not the page has text:
    // extras_empty is set even though the extras list three ion cannons.
    EXPECT_EQ(texts.cargo_empty, "You don't have any cargo");
    EXPECT_EQ(texts.extras_empty, "You don't have any extras on your ship");
    EXPECT_EQ(texts.ranks_empty, "You don't have any ranks or honors");
    // Entry 0xfb is 251, the pilot label. One message shows that a single build of the pages looks
    // it up once.
    EXPECT_EQ(log.Count("[TODO(decomp)] player-info: missing STR# 0x7d2 entry 0xfb"), 1u);
    EXPECT_EQ(log.Count("[TODO(decomp)] player-info: missing STR# 0x7d2 entry 0x10d"), 1u) << "269";
}

}  // namespace
