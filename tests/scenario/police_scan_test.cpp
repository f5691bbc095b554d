// The police scan of the player's cargo and outfits, and the texts it composes.
#include "scenario/police_scan.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "law_fixture.hpp"
#include "scenario/game_random.hpp"
#include "scenario/hud_status_line.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using namespace law_test;
using game::GameState;
using game::Ship;

// Lets a scanner ship look over a player who carries forbidden goods, and checks the message,
// fine, legal record, sounds and the scanner's reaction. The scan first rules out unsuitable
// scanners and players without touching the random engine, then makes one chance draw. Mission
// cargo comes next and does not stop the later checks; then the first cargo flag leads to special
// cargo, and only when it is clear does the second lead to outfits. Goods are forbidden when their
// mask shares a bit with the government's scan mask. The earlier tests cover the fine arithmetic
// and the pieces of text that the messages are built from.
constexpr std::int32_t kMaxCredits = std::numeric_limits<std::int32_t>::max();
constexpr std::int16_t kScanMask = 0x0004;
constexpr std::size_t kIonCannon = 0;  // outfit indexes
constexpr std::size_t kBlaster = 1;
constexpr std::size_t kEmberRifle = 2;
constexpr std::size_t kSpice = 0;  // junk indexes
constexpr std::size_t kTea = 1;

// The database stays open while the returned archive lives.
std::unique_ptr<testkit::StringArchive> OpenTexts(bool with_fine_lead = true) {
    std::map<std::uint16_t, std::string> entries = {
        {286, "Your mission has failed."},
        {375, "you carry the forbidden"},
        {376, "your hold contains"},
        {377, "mission goods"},
        {378, "to be confiscated;"},
        {379, "pay the fine"},
        {393, "a"},
        {394, "an"},
    };
    if (with_fine_lead) {
        entries[380] = "Fine:";
    }
    auto archive = std::make_unique<testkit::StringArchive>();
    archive->List(game::kGameMessageListId, entries);
    archive->Open();
    return archive;
}

// A negative fine is a percentage of the player's credits, rounded down to whole hundreds but
// never below 1.
TEST(ScanTextTest, PercentFine) {
    struct Case {
        std::int16_t fine;
        std::int32_t credits;
        std::int32_t expected;
    };
    // 10% of 123456 is 12345.6, which becomes 12300. 5% of 1999 is just under 100, so nothing is
    // left of it and the minimum of 1 applies.
    const std::vector<Case> cases = {
        {-5, 2000, 100},
        {-5, 1999, 1},  // no whole hundred: the minimum
        {-10, 123456, 12300},
        {-100, 0, 1},
        {-100, -5000, 1},
        {-32768, kMaxCredits, kMaxCredits},  // saturates instead of wrapping
        {-1, kMaxCredits, 21474800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Law_PercentFine(c.fine, c.credits), c.expected) << c.fine << "% of " << c.credits;
    }
}

