// The people of the demo data: six governments (two rival powers, a small enclave allied with the
// first, raiders hostile to all, a guild that claims no system and the derelict hulks), the dudes
// and fleets that systems name (with their quotes, the raiders and a reinforcement fleet), four
// personalities, ranks, timed events and junk; then the missions with their texts and the two
// character templates.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "demo_data/demo_areas.hpp"
#include "kit/char_writer.hpp"
#include "kit/faction_writers.hpp"
#include "kit/minor_writers.hpp"
#include "kit/mission_writers.hpp"
#include "kit/text_writers.hpp"

namespace demo {

namespace {

struct GovernmentDef {
    std::int16_t id;
    const char* name;
    std::uint16_t flags;
    std::int16_t crime_tolerance;
    std::array<std::int16_t, 2> allies;
    std::array<std::int16_t, 2> enemies;
    std::array<std::uint8_t, 3> colour;
    // Second flags: 0x0002 a small territory on the starmap, 0x0004 no territory at all; where its
    // ships go in a system: 0x0020 never into hypergates, 0x0040 hypergates first, 0x0080 wormholes
    // first.
    std::uint16_t flags2 = 0;
};

const std::array<GovernmentDef, 6>& Governments() {
    // Each government is its own class (class id = its resource id); allies and enemies name classes.
    static const std::array<GovernmentDef, 6> governments = {{
        // Bits 0x0010 and 0x0100: its warships and patrols retreat when the odds are against them.
        {kGovernmentConcord,
         "Ardent Concord",
         0x0110,
         60,
         {kGovernmentEnclave, -1},
         {kGovernmentLeague, kGovernmentReavers},
         {70, 130, 255}},
        {kGovernmentLeague,
         "Vesk League",
         0x0000,
         120,
         {-1, -1},
         {kGovernmentConcord, kGovernmentReavers},
         {90, 220, 110},
         0x0040},
        {kGovernmentEnclave,
         "Ossary Enclave",
         0x0000,
         30,
         {kGovernmentConcord, -1},
         {kGovernmentReavers, -1},
         {200, 110, 240},
         0x0002 | 0x0020},
        // Bit 0x0001: hostile to everyone; 0x0004: they attack the player on sight; 0x1000: their
        // warships board disabled ships; 0x2000 and 0x0200: its traders and its warships take a
        // bribe to leave the player alone.
        {kGovernmentReavers,
         "Cinder Reavers",
         0x0001 | 0x0004 | 0x1000 | 0x2000 | 0x0200,
         0,
         {-1, -1},
         {kGovernmentConcord, kGovernmentLeague},
         {240, 70, 50}},
        // Bit 0x4000: its officials take bribes; its traders take wormholes first.
        {kGovernmentGuild, "Drift Guild", 0x4000, 200, {-1, -1}, {kGovernmentReavers, -1}, {240, 210, 80}, 0x0080},
        // Bit 0x0800: its ships are derelict hulks.
        {kGovernmentHulks, "Silent Hulks", 0x0800, 0, {-1, -1}, {-1, -1}, {120, 120, 120}, 0x0004},
    }};
    return governments;
}

// A script or test operation: its letter and its number ("B12", "G141").
std::string Operation(char letter, int number) {
    std::string text(1, letter);
    text += std::to_string(number);
    return text;
}

std::vector<std::uint8_t> Desc(const std::string& text, std::int16_t value = 0) {
    return kit::DescWriter::Build(text, value, {});
}

}  // namespace

void DemoPeople_AddFactions(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    (void)random;
    for (const GovernmentDef& def : Governments()) {
        kit::GovernmentWriter record(kit::kGovernmentRecordLength);
        record.VoiceCode(static_cast<std::uint16_t>(def.id - kFirstId))
            .Flags(def.flags, def.flags2)
            .ScanFine(500)
            .CrimeTolerance(def.crime_tolerance)
            .CrimePenalty(0, 10)
            .CrimePenalty(1, 40)
            .CrimePenalty(2, 80)
            .CrimePenalty(3, 150)
            .CrimePenalty(4, 300)
            .InitialRecord(0)
            .MaxOdds(def.id == kGovernmentReavers ? 40 : 60)
            .ClassId(0, def.id)
            .Colour(def.colour[0], def.colour[1], def.colour[2])
            .Colour2(static_cast<std::uint8_t>(def.colour[0] / 2), static_cast<std::uint8_t>(def.colour[1] / 2),
                     static_cast<std::uint8_t>(def.colour[2] / 2));
        // Unused class, ally and enemy slots hold -1: a 0 there would be a class that every
        // government shares, making all of them allies and enemies of each other.
        for (std::size_t k = 0; k < 4; ++k) {
            if (k > 0) record.ClassId(k, -1);
            record.AllyId(k, k < def.allies.size() && def.allies[k] >= 0 ? def.allies[k] : -1);
            record.EnemyId(k, k < def.enemies.size() && def.enemies[k] >= 0 ? def.enemies[k] : -1);
        }
        // Its Holovid picture (the bar adds PICT 9001 on, one per government in this order).
        record.Raw().I16(174, static_cast<std::int16_t>(9001 + contents.governments.size()));
        archive.Add(kit::GovernmentWriter::Type(), def.id, record.Build(), def.name);
        contents.governments.push_back({def.id, def.name});
    }
    contents.hostile_government = kGovernmentReavers;

    // Dudes: weighted mixes of the hull classes (ids 128..134, the working hulls 136 and 137).
    struct DudeDef {
        std::int16_t id;
        const char* name;
        std::int16_t government;
        std::vector<std::pair<std::int16_t, std::int16_t>> classes;
        std::uint16_t hail_flags = 0;
        // What a boarded ship offers: bit c for commodity c, 0x0040 credits.
        std::int16_t booty = 0;
    };
    const std::vector<DudeDef> dudes = {
        // Traders carry food, metal and their takings.
        {kDudeTraders, "traders", kGovernmentGuild, {{128, 40}, {129, 25}, {130, 35}}, kTraderHailFlags, 0x0051},
        {kDudeConcordNavy, "Concord navy", kGovernmentConcord, {{131, 50}, {133, 35}, {134, 15}}, kNavyHailFlags},
        {kDudeLeagueFleet, "League fleet", kGovernmentLeague, {{131, 40}, {132, 60}}, kReaverHailFlags},
        {kDudeReavers, "reavers", kGovernmentReavers, {{131, 55}, {132, 45}}, kReaverHailFlags},
        {kDudeEnclaveGuard, "Enclave guard", kGovernmentEnclave, {{131, 100}}},
        {kDudeProspectors, "prospectors", kGovernmentGuild, {{kMinerClassId, 60}, {kCollectorClassId, 40}}},
    };
    for (const DudeDef& def : dudes) {
        kit::DudeWriter record(kit::kDudeRecordLength);
        record.Government(def.government).Values4And6(def.booty, static_cast<std::int16_t>(def.hail_flags));
        for (std::size_t k = 0; k < def.classes.size(); ++k) {
            record.ShipClass(k, def.classes[k].first, def.classes[k].second);
        }
        archive.Add(kit::DudeWriter::Type(), def.id, record.Build());
        contents.dudes.push_back({def.id, def.name});
    }

    // Fleets. The link code ties a fleet to systems: 10000 + g a government's own, 25000 + g those
    // of every government that g is hostile to, 9999 none (fleets that only the rules call).
    struct FleetDef {
        std::int16_t id;
        const char* name;
        std::int16_t lead;
        std::int16_t escort;
        std::int16_t min;
        std::int16_t max;
        std::int16_t government;
        std::int16_t link;
        std::int16_t quotes;  // STR# of the fleet's quotes, 0 none
    };
    const std::array<FleetDef, 6> fleets = {{
        {128, "Concord patrol", 133, 131, 4, 4, kGovernmentConcord, 10000 + kGovernmentConcord - kFirstId,
         kQuotesConcordPatrol},
        {129, "League squadron", 132, 131, 1, 3, kGovernmentLeague, 10000 + kGovernmentLeague - kFirstId,
         kQuotesLeagueSquadron},
        {130, "Reaver pack", 132, 131, 2, 4, kGovernmentReavers, 25000 + kGovernmentReavers - kFirstId, 0},
        {kFleetConcordRelief, "Concord relief", 133, 131, 2, 3, kGovernmentConcord, 9999, 0},
        {kFleetRaiders, "Reaver raiders", 132, 131, 1, 2, kGovernmentReavers, 9999, kQuotesRaiders},
        {kFleetHeavyRaiders, "Reaver raid wing", 132, 131, 3, 4, kGovernmentReavers, 9999, kQuotesRaiders},
    }};
    for (const FleetDef& def : fleets) {
        kit::FleetWriter record(kit::kFleetRecordLength);
        // An empty activation expression: the fleet is always active.
        record.LeadClass(def.lead)
            .Escort(0, def.escort, def.min, def.max)
            .Government(def.government)
            .Value28(def.link)
            .Text30("")
            .Value286(def.quotes)
            .Value288(0);
        archive.Add(kit::FleetWriter::Type(), def.id, record.Build(), def.name);
        contents.fleets.push_back({def.id, def.name});
    }

    // Personalities fly anywhere (link -1) with their AI type, aggression and hostility; the last
    // drifts as a derelict hulk.
    struct PersonalityDef {
        std::int16_t id;
        const char* name;
        std::int16_t government;
        std::int16_t ship;
        std::int16_t weapon;
        std::int16_t count;
        std::int16_t ai;
        std::int16_t aggression;
        std::int16_t flags;
        std::uint32_t colour;
        std::int16_t hail = -1;     // quote 'STR ' 5000 + hail - 1
        std::int16_t mission = -1;  // linked mission id
    };
    // The raider captain hails once as he turns on the player; the trader hails now and then
    // while his mission is on offer, and his mission's courier takes his ship's place.
    // The castaway drifts in a hulk and offers her mission once, when the player boards her ship.
    const std::array<PersonalityDef, 5> personalities = {{
        {128, "Captain Ostrel Vane", kGovernmentReavers, 132, 129, 2, 3, 3, 0x0002 | 0x0010, 0xF04030,
         kHailRaiderCaptain},
        {129, "Warden Imsa Karo", kGovernmentConcord, 133, 130, 2, 4, 2, 0x0000, 0x4080F0},
        {130, "Trader Pell Ondo", kGovernmentGuild, 130, 128, 2, 1, 0, 0x0040 | 0x0400, 0xE0C040, kHailTrader,
         kTraderMissionId},
        {kPersonalityDerelict, "The Hollow Maren", kGovernmentHulks, 130, 128, 0, 1, 0, 0x0000, 0x808080},
        {kPersonalityCastaway, "Navigator Tessa Rhune", kGovernmentHulks, 130, 128, 0, 1, 0, 0x0200 | 0x0100,
         0x60C0A0, -1, kCastawayMissionId},
    }};
    for (const PersonalityDef& def : personalities) {
        kit::PersonalityWriter record(kit::kPersonalityRecordLength);
        record.Value0(-1)
            .Government(def.government)
            .Values4To8(def.ai, def.aggression, 0)
            .ShipClass(def.ship)
            .Weapon(0, def.weapon, def.count, 0)
            .Factor40(120)
            .Value50(def.flags)
            .Values44And46(0, def.hail)
            .Index48(def.mission)
            .Text52("")
            .Hail(1, 0, 25)
            .Colour(def.colour);
        archive.Add(kit::PersonalityWriter::Type(), def.id, record.Build(), def.name);
        contents.personalities.push_back({def.id, def.name});
    }
    archive.Add(game::kStrResourceType, static_cast<std::int16_t>(kFirstHailString + kHailRaiderCaptain - 1),
                kit::StrWriter::Build("You should not have come this way, <PSN>."), "hail: raider captain");
    archive.Add(game::kStrResourceType, static_cast<std::int16_t>(kFirstHailString + kHailTrader - 1),
                kit::StrWriter::Build("Pell Ondo here. My courier needs an escort, if you have the time."),
                "hail: trader");

    const std::array<const char*, 3> ranks = {"Concord Reservist", "League Contractor", "Enclave Friend"};
    const std::array<std::int16_t, 3> rank_governments = {kGovernmentConcord, kGovernmentLeague, kGovernmentEnclave};
    for (std::size_t k = 0; k < ranks.size(); ++k) {
        kit::RankWriter record(kit::kRankRecordLength);
        record.Weight(static_cast<std::int16_t>(10 * (k + 1)))
            .Government(rank_governments[k])
            .PricePercent(static_cast<std::int16_t>(100 - 5 * static_cast<int>(k)))
            .Salary(static_cast<std::int32_t>(100 * (k + 1)), 500000)
            .Title("Reservist")
            .SecondTitle(ranks[k]);
        const auto id = static_cast<std::int16_t>(kFirstId + k);
        archive.Add(kit::RankWriter::Type(), id, record.Build(), ranks[k]);
        contents.ranks.push_back({id, ranks[k]});
    }

    // Two timed events: a yearly festival bit and a raid season that waits for the first.
    {
        kit::CronWriter festival(kit::kCronRecordLength);
        festival.FirstDate(1, 3, 0).LastDate(28, 3, 0).Timing(100, 10, 0, 20).OnStart("B20").OnEnd("!20");
        archive.Add(kit::CronWriter::Type(), 128, festival.Build());
        contents.crons.push_back({128, "Lantern Festival"});
        kit::CronWriter raids(kit::kCronRecordLength);
        raids.FirstDate(0, 0, 0).LastDate(0, 0, 0).Timing(5, 20, 2, 30).EnableTest("!b20").OnStart("B21").OnEnd("!21");
        archive.Add(kit::CronWriter::Type(), 129, raids.Build());
        contents.crons.push_back({129, "Raid Season"});
    }
}

namespace {

// A port whose system lies exactly two jumps from the start system (a plain system, not one of a
// twin pair), else the farthest port found within a few jumps.
const DemoStellar* TwoJumpsAway(const DemoContents& contents, const std::vector<const DemoStellar*>& ports) {
    std::vector<int> jumps(contents.systems.size(), -1);
    std::vector<std::size_t> queue = {static_cast<std::size_t>(contents.start_system - kFirstId)};
    jumps[queue.front()] = 0;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const DemoSystem& system = contents.systems[queue[next]];
        for (const std::int16_t link : system.links) {
            const auto index = static_cast<std::size_t>(link - kFirstId);
            if (index < jumps.size() && jumps[index] < 0) {
                jumps[index] = jumps[queue[next]] + 1;
                queue.push_back(index);
            }
        }
    }
    const DemoStellar* best = ports.front();
    int best_jumps = -1;
    for (const DemoStellar* port : ports) {
        const auto index = static_cast<std::size_t>(port->system - kFirstId);
        const DemoSystem& system = contents.systems[index];
        const bool plain = system.twin_of < 0 && system.visibility.empty();
        const int n = jumps[index];
        if (plain && n == 2) {
            return port;
        }
        if (plain && n > best_jumps && n <= 2) {
            best = port;
            best_jumps = n;
        }
    }
    return best;
}

}  // namespace

