// Ships boarding other ships; the boarding comes with its own work.
#include "encounters/npc_boarding.hpp"

namespace game {

void Ship_BoardTarget(GameState& /*state*/, Ship& /*boarder*/, Ship& /*target*/) {}

}  // namespace game
