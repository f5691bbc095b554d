// The store window's geometry, colours, picture cache and drawing.
#include "landed/windows/store_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "core/string_lookup.hpp"
#include "flight/ship_effects.hpp"
#include "landed/service_text.hpp"
#include "landed/store_window_rules.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/store_rules.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

// Paints the store window for either kind of store, outfitter or shipyard, out of a session it
// does not own. DrawStoreFrame picks the layout by kind, asks the cache for the selected item's
// picture, paints what lies behind, and then the grid, buttons and item details on top. Positions
// are in the store's logical canvas, so its placement has to be in force before the contents are
// drawn. What lasts from frame to frame is the texture cache, which owns the textures and lends
// raw pointers to the drawing.
constexpr int kPictureOffsetOutfit = 5872;
constexpr TeskFontFamily kStoreFamily = kFontFamilyGeneva;
constexpr float kStoreTextSize = 9.0f;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr float kCellWidth = 84.0f;
constexpr float kCellHeight = 55.0f;
// The pitch is one less than the cell size in both directions. Four columns span 3 * 83 + 84 = 333
// and five rows 4 * 54 + 55 = 271, which is exactly the size of the grid rectangle in
// MakeStoreLayout; change these numbers together.
constexpr float kCellPitchX = 83.0f;
constexpr float kCellPitchY = 54.0f;
constexpr float kValueColumn = 70.0f;

void SetDrawColor(SDL_Renderer* renderer, TeskRgbColor color) {
    SDL_SetRenderDrawColor(renderer, color.red, color.green, color.blue, 255);
}

// The pointer is borrowed from the sheet, so it is good only while the sheet lives. A null sheet,
// one without frames and a first frame without a texture all give null.
SDL_Texture* FirstFrame(const SpriteSheet* sheet) {
    if (sheet == nullptr || sheet->frames.empty() || !sheet->frames.front().texture) {
        return nullptr;
    }
    return sheet->frames.front().texture->Get();
}

// The label under a thumbnail: two centred lines when it splits, else one.
void DrawCellName(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& r, std::string_view name) {
    const StoreNameLines lines = StoreName_Split(name);
    // Two pixels are kept free at each side, so names are centred in 80 of the cell's 84 pixels.
    const float left = r.x + 2.0f;
    const float right = r.x + r.w - 2.0f;
    if (lines.two_lines) {
        // Each half of a split name gets its own colour from StoreName_IsBright; a name on one
        // line is drawn white without that test.
        Text_DrawCentered(platform, fonts, kStoreFamily, kStoreTextSize, 0,
                          StoreName_IsBright(lines.first) ? kWhite : kStoreDimName, left, right, r.y + 41.0f,
                          lines.first);
        Text_DrawCentered(platform, fonts, kStoreFamily, kStoreTextSize, 0,
                          StoreName_IsBright(lines.second) ? kWhite : kStoreDimName, left, right, r.y + 52.0f,
                          lines.second);
    } else {
        Text_DrawCentered(platform, fonts, kStoreFamily, kStoreTextSize, 0, kWhite, left, right, r.y + 49.0f,
                          lines.first);
    }
}

// Returns a view into the scenario's own record, without a copy, so it must be used before the
// scenario changes. An id the scenario does not know gives an empty name.
std::string_view ItemName(const GameState& game, bool outfitter, std::int16_t id) {
    if (outfitter) {
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, id);
        return outfit != nullptr ? std::string_view(outfit->store_label) : std::string_view();
    }
    const ShipClass* ship_class = Scenario_FindShipClass(game.scenario, id);
    return ship_class != nullptr ? std::string_view(ship_class->texts[0]) : std::string_view();
}

void DrawButton(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, const SDL_FRect& rect,
                std::string_view label, bool enabled) {
    art.DrawButton(platform, rect, enabled ? ButtonState::Normal : ButtonState::Disabled);
    DrawButtonLabel(platform, fonts, rect, label, enabled ? kWhite : kStoreDisabledLabel);
}

}  // namespace

StoreColors Store_GridColors(const ColrStyle& style) {
    if (!style.valid) {
        // The o with diaeresis is the single Mac OS Roman byte 0x9A, as in the type code.
        Log_Warn("c\x9a" "lr unavailable; using provisional store grid colors");
        // The default members of StoreColors supply both fallback colours.
        return StoreColors{};
    }
    return StoreColors{style.grid_dim, style.grid_bright};
}

