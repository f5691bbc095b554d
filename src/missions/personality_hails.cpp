// Personality hails, the special personality's revenge and the ships of linked missions.
#include "missions/personality_hails.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/fleet_spawns.hpp"
#include "ai/ship_queries.hpp"
#include "ai/ship_slots.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_availability.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/law_queries.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Decides when a personality's ship speaks to the player, and shows its quote in the status line.
// A regular hail passes the personality's flag conditions and then, unless it answers an attack, a
// random draw and a waiting time. The special personality is spawned by chance once the player
// dominates stellars, attacks and hails at once. After a linked mission is taken, the ship that
// brought it can be swapped for the mission's own ship. Hails and the mission check share the
// game's offering ship slot, which is set just for the call and put back to -1.
constexpr std::int16_t kHailSound = 4;
constexpr std::int16_t kHailSoundPriority = 1;
constexpr int kHailStringBase = 5000;
constexpr std::int16_t kHailListId = 7101;
constexpr std::uint64_t kHailQuoteSteps = 420;
constexpr int kHailChance = 140;
constexpr std::uint32_t kHailSpacing = 2700;
constexpr std::size_t kSpecialPersonality = 1022;
constexpr std::int32_t kUninhabited = 0x20;
constexpr int kOneStellarChance = 10;
constexpr int kManyStellarsChance = 5;
constexpr std::int16_t kGoalEscort = 3;

// Personality flag bits.
constexpr std::uint16_t kHailsWhileAlive = 0x0004;
constexpr std::uint16_t kHailsWhenFriendly = 0x0008;
constexpr std::uint16_t kHailsOnAttack = 0x0010;
constexpr std::uint16_t kHailsWhileDisabled = 0x0020;
constexpr std::uint16_t kMissionBringsShip = 0x0040;
constexpr std::uint16_t kHailsOnce = 0x0080;
constexpr std::uint16_t kLeavesPlayAfterMission = 0x0100;
constexpr std::uint16_t kHailsWhileMissionOffered = 0x0400;
constexpr std::uint16_t kDepartsAfterMission = 0x0800;
constexpr std::uint16_t kQuietToBehavior1 = 0x1000;
constexpr std::uint16_t kQuietToBehavior2 = 0x2000;
constexpr std::uint16_t kQuietToWarships = 0x4000;

// A missing class counts as behavior 0, which matches none of the quiet rules, so such a player is
// hailed as usual.
std::int16_t PlayerClassBehavior(const GameState& game) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    return ship_class != nullptr ? ship_class->default_ai_behavior : std::int16_t{0};
}

// The hail shown with `slot` as the speaking ship, for the "<OSN>" token.
void HailAs(GameState& game, std::int16_t instance, std::int16_t hail_id) {
    game.offering_ship_slot = instance;
    Personality_ShowHailQuote(game, hail_id);
    // The quote is expanded during the call, so the slot is no longer needed. Left set, it would
    // make later texts name this ship.
    game.offering_ship_slot = -1;
}

}  // namespace

void Personality_ShowHailQuote(GameState& game, std::int16_t hail_id) {
    // The sound is requested before the text is looked up, so it does not depend on a text being
    // found.
    game.ui_sound_requests.push_back({kHailSound, kHailSoundPriority});
    std::optional<std::string> text;
    if (hail_id >= 0) {
        // Hail ids count from 1: id 1 is string 5000 and id 12 is string 5011. The list is asked
        // only when that string is missing, and there the id itself is the entry.
        text = Str_GetString(static_cast<std::int16_t>(kHailStringBase + hail_id - 1));
        if (!text) {
            text = Str_GetListEntry(kHailListId, static_cast<std::uint16_t>(hail_id));
        }
    }
    if (!text) {
        Log_Warn("mission hail: no text for pers hail id {}", hail_id);
        return;
    }
    Text_ApplyConditionalBlocks(game, *text);
    // Index -1 means no mission, so mission tokens in a hail read "[Error]" and <PAY> reads "0".
    Hud_SetStatusMessage(game, Text_ExpandTokens(game, *text, false, -1), kHailQuoteSteps);
}

