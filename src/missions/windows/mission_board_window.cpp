// The mission board.
#include "missions/windows/mission_board_window.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_text.hpp"
#include "missions/windows/mission_window_support.hpp"
#include "missions/windows/mission_windows.hpp"
#include "pilot/windows/player_info_window.hpp"
#include "platform/font_cache.hpp"
#include "platform/key_map.hpp"
#include "platform/picture_texture.hpp"
#include "platform/probe_publish.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "ui/render_clip_scope.hpp"
#include "ui/text_scroll_view.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

// This list supplies only the heading; the button labels are looked up in kUiLabelListId.
constexpr std::int16_t kMessageList = 2002;
// These codes are compared with Key events only. Return and Escape arrive as event kinds of their
// own and need no code here.
constexpr PcKeyCode kKeyUp = 97;
constexpr PcKeyCode kKeyDown = 102;
constexpr PcKeyCode kKeyTab = 15;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kHeadingColour{192, 192, 192, 255};
constexpr SDL_Color kDateColour{64, 64, 64, 255};
constexpr SDL_Color kStatusColour{192, 192, 192, 255};
constexpr float kSmallTextSize = 9.0f;
constexpr float kStatusTextSize = 11.0f;
constexpr float kTitleTextSize = 18.0f;
constexpr float kHeadingBaseline = 12.0f;
// Gap between the bottom edge of the description box and the y at which the status line is drawn.
constexpr float kStatusBelowDescription = 14.0f;

// The press edge of one window-opening key.
struct KeyEdge {
    // Key state at the previous call. It starts false, so a key that is already down at the first
    // call counts as a press.
    bool held = false;
    // Returns true only on the call that finds the key down after a call that found it up: up,
    // down, down, up, down gives true on the second and fifth calls. While an inner window runs
    // this is not called, so a key still held when that window closes does not open it again.
    bool Pressed(const SdlPlatform& platform, std::size_t action) {
        const bool now = KeyMap_IsActionDown(platform, action);
        const bool edge = now && !held;
        held = now;
        return edge;
    }
};

std::string MissionWord(std::int16_t definition) { return "Mission " + std::to_string(definition); }

// State of one run of the board. It keeps references to the platform, the game and the caller's
// redraw function, so it must not outlive them; RunBoard holds it as a local.
struct Board {
    Board(SdlPlatform& p, GameState& g, const std::function<void()>& behind)
        : platform(p), game(g), redraw_behind(behind) {}

    SdlPlatform& platform;
    GameState& game;
    // May be an empty function. DrawFrame then clears the window and draws the backdrop itself.
    const std::function<void()>& redraw_behind;
    MissionBbsLayout layout;
    // Either texture may be null; DrawFrame tests each before using it.
    std::unique_ptr<SdlTexture> backdrop;
    std::unique_ptr<SdlTexture> frame;
    ServicesButtonArt buttons;
    TeskFontCache fonts;
    // These three colours stay in force when the colour resource is not valid.
    TeskRgbColor list_text{255, 255, 255};
    TeskRgbColor list_background{0, 0, 0};
    TeskRgbColor list_selected{128, 0, 0};
    // Filled once when the board opens and not evaluated again, so row indices, the list's row
    // count and the selection keep matching while the board is up.
    MissionListEvaluation evaluation;
    TeskListControl list;
    // An index into Rows(), not a mission id. It is 0 even for an empty list, so test
    // HasSelection() before indexing with it.
    std::size_t selection = 0;
    // Empty until an acceptance is refused; DrawContents draws it only when it has text.
    std::string status;
    // What the texts read changes only with the selection, an inner window or an acceptance attempt;
    // they are made again then, not every frame.
    std::vector<std::string> row_labels;
    std::string title;
    // Already wrapped to the width of the description box, one entry for each drawn line.
    std::vector<std::string> description_lines;

    const std::vector<std::int16_t>& Rows() const { return evaluation.bbsMissions; }
    bool HasSelection() const { return selection < Rows().size(); }

    // Worked out from the current window size on every call, so the next DrawFrame follows a
    // resized window.
    Placement BoardPlacement() const {
        const FloatSize window = platform.WindowSize();
        return Placement_FitLogicalCanvas(layout.window.w, layout.window.h, window.width, window.height,
                                          platform.ui_scale);
    }

    void RefreshTexts();
    void Describe();
    void DrawFrame();
    void DrawContents();
    void PublishProbe();
    bool AcceptSelected();
};

