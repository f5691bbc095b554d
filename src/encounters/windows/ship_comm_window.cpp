// The ship communication window and the escort management window.
#include "encounters/windows/ship_comm_window.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "encounters/escort_management.hpp"
#include "encounters/windows/dialog_layout.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/table_index.hpp"
#include "ui/word_wrap.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace game {

namespace {

// Runs two modal windows over the live flight scene: a conversation with another ship, and the
// management of one of the player's escorts. TeskShipComm_RunDialog validates the ship slot, hands
// a qualifying escort on to the escort window, and otherwise loads geometry and art and enters its
// own loop. Both loops draw a frame, present it, turn queued platform events into encounter
// inputs, let a rule function name the action, and carry it out on state that the next frame
// reads. A release in the conversation is only noted until its loop ends, while the escort window
// releases the ship at once.
constexpr TeskFontFamily kTextFamily = kFontFamilyGeneva;
constexpr float kCommTextSize = 12.0f;
constexpr float kPlaceholderSize = 11.0f;
constexpr float kEscortTextSize = 9.0f;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kGrey{128, 128, 128, 255};
constexpr SDL_Color kPlaceholderText{192, 192, 192, 255};
constexpr SDL_Color kFrameFill{16, 40, 72, 255};
constexpr SDL_Color kPlaceholderFill{8, 24, 44, 255};
constexpr SDL_Color kOutline{80, 140, 190, 255};
constexpr SDL_Color kHostile{255, 0, 0, 255};
constexpr SDL_Color kEscortStatus{255, 102, 0, 255};
// Offset from the left edge of the info box to the column of values. The name, the government and
// the escort status start here; the hostile status measures its own label instead.
constexpr float kInfoColumn = 35.0f;
// Slots 1 to 63 can be hailed. Slot 0 is refused, and it is also the leader slot that the escort
// tests below compare with.
constexpr std::int16_t kLastShipSlot = 63;

void SetDrawColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

void Fill(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color) {
    SetDrawColor(renderer, color);
    SDL_RenderFillRect(renderer, &rect);
}

void Outline(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color) {
    SetDrawColor(renderer, color);
    SDL_RenderRect(renderer, &rect);
}

// Fits a logical canvas of the given size into the window as it is now and applies the resulting
// scale to the renderer. Window rectangles are in canvas units, so this has to run before they are
// drawn or compared with the mouse. The window size is read again on every call, so a resize is
// picked up by the next frame.
void FitCanvas(SdlPlatform& platform, float width, float height) {
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_FitLogicalCanvas(width, height, window.width, window.height, platform.ui_scale));
    platform.ApplyRenderScale();
}

