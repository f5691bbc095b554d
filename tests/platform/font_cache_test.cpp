// Finding each font family's file, the once-per-family log lines, the shared font bytes and the
// cache of open fonts.
#include "platform/font_cache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/byte_reader.hpp"
#include "core/four_cc.hpp"
#include "kit/byte_writer.hpp"
#include "kit/sfnt_writer.hpp"
#include "support/fonts.hpp"
#include "support/log_capture.hpp"
#include "support/platform/font_sandbox.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The array of five holds four letters and the terminator, so a literal of any other length does
// not compile. Each letter goes through uint8_t so that a signed char cannot spread its sign bit
// into the other bytes of the tag.
constexpr std::uint32_t Tag(const char (&text)[5]) {
    return game::FourCC(static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]),
                        static_cast<std::uint8_t>(text[2]), static_cast<std::uint8_t>(text[3]));
}

// The sans and serif faces a Debian machine with fonts-dejavu-core (and maybe fonts-liberation)
// offers; the liberation files come first in the substitute lists.
std::string DebianSans() {
    // Follows the order of the substitute list, so the expected path is right whether or not the
    // liberation package is installed.
    return fs::exists(testkit::kLiberationSansPath) ? testkit::kLiberationSansPath : testkit::kDejaVuSansPath;
}
std::string DebianSerif() {
    return fs::exists(testkit::kLiberationSerifPath) ? testkit::kLiberationSerifPath : testkit::kDejaVuSerifPath;
}

// Counts lines by their beginning, for messages whose tail is not fixed, such as a library's error
// text. Passing 0 to rfind allows a match at the first character only, so a prefix in the middle
// of a line does not count.
std::size_t CountStartingWith(const testkit::LogCapture& log, const std::string& prefix) {
    std::size_t count = 0;
    for (const auto& line : log.Lines()) {
        if (line.rfind(prefix, 0) == 0) ++count;
    }
    return count;
}

// A sandboxed install root (with a core archive, so that it is valid) and clean font state.
class FontTest : public ::testing::Test {
protected:
    // The font is real, so the tests can open and measure it. A fatal failure in SetUp makes
    // googletest skip the test body, so no test runs on empty bytes.
    void SetUp() override {
        dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
        ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
        install.WriteCore(Bytes{'x'});
    }

    // A copy of DejaVu Sans in the install root under `name`.
    std::string Bundle(std::string_view name, const Bytes& bytes) const {
        // Returns the full path in the string form that the resolver and the log lines are
        // compared with. Tests may call it again with the same name to replace the contents.
        const fs::path path = install.Root() / name;
        testkit::WriteFile(path, bytes);
        return path.string();
    }
    std::string Bundle(std::string_view name) const { return Bundle(name, dejavu); }

    // Font loading uses SDL without SDL_Init; destroyed last, after every font is closed.
    testkit::SdlQuitGuard quit_sdl;
    // Members are destroyed in reverse order, so the font sandbox goes before the install root,
    // and both go before SDL is shut down.
    testkit::TempInstallRoot install;
    testkit::FontSandbox fonts;
    Bytes dejavu;
};

struct ResolutionCase {
    std::string name;
    bool charcoal;  // "Charcoal.ttf" in the install root
    bool geneva;    // "Geneva.ttf" in the install root
    std::string family0;  // expected path: "charcoal", "geneva" (in the root) or "" for none
    // "{}" stands for the expected path, which is known only once the temporary root exists.
    std::string family0_line;
    std::string family3;  // "geneva" or "system"
};

void PrintTo(const ResolutionCase& c, std::ostream* os) {
    *os << c.name;
}

class FamilyResolutionTest : public FontTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(FamilyResolutionTest, PicksTheFileAndLogsTheChoiceOnce) {
    const ResolutionCase& c = GetParam();
    // The path is built even when the file is not written, so a missing file still has a name to
    // compare with.
    const std::string charcoal = c.charcoal ? Bundle("Charcoal.ttf") : (install.Root() / "Charcoal.ttf").string();
    const std::string geneva = c.geneva ? Bundle("Geneva.ttf") : (install.Root() / "Geneva.ttf").string();
    install.ConfigureRoot();

