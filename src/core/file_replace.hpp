// Replacing a small file whole without ever leaving it half written: the new bytes go to a
// temporary file beside it, which is checked and then renamed over the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace game {

// The steps of one replacement, in order.
enum class FileReplaceStep {
    Open,    // create the temporary file
    Write,   // write the bytes
    Close,   // flush, sync and close it
    Verify,  // read it back and compare
    Rename,  // move it over the file
};

enum class FileReplaceStatus {
    Replaced,
    OpenFailed,   // the temporary file could not be created
    WriteFailed,  // any later step failed
};

// Writes `bytes` to "<name>.tmp" in the file's folder, checks it, then renames it over `path`.
// On any failure the temporary file is removed and the old file is left exactly as it was. Logs
// nothing: callers name the file in their own words.
FileReplaceStatus File_ReplaceContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The temporary file a replacement of `path` writes first.
std::filesystem::path File_ReplacementTempPath(const std::filesystem::path& path);

// Test seam: a function that answers true for the step that should fail as if the system had
// refused it (every step before it is carried out for real). An empty function restores normal work.
void File_SetReplaceFaultForTesting(std::function<bool(FileReplaceStep)> fail);

}  // namespace game
