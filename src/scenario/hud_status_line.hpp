// The HUD's one-line status message. Rules never draw it: they write a text, a colour and an expiry
// into the game state, and the HUD shows the line while it is active and not yet expired.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct GameState;

// The game's message list, where the rules find the texts they show.
inline constexpr std::int16_t kGameMessageListId = 2002;

// Entry `entry` of the game's message list; empty when the list or the entry is missing.
std::string Str_GameMessageText(std::uint16_t entry);
// The same entry, or `fallback` when the list or the entry is missing (an empty entry is kept).
std::string Str_GameMessageTextOr(std::uint16_t entry, std::string_view fallback);

// One flight step of the gameplay clock: durations are counted in steps.
inline constexpr std::uint64_t kStatusStepMs = 21;

// Shows `text` for `steps` flight steps: expiry = sim_time_ms + 21 x steps (unsigned 64-bit).
// A new message always replaces the old one, whatever its colour or time left.
void Hud_SetStatusMessage(GameState& game, std::string text, std::uint64_t steps);
void Hud_SetStatusMessageColored(GameState& game, std::string text, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue, std::uint64_t steps);

// An alert: queues interface sound 1 (kind 152, a mission failed) or 4 (any other kind) at priority
// 1 and shows `text` for 400 steps.
void Hud_PostAlertMessage(GameState& game, std::string text, std::int16_t kind);

// A warning: entry `entry` of the game's message list (empty when missing) in red (250, 0, 12) for
// 240 steps.
void Hud_ShowWarningText(GameState& game, std::uint16_t entry);

// Removes the message at once: inactive, empty, the default colour, expiry 0.
void Hud_ClearStatusMessage(GameState& game);

// Removes an active message once sim_time_ms has reached its expiry; an expiry of 0 never comes.
// The world update calls it once per flight step.
void Hud_ExpireStatusMessage(GameState& game);

// After taking off from `stellar_id`: the staged script message for 500 steps when there is one,
// else, while the launch greeting counter is 3 or more, the greeting for 240 steps (one draw of
// the game's generator); a counter below 3 becomes -1 and shows nothing.
void Hud_ShowLaunchMessage(GameState& game, std::int16_t stellar_id);

// Message `id` for 480 steps: 'STR ' 999 + id (16-bit id) when present, even empty, else entry id
// of STR# 1000, else an empty text. A negative id changes nothing; 0 shows an empty text.
void Hud_ShowMessageById(GameState& game, std::int16_t id);

// Why landing, docking or a gate jump was refused (set by the landing code). Any other value is
// shown as a general refusal.
enum class LandingDenial : std::uint8_t {
    None = 0,
    NotLandable = 1,
    Refused = 2,
    Cloaked = 3,
    TooFar = 4,
    TooFast = 5,
    CannotAfford = 6,
};

// Shows the explanation of a refused landing for 360 steps (7560 ms). `is_station` picks the
// station's wording over the planet's; for NotLandable the selected stellar's own flags decide
// when it exists. None leaves the line unchanged.
void Hud_ShowLandingDenial(GameState& game, LandingDenial reason, bool is_station);

}  // namespace game
