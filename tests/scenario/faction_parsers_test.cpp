// The "gövt" and "flët" parsers on records built at exact lengths, and the "düde" and "përs" parsers
// through the loader, over one archive that also holds a retired ship class (tech level -9999) and
// two personalities of the same name. Size thresholds are pairs of rows one byte apart.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "kit/faction_writers.hpp"
#include "kit/mission_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/ship_writers.hpp"
#include "record_cases.hpp"
#include "scenario/record_parsers.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::TeskRgbColor;
using scenario_test::RecordCase;
using I16x4 = std::array<std::int16_t, 4>;

// --- gövt ---

TEST(GovernmentParseTest, FieldsAndSizeThresholds) {
    using kit::GovernmentWriter;
    // Rows that test values use the full length, so that no field is missing by accident; only the
    // size rows pass a shorter one.
    constexpr std::size_t kFull = kit::kGovernmentRecordLength;
    // Builds one row from a voice code and the two fields decoded from it. The check captures by
    // value because it runs later, from the table, when the parameters of this call are gone.
    const auto voice = [](std::uint16_t code, std::int16_t voice, std::int16_t variant,
                          std::size_t length = kit::kGovernmentRecordLength) {
        return RecordCase<game::Government>{"voice code " + std::to_string(code),
                                            GovernmentWriter(length).VoiceCode(code).Build(),
                                            [=](const game::Government& g) {
                                                EXPECT_EQ(g.voice, voice);
                                                EXPECT_EQ(g.fixed_variant, variant);
                                            }};
    };
    // The voice rows walk the edges of three code ranges. A code of 0 to 7 is the voice itself
    // with no fixed variant (-1), 1000 and up gives code - 1000 with variant 1, and 2000 and up
    // gives code - 2000 with variant 0. So 1003 is voice 3, variant 1. The first code past each
    // range (8, 1008, 2008) and codes between the ranges, such as 500 and 999, give -1 for both.
    const std::vector<RecordCase<game::Government>> cases = {
        voice(1003, 3, 1),
        voice(2007, 7, 0),
        voice(500, -1, -1),
        voice(0, 0, -1),
        voice(7, 7, -1),
        voice(8, -1, -1),
        voice(999, -1, -1),
        voice(1000, 0, 1),
        voice(1008, -1, -1),
        voice(2000, 0, 0),
        voice(2008, -1, -1),
        voice(0xFFFF, -1, -1),
        voice(1003, 0, -1, 1),  // one byte: no code at all
        voice(1003, 3, 1, 2),
        {"a resource of no bytes",
         {},
         [](const game::Government& g) {
             // The absent code reads as 0, which is itself a valid code: voice 0 without a fixed
             // variant. An empty record therefore does not end up with voice -1.
             EXPECT_EQ(g.voice, 0);
             EXPECT_EQ(g.fixed_variant, -1);
             // Absent 16-bit fields read 0 even where the default is -1 ...
             EXPECT_EQ(g.class_ids, (I16x4{0, 0, 0, 0}));
             EXPECT_EQ(g.ally_ids, (I16x4{0, 0, 0, 0}));
             EXPECT_EQ(g.enemy_ids, (I16x4{0, 0, 0, 0}));
             // ... but the fields read only above a size keep their defaults.
             EXPECT_EQ(g.interface_id, -1);
             EXPECT_EQ(g.value_174, -1);
             EXPECT_FLOAT_EQ(g.factor_48, 1.0f);
             // Same result as a stored 0 or -40: odds are hundredths with a floor of 0.01, while
             // 250 becomes 2.5.
             EXPECT_FLOAT_EQ(g.max_odds, 0.01f);
             EXPECT_EQ(g.text_52, "");
             EXPECT_FALSE(g.loaded);  // the loader's to set
         }},
        {"max odds of 0", GovernmentWriter(kFull).MaxOdds(0).Build(),
         [](const game::Government& g) { EXPECT_FLOAT_EQ(g.max_odds, 0.01f); }},
        {"max odds of -40", GovernmentWriter(kFull).MaxOdds(-40).Build(),
         [](const game::Government& g) { EXPECT_FLOAT_EQ(g.max_odds, 0.01f); }},
        {"max odds of 250", GovernmentWriter(kFull).MaxOdds(250).Build(),
         [](const game::Government& g) { EXPECT_FLOAT_EQ(g.max_odds, 2.5f); }},
        {"factor 48 of 0", GovernmentWriter(kFull).Value48(0).Build(),
         [](const game::Government& g) { EXPECT_FLOAT_EQ(g.factor_48, 1.0f); }},
        {"factor 48 of -20", GovernmentWriter(kFull).Value48(-20).Build(),
         [](const game::Government& g) { EXPECT_FLOAT_EQ(g.factor_48, 1.0f); }},
        {"factor 48 at 49 bytes", GovernmentWriter(49).Value48(150).Build(),
         [](const game::Government& g) { EXPECT_FLOAT_EQ(g.factor_48, 1.0f); }},
        {"factor 48 at 50 bytes", GovernmentWriter(50).Value48(150).Build(),
         [](const game::Government& g) { EXPECT_FLOAT_EQ(g.factor_48, 1.5f); }},
        {"jamming percentages clamp to 0..100",
         GovernmentWriter(kFull).Jamming(0, 150).Jamming(1, -3).Jamming(2, 40).Jamming(3, 100).Build(),
         [](const game::Government& g) {
             // 150 is cut to 100 and -3 raised to 0, while 40 and the limit 100 itself pass
             // unchanged.
             EXPECT_EQ(g.jamming_percents, (I16x4{100, 0, 40, 100}));
         }},
        {"jamming past the end", GovernmentWriter(97).Jamming(1, 30).Jamming(2, 40).Jamming(3, 50).Build(),
         [](const game::Government& g) {
             // 97 bytes end before the third percentage is complete, so it and the fourth read 0.
             // The second still fits, and the first was never written.
             EXPECT_EQ(g.jamming_percents, (I16x4{0, 30, 0, 0}));
         }},
        {"interface id at 173 bytes", GovernmentWriter(173).InterfaceId(200).Build(),
         [](const game::Government& g) { EXPECT_EQ(g.interface_id, -1); }},
        {"interface id at 174 bytes", GovernmentWriter(174).InterfaceId(200).Value174(300).Build(),
         [](const game::Government& g) {
             // The id takes bytes 172 and 173, so 174 bytes are just enough for it, while the
             // value that starts at 174 is still out of reach and keeps -1.
             EXPECT_EQ(g.interface_id, 200);
             EXPECT_EQ(g.value_174, -1);
         }},
        {"value 174 at 175 bytes", GovernmentWriter(175).Value174(300).Build(),
         [](const game::Government& g) { EXPECT_EQ(g.value_174, -1); }},
        {"value 174 at 176 bytes", GovernmentWriter(176).InterfaceId(128).Value174(300).Build(),
         [](const game::Government& g) {
             // 128 is the lowest id accepted; the next row shows 127 turned into -1. Accepted ids
             // stay as stored and are not reduced to a table index.
             EXPECT_EQ(g.interface_id, 128);
             EXPECT_EQ(g.value_174, 300);
         }},
        {"ids below 128 at 172 and 174", GovernmentWriter(kFull).InterfaceId(127).Value174(5).Build(),
         [](const game::Government& g) {
             EXPECT_EQ(g.interface_id, -1);
             EXPECT_EQ(g.value_174, -1);
         }},
        {"value 84 needs all four bytes, 87", GovernmentWriter(87).Value84(0x01020304).Build(),
         [](const game::Government& g) { EXPECT_EQ(g.value_84, 0); }},
        {"value 84 needs all four bytes, 88", GovernmentWriter(88).Value84(0x01020304).Build(),
         [](const game::Government& g) { EXPECT_EQ(g.value_84, 0x01020304); }},
        {"second colour's blue at 171 bytes", GovernmentWriter(171).Colour2(4, 5, 6).Build(),
         [](const game::Government& g) {
             // Only the component that is cut off falls back to 0; red and green lie wholly inside
             // the 171 bytes and are kept. One byte more completes blue in the next row.
             EXPECT_EQ(g.colour2, (TeskRgbColor{4, 5, 0}));
         }},
        {"second colour's blue at 172 bytes", GovernmentWriter(172).Colour2(4, 5, 6).Build(),
         [](const game::Government& g) {
             EXPECT_EQ(g.colour2, (TeskRgbColor{4, 5, 6}));
         }},
        {"every other field",
         GovernmentWriter(kFull)
             .Flags(0x8001, 0x0240)
             .ScanFine(-25)
             .CrimeTolerance(40)
             .CrimePenalty(0, 1)
             .CrimePenalty(4, -5)
             .InitialRecord(-100)
             .ClassId(0, 3)
             .ClassId(3, -1)
             .AllyId(1, 7)
             .EnemyId(2, 9)
             .ScanMask(0x0102)
             .Value84(-2)
             .Value88(123456)
             .Text68("Guard")
             .Text100("Halt")
             .Colour(248, 0, 17)
             .Colour2(1, 2, 3)
             .Build(),
         [](const game::Government& g) {
             // The top bit is set here to show that the word is read as unsigned: 0x8001 must not
             // come back negative.
             EXPECT_EQ(g.flags_primary, 0x8001);
             EXPECT_EQ(g.flags2, 0x0240);
             EXPECT_EQ(g.scan_fine, -25);
             EXPECT_EQ(g.crime_tol, 40);
             // Only the first and last penalties are written, which pins both ends of the array;
             // the three between them show that unwritten entries stay 0. The negative one is not
             // clamped.
             EXPECT_EQ(g.crime_penalties, (std::array<std::int16_t, 5>{1, 0, 0, 0, -5}));
             EXPECT_EQ(g.initial_record, -100);
             EXPECT_EQ(g.class_ids, (I16x4{3, 0, 0, -1}));  // as listed
             // Ids in these lists are kept as written, without subtracting 128, and an unused
             // place is 0 rather than -1. Code that walks the lists meets both values, as the
             // class ids above show.
             EXPECT_EQ(g.ally_ids, (I16x4{0, 7, 0, 0}));
             EXPECT_EQ(g.enemy_ids, (I16x4{0, 0, 9, 0}));
             EXPECT_EQ(g.scan_mask, 0x0102);
             // A negative value shows that the 32-bit field is signed; the size rows above show
             // that it needs all four of its bytes.
             EXPECT_EQ(g.value_84, -2);
             EXPECT_EQ(g.value_88, 123456);
             EXPECT_EQ(g.text_68, "Guard");
             EXPECT_EQ(g.text_100, "Halt");
             EXPECT_EQ(g.colour, (TeskRgbColor{248, 0, 17}));
             EXPECT_EQ(g.colour2, (TeskRgbColor{1, 2, 3}));
             // Both stay false although bits are set in both flag words, so parsing alone does not
             // switch them on.
             EXPECT_FALSE(g.rank_no_auto_attack);
             EXPECT_FALSE(g.iff_scrambler_active);
         }},
        {"a text runs to its NUL across later fields",
         [] {
             // The lambda is called on the spot, so that filling raw bytes and building the record
             // can be separate steps inside the initializer.
             GovernmentWriter w(kFull);
             w.Raw().Fill(52, 30, 'c');  // NUL at 82
             return w.Build();
         }(),
         [](const game::Government& g) {
             // The 30 letters cover bytes 52 to 81. The text is not cut at byte 68, where the next
             // one starts, so it takes all 30, and the text at 68 gets the remaining 82 - 68 = 14.
             EXPECT_EQ(g.text_52, std::string(30, 'c'));
             EXPECT_EQ(g.text_68, std::string(14, 'c'));
         }},
        {"a text runs to the end", GovernmentWriter(103).Text100("Hailing").Build(),
         [](const game::Government& g) { EXPECT_EQ(g.text_100, "Hai"); }},
    };
    // The runner gets the parser as a callable on a byte vector, so governments and fleets can
    // share the same loop over rows.
    scenario_test::RunRecordCases(cases, [](const std::vector<std::uint8_t>& b) { return game::Government_Parse(b); });
}

