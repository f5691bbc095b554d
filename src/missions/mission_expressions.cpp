// Mission answerers and the entry test of expressions.
#include "missions/mission_expressions.hpp"

#include <array>
#include <cstddef>
#include <string>

#include "scenario/game_state.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Room for a 255-byte text with a blank after every byte.
constexpr std::size_t kSpacedBufferSize = 512;

bool StartsAnExpression(char c) {
    constexpr std::string_view kFirstCharacters = "!(BEGOPbegop";
    return kFirstCharacters.find(c) != std::string_view::npos;
}

}  // namespace

ControlExpressionState MissionControlExpressionState(const GameState& game) {
    ControlExpressionState state;
    state.b = [&game](unsigned n) { return n < kControlBitCount && ControlBit_Test(game, static_cast<int>(n)); };
    state.p = [](unsigned) { return true; };
    state.g = [&game] { return game.gender_operand != 0; };
    state.o = [&game](short id) { return Player_HasOutfit(game, id); };
    state.e = [&game](short id) { return System_IsExplored(game, id); };
    return state;
}

bool System_IsExplored(const GameState& game, int system_id) {
    const int index = system_id - kFirstScenarioId;
    if (index < 0 || static_cast<std::size_t>(index) >= kSystemSlots) {
        return false;
    }
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    return system != nullptr && system->explored_level > 0;
}

bool Mission_TestControlExpression(const GameState& game, std::string_view text) {
    // Screened before the answerers are built: most texts that fail here are not expressions.
    if (!text.empty() && !StartsAnExpression(text.front())) {
        return false;
    }
    return Mission_TestControlExpression(MissionControlExpressionState(game), text);
}

bool Mission_TestControlExpression(const ControlExpressionState& answerers, std::string_view text) {
    if (text.empty()) {
        return true;
    }
    if (!StartsAnExpression(text.front())) {
        return false;
    }
    if (text.find("((") == std::string_view::npos) {
        return ControlExpression_Evaluate(text, answerers);
    }
    // Every two adjacent '(' get a blank between them; the evaluator reads both forms alike. The
    // data's expressions fit the buffer on the stack; only a longer text is copied to the heap.
    std::array<char, kSpacedBufferSize> buffer;
    std::string heap_copy;
    char* out = buffer.data();
    if (text.size() * 2 > buffer.size()) {
        heap_copy.resize(text.size() * 2);
        out = heap_copy.data();
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[length++] = text[i];
        if (text[i] == '(' && i + 1 < text.size() && text[i + 1] == '(') {
            out[length++] = ' ';
        }
    }
    return ControlExpression_Evaluate(std::string_view(out, length), answerers);
}

}  // namespace game
