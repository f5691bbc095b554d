// Pilot files: a save that reopens through the marker as the same pilot, the loader's repairs and
// edge cases, its draws in order, the marker's refusals, and a save that fails at every step of
// the file replacement without losing the old pilot.
#include "pilot/pilot_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "core/file_replace.hpp"
#include "kit/pilot_file_writer.hpp"
#include "pilot/pilot_record.hpp"
#include "pilot/pilot_record_fixture.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_install_root.hpp"

namespace {

namespace fs = std::filesystem;
using game::GameState;

// Takes a view rather than a C string so that NUL characters inside the text are copied too; the
// marker tests need this, since a marker's path ends at a NUL.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A scenario with a retired class 0, defined classes 1 and 2, outfits, weapons, junk, ranks and
// two systems, each listing one stellar in play.
game::ScenarioTables SmallScenario() {
    // Resource ids start at 128 and indexes at 0, so id 128 becomes class, outfit or system 0 and
    // id 130 becomes class 2. Tests write indexes into pilot files but build the tables by id.
    testkit::TablesBuilder tables;
    // The tech level of -9999 is what makes class 0 retired. The record exists, yet the loader
    // refuses it as a saved class and passes over it when it looks for a substitute.
    tables.Ship(128, "Retired").tech_level = -9999;
    // Three sets give a player flying this class set index 2, the last of 0 to 2, which the escort
    // test checks.
    tables.Ship(129, "Shuttle").animation_sets = 3;
    tables.Ship(130, "Fighter").sprite_flags = 0x80;
    tables.Outfit(128, "Scanner");
    tables.Outfit(129, "Cargo Pod");
    tables.Weapon(128, "Laser");
    tables.Junk(128, "Relics");
    tables.Rank(128, "Cadet");
    game::StarSystem& first = tables.System(128, "Home");
    first.x = 10;
    first.y = -20;
    // The stellars are crossed on purpose: system 0 lists stellar index 1 (id 129) and system 1
    // lists stellar index 0. A loader that mixed up system and stellar indexes would put the pilot
    // in the wrong system. Start stellar 1 therefore means Harbour at (-400, 250) in system 0,
    // Home.
    first.stellars[0] = 129;
    game::StarSystem& second = tables.System(129, "Away");
    second.x = 300;
    second.y = 40;
    second.stellars[0] = 128;
    game::Stellar& away = tables.Stellar(128, "Outpost");
    away.x = 700;
    away.y = -300;
    game::Stellar& home = tables.Stellar(129, "Harbour");
    home.x = -400;
    home.y = 250;
    tables.FinishGalaxy();
    return tables.Take();
}

// A file whose fleet entries are all empty (the writer's zeros would name class 0).
kit::PilotFileWriter CleanWriter(kit::PilotByteOrder order = kit::PilotByteOrder::Little) {
    // The three lists hold 64 entries of two bytes, so entry i lies at its list's start plus 2 *
    // i. Class numbers start at 0, which leaves -1 to mean an empty entry. Tests that expect a
    // result of 0 rely on this, because a fighter entry of 0 names the retired class and alone
    // turns the load into a repaired one.
    kit::PilotFileWriter writer(order);
    for (std::size_t i = 0; i < 64; ++i) {
        writer.Block1().I16(kit::kPilotEscortsAt + 2 * i, -1).I16(kit::kPilotFightersAt + 2 * i, -1);
        writer.Block1().I16(kit::kPilotVariantsAt + 2 * i, -1);
    }
    return writer;
}

// Gives every test its own install root, pilots folder and log capture. Tests write pilot files
// with the writer or through a real save, then load them and look at the game state, the marker
// and the log.
class PilotFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = game::Pilot_GetPilotsFolder().value_or(fs::path());
        ASSERT_FALSE(folder.empty());
        // A fatal failure here keeps the test body from running, so no test writes into a pilots
        // folder outside the temporary root.
        ASSERT_EQ(folder, install.Support() / "Pilots");
    }
    // The replacement hook outlives the test that set it. It must be cleared here, because one
    // hook captures a local counter by reference and that counter is gone once the test body
    // returns.
    void TearDown() override { game::File_SetReplaceFaultForTesting({}); }

    // Passing false leaves the scenario tables as a new game state has them, for tests that fill
    // in their own.
    std::unique_ptr<GameState> FreshGame(bool with_scenario = true) {
        auto game = std::make_unique<GameState>();
        if (with_scenario) {
            game->scenario = SmallScenario();
        }
        return game;
    }

    // Writes the file directly, without the save code, so the marker stays untouched until the
    // game itself loads or saves a pilot.
    fs::path WritePilot(std::string_view name, const kit::PilotFileWriter& writer) const {
        const fs::path path = folder / name;
        testkit::WriteFile(path, writer.Build());
        return path;
    }

    fs::path Marker() const { return folder / "Last Pilot"; }

    // Constructed with the fixture, before SetUp asks the game for its pilots folder, so that the
    // folder is found inside this root.
    testkit::TempInstallRoot install;
    fs::path folder;
    testkit::LogCapture log;
};

