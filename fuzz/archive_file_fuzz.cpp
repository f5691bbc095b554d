// Fuzz target of the archive loader as the database calls it: the bytes as a file of their own,
// and as the "._" sidecar of an empty data file.
#include "archive_checks.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::filesystem::path& folder = fuzz::ScratchFolder();

    const std::filesystem::path file = folder / "archive";
    fuzz::WriteScratchFile(file, bytes);
    if (const std::optional<game::ResourceArchive> archive = game::ResourceArchive_Load(file)) {
        fuzz::CheckArchive(*archive);
    }

    const std::filesystem::path data_file = folder / "data";
    fuzz::WriteScratchFile(data_file, {});
    fuzz::WriteScratchFile(folder / "._data", bytes);
    if (const std::optional<game::ResourceArchive> archive = game::ResourceArchive_Load(data_file)) {
        fuzz::CheckArchive(*archive);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
