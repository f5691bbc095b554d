// The texts of the player-info window (the General page's rows, the cargo, extras and ranks pages)
// and the number formats they share with every message. Everything here is built once when the
// window opens; nothing draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

struct GameState;

// The flight and pilot string list, the combat rank names and the number words of outfit counts.
inline constexpr std::int16_t kPlayerInfoStringList = 2002;
inline constexpr std::int16_t kCombatRankNameList = 138;
inline constexpr std::int16_t kOutfitNumberWordList = 137;
// Bit of an outfit's flags that makes it an honour (shown with the ranks, not the extras).
inline constexpr std::uint16_t kOutfitFlagHonour = 0x2000;
// Outfits beyond this slot are never listed.
inline constexpr std::size_t kPlayerInfoOutfitLimit = 512;
inline constexpr char kPlayerInfoParagraphBreak = '\r';

// A decimal number with "," before every group of three digits from the right: "1234567" gives
// "1,234,567", "-1234567" gives "-1,234,567" (a leading minus stays in front of the groups).
std::string Text_GroupThousands(std::string_view digits);
// Text_GroupThousands of the number's decimal text.
std::string Text_FormatThousands(std::int32_t value);

// The combat rank 0..10 of a combat rating: one step for points above 0 and one more for each of
// 100, 200, 400, ... 25600 reached. STR# 138 entry rank + 1 names it.
int Player_CombatRatingLevel(std::int32_t points);

// STR# 2002 entry `entry`; when it is missing, one Todo line and the English fallback.
std::string PlayerInfo_Text(std::uint16_t entry, std::string_view fallback);

// round(100 a / b), half away from zero, in double; 0 when b is 0 or less.
std::int64_t Percent_Rounded(double a, double b);

// A first character a..z becomes A..Z; anything else is left alone.
std::string Text_CapitalizeFirst(std::string text);

// "a", "a and b", "a, b, and c": a comma after every item but the last only from three items on,
// and STR# 2002 entry 392 ("and") before the last.
std::string Text_JoinWithAnd(const std::vector<std::string>& items);

// The name of the player's combat rank: STR# 138 entry rank + 1; N/A (after a Todo line) when the
// entry is missing.
std::string PlayerInfo_CombatRatingText(const GameState& game);

// The outfits the player holds with a non-empty singular short name whose honour flag equals
// `honours`, counted by their group (the first outfit of the same short name), as (outfit index,
// count), highest display weight first, ties in table order.
std::vector<std::pair<std::int16_t, int>> PlayerInfo_CollectOutfits(const GameState& game, bool honours);

// "a shield booster", "an ion cannon", "two ion cannons", "7 ion cannons".
std::string PlayerInfo_OutfitPhrase(const GameState& game, std::int16_t outfit_index, int count);

// The energy status of `fuel` units in a tank of `capacity`: "83% 2 jumps plus maneuvering energy".
std::string PlayerInfo_EnergyStatus(float fuel, float capacity);

// One row of the General page: a label and a value in each of two columns (empty: nothing drawn).
struct PlayerInfoRow {
    std::string left_label;
    std::string left_value;
    std::string right_label;
    std::string right_value;

    bool operator==(const PlayerInfoRow&) const = default;
};

inline constexpr std::size_t kPlayerInfoGeneralRows = 9;

// The General page's rows, from the pilot, the ship and its figures.
std::array<PlayerInfoRow, kPlayerInfoGeneralRows> PlayerInfo_BuildGeneralRows(GameState& game);

// One paragraph per holding: each commodity with its label and tons, each special commodity and each
// mission cargo aboard with its name, ": " and the tons. Empty without cargo.
std::string PlayerInfo_BuildCargoText(const GameState& game);

// The outfits carried and the ship's trade-in value; empty without such outfits.
std::string PlayerInfo_BuildExtrasText(const GameState& game);

// The held ranks by weight and the honours; empty without either.
std::string PlayerInfo_BuildRanksText(const GameState& game);

// What the window shows, built once at opening: nothing changes while it is open, and a missing
// string then logs once per opening instead of once per frame.
struct PlayerInfoPageTexts {
    std::array<PlayerInfoRow, kPlayerInfoGeneralRows> general;
    std::string cargo;
    std::string extras;
    std::string ranks;
    // The message each of the cargo, extras and ranks pages shows when its text is empty.
    std::string cargo_empty;
    std::string extras_empty;
    std::string ranks_empty;
};

PlayerInfoPageTexts PlayerInfo_BuildPageTexts(GameState& game);

}  // namespace game
