// The main menu's animations, hit tests, preview composite and bar geometry.
#include "app/main_menu_layout.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/probe_publish.hpp"

namespace game {

namespace {

// The order follows the numbers of GameModeAction, which are also the button rows. Reordering one
// without the other would publish buttons under the wrong names.
constexpr std::array<std::string_view, kMenuButtonRows> kProbeIds = {"new_pilot",  "open_pilot", "quit_tesk",
                                                                     "enter_ship", "set_prefs",  "about_tesk"};

// These ids go to the audio player along with the sounds, which themselves come from entries 2 and
// 3 of menu_sounds. Both pairs have to stay in step with kMenuSoundFirst.
constexpr std::int16_t kRevealStartSoundId = 602;
constexpr std::int16_t kRevealEndSoundId = 603;
constexpr std::int32_t kRevealSoundPriority = 50;

constexpr std::uint64_t kFadeElapsedCap = 100;
constexpr int kFadeStepPerMs = 4;

constexpr std::int32_t kBarAreaWidth = 832;
constexpr std::int32_t kBarAreaHeight = 624;
constexpr ColrRect kBuiltInBarOffsets{280, -100, 290, 100};
// A bar 200 wide has 198 pixels inside its one-pixel frame, and full progress spans them all.
constexpr double kBarFillSpan = 198.0;

void PlayMenuSound(TeskRuntime& runtime, std::size_t entry, std::int32_t id, std::int32_t priority) {
    // A sound that did not load is an empty entry and is passed over in silence.
    if (const std::optional<DecodedSound>& sound = runtime.menu_sounds[entry]) {
        runtime.audio.Play(*sound, 1.0f, 1.0f, id, priority);
    }
}

// Half of n, rounded up: 7 gives 4, 10 gives 5 and 0 gives 0.
std::int32_t HalfRounded(std::size_t n) {
    return static_cast<std::int32_t>((n + 1) / 2);
}

// All four edges count as inside, so a point can lie one step past the last pixel.
// MainMenu_ButtonHitsPixel clamps for this reason. A rectangle with no width or height contains
// nothing, which is how a missing button is never hit.
bool ContainsInclusive(const MenuButtonRect& rect, SDL_FPoint point) {
    return rect.width > 0 && rect.height > 0 && point.x >= static_cast<float>(rect.x) &&
           point.x <= static_cast<float>(rect.x + rect.width) && point.y >= static_cast<float>(rect.y) &&
           point.y <= static_cast<float>(rect.y + rect.height);
}

}  // namespace

std::string_view MainMenu_ProbeId(GameModeAction action) {
    // An action outside the table gets an empty id. A negative one turns into a huge unsigned
    // number here, so the single upper bound test catches it too.
    const auto row = static_cast<std::size_t>(action);
    return row < kProbeIds.size() ? kProbeIds[row] : std::string_view{};
}

// Negative start frames serve as a delay counted in animation ticks, so each row begins about
// halfway through the one before. With 10 and 7 frames the rows start at -1, -1 - 5 = -6 and -6 -
// 4 = -10, and the second shows its first frame 5 ticks after the first. An empty row adds no
// delay.
std::array<std::int32_t, 3> MainMenu_RowStartFrames(std::size_t n0, std::size_t n1) {
    const std::int32_t first = -1;
    const std::int32_t second = first - HalfRounded(n0);
    return {first, second, second - HalfRounded(n1)};
}

void MainMenu_StartRowAnimations(TeskRuntime& runtime, std::uint64_t now) {
    // Setting the row clock to now makes the first tick due at once, while the top animation waits
    // a full frame time before its first change.
    runtime.menu_rows_next_ms = now;
    runtime.menu_preview_last_ms = now;
    runtime.menu_top_next_ms = now + kMenuTopFrameMs;
    runtime.menu_rows_running = true;
    runtime.menu_top_frame = 0;
    // Hovered previews use the row numbers 0 to 5, so 6 is the resting frame of a seven-frame
    // sheet. DrawPreview clamps it when the sheet is shorter.
    runtime.menu_preview_frame = 6;
    runtime.menu_preview_alpha = 0;
    runtime.menu_row_frames =
        MainMenu_RowStartFrames(runtime.menu_row_animations[0].size(), runtime.menu_row_animations[1].size());
}

// Advances the menu by the clock. The first call starts everything, since menu_rows_running is
// still unset, and clearing that flag makes the next call start over. The top animation loops on
// its own timer, which is checked first so that the early return for the rows does not hold it
// back.
void MainMenu_AnimateRows(TeskRuntime& runtime, std::uint64_t now) {
    if (!runtime.menu_rows_running) {
        MainMenu_StartRowAnimations(runtime, now);
    }
    const std::size_t top_frames = runtime.menu_top_animation.size();
    if (top_frames >= 2 && now >= runtime.menu_top_next_ms) {
        runtime.menu_top_frame = (runtime.menu_top_frame + 1) % top_frames;
        runtime.menu_top_next_ms = now + kMenuTopFrameMs;
    }
    if (now < runtime.menu_rows_next_ms) {
        return;
    }
    // The next tick counts from now and not from the time it was due, so after a long pause the
    // rows go on by one frame and do not jump ahead.
    runtime.menu_rows_next_ms = now + kMenuRowFrameMs;
    for (std::size_t k = 0; k < runtime.menu_row_animations.size(); ++k) {
        const auto n = static_cast<std::int32_t>(runtime.menu_row_animations[k].size());
        std::int32_t& frame = runtime.menu_row_frames[k];
        // The counter stops at n, the value that marks a finished row, so the end sound is played
        // once. Empty rows are skipped and play no sound.
        if (n <= 0 || frame >= n) {
            continue;
        }
        const std::int32_t before = frame++;
        // Leaving -1 is the moment frame 0 appears, so the start sound is tied to that step and
        // not to the waiting ticks before it.
        if (before == -1) {
            PlayMenuSound(runtime, 2, kRevealStartSoundId, kRevealSoundPriority);
        }
        if (frame == n) {
            PlayMenuSound(runtime, 3, kRevealEndSoundId, kRevealSoundPriority);
        }
    }
}

bool MainMenu_RowAnimationsDone(const TeskRuntime& runtime) {
    for (std::size_t k = 0; k < runtime.menu_row_animations.size(); ++k) {
        const auto n = static_cast<std::int32_t>(runtime.menu_row_animations[k].size());
        // Rows without frames count as done. With no reveal animations loaded at all, this is true
        // from the start.
        if (n > 0 && runtime.menu_row_frames[k] < n) {
            return false;
        }
    }
    return true;
}

bool MainMenu_RowRevealed(const TeskRuntime& runtime, int row) {
    if (row < 0) {
        return false;
    }
    // Six buttons share three animations: rows 1 and 4 both wait for animation 1.
    const auto k = static_cast<std::size_t>(row % 3);
    const auto n = static_cast<std::int32_t>(runtime.menu_row_animations[k].size());
    return n == 0 || runtime.menu_row_frames[k] >= n;
}

int MainMenu_PreviewFadeStep(std::uint64_t elapsed_ms) {
    // The step is four units per millisecond, so 5 ms gives 20. The cap is applied before the cast
    // to int and limits a step to 400. The lower bound of 1 keeps the fade moving when two calls
    // fall in the same millisecond.
    return std::max(1, static_cast<int>(std::min(elapsed_ms, kFadeElapsedCap)) * kFadeStepPerMs);
}

// Moves the preview toward the hovered button's frame, or toward the sheet's last frame when
// nothing is hovered. A change of picture goes through darkness: the old frame fades to 0, the
// frame is swapped, and the next calls fade the new one in. Until the rows are revealed the
// strength is held at 0.
void MainMenu_UpdatePreviewFade(TeskRuntime& runtime, std::uint64_t now) {
    const std::optional<MenuSpriteSheet>& sheet = runtime.menu_preview_sheet;
    if (!sheet || sheet->textures.empty() || !MainMenu_RowAnimationsDone(runtime)) {
        runtime.menu_preview_alpha = 0;
        return;
    }
    const std::uint64_t target = runtime.menu_hover ? static_cast<std::uint64_t>(*runtime.menu_hover)
                                                    : static_cast<std::uint64_t>(sheet->textures.size() - 1);
    // A clock that ran backwards counts as no time passed.
    const std::uint64_t elapsed = now >= runtime.menu_preview_last_ms ? now - runtime.menu_preview_last_ms : 0;
    const int step = MainMenu_PreviewFadeStep(elapsed);
    runtime.menu_preview_last_ms = now;
    int alpha = runtime.menu_preview_alpha;
    if (runtime.menu_preview_frame == target) {
        alpha = std::min(alpha + step, static_cast<int>(kMenuPreviewAlphaFull));
    } else {
        alpha = std::max(alpha - step, 0);
        // The frame changes only at strength 0, so the swap itself is never visible.
        if (alpha == 0) {
            runtime.menu_preview_frame = target;
        }
    }
    runtime.menu_preview_alpha = static_cast<std::uint8_t>(alpha);
}

// Joins the position from the menu style with the size from the spïn. An empty rectangle means the
// row has no button, and ContainsInclusive refuses it.
MenuButtonRect MainMenu_ButtonRect(const TeskRuntime& runtime, int row) {
    if (row < 0 || row >= kMenuButtonRows || !runtime.menu_style.valid) {
        return {};
    }
    const SpinSpec& spin = runtime.menu_button_spins[static_cast<std::size_t>(row)];
    if (spin.frame_width == 0 || spin.frame_height == 0) {
        return {};  // the spïn is missing
    }
    const ColrPoint& position = runtime.menu_style.menu_button_pos[static_cast<std::size_t>(row)];
    return {position.x, position.y, spin.frame_width, spin.frame_height};
}

// Returns the first revealed row under the mouse, so the lower row number wins where buttons
// overlap. The row number is cast straight to the action, which ties the button order to
// GameModeAction.
std::optional<GameModeAction> MainMenu_HitTest(const TeskRuntime& runtime) {
    const SDL_FPoint mouse = runtime.platform.MousePosition();
    for (int row = 0; row < kMenuButtonRows; ++row) {
        if (!MainMenu_RowRevealed(runtime, row)) {
            continue;
        }
        // With a sheet loaded only its visible pixels count. Without one the whole rectangle does,
        // so the button can still be used.
        const bool hit = runtime.menu_button_sheets[static_cast<std::size_t>(row)]
                             ? MainMenu_ButtonHitsPixel(runtime, row, mouse)
                             : ContainsInclusive(MainMenu_ButtonRect(runtime, row), mouse);
        if (hit) {
            return static_cast<GameModeAction>(row);
        }
    }
    return std::nullopt;
}

bool MainMenu_ButtonHitsPixel(const TeskRuntime& runtime, int row, SDL_FPoint point) {
    if (row < 0 || row >= kMenuButtonRows) {
        return false;
    }
    const std::optional<MenuSpriteSheet>& sheet = runtime.menu_button_sheets[static_cast<std::size_t>(row)];
    if (!sheet || sheet->frames.empty() || sheet->frame_width <= 0 || sheet->frame_height <= 0) {
        return false;
    }
    const MenuButtonRect rect = MainMenu_ButtonRect(runtime, row);
    if (!ContainsInclusive(rect, point)) {
        return false;
    }
    // The point is scaled to a frame column. ContainsInclusive has already ruled out a zero width,
    // so the division holds. The right edge counts as inside: in a button 100 wide it gives column
    // 100, and the clamp brings it back to 99. The line below works the same way for the bottom
    // edge.
    const std::int64_t column = std::min<std::int64_t>(
        static_cast<std::int64_t>((static_cast<double>(point.x) - rect.x) * sheet->frame_width / rect.width),
        sheet->frame_width - 1);
    const std::int64_t line = std::min<std::int64_t>(
        static_cast<std::int64_t>((static_cast<double>(point.y) - rect.y) * sheet->frame_height / rect.height),
        sheet->frame_height - 1);
    // Frame 0 is tested even while the highlighted frame is on screen, so the clickable shape does
    // not change under the mouse.
    const std::vector<std::uint8_t>& pixels = sheet->frames.front();
    const auto alpha_at = static_cast<std::size_t>((line * sheet->frame_width + column) * 4 + 3);
    return alpha_at < pixels.size() && pixels[alpha_at] != 0;
}

// Builds a frame-sized RGBA block for the preview at x, y of the backdrop. Where the frame is
// transparent the backdrop shows, and elsewhere the two colours are joined bit by bit with OR.
// Pixels beyond the backdrop stay fully transparent. A frame size of zero or less gives an empty
// result, while short input gives a transparent block of full size.
std::vector<std::uint8_t> MainMenu_ComposePreview(std::span<const std::uint8_t> backdrop, std::int32_t backdrop_width,
                                                  std::int32_t backdrop_height, std::span<const std::uint8_t> frame,
                                                  std::int32_t frame_width, std::int32_t frame_height, std::int64_t x,
                                                  std::int64_t y) {
    if (frame_width <= 0 || frame_height <= 0) {
        return {};
    }
    const auto frame_pixels = static_cast<std::size_t>(frame_width) * static_cast<std::size_t>(frame_height);
    std::vector<std::uint8_t> out(frame_pixels * 4, 0);
    // Dividing the byte count down, where multiplying width by height by four could overflow,
    // tells whether the backdrop has all its rows.
    const bool backdrop_whole =
        backdrop_width > 0 && backdrop_height > 0 &&
        backdrop.size() / 4 / static_cast<std::size_t>(backdrop_width) >= static_cast<std::size_t>(backdrop_height);
    if (!backdrop_whole || frame.size() < frame_pixels * 4) {
        return out;
    }
    for (std::int64_t row = 0; row < frame_height; ++row) {
        const std::int64_t by = y + row;
        if (by < 0 || by >= backdrop_height) {
            continue;
        }
        for (std::int64_t col = 0; col < frame_width; ++col) {
            const std::int64_t bx = x + col;
            if (bx < 0 || bx >= backdrop_width) {
                continue;
            }
            const auto f = static_cast<std::size_t>((row * frame_width + col) * 4);
            const auto b = static_cast<std::size_t>((by * backdrop_width + bx) * 4);
            for (std::size_t c = 0; c < 3; ++c) {
                if (frame[f + 3] == 0) {
                    out[f + c] = backdrop[b + c];
                } else {
                    // Both combined as 5-bit colour, as the original screen depth kept them, then
                    // widened back to 8 bits.
                    const int v = (backdrop[b + c] | frame[f + c]) >> 3;
                    // For example 0x40 and 0x83 join to 0xC3, which is 24 in five bits, and widens
                    // to 192 | 6 = 198. Repeating the top bits at the bottom lets 31 reach a full
                    // 255.
                    out[f + c] = static_cast<std::uint8_t>((v << 3) | (v >> 2));
                }
            }
            out[f + 3] = 255;
        }
    }
    return out;
}

// Rebuilds the composite only when the shown frame differs or a loader has cleared the valid flag,
// so the blending loop does not run on each draw. The frame number is clamped first, in the same
// way as in DrawPreview.
void MainMenu_BuildPreviewComposite(TeskRuntime& runtime) {
    const std::optional<MenuSpriteSheet>& sheet = runtime.menu_preview_sheet;
    if (!sheet || sheet->frames.empty()) {
        return;
    }
    const std::uint64_t shown = std::min<std::uint64_t>(sheet->frames.size() - 1, runtime.menu_preview_frame);
    // The texture itself is tested too: after a failed upload the flag is set but the texture is
    // null, and the next call builds it again.
    if (runtime.menu_preview_composite_valid && shown == runtime.menu_preview_composite_frame &&
        runtime.menu_preview_composite) {
        return;
    }
    const ColrPoint& position = runtime.menu_style.menu_preview_pos;
    const std::vector<std::uint8_t> pixels =
        MainMenu_ComposePreview(runtime.menu_backdrop_pixels, runtime.menu_backdrop_width, runtime.menu_backdrop_height,
                                sheet->frames[static_cast<std::size_t>(shown)], sheet->frame_width, sheet->frame_height,
                                position.x, position.y);
    runtime.menu_preview_composite =
        SdlTexture_CreateFromRgba(runtime.platform.Renderer(), sheet->frame_width, sheet->frame_height, pixels);
    runtime.menu_preview_composite_frame = shown;
    runtime.menu_preview_composite_valid = true;
}

// The offsets count from the middle of the area, so the bar keeps its place relative to the centre
// for any picture size. In an area 624 high a top offset of 280 gives 312 + 280 = 592. The result
// is listed as top, left, bottom, right.
MenuBarRect MainMenu_ProgressBarRectFor(std::int32_t area_width, std::int32_t area_height, const ColrStyle& style) {
    const ColrRect offsets = style.valid ? style.progress_rect : kBuiltInBarOffsets;
    const std::int32_t half_width = area_width / 2;
    const std::int32_t half_height = area_height / 2;
    return {half_height + offsets.top, half_width + offsets.left, half_height + offsets.bottom,
            half_width + offsets.right};
}

// The area is the loading picture's size when there is one. The fixed size is used when the
// picture is missing or its size cannot be read, so the bar has a place without it.
SDL_Point MainMenu_ProgressBarArea(const TeskRuntime& runtime) {
    float width = 0.0f;
    float height = 0.0f;
    if (runtime.menu_loading_texture && SDL_GetTextureSize(runtime.menu_loading_texture->Get(), &width, &height)) {
        return {static_cast<int>(width), static_cast<int>(height)};
    }
    return {kBarAreaWidth, kBarAreaHeight};
}

MenuBarRect MainMenu_ProgressBarRect(const TeskRuntime& runtime) {
    const SDL_Point area = MainMenu_ProgressBarArea(runtime);
    return MainMenu_ProgressBarRectFor(area.x, area.y, runtime.menu_style);
}

std::int32_t MainMenu_ProgressFillX(std::int32_t left, std::int32_t right, double p) {
    // For a bar from 316 to 516, p of 0 gives 317, 0.5 gives 317 + 99 = 416 and 1 gives 515, the
    // last inner column. The span is fixed, so in a narrower bar the minimum below stops x at the
    // frame.
    const auto x = static_cast<std::int32_t>(left + 1 + std::lround(p * kBarFillSpan));
    return std::min(x, right - 1);
}

// Lists the revealed buttons for the probe under their ids. The rectangles go through the
// platform's current placement, so this belongs after MainMenu_Draw has set it for the window's
// size.
void MainMenu_PublishProbeScreen(TeskRuntime& runtime) {
    std::vector<ProbeElement> elements;
    for (int row = 0; row < kMenuButtonRows; ++row) {
        if (!MainMenu_RowRevealed(runtime, row)) {
            continue;
        }
        const MenuButtonRect rect = MainMenu_ButtonRect(runtime, row);
        const SDL_FRect logical{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                                static_cast<float>(rect.height)};
        elements.push_back(ProbeElement{std::string(MainMenu_ProbeId(static_cast<GameModeAction>(row))),
                                        runtime.platform.placement.MapRect(logical)});
    }
    Probe_PublishScreen(runtime.platform, "main_menu", std::move(elements));
}

}  // namespace game
