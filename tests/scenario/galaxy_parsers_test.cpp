// The stellar, system and nebula formats: resource bytes, written by the kit's record writers,
// to the fields they pin. Each table row is one rule; size rows come in pairs, one byte apart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/galaxy_writers.hpp"
#include "scenario/record_parsers.hpp"

namespace {

using game::StarSystem;
using game::Stellar;
using kit::StellarWriter;
using kit::SystemWriter;

// One table entry for the parameterised suites below. The suite parses `bytes` and hands the
// record to `check`, so a row carries its own expectations and new rules need no new test body.
template <typename Record>
struct Row {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // Checks use the EXPECT macros, which don't stop at the first mismatch, so one run of a row
    // reports every field that is off.
    std::function<void(const Record&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name as the
// parameter. The generated test names hold just an index, so this is what tells a reader which
// rule failed.
template <typename Record>
void PrintTo(const Row<Record>& row, std::ostream* os) {
    *os << row.name;
}

using StellarRow = Row<Stellar>;
using SystemRow = Row<StarSystem>;

// A value-parameterised suite is tied to one parameter type, so stellars and systems need a
// fixture class each even though both are empty.
class StellarParseTest : public ::testing::TestWithParam<StellarRow> {};

TEST_P(StellarParseTest, Reads) {
    GetParam().check(game::Stellar_Parse(GetParam().bytes));
}

// Builds the table once, when GoogleTest registers the tests. The rows outlive this function, so
// their checks must capture by value; a reference to a loop variable or a local would dangle by
// the time the test runs.
std::vector<StellarRow> StellarRows() {
    std::vector<StellarRow> rows;
    {
        StellarWriter w(kit::kStellarRecordLength);
        w.Position(10, -20)
            .Graphic(12)
            .Flags(0x12345678)
            .Tribute(250)
            .TechLevel(7)
            .Government(130)
            .Value26(333)
            .Index28(140)
            .DefenceCount(1050)
            .Flags2(0x1000)
            .IdList(0, 200)
            .IdList(1, 100)
            .Text54("Dock")
            .Text309("Far side")
            .Strength(5000)
            .DestroyedGraphic(9)
            .RegenDays(-1)
            .OnDestroy("b1")
            .ScheduleScript("b2");
        // Slot k gets k + 1, so a swapped or shifted slot shows up in the array comparison.
        for (std::size_t k = 0; k < 8; ++k)
            w.SpecialTech(k, static_cast<std::int16_t>(k + 1));
        // These fields are written straight at their byte offsets. The 16-bit ones hold their own
        // offset as the value, so a read from the wrong place names itself; 564564 does not fit in
        // 16 bits, which proves that the field at 564 is read as 32 bits.
        w.Raw().I16(22, 22).I16(24, 24).I16(34, 34).I16(36, 36).I32(564, 564564).I16(568, 568).I16(570, 570);
        rows.push_back({"every field of the long form", w.Build(), [](const Stellar& s) {
                            EXPECT_EQ(s.x, 10);
                            EXPECT_EQ(s.y, -20);
                            EXPECT_EQ(s.graphic, 12);
                            EXPECT_EQ(s.destroyed_graphic, 9);
                            EXPECT_EQ(s.flags, 0x12345678);
                            EXPECT_EQ(s.flags2, 0x1000);
                            EXPECT_EQ(s.tribute, 250);
                            EXPECT_EQ(s.tech_level, 7);
                            EXPECT_EQ(s.special_techs, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
                            // Government ids start at 128 and are stored as indexes: 130 - 128 =
                            // 2.
                            EXPECT_EQ(s.government, 2);
                            EXPECT_EQ(s.value_22, 22);
                            EXPECT_EQ(s.value_24, 24);
                            EXPECT_EQ(s.value_26, 333);
                            // Flag 0x1000 in flags2 makes this stellar a gate, and a gate copies
                            // value_26 into gate_value. The rows with 0x2000 and 0x0C00 below
                            // cover the other cases.
                            EXPECT_EQ(s.gate_value, 333);
                            EXPECT_TRUE(s.gate_flag);
                            // Also an id turned into an index: 140 - 128 = 12.
                            EXPECT_EQ(s.index_28, 12);
                            EXPECT_EQ(s.value_34, 34);
                            EXPECT_EQ(s.value_36, 36);
                            // The list keeps raw ids, so 200 is not turned into an index. The
                            // listed 100 and the six entries left at 0 come out as -1.
                            EXPECT_EQ(s.id_list, (std::array<std::int16_t, 8>{200, -1, -1, -1, -1, -1, -1, -1}));
                            EXPECT_EQ(s.value_564, 564564);
                            EXPECT_EQ(s.value_568, 568);
                            EXPECT_EQ(s.value_570, 570);
                            EXPECT_EQ(s.strength, 5000);
                            // Parsing starts the current strength at the full listed strength.
                            EXPECT_EQ(s.current_strength, 5000);
                            EXPECT_EQ(s.defence_count_listed, 1050);
                            // 1050 is above 1000, so it decodes to (1050 - 1000) / 10 = 5, while
                            // the listed number is kept beside it.
                            EXPECT_EQ(s.defence_count, 5);
                            EXPECT_EQ(s.regen_days, -1);
                            EXPECT_EQ(s.text_54, "Dock");
                            EXPECT_EQ(s.text_309, "Far side");
                            EXPECT_EQ(s.on_destroy, "b1");
                            EXPECT_EQ(s.schedule_script, "b2");
                            // The loader's and the flight code's fields stay untouched.
                            EXPECT_TRUE(s.name.empty());
                            EXPECT_FALSE(s.loaded);
                            // -1 means no system yet; parsing the stellar's own bytes can't tell
                            // which system lists it.
                            EXPECT_EQ(s.system_index, -1);
                        }});
    }
    rows.push_back({"a present but short resource reads 0 where the default is -1",
                    StellarWriter(4).Position(5, 6).Build(), [](const Stellar& s) {
                        EXPECT_EQ(s.x, 5);
                        EXPECT_EQ(s.y, 6);
                        EXPECT_EQ(s.value_26, 0);
                        EXPECT_EQ(s.government, -1);  // 0 is below the first id
                        EXPECT_EQ(s.graphic, 0);
                        // Fields read only from a size on keep their defaults.
                        EXPECT_EQ(s.destroyed_graphic, -1);
                        // Two kinds of field meet in this row. Those above read as 0 when their
                        // bytes are missing, while these are skipped as a whole below a certain
                        // resource size and so keep -1.
                        EXPECT_EQ(s.index_28, -1);
                        EXPECT_EQ(s.value_570, -1);
                        EXPECT_EQ(s.id_list, (std::array<std::int16_t, 8>{-1, -1, -1, -1, -1, -1, -1, -1}));
                    }});

    // Tribute: listed when positive, else a thousand per tech level, kept inside the 16-bit range.
    struct Tribute {
        // `listed` and `tech` go into the resource, `expected` is the parsed tribute.
        std::int16_t listed, tech, expected;
    };
    // Worked cases: tech 32 gives 32000, but 33 would give 33000 and is held at 32767, and -40 is
    // held at -32768. A listed -3 is not positive, so tech 2 gives 2000; a listed 700 wins over
    // tech 40.
    for (const Tribute t : {Tribute{0, 5, 5000}, Tribute{0, 32, 32000}, Tribute{0, 33, 32767}, Tribute{0, 40, 32767},
                            Tribute{-3, 2, 2000}, Tribute{700, 40, 700}, Tribute{0, -40, -32768}, Tribute{0, 0, 0}}) {
        rows.push_back({"tribute " + std::to_string(t.listed) + " at tech " + std::to_string(t.tech),
                        StellarWriter(14).Tribute(t.listed).TechLevel(t.tech).Build(),
                        [t](const Stellar& s) { EXPECT_EQ(s.tribute, t.expected); }});
    }

    // Listed defence counts above 1000 are encoded in tens.
    struct Defence {
        std::int16_t listed;
        std::int32_t expected;
    };
    // Up to 1000 the count is taken as it stands, negatives included. From 1001 to 10000 the
    // expected values are (listed - 1000) / 10, truncated: 1001 gives 0 and 10000 gives 900. Above
    // that 10000 is subtracted instead: 10100 gives 10 and 32767 gives 22767 / 10 = 2276.
    for (const Defence d : {Defence{1000, 1000}, Defence{1001, 0}, Defence{1050, 5}, Defence{10000, 900},
                            Defence{10100, 10}, Defence{32767, 2276}, Defence{-5, -5}}) {
        rows.push_back({"defence count " + std::to_string(d.listed),
                        StellarWriter(kit::kStellarRecordLength).DefenceCount(d.listed).Build(), [d](const Stellar& s) {
                            EXPECT_EQ(s.defence_count_listed, d.listed);
                            EXPECT_EQ(s.defence_count, d.expected);
                        }});
    }

    // One value just above the range 0 to 255 and one below it. Both graphics follow the same
    // rule, so one row covers the pair; the next row pins 255 as the last valid number.
    for (const std::int16_t graphic : {std::int16_t{256}, std::int16_t{-3}}) {
        rows.push_back({"graphic " + std::to_string(graphic) + " is none",
                        StellarWriter(kit::kStellarRecordLength).Graphic(graphic).DestroyedGraphic(graphic).Build(),
                        [](const Stellar& s) {
                            EXPECT_EQ(s.graphic, -1);
                            EXPECT_EQ(s.destroyed_graphic, -1);
                        }});
    }
    rows.push_back({"graphic 255 is kept", StellarWriter(kit::kStellarRecordLength).Graphic(255).Build(),
                    [](const Stellar& s) { EXPECT_EQ(s.graphic, 255); }});
    // 30 bytes is the smallest size at which index_28 is read, so this row also sits on that
    // threshold.
    rows.push_back({"government 127 is none, 128 the first", StellarWriter(30).Government(127).Index28(128).Build(),
                    [](const Stellar& s) {
                        EXPECT_EQ(s.government, -1);
                        EXPECT_EQ(s.index_28, 0);
                    }});
    // 0x2000 alone is enough to set the gate flag, and the negative value_26 is copied unchanged.
    // 34 bytes is the least that lets flags2 be read.
    rows.push_back({"a wormhole is a gate", StellarWriter(34).Flags2(0x2000).Value26(-7).Build(), [](const Stellar& s) {
                        EXPECT_TRUE(s.gate_flag);
                        EXPECT_EQ(s.gate_value, -7);
                    }});
    // The bits 0x0400 and 0x0800 leave gate_value at 0, although value_26 itself is still read.
    rows.push_back(
        {"other second flags are no gate", StellarWriter(34).Flags2(0x0C00).Value26(-7).Build(), [](const Stellar& s) {
             EXPECT_FALSE(s.gate_flag);
             EXPECT_EQ(s.gate_value, 0);
             EXPECT_EQ(s.value_26, -7);
         }});

    // Size thresholds, one byte apart.
    auto pair = [&rows](const std::string& name, std::size_t short_length,
                        const std::function<void(StellarWriter&)>& write,
                        const std::function<void(const Stellar&, bool)>& check) {
        // Emits two rows that differ by a single byte of length. The same `write` runs on both, so
        // on the short one it may address bytes past the end; `check` learns from its flag whether
        // to expect the written value or the default.
        for (const bool long_enough : {false, true}) {
            StellarWriter w(short_length + (long_enough ? 1 : 0));
            write(w);
            // `check` is copied into the row because the parameter it came from is gone once
            // `pair` returns.
            rows.push_back({name + (long_enough ? " (one byte longer)" : " (short)"), w.Build(),
                            [check, long_enough](const Stellar& s) { check(s, long_enough); }});
        }
    };
    // Both bytes of 0x0204 are nonzero, so a value put together from one byte would match neither
    // expected result.
    pair(
        "flags2 needs 34 bytes", 33, [](StellarWriter& w) { w.Flags2(0x0204); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.flags2, read ? 0x0204 : 0); });
    // Numbers are stored high byte first: 0 then 140 is id 140, hence index 12. With 29 bytes the
    // low byte is missing and the default -1 stays.
    pair(
        "index_28 needs 30 bytes", 29, [](StellarWriter& w) { w.Raw().U8(28, 0).U8(29, 140); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.index_28, read ? 12 : -1); });
    // value_34 lies wholly inside the 37 bytes and still reads 0, which shows that one size check
    // guards both values together.
    pair(
        "values 34 and 36 need 38 bytes", 37, [](StellarWriter& w) { w.Raw().I16(34, 4).U8(36, 0); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.value_34, read ? 4 : 0); });
    // Eight two-byte entries that end with byte 53 start at byte 38, so the first entry is present
    // even in the short form. The list is read whole or left at -1.
    pair(
        "id_list needs 54 bytes", 53, [](StellarWriter& w) { w.IdList(0, 300); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.id_list[0], read ? 300 : -1); });
    pair(
        "value_570 needs 572 bytes", 571, [](StellarWriter& w) { w.Raw().U8(570, 0).U8(571, 5); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.value_570, read ? 5 : -1); });
    // One threshold covers both fields and what is derived from them. 20 is not above 1000, so the
    // decoded count equals the listed one.
    pair(
        "strength and defence need 576 bytes", 575, [](StellarWriter& w) { w.Strength(900).DefenceCount(20); },
        [](const Stellar& s, bool read) {
            EXPECT_EQ(s.strength, read ? 900 : 0);
            EXPECT_EQ(s.current_strength, read ? 900 : 0);
            EXPECT_EQ(s.defence_count_listed, read ? 20 : 0);
            EXPECT_EQ(s.defence_count, read ? 20 : 0);
        });
    // The field takes bytes 576 and 577, high byte first, so the shorter resource lacks just the
    // 7.
    pair(
        "destroyed_graphic needs 578 bytes", 577, [](StellarWriter& w) { w.Raw().U8(576, 0).U8(577, 7); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.destroyed_graphic, read ? 7 : -1); });
    pair(
        "regen_days needs 838 bytes", 837, [](StellarWriter& w) { w.RegenDays(30); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.regen_days, read ? 30 : 0); });
    // The text starts at byte 837, so "b9" is complete in both rows. What decides is the size of
    // the resource, not where the text ends.
    pair(
        "schedule_script needs 1093 bytes", 1092, [](StellarWriter& w) { w.ScheduleScript("b9"); },
        [](const Stellar& s, bool read) { EXPECT_EQ(s.schedule_script, read ? "b9" : ""); });
    // The eight techs are read in two groups. Slots 0 to 2 are there at either length, as slot 2
    // shows with 10 + 2 = 12, while slots 3 to 7 switch together when the last byte is added.
    pair(
        "the last five special techs need 1102 bytes", 1101,
        [](StellarWriter& w) {
            for (std::size_t k = 0; k < 8; ++k)
                w.SpecialTech(k, static_cast<std::int16_t>(10 + k));
        },
        [](const Stellar& s, bool read) {
            EXPECT_EQ(s.special_techs[2], 12);
            EXPECT_EQ(s.special_techs[3], read ? 13 : 0);
            EXPECT_EQ(s.special_techs[6], read ? 16 : 0);
            EXPECT_EQ(s.special_techs[7], read ? 17 : 0);
        });

    // Bounded texts stop before their bound when no NUL comes first.
    rows.push_back({"bounded texts stop before their bound",
                    StellarWriter(kit::kStellarRecordLength)
                        .Text54(std::string(300, 'a'))
                        .Text309(std::string(300, 'b'))
                        .OnDestroy(std::string(300, 'c'))
                        .ScheduleScript(std::string(300, 'd'))
                        .Build(),
                    [](const Stellar& s) {
                        // A 300-character text overruns its field, and the setters called later
                        // overwrite the part that reaches into theirs. No NUL is left inside the
                        // first field, so the bound alone ends it: 308 - 54 = 254 characters.
                        EXPECT_EQ(s.text_54, std::string(254, 'a'));          // bytes 54..307
                        EXPECT_EQ(s.text_309, std::string(254, 'b'));         // 309..562
                        EXPECT_EQ(s.on_destroy, std::string(254, 'c'));       // 582..835
                        EXPECT_EQ(s.schedule_script, std::string(254, 'd'));  // 837..1090
                    }});
    // The resource ends before the bound here: 100 - 54 = 46 characters.
    rows.push_back({"a text without NUL runs to the end", StellarWriter(100).Text54(std::string(80, 'z')).Build(),
                    [](const Stellar& s) { EXPECT_EQ(s.text_54, std::string(46, 'z')); }});
    return rows;
}

