// Ship classes, outfits and weapons: the "shïp", "shän", "oütf" and "wëap" formats and the passes
// that join them. All big-endian; a 16-bit field past the end reads 0 and a 32-bit field needs all
// four bytes, so only the fields read above a size keep their defaults in a short resource.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "core/byte_reader.hpp"
#include "core/pict_decoder.hpp"
#include "core/resource_db.hpp"
#include "scenario/game_random.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/record_fields.hpp"
#include "scenario/record_parsers.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

// A 24-bit colour stored in a 32-bit field: the whole field must be present.
std::uint32_t ReadColour(ByteSpan bytes, std::uint64_t offset) {
    // The top byte is dropped: 0x12AABBCC becomes 0xAABBCC.
    return Bytes_ReadBe32(bytes, offset) & 0xFFFFFFu;
}

// Caps from above only; a negative value passes through unchanged.
std::int16_t AtMost(std::int16_t value, std::int16_t limit) {
    return std::min(value, limit);
}

// For these codes the range is the beam length and effective_52 is 0.
bool IsBeamGuidance(std::int16_t guidance) {
    return guidance == 0 || guidance == 3 || guidance == 10;
}

// A code that is neither here nor among the beams, such as 99, gets a range of 0 in
// Weapon_ComputeRanges.
bool IsProjectileGuidance(std::int16_t guidance) {
    switch (guidance) {
        case -1:
        case 1:
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
            return true;
        default:
            return false;
    }
}

// --- shïp ---

constexpr std::uint64_t kShipTextOffsets[5] = {1486, 1550, 1582, 1710, 1766};
// Default weapons and default outfits are each stored as two blocks of four, far apart in the
// record. The low block fills entries 0 to 3 and the high block entries 4 to 7.
constexpr std::uint64_t kShipDefaultWeaponsLow = 18;
constexpr std::uint64_t kShipDefaultWeaponsHigh = 1742;
constexpr std::uint64_t kShipDefaultOutfitsLow = 78;
constexpr std::uint64_t kShipDefaultOutfitsHigh = 880;

// One government code names the class's own government, its defence government, or both, by the
// thousand it is written in; anything else names neither.
void ReadShipGovernments(ShipClass& ship_class, std::uint16_t code) {
    // Each form spans 256 governments. Code 130 sets both fields to 2, 1130 sets only the
    // government to 2, and 2130 only the defence government. A field that is not named stays at
    // -1.
    if (code >= 128 && code <= 383) {
        ship_class.defence_government = static_cast<std::int16_t>(code - 128);
        ship_class.government = ship_class.defence_government;
    } else if (code >= 1128 && code <= 1383) {
        ship_class.government = static_cast<std::int16_t>(code - 1128);
    } else if (code >= 2128 && code <= 2383) {
        ship_class.defence_government = static_cast<std::int16_t>(code - 2128);
    }
}

// The lowest size bit wins when several are set.
float SizeFactorOfFlags(std::uint16_t flags) {
    // The size bits sit in the low byte: flags with 0x01 and 0x02 both set take the 0.7 of the
    // first.
    const std::uint8_t size_bits = static_cast<std::uint8_t>(flags & 0xFF);
    float multiplier = 1.0f;
    if ((size_bits & 0x01) != 0) {
        multiplier = 0.7f;
    } else if ((size_bits & 0x02) != 0) {
        multiplier = 1.3f;
    } else if ((size_bits & 0x04) != 0) {
        multiplier = 1.6f;
    }
    // The factors come to 1.3 without a size bit, and to 0.91, 1.69 and 2.08 for bits 0x01, 0x02
    // and 0x04.
    return std::max(0.5f, 1.3f * multiplier);
}

// Escort groups 0..3 stand as listed; any other value is derived from how the class behaves and
// how heavy it is.
std::int16_t EscortGroupOf(std::int16_t listed, std::int16_t default_ai_behavior, std::int16_t mass) {
    if (listed >= 0 && listed <= 3) {
        return listed;
    }
    // Behaviour is tested before mass, so a class of behaviour 1 lands in group 3 however heavy it
    // is.
    if (default_ai_behavior <= 2) {
        return 3;
    }
    if (mass >= 200) {
        return 2;
    }
    // From behaviour 3 up the mass decides: 200 and more is group 2, 50 to 199 group 1, anything
    // lighter group 0.
    return mass >= 50 ? 1 : 0;
}

void ReadDefaultWeapons(ShipClass& ship_class, ByteSpan bytes, std::size_t first_entry, std::uint64_t offset) {
    // A block is three runs of four 16-bit fields: ids, then counts, then ammunition. With the low
    // block at 18, entry 1 reads its id at 20, its count at 28 and its ammunition at 36.
    for (std::size_t k = 0; k < 4; ++k) {
        ShipDefaultWeapon& entry = ship_class.default_weapons[first_entry + k];
        entry.weapon_id = Record_ReadI16(bytes, offset + 2 * k);
        entry.count = Record_ReadI16(bytes, offset + 8 + 2 * k);
        entry.ammunition = Record_ReadI16(bytes, offset + 16 + 2 * k);
    }
}

