// rlëD decoder: token rules, colour widening, all-or-nothing sheets, the size limits, and a
// cross-check against an independent encoder written in Python.
#include "core/rled_decoder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "kit/byte_writer.hpp"
#include "kit/rled_writer.hpp"
#include "support/child_process.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;
using kit::RledWriter;

// Colours are 16-bit words with five bits per channel: red in bits 10 to 14, green in 5 to 9 and
// blue in 0 to 4. These three have one channel at its maximum of 31, which widens to 255.
constexpr std::uint16_t kRed = 0x7C00;
constexpr std::uint16_t kGreen = 0x03E0;
constexpr std::uint16_t kBlue = 0x001F;
constexpr Rgba kRedPixel = {255, 0, 0, 255};
constexpr Rgba kGreenPixel = {0, 255, 0, 255};
constexpr Rgba kBluePixel = {0, 0, 255, 255};
// What the decoder must leave where no pixel is drawn: zero in all four channels, so skipped
// pixels are fully transparent.
constexpr Rgba kUntouched = {0, 0, 0, 0};

// Frames are stored row by row with four bytes per pixel. In a sheet 4 wide, x 1 and y 2 start at
// byte (2 * 4 + 1) * 4 = 36. The at() calls make a bad probe or a short frame throw instead of
// reading outside the buffer.
Rgba PixelAt(const game::DecodedRled& sheet, std::size_t frame, int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y * sheet.width + x) * 4;
    const auto& f = sheet.frames.at(frame);
    return {f.at(at), f.at(at + 1), f.at(at + 2), f.at(at + 3)};
}

struct Probe {
    std::size_t frame;
    int x;
    int y;
    Rgba rgba;
};

struct RledCase {
    std::string name;
    // A function and not the bytes themselves, so the list of cases stays cheap to create and copy
    // while tests are registered. The large sheets are built when their own test runs.
    std::function<Bytes()> build;
    bool decodes = false;
    int width = 0;
    int height = 0;
    std::size_t frame_count = 0;
    std::vector<Probe> probes;
};

void PrintTo(const RledCase& c, std::ostream* os) {
    *os << c.name;
}

// The zeros are placeholders: when decodes is false the test returns before it looks at size,
// frame count or probes.
RledCase Refused(std::string name, std::function<Bytes()> build) {
    return {std::move(name), std::move(build), false, 0, 0, 0, {}};
}

// A sheet of `frames` frames of width x 1 whose single line is left empty.
Bytes EmptyLineSheet(std::uint16_t width, std::uint16_t frames) {
    // A frame costs 8 bytes here, 4 for the line token and 4 for the end token, whatever its
    // width. Very large decoded sizes can thus be requested from a small resource.
    RledWriter w(width, 1);
    for (int i = 0; i < frames; ++i) w.BeginFrame().Line().EndFrame();
    return w.Take();
}

