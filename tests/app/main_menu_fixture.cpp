// The main-menu tests' fixture.
#include "main_menu_fixture.hpp"

#include <utility>

#include "app/game_session.hpp"
#include "app/main_menu_art.hpp"
#include "app/main_menu_layout.hpp"
#include "platform/preferences.hpp"
#include "core/resource_db.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "kit/interface_writers.hpp"
#include "kit/pict_writer.hpp"
#include "kit/rled_writer.hpp"
#include "kit/snd_writer.hpp"
#include "kit/text_writers.hpp"
#include "support/fonts.hpp"
#include "support/temp_dir.hpp"

namespace menutest {

Bytes SolidRgba(int width, int height, SDL_Color color) {
    Bytes rgba;
    // Four bytes a pixel, so a 120 by 40 button takes 19200 bytes.
    rgba.reserve(static_cast<std::size_t>(width * height * 4));
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
    }
    return rgba;
}

Bytes SolidPict(int width, int height, SDL_Color color) {
    return StripPict(width, height, {color});
}

// Appending whole frames one after another stacks them from top to bottom, because they share one
// width and pixels run row by row. Alpha is dropped. Four colours at 200 by 50 make a 200 by 200
// picture.
Bytes StripPict(int width, int height, const std::vector<SDL_Color>& colors) {
    Bytes rgb;
    for (const SDL_Color& color : colors) {
        for (int i = 0; i < width * height; ++i) {
            rgb.insert(rgb.end(), {color.r, color.g, color.b});
        }
    }
    const int total_height = height * static_cast<int>(colors.size());
    return kit::Pict_WriteSimple(kit::PictBits_Direct32(width, total_height, rgb));
}

