// Lookups by resource id and by index: the edges of every table, default records for ids that
// were not found, and the tables' state before and after a reset.
#include "scenario/scenario_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <type_traits>
#include <utility>
#include <string>
#include <vector>

#include "support/scenario/tables_builder.hpp"

namespace {

using game::ScenarioTables;

// One lookup by id, seen through the slot it returns (-1 for null).
struct IdLookup {
    // Labels failures in the loops below, since one failing line there serves eleven different
    // tables.
    std::string name;
    // Expected length of a filled table. Ids start at 128, so the valid ones run from 128 to 128 +
    // slots - 1.
    std::size_t slots;
    // Returning const void* lets lookups with different record types share one vector and still be
    // compared by address.
    std::function<const void*(const ScenarioTables&, std::int16_t)> find;
    // Indexes the table without a bounds check, so call it only on filled tables and with a slot
    // below `slots`.
    std::function<const void*(const ScenarioTables&, std::size_t)> slot_address;
};

// The function and the table member are template arguments, so both lambdas capture nothing. An
// auto parameter needs one definite function type, which is why the callers cast each function to
// its const signature before passing it.
template <auto Find, auto Member>
IdLookup MakeLookup(std::string name, std::size_t slots) {
    return {std::move(name), slots, [](const ScenarioTables& t, std::int16_t id) -> const void* { return Find(t, id); },
            [](const ScenarioTables& t, std::size_t slot) -> const void* { return &(t.*Member)[slot]; }};
}

// Covers the lookups that take a resource id. Governments by index and impact effects count from
// 0, so they have tests of their own and do not belong in this list.
std::vector<IdLookup> AllIdLookups() {
    using T = const ScenarioTables&;
    using I = std::int16_t;
    // The sizes are written out instead of being read from the tables. If a table grows, its old
    // past-the-end id starts to find a record and the edge test fails.
    return {
        MakeLookup<static_cast<const game::ShipClass* (*)(T, I)>(game::Scenario_FindShipClass),
                   &ScenarioTables::ship_classes>("ship class", 768),
        MakeLookup<static_cast<const game::Outfit* (*)(T, I)>(game::Scenario_FindOutfit), &ScenarioTables::outfits>(
            "outfit", 512),
        MakeLookup<static_cast<const game::Weapon* (*)(T, I)>(game::Scenario_FindWeapon), &ScenarioTables::weapons>(
            "weapon", 256),
        MakeLookup<static_cast<const game::Stellar* (*)(T, I)>(game::Scenario_FindStellar), &ScenarioTables::stellars>(
            "stellar", 2048),
        MakeLookup<static_cast<const game::StarSystem* (*)(T, I)>(game::Scenario_FindSystem), &ScenarioTables::systems>(
            "system", 2048),
        MakeLookup<static_cast<const game::Government* (*)(T, I)>(game::Scenario_FindGovernment),
                   &ScenarioTables::governments>("government", 256),
        MakeLookup<static_cast<const game::FleetDef* (*)(T, I)>(game::Scenario_FindFleetDef),
                   &ScenarioTables::fleet_defs>("fleet", 256),
        MakeLookup<static_cast<const game::DudeDef* (*)(T, I)>(game::Scenario_FindDudeDef), &ScenarioTables::dude_defs>(
            "dude", 512),
        MakeLookup<static_cast<const game::MissionDef* (*)(T, I)>(game::Scenario_FindMission),
                   &ScenarioTables::missions>("mission", 1000),
        MakeLookup<static_cast<const game::JunkDef* (*)(T, I)>(game::Scenario_FindJunkDef), &ScenarioTables::junk_defs>(
            "junk", 128),
        MakeLookup<static_cast<const game::AsteroidType* (*)(T, I)>(game::Scenario_FindAsteroidType),
                   &ScenarioTables::asteroid_types>("asteroid type", 128),
    };
}

// Addresses are compared, not contents: empty records are equal to one another, so a lookup that
// returned the wrong slot would pass a comparison by value.
TEST(ScenarioLookupTest, IdsOutsideEachTableGiveNullAndIdsInsideTheirSlot) {
    testkit::TablesBuilder builder;
    const ScenarioTables& tables = builder.Tables();
    for (const IdLookup& lookup : AllIdLookups()) {
        SCOPED_TRACE(lookup.name);
        // With 768 slots this is 896, making 895 the last valid id. The largest table gives 128 +
        // 2048 = 2176, which still fits in 16 bits.
        const auto past_end = static_cast<std::int16_t>(128 + lookup.slots);
        EXPECT_EQ(lookup.find(tables, 127), nullptr);
        EXPECT_EQ(lookup.find(tables, past_end), nullptr);
        EXPECT_EQ(lookup.find(tables, -1), nullptr);
        // The most negative id checks that subtracting the base of 128 does not wrap round into a
        // valid slot.
        EXPECT_EQ(lookup.find(tables, INT16_MIN), nullptr);
        EXPECT_EQ(lookup.find(tables, 128), lookup.slot_address(tables, 0));
        // The subtraction is done in int, so the result has to be narrowed again before it is
        // passed as an id.
        EXPECT_EQ(lookup.find(tables, static_cast<std::int16_t>(past_end - 1)),
                  lookup.slot_address(tables, lookup.slots - 1));
    }
}

// The same id 128 that finds slot 0 in filled tables gives null here, so a lookup must respect the
// table's present length and not only a fixed id range.
TEST(ScenarioLookupTest, FreshTablesAreEmptySoEveryIdGivesNull) {
    const ScenarioTables tables;
    for (const IdLookup& lookup : AllIdLookups()) {
        EXPECT_EQ(lookup.find(tables, 128), nullptr) << lookup.name;
    }
    // The count follows the table's length: 0 here, and 1024 once the tables have been reset.
    EXPECT_EQ(game::Scenario_PersonalityCount(tables), 0);
    // The impact effects are a fixed array with their defaults from the start.
    const game::ImpactEffect* last = game::Scenario_FindImpactEffect(tables, 63);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, (game::ImpactEffect{1.0f, -1, 0}));
}

