// The mission board: its layout rules, what each input does, the row labels, and the board driven
// headless on a one-port galaxy (accepting, a refused acceptance, a missing layout).
#include "missions/windows/mission_board_window.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "missions/mission_availability.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::LandedExit;
using game::MissionBbsAction;
using game::MissionBbsDecision;

// One number used two ways in this document: the resource id of the port, and the value the
// landed-player fields are set to. The log line in the tests prints it as "stellar 128".
constexpr std::int16_t kPort = 128;

// The bounds run top, left, bottom, right, so the window is 460 - 40 = 420 wide and 360 - 60 = 300
// high. The last value is the number of the item list, the same 1006 that InstallData gives
// AddDialog.
game::DlogResource Dlog() { return game::DlogResource{60, 40, 360, 460, 1006}; }

// The items of a usable board, by number (1-based), as top, left, bottom, right.
std::vector<game::DitlItem> BoardItems() {
    // Position in this list is the item number, so the all-zero entries for 6, 9 and 10 must stay:
    // dropping one would shift leave, heading and date to the wrong numbers.
    const std::vector<std::array<std::int16_t, 4>> rects = {
        {270, 20, 290, 120},   // 1 accept
        {40, 20, 136, 250},    // 2 list: 8 rows
        {40, 250, 136, 265},   // 3 scrollbar
        {150, 20, 250, 400},   // 4 description
        {40, 270, 60, 400},    // 5 title
        {0, 0, 0, 0},          // 6
        {270, 300, 290, 400},  // 7 leave
        {8, 20, 24, 300},      // 8 heading
        {0, 0, 0, 0},          // 9
        {0, 0, 0, 0},          // 10
        {8, 300, 24, 400},     // 11 date
    };
    std::vector<game::DitlItem> items;
    for (const auto& r : rects) {
        game::DitlItem item;
        // Taken before push_back, so the index is zero-based: accept, item 1, gets index 0.
        item.index = items.size();
        item.top = r[0];
        item.left = r[1];
        item.bottom = r[2];
        item.right = r[3];
        items.push_back(item);
    }
    return items;
}

// Writes the same rectangles out as a resource, so the headless tests and the layout test share
// one geometry. The order of the calls gives the item numbers.
kit::DitlWriter BoardDitl() {
    kit::DitlWriter ditl;
    for (const game::DitlItem& item : BoardItems()) {
        ditl.TextItem(game::kDitlUserItem, {item.top, item.left, item.bottom, item.right}, "");
    }
    return ditl;
}

// Starts from a complete board and spoils one rectangle per row, so each row shows whether that
// one dimension decides validity. The full layout also checks the change from top, left, bottom,
// right to x, y, width, height: the list {40, 20, 136, 250} becomes {20, 40, 230, 96}.
TEST(MissionBbsLayoutTest, EachRequiredRectangleIsNeeded) {
    const game::MissionBbsLayout full = game::MissionBbs_LayoutFromItems(Dlog(), BoardItems());
    EXPECT_TRUE(full.valid);
    EXPECT_EQ(full.window, (game::MissionRect{0, 0, 420, 300}));
    EXPECT_EQ(full.list, (game::MissionRect{20, 40, 230, 96}));
    EXPECT_EQ(full.date, (game::MissionRect{300, 8, 100, 16}));
    struct Row {
        const char* what;
        std::size_t item;
        // A rectangle is emptied by moving its right or bottom edge onto the opposite one, which
        // leaves its origin alone.
        bool zero_width;  // else zero height
        bool valid;
    };
    // Among the cases here, the list must have both width and height; accept and description are
    // tested both ways and need width alone. The scrollbar and the title may have no width at all
    // and the board is still valid.
    const Row rows[] = {
        {"accept width", 1, true, false},      {"list width", 2, true, false},
        {"list height", 2, false, false},      {"scrollbar", 3, true, true},
        {"description width", 4, true, false}, {"description height", 4, false, true},
        {"title", 5, true, true},              {"leave width", 7, true, false},
        {"heading width", 8, true, false},     {"date width", 11, true, false},
        {"accept height", 1, false, true},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row, so one spoiled rectangle cannot affect the next case.
        std::vector<game::DitlItem> items = BoardItems();
        game::DitlItem& item = items[row.item - 1];
        if (row.zero_width) {
            item.right = item.left;
        } else {
            item.bottom = item.top;
        }
        EXPECT_EQ(game::MissionBbs_LayoutFromItems(Dlog(), items).valid, row.valid) << row.what;
    }
    std::vector<game::DitlItem> short_list = BoardItems();
    // Ten items end just before the date, so this checks a missing item rather than an empty one.
    short_list.resize(10);
    EXPECT_FALSE(game::MissionBbs_LayoutFromItems(Dlog(), short_list).valid) << "no item 11: no date";
}

