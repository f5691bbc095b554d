// Helper program for the scenario load tests: loads the scenario tables of the install root given
// as its argument (the support folder goes beside it) and prints the test galaxy's account, one
// line each, then the loader's result. The log goes wherever KALTESK_LOG_FILE says.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/install_root.hpp"
#include "core/platform_paths.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/scenario/galaxy_description.hpp"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::filesystem::path root = argv[1];
    game::PlatformPathSource source;
    source.base_path = [] { return std::optional<std::string>(); };
    source.pref_path = [root](const std::string&, const std::string&) {
        return game::PlatformPrefPath{(root.parent_path() / "support").string() + "/", ""};
    };
    game::Platform_SetPathSourceForTesting(source);
    game::InstallRoot_SetConfigured(root);

    game::ScenarioTables tables;
    const bool result = game::Scenario_LoadTables(tables, nullptr, true);
    for (const std::string& line : testkit::DescribeGalaxy(tables, testkit::TestGalaxyIds())) {
        std::printf("%s\n", line.c_str());
    }
    std::printf("result %s\n", result ? "true" : "false");
    return 0;
}
