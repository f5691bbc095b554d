// The landed window: its layout, input, ambience, drawing and modal loop.
#include "landed/windows/landed_window.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/snd_decoder.hpp"
#include "landed/refuel.hpp"
#include "landed/windows/docked_frame.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_progress.hpp"
#include "missions/mission_text.hpp"
#include "missions/windows/mission_windows.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/preferences.hpp"
#include "platform/probe_publish.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/text_draw.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "ui/text_reader.hpp"
#include "ui/word_wrap.hpp"
#include "view/hud_renderer.hpp"

namespace game {

namespace {

// Runs the screen shown while the player is landed: a backdrop with the stellar's picture, its
// description or status lines, and buttons for the services on offer. TeskLanded_RunWindow loads
// the resources once, plays out landing events and the mission offer, then loops over drawing a
// frame and draining events. LandedInput_Decide turns each event into a decision, and a chosen
// service goes into the shared LandedContext, where TeskLanded_RunService reads it. Every exit
// passes through FinishWindow, which stops the sound and settles the escorts before the resources
// and the placement go.
constexpr std::int16_t kDockedDialogId = 1000;
constexpr std::int16_t kBackdropPict = 8500;
constexpr std::int16_t kFallbackBackdropPict = 8503;
constexpr std::int32_t kStellarPictureBase = 10000;
// A stellar's picture or sound id below this counts as unset and is not loaded.
constexpr std::int32_t kFirstCustomId = 128;
constexpr std::int32_t kUninhabitedFlag = 0x20;
constexpr std::uint16_t kGaplessFlag2 = 0x10;
constexpr std::int16_t kSpaceportLocation = 3;
// A dialog layout larger than this is bad data, not a window.
constexpr float kLargestDialogSide = 4096.0f;

// Together with the height this is also the exact size by which DockedLayout_ClassifyItem
// recognises a button, so a change here affects which dialog items become clickable as well as the
// fallback grid.
constexpr float kButtonWidth = 145.0f;
constexpr float kButtonHeight = 25.0f;
constexpr float kGridLeft = 3.0f;
constexpr float kGridRight = 471.0f;
constexpr float kGridTop = 333.0f;
// The fallback rows start at y = 333, 374, 415 and 456, which leaves 16 units between buttons 25
// high.
constexpr float kGridPitch = 41.0f;

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kHoverLabel{128, 128, 128, 255};
constexpr SDL_Color kPanelFill{16, 40, 72, 255};
constexpr TeskFontFamily kTitleFamily = kFontFamilySystem;
constexpr float kTitleSize = 18.0f;
constexpr TeskFontFamily kTextFamily = kFontFamilyGeneva;
constexpr float kDescriptionSize = 9.0f;
constexpr float kDescriptionLeading = 11.0f;
constexpr float kStatusSize = 12.0f;

// The retrigger interval: (480 + U) sixtieths of a second, U in 0..479.
constexpr int kAmbienceBaseTicks = 480;
constexpr int kAmbienceSpanTicks = 480;

void SetDrawColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

// Computed from the current window size on each call, so a resized window is followed from the
// next frame on.
Placement FittedCanvas(const SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    return Placement_FitLogicalCanvas(kLandedCanvasWidth, kLandedCanvasHeight, window.width, window.height,
                                      platform.ui_scale);
}

// Needed again after anything that sets another placement, such as the HUD pass or a dialog,
// before canvas coordinates are drawn or compared with the mouse.
void UseCanvas(SdlPlatform& platform) {
    platform.SetPlacement(FittedCanvas(platform));
    platform.ApplyRenderScale();
}

SDL_Texture* Raw(const std::unique_ptr<SdlTexture>& texture) {
    return texture ? texture->Get() : nullptr;
}

// The last item of the role, if any.
const DockedLayoutItem* LastOfRole(const DockedLayout& layout, DockedItemRole role) {
    const DockedLayoutItem* found = nullptr;
    // There is no early exit, so a later item replaces an earlier one; the size rules can give
    // several items the same role.
    for (const DockedLayoutItem& item : layout.items) {
        if (item.role == role) {
            found = &item;
        }
    }
    return found;
}

bool HasSize(const SDL_FRect& rect) {
    return rect.w > 0.0f && rect.h > 0.0f;
}

// Everything the window owns; released when it returns.
struct LandedResources {
    std::unique_ptr<SdlTexture> backdrop;
    std::unique_ptr<SdlTexture> picture;
    std::string description;
    // Stays without a sound when the stellar has none or the preference is off, and
    // LandedAmbience_Step then does nothing.
    LandedAmbience ambience;
    TeskFontCache fonts;
    ServicesButtonArt art;
    DockedLayout layout;
    std::vector<ServiceButton> buttons;
};

// Borrows everything from LandedResources and the window's locals, so it is built anew for each
// draw and must not be kept.
struct DrawArgs {
    SdlPlatform& platform;
    HudRenderer* hud;
    TeskFontCache& fonts;
    const ServicesButtonArt& art;
    GameState& game;
    const LandedContext& context;
    SDL_Texture* backdrop;
    SDL_Texture* picture;
    std::string_view description;
    const SDL_FRect& canvas;
    const DockedLayout& layout;
    const std::vector<ServiceButton>& buttons;
    // Empty when the screen is only redrawn behind another window; no button is highlighted then.
    std::optional<std::uint8_t> hovered;
};

// Draws back to front in two placements: first the whole window at scale 1 for the system colour
// and the HUD, then the fitted canvas for the dock itself. The panels must follow the backdrop,
// and text and buttons must follow the panels, or they would be painted over.
void DrawLandedMenu(const DrawArgs& a) {
    SdlPlatform& platform = a.platform;
    SDL_Renderer* renderer = platform.Renderer();
    if (renderer == nullptr) {
        return;
    }
    const GameState& game = a.game;
    std::uint32_t colour = 0;
    const std::int16_t system = game.player->current_system_id;
    if (system >= 0 && static_cast<std::size_t>(system) < game.scenario.systems.size()) {
        colour = game.scenario.systems[static_cast<std::size_t>(system)].colour;
    }
    const FloatSize window = platform.WindowSize();
    platform.SetPlacement(Placement_ScaledWindow(window.width, window.height, 1.0f));
    platform.ApplyRenderScale();
    // The colour is packed as red, green, blue from bit 16 down: 0x102040 gives 16, 32, 64. A
    // system id outside the table leaves it 0, which is black.
    SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                           static_cast<std::uint8_t>(colour), 255);
    SDL_RenderClear(renderer);
    if (a.hud != nullptr) {
        a.hud->Draw(platform, a.game, true);
    }