// --- flët ---

TEST(FleetParseTest, FieldsAndSizeThresholds) {
    using kit::FleetWriter;
    // As with governments, the full length is for rows about values and the shorter ones are for
    // rows about sizes.
    constexpr std::size_t kFull = kit::kFleetRecordLength;
    // Class and government ids of 128 and up become indices by subtracting 128, and lower ones
    // become -1. The parser sets no upper limit: lead class 1000 gives 872, so a user of the index
    // must check it against the table. In the size rows a 16-bit field counts only when both its
    // bytes are there; value 28 reads 0 at 29 bytes and 7 at 30.
    const std::vector<RecordCase<game::FleetDef>> cases = {
        {"an escort class below 128 drops its counts",
         FleetWriter(kFull).Escort(0, 100, 3, 5).Escort(1, 130, 1, 4).Escort(2, 128, -2, 9).Build(),
         [](const game::FleetDef& f) {
             // Id 130 gives index 2 and 128 gives index 0. Slot 3 was never written, so it holds
             // id 0, which is below 128 and ends as -1 just like the 100 in slot 0.
             EXPECT_EQ(f.escort_classes, (I16x4{-1, 2, 0, -1}));
             // Slot 0 loses its 3 and 5 together with its class, so no counts remain for an escort
             // without one. The -2 in slot 2 belongs to a valid class and is kept, not raised to
             // 0.
             EXPECT_EQ(f.escort_min, (I16x4{0, 1, -2, 0}));
             EXPECT_EQ(f.escort_max, (I16x4{0, 4, 9, 0}));
         }},
        {"lead class below 128", FleetWriter(kFull).LeadClass(127).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.lead_class, -1); }},
        {"lead class 128 and beyond the table", FleetWriter(kFull).LeadClass(1000).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.lead_class, 872); }},
        {"government at 27 bytes", FleetWriter(27).LeadClass(129).Government(130).Build(),
         [](const game::FleetDef& f) {
             // The lead class proves that the short record is still parsed; only the government,
             // whose second byte is missing, falls back to -1.
             EXPECT_EQ(f.lead_class, 1);
             EXPECT_EQ(f.government, -1);
         }},
        {"government at 28 bytes", FleetWriter(28).Government(130).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.government, 2); }},
        {"government below 128", FleetWriter(kFull).Government(100).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.government, -1); }},
        {"value 28 at 29 bytes", FleetWriter(29).Value28(7).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.value_28, 0); }},
        {"value 28 at 30 bytes", FleetWriter(30).Value28(7).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.value_28, 7); }},
        {"value 286 at 287 bytes", FleetWriter(287).Value286(8).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.value_286, 0); }},
        {"value 286 at 288 bytes", FleetWriter(288).Value286(8).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.value_286, 8); }},
        {"value 288 at 289 bytes", FleetWriter(289).Value288(9).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.value_288, 0); }},
        {"value 288 at 290 bytes", FleetWriter(290).Value288(9).Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.value_288, 9); }},
        {"text", FleetWriter(kFull).Text30("Raiders").Build(),
         [](const game::FleetDef& f) { EXPECT_EQ(f.text_30, "Raiders"); }},
        {"a resource of no bytes",
         {},
         [](const game::FleetDef& f) {
             // An absent id reads as 0, which is below 128, so an empty record names no lead
             // class, government or escort instead of pointing at entry 0 of a table.
             EXPECT_EQ(f.lead_class, -1);
             EXPECT_EQ(f.government, -1);
             EXPECT_EQ(f.escort_classes, (I16x4{-1, -1, -1, -1}));
             EXPECT_EQ(f.text_30, "");
             EXPECT_FALSE(f.runtime_flag);
         }},
    };
    scenario_test::RunRecordCases(cases, [](const std::vector<std::uint8_t>& b) { return game::FleetDef_Parse(b); });
}

