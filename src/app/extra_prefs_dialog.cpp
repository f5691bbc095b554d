// The Extra Prefs dialog: its fixed layout, hit test, drawing, description box and loop.
#include "app/extra_prefs_dialog.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/log.hpp"
#include "platform/text_draw.hpp"
#include "ui/bevel_box.hpp"
#include "ui/rect_contains.hpp"
#include "ui/word_wrap.hpp"

namespace game {

// Titles and descriptions are Mac OS Roman: "\x9a" is the o with umlaut.
const std::array<BugFixOption, 6> kBugFixOptions = {{
    {8, &TeskExtraPrefs::safe, "Safe bug fixes",
     "Fixes for small issues that won't really affect your game. See the known bugs for a complete list. "
     "Recommended on."},
    {9, &TeskExtraPrefs::outfit_slot_balance, "Stacking max-gun/turret outfits",
     "Buying several max-gun/max-turret outfits, such as the Vardel upgrade, now works properly. Off gives N "
     "copies only one copy's bonus, as the original did."},
    {10, &TeskExtraPrefs::outfit_prices, "Rank discounts affect outfits",
     "Apply the allied-rank discount to outfit prices, as the shipyard already does. Off charges the normal "
     "outfit price, as the original did."},
    {11, &TeskExtraPrefs::cron_events, "Correct cr\x9an events",
     "Fixes several bugs with cr\x9an events. Should only be turned off if it breaks some specific plug-in that "
     "relied on bugged behaviour."},
    {12, &TeskExtraPrefs::particle_fog, "Apply murk to particles",
     "Tesk did not apply murk to particles such as weapon trails or impacts. This seems like an oversight / "
     "performance issue at the time. Turning this on/off is purely visual, no gameplay impact."},
    {13, &TeskExtraPrefs::weapon_cadence, "Fix weapon fire rate / X = 1 bug",
     "Fixes two related bugs: weapons firing at different rates based on framerate, and multiple copies of some "
     "beams not multiplying damage properly. Turning this off makes weapons behave like the original Tesk, X = 1 "
     "bug included. In doubt, leave this on."},
}};

// Top edge, label, field, then the hit codes of the up and down arrows. The codes do not follow
// the screen order: the middle row has 6 and 7, the last 4 and 5. With 8 to 13 taken by the bug
// fix options, each arrow and option has a code of its own, which the dialog loop relies on.
const std::array<ExtraPrefsScaleRow, 3> kExtraPrefsScaleRows = {{
    {48.0f, "UI/HUD Scale", &TeskExtraPrefs::ui_scale, 2, 3},
    {79.0f, "Mission Dialog Scale", &TeskExtraPrefs::mission_scale, 6, 7},
    {110.0f, "Flight Scene Scale", &TeskExtraPrefs::flight_scene_scale, 4, 5},
}};

namespace {

constexpr float kOkWidth = 70.0f;
constexpr float kOkHeight = 20.0f;
constexpr float kOkTop = 339.0f;
constexpr float kRowLeft = 24.0f;
constexpr float kRowRight = 316.0f;
// The clickable column reaches 8 units past the drawn arrow on either side: the arrows are drawn
// from 214 to 225, clicks count from 206 up to 233.
constexpr float kArrowHitLeft = 206.0f;
constexpr float kArrowHitRight = 233.0f;
constexpr TeskFontFamily kTextFamily = kFontFamilyGeneva;
constexpr TeskFontFamily kDescriptionFamily = kFontFamilyGeneva;
constexpr float kDescriptionSize = 11.0f;
constexpr TeskRgbColor kSeparator{222, 222, 222};
constexpr TeskRgbColor kRowHighlight{226, 226, 226};

void FillRect(SDL_Renderer* renderer, const SDL_FRect& r, TeskRgbColor colour) {
    Ui_SetDrawColor(renderer, colour);
    SDL_RenderFillRect(renderer, &r);
}

// The texture is borrowed from the caller and may be null; a drawn glyph of the same size then
// takes its place, so the scales can still be changed.
void DrawArrow(SDL_Renderer* renderer, const SdlTexture* texture, const SDL_FRect& r, bool up) {
    if (texture != nullptr) {
        SDL_RenderTexture(renderer, texture->Get(), nullptr, &r);
    } else {
        SettingsDialog_DrawArrowGlyph(renderer, r, up, kSettingsBlackText);
    }
}

void StoreAndSave(TeskExtraPrefs& extra_prefs, const TeskExtraPrefs& working) {
    // The caller's preferences are set before the write, so the choice holds for this run even
    // when the file cannot be saved.
    extra_prefs = working;
    ExtraPrefs_Save(extra_prefs);  // a failure is logged by the save; the dialog's answer stays
}

}  // namespace

// Shared by the hit test and the drawing, so the two cannot drift apart. The first option stands
// 14 units apart from the others: row 0 is at 184, row 1 at 184 + 22 + 14 = 220, row 5 at 308,
// whose clickable part ends at 326, above the OK button at 339.
float ExtraPrefsDialog_OptionTop(std::size_t row) {
    return 184.0f + 22.0f * static_cast<float>(row) + (row > 0 ? 14.0f : 0.0f);
}

// Borrows the width and the title item of the Settings dialog's resources, but has a height of its
// own. If either resource is missing, the layout comes back without `valid` set, and callers must
// check that before using the rectangles.
ExtraPrefsDialogLayout ExtraPrefsDialog_BuildLayout() {
    ExtraPrefsDialogLayout layout;
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kSettingsDialogId);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(kSettingsDialogId);
    }
    if (!dlog || !items) {
        Log_Todo("Extra Prefs: Settings DLOG/DITL 0x{:04x} unavailable", static_cast<std::uint16_t>(kSettingsDialogId));
        return layout;
    }
    const float width = static_cast<float>(dlog->right) - static_cast<float>(dlog->left);
    layout.rect = SDL_FRect{0.0f, 0.0f, width, kExtraPrefsDialogHeight};
    // A missing title item is no failure: the title rectangle keeps its default, and the drawing
    // skips a title without width.
    for (const DitlItem& item : *items) {
        if (item.index == kSettingsTitleIndex) {
            layout.title_rect = SettingsDialog_ItemRect(item);
            break;
        }
    }
    // Centred from the resource's width; in a dialog 340 wide the button would start at (340 - 70)
    // / 2 = 135.
    layout.ok_rect = SDL_FRect{(width - kOkWidth) * 0.5f, kOkTop, kOkWidth, kOkHeight};
    layout.valid = true;
    return layout;
}

