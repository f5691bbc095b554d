// The pilot file: our writer's files read back exactly, files of either byte order and of any
// container lengths from the kit's independent writer read as the layout says, with the container
// and version codes and the log lines of short blocks; the nickname's two forms; and a file written
// by Python's struct module read field by field and written back byte for byte.
#include "pilot/pilot_file_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/pilot_file_writer.hpp"
#include "pilot/pilot_record.hpp"
#include "pilot_record_fixture.hpp"
#include "support/child_process.hpp"
#include "support/independent_tools.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using game::PilotRecord;
using kit::PilotByteOrder;
using kit::PilotFileWriter;
using Bytes = std::vector<std::uint8_t>;

// Hands the game's key numbers to the kit's own implementation of the key stream. The two share
// the constants but not the code, so a mistake in the game's stream shows up as a difference.
constexpr kit::PilotKeyConstants kOurKey = {game::kPilotKeyStream.start, game::kPilotKeyStream.step,
                                            game::kPilotKeyStream.mix};

// The result code and the record that was filled. The record starts from its defaults, so a member
// the parser skipped can be recognised by its default value.
struct Parsed {
    int code = 0;
    std::unique_ptr<PilotRecord> record = std::make_unique<PilotRecord>();
};

// Parses into a new record each time, so no values carry over from one file to the next.
Parsed Parse(const Bytes& file) {
    Parsed parsed;
    parsed.code = game::PilotFile_Parse(file, *parsed.record);
    return parsed;
}

TEST(PilotFileRoundTripTest, EveryStoredMemberComesBack) {
    for (const std::uint32_t seed : {1u, 2u, 77u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::unique_ptr<PilotRecord> original = pilot_test::RandomStoredRecord(seed);
        // Gives 600, 1200 and 1144 for the three seeds, all inside the stored range of 0 to 2047.
        const std::int16_t start = static_cast<std::int16_t>(seed * 600 % 2048);
        const Bytes file = game::PilotFile_Serialize(*original, start);

        // Two length fields of four bytes, block 1, block 2, and then the ship name with its
        // closing NUL, which has no length field of its own.
        ASSERT_EQ(file.size(), 8 + 59730 + 26366 + original->ship_name.size() + 1);
        // Block 2 begins after both length fields and block 1, and its first word is the version:
        // 300 is 0x012C, so 2C comes first.
        EXPECT_EQ(file[8 + 59730], 0x2C);  // version 300, little-endian
        EXPECT_EQ(file[8 + 59730 + 1], 0x01);
        EXPECT_EQ(file.back(), 0);

        const Parsed parsed = Parse(file);
        ASSERT_EQ(parsed.code, game::kPilotFileRead);
        const auto expected_owner = std::make_unique<PilotRecord>(*original);
        PilotRecord& expected = *expected_owner;
        // The start stellar written to the file is Serialize's argument, not the record's member,
        // so the expected record has to take it over.
        expected.start_stellar = start;
        for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
            // The live members are written over the block's copy of their fields.
            const Bytes stored = pilot_test::StoredMissionBlock(original->missions[slot]);
            // The reader keeps the mission block as it stood in the file, with the live members
            // already merged in. The expected copy needs the same merge, or the raw bytes would
            // differ.
            std::copy(stored.begin(), stored.end(), expected.missions[slot].raw_definition.begin());
        }
        // Yields the names of the members that differ, so a failure says which ones went wrong.
        EXPECT_EQ(pilot_test::DifferingMembers(*parsed.record, expected), std::vector<std::string>{});
    }
}

TEST(PilotFileRoundTripTest, ShieldIsWrittenOnlyAndFuelAsAWholeNumber) {
    auto record = std::make_unique<PilotRecord>();
    const struct {
        float fuel;
        float shield;
        // The expected 16-bit words in the file. A float is first cut to a 32-bit integer and its
        // low half is stored: 123.9 gives 123, and 1e20 stops at 0x7FFFFFFF, which leaves 0xFFFF.
        std::uint16_t fuel_word;
        std::uint16_t shield_word;
        // The word is read back as unsigned, so a fuel of -1.5 is stored as 0xFFFF and returns as
        // 65535.
        float fuel_read;
    } cases[] = {
        {123.9f, 77.7f, 123, 77, 123.0f},
        {-1.5f, -2.5f, 0xFFFF, 0xFFFE, 65535.0f},         // truncated toward zero, then the low 16 bits
        {70000.0f, 65536.0f, 4464, 0, 4464.0f},           // 70000 - 65536
        {std::nanf(""), 1e20f, 0, 0xFFFF, 0.0f},          // NaN is 0; far too large stops at INT32_MAX
        {-1e20f, -std::numeric_limits<float>::infinity(), 0, 0, 0.0f},  // INT32_MIN's low bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("fuel " + std::to_string(c.fuel));
        record->fuel = c.fuel;
        record->shield = c.shield;
        const Bytes file = game::PilotFile_Serialize(*record, 0);
        // Block 1 starts after its four length bytes; the shield is at its offset 16 and the fuel
        // at 18, low byte first.
        EXPECT_EQ(file[4 + 18] | (file[4 + 19] << 8), c.fuel_word);
        EXPECT_EQ(file[4 + 16] | (file[4 + 17] << 8), c.shield_word);
        const Parsed parsed = Parse(file);
        EXPECT_EQ(parsed.record->fuel, c.fuel_read);
        // The shield word is in the file, but the reader leaves the member at its default.
        EXPECT_EQ(parsed.record->shield, 0.0f);
    }
}

