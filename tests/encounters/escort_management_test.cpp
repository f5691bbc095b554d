// Managing the player's escorts: the upgrade's availability, the sale and upgrade marks, the
// release, the window's text lines and what each key and click does.
#include "encounters/escort_management.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "ai/ai_codes.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::EscortAction;
using game::EscortTextArea;
using game::EscortTextLine;

// Every test starts from one escort that can be both sold and upgraded, then changes a condition
// and watches what stops working. GoogleTest builds a new fixture for each test, so edits to the
// ship classes and control bits do not carry over.
class EscortManagementTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::ShipClass& hauler = Class(testkit::kAiTrader);
        hauler.upgrade_class = testkit::kAiWarship;
        hauler.upgrade_price = 25000;
        hauler.escort_sell_price = 1234567;
        hauler.price = 250000;
        hauler.default_ai_behavior = 2;
        // The upgrade is offered only while this expression holds. It follows control bit 7, set
        // on the next line, so clearing that bit is enough to withdraw the upgrade.
        Class(testkit::kAiWarship).availability = "b7";
        game::ControlBit_Write(*game_, 7, true);
        escort_ = &testkit::PlaceAiShip(*game_, 5, testkit::kAiTrader, testkit::kAiNavy, 60.0f, 0.0f);
        // Leader slot 0 makes the ship an escort of the player; a release puts -1 here.
        escort_->squad_leader_ship_slot = 0;
        escort_->ai_behavior_code = game::AiCode(game::AiBehavior::Escort);
    }

    // Returns a reference into the live scenario, so the code under test sees a test's edits. The
    // cast turns a negative index into a huge one, so pass only ids of existing classes.
    game::ShipClass& Class(std::int16_t index) { return game_->scenario.ship_classes[static_cast<std::size_t>(index)]; }

    // Created before SetUp runs, which already dereferences it.
    std::unique_ptr<game::GameState> game_ = testkit::MakeAiGame();
    game::Ship* escort_ = nullptr;
};

TEST_F(EscortManagementTest, UpgradeAvailability) {
    EXPECT_TRUE(game::EscortWindow_UpgradeAvailable(*game_, Class(testkit::kAiTrader)));
    game::ControlBit_Write(*game_, 7, false);
    EXPECT_FALSE(game::EscortWindow_UpgradeAvailable(*game_, Class(testkit::kAiTrader))) << "the test fails";
    // With the bit set again, the upgrade class is the only possible cause of the next two
    // refusals.
    game::ControlBit_Write(*game_, 7, true);
    Class(testkit::kAiTrader).upgrade_class = -1;
    EXPECT_FALSE(game::EscortWindow_UpgradeAvailable(*game_, Class(testkit::kAiTrader))) << "negative";
    // 3000 passes a plain check for negative ids, so it has to be refused because no such class
    // exists.
    Class(testkit::kAiTrader).upgrade_class = 3000;
    EXPECT_FALSE(game::EscortWindow_UpgradeAvailable(*game_, Class(testkit::kAiTrader))) << "missing";
}

// Each press starts from the marks the previous one left, so the steps depend on their order.
TEST_F(EscortManagementTest, MarksExcludeEachOtherAndASecondPressRestoresOnlyThatMark) {
    game::Ship& escort = *escort_;
    EXPECT_TRUE(game::Escort_ToggleSale(escort));
    EXPECT_TRUE(escort.escort_sell_requested);
    EXPECT_TRUE(game::Escort_ToggleUpgrade(*game_, escort));
    EXPECT_TRUE(escort.escort_upgrade_requested);
    EXPECT_FALSE(escort.escort_sell_requested) << "marking for upgrade clears the sale mark";
    // The toggle returns true when it removes a mark as well as when it sets one: the result means
    // the press was accepted, not that the mark is now on.
    EXPECT_TRUE(game::Escort_ToggleUpgrade(*game_, escort));
    EXPECT_FALSE(escort.escort_upgrade_requested);
    EXPECT_FALSE(escort.escort_sell_requested) << "the other mark stays cleared";
    EXPECT_TRUE(game::Escort_ToggleUpgrade(*game_, escort));
    EXPECT_TRUE(game::Escort_ToggleSale(escort));
    EXPECT_FALSE(escort.escort_upgrade_requested) << "marking for sale clears the upgrade mark";

    // The availability is asked again when the toggle is used.
    game::ControlBit_Write(*game_, 7, false);
    // A refused press changes neither mark, so the sale mark set just before survives.
    EXPECT_FALSE(game::Escort_ToggleUpgrade(*game_, escort));
    EXPECT_FALSE(escort.escort_upgrade_requested);
    EXPECT_TRUE(escort.escort_sell_requested);

    // The flag is set while the sale mark is still on, which shows that the refusal does not clear
    // an existing mark either.
    escort.hired_escort = true;
    EXPECT_FALSE(game::Escort_ToggleSale(escort)) << "a hired escort is not for sale";
    EXPECT_TRUE(escort.escort_sell_requested);
}

