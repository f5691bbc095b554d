// The locate-data screen: its loop, its chooser and its drawing.
#include "app/locate_data_screen.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_render.h>

#include "core/install_root.hpp"
#include "core/log.hpp"
#include "platform/placement.hpp"
#include "platform/text_draw.hpp"
#include "ui/rect_contains.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

constexpr float kCanvasWidth = static_cast<float>(kLogicalCanvasWidth);
constexpr float kDebugGlyphWidth = 8.0f;  // SDL's debug font: 8 × 8 logical pixels per character

constexpr SDL_Color kTitleColor{255, 255, 255, 255};
constexpr SDL_Color kBodyColor{210, 216, 224, 255};
constexpr SDL_Color kStatusColor{255, 120, 120, 255};
constexpr SDL_Color kFooterColor{150, 156, 166, 255};
constexpr SDL_Color kLabelColor{255, 255, 255, 255};
constexpr SDL_Color kButtonFill{28, 38, 56, 255};
constexpr SDL_Color kButtonFillLit{52, 74, 104, 255};
constexpr SDL_Color kButtonEdge{96, 120, 160, 255};
constexpr SDL_Color kButtonEdgeLit{150, 190, 235, 255};

struct FixedLine {
    std::string_view text;
    float baseline;
    float size;
    TeskFontStyle style;
    SDL_Color color;
};

constexpr FixedLine kFixedLines[] = {
    {"Kal Tesk data not found", 168.0f, 34.0f, kFontStyleBold, kTitleColor},
    {"The game could not locate the Kal Tesk Halden Edition data.", 236.0f, 19.0f, 0, kBodyColor},
    {"It looks for Tesk.rez and a Tesk Files folder next to the", 270.0f, 19.0f, 0, kBodyColor},
    {"game executable and in the working directory.", 304.0f, 19.0f, 0, kBodyColor},
    {"Select Kal Tesk.exe from inside your Kal Tesk folder", 360.0f, 19.0f, 0, kBodyColor},
    {"(the Halden Edition download).", 394.0f, 19.0f, 0, kBodyColor},
};
// The status sits in the band between the explanation and the Locate button: one line on its
// baseline, more lines centred on it. A status too long for the band at its size is set smaller,
// down to the last size; what still does not fit ends in an ellipsis (the log has it in full).
constexpr float kStatusBaseline = 438.0f;
constexpr float kStatusSizes[] = {18.0f, 16.0f, 14.0f, 12.0f};
constexpr float kStatusBandTop = 400.0f;     // below the descenders of the explanation's last line
constexpr float kStatusBandBottom = 468.0f;  // above the Locate button's edge
constexpr float kStatusMargin = 32.0f;       // kept clear at either side of the canvas
constexpr int kStatusWidth = static_cast<int>(kCanvasWidth - 2.0f * kStatusMargin);
constexpr float kDebugLineStep = 10.0f;
constexpr std::string_view kMacRomanEllipsis = "\xC9";
constexpr std::string_view kDebugEllipsis = "...";  // the debug font has ASCII only
constexpr FixedLine kFooterLine{"This location is remembered in Kal Tesk Extra Prefs.ini.", 690.0f, 16.0f, 0,
                                kFooterColor};

constexpr TeskFontFamily kScreenFamily = kFontFamilyHelvetica;
constexpr float kButtonLabelSize = 20.0f;

void SetDrawColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

bool IsHovered(const LocateDataView& view, const LocateDataButton& button) {
    const SDL_FPoint mouse = view.platform.MousePosition();
    return !view.dialog_open && Rect_ContainsPoint(button.rect, mouse.x, mouse.y);
}

// What the chooser's answer means for the screen: a root ends it, anything else may set the status.
std::optional<std::filesystem::path> TakeChooserResult(LocateDataView& view) {
    const std::optional<FileDialogResult> result = view.platform.TakeFileDialogResult();
    if (!result) {
        return std::nullopt;
    }
    view.dialog_open = false;
    view.active_button = -1;
    if (!result->error.empty()) {
        view.status = "The file chooser failed: " + result->error;
        Log_Warn("locate-data: the file chooser failed: {}", result->error);
        return std::nullopt;
    }
    if (!result->path) {
        return std::nullopt;  // cancelled: the status stays as it was
    }
    if (std::optional<std::filesystem::path> root = InstallRoot_ValidateChosenFolder(*result->path)) {
        return root;
    }
    view.status =
        "That file is not inside an Kal Tesk folder (no Tesk.rez or Tesk Files nearby). Select Kal Tesk.exe.";
    Log_Warn("locate-data: '{}' is not an Kal Tesk install root", result->path->string());
    return std::nullopt;
}

