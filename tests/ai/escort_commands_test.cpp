// The escort menu and command keys as a timeline of frames, and the orders they give.
#include "ai/escort_commands.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::AiBehavior;
using game::AiCode;
using game::AiState;
using game::EscortCommand;
using game::EscortCommandInput;
using game::GameState;
using game::Ship;
using namespace testkit;

// These constants are positions in EscortCommandInput. The four group keys lie side by side, so
// kGroup0 + n is the key of group n: kGroup0 + 3 is 5, just before kAttack at 6. kAlt is a
// modifier that travels in the same array as the keys.
constexpr std::size_t kMenu = 0;
constexpr std::size_t kAll = 1;
constexpr std::size_t kGroup0 = 2;
constexpr std::size_t kAttack = 6;
constexpr std::size_t kEngage = 7;
constexpr std::size_t kHold = 8;
constexpr std::size_t kFourth = 9;
constexpr std::size_t kAlt = 10;

// The fixture plays the command keys frame by frame against one game. The handler's memory of held
// keys and of the menu lives between calls, so a test must feed it frames in tick order and
// release a key before pressing it again.
class EscortKeysTest : public ::testing::Test {
protected:
    std::unique_ptr<GameState> game = MakeAiGame();
    // The tick of the next frame. It is passed as now++, so consecutive frames get different
    // ticks, and a test can add to it to let idle time pass.
    std::uint64_t now = 1000;

    // Escort classes: the fighter class is group 1, the warship group 0 here, the carrier group 2.
    void SetUp() override { game->scenario.ship_classes[kAiWarship].escort_group = 0; }

    // Places a ship led by slot 0, the player's slot. The command code starts at 0, so a different
    // value later shows that an order reached the ship. The reference points into the current
    // game, so it must be taken again after game is replaced.
    Ship& Escort(std::int16_t slot, std::int16_t ship_class, AiBehavior behaviour = AiBehavior::Escort) {
        Ship& ship = PlaceAiShip(*game, slot, ship_class, -1, 0.0f, 0.0f);
        ship.squad_leader_ship_slot = 0;
        ship.ai_behavior_code = AiCode(behaviour);
        ship.escort_command_code = 0;
        return ship;
    }

    // One frame with the given keys down, then a frame with them up, one tick apart.
    void Press(std::vector<std::size_t> keys, bool alt = false) {
        // A fresh input starts with no key down, so what is held in this frame comes from the
        // arguments alone.
        EscortCommandInput input{};
        for (const std::size_t k : keys) {
            input[k] = true;
        }
        input[kAlt] = alt;
        // The key goes down at one tick and up at the next, so a call moves now on by 2 and the
        // key-down frame was at now - 2. Without the release frame a second Press of the same key
        // would look like a held key and do nothing.
        game::Escort_HandleCommandKeys(*game, input, now++);
        game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now++);
    }

    // Lists the interface sounds requested since the game was built. The tests don't empty the
    // requests between presses, so an expected list covers the whole sequence so far, and a silent
    // press shows up as a missing entry.
    std::vector<std::int16_t> Sounds() const {
        std::vector<std::int16_t> sounds;
        for (const auto& request : game->ui_sound_requests) {
            sounds.push_back(request.index);
        }
        return sounds;
    }
};

// The menu opens at tick 1000, and idle time counts from there. Eight seconds are 480 ticks, so
// tick 1480 still shows the full 32 and tick 1481 takes the first fade step.
TEST_F(EscortKeysTest, MenuOpensIdlesEightSecondsThenFadesOverThirtyTwoFrames) {
    Escort(1, kAiWarship);
    Press({kMenu});
    EXPECT_EQ(game->escort_menu_fade, 32);
    EXPECT_EQ(game->escort_menu_group, -1);
    EXPECT_EQ(Sounds(), std::vector<std::int16_t>{0});
    EXPECT_EQ(game->escort_menu_count, 1);
    const std::uint64_t opened = 1000;
    // Press used ticks 1000 and 1001, so the idle frames go on from 1002. The loop leaves now at
    // 1481, the first tick past the limit.
    for (now = opened + 2; now <= opened + 480; ++now) {
        game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now);
    }
    EXPECT_EQ(game->escort_menu_fade, 32) << "still fully shown at 480 ticks";
    int frames = 0;
    // The cap of 100 frames makes a menu that doesn't fade fail the count below instead of hanging
    // the test.
    while (game->escort_menu_fade > 0 && frames < 100) {
        game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now++);
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    // The loop stops as soon as the fade reaches 0. The closed state, a count of -1, is checked
    // after one more frame, because a count of 0 means something else: an open menu with no usable
    // escort.
    game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now++);
    EXPECT_EQ(game->escort_menu_count, -1) << "closed";
}

