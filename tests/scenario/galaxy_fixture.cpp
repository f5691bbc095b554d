// The shared galaxy fixture.
#include "galaxy_fixture.hpp"

#include "kit/galaxy_writers.hpp"
#include "kit/mission_writers.hpp"

namespace scenario_test {

void AddGalaxy(kit::QarnWriter& writer) {
    using kit::SystemWriter;
    const auto add_system = [&writer](std::int16_t id, const SystemWriter& system, const char* name) {
        writer.Add(SystemWriter::Type(), id, system.Build(), name);
    };
    // Alder links to the higher twin, to an empty entry (0) and to a system that never loads.
    add_system(
        128,
        SystemWriter(kit::kSystemRecordLength).Position(0, 0).Link(0, 130).Link(1, 0).Link(2, 1500).Stellar(0, 200),
        "Alder");
    // Birch and Cedar share a position: Birch leads the pair.
    add_system(129, SystemWriter(kit::kSystemRecordLength).Position(100, 0).Stellar(0, 201), "Birch");
    add_system(130, SystemWriter(kit::kSystemRecordLength).Position(100, 0), "Cedar");
    // Dogwood links twice into the twin pair.
    add_system(131, SystemWriter(kit::kSystemRecordLength).Position(0, 100).Link(0, 128).Link(1, 129).Link(2, 130),
               "Dogwood");
    // A short record still loads; its comment is cut from the name.
    add_system(132, SystemWriter(6).Position(200, 200).Link(0, 131), "Elm  ; short");
    // Past the ids read: never seen, even though it links in.
    add_system(1152, SystemWriter(kit::kSystemRecordLength).Position(5, 5).Link(0, 128), "Ghost");

    writer.Add(kit::StellarWriter::Type(), 200, kit::StellarWriter(kit::kStellarRecordLength).TechLevel(3).Build(),
               "Quarry");
    writer.Add(kit::StellarWriter::Type(), 201, kit::StellarWriter(40).Build(), "Harbour");
    writer.Add(kit::StellarWriter::Type(), 202, kit::StellarWriter(kit::kStellarRecordLength).Build(), "Orphan");

    writer.Add(kit::DudeWriter::Type(), 128, kit::DudeWriter(kit::kDudeRecordLength).Build());
    writer.Add(kit::DudeWriter::Type(), 129, kit::DudeWriter(kit::kDudeRecordLength - 1).Build());

    // Ferry: its travel stellar is listed by no system, its second group names the short dude.
    writer.Add(kit::MissionWriter::Type(), 128,
               kit::MissionWriter(kit::kMissionRecordLength)
                   .TravelLocator(202)
                   .ReturnLocator(200)
                   .ShipGroup(0, 0)
                   .SecondShipGroup(129, 2)
                   .Build(),
               "Ferry");
    // Patrol: asks for one ship of dude 0, which is no dude id.
    writer.Add(kit::MissionWriter::Type(), 129,
               kit::MissionWriter(80).TravelLocator(201).ShipGroup(0, 1).SecondShipGroup(128, 1).Build(), "Patrol");
}

std::vector<std::string> ExpectedGalaxyDescription() {
    return {
        "system 128 Alder: leader 0 next -1 links 129 131",
        "system 129 Birch: leader 1 next 2 links 128 131",
        "system 130 Cedar: leader 1 next -1 links",
        "system 131 Dogwood: leader 3 next -1 links 128 129 132",
        "system 132 Elm: leader 4 next -1 links 131",
        "system 1152 : leader -1 next -1 links",
        "stellar 200 Quarry: loaded",
        "stellar 201 Harbour: loaded",
        "stellar 202 Orphan: undefined",
        "dude 128: loaded",
        "dude 129: empty",
        "mission 128 Ferry: travel 202 return 200",
        "mission 129 Patrol: travel 201 return 0",
    };
}

std::vector<std::string> ExpectedGalaxyLogLines() {
    return {
        "[INFO] system 0x80: pruning link 0x5dc (no syst)",
        "[WARN] m\xEF"
        "sn 128: locator 0xca names an undefined stellar",
        "[WARN] m\xEF"
        "sn 128: ship dude 0x81 names an empty dude def",
        "[WARN] m\xEF"
        "sn 129: ship dude 0x0 out of range (count 1) and target_ship_count/max > 0",
        "[INFO] scenario tables loaded: 0 ships, 0 outfits, 0 weapons, 3 stellars, 5 systems, 0 nebulae, "
        "0 governments, 0 fleet defs, 2 dude defs, 0 asteroids types, 0 impact effects, 2 missions, "
        "0 personalities, 0 cron events, 0 disasters, 0 junk defs, 0 ranks",
    };
}

}  // namespace scenario_test