void ReadDefaultOutfits(ShipClass& ship_class, ByteSpan bytes, std::size_t first_entry, std::uint64_t offset) {
    // Four ids are followed by their four counts, so a block takes 16 bytes.
    for (std::size_t k = 0; k < 4; ++k) {
        ship_class.default_outfit_ids[first_entry + k] = Record_ReadI16(bytes, offset + 2 * k);
        ship_class.default_outfit_counts[first_entry + k] = Record_ReadI16(bytes, offset + 8 + 2 * k);
    }
}

// --- shän ---

constexpr std::uint64_t kShanMountX = 72;
// The x and y values of the four kinds interleave from 72 to 135, followed by the scales at 136
// and the z values at 144.
constexpr std::uint64_t kShanMountY = 80;
constexpr std::uint64_t kShanMountZ = 144;
constexpr std::uint64_t kShanScales = 136;
constexpr std::int16_t kDefaultFramesPerSet = 36;
// Blink modes 2 and 3 each hold one of their values at this ceiling.
constexpr std::int16_t kBlinkValueLimit = 31;

// Fields past the end of a short resource read as 0, so the substitutes below for zero values also
// serve resources that stop early.
void ReadShan(ShipClass& ship_class, ByteSpan shan, bool ship_animation_sets) {
    ship_class.sprite_id = Record_ReadI16(shan, 0);
    ship_class.sprite_width = Record_ReadI16(shan, 6);
    ship_class.sprite_height = Record_ReadI16(shan, 8);
    ship_class.sprite_flags = Record_ReadI16(shan, 46);
    // A missing or negative count becomes one set, so that a sprite has at least one.
    ship_class.sprite_sets = std::max<std::int16_t>(1, Record_ReadI16(shan, 4));
    // When the ship has no animation sets the sets are still counted in sprite_sets, but animation
    // uses a single one.
    ship_class.animation_sets = ship_animation_sets ? ship_class.sprite_sets : std::int16_t{1};
    const std::int16_t alt_sprite = Record_ReadI16(shan, 12);
    const std::int16_t alt_sets = Record_ReadI16(shan, 16);
    // Both the sprite and its set count must be positive; otherwise the alternate fields keep
    // their default of 0, meaning none.
    if (alt_sprite > 0 && alt_sets > 0) {
        ship_class.alt_sprite_id = alt_sprite;
        ship_class.alt_sprite_sets = ship_animation_sets ? alt_sets : std::int16_t{1};
    }
    ship_class.shan_64 = Record_ReadI16(shan, 64);
    ship_class.shan_38 = Record_ReadI16(shan, 38);
    const std::int16_t frames = Record_ReadI16(shan, 52);
    // Zero, which is also what a short resource reads, becomes 36.
    ship_class.frames_per_set = frames == 0 ? kDefaultFramesPerSet : frames;
    // Each mount kind lays out four x values, then four y values; the z values follow the scales
    // in a block of their own.
    for (std::uint64_t kind = 0; kind < 4; ++kind) {
        // Kind 1, point 2 goes to index 6: its x is read at 72 + 16 + 4 = 92, its y at 100 and its
        // z at 144 + 8 + 4 = 156.
        for (std::uint64_t point = 0; point < 4; ++point) {
            const std::size_t i = static_cast<std::size_t>(4 * kind + point);
            ship_class.mount_x[i] = Record_ReadI16(shan, kShanMountX + 16 * kind + 2 * point);
            ship_class.mount_y[i] = Record_ReadI16(shan, kShanMountY + 16 * kind + 2 * point);
            ship_class.mount_z[i] = Record_ReadI16(shan, kShanMountZ + 8 * kind + 2 * point);
        }
    }
    for (std::uint64_t k = 0; k < ship_class.shan_scales.size(); ++k) {
        // Scales are stored in hundredths, so 150 gives 1.5. Zero, negative or absent values
        // become 1, which keeps a scale from collapsing to nothing or flipping sign.
        const float scale = Record_ReadScaled(shan, kShanScales + 2 * k, 0.01f);
        ship_class.shan_scales[static_cast<std::size_t>(k)] = scale > 0.0f ? scale : 1.0f;
    }
    ship_class.has_shan = true;
    ship_class.animation_delay = Record_ReadI16(shan, 48);
    ship_class.shan_50_scaled = Record_ReadScaled(shan, 50, 0.333f);
    ship_class.blink_mode = Record_ReadI16(shan, 54);
    for (std::uint64_t k = 0; k < ship_class.blink_values.size(); ++k) {
        ship_class.blink_values[static_cast<std::size_t>(k)] = Record_ReadI16(shan, 56 + 2 * k);
    }
    // The limited value depends on the mode, index 2 in mode 2 and index 1 in mode 3, so this must
    // follow the loop that reads them all.
    if (ship_class.blink_mode == 2) {
        ship_class.blink_values[2] = AtMost(ship_class.blink_values[2], kBlinkValueLimit);
    } else if (ship_class.blink_mode == 3) {
        ship_class.blink_values[1] = AtMost(ship_class.blink_values[1], kBlinkValueLimit);
    }
    ship_class.shan_30 = Record_ReadI16(shan, 30);
    ship_class.shan_22 = Record_ReadI16(shan, 22);
}

