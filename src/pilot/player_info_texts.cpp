// The player-info window's texts, from the game state and the data's string lists.
#include "pilot/player_info_texts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "flight/legal_status.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/system_knowledge.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// The HUD's commodity labels and mission cargo names: a 'STR ' per entry above these bases, else
// the list's entry.
constexpr std::int16_t kCommodityLabelList = 4003;
constexpr std::int16_t kCommodityLabelStringBase = 9400;
constexpr std::int16_t kInfoCargoNameList = 4002;
constexpr std::int16_t kInfoCargoNameStringBase = 9200;
// These labels carry their own colon, so the cargo text adds only a space before the tonnage.
constexpr std::array<const char*, 6> kCommodityFallbacks = {"Food:", "Ind:", "Med:", "LuxG:", "Met:", "Equ:"};
// Cargo types count from 0 and list entries from 1, so type 78 reads entry 79. Higher types are
// shown simply as "cargo".
constexpr std::int16_t kLastNamedCargoType = 78;

// This is 1/128 of a fuel unit; a remainder at or below it counts as an empty tank.
constexpr float kNoFuelThreshold = 0.0078125f;

std::string NotApplicable() {
    return PlayerInfo_Text(396, "N/A");
}

std::string Decimal(std::int64_t value) {
    return std::to_string(value);
}

// Halves go away from zero in both directions: 2.5 gives 3 and -2.5 gives -3.
std::int64_t RoundHalfAway(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

// A percentage limited to 0..100 with its sign, or N/A when the maximum does not apply.
std::string StatusPercent(float value, float maximum) {
    if (maximum <= 0.0f) {
        return NotApplicable();
    }
    // The limit is applied after rounding, so 130 of 100 shows 100%, a negative value shows 0%,
    // and 99.6 of 100 already shows 100%.
    return Decimal(std::clamp<std::int64_t>(Percent_Rounded(value, maximum), 0, 100)) + "%";
}

// Tests only the five lower-case ASCII vowels. A capital or accented first letter counts as no
// vowel, which is enough for the lower-case outfit names passed in.
bool StartsWithLowerVowel(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    switch (text.front()) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
            return true;
        default:
            return false;
    }
}

// The fallback is used both when the lookup finds nothing and when it finds an empty string, so a
// label is not left blank by an empty entry.
std::string ListEntryOr(std::int16_t list, std::uint16_t index, std::int16_t string_base, std::string_view fallback) {
    const std::optional<std::string> text = Str_GetStringOrListEntry(list, index, string_base);
    return text && !text->empty() ? *text : std::string(fallback);
}

// Changes only the ASCII letters a to z; text that starts with a digit, a capital or a byte of
// another encoding stays as it is.
void CapitalizeFirstInPlace(std::string& text) {
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    }
}

// The heading paragraph, two carriage returns and the body, capitalised as a whole. With an empty
// heading the text starts with the returns, and the body keeps its lower-case first letter.
std::string Page(const std::string& heading, const std::string& body) {
    std::string text;
    text.reserve(heading.size() + 2 + body.size());
    text += heading;
    text += kPlayerInfoParagraphBreak;
    text += kPlayerInfoParagraphBreak;
    text += body;
    CapitalizeFirstInPlace(text);
    return text;
}

void LogGeneralPageGapsOnce() {
    static bool logged = false;
    if (logged) {
        return;
    }
    logged = true;
    Log_Todo(
        "player-info: depleted/overcharged shield+armor value arms draw static pstrings 0056d17c/0056d174 "
        "(unidentified); drawing the clamped percent instead");
    Log_Todo("player-info: fleet-value and tribute tail block of the General page not ported");
}

}  // namespace

