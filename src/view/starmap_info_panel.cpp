// The starmap's information panel and status area.
#include "view/starmap_info_panel.hpp"

#include <cmath>
#include <optional>

#include "core/string_lookup.hpp"
#include "flight/legal_status.hpp"
#include "flight/system_knowledge.hpp"
#include "missions/mission_text.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Turns what the player knows of the focused system into short texts and places them at fixed
// offsets in the panel and the status area. The text functions return strings without drawing, and
// Starmap_DrawSystemInfo calls them and draws the results. The system's explored level decides
// what is shown: the name, ports and hazards need level 1, the goods and services level 2. In gate
// mode a prompt can take the place of the ports and hazards.
constexpr std::int16_t kCommodityStrBase = 9000;
constexpr std::int16_t kCommodityList = 4000;
constexpr SDL_Color kLabelColour{192, 192, 192, 255};
constexpr SDL_Color kValueColour{255, 255, 255, 255};
constexpr float kTextSize = 10.0f;

// Leaves `text` alone when the entry is missing, which is how the default from the struct
// survives.
void Load(std::string& text, std::uint16_t entry) {
    if (std::optional<std::string> found = Str_GetListEntry(kFlightStringList, entry)) {
        text = std::move(*found);
    }
}

// The explored level of a system in the table; 0 outside it.
std::int16_t ExploredLevel(const GameState& game, std::int16_t index) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    return system != nullptr ? system->explored_level : 0;
}

// "<word> <noun>" for a positive hazard value: below `low` the first word, below `high` the
// second, else the third.
void AddHazard(std::vector<std::string>& phrases, int value, int low, int high, const std::array<std::string, 3>& words,
               const std::string& noun) {
    // The bounds belong to the higher word: with 4 and 7, a value of 3 gives the first word, 4 to
    // 6 the second, and 7 the third.
    if (value <= 0) {
        return;
    }
    const std::string& word = value < low ? words[0] : (value < high ? words[1] : words[2]);
    phrases.push_back(word + " " + noun);
}

// Reads N consecutive entries, so the array's size decides how far it reaches: three words from
// 313 take 313, 314 and 315.
template <std::size_t N>
void LoadAll(std::array<std::string, N>& texts, std::uint16_t first) {
    for (std::size_t i = 0; i < N; ++i) {
        Load(texts[i], static_cast<std::uint16_t>(first + i));
    }
}

}  // namespace

// Each run of words ends right before the next entry used, so lengthening one of these arrays
// would read its neighbour's text: a fourth asteroid word would come from 316, the noun. Entry 336
// is not read.
StarmapTexts Starmap_LoadTexts() {
    StarmapTexts texts;
    Load(texts.gate_prompt, 308);
    Load(texts.ports_label, 309);
    Load(texts.placeholder, 310);
    Load(texts.hazards_label, 311);
    Load(texts.gravity, 312);
    LoadAll(texts.asteroid_words, 313);
    Load(texts.asteroid_noun, 316);
    LoadAll(texts.interference_words, 317);
    Load(texts.interference_noun, 320);
    LoadAll(texts.murk_words, 321);
    Load(texts.murk_noun, 324);
    Load(texts.government_label, 325);
    Load(texts.legal_label, 326);
    Load(texts.goods_label, 327);
    Load(texts.services_label, 328);
    LoadAll(texts.service_names, 329);
    Load(texts.no_services, 332);
    Load(texts.independent, 333);
    Load(texts.uninhabited, 334);
    Load(texts.none, 335);
    Load(texts.current_title, 337);
    Load(texts.selected_title, 338);
    Load(texts.destination_title, 339);
    Load(texts.gate_title, 340);
    // List entries are counted from 1 and commodities from 0, so commodity 0 asks for entry 1. The
    // order must match the commodity numbers of System_TradesCommodity, because Starmap_GoodsLines
    // uses the same index for both.
    for (std::size_t n = 0; n < texts.commodity_names.size(); ++n) {
        if (std::optional<std::string> name =
                Str_GetStringOrListEntry(kCommodityList, static_cast<std::uint16_t>(n + 1), kCommodityStrBase)) {
            texts.commodity_names[n] = std::move(*name);
        }
    }
    return texts;
}

// The result refers into `texts`, which must outlive it.
const std::string& Starmap_PanelTitle(const GameState& game, const StarmapTexts& texts, std::int16_t focus,
                                      const HypergateDestinations* gate) {
    // Tested first, so a plotted jump gives the destination title even while the focus is on the
    // player's own system.
    if (game.travel_slot >= 0 && game.starmap_destination_system_id != -1) {
        return texts.destination_title;
    }
    if (focus == game.player->current_system_id) {
        return texts.current_title;
    }
    if (gate != nullptr && gate->Contains(focus)) {
        return texts.gate_title;
    }
    return texts.selected_title;
}

