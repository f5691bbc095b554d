// The tokens of mission texts in the three modes (a resolved definition, an active slot, no
// mission), the pay format, rank titles and tags, system names through twins, the dialog texts
// loaded from the data and the limit on texts that grow by their own tokens.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/resource_loaders.hpp"
#include "kit/text_writers.hpp"
#include "missions/mission_text.hpp"
#include "missions/system_visibility.hpp"
#include "scenario/game_state.hpp"
#include "support/child_process.hpp"
#include "support/independent_tools.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Stored as the slot's ship_name_list_id in SetUp, so <SN> finds its names under this id only if
// the archive lists them there too.
constexpr std::int16_t kShipNameList = 600;
// The id after this one is left out of the archive on purpose; the dialog test uses it as the
// missing text.
constexpr std::int16_t kDialogDesc = 5000;
constexpr std::int16_t kDialogGraphic = 9001;

// Holds only the months the tests print, and no alternate names. A deadline in another month would
// lose its month name, because a missing entry adds no text, so extend this map before adding such
// a case.
std::map<std::uint16_t, std::string> CalendarWords() {
    std::map<std::uint16_t, std::string> words = {{3, "March"}, {4, "April"}, {25, "st"},
                                                  {26, "nd"},   {27, "rd"},   {28, "th"}};
    return words;
}

// Systems 128 Aldo (stellar 130 Port Aldo), 129 Brin (131 Brin Station), and the twin pair 132
// Cara / 133 Cara Reborn at one position; 133 is visible only with bit 500.
class MissionTokensTest : public ::testing::Test {
protected:
    // Resource ids start at 128 while the game state refers to table indexes, so stellar 130 is
    // index 2 and system 129 is index 1. The definition and the slot get different values on
    // purpose, so that an expected text shows which of the two was read.
    void SetUp() override {
        // Cargo type n is entry n + 1 of the list, but a single string at base + n comes first.
        // Type 2 therefore reads "Special Goods" and not entry 3, "Plain Goods".
        archive_.List(game::kDateTextListId, CalendarWords())
            .List(game::kCargoNameListId, {{1, "Food"}, {2, "*Starred Goods"}, {3, "Plain Goods"}, {4, "**Two"}})
            .String(game::kCargoNameStringBase + 2, "Special Goods")
            .List(game::kGameMessageListId, {{341, "commander"}})
            .List(kShipNameList, {{1, "Ashen"}, {2, "Vexer"}})
            .Resource(game::kDescResourceType, kDialogDesc,
                      kit::DescWriter::Build("{G \"He\" \"She\"} flies to <DST> for <PAY>.", kDialogGraphic, {}))
            .Open();

        testkit::TablesBuilder tables;
        // A system lists its stellars by resource id, unlike the mission fields below, which hold
        // table indexes.
        tables.System(128, "Aldo").stellars[0] = 130;
        game::StarSystem& brin = tables.System(129, "Brin");
        brin.x = 10;
        brin.stellars[0] = 131;
        game::StarSystem& cara = tables.System(132, "Cara");
        cara.x = 40;
        // The two twins carry opposite conditions, so one of them is visible whichever way bit 500
        // stands. The bit starts clear, which shows Cara first.
        cara.text_150 = "!b500";
        game::StarSystem& reborn = tables.System(133, "Cara Reborn");
        reborn.x = 40;
        reborn.text_150 = "b500";
        tables.Stellar(130, "Port Aldo");
        tables.Stellar(131, "Brin Station");
        tables.Ship(128, "Shuttle");
        // Personality 131 is index 3, the value given to pers_def_slot below.
        tables.Personality(131, "Mara Vex");
        game::Rank& ensign = tables.Rank(128, "Concord Ensign");
        ensign.held = true;
        ensign.title = "Ensign";
        ensign.second_title = "Sir";
        ensign.weight = 1;
        ensign.government = 0;
        game::MissionDef& def = tables.Mission(128, "Delivery");
        def.pay = 12005;
        // The scenario has to be in place before System_UpdateVisibility runs, since the visible
        // state is worked out from its systems and their conditions.
        game_->scenario = tables.FinishGalaxy().Take();
        game_->player->current_system_id = 0;
        game::System_UpdateVisibility(*game_);

        // Today must differ from both deadlines set below, because a deadline equal to today reads
        // "[Error]".
        game_->date = {1188, 3, 1};
        game_->date_prefix = "the ";
        game_->date_suffix = " AL";
        game_->pilot = "Ada Quill";
        game_->player->ship_name = "Kestrel";
        game_->player->ship_class_id = 0;
        // <OSN> is reached in two steps: ship slot 5, then that ship's personality index 3, which
        // names Mara Vex.
        game_->offering_ship_slot = 5;
        game_->ships[5].pers_def_slot = 3;
        game_->rank_index = 0;

        game::MissionDefTargets& targets = game_->mission_def_state[0];
        // In order: travel stellar 2 and system 0, return stellar 3 and system 1, cargo type 0 and
        // quantity 7, with the deadline last. The initializer is positional, so a field added to
        // or moved in the struct shifts these values.
        targets = {2, 0, 3, 1, 0, 7, 99, {1188, 3, 2}};

        // An active mission is spread over two tables: the active mark and deadline sit in
        // mission_status, everything else in mission_slots under the same index. Filling only one
        // of them would not give a usable mission.
        game_->mission_status[0].active = true;
        game_->mission_status[0].deadline = {1188, 4, 23};
        game::MissionSlot& slot = game_->mission_slots[0];
        // Travel and return are the reverse of the definition's, so <DST> reads Brin Station here
        // and Port Aldo in definition mode.
        slot.travel_stellar_id = 3;
        slot.return_stellar_id = 2;
        slot.cargo_type_id = 2;
        slot.cargo_qty_tons = 9;
        slot.reward = 1250000;
        slot.ship_name_list_id = kShipNameList;
        // Counted from 1, like the list's entries: 2 picks "Vexer".
        slot.ship_name_index = 2;
    }

