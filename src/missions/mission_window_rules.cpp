// The mission windows' rules: destinations, labels, geometry, input, the info list and aborts.
#include "missions/mission_window_rules.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/resource_loaders.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_text.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

namespace {

// Answers the questions the mission windows ask, from the game state and the definition's raw
// bytes, and leaves drawing to the caller. For an offer, the chosen labels give the button width,
// the width and the text height reshape the geometry, and the input decision then tests clicks
// against those rectangles and keys against those labels, so it needs both in their final form.
// For the info window, the list turns rows into slot numbers, which the description and the abort
// cost take. The abort cost is the one function here that changes the game state.
constexpr int kButtonLabelPadding = 40;
constexpr int kMinButtonWidth = 100;
constexpr float kShortTextMinHeight = 48.0f;
constexpr float kShortTextMargin = 16.0f;

// The return stellar stands in only for a travel value of exactly -1. Another negative value, or
// an index past the table, gives -1 even when the return stellar is valid.
std::int16_t StellarSystem(const GameState& game, std::int16_t travel, std::int16_t ret) {
    const std::int16_t stellar = travel == -1 ? ret : travel;
    if (stellar < 0 || static_cast<std::size_t>(stellar) >= game.scenario.stellars.size()) {
        return -1;
    }
    return game.scenario.stellars[static_cast<std::size_t>(stellar)].system_index;
}

bool SlotIndexValid(std::int16_t slot) { return slot >= 0 && slot < static_cast<std::int16_t>(kMissionSlotCount); }

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 can be in a signed char. An empty label gives NUL, which the callers treat as no
// letter.
char LowerFirst(const std::string& label) {
    return label.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(label.front())));
}

// An empty list entry counts as missing: a button without a label could not be read or typed.
std::string ListLabel(const MissionLabelLookup& lookup, std::int16_t entry, const char* fallback) {
    std::optional<std::string> text;
    // The lookup may be an empty std::function, and calling that would throw, so it is tested
    // first and the fallback is used instead.
    if (lookup) {
        text = lookup(entry);
    }
    return text && !text->empty() ? *text : std::string(fallback);
}

// An offset past the block gives an empty text. Without a NUL the text runs to the end of the
// block, so the search never reads beyond it.
std::string RawText(const MissionDef& definition, std::size_t offset) {
    if (offset >= definition.raw.size()) {
        return {};
    }
    const auto begin = definition.raw.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, definition.raw.end(), std::uint8_t{0});
    return std::string(begin, end);
}

}  // namespace

const MissionDef* MissionWindow_FindDefinition(const GameState& game, std::int16_t definition) {
    // The cast turns negative values into large ones, so one comparison rejects both ends: -1
    // becomes 65535, which is above 999. The ids looked up are therefore 128 to 1127.
    if (static_cast<std::uint16_t>(definition) > kMaxOfferedDefinition) {
        return nullptr;
    }
    const MissionDef* def = Scenario_FindMission(game.scenario, static_cast<std::int16_t>(definition + 128));
    return def != nullptr && def->loaded ? def : nullptr;
}

std::int16_t MissionWindow_DefinitionDestination(const GameState& game, std::int16_t definition) {
    const MissionDef* def = MissionWindow_FindDefinition(game, definition);
    if (def == nullptr || definition < 0 || static_cast<std::size_t>(definition) >= game.mission_def_state.size() ||
        (static_cast<std::uint16_t>(def->flags_primary) & kMissionShowsDestination) == 0) {
        return -1;
    }
    // The stellars come from the game's resolved targets, not from the definition, which supplies
    // only the flag.
    const MissionDefTargets& targets = game.mission_def_state[static_cast<std::size_t>(definition)];
    return StellarSystem(game, targets.travel_stellar_id, targets.return_stellar_id);
}

// Reads the targets stored in the slot itself, so it needs no definition. It does not test whether
// the slot is active; that is left to the caller.
std::int16_t MissionWindow_SlotDestination(const GameState& game, std::int16_t slot) {
    if (!SlotIndexValid(slot)) {
        return -1;
    }
    const MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
    if ((mission.flags_primary & kMissionShowsDestination) == 0) {
        return -1;
    }
    return StellarSystem(game, mission.travel_stellar_id, mission.return_stellar_id);
}

bool MissionWindow_HasListedMission(const GameState& game) {
    // This has to stay the same test as the filter in MissionInfo_BuildList, or the window could
    // open on an empty list or stay shut with missions to show.
    return std::any_of(game.mission_status.begin(), game.mission_status.end(), [](const MissionSlotStatus& status) {
        return status.active && (status.flags_primary & kMissionStatusHidden) == 0;
    });
}

std::string MissionOffer_ReadButtonLabel(const MissionDef& definition, std::size_t offset) {
    std::string label = RawText(definition, offset);
    const char first = LowerFirst(label);
    // The first letter doubles as the key that presses the button, so a label starting with a
    // digit or a blank is dropped as a whole and the caller takes the default. An empty label
    // fails here too, as NUL lies below 'a'.
    if (first < 'a' || first > 'z') {
        return {};
    }
    return label;
}

