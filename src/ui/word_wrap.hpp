// Word wrap of a Mac OS Roman text to a width, for every place that shows flowing text. It knows
// nothing of fonts: the caller measures.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The lines of `text`, top to bottom, without line-end characters. Blanks (0x20) and tabs separate
// words and collapse into one blank between words; each CR and each LF ends a line, so CR LF leaves
// an empty line; line ends before the first text are dropped. A word wider than the width stands
// alone and is never broken. `measure` gets each whole candidate line and must hold a target.
// An empty text or a width of 0 or less gives no lines.
std::vector<std::string> Text_WrapLines(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure);

}  // namespace game
