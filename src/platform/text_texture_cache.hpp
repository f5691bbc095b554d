// A cache of rendered text textures for screens that draw the same short texts every frame (the
// HUD): each text is rendered and uploaded once and drawn from its texture while it stays in use.
// The pixels are those of Text_Draw: the same font, the same rendering and the same placement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SDL3/SDL_pixels.h>

#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

class TextTextureCache {
public:
    TextTextureCache() = default;
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // As Text_Draw, from the cache. A text that cannot be rendered is remembered as such for as long
    // as it is asked for, so a failure logs once, not once per frame.
    void Draw(SdlPlatform& platform, TeskFontCache& fonts, TeskFontFamily family, float size, TeskFontStyle style,
              SDL_Color color, float x, float baseline_y, std::string_view mac_roman);

    // Ends a frame: drops every entry that was not drawn since the previous call.
    void EndFrame();

    std::size_t Size() const { return entries_.size(); }
    // Renders done since construction (hits draw without one).
    std::size_t RenderCount() const { return renders_; }

private:
    struct Key {
        TeskFontFamily family = 0;
        float pixel_size = 0.0f;
        TeskFontStyle style = 0;
        std::uint32_t rgba = 0;
        std::string text;
    };
    struct KeyView {
        TeskFontFamily family = 0;
        float pixel_size = 0.0f;
        TeskFontStyle style = 0;
        std::uint32_t rgba = 0;
        std::string_view text;
    };
    struct Hasher {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
        std::size_t operator()(const Key& key) const;
    };
    struct Equal {
        using is_transparent = void;
        static KeyView View(const Key& key) { return {key.family, key.pixel_size, key.style, key.rgba, key.text}; }
        static KeyView View(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = View(a);
            const KeyView y = View(b);
            return x.family == y.family && x.pixel_size == y.pixel_size && x.style == y.style && x.rgba == y.rgba &&
                   x.text == y.text;
        }
    };
    struct Entry {
        std::unique_ptr<SdlTexture> texture;  // null when the text could not be rendered
        int width = 0;
        int height = 0;
        int ascent = 0;
        bool used = true;
    };

    std::unordered_map<Key, Entry, Hasher, Equal> entries_;
    std::size_t renders_ = 0;
};

}  // namespace game
