// The board key. The order of the checks matters to the player: what is refused with a message
// (not boardable, too fast, too far) comes before the silent heading check, and mission ships are
// served before the crew check, so a crewless mission ship can still hand over its cargo.
#include "encounters/board_command.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/carried_fighters.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "encounters/boarding_offer.hpp"
#include "encounters/boarding_rules.hpp"
#include "flight/ship_damage.hpp"
#include "flight/ship_effects.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_availability.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/legal_record.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Ships hold class numbers from 0, while class records and sprite resources are looked up by ids
// from 128: class 5 is id 133.
constexpr int kFirstClassId = 128;
constexpr int kDefaultSpriteSize = 32;
// Applied to the x and y velocity differences separately, not to the length of their vector.
constexpr float kMaxRelativeSpeed = 0.5f;
constexpr float kDegreesPerRadian = 57.295776f;
// Whole degrees to either side, accepted both for the same heading and for the opposite one.
constexpr int kHeadingTolerance = 30;
constexpr std::uint64_t kStatusSteps = 250;

constexpr std::int16_t kSpecialPersonality = 1022;
constexpr std::int16_t kAllSeeing = kAllSeeingPersonality;

// A class with this flag has its disabled share lowered from a third of its armour to a tenth.
constexpr std::uint16_t kClassDisabledAtTenth = 0x0010;
constexpr float kDisabledShareTenth = 0.1f;
constexpr float kDisabledShareThird = 0.33333334f;

// Needed, along with a ship count of 1 and a matching goal, before boarding a mission ship counts
// as a rescue.
constexpr std::uint16_t kMissionOneShipSpecial = 0x0001;
// Changes the message shown after a rescue and nothing else in the rescue step.
constexpr std::uint16_t kMissionEnergyTransfer = 0x0008;
constexpr std::int16_t kPickupByBoarding = 2;
constexpr float kRescuedManeuverWait = 100.0f;

// Without this flag a personality's linked mission is passed over when its ship is boarded.
constexpr std::uint16_t kPersonalityOffersOnBoarding = 0x0200;
constexpr std::uint16_t kPersonalityOffersOnce = 0x0100;

// Interface sounds and their priorities.
constexpr int kRefusalSound = 3;
constexpr int kRefusalPriority = 1;
constexpr int kSuccessSound = 4;
constexpr int kSuccessPriority = 8;

// Status texts of the boarding list.
constexpr int kTextEnergyTransfer = 3;
constexpr int kTextRetrieved = 106;
constexpr int kTextArticle = 107;
constexpr int kTextFromShip = 108;
constexpr int kTextRescued = 126;
constexpr int kTextEscortRejoins = 127;
constexpr int kTextFighterReturns = 128;
constexpr int kTextTakenIntoBay = 129;
constexpr int kTextRefused = 130;
constexpr int kTextTooFar = 131;
constexpr int kTextTooFast = 132;

// Values of fleet_recovery_hint: 0 marks a fighter, 1 a hired escort, larger values escorts that
// rejoin without being hired, and -1 no claim of the player's.
constexpr std::int16_t kHintFighter = 0;
constexpr std::int16_t kHintHiredEscort = 1;

// The host's callbacks are optional; an unset one is skipped, so a command can run without sound.
void PlaySound(const BoardCommandHost& host, int index, int priority) {
    if (host.play_ui_sound) {
        host.play_ui_sound(index, priority);
    }
}

// The callers return right after this without marking the target as boarded, so the player may try
// again.
void Refuse(GameState& game, const BoardCommandHost& host, int entry) {
    PlaySound(host, kRefusalSound, kRefusalPriority);
    Hud_ShowBoardRefusal(game, entry);
}

// For a class with 300 armour this puts the limit at 100, or at 30 when the flag is set.
float DisabledShare(const ShipClass& ship_class) {
    return (ship_class.flags & kClassDisabledAtTenth) != 0 ? kDisabledShareTenth : kDisabledShareThird;
}

// The heading difference reduced to -180..180 whole degrees.
int ReduceDegrees(int d) {
    // The remainder keeps the sign of d, hence the two corrections: 350 becomes -10 and -350
    // becomes 10. Both 180 and -180 stay as they are.
    int r = d % 360;
    if (r > 180) {
        r -= 360;
    }
    if (r < -180) {
        r += 360;
    }
    return r;
}

bool IsMissionSlot(std::int16_t slot) {
    return slot >= 0 && slot < static_cast<std::int16_t>(kMissionSlotCount);
}