std::vector<std::string> Starmap_GoodsLines(GameState& game, std::int16_t index, const StarmapTexts& texts) {
    // An index outside the table counts as level 0 and gets the placeholder too. Testing the level
    // before the trades keeps an unexplored system from showing "None", which would already tell
    // the player something.
    if (ExploredLevel(game, index) < 2) {
        return {texts.placeholder};
    }
    std::vector<std::string> lines;
    for (int n = 0; n < static_cast<int>(texts.commodity_names.size()); ++n) {
        if (System_TradesCommodity(game, index, n)) {
            lines.push_back(texts.commodity_names[static_cast<std::size_t>(n)]);
        }
    }
    if (lines.empty()) {
        lines.push_back(texts.none);
    }
    return lines;
}

std::vector<std::string> Starmap_ServiceLines(GameState& game, std::int16_t index, const StarmapTexts& texts) {
    const std::int16_t level = ExploredLevel(game, index);
    std::vector<std::string> offered;
    // The loop index is cast to SystemService, so the order of service_names has to follow that
    // enumeration.
    for (int s = 0; s < static_cast<int>(texts.service_names.size()); ++s) {
        if (System_HasService(game, index, static_cast<SystemService>(s))) {
            offered.push_back(texts.service_names[static_cast<std::size_t>(s)]);
        }
    }
    // At level 1 a system with services and one without both give the placeholder, so the panel
    // does not tell them apart.
    if (!offered.empty()) {
        return level >= 2 ? offered : std::vector<std::string>{texts.placeholder};
    }
    if (level == 1) {
        return {texts.placeholder};
    }
    if (level >= 2) {
        return {texts.no_services};
    }
    // Level 0 with nothing offered: no line is drawn under the label.
    return {};
}

std::string Starmap_HazardText(GameState& game, std::int16_t index, const StarmapTexts& texts) {
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    // The null test has to come first, since the level is read through the pointer.
    if (system == nullptr || system->explored_level < 1) {
        return texts.placeholder;
    }
    std::vector<std::string> phrases;
    if (Starmap_SystemHasGravityShear(game, index)) {
        phrases.push_back(texts.gravity);
    }
    // With the default texts and no gravity shear, 5 asteroids, interference 70 and murk 0 give
    // "moderate asteroid field, heavy interference"; the murk adds no phrase.
    AddHazard(phrases, System_AsteroidCount(*system), 4, 7, texts.asteroid_words, texts.asteroid_noun);
    AddHazard(phrases, System_Interference(*system), 34, 67, texts.interference_words, texts.interference_noun);
    AddHazard(phrases, System_Murk(*system), 31, 61, texts.murk_words, texts.murk_noun);
    if (phrases.empty()) {
        return texts.none;
    }
    std::string text;
    for (const std::string& phrase : phrases) {
        if (!text.empty()) {
            text += ", ";
        }
        text += phrase;
    }
    // Done on the joined text, so just the first phrase gets a capital. The range test leaves
    // anything but a..z alone and does not depend on the locale.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

// Widths come from the caller's function, so the layout needs no font cache; that function must
// measure in the font used for drawing, or names will overlap or leave gaps.
std::vector<StarmapPlacedText> Starmap_LayoutPorts(const std::vector<std::string>& names, const StarmapRect& status,
                                                   const StarmapTexts& texts,
                                                   const std::function<float(std::string_view)>& width) {
    const float start_x = status.left + 45.0f;
    if (names.empty()) {
        return {StarmapPlacedText{start_x, status.top + 12.0f, texts.none}};
    }
    const float right = status.left + status.width - 20.0f;
    const std::string separator = ", ";
    std::vector<StarmapPlacedText> placed;
    float x = start_x;
    float y = status.top + 12.0f;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const float name_width = width(names[i]);
        // The first name stays on the first line however long it is. Example: with left 0 and
        // width 300 the limit is 280. Names 100 wide and a separator 6 wide put the first name at
        // 45 and the second at 151, ending at 251. The third would end at 351, so x returns to 45:
        // the separator opens the second line and the name follows at 51.
        if (i > 0) {
            if (x + name_width > right) {
                x = start_x;
                y = status.top + 24.0f;
            }
            placed.push_back(StarmapPlacedText{x, y, separator});
            x += width(separator);
        }
        placed.push_back(StarmapPlacedText{x, y, names[i]});
        x += name_width;
    }
    return placed;
}