TEST_F(EscortKeysTest, HeldKeyActsOncePerPressAndTheMenuKeyClosesAnOpenMenu) {
    Escort(1, kAiWarship);
    EscortCommandInput input{};
    input[kMenu] = true;
    // The handler is called directly because Press would release the key. Two frames in a row with
    // the key down must count as one press, with one sound.
    game::Escort_HandleCommandKeys(*game, input, now++);
    game::Escort_HandleCommandKeys(*game, input, now++);
    EXPECT_EQ(game->escort_menu_fade, 32) << "holding the key does not close it again";
    EXPECT_EQ(Sounds().size(), 1u);
    game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now++);
    // After the release the same key is a new press. It takes the fade from 32 to 0 at once,
    // without the 32 fading frames that idling brings.
    Press({kMenu});
    EXPECT_EQ(game->escort_menu_fade, 0);
}

TEST_F(EscortKeysTest, NoEscortShowsTheMessageAndTheRefusalSound) {
    StringArchive archive;
    // Entry 51 of list 2002 is the text the handler must look up, so the expected status message
    // proves that both the list and the entry number are right.
    archive.List(2002, {{51, "You have no escorts."}});
    archive.Open();
    Press({kMenu});
    EXPECT_EQ(game->escort_menu_fade, 0);
    EXPECT_EQ(Sounds(), std::vector<std::int16_t>{3});
    EXPECT_TRUE(game->status_message_active);
    EXPECT_EQ(game->status_message_text, "You have no escorts.");
    EXPECT_EQ(game->status_message_color.red, 250);
}

TEST_F(EscortKeysTest, LosingTheLastEscortStartsTheFadeNextFrame) {
    Ship& escort = Escort(1, kAiWarship);
    Press({kMenu});
    // One point of armor leaves the ship in its slot but disabled, so the count must depend on
    // more than whether the slot is in use.
    escort.armor = 1.0f;  // disabled: no longer usable
    game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now++);
    // The frame that finds no usable escort sets the count to 0 but leaves the fade at 32. The
    // next frame takes the first step to 31. Only a few ticks have passed, so the idle limit of
    // 480 plays no part.
    EXPECT_EQ(game->escort_menu_count, 0);
    EXPECT_EQ(game->escort_menu_fade, 32);
    game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now++);
    EXPECT_EQ(game->escort_menu_fade, 31);
}

TEST_F(EscortKeysTest, GroupKeysSelectOnlyGroupsWithMembers) {
    Escort(1, kAiWarship);
    Escort(2, kAiFighter);
    // A group key also opens a closed menu, so there is no need to press the menu key first.
    Press({kGroup0 + 1});
    EXPECT_EQ(game->escort_menu_fade, 32);
    EXPECT_EQ(game->escort_menu_group, 1);
    // Group 3 has no ship here, so the key keeps group 1 selected and makes no sound. That is why
    // the three presses in this test leave two sounds at the end.
    Press({kGroup0 + 3});
    EXPECT_EQ(game->escort_menu_group, 1) << "no freighter escorts";
    Press({kAll});
    EXPECT_EQ(game->escort_menu_group, -1);
    EXPECT_EQ(Sounds(), (std::vector<std::int16_t>{2, 2}));
}

