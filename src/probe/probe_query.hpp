// The probe harness's state query: a JSON answer about the running game. The harness is switched
// off in this build, so nothing asks; every query gets the unknown-query answer.
#pragma once

#include <string>
#include <string_view>

namespace game {

struct GameState;

// Builds one compact JSON object, member by member, with no white space.
class ProbeJsonWriter {
public:
    // A string member; the text is taken as UTF-8 when it is valid, else as Mac OS Roman.
    void String(std::string_view key, std::string_view value);
    // Appends "}" and gives the finished text.
    std::string CloseObject();

private:
    void Key(std::string_view key);

    std::string text_ = "{";
    bool first_ = true;
};

// A JSON string literal: quotes, the escapes \t \n \r \" \\, other bytes below 0x20 as a space.
std::string ProbeJson_Quote(std::string_view text);

// {"error":"unknown query","query":"<query>"} for any query.
std::string Probe_AnswerQuery(const GameState& game, std::string_view query);

}  // namespace game
