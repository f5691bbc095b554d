// The flight loop over the demo data, from a self-destruct to the rescue: Option and the
// self-destruct key held until the ship blows up, then the death sequence runs, the ejection trigger
// fires the escape pod, the pod flies ahead and the pilot is rescued in a new shuttle. With
// KT_RESCUE_SCREENSHOTS set to a folder, a frame of each stage is saved there as a BMP to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL3/SDL_surface.h>

#include "demo_data/demo_data.hpp"
#include "flight/escape_pod.hpp"
#include "flight_view/flight_loop.hpp"
#include "platform/key_map.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::PcKeyCode;

// An index into the key map, which KeyMap_GetActionKey turns into a key code. kLeftOption below is
// already a key code and is compared directly.
constexpr std::size_t kSelfDestructSlot = 18;
constexpr std::size_t kQuitSlot = 23;
constexpr PcKeyCode kLeftOption = 56;
constexpr std::size_t kPodOutfit = 10;       // effect kind 11
constexpr std::size_t kTriggerOutfit = 20;   // effect kind 20
// Upper bound on presents. From this count on the quit key is reported as held, so a run in which
// the rescue never comes still ends, and the assertions after it show which stage did not happen.
constexpr int kMaxFrames = 600;

void SaveFrame(SDL_Renderer* renderer, const char* stage) {
    const char* folder = std::getenv("KT_RESCUE_SCREENSHOTS");
    if (folder == nullptr) {
        return;
    }
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(renderer);
    // The surface borrows the pixels of frame.rgba instead of copying them, so frame has to
    // outlive it. A row is four bytes a pixel, width * 4. SDL takes a non-const pointer, hence the
    // cast.
    SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                 const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
    if (surface != nullptr) {
        SDL_SaveBMP(surface, (std::filesystem::path(folder) / (std::string(stage) + ".bmp")).string().c_str());
        SDL_DestroySurface(surface);
    }
}

TEST(EscapePodRescueTest, SelfDestructEjectPodAndRescue) {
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
    testkit::LogCapture log;

    game->intro_shown = true;
    // One entry per system, so this has to follow the table load that fills systems.
    game->legal_status.assign(game->scenario.systems.size(), 0);
    for (game::StarSystem& system : game->scenario.systems) {
        system.known_on_map = system.visible;
        system.explored_level = system.visible ? 1 : 0;
    }
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = 0;  // the shuttle
    player.armor = 100.0f;
    player.shield = 50.0f;
    player.escape_pods_left = -1;
    // contents holds a resource id, counted from 128, while the ship holds a zero-based index into
    // scenario.systems: id 130 would become 2.
    player.current_system_id = static_cast<std::int16_t>(contents->start_system - 128);
    const std::int16_t start_system = player.current_system_id;
    player.pos_x = 3000.0f;  // clear of the stellars
    game->outfit_counts[kPodOutfit] = 1;
    game->outfit_counts[kTriggerOutfit] = 1;

    // After this first reading only delay_frame moves the clock, so the run does not depend on the
    // machine's speed. 600 frames of 64 ms come to about 38 s of game time.
    std::uint64_t fake_ms = SDL_GetTicks();
    int presents = 0;
    // The present at which each stage was first seen. 0 can mean "not yet" because presents is
    // raised to 1 before the first check.
    int destroyed_at = 0;
    int pod_at = 0;
    int rescued_at = 0;
    bool pod_drawn = false;
    platform.seams.ticks = [&] { return fake_ms; };
    platform.seams.delay_frame = [&] { fake_ms += 64; };  // four steps a frame
    platform.seams.before_present = [&](game::SdlPlatform& p) {
        ++presents;
        const game::Ship& ship = *game->player;
        if (destroyed_at == 0 && ship.armor <= 0.0f) {
            destroyed_at = presents;
        }
        if (destroyed_at != 0 && presents == destroyed_at + 3) {
            SaveFrame(p.Renderer(), "1-dying");
        }
        if (pod_at == 0 && ship.ship_class_id == game::kEscapePodClassIndex) {
            pod_at = presents;
        }
        // The centre pixel is compared with the system's colour, a 0xRRGGBB value: 0x102030 splits
        // into 0x10, 0x20 and 0x30. One differing channel means something is drawn there. If this
        // present is never reached, pod_drawn stays false.
        if (pod_at != 0 && presents == pod_at + 10) {
            const SDL_Color centre = testkit::ReadWindowPixel(p.Renderer(), 415, 384);
            const std::uint32_t colour = game->scenario.systems[static_cast<std::size_t>(ship.current_system_id)].colour;
            pod_drawn = !(centre.r == ((colour >> 16) & 0xFF) && centre.g == ((colour >> 8) & 0xFF) &&
                          centre.b == (colour & 0xFF));
            SaveFrame(p.Renderer(), "2-pod");
        }
        // The player also starts in class 0, so without the pod_at test the very first present
        // would count as the rescue.
        if (rescued_at == 0 && pod_at != 0 && ship.ship_class_id == 0) {
            rescued_at = presents;
        }
        if (rescued_at != 0 && presents == rescued_at + 5) {
            SaveFrame(p.Renderer(), "3-rescued");
        }
    };
    const PcKeyCode self_destruct = game::KeyMap_GetActionKey(kSelfDestructSlot);
    const PcKeyCode quit = game::KeyMap_GetActionKey(kQuitSlot);
    platform.seams.key_down = [&](SDL_Scancode scancode) {
        const PcKeyCode code = game::PcKeyCode_FromScancode(scancode);
        // The last screenshot is taken at rescued_at + 5, so quitting starts one present later: a
        // rescue at 200 saves at 205 and holds the quit key from 206.
        if ((rescued_at != 0 && presents >= rescued_at + 6) || presents >= kMaxFrames) {
            return code == quit;
        }
        // Both keys are held from the first present until armor is seen at zero or below; after
        // that nothing is held until the quit phase. The pod therefore has to be launched by the
        // trigger outfit, not by a key.
        return destroyed_at == 0 && presents >= 1 && (code == kLeftOption || code == self_destruct);
    };

    game::SdlAudio audio;
    game::TeskPreferences prefs;
    game::Spaceflight_Run(platform, audio, *game, prefs);

    ASSERT_GT(destroyed_at, 0) << "the self-destruct went off";
    ASSERT_GT(pod_at, destroyed_at) << "the ejection trigger fired the pod during the death sequence";
    EXPECT_TRUE(pod_drawn) << "the pod is drawn at the centre";
    ASSERT_GT(rescued_at, pod_at) << "the pod was rescued";
    EXPECT_EQ(game->player->ship_class_id, 0);
    EXPECT_NE(game->player->current_system_id, start_system) << "never rescued where the pod flew";
    bool complete = false;
    for (const std::string& line : log.Lines()) {
        // Matches only the start of the line, since the system number that follows depends on
        // where the rescue ends.
        complete = complete || line.rfind("[INFO] escape-pod respawn complete: system ", 0) == 0;
    }
    EXPECT_TRUE(complete);
}

}  // namespace
