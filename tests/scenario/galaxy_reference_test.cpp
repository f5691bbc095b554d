// The galaxy written by an independent Python writer, loaded in a child process that logs to a
// file: the same account as the C++-written galaxy, and grep finds the mission warnings with their
// single 0xEF byte in the log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "galaxy_fixture.hpp"
#include "kit/qarn_writer.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// A newline ends a line rather than separating two, so "a\nb\n" gives {"a", "b"} with no empty
// last entry, and empty text gives an empty vector.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct ChildLoad {
    std::vector<std::string> output;
    fs::path log_file;
};

// The log goes beside root, not inside it, so the loads from python/install and kit/install write
// separate load.log files. A non-zero exit is only an EXPECT because gtest's ASSERT macros need a
// void function; the caller still gets the output that was captured.
ChildLoad LoadInChild(const testkit::TempDir& dir, const fs::path& root) {
    testkit::ChildOptions options;
    options.arguments = {root.string()};
    const fs::path log_file = root.parent_path() / "load.log";
    options.environment["KALTESK_LOG_FILE"] = log_file.string();
    // Keeps the child's per-user data inside the temporary directory, away from that of whoever
    // runs the test.
    options.environment["XDG_DATA_HOME"] = (dir / "xdg").string();
    const testkit::ChildResult result = testkit::RunChild(testkit::HelperPath("kt_scenario_load_child"), options);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    return {SplitLines(result.standard_output), log_file};
}

TEST(GalaxyReferenceTest, BothWritersGiveOneGalaxyAndTheLogFileHoldsTheRawByte) {
    const fs::path python = "/usr/bin/python3";
    const fs::path grep = "/usr/bin/grep";
    ASSERT_TRUE(fs::exists(python)) << "the cross-check needs python3";
    ASSERT_TRUE(fs::exists(grep)) << "the cross-check needs grep";

    testkit::TempDir dir;
    const fs::path python_root = dir / "python" / "install";
    fs::create_directories(python_root);
    testkit::ChildOptions write;
    write.arguments = {std::string(KT_SCENARIO_TEST_SOURCE_DIR) + "/galaxy_reference_writer.py",
                       (python_root / "Tesk.rez").string()};
    const testkit::ChildResult written = testkit::RunChild(python, write);
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;

    const fs::path kit_root = dir / "kit" / "install";
    kit::QarnWriter writer;
    scenario_test::AddGalaxy(writer);
    writer.WriteTo(kit_root / "Tesk.rez");

    std::vector<std::string> expected = scenario_test::ExpectedGalaxyDescription();
    // The child prints this line after the galaxy description.
    expected.push_back("result false");
    const ChildLoad from_python = LoadInChild(dir, python_root);
    const ChildLoad from_kit = LoadInChild(dir, kit_root);
    EXPECT_EQ(from_python.output, expected);
    EXPECT_EQ(from_kit.output, expected);

    // Searched as raw bytes: "m", 0xEF, "sn" (the C locale keeps grep from reading UTF-8).
    testkit::ChildOptions search;
    // -F makes the brackets literal; as a regular expression, [WARN] would match a single letter.
    // -a prints the matching lines even though the stray byte can make the file look binary.
    search.arguments = {"-a", "-F",
                        "[WARN] m\xEF"
                        "sn",
                        from_python.log_file.string()};
    search.environment["LC_ALL"] = "C";
    const testkit::ChildResult found = testkit::RunChild(grep, search);
    // grep exits with 1 when nothing matches, so this also fails on a log without the warning.
    ASSERT_EQ(found.exit_status, 0) << found.standard_error;
    std::vector<std::string> warnings;
    for (const std::string& line : scenario_test::ExpectedGalaxyLogLines()) {
        // A prefix test: rfind from position 0 can match only at the start of the line.
        if (line.rfind("[WARN]", 0) == 0)
            warnings.push_back(line);
    }
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(SplitLines(found.standard_output), warnings);
}

}  // namespace
