// The Holovid news window.
#include "landed/windows/holovid_news_window.hpp"

#include <memory>
#include <optional>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "landed/windows/bar_window.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/probe_publish.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Shows a modal news page, two text boxes over a picture, and waits until the player dismisses it.
// RunHolovidNewsDialog picks the picture from the stellar's government, takes the window size from
// the dialog resource, then alternates between drawing a frame and draining the event queue.
// NewsWindow holds what a frame needs; its Draw places the same window rectangle that the click
// test later compares with the mouse, so a frame comes before any event is read.
constexpr std::int16_t kBackdropPict = 8500;

// Keeps the callback and both texts by reference, so the caller's objects must outlive it; it
// therefore stays a local of the dialog function.
struct NewsWindow {
    NewsWindow(SdlPlatform& p, const std::function<void()>& behind, const std::string& top, const std::string& rest)
        : platform(p), redraw_behind(behind), headline(top), body(rest) {}

    SdlPlatform& platform;
    const std::function<void()>& redraw_behind;
    const std::string& headline;
    const std::string& body;
    SDL_FRect window{0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<SdlTexture> picture;
    std::unique_ptr<SdlTexture> backdrop;
    TeskFontCache fonts;

    void Draw() {
        SDL_Renderer* renderer = platform.Renderer();
        if (renderer != nullptr) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        // Runs before the placement is set below, because the callback may set one of its own. The
        // backdrop picture is drawn only when the callback is empty.
        if (redraw_behind) {
            redraw_behind();
        } else if (backdrop != nullptr) {
            DrawBackdropTexture(platform, backdrop->Get());
        }
        const FloatSize size = platform.WindowSize();
        platform.SetPlacement(
            Placement_FitLogicalCanvas(window.w, window.h, size.width, size.height, platform.ui_scale));
        const SDL_FRect placed = platform.placement.MapRect(window);
        // The close control has the window's own rectangle, since a click anywhere inside closes
        // it.
        Probe_PublishScreen(platform, "bar_news", {ProbeElement{"window", placed}, ProbeElement{"close", placed}});
        if (renderer != nullptr) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, &window);
            if (picture != nullptr) {
                SDL_RenderTexture(renderer, picture->Get(), nullptr, &window);
            }
            DrawDialogFilledText(platform, fonts, HolovidNews_HeadlineBox(window), headline);
            DrawDialogFilledText(platform, fonts, HolovidNews_BodyBox(window), body);
        }
        platform.Present();
    }
};

}  // namespace

SDL_FRect HolovidNews_HeadlineBox(const SDL_FRect& window) {
    return SDL_FRect{window.x + 10.0f, window.y + 140.0f, window.w - 20.0f, 40.0f};
}

// The headline box ends at y + 180 and this one starts at y + 170, so the fill of the body, drawn
// second, covers the headline box's last 10 units. Its bottom lies 4 units above the window's.
SDL_FRect HolovidNews_BodyBox(const SDL_FRect& window) {
    return SDL_FRect{window.x + 10.0f, window.y + 170.0f, window.w - 20.0f, window.h - 174.0f};
}

std::int16_t HolovidNews_PictureId(const GameState& game, short stellar_id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    if (stellar == nullptr || !stellar->loaded || stellar->government == -1) {
        return kHolovidNewsDefaultPict;
    }
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, stellar->government);
    if (government == nullptr || government->value_174 == -1) {
        return kHolovidNewsDefaultPict;
    }
    return government->value_174;
}

void RunHolovidNewsDialog(SdlPlatform& platform, GameState& game, short stellar_id, const std::string& headline,
                          const std::string& body, const std::function<void()>& redraw_behind) {
    PlacementScope caller_placement(platform, platform.placement);
    NewsWindow w(platform, redraw_behind, headline, body);
    const std::int16_t picture_id = HolovidNews_PictureId(game, stellar_id);
    w.picture = Pict_LoadTexture(platform, picture_id);
    // Retries only when the first id was not already the default, which would just repeat the
    // failed load.
    if (w.picture == nullptr && picture_id != kHolovidNewsDefaultPict) {
        w.picture = Pict_LoadTexture(platform, kHolovidNewsDefaultPict);
    }
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kHolovidNewsDialogId);
    if (!dlog) {
        Log_Todo("news DLOG 0x3f6 unavailable; skipping the Holovid window");
        return;
    }
    // Only the size is taken from the dialog; its origin becomes 0, 0 and the placement decides
    // where it lands on screen.
    w.window = SDL_FRect{0.0f, 0.0f, static_cast<float>(dlog->right) - static_cast<float>(dlog->left),
                         static_cast<float>(dlog->bottom) - static_cast<float>(dlog->top)};
    w.backdrop = Pict_LoadTexture(platform, kBackdropPict);
    // A quit request ends the loop without a result, so the caller has to check for it itself.
    while (!platform.QuitRequested()) {
        w.Draw();
        bool close = false;
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            if (event->kind == UiInputKind::Return || event->kind == UiInputKind::Escape) {
                close = true;
            } else if (event->kind == UiInputKind::Click) {
                const SDL_FPoint mouse = platform.MousePosition();
                // Half-open on both axes: in a window 400 wide, x = 399.5 closes it and x = 400
                // does not.
                close = close || (mouse.x >= w.window.x && mouse.x < w.window.x + w.window.w &&
                                  mouse.y >= w.window.y && mouse.y < w.window.y + w.window.h);
            }
            if (close) {
                // Stops at the closing event, so later ones stay queued for whoever polls next.
                break;
            }
        }
        if (close) {
            break;
        }
        platform.DelayFrame();
    }
}

}  // namespace game
