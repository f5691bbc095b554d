// The spaceport bar.
#include "landed/windows/bar_window.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "encounters/boarding_rules.hpp"
#include "landed/holovid_news.hpp"
#include "landed/landed_services.hpp"
#include "landed/windows/holovid_news_window.hpp"
#include "landed/windows/store_window.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_text.hpp"
#include "missions/windows/mission_windows.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/probe_publish.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "ui/render_clip_scope.hpp"
#include "ui/text_reader.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

// Runs the spaceport bar as a modal window on top of the caller's screen. RunBarDialog gathers the
// texts and the layout into one Bar object, and RunBar loads the art and loops: offer a mission
// when one is due, draw, present, then turn each input event into an action. Deciding is kept
// apart from acting, since Bar_DecideEvent only maps an event to a BarAction and Bar::RunAction
// opens the inner window. Inner windows receive `draw_self`, which paints the bar behind them.
// Drawing and clicking share the same button tests, so what is shown and what reacts agree.
constexpr std::int16_t kBackdropPict = 8500;
constexpr float kTextSize = 9.0f;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr std::int16_t kMessageList = 2002;
// Overhang of a button past the window's right and bottom edges that still counts as inside.
constexpr float kButtonOverhang = 0.5f;

// `number` counts from 1 like the dialog items. A number the list does not have gives an empty
// rectangle, which Bar_ButtonUsable rejects and DrawDialogFilledText does not draw.
SDL_FRect ItemRect(const std::vector<DitlItem>& items, std::size_t number) {
    if (number < 1 || number > items.size()) {
        return SDL_FRect{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const DitlItem& item = items[number - 1];
    return SDL_FRect{static_cast<float>(item.left), static_cast<float>(item.top),
                     static_cast<float>(item.right) - static_cast<float>(item.left),
                     static_cast<float>(item.bottom) - static_cast<float>(item.top)};
}

// The right and bottom edges are outside, so two buttons that touch never both hold the same
// point.
bool Holds(const SDL_FRect& r, SDL_FPoint p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// Everything one visit to the bar needs. The platform, audio, game and `redraw_behind` are
// references, so they must outlive the object.
struct Bar {
    Bar(SdlPlatform& p, SdlAudio& a, GameState& g, short id, const std::function<void()>& behind)
        : platform(p), audio(a), game(g), stellar_id(id), redraw_behind(behind) {}
    // `draw_self` holds this object's address.
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;

    SdlPlatform& platform;
    SdlAudio& audio;
    GameState& game;
    short stellar_id;
    const std::function<void()>& redraw_behind;
    std::string headline;
    std::string body;
    std::string text;
    // 0 means no picture, and the choice of dialog and of frame art follows from it.
    std::int16_t picture_id = 0;
    BarLayout layout;
    std::unique_ptr<SdlTexture> frame;
    std::unique_ptr<SdlTexture> picture;
    std::unique_ptr<SdlTexture> backdrop;
    ServicesButtonArt buttons;
    TeskFontCache fonts;
    // Index 0 belongs to button 1. An empty string leaves the button's art without a label.
    std::array<std::string, 6> labels;
    // What inner windows draw behind them: this bar, not presented.
    std::function<void()> draw_self = [this] { Draw(); };

    Placement BarPlacement() const {
        // Worked out anew on each call, so a resized window takes effect with the next frame.
        const FloatSize size = platform.WindowSize();
        return Placement_FitLogicalCanvas(layout.window.w, layout.window.h, size.width, size.height,
                                          platform.ui_scale);
    }
    void Draw();
    void PublishProbe();
    void RunAction(BarAction action);
};

// Paints the whole screen but does not present it, because inner windows call this through
// `draw_self` and add their own drawing on top.
void Bar::Draw() {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // The caller's screen is used when there is one; the bar's own backdrop only fills in without
    // it.
    if (redraw_behind) {
        redraw_behind();
    } else if (backdrop != nullptr) {
        DrawBackdropTexture(platform, backdrop->Get());
    }
    // Set after the drawing behind, which may have used a placement of its own, and before
    // anything is drawn in the bar's coordinates. The mouse position below is read in this
    // placement too. It comes before the renderer test so that it is also set when nothing can be
    // drawn.
    platform.SetPlacement(BarPlacement());
    if (renderer == nullptr) {
        return;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &layout.window);
    if (frame != nullptr) {
        SDL_RenderTexture(renderer, frame->Get(), nullptr, &layout.window);
    }
    if (picture != nullptr) {
        SDL_RenderTexture(renderer, picture->Get(), nullptr, &layout.picture);
    }
    DrawDialogFilledText(platform, fonts, layout.text, text);
    const bool room = Player_HasEscortRoom(game);
    const SDL_FPoint mouse = platform.MousePosition();
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const SDL_FRect& rect = layout.buttons[i];
        // Bar_DecideEvent makes the same test, so a button that is not drawn cannot be clicked
        // either.
        if (!Bar_ButtonUsable(rect, layout.window)) {
            continue;
        }
        const bool enabled = Bar_ButtonEnabled(i + 1, room);
        // Disabled comes first, so a disabled button does not light up under the mouse.
        const ButtonState state =
            !enabled ? ButtonState::Disabled : Holds(rect, mouse) ? ButtonState::Highlighted : ButtonState::Normal;
        buttons.DrawButton(platform, rect, state);
        if (!labels[i].empty()) {
            DrawButtonLabel(platform, fonts, rect, labels[i], enabled ? kWhite : kBarDisabledLabel);
        }
    }
}

void Bar::PublishProbe() {
    // The rectangles are published as they lie on the screen, after placement, not in the bar's
    // own coordinates.
    const Placement placed = BarPlacement().SnapToPixels();
    Probe_PublishScreen(platform, "bar",
                        {ProbeElement{"window", placed.MapRect(layout.window)},
                         ProbeElement{"leave", placed.MapRect(layout.buttons[0])},
                         ProbeElement{"gamble", placed.MapRect(layout.buttons[1])},
                         ProbeElement{"holovid", placed.MapRect(layout.buttons[2])},
                         ProbeElement{"hire_escort", placed.MapRect(layout.buttons[4])}});
}

// Returns only when the window it opened has closed. Leave does nothing here because RunBar
// handles it before calling.
void Bar::RunAction(BarAction action) {
    switch (action) {
        case BarAction::Gamble:
            if (game.player->credits >= 1) {
                Log_Todo("bar: the gamble window is not available; nothing is played");
            } else {
                const std::string notice =
                    Str_GetListEntry(kMessageList, kBarNoCreditsEntry).value_or(kBarNoCreditsFallback);
                TeskTextReader_RunWindow(platform, game, notice, false, draw_self, 0, false);
            }
            break;
        case BarAction::News:
            RunHolovidNewsDialog(platform, game, stellar_id, headline, body, draw_self);
            break;
        case BarAction::Hire:
            if (Player_HasEscortRoom(game)) {
                RunStoreDialog(platform, audio, game, LandedService::Shipyard, stellar_id, draw_self, true);
            }
            break;
        case BarAction::None:
        case BarAction::Leave:
            break;
    }
}

// Turns milliseconds into sixtieths of a second: 50 ms is 3 ticks. Multiplying before dividing
// keeps the part below a second. The cut to 32 bits lets the count wrap, so ticks have to be
// compared by their difference.
std::uint32_t TickOf(std::uint64_t clock_ms) { return static_cast<std::uint32_t>(clock_ms * 60 / 1000); }

LandedExit RunBar(Bar& b) {
    SdlPlatform& platform = b.platform;
    GameState& game = b.game;
    b.frame = Pict_LoadTexture(platform, b.picture_id != 0 ? kBarPictureFramePict : kBarTextFramePict);
    if (b.picture_id != 0) {
        b.picture = Pict_LoadTexture(platform, b.picture_id);
    }
    b.backdrop = Pict_LoadTexture(platform, kBackdropPict);
    b.buttons.Load(platform);
    // Listed in button order; a 0 marks a button that gets no label.
    const std::uint16_t label_entries[] = {kBarLeaveEntry, kBarGambleEntry, kBarNewsEntry, 0, kBarHireEntry, 0};
    for (std::size_t i = 0; i < b.labels.size(); ++i) {
        if (label_entries[i] != 0) {
            b.labels[i] = Str_GetListEntry(kUiLabelListId, label_entries[i]).value_or("");
        }
    }
    b.PublishProbe();
    game.tick_60hz = TickOf(platform.GameTicks());
    // Counts from the moment the bar opens, so no offer appears until the delay has passed.
    game.service_offer_counter = game.tick_60hz + kBarFirstOfferDelayTicks;
    if (platform.QuitRequested()) {
        return LandedExit::Quit;
    }
    // Holds `b` by reference, which is sound because the callback is used only inside this
    // function's loop.
    const MissionOfferCallback offer = [&b](short definition) {
        return TeskMission_RunMissionOfferWindow(b.platform, b.audio, b.game, definition, b.draw_self);
    };
    while (true) {
        b.PublishProbe();
        game.tick_60hz = TickOf(platform.GameTicks());
        // The signed difference stays right when the tick count wraps: tick 5 against a due time
        // of 0xFFFFFFF0 gives 21, so the offer is due. Comparing the two values directly would
        // call it not yet due.
        if (static_cast<std::int32_t>(game.tick_60hz - game.service_offer_counter) >= 0) {
            const std::uint64_t t0 = platform.GameTicks();
            if (Mission_OfferAtLocation(game, kOfferBar, t0, offer)) {
                // The time the offer window was open does not count towards the next offer.
                game.tick_60hz = TickOf(platform.GameTicks());
                // Moves the due time by as long as the offer was open: a window open for 2 seconds
                // puts it 120 ticks later.
                game.service_offer_counter += game.tick_60hz - TickOf(t0);
            }
        }
        b.Draw();
        platform.Present();
        // Takes all waiting events before the next frame is drawn.
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            // The escort room is asked for again with each event, since an action run earlier in
            // this loop may have changed it.
            const BarAction action =
                Bar_DecideEvent(*event, b.layout, platform.MousePosition(), Player_HasEscortRoom(game));
            // Leaving ends the loop at once, and events still waiting are not read here.
            if (action == BarAction::Leave) {
                return LandedExit::BackToMenu;
            }
            b.RunAction(action);
            // An inner window leaves its own placement current; clicks are read in the bar's.
            platform.SetPlacement(b.BarPlacement());
        }
        platform.DelayFrame();
        if (platform.QuitRequested()) {
            return LandedExit::Quit;
        }
    }
}

}  // namespace

