/*
 * Turns the player's primary target into the strings and flags of a HudTargetTexts, reading the
 * game state without changing it or drawing. Class, personality and mission records are resolved
 * first and may each be absent, so later steps test the pointers. Name and subtitle are settled
 * before the status, which lets the early returns for centred statuses still deliver both. Targets
 * that get past those returns receive a status row and possibly a right-hand label.
 */
#include "view/hud_target_panel.hpp"

#include <optional>

#include "ai/ship_queries.hpp"
#include "core/string_lookup.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "view/hud_renderer.hpp"

namespace game {

namespace {

// Lowers the armour percentage that separates "Waiting" from "Disabled" from 33.333 to 10.
constexpr std::uint16_t kClassFlagSmallDisabledThreshold = 0x10;
constexpr std::uint16_t kClassFlagShowArmor = 0x100;
constexpr std::uint16_t kClassFlagGovernmentOnly = 0x200;
constexpr std::int16_t kDefenceFleetPersonality = 1023;
constexpr std::int16_t kGoalDisableOnly = 5;
constexpr std::int16_t kBehaviorCarried = 5;

std::string ListText(std::int16_t list, std::int16_t index) {
    // The index must be checked while still signed: -1 would become 65535 in the cast below.
    if (list < 0 || index < 1) {
        return {};
    }
    std::optional<std::string> text = Str_GetListEntry(list, static_cast<std::uint16_t>(index));
    return text ? std::move(*text) : std::string();
}

}  // namespace

std::string MissionSlot_ShipText(const MissionSlot& slot, bool name) {
    return name ? ListText(slot.ship_name_list_id, slot.ship_name_index)
                : ListText(slot.ship_subtitle_list_id, slot.ship_subtitle_index);
}

HudTargetTexts HudTargetPanel_Texts(const GameState& game) {
    HudTargetTexts texts;
    const std::int16_t target = game.player->primary_target_ship_slot;
    // Rejecting out-of-range slots here keeps the ships lookup in bounds; the result then has
    // has_target false and class_index -1.
    if (target < 0 || target >= static_cast<std::int16_t>(kShipSlotCount)) {
        texts.status_centered = true;
        texts.status_text = HudText_Lookup({349, "No Target"});
        return texts;
    }
    texts.has_target = true;
    const Ship& ship = game.ships[static_cast<std::size_t>(target)];
    // Class ids on the ship count from 0 and record ids from 128, so class 5 is looked up as 133.
    const ShipClass* ship_class =
        Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(ship.ship_class_id + 128));
    const Personality* personality = nullptr;
    // The bounds test must precede the read of the loaded flag; an unloaded record counts as no
    // personality.
    if (ship.pers_def_slot >= 0 && static_cast<std::size_t>(ship.pers_def_slot) < game.scenario.personalities.size() &&
        game.scenario.personalities[static_cast<std::size_t>(ship.pers_def_slot)].loaded) {
        personality = &game.scenario.personalities[static_cast<std::size_t>(ship.pers_def_slot)];
    }
    const MissionSlot* mission = nullptr;
    const MissionSlotStatus* mission_status = nullptr;
    if (ship.mission_fleet_slot >= 0 && ship.mission_fleet_slot < static_cast<std::int16_t>(kMissionSlotCount)) {
        mission = &game.mission_slots[static_cast<std::size_t>(ship.mission_fleet_slot)];
        mission_status = &game.mission_status[static_cast<std::size_t>(ship.mission_fleet_slot)];
    }
    if (ship_class != nullptr) {
        texts.class_index = ship.ship_class_id;
    }

    if (mission != nullptr) {
        texts.name = MissionSlot_ShipText(*mission, true);
    }
    // A mission ship without a name of its own falls back to the personality, then the class, then
    // "?".
    if (mission == nullptr || texts.name.empty()) {
        if (personality != nullptr) {
            texts.name = personality->name;  // shown as stored, even when empty
        } else {
            texts.name = ship_class != nullptr ? ship_class->name : "?";
        }
    }

