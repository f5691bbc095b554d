// The main menu's art, animations, hit tests, sounds, preview and drawing, driven tick by tick on
// a clock the test sets, with the frame read back before it is presented.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_session.hpp"
#include "app/main_menu_art.hpp"
#include "app/main_menu_draw.hpp"
#include "app/main_menu_layout.hpp"
#include "core/pict_decoder.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "kit/interface_writers.hpp"
#include "main_menu_fixture.hpp"

namespace {

using menutest::Bytes;
using menutest::MainMenuTest;

// Enters the menu over complete test art, which a test can alter or thin out through the edit
// function. Tests then either tick the menu or set the runtime's fields and draw directly.
class MainMenuArtTest : public MainMenuTest {
protected:
    // The menu over the test art; rows of 0 frames are revealed from the first menu frame.
    void EnterMenuWithArt(std::vector<int> row_frames = {0, 0, 0}, const menutest::ArtEdit& edit = {}) {
        kit::QarnWriter core;
        menutest::AddMenuArt(core, std::move(row_frames), edit);
        core.Add(game::kStrListResourceType, 2002, menutest::StrList({{276, "No pilot is active"}}));
        // The resources must be in place before the menu is entered, because entering it loads
        // them. Tests that measure time read clock_ms again afterwards instead of counting from
        // 1000.
        Install(core);
        clock_ms = 1000;
        EnterMenu();
    }

    // Puts the mouse at a canvas point (the platform's logical mouse, as the last poll left it).
    void MouseAt(float x, float y) {
        // Sets the position alone, with no event and no tick. That is enough for MainMenu_HitTest,
        // which reads it directly; hover sounds and the preview need MoveMouse and a tick.
        Runtime().platform.mouse_x = x;
        Runtime().platform.mouse_y = y;
    }

