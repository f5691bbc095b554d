// The text reader: its layout and art from the data, every way out of its loop, the resize of a
// short text (seen through the probe's rectangles), the arrows, the map key, and its frame read back.
#include "ui/text_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "platform/key_map.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

using uitest::kBlack;
using uitest::kBlue;
using uitest::kWhite;

// Runs the text reader, a modal window for scrolling text, on layouts and pictures built in
// memory, and checks how it closes, where it places its parts and what it paints. ReaderTest holds
// the game state, Script answers a present by queueing input for the next pass, and Run blocks
// until the reader closes, so layouts and hook must be set before it. Results are observed in
// three ways: log lines such as this one, the rectangles published for a screen, and pixels read
// from the window. A few tests call the layout and art loaders directly.
constexpr const char* kEscEnterLine =
    "[TODO(decomp)] text-reader Esc/Enter closes; the original exits only via Done (0x004982a0)";
// The reader's state has no scenario tables, so every opening of the map closes at once with this line.
constexpr const char* kStarmapLine = "[WARN] starmap opened with no scenario system table; closing";

// The reader's box is 400 x 300; on the 1024 x 768 window at scale 1 it sits at (312, 234).
constexpr float kOriginX = 312;
// The box is centred: (1024 − 400) / 2 = 312 and (768 − 300) / 2 = 234.
constexpr float kOriginY = 234;
// These repeat items of AddLayouts as x, y, width, height. Done is {260, 300, 280, 380} there, in
// the order top, left, bottom, right, so a change on one side needs the same change on the other.
constexpr SDL_FRect kDone{300, 260, 80, 20};
constexpr SDL_FRect kUp{205, 20, 20, 20};
constexpr SDL_FRect kDown{205, 200, 20, 20};

// A line is 11 px high, so Lines(40) needs at least 440 px. That overflows the 200 px text area,
// which makes the text scroll and keeps the box at its full size.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r";
    return text;
}

class ReaderTest : public uitest::UiScreenTest {
public:
    // The placement in force at the moment of the call is used, so r is relative to the reader's
    // box only while the reader runs, as it does inside a present hook.
    void ClickAt(const SDL_FRect& r) {
        PushClick(platform->placement, r.x + r.w / 2, r.y + r.h / 2);
    }
    using UiScreenTest::PushEscape;
    using UiScreenTest::PushKey;
    using UiScreenTest::PushReturn;

protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        // Key bindings outlive a single test, so they are set back here; the map key tests rely on
        // the default.
        game::KeyMap_ResetForTesting();
        state = std::make_unique<game::GameState>();
    }
    void TearDown() override {
        state.reset();
        UiScreenTest::TearDown();
    }

    // DLOG 3003 and 3004 over DITLs with Done (1), picture (2), text (3, `text_height` high), an
    // unused item (4) and the two arrows (5, 6).
    static void AddLayouts(kit::QarnWriter& core, std::int16_t text_height = 200) {
        // The bottom edge needs its cast: 20 + text_height is an int, and a braced initialiser
        // does not accept narrowing it to 16 bits.
        kit::DitlWriter ditl;
        ditl.TextItem(game::kDitlButton, {260, 300, 280, 380}, "")
            .ResourceItem(game::kDitlPicture, {20, 220, 120, 380}, 0)
            .TextItem(game::kDitlStaticText, {20, 20, static_cast<std::int16_t>(20 + text_height), 200}, "")
            .OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
            .TextItem(game::kDitlButton, {20, 205, 40, 225}, "")
            .TextItem(game::kDitlButton, {200, 205, 220, 225}, "");
        // Both dialogs share one item list, so a run with a picture and one without start from the
        // same geometry.
        AddDialog(core, game::kTextReaderDialogId, 3013, 400, 300, ditl);
        AddDialog(core, game::kTextReaderPictureDialogId, 3014, 400, 300, ditl);
    }

    void InstallLayouts(std::int16_t text_height = 200) {
        kit::QarnWriter core;
        AddLayouts(core, text_height);
        Install(core);
    }

    // At present n the script's entry n pushes the next pass's input; past the end, a quit.
    void Script(std::vector<std::function<void(ReaderTest&)>> script) {
        // The first frame is drawn before any scripted input exists: entry 0 runs at present 0 and
        // is read in the pass after it. The quit past the end closes a reader that did not react,
        // so a test fails on its counts instead of hanging.
        OnEveryPresent([this, script = std::move(script)](int pass) {
            if (static_cast<std::size_t>(pass) < script.size()) {
                script[static_cast<std::size_t>(pass)](*this);
            } else {
                ASSERT_TRUE(testkit::PushQuit());
            }
        });
    }

    // The defaults give the plain case: no picture, no map key, no background and the mission
    // scale left out.
    void Run(const std::string& text, std::uint16_t picture = 0, bool allow_starmap = false,
             const std::function<void()>& behind = {}, bool mission_scale = false) {
        game::TeskTextReader_RunWindow(*platform, *state, text, allow_starmap, behind, picture, mission_scale);
    }

    std::unique_ptr<game::GameState> state;
};

