// The player-info window: its layout, the page drawing, the buttons and the modal loop.
#include "pilot/windows/player_info_window.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_render.h>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "flight/weapon_banks.hpp"
#include "platform/font_cache.hpp"
#include "platform/key_map.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"
#include "ui/prompts.hpp"
#include "ui/render_clip_scope.hpp"

namespace game {

namespace {

// Shows a modal window of four pages about the player and reports whether the player asked to
// jettison cargo. Opening loads the layout, builds all texts once, enlarges the layout to fit the
// longest page, and then loads labels and art. One PlayerInfoWindow holds that state; input
// changes its page and its close and jettison flags, and Draw renders whatever they say. Draw does
// not present the frame, so its callers do. The layout must be enlarged before the first Draw,
// since drawing and hit tests use the same rectangles.
constexpr std::size_t kTextViewItem = 6;
// Item numbers count from 1 and are indexed by button. Item 6 is skipped because it is the text
// view. Buttons 1 to 4 double as page numbers, which DrawButtons and Activate rely on.
constexpr std::array<std::size_t, kPlayerInfoButtonCount> kButtonItems = {1, 2, 3, 4, 5, 7};
// Parallel to kButtonItems: entry 36 labels button 1, which is item 2. Both tables must keep the
// same order.
constexpr std::array<std::uint16_t, kPlayerInfoButtonCount> kButtonLabelEntries = {5, 36, 37, 38, 39, 61};
constexpr int kPageCount = 4;
constexpr std::uint16_t kJettisonPromptEntry = 291;

constexpr SDL_Color kDialogFill{16, 40, 72, 255};
constexpr SDL_Color kLabelGrey{192, 192, 192, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr float kTextSize = 9.0f;
constexpr float kLineHeight = 11.0f;
// This is 1/128. A death countdown above it keeps the window from opening; a remainder at or below
// it counts as none.
constexpr float kDeathThreshold = 0.0078125f;

constexpr PcKeyCode kKeyTab = 15;
constexpr PcKeyCode kKeyLeftShift = 42;
constexpr PcKeyCode kKeyRightShift = 54;

// Drawing a pressed button while the mouse is tracked never takes longer than this many events.
constexpr int kMaxTrackedEvents = 4096;

// Right and bottom are edges, not sizes: an item from left 10 to right 70 becomes 60 wide.
SDL_FRect ItemRect(const DitlItem& item) {
    return SDL_FRect{static_cast<float>(item.left), static_cast<float>(item.top),
                     static_cast<float>(item.right - item.left), static_cast<float>(item.bottom - item.top)};
}

// All four edges count as inside, so a point on an edge shared by two buttons lies in both, and
// ButtonAt then returns the lower index.
bool ContainsWithEdges(const SDL_FRect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

void FillRect(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, &rect);
}

// A missing texture counts as height 0, which lets DrawBackdrop do its arithmetic without special
// cases.
float TextureHeight(const SdlTexture* texture) {
    float w = 0.0f;
    float h = 0.0f;
    if (texture == nullptr || !SDL_GetTextureSize(texture->Get(), &w, &h)) {
        return 0.0f;
    }
    return h;
}

// Events other than the poll's own end marker are waiting.
bool EventsQueued() {
    // The two ranges leave out just the sentinel. If it were counted, a queue holding nothing else
    // would look busy and HandleClick would keep polling up to its limit.
    return SDL_HasEvents(SDL_EVENT_FIRST, SDL_EVENT_POLL_SENTINEL - 1) ||
           SDL_HasEvents(SDL_EVENT_POLL_SENTINEL + 1, SDL_EVENT_LAST);
}

// Throws waiting input away. It runs before the first frame and after the last, so clicks and keys
// do not carry over into the window or out of it.
void DrainEvents(SdlPlatform& platform) {
    while (platform.PollEvent()) {
    }
}

// Everything one opening holds; released when the window returns.
struct PlayerInfoWindow {
    PlayerInfoWindow(SdlPlatform& p, GameState& g, const std::function<void()>& behind, const PlayerInfoLayout& l,
                     PlayerInfoPageTexts t)
        : platform(p), game(g), redraw_behind(behind), layout(l), texts(std::move(t)) {}

    SdlPlatform& platform;
    GameState& game;
    // Held by reference, so the caller's function must outlive the window. It may be empty; Draw
    // then clears to black instead.
    const std::function<void()>& redraw_behind;
    // The window's own copy, because PlayerInfo_GrowToFit changes it after construction.
    PlayerInfoLayout layout;
    PlayerInfoPageTexts texts;
    std::array<std::string, kPlayerInfoButtonCount> labels;
    // Top, middle and bottom piece, in that order; a piece that could not be loaded stays null and
    // is not drawn.
    std::array<std::unique_ptr<SdlTexture>, 3> backdrop;
    ServicesButtonArt button_art;
    TeskFontCache fonts;
    // Runs from 1 to 4: General, cargo, extras, ranks.
    int page = 1;
    // Read once at opening, like the texts.
    bool has_cargo = false;
    bool key_released = false;
    bool close = false;
    bool jettison = false;

    // Asked both when drawing and when activating, so the button cannot act while it is not shown.
    // ButtonAt does not ask and still reports its rectangle.
    bool ShowsJettison() const { return page == kPlayerInfoCargoPage && has_cargo; }
    void Draw(int pressed);
    void DrawBackdrop();
    void DrawButtons(int pressed);
    void DrawGeneralPage();
    void DrawRow(float baseline, float label_x, float value_x, const std::string& label, const std::string& value);
    void DrawTextPage(const std::string& text, const std::string& empty_message);
    int ButtonAt(float x, float y) const;
    void HandleClick();
    void Activate(int button);
};

// `pressed` is the index of the button held down, or -1 for none. The whole scene is repainted
// each time, which also lets the confirm dialog use this as its background.
void PlayerInfoWindow::Draw(int pressed) {
    SDL_Renderer* renderer = platform.Renderer();
    if (redraw_behind) {
        redraw_behind();
    } else {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    const FloatSize window = platform.WindowSize();
    // Computed on every draw, so a resized window is followed. It comes after redraw_behind so
    // that any placement set there does not apply to this dialog.
    platform.SetPlacement(Placement_FitRect(SDL_FRect{0.0f, 0.0f, window.width, window.height}, layout.dialog.w,
                                            layout.dialog.h, platform.ui_scale));
    // The plain fill shows through wherever a backdrop piece is missing.
    FillRect(renderer, layout.dialog, kDialogFill);
    DrawBackdrop();
    switch (page) {
        case 1:
            DrawGeneralPage();
            break;
        case 2:
            DrawTextPage(texts.cargo, texts.cargo_empty);
            break;
        case 3:
            DrawTextPage(texts.extras, texts.extras_empty);
            break;
        default:
            DrawTextPage(texts.ranks, texts.ranks_empty);
            break;
    }
    DrawButtons(pressed);
}

// The top and bottom pieces keep their own height and the middle one is stretched between them. In
// a dialog 300 high with pieces of 40 and 30, the middle starts at 40 and is 230 high. If the
// outer two need more than the dialog has, the middle shrinks to 0 rather than going negative.
void PlayerInfoWindow::DrawBackdrop() {
    SDL_Renderer* renderer = platform.Renderer();
    const SDL_FRect& d = layout.dialog;
    const float top_height = TextureHeight(backdrop[0].get());
    const float bottom_height = TextureHeight(backdrop[2].get());
    if (backdrop[0]) {
        const SDL_FRect dst{d.x, d.y, d.w, top_height};
        SDL_RenderTexture(renderer, backdrop[0]->Get(), nullptr, &dst);
    }
    if (backdrop[2]) {
        const SDL_FRect dst{d.x, d.y + d.h - bottom_height, d.w, bottom_height};
        SDL_RenderTexture(renderer, backdrop[2]->Get(), nullptr, &dst);
    }
    if (backdrop[1]) {
        const SDL_FRect dst{d.x, d.y + top_height, d.w, std::max(0.0f, d.h - top_height - bottom_height)};
        SDL_RenderTexture(renderer, backdrop[1]->Get(), nullptr, &dst);
    }
}

void PlayerInfoWindow::DrawButtons(int pressed) {
    const bool show_jettison = ShowsJettison();
    for (int b = 0; b < static_cast<int>(kPlayerInfoButtonCount); ++b) {
        if (b == kPlayerInfoJettisonButton && !show_jettison) {
            continue;
        }
        const SDL_FRect& rect = layout.buttons[static_cast<std::size_t>(b)];
        // The current page's tab stays lit while another button is pressed, so two can be
        // highlighted at once. With `pressed` at -1 only the tab is.
        const bool highlighted = b == pressed || (b >= 1 && b <= kPageCount && b == page);
        button_art.DrawButton(platform, rect, highlighted ? ButtonState::Highlighted : ButtonState::Normal);
        Text_DrawCentered(platform, fonts, kButtonLabelFamily, kButtonLabelSize, 0, kWhite, rect.x, rect.x + rect.w,
                          Button_LabelBaseline(rect), labels[static_cast<std::size_t>(b)]);
    }
}

// The x offsets count from the left edge of the text view, while the baseline is already an
// absolute position.
void PlayerInfoWindow::DrawRow(float baseline, float label_x, float value_x, const std::string& label,
                               const std::string& value) {
    const float left = layout.text_view.x;
    Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kLabelGrey, left + label_x, baseline, label);
    Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kWhite, left + value_x, baseline, value);
}

void PlayerInfoWindow::DrawGeneralPage() {
    for (std::size_t k = 0; k < texts.general.size(); ++k) {
        const PlayerInfoRow& row = texts.general[k];
        // Rows are 16 apart: row 0 sits 12 below the top of the view and row 8 sits 140 below it.
        const float baseline = layout.text_view.y + 12.0f + 16.0f * static_cast<float>(k);
        DrawRow(baseline, 5.0f, 80.0f, row.left_label, row.left_value);
        DrawRow(baseline, 205.0f, 280.0f, row.right_label, row.right_value);
    }
}

void PlayerInfoWindow::DrawTextPage(const std::string& text, const std::string& empty_message) {
    const SDL_FRect& view = layout.text_view;
    if (text.empty()) {
        Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kLabelGrey, view.x + 5.0f, view.y + 55.0f,
                  empty_message);
        return;
    }
    // The text starts 6 in from the left, so taking 12 off leaves the same margin on the right.
    // PlayerInfo_GrowToFit must wrap at this same width, or its line count would not match what is
    // drawn.
    const std::vector<std::string> lines = PlayerInfo_WrapLines(fonts, text, view.w - 12.0f);
    // No scrolling: lines below the view are clipped.
    const RenderClipScope clip(platform.Renderer(), view);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float baseline = view.y + 11.0f + kLineHeight * static_cast<float>(i);
        if (baseline - kLineHeight > view.y + view.h) {
            break;
        }
        Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kWhite, view.x + 6.0f, baseline, lines[i]);
    }
}