// The status as drawn: its lines, the size they are set in, and where each one goes. A line's y
// is its baseline, or its top with the debug font.
struct StatusLayout {
    std::vector<std::string> lines;
    float size = kStatusSizes[0];
    float first_y = kStatusBaseline;
    float line_step = 0.0f;
};

// Splits every line wider than the status width (a word too long to wrap, such as a path) into
// pieces that fit, at least one character each.
std::vector<std::string> BreakOverwideLines(std::vector<std::string> lines,
                                            const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> out;
    for (std::string& line : lines) {
        std::string_view rest = line;
        while (measure(rest) > kStatusWidth) {
            // The longest prefix that fits: fit always fits (or is one character), fit + span does not.
            std::size_t fit = 1;
            std::size_t too_long = rest.size();
            while (too_long - fit > 1) {
                const std::size_t middle = fit + (too_long - fit) / 2;
                if (measure(rest.substr(0, middle)) <= kStatusWidth) {
                    fit = middle;
                } else {
                    too_long = middle;
                }
            }
            out.emplace_back(rest.substr(0, fit));
            rest.remove_prefix(fit);
        }
        out.emplace_back(rest);
    }
    return out;
}

StatusLayout LayoutStatus(const LocateDataView& view) {
    const bool debug = view.debug_font;
    for (const float size : kStatusSizes) {
        const std::function<int(std::string_view)> measure = [&view, debug, size](std::string_view text) {
            if (debug) return static_cast<int>(kDebugGlyphWidth * static_cast<float>(text.size()));
            return view.fonts.TextWidth(kScreenFamily, size, 0, text);
        };
        StatusLayout layout;
        layout.size = size;
        layout.lines = BreakOverwideLines(Text_WrapLines(view.status, kStatusWidth, measure), measure);
        if (layout.lines.empty()) return layout;
        // How far a line's ink reaches above and below its y.
        float above = 0.0f;
        float below = kDebugGlyphWidth;
        layout.line_step = kDebugLineStep;
        if (!debug) {
            const int ascent = view.fonts.Ascent(kScreenFamily, size, 0);
            const int height = view.fonts.LineHeight(kScreenFamily, size, 0);
            if (height <= 0) return layout;  // no font opens: nothing will be drawn
            above = static_cast<float>(ascent);
            below = static_cast<float>(height - ascent);
            layout.line_step = static_cast<float>(height);
        }
        const float room = kStatusBandBottom - kStatusBandTop - above - below;
        const auto fitting = static_cast<std::size_t>(std::max(0.0f, room) / layout.line_step) + 1;
        const bool last_size = debug || size == kStatusSizes[std::size(kStatusSizes) - 1];  // debug: one size
        if (layout.lines.size() > fitting) {
            if (!last_size) continue;
            // Even the smallest size runs out of room: the last line that fits ends in an ellipsis.
            layout.lines.resize(fitting);
            const std::string_view ellipsis = debug ? kDebugEllipsis : kMacRomanEllipsis;
            std::string& last = layout.lines.back();
            while (!last.empty() && measure(last + std::string(ellipsis)) > kStatusWidth) last.pop_back();
            last.append(ellipsis);
        }
        // Centred on the one-line baseline, then moved into the band where that would leave it.
        const float block = layout.line_step * static_cast<float>(layout.lines.size() - 1);
        layout.first_y = kStatusBaseline - block / 2.0f;
        layout.first_y = std::min(layout.first_y, kStatusBandBottom - below - block);
        layout.first_y = std::max(layout.first_y, kStatusBandTop + above);
        return layout;
    }
    return {};
}

}  // namespace

std::array<LocateDataButton, 2> LocateData_Buttons() {
    return {LocateDataButton{SDL_FRect{352.0f, 470.0f, 320.0f, 48.0f}, "Locate Kal Tesk.exe..."},
            LocateDataButton{SDL_FRect{352.0f, 538.0f, 320.0f, 48.0f}, "Quit"}};
}

