// Helper program for the application-run tests: runs the program's main body once, with the
// test hooks that its first argument names, and returns its exit status. The executable's folder is
// reported as unknown, so only the working directory and the preferences can name an install root.
//   run                  nothing more
//   quit-on-locate       closes the window on the first frame of the locate-data screen
//   locate PATH          clicks Locate on the first frame; the chooser answers PATH
//   report               the session prints what the run set up (one "name=value" line each) and
//                        turns the starmap borders off
//   hook                 the session changes the gameplay clock's multiplier as the x2 key and as an
//                        accelerated run would, and prints what sound and music made of it
//   throw | throw-other  the session throws a standard exception ("boom") or an int
// In the modes that run the real game session (run, locate) the session is ended after its first
// frame. One more mode plays the main menu through:
//   menu [BMP]           waits for the menu with every button revealed, prints "menu_reached=1", saves
//                        that frame as a BMP file when a path is given, then presses q; a menu not
//                        reached within 30 seconds is closed instead
//   new-pilot            plays the main road: at the menu n, Return in the new-pilot dialog and in the
//                        christening prompt, e at the menu again, Return through the intro, the flight
//                        quit key (Escape) held until the menu is back, then q
//   resume               waits for the menu, then presses q
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/app_main.hpp"
#include "app/game_session.hpp"
#include "app/main_menu_layout.hpp"
#include "app/tesk_app_run.hpp"
#include "core/decoded_sound.hpp"
#include "core/mission_trace.hpp"
#include "core/platform_paths.hpp"

namespace {

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&event);
}

// A left click at a point of the logical canvas; the window is the canvas's size, so the two agree.
void PushClick(float x, float y) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.down = true;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void PushQ() {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.scancode = SDL_SCANCODE_Q;
    event.key.key = SDLK_Q;
    event.key.down = true;
    SDL_PushEvent(&event);
}

// The frame about to be presented, as a BMP file.
bool SaveFrame(SDL_Renderer* renderer, const std::string& path) {
    SDL_Surface* surface = SDL_RenderReadPixels(renderer, nullptr);
    if (surface == nullptr) {
        return false;
    }
    const bool saved = SDL_SaveBMP(surface, path.c_str());
    SDL_DestroySurface(surface);
    return saved;
}

// Every present of the menu mode: once the menu shows all its buttons, the frame is kept and q
// pressed, as a player would.
void WatchMenu(game::TeskRuntime& runtime, const std::string& bmp, bool& done) {
    if (done) {
        return;
    }
    if (SDL_GetTicks() > 30000) {
        std::printf("menu_reached=0\n");
        std::fflush(stdout);
        PushQuit();
        done = true;
        return;
    }
    const bool preview_faded_in =
        !runtime.menu_preview_sheet || runtime.menu_preview_alpha >= game::kMenuPreviewAlphaFull;
    if (runtime.menu_phase != 2 || !game::MainMenu_RowAnimationsDone(runtime) || !preview_faded_in) {
        return;
    }
    std::printf("menu_reached=1\n");
    if (!bmp.empty()) {
        std::printf("frame_saved=%d\n", SaveFrame(runtime.platform.Renderer(), bmp) ? 1 : 0);
    }
    std::fflush(stdout);
    PushQ();
    done = true;
}

void PushKey(SDL_Scancode scancode, SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.scancode = scancode;
    event.key.key = key;
    event.key.down = true;
    SDL_PushEvent(&event);
}

bool MenuRevealed(game::TeskRuntime& runtime) {
    const bool preview_faded_in =
        !runtime.menu_preview_sheet || runtime.menu_preview_alpha >= game::kMenuPreviewAlphaFull;
    return runtime.menu_phase == 2 && game::MainMenu_RowAnimationsDone(runtime) && preview_faded_in;
}

// The main road, one present at a time; `screen` is the last screen published.
struct MainRoad {
    int stage = 0;
    int frames = 0;
    std::string screen;

    void Step(game::TeskRuntime& runtime) {
        if (SDL_GetTicks() > 60000) {
            std::printf("main_road_timeout stage=%d\n", stage);
            std::fflush(stdout);
            PushQuit();
            return;
        }
        switch (stage) {
            case 0:  // the menu, with no pilot yet
                if (MenuRevealed(runtime)) {
                    PushKey(SDL_SCANCODE_N, SDLK_N);
                    stage = 1;
                }
                break;
            case 1:  // the new-pilot dialog: its drawn names
            case 2:  // the christening prompt: its drawn ship name
                if (screen.rfind("ui_dialog_ditl_", 0) == 0) {
                    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
                    screen.clear();
                    ++stage;
                }
                break;
            case 3:  // the menu again, with the new pilot
                if (screen == "main_menu" && runtime.game.game_active) {
                    std::printf("pilot_created=1\n");
                    std::fflush(stdout);
                    PushKey(SDL_SCANCODE_E, SDLK_E);
                    screen.clear();
                    stage = 4;
                }
                break;
            case 4:  // the intro and flight: Return skips the intro, then the quit key is held
                ++frames;
                if (frames < 40) {
                    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
                } else {
                    runtime.platform.seams.key_down = [](SDL_Scancode scancode) {
                        return scancode == SDL_SCANCODE_ESCAPE;
                    };
                }
                if (frames > 40 && screen == "main_menu") {
                    runtime.platform.seams.key_down = {};
                    std::printf("flight_left=1\n");
                    std::fflush(stdout);
                    PushQ();
                    stage = 5;
                }
                break;
            default:
                break;
        }
    }
};

