// Dates in the data's wording, and token expansion.
#include "missions/mission_text.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/string_lookup.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr int kFirstAlternateMonthEntry = 12;  // added to the month for the alternate names

// The entry of the date list that holds the ordinal ending of `day`.
std::uint16_t OrdinalEntry(int day) {
    const int last_digit = day % 10;
    const int last_two = day % 100;
    if (last_two >= 11 && last_two <= 13) {
        return 28;
    }
    switch (last_digit) {
        case 1:
            return 25;
        case 2:
            return 26;
        case 3:
            return 27;
        default:
            return 28;
    }
}

void AppendDateEntry(std::string& out, int entry) {
    if (entry < 1 || entry > 0xFFFF) {
        return;
    }
    if (const std::optional<std::string> text = Str_GetListEntry(kDateTextListId, static_cast<std::uint16_t>(entry))) {
        out += *text;
    }
}

// Copies (into `out`, when given) or skips the quoted text that starts at `i`, just after its opening
// quote, and leaves `i` past its closing quote. A backslash escapes the byte after it and is dropped.
void TakeQuoted(const std::string& text, std::size_t& i, std::string* out) {
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 < text.size() && out != nullptr) {
                out->push_back(text[i + 1]);
            }
            i += 2;
            continue;
        }
        ++i;
        if (c == '"') {
            return;
        }
        if (out != nullptr) {
            out->push_back(c);
        }
    }
}

// Moves `i` past the next byte `stop`, or to the end.
void SkipPast(const std::string& text, std::size_t& i, char stop) {
    while (i < text.size() && text[i] != stop) {
        ++i;
    }
    if (i < text.size()) {
        ++i;
    }
}

// The block's head after '{': its letter, number and inversion, giving the block's truth. Empty when
// the text ends first.
std::optional<bool> ReadBlockHead(const GameState& game, const std::string& text, std::size_t& i) {
    bool invert = false;
    while (i < text.size()) {
        const char letter = text[i++];
        if (letter == '!') {
            invert = !invert;
            continue;
        }
        if (letter == 'G' || letter == 'g') {
            return (game.gender_operand != 0) != invert;
        }
        if (letter == 'B' || letter == 'b' || letter == 'P' || letter == 'p') {
            // Digits past any valid bit number only keep the value out of range.
            std::uint32_t number = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(text[i] - '0'), 100000);
                ++i;
            }
            const bool truth = (letter == 'P' || letter == 'p') ||
                               (number < kControlBitCount && ControlBit_Test(game, static_cast<int>(number)));
            return truth != invert;
        }
        // Anything else is passed over while the letter is awaited.
    }
    return std::nullopt;
}

}  // namespace

void Text_ApplyConditionalBlocks(const GameState& game, std::string& text) {
    if (text.find('{') == std::string::npos) {
        return;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        const std::optional<bool> truth = ReadBlockHead(game, text, i);
        if (!truth) {
            break;
        }
        while (i < text.size() && text[i] != '"') {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        ++i;
        TakeQuoted(text, i, *truth ? &out : nullptr);
        if (!*truth) {
            // Without a second text the block ends at its brace with nothing.
            while (i < text.size() && text[i] != '"' && text[i] != '}') {
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                ++i;
                TakeQuoted(text, i, &out);
            }
        }
        SkipPast(text, i, '}');
    }
    text = std::move(out);
}

std::string GameDate_FormatWithMonthIndex(const GameDate& date, int month_entry, std::string_view prefix,
                                          std::string_view suffix) {
    std::string out(prefix);
    AppendDateEntry(out, month_entry);
    out += ' ';
    out += fmt::format("{}", date.day);
    AppendDateEntry(out, OrdinalEntry(date.day));
    out += ", ";
    out += fmt::format("{}", date.year);
    out += suffix;
    return out;
}

std::string GameDate_Format(const GameDate& date, bool alternate_month_names, std::string_view prefix,
                            std::string_view suffix) {
    const int month_entry = date.month + (alternate_month_names ? kFirstAlternateMonthEntry : 0);
    return GameDate_FormatWithMonthIndex(date, month_entry, prefix, suffix);
}

std::string Text_ExpandTokens(const GameState& /*game*/, std::string_view text, bool /*definition_mode*/,
                              std::int16_t /*index*/) {
    return std::string(text);
}

}  // namespace game
