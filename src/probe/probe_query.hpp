// The probe harness's state query: one query word answered with a compact JSON object about the
// running game. The harness is switched off in this build, so nothing asks while the game runs; the
// answers are complete all the same, for the harness that would ask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct GameState;
struct Ship;

// Builds one compact JSON object or array, member by member, with no white space. Every member of
// an object but the first is preceded by a comma; so is every element of an array.
class ProbeJsonWriter {
public:
    ProbeJsonWriter() = default;
    // A writer of an array, whose elements AppendElement adds.
    static ProbeJsonWriter Array();

    // The key of a member whose value the caller appends itself with Append.
    void Key(std::string_view key);
    // Raw JSON text after a Key.
    void Append(std::string_view json);

    // A string member: the text is taken as UTF-8 when it is valid, else as Mac OS Roman.
    void String(std::string_view key, std::string_view value);
    void Int8(std::string_view key, std::int8_t value);
    void Int16(std::string_view key, std::int16_t value);
    void UInt16(std::string_view key, std::uint16_t value);
    void Int32(std::string_view key, std::int32_t value);
    void UInt32(std::string_view key, std::uint32_t value);
    // Two decimals with a point whatever the locale; null for a value that is not finite, which
    // JSON cannot carry as a number.
    void Float(std::string_view key, float value);
    void UInt64(std::string_view key, std::uint64_t value);
    void Bool(std::string_view key, bool value);

    // One finished element (an object's or array's text) of an array.
    void AppendElement(std::string_view element);

    // Append "}" or "]" and give the finished text.
    std::string CloseObject();
    std::string CloseArray();

private:
    explicit ProbeJsonWriter(char open) : text_(1, open) {}

    std::string text_ = "{";
    bool first_ = true;
};

// A JSON string literal: quotes, the escapes \t \n \r \" \\, other bytes below 0x20 as a space.
std::string ProbeJson_Quote(std::string_view text);

// The answer to one query word, matched exactly: "" or "summary", "player", "missions", "ships",
// "cargo", "travel", "system"; anything else gives {"error":"unknown query","query":"<query>"}.
// Only reads the game.
std::string Probe_AnswerQuery(const GameState& game, std::string_view query);

// The level of the tint the ship is drawn with: -1 while no tint is shown, else the overlay's level
// while the overlay is on, else the primary tint's.
std::int32_t Ship_IonizationTintLevel(const Ship& ship);

}  // namespace game
