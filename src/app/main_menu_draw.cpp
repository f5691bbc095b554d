// The main menu's drawing.
#include "app/main_menu_draw.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <SDL3/SDL_render.h>

#include "ai/ship_queries.hpp"
#include "app/main_menu_art.hpp"
#include "app/main_menu_layout.hpp"
#include "app/main_menu_panel.hpp"
#include "core/string_lookup.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/text_draw.hpp"
#include "scenario/table_index.hpp"
#include "ui/text_scroll_view.hpp"

namespace game {

namespace {

constexpr TeskFontFamily kPanelFamily = kFontFamilyGeneva;
constexpr float kPanelFontSize = 9.0f;
// The bottom line is centred between these two edges, so its middle is (362 + 662) / 2 = 512, the
// same column as kShipPictureCentre.
constexpr float kBottomLineLeft = 362.0f;
constexpr float kBottomLineRight = 662.0f;
constexpr float kBottomLineBaseline = 694.0f;
// Entry kNoPilotEntry of this string list is the line DrawMenu centres at the bottom while no game
// is active.
constexpr std::int16_t kMessageList = 2002;
constexpr std::uint16_t kNoPilotEntry = 276;
constexpr float kShipPictureCentre = 512.0f;
constexpr float kShipPictureTop = 664.0f;

// The three built-in colours stand in when the menu style is not valid, so the loading bar can be
// drawn without it.
constexpr SDL_Color kBuiltInBarFill{255, 0, 0, 255};
constexpr SDL_Color kBuiltInBarEdge{128, 0, 0, 255};
constexpr SDL_Color kBuiltInBarFrame{64, 64, 64, 255};

// The style's colours carry no alpha, so full opacity is filled in here.
SDL_Color Opaque(const TeskRgbColor& color) {
    return SDL_Color{color.red, color.green, color.blue, 255};
}

void SetColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

void FillRect(SDL_Renderer* renderer, float x, float y, float w, float h, SDL_Color color) {
    SetColor(renderer, color);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRect(renderer, &rect);
}

void OutlineRect(SDL_Renderer* renderer, float x, float y, float w, float h, SDL_Color color) {
    SetColor(renderer, color);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderRect(renderer, &rect);
}

// Draws one frame with its top left corner at the position, holding the last frame when the index
// runs past the end. The list must not be empty: size() - 1 would wrap to a huge number and the
// clamp would no longer bound the index. DrawMenu checks this before both of its calls.
void DrawFrame(SdlPlatform& platform, const std::vector<OwnedTexture>& frames, std::uint64_t index,
               const ColrPoint& position) {
    const std::uint64_t shown = std::min<std::uint64_t>(frames.size() - 1, index);
    DrawTextureAt(platform, frames[static_cast<std::size_t>(shown)].get(), position.x, position.y);
}

void DrawButtons(TeskRuntime& runtime) {
    for (int row = 0; row < kMenuButtonRows; ++row) {
        const std::optional<MenuSpriteSheet>& sheet = runtime.menu_button_sheets[static_cast<std::size_t>(row)];
        // This uses the same reveal test as MainMenu_HitTest, so a button that is still hidden
        // cannot be hovered either.
        if (!sheet || sheet->textures.empty() || !MainMenu_RowRevealed(runtime, row)) {
            continue;
        }
        const bool hovered = runtime.menu_hover && static_cast<int>(*runtime.menu_hover) == row;
        // Frame 1 is the highlighted look. A sheet with a single frame keeps showing frame 0 under
        // the mouse.
        const std::size_t frame = hovered && sheet->textures.size() >= 2 ? 1 : 0;
        const MenuButtonRect rect = MainMenu_ButtonRect(runtime, row);
        const SDL_FRect target{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                               static_cast<float>(rect.height)};
        SDL_RenderTexture(runtime.platform.Renderer(), sheet->textures[frame]->Get(), nullptr, &target);
    }
}

// Shows the preview at the frame and strength that MainMenu_UpdatePreviewFade has set. At strength
// 0 it returns before any composite is built.
void DrawPreview(TeskRuntime& runtime) {
    const std::optional<MenuSpriteSheet>& sheet = runtime.menu_preview_sheet;
    if (!sheet || sheet->textures.empty() || runtime.menu_preview_alpha == 0) {
        return;
    }
    const std::uint64_t shown = std::min<std::uint64_t>(sheet->textures.size() - 1, runtime.menu_preview_frame);
    SdlTexture* texture = sheet->textures[static_cast<std::size_t>(shown)].get();
    // With backdrop pixels at hand the composite replaces the sheet's own texture, because its
    // colours are already combined with the backdrop. Without them the plain frame is drawn.
    if (!runtime.menu_backdrop_pixels.empty()) {
        MainMenu_BuildPreviewComposite(runtime);
        texture = runtime.menu_preview_composite.get();
    }
    // The composite is null when its upload failed. The preview is then left out for this frame,
    // and the next draw tries to build it again.
    if (texture == nullptr) {
        return;
    }
    // Scales a strength of 0..32 to SDL's 0..255: 16 gives 4080 >> 5 = 127 and 32 gives 255.
    const auto alpha = static_cast<std::uint8_t>((runtime.menu_preview_alpha * 255) >> 5);
    SDL_SetTextureAlphaMod(texture->Get(), alpha);
    const ColrPoint& position = runtime.menu_style.menu_preview_pos;
    const SDL_FRect target{static_cast<float>(position.x), static_cast<float>(position.y),
                           static_cast<float>(sheet->frame_width), static_cast<float>(sheet->frame_height)};
    SDL_RenderTexture(runtime.platform.Renderer(), texture->Get(), nullptr, &target);
    // The texture is kept between frames and the alpha setting stays with it, so full strength is
    // put back after drawing.
    SDL_SetTextureAlphaMod(texture->Get(), 255);
}

void DrawCentredLine(TeskRuntime& runtime, const std::string& text) {
    Text_DrawCentered(runtime.platform, runtime.fonts, kPanelFamily, kPanelFontSize, 0, kMenuLabelColor,
                      kBottomLineLeft, kBottomLineRight, kBottomLineBaseline, text);
}

// Paints from back to front: backdrop, top animation, row reveals, buttons, preview and last the
// bottom panel. The positions of the animations and the preview come from the menu style, so these
// parts are skipped while it is not valid.
void DrawMenu(TeskRuntime& runtime) {
    SdlPlatform& platform = runtime.platform;
    SDL_Renderer* renderer = platform.Renderer();
    if (runtime.menu_backdrop_texture) {
        const SDL_FRect canvas{0.0f, 0.0f, static_cast<float>(kLogicalCanvasWidth),
                               static_cast<float>(kLogicalCanvasHeight)};
        SDL_RenderTexture(renderer, runtime.menu_backdrop_texture->Get(), nullptr, &canvas);
    }
    const bool styled = runtime.menu_style.valid;
    if (styled && !runtime.menu_top_animation.empty()) {
        DrawFrame(platform, runtime.menu_top_animation, runtime.menu_top_frame, runtime.menu_style.menu_top_anim_pos);
    }
    for (std::size_t k = 0; k < runtime.menu_row_animations.size(); ++k) {
        const std::int32_t frame = runtime.menu_row_frames[k];
        // A negative frame means the row is still waiting for its turn, and a frame equal to the
        // length means it has finished. With 12 frames, 0 to 11 are drawn here, and at 12
        // DrawButtons takes over with the row's buttons.
        if (styled && frame >= 0 && static_cast<std::size_t>(frame) < runtime.menu_row_animations[k].size()) {
            DrawFrame(platform, runtime.menu_row_animations[k], static_cast<std::uint64_t>(frame),
                      runtime.menu_style.menu_row_anim_pos[k]);
        }
    }
    DrawButtons(runtime);
    if (styled) {
        DrawPreview(runtime);
    }
    // The bottom of the screen stays empty until the last row reveal has ended.
    if (!MainMenu_RowAnimationsDone(runtime)) {
        return;
    }
    if (runtime.game.game_active) {
        MainMenu_DrawPilotPanel(runtime);
    } else if (const std::optional<std::string> line = Str_GetListEntry(kMessageList, kNoPilotEntry)) {
        DrawCentredLine(runtime, *line);
    }
}

}  // namespace

void MainMenu_Draw(TeskRuntime& runtime, bool present) {
    SdlPlatform& platform = runtime.platform;
    const FloatSize window = platform.WindowSize();
    // The placement follows the window's present size on each draw and is set even when there is
    // no renderer. MainMenu_PublishProbeScreen maps button rectangles through the platform's
    // placement, so it depends on this being up to date.
    platform.SetPlacement(Placement_FitLogicalCanvas(static_cast<float>(kLogicalCanvasWidth),
                                                     static_cast<float>(kLogicalCanvasHeight), window.width,
                                                     window.height, platform.ui_scale));
    if (SDL_Renderer* renderer = platform.Renderer()) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // The whole target is cleared first, so the parts of the window outside the fitted canvas
        // are black and keep nothing from the frame before.
        SDL_RenderClear(renderer);
        switch (runtime.menu_phase) {
            case 0:
                if (runtime.menu_splash_texture) {
                    DrawBackdropTexture(platform, runtime.menu_splash_texture->Get());
                }
                break;
            case 1:
                if (runtime.menu_loading_texture) {
                    DrawBackdropTexture(platform, runtime.menu_loading_texture->Get());
                }
                // The picture can be up before loading begins. The bar joins it only once
                // menu_loading_started is set.
                if (runtime.menu_loading_started) {
                    MainMenu_DrawProgressBar(runtime);
                }
                break;
            // Any phase other than 0 and 1 is the menu itself.
            default:
                DrawMenu(runtime);
                break;
        }
    }
    if (present) {
        platform.Present();
    }
}