// The cast matters where char is signed: without it a character above 127 would turn negative
// before reaching the event.
game::UiInputEvent Char(char c) { return game::UiInputEvent{game::UiInputKind::Char, static_cast<unsigned char>(c)}; }
// The key code is set by name after construction, because the second initializer of the event, as
// Char uses it, is the character.
game::UiInputEvent Key(game::PcKeyCode code) {
    game::UiInputEvent e{game::UiInputKind::Key};
    e.key_code = code;
    return e;
}
game::UiInputEvent Kind(game::UiInputKind kind) { return game::UiInputEvent{kind}; }

// A table of single inputs against a fixed, half-scrolled list. The decision is a plain value, so
// no window is needed and the list control keeps its scroll position from row to row.
TEST(MissionBbsEventTest, KeysAndClicks) {
    const game::MissionBbsLayout layout = game::MissionBbs_LayoutFromItems(Dlog(), BoardItems());
    game::TeskListControl list;
    list.rect = SDL_FRect{20, 40, 230, 96};
    list.row_height = 12;
    // Twenty rows of 12 against a list 96 high leave 8 visible, and 20 - 8 = 12 is the furthest
    // first row.
    list.row_count = 20;  // scrolls by up to 12 rows
    // Starting at row 4 leaves room to scroll both ways and puts the thumb away from the top. It
    // also separates a row's place on screen from its index in the list.
    list.first_visible_row = 4;
    const SDL_FPoint nowhere{0, 0};
    struct Row {
        const char* what;
        game::UiInputEvent event;
        SDL_FPoint mouse;
        MissionBbsDecision expected;
    };
    const game::UiInputEvent click = Kind(game::UiInputKind::Click);
    // Letters work in either case. Click rows test the edges: a rectangle includes its left and
    // top but not its right and bottom, so accept takes (20, 270) but not x = 120, and leave takes
    // (399, 289). The second visible row is (53 - 40) / 12 = 1, plus the first visible row 4,
    // giving 5. A click on the track moves by a page of 8 rows.
    const Row rows[] = {
        {"a", Char('a'), nowhere, {MissionBbsAction::Accept, 0}},
        {"A", Char('A'), nowhere, {MissionBbsAction::Accept, 0}},
        {"Return", Kind(game::UiInputKind::Return), nowhere, {MissionBbsAction::Accept, 0}},
        {"j", Char('j'), nowhere, {MissionBbsAction::Move, 1}},
        {"k", Char('K'), nowhere, {MissionBbsAction::Move, -1}},
        {"Tab", Key(15), nowhere, {MissionBbsAction::Move, 1}},
        {"Down", Key(102), nowhere, {MissionBbsAction::Move, 1}},
        {"Up", Key(97), nowhere, {MissionBbsAction::Move, -1}},
        {"another key", Key(98), nowhere, {}},
        {"l", Char('l'), nowhere, {MissionBbsAction::Leave, 0}},
        {"q", Char('q'), nowhere, {MissionBbsAction::Leave, 0}},
        {"Escape", Kind(game::UiInputKind::Escape), nowhere, {MissionBbsAction::Leave, 0}},
        {"x", Char('x'), nowhere, {}},
        {"Backspace", Kind(game::UiInputKind::Backspace), nowhere, {}},
        {"up arrow", click, {255, 41}, {MissionBbsAction::Scroll, -1}},
        {"down arrow", click, {255, 135}, {MissionBbsAction::Scroll, 1}},
        {"track below the thumb", click, {255, 110}, {MissionBbsAction::Scroll, 8}},
        {"second visible row", click, {30, 53}, {MissionBbsAction::Select, 5}},
        {"list's bottom edge is outside", click, {30, 136}, {}},
        {"accept", click, {20, 270}, {MissionBbsAction::Accept, 0}},
        {"accept's right edge is outside", click, {120, 280}, {}},
        {"leave", click, {399, 289}, {MissionBbsAction::Leave, 0}},
        {"empty space", click, {10, 140}, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(game::MissionBbs_DecideEvent(row.event, layout, list, row.mouse), row.expected) << row.what;
    }
    // A click below the last row selects nothing.
    list.row_count = 3;
    // Three rows of 12 fill the list down to y = 76, so the click at y = 100 is inside the list
    // rectangle yet under the last row.
    list.first_visible_row = 0;
    EXPECT_EQ(game::MissionBbs_DecideEvent(click, layout, list, {30, 41}),
              (MissionBbsDecision{MissionBbsAction::Select, 0}));
    // (100 - 40) / 12 gives row 5, which does not exist with three rows, so the decision is the
    // default one and not a selection clamped to the last row.
    EXPECT_EQ(game::MissionBbs_DecideEvent(click, layout, list, {30, 100}), MissionBbsDecision{});
    list.first_visible_row = 0;
    list.row_count = 20;
    // From the top of the list the same track click still pages by 8, so the step does not depend
    // on the earlier offset of 4.
    EXPECT_EQ(game::MissionBbs_DecideEvent(click, layout, list, {255, 110}),
              (MissionBbsDecision{MissionBbsAction::Scroll, 8}));
}

// Arguments are the current row, the step and the row count. With three rows, 0 - 1 wraps to 2 and
// 2 + 1 wraps to 0; a single row wraps onto itself. The count of zero has to be handled apart,
// since a remainder by zero is undefined.
TEST(MissionBbsEventTest, SelectionWrapsAtBothEnds) {
    EXPECT_EQ(game::MissionBbs_StepSelection(0, -1, 3), 2u);
    EXPECT_EQ(game::MissionBbs_StepSelection(2, 1, 3), 0u);
    EXPECT_EQ(game::MissionBbs_StepSelection(1, 1, 3), 2u);
    EXPECT_EQ(game::MissionBbs_StepSelection(1, -1, 3), 0u);
    EXPECT_EQ(game::MissionBbs_StepSelection(0, 1, 1), 0u);
    EXPECT_EQ(game::MissionBbs_StepSelection(0, 1, 0), 0u) << "an empty list ignores moves";
    EXPECT_EQ(game::MissionBbs_StepSelection(0, -1, 0), 0u);
}

// The label takes a zero-based definition index, while the builder takes resource ids from 128.
// The fallback text prints the index, so the unnamed definition 129 reads "Mission 1".
TEST(MissionBbsEventTest, RowLabels) {
    testkit::TablesBuilder t;
    t.Mission(128, "Courier run");
    t.Mission(129, "");
    // A bare GameState is enough here, because the label is built from the scenario tables alone
    // in these cases.
    game::GameState game;
    game.scenario = t.Take();
    EXPECT_EQ(game::MissionBbs_RowLabel(game, 0), "Courier run");
    EXPECT_EQ(game::MissionBbs_RowLabel(game, 1), "Mission 1") << "a definition without a name";
    EXPECT_EQ(game::MissionBbs_RowLabel(game, 5), "Mission 5") << "a definition not loaded";
}

// A one-port galaxy whose board offers definitions 0 and 1.
class MissionBoardTest : public uitest::UiScreenTest {
protected:
    // Builds the least the board needs: a landed player at a present stellar, and two definitions
    // on offer. Each test then changes one condition and installs its own data.
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder t;
        game::StarSystem& home = t.System(128, "Home");
        home.government = 0;
        // The system lists its stellar by resource id, 128, whereas system_index and government
        // below are zero-based positions. Mixing the two would leave the port unconnected.
        home.stellars[0] = kPort;
        game::Stellar& port = t.Stellar(kPort, "Home Port");
        port.government = 0;
        port.system_index = 0;
        t.Government(128, "Concord").class_ids[0] = 1;
        game::ShipClass& ship = t.Ship(128, "Hull");
        ship.cargo_space = 10;
        for (const char* name : {"Courier run", "Survey"}) {
            // The running count gives ids 128 and 129, so the definitions have indexes 0 and 1,
            // and their descriptions are the texts 4000 and 4001 in InstallData.
            game::MissionDef& def = t.Mission(static_cast<std::int16_t>(128 + next_), name);
            def.offer_stellar = -1;
            // This field puts the mission on the board; the empty-board test changes it to
            // kOfferBar to remove both rows.
            def.value_4 = game::kOfferBoard;
            def.value_10 = 100;
            // This field holds the id of the brief shown after an acceptance. With -1 no reader
            // follows, which the acceptance test depends on: it treats a third frame as a failure.
            def.value_52 = -1;
            def.pickup_mode = 1;
            ++next_;
        }
        game_->scenario = t.Take();
        // One entry per system, all neutral at zero.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->player->in_use = true;
        game_->player->current_system_id = 0;
        game_->player->ship_class_id = 0;
        game_->player->credits = 1000;
        game_->selected_stellar_id = kPort;
        game_->player_landed = true;
        game_->player->ai_secondary_target_slot = kPort;
        for (game::Stellar& stellar : game_->scenario.stellars) {
            stellar.present = true;
        }
    }

    // Descriptions are present either way, so with_layout false isolates the missing dialog as the
    // reason that nothing opens.
    void InstallData(bool with_layout) {
        kit::QarnWriter core;
        core.Add(game::kDescResourceType, 4000, kit::DescWriter::Build("Carry a sealed case to the far station.", 0, ""));
        core.Add(game::kDescResourceType, 4001, kit::DescWriter::Build("Chart the outer belt.", 0, ""));
        if (with_layout) {
            AddDialog(core, game::kMissionBbsDialogId, 1006, 420, 300, BoardDitl());
        }
        Install(core);
    }

    // The dialog runs its own loop and returns when the board closes, so a test must set its
    // present hook before calling this; input can come only from inside that hook or from state
    // prepared earlier.
    LandedExit Board() { return game::RunMissionBbsDialog(*platform, audio_, *game_, kPort, {}); }

    // Reads the latest published screen, so RecordScreens has to be on and a frame must have been
    // published; on an empty list back() is undefined. Coordinates are window pixels, already
    // scaled, ready for Pixel and Ink.
    SDL_FRect Element(const std::string& id) const {
        const game::ProbeScreenElement e = screens.back().Element(id);
        return SDL_FRect{e.x, e.y, e.width, e.height};
    }
    // Bright pixels inside a window-pixel rectangle.
    int Ink(const SDL_FRect& r) const {
        int ink = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                ink += Pixel(x, y).r > 150 ? 1 : 0;
            }
        }
        return ink;
    }

    // Number of definitions added so far, used as the offset from id 128.
    int next_ = 0;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
};

