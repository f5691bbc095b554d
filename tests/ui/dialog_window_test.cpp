// Dialog windows: loading from DLOG, DITL and MENU resources, the modal step driven pass by pass with
// queued input, the item accessors, what a pass publishes to the probe harness, and the drawing read
// back from the window.
#include "ui/dialog_window.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

using game::UiDialogWindow;
using kit::DitlRect;
using uitest::kBlack;
using uitest::kBlue;
using uitest::kWhite;

constexpr std::int16_t kDialogId = 5000;
// The popup item names this id as its resource, so the MENU has to be stored under the same number
// for its entries to be found.
constexpr std::int16_t kMenuId = 300;
constexpr float kWidth = 300;
constexpr float kHeight = 200;

// The usual layout: a five-letter static text, OK, Cancel, a check box, an edit text, a popup with
// three entries and a radio button.
void StandardItems(kit::DitlWriter& ditl) {
    // Item numbers count from 1 in this order, while the vectors count from 0: the edit text is
    // item 5 and items[4]. Rectangles are given as top, left, bottom, right. The event cases rely
    // on these numbers, so an item inserted in the middle would shift their expected hits.
    ditl.TextItem(game::kDitlStaticText, {10, 10, 30, 290}, "Hello")
        .TextItem(game::kDitlButton, {160, 200, 180, 280}, "OK")
        .TextItem(game::kDitlButton, {160, 100, 180, 180}, "Cancel")
        .TextItem(game::kDitlCheckBox, {40, 10, 57, 150}, "Sound")
        .TextItem(game::kDitlEditText, {70, 10, 90, 200}, "")
        .ResourceItem(game::kDitlControl, {100, 10, 120, 150}, kMenuId)
        .TextItem(game::kDitlRadioButton, {40, 160, 57, 290}, "Fast");
}

// Centre of an item rectangle in dialog coordinates.
struct Point {
    float x;
    float y;
};
// Swaps into x, y order as it averages: the OK button {160, 200, 180, 280} gives (240, 170).
Point Centre(DitlRect r) {
    return Point{(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
}
// These rectangles repeat the ones in the standard layout. A change in one place needs the same
// change in the other, or clicks will miss their items.
constexpr DitlRect kOk{160, 200, 180, 280};
constexpr DitlRect kCheck{40, 10, 57, 150};
constexpr DitlRect kEdit{70, 10, 90, 200};
constexpr DitlRect kPopup{100, 10, 120, 150};
constexpr DitlRect kRadio{40, 160, 57, 290};

// Each test builds an archive in memory, installs it, loads a window from it, and then runs single
// passes of the modal step. Tests read the drawing in a callback that runs at the present, inside
// the step.
class DialogTest : public uitest::UiScreenTest {
protected:
    // Writes the dialog (DLOG and DITL 5000, the popup's MENU 300) and loads it.
    UiDialogWindow Load(const std::function<void(kit::DitlWriter&)>& items, bool with_menu = true) {
        kit::QarnWriter core;
        kit::DitlWriter ditl;
        items(ditl);
        AddDialog(core, kDialogId, kDialogId, static_cast<std::int16_t>(kWidth), static_cast<std::int16_t>(kHeight),
                  ditl);
        // Without the MENU the popup item still loads but has no entries, the state one of the
        // event cases needs.
        if (with_menu) {
            core.Add(game::kMenuResourceType, kMenuId, kit::MenuWriter(kMenuId, "Speed").Item("Slow").Item("Fair").Item("Fast").Build());
        }
        Install(core);
        std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
        // A fatal assertion is not possible in a function that returns a value, so a failed load
        // is recorded here and an empty window is returned for the test to go on with.
        EXPECT_TRUE(window.has_value());
        return window ? std::move(*window) : UiDialogWindow{};
    }

    // Takes dialog coordinates and converts them with the placement of a 300 x 200 dialog. A
    // dialog of another size or place has to queue its own click.
    void Click(Point p) { PushClick(DialogPlacement(kWidth, kHeight), p.x, p.y); }

    short Step(UiDialogWindow& window, const std::function<void()>& behind = {}) {
        // 99 is neither an item number of these dialogs nor the -1 of a pass without a hit, so it
        // shows up in the results if the step leaves the value unset.
        short hit = 99;
        game::UiWindow_RunModalStep(*platform, *fonts, window, hit, behind);
        return hit;
    }
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(DialogTest, LoadTakesBoundsItemsAndPopupMenus) {
    UiDialogWindow window = Load(StandardItems);
    EXPECT_EQ(window.bounds.top, 40);
    EXPECT_EQ(window.bounds.left, 60);
    EXPECT_EQ(window.bounds.bottom, 240);
    EXPECT_EQ(window.bounds.right, 360);
    EXPECT_EQ(window.ditl_id, kDialogId);
    // The drawing rectangle starts at zero although the bounds start at 60: it is the dialog's own
    // coordinate space, 360 - 60 = 300 wide and 240 - 40 = 200 high.
    EXPECT_FLOAT_EQ(window.rect.x, 0.0f);
    EXPECT_FLOAT_EQ(window.rect.w, 300.0f);
    EXPECT_FLOAT_EQ(window.rect.h, 200.0f);
    ASSERT_EQ(window.items.size(), 7u);
    ASSERT_EQ(window.ditl_items.size(), 7u);
    // Zero means that no item has the focus, which is possible because item numbers start at 1.
    EXPECT_EQ(window.focused_item, 0u);
    EXPECT_EQ(window.items[5].popup_title, "Speed");
    EXPECT_EQ(window.items[5].popup_entries, (std::vector<std::string>{"Slow", "Fair", "Fast"}));
    EXPECT_TRUE(window.items[0].popup_entries.empty());
    EXPECT_EQ(window.items[0].text, "") << "a static text's live text starts empty; its DITL text stays apart";
    EXPECT_EQ(window.ditl_items[0].text, "Hello");
}

TEST_F(DialogTest, MissingDlogOrDitlGivesNothingAfterTwoLines) {
    kit::QarnWriter core;
    // DLOG 3001 names a DITL that is missing; DLOG 3002 is missing altogether.
    core.Add(game::kDlogResourceType, 3001, kit::DlogWriter::Build(game::DlogResource{0, 0, 100, 100, 3011}));
    core.Add(game::kPictResourceType, 128, uitest::SolidPict(1, 1, kWhite));
    Install(core);

    testkit::LogCapture log;
    // 3002 is 0x0bba in the log. One failed load gives the same line twice, so the count of lines
    // is part of the expectation.
    EXPECT_FALSE(game::UiWindow_LoadDialog(*platform, 3002).has_value());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[TODO(decomp)] DLOG 0x0bba could not be located",
                                                     "[TODO(decomp)] DLOG 0x0bba could not be located"}));
    // Emptied so that the next comparison sees only the lines of the second load.
    log.Clear();
    // The DLOG is found here and points at DITL 3011, 0x0bc3, which is not. The second line names
    // both ids, so it tells which dialog wanted the missing list.
    EXPECT_FALSE(game::UiWindow_LoadDialog(*platform, 3001).has_value());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[TODO(decomp)] DITL 0x0bc3 could not be located",
                                                     "[TODO(decomp)] DITL 0x0bc3 (DLOG 0x0bb9) could not be located"}));
}

