// The program's one door to SDL video and input: window, renderer, translated input events, held
// keys, the gameplay clock with its x2 key, the logical canvas placement and the native file choosers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include "flight/flight_controls.hpp"
#include "platform/pc_key_code.hpp"
#include "platform/placement.hpp"
#include "probe/probe_state.hpp"

namespace game {

inline constexpr int kLogicalCanvasWidth = 1024;
inline constexpr int kLogicalCanvasHeight = 768;

enum class UiInputKind : std::int32_t {
    Char = 1,
    Key = 2,
    Return = 3,
    Escape = 4,
    Backspace = 5,
    Click = 6,
};

// One translated input event.
struct UiInputEvent {
    UiInputKind kind = UiInputKind::Char;
    unsigned char character = 0;      // Char: the printable character 32..126; 0 otherwise
    PcKeyCode key_code = kPcKeyNone;  // kPcKeyNone for a click
    bool option_held = false;         // an Alt key was down when the poll began (Char and Click only)
    bool repeat = false;              // an auto-repeated key; false for a click

    bool operator==(const UiInputEvent&) const = default;
};

// A finished file chooser: a path when a file was chosen, an error text when the chooser failed,
// neither when the player cancelled.
struct FileDialogResult {
    std::optional<std::filesystem::path> path;
    std::string error;
};

// The one pending chooser result. The chooser's callback may run on any thread and may arrive after
// the platform is gone, so this block is shared: the platform holds one reference and every chooser
// in flight holds another until its callback has run. Every member below the mutex is read and
// written only under it.
struct FileDialogState {
    std::mutex file_dialog_mutex;
    bool file_dialog_open = false;   // a chooser is showing; a second one is not started
    bool file_dialog_ready = false;  // a chooser has finished and its result waits to be taken
    std::optional<std::filesystem::path> file_dialog_path;
    std::string file_dialog_error;
};

enum class FileDialogKind {
    PilotFile,    // an open-file chooser filtered to pilot files
    InstallRoot,  // an open-file chooser for the game's executable, set up through properties
};

// What a chooser launcher is asked to show. The pointers and the property set are valid only for
// the duration of the launcher call.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::PilotFile;
    SDL_Window* window = nullptr;                   // the parent window (may be null)
    const SDL_DialogFileFilter* filters = nullptr;  // PilotFile: one filter
    int filter_count = 0;
    SDL_PropertiesID properties = 0;  // InstallRoot: title, accept label, window
};

// Shows a chooser. It must eventually call callback(userdata, file list, filter index) exactly once,
// from any thread, as SDL's own choosers do: a null list for a failure (with SDL_SetError), an empty
// list for a cancel, else the chosen files.
using FileDialogLauncher =
    std::function<void(const FileDialogRequest& request, SDL_DialogFileCallback callback, void* userdata)>;

class SdlPlatform;

// Test seams. Every member is empty in the program, which then reads SDL's own state and shows SDL's
// own choosers. Tests set them to drive the platform without a keyboard, a mouse or a desktop portal:
//   - key_down: which scancodes are held. Events pushed with SDL_PushEvent never change
//     SDL_GetKeyboardState, so IsKeyHeld and PollFlightInput ask this instead when it is set.
//   - left_button_down: whether the left mouse button is held, for IsMouseButtonDown.
//   - launch_file_dialog: replaces SDL_ShowOpenFileDialog / SDL_ShowFileDialogWithProperties. A test
//     keeps the callback and userdata and later calls the callback once (from a std::thread, say).
//   - before_present: called by Present just before SDL_RenderPresent, once per pass of any modal
//     loop. A test reads the finished frame here (SDL_RenderReadPixels) and pushes the events that
//     the loop's next pass will poll, so a screen's loop can be driven to its end.
//   - screen_published: sees every screen handed to the probe harness (its id and its elements in
//     window pixels), which this build otherwise drops.
//   - real_ticks: replaces SDL_GetTicks in RealTicks, so blinking and held-button timing can be
//     stepped by hand.
//   - game_ticks: replaces the whole gameplay clock in GameTicks, so timed screens can be stepped.
//   - ticks: replaces SDL_GetTicks as the real milliseconds under the gameplay clock, which keeps its
//     multiplier and rebases; so the flight loop's frames can be timed by hand.
//   - delay_frame: replaces the 16 ms wait of DelayFrame.
// Modifier keys need no seam: SDL_SetModState changes what SDL_GetModState reports.
struct PlatformTestSeams {
    std::function<bool(SDL_Scancode scancode)> key_down;
    std::function<bool()> left_button_down;
    FileDialogLauncher launch_file_dialog;
    std::function<void(SdlPlatform& platform)> before_present;
    std::function<void(const std::string& screen_id, const std::vector<ProbeScreenElement>& elements)>
        screen_published;
    std::function<std::uint64_t()> real_ticks;
    std::function<std::uint64_t()> game_ticks;
    std::function<std::uint64_t()> ticks;
    std::function<void()> delay_frame;
};

struct FloatSize {
    float width = 0.0f;
    float height = 0.0f;
};

class SdlPlatform {
public:
    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Starts SDL video, the window (fullscreen unless windowed) and the renderer. False, after one
    // ERROR line, when any of them fails; the destructor still releases what was made.
    bool Initialize(bool windowed);

