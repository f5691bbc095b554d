// String lookups: entries of hand-built 'STR#' lists, and, through a sandboxed database, single
// 'STR ' strings, the 'STR ' override of a list entry with its 16-bit id, and the window labels.
#include "core/string_lookup.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/resource_db.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Text = std::optional<std::string>;
using game::kStrListResourceType;
using game::kStrResourceType;

TEST(StrParseListEntryTest, EntriesAreCheckedAgainstTheCountAndTheData) {
    // The length is given because the constructor without it stops at the NUL and would leave only
    // "a".
    const std::string with_nul("a\0b", 3);
    const Bytes three = kit::StrListWriter().Entry("One").Entry("").Entry("Caf\x8E").Build();
    // Index 3 passes the check against the count and has to be stopped by the end of the data.
    const Bytes declares_three_holds_two = kit::StrListWriter().Entry("a").Entry("bb").CountField(3).Build();
    // Entry 2 declares 10 bytes; the list ends 3 bytes after its length byte.
    const Bytes overrun_in_middle =
        kit::StrListWriter().Entry("x").EntryWithLength(10, "yz").Entry("w").Build();
    // The reverse: the third entry is there in the bytes, but the declared count of 2 hides it.
    const Bytes holds_more_than_declared = kit::StrListWriter().Entry("1").Entry("2").Entry("3").CountField(2).Build();
    // 255 is the largest length one length byte can state. This entry ends exactly on the last
    // byte of the list, so an end check that is one too strict would refuse it.
    const Bytes raw_bytes = kit::StrListWriter().Entry(with_nul).Entry(std::string(255, '\xFF')).Build();
    // One byte short: the entry declares 5 and holds 4, so an end check that is one too lax would
    // accept it.
    const Bytes overrun_last = kit::StrListWriter().Entry("ok").EntryWithLength(5, "four").Build();
    struct Case {
        const char* name;
        // Points at the lists above, which live until the end of the test.
        const Bytes* bytes;
        std::uint16_t index;
        Text expected;
    };
    const Bytes empty;
    const Bytes one_byte = {0x00};
    // Declares two entries and ends right after the count.
    const Bytes count_only = {0x00, 0x02};
    // Indices start at 1, so 0 is absent. An entry is reached by stepping over the lengths before
    // it, which is why entry 3 after the overrun is lost although its own bytes are intact. An
    // empty entry gives "", an absent one gives nullopt.
    const std::vector<Case> cases = {
        {"First", &three, 1, "One"},
        {"EmptyEntryIsPresent", &three, 2, ""},
        {"RomanBytesKept", &three, 3, "Caf\x8E"},
        {"IndexZero", &three, 0, std::nullopt},
        {"AboveCount", &three, 4, std::nullopt},
        {"IndexMax", &three, 0xFFFF, std::nullopt},
        {"ShortListFirst", &declares_three_holds_two, 1, "a"},
        {"ShortListSecond", &declares_three_holds_two, 2, "bb"},
        {"ShortListThird", &declares_three_holds_two, 3, std::nullopt},
        {"BeforeOverrun", &overrun_in_middle, 1, "x"},
        {"Overrun", &overrun_in_middle, 2, std::nullopt},
        {"AfterOverrun", &overrun_in_middle, 3, std::nullopt},
        {"LastEntryOverrun", &overrun_last, 2, std::nullopt},
        {"DeclaredCountLimits", &holds_more_than_declared, 3, std::nullopt},
        {"WithinDeclaredCount", &holds_more_than_declared, 2, "2"},
        {"NulKept", &raw_bytes, 1, with_nul},
        {"LongestEntryEndsAtTheEnd", &raw_bytes, 2, std::string(255, '\xFF')},
        {"CountOnly", &count_only, 1, std::nullopt},
        {"OneByte", &one_byte, 1, std::nullopt},
        {"Empty", &empty, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::Str_ParseListEntry(*c.bytes, c.index), c.expected);
    }
}

struct Res {
    game::ResType type;
    std::int16_t id;
    Bytes data;
};

// Packs the resources into one archive image, which the fixture writes out as core data or as a
// plug-in.
Bytes Archive(const std::vector<Res>& resources) {
    kit::QarnWriter writer;
    for (const Res& r : resources) writer.Add(r.type, r.id, r.data);
    return writer.Build();
}

class StringLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The override id is base + index - 1, so base 9100 with index 2 reads 9101. Id 9099 is a
        // trap for a sum that is one too low, and 9100 is left out so that entry 1 falls through
        // to the list. 501 holds a length byte of 0, 502 holds no bytes at all; the first is an
        // empty string, the second counts as absent.
        const std::vector<Res> core = {
            {kStrListResourceType, 128, kit::StrListWriter().Entry("a").Entry("bb").CountField(3).Build()},
            {kStrListResourceType, 129, Bytes{0x05}},
            {kStrListResourceType, 4001, kit::StrListWriter().Entry("Food").Entry("Metal").Entry("Ore").Build()},
            {kStrListResourceType, -2, kit::StrListWriter().Entry("neg").Build()},
            {kStrListResourceType, 150, kit::StrListWriter().Entry("core").Build()},
            {kStrResourceType, 500, kit::StrWriter::Build("Hello")},
            {kStrResourceType, 501, kit::StrWriter::Build("")},
            {kStrResourceType, 502, Bytes{}},
            {kStrResourceType, 503, kit::StrWriter::WithLength(5, "abc")},
            {kStrResourceType, 504, kit::StrWriter::WithLength(2, "abc")},
            {kStrResourceType, 505, kit::StrWriter::WithLength(3, "abc")},
            {kStrResourceType, 506, kit::StrWriter::WithLength(3, "ab")},
            // Overrides of the commodity list 4001 from 9100: entry 2 is overridden by an empty text.
            {kStrResourceType, 9099, kit::StrWriter::Build("before the first")},
            {kStrResourceType, 9101, kit::StrWriter::Build("")},
            {kStrResourceType, 9102, Bytes{}},
            {kStrResourceType, -32768, kit::StrWriter::Build("wrapped")},
            {kStrResourceType, 0, kit::StrWriter::Build("zero")},
            {kStrResourceType, -1, kit::StrWriter::Build("minus one")},
        };
        // The support folder's plug-in replaces the button labels of the core data.
        const std::vector<Res> plugin = {
            {kStrListResourceType, 150, kit::StrListWriter().Entry("Leave").Entry("").CountField(4).Build()},
        };
        // Both archives are written before the database opens, and both hold list 150, so the
        // label tests can tell which one is read.
        sandbox_.WriteCore(Archive(core));
        sandbox_.WriteSupportPlugin("labels.rez", Archive(plugin));
        sandbox_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    testkit::TempInstallRoot sandbox_;
};

