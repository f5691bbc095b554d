// The new-pilot rules that need no dialog: the name checks, the start place, the first discovery
// and the stellar the new pilot stands at.
#include "pilot/new_pilot.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

// The match is exact: lower case, at the very start, with the blank after it. A bare "the " is
// kept because removing it would leave an empty name.
TEST(NameStripLeadingTheTest, OnlyALowerCaseTheAndABlankBeforeMore) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"the Wanderer", "Wanderer"}, {"The Wanderer", "The Wanderer"}, {"the W", "W"},
        {"the ", "the "},             {"thee Wanderer", "thee Wanderer"}, {" the Wanderer", " the Wanderer"},
        {"theWanderer", "theWanderer"}, {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        // The function edits its argument in place, so it gets a copy and the original stays
        // available for the message.
        std::string value = text;
        game::Name_StripLeadingThe(value);
        EXPECT_EQ(value, expected) << "'" << text << "'";
    }
}

TEST(PilotIsUsableNameTest, NamesThatStayOneFileOfTheFolder) {
    // Blanks, apostrophes, hyphens, digits and a byte above 0x7F are all accepted.
    for (const std::string& good : std::vector<std::string>{"Ann", "Tamsin Orle", "O'Brien-7", "\x8A" "se"}) {
        EXPECT_TRUE(game::Pilot_IsUsableName(good)) << good;
    }
    // Letters and blanks pass above, so in "Dr. Vale" it is the dot that is refused. Path
    // separators, a colon, control characters and 0x7F are refused as well. The last string is
    // given its length of 5, since otherwise it would end at its embedded NUL and read as the
    // usable name "nul".
    for (const std::string& bad : std::vector<std::string>{std::string(), std::string("Dr. Vale"), std::string(".."), std::string("a/b"),
                                  std::string("a\\b"), std::string("C:"), std::string("tab\there"),
                                  std::string("del\x7F"), std::string("nul\0x", 5)}) {
        EXPECT_FALSE(game::Pilot_IsUsableName(bad)) << bad;
    }
}

// Two systems linked both ways, and a third hidden one linked from the first.
std::unique_ptr<game::GameState> Galaxy() {
    testkit::TablesBuilder tables;
    game::StarSystem& home = tables.System(128, "Home");
    home.x = 40;
    home.y = -60;
    // Links and stellar lists hold resource ids, while the tests use indexes: id 128 is index 0,
    // 129 is 1 and 130 is 2.
    home.links[0] = 129;
    home.links[1] = 130;
    home.stellars[0] = 90;  // below 128: no stellar
    // 131 is listed before 130, so the first stellar in the list is not the one with the lowest
    // index.
    home.stellars[1] = 131;
    home.stellars[2] = 130;
    game::StarSystem& next = tables.System(129, "Next");
    next.x = 200;
    next.links[0] = 128;
    game::StarSystem& hidden = tables.System(130, "Hidden");
    hidden.x = -200;
    hidden.visible = false;
    game::Stellar& far = tables.Stellar(130, "Far Port");
    far.x = 900;
    far.y = 900;
    // The far port can be landed on and First Rock, which gets no flags, cannot. The start stellar
    // test depends on that difference.
    far.flags = game::kStellarFlagCanLand;
    game::Stellar& first = tables.Stellar(131, "First Rock");
    first.x = -100;
    first.y = 20;
    tables.FinishGalaxy();
    auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    // Marks the stellars that were defined as present and leaves the unused entries of the table
    // absent.
    for (game::Stellar& stellar : game->scenario.stellars) {
        stellar.present = stellar.loaded;
    }
    game->player->current_system_id = 0;
    return game;
}

TEST(PilotPlaceAtStartSystemTest, BesideTheFirstListedStellar) {
    auto game = Galaxy();
    // A leftover count, so that the 0 expected below proves a reset.
    game->system_reinforcement_counts[0] = 5;
    testkit::LogCapture log;
    game::Pilot_PlaceAtStartSystem(*game);
    // The pilot stands 30 to the right of the stellar and 60 further along y: -100 + 30 = -70 and
    // 20 + 60 = 80.
    EXPECT_EQ(game->player->pos_x, -70.0f);
    EXPECT_EQ(game->player->pos_y, 80.0f);
    // The star map is centred on the system's own map position, not on the pilot's place inside
    // the system.
    EXPECT_EQ(game->starmap_center_x, 40.0f);
    EXPECT_EQ(game->starmap_center_y, -60.0f);
    EXPECT_EQ(game->system_reinforcement_timers[0], -1.0f);
    EXPECT_EQ(game->system_reinforcement_counts[0], 0);
    EXPECT_TRUE(log.Contains("[DEBUG] spawning new pilot near landing stellar 'First Rock' at (-100, 20)"));

    game->player->current_system_id = 1;  // lists no stellar
    game::Pilot_PlaceAtStartSystem(*game);
    // With no stellar to stand beside, the place is (0, 60); the sideways 30 is not added.
    EXPECT_EQ(game->player->pos_x, 0.0f);
    EXPECT_EQ(game->player->pos_y, 60.0f);

    // Far outside the table. The log gives the resource id in hexadecimal: 3000 + 128 = 3128 =
    // 0xc38.
    game->player->current_system_id = 3000;
    game::Pilot_PlaceAtStartSystem(*game);
    EXPECT_EQ(game->player->pos_y, 60.0f);
    EXPECT_TRUE(log.Contains(
        "[TODO(decomp)] starting system 0xc38 not in scenario tables; spawn kept at the origin"));
}

TEST(PilotSeedStartDiscoveryTest, TheSystemAndItsVisibleNeighboursOnly) {
    auto game = Galaxy();
    // An unrelated system with old knowledge, to show that seeding clears the table before it
    // marks the start.
    game->scenario.systems[5].explored_level = 2;
    testkit::LogCapture log;
    game::Pilot_SeedStartDiscovery(*game);
    EXPECT_EQ(game->scenario.systems[0].explored_level, 1);
    EXPECT_EQ(game->scenario.systems[1].explored_level, 1);
    EXPECT_EQ(game->scenario.systems[2].explored_level, 0);  // hidden
    EXPECT_EQ(game->scenario.systems[5].explored_level, 0);  // forgotten
    EXPECT_TRUE(log.Contains(
        "[INFO] starting system discovery seeded: 0 (resource 128) and adjacent neighbours now visited on the "
        "starmap"));
    // A start system out of range still clears what the first call had marked, so system 0 drops
    // from 1 back to 0.
    game->player->current_system_id = 3000;
    game::Pilot_SeedStartDiscovery(*game);
    EXPECT_EQ(game->scenario.systems[0].explored_level, 0);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] starting system 3000 out of range; discovery left empty"));
}

TEST(PilotStartStellarIndexTest, NearestLandableThenFirstListedThenZero) {
    auto game = Galaxy();
    // Only the far port can be landed on.
    EXPECT_EQ(game::Pilot_StartStellarIndex(*game), 2);
    // With the landing flag gone nothing can be landed on, and the choice falls to the first entry
    // of the system's list.
    game->scenario.stellars[2].flags = 0;
    EXPECT_EQ(game::Pilot_StartStellarIndex(*game), 3);  // the first listed, id 131
    // The second system lists no stellar, so the result is index 0.
    game->player->current_system_id = 1;
    EXPECT_EQ(game::Pilot_StartStellarIndex(*game), 0);
    // A negative system must give 0 as well, without being used as an index.
    game->player->current_system_id = -1;
    EXPECT_EQ(game::Pilot_StartStellarIndex(*game), 0);
}

}  // namespace
