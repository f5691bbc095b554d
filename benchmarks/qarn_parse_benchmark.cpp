// QARN parsing against reading the same file from a warm cache, and the cost of one lookup in a
// database of that size. The archive: about 40 MB, 20,000 resources in 20 types.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/install_root.hpp"
#include "core/platform_paths.hpp"
#include "core/qarn_archive.hpp"
#include "core/resource_db.hpp"
#include "kit/qarn_writer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kTypeCount = 20;
constexpr int kPerType = 1000;
constexpr std::size_t kDataSize = 1800;  // 20,000 x 1800 bytes plus a 5.3 MB map: about 41 MB

game::ResType TypeCode(int k) {
    return game::FourCC('T', 'Y', 'P', static_cast<std::uint8_t>('A' + k));
}

// The install root with one large "Tesk.rez", written once per run and removed at exit.
class LargeArchive {
public:
    LargeArchive() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/kt-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        kit::QarnWriter writer;
        std::vector<std::uint8_t> data(kDataSize);
        for (int k = 0; k < kTypeCount; ++k) {
            for (int i = 0; i < kPerType; ++i) {
                data[0] = static_cast<std::uint8_t>(i);
                writer.Add(TypeCode(k), static_cast<std::int16_t>(128 + i), data, "resource " + std::to_string(i));
            }
        }
        writer.WriteTo(File());
    }
    ~LargeArchive() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& Root() const { return root_; }
    fs::path File() const { return root_ / "Tesk.rez"; }

private:
    fs::path root_;
};

const LargeArchive& Archive() {
    static const LargeArchive archive;
    return archive;
}

void BM_QarnFileRead(benchmark::State& state) {
    const fs::path file = Archive().File();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = game::File_ReadAll(file);
        size = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_QarnFileRead)->Unit(benchmark::kMillisecond);

// The reported time is the parse alone; each iteration also reads the file and the counter
// parse_over_read compares the two from this same run.
void BM_QarnParse(benchmark::State& state) {
    const fs::path file = Archive().File();
    using Clock = std::chrono::steady_clock;
    double read_seconds = 0;
    double parse_seconds = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto bytes = game::File_ReadAll(file);
        const auto t1 = Clock::now();
        if (!bytes) {
            state.SkipWithError("the archive could not be read");
            break;
        }
        const std::uint8_t* data = bytes->data();
        auto archive = game::QarnArchive_Parse(std::move(*bytes), file);
        const auto t2 = Clock::now();
        if (!archive || archive->bytes.data() != data) {
            state.SkipWithError("the archive did not keep the moved-in buffer");
            break;
        }
        entries = archive->entries.size();
        const double parse = std::chrono::duration<double>(t2 - t1).count();
        read_seconds += std::chrono::duration<double>(t1 - t0).count();
        parse_seconds += parse;
        state.SetIterationTime(parse);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["read_ms"] = 1000 * read_seconds / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["parse_over_read"] = read_seconds > 0 ? parse_seconds / read_seconds : 0;
}
BENCHMARK(BM_QarnParse)->UseManualTime()->Unit(benchmark::kMillisecond);

// One lookup by (type, id) in a database holding the large archive: the first type's first id,
// the last type's last id, and a miss, which scans every entry.
void BM_ResourceLookup(benchmark::State& state) {
    game::PlatformPathSource source;
    source.base_path = [] { return std::optional<std::string>(); };
    source.pref_path = [](const std::string&, const std::string&) {
        return game::PlatformPrefPath{(Archive().Root() / "support").string(), ""};
    };
    game::Platform_SetPathSourceForTesting(source);
    game::InstallRoot_SetConfigured(Archive().Root());
    game::ResourceDb::ResetForTesting();
    game::ResourceDb::Instance().EnsureOpen();

    const int which = static_cast<int>(state.range(0));
    const game::ResType type = which == 0 ? TypeCode(0) : TypeCode(kTypeCount - 1);
    const std::int16_t id = which == 0 ? 128 : which == 1 ? static_cast<std::int16_t>(128 + kPerType - 1) : 127;
    for (auto _ : state) {
        auto bytes = game::Resource_GetBytes(type, id);
        benchmark::DoNotOptimize(bytes);
    }
    game::ResourceDb::ResetForTesting();
    game::InstallRoot_ResetForTesting();
    game::SupportFolder_ResetForTesting();
    game::Platform_ResetPathSourceForTesting();
}
BENCHMARK(BM_ResourceLookup)->Arg(0)->Arg(1)->Arg(2)->ArgName("first_last_miss")->Unit(benchmark::kMicrosecond);

}  // namespace
