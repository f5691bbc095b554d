// The stellar hail window and its payment window.
#include "encounters/windows/stellar_hail_window.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "encounters/windows/dialog_layout.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "pilot/player_info_texts.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/services_button_art.hpp"
#include "platform/sprite_sheet.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/scenario_tables.hpp"
#include "ui/word_wrap.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace game {

namespace {

// Runs the modal window for hailing a stellar, and the payment window that can open on top of it.
// The rules keep their own state; NegotiationFrame holds what is drawn, and its texts are copied
// from the state at opening and after every event. The main loop fits the canvas, draws, presents
// and passes events to the rule functions, one of which receives a callback that runs the payment
// window. That window has its own canvas and loop, redraws the main window behind itself, and
// returns a choice together with the final price. Since the two share one placement, the canvas is
// fitted again before mouse positions are read.
constexpr TeskFontFamily kInfoFamily = kFontFamilyGeneva;
constexpr float kInfoSize = 12.0f;
constexpr float kPlaceholderSize = 11.0f;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kGrey{128, 128, 128, 255};
constexpr SDL_Color kLabelGrey{192, 192, 192, 255};
constexpr SDL_Color kPlaceholderFill{8, 24, 44, 255};
constexpr SDL_Color kPlaceholderOutline{80, 140, 190, 255};
// Added to a stellar's graphic number to get its default picture; the base below does the same for
// its sprite sheet. Graphic 5 gives picture 10005 and sheet 1005.
constexpr std::int16_t kStellarPictureBase = 10000;
constexpr std::uint16_t kStellarSpinBase = 1000;
void SetDrawColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

// Makes the given window rectangle's size the logical canvas. The main and payment windows pass
// different sizes, so whichever is about to draw or read the mouse has to call this first.
void FitCanvas(SdlPlatform& platform, const SDL_FRect& window_rect) {
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(
        Placement_FitLogicalCanvas(window_rect.w, window_rect.h, window.width, window.height, platform.ui_scale));
    platform.ApplyRenderScale();
}

// Falls back to solid black, which keeps the flight scene from showing through the window when its
// picture is missing.
void DrawBackdrop(SDL_Renderer* renderer, SDL_Texture* backdrop, const SDL_FRect& window_rect) {
    if (backdrop != nullptr) {
        SDL_RenderTexture(renderer, backdrop, nullptr, &window_rect);
    } else {
        SetDrawColor(renderer, SDL_Color{0, 0, 0, 255});
        SDL_RenderFillRect(renderer, &window_rect);
    }
}

void DrawReply(SdlPlatform& platform, TeskFontCache& fonts, const NegotiationFrame& frame) {
    SDL_Renderer* renderer = platform.Renderer();
    const SDL_FRect& box = frame.reply_rect;
    const SDL_FRect inner{box.x + 1.0f, box.y + 1.0f, box.w - 2.0f, box.h - 2.0f};
    SetDrawColor(renderer, SDL_Color{0, 0, 0, 255});
    SDL_RenderFillRect(renderer, &inner);
    if (frame.reply_text.empty()) {
        return;
    }
    // Leaves 5 units free on either side of the text, and never asks for a wrap width below 1.
    const int width = std::max(static_cast<int>(box.w) - 10, 1);
    const std::vector<std::string> lines = Text_WrapLines(frame.reply_text, width, [&fonts](std::string_view line) {
        return fonts.TextWidth(kInfoFamily, kInfoSize, 0, line);
    });
    float baseline = box.y + 15.0f;
    for (const std::string& line : lines) {
        if (baseline > box.y + box.h) {
            break;
        }
        Text_Draw(platform, fonts, kInfoFamily, kInfoSize, 0, kWhite, box.x + 5.0f, baseline, line);
        baseline += 13.0f;
    }
}

// Shows the first image available: the stellar's sprite frame, then the still picture, then an
// outlined placeholder. The first two return as soon as they have drawn, so a sheet whose chosen
// frame has no texture falls through to the picture.
void DrawPicture(SdlPlatform& platform, TeskFontCache& fonts, SDL_Texture* picture, const NegotiationFrame& frame) {
    SDL_Renderer* renderer = platform.Renderer();
    const SDL_FRect& area = frame.picture_rect;
    // The frames list must not be empty for the clamp below: its upper bound would be -1, below
    // the lower bound, which std::clamp does not allow.
    if (frame.spin_sheet != nullptr && frame.spin_sheet->frame_count > 0 && !frame.spin_sheet->frames.empty()) {
        const SpriteSheet& sheet = *frame.spin_sheet;
        const int last = static_cast<int>(sheet.frames.size()) - 1;
        // Keeps an index from the game data inside this sheet: with 36 frames, 40 becomes 35 and a
        // negative value becomes 0.
        const int index = std::clamp(static_cast<int>(frame.sprite_frame), 0, last);
        const SpriteFrame& sprite = sheet.frames[static_cast<std::size_t>(index)];
        if (sprite.texture) {
            const auto w = static_cast<float>(sheet.width);
            const auto h = static_cast<float>(sheet.height);
            // Sprites keep their own size and are centred: 64 wide in an area of 200 leaves 68 on
            // each side. One larger than the area spills over evenly, because nothing scales it
            // down.
            const SDL_FRect target{area.x + (area.w - w) / 2.0f, area.y + (area.h - h) / 2.0f, w, h};
            SDL_RenderTexture(renderer, sprite.texture->Get(), nullptr, &target);
            return;
        }
    }
    if (picture != nullptr) {
        float tw = 0.0f;
        float th = 0.0f;
        // Starts as the whole area, so the picture is stretched over it if its size cannot be
        // read.
        SDL_FRect target = area;
        if (SDL_GetTextureSize(picture, &tw, &th) && tw > 0.0f && th > 0.0f) {
            // The smaller ratio makes the picture fit both ways without distortion. A 400 by 200
            // picture in a 200 by 200 area gets scale 0.5, becomes 200 by 100, and is moved down
            // by 50.
            const float scale = std::min(area.w / tw, area.h / th);
            target.w = tw * scale;
            target.h = th * scale;
            target.x = area.x + (area.w - target.w) / 2.0f;
            target.y = area.y + (area.h - target.h) / 2.0f;
        }
        SDL_RenderTexture(renderer, picture, nullptr, &target);
        return;
    }
    SetDrawColor(renderer, kPlaceholderFill);
    SDL_RenderFillRect(renderer, &area);
    SetDrawColor(renderer, kPlaceholderOutline);
    SDL_RenderRect(renderer, &area);
    Text_DrawCentered(platform, fonts, kInfoFamily, kPlaceholderSize, 0, kGrey, area.x, area.x + area.w,
                      area.y + area.h / 2.0f, "[no picture]");
}

// Writes name, description and status at fixed heights, so an empty description leaves a gap and
// does not shift the status. The status value is drawn only when there is a label to put it
// behind.
void DrawInfo(SdlPlatform& platform, TeskFontCache& fonts, const NegotiationFrame& frame) {
    const float x = frame.info_rect.x;
    const float y = frame.info_rect.y;
    Text_Draw(platform, fonts, kInfoFamily, kInfoSize, 0, kWhite, x, y + 12.0f, frame.stellar_name);
    if (!frame.description_text.empty()) {
        Text_Draw(platform, fonts, kInfoFamily, kInfoSize, 0, kGrey, x, y + 26.0f, frame.description_text);
    }
    if (!frame.status_label.empty()) {
        Text_Draw(platform, fonts, kInfoFamily, kInfoSize, 0, kLabelGrey, x, y + 42.0f, frame.status_label);
        // Measured with one trailing space, so the value follows a label of any length.
        const int offset = fonts.TextWidth(kInfoFamily, kInfoSize, 0, frame.status_label + " ");
        Text_Draw(platform, fonts, kInfoFamily, kInfoSize, 0, frame.status_color, x + static_cast<float>(offset),
                  y + 42.0f, frame.status_text);
    }
}

// Points on the edges count as inside. Where two rectangles touch, the caller's order of tests
// decides which one wins.
bool Contains(const SDL_FRect& rect, float x, float y) {
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

// Throws away input queued before a window appears, so that the click or key that opened it is not
// taken as an answer to it.
void DrainEvents(SdlPlatform& platform) {
    while (platform.PollEvent().has_value()) {
    }
}

}  // namespace

// Copies what the rules decided into the frame that gets drawn. The frame holds no link to the
// state, so this must follow each change; otherwise the old reply stays on screen and the hover
// test uses an outdated action2_enabled. Geometry and sprite fields are left alone.
void NegotiationFrame_TakeTexts(NegotiationFrame& frame, const NegotiationState& state) {
    frame.button_labels = state.button_labels;
    frame.action2_enabled = state.action2_enabled;
    frame.reply_text = state.reply_text;
    frame.stellar_name = state.stellar_name;
    frame.description_text = state.description_text;
    frame.status_label = state.status_label;
    frame.status_text = state.status_text;
    frame.status_color =
        SDL_Color{state.status_color.r, state.status_color.g, state.status_color.b, state.status_color.a};
}

// Replaces the frame's built-in geometry with that of the dialog data. On false the frame is
// untouched and can still be used as it stands, which is what the caller does after logging.
bool NegotiationFrame_LoadFromDitl(NegotiationFrame& frame) {
    const std::optional<DialogLayout> layout = DialogLayout_Load(kNegotiationDialogId);
    if (!layout) {
        return false;
    }
    frame.window_rect = layout->window_rect;
    // Listed in dialog item order, 0 to 5: three buttons, reply, picture, info. Reordering the
    // entries would swap the rectangles on screen.
    const std::array<SDL_FRect*, 6> targets{&frame.button_rects[0], &frame.button_rects[1], &frame.button_rects[2],
                                            &frame.reply_rect,      &frame.picture_rect,    &frame.info_rect};
    DialogLayout_ApplyItems(*layout, targets);
    return true;
}

// Gives usable geometry in either case: the dialog's when it loads, otherwise the defaults in
// PaymentFrame. Items 0, 1 and 2 are the accept button, the lower button and the offer text.
PaymentFrame PaymentFrame_Load() {
    PaymentFrame frame;
    const std::optional<DialogLayout> layout = DialogLayout_Load(kPaymentDialogId);
    if (!layout) {
        Log_Todo("DLOG/DITL 0x3f0 unavailable; using the shipped-geometry fallback for the payment window");
        return frame;
    }
    frame.window_rect = layout->window_rect;
    const std::array<SDL_FRect*, 3> targets{&frame.accept_rect, &frame.lower_rect, &frame.text_rect};
    DialogLayout_ApplyItems(*layout, targets);
    return frame;
}

// Returns the index of the button under the point, or -1 for none. The third button is passed over
// while its action is disabled, so it cannot light up.
int Negotiation_HoverButton(const NegotiationFrame& frame, float x, float y) {
    for (int i = 0; i < 3; ++i) {
        if (i == 2 && !frame.action2_enabled) {
            continue;
        }
        if (Contains(frame.button_rects[static_cast<std::size_t>(i)], x, y)) {
            return i;
        }
    }
    return -1;
}

void DrawNegotiationButton(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                           const SDL_FRect& rect, const std::string& label, bool enabled, bool hovered) {
    // Disabled is decided first, so a hovered button that cannot be used keeps its disabled look.
    const ButtonState state =
        !enabled ? ButtonState::Disabled : (hovered ? ButtonState::Highlighted : ButtonState::Normal);
    art.DrawButton(platform, rect, state);
    Text_DrawCentered(platform, fonts, kButtonLabelFamily, kButtonLabelSize, 0, enabled ? kWhite : kGrey, rect.x,
                      rect.x + rect.w, Button_LabelBaseline(rect), label);
}

// Draws one frame of the main window and leaves its canvas as the current placement. The texts
// come from the frame alone, so a change in the negotiation state is invisible until
// NegotiationFrame_TakeTexts has run. A hover of -1 lights no button.
void DrawNegotiationDialog(SdlPlatform& platform, GameState& game, SpaceflightView& view, HudRenderer& hud,
                           TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* backdrop,
                           SDL_Texture* picture, const Stellar& /*stellar*/, const NegotiationFrame& frame, int hover) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    view.RenderFrame(platform, game, &hud);
    FitCanvas(platform, frame.window_rect);
    DrawBackdrop(renderer, backdrop, frame.window_rect);
    for (int i = 0; i < 3; ++i) {
        const bool enabled = i != 2 || frame.action2_enabled;
        DrawNegotiationButton(platform, fonts, art, frame.button_rects[static_cast<std::size_t>(i)],
                              frame.button_labels[static_cast<std::size_t>(i)], enabled, hover == i);
    }
    DrawReply(platform, fonts, frame);
    DrawPicture(platform, fonts, picture, frame);
    DrawInfo(platform, fonts, frame);
}

