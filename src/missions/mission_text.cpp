// Dates in the data's wording, and token expansion.
#include "missions/mission_text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/log.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_targets.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_ranks.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Turns stored mission text and game dates into the strings shown to the player.
// Mission_LoadDialogText drives the main path: it loads a description, lets
// Text_ApplyConditionalBlocks settle the brace blocks, then has Text_ExpandTokens fill in the
// angle-bracket tokens. Text_ExpandTokens gathers the mission's values from a definition's
// resolved targets or from an active slot, then runs the replacements in a fixed order through one
// TokenExpansion, which holds the text and a lasting stop flag. Government rank tags come last and
// are skipped once that flag is set. Definition mode reads mission_def_state, so
// Mission_ResolveDefinitionTargets has to fill that entry beforehand.
constexpr int kFirstAlternateMonthEntry = 12;  // added to the month for the alternate names
// With the number held at 100000, the next step reaches about one million at most, so a long run
// of digits cannot wrap a 32-bit value back to a valid bit number.
constexpr std::uint32_t kBlockNumberCap = 100000;

// The entry of the date list that holds the ordinal ending of `day`.
std::uint16_t OrdinalEntry(int day) {
    const int last_digit = day % 10;
    const int last_two = day % 100;
    // The teens are tested before the last digit, since 11, 12 and 13 would otherwise take the
    // endings of 1, 2 and 3. Day 21 gives entry 25, while day 11 gives entry 28.
    if (last_two >= 11 && last_two <= 13) {
        return 28;
    }
    switch (last_digit) {
        case 1:
            return 25;
        case 2:
            return 26;
        case 3:
            return 27;
        default:
            return 28;
    }
}

void AppendDateEntry(std::string& out, int entry) {
    // The range is checked before the cast to 16 bits, where 65537 would wrap to entry 1. An entry
    // out of range or absent from the list adds nothing, so the rest of the date still prints.
    if (entry < 1 || entry > 0xFFFF) {
        return;
    }
    if (const std::optional<std::string> text = Str_GetListEntry(kDateTextListId, static_cast<std::uint16_t>(entry))) {
        out += *text;
    }
}

// Copies (into `out`, when given) or skips the quoted text that starts at `i`, just after its opening
// quote, and leaves `i` past its closing quote. A backslash is dropped and the byte after it cannot
// close the text; that byte is otherwise read as usual, so a second backslash escapes the next one.
void TakeQuoted(const std::string& text, std::size_t& i, std::string* out) {
    bool escaped = false;
    // Text that ends without a closing quote keeps what was copied so far and leaves `i` at the
    // end, which also ends the caller's loops.
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '\\') {
            escaped = true;
            continue;
        }
        if (c == '"' && !escaped) {
            return;
        }
        escaped = false;
        if (out != nullptr) {
            out->push_back(c);
        }
    }
}

// Moves `i` past the next byte `stop`, or to the end.
void SkipPast(const std::string& text, std::size_t& i, char stop) {
    while (i < text.size() && text[i] != stop) {
        ++i;
    }
    if (i < text.size()) {
        ++i;
    }
}

// The block's head after '{': its letter, number and inversion, giving the block's truth. Empty when
// the text ends first.
std::optional<bool> ReadBlockHead(const GameState& game, const std::string& text, std::size_t& i) {
    bool invert = false;
    while (i < text.size()) {
        const char letter = text[i++];
        if (letter == '!') {
            // Sets the flag instead of toggling it, so "!!" inverts just like "!".
            invert = true;
            continue;
        }
        if (letter == 'G' || letter == 'g') {
            // Returns right after the letter. Digits that follow are left for the caller, which
            // passes over them while looking for the opening quote.
            return (game.gender_operand != 0) != invert;
        }
        if (letter == 'B' || letter == 'b' || letter == 'P' || letter == 'p') {
            // The number saturates: digits past any valid bit number only keep it out of range.
            std::uint32_t number = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                number =
                    std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(text[i] - '0'), kBlockNumberCap);
                ++i;
            }
            // P holds whatever its number is, but its digits were still consumed above. For B the
            // range test comes first, so ControlBit_Test receives valid bit numbers alone; a B
            // without digits tests bit 0.
            const bool truth = (letter == 'P' || letter == 'p') ||
                               (number < kControlBitCount && ControlBit_Test(game, static_cast<int>(number)));
            return truth != invert;
        }
        // Anything else is passed over while the letter is awaited.
    }
    return std::nullopt;
}

}  // namespace