// ---------------------------------------------------------------------------------------------
// Ways out

struct ExitCase {
    std::string name;
    std::function<void(ReaderTest&)> input;
    // Return and Escape log kEscEnterLine once; Done and a closed window do not log it.
    std::size_t esc_enter_lines;
    int presents;  // a quit is seen in a pass that still draws its frame
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderExitTest : public ReaderTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ReaderExitTest, ClosesAndGivesThePlacementBack) {
    const ExitCase& c = GetParam();
    InstallLayouts();
    // The reader works under a placement of its own, so the caller's values and the stack depth
    // are noted first and must be back after each of the four ways out.
    const game::Placement before = platform->placement;
    const std::size_t depth = platform->placement_stack.size();
    Script({c.input});
    testkit::LogCapture log;
    Run(Lines(40));
    EXPECT_EQ(presents, c.presents) << "the first frame, then the pass that closes";
    EXPECT_EQ(log.Count(kEscEnterLine), c.esc_enter_lines);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_FLOAT_EQ(platform->placement.origin_x, before.origin_x);
    EXPECT_FLOAT_EQ(platform->placement.origin_y, before.origin_y);
    EXPECT_FLOAT_EQ(platform->placement.scale, before.scale);
    EXPECT_EQ(platform->placement.mode, before.mode);
}

// Done, Return and Escape close in the pass that reads them, before it presents, so the count
// stays at 1. A quit still lets its pass draw, which makes 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderExitTest,
    ::testing::Values(ExitCase{"done_closes_silently", [](ReaderTest& t) { t.ClickAt(kDone); }, 0, 1},
                      ExitCase{"return_closes_with_a_line", [](ReaderTest& t) { t.PushReturn(); }, 1, 1},
                      ExitCase{"escape_closes_with_a_line", [](ReaderTest& t) { t.PushEscape(); }, 1, 1},
                      ExitCase{"closing_the_window", [](ReaderTest&) { ASSERT_TRUE(testkit::PushQuit()); }, 0, 2}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST_F(ReaderTest, MissingLayoutReturnsAtOnceWithoutDrawing) {
    kit::QarnWriter core;
    // Only the pictured layout's DLOG, without its DITL.
    core.Add(game::kDlogResourceType, game::kTextReaderPictureDialogId,
             kit::DlogWriter::Build(game::DlogResource{0, 0, 300, 400, 3014}));
    Install(core);
    const std::size_t depth = platform->placement_stack.size();
    int behind = 0;
    OnEveryPresent([](int) { ADD_FAILURE() << "nothing is drawn"; });
    testkit::LogCapture log;
    // Picture 0 asks for DLOG 3003 (0x0bbb), which is not in the data. Picture 200 asks for DLOG
    // 3004 (0x0bbc), which is there but names DITL 3014 (0x0bc6), which is not. Both runs must
    // return without a background call and without leaving a placement on the stack.
    Run("text", 0, false, [&] { ++behind; });
    Run("text", 200, false, [&] { ++behind; });
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "[TODO(decomp)] DLOG 0x0bbb could not be located",
                  "[TODO(decomp)] text-reader DLOG/DITL 0xbbb unavailable; refusing a synthetic layout",
                  "[TODO(decomp)] DITL 0x0bc6 could not be located",
                  "[TODO(decomp)] text-reader DLOG/DITL 0xbbc unavailable; refusing a synthetic layout"}));
}

