// A personality's hail quote: its text from the string resources or the hail list, shown with the
// hail sound, or a warning when there is none.
#include "missions/personality_hails.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::GameState;

TEST(PersonalityShowHailQuoteTest, TheStringFirstThenTheListElseAWarning) {
    struct Case {
        std::int16_t id;
        std::string text;  // empty: nothing shown
    };
    const std::vector<Case> cases = {
        {3, "From the string"},  // 'STR ' 5002 wins over entry 3
        {2, "From the list"},    // no 'STR ' 5001: entry 2 of STR# 7101
        {9, ""},                 // neither
        {0, ""},                 // no entry 0
        {-4, ""},                // negative ids show nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        testkit::StringArchive archive;
        archive.String(5002, "From the string").List(7101, {{2, "From the list"}, {3, "Listed third"}});
        archive.Open();
        const auto game = std::make_unique<GameState>();
        game->sim_time_ms = 50;
        const testkit::LogCapture log;
        game::Personality_ShowHailQuote(*game, c.id);
        ASSERT_EQ(game->ui_sound_requests.size(), 1u);  // the sound plays either way
        EXPECT_EQ(game->ui_sound_requests[0], (game::UiSoundEvent{4, 1}));
        EXPECT_EQ(game->status_message_active, !c.text.empty());
        EXPECT_EQ(game->status_message_text, c.text);
        if (!c.text.empty()) {
            EXPECT_EQ(game->status_message_expiry_ms, 50u + 420u * 21u);
        }
        EXPECT_EQ(log.Contains("[WARN] mission hail: no text for pers hail id " + std::to_string(c.id)),
                  c.text.empty());
    }
}

}  // namespace
