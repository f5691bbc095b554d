// The store grid's paging and selection: which item each of the 20 cells shows and how the arrow
// keys, the page buttons and clicks move the selection over them.
#include "scenario/store_rules.hpp"

namespace game {

namespace {

// The count as a signed number, so that every comparison with `first_visible` stays signed.
std::int64_t ItemCount(const LandedStoreSession& session) {
    return static_cast<std::int64_t>(session.items.size());
}

}  // namespace

bool LandedStoreSession::CanScrollUp() const {
    return first_visible >= kStoreGridColumns;
}

bool LandedStoreSession::CanScrollDown() const {
    return first_visible + kStoreGridCells < ItemCount(*this);
}

void LandedStoreSession::ClearSelection() {
    selected_item = -1;
    selected_cell = -1;
}

void LandedStoreSession::ScrollUp() {
    if (!CanScrollUp()) {
        return;
    }
    first_visible -= kStoreGridColumns;
    if (selected_cell >= 0 && selected_cell < kStoreGridCells - kStoreGridColumns) {
        // The same item, one row lower on the screen.
        selected_cell = static_cast<std::int16_t>(selected_cell + kStoreGridColumns);
        selected_item = items[static_cast<std::size_t>(first_visible + selected_cell)];
    } else {
        ClearSelection();
    }
}

void LandedStoreSession::ScrollDown() {
    if (!CanScrollDown()) {
        return;
    }
    first_visible += kStoreGridColumns;
    if (selected_cell >= kStoreGridColumns) {
        selected_cell = static_cast<std::int16_t>(selected_cell - kStoreGridColumns);
        selected_item = items[static_cast<std::size_t>(first_visible + selected_cell)];
    } else {
        ClearSelection();
    }
}

void LandedStoreSession::SelectCell(std::size_t cell) {
    if (cell < static_cast<std::size_t>(kStoreGridCells)) {
        const std::int64_t index = first_visible + static_cast<std::int64_t>(cell);
        if (index >= 0 && index < ItemCount(*this) && items[static_cast<std::size_t>(index)] != -1) {
            selected_cell = static_cast<std::int16_t>(cell);
            selected_item = items[static_cast<std::size_t>(index)];
            return;
        }
    }
    ClearSelection();
}

void LandedStoreSession::MoveSelection(StoreGridDirection direction) {
    const std::int64_t n = ItemCount(*this);
    std::int64_t c = selected_cell;
    std::int64_t& f = first_visible;
    constexpr std::int64_t kLastCell = kStoreGridCells - 1;
    constexpr std::int64_t kBottomRow = kStoreGridCells - kStoreGridColumns;
    if (c < 0) {
        c = direction == StoreGridDirection::Down || direction == StoreGridDirection::Right ? 0 : kLastCell;
    } else {
        switch (direction) {
            case StoreGridDirection::Up:
                if (c >= kStoreGridColumns) {
                    c -= kStoreGridColumns;
                } else if (f >= kStoreGridColumns) {
                    f -= kStoreGridColumns;  // the page scrolls; the selection stays in the top row
                }
                break;
            case StoreGridDirection::Down:
                if (c < kBottomRow) {
                    if (f + kStoreGridColumns + c < n) {
                        c += kStoreGridColumns;
                    }
                } else if (f + kStoreGridCells < n) {
                    f += kStoreGridColumns;
                }
                break;
            case StoreGridDirection::Left:
                if (c >= 1) {
                    c -= 1;
                } else if (f >= kStoreGridColumns) {
                    f -= kStoreGridColumns;  // the item just before ends the row above
                    c = kStoreGridColumns - 1;
                }
                break;
            case StoreGridDirection::Right:
                if (c < kLastCell) {
                    if (f + 1 + c < n) {
                        c += 1;
                    }
                } else if (f + kStoreGridCells < n) {
                    f += kStoreGridColumns;  // the item just after starts the new bottom row
                    c = kBottomRow;
                }
                break;
        }
    }
    // The item under the cell; an empty cell walks back to the last item before it.
    const auto item_at = [&](std::int64_t cell) -> std::int16_t {
        const std::int64_t index = f + cell;
        return index >= 0 && index < n ? items[static_cast<std::size_t>(index)] : std::int16_t{-1};
    };
    selected_cell = static_cast<std::int16_t>(c);
    selected_item = item_at(c);
    while (selected_item == -1 && c > 0) {
        --c;
        selected_cell = static_cast<std::int16_t>(c);
        selected_item = item_at(c);
    }
}

}  // namespace game