void Report(game::TeskRuntime& runtime) {
    const SDL_WindowFlags flags = SDL_GetWindowFlags(runtime.platform.Window());
    std::printf("fullscreen=%d\n", (flags & SDL_WINDOW_FULLSCREEN) != 0 ? 1 : 0);
    std::printf("run_in_window=%d\n", runtime.prefs.run_in_window ? 1 : 0);
    std::printf("starmap_show_borders=%d\n", runtime.game.starmap_show_borders ? 1 : 0);
    std::printf("ui_scale=%g\n", static_cast<double>(runtime.platform.ui_scale));
    std::printf("mission_trace=%d\n", game::MissionTrace_Level());
    std::printf("hook_installed=%d\n", runtime.platform.clock_multiplier_hook ? 1 : 0);
    std::fflush(stdout);
    runtime.game.starmap_show_borders = false;
}

// The gameplay clock is moved far from SDL's tick count first, so a voice timed on the wrong clock shows.
void ReportClockHook(game::TeskRuntime& runtime) {
    game::SdlPlatform& platform = runtime.platform;
    platform.clock_offset_ms += 1000000;
    platform.SetClockMultiplier(true, 2, false);  // the x2 key never asks for silence
    std::printf("x2 audio_suppressed=%d music_suppressed=%d\n", runtime.audio.IsSuppressed() ? 1 : 0,
                runtime.music.IsSuppressed() ? 1 : 0);
    platform.SetClockMultiplier(true, 4, true);
    std::printf("accelerated audio_suppressed=%d music_suppressed=%d\n", runtime.audio.IsSuppressed() ? 1 : 0,
                runtime.music.IsSuppressed() ? 1 : 0);

    game::DecodedSound second;  // one second long
    second.sample_rate = 1000;
    second.samples.assign(1000, 0);
    const std::uint64_t before = platform.GameTicks();
    runtime.audio.Play(second, 1.0f, 1.0f, 77, 1);
    const std::uint64_t after = platform.GameTicks();
    const auto& voices = runtime.audio.Voices();
    const bool timed = voices.size() == 1 && voices[0].timed && voices[0].end_ms >= before + 1000 &&
                       voices[0].end_ms <= after + 1000;
    std::printf("timed_on_gameplay_clock=%d\n", timed ? 1 : 0);

    platform.SetClockMultiplier(false, 1, true);
    std::printf("lifted audio_suppressed=%d music_suppressed=%d\n", runtime.audio.IsSuppressed() ? 1 : 0,
                runtime.music.IsSuppressed() ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "run";
    const std::string chosen = argc > 2 ? argv[2] : "";

    game::PlatformPathSource paths;
    paths.base_path = [] { return std::optional<std::string>(); };
    game::Platform_SetPathSourceForTesting(paths);

    game::TeskAppTestHooks hooks;
    static bool in_session = false;
    static bool menu_done = false;
    static MainRoad road;
    // Every frame of a modal screen passes here; a screen still open after a few hundred frames is
    // closed, so that a failing test ends instead of hanging.
    hooks.started = [mode, chosen](game::TeskRuntime& runtime) {
        if (mode == "locate") {
            runtime.platform.seams.launch_file_dialog = [chosen](const game::FileDialogRequest&,
                                                                 SDL_DialogFileCallback callback, void* userdata) {
                const char* files[] = {chosen.c_str(), nullptr};
                callback(userdata, files, -1);
            };
        }
        runtime.platform.seams.screen_published = [](const std::string& id, const auto&) { road.screen = id; };
        runtime.platform.seams.before_present = [mode, chosen, &runtime, frame = 0](game::SdlPlatform&) mutable {
            if (mode == "new-pilot") {
                road.Step(runtime);
            } else if (mode == "resume") {
                if (!menu_done && MenuRevealed(runtime)) {
                    PushQ();
                    menu_done = true;
                }
            } else if (mode == "menu") {
                WatchMenu(runtime, chosen, menu_done);
            } else if (in_session) {
                PushQuit();
            } else if (frame == 0 && mode == "quit-on-locate") {
                PushQuit();
            } else if (frame == 0 && mode == "locate") {
                PushClick(512.0f, 494.0f);
            } else if (frame > 300) {
                PushQuit();
            }
            ++frame;
        };
    };
    if (mode == "report") {
        hooks.session = Report;
    } else if (mode == "hook") {
        hooks.session = ReportClockHook;
    } else if (mode == "throw") {
        hooks.session = [](game::TeskRuntime&) { throw std::runtime_error("boom"); };
    } else if (mode == "throw-other") {
        hooks.session = [](game::TeskRuntime&) { throw 7; };
    } else if (mode == "run" || mode == "locate") {
        hooks.session = [](game::TeskRuntime& runtime) {
            in_session = true;
            game::App_RunSession(runtime);
        };
    } else if (mode != "quit-on-locate" && mode != "menu" && mode != "new-pilot" && mode != "resume") {
        return 2;
    }
    game::TeskApp_SetTestHooks(std::move(hooks));
    return game::App_Main();
}