// The view points into the definition's own bytes and copies nothing, so it must not outlive them.
// Without a NUL it ends with the block.
std::string_view MissionOffer_RefuseScript(const MissionDef& definition) {
    const auto* begin = reinterpret_cast<const char*>(definition.raw.data()) + kOfferRefuseScriptOffset;
    const auto* end = reinterpret_cast<const char*>(definition.raw.data()) + definition.raw.size();
    return std::string_view(begin, static_cast<std::size_t>(std::find(begin, end, '\0') - begin));
}

MissionOfferLabels MissionOffer_ChooseLabels(const MissionDef& definition, bool allow_decline,
                                             const MissionLabelLookup& lookup) {
    // Each label is settled on its own: the definition's text, then the list entry, then the
    // built-in word. The decline label is filled even when there is no decline button, so the
    // presence of a text says nothing about whether declining is allowed.
    MissionOfferLabels labels;
    labels.accept = MissionOffer_ReadButtonLabel(definition, kOfferAcceptLabelOffset);
    if (labels.accept.empty()) {
        labels.accept = ListLabel(lookup, allow_decline ? kOfferAcceptEntry : kOfferAcceptAloneEntry,
                                  allow_decline ? "Yes" : "Okay");
    }
    labels.decline = MissionOffer_ReadButtonLabel(definition, kOfferDeclineLabelOffset);
    if (labels.decline.empty()) {
        labels.decline = ListLabel(lookup, kOfferDeclineEntry, "No");
    }
    return labels;
}

// Both buttons share one width. Labels 72 and 50 wide give 72 + 40 = 112; labels 40 and 30 wide
// give 80, which is raised to 100.
int MissionOffer_ButtonWidth(int accept_width, int decline_width) {
    return std::max(std::max(accept_width, decline_width) + kButtonLabelPadding, kMinButtonWidth);
}

void MissionOffer_SizeButtons(MissionOfferGeometry& geometry, int button_width) {
    const auto width = static_cast<float>(button_width);
    geometry.item1.w = width;
    // The position must be moved before the width is overwritten, because the old width is what
    // fixes the right edge. With x 300, w 80 and a new width of 112, x becomes 268 and the edge
    // stays at 380.
    geometry.item2.x += geometry.item2.w - width;
    geometry.item2.w = width;
    const int half = button_width / 2;
    // Works in whole pixels from the old centre: x 100 and w 80 have their centre at 140, so a
    // width of 112 starts at 84. The width is set to twice the half, so an odd 113 ends as 112 and
    // stays symmetric.
    geometry.item6.x = static_cast<float>(
        (static_cast<int>(geometry.item6.x) * 2 + static_cast<int>(geometry.item6.w)) / 2 - half);
    geometry.item6.w = static_cast<float>(half * 2);
}

bool MissionOffer_ShrinkToText(MissionOfferGeometry& geometry, float content_height) {
    const int box = static_cast<int>(geometry.item3.h);
    if (!(static_cast<int>(content_height) < box)) {
        return false;
    }
    // The box ends as high as the text, counted as at least 48, plus a margin of 16. A box of 200
    // with a text of 100 gives s = 84 and a new height of 116.
    const int s = box - static_cast<int>(std::max(content_height, kShortTextMinHeight)) - static_cast<int>(kShortTextMargin);
    const auto shrink = static_cast<float>(s);
    geometry.window.h -= shrink;
    geometry.item3.h -= shrink;
    geometry.item1.y -= shrink;
    geometry.item2.y -= shrink;
    geometry.item6.y -= shrink;
    // Truncated to whole pixels: for s = 84, 30 % is 25.2 and everything listed moves down by 25.
    // The buttons have already moved up by s, so their net move is 59 up.
    const auto d = static_cast<float>(static_cast<int>(static_cast<double>(s) * 0.3));
    for (MissionRect* rect : {&geometry.window, &geometry.item1, &geometry.item2, &geometry.item6, &geometry.item3,
                              &geometry.item9, &geometry.item10}) {
        rect->y += d;
    }
    return true;
}

