// The HUD's text panels: which texts the target panel shows for each kind of target, the portrait's
// one-entry cache, and a readback of the drawn panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "kit/interface_layout_writer.hpp"
#include "kit/pict_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_install_root.hpp"
#include "view/hud_renderer.hpp"
#include "view/hud_escort_menu.hpp"
#include "view/hud_target_panel.hpp"
#include "view/hud_text_panels.hpp"

namespace {

// A target in slot 5 of class 128 (shields 200, armour 100, no flags) of government 130 "Rebels".
class TargetTextsTest : public ::testing::Test {
protected:
    // Builder ids start at 128 but the ship fields are table indices: class 0 is id 128 and
    // government 2 is id 130, "Rebels". The target starts with full shields and armour, and the
    // tests change single fields from there.
    void SetUp() override {
        testkit::TablesBuilder tables;
        game::ShipClass& ship = tables.Ship(128, "Freighter");
        ship.texts[4] = "Class subtitle";
        ship.max_shield = 200;
        ship.max_armor = 100;
        ship.mass = 50;
        tables.Ship(129, "Heavy").max_armor = 0;
        tables.Government(128, "Federation");
        tables.Government(129, "Pirates");
        tables.Government(130, "Rebels");
        game::Personality& person = tables.Personality(128, "Captain Ivo");
        person.loaded = true;
        person.text_314 = "Bounty hunter";
        game_->scenario = tables.Take();
        game_->player->primary_target_ship_slot = 5;
        target().in_use = true;
        target().ship_instance_id = 5;
        target().ship_class_id = 0;
        target().government_id = 2;
        target().shield = 200.0f;
        target().armor = 100.0f;
    }

