// The radar's interference.
#include "flight/radar_interference.hpp"

namespace game {

void Radar_RollInterference(GameState& /*game*/) {}

}  // namespace game
