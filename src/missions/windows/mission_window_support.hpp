// What the mission windows share on screen: the callback that shows an accepted mission's brief,
// and the hand-off to the galaxy starmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL_rect.h>

#include "core/resource_loaders.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_window_rules.hpp"

namespace game {

class SdlPlatform;
struct GameState;

// Shows one mission text: the text, whether the starmap key works in it, its graphic id.
using MissionTextReader = std::function<void(const std::string& text, bool allow_starmap, std::uint16_t graphic)>;

// The acceptance callback: for each accepted definition, its brief (expanded for the lowest active
// slot holding it, the starmap key enabled), then with pickup at acceptance its cargo-loaded text.
// Texts that are missing or empty open nothing. `reader` replaces the text reader window (tests).
MissionAcceptanceSink MakeAcceptanceSink(SdlPlatform& platform, GameState& game,
                                         const std::function<void()>& redraw_behind);
MissionAcceptanceSink MakeAcceptanceSinkWithReader(GameState& game, MissionTextReader reader);

// Shows the galaxy starmap with `system` selected first (-1 none). The player's navigation kind and
// secondary target come back as they were; a chosen system gets a route. True only when the
// application is quitting.
bool MissionWindow_RunStarmap(SdlPlatform& platform, GameState& game, std::int16_t system);

// Item `number` (1-based) of a dialog item list as a rectangle; empty when there is no such item.
MissionRect MissionWindow_ItemRect(const std::vector<DitlItem>& items, std::size_t number);

inline SDL_FRect MissionWindow_ToSdl(const MissionRect& rect) { return SDL_FRect{rect.x, rect.y, rect.w, rect.h}; }

}  // namespace game
