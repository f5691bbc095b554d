// The bevelled box of the dialogs' buttons, boxes and fields: a filled rectangle with a light
// top-left edge and a dark bottom-right edge one pixel inside it.
#pragma once

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "core/resource_loaders.hpp"

namespace game {

// The greys the dialogs draw with.
inline constexpr TeskRgbColor kUiLightGrey{195, 195, 195};
inline constexpr TeskRgbColor kUiMidGrey{136, 136, 136};
inline constexpr TeskRgbColor kUiDarkGrey{97, 97, 97};
inline constexpr TeskRgbColor kUiDarkerGrey{58, 58, 58};
inline constexpr TeskRgbColor kUiWhite{255, 255, 255};
inline constexpr TeskRgbColor kUiBlack{0, 0, 0};

// Fills the rectangle, then draws the light lines (x+1, y+1)-(x+w-2, y+1) and (x+1, y+1)-(x+1, y+h-2)
// and the dark lines (x+1, y+h-2)-(x+w-3, y+h-2) and (x+w-2, y+1)-(x+w-2, y+h-3), all opaque.
// Callers draw the outer frame themselves.
void Ui_DrawBevelBox(SDL_Renderer* renderer, const SDL_FRect& rect, TeskRgbColor fill, TeskRgbColor light,
                     TeskRgbColor dark);

// Sets an opaque draw colour.
void Ui_SetDrawColor(SDL_Renderer* renderer, TeskRgbColor colour);

// A one-pixel frame on the rectangle's edge pixels.
void Ui_DrawFrame(SDL_Renderer* renderer, const SDL_FRect& rect, TeskRgbColor colour);

}  // namespace game
