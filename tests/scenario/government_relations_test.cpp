// Alliance, hostility and shared classes between governments, rank privileges and crime penalties.
#include "scenario/government_relations.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "law_fixture.hpp"

namespace {

using namespace law_test;

// Each pair goes through all three queries, and their answers are independent: the two frenemy
// governments come out both allied and hostile, so a true answer from one query doesn't rule out
// another. Core's relations with its ally, its enemy and the hermits are listed in both orders and
// must not depend on which side is asked first.
TEST(GovernmentRelationsTest, AlliedHostileAndSharedClass) {
    testkit::TablesBuilder builder = MakeLawTables();
    const game::ScenarioTables& tables = builder.Tables();
    struct Case {
        std::int16_t a;
        std::int16_t b;
        bool allied;
        bool hostile;
        bool shares_class;
    };
    // Id -1 is allied with itself and shares its own class, although no record is found for it.
    // Ids outside the table, such as 300 and -2, answer false to all three queries.
    const std::vector<Case> cases = {
        {-1, -1, true, false, true},
        {kCore, -1, false, false, false},
        {-1, kCore, false, false, false},
        {kCore, kAlly, true, false, false},  // the ally's class is on Core's ally list
        {kAlly, kCore, true, false, false},
        {kCore, kEnemy, false, true, false},  // the enemy's class is on Core's enemy list
        {kEnemy, kCore, false, true, false},
        {kHermits, kHermits, true, false, true},
        {kHermits, kCore, false, false, false},  // flag 0x0800: allied with nobody but itself
        {kCore, kHermits, false, false, false},
        {kZealots, -1, false, true, false},  // flag 0x0001: hostile to independents
        {-1, kZealots, false, true, false},
        {kZealots, kCore, false, true, false},
        {kFrenemyA, kFrenemyB, true, true, false},     // enemy lists win over the alliance
        {kSecondPos, kThirdPos, false, false, false},  // class 130 at positions 1 and 2
        {kSecondPos, kSecondPosB, false, false, true},
        {kZealotHermits, -1, false, true, false},  // 0x0001 with 0x0800 is still hostile to -1
        {kZealotHermits, kCore, false, false, false},
        {kUnloaded, kUnloaded + 1, false, false, false},
        {300, -1, false, false, false},  // outside the table
        {kCore, 300, false, false, false},
        {-2, kCore, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << ", b " << c.b);
        EXPECT_EQ(game::Government_AreAllied(tables, c.a, c.b), c.allied);
        EXPECT_EQ(game::Government_AreHostile(tables, c.a, c.b), c.hostile);
        // A class is shared only at the same position in both records, and being on an ally list
        // is not enough: Core and its ally are allied here yet share nothing.
        EXPECT_EQ(game::Government_SharesClass(tables, c.a, c.b), c.shares_class);
    }
}

// The lookup returns the address of the table's own entry, not a copy. Null has several causes:
// flag 0x0800, id -1 or an id past the table.
TEST(GovernmentRelationsTest, RecordsForRelationsLeaveOutFlag0800) {
    testkit::TablesBuilder builder = MakeLawTables();
    const game::ScenarioTables& tables = builder.Tables();
    EXPECT_EQ(game::Scenario_FindGovernmentForRelations(tables, kCore), &tables.governments[kCore]);
    EXPECT_EQ(game::Scenario_FindGovernmentForRelations(tables, kHermits), nullptr);
    EXPECT_EQ(game::Scenario_FindGovernmentForRelations(tables, -1), nullptr);
    EXPECT_EQ(game::Scenario_FindGovernmentForRelations(tables, 256), nullptr);
    // Null from the lookup above can't replace this query: it is null for both the hermits and -1,
    // but only the hermits ignore crimes.
    EXPECT_TRUE(game::Government_IgnoresPlayerCrimes(tables, kHermits));
    EXPECT_TRUE(game::Government_IgnoresPlayerCrimes(tables, kZealotHermits));
    EXPECT_FALSE(game::Government_IgnoresPlayerCrimes(tables, kCore));
    EXPECT_FALSE(game::Government_IgnoresPlayerCrimes(tables, -1));
}

TEST(GovernmentRelationsTest, RankPrivilegesAndPenalties) {
    testkit::TablesBuilder builder = MakeLawTables();
    // Each of the two governments gets a different privilege, so a mixed-up index or government
    // shows. The const reference below sees both settings.
    builder.Tables().governments[kAlly].rank_no_auto_attack = true;
    builder.Tables().governments[kEnemy].rank_always_land = true;
    const game::ScenarioTables& tables = builder.Tables();
    // Index 0 reads rank_no_auto_attack and index 1 rank_always_land. Index 2 and government -1
    // give false.
    EXPECT_TRUE(game::Government_RankPrivilege(tables, kAlly, 0));
    EXPECT_FALSE(game::Government_RankPrivilege(tables, kAlly, 1));
    EXPECT_FALSE(game::Government_RankPrivilege(tables, kEnemy, 0));
    EXPECT_TRUE(game::Government_RankPrivilege(tables, kEnemy, 1));
    EXPECT_FALSE(game::Government_RankPrivilege(tables, kAlly, 2));
    EXPECT_FALSE(game::Government_RankPrivilege(tables, -1, 0));

    // Crime types outside the enumeration, here 5 and -1, cost nothing, and neither does a crime
    // against government -1.
    EXPECT_EQ(game::Government_CrimePenalty(tables, kCore, game::CrimeType::Destroying), kCorePenalty);
    EXPECT_EQ(game::Government_CrimePenalty(tables, kCore, game::CrimeType::Smuggling), 0);
    EXPECT_EQ(game::Government_CrimePenalty(tables, kCore, static_cast<game::CrimeType>(5)), 0);
    EXPECT_EQ(game::Government_CrimePenalty(tables, kCore, static_cast<game::CrimeType>(-1)), 0);
    EXPECT_EQ(game::Government_CrimePenalty(tables, -1, game::CrimeType::Destroying), 0);
}

}  // namespace
