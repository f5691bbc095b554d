// The new-pilot flow's rules: the checks on the typed names and the building of a whole new game
// from the scenario data and the chosen character template. The dialogs that gather the names are
// in the pilot windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

struct GameState;

// What the new-pilot dialog gathers. Names are Mac OS Roman.
struct NewPilotIdentity {
    std::string pilot_name;
    std::string nickname;
    std::string template_name;  // empty: the first listed template
    bool option_flag = false;
    bool gender_flag = false;  // set for a male pilot

    bool operator==(const NewPilotIdentity&) const = default;
};

// The longest pilot name and nickname the dialog accepts.
inline constexpr std::size_t kPilotNameMaxLength = 24;

// Removes a leading "the " (exactly so, in lower case) from a text of at least five characters.
void Name_StripLeadingThe(std::string& text);

// Whether a pilot name can name its file in the Pilots folder and read back as itself: not empty,
// and free of ".", "/", "\", ":" and control characters (bytes below 0x20 and 0x7F).
bool Pilot_IsUsableName(std::string_view name);

// Empties the player's outfits and weapon banks and fills them from the ship class's defaults,
// with full shield, armour and fuel.
void Pilot_SeedStartingInventory(GameState& game);

// Puts the player beside the first stellar of the current system (30, 60 from it), or at (0, 60)
// without one; clears the system's reinforcement hold-off and centres the starmap on it.
void Pilot_PlaceAtStartSystem(GameState& game);

// Forgets every explored system, then marks the current system, its twin group's head and the heads
// of its visible neighbours explored.
void Pilot_SeedStartDiscovery(GameState& game);

// The stellar index the new pilot stands at: the nearest landable stellar of the current system,
// else its first listed stellar, else 0.
std::int16_t Pilot_StartStellarIndex(const GameState& game);

// Builds the new game once the player has confirmed every name: identity, new random seed, fresh
// scenario tables (`ship_animation_sets` as the preferences say), template, inventory, place,
// discovery, population, the intro, `game_active`, the template's start script, and the first save
// in `pilots_folder`. `start_type` is the template's ship class; `game_ticks` the platform's game
// clock, read when the system is populated. Only the save can fail: the new game stays active.
void Pilot_StartNewGame(GameState& game, const NewPilotIdentity& identity, std::int16_t start_type,
                        std::string_view ship_name, bool ship_animation_sets, std::uint64_t game_ticks,
                        const std::filesystem::path& pilots_folder);

}  // namespace game