    // Any other name, including "", gives an empty path, which is what the resolver returns when
    // it finds nothing.
    auto expected = [&](const std::string& which) {
        return which == "charcoal" ? charcoal : which == "geneva" ? geneva : which == "system" ? DebianSans() : "";
    };
    // In the OnlyGeneva row "{}" becomes the path of Geneva.ttf. The Neither row has no
    // placeholder, so its line is used as it stands.
    std::string line = c.family0_line;
    if (const auto at = line.find("{}"); at != std::string::npos) line.replace(at, 2, expected(c.family0));

    testkit::LogCapture log;
    // The second round must give the same paths without logging again, which the counts of one
    // below check.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilySystem), expected(c.family0));
        EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyGeneva), expected(c.family3));
    }
    EXPECT_EQ(log.Count(line), 1u);
    EXPECT_EQ(log.Count("[INFO] font family 3: using '" + expected(c.family3) + "'"), 1u);
    // Two families were resolved, so the three log levels together must hold two lines. Adding
    // them up catches an extra line that appears at another level than the expected one.
    EXPECT_EQ(CountStartingWith(log, "[INFO] font family") + CountStartingWith(log, "[WARN] font family") +
                  CountStartingWith(log, "[TODO(decomp)] font family"),
              2u);

    // After the test-only reset the choices are logged again, as in a new process.
    game::Font_ResetForTesting();
    // Drops the lines of the first two rounds, so the count of one below can come only from the
    // lookup after the reset.
    log.Clear();
    game::Font_ResolveFamilyPath(game::kFontFamilySystem);
    EXPECT_EQ(log.Count(line), 1u);
}

// Family 0 has no native or substitute paths, so without Charcoal.ttf it falls back to the bundled
// Geneva.ttf, and without either it gets nothing. Family 3 can still reach a system face, which is
// why the last row expects "system" for it.
INSTANTIATE_TEST_SUITE_P(
    Rows, FamilyResolutionTest,
    ::testing::Values(
        ResolutionCase{"BothFiles", true, true, "charcoal", "[INFO] font family 0: using '{}'", "geneva"},
        ResolutionCase{"OnlyGeneva", false, true, "geneva",
                       "[TODO(decomp)] font family 0: no bundled/native/substitute face found; using bundled "
                       "last-resort '{}'",
                       "geneva"},
        ResolutionCase{"Neither", false, false, "",
                       "[WARN] font family 0: no face resolved; text will not render", "system"}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

TEST_F(FontTest, DebianSystemFontsServeTheFourClassicFamilies) {
    // No install root is configured and the sandbox holds none.
    testkit::LogCapture log;
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyTimes), DebianSerif());
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyNewYork), DebianSerif());
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyGeneva), DebianSans());
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyHelvetica), DebianSans());
    // The system family has no substitute list, so installed sans fonts do not help it; without a
    // bundled file it stays unresolved.
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilySystem), "");
    EXPECT_TRUE(log.Contains("[WARN] font family 0: no face resolved; text will not render"));
    EXPECT_TRUE(log.Contains("[INFO] font family 2: using '" + DebianSerif() + "'"));
}

// A bundled Geneva.ttf is present on purpose: it serves family 0 as a last resort, and the test
// shows that this fallback does not extend to families from 5 upwards. They also skip the warning
// that an unresolved family 0 gets.
TEST_F(FontTest, FamiliesFiveAndAboveResolveToNothingSilently) {
    Bundle("Geneva.ttf");
    install.ConfigureRoot();
    testkit::LogCapture log;
    for (const game::TeskFontFamily family : {5, 6, 255, 65535}) {
        EXPECT_EQ(game::Font_ResolveFamilyPath(family), "") << family;
        EXPECT_TRUE(game::Font_FamilyFiles(family).native_paths.empty()) << family;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FontTest, WindowsPathsAreSingleBackslashNamesTriedBeforeTheFreeFaces) {
    // On this system a Windows path is a relative file name with backslashes in it: placed in the
    // working directory, each must win over the free faces that follow it in its list.
    testkit::WorkingDirectoryGuard cwd(install.Sandbox() / "cwd");
    // A backslash is an ordinary character in a POSIX file name, so each of these becomes one file
    // directly inside the working directory and not a chain of folders.
    for (const char* name : {"C:\\Windows\\Fonts\\times.ttf", "C:\\Windows\\Fonts\\georgia.ttf",
                             "C:\\Windows\\Fonts\\arial.ttf"}) {
        testkit::WriteFile(install.Sandbox() / "cwd" / name, dejavu);
    }
    // The file is found through a relative path, so the result is the list entry itself, with no
    // directory put in front of it.
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyTimes), "C:\\Windows\\Fonts\\times.ttf");
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyNewYork), "C:\\Windows\\Fonts\\georgia.ttf");
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyGeneva), "C:\\Windows\\Fonts\\arial.ttf");
    // Helvetica and Geneva share one substitute list, so the same file serves both. No root is
    // configured here, so a bundled Geneva.ttf cannot come first.
    EXPECT_EQ(game::Font_ResolveFamilyPath(game::kFontFamilyHelvetica), "C:\\Windows\\Fonts\\arial.ttf");
}

