// The plunder window's loop: it draws, reads at most one action per frame and hands it to the
// plunder rules, which decide everything else.
#include "encounters/windows/plunder_window.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "encounters/boarding_rules.hpp"
#include "pilot/player_info_texts.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"
#include "platform/sound_cache.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "ui/prompts.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace game {

namespace {

// The same number serves twice: it is the id handed to the audio player, and less
// kGameplaySoundFirstId it is the slot in the gameplay sound table. Changing it moves both
// together.
constexpr std::int16_t kBoardingSoundId = 390;
constexpr int kBoardingSoundPriority = 8;
constexpr int kRenameMaxLength = 64;
constexpr SDL_Color kPlaceholderFill{16, 40, 72, 255};
constexpr SDL_Color kPlaceholderOutline{80, 140, 190, 255};
constexpr SDL_Color kPanelColor{0, 0, 0, 255};
constexpr SDL_Color kLabelColor{192, 192, 192, 255};
constexpr SDL_Color kValueColor{255, 255, 255, 255};
constexpr SDL_Color kNoneColor{128, 128, 128, 255};
constexpr SDL_Color kButtonLabelColor{255, 255, 255, 255};

// The window's texts: family 3 at size 9, plain.
constexpr TeskFontFamily kTextFamily = kFontFamilyGeneva;
constexpr float kTextSize = 9.0f;
constexpr TeskFontStyle kTextStyle = 0;

// Rectangles are in canvas units, not screen pixels. This panel spans x 11 to 298 and y 7 to 103,
// so it ends above the first button row at y 110. The choice panel ends at y 46, above its first
// button at y 51.
constexpr SDL_FRect kPlunderPanel{11.0f, 7.0f, 287.0f, 96.0f};
constexpr SDL_FRect kChoicePanel{9.0f, 6.0f, 238.0f, 40.0f};
// 238 - 8 = 230, so a line that starts at x 13 reaches at most x 243. That leaves 4 units on both
// sides of the panel, which runs from 9 to 247.
constexpr float kQuestionWrapWidth = kChoicePanel.w - 8.0f;
constexpr float kQuestionX = 13.0f;
// With a step of 13 the baselines fall at 13, 26 and 39. A fourth line would sit at 52, below the
// panel's end at 46 and inside the first button, so a longer question needs a new layout.
constexpr float kQuestionFirstBaseline = 13.0f;
constexpr float kQuestionLineStep = 13.0f;

struct ButtonSpec {
    PlunderAction action;
    SDL_FRect rect;
    std::int16_t label_id;
};

// The position in this table is the button's index for hovering and drawing, while `action` is the
// number the rules receive. The two are separate, so rows may be reordered without changing what a
// button does.
constexpr std::array<ButtonSpec, kPlunderButtonCount> kButtonSpecs = {{
    {PlunderAction::Abort, {91.0f, 166.0f, 126.0f, 25.0f}, 35},
    {PlunderAction::Cargo, {110.0f, 110.0f, 89.0f, 25.0f}, 40},
    {PlunderAction::Credits, {35.0f, 138.0f, 89.0f, 25.0f}, 41},
    {PlunderAction::Ammo, {204.0f, 110.0f, 89.0f, 25.0f}, 42},
    {PlunderAction::Energy, {16.0f, 110.0f, 89.0f, 25.0f}, 43},
    {PlunderAction::Capture, {129.0f, 138.0f, 146.0f, 25.0f}, 44},
}};

// The capture choice's buttons carry their own action numbers.
constexpr std::uint8_t kChoiceOwnShip = 1;
// These numbers are a different set from PlunderAction although both travel in
// PlunderButton::action. A choice button must not go through PlunderButton_Offered, which would
// read its 1 or 2 as a plunder action.
constexpr std::uint8_t kChoiceEscort = 2;
struct ChoiceSpec {
    std::uint8_t action;
    SDL_FRect rect;
    std::int16_t label_id;
};
// Label ids do not follow the screen order: 47 belongs to the upper button and 46 to the lower
// one.
constexpr std::array<ChoiceSpec, kCaptureChoiceButtonCount> kChoiceSpecs = {{
    {kChoiceOwnShip, {55.0f, 51.0f, 146.0f, 26.0f}, 47},
    {kChoiceEscort, {55.0f, 83.0f, 146.0f, 26.0f}, 46},
}};

// All four edges count as inside, so rectangles that shared an edge would both match there. The
// tables keep gaps: Cargo ends at x 199 and Ammo starts at 204, so a point between them hits
// neither.
bool Contains(const SDL_FRect& rect, float x, float y) {
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

// Works from the current window size on each call, so a resized window is followed on the next
// frame. Call it before reading the mouse for a hit test, because the point is compared with
// rectangles in this canvas's units.
void FitPlunderCanvas(SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_FitLogicalCanvas(kPlunderCanvasWidth, kPlunderCanvasHeight, window.width,
                                                     window.height, platform.ui_scale));
    platform.ApplyRenderScale();
}

// Sets the same platform placement as FitPlunderCanvas, for the smaller 257 by 114 canvas. The
// last of the two calls wins, so code that alternates between the window and the dialog must fit
// again before it draws or hit-tests.
void FitCaptureCanvas(SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_FitLogicalCanvas(kCaptureDialogWidth, kCaptureDialogHeight, window.width,
                                                     window.height, platform.ui_scale));
    platform.ApplyRenderScale();
}