TEST(PilotFileRoundTripTest, StartStellarOutsideTheFilesRangeIsStoredAsZero) {
    const auto record = std::make_unique<PilotRecord>();
    // 2048 is the first value past the range, -1 lies just below it, and 32767 is the largest a
    // 16-bit number can be.
    for (const std::int16_t start : {std::int16_t{2048}, std::int16_t{-1}, std::int16_t{32767}}) {
        testkit::LogCapture log;
        const Parsed parsed = Parse(game::PilotFile_Serialize(*record, start));
        EXPECT_EQ(parsed.record->start_stellar, 0);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"[WARN] pilot save: start stellar " + std::to_string(start) +
                                                        " out of range; stored as 0"});
    }
    testkit::LogCapture log;
    // The last valid index is stored as it is and causes no warning.
    EXPECT_EQ(Parse(game::PilotFile_Serialize(*record, 2047)).record->start_stellar, 2047);
    EXPECT_TRUE(log.Lines().empty());
}

// Container faults: nothing is read and the record keeps its defaults.
TEST(PilotFileContainerTest, MalformedContainersAreRefusedUntouched) {
    // A well-formed file that two of the cases cut off, one where block 1 ends and one three bytes
    // into the second length field.
    const Bytes whole = PilotFileWriter().Credits(99).ShipName("Kite").Build();
    // Builds blocks of 40 and 30 bytes but states other lengths for them. After the first length
    // field come 40 + 4 + 30 = 74 bytes, so the case that states 75 overshoots them by one.
    const auto lengths = [](std::uint32_t l1, std::uint32_t l2) {
        return PilotFileWriter(PilotByteOrder::Little, 40, 30).StatedLength1(l1).StatedLength2(l2).Build();
    };
    // In the wrap-around cases a 32-bit sum would come out small: 0xFFFFFFFC plus the four bytes
    // of its own field is 0, and 48 + 0xFFFFFFF8 is 40. Bounds checks have to compare without such
    // an overflow.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"seven bytes", Bytes(7, 0)},
        {"block 1 of length 0", PilotFileWriter(PilotByteOrder::Little, 0, 30).Build()},
        {"block 1 past the end", lengths(41 + 34, 30)},
        {"block 1 ends the file", Bytes(whole.begin(), whole.begin() + 4 + 59730)},
        {"length 2 cut short", Bytes(whole.begin(), whole.begin() + 4 + 59730 + 3)},
        {"block 2 past the end", lengths(40, 31)},
        {"block 2 of one byte", PilotFileWriter(PilotByteOrder::Little, 40, 1).Build()},
        {"block 2 of no bytes", PilotFileWriter(PilotByteOrder::Little, 40, 0).Build()},
        // Lengths whose 32-bit sums wrap around to fit the file.
        {"length 1 near 2^32", lengths(0xFFFFFFFC, 30)},
        {"length 2 near 2^32", lengths(40, 0xFFFFFFF8)},
    };
    // An untouched record to compare with: a refused file must not leave a partly filled one, even
    // where credits and a name were present.
    const auto fresh = std::make_unique<PilotRecord>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::LogCapture log;
        const Parsed parsed = Parse(c.file);
        EXPECT_EQ(parsed.code, game::kPilotFileMalformed);
        EXPECT_TRUE(*parsed.record == *fresh);
        // A refusal is reported through the code alone, and no log line is written.
        EXPECT_TRUE(log.Lines().empty());
    }
}

// The rows fill these members by position, so their order matters.
struct CodeCase {
    const char* name;
    // Runs after the common values have been set, so a case can override them.
    std::function<void(PilotFileWriter&)> write;
    std::size_t block1 = kit::kPilotBlock1Length;
    std::size_t block2 = kit::kPilotBlock2Length;
    int code;
    std::vector<std::string> log;
    std::function<void(const PilotRecord&)> check;
};

