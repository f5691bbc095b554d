// The text texture cache.
#include "platform/text_texture_cache.hpp"

#include <functional>

#include <SDL3_ttf/SDL_ttf.h>

#include "core/log.hpp"
#include "core/text_encoding.hpp"
#include "platform/text_draw.hpp"

namespace game {

namespace {

// Keeps text textures from frame to frame, so that repeated text is rendered once. Draw looks up
// the text with its font, pixel size, style and colour, renders on a miss, and marks the entry as
// used; position is not part of the key, so one texture serves several places. EndFrame drops the
// entries not drawn since its previous call and belongs after a frame's last draw. Combine mixes
// the key's fields into one hash, in which their order matters.
std::size_t Combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

std::size_t TextTextureCache::Hasher::operator()(const KeyView& key) const {
    std::size_t h = std::hash<std::string_view>{}(key.text);
    h = Combine(h, key.family);
    h = Combine(h, std::hash<float>{}(key.pixel_size));
    h = Combine(h, key.style);
    return Combine(h, key.rgba);
}

std::size_t TextTextureCache::Hasher::operator()(const Key& key) const {
    // A stored key is hashed through its view, so it matches the borrowed view that Draw searches
    // with.
    return (*this)(Equal::View(key));
}

void TextTextureCache::Draw(SdlPlatform& platform, TeskFontCache& fonts, TeskFontFamily family, float size,
                            TeskFontStyle style, SDL_Color color, float x, float baseline_y,
                            std::string_view mac_roman) {
    if (mac_roman.empty()) {
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const TextRenderScale scale = Text_RenderScale(platform.PixelScale(), size);
    const std::uint32_t rgba = (std::uint32_t{color.r} << 24) | (std::uint32_t{color.g} << 16) |
                               (std::uint32_t{color.b} << 8) | color.a;
    // Only borrows the caller's text, so a hit copies no string; a miss copies it into the stored
    // key.
    const KeyView view{family, scale.pixel_size, style, rgba, mac_roman};
    auto it = entries_.find(view);
    if (it == entries_.end()) {
        Entry entry;
        if (TTF_Font* font = fonts.GetFont(family, scale.pixel_size, style)) {
            // Counts attempts, including renders that fail.
            ++renders_;
            const std::string utf8 = Text_MacRomanToUtf8(mac_roman);
            if (SDL_Surface* surface = TTF_RenderText_Blended(font, utf8.data(), utf8.size(), color)) {
                SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
                // The size must be read before the surface is destroyed.
                entry.width = surface->w;
                entry.height = surface->h;
                SDL_DestroySurface(surface);
                if (texture != nullptr) {
                    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                    entry.texture = std::make_unique<SdlTexture>(texture);
                    entry.ascent = TTF_GetFontAscent(font);
                } else {
                    Log_Warn("text texture upload failed: {}", SDL_GetError());
                }
            } else {
                Log_Warn("text '{}' failed to render: {}", utf8, SDL_GetError());
            }
        }
        // Stored even when rendering failed, with no texture, so text that is drawn every frame
        // does not retry and log the failure each time.
        it = entries_.emplace(Key{family, scale.pixel_size, style, rgba, std::string(mac_roman)}, std::move(entry))
                 .first;
    }
    Entry& entry = it->second;
    entry.used = true;
    if (entry.texture == nullptr) {
        return;
    }
    const SDL_FRect target = Text_PlaceTexture(scale, x, baseline_y, entry.ascent, entry.width, entry.height);
    SDL_RenderTexture(renderer, entry.texture->Get(), nullptr, &target);
}

void TextTextureCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            // Erasing returns the next entry, so the loop advances itself only past the ones it
            // keeps.
            it = entries_.erase(it);
        } else {
            // A kept entry must be drawn again before the next call or it goes then.
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace game
