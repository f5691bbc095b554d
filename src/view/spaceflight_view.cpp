// The flight screen's drawing state (a stand-in for now).
#include "view/spaceflight_view.hpp"

#include <algorithm>
#include <cmath>

#include <SDL3/SDL_render.h>

#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "view/hud_renderer.hpp"

namespace game {

namespace {

// The HUD panel's design size, and the smallest window the flight screen lays out for.
constexpr float kPanelWidth = 194.0f;
constexpr float kPanelHeight = 767.0f;
constexpr float kMinWidth = 640.0f;
constexpr float kMinHeight = 400.0f;

}  // namespace

FlightViewLayout Spaceflight_ComputeViewLayout(const SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    const float height = std::max(kMinHeight, std::trunc(window.height));
    const float width = std::max(kMinWidth, std::trunc(window.width));
    const float fit = std::min(height / kPanelHeight, width / kPanelWidth);
    const float sidebar = std::round(std::min(fit, platform.ui_scale) * kPanelWidth);
    const float scale = platform.flight_scene_scale > 0.0f ? platform.flight_scene_scale : 1.0f;
    FlightViewLayout layout;
    layout.placement = Placement_ScaledWindow(window.width, window.height, scale);
    layout.play_width = static_cast<std::int32_t>((width - sidebar) / scale);
    layout.play_height = static_cast<std::int32_t>(height / scale);
    return layout;
}

void SpaceflightView::RenderFrame(SdlPlatform& platform, GameState& game, HudRenderer* hud) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The HUD over the scene.
    if (hud != nullptr) {
        hud->Draw(platform, game, false);
    }
}

void SpaceflightView::StoreHalfViewExtent(SdlPlatform& platform, GameState& game) {
    const FlightViewLayout layout = Spaceflight_ComputeViewLayout(platform);
    game.half_view_width = layout.play_width / 2;
    game.half_view_height = layout.play_height / 2;
}

void SpaceflightView::UpdateVisuals(SdlPlatform& /*platform*/, GameState& /*game*/, float /*step_ms*/, float /*dx*/,
                                    float /*dy*/) {}

void SpaceflightView::ResetSpaceDust(SdlPlatform& /*platform*/, GameState& /*game*/) {}

bool SpaceflightView::EnsurePlayerShipSprite(SdlPlatform& /*platform*/, GameState& /*game*/) {
    return false;
}

bool SpaceflightView::HitTestPlayerShip(SdlPlatform& /*platform*/, GameState& /*game*/, float /*x*/, float /*y*/) {
    return false;
}

std::int16_t SpaceflightView::PickShipAt(SdlPlatform& /*platform*/, GameState& /*game*/, float /*x*/, float /*y*/) {
    return -1;
}

std::int16_t SpaceflightView::PickStellarAt(SdlPlatform& /*platform*/, GameState& /*game*/, float /*x*/, float /*y*/) {
    return -1;
}

}  // namespace game