// A ship of no mission, or of a mission that has failed: boarded like any other ship.
bool IsPlain(const GameState& game, const Ship& target) {
    if (target.mission_fleet_slot == -1) {
        return true;
    }
    // A slot that is neither -1 nor in range makes the ship neither plain nor a mission's: it
    // brings no crime, no plunder and no mission step.
    if (!IsMissionSlot(target.mission_fleet_slot)) {
        return false;
    }
    // Both flags are needed: the ship of a mission that is no longer active is not plain, even if
    // that mission failed.
    const MissionSlotStatus& status = game.mission_status[static_cast<std::size_t>(target.mission_fleet_slot)];
    return status.active && status.failed;
}

// These ships skip the crime and the escort, fighter and offer choices. Player_BoardTarget turns
// the all-seeing one away earlier, so 1022 is the value that gets as far as RunOutcome.
bool IsSpecialPersonality(const Ship& target) {
    return target.pers_def_slot == kSpecialPersonality || target.pers_def_slot == kAllSeeing;
}

// Reads a big-endian word without a bounds check; offset + 1 must lie inside the bytes.
std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

void DenyNotBoardable(GameState& game, const BoardCommandHost& host, int slot, const Ship& target,
                      const ShipClass* ship_class, bool disabled, bool player_destroyed) {
    const Ship& player = *game.player;
    // Worked out for the log line; the decision to refuse was already made by the caller from
    // Ship_IsDisabled.
    const float threshold = ship_class != nullptr ? static_cast<float>(ship_class->max_armor) * DisabledShare(*ship_class)
                                                  : 0.0f;
    // In this line rehired_mark shows the boarded latch, fire_restricted the disabled state and
    // mission_ship the personality slot in hexadecimal.
    Log_Info(
        "board: target slot {} ({}) denied — rehired_mark={} fire_restricted={} active={} same_system={} "
        "mission_ship={:#x} player_destroyed={} armor={:.0f}/{} (boardable when armor < {:.2f})",
        slot, ship_class != nullptr ? ship_class->name : std::string("?"), static_cast<int>(target.boarded_target_latch),
        disabled, target.in_use, target.current_system_id == player.current_system_id, target.pers_def_slot,
        player_destroyed, target.armor, ship_class != nullptr ? static_cast<int>(ship_class->max_armor) : 0,
        threshold);
    Refuse(game, host, kTextRefused);
}

// Mission cargo picked up from the ship: false when it did not fit (the refusal was shown).
bool PickUpMissionCargo(GameState& game, const BoardCommandHost& host, MissionSlot& mission) {
    // Room is checked before the mission is touched, so a refusal leaves the count and the
    // carrying mark as they were.
    if (!Mission_CheckCargoRoom(game, mission.cargo_qty_tons, host.mission_dialog)) {
        Refuse(game, host, kTextRefused);
        return false;
    }
    // The count stops at 32767 instead of wrapping to a negative number.
    if (mission.ships_boarded < INT16_MAX) {
        ++mission.ships_boarded;
    }
    mission.carrying_resources = true;
    Hud_SetStatusMessage(game, Board_MissionPickupText(game, mission.cargo_type_id), kStatusSteps);
    PlaySound(host, kSuccessSound, kSuccessPriority);
    return true;
}

void BoardRescueShip(GameState& game, const BoardCommandHost& host, MissionSlot& mission, Ship& target,
                     const ShipClass& ship_class) {
    if ((mission.flags_primary & kMissionEnergyTransfer) == 0) {
        Hud_ShowBoardNotice(game, kTextRescued);
    } else {
        Hud_SetStatusMessage(game,
                             ship_class.name + ":  " + Str_MessageOrDefault(kTextEnergyTransfer, "Energy transfer complete") +
                                 ", " + game.player->ship_name + ".",
                             kStatusSteps);
    }
    PlaySound(host, kSuccessSound, kSuccessPriority);
    if (mission.ships_boarded < INT16_MAX) {
        ++mission.ships_boarded;
    }
    target.ai_maneuver_timer = kRescuedManeuverWait;
    // Marked here already because the ship of a failed mission can still go on to an offer, and a
    // declined offer returns before the mark at the end of Player_BoardTarget.
    target.boarded_target_latch = true;
    Ship_ForgetAsTarget(game, target.ship_instance_id);
}

