// An outfit's four (effect kind, effect value) pairs as one list, so that every rule reads them the
// same way, and the one table of effect kinds with what each value means.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "scenario/outfit.hpp"

namespace game {

// The effect kinds of the outfit pairs; the value's meaning is in brackets.
enum class OutfitEffectKind : std::int16_t {
    Weapon = 1,                   // mounts a weapon [weapon index]
    Cargo = 2,                    // cargo space [tons per copy]
    Ammunition = 3,               // ammunition [weapon index]
    Shield = 4,                   // shield capacity
    ShieldRecharge = 5,           // shield recharge [x 0.001]
    Armor = 6,                    // armour
    Acceleration = 7,             // acceleration
    Speed = 8,                    // top speed
    TurnRate = 9,                 // turn rate
    EscapePod = 11,               // escape pod
    Fuel = 12,                    // fuel capacity
    RadarMass = 13,               // larger radar blips by mass
    RadarRelations = 14,          // radar colours by relation
    Afterburner = 15,             // afterburner [fuel per step x 30]
    Map = 16,                     // map [jumps; -1 independent inhabited systems; -1000 and below: class -1000 - value]
    CloakingDevice = 17,          // cloaking device [bit field, below]
    FuelRegeneration = 18,        // fuel regeneration [steps per unit]
    AutoRefuel = 19,              // automatic refuelling
    AutoEject = 20,               // ejects late in the death sequence
    ClearLegalRecord = 21,        // clears the legal record [government index, -1 all]
    ExtraJumpDays = 22,           // extra days per hyperjump
    ExtraJumpDistance = 23,       // extra jump distance
    InterferenceReduction = 24,   // radar interference reduction
    Marines = 25,                 // boarding marines
    RaiseOutfitMaximum = 27,      // raises the maximum count of another outfit [that outfit's id]
    MurkModifier = 28,            // murk modifier
    ArmorRecharge = 29,           // armour recharge [x 0.001]
    CloakScanner = 30,            // cloak scanner [bit 0x01 or 0x02]
    CargoScoop = 31,              // cargo scoop
    JumpWithoutStopping = 37,     // jump without stopping
    Inertialess = 38,             // inertialess drive
    IonDissipation = 39,          // ion dissipation [x 0.01 per step]
    IonCapacity = 40,             // ion capacity
    GravityImmunity = 41,         // immune to stellar gravity
    DeadlyStellarImmunity = 42,   // immune to deadly stellars
    Paint = 43,                   // paints the ship [5-bit red, green, blue in bits 10..14, 5..9, 0..4]
    ReinforcementInhibitor = 44,  // reinforcement inhibitor [government class id, -1 all]
    ExtraGunSlots = 45,           // extra gun slots
    ExtraTurretSlots = 46,        // extra turret slots
    Bomb = 47,                    // bomb, mode 1 (a timed event that destroys the ship)
    IffScrambler = 48,            // IFF scrambler [government class id]
    AutoRepair = 49,              // repairs a disabled ship
    TimedBlast = 50,              // bomb, mode 2 (a timed blast)
};

constexpr std::int16_t EffectCode(OutfitEffectKind kind) {
    return static_cast<std::int16_t>(kind);
}

// Effect kinds as the weapon banks and cargo rules compare them.
inline constexpr std::int16_t kOutfitEffectWeapon = EffectCode(OutfitEffectKind::Weapon);
inline constexpr std::int16_t kOutfitEffectCargo = EffectCode(OutfitEffectKind::Cargo);
inline constexpr std::int16_t kOutfitEffectAmmunition = EffectCode(OutfitEffectKind::Ammunition);

// Bits of a cloaking device's effect value.
inline constexpr std::uint16_t kCloakFadesFast = 0x0001;
inline constexpr std::uint16_t kCloakZeroesShields = 0x0004;
inline constexpr std::uint16_t kCloakBreaksOnHit = 0x0008;
inline constexpr std::uint16_t kCloakCoversAttachedShips = 0x1000;
inline constexpr int kCloakFuelDrainShift = 4;    // bits 4..7
inline constexpr int kCloakShieldDrainShift = 8;  // bits 8..11

// Outfit flag bits of the player rules.
inline constexpr std::uint16_t kOutfitFlagGun = 0x0001;
inline constexpr std::uint16_t kOutfitFlagTurret = 0x0002;
inline constexpr std::uint16_t kOutfitFlagNoResale = 0x0004;

struct OutfitEffectPair {
    std::int16_t kind = 0;
    std::int16_t value = 0;
};

inline std::array<OutfitEffectPair, 4> Outfit_EffectPairs(const Outfit& outfit) {
    return {{{outfit.effect_kind_1, outfit.effect_value_1},
             {outfit.effect_kind_2, outfit.effect_value_2},
             {outfit.effect_kind_3, outfit.effect_value_3},
             {outfit.effect_kind_4, outfit.effect_value_4}}};
}

// The value of the first pair of that kind; absent when the outfit has none.
inline std::optional<std::int16_t> Outfit_FirstEffectValue(const Outfit& outfit, OutfitEffectKind kind) {
    for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
        if (pair.kind == EffectCode(kind)) {
            return pair.value;
        }
    }
    return std::nullopt;
}

inline bool Outfit_HasEffect(const Outfit& outfit, OutfitEffectKind kind) {
    return Outfit_FirstEffectValue(outfit, kind).has_value();
}

}  // namespace game
