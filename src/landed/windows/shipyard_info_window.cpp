// The shipyard's information window: its loop over the store and its drawing.
#include "landed/windows/shipyard_info_window.hpp"

#include <cctype>
#include <memory>
#include <utility>

#include "core/string_lookup.hpp"
#include "platform/font_cache.hpp"
#include "platform/picture_texture.hpp"
#include "platform/placement.hpp"
#include "platform/probe_publish.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/ship_class.hpp"
#include "scenario/store_rules.hpp"
#include "ui/word_wrap.hpp"

namespace game {

namespace {

constexpr TeskFontFamily kFamily = kFontFamilyGeneva;
constexpr float kTitleSize = 18.0f;
constexpr float kTextSize = 10.0f;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kLabelGrey{128, 128, 128, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr int kArmamentLineCharacters = 60;
constexpr float kLineStep = 12.0f;
// Distance from the left edge of a label to the left edge of its value.
constexpr float kValueOffset = 45.0f;
constexpr float kSecondColumn = 130.0f;
constexpr std::uint16_t kDoneLabel = 5;

SDL_FRect ToFRect(const ShipyardInfoRect& r) {
    return SDL_FRect{r.x, r.y, r.w, r.h};
}

void Fill(SDL_Renderer* renderer, const ShipyardInfoRect& rect, SDL_Color color) {
    const SDL_FRect area = ToFRect(rect);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, &area);
}

void DrawText(SdlPlatform& platform, TeskFontCache& fonts, SDL_Color color, float x, float baseline,
              std::string_view text) {
    Text_Draw(platform, fonts, kFamily, kTextSize, 0, color, x, baseline, text);
}

// Places one label and value pair relative to the stats box; `line.y` is a baseline offset from
// the box's top. With the box at (10, 50), a line in column 2 with y 24 puts its label at x 140,
// its value at x 185 and both on baseline 74.
void DrawShipyardStatLine(SdlPlatform& platform, TeskFontCache& fonts, const ShipyardInfoRect& stats,
                          const ShipyardStatLine& line) {
    const float x = stats.x + (line.column == 2 ? kSecondColumn : 0.0f);
    const float baseline = stats.y + static_cast<float>(line.y);
    DrawText(platform, fonts, kLabelGrey, x, baseline, line.label);
    DrawText(platform, fonts, kWhite, x + kValueOffset, baseline, line.value);
}

// The two layouts show the list differently. Without a picture it goes inside the stats box, one
// entry per line; with one it has a box of its own and is joined and wrapped to save height.
void DrawArmament(SdlPlatform& platform, TeskFontCache& fonts, const GameState& game, const ShipClass& ship_class,
                  const ShipyardInfoLayout& layout) {
    const std::vector<std::string> armament = ShipClass_DescribeArmament(game, ship_class);
    const std::string heading = ShipyardInfo_ArmamentHeading(armament);
    if (!layout.hasPicture) {
        const ShipyardInfoRect& stats = layout.statsBox;
        DrawText(platform, fonts, kWhite, stats.x, stats.y + 108.0f, heading);
        // Entries sit 8 to the right of the heading, on baselines 120, 132, 144 and so on below
        // the top of the box.
        float baseline = stats.y + 120.0f;
        for (const std::string& entry : armament) {
            DrawText(platform, fonts, kWhite, stats.x + 8.0f, baseline, entry);
            baseline += kLineStep;
        }
        return;
    }
    const ShipyardInfoRect& box = layout.armamentBox;
    DrawText(platform, fonts, kWhite, box.x, box.y + 12.0f, heading);
    float baseline = box.y + 28.0f;
    for (const std::string& line : ShipyardInfo_WrapArmament(armament)) {
        // Lines whose baseline reaches the bottom edge are dropped. A box at y 200 with height 50
        // gives baselines 228 and 240; the next, 252, is past 250 and ends the list.
        if (baseline >= box.y + box.h) {
            break;
        }
        DrawText(platform, fonts, kWhite, box.x, baseline, line);
        baseline += kLineStep;
    }
}

// The panel in the window's own canvas; nothing when the selection names no ship class.
void DrawShipyardInfoPanel(SdlPlatform& platform, TeskFontCache& fonts, const ServicesButtonArt& art,
                           const GameState& game, const LandedStoreSession& session, const ShipyardInfoLayout& layout,
                           SDL_Texture* background, SDL_Texture* picture) {
    const ShipClass* ship_class = Scenario_FindShipClass(game.scenario, session.selected_item);
    if (ship_class == nullptr) {
        return;
    }
    SDL_Renderer* renderer = platform.Renderer();
    // Painted first, so a missing background picture still leaves a solid panel over the store.
    Fill(renderer, layout.window, kBlack);
    if (background != nullptr) {
        const SDL_FRect window = ToFRect(layout.window);
        SDL_RenderTexture(renderer, background, nullptr, &window);
    }
    const ShipyardInfoRect& title = layout.titleBar;
    Text_DrawCentered(platform, fonts, kFamily, kTitleSize, 0, kWhite, title.x, title.x + title.w, title.y + 18.0f,
                      ShipyardInfo_Title(*ship_class, layout.hasPicture));
    // Covers the background under the figures. This must come before DrawArmament, which writes
    // into the same box when there is no picture.
    Fill(renderer, layout.statsBox, kBlack);
    for (const ShipyardStatLine& line : ShipyardInfo_StatLines(game, *ship_class)) {
        DrawShipyardStatLine(platform, fonts, layout.statsBox, line);
    }
    DrawArmament(platform, fonts, game, *ship_class, layout);
    if (layout.hasPicture && picture != nullptr) {
        const SDL_FRect box = ToFRect(layout.pictureBox);
        SDL_RenderTexture(renderer, picture, nullptr, &box);
    }
    const SDL_FRect done = ToFRect(layout.doneButton);
    art.DrawButton(platform, done, ButtonState::Normal);
    DrawButtonLabel(platform, fonts, done, Str_UiLabelOrDefault(kDoneLabel, "Done"), kWhite);
}

}  // namespace

// Joins the entries into one comma-separated text before wrapping, so short ones share a line: "4
// Guns" and "2 Racks" become "4 Guns, 2 Racks", 15 characters against the limit of 60.
std::vector<std::string> ShipyardInfo_WrapArmament(const std::vector<std::string>& armament) {
    std::string joined;
    for (const std::string& entry : armament) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += entry;
    }
    // Measured in characters, not pixels.
    return Text_WrapLines(joined, kArmamentLineCharacters,
                          [](std::string_view line) { return static_cast<int>(line.size()); });
}

