// Setting, clearing and expiring the status line, the launch greeting, messages by number and the
// explanation of a refused landing.
#include "scenario/hud_status_line.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

// Writes the HUD's single status line into the game state and takes it away again when its time is
// up. The setters end in Hud_SetStatusMessageColored, which replaces text, colour and expiry
// together, so the latest message wins. Texts come from string resources by entry number, some
// with a built-in fallback, and are composed here for launch greetings and refused landings.
// Durations are counted in flight steps and turned into a deadline on sim_time_ms, which
// Hud_ExpireStatusMessage compares with the clock.
constexpr TeskRgbColor kDefaultStatusColor = {224, 224, 224};

constexpr std::uint64_t kStagedMessageSteps = 500;
constexpr std::uint64_t kGreetingSteps = 240;
constexpr std::uint64_t kMessageByIdSteps = 480;
constexpr std::uint64_t kLandingDenialSteps = 360;

constexpr std::int16_t kMessageListId = 1000;
constexpr std::int16_t kMessageStringBase = 999;  // 'STR ' 999 + id overrides entry id of the list

constexpr std::uint16_t kFirstGreetingEntry = 55;  // five greetings, 55..59
constexpr int kGreetingCount = 5;
constexpr std::uint16_t kGreetingDateEntry = 60;
constexpr std::size_t kGreetingNameBytes = 63;
constexpr std::int16_t kFirstGreetingCounter = 3;

constexpr std::uint64_t kAlertSteps = 400;
constexpr std::uint8_t kWarningRed = 250;
constexpr std::uint8_t kWarningGreen = 0;
constexpr std::uint8_t kWarningBlue = 12;
constexpr std::uint64_t kWarningSteps = 240;
constexpr std::int16_t kMissionFailedAlert = 152;
constexpr std::int16_t kMissionFailedSound = 1;
constexpr std::int16_t kAlertSound = 4;
constexpr std::int16_t kAlertSoundPriority = 1;

constexpr std::string_view kGeneralRefusal = "Unable to land here.";

std::optional<std::string> GameMessage(std::uint16_t entry) {
    return Str_GetListEntry(kGameMessageListId, entry);
}

std::string GameMessageOr(std::uint16_t entry, std::string_view fallback) {
    // The test is for presence, not content: an entry that exists but is empty is returned as it
    // is.
    std::optional<std::string> text = GameMessage(entry);
    return text ? std::move(*text) : std::string(fallback);
}

// "Your ship is unable to ..." for the selected stellar; the stellar's own kind replaces the
// caller's station flag when the stellar exists.
std::string NotLandableText(const GameState& game, bool is_station) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, game.selected_stellar_id);
    // A record that is not loaded counts as absent, so its flags and name are not used and the
    // caller's station flag stands.
    if (stellar != nullptr && !stellar->loaded) {
        stellar = nullptr;
    }
    bool hypergate = false;
    bool wormhole = false;
    if (stellar != nullptr) {
        hypergate = (stellar->flags2 & kStellarFlag2Hypergate) != 0;
        wormhole = (stellar->flags2 & kStellarFlag2Wormhole) != 0;
        // Overwrites the parameter, so the verb and the closing reason below both follow the
        // stellar's own kind.
        is_station = (stellar->flags & kStellarFlagStation) != 0;
    }
    std::string text = GameMessageOr(84, "Your ship is unable to");
    text += ' ';
    // The order ranks the kinds: a hypergate flag wins over a wormhole flag, and either wins over
    // the station flag.
    if (hypergate) {
        text += GameMessageOr(85, "enter this hypergate - it is offline.");
    } else if (wormhole) {
        text += GameMessageOr(86, "enter this wormhole - the radiation levels are too extreme.");
    } else if (is_station) {
        text += GameMessageOr(87, "dock at ");
    } else {
        text += GameMessageOr(88, "land on ");
    }
    // The gate texts are complete sentences, so only stations and planets get a name and a reason
    // after the verb.
    if (stellar != nullptr && !hypergate && !wormhole) {
        text += ' ';
        text += stellar->name;
        text += ". ";
        text += is_station ? GameMessageOr(89, "The station's hull integrity is too unstable.")
                           : GameMessageOr(90, "The planet's environment is too hostile.");
    }
    return text;
}

// The composed text of a refusal; absent when an entry without a fallback is missing.
std::optional<std::string> LandingDenialText(const GameState& game, LandingDenial reason, bool is_station) {
    switch (reason) {
        case LandingDenial::None:
            return std::nullopt;
        case LandingDenial::NotLandable:
            return NotLandableText(game, is_station);
        case LandingDenial::Refused:
            // No fallback here: a missing entry comes back absent, and Hud_ShowLandingDenial puts
            // the general refusal in its place. The distance and speed cases work the same way.
            return GameMessage(is_station ? 82 : 83);
        case LandingDenial::Cloaked:
            return GameMessageOr(73, "Disengage cloaking device first.");
        case LandingDenial::TooFar:
            return GameMessage(is_station ? 67 : 68);
        case LandingDenial::TooFast:
            return GameMessage(is_station ? 71 : 72);
        case LandingDenial::CannotAfford: {
            std::optional<std::string> text = GameMessage(61);
            // The first half decides: without entry 61 the result is absent and the second half is
            // not looked up.
            if (text) {
                // The blank stays even when the second half is missing.
                *text += ' ';
                if (const std::optional<std::string> rest = GameMessage(is_station ? 63 : 64)) {
                    *text += *rest;
                }
            }
            return text;
        }
    }
    // Reached only by a value outside the enumerators, since each named case returns.
    return std::string(kGeneralRefusal);
}

}  // namespace