    std::vector<std::string> TodoLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines()) {
            // rfind from position 0 can match only at the start of the line, so this tests for a
            // prefix. [INFO] lines are passed over.
            if (line.rfind("[TODO(decomp)]", 0) == 0 || line.rfind("[WARN]", 0) == 0 || line.rfind("[ERROR]", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(MainMenuArtTest, WellFormedArtLoadsWholeAndSaysSo) {
    EnterMenuWithArt({10, 6, 8});
    const game::TeskRuntime& r = Runtime();
    for (std::size_t row = 0; row < 6; ++row) {
        // Asserted because the next two lines dereference the sheet.
        ASSERT_TRUE(r.menu_button_sheets[row]) << row;
        // Two frames for each button, plain and hovered.
        EXPECT_EQ(r.menu_button_sheets[row]->textures.size(), 2u);
        EXPECT_EQ(r.menu_button_sheets[row]->frames.size(), 2u);
    }
    EXPECT_EQ(r.menu_backdrop_width, 1024);
    EXPECT_EQ(r.menu_backdrop_height, 768);
    // Four bytes for each pixel, kept in memory beside the texture because the preview is composed
    // with the backdrop's pixels.
    EXPECT_EQ(r.menu_backdrop_pixels.size(), 1024u * 768u * 4u);
    EXPECT_TRUE(r.menu_backdrop_texture);
    EXPECT_EQ(r.menu_top_animation.size(), 4u);
    ASSERT_TRUE(r.menu_preview_sheet);
    // One frame for each of the six buttons, and a last one, index 6, shown when none is hovered.
    EXPECT_EQ(r.menu_preview_sheet->textures.size(), 7u);
    EXPECT_EQ(r.menu_row_animations[0].size(), 10u);
    EXPECT_EQ(r.menu_row_animations[1].size(), 6u);
    EXPECT_EQ(r.menu_row_animations[2].size(), 8u);
    for (const auto& sound : r.menu_sounds) {
        EXPECT_TRUE(sound);
    }

    EXPECT_TRUE(
        log.Contains("[INFO] loaded c\x9a"
                     "lr main-menu style: bright #ffe000, dim #806000, 12 px font"));
    // Button row n uses spin 600 + n and image 1600 + n: 0x0640 is 1600 and 0x0645 is 1605. The
    // tiles lie 2 across and 1 down.
    EXPECT_TRUE(
        log.Contains("[INFO] loaded sp\x95"
                     "n 600: image resource 0x0640, mask resource 0x0000, 120x40 tiles (2x1)"));
    EXPECT_TRUE(
        log.Contains("[INFO] loaded sp\x95"
                     "n 605: image resource 0x0645, mask resource 0x0000, 120x40 tiles (2x1)"));
    // The scenario, the splash and loading pictures and the music are all the test data lacks.
    EXPECT_EQ(TodoLines(),
              (std::vector<std::string>{
                  "[ERROR] game session: scenario resource tables could not be loaded",
                  "[TODO(decomp)] PICT resource 0x1fa4 could not be located", "[ERROR] PICT 0x1fa4 could not be loaded",
                  "[TODO(decomp)] PICT resource 0x0083 could not be located", "[ERROR] PICT 0x0083 could not be loaded",
                  "[TODO(decomp)] Tesk media file 'Tesk Music.mp3' was not found"}));
}

// Names one resource to damage by type and id. The rest of the art stays whole, so the expected
// lines come from that one failure.
struct BrokenArtCase {
    const char* name;
    game::ResType type;
    std::int16_t id;
    Bytes bytes;  // empty: the resource is left out
    std::vector<std::string> lines;
};

// googletest finds this by argument-dependent lookup, so it has to be in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenArtCase& c, std::ostream* os) {
    *os << c.name;
}

class MainMenuBrokenArtTest : public MainMenuArtTest, public ::testing::WithParamInterface<BrokenArtCase> {};

TEST_P(MainMenuBrokenArtTest, EachFailureLogsItsLineAndLeavesItsMemberEmpty) {
    const BrokenArtCase& c = GetParam();
    // Returns true untouched for the other resources. For the case's own it puts in the new bytes,
    // or returns false when there are none, which leaves the resource out.
    EnterMenuWithArt({10, 6, 8}, [&c](game::ResType type, std::int16_t id, Bytes& bytes) {
        if (type != c.type || id != c.id)
            return true;
        bytes = c.bytes;
        return !bytes.empty();
    });
    std::vector<std::string> lines = TodoLines();
    // The pictures and music every case lacks.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   // None of the cases' own lines contains one of these four
                                   // texts, so the filter cannot hide an expected failure. The
                                   // backdrop's 0x1f40 is not 0x1fa4.
                                   return line.find("0x1fa4") != std::string::npos ||
                                          line.find("scenario resource tables") != std::string::npos ||
                                          line.find("0x0083") != std::string::npos ||
                                          line.find("Tesk Music.mp3") != std::string::npos;
                               }),
                lines.end());
    EXPECT_EQ(lines, c.lines);

    const game::TeskRuntime& r = Runtime();
    const std::string name = c.name;
    // Each comparison works both ways: the member must be empty in the named case and filled in
    // the others. So every case also checks that one bad resource does not take other art with it.
    EXPECT_EQ(!r.menu_button_sheets[0], name == "ButtonFrameSize" || name == "ButtonFrameCount");
    EXPECT_EQ(!r.menu_button_sheets[1], name == "ButtonSpinMissing");
    EXPECT_EQ(r.menu_backdrop_pixels.empty(), name == "BackdropUndecodable");
    EXPECT_EQ(r.menu_top_animation.empty(), name == "TopStripTwoAcross");
    EXPECT_EQ(!r.menu_preview_sheet, name == "PreviewFrameSize");
    // Row animations come from spins counted up from 608, so 609 is index 1.
    EXPECT_EQ(r.menu_row_animations[1].empty(), name == "RowStripTooShort");
    // Sounds are stored by id less 600: 602 is index 2 and 603 is index 3.
    EXPECT_EQ(!r.menu_sounds[2], name == "RevealSoundMissing");
    EXPECT_EQ(!r.menu_sounds[3], name == "RevealEndSoundBroken");
}

