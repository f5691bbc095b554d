// The spaceport on the demo data, reached through the land key: the data's layout, picture and
// description, a refuel, and the take-off a day later with the pilot saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <SDL3/SDL.h>
#include <fmt/format.h>

#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "flight/targeting_queries.hpp"
#include "flight_view/land_key.hpp"
#include "pilot/char_template.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

class LandedDemoTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        contents_ = *written;
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->pilot_template_name = contents_.char_templates.front().name;
        game::CharTemplate_ApplyToGame(*game_);
        game_->pilot = "Dock Tester";
        game_->player->in_use = true;
        game::Stellar_RebuildSystemLinks(*game_);
    }

    // Saves the whole window as a PAM image when KT_SAVE_CANVAS names a folder, for a person to
    // look at.
    void Save(const char* name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr)
            return;
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    game::TeskPreferences prefs_;
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

TEST_F(LandedDemoTest, ANewPilotLandsRefuelsAndTakesOffADayLater) {
    const game::Stellar* port = game::Scenario_FindStellar(game_->scenario, contents_.start_stellar);
    ASSERT_NE(port, nullptr);
    game::Ship& player = *game_->player;
    player.pos_x = port->x + 10.0f;
    player.pos_y = port->y;
    player.fuel_points = 40.0f;
    game_->selected_stellar_id = contents_.start_stellar;
    game_->landing_clearance = 750;
    const std::int32_t credits = player.credits;
    const game::GameDate date = game_->date;

    testkit::LogCapture log;
    SDL_Color picture{};
    std::int32_t credits_refuelled = 0;
    OnEveryPresent([&](int pass) {
        const game::Placement& p = platform->placement;
        if (pass == 0) {
            Save("spaceport");
            // The middle of the data's picture panel, (10, 40, 300, 240).
            picture = Pixel(static_cast<int>(p.origin_x + 160 * p.scale), static_cast<int>(p.origin_y + 230 * p.scale));
            PushText("r");
        } else if (pass == 2) {
            Save("refuelled");
            credits_refuelled = game_->player->credits;
            PushText("l");
        }
    });
    EXPECT_EQ(game::Player_UseStellarOrGate(*platform, audio_, view_, hud_, *game_, prefs_), 2);
    EXPECT_EQ(presents, 3);
    EXPECT_FALSE(game_->player_landed);
    EXPECT_NE(game_->date, date) << "a day passed";
    EXPECT_EQ(player.fuel_points, game_->fuel_capacity);
    EXPECT_EQ(credits_refuelled, credits - static_cast<std::int32_t>(game_->fuel_capacity - 40.0f));
    EXPECT_TRUE(std::filesystem::exists(install.Support() / "Pilots" / "Dock Tester.plt"));
    EXPECT_FALSE(uitest::SameRgb(picture, SDL_Color{16, 40, 72, 255})) << "the port's own picture, not a flat fill";
    EXPECT_TRUE(log.Contains(fmt::format("[INFO] destination planet PICT 0x{:x} ({}) for stellar {}",
                                         contents_.start_port_picture, port->name, contents_.start_stellar)));
    EXPECT_EQ(log.Count("[TODO(decomp)] Spaceport DLOG/DITL 0x3e8 not usable; using hardcoded dock grid layout"), 0u);
    EXPECT_EQ(log.Count("[WARN] service button art unavailable"), 0u);
    EXPECT_TRUE(
        log.Contains(fmt::format("[INFO] docked ambient snd 400 for stellar '{}' (8..16s retrigger)", port->name)));
}

}  // namespace
