// The intro's pictures, times and text taken from a character template, and the default intro.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/resource_db.hpp"
#include "kit/char_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "pilot/intro_setup.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/temp_install_root.hpp"

namespace {

// One template record together with the state and log line it must produce. The test stores the
// records of all cases in one archive, then configures a new game from each by name and compares
// pictures, times, text id and log.
struct ConfigureCase {
    // Both the record's name in the archive and the key it is looked up by, so two cases must not
    // share one.
    std::string name;
    kit::CharWriter block;
    // Expected picture ids, where -1 stands for an empty slot.
    std::array<std::int16_t, 4> ids;
    std::array<std::int16_t, 4> ticks;
    std::int16_t text;
    // The end of the log line, after the block's name.
    std::string line;
};

TEST(IntroSetupTest, ConfiguresFromTheNamedBlock) {
    std::vector<ConfigureCase> cases;
    // Picture ids 0 and 50 lie below 128, so their slots become -1. Their times 20 and 40 are
    // dropped to 0 with them, while slots 0 and 2 keep their places and do not move up.
    cases.push_back({"Slots one and three",
                     kit::CharWriter()
                         .IntroPicture(0, 128, 10)
                         .IntroPicture(1, 0, 20)
                         .IntroPicture(2, 129, 30)
                         .IntroPicture(3, 50, 40)
                         .IntroText(4000),
                     {128, -1, 129, -1},
                     {10, 0, 30, 0},
                     4000,
                     "frames 128 -1 129 -1 for 10 0 30 0 ticks, intro text desc 4000"});
    // Times are held between 0 and 300: 500 becomes 300, -5 becomes 0 and 300 stays. The last slot
    // has no picture, so its 7 becomes 0. A text id of -1 is passed on unchanged.
    cases.push_back({"Times clamped",
                     kit::CharWriter()
                         .IntroPicture(0, 8200, 500)
                         .IntroPicture(1, 8201, -5)
                         .IntroPicture(2, 8202, 300)
                         .IntroPicture(3, -1, 7)
                         .IntroText(-1),
                     {8200, 8201, 8202, -1},
                     {300, 0, 300, 0},
                     -1,
                     "frames 8200 8201 8202 -1 for 300 0 300 0 ticks, intro text desc -1"});
    // The record ends after the four times, and the text id that no longer fits reads as 0, not as
    // -1.
    cases.push_back({"Too short for the text",
                     kit::CharWriter(48).IntroPicture(0, 130, 12),
                     {130, -1, -1, -1},
                     {12, 0, 0, 0},
                     0,
                     "frames 130 -1 -1 -1 for 12 0 0 0 ticks, intro text desc 0"});
    // Cut four bytes earlier, the record still holds the first two times, so 5 and 6 must come
    // through.
    cases.push_back({"Too short for the last times",
                     kit::CharWriter(44).IntroPicture(0, 131, 5).IntroPicture(1, 132, 6),
                     {131, 132, -1, -1},
                     {5, 6, 0, 0},
                     0,
                     "frames 131 132 -1 -1 for 5 6 0 0 ticks, intro text desc 0"});

    testkit::TempInstallRoot install;
    kit::QarnWriter core;
    // Ids run from 128 upwards in case order; the lookup goes by name and does not use them.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        core.Add(kit::CharWriter::Type(), static_cast<std::int16_t>(128 + i), cases[i].block.Build(), cases[i].name);
    }
    install.WriteCore(core.MapFirst().Build());
    install.ConfigureRoot();
    game::ResourceDb::Instance().EnsureOpen();

    for (const ConfigureCase& c : cases) {
        // A new game for each case, so nothing set by the case before can make a check pass.
        game::GameState game;
        // Captures inside the loop, so the comparison sees the one line of this case.
        testkit::LogCapture log;
        game::IntroCinematic_Configure(game, c.name);
        EXPECT_EQ(game.intro_pict_ids, c.ids) << c.name;
        EXPECT_EQ(game.intro_pict_ticks, c.ticks) << c.name;
        EXPECT_EQ(game.intro_text_desc_id, c.text) << c.name;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] intro cinematic configured from block '" + c.name +
                                                        "': " + c.line})
            << c.name;
    }

    game::GameState game;
    // Four preset ids show that the default intro replaces the whole set: the first slot gets its
    // picture and the other three are emptied rather than left at 301 to 303.
    game.intro_pict_ids = {300, 301, 302, 303};
    testkit::LogCapture log;
    game::IntroCinematic_Configure(game, "No such pilot");
    EXPECT_EQ(game.intro_pict_ids, (std::array<std::int16_t, 4>{8200, -1, -1, -1}));
    EXPECT_EQ(game.intro_pict_ticks, (std::array<std::int16_t, 4>{10, 0, 0, 0}));
    EXPECT_EQ(game.intro_text_desc_id, 32765);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[INFO] intro cinematic: no pilot block for 'No such pilot'; using "
                                                    "the no-save default frame"});
}

}  // namespace
