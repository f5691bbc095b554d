// The shipyard's information window: what a ship class offers, over the store.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include <SDL3/SDL_render.h>

#include "core/resource_loaders.hpp"

namespace game {

class SdlPlatform;
class TeskFontCache;
class ServicesButtonArt;
class StoreTextureCache;
struct GameState;
struct LandedStoreSession;

// Describes the session's selected class until the player closes the window, with the store drawn
// behind it from the store's own textures, cache, description and colours. For now it returns at
// once.
void RunShipyardInfoDialog(SdlPlatform& platform, GameState& game, const LandedStoreSession& session,
                           std::int16_t stellar_id, const std::function<void()>& redraw, SDL_Texture* backdrop,
                           SDL_Texture* frame, StoreTextureCache& cache, TeskFontCache& fonts,
                           const ServicesButtonArt& art, std::string_view description, TeskRgbColor grid_color,
                           TeskRgbColor highlight_color);

}  // namespace game
