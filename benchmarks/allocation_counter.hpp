// Counts every allocation of a benchmark program, so that a measured pass can prove it makes none.
// It replaces the global allocation functions: include it in exactly one source file per program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace benchkit {

inline std::atomic<std::size_t> allocation_count{0};

// Allocations made so far by the whole program.
inline std::size_t Allocations() {
    return allocation_count.load(std::memory_order_relaxed);
}

}  // namespace benchkit

// The counting allocator hands out malloc's memory, so its deletes free it. The compiler takes the
// replaced pair for a mismatched one where it inlines them; they are a matching pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    benchkit::allocation_count.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop
