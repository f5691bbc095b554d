// The locate-data screen, driven headless: events pushed between frames, the chooser answered
// through the platform's launcher seam, and each finished frame read back before it is presented.
#include "app/locate_data_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/fonts.hpp"
#include "support/log_capture.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"
#include "ui/rect_contains.hpp"

namespace {

namespace fs = std::filesystem;

constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kBody{210, 216, 224, 255};
constexpr SDL_Color kStatus{255, 120, 120, 255};
constexpr SDL_Color kFooter{150, 156, 166, 255};
constexpr SDL_Color kFill{28, 38, 56, 255};
constexpr SDL_Color kFillLit{52, 74, 104, 255};
constexpr SDL_Color kEdge{96, 120, 160, 255};
constexpr SDL_Color kEdgeLit{150, 190, 235, 255};

const std::string kNotAnInstallFolder =
    "That file is not inside an Kal Tesk folder (no Tesk.rez or Tesk Files nearby). Select Kal Tesk.exe.";

// The whole window, read back as RGBA.
using Frame = testkit::WindowFrame;

bool Same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

Frame ReadFrame(SDL_Renderer* renderer) {
    return testkit::ReadWindowFrame(renderer);
}

// The box of the pixels of exactly one colour inside a band of rows (window pixels; right and
// bottom exclusive), if there are any.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int count = 0;
    float CentreX() const { return static_cast<float>(left + right) / 2.0f; }
};

std::optional<Box> FindColour(const Frame& frame, SDL_Color colour, int top, int bottom, int left = 0,
                              int right = -1) {
    if (right < 0) right = frame.width;
    std::optional<Box> box;
    for (int y = std::max(top, 0); y < std::min(bottom, frame.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, frame.width); ++x) {
            if (!Same(frame.At(x, y), colour)) continue;
            if (!box) box = Box{x, y, x + 1, y + 1, 0};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
            ++box->count;
        }
    }
    return box;
}

// The box of the pixels that pass `ink` inside a band of rows, like FindColour; for text, whose
// anti-aliased edges are blends of its colour into the background.
std::optional<Box> FindInk(const Frame& frame, bool (*ink)(SDL_Color), int top, int bottom) {
    std::optional<Box> box;
    for (int y = std::max(top, 0); y < std::min(bottom, frame.height); ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!ink(frame.At(x, y))) continue;
            if (!box) box = Box{x, y, x + 1, y + 1, 0};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
            ++box->count;
        }
    }
    return box;
}

// The status red at any coverage over the black background: no other colour of the screen is red.
bool IsStatusInk(SDL_Color c) {
    return c.r > c.g + 16 && c.r > c.b + 16;
}

std::string PrintColour(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

#define EXPECT_COLOUR(frame, x, y, colour) \
    EXPECT_PRED2(Same, (frame).At(x, y), colour) << "at (" << (x) << "," << (y) << "): " << PrintColour((frame).At(x, y))

// One chooser the screen opened: the callback the launcher was handed.
struct OpenedChooser {
    game::FileDialogKind kind = game::FileDialogKind::PilotFile;
    SDL_DialogFileCallback callback = nullptr;
    void* userdata = nullptr;
    bool answered = false;
};

// Answers a chooser from another thread, as SDL may: the files chosen, or a failure (nullopt).
void Answer(OpenedChooser& chooser, const std::optional<std::vector<std::string>>& files,
            const std::string& error = "") {
    ASSERT_FALSE(chooser.answered);
    chooser.answered = true;
    std::thread worker([&chooser, &files, &error] {
        if (!files) {
            SDL_SetError("%s", error.c_str());
            chooser.callback(chooser.userdata, nullptr, -1);
            SDL_CleanupTLS();
            return;
        }
        std::vector<const char*> list;
        for (const std::string& file : *files) list.push_back(file.c_str());
        list.push_back(nullptr);
        chooser.callback(chooser.userdata, list.data(), -1);
    });
    worker.join();
}

// A started platform whose every frame passes through a script before it is presented, a font
// for the interface family (a copy of DejaVu Sans) and a sandbox for the chosen folders.
class LocateDataScreenTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        const auto dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
        ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
        testkit::WriteFile(font_dir / "Helvetica.ttf", dejavu);
        font_sandbox.ResolveAllTo(font_dir / "Helvetica.ttf");

        platform->seams.launch_file_dialog = [this](const game::FileDialogRequest& request,
                                                    SDL_DialogFileCallback callback, void* userdata) {
            choosers.push_back(std::make_unique<OpenedChooser>(OpenedChooser{request.kind, callback, userdata, false}));
            if (on_chooser) on_chooser(*choosers.back());
        };
        platform->seams.before_present = [this](game::SdlPlatform& p) {
            const int frame = frame_count++;
            if (capture.count(frame) != 0) captured[frame] = ReadFrame(p.Renderer());
            if (script) script(frame);
            // A screen that should have ended long ago is closed, so the test fails instead of hanging.
            if (frame > 300) {
                ADD_FAILURE() << "the screen is still open after 300 frames";
                testkit::PushKeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            }
        };
    }

    void TearDown() override {
        // Every chooser gets its one answer, so its share of the result block is released.
        for (auto& chooser : choosers) {
            if (!chooser->answered) Answer(*chooser, std::vector<std::string>{});
        }
        HeadlessPlatformTest::TearDown();
    }

    std::optional<fs::path> Run() { return game::App_RunLocateDataScreen(*platform); }

    static void Click(float x, float y) { ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_LEFT, x, y)); }
    static void Escape() { ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)); }

    // The width of a status text as the screen's font draws it.
    int StatusWidth(const std::string& text) {
        game::TeskFontCache fonts;
        return fonts.TextWidth(game::kFontFamilyHelvetica, 18.0f, 0, text);
    }

    testkit::TempDir font_dir;
    testkit::FontSandbox font_sandbox;
    testkit::TempDir folders;
    std::vector<std::unique_ptr<OpenedChooser>> choosers;
    std::function<void(OpenedChooser&)> on_chooser;
    std::function<void(int frame)> script;
    std::map<int, Frame> captured;
    std::set<int> capture;
    int frame_count = 0;
};