// Accept is tested against its own rectangle because the button is item 1 beside a decline button
// and item 6 when it stands alone. Without a decline button, Escape does nothing and the player
// has to accept.
MissionOfferAction MissionOffer_DecideInput(MissionOfferInput input, char character, float x, float y,
                                            const MissionOfferLabels& labels, bool allow_decline,
                                            const MissionRect& accept_rect, const MissionOfferGeometry& geometry,
                                            float scroll_offset, float scroll_range) {
    switch (input) {
        case MissionOfferInput::Escape:
            return allow_decline ? MissionOfferAction::Decline : MissionOfferAction::None;
        case MissionOfferInput::Return:
            return MissionOfferAction::Accept;
        case MissionOfferInput::Char: {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
            const char a = LowerFirst(labels.accept);
            const char r = LowerFirst(labels.decline);
            // Labels that start with the same letter, such as "Okay" and "Oh no", make the key
            // ambiguous, so it then chooses neither and Return or a click is needed.
            if (a != '\0' && a != r && c == a) {
                return MissionOfferAction::Accept;
            }
            if (allow_decline && r != '\0' && a != r && c == r) {
                return MissionOfferAction::Decline;
            }
            return MissionOfferAction::None;
        }
        case MissionOfferInput::Click:
            if (accept_rect.Contains(x, y)) {
                return MissionOfferAction::Accept;
            }
            if (allow_decline && geometry.item2.Contains(x, y)) {
                return MissionOfferAction::Decline;
            }
            // An arrow acts only while there is text left in its direction: up needs an offset
            // above 0, down an offset below the range.
            if (geometry.item9.Contains(x, y)) {
                return scroll_offset > 0.0f ? MissionOfferAction::ScrollUp : MissionOfferAction::None;
            }
            if (geometry.item10.Contains(x, y) && scroll_range > scroll_offset) {
                return MissionOfferAction::ScrollDown;
            }
            return MissionOfferAction::None;
    }
    return MissionOfferAction::None;
}

std::vector<MissionInfoEntry> MissionInfo_BuildList(const GameState& game) {
    std::vector<MissionInfoEntry> entries;
    for (std::size_t i = 0; i < kMissionSlotCount; ++i) {
        const MissionSlotStatus& status = game.mission_status[i];
        if (!status.active || (status.flags_primary & kMissionStatusHidden) != 0) {
            continue;
        }
        MissionInfoEntry entry;
        // Hidden and empty slots are skipped, so a row number is not a slot number: with slots 0
        // and 3 listed, row 1 is slot 3. The entry carries the slot for later calls.
        entry.slot = static_cast<std::int16_t>(i);
        entry.failed = status.failed;
        const MissionDef* def = MissionWindow_FindDefinition(game, game.mission_slots[i].template_id);
        // A slot whose definition is not found still gets a row, with an empty name, so the
        // mission can still be selected.
        if (def != nullptr) {
            entry.label = Text_ExpandTokens(game, def->name, false, entry.slot);
        }
        if (entry.failed) {
            entry.label.insert(0, std::string{kFailedMissionBullet, ' '});
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string MissionInfo_Description(const GameState& game, std::int16_t slot) {
    if (!SlotIndexValid(slot) || !game.mission_status[static_cast<std::size_t>(slot)].active) {
        return {};
    }
    const std::int16_t id = game.mission_slots[static_cast<std::size_t>(slot)].quick_brief_text_id;
    if (id <= 0) {
        return {};
    }
    const std::optional<DescResource> desc = Resource_LoadDesc(id);
    if (!desc || desc->text.empty()) {
        return {};
    }
    std::string text = desc->text;
    // Blocks go first, while the text is still as the data wrote it, so a brace inside a name put
    // in by a token is not taken for a block.
    Text_ApplyConditionalBlocks(game, text);
    return Text_ExpandTokens(game, text, false, slot);
}

// From no selection (-1), a step of +1 gives row 0 and a step of -1 gives -2, which wraps to the
// last row.
int MissionInfo_StepSelection(int selection, int step, int count) {
    if (count <= 0) {
        return selection;
    }
    selection += step;
    if (selection < 0) {
        return count - 1;
    }
    if (selection >= count) {
        return 0;
    }
    return selection;
}

void MissionInfo_ApplyAbortRecordCost(GameState& game, std::int16_t slot) {
    if (!SlotIndexValid(slot)) {
        return;
    }
    const MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
    if ((mission.flags_primary & kMissionAbortCostsRecord) == 0 || mission.completion_government == -1) {
        return;
    }
    // Systems and legal records are matched by index, so the loop stops at the shorter table.
    const std::size_t count = std::min(game.scenario.systems.size(), game.legal_status.size());
    // A reward of 20 costs 100 points in each matching system. A record of -32700 would come to
    // -32800 and is held at -32768.
    const std::int32_t loss = kInfoAbortRecordFactor * static_cast<std::int32_t>(mission.completion_reward);
    for (std::size_t i = 0; i < count; ++i) {
        if (game.scenario.systems[i].government != mission.completion_government) {
            continue;
        }
        // Computed wide and held within 16 bits: a record near the bottom must not wrap to the top.
        const std::int32_t changed = static_cast<std::int32_t>(game.legal_status[i]) - loss;
        game.legal_status[i] = static_cast<std::int16_t>(
            std::clamp<std::int32_t>(changed, std::numeric_limits<std::int16_t>::min(),
                                     std::numeric_limits<std::int16_t>::max()));
    }
}

}  // namespace game
