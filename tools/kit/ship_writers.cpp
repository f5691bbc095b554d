// Ship-class, ship-sprite, outfit and weapon record writers.
#include "kit/ship_writers.hpp"

namespace kit {

namespace {

// Builds four kinds of binary game record by putting values at fixed byte offsets. Each writer
// owns one RecordWriter, created with the record type and a length; a setter passes its value on
// unscaled and returns the writer, so that calls can be chained. Offsets are constants or computed
// from an index, not counted from earlier calls, so the order of calls does not decide where a
// field lands. Indexes are used without a range check, and the caller must keep them within the
// ranges given in the header.
constexpr game::ResType kShipType = game::FourCC(0x73, 0x68, 0x95, 0x70);    // shïp
// The accented letter is a single Mac OS Roman byte, here 0x8A. Typed as a UTF-8 literal it would
// take two bytes and the code would no longer be four bytes long.
constexpr game::ResType kShanType = game::FourCC(0x73, 0x68, 0x8A, 0x6E);    // shän
constexpr game::ResType kOutfitType = game::FourCC(0x6F, 0x9F, 0x74, 0x66);  // oütf
constexpr game::ResType kWeaponType = game::FourCC(0x77, 0x91, 0x61, 0x70);  // wëap

// The gaps between the texts are uneven (64, 32, 128 and 56 bytes), so the offsets are listed
// instead of computed from a stride.
constexpr std::size_t kShipTextOffsets[5] = {1486, 1550, 1582, 1710, 1766};
// Each pair is the offset of the kind, then of the value. The first pair stands apart because the
// maximum count, flags and 32-bit price take up bytes 10 to 17; the others follow one another up
// to byte 29.
constexpr std::size_t kOutfitEffectOffsets[4][2] = {{6, 8}, {18, 20}, {22, 24}, {26, 28}};

// Default weapons 0..3 and outfits 0..3 sit in the first block of the format, 4..7 in a later one.
std::size_t ShipWeaponBase(std::size_t index) {
    // This gives the offset of the id only; count and ammunition lie 8 and 16 bytes further on.
    // Index 3 gives 24 and index 4 gives 1742. Index 8 would give 1750, which is the count of
    // entry 4.
    return index < 4 ? 18 + 2 * index : 1742 + 2 * (index - 4);
}
std::size_t ShipOutfitBase(std::size_t index) {
    // Index 3 gives 84 and index 4 gives 880. The later block has room for four ids and four
    // counts, bytes 880 to 895, and the require bits start right after it.
    return index < 4 ? 78 + 2 * index : 880 + 2 * (index - 4);
}

}  // namespace

// --- shïp ---

ShipWriter::ShipWriter(std::size_t length) : record_(kShipType, length) {}
// The type constants are local to this source file, so this is how other code gets the type that
// belongs to the record.
game::ResType ShipWriter::Type() {
    return kShipType;
}

ShipWriter& ShipWriter::CargoSpace(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
ShipWriter& ShipWriter::MaxShield(std::int16_t value) {
    record_.I16(2, value);
    return *this;
}
ShipWriter& ShipWriter::Motion(std::int16_t acceleration, std::int16_t speed, std::int16_t turn_rate) {
    record_.I16(4, acceleration).I16(6, speed).I16(8, turn_rate);
    return *this;
}
ShipWriter& ShipWriter::MaxFuel(std::int16_t value) {
    record_.I16(10, value);
    return *this;
}
ShipWriter& ShipWriter::FreeMass(std::int16_t value) {
    record_.I16(12, value);
    return *this;
}
ShipWriter& ShipWriter::MaxArmor(std::int16_t value) {
    record_.I16(14, value);
    return *this;
}
// The caller does the scaling: 250 stands for a quarter and is stored as 250.
ShipWriter& ShipWriter::ShieldRecharge(std::int16_t thousandths) {
    record_.I16(16, thousandths);
    return *this;
}
// This field is not next to the shield's recharge at 16 but at 54, between the death delay and the
// explosion types.
ShipWriter& ShipWriter::ArmorRecharge(std::int16_t thousandths) {
    record_.I16(54, thousandths);
    return *this;
}
ShipWriter& ShipWriter::DefaultWeapon(std::size_t index, std::int16_t weapon_id, std::int16_t count,
                                      std::int16_t ammunition) {
    const std::size_t base = ShipWeaponBase(index);
    // Ids, counts and ammunition are three parallel arrays of four 16-bit values, not one struct
    // per weapon. Entry 3 is therefore spread over offsets 24, 32 and 40, and entry 4 over 1742,
    // 1750 and 1758.
    record_.I16(base, weapon_id).I16(base + 8, count).I16(base + 16, ammunition);
    return *this;
}
ShipWriter& ShipWriter::DefaultOutfit(std::size_t index, std::int16_t outfit_id, std::int16_t count) {
    const std::size_t base = ShipOutfitBase(index);
    // The layout is the same as for weapons but without ammunition: entry 3 has its id at 84 and
    // its count at 92, the last bytes before the fuel regeneration field at 94.
    record_.I16(base, outfit_id).I16(base + 8, count);
    return *this;
}
ShipWriter& ShipWriter::Guns(std::int16_t max_guns, std::int16_t max_turrets) {
    record_.I16(42, max_guns).I16(44, max_turrets);
    return *this;
}
ShipWriter& ShipWriter::TechLevel(std::int16_t value) {
    record_.I16(46, value);
    return *this;
}
// The price is 32 bits wide and fills bytes 48 to 51, so the next field, the death delay, starts
// at 52.
ShipWriter& ShipWriter::Price(std::int32_t value) {
    record_.I32(48, value);
    return *this;
}
ShipWriter& ShipWriter::DisplayOrder(std::int16_t value) {
    record_.I16(60, value);
    return *this;
}
ShipWriter& ShipWriter::Mass(std::int16_t value) {
    record_.I16(62, value);
    return *this;
}
ShipWriter& ShipWriter::DefaultAiBehavior(std::int16_t value) {
    record_.I16(66, value);
    return *this;
}
ShipWriter& ShipWriter::Value64(std::int16_t value) {
    record_.I16(64, value);
    return *this;
}

ShipWriter& ShipWriter::Crew(std::int16_t value) {
    record_.I16(68, value);
    return *this;
}
ShipWriter& ShipWriter::DeathDelay(std::int16_t ticks) {
    record_.I16(52, ticks);
    return *this;
}
ShipWriter& ShipWriter::Explosions(std::int16_t small_type, std::int16_t final_type) {
    record_.I16(56, small_type).I16(58, final_type);
    return *this;
}
ShipWriter& ShipWriter::EscapePods(std::int16_t count) {
    record_.I16(76, count);
    return *this;
}
ShipWriter& ShipWriter::Strength(std::int16_t value) {
    record_.I16(70, value);
    return *this;
}
// Taken as unsigned, so codes from 0x8000 up can be passed without a cast. The outfit's setter of
// the same name takes a signed value.
ShipWriter& ShipWriter::GovernmentCode(std::uint16_t value) {
    record_.U16(72, value);
    return *this;
}
ShipWriter& ShipWriter::Flags(std::uint16_t value) {
    record_.U16(74, value);
    return *this;
}
ShipWriter& ShipWriter::FuelRegen(std::int16_t value) {
    record_.I16(94, value);
    return *this;
}
ShipWriter& ShipWriter::Value96(std::int16_t value) {
    record_.I16(96, value);
    return *this;
}
ShipWriter& ShipWriter::Flags2(std::uint16_t value) {
    record_.U16(98, value);
    return *this;
}
// The high half is stored first. The halves are signed, so setting the top bit of either one takes
// a negative argument.
ShipWriter& ShipWriter::ContributeBits(std::int32_t high, std::int32_t low) {
    record_.I32(100, high).I32(104, low);
    return *this;
}
// The next field with a setter starts at 618, which leaves 510 bytes from here.
ShipWriter& ShipWriter::Availability(std::string_view text) {
    record_.Text(108, text);
    return *this;
}
ShipWriter& ShipWriter::OnPurchase(std::string_view text) {
    record_.Text(618, text);
    return *this;
}
// There are 255 bytes from here to the text at 1231, an odd offset: texts are packed without
// alignment.
ShipWriter& ShipWriter::OnCapture(std::string_view text) {
    record_.Text(976, text);
    return *this;
}
ShipWriter& ShipWriter::OnRetire(std::string_view text) {
    record_.Text(1231, text);
    return *this;
}
ShipWriter& ShipWriter::IonDissipation(std::int16_t hundredths) {
    record_.I16(874, hundredths);
    return *this;
}
ShipWriter& ShipWriter::IonCapacity(std::int16_t value) {
    record_.I16(876, value);
    return *this;
}
ShipWriter& ShipWriter::LinkedWeapon(std::int16_t weapon_id) {
    record_.I16(878, weapon_id);
    return *this;
}
// These eight bytes follow directly on the counts of default outfits 4 to 7.
ShipWriter& ShipWriter::RequireBits(std::int32_t high, std::int32_t low) {
    record_.I32(896, high).I32(900, low);
    return *this;
}
ShipWriter& ShipWriter::ShipyardChance(std::int16_t value) {
    record_.I16(904, value);
    return *this;
}
ShipWriter& ShipWriter::HireChance(std::int16_t value) {
    record_.I16(906, value);
    return *this;
}
ShipWriter& ShipWriter::Text(std::size_t index, std::string_view text) {
    // The index goes straight into the offset table, so a value above 4 would read past its end.
    record_.Text(kShipTextOffsets[index], text);
    return *this;
}
ShipWriter& ShipWriter::Flags3(std::uint16_t value) {
    record_.U16(1830, value);
    return *this;
}
ShipWriter& ShipWriter::Upgrade(std::int16_t ship_id, std::int32_t price) {
    // Fields are packed: the 32-bit price sits at 1834, which is not a multiple of 4, directly
    // after the 16-bit ship id.
    record_.I16(1832, ship_id).I32(1834, price);
    return *this;
}
ShipWriter& ShipWriter::EscortSellPrice(std::int32_t value) {
    record_.I32(1838, value);
    return *this;
}
ShipWriter& ShipWriter::EscortGroup(std::int16_t value) {
    // This is the last field of the full format; its two bytes end at 1844, the value of
    // kShipRecordLength.
    record_.I16(1842, value);
    return *this;
}

// --- shän ---

ShanWriter::ShanWriter(std::size_t length) : record_(kShanType, length) {}
game::ResType ShanWriter::Type() {
    return kShanType;
}

ShanWriter& ShanWriter::Sprite(std::int16_t sprite_id, std::int16_t sets) {
    // The set count is at 4, not 2. The two bytes between are not written here and can be reached
    // through Raw().
    record_.I16(0, sprite_id).I16(4, sets);
    return *this;
}
ShanWriter& ShanWriter::Size(std::int16_t width, std::int16_t height) {
    record_.I16(6, width).I16(8, height);
    return *this;
}
ShanWriter& ShanWriter::AltSprite(std::int16_t sprite_id, std::int16_t sets) {
    // The layout repeats that of the main sprite, 12 bytes further on, again leaving a two-byte
    // gap, at 14.
    record_.I16(12, sprite_id).I16(16, sets);
    return *this;
}
ShanWriter& ShanWriter::Value22(std::int16_t value) {
    record_.I16(22, value);
    return *this;
}
ShanWriter& ShanWriter::Value30(std::int16_t value) {
    record_.I16(30, value);
    return *this;
}
ShanWriter& ShanWriter::Value38(std::int16_t value) {
    record_.I16(38, value);
    return *this;
}
ShanWriter& ShanWriter::SpriteFlags(std::int16_t value) {
    record_.I16(46, value);
    return *this;
}
ShanWriter& ShanWriter::AnimationDelay(std::int16_t value) {
    record_.I16(48, value);
    return *this;
}
ShanWriter& ShanWriter::Value50(std::int16_t value) {
    record_.I16(50, value);
    return *this;
}
ShanWriter& ShanWriter::FramesPerSet(std::int16_t value) {
    record_.I16(52, value);
    return *this;
}
ShanWriter& ShanWriter::Blink(std::int16_t mode, std::int16_t v0, std::int16_t v1, std::int16_t v2, std::int16_t v3) {
    // The mode and its four values are five consecutive 16-bit fields, bytes 54 to 63.
    record_.I16(54, mode).I16(56, v0).I16(58, v1).I16(60, v2).I16(62, v3);
    return *this;
}
ShanWriter& ShanWriter::Value64(std::int16_t value) {
    record_.I16(64, value);
    return *this;
}
ShanWriter& ShanWriter::Mount(std::size_t kind, std::size_t point, std::uint16_t x, std::uint16_t y, std::uint16_t z) {
    // Each kind has four x values followed by four y values, 16 bytes in all, while the z values
    // are in a separate table with 8 bytes per kind. Kind 2, point 1 puts x at 106, y at 114 and z
    // at 162. A point of 4 would run from the x values into the y values of the same kind.
    record_.U16(72 + 16 * kind + 2 * point, x).U16(80 + 16 * kind + 2 * point, y).U16(144 + 8 * kind + 2 * point, z);
    return *this;
}
ShanWriter& ShanWriter::Scale(std::size_t index, std::int16_t hundredths) {
    // The four scales fill bytes 136 to 143, between the x/y table and the z table of the mounts.
    // Index 4 would hit the first z value.
    record_.I16(136 + 2 * index, hundredths);
    return *this;
}

// --- oütf ---

OutfitWriter::OutfitWriter(std::size_t length) : record_(kOutfitType, length) {}
game::ResType OutfitWriter::Type() {
    return kOutfitType;
}

OutfitWriter& OutfitWriter::DisplayOrder(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
OutfitWriter& OutfitWriter::Mass(std::int16_t value) {
    record_.I16(2, value);
    return *this;
}
OutfitWriter& OutfitWriter::TechLevel(std::int16_t value) {
    record_.I16(4, value);
    return *this;
}
OutfitWriter& OutfitWriter::Effect(std::size_t index, std::int16_t kind, std::int16_t value) {
    // Index 0 writes to 6 and 8, index 1 to 18 and 20. The pairs are not evenly spaced, so the
    // table must be used in place of a stride.
    record_.I16(kOutfitEffectOffsets[index][0], kind).I16(kOutfitEffectOffsets[index][1], value);
    return *this;
}
OutfitWriter& OutfitWriter::MaxCount(std::int16_t value) {
    record_.I16(10, value);
    return *this;
}
OutfitWriter& OutfitWriter::Flags(std::uint16_t value) {
    record_.U16(12, value);
    return *this;
}
OutfitWriter& OutfitWriter::Price(std::int32_t value) {
    // The price takes bytes 14 to 17, up to the second effect pair.
    record_.I32(14, value);
    return *this;
}
OutfitWriter& OutfitWriter::ContributeBits(std::int32_t high, std::int32_t low) {
    record_.I32(30, high).I32(34, low);
    return *this;
}
OutfitWriter& OutfitWriter::RequireBits(std::int32_t high, std::int32_t low) {
    record_.I32(38, high).I32(42, low);
    return *this;
}
OutfitWriter& OutfitWriter::Availability(std::string_view text) {
    // This text and the two after it start 255 bytes apart, at 46, 301 and 556; the store label
    // follows at 811.
    record_.Text(46, text);
    return *this;
}
OutfitWriter& OutfitWriter::OnPurchase(std::string_view text) {
    record_.Text(301, text);
    return *this;
}
OutfitWriter& OutfitWriter::OnSell(std::string_view text) {
    record_.Text(556, text);
    return *this;
}
OutfitWriter& OutfitWriter::StoreLabel(std::string_view text) {
    record_.Text(811, text);
    return *this;
}
OutfitWriter& OutfitWriter::GroupText(std::string_view text) {
    record_.Text(875, text);
    return *this;
}
OutfitWriter& OutfitWriter::Text939(std::string_view text) {
    record_.Text(939, text);
    return *this;
}
OutfitWriter& OutfitWriter::Value1004(std::int16_t value) {
    record_.I16(1004, value);
    return *this;
}
OutfitWriter& OutfitWriter::Value1006(std::int16_t value) {
    record_.I16(1006, value);
    return *this;
}
OutfitWriter& OutfitWriter::OutfitterChance(std::int16_t value) {
    record_.I16(1008, value);
    return *this;
}
OutfitWriter& OutfitWriter::GovernmentCode(std::int16_t value) {
    // This is the last field of the outfit format, ending at byte 1012.
    record_.I16(1010, value);
    return *this;
}

// --- wëap ---

WeaponWriter::WeaponWriter(std::size_t length) : record_(kWeaponType, length) {}
game::ResType WeaponWriter::Type() {
    return kWeaponType;
}

WeaponWriter& WeaponWriter::Value0(std::int16_t value) {
    record_.I16(0, value);
    return *this;
}
WeaponWriter& WeaponWriter::Duration(std::int16_t value) {
    record_.I16(2, value);
    return *this;
}
WeaponWriter& WeaponWriter::Guidance(std::int16_t value) {
    record_.I16(8, value);
    return *this;
}
WeaponWriter& WeaponWriter::Speed(std::int16_t value) {
    record_.I16(10, value);
    return *this;
}
WeaponWriter& WeaponWriter::Damage(std::int16_t mass, std::int16_t energy) {
    record_.I16(4, mass).I16(6, energy);
    return *this;
}
WeaponWriter& WeaponWriter::Graphic(std::int16_t value) {
    record_.I16(14, value);
    return *this;
}
WeaponWriter& WeaponWriter::Inaccuracy(std::int16_t degrees) {
    record_.I16(16, degrees);
    return *this;
}
WeaponWriter& WeaponWriter::Impact(std::int16_t force) {
    record_.I16(20, force);
    return *this;
}
WeaponWriter& WeaponWriter::ExplosionType(std::int16_t type) {
    record_.I16(22, type);
    return *this;
}
WeaponWriter& WeaponWriter::Radii(std::int16_t proximity, std::int16_t blast) {
    // Both radii are set together; they are neighbouring fields directly ahead of the flags at 28.
    record_.I16(24, proximity).I16(26, blast);
    return *this;
}
WeaponWriter& WeaponWriter::ExitType(std::int16_t value) {
    record_.I16(88, value);
    return *this;
}
WeaponWriter& WeaponWriter::AmmoType(std::int16_t value) {
    record_.I16(12, value);
    return *this;
}
WeaponWriter& WeaponWriter::Sound(std::int16_t value) {
    record_.I16(18, value);
    return *this;
}
WeaponWriter& WeaponWriter::Flags(std::uint16_t value) {
    record_.U16(28, value);
    return *this;
}
WeaponWriter& WeaponWriter::Value32(std::int16_t value) {
    record_.I16(32, value);
    return *this;
}
WeaponWriter& WeaponWriter::ParticleCount(std::int16_t value) {
    record_.I16(36, value);
    return *this;
}
WeaponWriter& WeaponWriter::ParticleSpeed(std::int16_t hundredths) {
    // Stored as given, so a speed of 1.5 is passed as 150.
    record_.I16(38, hundredths);
    return *this;
}
WeaponWriter& WeaponWriter::ParticleColour(std::uint32_t rgb) {
    record_.U32(44, rgb);
    return *this;
}
WeaponWriter& WeaponWriter::BeamLength(std::int16_t value) {
    record_.I16(48, value);
    return *this;
}
WeaponWriter& WeaponWriter::Value50(std::int16_t value) {
    record_.I16(50, value);
    return *this;
}
WeaponWriter& WeaponWriter::Value52(std::int16_t value) {
    record_.I16(52, value);
    return *this;
}
WeaponWriter& WeaponWriter::Submunition(std::int16_t count, std::int16_t weapon_id, std::int16_t limit) {
    // The limit is at 68, not directly after the weapon id; the field at 66 between them has its
    // own setter, Value66.
    record_.I16(62, count).I16(64, weapon_id).I16(68, limit);
    return *this;
}
WeaponWriter& WeaponWriter::Value66(std::int16_t value) {
    record_.I16(66, value);
    return *this;
}
WeaponWriter& WeaponWriter::Value80(std::int16_t hundredths) {
    record_.I16(80, hundredths);
    return *this;
}
WeaponWriter& WeaponWriter::Percent(std::size_t index, std::int16_t value) {
    // The four values fill bytes 94 to 101. Index 4 would overwrite the flags at 102.
    record_.I16(94 + 2 * index, value);
    return *this;
}
WeaponWriter& WeaponWriter::Flags3(std::uint16_t value) {
    record_.U16(102, value);
    return *this;
}
WeaponWriter& WeaponWriter::Value106(std::int16_t tenths) {
    record_.I16(106, tenths);
    return *this;
}
WeaponWriter& WeaponWriter::MaxAmmo(std::int16_t value) {
    record_.I16(108, value);
    return *this;
}
WeaponWriter& WeaponWriter::Value110(std::int16_t value) {
    record_.I16(110, value);
    return *this;
}
WeaponWriter& WeaponWriter::Value112(std::int16_t value) {
    record_.I16(112, value);
    return *this;
}
WeaponWriter& WeaponWriter::Colour114(std::uint32_t rgb) {
    // The 32-bit colour ends the format at byte 118 and, like other wide fields here, is not
    // aligned to 4 bytes.
    record_.U32(114, rgb);
    return *this;
}

}  // namespace kit
