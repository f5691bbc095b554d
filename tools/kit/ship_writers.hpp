// Writers of the ship-class ("shïp"), ship-sprite ("shän"), outfit ("oütf") and weapon ("wëap")
// records, with their fields by name at their offsets and an explicit total length, so that a size
// threshold is the same builder with a length one byte apart. Raw() reaches any other offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/record_writer.hpp"

namespace kit {

// Lengths of the complete formats: every field present.
inline constexpr std::size_t kShipRecordLength = 1844;
// The mount z values come last: they start at 144 and take four kinds of 8 bytes, so 144 + 32 =
// 176.
inline constexpr std::size_t kShanRecordLength = 176;
// The last field is 16 bits wide at offset 1010. A new field behind it means raising this length
// too.
inline constexpr std::size_t kOutfitRecordLength = 1012;
// The last field is a 32-bit colour at offset 114, so 114 + 4 = 118.
inline constexpr std::size_t kWeaponRecordLength = 118;

// Collects the fields of one ship-class record. The RecordWriter is its only state: setters write
// into it directly, so there is no final step to call before Build().
class ShipWriter {
public:
    // The length is explicit and has no default, so a test has to choose between the full format
    // and a shortened one. It is counted in bytes.
    explicit ShipWriter(std::size_t length);
    // Static, so the type can be had without building a record.
    static game::ResType Type();

    ShipWriter& CargoSpace(std::int16_t value);
    ShipWriter& MaxShield(std::int16_t value);
    // Sets three neighbouring fields in one call, so changing one of them means passing the other
    // two again.
    ShipWriter& Motion(std::int16_t acceleration, std::int16_t speed, std::int16_t turn_rate);
    ShipWriter& MaxFuel(std::int16_t value);
    ShipWriter& FreeMass(std::int16_t value);
    ShipWriter& MaxArmor(std::int16_t value);
    ShipWriter& ShieldRecharge(std::int16_t thousandths);
    ShipWriter& ArmorRecharge(std::int16_t thousandths);
    // index 0..7: entries 0..3 in the first block, 4..7 in the later one.
    ShipWriter& DefaultWeapon(std::size_t index, std::int16_t weapon_id, std::int16_t count, std::int16_t ammunition);
    // Takes the same index range as DefaultWeapon, 0 to 7, and is split over two blocks in the
    // same way.
    ShipWriter& DefaultOutfit(std::size_t index, std::int16_t outfit_id, std::int16_t count);
    ShipWriter& Guns(std::int16_t max_guns, std::int16_t max_turrets);
    ShipWriter& TechLevel(std::int16_t value);
    ShipWriter& Price(std::int32_t value);
    ShipWriter& DisplayOrder(std::int16_t value);
    ShipWriter& Mass(std::int16_t value);
    ShipWriter& Value64(std::int16_t value);  // shown by the shipyard's information window
    ShipWriter& DefaultAiBehavior(std::int16_t value);
    ShipWriter& Crew(std::int16_t value);
    ShipWriter& DeathDelay(std::int16_t ticks);                                // value_52
    ShipWriter& Explosions(std::int16_t small_type, std::int16_t final_type);  // value_56, value_58
    ShipWriter& EscapePods(std::int16_t count);                                // value_76
    ShipWriter& Strength(std::int16_t value);
    ShipWriter& GovernmentCode(std::uint16_t value);
    ShipWriter& Flags(std::uint16_t value);
    ShipWriter& FuelRegen(std::int16_t value);
    ShipWriter& Value96(std::int16_t value);
    ShipWriter& Flags2(std::uint16_t value);
    // Each half is a separate 32-bit field: bit 32 of the whole set is passed as high = 1, low =
    // 0.
    ShipWriter& ContributeBits(std::int32_t high, std::int32_t low);
    ShipWriter& Availability(std::string_view text);
    ShipWriter& OnPurchase(std::string_view text);
    ShipWriter& OnCapture(std::string_view text);
    ShipWriter& OnRetire(std::string_view text);
    ShipWriter& IonDissipation(std::int16_t hundredths);
    ShipWriter& IonCapacity(std::int16_t value);
    ShipWriter& LinkedWeapon(std::int16_t weapon_id);
    ShipWriter& RequireBits(std::int32_t high, std::int32_t low);
    ShipWriter& ShipyardChance(std::int16_t value);
    ShipWriter& HireChance(std::int16_t value);
    ShipWriter& Text(std::size_t index, std::string_view text);  // index 0..4
    ShipWriter& Flags3(std::uint16_t value);
    // The id is 16 bits and the price 32 bits; both are written by one call.
    ShipWriter& Upgrade(std::int16_t ship_id, std::int32_t price);
    ShipWriter& EscortSellPrice(std::int32_t value);
    ShipWriter& EscortGroup(std::int16_t value);

    // Returns the inner writer itself, not a copy, so changes through it show up in Build(). The
    // reference is valid only while this object lives, and a chain that goes through Raw()
    // continues with RecordWriter's methods, not with the setters above.
    RecordWriter& Raw() { return record_; }
    // Returns a vector by value and leaves the writer unchanged, so one writer can be built,
    // altered and built again to get variants of a record.
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    // Held by value, so the record's lifetime is that of the writer.
    RecordWriter record_;
};

// Collects the fields of one ship-sprite record in the same way as ShipWriter: direct writes,
// chained setters and a Build() that can be repeated.
class ShanWriter {
public:
    explicit ShanWriter(std::size_t length);
    static game::ResType Type();