TEST_F(LocateDataScreenTest, FirstFrameShowsTheExplanationAndBothButtons) {
    capture = {0};
    script = [](int frame) {
        if (frame == 0) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    ASSERT_EQ(captured.count(0), 1u);
    const Frame& f = captured[0];

    EXPECT_COLOUR(f, 3, 3, kBlack);
    EXPECT_COLOUR(f, 1020, 760, kBlack);
    // The bold title, centred, hanging from its baseline at 168.
    const auto title = FindColour(f, kWhite, 100, 200);
    ASSERT_TRUE(title.has_value());
    EXPECT_NEAR(title->CentreX(), 512.0f, 3.0f);
    EXPECT_LE(title->bottom, 170);
    EXPECT_GE(title->top, 168 - 34);
    // Five body lines, each on its own baseline.
    for (const int baseline : {236, 270, 304, 360, 394}) {
        const auto line = FindColour(f, kBody, baseline - 19, baseline + 6);
        ASSERT_TRUE(line.has_value()) << "baseline " << baseline;
        EXPECT_NEAR(line->CentreX(), 512.0f, 6.0f) << "baseline " << baseline;
        EXPECT_GE(line->top, baseline - 19) << "baseline " << baseline;
    }
    EXPECT_FALSE(FindColour(f, kStatus, 0, 768).has_value()) << "no status yet";
    // Locate (352, 470, 320 × 48) and Quit (352, 538, 320 × 48), neither lit.
    EXPECT_COLOUR(f, 360, 478, kFill);
    EXPECT_COLOUR(f, 352, 494, kEdge);
    EXPECT_COLOUR(f, 671, 494, kEdge);
    EXPECT_COLOUR(f, 500, 470, kEdge);
    EXPECT_COLOUR(f, 500, 517, kEdge);
    EXPECT_COLOUR(f, 672, 494, kBlack);
    EXPECT_COLOUR(f, 360, 546, kFill);
    EXPECT_COLOUR(f, 352, 560, kEdge);
    EXPECT_COLOUR(f, 500, 528, kBlack) << "between the buttons";
    const auto locate_label = FindColour(f, kWhite, 470, 518, 352, 672);
    const auto quit_label = FindColour(f, kWhite, 538, 586, 352, 672);
    ASSERT_TRUE(locate_label.has_value());
    ASSERT_TRUE(quit_label.has_value());
    EXPECT_NEAR(locate_label->CentreX(), 512.0f, 3.0f);
    EXPECT_NEAR(quit_label->CentreX(), 512.0f, 3.0f);
    EXPECT_LT(quit_label->right - quit_label->left, locate_label->right - locate_label->left);
    EXPECT_LE(locate_label->bottom, 470 + 24 + 7 + 5) << "label baseline at the middle plus 7";
    const auto footer = FindColour(f, kFooter, 670, 700);
    ASSERT_TRUE(footer.has_value());
    EXPECT_NEAR(footer->CentreX(), 512.0f, 6.0f);
}

TEST_F(LocateDataScreenTest, HoveredButtonIsLit) {
    capture = {1};
    script = [](int frame) {
        if (frame == 0) {
            ASSERT_TRUE(testkit::PushMouseMotion(400.0f, 560.0f));
        }
        if (frame == 1) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    const Frame& f = captured[1];
    EXPECT_COLOUR(f, 360, 546, kFillLit);
    EXPECT_COLOUR(f, 352, 560, kEdgeLit);
    EXPECT_COLOUR(f, 360, 478, kFill);
    EXPECT_TRUE(choosers.empty()) << "hovering opens nothing";
}

TEST_F(LocateDataScreenTest, ExecutableInsideTheDataFolderGivesThatFolderAbsolute) {
    testkit::WriteFile(folders / "game" / "Tesk.rez", "x");
    testkit::WriteFile(folders / "game" / "Kal Tesk.exe", "x");
    testkit::WorkingDirectoryGuard cwd(folders.Path());
    on_chooser = [](OpenedChooser& chooser) { Answer(chooser, std::vector<std::string>{"game/Kal Tesk.exe"}); };
    script = [](int frame) {
        if (frame == 0) Click(512.0f, 494.0f);
    };
    testkit::LogCapture log;
    const auto root = Run();
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(root->is_absolute());
    EXPECT_EQ(*root, fs::weakly_canonical(folders / "game"));
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0]->kind, game::FileDialogKind::InstallRoot) << "the chooser for the executable";
    EXPECT_EQ(log.Count("[WARN] locate-data screen: no UI font resolved; using SDL's debug font"), 0u);
}