// --- düde and përs, through the loader ---

// Ship class 128 is usable, 129 retired, 130 usable; personalities 128 and 130 share a name.
class PopulationLoadTest : public ::testing::Test {
protected:
    // References to this id must resolve to -1, although the resource exists and its id is in
    // range.
    static constexpr std::int16_t kRetiredClass = 129;

    // Runs before each test. The archive has to be written and the root configured before the
    // database opens, and the database must be open before the tables load from it. The tests then
    // look only at tables_.
    void SetUp() override {
        kit::QarnWriter writer;
        // The ids give the indices expected below: 128 is class 0, the retired 129 class 1 and 130
        // class 2.
        writer.Add(kit::ShipWriter::Type(), 128, kit::ShipWriter(100).TechLevel(1).Build(), "Shuttle");
        writer.Add(kit::ShipWriter::Type(), kRetiredClass, kit::ShipWriter(100).TechLevel(-9999).Build(), "Retired");
        writer.Add(kit::ShipWriter::Type(), 130, kit::ShipWriter(100).TechLevel(5).Build(), "Courier");
        for (const Row& row : DudeRows()) {
            writer.Add(kit::DudeWriter::Type(), row.id, row.bytes);
        }
        // Personalities are added with a resource name because their name and group are derived
        // from it; the rows above have none.
        for (const Row& row : PersonalityRows()) {
            writer.Add(kit::PersonalityWriter::Type(), row.id, row.bytes, row.name);
        }
        sandbox_.WriteCore(writer.Build());
        sandbox_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        game::Scenario_LoadTables(tables_, nullptr, true);
    }

