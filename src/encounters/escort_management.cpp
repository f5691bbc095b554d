// Escort management rules: marks, release, texts and input.
#include "encounters/escort_management.hpp"

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "missions/mission_expressions.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/escort_upkeep.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Added to the left edge of the area, not measured from the label, so the upgrade cost and the
// sale value line up under each other.
constexpr float kAmountColumn = 70.0f;
constexpr float kPayColumn = 30.0f;

// May return null; both callers test for that before they read the class.
const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

}  // namespace

// The availability test belongs to the class the escort would become, not to the one it has now.
// It is run against the current game state on each call, so an answer kept from earlier can go out
// of date. A negative upgrade class means the class has none.
bool EscortWindow_UpgradeAvailable(const GameState& game, const ShipClass& ship_class) {
    if (ship_class.upgrade_class < 0) {
        return false;
    }
    const ShipClass* upgrade = Table_AtIndex(game.scenario.ship_classes, ship_class.upgrade_class);
    return upgrade != nullptr && Mission_TestControlExpression(game, upgrade->availability);
}

// Tests availability again instead of relying on what the window found when it was drawn. The test
// guards both directions: without an available upgrade the mark is neither set nor cleared here.
bool Escort_ToggleUpgrade(const GameState& game, Ship& escort) {
    const ShipClass* ship_class = ClassOf(game, escort);
    if (ship_class == nullptr || !EscortWindow_UpgradeAvailable(game, *ship_class)) {
        return false;
    }
    escort.escort_upgrade_requested = !escort.escort_upgrade_requested;
    // Only setting a mark clears the other one, so these two toggles never leave both set. With
    // the upgrade marked, a sale toggle gives sale on and upgrade off; a second one gives both
    // off, and the upgrade mark does not come back.
    if (escort.escort_upgrade_requested) {
        escort.escort_sell_requested = false;
    }
    return true;
}

bool Escort_ToggleSale(Ship& escort) {
    if (escort.hired_escort) {
        return false;
    }
    escort.escort_sell_requested = !escort.escort_sell_requested;
    if (escort.escort_sell_requested) {
        escort.escort_upgrade_requested = false;
    }
    return true;
}

// Cuts the ties to the player first, then gives the ship a behaviour of its own, and last drops
// the figures that were computed with it in the fleet.
void Escort_Release(GameState& game, Ship& escort) {
    // Runs while the leader slot and the recovery hint still describe a fleet member; the next
    // lines overwrite both.
    Fleet_DetachCargoShare(game, escort.ship_instance_id);
    escort.squad_leader_ship_slot = -1;
    escort.fleet_recovery_hint = -1;
    escort.boarded_target_latch = true;
    const ShipClass* ship_class = ClassOf(game, escort);
    // A ship whose class cannot be found still needs a valid behaviour, so it becomes a trader.
    escort.ai_behavior_code = ship_class != nullptr ? ship_class->default_ai_behavior : AiCode(AiBehavior::Trader);
    escort.ResetAiState();
    // Comes after the new behaviour and the reset, so the goal is given to a ship that no longer
    // carries its escort state.
    Ship_SetRoamGoal(game, escort);
    game.player_stats_valid = false;
    game.ion_dissipation_cache = -1.0f;
    game.ion_capacity_cache = -1.0f;
}

// The number is clamped but the ending looks at the raw amount. Both agree, since 1 is the only
// amount shown as "1": -5 gives "0 credits", 1 gives "1 credit".
std::string Escort_AmountText(std::int32_t amount) {
    const std::int32_t shown = amount < 1 ? 0 : amount;
    std::string text = Text_GroupThousands(std::to_string(shown));
    text += amount == 1 ? " credit" : " credits";
    return text;
}

std::string Escort_DailyPayText(std::int32_t class_price) {
    // The cast drops the fraction: a price of 150 gives 1.5 and so 1 credit per day, and a price
    // of 99 gives 0.
    const auto pay = static_cast<std::int32_t>(static_cast<double>(class_price) * 0.01);
    std::string text = Escort_AmountText(pay);
    text += ' ';
    text += Str_GameMessageTextOr(267, "per day");
    return text;
}

