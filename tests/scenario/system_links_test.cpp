// The loader's galaxy passes on tables built in memory: stellars listed by no system, twin
// groups, pruned links, canonical links and links back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using Links = std::array<std::int16_t, 16>;

Links LinksOf(std::vector<std::int16_t> first) {
    Links links;
    links.fill(-1);
    for (std::size_t k = 0; k < first.size(); ++k)
        links[k] = first[k];
    return links;
}

game::StarSystem& PlaceSystem(testkit::TablesBuilder& builder, std::int16_t id, std::int16_t x, std::int16_t y,
                              std::vector<std::int16_t> links = {}) {
    game::StarSystem& system = builder.System(id);
    system.x = x;
    system.y = y;
    for (std::size_t k = 0; k < system.links.size(); ++k) {
        system.links[k] = k < links.size() ? links[k] : 0;
    }
    return system;
}

const game::StarSystem& SystemOf(const game::ScenarioTables& tables, std::int16_t id) {
    return tables.systems[static_cast<std::size_t>(id - 128)];
}

TEST(StellarMembershipTest, OnlyListedStellarsStayLoaded) {
    testkit::TablesBuilder builder;
    builder.Stellar(200);
    builder.Stellar(201);
    builder.Stellar(202);
    builder.System(128).stellars[3] = 200;
    // Every system slot counts, present or not.
    builder.Tables().systems[1500].stellars[15] = 202;
    // Out-of-range entries are no membership.
    builder.System(129).stellars[0] = static_cast<std::int16_t>(128 + 2048);
    builder.System(129).stellars[1] = 127;
    // Listing a stellar that was not found does not make it loaded.
    builder.System(129).stellars[2] = 203;
    builder.FinishGalaxy();

    const auto& stellars = builder.Tables().stellars;
    EXPECT_TRUE(stellars[200 - 128].loaded);
    EXPECT_FALSE(stellars[201 - 128].loaded);
    EXPECT_TRUE(stellars[202 - 128].loaded);
    EXPECT_FALSE(stellars[203 - 128].loaded);
}

TEST(SystemTwinTest, SystemsAtOnePositionChainFromTheLowestSlot) {
    testkit::TablesBuilder builder;
    PlaceSystem(builder, 128, 0, 0);
    PlaceSystem(builder, 129, 10, 10);
    PlaceSystem(builder, 130, 10, 10);
    PlaceSystem(builder, 131, 0, 0);
    PlaceSystem(builder, 132, 10, 10);
    PlaceSystem(builder, 133, 10, 11);
    // Absent systems take no part, wherever they lie.
    builder.Tables().systems[10].x = 10;
    builder.Tables().systems[10].y = 10;
    builder.FinishGalaxy();

    struct Expected {
        std::int16_t id, leader, next;
    };
    for (const Expected e : {Expected{128, 0, 3}, Expected{129, 1, 2}, Expected{130, 1, 4}, Expected{131, 0, -1},
                             Expected{132, 1, -1}, Expected{133, 5, -1}, Expected{138, -1, -1}}) {
        const game::StarSystem& system = SystemOf(builder.Tables(), e.id);
        EXPECT_EQ(system.twin_leader, e.leader) << e.id;
        EXPECT_EQ(system.next_twin, e.next) << e.id;
    }
}

TEST(SystemLinkTest, LinksPointAtGroupLeadersOnceAndLinkBack) {
    testkit::TablesBuilder builder;
    PlaceSystem(builder, 128, 0, 0, {});                // lower twin
    PlaceSystem(builder, 129, 0, 0, {128, 132});        // higher twin: into its own group, and out
    PlaceSystem(builder, 130, 50, 0, {129});            // links to the higher twin
    PlaceSystem(builder, 131, 90, 0, {129, 128, 130});  // twice into one group
    PlaceSystem(builder, 132, 90, 90, {130});
    builder.Tables().systems[900].links[0] = 5;  // an absent system keeps its raw links
    testkit::LogCapture capture;
    builder.FinishGalaxy();
    const auto& tables = builder.Tables();

    EXPECT_EQ(SystemOf(tables, 129).links, LinksOf({-1, 132}));
    EXPECT_EQ(SystemOf(tables, 130).links, LinksOf({128, 131, 132}));
    EXPECT_EQ(SystemOf(tables, 131).links, LinksOf({128, -1, 130}));
    // The link back from the higher twin's target names the group's leader.
    EXPECT_EQ(SystemOf(tables, 132).links, LinksOf({130, 128}));
    // The lower twin gains links back from every system that links into its group.
    EXPECT_EQ(SystemOf(tables, 128).links, LinksOf({130, 131, 132}));
    EXPECT_EQ(tables.systems[900].links[0], 5);
    // Empty entries (0 here) vanish without a word.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(SystemLinkTest, LinksToAbsentSystemsArePrunedWithALine) {
    testkit::TablesBuilder builder;
    PlaceSystem(builder, 0x80, 0, 0, {0, -5, 1500, 0x81, 1000, 32767, 127});
    PlaceSystem(builder, 0x81, 9, 9, {0x80});
    testkit::LogCapture capture;
    builder.FinishGalaxy();

    EXPECT_EQ(SystemOf(builder.Tables(), 0x80).links, LinksOf({-1, -1, -1, 0x81, -1, -1, -1}));
    const std::vector<std::string> expected = {
        "[INFO] system 0x80: pruning link 0x5dc (no syst)",
        "[INFO] system 0x80: pruning link 0x3e8 (no syst)",
        "[INFO] system 0x80: pruning link 0x7fff (no syst)",
    };
    EXPECT_EQ(capture.Lines(), expected);
}

TEST(SystemLinkTest, AGroupWithNoFreeEntryGainsNoLinkBack) {
    testkit::TablesBuilder builder;
    std::vector<std::int16_t> full;
    for (std::int16_t id = 201; id <= 216; ++id) {
        PlaceSystem(builder, id, id, 0, {200});
        full.push_back(id);
    }
    PlaceSystem(builder, 200, 0, 0, full);
    PlaceSystem(builder, 300, 0, 50, {200});
    builder.FinishGalaxy();

    EXPECT_EQ(SystemOf(builder.Tables(), 200).links, LinksOf(full));
    EXPECT_EQ(SystemOf(builder.Tables(), 300).links, LinksOf({200}));
}

}  // namespace
