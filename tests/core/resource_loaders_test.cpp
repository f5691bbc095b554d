// The typed loaders, one table per loader: resource bytes and id in, the structure or nothing and
// the one log line (or silence) out. Fixtures are written into a sandboxed install root.
#include "core/resource_loaders.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/resource_db.hpp"
#include "core/snd_decoder.hpp"
#include "kit/byte_writer.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace game {

// Readable failures for the structures under test.
void PrintTo(const DescResource& d, std::ostream* os) {
    *os << "{text \"" << d.text << "\", tail \"" << d.tail_text << "\", value " << d.value << "}";
}
// GoogleTest finds a PrintTo overload by argument-dependent lookup, so these functions must stand
// in the namespace of the types they print. Moved into the unnamed namespace below, they would no
// longer be picked up.
void PrintTo(const DlogResource& d, std::ostream* os) {
    *os << "{" << d.top << ", " << d.left << ", " << d.bottom << ", " << d.right << ", ditl " << d.ditl_id << "}";
}
// The type and data length are 8-bit integers, which a stream would print as characters. int{}
// turns them into numbers without a narrowing conversion.
void PrintTo(const DitlItem& d, std::ostream* os) {
    *os << "{#" << d.index << " " << d.top << "," << d.left << "," << d.bottom << "," << d.right << " type "
        << int{d.type} << (d.disabled ? " disabled" : "") << " text \"" << d.text << "\" data " << int{d.data_length}
        << " res " << d.resource_id << "}";
}
// The order is image and mask id, frame size, then tile counts, the same order as the braced
// SpinSpec values in the tests, so a failure can be compared with its row directly.
void PrintTo(const SpinSpec& s, std::ostream* os) {
    *os << "{" << s.image_id << ", " << s.mask_id << ", " << s.frame_width << "x" << s.frame_height << ", "
        << s.tiles_across << "x" << s.tiles_down << "}";
}
void PrintTo(const MenuResource& m, std::ostream* os) {
    *os << "{\"" << m.title << "\":";
    // Quotes around each item keep an empty item visible and show where one with spaces ends.
    for (const std::string& item : m.items) *os << " \"" << item << "\"";
    *os << "}";
}

}  // namespace game

namespace {

using Bytes = std::vector<std::uint8_t>;
using game::FourCC;
using game::ResType;
using kit::DitlRect;
using testkit::LogCapture;
using testkit::TempInstallRoot;

const ResType kPict = FourCC('P', 'I', 'C', 'T');

// Copies the characters without adding a terminator. For an embedded NUL the caller has to pass a
// std::string with an explicit length, as in std::string("A\0", 2), which gives two bytes; a bare
// literal would stop at the first NUL.
Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// Takes its bytes by value, so one fixture can be cut at several lengths and stay whole. The size
// must not exceed the current length, because resize would then append zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Expected lines are compared whole with the captured ones, so the tag belongs to the expectation.
// The tests use this tag where a resource is absent or truncated and Warn where one is present but
// malformed.
std::string Todo(std::string_view text) {
    return "[TODO(decomp)] " + std::string(text);
}

std::string Warn(std::string_view text) {
    return "[WARN] " + std::string(text);
}

// One resource to be stored in an archive. The same struct describes core and plug-in contents, so
// a test overrides a resource by repeating its type and id in the other list.
struct Res {
    ResType type;
    std::int16_t id;
    Bytes data;
};

// Resources go to the writer in the order of the vector. The scheme test below depends on that
// order, since it expects the first matching resource to win and not the one with the lowest id.
Bytes Archive(const std::vector<Res>& resources) {
    kit::QarnWriter writer;
    for (const Res& r : resources) writer.Add(r.type, r.id, r.data);
    return writer.Build();
}

// Silence has to become an empty vector. A vector holding one empty string would mean that one
// blank line was logged, and would not equal an empty capture.
std::vector<std::string> Lines(const std::string& line) {
    return line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line};
}

// A row: the resource at `id` (absent when `bytes` is), the result expected and the log line.
template <typename Result>
struct Row {
    const char* name;
    // Signed, as in the loader signatures used here, while log lines show the unsigned form of the
    // same 16 bits: id -1 appears as 65535 or 0xffff.
    std::int16_t id;
    // An engaged optional with no bytes in it is a resource of length zero, which is stored in the
    // archive. An empty optional means that nothing is stored under the id. Several loaders answer
    // the two cases differently, so rows must not mix them up.
    std::optional<Bytes> bytes;
    // An empty optional states that the loader must return nothing, whether or not the row also
    // expects a log line.
    std::optional<Result> expected;
    std::string line;  // empty for silence
};