// Looks the resource up without decoding it, so a picture counts as present even if its data is
// damaged.
bool PictureExists(int id) {
    return ResourceDb::Instance().Locate(kPictResourceType, static_cast<std::int16_t>(id)).entry != nullptr;
}

// --- oütf ---

constexpr std::int16_t kOutfitEffectWeapon = 1;
// FindFirstOutfitGranting searches by this kind for the outfit that stands for a weapon's rounds,
// and by the weapon kind for the weapon itself.
constexpr std::int16_t kOutfitEffectAmmunition = 3;
// Effects of these kinds name a record by resource id; the outfit keeps its slot instead.
constexpr std::int16_t kOutfitEffectKindsWithIds[] = {kOutfitEffectWeapon, kOutfitEffectAmmunition, 21};
constexpr std::uint16_t kOutfitFlagPersistent = 0x0004;
// An outfit at this tech level counts as unavailable: default equipment never weighs it.
constexpr std::int16_t kUnavailableTechLevel = 0x7FFF;

// An id below the first resource id is kept raw, as the data wrote it.
std::int16_t ConvertEffectValue(std::int16_t kind, std::int16_t value) {
    // With a first id of 128, a weapon effect with value 130 is kept as slot 2. Effects of other
    // kinds keep their number, since it is a quantity or bit field and not an id.
    const bool names_a_record = std::find(std::begin(kOutfitEffectKindsWithIds), std::end(kOutfitEffectKindsWithIds),
                                          kind) != std::end(kOutfitEffectKindsWithIds);
    return names_a_record && value >= kFirstScenarioId ? static_cast<std::int16_t>(value - kFirstScenarioId) : value;
}

bool IsOutfitGovernmentCode(std::int16_t code) {
    // Accepts 128 to 383 and the same span raised by 1000, 2000 and 3000. Outfit_Parse stores -1
    // for other codes.
    for (const int base : {128, 1128, 2128, 3128}) {
        if (code >= base && code <= base + 255) {
            return true;
        }
    }
    return false;
}

// The first outfit, in slot order, whose first effect is (kind, value) and that can be had at all.
const Outfit* FindFirstOutfitGranting(const std::vector<Outfit>& outfits, std::int16_t kind, std::int16_t value) {
    for (const Outfit& outfit : outfits) {
        // Only the first effect pair is compared, so an outfit that grants the weapon through a
        // later pair is not found. The value is a slot here, because parsing has already converted
        // the id.
        if (outfit.effect_kind_1 == kind && outfit.effect_value_1 == value &&
            outfit.tech_level < kUnavailableTechLevel) {
            return &outfit;
        }
    }
    return nullptr;
}

// --- wëap ---

constexpr std::int16_t kGuidanceOwnAmmunition = 99;
constexpr std::int16_t kParticleCountLimit = 7;
constexpr std::int16_t kBeamDefaultValue52 = 16;

// Shade factors run from 0.60 to 1.40 in steps of 0.01.
constexpr int kShadeSteps = 81;

// Each channel is rounded and held to one byte: 100 at 0.60 gives 60, and 200 at 1.40 would be 280
// and stops at 255. Without the cap, bits would spill into the neighbouring channel when the
// colour is put together.
std::uint32_t ShadeChannel(std::uint32_t channel, float factor) {
    const long shaded = std::lround(static_cast<float>(channel) * factor);
    return static_cast<std::uint32_t>(std::clamp<long>(shaded, 0, 255));
}

// Eight shades of the particle colour and speed, each scaled by a factor of 0.60 to 1.40.
void DrawShades(Weapon& weapon, std::mt19937& random) {
    // Each shade takes one draw, so a weapon uses a fixed number of draws and the order in which
    // weapons are parsed decides which shades each one gets.
    for (std::size_t i = 0; i < weapon.shade_speeds.size(); ++i) {
        // The factor and each channel product are single precision; a double would round some
        // halves the other way.
        const float factor = static_cast<float>(Random_UniformBelow(random, kShadeSteps) + 60) * 0.01f;
        // Speed and colour share the factor, so a brighter particle is also a faster one: at 1.40
        // a speed of 2 becomes 2.8.
        weapon.shade_speeds[i] = factor * weapon.particle_speed;
        const std::uint32_t red = ShadeChannel((weapon.particle_colour >> 16) & 0xFF, factor);
        const std::uint32_t green = ShadeChannel((weapon.particle_colour >> 8) & 0xFF, factor);
        const std::uint32_t blue = ShadeChannel(weapon.particle_colour & 0xFF, factor);
        weapon.shade_colours[i] = (red << 16) | (green << 8) | blue;
    }
}

