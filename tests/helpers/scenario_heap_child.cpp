// Helper program for the scenario memory tests: loads the scenario tables of the install root given
// as its argument (the support folder goes beside it) and prints the most heap the load held at
// once, in bytes, above what the program held before it. It replaces the global allocation
// functions to count every block, so it runs apart from the test program.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "core/install_root.hpp"
#include "core/platform_paths.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

// Each block carries its size in front of it, so that the release knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::size_t g_live = 0;
std::size_t g_peak = 0;

}  // namespace

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    g_live += size;
    if (g_live > g_peak)
        g_peak = g_live;
    return block + kHeader;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (p == nullptr)
        return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    g_live -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::filesystem::path root = argv[1];
    game::PlatformPathSource source;
    source.base_path = [] { return std::optional<std::string>(); };
    source.pref_path = [root](const std::string&, const std::string&) {
        return game::PlatformPrefPath{(root.parent_path() / "support").string() + "/", ""};
    };
    game::Platform_SetPathSourceForTesting(source);
    game::InstallRoot_SetConfigured(root);

    const std::size_t before = g_live;
    g_peak = g_live;
    {
        const auto tables = std::make_unique<game::ScenarioTables>();
        game::Scenario_LoadTables(*tables, nullptr, true);
    }
    std::printf("peak %zu\n", g_peak - before);
    return 0;
}
