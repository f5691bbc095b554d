// The small galaxy shared by the load tests and the cross-check against the independent writer:
// five systems (two at one position, a link to the higher twin, a link of 0 and one to id 1500),
// a system past the ids read, three stellars (one listed by none), two dudes and two missions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/qarn_writer.hpp"

namespace scenario_test {

// Writes the galaxy into `writer`.
void AddGalaxy(kit::QarnWriter& writer);

// What a load of the galaxy must give, as testkit::DescribeGalaxy prints it for TestGalaxyIds.
std::vector<std::string> ExpectedGalaxyDescription();

// The log lines of the load after the archives are open, in order.
std::vector<std::string> ExpectedGalaxyLogLines();

}  // namespace scenario_test