// ---------------------------------------------------------------------------------------------
// The modal step driven by queued input

class DialogEventTest;

// One scenario: a layout, a starting state, the input for each pass, and the expected results. The
// table fills the fields by position, so a new field belongs at the end; one in the middle would
// shift the values of the existing cases.
struct EventCase {
    std::string name;
    std::function<void(kit::DitlWriter&)> items;
    // Runs once after loading and may be empty, in which case the window is used just as loaded.
    std::function<void(UiDialogWindow&)> setup;
    // Input queued before each pass (events left from an earlier pass come first).
    std::vector<std::function<void(DialogEventTest&)>> passes;
    // One entry for each pass: the number of the item hit, or -1. The whole list is compared, so
    // its length must equal the number of passes.
    std::vector<short> hits;
    // The item whose state is checked afterwards, and that state.
    std::size_t item = 5;
    std::string text = {};
    std::int32_t selection_start = 0;
    std::int32_t selection_end = 0;
    std::int32_t value = 0;
    std::size_t focus = 0;
    bool with_menu = true;
};

// Googletest finds this through the argument's namespace and prints the case's name instead of the
// raw bytes of the structure.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

// The using declarations make the input helpers public. The table's lambdas are not members of the
// fixture and could not call them otherwise.
class DialogEventTest : public DialogTest, public ::testing::WithParamInterface<EventCase> {
public:
    using DialogTest::Click;
    using DialogTest::PushBackspace;
    using DialogTest::PushEscape;
    using DialogTest::PushKey;
    using DialogTest::PushReturn;
    using DialogTest::PushText;
};

TEST_P(DialogEventTest, PassByPass) {
    const EventCase& c = GetParam();
    UiDialogWindow window = Load(c.items, c.with_menu);
    if (c.setup) c.setup(window);
    std::vector<short> hits;
    for (const auto& queue : c.passes) {
        // An empty entry queues nothing, but the pass still runs. The case with a click on OK
        // followed by typed text uses this: pass one returns 2 at the click, and pass two then
        // takes the waiting "x" and turns "ab" into "abx".
        if (queue) queue(*this);
        hits.push_back(Step(window));
    }
    EXPECT_EQ(hits, c.hits);
    // Ends the test before the access below if the item number is past the list. The lower bound
    // is not checked here, so a case must not give item 0.
    ASSERT_LE(c.item, window.items.size());
    const game::UiDialogItem& item = window.items[c.item - 1];
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.selection_start, c.selection_start);
    EXPECT_EQ(item.selection_end, c.selection_end);
    EXPECT_EQ(item.value, c.value);
    EXPECT_EQ(window.focused_item, c.focus);
    // Holds for every case: those that open the popup must also close it by their last pass.
    EXPECT_FALSE(item.popup_open);
}

// The text goes in first because an end of 254 or 255 is replaced by the length of the text
// present at that moment. Setting the selection also gives the item the focus, which is why cases
// built on this expect focus 5.
void SetEdit(UiDialogWindow& w, std::string text, std::int32_t start, std::int32_t end) {
    game::UiWindow_SetItemText(w, 5, text);
    game::UiWindow_SetTextSelection(w, 5, start, end);
}

// Places the edit text fifth, as in the standard layout, so the default item of a case still
// points at it. The two empty static texts only fill the numbers between.
void NoButtons(kit::DitlWriter& d) {
    d.TextItem(game::kDitlStaticText, {10, 10, 30, 290}, "Hello").TextItem(game::kDitlCheckBox, {40, 10, 57, 150}, "On")
        .TextItem(game::kDitlStaticText, {60, 10, 80, 290}, "").TextItem(game::kDitlStaticText, {90, 10, 110, 290}, "")
        .TextItem(game::kDitlEditText, {70, 10, 90, 200}, "");
}