void Personality_MaybeHailPlayer(GameState& game, Ship& ship, std::uint32_t tick) {
    const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
    // A hail id of -1 marks a personality that has nothing to say.
    if (personality == nullptr || !personality->loaded || personality->value_46 == -1) {
        return;
    }
    const Ship& player = *game.player;
    if (player.hyperspace_jump_timer > 0.0f || !Ship_CanEngageUnderCloakRules(game, player, ship) ||
        Ship_IsDestroyed(ship) || ship.ai_control_mode == AiCode(AiControlMode::Jump) ||
        ship.ai_control_mode == AiCode(AiControlMode::FollowIntoJump)) {
        return;
    }
    const auto flags = static_cast<std::uint16_t>(personality->value_50);
    const bool disabled = Ship_IsDisabled(game, ship);
    // The flag works both ways: a personality with it speaks only while its ship is disabled, and
    // one without it only while the ship is not.
    bool ok = disabled == ((flags & kHailsWhileDisabled) != 0);
    bool immediate = false;
    if ((flags & kHailsOnAttack) != 0 && !disabled) {
        // An attack hail comes at most once while pers_hail_shown stays set, even without the once
        // flag. Until the ship is a threat to the player it stays silent.
        if (ship.pers_hail_shown) {
            ok = false;
        } else if (Ship_IsThreatToPlayer(game, ship)) {
            immediate = true;
        } else {
            ok = false;
        }
    }
    if ((flags & kHailsWhileAlive) != 0 && personality->value_fixed_1 == 0) {
        ok = false;
    }
    if ((flags & kHailsWhenFriendly) != 0 && !Ship_IsFriendlyToPlayer(game, ship)) {
        ok = false;
    }
    // A personality with this flag but no linked mission (-1) skips the test and may still hail.
    if ((flags & kHailsWhileMissionOffered) != 0 && personality->index_48 != -1) {
        // Asked as the ship would offer it, from space.
        game.mission_offer_in_space = true;
        game.offering_ship_slot = ship.ship_instance_id;
        const std::int16_t linked = personality->index_48;
        if (linked < 0 || static_cast<std::size_t>(linked) >= game.scenario.missions.size() ||
            !Mission_IsAvailable(game, linked, kOfferBoard, true, false)) {
            ok = false;
        }
        // Both fields were set just for the availability check and must be reset together, or
        // later checks and texts would still see an offer from this ship.
        game.mission_offer_in_space = false;
        game.offering_ship_slot = -1;
    }
    if ((flags & kDepartsAfterMission) != 0 && ship.ai_state_code == AiCode(AiState::Depart)) {
        ok = false;
    }
    const std::int16_t behavior = PlayerClassBehavior(game);
    if (((flags & kQuietToBehavior1) != 0 && behavior == 1) || ((flags & kQuietToBehavior2) != 0 && behavior == 2) ||
        ((flags & kQuietToWarships) != 0 && behavior > 2)) {
        ok = false;
    }
    // All conditions only ever clear ok, so an attack hail is also stopped by a quiet rule or a
    // friendliness rule. The immediate flag skips just the chance and the waiting time below.
    if (((flags & kHailsOnce) != 0 && ship.pers_hail_shown) || !ok) {
        return;
    }
    if (!immediate) {
        // The draw comes first, so it uses a random number even when a message is showing or the
        // wait is not over; moving it would change the random sequence. One draw in 140 passes on
        // average. The wait compares with >=, so after a hail at tick 1000 the next can come at
        // tick 3701.
        if (Random_UniformBelow(game, kHailChance) != 0 || game.status_message_active ||
            ship.hail_tick + kHailSpacing >= tick) {
            return;
        }
    }
    HailAs(game, ship.ship_instance_id, personality->value_46);
    // Recorded for attack hails too, so these also start the waiting time and use up a once-only
    // hail.
    ship.pers_hail_shown = true;
    ship.hail_tick = tick;
}