// ---------------------------------------------------------------------------------------------
// Layout and probe rectangles

TEST_F(ReaderTest, AShortTextShrinksTheWindowAroundIt) {
    InstallLayouts();
    RecordScreens();
    // Done has moved up by 95. The text area loses 136 px, which pulls the items up, while the box
    // comes down by 30% of that, 40.8 taken as 41, and 41 − 136 = −95.
    Script({[](ReaderTest& t) { t.ClickAt(SDL_FRect{kDone.x, kDone.y - 95, kDone.w, kDone.h}); }});
    // Three lines (33 px) in a 200 px area: the area becomes 64 px high, c = 136, t = 41.
    Run("one\rtwo\rthree");
    ASSERT_GE(screens.size(), 1u);
    const uitest::PublishedScreen& screen = screens[0];
    EXPECT_EQ(screen.id, "text_reader");
    // Order counts as well as the ids, and the assertion keeps the indexes below in range.
    ASSERT_EQ(screen.elements.size(), 4u);
    EXPECT_EQ(screen.elements[0].id, "window");
    EXPECT_EQ(screen.elements[1].id, "done");
    EXPECT_EQ(screen.elements[2].id, "scroll_up");
    EXPECT_EQ(screen.elements[3].id, "scroll_down");
    const game::ProbeScreenElement window = screen.Element("window");
    EXPECT_FLOAT_EQ(window.x, kOriginX);
    EXPECT_FLOAT_EQ(window.y, kOriginY + 41) << "the box moves down by 30% of the change";
    EXPECT_FLOAT_EQ(window.width, 400);
    EXPECT_FLOAT_EQ(window.height, 300 - 136);
    const game::ProbeScreenElement done = screen.Element("done");
    EXPECT_FLOAT_EQ(done.x, kOriginX + 300);
    EXPECT_FLOAT_EQ(done.y, kOriginY + 260 - 95);
    EXPECT_FLOAT_EQ(done.width, 80);
    // The arrows shift by the same −95 as Done, although the window's top edge moves down.
    EXPECT_FLOAT_EQ(screen.Element("scroll_up").y, kOriginY + 20 - 95);
    EXPECT_FLOAT_EQ(screen.Element("scroll_down").y, kOriginY + 200 - 95);
    // Had the click missed, the reader would have gone on to a second present and the script's
    // quit.
    EXPECT_EQ(presents, 1) << "Done still closes where it moved to";
}

TEST_F(ReaderTest, LongAndPicturedTextsKeepTheLayout) {
    InstallLayouts();
    RecordScreens();
    Script({[](ReaderTest& t) { t.ClickAt(kDone); }});
    // Forty lines overflow the text area. The three lines of the second run would shrink the box,
    // as in the test above, if it were not for the picture.
    Run(Lines(40));
    // The count and the script are set afresh, so the second run also gets its click at the first
    // frame. screens is kept, and one present per run gives the two entries compared below.
    presents = 0;
    Script({[](ReaderTest& t) { t.ClickAt(kDone); }});
    Run("one\rtwo\rthree", 200);
    ASSERT_EQ(screens.size(), 2u);
    for (const uitest::PublishedScreen& screen : screens) {
        EXPECT_FLOAT_EQ(screen.Element("window").y, kOriginY);
        EXPECT_FLOAT_EQ(screen.Element("window").height, 300);
        EXPECT_FLOAT_EQ(screen.Element("done").y, kOriginY + 260);
    }
}

struct ScaleCase {
    float ui_scale;
    float mission_scale;
    bool mission_flag;
    float expected_width;
};

