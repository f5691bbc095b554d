// Resource forks: the header bounds, the smallest fork, and one row per way a fork or its
// container is opened, refused or skipped, each with the exact log lines it gives.
#include "core/resource_fork.hpp"

#include <gtest/gtest.h>

#include "support/archive_listing.hpp"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "core/mac_containers.hpp"
#include "kit/byte_writer.hpp"
#include "kit/fork_writer.hpp"
#include "kit/mac_container_writer.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::FourCC;
using game::ResType;

const ResType kPict = FourCC('P', 'I', 'C', 'T');
const ResType kSnd = FourCC('s', 'n', 'd', ' ');

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

using Listed = testkit::ListedResource;

std::vector<Listed> Listing(const game::ResourceArchive& archive) {
    return testkit::ListArchive(archive);
}

struct HeaderCase {
    const char* name;
    std::uint32_t data_offset, map_offset, data_length, map_length;
    std::uint64_t total;
    bool valid;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class ResourceForkHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ResourceForkHeaderTest, AcceptsOnlyAreasInsideTheTotal) {
    const HeaderCase& c = GetParam();
    kit::ByteWriter w;
    w.U32BE(c.data_offset).U32BE(c.map_offset).U32BE(c.data_length).U32BE(c.map_length);
    const auto header = game::ResourceFork_ReadHeader(w.Data(), c.total);
    ASSERT_EQ(header.has_value(), c.valid);
    EXPECT_EQ(game::ResourceFork_IsHeader(w.Data(), c.total), c.valid);
    if (c.valid) {
        EXPECT_EQ(header->data_offset, c.data_offset);
        EXPECT_EQ(header->map_offset, c.map_offset);
        EXPECT_EQ(header->data_length, c.data_length);
        EXPECT_EQ(header->map_length, c.map_length);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ResourceForkHeaderTest,
    ::testing::Values(HeaderCase{"BothAreasEndingAtTheTotal", 256, 300, 44, 28, 328, true},
                      HeaderCase{"DataOffsetZero", 0, 300, 0, 28, 328, false},
                      HeaderCase{"MapOffsetZero", 256, 0, 44, 28, 328, false},
                      HeaderCase{"MapLength27", 256, 300, 44, 27, 328, false},
                      HeaderCase{"EmptyDataAreaAtTheTotal", 328, 300, 0, 28, 328, true},
                      HeaderCase{"DataOffsetPastTheTotal", 329, 300, 0, 28, 328, false},
                      HeaderCase{"DataOneBytePastTheTotal", 256, 300, 73, 28, 328, false},
                      HeaderCase{"MapOneBytePastTheTotal", 256, 300, 44, 29, 328, false},
                      HeaderCase{"MapOffsetPastTheTotal", 256, 329, 44, 28, 328, false},
                      // A 32-bit sum of these would wrap to 8 and pass.
                      HeaderCase{"DataLengthWrapping32Bits", 16, 300, 0xFFFFFFF8u, 28, 328, false},
                      HeaderCase{"MapLengthWrapping32Bits", 256, 16, 44, 0xFFFFFFF8u, 328, false},
                      // A file's head is checked against the file's size, not against the head.
                      HeaderCase{"AreasPastTheHeadInsideTheFile", 0x10000000u, 0x20000000u, 16, 28, 0x30000000u,
                                 true}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(ResourceForkHeaderSizeTest, NeedsSixteenBytes) {
    const Bytes header = kit::ForkWriter().Add(kPict, 128, Text("x")).Build();
    EXPECT_TRUE(game::ResourceFork_ReadHeader(game::ByteSpan(header).first(16), header.size()).has_value());
    EXPECT_FALSE(game::ResourceFork_ReadHeader(game::ByteSpan(header).first(15), header.size()).has_value());
}

// The smallest fork that parses: its map overlaps the header and its one reference overlaps
// the type entry, which leaves 44 bytes. The reference's data lie in the last four of its bytes.
Bytes OverlappingFork(std::size_t size) {
    kit::ByteWriter w;
    w.U32BE(37).U32BE(1).U32BE(0).U32BE(42);  // data at 37, map at 1, 42 long: it ends at 43
    w.PadTo(25).U16BE(28).U16BE(0);           // type list at 1 + 28 = 29, names at 1
    w.U16BE(0);                               // one type
    w.U8('A').U8('B').U8(0xFF).U8(0xFF);      // type code; as a reference: id 'AB', no name
    w.U16BE(0);                               // one resource; as a reference: attributes 0, ...
    w.U16BE(2);                               // ... its list at 29 + 2 = 31; its data at 37 + 2
    w.U32BE(0);                               // the data's length word: 0
    w.PadTo(size);
    Bytes bytes = w.Take();
    bytes.resize(size);
    return bytes;
}

TEST(ResourceForkParseTest, FortyFourBytesIsTheSmallestFork) {
    const auto image = game::ResourceFork_Parse(OverlappingFork(44));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->entries.size(), 1u);
    EXPECT_EQ(image->entries[0].type, FourCC('A', 'B', 0xFF, 0xFF));
    EXPECT_EQ(image->entries[0].id, 0x4142);
    EXPECT_EQ(image->entries[0].name, "");
    EXPECT_EQ(image->entries[0].data_offset, 43u);
    EXPECT_EQ(image->entries[0].data_length, 0u);

    // One byte less still has a consistent header, and its reference would still fit.
    const Bytes short_fork = OverlappingFork(43);
    ASSERT_TRUE(game::ResourceFork_ReadHeader(short_fork, short_fork.size()).has_value());
    EXPECT_FALSE(game::ResourceFork_Parse(short_fork).has_value());
}

TEST(ResourceArchiveFromForkTest, MovesTheForkAndAddsOneRegionPerKeptEntry) {
    kit::ForkWriter writer;
    writer.Add(kPict, 128, Text("kept"), "a").Add(kPict, -16000, Text("packed"), "b", 1).Add(kSnd, 3, Text("z"));
    auto image = game::ResourceFork_Parse(writer.Build());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->entries.size(), 3u);
    const std::uint8_t* fork_bytes = image->bytes.data();
    testkit::LogCapture capture;

    const game::ResourceArchive archive = game::ResourceArchive_FromFork(std::move(*image), "some/fork");
    EXPECT_EQ(archive.bytes.data(), fork_bytes);
    EXPECT_EQ(archive.path, fs::path("some/fork"));
    ASSERT_EQ(archive.entries.size(), 2u);
    ASSERT_EQ(archive.regions.size(), 2u);
    EXPECT_EQ(archive.entries[0].region, 0u);
    EXPECT_EQ(archive.entries[1].region, 1u);
    EXPECT_EQ(Listing(archive), (std::vector<Listed>{{kPict, 128, "a", Text("kept")}, {kSnd, 3, "", Text("z")}}));
    const std::vector<std::string> lines = {
        "[TODO(decomp)] resource 0x50494354/49536 in 'some/fork' is dcmp-compressed; skipped"};
    EXPECT_EQ(capture.Lines(), lines);
}

// --- Opening files: one row per way a file is opened, refused or skipped. ---

// Two PICTs and a nameless 'snd '.
kit::ForkWriter SmallWriter() {
    kit::ForkWriter writer;
    writer.Add(kPict, 128, Text("first"), "One").Add(kPict, 129, Text("second"), "Two").Add(kSnd, 5, Text("x"));
    return writer;
}

// Where the data of a resource added to SmallWriter() start: after the 256 bytes before the data
// area, the three resources' length words and bytes, and its own length word.
constexpr std::size_t kAddedData = 256 + (4 + 5) + (4 + 6) + (4 + 1) + 4;

std::vector<Listed> SmallListing() {
    return {{kPict, 128, "One", Text("first")}, {kPict, 129, "Two", Text("second")}, {kSnd, 5, "", Text("x")}};
}

std::uint32_t MapLengthOf(const Bytes& fork) {
    return (std::uint32_t{fork[12]} << 24) | (std::uint32_t{fork[13]} << 16) | (std::uint32_t{fork[14]} << 8) |
           fork[15];
}

kit::ForkResource Resource(ResType type, std::int16_t id, std::string_view data) {
    kit::ForkResource r;
    r.type = type;
    r.id = id;
    r.data = Text(data);
    return r;
}

// `copies` extra types share the list of four PICTs; the map is padded so that its length is
// the references' total size plus `slack` bytes.
Bytes SharedLists(std::uint32_t copies, std::int64_t slack) {
    kit::ForkWriter writer;
    for (std::int16_t id = 1; id <= 4; ++id) writer.Add(kPict, id, Text("p"));
    writer.SharedTypeEntries(copies);
    const std::int64_t references = 12 * 4 * (copies + 1);
    const std::int64_t padding = references + slack - MapLengthOf(writer.Build());
    return writer.MapPadding(static_cast<std::size_t>(padding)).Build();
}

// One PICT named with 255 bytes; `copies` extra types share its reference list, and so its name.
Bytes SharedLongName(std::uint32_t copies) {
    kit::ForkWriter writer;
    writer.Add(kPict, 1, Text("p"), std::string(255, 'n')).SharedTypeEntries(copies);
    return writer.MapPadding(12 * copies).Build();
}

std::vector<Listed> SharedListing(std::uint32_t copies) {
    std::vector<Listed> listed;
    for (std::uint32_t k = 0; k <= copies; ++k) {
        for (std::int16_t id = 1; id <= 4; ++id) listed.push_back({kPict + k, id, "", Text("p")});
    }
    return listed;
}

struct Files {
    Bytes file;
    std::optional<Bytes> sidecar;  // "._" + the file's name
};

struct OpenCase {
    const char* name;
    std::function<Files()> build;
    // The listing when the file opens (computed from the file, for data that run into the map).
    std::function<std::optional<std::vector<Listed>>(const Bytes& file)> expected;
    std::vector<std::string> lines;  // "{}" stands for the file's path
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

Files Alone(Bytes file) {
    return Files{std::move(file), std::nullopt};
}

auto Refused() {
    return [](const Bytes&) -> std::optional<std::vector<Listed>> { return std::nullopt; };
}

auto Opens(std::vector<Listed> listed) {
    return [listed](const Bytes&) -> std::optional<std::vector<Listed>> { return listed; };
}

std::vector<Listed> SmallListingWith(std::vector<Listed> extra) {
    std::vector<Listed> listed = SmallListing();
    listed.insert(listed.begin() + 2, extra.begin(), extra.end());  // after the PICTs, before the 'snd '
    return listed;
}

const char* const kUnparsed = "[WARN] resource-fork image could not be parsed: {}";
const char* const kSkipped = "[DEBUG] skipping non-archive file {}";

const std::vector<OpenCase>& OpenCases() {
    static const std::vector<OpenCase> cases = {
        {"WellFormed", [] { return Alone(SmallWriter().Build()); }, Opens(SmallListing()), {}},
        {"CompressedPictIsSkipped",
         [] { return Alone(SmallWriter().Add(kPict, -16000, Text("packed"), "C", 0x01).Build()); },
         Opens(SmallListing()),
         {"[TODO(decomp)] resource 0x50494354/49536 in '{}' is dcmp-compressed; skipped"}},
        {"OtherAttributeBitsAreKept",
         [] { return Alone(SmallWriter().Add(kPict, 130, Text("locked"), "", 0xFE).Build()); },
         Opens(SmallListingWith({{kPict, 130, "", Text("locked")}})), {}},
        {"LengthWordPastTheForkIsDropped",
         [] {
             auto r = Resource(kPict, 130, "zz");
             r.length_word = 0x7FFFFFFF;
             return Alone(SmallWriter().Add(r).Build());
         },
         Opens(SmallListing()), {}},
        // The data may run on into the map: only the fork's end bounds them.
        {"LengthWordReachingTheForkEndExactly",
         [] {
             auto r = Resource(kPict, 130, "zz");
             r.length_word = static_cast<std::uint32_t>(SmallWriter().Add(r).Build().size() - kAddedData);
             return Alone(SmallWriter().Add(r).Build());
         },
         [](const Bytes& file) -> std::optional<std::vector<Listed>> {
             return SmallListingWith({{kPict, 130, "", Bytes(file.begin() + kAddedData, file.end())}});
         },
         {}},
        {"LengthWordOneBytePastTheForkEnd",
         [] {
             auto r = Resource(kPict, 130, "zz");
             r.length_word = static_cast<std::uint32_t>(SmallWriter().Add(r).Build().size() - kAddedData + 1);
             return Alone(SmallWriter().Add(r).Build());
         },
         Opens(SmallListing()), {}},
        {"DataOffsetPastTheForkIsDropped",
         [] {
             auto r = Resource(kPict, 130, "zz");
             r.data_offset = 0xFFFFFF;
             return Alone(SmallWriter().Add(r).Build());
         },
         Opens(SmallListing()), {}},
        // The map ends in four zero bytes: a length word of 0 that ends the fork.
        {"LengthWordInTheForksLastFourBytes",
         [] {
             const std::size_t size = SmallWriter().Add(Resource(kPict, 130, "")).MapPadding(4).Build().size();
             auto r = Resource(kPict, 130, "");
             r.data_offset = static_cast<std::uint32_t>(size - 4 - 256);
             return Alone(SmallWriter().Add(r).MapPadding(4).Build());
         },
         Opens(SmallListingWith({{kPict, 130, "", Bytes{}}})), {}},
        {"LengthWordCutByTheForkEnd",
         [] {
             const std::size_t size = SmallWriter().Add(Resource(kPict, 130, "")).MapPadding(4).Build().size();
             auto r = Resource(kPict, 130, "");
             r.data_offset = static_cast<std::uint32_t>(size - 3 - 256);
             return Alone(SmallWriter().Add(r).MapPadding(4).Build());
         },
         Opens(SmallListing()), {}},
        // The header's data length is not a bound: only the fork's end is.
        {"DataAreaLengthZero", [] { return Alone(SmallWriter().DataLengthField(0).Build()); }, Opens(SmallListing()),
         {}},
        {"NameOffsetFFFFIsNoName",
         [] {
             auto r = Resource(kPict, 130, "n");
             r.name = "Hidden";
             r.name_offset = 0xFFFF;
             return Alone(SmallWriter().Add(r).Build());
         },
         Opens(SmallListingWith({{kPict, 130, "", Text("n")}})), {}},
        {"NameOffsetPastTheForkIsNoName",
         [] {
             auto r = Resource(kPict, 130, "n");
             r.name_offset = 0xFFFE;
             return Alone(SmallWriter().Add(r).Build());
         },
         Opens(SmallListingWith({{kPict, 130, "", Text("n")}})), {}},
        // The name list ends the fork: "One", "Two", then "ab\x01Z"; the last two bytes are the
        // name "Z", exactly at the end.
        {"NameEndingAtTheForkEnd",
         [] {
             auto named = Resource(kSnd, 6, "m");
             named.name = "ab\x01Z";
             auto pointing = Resource(kSnd, 7, "o");
             pointing.name_offset = 4 + 4 + 3;
             return Alone(SmallWriter().Add(named).Add(pointing).Build());
         },
         Opens({{kPict, 128, "One", Text("first")},
                {kPict, 129, "Two", Text("second")},
                {kSnd, 5, "", Text("x")},
                {kSnd, 6, "ab\x01Z", Text("m")},
                {kSnd, 7, "Z", Text("o")}}),
         {}},
        {"NameRunningPastTheForkEnd",
         [] {
             auto named = Resource(kSnd, 6, "m");
             named.name = "ab\x02Z";
             auto pointing = Resource(kSnd, 7, "o");
             pointing.name_offset = 4 + 4 + 3;
             return Alone(SmallWriter().Add(named).Add(pointing).Build());
         },
         Opens({{kPict, 128, "One", Text("first")},
                {kPict, 129, "Two", Text("second")},
                {kSnd, 5, "", Text("x")},
                {kSnd, 6, "ab\x02Z", Text("m")},
                {kSnd, 7, "", Text("o")}}),
         {}},
        {"ReferenceListLeavingTheMap", [] { return Alone(SmallWriter().ReferenceListOffsetField(1, 0xFFF0).Build()); },
         Refused(), {kUnparsed}},
        {"ReferenceCountLeavingTheMap", [] { return Alone(SmallWriter().ReferenceCountField(0, 0xFF).Build()); },
         Refused(), {kUnparsed}},
        {"TypeCountPastTheFork", [] { return Alone(SmallWriter().TypeCountField(0xFFFF).Build()); }, Refused(),
         {kUnparsed}},
        {"TypeListPastTheFork", [] { return Alone(SmallWriter().TypeListOffsetField(0xFFF0).Build()); }, Refused(),
         {kUnparsed}},
        {"ForkOf43Bytes", [] { return Alone(OverlappingFork(43)); }, Refused(), {kUnparsed}},
        // Without a usable header the file is no fork at all.
        {"MapLength27", [] { return Alone(SmallWriter().MapLengthField(27).Build()); }, Refused(), {kSkipped}},
        {"ForkCutShortOfItsMap", [] { return Alone(SmallWriter().TruncateTo(300).Build()); }, Refused(), {kSkipped}},
        // Lists may be shared as long as their total stays within the map.
        {"SharedListsFillingTheMap", [] { return Alone(SharedLists(3, 0)); }, Opens(SharedListing(3)), {}},
        {"SharedListsOneBytePastTheMap", [] { return Alone(SharedLists(3, -1)); }, Refused(), {kUnparsed}},
        // 65,536 types on one list of 65,536 references in a fork of 1.3 MB: 2^32 entries unless
        // the total is bounded.
        {"SharedListsAmplified",
         [] {
             kit::ForkWriter w;
             w.Add(kPict, 1, Text("p")).ReferenceCountField(0, 0xFFFF).SharedTypeEntries(0xFFFF);
             return Alone(w.MapPadding(12 * 0x10000).Build());
         },
         Refused(), {kUnparsed}},
        // Shared lists whose one reference carries a long name: the names alone would add up to
        // many times the fork, so the fork is refused; with one copy the same name still opens.
        {"SharedLongNameWithinTheFork", [] { return Alone(SharedLongName(1)); },
         Opens({{kPict, 1, std::string(255, 'n'), Text("p")}, {kPict + 1, 1, std::string(255, 'n'), Text("p")}}), {}},
        {"SharedLongNameAmplified", [] { return Alone(SharedLongName(40)); }, Refused(), {kUnparsed}},
        {"MacBinary", [] { return Alone(kit::MacBinaryWrap(SmallWriter().Build())); }, Opens(SmallListing()), {}},
        {"MacBinaryWithoutResourceFork",
         [] {
             Bytes file = kit::MacBinaryWrap(SmallWriter().Build());
             std::fill(file.begin() + 87, file.begin() + 91, 0);
             return Alone(file);
         },
         Refused(), {kSkipped}},
        {"MacBinaryWhoseForkDoesNotParse", [] { return Alone(kit::MacBinaryWrap(Bytes(100, 0x11))); }, Refused(),
         {kUnparsed}},
        {"AppleDoubleWithoutResourceFork",
         [] {
             Bytes file = kit::AppleDoubleWrap(SmallWriter().Build());
             file[26 + 12 + 3] = 1;  // the second entry's id: 2 becomes 1
             return Alone(file);
         },
         Refused(), {kUnparsed}},
        {"PlainText", [] { return Alone(Text("just some notes\n")); }, Refused(), {kSkipped}},
        {"EmptyFile", [] { return Alone({}); }, Refused(), {kSkipped}},
        {"EmptyFileWithUnusableSidecar", [] { return Files{{}, Text("notes again")}; }, Refused(), {kSkipped}},
        {"EmptyFileWithSidecar", [] { return Files{{}, kit::AppleDoubleWrap(SmallWriter().Build())}; },
         Opens(SmallListing()), {}},
        // Once the head names a form, the sidecar is not tried.
        {"BrokenQarnBesideASidecar",
         [] { return Files{Text("QARN but short"), kit::AppleDoubleWrap(SmallWriter().Build())}; }, Refused(),
         {"[WARN] QARN archive is truncated: {}"}},
        {"BrokenForkBesideASidecar",
         [] {
             return Files{SmallWriter().TypeCountField(0xFFFF).Build(), kit::AppleDoubleWrap(SmallWriter().Build())};
         },
         Refused(), {kUnparsed}},
    };
    return cases;
}

class ResourceArchiveOpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ResourceArchiveOpenTest, OpensRefusesOrSkipsWithItsLines) {
    const OpenCase& c = GetParam();
    testkit::TempDir dir;
    const fs::path path = dir / "file.dat";
    const Files files = c.build();
    testkit::WriteFile(path, files.file);
    if (files.sidecar) {
        testkit::WriteFile(dir / "._file.dat", *files.sidecar);
    }
    testkit::LogCapture capture;

    const auto archive = game::ResourceArchive_Load(path);
    const std::optional<std::vector<Listed>> expected = c.expected(files.file);
    ASSERT_EQ(archive.has_value(), expected.has_value());
    if (archive) {
        EXPECT_EQ(archive->path, path);
        EXPECT_EQ(Listing(*archive), *expected);
    }
    std::vector<std::string> lines;
    for (const std::string& line : c.lines) lines.push_back(fmt::format(fmt::runtime(line), path.string()));
    EXPECT_EQ(capture.Lines(), lines);
}

INSTANTIATE_TEST_SUITE_P(Files, ResourceArchiveOpenTest, ::testing::ValuesIn(OpenCases()),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
