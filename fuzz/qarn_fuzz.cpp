// Fuzz target of the QARN archive reader.
#include <vector>

#include "archive_checks.hpp"
#include "core/qarn_archive.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    // The input is const and belongs to the fuzzer, so it is copied into a vector that can be
    // moved into the parser. Bytes the parser rejects end the run without a check.
    std::vector<std::uint8_t> bytes(data, data + size);
    if (const std::optional<game::ResourceArchive> archive = game::QarnArchive_Parse(std::move(bytes), "fuzz.qarn")) {
        fuzz::CheckArchive(*archive);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
