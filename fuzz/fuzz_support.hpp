// What the fuzz targets share: the input as a byte span, a scratch folder of the process's own for
// the readers that take a path, and checks whose failure the fuzzer reports as a finding.
#pragma once

#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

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
    if (!holds)
        __builtin_trap();
}

// Reads every byte, so that the address sanitizer checks the whole range.
inline void Touch(std::span<const std::uint8_t> bytes) {
    std::uint8_t folded = 0;
    for (const std::uint8_t b : bytes)
        folded = static_cast<std::uint8_t>(folded ^ b);
    // An empty asm that claims to read the value keeps the loop.
    asm volatile("" : : "r"(folded) : "memory");
}

inline void TouchText(std::string_view text) {
    Touch({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

inline void CheckImage(const game::DecodedImage& image) {
    Expect(image.width > 0 && image.height > 0);
    Expect(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    Touch(image.pixels);
}

// The most heap the process held at once since the last Reset, above what it held then: the
// sanitizer's allocator reports every allocation and release to these hooks. Lets a target hold a
// reader to a budget that grows with its input, so that a few bytes that make it hold far more
// memory count as a finding even below the fuzzer's own limits.
class HeapWatch {
public:
    static void Reset() {
        Install();
        base_ = live_.load(std::memory_order_relaxed);
        peak_.store(base_, std::memory_order_relaxed);
    }
    static std::size_t PeakGrowth() {
        return static_cast<std::size_t>(std::max<std::int64_t>(0, peak_.load(std::memory_order_relaxed) - base_));
    }

private:
    static void Install() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        Expect(installed);
    }
    static void OnMalloc(const volatile void*, std::size_t size) {
        const std::int64_t live = live_.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed) +
                                  static_cast<std::int64_t>(size);
        std::int64_t peak = peak_.load(std::memory_order_relaxed);
        while (live > peak && !peak_.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
        }
    }
    // Blocks from before the hooks were installed are released too, so the count may fall below
    // zero: it is signed and only differences are used.
    static void OnFree(const volatile void* pointer) {
        if (pointer == nullptr)
            return;
        live_.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
    }
    static inline std::atomic<std::int64_t> live_{0};
    static inline std::atomic<std::int64_t> peak_{0};
    static inline std::int64_t base_ = 0;
};

// For the readers whose output grows with their input (archives, records, texts): the heap a call
// may hold at its peak, per input byte and in all. Generous, since tables of small entries and
// growing vectors take many times the bytes they come from; what it catches is a few bytes that
// make a reader hold far more, as shared data or a bad size field would.
inline constexpr std::size_t kHeapPerInputByte = 64;
inline constexpr std::size_t kHeapFixed = std::size_t{4} << 20;

// Watches the heap while the call runs and holds it to the budget above.
template <typename Call>
void WithinHeapBudget(std::size_t input_size, Call call) {
    HeapWatch::Reset();
    call();
    Expect(HeapWatch::PeakGrowth() <= kHeapFixed + kHeapPerInputByte * input_size);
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