TEST_F(MissionBoardTest, DownThenAAcceptsTheSecondMission) {
    InstallData(true);
    RecordScreens();
    testkit::LogCapture log;
    // Compared after the board closes, to show that the window removed the placements it pushed.
    const std::size_t depth = platform->placement_stack.size();
    SDL_Color selected{};
    SDL_Color other{};
    bool scoped = false;
    // The pass number counts presents from 0. Each pass reads the frame just drawn and then queues
    // the input for the next one, so Down is handled before "a" is sent.
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            scoped = game_->mission_dialog_open;
            const SDL_FRect first = Element("mission.0");
            const SDL_FRect second = Element("mission.1");
            // Sampled 3 pixels in from the right edge at mid height, clear of the short label on
            // the left, so the colour is the row's background.
            selected = Pixel(static_cast<int>(first.x + first.w - 3), static_cast<int>(first.y + first.h / 2));
            other = Pixel(static_cast<int>(second.x + second.w - 3), static_cast<int>(second.y + second.h / 2));
            PushKey(SDL_SCANCODE_DOWN);
        } else if (pass == 1) {
            PushText("a");
        } else {
            ADD_FAILURE() << "the board stays open after the acceptance";
            // Escape ends the loop, so a failure here is reported and does not hang the test.
            PushEscape();
        }
    });
    EXPECT_EQ(Board(), LandedExit::BackToMenu);
    EXPECT_TRUE(log.Contains("[INFO] mission BBS opened at stellar 128: 2 available rows (first id 0)"));
    EXPECT_TRUE(scoped) << "the board holds the mission dialog scope";
    EXPECT_FALSE(game_->mission_dialog_open);
    EXPECT_TRUE(uitest::SameRgb(selected, SDL_Color{128, 0, 0, 255})) << uitest::Describe(selected);
    EXPECT_TRUE(uitest::SameRgb(other, uitest::kBlack)) << uitest::Describe(other);
    EXPECT_TRUE(game_->mission_status[0].active);
    // Definition 1 is the second row, so the acceptance used the moved selection and not the row
    // selected at opening.
    EXPECT_EQ(game_->mission_slots[0].template_id, 1);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    EXPECT_EQ(screens.back().id, "mission_bbs");
}

