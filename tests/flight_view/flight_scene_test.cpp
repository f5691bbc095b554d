// The flight loop over the demo data: with the thrust and turn keys held, every frame shows the
// player's ship at the centre of the play field on the system's colour, the ship turns through its
// headings, and its engine glow flickers while it thrusts. With KT_FLIGHT_LOOP_SCREENSHOT set to a
// path, the last frame is saved there as a BMP to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include <SDL3/SDL_surface.h>

#include "demo_data/demo_data.hpp"
#include "flight_view/flight_loop.hpp"
#include "platform/key_map.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::PcKeyCode;

constexpr std::size_t kTurnLeftSlot = 19;
constexpr std::size_t kThrustSlot = 21;
constexpr std::size_t kQuitSlot = 23;
// The present at which the screenshot is taken and the quit key takes over from thrust and turn;
// at 16 ms a frame that is about 1.4 s of game time.
constexpr int kFrames = 90;

TEST(FlightSceneTest, ThePlayersShipTurnsAndGlowsAtTheCentre) {
    testkit::HeadlessEnvironment environment;
    testkit::TempInstallRoot install;
    const auto contents = demo::DemoData_Write(install.Root());
    ASSERT_TRUE(contents.has_value());
    install.ConfigureRoot();
    auto game = std::make_unique<game::GameState>();
    ASSERT_TRUE(game::Scenario_LoadTables(game->scenario, nullptr, true));
    game::SdlPlatform platform;
    ASSERT_TRUE(platform.Initialize(true)) << SDL_GetError();
    game::KeyMap_ResetForTesting();

    game->intro_shown = true;
    game::Ship& player = *game->player;
    player.in_use = true;
    player.armor = 1000.0f;
    player.ship_class_id = 0;  // the shuttle, with engine glow and running lights
    player.current_system_id = static_cast<std::int16_t>(contents->start_system - 128);
    player.pos_x = 3000.0f;  // clear of the stellars
    // Looked up by resource id, not by the index held in current_system_id, and kept as 0xRRGGBB
    // for the pixel checks after the run.
    const std::uint32_t colour = game::Scenario_FindSystem(game->scenario, contents->start_system)->colour;

    std::uint64_t fake_ms = SDL_GetTicks();
    int presents = 0;
    // Centres, corners and headings each grow by one entry a present, so index k means the same
    // frame in all three. glows is a set, so its size counts distinct values.
    std::vector<SDL_Color> centres;
    std::vector<SDL_Color> corners;
    std::vector<float> headings;
    std::set<float> glows;
    platform.seams.ticks = [&] { return fake_ms; };
    platform.seams.delay_frame = [&] { fake_ms += 16; };
    platform.seams.before_present = [&](game::SdlPlatform& p) {
        ++presents;
        centres.push_back(testkit::ReadWindowPixel(p.Renderer(), 415, 384));
        corners.push_back(testkit::ReadWindowPixel(p.Renderer(), 5, 5));
        headings.push_back(game->player->heading);
        // Zero is left out: a glow merely switching from 0 to 0.5 would otherwise count as two
        // values and pass for flicker.
        if (game->player->engine_glow > 0.0f)
            glows.insert(game->player->engine_glow);
        // Tested for equality so that the frame is saved once, though the count can go past
        // kFrames.
        if (presents == kFrames) {
            if (const char* path = std::getenv("KT_FLIGHT_LOOP_SCREENSHOT")) {
                const testkit::WindowFrame frame = testkit::ReadWindowFrame(p.Renderer());
                // Wraps frame.rgba without copying it, so frame must stay alive until the surface
                // is destroyed.
                SDL_Surface* surface =
                    SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                          const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
                if (surface != nullptr) {
                    SDL_SaveBMP(surface, path);
                    SDL_DestroySurface(surface);
                }
            }
        }
    };
    const PcKeyCode turn = game::KeyMap_GetActionKey(kTurnLeftSlot);
    const PcKeyCode thrust = game::KeyMap_GetActionKey(kThrustSlot);
    const PcKeyCode quit = game::KeyMap_GetActionKey(kQuitSlot);
    // No key is held before the first present, so headings.front() is the heading before the turn.
    // While presents is 1 to 89, turn and thrust are down; from 90 only the quit key is, which
    // lets go of both.
    platform.seams.key_down = [&](SDL_Scancode scancode) {
        const PcKeyCode code = game::PcKeyCode_FromScancode(scancode);
        if (presents >= kFrames)
            return code == quit;
        return presents >= 1 && (code == turn || code == thrust);
    };

    game::SdlAudio audio;
    game::TeskPreferences prefs;
    game::Spaceflight_Run(platform, audio, *game, prefs);

    // At least, not exactly: the frame that sees the quit key can still be presented. This also
    // ensures the vectors are not empty when front() and back() are called below.
    ASSERT_GE(presents, kFrames);
    for (std::size_t k = 0; k < centres.size(); ++k) {
        SCOPED_TRACE(k);
        const SDL_Color c = centres[k];
        // One differing channel is enough: with colour 0x102030, a centre of (0x10, 0x20, 0x90)
        // counts as the ship being drawn.
        EXPECT_FALSE(c.r == ((colour >> 16) & 0xFF) && c.g == ((colour >> 8) & 0xFF) && c.b == (colour & 0xFF))
            << "the ship is drawn at the centre";
        EXPECT_EQ(corners[k].r, (colour >> 16) & 0xFF);
        EXPECT_EQ(corners[k].b, colour & 0xFF);
    }
    EXPECT_GT(std::abs(headings.back() - headings.front()), 0.5f) << "the ship turned";
    EXPECT_GE(glows.size(), 2u) << "the engine glow flickers while thrusting";
}

}  // namespace
