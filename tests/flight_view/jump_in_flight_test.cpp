// A hyperspace jump and a wormhole transit in the running flight loop: the real key map, the sound
// queues and the arrival block bound to the view, with the white flash read back from the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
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
constexpr std::size_t kJumpSlot = 14;
constexpr std::size_t kQuitSlot = 23;
// 240 presents at 16 ms are about 3.8 s of game time. The tests expect the arrival and its fade to
// be over by then, so a lower value can fail them.
constexpr int kLastFrame = 240;
constexpr std::int16_t kRift = 130;     // Home, at (1500, 0), leads to the far rift
constexpr std::int16_t kFarRift = 131;  // Far, at (0, 800)

// Builds two systems linked both ways and joined by a pair of rifts. A test only places the player
// and sets held_ and release_frame_; the key callback reads those through this, so setting them
// after SetUp is in time.
class JumpInFlightTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        game::KeyMap_ResetForTesting();
        // The arrival messages the tests look for take their wording from this list. Entries 43 to
        // 45 share one text, so the result does not depend on which of them is picked.
        strings_.List(2002, {{43, "Arriving in"}, {44, "Arriving in"}, {45, "Arriving in"}, {47, "Emerging in"}, {48, "on"}})
            .Open();
        testkit::TablesBuilder tables;
        game::ShipClass& runner = tables.Ship(128, "Runner");
        runner.max_fuel = 300;
        runner.max_armor = 100;
        runner.acceleration = 500.0f;
        runner.speed = 300.0f;
        runner.turn_rate = 30.0f;
        game::StarSystem& home = tables.System(128, "Home");
        // Links and stellars are given by resource id, from 128 up, while the player's system and
        // the star map destination are zero-based indices: Far is 129 here and 1 in the tests.
        home.links[0] = 129;
        home.stellars[0] = 128;
        home.stellars[1] = kRift;
        game::StarSystem& far = tables.System(129, "Far");
        far.x = 100;
        far.links[0] = 128;
        far.stellars[0] = 129;
        far.stellars[1] = kFarRift;
        tables.Stellar(128, "Terra").flags = game::kStellarFlagCanLand;
        tables.Stellar(129, "Port").flags = game::kStellarFlagCanLand;
        for (const std::int16_t id : {kRift, kFarRift}) {
            game::Stellar& rift = tables.Stellar(id, "Rift");
            rift.flags = game::kStellarFlagCanLand | game::kStellarFlagUninhabited;
            rift.flags2 = game::kStellarFlag2Wormhole;
        }
        tables.Stellar(kRift).x = 1500;
        // Each rift names the other in its first id_list entry. That is what leads the transit to
        // Far, as the wormhole test sets no destination of its own.
        tables.Stellar(kRift).id_list[0] = kFarRift;
        tables.Stellar(kFarRift).y = 800;
        tables.Stellar(kFarRift).id_list[0] = kRift;
        game_->scenario = tables.Take();
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.ship_class_id = 0;
        player.armor = 100.0f;
        player.fuel_points = 300.0f;
        player.current_system_id = 0;
        // Starts at -1 so that the 0 expected after a run shows the arrival wrote it; starting at
        // 0 would prove nothing.
        player.hyperspace_jump_timer = -1.0f;
        game_->intro_shown = true;
        game_->launch_greeting_counter = 32767;  // no hints
        // Sized from the systems just taken from the builder, so it has to come after
        // game_->scenario is set.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game::Stellar_RebuildSystemLinks(*game_);
        prefs_.key_map = game::KeyMap_DefaultKeys();

        fake_ms_ = SDL_GetTicks();
        platform->seams.ticks = [this] { return fake_ms_; };
        platform->seams.delay_frame = [this] { fake_ms_ += 16; };
        platform->seams.before_present = [this](game::SdlPlatform& p) {
            ++frames_;
            // A message may be replaced before the run ends, so each text is noted while it is
            // shown, once, in the order first seen.
            if (game_->status_message_active &&
                std::find(texts_.begin(), texts_.end(), game_->status_message_text) == texts_.end()) {
                texts_.push_back(game_->status_message_text);
            }
            // The strict comparison keeps the pixel from the first frame at the peak. As
            // brightest_fade_ starts at 0, frames without a fade are not read.
            if (game_->fade_level > brightest_fade_) {
                brightest_fade_ = game_->fade_level;
                brightest_pixel_ = testkit::ReadWindowPixel(p.Renderer(), 200, 200);
            }
        };
        const PcKeyCode quit = game::KeyMap_GetActionKey(kQuitSlot);
        platform->seams.key_down = [this, quit](SDL_Scancode scancode) {
            const PcKeyCode code = game::PcKeyCode_FromScancode(scancode);
            // With release_frame_ at 8 the key is down while frames_ is 3 to 7; left at its
            // default of 0, it is never down.
            return (code == held_ && frames_ >= 3 && frames_ < release_frame_) || (code == quit && frames_ >= kLastFrame);
        };
    }

    bool SawTextStartingWith(const std::string& start) const {
        // Only the start is compared, so whatever the message says after "on" is left unchecked.
        return std::any_of(texts_.begin(), texts_.end(), [&](const std::string& t) { return t.starts_with(start); });
    }

    testkit::StringArchive strings_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    game::TeskPreferences prefs_;
    std::uint64_t fake_ms_ = 0;
    int frames_ = 0;
    PcKeyCode held_ = 0;
    int release_frame_ = 0;
    std::vector<std::string> texts_;
    float brightest_fade_ = 0.0f;
    SDL_Color brightest_pixel_{};
};

