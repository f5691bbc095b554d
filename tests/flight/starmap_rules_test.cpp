// The starmap's rules without a screen: view and zoom, projection, ring colours, mission systems,
// hypergate destinations, the opening focus, what a click picks and what closing reports.
#include "flight/starmap_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::StarmapColor;
using Route = std::vector<std::int16_t>;

// The galaxy, by system index, at map positions that the identity projection keeps:
//   0 Home (0, 0): the player's system, linked to 1 and 2
//   1 Near (100, 0): linked to 0 and 3
//   2 Side (0, 100): explored by nobody, not known; linked to 0
//   3 Far (200, 0): linked to 1 and 7
//   4 and 5 a twin pair at (300, 0): 4 heads the group and is hidden, 5 is visible; linked to 3
//   6 Lost (500, 500): unknown, linked to nothing
//   7 Beyond (200, 100): unknown, linked to 3
constexpr std::int16_t kHome = 0;
constexpr std::int16_t kNear = 1;
constexpr std::int16_t kSide = 2;
constexpr std::int16_t kFar = 3;
constexpr std::int16_t kTwinHidden = 4;
constexpr std::int16_t kTwinVisible = 5;
constexpr std::int16_t kLost = 6;
constexpr std::int16_t kBeyond = 7;

std::int16_t Id(std::int16_t index) {
    return static_cast<std::int16_t>(index + 128);
}

class StarmapRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        const auto add = [&tables](std::int16_t index, const char* name, std::int16_t x, std::int16_t y,
                                   std::vector<std::int16_t> links, std::int16_t explored) -> game::StarSystem& {
            game::StarSystem& system = tables.System(Id(index), name);
            system.x = x;
            system.y = y;
            for (std::size_t k = 0; k < links.size(); ++k) {
                system.links[k] = Id(links[k]);
            }
            system.explored_level = explored;
            // A system without stellar entries would list every stellar; this one names a stellar
            // the data never defines.
            system.stellars[15] = Id(100);
            return system;
        };
        add(kHome, "Home", 0, 0, {kNear, kSide}, 2);
        add(kNear, "Near", 100, 0, {kHome, kFar}, 1);
        add(kSide, "Side", 0, 100, {kHome}, 0);
        add(kFar, "Far", 200, 0, {kNear, kBeyond, kTwinVisible}, 1);
        add(kTwinHidden, "Hidden", 300, 0, {kFar}, 1).visible = false;
        add(kTwinVisible, "Visible", 300, 0, {kFar}, 1);
        add(kLost, "Lost", 500, 500, {}, 0);
        add(kBeyond, "Beyond", 200, 100, {kFar}, 0);
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        for (const std::int16_t known : {kHome, kNear, kFar, kTwinVisible}) {
            System(known).known_on_map = true;
        }
        game_->player->current_system_id = kHome;
        game_->route.fill(-1);
        game_->route[0] = kHome;
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
    }

    game::StarSystem& System(std::int16_t index) { return game_->scenario.systems[static_cast<std::size_t>(index)]; }
    game::Stellar& AddStellar(std::int16_t stellar_index, std::int16_t system, std::size_t entry) {
        game::Stellar& stellar = game_->scenario.stellars[static_cast<std::size_t>(stellar_index)];
        stellar.loaded = true;
        stellar.present = true;
        stellar.system_index = system;
        stellar.flags = game::kStellarFlagCanLand;
        System(system).stellars[entry] = Id(stellar_index);
        return stellar;
    }
    void SetRoute(const Route& entries) {
        game_->route.fill(-1);
        std::copy(entries.begin(), entries.end(), game_->route.begin());
    }
    Route RouteNow() const {
        Route entries(game_->route.begin(), game_->route.end());
        while (!entries.empty() && entries.back() == -1) {
            entries.pop_back();
        }
        return entries;
    }
    // The identity projection: every system at its own map position.
    std::vector<game::StarmapSystemPos> Projected() const {
        return game::Starmap_ProjectSystems(*game_, game::StarmapView{}, game::StarmapRect{});
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(StarmapRulesTest, ViewReadAndZoomSteps) {
    game_->starmap_zoom = 0.0f;
    EXPECT_EQ(game::Starmap_ReadView(*game_).span, 1.0f);
    game_->starmap_zoom = -3.0f;
    EXPECT_EQ(game::Starmap_ReadView(*game_).span, 1.0f);
    EXPECT_EQ(game_->starmap_zoom, -3.0f);  // reading never writes back

    game::StarmapView view;
    std::vector<float> in;
    while (game::Starmap_ZoomIn(view)) {
        in.push_back(view.span);
    }
    EXPECT_EQ(in, (std::vector<float>{0.75f, 0.5625f, 0.421875f}));
    view.span = 1.0f;
    std::vector<float> out;
    while (game::Starmap_ZoomOut(view)) {
        out.push_back(view.span);
    }
    EXPECT_EQ(out, (std::vector<float>{1.3333334f, 1.7777778f, 2.3703704f}));
    // The limits themselves stop the zoom.
    view.span = 0.5f;
    EXPECT_FALSE(game::Starmap_ZoomIn(view));
    view.span = 2.0f;
    EXPECT_FALSE(game::Starmap_ZoomOut(view));
}

TEST_F(StarmapRulesTest, ProjectionIntoARectangle) {
    struct Case {
        float span;
        float cx;
        float cy;
        std::int16_t system;
        float x;
        float y;
    };
    const game::StarmapRect map{9.0f, 8.0f, 458.0f, 420.0f};
    const std::vector<Case> cases = {
        {1.0f, 0.0f, 0.0f, kHome, 9.0f + 229.0f, 8.0f + 210.0f},
        {1.0f, 0.0f, 0.0f, kNear, 9.0f + 329.0f, 8.0f + 210.0f},
        {2.0f, 100.0f, 0.0f, kHome, 9.0f + 179.0f, 8.0f + 210.0f},
        {0.75f, 0.0f, 0.0f, kSide, 9.0f + 229.0f, 8.0f + 343.0f},  // 133.33 + 210 rounds down
        {0.5f, 10.0f, 10.0f, kLost, 9.0f + 1209.0f, 8.0f + 1190.0f},
        {3.0f, 0.5f, 0.0f, kNear, 9.0f + 262.0f, 8.0f + 210.0f},  // 33.17 + 229 rounds down
    };
    for (const Case& c : cases) {
        const game::StarmapView view{c.span, c.cx, c.cy};
        const auto projected = game::Starmap_ProjectSystems(*game_, view, map);
        ASSERT_EQ(projected.size(), game_->scenario.systems.size());
        const auto& pos = projected[static_cast<std::size_t>(c.system)];
        EXPECT_EQ(pos.index, c.system);
        EXPECT_EQ(pos.x, c.x) << "span " << c.span << " system " << c.system;
        EXPECT_EQ(pos.y, c.y) << "span " << c.span << " system " << c.system;
    }
}

TEST_F(StarmapRulesTest, RingColours) {
    struct Setup {
        std::string name;
        std::function<void()> build;  // on system kFar
        std::int16_t record;
        StarmapColor colour;
    };
    const auto port = [this](std::int16_t stellar, std::size_t entry, std::int16_t minimum) -> game::Stellar& {
        game::Stellar& s = AddStellar(stellar, kFar, entry);
        s.value_22 = minimum;
        return s;
    };
    const std::vector<Setup> cases = {
        {"no stellars", [] {}, 0, game::kStarmapRingNothing},
        {"uninhabited only", [&] { port(10, 0, 0).flags |= game::kStellarFlagUninhabited; }, 0,
         game::kStarmapRingNothing},
        {"gate only", [&] { port(10, 0, 0).flags2 = game::kStellarFlag2Hypergate; }, 0, game::kStarmapRingNothing},
        {"destroyed only",
         [&] {
             game::Stellar& s = port(10, 0, 0);
             s.strength = 100;
             s.current_strength = -1;
         },
         0, game::kStarmapRingNothing},
        {"open by record", [&] { port(10, 0, 5); }, 5, game::kStarmapRingOpen},
        {"refused clean", [&] { port(10, 0, 5); }, 4, game::kStarmapRingRefusedClean},
        {"refused wanted", [&] { port(10, 0, 0); }, -1, game::kStarmapRingRefusedWanted},
        {"never, whatever the record", [&] { port(10, 0, 0x7fff); }, 32767, game::kStarmapRingRefusedClean},
        {"always, whatever the record", [&] { port(10, 0, -0x7fff); }, -32768, game::kStarmapRingOpen},
        {"always-land privilege", [&] { port(10, 0, 0x7fff).government = 3; }, -50, game::kStarmapRingOpen},
        {"dominated beats refusals",
         [&] {
             port(10, 0, 0x7fff);
             port(11, 1, 0x7fff).dominated = true;
             port(12, 2, 0);
         },
         -5, game::kStarmapRingDominated},
        {"open beats refused",
         [&] {
             port(10, 0, 0x7fff);
             port(11, 5, 0);
         },
         0, game::kStarmapRingOpen},
        {"an absent stellar does not count",
         [&] {
             port(10, 0, 0);
             port(11, 1, 0x7fff).present = false;
         },
         -1, game::kStarmapRingRefusedWanted},
    };
    for (const Setup& c : cases) {
        SetUp();
        game::Government& privileged = game_->scenario.governments[3];
        privileged.loaded = true;
        privileged.rank_always_land = true;
        c.build();
        game_->legal_status[kFar] = c.record;
        EXPECT_EQ(game::Starmap_SystemColor(*game_, kFar), c.colour) << c.name;
    }

    SetUp();
    AddStellar(10, kFar, 0).value_22 = 1;
    game_->legal_status.resize(2);  // the record past the list's end is 0
    EXPECT_EQ(game::Starmap_SystemColor(*game_, kFar), game::kStarmapRingRefusedClean);
    EXPECT_EQ(game::Starmap_SystemColor(*game_, kSide), game::kStarmapRingUnexplored);
    EXPECT_EQ(game::Starmap_SystemColor(*game_, -1), game::kStarmapRingNothing);
    EXPECT_EQ(game::Starmap_SystemColor(*game_, 4000), game::kStarmapRingNothing);
}

TEST_F(StarmapRulesTest, MissionSystems) {
    AddStellar(20, kNear, 0);
    AddStellar(21, kFar, 0);
    AddStellar(22, kSide, 0).present = false;
    auto activate = [this](std::size_t slot) -> game::MissionSlot& {
        game_->mission_status[slot].active = true;
        return game_->mission_slots[slot];
    };
    // Travel stellar only.
    activate(0).travel_stellar_id = 20;
    // Return stellar once the travel part is done.
    game::MissionSlot& returning = activate(1);
    returning.travel_stellar_id = 20;
    returning.return_stellar_id = 21;
    game_->mission_status[1].travel_done = true;
    // Not done yet: still the travel system (a duplicate of slot 0).
    game::MissionSlot& pending = activate(2);
    pending.travel_stellar_id = 20;
    pending.return_stellar_id = 21;
    // Hidden by flag 0x2, even its ship system.
    game::MissionSlot& hidden = activate(3);
    hidden.travel_stellar_id = 21;
    hidden.flags_primary = 0x0002 | 0x0200;
    hidden.ship_count = 1;
    hidden.ship_system = kSide;
    // Ships to meet in the hidden twin's group: its visible member is marked.
    game::MissionSlot& ships = activate(4);
    ships.travel_stellar_id = 22;  // absent: no travel system
    ships.flags_primary = 0x0200;
    ships.ship_count = 2;
    ships.ship_system = kTwinHidden;
    // No ships left: nothing more.
    game::MissionSlot& met = activate(5);
    met.flags_primary = 0x0200;
    met.ship_count = 0;
    met.ship_system = kLost;
    // An inactive slot is ignored.
    game_->mission_slots[6].travel_stellar_id = 21;
    game_->mission_slots[6].flags_primary = 0x0200;
    game_->mission_slots[6].ship_count = 1;
    game_->mission_slots[6].ship_system = kBeyond;

    EXPECT_EQ(game::Starmap_CollectMissionSystems(*game_), (std::vector<std::int16_t>{kNear, kFar, kTwinVisible}));
}

TEST_F(StarmapRulesTest, HypergateDestinationsAndTheirLookups) {
    game::Stellar& gate = AddStellar(30, kHome, 0);
    gate.flags2 = game::kStellarFlag2Hypergate;
    AddStellar(31, kNear, 0);
    AddStellar(32, kTwinHidden, 0);  // resolves to the visible twin; the table search finds the hidden one
    game::Stellar& unplaced = AddStellar(33, kFar, 1);
    unplaced.system_index = -1;  // found by searching the systems
    gate.id_list = {Id(31), Id(40) /* no such stellar */, Id(32), Id(33), Id(31), -1, -1, -1};

    const game::HypergateDestinations destinations = game::Starmap_BuildHypergateDestinations(*game_, Id(30));
    EXPECT_EQ(destinations.gate, Id(30));
    EXPECT_EQ(destinations.destination_systems, (std::vector<std::int16_t>{kNear, kTwinVisible, kFar, kNear}));
    EXPECT_EQ(destinations.lookup_systems, (std::vector<std::int16_t>{kNear, kTwinHidden, kFar, kNear}));
    EXPECT_TRUE(destinations.Contains(kTwinVisible));
    EXPECT_FALSE(destinations.Contains(kTwinHidden));
    EXPECT_FALSE(destinations.Contains(-1));
    EXPECT_TRUE(game::Starmap_BuildHypergateDestinations(*game_, 2000).destination_systems.empty());

    // Tab steps through the lookups, wrapping both ways; an unlisted focus starts at the first.
    game::HypergateDestinations steps;
    steps.lookup_systems = {kNear, kFar, kBeyond};
    EXPECT_EQ(game::Starmap_StepGateLookup(steps, kHome, false), kNear);
    EXPECT_EQ(game::Starmap_StepGateLookup(steps, kHome, true), kNear);
    EXPECT_EQ(game::Starmap_StepGateLookup(steps, kNear, false), kFar);
    EXPECT_EQ(game::Starmap_StepGateLookup(steps, kBeyond, false), kNear);
    EXPECT_EQ(game::Starmap_StepGateLookup(steps, kNear, true), kBeyond);
    EXPECT_EQ(game::Starmap_StepGateLookup(steps, kFar, true), kNear);
    EXPECT_EQ(game::Starmap_StepGateLookup(game::HypergateDestinations{}, kHome, false), -1);
}

TEST_F(StarmapRulesTest, OpeningFocus) {
    EXPECT_EQ(game::Starmap_InitialFocus(*game_, -1), kHome);
    EXPECT_EQ(game::Starmap_InitialFocus(*game_, 4000), kHome);
    EXPECT_EQ(game::Starmap_InitialFocus(*game_, kLost), kLost);
    // A plotted jump focuses its target, unless the caller names a system of the table.
    game_->player->nav_mode = game::kNavModeHyperlink;
    game::Travel_SetLinkSlot(*game_, 0);
    EXPECT_EQ(game::Starmap_InitialFocus(*game_, -1), kNear);
    EXPECT_EQ(game::Starmap_InitialFocus(*game_, 4000), kNear);
    EXPECT_EQ(game::Starmap_InitialFocus(*game_, kFar), kFar);
    // A slot whose link leads nowhere keeps the player's system.
    game::Travel_SetLinkSlot(*game_, 9);
    EXPECT_EQ(game::Starmap_InitialFocus(*game_, -1), kHome);
}

TEST_F(StarmapRulesTest, WhatAClickPicks) {
    struct Case {
        std::string name;
        float x;
        float y;
        std::int16_t focus;
        Route route;  // with Shift when set
        std::vector<std::int16_t> missions;
        bool picked;
        std::int16_t system;
    };
    const std::vector<Case> cases = {
        {"a known system", 100.0f, 0.0f, kHome, {}, {}, true, kNear},
        {"ten pixels off on both axes", 110.0f, 10.0f, kHome, {}, {}, true, kNear},
        {"ten and a half pixels off", 110.5f, 0.0f, kHome, {}, {}, false, -1},
        {"ten and a half pixels below", 100.0f, -10.5f, kHome, {}, {}, false, -1},
        {"an unknown neighbour of the current system", 0.0f, 100.0f, kHome, {}, {}, true, kSide},
        {"an unknown system out of reach", 500.0f, 500.0f, kHome, {}, {}, false, -1},
        {"an unknown focus", 500.0f, 500.0f, kLost, {}, {}, true, kLost},
        {"an unknown mission system", 500.0f, 500.0f, kHome, {}, {kLost}, true, kLost},
        {"the hidden twin is passed, its visible twin picked", 300.0f, 0.0f, kHome, {}, {}, true, kTwinVisible},
        {"Shift: unknown, linked from the route's end", 200.0f, 100.0f, kHome, {kHome, kNear, kFar}, {}, true, kBeyond},
        {"Shift: unknown, linked from the current system only",
         0.0f,
         100.0f,
         kHome,
         {kHome, kNear, kFar},
         {},
         false,
         -1},
        {"Shift without hops: the current system's links", 0.0f, 100.0f, kHome, {kHome}, {}, true, kSide},
        {"without Shift the route does not matter", 200.0f, 100.0f, kHome, {}, {}, false, -1},
    };
    for (const Case& c : cases) {
        const bool shift = !c.route.empty();
        SetRoute(shift ? c.route : Route{kHome});
        const game::StarmapMapClick click =
            game::Starmap_DecideMapClick(*game_, Projected(), c.x, c.y, c.focus, c.missions, nullptr, shift);
        EXPECT_EQ(click.picked, c.picked) << c.name;
        EXPECT_EQ(click.system, c.system) << c.name;
        EXPECT_FALSE(click.gate_destination) << c.name;
    }
}

TEST_F(StarmapRulesTest, AHitWithoutAVisibleTwinStopsTheScan) {
    // Damaged twin data: Lost is visible but its group's head is hidden and its chain never
    // reaches a visible member. Beyond, known and later in the table, sits at the same place.
    System(kLost).twin_leader = kTwinHidden;
    System(kTwinHidden).next_twin = -1;
    System(kBeyond).x = 500;
    System(kBeyond).y = 500;
    System(kBeyond).known_on_map = true;
    const game::StarmapMapClick click =
        game::Starmap_DecideMapClick(*game_, Projected(), 500.0f, 500.0f, kLost, {}, nullptr, false);
    EXPECT_FALSE(click.picked);
    EXPECT_EQ(click.system, -1);
}

TEST_F(StarmapRulesTest, WhatAClickPicksInGateMode) {
    game::HypergateDestinations gate;
    gate.destination_systems = {kLost, kFar};
    const auto decide = [this, &gate](float x, float y) {
        return game::Starmap_DecideMapClick(*game_, Projected(), x, y, kHome, {}, &gate, false);
    };
    // A destination, even an unknown one.
    game::StarmapMapClick click = decide(500.0f, 500.0f);
    EXPECT_TRUE(click.picked);
    EXPECT_EQ(click.system, kLost);
    EXPECT_TRUE(click.gate_destination);
    // A known system that is no destination is passed over: the click drags.
    click = decide(100.0f, 0.0f);
    EXPECT_FALSE(click.picked);
    // The current system goes through the normal test.
    click = decide(0.0f, 0.0f);
    EXPECT_TRUE(click.picked);
    EXPECT_EQ(click.system, kHome);
    EXPECT_FALSE(click.gate_destination);

    std::int16_t focus = kHome;
    std::int16_t choice = -1;
    game::Starmap_ApplyMapClick(*game_, decide(200.0f, 0.0f), &gate, false, focus, choice);
    EXPECT_EQ(focus, kFar);
    EXPECT_EQ(choice, kFar);
    EXPECT_EQ(game::Starmap_CloseResult(*game_, focus, &gate, choice).system, kFar);
    // Picking the current system leaves no gate choice.
    game::Starmap_ApplyMapClick(*game_, decide(0.0f, 0.0f), &gate, false, focus, choice);
    EXPECT_EQ(focus, kHome);
    EXPECT_EQ(choice, -1);
    const game::StarmapResult closed = game::Starmap_CloseResult(*game_, focus, &gate, choice);
    EXPECT_EQ(closed.quit, 0);
    EXPECT_EQ(closed.system, -1);
    EXPECT_EQ(game_->travel_slot, -1);  // the travel state is not touched in gate mode
}

TEST_F(StarmapRulesTest, ClicksPlotJumpsAndClosingReports) {
    std::int16_t focus = kHome;
    std::int16_t choice = -1;
    const auto click_at = [&](float x, float y, bool shift) {
        const game::StarmapMapClick click =
            game::Starmap_DecideMapClick(*game_, Projected(), x, y, focus, {}, nullptr, shift);
        game::Starmap_ApplyMapClick(*game_, click, nullptr, shift, focus, choice);
    };

    // A neighbour: the jump is plotted on its link slot.
    click_at(100.0f, 0.0f, false);
    EXPECT_EQ(focus, kNear);
    EXPECT_EQ(game_->travel_slot, 0);
    EXPECT_EQ(game_->player->nav_mode, game::kNavModeHyperlink);
    EXPECT_EQ(game_->starmap_destination_system_id, kNear);
    EXPECT_EQ(game::Starmap_PlottedJumpTarget(*game_), kNear);
    EXPECT_EQ(game::Starmap_CloseResult(*game_, focus, nullptr, choice).system, kNear);

    // The current system clears the slot and the destination and reports nothing.
    click_at(0.0f, 0.0f, false);
    EXPECT_EQ(focus, kHome);
    EXPECT_EQ(game_->travel_slot, -1);
    EXPECT_EQ(game_->starmap_destination_system_id, -1);
    EXPECT_EQ(game::Starmap_CloseResult(*game_, focus, nullptr, choice).system, -1);

    // A known system that is not a neighbour: no link slot, but it is the destination and the result.
    click_at(100.0f, 0.0f, false);
    click_at(200.0f, 0.0f, false);
    EXPECT_EQ(focus, kFar);
    EXPECT_EQ(game_->travel_slot, -1);
    EXPECT_EQ(game_->starmap_destination_system_id, kFar);
    EXPECT_EQ(game::Starmap_CloseResult(*game_, focus, nullptr, choice).system, kFar);

    // Shift-clicks build a route; closing re-arms its first hop and reports no system.
    focus = kHome;
    click_at(100.0f, 0.0f, true);
    click_at(200.0f, 0.0f, true);
    click_at(200.0f, 100.0f, true);
    EXPECT_EQ(RouteNow(), (Route{kHome, kNear, kFar, kBeyond}));
    EXPECT_EQ(focus, kBeyond);
    game::Travel_SetLinkSlot(*game_, -1);
    const game::StarmapResult closed = game::Starmap_CloseResult(*game_, focus, nullptr, choice);
    EXPECT_EQ(closed.system, -1);
    EXPECT_EQ(game_->travel_slot, 0);
    EXPECT_EQ(game_->starmap_destination_system_id, kNear);
    // A Shift-click the route cannot take changes nothing.
    click_at(500.0f, 500.0f, true);
    EXPECT_EQ(focus, kBeyond);
}

TEST_F(StarmapRulesTest, NebulaeActivateByTheirExpressions) {
    game_->scenario.nebulae.resize(3);
    game_->scenario.nebulae[0].active_test = "";
    game_->scenario.nebulae[1].active_test = "b5";
    game_->scenario.nebulae[2].active_test = "!b5";
    game::Starmap_ActivateNebulae(*game_);
    EXPECT_TRUE(game_->scenario.nebulae[0].active);
    EXPECT_FALSE(game_->scenario.nebulae[1].active);
    EXPECT_TRUE(game_->scenario.nebulae[2].active);
    game::ControlBit_Write(*game_, 5, true);
    game::Starmap_ActivateNebulae(*game_);
    EXPECT_TRUE(game_->scenario.nebulae[1].active);
    EXPECT_FALSE(game_->scenario.nebulae[2].active);
}

}  // namespace
