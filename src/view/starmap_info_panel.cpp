// The starmap's information panel: texts, title and name.
#include "view/starmap_info_panel.hpp"

#include <optional>

#include "core/string_lookup.hpp"
#include "flight/legal_status.hpp"
#include "platform/sdl_platform.hpp"
#include "platform/text_draw.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kCommodityStrBase = 9000;
constexpr std::int16_t kCommodityList = 4000;
constexpr SDL_Color kLabelColour{192, 192, 192, 255};
constexpr SDL_Color kValueColour{255, 255, 255, 255};
constexpr float kTextSize = 10.0f;

void Load(std::string& text, std::uint16_t entry) {
    if (std::optional<std::string> found = Str_GetListEntry(kFlightStringList, entry)) {
        text = std::move(*found);
    }
}

template <std::size_t N>
void LoadAll(std::array<std::string, N>& texts, std::uint16_t first) {
    for (std::size_t i = 0; i < N; ++i) {
        Load(texts[i], static_cast<std::uint16_t>(first + i));
    }
}

}  // namespace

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
    for (std::size_t n = 0; n < texts.commodity_names.size(); ++n) {
        if (std::optional<std::string> name =
                Str_GetStringOrListEntry(kCommodityList, static_cast<std::uint16_t>(n + 1), kCommodityStrBase)) {
            texts.commodity_names[n] = std::move(*name);
        }
    }
    return texts;
}

void Starmap_DrawSystemInfo(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const StarmapLayout& layout,
                            const StarmapTexts& texts, std::int16_t focus, const HypergateDestinations* gate) {
    const StarmapRect& panel = layout.panel;
    const std::int16_t current = game.player->current_system_id;
    const StarSystem* system = Table_AtIndex(game.scenario.systems, focus);
    const bool explored = system != nullptr && system->explored_level >= 1;

    const std::string* title = &texts.selected_title;
    if (game.travel_slot >= 0 && game.starmap_destination_system_id != -1) {
        title = &texts.destination_title;
    } else if (focus == current) {
        title = &texts.current_title;
    } else if (gate != nullptr && gate->Contains(focus)) {
        title = &texts.gate_title;
    }
    Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kLabelColour, panel.left + 10.0f, panel.top + 12.0f,
              *title);
    Text_Draw(platform, fonts, kFontFamilyGeneva, kTextSize, 0, kValueColour, panel.left + 15.0f, panel.top + 26.0f,
              explored ? system->name : texts.placeholder);
}

}  // namespace game