// Rebuilds the text in one pass, copying plain bytes and replacing each block with the quoted text
// its head selects. With bit 5 set, `{b5 "yes" "no"}` gives `yes`: the head is true, the first
// text is copied, and the rest is passed over up to the brace. With the bit clear the first text
// is skipped and `no` is copied.
void Text_ApplyConditionalBlocks(const GameState& game, std::string& text) {
    if (text.find('{') == std::string::npos) {
        return;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        const std::optional<bool> truth = ReadBlockHead(game, text, i);
        if (!truth) {
            // A block cut off before its head or its first quote drops the remaining text; what
            // was built up to the opening brace is kept.
            break;
        }
        while (i < text.size() && text[i] != '"') {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        ++i;
        // A false block still walks its first text with a null output, so escapes are honoured and
        // `i` lands just past the right closing quote.
        TakeQuoted(text, i, *truth ? &out : nullptr);
        if (!*truth) {
            // Without a second text the block ends at its brace with nothing.
            while (i < text.size() && text[i] != '"' && text[i] != '}') {
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                ++i;
                TakeQuoted(text, i, &out);
            }
        }
        SkipPast(text, i, '}');
    }
    text = std::move(out);
}

// Takes the month as a list entry rather than a month number, so the caller picks the set of
// names. No space is put after the prefix or before the suffix; they must bring their own.
std::string GameDate_FormatWithMonthIndex(const GameDate& date, int month_entry, std::string_view prefix,
                                          std::string_view suffix) {
    std::string out(prefix);
    AppendDateEntry(out, month_entry);
    out += ' ';
    out += fmt::format("{}", date.day);
    AppendDateEntry(out, OrdinalEntry(date.day));
    out += ", ";
    out += fmt::format("{}", date.year);
    out += suffix;
    return out;
}

std::string GameDate_Format(const GameDate& date, bool alternate_month_names, std::string_view prefix,
                            std::string_view suffix) {
    // Entries 1 to 12 hold the usual month names and 13 to 24 the alternates, so month 3 reads
    // entry 3 or entry 15.
    const int month_entry = date.month + (alternate_month_names ? kFirstAlternateMonthEntry : 0);
    return GameDate_FormatWithMonthIndex(date, month_entry, prefix, suffix);
}

namespace {

constexpr std::string_view kRegionName = "Kal Tesk Halden";
constexpr std::string_view kFallbackRankTitle = "captain";
constexpr int kFirstGovernmentTag = 128;
// Tags 128 to 383 stand for government indexes 0 to 255.
constexpr int kLastGovernmentTag = 383;
constexpr int kCargoTypeCount = 256;
constexpr std::int32_t kPriceBase = -50000;    // rewards below it are prices
constexpr std::int32_t kPercentBase = -40000;  // -40001..-40035 pay that percent of the credits
constexpr std::int32_t kLargestPercentCode = -40035;

// The values the tokens of one mission read; all -1 (and a zero reward) without a mission.
struct MissionTokenValues {
    // Stays false in definition mode and for an inactive slot, which makes the ship name token
    // show the missing text.
    bool slot_mode = false;  // an active slot: the special ships' name is known
    std::int16_t travel_stellar = -1;
    std::int16_t travel_system = -1;
    std::int16_t return_stellar = -1;
    std::int16_t return_system = -1;
    std::int16_t cargo_type = -1;
    std::int16_t cargo_tons = 0;
    std::int32_t reward = 0;
    GameDate deadline;  // zero: none
    std::string ship_name;
};

// Callers may index the stellar table directly once this holds, as it covers both the bounds and
// the loaded flag.
bool IsValidStellar(const GameState& game, int index) {
    const Stellar* stellar = Table_AtIndex(game.scenario.stellars, index);
    return stellar != nullptr && stellar->loaded;
}

// The stellar's own system link, else the first system that lists it.
std::int16_t SystemOfStellar(const GameState& game, std::int16_t stellar) {
    const std::int16_t own = Stellar_SystemIndex(game, stellar);
    if (own != -1 || stellar < 0) {
        return own;
    }
    // The search works on resource ids, not table indexes, hence the added base. Negative stellars
    // have already returned above and cannot become a plausible id here.
    return System_FindByStellar(game.scenario.systems, stellar + kFirstScenarioId);
}

// Any index that is out of range, or a slot that is not active, yields the default values, so the
// tokens fall back to their missing texts instead of failing.
MissionTokenValues MissionValues(const GameState& game, bool definition_mode, std::int16_t index) {
    MissionTokenValues values;
    if (definition_mode) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.mission_def_state.size()) {
            return values;
        }
        const MissionDef* def = Table_AtIndex(game.scenario.missions, index);
        const MissionDefTargets& targets = game.mission_def_state[static_cast<std::size_t>(index)];
        values.travel_stellar = targets.travel_stellar_id;
        values.travel_system = targets.travel_system_id;
        values.return_stellar = targets.return_stellar_id;
        values.return_system = targets.return_system_id;
        values.cargo_type = targets.cargo_type_id;
        values.cargo_tons = targets.cargo_qty_tons;
        // The pay is taken raw from the definition, special negative codes included; PayAmount
        // interprets it later. Without a definition record the reward is 0 while the resolved
        // targets are still used.
        values.reward = def != nullptr ? def->pay : 0;
        values.deadline = targets.deadline;
        return values;
    }
    // The bounds tests must stay ahead of the status read, which uses the same index.
    if (index < 0 || static_cast<std::size_t>(index) >= game.mission_slots.size() ||
        !game.mission_status[static_cast<std::size_t>(index)].active) {
        return values;
    }
    const MissionSlot& slot = game.mission_slots[static_cast<std::size_t>(index)];
    values.slot_mode = true;
    values.travel_stellar = slot.travel_stellar_id;
    values.travel_system = SystemOfStellar(game, slot.travel_stellar_id);
    values.return_stellar = slot.return_stellar_id;
    values.return_system = SystemOfStellar(game, slot.return_stellar_id);
    values.cargo_type = slot.cargo_type_id;
    values.cargo_tons = slot.cargo_qty_tons;
    values.reward = slot.reward;
    values.deadline = game.mission_status[static_cast<std::size_t>(index)].deadline;
    // List entries count from 1, so 0 or less means no name. The name then stays empty, and the
    // ship name token becomes empty text rather than the missing text.
    if (slot.ship_name_index > 0) {
        values.ship_name = Str_GetListEntry(slot.ship_name_list_id, static_cast<std::uint16_t>(slot.ship_name_index))
                               .value_or(std::string());
    }
    return values;
}

