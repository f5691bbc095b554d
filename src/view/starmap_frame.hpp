// One whole starmap frame in its fixed order: the flight scene (or black) behind, the 601 x 513
// canvas with its backdrop, the map, the territories, nebulae, systems, the information panel and
// the six buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "flight/starmap_layout.hpp"
#include "flight/starmap_rules.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

class SdlPlatform;
class SpaceflightView;
class HudRenderer;
class ServicesButtonArt;
struct GameState;
struct StarmapIcons;
class StarmapNameCache;
struct StarmapTexts;
struct NebulaImageSet;
struct PoliticalOverlay;

// What a frame reads; everything belongs to the window.
struct StarmapDrawContext {
    SpaceflightView* view = nullptr;
    HudRenderer* hud = nullptr;
    SdlPlatform* platform = nullptr;
    GameState* game = nullptr;
    const StarmapLayout* layout = nullptr;
    const SdlTexture* backdrop = nullptr;
    bool* overlay_dirty = nullptr;
    PoliticalOverlay* overlay = nullptr;
    const StarmapView* map_view = nullptr;
    std::span<const NebulaImageSet> nebulae;
    TeskFontCache* fonts = nullptr;
    std::span<const StarmapSystemPos> projected;
    std::int16_t focus = -1;
    std::span<const std::int16_t> mission_systems;
    const StarmapIcons* icons = nullptr;
    StarmapNameCache* names = nullptr;  // the names rendered so far; may be null
    const HypergateDestinations* gate = nullptr;
    const StarmapTexts* texts = nullptr;
    const ServicesButtonArt* button_art = nullptr;
};

// The placement of the starmap's canvas in the window, at most at the platform's UI scale.
void Starmap_ApplyCanvasPlacement(SdlPlatform& platform);

// One frame, without presenting; `hovered` is the button under the mouse.
void Starmap_DrawFrame(const StarmapDrawContext& context, std::optional<int> hovered);

// The six buttons: art state 2 when disabled, 1 when hovered, else 0; labels in grey when disabled
// or hovered, else white.
void Starmap_DrawButtons(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                         const StarmapLayout& layout, bool borders_shown, bool clear_route_enabled, float span,
                         std::optional<int> hovered);

}  // namespace game
