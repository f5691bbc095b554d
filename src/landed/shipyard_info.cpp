// The shipyard's information window, its rules: layouts, picture, title, statistics, armament and
// free outfit space of a ship class.
#include "landed/shipyard_info.hpp"

#include <cmath>

#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/outfit_values.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/ship_class.hpp"

namespace game {

namespace {

// Works out what the information window shows for one ship class, as plain values and texts,
// without drawing anything. The picture decides first: has_picture selects both the layout and the
// kind of title. The statistics include the free outfit space, and both that figure and the
// armament texts go from a weapon to the first obtainable outfit granting it, since mass and
// display name belong to the outfit. The heading is chosen from the finished armament list, so
// that list has to be built before it.
constexpr std::int16_t kServiceTextList = 2002;
constexpr std::int16_t kFirstId = 128;
// Class 128 reads description 13000 when for sale and, with the offset below, 14000 when for hire.
constexpr std::int16_t kShipDescOffset = 12872;
constexpr std::int16_t kHireDescOffset = 13872;
// An outfit with this tech level counts as not obtainable: it is passed over in the search and
// takes no space among the standard outfits.
constexpr std::int16_t kUnavailableTech = 0x7FFF;
constexpr int kWeaponIndexCount = 256;
constexpr std::size_t kClassTitleText = 2;

// The STR# 2002 entries the window reads.
constexpr std::uint16_t kUnitSingular = 1;
constexpr std::uint16_t kUnitPlural = 2;
constexpr std::uint16_t kNoneWord = 335;
constexpr std::uint16_t kMountPrefix = 238;
constexpr std::uint16_t kFuelJumpSingular = 239;
constexpr std::uint16_t kFuelJumpPlural = 240;
constexpr std::uint16_t kArmamentHeading = 241;
constexpr std::uint16_t kNoArmamentHeading = 242;
constexpr std::uint16_t kAmmunitionWord = 243;
constexpr std::uint16_t kValue64Word = 244;

std::string ServiceEntry(std::uint16_t entry) {
    return Str_GetListEntry(kServiceTextList, entry).value_or(std::string{});
}

// The first outfit, in slot order, whose first effect is (kind, value) and that can be had at all:
// the same outfit the loader counted into the class's total outfit space.
const Outfit* FirstOutfitGranting(const GameState& game, std::int16_t kind, int value) {
    // The table order decides between several matches, so reordering outfits can change both the
    // free space and the armament names.
    for (const Outfit& outfit : game.scenario.outfits) {
        if (outfit.effect_kind_1 == kind && outfit.effect_value_1 == value && outfit.tech_level != kUnavailableTech) {
            return &outfit;
        }
    }
    return nullptr;
}

// A weapon id of 128..383 as its index 0..255, or nothing.
std::optional<int> WeaponIndex(std::int16_t weapon_id) {
    const int index = weapon_id - kFirstId;
    if (index < 0 || index >= kWeaponIndexCount) {
        return std::nullopt;
    }
    return index;
}

// The caller has already built the text when this runs; for 0 or a negative value it is dropped in
// favour of the "none" word.
std::string NoneOr(std::int64_t value, const std::string& text) {
    return value >= 1 ? text : ServiceEntry(kNoneWord);
}

std::string MountCount(std::int16_t count) {
    return NoneOr(count, ServiceEntry(kMountPrefix) + " " + std::to_string(count));
}

}  // namespace

ShipyardInfoLayout ShipyardInfo_MakeLayout(bool has_picture) {
    ShipyardInfoLayout layout;
    if (has_picture) {
        layout.window = {0, 0, 614, 537};
        layout.doneButton = {503, 507, 99, 25};
        layout.titleBar = {7, 413, 600, 24};
        layout.statsBox = {11, 442, 256, 92};
        layout.pictureBox = {7, 6, 600, 400};
        layout.armamentBox = {266, 442, 342, 59};
    } else {
        layout.window = {0, 0, 250, 285};
        layout.doneButton = {86, 253, 74, 25};
        layout.titleBar = {3, 3, 240, 24};
        layout.statsBox = {9, 32, 234, 214};
    }
    layout.hasPicture = has_picture;
    return layout;
}

std::optional<std::int16_t> ShipyardInfo_PictureId(std::int16_t class_id, bool hire) {
    if (class_id < kFirstId) {
        return std::nullopt;
    }
    const int desc_id = class_id + (hire ? kHireDescOffset : kShipDescOffset);
    // The sum is an int, so a class id past 19895, or past 18895 in hire mode, is caught here
    // before the cast to 16 bits.
    if (desc_id > INT16_MAX) {
        return std::nullopt;
    }
    const std::optional<DescResource> desc = Resource_LoadDesc(static_cast<std::int16_t>(desc_id));
    if (!desc || desc->value < kFirstId) {
        return std::nullopt;
    }
    return desc->value;
}

std::string ShipyardInfo_Title(const ShipClass& ship_class, bool has_picture) {
    return has_picture ? ship_class.texts[kClassTitleText] : ship_class.name;
}

// Exactly 1 takes the singular; 0 and negative counts read with the plural.
std::string Text_CountWithUnit(std::int64_t count) {
    return std::to_string(count) + " " + ServiceEntry(count == 1 ? kUnitSingular : kUnitPlural);
}

std::vector<ShipyardStatLine> ShipyardInfo_StatLines(const GameState& game, const ShipClass& ship_class) {
    std::vector<ShipyardStatLine> lines;
    // The label is an entry number of list 2002, looked up here; the value arrives as finished
    // text.
    const auto add = [&](int column, int y, std::uint16_t label, std::string value) {
        lines.push_back({column, y, ServiceEntry(label), std::move(value)});
    };
    // Rounds to the nearest whole number with halves away from zero, unlike the jump count below,
    // which is cut down.
    add(1, 12, 229, std::to_string(std::lround(ship_class.speed)));
    add(1, 24, 230, ServiceEntry(ShipRating_AccelerationEntry(ship_class.acceleration)));
    add(1, 36, 231, ServiceEntry(ShipRating_TurnEntry(ship_class.turn_rate)));
    add(1, 48, 11, NoneOr(ship_class.max_shield, std::to_string(ship_class.max_shield)));
    add(1, 60, 16, NoneOr(ship_class.max_armor, std::to_string(ship_class.max_armor)));
    add(1, 72, 232, MountCount(ship_class.max_guns));
    add(1, 84, 233, MountCount(ship_class.max_turrets));

    add(2, 12, 234, Text_CountWithUnit(ShipClass_FreeOutfitMass(game, ship_class)));
    add(2, 24, 110, Text_CountWithUnit(ship_class.cargo_space));
    // One jump takes 100 fuel and a part of a jump does not count: 350 gives 3, and anything under
    // 100 shows the "none" word.
    const int jumps = ship_class.max_fuel / 100;
    add(2, 36, 7,
        NoneOr(jumps, std::to_string(jumps) + " " + ServiceEntry(jumps == 1 ? kFuelJumpSingular : kFuelJumpPlural)));
    add(2, 48, 235, std::to_string(ship_class.value_64) + " " + ServiceEntry(kValue64Word));
    add(2, 60, 236, Text_CountWithUnit(ship_class.mass));
    if (ship_class.crew > 0) {
        add(2, 72, 237, std::to_string(ship_class.crew));
    }
    return lines;
}

std::int32_t ShipClass_FreeOutfitMass(const GameState& game, const ShipClass& ship_class) {
    // The listed figure is used as it stands, so none of the subtractions below apply to it.
    if (game.safe) {
        return ship_class.listed_free_mass < 0 ? 0 : ship_class.listed_free_mass;
    }
    // Starts from the class's total and takes the standard fit off it: 100 less 2 guns of mass 10
    // and 20 rounds of mass 1 leaves 60. The sum is 64 bits wide so that count times mass cannot
    // overflow.
    std::int64_t free_mass = ship_class.free_mass;
    const auto subtract = [&](const Outfit* outfit, std::int16_t count) {
        if (outfit == nullptr || count <= 0) {
            return;
        }
        free_mass -= std::int64_t{count} * Outfit_EffectiveMass(*outfit, ship_class.mass);
        // The floor acts at each step and not just at the end: 10 less 15 is 0, and a following
        // item of effective mass -5 would then give 5 rather than 0. The order of the steps can
        // therefore matter.
        if (free_mass < 0) {
            free_mass = 0;
        }
    };
    for (const ShipDefaultWeapon& entry : ship_class.default_weapons) {
        const std::optional<int> index = WeaponIndex(entry.weapon_id);
        // A weapon the data lack added nothing to the total, so it takes nothing away.
        if (!index || Scenario_FindWeapon(game.scenario, entry.weapon_id) == nullptr) {
            continue;
        }
        // Launcher and ammunition are separate outfits with the same effect value, the weapon's
        // index from 0, and differ only in effect kind. Either may be missing, in which case
        // subtract does nothing.
        subtract(FirstOutfitGranting(game, kOutfitEffectWeapon, *index), entry.count);
        subtract(FirstOutfitGranting(game, kOutfitEffectAmmunition, *index), entry.ammunition);
    }
    for (std::size_t k = 0; k < ship_class.default_outfit_ids.size(); ++k) {
        if (ship_class.default_outfit_ids[k] < kFirstId) {
            continue;
        }
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class.default_outfit_ids[k]);
        if (outfit != nullptr && outfit->tech_level != kUnavailableTech) {
            subtract(outfit, ship_class.default_outfit_counts[k]);
        }
    }
    // The test still matters when the class's total is itself below 0 and nothing was subtracted.
    return free_mass < 0 ? 0 : static_cast<std::int32_t>(free_mass);
}