    // The next translated input event, or nothing once the queue is empty. Events that do not
    // translate are consumed on the way.
    std::optional<UiInputEvent> PollEvent();
    // The main menu's poll: 'a', 'e', 'n', 'o', 'p', 'q' or 'x' for those keys (auto-repeats
    // ignored), 'm' for a left click; nothing once the queue is empty.
    std::optional<char> PollMainMenuInput();
    // Drains the whole queue and reports the frame's Tab, Control, click and mouse state.
    FlightPollResult PollFlightInput();

    // Whether the key with this code is held (by the first scancode 4..511 that has the code).
    bool IsKeyHeld(PcKeyCode code) const;
    bool IsMouseButtonDown() const;  // the left button

    // Real milliseconds since SDL started (SDL_GetTicks), for what runs on wall-clock time inside
    // the windows: a text caret's blink, a held scroll arrow.
    std::uint64_t RealTicks() const;

    // The gameplay clock in milliseconds: real time times the multiplier, rebased on every change
    // of the multiplier so that it never jumps.
    std::uint64_t GameTicks() const;
    void SetClockMultiplier(bool scaled, std::uint32_t multiplier, bool notify);
    // Follows Caps Lock (the x2 key): while it is on the gameplay clock runs at twice real time.
    // Every poll calls it first.
    void PollX2Key();

    void DelayFrame();  // one frame's wait (16 ms)
    void Present();
    void SetWindowed(bool windowed);

    SDL_Renderer* Renderer() const { return renderer_; }  // null before Initialize succeeds
    SDL_Window* Window() const { return window_; }
    FloatSize WindowSize() const;      // window coordinates; 1024 x 768 without a window
    SDL_FPoint MousePosition() const;  // logical coordinates of the current placement
    bool QuitRequested() const { return quit_requested; }
    // Device pixels per logical pixel: window density times the placement's scale (1 without a renderer).
    float PixelScale() const;

    // Placement of the logical canvas. Push saves the current placement and makes a snapped copy of
    // the given one current; Pop restores the saved one as stored; Set replaces the current one
    // without touching the stack; Relayout recomputes all of them for the window's size.
    void PushPlacement(const Placement& next);
    void PopPlacement();
    void SetPlacement(const Placement& next);
    void Relayout();
    // Makes SDL draw in the current placement's logical coordinates, clipped to the placed area.
    void ApplyRenderScale();

    // Native file choosers. Begin... is false when a chooser is already open (or cannot be set up);
    // the result is picked up once per frame with TakeFileDialogResult.
    bool BeginOpenPilotDialog();
    bool BeginInstallRootDialog();
    // The callback handed to SDL; userdata is a heap-allocated std::shared_ptr<FileDialogState>
    // that the callback takes ownership of.
    static void SDLCALL OnFileDialogResult(void* userdata, const char* const* filelist, int filter);
    // The finished chooser's result, exactly once; nothing while it is open or when none waits.
    std::optional<FileDialogResult> TakeFileDialogResult();

    bool clock_scaled = false;    // the x2 key is engaged; the flight loop reads it directly
    bool x2_key_engaged = false;  // Caps Lock as seen at the last poll
    std::uint32_t clock_multiplier = 1;
    std::uint64_t clock_offset_ms = 0;  // gameplay clock at the last rebase
    std::uint64_t clock_base_ms = 0;    // SDL_GetTicks at the last rebase
    // Called on every multiplier change with whether audio should be suppressed.
    std::function<void(bool suppress_audio)> clock_multiplier_hook;
    bool quit_requested = false;  // set by any poll that sees the quit event; never cleared
    ProbeState probe;
    Placement placement;  // the current placement
    // Display scales from the extra preferences: the canvas placements' maximum scale, the mission
    // windows' extra factor and the flight scene's layout scale.
    float ui_scale = 1.0f;
    float flight_scene_scale = 1.0f;
    float mission_scale = 1.0f;
    std::vector<Placement> placement_stack;
    float mouse_x = 0.0f;  // logical
    float mouse_y = 0.0f;
    float mouse_window_x = 0.0f;  // window coordinates, as SDL reports them
    float mouse_window_y = 0.0f;

    PlatformTestSeams seams;

private:
    // Quit, window changes and mouse motion, shared by all polls; true when the event was one of them.
    bool HandleCommonEvent(const SDL_Event& event);
    void SetMouseWindowPosition(float x, float y);
    void RemapMouse();
    bool BeginDialog(const FileDialogRequest& request);
    bool ScancodeDown(SDL_Scancode scancode, const bool* keyboard_state, int key_count) const;
    std::uint64_t ClockTicks() const;  // the real milliseconds the gameplay clock runs on

    bool sdl_initialized_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<FileDialogState> file_dialog_;
};

// Pushes a placement for the life of a scope.
class PlacementScope {
public:
    PlacementScope(SdlPlatform& platform, const Placement& placement) : platform_(platform) {
        platform_.PushPlacement(placement);
    }
    ~PlacementScope() { platform_.PopPlacement(); }
    PlacementScope(const PlacementScope&) = delete;
    PlacementScope& operator=(const PlacementScope&) = delete;

private:
    SdlPlatform& platform_;
};

}  // namespace game
