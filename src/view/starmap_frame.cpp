// The starmap frame and its buttons.
#include "view/starmap_frame.hpp"

#include "flight/travel_routes.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"
#include "view/starmap_drawing.hpp"
#include "view/starmap_info_panel.hpp"
#include "view/starmap_nebulae.hpp"
#include "view/starmap_political_overlay.hpp"

namespace game {

namespace {

// Paints a frame back to front, so a later layer covers an earlier one and the order of the calls
// matters. Starmap_DrawFrame takes its inputs through the pointers of the context, places the
// canvas once the background is done, and hands the map, panel and button layers to their own
// functions. The political overlay is kept between frames and rebuilt here when its dirty flag is
// set. The renderer's draw blend mode is changed for the frame and put back at the end.
constexpr SDL_Color kLabelEnabled{255, 255, 255, 255};
constexpr SDL_Color kLabelDimmed{128, 128, 128, 255};

SDL_FRect ToFRect(const StarmapRect& r) {
    return SDL_FRect{r.left, r.top, r.width, r.height};
}

}  // namespace

// The window size is read on each call, so a resized window is followed the next time a frame is
// drawn.
void Starmap_ApplyCanvasPlacement(SdlPlatform& platform) {
    const FloatSize size = platform.WindowSize();
    Placement placement = Placement_FitLogicalCanvas(kStarmapCanvasWidth, kStarmapCanvasHeight, size.width, size.height,
                                                     platform.ui_scale);
    platform.SetPlacement(placement);
}

void Starmap_DrawFrame(const StarmapDrawContext& context, std::optional<int> hovered) {
    SdlPlatform& platform = *context.platform;
    GameState& game = *context.game;
    const StarmapLayout& layout = *context.layout;
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }

    // The scene needs both the view and the HUD; with either missing the frame starts from black
    // instead.
    const bool scene_behind = context.view != nullptr && context.hud != nullptr;
    if (scene_behind) {
        context.view->RenderFrame(platform, game, context.hud);
    } else {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // Set after the scene and before the first use of the layout, whose rectangles are in canvas
    // coordinates.
    Starmap_ApplyCanvasPlacement(platform);
    // The fills and lines below are opaque: drawn unblended, which the software renderer does far
    // faster and to the same picture.
    SDL_BlendMode previous_blend = SDL_BLENDMODE_BLEND;
    // Saved so the end of the function can restore it. The draw blend mode governs fills and
    // lines; textures blend by their own mode and are unaffected.
    SDL_GetRenderDrawBlendMode(renderer, &previous_blend);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

    const SDL_FRect window = ToFRect(layout.window);
    // Without a backdrop texture the flight scene stays visible around the map; with no scene
    // either, a dark fill sets the canvas apart from the black window.
    if (context.backdrop != nullptr && context.backdrop->Get() != nullptr) {
        SDL_RenderTexture(renderer, context.backdrop->Get(), nullptr, &window);
    } else if (!scene_behind) {
        SDL_SetRenderDrawColor(renderer, 8, 12, 24, 255);
        SDL_RenderFillRect(renderer, &window);
    }

    const SDL_FRect map = ToFRect(layout.map);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &map);
    const StarmapRect& status = layout.status;
    const StarmapRect& panel = layout.panel;
    // Still in the black set for the map. The ends are inset: a status area at left 10 and 100
    // wide gets a line from 11 to 108.
    SDL_RenderLine(renderer, status.left + 1.0f, status.top, status.left + status.width - 2.0f, status.top);
    SDL_RenderLine(renderer, panel.left + 1.0f, panel.top - 1.0f, panel.left + panel.width - 2.0f, panel.top - 1.0f);

    // While the borders are hidden the flag stays set, so the rebuild waits for the first frame
    // that shows them. The overlay is built for one map view and map rectangle; if either changes
    // without the flag being set, the old picture is drawn.
    if (game.starmap_show_borders && context.overlay != nullptr && context.overlay_dirty != nullptr) {
        if (*context.overlay_dirty) {
            *context.overlay = Starmap_BuildPoliticalOverlay(game, *context.map_view, layout.map);
            *context.overlay_dirty = false;
        }
        Starmap_DrawPoliticalOverlay(platform, *context.overlay, layout.map.left, layout.map.top);
    }

    Starmap_DrawNebulae(platform, game, context.nebulae, *context.map_view, layout.map);
    Starmap_DrawSystems(platform, *context.fonts, game, context.projected, *context.map_view, layout.map, context.focus,
                        context.mission_systems, *context.icons, 1.0f, context.gate, context.names);
    Starmap_DrawSystemInfo(platform, *context.fonts, game, layout, *context.texts, context.focus, context.gate);

    // Clearing a route is not offered in gate mode, even when a route exists.
    const bool clear_route_enabled = context.gate == nullptr && Travel_HasRoute(game);
    Starmap_DrawButtons(platform, *context.fonts, *context.button_art, layout, game.starmap_show_borders,
                        clear_route_enabled, context.map_view->span, hovered);
    SDL_SetRenderDrawBlendMode(renderer, previous_blend);
}

void Starmap_DrawButtons(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                         const StarmapLayout& layout, bool borders_shown, bool clear_route_enabled, float span,
                         std::optional<int> hovered) {
    // The position in the layout's array is the button's number for the enabled rule, the label
    // and the hover test, so reordering the array changes what each button stands for.
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const int button = static_cast<int>(i);
        const bool enabled = Starmap_ButtonEnabled(button, clear_route_enabled, span);
        const bool is_hovered = hovered.has_value() && *hovered == button;
        ButtonState state = ButtonState::Normal;
        // Disabled is tested first, so a disabled button under the mouse does not light up.
        if (!enabled) {
            state = ButtonState::Disabled;
        } else if (is_hovered) {
            state = ButtonState::Highlighted;
        }
        const SDL_FRect rect = ToFRect(layout.buttons[i]);
        art.DrawButton(platform, rect, state);
        // Hovering greys the label of an enabled button too, so the label's colour alone does not
        // tell hovered from disabled; the art state does.
        const SDL_Color colour = (!enabled || is_hovered) ? kLabelDimmed : kLabelEnabled;
        // The zoom labels are plain text here, not the drawn sign glyphs of other windows.
        Text_DrawCentered(platform, fonts, kButtonLabelFamily, kButtonLabelSize, 0, colour, rect.x, rect.x + rect.w,
                          Button_LabelBaseline(rect), Starmap_ButtonLabel(button, borders_shown));
    }
}

}  // namespace game