// All four edges count as inside, so a point on a border shared by two touching rectangles is in
// both.
bool Contains(const SDL_FRect& rect, float x, float y) {
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

// Lends the texture without giving up ownership. Null means the picture did not load, and the draw
// functions choose their fallback by it.
SDL_Texture* Raw(const std::unique_ptr<SdlTexture>& texture) {
    return texture ? texture->Get() : nullptr;
}

// Clears the reply box and writes the wrapped reply from the top, dropping the lines that do not
// fit. With the built-in box (y 8, height 58) the baselines are 23, 36, 49 and 62; the next would
// be 75, past the bottom edge at 66, so four lines show.
void DrawReply(SdlPlatform& platform, TeskFontCache& fonts, const SDL_FRect& box, std::string_view reply) {
    // One unit is left on each side so that the fill does not cover the border of the box.
    const SDL_FRect inner{box.x + 1.0f, box.y + 1.0f, box.w - 2.0f, box.h - 2.0f};
    Fill(platform.Renderer(), inner, kBlack);
    if (reply.empty()) {
        return;
    }
    // The 10 units are a margin of 5 on both sides, matching the text's start at x + 5: a box 192
    // wide wraps at 182. The lower limit of 1 keeps the wrap width positive for a very narrow box.
    const int width = std::max(static_cast<int>(box.w) - 10, 1);
    const std::vector<std::string> lines = Text_WrapLines(reply, width, [&fonts](std::string_view line) {
        return fonts.TextWidth(kTextFamily, kCommTextSize, 0, line);
    });
    float baseline = box.y + 15.0f;
    for (const std::string& line : lines) {
        // Only the baseline is tested, and one exactly on the bottom edge is still drawn.
        if (baseline > box.y + box.h) {
            break;
        }
        Text_Draw(platform, fonts, kTextFamily, kCommTextSize, 0, kWhite, box.x + 5.0f, baseline, line);
        baseline += 13.0f;
    }
}

// Fills the info box with three rows at fixed heights: class, government and status. Hostility is
// tested before escort duty, and a ship that is neither gets no status row. The released flag
// comes from the conversation's state because the ship itself keeps its leader slot until the
// window closes; without the flag a ship just released would still be shown as an escort.
void DrawCommInfo(SdlPlatform& platform, TeskFontCache& fonts, const GameState& game, const Ship& ship, bool released,
                  std::string_view name, std::string_view government_name, const SDL_FRect& area) {
    Fill(platform.Renderer(), area, kBlack);
    const float x = area.x;
    const float y = area.y;
    Text_Draw(platform, fonts, kTextFamily, kCommTextSize, 0, kGrey, x, y + 12.0f, Str_GameMessageTextOr(195, "Class:"));
    Text_Draw(platform, fonts, kTextFamily, kCommTextSize, 0, kWhite, x + kInfoColumn, y + 12.0f, name);
    // Without a government the row stays blank; the status row has a fixed height and does not
    // move up.
    if (!government_name.empty()) {
        std::string text = "(";
        text += government_name;
        text += ')';
        Text_Draw(platform, fonts, kTextFamily, kCommTextSize, 0, kWhite, x + kInfoColumn, y + 25.0f, text);
    }
    const float status_y = y + 40.0f;
    if (Ship_IsHostileToPlayer(game, ship)) {
        const std::string label = Str_GameMessageTextOr(196, "Status:");
        Text_Draw(platform, fonts, kTextFamily, kCommTextSize, 0, kGrey, x, status_y, label);
        // The value is placed after the measured label plus two spaces, so a longer label text
        // pushes it to the right instead of running into it.
        const int offset = fonts.TextWidth(kTextFamily, kCommTextSize, 0, label + "  ");
        Text_Draw(platform, fonts, kTextFamily, kCommTextSize, kFontStyleBold, kHostile, x + static_cast<float>(offset),
                  status_y, Str_GameMessageTextOr(174, "Hostile"));
    } else if (ship.squad_leader_ship_slot == 0 && !released) {
        Text_Draw(platform, fonts, kTextFamily, kCommTextSize, 0, kGrey, x, status_y,
                  Str_GameMessageTextOr(196, "Status:"));
        const std::string status =
            ship.hired_escort ? Str_GameMessageTextOr(166, "Hired Escort") : Str_GameMessageTextOr(168, "Escort");
        Text_Draw(platform, fonts, kTextFamily, kCommTextSize, 0, kEscortStatus, x + kInfoColumn, status_y, status);
    }
}

// What an open window owns; released on every return.
struct WindowResources {
    // May be null after a failed load; the window then draws a plain fill.
    std::unique_ptr<SdlTexture> backdrop;
    std::unique_ptr<SdlTexture> picture;
    ServicesButtonArt art;
    TeskFontCache fonts;
};

// Turns a data id into a texture, or null when there is none to show. Zero stands for no picture,
// and the range test comes before the narrowing to 16 bits: 40000 would otherwise wrap to -25536
// and ask for a different picture.
std::unique_ptr<SdlTexture> LoadPicture(SdlPlatform& platform, int pict_id) {
    if (pict_id == 0 || pict_id < -0x8000 || pict_id > 0x7FFF) {
        return nullptr;
    }
    return Pict_LoadTexture(platform, static_cast<std::int16_t>(pict_id));
}

// The class's picture, or the personality's own when it has one.
int CommPictureId(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    // A class missing from the table gives id 0, which LoadPicture answers with null.
    int id = ship_class != nullptr ? ship_class->pict5000_id : 0;
    const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
    // The personality's value replaces the class picture only from 128 up: 127 keeps the class's
    // id, 128 is used in its place. An entry that is not loaded is ignored.
    if (personality != nullptr && personality->loaded && personality->value_42 > 127) {
        id = personality->value_42;
    }
    return id;
}

}  // namespace

CommFrameLayout CommFrameLayout_Load() {
    CommFrameLayout layout;
    const std::optional<DialogLayout> data = DialogLayout_Load(kShipCommDialogId);
    if (!data) {
        Log_Todo("DLOG/DITL 0x3ef unavailable; using the shipped-geometry fallback for the ship-comm window");
        return layout;
    }
    layout.window_rect = data->window_rect;
    // The position in this array is the dialog item number, so entries must not be reordered or
    // removed. The six nulls stand for items 3 to 8, which this window does not place, and bring
    // reply_rect to item 9.
    const std::array<SDL_FRect*, 12> targets{&layout.button_rects[0],
                                             &layout.button_rects[1],
                                             &layout.button_rects[2],
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             &layout.reply_rect,
                                             &layout.picture_rect,
                                             &layout.info_rect};
    DialogLayout_ApplyItems(*data, targets);
    return layout;
}

