// Fuzz target of the control-bit test expressions and set scripts, the texts of the data that
// gate and change the game. The first byte picks the trace level (its low two bits, 3 read as 0)
// and, with bit 2, a run for the mission slot in its high four bits; the rest is the text. It is
// evaluated as an expression (alone and through the missions' entry test) and run as a script
// on a small game whose mission slots abort, fail and accept with the same text as their scripts.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/mission_trace.hpp"
#include "core/string_lookup.hpp"
#include "kit/text_writers.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_expressions.hpp"
#include "one_archive_db.hpp"
#include "scenario/control_expression.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"

namespace {

// The string lists the Q and T operations draw from: ids 128 to 133.
void OpenStringLists() {
    kit::ForkWriter fork;
    const auto list = [&](std::int16_t id, std::initializer_list<std::string_view> rows) {
        kit::StrListWriter writer;
        for (const std::string_view row : rows)
            writer.Entry(row);
        fork.Add(game::kStrListResourceType, id, writer.Build(), "rows");
    };
    list(128, {"Cargo delivered to <DST>.", "Welcome back, <PN>."});
    list(129, {"*, the Bold", "* *"});
    list(130, {std::string(255, '*')});
    list(131, {""});
    list(132, {});
    list(133, {"*"});
    fork.WriteTo(fuzz::OneArchiveDb_Root() / game::kCoreArchiveName);
    game::ResourceDb::ResetForTesting();
    fuzz::Expect(game::ResourceDb::Instance().Archives().size() == 1);
}

// Full tables of default records with a few filled in: classes with defaults, outfits of the
// kinds the scripts touch, stellars of two systems, ranks and missions.
game::ScenarioTables MakeTables() {
    game::ScenarioTables tables;
    game::Scenario_ResetTables(tables);
    for (std::size_t i = 0; i < 4; ++i) {
        game::ShipClass& ship_class = tables.ship_classes[i];
        ship_class.max_armor = static_cast<std::int16_t>(100 * (i + 1));
        ship_class.flags = i == 2 ? 0x0010 : 0;
        ship_class.default_outfit_ids = {128, 129, 130, 700, -1, -1, -1, -1};
        ship_class.default_outfit_counts = {1, static_cast<std::int16_t>(i + 1), 32767, 2, 0, 0, 0, 0};
        ship_class.default_weapons[0] = {128, 2, 5};
    }
    tables.weapons[0].name = "Laser";
    for (std::size_t i = 0; i < 8; ++i) {
        game::Outfit& outfit = tables.outfits[i];
        outfit.max_count = static_cast<std::int16_t>(i == 3 ? 0 : 4 * (i + 1));
        outfit.flags = static_cast<std::uint16_t>(i % 3 == 0 ? 0x0004 : i % 3 == 1 ? 0x0020 : 0x0001);
    }
    tables.outfits[0].effect_kind_1 = game::kOutfitEffectWeapon;
    tables.outfits[1].effect_kind_1 = game::kOutfitEffectAmmunition;
    tables.outfits[2].effect_kind_1 = game::EffectCode(game::OutfitEffectKind::Armor);
    tables.outfits[2].effect_value_1 = 16384;
    tables.outfits[4].effect_kind_1 = game::EffectCode(game::OutfitEffectKind::Bomb);
    for (std::size_t i = 0; i < 2; ++i) {
        game::StarSystem& system = tables.systems[i];
        system.present = true;
        system.stellars[0] = static_cast<std::int16_t>(128 + 2 * i);
        system.stellars[1] = static_cast<std::int16_t>(129 + 2 * i);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        game::Stellar& stellar = tables.stellars[i];
        stellar.loaded = true;
        stellar.system_index = static_cast<std::int16_t>(i / 2);
        stellar.strength = 100;
        stellar.current_strength = 100;
        stellar.value_570 = static_cast<std::int16_t>(i == 3 ? -1 : 1000 + i);
        stellar.regen_days = static_cast<std::int16_t>(i == 1 ? -4 : 5);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        tables.ranks[i].loaded = true;
        tables.ranks[i].government = 0;
        tables.ranks[i].flags = static_cast<std::int16_t>(0x0011 << (i % 2));
        tables.missions[i].loaded = true;
    }
    tables.governments[0].flags_primary = 0x0800;
    return tables;
}

// The tables are large, so each input's game borrows one set and hands it back with the records
// that scripts change (stellars, systems, nebulae, governments, ranks) restored from a second.
struct TableSets {
    game::ScenarioTables pristine = MakeTables();
    game::ScenarioTables lent = pristine;
};

TableSets& Tables() {
    static auto* const sets = new TableSets;
    return *sets;
}

void GiveTablesBack(game::GameState& game) {
    game::ScenarioTables& tables = game.scenario;
    const game::ScenarioTables& pristine = Tables().pristine;
    tables.stellars = pristine.stellars;
    tables.systems = pristine.systems;
    tables.nebulae = pristine.nebulae;
    tables.governments = pristine.governments;
    tables.ranks = pristine.ranks;
    Tables().lent = std::move(tables);
}

std::unique_ptr<game::GameState> MakeGame(std::string_view text) {
    auto game = std::make_unique<game::GameState>();
    game->scenario = std::move(Tables().lent);
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = 1;
    player.armor = 50.0f;
    player.ship_name = "Falcon";
    game->outfit_counts[0] = 2;
    game->outfit_counts[2] = 1;
    game->outfit_counts[5] = 3;
    // Every slot runs the input as its abort and failure script; four of them are active.
    const std::string_view script = text.substr(0, game::kMissionScriptSize);
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        auto& scripts = game->mission_slots[slot].event_scripts;
        for (const game::MissionEvent event : {game::MissionEvent::Abort, game::MissionEvent::Failure}) {
            auto& field = scripts[static_cast<std::size_t>(event)];
            std::copy(script.begin(), script.end(), field.begin());
        }
        game->mission_slots[slot].template_id = static_cast<std::int16_t>(slot % 4);
        game->mission_slots[slot].can_abort = slot % 2 == 0;
        game->mission_status[slot].active = slot < 4;
    }
    return game;
}