// Decides from its arguments alone whether an event closes the window: Escape, the letter l in
// either case, or a click on the done button. `mouse` must be in the same canvas coordinates as
// `layout`.
bool ShipyardInfo_ClosesOn(const UiInputEvent& event, SDL_FPoint mouse, const ShipyardInfoLayout& layout) {
    switch (event.kind) {
        case UiInputKind::Escape:
            return true;
        case UiInputKind::Char:
            return std::tolower(event.character) == 'l';
        case UiInputKind::Click: {
            const ShipyardInfoRect& done = layout.doneButton;
            // The left and top edges count as inside, the right and bottom ones do not: a button
            // at x 100 with width 80 takes 100 up to just below 180.
            return mouse.x >= done.x && mouse.x < done.x + done.w && mouse.y >= done.y && mouse.y < done.y + done.h;
        }
        default:
            return false;
    }
}

// Blocks until the window is closed or the program is asked to quit. The layout and textures are
// settled once before the loop; each frame then draws the store, fits the window's canvas, draws
// the panel over it, presents and reads the input.
void RunShipyardInfoDialog(SdlPlatform& platform, GameState& game, const LandedStoreSession& session,
                           std::int16_t stellar, const std::function<void()>& redraw, SDL_Texture* backdrop,
                           SDL_Texture* frame, StoreTextureCache& cache, TeskFontCache& fonts,
                           const ServicesButtonArt& art, std::string_view description, TeskRgbColor grid,
                           TeskRgbColor highlight) {
    // The loop replaces the current placement on each frame, so the caller's is saved here and
    // brought back by the PopPlacement at the end. A new early return in between would have to pop
    // it too.
    platform.PushPlacement(platform.placement);
    // Loaded once for the opening: the store's own pictures stay in its cache.
    std::unique_ptr<SdlTexture> picture;
    if (const std::optional<std::int16_t> pict =
            ShipyardInfo_PictureId(session.selected_item, session.shipyard_mode == kShipyardModeForHire)) {
        picture = Pict_LoadTexture(platform, *pict);
    }
    // Depends on the picture actually loaded, not just on its id, so a selection without an id and
    // a failed load both get the small layout. The load therefore has to come first.
    const ShipyardInfoLayout layout = ShipyardInfo_MakeLayout(picture != nullptr);
    const std::unique_ptr<SdlTexture> background =
        Pict_LoadTexture(platform, layout.hasPicture ? kShipyardInfoLargeBackground : kShipyardInfoSmallBackground);
    // Gives the drawing code a plain pointer, null when the texture is missing; the owners above
    // live until the function returns.
    const auto raw = [](const std::unique_ptr<SdlTexture>& texture) { return texture ? texture->Get() : nullptr; };

    bool closing = false;
    while (!closing && !platform.QuitRequested()) {
        DrawStoreFrame(platform, fonts, art, game, session, stellar, cache, redraw, backdrop, frame, description, grid,
                       highlight);
        const FloatSize window = platform.WindowSize();
        // Worked out again on each frame, so the window follows a change of size or scale. It must
        // precede the MapRect calls and the panel drawing, which rely on this placement.
        platform.SetPlacement(Placement_FitLogicalCanvas(layout.window.w, layout.window.h, window.width,
                                                         window.height, platform.ui_scale));
        Probe_PublishScreen(platform, "shipyard_info",
                            {ProbeElement{"window", platform.placement.MapRect(ToFRect(layout.window))},
                             ProbeElement{"done", platform.placement.MapRect(ToFRect(layout.doneButton))}});
        DrawShipyardInfoPanel(platform, fonts, art, game, session, layout, raw(background), raw(picture));
        platform.Present();
        // Empties the queue on each frame unless an event closes the window; events that do not
        // close it are discarded and never reach the store.
        while (const std::optional<UiInputEvent> event = platform.PollEvent()) {
            // Input after the closing event stays queued for the store.
            if (ShipyardInfo_ClosesOn(*event, platform.MousePosition(), layout)) {
                closing = true;
                break;
            }
        }
        // The closing frame skips the delay, so control returns to the store at once.
        if (!closing) {
            platform.DelayFrame();
        }
    }
    platform.PopPlacement();
}

}  // namespace game
