// The news of a bar visit: the headline, the disaster line, government news from running timed
// events and general news, with every pick replayed on a reference engine; and the commodity
// wording of news lines.
#include "landed/holovid_news.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

// Record ids start at 128, so id 130 is index 2. The news functions take the id, while a
// disaster's target_stellar holds the index.
constexpr std::int16_t kHere = 130;   // index 2
constexpr std::int16_t kThere = 135;  // index 7

// A test first describes its tables through the helpers, then calls Build, which hands them to the
// game and copies the random engine. After that it calls the news code and replays the same picks
// on the copy, in the same order. Changes made after Build go straight to game_->scenario or
// game_->cron_state.
class HolovidNewsTest : public ::testing::Test {
protected:
    // A stellar names its government by index, so Arven with 1 belongs to the Concord (id 129) and
    // Tavorx with 4 to the Guild (id 132). The League owns neither.
    void SetUp() override {
        tables_.Stellar(kHere, "Arven").government = 1;
        tables_.Stellar(kThere, "Tavorx").government = 4;
        tables_.Government(128 + 1, "Concord");
        tables_.Government(128 + 3, "League");
        tables_.Government(128 + 4, "Guild");
    }

    // Adds the words of the disaster line and two commodity names, but does not open the archive.
    // It returns the archive so that the caller can chain more lists and must then call Open.
    static testkit::StringArchive& Words(testkit::StringArchive& strings) {
        return strings
            .List(2002, {{60, "of"},
                         {181, "need"},
                         {190, "Local news:"},
                         {192, "strikes,"},
                         {193, "prices up,"},
                         {194, "prices down,"}})
            .List(4001, {{1, "Food"}, {2, "Metal"}});
    }

    // The struck stellar is an index, not an id. Commodity 0 reads entry 1 of list 4001, Food, and
    // a value_4 of 10 gives the wording for rising prices; tests change either one later to reach
    // the other wordings.
    game::Disaster& Disaster(std::int16_t id, std::string_view name, std::int16_t struck, std::int16_t days) {
        game::Disaster& d = tables_.Disaster(id, name);
        d.target_stellar = struck;
        d.days_left = days;
        d.commodity = 0;
        d.value_4 = 10;
        return d;
    }

    // Timed event `index`, running, with its news governments and lists.
    game::CronEvent& Running(std::size_t index, std::array<std::int16_t, 4> governments,
                             std::array<std::int16_t, 4> lists, std::int16_t others) {
        // Government and list are matched by position: governments[i] gets lists[i], and -1 marks
        // an unused slot. The last argument is the list offered where no government matches. The
        // index is noted in running_ because the running state belongs to the game and is set in
        // Build.
        game::CronEvent& event = tables_.Cron(static_cast<std::int16_t>(128 + index));
        event.indexes = governments;
        event.values = lists;
        event.value_20 = others;
        running_.push_back(index);
        return event;
    }

    // Must come after the last call of Disaster or Running, since it takes the tables out of the
    // builder, and before the first call of the news code.
    void Build() {
        game_->scenario = tables_.Take();
        for (std::size_t index : running_) {
            game_->cron_state[index] = game::CronState{1, 5, 0};
        }
        // The copy starts from the same state as the game's engine, so from here on both give the
        // same numbers as long as they are asked the same questions.
        reference_ = game_->random;
    }

    // The reference engine's next pick below n.
    std::int32_t Replay(std::int32_t n) { return game::Random_UniformInRange(reference_, 0, n - 1); }
    // Comparing the engines compares their whole state, so one draw too many or too few fails here
    // even when the picked texts happen to agree.
    void ExpectInStep() const { EXPECT_EQ(game_->random, reference_) << "the draws match the picks replayed"; }

    testkit::TablesBuilder tables_;
    std::vector<std::size_t> running_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    std::mt19937 reference_;
};

