// Word wrap.
#include "ui/word_wrap.hpp"

namespace game {

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Only these four bytes separate words; 0x0E and every byte above 0x7F belong to them.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || IsLineEnd(c);
}

}  // namespace

// Builds each line greedily: `current` holds the line so far and `candidate` the same line with
// one more word. With one unit per character and a width of 5, "ab cd efg" tries "ab", "ab cd" and
// "ab cd efg" and gives "ab cd" and "efg".
std::vector<std::string> Text_WrapLines(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    if (text.empty() || width <= 0) {
        return lines;
    }
    std::string current;
    std::string candidate;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (IsLineEnd(c)) {
            if (!lines.empty() || !current.empty()) {
                lines.push_back(std::move(current));
                // A moved-from string has no promised content, and the next steps test `current`
                // for emptiness, so it is cleared explicitly.
                current.clear();
            }
            ++at;
            continue;
        }
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        const std::string_view word = text.substr(at, end - at);
        candidate = current;
        if (!candidate.empty()) {
            candidate.push_back(' ');
        }
        candidate.append(word);
        // The joined line is measured as a whole, so the width of the blank counts too.
        if (measure(candidate) <= width) {
            current.swap(candidate);
        } else if (!current.empty()) {
            lines.push_back(std::move(current));
            current.assign(word);
        } else {
            current.swap(candidate);  // too wide on its own; it stands alone, unbroken
        }
        at = end;
    }
    // The last line has no line end to push it; a text that ends in one adds nothing here.
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

}  // namespace game
