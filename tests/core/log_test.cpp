// Log: level names, the optional log file, the ring, brace handling and whole lines under threads.
#include "core/log.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/child_process.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using testkit::ChildOptions;
using testkit::HelperPath;
using testkit::RunChild;

// Tests the log from two sides. In-process cases read lines back through the capture or the ring
// snapshot; the others run a helper program and compare its standard error, and where one is set
// its log file, as exact text. The helper takes "write" with pairs of level and message, or
// "threads" with a line count. A separate process is needed where the environment selects the log
// file, since each case then starts with a log that has not been used.
struct LevelCase {
    int level;
    const char* name;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.level << " -> " << c.name;
}

class LogLevelNameTest : public ::testing::TestWithParam<LevelCase> {};

// Checks the name twice, from the lookup function and in the line the helper really prints, so the
// two cannot drift apart.
TEST_P(LogLevelNameTest, PrintsTheLevelNameBetweenBrackets) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(game::Log_LevelName(c.level), c.name);

    ChildOptions options;
    options.arguments = {"write", std::to_string(c.level), "message text"};
    const auto result = RunChild(HelperPath("kt_log_child"), options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, std::string("[") + c.name + "] message text\n");
}

// Levels outside the known range, above as well as below, must still print a line, under the name
// UNKNOWN.
INSTANTIATE_TEST_SUITE_P(Levels, LogLevelNameTest,
                         ::testing::Values(LevelCase{0, "DEBUG"}, LevelCase{1, "INFO"}, LevelCase{2, "WARN"},
                                           LevelCase{3, "ERROR"}, LevelCase{4, "TODO(decomp)"},
                                           LevelCase{7, "UNKNOWN"}, LevelCase{-1, "UNKNOWN"}));

TEST(LogFileTest, FileReceivesExactlyTheStandardErrorLinesAndIsTruncated) {
    testkit::TempDir dir;
    const auto log_path = dir / "run.log";
    testkit::WriteFile(log_path, std::string(5000, 'x'));  // must be truncated at the first call

    ChildOptions options;
    // The "{}" in the second message must come out unchanged: text written directly is not treated
    // as a format string.
    options.arguments = {"write", "1", "first line", "2", "second {} line", "4", "third"};
    options.environment["KALTESK_LOG_FILE"] = log_path.string();
    const auto result = RunChild(HelperPath("kt_log_child"), options);

    ASSERT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "[INFO] first line\n[WARN] second {} line\n[TODO(decomp)] third\n");
    // Equality with standard error also proves the truncation, since any of the 5000 old bytes
    // left over would make the file differ.
    EXPECT_EQ(testkit::ReadFileText(log_path), result.standard_error);
}

TEST(LogFileTest, EmptyVariableCreatesNoFile) {
    testkit::TempDir dir;
    ChildOptions options;
    options.arguments = {"write", "1", "hello"};
    // Set but empty is a different state from unset, and must not be taken as a file name.
    options.environment["KALTESK_LOG_FILE"] = std::string();
    // Running inside the empty folder makes a file created under a relative name show up in the
    // check below.
    options.working_directory = dir.Path();
    const auto result = RunChild(HelperPath("kt_log_child"), options);

    ASSERT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "[INFO] hello\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(LogFileTest, UnopenableFileIsSilentAndStandardErrorStillGetsTheLines) {
    testkit::TempDir dir;
    ChildOptions options;
    options.arguments = {"write", "3", "still here"};
    // The parent folder does not exist, so opening the file fails; the expected output has no
    // extra line about that.
    options.environment["KALTESK_LOG_FILE"] = (dir / "no-such-folder" / "x.log").string();
    const auto result = RunChild(HelperPath("kt_log_child"), options);

    ASSERT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "[ERROR] still here\n");
}

TEST(LogRingTest, KeepsTheLastThousandEntriesWithTheirSequenceNumbers) {
    testkit::LogCapture capture;
    const auto before = game::Log_Snapshot();
    // Sequence numbers continue from whatever this process logged before, so the expectations are
    // relative to the last one.
    const std::uint64_t base = before.empty() ? 0 : before.back().sequence;

    // One entry more than the ring holds: entry 1 is pushed out, leaving entries 2 to 1001 with
    // sequences base + 2 to base + 1001.
    for (int i = 1; i <= 1001; ++i) {
        game::Log_Write(game::kLogDebug, "entry " + std::to_string(i));
    }

    const auto ring = game::Log_Snapshot();
    ASSERT_EQ(ring.size(), game::kLogRingCapacity);
    EXPECT_EQ(ring.front().sequence, base + 2);
    EXPECT_EQ(ring.front().text, "entry 2");
    EXPECT_EQ(ring.back().sequence, base + 1001);
    EXPECT_EQ(ring.back().text, "entry 1001");
    EXPECT_EQ(ring.back().level, game::kLogDebug);
}

TEST(LogFrontEndTest, FormatsThroughTheFormatterSoDoubledBracesBecomeSingle) {
    testkit::LogCapture capture;
    game::Log_Info("{{}}");
    // The width 6 includes the "0x" prefix, so 0x12 is padded to "0x0012".
    game::Log_Warn("value {:#06x} and {{literal}}", 0x12u);
    game::Log_Error("{} and {}", std::string("a"), "b");
    game::Log_Todo("{}/{}", std::uint64_t{7}, std::uint64_t{8});

    const std::vector<std::string> expected = {"[INFO] {}", "[WARN] value 0x0012 and {literal}", "[ERROR] a and b",
                                               "[TODO(decomp)] 7/8"};
    EXPECT_EQ(capture.Lines(), expected);
}

// Each thread writes lines of a single repeated letter, so a line holding both letters, or a
// broken one, matches neither expected text.
TEST(LogThreadTest, LinesOfTwoThreadsNeverInterleave) {
    ChildOptions options;
    options.arguments = {"threads", "400"};
    const auto result = RunChild(HelperPath("kt_log_child"), options);
    ASSERT_EQ(result.exit_status, 0);

    const std::string line_a = "[INFO] " + std::string(200, 'a');
    const std::string line_b = "[INFO] " + std::string(200, 'b');
    std::istringstream lines(result.standard_error);
    std::string line;
    int count_a = 0;
    int count_b = 0;
    while (std::getline(lines, line)) {
        if (line == line_a) {
            ++count_a;
        } else if (line == line_b) {
            ++count_b;
        } else {
            ADD_FAILURE() << "mixed line: " << line.substr(0, 60);
        }
    }
    // The counts catch lines that were lost whole, which the comparison in the loop cannot see.
    EXPECT_EQ(count_a, 400);
    EXPECT_EQ(count_b, 400);
}

}  // namespace