    // One resource to put into the archive. The name stays empty for rows whose checks do not
    // depend on it.
    struct Row {
        std::int16_t id;
        std::vector<std::uint8_t> bytes;
        std::string name;
    };

    // Row 128 mixes class ids of every kind in one record, 129 to 132 sit on both sides of the
    // government range 128..383, and 133 and 134 are one byte below and exactly at the smallest
    // size that loads.
    static std::vector<Row> DudeRows() {
        using kit::DudeWriter;
        return {
            {128,
             DudeWriter(kit::kDudeRecordLength)
                 .Value0(-3)
                 .Government(400)
                 .Values4And6(4, 6)
                 .ShipClass(0, kRetiredClass, 50)
                 .ShipClass(1, 0, 10)
                 .ShipClass(2, 130, 40)
                 .ShipClass(3, 895, 1)
                 .ShipClass(4, 896, 2)
                 .ShipClass(5, 127, 3)
                 .ShipClass(6, -5, 4)
                 .ShipClass(15, 128, 99)
                 .Build(),
             {}},
            {129, DudeWriter(kit::kDudeRecordLength).Government(200).Build(), {}},
            {130, DudeWriter(kit::kDudeRecordLength).Government(383).Build(), {}},
            {131, DudeWriter(kit::kDudeRecordLength).Government(384).Build(), {}},
            {132, DudeWriter(kit::kDudeRecordLength).Government(127).Build(), {}},
            {133, DudeWriter(87).Government(130).ShipClass(0, 130, 10).Build(), {}},
            {134, DudeWriter(88).Government(130).Build(), {}},
        };
    }

