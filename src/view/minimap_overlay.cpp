/*
 * Draws a square map in the window's top left corner and turns clicks on it into a hyperspace
 * destination. Drawing and hit testing both take their geometry from MiniMap_ComputePlacement, so
 * a change there moves the picture and its click targets together. LoadTextures fills the icons
 * and outline colour that Draw passes on, so it has to run first for the map to have them. Whether
 * the map shows, its zoom and its last use live in the game state, while the overlay object holds
 * only drawing resources.
 */
#include "view/minimap_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "core/resource_loaders.hpp"
#include "flight/minimap_keys.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/travel_routes.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// In 60 Hz ticks: full opacity for just under two seconds, then a fade of 32 ticks, about half a
// second.
constexpr std::uint32_t kFadeStartTicks = 118;
constexpr std::uint32_t kFadeEndTicks = 150;
constexpr std::int16_t kNavModeHyperspace = 3;
constexpr std::int16_t kPickSound = 2;
constexpr float kCentreReach = 8.0f;

// Sets the star map's destination and the jump's destination together so they agree, and drops the
// selected stellar because navigation is now hyperspace. With -1 for both arguments the mode stays
// hyperspace but no destination is left.
void ChooseDestination(GameState& game, std::int16_t slot, std::int16_t system) {
    Travel_SetLinkSlot(game, slot);
    game.starmap_destination_system_id = system;
    game.destination_system_id = system;
    game.player->nav_mode = kNavModeHyperspace;
    game.selected_stellar_id = -1;
    game.selected_stellar_is_manual = false;
    MiniMap_Show(game);
    game.ui_sound_requests.push_back({kPickSound, 1});
}

}  // namespace

// Both are defined here, not in the header, because the unique_ptr member needs the complete
// TeskFontCache to destroy it and the header only forward-declares that type.
MiniMapOverlay::MiniMapOverlay() = default;
MiniMapOverlay::~MiniMapOverlay() = default;

void MiniMapOverlay::LoadTextures(SdlPlatform& platform) {
    if (!icons_loaded_) {
        icons_ = StarmapIcons_Load(platform);
        icons_loaded_ = true;
    }
    // An invalid style leaves the earlier outline colour in place. Red goes in the lowest byte, so
    // red 1, green 2, blue 3 packs to 0x030201.
    if (const ColrStyle style = Resource_LoadColr(); style.valid) {
        const TeskRgbColor& c = style.map_colour;
        outline_colour_ = std::uint32_t{c.red} | (std::uint32_t{c.green} << 8) | (std::uint32_t{c.blue} << 16);
    }
}

int MiniMap_Size(float window_width) {
    // A window 1024 wide gives 256, while one 640 wide would give 160 and is raised to 200.
    return std::max(200, static_cast<int>(std::round(window_width * 0.25f)));
}

float MiniMap_FadeFactor(std::uint32_t tick, std::uint32_t last_use_tick) {
    // A last use later than the current tick counts as no time passed. Plain unsigned subtraction
    // would wrap to a huge age and hide the map.
    const std::uint32_t t = tick > last_use_tick ? tick - last_use_tick : 0;
    if (t <= kFadeStartTicks) {
        return 1.0f;
    }
    if (t >= kFadeEndTicks) {
        return 0.0f;
    }
    // At 134 ticks this is 1 - 16/32, half opacity.
    return 1.0f - static_cast<float>(t - kFadeStartTicks) / static_cast<float>(kFadeEndTicks - kFadeStartTicks);
}

Placement MiniMap_ComputePlacement(const SdlPlatform& platform) {
    const FloatSize window = platform.WindowSize();
    const auto s = static_cast<float>(MiniMap_Size(window.width));
    const float ui = platform.ui_scale;
    // The interface scale, reduced when the square would not fit. A 1600 by 300 window at scale 2
    // has a side of 400 and takes 0.75 from its height, so the map covers 300 pixels. An empty
    // window keeps the interface scale and avoids dividing by zero.
    const float k = s > 0.0f && window.width > 0.0f && window.height > 0.0f
                        ? std::min({window.width / s, window.height / s, ui})
                        : ui;
    Placement placement;
    placement.origin_x = 0.0f;
    placement.origin_y = 0.0f;
    placement.width = s * k;
    placement.height = s * k;
    placement.scale = k;
    placement.max_scale = ui;
    placement.logical_width = s;
    placement.logical_height = s;
    placement.available_width = window.width;
    placement.available_height = window.height;
    placement.anchor_x = 0.5f;
    placement.anchor_y = 0.5f;
    return placement;
}

