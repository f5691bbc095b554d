// Legal status from the record, the government's tolerance and domination, and its text.
#include "flight/legal_status.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::LegalStatus;

constexpr std::int16_t kSystem = 3;      // governed by government 1 (tolerance set per case)
constexpr std::int16_t kUngoverned = 4;  // no government of its own
constexpr std::int16_t kXenophobes = 5;  // a government hostile to all
constexpr std::int16_t kDominion = 6;    // stellars in entries 0..3

class LegalStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.Government(128, "First").crime_tol = 7;
        tables.Government(129, "Law");
        tables.Government(130, "Xeno").flags_primary = 0x0001;
        tables.System(128 + kSystem, "Governed").government = 1;
        tables.System(128 + kUngoverned, "Free");
        tables.System(128 + kXenophobes, "Xeno").government = 2;
        auto& dominion = tables.System(128 + kDominion, "Dominion");
        dominion.government = 1;
        for (int k = 0; k < 4; ++k) {
            auto& stellar = tables.Stellar(static_cast<std::int16_t>(200 + k), "Port");
            stellar.flags = game::kStellarFlagCanLand;
            dominion.stellars[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(200 + k);
        }
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        for (auto& stellar : game_->scenario.stellars) {
            stellar.present = stellar.loaded;
        }
        game_->legal_status.assign(16, 0);
    }

    void SetTolerance(std::int16_t t) { game_->scenario.governments[1].crime_tol = t; }
    void SetRecord(std::int16_t system, std::int16_t record) {
        game_->legal_status[static_cast<std::size_t>(system)] = record;
    }
    game::Stellar& DominionStellar(int k) { return game_->scenario.stellars[static_cast<std::size_t>(200 + k - 128)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(LegalStatusTest, RecordAgainstTolerance) {
    struct Case {
        std::int16_t tolerance;
        std::int16_t record;
        LegalStatus status;
    };
    const std::vector<Case> cases = {
        {10, 0, 1},
        {0, 0, 1},
        {10, -1, 2},
        {10, -10, 2},
        {10, -11, 3},
        {10, -40, 3},
        {10, -41, 4},
        {10, -161, 5},
        {10, -641, 6},
        {1, -257, 7},
        {1, -1025, 8},
        {1, -4097, 9},
        {1, -4096, 8},
        {10, 1, 10},
        {10, 40, 10},
        {10, 41, 11},
        {10, 161, 12},
        {10, 641, 13},
        {1, 257, 14},
        {1, 1025, 15},
        {1, 32767, 15},
        {0, -1, 9},
        {0, -32768, 9},
        {0, 1, 15},
        // A negative tolerance: every comparison as written, so even a record of 0 passes the citizen
        // thresholds; and the thresholds are taken in 32 bits (-4T here is below -32768 in 16).
        {-1, -1, 15},
        {-1, 5, 15},
        {-100, 0, 15},
        {8191, -32768, 4},
        {8192, -32768, 3},
    };
    for (const Case& c : cases) {
        SetTolerance(c.tolerance);
        SetRecord(kSystem, c.record);
        EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kSystem), c.status)
            << "T = " << c.tolerance << ", R = " << c.record;
    }
}

TEST_F(LegalStatusTest, GovernmentFallbacksAndHostility) {
    // Without a government of its own the first government's tolerance (7) applies, never status 0.
    SetRecord(kUngoverned, -7);
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kUngoverned), 2);
    SetRecord(kUngoverned, -8);
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kUngoverned), 3);
    // A government hostile to all makes the status not applicable, whatever the record.
    SetRecord(kXenophobes, 500);
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kXenophobes), 0);
    // A record list shorter than the system table reads 0 past its end; an index outside the table
    // is judged like a system without government.
    game_->legal_status.resize(2);
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kSystem), 1);
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, -1), 1);
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, 4000), 1);
}

TEST_F(LegalStatusTest, DominationCountsTheFirstThreeLandableStellars) {
    SetTolerance(1);
    SetRecord(kDominion, -5000);
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 9);
    // The fourth entry never counts.
    DominionStellar(3).dominated = true;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 9);
    DominionStellar(0).dominated = true;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 16);
    DominionStellar(1).dominated = true;
    DominionStellar(2).dominated = true;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 17);
    // An uninhabited, absent or gate stellar is not counted at all.
    DominionStellar(2).dominated = false;
    DominionStellar(2).flags |= game::kStellarFlagUninhabited;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 17);
    DominionStellar(2).flags &= ~game::kStellarFlagUninhabited;
    DominionStellar(2).flags2 = game::kStellarFlag2Hypergate;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 17);
    DominionStellar(2).flags2 = 0;
    DominionStellar(2).present = false;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 17);
    DominionStellar(2).present = true;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 16);
    // A government hostile to all overrides domination.
    game_->scenario.governments[1].flags_primary = 0x0001;
    EXPECT_EQ(game::System_ComputeLegalStatus(*game_, kDominion), 0);
}

TEST_F(LegalStatusTest, TextsFromTheStringLists) {
    std::map<std::uint16_t, std::string> names;
    for (std::uint16_t n = 1; n <= 18; ++n) {
        names[n] = "status " + std::to_string(n - 1);
    }
    testkit::StringArchive strings;
    strings.List(134, names).List(2002, {{396, "not applicable"}}).Open();

    SetTolerance(10);
    SetRecord(kSystem, -11);
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, kSystem), "status 3");
    SetRecord(kSystem, 0);
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, kSystem), "status 1");
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, kXenophobes), "not applicable");
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, -1), "not applicable");
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, 5000), "not applicable");
}

TEST_F(LegalStatusTest, MissingTextsReadNotAvailable) {
    testkit::StringArchive strings;
    strings.List(134, {{2, "No Record"}}).List(2002, {{1, "other"}}).Open();
    SetRecord(kSystem, 0);
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, kSystem), "No Record");
    SetRecord(kSystem, 50);  // entry 11 lies past the list's count
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, kSystem), "N/A");
    EXPECT_EQ(game::System_GetLegalStatusText(*game_, -1), "N/A");
}

}  // namespace
