// The "crön", "öops", "jünk", "ränk", "röid" and "bööm" parsers on records built at exact lengths,
// each size threshold a pair of rows one byte apart, and the loader's handling of found, short and
// missing asteroid types and impact effects.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "kit/minor_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "record_cases.hpp"
#include "scenario/record_parsers.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

using scenario_test::RecordCase;
using Bytes = std::vector<std::uint8_t>;
using I16x4 = std::array<std::int16_t, 4>;
using I16x8 = std::array<std::int16_t, 8>;

// --- crön ---

TEST(CronParseTest, FieldsTextsAndSizeThresholds) {
    using kit::CronWriter;
    // The full length keeps size thresholds out of the rows that test values; the threshold rows
    // choose their own lengths.
    constexpr std::size_t kFull = kit::kCronRecordLength;
    const std::vector<RecordCase<game::CronEvent>> cases = {
        {"a 300-byte event", CronWriter(300).EnableTest("b1").OnStart("b2").OnEnd("b3").Build(),
         [](const game::CronEvent& c) {
             EXPECT_EQ(c.enable_test, "b1");
             EXPECT_EQ(c.on_start, "b2");
             // The texts start at 24, 279 and 534. A 300-byte record reaches into the second but
             // ends before the third, so the end script is empty although the writer was given
             // one.
             EXPECT_EQ(c.on_end, "");
             // An index the record is too short to hold reads -1, meaning none, because 0 would
             // name the first slot.
             EXPECT_EQ(c.indexes, (I16x4{-1, -1, -1, -1}));
             EXPECT_EQ(c.values, (I16x4{0, 0, 0, 0}));  // unread values read 0, unlike indexes
             EXPECT_EQ(c.bits, (std::array<std::int32_t, 4>{}));
         }},
        {"indexes and values",
         CronWriter(kFull)
             .IndexAndValue(0, 130, -7)
             .IndexAndValue(1, 127, -1)
             .IndexAndValue(2, 128, 5)
             .IndexAndValue(3, 0, -32768)
             .Build(),
         [](const game::CronEvent& c) {
             // Ids become slots by subtracting 128: 130 gives 2 and 128 gives 0. Ids below 128,
             // here 127 and 0, give -1.
             EXPECT_EQ(c.indexes, (I16x4{2, -1, 0, -1}));
             // Negative values all collapse to -1, so -7 and -32768 read the same as -1, while 5
             // is kept.
             EXPECT_EQ(c.values, (I16x4{-1, -1, 5, -1}));
         }},
        {"first index at 807 bytes", CronWriter(807).IndexAndValue(0, 130, 9).Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.indexes[0], -1); }},
        {"first index at 808 bytes", CronWriter(808).IndexAndValue(0, 130, 9).Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.indexes[0], 2); }},
        {"first value at 815 bytes", CronWriter(815).IndexAndValue(0, 130, 9).Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.values[0], 0); }},
        {"first value at 816 bytes", CronWriter(816).IndexAndValue(0, 130, 9).IndexAndValue(1, 131, 4).Build(),
         [](const game::CronEvent& c) {
             // The four indexes occupy bytes 806 to 813, so all are present here. The last two
             // weren't set, and their stored 0 is below 128 and turns into -1.
             EXPECT_EQ(c.indexes, (I16x4{2, 3, -1, -1}));
             // The first value ends exactly at byte 816. The second was written as 4 but lies past
             // the end of the record, so it keeps its default of 0.
             EXPECT_EQ(c.values, (I16x4{9, 0, 0, 0}));
         }},
        {"enable test at 24 bytes", CronWriter(24).EnableTest("b1").Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.enable_test, ""); }},
        {"enable test at 25 bytes", CronWriter(25).EnableTest("b1").Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.enable_test, "b"); }},
        {"start script at 279 bytes", CronWriter(279).OnStart("b2").Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.on_start, ""); }},
        {"start script at 280 bytes", CronWriter(280).OnStart("b2").Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.on_start, "b"); }},
        {"end script at 534 bytes", CronWriter(534).OnEnd("b3").Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.on_end, ""); }},
        {"end script at 535 bytes", CronWriter(535).OnEnd("b3").Build(),
         [](const game::CronEvent& c) { EXPECT_EQ(c.on_end, "b"); }},
        {"texts stop at their bound without a NUL",
         [] {
             CronWriter w(kFull);
             // Fills bytes 24 to 799 without a NUL, past the end of the last text at 789. Only the
             // parser's own bound can end each text.
             w.Raw().Fill(24, 800 - 24, 'x');
             return w.Build();
         }(),
         [](const game::CronEvent& c) {
             // Each text takes at most 255 bytes: 24 to 278 here, then 279 to 533 and 534 to 788
             // for the scripts. Without the bound the first text would run on into the second.
             EXPECT_EQ(c.enable_test, std::string(255, 'x'));
             EXPECT_EQ(c.on_start, std::string(255, 'x'));
             EXPECT_EQ(c.on_end, std::string(255, 'x'));
         }},
        {"dates, timing, flags and bits",
         CronWriter(kFull)
             .FirstDate(1, 2, 1201)
             .LastDate(31, 12, 0)
             .Timing(25, -1, 3, 40)
             .Value20(20)
             .Flags(0x0003)
             .Bits(0, 1)
             .Bits(1, -2)
             .Bits(2, 0x01020304)
             .Bits(3, 4)
             .Build(),
         [](const game::CronEvent& c) {
             // The fields checked here mostly hold different numbers, so a parser reading one from
             // its neighbour's offset would be caught.
             EXPECT_EQ(c.first_day, 1);
             EXPECT_EQ(c.first_month, 2);
             EXPECT_EQ(c.first_year, 1201);
             EXPECT_EQ(c.last_day, 31);
             EXPECT_EQ(c.last_month, 12);
             EXPECT_EQ(c.last_year, 0);
             EXPECT_EQ(c.start_chance, 25);
             // Kept as it is, and so is the year 0 above. The collapsing of negatives is tested
             // for `values`, not for the timing fields.
             EXPECT_EQ(c.duration, -1);
             EXPECT_EQ(c.start_delay, 3);
             EXPECT_EQ(c.hold_off, 40);
             EXPECT_EQ(c.value_20, 20);
             EXPECT_EQ(c.flags, 0x0003);
             // Four different bytes in the third entry reveal a wrong byte order, and -2 reveals a
             // lost sign.
             EXPECT_EQ(c.bits, (std::array<std::int32_t, 4>{1, -2, 0x01020304, 4}));
         }},
        {"an empty event",
         {},
         [](const game::CronEvent& c) {
             // Plain numbers read 0 from a record without bytes, while the indexes below still
             // read -1.
             EXPECT_EQ(c.first_day, 0);
             EXPECT_EQ(c.duration, 0);
             EXPECT_EQ(c.value_20, 0);
             EXPECT_EQ(c.indexes, (I16x4{-1, -1, -1, -1}));
             EXPECT_EQ(c.values, (I16x4{0, 0, 0, 0}));
             EXPECT_FALSE(c.loaded);  // the loader's to set
         }},
    };
    scenario_test::RunRecordCases(cases, [](const Bytes& b) { return game::CronEvent_Parse(b); });
}

