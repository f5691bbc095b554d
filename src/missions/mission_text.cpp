// Dates in the data's wording, and token expansion.
#include "missions/mission_text.hpp"

#include <optional>

#include <fmt/format.h>

#include "core/string_lookup.hpp"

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

}  // namespace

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