void RejoinEscort(GameState& game, const BoardCommandHost& host, Ship& target, const ShipClass& ship_class) {
    // Read before the hint is reset below, as it decides whether the escort counts as hired.
    const std::int16_t hint = target.fleet_recovery_hint;
    target.ai_behavior_code = AiCode(AiBehavior::Escort);
    target.squad_leader_ship_slot = 0;
    target.boarded_target_latch = false;
    target.hired_escort = hint == kHintHiredEscort;
    target.fleet_recovery_hint = -1;
    // One point above the disabled share: 300 maximum armour and a third give about 101. Maximum
    // armour comes from Ship_GetMaxArmor, not straight from the class.
    target.armor = Ship_GetMaxArmor(game, target) * DisabledShare(ship_class) + 1.0f;
    target.ResetAiState();
    // The escort's share of the cargo comes home once: the share is emptied, so boarding the same
    // escort again adds nothing, and a hold stops at the largest count it can keep.
    for (std::size_t i = 0; i < game.bins.size(); ++i) {
        // Added as int so the sum cannot overflow 16 bits: 32000 and 1000 give 33000, which is
        // then held at 32767.
        const int sum = static_cast<int>(game.bins[i]) + static_cast<int>(target.cargo_share[i]);
        game.bins[i] = static_cast<std::int16_t>(std::clamp(sum, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
        target.cargo_share[i] = 0;
    }
    Boarding_MarkPlayerStatsStale(game);
    PlaySound(host, kSuccessSound, kSuccessPriority);
    Hud_ShowBoardNotice(game, kTextEscortRejoins);
}

// Serves both a fighter coming home and a ship newly taken into the bay; the caller picks the
// message. The ship's new role, zero shield and full armour are set before Ship_DockFighter
// receives it.
void RecoverFighter(GameState& game, const BoardCommandHost& host, Ship& target, int message) {
    target.fleet_recovery_hint = -1;
    target.ai_behavior_code = AiCode(AiBehavior::CarriedFighter);
    target.squad_leader_ship_slot = 0;
    target.shield = 0.0f;
    target.armor = Ship_GetMaxArmor(game, target);
    target.ai_secondary_target_slot = -1;
    Ship_DockFighter(game, target);
    PlaySound(host, kSuccessSound, kSuccessPriority);
    Hud_ShowBoardNotice(game, message);
}

void Plunder(const BoardCommandHost& host) {
    if (host.play_boarding_sound) {
        host.play_boarding_sound();
    }
    if (host.run_plunder_window) {
        host.run_plunder_window();
    }
}

// Differs from Plunder in reporting the aggression first; ships whose personality has a linked
// mission are plundered without that report.
void ReportAndPlunder(GameState& game, const BoardCommandHost& host, Ship& target) {
    Ship_ReportAggression(game, target, false);
    Plunder(host);
}

// The personality's offer of its linked mission: false when it was not accepted (the ship stays
// boardable and nothing else happens).
bool OfferLinkedMission(GameState& game, const BoardCommandHost& host, int slot, Personality& personality) {
    // Set before the availability check and the offer, so both run with the offering ship known.
    // On a true result they stay set, and Player_BoardTarget clears them.
    game.mission_offer_in_space = true;
    game.offering_ship_slot = static_cast<std::int16_t>(slot);
    const std::int16_t mission = personality.index_48;
    // A mission that cannot be offered turns the boarding into an ordinary plunder, and the ship
    // then counts as boarded.
    if (!Mission_IsShipOfferAvailable(game, mission, true, true)) {
        Plunder(host);
        return true;
    }
    if (host.play_boarding_sound) {
        host.play_boarding_sound();
    }
    // With no offer callback the mission counts as not accepted.
    const MissionOfferResult result =
        host.run_mission_offer ? host.run_mission_offer(mission) : MissionOfferResult::NotAccepted;
    // Done whatever the player answered, so a declined offer uses up a one-time personality as
    // well.
    if ((Personality_Flags(personality) & kPersonalityOffersOnce) != 0) {
        personality.loaded = false;
    }
    // Cleared here because the caller returns at once on false and does not reach its own
    // clearing.
    if (result != MissionOfferResult::Accepted) {
        game.mission_offer_in_space = false;
        game.offering_ship_slot = -1;
        return false;
    }
    return true;
}

// What boarding does with the ship; false when nothing more follows (a declined offer).
bool RunOutcome(GameState& game, const BoardCommandHost& host, int slot, Ship& target, const ShipClass& ship_class) {
    // Decides in order: personality or none, then linked mission or none, then whether it offers
    // on boarding. Within these, a recovery the player has room for comes before plunder.
    const bool plain = IsPlain(game, target);
    if (plain && !IsSpecialPersonality(target)) {
        const bool bay = Player_FighterBayHasRoom(game, target.ship_class_id, -1, -1);
        const std::int16_t hint = target.fleet_recovery_hint;
        // Stays null for a negative slot and for one past the end of the table, and both are
        // treated as a ship without a personality.
        Personality* personality = nullptr;
        if (target.pers_def_slot >= 0 &&
            static_cast<std::size_t>(target.pers_def_slot) < game.scenario.personalities.size()) {
            personality = &game.scenario.personalities[static_cast<std::size_t>(target.pers_def_slot)];
        }
        if (personality == nullptr) {
            // Escort room matters for hints from 1, bay room for 0 and -1. A hired escort met with
            // no escort room left is plundered even when the bay has space.
            if (hint >= kHintHiredEscort && Player_HasEscortRoom(game)) {
                RejoinEscort(game, host, target, ship_class);
            } else if (bay && hint == kHintFighter) {
                RecoverFighter(game, host, target, kTextFighterReturns);
            } else if (bay && hint == -1) {
                RecoverFighter(game, host, target, kTextTakenIntoBay);
            } else {
                ReportAndPlunder(game, host, target);
            }
            return true;
        }
        // A ship with a personality can come back as a fighter, but it is not newly taken into the
        // bay and does not rejoin as an escort.
        if (personality->index_48 == -1) {
            if (bay && hint == kHintFighter) {
                RecoverFighter(game, host, target, kTextFighterReturns);
            } else {
                ReportAndPlunder(game, host, target);
            }
            return true;
        }
        if ((Personality_Flags(*personality) & kPersonalityOffersOnBoarding) == 0) {
            if (bay && hint == kHintFighter) {
                RecoverFighter(game, host, target, kTextFighterReturns);
            } else {
                Plunder(host);
            }
            return true;
        }
        return OfferLinkedMission(game, host, slot, *personality);
    }
    // Reached by special personalities and by ships of missions that have not failed. The mission
    // ships had their cargo or rescue step in Player_BoardTarget, so nothing more is done for them
    // here.
    if (target.mission_fleet_slot == -1) {
        ReportAndPlunder(game, host, target);
    }
    return true;
}

}  // namespace

BoardSpriteSize Board_TargetSpriteSize(std::int16_t ship_class_id) {
    // Added as int, so class 32767 gives 32895 and is caught by the range check instead of
    // wrapping to a negative id.
    const int id = ship_class_id + kFirstClassId;
    if (ship_class_id < 0 || id > INT16_MAX) {
        return {};
    }
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kResTypeShan, static_cast<std::int16_t>(id));
    // The words at bytes 6 and 8 are read without a bounds check, so the parse has to succeed
    // first.
    if (!bytes || !ShipAnimation_Parse(*bytes).valid) {
        return {};
    }
    return {ReadU16(*bytes, 6), ReadU16(*bytes, 8)};
}

