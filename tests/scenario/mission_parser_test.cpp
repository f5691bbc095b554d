// The "mïsn" parser on records built at exact lengths: the clamps applied after every read, the raw
// copy with its event scripts, the offsets read under two names, and the fields read only above a
// size, each threshold a pair of rows one byte apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/mission_writers.hpp"
#include "record_cases.hpp"
#include "scenario/record_parsers.hpp"

namespace {

using kit::MissionWriter;
using scenario_test::RecordCase;
using Bytes = std::vector<std::uint8_t>;

// Feeds hand-built records to game::MissionDef_Parse and checks the MissionDef that comes back,
// one named row per rule. A row joins a name, the record's bytes and a check that looks at the
// fields the row is about, and RunRecordCases gets the whole table together with the parse
// function. Rows on clamps use a record of kFull bytes, so no field is cut off, while rows on size
// give the writer an exact length. A field past the end reads as 0, so threshold rows write
// nonzero values to tell a read from a skip. Rows share no state.
constexpr std::size_t kFull = kit::kMissionRecordLength;

// Bytes that are never 0, so that a copy is told from the zero fill.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The values run from 1 to 251 and then repeat: index 0 gives 1, index 250 gives 251 and
        // index 251 gives 1 again. A copy taken from the wrong offset therefore mismatches unless
        // it is off by a multiple of 251. The value depends on the index alone, so a shorter
        // pattern is a prefix of a longer one.
        bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    }
    return bytes;
}