TEST_F(EscortKeysTest, CommandKeysGiveTheirCommandsToAllEscortsWhileTheMenuIsClosed) {
    struct Row {
        std::size_t key;
        bool alt;
        std::int16_t command;
    };
    // The modifier changes the fourth key from 0 to 3, the recall, but leaves the hold key at 4.
    for (const Row& row : std::vector<Row>{{kAttack, false, 2}, {kEngage, false, 1}, {kHold, false, 4},
                                           {kFourth, false, 0}, {kHold, true, 4}, {kFourth, true, 3}}) {
        // The trace number joins key and modifier: the hold key with the modifier is 8 * 10 + 1 =
        // 81.
        SCOPED_TRACE(row.key * 10 + (row.alt ? 1 : 0));
        // Each row needs a new game, or orders and held keys from the row before would carry over.
        // The framework runs SetUp once per test, so it is called again by hand to put the warship
        // class back into group 0.
        game = MakeAiGame();
        SetUp();
        Ship& warship = Escort(1, kAiWarship);
        Ship& fighter = Escort(2, kAiFighter, AiBehavior::CarriedFighter);
        // No row orders 7, so a ship that the order misses keeps a value that matches none of the
        // expectations.
        warship.escort_command_code = 7;
        fighter.escort_command_code = 7;
        Press({row.key}, row.alt);
        EXPECT_EQ(fighter.escort_command_code, row.command);
        // A recall doesn't leave the warship's old 7 in place: it sets the ship free with 0, while
        // the fighter gets 3.
        EXPECT_EQ(warship.escort_command_code, row.command == 3 ? 0 : row.command) << "only fighters are recalled";
        EXPECT_EQ(game->escort_group_commands[1], row.command);
        EXPECT_EQ(game->escort_group_commands[2], 0) << "a group without escorts loses its order";
        EXPECT_EQ(game->escort_group_commands[0], row.command == 3 ? 0 : row.command) << "no fighters to recall";
        EXPECT_EQ(fighter.escort_command_pending, 1);
    }
}

TEST_F(EscortKeysTest, SelectedGroupAloneTakesTheOrderAndTheMenuStaysUp) {
    Ship& warship = Escort(1, kAiWarship);
    Ship& fighter = Escort(2, kAiFighter);
    game->escort_group_commands = {0, 0, 0, 0};
    Press({kGroup0 + 1});
    // The wait of 400 ticks stays below the 480 of the idle limit, so the menu is still up and
    // group 1 still selected when the order comes.
    now += 400;
    Press({kHold});
    EXPECT_EQ(fighter.escort_command_code, 4);
    EXPECT_EQ(warship.escort_command_code, 0);
    // The order is stored under the selected group alone. With no group selected, the same key
    // would order the warship's group too.
    EXPECT_EQ(game->escort_group_commands, (std::array<std::int16_t, 4>{0, 4, 0, 0}));
    EXPECT_EQ(game->escort_menu_fade, 32);
    // The key-down frame was at tick 1402 and now stands at 1404, so the idle time starts again
    // from the order and not from the opening of the menu.
    EXPECT_EQ(game->escort_menu_last_tick, now - 2) << "the order counts as activity";
}

TEST_F(EscortKeysTest, RecallEndsOnceTheGroupsLastFighterHasDocked) {
    // Fighter and warship share group 0 here. When the fighter is gone the group still has a
    // member, so the recall must end for lack of fighters, not for lack of ships.
    game->scenario.ship_classes[kAiFighter].escort_group = 0;
    Ship& fighter = Escort(2, kAiFighter, AiBehavior::CarriedFighter);
    Escort(1, kAiWarship);
    Press({kFourth}, true);
    EXPECT_EQ(game->escort_group_commands[0], 3);
    // Clearing in_use stands for the docking. The next frame has no key down, so the change from 3
    // to 0 comes from the handler's own upkeep of the group orders.
    fighter.in_use = false;  // docked
    game::Escort_HandleCommandKeys(*game, EscortCommandInput{}, now++);
    EXPECT_EQ(game->escort_group_commands[0], 0);
}

TEST_F(EscortKeysTest, AttackOrderCopiesThePlayersTargetAndEndsAReturnToCarrier) {
    PlaceAiShip(*game, 30, kAiWarship, kAiPirates, 500.0f, 0.0f);
    Ship& escort = Escort(3, kAiWarship);
    Ship& fighter = Escort(2, kAiFighter, AiBehavior::CarriedFighter);
    fighter.ai_state_code = AiCode(AiState::ReturnToCarrier);
    // Slots 7 and 0 are leftovers of the return flight. Both must be cleared to -1, and neither
    // may be replaced by the player's target 30, which the warship does copy.
    fighter.primary_target_ship_slot = 7;
    fighter.ai_secondary_target_slot = 0;
    game->player->primary_target_ship_slot = 30;
    EXPECT_TRUE(game::Escort_ApplyCommand(*game, -1, EscortCommand::AttackTarget, true));
    EXPECT_EQ(escort.primary_target_ship_slot, 30);
    EXPECT_EQ(escort.escort_command_code, 2);
    EXPECT_EQ(fighter.escort_command_code, 2);
    EXPECT_EQ(fighter.primary_target_ship_slot, -1) << "the return ends; the escort AI picks the target";
    EXPECT_EQ(fighter.ai_secondary_target_slot, -1);

    escort.primary_target_ship_slot = -1;
    // Slot 2 holds the fighter, which slot 0 leads. The warship's target was reset to -1 just
    // before, so a wrongly copied 2 would show. The warship already has command 2, so the call
    // changes nothing and returns false.
    game->player->primary_target_ship_slot = 2;  // one of the player's own: not copied
    EXPECT_FALSE(game::Escort_ApplyCommand(*game, 0, EscortCommand::AttackTarget, true));
    EXPECT_EQ(escort.primary_target_ship_slot, -1);
}

