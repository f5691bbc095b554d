// Headless platform kit for tests of anything with a window: an initialised platform on SDL's
// offscreen driver, synthetic input events and pixel readback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl_platform.hpp"
#include "support/env_guard.hpp"
#include "support/temp_dir.hpp"

namespace testkit {

// Points SDL at the offscreen video driver, the software renderer (with an unaccelerated window
// framebuffer) and the dummy audio driver, and the per-user data folder at a temporary folder, for
// the life of the object.
class HeadlessEnvironment {
public:
    HeadlessEnvironment();

    const std::filesystem::path& DataHome() const { return data_home_.Path(); }
    EnvGuard& Env() { return env_; }

private:
    TempDir data_home_;
    EnvGuard env_;
};

// A fixture with a started, windowed platform (1024 x 768), an empty event queue and no modifier
// keys down. Tests reach it through platform.
class HeadlessPlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HeadlessEnvironment environment;
    std::unique_ptr<game::SdlPlatform> platform;
};

// Calls SDL_Quit when it is made and again when it goes out of scope. SDL copies the process
// environment at its first use, with or without SDL_Init, and drops the copy only in SDL_Quit: a
// test that uses SDL without a started platform, or whose start failed, would otherwise leave
// later tests in the same process reading its environment instead of their own, and a test that
// sets the environment itself reads it only when SDL starts afresh. Nothing of SDL may be alive
// in the scope when it begins.
class SdlQuitGuard {
public:
    SdlQuitGuard();
    ~SdlQuitGuard();
    SdlQuitGuard(const SdlQuitGuard&) = delete;
    SdlQuitGuard& operator=(const SdlQuitGuard&) = delete;
};

// Overrides SDL hints for the life of the object, above the environment (which SDL copies once, at
// its first use, so later changes to the process environment do not reach it), and resets them
// after.
class SdlHintGuard {
public:
    SdlHintGuard() = default;
    ~SdlHintGuard();
    SdlHintGuard(const SdlHintGuard&) = delete;
    SdlHintGuard& operator=(const SdlHintGuard&) = delete;

    SdlHintGuard& Set(const std::string& name, const std::string& value);

private:
    std::vector<std::string> names_;
};

// Synthetic events. Each returns false when SDL refuses the event.
bool PushKeyDown(SDL_Scancode scancode, SDL_Keycode key, SDL_Keymod mod = SDL_KMOD_NONE, bool repeat = false);
bool PushMouseButtonDown(std::uint8_t button, float window_x, float window_y);
bool PushMouseMotion(float window_x, float window_y);
bool PushQuit();
void DiscardPendingEvents();

// Resizes the window and waits until SDL has applied it; the resize events stay queued for a poll.
bool ResizeWindow(game::SdlPlatform& platform, int width, int height);

// One pixel of the frame being drawn, by window pixel, whatever placement is current. Read it before
// Present. Returns {0, 0, 0, 0} when the readback fails.
SDL_Color ReadWindowPixel(SDL_Renderer* renderer, int x, int y);

// The whole window as RGBA bytes, rows from the top, read whatever the placement (viewport and
// scale are set aside for the read and put back after).
struct WindowFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    SDL_Color At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return SDL_Color{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    std::uint8_t Red(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};
WindowFrame ReadWindowFrame(SDL_Renderer* renderer);

}  // namespace testkit
