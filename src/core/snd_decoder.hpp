// Decoder of classic 'snd ' resources: 8-bit uncompressed samples in format-1 and format-2
// resources and IMA4 ADPCM in a format-1 compressed header, turned into mono 16-bit PCM.
#pragma once

#include <optional>

#include "core/byte_reader.hpp"
#include "core/decoded_sound.hpp"
#include "core/four_cc.hpp"

namespace game {

inline constexpr ResType kSndResourceType = FourCC('s', 'n', 'd', ' ');

// The sound, or nothing when the resource is malformed or in a layout the program does not decode.
// Writes at most one log line: a Debug line on success, a Todo line naming an unsupported layout.
std::optional<DecodedSound> Snd_Decode(ByteSpan bytes);

}  // namespace game