// Pins contents and order together. The first existing path wins, so moving an entry changes which
// face a machine with several of these fonts will use.
TEST_F(FontTest, FamilyFileListsAreTheOnesTheGameLooksFor) {
    auto list = [](std::span<const std::string_view> paths) { return std::vector<std::string_view>(paths.begin(), paths.end()); };
    // The free serif faces that end the lists of both family 1 and family 2. What differs between
    // the two is the named faces put in front.
    const std::vector<std::string_view> serif_tail = {
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/liberation/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/liberation-serif/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/TTF/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/TTF/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
        "/usr/share/fonts/TTF/NotoSerif-Regular.ttf",
    };
    std::vector<std::string_view> serif_a = {"/System/Library/Fonts/Supplemental/Times New Roman.ttf",
                                             "/Library/Fonts/Times New Roman.ttf", "C:\\Windows\\Fonts\\times.ttf",
                                             "/usr/share/fonts/truetype/msttcorefonts/Times_New_Roman.ttf"};
    serif_a.insert(serif_a.end(), serif_tail.begin(), serif_tail.end());
    std::vector<std::string_view> serif_b = {"/System/Library/Fonts/Supplemental/Georgia.ttf",
                                             "C:\\Windows\\Fonts\\georgia.ttf"};
    serif_b.insert(serif_b.end(), serif_tail.begin(), serif_tail.end());
    // Used for families 3 and 4 alike; they differ in their native paths and in the bundled name.
    const std::vector<std::string_view> sans = {
        "/System/Library/Fonts/Supplemental/Arial.ttf",
        "/System/Library/Fonts/Arial.ttf",
        "C:\\Windows\\Fonts\\arial.ttf",
        "/usr/share/fonts/truetype/msttcorefonts/Arial.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/liberation-sans/LiberationSans-Regular.ttf",
        "/usr/share/fonts/TTF/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/TTF/NotoSans-Regular.ttf",
    };
    struct Row {
        game::TeskFontFamily family;
        std::string_view bundled;
        std::vector<std::string_view> native;
        std::vector<std::string_view> substitutes;
    };
    // An empty bundled name means that the family has no file of its own in the install root.
    // Family 0 is the reverse: a bundled name and two empty lists.
    const std::vector<Row> rows = {
        {0, "Charcoal.ttf", {}, {}},
        {1, "", {"/System/Library/Fonts/Times.ttc"}, serif_a},
        {2, "", {"/System/Library/Fonts/NewYork.ttf", "/System/Library/Fonts/NewYorkItalic.ttf"}, serif_b},
        {3, "Geneva.ttf", {"/System/Library/Fonts/Geneva.ttf"}, sans},
        {4, "", {"/System/Library/Fonts/Helvetica.ttc", "/System/Library/Fonts/HelveticaNeue.ttc"}, sans},
    };
    for (const Row& row : rows) {
        const game::FontFamilyFiles files = game::Font_FamilyFiles(row.family);
        EXPECT_EQ(files.bundled_name, row.bundled) << row.family;
        EXPECT_EQ(list(files.native_paths), row.native) << row.family;
        EXPECT_EQ(list(files.substitute_paths), row.substitutes) << row.family;
    }
}

// The check is for existence and not for a regular file, so the folder in the first row is
// returned ahead of the real file behind it. Links are followed, so one with a missing target
// counts as absent and the search moves on to the next entry.
TEST_F(FontTest, FirstExistingPathAcceptsAnyEntryButNotADanglingLink) {
    const fs::path folder = install.MakeFolder("a-folder");
    const fs::path file = install.WriteAt("a-file", "x");
    const fs::path dangling = install.MakeLink("dangling", install.Sandbox() / "nowhere");
    const fs::path link = install.MakeLink("link", file);
    const std::string missing = (install.Sandbox() / "missing").string();
    struct Row {
        std::vector<std::string> paths;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {{missing, folder.string(), file.string()}, folder.string()},
        {{dangling.string(), link.string()}, link.string()},
        {{missing, dangling.string()}, ""},
        {{}, ""},
    };
    for (const Row& row : rows) {
        // The views borrow from the strings in row.paths, which outlive the call.
        const std::vector<std::string_view> views(row.paths.begin(), row.paths.end());
        EXPECT_EQ(game::Font_FirstExistingPath(views), row.expected);
    }
}

