// Fuzz target of the run-length sprite sheet ('rlëD') decoder and the collision masks built from
// what it decodes.
#include "core/rled_decoder.hpp"
#include "core/sprite_mask.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<game::DecodedRled> sheet = game::Rled_Decode(fuzz::Input(data, size));
    if (!sheet)
        return 0;
    fuzz::Expect(sheet->width > 0 && sheet->height > 0);
    fuzz::Expect(sheet->width <= game::kRledMaxSide && sheet->height <= game::kRledMaxSide);
    // Four bytes a pixel. The sides are widened before they are multiplied, so the product is
    // worked out in size_t: a sheet of 4 by 2 gives 32 bytes a frame.
    const std::size_t frame_size = static_cast<std::size_t>(sheet->width) * static_cast<std::size_t>(sheet->height) * 4;
    for (const std::vector<std::uint8_t>& frame : sheet->frames) {
        fuzz::Expect(frame.size() == frame_size);
        fuzz::Touch(frame);
    }
    game::SpriteMaskList masks;
    fuzz::Expect(game::SpriteMask_BuildFromFrames(*sheet, masks));
    fuzz::Expect(masks.size() == sheet->frames.size());
    for (const game::SpriteMask& mask : masks) {
        // A mask has one entry for a pixel where the frame has four bytes, so a frame of 32 bytes
        // must give 8 entries.
        fuzz::Expect(mask.bits.size() == frame_size / 4);
    }
    return 0;
}