TEST_F(JumpInFlightTest, AHeldJumpKeyJumpsToTheLinkedSystem) {
    game::Ship& player = *game_->player;
    player.pos_x = 1200.0f;
    player.heading = 1.5707964f;
    player.nav_mode = game::kNavModeHyperlink;
    // Slot 0 of Home leads to resource 129, and the destination set below is that same system as
    // index 1.
    game::Travel_SetLinkSlot(*game_, 0);
    game_->starmap_destination_system_id = 1;
    held_ = game::KeyMap_GetActionKey(kJumpSlot);
    release_frame_ = 8;
    testkit::LogCapture log;
    game::Spaceflight_Run(*platform, audio_, *game_, prefs_);
    ASSERT_GE(frames_, kLastFrame);
    EXPECT_TRUE(log.Contains("[INFO] hyperspace jump fired: system id 1 (resource 129) after burning 100 fuel"));
    EXPECT_EQ(player.current_system_id, 1);
    // The full tank of 300 less the 100 named in the log line above.
    EXPECT_FLOAT_EQ(player.fuel_points, 200.0f);
    EXPECT_TRUE(SawTextStartingWith("Arriving in Far on ")) << (texts_.empty() ? "" : texts_.back());
    EXPECT_EQ(player.hyperspace_jump_timer, 0.0f) << "the arrival block ran";
    EXPECT_EQ(brightest_fade_, 1.0f);
    // This pixel was read in the frame where the fade peaked, so it should be close to white; the
    // bound of 240 leaves some slack.
    EXPECT_GT(brightest_pixel_.r, 240);
    EXPECT_GT(brightest_pixel_.g, 240);
    EXPECT_GT(brightest_pixel_.b, 240);
    EXPECT_EQ(game_->screen_fade_mode, 0) << "the arrival's fade has run out";
}

TEST_F(JumpInFlightTest, TheLandKeyTakesThePlayerThroughAWormhole) {
    game::Ship& player = *game_->player;
    // Ten units from the rift at (1500, 0), which is then selected by its resource id.
    player.pos_x = 1500.0f;
    player.pos_y = 10.0f;
    game_->selected_stellar_id = kRift;
    game_->selected_stellar_is_manual = true;
    player.nav_mode = 2;
    held_ = game::KeyMap_GetActionKey(kLandSlot);
    release_frame_ = 6;
    game::Spaceflight_Run(*platform, audio_, *game_, prefs_);
    ASSERT_GE(frames_, kLastFrame);
    EXPECT_EQ(player.current_system_id, 1);
    EXPECT_TRUE(SawTextStartingWith("Emerging in Far on ")) << (texts_.empty() ? "" : texts_.back());
    EXPECT_EQ(player.fuel_points, 300.0f) << "a transit burns no fuel";
    EXPECT_EQ(brightest_fade_, 1.0f);
    EXPECT_EQ(game_->screen_fade_mode, 0);
    EXPECT_EQ(player.hyperspace_jump_timer, 0.0f) << "the arrival block ran";
}

}  // namespace