int PlayerInfoWindow::ButtonAt(float x, float y) const {
    for (int b = 0; b < static_cast<int>(kPlayerInfoButtonCount); ++b) {
        if (ContainsWithEdges(layout.buttons[static_cast<std::size_t>(b)], x, y)) {
            return b;
        }
    }
    return -1;
}

// Shows the button pressed, follows the pointer for as long as events are queued, and activates
// the button only if the pointer is still over it at the end. Moving off before then calls the
// click off.
void PlayerInfoWindow::HandleClick() {
    const SDL_FPoint mouse = platform.MousePosition();
    const int button = ButtonAt(mouse.x, mouse.y);
    if (button < 0) {
        return;
    }
    Draw(button);
    platform.Present();
    bool over = true;
    for (int tracked = 0; tracked < kMaxTrackedEvents && EventsQueued(); ++tracked) {
        // The event itself is dropped; polling serves to bring the mouse position up to date. Keys
        // pressed during tracking are lost with it.
        platform.PollEvent();
        const SDL_FPoint now = platform.MousePosition();
        const bool still_over = ContainsWithEdges(layout.buttons[static_cast<std::size_t>(button)], now.x, now.y);
        // Repaints only when the pointer crosses the button's edge, not on every event.
        if (still_over != over) {
            over = still_over;
            Draw(over ? button : -1);
            platform.Present();
        }
    }
    if (over) {
        Activate(button);
    }
}