TEST_F(MissionBoardTest, ARefusalShowsTheStatusUntilEscape) {
    InstallData(true);
    RecordScreens();
    // Fills all the slots so an acceptance has nowhere to go. Definition 500 is not on the board,
    // so both rows are still offered.
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        game_->mission_status[slot].active = true;
        game_->mission_slots[slot].template_id = 500;
    }
    int status_before = 0;
    int status_after = 0;
    OnEveryPresent([&](int pass) {
        const SDL_FRect description = Element("description");
        // The status line sits 14 below the description's bottom, centred.
        const float scale = platform->placement.scale;
        // The strip starts at the description's bottom edge, which keeps the description's own
        // text out of the count, and is 18 logical units high to hold the line.
        const SDL_FRect line{description.x, description.y + description.h, description.w, 18.0f * scale};
        if (pass == 0) {
            status_before = Ink(line);
            PushReturn();
        } else if (pass == 1) {
            status_after = Ink(line);
            PushEscape();
        }
    });
    EXPECT_EQ(Board(), LandedExit::BackToMenu);
    // One frame before Return and one after it: the refusal keeps the board open for a redraw, and
    // Escape then closes it.
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(status_before, 0);
    EXPECT_GT(status_after, 20) << "\"Mission could not be accepted\" under the description";
}

