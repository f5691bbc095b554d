// The store grid: paging, clicks and the arrow keys over lists of every length, with the walk back
// from empty cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scenario/store_rules.hpp"

namespace {

using game::LandedStoreSession;
using game::StoreGridDirection;

// Items 128, 129, ... with -1 at `hole` (when not negative).
LandedStoreSession Session(int count, std::int64_t first, std::int16_t cell, int hole = -1) {
    // Entry i holds item 128 + i, so an expected item in the table below works out as 128 + first
    // + cell: first 4 and cell 2 give 134.
    LandedStoreSession session;
    for (int i = 0; i < count; ++i) {
        session.items.push_back(i == hole ? std::int16_t{-1} : static_cast<std::int16_t>(128 + i));
    }
    session.first_visible = first;
    session.selected_cell = cell;
    const std::int64_t index = first + cell;
    // The selected item is filled in to agree with the cell, as the moves under test start from a
    // session that holds both. Cell -1 makes the index first - 1, so the cell is tested before the
    // list is read; a cell past the end also gives -1.
    session.selected_item =
        cell >= 0 && index < count ? session.items[static_cast<std::size_t>(index)] : std::int16_t{-1};
    return session;
}

using Action = std::function<void(LandedStoreSession&)>;
const Action kUp = [](LandedStoreSession& s) { s.MoveSelection(StoreGridDirection::Up); };
const Action kDown = [](LandedStoreSession& s) { s.MoveSelection(StoreGridDirection::Down); };
const Action kLeft = [](LandedStoreSession& s) { s.MoveSelection(StoreGridDirection::Left); };
const Action kRight = [](LandedStoreSession& s) { s.MoveSelection(StoreGridDirection::Right); };
// The cast value 7 is none of the four directions above, which shows how MoveSelection treats one
// it does not know.
const Action kOther = [](LandedStoreSession& s) { s.MoveSelection(static_cast<StoreGridDirection>(7)); };
const Action kPageUp = [](LandedStoreSession& s) { s.ScrollUp(); };
const Action kPageDown = [](LandedStoreSession& s) { s.ScrollDown(); };
Action Click(std::size_t cell) {
    // The cell is captured by value because the action runs after Click has returned.
    return [cell](LandedStoreSession& s) { s.SelectCell(cell); };
}

TEST(StoreGridTest, MovesPagesAndClicksLandWhereTheGridSays) {
    // The last three fields are the state expected after the whole action list has run, not after
    // each action.
    struct Case {
        std::string name;
        LandedStoreSession session;
        std::vector<Action> actions;
        std::int64_t first;
        std::int16_t cell;
        std::int16_t item;
    };
    // The grid shows 20 cells in rows of four, and a page move shifts the list by one row, so a
    // selection that stays in view changes its cell by 4 and keeps its item. From cell 18 of 21
    // items, Down aims at index 22: the page moves to first 4, cells 18 and 17 (indexes 22 and 21)
    // are past the end, and the selection stops at cell 16, index 20, item 148. With 18 items
    // there is no page to move to, so Down from 14 stays put.
    const std::vector<Case> cases = {
        {"empty: a click clears", Session(0, 0, -1), {Click(0)}, 0, -1, -1},
        {"empty: Down from none ends on cell 0 without an item", Session(0, 0, -1), {kDown}, 0, 0, -1},
        {"empty: no page moves", Session(0, 0, -1), {kPageDown, kPageUp}, 0, -1, -1},
        {"21 items: one page down shows items 4..20", Session(21, 0, -1), {kPageDown, kPageDown}, 4, -1, -1},
        {"top-row selection scrolls out", Session(24, 0, 2), {kPageDown}, 4, -1, -1},
        {"second-row selection stays on its item", Session(24, 0, 6), {kPageDown}, 4, 2, 134},
        {"bottom-row selection scrolls out upward", Session(28, 4, 17), {kPageUp}, 0, -1, -1},
        {"selection in cell 15 moves to 19", Session(28, 4, 15), {kPageUp}, 0, 19, 147},
        {"page up at the top does nothing", Session(28, 0, 15), {kPageUp}, 0, 15, 143},
        {"22 items: Right from 19 pages to item 20", Session(22, 0, 19), {kRight}, 4, 16, 148},
        {"22 items: then item 21", Session(22, 0, 19), {kRight, kRight}, 4, 17, 149},
        {"22 items: then nothing", Session(22, 0, 19), {kRight, kRight, kRight}, 4, 17, 149},
        {"18 items: Down from 13 reaches item 17", Session(18, 0, 13), {kDown}, 0, 17, 145},
        {"18 items: Down from 14 does not move", Session(18, 0, 14), {kDown}, 0, 14, 142},
        {"23 items: Down from 18 pages to item 22", Session(23, 0, 18), {kDown}, 4, 18, 150},
        {"21 items: Down from 18 pages and walks back to cell 16", Session(21, 0, 18), {kDown}, 4, 16, 148},
        {"Down in the bottom row of the last page does nothing", Session(20, 0, 18), {kDown}, 0, 18, 146},
        {"Up in the top row scrolls the page", Session(30, 8, 2), {kUp}, 4, 2, 134},
        {"Up at the very top does nothing", Session(30, 0, 2), {kUp}, 0, 2, 130},
        {"Up moves a row", Session(30, 0, 9), {kUp}, 0, 5, 133},
        {"Left from cell 0 ends the row above", Session(30, 4, 0), {kLeft}, 0, 3, 131},
        {"Left from cell 0 of the first page does nothing", Session(30, 0, 0), {kLeft}, 0, 0, 128},
        {"Left moves one item", Session(30, 0, 5), {kLeft}, 0, 4, 132},
        {"no selection: Up starts at cell 19", Session(30, 0, -1), {kUp}, 0, 19, 147},
        {"no selection: Left on a short page takes its last item", Session(10, 0, -1), {kLeft}, 0, 9, 137},
        {"no selection: Right starts at cell 0", Session(10, 0, -1), {kRight}, 0, 0, 128},
        {"another direction does not move", Session(10, 0, 3), {kOther}, 0, 3, 131},
        {"another direction without a selection starts at 19", Session(30, 0, -1), {kOther}, 0, 19, 147},
        {"a click selects", Session(30, 4, -1), {Click(7)}, 4, 7, 139},
        {"a click past the list clears", Session(10, 0, 3), {Click(12)}, 0, -1, -1},
        {"a click past the grid clears", Session(30, 0, 3), {Click(20)}, 0, -1, -1},
        {"a click on a -1 entry clears", Session(10, 0, 3, 5), {Click(5)}, 0, -1, -1},
        {"Right onto a -1 entry walks back", Session(10, 0, 4, 5), {kRight}, 0, 4, 132},
        {"Down onto a -1 entry walks back to the cell before", Session(12, 0, 2, 6), {kDown}, 0, 5, 133},
    };
    for (const Case& c : cases) {
        LandedStoreSession session = c.session;
        for (const Action& action : c.actions) {
            action(session);
        }
        // Cell and item are stored separately, so both are checked: a move that left the old item
        // behind would still pass on the cell alone.
        EXPECT_EQ(session.first_visible, c.first) << c.name;
        EXPECT_EQ(session.selected_cell, c.cell) << c.name;
        EXPECT_EQ(session.selected_item, c.item) << c.name;
    }
}

TEST(StoreGridTest, ScrollingIsAllowedOnlyWithinTheList) {
    struct Case {
        int count;
        std::int64_t first;
        bool up;
        bool down;
    };
    // Up needs a first item above 0, and Down needs items beyond the 20 on show. With 21 items, 0
    // + 20 is below 21 and Down is allowed; at first 4 the sum is 24 and it is not. With 40 items
    // the last page starts at exactly 20, where the sum equals the count.
    const std::vector<Case> cases = {
        {0, 0, false, false}, {20, 0, false, false}, {21, 0, false, true}, {21, 4, true, false},
        {40, 4, true, true},  {40, 20, true, false}, {3, 0, false, false},
    };
    for (const Case& c : cases) {
        const LandedStoreSession session = Session(c.count, c.first, -1);
        EXPECT_EQ(session.CanScrollUp(), c.up) << c.count << " at " << c.first;
        EXPECT_EQ(session.CanScrollDown(), c.down) << c.count << " at " << c.first;
    }
}

}  // namespace
