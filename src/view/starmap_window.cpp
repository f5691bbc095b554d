// The starmap window's opening, frames, input and closing.
#include "view/starmap_window.hpp"

#include <functional>
#include <optional>
#include <vector>

#include "core/log.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "flight/starmap_layout.hpp"
#include "flight/travel_routes.hpp"
#include "missions/system_visibility.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/sdl_texture.hpp"
#include "platform/services_button_art.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"
#include "view/starmap_drawing.hpp"
#include "view/starmap_find.hpp"
#include "view/starmap_frame.hpp"
#include "view/starmap_info_panel.hpp"
#include "view/starmap_nebulae.hpp"
#include "view/starmap_political_overlay.hpp"

namespace game {

namespace {

// Runs the starmap as a modal loop over one StarmapWindow object. Open prepares the game state and
// loads the art; after that each pass of Run projects the systems, draws a frame, drains the input
// events and applies dragging and arrow panning. The handlers work on a local view, focus and gate
// choice; view changes go through ViewChanged, which stores the view in the game state and marks
// the territory overlay for rebuilding. Closing by key or button goes through Close to get the
// result, while a quit request leaves the loop with a result of its own.
constexpr std::int16_t kBackdropPict = 0x213d;
constexpr PcKeyCode kKeyTab = 15;
constexpr PcKeyCode kKeyLeftShift = 42;
constexpr PcKeyCode kKeyRightShift = 54;
constexpr PcKeyCode kKeyUp = 0x61;
constexpr PcKeyCode kKeyLeft = 0x63;
constexpr PcKeyCode kKeyRight = 0x64;
constexpr PcKeyCode kKeyDown = 0x66;

// Loading, decoding and the texture upload may each fail; all three end in the same Warn and a
// null result. The window opens regardless, and Context then passes a null backdrop on to the
// drawing.
std::unique_ptr<SdlTexture> LoadBackdrop(SdlPlatform& platform) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_LoadPict(kBackdropPict);
    if (bytes) {
        if (const std::optional<DecodedImage> image = Pict_Decode(ByteSpan(bytes->data(), bytes->size()))) {
            if (auto texture = SdlTexture_CreateFromRgba(platform.Renderer(), static_cast<int>(image->width),
                                                         static_cast<int>(image->height), image->pixels)) {
                return texture;
            }
        }
    }
    Log_Warn("starmap backdrop PICT 0x213d unavailable; using placeholder");
    return nullptr;
}

// Everything one opening holds; released when the window returns.
class StarmapWindow {
public:
    StarmapWindow(SdlPlatform& platform, GameState& game, SpaceflightView* view, HudRenderer* hud)
        : platform_(platform), game_(game), flight_view_(view), hud_(hud) {}

    StarmapResult Run(std::int16_t focus_system, std::int16_t hypergate);

private:
    // Close makes Run return through Close(). A quit request is not an outcome here: Run's own
    // loop condition looks for it.
    enum class EventOutcome { Continue, Close };

    void Open(std::int16_t focus_system, std::int16_t hypergate);
    StarmapDrawContext Context();
    EventOutcome HandleEvent(const UiInputEvent& event);
    EventOutcome HandleClick();
    void HandleButton(int button);
    void HandleGateStep();
    void Zoom(bool in);
    void ViewChanged();
    void Drag();
    void PanWithArrows();
    bool ShiftHeld() const;
    StarmapResult Close();
    // Null when the map was not opened for a hypergate, which is how the callees tell the two
    // modes apart. The pointer leads into gate_, which is set in Open and not replaced afterwards.
    const HypergateDestinations* Gate() const { return gate_ ? &*gate_ : nullptr; }

    SdlPlatform& platform_;
    GameState& game_;
    SpaceflightView* flight_view_;
    HudRenderer* hud_;

