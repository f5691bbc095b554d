// Writing the demo install folder from its seed, against copying the same files: the generator
// should cost a small multiple of the copy, far below the few seconds a player waits for.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "demo_data/demo_data.hpp"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the run, removed at exit.
const fs::path& Scratch() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "kaltesk-bench-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        const fs::path folder = made != nullptr ? fs::path(made) : fs::temp_directory_path() / "kaltesk-bench-demo";
        std::atexit([] { fs::remove_all(Scratch()); });
        return folder;
    }();
    return path;
}

void BM_DemoWrite(benchmark::State& state) {
    for (auto _ : state) {
        const auto contents = demo::DemoData_Write(Scratch() / "written");
        benchmark::DoNotOptimize(contents);
        if (!contents) state.SkipWithError("the demo data could not be written");
    }
}
BENCHMARK(BM_DemoWrite)->Unit(benchmark::kMillisecond);

// The baseline: the same files copied from an earlier write.
void BM_DemoCopyBaseline(benchmark::State& state) {
    const auto contents = demo::DemoData_Write(Scratch() / "source");
    if (!contents) {
        state.SkipWithError("the demo data could not be written");
        return;
    }
    for (auto _ : state) {
        for (const fs::path& file : contents->files) {
            fs::create_directories((Scratch() / "copy" / file).parent_path());
            fs::copy_file(Scratch() / "source" / file, Scratch() / "copy" / file, fs::copy_options::overwrite_existing);
        }
    }
}
BENCHMARK(BM_DemoCopyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
