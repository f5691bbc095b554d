// The galaxy starmap's rules, kept apart from its window so they run without a screen: the view and
// its zoom steps, the projection of systems onto the map, the ring colour of a system, the systems
// the active missions point at, the hypergate destinations, what a click on the map picks and what
// the window reports when it closes. Index arguments are system indexes (resource id - 128).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct GameState;

// What the starmap window hands back to its caller.
struct StarmapResult {
    std::int32_t quit = 0;     // 1 when the platform has seen a request to quit
    std::int16_t system = -1;  // the chosen system index; -1 for none
};

// The part of the galaxy the map shows: map units per canvas pixel (larger shows more) and the map
// position at the centre of the map rectangle.
struct StarmapView {
    float span = 1.0f;
    float center_x = 0.0f;
    float center_y = 0.0f;
};

// A rectangle in canvas pixels.
struct StarmapRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const StarmapRect&) const = default;
};

// Where one system lands on the map; entry n of a projection belongs to system n.
struct StarmapSystemPos {
    std::int16_t index = -1;
    float x = 0.0f;
    float y = 0.0f;
};

// A drawing colour as the map uses it.
struct StarmapColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const StarmapColor&) const = default;
};

// Ring colours: what the player may do in a system.
inline constexpr StarmapColor kStarmapRingNothing{192, 192, 192, 255};  // no landing to speak of
inline constexpr StarmapColor kStarmapRingUnexplored{64, 64, 64, 255};
inline constexpr StarmapColor kStarmapRingDominated{0, 255, 0, 255};
inline constexpr StarmapColor kStarmapRingOpen{0, 0, 255, 255};
inline constexpr StarmapColor kStarmapRingRefusedClean{255, 102, 0, 255};
inline constexpr StarmapColor kStarmapRingRefusedWanted{255, 0, 0, 255};

// The zoom limits: zooming in stops once the span is 0.5 or less, zooming out once it is 2.0 or more.
inline constexpr float kStarmapSpanZoomInLimit = 0.5f;
inline constexpr float kStarmapSpanZoomOutLimit = 2.0f;
// A click this close to a system's point on both axes hits it.
inline constexpr float kStarmapClickReach = 10.0f;
// Held arrows move the view by this many canvas pixels a frame.
inline constexpr float kStarmapArrowStep = 10.0f;

// The view stored in the game state; a span of 0 or less is taken as 1.0 (not written back).
StarmapView Starmap_ReadView(const GameState& game);
// Stores the view in the game state.
void Starmap_WriteView(GameState& game, const StarmapView& view);

// One zoom step: in multiplies the span by 0.75 while it is above 0.5; out multiplies it by 4/3
// (in double precision, stored as a float) while it is below 2.0. True when the span changed.
bool Starmap_ZoomIn(StarmapView& view);
bool Starmap_ZoomOut(StarmapView& view);

// The canvas point of map position (x, y) in the rectangle.
float Starmap_ProjectX(float map_x, const StarmapView& view, const StarmapRect& rect);
float Starmap_ProjectY(float map_y, const StarmapView& view, const StarmapRect& rect);

// One entry per system of the table, visible or not, in index order. `out` is reused.
void Starmap_ProjectSystemsInto(const GameState& game, const StarmapView& view, const StarmapRect& rect,
                                std::vector<StarmapSystemPos>& out);
std::vector<StarmapSystemPos> Starmap_ProjectSystems(const GameState& game, const StarmapView& view,
                                                     const StarmapRect& rect);

// The distinct systems the active missions point at: the travel stellar's system (the return
// stellar's once the travel part is done), and the visible twin of a mission's ship system while
// it still has ships to meet.
std::vector<std::int16_t> Starmap_CollectMissionSystems(GameState& game);

// The ring colour of system `index`.
StarmapColor Starmap_SystemColor(GameState& game, std::int16_t index);

// The hyperlink of `slot` (0..15) of system `index` resolved to its visible twin; -1 when the slot
// or the system is out of range, the link names no system or the group has no visible member.
std::int16_t Starmap_LinkTarget(GameState& game, std::int16_t index, int slot);

// The plotted jump's target: the visible twin of the current system's link in `travel_slot` while
// the player's navigation mode is a hyperlink; -1 otherwise.
std::int16_t Starmap_PlottedJumpTarget(GameState& game);

