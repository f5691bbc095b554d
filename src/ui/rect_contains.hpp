// The point-in-rectangle test of the screens' buttons: the left and top edges are inside, the right
// and bottom edges outside, so two buttons that touch never both take a click.
#pragma once

#include <SDL3/SDL_rect.h>

namespace game {

inline bool Rect_ContainsPoint(const SDL_FRect& rect, float px, float py) {
    return rect.x <= px && px < rect.x + rect.w && rect.y <= py && py < rect.y + rect.h;
}

}  // namespace game