// Copies one block out of the raw array so that gtest can compare it as a whole vector. The
// iterators are not range checked: offset + size must not exceed game::kMissionRawSize.
Bytes RawBlock(const game::MissionDef& m, std::size_t offset, std::size_t size) {
    return Bytes(m.raw.begin() + static_cast<std::ptrdiff_t>(offset),
                 m.raw.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

TEST(MissionParseTest, FieldsAndSizeThresholds) {
    const std::vector<RecordCase<game::MissionDef>> cases = {
        {"offer stellar -5", MissionWriter(kFull).OfferStellar(-5).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.offer_stellar, -1); }},
        {"offer stellar -31999", MissionWriter(kFull).OfferStellar(-31999).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.offer_stellar, -1); }},
        {"offer stellar -32000 (never offered)", MissionWriter(kFull).OfferStellar(-32000).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.offer_stellar, -32000); }},
        {"offer stellar -32768", MissionWriter(kFull).OfferStellar(-32768).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.offer_stellar, -32768); }},
        {"offer stellar -1", MissionWriter(kFull).OfferStellar(-1).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.offer_stellar, -1); }},
        {"offer stellar 300", MissionWriter(kFull).OfferStellar(300).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.offer_stellar, 300); }},
        {"value 4 of -2", MissionWriter(kFull).Value4(-2).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.value_4, 0); }},
        {"value 4 of 7", MissionWriter(kFull).Value4(7).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.value_4, 7); }},
        {"abort word 256", MissionWriter(kFull).CanAbort(256).Build(),
         [](const game::MissionDef& m) { EXPECT_TRUE(m.can_abort); }},
        {"abort word 1", MissionWriter(kFull).CanAbort(1).Build(),
         [](const game::MissionDef& m) { EXPECT_TRUE(m.can_abort); }},
        {"abort word 0", MissionWriter(kFull).CanAbort(0).Build(),
         [](const game::MissionDef& m) { EXPECT_FALSE(m.can_abort); }},
        {"a 1000-byte mission",
         [] {
             // The lambda is called on the spot, so the row still stores finished bytes. A named
             // writer is needed because both Raw() and Build() are called on it.
             MissionWriter w(1000);
             w.Raw().Bytes(0, Pattern(1000));
             return w.Build();
         }(),
         [](const game::MissionDef& m) {
             EXPECT_EQ(RawBlock(m, 0, 1000), Pattern(1000));
             // The record fills the first 1000 bytes of raw and the remainder must stay zero. The
             // pattern holds no 0, so the edge between copy and fill is exact.
             EXPECT_EQ(RawBlock(m, 1000, game::kMissionRawSize - 1000), Bytes(game::kMissionRawSize - 1000, 0));
             // Failure, abort and ship done lie past the end: empty blocks.
             for (const std::size_t k : {3, 4, 5}) {
                 EXPECT_EQ(RawBlock(m, game::kMissionScriptOffsets[k], game::kMissionScriptSize),
                           Bytes(game::kMissionScriptSize, 0))
                     << "script " << k;
             }
         }},
        {"raw keeps the first 1970 bytes of a longer mission",
         [] {
             MissionWriter w(2100);
             // Bytes 1970 to 2099 have no place in raw. The check compares with Pattern(kFull),
             // which equals the start of the longer pattern, and so also requires kFull and
             // game::kMissionRawSize to be the same size.
             w.Raw().Bytes(0, Pattern(2100));
             return w.Build();
         }(),
         [](const game::MissionDef& m) { EXPECT_EQ(RawBlock(m, 0, game::kMissionRawSize), Pattern(kFull)); }},
        {"the accept script is 255 raw bytes, NUL bytes included",
         [] {
             MissionWriter w(kFull);
             w.Script(0, "b12").Script(1, "decline");
             // Script 0 starts at 347. "b12" ends at 349, this text starts at 357 after a gap of
             // zero bytes, and 'z' sits at 601, the last of the 255 bytes. A copy that stopped at
             // the first NUL would lose both.
             w.Raw().Text(347 + 10, "after the NUL").U8(347 + 254, 'z');
             return w.Build();
         }(),
         [](const game::MissionDef& m) {
             Bytes expected(game::kMissionScriptSize, 0);
             const std::string head = "b12";
             const std::string tail = "after the NUL";
             std::copy(head.begin(), head.end(), expected.begin());
             std::copy(tail.begin(), tail.end(), expected.begin() + 10);
             expected[254] = 'z';
             EXPECT_EQ(RawBlock(m, 347, game::kMissionScriptSize), expected);
             // 347 + 255 = 602, so no padding separates the two scripts. A block read one byte too
             // long would take in this 'd'.
             EXPECT_EQ(m.raw[602], 'd');  // the decline script follows directly
         }},
        {"require bits high at 1625 bytes", MissionWriter(1625).RequireBits(7, 9).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.require_bits_high, 0); }},
        {"require bits high at 1626 bytes", MissionWriter(1626).RequireBits(7, 9).Build(),
         [](const game::MissionDef& m) {
             // The high word ends at byte 1625, so 1626 bytes are just enough for it. The low word
             // was written as 9 but needs 1630 bytes, which shows that each half has its own
             // threshold.
             EXPECT_EQ(m.require_bits_high, 7);
             EXPECT_EQ(m.require_bits_low, 0);
         }},
        {"require bits low at 1629 bytes", MissionWriter(1629).RequireBits(7, 9).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.require_bits_low, 0); }},
        {"a 1630-byte mission", MissionWriter(1630).RequireBits(7, 9).Value1630(5).Build(),
         [](const game::MissionDef& m) {
             EXPECT_EQ(m.require_bits_low, 9);
             // The two-byte value at 1630 needs 1632 bytes, so a record that ends right after the
             // low require bits leaves it at 0.
             EXPECT_EQ(m.value_1630, 0);
         }},
        {"value 1630 at 1631 bytes", MissionWriter(1631).Value1630(5).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.value_1630, 0); }},
        {"value 1630 at 1632 bytes", MissionWriter(1632).Value1630(5).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.value_1630, 5); }},
        {"value 1952 at 1953 bytes", MissionWriter(1953).Value1952(6).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.value_1952, 0); }},
        {"value 1952 at 1954 bytes", MissionWriter(1954).Value1952(6).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.value_1952, 6); }},
        {"pay at 31 bytes", MissionWriter(31).Pay(25000).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.pay, 0); }},
        {"pay at 32 bytes", MissionWriter(32).Pay(25000).Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.pay, 25000); }},
        {"offsets read under two names",
         [] {
             MissionWriter w(kFull);
             // Each value written here must reach two fields of the MissionDef: 140 goes to
             // value_36 and ship_dude, -3 to value_34 and ship_system. A change to how one of a
             // pair is read has to be made to the other as well. The negative values also show
             // that -3, -4 and -7 pass through without a clamp.
             w.ShipGroup(140, 3).ShipSystem(-3).Flags(0x0102, -4);
             w.Raw().I16(52, -7);
             return w.Build();
         }(),
         [](const game::MissionDef& m) {
             EXPECT_EQ(m.value_34, -3);
             EXPECT_EQ(m.ship_system, -3);
             EXPECT_EQ(m.value_36, 140);
             EXPECT_EQ(m.ship_dude, 140);
             EXPECT_EQ(m.ship_count, 3);
             EXPECT_EQ(m.value_52, -7);
             EXPECT_EQ(m.value_52_copy, -7);
             EXPECT_EQ(m.value_80, 0x0102);
             EXPECT_EQ(m.flags_primary, 0x0102);
             EXPECT_EQ(m.value_82, -4);
             EXPECT_EQ(m.flags_secondary, -4);
         }},
        {"a short mission reads 0 where the default is -1",
         MissionWriter(40).TravelLocator(300).ReturnLocator(301).Build(),
         [](const game::MissionDef& m) {
             // Both locators fit in the 40 bytes and are read as written, which proves that the
             // zeros below come from the record's length or unwritten bytes and not from a parse
             // that gave up.
             EXPECT_EQ(m.travel_locator, 300);
             EXPECT_EQ(m.return_locator, 301);
             // Offset 8 lies inside the 40 bytes but was left unwritten, while offsets 42 and up
             // lie past the end. Both give 0, so the parser overwrites the -1 defaults even where
             // the record has no data.
             EXPECT_EQ(m.value_8, 0);
             EXPECT_EQ(m.value_42, 0);
             EXPECT_EQ(m.value_46, 0);
             EXPECT_EQ(m.value_50, 0);
             EXPECT_EQ(m.value_52_copy, 0);
             EXPECT_EQ(m.value_68, 0);
             EXPECT_EQ(m.value_88, 0);
             EXPECT_EQ(m.value_90, 0);
             EXPECT_EQ(m.second_ship_dude, 0);
             EXPECT_EQ(m.cargo_type, 0);
             EXPECT_EQ(m.pickup_mode, 0);
             EXPECT_EQ(m.spare, -1);  // not in the resource
             EXPECT_EQ(m.availability_test, "");
             EXPECT_FALSE(m.loaded);  // the loader's to set
         }},
        {"an empty mission",
         {},
         [](const game::MissionDef& m) {
             // An offer stellar of 0 is outside the clamp, which turns -5 and -31999 into -1 but
             // leaves 0 and above alone, so a record without bytes reads as stellar 0 and not as
             // -1.
             EXPECT_EQ(m.offer_stellar, 0);
             EXPECT_EQ(m.ship_dude, 0);
             EXPECT_EQ(m.raw, (std::array<std::uint8_t, game::kMissionRawSize>{}));
         }},
        {"every other field",
         MissionWriter(kFull)
             .Cargo(1000, 25)
             .CargoModes(2, 3)
             .ScanMask(0x0040)
             .ShipOrders(4, 5, 1)
             .TimeLimit(30)
             .SecondShipGroup(141, 2)
             .AvailabilityTest("b1 & !b2")
             .Build(),
         [](const game::MissionDef& m) {
             EXPECT_EQ(m.cargo_type, 1000);
             EXPECT_EQ(m.cargo_quantity, 25);
             EXPECT_EQ(m.pickup_mode, 2);
             EXPECT_EQ(m.drop_off_mode, 3);
             EXPECT_EQ(m.scan_mask, 0x0040);
             EXPECT_EQ(m.ship_goal, 4);
             EXPECT_EQ(m.ship_behavior, 5);
             EXPECT_EQ(m.ship_start, 1);
             EXPECT_EQ(m.time_limit, 30);
             EXPECT_EQ(m.second_ship_dude, 141);
             EXPECT_EQ(m.second_ship_count, 2);
             EXPECT_EQ(m.availability_test, "b1 & !b2");
         }},
        {"the availability test runs to the end", MissionWriter(95).AvailabilityTest("b12345").Build(),
         [](const game::MissionDef& m) { EXPECT_EQ(m.availability_test, "b12"); }},
    };
    // In the last row the text starts at offset 92, so 95 bytes have room for three of its six
    // characters. No NUL follows them, and the end of the record has to stop the read.
    scenario_test::RunRecordCases(cases, [](const Bytes& b) { return game::MissionDef_Parse(b); });
}

}  // namespace
