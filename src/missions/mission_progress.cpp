// Mission progress checks.
#include "missions/mission_progress.hpp"

namespace game {

void Mission_UpdateSlotsOnSystemArrival(GameState& /*game*/) {}

}  // namespace game
