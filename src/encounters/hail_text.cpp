// The composed answers of friendly ships.
#include "encounters/hail_text.hpp"

#include <cstddef>
#include <optional>

#include "ai/ai_codes.hpp"
#include "core/string_lookup.hpp"
#include "landed/trade_market.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kMessageList = 2002;
constexpr std::int16_t kAnswerList = 3000;
constexpr std::int16_t kQuoteListBase = 7500;
constexpr std::int16_t kGovernmentListBase = 7000;
constexpr std::int16_t kPersonalityAnswerList = 7100;
constexpr int kPersonalityAnswerBase = 15000;
// Each government has ten string ids, five for peaceful ships and five for warships. Government 3
// with variant 2 reads 30 + 10010 + 2 = 10042 when peaceful and 10047 as a warship.
constexpr int kPeacefulGovernmentLineBase = 10010;
constexpr int kWarshipGovernmentLineBase = 10015;
constexpr std::int16_t kCommodityNameBase = 9100;
constexpr std::int16_t kCommodityNameList = 4001;
constexpr unsigned short kLastCommodity = 5;

// The hail flags hold two things: the top four bits say which kinds of answer are allowed, the
// lower twelve pick the quote list. 0x4005 allows only the own quote, from list 7505.
constexpr std::uint16_t kCategoryBits = 0xF000;
constexpr std::uint16_t kQuoteListMask = 0x0FFF;
constexpr std::uint16_t kPersonalityRumourFlag = 0x8000;

constexpr std::int32_t kStellarFlagLandable = 0x01;
constexpr std::int32_t kStellarFlagTrades = 0x02;
constexpr std::int32_t kStellarFlagStation = 0x10;
constexpr std::int32_t kStellarFlagUninhabited = 0x20;
// Every commodity's low price bit (0x10000000 >> 4i) and its high bit two places above.
constexpr std::uint32_t kLowPriceBits = 0x11111100;
// Gives 0x44444400. Each commodity has four bits, and the low and high bits have the values 1 and
// 4 within them, the same numbers as the two price levels below.
constexpr std::uint32_t kHighPriceBits = kLowPriceBits << 2;
constexpr std::int16_t kPriceLow = 1;
constexpr std::int16_t kPriceHigh = 4;
constexpr std::size_t kCommodityCount = 6;
constexpr int kTipTries = 100000;
constexpr std::int16_t kFirstStellarId = 128;
constexpr std::uint16_t kLastStellarIndex = 2047;

// A missing entry becomes an empty text, so the sentences below are still put together, with a gap
// in place of the words.
std::string Message(std::uint16_t entry) {
    return Str_GetListEntry(kMessageList, entry).value_or(std::string());
}

// 'STR ' id when the id is a resource id at all; an id past 32767 is absent, never a wrapped one.
std::optional<std::string> StringIfValid(int id) {
    if (id < 0 || id > 0x7FFF) {
        return std::nullopt;
    }
    return Str_GetString(static_cast<std::int16_t>(id));
}

// The range is checked before narrowing, so an outsized number counts as absent instead of
// wrapping to another list or entry. Entries count from 1.
std::optional<std::string> ListEntryIfValid(int list, int entry) {
    if (list < 0 || list > 0x7FFF || entry < 1 || entry > 0xFFFF) {
        return std::nullopt;
    }
    return Str_GetListEntry(static_cast<std::int16_t>(list), static_cast<std::uint16_t>(entry));
}

bool IsTipLevel(std::int16_t level) {
    return level == kPriceLow || level == kPriceHigh;
}

// Points into the scenario's stellar table, so it must be used before that table can change.
struct Tip {
    const Stellar* stellar = nullptr;
    std::size_t commodity = 0;
    std::int16_t level = 0;
};

