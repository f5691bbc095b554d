// The flight scene over the demo data: every hull class gets its full sprite set (engine glow,
// running lights, muzzle flashes; the fighter's banked sets, the cruiser's looping sets and dish,
// the escape pod), and a frame with a ship of each class shows each of them on the system colour.
// With KT_FLIGHT_SCREENSHOT set to a path, the frame is also saved there as a BMP to look at.
// The rest of the scene on the demo data: a station's lights blinking in turn, a hypergate opening
// for a cleared player, the hazard system's rocks tumbling, shots, a blast and smoke; with
// KT_SCENE_SCREENSHOTS set to a folder, its frames are saved there as BMPs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

#include "demo_data/demo_data.hpp"
#include "flight/asteroid_field.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/ship_effects.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"
#include "view/spaceflight_view.hpp"

namespace {

// Draws the flight view over generated demo data and judges it by reading pixels back from the
// window. SetUp writes the data, points the game at it and loads the tables; the tests then place
// ships, shots and effects by hand. Pixel checks add 415 and 384, the middle of the 830 x 768
// scene, to an offset from the player and ask whether the system's background colour still shows
// there. The second test takes one player through the station, the gate and the hazard system in
// turn, so its steps depend on their order.
class FlightSceneDemoTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        // The data has to be on disk before the root is configured and the tables are loaded. A
        // failed ASSERT leaves SetUp early, and gtest then skips the test body, so no test runs on
        // half-loaded tables.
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
    // Resource ids start at 128 while ships store table indices, so id 128 becomes index 0.
    const std::int16_t system = static_cast<std::int16_t>(contents.start_system - 128);
    int banked = 0;
    int looping = 0;
    for (const auto& record : contents.ship_classes) {
        SCOPED_TRACE(record.name);
        // The sprite set is looked up by resource id, unlike Ship::ship_class_id below, which
        // holds the id less 128.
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
        // The pod is drawn from escape_pods, not from a ship. Skipping it before slot is advanced
        // keeps the used ship slots contiguous, which the pixel loop at the end relies on.
        if (record.id == contents.escape_pod_class)
            continue;
        game::Ship& ship = game_->ships[slot];
        ship.in_use = true;
        ship.armor = 1000.0f;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = static_cast<std::int16_t>(record.id - 128);
        ship.current_system_id = system;
        if (slot > 0) {
            // Steps of 0.9 radians on a circle of radius 250: slot 1 lands at about (196, -155),
            // which is screen point (610, 229). Seven steps make a full turn, so slot 8 would come
            // to lie almost on top of slot 1.
            const float angle = static_cast<float>(slot) * 0.9f;
            ship.pos_x = 250.0f * std::sin(angle);
            ship.pos_y = -250.0f * std::cos(angle);
            ship.heading = angle;
            ship.bank_direction = static_cast<std::int16_t>(slot % 2 == 0 ? 1 : -1);
            ship.animation_frame = 2;
            ship.alt_animation_frame = 1;
        }
        // Nobody thrusts or fires in this test, so the glow levels are set by hand.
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
        // The surface borrows the frame's pixels instead of copying them, so the frame must
        // outlive it. The cast is needed because SDL takes a non-const pointer; a row is width * 4
        // bytes.
        SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                     const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(SDL_SaveBMP(surface, path));
        SDL_DestroySurface(surface);
    }

    const std::uint32_t colour = home->colour;
    // The system colour is packed as 0xRRGGBB, so red is taken from bits 16 to 23. Alpha is not
    // compared.
    auto is_background = [&](int x, int y) {
        const SDL_Color c = frame.At(x, y);
        return c.r == ((colour >> 16) & 0xFF) && c.g == ((colour >> 8) & 0xFF) && c.b == (colour & 0xFF);
    };
    EXPECT_TRUE(is_background(5, 5));
    EXPECT_TRUE(is_background(1000, 700)) << "the area of the panel is cleared too";
    // After the placing loop slot holds the number of ships placed, so this covers the player at
    // the centre and the whole ring.
    for (std::size_t k = 0; k < slot; ++k) {
        const game::Ship& ship = game_->ships[k];
        SCOPED_TRACE(k);
        EXPECT_FALSE(is_background(415 + static_cast<int>(ship.pos_x), 384 + static_cast<int>(ship.pos_y)));
    }
    EXPECT_FALSE(is_background(415 + 120, 384 + 120)) << "the escape pod";
}

