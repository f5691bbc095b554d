// Scenario_LoadTables over archives written in a temporary install root: the galaxy passes and
// mission checks with their exact log lines, the ids each table reads, the counts and the result.
#include "scenario/scenario_tables.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "galaxy_fixture.hpp"
#include "kit/fork_writer.hpp"
#include "kit/galaxy_writers.hpp"
#include "kit/mission_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/record_writer.hpp"
#include "scenario/record_parsers.hpp"
#include "support/child_process.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/galaxy_description.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::ResType;

class ScenarioLoadTest : public ::testing::Test {
protected:
    // Installs the archive as the core archive and opens the database, so that what is logged
    // afterwards is the loader's alone.
    void Install(const kit::QarnWriter& writer) {
        sandbox_.WriteCore(writer.Build());
        sandbox_.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
    }

    testkit::TempInstallRoot sandbox_;
};

std::string SummaryLine(const std::vector<int>& counts) {
    const char* names[] = {"ships",         "outfits",     "weapons",   "stellars",        "systems",        "nebulae",
                           "governments",   "fleet defs",  "dude defs", "asteroids types", "impact effects", "missions",
                           "personalities", "cron events", "disasters", "junk defs",       "ranks"};
    std::string line = "[INFO] scenario tables loaded: ";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        line += (i ? ", " : "") + std::to_string(counts[i]) + " " + names[i];
    }
    return line;
}

Bytes Filler(std::size_t size) {
    return Bytes(size, 0);
}

TEST_F(ScenarioLoadTest, GalaxyPassesAndMissionChecks) {
    kit::QarnWriter writer;
    scenario_test::AddGalaxy(writer);
    Install(writer);

    testkit::LogCapture capture;
    game::ScenarioTables tables;
    EXPECT_FALSE(game::Scenario_LoadTables(tables, nullptr, true));  // no ship class, no weapon

    EXPECT_EQ(testkit::DescribeGalaxy(tables, testkit::TestGalaxyIds()), scenario_test::ExpectedGalaxyDescription());
    EXPECT_EQ(capture.Lines(), scenario_test::ExpectedGalaxyLogLines());

    const game::StarSystem& alder = tables.systems[0];
    EXPECT_TRUE(alder.present);
    EXPECT_TRUE(alder.visible);
    EXPECT_EQ(alder.links[1], 131);
    EXPECT_EQ(alder.links[2], -1);  // the pruned link to 1500
    EXPECT_FALSE(tables.systems[1024].present);
    EXPECT_EQ(tables.stellars[200 - 128].tribute, 3000);
    EXPECT_EQ(tables.systems[132 - 128].name, "Elm");
}