    // The index means a mission definition when definition_mode is true and a mission slot
    // otherwise; -1 in slot mode stands for no mission.
    std::string Expand(std::string_view text, bool definition_mode, std::int16_t index) const {
        return game::Text_ExpandTokens(*game_, text, definition_mode, index);
    }

    // A member and not a local of SetUp, because the test bodies look up texts after SetUp has
    // returned.
    testkit::StringArchive archive_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

// The bars keep each result in its own place, so a token that yields nothing or the wrong text can
// be told from its neighbours.
constexpr std::string_view kMissionTokens = "<DST>|<DSY>|<RST>|<RSY>|<CT>|<CQ>|<SN>|<DL>|<PAY>";
// With no nickname set, <PNN> falls back to the pilot's name, which is why "Ada Quill" is expected
// twice. <REG> expects one fixed text in both tests that expand this list.
constexpr std::string_view kPilotTokens = "<PN>|<PNN>|<PSN>|<PST>|<OSN>|<PRK>|<SRK>|<RRK>|<REG>";

TEST_F(MissionTokensTest, MissionTokensInEachMode) {
    struct Case {
        const char* what;
        bool definition_mode;
        std::int16_t index;
        std::string expected;
    };
    // A definition has no ship name to offer, so <SN> reads "[Error]" even where its other tokens
    // resolve. Without a usable mission the names, numbers and dates read "[Error]", but <PAY>
    // reads "0".
    const std::vector<Case> cases = {
        {"definition", true, 0, "Port Aldo|Aldo|Brin Station|Brin|Food|7|[Error]|the March 2nd, 1188 AL|12,005"},
        {"active slot", false, 0,
         "Brin Station|Brin|Port Aldo|Aldo|Special Goods|9|Vexer|the April 23rd, 1188 AL|1.25M"},
        {"no mission", false, -1, "[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|0"},
        {"inactive slot", false, 1, "[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|0"},
        {"slot past the table", false, 16, "[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|0"},
        {"definition past the table", true, 1000, "[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|[Error]|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Expand(kMissionTokens, c.definition_mode, c.index), c.expected);
        // The pilot's tokens read the same whatever the mission.
        EXPECT_EQ(Expand(kPilotTokens, c.definition_mode, c.index),
                  "Ada Quill|Ada Quill|Kestrel|Shuttle|Mara Vex|Ensign|Sir|Concord Ensign|Kal Tesk Halden");
    }
}

// Missing data is not treated alike: an empty pilot name gives empty text, a missing ship name,
// class or offering ship gives "[Error]", and a missing rank gives the default title from message
// entry 341.
TEST_F(MissionTokensTest, PilotTokensWithoutTheirData) {
    game_->nickname = "Quill";
    game_->pilot.clear();
    game_->player->ship_name.clear();
    game_->player->ship_class_id = -1;
    game_->offering_ship_slot = -1;
    game_->scenario.ranks[0].held = false;
    game_->rank_index = 200;  // outside the rank table
    EXPECT_EQ(Expand(kPilotTokens, false, -1),
              "|Quill|[Error]|[Error]|[Error]|commander|commander|commander|Kal Tesk Halden");
    // A ship in the offering slot without a personality, and a class without a name.
    game_->offering_ship_slot = 6;
    // Index 1 is ship 129, which SetUp never builds, so here the name is missing and not the
    // index.
    game_->player->ship_class_id = 1;
    EXPECT_EQ(Expand("<OSN> <PST>", false, -1), "[Error] [Error]");
}

TEST_F(MissionTokensTest, EachTokenEverywhereAndInsertedTextIsNotReadAgainByItsOwnToken) {
    // The <PN> stage first gives "<PN> the <PAY>, <PN> the <PAY>!", then the <PAY> stage fills in
    // 12,005 twice. The expected text therefore depends on <PN> being handled before <PAY>.
    game_->pilot = "<PN> the <PAY>";
    // The inserted name is not searched for "<PN>" again, but the later "<PAY>" stage reads it.
    EXPECT_EQ(Expand("<PN>, <PN>!", true, 0), "<PN> the 12,005, <PN> the 12,005!");
    // The replacement contains the search text, so the search has to go on after the inserted
    // bytes; starting again at the insertion would find "a" without end.
    std::string text = "aXa";
    game::Text_ReplaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aaXaa");
    // An empty search text matches at every position, so it has to leave the text alone.
    game::Text_ReplaceAll(text, "", "never");
    EXPECT_EQ(text, "aaXaa");
}

TEST_F(MissionTokensTest, TheDeadlineOfTodayAndAMissingDeadlineReadError) {
    // The deadline counts as missing in two forms: equal to the current date, and the all-zero
    // date set next.
    game_->mission_def_state[0].deadline = game_->date;
    EXPECT_EQ(Expand("<DL>", true, 0), "[Error]");
    game_->mission_def_state[0].deadline = {};
    EXPECT_EQ(Expand("<DL>", true, 0), "[Error]");
    // The deadline's own month names it, whatever today's month is.
    game_->date = {1190, 12, 30};
    game_->mission_def_state[0].deadline = {1191, 4, 11};
    // CalendarWords has no entry for December, so taking the month from today's date would leave
    // the name out. Day 11 also takes "th", not the "st" of day 1.
    EXPECT_EQ(Expand("<DL>", true, 0), "the April 11th, 1191 AL");
}

TEST_F(MissionTokensTest, ErrorTravelNamesTakeTheReturnNames) {
    game::MissionDefTargets& targets = game_->mission_def_state[0];
    // With both travel indexes at -1 the travel names would read "[Error]", so the return names,
    // Brin Station and Brin, are shown in their place.
    targets.travel_stellar_id = -1;
    targets.travel_system_id = -1;
    EXPECT_EQ(Expand("<DST> <DSY> <RST> <RSY>", true, 0), "Brin Station Brin Brin Station Brin");
    // Index 5 lies inside the table but was never built, so it is the missing stellar and not the
    // range check that makes the return name fail. Nothing is then left to stand in for the travel
    // names.
    targets.return_stellar_id = 5;  // an empty slot of the stellar table
    targets.return_system_id = -1;
    EXPECT_EQ(Expand("<DST> <DSY> <RST> <RSY>", true, 0), "[Error] [Error] [Error] [Error]");
}

TEST_F(MissionTokensTest, SlotSystemsFallBackToTheSystemListingTheStellar) {
    // Stellar 3 is Brin Station, the slot's travel target. Without its own system link, the system
    // is found by searching for the one that lists stellar 131, which is Brin.
    game_->scenario.stellars[3].system_index = -1;
    EXPECT_EQ(Expand("<DSY> <RSY>", false, 0), "Brin Aldo");
    // Definition mode reads the resolved systems as they are.
    game_->mission_def_state[0].travel_system_id = -1;
    // A search by stellar would have found Aldo through Port Aldo, so "Brin" shows that this mode
    // makes no such search.
    EXPECT_EQ(Expand("<DSY>", true, 0), "Brin");  // the return system stands in
}

TEST_F(MissionTokensTest, CargoNames) {
    struct Case {
        std::int16_t type;
        std::string expected;
    };
    // The number is checked first, then the single string is tried, then the list entry, and last
    // one leading star is dropped.
    const std::vector<Case> cases = {
        {0, "Food"},           // the list's entry 1
        {1, "Starred Goods"},  // one leading '*' removed
        {2, "Special Goods"},  // 'STR ' 9102 comes before the list
        {3, "*Two"},           // only one '*' goes
        {4, "[Error]"},        // neither text exists
        {256, "[Error]"},      // outside 0..255
        {-1, "[Error]"},
    };
    for (const Case& c : cases) {
        game_->mission_def_state[0].cargo_type_id = c.type;
        EXPECT_EQ(Expand("<CT>", true, 0), c.expected) << c.type;
    }
    game_->mission_def_state[0].cargo_type_id = -1;
    // The quantity is still 7, but without a valid cargo type it is not shown.
    EXPECT_EQ(Expand("<CQ>", true, 0), "[Error]");
}

TEST(TextFormatPayTest, ThousandsAndMillions) {
    // Up to 999,999 the amount is written in full with commas; from a million on it is cut, not
    // rounded, to two decimals. 1005000 therefore gives 1.00M, and the largest 32-bit value ends
    // in .96M although its next digit is 7.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0, "0"},           {999, "999"},       {1000, "1,000"},    {12005, "12,005"},  {999999, "999,999"},
        {1000000, "1.00M"}, {1005000, "1.00M"}, {1250000, "1.25M"}, {3000000, "3.00M"}, {4294967295u, "4294.96M"},
    };
    for (const auto& [amount, expected] : cases) {
        EXPECT_EQ(game::Text_FormatPay(amount), expected) << amount;
    }
}

TEST_F(MissionTokensTest, PayOfRewardsPricesAndShares) {
    struct Case {
        std::int32_t reward;
        std::int32_t credits;
        std::string expected;
    };
    // Negative rewards are codes. From -40001 to -40035 the last two digits are a percentage of
    // the credits: -40010 with 1000 credits is 10 percent, or 100. Below -50000 the rest is a
    // fixed price: -60000 gives 60000 - 50000 = 10,000. The other negative values tried here read
    // 0.
    const std::vector<Case> cases = {
        {5, 0, "5"},           {0, 0, "0"},
        {-1, 0, "0"},          {-40000, 1000, "0"},
        {-40036, 1000, "0"},   {-50000, 0, "0"},
        {-50001, 0, "1"},      {-60000, 0, "10,000"},
        {-40010, 1000, "100"}, {-40035, 100000, "35,000"},
        {-40001, -5000, "0"},  // never below 0
    };
    for (const Case& c : cases) {
        game_->mission_slots[0].reward = c.reward;
        game_->player->credits = c.credits;
        EXPECT_EQ(Expand("<PAY>", false, 0), c.expected) << c.reward << " with " << c.credits;
    }
}

// numpy's float32 computes the share of the credits as single precision does, and rounds half to
// even: every pay percentage agrees with it, on credits chosen to land on halves and beyond 2^24.
TEST_F(MissionTokensTest, PayPercentagesAgreeWithNumpyFloat32) {
    KT_REQUIRE_TOOL(testkit::SystemPythonHasModule("numpy"), "numpy", "python3-numpy");
    // 50 credits at 1 percent make 0.5, which rounds to 0, while 150 make 1.5, which rounds to 2.
    // 16777217 has no exact float32 form and becomes 16777216 before it is multiplied.
    const std::vector<std::int32_t> credits = {0, 1, 50, 150, 250, 333, 12345, 99999, 16777217, 123456789, 2147483647};
    // The same pairs are kept twice, as text for the script and in order for the loop below.
    // Results are matched by position alone, so both must be filled in the same sequence.
    std::string pairs;
    std::vector<std::pair<std::int32_t, int>> order;
    for (const std::int32_t c : credits) {
        for (int percent = 1; percent <= 35; ++percent) {
            pairs += std::to_string(c) + " " + std::to_string(percent) + "\n";
            order.emplace_back(c, percent);
        }
    }
    testkit::ChildOptions options;
    // Each factor is made a float32 first and the products are taken from left to right, because
    // another order or a wider type could round differently. The pairs follow the script and so
    // arrive as sys.argv[1].
    options.arguments = {"-c",
                         "import sys, numpy as np\n"
                         "for line in sys.argv[1].split('\\n'):\n"
                         "    if not line: continue\n"
                         "    c, p = map(int, line.split())\n"
                         "    v = np.float32(c) * np.float32(p) * np.float32(0.01)\n"
                         "    print(max(0, int(np.rint(v))))\n",
                         pairs};
    const testkit::ChildResult result = testkit::RunChild(testkit::kSystemPython, options);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    std::istringstream lines(result.standard_output);
    int halves_checked = 0;
    for (const auto& [c, percent] : order) {
        std::uint64_t expected = 0;
        // A short output has to end the test here, since the remaining pairs would have no result
        // to be compared with.
        ASSERT_TRUE(lines >> expected);
        // Puts the percentage into the reward code: 35 percent becomes -40035.
        game_->mission_slots[0].reward = -40000 - percent;
        game_->player->credits = c;
        EXPECT_EQ(Expand("<PAY>", false, 0), game::Text_FormatPay(static_cast<std::uint32_t>(expected)))
            << c << " at " << percent << "%";
        // Counts the exact halves in whole numbers: 50 credits at 1 percent give 50, and 50 % 100
        // is 50. The product is widened first because 2147483647 * 35 does not fit in 32 bits.
        halves_checked += (static_cast<std::int64_t>(c) * percent) % 100 == 50 ? 1 : 0;
    }
    // Keeps the test meaningful if the credits are edited: without a single exact half, rounding
    // to even would go untested.
    EXPECT_GT(halves_checked, 0);
}

TEST_F(MissionTokensTest, GovernmentRankTagsFollowTheSafeSwitch) {
    game::Rank& warden = game_->scenario.ranks[1];
    // This rank was not built by TablesBuilder, so it has to be marked as loaded by hand.
    warden.loaded = true;
    warden.held = false;
    // The tags name governments by resource id, so <PRK300> looks for 300 - 128 = 172.
    warden.government = 172;
    warden.title = "Warden";
    warden.second_title = "Lady";
    warden.weight = 5;
    struct Case {
        bool safe;
        bool warden_held;
        std::string text;
        std::string expected;
    };
    // A tag is replaced only when the switch is on and the whole number names a government in
    // range; 127 and 384 fall outside. All digits count, so 1281 is not read as 128, and leading
    // zeros do no harm. Text that does not qualify stays exactly as written.
    const std::vector<Case> cases = {
        {false, false, "<PRK300>", "<PRK300>"},
        {false, true, "<PRK300> <SRK300>", "<PRK300> <SRK300>"},
        {true, false, "<PRK300> <SRK300>", "commander commander"},
        {true, true, "<PRK300> <SRK300>", "Warden Lady"},
        {true, true, "<PRK0000300>", "Warden"},
        {true, true, "<PRK100> <PRK384> <PRK127>", "<PRK100> <PRK384> <PRK127>"},
        {true, true, "<PRK1281> <PRK3000000000000000000000000000000>",
         "<PRK1281> <PRK3000000000000000000000000000000>"},
        {true, true, "<PRK300 <PRK3x0> <PRK300", "<PRK300 <PRK3x0> <PRK300"},
        {true, true, "<PRK128>", "commander"},  // government 0 has Ensign, but it is not held by then
        {true, true, "<PRK<PRK300>>", "<PRKWarden>"},
    };
    for (const Case& c : cases) {
        game_->safe = c.safe;
        warden.held = c.warden_held;
        // Ensign is dropped in each pass, so <PRK128> has no held rank to find and reads the
        // default title.
        game_->scenario.ranks[0].held = false;
        EXPECT_EQ(Expand(c.text, false, -1), c.expected) << c.text;
    }
}

TEST(RankDefaultTitleTest, EntryOfTheMessageListElseCaptain) {
    {
        testkit::StringArchive archive;
        // Entry 340 makes the list exist but end before 341, so the built-in "captain" is used
        // because of the missing entry and not a missing list.
        archive.List(game::kGameMessageListId, {{340, "other"}}).Open();
        EXPECT_EQ(game::Rank_DefaultTitle(), "captain");
    }
    testkit::StringArchive archive;
    archive.List(game::kGameMessageListId, {{341, "skipper"}}).Open();
    EXPECT_EQ(game::Rank_DefaultTitle(), "skipper");
}

TEST_F(MissionTokensTest, SystemNamesGoThroughTheVisibleTwin) {
    // Without bit 500 the head (Cara) is visible; with it, its twin.
    EXPECT_EQ(game::System_DisplayName(*game_, 4), "Cara");
    // Both indexes lead to the same name, since 4 and 5 are the two twins, systems 132 and 133.
    EXPECT_EQ(game::System_DisplayName(*game_, 5), "Cara");
    game::ControlBit_Write(*game_, 500, true);
    // The visible marks are stored in the systems, so they are worked out again after the bit
    // changes and before the names are read.
    game::System_UpdateVisibility(*game_);
    EXPECT_EQ(game::System_DisplayName(*game_, 4), "Cara Reborn");
    EXPECT_EQ(game::System_DisplayName(*game_, 5), "Cara Reborn");
    // Neither visible: the group head names it.
    game_->scenario.systems[5].visible = false;
    // Cara is already hidden by bit 500, so hiding the twin as well leaves nothing visible in the
    // group.
    EXPECT_EQ(game::System_DisplayName(*game_, 5), "Cara");
    EXPECT_EQ(game::System_DisplayName(*game_, -1), "[Error]");
    EXPECT_EQ(game::System_DisplayName(*game_, 2048), "[Error]");
}

TEST_F(MissionTokensTest, DialogTextsLoadApplyBlocksThenTokens) {
    game_->gender_operand = 0;
    // The blocks are resolved first, turning {G "He" "She"} into "She", and then <DST> and <PAY>
    // are filled in from definition 0.
    const game::MissionDialogText text = game::Mission_LoadDialogText(*game_, kDialogDesc, true, 0);
    EXPECT_EQ(text.text, "She flies to Port Aldo for 12,005.");
    EXPECT_EQ(text.graphicId, kDialogGraphic);
    // A text that does not exist gives an empty text and graphic 0, so callers can test the result
    // without handling a failure.
    const game::MissionDialogText missing = game::Mission_LoadDialogText(*game_, kDialogDesc + 1, true, 0);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.graphicId, 0);
}

