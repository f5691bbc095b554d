// The intro cinematic on a hand-stepped gameplay clock: each picture for its ticks, the keys and
// clicks that advance or skip, a quit, broken pictures, the text afterwards, and the intro that
// entering flight plays once per game.
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "app/intro_cinematic.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/snd_decoder.hpp"
#include "flight_view/flight_loop.hpp"
#include "kit/text_writers.hpp"
#include "main_menu_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

constexpr SDL_Color kFirstColour{200, 0, 0, 255};
constexpr SDL_Color kSecondColour{0, 0, 200, 255};
constexpr std::int16_t kFirstPict = 128;   // 200 x 100
constexpr std::int16_t kSecondPict = 129;  // 300 x 200
constexpr std::int16_t kBrokenPict = 150;
const std::string kFinishedLine = "[INFO] intro cinematic finished (input may have advanced individual frames)";

// Holds what each test needs: a resource file to fill, an audio device, preferences, game state, a
// clock and a log. A test calls InstallIntro, then SetIntro, registers a per-present callback that
// records the frame and pushes input or time, and lastly calls Run. Run blocks until the intro
// ends, so the callback is where a test acts in the middle of it.
class IntroCinematicTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        game::Prefs_SetDefaults(prefs);
        // Sounds hold their voice on a clock that stands still, so every play stays countable.
        audio->SetPlaybackSuppressed(true, [] { return std::size_t{0}; });
        // The intro reads its time from clock_ms, so a picture ages only when a test adds to it.
        platform->seams.game_ticks = [this] { return clock_ms; };
    }
    void TearDown() override {
        // A present callback may hold references to locals of the test body, which has already
        // returned by now.
        platform->seams.before_present = nullptr;
        // Destroyed by hand so that the audio goes before the base fixture tears down. Left to the
        // destructor, it would go afterwards.
        audio.reset();
        UiScreenTest::TearDown();
    }

    // Resources of a test's own must go into core before this call, because Install(core) comes at
    // the end of it. Pass false to leave the intro sound out or to supply another one under the
    // same id.
    void InstallIntro(bool with_sound = true) {
        core.Add(game::kPictResourceType, kFirstPict, uitest::SolidPict(200, 100, kFirstColour));
        core.Add(game::kPictResourceType, kSecondPict, uitest::SolidPict(300, 200, kSecondColour));
        core.Add(game::kPictResourceType, kBrokenPict, std::vector<std::uint8_t>{0x00, 0x0A, 0x00});
        if (with_sound) {
            core.Add(game::kSndResourceType, game::kIntroSoundId, menutest::ToneSnd());
        }
        kit::DitlWriter items;
        // Dialog items are known by their position in the list, so the zero-sized entries keep the
        // numbers of those after them.
        items.TextItem(game::kDitlButton, kit::DitlRect{300, 300, 324, 380}, "Done")
            .OtherItem(game::kDitlUserItem, kit::DitlRect{0, 0, 0, 0})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{16, 16, 288, 266})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{0, 0, 0, 0})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{16, 270, 32, 286})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{272, 270, 288, 286});
        AddDialog(core, 3003, 3003, 400, 336, items);
        Install(core);
        // Drops whatever installing logged, so that tests can compare the whole log with exact
        // lines.
        log.Clear();
    }

    // ids and ticks run in parallel: ticks[i] is the time for ids[i], in units of 60 ms. Ids 0 and
    // -1 mark an empty entry, which is passed over without a frame or a sound. A text of -1 means
    // no text at all.
    void SetIntro(std::array<std::int16_t, 4> ids, std::array<std::int16_t, 4> ticks, std::int16_t text = -1) {
        game.intro_pict_ids = ids;
        game.intro_pict_ticks = ticks;
        game.intro_text_desc_id = text;
    }

    // The colour at the canvas point (x, y) of the frame being presented.
    SDL_Color CanvasPixel(float x, float y) const {
        const game::FloatSize window = platform->WindowSize();
        // The same fit of the 1024 x 768 canvas to the window, snapped to whole pixels, gives the
        // origin and scale that turn a canvas point into a window pixel.
        const game::Placement canvas =
            game::Placement_FitLogicalCanvas(1024.0f, 768.0f, window.width, window.height, 1.0f).SnapToPixels();
        return Pixel(static_cast<int>(canvas.origin_x + x * canvas.scale), static_cast<int>(canvas.origin_y + y * canvas.scale));
    }

    // What each present showed at the canvas centre: 1 first picture, 2 second, 0 black, -1 other.
    int Shown() const {
        // Pictures are centred, so the middle of the canvas lies inside either one: the smaller
        // covers x 412 to 611 and y 334 to 433.
        const SDL_Color c = CanvasPixel(512.0f, 384.0f);
        if (uitest::SameRgb(c, kFirstColour)) return 1;
        if (uitest::SameRgb(c, kSecondColour)) return 2;
        if (uitest::SameRgb(c, uitest::kBlack)) return 0;
        return -1;
    }

    // The result is false when the skip key ended the intro. It is true after a normal end and
    // also after a quit, so tests tell those two apart by the finished line.
    bool Run() { return game::TeskIntroCinematic_Run(*platform, *audio, game, prefs); }

    // The log without the decoders' Debug lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines()) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            if (line.rfind("[DEBUG]", 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Counts voices still held, not past plays. It works as a play count because SetUp stops the
    // playback clock, so no voice runs out and frees its slot.
    std::size_t IntroSoundsPlayed() const {
        std::size_t count = 0;
        for (const game::SoundVoice& voice : audio->Voices()) {
            count += voice.priority == game::kIntroSoundPriority && voice.sound_id == -1 ? 1 : 0;
        }
        return count;
    }

    kit::QarnWriter core;
    // A pointer, so that TearDown can end it early.
    std::unique_ptr<game::SdlAudio> audio = std::make_unique<game::SdlAudio>();
    game::TeskPreferences prefs;
    game::GameState game;
    std::uint64_t clock_ms = 5000;
    testkit::LogCapture log;
};

