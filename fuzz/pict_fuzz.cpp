// Fuzz target of the 'PICT' decoder: the opcode walk, the bitmap decode and the bare-bitmap fallback.
#include "core/pict_decoder.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::ByteSpan bytes = fuzz::Input(data, size);
    if (const std::optional<game::DecodedImage> image = game::Pict_Decode(bytes)) {
        fuzz::CheckImage(*image);
        fuzz::Expect(image->width <= game::kPictMaxSide && image->height <= game::kPictMaxSide);
    }
    if (const std::optional<game::PictBitsLocation> location = game::Pict_FindBitsOpcode(bytes)) {
        fuzz::Expect(location->data_offset <= size);
        fuzz::Expect(location->width > 0 && location->height > 0);
    }
    return 0;
}