// Does nothing unless the folder variable is set. A failed ASSERT returns from this helper alone:
// the test is marked as failed but carries on.
void SaveFrame(const testkit::WindowFrame& frame, const char* name) {
    const char* folder = std::getenv("KT_SCENE_SCREENSHOTS");
    if (folder == nullptr)
        return;
    SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                 const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(SDL_SaveBMP(surface, (std::string(folder) + "/" + name + ".bmp").c_str()));
    SDL_DestroySurface(surface);
}

TEST_F(FlightSceneDemoTest, StationsBlinkGatesOpenRocksTumbleAndShotsShow) {
    game::Ship& player = *game_->player;
    player.in_use = true;
    player.armor = 1000.0f;
    player.ship_class_id = contents.ship_classes.front().id - 128;

    // The first station and the first gate of the galaxy, each seen in its own system.
    const demo::DemoStellar* station = nullptr;
    const demo::DemoStellar* gate = nullptr;
    for (const demo::DemoStellar& entry : contents.stellars) {
        // The null checks keep the first match of each kind. The pointers refer into
        // contents.stellars, which must not change while they are in use.
        if (station == nullptr && entry.kind == demo::DemoStellarKind::Station) station = &entry;
        if (gate == nullptr && entry.kind == demo::DemoStellarKind::Hypergate) gate = &entry;
    }
    ASSERT_TRUE(station != nullptr && gate != nullptr);
    // Moves the player to the stellar's system, dx to the right of it. The system is marked
    // visible before the links are rebuilt. The returned reference points into the live tables, so
    // the sprite frame can be watched through it after later updates.
    auto visit = [&](const demo::DemoStellar& entry, float dx) -> game::Stellar& {
        player.current_system_id = static_cast<std::int16_t>(entry.system - 128);
        game_->scenario.systems[static_cast<std::size_t>(player.current_system_id)].visible = true;
        game::Stellar_RebuildSystemLinks(*game_);
        game::Stellar& stellar = *game::Scenario_FindStellar(game_->scenario, entry.id);
        player.pos_x = static_cast<float>(stellar.x) + dx;
        player.pos_y = static_cast<float>(stellar.y);
        return stellar;
    };

    game::Stellar& lights = visit(*station, 150.0f);
    std::set<int> shown;
    for (int step = 0; step < 60; ++step) {
        view_.UpdateVisuals(*platform, *game_, 33.333332f, 0.0f, 0.0f);
        // A set drops repeats, so the check below proves that frames 0 to 3 all turn up and no
        // others do, but says nothing about their order.
        shown.insert(lights.sprite_frame);
        // The comma operator draws the frame first and then reads it back, so the picture is from
        // this step and not from an earlier draw.
        if (step == 20) SaveFrame((view_.RenderFrame(*platform, *game_, nullptr), testkit::ReadWindowFrame(platform->Renderer())), "station");
    }
    EXPECT_EQ(lights.anim_frame_count, 4);
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3})) << "the station's lights go round";

    game::Stellar& door = visit(*gate, 120.0f);
    for (int step = 0; step < 10; ++step) view_.UpdateVisuals(*platform, *game_, 33.333332f, 0.0f, 0.0f);
    EXPECT_EQ(door.sprite_frame, 0) << "shut while nobody comes";
    // The gate counts as awaited once it is both the selected stellar and cleared for landing.
    game_->selected_stellar_id = gate->id;
    game_->landing_clearance = 1;
    std::set<int> open;
    for (int step = 0; step < 40; ++step) {
        view_.UpdateVisuals(*platform, *game_, 33.333332f, 0.0f, 0.0f);
        // The first 20 steps are left out so that the opening frames below 5 have passed. The set
        // is sorted, so its first element is the lowest frame seen; more than two different frames
        // show that the gate is looping, not stuck.
        if (step >= 20) open.insert(door.sprite_frame);
    }
    EXPECT_EQ(door.anim_frame_count, 10);
    EXPECT_GE(*open.begin(), 5) << "open, it loops over frames 5..9";
    EXPECT_GT(open.size(), 2u);
    game_->nav_highlight_timer = 60.0f;
    SaveFrame((view_.RenderFrame(*platform, *game_, nullptr), testkit::ReadWindowFrame(platform->Renderer())), "gate");
    // The gate stays selected, so losing the clearance is enough to close it.
    game_->landing_clearance = -1;
    for (int step = 0; step < 60; ++step) view_.UpdateVisuals(*platform, *game_, 33.333332f, 0.0f, 0.0f);
    EXPECT_EQ(door.sprite_frame, 0) << "and it closes again";

    // The hazard system: its field around the player, a volley of cannon shots, a blast and smoke.
    game_->selected_stellar_id = -1;
    player.current_system_id = static_cast<std::int16_t>(contents.hazard_system - 128);
    player.pos_x = 3000.0f;
    player.pos_y = 3000.0f;
    view_.StoreHalfViewExtent(*platform, *game_);
    game::Asteroid_SpawnSystemField(*game_);
    view_.ResetSpaceDust(*platform, *game_);
    int rocks = 0;
    for (const game::Asteroid& rock : game_->asteroids) rocks += rock.in_use ? 1 : 0;
    ASSERT_GT(rocks, 0);
    const game::StarSystem& hazard = game_->scenario.systems[static_cast<std::size_t>(player.current_system_id)];
    // The shots sit at x offsets -60, -36, -12, 12, 36 and 60, 80 above the player. The first
    // gives the pixel (355, 304) that is checked at the end.
    for (int k = 0; k < 6; ++k) {
        game::Shot shot;
        shot.weapon_index = 0;  // the pulse cannon's bolts
        shot.system_id = player.current_system_id;
        shot.pos_x = player.pos_x - 60.0f + 24.0f * static_cast<float>(k);
        shot.pos_y = player.pos_y - 80.0f;
        shot.heading = 90.0f;
        game_->shots.push_back(shot);
    }
    game_->explosions[0] = {player.pos_x + 120.0f, player.pos_y + 60.0f, 2, 3.0f, 0.0f};
    for (int k = 0; k < 8; ++k)
        game_->weapon_effects[static_cast<std::size_t>(k)] = {player.pos_x - 150.0f - 14.0f * static_cast<float>(k),
                                                              player.pos_y + 40.0f, static_cast<float>(k), 0, 0};
    for (int step = 0; step < 3; ++step) view_.UpdateVisuals(*platform, *game_, 33.333332f, 0.0f, 0.0f);
    view_.RenderFrame(*platform, *game_, nullptr);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    SaveFrame(frame, "hazard");
    auto is_background = [&](int x, int y) {
        // A point outside the window counts as background, so frame.At is not asked for a pixel
        // that does not exist.
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return true;
        const SDL_Color c = frame.At(x, y);
        return c.r == ((hazard.colour >> 16) & 0xFF) && c.g == ((hazard.colour >> 8) & 0xFF) && c.b == (hazard.colour & 0xFF);
    };
    int drawn = 0;
    for (const game::Asteroid& rock : game_->asteroids) {
        if (!rock.in_use) continue;
        const int x = 415 + static_cast<int>(rock.x - player.pos_x);
        const int y = 384 + static_cast<int>(rock.y - player.pos_y);
        // Rocks count only when their centre is in the scene left of the panel at x 830; otherwise
        // the cockpit's own pixels could pass for a rock.
        drawn += x >= 0 && x < 830 && y >= 0 && y < 768 && !is_background(x, y) ? 1 : 0;
    }
    EXPECT_GT(drawn, 0) << "rocks in view are drawn";
    EXPECT_FALSE(is_background(415 - 60, 384 - 80)) << "a shot";
    EXPECT_FALSE(is_background(415 + 120, 384 + 60)) << "the blast";
}

}  // namespace
