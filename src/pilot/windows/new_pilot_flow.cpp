// The new-pilot dialogs.
#include "pilot/windows/new_pilot_flow.hpp"

#include <optional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/string_lookup.hpp"
#include "core/text_encoding.hpp"
#include "pilot/char_template.hpp"
#include "pilot/pilot_files.hpp"
#include "platform/font_cache.hpp"
#include "platform/sdl_platform.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/resource_text.hpp"
#include "scenario/table_index.hpp"
#include "ui/dialog_window.hpp"
#include "ui/prompts.hpp"

namespace game {

namespace {

// Asks for a new pilot's identity in a modal form, then leads the player through the remaining
// questions to the start of the game. The answers travel in one NewPilotIdentity: the form fills
// it on acceptance, and the flow adds a fallback template when none was chosen. The order is form,
// pilots folder, replace question, template, ship name, and the game is started as the very last
// step. Any refusal on the way returns false before that step is reached.
constexpr std::int16_t kDefaultNamesList = 128;
// Each of these is the first of a run of kDefaultNameChoices entries: 1..3, 4..6 and 7..9. The
// runs touch, so a larger count would mix one kind of name into the next.
constexpr std::uint16_t kDefaultPilotNames = 1;
constexpr std::uint16_t kDefaultNicknames = 4;
constexpr std::uint16_t kDefaultShipNames = 7;
constexpr int kDefaultNameChoices = 3;
constexpr std::int16_t kPilotPromptsList = 140;
constexpr std::uint16_t kOverwritePromptEntry = 9;
constexpr std::int16_t kFlightStringsList = 2002;
constexpr std::uint16_t kChristeningPromptEntry = 121;
constexpr std::size_t kShipTypeNameText = 2;
constexpr int kShipNameMaxLength = 64;
constexpr std::int32_t kSelectAll = 32767;
constexpr std::int32_t kLongNameSelectionEnd = 23;

// One of three entries of the default names list, from `first`; empty when missing.
std::string DrawDefaultName(GameState& game, std::uint16_t first) {
    // The random draw is made before the entry is looked up, so it is used up even when the string
    // is missing.
    const auto entry = static_cast<std::uint16_t>(first + Random_UniformBelow(game, kDefaultNameChoices));
    return Str_GetListEntry(kDefaultNamesList, entry).value_or(std::string());
}

// Shared by the pilot name and the nickname. The ship name gets just the first of these two steps,
// in Pilot_CreateNew.
std::string CleanName(std::string text) {
    Name_StripLeadingThe(text);
    return Resource_StripNameComment(text);
}

// Looks at the first character alone, in either case: "Male" gives true, "Female" gives false, and
// a missing or empty entry gives false.
bool StartsWithM(const std::optional<std::string>& entry) {
    return entry && !entry->empty() && (entry->front() == 'm' || entry->front() == 'M');
}

}  // namespace

bool Pilot_RunNewPilotDialog(SdlPlatform& platform, TeskFontCache& fonts, GameState& game, NewPilotIdentity& identity,
                             const std::function<void()>& redraw_behind) {
    std::vector<std::string> visible;
    for (const CharTemplateEntry& entry : CharTemplate_List()) {
        if (!entry.hidden) {
            visible.push_back(entry.name);
        }
    }
    // With fewer than two visible templates there is nothing to choose. The plain layout is used,
    // identity.template_name is left as it came, and Pilot_CreateNew picks the template.
    const bool choose_template = visible.size() >= 2;
    std::optional<UiDialogWindow> window =
        UiWindow_LoadDialog(platform, choose_template ? kNewPilotDialogWithTemplates : kNewPilotDialogPlain);
    if (!window) {
        return false;
    }
    UiWindow_SetItemValue(*window, kNewPilotOptionItem, identity.option_flag ? 1 : 0);
    UiWindow_SetItemText(*window, kNewPilotNameItem, DrawDefaultName(game, kDefaultPilotNames));
    UiWindow_SetItemText(*window, kNewPilotNicknameItem, DrawDefaultName(game, kDefaultNicknames));
    UiWindow_SetTextSelection(*window, kNewPilotNameItem, 0, kSelectAll);
    if (choose_template) {
        const std::string default_name = CharTemplate_FindDefaultName();
        // Choice values count from 1, hence i + 1 below: a default that is third in the visible
        // list gives 3. When the default is hidden or absent, the first choice stays selected.
        std::int32_t selected = 1;
        for (std::size_t i = 0; i < visible.size(); ++i) {
            if (visible[i] == default_name) {
                selected = static_cast<std::int32_t>(i + 1);
                break;
            }
        }
        UiWindow_SetItemChoices(*window, kNewPilotTemplateItem, "Character", visible);
        UiWindow_SetItemValue(*window, kNewPilotTemplateItem, selected);
    }

    while (!platform.QuitRequested()) {
        // Reset on each pass to a value that matches no item, so a step without a hit falls
        // through to the next pass.
        short hit = -1;
        UiWindow_RunModalStep(platform, fonts, *window, hit, redraw_behind);
        if (hit == kNewPilotCancelItem) {
            return false;
        }
        if (hit == kNewPilotOptionItem) {
            // The value is flipped by hand: 0 becomes 1, anything else becomes 0. It reaches the
            // identity only on acceptance.
            UiWindow_SetItemValue(*window, kNewPilotOptionItem,
                                  UiWindow_GetItemValue(*window, kNewPilotOptionItem) != 0 ? 0 : 1);
            continue;
        }
        if (hit != kNewPilotOkItem) {
            continue;
        }
        // The length is taken from the text as typed, before CleanName. A name that would fit only
        // after cleaning is still sent back.
        if (UiWindow_GetItemText(*window, kNewPilotNameItem).size() > kPilotNameMaxLength) {
            UiWindow_SetTextSelection(*window, kNewPilotNameItem, 0, kLongNameSelectionEnd);
            continue;
        }
        if (UiWindow_GetItemText(*window, kNewPilotNicknameItem).size() > kPilotNameMaxLength) {
            UiWindow_SetTextSelection(*window, kNewPilotNicknameItem, 0, kLongNameSelectionEnd);
            continue;
        }
        const std::string pilot_name = CleanName(UiWindow_GetItemText(*window, kNewPilotNameItem));
        // The name becomes the file's name and comes back from it: it must stay one name in the folder.
        if (!Pilot_IsUsableName(pilot_name)) {
            UiWindow_SetTextSelection(*window, kNewPilotNameItem, 0, kSelectAll);
            continue;
        }
        // The identity is written only after every check has passed, so a cancelled form leaves
        // the caller's values as they were.
        identity.pilot_name = pilot_name;
        identity.nickname = CleanName(UiWindow_GetItemText(*window, kNewPilotNicknameItem));
        identity.option_flag = UiWindow_GetItemValue(*window, kNewPilotOptionItem) != 0;
        // Decided by the text of the chosen entry, not its position, so the order of the choices
        // in the layout does not matter.
        identity.gender_flag = StartsWithM(UiWindow_GetItemChoice(
            *window, kNewPilotGenderItem, UiWindow_GetItemValue(*window, kNewPilotGenderItem)));
        if (choose_template) {
            identity.template_name =
                UiWindow_GetItemChoice(*window, kNewPilotTemplateItem,
                                       UiWindow_GetItemValue(*window, kNewPilotTemplateItem))
                    .value_or(std::string());
        }
        return true;
    }
    return false;
}

bool Pilot_CreateNew(SdlPlatform& platform, GameState& game, bool ship_animation_sets,
                     const std::function<void()>& redraw_behind) {
    game.sim_time_ms = platform.GameTicks();
    TeskFontCache fonts;
    NewPilotIdentity identity;
    if (!Pilot_RunNewPilotDialog(platform, fonts, game, identity, redraw_behind)) {
        return false;
    }
    const std::optional<std::filesystem::path> folder = Pilot_GetPilotsFolder();
    if (!folder) {
        Log_Error("new pilot: no pilot save directory; aborting before any state change");
        return false;
    }
    // The name is held in MacRoman while the path is built from UTF-8, so accented letters must be
    // converted first.
    const std::filesystem::path file =
        *folder / (Text_MacRomanToUtf8(identity.pilot_name) + std::string(kPilotFileExtension));
    // Agreeing to the replacement changes nothing on disk at this point; the player can still back
    // out at the ship name.
    if (Path_IsRegularFile(file)) {
        const std::string prompt = Str_GetListEntry(kPilotPromptsList, kOverwritePromptEntry)
                                       .value_or("A pilot with this name already exists. Replace it?");
        if (!RunConfirmDialog(platform, fonts, prompt, redraw_behind)) {
            Log_Info("new pilot: overwrite declined for '{}'", file.string());
            return false;
        }
    }

    // Empty after the plain layout, or when the chosen entry had no text. If the list is empty
    // too, the lookup below decides.
    if (identity.template_name.empty()) {
        const std::vector<CharTemplateEntry> templates = CharTemplate_List();
        if (!templates.empty()) {
            identity.template_name = templates.front().name;
        }
    }
    const std::optional<CharTemplate> tmpl = CharTemplate_Find(identity.template_name);
    // Without a matching template the pilot starts in ship class 0.
    const std::int16_t start_type = tmpl ? tmpl->ship_class : std::int16_t{0};

    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, start_type);
    const std::string type_name = ship_class != nullptr ? ship_class->texts[kShipTypeNameText] : std::string();
    // The prompt is prefix, space, type name, ": ". Without the prefix and with a type called
    // "Shuttle" it reads "Shuttle: "; an unknown ship class leaves the type name empty.
    std::string prompt;
    if (const std::optional<std::string> prefix = Str_GetListEntry(kFlightStringsList, kChristeningPromptEntry)) {
        prompt = *prefix + " ";
    } else {
        Log_Todo("STR# 0x7d2 row 0x79 (christening prompt prefix) unavailable");
    }
    prompt += type_name + ": ";
    // This draw happens only once the replace question is settled, so a flow that stops earlier
    // uses two random draws instead of three.
    const std::string default_ship_name = DrawDefaultName(game, kDefaultShipNames);
    std::optional<std::string> entered =
        RunTextEntryDialog(platform, fonts, prompt, default_ship_name, kShipNameMaxLength, redraw_behind);
    if (!entered) {
        return false;
    }
    Name_StripLeadingThe(*entered);
    // A quit request can arrive while the name is being entered, so it is checked even when the
    // dialog returned a name.
    if (platform.QuitRequested()) {
        return false;
    }
    // The ticks are read again because the dialogs may have taken a while since the clock was set
    // at the top.
    Pilot_StartNewGame(game, identity, start_type, *entered, ship_animation_sets, platform.GameTicks(), *folder);
    return true;
}

}  // namespace game
