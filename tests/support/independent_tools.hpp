// The independent programs the cross-checks run (ImageMagick, ffmpeg, lame, unar, macutils,
// Python with fontTools): found on the machine, or a missing one reported with its Debian package.
// `tools/setup --tests` installs them all. Under CI (the CI variable set) a missing program fails
// its test, because a cross-check that is skipped there can never fail; elsewhere the test skips.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace testkit {

// Debian's own Python: the distribution's packages (python3-fonttools) install into it.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// Whether the tests run under CI: the variable CI is set and not empty.
bool InContinuousIntegration();

// The first executable file called `name` in a folder of PATH.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

// Whether Debian's Python can import `module` (e.g. "fontTools.ttx").
bool SystemPythonHasModule(const std::string& module);

// The one message for a missing program: what is missing and the Debian package that provides it.
std::string MissingToolMessage(const std::string& what, const std::string& package);

}  // namespace testkit

// Ends the current test when `available` is false: a failure under CI, a skip elsewhere, either
// way naming the Debian package. Use it where GTEST_SKIP could stand (a test body or SetUp).
#define KT_REQUIRE_TOOL(available, what, package)                                                 \
    do {                                                                                          \
        if (!(available)) {                                                                       \
            if (::testkit::InContinuousIntegration()) {                                           \
                GTEST_FAIL() << ::testkit::MissingToolMessage((what), (package)) << " (CI is set)"; \
            } else {                                                                              \
                GTEST_SKIP() << ::testkit::MissingToolMessage((what), (package));                 \
            }                                                                                     \
        }                                                                                         \
    } while (false)