TEST_F(MissionBoardTest, AnEmptyBoardIgnoresAcceptAndMoves) {
    InstallData(true);
    RecordScreens();
    // Changed after SetUp but before Board, since the rows are gathered when the board opens.
    for (game::MissionDef& def : game_->scenario.missions) {
        def.value_4 = game::kOfferBar;  // nothing for the board
    }
    testkit::LogCapture log;
    int heading_ink = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            const SDL_FRect window = Element("window");
            const float scale = platform->placement.scale;
            // The heading item {8, 20, 24, 300} as a window rectangle: offset (20, 8), size 280 by
            // 16, each scaled. InstallData adds no heading string, so any ink here is the default
            // text.
            heading_ink = Ink(SDL_FRect{window.x + 20 * scale, window.y + 8 * scale, 280 * scale, 16 * scale});
            // All four inputs are queued in one pass, and the second frame proves that none of
            // them closed the board.
            PushText("a");
            PushReturn();
            PushKey(SDL_SCANCODE_DOWN);
            PushText("k");
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(Board(), LandedExit::BackToMenu);
    EXPECT_EQ(presents, 2) << "still open after a, Return and the moves";
    EXPECT_TRUE(log.Contains("[INFO] mission BBS opened at stellar 128: 0 available rows (first id -1)"));
    EXPECT_GT(heading_ink, 20) << "the built-in heading";
    for (const game::ProbeScreenElement& e : screens.back().elements) {
        // rfind with position 0 can match only at the start, so this is a prefix test; an id
        // without the prefix gives npos, which is not 0.
        EXPECT_NE(e.id.rfind("mission.", 0), 0u) << "no rows: " << e.id;
    }
    EXPECT_FALSE(game_->mission_status[0].active);
}

// The dialog number 0x3ee in the log is 1006. The hook should not run; its Escape is there so that
// a board that did open would still end.
TEST_F(MissionBoardTest, WithoutItsLayoutNothingOpens) {
    InstallData(false);
    OnEveryPresent([&](int) {
        ADD_FAILURE() << "nothing is drawn";
        PushEscape();
    });
    const std::size_t depth = platform->placement_stack.size();
    testkit::LogCapture log;
    EXPECT_EQ(Board(), LandedExit::BackToMenu);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] Mission BBS DLOG/DITL 0x3ee unavailable; refusing to use synthetic layout"));
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

// Here the dialog loads, but its item list has the accept button and nothing else, so the layout
// is rejected as invalid. That is a different exit from the missing resource, with its own
// message, and it too must leave the dialog flag clear.
TEST_F(MissionBoardTest, AnUnusableLayoutOpensNothing) {
    kit::QarnWriter core;
    kit::DitlWriter ditl;
    ditl.TextItem(game::kDitlButton, {270, 20, 290, 120}, "");
    AddDialog(core, game::kMissionBbsDialogId, 1006, 420, 300, ditl);
    Install(core);
    OnEveryPresent([&](int) {
        ADD_FAILURE() << "nothing is drawn";
        PushEscape();
    });
    testkit::LogCapture log;
    EXPECT_EQ(Board(), LandedExit::BackToMenu);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] Mission BBS DITL 0x3ee is missing a required control rect"));
    EXPECT_FALSE(game_->mission_dialog_open);
}

// Both runs leave without accepting, but the results differ: a staged message returns to the menu
// before a first frame, while a quit request during the first frame is passed up as Quit.
TEST_F(MissionBoardTest, AStagedMessageClosesTheBoardAndQuitIsQuit) {
    InstallData(true);
    game_->staged_message = "launch";
    OnEveryPresent([&](int) { ADD_FAILURE() << "closed before drawing"; });
    EXPECT_EQ(Board(), LandedExit::BackToMenu);
    // Cleared so the second run gets as far as drawing; otherwise it would close early again and
    // the quit would not be requested.
    game_->staged_message.clear();
    OnEveryPresent([&](int) { platform->quit_requested = true; });
    EXPECT_EQ(Board(), LandedExit::Quit);
    EXPECT_FALSE(game_->mission_status[0].active);
}

}  // namespace
