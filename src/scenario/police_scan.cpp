// The police scan and its messages.
#include "scenario/police_scan.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "flight/hyperspace_jump.hpp"
#include "missions/mission_events.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/legal_record.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Lets a patrolling ship search the player for what its government forbids, and punishes what it
// finds. A chain of early exits first decides whether a scan happens at all. Mission cargo is then
// checked, followed by either special commodities or outfits, chosen by two flags in
// `player_cargo_flags`. A find turns the scanner on the player and posts an alert, with the fine
// worked into its text where one is charged. Forbidden means that the item's scan mask shares a
// bit with the government's.
constexpr float kScanRange = 100.0f;  // on each axis: the scan covers a square
constexpr int kScanChanceDraw = 100;
constexpr int kScanChanceLimit = 75;  // a draw above it lets the player pass this time

constexpr std::uint16_t kMissionFailsWhenScanned = 0x0020;
// Tested in the mission status, whereas the fail-when-scanned bit above is tested in the mission
// record.
constexpr std::uint16_t kMissionNotListed = 0x0400;

constexpr std::int16_t kAlertMissionFailed = 152;
constexpr std::int16_t kAlertFine = 164;

// Entries of the game's message list that the scan messages are made of.
constexpr std::uint16_t kMissionFailedText = 286;
constexpr std::uint16_t kScanOutfitOpening = 375;
constexpr std::uint16_t kScanCargoOpening = 376;
constexpr std::uint16_t kScanMissionCargoWords = 377;
constexpr std::uint16_t kScanCargoClosing = 378;
constexpr std::uint16_t kScanClosing = 379;
constexpr std::uint16_t kFineAmountLead = 380;
constexpr std::uint16_t kArticleText = 393;
constexpr std::uint16_t kArticleBeforeVowelText = 394;

// Both behaviour codes qualify; a ship with another one never scans.
bool IsPatrol(const Ship& ship) {
    return ship.ai_behavior_code == AiCode(AiBehavior::Warship) || ship.ai_behavior_code == AiCode(AiBehavior::Patrol);
}

// Slot 0 stands for the player's ship, and -1 leaves no secondary target.
void TurnOnPlayer(Ship& scanner) {
    scanner.primary_target_ship_slot = 0;
    scanner.ai_secondary_target_slot = -1;
    scanner.ai_state_code = AiCode(AiState::Attack);
}

// Appends the government's fine to the text and takes it from the player: a positive fine in
// credits, a negative one as a percentage; nothing for 0.
void ChargeFine(GameState& game, std::int16_t fine, std::string& text) {
    if (fine == 0) {
        return;
    }
    // A percentage is worked out from the credits held before the deduction, and the same amount
    // goes into the text and out of the account.
    const std::int32_t amount = fine > 0 ? fine : Law_PercentFine(fine, game.player->credits);
    Text_AppendCreditAmount(text, amount);
    Player_DeductCredits(game, amount);
}

bool StartsWithVowel(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    // The cast to unsigned char is needed because `tolower` is undefined for negative values,
    // which a plain char can hold for accented letters.
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    return first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
}