    // Slot 5 is the slot that SetUp makes the player's primary target, so changes made through
    // this reference show in the panel.
    game::Ship& target() { return game_->ships[5]; }
    // Works the texts out afresh from the game state, so a test can change a field and call it
    // again.
    game::HudTargetTexts Texts() { return game::HudTargetPanel_Texts(*game_); }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(TargetTextsTest, NoTargetOutsideTheSlots) {
    // The valid slots are 0 to 63: -1 means no target, and 64 is the first slot past the end.
    for (const std::int16_t slot : {-1, 64, 300}) {
        game_->player->primary_target_ship_slot = slot;
        const game::HudTargetTexts texts = Texts();
        EXPECT_FALSE(texts.has_target) << slot;
        EXPECT_EQ(texts.status_text, "No Target");
        EXPECT_TRUE(texts.name.empty());
    }
    // SetUp fills slot 5 and not this one, yet it still counts as a target: the range of the slot
    // number decides, not the ship in it.
    game_->player->primary_target_ship_slot = 63;
    EXPECT_TRUE(Texts().has_target);
}

TEST_F(TargetTextsTest, NameAndSubtitlePrecedence) {
    testkit::StringArchive strings;
    strings.List(5000, {{1, "Mission Name"}, {2, "Mission Sub"}});
    strings.Open();

    game::HudTargetTexts texts = Texts();
    EXPECT_EQ(texts.name, "Freighter");
    EXPECT_EQ(texts.subtitle, "Class subtitle");
    EXPECT_EQ(texts.class_index, 0);

    // Index 0 is personality 128. Its name and text now take the place of both class texts.
    target().pers_def_slot = 0;
    texts = Texts();
    EXPECT_EQ(texts.name, "Captain Ivo");
    EXPECT_EQ(texts.subtitle, "Bounty hunter");

    // A personality's empty name is shown as it is; its empty subtitle falls back to the class's.
    game_->scenario.personalities[0].name.clear();
    game_->scenario.personalities[0].text_314.clear();
    texts = Texts();
    EXPECT_EQ(texts.name, "");
    EXPECT_EQ(texts.subtitle, "Class subtitle");
    // The name comes back so that the mission fallback below has a personality name to find; the
    // personality's subtitle stays empty.
    game_->scenario.personalities[0].name = "Captain Ivo";

    // A mission ship: its list texts; a missing entry falls back to the personality, then the class.
    target().mission_fleet_slot = 3;
    // mission_fleet_slot is an index into mission_slots. Holding a reference lets the later steps
    // change the same mission in place.
    game::MissionSlot& mission = game_->mission_slots[3];
    mission.ship_name_list_id = 5000;
    mission.ship_name_index = 1;
    mission.ship_subtitle_list_id = 5000;
    mission.ship_subtitle_index = 2;
    texts = Texts();
    EXPECT_EQ(texts.name, "Mission Name");
    EXPECT_EQ(texts.subtitle, "Mission Sub");
    // The list has no entry 9, and list id -1 names no list, so both mission texts come out empty
    // and their fallbacks are taken.
    mission.ship_name_index = 9;
    mission.ship_subtitle_list_id = -1;
    texts = Texts();
    EXPECT_EQ(texts.name, "Captain Ivo");
    EXPECT_EQ(texts.subtitle, "Class subtitle");  // a mission ship never takes the personality's
    target().pers_def_slot = -1;
    EXPECT_EQ(Texts().name, "Freighter");
    target().ship_class_id = 3000;  // no such class
    texts = Texts();
    EXPECT_EQ(texts.name, "?");
    EXPECT_EQ(texts.subtitle, "");
    EXPECT_EQ(texts.class_index, -1);

    // With true the function returns the ship's name text. List entries count from 1: indices 9
    // and 0 both give an empty string, while index 2 gives the second entry even though that one
    // was meant as a subtitle.
    EXPECT_EQ(game::MissionSlot_ShipText(mission, true), "");
    mission.ship_name_index = 0;
    EXPECT_EQ(game::MissionSlot_ShipText(mission, true), "");
    mission.ship_name_index = 2;
    EXPECT_EQ(game::MissionSlot_ShipText(mission, true), "Mission Sub");
}

TEST_F(TargetTextsTest, ShieldAndArmorRows) {
    struct Case {
        float shield;
        float armor;
        std::int16_t max_shield;
        std::uint16_t flags;
        std::int16_t max_armor;
        const char* label;
        const char* value;
    };
    // While shields are up the row shows their share of the maximum: 75 of 200 is 37.5 and shows
    // as 38%, and 250 of 200 is held at 100%. A maximum of 0 with some shield left also reads
    // 100%. With shields at 0, flag 0x100 switches to the armour row, where a maximum of 0 gives
    // N/A; without the flag, the class maximum decides between "Shields Down" and "No Shields".
    const std::vector<Case> cases = {
        {75.0f, 100.0f, 200, 0, 100, "Shield: ", "38%"},
        {200.0f, 100.0f, 200, 0, 100, "Shield: ", "100%"},
        {250.0f, 100.0f, 200, 0, 100, "Shield: ", "100%"},
        {5.0f, 100.0f, 0, 0, 100, "Shield: ", "100%"},
        {0.0f, 50.0f, 200, 0x100, 100, "Armor: ", "50%"},
        {0.0f, 0.0f, 0, 0x100, 0, "Armor: ", "N/A"},
        {0.0f, 100.0f, 200, 0, 100, "", "Shields Down"},
        {0.0f, 100.0f, 0, 0, 100, "", "No Shields"},
    };
    // The loop sets all five inputs again for each case, so no case depends on the one before it.
    for (const Case& c : cases) {
        game::ShipClass& ship = game_->scenario.ship_classes[0];
        ship.max_shield = c.max_shield;
        ship.max_armor = c.max_armor;
        ship.flags = c.flags;
        target().shield = c.shield;
        target().armor = c.armor;
        const game::HudTargetTexts texts = Texts();
        EXPECT_FALSE(texts.status_centered);
        EXPECT_EQ(texts.status_label, c.label) << c.shield << " " << c.armor;
        EXPECT_EQ(texts.status_value, c.value) << c.shield << " " << c.armor;
        EXPECT_EQ(texts.right_label, "Rebels");
    }
}

TEST_F(TargetTextsTest, DisabledOrWaiting) {
    target().shield = 0.0f;
    target().armor = 20.0f;  // below a third: disabled
    EXPECT_EQ(Texts().status_value, "Disabled");

    // A goal-5 mission ship is disabled whatever its armour; above the threshold it is "Waiting".
    target().mission_fleet_slot = 2;
    game_->mission_slots[2].ship_goal = 5;
    game_->mission_status[2].active = true;
    // A third of the maximum of 100 is 33.3, so 34 lies just above the limit and 33 just below it.
    target().armor = 34.0f;
    EXPECT_EQ(Texts().status_value, "Waiting");
    target().armor = 33.0f;
    EXPECT_EQ(Texts().status_value, "Disabled");
    // Flag 0x10 lowers the limit from a third to a tenth: with a maximum of 100, armour 10 is
    // still enough and 9 is not.
    game_->scenario.ship_classes[0].flags = 0x10;
    target().armor = 10.0f;
    EXPECT_EQ(Texts().status_value, "Waiting");
    target().armor = 9.0f;
    EXPECT_EQ(Texts().status_value, "Disabled");
    target().armor = 50.0f;
    target().boarded_target_latch = true;  // no longer held by the mission: plainly not disabled
    EXPECT_EQ(Texts().status_value, "Shields Down");
    // The latch is cleared first, so that the completed objective alone has to end the hold.
    target().boarded_target_latch = false;
    game_->mission_status[2].objective_complete = true;
    EXPECT_EQ(Texts().status_value, "Shields Down");
}

TEST_F(TargetTextsTest, CentredStatusRules) {
    // Slot 1023 is a special value and not a personality: it gives a bright centred status, and
    // the name comes from the class.
    target().pers_def_slot = 1023;
    game::HudTargetTexts texts = Texts();
    EXPECT_TRUE(texts.status_centered);
    EXPECT_TRUE(texts.status_centered_bright);
    EXPECT_EQ(texts.status_text, "Df ");
    EXPECT_EQ(texts.name, "Freighter");

    target().pers_def_slot = -1;
    // Flag 0x200 replaces the shield row with the government's name, centred but not bright.
    game_->scenario.ship_classes[0].flags = 0x200;
    texts = Texts();
    EXPECT_TRUE(texts.status_centered);
    EXPECT_FALSE(texts.status_centered_bright);
    EXPECT_EQ(texts.status_text, "Rebels");

    game_->scenario.ship_classes[0].flags = 0;
    target().pers_def_slot = 0;
    // A negative factor_40 on the personality centres the status just as the class flag does,
    // which is why the flag is cleared first. Without a government the centred text is empty.
    game_->scenario.personalities[0].factor_40 = -1.0f;
    target().government_id = -1;
    texts = Texts();
    EXPECT_TRUE(texts.status_centered);
    EXPECT_EQ(texts.status_text, "");
}

TEST_F(TargetTextsTest, RightLabelForEscorts) {
    target().government_id = -1;
    EXPECT_EQ(Texts().right_label, "");  // not the player's and no recovery hint
    // Ship slot 0 is the player, so this makes the target one of the player's own followers.
    target().squad_leader_ship_slot = 0;
    EXPECT_EQ(Texts().right_label, "Escort");
    // Behaviour code 5 reads as a fighter only for a light class: mass 50 gives "Fighter", and
    // mass 100 turns the label back to "Escort".
    target().ai_behavior_code = 5;
    EXPECT_EQ(Texts().right_label, "Fighter");
    game_->scenario.ship_classes[0].mass = 100;
    EXPECT_EQ(Texts().right_label, "Escort");
    game_->scenario.ship_classes[0].mass = 99;
    target().ai_behavior_code = 0;
    // The leader is now another ship, so the label comes from fleet_recovery_hint: 0 gives
    // "Fighter" and 2 gives "Escort".
    target().squad_leader_ship_slot = 7;
    target().fleet_recovery_hint = 0;
    EXPECT_EQ(Texts().right_label, "Fighter");
    target().fleet_recovery_hint = 2;
    EXPECT_EQ(Texts().right_label, "Escort");
}

TEST(TargetTextsStrings, EntriesReplaceTheEnglishTexts) {
    testkit::StringArchive strings;
    strings.List(2002, {{349, "Kein Ziel"}, {13, "Schild:"}});
    strings.Open();
    // A fresh game state has no target, so the panel asks for the "No Target" text, which entry
    // 349 of list 2002 replaces.
    auto game = std::make_unique<game::GameState>();
    EXPECT_EQ(game::HudTargetPanel_Texts(*game).status_text, "Kein Ziel");
}

// The player in system 128 "Sol" (links to 129 "Vega" and, in slot 3, 131 "Rigel", unexplored);
// stellar 128 "Earth"; a 20-ton hold.
class TextPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        tables.Ship(128, "Shuttle").cargo_space = 20;
        game::StarSystem& sol = tables.System(128, "Sol");
        // Links hold resource ids, whereas current_system_id and the destination fields hold table
        // indices. Slots 1 and 2 are empty, and slot 3 leads to a system whose explored level is
        // 0.
        sol.links = {129, -1, -1, 131, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        sol.explored_level = 2;
        tables.System(129, "Vega").explored_level = 1;
        tables.System(131, "Rigel").explored_level = 0;
        tables.Stellar(128, "Earth");
        tables.Stellar(129, "");
        game::Weapon& launcher = tables.Weapon(130, "Missile Launcher");
        // The ammunition type picks the weapon bank that holds the rounds. This weapon is index 2
        // but counts its missiles in bank 3.
        launcher.ammo_type = 3;
        tables.Weapon(131, "Laser").ammo_type = -1;
        tables.Junk(128, "Relic").text_102 = "Relics";
        tables.Junk(129, "Art").text_102 = "Art";
        game_->scenario = tables.Take();
        game_->player->ship_class_id = 0;
        game_->player->current_system_id = 0;
        game_->player->fuel_points = 300.0f;
    }

