// The mini-map over the flight scene: the galaxy around the player, shown for a while after a
// navigation key or a zoom, fading out about two seconds after its last use. A click on a linked
// system makes it the hyperspace destination; a click on the centre clears the destination.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/placement.hpp"
#include "view/starmap_drawing.hpp"

namespace game {

class SdlPlatform;
class TeskFontCache;
struct GameState;
struct StarSystem;

class MiniMapOverlay {
public:
    MiniMapOverlay();
    ~MiniMapOverlay();
    MiniMapOverlay(const MiniMapOverlay&) = delete;
    MiniMapOverlay& operator=(const MiniMapOverlay&) = delete;

    // Loads the map's icons once, and the outline colour from the colour style on every call.
    void LoadTextures(SdlPlatform& platform);
    // Draws the map after the flight frame, before present.
    void Draw(SdlPlatform& platform, GameState& game);

    bool IconsLoaded() const { return icons_loaded_; }
    std::uint32_t OutlineColour() const { return outline_colour_; }

private:
    std::unique_ptr<TeskFontCache> label_fonts_;
    StarmapIcons icons_;
    bool icons_loaded_ = false;
    std::uint32_t outline_colour_ = 0;  // red in bits 0..7, green 8..15, blue 16..23
};

// The map's side in logical pixels: a quarter of the window width, at least 200.
int MiniMap_Size(float window_width);
// The opacity of the map t ticks after its last use: 1 up to 118, then down to nothing at 150.
float MiniMap_FadeFactor(std::uint32_t tick, std::uint32_t last_use_tick);
// The square's placement at the window's top left.
Placement MiniMap_ComputePlacement(const SdlPlatform& platform);
// The player's current system, or none.
const StarSystem* Player_CurrentSystem(const GameState& game);

// A click at window coordinates: 0 hidden (or jumping), 1 outside the map (the flight loop then
// picks in the world), 2 the destination cleared, 3 a link chosen, 4 inside the map on nothing.
int MiniMap_HandleClick(GameState& game, SdlPlatform& platform, float window_x, float window_y);

}  // namespace game