    // Unlike the name, an empty mission subtitle skips the personality and goes straight to the
    // class text.
    if (mission != nullptr) {
        texts.subtitle = MissionSlot_ShipText(*mission, false);
    } else if (personality != nullptr) {
        texts.subtitle = personality->text_314;
    }
    if (texts.subtitle.empty() && ship_class != nullptr) {
        texts.subtitle = ship_class->texts[4];
    }

    const Government* government =
        ship.government_id >= 0
            ? Scenario_FindGovernment(game.scenario, static_cast<std::int16_t>(ship.government_id + 128))
            : nullptr;

    // Compares the slot number itself, so it matches even when no personality record was found.
    if (ship.pers_def_slot == kDefenceFleetPersonality) {
        texts.status_centered = true;
        texts.status_centered_bright = true;
        texts.status_text = "Df ";
        return texts;
    }
    if ((ship_class != nullptr && (ship_class->flags & kClassFlagGovernmentOnly) != 0) ||
        (personality != nullptr && personality->factor_40 < 0.0f)) {
        texts.status_centered = true;
        texts.status_text = government != nullptr ? government->name : std::string();
        return texts;
    }

    // Tested before the shield, so a disabled ship with shield left still reads as disabled.
    if (Ship_IsDisabled(game, ship)) {
        bool waiting = false;
        if (mission != nullptr && mission->ship_goal == kGoalDisableOnly && ship_class != nullptr &&
            !ship.boarded_target_latch && mission_status->active && !mission_status->objective_complete) {
            const double threshold = (ship_class->flags & kClassFlagSmallDisabledThreshold) != 0 ? 10.0 : 33.333;
            // With a maximum armour of 200 and threshold 33.333, armour 70 gives 7000 against
            // 6666.6 and waits, while 60 gives 6000 and does not.
            waiting = static_cast<double>(ship.armor) * 100.0 >= threshold * Ship_GetMaxArmor(game, ship);
        }
        texts.status_value = waiting ? HudText_Lookup({348, "Waiting"}) : HudText_Lookup({347, "Disabled"});
    } else if (ship.shield > 0.0f) {
        texts.status_label = HudText_Lookup({13, "Shield:"}) + " ";
        const float maximum = Ship_GetMaxShield(game, ship);
        // Shield 45 of 60 shows "75%"; without a positive maximum, remaining shield counts as
        // full.
        texts.status_value = maximum > 0.0f ? HudText_Percent(ship.shield, maximum) : "100%";
    } else if (ship_class != nullptr && (ship_class->flags & kClassFlagShowArmor) != 0) {
        texts.status_label = HudText_Lookup({16, "Armor:"}) + " ";
        const float maximum = Ship_GetMaxArmor(game, ship);
        texts.status_value = maximum > 0.0f ? HudText_Percent(ship.armor, maximum) : HudText_Lookup({396, "N/A"});
    } else if (ship_class != nullptr && ship_class->max_shield >= 1) {
        // Reached with no shield left: the class record's maximum tells a depleted shield from a
        // ship built without one.
        texts.status_value = HudText_Lookup({15, "Shields Down"});
    } else {
        texts.status_value = HudText_Lookup({14, "No Shields"});
    }

    if (government != nullptr) {
        texts.right_label = government->name;
    } else if (ship.squad_leader_ship_slot == 0 || ship.fleet_recovery_hint >= 0) {
        // Only ships without a government record get here. A recovery hint of 0 with mass 40 gives
        // "Fighter", with mass 100 "Escort"; without a class record it is "Escort" too.
        const bool carried = ship.ai_behavior_code == kBehaviorCarried || ship.fleet_recovery_hint == 0;
        texts.right_label = carried && ship_class != nullptr && ship_class->mass < 100
                                ? HudText_Lookup({169, "Fighter"})
                                : HudText_Lookup({168, "Escort"});
    }
    return texts;
}

}  // namespace game