// The window is moved to start at 0,0 and only its size is kept: edges at 40 and 400 give a width
// of 360. The buttons come from the first items in order, and items 7 and 8 are the text and the
// picture.
BarLayout Bar_LayoutFromItems(const DlogResource& dlog, const std::vector<DitlItem>& items) {
    BarLayout layout;
    layout.window = SDL_FRect{0.0f, 0.0f, static_cast<float>(dlog.right) - static_cast<float>(dlog.left),
                              static_cast<float>(dlog.bottom) - static_cast<float>(dlog.top)};
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        layout.buttons[i] = ItemRect(items, i + 1);
    }
    layout.text = ItemRect(items, 7);
    layout.picture = ItemRect(items, 8);
    return layout;
}

// An item that is empty or reaches outside the window counts as absent. In a window 360 wide a
// button ending at 360.5 still counts and one ending at 361 does not.
bool Bar_ButtonUsable(const SDL_FRect& button, const SDL_FRect& window) {
    return button.w > 0.0f && button.h > 0.0f && button.x >= 0.0f && button.y >= 0.0f &&
           button.x + button.w <= window.x + window.w + kButtonOverhang &&
           button.y + button.h <= window.y + window.h + kButtonOverhang;
}

// `button` counts from 1, so callers with an array index add 1. Only button 5 depends on the
// escort room; 0 and anything above 5 are disabled.
bool Bar_ButtonEnabled(std::size_t button, bool escort_room) {
    if (button == 5) {
        return escort_room;
    }
    return button >= 1 && button <= 4;
}

