// System visibility.
#include "missions/system_visibility.hpp"

#include "flight/targeting_queries.hpp"

namespace game {

void System_UpdateVisibility(GameState& game) {
    Stellar_RebuildSystemLinks(game);
}

}  // namespace game