std::vector<RledCase> RledCases() {
    std::vector<RledCase> cases;
    // A line's count covers the bytes after its own token: 4 for the pixel token and 4 for one
    // 16-bit pixel with padding make the 8 given here.
    cases.push_back({"OnePixel",
                     [] {
                         const std::uint16_t px[] = {kRed};
                         return RledWriter(1, 1).BeginFrame().LineWithCount(8).Pixels(px).EndFrame().Take();
                     },
                     true, 1, 1, 1, {{0, 0, 0, kRedPixel}}});
    cases.push_back({"RepeatAlternatesItsTwoValues",
                     [] { return RledWriter(4, 1).BeginFrame().Line().Repeat(4, kBlue, kGreen).EndFrame().Take(); },
                     true, 4, 1, 1,
                     {{0, 0, 0, kBluePixel}, {0, 1, 0, kGreenPixel}, {0, 2, 0, kBluePixel}, {0, 3, 0, kGreenPixel}}});
    // Skips are counted in bytes, two to a pixel. A skip of 3 halves to 1, so the red pixel lands
    // in column 1 and column 0 stays untouched.
    cases.push_back({"OddSkipIsDroppedByTheHalving",
                     [] {
                         const std::uint16_t px[] = {kRed};
                         return RledWriter(4, 1).BeginFrame().Line().Skip(3).Pixels(px).EndFrame().Take();
                     },
                     true, 4, 1, 1, {{0, 0, 0, kUntouched}, {0, 1, 0, kRedPixel}, {0, 2, 0, kUntouched}}});
    // A channel widens as value * 255 / 31, rounded down: 10 gives 82, 20 gives 164, 3 gives 24
    // and 1 gives 8. The first line is left empty on purpose, so the pixels must appear in the
    // second row.
    cases.push_back({"ChannelsWidenByIntegerDivisionAndBit15IsIgnored",
                     [] {
                         const std::uint16_t px[] = {0x8000 | (10 << 10) | (20 << 5) | 3, 0x7FFF, 0x0421};
                         return RledWriter(3, 2).BeginFrame().Line().Line().Pixels(px).EndFrame().Take();
                     },
                     true, 3, 2, 1,
                     {{0, 0, 0, kUntouched}, {0, 2, 0, kUntouched}, {0, 0, 1, {82, 164, 24, 255}},
                      {0, 1, 1, {255, 255, 255, 255}}, {0, 2, 1, {8, 8, 8, 255}}}});
    // Decoding stops after the number of frames in the header, so the junk is not read as another
    // token.
    cases.push_back({"FramesFollowEachOtherAndTrailingBytesAreIgnored",
                     [] {
                         const std::uint16_t px[] = {kGreen, kBlue};
                         const Bytes junk = {0x07, 0xFF, 0xFF, 0xFF, 0x01};
                         return RledWriter(2, 1)
                             .BeginFrame().Line().Repeat(2, kRed, kRed).EndFrame()
                             .BeginFrame().Line().Pixels(px).EndFrame()
                             .Raw(junk).Take();
                     },
                     true, 2, 1, 2, {{0, 1, 0, kRedPixel}, {1, 0, 0, kGreenPixel}, {1, 1, 0, kBluePixel}}});
    // One pixel and a skip of 2 bytes end at column 2, which equals the width. That is accepted
    // because nothing is drawn there.
    cases.push_back({"SkipToTheLineEndIsAllowed",
                     [] {
                         const std::uint16_t px[] = {kBlue};
                         return RledWriter(2, 1).BeginFrame().Line().Pixels(px).Skip(2).EndFrame().Take();
                     },
                     true, 2, 1, 1, {{0, 0, 0, kBluePixel}, {0, 1, 0, kUntouched}}});

    // A bad frame anywhere refuses the whole sheet, even after good ones.
    cases.push_back(Refused("OneLineTooFewFailsTheSheet", [] {
        return RledWriter(1, 2)
            .BeginFrame().Line().Line().EndFrame()
            .BeginFrame().Line().EndFrame().Take();
    }));
    cases.push_back(Refused("OneLineTooMany", [] {
        return RledWriter(1, 1).BeginFrame().Line().Line().EndFrame().Take();
    }));
    // The line announces 12 bytes but holds 8, a 4-byte token and two pixels. The shortfall can be
    // noticed only when something closes the line: here the next line token, in the case after
    // this one the end token.
    cases.push_back(Refused("UnderfilledLineFailsAtTheNextLineStart", [] {
        const std::uint16_t px[] = {kRed, kRed};
        return RledWriter(2, 2).BeginFrame().LineWithCount(12).Pixels(px).Line().EndFrame().Take();
    }));
    cases.push_back(Refused("UnderfilledLineFailsAtTheEndToken", [] {
        const std::uint16_t px[] = {kRed, kRed};
        return RledWriter(2, 1).BeginFrame().LineWithCount(12).Pixels(px).EndFrame().Take();
    }));
    // A count of 4 covers the pixel token alone. The pixels would fit the frame's width, so the
    // refusal comes from the line's byte count.
    cases.push_back(Refused("PixelDataPastTheLineEnd", [] {
        const std::uint16_t px[] = {kRed, kRed};
        return RledWriter(2, 1).BeginFrame().LineWithCount(4).Pixels(px).EndFrame().Take();
    }));
    cases.push_back(Refused("PixelsPastTheFrameWidth", [] {
        const std::uint16_t px[] = {kRed, kRed, kRed};
        return RledWriter(2, 1).BeginFrame().Line().Pixels(px).EndFrame().Take();
    }));
    // The skip moves one column on, and two more pixels would end at 3 in a frame 2 wide.
    cases.push_back(Refused("SkipThenPixelsPastTheFrameWidth", [] {
        const std::uint16_t px[] = {kRed, kRed};
        return RledWriter(2, 1).BeginFrame().Line().Skip(2).Pixels(px).EndFrame().Take();
    }));
    cases.push_back(Refused("RepeatPastTheFrameWidth", [] {
        return RledWriter(3, 1).BeginFrame().Line().Skip(1).Repeat(3, kRed, kRed).EndFrame().Take();
    }));
    // Three bytes are not a whole number of pixels. The data is already padded to 4 bytes and
    // would fit the width, so the odd count is the sole fault; the raw token is used to write it
    // exactly.
    cases.push_back(Refused("OddPixelCount", [] {
        const Bytes data = {0x7C, 0x00, 0x00, 0x00};
        return RledWriter(2, 1).BeginFrame().Line().Token(2, 3).Raw(data).EndFrame().Take();
    }));
    cases.push_back(Refused("OddRepeatCount", [] {
        const Bytes data = {0x7C, 0x00, 0x7C, 0x00};
        return RledWriter(2, 1).BeginFrame().Line().Token(4, 3).Raw(data).EndFrame().Take();
    }));
    cases.push_back(Refused("PixelsBeforeAnyLine", [] {
        const std::uint16_t px[] = {kRed};
        return RledWriter(1, 1).BeginFrame().Pixels(px).Line().EndFrame().Take();
    }));
    cases.push_back(Refused("UnknownOperation", [] {
        return RledWriter(1, 1).BeginFrame().Line().Token(5, 0).EndFrame().Take();
    }));
    // The declared 64 bytes reach beyond the end of the resource, so the line cannot be complete.
    cases.push_back(Refused("LineCountPastTheResource", [] {
        return RledWriter(1, 1).BeginFrame().LineWithCount(64).EndFrame().Take();
    }));
    cases.push_back(Refused("FrameWithoutEndToken", [] { return RledWriter(1, 1).BeginFrame().Line().Take(); }));
    cases.push_back(Refused("Depth8", [] {
        return RledWriter(1, 1).SetDepth(8).BeginFrame().Line().EndFrame().Take();
    }));
    cases.push_back(Refused("ZeroFrames", [] {
        return RledWriter(1, 1).SetFrameCount(0).BeginFrame().Line().EndFrame().Take();
    }));
    cases.push_back(Refused("ZeroWidth", [] { return RledWriter(0, 1).BeginFrame().Line().EndFrame().Take(); }));
    // One byte less than the 16-byte header, after which the first frame would begin.
    cases.push_back(Refused("HeaderCutShort", [] {
        Bytes bytes = RledWriter(1, 1).BeginFrame().Line().EndFrame().Take();
        bytes.resize(15);
        return bytes;
    }));
    cases.push_back(Refused("FrameCountAboveAQuarterOfTheSize", [] {
        // 24 bytes: a quarter is 6 frames.
        RledWriter w(1, 1);
        w.SetFrameCount(7).BeginFrame().Line().EndFrame();
        return w.Take();
    }));

    // Size limits: a side above 4096, or more than 256 MiB of frames in all, is refused before decoding.
    cases.push_back({"WidestAllowedSide",
                     [] {
                         return RledWriter(4096, 1).BeginFrame().Line().Repeat(4096, kRed, kGreen).EndFrame().Take();
                     },
                     true, 4096, 1, 1, {{0, 4094, 0, kRedPixel}, {0, 4095, 0, kGreenPixel}}});
    cases.push_back(Refused("WidthAboveTheLimit", [] {
        return RledWriter(4097, 1).BeginFrame().Line().Repeat(4097, kRed, kGreen).EndFrame().Take();
    }));
    // The lines are really written, so the sheet is complete and nothing but its height can cause
    // the refusal.
    cases.push_back(Refused("HeightAboveTheLimit", [] {
        RledWriter w(1, 4097);
        w.BeginFrame();
        for (int i = 0; i < 4097; ++i) w.Line();
        return w.EndFrame().Take();
    }));
    // A frame takes 4096 * 1 * 4 = 16384 bytes, and 16384 such frames make exactly 256 MiB, which
    // is still allowed. The next case adds a single frame and must be refused. The probe looks at
    // the last frame to show that it exists.
    cases.push_back({"FramesUpToTheTotalLimit", [] { return EmptyLineSheet(4096, 16384); }, true, 4096, 1, 16384,
                     {{16383, 0, 0, kUntouched}}});
    cases.push_back(Refused("FramesAboveTheTotalLimit", [] { return EmptyLineSheet(4096, 16385); }));
    return cases;
}