// Depends on its arguments alone and changes nothing. `mouse` must be in the bar's coordinates, as
// the layout is. Keys work whether or not the matching button is in the layout.
BarAction Bar_DecideEvent(const UiInputEvent& event, const BarLayout& layout, SDL_FPoint mouse, bool escort_room) {
    switch (event.kind) {
        case UiInputKind::Return:
        case UiInputKind::Escape:
            return BarAction::Leave;
        case UiInputKind::Char:
            switch (std::tolower(event.character)) {
                case 'g':
                case 'r':
                    return BarAction::Gamble;
                case 'w':
                case 'n':
                    return BarAction::News;
                case 'h':
                case 'e':
                    return escort_room ? BarAction::Hire : BarAction::None;
                default:
                    return BarAction::None;
            }
        case UiInputKind::Click:
            break;
        default:
            return BarAction::None;
    }
    // The first usable button under the mouse decides, even when it is disabled and the answer is
    // None.
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const SDL_FRect& rect = layout.buttons[i];
        if (!Bar_ButtonUsable(rect, layout.window) || !Holds(rect, mouse)) {
            continue;
        }
        const std::size_t button = i + 1;
        // Answered before the enabled test, so the way out does not depend on it.
        if (button == 1) {
            return BarAction::Leave;
        }
        if (!Bar_ButtonEnabled(button, escort_room)) {
            return BarAction::None;
        }
        switch (button) {
            case 2:
                return BarAction::Gamble;
            case 3:
                return BarAction::News;
            case 5:
                return BarAction::Hire;
            default:
                return BarAction::None;
        }
    }
    return BarAction::None;
}