// --- öops ---

TEST(DisasterParseTest, Fields) {
    using kit::DisasterWriter;
    constexpr std::size_t kFull = kit::kDisasterRecordLength;
    // Builds a row that stores one commodity and expects another. The check copies the expected
    // number, since it runs after this helper has returned.
    const auto commodity = [](std::int16_t listed, std::int16_t expected) {
        return RecordCase<game::Disaster>{"commodity " + std::to_string(listed),
                                          DisasterWriter(kFull).Commodity(listed).Build(),
                                          [=](const game::Disaster& d) { EXPECT_EQ(d.commodity, expected); }};
    };
    // The commodity is clamped to -1 .. 5: 9 and 6 come down to 5, -2 comes up to -1, and values
    // inside the range stay.
    const std::vector<RecordCase<game::Disaster>> cases = {
        commodity(9, 5),
        commodity(6, 5),
        commodity(5, 5),
        commodity(0, 0),
        commodity(-1, -1),
        commodity(-2, -1),
        {"the other fields", DisasterWriter(kFull).Stellar(140).Value4(4).Timing(10, 3).ActivationTest("b7").Build(),
         [](const game::Disaster& d) {
             // Stays a record id. Unlike the indexes of a crön, it isn't turned into a slot, which
             // would be 12.
             EXPECT_EQ(d.stellar, 140);
             EXPECT_EQ(d.value_4, 4);
             EXPECT_EQ(d.duration_days, 10);
             EXPECT_EQ(d.daily_chance, 3);
             EXPECT_EQ(d.activation_test, "b7");
             EXPECT_EQ(d.target_stellar, -1);  // run-time fields are not read
             EXPECT_EQ(d.days_left, -1);
         }},
        {"the test stops at 265",
         [] {
             DisasterWriter w(400);
             // Fills everything from the start of the test at 10 to the end of the 400 bytes, so
             // no NUL stops the text. It must end after 255 bytes, at 265, with 135 more bytes
             // still following.
             w.Raw().Fill(10, 390, 'q');
             return w.Build();
         }(),
         [](const game::Disaster& d) { EXPECT_EQ(d.activation_test, std::string(255, 'q')); }},
        {"an empty disaster",
         {},
         [](const game::Disaster& d) {
             EXPECT_EQ(d.stellar, 0);
             // A missing commodity reads 0, not the -1 that negative values are clamped to.
             EXPECT_EQ(d.commodity, 0);
             EXPECT_EQ(d.duration_days, 0);
         }},
    };
    scenario_test::RunRecordCases(cases, [](const Bytes& b) { return game::Disaster_Parse(b); });
}