    ShanWriter& Sprite(std::int16_t sprite_id, std::int16_t sets);
    // Applies to the main sprite's fields at 6 and 8; AltSprite has no matching size setter.
    ShanWriter& Size(std::int16_t width, std::int16_t height);
    ShanWriter& AltSprite(std::int16_t sprite_id, std::int16_t sets);
    ShanWriter& Value22(std::int16_t value);
    ShanWriter& Value30(std::int16_t value);
    ShanWriter& Value38(std::int16_t value);
    ShanWriter& SpriteFlags(std::int16_t value);
    ShanWriter& AnimationDelay(std::int16_t value);
    ShanWriter& Value50(std::int16_t value);
    ShanWriter& FramesPerSet(std::int16_t value);
    // The meaning of v0 to v3 is left open here: they are stored in order behind the mode,
    // whatever the mode is.
    ShanWriter& Blink(std::int16_t mode, std::int16_t v0, std::int16_t v1, std::int16_t v2, std::int16_t v3);
    ShanWriter& Value64(std::int16_t value);
    // kind 0..3, point 0..3.
    ShanWriter& Mount(std::size_t kind, std::size_t point, std::uint16_t x, std::uint16_t y, std::uint16_t z);
    ShanWriter& Scale(std::size_t index, std::int16_t hundredths);  // index 0..3

    RecordWriter& Raw() { return record_; }
    // Hands out the record in its present state, including fields changed through Raw().
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

// Collects the fields of one outfit record. An outfit has up to four effects, each a kind with its
// value, and the setters for them can be called for just the entries needed.
class OutfitWriter {
public:
    explicit OutfitWriter(std::size_t length);
    static game::ResType Type();

    OutfitWriter& DisplayOrder(std::int16_t value);
    OutfitWriter& Mass(std::int16_t value);
    OutfitWriter& TechLevel(std::int16_t value);
    // Kind and value are written together, so an entry cannot get a new kind while keeping an old
    // value by accident.
    OutfitWriter& Effect(std::size_t index, std::int16_t kind, std::int16_t value);  // index 0..3
    OutfitWriter& MaxCount(std::int16_t value);
    OutfitWriter& Flags(std::uint16_t value);
    OutfitWriter& Price(std::int32_t value);
    OutfitWriter& ContributeBits(std::int32_t high, std::int32_t low);
    OutfitWriter& RequireBits(std::int32_t high, std::int32_t low);
    OutfitWriter& Availability(std::string_view text);
    OutfitWriter& OnPurchase(std::string_view text);
    OutfitWriter& OnSell(std::string_view text);
    OutfitWriter& StoreLabel(std::string_view text);
    OutfitWriter& GroupText(std::string_view text);
    // Named after its byte offset, as are the Value setters; the number is the place in the
    // record, not a size or a default.
    OutfitWriter& Text939(std::string_view text);
    OutfitWriter& Value1004(std::int16_t value);
    OutfitWriter& Value1006(std::int16_t value);
    OutfitWriter& OutfitterChance(std::int16_t value);
    OutfitWriter& GovernmentCode(std::int16_t value);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    // Not shared between writers: each object fills its own record.
    RecordWriter record_;
};

// Collects the fields of one weapon record. Several setters take scaled integers, named in the
// parameter (hundredths, tenths), and the conversion is up to the caller.
class WeaponWriter {
public:
    explicit WeaponWriter(std::size_t length);
    static game::ResType Type();

    WeaponWriter& Value0(std::int16_t value);
    WeaponWriter& Duration(std::int16_t value);
    WeaponWriter& Guidance(std::int16_t value);
    WeaponWriter& Speed(std::int16_t value);
    WeaponWriter& Damage(std::int16_t mass, std::int16_t energy);     // value_4, value_6
    WeaponWriter& Graphic(std::int16_t value);                        // value_14: shot sprite spïn 3000 + value
    WeaponWriter& Inaccuracy(std::int16_t degrees);                   // value_16
    WeaponWriter& Impact(std::int16_t force);                         // value_20
    WeaponWriter& ExplosionType(std::int16_t type);                   // value_22, -1 none
    WeaponWriter& Radii(std::int16_t proximity, std::int16_t blast);  // value_24, value_26
    WeaponWriter& ExitType(std::int16_t value);                       // value_88: 0 gun, 1 turret, 2 guided, 3 beam
    WeaponWriter& AmmoType(std::int16_t value);
    WeaponWriter& Sound(std::int16_t value);
    WeaponWriter& Flags(std::uint16_t value);
    WeaponWriter& Value32(std::int16_t value);
    WeaponWriter& ParticleCount(std::int16_t value);
    WeaponWriter& ParticleSpeed(std::int16_t hundredths);
    WeaponWriter& ParticleColour(std::uint32_t rgb);  // the whole 32-bit field
    WeaponWriter& BeamLength(std::int16_t value);
    WeaponWriter& Value50(std::int16_t value);
    WeaponWriter& Value52(std::int16_t value);
    // Writes three fields, but not the one at 66 that lies between the weapon id and the limit.
    WeaponWriter& Submunition(std::int16_t count, std::int16_t weapon_id, std::int16_t limit);
    WeaponWriter& Value66(std::int16_t value);
    WeaponWriter& Value80(std::int16_t hundredths);
    WeaponWriter& Percent(std::size_t index, std::int16_t value);  // index 0..3
    WeaponWriter& Flags3(std::uint16_t value);
    // The argument is in tenths, so 25 stands for 2.5.
    WeaponWriter& Value106(std::int16_t tenths);
    WeaponWriter& MaxAmmo(std::int16_t value);
    WeaponWriter& Value110(std::int16_t value);
    WeaponWriter& Value112(std::int16_t value);
    // Takes all 32 bits, so a byte above the three colour channels is stored as well.
    WeaponWriter& Colour114(std::uint32_t rgb);

    // Gives access to offsets that have no setter, such as 30 or 34, and lets a test write a field
    // in another width.
    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

}  // namespace kit