TEST_F(ScenarioLoadTest, ReadsEachTablesIdsAndCountsEveryResourceFound) {
    struct TypeIds {
        ResType type;
        std::int16_t first, last;  // ids read; last + 1 is written too and must be ignored
        std::size_t size;          // bytes of each resource
    };
    const std::vector<TypeIds> types = {
        {game::kResTypeShip, 128, 895, 10},        {game::kResTypeOutfit, 128, 639, 10},
        {game::kResTypeWeapon, 128, 383, 1},       {game::kResTypeStellar, 128, 2175, 40},
        {game::kResTypeSystem, 128, 1151, 100},    {game::kResTypeNebula, 128, 159, 8},
        {game::kResTypeGovernment, 128, 383, 0},   {game::kResTypeFleet, 128, 383, 1},
        {game::kResTypeDude, 128, 639, 88},        {game::kResTypeAsteroid, 128, 143, 2},
        {game::kResTypeImpact, 128, 191, 6},       {game::kResTypeMission, 128, 1127, 3},
        {game::kResTypePersonality, 128, 1151, 4}, {game::kResTypeCron, 128, 639, 5},
        {game::kResTypeDisaster, 128, 383, 6},     {game::kResTypeJunk, 128, 255, 7},
        {game::kResTypeRank, 128, 255, 8},
    };
    kit::QarnWriter writer;
    for (const TypeIds& t : types) {
        for (const std::int16_t id : {t.first, t.last, static_cast<std::int16_t>(t.last + 1)}) {
            writer.Add(t.type, id, Filler(t.size), "Name " + std::to_string(id) + " ;note");
        }
    }
    // Keep the last stellar listed, so that it stays loaded.
    writer.Add(game::kResTypeSystem, 300, kit::SystemWriter(kit::kSystemRecordLength).Stellar(0, 2175).Build(), "Hub");
    Install(writer);

    testkit::LogCapture capture;
    game::ScenarioTables tables;
    EXPECT_TRUE(game::Scenario_LoadTables(tables, nullptr, true));

    EXPECT_EQ(capture.Lines(),
              std::vector<std::string>{SummaryLine({2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2})});
    EXPECT_EQ(tables.ship_classes[767].name, "Name 895");
    EXPECT_EQ(tables.outfits[511].name, "Name 639");
    EXPECT_EQ(tables.weapons[0].name, "Name 128");
    EXPECT_EQ(tables.stellars[2047].name, "Name 2175");
    EXPECT_TRUE(tables.stellars[2047].loaded);
    EXPECT_FALSE(tables.stellars[0].loaded);  // found, but listed by no system
    EXPECT_TRUE(tables.systems[1023].present);
    EXPECT_EQ(tables.systems[1023].name, "Name 1151");
    EXPECT_FALSE(tables.systems[1024].present);
    EXPECT_TRUE(tables.governments[255].loaded);
    EXPECT_EQ(tables.governments[255].name, "Name 383");
    EXPECT_TRUE(tables.dude_defs[511].loaded);
    EXPECT_TRUE(tables.missions[999].loaded);
    EXPECT_EQ(tables.missions[999].name, "Name 1127");
    EXPECT_EQ(tables.personalities[1023].name, "Name 1151");
    EXPECT_TRUE(tables.crons[511].loaded);
    EXPECT_TRUE(tables.disasters[255].loaded);
    EXPECT_EQ(tables.disasters[255].name, "Name 383");
    EXPECT_TRUE(tables.junk_defs[127].loaded);
    EXPECT_EQ(tables.junk_defs[127].name, "Name 255");
    EXPECT_TRUE(tables.ranks[127].loaded);
    EXPECT_EQ(tables.ranks[127].name, "Name 255");
    EXPECT_EQ(tables.ranks[127].number, 127);
    EXPECT_EQ(tables.ranks[5].number, 5);
    EXPECT_FALSE(tables.ranks[5].loaded);
    EXPECT_EQ(tables.asteroid_types.size(), 128u);
    EXPECT_EQ(tables.asteroid_types[16], game::AsteroidType{});
    // Fleets, dudes, nebulae, timed events, asteroids and impact effects keep no resource name,
    // which their records have no field for; the name-carrying records above got theirs cut.
}

TEST_F(ScenarioLoadTest, ShipClassesWithoutWeaponsFillEveryTableButReturnFalse) {
    kit::QarnWriter writer;
    writer.Add(game::kResTypeShip, 128, Filler(100), "Shuttle");
    Install(writer);

    game::ScenarioTables tables;
    EXPECT_FALSE(game::Scenario_LoadTables(tables, nullptr, true));
    game::ScenarioTables expected;
    game::Scenario_ResetTables(expected);
    game::Scenario_GroupPersonalities(expected);
    game::Outfit_GroupByText(expected.outfits);
    // The class itself is parsed from its zero bytes; every other slot keeps its default.
    EXPECT_EQ(tables.ship_classes[0].name, "Shuttle");
    EXPECT_EQ(tables.ship_classes[0].sprite_share_index, 0);
    expected.ship_classes[0] = tables.ship_classes[0];
    EXPECT_TRUE(tables == expected);

    writer.Add(game::kResTypeWeapon, 200, Filler(2), "Blaster");
    sandbox_.WriteCore(writer.Build());
    game::ResourceDb::ResetForTesting();
    EXPECT_TRUE(game::Scenario_LoadTables(tables, nullptr, true));
}

TEST_F(ScenarioLoadTest, WithoutArchivesEveryTableHoldsDefaults) {
    sandbox_.MakeFolder("install/Tesk Files");
    sandbox_.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();
    testkit::LogCapture capture;

    game::ScenarioTables tables;
    tables.missions.resize(3);
    tables.missions[2].loaded = true;
    EXPECT_FALSE(game::Scenario_LoadTables(tables, nullptr, false));
    game::ScenarioTables expected;
    game::Scenario_ResetTables(expected);
    game::Scenario_GroupPersonalities(expected);
    game::Outfit_GroupByText(expected.outfits);
    EXPECT_TRUE(tables == expected);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{SummaryLine(std::vector<int>(17, 0))});
}