const std::vector<EventCase>& EventCases() {
    using T = DialogEventTest;
    // For the popup cases, the list starts at the item's bottom edge, y = 120, and its rows are 20
    // high. A click at 120 + 20 + 5 falls in row 2 and sets the value 2, and one at 120 + 59 falls
    // in the last pixel line of row 3. Choosing a row is not a hit, so both passes give -1.
    static const std::vector<EventCase> cases = {
        {"return_hits_the_first_button", StandardItems, {}, {[](T& t) { t.PushReturn(); }}, {2}},
        {"return_and_escape_without_buttons_do_nothing", NoButtons, {},
         {[](T& t) { t.PushReturn(); t.PushEscape(); }}, {-1}},
        {"escape_hits_only_an_exact_cancel",
         [](kit::DitlWriter& d) {
             // Only items 4 and 6 match exactly. The others differ in case or by a trailing space,
             // and the first exact match wins, so the hit is 4.
             d.TextItem(game::kDitlButton, {10, 10, 30, 90}, "cancel").TextItem(game::kDitlButton, {40, 10, 60, 90}, "Cancel ")
                 .TextItem(game::kDitlButton, {70, 10, 90, 90}, "CANCEL").TextItem(game::kDitlButton, {100, 10, 120, 90}, "Cancel")
                 .TextItem(game::kDitlEditText, {130, 10, 150, 90}, "").TextItem(game::kDitlButton, {160, 10, 180, 90}, "Cancel");
         },
         {}, {[](T& t) { t.PushEscape(); }}, {4}},
        {"escape_without_an_exact_cancel_does_nothing",
         [](kit::DitlWriter& d) {
             // The near misses come without an exact match, so Escape must find nothing and must
             // not fall back to the closest label.
             d.TextItem(game::kDitlButton, {10, 10, 30, 90}, "cancel").TextItem(game::kDitlButton, {40, 10, 60, 90}, "Cancel ")
                 .TextItem(game::kDitlStaticText, {70, 10, 90, 90}, "").TextItem(game::kDitlStaticText, {100, 10, 120, 90}, "")
                 .TextItem(game::kDitlEditText, {130, 10, 150, 90}, "");
         },
         {}, {[](T& t) { t.PushEscape(); }}, {-1}},
        {"key_events_are_ignored", StandardItems, [](UiDialogWindow& w) { SetEdit(w, "ab", 2, 2); },
         {[](T& t) { t.PushKey(SDL_SCANCODE_PAGEDOWN); t.PushKey(SDL_SCANCODE_HOME); t.PushKey(SDL_SCANCODE_F1); }},
         {-1}, 5, "ab", 2, 2, 0, 5},
        {"a_hit_leaves_the_next_events_queued", StandardItems, [](UiDialogWindow& w) { SetEdit(w, "ab", 2, 2); },
         {[](T& t) { t.Click(Centre(kOk)); t.PushText("x"); }, {}}, {2, -1}, 5, "abx", 3, 3, 0, 5},
        {"check_box_and_radio_hit_without_toggling", StandardItems, {},
         {[](T& t) { t.Click(Centre(kCheck)); }, [](T& t) { t.Click(Centre(kRadio)); }}, {4, 7}, 4, "", 0, 0, 0, 0},
        {"disabled_items_still_click",
         [](kit::DitlWriter& d) { d.TextItem(game::kDitlButton | game::kDitlDisabledBit, {160, 200, 180, 280}, "OK"); },
         {}, {[](T& t) { t.Click(Centre(kOk)); }}, {1}, 1},
        {"popup_opens_and_a_row_selects", StandardItems, {},
         {[](T& t) { t.Click(Centre(kPopup)); }, [](T& t) { t.Click(Point{30, 120 + 20 + 5}); }}, {-1, -1}, 6, "",
         0, 0, 2},
        {"popup_last_row", StandardItems, {},
         {[](T& t) { t.Click(Centre(kPopup)); }, [](T& t) { t.Click(Point{140, 120 + 59}); }}, {-1, -1}, 6, "", 0,
         0, 3},
        {"open_popup_takes_a_click_on_a_button_and_only_closes", StandardItems, {},
         {[](T& t) { t.Click(Centre(kPopup)); }, [](T& t) { t.Click(Centre(kOk)); },
          [](T& t) { t.Click(Centre(kOk)); }},
         {-1, -1, 2}, 6},
        {"popup_without_its_menu_never_opens", StandardItems, {},
         {[](T& t) { t.Click(Centre(kPopup)); }, [](T& t) { t.Click(Centre(kOk)); }}, {-1, 2}, 6, "", 0, 0, 0, 0,
         false},
        {"click_on_an_edit_text_focuses_with_the_caret_at_the_end", StandardItems,
         [](UiDialogWindow& w) { game::UiWindow_SetItemText(w, 5, "abc"); },
         {[](T& t) { t.Click(Centre(kEdit)); }, [](T& t) { t.PushText("d"); }}, {-1, -1}, 5, "abcd", 4, 4, 0, 5},
        {"only_a_hit_ends_the_search",
         [](kit::DitlWriter& d) {
             // The point (50, 25) lies in both items. The edit text comes first and takes the
             // focus with its caret at 2, but that does not end the search, so the button is still
             // hit.
             d.TextItem(game::kDitlEditText, {10, 10, 40, 200}, "").TextItem(game::kDitlButton, {20, 20, 30, 100}, "Go");
         },
         [](UiDialogWindow& w) { game::UiWindow_SetItemText(w, 1, "ab"); },
         {[](T& t) { t.Click(Point{50, 25}); }}, {2}, 1, "ab", 2, 2, 0, 1},
        {"a_hit_stops_before_a_later_edit_text",
         [](kit::DitlWriter& d) {
             // The same overlap in the other order: the hit on the button ends the search, and the
             // edit text behind it keeps its old selection and gets no focus.
             d.TextItem(game::kDitlButton, {20, 20, 30, 100}, "Go").TextItem(game::kDitlEditText, {10, 10, 40, 200}, "");
         },
         [](UiDialogWindow& w) { game::UiWindow_SetItemText(w, 2, "ab"); },
         {[](T& t) { t.Click(Point{50, 25}); }}, {1}, 2, "ab", 0, 0, 0, 0},
        {"typing_replaces_the_selection", StandardItems, [](UiDialogWindow& w) { SetEdit(w, "abcdefg", 2, 5); },
         {[](T& t) { t.PushText("x"); }}, {-1}, 5, "abxfg", 3, 3, 0, 5},
        {"backspace_at_zero_changes_nothing", StandardItems, [](UiDialogWindow& w) { SetEdit(w, "abc", 0, 0); },
         {[](T& t) { t.PushBackspace(); }}, {-1}, 5, "abc", 0, 0, 0, 5},
        {"backspace_with_a_reversed_selection_changes_nothing", StandardItems,
         [](UiDialogWindow& w) {
             SetEdit(w, "abcdef", 0, 0);
             // Written straight into the item because the setter would raise an end below the
             // start: 4 and 2 would become 4 and 4. This is the only way for the test to reach the
             // reversed state.
             w.items[4].selection_start = 4;
             w.items[4].selection_end = 2;
         },
         {[](T& t) { t.PushBackspace(); }}, {-1}, 5, "abcdef", 4, 2, 0, 5},
        {"backspace_removes_the_byte_before_the_caret", StandardItems,
         [](UiDialogWindow& w) { SetEdit(w, "abc", 2, 2); }, {[](T& t) { t.PushBackspace(); }}, {-1}, 5, "ac", 1,
         1, 0, 5},
        {"backspace_removes_the_selection", StandardItems, [](UiDialogWindow& w) { SetEdit(w, "abcdef", 1, 4); },
         {[](T& t) { t.PushBackspace(); }}, {-1}, 5, "aef", 1, 1, 0, 5},
        {"typing_after_the_text_was_shortened_under_the_selection", StandardItems,
         [](UiDialogWindow& w) {
             SetEdit(w, "abcdefg", 2, 6);
             // Replacing the text leaves the selection at 2 to 6, past the new end at 3. The
             // typing must first limit it to 2 to 3, so "x" replaces the "c" and the result is
             // "abx".
             game::UiWindow_SetItemText(w, 5, "abc");
         },
         {[](T& t) { t.PushText("x"); }}, {-1}, 5, "abx", 3, 3, 0, 5},
        {"backspace_with_a_selection_past_the_end", StandardItems,
         [](UiDialogWindow& w) { SetEdit(w, "abc", 5, 9); }, {[](T& t) { t.PushBackspace(); }}, {-1}, 5, "ab", 2,
         2, 0, 5},
        {"typing_without_a_focus_does_nothing", StandardItems,
         [](UiDialogWindow& w) { game::UiWindow_SetItemText(w, 5, "abc"); },
         {[](T& t) { t.PushText("xy"); t.PushBackspace(); }}, {-1}, 5, "abc", 0, 0, 0, 0},
        {"a_focused_button_takes_no_typing", StandardItems,
         [](UiDialogWindow& w) { game::UiWindow_SetTextSelection(w, 2, 0, 0); },
         {[](T& t) { t.PushText("xy"); }}, {-1}, 2, "", 0, 0, 0, 2},
    };
    return cases;
}

