// The escort command menu: a small box listing the escort groups, the commanded one highlighted,
// empty groups greyed out and each group's current command at the right. It fades out over 32
// frames once the escort keys are left alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

struct GameState;

// One row of the menu.
struct HudEscortMenuRow {
    std::int16_t group = -1;  // -1 all escorts, 0..3 a group
    std::string number;       // "1) " ...
    std::string text;         // the row's name; empty when the list lacks it
    bool available = false;   // white, else grey
    bool highlighted = false;
    std::string command;  // the group's command at the right; empty for none
};

// The box's opacity for a fade counter: limited to 0..32, then x 255 / 32.
std::uint8_t HudEscortMenu_Alpha(std::int16_t fade);
// The five rows: all escorts, then groups 0..3.
std::array<HudEscortMenuRow, 5> HudEscortMenu_Rows(const GameState& game);

}  // namespace game
