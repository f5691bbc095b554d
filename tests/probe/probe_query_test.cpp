// The probe's state query in this build: every query word gets the unknown-query answer, with the
// query written as a JSON string.
#include "probe/probe_query.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"

namespace {

TEST(ProbeQueryTest, EveryQueryIsUnknownInThisBuild) {
    const auto game = std::make_unique<game::GameState>();
    EXPECT_EQ(game::Probe_AnswerQuery(*game, "weather"), R"({"error":"unknown query","query":"weather"})");
    EXPECT_EQ(game::Probe_AnswerQuery(*game, ""), R"({"error":"unknown query","query":""})");
    EXPECT_EQ(game::Probe_AnswerQuery(*game, "say \"hi\""), R"({"error":"unknown query","query":"say \"hi\""})");
}

TEST(ProbeQueryTest, StringsAreEscapedAndConvertedToUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "\"plain\""},
        {"tab\there", "\"tab\\there\""},
        {"two\nlines\r", "\"two\\nlines\\r\""},
        {"back\\slash", "\"back\\\\slash\""},
        {std::string("bell\x07null", 9) + std::string(1, '\0') + "!", "\"bell null !\""},
        {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},  // already UTF-8: unchanged
        {"cr\x8Ame", "\"cr\xC3\xA4me\""},                  // Mac OS Roman 0x8A is a-umlaut
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(game::ProbeJson_Quote(text), json);
    }
}

TEST(ProbeQueryTest, WriterSeparatesMembersWithCommasOnly) {
    game::ProbeJsonWriter writer;
    EXPECT_EQ(writer.CloseObject(), "{}");
    game::ProbeJsonWriter two;
    two.String("a", "1");
    two.String("b\"", "2");
    EXPECT_EQ(two.CloseObject(), R"({"a":"1","b\"":"2"})");
}

}  // namespace
