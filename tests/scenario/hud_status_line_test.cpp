// The status line: setting, replacing, clearing and expiring it, the launch greeting, messages by
// number and the explanation of a refused landing.
#include "scenario/hud_status_line.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "missions/mission_text.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::LandingDenial;
using game::TeskRgbColor;

// Colour of a line set without one of its own, and also the colour that clearing or expiry puts
// back.
constexpr TeskRgbColor kDefaultColour = {224, 224, 224};

// One row is an action at a given clock time plus the complete line state expected after it. Rows
// share one game state, so each depends on the rows before it.
struct LineStep {
    std::uint64_t clock;
    enum { Set, SetColoured, Clear, Expire } action;
    // Duration in simulation steps of 21 ms, used by the two Set actions only.
    std::uint64_t steps;
    const char* text;
    // The line afterwards.
    bool active;
    const char* shown;
    // Absolute time in milliseconds, clock + 21 * steps: 100 steps set at 1000 give 3100. The
    // value 0 means the line has no end, which is also what a set at clock 0 with 0 steps
    // produces.
    std::uint64_t expiry;
    TeskRgbColor colour;
};

// Expiry takes effect once the clock reaches the stored time, not one millisecond later: a line
// due at 2210 is still there at 2209 and gone at 2210. The 300000000-step row needs 64-bit
// arithmetic, since 300000000 * 21 + 7 is 6300000007. Expiring a line that is already clear
// changes nothing.
TEST(StatusLineTest, SetReplaceClearAndExpire) {
    // One game state, the steps applied in order.
    const std::vector<LineStep> steps = {
        {1000, LineStep::Set, 0, "now", true, "now", 1000, kDefaultColour},
        {1000, LineStep::Expire, 0, "", false, "", 0, kDefaultColour},  // 0 steps: gone at the next check
        {0, LineStep::Set, 0, "forever", true, "forever", 0, kDefaultColour},
        {5000000, LineStep::Expire, 0, "", true, "forever", 0, kDefaultColour},  // expiry 0 never comes
        {1000, LineStep::Set, 100, "first", true, "first", 3100, kDefaultColour},
        {2000, LineStep::SetColoured, 10, "second", true, "second", 2210, {1, 2, 3}},  // replaces all
        {2209, LineStep::Expire, 0, "", true, "second", 2210, {1, 2, 3}},
        {2210, LineStep::Expire, 0, "", false, "", 0, kDefaultColour},
        {7, LineStep::Set, 300000000, "long", true, "long", 6300000007, kDefaultColour},  // past 32 bits
        {8, LineStep::Clear, 0, "", false, "", 0, kDefaultColour},
        {9, LineStep::Expire, 0, "", false, "", 0, kDefaultColour},
    };
    const auto game = std::make_unique<GameState>();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const LineStep& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        // The clock is set before the action because both setting and expiring a line read it.
        game->sim_time_ms = s.clock;
        switch (s.action) {
            case LineStep::Set:
                game::Hud_SetStatusMessage(*game, s.text, s.steps);
                break;
            case LineStep::SetColoured:
                game::Hud_SetStatusMessageColored(*game, s.text, 1, 2, 3, s.steps);
                break;
            case LineStep::Clear:
                game::Hud_ClearStatusMessage(*game);
                break;
            case LineStep::Expire:
                game::Hud_ExpireStatusMessage(*game);
                break;
        }
        EXPECT_EQ(game->status_message_active, s.active);
        EXPECT_EQ(game->status_message_text, s.shown);
        EXPECT_EQ(game->status_message_expiry_ms, s.expiry);
        EXPECT_EQ(game->status_message_color, s.colour);
    }
}

// STR# 2002 entries 55..60: five greetings and the words before the date.
std::map<std::uint16_t, std::string> Greetings() {
    return {{55, "Farewell from"}, {56, "Good luck from"}, {57, "Safe travels from"},
            {58, "Come back to"},  {59, "Leaving"},        {60, "on"}};
}