class RledDecodeTest : public ::testing::TestWithParam<RledCase> {};

TEST_P(RledDecodeTest, DecodesOrRefusesTheWholeSheetSilently) {
    const RledCase& c = GetParam();
    const Bytes bytes = c.build();
    testkit::LogCapture capture;
    const auto sheet = game::Rled_Decode(bytes);
    EXPECT_TRUE(capture.Lines().empty());

    if (!c.decodes) {
        EXPECT_FALSE(sheet.has_value());
        return;
    }
    // A fatal check, because the lines below dereference the sheet. The frame count is checked the
    // same way before the probes index into the frames.
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->width, c.width);
    EXPECT_EQ(sheet->height, c.height);
    ASSERT_EQ(sheet->frames.size(), c.frame_count);
    for (const auto& frame : sheet->frames) {
        // Frames have their full size even when their lines draw nothing.
        EXPECT_EQ(frame.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4);
    }
    for (const Probe& p : c.probes) {
        EXPECT_EQ(PixelAt(*sheet, p.frame, p.x, p.y), p.rgba) << "frame " << p.frame << " at " << p.x << "," << p.y;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so a new case needs a name that meets both rules.
INSTANTIATE_TEST_SUITE_P(Sheets, RledDecodeTest, ::testing::ValuesIn(RledCases()),
                         [](const ::testing::TestParamInfo<RledCase>& info) { return info.param.name; });

TEST(RledDecodeFrameTest, AdvancesPastEachEndTokenAndChecksTheBufferSize) {
    const std::uint16_t px[] = {kGreen};
    const Bytes bytes = RledWriter(1, 1)
                            .BeginFrame().Line().Repeat(1, kRed, kBlue).EndFrame()
                            .BeginFrame().Line().Pixels(px).EndFrame().Take();
    // Frame data begins after the 16-byte header. The first frame then takes 4 bytes for the line
    // token, 8 for the repeat token with its two colours and 4 for the end token, which moves the
    // position to 32. The second call continues from there.
    std::size_t position = 16;
    Bytes frame(4, 0);
    ASSERT_TRUE(game::Rled_DecodeFrame(bytes, position, 1, 1, frame));
    EXPECT_EQ(position, 16u + 4 + 8 + 4);
    EXPECT_EQ(frame, Bytes(kRedPixel.begin(), kRedPixel.end()));

    // Cleared so that the red pixel of the first frame cannot stand in for a pixel the second call
    // should have written.
    frame.assign(4, 0);
    ASSERT_TRUE(game::Rled_DecodeFrame(bytes, position, 1, 1, frame));
    EXPECT_EQ(position, bytes.size());
    EXPECT_EQ(frame, Bytes(kGreenPixel.begin(), kGreenPixel.end()));

    // A buffer of the wrong size, or no bytes left, is refused without writing.
    std::size_t start = 16;
    // A 1 x 1 frame needs exactly 4 bytes.
    Bytes small(3, 0);
    EXPECT_FALSE(game::Rled_DecodeFrame(bytes, start, 1, 1, small));
    EXPECT_FALSE(game::Rled_DecodeFrame(bytes, position, 1, 1, frame));
}

TEST(RledWriterTest, ImageFramesRoundTripThroughTheDecoder) {
    // Transparent gaps, a long run of one colour and single pixels in one line.
    constexpr int kWidth = 9;
    const std::array<Rgba, kWidth> row = {kUntouched, kRedPixel,  kRedPixel,  kRedPixel, kRedPixel,
                                          kBluePixel, kUntouched, kGreenPixel, kUntouched};
    Bytes rgba;
    for (int y = 0; y < 2; ++y) {
        for (const Rgba& p : row) rgba.insert(rgba.end(), p.begin(), p.end());
    }
    const auto sheet = game::Rled_Decode(RledWriter(kWidth, 2).ImageFrame(rgba).ImageFrame(rgba).Take());
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->frames.size(), 2u);
    // Compares whole buffers, so the zero bytes of the transparent gaps must survive as well as
    // the colours. That works because each colour used has channels of 0 or 255, which five bits
    // represent exactly.
    EXPECT_EQ(sheet->frames[0], rgba);
    EXPECT_EQ(sheet->frames[1], rgba);
}