    UseCanvas(platform);
    if (a.backdrop != nullptr) {
        const SDL_FRect target = a.layout.fromDitl ? a.layout.rect : a.canvas;
        SDL_RenderTexture(renderer, a.backdrop, nullptr, &target);
    }
    const DockedLayoutItem* picture_panel = LastOfRole(a.layout, DockedItemRole::PicturePanel);
    const DockedLayoutItem* text_panel = LastOfRole(a.layout, DockedItemRole::TextPanel);
    const DockedLayoutItem* title_band = LastOfRole(a.layout, DockedItemRole::TitleBand);
    if (picture_panel != nullptr && HasSize(picture_panel->rect)) {
        if (a.picture != nullptr) {
            SDL_RenderTexture(renderer, a.picture, nullptr, &picture_panel->rect);
        } else {
            SetDrawColor(renderer, kPanelFill);
            SDL_RenderFillRect(renderer, &picture_panel->rect);
        }
    }
    // Filled only when there is no backdrop, because the flat colour would hide the backdrop under
    // the text.
    if (text_panel != nullptr && HasSize(text_panel->rect) && a.backdrop == nullptr) {
        SetDrawColor(renderer, kPanelFill);
        SDL_RenderFillRect(renderer, &text_panel->rect);
    }

    const SDL_FRect band = title_band != nullptr ? title_band->rect : a.canvas;
    const Stellar* stellar = Scenario_FindStellar(game.scenario, a.context.stellarId);
    const std::string_view name =
        stellar != nullptr && stellar->loaded ? std::string_view(stellar->name) : "(unknown stellar)";
    Text_DrawCentered(platform, a.fonts, kTitleFamily, kTitleSize, 0, kWhite, band.x, band.x + band.w,
                      band.y + kTitleSize, name);

