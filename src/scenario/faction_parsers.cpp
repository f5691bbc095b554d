// Governments, fleets, dudes and personalities ("gövt", "flët", "düde", "përs"). Their formats are
// not read yet; a dude long enough for its format is already marked loaded, so that missions can
// tell an empty dude from a usable one.
#include "scenario/record_parsers.hpp"

namespace game {

namespace {

constexpr std::size_t kDudeMinimumSize = 88;

}  // namespace

Government Government_Parse(ByteSpan) {
    return {};
}

FleetDef FleetDef_Parse(ByteSpan) {
    return {};
}

DudeDef DudeDef_Parse(ByteSpan bytes, const ScenarioTables&) {
    DudeDef dude;
    dude.loaded = bytes.size() >= kDudeMinimumSize;
    return dude;
}

Personality Personality_Parse(ByteSpan, const ScenarioTables&) {
    return {};
}

}  // namespace game