void System_MaybeSpawnSpecialPersonality(GameState& game) {
    auto& personalities = game.scenario.personalities;
    if (personalities.size() <= kSpecialPersonality || !personalities[kSpecialPersonality].loaded ||
        personalities[kSpecialPersonality].value_fixed_1 == 0) {
        return;
    }
    int dominated = 0;
    for (const Stellar& stellar : game.scenario.stellars) {
        // Uninhabited stellars do not count, so dominating them alone brings no revenge.
        if (stellar.present && stellar.dominated && (stellar.flags & kUninhabited) == 0) {
            ++dominated;
        }
    }
    if (dominated == 0) {
        return;
    }
    // The chance per call is 1 in 10 with one dominated stellar and 1 in 5 with two or more;
    // further ones do not raise it.
    if (Random_UniformBelow(game, dominated == 1 ? kOneStellarChance : kManyStellarsChance) != 0) {
        return;
    }
    const std::int16_t slot = Npc_SpawnPersShip(game, game.player->current_system_id, true,
                                                static_cast<std::int16_t>(kSpecialPersonality));
    // The spawn may fail, so the slot is checked before use; slot 0 is refused as well as negative
    // ones.
    if (slot < 1 || static_cast<std::size_t>(slot) >= game.ships.size()) {
        return;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    Ship_BeginAttackOnPlayer(game, ship);
    HailAs(game, ship.ship_instance_id, personalities[kSpecialPersonality].value_46);
}

// Returns true only when the swap took place. False does not mean that nothing changed, because
// the two flag effects below come before the tests for a swap. The mission must already be in an
// active slot, as it is found there by its definition index.
bool Mission_ReplaceLinkedPersonalityShip(GameState& game, std::int16_t slot) {
    if (slot < 1 || slot >= 64 || static_cast<std::size_t>(slot) >= game.ships.size()) {
        return false;
    }
    const auto ship_index = static_cast<std::size_t>(slot);
    if (!game.ships[ship_index].in_use) {
        return false;
    }
    Personality* personality = Table_AtIndex(game.scenario.personalities, game.ships[ship_index].pers_def_slot);
    if (personality == nullptr) {
        return false;
    }
    const auto flags = static_cast<std::uint16_t>(personality->value_50);
    if ((flags & kLeavesPlayAfterMission) != 0) {
        // An unloaded personality is passed over by the hail and special spawn checks above, while
        // the ship now flying stays until it is replaced or leaves.
        personality->loaded = false;
    }
    if ((flags & kDepartsAfterMission) != 0) {
        Ship_SetRoamGoal(game, game.ships[ship_index]);
    }
    const std::int16_t linked = personality->index_48;
    if (linked < 0 || (flags & kMissionBringsShip) == 0) {
        return false;
    }
    std::int16_t mission_slot = -1;
    for (std::size_t s = 0; s < kMissionSlotCount; ++s) {
        if (game.mission_status[s].active && game.mission_slots[s].template_id == linked) {
            mission_slot = static_cast<std::int16_t>(s);
            break;
        }
    }
    if (mission_slot < 0) {
        return false;
    }
    const MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(mission_slot)];
    // One ship can take the place of one ship; a mission with none or several keeps the old ship
    // as it is.
    if (mission.ship_count != 1) {
        return false;
    }
    // The new ship takes the old one's class but the mission's dude and slot, so it looks the same
    // and belongs to the mission.
    const std::int16_t spawned = Npc_SpawnMissionShip(game, mission.ship_dude_index, game.ships[ship_index].ship_class_id,
                                                      game.player->current_system_id, mission_slot);
    if (spawned < 0 || static_cast<std::size_t>(spawned) >= game.ships.size()) {
        Log_Todo("mission ship {} accepted linked mission {} but replacement spawn failed", slot, linked);
        // The old ship has not been touched by the swap yet, so it simply stays in play.
        return false;
    }
    Ship& old_ship = game.ships[ship_index];
    Ship& new_ship = game.ships[static_cast<std::size_t>(spawned)];
    // Position, speed and heading are carried over so that the new ship continues exactly where
    // the old one was.
    new_ship.pos_x = old_ship.pos_x;
    new_ship.pos_y = old_ship.pos_y;
    new_ship.vel_x = old_ship.vel_x;
    new_ship.vel_y = old_ship.vel_y;
    new_ship.heading = old_ship.heading;
    if (mission.ship_goal == kGoalEscort) {
        Ship_SetEscortGoal(game, new_ship);
    }
    // The old ship leaves play, and nobody keeps aiming at it.
    old_ship.in_use = false;
    Ship_ForgetAsTarget(game, slot);
    // The player's target moves to the new slot, so the selection follows the ship through the
    // swap.
    game.player->primary_target_ship_slot = spawned;
    return true;
}

}  // namespace game