void LocateData_DrawLine(SdlPlatform& platform, TeskFontCache& fonts, bool debug_font, std::string_view text,
                         float y, float size, SDL_Color color, TeskFontStyle style) {
    if (!debug_font) {
        Text_DrawCentered(platform, fonts, kScreenFamily, size, style, color, 0.0f, kCanvasWidth, y, text);
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    // The debug font has one size; the line's y is taken as its top.
    SetDrawColor(renderer, color);
    const std::string line(text);
    const float x = (kCanvasWidth - kDebugGlyphWidth * static_cast<float>(line.size())) * 0.5f;
    SDL_RenderDebugText(renderer, x, y, line.c_str());
}

void LocateData_DrawButton(SdlPlatform& platform, TeskFontCache& fonts, bool debug_font,
                           const LocateDataButton& button, bool hovered, bool active) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const bool lit = hovered || active;
    SetDrawColor(renderer, lit ? kButtonFillLit : kButtonFill);
    SDL_RenderFillRect(renderer, &button.rect);
    SetDrawColor(renderer, lit ? kButtonEdgeLit : kButtonEdge);
    SDL_RenderRect(renderer, &button.rect);

    const SDL_FRect& r = button.rect;
    if (!debug_font) {
        Text_DrawCentered(platform, fonts, kScreenFamily, kButtonLabelSize, 0, kLabelColor, r.x, r.x + r.w,
                          r.y + r.h * 0.5f + 7.0f, button.label);
        return;
    }
    // The debug label keeps the outline colour just set.
    const float x = r.x + (r.w - kDebugGlyphWidth * static_cast<float>(button.label.size())) * 0.5f;
    SDL_RenderDebugText(renderer, x, r.y + r.h * 0.5f - 4.0f, button.label.c_str());
}

void LocateData_Draw(LocateDataView& view) {
    SDL_Renderer* renderer = view.platform.Renderer();
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    for (const FixedLine& line : kFixedLines) {
        LocateData_DrawLine(view.platform, view.fonts, view.debug_font, line.text, line.baseline, line.size,
                            line.color, line.style);
    }
    if (!view.status.empty()) {
        const StatusLayout status = LayoutStatus(view);
        for (std::size_t i = 0; i < status.lines.size(); ++i) {
            LocateData_DrawLine(view.platform, view.fonts, view.debug_font, status.lines[i],
                                status.first_y + status.line_step * static_cast<float>(i), status.size, kStatusColor, 0);
        }
    }
    for (std::size_t i = 0; i < view.buttons.size(); ++i) {
        const LocateDataButton& button = view.buttons[i];
        LocateData_DrawButton(view.platform, view.fonts, view.debug_font, button, IsHovered(view, button),
                              view.active_button == static_cast<std::int32_t>(i));
    }
    LocateData_DrawLine(view.platform, view.fonts, view.debug_font, kFooterLine.text, kFooterLine.baseline,
                        kFooterLine.size, kFooterLine.color, kFooterLine.style);
    view.platform.Present();
}

std::optional<std::filesystem::path> App_RunLocateDataScreen(SdlPlatform& platform) {
    TeskFontCache fonts;
    LocateDataView view{platform, fonts, false, {}, LocateData_Buttons(), false, -1};
    if (!fonts.HasFamily(kScreenFamily)) {
        view.debug_font = true;
        Log_Warn("locate-data screen: no UI font resolved; using SDL's debug font");
    }

    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_FitLogicalCanvas(kCanvasWidth, static_cast<float>(kLogicalCanvasHeight),
                                                     window.width, window.height, platform.ui_scale));
    LocateData_Draw(view);

    for (;;) {
        if (platform.QuitRequested()) {
            return std::nullopt;
        }
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            if (event->kind == UiInputKind::Escape) {
                return std::nullopt;  // also while the chooser is open; its answer is left uncollected
            }
            if (event->kind != UiInputKind::Click || view.dialog_open) {
                continue;
            }
            const SDL_FPoint mouse = platform.MousePosition();
            if (Rect_ContainsPoint(view.buttons[kLocateButtonIndex].rect, mouse.x, mouse.y)) {
                if (platform.BeginInstallRootDialog()) {
                    view.dialog_open = true;
                    view.active_button = kLocateButtonIndex;
                } else {
                    view.status = "The file chooser could not be opened.";
                }
            } else if (Rect_ContainsPoint(view.buttons[kQuitButtonIndex].rect, mouse.x, mouse.y)) {
                return std::nullopt;
            }
        }
        if (view.dialog_open) {
            if (std::optional<std::filesystem::path> root = TakeChooserResult(view)) {
                return root;
            }
        }
        LocateData_Draw(view);
        platform.DelayFrame();
    }
}

}  // namespace game
