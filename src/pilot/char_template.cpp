// Reading, listing and applying character templates.
#include "pilot/char_template.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

// Reads character template resources and turns the chosen one into a new game's starting
// conditions. Parsing picks fields from fixed offsets, lookup goes by resource name, and applying
// chains the lookup, the start system draw and the legal standings, then hands the start script
// back without running it. Applying reads the template name from the game state and draws from the
// game's random generator. The scenario tables must be loaded and the legal records sized
// beforehand, since standings go only into entries that already exist.
constexpr std::uint64_t kCredits = 0;
constexpr std::uint64_t kShipClass = 4;
constexpr std::uint64_t kStartSystems = 6;
constexpr std::uint64_t kGovernments = 14;
constexpr std::uint64_t kLegalValues = 22;
constexpr std::uint64_t kCombatRating = 30;
constexpr std::uint64_t kOnStart = 50;
constexpr std::uint64_t kDefaultFlagByte = 307;  // the low byte of the flags word at 306
constexpr std::uint8_t kDefaultFlag = 0x01;
constexpr std::uint64_t kStartDay = 308;
constexpr std::uint64_t kStartMonth = 310;
constexpr std::uint64_t kStartYear = 312;
constexpr std::uint64_t kDatePrefix = 314;
constexpr std::uint64_t kDatePrefixSize = 16;
constexpr std::uint64_t kDateSuffix = 330;
constexpr std::uint64_t kDateSuffixSize = 32;

// Resource ids count from here and table indices from 0, so id 130 is index 2.
constexpr std::int16_t kFirstId = 128;
constexpr GameDate kFallbackDate = {2250, 1, 1};
// A draw has 32 bits, so shifting by 30 leaves 0 to 3, exactly the indices of the four start
// system slots.
constexpr int kStartPickShift = 30;  // the top two bits of a draw

// Gives a table index only for ids of 128 and above; a lower id would come out negative, so
// callers test the id first.
std::int16_t IndexOfId(std::int16_t id) {
    return static_cast<std::int16_t>(id - kFirstId);
}

// The record opposite a hostile government, saturated: -(-32768) stays in 16 bits.
std::int16_t Negated(std::int16_t value) {
    // The negation is done in int, where 32768 fits; the minimum then brings it down to 32767
    // before the cast. Other values keep their size: 50 becomes -50.
    return static_cast<std::int16_t>(std::min<int>(-value, std::numeric_limits<std::int16_t>::max()));
}

// With value 40 for government id 130 (index 2), systems whose government is allied to it get 40
// and hostile ones -40; the rest keep the record they had.
void ApplyStandings(const CharTemplate& tmpl, GameState& game) {
    const ScenarioTables& tables = game.scenario;
    // The shorter of the two lengths keeps the index valid in both arrays.
    const std::size_t systems = std::min(game.legal_status.size(), tables.systems.size());
    for (std::size_t g = 0; g < tmpl.governments.size(); ++g) {
        if (tmpl.governments[g] < kFirstId) {
            continue;
        }
        const std::int16_t government = IndexOfId(tmpl.governments[g]);
        const std::int16_t value = tmpl.legal_values[g];
        // A later government overrides an earlier one.
        for (std::size_t i = 0; i < systems; ++i) {
            const std::int16_t system_government = tables.systems[i].government;
            // Alliance is tested first, so a pair reported as both allied and hostile takes the
            // plain value.
            if (Government_AreAllied(tables, system_government, government)) {
                game.legal_status[i] = value;
            } else if (Government_AreHostile(tables, system_government, government)) {
                game.legal_status[i] = Negated(value);
            }
        }
    }
}

}  // namespace

CharTemplate CharTemplate_Parse(ByteSpan bytes) {
    CharTemplate tmpl;
    tmpl.credits = Bytes_ReadBeI32(bytes, kCredits);
    const std::int16_t ship_id = Bytes_ReadBeI16(bytes, kShipClass);
    // Id 131 gives class 3. An id below 128 gives class 0, which afterwards cannot be told from id
    // 128.
    tmpl.ship_class = ship_id >= kFirstId ? IndexOfId(ship_id) : std::int16_t{0};
    // Three parallel runs of four 16-bit values: systems at 6 to 12, governments at 14 to 20,
    // legal values at 22 to 28. Slot i of the governments belongs with slot i of the legal values.
    for (std::size_t i = 0; i < 4; ++i) {
        tmpl.start_systems[i] = Bytes_ReadBeI16(bytes, kStartSystems + 2 * i);
        tmpl.governments[i] = Bytes_ReadBeI16(bytes, kGovernments + 2 * i);
        tmpl.legal_values[i] = Bytes_ReadBeI16(bytes, kLegalValues + 2 * i);
    }
    tmpl.combat_rating = Bytes_ReadBeI16(bytes, kCombatRating);
    tmpl.on_start = Resource_ReadPascalString(bytes, kOnStart);
    tmpl.start_day = Bytes_ReadBeI16(bytes, kStartDay);
    tmpl.start_month = Bytes_ReadBeI16(bytes, kStartMonth);
    tmpl.start_year = Bytes_ReadBeI16(bytes, kStartYear);
    tmpl.date_prefix = Resource_ReadCStringBefore(bytes, kDatePrefix, kDatePrefix + kDatePrefixSize);
    tmpl.date_suffix = Resource_ReadCStringBefore(bytes, kDateSuffix, kDateSuffix + kDateSuffixSize);
    return tmpl;
}