// The hash is (size in whole 64ths of a point + family * 31) * 31 + style.
TEST_F(FontTest, KeyHashFollowsTheSizeFamilyAndStyleFormula) {
    struct Row {
        game::FontKey key;
        std::uint64_t hash;
    };
    // For family 3 at 12 points and style 1, 12 * 64 = 768 and 3 * 31 = 93, so the hash is 861 *
    // 31 + 1 = 26692. For 9.01 points the product is 576.64, which is cut to 576, whereas 9.015625
    // gives exactly 577.
    const std::vector<Row> rows = {
        {{0, 12.0f, 0}, (768u + 0u) * 31u + 0u},
        {{3, 12.0f, 1}, (768u + 93u) * 31u + 1u},
        {{4, 9.015625f, 2}, (577u + 124u) * 31u + 2u},  // 9 + 1/64 points
        {{1, 9.01f, 0}, (576u + 31u) * 31u},            // truncated, not rounded
        {{2, 24.0f, 0x10}, (1536u + 62u) * 31u + 16u},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(game::FontKey_Hash(row.key), row.hash) << row.key.family << " " << row.key.size;
    }
    EXPECT_EQ((game::FontKey{3, 12.0f, 1}), (game::FontKey{3, 12.0f, 1}));
    // A difference of one 64th of a point already makes another key, and so does another style, so
    // such requests do not share a font.
    EXPECT_NE((game::FontKey{3, 12.0f, 1}), (game::FontKey{3, 12.015625f, 1}));
    EXPECT_NE((game::FontKey{3, 12.0f, 1}), (game::FontKey{3, 12.0f, 2}));
}

TEST_F(FontTest, SizesOfZeroOrBelowOpenTheTwelvePointFont) {
    Bundle("Geneva.ttf");
    install.ConfigureRoot();
    game::TeskFontCache cache;
    TTF_Font* twelve = cache.GetFont(game::kFontFamilyGeneva, 12.0f, 0);
    ASSERT_NE(twelve, nullptr);
    EXPECT_FLOAT_EQ(TTF_GetFontSize(twelve), 12.0f);
    // NaN compares false with everything, so a plain "size <= 0" test would let it through. It has
    // to be replaced as well, since a NaN key is not equal even to itself and could not be found
    // again.
    for (const float size : {0.0f, -0.5f, -12.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // Comparing handles shows that the size is replaced before the lookup. If it were replaced
        // only when opening, each odd size would get an entry of its own and the count below would
        // exceed one.
        EXPECT_EQ(cache.GetFont(game::kFontFamilyGeneva, size, 0), twelve) << size;
    }
    EXPECT_EQ(cache.open_fonts.size(), 1u);
}

TEST_F(FontTest, EachKeyOpensOneFontWithTheLowStyleBitsAndLightHinting) {
    Bundle("Geneva.ttf");
    install.ConfigureRoot();
    game::TeskFontCache cache;
    struct Row {
        float size;
        game::TeskFontStyle style;
        TTF_FontStyleFlags applied;
    };
    // Bold and italic are the only style bits that reach the font. The last row changes just the
    // size by half a point, which must also open a separate font.
    const std::vector<Row> rows = {
        {12.0f, 0, TTF_STYLE_NORMAL},
        {12.0f, game::kFontStyleBold, TTF_STYLE_BOLD},
        {12.0f, game::kFontStyleItalic, TTF_STYLE_ITALIC},
        {12.0f, 0x7, TTF_STYLE_BOLD | TTF_STYLE_ITALIC},  // 0x4 stays in the key only
        {12.0f, 0x4, TTF_STYLE_NORMAL},
        {12.5f, 0, TTF_STYLE_NORMAL},
    };
    std::vector<TTF_Font*> opened;
    for (const Row& row : rows) {
        TTF_Font* font = cache.GetFont(game::kFontFamilyGeneva, row.size, row.style);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(TTF_GetFontStyle(font), row.applied) << row.style;
        EXPECT_EQ(TTF_GetFontHinting(font), TTF_HINTING_LIGHT);
        EXPECT_FLOAT_EQ(TTF_GetFontSize(font), row.size);
        // The handle must not be among those opened so far. Styles 0x4 and 0 look the same on
        // screen, as do 0x7 and bold italic, yet each needs its own handle because the key keeps
        // the full style.
        EXPECT_EQ(std::count(opened.begin(), opened.end(), font), 0) << "one handle per key";
        opened.push_back(font);
    }
    // A second pass over the same keys must return the stored handles. It runs after all of them
    // are open, so a later insertion that disturbed an earlier entry would show up.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(cache.GetFont(game::kFontFamilyGeneva, rows[i].size, rows[i].style), opened[i]);
    }
    EXPECT_EQ(cache.open_fonts.size(), rows.size());
}

