// Fuzz target of pilot loading: the input as a pilot file through the whole load into a game over
// small scenario tables. Any bytes give one of the loader's codes; a loaded pilot stands in a ship
// class and system the tables hold, and its fleet fits the ship slots.
#include <cstdlib>
#include <memory>

#include "fuzz_support.hpp"
#include "pilot/pilot_files.hpp"
#include "scenario/game_state.hpp"

namespace {

// A few records of each kind, some of them undefined, so that every repair can happen.
game::ScenarioTables SmallTables() {
    game::ScenarioTables tables;
    tables.ship_classes.resize(4);
    tables.ship_classes[0].name = "Retired";
    tables.ship_classes[0].tech_level = -9999;
    tables.ship_classes[1].name = "Shuttle";
    tables.ship_classes[2].name = "Fighter";
    tables.ship_classes[2].sprite_flags = 0x80;
    tables.ship_classes[2].animation_sets = 3;
    tables.outfits.resize(3);
    tables.outfits[0].name = "Scanner";
    tables.weapons.resize(2);
    tables.weapons[1].name = "Laser";
    tables.junk_defs.resize(2);
    tables.junk_defs[0].loaded = true;
    tables.ranks.resize(2);
    tables.ranks[1].loaded = true;
    tables.stellars.resize(3);
    for (std::size_t i = 0; i < 2; ++i) {
        tables.stellars[i].loaded = true;
        tables.stellars[i].present = true;
        tables.stellars[i].x = static_cast<std::int16_t>(100 * i);
    }
    tables.systems.resize(2);
    for (std::size_t i = 0; i < 2; ++i) {
        tables.systems[i].present = true;
        tables.systems[i].visible = true;
        tables.systems[i].stellars[0] = static_cast<std::int16_t>(128 + i);
        tables.systems[i].links[0] = static_cast<std::int16_t>(129 - i);
    }
    return tables;
}

const std::filesystem::path& PilotPath() {
    static const std::filesystem::path* const path = [] {
        // The marker that a load writes goes to the scratch folder, never the real support folder.
        const std::filesystem::path data = fuzz::ScratchFolder() / "data";
        std::filesystem::create_directories(data);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        return new std::filesystem::path(fuzz::ScratchFolder() / "Fuzz.b.plt");
    }();
    return *path;
}

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    static const game::ScenarioTables tables = SmallTables();
    fuzz::WriteScratchFile(PilotPath(), fuzz::Input(data, size));
    auto game = std::make_unique<game::GameState>();
    game->scenario = tables;
    const int code = game::Pilot_LoadFile(PilotPath(), *game);
    fuzz::Expect(code == game::kPilotFileRead || code == game::kPilotLoadRepaired || code == game::kPilotUnreadable ||
                 code == game::kPilotFileVersion107 || code == game::kPilotFileOldVersion);
    if (code != game::kPilotFileRead && code != game::kPilotLoadRepaired) {
        fuzz::Expect(game->pilot.empty());
        return 0;
    }
    fuzz::Expect(game->pilot == "Fuzz");
    const game::Ship& player = *game->player;
    fuzz::Expect(player.ship_class_id == 1 || player.ship_class_id == 2);
    fuzz::Expect(player.current_system_id == 0 || player.current_system_id == 1);
    fuzz::Expect(game->launch_greeting_counter == 32767);
    for (std::size_t slot = 1; slot < game::kShipSlotCount; ++slot) {
        const game::Ship& ship = game->ships[slot];
        fuzz::Expect(!ship.in_use || ship.ship_class_id == 1 || ship.ship_class_id == 2);
    }
    fuzz::TouchText(player.ship_name);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzOne(data, size);
}