std::string Payment_OfferText(std::int32_t price) {
    // Widened to 64 bits before the sign is flipped, because the lowest 32-bit value, -2147483648,
    // has no positive counterpart in 32 bits. The minus sign is added separately, so the grouping
    // sees digits only.
    const std::string digits = std::to_string(price < 0 ? -static_cast<std::int64_t>(price) : price);
    std::string text = Str_GameMessageTextOr(188, "I'll pay you");
    text += ' ';
    if (price < 0) {
        text += '-';
    }
    text += Text_GroupThousands(digits);
    text += ' ';
    text += price > 1 ? Str_GameMessageTextOr(33, "credits") : Str_GameMessageTextOr(32, "credit");
    text += '.';
    return text;
}

// Draws the payment window alone, over whatever the renderer already holds; the caller has to
// paint the background first. A hover of 0 lights the accept button, 1 the lower button, and any
// other value neither.
void DrawPaymentDialog(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art, SDL_Texture* backdrop,
                       const PaymentFrame& frame, std::int32_t price, int hover) {
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    FitCanvas(platform, frame.window_rect);
    DrawBackdrop(renderer, backdrop, frame.window_rect);
    Text_Draw(platform, fonts, kInfoFamily, kInfoSize, 0, kWhite, frame.text_rect.x + 4.0f, frame.text_rect.y + 12.0f,
              Payment_OfferText(price));
    art.DrawButton(platform, frame.accept_rect, hover == 0 ? ButtonState::Highlighted : ButtonState::Normal);
    Text_DrawCentered(platform, fonts, kButtonLabelFamily, kButtonLabelSize, 0, kWhite, frame.accept_rect.x,
                      frame.accept_rect.x + frame.accept_rect.w, Button_LabelBaseline(frame.accept_rect),
                      Str_UiLabelOrDefault(30, "Accept Price"));
    art.DrawButton(platform, frame.lower_rect, hover == 1 ? ButtonState::Highlighted : ButtonState::Normal);
    Text_DrawCentered(platform, fonts, kButtonLabelFamily, kButtonLabelSize, 0, kWhite, frame.lower_rect.x,
                      frame.lower_rect.x + frame.lower_rect.w, Button_LabelBaseline(frame.lower_rect),
                      Str_UiLabelOrDefault(31, "Lower Price"));
}