std::vector<std::string> ShipClass_DescribeArmament(const GameState& game, const ShipClass& ship_class) {
    std::vector<std::string> entries;
    // Walks the weapon indexes rather than the class's slots, which puts the texts in weapon
    // order. The inner search stops at the first slot naming the weapon.
    for (int w = 0; w < kWeaponIndexCount; ++w) {
        const ShipDefaultWeapon* entry = nullptr;
        for (const ShipDefaultWeapon& candidate : ship_class.default_weapons) {
            if (candidate.weapon_id == kFirstId + w) {
                entry = &candidate;
                break;
            }
        }
        // The weapon count is tested for bays too, so fighters without a bay to carry them are not
        // listed.
        if (entry == nullptr || entry->count <= 0) {
            continue;
        }
        const Weapon* weapon = Scenario_FindWeapon(game.scenario, static_cast<std::int16_t>(kFirstId + w));
        const bool bay = weapon != nullptr && weapon->guidance == kWeaponGuidanceFighterBay;
        // A bay is named after its fighters, which are the outfit granting its ammunition; other
        // weapons are named after the outfit granting the weapon. A weapon missing from the data
        // counts as no bay.
        const Outfit* outfit = FirstOutfitGranting(game, bay ? kOutfitEffectAmmunition : kOutfitEffectWeapon, w);
        // Without an obtainable outfit there is no name to show, so the weapon is left out of the
        // list.
        if (outfit == nullptr) {
            continue;
        }
        // A bay is counted by the fighters it carries.
        const std::int16_t n = bay ? entry->ammunition : entry->count;
        std::string text = std::to_string(n) + " " + outfit->name;
        if (n > 1) {
            text += 's';
        }
        // A bay's ammunition is already the number in front: one bay with 4 fighters reads as 4 of
        // them, with nothing added.
        if (!bay && entry->ammunition > 0) {
            text += " + " + std::to_string(entry->ammunition) + " " + ServiceEntry(kAmmunitionWord);
        }
        entries.push_back(std::move(text));
    }
    return entries;
}

// Expects the list from ShipClass_DescribeArmament. A class whose weapons were all left out there
// gets the "no armament" heading as well.
std::string ShipyardInfo_ArmamentHeading(const std::vector<std::string>& armament) {
    return ServiceEntry(armament.empty() ? kNoArmamentHeading : kArmamentHeading);
}

}  // namespace game
