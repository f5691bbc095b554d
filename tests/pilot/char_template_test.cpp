// Character templates: their fields read from records of any length, the start system picked from
// the offered ones, the listing across archives with hidden names and the default, and a template
// applied to a new game, or a missing one.
#include "pilot/char_template.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "kit/char_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::CharTemplate;
using kit::CharWriter;

// A template of that length with every field set (what lies past the length is cut).
std::vector<std::uint8_t> FullTemplate(std::size_t length = kit::kCharRecordLength) {
    CharWriter writer(length);
    // Ids and indexes differ by 128, so ship class id 131 is expected back as index 3. StartDate
    // takes day, month and year, the reverse of the Dates struct below.
    writer.Credits(25000).ShipClass(131).CombatRating(-40).OnStart("b5 b6").StartDate(14, 6, 2251);
    // The slots mix usable system ids (130 and 140) with 5 and -1, which name no system. Parsing
    // has to keep all four as they are, because the choice between them belongs to
    // CharTemplate_PickStartSystem.
    writer.StartSystem(0, 130).StartSystem(1, 5).StartSystem(2, 140).StartSystem(3, -1);
    // The arguments are the slot, the government id and the legal value. Ids 0 and 300 sit beside
    // ordinary ones to show that parsing does not filter them.
    writer.Government(0, 128, 50).Government(1, 129, -20).Government(2, 0, 7).Government(3, 300, 1);
    writer.DatePrefix("Before").DateSuffix("After");
    return writer.Build();
}

// Bundles the date so that one comparison covers all three numbers. It is filled by position, so
// the member order has to match DateOf and the rows of the length table.
struct Dates {
    std::int16_t year;
    std::int16_t month;
    std::int16_t day;
    bool operator==(const Dates&) const = default;
};

Dates DateOf(const CharTemplate& t) {
    return {t.start_year, t.start_month, t.start_day};
}

TEST(CharTemplateParseTest, FieldsAreReadWhereTheRecordHoldsThem) {
    // This full parse is also the reference for the shortened records further down.
    const CharTemplate full = game::CharTemplate_Parse(FullTemplate());
    EXPECT_EQ(full.credits, 25000);
    EXPECT_EQ(full.ship_class, 3);
    EXPECT_EQ(full.start_systems, (std::array<std::int16_t, 4>{130, 5, 140, -1}));
    EXPECT_EQ(full.governments, (std::array<std::int16_t, 4>{128, 129, 0, 300}));
    EXPECT_EQ(full.legal_values, (std::array<std::int16_t, 4>{50, -20, 7, 1}));
    EXPECT_EQ(full.combat_rating, -40);
    EXPECT_EQ(full.on_start, "b5 b6");
    EXPECT_EQ(DateOf(full), (Dates{2251, 6, 14}));
    EXPECT_EQ(full.date_prefix, "Before");
    EXPECT_EQ(full.date_suffix, "After");

    // Shorter records: the numbers up to the combat rating, and the date as far as its fields fit.
    const struct {
        // Bytes kept of the full record. The rows bracket each field: 309 bytes hold half of the
        // day and 310 all of it, 312 add the month, 313 hold half of the year and 314 all of it.
        // The prefix follows from byte 314, so 317 bytes leave "Bef", and the suffix starts at
        // 330, so 335 bytes just hold "After".
        std::size_t length;
        Dates date;
        std::string on_start;
        std::string prefix;
        std::string suffix;
    } cases[] = {
        {32, {0, 0, 0}, "", "", ""},
        {53, {0, 0, 0}, "b5", "", ""},  // the script cut at the end of the data
        {309, {0, 0, 0}, "b5 b6", "", ""},
        {310, {0, 0, 14}, "b5 b6", "", ""},
        {312, {0, 6, 14}, "b5 b6", "", ""},
        {313, {0, 6, 14}, "b5 b6", "", ""},
        {314, {2251, 6, 14}, "b5 b6", "", ""},
        {317, {2251, 6, 14}, "b5 b6", "Bef", ""},
        {335, {2251, 6, 14}, "b5 b6", "Before", "After"},
    };
    for (const auto& c : cases) {
        // Puts the record length into the failure message, since the same checks run for all nine
        // rows.
        SCOPED_TRACE("length " + std::to_string(c.length));
        const CharTemplate t = game::CharTemplate_Parse(FullTemplate(c.length));
        EXPECT_EQ(t.credits, 25000);
        EXPECT_EQ(t.ship_class, 3);
        // The shortest row has 32 bytes, which is where the combat rating ends, so these early
        // fields must match the full record in all of the rows.
        EXPECT_EQ(t.start_systems, full.start_systems);
        EXPECT_EQ(t.legal_values, full.legal_values);
        EXPECT_EQ(t.combat_rating, -40);
        EXPECT_EQ(DateOf(t), c.date);
        EXPECT_EQ(t.on_start, c.on_start);
        EXPECT_EQ(t.date_prefix, c.prefix);
        EXPECT_EQ(t.date_suffix, c.suffix);
    }
    // Empty input is no error: it gives a template equal to a default-constructed one.
    const CharTemplate nothing = game::CharTemplate_Parse({});
    EXPECT_EQ(nothing, CharTemplate{});
    // The rating takes bytes 30 and 31. Both bytes of -40 (0xFFD8) are nonzero, so a reader that
    // used the one byte left would not return 0 here.
    EXPECT_EQ(game::CharTemplate_Parse(FullTemplate(31)).combat_rating, 0) << "a field needs both its bytes";
}