// --- jünk ---

TEST(JunkParseTest, PlacesTextsAndSizeThresholds) {
    using kit::JunkWriter;
    // Long enough for every place, value and text, so rows using it test only how the fields are
    // converted.
    constexpr std::size_t kFull = kit::kJunkRecordLength;
    const std::vector<RecordCase<game::JunkDef>> cases = {
        {"only the first sold-at place becomes a slot",
         JunkWriter(kFull).SoldAt(0, 100).SoldAt(1, 100).SoldAt(7, 130).BoughtAt(0, 100).BoughtAt(7, 5).Build(),
         [](const game::JunkDef& j) {
             // The first place is converted like an id, so 100 is below 128 and gives -1. The
             // other seven are kept as stored: the same 100 stays 100, 130 isn't reduced to 2, and
             // unset places stay 0.
             EXPECT_EQ(j.sold_at, (I16x8{-1, 100, 0, 0, 0, 0, 0, 130}));
             // No bought-at place is converted, not even the first.
             EXPECT_EQ(j.bought_at, (I16x8{100, 0, 0, 0, 0, 0, 0, 5}));
         }},
        {"first sold-at place 130", JunkWriter(kFull).SoldAt(0, 130).Build(),
         [](const game::JunkDef& j) { EXPECT_EQ(j.sold_at[0], 2); }},
        {"second sold-at place at 3 bytes", JunkWriter(3).SoldAt(0, 130).SoldAt(1, 50).Build(),
         [](const game::JunkDef& j) {
             // Each place needs two bytes. The third byte is only half of the second place, so
             // that place reads -1 instead of a partial number.
             EXPECT_EQ(j.sold_at, (I16x8{2, -1, -1, -1, -1, -1, -1, -1}));
             // Places beyond the end of the record read -1, whereas places present but unset read
             // 0, as in the first row.
             EXPECT_EQ(j.bought_at, (I16x8{-1, -1, -1, -1, -1, -1, -1, -1}));
         }},
        {"second sold-at place at 4 bytes", JunkWriter(4).SoldAt(1, 50).Build(),
         [](const game::JunkDef& j) {
             // The first place was never written. Its stored 0 goes through the id conversion and
             // becomes -1, while the second is now complete and kept as 50.
             EXPECT_EQ(j.sold_at, (I16x8{-1, 50, -1, -1, -1, -1, -1, -1}));
         }},
        {"first bought-at place at 17 bytes", JunkWriter(17).BoughtAt(0, 9).Build(),
         [](const game::JunkDef& j) { EXPECT_EQ(j.bought_at[0], -1); }},
        {"first bought-at place at 18 bytes", JunkWriter(18).BoughtAt(0, 9).Build(),
         [](const game::JunkDef& j) {
             // The bought-at places start at 16, so 18 bytes hold just the first. The rest keep
             // the default of -1.
             EXPECT_EQ(j.bought_at, (I16x8{9, -1, -1, -1, -1, -1, -1, -1}));
         }},
        {"values", JunkWriter(kFull).Values32To36(-4, 34, -36).Build(),
         [](const game::JunkDef& j) {
             // A negative value is raised to 0 here, but value 36 below keeps its sign: the two
             // follow different rules.
             EXPECT_EQ(j.value_32, 0);
             EXPECT_EQ(j.value_34, 34);
             EXPECT_EQ(j.value_36, -36);
             // Run-time state, which the parser leaves at 0.
             EXPECT_EQ(j.runtime_value, 0);
         }},
        {"the four texts, each to its NUL",
         JunkWriter(kFull).Text(38, "Furs").Text(102, "Spice").Text(166, "Ore").Text(421, "Wine").Build(),
         [](const game::JunkDef& j) {
             // The texts start at 38, 102, 166 and 421. Each ends at its own NUL, so short texts
             // don't run into the next one.
             EXPECT_EQ(j.text_38, "Furs");
             EXPECT_EQ(j.text_102, "Spice");
             EXPECT_EQ(j.text_166, "Ore");
             EXPECT_EQ(j.text_421, "Wine");
         }},
        {"the texts overlap",
         [] {
             JunkWriter w(kFull);
             w.Raw().Fill(38, 400, 'z');  // NUL at 438
             return w.Build();
         }(),
         [](const game::JunkDef& j) {
             // The first three start only 64 bytes apart but may each be 255 long, so without a
             // NUL they read across one another. The first covers bytes 38 to 292, well past the
             // start of the third at 166.
             EXPECT_EQ(j.text_38, std::string(255, 'z'));
             EXPECT_EQ(j.text_102, std::string(255, 'z'));
             EXPECT_EQ(j.text_166, std::string(255, 'z'));
             // Starts at 421 and meets the NUL at 438, so it has 438 - 421 = 17 characters.
             EXPECT_EQ(j.text_421, std::string(17, 'z'));
         }},
    };
    scenario_test::RunRecordCases(cases, [](const Bytes& b) { return game::JunkDef_Parse(b); });
}

