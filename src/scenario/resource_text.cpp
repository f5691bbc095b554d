// Display names and C strings of scenario resources.
#include "scenario/resource_text.hpp"

#include <algorithm>

namespace game {

// Reduces resource names and byte fields to the text they hold. Each result is an owned string, so
// it outlives the bytes it came from, and the characters pass through unconverted in the encoding
// the resource has. Resource_ReadCString is the bounded read with the end of the data as its
// bound, so the scanning loop exists once.
std::string Resource_StripNameComment(std::string_view name) {
    const std::size_t semicolon = name.find(';');
    if (semicolon == std::string_view::npos) {
        return std::string(name);
    }
    std::size_t end = semicolon;
    // Only the space character counts as a blank here; tabs stay part of the name.
    while (end > 0 && name[end - 1] == ' ') {
        --end;
    }
    return std::string(name.substr(0, end));
}

std::string Resource_ReadCString(ByteSpan bytes, std::uint64_t offset) {
    return Resource_ReadCStringBefore(bytes, offset, bytes.size());
}

std::string Resource_ReadCStringBefore(ByteSpan bytes, std::uint64_t offset, std::uint64_t end) {
    const std::uint64_t stop = std::min<std::uint64_t>(end, bytes.size());
    std::string text;
    for (std::uint64_t at = offset; at < stop; ++at) {
        const std::uint8_t byte = Bytes_ReadU8(bytes, at);
        if (byte == 0) {
            break;
        }
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::string Resource_ReadPascalString(ByteSpan bytes, std::uint64_t offset) {
    if (!Bytes_Fits(bytes, offset, 1)) {
        return {};
    }
    const std::uint64_t start = offset + 1;
    // The check above ensures that start is at most bytes.size(), so the subtraction cannot wrap.
    // A length byte of 10 with 4 bytes left gives 4.
    const std::uint64_t length = std::min<std::uint64_t>(bytes[offset], bytes.size() - start);
    const ByteSpan text = Bytes_Slice(bytes, start, length);
    return std::string(text.begin(), text.end());
}

}  // namespace game
