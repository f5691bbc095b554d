// Fuzz target of the character template ('chär') reader: the bytes parsed directly keep their
// fields inside their bounds, and the same bytes as the only template of the installed data list,
// find and apply to a small game as the direct parse says.
#include <algorithm>
#include <memory>
#include <random>

#include "one_archive_db.hpp"
#include "pilot/char_template.hpp"
#include "scenario/game_state.hpp"

namespace {

constexpr std::size_t kSystems = 12;

// Four governments (the first two allied, the third their enemy, the last hostile to all) over a
// dozen systems; the game is built once and its changed values reset for each run.
game::GameState& SmallGame() {
    static game::GameState* const game = [] {
        auto* made = new game::GameState();
        game::ScenarioTables& tables = made->scenario;
        tables.governments.resize(4);
        for (std::size_t i = 0; i < 4; ++i) {
            tables.governments[i].loaded = true;
            tables.governments[i].class_ids = {static_cast<std::int16_t>(500 + i), -1, -1, -1};
        }
        tables.governments[0].ally_ids = {501, -1, -1, -1};
        tables.governments[1].ally_ids = {500, -1, -1, -1};
        tables.governments[2].enemy_ids = {500, 501, -1, -1};
        tables.governments[3].flags_primary = 0x0001;
        tables.systems.resize(kSystems);
        for (std::size_t i = 0; i < kSystems; ++i) {
            tables.systems[i].government = static_cast<std::int16_t>(static_cast<int>(i % 6) - 1);
        }
        return made;
    }();
    return *game;
}

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    const game::ByteSpan bytes = fuzz::Input(data, size);
    const game::CharTemplate parsed = game::CharTemplate_Parse(bytes);
    fuzz::Expect(parsed.ship_class >= 0);
    fuzz::Expect(parsed.on_start.size() <= 255 && parsed.on_start.size() + 1 <= std::max<std::size_t>(size, 1));
    fuzz::Expect(parsed.date_prefix.size() <= 16 && parsed.date_suffix.size() <= 32);
    fuzz::TouchText(parsed.on_start);

    std::mt19937 random(size);
    const std::int16_t start = game::CharTemplate_PickStartSystem(parsed, random);
    const bool offered = std::any_of(parsed.start_systems.begin(), parsed.start_systems.end(),
                                     [&](std::int16_t id) { return id >= 128 && id - 128 == start; });
    fuzz::Expect(start == 0 || offered);

    fuzz::OneArchiveDb_Open(game::kResTypeChar, 128, bytes);
    const std::vector<game::CharTemplateEntry> listed = game::CharTemplate_List();
    fuzz::Expect(listed.size() == 1 && listed[0].id == 128 && listed[0].name == "fuzz" && !listed[0].hidden);
    const bool is_default = size >= 308 && (data[307] & 0x01) != 0;
    fuzz::Expect(game::CharTemplate_FindDefaultName() == (is_default ? "fuzz" : ""));
    const std::optional<game::CharTemplate> found = game::CharTemplate_Find("fuzz");
    fuzz::Expect(found.has_value() && *found == parsed);

    game::GameState& game = SmallGame();
    game.pilot_template_name = "fuzz";
    game.legal_status.assign(kSystems + 2, 1);
    game.random.seed(static_cast<std::uint32_t>(size));
    const std::string script = game::CharTemplate_ApplyToGame(game);
    fuzz::Expect(script == parsed.on_start);
    fuzz::Expect(game.player->current_system_id == start);  // the same draws as the direct pick
    fuzz::Expect(game.player->credits >= 0 && game.player->credits == std::max(parsed.credits, 0));
    fuzz::Expect(game.legal_status.size() == kSystems + 2 && game.legal_status[kSystems] == 1);
    fuzz::Expect(game.date == (game::GameDate{parsed.start_year, parsed.start_month, parsed.start_day}));
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::OneArchiveDb_Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
