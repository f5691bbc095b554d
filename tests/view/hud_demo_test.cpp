// The HUD over the demo data, as a player first sees it in flight at 1024 x 768: the cockpit from
// x 830, the gauges, the radar with its stellars and the player point, and the greeting at the bottom
// left. With KT_HUD_SCREENSHOT set the frame is also saved there as a BMP, to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include <SDL3/SDL.h>

#include "core/cicn_decoder.hpp"
#include "core/resource_db.hpp"
#include "flight/radar_interference.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_data.hpp"
#include "missions/personality_hails.hpp"
#include "platform/sprite_sheet.hpp"
#include "view/flight_sprite_cache.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"
#include "view/hud_pixels.hpp"
#include "view/hud_renderer.hpp"

namespace {

using hudtest::AnyPixel;
using hudtest::Same;



class HudDemoTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        contents = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(contents.has_value());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game->scenario, &game->random, true));
    }

    void TearDown() override {
        hud.reset();
        sprites.reset();
        HeadlessPlatformTest::TearDown();
    }

    testkit::TempInstallRoot install;
    std::optional<demo::DemoContents> contents;
    std::unique_ptr<game::GameState> game = std::make_unique<game::GameState>();
    std::unique_ptr<game::FlightSpriteCache> sprites = std::make_unique<game::FlightSpriteCache>();
    std::unique_ptr<game::HudRenderer> hud = std::make_unique<game::HudRenderer>();
};