// Two warnings work at different levels here: the cache reports each key that it cannot serve,
// while the resolver reports the family once, however many keys ask for it.
TEST_F(FontTest, AFamilyWithoutAFileIsReportedOncePerKey) {
    fonts.ResolveNothing();
    game::TeskFontCache cache;
    testkit::LogCapture log;
    // Three rounds over two styles make six requests but only two distinct keys, hence one line
    // for each style below.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(cache.GetFont(game::kFontFamilyGeneva, 12.0f, 0), nullptr);
        EXPECT_EQ(cache.GetFont(game::kFontFamilyGeneva, 12.0f, 0x3), nullptr);
    }
    EXPECT_EQ(log.Count("[WARN] font family 3 (style 0x0) unavailable: no font file resolved; text will not render "
                        "for this face"),
              1u);
    EXPECT_EQ(log.Count("[WARN] font family 3 (style 0x3) unavailable: no font file resolved; text will not render "
                        "for this face"),
              1u);
    EXPECT_EQ(log.Count("[WARN] font family 3: no face resolved; text will not render"), 1u);
    // A failed key is stored too, with a null font. That entry is what keeps later requests from
    // trying and warning again.
    EXPECT_EQ(cache.open_fonts.size(), 2u);
    EXPECT_FALSE(cache.HasFamily(game::kFontFamilyGeneva));
    // Measuring with a font that is not there gives zero, so callers can lay out text without
    // checking for a font first.
    EXPECT_EQ(cache.TextWidth(game::kFontFamilyGeneva, 12.0f, 0, "Hello"), 0);
    EXPECT_EQ(cache.Ascent(game::kFontFamilyGeneva, 12.0f, 0), 0);
    EXPECT_EQ(cache.LineHeight(game::kFontFamilyGeneva, 12.0f, 0), 0);
}

TEST_F(FontTest, AFileThatDoesNotOpenIsReportedOncePerKeyAndNotRetried) {
    // Three ways for a file to exist and still be no font: bytes without any structure, no bytes
    // at all, and a real font cut after its first 400 bytes.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"garbage", Bytes(256, 0x5A)},
             {"empty", Bytes{}},
             {"cut", Bytes(dejavu.begin(), dejavu.begin() + 400)},
         }) {
        SCOPED_TRACE(name);
        // Every pass reuses the same file name, and loaded bytes are kept by path. Without the
        // reset the second and third pass could be served the contents of the first.
        game::Font_ResetForTesting();
        const std::string path = Bundle("Geneva.ttf", bytes);
        install.ConfigureRoot();
        game::TeskFontCache cache;
        testkit::LogCapture log;
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(cache.GetFont(game::kFontFamilyGeneva, 12.0f, 0), nullptr);
        }
        // Only the prefix is compared, because what follows the colon depends on the reason for
        // the failure.
        EXPECT_EQ(CountStartingWith(log, "[WARN] font family 3 failed to open '" + path + "': "), 1u);
        // Another size is another key, so it gets an attempt and a warning of its own, although
        // the file is the same.
        EXPECT_EQ(cache.GetFont(game::kFontFamilyGeneva, 14.0f, 0), nullptr);
        EXPECT_EQ(CountStartingWith(log, "[WARN] font family 3 failed to open '" + path + "': "), 2u);
        // The path resolves, so the family counts as present even though it does not open.
        EXPECT_TRUE(cache.HasFamily(game::kFontFamilyGeneva));
    }
}

