// The texts of the main menu's pilot panel: the pilot, the ship, the legal status in the current
// system, the combat rating and the date, or the death line of a pilot who was killed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct GameState;

// One text of the panel at its left edge and baseline (canvas pixels, the panel's offset included).
struct PilotPanelText {
    std::string text;  // Mac OS Roman
    float x = 0.0f;
    float baseline = 0.0f;
    bool label = false;  // drawn in the label colour, else the value colour
};

// The legal-status category 1..15 of a legal record v under crime tolerance t, before the test of
// held stellars: 1 clean, 2..9 ever worse crimes, 10 positive, 11..15 ever better standing. The
// positive tests apply whatever the sign of v. Products are taken in 32 bits.
int MainMenu_LegalCategory(std::int16_t record, std::int16_t tolerance);

// The player's legal status in system index s as the data words it (STR# 134, or STR# 2002 entry
// 396 for an uninhabited system or a government without legal status); empty outside the table.
std::string MainMenu_LegalStatusText(const GameState& game, std::int16_t system);

// The line shown for a killed pilot: name, callsign when there is one, and the data's "has been
// killed"; the one name "Jorvy" without a callsign gets a line of its own.
std::string MainMenu_DeathLine(std::string_view pilot, std::string_view callsign);

// The panel of a living pilot, labels and values in drawing order; empty texts are left out.
std::vector<PilotPanelText> MainMenu_PilotPanelTexts(const GameState& game);

}  // namespace game
