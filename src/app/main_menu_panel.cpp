// The pilot panel's texts.
#include "app/main_menu_panel.hpp"

#include <array>
#include <cstddef>
#include <optional>

#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_text.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// The string list the panel's labels and fixed messages come from; the legal status and the combat
// rank have lists of their own.
constexpr std::int16_t kMessageList = 2002;
constexpr std::uint16_t kNoLegalStatusEntry = 396;
constexpr std::uint16_t kKilledEntry = 277;
constexpr std::int16_t kLegalStatusList = 134;
constexpr std::int16_t kCombatRankList = 138;

// Tested against the first flags word of a stellar; the next mask belongs to the second, so the
// two must not be combined.
constexpr std::int32_t kStellarUninhabited = 0x20;
constexpr std::uint16_t kStellarGateOrWormhole = 0x3000;
constexpr std::uint16_t kGovernmentNoLegalStatus = 0x01;
// These two lie above the 1..15 that MainMenu_LegalCategory yields and replace its result when the
// player holds stellars.
constexpr int kHeldWithNoneFreeCategory = 17;
constexpr int kHeldCategory = 16;

// The panel sits 384 pixels below where its coordinates were laid out.
constexpr float kPanelOffset = 384.0f;

// A missing entry becomes an empty string, which MainMenu_PilotPanelTexts leaves out of the panel.
std::string MessageText(std::uint16_t entry) {
    return Str_GetListEntry(kMessageList, entry).value_or(std::string());
}

// Folds an unknown id and a record that was not loaded into null, so callers need a single test.
const Stellar* ExistingStellar(const GameState& game, std::int16_t id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    return stellar != nullptr && stellar->loaded ? stellar : nullptr;
}

const Government* ExistingGovernment(const GameState& game, std::int16_t index) {
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, index);
    return government != nullptr && government->loaded ? government : nullptr;
}

// Either bit of the 0x3000 mask is enough to disqualify the stellar.
bool IsInhabitedPlace(const Stellar& stellar) {
    return (stellar.flags & kStellarUninhabited) == 0 && (stellar.flags2 & kStellarGateOrWormhole) == 0;
}

}  // namespace

// With tolerance 5, a record of -100 is below -5, -20 and -80 but not below -320, so it ends in
// category 5. A record of 100 reaches 20 and exceeds 80 but not 320, so it ends in category 12.
int MainMenu_LegalCategory(std::int16_t record, std::int16_t tolerance) {
    // Widened first, so the largest product, 4096 times a 16-bit tolerance, stays well inside 32
    // bits.
    const std::int32_t v = record;
    const std::int32_t t = tolerance;
    int category = 1;
    if (v > 0) {
        category = 10;
    } else if (v < 0) {
        // Each test that holds overrides the ones before it.
        category = 2;
        constexpr std::array<std::int32_t, 7> kCrimeFactors = {1, 4, 16, 64, 256, 1024, 4096};
        for (std::size_t i = 0; i < kCrimeFactors.size(); ++i) {
            if (v < -kCrimeFactors[i] * t) {
                category = 3 + static_cast<int>(i);
            }
        }
    }
    // This bound is inclusive, unlike the strict ones around it: with tolerance 5, a record of 19
    // stays at 10 and 20 gives 11.
    if (v >= 4 * t) {
        category = 11;
    }
    // Runs in rising order so that, for a positive tolerance, the last factor exceeded decides.
    constexpr std::array<std::int32_t, 4> kStandingFactors = {16, 64, 256, 1024};
    for (std::size_t i = 0; i < kStandingFactors.size(); ++i) {
        if (v > kStandingFactors[i] * t) {
            category = 12 + static_cast<int>(i);
        }
    }
    return category;
}