// The case's name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DialogEventTest, ::testing::ValuesIn(EventCases()),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Accessors

TEST(DialogAccessorTest, NeutralForMissingItemsAndAsDescribedOtherwise) {
    UiDialogWindow window;
    // Built by hand without a platform. The resource side and the live side of an item are
    // separate vectors joined by index, so both must have the same length.
    window.ditl_items.resize(3);
    window.items.resize(3);
    window.ditl_items[1].type = game::kDitlEditText;
    window.items[0].value = 7;
    window.items[1].text = "abcdefg";

    // With three items the valid numbers are 1 to 3. Zero matters as much as the numbers above the
    // range, because subtracting 1 from it would wrap round to a huge index.
    for (const std::size_t missing : {std::size_t{0}, std::size_t{4}, std::size_t{1000}}) {
        EXPECT_EQ(game::UiWindow_GetItemValue(window, missing), 0) << missing;
        EXPECT_EQ(game::UiWindow_GetItemText(window, missing), "") << missing;
        EXPECT_FALSE(game::UiWindow_GetItemChoice(window, missing, 1).has_value()) << missing;
        game::UiWindow_SetItemValue(window, missing, 5);
        game::UiWindow_SetItemText(window, missing, "x");
        game::UiWindow_SetItemChoices(window, missing, "t", {"a"});
        game::UiWindow_SetTextSelection(window, missing, 1, 2);
    }
    // The setters called above with missing numbers must have changed nothing: not the focus, not
    // the choices, not a selection.
    EXPECT_EQ(window.focused_item, 0u);
    for (const game::UiDialogItem& item : window.items) {
        EXPECT_TRUE(item.popup_entries.empty());
        EXPECT_EQ(item.selection_end, 0);
    }
    EXPECT_EQ(game::UiWindow_GetItemValue(window, 1), 7);
    EXPECT_EQ(window.items[2].text, "");

    // The value 5 is set while the item has no entries. Giving it three entries then lowers the
    // value to 3, the number of the last one.
    game::UiWindow_SetItemValue(window, 3, 5);
    game::UiWindow_SetItemChoices(window, 3, "Speed", {"Slow", "Fair", "Fast"});
    EXPECT_EQ(game::UiWindow_GetItemValue(window, 3), 3) << "a value above the entry count is lowered";
    game::UiWindow_SetItemValue(window, 3, 0);
    game::UiWindow_SetItemChoices(window, 3, "Speed", {"Slow", "Fair", "Fast"});
    EXPECT_EQ(game::UiWindow_GetItemValue(window, 3), 0) << "and never raised";
    EXPECT_EQ(window.items[2].popup_title, "Speed");
    EXPECT_EQ(game::UiWindow_GetItemChoice(window, 3, 1), std::optional<std::string>("Slow"));
    EXPECT_EQ(game::UiWindow_GetItemChoice(window, 3, 3), std::optional<std::string>("Fast"));
    EXPECT_FALSE(game::UiWindow_GetItemChoice(window, 3, 0).has_value());
    EXPECT_FALSE(game::UiWindow_GetItemChoice(window, 3, 4).has_value());
    EXPECT_FALSE(game::UiWindow_GetItemChoice(window, 3, -1).has_value());

    struct SelectionCase {
        std::int32_t start, end, expected_start, expected_end;
    };
    // An end of 254 or 255 stands for the whole text and becomes 7 here, but 253 is stored as it
    // is, even though it is past the end. A negative start becomes 0, and an end below the start
    // is raised to it.
    for (const SelectionCase& s : std::vector<SelectionCase>{
             {0, 255, 0, 7}, {0, 254, 0, 7}, {0, 253, 0, 253}, {-3, 1, 0, 1}, {4, 2, 4, 4}, {2, 5, 2, 5}}) {
        // Cleared before each case so that the check below proves this very call set the focus,
        // and not the one before it.
        window.focused_item = 0;
        game::UiWindow_SetTextSelection(window, 2, s.start, s.end);
        EXPECT_EQ(window.items[1].selection_start, s.expected_start) << s.start << ".." << s.end;
        EXPECT_EQ(window.items[1].selection_end, s.expected_end) << s.start << ".." << s.end;
        EXPECT_EQ(window.focused_item, 2u);
    }
}

// ---------------------------------------------------------------------------------------------
// One pass: background, placement, probe, present