// Mission cargo the government forbids. A mission that fails when its cargo is found fails now;
// any other mission's cargo is fined. No crime either way.
void ScanMissionCargo(GameState& game, Ship& scanner, const Government& government) {
    // Stops at the first matching mission, so one scan punishes at most one of them.
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        MissionSlot& mission = game.mission_slots[slot];
        MissionSlotStatus& status = game.mission_status[slot];
        // A mission counts only while it is active, its cargo is aboard and its mask shares a bit
        // with the government's.
        if (!status.active || (mission.scan_mask & government.scan_mask) == 0 || !mission.carrying_resources ||
            mission.cargo_type_id == -1) {
            continue;
        }
        // A mission that has already failed does not fail twice; if it is still active with its
        // cargo aboard, it falls through to the fine.
        if ((mission.flags_primary & kMissionFailsWhenScanned) != 0 && !status.failed) {
            status.failed = true;
            // The mission fails either way; this bit only suppresses the message.
            if ((status.flags_primary & kMissionNotListed) == 0) {
                Hud_PostAlertMessage(game, Str_GameMessageText(kMissionFailedText), kAlertMissionFailed);
            }
            Mission_FailQuick(game, static_cast<std::int16_t>(slot));
            TurnOnPlayer(scanner);
            return;
        }
        // The sender is the mission's display name if it has one, else the scanner's class name.
        const std::string name =
            mission.ship_display_name.empty() ? Ship_ClassName(game, scanner) : mission.ship_display_name;
        std::string text = Scan_MessagePrefix(game, name) + Str_GameMessageText(kScanCargoOpening) + " " +
                           Str_GameMessageText(kScanMissionCargoWords) + " " + Str_GameMessageText(kScanCargoClosing) +
                           " " + Str_GameMessageText(kScanClosing) + ".";
        TurnOnPlayer(scanner);
        // Must come before the alert is posted, since it adds the fine to the text that is then
        // moved away.
        ChargeFine(game, government.scan_fine, text);
        Hud_PostAlertMessage(game, std::move(text), kAlertFine);
        return;
    }
}

