// The starmap's information panel beside the map and the status area below it: what the player
// knows of the focused system. For now the texts and the panel's title and name; the government,
// legal status, goods, services, ports, date and hazards come with the full panel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// The panel and the status area for the focused system. For now the title and the system's name.
void Starmap_DrawSystemInfo(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, const StarmapLayout& layout,
                            const StarmapTexts& texts, std::int16_t focus, const HypergateDestinations* gate);

}  // namespace game