TEST_F(IntroCinematicTest, EachPictureStaysForItsTicksOfSixtyMilliseconds) {
    InstallIntro();
    // The entries with -1 and 0 are gaps: the second picture must follow the first directly.
    SetIntro({kFirstPict, -1, kSecondPict, 0}, {10, 0, 20, 0});
    std::vector<int> shown;
    bool first_centred = false;
    OnEveryPresent([&](int pass) {
        shown.push_back(Shown());
        if (pass == 0) {
            // 200 x 100 at ((1024 - 200) / 2, (768 - 100) / 2), at its own size.
            first_centred = uitest::SameRgb(CanvasPixel(412.0f, 334.0f), kFirstColour) &&
                            uitest::SameRgb(CanvasPixel(411.0f, 334.0f), uitest::kBlack) &&
                            uitest::SameRgb(CanvasPixel(611.0f, 433.0f), kFirstColour) &&
                            uitest::SameRgb(CanvasPixel(612.0f, 433.0f), uitest::kBlack);
        }
        // Time moves 100 ms after each frame is recorded. Ten ticks are 600 ms, so the first
        // picture is seen at ages 0 to 500 ms, six presents. Twenty ticks are 1200 ms, twelve
        // presents.
        clock_ms += 100;
    });
    EXPECT_TRUE(Run());
    // Parentheses matter here: six elements of value 1. Braces would make the two elements 6 and
    // 1.
    std::vector<int> expected(6, 1);
    expected.insert(expected.end(), 12, 2);
    EXPECT_EQ(shown, expected) << "600 ms, then 1200 ms";
    EXPECT_TRUE(first_centred);
    EXPECT_EQ(IntroSoundsPlayed(), 2u) << "once per shown picture";
    EXPECT_EQ(Lines(), std::vector<std::string>{kFinishedLine});
    // Whatever placement the intro pushed must be popped again on each way out; the skip and quit
    // tests check the same.
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(IntroCinematicTest, ReturnSpaceAndClicksOnTheCanvasAdvanceAndClicksBesideItDoNot) {
    // The larger window leaves a margin round the canvas. Centred at scale 1, it starts at x (1200
    // - 1024) / 2 = 88 and y (900 - 768) / 2 = 66, so a click at (20, 20) misses it and one at
    // (600, 450) hits its centre.
    ASSERT_TRUE(testkit::ResizeWindow(*platform, 1200, 900));
    platform->Relayout();
    InstallIntro();
    // The last picture has 0 ticks, so it ends after one frame although the clock never moves. The
    // other three need input to end.
    SetIntro({kFirstPict, kSecondPict, kFirstPict, kSecondPict}, {300, 300, 300, 0});
    std::vector<int> shown;
    OnEveryPresent([&](int pass) {
        shown.push_back(Shown());
        switch (pass) {
            case 0:
                // A failed ASSERT in here leaves just the lambda, and the intro goes on running.
                ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_LEFT, 20.0f, 20.0f));  // beside the canvas
                break;
            case 1:
                PushReturn();
                break;
            case 2:
                PushText(" ");
                break;
            case 3:
                ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_LEFT, 600.0f, 450.0f));
                break;
            default:
                break;
        }
    });
    EXPECT_TRUE(Run());
    // The second 1 is the ignored click. Return then brings 2, the space brings 1, and the click
    // on the canvas brings the last 2.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 1, 2})) << "the clock stood still: only input moved on";
    EXPECT_TRUE(log.Contains(kFinishedLine));
}