TEST_F(HudDemoTest, TheFirstFlightFrame) {
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = 0;
    player.current_system_id = static_cast<std::int16_t>(contents->start_system - 128);
    player.shield = 70.0f;
    player.armor = 100.0f;
    player.fuel_points = 250.0f;
    game->player_stats_valid = true;
    game->max_shield = 100.0f;
    game->max_armor = 100.0f;
    game->fuel_capacity = 400.0f;
    game->legal_status.assign(game->scenario.systems.size(), 0);
    game->status_message_active = true;
    game->status_message_text = "Welcome aboard, pilot.";
    for (std::size_t slot = 1; slot < 6; ++slot) {
        game::Ship& ship = game->ships[slot];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.current_system_id = player.current_system_id;
        ship.pos_x = 200.0f * static_cast<float>(slot) - 600.0f;
        ship.pos_y = 350.0f;
    }
    platform->seams.game_ticks = [] { return std::uint64_t{300}; };
    ASSERT_TRUE(hud->Install(*platform, *game));
    hud->SetSpriteCache(sprites.get());
    SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(platform->Renderer());
    hud->Draw(*platform, *game, false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    if (const char* path = std::getenv("KT_HUD_SCREENSHOT")) {
        SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_ABGR8888,
                                                     const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(SDL_SaveBMP(surface, path));
        SDL_DestroySurface(surface);
    }

    // The cockpit's left edge at 830, the scene's black left of it.
    EXPECT_TRUE(Same(frame.At(830, 400), {70, 110, 160, 255}));
    EXPECT_TRUE(Same(frame.At(829, 400), {0, 0, 0, 255}));
    // Shield at 70%: 890 + floor(124 x 0.7) = 976; armour full; fuel 250 of 400 with the partial 50.
    EXPECT_TRUE(Same(frame.At(975, 168), {0x40, 0x80, 0xFF, 255}));
    EXPECT_FALSE(Same(frame.At(977, 168), {0x40, 0x80, 0xFF, 255}));
    EXPECT_TRUE(Same(frame.At(1013, 196), {0xC0, 0xC0, 0xC0, 255}));
    EXPECT_TRUE(Same(frame.At(900, 224), {0xF0, 0xC0, 0x40, 255}));
    EXPECT_TRUE(Same(frame.At(960, 224), {0x80, 0x60, 0x20, 255}));
    // The radar: the player point in the centre, stellars and ships in the dim colour.
    EXPECT_TRUE(Same(frame.At(927, 82), {255, 255, 255, 255}));
    EXPECT_TRUE(AnyPixel(frame, 840, 12, 1014, 152, {0x80, 0xC0, 0x80, 255}));
    // The greeting's baseline 19 above the bottom, from x 25.
    EXPECT_TRUE(AnyPixel(frame, 25, 735, 300, 753, {224, 224, 224, 255}));
}

TEST_F(HudDemoTest, RadarOutfitsForSaleAndStaticInTheNoisySystem) {
    // Separate outfits colour the blips by relation and box the heavy ships.
    bool relations = false;
    bool mass = false;
    for (const game::Outfit& outfit : game->scenario.outfits) {
        relations = relations || (outfit.effect_kind_1 == 14 && outfit.price > 0);
        mass = mass || (outfit.effect_kind_1 == 13 && outfit.price > 0);
    }
    EXPECT_TRUE(relations);
    EXPECT_TRUE(mass);
    // The x2 badge and ten 8 x 8 static patterns decode.
    const auto badge = game::Resource_GetBytes(game::kCicnResourceType, game::kHudX2IndicatorCicn);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(game::Cicn_Decode(*badge));
    for (std::int16_t id = 128; id < 138; ++id) {
        const auto bytes = game::Resource_GetBytes(game::kPpatResourceType, id);
        ASSERT_TRUE(bytes) << id;
        const auto pattern = game::Ppat_Decode(*bytes);
        ASSERT_TRUE(pattern) << id;
        EXPECT_EQ(pattern->width, 8);
        EXPECT_EQ(pattern->height, 8);
    }

    // A system with interference 60: static on about 60 percent of the steps, and drawn as noise.
    int noisy = -1;
    for (std::size_t k = 0; k < game->scenario.systems.size(); ++k) {
        if (game->scenario.systems[k].value_146 == 60) noisy = static_cast<int>(k);
    }
    ASSERT_GE(noisy, 0);
    game->player->in_use = true;
    game->player->current_system_id = static_cast<std::int16_t>(noisy);
    int on = 0;
    for (int step = 0; step < 1000; ++step) {
        game::Radar_RollInterference(*game);
        on += game->radar_static ? 1 : 0;
    }
    EXPECT_GT(on, 540);
    EXPECT_LT(on, 660);

    game->radar_static = true;
    platform->seams.game_ticks = [] { return std::uint64_t{300}; };
    ASSERT_TRUE(hud->Install(*platform, *game));
    SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(platform->Renderer());
    hud->Draw(*platform, *game, false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    // Grey noise over the radar (the demo's levels 64, 128 and 192), and no player point.
    int grey = 0;
    for (int y = 12; y < 152; ++y) {
        for (int x = 840; x < 1014; ++x) {
            const SDL_Color c = frame.At(x, y);
            grey += (c.r == c.g && c.g == c.b && (c.r == 64 || c.r == 128 || c.r == 192)) ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 174 * 140 / 10);
    EXPECT_FALSE(Same(frame.At(927, 82), {255, 255, 255, 255}));
}

// A demo personality hails in flight: the raider captain turns on the player and his quote shows in
// the status line, with the hail sound queued. With KT_HAIL_SCREENSHOT set the frame is saved there.
TEST_F(HudDemoTest, ARaiderCaptainHailsInTheStatusLine) {
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = 0;
    player.ship_name = "Far Lantern";
    player.current_system_id = static_cast<std::int16_t>(contents->start_system - 128);
    player.armor = 100.0f;
    game->player_stats_valid = true;
    game->max_armor = 100.0f;
    game->legal_status.assign(game->scenario.systems.size(), 0);
    const game::Personality& captain = game->scenario.personalities[0];
    ASSERT_EQ(captain.value_46, demo::kHailRaiderCaptain);
    game::Ship& raider = game->ships[3];
    raider.in_use = true;
    raider.pers_def_slot = 0;
    raider.ship_instance_id = 3;
    raider.ship_class_id = captain.ship_class;
    raider.current_system_id = player.current_system_id;
    raider.armor = 10000.0f;
    raider.pos_x = 120.0f;
    raider.ai_state_code = 4;  // attacking
    raider.primary_target_ship_slot = 0;
    game::Personality_MaybeHailPlayer(*game, raider, 100);
    EXPECT_EQ(game->status_message_text, "You should not have come this way, Far Lantern.");
    ASSERT_FALSE(game->ui_sound_requests.empty());
    EXPECT_EQ(game->ui_sound_requests.back(), (game::UiSoundEvent{4, 1}));

    platform->seams.game_ticks = [] { return std::uint64_t{300}; };
    ASSERT_TRUE(hud->Install(*platform, *game));
    hud->SetSpriteCache(sprites.get());
    SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(platform->Renderer());
    hud->Draw(*platform, *game, false);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    if (const char* path = std::getenv("KT_HAIL_SCREENSHOT")) {
        SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_ABGR8888,
                                                     const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(SDL_SaveBMP(surface, path));
        SDL_DestroySurface(surface);
    }
    // The quote in the status line at the bottom left; once shown, the captain does not hail again.
    EXPECT_TRUE(AnyPixel(frame, 25, 735, 400, 753, {224, 224, 224, 255}));
    const std::size_t sounds = game->ui_sound_requests.size();
    game::Personality_MaybeHailPlayer(*game, raider, 5000);
    EXPECT_EQ(game->ui_sound_requests.size(), sounds);
}

}  // namespace