TEST(PilotFileContainerTest, VersionsShortBlocksAndRepairsGiveTheirCodes) {
    // A version below 300 stops the reading, and 107 has a code of its own; 301 is accepted like
    // 300. A block that is too short does not stop it: that block is skipped with a log line and
    // the rest is still read.
    const std::vector<CodeCase> cases = {
        {"version 107", [](PilotFileWriter& w) { w.Version(107).Credits(55); }, 59730, 26366,
         game::kPilotFileVersion107, {}, [](const PilotRecord& r) {
             EXPECT_EQ(r.credits, 55) << "block 1 is read before the version";
             EXPECT_EQ(r.ship_name, "") << "the name is not read";
         }},
        {"version 200", [](PilotFileWriter& w) { w.Version(200); }, 59730, 26366, game::kPilotFileOldVersion, {},
         [](const PilotRecord& r) { EXPECT_EQ(r.ship_name, ""); }},
        {"version 299", [](PilotFileWriter& w) { w.Version(299); }, 59730, 26366, game::kPilotFileOldVersion, {}, {}},
        {"version 301 is read", [](PilotFileWriter& w) { w.Version(301); }, 59730, 26366, game::kPilotFileRead, {},
         [](const PilotRecord& r) { EXPECT_EQ(r.ship_name, "Kite"); }},
        {"class 800", [](PilotFileWriter& w) { w.ShipClass(800); }, 59730, 26366, game::kPilotLoadRepaired,
         {"[TODO(decomp)] pilot load: ship class 800 out of range; falling back to 0"},
         [](const PilotRecord& r) {
             // A class outside 0 to 767 is replaced by 0 and reported through the repaired code,
             // and the pilot stays usable.
             EXPECT_EQ(r.ship_class, 0);
             EXPECT_EQ(r.credits, 1234) << "the rest is still read";
         }},
        {"class -1", [](PilotFileWriter& w) { w.ShipClass(-1); }, 59730, 26366, game::kPilotLoadRepaired,
         {"[TODO(decomp)] pilot load: ship class -1 out of range; falling back to 0"}, {}},
        {"class 767", [](PilotFileWriter& w) { w.ShipClass(767); }, 59730, 26366, game::kPilotFileRead, {},
         [](const PilotRecord& r) { EXPECT_EQ(r.ship_class, 767); }},
        {"block 1 one byte short", [](PilotFileWriter& w) { w.ShipClass(800); }, 59729, 26366, game::kPilotFileRead,
         {"[TODO(decomp)] pilot load: block1 too short (size 59729); restore skipped"},
         [](const PilotRecord& r) {
             // 59,730 is the least block 1 may have. At 59,729 the whole block is skipped, so its
             // class of 800 is never seen and the code is the ordinary one.
             EXPECT_EQ(r.credits, 0) << "nothing of block 1";
             EXPECT_EQ(r.nickname, "Ace") << "block 2 is read";
             EXPECT_EQ(r.ship_name, "Kite") << "and the name";
         }},
        {"block 1 longer", [](PilotFileWriter&) {}, 59740, 26366, game::kPilotFileRead, {},
         [](const PilotRecord& r) { EXPECT_EQ(r.credits, 1234); }},
        {"block 2 short", [](PilotFileWriter& w) { w.Version(107); }, 59730, 24023, game::kPilotFileRead,
         {"[TODO(decomp)] pilot load: block2 too short; restore skipped"},
         [](const PilotRecord& r) {
             // Block 2 must reach the end of the nickname field, 23,960 + 64 = 24,024. One byte
             // less skips the block, and version 107 therefore does not change the code.
             EXPECT_EQ(r.nickname, "") << "nothing of block 2, not even its version";
             // The default of this member, kept because the block was skipped.
             EXPECT_TRUE(r.gender_flag);
             EXPECT_EQ(r.credits, 1234);
             EXPECT_EQ(r.ship_name, "Kite");
         }},
        {"both blocks short", [](PilotFileWriter&) {}, 100, 2, game::kPilotFileRead,
         {"[TODO(decomp)] pilot load: block1 too short (size 100); restore skipped",
          "[TODO(decomp)] pilot load: block2 too short; restore skipped"},
         [](const PilotRecord& r) { EXPECT_EQ(r.ship_name, "Kite"); }},
        // A block 2 that reaches the tint but not the texts after it: what lies past its end reads 0.
        {"block 2 of 24,290 bytes", [](PilotFileWriter& w) { w.Block2().I16(kit::kPilotRanksAt + 254, 1).I16(
                                                                 kit::kPilotRanksAt, 1); },
         59730, 24290, game::kPilotFileRead, {},
         [](const PilotRecord& r) {
             // Past the required part, each field is read as far as the block goes. The tint takes
             // 24,024 to 24,029, the 128 ranks follow up to 24,285, and the prefix starts at
             // 24,286.
             EXPECT_EQ(r.player_tint_color, (std::array<std::int16_t, 3>{7, 8, 9}));
             EXPECT_EQ(r.rank_active[0], 1);
             EXPECT_EQ(r.rank_active[127], 1);
             EXPECT_EQ(r.date_prefix, "AD") << "its bytes are inside";
             EXPECT_EQ(r.date_suffix, "") << "past the end";
         }},
        {"block 2 cut inside the prefix", [](PilotFileWriter&) {}, 59730, 24287, game::kPilotFileRead, {},
         [](const PilotRecord& r) { EXPECT_EQ(r.date_prefix, "A"); }},
        // A field needs both of its bytes: rank 127 lost its second one.
        {"block 2 cut inside the last rank",
         [](PilotFileWriter& w) { w.Block2().I16(kit::kPilotRanksAt + 252, 1).I16(kit::kPilotRanksAt + 254, 1); },
         59730, 24285, game::kPilotFileRead, {},
         [](const PilotRecord& r) {
             // Rank 126 ends at byte 24,283 and is complete. Rank 127 still has its low byte,
             // which holds the 1, so reading half a field would wrongly give 1 below.
             EXPECT_EQ(r.rank_active[126], 1);
             EXPECT_EQ(r.rank_active[127], 0);
             EXPECT_EQ(r.date_prefix, "");
         }},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The blocks get their lengths here, before the common values and the case's own are
        // written.
        PilotFileWriter writer(PilotByteOrder::Little, c.block1, c.block2);
        writer.Credits(1234).Nickname("Ace").Tint(7, 8, 9).DatePrefix("AD").DateSuffix("NE").ShipName("Kite");
        c.write(writer);
        testkit::LogCapture log;
        const Parsed parsed = Parse(writer.Build());
        EXPECT_EQ(parsed.code, c.code);
        EXPECT_EQ(log.Lines(), c.log);
        // Some rows have no check, and calling an empty std::function would throw.
        if (c.check) {
            c.check(*parsed.record);
        }
    }
}