    // These values serve a layout without a text panel, such as the hardcoded grid, which holds
    // buttons only. With a panel, y is the first baseline, 13 units below the panel's top.
    float x = a.canvas.x;
    float y = a.canvas.y + 60.0f;
    float width = a.canvas.w;
    if (text_panel != nullptr) {
        x = text_panel->rect.x;
        y = text_panel->rect.y + 13.0f;
        width = text_panel->rect.w;
    }
    const float text_x = x + 4.0f;
    // Leaves 4 units free on each side. The lower bound keeps the wrap width usable for a narrow
    // panel: a width of 30 would give 22 and becomes 40.
    const float text_width = std::max(width - 8.0f, 40.0f);
    if (!a.description.empty()) {
        const std::vector<std::string> lines = Text_WrapLines(
            a.description, static_cast<int>(std::lround(text_width)),
            [&a](std::string_view line) { return a.fonts.TextWidth(kTextFamily, kDescriptionSize, 0, line); });
        float baseline = y;
        for (const std::string& line : lines) {
            Text_Draw(platform, a.fonts, kTextFamily, kDescriptionSize, 0, kWhite, text_x, baseline, line);
            baseline += kDescriptionLeading;
        }
    } else {
        const Ship& player = *game.player;
        Text_Draw(platform, a.fonts, kTextFamily, kStatusSize, 0, kWhite, text_x, y + 20.0f,
                  "Credits: " + std::to_string(player.credits));
        char line[160];
        std::snprintf(line, sizeof line, "Fuel: %.0f / %.0f      Hull: %.0f / %.0f",
                      static_cast<double>(player.fuel_points), static_cast<double>(game.fuel_capacity),
                      static_cast<double>(player.armor), static_cast<double>(game.max_armor));
        Text_Draw(platform, a.fonts, kTextFamily, kStatusSize, 0, kWhite, text_x, y + 38.0f, line);
    }

    for (const ServiceButton& button : a.buttons) {
        // Asked again in each frame, so a button appears or vanishes as soon as a service changes
        // what is on offer. The window loop applies the same test to hovering, clicks and keys.
        if (!TeskLanded_IsServiceAvailable(game, a.context.stellarId, button.id)) {
            continue;
        }
        const bool hovered = a.hovered == button.id;
        a.art.DrawButton(platform, button.rect, hovered ? ButtonState::Highlighted : ButtonState::Normal);
        Text_DrawCentered(platform, a.fonts, kButtonLabelFamily, kButtonLabelSize, 0, hovered ? kHoverLabel : kWhite,
                          button.rect.x, button.rect.x + button.rect.w, Button_LabelBaseline(button.rect),
                          LandedService_Label(button.id));
    }
}

// Gives nothing when the preference is off, when the id is below 128, or when the sound is missing
// or cannot be decoded. The caller then keeps its silent default.
std::optional<LandedAmbience> LoadAmbience(const Stellar& stellar, const TeskPreferences& prefs) {
    if (!prefs.landing_sound || stellar.value_26 < kFirstCustomId) {
        return std::nullopt;
    }
    std::optional<DecodedSound> decoded;
    // A missing resource leaves `decoded` empty and so ends in the same failure branch as a sound
    // that does not decode.
    if (const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadSnd(stellar.value_26)) {
        decoded = Snd_Decode(*bytes);
    }
    if (!decoded) {
        Log_Todo("docked ambient snd {} for stellar '{}' could not be decoded; no CustSndID ambience", stellar.value_26,
                 stellar.name);
        return std::nullopt;
    }
    LandedAmbience ambience;
    ambience.sound = std::move(decoded);
    ambience.gapless = (stellar.flags2 & kGaplessFlag2) != 0;
    Log_Info("docked ambient snd {} for stellar '{}' ({})", stellar.value_26, stellar.name,
             ambience.gapless ? "gapless" : "8..16s retrigger");
    return ambience;
}

}  // namespace