TEST(ScenarioLookupTest, AnIdThatWasNotFoundGivesItsDefaultRecord) {
    testkit::TablesBuilder builder;
    // Id 130 is slot 2. Its neighbour 131 is left untouched, so one table holds both a found and
    // an absent record.
    builder.Stellar(130, "Ostra").tech_level = 4;
    const ScenarioTables& tables = builder.Tables();

    const game::Stellar* found = game::Scenario_FindStellar(tables, 130);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->loaded);
    EXPECT_EQ(found->name, "Ostra");

    const game::Stellar* absent = game::Scenario_FindStellar(tables, 131);
    ASSERT_NE(absent, nullptr);
    // An id within the table's range gives a record even when nothing was found for it. Callers
    // therefore have to test `loaded`; a null check catches only ids outside the table.
    EXPECT_EQ(*absent, game::Stellar{});
    EXPECT_FALSE(absent->loaded);
}

TEST(ScenarioLookupTest, GovernmentsByIndexRejectTheSignBitAndTheEnd) {
    testkit::TablesBuilder builder;
    // Kept non-const so that the lookup can be called both through a const view and directly.
    ScenarioTables& tables = builder.Tables();
    struct Case {
        std::int16_t index;
        int expected_slot;  // -1: null
    };
    // These are slots counted from 0, not ids from 128, so 255 is the last valid one and 256 the
    // first past the end. The pattern 0x8001 is -32767 as a signed 16-bit value.
    const std::vector<Case> cases = {
        {0, 0}, {255, 255}, {256, -1}, {-1, -1}, {static_cast<std::int16_t>(0x8001), -1}, {INT16_MAX, -1},
    };
    for (const Case& c : cases) {
        const game::Government* found = game::Scenario_FindGovernmentByIndex(std::as_const(tables), c.index);
        if (c.expected_slot < 0) {
            EXPECT_EQ(found, nullptr) << c.index;
        } else {
            EXPECT_EQ(found, &tables.governments[static_cast<std::size_t>(c.expected_slot)]) << c.index;
            // The call on non-const tables must reach the same record as the const one, so the two
            // cannot drift apart in their range checks.
            EXPECT_EQ(game::Scenario_FindGovernmentByIndex(tables, c.index), found) << c.index;
        }
    }
}

TEST(ScenarioLookupTest, ImpactEffectsStopAt64WhateverTheSign) {
    ScenarioTables tables;
    EXPECT_EQ(game::Scenario_FindImpactEffect(tables, 0), &tables.impact_effects[0]);
    EXPECT_EQ(game::Scenario_FindImpactEffect(tables, 63), &tables.impact_effects[63]);
    EXPECT_EQ(game::Scenario_FindImpactEffect(tables, 64), nullptr);
    // Converted to unsigned 16 bits, -1 becomes 65535. It has to be refused as too large, not read
    // as the slot before the first.
    EXPECT_EQ(game::Scenario_FindImpactEffect(tables, static_cast<std::uint16_t>(-1)), nullptr);
}

