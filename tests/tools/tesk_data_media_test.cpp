// tesk-data rled and snd, end to end: a generated sheet and sound written as PAM frames and a WAV
// file, and the exit status when a resource is absent, refused or the arguments are wrong.
#include <gtest/gtest.h>

#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/rled_writer.hpp"
#include "kit/snd_writer.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Starts the tool once with the fixture's sandbox as its data home, so that a run does not depend
// on the user's own folders. It checks nothing itself: callers judge the exit status and the
// output.
testkit::ChildResult RunTool(const testkit::TempInstallRoot& sandbox, std::vector<std::string> arguments) {
    testkit::ChildOptions options;
    options.arguments = std::move(arguments);
    options.environment["XDG_DATA_HOME"] = (sandbox.Sandbox() / "xdg").string();
    options.environment["KALTESK_LOG_FILE"] = std::nullopt;
    return testkit::RunChild(KT_TESK_DATA_PATH, options);
}

std::string PamHeader(int width, int height) {
    return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
           "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
}

// Googletest builds a new fixture object for each test, so every test has its own install root and
// no output file of one test can be seen by another.
class TeskDataMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two 2 x 1 frames: red then blue, and green then nothing.
        kit::RledWriter sheet(2, 1);
        // Each pixel is a 5-5-5 colour: 0x7C00 has the five red bits set, 0x03E0 the green and
        // 0x001F the blue. A full five-bit channel must widen to 0xFF in the PAM file.
        const std::uint16_t red_blue[] = {0x7C00, 0x001F};
        // One pixel in a frame two pixels wide: the second is never written and must come out as
        // four zero bytes.
        const std::uint16_t green[] = {0x03E0};
        sheet.BeginFrame().Line().Pixels(red_blue).EndFrame();
        sheet.BeginFrame().Line().Pixels(green).EndFrame();
        const std::uint8_t samples[] = {0x80, 0xFF, 0x00};
        kit::QarnWriter core;
        // Ids 201 and 301 hold only zero bytes. They exist, so a request for them reaches the
        // decoder and fails there instead of at the lookup.
        core.Add(game::kRledResourceType, 200, sheet.Take())
            .Add(game::kRledResourceType, 201, Bytes(10, 0))
            .Add(game::kSndResourceType, 300, kit::SndWriter::Format1Standard(kit::SndRate(11025), samples))
            .Add(game::kSndResourceType, 301, Bytes(40, 0));
        sandbox.WriteCore(core.Build());
        root = sandbox.Root().string();
    }

    testkit::TempInstallRoot sandbox;
    std::string root;
};

TEST_F(TeskDataMediaTest, WritesEveryFrameOfASheetAsPam) {
    const fs::path frames = sandbox.Sandbox() / "frames";
    const auto result = RunTool(sandbox, {"rled", root, "200", frames.string()});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;

    const std::string first = testkit::ReadFileText(frames / "frame-000.pam");
    const std::string second = testkit::ReadFileText(frames / "frame-001.pam");
    // The explicit length 8 is needed because the pixel data contain zero bytes. Built from the
    // bare literal, the string would end at the first of them, after a single byte here.
    EXPECT_EQ(first, PamHeader(2, 1) + std::string("\xFF\x00\x00\xFF\x00\x00\xFF\xFF", 8));
    EXPECT_EQ(second, PamHeader(2, 1) + std::string("\x00\xFF\x00\xFF\x00\x00\x00\x00", 8));
    EXPECT_FALSE(fs::exists(frames / "frame-002.pam"));
}

TEST_F(TeskDataMediaTest, WritesASoundAsSixteenBitWav) {
    const fs::path wav = sandbox.Sandbox() / "sound.wav";
    const auto result = RunTool(sandbox, {"snd", root, "300", wav.string()});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;

    const Bytes bytes = testkit::ReadFileBytes(wav);
    // A 44-byte header and three samples of two bytes each. Stopping here on another size keeps
    // the reads below in range, the last of which touches byte 49.
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    const auto le16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    // Joins two little-endian halves, low half first. The rate 11025 is 0x2B11, stored as 11 2B 00
    // 00.
    const auto le32 = [&](std::size_t at) { return static_cast<std::uint32_t>(le16(at) | (le16(at + 2) << 16)); };
    EXPECT_EQ(le32(4), 42u);     // the RIFF size: everything after its own field
    EXPECT_EQ(le16(20), 1);      // PCM
    EXPECT_EQ(le16(22), 1);      // mono
    EXPECT_EQ(le32(24), 11025u);
    // 11025 samples a second times one channel times two bytes.
    EXPECT_EQ(le32(28), 22050u);  // bytes per second
    EXPECT_EQ(le16(32), 2);
    EXPECT_EQ(le16(34), 16);
    EXPECT_EQ(le32(40), 6u);
    // Offset-binary 0x80 is silence; 0xFF and 0x00 are the two full-scale ends.
    EXPECT_EQ(le16(44), 0x0000);
    // Flipping the top bit of 0xFF gives 0x7F, which fills both bytes of the wide sample. By the
    // same rule 0x80 becomes 0x0000 and 0x00 becomes 0x8080, which is -32640 when read as signed.
    EXPECT_EQ(le16(46), 0x7F7F);
    EXPECT_EQ(le16(48), 0x8080);
}

TEST_F(TeskDataMediaTest, AbsentRefusedAndBadArguments) {
    const std::string out = (sandbox.Sandbox() / "out").string();
    struct Run {
        std::vector<std::string> arguments;
        int exit_status;
        std::string error_text;
    };
    // The id 40000 does not fit a signed 16-bit resource id, so it counts as a wrong argument,
    // status 2, and not as an absent sound, status 1.
    const std::vector<Run> runs = {
        {{"rled", root, "201", out}, 1, "tesk-data: sprite sheet 201 could not be decoded"},
        {{"rled", root, "202", out}, 1, "tesk-data: no sprite sheet 202 in '" + root + "'"},
        {{"snd", root, "301", out}, 1, "tesk-data: snd 301 could not be decoded"},
        {{"snd", root, "128", out}, 1, "tesk-data: no snd 128 in '" + root + "'"},
        {{"snd", root, "40000", out}, 2, ""},
        {{"rled", root, "200"}, 2, ""},
    };
    for (const Run& run : runs) {
        // Reads the third argument without a check, so each row needs at least a command, a root
        // and an id.
        SCOPED_TRACE(run.arguments[0] + " " + run.arguments[2]);
        const auto result = RunTool(sandbox, run.arguments);
        EXPECT_EQ(result.exit_status, run.exit_status) << result.standard_error;
        if (!run.error_text.empty()) {
            EXPECT_NE(result.standard_error.find(run.error_text + "\n"), std::string::npos) << result.standard_error;
        }
    }
    // The runs that name an output share this path, so one check shows that no failure left a file
    // or folder behind.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