// The same pilot in both forms: plain little-endian, and big-endian with both blocks scrambled.
void WriteTwin(PilotFileWriter& w) {
    // Values chosen to show mistakes in sign and width: 40000 does not fit a signed 16-bit number,
    // 70000 does not fit 16 bits at all, and the credits are negative.
    w.StartStellar(17).ShipClass(130).Fuel(40000).Date(2251, 3, 14).Credits(-123456).CombatRating(70000);
    w.Option(1).Gender(0).Nickname("Twin").Tint(1, -2, 3).DatePrefix("GC").DateSuffix("X");
    // The last of the 2048 two-byte explored entries, so a wrong element size or count would miss
    // it.
    w.Block1().I16(kit::kPilotExploredAt + 2 * 2047, -5).I16(kit::kPilotEscortsAt, 1003).U8(kit::kPilotControlBitsAt, 2);
    w.Block1().I16(kit::kPilotStatusHeadersAt + 4, 0x0400).U8(kit::kPilotStatusHeadersAt, 1);
    // Mission 1: fields at even and odd offsets, a flag byte, a script and a kept byte.
    const std::size_t mission = kit::kPilotMissionsAt + kit::kPilotMissionLength;
    // Offset 53 inside the mission is odd, so this field lies across the usual two-byte boundary.
    // It is read back below as brief_text_id.
    w.Block1().I16(mission, 300).I32(mission + kit::kPilotMissionRewardAt, 5000000).I16(mission + 53, -77);
    // Single bytes and text look the same in either byte order and must not be swapped.
    w.Block1().U8(mission + kit::kPilotMissionCanAbortAt, 1).Text(mission + kit::kPilotMissionScriptsAt, "b12");
    // -9 lies below the lowest command, -1, so the reader has to correct it.
    w.Block2().I16(kit::kPilotStrengthAt, 999).I16(kit::kPilotRanksAt + 2 * 127, 1).I16(kit::kPilotEscortCommandsAt, -9);
    w.ShipName("Twin Hull");
}

TEST(PilotFileByteOrderTest, ScrambledBigEndianFileReadsAsItsLittleEndianTwin) {
    PilotFileWriter little;
    WriteTwin(little);
    PilotFileWriter big(PilotByteOrder::Big);
    WriteTwin(big);
    // Both blocks are scrambled once their fields are in place, with the constants the game uses
    // to undo it.
    big.Scramble(1, kOurKey).Scramble(2, kOurKey);

    // The little-endian file is checked against known values first; comparing the two records
    // alone would not notice a mistake made in both.
    const Parsed from_little = Parse(little.Build());
    const Parsed from_big = Parse(big.Build());
    ASSERT_EQ(from_little.code, game::kPilotFileRead);
    ASSERT_EQ(from_big.code, game::kPilotFileRead);
    EXPECT_EQ(from_little.record->credits, -123456);
    EXPECT_EQ(from_little.record->fuel, 40000.0f);
    // The twin's mission does not set this field, so it must read as 0.
    EXPECT_EQ(from_little.record->missions[1].time_limit_days_remaining, 0);
    EXPECT_EQ(from_little.record->missions[1].brief_text_id, -77);
    EXPECT_EQ(from_little.record->escort_group_commands[0], -1) << "-9 is raised to -1";
    EXPECT_FALSE(from_little.record->gender_flag);
    // Everything but the mission blocks, which keep each file's own bytes.
    std::vector<std::string> differing = pilot_test::DifferingMembers(*from_little.record, *from_big.record);
    // Drops the raw mission bytes from the comparison, since they depend on the byte order of the
    // file.
    std::erase_if(differing, [](const std::string& name) { return name.ends_with(".raw_definition"); });
    EXPECT_EQ(differing, std::vector<std::string>{});
    // The mission starts with 300, which is 0x012C, so a big-endian file has 01 before 2C.
    EXPECT_EQ(from_big.record->missions[1].raw_definition[0], 0x01) << "the block keeps the big-endian bytes";
    EXPECT_EQ(from_big.record->missions[1].raw_definition[1], 0x2C);
}