TEST_F(DialogTest, OnePassPaintsBehindOncePlacesPublishesAndPresentsOnce) {
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    // The last label's literal is split because the "ed" after the escape would be read as more
    // hex digits.
    ditl.TextItem(game::kDitlButton, {160, 200, 180, 280}, "OK")
        .TextItem(game::kDitlStaticText, {10, 10, 30, 290}, "Hello")
        .TextItem(game::kDitlButton, {160, 100, 180, 180}, "")
        .TextItem(game::kDitlButton, {160, 10, 180, 90}, "Cancel")
        .TextItem(game::kDitlButton, {120, 10, 140, 90}, "Sp\x8E" "ed UP");
    // A DITL id above 32767 is published as an unsigned number.
    AddDialog(core, kDialogId, -2, 300, 200, ditl);
    Install(core);
    ASSERT_TRUE(testkit::ResizeWindow(*platform, 1280, 960));
    // Resizing can leave window events in the queue. They are drained here so that the measured
    // pass begins with no input.
    while (platform->PollEvent()) {
    }
    platform->ui_scale = 2.0f;
    std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
    ASSERT_TRUE(window);

    RecordScreens();
    int behind = 0;
    std::vector<float> scales_behind;
    std::vector<float> scales_at_present;
    // The scale is sampled at the moment of the present, while the step still has the dialog's
    // placement active. After the step returns, the caller's placement is back and the value could
    // not be seen.
    OnEveryPresent([&](int) { scales_at_present.push_back(platform->placement.scale); });
    const game::Placement before = platform->placement;
    const std::size_t depth = platform->placement_stack.size();
    const game::Placement placed = DialogPlacement(300, 200);
    EXPECT_FLOAT_EQ(placed.scale, 2.0f);

    // The background callback must run once and before the dialog's placement is pushed, so it
    // sees scale 1 and the present sees scale 2.
    const short hit = Step(*window, [&] {
        ++behind;
        scales_behind.push_back(platform->placement.scale);
    });
    EXPECT_EQ(hit, -1);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(scales_behind, std::vector<float>{1.0f}) << "the background is painted under the caller's placement";
    EXPECT_EQ(scales_at_present, std::vector<float>{2.0f}) << "the dialog is drawn in its own";
    // Each placement the step pushes must also be popped, or later drawing and clicks would use
    // the dialog's coordinates.
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_FLOAT_EQ(platform->placement.origin_x, before.origin_x);
    EXPECT_FLOAT_EQ(platform->placement.scale, before.scale);

    ASSERT_EQ(screens.size(), 1u);
    // The DITL id -2 read as an unsigned 16-bit number is 65534.
    EXPECT_EQ(screens[0].id, "ui_dialog_ditl_65534");
    std::vector<std::string> ids;
    for (const auto& element : screens[0].elements) ids.push_back(element.id);
    // The numbers in these names are item numbers and not counts of buttons: the unlabelled button
    // is item 3, though only the second button. The byte 0x8E stays as it is when the letters
    // around it are lowered.
    EXPECT_EQ(ids, (std::vector<std::string>{"window", "ok", "button_3", "cancel", "sp\x8E" "ed up"}))
        << "buttons only, lower-cased in ASCII, an empty label by its number";
    const game::ProbeScreenElement box = screens[0].Element("window");
    EXPECT_FLOAT_EQ(box.x, placed.origin_x);
    EXPECT_FLOAT_EQ(box.y, placed.origin_y);
    EXPECT_FLOAT_EQ(box.width, 600.0f);
    EXPECT_FLOAT_EQ(box.height, 400.0f);
    const game::ProbeScreenElement ok = screens[0].Element("ok");
    // Published positions are in window pixels: the button's left edge, 200, is doubled and then
    // added to the dialog's origin. Its width of 80 becomes 160 in the same way.
    EXPECT_FLOAT_EQ(ok.x, placed.origin_x + 200 * 2);
    EXPECT_FLOAT_EQ(ok.y, placed.origin_y + 160 * 2);
    EXPECT_FLOAT_EQ(ok.width, 160.0f);
    EXPECT_FLOAT_EQ(ok.height, 40.0f);
}

// ---------------------------------------------------------------------------------------------
// Drawing, read back at the present

