// The areas of the demo data, one source file each, called in this order by DemoData_Write. Each
// adds its resources to the archive and records what it wrote in the manifest; later areas read
// what earlier ones recorded (the galaxy reads the governments, the missions read the galaxy).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "demo_data/demo_archive.hpp"
#include "demo_data/demo_contents.hpp"
#include "demo_data/demo_random.hpp"

namespace demo {

// Fixed ids that several areas name.
inline constexpr std::int16_t kFirstId = 128;

// The spaceport layout (DLOG/DITL 1000, 618 x 517), shared by the dialog and its backdrop: the
// title band, the picture, the description, and the service button at a column 0..3 and row 0..1.
inline constexpr DemoRect kSpaceportTitle{10, 8, 598, 24};
inline constexpr DemoRect kSpaceportPicture{10, 40, 300, 240};
inline constexpr DemoRect kSpaceportText{320, 40, 288, 340};
inline constexpr DemoRect SpaceportButton(int column, int row) {
    return DemoRect{10 + 151 * column, 400 + 40 * row, 145, 25};
}
// The trade center (DLOG/DITL 1001, 420 x 327), shared by the dialog and its frame (PICT 8510): the
// column headings, eight market rows, the cargo line, the price-event line and the three buttons.
inline constexpr int kTradeCenterWidth = 420;
inline constexpr int kTradeCenterHeight = 327;
inline constexpr DemoRect kTradeHeader{10, 30, 400, 18};
inline constexpr DemoRect TradeRow(int row) {
    return DemoRect{10, 48 + 16 * row, 400, 16};
}
inline constexpr DemoRect kTradeStatus{10, 184, 400, 20};
inline constexpr DemoRect kTradeEvent{10, 212, 400, 28};
inline constexpr DemoRect kTradeDone{320, 290, 90, 25};
inline constexpr DemoRect kTradeBuy{10, 290, 90, 25};
inline constexpr DemoRect kTradeSell{110, 290, 90, 25};
inline constexpr std::int16_t kEscapePodClassId = 895;   // class index 767
inline constexpr std::int16_t kGovernmentConcord = 128;  // the largest territory
inline constexpr std::int16_t kGovernmentLeague = 129;
inline constexpr std::int16_t kGovernmentEnclave = 130;  // a small territory
inline constexpr std::int16_t kGovernmentReavers = 131;  // hostile to all, no territory
inline constexpr std::int16_t kGovernmentGuild = 132;    // no territory
inline constexpr std::int16_t kGovernmentHulks = 133;    // derelicts, no territory
inline constexpr std::int16_t kDudeTraders = 128;
inline constexpr std::int16_t kDudeConcordNavy = 129;
inline constexpr std::int16_t kDudeLeagueFleet = 130;
inline constexpr std::int16_t kDudeReavers = 131;
inline constexpr std::int16_t kDudeEnclaveGuard = 132;
inline constexpr std::int16_t kDudeProspectors = 133;  // miners and cargo scoops of asteroid systems
inline constexpr std::int16_t kMinerClassId = 136;      // after the plug-in's class (135)
inline constexpr std::int16_t kCollectorClassId = 137;
inline constexpr std::int16_t kFleetConcordRelief = 131;  // the Concord's reinforcements
inline constexpr std::int16_t kFleetRaiders = 382;        // sent after a small convoy
inline constexpr std::int16_t kFleetHeavyRaiders = 383;   // sent after a large convoy
inline constexpr std::int16_t kPersonalityDerelict = 131;
// A castaway adrift beside the start system, who offers a mission once when boarded.
inline constexpr std::int16_t kPersonalityCastaway = 132;
inline constexpr std::int16_t kQuotesConcordPatrol = 6000;  // STR# of fleet quotes
inline constexpr std::int16_t kQuotesLeagueSquadron = 6001;
inline constexpr std::int16_t kQuotesRaiders = 6002;
// What the population types say when greeted: the hail flags of a dude name its quote list
// STR# 7500 + n in their low bits and the kinds of answer it gives in the four high bits (0x1000
// price tips, 0x2000 disaster rumours, 0x4000 its quotes, 0x8000 its government's lines).
inline constexpr std::int16_t kTraderQuotes = 1;
inline constexpr std::int16_t kNavyQuotes = 2;
inline constexpr std::uint16_t kTraderHailFlags = 0x5000 | kTraderQuotes;
inline constexpr std::uint16_t kNavyHailFlags = 0xE000 | kNavyQuotes;
inline constexpr std::uint16_t kReaverHailFlags = 0x8000;
inline constexpr std::int16_t kInterfaceId = 128;
inline constexpr std::int16_t kCockpitPict = 7200;
inline constexpr std::int16_t kIntroPictFirst = 8200;
inline constexpr std::int16_t kIntroTextDesc = 32765;
inline constexpr std::int16_t kNebulaControlBit = 12;
// The story bit that swaps the twin pair on the map: clear shows the first system, set its twin.
inline constexpr std::int16_t kTwinControlBit = 500;
// The escort mission a new pilot starts with, and the text of its completion.
inline constexpr std::int16_t kEscortMissionId = 130;
inline constexpr std::int16_t kEscortCompletionDesc = 4102;
// The spaceport offers: one at the start planet, one that cannot be declined elsewhere; the texts
// of the first.
inline constexpr std::int16_t kDockOfferMissionId = 133;
inline constexpr std::int16_t kDockOrderMissionId = 134;
inline constexpr std::int16_t kDockOfferBrief = 4300;
inline constexpr std::int16_t kDockOfferQuickBrief = 4301;
inline constexpr std::int16_t kDockOfferCargoLoaded = 4302;
// A board mission with five days to run, and the mission a personality offers from its ship.
inline constexpr std::int16_t kUrgentMissionId = 135;
inline constexpr std::int16_t kUrgentMissionDays = 5;
inline constexpr std::int16_t kTraderMissionId = 136;
// The mission the start port's trade center offers, and the disaster on the exchange's Food market.
inline constexpr std::int16_t kTradeCenterMissionId = 137;
inline constexpr std::int16_t kFoodDisasterId = 128;
// The castaway's mission, offered from the hulk when the player boards it, and its offer text.
inline constexpr std::int16_t kCastawayMissionId = 141;
inline constexpr std::int16_t kCastawayOfferDesc = 4000 + kCastawayMissionId - kFirstId;
// Where missions are offered.
inline constexpr std::int16_t kOfferBoard = 0;
inline constexpr std::int16_t kOfferBar = 1;
inline constexpr std::int16_t kOfferShip = 2;
inline constexpr std::int16_t kOfferSpaceport = 3;
inline constexpr std::int16_t kOfferTradeCenter = 4;
// Personality hail quotes: 'STR ' kFirstHailString + quote - 1.
inline constexpr std::int16_t kFirstHailString = 5000;
inline constexpr std::int16_t kHailRaiderCaptain = 1;
inline constexpr std::int16_t kHailTrader = 2;

// Unique invented names built from syllables.
class DemoNames {
public:
    explicit DemoNames(DemoRandom& random) : random_(random) {}
    // A name of two or three syllables that no earlier call returned.
    std::string Next();

private:
    DemoRandom& random_;
    std::set<std::string> used_;
};

void DemoShips_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
void DemoPeople_AddFactions(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
void DemoGalaxy_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
void DemoPeople_AddMissionsAndTemplates(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
void DemoArt_AddInterface(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
void DemoSounds_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
void DemoStrings_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
void DemoDialogs_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
// The bars' texts, the board's and bars' frames, the Holovid pictures, the news event and disaster,
// and the board and bar missions; after the galaxy, the factions and the other missions.
void DemoBar_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive);
// The system font, "Charcoal.ttf": the demo art's pixel letters as a TrueType font.
std::vector<std::uint8_t> DemoFont_SystemFont();
// The music track, "Tesk Music.mp3": a slow arpeggio that loops.
std::vector<std::uint8_t> DemoSounds_MusicTrack();
// The plug-in's added ship class, drawn like the core classes, into the plug-in's archive.
void DemoShips_AddPluginClass(DemoArchive& plugin, DemoContents& contents, std::int16_t id);

}  // namespace demo
