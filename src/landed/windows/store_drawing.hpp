// The outfitter and shipyard window's drawing: its fixed geometry, the colours of its grid, the
// per-visit cache of item pictures, and one whole store frame. The shipyard's information window
// draws the store behind itself with the same calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "core/resource_loaders.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/sprite_sheet.hpp"

namespace game {

class SdlPlatform;
class TeskFontCache;
class ServicesButtonArt;
struct GameState;
struct LandedStoreSession;

// The store's logical canvas.
inline constexpr float kStoreCanvasWidth = 765.0f;
inline constexpr float kOutfitterCanvasHeight = 321.0f;
inline constexpr float kShipyardCanvasHeight = 323.0f;

// The grid colours when the interface colour scheme is missing.
inline constexpr TeskRgbColor kStoreDefaultGridColor{80, 140, 190};
inline constexpr TeskRgbColor kStoreDefaultHighlightColor{220, 235, 255};
// Labels of disabled buttons, the dim half of a two-line name, the picture box's placeholder.
inline constexpr SDL_Color kStoreDisabledLabel{128, 128, 128, 255};
inline constexpr SDL_Color kStoreDimName{78, 78, 78, 255};
inline constexpr SDL_Color kStorePlaceholderText{192, 192, 192, 255};
inline constexpr float kStoreThumbnailSize = 32.0f;

struct StoreColors {
    TeskRgbColor grid = kStoreDefaultGridColor;
    TeskRgbColor highlight = kStoreDefaultHighlightColor;

    bool operator==(const StoreColors&) const = default;
};

// The grid colour is the scheme's dim grid colour, the highlight its bright one; without a valid
// scheme both defaults, with one Warn line.
StoreColors Store_GridColors(const ColrStyle& style);

// The store window's rectangles, in its logical canvas.
struct StoreLayout {
    SDL_FRect window{};
    SDL_FRect grid{};
    SDL_FRect description{};
    SDL_FRect picture{};
    SDL_FRect infoBox{};
    SDL_FRect doneButton{};
    SDL_FRect buyButton{};
    SDL_FRect sellOrInfoButton{};
    SDL_FRect previousButton{};
    SDL_FRect nextButton{};
};

StoreLayout MakeStoreLayout(bool outfitter);

// Cell 0..19: 84 x 55, rows of four 83 px apart and 54 px down, so neighbours share a border line.
SDL_FRect StoreLayout_CellRect(const StoreLayout& layout, int cell);

// Left and top edges inside, right and bottom edges outside.
bool StoreRect_Contains(const SDL_FRect& rect, float x, float y);

// The store's canvas fitted into the window, at most at the UI scale; Use sets it and the render
// scale.
Placement Store_Placement(const SdlPlatform& platform, bool outfitter);
void Store_UsePlacement(SdlPlatform& platform, bool outfitter);

// How the cache finds pictures; each is called at most once per id and visit. Empty members use
// the real loaders (PICT, the class's shän record, its base sprite's rlëD sheet).
struct StoreTextureLoaders {
    std::function<std::unique_ptr<SdlTexture>(std::int16_t pict_id)> picture;
    std::function<std::optional<std::vector<std::uint8_t>>(std::int16_t class_id)> shan;
    std::function<SpriteSheetPtr(std::uint16_t rled_id)> sheet;
};

// The item pictures of one store visit: outfit id + 5872, a class's own picture id, else the first
// frame of its shän's base sprite. Each id is looked up once, failures included.
class StoreTextureCache {
public:
    StoreTextureCache() = default;
    explicit StoreTextureCache(StoreTextureLoaders loaders) : loaders_(std::move(loaders)) {}

    // The cache keeps the texture; null when the item has no picture.
    SDL_Texture* Get(SdlPlatform& platform, const GameState& game, bool outfitter, std::int16_t id);

private:
    StoreTextureLoaders loaders_;
    std::unordered_map<std::int16_t, std::unique_ptr<SdlTexture>> pictures_;
    std::unordered_map<std::int16_t, SpriteSheetPtr> fallback_sheets_;
};

// What lies behind the store: the caller's screen, or black with the backdrop; then the frame
// picture stretched over the window.
void DrawStoreBackdrop(SdlPlatform& platform, const std::function<void()>& redraw, SDL_Texture* backdrop,
                       SDL_Texture* frame, const StoreLayout& layout);

// The grid, the buttons, and for a selection its picture, info lines and description.
void DrawStoreContents(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, GameState& game,
                       const LandedStoreSession& session, std::int16_t stellar_id, const StoreLayout& layout,
                       StoreTextureCache& cache, SDL_Texture* picture, std::string_view description,
                       TeskRgbColor grid_color, TeskRgbColor highlight_color);

// One whole store frame, not presented, in the store's placement.
void DrawStoreFrame(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, GameState& game,
                    const LandedStoreSession& session, std::int16_t stellar_id, StoreTextureCache& cache,
                    const std::function<void()>& redraw, SDL_Texture* backdrop, SDL_Texture* frame,
                    std::string_view description, TeskRgbColor grid_color, TeskRgbColor highlight_color);

}  // namespace game