// One launch from a fresh game state. A staged message takes precedence over the greeting, and the
// greeting depends on the counter.
struct LaunchCase {
    const char* name;
    const char* staged;
    // A greeting needs a counter of at least 3 here. With no staged text, 2 and -3 show nothing
    // and leave -1 behind, while 3 and 7 stay as they are. A staged message is shown even at 2 and
    // doesn't touch the counter.
    std::int16_t counter;
    std::int16_t stellar;
    bool with_texts;
    // The line and state afterwards ("" and inactive: nothing shown).
    std::string shown;
    std::uint64_t expiry;
    std::int16_t counter_after;
    // Random numbers the call may take: one when a greeting is picked, none otherwise. A further
    // draw would shift every later result of the game's shared generator.
    int draws;
};

// A staged message lasts 500 steps and a greeting 240, so from clock 1000 they end at 11500 and
// 6040. Names are cut to 63 characters. With neither texts nor a stellar, the four blanks between
// greeting, name, "on", month and day remain, which gives "    1, 1900.".
TEST(LaunchMessageTest, StagedMessageGreetingOrNothing) {
    const std::string long_name(70, 'N');
    const std::string first_63(63, 'N');
    // Seed 42 draws greeting 1 (entry 56) first.
    const std::vector<LaunchCase> cases = {
        {"staged message", "Cargo delivered.", 5, 200, true, "Cargo delivered.", 1000 + 500 * 21, 5, 0},
        {"staged message, low counter", "Hello.", 2, 200, true, "Hello.", 1000 + 500 * 21, 2, 0},
        {"counter 2", "", 2, 200, true, "", 0, -1, 0},
        {"counter -3", "", -3, 200, true, "", 0, -1, 0},
        {"greeting", "", 3, 200, true, "Good luck from Port Vell on January 1st, 1900.", 1000 + 240 * 21, 3, 1},
        {"long name", "", 7, 201, true, "Good luck from " + first_63 + " on January 1st, 1900.", 1000 + 240 * 21, 7, 1},
        {"no texts, no stellar", "", 3, -1, false, "    1, 1900.", 1000 + 240 * 21, 3, 1},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The archive is built anew for each case, so the case without texts doesn't find the
        // lists of an earlier one.
        testkit::StringArchive archive;
        if (c.with_texts) {
            archive.List(game::kGameMessageListId, Greetings())
                .List(game::kDateTextListId, {{1, "January"}, {25, "st"}, {26, "nd"}, {27, "rd"}, {28, "th"}});
        }
        archive.Open();
        testkit::TablesBuilder tables;
        tables.Stellar(200, "Port Vell");
        tables.Stellar(201, long_name);
        const auto game = std::make_unique<GameState>();
        game->scenario = tables.Take();
        game->sim_time_ms = 1000;
        game->staged_message = c.staged;
        game->launch_greeting_counter = c.counter;
        // A second generator with the game's seed, used to count draws after the call.
        std::mt19937 reference{game::kGameRandomSeed};

        game::Hud_ShowLaunchMessage(*game, c.stellar);

        EXPECT_EQ(game->status_message_active, c.expiry != 0);
        EXPECT_EQ(game->status_message_text, c.shown);
        EXPECT_EQ(game->status_message_expiry_ms, c.expiry);
        EXPECT_EQ(game->launch_greeting_counter, c.counter_after);
        // The staged text is used up by the launch, so it can't appear again at the next one.
        EXPECT_TRUE(game->staged_message.empty());
        // Skipping the expected number of draws brings the reference level with the game's
        // generator. The next values agree only if the call drew exactly that many.
        reference.discard(static_cast<unsigned long long>(c.draws));
        EXPECT_EQ(game->random(), reference());
    }
}