TEST(PilotFileByteOrderTest, FirstWordDecidesWhetherABlockIsDescrambled) {
    // The first two bytes of a block, read as a little-endian word, decide: 0 to 2047 means plain,
    // and from 2048 on the block is descrambled. A start stellar of -1 is stored as 0xFFFF and so
    // falls on the scrambled side.
    const struct {
        const char* name;
        std::function<void(PilotFileWriter&)> write;
        int code;
        bool block1_garbled;  // taken as scrambled though it was not: its fields come out of the key stream
    } cases[] = {
        // 2C 01 reads 300 little-endian, below 2048: plain, though a scrambled form would start so too.
        {"plain little-endian", [](PilotFileWriter&) {}, game::kPilotFileRead, false},
        {"block 1 starting at 2047 stays plain", [](PilotFileWriter& w) { w.StartStellar(2047); },
         game::kPilotFileRead, false},
        {"block 1 starting at 2048 is descrambled", [](PilotFileWriter& w) { w.StartStellar(2048); },
         game::kPilotFileRead, true},
        {"a negative start stellar too", [](PilotFileWriter& w) { w.StartStellar(-1); }, game::kPilotFileRead, true},
        {"block 1 scrambled on purpose", [](PilotFileWriter& w) { w.StartStellar(3000).Scramble(1, kOurKey); },
         game::kPilotFileRead, false},
        // A version of 2048 or more reads as scrambled; undone, it names no version at all.
        {"block 2 that descrambles to no version", [](PilotFileWriter& w) { w.Version(2048); },
         game::kPilotFileMalformed, false},
        {"scrambled little-endian block 2", [](PilotFileWriter& w) { w.Scramble(2, kOurKey); },
         game::kPilotFileRead, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PilotFileWriter writer;
        writer.Credits(4321).ShipClass(5);
        c.write(writer);
        const Parsed parsed = Parse(writer.Build());
        if (c.code == game::kPilotFileMalformed) {
            EXPECT_EQ(parsed.code, c.code);
            // Here block 1 is not kept either: the credits stay 0 although 4321 was written. A
            // file of version 107, in contrast, keeps what block 1 held.
            EXPECT_EQ(parsed.record->credits, 0);
            continue;
        }
        std::int32_t credits = 4321;
        std::int16_t ship_class = 5;
        if (c.block1_garbled) {
            // A plain block taken for a scrambled one gets the key stream applied to it. Doing the
            // same to a copy gives the values the parser must end up with.
            Bytes block = writer.Block1().Data();
            kit::PilotKeyStream_Apply(block, kOurKey);
            // The credits are four bytes at offset 10,266, lowest byte first. The top byte is
            // widened to unsigned before the shift, so that its high bit is not shifted into the
            // sign of an int.
            credits = static_cast<std::int32_t>(block[10266] | (block[10267] << 8) | (block[10268] << 16) |
                                                (static_cast<std::uint32_t>(block[10269]) << 24));
            ship_class = static_cast<std::int16_t>(block[2] | (block[3] << 8));
        }
        // A garbled class can be any 16-bit number, so the expected code is worked out from it:
        // outside 0 to 767 it becomes 0 and the load counts as repaired.
        const bool repaired = ship_class < 0 || ship_class > 767;
        EXPECT_EQ(parsed.code, repaired ? game::kPilotLoadRepaired : game::kPilotFileRead);
        EXPECT_EQ(parsed.record->credits, credits);
        EXPECT_EQ(parsed.record->ship_class, repaired ? 0 : ship_class);
    }
}

TEST(PilotFileByteOrderTest, DescrambleFollowsTheKeyStreamAndItsPlainTest) {
    const Bytes block = {0x00, 0x08, 0x22, 0x33, 0x44, 0x55, 0x66};  // 0x0800 little-endian: scrambled
    Bytes expected = block;
    kit::PilotKeyStream_Apply(expected, kOurKey);
    Bytes bytes = block;
    game::PilotFile_Descramble(bytes, false);
    EXPECT_EQ(bytes, expected);
    // The first byte of the block is 0, so what comes out is the key's byte itself. The seven-byte
    // block also leaves a rest that is not a whole four-byte key.
    EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(kOurKey.start >> 24)) << "most significant key byte first";

    const struct {
        Bytes bytes;
        // Skips the test of the first word, so that even a block that looks plain is descrambled.
        bool force;
        bool changed;
    } cases[] = {
        {{0xFF, 0x07, 1, 2}, false, false},  // 2047: plain
        {{0xFF, 0x07, 1, 2}, true, true},
        {{0x00, 0x08}, false, true},
        {{0x00}, true, false},  // one byte is never touched
        {{}, true, false},
    };
    for (const auto& c : cases) {
        Bytes changed = c.bytes;
        game::PilotFile_Descramble(changed, c.force);
        // Compares with the input, which shows whether the bytes were touched; their exact values
        // are checked above.
        EXPECT_EQ(changed != c.bytes, c.changed) << c.bytes.size() << " bytes, force " << c.force;
    }
}

