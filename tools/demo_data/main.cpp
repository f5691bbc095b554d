// tesk-demo OUTDIR [--seed N]: writes the demo data's install folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "demo_data/demo_data.hpp"

namespace {

// Turns the command line into one call that writes the demo data to a folder. The process exits
// with 0 on success, 1 when the write reports failure and 2 when the arguments do not parse.
int Usage() {
    std::fprintf(stderr, "usage: tesk-demo OUTDIR [--seed N]   (N: a decimal number)\n");
    return 2;
}

// Decimal digits only, no sign, within 64 bits.
bool ParseSeed(const std::string& text, std::uint64_t& seed) {
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the sum below cannot wrap: at 1844674407370955161 a digit
        // of 5 passes and a 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    seed = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = demo::kDemoDefaultSeed;
    if (argc == 4 && std::string(argv[2]) == "--seed") {
        if (!ParseSeed(argv[3], seed)) return Usage();
    } else if (argc != 2) {
        return Usage();
    }
    if (!demo::DemoData_Write(argv[1], seed)) {
        std::fprintf(stderr, "tesk-demo: could not write the demo data into '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