void CorrectWeapon(Weapon& weapon) {
    // A beam without a listed value 52 takes 16.
    if (weapon.beam_length > 0 && weapon.value_52 < 1) {
        weapon.value_52 = kBeamDefaultValue52;
    }
    // This comes after the beam default and overrides it: a beam with a positive value 110 ends
    // with value 52 at 0, not 16. A value 110 of 1 is raised to 2, and a value of 0 or less leaves
    // all four fields alone.
    if (weapon.value_110 > 0) {
        weapon.value_110 = std::max<std::int16_t>(weapon.value_110, 2);
        weapon.value_52 = 0;
        weapon.value_50 = std::max<std::int16_t>(weapon.value_50, 1);
        weapon.value_112 = std::max<std::int16_t>(weapon.value_112, 1);
    }
    // Derived last, so that it follows the corrections above.
    weapon.effective_52 = IsBeamGuidance(weapon.guidance) ? std::int16_t{0} : weapon.value_52;
}

float FlightDistance(const Weapon& weapon) {
    // Speed is held in hundredths: a speed of 500 over a duration of 30 covers 5 * 30 = 150.
    return (weapon.speed / 100.0f) * static_cast<float>(weapon.duration);
}

// How far a projectile and the sub-munitions it releases reach. A chain through other weapons is
// followed for at most as many steps as there are weapons, so a loop in the data ends.
float ProjectileRange(const std::vector<Weapon>& weapons, std::size_t first) {
    const std::size_t count = weapons.size();
    float range = 0.0f;
    std::size_t current = first;
    std::size_t steps = 0;
    for (;;) {
        const Weapon& weapon = weapons[current];
        // Each weapon in the chain adds its own flight: one that covers 150 and releases another
        // that covers 60 reaches 210.
        range += FlightDistance(weapon);
        // The chain ends at a weapon that releases nothing, or whose sub-munition slot is -1 or
        // past the table. This also keeps the next index within bounds.
        if (weapon.submunition_count < 1 || weapon.submunition_weapon < 0 ||
            static_cast<std::size_t>(weapon.submunition_weapon) >= count) {
            break;
        }
        const auto next = static_cast<std::size_t>(weapon.submunition_weapon);
        if (next == current) {
            // A weapon that splits into itself flies on up to its limit of generations.
            if (weapon.submunition_limit > 0) {
                // With speed 500, duration 30 and a limit of 2, the first flight of 150 gains 30 *
                // 2 * 5 = 300 and the range is 450.
                range += static_cast<float>(weapon.duration * weapon.submunition_limit) * (weapon.speed / 100.0f);
            }
            break;
        }
        // Two weapons in a table of two that release each other add up three flights before this
        // stops them.
        if (++steps > count) {
            break;
        }
        current = next;
    }
    return range;
}

}  // namespace