std::string StellarName(const GameState& game, std::int16_t stellar) {
    return IsValidStellar(game, stellar) ? game.scenario.stellars[static_cast<std::size_t>(stellar)].name
                                         : std::string(kMissingTokenText);
}

std::string CargoName(std::int16_t type) {
    if (type < 0 || type >= kCargoTypeCount) {
        return std::string(kMissingTokenText);
    }
    std::optional<std::string> name =
        Str_GetStringOrListEntry(kCargoNameListId, static_cast<std::uint16_t>(type + 1), kCargoNameStringBase);
    if (!name) {
        return std::string(kMissingTokenText);
    }
    // A leading asterisk in the stored name is a marker that must not be displayed; one is
    // removed.
    if (!name->empty() && name->front() == '*') {
        name->erase(0, 1);
    }
    return *name;
}

std::string DeadlineText(const GameState& game, const GameDate& deadline) {
    // A deadline equal to the current date is treated like no deadline and shows the missing text.
    if (deadline == GameDate{} || deadline == game.date) {
        return std::string(kMissingTokenText);
    }
    return GameDate_FormatWithMonthIndex(deadline, deadline.month, game.date_prefix, game.date_suffix);
}

std::string PlayerShipClassName(const GameState& game) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    if (ship_class == nullptr || ship_class->name.empty()) {
        return std::string(kMissingTokenText);
    }
    return ship_class->name;
}

