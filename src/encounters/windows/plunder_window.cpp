// The plunder window's loop: it draws, reads at most one action per frame and hands it to the
// plunder rules, which decide everything else.
#include "encounters/windows/plunder_window.hpp"

#include <memory>
#include <optional>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"
#include "platform/sound_cache.hpp"
#include "scenario/game_state.hpp"
#include "ui/prompts.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace game {

namespace {

constexpr std::int16_t kBoardingSoundId = 390;
constexpr int kBoardingSoundPriority = 8;
constexpr int kRenameMaxLength = 64;
constexpr SDL_Color kPlaceholderFill{16, 40, 72, 255};
constexpr SDL_Color kPlaceholderOutline{80, 140, 190, 255};

struct ButtonSpec {
    PlunderAction action;
    SDL_FRect rect;
    std::int16_t label_id;
};

constexpr std::array<ButtonSpec, kPlunderButtonCount> kButtonSpecs = {{
    {PlunderAction::Abort, {91.0f, 166.0f, 126.0f, 25.0f}, 35},
    {PlunderAction::Cargo, {110.0f, 110.0f, 89.0f, 25.0f}, 40},
    {PlunderAction::Credits, {35.0f, 138.0f, 89.0f, 25.0f}, 41},
    {PlunderAction::Ammo, {204.0f, 110.0f, 89.0f, 25.0f}, 42},
    {PlunderAction::Energy, {16.0f, 110.0f, 89.0f, 25.0f}, 43},
    {PlunderAction::Capture, {129.0f, 138.0f, 146.0f, 25.0f}, 44},
}};

bool Contains(const SDL_FRect& rect, float x, float y) {
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

void FitPlunderCanvas(SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_FitLogicalCanvas(kPlunderCanvasWidth, kPlunderCanvasHeight, window.width,
                                                     window.height, platform.ui_scale));
    platform.ApplyRenderScale();
}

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

SDL_Texture* Raw(const std::unique_ptr<SdlTexture>& texture) {
    return texture ? texture->Get() : nullptr;
}

}  // namespace

PlunderButtons PlunderButtons_Build() {
    PlunderButtons buttons;
    for (std::size_t i = 0; i < kPlunderButtonCount; ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        buttons[i].rect = spec.rect;
        buttons[i].action = static_cast<std::uint8_t>(spec.action);
        buttons[i].label_id = spec.label_id;
        buttons[i].label = Str_UiLabelOrDefault(static_cast<std::uint16_t>(spec.label_id), "?");
    }
    return buttons;
}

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
    return false;
}

int PlunderButtons_Hovered(const PlunderButtons& buttons, const BoardingOffer& offer, float x, float y) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (PlunderButton_Offered(buttons[i], offer) && Contains(buttons[i].rect, x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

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
    if (index < 0 || index >= static_cast<int>(kUiSoundSlots)) {
        return;
    }
    const std::optional<DecodedSound>& sound = game.ui_sounds[static_cast<std::size_t>(index)];
    if (sound) {
        audio.Play(*sound, 1.0f, 1.0f, kUiSoundFirstId + index, priority);
    }
}

void Sound_PlayBoardingSound(SdlAudio& audio, GameState& game) {
    const std::optional<DecodedSound>& sound =
        game.sound_table[static_cast<std::size_t>(kBoardingSoundId - kGameplaySoundFirstId)];
    if (sound) {
        audio.Play(*sound, 1.0f, 1.0f, kBoardingSoundId, kBoardingSoundPriority);
    }
}

void DrawBoardingPlunderWindow(SdlPlatform& platform, TeskFontCache& /*fonts*/, const ServicesButtonArt& /*art*/,
                               const PlunderButton /*buttons*/[kPlunderButtonCount], const BoardingOffer& /*offer*/,
                               GameState& state, SpaceflightView& view, HudRenderer& hud, SDL_Texture* backdrop,
                               int /*hovered*/) {
    view.RenderFrame(platform, state, &hud);
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    FitPlunderCanvas(platform);
    const SDL_FRect canvas{0.0f, 0.0f, kPlunderCanvasWidth, kPlunderCanvasHeight};
    if (backdrop != nullptr) {
        SDL_RenderTexture(renderer, backdrop, nullptr, &canvas);
        return;
    }
    SDL_SetRenderDrawColor(renderer, kPlaceholderFill.r, kPlaceholderFill.g, kPlaceholderFill.b, kPlaceholderFill.a);
    SDL_RenderFillRect(renderer, &canvas);
    SDL_SetRenderDrawColor(renderer, kPlaceholderOutline.r, kPlaceholderOutline.g, kPlaceholderOutline.b,
                           kPlaceholderOutline.a);
    SDL_RenderRect(renderer, &canvas);
}

bool RunCaptureChoiceDialog(SdlPlatform& /*platform*/, SdlAudio& audio, GameState& state, SpaceflightView& /*view*/,
                            HudRenderer& /*hud*/, TeskFontCache& /*fonts*/, const ServicesButtonArt& /*art*/,
                            const PlunderButton /*buttons*/[kPlunderButtonCount], const BoardingOffer& /*offer*/,
                            SDL_Texture* /*backdrop*/) {
    // The dialog itself comes with the window's drawing; until then every capture joins the escorts.
    UiSounds_Play(audio, state, 1, 1);
    Log_Info("board: capture decision — {}", "use as escort");
    return false;
}

BoardingWindowResult TeskUi_RunBoardingPlunderWindow(SdlPlatform& platform, SdlAudio& audio, GameState& state,
                                                     SpaceflightView& view, HudRenderer& hud) {
    PlacementScope saved(platform, platform.placement);
    PlunderSession session;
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

    const auto draw = [&](int hovered) {
        DrawBoardingPlunderWindow(platform, resources->fonts, resources->art, resources->buttons.data(), session.offer,
                                  state, view, hud, Raw(resources->backdrop), hovered);
    };
    PlunderHooks hooks;
    hooks.play_ui_sound = [&](int index, int priority) { UiSounds_Play(audio, state, index, priority); };
    hooks.choose_own_ship = [&] {
        return RunCaptureChoiceDialog(platform, audio, state, view, hud, resources->fonts, resources->art,
                                      resources->buttons.data(), session.offer, Raw(resources->backdrop));
    };
    hooks.rename = [&](const std::string& prompt, const std::string& initial) {
        return RunTextEntryDialog(platform, resources->fonts, prompt, initial, kRenameMaxLength, [&] { draw(-1); });
    };
    hooks.reinstall_hud = [&] { hud.Install(platform, state); };

    if (platform.QuitRequested()) {
        Plunder_Close(session, state);
        return session.result;
    }
    while (!session.closed) {
        if (session.done) {
            Plunder_Close(session, state);
            break;
        }
        FitPlunderCanvas(platform);
        const SDL_FPoint mouse = platform.MousePosition();
        draw(PlunderButtons_Hovered(resources->buttons, session.offer, mouse.x, mouse.y));
        platform.Present();

        std::optional<int> action;
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            if (event->kind == UiInputKind::Return || event->kind == UiInputKind::Escape) {
                action = static_cast<int>(PlunderAction::Abort);
                break;
            }
            if (event->kind == UiInputKind::Click) {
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
        if (session.closed) {
            break;
        }
        platform.DelayFrame();
        if (platform.QuitRequested()) {
            Plunder_Close(session, state);
        }
    }
    return session.result;
}

}  // namespace game