// Decides by item position first and by size only for the remaining items, so items 2, 4 and 5
// keep their roles whatever their dimensions.
DockedItemRole DockedLayout_ClassifyItem(std::uint64_t position, float width, float height) {
    switch (position) {
        case 2:
            return DockedItemRole::TitleBand;
        case 4:
            return DockedItemRole::PicturePanel;
        case 5:
            return DockedItemRole::TextPanel;
        default:
            break;
    }
    // An item of exactly this width never reaches the size rules below: 145 by 25 is a button, 145
    // by 30 is Other. The exact float comparison holds because the sizes come from small
    // whole-number edges.
    if (width == kButtonWidth) {
        return height == kButtonHeight ? DockedItemRole::Button : DockedItemRole::Other;
    }
    // Has to precede the rule for widths over 250, which would otherwise claim these items too:
    // 600 by 250 is a picture panel, not a text panel.
    if (width > 500.0f && height > 200.0f) {
        return DockedItemRole::PicturePanel;
    }
    // For example, 300 by 160 is a text panel, 300 by 20 a title band and 300 by 100 Other.
    if (width > 250.0f) {
        if (height > 150.0f) {
            return DockedItemRole::TextPanel;
        }
        return height < 30.0f ? DockedItemRole::TitleBand : DockedItemRole::Other;
    }
    return DockedItemRole::Other;
}

// Discards whatever `layout` held and fills it from the dialog and its item list when both load
// and the size is plausible, otherwise from the built-in grid. False means the grid was used, not
// that the layout is unusable, so a caller may ignore the result.
bool DockedLayout_Load(const SDL_FRect& canvas, DockedLayout& layout) {
    layout = DockedLayout{};
    const std::optional<DlogResource> dlog = Resource_LoadDlog(kDockedDialogId);
    std::optional<std::vector<DitlItem>> items;
    if (dlog) {
        items = Resource_LoadDitl(kDockedDialogId);
    }
    const float width = dlog ? static_cast<float>(dlog->right - dlog->left) : 0.0f;
    const float height = dlog ? static_cast<float>(dlog->bottom - dlog->top) : 0.0f;
    if (dlog && items && width > 0.0f && height > 0.0f && width <= kLargestDialogSide && height <= kLargestDialogSide) {
        layout.fromDitl = true;
        // Centres the dialog on whole units: on a canvas at 0, one that is 21 units narrower
        // starts at x = 10, not 10.5.
        layout.rect = SDL_FRect{canvas.x + std::trunc((canvas.w - width) * 0.5f),
                                canvas.y + std::trunc((canvas.h - height) * 0.5f), width, height};
        for (const DitlItem& item : *items) {
            const auto w = static_cast<float>(item.right - item.left);
            const auto h = static_cast<float>(item.bottom - item.top);
            // Item edges are relative to the dialog, so the dialog's own corner is added to bring
            // them into canvas coordinates.
            layout.items.push_back(DockedLayoutItem{static_cast<std::int64_t>(item.index),
                                                    DockedLayout_ClassifyItem(item.index, w, h),
                                                    SDL_FRect{layout.rect.x + static_cast<float>(item.left),
                                                              layout.rect.y + static_cast<float>(item.top), w, h}});
        }
        return true;
    }
    Log_Todo("Spaceport DLOG/DITL 0x3e8 not usable; using hardcoded dock grid layout");
    layout.rect = SDL_FRect{canvas.x, canvas.y, kLandedCanvasWidth, kLandedCanvasHeight};
    // These are item positions, listed from top to bottom. DockedLayout_BuildServiceButtons
    // matches them with the services' own positions, so a wrong number moves a service or drops
    // its button.
    constexpr std::array<std::int64_t, 4> kLeft{11, 3, 6, 7};
    constexpr std::array<std::int64_t, 3> kRight{8, 9, 10};
    for (std::size_t k = 0; k < kLeft.size(); ++k) {
        layout.items.push_back(
            DockedLayoutItem{kLeft[k], DockedItemRole::Button,
                             SDL_FRect{canvas.x + kGridLeft, canvas.y + kGridTop + kGridPitch * static_cast<float>(k),
                                       kButtonWidth, kButtonHeight}});
    }
    for (std::size_t k = 0; k < kRight.size(); ++k) {
        layout.items.push_back(
            DockedLayoutItem{kRight[k], DockedItemRole::Button,
                             SDL_FRect{canvas.x + kGridRight, canvas.y + kGridTop + kGridPitch * static_cast<float>(k),
                                       kButtonWidth, kButtonHeight}});
    }
    return false;
}

