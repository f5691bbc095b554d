// The flight scene's sprite cache, which remembers its failed loads.
#include "view/flight_sprite_cache.hpp"

namespace game {

SpriteSheet* FlightSpriteCache::Get(SDL_Renderer* renderer, std::uint16_t spin_id) {
    if (Failed(spin_id))
        return nullptr;
    SpriteSheet* sheet = sheets_.Get(renderer, spin_id);
    if (sheet == nullptr) {
        if (failed_.size() <= spin_id)
            failed_.resize(static_cast<std::size_t>(spin_id) + 1, false);
        failed_[spin_id] = true;
    }
    return sheet;
}

}  // namespace game
