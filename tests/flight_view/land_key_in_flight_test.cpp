// The land key and the new pilot's hints in the running flight loop: the real key map, the host the
// flight screen binds and the key names it publishes to the hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "flight_view/flight_loop.hpp"
#include "platform/key_map.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::PcKeyCode;

constexpr std::size_t kLandSlot = 5;
constexpr std::size_t kQuitSlot = 23;
constexpr int kLastFrame = 120;

class LandKeyInFlightTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        game::KeyMap_ResetForTesting();
        strings_.List(2002, {{22, "Dock at"}, {23, "Land on"}, {24, "- press "}, {25, " to set down."}}).Open();
        testkit::TablesBuilder tables;
        tables.System(128, "Home").stellars[0] = 128;
        game::Stellar& planet = tables.Stellar(128, "Terra");
        planet.flags = game::kStellarFlagCanLand;
        planet.x = 60;
        game_->scenario = tables.Take();
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.armor = 100.0f;
        player.current_system_id = 0;
        game_->intro_shown = true;
        // The hints run on steps that are multiples of 60; the set-up's world step brings the count
        // to 0, so the first flight step shows the landing hint.
        game_->step_counter = -1;
        game::Stellar_RebuildSystemLinks(*game_);
        prefs_.key_map = game::KeyMap_DefaultKeys();

        fake_ms_ = SDL_GetTicks();
        platform->seams.ticks = [this] { return fake_ms_; };
        platform->seams.delay_frame = [this] { fake_ms_ += 16; };
        platform->seams.before_present = [this](game::SdlPlatform&) {
            ++frames_;
            // The spaceport opens on landing: leave it again at once.
            if (game_->player_landed) {
                testkit::PushKeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            }
            if (game_->status_message_active &&
                std::find(texts_.begin(), texts_.end(), game_->status_message_text) == texts_.end()) {
                texts_.push_back(game_->status_message_text);
            }
        };
        const PcKeyCode land = game::KeyMap_GetActionKey(kLandSlot);
        const PcKeyCode quit = game::KeyMap_GetActionKey(kQuitSlot);
        // The land key goes down for two frames in every eight, from the fourth frame on.
        platform->seams.key_down = [this, land, quit](SDL_Scancode scancode) {
            const PcKeyCode code = game::PcKeyCode_FromScancode(scancode);
            return (code == land && frames_ >= 3 && frames_ % 8 < 2) || (code == quit && frames_ >= kLastFrame);
        };
    }

    testkit::StringArchive strings_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    game::TeskPreferences prefs_;
    std::uint64_t fake_ms_ = 0;
    int frames_ = 0;
    std::vector<std::string> texts_;
};

TEST_F(LandKeyInFlightTest, TheLandKeySelectsAsksAndLandsAndTheHintNamesIt) {
    testkit::LogCapture log;
    game::Spaceflight_Run(*platform, audio_, *game_, prefs_);
    ASSERT_GE(frames_, kLastFrame);
    // The hint names the land key by the player's binding.
    EXPECT_NE(std::find(texts_.begin(), texts_.end(), "Land on Terra - press L to set down."), texts_.end());
    EXPECT_TRUE(log.Contains("[INFO] arrival accepted at stellar 128; opening Spaceport"));
    EXPECT_TRUE(log.Contains("[INFO] opening landed services window at stellar 128"));
    EXPECT_FALSE(game_->player_landed) << "taken off again";
}

}  // namespace
