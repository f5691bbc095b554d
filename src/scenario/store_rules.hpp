// The outfitter and the shipyard of a stellar: which outfits and ship classes it offers today and
// in which order, whether the player may buy or hire one, and the session record an open store
// window works on. The purchases and sales themselves are the store transactions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scenario/control_expression.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

struct GameState;

inline constexpr std::uint8_t kStoreKindOutfitter = 0;
inline constexpr std::uint8_t kStoreKindShipyard = 1;
inline constexpr std::uint8_t kShipyardModeForSale = 0;
inline constexpr std::uint8_t kShipyardModeForHire = 1;

// The arrow keys' moves over the store grid.
enum class StoreGridDirection : std::uint8_t {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};

// The grid shows this many cells, four to a row; pages move by whole rows.
inline constexpr std::int64_t kStoreGridCells = 20;
inline constexpr std::int64_t kStoreGridColumns = 4;

// One open store window. Cell c of the grid shows `items[first_visible + c]` while that index is in
// the list; an entry of -1 is an empty cell. The drawing marks the cell holding `selected_item`, so
// after a refresh the id and `selected_cell` need not agree.
struct LandedStoreSession {
    std::uint8_t kind = kStoreKindOutfitter;
    std::uint8_t shipyard_mode = kShipyardModeForSale;  // the outfitter keeps 0
    std::vector<std::int16_t> items;                    // outfit or ship-class ids, in display order
    // The player's outfit counts when the window opened: copies above them were bought this visit
    // and sell back at the full price.
    std::array<std::int16_t, kOutfitSlots> counts_at_open{};
    std::int16_t selected_item = -1;
    std::int16_t selected_cell = -1;  // 0..19 on the visible page
    std::int64_t first_visible = 0;   // index in `items` of the first cell drawn; a multiple of 4

    bool CanScrollUp() const;
    bool CanScrollDown() const;
    // A page up or down by one row; the selection stays on its item while that item stays on the
    // page, else it is cleared.
    void ScrollUp();
    void ScrollDown();
    // Selects the item in the cell; a cell past the list (or holding -1) clears the selection.
    void SelectCell(std::size_t cell);
    // Keyboard movement: Up and Down by rows, Left and Right item by item across rows and pages.
    // Landing on an empty cell walks back to the last item before it.
    void MoveSelection(StoreGridDirection direction);
    void ClearSelection();

    bool operator==(const LandedStoreSession&) const = default;
};

// The outfits the stellar offers today (ids), highest display order first. A held outfit that is
// listed resets its own daily roll to 0, so one the player just sold stays on offer for the day.
std::vector<std::int16_t> Store_ListOutfitsForSale(GameState& game, const Stellar& stellar,
                                                   const ControlExpressionState& state);

// The ship classes (ids) the shipyard sells, or with `shipyard_mode` 1 hires out as escorts.
std::vector<std::int16_t> Store_ListShipsForSale(const GameState& game, const Stellar& stellar,
                                                 const ControlExpressionState& state, std::uint8_t shipyard_mode);

// The answerers the stores' availability tests are evaluated with: the missions' ones.
ControlExpressionState TeskLanded_ControlExpressionState(const GameState& game);

// The require mask against the contribute bits of the player's ship class and held outfits only
// (ranks and timed events do not count in the stores). An empty mask always passes.
bool Store_MeetsRequiredBits(const GameState& game, std::uint32_t high, std::uint32_t low);

// Whether the player may buy one copy of the outfit at the stellar now: tech, mass, limit, bay and
// cargo room, one map and one record clearing per visit, government, require bits, availability
// and credits, in that order.
bool Store_CanBuyOutfit(const GameState& game, std::int16_t stellar_id, std::int16_t outfit_id);

// Whether the player may trade the ship in for the class (not the current one) at the stellar.
bool Store_CanBuyShip(const GameState& game, std::int16_t stellar_id, std::int16_t class_id);

// Whether the player may hire an escort of the class at the stellar.
bool Store_CanHireEscort(const GameState& game, std::int16_t stellar_id, std::int16_t class_id);

// The stellar has a tech level, or some special tech above 0.
bool Stellar_HasStore(const GameState& game, std::int16_t stellar_id);

// Opens the outfitter: the per-visit map and record-clearing marks are cleared and the outfit
// counts synced from the weapon banks before they are kept as `counts_at_open`.
LandedStoreSession Store_OpenOutfitterSession(GameState& game, std::int16_t stellar_id);

LandedStoreSession Store_OpenShipyardSession(GameState& game, std::int16_t stellar_id, std::uint8_t shipyard_mode);

// Builds the list again after a transaction. A changed list resets the page and the cell; the
// shipyard keeps its selection while the item is still offered, the outfitter selects id 128 (or
// nothing when the list is empty).
void Store_RefreshSessionItems(GameState& game, LandedStoreSession& session, std::int16_t stellar_id);

}  // namespace game
