// The sprite sheets by spïn id that every layer of the flight scene and the HUD draw from. A sheet
// that fails to load is tried, and logged, once per cache: in flight a missing shot, asteroid or
// stellar sprite would otherwise cost a lookup and a log line per object per frame.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL3/SDL_render.h>

#include "platform/sprite_sheet.hpp"

namespace game {

class FlightSpriteCache {
public:
    // The sheet, owned by the cache, or null; an id that failed once stays null without a retry.
    SpriteSheet* Get(SDL_Renderer* renderer, std::uint16_t spin_id);
    // Whether a load of the id was tried and failed.
    bool Failed(std::uint16_t spin_id) const { return spin_id < failed_.size() && failed_[spin_id]; }
    SpinSpriteCache& Sheets() { return sheets_; }

private:
    SpinSpriteCache sheets_;
    std::vector<bool> failed_;  // by id; grows with the ids asked for
};

}  // namespace game
