// The texts of missions and of the messages built from them: the conditional blocks that choose
// between two texts, the tokens that stand for the pilot and the mission, the calendar date and
// the pay as the data spells them, and the mission dialogs loaded from the data's descriptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "missions/mission_events.hpp"
#include "scenario/game_date.hpp"
#include "scenario/hud_status_line.hpp"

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

// The STR# lists and strings the tokens read: cargo names ('STR ' 9100 + type, else STR# 4001
// entry type + 1) and the default rank title (STR# 2002 entry 341).
inline constexpr std::int16_t kCargoNameListId = 4001;
inline constexpr std::int16_t kCargoNameStringBase = 9100;
inline constexpr std::uint16_t kDefaultRankTitleEntry = 341;

// What a token becomes when its data are missing.
inline constexpr std::string_view kMissingTokenText = "[Error]";
// Token expansion never makes a text longer than this: names made of tokens cannot multiply it.
inline constexpr std::size_t kMaxExpandedTextSize = 65535;

// Replaces each conditional block of `text` by the quoted text it chooses: {Bnnn "a" "b"} by control
// bit nnn (clear for nnn of 10000 or more), {G "a" "b"} by the pilot's gender, {Pnnn "a" "b"} always
// the first; a '!' before the letter inverts that block's choice. Inside the quotes a backslash is
// dropped and the byte after it cannot end the text (a doubled backslash thus escapes the byte after
// the pair). A '{' swallows everything up to its letter, an unterminated block the rest of the text.
// A text without blocks is unchanged; the text never grows.
void Text_ApplyConditionalBlocks(const GameState& game, std::string& text);

// `text` with its tokens replaced, each everywhere from left to right and in this order: <DST> <DSY>
// <RST> <RSY> <CT> <CQ> <SN> <DL> <PN> <PNN> <PSN> <PST> <OSN> <PRK> <SRK> <RRK> <PAY> <REG>; then,
// with the `safe` option, the government rank tags <PRKnnn> and <SRKnnn>. The mission is definition
// `index` (its resolved targets) in definition mode, active slot `index` 0..15 otherwise, none when
// negative or invalid: its tokens then read "[Error]" and <PAY> "0". Missing data read "[Error]".
// Expansion stops, with one Warn line, where a replacement would take the text past 65,535 bytes.
std::string Text_ExpandTokens(const GameState& game, std::string_view text, bool definition_mode, std::int16_t index);

// Dësc `desc_id` with its blocks applied and tokens expanded, and its graphic; an empty text and
// graphic 0 when the dësc does not load.
MissionDialogText Mission_LoadDialogText(const GameState& game, std::int16_t desc_id, bool definition_mode,
                                         std::int16_t index);

// Below 1000 the number; below a million the thousands, ',' and three digits (12,005); from a
// million the millions, '.', two digits of the rest and 'M' (1.25M, truncated).
std::string Text_FormatPay(std::uint32_t amount);

// STR# 2002 entry 341, else "captain".
std::string Rank_DefaultTitle();

// The name of the system's visible twin, else of its twin-group head, else "[Error]".
std::string System_DisplayName(const GameState& game, int system);

// Replaces every occurrence of `token`, left to right, resuming after each inserted replacement;
// nothing for an empty token.
void Text_ReplaceAll(std::string& text, std::string_view token, std::string_view replacement);

// Replaces every tag `prefix` + a number 128..383 + '>' by the title (`second_title`) of the player's
// top active rank of government number - 128, else the default title. Other numbers stay.
void Text_ExpandGovernmentRankTags(const GameState& game, std::string& text, std::string_view prefix,
                                   bool second_title);

}  // namespace game
