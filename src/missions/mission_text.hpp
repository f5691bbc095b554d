// The texts of missions and of the messages built from them: the calendar date as the data spells
// it, and the expansion of the tokens that stand for the pilot and the mission.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scenario/game_date.hpp"

namespace game {

struct GameState;

// The list with the month names (1..12), the alternate month names (13..24) and the ordinal
// endings of the days (25 for days ending in 1, 26 in 2, 27 in 3, 28 for the rest and for 11-13).
inline constexpr std::int16_t kDateTextListId = 137;

// prefix, month name (entry `month_entry` of the date list), a blank, the day with its ordinal
// ending, ", ", the year, suffix. A missing entry adds nothing.
std::string GameDate_FormatWithMonthIndex(const GameDate& date, int month_entry, std::string_view prefix,
                                          std::string_view suffix);

// The same with the date's own month, or its alternate name.
std::string GameDate_Format(const GameDate& date, bool alternate_month_names, std::string_view prefix,
                            std::string_view suffix);

// Replaces each conditional block of `text` by the quoted text it chooses: {Bnnn "a" "b"} by control
// bit nnn (clear for nnn of 10000 or more), {G "a" "b"} by the pilot's gender, {P "a" "b"} always
// the first; a '!' before the letter inverts the choice, a backslash escapes the byte after it.
// A text without blocks is unchanged.
void Text_ApplyConditionalBlocks(const GameState& game, std::string& text);

// `text` with its tokens replaced by the pilot's values and those of the mission that `index`
// names: a mission definition in definition mode, an active slot 0..15 otherwise, none when
// negative. For now the text comes back unchanged; the token table arrives with the missions.
std::string Text_ExpandTokens(const GameState& game, std::string_view text, bool definition_mode, std::int16_t index);

}  // namespace game