// Joins the layout to the services by item position. A button-sized item that no service claims is
// left out, and a service without an item gets no button. Whether a service is on offer plays no
// part here; that is tested when drawing and on input.
std::vector<ServiceButton> DockedLayout_BuildServiceButtons(const DockedLayout& layout) {
    std::vector<ServiceButton> buttons;
    for (const DockedLayoutItem& item : layout.items) {
        if (item.role != DockedItemRole::Button) {
            continue;
        }
        for (std::uint8_t service = 0; service < kLandedServiceCount; ++service) {
            if (LandedService_Info(service)->ditl_position == item.ditlIndex) {
                buttons.push_back(ServiceButton{item.rect, service});
                break;
            }
        }
    }
    return buttons;
}

// Only decides and changes nothing itself. Leaving returns at once; otherwise a click or a key may
// name a service, which is selected even when it is not on offer, while `run` is set only when it
// is.
LandedInputDecision LandedInput_Decide(const UiInputEvent& event, std::optional<std::uint8_t> clicked,
                                       const std::function<bool(std::uint8_t)>& offered) {
    LandedInputDecision decision;
    std::optional<std::uint8_t> service;
    switch (event.kind) {
        case UiInputKind::Return:
        case UiInputKind::Escape:
            decision.leave = true;
            return decision;
        case UiInputKind::Click:
            service = clicked;
            break;
        case UiInputKind::Char: {
            const unsigned char c = event.character;
            // Tested before the key table, so L always leaves, whatever service the table might
            // give for it.
            if (c == 'l' || c == 'L') {
                decision.leave = true;
                return decision;
            }
            if (const std::optional<LandedService> keyed = LandedService_ForKey(c)) {
                service = static_cast<std::uint8_t>(*keyed);
            }
            break;
        }
        default:
            break;
    }
    if (service) {
        decision.selected = service;
        // An empty `offered` callback counts as nothing on offer.
        decision.run = offered && offered(*service);
    }
    return decision;
}

// Called once per frame and never waits. A gapless sound is started again as soon as no instance
// of it is playing; any other waits for its next due time. The game's random numbers are drawn on
// only when such a timed sound starts.
void LandedAmbience_Step(LandedAmbience& ambience, SdlAudio& audio, GameState& game, std::uint64_t now_ms) {
    if (!ambience.sound) {
        return;
    }
    const auto play = [&] { audio.Play(*ambience.sound, 1.0f, 1.0f, kLandedAmbienceSoundId, kLandedAmbiencePriority); };
    if (ambience.gapless) {
        if (audio.CountPlaying(kLandedAmbienceSoundId) == 0) {
            play();
        }
        return;
    }
    if (now_ms >= ambience.next_play_ms) {
        play();
        const auto ticks =
            static_cast<std::uint64_t>(kAmbienceBaseTicks + Random_UniformBelow(game, kAmbienceSpanTicks));
        // Converts sixtieths of a second to milliseconds, multiplying first to keep precision: 480
        // ticks give 8000 ms and 959 give 15983 ms, counted from the start of the sound.
        ambience.next_play_ms = now_ms + ticks * 1000 / 60;
    }
}

