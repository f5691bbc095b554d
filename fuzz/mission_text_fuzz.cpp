// Fuzz target of the mission text expander: conditional blocks, then tokens, as every mission,
// hail and bar text from the data passes them. The first byte picks the pilot's gender (bit 0), the
// `safe` option (bit 1), definition or slot mode (bit 2), the mission (bits 3-4: 0..2, or 3 for
// none) and control bits 0..2 (bits 5-7). The rest is split at 0x01 bytes into the text, the pilot's
// name, nickname and ship name, and the names of the stellars, systems, ranks and personality, so
// that names may themselves be made of tokens. Whatever the input, the expansion ends, and the text
// grows past its limit only by what it held already.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

constexpr std::size_t kFieldCount = 8;

game::GameState& FuzzGame() {
    static game::GameState* const game = [] {
        auto* made = new game::GameState();
        game::ScenarioTables& t = made->scenario;
        t.stellars.resize(4);
        t.systems.resize(3);
        t.missions.resize(3);
        t.ranks.resize(2);
        t.ship_classes.resize(1);
        t.personalities.resize(1);
        for (std::size_t s = 0; s < t.stellars.size(); ++s) {
            t.stellars[s].loaded = true;
            t.stellars[s].system_index = static_cast<std::int16_t>(s % 3);
        }
        for (std::size_t s = 0; s < t.systems.size(); ++s) {
            t.systems[s].present = true;
            t.systems[s].visible = s != 1;
            t.systems[s].twin_leader = static_cast<std::int16_t>(s == 2 ? 1 : s);
            t.systems[s].next_twin = static_cast<std::int16_t>(s == 1 ? 2 : -1);
        }
        for (game::Rank& rank : t.ranks) {
            rank.loaded = true;
            rank.held = true;
            rank.government = 44;  // tag <PRK172>
        }
        t.missions[1].loaded = true;
        t.missions[1].pay = -40017;
        made->player->credits = 123457;
        made->player->ship_class_id = 0;
        made->offering_ship_slot = 2;
        made->ships[2].pers_def_slot = 0;
        made->rank_index = 1;
        made->date = {1190, 5, 3};
        for (std::size_t m = 0; m < 3; ++m) {
            made->mission_def_state[m] = {0, 1, 2, 2, static_cast<std::int16_t>(m), 4, 0, {1190, 6, 1}};
            made->mission_status[m].active = m != 2;
            made->mission_slots[m].travel_stellar_id = static_cast<std::int16_t>(m);
            made->mission_slots[m].return_stellar_id = 3;
            made->mission_slots[m].reward = m == 0 ? -70000 : 250000;
        }
        return made;
    }();
    return *game;
}

std::array<std::string, kFieldCount> SplitFields(std::string_view rest) {
    std::array<std::string, kFieldCount> fields;
    std::size_t field = 0;
    for (const char c : rest) {
        if (c == '\x01' && field + 1 < kFieldCount) {
            ++field;
            continue;
        }
        fields[field].push_back(c);
    }
    return fields;
}

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    game::GameState& game = FuzzGame();
    const std::uint8_t flags = data[0];
    game.gender_operand = flags & 1;
    game.safe = (flags & 2) != 0;
    const bool definition_mode = (flags & 4) != 0;
    const int mission = (flags >> 3) & 3;
    const auto index = static_cast<std::int16_t>(mission == 3 ? -1 : mission);
    for (int bit = 0; bit < 3; ++bit)
        game::ControlBit_Write(game, bit, (flags >> (bit + 5) & 1) != 0);

    std::array<std::string, kFieldCount> fields = SplitFields(fuzz::InputText(data + 1, size - 1));
    game.pilot = fields[1];
    game.nickname = fields[2];
    game.player->ship_name = fields[3];
    game.scenario.stellars[0].name = fields[4];
    game.scenario.stellars[3].name = fields[4] + fields[4];
    game.scenario.systems[2].name = fields[5];
    game.scenario.ranks[0].title = fields[6];
    game.scenario.ranks[1].second_title = fields[6];
    game.scenario.ranks[1].name = fields[7];
    game.scenario.personalities[0].name = fields[7];
    game.scenario.ship_classes[0].name = fields[5];

    std::string text = std::move(fields[0]);
    const std::size_t before = text.size();
    game::Text_ApplyConditionalBlocks(game, text);
    fuzz::Expect(text.size() <= before);
    const std::string expanded = game::Text_ExpandTokens(game, text, definition_mode, index);
    fuzz::Expect(expanded.size() <= std::max(game::kMaxExpandedTextSize, text.size()));
    fuzz::TouchText(expanded);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
