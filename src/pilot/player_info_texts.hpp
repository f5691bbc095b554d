// The texts of the player-info window and the number formats they share with every message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// A decimal number with "," before every group of three digits from the right: "1234567" gives
// "1,234,567", "-1234567" gives "-1,234,567" (a leading minus stays in front of the groups).
std::string Text_GroupThousands(std::string_view digits);

// The combat rank 0..10 of a combat rating: one step for points above 0 and one more for each of
// 100, 200, 400, ... 25600 reached. STR# 138 entry rank + 1 names it.
int Player_CombatRatingLevel(std::int32_t points);

}  // namespace game