bool Board_HeadingsLineUp(float player_heading, float target_heading) {
    // Each heading is cut to whole degrees before subtracting. Headings of 350 and 10 give 340,
    // which reduces to -20 and lines up.
    const int d = static_cast<int>(player_heading * kDegreesPerRadian) - static_cast<int>(target_heading * kDegreesPerRadian);
    if (std::abs(ReduceDegrees(d)) <= kHeadingTolerance) {
        return true;
    }
    // The same test against the opposite direction: headings of 0 and 180 give -180, then -360,
    // which reduces to 0.
    return std::abs(ReduceDegrees(d - 180)) <= kHeadingTolerance;
}

std::string Board_MissionPickupText(const GameState& game, int commodity) {
    std::string text = Str_MessageOrDefault(kTextRetrieved, "You retrieved ") + " ";
    const std::string name = Commodity_LowerCaseName(game, commodity);
    // A leading star means the name takes no article: "*food" is shown as "food", while "food"
    // becomes "the food".
    if (!name.empty() && name.front() == '*') {
        text += name.substr(1);
    } else {
        text += Str_MessageOrDefault(kTextArticle, "the") + " " + name;
    }
    return text + " " + Str_MessageOrDefault(kTextFromShip, "from this ship.");
}

// Each check returns early, and a ship is marked as boarded at the end, once its outcome has run.
// A new check that refuses belongs before the velocity change, so that a refusal leaves the
// player's motion alone.
void Player_BoardTarget(GameState& game, const BoardCommandHost& host) {
    if (game.player == nullptr) {
        return;
    }
    Ship& player = *game.player;
    const int slot = player.primary_target_ship_slot;
    if (slot == -1 || Ship_IsCloaked(player)) {
        return;
    }
    // Keeps the index into the ship table in range; slot 0 is not accepted as a target.
    if (slot < 1 || slot >= static_cast<int>(kShipSlotCount)) {
        return;
    }
    Ship& target = game.ships[static_cast<std::size_t>(slot)];
    const int class_id = target.ship_class_id + kFirstClassId;
    const ShipClass* found = class_id >= INT16_MIN && class_id <= INT16_MAX
                                 ? Scenario_FindShipClass(game.scenario, static_cast<std::int16_t>(class_id))
                                 : nullptr;
    if (found == nullptr) {
        return;
    }
    const ShipClass& ship_class = *found;

    // Boardable: not yet boarded (a former escort or fighter of the player's may be boarded again),
    // disabled, here, not the all-seeing ship, and the player still alive.
    const bool latch_ok =
        !target.boarded_target_latch || (target.mission_fleet_slot == -1 && target.fleet_recovery_hint >= 0);
    // Kept in a variable because the refusal log reports the same value that the decision used.
    const bool disabled = Ship_IsDisabled(game, target);
    const bool same_system = target.current_system_id == player.current_system_id;
    const bool player_destroyed = Ship_IsDestroyed(player);
    if (!latch_ok || !disabled || !target.in_use || !same_system || target.pers_def_slot == kAllSeeing ||
        player_destroyed) {
        DenyNotBoardable(game, host, slot, target, &ship_class, disabled, player_destroyed);
        return;
    }
    // Each axis is tested alone: differences of 0.5 and 0.5 pass, although together they make
    // about 0.71.
    if (std::fabs(target.vel_x - player.vel_x) > kMaxRelativeSpeed ||
        std::fabs(target.vel_y - player.vel_y) > kMaxRelativeSpeed) {
        Refuse(game, host, kTextTooFast);
        return;
    }
    const BoardSpriteSize size = Board_TargetSpriteSize(target.ship_class_id);
    // The player must be within half the sprite of the target's centre: a sprite 60 wide allows 30
    // to either side.
    if (std::fabs(target.pos_x - player.pos_x) > static_cast<float>(size.width) * 0.5f ||
        std::fabs(target.pos_y - player.pos_y) > static_cast<float>(size.height) * 0.5f) {
        Refuse(game, host, kTextTooFar);
        return;
    }
    if (!Board_HeadingsLineUp(player.heading, target.heading)) {
        return;
    }

    // A failed mission that is still active passes this test too; its ship gets the mission step
    // and is then boarded as a plain one.
    if (IsMissionSlot(target.mission_fleet_slot) &&
        game.mission_status[static_cast<std::size_t>(target.mission_fleet_slot)].active) {
        MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(target.mission_fleet_slot)];
        if (mission.pickup_mode == kPickupByBoarding) {
            if (!PickUpMissionCargo(game, host, mission)) {
                // The ship is left unmarked, so the player can make room and board it again.
                return;
            }
        } else if ((mission.ship_goal == 2 || mission.ship_goal == 5) &&
                   (mission.flags_primary & kMissionOneShipSpecial) != 0 && mission.ship_count == 1) {
            BoardRescueShip(game, host, mission, target, ship_class);
        }
    }

    // The condition on the slot lets ships tied to a mission through whatever their crew.
    if (target.mission_fleet_slot == -1 && ship_class.crew < 1) {
        Log_Info("board: target slot {} ({}) denied — crew 0", slot, ship_class.name);
        Refuse(game, host, kTextRefused);
        return;
    }

    // The player takes on the target's velocity once every refusal is behind, so the two ships
    // drift together.
    player.vel_x = target.vel_x;
    player.vel_y = target.vel_y;

    // The crime is applied before the outcome is known, so it also stands when the player goes on
    // to decline an offer.
    if (!IsSpecialPersonality(target) && IsPlain(game, target)) {
        Government_ApplyPlayerCrime(game, player.current_system_id, target.government_id, CrimeType::Boarding,
                                    target.mission_fleet_slot);
    }

    // After a declined offer the mark below is not set, so the ship can be boarded again.
    if (!RunOutcome(game, host, slot, target, ship_class)) {
        return;
    }

    // Ends the offer state left by OfferLinkedMission after an accepted mission or one that was
    // not available.
    if (game.mission_offer_in_space) {
        game.mission_offer_in_space = false;
        game.offering_ship_slot = -1;
    }
    // From now on the boardable check refuses this ship, unless it belongs to no mission and its
    // recovery hint is 0 or more.
    target.boarded_target_latch = true;
    Ship_ForgetAsTarget(game, target.ship_instance_id);
}

}  // namespace game
