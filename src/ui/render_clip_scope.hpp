// Narrows the renderer's clip rectangle for the life of a scope and puts the earlier clip back.
#pragma once

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

namespace game {

// The new clip is the rectangle with its origin floored and its size ceiled, intersected with the
// clip already in force, so nested scopes only ever narrow it. An empty intersection stays an
// enabled 0 x 0 clip (nothing is drawn), never "no clip". A null renderer makes the scope inert.
class RenderClipScope {
public:
    RenderClipScope(SDL_Renderer* renderer, const SDL_FRect& rect);
    ~RenderClipScope();
    RenderClipScope(const RenderClipScope&) = delete;
    RenderClipScope& operator=(const RenderClipScope&) = delete;

    // The integer clip rectangle a scope over `rect` sets, before any intersection.
    static SDL_Rect ClipFor(const SDL_FRect& rect);

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Rect saved_clip_{0, 0, 0, 0};
    bool was_enabled_ = false;
};

}  // namespace game
