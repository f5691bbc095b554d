// Fuzz target of the whole scenario load: the input is a list of records, each framed as
// [type byte][slot byte][name length byte][name][length, 2 bytes big-endian][data]; they are
// written into one archive, which the loader reads as the game data, linking and checking included.
#include <array>
#include <memory>

#include "one_archive_db.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

constexpr std::array<game::ResType, 18> kTypes = {
    game::kResTypeShip,       game::kResTypeShan,     game::kResTypeOutfit,   game::kResTypeWeapon,
    game::kResTypeStellar,    game::kResTypeSystem,   game::kResTypeNebula,   game::kResTypeGovernment,
    game::kResTypeFleet,      game::kResTypeDude,     game::kResTypeMission,  game::kResTypePersonality,
    game::kResTypeCron,       game::kResTypeDisaster, game::kResTypeJunk,     game::kResTypeRank,
    game::kResTypeAsteroid,   game::kResTypeImpact,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::OneArchiveDb_Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::ByteSpan input = fuzz::Input(data, size);
    kit::ForkWriter fork;
    std::size_t at = 0;
    while (at + 3 <= size) {
        const game::ResType type = kTypes[data[at] % kTypes.size()];
        const auto id = static_cast<std::int16_t>(game::kFirstScenarioId + data[at + 1]);
        const std::size_t name_length = data[at + 2];
        at += 3;
        const game::ByteSpan name = game::Bytes_Slice(input, at, std::min(name_length, size - at));
        at += name.size();
        const std::size_t length = game::Bytes_ReadBe16(input, at);
        at = std::min(at + 2, size);
        const game::ByteSpan record = input.subspan(at, std::min(length, size - at));
        at += record.size();
        fork.Add(type, id, record, std::string(name.begin(), name.end()));
    }
    fork.WriteTo(fuzz::OneArchiveDb_Root() / game::kCoreArchiveName);
    game::ResourceDb::ResetForTesting();

    // The tables are large: on the heap, as the game keeps them.
    const auto tables = std::make_unique<game::ScenarioTables>();
    std::mt19937 random(game::kScenarioLocalSeed);
    game::Scenario_LoadTables(*tables, &random, (size & 1) != 0);
    return 0;
}