// Runs on top of another window until the rules return a choice or the platform asks to quit. The
// price goes in as the opening offer and is written back on every return, so the caller sees the
// amount the bargaining ended on.
PaymentChoice RunPaymentDialog(SdlPlatform& platform, GameState& game, TeskFontCache& fonts,
                               const ServicesButtonArt& art, SDL_Texture* backdrop,
                               const std::function<void()>& redraw_behind, std::int32_t& price) {
    PlacementScope saved(platform, platform.placement);
    const PaymentFrame frame = PaymentFrame_Load();
    PaymentState state = Payment_Begin(game, price);
    // Without this, a click left over from the window behind could land on one of the buttons
    // here.
    DrainEvents(platform);
    std::optional<PaymentChoice> result;
    while (!platform.QuitRequested()) {
        // Needed before the mouse is read, to measure the position in this window's units. The
        // background redraw below can switch to the other window's canvas, which is why
        // DrawPaymentDialog fits it once more.
        FitCanvas(platform, frame.window_rect);
        const SDL_FPoint mouse = platform.MousePosition();
        const int hover = Contains(frame.accept_rect, mouse.x, mouse.y)  ? 0
                          : Contains(frame.lower_rect, mouse.x, mouse.y) ? 1
                                                                         : -1;
        // The callback may be empty, in which case nothing is repainted behind the window.
        if (redraw_behind) {
            redraw_behind();
        }
        DrawPaymentDialog(platform, fonts, art, backdrop, frame, state.price, hover);
        platform.Present();
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            if (event->kind == UiInputKind::Return || event->kind == UiInputKind::Escape) {
                result = Payment_HandleInput(state, PaymentInput::ReturnOrEscape);
            } else if (event->kind == UiInputKind::Click) {
                // The click lands in the payment window's own canvas.
                FitCanvas(platform, frame.window_rect);
                const SDL_FPoint at = platform.MousePosition();
                if (Contains(frame.accept_rect, at.x, at.y)) {
                    result = Payment_HandleInput(state, PaymentInput::Accept);
                } else if (Contains(frame.lower_rect, at.x, at.y)) {
                    result = Payment_HandleInput(state, PaymentInput::Lower);
                }
            }
            // No value means the bargaining goes on: the loop continues, and the next frame shows
            // whatever price the state now holds.
            if (result) {
                price = state.price;
                return *result;
            }
        }
        platform.DelayFrame();
    }
    price = state.price;
    // The rules must answer Quit with a choice, since the result is dereferenced directly.
    return *Payment_HandleInput(state, PaymentInput::Quit);
}

