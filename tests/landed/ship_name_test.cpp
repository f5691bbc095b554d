// The new ship's name: the proposal against a reference generator, the prompt, and the check of
// what the player typed.
#include "landed/ship_name.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "scenario/ship_class.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

// 1 + a draw below 9 by multiply and reject, written out independently of the game's helper.
char ReferenceDigit(std::mt19937& engine) {
    const std::uint64_t span = 9;
    // This is 2^32 modulo 9, which is 4. Products whose low word is below 4 are drawn again, which
    // leaves each of the nine results the same number of accepted draws.
    const std::uint64_t threshold = ((std::uint64_t{1} << 32) - span) % span;
    // The product needs 64 bits: its high word is the result from 0 to 8, its low word decides
    // about rejection.
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(engine())} * span;
    while (static_cast<std::uint32_t>(product) < threshold) {
        product = std::uint64_t{static_cast<std::uint32_t>(engine())} * span;
    }
    // Adding to '1' keeps 0 out of the name. A draw of 0x80000000 gives a high word of 4 and so
    // the digit 5.
    return static_cast<char>('1' + (product >> 32));
}

TEST(ShipNameTest, TheProposalIsTheTitleAndThreeDigitsDrawnInOrder) {
    auto game = std::make_unique<game::GameState>();
    game::ShipClass ship_class;
    ship_class.texts[2] = "Aster Freighter";
    for (const std::uint32_t seed : {1u, 42u, 2026u}) {
        SCOPED_TRACE(seed);
        game->random.seed(seed);
        std::mt19937 reference(seed);
        // Two proposals in a row use consecutive draws.
        for (int round = 0; round < 2; ++round) {
            std::string expected = "Aster Freighter ";
            for (int k = 0; k < 3; ++k) {
                // The first draw is the leftmost digit.
                expected += ReferenceDigit(reference);
            }
            EXPECT_EQ(game::ShipName_Propose(*game, ship_class), expected);
        }
        // Equal states prove that the proposals used up exactly the reference's draws, rejected
        // ones included.
        EXPECT_EQ(game->random, reference);
    }
}

TEST(ShipNameTest, AnEmptyTitleStillProposesABlankAndThreeDigits) {
    auto game = std::make_unique<game::GameState>();
    game->random.seed(7);
    const std::string name = game::ShipName_Propose(*game, game::ShipClass{});
    // Asserted, because the indexing below would run past a shorter name.
    ASSERT_EQ(name.size(), 4u);
    EXPECT_EQ(name[0], ' ');
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_TRUE(name[k] >= '1' && name[k] <= '9') << name;
    }
}

TEST(ShipNameTest, ThePromptIsTheEntryTheTitleAndAColon) {
    game::ShipClass ship_class;
    ship_class.texts[2] = "Aster Freighter";
    {
        // Lives in its own scope, so that it is gone before the archive without the entry is
        // opened.
        testkit::StringArchive strings;
        strings.List(2002, {{121, "Name your new"}}).Open();
        EXPECT_EQ(game::ShipName_Prompt(ship_class), "Name your new Aster Freighter:");
        // The blank between entry and title stays even when the title is empty, and the same holds
        // below when the entry is absent.
        EXPECT_EQ(game::ShipName_Prompt(game::ShipClass{}), "Name your new :");
    }
    testkit::StringArchive without_entry;
    without_entry.List(2002, {{120, "other"}}).Open();
    EXPECT_EQ(game::ShipName_Prompt(ship_class), " Aster Freighter:");
}

TEST(ShipNameTest, TheCheckDropsALeadingArticleAndRefusesOverlongNames) {
    // The article is the four characters "the " in any case, removed once from the very start and
    // only if something follows it.
    struct Case {
        std::string entered;
        bool accepted;
        std::string name;
    };
    const std::string sixty_four(64, 'x');
    // With two blanks after the article, one is left as the name. For the length, "the " and 60
    // letters make 64 and pass, while 61 letters make 65 and are refused, although the name
    // without its article would have fitted.
    const std::vector<Case> cases = {
        {"the Drifter", true, "Drifter"},
        {"THE Drifter", true, "Drifter"},
        {"tHe Drifter", true, "Drifter"},
        {"the ", true, "the "},  // nothing follows the article
        {"the  ", true, " "},
        {"theodora", true, "theodora"},
        {"the_Drifter", true, "the_Drifter"},
        {"The", true, "The"},
        {"", true, ""},
        {"abcd", true, "abcd"},
        {" the Drifter", true, " the Drifter"},
        {"\xE7he Drifter", true, "\xE7he Drifter"},  // a high byte is never lowered into the article
        {sixty_four, true, sixty_four},
        {"the " + std::string(60, 'y'), true, std::string(60, 'y')},
        {sixty_four + "x", false, ""},
        {"the " + std::string(61, 'y'), false, ""},  // the length is checked before the article goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        const game::ShipNameCheck check = game::ShipName_Check(c.entered);
        EXPECT_EQ(check.accepted, c.accepted);
        // A refused entry makes no promise about the name, so it is not compared.
        if (c.accepted) {
            EXPECT_EQ(check.name, c.name);
        }
    }
}

}  // namespace