// Only changes flags and the page; the main loop picks them up. A button that matches no branch,
// such as a hidden jettison button, does nothing.
void PlayerInfoWindow::Activate(int button) {
    if (button == kPlayerInfoDoneButton) {
        close = true;
    } else if (button >= 1 && button <= kPageCount) {
        page = button;
    } else if (button == kPlayerInfoJettisonButton && ShowsJettison()) {
        const std::string prompt =
            Str_GetListEntry(kPlayerInfoStringList, kJettisonPromptEntry).value_or(std::string());
        if (RunConfirmDialog(platform, fonts, prompt, [this] { Draw(-1); })) {
            // Records the request and closes. The cargo is not touched here; the caller learns of
            // it through the result.
            jettison = true;
            close = true;
        }
    }
}

}  // namespace

// Gives rectangles relative to the dialog's own top left corner, since Draw places the dialog
// itself and needs only its size from the DLOG. Any missing part gives no layout, and the window
// then does not open.
std::optional<PlayerInfoLayout> PlayerInfo_LoadLayout() {
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kPlayerInfoDialogId);
    const std::optional<std::vector<DitlItem>> items =
        dlog ? Resource_LoadDitl(dlog->ditl_id) : std::optional<std::vector<DitlItem>>();
    if (!dlog || !items) {
        Log_Todo("player-info: DLOG/DITL 0x3f9 unavailable; window skipped");
        return std::nullopt;
    }
    if (items->size() < kTextViewItem) {
        Log_Todo("player-info: DITL 0x3f9 entry 6 (text view) missing");
        return std::nullopt;
    }
    PlayerInfoLayout layout;
    layout.dialog = SDL_FRect{0.0f, 0.0f, static_cast<float>(dlog->right - dlog->left),
                              static_cast<float>(dlog->bottom - dlog->top)};
    layout.text_view = ItemRect((*items)[kTextViewItem - 1]);
    for (std::size_t b = 0; b < kPlayerInfoButtonCount; ++b) {
        const std::size_t item = kButtonItems[b];
        // The check above already guarantees six items, so of the numbers in kButtonItems only 7
        // can fail here.
        if (items->size() < item) {
            Log_Todo("player-info: DITL 0x3f9 tab entry {} missing", item);
            return std::nullopt;
        }
        layout.buttons[b] = ItemRect((*items)[item - 1]);
    }
    return layout;
}