// Works on the digits as text and expects only digits after an optional minus sign. A comma goes
// in wherever the number of digits still to come is a multiple of three: "1234567" has 6 left at
// the second digit and 3 at the fifth, giving "1,234,567". The test for i > 0 keeps "123" from
// starting with a comma.
std::string Text_GroupThousands(std::string_view digits) {
    std::string out;
    if (!digits.empty() && digits.front() == '-') {
        // A minus sign is no digit: grouping it would give "-,123".
        out += '-';
        digits.remove_prefix(1);
    }
    const std::size_t n = digits.size();
    out.reserve(out.size() + n + n / 3);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

// The sign is handled in the text, so the most negative 32-bit value needs no negation that would
// overflow.
std::string Text_FormatThousands(std::int32_t value) {
    return Text_GroupThousands(std::to_string(value));
}

// Gives a level from 0 to 10: 0 without points, 1 for 1 to 99 points, and one more for each
// threshold reached. With 450 points the thresholds 100, 200 and 400 are met, so the level is 4.
// The thresholds are inclusive, so exactly 100 points give level 2.
int Player_CombatRatingLevel(std::int32_t points) {
    constexpr std::array<std::int32_t, 9> kThresholds = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600};
    int level = points > 0 ? 1 : 0;
    for (const std::int32_t threshold : kThresholds) {
        level += points >= threshold ? 1 : 0;
    }
    return level;
}

// The fallback is used, and the gap logged, only when the lookup returns no entry. An entry that
// is found but empty is returned as it is, unlike in ListEntryOr.
std::string PlayerInfo_Text(std::uint16_t entry, std::string_view fallback) {
    if (std::optional<std::string> text = Str_GetListEntry(kPlayerInfoStringList, entry)) {
        return std::move(*text);
    }
    Log_Todo("player-info: missing STR# 0x7d2 entry 0x{:x}", entry);
    return std::string(fallback);
}

// A base of zero or less gives 0 instead of a division by zero. The result is not limited, so 150
// of 100 gives 150; callers that need 0 to 100 must clamp it themselves.
std::int64_t Percent_Rounded(double a, double b) {
    if (b <= 0.0) {
        return 0;
    }
    return RoundHalfAway(100.0 * a / b);
}

std::string Text_CapitalizeFirst(std::string text) {
    CapitalizeFirstInPlace(text);
    return text;
}

// One item stands alone, two give "a and b", and three or more give "a, b, and c" with a comma
// before the "and". No items give an empty string.
std::string Text_JoinWithAnd(const std::vector<std::string>& items) {
    const std::size_t n = items.size();
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += items[i];
        if (i + 1 == n) {
            break;
        }
        if (n >= 3) {
            out += ',';
        }
        // True for the last item but one, so the word lands between the final two items; the space
        // after it is added below, as it is for each separator.
        if (i + 2 == n) {
            out += ' ';
            out += PlayerInfo_Text(392, "and");
        }
        out += ' ';
    }
    return out;
}

std::string PlayerInfo_CombatRatingText(const GameState& game) {
    // Levels run from 0 to 10 while list entries count from 1, so the names are read from entries
    // 1 to 11.
    const int entry = Player_CombatRatingLevel(game.combat_rating) + 1;
    if (std::optional<std::string> name = Str_GetListEntry(kCombatRankNameList, static_cast<std::uint16_t>(entry))) {
        return std::move(*name);
    }
    Log_Todo("player-info: missing combat-rank STR# 138 entry {}", entry);
    return NotApplicable();
}

