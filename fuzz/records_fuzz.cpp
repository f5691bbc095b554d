// Fuzz target of the scenario record parsers: the first byte picks the parser, the rest is the
// record. The parsers that work on several records at once get the rest cut into records of the
// type's full length (the last one may be short).
#include <random>

#include "flight/ship_effects.hpp"
#include "kit/ship_writers.hpp"
#include "one_archive_db.hpp"
#include "scenario/record_parsers.hpp"

namespace {

std::vector<game::ByteSpan> CutIntoRecords(game::ByteSpan bytes, std::size_t length) {
    std::vector<game::ByteSpan> records;
    for (std::size_t at = 0; at < bytes.size(); at += length) {
        records.push_back(bytes.subspan(at, std::min(length, bytes.size() - at)));
    }
    return records;
}

// Tables whose ship classes are all there (default records), as the dude and personality parsers
// meet them after the ship pass of a load.
const game::ScenarioTables& TablesWithShipClasses() {
    static const game::ScenarioTables tables = [] {
        game::ScenarioTables made;
        made.ship_classes.resize(game::kShipClassSlots);
        return made;
    }();
    return tables;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::OneArchiveDb_Prepare();
    return 0;
}

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const game::ByteSpan bytes = fuzz::Input(data + 1, size - 1);
    std::mt19937 random(game::kScenarioLocalSeed);
    switch (data[0] % 21) {
        case 0:
            game::ShipClass_Parse(bytes);
            break;
        case 1: {
            std::vector<game::Outfit> outfits;
            for (const game::ByteSpan record : CutIntoRecords(bytes, kit::kOutfitRecordLength)) {
                outfits.push_back(game::Outfit_Parse(record));
            }
            game::Outfit_GroupByText(outfits);
            break;
        }
        case 2: {
            std::vector<game::Weapon> weapons;
            for (const game::ByteSpan record : CutIntoRecords(bytes, kit::kWeaponRecordLength)) {
                weapons.push_back(game::Weapon_Parse(record, random));
            }
            game::Weapon_ComputeRanges(weapons);
            break;
        }
        case 3:
            game::Stellar_Parse(bytes);
            break;
        case 4:
            game::StarSystem_Parse(bytes);
            break;
        case 5:
            game::Nebula_Parse(bytes);
            break;
        case 6:
            game::Government_Parse(bytes);
            break;
        case 7:
            game::FleetDef_Parse(bytes);
            break;
        case 8:
            game::DudeDef_Parse(bytes, TablesWithShipClasses());
            break;
        case 9:
            game::DudeDef_Parse(bytes, game::ScenarioTables{});
            break;
        case 10:
            game::Personality_Parse(bytes, TablesWithShipClasses());
            break;
        case 11:
            game::MissionDef_Parse(bytes);
            break;
        case 12:
            game::CronEvent_Parse(bytes);
            break;
        case 13:
            game::Disaster_Parse(bytes);
            break;
        case 14:
            game::JunkDef_Parse(bytes);
            break;
        case 15:
            game::Rank_Parse(bytes);
            break;
        case 16:
            game::AsteroidType_Parse(bytes);
            break;
        case 17:
            game::ImpactEffect_Parse(bytes);
            break;
        case 18: {
            // A shän is only read through the database, for the ship class of the same slot.
            fuzz::OneArchiveDb_Open(game::kResTypeShan, game::kFirstScenarioId, bytes);
            game::ShipClass ship_class;
            game::ShipSpriteOwners owners;
            game::ShipClass_ApplyShan(ship_class, 0, true, owners);
            game::ShipClass_ApplyShan(ship_class, 0, false, owners);
            break;
        }
        case 19: {
            // One ship class, then outfits and weapons cut from the same bytes: the default-equipment
            // pass looks each of its entries up in them.
            game::ScenarioTables tables;
            tables.ship_classes.push_back(game::ShipClass_Parse(bytes));
            for (const game::ByteSpan record : CutIntoRecords(bytes, kit::kOutfitRecordLength)) {
                tables.outfits.push_back(game::Outfit_Parse(record));
            }
            for (const game::ByteSpan record : CutIntoRecords(bytes, kit::kWeaponRecordLength)) {
                tables.weapons.push_back(game::Weapon_Parse(record, random));
            }
            game::ShipClass_AddDefaultEquipmentMass(tables);
            break;
        }
        case 20: {
            // The flight view's own reading of a shän: valid exactly above 53 bytes, never 0 frames
            // per set, at least one frame set.
            const game::ShipAnimation anim = game::ShipAnimation_Parse(bytes);
            if (anim.valid != (bytes.size() > 53))
                __builtin_trap();
            if (anim.valid && (anim.frames_per_set == 0 || anim.frame_set_count < 1))
                __builtin_trap();
            if (!anim.valid && !(anim == game::ShipAnimation{}))
                __builtin_trap();
            break;
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
