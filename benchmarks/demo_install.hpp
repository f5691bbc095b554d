// The demo data written into a temporary install folder for the benchmarks that run over it: the
// headless drivers, the install root and a support folder of its own, all given back when it goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

#include "core/install_root.hpp"
#include "core/platform_paths.hpp"
#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"

namespace bench {

class DemoInstall {
public:
    DemoInstall() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_VIDEO_DRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIO_DRIVER", "dummy", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/kt-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        folder_ = pattern;
        if (!demo::DemoData_Write(folder_ / "Kal Tesk")) {
            return;
        }
        game::PlatformPathSource source;
        source.base_path = [] { return std::optional<std::string>(); };
        source.pref_path = [this](const std::string&, const std::string&) {
            return game::PlatformPrefPath{(folder_ / "support").string(), ""};
        };
        game::Platform_SetPathSourceForTesting(source);
        game::InstallRoot_SetConfigured(folder_ / "Kal Tesk");
        game::ResourceDb::ResetForTesting();
        written_ = true;
    }
    ~DemoInstall() {
        game::ResourceDb::ResetForTesting();
        game::InstallRoot_ResetForTesting();
        game::SupportFolder_ResetForTesting();
        game::Platform_ResetPathSourceForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DemoInstall(const DemoInstall&) = delete;
    DemoInstall& operator=(const DemoInstall&) = delete;

    // The demo data was written and the install root points at it.
    bool Written() const { return written_; }

private:
    std::filesystem::path folder_;
    bool written_ = false;
};

}  // namespace bench