// With neither headlines, disasters, events nor general news, the headline falls back to a
// built-in sentence and the body is emptied. Both strings start as "old" to show that they are
// overwritten.
TEST_F(HolovidNewsTest, WithoutAnyNewsNothingIsDrawn) {
    testkit::StringArchive strings;
    strings.List(9999, {{1, "unrelated"}}).Open();
    Build();
    std::string headline = "old";
    std::string body = "old";
    game::Bar_PrepareNewsTexts(*game_, kHere, headline, body);
    EXPECT_EQ(headline, "No news is good news");
    EXPECT_EQ(body, "");
    ExpectInStep();

    // Entries 190 and 191 of list 2002 take the place of the built-in fallbacks. Choosing them is
    // no pick, so the engine still must not move.
    testkit::StringArchive fallbacks;
    fallbacks.List(2002, {{190, "Quiet day."}, {191, "Nothing else to report."}}).Open();
    game::Bar_PrepareNewsTexts(*game_, kHere, headline, body);
    EXPECT_EQ(headline, "Quiet day.");
    EXPECT_EQ(body, "Nothing else to report.");
    ExpectInStep();
}

TEST_F(HolovidNewsTest, OneHeadlineStillTakesOneDrawAndGeneralNewsAnother) {
    testkit::StringArchive strings;
    strings.List(8100, {{1, "Only headline"}})
        .List(8101, {{1, "General one"}, {2, "General two"}, {3, "General three"}})
        .Open();
    Build();
    std::string headline;
    std::string body;
    // The engines run on from visit to visit, so a single wrong draw would put all later visits
    // out of step.
    for (int visit = 0; visit < 6; ++visit) {
        game::Bar_PrepareNewsTexts(*game_, kHere, headline, body);
        // The range holds one value, so the result is known; the call is there to advance the
        // reference. It has to come before Replay(3), because the headline is drawn before the
        // general news.
        EXPECT_EQ(Replay(1), 0);
        const std::string general[] = {"General one", "General two", "General three"};
        EXPECT_EQ(headline, "Only headline");
        // Replay counts from 0 while the list entries count from 1, so a result of 0 stands for
        // entry 1.
        EXPECT_EQ(body, general[Replay(3)]);
        ExpectInStep();
    }
}

TEST_F(HolovidNewsTest, TheDisasterLineKeepsItsBlanksAndNamesTheStruckStellar) {
    testkit::StringArchive strings;
    Words(strings).Open();
    // Index 2 is kHere itself, so the line ends in Arven.
    Disaster(128, "Blight", 2, 5);
    Build();
    EXPECT_EQ(game::News_BuildDisasterLine(*game_, kHere), "Local news: Blight strikes, prices up, need Food of Arven.");
    EXPECT_EQ(Replay(1), 0);
    ExpectInStep();

    // A value_4 of 0 turns the wording to falling prices, and a commodity of -1 has no name and
    // shows as a question mark.
    game_->scenario.disasters[0].value_4 = 0;
    game_->scenario.disasters[0].commodity = -1;
    EXPECT_EQ(game::News_BuildDisasterLine(*game_, kHere), "Local news: Blight strikes, prices down, need ? of Arven.");

    testkit::StringArchive bare;
    bare.List(9999, {{1, "unrelated"}}).Open();
    // The line is joined with fixed blanks around each word. With the words gone, four blanks
    // remain between the name and the question mark, for strikes, prices, need and the commodity,
    // and two before the stellar.
    EXPECT_EQ(game::News_BuildDisasterLine(*game_, kHere), " Blight    ?  Arven.") << "missing words keep their blanks";
    // Two calls have been made since the last comparison, so two draws are replayed.
    Replay(1);
    Replay(1);
    ExpectInStep();
}