std::vector<CharTemplateEntry> CharTemplate_List() {
    std::vector<CharTemplateEntry> entries;
    std::unordered_set<std::int16_t> seen;
    for (const ResourceKey& key : Resource_ListAll()) {
        // The type is tested before the id is recorded; otherwise a resource of another type with
        // the same id would hide the template.
        if (key.type != kResTypeChar || !seen.insert(key.id).second) {
            continue;
        }
        const std::optional<ResourceData> resource = Resource_GetWithName(key.type, key.id);
        std::string name = resource ? resource->name : std::string();
        // Worked out before the name is moved into the entry, which would leave nothing dependable
        // to test. The empty check must precede front().
        const bool hidden = !name.empty() && name.front() == '.';
        entries.push_back({key.id, std::move(name), hidden});
    }
    return entries;
}

// Reads each listed resource again because an entry does not carry the bytes. Hidden templates can
// be the default too.
std::string CharTemplate_FindDefaultName() {
    for (const CharTemplateEntry& entry : CharTemplate_List()) {
        const std::optional<ResourceData> resource = Resource_GetWithName(kResTypeChar, entry.id);
        if (resource && (Bytes_ReadU8(resource->bytes, kDefaultFlagByte) & kDefaultFlag) != 0) {
            return resource->name;
        }
    }
    return {};
}

std::optional<CharTemplate> CharTemplate_Find(std::string_view name) {
    const std::optional<ResourceData> resource = Resource_GetCharByName(name);
    if (!resource) {
        return std::nullopt;
    }
    return CharTemplate_Parse(resource->bytes);
}

std::int16_t CharTemplate_PickStartSystem(const CharTemplate& tmpl, std::mt19937& random) {
    const auto offered = [](std::int16_t id) { return id >= kFirstId; };
    // Without this exit the loop below would never end for a template with no offered system.
    if (std::none_of(tmpl.start_systems.begin(), tmpl.start_systems.end(), offered)) {
        return 0;
    }
    // For slots 130, 0, 0, 135, draws with top bits 1 or 2 are thrown away, 0 gives index 2 and 3
    // gives index 7. Offered slots are equally likely, and the number of draws used varies.
    while (true) {
        const std::int16_t id = tmpl.start_systems[random() >> kStartPickShift];
        if (offered(id)) {
            return IndexOfId(id);
        }
    }
}

std::string CharTemplate_ApplyToGame(GameState& game) {
    const std::string& name = game.pilot_template_name;
    const std::optional<CharTemplate> tmpl = CharTemplate_Find(name);
    Ship& player = *game.player;
    // Credits, combat rating and legal records are left as the caller set them here.
    if (!tmpl) {
        player.current_system_id = 0;
        game.date = kFallbackDate;
        game.date_prefix.clear();
        game.date_suffix.clear();
        Log_Todo("new pilot: character template '{}' not found; keeping the absent-block defaults", name);
        return {};
    }
    // A negative amount in the template starts the pilot with 0.
    player.credits = std::max(tmpl->credits, 0);
    game.combat_rating = tmpl->combat_rating;
    player.current_system_id = CharTemplate_PickStartSystem(*tmpl, game.random);
    ApplyStandings(*tmpl, game);
    game.date = {tmpl->start_year, tmpl->start_month, tmpl->start_day};
    game.date_prefix = tmpl->date_prefix;
    game.date_suffix = tmpl->date_suffix;
    Log_Info("character template '{}': {} credits, combat rating {}, start date {}-{:02}-{:02}, date suffix '{}'", name,
             player.credits, game.combat_rating, game.date.year, game.date.month, game.date.day, game.date_suffix);
    // Pilot_StartNewGame runs the script only after the player is placed and the pilot record
    // applied.
    return tmpl->on_start;
}

}  // namespace game