// Grid, description and picture box are the same for both stores; the canvas height, the info box
// and the button row depend on the kind. Drawing and hit testing both use these rectangles, so a
// button moved here moves its click area too.
StoreLayout MakeStoreLayout(bool outfitter) {
    StoreLayout layout;
    layout.grid = {9, 8, 333, 271};
    layout.description = {354, 10, 192, 267};
    layout.picture = {557, 8, 200, 200};
    if (outfitter) {
        layout.window = {0, 0, kStoreCanvasWidth, kOutfitterCanvasHeight};
        layout.infoBox = {618, 214, 135, 100};
        layout.doneButton = {500, 289, 99, 25};
        layout.buyButton = {288, 289, 99, 25};
        layout.sellOrInfoButton = {394, 289, 99, 25};
        layout.previousButton = {148, 288, 25, 25};
        layout.nextButton = {178, 288, 25, 25};
    } else {
        layout.window = {0, 0, kStoreCanvasWidth, kShipyardCanvasHeight};
        layout.infoBox = {614, 214, 143, 100};
        layout.doneButton = {480, 289, 109, 25};
        layout.buyButton = {365, 289, 109, 25};
        layout.sellOrInfoButton = {253, 289, 89, 25};
        layout.previousButton = {141, 288, 25, 25};
        layout.nextButton = {171, 288, 25, 25};
    }
    return layout;
}

// The remainder by 4 is the column and the quotient the row: cell 6 is column 2, row 1, at x = 9 +
// 2 * 83 = 175 and y = 8 + 54 = 62. The cell number is not checked; 20 would land in a row below
// the grid.
SDL_FRect StoreLayout_CellRect(const StoreLayout& layout, int cell) {
    return SDL_FRect{layout.grid.x + static_cast<float>(cell % 4) * kCellPitchX,
                     layout.grid.y + static_cast<float>(cell / 4) * kCellPitchY, kCellWidth, kCellHeight};
}