TEST_F(HolovidNewsTest, LocalDisastersComeFirstAndOnlyRunningOnesCount) {
    testkit::StringArchive strings;
    Words(strings).Open();
    Disaster(128, "Blight", 2, 5);    // here
    Disaster(129, "Flood", 7, 5);     // there
    Disaster(130, "Fever", 7, 1);     // its last day: never news
    Disaster(131, "Outage", 4, 0);    // over
    Build();
    for (int visit = 0; visit < 8; ++visit) {
        const std::optional<std::string> here = game::News_BuildDisasterLine(*game_, kHere);
        EXPECT_EQ(Replay(1), 0) << "one local candidate";
        ASSERT_TRUE(here.has_value());
        EXPECT_NE(here->find("Blight"), std::string::npos) << *here;
        // Stellar 140 has no disaster of its own, so the pick is made among all that count, in
        // table order: 0 is Blight and 1 is Flood. Fever and Outage must not widen the range to 3
        // or 4.
        const std::optional<std::string> elsewhere = game::News_BuildDisasterLine(*game_, 140);
        ASSERT_TRUE(elsewhere.has_value());
        EXPECT_NE(elsewhere->find(Replay(2) == 0 ? "Blight" : "Flood"), std::string::npos) << *elsewhere;
        ExpectInStep();
    }

    // A disaster of the data stellar -2 is local news at every stellar.
    game_->scenario.disasters[2].days_left = 3;
    // Index 4 is neither kHere nor kThere, so Fever can be local to both just through the marker
    // set in the next line.
    game_->scenario.disasters[2].target_stellar = 4;
    game_->scenario.disasters[2].stellar = game::kDisasterEverywhere;
    for (int visit = 0; visit < 8; ++visit) {
        const std::optional<std::string> there = game::News_BuildDisasterLine(*game_, kThere);
        ASSERT_TRUE(there.has_value());
        // Local disasters shut out the others: at Tavorx the two candidates are Flood and Fever,
        // and Blight is left out although it is still running.
        EXPECT_NE(there->find(Replay(2) == 0 ? "Flood" : "Fever"), std::string::npos) << *there;
        const std::optional<std::string> here = game::News_BuildDisasterLine(*game_, kHere);
        ASSERT_TRUE(here.has_value());
        EXPECT_NE(here->find(Replay(2) == 0 ? "Blight" : "Fever"), std::string::npos) << *here;
        ExpectInStep();
    }
}

// The name and the place are looked at after the pick, so a disaster without them still costs a
// draw. The code neither picks again nor hands back a line with a gap.
TEST_F(HolovidNewsTest, APickedDisasterWithoutPlaceOrNameGivesNoLine) {
    testkit::StringArchive strings;
    Words(strings).Open();
    Disaster(128, "", 2, 5);
    Build();
    EXPECT_FALSE(game::News_BuildDisasterLine(*game_, kHere).has_value());
    Replay(1);
    game_->scenario.disasters[0].name = "Blight";
    // The marker makes the disaster local news, but with a target of -1 there is no stellar to
    // name.
    game_->scenario.disasters[0].target_stellar = -1;
    game_->scenario.disasters[0].stellar = game::kDisasterEverywhere;
    EXPECT_FALSE(game::News_BuildDisasterLine(*game_, kHere).has_value());
    Replay(1);
    ExpectInStep();
}

TEST_F(HolovidNewsTest, GovernmentNewsReplacesTheDisasterEvenWithAnEmptyList) {
    testkit::StringArchive strings;
    // List 8200 exists but has no entries, and no headline list 8100 is given, so the headline is
    // entry 190 and takes no draw.
    Words(strings).List(8101, {{1, "General news."}}).List(8200, {}).Open();
    Disaster(128, "Blight", 2, 5);
    Running(0, {1, -1, -1, -1}, {8200, -1, -1, -1}, 8300);
    Build();
    std::string headline;
    std::string body;
    game::Bar_PrepareNewsTexts(*game_, kHere, headline, body);
    EXPECT_EQ(headline, "Local news:");
    // Three draws are expected in this order. Nothing is drawn for an entry of the empty list, so
    // a fourth would put the engines out of step.
    Replay(1);  // the disaster
    Replay(1);  // the government list
    Replay(1);  // general news
    EXPECT_EQ(body, "General news.") << "the empty list emptied the body, general news filled it";
    ExpectInStep();
}