// The independent encoder reads RGBA frames as PAM files and writes a sheet with its own token choices.
void WritePam(const std::filesystem::path& path, int width, int height, const Bytes& rgba) {
    // A PAM file is a text header ended by ENDHDR and a newline, followed directly by the raw
    // samples, four per pixel here, with no padding between rows.
    kit::ByteWriter w;
    w.Text("P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
           "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
    w.Bytes(rgba);
    testkit::WriteFile(path, w.Data());
}

// Opaque pixels in exactly representable colours, transparent pixels all zero; rows mix gaps, runs of one
// colour, alternating pairs and noise, and one row is left fully transparent.
Bytes MakeTestImage(int width, int height, std::uint32_t seed) {
    // The standard fixes the sequence of this generator for a given seed. Taking remainders
    // instead of using a distribution class, whose results may differ between libraries, keeps the
    // images the same everywhere.
    std::mt19937 random(seed);
    // Picks one of the 32 channel levels and widens it by the decoder's own rule, for example 10
    // to 82. Other values would be lost in the 5-bit encoding, and the decoded image could not
    // equal this one.
    auto five = [&] { return static_cast<std::uint8_t>(random() % 32 * 255 / 31); };
    auto colour = [&] { return Rgba{five(), five(), five(), 255}; };
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            // Runs are 1 to 7 pixels long and shortened at the right edge, so a row gets exactly
            // its width.
            const int length = std::min<int>(1 + static_cast<int>(random() % 7), width - x);
            const unsigned kind = y == 3 ? 0 : random() % 4;
            const Rgba a = colour();
            const Rgba b = colour();
            for (int i = 0; i < length; ++i) {
                // Kind 0 is a gap, 1 a run of one colour, 2 two colours in turn and 3 a new colour
                // for each pixel.
                const Rgba p = kind == 0 ? kUntouched : kind == 1 ? a : kind == 2 ? (i % 2 ? b : a) : colour();
                rgba.insert(rgba.end(), p.begin(), p.end());
            }
            x += length;
        }
    }
    return rgba;
}