TEST(ScanTextTest, CreditAmounts) {
    struct Case {
        std::int32_t amount;
        bool with_lead;
        const char* expected;
    };
    // The plural starts at 2; zero and negative amounts take the singular. The text is appended to
    // what is already there, with a space in front, so without the lead two spaces remain.
    const std::vector<Case> cases = {
        {1, true, "x Fine: 1 credit."},           {0, true, "x Fine: 0 credit."},
        {-7, true, "x Fine: -7 credit."},         {2, true, "x Fine: 2 credits."},
        {12345, true, "x Fine: 12,345 credits."}, {kMaxCredits, true, "x Fine: 2,147,483,647 credits."},
        {12345, false, "x  12,345 credits."},  // the missing entry leaves its place empty
    };
    for (const Case& c : cases) {
        const auto texts = OpenTexts(c.with_lead);
        std::string text = "x";
        game::Text_AppendCreditAmount(text, c.amount);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ScanTextTest, NamesAndPrefix) {
    testkit::TablesBuilder tables = MakeLawTables();
    tables.Ship(128, "Patrol Cutter");
    tables.Personality(128 + 5, "Reyes");
    const auto game = MakeLawGame(tables);
    Ship ship;
    // The ship has not been given a class or a personality yet; a new one starts with class index
    // 0 and no personality.
    EXPECT_EQ(game::Ship_ClassName(*game, ship), "Patrol Cutter");
    EXPECT_EQ(game::Ship_CommName(*game, ship), "Patrol Cutter");
    // A personality's name takes the place of the class name when the slot names an entry.
    ship.pers_def_slot = 5;
    EXPECT_EQ(game::Ship_CommName(*game, ship), "Reyes");
    // With neither index inside its table both names are empty, and nothing is read out of range.
    ship.pers_def_slot = 5000;
    ship.ship_class_id = -1;
    EXPECT_EQ(game::Ship_ClassName(*game, ship), "");
    EXPECT_EQ(game::Ship_CommName(*game, ship), "");
    EXPECT_EQ(game::Scan_MessagePrefix(*game, "Reyes"), "Reyes:  Starling, ");
}

// Seeds the game's engine so that the scan's chance draw lets it go on, or stops it.
void SeedForScan(GameState& game, bool goes_on) {
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 probe(seed);
        if ((game::Random_UniformBelow(probe, 100) <= 75) == goes_on) {
            game.random.seed(seed);
            return;
        }
    }
}

// One scan and everything it should leave. The turned_on field is separate from the message
// because a scanner can turn on the player without showing one.
struct ScanCase {
    const char* name;
    std::function<void(GameState&, Ship&)> setup;
    std::string message;  // empty: none shown
    std::int32_t credits;
    std::int16_t record;  // the player's record in the system after the scan
    bool turned_on;
    std::vector<std::int16_t> sounds;
    bool draws = true;  // the chance draw was made
};

// Scanned goods and where the player stands.
void HoldIllegalOutfit(GameState& game, std::size_t outfit, std::int16_t count) {
    game.outfit_counts[outfit] = count;
    game.player_cargo_flags[1] = true;
}
void HoldJunk(GameState& game, std::size_t junk) {
    game.junk[junk] = 5;
    game.player_cargo_flags[0] = true;
}
// Puts the cargo in mission slot 2, whose state is split between two records: the status says
// whether the mission is active, failed or unlisted, and the slot describes the cargo. There is no
// cargo flag to set for it.
void CarryMissionCargo(GameState& game, std::uint16_t flags, std::string name) {
    game.mission_status[2].active = true;
    game::MissionSlot& slot = game.mission_slots[2];
    slot.scan_mask = kScanMask;
    slot.carrying_resources = true;
    slot.cargo_type_id = 3;
    slot.flags_primary = flags;
    slot.ship_display_name = std::move(name);
}