// Makes one label for each row in row order, because DrawContents indexes row_labels with the row
// number. It must therefore run after the evaluation and before the first DrawContents.
void Board::RefreshTexts() {
    row_labels.clear();
    for (const std::int16_t definition : Rows()) {
        row_labels.push_back(MissionBbs_RowLabel(game, definition));
    }
    Describe();
}

// Rebuilds the title and description of the selected row. Both are cleared first, so that an early
// return cannot leave the previous mission's text on screen; the title is set before the
// description is looked up and stays when there is no description.
void Board::Describe() {
    title.clear();
    description_lines.clear();
    if (!HasSelection()) {
        return;
    }
    const std::int16_t definition = Rows()[selection];
    const MissionDef* def = MissionWindow_FindDefinition(game, definition);
    title = def == nullptr ? MissionWord(definition) : Text_ExpandTokens(game, def->name, true, definition);
    if (layout.description.w <= 0.0f) {
        return;
    }
    // The offer text is found by adding the definition id to a fixed base. When it is missing or
    // empty, the description box is drawn black without text.
    const std::optional<DescResource> desc =
        Resource_LoadDesc(static_cast<std::int16_t>(kMissionOfferTextBase + definition));
    if (!desc || desc->text.empty()) {
        return;
    }
    std::string text = desc->text;
    // Wrapping comes last because it has to measure the final text, after blocks have been
    // resolved and tokens replaced by words of other lengths.
    Text_ApplyConditionalBlocks(game, text);
    text = Text_ExpandTokens(game, text, true, definition);
    // The width is cut to whole pixels and kept at 1 or more, so 240.7 wraps at 240. The measuring
    // font and size must match those DrawContents uses, or lines would run past the box.
    description_lines =
        Text_WrapLines(text, std::max(static_cast<int>(layout.description.w), 1), [this](std::string_view line) {
            return fonts.TextWidth(kFontFamilyGeneva, kSmallTextSize, 0, line);
        });
}

// Paints what lies behind the board and then its frame. It leaves the board's placement set, which
// DrawContents and PublishProbe depend on, so it has to come first in each frame.
void Board::DrawFrame() {
    SDL_Renderer* renderer = platform.Renderer();
    if (redraw_behind) {
        redraw_behind();
    } else {
        const FloatSize window = platform.WindowSize();
        platform.SetPlacement(Placement_FitLogicalCanvas(window.width, window.height, window.width, window.height, 1.0f));
        if (renderer != nullptr) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
    }
    // Set only after the background is done, since the callback or the branch above may have left
    // another placement. It also precedes the renderer check, so PublishProbe maps correctly even
    // without a renderer.
    platform.SetPlacement(BoardPlacement());
    if (renderer == nullptr) {
        return;
    }
    // Centred on the board, not the window corner. A picture wider than the board gets a negative
    // x: width 640 on a board of 400 starts at -120.
    if (!redraw_behind && backdrop != nullptr) {
        float width = 0.0f;
        float height = 0.0f;
        SDL_GetTextureSize(backdrop->Get(), &width, &height);
        DrawTextureAt(platform, backdrop.get(), (layout.window.w - width) * 0.5f, (layout.window.h - height) * 0.5f);
    }
    const SDL_FRect box = MissionWindow_ToSdl(layout.window);
    // Without a frame picture, a filled and outlined box keeps the board readable.
    if (frame != nullptr) {
        SDL_RenderTexture(renderer, frame->Get(), nullptr, &box);
    } else {
        SDL_SetRenderDrawColor(renderer, 16, 40, 72, 255);
        SDL_RenderFillRect(renderer, &box);
        SDL_SetRenderDrawColor(renderer, 80, 140, 190, 255);
        SDL_RenderRect(renderer, &box);
    }
}