TEST_F(FontTest, BundledFacesAreStrippedOfBitmapStrikesOncePerPath) {
    // Two small made-up bitmap tables are enough, since stripping goes by table tag; their
    // contents do not have to be real strikes.
    const Bytes with_bitmaps = kit::Sfnt_AppendTables(dejavu, {{Tag("EBDT"), Bytes(13, 0xA0), 0},
                                                               {Tag("EBLC"), Bytes(6, 0xB0), 0}});
    const std::string charcoal = Bundle("Charcoal.ttf", with_bitmaps);
    install.ConfigureRoot();
    testkit::LogCapture log;
    const std::string line = "[INFO] font '" + charcoal +
                             "' contains embedded bitmap strikes with advances inconsistent with its outlines; "
                             "stripped them at load time";
    {
        // This cache is destroyed before the next one is made. The line must still appear just
        // once, so the record of what was stripped has to live outside any single cache.
        game::TeskFontCache cache;
        EXPECT_NE(cache.GetFont(game::kFontFamilySystem, 12.0f, 0), nullptr);
        EXPECT_NE(cache.GetFont(game::kFontFamilySystem, 20.0f, game::kFontStyleBold), nullptr);
    }
    game::TeskFontCache second;
    EXPECT_NE(second.GetFont(game::kFontFamilySystem, 12.0f, 0), nullptr);
    EXPECT_EQ(log.Count(line), 1u);

    // The path is already loaded, so this returns the bytes that the caches above worked with.
    const game::FontBytes bytes = game::Font_LoadBytesCached(charcoal, true);
    EXPECT_LT(bytes->size(), with_bitmaps.size());
    // The count is back to that of the plain font, so the two added tables went and no others did.
    EXPECT_EQ(kit::Sfnt_ReadTables(*bytes).size(), kit::Sfnt_ReadTables(dejavu).size());
}

// Bytes are kept by path alone, without the strip flag. A caller that wants stripped bytes
// therefore has to be the first to load that path.
TEST_F(FontTest, TheFirstLoadOfAPathDecidesWhetherItIsStripped) {
    const std::string path = Bundle("face.ttf", kit::Sfnt_AppendTables(dejavu, {{Tag("EBDT"), Bytes(8, 1), 0}}));
    const game::FontBytes raw = game::Font_LoadBytesCached(path, false);
    const game::FontBytes again = game::Font_LoadBytesCached(path, true);
    // Both calls hand out the same shared bytes, although the second asked for stripping.
    EXPECT_EQ(raw, again);
    // One table more than the plain font has: the added "EBDT" is still there.
    EXPECT_EQ(kit::Sfnt_ReadTables(*again).size(), kit::Sfnt_ReadTables(dejavu).size() + 1);

    // A file that cannot be read gives empty bytes, not a null result, so the caller can look at
    // the size directly.
    const game::FontBytes missing = game::Font_LoadBytesCached((install.Root() / "missing.ttf").string(), true);
    EXPECT_TRUE(missing->empty());
    // The empty result is kept as well, so creating the file afterwards changes nothing for this
    // path.
    testkit::WriteFile(install.Root() / "missing.ttf", dejavu);
    EXPECT_TRUE(game::Font_LoadBytesCached((install.Root() / "missing.ttf").string(), true)->empty());
}

TEST_F(FontTest, ADamagedDirectoryIsLeftUnstrippedAndReported) {
    Bytes damaged = kit::Sfnt_AppendTables(dejavu, {{Tag("EBLC"), Bytes(8, 1), 0}});
    // The bitmap record ("EBLC" sorts first) now claims far more bytes than the file holds.
    kit::ByteWriter writer;
    // A table record holds tag, checksum, offset and length, four bytes each, so the length starts
    // 12 bytes in. The new value is 16777216 bytes, far beyond the end of this font.
    writer.Bytes(damaged).PutU32BE(kit::Sfnt_RecordOffset(0) + 12, 0x01000000);
    damaged = writer.Take();
    // Guards the setup: if another table sorted first, the patch would have damaged the wrong
    // record and the test would prove nothing about bitmap tables.
    ASSERT_EQ(game::Bytes_ReadBe32(damaged, kit::Sfnt_RecordOffset(0)), Tag("EBLC"));
    const std::string geneva = Bundle("Geneva.ttf", damaged);
    install.ConfigureRoot();
    testkit::LogCapture log;

    // The whole buffer must be unchanged, since removing tables by means of a directory that
    // cannot be relied on could spoil the outlines too.
    EXPECT_EQ(*game::Font_LoadBytesCached(geneva, true), damaged);
    EXPECT_TRUE(log.Contains("[WARN] font '" + geneva +
                             "' has a table directory that reaches past the end of the file; its embedded bitmap "
                             "strikes were left in place"));
}

