// The texts of the player-info window and the number formats they share with every message.
#pragma once

#include <string>
#include <string_view>

namespace game {

// A decimal number with "," before every group of three digits from the right: "1234567" gives
// "1,234,567", "-1234567" gives "-1,234,567" (a leading minus stays in front of the groups).
std::string Text_GroupThousands(std::string_view digits);

}  // namespace game