    // Rows 128 and 130 carry the same name once the suffix is gone, 129 is one byte too short, and
    // the others pair in-range ids with ids just outside.
    static std::vector<Row> PersonalityRows() {
        using kit::PersonalityWriter;
        constexpr std::size_t kFull = kit::kPersonalityRecordLength;
        return {
            {128,
             PersonalityWriter(kFull)
                 .Government(130)
                 .ShipClass(1000)
                 .Weapon(0, 130, 2, 10)
                 .Weapon(1, 130, 5, 20)
                 .Weapon(2, 127, 7, 7)
                 .Weapon(3, 383, 1, 0)
                 .Colour(0x00F8FC08)
                 .Hail(3, -4, 150)
                 .Build(),
             "Vex"},
            {129, PersonalityWriter(383).ShipClass(130).Build(), "Ada"},
            {130, PersonalityWriter(kFull).ShipClass(kRetiredClass).Build(), "Vex ;the second"},
            {131, PersonalityWriter(kFull).ShipClass(130).Government(400).Hail(0, 5, 150).Build(), "Bo"},
            {132, PersonalityWriter(kFull).ShipClass(127).Government(383).Hail(2, 7, -5).Build(), "Cy"},
            {133,
             PersonalityWriter(kFull)
                 .Value0(-7)
                 .Values4To8(-1, 6, 8)
                 .ShipClass(128)
                 .Flags(-0x01020304)
                 .Factor40(250)
                 .Value42(128)
                 .Values44And46(44, 46)
                 .Index48(127)
                 .Value50(0x0050)
                 .Text52("Greetings")
                 .Text314("Farewell")
                 .Value382(382)
                 .Build(),
             "Di"},
            {134, PersonalityWriter(kFull).ShipClass(895).Value42(127).Index48(130).Build(), "Ed"},
            {135,
             [] {
                 PersonalityWriter w(kFull);
                 w.Raw().Fill(52, 332, 'a');  // through the colour field, no NUL before the end
                 return w.Build();
             }(),
             "Fa"},
        };
    }

    // Table entries start at id 128, so Dude(134) is entry 6. An id below 128 would index before
    // the start.
    const game::DudeDef& Dude(std::int16_t id) const { return tables_.dude_defs[id - 128]; }
    const game::Personality& Personality(std::int16_t id) const { return tables_.personalities[id - 128]; }