// Goes from the offering ship's slot to its personality record and gives that record's name. A
// slot out of range, a personality index with no record and an empty name all give the missing
// text.
std::string OfferingShipName(const GameState& game) {
    const int slot = game.offering_ship_slot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= game.ships.size()) {
        return std::string(kMissingTokenText);
    }
    const Personality* personality =
        Table_AtIndex(game.scenario.personalities, game.ships[static_cast<std::size_t>(slot)].pers_def_slot);
    if (personality == nullptr || personality->name.empty()) {
        return std::string(kMissingTokenText);
    }
    return personality->name;
}

// The default title stands in for a missing record alone; a record whose title is empty gives an
// empty string.
std::string RankTitle(const GameState& game, std::int16_t rank, bool second_title) {
    const Rank* record = Table_AtIndex(game.scenario.ranks, rank);
    if (record == nullptr) {
        return Rank_DefaultTitle();
    }
    return second_title ? record->second_title : record->title;
}

// Unlike RankTitle this gives the rank's name, not a title, and it also rejects a record that is
// not loaded.
std::string LastRankName(const GameState& game) {
    const Rank* record = Table_AtIndex(game.scenario.ranks, game.rank_index);
    if (record == nullptr || !record->loaded) {
        return Rank_DefaultTitle();
    }
    return record->name;
}

// The amount the pay token shows: a positive reward as it is, the price of a purchase, or a share
// of the player's credits computed in single precision as the data's authors saw it.
std::uint32_t PayAmount(const GameState& game, std::int32_t reward) {
    if (reward > 0) {
        return static_cast<std::uint32_t>(reward);
    }
    // Codes below the base hold a price as the distance from it: -50500 shows 500.
    if (reward < kPriceBase) {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(kPriceBase) - reward);
    }
    // The distance below -40000 is the percentage: -40010 is 10 percent, so 20000 credits show
    // 200. Zero and negative codes outside both ranges fall through to 0.
    if (reward >= kLargestPercentCode && reward < kPercentBase) {
        const float percent = static_cast<float>(kPercentBase - reward);
        const float share = static_cast<float>(game.player->credits) * percent * 0.01f;
        const float rounded = std::nearbyint(share);  // ties to even in the default rounding mode
        return rounded > 0.0f ? static_cast<std::uint32_t>(rounded) : 0;
    }
    return 0;
}

// Replaces the tokens in turn, each only computed when the text holds it, and stops for good when a
// replacement would take the text past the size limit.
class TokenExpansion {
public:
    explicit TokenExpansion(std::string text) : text_(std::move(text)) {}

    template <typename MakeReplacement>
    void Replace(std::string_view token, MakeReplacement make) {
        // The stop flag is tested here, so once the limit is hit later tokens stay in the text as
        // written.
        if (stopped_ || text_.find(token) == std::string::npos) {
            return;
        }
        const std::string replacement = make();
        std::size_t at = text_.find(token);
        while (at != std::string::npos) {
            // The token was just found, so the text is at least as long as it and the unsigned
            // subtraction cannot wrap. Occurrences replaced before the limit was reached stay
            // replaced.
            if (text_.size() - token.size() + replacement.size() > kMaxExpandedTextSize) {
                Log_Warn("mission text: token expansion stopped at {} bytes (limit {})", text_.size(),
                         kMaxExpandedTextSize);
                stopped_ = true;
                return;
            }
            text_.replace(at, token.size(), replacement);
            // The search resumes after the inserted text, so a replacement that contains its own
            // token cannot loop forever.
            at = text_.find(token, at + replacement.size());
        }
    }

    bool Stopped() const { return stopped_; }
    std::string& Text() { return text_; }

private:
    std::string text_;
    bool stopped_ = false;
};

}  // namespace