TEST(CharTemplateParseTest, ClassIdsBelow128GiveClassZeroAndTextsFillTheirFields) {
    // The index is the id less 128, so 129 gives 1 and 895 gives 767. An id below 128 must give 0
    // and not a negative index: 127 would otherwise become -1.
    const struct {
        std::int16_t id;
        std::int16_t index;
    } classes[] = {{127, 0}, {-5, 0}, {128, 0}, {129, 1}, {895, 767}};
    for (const auto& c : classes) {
        EXPECT_EQ(game::CharTemplate_Parse(CharWriter().ShipClass(c.id).Build()).ship_class, c.index) << c.id;
    }
    // Texts that fill their fields have no NUL: the prefix stops at its 16 bytes, the suffix at 32.
    const CharTemplate full = game::CharTemplate_Parse(
        CharWriter().DatePrefix(std::string(16, 'p')).DateSuffix(std::string(32, 's')).Build());
    // The suffix field follows the prefix directly, so a reader that looked for a NUL past the 16
    // bytes would return some of the 's' characters as well.
    EXPECT_EQ(full.date_prefix, std::string(16, 'p'));
    EXPECT_EQ(full.date_suffix, std::string(32, 's'));
    EXPECT_EQ(game::CharTemplate_Parse(CharWriter().OnStart(std::string(255, 'x')).Build()).on_start,
              std::string(255, 'x'));
}

TEST(CharTemplatePickTest, StartSystemComesFromTheOfferedOnes) {
    CharTemplate none;
    // None of these is an offer: an id has to be at least 128 to name a system, and 127 is the
    // nearest miss. The pick then falls back to index 0.
    none.start_systems = {0, 127, -1, 5};
    std::mt19937 random(3);
    EXPECT_EQ(game::CharTemplate_PickStartSystem(none, random), 0);
    // The next number equals the first one of a fresh engine with the same seed, which shows that
    // the pick left the engine where it was.
    EXPECT_EQ(random(), std::mt19937(3)()) << "no draw without an offer";

    CharTemplate third;
    // One offer in slot 2, and 140 - 128 = 12. Over fifty rounds the draws will also hit empty
    // slots, and those have to be drawn again rather than returned.
    third.start_systems = {0, 0, 140, 0};
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(game::CharTemplate_PickStartSystem(third, random), 12);
    }

    // Two offers: each pick is the first draw whose top two bits name one of them.
    CharTemplate two;
    two.start_systems = {130, 0, 0, 135};
    std::mt19937 engine(11);
    // Same seed as the engine above. The test repeats the expected draws on this one, so the two
    // stay in step as long as the pick uses exactly as many numbers.
    std::mt19937 reference(11);
    for (int i = 0; i < 40; ++i) {
        // -1 marks a draw that hit an empty slot, which keeps the loop going.
        std::int16_t expected = -1;
        while (expected < 0) {
            // Shifting a 32-bit number right by 30 leaves its top two bits, a slot number from 0
            // to 3.
            const std::uint32_t slot = reference() >> 30;
            // Slot 0 holds 130, which is index 2, and slot 3 holds 135, which is index 7. Slots 1
            // and 2 are empty, so those draws are rejected.
            expected = slot == 0 ? 2 : slot == 3 ? 7 : -1;
        }
        EXPECT_EQ(game::CharTemplate_PickStartSystem(two, engine), expected);
    }
    // After forty picks both engines must give the same number again, so no pick drew more or
    // fewer than expected.
    EXPECT_EQ(engine(), reference());
}