void FillRect(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, &rect);
}

// The backdrop stretched over the canvas, or the placeholder fill with its outline.
void DrawBackdrop(SDL_Renderer* renderer, SDL_Texture* backdrop, float width, float height) {
    const SDL_FRect canvas{0.0f, 0.0f, width, height};
    if (backdrop != nullptr) {
        SDL_RenderTexture(renderer, backdrop, nullptr, &canvas);
        return;
    }
    // Fill first, outline second: the other order would paint over the outline.
    FillRect(renderer, canvas, kPlaceholderFill);
    SDL_SetRenderDrawColor(renderer, kPlaceholderOutline.r, kPlaceholderOutline.g, kPlaceholderOutline.b,
                           kPlaceholderOutline.a);
    SDL_RenderRect(renderer, &canvas);
}

void DrawText(SdlPlatform& platform, TeskFontCache& fonts, SDL_Color color, float x, float baseline,
              std::string_view text) {
    Text_Draw(platform, fonts, kTextFamily, kTextSize, kTextStyle, color, x, baseline, text);
}

// The colour follows the `offered` flag and not the text, so the wording of "none" can change
// without touching this.
void DrawValue(SdlPlatform& platform, TeskFontCache& fonts, float x, float baseline, const PlunderValueText& value) {
    DrawText(platform, fonts, value.offered ? kValueColor : kNoneColor, x, baseline, value.text);
}

void DrawButtonWithLabel(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                         const PlunderButton& button, ButtonState state) {
    art.DrawButton(platform, button.rect, state);
    Text_DrawCentered(platform, fonts, kButtonLabelFamily, kButtonLabelSize, 0, kButtonLabelColor, button.rect.x,
                      button.rect.x + button.rect.w, Button_LabelBaseline(button.rect), button.label);
}

// The label is looked up once and stored as text, so a frame draws without a lookup. "?" appears
// when the lookup falls back to its default.
PlunderButton BuildButton(std::uint8_t action, const SDL_FRect& rect, std::int16_t label_id) {
    PlunderButton button;
    button.rect = rect;
    button.action = action;
    button.label_id = label_id;
    button.label = Str_UiLabelOrDefault(static_cast<std::uint16_t>(label_id), "?");
    return button;
}

// Gives a borrowed pointer; the unique_ptr must outlive its use. Null stands for a picture that
// did not load, which DrawBackdrop turns into the placeholder.
SDL_Texture* Raw(const std::unique_ptr<SdlTexture>& texture) {
    return texture ? texture->Get() : nullptr;
}

// Throws away input queued before a window was ready, so an earlier click or key press cannot act
// on buttons the player has not seen yet.
void DrainEvents(SdlPlatform& platform) {
    while (platform.PollEvent().has_value()) {
    }
}

// What the open window owns; released when it returns.
struct PlunderResources {
    std::unique_ptr<SdlTexture> backdrop;
    ServicesButtonArt art;
    TeskFontCache fonts;
    PlunderButtons buttons;
};

}  // namespace

PlunderButtons PlunderButtons_Build() {
    PlunderButtons buttons;
    for (std::size_t i = 0; i < kPlunderButtonCount; ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        buttons[i] = BuildButton(static_cast<std::uint8_t>(spec.action), spec.rect, spec.label_id);
    }
    return buttons;
}

