// Fuzz target of the 'snd ' decoder.
#include <cstring>

#include "core/snd_decoder.hpp"
#include "fuzz_support.hpp"

namespace {

// Input the decoder rejects ends the run without a check; that is a valid outcome.
int FuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::optional<game::DecodedSound> sound = game::Snd_Decode(fuzz::Input(data, size));
    if (!sound)
        return 0;
    fuzz::Expect(sound->channels == 1 && sound->sample_rate > 0);
    // `Touch` is handed a byte count, so the sample count is doubled: 100 samples make 200 bytes.
    fuzz::Touch({reinterpret_cast<const std::uint8_t*>(sound->samples.data()), sound->samples.size() * 2});
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
