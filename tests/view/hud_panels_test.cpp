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
#include "view/hud_target_panel.hpp"

namespace {

// A target in slot 5 of class 128 (shields 200, armour 100, no flags) of government 130 "Rebels".
class TargetTextsTest : public ::testing::Test {
protected:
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

    game::Ship& target() { return game_->ships[5]; }
    game::HudTargetTexts Texts() { return game::HudTargetPanel_Texts(*game_); }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
};

TEST_F(TargetTextsTest, NoTargetOutsideTheSlots) {
    for (const std::int16_t slot : {-1, 64, 300}) {
        game_->player->primary_target_ship_slot = slot;
        const game::HudTargetTexts texts = Texts();
        EXPECT_FALSE(texts.has_target) << slot;
        EXPECT_EQ(texts.status_text, "No Target");
        EXPECT_TRUE(texts.name.empty());
    }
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
    game_->scenario.personalities[0].name = "Captain Ivo";

    // A mission ship: its list texts; a missing entry falls back to the personality, then the class.
    target().mission_fleet_slot = 3;
    game::MissionSlot& mission = game_->mission_slots[3];
    mission.ship_name_list_id = 5000;
    mission.ship_name_index = 1;
    mission.ship_subtitle_list_id = 5000;
    mission.ship_subtitle_index = 2;
    texts = Texts();
    EXPECT_EQ(texts.name, "Mission Name");
    EXPECT_EQ(texts.subtitle, "Mission Sub");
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
    target().armor = 34.0f;
    EXPECT_EQ(Texts().status_value, "Waiting");
    target().armor = 33.0f;
    EXPECT_EQ(Texts().status_value, "Disabled");
    game_->scenario.ship_classes[0].flags = 0x10;
    target().armor = 10.0f;
    EXPECT_EQ(Texts().status_value, "Waiting");
    target().armor = 9.0f;
    EXPECT_EQ(Texts().status_value, "Disabled");
    target().armor = 50.0f;
    target().boarded_target_latch = true;  // no longer held by the mission: plainly not disabled
    EXPECT_EQ(Texts().status_value, "Shields Down");
    target().boarded_target_latch = false;
    game_->mission_status[2].objective_complete = true;
    EXPECT_EQ(Texts().status_value, "Shields Down");
}

TEST_F(TargetTextsTest, CentredStatusRules) {
    target().pers_def_slot = 1023;
    game::HudTargetTexts texts = Texts();
    EXPECT_TRUE(texts.status_centered);
    EXPECT_TRUE(texts.status_centered_bright);
    EXPECT_EQ(texts.status_text, "Df ");
    EXPECT_EQ(texts.name, "Freighter");

    target().pers_def_slot = -1;
    game_->scenario.ship_classes[0].flags = 0x200;
    texts = Texts();
    EXPECT_TRUE(texts.status_centered);
    EXPECT_FALSE(texts.status_centered_bright);
    EXPECT_EQ(texts.status_text, "Rebels");

    game_->scenario.ship_classes[0].flags = 0;
    target().pers_def_slot = 0;
    game_->scenario.personalities[0].factor_40 = -1.0f;
    target().government_id = -1;
    texts = Texts();
    EXPECT_TRUE(texts.status_centered);
    EXPECT_EQ(texts.status_text, "");
}

TEST_F(TargetTextsTest, RightLabelForEscorts) {
    target().government_id = -1;
    EXPECT_EQ(Texts().right_label, "");  // not the player's and no recovery hint
    target().squad_leader_ship_slot = 0;
    EXPECT_EQ(Texts().right_label, "Escort");
    target().ai_behavior_code = 5;
    EXPECT_EQ(Texts().right_label, "Fighter");
    game_->scenario.ship_classes[0].mass = 100;
    EXPECT_EQ(Texts().right_label, "Escort");
    game_->scenario.ship_classes[0].mass = 99;
    target().ai_behavior_code = 0;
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
    auto game = std::make_unique<game::GameState>();
    EXPECT_EQ(game::HudTargetPanel_Texts(*game).status_text, "Kein Ziel");
}

}  // namespace