// A message is entry 134, the group's entry, a space and the command's entry. Group n uses entry
// 135 + n and all groups use 139. For group 1 the missing entry 136 adds nothing, so the space
// that ends entry 134 and the separating space meet: "Escorts  hold".
TEST(EscortMessages, EntriesNameTheGroupAndCommandAndMissingEntriesAddNothing) {
    struct Row {
        std::int16_t group;
        EscortCommand command;
        float jump_timer;
        std::int16_t player_target;  // 40: a ship led by somebody else
        bool warships_ordered;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {-1, EscortCommand::Hold, 0.0f, -1, false, "Escorts (all): hold"},
        {0, EscortCommand::Hold, 0.0f, -1, false, "Escorts light: hold"},
        {-1, EscortCommand::Hold, 5.0f, -1, false, "Escorts (all): hold in jump"},
        {-1, EscortCommand::None, 5.0f, -1, false, "Escorts (all): free in jump"},
        {-1, EscortCommand::AttackTarget, 0.0f, 40, false, "Escorts (all): attack the squad"},
        {-1, EscortCommand::AttackTarget, 0.0f, -1, false, "Escorts (all): attack"},
        {-1, EscortCommand::EngageNearby, 0.0f, -1, false, "Escorts (all): engage"},
        {-1, EscortCommand::RecallFighters, 0.0f, -1, true, "Escorts (all): free"},
        {1, EscortCommand::Hold, 0.0f, -1, false, "Escorts  hold"},  // entry 136 missing
    };
    StringArchive archive;
    archive.List(2002, {{134, "Escorts "},
                        {135, "light:"},
                        {139, "(all):"},
                        {151, "free in jump"},
                        {152, "hold in jump"},
                        {154, "attack"},
                        {156, "free"},
                        {157, "hold"},
                        {158, "engage"},
                        {159, "attack the squad"}});
    archive.Open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        auto game = MakeAiGame();
        game->scenario.ship_classes[kAiWarship].escort_group = 0;
        game->scenario.ship_classes[kAiFighter].escort_group = 1;
        Ship& warship = PlaceAiShip(*game, 1, row.group == 1 ? kAiFighter : kAiWarship, -1, 0.0f, 0.0f);
        warship.squad_leader_ship_slot = 0;
        warship.ai_behavior_code = AiCode(AiBehavior::Escort);
        // No row orders 9, so an order has something to change. The recall row starts from 4, a
        // hold, which the recall lifts from the warship, and so its message says "free".
        warship.escort_command_code = row.warships_ordered ? 4 : 9;
        Ship& other = PlaceAiShip(*game, 40, kAiWarship, kAiPirates, 0.0f, 0.0f);
        // Slot 41 as leader makes this ship part of another squad. A row with player_target 40
        // therefore gets the squad text, entry 159, and a row without a target gets entry 154.
        other.squad_leader_ship_slot = 41;
        game->player->primary_target_ship_slot = row.player_target;
        game->player->hyperspace_jump_timer = row.jump_timer;
        // The message is written when the order changes something, so a false result here would
        // make the text comparison below meaningless.
        ASSERT_TRUE(game::Escort_ApplyCommand(*game, row.group, row.command, false));
        EXPECT_EQ(game->status_message_text, row.expected);
    }
    // Recalling warships that have no order changes nothing and says nothing.
    auto game = MakeAiGame();
    Ship& warship = PlaceAiShip(*game, 1, kAiWarship, -1, 0.0f, 0.0f);
    warship.squad_leader_ship_slot = 0;
    warship.ai_behavior_code = AiCode(AiBehavior::Escort);
    warship.escort_command_code = 0;
    EXPECT_FALSE(game::Escort_ApplyCommand(*game, -1, EscortCommand::RecallFighters, false));
    EXPECT_FALSE(game->status_message_active);
}

}  // namespace