void MainMenu_DrawProgressBar(TeskRuntime& runtime) {
    SdlPlatform& platform = runtime.platform;
    SDL_Renderer* renderer = platform.Renderer();
    const SDL_Point area = MainMenu_ProgressBarArea(runtime);
    const FloatSize window = platform.WindowSize();
    // The bar's coordinates count in the loading picture's own pixels and not in the logical
    // canvas, so a placement fitted to that area is needed for the drawing below.
    PlacementScope scope(platform, Placement_FitLogicalCanvas(static_cast<float>(area.x), static_cast<float>(area.y),
                                                              window.width, window.height, platform.ui_scale));
    const ColrStyle& style = runtime.menu_style;
    const SDL_Color fill = style.valid ? Opaque(style.progress_fill) : kBuiltInBarFill;
    const SDL_Color edge = style.valid ? Opaque(style.progress_edge) : kBuiltInBarEdge;
    const SDL_Color frame = style.valid ? Opaque(style.progress_frame) : kBuiltInBarFrame;

    const MenuBarRect bar = MainMenu_ProgressBarRectFor(area.x, area.y, style);
    // The inset trims the bar equally at top and bottom. A bar 10 high with an inset of 3 is drawn
    // 4 high, and at 5 nothing is left and the function returns.
    const std::int32_t top = bar.top + runtime.menu_bar_inset;
    const std::int32_t bottom = bar.bottom - runtime.menu_bar_inset;
    const std::int32_t left = bar.left;
    const std::int32_t right = bar.right;
    if (bottom <= top || right <= left) {
        return;
    }
    const auto f = [](std::int32_t value) { return static_cast<float>(value); };
    OutlineRect(renderer, f(left), f(top), f(right - left), f(bottom - top), frame);
    // A total of zero or less counts as no progress, which also avoids the division. The clamp
    // keeps x inside the bar when progress overshoots the total.
    const double p =
        runtime.menu_steps_total > 0.0 ? std::clamp(runtime.menu_progress / runtime.menu_steps_total, 0.0, 1.0) : 0.0;
    const std::int32_t x = MainMenu_ProgressFillX(left, right, p);
    // The bar is nested: the frame outside, the edge box one pixel in and the fill two pixels in.
    // With left 316 and x 416 the fill starts at 318 and is 415 - 318 = 97 wide. Near zero
    // progress there is no room for it and it is skipped.
    if (x - 1 > left + 2) {
        FillRect(renderer, f(left + 2), f(top + 2), f(x - 1 - (left + 2)), f((bottom - 2) - (top + 2)), fill);
    }
    OutlineRect(renderer, f(left + 1), f(top + 1), f(x - (left + 1)), f(bottom - top - 2), edge);
    // The part not yet reached is painted black, so the loading picture does not show through.
    // With x 416 and right 516 it covers 99 pixels, up to the frame's inner side.
    if (right - 1 > x) {
        FillRect(renderer, f(x), f(top + 1), f(right - 1 - x), f(bottom - 1 - (top + 1)), SDL_Color{0, 0, 0, 255});
    }
}

