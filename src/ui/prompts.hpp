// The two ready-made prompts laid out by the data: a yes/no question (DLOG 3002) and a one-line
// text question (DLOG 3001). Each runs its own loop over the caller's background and returns only
// when the player has answered or asked to quit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

// Item numbers of the two layouts.
inline constexpr std::int16_t kConfirmDialogId = 3002;
inline constexpr std::size_t kConfirmPromptItem = 3;
inline constexpr short kConfirmAcceptItem = 1;
inline constexpr short kConfirmDeclineItem = 5;
inline constexpr std::int16_t kTextEntryDialogId = 3001;
inline constexpr std::size_t kTextEntryPromptItem = 3;
inline constexpr std::size_t kTextEntryFieldItem = 5;
inline constexpr short kTextEntryAcceptItem = 1;
inline constexpr short kTextEntryDeclineItem = 6;

// True when the player accepted. A missing layout or a quit request is a decline.
bool RunConfirmDialog(SdlPlatform& platform, TeskFontCache& fonts, std::string_view prompt,
                      const std::function<void()>& redraw_behind);

// The entered text (Mac OS Roman, at most max_length bytes; an empty text is an answer), or nothing
// when the player cancelled, asked to quit, or the layout is missing. A longer text is refused: the
// dialog stays open with its first max_length - 1 bytes selected.
std::optional<std::string> RunTextEntryDialog(SdlPlatform& platform, TeskFontCache& fonts, std::string_view prompt,
                                              std::string_view initial_text, int max_length,
                                              const std::function<void()>& redraw_behind);

}  // namespace game
