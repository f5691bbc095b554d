// The HUD's navigation, secondary-weapon and cargo panels: the texts each shows and where, chosen
// from the game state alone so the choice is tested headless.
#pragma once

#include <string>
#include <vector>

namespace game {

struct GameState;

// One text of a panel: x and baseline are offsets from the panel's left and top (x is unused for
// the centred lines of the navigation and weapon panels). Bright or the dim colour.
struct HudPanelText {
    float x = 0.0f;
    float baseline = 0.0f;
    std::string text;
    bool bright = false;
};

// The navigation panel's centred lines: the hyperspace destination, the selected stellar, or
// "Nav System Off".
std::vector<HudPanelText> HudNavPanel_Texts(GameState& game);
// The secondary-weapon panel's centred line at 12.
HudPanelText HudWeaponPanel_Text(const GameState& game);
// The cargo panel's texts: commodity rows, free space, special cargo and credits.
std::vector<HudPanelText> HudCargoPanel_Texts(const GameState& game);

}  // namespace game
