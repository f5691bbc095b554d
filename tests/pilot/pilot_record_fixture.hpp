// Pilot records for the pilot tests: one filled from a seeded generator in every member the file
// stores, and the names of the members in which two records differ.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pilot/pilot_record.hpp"

namespace pilot_test {

// Every member the file stores holds a random value the file can carry (texts short enough and
// free of NULs, a nickname that the reader cannot take as length-prefixed, the fuel a whole
// number, escort commands of -1 and above); the members the file leaves out keep their defaults,
// the shield included.
std::unique_ptr<game::PilotRecord> RandomStoredRecord(std::uint32_t seed);

// The names of the members that differ, e.g. "missions[3].reward" or "credits"; each mission's
// block is compared on its own as "missions[i].raw_definition".
std::vector<std::string> DifferingMembers(const game::PilotRecord& a, const game::PilotRecord& b);

// The slot's block as a pilot file stores it: the bytes of `raw` with the live members written
// over their fields, little-endian.
std::vector<std::uint8_t> StoredMissionBlock(const game::MissionSlot& mission);

}  // namespace pilot_test