void DemoPeople_AddMissionsAndTemplates(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    // Stellars to name: landable inhabited planets or stations, away from the start when possible.
    std::vector<const DemoStellar*> ports;
    for (const DemoStellar& stellar : contents.stellars) {
        if ((stellar.flags & 0x01) != 0 && (stellar.flags & 0x20) == 0 && stellar.flags2 == 0) {
            ports.push_back(&stellar);
        }
    }
    auto pick = [&](std::int16_t avoid) {
        for (int tries = 0; tries < 64; ++tries) {
            const DemoStellar* s = ports[static_cast<std::size_t>(random.Below(static_cast<int>(ports.size())))];
            if (s->id != avoid && s->id != contents.start_stellar) return s;
        }
        return ports.front();
    };
    const DemoStellar* delivery_to = pick(-1);
    const DemoStellar* pickup_at = pick(delivery_to->id);
    const DemoStellar* bounty_near = pick(-1);
    const DemoStellar* survey_at = pick(bounty_near->id);
    const auto start = contents.start_stellar;
    std::string start_name;
    for (const DemoStellar& stellar : contents.stellars) {
        if (stellar.id == start) start_name = stellar.name;
    }

    struct MissionDef {
        const char* name;
        std::string offer;
    };
    // 1. A delivery with a return to where it was offered.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(start)  // it returns here: offered only here
            .Value4(kOfferBoard)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(delivery_to->id)
            .ReturnLocator(start)
            .Cargo(2, 5)
            .CargoModes(0, 0)
            .Pay(25000)
            .TimeLimit(30)
            .CanAbort(1)
            .AvailabilityTest("")
            .Script(2, "B30");
        archive.Add(kit::MissionWriter::Type(), 128, record.Build(), "Medical run to " + delivery_to->name);
        archive.Add(game::kDescResourceType, 4000,
                    Desc("{G \"Sir\" \"Ma'am\"}, a clinic on <DST> in the <DSY> system needs <CQ> tons of <CT>. "
                         "Deliver them by <DL> and come back to <RST> for your pay of <PAY> credits."));
    }
    // 2. A cargo pick-up: fetch goods from one stellar and bring them to another.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferBar)
            .AvailabilityRules(0, 0, 60)
            .AvailabilityTest("!b31")
            .TravelLocator(pickup_at->id)
            .ReturnLocator(delivery_to->id)
            .Cargo(5, 8)
            .CargoModes(1, 1)
            .Pay(18000)
            .TimeLimit(40)
            .CanAbort(1)
            .Script(2, "B31");
        archive.Add(kit::MissionWriter::Type(), 129, record.Build(), "Freight from " + pickup_at->name);
        archive.Add(game::kDescResourceType, 4001,
                    Desc("Pick up <CQ> tons of <CT> on <DST> and bring them to <RST> in the <RSY> system. "
                         "{B31 \"The shippers remember your last run, <PNN>.\" \"The shippers have not worked with "
                         "you before.\"} Pay on delivery: <PAY> credits."));
    }
    // 3. An escort: a courier follows the player through the jumps to a port two jumps away. The
    // new pilot starts with it; its success turns the story bit that swaps the twin pair.
    const DemoStellar* escort_to = TwoJumpsAway(contents, ports);
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .TravelLocator(escort_to->id)
            .ReturnLocator(-1)
            .Pay(15000)
            .ShipGroup(kDudeTraders, 1)
            .ShipSystem(-6)
            .ShipOrders(3, 1, 0)
            .CanAbort(1)
            .AvailabilityTest("!b" + std::to_string(kTwinControlBit))
            .BriefingText(4002)
            .CompletionText(kEscortCompletionDesc)
            .Script(2, Operation('B', kTwinControlBit));
        archive.Add(kit::MissionWriter::Type(), kEscortMissionId, record.Build(), "Escort to " + escort_to->name);
        archive.Add(game::kDescResourceType, 4002,
                    Desc("A courier bound for <DST> in the <DSY> system asks for an escort. Stay with it through "
                         "the jumps and land with it there for <PAY> credits."));
        archive.Add(game::kDescResourceType, kEscortCompletionDesc,
                    Desc("The courier sets down safely on <DST>. Its captain counts out your <PAY> credits."));
    }
    // 4. A survey whose success sets the control bit the second nebula waits for.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(start)  // it returns here: offered only here
            .Value4(kOfferSpaceport)
            .AvailabilityRules(0, 0, 100)
            .AvailabilityTest("!b" + std::to_string(kNebulaControlBit))
            .TravelLocator(survey_at->id)
            .ReturnLocator(start)
            .Pay(15000)
            .CanAbort(1)
            .Script(2, Operation('B', kNebulaControlBit));
        archive.Add(kit::MissionWriter::Type(), 131, record.Build(), "Survey of " + survey_at->name);
        archive.Add(game::kDescResourceType, 4003,
                    Desc("Chart the space around <DST> and report back to <RST>, <PRK> <PN>. The survey will put a "
                         "new nebula on your map."));
    }
    // 5. A bounty: a group of raider ships appears near the target; destroy them.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferBoard)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(bounty_near->id)
            .ReturnLocator(-1)
            .Pay(40000)
            .ShipGroup(kDudeReavers, 2)
            .ShipSystem(-3)
            .ShipOrders(0, 3, 0)
            .TimeLimit(20)
            .CanAbort(1)
            .Script(2, "B32");
        archive.Add(kit::MissionWriter::Type(), 132, record.Build(), "Bounty near " + bounty_near->name);
        archive.Add(game::kDescResourceType, 4004,
                    Desc("Raiders have been seen near " + bounty_near->name + ". Destroy them for a bounty."));
    }
    // 6. Offered in the spaceport of the start planet on every landing: its own button labels,
    // the cargo loaded at acceptance (with its text), a destination for the starmap key, a brief
    // and a short brief for the mission list, and it may be aborted.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(start)
            .Value4(3)
            .TravelLocator(delivery_to->id)
            .ReturnLocator(-1)
            .Cargo(2, 3)
            .CargoModes(0, 1)
            .Pay(12000)
            .TimeLimit(25)
            .CanAbort(1)
            .Flags(0x0100, 0)
            .BriefingText(kDockOfferBrief)
            .QuickBriefingText(kDockOfferQuickBrief)
            .CargoTexts(kDockOfferCargoLoaded, -1)
            .Script(2, "B33");
        record.Raw().I16(10, 100).Text(1887, "Sign on").Text(1919, "Not today");
        archive.Add(kit::MissionWriter::Type(), kDockOfferMissionId, record.Build(), "Parcels for " + delivery_to->name);
        archive.Add(game::kDescResourceType, 4000 + kDockOfferMissionId - 128,
                    Desc("The dock master waves you over. \"Three tons of parcels for <DST> in the <DSY> system, "
                         "<PNN>. <PAY> credits if they get there by <DL>.\""));
        archive.Add(game::kDescResourceType, kDockOfferBrief,
                    Desc("Carry three tons of parcels to <DST> in the <DSY> system by <DL>. Press the map key to "
                         "see the way."));
        archive.Add(game::kDescResourceType, kDockOfferQuickBrief, Desc("Parcels to <DST> (<DSY>) by <DL>."));
        archive.Add(game::kDescResourceType, kDockOfferCargoLoaded,
                    Desc("The dock crew stows the parcels in your hold."));
    }
    // 7. Offered in the spaceport of the delivery planet: a request that cannot be turned down.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(delivery_to->id)
            .Value4(3)
            .TravelLocator(start)
            .ReturnLocator(-1)
            .Pay(5000)
            .CanAbort(0)
            .Flags(0x0004, 0)
            .Script(2, "B34");
        record.Raw().I16(10, 100);
        archive.Add(kit::MissionWriter::Type(), kDockOrderMissionId, record.Build(), "Report to " + start_name);
        archive.Add(game::kDescResourceType, 4000 + kDockOrderMissionId - 128,
                    Desc("The port authority orders you to carry a sealed report back to <DST>. It is not a "
                         "request."));
    }
    // 8. An urgent dispatch with five days to run: miss them and the mission fails with the
    // time-out message.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferBoard)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(escort_to->id)
            .ReturnLocator(-1)
            .Pay(9000)
            .TimeLimit(kUrgentMissionDays)
            .CanAbort(0)
            .BriefingText(4007)
            .FailureText(4107)
            .Value1952(5);
        archive.Add(kit::MissionWriter::Type(), kUrgentMissionId, record.Build(), "Urgent dispatch to " + escort_to->name);
        archive.Add(game::kDescResourceType, 4007,
                    Desc("Sealed papers must reach <DST> in the <DSY> system by <DL>. <PAY> credits on arrival."));
        archive.Add(game::kDescResourceType, 4107,
                    Desc("The papers for <DST> arrived too late. Nobody pays for late news."));
    }
    // 9. The trader's linked mission: offered from his ship, which the mission's own courier then
    // replaces, to be escorted to the survey port.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferShip)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(survey_at->id)
            .ReturnLocator(-1)
            .Pay(12000)
            .ShipGroup(kDudeTraders, 1)
            .ShipSystem(-6)
            .ShipOrders(3, 1, 0)
            .CanAbort(1)
            .BriefingText(4008);
        archive.Add(kit::MissionWriter::Type(), kTraderMissionId, record.Build(), "Trader's escort to " + survey_at->name);
        archive.Add(game::kDescResourceType, 4008,
                    Desc("Pell Ondo's courier needs an escort to <DST>. Stay close; <PAY> credits when it lands."));
    }
    // 10. The castaway's mission: offered from her drifting hulk when the player boards it, a
    // passage home to the start port.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferShip)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(contents.start_stellar)
            .ReturnLocator(-1)
            .Pay(6000)
            .CanAbort(1);
        archive.Add(kit::MissionWriter::Type(), kCastawayMissionId, record.Build(), "Castaway's passage to " + start_name);
        archive.Add(game::kDescResourceType, kCastawayOfferDesc,
                    Desc("A voice crackles from the dark hulk: Navigator Rhune, last of her crew. The drive is dead; "
                         "take her to <DST> and she will see you paid <PAY> credits."));
    }
    contents.missions = {{128, "Medical run to " + delivery_to->name},
                         {129, "Freight from " + pickup_at->name},
                         {kEscortMissionId, "Escort to " + escort_to->name},
                         {131, "Survey of " + survey_at->name},
                         {132, "Bounty near " + bounty_near->name},
                         {kDockOfferMissionId, "Parcels for " + delivery_to->name},
                         {kDockOrderMissionId, "Report to " + start_name},
                         {kUrgentMissionId, "Urgent dispatch to " + escort_to->name},
                         {kTraderMissionId, "Trader's escort to " + survey_at->name},
                         {kCastawayMissionId, "Castaway's passage to " + start_name}};
    contents.nebula_control_bit = kNebulaControlBit;

    // Special cargo, traded at the start port and the exchange: the port buys the relays (the first
    // place of their sale list) and the exchange sells them; the orchids go the other way, the port
    // at a later place of their sale list.
    {
        const std::int16_t exchange = contents.exchange_stellar;
        const std::array<const char*, 2> junk = {"Salvaged Relays", "Glass Orchids"};
        for (std::size_t k = 0; k < junk.size(); ++k) {
            kit::JunkWriter record(kit::kJunkRecordLength);
            record.Values32To36(static_cast<std::int16_t>(400 + 300 * k), 0, 0).Text(102, junk[k]);
            if (k == 0) {
                record.SoldAt(0, start).BoughtAt(0, exchange);
            } else {
                record.SoldAt(0, exchange).SoldAt(2, start).BoughtAt(1, start);
            }
            const auto id = static_cast<std::int16_t>(kFirstId + k);
            archive.Add(kit::JunkWriter::Type(), id, record.Build(), junk[k]);
            contents.junk.push_back({id, junk[k]});
        }
        // A blight on the exchange's Food market, every day it can: prices there climb by 45.
        kit::DisasterWriter blight(kit::kDisasterRecordLength);
        blight.Stellar(exchange).Commodity(0).Value4(45).Timing(3, 100);
        archive.Add(kit::DisasterWriter::Type(), kFoodDisasterId, blight.Build(), "Crop Blight");
        contents.disasters.push_back({kFoodDisasterId, "Crop Blight"});
    }
    // Offered in the trade centers: a market courier. No offer stellar, since the landing clears the
    // selection that an offer at a named stellar is tested against.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferTradeCenter)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(delivery_to->id)
            .ReturnLocator(-1)
            .Pay(6000)
            .CanAbort(1);
        const std::string name = "Price sheets for " + delivery_to->name;
        archive.Add(kit::MissionWriter::Type(), kTradeCenterMissionId, record.Build(), name);
        archive.Add(game::kDescResourceType, 4000 + kTradeCenterMissionId - 128,
                    Desc("The exchange clerk needs this week's price sheets carried to <DST> in the <DSY> "
                         "system. <PAY> credits on arrival."));
        contents.missions.push_back({kTradeCenterMissionId, name});
    }

    // The two templates: the default (a shuttle in Concord space) and a freelancer in League space.
    const DemoSystem* league_start = nullptr;
    for (const DemoSystem& system : contents.systems) {
        if (system.government == kGovernmentLeague && !system.stellars.empty()) {
            league_start = &system;
            break;
        }
    }
    const std::int16_t second_start = league_start != nullptr ? league_start->id : contents.start_system;
    {
        kit::CharWriter record;
        record.Credits(10000)
            .ShipClass(128)
            .StartSystem(0, contents.start_system)
            .Government(0, kGovernmentConcord, 100)
            .Government(1, kGovernmentLeague, -50)
            .CombatRating(0)
            .IntroPicture(0, kIntroPictFirst, 40)
            .IntroPicture(1, static_cast<std::int16_t>(kIntroPictFirst + 1), 40)
            .IntroText(kIntroTextDesc)
            // The chart, the first rank and an honour, so the pilot's info window has all its pages.
            .OnStart(Operation('G', contents.map_outfit) + " " + Operation('K', contents.ranks.front().id) + " " +
                     Operation('G', contents.honour_outfit) + " " + Operation('S', kEscortMissionId))
            .Default(true)
            .StartDate(14, 6, 1187)
            .DatePrefix("")
            .DateSuffix(" of the Long Count");
        archive.Add(kit::CharWriter::Type(), 128, record.Build(), "Concord Courier");
        contents.char_templates.push_back({128, "Concord Courier"});
    }
    {
        kit::CharWriter record;
        record.Credits(25000)
            .ShipClass(129)
            .StartSystem(0, second_start)
            .Government(0, kGovernmentLeague, 100)
            .CombatRating(10)
            .IntroPicture(0, static_cast<std::int16_t>(kIntroPictFirst + 1), 40)
            .IntroText(kIntroTextDesc)
            .Default(false)
            .StartDate(2, 9, 1187)
            .DatePrefix("Year ")
            .DateSuffix(" AL");
        archive.Add(kit::CharWriter::Type(), 129, record.Build(), "League Freelancer");
        contents.char_templates.push_back({129, "League Freelancer"});
    }
    {
        // A hidden template (its name begins with "."): kept for scripted starts, never offered.
        kit::CharWriter record;
        record.Credits(1000000)
            .ShipClass(128)
            .StartSystem(0, contents.start_system)
            .Government(0, kGovernmentConcord, 100)
            .CombatRating(0)
            .IntroText(kIntroTextDesc)
            .Default(false)
            .StartDate(14, 6, 1187)
            .DatePrefix("")
            .DateSuffix(" of the Long Count");
        archive.Add(kit::CharWriter::Type(), 130, record.Build(), ".Trial");
        contents.char_templates.push_back({130, ".Trial"});
    }
    {
        // A seasoned pilot in the Concord's start system: strong enough that stellars yield tribute,
        // rich enough for any bribe, and without standing anywhere, so the Guild world there forbids
        // landing until paid.
        kit::CharWriter record;
        record.Credits(2000000)
            .ShipClass(131)
            .StartSystem(0, contents.start_system)
            .CombatRating(12800)
            .IntroText(kIntroTextDesc)
            .OnStart(Operation('G', contents.map_outfit))
            .Default(false)
            .StartDate(14, 6, 1187)
            .DatePrefix("")
            .DateSuffix(" of the Long Count");
        archive.Add(kit::CharWriter::Type(), 131, record.Build(), "Demo Veteran");
        contents.char_templates.push_back({131, "Demo Veteran"});
    }
    archive.Add(game::kDescResourceType, kIntroTextDesc,
                Desc("The Concord has given you a shuttle, a star chart and ten thousand credits. The rest of the "
                     "reach is yours to learn: trade where prices are kind, take the jobs the mission boards offer, "
                     "and keep clear of the Cinder Reavers until your guns are worth the name."));
}

}  // namespace demo