Bytes RledSheet(int width, int height, const std::vector<Bytes>& frames) {
    kit::RledWriter writer(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    for (const Bytes& frame : frames) {
        writer.ImageFrame(frame);
    }
    return writer.Take();
}

// Samples alternate between 0x60 and 0xA0, 32 below and 32 above 0x80, the silent level of
// unsigned 8-bit sound. The default 256 samples last about 23 ms.
Bytes ToneSnd(std::size_t samples) {
    Bytes pcm(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        pcm[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 0x60 : 0xA0);
    }
    return kit::SndWriter::Format1Standard(kit::SndRate(11025), pcm);
}

// Takes 0 to 31. The product is computed as int, so it cannot overflow before the division, which
// truncates: 16 gives 4080 / 31 = 131, and 31 gives 255.
std::uint8_t Widen5(std::uint8_t c5) {
    return static_cast<std::uint8_t>(c5 * 255 / 31);
}

// Rows 0 to 5 keep each channel within 31: normal red runs from 8 to 23, hovered green from 20 to
// 25. Every row and state has its own colour, so one pixel identifies both.
SDL_Color ButtonColor(int row, bool hovered) {
    const auto r = static_cast<std::uint8_t>(row);
    if (hovered) {
        return SDL_Color{Widen5(30), Widen5(static_cast<std::uint8_t>(20 + r)), Widen5(12), 255};
    }
    return SDL_Color{Widen5(static_cast<std::uint8_t>(8 + 3 * r)), Widen5(4), Widen5(2), 255};
}

// Over the seven preview frames red falls from 31 to 13 while green climbs from 0 to 24. Frame 8
// would already push green to 32, past what Widen5 can hold in a byte.
SDL_Color PreviewColor(int frame) {
    const auto f = static_cast<std::uint8_t>(frame);
    return SDL_Color{Widen5(static_cast<std::uint8_t>(31 - 3 * f)), Widen5(static_cast<std::uint8_t>(4 * f)),
                     Widen5(16), 255};
}

game::ColrStyle MenuStyle() {
    game::ColrStyle style;
    style.menu_bright = {255, 224, 0};
    style.menu_dim = {128, 96, 0};
    style.menu_font_size = 12;
    for (std::size_t i = 0; i < 6; ++i) {
        style.menu_button_pos[i] = {static_cast<std::int16_t>(kButtonPositions[i].x),
                                    static_cast<std::int16_t>(kButtonPositions[i].y)};
    }
    style.menu_top_anim_pos = {static_cast<std::int16_t>(kTopAnimationPosition.x),
                               static_cast<std::int16_t>(kTopAnimationPosition.y)};
    style.menu_preview_pos = {static_cast<std::int16_t>(kPreviewPosition.x),
                              static_cast<std::int16_t>(kPreviewPosition.y)};
    for (std::size_t k = 0; k < 3; ++k) {
        style.menu_row_anim_pos[k] = {static_cast<std::int16_t>(kRowAnimationPositions[k].x),
                                      static_cast<std::int16_t>(kRowAnimationPositions[k].y)};
    }
    // Top, left, bottom and right as offsets from the canvas centre: on a 1024 by 768 canvas the
    // bar spans x 412 to 612 and y 664 to 674.
    style.progress_rect = {280, -100, 290, 100};
    style.progress_fill = {0, 200, 0};
    style.progress_edge = {0, 100, 0};
    style.progress_frame = {90, 90, 90};
    style.valid = true;
    return style;
}

// Entries count from 1, so a key of 0 is ignored. The map is sorted, which makes its last key the
// length of the list: keys 2 and 5 give five entries, with 1, 3 and 4 empty. An empty map gives a
// list without entries.
Bytes StrList(const std::map<std::uint16_t, std::string>& entries) {
    kit::StrListWriter list;
    const std::uint16_t last = entries.empty() ? 0 : entries.rbegin()->first;
    for (std::uint16_t i = 1; i <= last; ++i) {
        const auto it = entries.find(i);
        list.Entry(it == entries.end() ? std::string() : it->second);
    }
    return list.Build();
}

void AddMenuArt(kit::QarnWriter& writer, std::vector<int> row_frames, const ArtEdit& edit) {
    // Every resource goes through the test's edit first.
    struct Sink {
        kit::QarnWriter& writer;
        const ArtEdit& edit;
        void Add(game::ResType type, std::int16_t id, Bytes bytes) {
            // An empty edit lets everything through. Otherwise it works on this function's own
            // copy of the bytes, and the writer gets that copy as the edit left it.
            if (!edit || edit(type, id, bytes)) {
                writer.Add(type, id, bytes);
            }
        }
    } core{writer, edit};
    core.Add(game::kColrResourceType, 128, kit::ColrWriter::Build(MenuStyle()));
    for (int row = 0; row < 6; ++row) {
        const auto image_id = static_cast<std::uint16_t>(1600 + row);
        // The spin record names the image that holds its frames, so both ids must move together:
        // row 2 pairs spin 602 with image 1602. The last two numbers are the columns and rows of
        // the frame grid.
        core.Add(game::kSpinResourceType, static_cast<std::int16_t>(600 + row),
                 kit::SpinWriter::Build(game::SpinSpec{image_id, 0, kButtonWidth, kButtonHeight, 2, 1}));
        std::vector<Bytes> frames;
        // The normal frame must come first and the hovered one second, since a frame is known only
        // by its place in the sheet.
        for (const bool hovered : {false, true}) {
            Bytes frame = SolidRgba(kButtonWidth, kButtonHeight, ButtonColor(row, hovered));
            for (int y = 0; y < kButtonCorner; ++y) {
                for (int x = 0; x < kButtonCorner; ++x) {
                    // Offset 3 is the alpha byte: x 2, y 1 is pixel 122, so byte 491 is cleared.
                    frame[static_cast<std::size_t>((y * kButtonWidth + x) * 4 + 3)] = 0;
                }
            }
            frames.push_back(std::move(frame));
        }
        core.Add(game::kRledResourceType, static_cast<std::int16_t>(image_id),
                 RledSheet(kButtonWidth, kButtonHeight, frames));
    }
    core.Add(game::kPictResourceType, 8000, SolidPict(1024, 768, kBackdropColor));

    core.Add(game::kSpinResourceType, 606, kit::SpinWriter::Build(game::SpinSpec{1606, 0, 200, 50, 1, 4}));
    core.Add(game::kPictResourceType, 1606,
             StripPict(200, 50, {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}}));

    core.Add(game::kSpinResourceType, 607,
             kit::SpinWriter::Build(game::SpinSpec{1607, 0, kPreviewWidth, kPreviewHeight, kPreviewFrames, 1}));
    std::vector<Bytes> previews;
    for (int frame = 0; frame < kPreviewFrames; ++frame) {
        previews.push_back(SolidRgba(kPreviewWidth, kPreviewHeight, PreviewColor(frame)));
    }
    core.Add(game::kRledResourceType, 1607, RledSheet(kPreviewWidth, kPreviewHeight, previews));

    for (std::size_t k = 0; k < 3; ++k) {
        const auto image_id = static_cast<std::uint16_t>(1608 + k);
        // A row with no count, or one of zero or less, gets neither spin nor picture, so tests can
        // leave out single reveals.
        const int count = k < row_frames.size() ? row_frames[k] : 0;
        if (count <= 0) {
            continue;
        }
        core.Add(game::kSpinResourceType, static_cast<std::int16_t>(608 + k),
                 kit::SpinWriter::Build(game::SpinSpec{image_id, 0, 40, 20, 1, static_cast<std::uint16_t>(count)}));
        core.Add(game::kPictResourceType, static_cast<std::int16_t>(image_id),
                 StripPict(40, 20, std::vector<SDL_Color>(static_cast<std::size_t>(count), {90, 90, 90, 255})));
    }
    for (std::int16_t id = 600; id <= 603; ++id) {
        core.Add(game::kSndResourceType, id, ToneSnd());
    }
}

