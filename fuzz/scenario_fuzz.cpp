// Fuzz target of the whole scenario load. The input is a list of frames, written into one resource
// fork that the loader reads as the game data, linking and checking included:
//   [type byte][slot byte][name length byte][name][length, 2 bytes big-endian][data]
//       one record, id 128 + slot;
//   [type byte | 0x80][slot byte][count byte]
//       count + 1 references with ids from 128 + slot on, all sharing the data of the fork's first
//       record, as the references of a fork may.
// Besides crashing, the load must keep to a heap budget that grows with the fork's size.
#include <array>
#include <memory>

#include "one_archive_db.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

constexpr std::array<game::ResType, 18> kTypes = {
    game::kResTypeShip,     game::kResTypeShan,     game::kResTypeOutfit,  game::kResTypeWeapon,
    game::kResTypeStellar,  game::kResTypeSystem,   game::kResTypeNebula,  game::kResTypeGovernment,
    game::kResTypeFleet,    game::kResTypeDude,     game::kResTypeMission, game::kResTypePersonality,
    game::kResTypeCron,     game::kResTypeDisaster, game::kResTypeJunk,    game::kResTypeRank,
    game::kResTypeAsteroid, game::kResTypeImpact,
};

// The empty tables take about 6 MB; the archive's bytes are held two or three times while it is
// opened, and texts run to the end of their record, so that a record's texts may together hold
// several times its size.
constexpr std::size_t kFixedBudget = std::size_t{8} << 20;
constexpr std::size_t kBudgetPerArchiveByte = 16;

kit::ForkWriter ForkOf(game::ByteSpan input) {
    kit::ForkWriter fork;
    const std::size_t size = input.size();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const game::ResType type = kTypes[(input[at] & 0x7F) % kTypes.size()];
        const int first_id = game::kFirstScenarioId + input[at + 1];
        if ((input[at] & 0x80) != 0) {
            for (int k = 0; k <= input[at + 2]; ++k) {
                kit::ForkResource shared;
                shared.type = type;
                shared.id = static_cast<std::int16_t>(first_id + k);
                shared.data_offset = 0;  // the first record's length word and data
                fork.Add(std::move(shared));
            }
            at += 3;
            continue;
        }
        const std::size_t name_length = input[at + 2];
        at += 3;
        const game::ByteSpan name = game::Bytes_Slice(input, at, std::min(name_length, size - at));
        at += name.size();
        const std::size_t length = game::Bytes_ReadBe16(input, at);
        at = std::min(at + 2, size);
        const game::ByteSpan record = input.subspan(at, std::min(length, size - at));
        at += record.size();
        fork.Add(type, static_cast<std::int16_t>(first_id), record, std::string(name.begin(), name.end()));
    }
    return fork;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::OneArchiveDb_Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> fork = ForkOf(fuzz::Input(data, size)).Build();
    fuzz::WriteScratchFile(fuzz::OneArchiveDb_Root() / game::kCoreArchiveName, fork);
    game::ResourceDb::ResetForTesting();

    fuzz::HeapWatch::Reset();
    {
        // The tables are large: on the heap, as the game keeps them.
        const auto tables = std::make_unique<game::ScenarioTables>();
        std::mt19937 random(game::kScenarioLocalSeed);
        game::Scenario_LoadTables(*tables, &random, (size & 1) != 0);
    }
    fuzz::Expect(fuzz::HeapWatch::PeakGrowth() <= kFixedBudget + kBudgetPerArchiveByte * fork.size());
    return 0;
}
