// The picture decoders against encoders that share nothing with our own writers: ImageMagick for
// PICT (when installed with PICT support), and a small Python encoder for cicn and ppat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "support/child_process.hpp"
#include "support/image_probe.hpp"
#include "support/independent_tools.hpp"
#include "support/temp_dir.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Pixels that differ, reported by position, at most a few.
void ExpectSamePixels(const game::DecodedImage& image, const Bytes& expected_rgba) {
    // A fatal assertion here leaves only this helper, not the calling test. Equal sizes are what
    // keep the loop's reads from image.pixels in bounds.
    ASSERT_EQ(image.pixels.size(), expected_rgba.size());
    int reported = 0;
    // Each step covers one pixel of four bytes, red, green, blue and alpha. The loop ends after
    // five mismatches, so a wholly wrong picture does not flood the log.
    for (std::size_t i = 0; i < expected_rgba.size() && reported < 5; i += 4) {
        if (!std::equal(expected_rgba.begin() + static_cast<std::ptrdiff_t>(i), expected_rgba.begin() + static_cast<std::ptrdiff_t>(i + 4),
                        image.pixels.begin() + static_cast<std::ptrdiff_t>(i))) {
            // Turns the byte offset into a position: in an image 37 wide, offset 152 is pixel 38,
            // reported as (1, 1).
            const std::size_t pixel = i / 4;
            ADD_FAILURE() << "pixel (" << pixel % static_cast<std::size_t>(image.width) << ", " << pixel / static_cast<std::size_t>(image.width)
                          << ") differs";
            ++reported;
        }
    }
}

testkit::ChildOptions WithArguments(std::vector<std::string> arguments) {
    testkit::ChildOptions options;
    options.arguments = std::move(arguments);
    return options;
}

// ---- PICT through ImageMagick ----

// The first ImageMagick that lists PICT as writable, or nothing.
std::optional<fs::path> FindPictWriter() {
    // Candidates are tried in this order. One that is absent, exits with an error or does not list
    // PICT as required is passed over for the next.
    for (const char* candidate : {"/usr/bin/convert", "/usr/local/bin/convert"}) {
        if (!fs::exists(candidate)) continue;
        const testkit::ChildResult listing = testkit::RunChild(candidate, WithArguments({"-list", "format"}));
        if (listing.exit_status != 0) continue;
        std::size_t at = 0;
        const std::string& text = listing.standard_output;
        while (at < text.size()) {
            // When the last line has no newline, find gives npos and min cuts it to the text's
            // end. The step past the newline then puts the position beyond the size, which ends
            // the loop.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string line = text.substr(at, end - at);
            // Both marks must be on the same line. The spaces around PICT keep longer format names
            // from matching, and "rw" demands writing as well as reading.
            if (line.find(" PICT ") != std::string::npos && line.find("rw") != std::string::npos) return fs::path(candidate);
            at = end + 1;
        }
    }
    return std::nullopt;
}

// The name becomes part of the generated test's name, so it must be unique in the suite and hold
// only letters, digits and underscores.
struct MagickCase {
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool few_colors = false;        // quantised to 16 colours: an 8-bit indexed picture
    std::uint16_t bits_opcode = 0;  // what ImageMagick is expected to write
};

// GoogleTest prints a parameter through this operator when a case fails; without it the output
// would be a dump of raw bytes.
std::ostream& operator<<(std::ostream& out, const MagickCase& c) {
    return out << c.name;
}

// Source RGB: a handful of flat colours, or smooth ramps with every pixel distinct in some channel.
Bytes SourceImage(const MagickCase& c) {
    // Seven colours fit within the 16 that the quantising step allows, so the result can still be
    // compared exactly with this source.
    static const std::uint8_t kFlat[7][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {200, 100, 50}, {255, 255, 255}, {0, 0, 0}};
    Bytes rgb;
    for (std::int32_t y = 0; y < c.height; ++y) {
        for (std::int32_t x = 0; x < c.width; ++x) {
            // On row 0, x 0 to 2 take colour 0 and x 3 to 5 colour 1. On row 1 the runs are five
            // long and start at colour 1, because y shifts the index.
            if (c.few_colors) {
                // Runs of 3 and 5 pixels, so that rows mix repeat and literal runs.
                const auto& color = kFlat[static_cast<std::size_t>((x / (y % 2 == 0 ? 3 : 5) + y) % 7)];
                rgb.insert(rgb.end(), color, color + 3);
            } else {
                // The ramp runs from 0 to 255 across the row: at width 50, x = 1 gives 5 and x =
                // 49 gives 255. The max avoids dividing by zero for a width of one.
                rgb.push_back(static_cast<std::uint8_t>(x * 255 / std::max(1, c.width - 1)));
                rgb.push_back(static_cast<std::uint8_t>(y * 255 / std::max(1, c.height - 1)));
                // The mask wraps the sum into a byte: x = 49, y = 6 gives 421, stored as 165.
                rgb.push_back(static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF));
            }
        }
    }
    return rgb;
}

class PictImageMagickTest : public ::testing::TestWithParam<MagickCase> {};