// Gives each test its own temporary installation. A test fills the archive writers, calls Install
// once, and then uses the template functions, which take no archive argument and so depend on the
// database opened here.
class CharTemplateArchiveTest : public ::testing::Test {
protected:
    // The plug-in may be null for a test that needs just the core archive. The writers stay the
    // caller's and are not needed after the call.
    void Install(const kit::QarnWriter& core, const kit::QarnWriter* plugin = nullptr) {
        install_.WriteCore(core.Build());
        if (plugin != nullptr) {
            install_.WritePlugin("Later Starts", plugin->Build());
        }
        // The archives are written first, then the root is set, then the database is opened, so
        // the open finds finished files under the right root.
        install_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    // A member rather than a local of Install, so that the installation lasts until the test body
    // has ended.
    testkit::TempInstallRoot install_;
};

TEST_F(CharTemplateArchiveTest, ListKeepsArchiveOrderOneEntryPerIdAndMarksHiddenNames) {
    kit::QarnWriter core;
    core.MapFirst();
    core.Add(CharWriter::Type(), 128, CharWriter().Build(), "Courier");
    // A name that starts with a dot is listed but marked hidden. This entry is a default too, so
    // the test has two candidates for the default name.
    core.Add(CharWriter::Type(), 129, CharWriter().Default(true).Build(), ".x");
    core.Add(CharWriter::Type(), 130, CharWriter().Build(), "Smuggler");
    // The neighbouring resource type holds a valid template record, and must still stay out of the
    // list.
    core.Add(kit::CharWriter::Type() + 1, 131, CharWriter().Build(), "Another type");
    kit::QarnWriter plugin;
    plugin.MapFirst();
    // Same id as the core's "Smuggler". The plug-in's record takes its place, name and flag
    // included.
    plugin.Add(CharWriter::Type(), 130, CharWriter().Default(true).Build(), "Smuggler Prime");
    // At 307 bytes the record ends just before the flag byte; it is still listed.
    plugin.Add(CharWriter::Type(), 140, CharWriter(307).Build(), "Short");
    Install(core, &plugin);

    // The plug-in's entries come first, then those of the core, in the order they were added. The
    // core's 130 is dropped because that id is already listed.
    const std::vector<game::CharTemplateEntry> expected = {
        {130, "Smuggler Prime", false}, {140, "Short", false}, {128, "Courier", false}, {129, ".x", true}};
    EXPECT_EQ(game::CharTemplate_List(), expected);
    EXPECT_EQ(game::CharTemplate_FindDefaultName(), "Smuggler Prime") << "the plug-in's copy is listed first";
}

TEST_F(CharTemplateArchiveTest, DefaultNeedsBit0OfByte307) {
    kit::QarnWriter core;
    core.MapFirst();
    // Holds bytes 0 to 306, one too few for the flag, so the entry cannot be the default.
    core.Add(CharWriter::Type(), 128, CharWriter(307).Build(), "Too short");
    // Bit 0 is set in the other byte of the flag word, which must not count.
    core.Add(CharWriter::Type(), 129, CharWriter().Flags(0x0100).Build(), "High byte only");
    // With 308 bytes the record is just long enough. The low byte is 0x01, and the set bits of the
    // high byte make no difference.
    core.Add(CharWriter::Type(), 130, CharWriter(308).Flags(0xFF01).Build(), "Default");
    // Also a valid default, but the first one in the list wins.
    core.Add(CharWriter::Type(), 131, CharWriter().Default(true).Build(), "Later default");
    Install(core);
    EXPECT_EQ(game::CharTemplate_FindDefaultName(), "Default");
    EXPECT_TRUE(game::CharTemplate_Find("Default").has_value());
    EXPECT_FALSE(game::CharTemplate_Find("default").has_value()) << "names match exactly";
}

TEST_F(CharTemplateArchiveTest, NoTemplatesListNothing) {
    kit::QarnWriter core;
    core.MapFirst();
    core.Add(kit::CharWriter::Type() + 1, 128, CharWriter().Build(), "Another type");
    Install(core);
    EXPECT_TRUE(game::CharTemplate_List().empty());
    // Having no default gives an empty name, not an error.
    EXPECT_EQ(game::CharTemplate_FindDefaultName(), "");
}

// Governments: the Concord (128) and the League (129) are allied, the Reavers (130) their enemy.
std::unique_ptr<game::GameState> GameWithGovernments() {
    auto game = std::make_unique<game::GameState>();
    testkit::TablesBuilder tables;
    auto& concord = tables.Government(128, "Concord");
    // Governments relate through class numbers and not through their ids: the Concord's ally 501
    // is the League's class and its enemy 502 the Reavers' class. -1 leaves an entry unused.
    concord.class_ids = {500, -1, -1, -1};
    concord.ally_ids = {501, -1, -1, -1};
    concord.enemy_ids = {502, -1, -1, -1};
    auto& league = tables.Government(129, "League");
    league.class_ids = {501, -1, -1, -1};
    league.ally_ids = {500, -1, -1, -1};
    tables.Government(130, "Reavers").class_ids = {502, -1, -1, -1};
    // The systems store a government's index, not its id: 0, 1 and 2 stand for 128, 129 and 130.
    tables.System(128).government = 0;  // Concord
    tables.System(129).government = 2;  // Reavers
    tables.System(130).government = 1;  // League
    tables.System(131);                 // no government
    game->scenario = tables.Take();
    // Six systems against five legal records: index 3 has no government, index 4 is not set up at
    // all, and index 5 has no record to write to.
    game->scenario.systems.resize(6);
    // The starting value 3 is used by none of the templates, so a 3 in a result means that the
    // record was left alone.
    game->legal_status.assign(5, 3);  // as many records as it holds: the sixth system is left out
    return game;
}

TEST_F(CharTemplateArchiveTest, ApplySeedsMoneyPlaceStandingAndDate) {
    kit::QarnWriter core;
    core.MapFirst();
    // Slot 2 alone offers a start system, and the two governments overlap on purpose, so the
    // result depends on the order in which they are applied.
    core.Add(CharWriter::Type(), 128,
             CharWriter()
                 .Credits(-500)
                 .CombatRating(75)
                 .StartSystem(2, 130)
                 .Government(0, 128, 40)
                 .Government(1, 129, 90)  // allied with the Concord as well: its value wins there
                 .StartDate(9, 3, 2252)
                 .DatePrefix("GC")
                 .DateSuffix("New Era")
                 .OnStart("b7")
                 .Build(),
             "Debtor");
    Install(core);
    auto game = GameWithGovernments();
    game->pilot_template_name = "Debtor";
    testkit::LogCapture log;
    // The start script is handed back to the caller as the return value.
    EXPECT_EQ(game::CharTemplate_ApplyToGame(*game), "b7");
    EXPECT_EQ(game->player->credits, 0) << "negative credits start at 0";
    EXPECT_EQ(game->combat_rating, 75);
    // System id 130 becomes index 2.
    EXPECT_EQ(game->player->current_system_id, 2);
    // The Concord's 40 where allied (itself, the League) and -40 with its enemy; then the League's
    // 90 where allied, which leaves the Reavers (no enemy of the League) at -40.
    EXPECT_EQ(game->legal_status, (std::vector<std::int16_t>{90, -40, 90, 3, 3}));
    EXPECT_EQ(game->date, (game::GameDate{2252, 3, 9}));
    EXPECT_EQ(game->date_prefix, "GC");
    EXPECT_EQ(game->date_suffix, "New Era");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] character template 'Debtor': 0 credits, combat rating 75, "
                                                    "start date 2252-03-09, date suffix 'New Era'"});
}

