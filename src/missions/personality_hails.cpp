// Personality hails; empty until the personalities' missions are built.
#include "missions/personality_hails.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"

namespace game {

namespace {

constexpr std::int16_t kHailSound = 4;
constexpr std::int16_t kHailSoundPriority = 1;
constexpr int kHailStringBase = 5000;
constexpr std::int16_t kHailListId = 7101;
constexpr std::uint64_t kHailQuoteSteps = 420;

}  // namespace

void Personality_ShowHailQuote(GameState& game, std::int16_t hail_id) {
    game.ui_sound_requests.push_back({kHailSound, kHailSoundPriority});
    std::optional<std::string> text;
    if (hail_id >= 0) {
        text = Str_GetString(static_cast<std::int16_t>(kHailStringBase + hail_id - 1));
        if (!text) {
            text = Str_GetListEntry(kHailListId, static_cast<std::uint16_t>(hail_id));
        }
    }
    if (!text) {
        Log_Warn("mission hail: no text for pers hail id {}", hail_id);
        return;
    }
    Hud_SetStatusMessage(game, std::move(*text), kHailQuoteSteps);
}

void System_MaybeSpawnSpecialPersonality(GameState& /*game*/) {}

void Mission_ReplaceLinkedPersonalityShip(GameState& /*game*/, std::int16_t /*slot*/) {}

void Personality_MaybeHailPlayer(GameState& /*game*/, Ship& /*ship*/, std::uint32_t /*tick*/) {}

}  // namespace game