TEST(ScenarioResetTest, FillsEveryTableAndNumbersTheRanks) {
    ScenarioTables tables;
    // The tables are made dirty before the reset: one effect loses its defaults, and the stellars
    // get a wrong length and a loaded record. Merely resizing to 2048 would keep slot 2 loaded, so
    // the check on that slot below shows that old records are replaced.
    tables.impact_effects[5] = {0.0f, 0, 0};
    tables.stellars.resize(3);
    tables.stellars[2].loaded = true;
    game::Scenario_ResetTables(tables);

    const std::vector<std::pair<std::string, std::size_t>> sizes = {
        {"ship classes", tables.ship_classes.size()},
        {"outfits", tables.outfits.size()},
        {"weapons", tables.weapons.size()},
        {"stellars", tables.stellars.size()},
        {"systems", tables.systems.size()},
        {"nebulae", tables.nebulae.size()},
        {"governments", tables.governments.size()},
        {"fleets", tables.fleet_defs.size()},
        {"dudes", tables.dude_defs.size()},
        {"missions", tables.missions.size()},
        {"personalities", tables.personalities.size()},
        {"crons", tables.crons.size()},
        {"disasters", tables.disasters.size()},
        {"junk", tables.junk_defs.size()},
        {"ranks", tables.ranks.size()},
        {"asteroid types", tables.asteroid_types.size()},
    };
    // Matched to the list above by position, so a new table needs an entry at the same place in
    // both. The length check that follows keeps the loop from reading past the shorter one.
    const std::vector<std::size_t> expected = {768, 512,  256,  2048, 2048, 32,  256, 256,
                                               512, 1000, 1024, 512,  256,  128, 128, 128};
    ASSERT_EQ(sizes.size(), expected.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i].second, expected[i]) << sizes[i].first;
    }
    EXPECT_FALSE(tables.stellars[2].loaded);
    EXPECT_EQ(tables.impact_effects[5], (game::ImpactEffect{1.0f, -1, 0}));
    // Ranks are numbered by slot, from 0 to 127, not by resource id. ASSERT ends the test at the
    // first wrong number instead of reporting up to 128 of them.
    for (std::size_t slot = 0; slot < tables.ranks.size(); ++slot) {
        ASSERT_EQ(tables.ranks[slot].number, static_cast<std::int16_t>(slot));
    }
    EXPECT_EQ(game::Scenario_PersonalityCount(tables), 1024);
    EXPECT_EQ(game::Scenario_OutfitCount(tables), 512);
    EXPECT_EQ(game::Scenario_StellarCount(tables), 2048);
}

TEST(ScenarioRecordTest, NonZeroDefaultsHoldInFreshRecords) {
    const game::Weapon weapon;
    EXPECT_EQ(weapon.value_0, 30);
    EXPECT_EQ(weapon.duration, 30);
    // The -1 defaults matter because a zeroed record would hold 0 here, which is a different value
    // from "none set".
    EXPECT_EQ(weapon.ammo_type, -1);
    EXPECT_EQ(weapon.max_ammo, -1);

    const game::ShipClass ship;
    EXPECT_EQ(ship.size_factor, 1.0f);
    EXPECT_EQ(ship.frames_per_set, 36);
    EXPECT_EQ(ship.shan_scales, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    for (const game::ShipDefaultWeapon& w : ship.default_weapons) {
        EXPECT_EQ(w, (game::ShipDefaultWeapon{-1, 0, 0}));
    }
    EXPECT_TRUE(ship.cargo_space_positive);
    EXPECT_EQ(ship.default_outfit_ids[7], -1);

    const game::Government government;
    EXPECT_EQ(government.max_odds, 0.01f);
    EXPECT_EQ(government.factor_48, 1.0f);

    const game::Rank rank;
    EXPECT_EQ(rank.price_percent, 100);
    const game::AsteroidType asteroid;
    EXPECT_EQ(asteroid.factor_2, 1.0f);

    const game::MissionDef mission;
    EXPECT_EQ(mission.raw.size(), 1970u);
    // Together with the size check this shows that each of the 1970 bytes is zero: a single other
    // value would lower the count to 1969.
    EXPECT_EQ(std::count(mission.raw.begin(), mission.raw.end(), 0), 1970);

    const game::StarSystem system;
    EXPECT_EQ(system.stellars[15], -1);
    // Unlike the stellar slots, which start at -1, this list starts at 0, so the two cannot share
    // one test for an unset entry.
    EXPECT_EQ(system.personality_indexes[0], 0);
    EXPECT_EQ(system.twin_leader, -1);
    const game::Stellar stellar;
    EXPECT_EQ(stellar.destroyed_graphic, -1);
    EXPECT_EQ(stellar.gate_value, 0);
    EXPECT_EQ(stellar.id_list[7], -1);
}

TEST(ScenarioRecordTest, TheLoadersOwnEngineIsSeededWithTeskReadBigEndian) {
    // The bytes 54 65 73 6B are the ASCII codes of T, e, s and k, with the first letter in the
    // highest byte.
    EXPECT_EQ(game::kScenarioLocalSeed, 0x5465736Bu);
    std::mt19937 engine(game::kScenarioLocalSeed);
    // The C++ standard fixes the output of mt19937 for a given seed, so the first draw can be
    // pinned to one number on any platform.
    EXPECT_EQ(engine(), 3899590512u);
}

// The starmap copies systems whole and the game state holds the tables by value.
static_assert(std::is_copy_constructible_v<game::StarSystem> && std::is_aggregate_v<game::StarSystem>);
// Checked at compile time: giving Stellar a constructor of its own would end its being an
// aggregate and stop the build here.
static_assert(std::is_copy_constructible_v<ScenarioTables> && std::is_aggregate_v<game::Stellar>);

}  // namespace