// A well-formed sheet of solid frames, so a case built from it fails on its shape, the frame size
// or count, and not on its encoding.
Bytes ButtonSheet(int width, int height, int frames) {
    return menutest::RledSheet(
        width, height,
        std::vector<Bytes>(static_cast<std::size_t>(frames), menutest::SolidRgba(width, height, {200, 0, 0, 255})));
}

// The button cases change one thing each from the accepted 120x40 with 2 frames: 100 wide, or 3
// frames. RowStripTooShort gives 5 frames of 20 rows where row 1 needs 6, so 100 rows instead of
// 120. The expected texts are split after a byte escape because a hex escape takes in any hex
// digit that follows, as the D of "D resource" would be. The last argument names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuBrokenArtTest,
    ::testing::Values(BrokenArtCase{"ButtonFrameSize",
                                    game::kRledResourceType,
                                    1600,
                                    ButtonSheet(100, 40, 2),
                                    {"[TODO(decomp)] main-menu rl\x91"
                                     "D resource 0x0640 failed to decode"}},
                      BrokenArtCase{"ButtonFrameCount",
                                    game::kRledResourceType,
                                    1600,
                                    ButtonSheet(120, 40, 3),
                                    {"[TODO(decomp)] main-menu rl\x91"
                                     "D resource 0x0640 failed to decode"}},
                      BrokenArtCase{"ButtonSpinMissing",
                                    game::kSpinResourceType,
                                    601,
                                    {},
                                    {"[TODO(decomp)] sp\x95"
                                     "n resource 601 could not be located",
                                     "[TODO(decomp)] main-menu sp\x95"
                                     "n 601 could not be loaded"}},
                      BrokenArtCase{"BackdropUndecodable",
                                    game::kPictResourceType,
                                    8000,
                                    Bytes(40, 0x11),
                                    {"[TODO(decomp)] unsupported PICT: no BitsRect opcode",
                                     "[TODO(decomp)] main-menu backdrop PICT 0x1f40 failed to decode"}},
                      BrokenArtCase{"TopStripTwoAcross",
                                    game::kSpinResourceType,
                                    606,
                                    kit::SpinWriter::Build(game::SpinSpec{1606, 0, 100, 50, 2, 4}),
                                    {"[TODO(decomp)] main-menu top animation sp\x95"
                                     "n 606 failed to load"}},
                      BrokenArtCase{"PreviewFrameSize",
                                    game::kRledResourceType,
                                    1607,
                                    ButtonSheet(160, 100, 7),
                                    {"[TODO(decomp)] main-menu center preview sp\x95"
                                     "n 607 failed to load"}},
                      BrokenArtCase{"RowStripTooShort",
                                    game::kPictResourceType,
                                    1609,
                                    menutest::StripPict(40, 20, std::vector<SDL_Color>(5, {90, 90, 90, 255})),
                                    {"[TODO(decomp)] main-menu row reveal sp\x95"
                                     "n 609 failed to load"}},
                      BrokenArtCase{"RevealSoundMissing",
                                    game::kSndResourceType,
                                    602,
                                    {},
                                    {"[TODO(decomp)] menu snd  resource 602 could not be located"}},
                      BrokenArtCase{"RevealEndSoundBroken",
                                    game::kSndResourceType,
                                    603,
                                    Bytes(8, 0xEE),
                                    {"[TODO(decomp)] menu snd  resource 603 could not be decoded"}}),
    [](const ::testing::TestParamInfo<BrokenArtCase>& info) { return std::string(info.param.name); });

