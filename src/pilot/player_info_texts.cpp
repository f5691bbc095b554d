// Number formats of the player-info texts.
#include "pilot/player_info_texts.hpp"

#include <array>
#include <cstddef>

namespace game {

std::string Text_GroupThousands(std::string_view digits) {
    std::string out;
    if (!digits.empty() && digits.front() == '-') {
        // A minus sign is no digit: grouping it would give "-,123".
        out += '-';
        digits.remove_prefix(1);
    }
    const std::size_t n = digits.size();
    out.reserve(out.size() + n + n / 3);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

int Player_CombatRatingLevel(std::int32_t points) {
    constexpr std::array<std::int32_t, 9> kThresholds = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600};
    int level = points > 0 ? 1 : 0;
    for (const std::int32_t threshold : kThresholds) {
        level += points >= threshold ? 1 : 0;
    }
    return level;
}

}  // namespace game