// Reads one record by itself. Values that need other records come later: ShipClass_ApplyShan adds
// the sprite, ShipClass_AddDefaultEquipmentMass completes the free mass, and
// ShipClass_MapFlightValues fills the fields flight reads.
ShipClass ShipClass_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    ShipClass ship_class;

    const std::int16_t cargo = Record_ReadI16(bytes, 0);
    // The sign is kept apart from the amount: -40 is stored as 40 with the flag false.
    ship_class.cargo_space_positive = cargo >= 0;
    ship_class.cargo_space = cargo >= 0 ? cargo : static_cast<std::int16_t>(-cargo);
    ship_class.max_shield = Record_ReadI16(bytes, 2);
    ship_class.acceleration = static_cast<float>(Record_ReadI16(bytes, 4));
    ship_class.speed = static_cast<float>(Record_ReadI16(bytes, 6));
    ship_class.turn_rate = static_cast<float>(Record_ReadI16(bytes, 8));
    ship_class.max_fuel = Record_ReadI16(bytes, 10);
    ship_class.free_mass = Record_ReadI16(bytes, 12);
    // Kept as listed, because ShipClass_AddDefaultEquipmentMass later adds the default equipment
    // to free_mass.
    ship_class.listed_free_mass = ship_class.free_mass;
    ship_class.max_armor = Record_ReadI16(bytes, 14);
    // Stored in thousandths: 250 gives 0.25.
    ship_class.shield_recharge = static_cast<float>(Record_ReadI16(bytes, 16)) / 1000.0f;
    ReadDefaultWeapons(ship_class, bytes, 0, kShipDefaultWeaponsLow);
    ship_class.max_guns = Record_ReadI16(bytes, 42);
    ship_class.max_turrets = Record_ReadI16(bytes, 44);
    ship_class.tech_level = Record_ReadI16(bytes, 46);
    ship_class.price = Bytes_ReadBeI32(bytes, 48);
    ship_class.value_52 = Record_ReadI16(bytes, 52);
    ship_class.armor_recharge = static_cast<float>(Record_ReadI16(bytes, 54)) / 1000.0f;
    ship_class.value_56 = Record_ReadI16(bytes, 56);
    ship_class.value_58 = Record_ReadI16(bytes, 58);
    ship_class.display_order = Record_ReadI16(bytes, 60);
    ship_class.mass = Record_ReadI16(bytes, 62);
    ship_class.value_64 = Record_ReadI16(bytes, 64);
    ship_class.default_ai_behavior = Record_ReadI16(bytes, 66);
    if (size >= 70) {
        // A negative crew counts as none.
        ship_class.crew = std::max<std::int16_t>(0, Record_ReadI16(bytes, 68));
    }
    ship_class.strength = Record_ReadI16(bytes, 70);
    if (size >= 74) {
        ReadShipGovernments(ship_class, Resource_ReadBe16(bytes, 72));
    }
    ship_class.flags = Resource_ReadBe16(bytes, 74);
    ship_class.size_factor = SizeFactorOfFlags(ship_class.flags);
    ship_class.value_76 = Record_ReadI16(bytes, 76);
    ReadDefaultOutfits(ship_class, bytes, 0, kShipDefaultOutfitsLow);
    ship_class.fuel_regen = Record_ReadI16(bytes, 94);
    // A field missing from a short record reads 0 and so becomes 1.
    ship_class.value_96 = std::clamp<std::int16_t>(Record_ReadI16(bytes, 96), 1, 50);
    ship_class.flags2 = Resource_ReadBe16(bytes, 98);
    ship_class.contribute_bits = {Bytes_ReadBeI32(bytes, 100), Bytes_ReadBeI32(bytes, 104)};
    ship_class.availability = Resource_ReadCString(bytes, 108);
    ship_class.on_purchase = Resource_ReadCString(bytes, 618);
    ship_class.on_capture = Resource_ReadCString(bytes, 976);
    ship_class.on_retire = Resource_ReadCString(bytes, 1231);

    // The fields past the first block came with later revisions of the format; each is read only
    // from a resource long enough to have been written with it.
    if (size >= 876) {
        const std::int16_t dissipation = Record_ReadI16(bytes, 874);
        // Hundredths, so 50 gives 0.5. Zero and negative values take the same 1.0 as a record
        // without the field.
        ship_class.ion_dissipation_factor = dissipation > 0 ? static_cast<float>(dissipation) * 0.01f : 1.0f;
    } else {
        ship_class.ion_dissipation_factor = 1.0f;
    }
    ship_class.ion_capacity = Record_ReadI16(bytes, 876);
    // Both bytes of the id must be there; a shorter record keeps -1, no linked weapon.
    if (size > 879) {
        ship_class.linked_weapon = Record_SlotOfId(Record_ReadI16(bytes, 878));
    }
    // Read without a size test: a short record yields ids of 0 in place of the default -1. Code
    // that uses the ids skips both, as each lies below the first resource id.
    ReadDefaultOutfits(ship_class, bytes, 4, kShipDefaultOutfitsHigh);
    if (size > 903) {
        ship_class.require_bits = {Bytes_ReadBeI32(bytes, 896), Bytes_ReadBeI32(bytes, 900)};
    }
    // Only the upper end is limited, so a negative chance is kept as it is.
    ship_class.shipyard_chance = AtMost(Record_ReadI16(bytes, 904), 100);
    ship_class.hire_chance = AtMost(Record_ReadI16(bytes, 906), 100);
    for (std::size_t k = 0; k < ship_class.texts.size(); ++k) {
        ship_class.texts[k] = Resource_ReadCString(bytes, kShipTextOffsets[k]);
    }
    // A shorter record keeps entries 4 to 7 at their defaults, with weapon id -1, so the equipment
    // pass skips them.
    if (size > 1773) {
        ReadDefaultWeapons(ship_class, bytes, 4, kShipDefaultWeaponsHigh);
    }
    if (size > 1831) {
        ship_class.flags3 = Resource_ReadBe16(bytes, 1830);
    }
    // The three upgrade fields fill bytes 1832 to 1841 and are read together or not at all.
    if (size > 1841) {
        ship_class.upgrade_class = Record_SlotOfId(Record_ReadI16(bytes, 1832));
        ship_class.upgrade_price = std::max<std::int32_t>(0, Bytes_ReadBeI32(bytes, 1834));
        ship_class.escort_sell_price = Bytes_ReadBeI32(bytes, 1838);
        if (ship_class.escort_sell_price <= 0) {
            // A tenth of the price, truncated toward zero; integer division is that exactly.
            ship_class.escort_sell_price = ship_class.price / 10;
        }
    }
    // Needs the behaviour and mass read further up, since an unlisted group is derived from them.
    // A shorter record stays in group 0.
    if (size >= 1844) {
        ship_class.escort_group =
            EscortGroupOf(Record_ReadI16(bytes, 1842), ship_class.default_ai_behavior, ship_class.mass);
    }
    return ship_class;
}

