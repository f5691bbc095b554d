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

// The colour a system's murk tints its ships with: the system's one colour value, the background
// they fade into (red in bits 16..23).
inline std::uint32_t System_MurkColour(const StarSystem& system) {
    return system.colour;
}

// A system's interference with the player's sensors.
inline std::int16_t System_Interference(const StarSystem& system) {
    return system.value_146;
}

// An impact effect's sprite: explosions of the effect draw spïn 400 + this number.
inline std::int16_t ImpactEffect_Graphic(const ImpactEffect& effect) {
    return effect.value_4;
}

// The government's factor on the acceleration and top speed of its ships.
inline float Government_SpeedFactor(const Government& government) {
    return government.factor_48;
}

// A stellar's gravity: its pull on the player's ship, 0 none.
inline std::int16_t Stellar_GravityStrength(const Stellar& stellar) {
    return stellar.value_36;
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
