// Character templates ('chär' resources): how a new pilot starts. The new-pilot dialog lists them
// by resource name, and the chosen one seeds the new game's money, place, standing and date.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_reader.hpp"

namespace game {

struct GameState;

// A parsed template. Start systems and governments keep their resource ids; an id below 128 is
// no choice.
struct CharTemplate {
    std::int32_t credits = 0;
    std::int16_t ship_class = 0;  // 0-based
    std::array<std::int16_t, 4> start_systems{};
    std::array<std::int16_t, 4> governments{};
    std::array<std::int16_t, 4> legal_values{};  // the record that goes with each government
    std::int16_t combat_rating = 0;
    std::int16_t start_year = 0;
    std::int16_t start_month = 0;
    std::int16_t start_day = 0;
    std::string date_prefix;
    std::string date_suffix;
    std::string on_start;  // a control-bit script

    bool operator==(const CharTemplate&) const = default;
};

struct CharTemplateEntry {
    std::int16_t id = 0;
    std::string name;
    bool hidden = false;  // the name begins with "."; the dialog leaves it out

    bool operator==(const CharTemplateEntry&) const = default;
};

// The template in a resource's bytes (big-endian). A field the bytes do not wholly hold reads 0,
// a text empty.
CharTemplate CharTemplate_Parse(ByteSpan bytes);

// Every template id once, in the order the archives list them (the last opened first); a repeated
// id keeps its first place.
std::vector<CharTemplateEntry> CharTemplate_List();

// The name of the first listed template marked as the default; empty when none is.
std::string CharTemplate_FindDefaultName();

// The template of that exact name; empty when there is none.
std::optional<CharTemplate> CharTemplate_Find(std::string_view name);

// A start system index: 0 when the template offers none, else one of its offered systems picked
// by the top two bits of the game random's draws (drawing again until the pick is offered).
std::int16_t CharTemplate_PickStartSystem(const CharTemplate& tmpl, std::mt19937& random);

// Applies the template named by `pilot_template_name`: credits, combat rating, start system, the
// legal records of the systems whose governments it names, and the date. Returns its OnStart
// script. A missing template leaves system 0 and 2250-01-01, and an empty script.
std::string CharTemplate_ApplyToGame(GameState& game);

}  // namespace game