TEST(MainMenuPictFrames, StripIsCutOnlyWhenItHasTheSpinsShape) {
    game::DecodedImage strip;
    strip.width = 4;
    strip.height = 7;
    // Each pixel's red is its own index, 0 to 27, so the first byte of a cut frame tells where in
    // the strip it was taken from.
    for (int i = 0; i < strip.width * strip.height; ++i) {
        strip.pixels.insert(strip.pixels.end(), {static_cast<std::uint8_t>(i), 0, 0, 255});
    }
    // Image 1 without a mask, frames 4 wide and 2 high, 1 across and 3 down: 6 of the 7 rows are
    // used.
    const game::SpinSpec spin{1, 0, 4, 2, 1, 3};
    const auto frames = game::MainMenu_CutPictFrames(strip, spin);
    ASSERT_EQ(frames.size(), 3u);  // the seventh row is spare
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(frames[k].size(), 4u * 2u * 4u);
        // A frame is 4 x 2 = 8 pixels, so frame 2 starts at pixel 16, in row 4.
        EXPECT_EQ(frames[k][0], k * 8) << "frame " << k << " starts at row " << 2 * k;
        // Byte 28 is the red of the eighth and last pixel: 23 for frame 2.
        EXPECT_EQ(frames[k][28], k * 8 + 7);
    }

    struct Case {
        const char* name;
        game::SpinSpec spin;
        int width;
        int height;
        std::size_t pixel_bytes;
    };
    // The whole strip has 4 x 7 x 4 = 112 bytes. In "pixels missing" the 100 bytes would still
    // cover the three frames' 96, so the buffer is held against the image's stated size and not
    // against the part to be cut. "too short" needs 3 x 3 = 9 rows and has 7.
    const Case refused[] = {
        {"two across", {1, 0, 4, 2, 2, 3}, 4, 7, 112},
        {"narrower than the frame", {1, 0, 5, 2, 1, 3}, 4, 7, 112},
        {"wider than the frame", {1, 0, 3, 2, 1, 3}, 4, 7, 112},
        {"too short", {1, 0, 4, 3, 1, 3}, 4, 7, 112},
        {"pixels missing", {1, 0, 4, 2, 1, 3}, 4, 7, 100},
        {"no tiles down", {1, 0, 4, 2, 1, 0}, 4, 7, 112},
    };
    for (const Case& c : refused) {
        // Each case starts from a copy of the good strip, so just the listed numbers differ.
        game::DecodedImage image = strip;
        image.width = c.width;
        image.height = c.height;
        image.pixels.resize(c.pixel_bytes);
        EXPECT_TRUE(game::MainMenu_CutPictFrames(image, c.spin).empty()) << c.name;
    }
}