    std::vector<game::HudPanelText> Nav() { return game::HudNavPanel_Texts(*game_); }
    game::Ship& player() { return *game_->player; }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(TextPanelsTest, Navigation) {
    std::vector<game::HudPanelText> lines = Nav();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Nav System Off");
    EXPECT_EQ(lines[0].baseline, 22.0f);
    EXPECT_FALSE(lines[0].bright);

    // The selected stellar is a resource id, not an index. With a selection the panel has two
    // lines, at baselines 12 and 29, in place of the single one at 22.
    game_->selected_stellar_id = 128;
    lines = Nav();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Stellar Navigation");
    EXPECT_EQ(lines[0].baseline, 12.0f);
    EXPECT_EQ(lines[1].text, "Earth");
    EXPECT_EQ(lines[1].baseline, 29.0f);
    EXPECT_TRUE(lines[1].bright);
    game_->selected_stellar_id = 129;  // no name
    EXPECT_EQ(Nav()[1].text, "No Destination");
    EXPECT_FALSE(Nav()[1].bright);

    // Hyperspace mode wins over the stellar that is still selected.
    game_->hyperspace_mode = true;
    lines = Nav();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Hyperspace");
    EXPECT_FALSE(lines[0].bright);
    EXPECT_EQ(lines[1].text, "No Destination");

    game_->starmap_destination_system_id = 1;
    lines = Nav();
    EXPECT_EQ(lines[1].text, "Vega");
    EXPECT_TRUE(lines[1].bright);  // clear to jump with 300 fuel
    // 99 fuel is too little to jump, so the destination loses its bright colour. A running jump
    // timer then brightens both lines despite the low fuel.
    player().fuel_points = 99.0f;
    EXPECT_FALSE(Nav()[1].bright);
    player().hyperspace_jump_timer = 1.0f;
    EXPECT_TRUE(Nav()[0].bright);
    EXPECT_TRUE(Nav()[1].bright);
    player().hyperspace_jump_timer = 0.0f;

    // Engaged: the destination, else the current system's link in the travel slot.
    game_->hyperspace_mode = false;
    // The star map destination is still Vega here, but an engaged jump ignores it. Travel slot 3
    // leads to Rigel, whose name stays hidden because it is unexplored.
    game_->engaging = true;
    game_->travel_slot = 3;
    EXPECT_EQ(Nav()[1].text, "Unexplored System");
    game_->travel_slot = 2;  // an empty link
    EXPECT_EQ(Nav()[1].text, "No Destination");
    // A valid destination beats the travel slot, which still points at an empty link.
    game_->destination_system_id = 1;
    EXPECT_EQ(Nav()[1].text, "Vega");
    game_->destination_system_id = 3000;  // outside the table
    EXPECT_EQ(Nav()[1].text, "No Destination");

    game_->engaging = false;
    // nav_mode 3 shows the hyperspace lines even with hyperspace_mode off, and it reads the star
    // map destination again, not the invalid 3000 left in destination_system_id.
    player().nav_mode = 3;
    game_->starmap_destination_system_id = 0;
    EXPECT_EQ(Nav()[0].text, "Hyperspace");
    EXPECT_EQ(Nav()[1].text, "Sol");
}

TEST_F(TextPanelsTest, SecondaryWeapon) {
    player().active_weapon_bank_slot = -1;
    game::HudPanelText text = game::HudWeaponPanel_Text(*game_);
    EXPECT_EQ(text.text, "No Secondary Weapon");
    EXPECT_FALSE(text.bright);
    player().active_weapon_bank_slot = 3000;  // outside the table
    EXPECT_EQ(game::HudWeaponPanel_Text(*game_).text, "No Secondary Weapon");

    // Slot 2 is an index into the weapon table: weapon 130, the launcher.
    player().active_weapon_bank_slot = 2;
    player().weapon_banks[3].ammo = 12;  // the launcher's ammunition bank
    text = game::HudWeaponPanel_Text(*game_);
    EXPECT_EQ(text.text, "Missile Launcher - 12");
    EXPECT_TRUE(text.bright);
    // Flag 0x40 hides the count although the bank still holds 12 rounds. An ammunition type of
    // -1000, or the laser's -1, leaves the name on its own as well.
    game_->scenario.weapons[2].flags2 = 0x40;
    EXPECT_EQ(game::HudWeaponPanel_Text(*game_).text, "Missile Launcher");
    game_->scenario.weapons[2].flags2 = 0;
    game_->scenario.weapons[2].ammo_type = -1000;
    EXPECT_EQ(game::HudWeaponPanel_Text(*game_).text, "Missile Launcher");
    player().active_weapon_bank_slot = 3;
    EXPECT_EQ(game::HudWeaponPanel_Text(*game_).text, "Laser");
}

// The text drawn at this place, or nothing.
std::string At(const std::vector<game::HudPanelText>& texts, float x, float baseline) {
    for (const game::HudPanelText& text : texts) {
        if (text.x == x && text.baseline == baseline) {
            return text.text;
        }
    }
    return "<none>";
}

TEST_F(TextPanelsTest, CargoRowsFreeSpaceSpecialAndCredits) {
    // Commodity 3 is the fourth row, at baseline 54. Its 5 tons leave 15 of the 20-ton hold free.
    game_->bins[3] = 5;
    player().credits = 1234567;
    std::vector<game::HudPanelText> texts = game::HudCargoPanel_Texts(*game_);
    EXPECT_EQ(At(texts, 3.0f, 54.0f), "LuxG:");
    EXPECT_EQ(At(texts, 41.0f, 54.0f), "5");
    EXPECT_EQ(At(texts, 3.0f, 12.0f), "<none>");  // the empty commodities draw nothing
    EXPECT_EQ(At(texts, 77.0f, 12.0f), "Free:");
    EXPECT_EQ(At(texts, 110.0f, 12.0f), "15");
    EXPECT_EQ(At(texts, 77.0f, 30.0f), "<none>");  // no special cargo
    EXPECT_EQ(At(texts, 77.0f, 66.0f), "Credits:");
    EXPECT_EQ(At(texts, 87.0f, 82.0f), "1,234,567");
    player().credits = -1234;
    EXPECT_EQ(At(game::HudCargoPanel_Texts(*game_), 87.0f, 82.0f), "-1,234");

    // Together with the 5 tons above this makes 35 tons in a hold of 20; the free space stops at 0
    // and does not go negative.
    game_->bins[0] = 30;  // more than the hold
    EXPECT_EQ(At(game::HudCargoPanel_Texts(*game_), 110.0f, 12.0f), "0");

    // Special cargo: one mission cargo beats one special commodity; two beat neither.
    auto carry = [this](std::size_t slot, std::int16_t type) {
        game_->mission_status[slot].active = true;
        game_->mission_slots[slot].carrying_resources = true;
        game_->mission_slots[slot].cargo_type_id = type;
    };
    game_->junk[1] = 2;
    texts = game::HudCargoPanel_Texts(*game_);
    EXPECT_EQ(At(texts, 77.0f, 30.0f), "Special:");
    EXPECT_EQ(At(texts, 87.0f, 46.0f), "Art");
    // No string list is open in this test, so cargo type 6 gets the plain word "cargo" instead of
    // a name.
    carry(4, 6);
    EXPECT_EQ(At(game::HudCargoPanel_Texts(*game_), 87.0f, 46.0f), "cargo");
    // Two mission cargoes cancel each other out, so the one special commodity is named again. Once
    // that is gone too, the panel says "Multiple".
    carry(7, 2);
    EXPECT_EQ(At(game::HudCargoPanel_Texts(*game_), 87.0f, 46.0f), "Art");
    game_->junk[1] = 0;
    EXPECT_EQ(At(game::HudCargoPanel_Texts(*game_), 87.0f, 46.0f), "Multiple");
    game_->mission_slots[7].cargo_type_id = 79;  // outside the cargo types: not counted
    EXPECT_EQ(At(game::HudCargoPanel_Texts(*game_), 87.0f, 46.0f), "cargo");
}

TEST_F(TextPanelsTest, CargoLabelsFromTheLists) {
    testkit::StringArchive strings;
    // Entries count from 1, so commodity 3 reads entry 4 and cargo type 6 reads entry 7. The
    // currency word "marks" gets a capital letter and a colon to become the credits label.
    strings.List(4003, {{4, "Lux:"}}).List(4002, {{7, "Spice"}}).List(2002, {{33, "marks"}});
    strings.Open();
    game_->bins[3] = 1;
    game_->mission_status[0].active = true;
    game_->mission_slots[0].carrying_resources = true;
    game_->mission_slots[0].cargo_type_id = 6;
    const std::vector<game::HudPanelText> texts = game::HudCargoPanel_Texts(*game_);
    EXPECT_EQ(At(texts, 3.0f, 54.0f), "Lux:");
    EXPECT_EQ(At(texts, 87.0f, 46.0f), "Spice");
    EXPECT_EQ(At(texts, 77.0f, 66.0f), "Marks:");
}

TEST(EscortMenuTest, AlphaFromTheCounter) {
    // The alpha is fade * 255 / 32, rounded down and held within 0 to 255: 16 gives 127.5 and so
    // 127, and 1 gives 7.
    const std::vector<std::pair<std::int16_t, int>> cases = {{40, 255}, {32, 255}, {16, 127}, {1, 7}, {0, 0}, {-5, 0}};
    for (const auto& [fade, alpha] : cases) {
        EXPECT_EQ(game::HudEscortMenu_Alpha(fade), alpha) << fade;
    }
}

TEST(EscortMenuTest, RowsGreyEmptyGroupsAndShowCommands) {
    testkit::StringArchive strings;
    strings.List(2002, {{140, "Group A"}, {141, "Group B"}, {142, "Group C"}, {143, "Group D"}, {144, "All"},
                        {145, "Follow"}, {146, "Attack"}, {147, "Hold"}, {148, ""}});
    strings.Open();
    testkit::TablesBuilder tables;
    tables.Ship(128).escort_group = 0;
    tables.Ship(129).escort_group = 3;
    auto game = std::make_unique<game::GameState>();
    game->scenario = tables.Take();
    // Ship 4 is of class 0 in escort group 0 and ship 9 of class 1 in group 3. Leader slot 0 makes
    // them the player's escorts, so groups 1 and 2 stay empty.
    for (const auto& [slot, class_id] : std::vector<std::pair<int, std::int16_t>>{{4, 0}, {9, 1}}) {
        game->ships[static_cast<std::size_t>(slot)].in_use = true;
        game->ships[static_cast<std::size_t>(slot)].squad_leader_ship_slot = 0;
        game->ships[static_cast<std::size_t>(slot)].ship_class_id = class_id;
    }
    game->escort_group_commands = {4, 1, 2, 3};
    // Row 0 stands for all escorts, so group n is shown in row n + 1 and group 0 highlights row 1.
    // The label order differs from the list, where "All" is the last of the five entries.
    game->escort_menu_group = 0;
    const std::array<game::HudEscortMenuRow, 5> rows = game::HudEscortMenu_Rows(*game);
    EXPECT_EQ(rows[0].number, "1) ");
    EXPECT_EQ(rows[0].text, "All");
    EXPECT_TRUE(rows[0].available);
    EXPECT_EQ(rows[0].command, "");  // all escorts never show a command
    EXPECT_FALSE(rows[0].highlighted);
    EXPECT_EQ(rows[1].text, "Group A");
    EXPECT_TRUE(rows[1].highlighted);
    EXPECT_EQ(rows[1].command, "Hold");  // command 4: entry 147
    EXPECT_FALSE(rows[2].available);     // no escort of group 1: grey, no command
    EXPECT_EQ(rows[2].command, "");
    EXPECT_FALSE(rows[3].available);
    EXPECT_TRUE(rows[4].available);
    EXPECT_EQ(rows[4].number, "5) ");
    EXPECT_EQ(rows[4].command, "");  // command 3: entry 148 is empty, and there is no fallback

    game->ships[4].in_use = false;
    game->ships[9].in_use = false;
    EXPECT_TRUE(game::HudEscortMenu_Rows(*game)[0].available);  // always white
}

}  // namespace