namespace {

// What the open window owns; released on every return.
struct NegotiationResources {
    std::unique_ptr<SdlTexture> backdrop;
    // Loaded along with the main window, so opening the payment window several times does not load
    // it again.
    std::unique_ptr<SdlTexture> payment_backdrop;
    std::unique_ptr<SdlTexture> picture;
    ServicesButtonArt art;
    TeskFontCache fonts;
};

SDL_Texture* Raw(const std::unique_ptr<SdlTexture>& texture) {
    return texture ? texture->Get() : nullptr;
}

}  // namespace

// Opens the negotiation for one stellar and runs its window. Closed is returned when the player
// leaves and also when the negotiation could not be opened; Quit is returned only when the
// platform asked to stop. The state, frame and resources all live in this call, and the callbacks
// below refer to them.
NegotiationExit TeskNegotiation_RunDestinationDialog(SdlPlatform& platform, GameState& game, short stellar_id,
                                                     SpaceflightView& view, HudRenderer& hud) {
    PlacementScope saved(platform, platform.placement);
    Log_Info("opening destination-interaction dialog 0x3f1 for stellar {}", stellar_id);
    std::optional<NegotiationState> opened = Negotiation_Open(game, stellar_id);
    // Checked before any art is loaded, so a refused hail costs nothing and shows no window.
    if (!opened) {
        return NegotiationExit::Closed;
    }
    NegotiationState& state = *opened;

    NegotiationFrame frame;
    if (!NegotiationFrame_LoadFromDitl(frame)) {
        Log_Todo(
            "DLOG/DITL 0x3f1 unavailable; using the shipped-geometry fallback for the destination-interaction "
            "window");
    }
    NegotiationFrame_TakeTexts(frame, state);

    auto resources = std::make_unique<NegotiationResources>();
    resources->backdrop = Pict_LoadTexture(platform, kNegotiationBackdropPict);
    if (!resources->backdrop) {
        Log_Todo("destination-interaction backdrop PICT 0x2140 unavailable; drawing a flat background");
    }
    resources->payment_backdrop = Pict_LoadTexture(platform, kPaymentBackdropPict);
    if (!resources->payment_backdrop) {
        Log_Todo("payment backdrop PICT 0x2142 unavailable; drawing a flat background");
    }
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
    // A value_24 of 128 or more names the picture directly; anything lower falls back to the
    // graphic number. For example, 130 asks for picture 130, while 0 with graphic 5 asks for
    // 10005.
    const int picture_id = stellar->value_24 >= 128 ? stellar->value_24 : kStellarPictureBase + stellar->graphic;
    // Keeps the id within the positive 16-bit range, so the cast cannot change it.
    if (picture_id >= 128 && picture_id <= 0x7FFF) {
        resources->picture = Pict_LoadTexture(platform, static_cast<std::int16_t>(picture_id));
    }
    const int spin_id = kStellarSpinBase + stellar->graphic;
    if (spin_id >= 0 && spin_id <= 0xFFFF && platform.Renderer() != nullptr) {
        // The sheet comes from the view's sprite cache and is not part of this window's resources.
        // The lookup needs a renderer and is skipped without one.
        frame.spin_sheet = view.SpriteCache().Get(platform.Renderer(), static_cast<std::uint16_t>(spin_id));
    }
    // Taken once, so the thumbnail holds this sprite frame for as long as the window is open.
    frame.sprite_frame = stellar->sprite_frame;
    if (resources->picture) {
        if (frame.spin_sheet == nullptr) {
            Log_Todo(
                "no spin sheet {} for stellar '{}'; the negotiation thumbnail falls back to the stellar "
                "picture PICT 0x{:04x}",
                spin_id, stellar->name, picture_id);
        }
    } else {
        Log_Todo("no negotiation destination PICT {} for stellar '{}'; the image frame stays a flat placeholder",
                 picture_id, stellar->name);
    }
    if (!resources->art.Load(platform)) {
        Log_Warn("three-state button art unavailable for the negotiation dialog buttons");
    }
    {
        const FloatSize window = platform.WindowSize();
        // Covers only the time until the loop starts, where FitCanvas replaces it with the size of
        // the frame's window.
        platform.SetPlacement(
            Placement_FitLogicalCanvas(540.0f, 295.0f, window.width, window.height, platform.ui_scale));
    }
    std::array<ServiceButton, 3> buttons{};
    DrainEvents(platform);

    const auto draw = [&](int hover) {
        // Looked up anew for each frame, so no pointer is held across the handlers that are given
        // the game to change.
        const Stellar* current = Scenario_FindStellar(game.scenario, stellar_id);
        DrawNegotiationDialog(platform, game, view, hud, resources->fonts, resources->art, Raw(resources->backdrop),
                              Raw(resources->picture), *current, frame, hover);
    };
    // Handed to the greet or bribe handler, which can open the payment window through it. The main
    // window is redrawn behind with hover -1, so none of its buttons light up while the other
    // window is in front. Both lambdas capture by reference and must not outlive this call.
    const PaymentRunner run_payment = [&](std::int32_t& price) {
        return RunPaymentDialog(
            platform, game, resources->fonts, resources->art, Raw(resources->payment_backdrop), [&] { draw(-1); },
            price);
    };

    while (!platform.QuitRequested()) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // The id equals the button's index. The third button is listed even while disabled, so
            // a click on it still reaches the switch below.
            buttons[i] = ServiceButton{frame.button_rects[i], static_cast<std::uint8_t>(i)};
        }
        FitCanvas(platform, frame.window_rect);
        const SDL_FPoint mouse = platform.MousePosition();
        draw(Negotiation_HoverButton(frame, mouse.x, mouse.y));
        platform.Present();
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            NegotiationInput input = NegotiationInput::Other;
            std::optional<std::uint8_t> button;
            if (event->kind == UiInputKind::Return || event->kind == UiInputKind::Escape) {
                input = NegotiationInput::ReturnOrEscape;
            } else if (event->kind == UiInputKind::Click) {
                input = NegotiationInput::Click;
                // An event handled earlier in this same pass may have run the payment window, so
                // the canvas is set again before the click is located.
                FitCanvas(platform, frame.window_rect);
                const SDL_FPoint at = platform.MousePosition();
                button = ServiceButton_HitTest(buttons, at.x, at.y);
            }
            switch (Negotiation_ActionFor(input, button)) {
                case NegotiationAction::Close:
                    return NegotiationExit::Closed;
                case NegotiationAction::GreetOrBribe:
                    Negotiation_HandleGreetOrBribe(game, state, run_payment);
                    break;
                case NegotiationAction::TributeOrRelease:
                    // The hit test knows nothing of disabled buttons, so this check is what makes
                    // a click on a disabled third button do nothing.
                    if (state.action2_enabled) {
                        Negotiation_HandleTributeOrRelease(game, state);
                        // Run after the handler so that the status line reflects its outcome
                        // before the texts are copied below.
                        Negotiation_RefreshStatusLine(game, state);
                    }
                    break;
                case NegotiationAction::None:
                    break;
            }
            // Brings the new reply, labels and enabled flag into the frame, ready for the next
            // draw and hover test.
            NegotiationFrame_TakeTexts(frame, state);
            // A quit request can arrive while the payment window is running. Leaving the event
            // loop here lets the outer condition end the window and report Quit.
            if (platform.QuitRequested()) {
                break;
            }
        }
        platform.DelayFrame();
    }
    return NegotiationExit::Quit;
}

}  // namespace game