TEST_F(MissionTokensTest, NamesMadeOfTokensCannotGrowTheTextPastItsLimit) {
    // Each name holds eight tags of the next stage. The 1005 bytes of text become 8205 after <PN>
    // and 64205 after <PNN>. Each <PSN> then adds 35 bytes, so at most 38 of the 12800 fit below
    // 65535.
    game_->pilot = "<PNN><PNN><PNN><PNN><PNN><PNN><PNN><PNN>";
    game_->nickname = "<PSN><PSN><PSN><PSN><PSN><PSN><PSN><PSN>";
    game_->player->ship_name = "<REG><REG><REG><REG><REG><REG><REG><REG>";
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "<PN> ";
    }
    text += "<REG>";
    // Started just before the expansion, so the count of one entry below covers this call alone.
    testkit::LogCapture log;
    const std::string expanded = Expand(text, false, -1);
    EXPECT_LE(expanded.size(), game::kMaxExpandedTextSize);
    // The lower bound shows that the text was kept up to the point where it stopped, and not
    // dropped or returned unexpanded.
    EXPECT_GT(expanded.size(), 30000u);
    EXPECT_EQ(log.Count("[WARN] mission text: token expansion stopped at " + std::to_string(expanded.size()) +
                        " bytes (limit 65535)"),
              1u);
    // Stopping must be reported once for the whole expansion, not again for each tag or stage left
    // over.
    EXPECT_EQ(log.Entries().size(), 1u);
    // The expansion stopped inside the ship-name stage: nothing after it ran.
    EXPECT_NE(expanded.find("<PSN>"), std::string::npos);
}

}  // namespace
