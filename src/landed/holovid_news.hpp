// The bar's news of one visit: a headline, and a body made of local news (a price disaster at this
// stellar or everywhere), news of the governments allied with the stellar's (from running timed
// events) or general news. Every choice is a uniform pick from the game's engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct GameState;

// String lists of the news: headlines, general news.
inline constexpr std::int16_t kNewsHeadlineList = 8100;
inline constexpr std::int16_t kNewsGeneralList = 8101;
// Entries of STR# 2002: the headline fallback (also the disaster line's opening), the general
// news fallback, and the words of the disaster line.
inline constexpr std::uint16_t kNewsHeadlineEntry = 190;
inline constexpr std::uint16_t kNewsGeneralEntry = 191;
inline constexpr std::uint16_t kNewsStruckEntry = 192;
inline constexpr std::uint16_t kNewsPricesUpEntry = 193;
inline constexpr std::uint16_t kNewsPricesDownEntry = 194;
inline constexpr std::uint16_t kNewsNeedEntry = 181;
inline constexpr std::uint16_t kNewsOfEntry = 60;
inline constexpr const char* kNewsHeadlineFallback = "No news is good news";
// Only this many timed events are read for government news.
inline constexpr std::size_t kNewsCronLimit = 512;
// A disaster's data stellar that makes it local news everywhere.
inline constexpr std::int16_t kDisasterEverywhere = -2;

// Entry n of STR# 2002, or an empty text.
std::string News_MessageEntry(std::uint16_t n);

// The commodity's name in news and price-event lines: "?" above 5 (as unsigned 16-bit, so also
// for a negative one); else 'STR ' 9100 + c, else entry c + 1 of STR# 4001, else "?".
std::string Commodity_EventName(short commodity);

// The news line of a disaster running for more than one more day: one struck at this stellar (or
// everywhere) when there is one, else any; none when no disaster runs, or the picked one has no
// struck stellar or no name.
std::optional<std::string> News_BuildDisasterLine(GameState& game, short stellar_id);

// The STR# of government news for this stellar, from the running timed events among the first 512:
// an event whose news government is allied with the stellar's offers its list for it (the last
// matching government wins); one that matches none offers its list for everyone else. Lists for
// the stellar come first; none when neither kind has a list.
std::optional<std::int16_t> News_PickGovernmentList(GameState& game, short stellar_id);

// Fills the headline and the body of one bar visit, in this order of picks: headline, disaster,
// government list, government entry, general entry.
void Bar_PrepareNewsTexts(GameState& game, short stellar_id, std::string& headline, std::string& body);

}  // namespace game