// Returns pairs of outfit index and total count, either for the honours or for the ordinary
// outfits. The limit is the smallest of the three sizes, so each index below it is valid in both
// the outfit table and the counts.
std::vector<std::pair<std::int16_t, int>> PlayerInfo_CollectOutfits(const GameState& game, bool honours) {
    const std::vector<Outfit>& outfits = game.scenario.outfits;
    const std::size_t limit = std::min({outfits.size(), game.outfit_counts.size(), kPlayerInfoOutfitLimit});
    std::vector<int> totals(limit, 0);
    for (std::size_t i = 0; i < limit; ++i) {
        const Outfit& outfit = outfits[i];
        const int count = game.outfit_counts[i];
        const bool honour = (outfit.flags & kOutfitFlagHonour) != 0;
        // The honour flag is tested on each outfit itself, not on the first of its group. Outfits
        // without a lower-case name are left out of both lists.
        if (count <= 0 || Outfit_LowerCaseName(outfit).empty() || honour != honours) {
            continue;
        }
        // Outfits that share a short name are one item, counted under the first of them.
        const std::size_t group = outfit.group_index >= 0 && static_cast<std::size_t>(outfit.group_index) < i
                                      ? static_cast<std::size_t>(outfit.group_index)
                                      : i;
        // If outfit 9 points to group 5 and the player has 3 of it and 2 of outfit 5, entry 5 ends
        // up with 5. A group index that is negative or not below i is ignored, which also keeps
        // the write inside the totals.
        totals[group] += count;
    }
    std::vector<std::pair<std::int16_t, int>> list;
    for (std::size_t i = 0; i < limit; ++i) {
        if (totals[i] > 0) {
            list.emplace_back(static_cast<std::int16_t>(i), totals[i]);
        }
    }
    // The highest display order comes first. The list was built in index order and the sort is
    // stable, so outfits with equal order stay sorted by index.
    std::stable_sort(list.begin(), list.end(), [&outfits](const auto& a, const auto& b) {
        return outfits[static_cast<std::size_t>(a.first)].display_order >
               outfits[static_cast<std::size_t>(b.first)].display_order;
    });
    return list;
}

// An index outside the outfit table gives an empty phrase. The count picks the form: an article
// with the singular for 1, a number word with the plural for 2 and 3, and digits with the plural
// for the rest.
std::string PlayerInfo_OutfitPhrase(const GameState& game, std::int16_t outfit_index, int count) {
    const Outfit* outfit = Table_AtIndex(game.scenario.outfits, outfit_index);
    if (outfit == nullptr) {
        return {};
    }
    if (count == 1) {
        const std::string& singular = Outfit_LowerCaseName(*outfit);
        const bool vowel = StartsWithLowerVowel(singular);
        // Entry 394 is the article before a vowel, entry 393 the one before other letters.
        return PlayerInfo_Text(vowel ? 394 : 393, "a") + " " + singular;
    }
    std::string number;
    if (count == 2 || count == 3) {
        // The counts 2 and 3 read entries 30 and 31 of the word list; if an entry is missing, the
        // number is written in digits.
        number = Str_GetListEntry(kOutfitNumberWordList, static_cast<std::uint16_t>(count + 28)).value_or(Decimal(count));
    } else {
        number = Decimal(count);
    }
    return number + " " + Outfit_LowerCasePlural(*outfit);
}

// One jump takes 100 units of fuel. With 250 of 400 the percentage 62.5 rounds to 63 and the text
// is "63% 2 jumps plus maneuvering energy"; 300 of 400 gives "75% 3 jumps", and 50 of 400 gives
// "13% maneuvering energy only".
std::string PlayerInfo_EnergyStatus(float fuel, float capacity) {
    if (capacity <= 0.0f) {
        return NotApplicable();
    }
    std::string text = Decimal(Percent_Rounded(fuel, capacity));
    text += '%';
    // The fraction is dropped before the remainder is tested, so 200.4 units read as two jumps
    // with nothing left over.
    const double whole = std::trunc(static_cast<double>(fuel));
    const std::int64_t jumps = static_cast<std::int64_t>(std::trunc(static_cast<double>(fuel) / 100.0));
    const auto append_word = [&text](const std::string& word) {
        text += ' ';
        text += word;
    };
    if (jumps >= 1) {
        append_word(Decimal(jumps));
        append_word(jumps >= 2 ? PlayerInfo_Text(240, "jumps") : PlayerInfo_Text(239, "jump"));
        if (std::fmod(whole, 100.0) != 0.0) {
            append_word(PlayerInfo_Text(262, "plus"));
            append_word(PlayerInfo_Text(9, "maneuvering energy"));
        }
    } else if (fuel > kNoFuelThreshold) {
        // Reached with less than one jump of fuel but more than the threshold. Below that, the
        // text ends after the percentage.
        append_word(PlayerInfo_Text(9, "maneuvering energy"));
        append_word(PlayerInfo_Text(263, "only"));
    }
    return text;
}

