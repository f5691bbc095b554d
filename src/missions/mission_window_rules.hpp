// The rules the mission windows share and decide by, without drawing: the system a mission leads
// to, the offer's button labels, its button and text geometry, what one input does in the offer,
// the info window's list, selection and the record cost of an abort.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/mission_def.hpp"

namespace game {

struct GameState;

// Dialog ids: the offer with a picture, the offer of text only, the list of active missions.
inline constexpr std::int16_t kMissionOfferPictureDialogId = 1020;
inline constexpr std::int16_t kMissionOfferTextDialogId = 1016;
inline constexpr std::int16_t kMissionInfoDialogId = 1012;
// The offer text of definition d is dësc 4000 + d.
inline constexpr std::int16_t kMissionOfferTextBase = 4000;
// Definition indexes above this are no missions.
inline constexpr std::uint16_t kMaxOfferedDefinition = 999;
// Graphic ids from here on show a picture.
inline constexpr std::uint16_t kMissionOfferFirstPictureId = 128;
// A definition without a decline button.
inline constexpr std::uint16_t kMissionCannotDecline = 0x0004;
// A mission with a destination the starmap can show.
inline constexpr std::uint16_t kMissionShowsDestination = 0x0100;
// A slot status that keeps the mission out of the info window.
inline constexpr std::uint16_t kMissionStatusHidden = 0x0400;
// Where the definition's own button labels start in its raw block.
inline constexpr std::size_t kOfferAcceptLabelOffset = 1887;
inline constexpr std::size_t kOfferDeclineLabelOffset = 1919;
inline constexpr std::size_t kOfferRefuseScriptOffset = 602;
// STR# 150 entries: accept (with a decline button / alone), decline, Abort, Done.
inline constexpr std::int16_t kOfferAcceptEntry = 50;
inline constexpr std::int16_t kOfferAcceptAloneEntry = 27;
inline constexpr std::int16_t kOfferDeclineEntry = 51;
inline constexpr std::int16_t kInfoAbortEntry = 35;
inline constexpr std::int16_t kInfoDoneEntry = 5;
// The info window's title: STR# 2002 entry 360.
inline constexpr std::int16_t kInfoTitleList = 2002;
inline constexpr std::int16_t kInfoTitleEntry = 360;
inline constexpr const char* kInfoTitleFallback = "Currently active missions:";
// Control actions of the keys that open windows from a mission window.
inline constexpr std::size_t kMissionStarmapAction = 9;
inline constexpr std::size_t kMissionPlayerInfoAction = 25;
inline constexpr std::size_t kMissionInfoAction = 40;
// An abort of a mission that costs standing loses this much per point of its reward.
inline constexpr std::int32_t kInfoAbortRecordFactor = 5;
// Mac OS Roman bullet before a failed mission's name.
inline constexpr char kFailedMissionBullet = static_cast<char>(0xA5);

// A rectangle in dialog coordinates; contains a point on its left and top edges, not its right and
// bottom ones.
struct MissionRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const MissionRect&) const = default;
};

// Definition `definition` (mission id - 128) when it is 0..999 and loaded; null otherwise.
const MissionDef* MissionWindow_FindDefinition(const GameState& game, std::int16_t definition);

// The system definition `definition` leads to (its resolved travel stellar, else its return
// stellar), or -1 without flag 0x0100 or without a stellar in the table.
std::int16_t MissionWindow_DefinitionDestination(const GameState& game, std::int16_t definition);
// The same for active slot `slot` from the slot's own fields; -1 for a slot outside 0..15.
std::int16_t MissionWindow_SlotDestination(const GameState& game, std::int16_t slot);
// Whether the info window would list anything: a slot active and not hidden.
bool MissionWindow_HasListedMission(const GameState& game);

// The label at `offset` of the definition's raw block, up to its first NUL; empty unless it starts
// with a letter.
std::string MissionOffer_ReadButtonLabel(const MissionDef& definition, std::size_t offset);
// The Refuse script: the raw bytes from 602 up to the first NUL.
std::string_view MissionOffer_RefuseScript(const MissionDef& definition);

// Looks up STR# 150 entries; nothing for a missing one.
using MissionLabelLookup = std::function<std::optional<std::string>(std::int16_t entry)>;

struct MissionOfferLabels {
    std::string accept;
    std::string decline;
};
MissionOfferLabels MissionOffer_ChooseLabels(const MissionDef& definition, bool allow_decline,
                                             const MissionLabelLookup& lookup);

// The offer's rectangles (dialog coordinates, DITL items by 1-based number).
struct MissionOfferGeometry {
    MissionRect window;
    MissionRect item1;  // accept beside a decline button
    MissionRect item2;  // decline
    MissionRect item3;  // the text
    MissionRect item6;  // the only button
    MissionRect item8;  // the picture
    MissionRect item9;  // scroll up
    MissionRect item10; // scroll down
};

// Button width: the wider label + 40, at least 100.
int MissionOffer_ButtonWidth(int accept_width, int decline_width);
// Item 1 takes the width, item 2 keeps its right edge, item 6 is centred again where it was.
void MissionOffer_SizeButtons(MissionOfferGeometry& geometry, int button_width);
// Shrinks the text layout around a text shorter than its box and moves the window down by 30 % of
// the change; true when it changed.
bool MissionOffer_ShrinkToText(MissionOfferGeometry& geometry, float content_height);

enum class MissionOfferAction { None, Accept, Decline, ScrollUp, ScrollDown };
enum class MissionOfferInput { Escape, Return, Char, Click };

// What one input does: `character` for Char, the point for Click; scroll offset and range of the
// text decide whether an arrow starts scrolling.
MissionOfferAction MissionOffer_DecideInput(MissionOfferInput input, char character, float x, float y,
                                            const MissionOfferLabels& labels, bool allow_decline,
                                            const MissionRect& accept_rect, const MissionOfferGeometry& geometry,
                                            float scroll_offset, float scroll_range);

// One row of the info window.
struct MissionInfoEntry {
    std::int16_t slot = -1;
    std::string label;
    bool failed = false;

    bool operator==(const MissionInfoEntry&) const = default;
};
// The listed missions in slot order.
std::vector<MissionInfoEntry> MissionInfo_BuildList(const GameState& game);
// The quick briefing of active slot `slot`, blocks applied and tokens expanded; empty otherwise.
std::string MissionInfo_Description(const GameState& game, std::int16_t slot);
// The selection after a step of +1 or -1, wrapping at both ends; -1 stays -1 with no entries.
int MissionInfo_StepSelection(int selection, int step, int count);
// The standing an abort costs: for a slot with flag 0x0040 and a completion government, every
// system of that government loses 5 × the completion reward (saturating at 16 bits).
void MissionInfo_ApplyAbortRecordCost(GameState& game, std::int16_t slot);

}  // namespace game