// One way of filling the nickname field and the text the reader must make of it.
struct NicknameCase {
    const char* name;
    std::function<void(PilotFileWriter&)> write;
    std::string expected;
};

TEST(PilotFileNicknameTest, ReaderTakesThePlainOrTheLengthPrefixedForm) {
    const std::string letters63(63, 'n');
    // A first byte L from 1 to 63 is a length if the byte at L + 1 is a NUL; otherwise the field
    // is plain text. For L = 5 that byte is 23,966, where "Falconer" has its 'n', so the 5 stays
    // as a character. For L = 63 it is the first byte after the field: a tint of 0x100 stores 0
    // there, and a tint of 1 stores 1. Plain text shows 63 as '?' and 64 as '@'.
    const std::vector<NicknameCase> cases = {
        {"plain", [](PilotFileWriter& w) { w.Nickname("Raven"); }, "Raven"},
        {"64 characters, no NUL", [](PilotFileWriter& w) { w.Nickname(std::string(64, 'q')); }, std::string(64, 'q')},
        {"L = 5 with a NUL at 23,966", [](PilotFileWriter& w) { w.NicknamePrefixed(5, "Falco"); }, "Falco"},
        {"L = 5 ended early by a NUL", [](PilotFileWriter& w) { w.NicknamePrefixed(5, std::string("Fa\0co", 5)); },
         "Fa"},
        {"L = 5 without the NUL is plain", [](PilotFileWriter& w) { w.NicknamePrefixed(5, "Falconer"); },
         "\x05"
         "Falconer"},
        {"L = 63 looks at the tint's first byte",
         [](PilotFileWriter& w) { w.NicknamePrefixed(63, std::string(62, 'w')).Tint(0x100, 0, 0); },
         std::string(62, 'w')},
        {"L = 63 with a tint byte set is plain",
         [](PilotFileWriter& w) { w.NicknamePrefixed(63, std::string(62, 'w')).Tint(1, 0, 0); },
         "?" + std::string(62, 'w')},
        {"L = 64 is plain", [](PilotFileWriter& w) { w.NicknamePrefixed(64, "x"); }, "@x"},
    };
    for (const NicknameCase& c : cases) {
        SCOPED_TRACE(c.name);
        PilotFileWriter writer;
        c.write(writer);
        const Parsed parsed = Parse(writer.Build());
        ASSERT_EQ(parsed.code, game::kPilotFileRead);
        EXPECT_EQ(parsed.record->nickname, c.expected);
    }

    // A block 2 that ends at the nickname's field: with L = 63 the byte after the field is missing,
    // which counts as not a NUL.
    PilotFileWriter short_block(PilotByteOrder::Little, kit::kPilotBlock1Length, 24024);
    // The block has the least accepted length, so the reader must not look for the byte behind it.
    short_block.NicknamePrefixed(63, std::string(62, 'v'));
    EXPECT_EQ(Parse(short_block.Build()).record->nickname, "?" + std::string(62, 'v'));
}

