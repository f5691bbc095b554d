// Fuzz target of the pixel pattern ('ppat') decoder.
#include "core/cicn_decoder.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<game::DecodedImage> image = game::Ppat_Decode(fuzz::Input(data, size))) {
        fuzz::CheckImage(*image);
        fuzz::Expect(image->width <= game::kPpatMaxSide && image->height <= game::kPpatMaxSide);
    }
    return 0;
}