// The text is measured in the font and size it is drawn with, so its end lies 10 units inside the
// right edge whatever its length.
void Starmap_DrawDate(GameState& game, TeskFontCache& fonts, SdlPlatform& platform, const StarmapRect& status) {
    const std::string date = GameDate_Format(game.date, true, game.date_prefix, game.date_suffix);
    const float width = static_cast<float>(fonts.TextWidth(kFontFamilyGeneva, kTextSize, 0, date));
    Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kValueColour, status.left + status.width - 10.0f - width,
              status.top + 12.0f, date);
}

void Starmap_DrawSystemInfo(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const StarmapLayout& layout,
                            const StarmapTexts& texts, std::int16_t focus, const HypergateDestinations* gate) {
    const StarmapRect& panel = layout.panel;
    const StarmapRect& status = layout.status;
    // Labels take offsets from the panel's corner, whereas `value` takes absolute positions
    // because it also writes in the status area.
    const auto label = [&](float dx, float dy, std::string_view text) {
        Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kLabelColour, panel.left + dx, panel.top + dy, text);
    };
    const auto value = [&](float x, float y, std::string_view text) {
        Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kValueColour, x, y, text);
    };
    const auto width = [&fonts](std::string_view text) {
        return static_cast<float>(fonts.TextWidth(kFontFamilyGeneva, kTextSize, 0, text));
    };

    const std::int16_t current = game.player->current_system_id;
    bool prompt_drawn = false;
    // Gate mode with no destination focused yet, -1 being no focus. The halves are floored so the
    // text starts on a whole offset: a status width of 601 and a text width of 220 give 300 - 110
    // = 190.
    if (gate != nullptr && (focus == current || focus == -1)) {
        const float x = status.left + std::floor(status.width / 2.0f) - std::floor(width(texts.gate_prompt) / 2.0f);
        Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kLabelColour, x, status.top + 24.0f,
                  texts.gate_prompt);
        // Drawn here because the function returns before the later date call whenever the prompt
        // is up.
        Starmap_DrawDate(game, fonts, platform, status);
        prompt_drawn = true;
    }

    const StarSystem* system = Table_AtIndex(game.scenario.systems, focus);
    const bool explored = system != nullptr && system->explored_level >= 1;
    label(10.0f, 12.0f, Starmap_PanelTitle(game, texts, focus, gate));
    // Below level 1 even the name is withheld, though the lines further down may still be drawn.
    value(panel.left + 15.0f, panel.top + 26.0f, explored ? std::string_view(system->name) : texts.placeholder);
    if (system == nullptr) {
        return;
    }
    // Ends the panel here: government, legal status, goods, services, ports and hazards are left
    // out for an uninhabited system.
    if (!System_IsInhabited(game, focus)) {
        value(panel.left + 10.0f, panel.top + 75.0f, texts.uninhabited);
        return;
    }

    label(10.0f, 75.0f, texts.government_label);
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, system->government);
    // A government that is missing, not loaded or unnamed is shown as independent.
    const bool named = government != nullptr && government->loaded && !government->name.empty();
    value(panel.left + 15.0f, panel.top + 88.0f, named ? std::string_view(government->name) : texts.independent);

    label(10.0f, 119.0f, texts.legal_label);
    value(panel.left + 15.0f, panel.top + 132.0f, System_GetLegalStatusText(game, focus));

    label(10.0f, 155.0f, texts.goods_label);
    // Lines are 12 apart, so all six commodities end at offset 228, clear of the services label at
    // 250. A longer list would soon run into it.
    float y = panel.top + 168.0f;
    for (const std::string& line : Starmap_GoodsLines(game, focus, texts)) {
        value(panel.left + 15.0f, y, line);
        y += 12.0f;
    }

    label(10.0f, 250.0f, texts.services_label);
    y = panel.top + 263.0f;
    for (const std::string& line : Starmap_ServiceLines(game, focus, texts)) {
        value(panel.left + 15.0f, y, line);
        y += 12.0f;
    }

    // The prompt uses the second line of the status area, where the port names wrap to, and the
    // date is already drawn.
    if (prompt_drawn) {
        return;
    }
    Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kLabelColour, status.left + 10.0f, status.top + 12.0f,
              texts.ports_label);
    if (explored) {
        // Each placed text owns its string, so the temporary list of names may be gone by the time
        // the loop body runs.
        for (const StarmapPlacedText& port :
             Starmap_LayoutPorts(Starmap_SystemPortNames(game, focus), status, texts, width)) {
            value(port.x, port.y, port.text);
        }
    } else {
        value(status.left + 45.0f, status.top + 12.0f, texts.placeholder);
    }
    Starmap_DrawDate(game, fonts, platform, status);
    Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kLabelColour, status.left + 10.0f, status.top + 36.0f,
              texts.hazards_label);
    // No test of `explored` is needed: Starmap_HazardText answers the placeholder itself.
    value(status.left + 124.0f, status.top + 36.0f, Starmap_HazardText(game, focus, texts));
}

}  // namespace game
