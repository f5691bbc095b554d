// The drawing state of the flight screen: the scene around the player's ship, its layout in the
// window and the point queries that clicks use. For now a stand-in that draws a black scene and finds
// nothing under a point; the scene, the sprites and the dust come with the flight view.
#pragma once

#include <cstdint>

#include "platform/placement.hpp"
#include "platform/sprite_sheet.hpp"

namespace game {

class SdlPlatform;
class HudRenderer;
struct GameState;

// The flight screen's layout: the whole window at the flight scale, and the play field left of the
// HUD panel in flight logical pixels.
struct FlightViewLayout {
    Placement placement;
    std::int32_t play_width = 0;
    std::int32_t play_height = 0;
};

FlightViewLayout Spaceflight_ComputeViewLayout(const SdlPlatform& platform);

class SpaceflightView {
public:
    SpaceflightView() = default;
    ~SpaceflightView() = default;
    SpaceflightView(const SpaceflightView&) = delete;
    SpaceflightView& operator=(const SpaceflightView&) = delete;

    // Draws one whole flight frame, without presenting. For now the frame is black.
    void RenderFrame(SdlPlatform& platform, GameState& game, HudRenderer* hud);
    // Half the play field's size into the game state, for the rules that wrap around the screen.
    void StoreHalfViewExtent(SdlPlatform& platform, GameState& game);
    // After every simulation step of `step_ms`, the player having moved by (dx, dy). For now nothing.
    void UpdateVisuals(SdlPlatform& platform, GameState& game, float step_ms, float dx, float dy);
    // Re-seeds the space dust. For now nothing.
    void ResetSpaceDust(SdlPlatform& platform, GameState& game);
    // Loads the player's ship sprites; whether they have frames. For now false.
    bool EnsurePlayerShipSprite(SdlPlatform& platform, GameState& game);

    // Point queries in flight logical pixels. For now they find nothing.
    bool HitTestPlayerShip(SdlPlatform& platform, GameState& game, float x, float y);
    std::int16_t PickShipAt(SdlPlatform& platform, GameState& game, float x, float y);
    std::int16_t PickStellarAt(SdlPlatform& platform, GameState& game, float x, float y);

    // The sprite sheets by spïn id, shared with the HUD.
    SpinSpriteCache& SpriteCache() { return sprite_cache_; }

private:
    SpinSpriteCache sprite_cache_;
};

}  // namespace game