bool StoreRect_Contains(const SDL_FRect& rect, float x, float y) {
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

Placement Store_Placement(const SdlPlatform& platform, bool outfitter) {
    const FloatSize window = platform.WindowSize();
    return Placement_FitLogicalCanvas(kStoreCanvasWidth, outfitter ? kOutfitterCanvasHeight : kShipyardCanvasHeight,
                                      window.width, window.height, platform.ui_scale);
}

// The render scale is applied directly after the placement is set, so that the two stay in step;
// DrawStoreBackdrop keeps the same order.
void Store_UsePlacement(SdlPlatform& platform, bool outfitter) {
    platform.SetPlacement(Store_Placement(platform, outfitter));
    platform.ApplyRenderScale();
}

// Looks in the cache first, then for a picture, then, for ships only, for a sprite. Entries are
// keyed by id alone and not by kind, so one cache must serve either outfits or ships, not both.
SDL_Texture* StoreTextureCache::Get(SdlPlatform& platform, const GameState& game, bool outfitter, std::int16_t id) {
    // Ids below the first scenario id end here without leaving an entry in the cache.
    if (id < kFirstScenarioId) {
        return nullptr;
    }
    if (const auto found = pictures_.find(id); found != pictures_.end()) {
        // An entry holding null records an earlier lookup that found no picture; the answer then
        // comes from the fallback sheets, or is null if none was kept.
        if (found->second) {
            return found->second->Get();
        }
        const auto sheet = fallback_sheets_.find(id);
        return sheet != fallback_sheets_.end() ? FirstFrame(sheet->second.get()) : nullptr;
    }

    // Stays 0 for a class the scenario does not know, which skips the picture load below.
    std::int32_t pict_id = 0;
    if (outfitter) {
        pict_id = id + kPictureOffsetOutfit;
    } else if (const ShipClass* ship_class = Scenario_FindShipClass(game.scenario, id)) {
        // Reads the signed field as unsigned so that high ids pass the test for above zero: a
        // stored -25536 becomes 40000 here and is folded back to -25536 for the lookup.
        pict_id = static_cast<std::uint16_t>(ship_class->pict5000_id);
    }
    std::unique_ptr<SdlTexture> texture;
    if (pict_id > 0) {
        // Picture ids above 32767 are the data's unsigned numbers; the archive keys them as signed.
        const auto resource_id = static_cast<std::int16_t>(static_cast<std::uint16_t>(pict_id));
        texture = loaders_.picture ? loaders_.picture(resource_id) : Pict_LoadTexture(platform, resource_id);
    }
    // Taken before the move below empties the local pointer. It stays valid afterwards because the
    // map takes over the same texture object.
    SDL_Texture* raw = texture ? texture->Get() : nullptr;
    // Stored even when null, which is what stops a failed load from being tried again on every
    // frame.
    pictures_.emplace(id, std::move(texture));
    // Outfits have no sprite to fall back on, so their result is final, null included.
    if (raw != nullptr || outfitter) {
        return raw;
    }

    // A class without a picture shows the first frame of its flight sprite.
    const std::optional<std::vector<std::uint8_t>> bytes =
        loaders_.shan ? loaders_.shan(id) : Resource_GetBytes(kResTypeShan, id);
    // This return and the next leave no fallback sheet, but the null picture entry is already
    // stored, so later calls answer null without reading the record again.
    if (!bytes) {
        return nullptr;
    }
    const ShipAnimation animation = ShipAnimation_Parse(*bytes);
    if (!animation.valid) {
        return nullptr;
    }
    const auto rled_id = static_cast<std::uint16_t>(animation.base_sprite_id);
    SpriteSheetPtr sheet = loaders_.sheet ? loaders_.sheet(rled_id) : Sprite_LoadRledSheet(platform.Renderer(), rled_id);
    SDL_Texture* frame = FirstFrame(sheet.get());
    // The cache has to keep the whole sheet, since the returned frame belongs to it. A null sheet
    // is stored as well, and FirstFrame copes with it.
    fallback_sheets_.emplace(id, std::move(sheet));
    return frame;
}

// Works in two placements: the background covers the whole window, the frame picture only the
// store's canvas. On return the store's placement is set, which DrawStoreContents relies on.
void DrawStoreBackdrop(SdlPlatform& platform, const std::function<void()>& redraw, SDL_Texture* backdrop,
                       SDL_Texture* frame, const StoreLayout& layout) {
    SDL_Renderer* renderer = platform.Renderer();
    if (redraw) {
        redraw();
    } else {
        const FloatSize window = platform.WindowSize();
        // At scale 1 over the full window, so the backdrop is laid out against the window and not
        // against the smaller store canvas.
        platform.SetPlacement(Placement_ScaledWindow(window.width, window.height, 1.0f));
        platform.ApplyRenderScale();
        if (renderer != nullptr) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        if (backdrop != nullptr) {
            DrawBackdropTexture(platform, backdrop);
        }
    }
    const FloatSize window = platform.WindowSize();
    // Needed after both branches: the one above has just set the full-window placement, and the
    // caller's redraw may have set one of its own.
    platform.SetPlacement(
        Placement_FitLogicalCanvas(layout.window.w, layout.window.h, window.width, window.height, platform.ui_scale));
    platform.ApplyRenderScale();
    // A missing frame picture leaves out only the border art; the contents are still drawn over
    // the background.
    if (renderer != nullptr && frame != nullptr) {
        SDL_RenderTexture(renderer, frame, nullptr, &layout.window);
    }
}

void DrawStoreContents(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, GameState& game,
                       const LandedStoreSession& session, std::int16_t stellar_id, const StoreLayout& layout,
                       StoreTextureCache& cache, SDL_Texture* picture, std::string_view description,
                       TeskRgbColor grid_color, TeskRgbColor highlight_color) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const bool outfitter = session.kind == kStoreKindOutfitter;
    const auto count = static_cast<std::int64_t>(session.items.size());
    std::optional<SDL_FRect> selected_rect;
    for (int cell = 0; cell < kStoreGridCells; ++cell) {
        const std::int64_t index = session.first_visible + cell;
        // Cells follow the items in order, so the first index past the end finishes the grid. A
        // negative first_visible would stop at cell 0 and draw none.
        if (index < 0 || index >= count) {
            break;
        }
        const std::int16_t id = session.items[static_cast<std::size_t>(index)];
        // An id of -1 is an empty slot: its cell stays blank, and the items after it keep their
        // places.
        if (id == -1) {
            continue;
        }
        const SDL_FRect r = StoreLayout_CellRect(layout, cell);
        SetDrawColor(renderer, grid_color);
        SDL_RenderRect(renderer, &r);
        // Only remembered here. Neighbouring cells share border lines, so a highlight drawn now
        // would be partly painted over by the next cell's outline; it is drawn once the loop is
        // done. If an id occurs twice, the first cell gets it.
        if (id == session.selected_item && !selected_rect) {
            selected_rect = r;
        }
        if (SDL_Texture* thumbnail = cache.Get(platform, game, outfitter, id)) {
            // Centred across the cell, (84 - 32) / 2 = 26 pixels from its left edge, and 3 down
            // from its top.
            const SDL_FRect square{r.x + (kCellWidth - kStoreThumbnailSize) / 2.0f, r.y + 3.0f, kStoreThumbnailSize,
                                   kStoreThumbnailSize};
            SDL_RenderTexture(renderer, thumbnail, nullptr, &square);
        }
        DrawCellName(platform, fonts, r, ItemName(game, outfitter, id));
        if (outfitter) {
            const std::int16_t held = Store_HeldCount(game, id);
            if (held > 0) {
                const std::string text = std::to_string(held);
                const int width = fonts.TextWidth(kStoreFamily, kStoreTextSize, 0, text);
                // Right-aligned by measuring the text first, so the number ends 3 pixels inside
                // the cell's right edge whatever its digits. A count of 0 is not shown.
                Text_Draw(platform, fonts, kStoreFamily, kStoreTextSize, 0, kWhite,
                          r.x + r.w - 3.0f - static_cast<float>(width), r.y + 12.0f, text);
            }
        }
    }
    if (selected_rect) {
        SetDrawColor(renderer, highlight_color);
        SDL_RenderRect(renderer, &*selected_rect);
    }

    const StoreButtonStates states = Store_ButtonStates(game, session, stellar_id);
    DrawButton(platform, fonts, art, layout.doneButton, Str_UiLabelOrDefault(5, "Done"), true);
    DrawButton(platform, fonts, art, layout.buyButton, Store_BuyLabel(session), states.buy);
    DrawButton(platform, fonts, art, layout.sellOrInfoButton, Store_SellOrInfoLabel(session), states.sell_or_info);
    DrawButton(platform, fonts, art, layout.previousButton, Str_UiLabelOrDefault(19, "^"), states.previous);
    DrawButton(platform, fonts, art, layout.nextButton, Str_UiLabelOrDefault(20, "&"), states.next);

    // Without a selection the picture box, info lines and description are skipped, so whatever
    // lies behind them shows through.
    if (session.selected_item == -1) {
        return;
    }
    const SDL_FRect& box = layout.picture;
    if (picture != nullptr) {
        SDL_RenderTexture(renderer, picture, nullptr, &box);
    } else {
        // The two placeholder lines sit 6 pixels either side of the box's middle: with a top of 8
        // and a height of 200 that is 108, giving 102 and 114.
        const float centre = box.y + box.h / 2.0f;
        Text_DrawCentered(platform, fonts, kStoreFamily, kStoreTextSize, 0, kStorePlaceholderText, box.x, box.x + box.w,
                          centre - 6.0f, Str_ServiceText(212));
        Text_DrawCentered(platform, fonts, kStoreFamily, kStoreTextSize, 0, kStorePlaceholderText, box.x, box.x + box.w,
                          centre + 6.0f, Str_ServiceText(213));
    }

    const StoreInfo info = Store_InfoLines(game, session, stellar_id);
    const SDL_FRect& info_box = layout.infoBox;
    for (const StoreInfoLine& line : info.lines) {
        Text_Draw(platform, fonts, kStoreFamily, kStoreTextSize, 0, kWhite, info_box.x, info_box.y + line.y,
                  line.label);
        Text_Draw(platform, fonts, kStoreFamily, kStoreTextSize, 0, kWhite, info_box.x + kValueColumn,
                  info_box.y + line.y, line.value);
    }
    if (!info.status.empty()) {
        Text_Draw(platform, fonts, kStoreFamily, kStoreTextSize, 0, kWhite, info_box.x, info_box.y + kStoreStatusLineY,
                  info.status);
    }

    const SDL_FRect& text_box = layout.description;
    // Keeps the wrapping width at 1 or more, even if the box were made narrower than a pixel.
    const int width = std::max(1, static_cast<int>(text_box.w));
    // Measured with the same family, size and style as the drawing below, so a line that fits here
    // also fits on screen.
    const std::vector<std::string> lines = Text_WrapLines(description, width, [&fonts](std::string_view line) {
        return fonts.TextWidth(kStoreFamily, kStoreTextSize, 0, line);
    });
    const auto leading = static_cast<float>(fonts.LineHeight(kStoreFamily, kStoreTextSize, 0));
    float baseline = text_box.y + 9.0f;
    for (const std::string& line : lines) {
        // Text that runs past the box is cut off by whole lines, with no scrolling. The box
        // reaches from 10 to 277 and the first baseline is 19; with a leading of 12, for instance,
        // 22 lines fit, the last at 271.
        if (baseline > text_box.y + text_box.h) {
            break;
        }
        Text_Draw(platform, fonts, kStoreFamily, kStoreTextSize, 0, kWhite, text_box.x, baseline, line);
        baseline += leading;
    }
}

// The session's kind decides both canvas and layout, so they cannot disagree. The picture may be
// null because nothing is selected or because the item has none; DrawStoreContents tells the two
// apart by the selected id.
void DrawStoreFrame(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, GameState& game,
                    const LandedStoreSession& session, std::int16_t stellar_id, StoreTextureCache& cache,
                    const std::function<void()>& redraw, SDL_Texture* backdrop, SDL_Texture* frame,
                    std::string_view description, TeskRgbColor grid_color, TeskRgbColor highlight_color) {
    const bool outfitter = session.kind == kStoreKindOutfitter;
    Store_UsePlacement(platform, outfitter);
    const StoreLayout layout = MakeStoreLayout(outfitter);
    SDL_Texture* picture = cache.Get(platform, game, outfitter, session.selected_item);
    DrawStoreBackdrop(platform, redraw, backdrop, frame, layout);
    DrawStoreContents(platform, fonts, art, game, session, stellar_id, layout, cache, picture, description, grid_color,
                      highlight_color);
}

}  // namespace game
