// Route editing, re-arming after a hop, plotting and cycling destinations, on one line of systems
// with a twin pair whose hidden member heads the group.
#include "flight/travel_routes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using Route = std::vector<std::int16_t>;

// These are zero-based system indexes, as used by the route and the player's current system. Link
// entries and the table builder take ids, which are 128 higher.
constexpr std::int16_t kHidden = 2;    // heads the twin group, never visible
constexpr std::int16_t kVisible = 3;   // its visible twin at the same map position
constexpr std::int16_t kLast = 33;     // the end of the line
constexpr std::int16_t kLoner = 40;    // hidden, no twin: links to it lead nowhere
constexpr std::int16_t kAbsent = 100;  // a slot the data does not define

// 0 - 1 - {2 hidden, 3} - 4 - 5 - ... - 33, ten map units apart; every system explored.
class TravelRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        for (std::int16_t i = 0; i <= kLast; ++i) {
            auto& system = tables.System(static_cast<std::int16_t>(128 + i), "S");
            // The twins share one position and the systems after them move up by one step: indexes
            // 2 and 3 both get x 20, and index 4 gets 30.
            system.x = static_cast<std::int16_t>(10 * (i <= kHidden ? i : i - 1));
            system.y = 5;
            system.explored_level = 1;
            // System 1 gets its link below because the next index is the hidden twin, the hidden
            // twin gets no link of its own, and the last system ends the line. Index 3, for
            // example, links to id 132, which is index 4.
            if (i != 1 && i != kHidden && i < kLast)
                system.links[0] = static_cast<std::int16_t>(128 + i + 1);
        }
        tables.System(128 + 1).links[0] = 128 + kVisible;  // the loader points it at the group's head
        tables.System(128 + kHidden).visible = false;
        auto& loner = tables.System(128 + kLoner, "Loner");
        loner.x = 500;
        loner.visible = false;
        // This comes after all positions, links and visibility are set, and the tests depend on
        // its result. The loop gives system 4 just a link forward to 5, yet the plotting test
        // finds a link from 4 back to the twin group's head.
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        game_->player->current_system_id = 0;
    }

    game::StarSystem& System(int index) { return game_->scenario.systems[static_cast<std::size_t>(index)]; }

    // Unused entries must be -1, so the whole array is filled before the copy. The copy has no
    // bounds check; the longest list used here is the 32 entries of FullRoute.
    void SetRoute(const Route& entries) {
        game_->route.fill(-1);
        std::copy(entries.begin(), entries.end(), game_->route.begin());
    }
    // Strips only the trailing -1 entries. One at the start or in the middle stays, so a
    // comparison still sees a gap in the route.
    Route RouteNow() const {
        Route entries(game_->route.begin(), game_->route.end());
        while (!entries.empty() && entries.back() == -1)
            entries.pop_back();
        return entries;
    }
    // Two entries plus 3 to 32 make 32 entries, the first being the start. The route ends at 32,
    // which links to 33, so a refused click on 33 comes from the lack of room and not from a
    // missing link.
    static Route FullRoute() {
        Route route = {0, 1};
        for (std::int16_t i = kVisible; i <= 32; ++i)  // 31 hops
            route.push_back(i);
        return route;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(TravelRoutesTest, AppendingHops) {
    struct Case {
        std::string name;
        Route route;
        std::int16_t clicked;
        // True means that the clicked system is now the last hop, also when the route was cut back
        // to reach it. Clearing the route and removing its last hop both give false, although they
        // change it.
        bool appended;
        Route after;
        std::function<void()> setup;
    };
    // System 5 is the fifth entry of the full route, so a click on it keeps these five and drops
    // the 27 behind them.
    Route cut_full = {0, 1, 3, 4, 5};
    const std::vector<Case> cases = {
        {"the first hop of an empty route", {}, 1, true, {0, 1}, {}},
        {"the next linked system", {0, 1}, kVisible, true, {0, 1, 3}, {}},  // the link names the hidden head
        {"the hidden twin itself", {0, 1}, kHidden, false, {0, 1}, {}},
        {"a system the last hop does not link to", {0, 1}, 5, false, {0, 1}, {}},
        {"the current system clears everything", {0, 1, 3, 4}, 0, false, {}, {}},
        {"the current system's twin",
         {3, 4, 5},
         kHidden,
         false,
         {},
         [this] { game_->player->current_system_id = kVisible; }},
        {"the third hop of five", {0, 1, 3, 4, 5, 6}, 4, true, {0, 1, 3, 4}, {}},
        {"the first hop again", {0, 1, 3, 4}, 1, true, {0, 1}, {}},
        {"an empty start entry is dropped", {-1, 0, 1}, kVisible, true, {0, 1, 3}, {}},
        {"a route without a first hop is cleared", {0, -1, 3}, 1, true, {0, 1}, {}},
        {"an unexplored last hop and an unknown system",
         {0, 1},
         kVisible,
         false,
         {0, 1},
         [this] { System(1).explored_level = 0; }},
        {"an unexplored last hop and a known system",
         {0, 1},
         kVisible,
         true,
         {0, 1, 3},
         [this] {
             System(1).explored_level = 0;
             System(kVisible).known_on_map = true;
         }},
        {"a click at the last hop's map position removes it",
         {0, 1, 3},
         kAbsent,
         false,
         {0, 1},
         [this] {
             // Slot 100 takes the visible twin's position, x 20 and y 5, so the click matches the
             // last hop by place although the indexes differ. The reset below does not cover this
             // slot; no later case clicks it.
             System(kAbsent).x = System(kVisible).x;
             System(kAbsent).y = System(kVisible).y;
         }},
        // Even when the current system links to the clicked one too.
        {"a full route takes no further hop", FullRoute(), kLast, false, FullRoute(),
         [this] { System(0).links[5] = 128 + kLast; }},
        {"a full route is still cut back", FullRoute(), 5, true, cut_full, {}},
        {"a negative index", {0, 1}, -1, false, {0, 1}, {}},
        {"an index past the table", {-1, 0, 1}, 2048, false, {-1, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one game state, so whatever a setup may have changed on the line is put
        // back first. The setup has to run after this reset, or its changes would be lost.
        game_->player->current_system_id = 0;
        for (int i = 0; i <= kLast; ++i) {
            System(i).explored_level = 1;
            System(i).known_on_map = false;
        }
        // Takes away the direct link to the last system that the full-route case adds.
        System(0).links[5] = -1;
        if (c.setup)
            c.setup();
        SetRoute(c.route);
        EXPECT_EQ(game::Travel_AppendRouteHop(*game_, c.clicked), c.appended);
        EXPECT_EQ(RouteNow(), c.after);
    }
}

TEST_F(TravelRoutesTest, ClearingAndTestingTheRoute) {
    SetRoute({0, 1, 3});
    // Sets the slot in two places, the game's travel slot and the player's secondary target slot;
    // clearing the route must put both back to -1.
    game::Travel_SetLinkSlot(*game_, 2);
    game_->starmap_destination_system_id = 3;
    EXPECT_TRUE(game::Travel_HasRoute(*game_));
    EXPECT_EQ(game_->player->ai_secondary_target_slot, 2);

    // The route started at 0 while the player is now at 5, so the cleared route shows that its
    // start entry comes from the current system and not from the old route.
    game_->player->current_system_id = 5;
    game::Travel_ClearRoute(*game_);

    EXPECT_EQ(RouteNow(), (Route{5}));
    EXPECT_FALSE(game::Travel_HasRoute(*game_));
    EXPECT_EQ(game_->travel_slot, -1);
    EXPECT_EQ(game_->player->ai_secondary_target_slot, -1);
    EXPECT_EQ(game_->starmap_destination_system_id, -1);

    SetRoute({0, -1, 3});  // only the first hop counts
    EXPECT_FALSE(game::Travel_HasRoute(*game_));
}

TEST_F(TravelRoutesTest, TheNextHopIsReArmedAfterEveryHop) {
    testkit::LogCapture log;
    SetRoute({0, 1, 3, 4});
    // A marker that re-arming must leave alone; it sets the starmap destination only.
    game_->destination_system_id = 77;
    game_->selected_stellar_id = 300;
    game_->selected_stellar_is_manual = true;

    game::Travel_RearmRouteNextHop(*game_);

    EXPECT_EQ(game_->travel_slot, 0);
    EXPECT_EQ(game_->player->ai_secondary_target_slot, 0);
    EXPECT_EQ(game_->starmap_destination_system_id, 1);
    EXPECT_EQ(game_->player->nav_mode, game::kNavModeHyperlink);
    EXPECT_EQ(game_->selected_stellar_id, -1);
    EXPECT_FALSE(game_->selected_stellar_is_manual);
    EXPECT_EQ(game_->destination_system_id, 77);  // the jump sets it when it engages
    EXPECT_TRUE(log.Contains("[INFO] starmap route re-armed: next hop system 1 on link slot 0"));

    // The jump to system 1 advances the route; its link to the twin group's head leads on.
    game_->player->current_system_id = 1;
    SetRoute({1, 3, 4});
    game::Travel_RearmRouteNextHop(*game_);
    EXPECT_EQ(game_->starmap_destination_system_id, kVisible);
    EXPECT_EQ(game_->travel_slot, 0);
    EXPECT_TRUE(log.Contains("[INFO] starmap route re-armed: next hop system 3 on link slot 0"));

    // Nothing without a route, without a current system, or without a link to the next hop.
    const auto unchanged = [&](const char* name) {
        SCOPED_TRACE(name);
        // The value 9 is a marker for both the slot and the destination, so a call that armed
        // anything would show.
        game::Travel_SetLinkSlot(*game_, 9);
        game_->starmap_destination_system_id = 9;
        game::Travel_RearmRouteNextHop(*game_);
        EXPECT_EQ(game_->travel_slot, 9);
        EXPECT_EQ(game_->starmap_destination_system_id, 9);
    };
    SetRoute({1});
    unchanged("no route");
    // The route itself has a first hop here, so it is the undefined current system that stops the
    // call.
    SetRoute({kAbsent, 1});
    game_->player->current_system_id = kAbsent;
    unchanged("no current system");
    game_->player->current_system_id = 1;
    SetRoute({1, 5});
    unchanged("no link to the hop");
    SetRoute({1, kHidden});
    // With both twins hidden, system 1's link to the group leads to no visible member. This check
    // stands last because it changes the map for whatever follows it.
    System(kVisible).visible = false;
    unchanged("a hop with no visible twin");
}

TEST_F(TravelRoutesTest, PlottingAJump) {
    testkit::LogCapture log;
    game_->player->current_system_id = 4;
    const std::vector<std::int16_t> links(System(4).links.begin(), System(4).links.end());
    // The slot is searched for because the back link was not placed by hand. The link holds the id
    // of the hidden head, 130, so a search for the visible twin's 131 would not find it.
    const int back_slot = static_cast<int>(std::find(links.begin(), links.end(), 128 + kHidden) - links.begin());
    // If the link were missing, the search would give the size of the list, and the next line
    // would write to a stellar entry that belongs to no link.
    ASSERT_LT(back_slot, 16);
    System(4).stellars[static_cast<std::size_t>(back_slot)] = 200;

    // Two jumps away: only the starmap destination is set.
    game::Travel_SetLinkSlot(*game_, 7);
    // System 6 is not linked to 4, so the call returns false and keeps slot 7, but it still
    // records the starmap destination.
    EXPECT_FALSE(game::Travel_PlotJumpToSystem(*game_, 6));
    EXPECT_EQ(game_->starmap_destination_system_id, 6);
    EXPECT_EQ(game_->travel_slot, 7);
    EXPECT_EQ(game_->destination_system_id, -1);

    // Through the link that names the hidden head, to its visible twin.
    game_->selected_stellar_id = 201;
    game_->selected_stellar_is_manual = true;
    EXPECT_TRUE(game::Travel_PlotJumpToSystem(*game_, kVisible));
    EXPECT_EQ(game_->travel_slot, back_slot);
    EXPECT_EQ(game_->player->ai_secondary_target_slot, back_slot);
    EXPECT_EQ(game_->destination_system_id, kVisible);
    EXPECT_EQ(game_->starmap_destination_system_id, kVisible);
    EXPECT_EQ(game_->player->nav_mode, game::kNavModeHyperlink);
    EXPECT_EQ(game_->engaged_stellar_id, 200);  // the stellar entry of the same number
    EXPECT_EQ(game_->selected_stellar_id, -1);
    EXPECT_FALSE(game_->selected_stellar_is_manual);
    EXPECT_TRUE(
        log.Contains("[INFO] plotted starmap jump to system 3 (hyperlink slot " + std::to_string(back_slot) + ")"));

    EXPECT_TRUE(game::Travel_PlotJumpToSystem(*game_, 5));
    EXPECT_EQ(game_->destination_system_id, 5);
    EXPECT_EQ(game_->engaged_stellar_id, -1);  // that stellar entry is empty

    struct Case {
        std::string name;
        std::int16_t index;
    };
    // A failed plot still writes the starmap destination, even -1, while the real destination
    // keeps the 5 of the last successful plot.
    for (const Case& c : {Case{"the hidden twin", kHidden}, Case{"the current system", 4}, Case{"none", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(game::Travel_PlotJumpToSystem(*game_, c.index));
        EXPECT_EQ(game_->starmap_destination_system_id, c.index);
        EXPECT_EQ(game_->destination_system_id, 5);
    }
    game_->player->current_system_id = kAbsent;
    EXPECT_FALSE(game::Travel_PlotJumpToSystem(*game_, 5));
}

TEST_F(TravelRoutesTest, CyclingDestinations) {
    testkit::LogCapture log;
    game_->player->current_system_id = 4;
    // Slot 1 links the system to itself and slot 3 to a system with no visible member: neither is
    // a candidate.
    System(4).links = {128 + 5, 128 + 4, 128 + kHidden, 128 + kLoner, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Slot 2 gets a stellar and slot 0 does not, so the engaged stellar has to switch between 210
    // and -1 as the steps move.
    System(4).stellars[2] = 210;

    struct Step {
        bool forward;
        std::int16_t slot;
        std::int16_t system;
    };
    // The candidates are slots 0 and 2. From -1, forward gives 0, then 2, then wraps to 0;
    // backward from 0 wraps to 2, then gives 0, then 2 again. Each step starts from the slot the
    // previous one left, so their order matters.
    const std::vector<Step> steps = {
        {true, 0, 5},         {true, 2, kVisible}, {true, 0, 5},  // wraps
        {false, 2, kVisible}, {false, 0, 5},       {false, 2, kVisible},
    };
    game::Travel_SetLinkSlot(*game_, -1);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(game::Travel_CycleDestination(*game_, steps[k].forward), steps[k].system);
        EXPECT_EQ(game_->travel_slot, steps[k].slot);
        EXPECT_EQ(game_->player->ai_secondary_target_slot, steps[k].slot);
        EXPECT_EQ(game_->destination_system_id, steps[k].system);
        EXPECT_EQ(game_->starmap_destination_system_id, steps[k].system);
        EXPECT_EQ(game_->engaged_stellar_id, steps[k].slot == 2 ? 210 : -1);
    }
    // System 3 is reached in the second, fourth and sixth step.
    EXPECT_EQ(log.Count("[INFO] cycled destination system to 3 (hyperlink slot 2)"), 3u);
    EXPECT_EQ(game_->player->nav_mode, game::kNavModeHyperlink);

    // A slot that is no candidate starts from the last one backwards.
    game::Travel_SetLinkSlot(*game_, 1);
    // Slot 1 holds the link of system 4 to itself. Going backwards from it gives slot 2, the last
    // candidate, and not slot 0, the nearest one below.
    EXPECT_EQ(game::Travel_CycleDestination(*game_, false), kVisible);

    // No candidate: the selection and both destinations are cleared.
    System(4).links = {128 + 4, 128 + kLoner, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(game::Travel_CycleDestination(*game_, true), -1);
    EXPECT_EQ(game_->travel_slot, -1);
    EXPECT_EQ(game_->player->ai_secondary_target_slot, -1);
    EXPECT_EQ(game_->destination_system_id, -1);
    EXPECT_EQ(game_->starmap_destination_system_id, -1);

    // No current system: nothing changes.
    game::Travel_SetLinkSlot(*game_, 4);
    // Unlike the case without candidates, a missing current system returns -1 but leaves slot 4
    // selected.
    game_->player->current_system_id = kAbsent;
    EXPECT_EQ(game::Travel_CycleDestination(*game_, true), -1);
    EXPECT_EQ(game_->travel_slot, 4);
}

}  // namespace
