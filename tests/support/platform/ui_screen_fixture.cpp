// The dialog and reader tests' fixture.
#include "support/platform/ui_screen_fixture.hpp"

#include <utility>

#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "kit/pict_writer.hpp"
#include "support/fonts.hpp"
#include "support/temp_dir.hpp"

namespace uitest {

// Builds the resources a dialog test needs, queues its input and checks the frames it draws. A
// test adds dialogs and pictures to an archive writer and passes it to Install; the callbacks it
// registers then run while the dialog loop has control, which is where it can read pixels and push
// the next events. Screens and present counts gather in the fixture's members. This picture helper
// stores three bytes a pixel, so the colour's alpha is dropped.
Bytes SolidPict(int width, int height, SDL_Color color) {
    Bytes rgb;
    for (int i = 0; i < width * height; ++i) {
        rgb.push_back(color.r);
        rgb.push_back(color.g);
        rgb.push_back(color.b);
    }
    return kit::Pict_WriteSimple(kit::PictBits_Direct32(width, height, rgb));
}

game::ProbeScreenElement PublishedScreen::Element(const std::string& element_id) const {
    for (const game::ProbeScreenElement& element : elements) {
        // The first match wins when an id occurs twice. A miss is a non-fatal failure, so the test
        // carries on with the empty record.
        if (element.id == element_id)
            return element;
    }
    ADD_FAILURE() << "screen " << id << " has no element " << element_id;
    return {};
}

bool SameRgb(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string Describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

void UiScreenTest::SetUp() {
    HeadlessPlatformTest::SetUp();
    const auto dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
    ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
    testkit::WriteFile(install.Root() / "Charcoal.ttf", dejavu);
    testkit::WriteFile(install.Root() / "Geneva.ttf", dejavu);
}

void UiScreenTest::TearDown() {
    // The base TearDown destroys the platform, while this class's members live until the fixture's
    // destructor. Without this reset the font cache would outlive the platform.
    fonts.reset();
    HeadlessPlatformTest::TearDown();
}

void UiScreenTest::Install(kit::QarnWriter& core) {
    // The order matters: the archive is written and the root configured before the database opens.
    install.WriteCore(core.MapFirst().Build());
    install.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();
}

void UiScreenTest::AddDialog(kit::QarnWriter& core, std::int16_t dlog_id, std::int16_t ditl_id, std::int16_t width,
                             std::int16_t height, const kit::DitlWriter& items) {
    // The rectangle runs top, left, bottom, right. A dialog 300 wide and 200 high becomes 40, 60,
    // 240, 360.
    const game::DlogResource dlog{40, 60, static_cast<std::int16_t>(40 + height), static_cast<std::int16_t>(60 + width),
                                  ditl_id};
    core.Add(game::kDlogResourceType, dlog_id, kit::DlogWriter::Build(dlog));
    core.Add(game::kDitlResourceType, ditl_id, items.Build());
}

namespace {

void StartPollCycle() {
    // With a marker left over, the queue would read marker, key: the next poll would stop at the
    // marker and report nothing, leaving the key behind. This must therefore run before the push.
    SDL_FlushEvent(SDL_EVENT_POLL_SENTINEL);
}

}  // namespace

void UiScreenTest::PushText(std::string_view text) {
    StartPollCycle();
    for (const char c : text) {
        // Going through unsigned char keeps a character above 127 from turning into a negative
        // number and then a huge keycode.
        const auto key = static_cast<SDL_Keycode>(static_cast<unsigned char>(c));
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(key, nullptr);
        ASSERT_NE(scancode, SDL_SCANCODE_UNKNOWN) << "no key types '" << c << "'";
        ASSERT_TRUE(testkit::PushKeyDown(scancode, key));
    }
}

void UiScreenTest::PushReturn() {
    StartPollCycle();
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN));
}

void UiScreenTest::PushEscape() {
    StartPollCycle();
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
}

void UiScreenTest::PushBackspace() {
    StartPollCycle();
    ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE));
}

void UiScreenTest::PushKey(SDL_Scancode scancode) {
    StartPollCycle();
    ASSERT_TRUE(testkit::PushKeyDown(scancode, SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false)));
}

void UiScreenTest::PushClick(const game::Placement& placement, float x, float y) {
    StartPollCycle();
    // Logical points are scaled, then shifted: with origin_x 200 and scale 2, x = 10 is clicked at
    // window x 220.
    ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_LEFT, placement.origin_x + x * placement.scale,
                                             placement.origin_y + y * placement.scale));
}

game::Placement UiScreenTest::DialogPlacement(float width, float height) const {
    return game::Placement_FitRectClamped(platform->placement, width, height, platform->ui_scale).SnapToPixels();
}

void UiScreenTest::OnEveryPresent(std::function<void(int pass)> pass) {
    // The callback gets the count before the increment, so during pass 0 `presents` is already 1.
    // A second registration replaces the callback but does not restart the count.
    platform->seams.before_present = [this, pass = std::move(pass)](game::SdlPlatform&) { pass(presents++); };
}

void UiScreenTest::RecordScreens() {
    platform->seams.screen_published = [this](const std::string& id,
                                              const std::vector<game::ProbeScreenElement>& elements) {
        screens.push_back(PublishedScreen{id, elements});
    };
}

SDL_Color UiScreenTest::Pixel(int x, int y) const {
    return testkit::ReadWindowPixel(platform->Renderer(), x, y);
}

void UiScreenTest::ExpectPixel(int x, int y, SDL_Color expected, const std::string& what) const {
    const SDL_Color actual = Pixel(x, y);
    EXPECT_TRUE(SameRgb(actual, expected))
        << what << " at " << x << "," << y << ": " << Describe(actual) << " instead of " << Describe(expected);
}

}  // namespace uitest