TEST_F(DialogTest, DrawsBoxButtonsBoxesPicturesAndClipsToTheBox) {
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    ditl.TextItem(game::kDitlButton, {10, 10, 30, 90}, "")              // 1 normal
        .TextItem(game::kDitlButton, {10, 100, 30, 180}, "")            // 2 pressed
        .TextItem(game::kDitlCheckBox, {40, 10, 57, 150}, "")           // 3 on
        .TextItem(game::kDitlCheckBox, {40, 160, 57, 290}, "")          // 4 off
        .ResourceItem(game::kDitlPicture, {70, 10, 100, 60}, 0x0999)    // 5 missing picture
        .ResourceItem(game::kDitlPicture, {70, 70, 100, 130}, 500)      // 6 red picture
        .ResourceItem(game::kDitlIcon, {70, 140, 100, 180}, 0)          // 7 icon
        .TextItem(game::kDitlButton, {180, 250, 230, 350}, "")          // 8 past the box's corner
        .TextItem(game::kDitlButton, {10, 190, 30, 290}, "");           // 9 focused
    AddDialog(core, kDialogId, kDialogId, 300, 200, ditl);
    core.Add(game::kPictResourceType, 500, uitest::SolidPict(20, 10, uitest::kRed));
    Install(core);
    std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
    ASSERT_TRUE(window);
    // A value of 1 draws a push button as pressed and a check box as on, so the two kinds of item
    // share one field for their look.
    game::UiWindow_SetItemValue(*window, 2, 1);
    game::UiWindow_SetItemValue(*window, 3, 1);
    // Only the focus is wanted here. The selection setter takes a button as well and makes it the
    // focused item.
    game::UiWindow_SetTextSelection(*window, 9, 0, 0);

    const game::Placement placed = DialogPlacement(300, 200);
    // The origin is cut to whole pixels, and dialog coordinates are then added without scaling,
    // which is right only while the dialog is drawn at scale 1.
    const int ox = static_cast<int>(placed.origin_x);
    const int oy = static_cast<int>(placed.origin_y);
    OnEveryPresent([&](int pass) {
        // The step runs twice to count log lines, and checking the pixels once is enough.
        if (pass != 0) return;
        // The box: white inside, a black frame on its edge, the background outside.
        ExpectPixel(ox + 150, oy + 150, kWhite, "box");
        ExpectPixel(ox, oy + 150, kBlack, "frame left");
        // A box 300 pixels wide from the origin has its last column at 299, and its last row is
        // 199 in the same way.
        ExpectPixel(ox + 299, oy + 100, kBlack, "frame right");
        ExpectPixel(ox + 150, oy + 199, kBlack, "frame bottom");
        ExpectPixel(ox - 1, oy + 150, kBlue, "outside");
        // Button 1 at (10, 10) 80 x 20: frame, light edge, fill, dark edge.
        ExpectPixel(ox + 10, oy + 10, kBlack, "button frame");
        ExpectPixel(ox + 11, oy + 11, uitest::kLightGrey, "button light edge");
        ExpectPixel(ox + 11, oy + 20, uitest::kLightGrey, "button light edge, left");
        ExpectPixel(ox + 50, oy + 20, uitest::kMidGrey, "button fill");
        ExpectPixel(ox + 50, oy + 28, uitest::kDarkerGrey, "button dark edge");
        ExpectPixel(ox + 88, oy + 20, uitest::kDarkerGrey, "button dark edge, right");
        // Button 2 pressed.
        ExpectPixel(ox + 101, oy + 11, uitest::kDarkerGrey, "pressed top-left edge");
        ExpectPixel(ox + 140, oy + 20, uitest::kDarkGrey, "pressed fill");
        ExpectPixel(ox + 140, oy + 28, uitest::kLightGrey, "pressed bottom edge");
        // Check box 3 (on): swapped edges and a white cross; check box 4 (off): plain.
        ExpectPixel(ox + 10, oy + 40, kBlack, "check frame");
        ExpectPixel(ox + 11, oy + 45, uitest::kDarkerGrey, "on: dark top-left edge");
        ExpectPixel(ox + 25, oy + 45, uitest::kLightGrey, "on: light right edge");
        // The five points lie on both diagonals of the box, from offset 3 to offset 14, with the
        // crossing at 8. The next check, at offset (8, 4), lies between the strokes and must keep
        // the fill.
        for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{3, 3}, {8, 8}, {14, 14}, {14, 3}, {3, 14}}) {
            ExpectPixel(ox + 10 + dx, oy + 40 + dy, kWhite, "cross");
        }
        ExpectPixel(ox + 18, oy + 44, uitest::kMidGrey, "box fill beside the cross");
        ExpectPixel(ox + 161, oy + 45, uitest::kLightGrey, "off: light top-left edge");
        ExpectPixel(ox + 160 + 8, oy + 40 + 8, uitest::kMidGrey, "off: no cross");
        // Pictures: the missing one is a grey box with a frame, the other the picture stretched.
        ExpectPixel(ox + 30, oy + 85, uitest::kLightGrey, "missing picture");
        ExpectPixel(ox + 10, oy + 85, kBlack, "missing picture frame");
        ExpectPixel(ox + 70, oy + 70, uitest::kRed, "picture corner");
        // The 20 x 10 picture fills a 60 x 30 rectangle, whose last pixel is (129, 99). Drawn at
        // its own size it would not reach there.
        ExpectPixel(ox + 129, oy + 99, uitest::kRed, "picture stretched to the far corner");
        ExpectPixel(ox + 160, oy + 85, uitest::kLightGrey, "icon");
        // Button 8 is cut at the box; button 9 has the focus frame.
        ExpectPixel(ox + 280, oy + 190, uitest::kMidGrey, "inside the box");
        ExpectPixel(ox + 310, oy + 190, kBlue, "clipped right of the box");
        ExpectPixel(ox + 280, oy + 210, kBlue, "clipped below the box");
        // The button begins at x = 190, so the focus frame lies three pixels inside its edge.
        ExpectPixel(ox + 193, oy + 20, kBlack, "focus frame");
        ExpectPixel(ox + 194, oy + 20, uitest::kMidGrey, "inside the focus frame");
    });
    const auto blue = [this] {
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 255, 255);
        SDL_RenderClear(platform->Renderer());
    };
    testkit::LogCapture log;
    // Two passes tell a line written at each draw apart from one written only the first time: both
    // counts must be 2. The dialog id 5000 appears as 0x1388.
    Step(*window, blue);
    Step(*window, blue);
    EXPECT_EQ(log.Count("[TODO(decomp)] dialog 0x1388 item 5 PICT 0x0999 unavailable"), 2u) << "once per draw";
    EXPECT_EQ(log.Count("[TODO(decomp)] PICT resource 0x0999 could not be located"), 2u);
    EXPECT_EQ(presents, 2);
}

// The lowest row with ink of a text drawn inside a rectangle (window pixels), or -1: a pixel counts
// as ink when it is darker than `threshold` in red.
int LowestInkRow(const testkit::WindowFrame& frame, int left, int top, int right, int bottom, int threshold) {
    // Scans upward from the bottom, so the first dark pixel decides and rows above it are not
    // read. All four bounds are inclusive.
    for (int y = bottom; y >= top; --y) {
        for (int x = left; x <= right; ++x) {
            if (frame.Red(x, y) < threshold) return y;
        }
    }
    return -1;
}

// Works by columns from the right edge inward, with inclusive bounds as well. It gives -1 when
// nothing in the area is dark enough.
int RightmostInkColumn(const testkit::WindowFrame& frame, int left, int top, int right, int bottom, int threshold) {
    for (int x = right; x >= left; --x) {
        for (int y = top; y <= bottom; ++y) {
            if (frame.Red(x, y) < threshold) return x;
        }
    }
    return -1;
}

TEST_F(DialogTest, TextsSitOnTheirBaselines) {
    // "HH" stands on its baseline with nothing below it, so its lowest ink row is baseline - 1.
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    ditl.TextItem(game::kDitlButton, {10, 10, 30, 90}, "HH")           // 1: y + h/2 + 4 = 24
        .TextItem(game::kDitlCheckBox, {40, 10, 60, 150}, "HH")        // 2: y + h/2 + 5 = 55
        .ResourceItem(game::kDitlControl, {70, 10, 94, 150}, kMenuId)  // 3: y + h/2 + 4 = 86; rows top + 14
        .TextItem(game::kDitlEditText, {130, 160, 150, 290}, "")       // 4: y + h - 3 = 147
        .TextItem(game::kDitlStaticText, {10, 160, 60, 290}, "HH");    // 5: y + ascent
    AddDialog(core, kDialogId, kDialogId, 300, 200, ditl);
    core.Add(game::kMenuResourceType, kMenuId, kit::MenuWriter(kMenuId, "HH").Item("HH").Item("HH").Build());
    Install(core);
    std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
    ASSERT_TRUE(window);
    game::UiWindow_SetItemText(*window, 4, "HH");
    // Opened directly instead of by a click, so that one pass is enough to draw the list together
    // with the other items.
    window->items[2].popup_open = true;
    const int ascent = fonts->Ascent(game::kDialogFontFamily, game::kDialogFontSize, 0);
    ASSERT_GT(ascent, 0);

    const game::Placement placed = DialogPlacement(300, 200);
    const int ox = static_cast<int>(placed.origin_x);
    const int oy = static_cast<int>(placed.origin_y);
    testkit::WindowFrame frame;
    // The window is copied at the present, and all the searches below work on that one copy.
    OnEveryPresent([&](int) { frame = testkit::ReadWindowFrame(platform->Renderer()); });
    Step(*window);
    // Stops here if no frame was captured, because the searches below would otherwise read pixels
    // that do not exist.
    ASSERT_GT(frame.width, 0);

    struct Baseline {
        const char* what;
        int left, top, right, bottom;  // dialog coordinates searched for ink
        int threshold;
        int baseline;
    };
    // Each search area lies inside its item's frame, so that black border lines are not taken for
    // letters. The button and popup title lie on grey and use the low threshold 40; texts on white
    // use 128.
    const std::vector<Baseline> cases = {
        {"button", 14, 12, 86, 27, 40, 24},
        {"check box", 30, 41, 150, 59, 128, 55},
        {"popup title", 14, 72, 120, 91, 40, 86},
        {"popup row 1", 14, 95, 140, 113, 128, 94 + 14},
        {"edit text", 163, 133, 286, 148, 128, 147},
        {"static text", 160, 10, 290, 59, 128, 10 + ascent},
    };
    for (const Baseline& c : cases) {
        EXPECT_EQ(LowestInkRow(frame, ox + c.left, oy + c.top, ox + c.right, oy + c.bottom, c.threshold),
                  oy + c.baseline - 1)
            << c.what;
    }
}

