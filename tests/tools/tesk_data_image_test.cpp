// tesk-data image, end to end: pictures, icons and patterns of a generated install root decoded
// to PAM files, and the exit status and message when a resource is absent or refused.
#include <gtest/gtest.h>

#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "kit/cicn_writer.hpp"
#include "kit/pict_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "support/child_process.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives the header byte for byte, so the test can compare it and also use its length as the offset
// of the first pixel. With one-digit sizes such as 5 x 3 it is 65 bytes long, so the 60 bytes of
// RGBA data follow at offset 65.
std::string PamHeader(int width, int height) {
    return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
           "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
}

struct ImageRun {
    std::vector<std::string> arguments;
    int exit_status = 0;
    std::string error_text;  // a line standard error must hold; empty: not checked
};

TEST(TeskDataImageTest, WritesEachKindAsPamAndRefusesWithTheDecodersLine) {
    testkit::TempInstallRoot sandbox;
    Bytes indexes;
    // Fifteen indexes run 0, 1, 2, 3, 0 and so on in row order. The picture's table below defines
    // only 1 and 3, so indexes 0 and 2 have no colour of their own.
    for (int i = 0; i < 5 * 3; ++i) indexes.push_back(static_cast<std::uint8_t>(i % 4));
    const Bytes picture = kit::Pict_WriteSimple(kit::PictBits_Indexed8(
        5, 3, indexes, {kit::ColorEntry_FromRgb8(1, 200, 10, 20), kit::ColorEntry_FromRgb8(3, 1, 2, 3)}));
    // Pixel 2 has index 2, which has no colour entry, under a set mask. Pixel 3 has index 1, which
    // has one, under a clear mask. Both must come out as four zero bytes, for these two different
    // reasons.
    kit::CicnWriter icon = kit::CicnWriter::Sized(3, 2, 2);
    icon.colors = {kit::ColorEntry_FromRgb8(1, 9, 8, 7)};
    icon.indexes = {0, 1, 2, 1, 0, 1};
    icon.mask = {1, 1, 1, 0, 1, 1};
    kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 1, 1);
    pattern.colors = {kit::ColorEntry_FromRgb8(0, 0, 0, 0), kit::ColorEntry_FromRgb8(1, 50, 60, 70)};
    pattern.indexes = {1, 0, 1, 0, 0, 0, 0, 1};

    kit::QarnWriter core;
    // The entries of zero bytes, 129 and 301, are found by the lookup but rejected by their
    // decoders. That separates a refused resource from an absent one.
    core.Add(game::kPictResourceType, 128, picture)
        .Add(game::kPictResourceType, 129, Bytes(11, 0))
        .Add(game::kCicnResourceType, -200, icon.Build())
        .Add(game::kPpatResourceType, 300, pattern.Build())
        .Add(game::kPpatResourceType, 301, Bytes(43, 0));
    sandbox.WriteCore(core.Build());

    const std::string root = sandbox.Root().string();
    const auto out = [&](std::string_view name) { return (sandbox.Sandbox() / name).string(); };
    // Status 0 means a file was written, 1 that the resource is absent or refused, and 2 that the
    // arguments are wrong. Asking for cicn 128 while only pict 128 exists shows that the type
    // counts as well as the id. The kind is case sensitive, and an id with trailing characters,
    // 128x, is rejected whole.
    const std::vector<ImageRun> runs = {
        {{"image", root, "pict", "128", out("pict.pam")}, 0, ""},
        {{"image", root, "cicn", "-200", out("cicn.pam")}, 0, ""},
        {{"image", root, "ppat", "300", out("ppat.pam")}, 0, ""},
        {{"image", root, "pict", "129", out("refused.pam")}, 1, "[TODO(decomp)] unsupported PICT: no BitsRect opcode"},
        {{"image", root, "ppat", "301", out("refused.pam")}, 1, "[WARN] ppat: not a version-1 pixel pattern (43 bytes)"},
        {{"image", root, "cicn", "128", out("absent.pam")}, 1, "tesk-data: no cicn 128 in '" + root + "'"},
        {{"image", root, "PICT", "128", out("bad.pam")}, 2, ""},
        {{"image", root, "pict", "128x", out("bad.pam")}, 2, ""},
        {{"image", root, "pict", "128"}, 2, ""},
    };
    for (const ImageRun& run : runs) {
        std::string shown;
        for (const std::string& argument : run.arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        testkit::ChildOptions options;
        options.arguments = run.arguments;
        options.environment["XDG_DATA_HOME"] = (sandbox.Sandbox() / "xdg").string();
        options.environment["KALTESK_LOG_FILE"] = std::nullopt;
        const testkit::ChildResult result = testkit::RunChild(KT_TESK_DATA_PATH, options);
        EXPECT_EQ(result.exit_status, run.exit_status) << result.standard_error;
        if (!run.error_text.empty()) {
            // The added newline makes the expected text run to the end of its line, so a message
            // with more words after it does not match. Other lines may stand before or after it.
            EXPECT_NE(result.standard_error.find(run.error_text + "\n"), std::string::npos) << result.standard_error;
        }
    }
    // Two runs share refused.pam and two share bad.pam, so each check covers both of its runs.
    EXPECT_FALSE(fs::exists(out("refused.pam")));
    EXPECT_FALSE(fs::exists(out("absent.pam")));
    EXPECT_FALSE(fs::exists(out("bad.pam")));

    // Each file is the header and exactly the pixels the decoder gives in this process.
    const std::vector<std::pair<std::string, std::optional<game::DecodedImage>>> expected = {
        {"pict.pam", game::Pict_Decode(picture)}, {"cicn.pam", game::Cicn_Decode(icon.Build())}, {"ppat.pam", game::Ppat_Decode(pattern.Build())}};
    for (const auto& [name, image] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image.has_value());
        const std::string header = PamHeader(image->width, image->height);
        const Bytes file = testkit::ReadFileBytes(out(name));
        // This must stop the test on a mismatch: the comparisons below walk the file by the
        // header's and the image's lengths and would read past the end of a shorter file.
        ASSERT_EQ(file.size(), header.size() + image->pixels.size());
        EXPECT_EQ(std::string(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header.size())), header);
        EXPECT_TRUE(std::equal(image->pixels.begin(), image->pixels.end(), file.begin() + static_cast<std::ptrdiff_t>(header.size())));
    }
    // And the pixels are the ones the data describe: a spot check of each.
    const Bytes pict_file = testkit::ReadFileBytes(out("pict.pam"));
    const std::size_t pict_pixels = PamHeader(5, 3).size();
    // The first two pixels have indexes 0 and 1. Index 0 has no table entry and is expected as
    // opaque white, while index 1 gives 200, 10, 20.
    EXPECT_EQ(Bytes(pict_file.begin() + static_cast<std::ptrdiff_t>(pict_pixels), pict_file.begin() + static_cast<std::ptrdiff_t>(pict_pixels + 8)),
              (Bytes{255, 255, 255, 255, 200, 10, 20, 255}));
    const Bytes cicn_file = testkit::ReadFileBytes(out("cicn.pam"));
    const std::size_t cicn_pixels = PamHeader(3, 2).size();
    // Bytes 4 to 15 are pixels 1, 2 and 3: the defined colour, then the index without a colour,
    // then the masked-out pixel.
    EXPECT_EQ(Bytes(cicn_file.begin() + static_cast<std::ptrdiff_t>(cicn_pixels + 4), cicn_file.begin() + static_cast<std::ptrdiff_t>(cicn_pixels + 16)),
              (Bytes{9, 8, 7, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