// Maps canvas rectangles through the placement current at the call, so UseCanvas has to come
// first. All buttons are published, including those of services not on offer.
void TeskLanded_PublishScreen(SdlPlatform& platform, const SDL_FRect& canvas,
                              const std::vector<ServiceButton>& buttons) {
    const Placement& placement = platform.placement;
    std::vector<ProbeElement> elements;
    elements.push_back(ProbeElement{"window", placement.MapRect(canvas)});
    for (const ServiceButton& button : buttons) {
        if (const std::optional<LandedServiceInfo> info = LandedService_Info(button.id)) {
            elements.push_back(ProbeElement{std::string(info->control_name), placement.MapRect(button.rect)});
        }
    }
    Probe_PublishScreen(platform, "spaceport", std::move(elements));
}

// Acts on `context.selectedService`, which the caller must have set. Launch ends the visit,
// refuelling happens at once without a window, and the other services open their dialog over
// `redraw`.
LandedExit TeskLanded_RunService(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedContext& context,
                                 const std::function<void()>& redraw) {
    switch (static_cast<LandedService>(context.selectedService)) {
        case LandedService::Launch:
            Log_Info("launching from stellar {} back into space", context.stellarId);
            return LandedExit::Launch;
        case LandedService::Refuel: {
            const Stellar* stellar = Scenario_FindStellar(game.scenario, context.stellarId);
            // Passes 0 for a dominated stellar and 1 for any other, including one that is not
            // found.
            Player_RefuelAtStellar(game, stellar != nullptr && stellar->dominated ? 0 : 1);
            return LandedExit::BackToMenu;
        }
        case LandedService::TradeCenter:
        case LandedService::Outfitter:
        case LandedService::Shipyard:
        case LandedService::MissionBbs:
        case LandedService::Bar:
            // Only Quit is passed on; whatever else a dialog returns leads back to the menu.
            return TeskLanded_RunDockedSubWindow(platform, audio, game, context.selectedService, context.stellarId,
                                                 redraw) == LandedExit::Quit
                       ? LandedExit::Quit
                       : LandedExit::BackToMenu;
    }
    return LandedExit::BackToMenu;
}

namespace {

// The order matters: escort messages open a reader over `redraw`, which draws from the resources,
// so these may be released only after the settlement. The pop comes last and matches the push made
// when the window opened.
LandedExit FinishWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game, const LandedContext& context,
                        std::unique_ptr<LandedResources>& resources, const std::function<void()>& redraw,
                        LandedExit exit) {
    audio.Stop(kLandedAmbienceSoundId);
    Store_SettleEscortsOnDeparture(game, context.stellarId, [&](const std::string& message) {
        if (!message.empty()) {
            TeskTextReader_RunWindow(platform, game, message, false, redraw, 0, false);
        }
    });
    resources.reset();
    platform.PopPlacement();
    return exit;
}

}  // namespace