TEST_F(ScenarioLoadTest, ASecondLoadGivesTheSameTables) {
    kit::QarnWriter writer;
    scenario_test::AddGalaxy(writer);
    writer.Add(game::kResTypeShip, 128, Filler(100), "Shuttle");
    writer.Add(game::kResTypeWeapon, 128, Filler(100), "Blaster");
    writer.Add(game::kResTypePersonality, 128, Filler(400), "Vex");
    Install(writer);

    std::mt19937 engine(42);
    game::ScenarioTables first;
    ASSERT_TRUE(game::Scenario_LoadTables(first, &engine, true));
    game::ScenarioTables second = first;
    second.systems[3].links.fill(0);
    second.stellars[74].loaded = true;
    second.personalities[0].group_index = 9;
    second.impact_effects[1].factor = 0.5f;
    ASSERT_TRUE(game::Scenario_LoadTables(second, &engine, true));
    EXPECT_TRUE(first == second);
}

TEST_F(ScenarioLoadTest, PersonalitiesThatShareANameShareTheFirstOnesGroup) {
    kit::QarnWriter writer;
    const std::vector<std::pair<std::int16_t, std::string>> personalities = {
        {128, "Vex"}, {129, "Ada"}, {131, "Vex ;the second"}, {132, ""}, {133, ";only a comment"}, {140, "Ada"},
    };
    for (const auto& [id, name] : personalities)
        writer.Add(game::kResTypePersonality, id, Filler(384), name);
    Install(writer);

    game::ScenarioTables tables;
    game::Scenario_LoadTables(tables, nullptr, true);
    struct Expected {
        std::size_t slot;
        std::int16_t group;
    };
    for (const Expected e : {Expected{0, 0}, Expected{1, 1}, Expected{2, 2}, Expected{3, 0}, Expected{4, 4},
                             Expected{5, 5}, Expected{12, 1}, Expected{1023, 1023}}) {
        EXPECT_EQ(tables.personalities[e.slot].group_index, e.group) << "slot " << e.slot;
    }
}

TEST(ScenarioMissionCheckTest, ShipGroupsAreCheckedAgainstTheDudeTable) {
    struct Case {
        std::int16_t dude;
        std::int16_t count;
        const char* line;  // nullptr: nothing logged
    };
    const std::vector<Case> cases = {
        {0, 0, nullptr},
        {0, 1, "sn 128: ship dude 0x0 out of range (count 1) and target_ship_count/max > 0"},
        {-1, 0, nullptr},
        {-1, 3, "sn 128: ship dude -0x1 out of range (count 3) and target_ship_count/max > 0"},
        {127, -2, nullptr},
        {640, 5, "sn 128: ship dude 0x280 out of range (count 5) and target_ship_count/max > 0"},
        {128, 0, nullptr},                                            // loaded
        {129, 0, "sn 128: ship dude 0x81 names an empty dude def"},   // too short, whatever the count
        {639, 1, "sn 128: ship dude 0x27f names an empty dude def"},  // absent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dude " + std::to_string(c.dude) + " count " + std::to_string(c.count));
        testkit::TempInstallRoot sandbox;
        kit::QarnWriter writer;
        writer.Add(kit::DudeWriter::Type(), 128, kit::DudeWriter(200).Build());
        writer.Add(kit::DudeWriter::Type(), 129, kit::DudeWriter(87).Build());
        writer.Add(kit::MissionWriter::Type(), 128, kit::MissionWriter(76).SecondShipGroup(c.dude, c.count).Build());
        sandbox.WriteCore(writer.Build());
        sandbox.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();

        testkit::LogCapture capture;
        game::ScenarioTables tables;
        game::Scenario_LoadTables(tables, nullptr, true);
        std::vector<std::string> warnings;
        for (const game::LogEntry& entry : capture.Entries()) {
            if (entry.level == game::kLogWarn)
                warnings.push_back(entry.text);
        }
        if (c.line == nullptr) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            // The first group (dude 0, count 0) of the same mission stays silent.
            EXPECT_EQ(warnings, std::vector<std::string>{std::string("m\xEF") + c.line});
        }
    }
}

TEST_F(ScenarioLoadTest, LocatorsAreCheckedOnlyInsideTheStellarIds) {
    kit::QarnWriter writer;
    writer.Add(kit::StellarWriter::Type(), 2175, kit::StellarWriter(10).Build());  // found, listed by none
    const std::vector<std::pair<std::int16_t, std::int16_t>> locators = {
        {2175, 127},
        {2176, -1},
        {128, 0},
        {5000, -300},
    };
    std::int16_t id = 128;
    for (const auto& [travel, back] : locators) {
        writer.Add(kit::MissionWriter::Type(), id++,
                   kit::MissionWriter(40)
                       .TravelLocator(travel)
                       .ReturnLocator(back)
                       .ShipGroup(0, 0)
                       .SecondShipGroup(-1, 0)
                       .Build());
    }
    Install(writer);

    testkit::LogCapture capture;
    game::ScenarioTables tables;
    game::Scenario_LoadTables(tables, nullptr, true);
    std::vector<std::string> warnings;
    for (const game::LogEntry& entry : capture.Entries()) {
        if (entry.level == game::kLogWarn)
            warnings.push_back(entry.text);
    }
    const std::vector<std::string> expected = {
        "m\xEF"
        "sn 128: locator 0x87f names an undefined stellar",
        "m\xEF"
        "sn 130: locator 0x80 names an undefined stellar",
    };
    EXPECT_EQ(warnings, expected);
}