EscortWindowLayout EscortWindowLayout_Load() {
    EscortWindowLayout layout;
    const std::optional<DialogLayout> data = DialogLayout_Load(kEscortDialogId);
    if (!data) {
        Log_Todo("DLOG/DITL 0x3fe unavailable; using shipped escort-management geometry");
        return layout;
    }
    layout.window_rect = data->window_rect;
    // Indexed by item number as in the communication window, but with a fourth button at item 3,
    // so only items 4 to 8 are skipped.
    const std::array<SDL_FRect*, 12> targets{&layout.button_rects[0],
                                             &layout.button_rects[1],
                                             &layout.button_rects[2],
                                             &layout.button_rects[3],
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             &layout.text_rect,
                                             &layout.picture_rect,
                                             &layout.info_rect};
    DialogLayout_ApplyItems(*data, targets);
    return layout;
}

// Translates one platform event for the rule functions. Events other than characters, Return,
// Escape and clicks leave the input as constructed. The window's canvas must still be the current
// placement when this is called, because a click is looked up by mouse position in that canvas.
EncounterInput EncounterInput_FromEvent(const SdlPlatform& platform, const UiInputEvent& event,
                                        std::span<const ServiceButton> buttons) {
    EncounterInput input;
    switch (event.kind) {
        case UiInputKind::Char:
            input.kind = EncounterInputKind::Char;
            input.character = static_cast<char>(event.character);
            break;
        case UiInputKind::Return:
        case UiInputKind::Escape:
            input.kind = EncounterInputKind::ReturnOrEscape;
            break;
        case UiInputKind::Click: {
            input.kind = EncounterInputKind::Click;
            // The pointer is read when the event is handled; the position is not taken from the
            // event.
            const SDL_FPoint at = platform.MousePosition();
            input.button = ServiceButton_HitTest(buttons, at.x, at.y);
            break;
        }
        default:
            break;
    }
    return input;
}

// Paints from back to front: flight scene, frame, picture, info, reply, buttons. Everything shown
// is passed in, so the caller's state decides the content and nothing is kept between frames.
// Without a renderer it returns before touching the placement.
void DrawShipCommDialog(SdlPlatform& platform, GameState& game, SpaceflightView& view, HudRenderer& hud,
                        TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* frame, SDL_Texture* picture,
                        const Ship& ship, bool released, std::string_view name, std::string_view government_name,
                        std::string_view reply, std::span<const ServiceButton> buttons,
                        std::span<const std::string> labels, const CommFrameLayout& layout) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    view.RenderFrame(platform, game, &hud);
    // Fitted after the scene is drawn, since all rectangles below are in the window's units. The
    // placement stays in force after the return, and the loop relies on that when it tests clicks.
    FitCanvas(platform, kShipCommCanvasWidth, kShipCommCanvasHeight);
    if (frame != nullptr) {
        SDL_RenderTexture(renderer, frame, nullptr, &layout.window_rect);
    } else {
        Fill(renderer, layout.window_rect, kFrameFill);
        Outline(renderer, layout.window_rect, kOutline);
    }
    const SDL_FRect& area = layout.picture_rect;
    if (picture != nullptr) {
        SDL_RenderTexture(renderer, picture, nullptr, &area);
    } else {
        Fill(renderer, area, kPlaceholderFill);
        Outline(renderer, area, kOutline);
        Text_DrawCentered(platform, fonts, kTextFamily, kPlaceholderSize, 0, kPlaceholderText, area.x, area.x + area.w,
                          area.y + area.h / 2.0f, "[no picture]");
    }
    DrawCommInfo(platform, fonts, game, ship, released, name, government_name, layout.info_rect);
    DrawReply(platform, fonts, layout.reply_rect, reply);
    for (const ServiceButton& button : buttons) {
        art.DrawButton(platform, button.rect, ButtonState::Normal);
        // The label is chosen by the button's id, not by its place on screen. An id beyond the
        // list gives an empty label instead of reading past the end.
        const std::string_view label = button.id < labels.size() ? std::string_view(labels[button.id]) : "";
        DrawButtonLabel(platform, fonts, button.rect, label, kWhite);
    }
}