TEST_F(DialogTest, StaticTextShowsItsLiveTextOnlyWhenNotEmpty) {
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    ditl.TextItem(game::kDitlStaticText, {10, 10, 30, 290}, "Hello");
    AddDialog(core, kDialogId, kDialogId, 300, 200, ditl);
    Install(core);
    std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
    ASSERT_TRUE(window);
    const game::Placement placed = DialogPlacement(300, 200);
    const int ox = static_cast<int>(placed.origin_x);
    const int oy = static_cast<int>(placed.origin_y);
    std::vector<int> right_edges;
    OnEveryPresent([&](int) {
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        // Subtracting the item's left edge turns the column into a distance that can be compared
        // with the measured width of the text. The search starts at 289, the last column of the
        // item.
        right_edges.push_back(RightmostInkColumn(frame, ox + 10, oy + 10, ox + 289, oy + 29, 128) - (ox + 10));
    });
    Step(*window);
    game::UiWindow_SetItemText(*window, 1, "Hello there, wide world");
    Step(*window);
    ASSERT_EQ(right_edges.size(), 2u);
    const int narrow = fonts->TextWidth(game::kDialogFontFamily, game::kDialogFontSize, 0, "Hello");
    const int wide = fonts->TextWidth(game::kDialogFontFamily, game::kDialogFontSize, 0, "Hello there, wide world");
    // Allows 3 pixels because the last inked column need not coincide with the width the font
    // reports for the whole string.
    EXPECT_NEAR(right_edges[0], narrow, 3) << "the DITL text";
    EXPECT_NEAR(right_edges[1], wide, 3) << "the live text";
}

TEST_F(DialogTest, EditTextShowsTheSelectionOrABlinkingCaret) {
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    ditl.TextItem(game::kDitlEditText, {70, 10, 90, 200}, "");
    AddDialog(core, kDialogId, kDialogId, 300, 200, ditl);
    Install(core);
    std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
    ASSERT_TRUE(window);
    game::UiWindow_SetItemText(*window, 1, "abcdefg");
    const game::Placement placed = DialogPlacement(300, 200);
    const int ox = static_cast<int>(placed.origin_x);
    const int oy = static_cast<int>(placed.origin_y);
    // The text begins three pixels inside the field's left edge at 10.
    const int left = ox + 13;
    const int width_ab = fonts->TextWidth(game::kDialogFontFamily, game::kDialogFontSize, 0, "ab");
    const int width_abcde = fonts->TextWidth(game::kDialogFontFamily, game::kDialogFontSize, 0, "abcde");
    const int width_all = fonts->TextWidth(game::kDialogFontFamily, game::kDialogFontSize, 0, "abcdefg");

    std::uint64_t now = 0;
    // The blink is driven by a clock the test sets by hand, so the caret's state does not depend
    // on how fast the test runs.
    platform->seams.real_ticks = [&now] { return now; };
    std::vector<SDL_Color> caret_pixels;
    std::vector<std::vector<SDL_Color>> selection_pixels;
    OnEveryPresent([&](int pass) {
        // The first three presents belong to the caret and the fourth to the selection. Adding a
        // step before these would shift which pixels are read.
        if (pass < 3) {
            // Above the letters, where only the caret can be.
            caret_pixels.push_back(Pixel(left + width_all, oy + 74));
        } else {
            // The first four points lie on either side of the selection's two ends, around the
            // widths of "ab" and "abcde". The fifth is one row higher, just outside the inner area
            // that begins at y = 73.
            selection_pixels.push_back({Pixel(left + width_ab - 2, oy + 73), Pixel(left + width_ab + 1, oy + 73),
                                        Pixel(left + width_abcde - 2, oy + 73), Pixel(left + width_abcde + 2, oy + 73),
                                        Pixel(left + width_ab + 1, oy + 72)});
        }
    });
    game::UiWindow_SetTextSelection(*window, 1, 7, 7);
    // These times fall in blink periods 0, 1 and 2, so the caret must be shown, hidden and shown
    // again.
    for (const std::uint64_t t : {std::uint64_t{0}, std::uint64_t{530}, std::uint64_t{1060}}) {
        now = t;
        Step(*window);
    }
    ASSERT_EQ(caret_pixels.size(), 3u);
    EXPECT_TRUE(uitest::SameRgb(caret_pixels[0], kBlack)) << uitest::Describe(caret_pixels[0]);
    EXPECT_TRUE(uitest::SameRgb(caret_pixels[1], kWhite)) << "hidden in odd blink periods";
    EXPECT_TRUE(uitest::SameRgb(caret_pixels[2], kBlack));

    game::UiWindow_SetTextSelection(*window, 1, 2, 5);
    // A time at which the caret would be hidden: the selection must be drawn all the same.
    now = 530;
    Step(*window);
    ASSERT_EQ(selection_pixels.size(), 1u);
    const std::vector<SDL_Color>& p = selection_pixels[0];
    EXPECT_TRUE(uitest::SameRgb(p[0], kWhite)) << "before the selection";
    EXPECT_TRUE(uitest::SameRgb(p[1], kBlack)) << "the selection's fill";
    EXPECT_TRUE(uitest::SameRgb(p[2], kBlack));
    EXPECT_TRUE(uitest::SameRgb(p[3], kWhite)) << "after the selection";
    EXPECT_TRUE(uitest::SameRgb(p[4], kWhite)) << "the fill is clipped to the field's inner area";
}

