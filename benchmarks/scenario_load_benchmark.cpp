// Loading the scenario tables from an archive with every slot of every table filled (about 8,800
// records, 10 MB), against the resource lookups alone that the load makes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/install_root.hpp"
#include "core/platform_paths.hpp"
#include "core/resource_db.hpp"
#include "kit/galaxy_writers.hpp"
#include "kit/mission_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

namespace fs = std::filesystem;

struct TableFill {
    game::ResType type;
    // The highest id is 2175, from the 2,048 stellars (128 + 2047), so every id fits the 16-bit
    // cast used when adding and looking up records.
    int slots;         // ids 128 .. 128 + slots - 1
    std::size_t size;  // bytes per record, about the complete format's length
    bool named;
};

// The ids the loader reads, per type.
const std::vector<TableFill>& Fills() {
    static const std::vector<TableFill> fills = {
        {game::kResTypeShip, 768, 1900, true},        {game::kResTypeOutfit, 512, 1012, true},
        {game::kResTypeWeapon, 256, 116, true},       {game::kResTypeStellar, 2048, 1102, true},
        {game::kResTypeSystem, 1024, 412, true},      {game::kResTypeNebula, 32, 518, false},
        {game::kResTypeGovernment, 256, 176, true},   {game::kResTypeFleet, 256, 290, false},
        {game::kResTypeDude, 512, 88, false},         {game::kResTypeMission, 1000, 1970, true},
        {game::kResTypePersonality, 1024, 384, true}, {game::kResTypeCron, 512, 822, false},
        {game::kResTypeDisaster, 256, 266, true},     {game::kResTypeJunk, 128, 676, true},
        {game::kResTypeRank, 128, 152, true},         {game::kResTypeAsteroid, 16, 24, false},
        {game::kResTypeImpact, 64, 6, false},
    };
    return fills;
}

// Systems, stellars and missions get records built by their kit writers, because they refer to
// other records or carry text; every other type falls through to a nearly blank record of the
// right length.
std::vector<std::uint8_t> RecordFor(const TableFill& fill, int slot) {
    const auto id = [](int s) { return static_cast<std::int16_t>(128 + s); };
    if (fill.type == game::kResTypeSystem) {
        // A 32 x 32 grid linked to its four neighbours, every 50th system twinned with the one
        // before it, and two stellars each.
        const int x = slot % 32;
        // The grid relies on the system row in Fills() having 1,024 slots, which keeps y within 0
        // to 31. With fewer slots the links would name systems that are not in the archive.
        const int y = slot / 32;
        // Only the position is shared with the twin; the links still follow the system's own slot.
        // Slot 49 takes the place of slot 48 and sits at (160, 10), yet links to slots 48, 50, 17
        // and 81.
        const int place = slot % 50 == 49 ? slot - 1 : slot;
        kit::SystemWriter w(fill.size);
        w.Position(static_cast<std::int16_t>(place % 32 * 10), static_cast<std::int16_t>(place / 32 * 10));
        // Counts the links made so far, so that edge systems fill link entries from 0 without
        // gaps. Slot 0 has just two: entry 0 is id 129 and entry 1 is id 160.
        std::size_t k = 0;
        if (x > 0)
            w.Link(k++, id(slot - 1));
        if (x < 31)
            w.Link(k++, id(slot + 1));
        if (y > 0)
            w.Link(k++, id(slot - 32));
        if (y < 31)
            w.Link(k++, id(slot + 32));
        // Two stellars for each of 1,024 systems use up the 2,048 stellar slots exactly, each
        // once. The remainder keeps the first dude id inside the 512 dude slots: slot 600 gives
        // 88, id 216.
        w.Stellar(0, id(2 * slot)).Stellar(1, id(2 * slot + 1)).Dude(0, id(slot % 512), 60).Dude(1, id(7), 30);
        w.Text150("A system description of some length, as the data tends to have.");
        return w.Build();
    }
    if (fill.type == game::kResTypeStellar) {
        return kit::StellarWriter(fill.size)
            .Position(1, 2)
            .TechLevel(static_cast<std::int16_t>(slot % 40))
            .Text54("Landing text")
            .Strength(1000)
            .Build();
    }
    if (fill.type == game::kResTypeMission) {
        return kit::MissionWriter(fill.size)
            .TravelLocator(id(slot))
            .ReturnLocator(id(slot + 1))
            .ShipGroup(id(slot % 512), 2)
            .SecondShipGroup(-1, 0)
            .Build();
    }
    std::vector<std::uint8_t> data(fill.size, 0);
    // Needs a size of at least one byte. The cast keeps the low eight bits, so slot 256 yields the
    // same bytes as slot 0.
    data[0] = static_cast<std::uint8_t>(slot);
    return data;
}