// Returns 0 when no window could be shown and 1 once one has run. For a conversation it stays here
// until the player closes the window or the platform asks to quit.
std::uint8_t TeskShipComm_RunDialog(SdlPlatform& platform, GameState& game, short slot, SpaceflightView& view,
                                    HudRenderer& hud) {
    // Keeps the caller's placement for the length of the call, as FitCanvas replaces it on every
    // frame.
    PlacementScope saved(platform, platform.placement);
    const std::uint64_t now = platform.GameTicks();
    game.last_frame_clock_ms = now;
    // Milliseconds become sixtieths of a second, multiplying before dividing so that fractions
    // survive: 1500 ms gives 90 ticks, while dividing first would give 60. Both clocks are set
    // before the slot checks, so a refused call updates them too.
    game.tick_60hz = static_cast<std::uint32_t>(now * 60 / 1000);
    // Must come before the lookup: a negative slot cast to size_t would become a huge index.
    if (slot < 1 || slot > kLastShipSlot) {
        Log_Warn("ship-comm: slot {} out of range", slot);
        return 0;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    if (!ship.in_use) {
        Log_Warn("ship-comm: slot {} inactive", slot);
        return 0;
    }
    Log_Info("opening ship-comm dialog 0x3ef for ship slot {}", slot);
    // All three conditions are needed for the escort window. An escort that belongs to a mission
    // fleet, or follows another leader, gets the ordinary conversation.
    if (ship.ai_behavior_code == AiCode(AiBehavior::Escort) && ship.squad_leader_ship_slot == 0 &&
        ship.mission_fleet_slot == -1) {
        return TeskShipComm_RunEscortWindow(platform, game, ship, view, hud) ? 1 : 0;
    }

    ShipCommState state = ShipComm_Open(game, ship);
    auto resources = std::make_unique<WindowResources>();
    resources->backdrop = Pict_LoadTexture(platform, kShipCommFramePict);
    if (!resources->backdrop) {
        Log_Todo("ship-comm: frame PICT 0x213f unavailable; drawing a bordered placeholder");
    }
    resources->picture = LoadPicture(platform, CommPictureId(game, ship));
    if (!resources->art.Load(platform)) {
        Log_Warn("three-state button art unavailable for the comm dialog buttons");
    }
    const CommFrameLayout layout = CommFrameLayout_Load();
    // Holds until the first frame sets the fixed-size canvas. With no renderer that frame returns
    // early, and clicks are then tested in this placement.
    FitCanvas(platform, layout.window_rect.w, layout.window_rect.h);

    const ShipCommButtonPlaces places = ShipComm_ButtonPlaces(state.traits.no_request);
    std::vector<ServiceButton> buttons;
    for (std::uint8_t i = 0; i < places.count; ++i) {
        // The rule function decides which buttons exist and where: rect_index picks the position
        // and id the meaning, so a button can sit in another place and still do the same thing.
        const ShipCommButtonPlace& place = places.places[i];
        buttons.push_back(ServiceButton{layout.button_rects[place.rect_index], place.id});
    }

    while (!platform.QuitRequested()) {
        DrawShipCommDialog(platform, game, view, hud, resources->fonts, resources->art, Raw(resources->backdrop),
                           Raw(resources->picture), ship, state.released, state.display_name, state.government_name,
                           state.reply_text, buttons, state.button_labels, layout);
        platform.Present();
        bool close = false;
        // Empties the queue before the next frame. A close is only noted here, so events queued
        // behind it are still acted on before the window goes away.
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            switch (ShipComm_ActionFor(state, EncounterInput_FromEvent(platform, *event, buttons))) {
                case ShipCommAction::Close:
                    close = true;
                    break;
                case ShipCommAction::Request:
                    ShipComm_HandleRequest(game, state);
                    break;
                case ShipCommAction::Greet:
                    ShipComm_HandleGreet(game, state);
                    break;
                case ShipCommAction::None:
                    break;
            }
        }
        if (close) {
            break;
        }
        platform.DelayFrame();
    }
    // Reached after a close and after a quit request alike, so a release agreed in the
    // conversation is carried out either way.
    if (state.released) {
        ShipComm_ApplyRelease(game, ship);
    }
    return 1;
}