TEST_F(DialogTest, SelectionPastTheTextIsDrawnClamped) {
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    ditl.TextItem(game::kDitlEditText, {70, 10, 90, 200}, "");
    AddDialog(core, kDialogId, kDialogId, 300, 200, ditl);
    Install(core);
    std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
    ASSERT_TRUE(window);
    game::UiWindow_SetItemText(*window, 1, "abcdefg");
    // The end 200 is below the values that stand for the whole text, so it is stored unchanged.
    // After the text shrinks to three bytes, the drawing has to stop at 3 by itself.
    game::UiWindow_SetTextSelection(*window, 1, 2, 200);
    game::UiWindow_SetItemText(*window, 1, "abc");
    const game::Placement placed = DialogPlacement(300, 200);
    const int left = static_cast<int>(placed.origin_x) + 13;
    const int top = static_cast<int>(placed.origin_y) + 73;
    const int width_ab = fonts->TextWidth(game::kDialogFontFamily, game::kDialogFontSize, 0, "ab");
    const int width_abc = fonts->TextWidth(game::kDialogFontFamily, game::kDialogFontSize, 0, "abc");
    std::vector<SDL_Color> pixels;
    OnEveryPresent([&](int) {
        pixels = {Pixel(left + width_ab + 1, top), Pixel(left + width_abc + 3, top)};
    });
    Step(*window);
    // Shows that the callback ran; without it the accesses below would read an empty vector.
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_TRUE(uitest::SameRgb(pixels[0], kBlack)) << "the selected last byte";
    EXPECT_TRUE(uitest::SameRgb(pixels[1], kWhite)) << "nothing selected past the text";
}

TEST_F(DialogTest, OpenPopupListIsDrawnBelowItWithTheSelectedRowInverted) {
    UiDialogWindow window = Load(StandardItems);
    game::UiWindow_SetItemValue(window, 6, 2);
    window.items[5].popup_open = true;
    const game::Placement placed = DialogPlacement(kWidth, kHeight);
    const int ox = static_cast<int>(placed.origin_x);
    const int oy = static_cast<int>(placed.origin_y);
    OnEveryPresent([&](int) {
        ExpectPixel(ox + 10, oy + 130, kBlack, "list frame");
        // The three rows start at 120, 140 and 160. The points sit near the right edge, clear of
        // the short entry texts, so they show the row's fill and not a letter.
        ExpectPixel(ox + 148, oy + 122, kWhite, "row 1 fill");
        ExpectPixel(ox + 148, oy + 142, kBlack, "row 2, selected");
        ExpectPixel(ox + 148, oy + 162, kWhite, "row 3 fill");
        ExpectPixel(ox + 149, oy + 175, kBlack, "list frame, right");
        // The arrow narrows from its widest line at y = 108 to its tip at (146, 111). The grey
        // points beside the tip and above the line show that it is a triangle and not a block.
        ExpectPixel(ox + 140, oy + 108, kBlack, "the down arrow's widest line");
        ExpectPixel(ox + 146, oy + 111, kBlack, "the down arrow's tip");
        ExpectPixel(ox + 142, oy + 111, uitest::kMidGrey, "beside the tip");
        ExpectPixel(ox + 145, oy + 107, uitest::kMidGrey, "above the arrow");
    });
    Step(window);
    // The pixel checks run only inside the present callback, so this also shows that they were
    // carried out.
    EXPECT_EQ(presents, 1);
}

// Layouts are untrusted data: inverted and enormous rectangles, a list far taller than the window
// and an upside-down box must draw and take input without harm.
TEST_F(DialogTest, HostileLayoutsDrawAndTakeInput) {
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    // The first button covers the full 16-bit range in both directions, so its width of 65535 does
    // not fit in 16 bits. Other items have their edges swapped, name a picture id of -1, or have
    // an unknown type.
    ditl.TextItem(game::kDitlButton, {-32768, -32768, 32767, 32767}, std::string(255, 'W'))
        .TextItem(game::kDitlStaticText, {50, 300, 10, 20}, std::string(255, 'x'))
        .TextItem(game::kDitlEditText, {-5, -5, -40, -40}, "")
        .ResourceItem(game::kDitlControl, {0, 0, 20, 100}, kMenuId)
        .TextItem(game::kDitlCheckBox, {32767, 32767, -32768, -32768}, "")
        .ResourceItem(game::kDitlPicture, {0, 0, 32767, 32767}, -1)
        .OtherItem(0x7F, {1, 2, 3, 4});
    // An upside-down, right-to-left box.
    core.Add(game::kDlogResourceType, kDialogId,
             kit::DlogWriter::Build(game::DlogResource{300, 400, 100, 50, kDialogId}));
    core.Add(game::kDitlResourceType, kDialogId, ditl.Build());
    kit::MenuWriter menu(kMenuId, "Many");
    for (int i = 0; i < 200; ++i) menu.Item("entry " + std::to_string(i));
    core.Add(game::kMenuResourceType, kMenuId, menu.Build());
    Install(core);
    std::optional<UiDialogWindow> window = game::UiWindow_LoadDialog(*platform, kDialogId);
    ASSERT_TRUE(window);
    // The right edge is 50 and the left 400, so the width is -350. It is kept negative rather than
    // turned round.
    EXPECT_LT(window->rect.w, 0.0f);
    game::UiWindow_SetItemText(*window, 3, "abc");
    game::UiWindow_SetTextSelection(*window, 3, 1000, 5000);
    window->items[3].popup_open = true;

    const std::size_t depth = platform->placement_stack.size();
    // Uses the caller's placement, unlike the other clicks, because the usual dialog size does not
    // apply to this box. The place hardly matters: the open list takes the click wherever it
    // falls.
    PushClick(platform->placement, 5, 5);
    PushText("ab");
    PushBackspace();
    PushReturn();
    std::vector<short> hits;
    // All the queued input is used in the first pass, since only Return gives a hit. The selection
    // past the end is limited to 3, "ab" makes "abcab", Backspace leaves "abca", and Return then
    // gives 1. The remaining passes find an empty queue and must still draw.
    for (int pass = 0; pass < 4; ++pass) hits.push_back(Step(*window));
    // The click only closes the list; the typing lands at the end of the field, Return hits button 1.
    EXPECT_EQ(hits, (std::vector<short>{1, -1, -1, -1}));
    EXPECT_FALSE(window->items[3].popup_open);
    EXPECT_EQ(window->items[2].text, "abca");
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

}  // namespace