TEST_P(PictImageMagickTest, DecodesWhatImageMagickWrote) {
    const std::optional<fs::path> convert = FindPictWriter();
    // This check has to come before convert is dereferenced below, since the search may have
    // returned nothing.
    KT_REQUIRE_TOOL(convert.has_value(), "an ImageMagick that writes PICT", "imagemagick");
    const MagickCase& c = GetParam();
    const Bytes rgb = SourceImage(c);

    testkit::TempDir dir;
    // Binary PPM: a text header, one newline after the maximum value 255, then three raw bytes per
    // pixel with no padding between rows.
    std::string ppm = "P6\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n255\n";
    ppm.append(rgb.begin(), rgb.end());
    testkit::WriteFile(dir / "in.ppm", ppm);
    std::vector<std::string> arguments = {(dir / "in.ppm").string(), "-alpha", "off"};
    if (c.few_colors) arguments.insert(arguments.end(), {"-colors", "16"});
    // The PICT: prefix sets the output format explicitly instead of leaving it to the file
    // extension.
    arguments.push_back("PICT:" + (dir / "out.pict").string());
    const testkit::ChildResult run = testkit::RunChild(*convert, WithArguments(arguments));
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;

    // A PICT file is the resource behind a 512-byte header.
    const Bytes file = testkit::ReadFileBytes(dir / "out.pict");
    // Being strictly larger than the header makes the offset of 512 valid and leaves at least one
    // byte of resource.
    ASSERT_GT(file.size(), 512u);
    const Bytes resource(file.begin() + 512, file.end());

    const auto location = game::Pict_FindBitsOpcode(resource);
    ASSERT_TRUE(location.has_value());
    // Confirms that the case exercises the intended kind of picture data; matching pixels alone
    // would not show which opcode was decoded.
    EXPECT_EQ(location->opcode, c.bits_opcode);
    const auto image = game::Pict_Decode(resource);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    Bytes expected;
    // The source has no alpha, so every expected pixel is made opaque, widening three bytes to
    // four.
    for (std::size_t i = 0; i < rgb.size(); i += 3) expected.insert(expected.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    ExpectSamePixels(*image, expected);
}

// ImageMagick packs even rows shorter than 8 bytes, which QuickDraw (and our decoder) store raw,
// so every case is at least 8 pixels wide.
INSTANTIATE_TEST_SUITE_P(Pictures, PictImageMagickTest,
                         ::testing::Values(MagickCase{"Indexed37x9OneByteCounts", 37, 9, true, 0x0098},
                                           MagickCase{"Indexed300x12TwoByteCounts", 300, 12, true, 0x0098},
                                           MagickCase{"Direct50x7OneByteCounts", 50, 7, false, 0x009A},
                                           MagickCase{"Direct100x30TwoByteCounts", 100, 30, false, 0x009A},
                                           MagickCase{"Direct8x3", 8, 3, false, 0x009A}),
                         [](const auto& info) { return info.param.name; });

// ---- cicn and ppat through an independent Python encoder ----

struct EncoderCase {
    // Passed to the encoder script and also used to choose the decoder; any value other than
    // "cicn" goes to the ppat decoder.
    std::string kind;  // "cicn" or "ppat"
    int pixel_size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

std::ostream& operator<<(std::ostream& out, const EncoderCase& c) {
    return out << c.kind << c.pixel_size;
}

class IconEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(IconEncoderTest, DecodesWhatTheIndependentEncoderWrote) {
    const fs::path python = testkit::kSystemPython;
    KT_REQUIRE_TOOL(fs::exists(python), python.string(), "python3");
    const EncoderCase& c = GetParam();
    testkit::TempDir dir;
    // The script takes its arguments by position: kind, depth, width, height, then the two output
    // paths, first the encoded resource and then the pixels it should decode to.
    const testkit::ChildResult run =
        testkit::RunChild(python, WithArguments({(fs::path(KT_CORE_TEST_SOURCE_DIR) / "icon_encoder.py").string(), c.kind, std::to_string(c.pixel_size),
                                                 std::to_string(c.width), std::to_string(c.height), (dir / "resource").string(),
                                                 (dir / "expected").string()}));
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const Bytes resource = testkit::ReadFileBytes(dir / "resource");
    const Bytes expected = testkit::ReadFileBytes(dir / "expected");

    const auto image = c.kind == "cicn" ? game::Cicn_Decode(resource) : game::Ppat_Decode(resource);
    ASSERT_TRUE(image.has_value());
    // A wrong dimension does not stop the test here, so the pixel comparison still runs and adds
    // its own report.
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    ExpectSamePixels(*image, expected);
}

// Some widths end a row partway through a byte: 19 pixels at 1 bit fill 19 bits, and 13 at 2 bits
// fill 26. Test names join only kind and depth, so a second size for the same pair would need a
// longer name to stay unique.
INSTANTIATE_TEST_SUITE_P(Resources, IconEncoderTest,
                         ::testing::Values(EncoderCase{"cicn", 1, 19, 7}, EncoderCase{"cicn", 2, 13, 5}, EncoderCase{"cicn", 4, 16, 16},
                                           EncoderCase{"cicn", 8, 33, 9}, EncoderCase{"ppat", 1, 8, 8}, EncoderCase{"ppat", 2, 11, 3},
                                           EncoderCase{"ppat", 4, 7, 6}, EncoderCase{"ppat", 8, 32, 4}),
                         [](const auto& info) { return info.param.kind + std::to_string(info.param.pixel_size); });

}  // namespace