TEST_F(StringLookupTest, ListsStringsAndOverridesReadTheDatabase) {
    using Lookup = std::function<Text()>;
    // The lookups are stored as functions so that they run inside the loop below, after the log
    // capture has started.
    struct Case {
        const char* name;
        Lookup lookup;
        Text expected;
    };
    // The override id wraps at 16 bits: 32767 + 2 - 1 = 32768 becomes -32768, -1 + 2 - 1 gives 0,
    // and 1 + 65535 - 1 = 65535 becomes -1. The last case also shows that the override is tried
    // for an index far beyond the list.
    const std::vector<Case> cases = {
        {"ListEntry", [] { return game::Str_GetListEntry(128, 2); }, "bb"},
        {"ListEntryNotHeld", [] { return game::Str_GetListEntry(128, 3); }, std::nullopt},
        {"ListNegativeId", [] { return game::Str_GetListEntry(-2, 1); }, "neg"},
        {"ListMissing", [] { return game::Str_GetListEntry(130, 1); }, std::nullopt},
        {"String", [] { return game::Str_GetString(500); }, "Hello"},
        {"StringLengthZero", [] { return game::Str_GetString(501); }, ""},
        {"StringEmptyResource", [] { return game::Str_GetString(502); }, std::nullopt},
        {"StringLengthPastTheEnd", [] { return game::Str_GetString(503); }, std::nullopt},
        {"StringBytesAfterIgnored", [] { return game::Str_GetString(504); }, "ab"},
        {"StringExactFit", [] { return game::Str_GetString(505); }, "abc"},
        {"StringOneBytePastTheEnd", [] { return game::Str_GetString(506); }, std::nullopt},
        {"StringMissing", [] { return game::Str_GetString(507); }, std::nullopt},
        {"OverrideFirstFallsToList", [] { return game::Str_GetStringOrListEntry(4001, 1, 9100); }, "Food"},
        {"EmptyOverrideWins", [] { return game::Str_GetStringOrListEntry(4001, 2, 9100); }, ""},
        {"EmptyResourceIsNoOverride", [] { return game::Str_GetStringOrListEntry(4001, 3, 9100); }, "Ore"},
        {"IndexZeroIsAbsent", [] { return game::Str_GetStringOrListEntry(4001, 0, 9100); }, std::nullopt},
        {"NeitherHasIt", [] { return game::Str_GetStringOrListEntry(4001, 4, 9100); }, std::nullopt},
        {"IdWrapsToNegative", [] { return game::Str_GetStringOrListEntry(4001, 2, 32767); }, "wrapped"},
        {"IdWrapsToZero", [] { return game::Str_GetStringOrListEntry(4001, 2, -1); }, "zero"},
        {"IdWrapsPastTheTop", [] { return game::Str_GetStringOrListEntry(4001, 0xFFFF, 1); }, "minus one"},
    };
    testkit::LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lookup(), c.expected);
    }
    // An absent or malformed string is an ordinary answer and is not logged.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(StringLookupTest, CountsAreWhatTheListDeclares) {
    // The count is read from the header alone. List 128 declares 3 and holds 2, so an index within
    // the count can still have no entry.
    EXPECT_EQ(game::Str_CountListEntries(128), 3);
    EXPECT_EQ(game::Str_CountListEntries(4001), 3);
    // One byte is too short for the two-byte count, and the answer is 0, the same as for a missing
    // list.
    EXPECT_EQ(game::Str_CountListEntries(129), 0);  // one byte
    EXPECT_EQ(game::Str_CountListEntries(130), 0);  // missing
    EXPECT_EQ(game::Str_CountListEntries(150), 4);  // the plug-in's list
}

TEST_F(StringLookupTest, LabelsFallBackOnlyWhenTheEntryIsAbsent) {
    struct Case {
        std::uint16_t index;
        std::string_view fallback;
        std::string expected;
    };
    // The test for the fallback is absence, not emptiness: entry 2 is empty and still wins over
    // "Buy". The plug-in's list declares 4 entries and holds 2, so index 3 is within the count but
    // has nothing to read.
    const std::vector<Case> cases = {
        {1, "Done", "Leave"},  // from the plug-in, not the core's "core"
        {2, "Buy", ""},        // present and empty
        {3, "Sell", "Sell"},   // declared but not held
        {5, "?", "?"},         // above the count
        {0, "Info", "Info"},
    };
    testkit::LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(game::Str_UiLabelOrDefault(c.index, c.fallback), c.expected);
    }
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
