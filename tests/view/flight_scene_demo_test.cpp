// The flight scene over the demo data: every hull class gets its full sprite set (engine glow,
// running lights, muzzle flashes; the fighter's banked sets, the cruiser's looping sets and dish,
// the escape pod), and a frame with a ship of each class shows each of them on the system colour.
// With KT_FLIGHT_SCREENSHOT set to a path, the frame is also saved there as a BMP to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

#include "demo_data/demo_data.hpp"
#include "flight/ship_effects.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"
#include "view/spaceflight_view.hpp"

namespace {

class FlightSceneDemoTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        contents = *written;
        install.ConfigureRoot();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
    }

    testkit::TempInstallRoot install;
    demo::DemoContents contents;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SpaceflightView view_;
};

TEST_F(FlightSceneDemoTest, EveryClassShowsWithItsLayers) {
    const game::StarSystem* home = game::Scenario_FindSystem(game_->scenario, contents.start_system);
    ASSERT_NE(home, nullptr);
    const std::int16_t system = static_cast<std::int16_t>(contents.start_system - 128);
    int banked = 0;
    int looping = 0;
    for (const auto& record : contents.ship_classes) {
        SCOPED_TRACE(record.name);
        const game::ShipSpriteSet* set = view_.GetShipSpriteSet(*platform, record.id);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->has_glow && set->has_lights && set->has_weapon_effects);
        banked += set->set_count == 3 ? 1 : 0;
        if (set->has_alt) {
            ++looping;
            EXPECT_EQ(set->set_count, 4);
            EXPECT_EQ(set->alt_set_count, 4);
        }
    }
    EXPECT_EQ(banked, 1);
    EXPECT_EQ(looping, 1);

    // The player's shuttle in the centre; one ship of every other class in a ring around it.
    std::size_t slot = 0;
    for (const auto& record : contents.ship_classes) {
        if (record.id == contents.escape_pod_class)
            continue;
        game::Ship& ship = game_->ships[slot];
        ship.in_use = true;
        ship.armor = 1000.0f;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = static_cast<std::int16_t>(record.id - 128);
        ship.current_system_id = system;
        if (slot > 0) {
            const float angle = static_cast<float>(slot) * 0.9f;
            ship.pos_x = 250.0f * std::sin(angle);
            ship.pos_y = -250.0f * std::cos(angle);
            ship.heading = angle;
            ship.bank_direction = static_cast<std::int16_t>(slot % 2 == 0 ? 1 : -1);
            ship.animation_frame = 2;
            ship.alt_animation_frame = 1;
        }
        ship.engine_glow_steps = 24;
        ship.weapon_glow = 24.0f;
        ++slot;
    }
    game_->escape_pods[0] = {120.0f, 120.0f, 0.0f, 0.0f, 200.0f, 1.0f};
    for (int step = 0; step < 4; ++step) {
        for (game::Ship& ship : game_->ships) {
            if (ship.in_use)
                game::Ship_StepEffects(*game_, ship, 1.0f);
        }
    }
    EXPECT_TRUE(view_.EnsurePlayerShipSprite(*platform, *game_));
    view_.RenderFrame(*platform, *game_, nullptr);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    if (const char* path = std::getenv("KT_FLIGHT_SCREENSHOT")) {
        SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                     const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(SDL_SaveBMP(surface, path));
        SDL_DestroySurface(surface);
    }

    const std::uint32_t colour = home->colour;
    auto is_background = [&](int x, int y) {
        const SDL_Color c = frame.At(x, y);
        return c.r == ((colour >> 16) & 0xFF) && c.g == ((colour >> 8) & 0xFF) && c.b == (colour & 0xFF);
    };
    EXPECT_TRUE(is_background(5, 5));
    EXPECT_TRUE(is_background(1000, 700)) << "the area of the panel is cleared too";
    for (std::size_t k = 0; k < slot; ++k) {
        const game::Ship& ship = game_->ships[k];
        SCOPED_TRACE(k);
        EXPECT_FALSE(is_background(415 + static_cast<int>(ship.pos_x), 384 + static_cast<int>(ship.pos_y)));
    }
    EXPECT_FALSE(is_background(415 + 120, 384 + 120)) << "the escape pod";
}

}  // namespace