// Each row has a left and a right pair of label and value. The first five rows fill both, row 5
// only the right pair and rows 6 to 8 only the left.
std::array<PlayerInfoRow, kPlayerInfoGeneralRows> PlayerInfo_BuildGeneralRows(GameState& game) {
    LogGeneralPageGapsOnce();
    const Ship& player = *game.player;
    const PlayerShipStats stats = Player_ComputeShipStats(game);
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, player.ship_class_id);
    const std::int16_t system_index = player.current_system_id;
    const StarSystem* system = Table_AtIndex(game.scenario.systems, system_index);

    std::array<PlayerInfoRow, kPlayerInfoGeneralRows> rows;

    std::string name = game.pilot;
    // The space is added only when both names are present, so a nickname alone does not start with
    // a blank.
    if (!game.nickname.empty()) {
        if (!name.empty()) {
            name += ' ';
        }
        name += game.nickname;
    }
    rows[0] = {PlayerInfo_Text(251, "Pilot Name:"), std::move(name), PlayerInfo_Text(255, "Ship Name:"),
               player.ship_name};

    rows[1] = {PlayerInfo_Text(252, "Current Date:"),
               GameDate_Format(game.date, true, game.date_prefix, game.date_suffix),
               PlayerInfo_Text(256, "Ship Class:"),
               ship_class != nullptr && !ship_class->name.empty() ? ship_class->name : std::string("?")};

    // The turn rate is shown at three times its stored value, so 10 reads as 30 deg/sec. A system
    // that cannot be found shows as "?".
    rows[2] = {PlayerInfo_Text(253, "System:"),
               system != nullptr && !system->name.empty() ? system->name : std::string("?"),
               PlayerInfo_Text(257, "Turn Rate:"),
               Decimal(RoundHalfAway(static_cast<double>(stats.turn_rate) * 3.0)) + PlayerInfo_Text(258, " deg/sec")};

    // The record is looked up only for an inhabited system; elsewhere, or with an invalid system
    // index, the row shows N/A.
    std::string legal = system != nullptr && System_IsInhabited(game, system_index)
                            ? System_GetLegalStatusText(game, system_index)
                            : NotApplicable();
    rows[3] = {PlayerInfo_Text(326, "Legal Status:"), std::move(legal), PlayerInfo_Text(259, "Accel Rate:"),
               Decimal(RoundHalfAway(static_cast<double>(stats.acceleration) * 0.25))};

    // The top speed includes the pilot's boost of half again; the row shows it without.
    double speed = ship_class != nullptr ? static_cast<double>(Ship_TopSpeed(game, player, *ship_class))
                                         : static_cast<double>(stats.top_speed) / 100.0;
    // Ship_TopSpeed works in hundredths of the shown figure, and the fallback was divided by 100
    // to match. A stats value of 300 thus becomes 3 and then 300 again, and with the boost in
    // effect the row shows 200.
    speed *= 100.0;
    if (!game.pilot_speed_bonus_off) {
        speed = speed * 2.0 / 3.0;
    }
    rows[4] = {PlayerInfo_Text(254, "Combat Rating:"), PlayerInfo_CombatRatingText(game),
               PlayerInfo_Text(260, "Max Speed:"), Decimal(RoundHalfAway(speed))};

    // The same list entry serves as the unit after amounts of money, so here it is capitalised and
    // given a colon to make it a label.
    rows[5].right_label = Text_CapitalizeFirst(PlayerInfo_Text(33, "credits")) + ":";
    rows[5].right_value = Text_FormatThousands(player.credits);

    rows[6].left_label = PlayerInfo_Text(12, "Shield Status:");
    rows[6].left_value = StatusPercent(player.shield, stats.max_shield);

    rows[7].left_label = PlayerInfo_Text(17, "Armor Status:");
    // The destroyed test comes first, so a destroyed ship shows the failure word whatever
    // percentage its armour would give.
    rows[7].left_value = Ship_IsDestroyed(player) ? PlayerInfo_Text(261, "Failed")
                                                  : StatusPercent(player.armor, stats.max_armor);

    rows[8].left_label = PlayerInfo_Text(8, "Energy Status:");
    rows[8].left_value = PlayerInfo_EnergyStatus(player.fuel_points, stats.fuel_capacity);
    return rows;
}

