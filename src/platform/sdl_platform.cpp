// Platform start-up, event translation, held keys, the gameplay clock and the placement stack.
#include "platform/sdl_platform.hpp"

#include <cmath>
#include <cstdlib>

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_timer.h>

#include "core/log.hpp"

namespace game {

namespace {

constexpr std::uint32_t kX2Multiplier = 2;
constexpr std::uint32_t kFrameDelayMs = 16;
constexpr int kFirstKeyScancode = SDL_SCANCODE_A;  // 0..3 are not keys

// Return, Escape and Backspace are recognised by what the key means on the player's layout; the
// code that key bindings see still comes from where the key sits.
std::optional<UiInputEvent> TranslateKeyDown(const SDL_KeyboardEvent& key, bool option_held) {
    UiInputEvent result;
    result.key_code = PcKeyCode_FromScancode(key.scancode);
    result.repeat = key.repeat;
    // These kinds are matched before the character lookup. Each early return already carries
    // key_code and repeat, so a binding screen can still tell which physical key was pressed.
    switch (key.key) {
        case SDLK_BACKSPACE:
            result.kind = UiInputKind::Backspace;
            return result;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            result.kind = UiInputKind::Return;
            return result;
        case SDLK_ESCAPE:
            result.kind = UiInputKind::Escape;
            return result;
        default:
            break;
    }

    // Only Shift and Caps Lock take part in the lookup. Keeping Option would let the layout turn a
    // letter into a special symbol; it is reported through option_held instead.
    const auto character_mods = static_cast<SDL_Keymod>(key.mod & (SDL_KMOD_SHIFT | SDL_KMOD_CAPS));
    const SDL_Keycode character = SDL_GetKeyFromScancode(key.scancode, character_mods, false);
    // Printable ASCII only. On a US layout Shift+1 gives '!' (33) and becomes a Char, while an
    // accented letter such as 233 or a function key falls through to the Key case.
    if (character >= 32 && character <= 126) {
        result.kind = UiInputKind::Char;
        result.character = static_cast<unsigned char>(character);
        result.option_held = option_held;
        return result;
    }
    if (result.key_code != kPcKeyNone) {
        result.kind = UiInputKind::Key;
        return result;
    }
    // A key with neither a printable character nor a binding code yields nothing, and PollEvent
    // goes on to the next event.
    return std::nullopt;
}

// SDL's letter keycodes equal lowercase ASCII, so the cast returns 'a', 'e' and so on. The 'm'
// that PollMainMenuInput returns for a click is not in this list and cannot be confused with a
// key.
std::optional<char> MainMenuLetter(SDL_Keycode key) {
    switch (key) {
        case SDLK_A:
        case SDLK_E:
        case SDLK_N:
        case SDLK_O:
        case SDLK_P:
        case SDLK_Q:
        case SDLK_X:
            return static_cast<char>(key);
        default:
            return std::nullopt;
    }
}

// Pixels per window unit, for example 2 on a high-density display. SDL reports 0 on failure;
// falling back to 1 keeps that zero from collapsing the render scale.
float WindowDensity(SDL_Window* window) {
    if (window == nullptr) {
        return 1.0f;
    }
    const float density = SDL_GetWindowPixelDensity(window);
    return density > 0.0f ? density : 1.0f;
}

}  // namespace

SdlPlatform::SdlPlatform() : file_dialog_(std::make_shared<FileDialogState>()) {}

// The renderer goes before the window it draws to, and SDL_Quit comes last. The checks also cover
// an Initialize that failed halfway. SDL_Quit ends every SDL subsystem, not just video, so other
// SDL objects should be gone by then.
SdlPlatform::~SdlPlatform() {
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdl_initialized_) {
        SDL_Quit();
    }
}

