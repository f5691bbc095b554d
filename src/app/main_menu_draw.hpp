// Drawing the main menu: the splash, the loading picture with its bar, and the menu itself with
// its animations, buttons, preview and pilot panel.
#pragma once

#include <SDL3/SDL_pixels.h>

#include "app/tesk_runtime.hpp"

namespace game {

// The panel's fixed text colours.
inline constexpr SDL_Color kMenuLabelColor{128, 0, 0, 255};
inline constexpr SDL_Color kMenuValueColor{248, 0, 0, 255};

// Draws the current phase on the 1024 × 768 canvas fitted into the window, which it makes the
// current placement. Presents only when `present` is set, so a dialog can draw the menu behind
// itself.
void MainMenu_Draw(TeskRuntime& runtime, bool present);

// The loading bar, over the loading picture's area fitted into the window.
void MainMenu_DrawProgressBar(TeskRuntime& runtime);

// The pilot panel of an active game: the death line of a killed pilot, else the panel's texts and
// the ship's picture (reloaded when the ship class changes).
void MainMenu_DrawPilotPanel(TeskRuntime& runtime);

}  // namespace game