TEST(PoliceScanTest, Scans) {
    const std::string opening = "Reyes:  Starling, ";
    const std::string fine = " Fine: 1,000 credits.";
    // A fixed fine takes 5000 credits to 4000, and the smuggling penalty of 5 lowers the record to
    // -5. Mission cargo is fined too but leaves the record at 0. The rows that end before the
    // chance draw say so in their last value, so reordering the early checks would show up.
    const std::vector<ScanCase> cases = {
        {"not a patrol",
         [](GameState& g, Ship& s) {
             s.ai_behavior_code = 1;
             HoldIllegalOutfit(g, kIonCannon, 1);
         },
         "",
         5000,
         0,
         false,
         {},
         false},
        {"a government without a smuggling penalty",
         [](GameState& g, Ship&) {
             g.scenario.governments[kCore].crime_penalties[0] = 0;
             HoldIllegalOutfit(g, kIonCannon, 1);
         },
         "",
         5000,
         0,
         false,
         {},
         false},
        {"just out of reach",
         [](GameState& g, Ship& s) {
             // Half a unit beyond the scanner's usual 100 on this axis. The later cases stay at
             // 100 on both axes and are scanned.
             s.pos_x = 100.5f;
             HoldIllegalOutfit(g, kIonCannon, 1);
         },
         "",
         5000,
         0,
         false,
         {},
         false},
        {"a cloaked player",
         [](GameState& g, Ship&) {
             g.player->cloak_level = 20.0f;
             HoldIllegalOutfit(g, kIonCannon, 1);
         },
         "",
         5000,
         0,
         false,
         {},
         false},
        {"the chance passes the player by",
         [](GameState& g, Ship&) {
             // Replaces the seed that the test loop set for a successful scan.
             SeedForScan(g, false);
             HoldIllegalOutfit(g, kIonCannon, 1);
         },
         "",
         5000,
         0,
         false,
         {}},
        {"an outfit at the corner of reach",
         [](GameState& g, Ship&) { HoldIllegalOutfit(g, kIonCannon, 1); },
         opening + "you carry the forbidden an ion cannon pay the fine." + fine,
         4000,
         -5,
         true,
         {4}},
        {"an outfit whose name starts with a capital vowel",
         [](GameState& g, Ship&) { HoldIllegalOutfit(g, kEmberRifle, 1); },
         opening + "you carry the forbidden an Ember rifle pay the fine." + fine,
         4000,
         -5,
         true,
         {4}},
        {"an outfit named with a consonant",
         [](GameState& g, Ship&) { HoldIllegalOutfit(g, kBlaster, 1); },
         opening + "you carry the forbidden a blaster pay the fine." + fine,
         4000,
         -5,
         true,
         {4}},
        {"several copies",
         [](GameState& g, Ship&) { HoldIllegalOutfit(g, kIonCannon, 3); },
         opening + "you carry the forbidden ion cannons pay the fine." + fine,
         4000,
         -5,
         true,
         {4}},
        {"outfits are not fined by a percentage",
         [](GameState& g, Ship&) {
             // A percentage fine applies to special cargo but not to outfits. The message then has
             // no amount and the credits stay, yet the record still drops and the scanner still
             // turns on the player.
             g.scenario.governments[kCore].scan_fine = -10;
             HoldIllegalOutfit(g, kIonCannon, 1);
         },
         opening + "you carry the forbidden an ion cannon pay the fine.",
         5000,
         -5,
         true,
         {4}},
        {"the outfit flag without an illegal outfit",
         [](GameState& g, Ship&) {
             g.player_cargo_flags[1] = true;
             // Outfit 3 gets no scan mask, so the flag sends the scan to the outfits but nothing
             // there is forbidden.
             g.outfit_counts[3] = 1;
         },
         "",
         5000,
         0,
         false,
         {}},
        {"special cargo, fined by a percentage",
         [](GameState& g, Ship&) {
             g.scenario.governments[kCore].scan_fine = -10;
             // 10% gives 12300, which leaves 111156.
             g.player->credits = 123456;
             HoldJunk(g, kSpice);
             HoldIllegalOutfit(g, kIonCannon, 1);  // not looked at after the special cargo
         },
         opening + "your hold contains Spice to be confiscated; pay the fine. Fine: 12,300 credits.",
         111156,
         -5,
         true,
         {4}},
        {"the cargo flag without illegal cargo ends the scan",
         [](GameState& g, Ship&) {
             // Tea has mask 0x0002, which shares no bit with 0x0004. The set flag alone keeps the
             // ion cannon from being looked at.
             HoldJunk(g, kTea);
             HoldIllegalOutfit(g, kIonCannon, 1);
         },
         "",
         5000,
         0,
         false,
         {}},
        {"mission cargo that fails its mission",
         [](GameState& g, Ship&) { CarryMissionCargo(g, 0x0020, "Courier"); },
         "Your mission has failed.",
         5000,
         0,
         true,
         {1}},
        {"the same mission, unlisted",
         [](GameState& g, Ship&) {
             CarryMissionCargo(g, 0x0020, "Courier");
             // This bit belongs to the mission's status, not to its slot. It silences the text and
             // the sound, but the scanner still turns on the player.
             g.mission_status[2].flags_primary = 0x0400;
         },
         "",
         5000,
         0,
         true,
         {}},
        // Mission cargo is fined under the mission ships' name, else the scanner's class (never its
        // personality's name).
        {"mission cargo of a mission already failed is fined",
         [](GameState& g, Ship&) {
             CarryMissionCargo(g, 0x0020, "");
             // A mission that has already failed cannot fail again, so flag 0x0020 no longer
             // replaces the fine.
             g.mission_status[2].failed = true;
         },
         "Patrol Cutter:  Starling, your hold contains mission goods to be confiscated; pay the fine." + fine,
         4000,
         0,
         true,
         {4}},
        {"mission cargo, fined under the mission's name",
         [](GameState& g, Ship&) { CarryMissionCargo(g, 0, "Courier"); },
         "Courier:  Starling, your hold contains mission goods to be confiscated; pay the fine." + fine,
         4000,
         0,
         true,
         {4}},
        {"mission cargo the police do not look for",
         [](GameState& g, Ship&) {
             CarryMissionCargo(g, 0, "Courier");
             g.mission_slots[2].scan_mask = 0x0001;
         },
         "",
         5000,
         0,
         false,
         {}},
        {"mission cargo and special cargo: both fined, the second message shown",
         [](GameState& g, Ship&) {
             CarryMissionCargo(g, 0, "Courier");
             // Two fines of 1000 leave 3000. Only the special cargo touches the record, which is
             // why it drops by 5 once, while the sound is requested twice.
             HoldJunk(g, kSpice);
         },
         opening + "your hold contains Spice to be confiscated; pay the fine." + fine,
         3000,
         -5,
         true,
         {4, 4}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texts = OpenTexts();
        testkit::TablesBuilder tables = MakeLawTables();
        game::Government& core = tables.Government(128 + kCore);
        core.crime_penalties[0] = 5;
        core.scan_mask = kScanMask;
        core.scan_fine = 1000;
        tables.System(128).government = kCore;
        tables.Ship(128, "Patrol Cutter");
        tables.Personality(128 + 5, "Reyes");
        tables.Junk(128 + kSpice, "Spice").value_36 = kScanMask;
        tables.Junk(128 + kTea, "Tea").value_36 = 0x0002;
        // Fills in what the scan reads from an outfit: group_text is the wording for one copy,
        // after an article, text_939 is the wording for several, and value_1006 is the mask.
        const auto add_outfit = [&](std::size_t index, const char* name, const char* plural) {
            game::Outfit& outfit = tables.Outfit(static_cast<std::int16_t>(128 + index));
            outfit.group_text = name;
            outfit.text_939 = plural;
            outfit.value_1006 = kScanMask;
        };
        add_outfit(kIonCannon, "ion cannon", "ion cannons");
        add_outfit(kBlaster, "blaster", "blasters");
        add_outfit(kEmberRifle, "Ember rifle", "Ember rifles");
        tables.Outfit(128 + 3, "Shield booster");
        const auto game = MakeLawGame(tables);
        game->player->credits = 5000;
        // Seeded before the setup, so that a case can choose another seed.
        SeedForScan(*game, true);
        Ship scanner;
        scanner.in_use = true;
        scanner.ship_instance_id = 9;
        scanner.ai_behavior_code = 4;
        scanner.government_id = kCore;
        scanner.pers_def_slot = 5;
        scanner.pos_x = 100.0f;
        scanner.pos_y = -100.0f;
        c.setup(*game, scanner);
        // Copied after the setup and before the scan. Advanced by the expected number of draws, it
        // must equal the game's engine afterwards, so an extra or a missing draw fails the test
        // even when the outcome looks right.
        std::mt19937 expected_engine = game->random;
        if (c.draws) {
            game::Random_UniformBelow(expected_engine, 100);
        }

        game::Player_ScanForIllegalGoods(*game, scanner, 0);

        // A text counts only while the message is active.
        EXPECT_EQ(game->status_message_active ? game->status_message_text : std::string(), c.message);
        EXPECT_EQ(game->player->credits, c.credits);
        EXPECT_EQ(game->legal_status[0], c.record);
        // Player slot 0 as target and state 4 mean that the scanner has turned on the player;
        // otherwise both fields keep their starting values.
        EXPECT_EQ(scanner.primary_target_ship_slot, c.turned_on ? 0 : -1);
        EXPECT_EQ(scanner.ai_state_code, c.turned_on ? 4 : 0);
        std::vector<std::int16_t> sounds;
        for (const game::UiSoundEvent& event : game->ui_sound_requests) {
            EXPECT_EQ(event.priority, 1);
            sounds.push_back(event.index);
        }
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_TRUE(game->random == expected_engine);
    }
}

TEST(PoliceScanTest, WhatTheScanLeavesBehind) {
    const auto texts = OpenTexts();
    testkit::TablesBuilder tables = MakeLawTables();
    game::Government& core = tables.Government(128 + kCore);
    core.crime_penalties[0] = 5;
    core.scan_mask = kScanMask;
    core.scan_fine = 1000;
    tables.Junk(128 + kSpice, "Spice").value_36 = kScanMask;
    tables.Outfit(128 + kIonCannon, "Ion Cannon").value_1006 = kScanMask;
    const auto game = MakeLawGame(tables);
    game->player->credits = 5000;
    SeedForScan(*game, true);
    Ship scanner;
    scanner.ai_behavior_code = 3;
    scanner.government_id = kCore;
    // Set to a real slot so that the scan can be seen to clear it.
    scanner.ai_secondary_target_slot = 6;

    // A failed mission: failed for good, and gone when it may be aborted.
    CarryMissionCargo(*game, 0x0020, "Courier");
    // Without this the failed mission would stay active, and the next scan would fine its cargo as
    // well, taking the credits to 3000 instead of 4000.
    game->mission_slots[2].can_abort = true;
    game::Player_ScanForIllegalGoods(*game, scanner, 0);
    EXPECT_TRUE(game->mission_status[2].failed);
    EXPECT_FALSE(game->mission_status[2].active);
    EXPECT_EQ(scanner.ai_secondary_target_slot, -1);
    EXPECT_EQ(game->status_message_expiry_ms, 400u * 21u);

    // A fine for special cargo clears its flag, so the same cargo is not fined again before the next
    // recompute; the outfits are not looked at while the flag was set.
    HoldJunk(*game, kSpice);
    game->outfit_counts[kIonCannon] = 1;
    game->player_cargo_flags[1] = true;
    // Each scan uses up a draw, so the engine is seeded again before the next one; otherwise
    // chance could end it early.
    SeedForScan(*game, true);
    game::Player_ScanForIllegalGoods(*game, scanner, 0);
    EXPECT_FALSE(game->player_cargo_flags[0]);
    EXPECT_TRUE(game->player_cargo_flags[1]);
    EXPECT_EQ(game->player->credits, 4000);
    SeedForScan(*game, true);
    // With the cargo flag cleared the scan now reaches the outfits, fines 1000 for the ion cannon
    // and clears their flag too.
    game::Player_ScanForIllegalGoods(*game, scanner, 0);
    EXPECT_FALSE(game->player_cargo_flags[1]);
    EXPECT_EQ(game->player->credits, 3000);
    SeedForScan(*game, true);
    game::Player_ScanForIllegalGoods(*game, scanner, 0);
    // Both flags are clear and nothing has recomputed them, so a third scan finds no goods and
    // takes nothing.
    EXPECT_EQ(game->player->credits, 3000);
}

}  // namespace