void DrawDialogFilledText(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& box, std::string_view text) {
    SDL_Renderer* renderer = platform.Renderer();
    if (box.w <= 0.0f || box.h <= 0.0f || text.empty() || renderer == nullptr) {
        return;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &box);
    // Lines are measured with the same font and size they are drawn in, so the breaks fit the box.
    // The width is held to at least 1 for boxes narrower than a pixel.
    const std::vector<std::string> lines =
        Text_WrapLines(text, std::max(static_cast<int>(box.w), 1),
                       [&fonts](std::string_view line) { return fonts.TextWidth(kFontFamilyGeneva, kTextSize, 0, line); });
    // Cuts off what passes the box, such as the lower part of the last line or a word wider than
    // the box.
    RenderClipScope clip(renderer, box);
    // At least 1, so the baseline moves down with each line even if the font reports no height.
    const float step = std::max(static_cast<float>(fonts.LineHeight(kFontFamilyGeneva, kTextSize, 0)), 1.0f);
    float baseline = box.y + kTextSize;
    for (const std::string& line : lines) {
        if (baseline > box.y + box.h) {
            break;
        }
        Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kWhite, box.x, baseline, line);
        baseline += step;
    }
}

LandedExit RunBarDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                        const std::function<void()>& redraw) {
    // Made before anything here changes the placement, and it lasts until the function returns, by
    // the early return as well.
    PlacementScope caller_placement(platform, platform.placement);
    Bar b(platform, audio, game, stellar_id, redraw);
    // Prepared once per visit, so the news window shows the same headline and body each time it is
    // opened.
    Bar_PrepareNewsTexts(game, stellar_id, b.headline, b.body);
    // An id whose text id would pass 16 bits has no bar text.
    if (stellar_id >= 128 && stellar_id + kBarTextOffset <= INT16_MAX) {
        // Without a description the text stays empty and the picture id 0, and the bar opens with
        // the text dialog.
        if (const std::optional<DescResource> desc =
                Resource_LoadDesc(static_cast<std::int16_t>(stellar_id + kBarTextOffset))) {
            b.text = desc->text;
            // Done once on opening, so the text does not change while the bar is open.
            Text_ApplyConditionalBlocks(game, b.text);
            // A value below 128 counts as no picture.
            b.picture_id = desc->value >= 128 ? desc->value : std::int16_t{0};
        }
    }
    const std::int16_t dlog_id = b.picture_id != 0 ? kBarPictureDialogId : kBarTextDialogId;
    const std::optional<DlogResource> dlog = Resource_LoadDlog(dlog_id);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(dlog->ditl_id);
    }
    // Without its layout the bar cannot be shown, so the player goes back to the menu instead of
    // the game stopping.
    if (!dlog || !items) {
        Log_Todo("bar DLOG/DITL 0x{:x} unavailable; returning to the dock menu", dlog_id);
        return LandedExit::BackToMenu;
    }
    b.layout = Bar_LayoutFromItems(*dlog, *items);
    const LandedExit result = RunBar(b);
    // Reached both on leaving and on quitting, once no further offer can be made from this bar.
    Mission_ResetOfferLocation(game);
    return result;
}

}  // namespace game
