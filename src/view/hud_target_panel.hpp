// The HUD's target panel: which texts it shows for the player's target (name, subtitle, status row
// and the right-hand label), chosen from the game state alone so the choice is tested headless.
#pragma once

#include <cstdint>
#include <string>

#include "scenario/mission_slot.hpp"

namespace game {

struct GameState;

// A mission ship's name (`name` true) or subtitle from its STR# list; empty when the list id is
// negative, the index below 1 or the entry missing.
std::string MissionSlot_ShipText(const MissionSlot& slot, bool name);

// What the target panel shows this frame.
struct HudTargetTexts {
    bool has_target = false;
    std::string name;
    std::string subtitle;
    std::int16_t class_index = -1;  // -1 without a class record: no portrait
    // Either one centred status text, or a row of a dim label and a bright value from the left.
    bool status_centered = false;
    bool status_centered_bright = false;
    std::string status_text;   // the centred text
    std::string status_label;  // the row's dim label (its trailing blank included); may be empty
    std::string status_value;  // the row's bright value
    std::string right_label;   // dim, right-aligned on the status row; empty for none
};

// Texts for the player's primary target.
HudTargetTexts HudTargetPanel_Texts(const GameState& game);

}  // namespace game
