// The spaceport services' texts.
#include "landed/service_text.hpp"

#include <cstdint>
#include <optional>

#include "core/string_lookup.hpp"

namespace game {

namespace {
// Turns a zero-based text number into the matching one-based entry of string list 2002.
constexpr std::int16_t kServiceStringList = 2002;
}  // namespace

std::string Str_ServiceText(int n) {
    // The upper bound keeps n + 1 within 16 bits: 65534 still becomes 65535, while 65535 would
    // wrap to 0.
    if (n < 0 || n >= UINT16_MAX) {
        return {};
    }
    return Str_GetListEntry(kServiceStringList, static_cast<std::uint16_t>(n + 1)).value_or(std::string());
}

}  // namespace game