TEST_F(PilotFilesTest, SavedPilotReopensThroughTheMarkerWithEveryStoredMember) {
    // One ship class with a hold for the cargo and no other tables: nothing is repaired and
    // nothing gated, so every stored member comes back.
    const auto saved = FreshGame(false);
    // The record is filled from a fixed seed and applied first; the assignments after it overwrite
    // the members that need known values. Applying it later would undo them.
    const auto record = pilot_test::RandomStoredRecord(7);
    game::PilotRecord_ApplyToGame(*record, *saved);
    saved->scenario.ship_classes.resize(1);
    saved->scenario.ship_classes[0].name = "Hauler";
    saved->scenario.ship_classes[0].cargo_space = 5000;
    saved->player->ship_class_id = 0;
    saved->pilot = "Ann";
    // The fraction tells truncation from rounding: the comparison below expects 123, where
    // rounding would give 124.
    saved->player->fuel_points = 123.75f;
    // The bins add up to 35 and the junk set below adds 7, so the cargo stays far under the hold
    // of 5000 and gives the loader nothing to cut back.
    saved->bins = {10, 0, 20, 0, 0, 5};
    saved->junk.fill(0);
    saved->junk[3] = 7;
    ASSERT_TRUE(game::Pilot_Save(folder, *saved, 5));

    EXPECT_TRUE(fs::is_regular_file(folder / "Ann.plt"));
    const std::string marker = testkit::ReadFileText(Marker());
    EXPECT_EQ(marker, (folder / "Ann.plt").string() + std::string(1, '\0'));
    EXPECT_TRUE(log.Contains(fmt::format("[DEBUG] pilot save: wrote {} bytes to '{}'",
                                         fs::file_size(folder / "Ann.plt"), (folder / "Ann.plt").string())));

    const auto loaded = FreshGame(false);
    // The loading game needs the same class table, or saved class 0 would be undefined there and
    // the load would count as repaired.
    loaded->scenario.ship_classes = saved->scenario.ship_classes;
    EXPECT_EQ(game::Pilot_OpenLast(*loaded), 0);
    // Both games are captured into the same record type, so one member-by-member comparison covers
    // everything. The lines that follow first level out the known differences, either by giving
    // the expected record the stored form or by copying a value the file does not carry.
    const auto before = std::make_unique<game::PilotRecord>(game::PilotRecord_CaptureFromGame(*saved));
    const auto after = std::make_unique<game::PilotRecord>(game::PilotRecord_CaptureFromGame(*loaded));
    before->fuel = 123.0f;  // the file keeps whole units of fuel
    // Members the file does not store, or that the loader sets afresh for an active mission.
    after->shield = before->shield;
    after->position = before->position;  // without the stellar, the place the reset gave
    for (std::size_t slot = 0; slot < game::kMissionSlotCount; ++slot) {
        // The file keeps each mission's block with the slot's members written over it.
        const std::vector<std::uint8_t> block = pilot_test::StoredMissionBlock(before->missions[slot]);
        std::copy(block.begin(), block.end(), before->missions[slot].raw_definition.begin());
        // Only active slots are excused. The loader sets their deadline and auxiliary ship members
        // anew, the spawn countdown from a random draw, so these are copied across before
        // comparing. An inactive slot must come back exactly as it was saved.
        if (after->mission_status[slot].active) {
            after->mission_status[slot].deadline = before->mission_status[slot].deadline;
            game::MissionSlot& a = after->missions[slot];
            const game::MissionSlot& b = before->missions[slot];
            a.aux_spawn_countdown = b.aux_spawn_countdown;
            a.aux_ships_spawned = b.aux_ships_spawned;
            a.aux_ships_remaining = b.aux_ships_remaining;
            a.ship_display_name = b.ship_display_name;
            a.ship_display_subtitle = b.ship_display_subtitle;
        }
    }
    // Comparing a list of names with an empty list makes a failure print which members differ.
    EXPECT_EQ(pilot_test::DifferingMembers(*before, *after), std::vector<std::string>{});
    // A pilot saved without escorts comes back without them.
    EXPECT_TRUE(std::none_of(loaded->ships.begin() + 1, loaded->ships.end(),
                             [](const game::Ship& ship) { return ship.in_use; }));
    EXPECT_EQ(loaded->pilot, "Ann");
    EXPECT_EQ(loaded->launch_greeting_counter, 32767);
}