// Lists one paragraph for each kind of cargo: first the commodities, then the junk, then the cargo
// of active missions. An empty hold gives an empty string.
std::string PlayerInfo_BuildCargoText(const GameState& game) {
    std::vector<std::string> paragraphs;
    // The second limit keeps j inside the fallback labels even if the hold had more bins than
    // there are names.
    for (std::size_t j = 0; j < game.bins.size() && j < kCommodityFallbacks.size(); ++j) {
        if (game.bins[j] >= 1) {
            const auto index = static_cast<std::uint16_t>(j + 1);
            paragraphs.push_back(ListEntryOr(kCommodityLabelList, index, kCommodityLabelStringBase,
                                             kCommodityFallbacks[j]) +
                                 " " + Decimal(game.bins[j]));
        }
    }
    for (std::size_t k = 0; k < game.junk.size(); ++k) {
        if (game.junk[k] <= 0) {
            continue;
        }
        const JunkDef* junk = Table_AtIndex(game.scenario.junk_defs, static_cast<int>(k));
        // Prefers text_102, then the plain name. If both are empty or the definition is not found,
        // the line below shows "?" so that the tonnage is still listed.
        std::string name = junk != nullptr ? (junk->text_102.empty() ? junk->name : junk->text_102) : std::string();
        paragraphs.push_back((name.empty() ? std::string("?") : name) + ": " + Decimal(game.junk[k]));
    }
    for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
        const MissionSlot& mission = game.mission_slots[slot];
        // A negative cargo type or quantity means there is nothing to list. A quantity of 0
        // passes, so such a mission gets a line with 0, while commodities and junk need at least
        // 1.
        if (!game.mission_status[slot].active || !mission.carrying_resources || mission.cargo_type_id < 0 ||
            mission.cargo_qty_tons < 0) {
            continue;
        }
        const std::string name =
            mission.cargo_type_id <= kLastNamedCargoType
                ? ListEntryOr(kInfoCargoNameList, static_cast<std::uint16_t>(mission.cargo_type_id + 1),
                              kInfoCargoNameStringBase, "cargo")
                : std::string("cargo");
        paragraphs.push_back(name + ": " + Decimal(mission.cargo_qty_tons));
    }
    std::string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // The break goes before each paragraph except the first, so the text does not end with
        // one.
        if (i > 0) {
            text += kPlayerInfoParagraphBreak;
        }
        text += paragraphs[i];
    }
    return text;
}

// Honours are left out here, since the ranks text lists them. Without any ordinary outfits the
// result is empty, and the trade-in value is dropped with it.
std::string PlayerInfo_BuildExtrasText(const GameState& game) {
    const std::vector<std::pair<std::int16_t, int>> outfits = PlayerInfo_CollectOutfits(game, false);
    if (outfits.empty()) {
        return {};
    }
    std::vector<std::string> phrases;
    phrases.reserve(outfits.size());
    for (const auto& [index, count] : outfits) {
        phrases.push_back(PlayerInfo_OutfitPhrase(game, index, count));
    }
    std::string body = Text_JoinWithAnd(phrases) + ".";
    const std::int32_t resale = Player_ShipResaleValue(game);
    // A ship worth less than 1 credit gets no trade-in line, and the body then ends with the list.
    if (resale >= 1) {
        body += kPlayerInfoParagraphBreak;
        body += kPlayerInfoParagraphBreak;
        body += PlayerInfo_Text(273, "Ship trade-in value:") + " " + Text_FormatThousands(resale) + " " +
                PlayerInfo_Text(33, "credits");
        body += kPlayerInfoParagraphBreak;
    }
    return Page(PlayerInfo_Text(272, ""), body);
}

