/*
 * Builds the strings, positions and brightness for three HUD panels from the game state, and draws
 * nothing itself. Each panel function reads the player ship, looks up records in the scenario
 * tables, and takes its wording from the HUD text lists with an English fallback beside each key.
 * Nothing is kept between calls, so a caller gets the panel as the state stands at that moment.
 * System and weapon numbers are held as table indices and gain 128 to become the ids the finders
 * expect, while the selected stellar is already an id.
 */
#include "view/hud_text_panels.hpp"

#include <array>
#include <string_view>

#include "flight/hyperspace_jump.hpp"
#include "flight/weapon_banks.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"
#include "view/hud_renderer.hpp"

namespace game {

namespace {

constexpr std::int16_t kNavModeHyperspace = 3;
constexpr std::int16_t kCreditsList = 2002;
constexpr std::uint16_t kWeaponFlagHideAmmo = 0x40;  // in `flags2`: the ammunition is not shown
constexpr std::int16_t kMissionCargoTypes = 79;
// Fallback wording for entries 1 to 6 of list 4003. The array's length also sets how many bins the
// cargo panel reads, so `game.bins` needs at least that many elements.
constexpr std::array<std::string_view, 6> kCommodityLabels = {"Food:", "Ind:", "Med:", "LuxG:", "Met:", "Equ:"};

// A hyperlink entry holds a system id; the system's table index, -1 for an empty entry.
std::int16_t LinkIndex(std::int16_t link) {
    // Link 130 gives index 2. Any value below 128, zero and negatives included, gives -1, which
    // callers treat as no destination.
    return link >= 128 ? static_cast<std::int16_t>(link - 128) : std::int16_t{-1};
}

}  // namespace

// Hyperspace is tested before the selected stellar, so a jump in progress or hyperspace navigation
// hides any stellar choice. The result has two lines, or one when navigation is off.
std::vector<HudPanelText> HudNavPanel_Texts(GameState& game) {
    const Ship& player = *game.player;
    const bool timer_running = player.hyperspace_jump_timer > 0.0f;
    std::vector<HudPanelText> texts;
    if (game.engaging || game.hyperspace_mode || player.nav_mode == kNavModeHyperspace) {
        texts.push_back({0.0f, 12.0f, HudText_Lookup({345, "Hyperspace"}), timer_running});
        std::int16_t destination = -1;
        if (game.engaging) {
            // While engaging, an explicit destination wins. The travel slot of the current
            // system's links is only the fallback, and its bound of 16 is checked before it is
            // used as an index.
            if (game.destination_system_id >= 0) {
                destination = game.destination_system_id;
            } else if (const StarSystem* current = Table_AtIndex(game.scenario.systems, player.current_system_id);
                       current != nullptr && game.travel_slot >= 0 && game.travel_slot < 16) {
                destination = LinkIndex(current->links[static_cast<std::size_t>(game.travel_slot)]);
            }
        } else {
            destination = game.starmap_destination_system_id;
        }
        // `destination` is a table index here, so index 5 is looked up as id 133.
        const StarSystem* system =
            destination >= 0 ? Scenario_FindSystem(game.scenario, static_cast<std::int16_t>(destination + 128))
                             : nullptr;
        if (system == nullptr) {
            texts.push_back({0.0f, 29.0f, HudText_Lookup({344, "No Destination"}), false});
        } else {
            // Bright means the jump can go: the way is clear and at least 100 fuel points are
            // left. A running jump timer keeps the line bright whatever the fuel reads.
            const bool bright = (Player_IsClearForJump(game) && player.fuel_points >= 100.0f) || timer_running;
            texts.push_back({0.0f, 29.0f,
                             system->explored_level < 1 ? HudText_Lookup({346, "Unexplored System"}) : system->name,
                             bright});
        }
        return texts;
    }
    if (game.selected_stellar_id < 0) {
        texts.push_back({0.0f, 22.0f, HudText_Lookup({342, "Nav System Off"}), false});
        return texts;
    }
    texts.push_back({0.0f, 12.0f, HudText_Lookup({343, "Stellar Navigation"}), timer_running});
    const Stellar* stellar = Scenario_FindStellar(game.scenario, game.selected_stellar_id);
    // A stellar without a name is treated like one that is not in the table.
    if (stellar == nullptr || stellar->name.empty()) {
        texts.push_back({0.0f, 29.0f, HudText_Lookup({344, "No Destination"}), false});
    } else {
        texts.push_back({0.0f, 29.0f, stellar->name, true});
    }
    return texts;
}

HudPanelText HudWeaponPanel_Text(const GameState& game) {
    const std::int16_t slot = game.player->active_weapon_bank_slot;
    const Weapon* weapon =
        slot >= 0 ? Scenario_FindWeapon(game.scenario, static_cast<std::int16_t>(slot + 128)) : nullptr;
    if (weapon == nullptr) {
        return {0.0f, 12.0f, HudText_Lookup({350, "No Secondary Weapon"}), false};
    }
    std::string text = weapon->name;
    // An `ammo_type` of -1 or below -999 gets no count. For the rest, a negative count also drops
    // the suffix, but zero is still shown as " - 0".
    if (weapon->ammo_type != -1 && weapon->ammo_type >= -999 && (weapon->flags2 & kWeaponFlagHideAmmo) == 0) {
        if (const int count = Player_WeaponAmmoCount(game, slot); count >= 0) {
            text += " - " + std::to_string(count);
        }
    }
    return {0.0f, 12.0f, std::move(text), true};
}

std::vector<HudPanelText> HudCargoPanel_Texts(const GameState& game) {
    std::vector<HudPanelText> texts;
    for (std::size_t j = 0; j < kCommodityLabels.size(); ++j) {
        if (game.bins[j] < 1) {
            continue;  // an empty commodity keeps its row
        }
        // The row comes from the commodity's index, not from how many rows were added: index 2
        // sits at 40 even when the two above it are empty.
        const float baseline = 12.0f + 14.0f * static_cast<float>(j);
        texts.push_back({3.0f, baseline,
                         HudText_ListEntryOr(4003, static_cast<std::uint16_t>(j + 1), kCommodityLabels[j]), false});
        texts.push_back({41.0f, baseline, std::to_string(game.bins[j]), true});
    }

    texts.push_back({77.0f, 12.0f, HudText_Lookup({19, "Free:"}), false});
    // The hold's figures are 16-bit, and so is their difference.
    const auto free = static_cast<std::int16_t>(Player_FleetCargoCapacity(game) - Player_CargoTonsInUse(game));
    // An overfull hold shows 0 instead of a negative figure.
    texts.push_back({110.0f, 12.0f, std::to_string(free > 0 ? free : 0), true});

    int mission_cargos = 0;
    std::int16_t first_cargo = -1;
    // Counts the active missions with cargo aboard. The type is remembered for the first one
    // alone, as a name is needed only when the count ends at one.
    for (std::size_t k = 0; k < kMissionSlotCount; ++k) {
        const MissionSlot& slot = game.mission_slots[k];
        if (game.mission_status[k].active && slot.carrying_resources && slot.cargo_type_id >= 0 &&
            slot.cargo_type_id < kMissionCargoTypes) {
            if (mission_cargos++ == 0) {
                first_cargo = slot.cargo_type_id;
            }
        }
    }
    int specials = 0;
    std::int16_t first_special = -1;
    for (std::size_t k = 0; k < game.junk.size(); ++k) {
        // The count rises only for junk held, because `&&` skips the increment otherwise. It
        // counts kinds, not tons.
        if (game.junk[k] > 0 && specials++ == 0) {
            first_special = static_cast<std::int16_t>(k);
        }
    }
    if (mission_cargos > 0 || specials > 0) {
        texts.push_back({77.0f, 30.0f, HudText_Lookup({20, "Special:"}), false});
        std::string name;
        // A single mission cargo is tested first and is named even with junk aboard. List entries
        // count from 1, so cargo type 0 reads entry 1.
        if (mission_cargos == 1) {
            name = HudText_ListEntryOr(4002, static_cast<std::uint16_t>(first_cargo + 1), "cargo");
        } else if (specials == 1) {
            if (const JunkDef* junk = Scenario_FindJunkDef(game.scenario, static_cast<std::int16_t>(first_special + 128))) {
                name = junk->text_102;
            }
        } else {
            name = HudText_Lookup({21, "Multiple"});
        }
        texts.push_back({87.0f, 46.0f, std::move(name), true});
    }

    std::string label = HudText_ListEntryOr(kCreditsList, 33, "credits");
    // Only an ASCII lower-case first letter is raised, so "credits" becomes "Credits:". Any other
    // first byte, or an empty label, is left alone.
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') {
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
    }
    label += ':';
    texts.push_back({77.0f, 66.0f, std::move(label), false});
    texts.push_back({87.0f, 82.0f, Text_GroupThousands(std::to_string(game.player->credits)), true});
    return texts;
}

}  // namespace game