// --- ränk ---

TEST(RankParseTest, FieldsAndDefaults) {
    using kit::RankWriter;
    constexpr std::size_t kFull = kit::kRankRecordLength;
    // A price percent of 0 or less, or one the record is too short to hold, becomes 100, which
    // leaves prices unchanged. Other values, such as 80, are kept.
    const std::vector<RecordCase<game::Rank>> cases = {
        {"price percent 0", RankWriter(kFull).PricePercent(0).Build(),
         [](const game::Rank& r) { EXPECT_EQ(r.price_percent, 100); }},
        {"price percent -5", RankWriter(kFull).PricePercent(-5).Build(),
         [](const game::Rank& r) { EXPECT_EQ(r.price_percent, 100); }},
        {"price percent 80", RankWriter(kFull).PricePercent(80).Build(),
         [](const game::Rank& r) { EXPECT_EQ(r.price_percent, 80); }},
        {"price percent absent", RankWriter(5).PricePercent(80).Build(),
         [](const game::Rank& r) { EXPECT_EQ(r.price_percent, 100); }},
        {"government below 128", RankWriter(kFull).Government(127).Build(),
         [](const game::Rank& r) { EXPECT_EQ(r.government, -1); }},
        {"every other field",
         RankWriter(kFull)
             .Weight(12)
             .Government(130)
             .Salary(500, 100000)
             .ContributeBits(0x10, -1)
             .Flags(0x0041)
             .Title("Captain")
             .SecondTitle("Capt.")
             .Build(),
         [](const game::Rank& r) {
             EXPECT_EQ(r.weight, 12);
             // Converted from id to slot: 130 - 128 = 2. The row above shows 127 giving -1.
             EXPECT_EQ(r.government, 2);
             EXPECT_EQ(r.salary, 500);
             // Too large for 16 bits, so a parser that read only two bytes of the ceiling would
             // fail here.
             EXPECT_EQ(r.salary_ceiling, 100000);
             EXPECT_EQ(r.contribute_bits, (std::array<std::int32_t, 2>{0x10, -1}));
             EXPECT_EQ(r.flags, 0x0041);
             EXPECT_EQ(r.title, "Captain");
             EXPECT_EQ(r.second_title, "Capt.");
             // Whether the player holds the rank is run-time state and doesn't come from the
             // record.
             EXPECT_FALSE(r.held);
         }},
        {"titles stop at 88 and 152",
         [] {
             RankWriter w(200);
             // Covers bytes 24 to 199 without a NUL, running past the end of both titles.
             w.Raw().Fill(24, 176, 't');
             return w.Build();
         }(),
         [](const game::Rank& r) {
             // The titles are limited to 64 bytes each, 24 to 87 and 88 to 151, unlike the 255 of
             // the longer texts in other records.
             EXPECT_EQ(r.title, std::string(64, 't'));
             EXPECT_EQ(r.second_title, std::string(64, 't'));
         }},
        {"salary ceiling at 13 bytes", RankWriter(13).Salary(500, 9000).Build(),
         [](const game::Rank& r) {
             EXPECT_EQ(r.salary, 500);
             // The ceiling takes bytes 10 to 13, so a 13-byte record lacks its last byte. The
             // field then reads 0 as a whole, not as the part that is there.
             EXPECT_EQ(r.salary_ceiling, 0);
         }},
        {"salary ceiling at 14 bytes", RankWriter(14).Salary(500, 9000).Build(),
         [](const game::Rank& r) { EXPECT_EQ(r.salary_ceiling, 9000); }},
    };
    scenario_test::RunRecordCases(cases, [](const Bytes& b) { return game::Rank_Parse(b); });
}