std::string Text_ExpandTokens(const GameState& game, std::string_view text, bool definition_mode, std::int16_t index) {
    TokenExpansion expansion{std::string(text)};
    if (text.find('<') == std::string_view::npos) {
        return std::move(expansion.Text());
    }
    const MissionTokenValues mission = MissionValues(game, definition_mode, index);
    const std::string missing(kMissingTokenText);

    // A mission without a travel stellar names its return stellar in the travel tokens.
    std::string travel_stellar = StellarName(game, mission.travel_stellar);
    const std::string return_stellar = StellarName(game, mission.return_stellar);
    // The fallback compares texts, not indexes, and is decided separately for the stellar and the
    // system, so one may fall back while the other does not.
    if (travel_stellar == missing && return_stellar != missing) {
        travel_stellar = return_stellar;
    }
    std::string travel_system = System_DisplayName(game, mission.travel_system);
    const std::string return_system = System_DisplayName(game, mission.return_system);
    if (travel_system == missing && return_system != missing) {
        travel_system = return_system;
    }
    // Dereferenced for any text that holds a '<', even one without player tokens, so the player
    // must be set before such a text is expanded.
    const Ship& player = *game.player;

    // The order is part of the result: a replacement that holds a token handled further down has
    // that token expanded too, while one handled earlier stays as it is. The lambdas capture
    // locals by reference, which works because Replace runs them before it returns.
    expansion.Replace("<DST>", [&] { return travel_stellar; });
    expansion.Replace("<DSY>", [&] { return travel_system; });
    expansion.Replace("<RST>", [&] { return return_stellar; });
    expansion.Replace("<RSY>", [&] { return return_system; });
    expansion.Replace("<CT>", [&] { return CargoName(mission.cargo_type); });
    // The cargo type decides whether there is a quantity: without cargo the missing text shows,
    // and a cargo of zero tons shows 0.
    expansion.Replace("<CQ>", [&] { return mission.cargo_type < 0 ? missing : fmt::format("{}", mission.cargo_tons); });
    expansion.Replace("<SN>", [&] { return mission.slot_mode ? mission.ship_name : missing; });
    expansion.Replace("<DL>", [&] { return DeadlineText(game, mission.deadline); });
    expansion.Replace("<PN>", [&] { return game.pilot; });
    expansion.Replace("<PNN>", [&] { return game.nickname.empty() ? game.pilot : game.nickname; });
    expansion.Replace("<PSN>", [&] { return player.ship_name.empty() ? missing : player.ship_name; });
    expansion.Replace("<PST>", [&] { return PlayerShipClassName(game); });
    expansion.Replace("<OSN>", [&] { return OfferingShipName(game); });
    expansion.Replace("<PRK>", [&] { return RankTitle(game, Player_TopRankIndex(game, false), false); });
    expansion.Replace("<SRK>", [&] { return RankTitle(game, Player_TopRankIndex(game, true), true); });
    expansion.Replace("<RRK>", [&] { return LastRankName(game); });
    expansion.Replace("<PAY>", [&] { return Text_FormatPay(PayAmount(game, mission.reward)); });
    expansion.Replace("<REG>", [] { return std::string(kRegionName); });
    // Numbered tags such as `<PRK130>` are handled here, after the plain `<PRK>` and `<SRK>`
    // tokens. They stay as written when `game.safe` is not set or the size limit has already
    // stopped the expansion.
    if (game.safe && !expansion.Stopped()) {
        Text_ExpandGovernmentRankTags(game, expansion.Text(), "<PRK", false);
        Text_ExpandGovernmentRankTags(game, expansion.Text(), "<SRK", true);
    }
    return std::move(expansion.Text());
}

MissionDialogText Mission_LoadDialogText(const GameState& game, std::int16_t desc_id, bool definition_mode,
                                         std::int16_t index) {
    std::optional<DescResource> desc = Resource_LoadDesc(desc_id);
    if (!desc) {
        return {};
    }
    // Blocks go before tokens, so a brace in an inserted name is not read as a block, and tokens
    // inside dropped text cost nothing.
    Text_ApplyConditionalBlocks(game, desc->text);
    return {Text_ExpandTokens(game, desc->text, definition_mode, index), desc->value};
}