// TTF_Init and TTF_Quit are counted, so a cache has to give back exactly the one start it made.
// One too few keeps the library running, and one too many would stop it under another cache that
// still has fonts open.
TEST_F(FontTest, EachCacheBalancesItsOwnLibraryStart) {
    Bundle("Geneva.ttf");
    install.ConfigureRoot();
    // All later counts are relative to this one, so the test does not depend on what else has
    // started the library.
    const int before = TTF_WasInit();
    {
        game::TeskFontCache idle;  // never asked for a font: never starts the library
        EXPECT_EQ(TTF_WasInit(), before);
    }
    EXPECT_EQ(TTF_WasInit(), before);
    {
        game::TeskFontCache first;
        game::TeskFontCache second;
        ASSERT_NE(first.GetFont(game::kFontFamilyGeneva, 12.0f, 0), nullptr);
        // A second font in the same cache must not start the library again, so the count below
        // rises by one and not by two.
        first.GetFont(game::kFontFamilyGeneva, 13.0f, 0);
        EXPECT_EQ(TTF_WasInit(), before + 1);
        EXPECT_TRUE(first.ttf_initialized);
        ASSERT_NE(second.GetFont(game::kFontFamilyGeneva, 12.0f, 0), nullptr);
        // Each cache that opens a font adds a start of its own, even when another cache has the
        // library running already.
        EXPECT_EQ(TTF_WasInit(), before + 2);
    }
    // Both caches are gone, and each has undone its own start.
    EXPECT_EQ(TTF_WasInit(), before);
}

TEST_F(FontTest, TextWidthMeasuresTheConvertedTextAtTheUnscaledSize) {
    Bundle("Geneva.ttf");
    install.ConfigureRoot();
    game::TeskFontCache cache;
    TTF_Font* font = cache.GetFont(game::kFontFamilyGeneva, 12.0f, 0);
    ASSERT_NE(font, nullptr);
    // Measures with the cache's own font handle but straight through the library, as an
    // independent reference. A length of 0 tells SDL_ttf that the text ends at its terminator.
    auto ttf_width = [&](const char* utf8) {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(TTF_GetStringSize(font, utf8, 0, &width, &height));
        return width;
    };
    EXPECT_EQ(cache.TextWidth(game::kFontFamilyGeneva, 12.0f, 0, ""), 0);
    const int hello = cache.TextWidth(game::kFontFamilyGeneva, 12.0f, 0, "Hello");
    EXPECT_GT(hello, 0);
    EXPECT_EQ(hello, ttf_width("Hello"));
    // Size 0 is measured as 12 points, the same replacement that GetFont makes.
    EXPECT_EQ(cache.TextWidth(game::kFontFamilyGeneva, 0.0f, 0, "Hello"), hello);
    EXPECT_GT(cache.TextWidth(game::kFontFamilyGeneva, 24.0f, 0, "Hello"), hello);
    // The bullet and the currency sign are measured as those characters.
    EXPECT_EQ(cache.TextWidth(game::kFontFamilyGeneva, 12.0f, 0, "\xA5"), ttf_width("\xE2\x80\xA2"));
    // The game's text is in Mac Roman, where byte 0xA5 is the bullet and 0xDB the currency sign,
    // while the library expects UTF-8. Unconverted, neither single byte would be valid input for
    // it.
    EXPECT_EQ(cache.TextWidth(game::kFontFamilyGeneva, 12.0f, 0, "\xDB"), ttf_width("\xC2\xA4"));
    // Checks that the bullet test can fail at all. In Latin-1 the byte 0xA5 is the yen sign, and a
    // conversion that treated it so would go unnoticed if both characters had the same width in
    // this font.
    EXPECT_NE(ttf_width("\xE2\x80\xA2"), ttf_width("\xC2\xA5"));
    // Ascent and line height come from the same open font as the widths, so text placed with them
    // matches what is drawn.
    EXPECT_EQ(cache.Ascent(game::kFontFamilyGeneva, 12.0f, 0), TTF_GetFontAscent(font));
    EXPECT_EQ(cache.LineHeight(game::kFontFamilyGeneva, 12.0f, 0), TTF_GetFontHeight(font));
}

}  // namespace
