// Helper program for the path tests: prints the executable folder the media library reports and
// the support folder made from its preference path, one "name=value" line each.
#include <cstdio>

#include "core/install_root.hpp"
#include "core/platform_paths.hpp"

int main() {
    const auto base = game::Platform_GetBasePath();
    const auto support = game::SupportFolder_Resolve();
    std::printf("base=%s\n", base ? base->c_str() : "");
    std::printf("support=%s\n", support ? support->string().c_str() : "");
    return base && support ? 0 : 1;
}