// --- röid ---

TEST(AsteroidParseTest, ReferencesAndSizeThreshold) {
    using kit::AsteroidWriter;
    constexpr std::size_t kFull = kit::kAsteroidRecordLength;
    // Builds a row for two fields that are accepted or rejected together. The name carries the
    // stored numbers, so a failing row identifies itself.
    const auto pair = [](std::uint16_t value_4, std::int16_t value_6, std::uint16_t kept_4, std::int16_t kept_6) {
        return RecordCase<game::AsteroidType>{
            "röid 4 = " + std::to_string(value_4) + ", röid 6 = " + std::to_string(value_6),
            AsteroidWriter(kFull).Values4And6(value_4, value_6).Build(), [=](const game::AsteroidType& a) {
                // A rejected value 4 becomes 0xFFFF and takes value 6 down to 0 with it. It works
                // the other way too: 1000 is valid, but a value 6 of -1 rejects both.
                EXPECT_EQ(a.value_4, kept_4);
                EXPECT_EQ(a.value_6, kept_6);
            }};
    };
    // Stores the same number in both index fields, because both must follow the same rule.
    const auto indexes = [](std::uint16_t at_14, std::int16_t index) {
        return RecordCase<game::AsteroidType>{"röid 14 = " + std::to_string(at_14),
                                              AsteroidWriter(kFull).Indexes(at_14, at_14).Build(),
                                              [=](const game::AsteroidType& a) {
                                                  EXPECT_EQ(a.index_14, index);
                                                  EXPECT_EQ(a.index_16, index);
                                              }};
    };
    // Covers a field with two accepted ranges, whose edges the rows probe from both sides: 63 and
    // 1000 to 1063 are kept, while 64, 999 and 1064 become -1.
    const auto value_20 = [](std::int16_t listed, std::int16_t kept) {
        return RecordCase<game::AsteroidType>{"röid 20 = " + std::to_string(listed),
                                              AsteroidWriter(kFull).Value20(listed).Build(),
                                              [=](const game::AsteroidType& a) { EXPECT_EQ(a.value_20, kept); }};
    };
    // The rows for value 4 accept 6 and 1000 to 1127, and refuse 7, 999 and 1128. The indexes
    // accept a plain slot up to 15 or an id from 128 to 143, so 7 stays 7 and 130 becomes 2, while
    // 16, 127, 144 and 200 give -1.
    const std::vector<RecordCase<game::AsteroidType>> cases = {
        pair(1000, 3, 1000, 3),
        pair(500, 3, 0xFFFF, 0),
        pair(6, 3, 6, 3),
        pair(7, 3, 0xFFFF, 0),
        pair(999, 3, 0xFFFF, 0),
        pair(1127, 3, 1127, 3),
        pair(1128, 3, 0xFFFF, 0),
        pair(1000, -1, 0xFFFF, 0),
        indexes(130, 2),
        indexes(7, 7),
        indexes(200, -1),
        indexes(15, 15),
        indexes(16, -1),
        indexes(127, -1),
        indexes(143, 15),
        indexes(144, -1),
        indexes(0xFFFF, -1),
        value_20(1063, 1063),
        value_20(1064, -1),
        value_20(1000, 1000),
        value_20(999, -1),
        value_20(64, -1),
        value_20(63, 63),
        {"23 bytes: the default record", AsteroidWriter(23).Value0(5).Values4And6(1000, 2).Build(),
         [](const game::AsteroidType& a) { EXPECT_EQ(a, game::AsteroidType{}); }},
        {"24 bytes and every other field",
         AsteroidWriter(24).Value0(5).Factor2(-150).Value8(-8).Colour(0x12345678).Value18(-18).Value22(22).Build(),
         [](const game::AsteroidType& a) {
             // 24 bytes are the least the parser accepts. One byte less yields the default record
             // as a whole, even for the fields that would have fitted.
             EXPECT_TRUE(a.loaded);
             EXPECT_EQ(a.value_0, 5);
             // Stored in hundredths: -150 becomes -1.5, and the sign is kept.
             EXPECT_FLOAT_EQ(a.factor_2, -1.5f);
             // Negative values are raised to 0 here and in value 18. The next row shows that
             // positive ones pass unchanged.
             EXPECT_EQ(a.value_8, 0);
             // Only the low 24 bits are kept, so the leading 0x12 is dropped.
             EXPECT_EQ(a.colour, 0x345678u);
             EXPECT_EQ(a.value_18, 0);
             EXPECT_EQ(a.value_22, 22);
             // The three fields checked from here on were left unset. Their stored 0 is a valid
             // value under the rules above, so it stays 0 instead of being rejected.
             EXPECT_EQ(a.value_4, 0);
             EXPECT_EQ(a.index_14, 0);
             EXPECT_EQ(a.value_20, 0);
         }},
        {"positive values 8 and 18", AsteroidWriter(kFull).Value8(8).Value18(18).Build(),
         [](const game::AsteroidType& a) {
             EXPECT_EQ(a.value_8, 8);
             EXPECT_EQ(a.value_18, 18);
         }},
    };
    scenario_test::RunRecordCases(cases, [](const Bytes& b) { return game::AsteroidType_Parse(b); });
}

