// Writers of the mission ("mïsn") and dude ("düde") records, with their fields by name at their
// offsets and an explicit total length. Raw() reaches any other offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/record_writer.hpp"

namespace kit {

inline constexpr std::size_t kMissionRecordLength = 1970;
inline constexpr std::size_t kDudeRecordLength = 88;

class MissionWriter {
public:
    explicit MissionWriter(std::size_t length);
    static game::ResType Type();

    MissionWriter& OfferStellar(std::int16_t value);
    MissionWriter& Value4(std::int16_t value);
    // Where the player's record, combat rating and the availability roll must stand (offsets 6, 8, 10).
    MissionWriter& AvailabilityRules(std::int16_t record, std::int16_t rating, std::int16_t random);
    // The player's ship the mission asks for (offset 90).
    MissionWriter& ShipType(std::int16_t value);
    MissionWriter& TravelLocator(std::int16_t value);
    MissionWriter& ReturnLocator(std::int16_t value);
    MissionWriter& Cargo(std::int16_t type, std::int16_t quantity);
    MissionWriter& CargoModes(std::int16_t pickup, std::int16_t drop_off);
    MissionWriter& ScanMask(std::int16_t value);
    MissionWriter& Pay(std::int32_t value);
    MissionWriter& ShipGroup(std::int16_t dude_id, std::int16_t count);
    MissionWriter& ShipSystem(std::int16_t value);
    MissionWriter& ShipOrders(std::int16_t goal, std::int16_t behavior, std::int16_t start);
    MissionWriter& TimeLimit(std::int16_t days);
    MissionWriter& CanAbort(std::uint16_t value);
    MissionWriter& SecondShipGroup(std::int16_t dude_id, std::int16_t count);
    MissionWriter& Flags(std::int16_t primary, std::int16_t secondary);
    MissionWriter& ShipNameLists(std::int16_t names_list_id, std::int16_t subtitles_list_id);
    MissionWriter& CompletionGovernment(std::int16_t government_id, std::int16_t record_change);
    MissionWriter& SecondShipSystem(std::int16_t value);
    // The dësc ids of the briefing, quick briefing, cargo loaded, cargo dropped, completion and failure.
    MissionWriter& BriefingText(std::int16_t id);
    MissionWriter& QuickBriefingText(std::int16_t id);
    MissionWriter& CargoTexts(std::int16_t loaded, std::int16_t dropped);
    MissionWriter& CompletionText(std::int16_t id);
    MissionWriter& FailureText(std::int16_t id);
    MissionWriter& ShipDoneText(std::int16_t id);
    MissionWriter& RefusalText(std::int16_t id);
    MissionWriter& AvailabilityTest(std::string_view text);
    // index 0..5: accept, decline, success, failure, abort, ship done.
    MissionWriter& Script(std::size_t index, std::string_view text);
    MissionWriter& RequireBits(std::int32_t high, std::int32_t low);
    MissionWriter& Value1630(std::int16_t value);
    MissionWriter& Value1952(std::int16_t value);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

class DudeWriter {
public:
    explicit DudeWriter(std::size_t length);
    static game::ResType Type();

    DudeWriter& Value0(std::int16_t value);
    DudeWriter& Government(std::int16_t id);
    DudeWriter& Values4And6(std::int16_t value_4, std::int16_t value_6);
    DudeWriter& ShipClass(std::size_t index, std::int16_t ship_id, std::int16_t probability);  // index 0..15

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

}  // namespace kit