TEST_F(MainMenuArtTest, ButtonsAreHitOnTheirOpaquePixelsOnlyOnceRevealed) {
    EnterMenuWithArt({10, 6, 8});
    // The point lies on an opaque part of NEW PILOT, so the miss comes from the reveal alone; the
    // same point hits once the reveals are finished.
    MouseAt(150, 220);
    EXPECT_FALSE(game::MainMenu_HitTest(Runtime())) << "row 0 is not revealed yet";
    FinishReveals();

    struct Case {
        float x;
        float y;
        std::optional<game::GameModeAction> hit;
    };
    // The first button is placed at (100, 200) and is 120 by 40. Both far edges count, so x = 220
    // still hits although the art's last column is 219, and 221 misses.
    const Case cases[] = {
        {150, 220, game::GameModeAction::NewPilot},
        {102, 202, std::nullopt},                    // the transparent corner
        {110, 200, game::GameModeAction::NewPilot},  // the top edge, past the corner
        {220, 240, game::GameModeAction::NewPilot},  // the far corner: edges count
        {221, 240, std::nullopt},
        {150, 290, game::GameModeAction::OpenPilot},
        {150, 350, game::GameModeAction::Quit},
        {800, 210, game::GameModeAction::EnterShip},
        {870, 290, game::GameModeAction::SetPrefs},
        {879.9f, 359.9f, game::GameModeAction::About},
        {500, 500, std::nullopt},
    };
    for (const Case& c : cases) {
        MouseAt(c.x, c.y);
        EXPECT_EQ(game::MainMenu_HitTest(Runtime()), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(MainMenuArtTest, WithoutButtonArtTheRectangleIsHitAndWithoutAStyleNothingIs) {
    // Leaves out the six button images but keeps their spins. The rows have 0 frames, so the
    // buttons count from the start.
    EnterMenuWithArt({0, 0, 0}, [](game::ResType type, std::int16_t id, Bytes&) {
        return !(type == game::kRledResourceType && id >= 1600 && id <= 1605);
    });
    // With art this corner is transparent and would miss.
    MouseAt(100, 200);
    EXPECT_EQ(game::MainMenu_HitTest(Runtime()), game::GameModeAction::NewPilot) << "the corner counts";
    MouseAt(220, 240);
    EXPECT_EQ(game::MainMenu_HitTest(Runtime()), game::GameModeAction::NewPilot);
    // Half a pixel past the edge: the mouse position is compared as a fraction and not rounded
    // first.
    MouseAt(220.5f, 240);
    EXPECT_FALSE(game::MainMenu_HitTest(Runtime()));

    Runtime().menu_style.valid = false;
    // The last two points hit buttons while the style is valid. The origin is tried as well, where
    // rectangles left at zero would be hit.
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {150.0f, 220.0f}, {800.0f, 210.0f}}) {
        MouseAt(x, y);
        EXPECT_FALSE(game::MainMenu_HitTest(Runtime())) << x << "," << y;
    }
}

TEST_F(MainMenuArtTest, HoverAndClickSoundsFollowTheButtonUnderTheMouse) {
    EnterMenuWithArt({0, 0, 0});
    SuppressAudio();
    game::TeskRuntime& r = Runtime();
    // Running totals of sounds 600 and 601. Voices from earlier steps still count, so each
    // expectation below is the previous pair plus what the last tick started.
    const auto counts = [&r] { return std::pair{r.audio.CountPlaying(600), r.audio.CountPlaying(601)}; };

    MoveMouse(150, 220);
    TickAt(clock_ms + 16);
    EXPECT_EQ(counts(), std::pair(1u, 0u)) << "onto a button";
    // From one button straight to the next plays just the sound for entering; 601 belongs to
    // leaving the buttons altogether.
    MoveMouse(150, 290);
    TickAt(clock_ms + 16);
    EXPECT_EQ(counts(), std::pair(2u, 0u)) << "straight onto another one: 600 once";
    MoveMouse(160, 295);
    TickAt(clock_ms + 16);
    EXPECT_EQ(counts(), std::pair(2u, 0u)) << "on the same button";
    MoveMouse(500, 600);
    TickAt(clock_ms + 16);
    EXPECT_EQ(counts(), std::pair(2u, 1u)) << "off every button";
    // A tick without a mouse move starts nothing: the sounds follow a change of button, not the
    // state of being off them.
    TickAt(clock_ms + 16);
    EXPECT_EQ(counts(), std::pair(2u, 1u));

    // Cleared so that the comparison below sees just what the click logs.
    log.Clear();
    Click(800, 210);  // ENTER SHIP: hovering it and clicking it each play 600
    TickAt(clock_ms + 16);
    EXPECT_EQ(counts(), std::pair(4u, 1u));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] ENTER SHIP ignored: no active living pilot"});
    // The runtime may hold other voices too, so the two menu sounds are picked out by id.
    for (const game::SoundVoice& voice : r.audio.Voices()) {
        if (voice.sound_id == 600 || voice.sound_id == 601) {
            EXPECT_EQ(voice.priority, 10);
            EXPECT_FLOAT_EQ(voice.volume, 1.0f);
        }
    }
}