TEST_F(LocateDataScreenTest, FolderWhoseSubfolderHoldsTheDataGivesTheSubfolder) {
    fs::create_directories(folders / "downloads" / "Kal Tesk" / "Tesk Files");
    on_chooser = [this](OpenedChooser& chooser) {
        Answer(chooser, std::vector<std::string>{(folders / "downloads").string()});
    };
    script = [](int frame) {
        if (frame == 0) Click(352.0f, 470.0f);  // the top-left corner is inside
    };
    EXPECT_EQ(Run(), fs::weakly_canonical(folders / "downloads" / "Kal Tesk"));
}

TEST_F(LocateDataScreenTest, FolderWithoutDataShowsWhyAndStaysOpen) {
    testkit::WriteFile(folders / "empty" / "Kal Tesk.exe", "x");
    const std::string chosen = (folders / "empty" / "Kal Tesk.exe").string();
    on_chooser = [chosen](OpenedChooser& chooser) { Answer(chooser, std::vector<std::string>{chosen}); };
    capture = {1};
    script = [](int frame) {
        if (frame == 0) {
            Click(512.0f, 494.0f);
            ASSERT_TRUE(testkit::PushMouseMotion(10.0f, 10.0f));  // so Locate is lit only while active
        }
        if (frame == 1) Escape();
    };
    testkit::LogCapture log;
    EXPECT_FALSE(Run().has_value());
    EXPECT_EQ(log.Count("[WARN] locate-data: '" + chosen + "' is not an Kal Tesk install root"), 1u);
    const auto status = FindColour(captured[1], kStatus, 438 - 18, 438 + 6);
    ASSERT_TRUE(status.has_value()) << "the status line in red at baseline 438";
    EXPECT_NEAR(status->CentreX(), 512.0f, 6.0f);
    EXPECT_NEAR(status->right - status->left, StatusWidth(kNotAnInstallFolder), 4);
    EXPECT_COLOUR(captured[1], 360, 478, kFill) << "the chooser is closed again";
}

