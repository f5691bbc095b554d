// QARN archives: one row per refusal and per boundary of the header, the region table and the
// map, built with the kit's writer; plus the ownership of the file bytes.
#include "core/qarn_archive.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "kit/byte_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "support/log_capture.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using game::FourCC;
using game::ResType;

// Archives are built in memory, often with one field bent to sit on or just past a limit, and
// handed to the parser. The table pairs each build function with the warning, the open or refused
// result and the entries it must give; one parameterized test runs all rows. The separate tests
// after it look at what the table does not compare: the kept buffer, the region list, the region
// index in an entry and the place of the map in the file. Map layout matters throughout: 8 bytes
// of header, 12 per type, 266 per resource record.
const ResType kPict = FourCC('P', 'I', 'C', 'T');
const ResType kSpin = FourCC('s', 'p', game::kMacIUmlaut, 'n');
const ResType kDecoy = FourCC('D', 'C', 'O', 'Y');

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// The parser's own entry refers to a region; this one carries the expected bytes themselves, so a
// wrong region number shows up as wrong data.
struct ExpectedEntry {
    ResType type;
    std::int16_t id;
    std::string name;
    Bytes data;
};

// Archives and expected entries are held as functions, so a row costs nothing until its own test
// runs and a refused row never builds its entry list.
struct QarnCase {
    const char* name;
    std::function<Bytes()> build;
    const char* warn;  // the Warn line's text before ": <path>", or nullptr for none
    bool opens;
    std::function<std::vector<ExpectedEntry>()> entries;  // when it opens
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the parameter as raw bytes.
void PrintTo(const QarnCase& c, std::ostream* os) {
    *os << c.name;
}

// One PICT resource: its map is 8 + 12 + 266 = 286 bytes, the type list at 8, its records at 20.
kit::QarnWriter OnePict() {
    // Most rows start from this archive and change one or two fields, so a refusal can be traced
    // to that change. It has two regions, the data and then the map.
    kit::QarnWriter writer;
    writer.Add(kPict, 128, Text("pixels"), "x");
    return writer;
}

std::vector<ExpectedEntry> OnePictEntries() {
    return {{kPict, 128, "x", Text("pixels")}};
}

// Used both by refused rows, where it is never called, and by rows that must open with nothing
// listed. The two differ in the opens flag, not here.
std::vector<ExpectedEntry> NoEntries() {
    return {};
}

// A data region laid out like a map with one type whose only record names region 1 (itself).
Bytes DecoyMap() {
    kit::ByteWriter w;
    // The type list starts at offset 8 and has one type.
    w.U32BE(8).U32BE(1);
    // That type's records start at 20, right after the 8-byte header and one 12-byte type entry,
    // and there is one of them.
    w.U32BE(kDecoy).U32BE(20).U32BE(1);
    // The record is region 1, a zero word, id 7 and a name. Padding to 286 completes the 266-byte
    // record; a shorter region would fail the bounds test and stop being a believable map.
    w.U32BE(1).U32BE(0).I16BE(7).Text("decoy").PadTo(20 + 266);
    return w.Take();
}

// A data region that starts like a map but whose type count is out of range.
Bytes MapWithTypeCount(std::uint32_t type_count) {
    kit::ByteWriter w;
    // The padding makes room for 501 type entries, ending at 8 + 6012 = 6020, the region's exact
    // size. The count is therefore the only thing wrong, and a bounds check cannot reject the
    // region first.
    w.U32BE(8).U32BE(type_count).Pad(12 * 501);
    return w.Take();
}

std::size_t SizeOf(const kit::QarnWriter& writer) {
    // Builds the whole file just to measure it. Rows that place a descriptor relative to the file
    // end need this before they set the size field, which changes a value and not the length.
    return writer.Build().size();
}

const std::vector<QarnCase>& Cases() {
    // A function-local static is built once and outlives the calls, so the reference returned here
    // stays valid while GoogleTest copies the rows.
    static const std::vector<QarnCase> cases = {
        {"WellFormed",
         [] {
             kit::QarnWriter w;
             // The types are added interleaved and one id is repeated. The expected list is
             // grouped by type in order of first appearance, with both copies of PICT 128 kept:
             // 128, 129, 128, then the other type.
             w.Add(kPict, 128, Text("first"), "Title Screen");
             w.Add(kSpin, -2, Text("spin"), "");
             w.Add(kPict, 129, Bytes{}, "empty");
             w.Add(kPict, 128, Text("second"), "duplicate");
             return w.Build();
         },
         nullptr, true,
         [] {
             return std::vector<ExpectedEntry>{{kPict, 128, "Title Screen", Text("first")},
                                               {kPict, 129, "empty", Bytes{}},
                                               {kPict, 128, "duplicate", Text("second")},
                                               {kSpin, -2, "", Text("spin")}};
         }},
        {"TwentySevenBytesAreTruncated", [] { return OnePict().TruncateTo(27).Build(); },
         "QARN archive is truncated", false, NoEntries},
        {"TwentyEightBytesWithNoRoomForARegion",
         [] { return OnePict().DescriptorSizeField(12).TruncateTo(28).Build(); },
         "QARN archive has an invalid entry count", false, NoEntries},
        {"DescriptorBelowTwelve", [] { return OnePict().DescriptorSizeField(11).Build(); },
         "QARN archive has an invalid descriptor blob", false, NoEntries},
        {"DescriptorPastTheEnd",
         [] {
             // The descriptor starts at byte 12, so a size of file length minus 12 ends exactly at
             // the file end. Minus 11 reaches one byte further and must be refused; the next row
             // takes the exact fit.
             auto w = OnePict();
             return w.DescriptorSizeField(static_cast<std::uint32_t>(SizeOf(w) - 11)).Build();
         },
         "QARN archive has an invalid descriptor blob", false, NoEntries},
        {"DescriptorReachingTheEndExactly",
         [] {
             auto w = OnePict();
             return w.DescriptorSizeField(static_cast<std::uint32_t>(SizeOf(w) - 12)).Build();
         },
         nullptr, true, OnePictEntries},
        {"NoRegions", [] { return OnePict().RegionCountField(0).Build(); }, "QARN archive has an invalid entry count",
         false, NoEntries},
        {"DescriptorOf36HoldsTwoRegions", [] { return OnePict().DescriptorSizeField(36).Build(); }, nullptr, true,
         OnePictEntries},
        {"DescriptorOf36RefusesThree",
         [] { return OnePict().RawRegion(24, 0).DescriptorSizeField(36).Build(); },
         "QARN archive has an invalid entry count", false, NoEntries},
        {"RegionAtTheEndWithNoLengthIsInBounds", [] { return OnePict().RawRegionFromFileEnd(0, 0).Build(); },
         nullptr, true, OnePictEntries},
        {"RegionStartingPastTheEnd", [] { return OnePict().RawRegionFromFileEnd(1, 0).Build(); },
         "QARN archive has an out-of-bounds region", false, NoEntries},
        {"RegionReachingPastTheEnd", [] { return OnePict().RawRegionFromFileEnd(-4, 5).Build(); },
         "QARN archive has an out-of-bounds region", false, NoEntries},
        {"RegionWhoseEndWraps32Bits", [] { return OnePict().RawRegion(16, 0xFFFFFFF8u).Build(); },
         "QARN archive has an out-of-bounds region", false, NoEntries},
        {"TypeCountZeroIsNoMap", [] { return OnePict().TypeCountField(0).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        {"TypeCount501IsNoMap", [] { return OnePict().TypeCountField(501).MapPadding(12 * 501).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        {"TypeCount500IsAMap",
         [] {
             // The highest accepted count needs 500 different types, which adding k to a base
             // value gives, with one resource under each.
             kit::QarnWriter w;
             for (std::uint32_t k = 0; k < 500; ++k) w.Add(0x54000000u + k, 128, Text("t"));
             return w.Build();
         },
         nullptr, true,
         [] {
             std::vector<ExpectedEntry> entries;
             for (std::uint32_t k = 0; k < 500; ++k) entries.push_back({0x54000000u + k, 128, "", Text("t")});
             return entries;
         }},
        {"RejectedCandidatesBeforeTheMapAreSkipped",
         [] {
             kit::QarnWriter w;
             // Regions are tried in table order, so both near-maps are met before the real map.
             // They must be passed over without a warning and still be readable as ordinary
             // resource data.
             w.Add(kPict, 1, MapWithTypeCount(501)).Add(kPict, 2, MapWithTypeCount(0)).Add(kPict, 3, Text("z"));
             return w.Build();
         },
         nullptr, true,
         [] {
             return std::vector<ExpectedEntry>{
                 {kPict, 1, "", MapWithTypeCount(501)}, {kPict, 2, "", MapWithTypeCount(0)}, {kPict, 3, "", Text("z")}};
         }},
        {"DataRegionThatPassesTheMapTestsIsTheMap",
         [] {
             kit::QarnWriter w;
             // The decoy is region 1 and the real map comes after it, so the search stops at the
             // decoy. The name "real" is lost, and the decoy's one record points back at region 1,
             // which makes its data the decoy itself.
             w.Add(kPict, 128, DecoyMap(), "real");
             return w.Build();
         },
         nullptr, true, [] { return std::vector<ExpectedEntry>{{kDecoy, 7, "decoy", DecoyMap()}}; }},
        {"TypeListEndingAtTheMapEnd", [] { return OnePict().TypeListOffsetField(286 - 12).Build(); }, nullptr, true,
         NoEntries},
        {"TypeListOneBytePastTheMapEnd", [] { return OnePict().TypeListOffsetField(286 - 11).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        {"TypeListStartingPastTheMapEnd", [] { return OnePict().TypeListOffsetField(287).TypeCountField(1).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        {"ResourceListOneBytePastTheMapEnd", [] { return OnePict().ListOffsetField(0, 21).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        {"ResourceCountPastTheMapEnd", [] { return OnePict().ResourceCountField(0, 2).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        {"EmptyResourceListAtTheMapEnd", [] { return OnePict().ListOffsetField(0, 286).ResourceCountField(0, 0).Build(); },
         nullptr, true, NoEntries},
        {"EmptyResourceListPastTheMapEnd",
         [] { return OnePict().ListOffsetField(0, 287).ResourceCountField(0, 0).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        // 266 x 16146494 is 108 more than 2^32: a 32-bit product would wrap to 108 and pass.
        {"ResourceCountWhoseSizeWraps32Bits", [] { return OnePict().ResourceCountField(0, 16146494u).Build(); },
         "QARN archive has no parseable resource.map", false, NoEntries},
        {"RecordsNamingNoRegionAreDropped",
         [] {
             kit::QarnWriter w;
             // Region numbers in the map count from 1, so 0 names nothing and 5 is past the four
             // regions here. Such records disappear without a warning, and the valid one between
             // them survives.
             w.Add(kit::QarnResource{kPict, 128, Text("a"), "zero", 0u});
             w.Add(kPict, 129, Text("b"), "kept");
             w.Add(kit::QarnResource{kPict, 130, Text("c"), "past", 5u});  // 3 data regions + the map
             return w.Build();
         },
         nullptr, true, [] { return std::vector<ExpectedEntry>{{kPict, 129, "kept", Text("b")}}; }},
        {"NamesEndAtTheFirstNulOrFillTheField",
         [] {
             kit::QarnWriter w;
             // 256 characters fill the name field completely and leave no terminator, so the
             // reader must stop at the field's end.
             w.Add(kPict, 128, Text("a"), std::string(256, 'n'));
             w.Add(kPict, 129, Text("b"), "");
             // The explicit length keeps the NUL inside the string; a plain literal would already
             // end at "ab" and the row would prove nothing.
             w.Add(kPict, 130, Text("c"), std::string("ab\0cd", 5));
             // Bytes above 0x7F must come back unchanged, not converted to another text encoding.
             w.Add(kPict, 131, Text("d"), std::string("\x8A\xD8", 2));
             return w.Build();
         },
         nullptr, true,
         [] {
             return std::vector<ExpectedEntry>{{kPict, 128, std::string(256, 'n'), Text("a")},
                                               {kPict, 129, "", Text("b")},
                                               {kPict, 130, "ab", Text("c")},
                                               {kPict, 131, "\x8A\xD8", Text("d")}};
         }},
        {"OverlappingListsWithinWhatTheMapHoldsAreKept",
         [] {
             kit::QarnWriter w;
             for (std::int16_t id = 0; id < 3; ++id) w.Add(kPict, id, Text("p"));
             // Two type entries share three records, so six resources are listed. Padding the map
             // by three more records gives it room for six, which keeps the list just within the
             // limit and free of a warning.
             return w.OverlappingTypeEntries(1).MapPadding(3 * 266).Build();
         },
         nullptr, true,
         [] {
             std::vector<ExpectedEntry> entries;
             for (ResType type : {kPict, kPict + 1}) {
                 for (std::int16_t id = 0; id < 3; ++id) entries.push_back({type, id, "", Text("p")});
             }
             return entries;
         }},
        // 500 type entries over the same 10 records: the map of 8 + 6000 + 2660 bytes holds 32.
        {"OverlappingListsStopAtWhatTheMapHolds",
         [] {
             kit::QarnWriter w;
             for (std::int16_t id = 0; id < 10; ++id) w.Add(kPict, id, Text("p"));
             return w.OverlappingTypeEntries(499).Build();
         },
         "QARN archive lists more resources than its map holds", true,
         [] {
             std::vector<ExpectedEntry> entries;
             // Ten resources come from each type entry before the next one starts. The last
             // accepted one, n = 31, is therefore type kPict + 3 with id 1.
             for (std::size_t n = 0; n < 32; ++n) {
                 entries.push_back({kPict + static_cast<ResType>(n / 10), static_cast<std::int16_t>(n % 10), "",
                                    Text("p")});
             }
             return entries;
         }},
    };
    return cases;
}

class QarnArchiveTest : public ::testing::TestWithParam<QarnCase> {};

TEST_P(QarnArchiveTest, OpensOrRefusesWithOneWarnLine) {
    const QarnCase& c = GetParam();
    // The bytes come from the row, so this path need not exist on disk. It is there to be found at
    // the end of the warning.
    const std::filesystem::path path = std::filesystem::path("fixtures") / (std::string(c.name) + ".rez");
    // Must exist before the parse, or the warning would be missed.
    testkit::LogCapture capture;

    const std::optional<game::ResourceArchive> archive = game::QarnArchive_Parse(c.build(), path);

    std::vector<std::string> expected_lines;
    if (c.warn != nullptr) {
        expected_lines.push_back("[WARN] " + std::string(c.warn) + ": " + path.string());
    }
    // The whole list is compared, so a second line, or any line from a row that should be silent,
    // fails too.
    EXPECT_EQ(capture.Lines(), expected_lines);
    // A fatal check, because the code below reads through the optional.
    ASSERT_EQ(archive.has_value(), c.opens);
    if (!archive) return;

    const std::vector<ExpectedEntry> expected = c.entries();
    // Also fatal: the loop indexes both lists by the same i.
    ASSERT_EQ(archive->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const game::ResourceEntry& entry = archive->entries[i];
        EXPECT_EQ(entry.type, expected[i].type);
        EXPECT_EQ(entry.id, expected[i].id);
        EXPECT_EQ(entry.name, expected[i].name);
        // The span is copied into a vector because the comparison below needs two values of the
        // same type.
        const game::ByteSpan data = game::ResourceArchive_EntryBytes(*archive, entry);
        EXPECT_EQ(Bytes(data.begin(), data.end()), expected[i].data);
    }
}

// Row names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, QarnArchiveTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<QarnCase>& info) { return std::string(info.param.name); });

TEST(QarnArchiveOwnershipTest, KeepsTheFileBufferAndEveryRegionOfTheTable) {
    kit::QarnWriter writer;
    writer.Add(kPict, 128, Text("abc"), "a").Add(kPict, 129, Text("de"), "b").RawRegionFromFileEnd(0, 0);
    Bytes bytes = writer.Build();
    // Taken before the move. Moving a vector hands over its buffer, so finding the same address in
    // the archive proves that the file was not copied on the way.
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();

    const auto archive = game::QarnArchive_Parse(std::move(bytes), "owned.rez");
    ASSERT_TRUE(archive.has_value());
    EXPECT_EQ(archive->bytes.data(), data);
    EXPECT_EQ(archive->bytes.size(), size);
    EXPECT_EQ(archive->path, std::filesystem::path("owned.rez"));
    // Two data regions, the map, and the raw region, in table order.
    ASSERT_EQ(archive->regions.size(), 4u);
    EXPECT_EQ(archive->regions[0].length, 3u);
    // Data regions are packed without gaps: "abc" takes 3 bytes and "de" begins right after it.
    EXPECT_EQ(archive->regions[1].offset, archive->regions[0].offset + 3);
    EXPECT_EQ(archive->regions[2].length, 8u + 12 + 2 * 266);
    // The raw region starts at the file end with no length. No record uses it, yet it keeps its
    // place in the table.
    EXPECT_EQ(archive->regions[3].offset, size);
    EXPECT_EQ(archive->regions[3].length, 0u);
}

TEST(QarnArchiveOwnershipTest, RecordNamingTheMapRegionReadsTheMap) {
    constexpr std::uint32_t kMapRegion = 2;  // one data region, then the map
    kit::QarnWriter writer;
    writer.Add(kit::QarnResource{kPict, 128, Text("unused"), "map", kMapRegion});
    // Checks the assumption behind the constant. If the writer placed the map elsewhere, the
    // record would name some other region and the checks below would mislead.
    ASSERT_EQ(writer.MapRegionNumber(), kMapRegion);
    const auto archive = game::QarnArchive_Parse(writer.Build(), "self.rez");
    ASSERT_TRUE(archive.has_value());
    ASSERT_EQ(archive->entries.size(), 1u);
    // The file counts regions from 1 and the parsed entry from 0, so the stored 2 becomes 1.
    EXPECT_EQ(archive->entries[0].region, 1u);
    const game::ByteSpan data = game::ResourceArchive_EntryBytes(*archive, archive->entries[0]);
    ASSERT_EQ(data.size(), 8u + 12 + 266);
    EXPECT_EQ(game::Bytes_ReadBe32(data, 4), 1u);      // the map's type count
    EXPECT_EQ(game::Bytes_ReadBe32(data, 8), kPict);  // its first type
}

// The same decoy resource as in the table, but with the map listed first: the real map is found
// before the decoy, so the archive opens with its own entries.
TEST(QarnArchiveOwnershipTest, MapListedFirstIsFoundBeforeADecoy) {
    kit::QarnWriter writer;
    writer.MapFirst().Add(kPict, 128, DecoyMap(), "real").Add(kPict, 129, Text("second"), "two");
    // With the map as region 1 the data regions move up by one, so the first resource is region 2
    // in the file and index 1 in its entry.
    ASSERT_EQ(writer.MapRegionNumber(), 1u);
    const auto archive = game::QarnArchive_Parse(writer.Build(), "first.rez");
    ASSERT_TRUE(archive.has_value());
    ASSERT_EQ(archive->entries.size(), 2u);
    EXPECT_EQ(archive->entries[0].type, kPict);
    EXPECT_EQ(archive->entries[0].name, "real");
    EXPECT_EQ(archive->entries[0].region, 1u);
    const game::ByteSpan first = game::ResourceArchive_EntryBytes(*archive, archive->entries[0]);
    EXPECT_EQ(Bytes(first.begin(), first.end()), DecoyMap());
    const game::ByteSpan second = game::ResourceArchive_EntryBytes(*archive, archive->entries[1]);
    EXPECT_EQ(Bytes(second.begin(), second.end()), Text("second"));
}

}  // namespace