void MainMenu_DrawPilotPanel(TeskRuntime& runtime) {
    SdlPlatform& platform = runtime.platform;
    const GameState& game = runtime.game;
    // The player is dereferenced without a test, so a ship must be present. DrawMenu calls this
    // only while a game is active.
    const Ship& player = *game.player;
    if (Ship_IsDestroyed(player)) {
        DrawCentredLine(runtime, MainMenu_DeathLine(game.pilot, game.nickname));
        return;
    }
    for (const PilotPanelText& text : MainMenu_PilotPanelTexts(game)) {
        Text_Draw(platform, runtime.fonts, kPanelFamily, kPanelFontSize, 0,
                  text.label ? kMenuLabelColor : kMenuValueColor, text.x, text.baseline, text.text);
    }

    // The picture is cached by ship class, so it is read and decoded only when the class differs
    // from the last one.
    if (player.ship_class_id != runtime.menu_ship_picture_id) {
        runtime.menu_ship_picture.reset();
        // The new id is stored before the load is tried. A picture that fails is therefore not
        // loaded and logged again on every frame.
        runtime.menu_ship_picture_id = player.ship_class_id;
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, player.ship_class_id);
        // The class may name its own picture: an index of 12 gives PICT 3012. With a negative
        // index, or no such class in the table, the ship class id itself is the offset.
        const std::int16_t offset = ship_class != nullptr && ship_class->pict3000_index >= 0
                                        ? ship_class->pict3000_index
                                        : player.ship_class_id;
        runtime.menu_ship_picture =
            MainMenu_LoadPictTexture(runtime, static_cast<std::int16_t>(kShipPictureBase + offset));
    }
    if (runtime.menu_ship_picture) {
        float width = 0.0f;
        float height = 0.0f;
        if (SDL_GetTextureSize(runtime.menu_ship_picture->Get(), &width, &height)) {
            // Subtracting half the width centres the picture on column 512, so one 200 wide starts
            // at 412. Its top edge stays fixed whatever its height.
            DrawTextureAt(platform, runtime.menu_ship_picture.get(), kShipPictureCentre - width * 0.5f,
                          kShipPictureTop);
        }
    }
}

}  // namespace game