// Paints one frame from the escort's current fields, so a changed request shows without further
// bookkeeping. The canvas follows the layout's window size, and a missing picture leaves the
// backdrop visible instead of a placeholder.
void DrawEscortWindow(SdlPlatform& platform, GameState& game, SpaceflightView& view, HudRenderer& hud,
                      TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* backdrop, SDL_Texture* picture,
                      const Ship& escort, const ShipClass& ship_class, bool upgrade_available, bool sellable,
                      const EscortWindowLayout& layout) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    view.RenderFrame(platform, game, &hud);
    FitCanvas(platform, layout.window_rect.w, layout.window_rect.h);
    if (backdrop != nullptr) {
        SDL_RenderTexture(renderer, backdrop, nullptr, &layout.window_rect);
    } else {
        Fill(renderer, layout.window_rect, kFrameFill);
    }
    if (picture != nullptr) {
        SDL_RenderTexture(renderer, picture, nullptr, &layout.picture_rect);
    }
    Fill(renderer, layout.info_rect, kBlack);
    Fill(renderer, layout.text_rect, kBlack);
    // Each line names its box and carries offsets from that box's corner, so moving a box in the
    // layout moves its text along.
    for (const EscortTextLine& line : EscortWindow_TextLines(escort, ship_class, upgrade_available, sellable)) {
        const SDL_FRect& area = line.area == EscortTextArea::Info ? layout.info_rect : layout.text_rect;
        Text_Draw(platform, fonts, kTextFamily, kEscortTextSize, 0, line.white ? kWhite : kGrey, area.x + line.dx,
                  area.y + line.dy, line.text);
    }

    // The order must match button_rects and enabled: close, release, upgrade, sell. The last two
    // labels depend on whether a request is pending, for example 52 before an upgrade is requested
    // and 53 after.
    const std::array<std::string, 4> labels{
        Str_UiLabelOrDefault(21, "?"), Str_UiLabelOrDefault(32, "?"),
        Str_UiLabelOrDefault(escort.escort_upgrade_requested ? 53 : 52, "?"),
        Str_UiLabelOrDefault(escort.escort_sell_requested ? 55 : 54, "?")};
    const std::array<bool, 4> enabled{true, true, upgrade_available, sellable};
    // Read after FitCanvas so that the position is in the same units as the button rectangles.
    const SDL_FPoint mouse = platform.MousePosition();
    const bool held = platform.IsMouseButtonDown();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const SDL_FRect& rect = layout.button_rects[i];
        ButtonState state = ButtonState::Normal;
        if (!enabled[i]) {
            // A button lights up only while the mouse button is held over it; hovering alone
            // changes nothing, and a disabled button never lights up.
            state = ButtonState::Disabled;
        } else if (held && Contains(rect, mouse.x, mouse.y)) {
            state = ButtonState::Highlighted;
        }
        art.DrawButton(platform, rect, state);
        DrawButtonLabel(platform, fonts, rect, labels[i], enabled[i] ? kWhite : kGrey);
    }
}

// Runs until the player closes the window, releases the escort or quits. The upgrade and sale
// buttons change the escort and leave the window open.
bool TeskShipComm_RunEscortWindow(SdlPlatform& platform, GameState& game, Ship& escort, SpaceflightView& view,
                                  HudRenderer& hud) {
    PlacementScope saved(platform, platform.placement);
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, escort.ship_class_id);
    if (ship_class == nullptr) {
        return false;
    }
    const bool upgrade_available = EscortWindow_UpgradeAvailable(game, *ship_class);
    // A hired escort cannot be sold, so its sale button is drawn disabled and the rule function is
    // told the same.
    const bool sellable = !escort.hired_escort;
    const EscortWindowLayout layout = EscortWindowLayout_Load();
    auto resources = std::make_unique<WindowResources>();
    resources->backdrop = Pict_LoadTexture(platform, kEscortBackdropPict);
    resources->picture = LoadPicture(platform, ship_class->pict5000_id);
    resources->art.Load(platform);

    std::vector<ServiceButton> buttons;
    for (std::uint8_t i = 0; i < layout.button_rects.size(); ++i) {
        // The id is the index of the rectangle, so the rules receive 0 for close up to 3 for sell.
        buttons.push_back(ServiceButton{layout.button_rects[i], i});
    }
    while (!platform.QuitRequested()) {
        DrawEscortWindow(platform, game, view, hud, resources->fonts, resources->art, Raw(resources->backdrop),
                         Raw(resources->picture), escort, *ship_class, upgrade_available, sellable, layout);
        platform.Present();
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            // The class stays put while the window is open; the availability is asked again on use.
            switch (EscortWindow_ActionFor(EncounterInput_FromEvent(platform, *event, buttons), upgrade_available,
                                           sellable)) {
                case EscortAction::Close:
                    // Leaves from inside the event loop, so input queued behind the closing event
                    // is not read here.
                    return true;
                case EscortAction::Release:
                    // Acts on the ship at once, then closes, since the window has no escort left
                    // to manage.
                    Escort_Release(game, escort);
                    return true;
                case EscortAction::ToggleUpgrade:
                    Escort_ToggleUpgrade(game, escort);
                    break;
                case EscortAction::ToggleSale:
                    Escort_ToggleSale(escort);
                    break;
                case EscortAction::None:
                    break;
            }
        }
        platform.DelayFrame();
    }
    // A quit request also counts as having run; false is kept for a missing class.
    return true;
}

}  // namespace game
