// Pictures, icons and patterns the way the program reaches them: looked up in the resource
// database of a sandboxed install root, then decoded.
#include <gtest/gtest.h>

#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "kit/cicn_writer.hpp"
#include "kit/pict_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "support/image_probe.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A core file and a plug-in file are built in memory, written to a temporary install root and
// opened by the database. Resources are then fetched by type and id and passed to their decoders,
// and single pixels show which copy arrived and how its colours were read. The root must be
// configured before the database opens, and both files must be on disk by then.
TEST(PictureDatabaseTest, PluginPictureOverridesTheCoreOneAndDecodes) {
    testkit::TempInstallRoot sandbox;
    const std::vector<std::uint16_t> gray = {0x4210, 0x4210};
    const std::vector<std::uint8_t> rgb = {10, 20, 30, 40, 50, 60};
    kit::CicnWriter icon = kit::CicnWriter::Sized(2, 1, 8);
    icon.colors = {kit::ColorEntry_FromRgb8(7, 1, 2, 3)};
    // Index 7 has a colour entry and index 5 has none, so the second pixel tests the
    // missing-colour case.
    icon.indexes = {7, 5};
    kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 1, 1);
    pattern.colors = {kit::ColorEntry_FromRgb8(1, 90, 80, 70)};
    // The first two pixels use the defined colour 1. The other six use index 0, which the colour
    // list leaves out.
    pattern.indexes = {1, 1, 0, 0, 0, 0, 0, 0};

    kit::QarnWriter core;
    core.Add(game::kPictResourceType, 8000, kit::Pict_WriteSimple(kit::PictBits_Direct16(2, 1, gray)))
        .Add(game::kCicnResourceType, 500, icon.Build())
        .Add(game::kPpatResourceType, 128, pattern.Build());
    sandbox.WriteCore(core.Build());
    kit::QarnWriter plugin;
    // This shares type and id with the gray core picture, so a second pixel of 40, 50, 60 can only
    // come from the plug-in.
    plugin.Add(game::kPictResourceType, 8000, kit::Pict_WriteSimple(kit::PictBits_Direct32(2, 1, rgb)));
    sandbox.WritePlugin("plugin.rez", plugin.Build());
    sandbox.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();

    // Capture starts after the database is open, so the final check covers only lookups and
    // decoding.
    testkit::LogCapture log;
    const auto backdrop_bytes = game::Resource_LoadMenuBackdropPict();
    ASSERT_TRUE(backdrop_bytes.has_value());
    const auto backdrop = game::Pict_Decode(*backdrop_bytes);
    ASSERT_TRUE(backdrop.has_value());
    EXPECT_EQ(testkit::PixelAt(*backdrop, 1, 0), (testkit::Rgba{40, 50, 60, 255}));

    const auto icon_bytes = game::Resource_GetBytes(game::kCicnResourceType, 500);
    ASSERT_TRUE(icon_bytes.has_value());
    const auto decoded_icon = game::Cicn_Decode(*icon_bytes);
    ASSERT_TRUE(decoded_icon.has_value());
    EXPECT_EQ(testkit::PixelAt(*decoded_icon, 0, 0), (testkit::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(testkit::PixelAt(*decoded_icon, 1, 0), (testkit::Rgba{0, 0, 0, 0}));

    const auto pattern_bytes = game::Resource_GetBytes(game::kPpatResourceType, 128);
    ASSERT_TRUE(pattern_bytes.has_value());
    const auto decoded_pattern = game::Ppat_Decode(*pattern_bytes);
    ASSERT_TRUE(decoded_pattern.has_value());
    EXPECT_EQ(testkit::PixelAt(*decoded_pattern, 1, 0), (testkit::Rgba{90, 80, 70, 255}));
    // An index without a colour gives opaque black in a pattern, while in the icon above it gave a
    // fully transparent pixel.
    EXPECT_EQ(testkit::PixelAt(*decoded_pattern, 2, 0), (testkit::Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
