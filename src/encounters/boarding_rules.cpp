// Boarding texts, status lines, the escort cap and the shared capture and self-destruct steps.
#include "encounters/boarding_rules.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "core/string_lookup.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"

namespace game {

namespace {

// Turns entries of the boarding text list into status lines, counts the player's escorts against
// the cap, and makes the state changes that follow a tripped self-destruct or a capture. The
// message functions look their text up through one helper; a missing text either falls back to the
// caller's wording or leaves the status line alone. The state changes are written straight into
// the ships and caches of the game state.
constexpr std::uint8_t kBoardingGrey = 224;
constexpr std::uint64_t kBoardingMessageSteps = 240;
constexpr std::uint64_t kRefusalSteps = 360;
constexpr std::uint64_t kNoticeSteps = 250;

// The range is checked before narrowing to 16 bits; otherwise 65,537 would wrap and silently show
// entry 1.
std::optional<std::string> BoardingText(int entry) {
    if (entry < 1 || entry > 0xFFFF) {
        return std::nullopt;
    }
    return Str_GetListEntry(kBoardingTextList, static_cast<std::uint16_t>(entry));
}

void ClearPursuit(Ship& ship) {
    ship.ai_state_code = 0;
    ship.ai_control_mode = 0;
    ship.primary_target_ship_slot = -1;
    ship.ai_secondary_target_slot = -1;
    ship.grudge = 0;
    ship.origin_stellar_id = -1;
}

}  // namespace

std::string Str_MessageOrDefault(int entry, std::string fallback) {
    if (std::optional<std::string> text = BoardingText(entry)) {
        return std::move(*text);
    }
    return fallback;
}

void Hud_ShowBoardingMessage(GameState& game, int entry, std::string fallback) {
    Hud_SetStatusMessageColored(game, Str_MessageOrDefault(entry, std::move(fallback)), kBoardingGrey, kBoardingGrey,
                                kBoardingGrey, kBoardingMessageSteps);
}

void Hud_ShowBoardRefusal(GameState& game, int entry) {
    if (std::optional<std::string> text = BoardingText(entry)) {
        Hud_SetStatusMessageColored(game, std::move(*text), kBoardingGrey, kBoardingGrey, kBoardingGrey, kRefusalSteps);
    }
}

void Hud_ShowBoardNotice(GameState& game, int entry) {
    if (std::optional<std::string> text = BoardingText(entry)) {
        Hud_SetStatusMessage(game, std::move(*text), kNoticeSteps);
    }
}

// Ships of a mission fleet take no place under the cap. The result is true only while one more
// escort still fits, and Boarding_GenerateOffer sets the capture odds to 0 when it is false.
bool Player_HasEscortRoom(const GameState& game) {
    int escorts = 0;
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        const Ship& ship = game.ships[slot];
        if (ship.in_use && ship.squad_leader_ship_slot == 0 && ship.ai_behavior_code == AiCode(AiBehavior::Escort) &&
            ship.mission_fleet_slot == -1) {
            ++escorts;
        }
    }
    return escorts < kMaxPlayerEscorts;
}

void Boarding_TripSelfDestruct(GameState& game) {
    const int slot = game.player->primary_target_ship_slot;
    if (slot < 1 || slot >= static_cast<int>(kShipSlotCount)) {
        return;
    }
    Ship& target = game.ships[static_cast<std::size_t>(slot)];
    // Only the values are zeroed here; the ship stays in its slot and remains the player's target.
    target.shield = 0.0f;
    target.armor = 0.0f;
    target.death_countdown = 0.0f;
    Hud_ShowBoardingMessage(game, 113, "Oops! You tripped this ship's security self-destruct mechanism.");
}

// Other ships that had the captured one as primary target lose their whole pursuit state, grudge
// included, so they do not go on attacking it as an enemy. The captured ship then drops its own
// targets the same way. Slot 0 is not visited, so the player's target selection survives.
void Ship_ResetAfterCapture(GameState& game, Ship& ship) {
    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        Ship& other = game.ships[slot];
        if (&other == &ship || !other.in_use || other.ship_instance_id == ship.ship_instance_id) {
            continue;
        }
        if (other.primary_target_ship_slot == ship.ship_instance_id) {
            ClearPursuit(other);
        }
    }
    ClearPursuit(ship);
    ship.pers_def_slot = -1;
    Ship_AssignGovernmentVariant(game, ship);
}

// Nothing is recomputed here: the flag and both caches are only marked, and they belong together,
// since resetting one alone would leave old figures in the others.
void Boarding_MarkPlayerStatsStale(GameState& game) {
    game.player_stats_valid = false;
    game.ion_dissipation_cache = -1.0f;
    game.ion_capacity_cache = -1.0f;
}

}  // namespace game
