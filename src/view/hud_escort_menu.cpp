/*
 * Turns the escort state in the game into five ready-to-draw rows and the fade counter into an
 * opacity; it draws nothing itself. The row index fixes the group, and the group then decides the
 * availability, highlight and command text. Row and command names come from one string list.
 */
#include "view/hud_escort_menu.hpp"

#include <algorithm>
#include <optional>

#include "ai/escort_commands.hpp"
#include "core/string_lookup.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr std::int16_t kMenuStringList = 2002;
constexpr std::array<std::uint16_t, 5> kRowEntries = {144, 140, 141, 142, 143};
// The entries of commands 1..4 (3 and 4 are listed the other way round); 0 shows nothing.
constexpr std::array<std::uint16_t, 4> kCommandEntries = {145, 146, 148, 147};

// These texts have no built-in English: a missing entry leaves its place empty.
std::string Entry(std::uint16_t entry) {
    std::optional<std::string> text = Str_GetListEntry(kMenuStringList, entry);
    return text ? std::move(*text) : std::string();
}

}  // namespace

std::uint8_t HudEscortMenu_Alpha(std::int16_t fade) {
    const int f = std::clamp<int>(fade, 0, 32);
    // Multiplying before dividing keeps the fraction: 16 gives 4080 / 32 = 127, and 32 gives 255.
    return static_cast<std::uint8_t>(f * 255 / 32);
}

std::array<HudEscortMenuRow, 5> HudEscortMenu_Rows(const GameState& game) {
    std::array<HudEscortMenuRow, 5> rows;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        HudEscortMenuRow& r = rows[row];
        r.group = static_cast<std::int16_t>(static_cast<int>(row) - 1);
        r.number = std::to_string(row + 1) + ") ";
        r.text = Entry(kRowEntries[row]);
        // The all-escorts row is accepted before the member query, which is never asked about
        // group -1.
        r.available = r.group == -1 || Hud_EscortGroupHasMembers(game, r.group);
        r.highlighted = game.escort_menu_group == r.group;
        if (r.group >= 0 && r.available) {
            const std::int16_t command = game.escort_group_commands[static_cast<std::size_t>(r.group)];
            // Other values leave the command text empty and keep the table index in range; command
            // 3 reads index 2, entry 148.
            if (command >= 1 && command <= 4) {
                r.command = Entry(kCommandEntries[static_cast<std::size_t>(command - 1)]);
            }
        }
    }
    return rows;
}

}  // namespace game