// GoogleTest accepts only letters, digits and underscores in these names, and the row names
// contain spaces, so the index is used. Inserting a row shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Rows, StellarParseTest, ::testing::ValuesIn(StellarRows()),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

class SystemParseTest : public ::testing::TestWithParam<SystemRow> {};

TEST_P(SystemParseTest, Reads) {
    GetParam().check(game::StarSystem_Parse(GetParam().bytes));
}

// The system table follows the same rules as the stellar one: rows own their bytes and their
// checks capture by value.
std::vector<SystemRow> SystemRows() {
    std::vector<SystemRow> rows;
    {
        SystemWriter w(kit::kSystemRecordLength);
        w.Position(-300, 400)
            .Link(0, 129)
            .Link(15, 0)
            .Stellar(0, 200)
            .Stellar(15, 131)
            .Dude(0, 200, 30)
            .Dude(7, 210, 30)
            .Personality(0, 1150, 150)
            .Personality(1, 1151, -5)
            .Personality(7, 128, 40)
            .AvgShips(6)
            .Government(130)
            .ColourBytes(0x11, 0x22, 0x33)
            .Index406(133)
            .Value410(0)
            .Text150("Inner");
        // As with the stellar, each value equals its own byte offset.
        w.Raw().I16(104, 104).I16(106, 106).I16(108, 108).I16(146, 146).I16(148, 148).I16(408, 408);
        rows.push_back(
            {"every field", w.Build(), [](const StarSystem& s) {
                 EXPECT_EQ(s.x, -300);
                 EXPECT_EQ(s.y, 400);
                 EXPECT_EQ(s.links[0], 129);
                 EXPECT_EQ(s.links[1], 0);
                 EXPECT_EQ(s.links[15], 0);  // the loader prunes and rewrites links, not the parser
                 EXPECT_EQ(s.stellars[0], 200);
                 EXPECT_EQ(s.stellars[1], 0);
                 EXPECT_EQ(s.stellars[15], 131);
                 // Dude ids become indexes from 128 (200 gives 72, 210 gives 82) and stay in the
                 // slot they were written to; the unused slots between hold -1. The probabilities
                 // 30 and 30 sum to 60 and are scaled to 50 each.
                 EXPECT_EQ(s.dude_indexes, (std::array<std::int16_t, 8>{72, -1, -1, -1, -1, -1, -1, 82}));
                 EXPECT_EQ(s.dude_probabilities, (std::array<std::int16_t, 8>{50, 0, 0, 0, 0, 0, 0, 50}));
                 // 1150 - 128 = 1022, with its probability of 150 cut to 100. The entry 1151 with
                 // -5 leaves its slot empty. Unlike dudes, personalities are not scaled to a sum
                 // of 100: the 40 stays 40.
                 EXPECT_EQ(s.personality_indexes, (std::array<std::int16_t, 8>{1022, -1, -1, -1, -1, -1, -1, 0}));
                 EXPECT_EQ(s.personality_probabilities, (std::array<std::int16_t, 8>{100, 0, 0, 0, 0, 0, 0, 40}));
                 EXPECT_EQ(s.avg_ships, 6);
                 EXPECT_EQ(s.government, 2);
                 EXPECT_EQ(s.value_104, 104);
                 EXPECT_EQ(s.value_106, 106);
                 EXPECT_EQ(s.value_108, 108);
                 EXPECT_EQ(s.colour, 0x332211u);  // as written: byte 144 high, byte 142 low
                 EXPECT_EQ(s.value_146, 146);
                 EXPECT_EQ(s.value_148, 148);
                 // 133 - 128 = 5. Because this index is valid, the written 0 in value_410 is
                 // raised to 1; a later row shows it untouched without one.
                 EXPECT_EQ(s.index_406, 5);
                 EXPECT_EQ(s.value_408, 408);
                 EXPECT_EQ(s.value_410, 1);  // a reinforcement fleet comes at least every day
                 EXPECT_EQ(s.text_150, "Inner");
                 EXPECT_EQ(s.indirect_count, 0);
                 // Parsing leaves `present` and `twin_leader` at their defaults, since both depend
                 // on more than this one record.
                 EXPECT_FALSE(s.present);
                 EXPECT_EQ(s.twin_leader, -1);
             }});
    }
    struct Dudes {
        std::string name;
        // Pairs of dude id and probability. Entry j goes into slot j of the record, which has
        // eight slots, so a row may list at most eight.
        std::vector<std::pair<std::int16_t, std::int16_t>> entries;
        std::array<std::int16_t, 8> probabilities;
    };
    // Scaling is probability * 100 / sum, truncated, and the rest is not handed out again: 30 of
    // 90 gives 33 three times, 99 in total. In the last row the valid ranges are 128 to 639 and
    // -383 to -128, so just 639 counts; its 10 is the whole sum and becomes 100, still in slot 4.
    for (const Dudes& d : std::vector<Dudes>{
             {"a sum of 100 stays", {{200, 100}}, {100, 0, 0, 0, 0, 0, 0, 0}},
             {"a sum of 60 is scaled", {{200, 30}, {210, 30}}, {50, 50, 0, 0, 0, 0, 0, 0}},
             {"a sum of 90 is scaled and truncated", {{200, 30}, {210, 30}, {220, 30}}, {33, 33, 33, 0, 0, 0, 0, 0}},
             {"thirds truncate down", {{200, 1}, {210, 2}}, {33, 66, 0, 0, 0, 0, 0, 0}},
             {"ids outside both ranges are skipped",
              {{127, 50}, {640, 50}, {-127, 5}, {-384, 5}, {639, 10}},
              {0, 0, 0, 0, 100, 0, 0, 0}},
         }) {
        SystemWriter w(kit::kSystemRecordLength);
        for (std::size_t j = 0; j < d.entries.size(); ++j)
            w.Dude(j, d.entries[j].first, d.entries[j].second);
        rows.push_back({"dudes: " + d.name, w.Build(), [d](const StarSystem& s) {
                            EXPECT_EQ(s.dude_probabilities, d.probabilities);
                            // Also proves that -127 and -384, which lie just outside the negative
                            // range, don't reach the indirect list.
                            EXPECT_EQ(s.indirect_count, 0);
                        }});
    }
    rows.push_back({"negative dude ids go to the indirect list",
                    SystemWriter(kit::kSystemRecordLength)
                        .Dude(0, -130, 20)
                        .Dude(1, 300, 40)
                        .Dude(2, -383, 7)
                        .Dude(3, -128, 1)
                        .Build(),
                    [](const StarSystem& s) {
                        EXPECT_EQ(s.indirect_count, 3);
                        // A negative id maps to -id - 128: -130 gives 2, -383 gives 255 and -128
                        // gives 0. Unlike direct entries these are packed to the front, so slots
                        // 0, 2 and 3 become 0, 1 and 2.
                        EXPECT_EQ(s.indirect_values, (std::array<std::int16_t, 8>{2, 255, 0, -1, -1, -1, -1, -1}));
                        EXPECT_EQ(s.indirect_probabilities, (std::array<std::int16_t, 8>{20, 7, 1, 0, 0, 0, 0, 0}));
                        // 20 + 7 + 1 = 28. The indirect probabilities are kept as listed and their
                        // sum is stored beside them.
                        EXPECT_EQ(s.indirect_probability_sum, 28);
                        // Only the direct entry counts toward the percentages: 40 alone becomes 100.
                        EXPECT_EQ(s.dude_indexes[1], 172);
                        EXPECT_EQ(s.dude_probabilities[1], 100);
                        EXPECT_EQ(s.dude_indexes[0], -1);
                    }});
    // Both edges of the valid range 128 to 383, one id to either side, giving indexes 0 to 255.
    for (const auto& [id, expected] :
         std::vector<std::pair<std::int16_t, std::int16_t>>{{127, -1}, {128, 0}, {383, 255}, {384, -1}}) {
        rows.push_back({"government " + std::to_string(id), SystemWriter(104).Government(id).Build(),
                        [expected](const StarSystem& s) { EXPECT_EQ(s.government, expected); }});
    }
    rows.push_back({"a short resource reads 0 where the default is -1", SystemWriter(4).Position(1, 2).Build(),
                    [](const StarSystem& s) {
                        EXPECT_EQ(s.value_104, 0);
                        EXPECT_EQ(s.stellars[0], 0);
                        EXPECT_EQ(s.personality_indexes[0], -1);  // 0 is no personality id
                        EXPECT_EQ(s.index_406, -1);
                        EXPECT_EQ(s.colour, 0u);
                    }});
    // The three colour bytes sit at 142 to 144 and are present in full, but the field runs to byte
    // 145, so a resource one byte short gives no colour at all.
    rows.push_back({"the colour needs 146 bytes", SystemWriter(145).ColourBytes(1, 2, 3).Build(),
                    [](const StarSystem& s) { EXPECT_EQ(s.colour, 0u); }});
    // 100 is below the first id 128, so there is no index and the minimum of 1 is not applied:
    // even -4 passes through.
    rows.push_back({"without a reinforcement fleet value_410 is kept",
                    SystemWriter(kit::kSystemRecordLength).Index406(100).Value410(-4).Build(), [](const StarSystem& s) {
                        EXPECT_EQ(s.index_406, -1);
                        EXPECT_EQ(s.value_410, -4);
                    }});
    rows.push_back({"index_406 needs 408 bytes", SystemWriter(407).Index406(133).Build(),
                    [](const StarSystem& s) { EXPECT_EQ(s.index_406, -1); }});
    // This text has no bound of its own. It starts at byte 150 and takes the remaining 262 bytes,
    // running over the fields from 406 on, which is why the row checks nothing else.
    rows.push_back({"text_150 runs to the end",
                    SystemWriter(kit::kSystemRecordLength).Text150(std::string(300, 't')).Build(),
                    [](const StarSystem& s) { EXPECT_EQ(s.text_150, std::string(262, 't')); }});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, SystemParseTest, ::testing::ValuesIn(SystemRows()),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// Nebulae are few enough in fields to compare as whole records, so a row holds an expected value
// instead of a check.
struct NebulaRow {
    std::string name;
    std::vector<std::uint8_t> bytes;
    game::Nebula expected;
};

TEST(NebulaParseTest, ReadsTheRectangleAndTheTexts) {
    // Longer than the space for on_explore, so no NUL ends the text before its bound or the end of
    // the resource.
    const std::string long_text(300, 'e');
    // A number with just one of its two bytes reads 0: the single 0xFF of -1 is dropped.
    // on_explore starts at byte 263, so 300 bytes leave 37 characters and the bound at 518 leaves
    // 255. active_test starts at byte 8, so 400 characters fill bytes 8 to 407, and on_explore
    // sees the last 408 - 263 = 145 of them.
    const std::vector<NebulaRow> rows = {
        {"full",
         kit::NebulaWriter(kit::kNebulaRecordLength).Rect(-10, 20, 300, 400).ActiveTest("b1").OnExplore("b2").Build(),
         {-10, 20, 300, 400, "b1", "b2", false, false}},
        {"one byte", kit::NebulaWriter(1).Rect(-1, -1, -1, -1).Build(), {0, 0, 0, 0, "", "", false, false}},
        {"three bytes", kit::NebulaWriter(3).Rect(9, 9, 9, 9).Build(), {9, 0, 0, 0, "", "", false, false}},
        {"300 bytes, no NUL after 263",
         kit::NebulaWriter(300).OnExplore(long_text).Build(),
         {0, 0, 0, 0, "", std::string(37, 'e'), false, false}},
        {"on_explore stops before 518",
         kit::NebulaWriter(kit::kNebulaRecordLength).OnExplore(long_text).Build(),
         {0, 0, 0, 0, "", std::string(255, 'e'), false, false}},
        {"active_test runs to its NUL, over the other text",
         kit::NebulaWriter(kit::kNebulaRecordLength).ActiveTest(std::string(400, 'a')).Build(),
         {0, 0, 0, 0, std::string(400, 'a'), std::string(145, 'a'), false, false}},
    };
    for (const NebulaRow& row : rows) {
        // The comparison covers the whole record, including the two flags that parsing must leave
        // false. The name is added to the message because these rows share one test.
        EXPECT_EQ(game::Nebula_Parse(row.bytes), row.expected) << row.name;
    }
}

}  // namespace
