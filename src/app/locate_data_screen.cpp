// The locate-data screen: its loop, its chooser and its drawing.
#include "app/locate_data_screen.hpp"

#include <SDL3/SDL_render.h>

#include "core/install_root.hpp"
#include "core/log.hpp"
#include "platform/placement.hpp"
#include "platform/text_draw.hpp"
#include "ui/rect_contains.hpp"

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
constexpr float kStatusBaseline = 438.0f;
constexpr float kStatusSize = 18.0f;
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
        LocateData_DrawLine(view.platform, view.fonts, view.debug_font, view.status, kStatusBaseline, kStatusSize,
                            kStatusColor, 0);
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