// The first class handed in with a given sprite becomes its owner, so the order of the calls
// decides whose slot the others share. One owner map has to serve the whole run over the classes.
void ShipClass_ApplyShan(ShipClass& ship_class, std::int16_t slot, bool ship_animation_sets,
                         ShipSpriteOwners& sprite_owners) {
    // Read where it lies, as the records are: a copy for each class would copy a shän that many
    // classes share once per class.
    const ResourceDb::Located located =
        ResourceDb::Instance().Locate(kResTypeShan, static_cast<std::int16_t>(kFirstScenarioId + slot));
    // The span points into the archive and owns nothing. Without a resource it is empty and takes
    // the path for classes without a sprite.
    const ByteSpan shan =
        located.entry != nullptr ? ResourceArchive_EntryBytes(*located.archive, *located.entry) : ByteSpan{};
    // A shän too short to name a sprite counts as none.
    if (shan.size() >= 2) {
        ReadShan(ship_class, shan, ship_animation_sets);
        // An existing owner is not replaced: if class 3 and then class 9 name the same sprite,
        // both get share index 3.
        const auto [owner, inserted] =
            sprite_owners.try_emplace(static_cast<std::uint16_t>(ship_class.sprite_id), slot);
        ship_class.sprite_share_index = owner->second;
    } else {
        ship_class.sprite_share_index = slot;
    }
    // A class without pictures of its own shows those of the first class that shares its sprite.
    ship_class.pict3000_index = PictureExists(3000 + slot) ? slot : ship_class.sprite_share_index;
    // Unlike pict3000_index, which is a slot, this holds the full resource id: with share index 3
    // and no picture of its own, the class gets 5003.
    ship_class.pict5000_id =
        static_cast<std::int16_t>(5000 + (PictureExists(5000 + slot) ? slot : ship_class.sprite_share_index));
}

// The four effect pairs do not lie together: the first is at 6, and the others start at 18, after
// the count limit, flags and price. Each value is converted by the kind read just before it.
Outfit Outfit_Parse(ByteSpan bytes) {
    const std::uint64_t size = bytes.size();
    Outfit outfit;
    outfit.display_order = Record_ReadI16(bytes, 0);
    outfit.mass = Record_ReadI16(bytes, 2);
    outfit.tech_level = Record_ReadI16(bytes, 4);
    outfit.effect_kind_1 = Record_ReadI16(bytes, 6);
    outfit.effect_value_1 = ConvertEffectValue(outfit.effect_kind_1, Record_ReadI16(bytes, 8));
    outfit.max_count = Record_ReadI16(bytes, 10);
    outfit.flags = Resource_ReadBe16(bytes, 12);
    // Lifted out of the flags for the code that asks which outfits survive a change of ship.
    outfit.persistent = (outfit.flags & kOutfitFlagPersistent) != 0;
    outfit.price = Bytes_ReadBeI32(bytes, 14);
    outfit.effect_kind_2 = Record_ReadI16(bytes, 18);
    outfit.effect_value_2 = ConvertEffectValue(outfit.effect_kind_2, Record_ReadI16(bytes, 20));
    outfit.effect_kind_3 = Record_ReadI16(bytes, 22);
    outfit.effect_value_3 = ConvertEffectValue(outfit.effect_kind_3, Record_ReadI16(bytes, 24));
    outfit.effect_kind_4 = Record_ReadI16(bytes, 26);
    outfit.effect_value_4 = ConvertEffectValue(outfit.effect_kind_4, Record_ReadI16(bytes, 28));
    outfit.contribute_bits = {Bytes_ReadBeI32(bytes, 30), Bytes_ReadBeI32(bytes, 34)};
    outfit.require_bits = {Bytes_ReadBeI32(bytes, 38), Bytes_ReadBeI32(bytes, 42)};
    outfit.availability = Resource_ReadCString(bytes, 46);
    outfit.on_purchase = Resource_ReadCString(bytes, 301);
    outfit.on_sell = Resource_ReadCString(bytes, 556);
    outfit.store_label = Resource_ReadCString(bytes, 811);
    outfit.group_text = Resource_ReadCString(bytes, 875);
    outfit.text_939 = Resource_ReadCString(bytes, 939);
    outfit.value_1004 = Record_ReadI16(bytes, 1004);
    outfit.value_1006 = Record_ReadI16(bytes, 1006);
    outfit.outfitter_chance = std::clamp<std::int16_t>(Record_ReadI16(bytes, 1008), 0, 100);
    if (size >= 1012) {
        const std::int16_t code = Record_ReadI16(bytes, 1010);
        // A code outside the known ranges is stored as -1, so later readers need not check it
        // again.
        outfit.government_code = IsOutfitGovernmentCode(code) ? code : std::int16_t{-1};
    }
    return outfit;
}

// Gives outfits with the same group text the slot of the first of them: if slots 2, 5 and 7 share
// a text, all three get 2. It needs the full table in its final slot order.
void Outfit_GroupByText(std::vector<Outfit>& outfits) {
    for (std::size_t slot = 0; slot < outfits.size(); ++slot) {
        Outfit& outfit = outfits[slot];
        outfit.group_index = static_cast<std::int16_t>(slot);
        // Outfits without a text stay in a group of their own; otherwise they would all be joined
        // through their equal, empty texts.
        if (outfit.group_text.empty()) {
            continue;
        }
        // The scan starts from the lowest slot and stops at the first match, so the index leads
        // straight to the head of the group and not through a chain.
        for (std::size_t earlier = 0; earlier < slot; ++earlier) {
            if (outfits[earlier].group_text == outfit.group_text) {
                outfit.group_index = static_cast<std::int16_t>(earlier);
                break;
            }
        }
    }
}