TEST_F(PilotFilesTest, FileNameUpToItsFirstDotNamesThePilotAndTheSaveUsesIt) {
    // Two dots separate the rules: cutting at the last dot would name the pilot "Ann.b", cutting
    // at the first gives "Ann". The marker keeps the path that was loaded, while the next save
    // goes to "Ann.plt", a different file.
    const fs::path path = WritePilot("Ann.b.plt", CleanWriter().StartStellar(1).ShipClass(1));
    const auto game = FreshGame();
    EXPECT_EQ(game::Pilot_LoadFile(path, *game), 0);
    EXPECT_EQ(game->pilot, "Ann");
    EXPECT_EQ(testkit::ReadFileText(Marker()), path.string() + std::string(1, '\0'));
    ASSERT_TRUE(game::Pilot_Save(folder, *game, 1));
    EXPECT_TRUE(fs::is_regular_file(folder / "Ann.plt"));
}

TEST_F(PilotFilesTest, RelativeMarkerNamesAFileOfThePilotsFolder) {
    WritePilot("Ann.plt", CleanWriter().StartStellar(1).ShipClass(1).Credits(4321));
    // The path ends at the first NUL, so "trailing" must be ignored.
    testkit::WriteFile(Marker(), Bytes(std::string("Ann.plt") + '\0' + "trailing"));
    testkit::TempDir elsewhere;
    // With the working directory elsewhere, "Ann.plt" can be found only by resolving it against
    // the pilots folder. The guard is declared after the directory and so is destroyed before it.
    testkit::WorkingDirectoryGuard cwd(elsewhere.Path());
    const auto game = FreshGame();
    EXPECT_EQ(game::Pilot_OpenLast(*game), 0);
    EXPECT_EQ(game->pilot, "Ann");
    EXPECT_EQ(game->player->credits, 4321);
}

