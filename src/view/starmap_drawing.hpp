// Drawing the galaxy map: the route, the hyperlinks, each system as a ring coloured by what the
// player may do there, the mission and focus markers, hypergate arrows, the focus brackets and the
// names. The starmap window and the in-flight mini-map both draw through it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SDL3/SDL_pixels.h>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "flight/starmap_rules.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

class SdlPlatform;
struct GameState;

inline constexpr std::int16_t kStarmapMissionIconCicn = 15000;
inline constexpr std::int16_t kStarmapFocusIconCicn = 15001;

// The two marker icons; either may be null (that marker is then not drawn).
struct StarmapIcons {
    std::unique_ptr<SdlTexture> mission;
    std::unique_ptr<SdlTexture> focus;
};

// The rendered system names of one opening of a map, so that a name is rendered once rather than
// every frame. Drawn exactly as the text drawing draws them; a name is rendered again when its
// text, colour or pixel size changes.
class StarmapNameCache {
public:
    void Draw(SdlPlatform& platform, TeskFontCache& fonts, std::int16_t system, std::string_view name, SDL_Color colour,
              float x, float baseline_y);

private:
    struct Entry {
        std::unique_ptr<SdlTexture> texture;
        std::string name;
        SDL_Color colour{0, 0, 0, 0};
        float pixel_size = 0.0f;
        int ascent = 0;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<std::int16_t, Entry> entries_;
};

// Looks a 'cicn' up, decodes it and uploads it. Null when any step fails, without a log line.
std::unique_ptr<SdlTexture> Cicn_LoadTexture(SdlPlatform& platform, std::int16_t cicn_id);

// The mission marker (cicn 15000) and the focus marker (cicn 15001).
StarmapIcons StarmapIcons_Load(SdlPlatform& platform);

// A segment as a quad of two triangles, `width` across, without texture.
void Starmap_DrawThickLine(SDL_Renderer* renderer, SDL_FPoint from, SDL_FPoint to, float width, StarmapColor colour);

// A disc as a fan of 20 triangles; nothing for a radius of 0 or less.
void Starmap_FillDisc(SDL_Renderer* renderer, SDL_FPoint centre, float radius, StarmapColor colour);

// The map inside `map` (the rectangle is the clip): route, links, systems, markers, the current
// system, gate arrows (with a gate record), the focus brackets and names. `alpha` (0..1) fades
// everything but the rings. Names go through `names` when given.
void Starmap_DrawSystems(SdlPlatform& platform, TeskFontCache& fonts, GameState& game,
                         std::span<const StarmapSystemPos> projected, const StarmapView& view, const StarmapRect& map,
                         std::int16_t focus, std::span<const std::int16_t> mission_systems, const StarmapIcons& icons,
                         float alpha, const HypergateDestinations* gate, StarmapNameCache* names = nullptr);

// Drawing that would land wholly outside the map's clip is skipped (the default); tests turn the
// skipping off to compare the pictures.
void Starmap_SetClipSkippingForTesting(bool enabled);

// The mini-map: the galaxy around the player's system at `span`, on the system's background
// colour, outlined in `outline_colour` (red in bits 0..7, green 8..15, blue 16..23).
void Starmap_DrawMiniMap(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const StarmapRect& rect,
                         float span, std::int16_t focus, float alpha, const StarmapIcons& icons,
                         std::uint32_t outline_colour);

}  // namespace game