void Board::DrawContents() {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const std::string heading =
        Str_GetListEntry(kMessageList, kMissionBbsHeadingEntry).value_or(kMissionBbsHeadingFallback);
    Text_Draw(platform, fonts, kFontFamilyGeneva, kSmallTextSize, 0, kHeadingColour, layout.heading.x,
              layout.heading.y + kHeadingBaseline, heading);
    if (!Rows().empty()) {
        // Cuts rows that are only partly scrolled into view. The scope ends with this block, so
        // the scrollbar is drawn outside it.
        RenderClipScope clip(renderer, list.rect);
        for (std::size_t i = 0; i < Rows().size(); ++i) {
            const SDL_FRect row = list.RowRect(i);
            // Skips rows that lie wholly outside the list. With the list's top at 20 and rows 20
            // high, a row at y 0 is skipped, while one at y 10 is drawn and cut by the clip.
            if (row.y + row.h <= list.rect.y || row.y >= list.rect.y + list.rect.h) {
                continue;
            }
            DrawListRow(platform, fonts, row, row_labels[i], i == selection, list_text, list_background,
                        list_selected);
        }
    }
    DrawListScrollbar(platform, list, MissionWindow_ToSdl(layout.scrollbar));
    // The title box is optional: the layout counts as valid without it, and a width of 0 leaves it
    // out.
    if (layout.title.w > 0.0f) {
        const SDL_FRect box = MissionWindow_ToSdl(layout.title);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &box);
        if (HasSelection()) {
            Text_Draw(platform, fonts, kFontFamilyTimes, kTitleTextSize, 0, kWhite, layout.title.x,
                      layout.title.y + kTitleTextSize, title);
        }
    }
    // Draws a button face with its label on top, using the fallback word when the string list has
    // no such entry.
    const auto button = [&](const MissionRect& rect, std::uint16_t entry, const char* fallback) {
        if (rect.w > 0.0f) {
            buttons.DrawButton(platform, MissionWindow_ToSdl(rect), ButtonState::Normal);
            DrawButtonLabel(platform, fonts, MissionWindow_ToSdl(rect),
                            Str_GetListEntry(kUiLabelListId, entry).value_or(fallback), kWhite);
        }
    };
    button(layout.accept, kMissionBbsAcceptEntry, "Accept");
    button(layout.leave, kMissionBbsLeaveEntry, "Leave");
    if (layout.date.w > 0.0f) {
        Text_Draw(platform, fonts, kFontFamilyGeneva, kSmallTextSize, 0, kDateColour, layout.date.x,
                  layout.date.y + layout.date.h, GameDate_Format(game.date, true, game.date_prefix, game.date_suffix));
    }
    // Centred over the width of the description box, just below it.
    if (!status.empty()) {
        Text_DrawCentered(platform, fonts, kFontFamilyGeneva, kStatusTextSize, 0, kStatusColour, layout.description.x,
                          layout.description.x + layout.description.w,
                          layout.description.y + layout.description.h + kStatusBelowDescription, status);
    }
    if (layout.description.w > 0.0f) {
        const SDL_FRect box = MissionWindow_ToSdl(layout.description);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &box);
        if (HasSelection() && !description_lines.empty()) {
            RenderClipScope clip(renderer, box);
            // At least one pixel, so that lines do not all land on the same baseline if the font
            // reports no height.
            const auto step =
                std::max(static_cast<float>(fonts.LineHeight(kFontFamilyGeneva, kSmallTextSize, 0)), 1.0f);
            // The first baseline lies one text size below the top edge, which leaves room for the
            // letters inside the box.
            float baseline = box.y + kSmallTextSize;
            for (const std::string& line : description_lines) {
                // Text past the bottom is dropped; the description does not scroll. With a box 50
                // high and a step of 12, baselines at 9, 21, 33 and 45 are drawn and 57 ends the
                // loop.
                if (baseline > box.y + box.h) {
                    break;
                }
                Text_Draw(platform, fonts, kFontFamilyGeneva, kSmallTextSize, 0, kWhite, box.x, baseline, line);
                baseline += step;
            }
        }
    }
}

// Publishes the rectangles of the board's controls and visible rows, mapped through the current
// placement. Call it after DrawFrame, which sets that placement. The accept and leave buttons go
// out under the names "take" and "decline".
void Board::PublishProbe() {
    const Placement& placed = platform.placement;
    std::vector<ProbeElement> elements{
        ProbeElement{"window", placed.MapRect(MissionWindow_ToSdl(layout.window))},
        ProbeElement{"list", placed.MapRect(MissionWindow_ToSdl(layout.list))},
        ProbeElement{"take", placed.MapRect(MissionWindow_ToSdl(layout.accept))},
        ProbeElement{"decline", placed.MapRect(MissionWindow_ToSdl(layout.leave))},
        ProbeElement{"description", placed.MapRect(MissionWindow_ToSdl(layout.description))}};
    for (std::size_t i = 0; i < Rows().size(); ++i) {
        SDL_FRect row = list.RowRect(i);
        // The same test as in DrawContents, so a row is published only when it is also drawn.
        if (row.y + row.h <= list.rect.y || row.y >= list.rect.y + list.rect.h) {
            continue;
        }
        // Trims a partly hidden row to its visible part: with the list's top at 20, a row at y 10
        // and 20 high is published at y 20 with height 10.
        const float top = std::max(row.y, list.rect.y);
        const float bottom = std::min(row.y + row.h, list.rect.y + list.rect.h);
        row.y = top;
        row.h = bottom - top;
        elements.push_back(ProbeElement{"mission." + std::to_string(Rows()[i]), placed.MapRect(row)});
    }
    Probe_PublishScreen(platform, "mission_bbs", std::move(elements));
}