// --- bööm ---

TEST(ImpactEffectParseTest, SizesAndFields) {
    using kit::ImpactWriter;
    // The length of a record and the fields expected from it. The bytes written are the same in
    // every row, so only the length can explain a difference.
    struct Row {
        std::size_t length;
        float factor;
        std::int16_t value_2;
        std::int16_t value_4;
    };
    // Three fields of two bytes each, at 0, 2 and 4. An odd length cuts a field in half, and that
    // field must read 0: 3 bytes give the factor only, 5 bytes give the factor and 7.
    const std::vector<Row> rows = {
        {0, 0.0f, 0, 0},   {1, 0.0f, 0, 0},   {2, -0.25f, 0, 0}, {3, -0.25f, 0, 0},
        {4, -0.25f, 7, 0}, {5, -0.25f, 7, 0}, {6, -0.25f, 7, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.length) + " bytes");
        // The factor is stored in hundredths, so -25 reads as -0.25.
        const game::ImpactEffect e = game::ImpactEffect_Parse(ImpactWriter(r.length).Factor(-25).Values(7, 9).Build());
        EXPECT_FLOAT_EQ(e.factor, r.factor);
        EXPECT_EQ(e.value_2, r.value_2);
        EXPECT_EQ(e.value_4, r.value_4);
    }
}

// --- through the loader ---