TEST(RledCrossCheckTest, SheetsOfTheIndependentEncoderDecodeToTheirImages) {
    const std::filesystem::path python = "/usr/bin/python3";
    // A missing interpreter fails the test instead of skipping it, so the cross-check cannot drop
    // out unnoticed.
    ASSERT_TRUE(std::filesystem::exists(python)) << "the cross-check needs python3";
    testkit::TempDir dir;
    constexpr int kWidth = 37;
    constexpr int kHeight = 11;
    // Different seeds give different images, so frames returned in the wrong order would be
    // noticed.
    const std::vector<Bytes> images = {MakeTestImage(kWidth, kHeight, 1), MakeTestImage(kWidth, kHeight, 2),
                                       MakeTestImage(kWidth, kHeight, 3)};
    testkit::ChildOptions options;
    // The script gets the output path first and then one image path per frame. The loop below
    // appends them in frame order, which the final comparison relies on.
    options.arguments = {KT_CORE_TEST_SOURCE_DIR "/rled_reference_encoder.py", (dir / "sheet.rled").string()};
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto path = dir / ("frame-" + std::to_string(i) + ".pam");
        WritePam(path, kWidth, kHeight, images[i]);
        options.arguments.push_back(path.string());
    }
    const auto result = testkit::RunChild(python, options);
    // Fatal, since without a successful run there is no sheet worth decoding; the script's error
    // output explains the failure.
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;

    const auto sheet = game::Rled_Decode(testkit::ReadFileBytes(dir / "sheet.rled"));
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->width, kWidth);
    EXPECT_EQ(sheet->height, kHeight);
    ASSERT_EQ(sheet->frames.size(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(sheet->frames[i], images[i]) << "frame " << i;
    }
}