TEST_F(PilotFilesTest, MarkersThatNameNoPilotOfTheFolderOpenNothing) {
    // This is a well-formed pilot, as is the one in the folder. A refusal in the cases below must
    // therefore come from the marker or the place it names, not from the pilot's contents.
    const fs::path outside = install.Sandbox() / "outside" / "Bob.plt";
    testkit::WriteFile(outside, CleanWriter().ShipClass(1).Build());
    WritePilot("Ann.plt", CleanWriter().ShipClass(1));
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Where possible, a case breaks a single rule. The linked marker holds a good path, so only
    // being a link can refuse it. The oversized one reads "Ann.plt" up to its first NUL, so only
    // its 70007 bytes, against a limit of 65536, can refuse it.
    const std::vector<Case> cases = {
        {"missing", [] {}},
        {"one NUL", [&] { testkit::WriteFile(Marker(), Bytes(std::string(1, '\0'))); }},
        {"empty", [&] { testkit::WriteFile(Marker(), std::string_view()); }},
        {"a folder", [&] { fs::create_directories(Marker()); }},
        {"a link to a good marker",
         [&] {
             const fs::path real = install.Sandbox() / "real marker";
             testkit::WriteFile(real, Bytes((folder / "Ann.plt").string()));
             fs::create_symlink(real, Marker());
         }},
        {"a path outside the folder", [&] { testkit::WriteFile(Marker(), Bytes(outside.string())); }},
        {"a relative path out of the folder", [&] { testkit::WriteFile(Marker(), Bytes("../../outside/Bob.plt")); }},
        {"a pilot link out of the folder",
         [&] {
             fs::create_symlink(outside, folder / "Link.plt");
             testkit::WriteFile(Marker(), Bytes("Link.plt"));
         }},
        {"over 64 KiB", [&] { testkit::WriteFile(Marker(), Bytes("Ann.plt" + std::string(70000, '\0'))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One case makes the marker a folder and another a link, so this must remove any kind of
        // entry. It deletes a link itself, not its target.
        fs::remove_all(Marker());
        fs::remove(folder / "Link.plt");
        c.make();
        const auto game = FreshGame();
        // The name and credits are set to recognisable values to show that a refused marker is
        // found out before the game state is reset.
        game->player->credits = 77;
        game->pilot = "Previous";
        EXPECT_EQ(game::Pilot_OpenLast(*game), game::kPilotUnreadable);
        EXPECT_EQ(game->pilot, "Previous");  // nothing was reset
        EXPECT_EQ(game->player->credits, 77);
    }
}

TEST_F(PilotFilesTest, FilesThatAreNoPilotAreUnreadable) {
    const auto game = FreshGame();
    EXPECT_EQ(game::Pilot_LoadFile(folder / "missing.plt", *game), game::kPilotUnreadable);
    testkit::WriteFile(folder / "empty.plt", std::string_view());
    EXPECT_EQ(game::Pilot_LoadFile(folder / "empty.plt", *game), game::kPilotUnreadable);
    fs::create_directories(folder / "folder.plt");
    EXPECT_EQ(game::Pilot_LoadFile(folder / "folder.plt", *game), game::kPilotUnreadable);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A loader
    // that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((folder / "fifo.plt").c_str(), 0600), 0);
    EXPECT_EQ(game::Pilot_LoadFile(folder / "fifo.plt", *game), game::kPilotUnreadable);  // and does not block
    const fs::path huge = WritePilot("huge.plt", kit::PilotFileWriter());
    // One byte over the limit is the smallest size that must be refused.
    fs::resize_file(huge, game::kPilotFileMaxBytes + 1);  // sparse: no disk used
    EXPECT_EQ(game::Pilot_LoadFile(huge, *game), game::kPilotUnreadable);
    // None of the failed loads above may have named a pilot or written a marker.
    EXPECT_TRUE(game->pilot.empty());
    EXPECT_FALSE(fs::exists(Marker()));
    // A link to a pilot file is followed.
    const fs::path real = WritePilot("Real.plt", CleanWriter().ShipClass(1));
    fs::create_symlink(real, folder / "Linked.plt");
    EXPECT_EQ(game::Pilot_LoadFile(folder / "Linked.plt", *game), 0);
    // The name comes from the link, not from the file it leads to.
    EXPECT_EQ(game->pilot, "Linked");
}

TEST_F(PilotFilesTest, UndefinedClassOutfitWeaponJunkAndRankAreRepaired) {
    kit::PilotFileWriter writer = CleanWriter();
    writer.StartStellar(1).ShipClass(7);  // class 7 has no record
    // Each table gets one entry with a record and one without: outfits 0 and 5, weapons 0 and 9,
    // junk 0 and 3, ranks 0 and 4. The first of each pair must survive, which shows that the
    // repair clears single entries and not the whole list.
    writer.Block1().I16(kit::kPilotOutfitsAt + 2 * 0, 2).I16(kit::kPilotOutfitsAt + 2 * 5, 3);
    writer.Block1().I16(kit::kPilotWeaponCountsAt + 2 * 0, 1).I16(kit::kPilotWeaponAmmoAt + 2 * 9, 4);
    writer.Block2().I16(kit::kPilotJunkAt + 2 * 0, 6).I16(kit::kPilotJunkAt + 2 * 3, 8);
    writer.Block2().I16(kit::kPilotRanksAt + 2 * 0, 1).I16(kit::kPilotRanksAt + 2 * 4, 1);
    const fs::path path = WritePilot("Ann.plt", writer);
    const auto game = FreshGame();
    EXPECT_EQ(game::Pilot_LoadFile(path, *game), game::kPilotLoadRepaired);
    EXPECT_EQ(game->player->ship_class_id, 1);  // the first class that is not retired
    EXPECT_TRUE(log.Contains(
        "[WARN] pilot load: saved ship class 7 (resource 0x87) is not defined; substituting class 1 'Shuttle' and "
        "reporting repairs (an unavailable plugin is a likely cause)"));
    EXPECT_EQ(game->outfit_counts[0], 2);
    EXPECT_EQ(game->outfit_counts[5], 0);
    EXPECT_EQ(game->player->weapon_banks[0].mounted, 1);
    EXPECT_EQ(game->player->weapon_banks[9].ammo, 0);
    EXPECT_EQ(game->junk[0], 6);
    EXPECT_EQ(game->junk[3], 0);
    EXPECT_TRUE(game->scenario.ranks[0].held);
    EXPECT_FALSE(game->scenario.ranks[4].held);
    // The marker follows a repaired load too.
    EXPECT_TRUE(fs::is_regular_file(Marker()));
}

TEST_F(PilotFilesTest, EachRepairAloneMakesTheLoadRepaired) {
    struct Case {
        const char* what;
        std::function<void(kit::PilotFileWriter&)> edit;
    };
    // The unedited file loads with result 0, so each edit alone accounts for the repaired result.
    // Outfit 511 is the last of 512. The escort entry 1009 is class 9 with the 1000 added that
    // marks a hired escort, so the class has to be checked after taking the 1000 off.
    const std::vector<Case> cases = {
        {"retired class", [](kit::PilotFileWriter& w) { w.ShipClass(0); }},
        {"undefined outfit", [](kit::PilotFileWriter& w) { w.Block1().I16(kit::kPilotOutfitsAt + 2 * 511, 1); }},
        {"undefined escort", [](kit::PilotFileWriter& w) { w.Block1().I16(kit::kPilotEscortsAt, 1000 + 9); }},
        {"retired fighter", [](kit::PilotFileWriter& w) { w.Block1().I16(kit::kPilotFightersAt, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit::PilotFileWriter writer = CleanWriter();
        writer.StartStellar(1).ShipClass(1);
        c.edit(writer);
        const auto game = FreshGame();
        EXPECT_EQ(game::Pilot_LoadFile(WritePilot("Ann.plt", writer), *game), game::kPilotLoadRepaired);
    }
}

TEST_F(PilotFilesTest, EscortsAndFightersFlyAgainWithTheirMarksAndVariants) {
    kit::PilotFileWriter writer;
    writer.StartStellar(1).ShipClass(1);
    // An entry of 1000 or more is a hired escort: 1002 becomes class 2 with the hired flag set.
    // The lists below run parallel by entry, with the upgrade and sell marks belonging to the
    // escort and the variant to the fighter of the same entry.
    const std::vector<std::int16_t> escorts = {1, 1002, 2};
    const std::vector<std::int16_t> upgrade = {1, 0, 0};
    const std::vector<std::int16_t> sell = {0, 0, 1};
    const std::vector<std::int16_t> fighters = {2, 2};
    const std::vector<std::int16_t> variants = {-1, 3};
    for (std::size_t i = 0; i < 64; ++i) {
        writer.Block1().I16(kit::kPilotEscortsAt + 2 * i, i < escorts.size() ? escorts[i] : -1);
        writer.Block1().I16(kit::kPilotFightersAt + 2 * i, i < fighters.size() ? fighters[i] : -1);
        writer.Block1().I16(kit::kPilotUpgradeMarksAt + 2 * i, i < upgrade.size() ? upgrade[i] : 0);
        writer.Block1().I16(kit::kPilotSellMarksAt + 2 * i, i < sell.size() ? sell[i] : 0);
        writer.Block1().I16(kit::kPilotVariantsAt + 2 * i, i < variants.size() ? variants[i] : -1);
    }
    const auto game = FreshGame();
    ASSERT_EQ(game::Pilot_LoadFile(WritePilot("Ann.plt", writer), *game), 0);

    struct Seen {
        std::int16_t ship_class;
        std::int16_t behavior;
        bool recovery;
        bool upgrade;
        bool sell;
        std::int16_t variant;
        std::int16_t set_index;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // Slot 0 is the player, whom the ships found here must follow as their squad leader.
    for (std::size_t slot = 1; slot < game::kShipSlotCount; ++slot) {
        const game::Ship& ship = game->ships[slot];
        if (ship.in_use) {
            seen.push_back({ship.ship_class_id, ship.ai_behavior_code, ship.hired_escort, ship.escort_upgrade_requested,
                            ship.escort_sell_requested, ship.government_variant, ship.set_index});
            EXPECT_EQ(ship.squad_leader_ship_slot, 0);
        }
    }
    const std::int16_t escort = game::AiCode(game::AiBehavior::Escort);
    // Read from a new ship, so the expected list holds whatever the default is. Escorts and the
    // fighter with variant -1 keep it; only the second fighter takes the stored 3.
    const std::int16_t fresh_variant = game::Ship{}.government_variant;
    // Slots fill in file order, escort then fighter of each entry. Class 2 shares the player's
    // animation set (2 = three sets - 1); class 1 does not.
    const std::vector<Seen> expected = {
        {1, escort, false, true, false, fresh_variant, 0}, {2, 5, false, false, false, fresh_variant, 2},
        {2, escort, true, false, false, fresh_variant, 2}, {2, 5, false, false, false, 3, 2},
        {2, escort, false, false, true, fresh_variant, 2},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(game->player->set_index, 2);
}

TEST_F(PilotFilesTest, NoStellarInPlayKeepsTheResetPlaceAndDrawsNothingForIt) {
    const auto game = FreshGame();
    for (game::Stellar& stellar : game->scenario.stellars) {
        stellar.loaded = false;
    }
    game->player->pos_x = 50.0f;
    game->player->pos_y = 50.0f;
    game->player->heading = 0.0f;
    // Copied before the load, so that it can be advanced by the expected draws and compared with
    // the engine the load leaves behind.
    std::mt19937 expected = game->random;
    // Only an older, scrambled file can hold a negative start stellar.
    kit::PilotFileWriter writer = CleanWriter(kit::PilotByteOrder::Big);
    const kit::PilotKeyConstants key = {game::kPilotKeyStream.start, game::kPilotKeyStream.step,
                                        game::kPilotKeyStream.mix};
    // Scrambling comes last, after the fields are set, and uses the game's own key stream
    // constants so that the loader can undo it.
    writer.StartStellar(-1).ShipClass(1).Scramble(1, key).Scramble(2, key);
    EXPECT_EQ(game::Pilot_LoadFile(WritePilot("Ann.plt", writer), *game), game::kPilotLoadRepaired);
    EXPECT_EQ(game->player->pos_x, 50.0f);
    EXPECT_EQ(game->player->pos_y, 50.0f);
    EXPECT_EQ(game->player->heading, 0.0f);
    // Only the availability rolls drew.
    for (int i = 0; i < 768 * 2 + 512; ++i) {
        game::Random_UniformBelow(expected, 100);
    }
    EXPECT_EQ(game->random, expected);
}

TEST_F(PilotFilesTest, DrawsComeInTheirOrderFromTheGameEngine) {
    kit::PilotFileWriter writer = CleanWriter();
    writer.StartStellar(1).ShipClass(1);
    writer.Block1().I16(kit::kPilotExploredAt + 2 * 0, 1);  // the start stellar's system
    // Missions active in slots 2 and 5.
    for (const std::size_t slot : {std::size_t{2}, std::size_t{5}}) {
        // Status headers lie one header length apart, and a 1 in the first field makes the mission
        // active.
        writer.Block1().I16(kit::kPilotStatusHeadersAt + slot * kit::kPilotStatusHeaderLength, 1);
    }
    const auto game = FreshGame();
    game->random.seed(99);
    // A second engine with the same seed replays the load. The checks below draw from it in the
    // loader's order: heading, one countdown for each active mission, class rolls, outfit rolls.
    // Moving a check that draws would break all those after it.
    std::mt19937 expected(99);
    ASSERT_EQ(game::Pilot_LoadFile(WritePilot("Ann.plt", writer), *game), 0);

    const int degrees = game::Random_UniformBelow(expected, 360);
    // The heading is drawn in whole degrees and kept in radians, so a draw of 90 gives about
    // 1.5708.
    EXPECT_FLOAT_EQ(game->player->heading, static_cast<float>(degrees * std::numbers::pi / 180.0));
    EXPECT_EQ(game->player->pos_x, -400.0f);
    EXPECT_EQ(game->player->pos_y, 250.0f);
    EXPECT_EQ(game->player->current_system_id, 0);
    EXPECT_EQ(game->starmap_center_x, 10.0f);
    for (const std::size_t slot : {std::size_t{2}, std::size_t{5}}) {
        ASSERT_TRUE(game->mission_status[slot].active);
        // The countdown runs from 70 to 139, and the lower slot draws first.
        EXPECT_EQ(game->mission_slots[slot].aux_spawn_countdown, 70 + game::Random_UniformBelow(expected, 70));
        EXPECT_EQ(game->mission_slots[slot].aux_ships_spawned, 0);
    }
    for (std::size_t j = 0; j < 768; ++j) {
        // Each class draws its hire roll and then its availability roll, both from 1 to 100. These
        // are fatal checks because after one misplaced draw all later ones would differ too.
        ASSERT_EQ(game->class_hire_rolls[j], 1 + game::Random_UniformBelow(expected, 100)) << j;
        ASSERT_EQ(game->class_availability_rolls[j], 1 + game::Random_UniformBelow(expected, 100)) << j;
    }
    for (std::size_t k = 0; k < 512; ++k) {
        ASSERT_EQ(game->outfit_availability_rolls[k], 1 + game::Random_UniformBelow(expected, 100)) << k;
    }
    EXPECT_EQ(game->random, expected);
}

TEST_F(PilotFilesTest, AFailedReplacementKeepsTheOldPilotAndMarker) {
    const auto game = FreshGame();
    game->pilot = "Ann";
    game->player->credits = 1;
    ASSERT_TRUE(game::Pilot_Save(folder, *game, 0));
    const std::vector<std::uint8_t> old_pilot = testkit::ReadFileBytes(folder / "Ann.plt");
    const std::vector<std::uint8_t> old_marker = testkit::ReadFileBytes(Marker());
    // Changing the credits makes the next file differ from the old one, so a replacement that went
    // through would show in the bytes.
    game->player->credits = 2;
    for (const game::FileReplaceStep step :
         {game::FileReplaceStep::Open, game::FileReplaceStep::Write, game::FileReplaceStep::Close,
          game::FileReplaceStep::Verify, game::FileReplaceStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Four of the five steps log the same message, so without clearing, a line from an earlier
        // step could satisfy the check.
        log.Clear();
        // The hook makes the replacement fail at the step for which it returns true; steps before
        // that run normally.
        game::File_SetReplaceFaultForTesting([step](game::FileReplaceStep s) { return s == step; });
        EXPECT_FALSE(game::Pilot_Save(folder, *game, 0));
        const std::string path = (folder / "Ann.plt").string();
        EXPECT_TRUE(log.Contains(step == game::FileReplaceStep::Open
                                     ? "[ERROR] pilot save: could not open '" + path + "' for writing"
                                     : "[ERROR] pilot save: short write to '" + path + "'"));
        EXPECT_EQ(testkit::ReadFileBytes(folder / "Ann.plt"), old_pilot);
        EXPECT_EQ(testkit::ReadFileBytes(Marker()), old_marker);
        // Whatever step fails, no temporary file may stay behind in the pilots folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
    }
    // The pilot file replaced, then the marker's replacement fails: false, with the new pilot kept.
    int opens = 0;
    game::File_SetReplaceFaultForTesting(
        [&opens](game::FileReplaceStep s) { return s == game::FileReplaceStep::Open && ++opens == 2; });
    log.Clear();
    EXPECT_FALSE(game::Pilot_Save(folder, *game, 0));
    EXPECT_TRUE(log.Contains("[ERROR] pilot marker: could not write '" + Marker().string() + "'"));
    EXPECT_NE(testkit::ReadFileBytes(folder / "Ann.plt"), old_pilot);
    EXPECT_EQ(testkit::ReadFileBytes(Marker()), old_marker);
}

TEST_F(PilotFilesTest, NamesThatCannotBeAFileOfTheFolderAreNotSaved) {
    const auto game = FreshGame();
    // The explicit length of 3 keeps the NUL inside the last name; without it the string would end
    // at "A" and be a usable name.
    for (const std::string& name : std::vector<std::string>{std::string(), std::string("../Ann"), std::string("a/b"), std::string("A\0b", 3)}) {
        SCOPED_TRACE(name);
        log.Clear();
        game->pilot = name;
        EXPECT_FALSE(game::Pilot_Save(folder, *game, 0));
        EXPECT_TRUE(log.Contains("[ERROR] pilot save: unusable pilot name '" + name + "'"));
    }
    // A refused name leaves nothing at all in the folder, neither a pilot nor a marker.
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(install.Sandbox() / "Ann.plt"));
    // Other names are saved as they are, in the file system's encoding.
    game->pilot = "Dr. \x8A";  // a Mac OS Roman a-umlaut
    ASSERT_TRUE(game::Pilot_Save(folder, *game, 0));
    // The Mac OS Roman byte 8A is U+00E4, which UTF-8 writes as the two bytes C3 A4. The dot and
    // the space stay in the file name.
    EXPECT_TRUE(fs::is_regular_file(folder / "Dr. \xC3\xA4.plt"));
}

// The shift starts exactly at 128: 300 becomes 172, while 127 and the negative id come back
// unchanged.
TEST(StellarIdToIndexTest, IdsFrom128AreShiftedAndOthersPass) {
    EXPECT_EQ(game::Stellar_IdToIndex(128), 0);
    EXPECT_EQ(game::Stellar_IdToIndex(300), 172);
    EXPECT_EQ(game::Stellar_IdToIndex(127), 127);
    EXPECT_EQ(game::Stellar_IdToIndex(-1), -1);
}

}  // namespace
