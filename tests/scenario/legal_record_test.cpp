// Crimes and the spread of their cost through linked systems, mission pay and fines.
#include "scenario/legal_record.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "law_fixture.hpp"
#include "scenario/player_ranks.hpp"

namespace {

using namespace law_test;
using game::CrimeType;
using game::GameState;

constexpr std::int32_t kMaxCredits = std::numeric_limits<std::int32_t>::max();

// Systems 0 .. count - 1 in a line, each linked to its neighbours, all of one government.
void AddLine(testkit::TablesBuilder& tables, int count, std::int16_t government) {
    for (int i = 0; i < count; ++i) {
        game::StarSystem& system = tables.System(static_cast<std::int16_t>(128 + i));
        system.x = static_cast<std::int16_t>(10 * i);
        system.government = government;
        if (i > 0) {
            system.links[0] = static_cast<std::int16_t>(128 + i - 1);
        }
        if (i + 1 < count) {
            system.links[1] = static_cast<std::int16_t>(128 + i + 1);
        }
    }
    tables.FinishGalaxy();
}

std::vector<std::int16_t> Records(const GameState& game, int count) {
    return {game.legal_status.begin(), game.legal_status.begin() + count};
}

TEST(LegalRecordSpreadTest, ACrimeFadesAlongALineOfSystems) {
    testkit::TablesBuilder tables = MakeLawTables();
    tables.Government(128 + kCore).crime_penalties[3] = 100;
    AddLine(tables, 13, kCore);
    const auto game = MakeLawGame(tables);
    game::Government_ApplyPlayerCrime(*game, 0, kCore, CrimeType::Destroying, -1);
    // Truncated toward zero; 100 x 0.65^11 is below 1, so the twelfth system keeps its record and
    // the spread stops there.
    const std::vector<std::int16_t> expected = {-100, -65, -42, -27, -17, -11, -7, -4, -3, -2, -1, 0, 0};
    EXPECT_EQ(Records(*game, 13), expected);
}

TEST(LegalRecordSpreadTest, RecordsStopAtTheirLimits) {
    struct Case {
        const char* name;
        std::int16_t system_government;
        std::int16_t start;
        std::int16_t expected;
    };
    // Core's crime in a Core system lowers by 50; in an enemy's system it raises by half the
    // enemy's own penalty of 100.
    const std::vector<Case> cases = {
        {"lowered past the bottom", kCore, -31990, -32000},
        {"raised past the top", kEnemy, 31990, 32000},
        {"lowered inside", kCore, 10, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = MakeLawTables();
        tables.Government(128 + kCore).crime_penalties[3] = 50;
        tables.Government(128 + kEnemy).crime_penalties[3] = 100;
        AddLine(tables, 1, c.system_government);
        const auto game = MakeLawGame(tables);
        game->legal_status[0] = c.start;
        game::Government_ApplyPlayerCrime(*game, 0, kCore, CrimeType::Destroying, -1);
        EXPECT_EQ(game->legal_status[0], c.expected);
    }
}

TEST(LegalRecordSpreadTest, ChangeByTheLocalAndTheOffendedGovernment) {
    struct Case {
        std::int16_t local;
        std::int16_t offended;
        std::int16_t expected;  // the record after one crime, from 0
    };
    const std::vector<Case> cases = {
        {-1, -1, -20},         // half of government 0's penalty
        {-1, kZealots, 15},    // harming a government hostile to all is welcome
        {-1, kCore, -10},      // a quarter of the offended government's penalty
        {kCore, kCore, -40},   // the full penalty at home
        {kZealots, -1, 15},    // an independent victim pleases a government hostile to all
        {kStrict, -1, -25},    // and angers one that protects independents
        {kCore, -1, 0},        // which other governments ignore
        {kAlly, kCore, -40},   // an ally takes the offended government's penalty
        {kEnemy, kCore, 10},   // an enemy of the victim likes it: half its own penalty
        {kNeutral, kCore, 8},  // so does a government that is not allied
        {kHermits, kCore, 0},  // flag 0x0800 locally: its penalty is 0, so nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "local " << c.local << ", offended " << c.offended);
        testkit::TablesBuilder tables = MakeLawTables();
        AddLine(tables, 1, c.local);
        const auto game = MakeLawGame(tables);
        game::Government_ApplyPlayerCrime(*game, 0, c.offended, CrimeType::Destroying, -1);
        EXPECT_EQ(game->legal_status[0], c.expected);
    }
}

TEST(LegalRecordSpreadTest, OnlyVisibleTwinsChangeAndOnlyTheSystemsOwnLinksSpread) {
    // Systems 0 and 1 share a position (1 hidden); 0 links to 2, 1 links to 3.
    testkit::TablesBuilder tables = MakeLawTables();
    tables.Government(128 + kCore).crime_penalties[3] = 100;
    for (int i = 0; i < 4; ++i) {
        tables.System(static_cast<std::int16_t>(128 + i)).government = kCore;
    }
    auto& systems = tables.Tables().systems;
    systems[0].twin_leader = 0;
    systems[0].next_twin = 1;
    systems[1].twin_leader = 0;
    systems[1].visible = false;
    systems[0].links[0] = 130;
    systems[1].links[0] = 131;
    struct Case {
        std::int16_t system;
        std::vector<std::int16_t> expected;
    };
    const std::vector<Case> cases = {
        {0, {-100, 0, -65, 0}},
        {1, {-100, 0, 0, -65}},  // the group changes at its head, the spread follows system 1's link
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "crime in system " << c.system);
        testkit::TablesBuilder copy = tables;
        const auto game = MakeLawGame(copy);
        game::Government_ApplyPlayerCrime(*game, c.system, kCore, CrimeType::Destroying, -1);
        EXPECT_EQ(Records(*game, 4), c.expected);
    }
}

TEST(LegalRecordSpreadTest, ALoopingTwinChainEnds) {
    testkit::TablesBuilder tables = MakeLawTables();
    tables.System(128).government = kCore;
    tables.System(129).government = kCore;
    auto& systems = tables.Tables().systems;
    systems[0].twin_leader = 0;
    systems[0].next_twin = 1;
    systems[1].twin_leader = 0;
    systems[1].next_twin = 0;
    const auto game = MakeLawGame(tables);
    game::Government_ApplyPlayerCrime(*game, 0, kCore, CrimeType::Destroying, -1);
    EXPECT_EQ(Records(*game, 2), (std::vector<std::int16_t>{-40, -40}));
}

TEST(PlayerCrimeTest, CrimesThatChangeNoRecord) {
    struct Case {
        const char* name;
        std::int16_t system;
        std::int16_t offended;
        std::int16_t victim_mission_slot;
        bool rank_kept;  // a rank of the offended government that any crime against it costs
    };
    const std::vector<Case> cases = {
        {"the victim belongs to a mission", 0, kCore, 3, true},
        {"the offended government ignores crimes", 0, kHermits, -1, true},
        {"a system outside the table still costs the rank", 4000, kCore, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = MakeLawTables();
        AddLine(tables, 3, c.offended);
        tables.Government(128 + c.offended).crime_penalties[3] = 100;
        auto& rank = tables.Rank(128, "Deputy");
        rank.government = c.offended;
        rank.flags = 0x0040;
        rank.held = true;
        const auto game = MakeLawGame(tables);
        game::Government_ApplyPlayerCrime(*game, c.system, c.offended, CrimeType::Destroying, c.victim_mission_slot);
        EXPECT_EQ(Records(*game, 3), (std::vector<std::int16_t>{0, 0, 0}));
        EXPECT_EQ(game->scenario.ranks[0].held, c.rank_kept);
    }
}

TEST(PlayerCrimeTest, RanksOfTheOffendedGovernmentsAlliesAreLost) {
    struct RankCase {
        const char* name;
        std::int16_t government;
        std::int16_t flags;
        CrimeType crime;
        bool kept;
    };
    const std::vector<RankCase> cases = {
        {"lost by any crime against an ally", kAlly, 0x0040, CrimeType::Boarding, false},
        {"lost by disabling", kCore, 0x0004, CrimeType::Disabling, false},
        {"lost by destroying", kCore, 0x0004, CrimeType::Destroying, false},
        {"kept after boarding", kCore, 0x0004, CrimeType::Boarding, true},
        {"protected", kCore, 0x0048, CrimeType::Destroying, true},
        {"another government's", kEnemy, 0x0040, CrimeType::Destroying, true},
        {"no flag", kCore, 0x0000, CrimeType::Destroying, true},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = MakeLawTables();
        AddLine(tables, 1, kCore);
        auto& rank = tables.Rank(130, "Badge");
        rank.government = c.government;
        rank.flags = c.flags;
        rank.held = true;
        const auto game = MakeLawGame(tables);
        game->rank_index = 2;
        game::Government_ApplyPlayerCrime(*game, 0, kCore, c.crime, -1);
        EXPECT_EQ(game->scenario.ranks[2].held, c.kept);
        EXPECT_EQ(game->rank_index, c.kept ? 2 : -1);
    }
}

TEST(MissionPayTest, PayCodes) {
    struct Case {
        std::int32_t value;
        std::int32_t credits_before;
        std::int32_t credits_after;
        std::vector<std::int16_t> records_after;  // systems of: Core, Ally, Enemy, none, Core
    };
    const std::vector<std::int16_t> before = {-5, -6, -7, -8, 9};
    const std::vector<Case> cases = {
        {1000, 50, 1050, before},
        {1, kMaxCredits, kMaxCredits, before},
        {0, 50, 50, before},
        {-10005, 50, 50, before},              // government index -(-10005) - 10128 < 0: none
        {-10128, 50, 50, {0, -6, -7, -8, 9}},  // Core's systems; positive records stay
        {-10127, 50, 50, {-5, -6, -7, 0, 9}},  // the systems without a government
        {-20128, 50, 50, {0, 0, -7, -8, 9}},   // Core and its allies
        {-30128, 50, 50, {0, -6, -7, -8, 9}},  // governments sharing a class with Core
        {-40050, 7, 3, before},                // trunc(7 - 3.5)
        {-40001, 99, 98, before},
        {-40001, 16777217, 16609444, before},  // single precision
        {-40001, kMaxCredits, 2126008832, before},
        {-40000, kMaxCredits, kMaxCredits, before},  // rounds up past the range: saturates
        {-40099, 100, 1, before},
        {-40100, 100, 100, before},
        {-50000, 100, 100, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pay " << c.value);
        testkit::TablesBuilder tables = MakeLawTables();
        const std::int16_t governments[] = {kCore, kAlly, kEnemy, -1, kCore};
        for (int i = 0; i < 5; ++i) {
            tables.System(static_cast<std::int16_t>(128 + i)).government = governments[i];
        }
        const auto game = MakeLawGame(tables);
        // Every other system slot has no government either: keep them out of the comparison.
        game->legal_status.resize(5);
        std::copy(before.begin(), before.end(), game->legal_status.begin());
        game->player->credits = c.credits_before;
        game::Player_ApplyMissionPay(*game, c.value);
        EXPECT_EQ(game->player->credits, c.credits_after);
        EXPECT_EQ(Records(*game, 5), c.records_after);
    }
}

TEST(MissionPayTest, DeductCreditsNeverGoesBelowZero) {
    struct Case {
        std::int32_t credits;
        std::int32_t amount;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {1000, 300, 700},
        {100, 300, 0},
        {100, -50, 150},
        {kMaxCredits, -1, kMaxCredits},
        {5, std::numeric_limits<std::int32_t>::min(), kMaxCredits},
        {0, kMaxCredits, 0},
    };
    for (const Case& c : cases) {
        testkit::TablesBuilder tables = MakeLawTables();
        const auto game = MakeLawGame(tables);
        game->player->credits = c.credits;
        game::Player_DeductCredits(*game, c.amount);
        EXPECT_EQ(game->player->credits, c.expected) << c.credits << " - " << c.amount;
    }
}

}  // namespace