// The prefix goes directly before the month and brings its own blank. The suffix goes between the
// year and the full stop. The unknown stellar leaves two blanks in a row, because the separators
// around the name are kept.
TEST(LaunchMessageTest, TheDateTakesThePrefixAndSuffix) {
    testkit::StringArchive archive;
    archive.List(game::kGameMessageListId, Greetings()).List(game::kDateTextListId, {{1, "January"}, {25, "st"}});
    archive.Open();
    const auto game = std::make_unique<GameState>();
    // The lowest counter in these tests that still leads to a greeting.
    game->launch_greeting_counter = 3;
    game->date = {1900, 1, 1};
    game->date_prefix = "the ";
    game->date_suffix = " (local)";
    game::Hud_ShowLaunchMessage(*game, 2000);  // no such stellar: the name is left out
    EXPECT_EQ(game->status_message_text, "Good luck from  on the January 1st, 1900 (local).");
}

TEST(WarningTextTest, TheMessageListEntryInRedForTwoHundredFortySteps) {
    testkit::StringArchive archive;
    archive.List(2002, {{12, "Danger."}, {14, ""}});
    archive.Open();
    const auto game = std::make_unique<GameState>();
    game->sim_time_ms = 100;
    game::Hud_ShowWarningText(*game, 12);
    EXPECT_EQ(game->status_message_text, "Danger.");
    EXPECT_EQ(game->status_message_color, (TeskRgbColor{250, 0, 12}));
    EXPECT_EQ(game->status_message_expiry_ms, 100u + 240 * 21);
    // A missing entry still replaces "Danger.": the line stays active but is blank, rather than
    // keeping the old warning.
    game::Hud_ShowWarningText(*game, 13);
    EXPECT_TRUE(game->status_message_active);
    EXPECT_EQ(game->status_message_text, "") << "a missing entry shows an empty line";

    // The fallback is for missing entries only. Entry 14 exists and is empty, so it returns an
    // empty text, unlike entry 15.
    EXPECT_EQ(game::Str_GameMessageTextOr(12, "fallback"), "Danger.");
    EXPECT_EQ(game::Str_GameMessageTextOr(14, "fallback"), "") << "an empty entry is kept";
    EXPECT_EQ(game::Str_GameMessageTextOr(15, "fallback"), "fallback");
}

// A message number n is looked up first as the single string 999 + n and then as entry n of list
// 1000. Number 5 finds string 1004 and never reaches "m5". An empty string still counts as found,
// so 6 shows a blank line instead of "m6". The sum wraps in 16 bits: 999 + 32767 = 33766, which is
// -31770.
TEST(MessageByIdTest, StringOverridesTheListEntry) {
    testkit::StringArchive archive;
    archive.List(1000, {{1, "m1"}, {5, "m5"}, {6, "m6"}, {7, "m7"}})
        .String(1004, "override five")
        .String(1005, "")
        .String(-31770, "wrapped");  // 999 + 32767 in 16 bits
    archive.Open();
    struct Case {
        std::int16_t id;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {0, ""}, {1, "m1"}, {5, "override five"}, {6, ""}, {7, "m7"}, {8, ""}, {32767, "wrapped"},
    };
    const auto game = std::make_unique<GameState>();
    game->sim_time_ms = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Clearing first makes the active flag below prove that this call showed a line, even
        // where the text is empty, as for 0 and 8.
        game::Hud_ClearStatusMessage(*game);
        game::Hud_ShowMessageById(*game, c.id);
        EXPECT_TRUE(game->status_message_active);
        EXPECT_EQ(game->status_message_text, c.shown);
        EXPECT_EQ(game->status_message_expiry_ms, 50u + 480u * 21u);
        EXPECT_EQ(game->status_message_color, kDefaultColour);
    }
    // A negative number is ignored altogether, while 0 does replace the line with a blank one. The
    // odd colour shows that nothing was overwritten.
    game::Hud_SetStatusMessageColored(*game, "kept", 9, 9, 9, 5);
    game::Hud_ShowMessageById(*game, -1);
    EXPECT_EQ(game->status_message_text, "kept");
    EXPECT_EQ(game->status_message_color, (TeskRgbColor{9, 9, 9}));
}

// The stellars a refusal can name: 200 a planet, 201 a station, 202 a hypergate, 203 a wormhole.
enum class Selected { None, Planet, Station, Hypergate, Wormhole };