// Each answer takes a letter of the text.
std::size_t CountLetters(std::string_view text) {
    std::size_t letters = 0;
    for (const char c : text.substr(0, text.find('\0'))) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            ++letters;
    }
    return letters;
}

void CheckExpression(const game::GameState& game, std::string_view text) {
    std::size_t calls = 0;
    const game::ControlExpressionState answers = game::MissionControlExpressionState(game);
    game::ControlExpressionState counted;
    counted.b = [&](unsigned n) { return ++calls, answers.b(n); };
    counted.p = [&](unsigned n) { return ++calls, answers.p(n); };
    counted.g = [&] { return ++calls, answers.g(); };
    counted.o = [&](short id) { return ++calls, answers.o(id); };
    counted.e = [&](short id) { return ++calls, answers.e(id); };

    // The evaluator allocates nothing, whatever the text.
    fuzz::HeapWatch::Reset();
    const bool value = game::ControlExpression_Evaluate(text, counted);
    fuzz::Expect(fuzz::HeapWatch::PeakGrowth() == 0);
    fuzz::Expect(calls <= CountLetters(text));

    // The entry test's blanks between parentheses change no answer.
    const bool screened = game::Mission_TestControlExpression(game, text);
    if (!text.empty() && std::string_view("!(BEGOPbegop").find(text.front()) != std::string_view::npos)
        fuzz::Expect(screened == game::ControlExpression_Evaluate(text, answers));
    fuzz::Expect(!text.empty() || (value && screened));
}

void CheckScript(game::GameState& game, std::string_view text, std::uint8_t flags) {
    fuzz::HeapWatch::Reset();
    if ((flags & 0x04) != 0) {
        const auto slot = static_cast<std::int16_t>(flags >> 4);
        game::ControlScript_RunForMission(game, text, slot, {"fuzz", slot}, [](short) {});
    } else {
        game::ControlScript_Run(game, text, {"fuzz", -1}, {});
    }
    fuzz::Expect(fuzz::HeapWatch::PeakGrowth() <= fuzz::kHeapFixed + fuzz::kHeapPerInputByte * text.size());

    fuzz::Expect(game.current_script_mission == -1);
    fuzz::Expect(game.player->ship_name.size() <= game::kMaxRenamedShipName);
    for (const bool running : game.mission_abort_running)
        fuzz::Expect(!running);
    for (std::size_t bit = 0; bit < game::kControlBitCount; ++bit)
        fuzz::Expect(game.control_bits.test(bit) == (game.control_bit_bytes[bit] != 0));
    for (const std::int16_t count : game.outfit_counts)
        fuzz::Expect(count >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::OneArchiveDb_Prepare();
    OpenStringLists();
    Tables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    const std::string_view text = fuzz::InputText(data + 1, size - 1);
    const int level = flags & 0x03;
    game::MissionTrace_SetLevelForTesting(level == 3 ? game::kMissionTraceOff : level);

    const std::unique_ptr<game::GameState> game = MakeGame(text);
    CheckExpression(*game, text);
    CheckScript(*game, text, flags);
    GiveTablesBack(*game);
    return 0;
}
