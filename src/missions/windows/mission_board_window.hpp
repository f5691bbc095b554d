// The mission board of a spaceport: the missions on offer there, the selected one's name and offer
// text, and its acceptance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "landed/landed_context.hpp"
#include "missions/mission_window_rules.hpp"
#include "platform/sdl_platform.hpp"
#include "ui/list_control.hpp"

namespace game {

class SdlAudio;
struct GameState;

inline constexpr std::int16_t kMissionBbsDialogId = 1006;
inline constexpr std::int16_t kMissionBbsFramePict = 8505;
inline constexpr std::int16_t kMissionBbsBackdropPict = 8500;
inline constexpr float kMissionBbsRowHeight = 12.0f;
// The heading (STR# 2002 entry 359) and the button labels (STR# 150 entries 26 and 1).
inline constexpr std::uint16_t kMissionBbsHeadingEntry = 359;
inline constexpr const char* kMissionBbsHeadingFallback = "The following missions are available here";
inline constexpr std::uint16_t kMissionBbsAcceptEntry = 26;
inline constexpr std::uint16_t kMissionBbsLeaveEntry = 1;
inline constexpr const char* kMissionBbsRefusedText = "Mission could not be accepted";

// The board's rectangles in board coordinates (origin 0, 0); a missing DITL item is all zero.
struct MissionBbsLayout {
    MissionRect window;       // 0, 0, DLOG width, DLOG height
    MissionRect accept;       // item 1
    MissionRect list;         // item 2
    MissionRect scrollbar;    // item 3
    MissionRect description;  // item 4
    MissionRect title;        // item 5
    MissionRect leave;        // item 7
    MissionRect heading;      // item 8
    MissionRect date;         // item 11
    // The list has a width and a height, and accept, leave, description, heading and date a width.
    bool valid = false;
};

// The layout from the DLOG's bounds and its items; logs nothing.
MissionBbsLayout MissionBbs_LayoutFromItems(const DlogResource& dlog, const std::vector<DitlItem>& items);
// The layout of DLOG/DITL 1006, with a Todo line when it is missing or unusable.
MissionBbsLayout MissionBbs_LoadLayout();

enum class MissionBbsAction : std::uint8_t {
    None = 0,
    Accept = 1,
    Move = 2,    // amount: +1 or -1 rows of selection
    Scroll = 3,  // amount: rows to scroll the list by
    Select = 4,  // amount: the row clicked
    Leave = 5,
};

struct MissionBbsDecision {
    MissionBbsAction action = MissionBbsAction::None;
    std::int32_t amount = 0;
    bool operator==(const MissionBbsDecision&) const = default;
};

// What one event does on the board. A click (at `mouse`, board coordinates) tries the scrollbar,
// then a row of the list, then Accept and Leave; a click below the last row selects nothing.
MissionBbsDecision MissionBbs_DecideEvent(const UiInputEvent& event, const MissionBbsLayout& layout,
                                          const TeskListControl& list, SDL_FPoint mouse);

// The selection moved by `step`, wrapping at both ends; unchanged for an empty list.
std::size_t MissionBbs_StepSelection(std::size_t selection, std::int32_t step, std::size_t count);

// A board row's text: the definition's name with its tokens expanded, or "Mission " and the
// definition index when the definition is missing or nameless.
std::string MissionBbs_RowLabel(const GameState& game, std::int16_t definition);

// Runs the mission board of stellar `stellar_id` over the landed screen, which `redraw` draws: BackToMenu when the
// player leaves or accepts a mission, Quit on a quit request.
LandedExit RunMissionBbsDialog(SdlPlatform& platform, SdlAudio& audio, GameState& game, short stellar_id,
                               const std::function<void()>& redraw);

}  // namespace game