CaptureChoiceButtons CaptureChoiceButtons_Build() {
    CaptureChoiceButtons buttons;
    for (std::size_t i = 0; i < kCaptureChoiceButtonCount; ++i) {
        buttons[i] = BuildButton(kChoiceSpecs[i].action, kChoiceSpecs[i].rect, kChoiceSpecs[i].label_id);
    }
    return buttons;
}

// The tests for "offered" repeat those of PlunderButton_Offered and must change with them, or a
// white value could appear beside a disabled button. For example, 0 credits gives "none" with
// offered false, and 1 credit gives "1" with offered true.
PlunderValueTexts PlunderWindow_ValueTexts(const GameState& game, const BoardingOffer& offer) {
    const std::string none = Str_MessageOrDefault(335, "none");
    const auto value = [&](bool offered, std::string text) {
        return offered ? PlunderValueText{std::move(text), true} : PlunderValueText{none, false};
    };
    PlunderValueTexts texts;
    texts.cargo = value(offer.commodity != -1, [&] {
        return std::to_string(offer.cargo_tons) + " " +
               (offer.cargo_tons == 1 ? Str_MessageOrDefault(1, "ton") : Str_MessageOrDefault(2, "tons")) + " " +
               Str_MessageOrDefault(391, "of") + " " + Commodity_LowerCaseName(game, offer.commodity);
    }());
    texts.credits = value(offer.credits >= 1, Text_FormatThousands(offer.credits));
    texts.ammo = value(offer.ammo_weapon != -1, std::to_string(offer.ammo_count) + " " +
                                                    Weapon_AmmunitionName(game, offer.ammo_weapon, offer.ammo_count));
    texts.fuel = value(offer.fuel >= 1, std::to_string(offer.fuel));
    // The odds have no "none" form: at 0 the panel reads "0%." while the Capture button is drawn
    // disabled.
    texts.odds = std::to_string(offer.capture_odds) + "%.";
    return texts;
}

// The offer is tested before the hover, so a disabled button is never highlighted. A `hovered` of
// -1 equals no index and leaves the offered buttons in their normal state.
ButtonState PlunderButton_ArtState(const PlunderButton& button, const BoardingOffer& offer, int index, int hovered) {
    if (!PlunderButton_Offered(button, offer)) {
        return ButtonState::Disabled;
    }
    return index == hovered ? ButtonState::Highlighted : ButtonState::Normal;
}

