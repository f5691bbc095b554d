// The mini-map over the flight scene: the galaxy around the player, shown for a while after a
// navigation key or a zoom. For now a stand-in that loads and draws nothing and takes no click.
#pragma once

namespace game {

class SdlPlatform;
struct GameState;

class MiniMapOverlay {
public:
    MiniMapOverlay() = default;
    ~MiniMapOverlay() = default;
    MiniMapOverlay(const MiniMapOverlay&) = delete;
    MiniMapOverlay& operator=(const MiniMapOverlay&) = delete;

    // Loads the map's icons and outline colour, once after construction. For now nothing.
    void LoadTextures(SdlPlatform& platform);
    // Draws the map after the flight frame, before present. For now nothing.
    void Draw(SdlPlatform& platform, GameState& game);
};

// A click at window coordinates: 0 hidden, 1 outside the map (the flight loop then picks in the
// world), 2..4 taken by the map. For now 0: the map is never shown.
int MiniMap_HandleClick(GameState& game, SdlPlatform& platform, float window_x, float window_y);

}  // namespace game
