// Writers of the mission ("mïsn") and dude ("düde") records, with their fields by name at their
// offsets and an explicit total length. Raw() reaches any other offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/record_writer.hpp"

namespace kit {

inline constexpr std::size_t kMissionRecordLength = 1970;
inline constexpr std::size_t kDudeRecordLength = 88;

class MissionWriter {
public:
    explicit MissionWriter(std::size_t length);
    static game::ResType Type();

    MissionWriter& TravelLocator(std::int16_t value);
    MissionWriter& ReturnLocator(std::int16_t value);
    MissionWriter& ShipGroup(std::int16_t dude_id, std::int16_t count);
    MissionWriter& SecondShipGroup(std::int16_t dude_id, std::int16_t count);

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

class DudeWriter {
public:
    explicit DudeWriter(std::size_t length);
    static game::ResType Type();

    DudeWriter& Government(std::int16_t id);
    DudeWriter& ShipClass(std::size_t index, std::int16_t ship_id, std::int16_t probability);  // index 0..15

    RecordWriter& Raw() { return record_; }
    std::vector<std::uint8_t> Build() const { return record_.Data(); }

private:
    RecordWriter record_;
};

}  // namespace kit