// Returns true when the mission was taken, upon which RunBoard closes the board. After a refusal
// the status line is set and the board stays open.
bool Board::AcceptSelected() {
    if (!HasSelection()) {
        return false;
    }
    const bool accepted =
        Mission_Accept(game, Rows()[selection], MakeAcceptanceSink(platform, game, redraw_behind));
    if (!accepted) {
        status = kMissionBbsRefusedText;
    }
    // The briefing and the scripts may change what the texts read.
    RefreshTexts();
    return accepted;
}

// Sets up the board and runs its loop until the player leaves, accepts a mission or quits. Quit is
// returned when the program is to end; the other exits, including an unusable layout, return
// BackToMenu.
LandedExit RunBoard(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                    const std::function<void()>& redraw_behind) {
    // Declared before the board so that it is destroyed after it, on every return path.
    MissionDialogScope dialog_scope(game);
    Board b(platform, game, redraw_behind);
    b.backdrop = Pict_LoadTexture(platform, kMissionBbsBackdropPict);
    b.frame = Pict_LoadTexture(platform, kMissionBbsFramePict);
    b.buttons.Load(platform);
    b.layout = MissionBbs_LoadLayout();
    const ColrStyle style = Resource_LoadColr();
    if (style.valid) {
        b.list_text = style.list_text;
        b.list_background = style.list_background;
        b.list_selected = style.list_selected;
    }
    // Checked before missions are evaluated, so a board that cannot be shown has no further work
    // done for it.
    if (!b.layout.valid) {
        return LandedExit::BackToMenu;
    }
    platform.SetPlacement(b.BoardPlacement());
    b.evaluation = Mission_EvaluateAvailableMissions(game);
    b.list.rect = MissionWindow_ToSdl(b.layout.list);
    b.list.row_height = kMissionBbsRowHeight;
    // Must equal the number of rows in the evaluation, because rows hit or scrolled to through the
    // list are used as indices into Rows().
    b.list.row_count = b.Rows().size();
    b.list.first_visible_row = 0;
    Log_Info("mission BBS opened at stellar {}: {} available rows (first id {})", stellar_id, b.Rows().size(),
             b.Rows().empty() ? -1 : b.Rows().front());
    if (platform.QuitRequested()) {
        return LandedExit::Quit;
    }
    // Needed before the loop: the first DrawContents would otherwise index an empty row_labels.
    b.RefreshTexts();

    KeyEdge starmap_key;
    KeyEdge player_info_key;
    KeyEdge mission_info_key;
    while (true) {
        // Tested at the top of each pass, so a message staged during the previous pass closes the
        // board before another frame is drawn.
        if (!game.staged_message.empty()) {
            return LandedExit::BackToMenu;
        }
        b.DrawFrame();
        b.DrawContents();
        b.PublishProbe();
        platform.Present();
        // Handles all waiting events before the next frame, so several moves can add up in one
        // pass. An event that closes the board returns at once and leaves later ones unpolled.
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            const SDL_FPoint mouse = platform.MousePosition();
            const MissionBbsDecision decision = MissionBbs_DecideEvent(*event, b.layout, b.list, mouse);
            switch (decision.action) {
                case MissionBbsAction::None:
                    break;
                case MissionBbsAction::Accept:
                    if (b.AcceptSelected()) {
                        return LandedExit::BackToMenu;
                    }
                    break;
                case MissionBbsAction::Move:
                    if (!b.Rows().empty()) {
                        b.selection = MissionBbs_StepSelection(b.selection, decision.amount, b.Rows().size());
                        // Keeps the selected row in view, also when the selection wraps from one
                        // end to the other.
                        b.list.ScrollToRow(static_cast<std::int32_t>(b.selection));
                        // A new selection changes only the title and description; the row labels
                        // stay as they are.
                        b.Describe();
                    }
                    break;
                case MissionBbsAction::Scroll:
                    // Moves only the view. The selection stays where it is and may scroll out of
                    // sight.
                    b.list.ScrollBy(decision.amount);
                    break;
                case MissionBbsAction::Select:
                    // Clicking the row that is already selected skips loading and wrapping its
                    // text again.
                    if (static_cast<std::size_t>(decision.amount) != b.selection) {
                        b.selection = static_cast<std::size_t>(decision.amount);
                        b.Describe();
                    }
                    break;
                case MissionBbsAction::Leave:
                    return LandedExit::BackToMenu;
            }
        }
        // The window-opening keys are polled as key states once a pass, after the events, and each
        // inner window runs to its end before the board goes on.
        if (starmap_key.Pressed(platform, kMissionStarmapAction)) {
            // With an empty list there is no mission to point at, and -1 is passed as the
            // destination.
            const std::int16_t destination =
                b.HasSelection() ? MissionWindow_DefinitionDestination(game, b.Rows()[b.selection]) : std::int16_t{-1};
            if (MissionWindow_RunStarmap(platform, game, destination)) {
                return LandedExit::Quit;
            }
            b.RefreshTexts();
        }
        if (player_info_key.Pressed(platform, kMissionPlayerInfoAction)) {
            TeskPlayerInfo_RunWindow(platform, game, redraw_behind);
            b.RefreshTexts();
        }
        // Pressed() has to stay on the left: it records the key state on every pass, and with the
        // operands swapped it would be skipped whenever no mission is listed.
        if (mission_info_key.Pressed(platform, kMissionInfoAction) && MissionWindow_HasListedMission(game)) {
            TeskMission_RunMissionInfoWindow(platform, audio, game, redraw_behind);
            b.RefreshTexts();
        }
        platform.DelayFrame();
        if (platform.QuitRequested()) {
            return LandedExit::Quit;
        }
    }
}

}  // namespace