// Takes a point in the layout's own coordinates, with the dialog's corner at 0, 0, and returns a
// code that serves both for hovering and for clicks. The ranges include their lower edge and leave
// out the upper one, so a point between two neighbouring zones belongs to one of them.
int ExtraPrefsDialog_HitTest(const ExtraPrefsDialogLayout& layout, float x, float y) {
    if (Rect_ContainsPoint(layout.ok_rect, x, y)) {
        return kExtraPrefsHitOk;
    }
    for (const ExtraPrefsScaleRow& row : kExtraPrefsScaleRows) {
        // The rows share one arrow column, so a point outside it misses all of them and the search
        // moves on to the options.
        if (!(kArrowHitLeft <= x && x < kArrowHitRight)) {
            break;
        }
        // The up zone starts 5 units above the drawn arrow, and the down zone below ends 5 units
        // under its own. For the first row they meet at y = 57 and end at 71, clear of the second
        // row's start at 74.
        if (row.top - 5.0f <= y && y < row.top + 9.0f) {
            return row.up_code;
        }
        if (row.top + 9.0f <= y && y < row.top + 23.0f) {
            return row.down_code;
        }
    }
    for (std::size_t i = 0; i < kBugFixOptions.size(); ++i) {
        const float top = ExtraPrefsDialog_OptionTop(i);
        // The zone is 19 units high, the same as the hover highlight. With rows 22 apart, 3 units
        // between neighbours belong to no option.
        if (kRowLeft <= x && x < kRowRight && top - 1.0f <= y && y < top + 18.0f) {
            return kBugFixOptions[i].code;
        }
    }
    return kExtraPrefsHitNothing;
}