// Fills lines greedily, word by word. If "two ion" fits the width but "two ion cannons" does not,
// the result is "two ion" and "cannons". Every paragraph gives at least one line, so an empty one
// shows as a blank line and even an empty text returns one. Callers therefore test for empty text
// themselves.
std::vector<std::string> PlayerInfo_WrapLines(TeskFontCache& fonts, std::string_view text, float width) {
    const auto measure = [&fonts](std::string_view s) {
        return static_cast<float>(fonts.TextWidth(kFontFamilyGeneva, kTextSize, 0, s));
    };
    std::vector<std::string> lines;
    std::size_t paragraph_start = 0;
    while (true) {
        const std::size_t paragraph_end = text.find(kPlayerInfoParagraphBreak, paragraph_start);
        const std::string_view paragraph =
            text.substr(paragraph_start, paragraph_end == std::string_view::npos ? std::string_view::npos
                                                                                 : paragraph_end - paragraph_start);
        std::string line;
        std::size_t word_start = 0;
        while (true) {
            const std::size_t word_end = paragraph.find(' ', word_start);
            const std::string_view word =
                paragraph.substr(word_start, word_end == std::string_view::npos ? std::string_view::npos
                                                                                 : word_end - word_start);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // A word is wrapped only when something already stands on the line. One wider than the
            // view gets a line of its own and runs over; without the first test an empty line
            // would be pushed before it.
            if (!line.empty() && measure(candidate) > width) {
                lines.push_back(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            if (word_end == std::string_view::npos) {
                break;
            }
            // Two spaces in a row give an empty word, which keeps the second space inside a line.
            // Spaces at the start of a line are dropped.
            word_start = word_end + 1;
        }
        lines.push_back(std::move(line));
        if (paragraph_end == std::string_view::npos) {
            break;
        }
        // After a break that ends the text this start equals the text's length, which substr
        // accepts, and a last empty line follows.
        paragraph_start = paragraph_end + 1;
    }
    return lines;
}

// Enlarges the layout for the longest of the three text pages, so switching pages does not resize
// the dialog. It never shrinks anything.
void PlayerInfo_GrowToFit(TeskFontCache& fonts, const PlayerInfoPageTexts& texts, PlayerInfoLayout& layout) {
    const float view_height = layout.text_view.h;
    float grow = 0.0f;
    for (const std::string* text : {&texts.cargo, &texts.extras, &texts.ranks}) {
        float need = 4.0f - view_height;
        if (!text->empty()) {
            const auto lines = PlayerInfo_WrapLines(fonts, *text, layout.text_view.w - 12.0f).size();
            // Ten lines in a view 100 high need 110 + 17 - 100 + 4 = 31 more. Once the view is 131
            // high the same sum gives 0, so a second call changes nothing.
            need = static_cast<float>(lines) * kLineHeight + 17.0f - view_height + 4.0f;
        }
        grow = std::max(grow, need);
    }
    if (grow <= 0.0f) {
        return;
    }
    layout.text_view.h += grow;
    layout.dialog.h += grow;
    // These two buttons move down with the dialog's bottom edge; the four page tabs keep their
    // place.
    layout.buttons[kPlayerInfoDoneButton].y += grow;
    layout.buttons[kPlayerInfoJettisonButton].y += grow;
}

PlayerInfoWindowResult TeskPlayerInfo_RunWindow(SdlPlatform& platform, GameState& game,
                                                const std::function<void()>& redraw_behind) {
    const PlacementScope placement(platform, platform.placement);
    // A collapsed jump leaves the timer below 0: only a running jump (above 0) keeps the window shut.
    if (game.player->hyperspace_jump_timer > 0.0f || game.player->death_countdown > kDeathThreshold) {
        return {};
    }
    // Must run before the page texts are built, since those list the outfits the player holds and
    // are not rebuilt while the window is open.
    Player_SyncWeaponOutfitsFromBanks(game);
    std::optional<PlayerInfoLayout> layout = PlayerInfo_LoadLayout();
    if (!layout) {
        return {};
    }

    PlayerInfoWindow window(platform, game, redraw_behind, *layout, PlayerInfo_BuildPageTexts(game));
    // Works on the window's copy of the layout and measures with the same font cache that draws,
    // so the measured lines are the drawn ones.
    PlayerInfo_GrowToFit(window.fonts, window.texts, window.layout);
    for (std::size_t b = 0; b < kPlayerInfoButtonCount; ++b) {
        window.labels[b] = Str_UiLabelOrDefault(kButtonLabelEntries[b], "?");
    }
    // Missing art is logged but does not stop the window; the same goes for the backdrop below.
    if (!window.button_art.Load(platform)) {
        Log_Warn("player-info: three-state button art unavailable");
    }
    bool backdrop_complete = true;
    // The order must match the indices DrawBackdrop uses: 0 top, 1 middle, 2 bottom.
    const std::array<std::int16_t, 3> picts = {kPlayerInfoBackdropTopPict, kPlayerInfoBackdropMiddlePict,
                                               kPlayerInfoBackdropBottomPict};
    for (std::size_t i = 0; i < picts.size(); ++i) {
        window.backdrop[i] = Pict_LoadTexture(platform, picts[i]);
        backdrop_complete = backdrop_complete && window.backdrop[i] != nullptr;
    }
    if (!backdrop_complete) {
        Log_Todo("player-info: backdrop PICTs 0x2146-0x2148 incomplete; drawing a filled placeholder");
    }
    window.has_cargo = Player_HasAnyCargo(game);
    DrainEvents(platform);
    // Sets this dialog's placement before the loop handles its first events, which it does ahead
    // of its own Draw.
    window.Draw(-1);

    while (!window.close && !platform.QuitRequested()) {
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            if (event->kind == UiInputKind::Key && event->key_code == kKeyTab) {
                const bool back = platform.IsKeyHeld(kKeyLeftShift) || platform.IsKeyHeld(kKeyRightShift);
                // Both directions wrap within 1..4. Forward, 4 gives 4 % 4 + 1 = 1. Back, 1 gives
                // (1 + 4 - 2) % 4 + 1 = 4; adding the page count first keeps the left side of %
                // from going negative.
                window.page = back ? (window.page + kPageCount - 2) % kPageCount + 1 : window.page % kPageCount + 1;
            } else if (event->kind == UiInputKind::Return || event->kind == UiInputKind::Escape) {
                window.close = true;
            } else if (event->kind == UiInputKind::Click) {
                window.HandleClick();
            }
            // Events still queued after a close are not handled; the drain after the loop discards
            // them.
            if (window.close) {
                break;
            }
        }
        if (window.close) {
            break;
        }
        // The key that opened the window closes it only after it has been let go.
        if (!KeyMap_IsActionDown(platform, kPlayerInfoKeySlot)) {
            window.key_released = true;
        } else if (window.key_released) {
            // Ends the loop without a jettison request, since a confirmed one sets `close` and
            // leaves earlier.
            break;
        }
        window.Draw(-1);
        platform.Present();
        platform.DelayFrame();
    }
    DrainEvents(platform);
    PlayerInfoWindowResult result;
    result.jettison_requested = window.jettison;
    return result;
}

}  // namespace game