bool SdlPlatform::Initialize(bool windowed) {
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        Log_Error("SDL initialization failed: {}", SDL_GetError());
        return false;
    }
    // Set before the window and renderer are made, so that the destructor still shuts SDL down
    // when one of the later steps returns false.
    sdl_initialized_ = true;
    // The gameplay clock starts equal to SDL's tick count.
    clock_base_ms = ClockTicks();
    clock_offset_ms = clock_base_ms;

    SDL_SetAppMetadata("Kalvoren Tesk", "0.1.0", "net.kalvorentesk.game");
    // Fullscreen stays on the current desktop instead of opening a space of its own.
    SDL_SetHint("SDL_VIDEO_MAC_FULLSCREEN_SPACES", "0");

    // With high pixel density the drawable can have more pixels than the window has units. Sizes
    // and mouse positions here are in window units; ApplyRenderScale brings in the density.
    SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    if (!windowed) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    window_ = SDL_CreateWindow("Kalvoren Tesk", kLogicalCanvasWidth, kLogicalCanvasHeight, flags);
    if (window_ == nullptr) {
        Log_Error("SDL window creation failed: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kLogicalCanvasWidth, kLogicalCanvasHeight);
    if (!windowed) {
        SDL_SyncWindow(window_);  // so that the fullscreen size is known below
    }

    renderer_ = SDL_CreateRenderer(window_, nullptr);
    if (renderer_ == nullptr) {
        Log_Error("SDL renderer creation failed: {}", SDL_GetError());
        return false;
    }
    SDL_SetRenderVSync(renderer_, 1);

    // Uses the size the window really got, which in fullscreen differs from the one requested
    // above.
    const FloatSize size = WindowSize();
    placement = Placement_ScaledWindow(size.width, size.height, 1.0f).SnapToPixels();
    RemapMouse();
    ApplyRenderScale();

    if (std::getenv("KT_PROBE") != nullptr) {
        Log_Warn(
            "KT_PROBE is set but this build was configured with KALTESK_ENABLE_PROBE=OFF; the probe harness "
            "is inactive");
    }
    return true;
}

// Shared by the three polling methods. True means the event is used up; quitting only raises a
// flag, so the caller's loop keeps draining the queue.
bool SdlPlatform::HandleCommonEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_QUIT:
            quit_requested = true;
            return true;
        // A move to a display with another density can change the pixel size while the window size
        // stays the same, and the render scale must still be recomputed.
        case SDL_EVENT_WINDOW_RESIZED:
        case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
            Relayout();
            return true;
        case SDL_EVENT_MOUSE_MOTION:
            SetMouseWindowPosition(event.motion.x, event.motion.y);
            return true;
        default:
            return false;
    }
}

// Returns the first event that translates and leaves the rest queued, so callers repeat the call
// until it returns nullopt. Events of no interest are dropped on the way.
std::optional<UiInputEvent> SdlPlatform::PollEvent() {
    PollX2Key();
    // One snapshot for the whole call: every event returned by it reports the same Option state.
    const bool option_held = (SDL_GetModState() & SDL_KMOD_ALT) != 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleCommonEvent(event)) {
            continue;
        }
        if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
            if (event.button.button != SDL_BUTTON_LEFT) {
                continue;
            }
            // Takes the position from the click itself. As the method returns at once, a motion
            // event queued later cannot move the pointer before the caller has handled this click.
            SetMouseWindowPosition(event.button.x, event.button.y);
            UiInputEvent click;
            click.kind = UiInputKind::Click;
            click.option_held = option_held;
            return click;
        }
        if (event.type == SDL_EVENT_KEY_DOWN) {
            if (auto translated = TranslateKeyDown(event.key, option_held)) {
                return translated;
            }
        }
    }
    return std::nullopt;
}

std::optional<char> SdlPlatform::PollMainMenuInput() {
    PollX2Key();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleCommonEvent(event)) {
            continue;
        }
        if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && event.button.button == SDL_BUTTON_LEFT) {
            SetMouseWindowPosition(event.button.x, event.button.y);
            return 'm';
        }
        // Auto-repeat is ignored, so a key held down gives its letter once, not a stream of menu
        // choices.
        if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat) {
            if (auto letter = MainMenuLetter(event.key.key)) {
                return letter;
            }
        }
    }
    return std::nullopt;
}