// Moves first and then snaps to a multiple of the step, so a value typed into the file by hand
// joins the grid at the first click. Were the step 0.25, 1.07 would go up through 1.32 to 1.25 and
// down through 0.82 to 0.75. The clamp comes last and uses the limits ExtraPrefs_ReadScale checks,
// so the reader accepts the result again.
float ExtraPrefsDialog_StepScale(float old_value, bool up) {
    const double step = kExtraPrefsScaleStep;
    const double moved = static_cast<double>(old_value) + (up ? step : -step);
    const double snapped = std::round(moved / step) * step;  // std::round takes halves away from zero
    return static_cast<float>(std::clamp(snapped, static_cast<double>(kMinPresentationScale),
                                         static_cast<double>(kMaxPresentationScale)));
}

// Puts the working scales into effect at once, so the player sees a change while the dialog is
// still open; the switches have no such preview.
void ExtraPrefsDialog_ApplyScales(SdlPlatform& platform, const TeskExtraPrefs& working) {
    platform.ui_scale = working.ui_scale;
    platform.flight_scene_scale = working.flight_scene_scale;
    platform.mission_scale = working.mission_scale;
}

// Measures with the family, size and style that the description box draws with. They must change
// together, or lines would be broken for a width they do not have on screen.
std::vector<std::string> ExtraPrefsDialog_WrapText(TeskFontCache& fonts, std::string_view text, float max_width) {
    return Text_WrapLines(text, static_cast<int>(max_width), [&fonts](std::string_view line) {
        return fonts.TextWidth(kDescriptionFamily, kDescriptionSize, 0, line);
    });
}

void ExtraPrefsDialog_DrawDescription(SdlPlatform& platform, TeskFontCache& fonts, SDL_FPoint mouse_window,
                                      std::string_view description) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const std::vector<std::string> lines = ExtraPrefsDialog_WrapText(fonts, description, kExtraPrefsDescriptionWidth);
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, fonts.TextWidth(kDescriptionFamily, kDescriptionSize, 0, line));
    }
    // Six units of margin on each side, and 14 units for each line: three lines give a height of 3
    // * 14 + 12 = 54.
    const float box_width = static_cast<float>(widest) + 12.0f;
    const float box_height = static_cast<float>(lines.size()) * 14.0f + 12.0f;

    // The box may reach past the dialog: it is drawn over the whole window at the dialog's scale.
    const float scale = platform.placement.scale > 0.0f ? platform.placement.scale : 1.0f;
    const FloatSize window = platform.WindowSize();
    PlacementScope whole_window(platform, Placement_ScaledWindow(window.width, window.height, scale));
    const float logical_width = window.width / scale;
    const float logical_height = window.height / scale;
    // Kept right of the pointer and then pulled back inside the window. With a window 800 wide at
    // scale 2, a pointer at 700 asks for 350 + 14 = 364, but a box 200 wide may start at 400 - 200
    // - 2 = 198 at most. The inner maximum keeps that limit at 2 or more, so a box wider than the
    // window still shows its left edge.
    const float left =
        std::min(std::max(mouse_window.x / scale + 14.0f, 2.0f), std::max(logical_width - box_width - 2.0f, 2.0f));
    const float top =
        std::min(std::max(mouse_window.y / scale + 14.0f, 2.0f), std::max(logical_height - box_height - 2.0f, 2.0f));
    const SDL_FRect box{left, top, box_width, box_height};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 255, 255, 225, 245);
    SDL_RenderFillRect(renderer, &box);
    Ui_DrawFrame(renderer, box, kUiBlack);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Text_Draw(platform, fonts, kDescriptionFamily, kDescriptionSize, 0, kSettingsBlackText, left + 6.0f,
                  top + 17.0f + 14.0f * static_cast<float>(k), lines[k]);
    }
}