TEST_F(HolovidNewsTest, OnlyTheMatchingEventsListIsPicked) {
    testkit::StringArchive strings;
    strings.List(8200, {{1, "Concord news A"}, {2, "Concord news B"}})
        .List(8201, {{1, "League news"}})
        .List(8300, {{1, "News for others"}})
        .Open();
    // A later matching government overrides an earlier one; -1 entries are skipped.
    Running(0, {-1, 3, 1, -1}, {8250, 8250, 8200, 8250}, 8300);
    // Event 1 names the League alone, so at a Concord stellar it has no match. Its list for
    // others, 8301, is not offered there either, because the match of event 0 comes first.
    Running(1, {3, -1, -1, -1}, {8201, -1, -1, -1}, 8301);
    // This event names the Concord and would offer 8290 next to 8200, were it not held off after
    // Build.
    Running(2, {1, -1, -1, -1}, {8290, -1, -1, -1}, -1);
    Build();
    game_->cron_state[2].wait_days = 2;  // holding off: not running
    for (int visit = 0; visit < 6; ++visit) {
        // One candidate remains, so the answer is the same at each visit but still takes a draw.
        // The function returns the id of a list and does not pick an entry from it.
        EXPECT_EQ(game::News_PickGovernmentList(*game_, kHere), std::optional<std::int16_t>{8200});
        Replay(1);
        ExpectInStep();
    }
    // At a Guild stellar nothing matches: both events offer their lists for others.
    for (int visit = 0; visit < 6; ++visit) {
        const std::optional<std::int16_t> list = game::News_PickGovernmentList(*game_, kThere);
        EXPECT_EQ(list, std::optional<std::int16_t>(Replay(2) == 0 ? 8300 : 8301));
        ExpectInStep();
    }
    // A match whose list id is 0 or -1 offers nothing, not even the list for others.
    game_->scenario.crons[0].values = {0, 0, -1, 0};
    // With all slots unused, event 1 matches no government and offers 8301. As event 0 offers
    // nothing, that is the sole candidate and one draw is replayed.
    game_->scenario.crons[1].indexes = {-1, -1, -1, -1};
    EXPECT_EQ(game::News_PickGovernmentList(*game_, kHere), std::optional<std::int16_t>{8301});
    Replay(1);
    ExpectInStep();
    // Event 0 has no list to offer, event 1 is now inactive and event 2 is still waiting, so there
    // is no candidate and no draw.
    game_->cron_state[1].active = 0;
    EXPECT_FALSE(game::News_PickGovernmentList(*game_, kHere).has_value());
    ExpectInStep();
}

TEST(CommodityEventNameTest, NamesTheSixCommoditiesAndNothingElse) {
    {
        // The inner block ends this archive before the next one is opened, so the last check
        // cannot find its texts.
        testkit::StringArchive strings;
        // Commodity c reads entry c + 1. String 9103 takes the place of entry 4, so commodity 3 is
        // Fine Luxuries and not Luxury. The seventh entry has a text, which shows that commodity 6
        // is refused by its number and not for want of a name.
        strings.List(4001, {{1, "Food"}, {2, "Industrial"}, {3, "Medical"}, {4, "Luxury"}, {5, "Metal"}, {6, "Equipment"},
                            {7, "Seventh"}})
            .String(9103, "Fine Luxuries")
            .Open();
        const char* expected[] = {"Food", "Industrial", "Medical", "Fine Luxuries", "Metal", "Equipment"};
        for (short c = 0; c <= 5; ++c) {
            EXPECT_EQ(game::Commodity_EventName(c), expected[c]) << c;
        }
        EXPECT_EQ(game::Commodity_EventName(6), "?");
        EXPECT_EQ(game::Commodity_EventName(-1), "?");
        // The lowest short must be refused before it is used to work out an entry or a string id.
        EXPECT_EQ(game::Commodity_EventName(-32768), "?");
    }
    testkit::StringArchive none;
    none.List(9999, {{1, "unrelated"}}).Open();
    EXPECT_EQ(game::Commodity_EventName(0), "?") << "neither the string nor the list";
}

}  // namespace