TEST_F(MainMenuArtTest, RowsRevealInTurnWithTheirSounds) {
    EnterMenuWithArt({10, 6, 8});
    SuppressAudio();
    game::TeskRuntime& r = Runtime();
    std::vector<int> starts;
    std::vector<int> ends;
    std::vector<std::array<std::int32_t, 3>> frames;
    // The first tick uses the present time and the later ones add 16 ms, which moves each row on
    // by one frame. Step n is stored at index n - 1 of frames.
    for (int step = 1; step <= 20; ++step) {
        // Counted before the tick, so that a rise afterwards belongs to this step.
        const std::uint32_t started = r.audio.CountPlaying(602);
        const std::uint32_t ended = r.audio.CountPlaying(603);
        TickAt(clock_ms + (step == 1 ? 0 : 16));
        if (r.audio.CountPlaying(602) > started)
            starts.push_back(step);
        if (r.audio.CountPlaying(603) > ended)
            ends.push_back(step);
        frames.push_back(r.menu_row_frames);
        EXPECT_EQ(game::MainMenu_RowAnimationsDone(r), step >= 17) << step;
    }
    // A row starts in the step in which its counter reaches 0. Starting from -5 and -8 at step 1,
    // that is step 6 and step 9.
    EXPECT_EQ(starts, (std::vector<int>{1, 6, 9}));
    // Start plus frame count: 1 + 10 = 11, 6 + 6 = 12 and 9 + 8 = 17. All rows are done at step
    // 17, as the check in the loop expects.
    EXPECT_EQ(ends, (std::vector<int>{11, 12, 17}));
    // A negative counter is a row still waiting. With these lengths row 1 starts when row 0 is at
    // frame 5 of 10, and row 2 when row 1 is at frame 3 of 6.
    EXPECT_EQ(frames[0], (std::array<std::int32_t, 3>{0, -5, -8}));
    EXPECT_EQ(frames[5], (std::array<std::int32_t, 3>{5, 0, -3}));
    EXPECT_EQ(frames[8], (std::array<std::int32_t, 3>{8, 3, 0}));
    for (const game::SoundVoice& voice : r.audio.Voices()) {
        if (voice.sound_id == 602 || voice.sound_id == 603) {
            EXPECT_EQ(voice.priority, 50);
        }
    }

    // Rows are revealed as their reveal ends: rows 0 and 3 after step 11.
    EXPECT_TRUE(game::MainMenu_RowRevealed(r, 0));
    EXPECT_TRUE(game::MainMenu_RowRevealed(r, 5));
}

TEST_F(MainMenuArtTest, TopAnimationLoopsEveryFortyMilliseconds) {
    EnterMenuWithArt({0, 0, 0});
    const std::uint64_t start = clock_ms;
    // Four frames of 40 ms make a loop of 160. A tick moves at most one frame on: the jump from
    // 160 to 400 spans six frame times, which would end on frame 2, but the result is 1.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 0},  {39, 0},  {40, 1},  {79, 1},
                                                             {80, 2}, {120, 3}, {160, 0}, {400, 1}};
    for (const auto& [at, frame] : cases) {
        TickAt(start + at);
        EXPECT_EQ(Runtime().menu_top_frame, frame) << at;
    }
}

TEST_F(MainMenuArtTest, PreviewFadesOutBeforeItSwitchesToTheHoveredButton) {
    EnterMenuWithArt({0, 0, 0});
    game::TeskRuntime& r = Runtime();
    const std::uint64_t start = clock_ms;
    struct Step {
        std::uint64_t at;
        std::optional<SDL_FPoint> mouse;
        std::uint64_t frame;
        int alpha;
    };
    // Alpha runs from 0 to 32 and changes by 4 each millisecond: from 11 to 16 it falls by 20,
    // from 28 to 8. The tick that reaches 0 also switches the frame but leaves alpha at 0, and the
    // fade in starts with the next tick. QUIT TESK is button 2 and so shows frame 2.
    const Step steps[] = {
        {10, std::nullopt, 6, 32},          // the last frame, without a hover, fades in at once
        {11, SDL_FPoint{150, 350}, 6, 28},  // QUIT TESK hovered: the shown frame fades out first
        {16, std::nullopt, 6, 8},           {18, std::nullopt, 2, 0},    // at 0 the frame switches
        {19, std::nullopt, 2, 4},           {300, std::nullopt, 2, 32},  // at most 100 ms count
        {301, SDL_FPoint{500, 600}, 2, 28},                              // off the buttons: back to the last frame
        {400, std::nullopt, 6, 0},          {401, std::nullopt, 6, 4},
    };
    for (const Step& step : steps) {
        // Steps without a position leave the mouse where it was, so the hover goes on while the
        // fade runs.
        if (step.mouse)
            MoveMouse(step.mouse->x, step.mouse->y);
        TickAt(start + step.at);
        EXPECT_EQ(r.menu_preview_frame, step.frame) << step.at;
        EXPECT_EQ(r.menu_preview_alpha, step.alpha) << step.at;
    }
}

