// Number formats of the player-info texts.
#include "pilot/player_info_texts.hpp"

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

}  // namespace game
