// Fuzz target of the conditional blocks of the data's texts: the first byte sets the pilot's
// gender (bit 0) and control bits 0..6 (bits 1..7); the rest is the text.
#include "fuzz_support.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_state.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static game::GameState game;
    game.gender_operand = data[0] & 1;
    for (int bit = 0; bit < 7; ++bit)
        game::ControlBit_Write(game, bit, (data[0] >> (bit + 1) & 1) != 0);
    std::string text(fuzz::InputText(data + 1, size - 1));
    const std::size_t before = text.size();
    game::Text_ApplyConditionalBlocks(game, text);
    // Blocks only ever keep some of their own bytes: the text never grows.
    fuzz::Expect(text.size() <= before);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