TEST_F(ReaderTest, LargestScaleIsTheInterfaceScaleTimesTheMissionScaleWhenAsked) {
    InstallLayouts();
    RecordScreens();
    // 400 x 300 fits 2.56 times into 1024 x 768.
    for (const ScaleCase& c : std::vector<ScaleCase>{
             {1.0f, 2.0f, false, 400}, {1.0f, 2.0f, true, 800}, {1.5f, 1.0f, false, 600}, {2.0f, 2.0f, true, 1024}}) {
        // The limit is ui_scale, times mission_scale when the flag is set, and the window caps the
        // result. 1 × 2 without the flag keeps 400, with it gives 800; 1.5 gives 600; 2 × 2 = 4 is
        // cut to 1024 / 400 = 2.56, so the width is 1024.
        platform->ui_scale = c.ui_scale;
        platform->mission_scale = c.mission_scale;
        // Emptied so that screens[0] is the first frame of this case and not of an earlier one.
        screens.clear();
        presents = 0;
        Script({[](ReaderTest&) { ASSERT_TRUE(testkit::PushQuit()); }});
        Run(Lines(40), 0, false, {}, c.mission_flag);
        ASSERT_FALSE(screens.empty());
        EXPECT_FLOAT_EQ(screens[0].Element("window").width, c.expected_width)
            << c.ui_scale << " x " << c.mission_scale << (c.mission_flag ? " (mission)" : "");
    }
}

struct LabelCase {
    std::string name;
    // Adds the label list to the data. It is left empty for the case without a list, so the test
    // checks it before the call.
    std::function<void(kit::QarnWriter&)> strings;
    std::string label;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderLabelTest : public ReaderTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ReaderLabelTest, DoneLabelFromTheButtonLabelList) {
    kit::QarnWriter core;
    AddLayouts(core);
    if (GetParam().strings) GetParam().strings(core);
    Install(core);
    // The layout is loaded without opening a window. Rectangles stay in the box's own coordinates,
    // and the picture's is filled in even when no picture is asked for.
    const game::TextReaderLayout layout = game::TextReader_LoadLayout(0);
    EXPECT_EQ(layout.done_label, GetParam().label);
    EXPECT_FALSE(layout.has_picture);
    EXPECT_FLOAT_EQ(layout.box.w, 400);
    EXPECT_FLOAT_EQ(layout.text_rect.y, 20);
    EXPECT_FLOAT_EQ(layout.text_rect.h, 200);
    EXPECT_FLOAT_EQ(layout.picture_rect.x, 220);
    // Picture numbers count from 128; 127 means no picture. The flag follows the number alone, as
    // no such picture is installed here.
    EXPECT_TRUE(game::TextReader_LoadLayout(128).has_picture);
    EXPECT_FALSE(game::TextReader_LoadLayout(127).has_picture);
}

// Entries are counted from 1, so entries − 1 fillers put last at number entries: with 27, "entry
// 1" to "entry 26" come before it.
void LabelList(kit::QarnWriter& core, int entries, const std::string& last) {
    kit::StrListWriter list;
    for (int i = 1; i < entries; ++i) list.Entry("entry " + std::to_string(i));
    list.Entry(last);
    core.Add(game::kStrListResourceType, game::kUiLabelListId, list.Build());
}

