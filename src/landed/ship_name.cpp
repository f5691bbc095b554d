// The new ship's name: prompt, proposal and the check of the player's answer.
#include "landed/ship_name.hpp"

#include <cctype>

#include "core/string_lookup.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr std::int16_t kServiceTextList = 2002;
constexpr std::uint16_t kPromptEntry = 121;
// The class text that names the class in full, for the name and the prompt.
constexpr std::size_t kClassTitleText = 2;
constexpr int kProposedDigits = 3;
constexpr std::string_view kArticle = "the ";

}  // namespace

std::string ShipName_Prompt(const ShipClass& ship_class) {
    std::string prompt = Str_GetListEntry(kServiceTextList, kPromptEntry).value_or(std::string{});
    prompt += ' ';
    prompt += ship_class.texts[kClassTitleText];
    prompt += ':';
    return prompt;
}

std::string ShipName_Propose(GameState& game, const ShipClass& ship_class) {
    std::string name = ship_class.texts[kClassTitleText];
    name += ' ';
    for (int k = 0; k < kProposedDigits; ++k) {
        name += static_cast<char>('0' + 1 + Random_UniformBelow(game, 9));
    }
    return name;
}

ShipNameCheck ShipName_Check(std::string_view entered) {
    if (entered.size() > kShipNameMaxLength) {
        return {false, {}};
    }
    // The article goes only when something follows it: "the " alone stays a name.
    if (entered.size() > kArticle.size()) {
        bool article = true;
        for (std::size_t k = 0; k < kArticle.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(entered[k])) != kArticle[k]) {
                article = false;
                break;
            }
        }
        if (article) {
            entered.remove_prefix(kArticle.size());
        }
    }
    return {true, std::string{entered}};
}

}  // namespace game