TEST(MinorRecordLoadTest, ShortAndMissingRecordsAndRankNumbers) {
    // A temporary install directory, so the loader sees only the records written below and the
    // counts in the log line can be exact.
    testkit::TempInstallRoot sandbox;
    kit::QarnWriter writer;
    // One byte is too short even for the factor, so the 200 asked for here must not show up in the
    // loaded table.
    writer.Add(kit::ImpactWriter::Type(), 128, kit::ImpactWriter(1).Factor(200).Build());
    writer.Add(kit::ImpactWriter::Type(), 129, kit::ImpactWriter(0).Build());
    writer.Add(kit::ImpactWriter::Type(), 130, kit::ImpactWriter(3).Factor(150).Values(7, 9).Build());
    // The highest effect id used here, 191, lands in slot 63. A loader that stopped early would
    // miss it.
    writer.Add(kit::ImpactWriter::Type(), 191, kit::ImpactWriter(6).Factor(50).Values(7, 9).Build());
    writer.Add(kit::AsteroidWriter::Type(), 128, kit::AsteroidWriter(23).Value0(5).Build());
    writer.Add(kit::AsteroidWriter::Type(), 129, kit::AsteroidWriter(24).Value0(5).Build());
    writer.Add(kit::RankWriter::Type(), 130, kit::RankWriter(kit::kRankRecordLength).Weight(3).Build(), "Ensign");
    // Ten bytes end before the texts and the indexes, but the event is still found and must count
    // as loaded.
    writer.Add(kit::CronWriter::Type(), 128, kit::CronWriter(10).Build());
    sandbox.WriteCore(writer.Build());
    sandbox.ConfigureRoot();
    // The database is shared by the whole process. It is opened after the records are written and
    // the root is set, so that it finds them.
    game::ResourceDb::Instance().EnsureOpen();

    // Must exist before the load, or the summary line checked at the end would go by unrecorded.
    testkit::LogCapture capture;
    game::ScenarioTables tables;
    game::Scenario_LoadTables(tables, nullptr, true);

    // A record that is found but too short gives zeros. That differs from a missing record, which
    // gets a factor of 1.0 and a value 2 of -1 below.
    EXPECT_EQ(tables.impact_effects[0], (game::ImpactEffect{0.0f, 0, 0}));  // one byte
    EXPECT_EQ(tables.impact_effects[1], (game::ImpactEffect{0.0f, 0, 0}));  // no bytes
    EXPECT_FLOAT_EQ(tables.impact_effects[2].factor, 1.5f);
    // Three bytes hold the factor and half of this field, so the 7 that was written is lost.
    EXPECT_EQ(tables.impact_effects[2].value_2, 0);
    EXPECT_EQ(tables.impact_effects[2].value_4, 0);
    // No record has the id 131, so slot 3 shows what the loader leaves for an effect it doesn't
    // find.
    EXPECT_EQ(tables.impact_effects[3], (game::ImpactEffect{1.0f, -1, 0}));  // missing
    EXPECT_FLOAT_EQ(tables.impact_effects[63].factor, 0.5f);
    EXPECT_EQ(tables.impact_effects[63].value_4, 9);

    EXPECT_EQ(tables.asteroid_types[0], game::AsteroidType{});  // 23 bytes: stored as a default
    EXPECT_TRUE(tables.asteroid_types[1].loaded);
    // One byte more than the record before it, and the same value 5 is now read.
    EXPECT_EQ(tables.asteroid_types[1].value_0, 5);

    EXPECT_TRUE(tables.ranks[2].loaded);
    EXPECT_EQ(tables.ranks[2].weight, 3);
    EXPECT_EQ(tables.ranks[2].name, "Ensign");
    // Only slot 2 has a record. Slots 0 and 127 show that ranks are numbered by their slot even
    // when nothing was loaded for them.
    for (const std::size_t slot : {0, 2, 127}) {
        EXPECT_EQ(tables.ranks[slot].number, static_cast<std::int16_t>(slot)) << "slot " << slot;
    }
    EXPECT_TRUE(tables.crons[0].loaded);
    // The parser's defaults survive the loader: a short event refers to no slot instead of to slot
    // 0.
    EXPECT_EQ(tables.crons[0].indexes, (I16x4{-1, -1, -1, -1}));

    // Short records still count: 2 asteroid types, 4 impact effects.
    EXPECT_TRUE(capture.Contains(
        "[INFO] scenario tables loaded: 0 ships, 0 outfits, 0 weapons, 0 stellars, 0 systems, 0 nebulae, "
        "0 governments, 0 fleet defs, 0 dude defs, 2 asteroids types, 4 impact effects, 0 missions, "
        "0 personalities, 1 cron events, 0 disasters, 0 junk defs, 1 ranks"));
}

}  // namespace