TEST_F(LocateDataScreenTest, ChooserFailureIsShownAndACancelKeepsIt) {
    capture = {1, 2};
    on_chooser = [this](OpenedChooser& chooser) {
        if (choosers.size() == 1) {
            Answer(chooser, std::nullopt, "no portal");
        } else {
            Answer(chooser, std::vector<std::string>{});  // cancelled
        }
    };
    script = [](int frame) {
        if (frame == 0 || frame == 1) Click(512.0f, 494.0f);
        if (frame == 2) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    EXPECT_EQ(choosers.size(), 2u);
    const auto failed = FindColour(captured[1], kStatus, 420, 444);
    const auto after_cancel = FindColour(captured[2], kStatus, 420, 444);
    ASSERT_TRUE(failed.has_value());
    ASSERT_TRUE(after_cancel.has_value());
    EXPECT_NEAR(failed->right - failed->left, StatusWidth("The file chooser failed: no portal"), 4);
    EXPECT_EQ(after_cancel->left, failed->left);
    EXPECT_EQ(after_cancel->right, failed->right);
    EXPECT_EQ(after_cancel->count, failed->count);
}

// A long chooser error (SDL's texts name hints and paths) is wrapped to the canvas and set in as
// many centred lines as it needs, all of them inside the window, between the explanation and the
// Locate button, and the log keeps it in full.
struct LongErrorCase {
    const char* name;
    std::string error;
};

void PrintTo(const LongErrorCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Repeated(const std::string& piece, std::size_t length) {
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

class LocateDataLongStatusTest : public LocateDataScreenTest, public ::testing::WithParamInterface<LongErrorCase> {};

TEST_P(LocateDataLongStatusTest, EveryGlyphRowOfTheStatusLiesInsideTheWindow) {
    const std::string error = GetParam().error;
    ASSERT_EQ(error.size(), 300u);
    on_chooser = [&error](OpenedChooser& chooser) { Answer(chooser, std::nullopt, error); };
    capture = {1};
    script = [](int frame) {
        if (frame == 0) {
            Click(512.0f, 494.0f);
            ASSERT_TRUE(testkit::PushMouseMotion(10.0f, 10.0f));  // so that no button is lit
        }
        if (frame == 1) Escape();
    };
    testkit::LogCapture log;
    EXPECT_FALSE(Run().has_value());
    EXPECT_EQ(log.Count("[WARN] locate-data: the file chooser failed: " + error), 1u);
    const Frame& f = captured[1];

    const auto status = FindInk(f, IsStatusInk, 0, f.height);
    ASSERT_TRUE(status.has_value());
    EXPECT_GT(status->left, 0) << "clipped at the left edge";
    EXPECT_LT(status->right, f.width) << "clipped at the right edge";
    EXPECT_NEAR(status->CentreX(), 512.0f, 6.0f);
    EXPECT_GE(status->top, 398) << "clear of the explanation";
    EXPECT_LE(status->bottom, 470) << "clear of the Locate button";
    // In one line the text would be about three canvases wide: wrapped, it fills most of the width.
    const std::string shown = "The file chooser failed: " + error;
    const int one_line = StatusWidth(shown);
    ASSERT_GT(one_line, 2 * f.width);
    EXPECT_GT(status->right - status->left, f.width * 3 / 4);

    // The lines: bands of rows with status ink, each centred. Their widths add up to the whole
    // text's, less the blanks at the breaks, at the size they were set in (18 down to 12).
    std::vector<Box> lines;
    for (int y = status->top; y < status->bottom; ++y) {
        const auto row = FindInk(f, IsStatusInk, y, y + 1);
        if (!row) continue;
        if (lines.empty() || y > lines.back().bottom) {
            lines.push_back(*row);
        } else {
            lines.back() = Box{std::min(lines.back().left, row->left), lines.back().top,
                               std::max(lines.back().right, row->right), y + 1, lines.back().count + row->count};
        }
    }
    ASSERT_GE(lines.size(), 3u);
    int drawn = 0;
    for (const Box& line : lines) {
        EXPECT_NEAR(line.CentreX(), 512.0f, 6.0f) << "line at row " << line.top;
        drawn += line.right - line.left;
    }
    game::TeskFontCache fonts;
    EXPECT_GE(drawn, fonts.TextWidth(game::kFontFamilyHelvetica, 12.0f, 0, shown) - 40) << "some of the text is missing";
    EXPECT_LE(drawn, one_line);
    // The buttons are drawn as before, over nothing of the status.
    EXPECT_COLOUR(f, 360, 478, kFill);
    EXPECT_COLOUR(f, 352, 494, kEdge);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LocateDataLongStatusTest,
    ::testing::Values(LongErrorCase{"Words", Repeated("File dialog driver unsupported (supported values for "
                                                      "SDL_HINT_FILE_DIALOG_DRIVER are 'zenity' and 'portal'). ",
                                                      300)},
                      LongErrorCase{"OneUnbrokenPath", "/" + Repeated("home/pilot/Downloads/Kal-Tesk-data/", 299)}),
    [](const ::testing::TestParamInfo<LongErrorCase>& info) { return std::string(info.param.name); });

TEST_F(LocateDataScreenTest, LongStatusInTheDebugFontIsWrappedToo) {
    font_sandbox.ResolveNothing();
    const std::string error = Repeated("No such file or directory: /home/pilot/Kal Tesk/ ", 300);
    on_chooser = [&error](OpenedChooser& chooser) { Answer(chooser, std::nullopt, error); };
    capture = {1};
    script = [](int frame) {
        if (frame == 0) Click(512.0f, 494.0f);
        if (frame == 1) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    const auto status = FindInk(captured[1], IsStatusInk, 0, 768);
    ASSERT_TRUE(status.has_value());
    EXPECT_GT(status->left, 0);
    EXPECT_LT(status->right, 1024);
    EXPECT_GE(status->top, 398);
    EXPECT_LE(status->bottom, 470);
    // 325 characters of 8 pixels need at least three lines of the canvas.
    int rows_with_ink = 0;
    for (int y = status->top; y < status->bottom; ++y) rows_with_ink += FindInk(captured[1], IsStatusInk, y, y + 1) ? 1 : 0;
    EXPECT_GE(rows_with_ink, 3 * 7);
}

TEST_F(LocateDataScreenTest, ChooserThatCannotOpenIsReported) {
    ASSERT_TRUE(platform->BeginOpenPilotDialog()) << "another chooser holds the platform's one slot";
    capture = {1};
    script = [](int frame) {
        if (frame == 0) Click(512.0f, 494.0f);
        if (frame == 1) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    ASSERT_EQ(choosers.size(), 1u) << "only the pilot chooser was shown";
    const auto status = FindColour(captured[1], kStatus, 420, 444);
    ASSERT_TRUE(status.has_value());
    EXPECT_NEAR(status->right - status->left, StatusWidth("The file chooser could not be opened."), 4);
}

TEST_F(LocateDataScreenTest, ClicksWhileTheChooserIsOpenAreIgnored) {
    capture = {2, 4};
    script = [this](int frame) {
        if (frame == 0) Click(512.0f, 494.0f);
        if (frame == 1) {
            Click(512.0f, 494.0f);  // Locate again
            Click(512.0f, 562.0f);  // even Quit
            ASSERT_TRUE(testkit::PushMouseMotion(10.0f, 10.0f));
        }
        if (frame == 3) Answer(*choosers.at(0), std::vector<std::string>{});
        if (frame == 4) Escape();
    };
    EXPECT_FALSE(Run().has_value()) << "only Escape ended the screen";
    EXPECT_EQ(choosers.size(), 1u);
    EXPECT_EQ(frame_count, 5);
    // While open, Locate is drawn active although the mouse is elsewhere; once answered it is not.
    EXPECT_COLOUR(captured[2], 360, 478, kFillLit);
    EXPECT_COLOUR(captured[2], 352, 494, kEdgeLit);
    EXPECT_COLOUR(captured[2], 360, 546, kFill);
    EXPECT_FALSE(FindColour(captured[2], kStatus, 0, 768).has_value());
    EXPECT_COLOUR(captured[4], 360, 478, kFill);
}

TEST_F(LocateDataScreenTest, EscapeEndsTheScreenWhileTheChooserIsOpen) {
    script = [](int frame) {
        if (frame == 0) Click(512.0f, 494.0f);
        if (frame == 1) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_FALSE(choosers[0]->answered);
    EXPECT_EQ(frame_count, 2);
}

// Where a click lands decides what it does: Locate opens the chooser, Quit ends the screen, the
// right and bottom edges of a button are outside it.
struct ClickCase {
    const char* name;
    float x;
    float y;
    bool opens_chooser;
    bool quits;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name << " (" << c.x << ", " << c.y << ")";
}

class LocateDataClickTest : public LocateDataScreenTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(LocateDataClickTest, ClickLandsWhereTheButtonsAre) {
    const ClickCase& c = GetParam();
    script = [&c](int frame) {
        if (frame == 0) Click(c.x, c.y);
        if (frame == 1) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    EXPECT_EQ(choosers.size(), c.opens_chooser ? 1u : 0u);
    EXPECT_EQ(frame_count, c.quits ? 1 : 2);

    const auto buttons = game::LocateData_Buttons();
    EXPECT_EQ(game::Rect_ContainsPoint(buttons[0].rect, c.x, c.y), c.opens_chooser);
    EXPECT_EQ(game::Rect_ContainsPoint(buttons[1].rect, c.x, c.y), c.quits);
}

INSTANTIATE_TEST_SUITE_P(Points, LocateDataClickTest,
                         ::testing::Values(ClickCase{"LocateTopLeft", 352.0f, 470.0f, true, false},
                                           ClickCase{"LocateRightEdge", 672.0f, 480.0f, false, false},
                                           ClickCase{"LocateBottomEdge", 352.0f, 518.0f, false, false},
                                           ClickCase{"LocateLastPixel", 671.5f, 517.5f, true, false},
                                           ClickCase{"LeftOfLocate", 351.5f, 494.0f, false, false},
                                           ClickCase{"QuitMiddle", 512.0f, 562.0f, false, true},
                                           ClickCase{"QuitBottomEdge", 512.0f, 586.0f, false, false},
                                           ClickCase{"Background", 100.0f, 100.0f, false, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(LocateDataScreenTest, ClosingTheWindowEndsTheScreen) {
    script = [](int frame) {
        if (frame == 0) {
            ASSERT_TRUE(testkit::PushQuit());
        }
    };
    EXPECT_FALSE(Run().has_value());
    EXPECT_TRUE(platform->QuitRequested());
    EXPECT_EQ(frame_count, 2) << "the quit is seen after the frame that polled it";
}

TEST_F(LocateDataScreenTest, WithoutAFontEveryLineUsesTheDebugFont) {
    font_sandbox.ResolveNothing();
    capture = {0};
    script = [](int frame) {
        if (frame == 0) Escape();
    };
    testkit::LogCapture log;
    EXPECT_FALSE(Run().has_value());
    EXPECT_EQ(log.Count("[WARN] locate-data screen: no UI font resolved; using SDL's debug font"), 1u);
    const Frame& f = captured[0];
    // "Kal Tesk data not found": 23 characters of 8 pixels, centred, from the line's y down.
    const auto title = FindColour(f, kWhite, 0, 768, 0, 1024);
    ASSERT_TRUE(title.has_value());
    EXPECT_GE(title->left, 420);
    EXPECT_LE(title->right, 604);
    EXPECT_GE(title->top, 168);
    EXPECT_LE(title->bottom, 176);
    for (const int y : {236, 270, 304, 360, 394}) {
        EXPECT_TRUE(FindColour(f, kBody, y, y + 8).has_value()) << "line at " << y;
    }
    EXPECT_TRUE(FindColour(f, kFooter, 690, 698).has_value());
    // Button labels in the outline colour: "Locate Kal Tesk.exe..." is 22 characters wide.
    const auto label = FindColour(f, kEdge, 490, 498, 353, 671);
    ASSERT_TRUE(label.has_value());
    EXPECT_GE(label->left, 424);
    EXPECT_LE(label->right, 600);
    const auto quit = FindColour(f, kEdge, 558, 566, 353, 671);
    ASSERT_TRUE(quit.has_value());
    EXPECT_GE(quit->left, 496);
    EXPECT_LE(quit->right, 528);
}

TEST_F(LocateDataScreenTest, CanvasIsFittedWithTheInterfaceScale) {
    ASSERT_TRUE(testkit::ResizeWindow(*platform, 2048, 1536));
    platform->ui_scale = 2.0f;
    capture = {0};
    script = [](int frame) {
        if (frame == 0) Click(2.0f * 512.0f, 2.0f * 562.0f);  // Quit at scale 2, in window pixels
        if (frame == 1) Escape();
    };
    EXPECT_FALSE(Run().has_value());
    EXPECT_EQ(frame_count, 1) << "the click hit Quit";
    EXPECT_FLOAT_EQ(platform->placement.scale, 2.0f);
    EXPECT_COLOUR(captured[0], 2 * 360, 2 * 478, kFill);
    EXPECT_COLOUR(captured[0], 2 * 352, 2 * 494, kEdge);

    // At most scale 1: the canvas sits in the middle of the window, and the same click misses.
    platform->ui_scale = 1.0f;
    captured.clear();
    frame_count = 0;
    EXPECT_FALSE(Run().has_value());
    EXPECT_EQ(frame_count, 2) << "only Escape ended it";
    EXPECT_FLOAT_EQ(platform->placement.scale, 1.0f);
    EXPECT_FLOAT_EQ(platform->placement.origin_x, 512.0f);
    EXPECT_COLOUR(captured[0], 512 + 360, 384 + 478, kFill);
}

}  // namespace