// Owns the whole visit and returns Launch or Quit. The first frame is presented before landing
// events run, because their text windows are drawn over this screen. `context` supplies the
// stellar and receives each service the player selects.
LandedExit TeskLanded_RunWindow(SdlPlatform& platform, SdlAudio& audio, GameState& game, LandedContext& context,
                                const TeskPreferences& prefs, HudRenderer& hud) {
    platform.PushPlacement(platform.placement);
    game.last_frame_clock_ms = platform.GameTicks();
    const std::int16_t stellar_id = context.stellarId;
    Log_Info("opening landed services window at stellar {}", stellar_id);
    // Held by pointer so that FinishWindow can release everything at a fixed point, before the
    // placement is popped.
    auto resources = std::make_unique<LandedResources>();
    const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);

    if (stellar != nullptr && stellar->loaded) {
        // The stellar's own picture id wins over the one derived from its graphic: with value_24
        // at -1 and graphic 5 the id is 10005. Graphic 22768 would give 32768, which no longer
        // fits 16 bits and is not loaded.
        std::int32_t picture_id = -1;
        if (stellar->value_24 >= kFirstCustomId) {
            picture_id = stellar->value_24;
        } else if (kStellarPictureBase + stellar->graphic >= kFirstCustomId) {
            picture_id = kStellarPictureBase + stellar->graphic;
        }
        if (picture_id >= kFirstCustomId && picture_id <= INT16_MAX) {
            resources->picture = Pict_LoadTexture(platform, static_cast<std::int16_t>(picture_id));
        }
        if (resources->picture) {
            Log_Info("destination planet PICT 0x{:x} ({}) for stellar {}", picture_id, stellar->name, stellar_id);
        } else {
            Log_Todo("no destination planet PICT {} (graphic {}) for stellar {}; the picture panel stays flat",
                     picture_id, stellar->graphic, stellar_id);
        }
        if (std::optional<LandedAmbience> ambience = LoadAmbience(*stellar, prefs)) {
            resources->ambience = std::move(*ambience);
        }
    }
    // Gives the sound its first chance to start now, since the loop takes its own step only after
    // the modal landing dialogs have closed.
    LandedAmbience_Step(resources->ambience, audio, game, platform.GameTicks());

    resources->backdrop = Pict_LoadTexture(platform, kBackdropPict);
    if (resources->backdrop) {
        Log_Info("landed dock backdrop PICT 0x2134");
    } else {
        Log_Todo("docked backdrop PICT 0x2134 unavailable; falling back to 0x2137");
        resources->backdrop = Pict_LoadTexture(platform, kFallbackBackdropPict);
        if (!resources->backdrop) {
            Log_Warn("no docked backdrop decoded; drawing a flat backdrop");
        }
    }

    UseCanvas(platform);
    const SDL_FRect canvas{0.0f, 0.0f, kLandedCanvasWidth, kLandedCanvasHeight};
    DockedLayout_Load(canvas, resources->layout);

    if (std::optional<DescResource> desc = Resource_LoadScenarioDesc(stellar_id)) {
        resources->description = std::move(desc->text);
        // Resolved once, before the landing events run, so the text keeps this wording for the
        // whole visit.
        Text_ApplyConditionalBlocks(game, resources->description);
        Log_Info("landed description for stellar {} ({} chars)", stellar_id, resources->description.size());
    } else {
        Log_Todo("no landing description desc for stellar {}; docked inner panel falls back to the status lines",
                 stellar_id);
    }

    if (!resources->art.Load(platform)) {
        Log_Warn("service button art unavailable");
    }
    resources->buttons = DockedLayout_BuildServiceButtons(resources->layout);
    Log_Todo("landed geometry comes from DITL 1000 when present; the service sub-window frame pictures are not drawn");
    Log_Info("landed window font families available: Charcoal={} Geneva={} Times={} Helvetica={} NewYork={}",
             resources->fonts.HasFamily(kFontFamilySystem), resources->fonts.HasFamily(kFontFamilyGeneva),
             resources->fonts.HasFamily(kFontFamilyTimes), resources->fonts.HasFamily(kFontFamilyHelvetica),
             resources->fonts.HasFamily(kFontFamilyNewYork));
    if (!resources->fonts.HasFamily(kFontFamilySystem) || !resources->fonts.HasFamily(kFontFamilyGeneva)) {
        Log_Warn(
            "font files \"Charcoal.ttf\" and \"Geneva.ttf\" were not found beside the executable (in the folder "
            "\"Kal Tesk\"); landed text will not render");
    }

    const auto draw = [&](std::optional<std::uint8_t> hovered) {
        DrawLandedMenu(DrawArgs{platform, &hud, resources->fonts, resources->art, game, context,
                                Raw(resources->backdrop), Raw(resources->picture), resources->description, canvas,
                                resources->layout, resources->buttons, hovered});
        // Also covers a draw that returned early for lack of a renderer, so the canvas placement
        // is current whenever this ends.
        UseCanvas(platform);
    };
    // Captures `draw`, and through it the locals above, by reference; it must not be called after
    // this function returns.
    const std::function<void()> redraw = [&draw] { draw(std::nullopt); };
    redraw();
    platform.Present();

    // Landing events and the spaceport's offer, once the landed screen is on show.
    const MissionDialogSink mission_sink = [&](const MissionDialogText& text) {
        TeskTextReader_RunWindow(platform, game, text.text, false, redraw, static_cast<std::uint16_t>(text.graphicId),
                                 false);
    };
    // Runs before the offer, so the offer is made from the game state that the landing events
    // leave behind.
    Mission_ProcessSlotsOnLanding(game, stellar_id, static_cast<std::uint32_t>(platform.GameTicks()), mission_sink);
    Mission_OfferAtLocation(game, kSpaceportLocation, platform.GameTicks(), [&](short definition) {
        return TeskMission_RunMissionOfferWindow(platform, audio, game, definition, redraw);
    });

    const auto offered = [&](std::uint8_t service) { return TeskLanded_IsServiceAvailable(game, stellar_id, service); };
    while (true) {
        // Also catches a quit made during the landing dialogs, before another frame is drawn.
        if (platform.QuitRequested()) {
            return FinishWindow(platform, audio, game, context, resources, redraw, LandedExit::Quit);
        }
        LandedAmbience_Step(resources->ambience, audio, game, platform.GameTicks());
        // Comes before the mouse is read, because the button rectangles are in canvas coordinates.
        UseCanvas(platform);
        TeskLanded_PublishScreen(platform, canvas, resources->buttons);
        std::optional<std::uint8_t> hovered;
        const SDL_FPoint mouse = platform.MousePosition();
        // A button whose service is not on offer is not drawn, so it must not count as hovered
        // either.
        if (const std::optional<std::uint8_t> under = ServiceButton_HitTest(resources->buttons, mouse.x, mouse.y);
            under && offered(*under)) {
            hovered = under;
        }
        draw(hovered);
        platform.Present();
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            std::optional<std::uint8_t> clicked;
            if (event->kind == UiInputKind::Click) {
                const SDL_FPoint at = platform.MousePosition();
                clicked = ServiceButton_HitTest(resources->buttons, at.x, at.y);
            }
            const LandedInputDecision decision = LandedInput_Decide(*event, clicked, offered);
            // Leaving counts as a launch and goes straight to the exit, without
            // TeskLanded_RunService and without a check that launching is on offer.
            if (decision.leave) {
                return FinishWindow(platform, audio, game, context, resources, redraw, LandedExit::Launch);
            }
            if (decision.selected) {
                context.selectedService = *decision.selected;
            }
            // Covers both events that name no service and services that are not on offer; the next
            // queued event is read at once.
            if (!decision.run) {
                continue;
            }
            const LandedExit result = TeskLanded_RunService(platform, audio, game, context, redraw);
            if (result != LandedExit::BackToMenu) {
                return FinishWindow(platform, audio, game, context, resources, redraw, result);
            }
            // The rest of the queue waits for the next frame, drawn with what the service changed.
            break;
        }
        platform.DelayFrame();
        if (platform.QuitRequested()) {
            return FinishWindow(platform, audio, game, context, resources, redraw, LandedExit::Quit);
        }
    }
}

}  // namespace game