// Draws a stellar and a commodity together until the pair has a low or high price, which makes all
// fitting pairs equally likely. The first scan avoids useless draws when no stellar qualifies and
// keeps an empty table away from the random call.
std::optional<Tip> FindTip(GameState& game) {
    const std::vector<Stellar>& stellars = game.scenario.stellars;
    bool any = false;
    for (const Stellar& stellar : stellars) {
        if (HailText_IsTipStellar(stellar)) {
            any = true;
            break;
        }
    }
    if (!any) {
        return std::nullopt;
    }
    const int count = static_cast<int>(stellars.size());
    for (int attempt = 0; attempt < kTipTries; ++attempt) {
        const Stellar& stellar = stellars[static_cast<std::size_t>(Random_UniformBelow(game, count))];
        if (!HailText_IsTipStellar(stellar)) {
            continue;
        }
        // A commodity with a medium price sends the loop back to draw a new stellar too. Retrying
        // only the commodity would favour stellars with few fitting prices.
        const auto commodity = static_cast<std::size_t>(Random_UniformBelow(game, static_cast<int>(kCommodityCount)));
        const std::int16_t level = Stellar_GetCommodityPriceLevel(stellar, commodity);
        if (IsTipLevel(level)) {
            return Tip{&stellar, commodity, level};
        }
    }
    // Stellars whose price bits only read as medium could keep the draws going for ever.
    for (const Stellar& stellar : stellars) {
        if (!HailText_IsTipStellar(stellar)) {
            continue;
        }
        for (std::size_t commodity = 0; commodity < kCommodityCount; ++commodity) {
            const std::int16_t level = Stellar_GetCommodityPriceLevel(stellar, commodity);
            if (IsTipLevel(level)) {
                return Tip{&stellar, commodity, level};
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> CommodityTip(GameState& game) {
    const std::optional<Tip> tip = FindTip(game);
    if (!tip) {
        return std::nullopt;
    }
    std::string text = tip->stellar->name;
    text += ' ';
    text += Message(176);
    text += ' ';
    text += Message(tip->level == kPriceLow ? 177 : 178);
    text += ' ';
    text += Commodity_DisplayName(static_cast<unsigned short>(tip->commodity));
    text += '.';
    return text;
}

// Counts the disasters with more than one day left, then draws one of them by its position in that
// group. With three candidates and a pick of 1, the second is chosen.
std::optional<std::string> DisasterRumour(GameState& game) {
    const std::vector<Disaster>& disasters = game.scenario.disasters;
    int candidates = 0;
    for (const Disaster& disaster : disasters) {
        candidates += disaster.days_left > 1 ? 1 : 0;
    }
    if (candidates == 0) {
        return std::nullopt;
    }
    int pick = Random_UniformBelow(game, candidates);
    const Disaster* chosen = nullptr;
    for (const Disaster& disaster : disasters) {
        // The countdown moves only on eligible disasters, because the left side is tested first.
        // Using the same condition as the count guarantees that one is chosen.
        if (disaster.days_left > 1 && pick-- == 0) {
            chosen = &disaster;
            break;
        }
    }
    // The unsigned cast lets one comparison reject both ends: a target of -1 becomes 65535 and
    // fails. Valid indices count from 0 and ids from 128, so index 5 is stellar 133.
    const auto index = static_cast<std::uint16_t>(chosen->target_stellar);
    if (index > kLastStellarIndex) {
        return std::nullopt;
    }
    const Stellar* stellar = Scenario_FindStellar(game.scenario, static_cast<std::int16_t>(index + kFirstStellarId));
    if (stellar == nullptr) {
        return std::nullopt;
    }
    std::string text = Message(179);
    text += ' ';
    text += Message((stellar->flags & kStellarFlagStation) != 0 ? 180 : 60);
    text += ' ';
    text += stellar->name;
    text += ", ";
    text += Message(181);
    text += ' ';
    text += Commodity_DisplayName(static_cast<unsigned short>(chosen->commodity));
    text += ' ';
    text += Message(static_cast<std::uint16_t>(182 + Random_UniformBelow(game, 3)));
    text += ' ';
    // Only the sign matters here; zero takes the same wording as a positive value.
    text += Message(chosen->value_4 < 0 ? 185 : 186);
    text += '.';
    return text;
}

std::optional<std::string> OwnQuote(GameState& game, std::uint16_t hail_flags) {
    const auto list = static_cast<std::int16_t>(kQuoteListBase + (hail_flags & kQuoteListMask));
    const int count = Str_CountListEntries(list);
    if (count == 0) {
        return std::nullopt;
    }
    // A roll of -1 (after a stellar hail) leaves -1 here and, like 0, allows only the first quote.
    const int allowed = game.arrival_roll % count;
    // The arrival roll limits how far into the list the draw may reach. With five quotes and a
    // roll of 7, allowed is 2 and the entry is one of 1 to 3, until the roll changes.
    const int entry = 1 + Random_UniformBelow(game, allowed + 1);
    std::optional<std::string> text = Str_GetListEntry(list, static_cast<std::uint16_t>(entry));
    if (!text || text->empty()) {
        return std::nullopt;
    }
    Text_ApplyConditionalBlocks(game, *text);
    return text;
}

std::optional<std::string> GovernmentLine(const Ship& ship, int g) {
    if (ship.government_id < 0) {
        return std::nullopt;
    }
    const bool peaceful = ship.ai_behavior_code < AiCode(AiBehavior::Warship);
    const int base = peaceful ? kPeacefulGovernmentLineBase : kWarshipGovernmentLineBase;
    // The fallback list keeps both groups in one list: entries 1 to 5 for peaceful ships, 6 to 10
    // for warships.
    const int entry = peaceful ? g + 1 : g + 6;
    if (std::optional<std::string> line = StringIfValid(10 * ship.government_id + base + g)) {
        return line;
    }
    return ListEntryIfValid(kGovernmentListBase + ship.government_id, entry);
}

}  // namespace

// Passing this test does not promise a usable price level, which is why FindTip also checks the
// level and limits its draws.
bool HailText_IsTipStellar(const Stellar& stellar) {
    const auto flags = static_cast<std::uint32_t>(stellar.flags);
    return stellar.present && (stellar.flags & (kStellarFlagLandable | kStellarFlagTrades)) != 0 &&
           (stellar.flags & kStellarFlagUninhabited) == 0 && (flags & (kLowPriceBits | kHighPriceBits)) != 0;
}

std::string HailText_Compose(GameState& game, const Ship& ship, short greeting_variant) {
    const int g = greeting_variant;
    std::string text = Message(175);

    std::optional<HailTextCategory> category;
    std::uint16_t hail_flags = 0;
    if (const DudeDef* dude = Table_AtIndex(game.scenario.dude_defs, ship.dude_index)) {
        hail_flags = static_cast<std::uint16_t>(dude->value_6);
        if ((hail_flags & kCategoryBits) != 0) {
            unsigned k = 0;
            do {
                // Takes the top two bits of a 32-bit draw, 0 to 3, and repeats until that kind is
                // allowed, so allowed kinds are equally likely: 0x5000 gives 0 or 2. The test
                // above guarantees at least one set bit; without it the loop would never end.
                k = static_cast<unsigned>(game.random() >> 30);
            } while ((hail_flags & (0x1000u << k)) == 0);
            category = static_cast<HailTextCategory>(k);
        }
    }
    const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
    // Overrides the category drawn from the dude, or supplies one where there was none. As
    // value_44 is -1 here, the personality's own answer further down cannot apply.
    if (personality != nullptr && (static_cast<std::uint16_t>(personality->value_50) & kPersonalityRumourFlag) != 0 &&
        personality->value_44 == -1) {
        category = HailTextCategory::DisasterRumour;
    }

    std::optional<std::string> answer;
    if (category.has_value()) {
        switch (*category) {
            case HailTextCategory::CommodityTip:
                answer = CommodityTip(game);
                break;
            case HailTextCategory::DisasterRumour:
                answer = DisasterRumour(game);
                break;
            case HailTextCategory::OwnQuote:
                answer = OwnQuote(game, hail_flags);
                break;
            case HailTextCategory::GovernmentText:
                answer = GovernmentLine(ship, g);
                break;
        }
    }
    if (answer.has_value()) {
        text = std::move(*answer);
    }

    // The length test must come first, as it protects the two character reads. Texts that are too
    // short or have an asterisk in the first two places give way to entry 46 to 50, by variant; if
    // that entry is missing, the text stays.
    if (text.size() < 3 || text[0] == '*' || text[1] == '*') {
        if (std::optional<std::string> replacement = ListEntryIfValid(kAnswerList, g + 46)) {
            text = std::move(*replacement);
        }
    }
    // Checked last so that a personality's own answer beats all others. The single string is
    // preferred to the list entry: value 7 tries string 15007, then entry 7 of the list.
    if (personality != nullptr && personality->value_44 > 0) {
        const int id = personality->value_44;
        if (std::optional<std::string> own = StringIfValid(kPersonalityAnswerBase + id)) {
            return std::move(*own);
        }
        if (std::optional<std::string> own = ListEntryIfValid(kPersonalityAnswerList, id)) {
            return std::move(*own);
        }
    }
    return text;
}

// Commodities count from 0 and list entries from 1, so commodity 5 is entry 6.
std::string Commodity_DisplayName(unsigned short commodity) {
    if (commodity > kLastCommodity) {
        return "?";
    }
    return Str_GetStringOrListEntry(kCommodityNameList, static_cast<std::uint16_t>(commodity + 1), kCommodityNameBase)
        .value_or("?");
}

}  // namespace game