// Builds the layout from dialog items by their number. The window keeps only the dialog's size and
// starts at 0,0, so left 100 and right 500 give x 0 and width 400.
MissionBbsLayout MissionBbs_LayoutFromItems(const DlogResource& dlog, const std::vector<DitlItem>& items) {
    MissionBbsLayout layout;
    layout.window = MissionRect{0.0f, 0.0f, static_cast<float>(dlog.right) - static_cast<float>(dlog.left),
                                static_cast<float>(dlog.bottom) - static_cast<float>(dlog.top)};
    layout.accept = MissionWindow_ItemRect(items, 1);
    layout.list = MissionWindow_ItemRect(items, 2);
    layout.scrollbar = MissionWindow_ItemRect(items, 3);
    layout.description = MissionWindow_ItemRect(items, 4);
    layout.title = MissionWindow_ItemRect(items, 5);
    layout.leave = MissionWindow_ItemRect(items, 7);
    layout.heading = MissionWindow_ItemRect(items, 8);
    layout.date = MissionWindow_ItemRect(items, 11);
    // A width of 0 counts as absent. The scrollbar and title may be absent; the list needs a
    // height as well, since its rows are placed and clipped by it.
    layout.valid = layout.list.w > 0.0f && layout.list.h > 0.0f && layout.accept.w > 0.0f && layout.leave.w > 0.0f &&
                   layout.description.w > 0.0f && layout.heading.w > 0.0f && layout.date.w > 0.0f;
    return layout;
}

// Loads the dialog and then the item list it names. Callers must test valid before using the
// result, because an incomplete layout is logged but still returned.
MissionBbsLayout MissionBbs_LoadLayout() {
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kMissionBbsDialogId);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(dlog->ditl_id);
    }
    if (!dlog || !items) {
        Log_Todo("Mission BBS DLOG/DITL 0x3ee unavailable; refusing to use synthetic layout");
        return {};
    }
    MissionBbsLayout layout = MissionBbs_LayoutFromItems(*dlog, *items);
    if (!layout.valid) {
        Log_Todo("Mission BBS DITL 0x3ee is missing a required control rect");
    }
    return layout;
}