// Adds one word at a time and measures the whole candidate line. With a measure of one unit per
// character and width 5, "aa bb cc" grows to "aa bb" (5, kept), then "aa bb cc" (8, too wide). "aa
// bb" is stored, "cc" starts the next line and is stored after the loop.
std::vector<std::string> Text_WrapToWidth(std::string_view text, float width,
                                          const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // `<=` lets a text that ends in a space yield one last empty word. An empty text makes one
    // pass with an empty word and stores nothing.
    while (start <= text.size()) {
        // `find` gives npos when no space is left; the min turns that into the text's end, so `end
        // + 1` cannot wrap round to 0 and the loop ends.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // No separator goes in front of an empty line, so leading spaces vanish. Double spaces
        // inside a line survive, because the empty word between them still adds its separator.
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
        if (static_cast<float>(measure(line)) > width) {
            // Words hold no spaces, so the last space is the separator just added, and cutting
            // there removes exactly the new word. That word is not checked alone here; if it is
            // too wide by itself, it is stored whole when the next word joins it or when the text
            // ends.
            const std::size_t space = line.rfind(' ');
            if (space != std::string::npos) {
                lines.push_back(line.substr(0, space));
                line.assign(word);
            } else {
                lines.push_back(std::move(line));
                // A moved-from string has an unspecified value, so it must be cleared before the
                // next word is added to it.
                line.clear();
            }
        }
        start = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// Measures with the same family, size and style that DrawText uses. If the two differed, wrapped
// lines could run past the panel.
std::vector<std::string> Text_WrapToWidth(TeskFontCache& fonts, std::string_view text, float width) {
    return Text_WrapToWidth(text, width, [&](std::string_view candidate) {
        return fonts.TextWidth(kTextFamily, kTextSize, kTextStyle, candidate);
    });
}

// The one test shared by drawing and hovering. A -1 marks an absent commodity or ammunition
// weapon, while the amounts must be at least 1.
bool PlunderButton_Offered(const PlunderButton& button, const BoardingOffer& offer) {
    switch (static_cast<PlunderAction>(button.action)) {
    case PlunderAction::Abort:
        return true;
    case PlunderAction::Cargo:
        return offer.commodity != -1;
    case PlunderAction::Credits:
        return offer.credits >= 1;
    case PlunderAction::Ammo:
        return offer.ammo_weapon != -1;
    case PlunderAction::Energy:
        return offer.fuel >= 1;
    case PlunderAction::Capture:
        return offer.capture_odds >= 1;
    }
    // Reached when the stored number matches no PlunderAction; such a button counts as not
    // offered.
    return false;
}

// Returns a position in the array, for use as `hovered`, whereas PlunderButtons_HitTest returns an
// action number. The two results must not be swapped.
int PlunderButtons_Hovered(const PlunderButtons& buttons, const BoardingOffer& offer, float x, float y) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (PlunderButton_Offered(buttons[i], offer) && Contains(buttons[i].rect, x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Disabled buttons count too, so a click on one reaches Plunder_Frame as its action and the rules
// decide what follows. An empty result therefore means that the point lay outside every button.
std::optional<int> PlunderButtons_HitTest(const PlunderButtons& buttons, float x, float y) {
    for (const PlunderButton& button : buttons) {
        if (Contains(button.rect, x, y)) {
            return button.action;
        }
    }
    return std::nullopt;
}

void UiSounds_Play(SdlAudio& audio, GameState& game, int index, int priority) {
    UiSounds_EnsureLoaded(game);
    // The range test comes before the cast to size_t, which would turn a negative index into a
    // huge one.
    if (index < 0 || index >= static_cast<int>(kUiSoundSlots)) {
        return;
    }
    const std::optional<DecodedSound>& sound = game.ui_sounds[static_cast<std::size_t>(index)];
    if (sound) {
        audio.Play(*sound, 1.0f, 1.0f, kUiSoundFirstId + index, priority);
    }
}

// Unlike UiSounds_Play, this does no loading of its own; an empty table slot simply plays nothing.
void Sound_PlayBoardingSound(SdlAudio& audio, GameState& game) {
    const std::optional<DecodedSound>& sound =
        game.sound_table[static_cast<std::size_t>(kBoardingSoundId - kGameplaySoundFirstId)];
    if (sound) {
        audio.Play(*sound, 1.0f, 1.0f, kBoardingSoundId, kBoardingSoundPriority);
    }
}

void DrawPlunderButtons(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                        const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer, int hovered) {
    for (std::size_t i = 0; i < kPlunderButtonCount; ++i) {
        DrawButtonWithLabel(platform, fonts, art, buttons[i],
                            PlunderButton_ArtState(buttons[i], offer, static_cast<int>(i), hovered));
    }
}

void DrawBoardingPlunderWindow(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                               const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer,
                               GameState& state, SpaceflightView& view, HudRenderer& hud, SDL_Texture* backdrop,
                               int hovered) {
    // The scene goes first because the window is painted over it. The canvas is fitted afterwards,
    // so what follows uses the window's placement whatever the scene drawing left set.
    view.RenderFrame(platform, state, &hud);
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    FitPlunderCanvas(platform);
    DrawBackdrop(renderer, backdrop, kPlunderCanvasWidth, kPlunderCanvasHeight);
    FillRect(renderer, kPlunderPanel, kPanelColor);

    // Rebuilt from the offer on each frame, so a change made by the rules shows at the next draw
    // without a separate refresh.
    const PlunderValueTexts values = PlunderWindow_ValueTexts(state, offer);
    DrawText(platform, fonts, kLabelColor, 11.0f, 19.0f,
             Str_MessageOrDefault(109, "Select what to plunder from this ship:"));
    DrawText(platform, fonts, kLabelColor, 11.0f, 35.0f, Str_MessageOrDefault(110, "Cargo:"));
    DrawText(platform, fonts, kLabelColor, 11.0f, 49.0f, Text_CapitalizeFirst(Str_MessageOrDefault(33, "credits")) + ":");
    DrawText(platform, fonts, kLabelColor, 11.0f, 63.0f, Str_MessageOrDefault(111, "Ammo:"));
    DrawValue(platform, fonts, 61.0f, 35.0f, values.cargo);
    DrawValue(platform, fonts, 61.0f, 49.0f, values.credits);
    DrawValue(platform, fonts, 61.0f, 63.0f, values.ammo);
    DrawText(platform, fonts, kLabelColor, 12.0f, 77.0f, Str_MessageOrDefault(7, "Energy:"));
    DrawValue(platform, fonts, 61.0f, 77.0f, values.fuel);
    DrawText(platform, fonts, kLabelColor, 131.0f, 77.0f, Str_MessageOrDefault(112, "Capture Odds:"));
    DrawText(platform, fonts, kValueColor, 206.0f, 77.0f, values.odds);

    DrawPlunderButtons(platform, fonts, art, buttons, offer, hovered);
}

// A modal loop nested in the plunder loop: Plunder_Frame reaches it through the choose_own_ship
// hook and waits for the answer. Each pass redraws the plunder window, puts the dialog over it,
// presents, then handles at most one click.
bool RunCaptureChoiceDialog(SdlPlatform& platform, SdlAudio& audio, GameState& state, SpaceflightView& view,
                            HudRenderer& hud, TeskFontCache& fonts, const ServicesButtonArt& art,
                            const PlunderButton buttons[kPlunderButtonCount], const BoardingOffer& offer,
                            SDL_Texture* backdrop) {
    // Starts as false so that leaving the loop on a quit request gives the escort answer.
    bool own_ship = false;
    {
        PlacementScope saved(platform, platform.placement);
        const CaptureChoiceButtons choices = CaptureChoiceButtons_Build();
        const std::unique_ptr<SdlTexture> dialog_backdrop = Pict_LoadTexture(platform, kCaptureDialogBackdropPict);
        if (!dialog_backdrop) {
            Log_Todo("board: capture-dialog backdrop PICT 0x2144 unavailable; drawing a bordered placeholder");
        }
        const std::string question = Str_MessageOrDefault(
            118, "Do you want to use this ship as an escort, or would you rather trade places with its captain and use "
                 "it as your own ship?");
        const std::vector<std::string> lines = Text_WrapToWidth(fonts, question, kQuestionWrapWidth);
        // The plunder loop stops reading at the click it acts on, so more input may still be
        // queued. Without this, a second quick click could choose before the dialog is drawn.
        DrainEvents(platform);

        bool chosen = false;
        while (!chosen && !platform.QuitRequested()) {
            FitCaptureCanvas(platform);
            const SDL_FPoint mouse = platform.MousePosition();
            int hovered = -1;
            for (std::size_t i = 0; i < choices.size() && hovered < 0; ++i) {
                if (Contains(choices[i].rect, mouse.x, mouse.y)) {
                    hovered = static_cast<int>(i);
                }
            }
            // -1 keeps the plunder buttons behind the dialog from lighting up; the mouse belongs
            // to the dialog here.
            DrawBoardingPlunderWindow(platform, fonts, art, buttons, offer, state, view, hud, backdrop, -1);
            // The call above leaves the 309 by 198 canvas set. Without this second fit the dialog
            // would be drawn in the wrong units and its buttons would not match the hit test.
            FitCaptureCanvas(platform);
            if (SDL_Renderer* renderer = platform.Renderer()) {
                DrawBackdrop(renderer, Raw(dialog_backdrop), kCaptureDialogWidth, kCaptureDialogHeight);
                FillRect(renderer, kChoicePanel, kPanelColor);
            }
            float baseline = kQuestionFirstBaseline;
            for (const std::string& line : lines) {
                DrawText(platform, fonts, kValueColor, kQuestionX, baseline, line);
                baseline += kQuestionLineStep;
            }
            for (std::size_t i = 0; i < choices.size(); ++i) {
                DrawButtonWithLabel(platform, fonts, art, choices[i],
                                    static_cast<int>(i) == hovered ? ButtonState::Highlighted : ButtonState::Normal);
            }
            platform.Present();

            while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
                if (event->kind != UiInputKind::Click) {
                    continue;  // Return and Escape included: only a button chooses
                }
                FitCaptureCanvas(platform);
                const SDL_FPoint at = platform.MousePosition();
                for (const PlunderButton& choice : choices) {
                    if (Contains(choice.rect, at.x, at.y)) {
                        chosen = true;
                        // Just the own-ship number is tested; the other choice means escort.
                        own_ship = choice.action == kChoiceOwnShip;
                        break;
                    }
                }
                if (!chosen) {
                    Log_Info("board: capture-dialog click at ({}, {}) missed both buttons", at.x, at.y);
                }
                // Ends the reading after one click, hit or miss. Events behind it wait for the
                // next frame, or stay queued when the dialog closes.
                break;
            }
            if (!chosen) {
                platform.DelayFrame();
            }
        }
    }
    // Runs after a quit request as well, so the sound and the log line also accompany the default
    // escort answer.
    UiSounds_Play(audio, state, 1, 1);
    Log_Info("board: capture decision — {}", own_ship ? "use as my ship" : "use as escort");
    return own_ship;
}

// Opens the session, loads the art, then repeats draw, read and Plunder_Frame until the session is
// closed. After a successful open, each way out goes through Plunder_Close here or finds the
// session already closed by Plunder_Frame, so a new exit must do the same.
BoardingWindowResult TeskUi_RunBoardingPlunderWindow(SdlPlatform& platform, SdlAudio& audio, GameState& state,
                                                     SpaceflightView& view, HudRenderer& hud) {
    PlacementScope saved(platform, platform.placement);
    PlunderSession session;
    // Comes before the pictures and fonts are loaded, so a refused boarding costs nothing and just
    // returns the result the rules have set.
    if (!Plunder_Open(session, state)) {
        return session.result;
    }

    auto resources = std::make_unique<PlunderResources>();
    resources->backdrop = Pict_LoadTexture(platform, kPlunderBackdropPict);
    if (!resources->backdrop) {
        Log_Todo("board: window backdrop PICT 0x2143 unavailable; drawing a bordered placeholder");
    }
    if (!resources->art.Load(platform)) {
        Log_Warn("three-state button art unavailable for the boarding window");
    }
    FitPlunderCanvas(platform);
    resources->buttons = PlunderButtons_Build();
    DrainEvents(platform);

    // Captures by reference, so each call shows the offer as it is at that moment. The hooks below
    // use it or the same resources, which therefore have to live until the loop ends.
    const auto draw = [&](int hovered) {
        DrawBoardingPlunderWindow(platform, resources->fonts, resources->art, resources->buttons.data(), session.offer,
                                  state, view, hud, Raw(resources->backdrop), hovered);
    };
    // The way back from the rules to the screen: Plunder_Frame gets these and can open the choice
    // dialog or the name prompt in the middle of a frame.
    PlunderHooks hooks;
    hooks.play_ui_sound = [&](int index, int priority) { UiSounds_Play(audio, state, index, priority); };
    hooks.choose_own_ship = [&] {
        return RunCaptureChoiceDialog(platform, audio, state, view, hud, resources->fonts, resources->art,
                                      resources->buttons.data(), session.offer, Raw(resources->backdrop));
    };
    hooks.rename = [&](const std::string& prompt, const std::string& initial) {
        // The prompt receives a redraw of the plunder window without a hovered button, to use as
        // its background.
        return RunTextEntryDialog(platform, resources->fonts, prompt, initial, kRenameMaxLength, [&] { draw(-1); });
    };
    hooks.reinstall_hud = [&] { hud.Install(platform, state); };

    if (platform.QuitRequested()) {
        Plunder_Close(session, state);
        return session.result;
    }
    while (!session.closed) {
        // Tested before drawing, so once the rules set `done` the session is closed without
        // another frame on screen.
        if (session.done) {
            Plunder_Close(session, state);
            break;
        }
        FitPlunderCanvas(platform);
        const SDL_FPoint mouse = platform.MousePosition();
        draw(PlunderButtons_Hovered(resources->buttons, session.offer, mouse.x, mouse.y));
        platform.Present();

        // Stays empty when there is no input or the click misses. Plunder_Frame still runs, so the
        // rules advance on each frame and not just on clicks.
        std::optional<int> action;
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            if (event->kind == UiInputKind::Return || event->kind == UiInputKind::Escape) {
                // Return and Escape both stand for the Abort button, the one take that is offered
                // in all cases.
                action = static_cast<int>(PlunderAction::Abort);
                break;
            }
            if (event->kind == UiInputKind::Click) {
                // The point is read from the platform now, not from the event, so the plunder
                // canvas has to be in place first.
                FitPlunderCanvas(platform);
                const SDL_FPoint at = platform.MousePosition();
                action = PlunderButtons_HitTest(resources->buttons, at.x, at.y);
                if (!action) {
                    Log_Info("board: click at ({}, {}) missed every button", at.x, at.y);
                }
                break;
            }
        }
        Plunder_Frame(session, state, action, hooks);
        // The rules have closed the session themselves, so the frame delay and the closing call
        // below are skipped.
        if (session.closed) {
            break;
        }
        platform.DelayFrame();
        if (platform.QuitRequested()) {
            // There is no break here: the loop ends because its condition sees `session.closed`,
            // so it relies on Plunder_Close setting that flag.
            Plunder_Close(session, state);
        }
    }
    return session.result;
}

}  // namespace game
