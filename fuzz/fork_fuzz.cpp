// Fuzz target of the resource-fork reader and the Mac containers around it, in memory: the same
// bytes as a bare fork, as a MacBinary file and as an AppleSingle or AppleDouble file.
#include "archive_checks.hpp"
#include "core/mac_containers.hpp"

namespace {

void CheckAndConvert(std::optional<game::ResourceForkImage> image) {
    if (!image)
        return;
    fuzz::CheckFork(*image);
    const std::size_t entry_count = image->entries.size();
    const game::ResourceArchive archive = game::ResourceArchive_FromFork(std::move(*image), "fuzz.rsrc");
    fuzz::Expect(archive.entries.size() <= entry_count);
    fuzz::CheckArchive(archive);
}

}  // namespace

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    const game::ByteSpan bytes = fuzz::Input(data, size);
    game::ResourceFork_IsHeader(bytes.first(std::min<std::size_t>(size, 128)), size);
    CheckAndConvert(game::ResourceFork_Parse(bytes));
    CheckAndConvert(game::MacBinary_ExtractFork(bytes));
    CheckAndConvert(game::AppleSingle_ExtractFork(bytes));
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
