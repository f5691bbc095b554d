// Helper program for the rlëD limit tests: decodes the sheet in the file named by its argument and
// prints whether it decoded and the largest single allocation the decoder asked for. It replaces the
// global allocation functions to see those requests, so it runs apart from the test program.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "core/rled_decoder.hpp"

namespace {
std::size_t g_largest = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (size > g_largest) g_largest = size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    g_largest = 0;
    const bool decoded = game::Rled_Decode(bytes).has_value();
    std::printf("decoded %d largest %zu\n", decoded ? 1 : 0, g_largest);
    return 0;
}
