// The shipyard's information window: a modal panel over the store that describes the selected ship
// class with its title, picture, statistics and standard armament.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "core/resource_loaders.hpp"
#include "landed/shipyard_info.hpp"
#include "landed/windows/store_drawing.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

class ServicesButtonArt;
class TeskFontCache;
struct GameState;
struct LandedStoreSession;

// The armament as the window with a picture shows it: the entries joined with ", " and wrapped at
// 60 characters a line.
std::vector<std::string> ShipyardInfo_WrapArmament(const std::vector<std::string>& armament);

// Whether the input closes the window: Escape, the key "l" in either case, or a click (at `mouse`,
// in the window's logical canvas) inside Done, its left and top edges included.
bool ShipyardInfo_ClosesOn(const UiInputEvent& event, SDL_FPoint mouse, const ShipyardInfoLayout& layout);

// Runs the window for the session's selected class over the store, which it draws every frame with
// the store's own textures, caches, description and colours. The placement and the store's
// textures come back as they were; the window's own pictures are released.
void RunShipyardInfoDialog(SdlPlatform& platform, GameState& game, const LandedStoreSession& session,
                           std::int16_t stellar, const std::function<void()>& redraw, SDL_Texture* backdrop,
                           SDL_Texture* frame, StoreTextureCache& cache, TeskFontCache& fonts,
                           const ServicesButtonArt& art, std::string_view description, TeskRgbColor grid,
                           TeskRgbColor highlight);

}  // namespace game
