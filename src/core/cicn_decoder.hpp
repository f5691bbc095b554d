// Decoders of the colour icon ('cicn') and pixel pattern ('ppat') resources into RGBA. Pure
// functions of the resource bytes; bad data gives nothing and one Warn line.
#pragma once

#include <cstdint>
#include <optional>

#include "core/byte_reader.hpp"
#include "core/decoded_image.hpp"
#include "core/four_cc.hpp"

namespace game {

inline constexpr ResType kCicnResourceType = FourCC('c', 'i', 'c', 'n');
inline constexpr ResType kPpatResourceType = FourCC('p', 'p', 'a', 't');

inline constexpr std::int32_t kCicnMaxSide = 2048;
inline constexpr std::int32_t kPpatMaxSide = 4096;

// A colour icon: indexed pixels through its colour table, cut out by its 1-bit mask. Indexes the
// table leaves undefined are transparent, as is every pixel whose mask bit is clear.
std::optional<DecodedImage> Cicn_Decode(ByteSpan bytes);

// A version-1 pixel pattern: indexed pixels through its colour table, all opaque; indexes the
// table leaves unset are black.
std::optional<DecodedImage> Ppat_Decode(ByteSpan bytes);

}  // namespace game