// Owns a scratch directory holding the generated archive, from construction until the destructor
// deletes it.
class FullScenario {
public:
    FullScenario() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/kt-bench-XXXXXX";
        // mkdtemp replaces the X's in the string itself, so the pattern must be writable, and
        // afterwards it holds the name of the created directory.
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
        kit::QarnWriter writer;
        for (const TableFill& fill : Fills()) {
            for (int slot = 0; slot < fill.slots; ++slot) {
                writer.Add(fill.type, static_cast<std::int16_t>(128 + slot), RecordFor(fill, slot),
                           fill.named ? "Record " + std::to_string(slot) + "; comment" : "");
                ++records_;
            }
        }
        writer.WriteTo(root_ / "Tesk.rez");
    }
    ~FullScenario() {
        // With an error code, remove_all reports a failed deletion through it and does not throw a
        // filesystem error out of the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& Root() const { return root_; }
    int Records() const { return records_; }

private:
    fs::path root_;
    int records_ = 0;
};

const FullScenario& Scenario() {
    // Built on the first call and kept until the program exits, so both benchmarks read one
    // archive and it is written once, however often the library reruns them.
    static const FullScenario scenario;
    return scenario;
}

// Opens the database on the scenario archive for the life of a benchmark.
class OpenDatabase {
public:
    OpenDatabase() {
        game::PlatformPathSource source;
        source.base_path = [] { return std::optional<std::string>(); };
        source.pref_path = [](const std::string&, const std::string&) {
            // Puts the support folder inside the scratch directory, so that it is deleted along
            // with the archive.
            return game::PlatformPrefPath{(Scenario().Root() / "support").string(), ""};
        };
        game::Platform_SetPathSourceForTesting(source);
        game::InstallRoot_SetConfigured(Scenario().Root());
        // The paths are set before the database is reset and opened, so that the open sees the
        // scratch root and not a state left by an earlier benchmark.
        game::ResourceDb::ResetForTesting();
        game::ResourceDb::Instance().EnsureOpen();
    }
    ~OpenDatabase() {
        // Undoes the setup in reverse, with the database dropped before the paths it was opened
        // on.
        game::ResourceDb::ResetForTesting();
        game::InstallRoot_ResetForTesting();
        game::SupportFolder_ResetForTesting();
        game::Platform_ResetPathSourceForTesting();
    }
};

void BM_ScenarioLoad(benchmark::State& state) {
    const OpenDatabase database;
    // Tables and engine live outside the loop: from the second iteration on, a load runs into
    // tables that are already filled, and the engine goes on from where the last load left it.
    game::ScenarioTables tables;
    std::mt19937 engine(42);
    for (auto _ : state) {
        const bool loaded = game::Scenario_LoadTables(tables, &engine, true);
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["records"] = Scenario().Records();
}
BENCHMARK(BM_ScenarioLoad)->Unit(benchmark::kMillisecond);

// The baseline: the same lookups, by type and id, with nothing parsed or stored.
void BM_ScenarioLookupsOnly(benchmark::State& state) {
    // Opened before the loop, so the cost of opening the archive is not timed.
    const OpenDatabase database;
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const TableFill& fill : Fills()) {
            for (int slot = 0; slot < fill.slots; ++slot) {
                const auto resource = game::Resource_GetWithName(fill.type, static_cast<std::int16_t>(128 + slot));
                // Summing the sizes gives each of the 8,792 lookups a result that is used; a
                // lookup that finds nothing adds zero.
                bytes += resource ? resource->bytes.size() : 0;
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ScenarioLookupsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
