// What the fuzz targets share: the input as a byte span, a scratch folder of the process's own for
// the readers that take a path, and checks whose failure the fuzzer reports as a finding.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "core/byte_reader.hpp"
#include "core/decoded_image.hpp"

namespace fuzz {

inline game::ByteSpan Input(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

inline std::string_view InputText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of a reader (an image whose pixels do not match its size, an entry outside its
// archive) is as much a finding as a crash: stop with a trap so that the fuzzer keeps the input.
inline void Expect(bool holds) {
    if (!holds) __builtin_trap();
}

// Reads every byte, so that the address sanitizer checks the whole range.
inline void Touch(std::span<const std::uint8_t> bytes) {
    std::uint8_t folded = 0;
    for (const std::uint8_t b : bytes) folded = static_cast<std::uint8_t>(folded ^ b);
    // An empty asm that claims to read the value keeps the loop.
    asm volatile("" : : "r"(folded) : "memory");
}

inline void TouchText(std::string_view text) {
    Touch({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

inline void CheckImage(const game::DecodedImage& image) {
    Expect(image.width > 0 && image.height > 0);
    Expect(image.pixels.size() ==
           static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    Touch(image.pixels);
}

// A folder of this process alone (several fuzzers may run side by side), removed at exit. The path
// is never destroyed, so that the removal at exit can still read it.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path* const folder = [] {
        auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("kt-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*made);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return made;
    }();
    return *folder;
}

// Replaces the file's contents with the bytes; an empty span leaves an empty file.
inline void WriteScratchFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Expect(static_cast<bool>(out));
}

}  // namespace fuzz
