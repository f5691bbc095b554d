// Ship classes, outfits and weapons ("shïp", "shän", "oütf", "wëap"). Their formats are not read
// yet: every class, outfit and weapon found keeps its default record (with the loader's name and
// count), and the passes between them leave the tables as they are.
#include "scenario/record_parsers.hpp"

namespace game {

ShipClass ShipClass_Parse(ByteSpan) {
    return {};
}

void ShipClass_ApplyShan(ShipClass&, std::int16_t, bool, ShipSpriteOwners&) {}

Outfit Outfit_Parse(ByteSpan) {
    return {};
}

void Outfit_GroupByText(std::vector<Outfit>&) {}

Weapon Weapon_Parse(ByteSpan, std::mt19937&) {
    return {};
}

void Weapon_ComputeRanges(std::vector<Weapon>&) {}

void ShipClass_AddDefaultEquipmentMass(ScenarioTables&) {}

}  // namespace game