// Three forms by size: 999 stays `999`, 1005 becomes `1,005` with the remainder padded to three
// digits, and 1999999 becomes `1.99M`, because the hundredths of a million are cut off and not
// rounded.
std::string Text_FormatPay(std::uint32_t amount) {
    if (amount < 1000) {
        return fmt::format("{}", amount);
    }
    if (amount < 1000000) {
        return fmt::format("{},{:03}", amount / 1000, amount % 1000);
    }
    return fmt::format("{}.{:02}M", amount / 1000000, (amount % 1000000) / 10000);
}

std::string Rank_DefaultTitle() {
    return Str_GetListEntry(kGameMessageListId, kDefaultRankTitleEntry).value_or(std::string(kFallbackRankTitle));
}

std::string System_DisplayName(const GameState& game, int system) {
    // Tested on the full int before the cast, so a number outside the table cannot be narrowed
    // into a valid index.
    if (Table_AtIndex(game.scenario.systems, system) == nullptr) {
        return std::string(kMissingTokenText);
    }
    const auto index = static_cast<std::int16_t>(system);
    std::int16_t shown = System_ResolveVisibleTwin(game, index);
    // When no twin is visible the head of the twin group supplies the name, so a hidden system
    // still has one to show.
    if (shown < 0) {
        shown = System_GetTwinGroupHead(game, index);
    }
    const StarSystem* named = Table_AtIndex(game.scenario.systems, shown);
    return named != nullptr ? named->name : std::string(kMissingTokenText);
}

void Text_ReplaceAll(std::string& text, std::string_view token, std::string_view replacement) {
    // An empty token matches at every position, and the loop below would never end.
    if (token.empty()) {
        return;
    }
    std::size_t at = text.find(token);
    while (at != std::string::npos) {
        text.replace(at, token.size(), replacement);
        at = text.find(token, at + replacement.size());
    }
}

// Scans for the prefix, reads the digits up to '>', and puts in the player's top rank title for
// that government. In `<PRK130>` the value 130 selects government index 2.
void Text_ExpandGovernmentRankTags(const GameState& game, std::string& text, std::string_view prefix,
                                   bool second_title) {
    if (prefix.empty()) {
        return;
    }
    std::size_t at = text.find(prefix);
    while (at != std::string::npos) {
        std::size_t i = at + prefix.size();
        int value = 0;
        std::size_t digits = 0;
        // Past the largest tag number further digits are read but no longer counted.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Counting stops once the value passes 383, so it reaches 3839 at most and cannot
            // overflow, yet remains out of range.
            if (value <= kLastGovernmentTag) {
                value = value * 10 + (text[i] - '0');
            }
            ++digits;
            ++i;
        }
        // Not a numbered tag: the search moves past the prefix alone, so a real tag starting soon
        // after is still found.
        if (digits == 0 || i >= text.size() || text[i] != '>') {
            at = text.find(prefix, at + prefix.size());
            continue;
        }
        // A well-formed tag with a number outside 128 to 383 is left in the text, and the search
        // goes on after its '>'.
        if (value < kFirstGovernmentTag || value > kLastGovernmentTag) {
            at = text.find(prefix, i + 1);
            continue;
        }
        const std::int16_t rank = Player_TopRankIndexForGovernment(
            game, static_cast<std::int16_t>(value - kFirstGovernmentTag), second_title);
        // A negative rank means none was found for the government, and the default title is used.
        const std::string title = rank >= 0 ? RankTitle(game, rank, second_title) : Rank_DefaultTitle();
        // The tag's length is `i + 1 - at`, from its '<' through its '>'. Tags replaced before the
        // limit is met keep their titles, and the rest remain as written.
        if (text.size() - (i + 1 - at) + title.size() > kMaxExpandedTextSize) {
            Log_Warn("mission text: rank tags left at {} bytes (limit {})", text.size(), kMaxExpandedTextSize);
            return;
        }
        text.replace(at, i + 1 - at, title);
        at = text.find(prefix, at + title.size());
    }
}

}  // namespace game
