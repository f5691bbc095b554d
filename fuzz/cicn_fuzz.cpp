// Fuzz target of the colour icon ('cicn') decoder.
#include "core/cicn_decoder.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<game::DecodedImage> image = game::Cicn_Decode(fuzz::Input(data, size))) {
        fuzz::CheckImage(*image);
        fuzz::Expect(image->width <= game::kCicnMaxSide && image->height <= game::kCicnMaxSide);
    }
    return 0;
}