// One sandboxed install root whose core archive holds the given resources, opened before any
// capture starts so that the database's own lines stay out of the rows.
class LoaderTest : public ::testing::Test {
protected:
    // The archives are on disk and the root is configured before EnsureOpen runs, so the database
    // opens onto the finished fixture. A test without plug-in resources gets no plug-in file at
    // all, rather than an empty one.
    void Install(const std::vector<Res>& core, const std::vector<Res>& plugin = {}) {
        sandbox_.WriteCore(Archive(core));
        if (!plugin.empty()) sandbox_.WritePlugin("plugin.rez", Archive(plugin));
        sandbox_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    // Installs every present row's resource, then loads each row on its own capture.
    template <typename Result, typename Load>
    void RunRows(ResType type, const std::vector<Row<Result>>& rows, Load load) {
        // The rows share one archive, so their ids must be distinct within a table, and the id of
        // an absent row must not be used by a present one. Otherwise the row meant to miss would
        // find its neighbour's bytes.
        std::vector<Res> resources;
        for (const Row<Result>& row : rows) {
            // Tests the optional and not the length, so a row with Bytes{} still stores an empty
            // resource.
            if (row.bytes) resources.push_back({type, row.id, *row.bytes});
        }
        Install(resources);
        for (const Row<Result>& row : rows) {
            SCOPED_TRACE(row.name);
            LogCapture capture;
            const std::optional<Result> result = load(row.id);
            EXPECT_EQ(result, row.expected);
            // Compares the complete list, so an unexpected second line fails the row just as a
            // missing one does.
            EXPECT_EQ(capture.Lines(), Lines(row.line));
        }
    }

    // The log lines of one call, exactly.
    template <typename Call>
    static std::vector<std::string> LinesOf(Call&& call) {
        // The capture lives only as long as this call, and its lines are copied out before it
        // ends. Anything logged by the caller's later checks is therefore not counted.
        LogCapture capture;
        call();
        return capture.Lines();
    }

    // GoogleTest builds a new fixture object for each test, so every TEST_F in this class gets an
    // install root of its own and ids can be reused between tests.
    TempInstallRoot sandbox_;
};

// --- 'dësc' ---------------------------------------------------------------------------------

TEST_F(LoaderTest, DescriptionsSplitTextValueAndTail) {
    using game::DescResource;
    // Longer than the 32 bytes that the loader keeps of a tail. The row using it writes no
    // terminator, so the length limit has to end the tail.
    const std::string forty(40, 'T');
    // The layout is text, a NUL, a signed 16-bit value with the high byte first, then the tail.
    // "Ab\0\x01\x02" thus gives 0x0102, or 258, and an empty tail. One byte after the NUL is too
    // short for a value, so it stays 0 and the description still loads. Two bytes are the least a
    // resource may have: "A" with its NUL loads, while "A" alone is refused with the same line as
    // a missing id.
    const std::vector<Row<DescResource>> rows = {
        {"LetterAndNul", 128, Text(std::string("A\0", 2)), DescResource{"A", "", 0}, ""},
        {"Full", 129, kit::DescWriter::Build("Hello", 1234, "tail"), DescResource{"Hello", "tail", 1234}, ""},
        {"NegativeValueAndRomanBytes", 130, kit::DescWriter::Build("Caf\x8E \xA5", -2, "m\x9A" "v"),
         DescResource{"Caf\x8E \xA5", "m\x9A" "v", -2}, ""},
        {"NoNulIsAllText", 131, Text("No terminator at all"), DescResource{"No terminator at all", "", 0}, ""},
        {"OneByteAfterNul", 132, Text(std::string("Ab\0\x05", 4)), DescResource{"Ab", "", 0}, ""},
        {"ValueWithoutTail", 133, Text(std::string("Ab\0\x01\x02", 5)), DescResource{"Ab", "", 0x0102}, ""},
        {"TailEndsAtResourceEnd", 134, kit::DescWriter::Build("x", 7, "open", false), DescResource{"x", "open", 7},
         ""},
        {"TailOf40KeepsThe32First", 135, kit::DescWriter::Build("x", 1, forty, false),
         DescResource{"x", std::string(32, 'T'), 1}, ""},
        {"EmptyText", 136, kit::DescWriter::Build("", 300, ""), DescResource{"", "", 300}, ""},
        {"OneByte", 137, Text("A"), std::nullopt, Todo("description desc 137 absent or truncated")},
        {"Empty", 138, Bytes{}, std::nullopt, Todo("description desc 138 absent or truncated")},
        {"Missing", 139, std::nullopt, std::nullopt, Todo("description desc 139 absent or truncated")},
        {"MissingNegativeId", -1, std::nullopt, std::nullopt, Todo("description desc 65535 absent or truncated")},
    };
    RunRows(game::kDescResourceType, rows, game::Resource_LoadDesc);
}

TEST_F(LoaderTest, ScenarioDescriptionsStartAt128) {
    using game::DescResource;
    // The rows for 127 and -5 do store valid descriptions, so their empty result can only come
    // from the range check on the id. Their silence sets that check apart from a failed lookup: id
    // 200 is in range, is looked up and logs.
    const std::vector<Row<DescResource>> rows = {
        {"BelowRangeIsSilent", 127, kit::DescWriter::Build("low", 0, ""), std::nullopt, ""},
        {"NegativeIsSilent", -5, kit::DescWriter::Build("neg", 0, ""), std::nullopt, ""},
        {"First", 128, kit::DescWriter::Build("Ship", 3, "s"), DescResource{"Ship", "s", 3}, ""},
        {"MissingLogs", 200, std::nullopt, std::nullopt, Todo("description desc 200 absent or truncated")},
    };
    RunRows(game::kDescResourceType, rows, game::Resource_LoadScenarioDesc);
}

// --- 'DLOG' ---------------------------------------------------------------------------------

TEST_F(LoaderTest, DialogWindowsGiveBoundsAndItemList) {
    using game::DlogResource;
    // Five different values, so two fields read in the wrong order or from the wrong offset cannot
    // cancel out.
    const DlogResource plain{40, 50, 240, 450, 129};
    // Negative coordinates and a negative item list id would come back as large positive numbers
    // if read unsigned, and 0x7FFF is the highest value that a signed 16-bit field can hold.
    const DlogResource negative{-20, -300, 10, 0x7FFF, -1};
    // The fields read here lie within the first 20 bytes, so a title cut off at that length does
    // no harm. At 19 bytes, or none, the result is nothing without a log line; the line is kept
    // for an id that is not found, such as 3003, printed as 0x0bbb.
    const std::vector<Row<DlogResource>> rows = {
        {"WithTitle", 128, kit::DlogWriter::Build(plain, "Settings"), plain, ""},
        {"SignedFields", 129, kit::DlogWriter::Build(negative), negative, ""},
        {"Exactly20", 130, Cut(kit::DlogWriter::Build(plain, "Title"), 20), plain, ""},
        {"Under20IsSilent", 131, Cut(kit::DlogWriter::Build(plain), 19), std::nullopt, ""},
        {"Empty", 132, Bytes{}, std::nullopt, ""},
        {"Missing", 3003, std::nullopt, std::nullopt, Todo("DLOG 0x0bbb could not be located")},
        {"MissingNegativeId", -1, std::nullopt, std::nullopt, Todo("DLOG 0xffff could not be located")},
    };
    RunRows(game::kDlogResourceType, rows, game::Resource_LoadDlog);
}

// --- 'DITL' ---------------------------------------------------------------------------------

using Items = std::vector<game::DitlItem>;

// Builds an expected item. The defaults for data length and resource id are what text and user
// items must carry; the resource items state both. The index is the item's place in the list,
// counted from 0.
game::DitlItem Item(std::uint64_t index, DitlRect r, std::uint8_t type, bool disabled, std::string text = {},
                    std::uint8_t data_length = 0, std::int16_t resource_id = 0) {
    return {index, r.top, r.left, r.bottom, r.right, type, disabled, std::move(text), data_length, resource_id};
}

TEST_F(LoaderTest, DialogItemListsWalkEvenOffsetsAndFailWhole) {
    // The two rectangles alternate between neighbouring items, so an item paired with its
    // neighbour's bounds shows up. The second has a negative top to exercise signed reading.
    const DitlRect a{10, 20, 30, 120};
    const DitlRect b{-4, 5, 400, 600};
    const std::uint8_t disabled = game::kDitlDisabledBit;

    // Every item type, with odd and even text lengths and the disabled bit on some.
    const Bytes every_type = kit::DitlWriter()
                                 .TextItem(game::kDitlButton, a, "OK")
                                 .TextItem(game::kDitlCheckBox | disabled, b, "Sound")
                                 .TextItem(game::kDitlRadioButton, a, "")
                                 .ResourceItem(game::kDitlControl, b, 300)
                                 .TextItem(game::kDitlStaticText, a, "Caf\x8E")
                                 .TextItem(game::kDitlEditText, b, "Pilot name")
                                 .ResourceItem(game::kDitlIcon | disabled, a, -2)
                                 .ResourceItem(game::kDitlPicture, b, 8000, 2)
                                 .OtherItem(game::kDitlUserItem, a)
                                 .TextItem(game::kDitlButton, b, "Last")
                                 .Build();
    // The disabled bit shares a byte with the item type when written, but the loader must hand the
    // two back separately: a check box written with the bit is expected as a plain check box type
    // with disabled set to true. Text items report no data length or resource id, and resource
    // items report no text.
    const Items every_type_items = {
        Item(0, a, game::kDitlButton, false, "OK"),
        Item(1, b, game::kDitlCheckBox, true, "Sound"),
        Item(2, a, game::kDitlRadioButton, false, ""),
        Item(3, b, game::kDitlControl, false, "", 2, 300),
        Item(4, a, game::kDitlStaticText, false, "Caf\x8E"),
        Item(5, b, game::kDitlEditText, false, "Pilot name"),
        Item(6, a, game::kDitlIcon, true, "", 2, -2),
        Item(7, b, game::kDitlPicture, false, "", 2, 8000),
        Item(8, a, game::kDitlUserItem, false),
        Item(9, b, game::kDitlButton, false, "Last"),
    };

    // A 5-letter static text ends at 2 + 14 + 5 = 21; the picture after it starts at 22.
    const Bytes odd_text = kit::DitlWriter()
                               .TextItem(0x88, a, "Hello")
                               .ResourceItem(game::kDitlPicture, b, 129, 7)
                               .Build();
    // The single type byte 0x88 has to come back as static text plus the disabled flag. The
    // picture's data length is reported as stored, 7, and its resource id is still read as 129.
    // Without the step to an even offset the picture would be read one byte early, at 21.
    const Items odd_text_items = {Item(0, a, game::kDitlStaticText, true, "Hello"),
                                  Item(1, b, game::kDitlPicture, false, "", 7, 129)};

    // The count field holds the number of items less one, so 0 gives one button and 1 gives two.
    // Each button takes 14 bytes of header and 3 of text, padded to 18, which makes the list 2 +
    // 18 + 18 = 38 bytes long. A count of 2 therefore looks for a third item at 38, the very end,
    // and fails.
    const auto two_buttons = [&](std::uint16_t count) {
        return kit::DitlWriter().TextItem(game::kDitlButton, a, "One").TextItem(game::kDitlButton, b, "Two")
            .CountField(count).Build();
    };
    // An edit text declaring 40 bytes with 3 present: the list's size is 2 + 16 (OK) + 18 = 36.
    const auto overrun = [&](bool another_after) {
        kit::DitlWriter w;
        w.TextItem(game::kDitlButton, a, "OK").TextItemWithLength(game::kDitlEditText, b, 40, "abc");
        // This extra item decides the outcome. Without it the overrun concerns the last item,
        // which is kept with empty text. With it the walk must go on from an offset beyond the
        // list, and the whole list is refused.
        if (another_after) w.TextItem(game::kDitlButton, a, "X");
        return w.Build();
    };
    // The full list takes 2 bytes of count, 14 of header and 2 of resource id, or 18. Cutting it
    // to 17 leaves half an id, so the item is kept with data length and resource id both 0.
    const Bytes picture_cut = Cut(kit::DitlWriter().ResourceItem(game::kDitlPicture, a, 500).Build(), 17);

    // An item needs its 14-byte header inside the list. The first starts at 2, so 16 bytes are the
    // least that can hold one and 15 fail. When a later item fails, those already read are dropped
    // too, and the caller gets nothing instead of a partial dialog. A resource too short for the
    // count field is refused silently, unlike the other failures in this table.
    const std::vector<Row<Items>> rows = {
        {"EveryType", 128, every_type, every_type_items, ""},
        {"OddTextPadsToEven", 129, odd_text, odd_text_items, ""},
        {"CountZeroGivesOne", 130, two_buttons(0), Items{Item(0, a, game::kDitlButton, false, "One")}, ""},
        {"CountOneGivesTwo", 131, two_buttons(1),
         Items{Item(0, a, game::kDitlButton, false, "One"), Item(1, b, game::kDitlButton, false, "Two")}, ""},
        {"OverrunOnLastItemKeepsItEmpty", 132, overrun(false),
         Items{Item(0, a, game::kDitlButton, false, "OK"), Item(1, b, game::kDitlEditText, false, "")}, ""},
        // The overrunning item ends at 18 + 14 + 40 = 72, beyond the 52 bytes of the list.
        {"OverrunBeforeAnotherItemFails", 133, overrun(true), std::nullopt,
         Todo("DITL 0x0085: item 2 at 72 out of bounds (52)")},
        // A user item is its 14-byte header alone; this one ends exactly at the end of the list.
        {"HeaderEndingAtTheEnd", 140,
         kit::DitlWriter().TextItem(game::kDitlButton, a, "OK").OtherItem(game::kDitlUserItem, b).Build(),
         Items{Item(0, a, game::kDitlButton, false, "OK"), Item(1, b, game::kDitlUserItem, false)}, ""},
        {"SixteenBytesHoldOneUserItem", 141, kit::DitlWriter().OtherItem(game::kDitlUserItem, a).Build(),
         Items{Item(0, a, game::kDitlUserItem, false)}, ""},
        {"CutPictureKeepsZeroData", 134, picture_cut, Items{Item(0, a, game::kDitlPicture, false)}, ""},
        {"CountAboveItemsFails", 135, two_buttons(2), std::nullopt,
         Todo("DITL 0x0087: item 2 at 38 out of bounds (38)")},
        {"HugeCountFailsWithoutGrowing", 136, two_buttons(0xFFFF), std::nullopt,
         Todo("DITL 0x0088: item 2 at 38 out of bounds (38)")},
        {"FifteenBytes", 137, Bytes(15, 0), std::nullopt, Todo("DITL 0x0089: item 0 at 2 out of bounds (15)")},
        {"TwoBytes", 138, Bytes{0, 0}, std::nullopt, Todo("DITL 0x008a: item 0 at 2 out of bounds (2)")},
        {"UnderTwoIsSilent", 139, Bytes{0}, std::nullopt, ""},
        {"Missing", 2000, std::nullopt, std::nullopt, Todo("DITL 0x07d0 could not be located")},
        {"MissingNegativeId", -1, std::nullopt, std::nullopt, Todo("DITL 0xffff could not be located")},
    };
    RunRows(game::kDitlResourceType, rows, game::Resource_LoadDitl);
}

// --- 'spïn' ---------------------------------------------------------------------------------

TEST_F(LoaderTest, SpriteDescriptionsCheckSizesAndCounts) {
    using game::SpinSpec;
    // Sizes and counts stand at their upper limits, 1024 and 64, so raising a single field by one
    // is enough to make the description malformed.
    const SpinSpec largest{1000, 1001, 1024, 1024, 64, 64};
    // The lower limit is 1 for sizes and counts. The ids use the same 16 bits to show that the
    // image id is unsigned, 65535, while the mask id is signed, -1.
    const SpinSpec smallest{0xFFFF, -1, 1, 1, 1, 1};
    // Works on its own copy and changes one field through a pointer to member. Each refused row
    // thus differs from an accepted description in a single value, which must be the cause of the
    // refusal.
    const auto with = [](SpinSpec spin, std::uint16_t SpinSpec::*field, std::uint16_t value) {
        spin.*field = value;
        return spin;
    };
    // The byte 0x95 is the letter ï in Mac Roman. The log line carries it as that single byte, not
    // as UTF-8, and gives the id in decimal.
    const auto bad = [&](std::int16_t id) {
        return Warn("sp\x95" "n resource " + std::to_string(id) + " is malformed");
    };
    // Six 16-bit fields make 12 bytes: 11 are malformed, and what follows the twelfth is ignored,
    // as the row with 20 shows. A present but unusable description logs a warning, while an absent
    // one logs the other tag.
    const std::vector<Row<SpinSpec>> rows = {
        {"Largest", 600, kit::SpinWriter::Build(largest), largest, ""},
        {"SmallestAndUnsignedImage", 601, kit::SpinWriter::Build(smallest), smallest, ""},
        {"LongerIsIgnored", 602, kit::SpinWriter::Build(largest, 20), largest, ""},
        {"Width1025", 603, kit::SpinWriter::Build(with(largest, &SpinSpec::frame_width, 1025)), std::nullopt, bad(603)},
        {"Height1025", 604, kit::SpinWriter::Build(with(largest, &SpinSpec::frame_height, 1025)), std::nullopt,
         bad(604)},
        {"Across65", 605, kit::SpinWriter::Build(with(largest, &SpinSpec::tiles_across, 65)), std::nullopt, bad(605)},
        {"Down65", 606, kit::SpinWriter::Build(with(largest, &SpinSpec::tiles_down, 65)), std::nullopt, bad(606)},
        {"WidthZero", 607, kit::SpinWriter::Build(with(largest, &SpinSpec::frame_width, 0)), std::nullopt, bad(607)},
        {"HeightZero", 608, kit::SpinWriter::Build(with(largest, &SpinSpec::frame_height, 0)), std::nullopt,
         bad(608)},
        {"AcrossZero", 609, kit::SpinWriter::Build(with(largest, &SpinSpec::tiles_across, 0)), std::nullopt,
         bad(609)},
        {"DownZero", 610, kit::SpinWriter::Build(with(largest, &SpinSpec::tiles_down, 0)), std::nullopt, bad(610)},
        {"ElevenBytes", 611, kit::SpinWriter::Build(largest, 11), std::nullopt, bad(611)},
        {"Missing", 700, std::nullopt, std::nullopt, Todo("sp\x95" "n resource 700 could not be located")},
        {"MissingTopId", -1, std::nullopt, std::nullopt, Todo("sp\x95" "n resource 65535 could not be located")},
    };
    // This loader takes an unsigned id while the rows store signed ones. The cast turns -1 into
    // 65535, the number that the last row expects in its log line.
    RunRows(game::kSpinResourceType, rows,
                [](std::int16_t id) { return game::Resource_LoadSpin(static_cast<std::uint16_t>(id)); });

    // The parse applies the same rules and never logs.
    for (const Row<SpinSpec>& row : rows) {
        // A missing row has no bytes to give to the parser. The malformed rows stay in and expect
        // the same empty result as from the loader.
        if (!row.bytes) continue;
        SCOPED_TRACE(row.name);
        // The inner check compares the result and the outer one the log. A malformed row thus
        // proves that the warning seen above comes from the loader and not from the parse.
        EXPECT_TRUE(LinesOf([&] { EXPECT_EQ(game::Resource_ParseSpin(*row.bytes), row.expected); }).empty());
    }
}

// --- 'MENU' ---------------------------------------------------------------------------------

TEST_F(LoaderTest, MenusGiveTitleAndItemsUpToTheEnd) {
    using game::MenuResource;
    // Used whole and cut at 15, 29 and 30 bytes. It is built for menu 128 but also installed under
    // 130 and 131, where it still loads, so the number given to the writer need not match the
    // resource id.
    const Bytes two_items = kit::MenuWriter(128).Item("Alpha").Item("Beta").Build();
    // The title's length byte at 14, "Alpha" behind its length at 15, its 4 bytes, then "Beta"
    // behind its length at 25: the text ends at 30, its 4 bytes and the end byte follow.
    const std::vector<Row<MenuResource>> rows = {
        {"EmptyTitleTwoItems", 128, two_items, MenuResource{"", {"Alpha", "Beta"}}, ""},
        {"TitleAndRomanBytes", 129, kit::MenuWriter(129, "Pilot").Item("Caf\x8E").Item("x").Build(),
         MenuResource{"Pilot", {"Caf\x8E", "x"}}, ""},
        {"ItemPastTheEndEndsTheList", 130, Cut(two_items, 29), MenuResource{"", {"Alpha"}}, ""},
        {"TrailerMayBeCut", 131, Cut(two_items, 30), MenuResource{"", {"Alpha", "Beta"}}, ""},
        {"NoEndByte", 132, kit::MenuWriter(132, "T").Item("One").WithoutEndByte().Build(),
         MenuResource{"T", {"One"}}, ""},
        {"NoItems", 133, kit::MenuWriter(133).Build(), MenuResource{"", {}}, ""},
        {"TitlePastTheEndIsSilent", 134, Cut(kit::MenuWriter(134, "ABCDE").Build(), 17), std::nullopt, ""},
        {"FifteenBytes", 135, Cut(two_items, 15), std::nullopt, Todo("MENU 0x0087 absent or truncated")},
        {"Missing", 136, std::nullopt, std::nullopt, Todo("MENU 0x0088 absent or truncated")},
        {"MissingNegativeId", -1, std::nullopt, std::nullopt, Todo("MENU 0xffff absent or truncated")},
    };
    // The limits follow from the offsets above. "Beta" ends at 30, so 30 bytes keep it and 29 drop
    // it while "Alpha" stays. A title gets no such leniency: five letters after the length byte at
    // 14 need 20 bytes, so 17 refuse the whole menu, silently. Below 16 bytes the menu counts as
    // truncated and is logged.
    RunRows(game::kMenuResourceType, rows, game::Resource_LoadMenu);
}

// --- 'PICT' and 'snd ' ----------------------------------------------------------------------

TEST_F(LoaderTest, PicturesAndSoundsPassTheirBytesOn) {
    // The two empty resources show that presence and not length decides success for these loaders,
    // which return the stored bytes without parsing them.
    Install({{kPict, 8000, Text("backdrop")},
             {kPict, 300, Bytes{}},
             {game::kSndResourceType, 150, Text("sound")},
             {game::kSndResourceType, 151, Bytes{}}});
    using Load = std::function<std::optional<Bytes>()>;
    // The backdrop loader takes no id, so this table cannot go through RunRows. Each case wraps
    // its complete call in a function without arguments.
    struct Case {
        const char* name;
        Load load;
        std::optional<Bytes> expected;
        std::string line;
    };
    // A missing picture is logged and a missing sound is not. The line prints the id as four hex
    // digits, so 301 becomes 0x012d.
    const std::vector<Case> cases = {
        {"Backdrop", game::Resource_LoadMenuBackdropPict, Text("backdrop"), ""},
        {"PictById", [] { return game::Resource_LoadPict(8000); }, Text("backdrop"), ""},
        {"EmptyPictIsPresent", [] { return game::Resource_LoadPict(300); }, Bytes{}, ""},
        {"MissingPict", [] { return game::Resource_LoadPict(301); }, std::nullopt,
         Todo("PICT resource 0x012d could not be located")},
        {"MissingPictNegativeId", [] { return game::Resource_LoadPict(-1); }, std::nullopt,
         Todo("PICT resource 0xffff could not be located")},
        {"Sound", [] { return game::Resource_LoadSnd(150); }, Text("sound"), ""},
        {"EmptySoundIsPresent", [] { return game::Resource_LoadSnd(151); }, Bytes{}, ""},
        {"MissingSoundIsSilent", [] { return game::Resource_LoadSnd(152); }, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Bytes> result;
        // The result is stored from inside the captured call and compared after it, so one load
        // supplies both the log and the value.
        EXPECT_EQ(LinesOf([&] { result = c.load(); }), Lines(c.line));
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(LoaderTest, MissingBackdropNamesPict8000) {
    // The core archive is still written, with no resources in it. The load therefore fails at the
    // lookup and not for want of an archive.
    Install({});
    EXPECT_EQ(LinesOf([] { EXPECT_FALSE(game::Resource_LoadMenuBackdropPict()); }),
              Lines(Todo("PICT resource 0x1f40 could not be located")));
}

// Every loader reads through the database's lookup, so a plug-in's copy wins.
TEST_F(LoaderTest, PluginCopiesOverrideTheCoreData) {
    const game::DlogResource core_dlog{0, 0, 10, 10, 128};
    const game::DlogResource plugin_dlog{1, 2, 3, 4, 129};
    const game::SpinSpec core_spin{1, 1, 8, 8, 1, 1};
    const game::SpinSpec plugin_spin{2, 2, 16, 16, 2, 2};
    const DitlRect r{1, 2, 3, 4};
    // Both archives hold the same seven types under the same id, with different contents. A loader
    // that read the core archive directly would return the "core" version and fail its check
    // below.
    Install(
        {{game::kDescResourceType, 128, kit::DescWriter::Build("core", 1, "")},
         {game::kDlogResourceType, 128, kit::DlogWriter::Build(core_dlog)},
         {game::kDitlResourceType, 128, kit::DitlWriter().TextItem(game::kDitlButton, r, "core").Build()},
         {game::kSpinResourceType, 128, kit::SpinWriter::Build(core_spin)},
         {game::kMenuResourceType, 128, kit::MenuWriter(128, "core").Build()},
         {kPict, 128, Text("core")},
         {game::kSndResourceType, 128, Text("core")}},
        {{game::kDescResourceType, 128, kit::DescWriter::Build("plugin", 2, "")},
         {game::kDlogResourceType, 128, kit::DlogWriter::Build(plugin_dlog)},
         {game::kDitlResourceType, 128, kit::DitlWriter().TextItem(game::kDitlButton, r, "plugin").Build()},
         {game::kSpinResourceType, 128, kit::SpinWriter::Build(plugin_spin)},
         {game::kMenuResourceType, 128, kit::MenuWriter(128, "plugin").Build()},
         {kPict, 128, Text("plugin")},
         {game::kSndResourceType, 128, Text("plugin")}});

    // The outer parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the expected value at its commas into extra macro arguments.
    EXPECT_EQ(game::Resource_LoadDesc(128), (game::DescResource{"plugin", "", 2}));
    EXPECT_EQ(game::Resource_LoadDlog(128), plugin_dlog);
    EXPECT_EQ(game::Resource_LoadDitl(128), (Items{Item(0, r, game::kDitlButton, false, "plugin")}));
    EXPECT_EQ(game::Resource_LoadSpin(128), plugin_spin);
    EXPECT_EQ(game::Resource_LoadMenu(128), (game::MenuResource{"plugin", {}}));
    EXPECT_EQ(game::Resource_LoadPict(128), Text("plugin"));
    EXPECT_EQ(game::Resource_LoadSnd(128), Text("plugin"));
}

// --- 'cölr' ---------------------------------------------------------------------------------

enum ColrGroup : unsigned { kMenuGroup = 1, kListGroup = 2, kTopAnim = 4, kPreview = 8, kRowAnim = 16 };
// The expectation once a scheme is long enough for its last group, from 244 bytes on.
constexpr unsigned kAllGroups = kMenuGroup | kListGroup | kTopAnim | kPreview | kRowAnim;

// No colour byte occurs twice, so a colour read from a wrong offset cannot match by chance. Some
// coordinates are negative to show that positions are read as signed values.
game::ColrStyle FullStyle() {
    game::ColrStyle s;
    s.menu_bright = {0xF1, 0xF2, 0xF3};
    s.menu_dim = {0x81, 0x82, 0x83};
    s.grid_bright = {0x11, 0x12, 0x13};
    s.grid_dim = {0x21, 0x22, 0x23};
    s.menu_font_size = 14;
    s.menu_button_pos = {{{10, 11}, {20, -21}, {30, 31}, {40, 41}, {50, 51}, {-60, 61}}};
    s.menu_top_anim_pos = {100, 101};
    s.menu_preview_pos = {-200, 201};
    s.menu_row_anim_pos = {{{300, 301}, {310, 311}, {320, -321}}};
    s.map_colour = {0x31, 0x32, 0x33};
    s.list_text = {0x41, 0x42, 0x43};
    s.list_background = {0x51, 0x52, 0x53};
    s.list_selected = {0x61, 0x62, 0x63};
    s.hud_highlight = {0x71, 0x72, 0x73};
    s.progress_rect = {600, 300, 620, 724};
    s.progress_fill = {0xA1, 0xA2, 0xA3};
    s.progress_edge = {0xB1, 0xB2, 0xB3};
    s.progress_frame = {0xC1, 0xC2, 0xC3};
    s.valid = true;
    return s;
}

// The full style with the groups outside `groups` back at 0.
game::ColrStyle StyleWith(unsigned groups) {
    // Starts from a default style and copies whole groups over it. The valid flag belongs to the
    // menu group, since a scheme long enough for that group is already usable. With no groups the
    // result is the default style, which is what a malformed scheme must give.
    const game::ColrStyle full = FullStyle();
    game::ColrStyle s;
    if (groups & kMenuGroup) {
        s.menu_bright = full.menu_bright;
        s.menu_dim = full.menu_dim;
        s.grid_bright = full.grid_bright;
        s.grid_dim = full.grid_dim;
        s.menu_font_size = full.menu_font_size;
        s.menu_button_pos = full.menu_button_pos;
        s.progress_rect = full.progress_rect;
        s.progress_fill = full.progress_fill;
        s.progress_edge = full.progress_edge;
        s.progress_frame = full.progress_frame;
        s.valid = true;
    }
    if (groups & kListGroup) {
        s.map_colour = full.map_colour;
        s.list_text = full.list_text;
        s.list_background = full.list_background;
        s.list_selected = full.list_selected;
        s.hud_highlight = full.hud_highlight;
    }
    if (groups & kTopAnim) s.menu_top_anim_pos = full.menu_top_anim_pos;
    if (groups & kPreview) s.menu_preview_pos = full.menu_preview_pos;
    if (groups & kRowAnim) s.menu_row_anim_pos = full.menu_row_anim_pos;
    return s;
}

TEST(ColrParseTest, FieldGroupsFollowTheLength) {
    struct Case {
        std::size_t length;
        unsigned groups;  // 0: not valid
    };
    // Each limit is tested at its exact length and one byte below. The last steps follow from the
    // field sizes: 228 to 232 adds the four bytes of one position, and 232 to 244 adds twelve for
    // three. A group counts only when it fits completely, so 243 bytes give none of the row
    // positions.
    const std::vector<Case> cases = {
        {0, 0},
        {137, 0},
        {138, kMenuGroup},
        {157, kMenuGroup},
        {158, kMenuGroup | kListGroup},
        {227, kMenuGroup | kListGroup},
        {228, kMenuGroup | kListGroup | kTopAnim},
        {231, kMenuGroup | kListGroup | kTopAnim},
        {232, kMenuGroup | kListGroup | kTopAnim | kPreview},
        {243, kMenuGroup | kListGroup | kTopAnim | kPreview},
        {244, kAllGroups},
        {300, kAllGroups},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Unread bytes hold a marker, so reading one of them shows in the result.
        const Bytes bytes = kit::ColrWriter::Build(FullStyle(), c.length, 0xEE);
        LogCapture capture;
        EXPECT_EQ(game::Resource_ParseColr(bytes), StyleWith(c.groups));
        // Holds for the lengths 0 and 137 too: the parser reports a bad scheme through the result
        // alone and leaves the warning to Resource_LoadColr.
        EXPECT_TRUE(capture.Lines().empty());
    }
}

TEST(ColrLoadTest, TheFirstSchemeOfTheLastArchiveHoldingOneWins) {
    const ResType colr = game::kColrResourceType;
    const Bytes full = kit::ColrWriter::Build(FullStyle());
    // The shortest valid scheme. It yields a different style from the full one, so the result
    // reveals which of two resources was chosen.
    const Bytes menu_only = kit::ColrWriter::Build(FullStyle(), 138);
    // One byte too short to be valid, so choosing it shows as a default style and a warning.
    const Bytes short_one = kit::ColrWriter::Build(FullStyle(), 137);
    // Stored with the bytes of a full scheme, so the type is the sole reason for the search to
    // pass it over.
    const ResType other = FourCC('D', 'L', 'O', 'G');
    const std::string malformed = Warn("c\x9a" "lr resource is malformed");
    const std::string missing = Todo("main-menu c\x9a" "lr resource could not be located");
    struct Case {
        const char* name;
        std::vector<Res> core;
        std::vector<Res> plugin;  // none when empty
        game::ColrStyle expected;
        std::string line;
    };
    // The archive is chosen before the contents are judged. A malformed scheme in the plug-in
    // therefore hides a good one in the core, and there is no falling back. Ids play no part: 200
    // wins over 128 when it is stored first, and a plug-in's 500 overrides the core's 128.
    const std::vector<Case> cases = {
        {"One", {{colr, 128, full}}, {}, FullStyle(), ""},
        {"FirstInArchiveOrderWhateverTheIds", {{colr, 200, menu_only}, {colr, 128, full}}, {}, StyleWith(kMenuGroup),
         ""},
        {"LaterArchiveWins", {{colr, 128, full}}, {{colr, 500, menu_only}}, StyleWith(kMenuGroup), ""},
        {"LaterMalformedStillWins", {{colr, 128, full}}, {{colr, 128, short_one}}, game::ColrStyle{}, malformed},
        {"ArchiveWithoutOneIsPassedOver", {{colr, 128, menu_only}}, {{other, 128, full}}, StyleWith(kMenuGroup), ""},
        {"Malformed", {{colr, 128, short_one}}, {}, game::ColrStyle{}, malformed},
        {"None", {{other, 128, full}}, {}, game::ColrStyle{}, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case has its own root, which is destroyed before
        // the next case sets up another. Shared files would let one case's plug-in leak into the
        // next.
        TempInstallRoot sandbox;
        sandbox.WriteCore(Archive(c.core));
        if (!c.plugin.empty()) sandbox.WritePlugin("plugin.rez", Archive(c.plugin));
        sandbox.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        LogCapture capture;
        EXPECT_EQ(game::Resource_LoadColr(), c.expected);
        EXPECT_EQ(capture.Lines(), Lines(c.line));
    }
}

}  // namespace