TEST_F(EscortManagementTest, ReleaseLeavesTheFleetAtOnce) {
    game::Ship& escort = *escort_;
    escort.ai_state_code = game::AiCode(game::AiState::EscortPlayer);
    escort.fleet_recovery_hint = 3;
    game_->player_stats_valid = true;
    // Any value but -1 would do for these two caches, because the release has to reset both to -1.
    game_->ion_capacity_cache = 5.0f;
    game_->ion_dissipation_cache = 6.0f;
    // 40 tons in the player's bin and a class with room for 100 give the release something to
    // move; with an empty bin the cargo checks could not pass.
    game_->bins[0] = 40;
    Class(testkit::kAiTrader).cargo_space = 100;
    game_->player_stats_valid = false;
    game::Escort_Release(*game_, escort);
    EXPECT_EQ(escort.squad_leader_ship_slot, -1);
    EXPECT_EQ(escort.fleet_recovery_hint, -1);
    EXPECT_TRUE(escort.boarded_target_latch);
    EXPECT_EQ(escort.ai_behavior_code, 2) << "its class's own behaviour";
    EXPECT_EQ(escort.ai_state_code, game::AiCode(game::AiState::Depart)) << "it roams";
    EXPECT_FALSE(game_->player_stats_valid);
    EXPECT_EQ(game_->ion_capacity_cache, -1.0f);
    EXPECT_EQ(game_->ion_dissipation_cache, -1.0f);
    // Only the direction of the transfer is fixed, not the size of the share: the escort gains
    // some tons and the player's bin drops below 40.
    EXPECT_GT(escort.cargo_share[0], 0) << "it takes its share of the cargo";
    EXPECT_LT(game_->bins[0], 40);
}

TEST_F(EscortManagementTest, Amounts) {
    // The daily pay is a hundredth of the argument, cut to whole credits: 150 / 100 = 1, which
    // also selects the singular.
    EXPECT_EQ(game::Escort_DailyPayText(150), "1 credit per day");
    // 99 / 100 is cut to 0, and zero takes the plural.
    EXPECT_EQ(game::Escort_DailyPayText(99), "0 credits per day");
    EXPECT_EQ(game::Escort_DailyPayText(250000), "2,500 credits per day");
    // -500 would give -5; negative pay is shown as zero.
    EXPECT_EQ(game::Escort_DailyPayText(-500), "0 credits per day");
    EXPECT_EQ(game::Escort_AmountText(1), "1 credit");
    EXPECT_EQ(game::Escort_AmountText(0), "0 credits");
    EXPECT_EQ(game::Escort_AmountText(-7), "0 credits");
    EXPECT_EQ(game::Escort_AmountText(1234567), "1,234,567 credits");
    testkit::StringArchive strings;
    // Entry 267 replaces the built-in "per day". The checks above run before this archive is
    // opened and so cover the fallback wording.
    strings.List(2002, {{267, "a day"}});
    strings.Open();
    EXPECT_EQ(game::Escort_DailyPayText(1000), "10 credits a day");
}