    TeskFontCache fonts_;
    StarmapLayout layout_;
    StarmapTexts texts_;
    std::unique_ptr<SdlTexture> backdrop_;
    ServicesButtonArt button_art_;
    StarmapIcons icons_;
    StarmapNameCache names_;
    // One entry per row of the nebula table, in the same order. Empty sets hold the place of
    // nebulae without a size, so that an index means the same nebula in both.
    std::vector<NebulaImageSet> nebula_images_;
    // A working copy, read from the game state in Open. Code that changes it must call
    // ViewChanged, or the stored view and the overlay fall behind.
    StarmapView view_;
    std::int16_t focus_ = -1;
    std::optional<HypergateDestinations> gate_;
    // Stays at -1 until a destination is chosen. It is kept apart from focus_, which may also
    // point at a system nobody picked, such as the one shown at opening.
    std::int16_t gate_choice_ = -1;
    std::vector<std::int16_t> mission_systems_;
    // The positions behind the frame now on screen. HandleClick tests against them, so a click is
    // judged by what the player saw even if an earlier event of the same pass has moved the view.
    std::vector<StarmapSystemPos> projected_;
    PoliticalOverlay overlay_;
    bool overlay_dirty_ = true;
    bool dragging_ = false;
    // The mouse position at the last drag step, not at the start of the drag.
    SDL_FPoint drag_anchor_{0.0f, 0.0f};
};

void StarmapWindow::Open(std::int16_t focus_system, std::int16_t hypergate) {
    System_UpdateVisibility(game_);
    if (hypergate >= 0) {
        gate_ = Starmap_BuildHypergateDestinations(game_, hypergate);
        // The destinations are marked after System_UpdateVisibility has run, so that call cannot
        // undo the marks. They are written into the game's own systems table and the window does
        // not take them back on closing.
        for (const std::int16_t destination : gate_->destination_systems) {
            if (StarSystem* system = Table_AtIndex(game_.scenario.systems, destination)) {
                system->known_on_map = true;
            }
        }
    }
    layout_ = Starmap_LoadLayout();
    texts_ = Starmap_LoadTexts();
    backdrop_ = LoadBackdrop(platform_);
    if (!button_art_.Load(platform_)) {
        Log_Warn("three-state button art unavailable for the starmap buttons");
    }
    icons_ = StarmapIcons_Load(platform_);
    nebula_images_.reserve(game_.scenario.nebulae.size());
    for (std::size_t n = 0; n < game_.scenario.nebulae.size(); ++n) {
        // A nebula of no size is never drawn: its slot stays empty without looking its pictures up.
        const Nebula& nebula = game_.scenario.nebulae[n];
        nebula_images_.push_back(nebula.width == 0 || nebula.height == 0
                                     ? NebulaImageSet{}
                                     : Starmap_LoadNebulaImages(platform_, static_cast<std::int16_t>(n)));
    }
    Starmap_ActivateNebulae(game_);
    view_ = Starmap_ReadView(game_);
    focus_ = Starmap_InitialFocus(game_, focus_system);
    mission_systems_ = Starmap_CollectMissionSystems(game_);
    Log_Info("opening galaxy starmap ({} systems, {} nebulae)", game_.scenario.systems.size(),
             game_.scenario.nebulae.size());
    overlay_dirty_ = true;
    dragging_ = false;
}

// Built anew for each draw because the focus is copied in by value. The other members are largely
// handed over by address, so a context must not outlive the window.
StarmapDrawContext StarmapWindow::Context() {
    StarmapDrawContext context;
    context.view = flight_view_;
    context.hud = hud_;
    context.platform = &platform_;
    context.game = &game_;
    context.layout = &layout_;
    context.backdrop = backdrop_.get();
    context.overlay_dirty = &overlay_dirty_;
    context.overlay = &overlay_;
    context.map_view = &view_;
    context.nebulae = nebula_images_;
    context.fonts = &fonts_;
    context.projected = projected_;
    context.focus = focus_;
    context.mission_systems = mission_systems_;
    context.icons = &icons_;
    context.names = &names_;
    context.gate = Gate();
    context.texts = &texts_;
    context.button_art = &button_art_;
    return context;
}

StarmapResult StarmapWindow::Run(std::int16_t focus_system, std::int16_t hypergate) {
    Open(focus_system, hypergate);
    while (!platform_.QuitRequested()) {
        const SDL_FPoint mouse = platform_.MousePosition();
        const int hit = Starmap_HitButton(layout_, mouse.x, mouse.y);
        const std::optional<int> hovered = hit >= 0 ? std::optional<int>(hit) : std::nullopt;
        // Has to come before the drawing and the events: the frame and the click handling both
        // read projected_.
        Starmap_ProjectSystemsInto(game_, view_, layout_.map, projected_);
        Starmap_DrawFrame(Context(), hovered);
        platform_.Present();

        while (const std::optional<UiInputEvent> event = platform_.PollEvent()) {
            if (HandleEvent(*event) == EventOutcome::Close) {
                return Close();
            }
        }
        // Dragging and panning poll the mouse and key state once per frame, after the events, so a
        // click that starts a drag is already known here.
        Drag();
        PanWithArrows();
        platform_.DelayFrame();
    }
    // Quitting skips Close(), so Starmap_CloseResult is not called and the gate choice is not
    // reported; the caller gets the quit mark and the current focus.
    StarmapResult result;
    result.quit = 1;
    result.system = focus_;
    return result;
}

StarmapWindow::EventOutcome StarmapWindow::HandleEvent(const UiInputEvent& event) {
    switch (event.kind) {
        case UiInputKind::Return:
        case UiInputKind::Escape:
            return EventOutcome::Close;
        case UiInputKind::Key:
            if (event.key_code == kKeyTab) {
                HandleGateStep();
            }
            return EventOutcome::Continue;
        case UiInputKind::Char:
            switch (event.character) {
                case '\\':
                    HandleGateStep();
                    break;
                case 'q':
                case 'x':
                    return EventOutcome::Close;
                case '+':
                case '=':
                    Zoom(true);
                    break;
                case '-':
                    Zoom(false);
                    break;
                default:
                    break;
            }
            return EventOutcome::Continue;
        case UiInputKind::Click:
            return HandleClick();
        case UiInputKind::Backspace:
            return EventOutcome::Continue;
    }
    return EventOutcome::Continue;
}

void StarmapWindow::HandleGateStep() {
    if (!gate_) {
        Log_Todo("starmap: Tab/Backslash jump-slot advance of the event filter 0x004a7710 is not ported");
        return;
    }
    // Steps on from the current focus. A negative answer leaves both values alone; otherwise focus
    // and choice move together, so the highlighted gate destination is also the one that Close
    // passes on.
    const std::int16_t next = Starmap_StepGateLookup(*gate_, focus_, ShiftHeld());
    if (next >= 0) {
        focus_ = next;
        gate_choice_ = next;
    }
}

StarmapWindow::EventOutcome StarmapWindow::HandleClick() {
    const SDL_FPoint mouse = platform_.MousePosition();
    const int button = Starmap_HitButton(layout_, mouse.x, mouse.y);
    // Buttons are tested before the map, so a button wins wherever the two overlap. Done is caught
    // here because HandleButton returns nothing and could not end the loop.
    if (button >= 0) {
        if (button == static_cast<int>(StarmapButton::Done)) {
            return EventOutcome::Close;
        }
        HandleButton(button);
        return EventOutcome::Continue;
    }
    if (!Starmap_RectContains(layout_.map, mouse.x, mouse.y)) {
        return EventOutcome::Continue;
    }
    // Read once, so that deciding on the click and applying it work with the same Shift state.
    const bool shift = ShiftHeld();
    const StarmapMapClick click =
        Starmap_DecideMapClick(game_, projected_, mouse.x, mouse.y, focus_, mission_systems_, Gate(), shift);
    if (click.picked) {
        Starmap_ApplyMapClick(game_, click, Gate(), shift, focus_, gate_choice_);
    } else {
        // A press on the map that picks nothing starts a drag from this point; Drag carries it on
        // until the button is released.
        dragging_ = true;
        drag_anchor_ = mouse;
    }
    return EventOutcome::Continue;
}

void StarmapWindow::HandleButton(int button) {
    switch (static_cast<StarmapButton>(button)) {
        case StarmapButton::Borders:
            game_.starmap_show_borders = !game_.starmap_show_borders;
            overlay_dirty_ = true;
            break;
        case StarmapButton::ClearRoute:
            // While a gate destination is being chosen, the player's route is left alone.
            if (!gate_ && Travel_HasRoute(game_)) {
                Travel_ClearRoute(game_);
            }
            break;
        case StarmapButton::Find: {
            // Lets the dialog repaint the map beneath itself. It captures this window, and no
            // button is shown as hovered while the dialog is open.
            const std::function<void()> redraw = [this] { Starmap_DrawFrame(Context(), std::nullopt); };
            const std::optional<std::int16_t> found = Starmap_OpenFindDialog(platform_, fonts_, game_, redraw);
            // An answer that does not match a row of the table counts as no answer: focus and view
            // stay as they were.
            const StarSystem* system = found ? Table_AtIndex(game_.scenario.systems, *found) : nullptr;
            if (system != nullptr) {
                focus_ = *found;
                view_.center_x = static_cast<float>(system->x);
                view_.center_y = static_cast<float>(system->y);
                ViewChanged();
            }
            break;
        }
        case StarmapButton::ZoomOut:
            Zoom(false);
            break;
        case StarmapButton::ZoomIn:
            Zoom(true);
            break;
        // HandleClick has already closed the window for this button, so nothing is left to do.
        case StarmapButton::Done:
            break;
    }
}

void StarmapWindow::Zoom(bool in) {
    // When the zoom call returns false, the view is not written back and the overlay is spared a
    // rebuild.
    if (in ? Starmap_ZoomIn(view_) : Starmap_ZoomOut(view_)) {
        ViewChanged();
    }
}

void StarmapWindow::ViewChanged() {
    Starmap_WriteView(game_, view_);
    overlay_dirty_ = true;
}

void StarmapWindow::Drag() {
    if (!dragging_) {
        return;
    }
    // The release is noticed by polling, so movement between the last frame and the release is not
    // applied.
    if (!platform_.IsMouseButtonDown()) {
        dragging_ = false;
        return;
    }
    const SDL_FPoint mouse = platform_.MousePosition();
    if (mouse.x != drag_anchor_.x || mouse.y != drag_anchor_.y) {
        // Subtracting makes the map follow the pointer: 10 pixels to the right at span 2 lowers
        // the centre by 20 map units, and the systems move right on screen by those 10 pixels.
        view_.center_x -= (mouse.x - drag_anchor_.x) * view_.span;
        view_.center_y -= (mouse.y - drag_anchor_.y) * view_.span;
        ViewChanged();
    }
    // Moving the anchor along means the next step adds just the new movement; with a fixed anchor
    // the whole distance would be added again each frame.
    drag_anchor_ = mouse;
}

void StarmapWindow::PanWithArrows() {
    // Scaling by span makes a step cover the same distance on screen at each zoom level.
    const float step = kStarmapArrowStep * view_.span;
    bool moved = false;
    if (platform_.IsKeyHeld(kKeyLeft)) {
        view_.center_x -= step;
        moved = true;
    }
    if (platform_.IsKeyHeld(kKeyRight)) {
        view_.center_x += step;
        moved = true;
    }
    if (platform_.IsKeyHeld(kKeyUp)) {
        view_.center_y -= step;
        moved = true;
    }
    if (platform_.IsKeyHeld(kKeyDown)) {
        view_.center_y += step;
        moved = true;
    }
    if (moved) {
        ViewChanged();
    }
}

bool StarmapWindow::ShiftHeld() const {
    return platform_.IsKeyHeld(kKeyLeftShift) || platform_.IsKeyHeld(kKeyRightShift);
}

StarmapResult StarmapWindow::Close() {
    return Starmap_CloseResult(game_, focus_, Gate(), gate_choice_);
}

}  // namespace

StarmapResult TeskStarmap_RunWindow(SdlPlatform& platform, GameState& state, short focus_system, SpaceflightView* view,
                                    HudRenderer* hud, short hypergate) {
    // Every frame sets the canvas placement; the caller's comes back on every way out.
    PlacementScope placement(platform, platform.placement);
    // Checked before the window object exists, so no art is loaded and the default result goes
    // back.
    if (state.scenario.systems.empty()) {
        Log_Warn("starmap opened with no scenario system table; closing");
        return StarmapResult{};
    }
    StarmapWindow window(platform, state, view, hud);
    return window.Run(focus_system, hypergate);
}

}  // namespace game