// Turns one input event into a decision without changing anything; RunBoard carries it out. The
// amount is a signed step for Move, a signed number of rows for Scroll, a row index for Select and
// 0 for Accept and Leave.
MissionBbsDecision MissionBbs_DecideEvent(const UiInputEvent& event, const MissionBbsLayout& layout,
                                          const TeskListControl& list, SDL_FPoint mouse) {
    switch (event.kind) {
        case UiInputKind::Char:
            // Lower-cased first, so the letters work with Shift or Caps Lock too.
            switch (std::tolower(event.character)) {
                case 'a':
                    return {MissionBbsAction::Accept, 0};
                case 'j':
                    return {MissionBbsAction::Move, 1};
                case 'k':
                    return {MissionBbsAction::Move, -1};
                case 'l':
                case 'q':
                    return {MissionBbsAction::Leave, 0};
                default:
                    return {};
            }
        case UiInputKind::Key:
            if (event.key_code == kKeyTab || event.key_code == kKeyDown) {
                return {MissionBbsAction::Move, 1};
            }
            if (event.key_code == kKeyUp) {
                return {MissionBbsAction::Move, -1};
            }
            return {};
        case UiInputKind::Return:
            return {MissionBbsAction::Accept, 0};
        case UiInputKind::Escape:
            return {MissionBbsAction::Leave, 0};
        // Only clicks go on to the hit tests below; the other kinds have returned by then.
        case UiInputKind::Click:
            break;
        default:
            return {};
    }
    switch (list.HitTestScrollbar(MissionWindow_ToSdl(layout.scrollbar), mouse.x, mouse.y)) {
        case ScrollbarPart::UpArrow:
            return {MissionBbsAction::Scroll, -1};
        case ScrollbarPart::DownArrow:
            return {MissionBbsAction::Scroll, 1};
        case ScrollbarPart::TrackAbove:
            return {MissionBbsAction::Scroll, -list.RowsPerPage()};
        case ScrollbarPart::TrackBelow:
            return {MissionBbsAction::Scroll, list.RowsPerPage()};
        // A click on the thumb is consumed without effect, so it cannot fall through to the list
        // or buttons.
        case ScrollbarPart::Thumb:
            return {};
        case ScrollbarPart::None:
            break;
    }
    if (layout.list.Contains(mouse.x, mouse.y)) {
        // When no row lies under the point, the click goes on to the button tests.
        if (const std::optional<std::size_t> row = list.RowAtPoint(mouse.x, mouse.y)) {
            return {MissionBbsAction::Select, static_cast<std::int32_t>(*row)};
        }
    }
    if (layout.accept.Contains(mouse.x, mouse.y)) {
        return {MissionBbsAction::Accept, 0};
    }
    if (layout.leave.Contains(mouse.x, mouse.y)) {
        return {MissionBbsAction::Leave, 0};
    }
    return {};
}

// Steps the selection and wraps at both ends: with 5 rows, 4 plus 1 gives 0 and 0 minus 1 gives 4.
// A longer step past an end also lands on the first or last row and carries no remainder: 3 plus 4
// gives 0. With no rows the selection comes back unchanged.
std::size_t MissionBbs_StepSelection(std::size_t selection, std::int32_t step, std::size_t count) {
    if (count == 0) {
        return selection;
    }
    // Computed in signed 64 bits, because stepping back from 0 in an unsigned type would give a
    // huge value instead of -1.
    const std::int64_t next = static_cast<std::int64_t>(selection) + step;
    if (next < 0) {
        return count - 1;
    }
    if (next >= static_cast<std::int64_t>(count)) {
        return 0;
    }
    return static_cast<std::size_t>(next);
}

// Falls back to "Mission" and the id both for an unknown definition and for an empty name, so no
// row is blank for lack of a name.
std::string MissionBbs_RowLabel(const GameState& game, std::int16_t definition) {
    const MissionDef* def = MissionWindow_FindDefinition(game, definition);
    if (def == nullptr || def->name.empty()) {
        return MissionWord(definition);
    }
    return Text_ExpandTokens(game, def->name, true, definition);
}

LandedExit RunMissionBbsDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                               const std::function<void()>& redraw) {
    // Takes the caller's placement before RunBoard sets its own, and lives until RunBoard has
    // returned by whichever path.
    PlacementScope caller_placement(platform, platform.placement);
    return RunBoard(platform, audio, game, stellar_id, redraw);
}

}  // namespace game