TEST_F(MainMenuArtTest, PreviewIsComposedOverTheBackdropOnlyWhenItsFrameChanges) {
    EnterMenuWithArt({0, 0, 0});
    game::TeskRuntime& r = Runtime();
    // Set by hand, half of the full 32. No tick runs in this test, so nothing but these
    // assignments changes frame or alpha.
    r.menu_preview_alpha = 16;
    game::MainMenu_Draw(r, false);
    // Kept to compare addresses: the same pointer after a second draw means that the texture was
    // not built again.
    const game::SdlTexture* first = r.menu_preview_composite.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(r.menu_preview_composite_frame, 6u);

    // Half faded in: the composite (frame colour ORed with the backdrop at 5 bits) at 127/255.
    const SDL_Color frame = menutest::PreviewColor(6);
    const SDL_Color backdrop = menutest::kBackdropColor;
    // Drops the low three bits and fills them again from the top ones. For 200 and 16 the OR is
    // 216, which is 27 at 5 bits, and 27 widens to 216 + 6 = 222.
    const auto five_bit_or = [](std::uint8_t a, std::uint8_t b) {
        const int v = (a | b) >> 3;
        return (v << 3) | (v >> 2);
    };
    const SDL_Color seen = Pixel(menutest::kPreviewPosition.x + 10, menutest::kPreviewPosition.y + 10);
    // The composite already contains the backdrop and is then blended over it once more. With 222
    // on top of 16 this gives (222 x 127 + 16 x 128) / 255 = 118.
    const auto blend = [](int top, int under) { return (top * 127 + under * 128) / 255; };
    // The margin of 2 allows for the renderer's own rounding in the blend.
    EXPECT_NEAR(seen.r, blend(five_bit_or(frame.r, backdrop.r), backdrop.r), 2) << menutest::Describe(seen);
    EXPECT_NEAR(seen.g, blend(five_bit_or(frame.g, backdrop.g), backdrop.g), 2) << menutest::Describe(seen);
    EXPECT_NEAR(seen.b, blend(five_bit_or(frame.b, backdrop.b), backdrop.b), 2) << menutest::Describe(seen);

    game::MainMenu_Draw(r, false);
    EXPECT_EQ(r.menu_preview_composite.get(), first) << "the same frame is not composed again";
    r.menu_preview_frame = 3;
    game::MainMenu_Draw(r, false);
    EXPECT_NE(r.menu_preview_composite.get(), first);
    EXPECT_EQ(r.menu_preview_composite_frame, 3u);

    // At full alpha the backdrop below no longer shows through, so the pixel is the composite
    // itself and is compared exactly.
    r.menu_preview_alpha = 32;
    game::MainMenu_Draw(r, false);
    const SDL_Color full = Pixel(menutest::kPreviewPosition.x + 10, menutest::kPreviewPosition.y + 10);
    const SDL_Color three = menutest::PreviewColor(3);
    EXPECT_EQ(full.r, five_bit_or(three.r, backdrop.r));
    EXPECT_EQ(full.g, five_bit_or(three.g, backdrop.g));
    EXPECT_EQ(full.b, five_bit_or(three.b, backdrop.b));
}