std::string MainMenu_LegalStatusText(const GameState& game, std::int16_t system) {
    const StarSystem* record = Table_AtIndex(game.scenario.systems, system);
    if (record == nullptr) {
        return {};
    }
    bool inhabited = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Stellar* stellar = ExistingStellar(game, record->stellars[i]);
        inhabited = inhabited || (stellar != nullptr && IsInhabitedPlace(*stellar));
    }
    // Leaves before the legal record is looked at, so the record has no influence in a system
    // without an inhabited place.
    if (!inhabited) {
        return MessageText(kNoLegalStatusEntry);
    }

    // A system without a loaded government borrows the crime tolerance of the first government in
    // the table, and uses 0 when the table is empty.
    const Government* government = ExistingGovernment(game, record->government);
    std::int16_t tolerance = 0;
    if (government != nullptr) {
        tolerance = government->crime_tol;
    } else if (!game.scenario.governments.empty()) {
        tolerance = game.scenario.governments.front().crime_tol;
    }
    const auto index = static_cast<std::size_t>(system);
    // A system beyond the end of the stored records counts as having a record of 0.
    const std::int16_t legal = index < game.legal_status.size() ? game.legal_status[index] : 0;
    int category = MainMenu_LegalCategory(legal, tolerance);

    int held = 0;
    int free = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Stellar* stellar = ExistingStellar(game, record->stellars[i]);
        // Only stellars that are present, inhabited and landable count, so a dead rock cannot keep
        // the player from holding all of them.
        if (stellar == nullptr || !stellar->present || (stellar->flags & kStellarUninhabited) != 0 ||
            !Stellar_IsLandable(*stellar)) {
            continue;
        }
        (stellar->dominated ? held : free) += 1;
    }
    // Holding any stellar overrides the record: one held and one free gives 16, two held and none
    // free gives 17.
    if (held > 0) {
        category = free == 0 ? kHeldWithNoneFreeCategory : kHeldCategory;
    }

    // Tested last, so this government flag wins even over held stellars.
    if (government != nullptr && (government->flags_primary & kGovernmentNoLegalStatus) != 0) {
        return MessageText(kNoLegalStatusEntry);
    }
    // Category c reads entry c + 1, so a clean record reads entry 2 and category 17 reads entry
    // 18.
    return Str_GetListEntry(kLegalStatusList, static_cast<std::uint16_t>(category + 1)).value_or(std::string());
}

std::string MainMenu_DeathLine(std::string_view pilot, std::string_view callsign) {
    std::string name(pilot);
    if (!callsign.empty()) {
        name += ' ';
        name += callsign;
    }
    if (name == "Jorvy") {
        return "Oh my God! They killed Jorvy!";
    }
    // The built-in words are used only when the list lacks the entry.
    return name + ' ' + Str_GetListEntry(kMessageList, kKilledEntry).value_or("has been killed");
}

// The player's ship must exist, as it is dereferenced unchecked; its class may be missing, which
// only empties the two class texts.
std::vector<PilotPanelText> MainMenu_PilotPanelTexts(const GameState& game) {
    const Ship& player = *game.player;
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, player.ship_class_id);
    const int rank = Player_CombatRatingLevel(game.combat_rating);

    struct Entry {
        std::uint16_t label_entry;  // 0: no label
        std::string_view label_fallback;
        float label_x;
        float label_baseline;
        std::string value;
        float value_x;
        float value_baseline;
    };
    // Rows stand in drawing order. Where a row has both texts, the value's baseline is 12 pixels
    // below its label's. The legal status label spans two rows, the first of which has no value,
    // and the class's extra text has no label.
    const Entry entries[] = {
        {251, "Pilot Name:", 322, 250, game.pilot, 327, 262},
        {255, "Ship Name:", 322, 286, player.ship_name, 327, 298},
        {256, "Ship Class:", 322, 322, ship_class != nullptr ? ship_class->name : std::string(), 327, 334},
        {0, {}, 327, 346, ship_class != nullptr ? ship_class->texts[4] : std::string(), 327, 346},
        {278, "Legal status in", 632, 250, std::string(), 632, 262},
        {279, "current system:", 637, 262, MainMenu_LegalStatusText(game, player.current_system_id), 637, 274},
        {254, "Combat Rating:", 632, 298,
         Str_GetListEntry(kCombatRankList, static_cast<std::uint16_t>(rank + 1)).value_or(std::string()), 637, 310},
        {252, "Current Date:", 632, 334, GameDate_Format(game.date, true, game.date_prefix, game.date_suffix), 637,
         346},
    };

    std::vector<PilotPanelText> texts;
    for (const Entry& entry : entries) {
        if (entry.label_entry != 0) {
            std::string label =
                Str_GetListEntry(kMessageList, entry.label_entry).value_or(std::string(entry.label_fallback));
            if (!label.empty()) {
                // The offset is added here once, so a baseline of 250 comes out as 634.
                texts.push_back({std::move(label), entry.label_x, entry.label_baseline + kPanelOffset, true});
            }
        }
        if (!entry.value.empty()) {
            texts.push_back({entry.value, entry.value_x, entry.value_baseline + kPanelOffset, false});
        }
    }
    return texts;
}

}  // namespace game
