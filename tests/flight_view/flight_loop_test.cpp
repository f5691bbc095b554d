// The flight loop on a headless platform: its frames end on the quit key, its sounds reach the
// audio, its frame is drawn and presented, and the frame's controls are read from the key map.
#include "flight_view/flight_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flight_view/flight_input_sample.hpp"
#include "platform/key_map.hpp"
#include "platform/preferences.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"

namespace {

using game::PcKeyCode;

constexpr std::size_t kQuitSlot = 23;

class FlightLoopTest : public testkit::HeadlessPlatformTest {
protected:
    // The base SetUp goes first because the seams below are set on platform, and the key map is
    // reset before the quit key is looked up in it.
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        game::KeyMap_ResetForTesting();
        // Frames 16 ms apart on a clock of our own.
        fake_ms_ = SDL_GetTicks();
        // Time moves only in delay_frame, so tick readings within a frame agree and a test can do
        // exact arithmetic on the clock.
        platform->seams.ticks = [this] { return fake_ms_; };
        platform->seams.delay_frame = [this] { fake_ms_ += 16; };
        platform->seams.before_present = [this](game::SdlPlatform& p) {
            ++presents_;
            corner_ = testkit::ReadWindowPixel(p.Renderer(), 5, 5);
        };
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.armor = 100.0f;
        // Held from the start of the second frame: the set-up presents once and the first frame once.
        const PcKeyCode quit = game::KeyMap_GetActionKey(kQuitSlot);
        platform->seams.key_down = [this, quit](SDL_Scancode scancode) {
            return presents_ >= 2 && game::PcKeyCode_FromScancode(scancode) == quit;
        };
        audio_.play_observer = [this](std::int32_t id, float, float, std::int32_t) { played_.push_back(id); };
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    game::TeskPreferences prefs_;
    std::uint64_t fake_ms_ = 0;
    int presents_ = 0;
    SDL_Color corner_{};
    std::vector<std::int32_t> played_;
};

TEST_F(FlightLoopTest, TheQuitKeyPressedInTheSecondFrameEndsFlightAfterThatFrame) {
    // The table index lies 200 below the sound id, 370 - 200 = 170, while play_observer reports
    // the id itself.
    game_->sound_table[170] = game::DecodedSound{22050, 1, {100, 200}};  // snd 370, the threat warning
    game_->threat_warning_requested = true;
    game_->intro_shown = true;
    // Seeds one shot, so that finding the list empty afterwards shows it was cleared.
    game_->shots.push_back({});
    testkit::LogCapture log;

    game::Spaceflight_Run(*platform, audio_, *game_, prefs_);

    EXPECT_EQ(presents_, 3) << "the set-up's frame, then two frames";
    EXPECT_EQ(corner_.r, 0);
    EXPECT_EQ(corner_.a, 255);
    // The whole list is compared: a warning repeated in the second frame, or some other sound,
    // fails here just as silence does.
    EXPECT_EQ(played_, std::vector<std::int32_t>{370});
    EXPECT_FALSE(game_->threat_warning_requested);
    EXPECT_TRUE(game_->shots.empty()) << "the flight world is cleared on the way out";
    EXPECT_TRUE(log.Contains("[INFO] entering spaceflight mode"));
    EXPECT_TRUE(
        log.Contains("[TODO(decomp)] spaceflight pre-loop setup: stellar radar panel rebuild and per-tick "
                     "sprite display state still not reconstructed"));
    EXPECT_TRUE(log.Contains("[INFO] leaving spaceflight mode to the main menu"));
    // The loop stores the clock before the frame's delay, and that last delay adds 16 ms more, so
    // the stored time is one step behind.
    EXPECT_EQ(game_->sim_time_ms, platform->GameTicks() - 16) << "the last frame's clock";
}

TEST_F(FlightLoopTest, APlatformQuitEndsTheLoopAtTheEndOfItsFrame) {
    // Drops the fixture's quit key, which would be held from the second present and could end the
    // loop in place of the event.
    platform->seams.key_down = {};
    // Replaces the fixture's callback, so it has to count presents itself. The loop is called
    // directly, without the set-up present of Spaceflight_Run: frame 2 pushes the event, frame 3
    // polls it and is still presented.
    platform->seams.before_present = [this](game::SdlPlatform&) {
        if (++presents_ == 2) {
            testkit::PushQuit();
        }
    };
    bool quit = false;
    game::TeskFrame_SpaceflightLoop(*platform, audio_, *game_, quit, prefs_);
    EXPECT_FALSE(quit);
    EXPECT_EQ(presents_, 3) << "the quit event is seen by the next frame's poll";
}

TEST_F(FlightLoopTest, TheFramesControlsComeFromTheKeyMapAndTheHeldKeys) {
    struct Case {
        const char* name;
        // These are key codes. Keys that depend on the key map are looked up from a slot through
        // action(); the others are given as raw codes.
        std::vector<PcKeyCode> held;
        std::function<bool(const game::FlightControls&)> check;
    };
    const auto action = [](std::size_t slot) { return game::KeyMap_GetActionKey(slot); };
    // Modifiers choose between two uses of one slot: key 42 with slot 10 turns next target into
    // previous target, and 56 with slot 11 turns nearest threat into nearest ship, the other flag
    // staying off. The secondary pair differs: with 54 both of its flags are set.
    const std::vector<Case> cases = {
        {"next target", {action(10)}, [](auto& c) { return c.poll.next_target && !c.poll.previous_target; }},
        {"previous target", {action(10), 42}, [](auto& c) { return c.poll.previous_target && !c.poll.next_target; }},
        {"nearest threat", {action(11)}, [](auto& c) { return c.poll.nearest_threat && !c.poll.nearest_ship; }},
        {"nearest ship", {action(11), 56}, [](auto& c) { return c.poll.nearest_ship && !c.poll.nearest_threat; }},
        {"eject needs Option", {action(17)}, [](auto& c) { return !c.poll.eject; }},
        {"eject", {action(17), 111}, [](auto& c) { return c.poll.eject && c.keys.option; }},
        {"previous secondary",
         {action(0), 54},
         [](auto& c) { return c.poll.next_secondary && c.poll.previous_secondary; }},
        {"escort group 3 by its number key", {4}, [](auto& c) { return c.keys.escort[3] && !c.keys.escort[0]; }},
        {"quit", {action(23)}, [](auto& c) { return c.keys.quit; }},
        {"zoom keys", {74, 13, 29}, [](auto& c) { return c.keys.zoom_out && c.keys.zoom_in && c.keys.left_control; }},
        {"nothing held: only the poll's own click",
         {},
         [](auto& c) {
             // The comparison is with a whole FlightControls, so a control that comes on with no
             // key held is caught even if no other case names it.
             game::FlightControls expected;
             expected.poll.left_click = true;
             return c == expected;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform->seams.key_down = [&c](SDL_Scancode scancode) {
            const PcKeyCode code = game::PcKeyCode_FromScancode(scancode);
            return std::find(c.held.begin(), c.held.end(), code) != c.held.end();
        };
        // left_click arrives through poll, so the sampler has to add the key states to the result
        // it is given rather than start from an empty one.
        game::FlightPollResult poll;
        poll.left_click = true;
        const game::FlightControls controls = game::FlightInput_SampleFrame(*platform, poll);
        EXPECT_TRUE(controls.poll.left_click) << "the poll's own fields are kept";
        EXPECT_TRUE(c.check(controls));
    }
}

}  // namespace