// Decoding runs in a helper program that records the largest single allocation.
struct AllocationReport {
    bool decoded = false;
    std::size_t largest = 0;
};

// A separate process keeps the allocations of the test framework and of this test out of the
// measurement. The sheet goes over as a file, and the answer comes back as one line of text.
AllocationReport DecodeInHelper(const Bytes& sheet) {
    testkit::TempDir dir;
    testkit::WriteFile(dir / "sheet.rled", sheet);
    testkit::ChildOptions options;
    options.arguments = {(dir / "sheet.rled").string()};
    const auto result = testkit::RunChild(testkit::HelperPath("kt_rled_alloc_child"), options);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    AllocationReport report;
    // %llu requires exactly this type, which std::size_t need not be, so the value is converted
    // after parsing.
    unsigned long long largest = 0;
    int decoded = 0;
    EXPECT_EQ(std::sscanf(result.standard_output.c_str(), "decoded %d largest %llu", &decoded, &largest), 2)
        << result.standard_output;
    report.decoded = decoded != 0;
    report.largest = static_cast<std::size_t>(largest);
    return report;
}

TEST(RledLimitTest, FramesAreNotAllocatedWhenTheBytesLeftCannotHoldThem) {
    // 4096 x 4096 x 4 frames is within the total limit, but 16 bytes of tokens cannot hold 4097 lines.
    RledWriter bomb(4096, 4096);
    // The other limits let this sheet through: four frames of 64 MiB make exactly 256 MiB, and a
    // quarter of its 32 bytes allows 8 frames. The refusal must come from comparing the lines
    // needed, at 4 bytes each, with the bytes left.
    bomb.SetFrameCount(4).BeginFrame().Line().EndFrame().BeginFrame().Line().EndFrame();
    const AllocationReport refused = DecodeInHelper(bomb.Take());
    EXPECT_FALSE(refused.decoded);
    // 1 MiB is far below the 64 MiB of one frame, so allocating even a single frame would fail the
    // check.
    EXPECT_LT(refused.largest, std::size_t{1} << 20);

    // The same measure on a sheet that does decode sees its frame buffer.
    RledWriter real(512, 512);
    real.BeginFrame();
    for (int i = 0; i < 512; ++i) real.Line();
    const AllocationReport decoded = DecodeInHelper(real.EndFrame().Take());
    EXPECT_TRUE(decoded.decoded);
    EXPECT_GE(decoded.largest, std::size_t{512} * 512 * 4);
}

}  // namespace
