// Hits and ship damage.
#include "flight/ship_damage.hpp"

namespace game {

void Ship_ApplyDamage(GameState& /*game*/, std::int16_t /*victim_slot*/, Ship& /*victim*/, float /*x*/, float /*y*/,
                      std::int16_t /*impact*/, std::int16_t /*mass_damage*/, std::int16_t /*energy_damage*/,
                      std::int16_t /*attacker_slot*/, bool /*direct*/, bool /*intended*/, bool /*no_kill*/,
                      bool /*pierce*/, std::int16_t /*provocation*/, bool /*set_disable_armor*/) {}

}  // namespace game
