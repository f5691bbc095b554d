// Replacing a file whole: the new bytes arrive complete, and a failure at any step leaves the old
// file byte for byte and no temporary file behind.
#include "core/file_replace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using game::FileReplaceStatus;
using game::FileReplaceStep;

// Copies exactly the characters of the text and no terminator, so the length of the literal is the
// size the replaced file must have.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Directory iteration has no guaranteed order, so the names are sorted before they are compared.
// Comparing the whole listing catches a leftover file whatever it is called.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FileReplaceTest : public ::testing::Test {
protected:
    // The fault hook is set through a free function and so outlives the fixture. Clearing it here,
    // which also happens after a failed assertion, keeps a fault out of the next test and drops a
    // lambda whose captured local is already gone.
    void TearDown() override { game::File_SetReplaceFaultForTesting({}); }

    testkit::TempDir dir;
};

TEST_F(FileReplaceTest, CreatesAndReplacesWholeFiles) {
    const fs::path path = dir / "prefs.bin";
    ASSERT_EQ(game::File_ReplaceContents(path, Bytes("first version, longer")), FileReplaceStatus::Replaced);
    EXPECT_EQ(testkit::ReadFileText(path), "first version, longer");

    ASSERT_EQ(game::File_ReplaceContents(path, Bytes("second")), FileReplaceStatus::Replaced);
    EXPECT_EQ(testkit::ReadFileText(path), "second") << "the shorter text leaves nothing of the longer one";
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"prefs.bin"}));

    // Empty content is a valid replacement: the call must report Replaced and truncate the file,
    // not treat the request as nothing to do.
    ASSERT_EQ(game::File_ReplaceContents(path, {}), FileReplaceStatus::Replaced);
    EXPECT_TRUE(testkit::ReadFileBytes(path).empty());
}

// One injected failure: the step that is made to fail and the status the caller must then get.
// Only a failure at Open gives OpenFailed; the other four steps all give WriteFailed.
struct FaultCase {
    const char* name;
    FileReplaceStep step;
    FileReplaceStatus status;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultCase.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FileReplaceFaultTest : public FileReplaceTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FileReplaceFaultTest, OldFileSurvivesAndNoTemporaryFileIsLeft) {
    const fs::path path = dir / "Kal Tesk Prefs.prf";
    // The zero bytes and 0xFF would expose any handling of the old content as text.
    const std::vector<std::uint8_t> old_bytes = {0x69, 0x00, 0x01, 0x00, 0xFF, 0x10};
    testkit::WriteFile(path, old_bytes);
    std::vector<FileReplaceStep> asked;
    // Returning true makes the asked step fail. The list is captured by reference, so it must live
    // until the replace call below has returned.
    game::File_SetReplaceFaultForTesting([&asked](FileReplaceStep step) {
        asked.push_back(step);
        return step == GetParam().step;
    });

    EXPECT_EQ(game::File_ReplaceContents(path, Bytes("new content that never lands")), GetParam().status);
    EXPECT_EQ(testkit::ReadFileBytes(path), old_bytes);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"Kal Tesk Prefs.prf"}));
    // Fatal on purpose, because back() on an empty vector is undefined.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), GetParam().step) << "no step runs after the one that failed";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FileReplaceFaultTest,
    ::testing::Values(FaultCase{"Open", FileReplaceStep::Open, FileReplaceStatus::OpenFailed},
                      FaultCase{"Write", FileReplaceStep::Write, FileReplaceStatus::WriteFailed},
                      FaultCase{"Close", FileReplaceStep::Close, FileReplaceStatus::WriteFailed},
                      FaultCase{"Verify", FileReplaceStep::Verify, FileReplaceStatus::WriteFailed},
                      FaultCase{"Rename", FileReplaceStep::Rename, FileReplaceStatus::WriteFailed}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Failures the file system itself produces, whoever runs the test.
TEST_F(FileReplaceTest, RealFailuresAreReportedByStep) {
    // A folder where the file should be: the temporary file is written, the rename is refused.
    const fs::path occupied = dir / "occupied";
    // The child gives the folder content, so the check after the call shows that the folder was
    // not emptied or swapped.
    fs::create_directories(occupied / "inside");
    EXPECT_EQ(game::File_ReplaceContents(occupied, Bytes("x")), FileReplaceStatus::WriteFailed);
    EXPECT_TRUE(fs::is_directory(occupied / "inside"));
    EXPECT_FALSE(fs::exists(game::File_ReplacementTempPath(occupied)));

    // No folder to write into: the temporary file cannot be created.
    EXPECT_EQ(game::File_ReplaceContents(dir / "missing" / "file", Bytes("x")), FileReplaceStatus::OpenFailed);
    // The call must not create missing parent folders on its way to failing.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(FileReplaceTest, StaleTemporaryFileIsReplacedToo) {
    const fs::path path = dir / "settings.ini";
    // The stale text is longer than the four new bytes, so a temporary file opened without
    // truncation would carry its tail into settings.ini.
    testkit::WriteFile(game::File_ReplacementTempPath(path), "left over from a crash, much longer than the new text");
    ASSERT_EQ(game::File_ReplaceContents(path, Bytes("a=1\n")), FileReplaceStatus::Replaced);
    EXPECT_EQ(testkit::ReadFileText(path), "a=1\n");
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"settings.ini"}));
}

}  // namespace