TEST_F(EscortManagementTest, TextLines) {
    game::ShipClass& hauler = Class(testkit::kAiTrader);
    hauler.texts[4] = "Bulk carrier";
    // The two helpers differ only in the fourth field, true for white and false for grey. Labels
    // and marks are grey, names and amounts white.
    const auto grey = [](EscortTextArea area, float dx, float dy, const char* text) {
        return EscortTextLine{area, dx, dy, false, text};
    };
    const auto white = [](EscortTextArea area, float dx, float dy, const char* text) {
        return EscortTextLine{area, dx, dy, true, text};
    };
    constexpr auto kInfo = EscortTextArea::Info;
    constexpr auto kTerms = EscortTextArea::Terms;

    // A captured escort: no pay line.
    EXPECT_EQ(game::EscortWindow_TextLines(*escort_, hauler, true, true),
              (std::vector<EscortTextLine>{grey(kInfo, 0, 12, "Captured Escort"), white(kInfo, 3, 27, "Hauler"),
                                           white(kInfo, 3, 41, "Bulk carrier"),
                                           grey(kTerms, 0, 12, "Upgrade cost:"),
                                           white(kTerms, 70, 12, "25,000 credits"), grey(kTerms, 0, 28, "Sale value:"),
                                           white(kTerms, 70, 28, "1,234,567 credits")}));

    // A hired escort marked for upgrade: no sale line, a pay line; no subtitle.
    escort_->hired_escort = true;
    escort_->escort_upgrade_requested = true;
    // An empty text drops the subtitle line altogether, which also moves the later lines up one
    // place in the vector.
    hauler.texts[4].clear();
    // The upgrade mark takes the place of the cost label and its amount. The pay comes from the
    // class price: 250,000 / 100 = 2,500.
    EXPECT_EQ(game::EscortWindow_TextLines(*escort_, hauler, true, false),
              (std::vector<EscortTextLine>{grey(kInfo, 0, 12, "Hired Escort"), white(kInfo, 3, 27, "Hauler"),
                                           grey(kTerms, 0, 12, "Marked for upgrade"), grey(kTerms, 0, 42, "Pay:"),
                                           white(kTerms, 30, 42, "2,500 credits per day")}));

    // No upgrade; marked for sale.
    escort_->hired_escort = false;
    // The upgrade mark from the previous case is still set here, so "No upgrades available" wins
    // over "Marked for upgrade".
    escort_->escort_sell_requested = true;
    EXPECT_EQ(game::EscortWindow_TextLines(*escort_, hauler, false, true),
              (std::vector<EscortTextLine>{grey(kInfo, 0, 12, "Captured Escort"), white(kInfo, 3, 27, "Hauler"),
                                           grey(kTerms, 0, 12, "No upgrades available"),
                                           grey(kTerms, 0, 28, "Marked for sale")}));

    // An upgrade cost of 1 and of 0.
    escort_->escort_upgrade_requested = false;
    // With the upgrade mark cleared the cost is shown again. Without a subtitle, index 3 is the
    // amount: type of escort, class name, cost label, amount.
    hauler.upgrade_price = 1;
    EXPECT_EQ(game::EscortWindow_TextLines(*escort_, hauler, true, true)[3].text, "1 credit");
    hauler.upgrade_price = 0;
    EXPECT_EQ(game::EscortWindow_TextLines(*escort_, hauler, true, true)[3].text, "0 credits");
}

TEST_F(EscortManagementTest, KeysAndClicks) {
    using game::EncounterInput;
    using game::EncounterInputKind;
    const auto ch = [](char c) { return EncounterInput{EncounterInputKind::Char, c, std::nullopt}; };
    // An empty optional stands for a click that hit no button.
    const auto click = [](std::optional<std::uint8_t> b) { return EncounterInput{EncounterInputKind::Click, 0, b}; };
    struct Row {
        EncounterInput input;
        bool upgrade_available;
        bool sellable;
        EscortAction action;
    };
    // Letters work in both cases, and buttons 0 to 3 match close, release, upgrade and sale.
    // Release is also tried with both conditions false, since it depends on neither; a blocked
    // upgrade or sale gives None.
    const Row rows[] = {
        {{EncounterInputKind::ReturnOrEscape, 0, std::nullopt}, true, true, EscortAction::Close},
        {ch('c'), true, true, EscortAction::Close},
        {ch('C'), true, true, EscortAction::Close},
        {ch('r'), false, false, EscortAction::Release},
        {ch('R'), true, true, EscortAction::Release},
        {ch('u'), true, true, EscortAction::ToggleUpgrade},
        {ch('U'), false, true, EscortAction::None},
        {ch('s'), true, true, EscortAction::ToggleSale},
        {ch('S'), true, false, EscortAction::None},
        {ch('x'), true, true, EscortAction::None},
        {click(0), true, true, EscortAction::Close},
        {click(1), true, true, EscortAction::Release},
        {click(2), true, true, EscortAction::ToggleUpgrade},
        {click(2), false, true, EscortAction::None},
        {click(3), true, true, EscortAction::ToggleSale},
        {click(3), true, false, EscortAction::None},
        {click(std::nullopt), true, true, EscortAction::None},
        {{EncounterInputKind::Other, 0, std::nullopt}, true, true, EscortAction::None},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(game::EscortWindow_ActionFor(row.input, row.upgrade_available, row.sellable), row.action)
            << static_cast<int>(row.input.kind) << " '" << row.input.character << "'";
    }
}

}  // namespace
