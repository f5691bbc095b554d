// System visibility, and the activation of the records that expressions switch on and off.
#include "missions/system_visibility.hpp"

#include "flight/targeting_queries.hpp"
#include "missions/mission_expressions.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr std::int16_t kRetiredClassMarker = -9999;

// Ship classes, personalities and fleets are available or active while their expressions hold;
// a retired class, a personality no longer alive and a fleet without a lead ship never are.
void UpdateRecordActivation(GameState& game) {
    ScenarioTables& tables = game.scenario;
    for (ShipClass& ship_class : tables.ship_classes) {
        ship_class.runtime_flag = ship_class.tech_level != kRetiredClassMarker &&
                                  Mission_TestControlExpression(game, ship_class.availability);
    }
    for (Personality& personality : tables.personalities) {
        personality.active = personality.value_fixed_1 != 0 && Mission_TestControlExpression(game, personality.text_52);
    }
    for (FleetDef& fleet : tables.fleet_defs) {
        fleet.runtime_flag = fleet.lead_class >= 0 && Mission_TestControlExpression(game, fleet.text_30);
    }
}

}  // namespace

void System_UpdateVisibility(GameState& game) {
    Stellar_RebuildSystemLinks(game);
    UpdateRecordActivation(game);
}

}  // namespace game