// Ranks come first, ordered by weight with the heaviest at the top, and the honours follow in the
// order of their own list. Ranks of equal weight keep their table order because the sort is
// stable.
std::string PlayerInfo_BuildRanksText(const GameState& game) {
    std::vector<std::size_t> ranks;
    for (std::size_t i = 0; i < game.scenario.ranks.size(); ++i) {
        const Rank& rank = game.scenario.ranks[i];
        // A rank must be held, loaded and named; a nameless one would leave a gap between two
        // commas.
        if (rank.held && rank.loaded && !rank.name.empty()) {
            ranks.push_back(i);
        }
    }
    std::stable_sort(ranks.begin(), ranks.end(), [&game](std::size_t a, std::size_t b) {
        return game.scenario.ranks[a].weight > game.scenario.ranks[b].weight;
    });
    std::vector<std::string> items;
    for (const std::size_t i : ranks) {
        items.push_back(game.scenario.ranks[i].name);
    }
    for (const auto& [index, count] : PlayerInfo_CollectOutfits(game, true)) {
        items.push_back(PlayerInfo_OutfitPhrase(game, index, count));
    }
    // This early return also protects the subtraction below, which would wrap around for an empty
    // list.
    if (items.empty()) {
        return {};
    }
    // Unlike the extras' join, a comma stands before "and" also with two items.
    const std::size_t last = items.size() - 1;
    std::string list;
    // Here appended counts the items written so far. With three items last is 2, which gives "a,
    // b, and c"; with two it is 1, which gives "a, and b". With one item last is 0, which appended
    // never equals, so no separator is written.
    for (std::size_t appended = 1; appended <= items.size(); ++appended) {
        list += items[appended - 1];
        if (appended < last) {
            list += ", ";
        } else if (appended == last) {
            list += ", ";
            list += PlayerInfo_Text(392, "and");
            list += ' ';
        }
    }
    return Page(PlayerInfo_Text(274, ""), list);
}

// Builds the texts of all the pages in one go from the current game state. Nothing is updated
// afterwards, so a change to the cargo, outfits or ranks needs a new call.
PlayerInfoPageTexts PlayerInfo_BuildPageTexts(GameState& game) {
    PlayerInfoPageTexts texts;
    texts.general = PlayerInfo_BuildGeneralRows(game);
    if (Player_HasAnyCargo(game)) {
        Log_Todo(
            "player-info: cargo summary text (commodity/junk names unmodelled) \u2014 page falls back to the "
            "draw-side cargo list");
        texts.cargo = PlayerInfo_BuildCargoText(game);
    }
    texts.extras = PlayerInfo_BuildExtrasText(game);
    texts.ranks = PlayerInfo_BuildRanksText(game);
    // Equal capacities count as the ship's own hold: entry 268 is used only when the fleet can
    // carry more than the ship alone.
    const bool own_hold_is_fleet_hold = Player_ShipCargoCapacity(game) >= Player_FleetCargoCapacity(game);
    // The three messages for empty pages are filled in every time, whether or not the matching
    // page has content.
    texts.cargo_empty = PlayerInfo_Text(own_hold_is_fleet_hold ? 269 : 268, "You don't have any cargo");
    texts.extras_empty = PlayerInfo_Text(270, "You don't have any extras on your ship");
    texts.ranks_empty = PlayerInfo_Text(271, "You don't have any ranks or honors");
    return texts;
}

}  // namespace game