void MainMenuTest::SetUp() {
    const auto dejavu = testkit::ReadSystemFont(testkit::kDejaVuSansPath);
    ASSERT_FALSE(dejavu.empty()) << "fonts-dejavu-core provides " << testkit::kDejaVuSansPath;
    testkit::WriteFile(install.Root() / "Charcoal.ttf", dejavu);
    testkit::WriteFile(install.Root() / "Geneva.ttf", dejavu);
    RestartRuntime();
    // Messages logged while starting up are dropped, so a test sees only its own.
    log.Clear();
}

void MainMenuTest::RestartRuntime() {
    runtime.reset();  // one platform at a time: the old one shuts the media library down
    clock_ms = 0;
    runtime = std::make_unique<game::TeskRuntime>();
    game::Prefs_SetDefaults(runtime->prefs);
    ASSERT_TRUE(runtime->platform.Initialize(true)) << SDL_GetError();
    // The hook reads clock_ms at each call, so a later change to the field takes effect without
    // setting the hook again.
    runtime->platform.seams.real_ticks = [this] { return clock_ms; };
    // SDL keeps modifier keys and queued events for the whole process, so leftovers from an
    // earlier test would reach this one.
    SDL_SetModState(SDL_KMOD_NONE);
    testkit::DiscardPendingEvents();
}

void MainMenuTest::TearDown() {
    // Replaces any services a test put in, which would otherwise outlive it.
    game::Session_SetServicesForTesting({});
    runtime.reset();
}

void MainMenuTest::Install(kit::QarnWriter& core) {
    testkit::ResetResourceCaches();  // a database opened before would keep the earlier archive
    install.WriteCore(core.MapFirst().Build());
    install.ConfigureRoot();
    // Opening comes last: the archive must be on disk and the root configured by then.
    game::ResourceDb::Instance().EnsureOpen();
}

void MainMenuTest::TickAt(std::uint64_t ms) {
    // The clock moves first so that the tick sees the new time.
    clock_ms = ms;
    game::MainMenu_Tick(*runtime);
}

void MainMenuTest::EnterMenu() {
    game::App_PrepareSession(*runtime);
    for (int step = 0; step < 6; ++step) {
        game::MainMenu_LoadArtStep(*runtime, step);
    }
    // The loading ticks are not run here, so the state they would leave is set by hand.
    runtime->menu_steps_done = 6;
    runtime->menu_phase = 2;
    runtime->menu_music_started = true;
    game::MainMenu_StartRowAnimations(*runtime, clock_ms);
}

void MainMenuTest::FinishReveals() {
    // The limit of 100 ticks, 1600 ms on the test's clock, turns a reveal that never ends into a
    // failed assertion instead of a hang.
    for (int i = 0; i < 100 && !game::MainMenu_RowAnimationsDone(*runtime); ++i) {
        TickAt(clock_ms + 16);
    }
    ASSERT_TRUE(game::MainMenu_RowAnimationsDone(*runtime));
}

void MainMenuTest::SuppressAudio() {
    // This clock is separate from clock_ms, so ticking the menu does not advance sounds. It is set
    // on the current runtime's audio; call this again after RestartRuntime.
    runtime->audio.SetPlaybackSuppressed(true, [this] { return static_cast<std::size_t>(audio_clock_ms); });
}

void MainMenuTest::MoveMouse(float x, float y) {
    ASSERT_TRUE(testkit::PushMouseMotion(x, y));
}

void MainMenuTest::Click(float x, float y) {
    // Only the press is queued, with no motion before it and no release after it.
    ASSERT_TRUE(testkit::PushMouseButtonDown(SDL_BUTTON_LEFT, x, y));
}

void MainMenuTest::PushLetter(char letter) {
    // SDL's letter keycodes are the lowercase ASCII codes, so pass 'a' rather than 'A'.
    const auto key = static_cast<SDL_Keycode>(letter);
    ASSERT_TRUE(testkit::PushKeyDown(SDL_GetScancodeFromKey(key, nullptr), key));
}

SDL_Color MainMenuTest::Pixel(int x, int y) const {
    return testkit::ReadWindowPixel(runtime->platform.Renderer(), x, y);
}

// Alpha is ignored.
bool SameRgb(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string Describe(SDL_Color c) {
    // to_string widens each channel to int, so it prints as a number, not a character.
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace menutest