TEST(PilotFileNicknameTest, WriterPicksTheFormThatReadsBack) {
    // The plain form holds 63 characters and a NUL, so 70 letters are cut to 63. It is avoided
    // when its first character would pass for a length. A '>' is 62, and 63 characters put the NUL
    // exactly where that length expects it, so the prefixed form is needed whatever the tint, and
    // one character is lost.
    const struct {
        std::string nickname;
        std::string expected;
        // Written straight after the nickname field, so its low byte is the one that a leading '?'
        // points at.
        std::int16_t tint_red;
        std::vector<std::uint8_t> field_head;  // the field's first bytes as written
    } cases[] = {
        {std::string(63, 'k'), std::string(63, 'k'), 0, {'k', 'k'}},
        {std::string(70, 'k'), std::string(63, 'k'), 0, {'k', 'k'}},
        {"007", "007", 0, {3, '0', '0', '7', 0}},  // '0' is 48, and byte 24,009 is a NUL
        {"0" + std::string(60, 'x'), "0" + std::string(60, 'x'), 0, {'0', 'x'}},  // byte 24,009 is not: plain
        {"\x01Z", "\x01Z", 0, {2, 1, 'Z', 0}},
        {"", "", 0, {0}},
        {" Ace", " Ace", 0, {4, ' ', 'A', 'c', 'e', 0}},
        // 63 characters led by '?' (63): the byte it points at is the tint's; a set tint keeps it plain.
        {"?" + std::string(62, 'z'), "?" + std::string(62, 'z'), 1, {'?', 'z'}},
        // With that byte 0 only the length-prefixed form reads back, and it holds 62 characters.
        {"?" + std::string(62, 'z'), "?" + std::string(61, 'z'), 0, {62, '?', 'z'}},
        {">" + std::string(62, 'z'), ">" + std::string(61, 'z'), 5, {62, '>', 'z'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("nickname '" + c.nickname + "'");
        auto record = std::make_unique<PilotRecord>();
        record->nickname = c.nickname;
        record->player_tint_color = {c.tint_red, 0, 0};
        const Bytes file = game::PilotFile_Serialize(*record, 0);
        // Two length fields, block 1, and the nickname's offset inside block 2.
        const std::size_t field = 8 + 59730 + 23960;
        EXPECT_EQ(Bytes(file.begin() + field, file.begin() + field + c.field_head.size()), c.field_head);
        // The next byte still holds the tint, so even the longest nickname does not run over.
        EXPECT_EQ(file[field + 64], static_cast<std::uint8_t>(c.tint_red)) << "the field stays in its 64 bytes";
        EXPECT_EQ(Parse(file).record->nickname, c.expected);
    }
}

TEST(PilotFileTailTest, ShipNameRunsToItsNulOrTheEnd) {
    // The tail is whatever follows block 2. With no stated length, either a NUL or the end of the
    // file closes the name.
    const struct {
        Bytes tail;
        std::string name;
    } cases[] = {
        {{'S', 'w', 'i', 'f', 't', 0, 'x'}, "Swift"},
        {{'S', 'w', 'i', 'f', 't'}, "Swift"},  // no NUL: the tail
        {{}, ""},
        {{0, 'a'}, ""},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(PilotFileWriter().Tail(c.tail).Build());
        EXPECT_EQ(parsed.code, game::kPilotFileRead);
        EXPECT_EQ(parsed.record->ship_name, c.name);
    }
    auto record = std::make_unique<PilotRecord>();
    // Far longer than a name is likely to be, so a limit in either the writer or the reader would
    // show.
    record->ship_name = std::string(5000, 'L');
    EXPECT_EQ(Parse(game::PilotFile_Serialize(*record, 0)).record->ship_name, record->ship_name) << "written whole";
}

// Python's struct module writes a file at the layout's offsets; every field reads back, and our
// writer gives the very same bytes.
TEST(PilotFileReferenceTest, PythonWrittenFileReadsAndWritesBackByteForByte) {
    const auto python = testkit::FindProgram("python3");
    // The program's path is dereferenced below, so its presence has to be settled first.
    KT_REQUIRE_TOOL(python.has_value(), "python3", "python3");
    testkit::TempDir dir;
    const auto path = dir / "Reference.plt";
    testkit::ChildOptions options;
    // The script gets the path to write to as its argument.
    options.arguments = {std::string(KT_PILOT_TEST_SOURCE_DIR) + "/pilot_reference_writer.py", path.string()};
    const testkit::ChildResult written = testkit::RunChild(*python, options);
    // Stops here if the script failed, and shows its error output, since the checks below need its
    // file.
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    const Bytes file = testkit::ReadFileBytes(path);

    const Parsed parsed = Parse(file);
    ASSERT_EQ(parsed.code, game::kPilotFileRead);
    const PilotRecord& r = *parsed.record;
    EXPECT_EQ(r.start_stellar, 1234);
    EXPECT_EQ(r.ship_class, 321);
    EXPECT_EQ(r.commodity_tons, (std::array<std::int16_t, 6>{10, 11, 12, 13, 14, 15}));
    // Above 32767, so a signed reading would give a negative fuel.
    EXPECT_EQ(r.fuel, 54321.0f);
    EXPECT_EQ(r.date, (game::GameDate{2251, 7, 19}));
    // The array checks mostly take the last entry, because an error in an offset or element size
    // is largest there. The formulas give the number stored for that index: here 2047 % 3 = 1.
    EXPECT_EQ(r.system_explored[2047], 2047 % 3);
    EXPECT_EQ(r.outfit_counts[511], 511 * 2 % 1000);
    // The records run from -1024 to 1023, so the first and last entries cover both signs.
    EXPECT_EQ(r.legal_records[0], -1024);
    EXPECT_EQ(r.legal_records[2047], 1023);
    EXPECT_EQ(r.weapon_counts[255], 0);
    // 255 * 3 = 765, which leaves 165 after the remainder by 200.
    EXPECT_EQ(r.weapon_ammo[255], 255 * 3 % 200);
    EXPECT_EQ(r.credits, 123456789);
    // Flags, a date in a later year and mixed signs show that the parts of one status entry are
    // not confused with each other.
    EXPECT_EQ(r.mission_status[3], (game::MissionSlotStatus{true, false, false, true, 0x400, {2253, 4, 4},
                                                            {3, -3, 103, -103}}));
    EXPECT_EQ(r.mission_status[15].deadline, (game::GameDate{2265, 4, 16}));
    // The last mission slot, so the sizes of the fifteen blocks before it have to be right as
    // well.
    const game::MissionSlot& m = r.missions[15];
    EXPECT_EQ(m.travel_stellar_id, 1500);
    EXPECT_EQ(m.return_stellar_id, 1501);
    EXPECT_EQ(m.goal_target_count, 1521);
    EXPECT_EQ(m.reward, 1000015);
    EXPECT_TRUE(m.can_abort);
    EXPECT_FALSE(m.carrying_resources);
    EXPECT_EQ(m.brief_text_id, 1522);
    EXPECT_EQ(m.time_limit_days_remaining, 1530);
    EXPECT_EQ(m.ship_name_list_id, 1531);
    EXPECT_EQ(m.ship_spawn_delay, 1533);
    EXPECT_EQ(m.template_id, 1534);
    EXPECT_EQ(m.ship_class_choice, 1537);
    EXPECT_EQ(m.flags_primary, 0x1234 + 15);
    EXPECT_EQ(m.flags_secondary, 0x4321 + 15);
    EXPECT_EQ(m.aux_ship_count, 1538);
    EXPECT_EQ(m.aux_ships_remaining, 1543);
    // The letter is 'A' + 20, a 'U', fifteen times. The string is built from the array's start, so
    // it also shows that a NUL follows.
    EXPECT_EQ(std::string(m.event_scripts[5].data()), std::string(15, 'A' + (15 + 5) % 26));
    // The last byte of the 2278-byte block: (2277 * 7 + 15) % 251 = 141.
    EXPECT_EQ(m.raw_definition[2277], (2277 * 7 + 15) % 251);
    EXPECT_EQ(r.control_bits[9999], 9999 % 3);
    EXPECT_EQ(r.stellar_dominated[2046], 1);
    EXPECT_EQ(r.escort_classes[2], 1002);
    // -1 marks an escort slot without a ship.
    EXPECT_EQ(r.escort_classes[3], -1);
    EXPECT_EQ(r.fighter_classes[1], 6);
    EXPECT_EQ(r.escort_sell_marks[63], 0);
    EXPECT_EQ(r.fighter_variants[63], 1);
    EXPECT_EQ(r.combat_rating, -7654321);
    EXPECT_TRUE(r.option_flag);
    EXPECT_FALSE(r.gender_flag);
    // 2047 * 5 - 5000 = 5235.
    EXPECT_EQ(r.stellar_strength[2047], 2047 * 5 - 5000);
    EXPECT_EQ(r.personality_flag_a[1023], 1);
    EXPECT_EQ(r.personality_flag_b[1023], 1);
    EXPECT_EQ(r.stellar_dominated_days[2047], 2047 % 40);
    EXPECT_TRUE(r.intro_played);
    EXPECT_EQ(r.disaster_days_left[255], 155);
    EXPECT_EQ(r.disaster_stellar[255], 765);
    EXPECT_EQ(r.junk_tons[127], 127);
    EXPECT_EQ(r.economy_indexes, (std::array<std::int16_t, 4>{85, 115, 90, 110}));
    EXPECT_EQ(r.cron_state_a[511], 511 % 7 - 1);
    EXPECT_EQ(r.cron_state_b[511], 511 % 5 - 1);
    EXPECT_EQ(r.reinforcement_cooldown[2047], 2047 % 9);
    EXPECT_EQ(r.stellar_regeneration[2047], 2047 % 11 - 1);
    EXPECT_EQ(r.escort_group_commands, (std::array<std::int16_t, 4>{-1, 0, 2, 3}));
    EXPECT_EQ(r.nickname, "Reference Pilot");
    EXPECT_EQ(r.player_tint_color, (std::array<std::int16_t, 3>{100, 200, 300}));
    EXPECT_EQ(r.rank_active[127], 1);
    // The blank at the end belongs to the text and must not be trimmed; the suffix below likewise
    // keeps its leading one.
    EXPECT_EQ(r.date_prefix, "AD ");
    EXPECT_EQ(r.date_suffix, " NE");
    EXPECT_EQ(r.ship_name, "Reference Ship");

    // The start stellar is passed separately, because Serialize takes it from its argument.
    const Bytes again = game::PilotFile_Serialize(r, r.start_stellar);
    // The sizes must match before the next step: this form of std::mismatch walks the second range
    // for the whole length of the first, and would run past a shorter file.
    ASSERT_EQ(again.size(), file.size());
    // Finds the first byte that differs, so the message can name its position in the file.
    const auto mismatch = std::mismatch(again.begin(), again.end(), file.begin());
    EXPECT_TRUE(mismatch.first == again.end()) << "first difference at byte " << (mismatch.first - again.begin());
}

}  // namespace