// Parsing takes the random generator because the particle shades are drawn here. The range stays
// unset until Weapon_ComputeRanges, which needs the whole table.
Weapon Weapon_Parse(ByteSpan bytes, std::mt19937& random) {
    Weapon weapon;
    weapon.value_0 = Record_ReadI16(bytes, 0);
    weapon.duration = Record_ReadI16(bytes, 2);
    weapon.value_4 = Record_ReadI16(bytes, 4);
    weapon.value_6 = Record_ReadI16(bytes, 6);
    weapon.listed_guidance = Record_ReadI16(bytes, 8);
    weapon.guidance = weapon.listed_guidance;
    weapon.speed = static_cast<float>(Record_ReadI16(bytes, 10));
    weapon.ammo_type = Record_ReadI16(bytes, 12);
    weapon.value_14 = Record_ReadI16(bytes, 14);
    weapon.value_16 = Record_ReadI16(bytes, 16);
    weapon.sound = Record_ReadI16(bytes, 18);
    weapon.value_20 = Record_ReadI16(bytes, 20);
    weapon.value_22 = Record_ReadI16(bytes, 22);
    weapon.value_24 = Record_ReadI16(bytes, 24);
    weapon.value_26 = Record_ReadI16(bytes, 26);
    weapon.flags = Resource_ReadBe16(bytes, 28);
    weapon.value_30 = Record_ReadI16(bytes, 30);
    const std::int16_t value_32 = Record_ReadI16(bytes, 32);
    // A value above 7 is dropped to 0, not cut to 7; the particle count below is treated the same
    // way.
    weapon.value_32 = value_32 > 7 ? std::int16_t{0} : value_32;
    weapon.value_34 = Record_ReadI16(bytes, 34);
    const std::int16_t particle_count = Record_ReadI16(bytes, 36);
    weapon.particle_count = particle_count > kParticleCountLimit ? std::int16_t{0} : particle_count;
    weapon.particle_speed = Record_ReadScaled(bytes, 38, 0.01f);
    weapon.particle_value_40 = Record_ReadI16(bytes, 40);
    weapon.particle_value_42 = Record_ReadI16(bytes, 42);
    weapon.particle_colour = ReadColour(bytes, 44);
    // Must follow the particle speed and colour, which it scales.
    DrawShades(weapon, random);
    weapon.beam_length = Record_ReadI16(bytes, 48);
    weapon.value_50 = Record_ReadI16(bytes, 50);
    weapon.value_52 = Record_ReadI16(bytes, 52);
    weapon.colour_54 = ReadColour(bytes, 54);
    weapon.colour_58 = ReadColour(bytes, 58);
    weapon.submunition_count = Record_ReadI16(bytes, 62);
    // Turned into a slot here, so ProjectileRange can index the weapon table with it directly.
    weapon.submunition_weapon = Record_SlotOfId(Record_ReadI16(bytes, 64));
    const std::int16_t value_66 = Record_ReadI16(bytes, 66);
    // The data's -1 is stored as 0.
    weapon.value_66 = value_66 == -1 ? std::int16_t{0} : value_66;
    weapon.submunition_limit = Record_ReadI16(bytes, 68);
    weapon.value_70 = Record_ReadI16(bytes, 70);
    weapon.flags2 = Resource_ReadBe16(bytes, 72);
    weapon.value_74 = Record_ReadI16(bytes, 74);
    weapon.value_76 = Record_ReadI16(bytes, 76);
    weapon.value_78 = Record_ReadI16(bytes, 78);
    weapon.value_80 = Record_ReadScaled(bytes, 80, 0.01f);
    weapon.colour_82 = ReadColour(bytes, 82);
    weapon.value_86 = Record_ReadI16(bytes, 86);
    weapon.value_88 = Record_ReadI16(bytes, 88);
    weapon.value_90 = Record_ReadI16(bytes, 90);
    weapon.value_92 = Record_ReadI16(bytes, 92);
    for (std::size_t k = 0; k < weapon.percents.size(); ++k) {
        weapon.percents[k] = std::clamp<std::int16_t>(Record_ReadI16(bytes, 94 + 2 * k), 0, 100);
    }
    weapon.flags3 = Resource_ReadBe16(bytes, 102);
    weapon.value_104 = Record_ReadI16(bytes, 104);
    weapon.value_106 = Record_ReadScaled(bytes, 106, 0.1f);
    weapon.max_ammo = Record_ReadI16(bytes, 108);
    weapon.value_110 = Record_ReadI16(bytes, 110);
    weapon.value_112 = Record_ReadI16(bytes, 112);
    weapon.colour_114 = ReadColour(bytes, 114);
    // Runs once the fields are read, because it weighs the beam length against values 50, 52, 110
    // and 112.
    CorrectWeapon(weapon);
    return weapon;
}

