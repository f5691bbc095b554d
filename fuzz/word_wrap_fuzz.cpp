// Fuzz target of the word wrap, measured in bytes: the first two bytes are the width (signed,
// big-endian), the rest is the text.
#include "fuzz_support.hpp"
#include "ui/word_wrap.hpp"

namespace {

int FuzzOne(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int width = static_cast<std::int16_t>((data[0] << 8) | data[1]);
    const std::string_view text = fuzz::InputText(data + 2, size - 2);
    const auto measure = [](std::string_view line) { return static_cast<int>(line.size()); };
    const std::vector<std::string> lines = game::Text_WrapLines(text, width, measure);
    std::size_t total = 0;
    for (const std::string& line : lines) {
        // No line holds a line end, and only a single word stands wider than the width.
        fuzz::Expect(line.find_first_of("\r\n") == std::string::npos);
        if (measure(line) > width)
            fuzz::Expect(line.find_first_of(" \t") == std::string::npos);
        total += line.size();
    }
    fuzz::Expect(total <= text.size());
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WithinHeapBudget(size, [&] { FuzzOne(data, size); });
    return 0;
}