TEST_F(MainMenuArtTest, ButtonsAreDrawnLighterWhenHoveredAndSeeThroughWhereTheirArtIs) {
    EnterMenuWithArt({0, 0, 0});
    game::TeskRuntime& r = Runtime();
    game::MainMenu_Draw(r, false);
    EXPECT_TRUE(menutest::SameRgb(Pixel(150, 220), menutest::ButtonColor(0, false)));
    // The same point that the hit test refuses, so what is seen and what can be clicked agree.
    EXPECT_TRUE(menutest::SameRgb(Pixel(102, 202), menutest::kBackdropColor)) << "the transparent corner";
    EXPECT_TRUE(menutest::SameRgb(Pixel(800, 330), menutest::ButtonColor(5, false)));
    MoveMouse(150, 220);
    // The hover is taken over in a tick, so moving the mouse and drawing at once would still show
    // the plain frame.
    TickAt(clock_ms + 16);
    game::MainMenu_Draw(r, false);
    EXPECT_TRUE(menutest::SameRgb(Pixel(150, 220), menutest::ButtonColor(0, true)))
        << menutest::Describe(Pixel(150, 220));
    // A button that is not hovered keeps its plain frame.
    EXPECT_TRUE(menutest::SameRgb(Pixel(800, 330), menutest::ButtonColor(5, false)));
}

TEST_F(MainMenuArtTest, ProbeScreenListsTheRevealedButtonsInWindowPixels) {
    EnterMenuWithArt({10, 6, 8});
    std::vector<std::vector<game::ProbeScreenElement>> published;
    // The list is copied on each call, so earlier states stay available after later ticks.
    Runtime().platform.seams.screen_published = [&](const std::string& id,
                                                    const std::vector<game::ProbeScreenElement>& elements) {
        EXPECT_EQ(id, "main_menu");
        published.push_back(elements);
    };
    // Twice the 1024 x 768 canvas in both directions, matched by the interface scale of 2, so each
    // canvas unit is two window pixels.
    ASSERT_TRUE(testkit::ResizeWindow(Runtime().platform, 2048, 1536));
    Runtime().platform.ui_scale = 2.0f;
    const auto ids = [](const std::vector<game::ProbeScreenElement>& elements) {
        std::vector<std::string> out;
        for (const auto& element : elements)
            out.push_back(element.id);
        return out;
    };
    // Passes no time: this is step 1 of the reveals, when row 0 is at frame 0.
    TickAt(clock_ms);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(published.back().empty()) << "nothing is revealed yet";
    for (int i = 0; i < 10; ++i)
        TickAt(clock_ms + 16);  // row 0 ends on the eleventh step
    // The buttons come in pairs, one on each side, so the end of a single reveal adds two of them.
    EXPECT_EQ(ids(published.back()), (std::vector<std::string>{"new_pilot", "enter_ship"}));
    FinishReveals();
    const auto& all = published.back();
    // Ordered by button number, the left column from the top and then the right one, so index 4
    // below is set_prefs.
    EXPECT_EQ(ids(all), (std::vector<std::string>{"new_pilot", "open_pilot", "quit_tesk", "enter_ship", "set_prefs",
                                                  "about_tesk"}));
    const game::Placement& placement = Runtime().platform.placement;
    EXPECT_FLOAT_EQ(placement.scale, 2.0f);
    // set_prefs lies at (760, 260) on the canvas and is 120 by 40. Position and size are doubled,
    // giving 240 by 80, and the origin of the placement is added to the position alone.
    EXPECT_FLOAT_EQ(all[4].x, placement.origin_x + 760 * 2);
    EXPECT_FLOAT_EQ(all[4].y, placement.origin_y + 260 * 2);
    EXPECT_FLOAT_EQ(all[4].width, 240);
    EXPECT_FLOAT_EQ(all[4].height, 80);
}

}  // namespace
