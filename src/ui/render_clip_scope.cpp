// Scoped clip rectangles.
#include "ui/render_clip_scope.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Dialog rectangles come from 16-bit resource fields; the bound only keeps the conversion defined
// for whatever a caller passes (NaN becomes 0).
int ToClipInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}

}  // namespace

SDL_Rect RenderClipScope::ClipFor(const SDL_FRect& rect) {
    return SDL_Rect{ToClipInt(std::floor(rect.x)), ToClipInt(std::floor(rect.y)), ToClipInt(std::ceil(rect.w)),
                    ToClipInt(std::ceil(rect.h))};
}

RenderClipScope::RenderClipScope(SDL_Renderer* renderer, const SDL_FRect& rect) : renderer_(renderer) {
    if (renderer_ == nullptr) {
        return;
    }
    was_enabled_ = SDL_RenderClipEnabled(renderer_);
    if (was_enabled_) {
        SDL_GetRenderClipRect(renderer_, &saved_clip_);
    }
    SDL_Rect clip = ClipFor(rect);
    if (was_enabled_) {
        SDL_Rect narrowed{0, 0, 0, 0};
        SDL_GetRectIntersection(&clip, &saved_clip_, &narrowed);
        clip = narrowed;
    }
    // A negative size would switch clipping off in SDL and draw everywhere; 0 keeps it on and draws
    // nothing.
    clip.w = std::max(clip.w, 0);
    clip.h = std::max(clip.h, 0);
    SDL_SetRenderClipRect(renderer_, &clip);
}

RenderClipScope::~RenderClipScope() {
    if (renderer_ == nullptr) {
        return;
    }
    SDL_SetRenderClipRect(renderer_, was_enabled_ ? &saved_clip_ : nullptr);
}

}  // namespace game
