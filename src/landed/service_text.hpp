// The spaceport services' texts: the flight and pilot string list read by zero-based number.
#pragma once

#include <string>

namespace game {

// STR# 2002 entry n + 1; empty when the list or the entry is missing.
std::string Str_ServiceText(int n);

}  // namespace game
