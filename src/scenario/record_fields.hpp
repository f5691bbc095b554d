// Field reads shared by the scenario record parsers, on top of the bounds-checked byte reader: a
// 16-bit field past the end reads 0, a 32-bit field needs all four of its bytes.
#pragma once

#include <cstdint>

#include "core/byte_reader.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

inline std::int16_t Record_ReadI16(ByteSpan bytes, std::uint64_t offset) {
    return static_cast<std::int16_t>(Resource_ReadBe16(bytes, offset));
}

// Whether both bytes of the 16-bit field at `offset` lie inside the resource.
inline bool Record_Reaches(ByteSpan bytes, std::uint64_t offset) {
    return Bytes_Fits(bytes, offset, 2);
}

// A signed 16-bit field scaled by `factor` (hundredths, thousandths).
inline float Record_ReadScaled(ByteSpan bytes, std::uint64_t offset, float factor) {
    return static_cast<float>(Record_ReadI16(bytes, offset)) * factor;
}

// A resource id turned into its 0-based slot; ids below the first resource id mean none. Ids past
// the table are kept: the lookups refuse them.
inline std::int16_t Record_SlotOfId(std::int16_t id) {
    return id >= kFirstScenarioId ? static_cast<std::int16_t>(id - kFirstScenarioId) : std::int16_t{-1};
}

}  // namespace game
