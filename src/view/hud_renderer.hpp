// The flight HUD: the side panel with its gauges, radar and panels, laid out from the data's
// interface record. For now a stand-in that installs nothing and draws nothing.
#pragma once

namespace game {

class SdlPlatform;
class FlightSpriteCache;
struct GameState;

class HudRenderer {
public:
    HudRenderer() = default;
    ~HudRenderer() = default;
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    // Installs the layout of the player's ship's interface; true when one was installed. For now
    // false.
    bool Install(SdlPlatform& platform, GameState& game);
    // Draws the HUD for one frame; `landed` behind the landed screen. For now nothing.
    void Draw(SdlPlatform& platform, GameState& game, bool landed);
    // The view's sprite cache, which the radar and target panel draw from; not owned.
    void SetSpriteCache(FlightSpriteCache* cache) { sprite_cache_ = cache; }
    FlightSpriteCache* SpriteCache() const { return sprite_cache_; }

private:
    FlightSpriteCache* sprite_cache_ = nullptr;
};

}  // namespace game
