// The acceptance callback and the starmap hand-off of the mission windows.
#include "missions/windows/mission_window_support.hpp"

#include "flight/flight_input.hpp"
#include "flight/travel_routes.hpp"
#include "missions/mission_text.hpp"
#include "missions/mission_window_rules.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "ui/text_reader.hpp"
#include "view/starmap_window.hpp"

namespace game {

namespace {

// Connects the mission code to the text reader and the starmap. MakeAcceptanceSink wraps the
// reader window in a MissionTextReader and passes it to MakeAcceptanceSinkWithReader, whose
// callback finds the mission's slot and sends its texts through ShowText. The starmap helper and
// the item rectangle helper stand apart from that path.
constexpr std::int16_t kFirstTextId = 128;

void ShowText(const GameState& game, std::int16_t id, std::int16_t slot, bool allow_starmap,
              const MissionTextReader& reader) {
    // An id below 128 means no text, so nothing is loaded for it.
    if (id < kFirstTextId) {
        return;
    }
    const MissionDialogText text = Mission_LoadDialogText(game, id, false, slot);
    if (!text.text.empty() && reader) {
        reader(text.text, allow_starmap, static_cast<std::uint16_t>(text.graphicId));
    }
}

}  // namespace

MissionAcceptanceSink MakeAcceptanceSinkWithReader(GameState& game, MissionTextReader reader) {
    return [&game, reader = std::move(reader)](short definition) {
        const MissionDef* def = MissionWindow_FindDefinition(game, definition);
        if (def == nullptr) {
            return;
        }
        // The slot stays -1 when no active slot holds the definition; the texts are then still
        // loaded, without a slot.
        std::int16_t slot = -1;
        for (std::size_t i = 0; i < kMissionSlotCount; ++i) {
            if (game.mission_status[i].active && game.mission_slots[i].template_id == definition) {
                slot = static_cast<std::int16_t>(i);
                break;
            }
        }
        ShowText(game, def->value_52, slot, true, reader);
        if (def->pickup_mode == 0) {
            ShowText(game, def->cargo_loaded_text, slot, false, reader);
        }
    };
}

MissionAcceptanceSink MakeAcceptanceSink(SdlPlatform& platform, GameState& game,
                                         const std::function<void()>& redraw_behind) {
    // The reader keeps a reference to redraw_behind, so that function object must outlive the
    // returned sink.
    return MakeAcceptanceSinkWithReader(
        game, [&platform, &game, &redraw_behind](const std::string& text, bool allow_starmap, std::uint16_t graphic) {
            TeskTextReader_RunWindow(platform, game, text, allow_starmap, redraw_behind, graphic, true);
        });
}

bool MissionWindow_RunStarmap(SdlPlatform& platform, GameState& game, std::int16_t system) {
    Ship& player = *game.player;
    const std::int16_t nav_mode = player.nav_mode;
    const std::int16_t secondary = player.ai_secondary_target_slot;
    const StarmapResult result = TeskStarmap_RunWindow(platform, game, system, nullptr, nullptr, -1);
    // Restored before the quit test so both outcomes keep the old values, and before the route is
    // plotted so plotting starts from them.
    player.nav_mode = nav_mode;
    player.ai_secondary_target_slot = secondary;
    if (result.quit != 0) {
        return true;
    }
    if (result.system >= 0) {
        Travel_PlotJumpToSystem(game, result.system);
    }
    FlightInput_LatchAllHeld(game);
    return false;
}

MissionRect MissionWindow_ItemRect(const std::vector<DitlItem>& items, std::size_t number) {
    // Rejecting 0 first keeps number - 1 from wrapping. Number 1 reads items[0]; left 10 and right
    // 110 give a width of 100.
    if (number < 1 || number > items.size()) {
        return {};
    }
    const DitlItem& item = items[number - 1];
    return MissionRect{static_cast<float>(item.left), static_cast<float>(item.top),
                       static_cast<float>(item.right) - static_cast<float>(item.left),
                       static_cast<float>(item.bottom) - static_cast<float>(item.top)};
}

}  // namespace game
