// Write-then-rename replacement of small files (the preference files).
#include "core/file_replace.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define KT_HAVE_FSYNC 1
#endif

namespace game {

namespace fs = std::filesystem;

namespace {

std::function<bool(FileReplaceStep)>& FaultSeam() {
    static std::function<bool(FileReplaceStep)> fail;
    return fail;
}

bool Injected(FileReplaceStep step) {
    return FaultSeam() && FaultSeam()(step);
}

// Pushes the finished file to the disk, so that a crash right after the rename cannot leave an
// empty file behind on file systems that delay the data but not the rename.
bool SyncToDisk([[maybe_unused]] const fs::path& path) {
#ifdef KT_HAVE_FSYNC
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
#else
    return true;
#endif
}

// Reads back at most one byte more than expected, so a file that grew is seen without reading it all.
bool MatchesOnDisk(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<char> read(bytes.size() + 1);
    in.read(read.data(), static_cast<std::streamsize>(read.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) != bytes.size()) {
        return false;
    }
    return std::equal(bytes.begin(), bytes.end(), read.begin(),
                      [](std::uint8_t expected, char got) { return expected == static_cast<std::uint8_t>(got); });
}

FileReplaceStatus Abandon(const fs::path& temp, FileReplaceStatus status) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return status;
}

}  // namespace

fs::path File_ReplacementTempPath(const fs::path& path) {
    fs::path temp = path;
    temp += ".tmp";
    return temp;
}

FileReplaceStatus File_ReplaceContents(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path temp = File_ReplacementTempPath(path);
    std::ofstream out;
    if (!Injected(FileReplaceStep::Open)) {
        out.open(temp, std::ios::binary | std::ios::trunc);
    }
    if (!out.is_open()) {
        return Abandon(temp, FileReplaceStatus::OpenFailed);
    }

    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out || Injected(FileReplaceStep::Write)) {
        out.close();
        return Abandon(temp, FileReplaceStatus::WriteFailed);
    }
    out.flush();
    const bool flushed = static_cast<bool>(out);
    out.close();
    if (!flushed || !out || !SyncToDisk(temp) || Injected(FileReplaceStep::Close)) {
        return Abandon(temp, FileReplaceStatus::WriteFailed);
    }
    if (!MatchesOnDisk(temp, bytes) || Injected(FileReplaceStep::Verify)) {
        return Abandon(temp, FileReplaceStatus::WriteFailed);
    }

    std::error_code ec;
    if (Injected(FileReplaceStep::Rename)) {
        ec = std::make_error_code(std::errc::io_error);
    } else {
        fs::rename(temp, path, ec);
    }
    if (ec) {
        return Abandon(temp, FileReplaceStatus::WriteFailed);
    }
    return FileReplaceStatus::Replaced;
}

void File_SetReplaceFaultForTesting(std::function<bool(FileReplaceStep)> fail) {
    FaultSeam() = std::move(fail);
}

}  // namespace game