// The references of a fork, and the records of a QARN map, may all name one resource's data: a
// file of little more than that one resource would then fill every slot of a table, and each
// slot's record would hold its own texts of it. The records of a load hold no more bytes than the
// archives: the first is read, the rest left out with a warning, and the load holds about what the
// file holds.
TEST(ScenarioSharedDataTest, RecordsThatShareOneResourcesDataAreLeftOutPastTheArchivesSize) {
    struct Case {
        bool qarn;                   // else a resource fork
        std::vector<ResType> types;  // every slot of each, all sharing the one resource
        std::size_t slots;
        std::size_t resource_size;  // more than the rest of the file, so that its first record fills the budget
        std::string counted;        // in the summary line, with the blank before it and the comma after
        std::string warning;
    };
    constexpr std::size_t kSmall = 64 * 1024;
    constexpr std::size_t kLarge = 1024 * 1024;  // a QARN map takes 266 bytes a record
    const std::vector<Case> cases = {
        // The shän is not a record of its own: every class reads it where it lies.
        {false, {game::kResTypeShip, game::kResTypeShan}, game::kShipClassSlots, kSmall, " 1 ships,", "767 records"},
        {false, {game::kResTypeStellar}, game::kStellarSlots, kSmall, " 1 stellars,", "2047 records"},
        {false, {game::kResTypeMission}, game::kMissionSlots, kSmall, " 1 missions,", "999 records"},
        {false, {game::kResTypePersonality}, game::kPersonalitySlots, kSmall, " 1 personalities,", "1023 records"},
        {true, {game::kResTypeStellar}, 100, kLarge, " 1 stellars,", "99 records"},
    };
    // The empty tables take about 6 MB and the opened archive twice its size; a copy of the resource
    // for each slot takes 48 MB and more (the resource is zeros, so that its texts are empty).
    constexpr std::size_t kHeapLimit = 32 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted + (c.qarn ? " in a QARN archive" : " in a fork"));
        testkit::TempDir dir;
        const Bytes resource(c.resource_size, 0);
        const fs::path core = dir / "install" / "Tesk.rez";
        if (c.qarn) {
            kit::QarnWriter qarn;
            qarn.Add(c.types.front(), game::kFirstScenarioId, resource, "First");
            for (std::size_t slot = 1; slot < c.slots; ++slot) {
                // Region 1 holds the first record's data; each record's own region stays empty.
                qarn.Add(kit::QarnResource{c.types.front(),
                                           static_cast<std::int16_t>(game::kFirstScenarioId + static_cast<int>(slot)),
                                           {}, {}, 1u});
            }
            qarn.WriteTo(core);
        } else {
            kit::ForkWriter fork;
            fork.Add(c.types.front(), game::kFirstScenarioId, resource, "First");
            for (const ResType type : c.types) {
                for (std::size_t slot = type == c.types.front() ? 1 : 0; slot < c.slots; ++slot) {
                    kit::ForkResource shared;
                    shared.type = type;
                    shared.id = static_cast<std::int16_t>(game::kFirstScenarioId + static_cast<int>(slot));
                    shared.data_offset = 0;  // the first resource's data
                    fork.Add(std::move(shared));
                }
            }
            fork.WriteTo(core);
        }

        testkit::ChildOptions options;
        options.arguments = {(dir / "install").string()};
        options.environment["XDG_DATA_HOME"] = (dir / "xdg").string();
        const testkit::ChildResult result = testkit::RunChild(testkit::HelperPath("kt_scenario_heap_child"), options);
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_NE(result.standard_error.find("scenario tables loaded: "), std::string::npos) << result.standard_error;
        EXPECT_NE(result.standard_error.find(c.counted), std::string::npos) << result.standard_error;
        EXPECT_NE(result.standard_error.find("[WARN] scenario tables: " + c.warning + " left out"), std::string::npos)
            << result.standard_error;
        std::size_t peak = 0;
        ASSERT_EQ(std::sscanf(result.standard_output.c_str(), "peak %zu", &peak), 1) << result.standard_output;
        EXPECT_LT(peak, kHeapLimit);
    }
}

}  // namespace