// The label is entry 27. An empty entry counts as found and leaves the label empty; "Okay" is used
// when the list is absent or stops at 26.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderLabelTest,
    ::testing::Values(LabelCase{"no_list", {}, "Okay"},
                      LabelCase{"entry_27", [](kit::QarnWriter& c) { LabelList(c, 27, "Fertig"); }, "Fertig"},
                      LabelCase{"empty_entry_27", [](kit::QarnWriter& c) { LabelList(c, 27, ""); }, ""},
                      LabelCase{"list_too_short", [](kit::QarnWriter& c) { LabelList(c, 26, "Fertig"); }, "Okay"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

TEST_F(ReaderTest, MissingArtIsReportedOncePerGroup) {
    kit::QarnWriter core;
    AddLayouts(core);
    // Two of the three frame pieces are installed. They must be kept, while the absent middle
    // piece costs one line for the whole group.
    core.Add(game::kPictResourceType, game::kTextReaderFrameTopPict, uitest::SolidPict(4, 4, uitest::kRed));
    core.Add(game::kPictResourceType, game::kTextReaderFrameBottomPict, uitest::SolidPict(4, 4, uitest::kRed));
    Install(core);
    testkit::LogCapture log;
    game::TextReaderArt plain = game::TextReader_LoadArt(*platform, 0);
    EXPECT_TRUE(plain.frame_top && plain.frame_bottom);
    EXPECT_FALSE(plain.frame_middle);
    EXPECT_EQ(log.Count("[TODO(decomp)] text-reader backdrop PICT 0x214c/0x214d/0x214e missing; window stays a flat fill"),
              1u);
    log.Clear();
    // With a picture number another set is loaded, the art backdrop and the picture, so frame_top
    // stays empty although its PICT is installed.
    game::TextReaderArt pictured = game::TextReader_LoadArt(*platform, 200);
    EXPECT_FALSE(pictured.art_backdrop || pictured.picture || pictured.frame_top);
    std::vector<std::string> ours;
    for (const std::string& line : log.Lines()) {
        // Lines from other loaders may be mixed in, so the comparison keeps those that name the
        // text reader.
        if (line.find("text-reader") != std::string::npos) ours.push_back(line);
    }
    EXPECT_EQ(ours, (std::vector<std::string>{
                        "[TODO(decomp)] text-reader art backdrop PICT 0x214f missing; window stays a flat fill",
                        "[TODO(decomp)] text-reader variant PICT 0xc8 missing; entry 2 stays unpainted"}));
}

// ---------------------------------------------------------------------------------------------
// The frame

TEST_F(ReaderTest, FramePiecesBackdropTextArrowsAndDone) {
    kit::QarnWriter core;
    AddLayouts(core);
    core.Add(game::kPictResourceType, game::kTextReaderFrameTopPict, uitest::SolidPict(400, 50, uitest::kRed));
    core.Add(game::kPictResourceType, game::kTextReaderFrameMiddlePict, uitest::SolidPict(400, 300, uitest::kGreen));
    core.Add(game::kPictResourceType, game::kTextReaderFrameBottomPict, uitest::SolidPict(400, 40, kBlue));
    LabelList(core, 27, "Done");
    // Button art: the Normal strip yellow, the Disabled strip magenta.
    const SDL_Color yellow{255, 255, 0, 255};
    const SDL_Color magenta{255, 0, 255, 255};
    // A strip has three pieces at consecutive ids, two ends 13 wide around a middle 4 wide. The
    // two strips differ in colour, so one pixel tells which state a button was drawn in.
    for (int piece = 0; piece < 3; ++piece) {
        core.Add(game::kPictResourceType, static_cast<std::int16_t>(game::kButtonStripNormalPict + piece),
                 uitest::SolidPict(piece == 1 ? 4 : 13, 20, yellow));
        core.Add(game::kPictResourceType, static_cast<std::int16_t>(game::kButtonStripDisabledPict + piece),
                 uitest::SolidPict(piece == 1 ? 4 : 13, 20, magenta));
    }
    Install(core);
    testkit::WindowFrame frame;
    // Reads whatever frame holds at the time of the call, at a point relative to the box, so the
    // hook has to capture the frame first.
    const auto at = [&](float x, float y) {
        return frame.At(static_cast<int>(kOriginX + x), static_cast<int>(kOriginY + y));
    };
    const auto count_in = [&](const SDL_FRect& r, SDL_Color colour) {
        int count = 0;
        for (int y = 0; y < static_cast<int>(r.h); ++y) {
            for (int x = 0; x < static_cast<int>(r.w); ++x) {
                count += uitest::SameRgb(at(r.x + x, r.y + y), colour) ? 1 : 0;
            }
        }
        return count;
    };
    const SDL_Color disabled{38, 38, 38, 255};

    int pass = 0;
    std::vector<int> up_white, up_disabled, down_white;
    std::vector<SDL_Color> top, middle, bottom, text_area, outside;
    int done_ink = 0;
    std::vector<SDL_Color> done_corner, up_corner, down_corner;
    // One entry per pass goes into each vector: index 0 is the text at its top, index 1 the frame
    // after Page Down. The sample points keep clear of other items: x 250 is right of the arrows,
    // which end at 225, and (190, 100) is near the right edge of the text area, beyond the short
    // lines.
    platform->seams.before_present = [&](game::SdlPlatform&) {
        frame = testkit::ReadWindowFrame(platform->Renderer());
        top.push_back(at(250, 5));
        middle.push_back(at(250, 150));
        bottom.push_back(at(250, 290));
        text_area.push_back(at(190, 100));
        outside.push_back(frame.At(5, 5));
        up_white.push_back(count_in(kUp, kWhite));
        up_disabled.push_back(count_in(kUp, disabled));
        down_white.push_back(count_in(kDown, kWhite));
        done_corner.push_back(at(kDone.x + 1, kDone.y + 1));
        up_corner.push_back(at(kUp.x + 1, kUp.y + 1));
        down_corner.push_back(at(kDown.x + 1, kDown.y + 1));
        if (pass == 0) {
            for (int y = 0; y < 20; ++y) {
                // The yellow button has no blue in it, so blue above 200 marks the white label.
                for (int x = 0; x < 80; ++x) done_ink += at(kDone.x + x, kDone.y + y).b > 200 ? 1 : 0;
            }
            PushKey(SDL_SCANCODE_PAGEDOWN);
        } else {
            ASSERT_TRUE(testkit::PushQuit());
        }
        ++pass;
    };
    Run(Lines(40));
    // Entries at index 1 are read below, so at least two passes must have run.
    ASSERT_GE(pass, 2);
    EXPECT_TRUE(uitest::SameRgb(top[0], uitest::kRed)) << uitest::Describe(top[0]);
    EXPECT_TRUE(uitest::SameRgb(middle[0], uitest::kGreen)) << "the middle piece below the top piece";
    EXPECT_TRUE(uitest::SameRgb(bottom[0], kBlue)) << "the bottom piece on the box's bottom edge";
    EXPECT_TRUE(uitest::SameRgb(text_area[0], kBlack)) << "the text view is black";
    EXPECT_TRUE(uitest::SameRgb(outside[0], kBlack)) << "without a background the window is cleared black";
    EXPECT_EQ(up_white[0], 0) << "at the top the up arrow is disabled";
    EXPECT_GT(up_disabled[0], 0);
    EXPECT_GT(down_white[0], 0);
    EXPECT_GT(up_white[1], 0) << "after Page Down both arrows are enabled";
    EXPECT_GT(done_ink, 10) << "the Done label in white over the yellow button";
    EXPECT_TRUE(uitest::SameRgb(done_corner[0], yellow)) << "Done on the Normal strip";
    EXPECT_TRUE(uitest::SameRgb(up_corner[0], magenta)) << "the up arrow on the Disabled strip at the top";
    EXPECT_TRUE(uitest::SameRgb(down_corner[0], yellow));
    EXPECT_TRUE(uitest::SameRgb(up_corner[1], yellow)) << "enabled once scrolled";
}

TEST_F(ReaderTest, ArrowsOnlyWhenTheTextCanScroll) {
    // Eighteen lines fill a 198 px area exactly: nothing scrolls and nothing is resized.
    InstallLayouts(198);
    std::vector<int> arrow_pixels;
    OnEveryPresent([&](int pass) {
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        // Counts what is not black in the two arrow rectangles. No frame art is installed and the
        // fill there is black, so a drawn arrow would show.
        int count = 0;
        for (const SDL_FRect& r : {kUp, kDown}) {
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    const SDL_Color c = frame.At(static_cast<int>(kOriginX + r.x) + x, static_cast<int>(kOriginY + r.y) + y);
                    count += uitest::SameRgb(c, kBlack) ? 0 : 1;
                }
            }
        }
        arrow_pixels.push_back(count);
        if (pass == 0) {
            // The click goes where the down arrow would be, and the second frame has to be as
            // empty there as the first.
            ClickAt(kDown);
            PushKey(SDL_SCANCODE_PAGEDOWN);
        } else {
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    // The mouse button reads as held for the whole run, like a press kept on the arrow.
    platform->seams.left_button_down = [] { return true; };
    // Seventeen ended lines and a last one without a break make 18 × 11 = 198 px, the exact height
    // of the area.
    std::string text;
    for (int i = 0; i < 17; ++i) text += "line\r";
    text += "last";
    Run(text);
    ASSERT_GE(arrow_pixels.size(), 2u);
    EXPECT_EQ(arrow_pixels[0], 0);
    EXPECT_EQ(arrow_pixels[1], 0) << "clicks and keys on a text that fits change nothing";
}

TEST_F(ReaderTest, BackgroundIsPaintedUnderThePreviousPlacement) {
    InstallLayouts();
    std::vector<float> origins;
    // Two empty steps let frames pass without input before the quit, so at least three background
    // calls are recorded.
    Script({[](ReaderTest&) {}, [](ReaderTest&) {}});
    Run(Lines(40), 0, false, [&] {
        // A background callback meets both placements, the caller's on the first frame and the
        // reader's later, so the origin is noted at each call.
        origins.push_back(platform->placement.origin_x);
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 255, 255);
        SDL_RenderClear(platform->Renderer());
    });
    ASSERT_GE(origins.size(), 3u);
    EXPECT_FLOAT_EQ(origins[0], 0.0f) << "the caller's placement for the first frame";
    EXPECT_FLOAT_EQ(origins[1], kOriginX) << "the reader's own after that";
    EXPECT_FLOAT_EQ(origins.back(), kOriginX);
}

// ---------------------------------------------------------------------------------------------
// The map key

struct MapKeyCase {
    std::string name;
    bool allow_starmap;
    std::vector<bool> held;  // the map key in each pass
    // Counts presses, meaning changes from up to held, not passes with the key down.
    std::size_t openings;
};

void PrintTo(const MapKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderMapKeyTest : public ReaderTest, public ::testing::WithParamInterface<MapKeyCase> {};

TEST_P(ReaderMapKeyTest, OpensTheStarmapOncePerPress) {
    const MapKeyCase& c = GetParam();
    InstallLayouts();
    const std::vector<bool> held = c.held;
    // The default binding of the map action is M.
    platform->seams.key_down = [this, held](SDL_Scancode scancode) {
        // In the first pass presents is still 0 and the key reads as up, so held[0] applies once
        // one frame has been shown, held[1] after two, and so on. Past the end of the list the key
        // is up again.
        const auto pass = static_cast<std::size_t>(presents);
        return scancode == SDL_SCANCODE_M && pass >= 1 && pass - 1 < held.size() && held[pass - 1];
    };
    OnEveryPresent([&c](int pass) {
        // With four entries the quit is pushed at present 4, the fifth, after held[3] has been
        // read, so it cannot cut the list short.
        if (static_cast<std::size_t>(pass) >= c.held.size()) {
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    const std::size_t depth = platform->placement_stack.size();
    testkit::LogCapture log;
    Run(Lines(40), 0, c.allow_starmap);
    EXPECT_EQ(log.Count(kStarmapLine), c.openings);
    // Opening and closing the map during the run must leave the placement stack balanced, whatever
    // the number of openings.
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

// {true, false, true, false} changes from up to held twice and opens the map twice, while four
// held passes are one press. Idle passes before a late press do not count against it, and without
// permission the same key opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderMapKeyTest,
    ::testing::Values(MapKeyCase{"pressed_twice", true, {true, false, true, false}, 2},
                      MapKeyCase{"held", true, {true, true, true, true}, 1},
                      MapKeyCase{"pressed_late", true, {false, false, true}, 1},
                      MapKeyCase{"not_allowed", false, {true, false, true}, 0}),
    [](const ::testing::TestParamInfo<MapKeyCase>& info) { return info.param.name; });

}  // namespace