// Where a hypergate can send the ship.
struct HypergateDestinations {
    std::int16_t gate = -1;  // the gate's stellar id
    // The visible twins of the destination stellars' systems, in the gate's order; duplicates stay.
    std::vector<std::int16_t> destination_systems;
    // The systems found for the same stellars by a search of the system table, which Tab steps.
    std::vector<std::int16_t> lookup_systems;

    bool Contains(std::int16_t index) const;
};

// The destinations of hypergate stellar `gate_id` (128-based); empty lists for an unknown gate.
HypergateDestinations Starmap_BuildHypergateDestinations(GameState& game, std::int16_t gate_id);

// The focus when the window opens: the player's system, or the plotted jump's target, or
// `requested` when it lies inside the system table.
std::int16_t Starmap_InitialFocus(GameState& game, std::int16_t requested);

// Tab and backslash in gate mode: the lookup system after the focus (before it going backwards),
// wrapping; the first when the focus is not among them; -1 for an empty list.
std::int16_t Starmap_StepGateLookup(const HypergateDestinations& gate, std::int16_t focus, bool backwards);

// What a click on the map decided.
struct StarmapMapClick {
    bool picked = false;            // false: the click starts a drag
    std::int16_t system = -1;       // the picked system's visible twin
    bool gate_destination = false;  // the hit was one of the gate's destinations
};

// The first system under the canvas point (x, y) that may be picked, resolved to its visible twin.
// `shift` extends the route from its last system.
StarmapMapClick Starmap_DecideMapClick(GameState& game, std::span<const StarmapSystemPos> projected, float x, float y,
                                       std::int16_t focus, std::span<const std::int16_t> mission_systems,
                                       const HypergateDestinations* gate, bool shift);

// Carries a picked click out on the route, the link slot and the destination; updates the focus
// and, in gate mode, the gate choice. Nothing for a click that picked nothing.
void Starmap_ApplyMapClick(GameState& game, const StarmapMapClick& click, const HypergateDestinations* gate, bool shift,
                           std::int16_t& focus, std::int16_t& gate_choice);

// Evaluates every nebula's activation expression into its active flag, with the same answerers as
// the missions' (an empty expression is true).
void Starmap_ActivateNebulae(GameState& game);

// Closing the window: re-arms the route's next hop and reports the focus (-1 for the current system
// or while a route remains); in gate mode, the gate choice.
StarmapResult Starmap_CloseResult(GameState& game, std::int16_t focus, const HypergateDestinations* gate,
                                  std::int16_t gate_choice);

// The services a system's inhabited, landable stellars may offer, by their stellar flag 2 << s.
enum class SystemService : int { Trading = 0, Outfitting = 1, Shipyard = 2 };

// One of the system's 16 stellar entries names a stellar that exists, is present, is not
// uninhabited, is landable and offers the service. False for an index outside the table.
bool System_HasService(GameState& game, std::int16_t index, SystemService service);

// Commodity `commodity` (0..5) is traded in the system: one of its stellars exists, is present, is
// not uninhabited, is landable, trades (flag 0x2) and has a price bit of the commodity.
bool System_TradesCommodity(GameState& game, std::int16_t index, int commodity);

// The names of the system's ports: every stellar entry naming a stellar that exists, is present, is
// not uninhabited and is accessible (gates included), in entry order.
std::vector<std::string> Starmap_SystemPortNames(GameState& game, std::int16_t index);

// Some stellar of the system exists, is present, is not uninhabited, is accessible and has a
// gravity shear.
bool Starmap_SystemHasGravityShear(GameState& game, std::int16_t index);

// The text with ASCII letters lower-cased and only a..z and 0..9 kept.
std::string Starmap_NormalizeName(std::string_view text);

// The visible, explored, known system whose normalised name shares the longest prefix with the
// normalised text (ties: the shorter name, then the earlier system); -1 when nothing shares a
// character, or when the best shares a single character and more than one system matched.
std::int16_t Starmap_FindSystemByName(GameState& game, std::string_view text);

// The first of the seven nebula pictures that covers the target (both axes when `both_axes`, else
// either), skipping entries of size 0 or less; else the last usable one; -1 when none is usable.
int NebulaImage_Pick(const std::array<std::int32_t, 7>& widths, const std::array<std::int32_t, 7>& heights,
                     std::int32_t target_width, std::int32_t target_height, bool both_axes);

}  // namespace game