// Unlike the other two polls, this one empties the queue in a single call. Several clicks merge
// into one left_click, the last known pointer position wins, and key presses are discarded because
// flight reads held keys instead.
FlightPollResult SdlPlatform::PollFlightInput() {
    PollX2Key();
    FlightPollResult result;
    const auto copy_mouse = [this, &result] {
        result.mouse_x = mouse_x;
        result.mouse_y = mouse_y;
        result.mouse_window_x = mouse_window_x;
        result.mouse_window_y = mouse_window_y;
    };
    // Fills in the position even when no event arrives. The later copies are needed because
    // motion, a click or a relayout can each change the mapped coordinates.
    copy_mouse();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleCommonEvent(event)) {
            copy_mouse();
        } else if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && event.button.button == SDL_BUTTON_LEFT) {
            SetMouseWindowPosition(event.button.x, event.button.y);
            result.left_click = true;
            copy_mouse();
        }
    }

    // Read after the loop, since SDL_PollEvent is what brings the keyboard state up to date.
    int key_count = 0;
    const bool* keys = SDL_GetKeyboardState(&key_count);
    const bool tab = ScancodeDown(SDL_SCANCODE_TAB, keys, key_count);
    const bool shift =
        ScancodeDown(SDL_SCANCODE_LSHIFT, keys, key_count) || ScancodeDown(SDL_SCANCODE_RSHIFT, keys, key_count);
    result.tab_without_shift = tab && !shift;
    result.tab_with_shift = tab && shift;
    result.control_held =
        ScancodeDown(SDL_SCANCODE_LCTRL, keys, key_count) || ScancodeDown(SDL_SCANCODE_RCTRL, keys, key_count);
    return result;
}

// An installed seam answers alone and the array is not looked at, so callers may pass null with
// it. Otherwise a null array or an index outside it counts as not pressed.
bool SdlPlatform::ScancodeDown(SDL_Scancode scancode, const bool* keyboard_state, int key_count) const {
    if (seams.key_down) {
        return seams.key_down(scancode);
    }
    const int index = static_cast<int>(scancode);
    return keyboard_state != nullptr && index >= 0 && index < key_count && keyboard_state[index];
}

// Searches the scancodes in ascending order for one that translates to the code. Only the first
// match is tested; a code that no scancode produces is reported as not held.
bool SdlPlatform::IsKeyHeld(PcKeyCode code) const {
    for (int index = kFirstKeyScancode; index < SDL_SCANCODE_COUNT; ++index) {
        const auto scancode = static_cast<SDL_Scancode>(index);
        if (PcKeyCode_FromScancode(scancode) == code) {
            int key_count = 0;
            const bool* keys = seams.key_down ? nullptr : SDL_GetKeyboardState(&key_count);
            return ScancodeDown(scancode, keys, key_count);
        }
    }
    return false;
}

