// The demo data opens as an install root, and its scenario, pictures, sprites, sounds and strings
// load through the program's own readers.
#include "demo_data/demo_data.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "core/install_root.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "core/string_lookup.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

TEST(DemoDataTest, IsTheSameOnEveryRun) {
    testkit::TempDir dir;
    ASSERT_TRUE(demo::DemoData_Write(dir / "a"));
    ASSERT_TRUE(demo::DemoData_Write(dir / "b"));
    EXPECT_EQ(testkit::ReadFileBytes(dir / "a" / "Tesk.rez"), testkit::ReadFileBytes(dir / "b" / "Tesk.rez"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "Tesk Files"));
}

TEST(DemoDataTest, OpensAndLoadsThroughTheProgramsReaders) {
    testkit::TempInstallRoot sandbox;
    ASSERT_TRUE(demo::DemoData_Write(sandbox.Root()));
    sandbox.ConfigureRoot();
    testkit::LogCapture log;

    auto tables = std::make_unique<game::ScenarioTables>();
    ASSERT_TRUE(game::Scenario_LoadTables(*tables, nullptr, false));
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.rfind("[WARN]", 0), std::string::npos) << line;
    }
    ASSERT_NE(game::Scenario_FindShipClass(*tables, 130), nullptr);
    EXPECT_TRUE(game::Scenario_FindShipClass(*tables, 130)->has_shan);
    EXPECT_EQ(game::Scenario_FindShipClass(*tables, 130)->name, "Harrow Gunboat");
    ASSERT_NE(game::Scenario_FindGovernment(*tables, 129), nullptr);
    EXPECT_EQ(game::Scenario_FindGovernment(*tables, 129)->name, "Free Traders");
    for (int i = 0; i < demo::kDemoSystemCount; ++i) {
        const game::StarSystem* system = game::Scenario_FindSystem(*tables, static_cast<std::int16_t>(128 + i));
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(system->present) << i;
        EXPECT_TRUE(game::Scenario_FindStellar(*tables, static_cast<std::int16_t>(128 + i))->loaded) << i;
    }

    const auto backdrop = game::Resource_LoadMenuBackdropPict();
    ASSERT_TRUE(backdrop.has_value());
    const auto image = game::Pict_Decode(*backdrop);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 1024);
    EXPECT_EQ(image->height, 768);

    const auto sheet_bytes = game::Resource_GetBytes(game::kRledResourceType, demo::kDemoShipSpriteFirst);
    ASSERT_TRUE(sheet_bytes.has_value());
    const auto sheet = game::Rled_Decode(*sheet_bytes);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->frames.size(), 36u);
    EXPECT_EQ(sheet->width, 48);

    for (std::int16_t id = 150; id <= 155; ++id) {
        const auto sound_bytes = game::Resource_LoadSnd(id);
        ASSERT_TRUE(sound_bytes.has_value()) << id;
        const auto sound = game::Snd_Decode(*sound_bytes);
        ASSERT_TRUE(sound.has_value()) << id;
        EXPECT_EQ(sound->sample_rate, 22050u);
        EXPECT_FALSE(sound->samples.empty());
    }

    EXPECT_TRUE(game::Resource_LoadColr().valid);
    EXPECT_EQ(game::Str_UiLabelOrDefault(1, "fallback"), "Done");
}

}  // namespace
