// The starmap on the demo data, as a new pilot of the default template first sees it: the data's
// backdrop, button art and labels load without a warning, the map shows rings of several classes
// around the start, and the frame can be saved for a look (set KT_STARMAP_SCREENSHOT to a .bmp path).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL3/SDL_surface.h>

#include "core/mission_trace.hpp"
#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "flight/starmap_layout.hpp"
#include "flight/targeting_queries.hpp"
#include "pilot/char_template.hpp"
#include "pilot/pilot_reset.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "flight/legal_status.hpp"
#include "flight/starmap_rules.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "view/starmap_info_panel.hpp"
#include "view/starmap_window.hpp"

namespace {

// Takes the demo data through the full start-up path and judges the starmap it leads to. Both
// tests run the same order of steps: write the data, point the install at it, open the resource
// database, load the tables, reset the pilot, apply the default template, rebuild the system links
// and run the start script. The window then runs with a present callback that reads the first
// frame, tallies its colours and queues Escape, without which the window loop would go on. Pixel
// expectations come after the window has returned, from the tally the callback left behind.
class StarmapDemoTest : public uitest::UiScreenTest {};

// The text form, for example "(0,255,255)", serves as the map key because SDL_Color has no
// ordering of its own, and lets the expectations name a colour as a plain string.
std::string Key(SDL_Color c) {
    return uitest::Describe(c);
}

TEST_F(StarmapDemoTest, ANewPilotsMap) {
    const std::optional<demo::DemoContents> contents = demo::DemoData_Write(install.Root());
    ASSERT_TRUE(contents.has_value());
    install.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();

    auto game = std::make_unique<game::GameState>();
    ASSERT_TRUE(game::Scenario_LoadTables(game->scenario, &game->random, true));
    game::Pilot_ResetWorldState(*game, true);
    game->pilot_template_name = game::CharTemplate_FindDefaultName();
    // Applying the template returns the start script as text. It is run two statements later,
    // after the system links are rebuilt, so it acts on a galaxy whose links are in place.
    const std::string on_start = game::CharTemplate_ApplyToGame(*game);
    game::Stellar_RebuildSystemLinks(*game);
    game::ControlScript_Run(*game, on_start, game::ScriptTraceLabel{"OnStart"}, {});
    // The zoom is the number of map units one canvas pixel covers: a system 160 units from the
    // start is drawn 90 pixels from the middle of the map.
    game->starmap_zoom = 1.7777778f;
    const game::StarSystem& start = game->scenario.systems[static_cast<std::size_t>(game->player->current_system_id)];
    game->starmap_center_x = start.x;
    game->starmap_center_y = start.y;
    // With borders off the rings and links lie on black, so their exact colours can be looked up
    // in the tally.
    game->starmap_show_borders = false;

    EXPECT_EQ(game::Starmap_ButtonLabel(5, false), "Done");
    EXPECT_EQ(game::Starmap_ButtonLabel(0, false), "Show Borders");

    testkit::LogCapture log;
    std::map<std::string, int> colours;
    OnEveryPresent([&](int pass) {
        // One frame is tallied. A later pass would add its pixels to the same counts and queue a
        // second Escape.
        if (pass != 0) {
            return;
        }
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        const game::StarmapRect map = game::StarmapLayout{}.map;
        const game::Placement& canvas = platform->placement;
        for (int y = static_cast<int>(map.top); y < static_cast<int>(map.top + map.height); ++y) {
            for (int x = static_cast<int>(map.left); x < static_cast<int>(map.left + map.width); ++x) {
                // Placement maps canvas to window pixels: with origin_x 100 and scale 2, canvas x
                // 20 reads column 140. One window pixel is sampled per canvas point, so the counts
                // are in canvas units.
                ++colours[Key(frame.At(static_cast<int>(canvas.origin_x + x * canvas.scale),
                                       static_cast<int>(canvas.origin_y + y * canvas.scale)))];
            }
        }
        // Nothing is written unless the variable is set. The surface borrows the frame's bytes
        // instead of copying them, so the frame has to outlive it; destroying it frees the wrapper
        // alone.
        if (const char* path = std::getenv("KT_STARMAP_SCREENSHOT")) {
            SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                         const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
            SDL_SaveBMP(surface, path);
            SDL_DestroySurface(surface);
        }
        PushEscape();
    });
    const game::StarmapResult result = game::TeskStarmap_RunWindow(*platform, *game, -1, nullptr, nullptr, -1);
    EXPECT_EQ(result.quit, 0);
    EXPECT_FALSE(log.Contains("[WARN] starmap backdrop PICT 0x213d unavailable; using placeholder"));
    EXPECT_FALSE(log.Contains("[WARN] three-state button art unavailable for the starmap buttons"));
    // The current system's cyan, grey links, and around the start rings of the open (blue),
    // refused-clean (orange: the Enclave wants a higher standing), uninhabited (light grey) and
    // unexplored (dark grey) classes.
    EXPECT_GT(colours["(0,255,255)"], 0);
    // operator[] gives 0 for a colour that was not seen, so an undrawn class fails as 0 > 0.
    EXPECT_GT(colours["(78,78,78)"], 0);
    EXPECT_GT(colours["(0,0,255)"], 0);
    EXPECT_GT(colours["(255,102,0)"], 0);
    EXPECT_GT(colours["(192,192,192)"], 0);
    EXPECT_GT(colours["(64,64,64)"], 0);
}

// The same pilot's map with the borders shown: the panel reads the start system's government,
// standing, goods and services; the start region glows with its nebula and the territories tint
// the map; Find with the first letters of a known system's name finds it.
TEST_F(StarmapDemoTest, BordersNebulaPanelAndFindOnTheDemo) {
    const std::optional<demo::DemoContents> contents = demo::DemoData_Write(install.Root());
    ASSERT_TRUE(contents.has_value());
    install.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();

    auto game = std::make_unique<game::GameState>();
    ASSERT_TRUE(game::Scenario_LoadTables(game->scenario, &game->random, true));
    game::Pilot_ResetWorldState(*game, true);
    game->pilot_template_name = game::CharTemplate_FindDefaultName();
    const std::string on_start = game::CharTemplate_ApplyToGame(*game);
    game::Stellar_RebuildSystemLinks(*game);
    game::ControlScript_Run(*game, on_start, game::ScriptTraceLabel{"OnStart"}, {});
    const std::int16_t start_index = game->player->current_system_id;
    const game::StarSystem& start = game->scenario.systems[static_cast<std::size_t>(start_index)];
    game->starmap_zoom = 1.0f;
    game->starmap_center_x = start.x;
    game->starmap_center_y = start.y;
    game->starmap_show_borders = true;

    const game::StarmapTexts texts = game::Starmap_LoadTexts();
    const game::Government* government = game::Scenario_FindGovernmentByIndex(game->scenario, start.government);
    // The pointer is dereferenced on the next line, hence a fatal check; the same goes for the
    // emptiness check on the goods before goods[0] is read.
    ASSERT_NE(government, nullptr);
    EXPECT_FALSE(government->name.empty());
    EXPECT_NE(game::System_GetLegalStatusText(*game, start_index), "N/A");
    const std::vector<std::string> goods = game::Starmap_GoodsLines(*game, start_index, texts);
    ASSERT_FALSE(goods.empty());
    EXPECT_NE(goods[0], texts.placeholder);
    EXPECT_NE(goods[0], texts.none);
    const std::vector<std::string> services = game::Starmap_ServiceLines(*game, start_index, texts);
    EXPECT_EQ(services, (std::vector<std::string>{"Trading", "Outfitting", "Shipyard"}));

    testkit::LogCapture log;
    std::map<std::string, int> colours;
    OnEveryPresent([&](int pass) {
        if (pass != 0) {
            return;
        }
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        const game::StarmapRect map = game::StarmapLayout{}.map;
        const game::Placement& canvas = platform->placement;
        for (int y = static_cast<int>(map.top); y < static_cast<int>(map.top + map.height); ++y) {
            for (int x = static_cast<int>(map.left); x < static_cast<int>(map.left + map.width); ++x) {
                ++colours[Key(frame.At(static_cast<int>(canvas.origin_x + x * canvas.scale),
                                       static_cast<int>(canvas.origin_y + y * canvas.scale)))];
            }
        }
        if (const char* path = std::getenv("KT_STARMAP_BORDERS_SCREENSHOT")) {
            SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                         const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
            SDL_SaveBMP(surface, path);
            SDL_DestroySurface(surface);
        }
        PushEscape();
    });
    const game::StarmapResult result = game::TeskStarmap_RunWindow(*platform, *game, -1, nullptr, nullptr, -1);
    EXPECT_EQ(result.quit, 0);
    EXPECT_TRUE(game->scenario.nebulae[0].active);
    EXPECT_TRUE(game->scenario.nebulae[0].explored);
    // Far more colours than the plain map's handful: territory shades and nebula clouds.
    EXPECT_GT(colours.size(), 60u);
    const game::StarmapRect map = game::StarmapLayout{}.map;
    // The black share must stay under nine tenths: of a 200 by 100 map, fewer than 18000 of the
    // 20000 points. This lookup can add a key to the tally, so the number of colours is checked
    // before it.
    EXPECT_LT(colours["(0,0,0)"], static_cast<int>(map.width * map.height * 0.9f));

    // Find: the first three letters of a known, explored system other than the start.
    std::int16_t target = -1;
    for (std::size_t i = 0; i < game->scenario.systems.size(); ++i) {
        const game::StarSystem& system = game->scenario.systems[i];
        // The finder passes over unexplored systems, so the candidate must be explored. Four or
        // more normalized characters make the three letters used below a real prefix and not the
        // whole name.
        if (static_cast<std::int16_t>(i) != start_index && system.visible && system.explored_level > 0 &&
            system.known_on_map && game::Starmap_NormalizeName(system.name).size() >= 4) {
            target = static_cast<std::int16_t>(i);
            break;
        }
    }
    ASSERT_GE(target, 0);
    const std::string name = game->scenario.systems[static_cast<std::size_t>(target)].name;
    EXPECT_EQ(game::Starmap_FindSystemByName(*game, name), target) << name;
    const std::string letters = game::Starmap_NormalizeName(name).substr(0, 3);
    // Several names may share the three letters, so the hit need not be the target; it has to
    // start with the letters.
    const std::int16_t found = game::Starmap_FindSystemByName(*game, letters);
    ASSERT_GE(found, 0) << letters;
    EXPECT_TRUE(game::Starmap_NormalizeName(game->scenario.systems[static_cast<std::size_t>(found)].name)
                    .starts_with(letters));
}

}  // namespace