bool SdlPlatform::IsMouseButtonDown() const {
    if (seams.left_button_down) {
        return seams.left_button_down();
    }
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

// Not affected by the clock multiplier, and replaced by a different seam than ClockTicks, which
// feeds the gameplay clock.
std::uint64_t SdlPlatform::RealTicks() const {
    if (seams.real_ticks) {
        return seams.real_ticks();
    }
    return SDL_GetTicks();
}

std::uint64_t SdlPlatform::ClockTicks() const {
    return seams.ticks ? seams.ticks() : SDL_GetTicks();
}

// Time since the last rebase, times the multiplier, plus the clock's value at that rebase. With
// base and offset both 5000 and a multiplier of 2, tick 5100 reads 5200. The game_ticks seam
// bypasses this sum altogether.
std::uint64_t SdlPlatform::GameTicks() const {
    if (seams.game_ticks) {
        return seams.game_ticks();
    }
    return (ClockTicks() - clock_base_ms) * clock_multiplier + clock_offset_ms;
}

void SdlPlatform::SetClockMultiplier(bool scaled, std::uint32_t multiplier, bool notify) {
    // Rebase on one reading of the tick count, so the clock continues from exactly where it was.
    const std::uint64_t now = ClockTicks();
    // Must use the old multiplier and old base, so it precedes both assignments. Running at 2x
    // from base and offset 5000, a switch at tick 6000 stores (6000 - 5000) * 2 + 5000 = 7000, and
    // the clock goes on from there without a jump.
    clock_offset_ms = (now - clock_base_ms) * clock_multiplier + clock_offset_ms;
    clock_base_ms = now;

    clock_scaled = scaled;
    // A multiplier of 0 or 1 counts as 1, so the gameplay clock cannot be stopped this way.
    clock_multiplier = (scaled && multiplier > 1) ? multiplier : 1;
    // Runs once the new rate is in force, so a hook that reads GameTicks sees the changed clock.
    // It is called for every change, with true only when scaling is on and the caller asked for
    // notice.
    if (clock_multiplier_hook) {
        clock_multiplier_hook(scaled && notify);
    }

    // Only an active probe gives up vsync. Every other path falls through and turns it back on,
    // which also undoes an earlier accelerated run.
    if (scaled && probe.IsActive()) {
        if (renderer_ != nullptr) {
            SDL_SetRenderVSync(renderer_, 0);
        }
        Log_Info("probe: accelerated mode enabled ({}x)", clock_multiplier);
        return;
    }
    if (renderer_ != nullptr) {
        SDL_SetRenderVSync(renderer_, 1);
    }
    if (scaled) {
        Log_Info("x2: gameplay clock scaled ({}x), presentation unchanged", clock_multiplier);
    } else {
        Log_Info("probe: accelerated mode disabled");
    }
}

void SdlPlatform::PollX2Key() {
    // The probe harness would observe the window and steer the clock here; it never does in this build.
    const bool engaged = (SDL_GetModState() & SDL_KMOD_CAPS) != 0;
    // Acts only on a change of the Caps Lock state. Without this check every poll would log a
    // warning and rebase the clock.
    if (engaged == x2_key_engaged) {
        return;
    }
    x2_key_engaged = engaged;
    Log_Warn("x2 key {} ({}x gameplay clock)", engaged ? "engaged" : "released", engaged ? kX2Multiplier : 1u);
    // The x2 key never asks to silence audio: the game simply runs faster.
    SetClockMultiplier(engaged, kX2Multiplier, false);
}

// Caps a loop at roughly 62 passes a second, whatever the gameplay multiplier; only the
// accelerated probe mode skips the wait.
void SdlPlatform::DelayFrame() {
    if (clock_scaled && probe.IsActive()) {
        return;
    }
    if (seams.delay_frame) {
        seams.delay_frame();
        return;
    }
    SDL_Delay(kFrameDelayMs);
}

void SdlPlatform::Present() {
    // Called before the frame is shown, and even without a renderer, so the seam can still inspect
    // or add to what was drawn.
    if (seams.before_present) {
        seams.before_present(*this);
    }
    if (renderer_ != nullptr) {
        SDL_RenderPresent(renderer_);
    }
}

// Does no layout itself: the new size arrives later as a window event, and HandleCommonEvent then
// calls Relayout.
void SdlPlatform::SetWindowed(bool windowed) {
    if (window_ != nullptr) {
        SDL_SetWindowFullscreen(window_, !windowed);
    }
}

// Falls back to the logical canvas size when there is no usable window, so layout code is not
// handed a zero size.
FloatSize SdlPlatform::WindowSize() const {
    int width = 0;
    int height = 0;
    if (window_ != nullptr && SDL_GetWindowSize(window_, &width, &height) && width > 0 && height > 0) {
        return FloatSize{static_cast<float>(width), static_cast<float>(height)};
    }
    return FloatSize{static_cast<float>(kLogicalCanvasWidth), static_cast<float>(kLogicalCanvasHeight)};
}

SDL_FPoint SdlPlatform::MousePosition() const {
    return SDL_FPoint{mouse_x, mouse_y};
}

// Physical pixels per logical unit: a density of 2 with a placement scale of 1.5 gives 3.
float SdlPlatform::PixelScale() const {
    if (renderer_ == nullptr) {
        return 1.0f;
    }
    return WindowDensity(window_) * placement.scale;
}

// Saves the current placement for a matching PopPlacement. The mouse and the renderer must follow
// every change of placement, or clicks and drawing would disagree.
void SdlPlatform::PushPlacement(const Placement& next) {
    placement_stack.push_back(placement);
    placement = next.SnapToPixels();
    RemapMouse();
    ApplyRenderScale();
}

void SdlPlatform::PopPlacement() {
    if (placement_stack.empty()) {
        Log_Warn("placement stack underflow");
        return;
    }
    // Stored placements were snapped when they became current; snapping again could move them.
    placement = placement_stack.back();
    placement_stack.pop_back();
    RemapMouse();
    ApplyRenderScale();
}

// Replaces the current placement without saving it, so it needs no matching pop; stacked entries
// stay as they are.
void SdlPlatform::SetPlacement(const Placement& next) {
    placement = next.SnapToPixels();
    RemapMouse();
    ApplyRenderScale();
}

void SdlPlatform::Relayout() {
    const FloatSize size = WindowSize();
    // Stacked placements are refitted too, because PopPlacement restores them as stored and would
    // otherwise bring back a layout for the old window size.
    for (Placement& stacked : placement_stack) {
        stacked = stacked.Resolve(size.width, size.height).SnapToPixels();
    }
    placement = placement.Resolve(size.width, size.height).SnapToPixels();
    RemapMouse();
    ApplyRenderScale();
}

void SdlPlatform::ApplyRenderScale() {
    if (renderer_ == nullptr) {
        return;
    }
    const float density = WindowDensity(window_);
    // SDL's own logical scaling is switched off because the scale and viewport below do that work;
    // both together would scale twice.
    SDL_SetRenderLogicalPresentation(renderer_, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED);
    SDL_SetRenderScale(renderer_, density * placement.scale, density * placement.scale);
    // SDL multiplies the viewport by the render scale, so it is given in logical units.
    const float unit = placement.scale > 0.0f ? placement.scale : 1.0f;
    // With density 2, scale 1.5 and origin_x 150, the viewport starts at 150 / 1.5 = 100, which
    // SDL multiplies by 3 to pixel 300, the same spot as window unit 150.
    const SDL_Rect viewport{static_cast<int>(std::lround(placement.origin_x / unit)),
                            static_cast<int>(std::lround(placement.origin_y / unit)),
                            static_cast<int>(std::lround(placement.width / unit)),
                            static_cast<int>(std::lround(placement.height / unit))};
    SDL_SetRenderViewport(renderer_, &viewport);
}

// The raw window position is kept so that RemapMouse can work out the logical one again when the
// placement changes under a still pointer.
void SdlPlatform::SetMouseWindowPosition(float x, float y) {
    mouse_window_x = x;
    mouse_window_y = y;
    RemapMouse();
}

void SdlPlatform::RemapMouse() {
    // With origin_x 150 and scale 1.5, window x 450 maps to 200. Nothing is clamped, so x 120
    // gives -20, and callers can see a pointer outside the placement. A scale of zero or less maps
    // to 0, 0 and avoids the division.
    if (placement.scale > 0.0f) {
        mouse_x = (mouse_window_x - placement.origin_x) / placement.scale;
        mouse_y = (mouse_window_y - placement.origin_y) / placement.scale;
    } else {
        mouse_x = 0.0f;
        mouse_y = 0.0f;
    }
}

}  // namespace game
