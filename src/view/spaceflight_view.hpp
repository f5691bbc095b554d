// The drawing state of the flight screen: the scene around the player's ship in its fixed layer
// order, its layout in the window, the per-step visual update, the space dust, the ship sprite sets
// and the point queries that clicks use. The layers other than ships are in scene_layers.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "platform/placement.hpp"
#include "platform/sprite_sheet.hpp"
#include "view/flight_sprite_cache.hpp"
#include "view/ship_drawing.hpp"

namespace game {

class SdlPlatform;
class HudRenderer;
struct GameState;
struct Ship;

// The flight screen's layout: the whole window at the flight scale, and the play field left of the
// HUD panel in flight logical pixels.
struct FlightViewLayout {
    Placement placement;
    std::int32_t play_width = 0;
    std::int32_t play_height = 0;
};

// From the window size, the UI scale and the flight-scene scale (0 or below counts as 1); a window
// below 640 x 400 is laid out as if it had that size.
FlightViewLayout Spaceflight_ComputeViewLayout(const SdlPlatform& platform);
FlightViewLayout Spaceflight_ComputeViewLayoutFor(float window_width, float window_height, float ui_scale,
                                                  float flight_scene_scale);

// One grain of the space dust: depth is its parallax factor (0 fixed in the world .. 0.34).
struct SpaceDustParticle {
    std::int32_t frame = 0;
    float depth = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    bool active = false;
};
inline constexpr std::size_t kSpaceDustCount = 20;

// The frame size of a ship class's sprite set, for the point queries; none when the class has no
// usable set.
struct ShipFrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
using ShipFrameSizeLookup = std::function<std::optional<ShipFrameSize>(std::int16_t class_id)>;

// Whether (x, y) in flight logical pixels lies on the player's ship, drawn at the play field's
// centre; frames lower than 48 pixels get 16 more on each half extent.
bool Spaceflight_HitTestPlayer(const std::optional<ShipFrameSize>& frame, std::int32_t play_width,
                               std::int32_t play_height, float x, float y);
// The nearest ship slot 1..63 under (x, y) within half its larger frame side, or -1: in use, not
// destroyed, in the player's system, with a set. Equal distances keep the lower slot.
std::int16_t Spaceflight_PickShip(const GameState& game, std::int32_t play_width, std::int32_t play_height, float x,
                                  float y, const ShipFrameSizeLookup& frame_size);

class SpaceflightView {
public:
    SpaceflightView() = default;
    ~SpaceflightView() = default;
    SpaceflightView(const SpaceflightView&) = delete;
    SpaceflightView& operator=(const SpaceflightView&) = delete;

    // Draws one whole flight frame (the world, the HUD when given, the screen fade), without
    // presenting.
    void RenderFrame(SdlPlatform& platform, GameState& game, HudRenderer* hud);
    // Half the play field's size into the game state, for the rules that wrap around the screen.
    void StoreHalfViewExtent(SdlPlatform& platform, GameState& game);
    // After every simulation step of `step_ms`, the player having moved by (dx, dy): the moving
    // objects of the scene, the asteroid wrap-around, explosion expiry and the dust's drift.
    void UpdateVisuals(SdlPlatform& platform, GameState& game, float step_ms, float dx, float dy);
    // Re-seeds the space dust around the player (draws from the game random).
    void ResetSpaceDust(SdlPlatform& platform, GameState& game);
    // Loads the player's ship sprites; whether they have frames.
    bool EnsurePlayerShipSprite(SdlPlatform& platform, GameState& game);

    // Point queries in flight logical pixels.
    bool HitTestPlayerShip(SdlPlatform& platform, GameState& game, float x, float y);
    std::int16_t PickShipAt(SdlPlatform& platform, GameState& game, float x, float y);
    std::int16_t PickStellarAt(SdlPlatform& platform, GameState& game, float x, float y);

    // The set of a ship class (resource id), built on first use; null when it has no frames. A
    // failed class is remembered and never loaded again.
    const ShipSpriteSet* GetShipSpriteSet(SdlPlatform& platform, std::int16_t class_id);

    // The sprite sheets by spïn id, shared with the HUD.
    FlightSpriteCache& SpriteCache() { return sprite_cache_; }

    const std::array<SpaceDustParticle, kSpaceDustCount>& Dust() const { return dust_; }
    std::int32_t MurkLevel() const { return murk_level_; }
    // Whether beams and particles go to the renderer in runs of one colour (the default) or point by
    // point; the window's pixels are the same.
    void SetPointBatching(bool batched) { batch_points_ = batched; }
    std::uint32_t BackgroundColour() const { return background_colour_; }

private:
    void DrawWorld(SdlPlatform& platform, GameState& game);
    void DrawBackground(SdlPlatform& platform, GameState& game);
    void DrawSpaceDust(SdlPlatform& platform, GameState& game);
    void DrawStellars(SdlPlatform& platform, GameState& game);
    void DrawBeams(SdlPlatform& platform, GameState& game, bool above_ships);
    void DrawAsteroids(SdlPlatform& platform, GameState& game);
    void DrawShipGroup(SdlPlatform& platform, GameState& game, int group);
    void DrawShip(SdlPlatform& platform, GameState& game, const Ship& ship, const ShipSpriteSet& set,
                  std::int32_t view_width, std::int32_t view_height, float camera_x, float camera_y);
    void DrawDebris(SdlPlatform& platform, GameState& game);
    void DrawEscapePods(SdlPlatform& platform, GameState& game);
    void DrawWeaponEffects(SdlPlatform& platform, GameState& game);
    void DrawShots(SdlPlatform& platform, GameState& game, int pass);
    void DrawExplosions(SdlPlatform& platform, GameState& game);
    void DrawTargetReticle(SdlPlatform& platform, GameState& game);
    void DrawTravelReticle(SdlPlatform& platform, GameState& game);
    void DrawReticleCorners(SdlPlatform& platform, const GameState& game, const SpriteSheet& sheet, int first_frame,
                            float x, float y, std::int32_t radius);
    void DrawParticles(SdlPlatform& platform, GameState& game);
    void DrawScreenFade(SdlPlatform& platform, const GameState& game);
    void UpdateStellarAnimations(SdlPlatform& platform, GameState& game, float step_ms);
    void WrapAsteroids(SdlPlatform& platform, GameState& game);
    void ExpireExplosions(SdlPlatform& platform, GameState& game);
    // The options every scene sprite starts from: the view's murk and fade colour.
    SpriteDrawOptions MurkOptions() const;

    // Destroyed in reverse: the ship sprite sets first, the sprite cache last.
    std::array<SpaceDustParticle, kSpaceDustCount> dust_{};
    FlightSpriteCache sprite_cache_;
    std::int32_t murk_level_ = 0;
    std::uint32_t background_colour_ = 0;  // 0x00RRGGBB
    SpriteSheetPtr target_reticle_sheet_;
    SpriteSheetPtr travel_reticle_sheet_;
    std::array<SpriteSheetPtr, 8> effect_sheets_;
    std::array<bool, 10> sheet_load_attempted_{};  // the eight effect sheets, then the two reticles
    std::map<std::int16_t, ShipSpriteSet> ship_sprite_sets_;
    std::mt19937 visual_random_{1112229185u};  // drawn by nothing but lightning beams
    bool batch_points_ = true;
};

}  // namespace game