// Call this once all weapons are parsed: a sub-munition may sit in a later slot than the weapon
// that releases it.
void Weapon_ComputeRanges(std::vector<Weapon>& weapons) {
    for (std::size_t slot = 0; slot < weapons.size(); ++slot) {
        Weapon& weapon = weapons[slot];
        if (IsBeamGuidance(weapon.guidance)) {
            weapon.range = static_cast<float>(weapon.beam_length);
        } else if (IsProjectileGuidance(weapon.guidance)) {
            weapon.range = ProjectileRange(weapons, slot);
        } else {
            weapon.range = 0.0f;
        }
    }
    // The particle code draws a shade speed at random; the first one carries the reach instead.
    for (Weapon& weapon : weapons) {
        weapon.shade_speeds[0] = weapon.range;
    }
}

// Adds the mass of the default equipment to the free mass, so that free_mass becomes the room of
// the bare hull. It must run once, after all three tables are parsed; a second run would add the
// equipment again.
void ShipClass_AddDefaultEquipmentMass(ScenarioTables& tables) {
    const std::vector<Outfit>& outfits = tables.outfits;
    const std::vector<Weapon>& weapons = tables.weapons;
    for (ShipClass& ship_class : tables.ship_classes) {
        // Summed wide and folded into 16 bits at the end: the same result as 16-bit sums, without
        // an overflow on the way.
        std::int64_t total = ship_class.free_mass;
        // With 20 free, four pieces of effective mass 5 bring the total to 40. The effective mass
        // is worked out against the ship's own mass, and a weapon that no outfit grants adds
        // nothing.
        const auto add = [&](const Outfit* outfit, std::int16_t count) {
            if (outfit != nullptr) {
                total += std::int64_t{count} * Outfit_EffectiveMass(*outfit, ship_class.mass);
            }
        };
        for (const ShipDefaultWeapon& entry : ship_class.default_weapons) {
            // Weapon id -1 gives a negative slot and is skipped by the test below.
            const int slot = entry.weapon_id - kFirstScenarioId;
            if (slot < 0 || static_cast<std::size_t>(slot) >= weapons.size()) {
                continue;
            }
            if (entry.count > 0) {
                add(FindFirstOutfitGranting(outfits, kOutfitEffectWeapon, static_cast<std::int16_t>(slot)),
                    entry.count);
            }
            if (entry.ammunition > 0) {
                const Weapon& weapon = weapons[static_cast<std::size_t>(slot)];
                std::optional<std::int16_t> key;
                // A weapon of guidance 99 has its rounds listed under its own slot, as its
                // ammunition type names a ship class instead. For other weapons the type is the
                // key from 0 to 255; outside that range there is no key and the rounds add no
                // mass.
                if (weapon.guidance == kGuidanceOwnAmmunition) {
                    key = static_cast<std::int16_t>(slot);
                } else if (weapon.ammo_type >= 0 && weapon.ammo_type <= 255) {
                    key = weapon.ammo_type;
                }
                if (key) {
                    add(FindFirstOutfitGranting(outfits, kOutfitEffectAmmunition, *key), entry.ammunition);
                }
            }
        }
        for (std::size_t k = 0; k < ship_class.default_outfit_ids.size(); ++k) {
            const int slot = ship_class.default_outfit_ids[k] - kFirstScenarioId;
            const std::int16_t count = ship_class.default_outfit_counts[k];
            // These entries name their outfit by id, so no search is needed; the empty ones, id -1
            // or count 0, drop out here.
            if (slot < 0 || static_cast<std::size_t>(slot) >= outfits.size() || count <= 0) {
                continue;
            }
            const Outfit& outfit = outfits[static_cast<std::size_t>(slot)];
            if (outfit.tech_level < kUnavailableTechLevel) {
                add(&outfit, count);
            }
        }
        // Keeps the low 16 bits as a signed value: a total of 32770 is stored as -32766.
        ship_class.free_mass = static_cast<std::int16_t>(static_cast<std::uint16_t>(total & 0xFFFF));
    }
}

// Run this after weapons and classes are parsed, since the fighter class is found through the
// linked weapon and checked against the size of the class table.
void ShipClass_MapFlightValues(ScenarioTables& tables) {
    for (ShipClass& ship_class : tables.ship_classes) {
        ship_class.death_delay = ship_class.value_52;
        ship_class.small_explosion_type = ship_class.value_56;
        ship_class.final_explosion_type = ship_class.value_58;
        ship_class.combat_value = ship_class.strength;
        // Set to none first, because the loop moves on early for a class without a valid linked
        // weapon.
        ship_class.fighter_class = -1;
        const int weapon_slot = ship_class.linked_weapon;
        if (weapon_slot < 0 || static_cast<std::size_t>(weapon_slot) >= tables.weapons.size()) {
            continue;
        }
        const Weapon& weapon = tables.weapons[static_cast<std::size_t>(weapon_slot)];
        // A bay's ammunition type is the resource id of the class it carries.
        const int carried = weapon.ammo_type - kFirstScenarioId;
        // With a first id of 128, a bay whose ammunition type is 130 carries class slot 2. Another
        // kind of weapon, or an id outside the class table, leaves the class without fighters.
        if (weapon.guidance == kGuidanceOwnAmmunition && carried >= 0 &&
            static_cast<std::size_t>(carried) < tables.ship_classes.size()) {
            ship_class.fighter_class = static_cast<std::int16_t>(carried);
        }
    }
}

}  // namespace game