// One refusal: the reason and station flag passed by the caller, the stellar selected at the time,
// and the whole text expected. The text is not compared for LandingDenial::None.
struct DenialCase {
    LandingDenial reason;
    bool is_station;
    Selected selected;
    std::string expected;
};

// State of the message list: absent, entries 1 to 90 filled, only 1 to 62 filled, or 1 to 90
// present but empty. Missing and empty entries are kept apart because they lead to different
// texts.
enum class Entries { Missing, Full, UpTo62, AllEmpty };

// Builds the list and the four stellars once, then runs every case against the same game state.
void CheckDenials(Entries entries, const std::vector<DenialCase>& cases) {
    testkit::StringArchive archive;
    if (entries != Entries::Missing) {
        std::map<std::uint16_t, std::string> list;
        const std::uint16_t last = entries == Entries::UpTo62 ? 62 : 90;
        for (std::uint16_t n = 1; n <= last; ++n) {
            // Each entry's text names its own number, so "e84 e85" in an expectation shows exactly
            // which entries were joined.
            list[n] = entries == Entries::AllEmpty ? "" : "e" + std::to_string(n);
        }
        archive.List(game::kGameMessageListId, list);
    }
    archive.Open();
    testkit::TablesBuilder tables;
    tables.Stellar(200, "Rho");
    tables.Stellar(201, "Sigma").flags = 0x10;
    tables.Stellar(202, "Gate").flags2 = 0x1000;
    tables.Stellar(203, "Hole").flags2 = 0x2000;
    const auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->sim_time_ms = 100;
    for (const DenialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "reason " << static_cast<int>(c.reason) << " station " << c.is_station
                                        << " selected " << static_cast<int>(c.selected));
        game->selected_stellar_id =
            c.selected == Selected::None ? -1 : static_cast<std::int16_t>(199 + static_cast<int>(c.selected));
        // A line with its own text, colour and expiry is in place before each call, so leftovers
        // from the previous case can't pass for a result.
        game::Hud_SetStatusMessageColored(*game, "before", 1, 1, 1, 1);
        game::Hud_ShowLandingDenial(*game, c.reason, c.is_station);
        // Without a reason the earlier line must survive untouched, including its expiry of 100 +
        // 21 = 121.
        if (c.reason == LandingDenial::None) {
            EXPECT_EQ(game->status_message_text, "before");
            EXPECT_EQ(game->status_message_expiry_ms, 121u);
            continue;
        }
        EXPECT_TRUE(game->status_message_active);
        EXPECT_EQ(game->status_message_text, c.expected);
        // Every refusal lasts 360 steps, and 360 * 21 = 7560 ms.
        EXPECT_EQ(game->status_message_expiry_ms, 100u + 7560u);
        EXPECT_EQ(game->status_message_color, kDefaultColour);
    }
}

// Shown when a reason has no text of its own or its text comes out empty.
constexpr const char* kGeneral = "Unable to land here.";

// With no list, only NotLandable and Cloaked have specific texts. The caller's station flag
// chooses between "land on" and "dock at" only when no stellar is selected. Those phrases end in a
// blank and the name is joined with another, hence the two blanks before "Rho". Without a stellar
// the sentence stops after the phrase.
TEST(LandingDenialTest, BuiltInTexts) {
    const auto other = static_cast<LandingDenial>(7);
    CheckDenials(Entries::Missing,
                 {
                     {LandingDenial::None, false, Selected::Planet, ""},
                     {LandingDenial::NotLandable, false, Selected::Planet,
                      "Your ship is unable to land on  Rho. The planet's environment is too hostile."},
                     // The stellar's own flags decide over the caller's.
                     {LandingDenial::NotLandable, true, Selected::Planet,
                      "Your ship is unable to land on  Rho. The planet's environment is too hostile."},
                     {LandingDenial::NotLandable, false, Selected::Station,
                      "Your ship is unable to dock at  Sigma. The station's hull integrity is too unstable."},
                     {LandingDenial::NotLandable, false, Selected::Hypergate,
                      "Your ship is unable to enter this hypergate - it is offline."},
                     {LandingDenial::NotLandable, true, Selected::Wormhole,
                      "Your ship is unable to enter this wormhole - the radiation levels are too extreme."},
                     {LandingDenial::NotLandable, false, Selected::None, "Your ship is unable to land on "},
                     {LandingDenial::NotLandable, true, Selected::None, "Your ship is unable to dock at "},
                     {LandingDenial::Refused, true, Selected::None, kGeneral},
                     {LandingDenial::Cloaked, false, Selected::None, "Disengage cloaking device first."},
                     {LandingDenial::TooFar, false, Selected::None, kGeneral},
                     {LandingDenial::TooFast, true, Selected::None, kGeneral},
                     {LandingDenial::CannotAfford, true, Selected::None, kGeneral},
                     {other, false, Selected::None, kGeneral},
                 });
}

