// Bevelled boxes and frames.
#include "ui/bevel_box.hpp"

namespace game {

// Draws frames and bevels through the SDL renderer, all with opaque colours.
void Ui_SetDrawColor(SDL_Renderer* renderer, TeskRgbColor colour) {
    SDL_SetRenderDrawColor(renderer, colour.red, colour.green, colour.blue, 255);
}

void Ui_DrawFrame(SDL_Renderer* renderer, const SDL_FRect& rect, TeskRgbColor colour) {
    Ui_SetDrawColor(renderer, colour);
    SDL_RenderRect(renderer, &rect);
}

void Ui_DrawBevelBox(SDL_Renderer* renderer, const SDL_FRect& rect, TeskRgbColor fill, TeskRgbColor light,
                     TeskRgbColor dark) {
    if (renderer == nullptr) {
        return;
    }
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.w;
    const float h = rect.h;
    Ui_SetDrawColor(renderer, fill);
    SDL_RenderFillRect(renderer, &rect);
    Ui_SetDrawColor(renderer, light);
    SDL_RenderLine(renderer, x + 1, y + 1, x + w - 2, y + 1);
    SDL_RenderLine(renderer, x + 1, y + 1, x + 1, y + h - 2);
    Ui_SetDrawColor(renderer, dark);
    // The dark lines come last and take the corners they share with the light ones. In a 20 by 10
    // box at the origin they cover (1, 8) and (18, 1), while (18, 8) is on no line and keeps the
    // fill.
    SDL_RenderLine(renderer, x + 1, y + h - 2, x + w - 3, y + h - 2);
    SDL_RenderLine(renderer, x + w - 2, y + 1, x + w - 2, y + h - 3);
}

}  // namespace game
