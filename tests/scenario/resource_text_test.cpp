// Display names of scenario resources and the C strings read out of their bytes.
#include "scenario/resource_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct NameCase {
    std::string name;
    std::string expected;
};

TEST(ResourceNameTest, CutsTheCommentAndTheBlanksBeforeIt) {
    const std::vector<NameCase> cases = {
        {"Alpha; beta", "Alpha"},
        {"Alpha  ;x;y", "Alpha"},
        {";x", ""},
        {"   ;x", ""},
        {"Alpha  ", "Alpha  "},  // no ';': trailing blanks stay
        {"", ""},
        {"Al pha\t;x", "Al pha\t"},  // only spaces count as blanks
        {"\x8A"
         "bc ;",
         "\x8A"
         "bc"},  // Mac OS Roman bytes pass through
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(game::Resource_StripNameComment(c.name), c.expected) << "name '" << c.name << "'";
    }
}

struct CStringCase {
    Bytes bytes;
    std::uint64_t offset;
    std::uint64_t end;  // for the bounded reader
    std::string unbounded;
    std::string bounded;
};

TEST(ResourceCStringTest, ReadsToTheFirstNulTheBoundOrTheEnd) {
    const Bytes text = {'a', 'b', 0, 'c', 'd'};
    const std::vector<CStringCase> cases = {
        {text, 0, 100, "ab", "ab"}, {text, 3, 100, "cd", "cd"},  // no NUL after: runs to the end
        {text, 2, 100, "", ""},                                  // NUL at the offset
        {text, 5, 100, "", ""},                                  // at the end
        {text, 50, 100, "", ""},                                 // far past the end
        {text, 3, 4, "cd", "c"},                                 // stops before the bound
        {text, 3, 3, "cd", ""},                                  // bound at the offset
        {text, 4, 2, "d", ""},                                   // bound before the offset
        {Bytes{}, 0, 10, "", ""},
    };
    for (const CStringCase& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + ", bound " + std::to_string(c.end));
        EXPECT_EQ(game::Resource_ReadCString(c.bytes, c.offset), c.unbounded);
        EXPECT_EQ(game::Resource_ReadCStringBefore(c.bytes, c.offset, c.end), c.bounded);
    }
}

TEST(ResourcePascalStringTest, ReadsItsLengthCutAtTheEnd) {
    const struct {
        Bytes bytes;
        std::uint64_t offset;
        std::string expected;
    } cases[] = {
        {{3, 'a', 'b', 'c', 'd'}, 0, "abc"},
        {{0, 'a'}, 0, ""},
        {{9, 'a', 'b'}, 0, "ab"},          // the length runs past the end
        {{'x', 2, 'a', 0, 'b'}, 1, std::string("a\0", 2)},  // a NUL is a character like any other
        {{2}, 0, ""},                      // only the length byte
        {{2, 'a'}, 1, ""},                 // a length of 'a' at the last byte
        {{2, 'a'}, 2, ""},                 // at the end
        {{}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + ", size " + std::to_string(c.bytes.size()));
        EXPECT_EQ(game::Resource_ReadPascalString(c.bytes, c.offset), c.expected);
    }
}

}  // namespace