const StarSystem* Player_CurrentSystem(const GameState& game) {
    return Table_AtIndex(game.scenario.systems, game.player->current_system_id);
}

void MiniMapOverlay::Draw(SdlPlatform& platform, GameState& game) {
    if (!game.minimap_shown) {
        return;
    }
    const float alpha = MiniMap_FadeFactor(game.tick_60hz, game.minimap_last_use_tick);
    if (alpha <= 0.0f) {
        return;
    }
    std::int16_t focus = -1;
    // The focus is the system behind the chosen travel slot, resolved to its visible twin just as
    // a click resolves it. It stays -1 outside hyperspace navigation or for an empty link.
    if (const StarSystem* current = Player_CurrentSystem(game);
        current != nullptr && game.player->nav_mode == kNavModeHyperspace && game.travel_slot >= 0 &&
        game.travel_slot < 16) {
        const std::int16_t link = current->links[static_cast<std::size_t>(game.travel_slot)];
        if (link >= 128) {
            focus = System_ResolveVisibleTwin(game, static_cast<std::int16_t>(link - 128));
        }
    }
    if (label_fonts_ == nullptr) {
        label_fonts_ = std::make_unique<TeskFontCache>();
    }
    const Placement placement = MiniMap_ComputePlacement(platform);
    // A named object lasts until the end of the function, so the placement is still in force
    // during the draw call below.
    PlacementScope scope(platform, placement);
    const StarmapRect rect{0.0f, 0.0f, placement.logical_width, placement.logical_height};
    Starmap_DrawMiniMap(platform, *label_fonts_, game, rect, game.minimap_zoom, focus, alpha, icons_,
                        outline_colour_);
}

int MiniMap_HandleClick(GameState& game, SdlPlatform& platform, float window_x, float window_y) {
    if (!game.minimap_shown || game.player->hyperspace_jump_timer > 0.0f) {
        return 0;
    }
    const Placement placement = MiniMap_ComputePlacement(platform);
    const float k = placement.scale;
    // Window pixels become the map's logical units: at scale 2, x 300 is 150. The limits below are
    // in those units too.
    const float x = k > 0.0f ? (window_x - placement.origin_x) / k : 0.0f;
    const float y = k > 0.0f ? (window_y - placement.origin_y) / k : 0.0f;
    const float s = placement.logical_width;
    if (x < 0.0f || y < 0.0f || x >= s || y >= s) {
        return 1;
    }
    const StarSystem* current = Player_CurrentSystem(game);
    if (current == nullptr) {
        return 0;
    }
    // The centre is tested before the links, so within 8 units of it a click clears the
    // destination even if a linked system is drawn there.
    if (std::fabs(x - s / 2.0f) <= kCentreReach && std::fabs(y - s / 2.0f) <= kCentreReach) {
        ChooseDestination(game, -1, -1);
        return 2;
    }
    const float span = game.minimap_zoom;
    // `span` is galaxy units per logical pixel, and the offsets below are divided by it, so it
    // must not be zero. The target box is smaller when the map is zoomed in below 0.5.
    const float reach = span >= 0.5f ? 12.0f : 8.0f;
    // The links are copied: resolving a twin may touch the system table.
    const auto links = current->links;
    const float cx = current->x;
    const float cy = current->y;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i] < 128) {
            continue;
        }
        const std::int16_t v = System_ResolveVisibleTwin(game, static_cast<std::int16_t>(links[i] - 128));
        const StarSystem* target = v >= 0 ? Table_AtIndex(game.scenario.systems, v) : nullptr;
        if (target == nullptr) {
            continue;
        }
        // A system 100 units to the right, at span 2 on a map 256 wide, lands at 100/2 + 128 =
        // 178.
        const float px = std::trunc((static_cast<float>(target->x) - cx) / span + s / 2.0f);
        const float py = std::trunc((static_cast<float>(target->y) - cy) / span + s / 2.0f);
        // Where targets overlap, the lowest link slot wins. The slot passed on is the link's own,
        // while the system is the resolved twin.
        if (std::fabs(x - px) <= reach && std::fabs(y - py) <= reach) {
            ChooseDestination(game, static_cast<std::int16_t>(i), v);
            return 3;
        }
    }
    return 4;
}

}  // namespace game
