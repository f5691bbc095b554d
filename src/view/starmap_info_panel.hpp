// The starmap's information panel beside the map and the status area below it: what the player
// knows of the focused system (title, name, government, legal status, goods, services), its ports,
// the date and the navigation hazards; in gate mode the status area asks for a destination.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flight/starmap_layout.hpp"
#include "flight/starmap_rules.hpp"
#include "platform/font_cache.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// The panel's texts, from STR# 2002 entries 308..340 and the commodity names, with English
// defaults for missing entries.
struct StarmapTexts {
    std::string gate_prompt = " - Please select a hypergate destination - ";
    std::string ports_label = "Ports:";
    std::string placeholder = "<Unknown>";
    std::string hazards_label = "Navigation Hazards:";
    std::string gravity = "gravity shear";
    std::array<std::string, 3> asteroid_words = {"sparse", "moderate", "dense"};
    std::string asteroid_noun = "asteroid field";
    std::array<std::string, 3> interference_words = {"light", "moderate", "heavy"};
    std::string interference_noun = "interference";
    std::array<std::string, 3> murk_words = {"reduced", "severely reduced", "greatly reduced"};
    std::string murk_noun = "visibility";
    std::string government_label = "Government:";
    std::string legal_label = "Legal Status:";
    std::string goods_label = "Goods Traded:";
    std::string services_label = "Services:";
    std::array<std::string, 3> service_names = {"Trading", "Outfitting", "Shipyard"};
    std::string no_services = "None Available";
    std::string independent = "Independent";
    std::string uninhabited = "Uninhabited System";
    std::string none = "None";
    std::string current_title = "Current System:";
    std::string selected_title = "Selected System:";
    std::string destination_title = "Destination System:";
    std::string gate_title = "Hypergate Destination:";
    std::array<std::string, 6> commodity_names = {"Food",         "Industrial", "Medical Supplies",
                                                  "Luxury Goods", "Metal",      "Equipment"};
};

// The texts, each from its string-list entry when present, else its default.
StarmapTexts Starmap_LoadTexts();

// The panel's title for the focus: the destination title while a jump is plotted, the current
// title on the player's system, the gate title on a gate destination, else the selected title.
const std::string& Starmap_PanelTitle(const GameState& game, const StarmapTexts& texts, std::int16_t focus,
                                      const HypergateDestinations* gate);

// The lines under "Goods Traded:" (from explored level 2 on the traded commodities or the none
// text, below it the placeholder) and under "Services:" (the offered services from level 2 on, the
// placeholder below it; with none offered the placeholder at level 1, the no-services text from 2
// on and nothing at 0).
std::vector<std::string> Starmap_GoodsLines(GameState& game, std::int16_t index, const StarmapTexts& texts);
std::vector<std::string> Starmap_ServiceLines(GameState& game, std::int16_t index, const StarmapTexts& texts);

// The navigation hazards of an explored system (gravity shear, asteroids, interference, murk),
// joined by ", " with a first letter a..z upper-cased; the none text when there are none; the
// placeholder for an index outside the table or an unexplored system.
std::string Starmap_HazardText(GameState& game, std::int16_t index, const StarmapTexts& texts);

// One text at a place.
struct StarmapPlacedText {
    float x = 0.0f;
    float y = 0.0f;
    std::string text;

    bool operator==(const StarmapPlacedText&) const = default;
};

// The port names laid out in the status area from (S.left + 45, S.top + 12): each name after the
// first preceded by ", ", a name that would end past S.left + S.width - 20 starting the second line
// at S.top + 24 (a third line lands on the second). The none text when there is no port.
std::vector<StarmapPlacedText> Starmap_LayoutPorts(const std::vector<std::string>& names, const StarmapRect& status,
                                                   const StarmapTexts& texts,
                                                   const std::function<float(std::string_view)>& width);

// The game's date, right-aligned in the status area's first line.
void Starmap_DrawDate(GameState& game, TeskFontCache& fonts, SdlPlatform& platform, const StarmapRect& status);

// The panel and the status area for the focused system.
void Starmap_DrawSystemInfo(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const StarmapLayout& layout,
                            const StarmapTexts& texts, std::int16_t focus, const HypergateDestinations* gate);

}  // namespace game