void ExtraPrefsDialog_Draw(SdlPlatform& platform, TeskFontCache& fonts, const ExtraPrefsDialogLayout& layout,
                           const TeskExtraPrefs& working, const SettingsArrowTextures& arrows, int hover,
                           SDL_FPoint mouse_window, const std::function<void()>& redraw_behind) {
    SettingsDialog_DrawBehind(platform, redraw_behind);
    // Placed after the background, so that whatever placement the drawing behind used does not
    // carry over to the dialog.
    SettingsDialog_Place(platform, layout.rect.w, layout.rect.h);
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr || !layout.valid) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FillRect(renderer, layout.rect, kUiWhite);
    Ui_DrawFrame(renderer, layout.rect, kUiBlack);

    const SDL_FRect& title = layout.title_rect;
    if (title.w > 0.0f) {
        FillRect(renderer, title, kUiWhite);
        Ui_SetDrawColor(renderer, kUiBlack);
        SDL_RenderLine(renderer, title.x, title.y + title.h - 1.0f, title.x + title.w, title.y + title.h - 1.0f);
        Text_DrawCentered(platform, fonts, kFontFamilySystem, 18.0f, 0, kSettingsBlackText, title.x, title.x + title.w,
                          title.y + 17.0f, "Extra Prefs");
    }

    for (std::size_t k = 0; k < kExtraPrefsScaleRows.size(); ++k) {
        const ExtraPrefsScaleRow& row = kExtraPrefsScaleRows[k];
        const float baseline = row.top + 14.0f;
        Text_Draw(platform, fonts, kTextFamily, 12.0f, 0, kSettingsBlackText, kRowLeft, baseline, row.label);
        Text_DrawCentered(platform, fonts, kTextFamily, 12.0f, 0, kSettingsBlackText, 232.0f, kRowRight, baseline,
                          fmt::format("{:.2f}x", working.*row.field));
        DrawArrow(renderer, arrows.up.get(), SDL_FRect{214.0f, row.top, 11.0f, 9.0f}, true);
        DrawArrow(renderer, arrows.down.get(), SDL_FRect{214.0f, row.top + 9.0f, 11.0f, 9.0f}, false);
        // The index stands for the Mission Dialog Scale row; reordering kExtraPrefsScaleRows would
        // put this note under another scale.
        if (k == 1) {
            Text_Draw(platform, fonts, kTextFamily, 10.0f, 0, kSettingsGreyedText, kRowLeft, row.top + 26.0f,
                      "(multiplied by UI scale)");
        }
    }

    Ui_SetDrawColor(renderer, kSeparator);
    SDL_RenderLine(renderer, kRowLeft, 146.0f, kRowRight, 146.0f);
    Text_Draw(platform, fonts, kTextFamily, 14.0f, kFontStyleBold, kSettingsBlackText, kRowLeft, 168.0f, "Bug Fixes");

    for (std::size_t i = 0; i < kBugFixOptions.size(); ++i) {
        const BugFixOption& option = kBugFixOptions[i];
        const float top = ExtraPrefsDialog_OptionTop(i);
        if (hover == option.code) {
            FillRect(renderer, SDL_FRect{kRowLeft, top - 1.0f, kRowRight - kRowLeft, 19.0f}, kRowHighlight);
        }
        // Shows the working copy, so a click is visible in the next frame although the caller's
        // preferences have not changed yet.
        SettingsDialog_DrawCheckBox(renderer, kRowLeft, top, working.*option.field, false);
        Text_Draw(platform, fonts, kTextFamily, 12.0f, 0, kSettingsBlackText, 44.0f, top + 13.5f, option.title);
    }

    const SDL_FRect& ok = layout.ok_rect;
    const bool ok_hovered = hover == kExtraPrefsHitOk;
    // The two edge colours trade places under the pointer, which makes the button look pressed in.
    Ui_DrawBevelBox(renderer, ok, kUiMidGrey, ok_hovered ? kUiDarkerGrey : kUiLightGrey,
                    ok_hovered ? kUiLightGrey : kUiDarkerGrey);
    Ui_DrawFrame(renderer, ok, kUiBlack);
    Text_DrawCentered(platform, fonts, kTextFamily, 12.0f, 0, ok_hovered ? kSettingsWhiteText : kSettingsBlackText,
                      ok.x + 4.0f, ok.x + ok.w - 4.0f, ok.y + 14.0f, "OK");

    // Drawn last because the box may cover the options and the OK button. It gets the pointer in
    // window units, since it is laid out against the whole window and not the dialog.
    for (const BugFixOption& option : kBugFixOptions) {
        if (hover == option.code) {
            ExtraPrefsDialog_DrawDescription(platform, fonts, mouse_window, option.description);
        }
    }
}