// Where two entries serve one reason, the station's has the lower number, such as 67 against 68
// for TooFar. NotLandable follows the selected stellar instead: 84, then 87 or 88, the name, and
// 89 or 90. Gates need only 84 with 85 or 86.
TEST(LandingDenialTest, DataTextsStationFirst) {
    CheckDenials(Entries::Full, {
                                    {LandingDenial::NotLandable, false, Selected::Planet, "e84 e88 Rho. e90"},
                                    {LandingDenial::NotLandable, false, Selected::Station, "e84 e87 Sigma. e89"},
                                    {LandingDenial::NotLandable, false, Selected::Hypergate, "e84 e85"},
                                    {LandingDenial::NotLandable, false, Selected::Wormhole, "e84 e86"},
                                    {LandingDenial::Refused, true, Selected::Planet, "e82"},
                                    {LandingDenial::Refused, false, Selected::Station, "e83"},
                                    {LandingDenial::Cloaked, true, Selected::None, "e73"},
                                    {LandingDenial::TooFar, true, Selected::None, "e67"},
                                    {LandingDenial::TooFar, false, Selected::None, "e68"},
                                    {LandingDenial::TooFast, true, Selected::None, "e71"},
                                    {LandingDenial::TooFast, false, Selected::None, "e72"},
                                    {LandingDenial::CannotAfford, true, Selected::None, "e61 e63"},
                                    {LandingDenial::CannotAfford, false, Selected::None, "e61 e64"},
                                    {static_cast<LandingDenial>(200), true, Selected::None, kGeneral},
                                });
}

TEST(LandingDenialTest, ShortAndEmptyLists) {
    // Entries above 62 are missing here. CannotAfford still finds 61 but not 64, so it ends in the
    // joining blank. Cloaked and NotLandable return to their built-in texts, while Refused has
    // none and gets the general one.
    CheckDenials(Entries::UpTo62,
                 {
                     {LandingDenial::CannotAfford, false, Selected::None, "e61 "},  // the blank stays
                     {LandingDenial::Refused, false, Selected::None, kGeneral},
                     {LandingDenial::Cloaked, false, Selected::None, "Disengage cloaking device first."},
                     {LandingDenial::NotLandable, false, Selected::Planet,
                      "Your ship is unable to land on  Rho. The planet's environment is too hostile."},
                 });
    // An empty entry counts as present, so Cloaked doesn't return to its built-in text; its empty
    // result becomes the general one. Joined texts contain at least a blank and are therefore
    // shown as they are.
    CheckDenials(Entries::AllEmpty, {
                                        {LandingDenial::Refused, true, Selected::None, kGeneral},  // empty text
                                        {LandingDenial::Cloaked, true, Selected::None, kGeneral},
                                        {LandingDenial::CannotAfford, true, Selected::None, " "},
                                        {LandingDenial::NotLandable, false, Selected::Planet, "  Rho. "},
                                        {LandingDenial::NotLandable, false, Selected::Hypergate, " "},
                                    });
}

}  // namespace
