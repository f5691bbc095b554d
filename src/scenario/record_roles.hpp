// Record values that the rules use but that the loader reads under their offset names. Each role is
// given here once, so that a different reading of the data is a one-line change.
#pragma once

#include <array>
#include <cstddef>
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

// The asteroid types that may occur in a system's field: bit t for type t (0: none).
inline std::uint16_t System_AsteroidTypeMask(const StarSystem& system) {
    return static_cast<std::uint16_t>(system.value_108);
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

// A stellar's gravity shear, a navigation hazard: the data has no field left for it, so it reads 0.
inline std::int16_t Stellar_GravityShear(const Stellar& /*stellar*/) {
    return 0;
}

// The weapon id a stellar defends itself with; -1 none (any value below the first weapon id).
inline std::int16_t Stellar_DefenceWeapon(const Stellar& stellar) {
    return stellar.value_568 >= 128 ? stellar.value_568 : std::int16_t{-1};
}

// The impact-effect type a stellar explodes with when it is destroyed; -1 none.
inline std::int16_t Stellar_DestructionExplosionType(const Stellar& stellar) {
    return stellar.value_570;
}

// An asteroid type's values by their role. The data gives no evident place for the initial phase
// range, so it reads 0 (every rock starts at phase 0); the fragment count, dust count and mass are
// read from the three values left over.
inline std::int16_t AsteroidType_Strength(const AsteroidType& type) {
    return type.value_0;
}
// Phase change per 33.333 ms for the slowest spin, before the random part.
inline float AsteroidType_SpinFactor(const AsteroidType& type) {
    return type.factor_2;
}
// What a broken rock yields: a commodity 0..5 or a junk id 1000..1127 (-1 none).
inline std::int16_t AsteroidType_YieldItem(const AsteroidType& type) {
    return static_cast<std::int16_t>(type.value_4);
}
inline std::int16_t AsteroidType_YieldQuantity(const AsteroidType& type) {
    return type.value_6;
}
inline std::int16_t AsteroidType_PhaseRange(const AsteroidType& /*type*/) {
    return 0;
}
inline std::int16_t AsteroidType_FragmentCount(const AsteroidType& type) {
    return type.value_8;
}
// The asteroid types a broken rock falls apart into; -1 none.
inline std::int16_t AsteroidType_FragmentTypeA(const AsteroidType& type) {
    return type.index_14;
}
inline std::int16_t AsteroidType_FragmentTypeB(const AsteroidType& type) {
    return type.index_16;
}
inline std::int16_t AsteroidType_DustCount(const AsteroidType& type) {
    return type.value_18;
}
inline std::uint32_t AsteroidType_DustColour(const AsteroidType& type) {
    return type.colour;
}
inline std::int16_t AsteroidType_ExplosionType(const AsteroidType& type) {
    return type.value_20;
}
// How hard a rock is to push: a hit's impact is divided by it; 0 or less: not pushed.
inline std::int16_t AsteroidType_Mass(const AsteroidType& type) {
    return type.value_22;
}

// A personality's flag word (përs offset 50): 0x0001 it holds a grudge once the player attacks it
// (kept in its second state flag), 0x0002 its ship may eject a pod late in its death, 0x0200 it
// offers its linked mission on boarding rather than to a hail.
inline constexpr std::uint16_t kPersonalityHoldsGrudge = 0x0001;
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

// The weapon values that fire, shots and beams use, by their role. Times are in ticks of 33.333 ms.
inline std::int16_t Weapon_Reload(const Weapon& weapon) {
    return weapon.value_0;
}
inline std::int16_t Weapon_Lifetime(const Weapon& weapon) {
    return weapon.duration;
}
inline std::int16_t Weapon_MassDamage(const Weapon& weapon) {
    return weapon.value_4;
}
inline std::int16_t Weapon_EnergyDamage(const Weapon& weapon) {
    return weapon.value_6;
}
// The shot sprite: spïn 3000 + this.
inline std::int16_t Weapon_Graphic(const Weapon& weapon) {
    return weapon.value_14;
}
// Degrees of spread; a negative value splays the shots of side exit points outward.
inline std::int16_t Weapon_Inaccuracy(const Weapon& weapon) {
    return weapon.value_16;
}
// The push of a hit; negative pulls (a tractor beam).
inline std::int16_t Weapon_Impact(const Weapon& weapon) {
    return weapon.value_20;
}
inline std::int16_t Weapon_ExplosionType(const Weapon& weapon) {
    return weapon.value_22;
}
// A proximity fuse detonates within this many px of a ship (plus a third of its width).
inline std::int16_t Weapon_ProximityRadius(const Weapon& weapon) {
    return weapon.value_24;
}
inline std::int16_t Weapon_BlastRadius(const Weapon& weapon) {
    return weapon.value_26;
}
inline std::uint16_t Weapon_SeekerFlags(const Weapon& weapon) {
    return static_cast<std::uint16_t>(weapon.value_30);
}
// The trail puffs' sprite set, 0 or 1.
inline std::int16_t Weapon_SmokeSet(const Weapon& weapon) {
    return weapon.value_32;
}
// Ticks per point of damage a shot loses in flight; 0 or less: none.
inline std::int16_t Weapon_Decay(const Weapon& weapon) {
    return weapon.value_34;
}
inline std::int16_t Weapon_TrailParticles(const Weapon& weapon) {
    return weapon.particle_count;
}
// The trail particles' life bounds (ticks) and their eight speeds (px per tick) and colours.
inline constexpr int kWeaponTrailShades = 8;
inline std::int16_t Weapon_TrailLifeMin(const Weapon& weapon) {
    return weapon.particle_value_40;
}
inline std::int16_t Weapon_TrailLifeMax(const Weapon& weapon) {
    return weapon.particle_value_42;
}
inline float Weapon_TrailSpeed(const Weapon& weapon, int shade) {
    return weapon.shade_speeds[static_cast<std::size_t>(shade) % weapon.shade_speeds.size()];
}
inline std::uint32_t Weapon_TrailColour(const Weapon& weapon, int shade) {
    return weapon.shade_colours[static_cast<std::size_t>(shade) % weapon.shade_colours.size()];
}
// The sparks of a hit: how many, their life (ticks), speed (px per tick) and colour.
inline std::int16_t Weapon_HitParticleCount(const Weapon& weapon) {
    return weapon.value_76;
}
inline std::int16_t Weapon_HitParticleLife(const Weapon& weapon) {
    return weapon.value_78;
}
inline float Weapon_HitParticleSpeed(const Weapon& weapon) {
    return weapon.value_80;
}
inline std::uint32_t Weapon_HitParticleColour(const Weapon& weapon) {
    return weapon.colour_82;
}
// A beam's width; for an animated shot the ticks per animation frame.
inline std::int16_t Weapon_BeamWidth(const Weapon& weapon) {
    return weapon.value_50;
}
inline std::int16_t Weapon_Falloff(const Weapon& weapon) {
    return weapon.value_52;
}
// Below 0 a shot fades in, above 0 it fades out over its last 32 ticks.
inline std::int16_t Weapon_FadeRate(const Weapon& weapon) {
    return weapon.effective_52;
}
inline std::int16_t Weapon_SubmunitionType(const Weapon& weapon) {
    return weapon.submunition_weapon;
}
// Below 0 an even fan of that many degrees between shots, above 0 a random spread.
inline std::int16_t Weapon_SubmunitionSpread(const Weapon& weapon) {
    return weapon.value_66;
}
inline std::int16_t Weapon_ArmingDelay(const Weapon& weapon) {
    return weapon.value_70;
}
inline std::int16_t Weapon_Ionization(const Weapon& weapon) {
    return weapon.value_74;
}
inline std::int16_t Weapon_Recoil(const Weapon& weapon) {
    return weapon.value_86;
}
// The ship's exit points the weapon fires from: 0 gun, 1 turret, 2 guided, 3 beam; others none.
inline std::int16_t Weapon_ExitType(const Weapon& weapon) {
    return weapon.value_88;
}
inline std::int16_t Weapon_BurstCount(const Weapon& weapon) {
    return weapon.value_90;
}
inline std::int16_t Weapon_BurstReload(const Weapon& weapon) {
    return weapon.value_92;
}
// Per jamming type 0..3: how easily jamming of that type confuses the weapon's shots.
inline const std::array<std::int16_t, 4>& Weapon_JamVulnerability(const Weapon& weapon) {
    return weapon.percents;
}
// Points a shot stands against point-defence beams.
inline std::int16_t Weapon_Durability(const Weapon& weapon) {
    return weapon.value_104;
}
// Degrees a guided shot turns per tick.
inline float Weapon_GuidedTurn(const Weapon& weapon) {
    return weapon.value_106;
}
inline std::uint32_t Weapon_IonColor(const Weapon& weapon) {
    return weapon.colour_114;
}

// A dude's flag word: 0x0100 its ships are off limits to the player's fleet and to the fleet's
// shots at them.
inline std::uint16_t Dude_Flags(const DudeDef& dude) {
    return static_cast<std::uint16_t>(dude.value_4);
}

}  // namespace game