// Builds the lines without deciding anything: the caller passes in whether upgrade and sale are
// possible. Rows have fixed heights, so a row that is left out does not move the others up.
std::vector<EscortTextLine> EscortWindow_TextLines(const Ship& escort, const ShipClass& ship_class,
                                                   bool upgrade_available, bool sellable) {
    std::vector<EscortTextLine> lines;
    const auto add = [&lines](EscortTextArea area, float dx, float dy, bool white, std::string text) {
        lines.push_back(EscortTextLine{area, dx, dy, white, std::move(text)});
    };
    add(EscortTextArea::Info, 0.0f, 12.0f, false,
        escort.hired_escort ? Str_GameMessageTextOr(166, "Hired Escort") : Str_GameMessageTextOr(167, "Captured Escort"));
    add(EscortTextArea::Info, 3.0f, 27.0f, true, ship_class.name);
    if (!ship_class.texts[4].empty()) {
        add(EscortTextArea::Info, 3.0f, 41.0f, true, ship_class.texts[4]);
    }
    // The mark takes the place of the price, so a marked escort shows no cost. Without an
    // available upgrade the third text appears, even if the mark is still set.
    if (upgrade_available) {
        if (escort.escort_upgrade_requested) {
            add(EscortTextArea::Terms, 0.0f, 12.0f, false, Str_GameMessageTextOr(292, "Marked for upgrade"));
        } else {
            add(EscortTextArea::Terms, 0.0f, 12.0f, false, Str_GameMessageTextOr(293, "Upgrade cost:"));
            add(EscortTextArea::Terms, kAmountColumn, 12.0f, true, Escort_AmountText(ship_class.upgrade_price));
        }
    } else {
        add(EscortTextArea::Terms, 0.0f, 12.0f, false, Str_GameMessageTextOr(294, "No upgrades available"));
    }
    if (sellable) {
        if (escort.escort_sell_requested) {
            add(EscortTextArea::Terms, 0.0f, 28.0f, false, Str_GameMessageTextOr(295, "Marked for sale"));
        } else {
            add(EscortTextArea::Terms, 0.0f, 28.0f, false, Str_GameMessageTextOr(296, "Sale value:"));
            add(EscortTextArea::Terms, kAmountColumn, 28.0f, true, Escort_AmountText(ship_class.escort_sell_price));
        }
    }
    if (escort.hired_escort) {
        add(EscortTextArea::Terms, 0.0f, 42.0f, false, Str_GameMessageTextOr(297, "Pay:"));
        add(EscortTextArea::Terms, kPayColumn, 42.0f, true, Escort_DailyPayText(ship_class.price));
    }
    return lines;
}

EscortAction EscortWindow_ActionFor(const EncounterInput& input, bool upgrade_available, bool sellable) {
    // Both conditional actions are settled before the input is looked at, so the key and the
    // button for one action cannot follow different conditions.
    const auto upgrade = upgrade_available ? EscortAction::ToggleUpgrade : EscortAction::None;
    const auto sale = sellable ? EscortAction::ToggleSale : EscortAction::None;
    switch (input.kind) {
        case EncounterInputKind::ReturnOrEscape:
            return EscortAction::Close;
        case EncounterInputKind::Char:
            switch (input.character) {
                case 'C':
                case 'c':
                    return EscortAction::Close;
                case 'R':
                case 'r':
                    return EscortAction::Release;
                case 'U':
                case 'u':
                    return upgrade;
                case 'S':
                case 's':
                    return sale;
                default:
                    return EscortAction::None;
            }
        case EncounterInputKind::Click:
            // The button is optional and must be tested before it is read; a click without one
            // does nothing.
            if (!input.button.has_value()) {
                return EscortAction::None;
            }
            switch (*input.button) {
                case 0:
                    return EscortAction::Close;
                case 1:
                    return EscortAction::Release;
                case 2:
                    return upgrade;
                case 3:
                    return sale;
                default:
                    return EscortAction::None;
            }
        case EncounterInputKind::Other:
            break;
    }
    return EscortAction::None;
}

}  // namespace game