TEST_F(CharTemplateArchiveTest, HostileRecordIsTheNegatedValueAndALaterGovernmentOverrides) {
    kit::QarnWriter core;
    core.MapFirst();
    // Government slots 0, 2 and 3 are used and slot 1 is left unset. The value -32768 is there
    // because its opposite, 32768, does not fit in 16 bits.
    core.Add(CharWriter::Type(), 128,
             CharWriter().Credits(800).Government(0, 130, 25).Government(2, 128, -32768).Government(3, 127, 9).Build(),
             "Raider");
    Install(core);
    auto game = GameWithGovernments();
    game->pilot_template_name = "Raider";
    EXPECT_EQ(game::CharTemplate_ApplyToGame(*game), "");
    EXPECT_EQ(game->player->credits, 800);
    EXPECT_EQ(game->player->current_system_id, 0) << "no start system offered";
    // The Reavers' 25 first (their own system 25, the Concord's -25), then the Concord's -32768 over
    // it: allied systems take it, and its opposite for the Reavers' system stops at 32767. Id 127
    // names no government.
    EXPECT_EQ(game->legal_status, (std::vector<std::int16_t>{-32768, 32767, -32768, 3, 3}));
}

TEST_F(CharTemplateArchiveTest, MissingTemplateKeepsTheDefaults) {
    kit::QarnWriter core;
    core.MapFirst();
    core.Add(CharWriter::Type(), 128, CharWriter().Build(), "Courier");
    Install(core);
    auto game = GameWithGovernments();
    game->pilot_template_name = "Nobody";
    // These values differ from the expected defaults, so the checks can tell what is reset
    // (system, date and both texts) from what is kept (the credits).
    game->player->current_system_id = 4;
    game->player->credits = 10000;
    game->date = {1900, 1, 1};
    game->date_prefix = "x";
    game->date_suffix = "y";
    testkit::LogCapture log;
    EXPECT_EQ(game::CharTemplate_ApplyToGame(*game), "");
    EXPECT_EQ(game->player->current_system_id, 0);
    EXPECT_EQ(game->player->credits, 10000);
    EXPECT_EQ(game->date, (game::GameDate{2250, 1, 1}));
    EXPECT_EQ(game->date_prefix, "");
    EXPECT_EQ(game->date_suffix, "");
    // Without a template no government values are applied, so the records keep their 3.
    EXPECT_EQ(game->legal_status, std::vector<std::int16_t>(5, 3));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[TODO(decomp)] new pilot: character template 'Nobody' not "
                                                    "found; keeping the absent-block defaults"});
}

}  // namespace