// Edits a copy and redraws every frame until the dialog closes. OK, Return, Escape and a quit
// request all store and save the copy; there is no way out that discards it. The result therefore
// tells how the dialog ended (true for OK and Return) and not whether changes were kept. Without a
// valid layout it returns false before touching the preferences or the scales.
bool Menu_RunExtraPrefsDialog(SdlPlatform& platform, TeskFontCache& fonts, TeskExtraPrefs& extra_prefs,
                              const std::function<void()>& redraw_behind) {
    // Given the caller's current placement, so nothing moves at this point. It stays in scope up
    // to every return, because the loop places the dialog anew in each frame.
    PlacementScope caller_placement(platform, platform.placement);
    const ExtraPrefsDialogLayout layout = ExtraPrefsDialog_BuildLayout();
    if (!layout.valid) {
        Log_Todo("cancelled: Extra Prefs dialog chrome unavailable");
        return false;
    }
    // Loaded once and owned here for the whole loop; the drawing borrows plain pointers to them in
    // each frame.
    const SettingsArrowTextures arrows = SettingsDialog_LoadArrowTextures(platform);
    TeskExtraPrefs working = extra_prefs;
    ExtraPrefsDialog_ApplyScales(platform, working);
    Log_Info("opening Extra Prefs dialog (port-only)");

    while (true) {
        if (platform.QuitRequested()) {
            StoreAndSave(extra_prefs, working);
            return false;
        }
        // Repeated in each frame because a click on an arrow may have changed the scales since the
        // last one. It comes before the mouse is read, as the position is compared directly with
        // the layout.
        SettingsDialog_Place(platform, layout.rect.w, layout.rect.h);
        const SDL_FPoint mouse = platform.MousePosition();
        const int hover = ExtraPrefsDialog_HitTest(layout, mouse.x, mouse.y);
        ExtraPrefsDialog_Draw(platform, fonts, layout, working, arrows, hover,
                              SDL_FPoint{platform.mouse_window_x, platform.mouse_window_y}, redraw_behind);
        platform.Present();
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            if (event->kind == UiInputKind::Escape || event->kind == UiInputKind::Return) {
                StoreAndSave(extra_prefs, working);
                return event->kind == UiInputKind::Return;
            }
            if (event->kind != UiInputKind::Click) {
                continue;
            }
            // Read again for each click instead of reusing `hover`, which was worked out before
            // this frame was drawn.
            const SDL_FPoint at = platform.MousePosition();
            const int code = ExtraPrefsDialog_HitTest(layout, at.x, at.y);
            if (code == kExtraPrefsHitOk) {
                StoreAndSave(extra_prefs, working);
                return true;
            }
            for (const ExtraPrefsScaleRow& row : kExtraPrefsScaleRows) {
                if (code == row.up_code || code == row.down_code) {
                    // One comparison gives the direction: code 7 matches the mission row as its
                    // down code, so `up` is false and the scale drops by a step.
                    working.*row.field = ExtraPrefsDialog_StepScale(working.*row.field, code == row.up_code);
                    ExtraPrefsDialog_ApplyScales(platform, working);
                    Log_Info("extra prefs: applied ui={:.2f} flight={:.2f} mission={:.2f}", platform.ui_scale,
                             platform.flight_scene_scale, platform.mission_scale);
                }
            }
            for (const BugFixOption& option : kBugFixOptions) {
                if (code == option.code) {
                    // Flips the working copy alone; the caller's switches change when the dialog
                    // closes.
                    working.*option.field = !(working.*option.field);
                }
            }
        }
        platform.DelayFrame();
    }
}

}  // namespace game