TEST_F(IntroCinematicTest, TheSkipKeyHeldAtTheStartStartsTheSoundOnceAndDrawsNothing) {
    InstallIntro();
    // No description with the text's id is installed, so trying to show it would log an absent
    // description and break the empty-log check below.
    SetIntro({0, kFirstPict, kSecondPict, -1}, {10, 10, 10, 0}, game::kIntroSoundId);
    platform->seams.key_down = [](SDL_Scancode scancode) { return scancode == SDL_SCANCODE_ESCAPE; };
    EXPECT_FALSE(Run());
    EXPECT_EQ(presents, 0);
    // The sound starts before the held key is acted on, hence one sound with no frame.
    EXPECT_EQ(IntroSoundsPlayed(), 1u);
    EXPECT_TRUE(Lines().empty()) << "no text, no finished line";
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(IntroCinematicTest, AnUnboundSkipKeySkipsNothing) {
    InstallIntro();
    SetIntro({kFirstPict, -1, -1, -1}, {1, 0, 0, 0});
    // Reports every key as held, so any lookup made for an unbound slot would skip the intro.
    platform->seams.key_down = [](SDL_Scancode) { return true; };
    for (const game::PcKeyCode unbound : {game::kPcKeyUnbound, game::kPcKeyNone}) {
        prefs.key_map[game::kIntroSkipKeySlot] = unbound;
        // The count would otherwise run on from the first round. The clock does run on, which is
        // harmless because a picture's time is measured from its own start.
        presents = 0;
        OnEveryPresent([&](int) { clock_ms += 100; });
        EXPECT_TRUE(Run());
        EXPECT_EQ(presents, 1);
    }
}

TEST_F(IntroCinematicTest, TheSkipKeyDuringAPictureEndsTheIntroWithoutItsText) {
    InstallIntro();
    SetIntro({kFirstPict, kSecondPict, -1, -1}, {100, 100, 0, 0}, 4000);
    OnEveryPresent([&](int pass) {
        // Pushed on the second frame, so the skip arrives while the first picture is already up.
        // The one sound counted below shows that the second picture never began.
        if (pass == 1) {
            PushEscape();
        }
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(IntroSoundsPlayed(), 1u);
    EXPECT_FALSE(log.Contains(kFinishedLine));
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(IntroCinematicTest, AQuitEndsTheIntroWithoutItsText) {
    InstallIntro();
    SetIntro({kFirstPict, kSecondPict, -1, -1}, {100, 100, 0, 0}, 4000);
    OnEveryPresent([&](int) { ASSERT_TRUE(testkit::PushQuit()); });
    // Unlike the skip key, a quit returns true. The empty log shows that neither the finished line
    // nor an attempt at the uninstalled text 4000 followed.
    EXPECT_TRUE(Run());
    EXPECT_EQ(presents, 1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(IntroCinematicTest, AnUndecodablePictureIsABlackFrameAndAMissingSoundIsSilent) {
    InstallIntro(false);
    SetIntro({kBrokenPict, -1, -1, -1}, {-5, 0, 0, 0});
    std::vector<int> shown;
    OnEveryPresent([&](int) {
        shown.push_back(Shown());
        clock_ms += 100;
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(shown, std::vector<int>{0}) << "a time below 0 counts as 0: drawn once";
    EXPECT_EQ(IntroSoundsPlayed(), 0u);
    // 0x0096 is kBrokenPict, 150.
    EXPECT_TRUE(log.Contains("[TODO(decomp)] intro frame PICT 0x0096 could not be decoded; showing blank frame"));
    EXPECT_TRUE(log.Contains(kFinishedLine));
    EXPECT_EQ(log.Count("[TODO(decomp)] intro sound snd 0x7533 could not be decoded"), 0u);
}

TEST_F(IntroCinematicTest, AnUndecodableSoundIsLoggedOnce) {
    // Added before InstallIntro, which is told to leave its own sound out so that the id is not
    // used twice.
    core.Add(game::kSndResourceType, game::kIntroSoundId, std::vector<std::uint8_t>{0x00, 0x07});
    InstallIntro(false);
    // Two pictures ask for the sound but one log line is expected. With 0 ticks each is drawn
    // once, so the clock can stand still.
    SetIntro({kFirstPict, kSecondPict, -1, -1}, {0, 0, 0, 0});
    EXPECT_TRUE(Run());
    EXPECT_EQ(log.Count("[TODO(decomp)] intro sound snd 0x7533 could not be decoded"), 1u);
    EXPECT_EQ(IntroSoundsPlayed(), 0u);
}

TEST_F(IntroCinematicTest, TheTextFollowsInTheReaderOverTheDarkBackdrop) {
    core.Add(game::kDescResourceType, 4000,
             kit::DescWriter::Build("{G \"Welcome aboard, sir.\" \"Welcome aboard, madam.\"} The reach awaits.", 0, {}));
    InstallIntro();
    // Without pictures, Run goes straight to the text.
    SetIntro({-1, -1, -1, -1}, {0, 0, 0, 0}, 4000);
    bool backdrop = false;
    OnEveryPresent([&](int) {
        backdrop = uitest::SameRgb(Pixel(5, 5), SDL_Color{1, 4, 12, 255});
        // Closes the reader. Escape here does not count as skipping the intro, so Run still
        // returns true.
        PushEscape();
    });
    EXPECT_TRUE(Run());
    EXPECT_GT(presents, 0) << "the reader opened";
    EXPECT_TRUE(backdrop);
    EXPECT_FALSE(log.Contains("[INFO] intro text desc 4000 produced empty text; reader stays closed (original's "
                              "empty-text arm)"));
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(IntroCinematicTest, AnEmptyTextKeepsTheReaderClosed) {
    // Both alternatives are empty, so the text is empty whichever one the condition picks.
    core.Add(game::kDescResourceType, 4001, kit::DescWriter::Build("{b1 \"\" \"\"}", 0, {}));
    InstallIntro();
    struct Case {
        std::int16_t text;
        std::vector<std::string> lines;
    };
    // Description 0 is looked up like any other and logs its absence first, while -1 returns
    // without a line.
    const Case cases[] = {
        {0,
         {"[TODO(decomp)] description desc 0 absent or truncated",
          "[INFO] intro text desc 0 produced empty text; reader stays closed (original's empty-text arm)"}},
        {4001, {"[INFO] intro text desc 4001 produced empty text; reader stays closed (original's empty-text arm)"}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        game.intro_text_desc_id = c.text;
        log.Clear();
        game::IntroCinematic_ShowText(*platform, game, {});
        EXPECT_EQ(Lines(), c.lines) << c.text;
        EXPECT_EQ(presents, 0);
    }
}

TEST_F(IntroCinematicTest, EnteringFlightPlaysTheInstalledIntroOncePerGame) {
    InstallIntro();
    SetIntro({kFirstPict, -1, -1, -1}, {0, 0, 0, 0});
    game::Spaceflight_SetIntro(game::TeskIntroCinematic_Run);
    OnEveryPresent([](int) {});
    // Each flight leaves at its first step, after the set-up's frame and the first frame: two presents.
    constexpr int kFlightPresents = 2;
    // The request is set before each run, so that the flight loop ends at its first step.
    const auto fly = [this] {
        game.leave_flight_requested = true;
        game::Spaceflight_Run(*platform, *audio, game, prefs);
    };
    fly();
    EXPECT_TRUE(game.intro_shown);
    // One intro frame plus two flight frames make 3; the second flight adds just its own two,
    // making 5.
    EXPECT_EQ(presents, 1 + kFlightPresents);
    fly();
    EXPECT_EQ(presents, 1 + 2 * kFlightPresents) << "once per game";
    std::vector<std::string> lines;
    for (const std::string& line : Lines()) {
        if (line.find("spaceflight mode") != std::string::npos || line == kFinishedLine) {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "[INFO] entering spaceflight mode", kFinishedLine, "[INFO] leaving spaceflight mode to the main menu",
                  "[INFO] entering spaceflight mode", "[INFO] leaving spaceflight mode to the main menu"}));

    // A skipped intro counts as shown too.
    game.intro_shown = false;
    platform->seams.key_down = [](SDL_Scancode scancode) { return scancode == SDL_SCANCODE_ESCAPE; };
    fly();
    EXPECT_TRUE(game.intro_shown);
    // Takes the intro hook out again, so that it does not outlast this test.
    game::Spaceflight_SetIntro({});
}

}  // namespace