    testkit::TempInstallRoot sandbox_;
    game::ScenarioTables tables_;
};

TEST_F(PopulationLoadTest, DudeGovernmentsAndShipClasses) {
    const game::DudeDef& mixed = Dude(128);
    EXPECT_TRUE(mixed.loaded);
    EXPECT_EQ(mixed.value_0, -3);
    EXPECT_EQ(mixed.government, 400);  // outside 128..383: kept raw
    EXPECT_EQ(mixed.value_4, 4);
    EXPECT_EQ(mixed.value_6, 6);
    // Ids 128..895 become indices, so 130 gives 2 and 895 gives 767, and the retired class gives
    // -1. Ids outside that range (0, 896, 127, -5) stay raw. A 0 is therefore ambiguous: in slot 1
    // and the unused slots it is the raw 0, in slot 15 it is class 128.
    const std::array<std::int16_t, 16> classes = {-1, 0, 2, 767, 896, 127, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(mixed.ship_classes, classes);
    // Each probability stays in its slot whatever became of the class: the retired class in slot 0
    // keeps its 50, and slot 15 its 99 despite the gap before it.
    const std::array<std::int16_t, 16> probabilities = {50, 10, 40, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 99};
    EXPECT_EQ(mixed.probabilities, probabilities);

    struct GovernmentRow {
        std::int16_t id;
        std::int16_t government;
    };
    // 200 gives 72 and 383 gives 255, the last index; 384 and 127 lie just outside and stay raw.
    // Row 134 shows that 88 bytes are enough to load.
    for (const GovernmentRow row : {GovernmentRow{129, 72}, GovernmentRow{130, 255}, GovernmentRow{131, 384},
                                    GovernmentRow{132, 127}, GovernmentRow{134, 2}}) {
        SCOPED_TRACE("dude " + std::to_string(row.id));
        EXPECT_TRUE(Dude(row.id).loaded);
        EXPECT_EQ(Dude(row.id).government, row.government);
    }
    // 87 bytes: the default record, not loaded, yet stored and counted.
    EXPECT_EQ(Dude(133), game::DudeDef{});
    // No resource has the matching id, 328, so the entry keeps its defaults, equal to those of the
    // record that was too short.
    EXPECT_EQ(tables_.dude_defs[200], game::DudeDef{});
}

TEST_F(PopulationLoadTest, PersonalityFieldsAndGroups) {
    const game::Personality& vex = Personality(128);
    EXPECT_TRUE(vex.loaded);
    EXPECT_EQ(vex.value_fixed_1, 1);
    // The archive name is used for a personality; the record itself holds no name in these rows.
    EXPECT_EQ(vex.name, "Vex");
    EXPECT_EQ(vex.government, 2);
    EXPECT_EQ(vex.ship_class, 0);  // outside the ship-class ids: the first class, not none
    // Slots 0 and 1 both list weapon 130, index 2. The later one replaces the earlier 2 and 10;
    // adding them would give 7 and 30.
    EXPECT_EQ(vex.weapon_counts[2], 5);
    EXPECT_EQ(vex.weapon_ammo[2], 20);
    // 383 - 128 = 255. Its ammo of 0 is kept as listed, and the count alone marks the weapon as
    // carried.
    EXPECT_EQ(vex.weapon_counts[255], 1);
    EXPECT_EQ(vex.weapon_ammo[255], 0);
    int listed = 0;
    for (std::size_t slot = 0; slot < vex.weapon_counts.size(); ++slot) {
        // An entry counts once if either number is set, so a stray count or ammo from the rejected
        // weapon 127 would show up wherever it landed.
        listed += vex.weapon_counts[slot] != 0 || vex.weapon_ammo[slot] != 0 ? 1 : 0;
    }
    EXPECT_EQ(listed, 2);  // 127 is no weapon id
    // Each 8-bit component drops its low three bits: 0xF8 and 0xFC both give 31, and 0x08 gives 1.
    EXPECT_EQ(vex.colour_5bit, (game::TeskRgbColor{31, 31, 1}));
    EXPECT_EQ(vex.hail_value_308, 3);
    // The -4 is raised to 0, and the percentage of 150 below is cut to 100.
    EXPECT_EQ(vex.hail_value_310, 0);
    EXPECT_EQ(vex.hail_percent_312, 100);

    const game::Personality& ada = Personality(129);  // 383 bytes
    // One byte short of loading: the ship class written in the record is ignored, but the name is
    // still set since it comes from the resource, not from the bytes.
    EXPECT_FALSE(ada.loaded);
    EXPECT_EQ(ada.ship_class, -1);
    EXPECT_EQ(ada.name, "Ada");

    EXPECT_EQ(Personality(130).ship_class, -1);  // the retired class
    // The name ends before the semicolon and the space in front of it is dropped, so "Vex ;the
    // second" equals the name of personality 128.
    EXPECT_EQ(Personality(130).name, "Vex");
    // The group is the index of the first personality with the same name. Entry 2 joins entry 0,
    // while a unique name gives the entry's own index: 1 for Ada, even though she is not loaded,
    // and 3 for Bo.
    EXPECT_EQ(Personality(130).group_index, 0);
    EXPECT_EQ(vex.group_index, 0);
    EXPECT_EQ(ada.group_index, 1);
    EXPECT_EQ(Personality(131).group_index, 3);

    const game::Personality& bo = Personality(131);
    EXPECT_EQ(bo.ship_class, 2);
    // Government 400 becomes -1 here, whereas a düde keeps the same number raw.
    EXPECT_EQ(bo.government, -1);
    EXPECT_EQ(bo.hail_value_308, -1);  // no hail value: the other two are dropped
    EXPECT_EQ(bo.hail_value_310, 0);
    EXPECT_EQ(bo.hail_percent_312, 0);

    const game::Personality& cy = Personality(132);
    // 127 lies below the class ids and falls back to class 0, as 1000 did above; only the retired
    // class gave -1.
    EXPECT_EQ(cy.ship_class, 0);
    EXPECT_EQ(cy.government, 255);
    EXPECT_EQ(cy.hail_value_308, 2);
    EXPECT_EQ(cy.hail_value_310, 7);
    EXPECT_EQ(cy.hail_percent_312, 0);

    const game::Personality& di = Personality(133);
    EXPECT_EQ(di.value_0, -7);
    EXPECT_EQ(di.value_4, -1);
    EXPECT_EQ(di.value_6, 6);
    EXPECT_EQ(di.value_8, 8);
    EXPECT_EQ(di.ship_class, 0);
    EXPECT_EQ(di.flags, -0x01020304);
    // The stored number is in hundredths: 250 / 100 = 2.5.
    EXPECT_FLOAT_EQ(di.factor_40, 2.5f);
    // Kept as the raw id, with 127 turning into -1 for Ed below. The index at 48 has the same
    // lower limit but is reduced by 128, so 130 becomes 2 there.
    EXPECT_EQ(di.value_42, 128);
    EXPECT_EQ(di.value_44, 44);
    EXPECT_EQ(di.value_46, 46);
    EXPECT_EQ(di.index_48, -1);
    EXPECT_EQ(di.value_50, 0x0050);
    EXPECT_EQ(di.text_52, "Greetings");
    EXPECT_EQ(di.text_314, "Farewell");
    EXPECT_EQ(di.value_382, 382);
    // This row writes no hail values, so the first reads 0 and is turned into -1, just as Bo's
    // explicit 0 is.
    EXPECT_EQ(di.hail_value_308, -1);
    EXPECT_EQ(di.colour_5bit, (game::TeskRgbColor{0, 0, 0}));

    const game::Personality& ed = Personality(134);
    // 895 is the last class id: 895 - 128 = 767.
    EXPECT_EQ(ed.ship_class, 767);
    EXPECT_EQ(ed.value_42, -1);
    EXPECT_EQ(ed.index_48, 2);

    // Both texts stop at their bound when no NUL comes first.
    const game::Personality& fa = Personality(135);
    // The letters run on for 332 bytes, so only the limit of 255 characters stops this text, and
    // 63 stops the later one.
    EXPECT_EQ(fa.text_52, std::string(255, 'a'));
    EXPECT_EQ(fa.text_314, std::string(63, 'a'));
    // Every byte of the colour is the letter 0x61, or 97, and 97 >> 3 = 12 for each component.
    EXPECT_EQ(fa.colour_5bit, (game::TeskRgbColor{0x61 >> 3, 0x61 >> 3, 0x61 >> 3}));
}

}  // namespace
