// Construction of the game state and the writers of its control bits.
#include "scenario/game_state.hpp"

#include <cstddef>

namespace game {

GameState::GameState() {
    // A route of all -1 is no route; the array cannot say so in its initialiser without 32 terms.
    route.fill(-1);
}

GameState::~GameState() = default;

namespace {

bool ControlBit_InRange(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < kControlBitCount;
}

}  // namespace

bool ControlBit_Write(GameState& game, int index, bool value) {
    if (!ControlBit_InRange(index)) {
        return false;
    }
    const auto bit = static_cast<std::size_t>(index);
    game.control_bits.set(bit, value);
    game.control_bit_bytes[bit] = value ? 1 : 0;
    return true;
}

bool ControlBit_Test(const GameState& game, int index) {
    return ControlBit_InRange(index) && game.control_bits.test(static_cast<std::size_t>(index));
}

}  // namespace game