// The first held special commodity the government forbids; -1 when none.
int FindIllegalJunk(const GameState& game, std::int16_t mask) {
    // The shorter of the two tables sets the bound, as the same index is used in both.
    const std::size_t count = std::min(game.junk.size(), game.scenario.junk_defs.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (game.junk[i] > 0 && (Junk_ScanMask(game.scenario.junk_defs[i]) & mask) != 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The first held outfit the government forbids; -1 when none.
int FindIllegalOutfit(const GameState& game, std::int16_t mask) {
    const std::size_t count = std::min(game.outfit_counts.size(), game.scenario.outfits.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A government with an empty mask forbids nothing, so the search then gives -1.
        if (game.outfit_counts[i] > 0 && (Outfit_ScanMask(game.scenario.outfits[i]) & mask) != 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

std::string Ship_ClassName(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    return ship_class != nullptr ? ship_class->name : std::string();
}

std::string Ship_CommName(const GameState& game, const Ship& ship) {
    // A ship tied to a personality goes by that name; the class name is the fallback.
    if (const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot)) {
        return personality->name;
    }
    return Ship_ClassName(game, ship);
}

std::string Scan_MessagePrefix(const GameState& game, std::string_view name) {
    // "Frigate" and a player's ship called "Comet" give "Frigate:  Comet, ", ready for the rest of
    // the sentence.
    std::string text(name);
    text += ":  ";
    text += game.player->ship_name;
    text += ", ";
    return text;
}

void Text_AppendCreditAmount(std::string& text, std::int32_t amount) {
    text += ' ';
    text += Str_GameMessageText(kFineAmountLead);
    text += ' ';
    text += Text_GroupThousands(std::to_string(amount));
    // An amount of 1 takes the singular, 2 and up the plural.
    text += amount < 2 ? " credit." : " credits.";
}

std::int32_t Law_PercentFine(std::int16_t fine, std::int32_t credits) {
    // The fine is negative, so the sign is turned. The factor 0.0001 gives the share in hundreds
    // of credits, which makes the fine a multiple of 100: -10 with 20000 credits gives 20
    // hundreds, so 2000.
    const double share = -static_cast<double>(fine) * static_cast<double>(credits) * 0.0001;
    const std::int32_t hundreds = Credits_FromDouble(share);
    // At least 1 credit is charged, even when the player has none and the share is 0.
    return std::max(Credits_Multiply(hundreds, 100), 1);
}

void Player_ScanForIllegalGoods(GameState& game, Ship& scanner, std::uint64_t /*failure_option*/) {
    if (!IsPatrol(scanner)) {
        return;
    }
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, scanner.government_id);
    // A government that sets no penalty for smuggling does not scan, not even for mission cargo.
    if (government == nullptr ||
        Government_CrimePenalty(game.scenario, scanner.government_id, CrimeType::Smuggling) == 0) {
        return;
    }
    Ship& player = *game.player;
    // The axes are tested separately, so a ship 80 away on both is in range although the straight
    // distance is about 113. Exactly 100 still counts.
    if (std::fabs(player.pos_x - scanner.pos_x) > kScanRange || std::fabs(player.pos_y - scanner.pos_y) > kScanRange ||
        !Ship_CanEngageUnderCloakRules(game, player, scanner)) {
        return;
    }
    // Draws of 0 to 75 let the scan go on; 76 to 99 end it, so about one scan in four comes to
    // nothing.
    if (Random_UniformBelow(game, kScanChanceDraw) > kScanChanceLimit) {
        return;
    }
    // A player already jumping out escapes the scan, unless the ship is disabled.
    if (player.hyperspace_jump_timer > 0.0f && !Ship_IsDisabled(game, player) && Player_IsJumpingOut(game)) {
        return;
    }

    const std::int16_t mask = government->scan_mask;
    // The result does not end the scan: forbidden goods found below are punished as well, so one
    // scan can bring two alerts.
    ScanMissionCargo(game, scanner, *government);

    const std::int16_t offended = scanner.government_id;
    if (game.player_cargo_flags[0]) {
        const int junk = FindIllegalJunk(game, mask);
        // The flag is set but nothing held matches this government's mask. The scan ends here
        // without looking at the outfits.
        if (junk < 0) {
            return;
        }
        Government_ApplyPlayerCrime(game, player.current_system_id, offended, CrimeType::Smuggling, -1);
        std::string text = Scan_MessagePrefix(game, Ship_CommName(game, scanner)) +
                           Str_GameMessageText(kScanCargoOpening) + " " +
                           game.scenario.junk_defs[static_cast<std::size_t>(junk)].name + " " +
                           Str_GameMessageText(kScanCargoClosing) + " " + Str_GameMessageText(kScanClosing) + ".";
        TurnOnPlayer(scanner);
        ChargeFine(game, government->scan_fine, text);
        Hud_PostAlertMessage(game, std::move(text), kAlertFine);
        // Cleared so that later scans do not punish the same goods again until the flag is set
        // anew; the next scan can then move on to the outfits.
        game.player_cargo_flags[0] = false;
        return;
    }
    if (!game.player_cargo_flags[1]) {
        return;
    }
    const int outfit_index = FindIllegalOutfit(game, mask);
    if (outfit_index < 0) {
        return;
    }
    Government_ApplyPlayerCrime(game, player.current_system_id, offended, CrimeType::Smuggling, -1);
    const Outfit& outfit = game.scenario.outfits[static_cast<std::size_t>(outfit_index)];
    std::string goods;
    // One copy is named with an article chosen by its first letter, several by the plural without
    // one.
    if (game.outfit_counts[static_cast<std::size_t>(outfit_index)] == 1) {
        const std::string& name = Outfit_LowerCaseName(outfit);
        goods = Str_GameMessageText(StartsWithVowel(name) ? kArticleBeforeVowelText : kArticleText) + " " + name;
    } else {
        goods = Outfit_LowerCasePlural(outfit);
    }
    std::string text = Scan_MessagePrefix(game, Ship_CommName(game, scanner)) +
                       Str_GameMessageText(kScanOutfitOpening) + " " + goods + " " + Str_GameMessageText(kScanClosing) +
                       ".";
    TurnOnPlayer(scanner);
    // Outfits are fined only by a fixed amount: a percentage fine is not charged for them.
    if (government->scan_fine > 0) {
        // With a fine of zero or below, the message goes out without an amount, but the crime and
        // the attack stand.
        ChargeFine(game, government->scan_fine, text);
    }
    Hud_PostAlertMessage(game, std::move(text), kAlertFine);
    // As with the commodities, outfits are left alone from now on until this flag is set again.
    game.player_cargo_flags[1] = false;
}

}  // namespace game