void Hud_SetStatusMessage(GameState& game, std::string text, std::uint64_t steps) {
    Hud_SetStatusMessageColored(game, std::move(text), kDefaultStatusColor.red, kDefaultStatusColor.green,
                                kDefaultStatusColor.blue, steps);
}

void Hud_SetStatusMessageColored(GameState& game, std::string text, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue, std::uint64_t steps) {
    game.status_message_active = true;
    game.status_message_text = std::move(text);
    game.status_message_color = {red, green, blue};
    // At sim_time_ms 10000, 240 steps give 10000 + 240 x 21 = 15040.
    game.status_message_expiry_ms = game.sim_time_ms + steps * kStatusStepMs;
}

std::string Str_GameMessageText(std::uint16_t entry) {
    return GameMessageOr(entry, {});
}

std::string Str_GameMessageTextOr(std::uint16_t entry, std::string_view fallback) {
    return GameMessageOr(entry, fallback);
}

void Hud_ShowWarningText(GameState& game, std::uint16_t entry) {
    // A missing entry still replaces the current line, with an empty text.
    Hud_SetStatusMessageColored(game, Str_GameMessageText(entry), kWarningRed, kWarningGreen, kWarningBlue,
                                kWarningSteps);
}

void Hud_PostAlertMessage(GameState& game, std::string text, std::int16_t kind) {
    // The kind selects only the sound; the text, colour and duration are the same for all alerts.
    const std::int16_t sound = kind == kMissionFailedAlert ? kMissionFailedSound : kAlertSound;
    game.ui_sound_requests.push_back({sound, kAlertSoundPriority});
    Hud_SetStatusMessage(game, std::move(text), kAlertSteps);
}

void Hud_ClearStatusMessage(GameState& game) {
    game.status_message_active = false;
    game.status_message_text.clear();
    game.status_message_color = kDefaultStatusColor;
    game.status_message_expiry_ms = 0;
}

void Hud_ExpireStatusMessage(GameState& game) {
    // The deadline itself counts as expired: with expiry 15040 the line survives at 15039 and goes
    // at 15040. An expiry of 0 leaves it up until it is replaced or cleared.
    if (game.status_message_active && game.status_message_expiry_ms != 0 &&
        game.sim_time_ms >= game.status_message_expiry_ms) {
        Hud_ClearStatusMessage(game);
    }
}

void Hud_ShowLaunchMessage(GameState& game, std::int16_t stellar_id) {
    // A staged message comes before the greeting, and this path neither reads nor changes the
    // greeting counter.
    if (!game.staged_message.empty()) {
        // The exchange empties the staged text as it is taken, so the next launch does not show it
        // again.
        Hud_SetStatusMessage(game, std::exchange(game.staged_message, std::string()), kStagedMessageSteps);
        return;
    }
    // This path leaves the status line alone, so a message already there stays until its own
    // expiry.
    if (game.launch_greeting_counter < kFirstGreetingCounter) {
        game.launch_greeting_counter = -1;
        return;
    }
    // Drawn only after both early returns, so a launch without a greeting does not advance the
    // generator. A draw of 2 picks entry 55 + 2 = 57.
    const int greeting = Random_UniformBelow(game, kGreetingCount);
    std::string text;
    if (const std::optional<std::string> words =
            GameMessage(static_cast<std::uint16_t>(kFirstGreetingEntry + greeting))) {
        text += *words;
    }
    // The blanks are added whether or not the neighbouring part was found, so a missing entry or
    // stellar leaves its gap in the text.
    text += ' ';
    if (const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id)) {
        // Cuts the name after 63 bytes, not characters; a shorter name is taken whole.
        text += std::string_view(stellar->name).substr(0, kGreetingNameBytes);
    }
    text += ' ';
    if (const std::optional<std::string> words = GameMessage(kGreetingDateEntry)) {
        text += *words;
    }
    text += ' ';
    text += GameDate_Format(game.date, false, game.date_prefix, game.date_suffix);
    text += '.';
    Hud_SetStatusMessage(game, std::move(text), kGreetingSteps);
}

void Hud_ShowMessageById(GameState& game, std::int16_t id) {
    if (id < 0) {
        return;
    }
    std::string text;
    // Id 0 skips both lookups and goes on with the empty text, which replaces the current line.
    if (id > 0) {
        // Id 5 looks for 'STR ' 1004 first, then entry 5 of the list. The sum is narrowed to 16
        // bits, so ids above 31768 wrap to negative resource ids.
        const auto string_id = static_cast<std::int16_t>(kMessageStringBase + id);
        if (std::optional<std::string> found = Str_GetString(string_id)) {
            text = std::move(*found);
        } else if (std::optional<std::string> entry =
                       Str_GetListEntry(kMessageListId, static_cast<std::uint16_t>(id))) {
            text = std::move(*entry);
        }
    }
    Hud_SetStatusMessage(game, std::move(text), kMessageByIdSteps);
}

void Hud_ShowLandingDenial(GameState& game, LandingDenial reason, bool is_station) {
    // Has to return before the text is composed: None yields an absent text, which would otherwise
    // be shown as the general refusal.
    if (reason == LandingDenial::None) {
        return;
    }
    std::optional<std::string> text = LandingDenialText(game, reason, is_station);
    // Catches both a missing entry and one that is present but empty, so a refusal does not show a
    // blank line.
    if (!text || text->empty()) {
        text = std::string(kGeneralRefusal);
    }
    Hud_SetStatusMessage(game, std::move(*text), kLandingDenialSteps);
}

}  // namespace game
