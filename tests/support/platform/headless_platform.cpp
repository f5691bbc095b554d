// Headless platform kit.
#include "support/platform/headless_platform.hpp"

#include <algorithm>

namespace testkit {

// Runs SDL without a display or sound device, queues made-up input for the code under test to
// poll, and reads drawn pixels back. The variables must be set before SDL's first use, so the
// fixture holds the environment as a member and starts the platform only in SetUp. Both readback
// functions go through one wrapper that lifts the viewport and scale for the read. The temporary
// folder is declared before the guard, so its path exists when XDG_DATA_HOME is set.
HeadlessEnvironment::HeadlessEnvironment() {
    env_.Set("SDL_VIDEODRIVER", "offscreen")
        .Set("SDL_VIDEO_DRIVER", "offscreen")
        .Set("SDL_RENDER_DRIVER", "software")
        .Set("SDL_AUDIO_DRIVER", "dummy")
        // Keeps the window's framebuffer in plain memory: otherwise SDL presents it through the
        // system's GL stack, which is slow to load and leaks at exit.
        .Set("SDL_FRAMEBUFFER_ACCELERATION", "0")
        .Set("XDG_DATA_HOME", data_home_.Path().string())
        .Unset("KT_PROBE");
}

void HeadlessPlatformTest::SetUp() {
    platform = std::make_unique<game::SdlPlatform>();
    // A failed start ends SetUp here and the test body is skipped, but googletest still runs
    // TearDown, with a platform object that never initialised.
    ASSERT_TRUE(platform->Initialize(true)) << SDL_GetError();
    SDL_SetModState(SDL_KMOD_NONE);
    DiscardPendingEvents();
}

void HeadlessPlatformTest::TearDown() {
    if (platform != nullptr) {
        SDL_SetModState(SDL_KMOD_NONE);
    }
    platform.reset();
}

SdlQuitGuard::SdlQuitGuard() {
    SDL_Quit();
}

SdlQuitGuard::~SdlQuitGuard() {
    SDL_Quit();
}

SdlHintGuard::~SdlHintGuard() {
    // A reset returns the hint to its environment value or SDL's default, not to a value set in
    // code before the guard.
    for (const std::string& name : names_) SDL_ResetHint(name.c_str());
}

SdlHintGuard& SdlHintGuard::Set(const std::string& name, const std::string& value) {
    SDL_SetHintWithPriority(name.c_str(), value.c_str(), SDL_HINT_OVERRIDE);
    names_.push_back(name);
    return *this;
}

// Only the queue changes: SDL's own keyboard state stays as it was, so SDL_GetModState does not
// report `mod`; it travels in the event alone.
bool PushKeyDown(SDL_Scancode scancode, SDL_Keycode key, SDL_Keymod mod, bool repeat) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.scancode = scancode;
    event.key.key = key;
    event.key.mod = mod;
    event.key.down = true;
    event.key.repeat = repeat;
    return SDL_PushEvent(&event);
}

bool PushMouseButtonDown(std::uint8_t button, float window_x, float window_y) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.button = button;
    event.button.down = true;
    event.button.clicks = 1;
    event.button.x = window_x;
    event.button.y = window_y;
    return SDL_PushEvent(&event);
}

bool PushMouseMotion(float window_x, float window_y) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_MOTION;
    event.motion.x = window_x;
    event.motion.y = window_y;
    return SDL_PushEvent(&event);
}

bool PushQuit() {
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    return SDL_PushEvent(&event);
}

void DiscardPendingEvents() {
    // Pumping first collects what the driver still holds; after a flush alone, those events would
    // turn up at the next poll.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
}

bool ResizeWindow(game::SdlPlatform& platform, int width, int height) {
    if (platform.Window() == nullptr || !SDL_SetWindowSize(platform.Window(), width, height)) {
        return false;
    }
    // A resize request may be carried out later, so this waits for it. The size read back
    // afterwards decides the result, not the request's success.
    SDL_SyncWindow(platform.Window());
    int actual_width = 0;
    int actual_height = 0;
    SDL_GetWindowSize(platform.Window(), &actual_width, &actual_height);
    return actual_width == width && actual_height == height;
}

namespace {

// Runs `read` with the window's own pixels addressed: no viewport and no render scale.
template <typename Read>
void WithWindowPixels(SDL_Renderer* renderer, Read read) {
    SDL_Rect saved_viewport{};
    float saved_scale_x = 1.0f;
    float saved_scale_y = 1.0f;
    SDL_GetRenderViewport(renderer, &saved_viewport);
    SDL_GetRenderScale(renderer, &saved_scale_x, &saved_scale_y);
    // SDL clips a readback to the current viewport and measures from its corner, so the whole
    // target is selected before `read` runs.
    SDL_SetRenderViewport(renderer, nullptr);
    SDL_SetRenderScale(renderer, 1.0f, 1.0f);
    read();
    SDL_SetRenderScale(renderer, saved_scale_x, saved_scale_y);
    SDL_SetRenderViewport(renderer, &saved_viewport);
}

}  // namespace

SDL_Color ReadWindowPixel(SDL_Renderer* renderer, int x, int y) {
    SDL_Color color{0, 0, 0, 0};
    WithWindowPixels(renderer, [&] {
        const SDL_Rect area{x, y, 1, 1};
        if (SDL_Surface* surface = SDL_RenderReadPixels(renderer, &area)) {
            SDL_ReadSurfacePixel(surface, 0, 0, &color.r, &color.g, &color.b, &color.a);
            SDL_DestroySurface(surface);
        }
    });
    return color;
}

WindowFrame ReadWindowFrame(SDL_Renderer* renderer) {
    WindowFrame frame;
    WithWindowPixels(renderer, [&] {
        SDL_Surface* surface = SDL_RenderReadPixels(renderer, nullptr);
        if (surface == nullptr) return;
        if (SDL_Surface* converted = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32)) {
            frame.width = converted->w;
            frame.height = converted->h;
            frame.rgba.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
            for (int y = 0; y < frame.height; ++y) {
                // Surface rows may be padded, so each starts at a multiple of `pitch`, while the
                // frame is packed. At width 3, row 2 is copied to byte 2 * 3 * 4 = 24, where At
                // looks for it.
                const auto* row = static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch;
                std::copy_n(row, frame.width * 4,
                            frame.rgba.begin() + static_cast<std::ptrdiff_t>(y) * frame.width * 4);
            }
            SDL_DestroySurface(converted);
        }
        SDL_DestroySurface(surface);
    });
    return frame;
}

}  // namespace testkit
