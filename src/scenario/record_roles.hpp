// Record values that the rules use but that the loader reads under their offset names. Each role is
// given here once, so that a different reading of the data is a one-line change.
#pragma once

#include <cstdint>
#include <string>

#include "scenario/galaxy_records.hpp"
#include "scenario/government.hpp"
#include "scenario/minor_records.hpp"
#include "scenario/outfit.hpp"

namespace game {

// The mask of the goods kinds a police scan looks for in an outfit (0: never illegal).
inline std::int16_t Outfit_ScanMask(const Outfit& outfit) {
    return outfit.value_1006;
}

// The outfit's name in running text, singular and plural ("ion cannon", "ion cannons").
inline const std::string& Outfit_LowerCaseName(const Outfit& outfit) {
    return outfit.group_text;
}
inline const std::string& Outfit_LowerCasePlural(const Outfit& outfit) {
    return outfit.text_939;
}

// The mask of the goods kinds a police scan looks for in a special commodity.
inline std::int16_t Junk_ScanMask(const JunkDef& junk) {
    return junk.value_36;
}

// A system's murk: above 0 it dims the scene and adds space dust, below 0 it removes the dust.
inline std::int16_t System_Murk(const StarSystem& system) {
    return system.value_148;
}

// The number of asteroids in a system's field (0: no field).
inline std::int16_t System_AsteroidCount(const StarSystem& system) {
    return system.value_106;
}

// A system's interference with the player's sensors.
inline std::int16_t System_Interference(const StarSystem& system) {
    return system.value_146;
}

// The government's factor on the acceleration and top speed of its ships.
inline float Government_SpeedFactor(const Government& government) {
    return government.factor_48;
}

// A stellar's gravity: its pull on the player's ship, 0 none.
inline std::int16_t Stellar_GravityStrength(const Stellar& stellar) {
    return stellar.value_36;
}

// A stellar's gravity shear, a navigation hazard: the data has no field left for it, so it reads 0.
inline std::int16_t Stellar_GravityShear(const Stellar& /*stellar*/) {
    return 0;
}

// A personality's flag word (përs offset 50): 0x0002 its ship may eject a pod late in its death,
// 0x0200 it offers its linked mission on boarding rather than to a hail.
inline std::uint16_t Personality_Flags(const Personality& personality) {
    return static_cast<std::uint16_t>(personality.value_50);
}

// The mission (table index) the personality offers; -1 none.
inline std::int16_t Personality_LinkedMission(const Personality& personality) {
    return personality.index_48;
}

// The factor applied to the ship's shield and armour; below 0 the ship is kept at full strength.
inline float Personality_ShieldMultiplier(const Personality& personality) {
    return personality.factor_40;
}

}  // namespace game
