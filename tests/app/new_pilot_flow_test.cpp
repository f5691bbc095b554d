// The new-pilot flow as a player meets it: the identity dialog pass by pass (long, refused and
// commented names, cancel and quit), the layout without a template choice, and the whole flow over
// the demo data from the dialog to a saved, active game; a declined overwrite or a cancelled ship
// name changes nothing.
#include "pilot/windows/new_pilot_flow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "demo_data/demo_data.hpp"
#include "kit/char_writer.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "pilot/pilot_files.hpp"
#include "pilot/pilot_record.hpp"
#include "pilot/pilot_reset.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Declared ahead of its definition because Step names it in a parameter, while RunScript inside
// the class takes a list of Steps.
class NewPilotFlowTest;
using Step = std::function<void(NewPilotFlowTest&)>;

// The tests here hold a script and an archive, and let the dialogs run their own loops: RunScript
// queues input for the first pass and hooks the presents for the later ones, then the test calls
// the dialog or the whole flow, which returns when the script has answered it. The push helpers
// are made public again because the steps are lambdas built outside the class.
class NewPilotFlowTest : public uitest::UiScreenTest {
public:
    using UiScreenTest::PushEscape;
    using UiScreenTest::PushReturn;
    using UiScreenTest::PushText;

protected:
    // The base set-up runs first; each test then gets a fresh game state of its own.
    void SetUp() override {
        UiScreenTest::SetUp();
        game = std::make_unique<game::GameState>();
    }

    // The demo data, its tables loaded and the world reset as the session does at start-up.
    void InstallDemo() {
        // The order matters: the archive must be on disk before the root is configured and the
        // database opened, and the tables must be loaded before the world is reset over them. A
        // failed ASSERT leaves this helper but not the test that called it. Clearing the log last
        // keeps start-up lines out of what the tests search.
        ASSERT_TRUE(demo::DemoData_Write(install.Root()).has_value());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        game::Scenario_LoadTables(game->scenario, &game->random, true);
        game::Pilot_ResetWorldState(*game, true);
        log.Clear();
    }

    // A small archive: both layouts, the gender menu, the default names and `visible` templates
    // besides a hidden one.
    void InstallSmall(int visible) {
        // Only 1 and 2 make a difference here: "Trader" is added whatever the value, and "Hunter"
        // joins it from 2 up.
        kit::QarnWriter core;
        for (const std::int16_t id : {game::kNewPilotDialogWithTemplates, game::kNewPilotDialogPlain}) {
            kit::DitlWriter items;
            items.TextItem(game::kDitlButton, {200, 300, 224, 380}, "OK")
                .TextItem(game::kDitlButton, {200, 200, 224, 280}, "Cancel")
                .TextItem(game::kDitlStaticText, {10, 10, 30, 300}, "New pilot")
                .TextItem(game::kDitlCheckBox, {170, 10, 190, 200}, "Option")
                .TextItem(game::kDitlStaticText, {40, 10, 58, 90}, "Name:")
                .TextItem(game::kDitlStaticText, {70, 10, 88, 90}, "Nickname:")
                .TextItem(game::kDitlStaticText, {100, 10, 118, 90}, "Gender:")
                .TextItem(game::kDitlEditText, {40, 100, 62, 380}, "")
                .TextItem(game::kDitlEditText, {70, 100, 92, 380}, "")
                .TextItem(game::kDitlStaticText, {130, 10, 148, 90}, "")
                .ResourceItem(game::kDitlControl, {100, 100, 122, 260}, 3111);
            // The layout with templates has the same items 0 to 10 as the plain one and appends 11
            // and 12, so the shared items keep their numbers in both.
            if (id == game::kNewPilotDialogWithTemplates) {
                items.OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                    .ResourceItem(game::kDitlControl, {130, 100, 152, 320}, 3113);
            }
            AddDialog(core, id, static_cast<std::int16_t>(id + 10), 396, 248, items);
        }
        // The order of the entries carries meaning: the first, "Female", is the one that leaves
        // gender_flag false.
        core.Add(game::kMenuResourceType, 3111, kit::MenuWriter(3111, "Gender").Item("Female").Item("Male").Build());
        // The single entry "x" is not what the player gets to choose from: with two visible
        // templates the dialog answers "Hunter", a name that stands only on a template.
        core.Add(game::kMenuResourceType, 3113, kit::MenuWriter(3113, "Character").Item("x").Build());
        kit::StrListWriter names;
        // One list serves both fields: the first three entries are pilot names, the last three the
        // nicknames. The test of the drawn names repeats both halves, so a change here must be
        // made there too.
        for (const char* name : {"Ann Orle", "Bea Kess", "Cal Marrow", "Annie", "Bee", "Cal"}) {
            names.Entry(name);
        }
        core.Add(game::kStrListResourceType, 128, names.Build());
        // This is the hidden template, its name beginning with a dot. It is present in both
        // set-ups, so a dialog that counted it would see two templates where one is visible and
        // pick the wrong layout.
        core.Add(kit::CharWriter::Type(), 128, kit::CharWriter().Credits(1).Build(), ".Hidden");
        core.Add(kit::CharWriter::Type(), 129, kit::CharWriter().Credits(2).Build(), "Trader");
        if (visible >= 2) {
            // The default is put second on purpose of the check: a dialog that simply took the
            // first visible template would answer "Trader".
            core.Add(kit::CharWriter::Type(), 130, kit::CharWriter().Credits(3).Default(true).Build(), "Hunter");
        }
        Install(core);
        log.Clear();
    }

    // Runs `steps`: the first before the first pass, then one at each present. Past its end the
    // window is closed, which every dialog answers at its next pass.
    void RunScript(std::vector<Step> steps) {
        // The first step has to run before the dialog is entered, because its events must already
        // be queued when the first pass reads them.
        if (!steps.empty()) steps[0](*this);
        // The hook keeps its own copy of the steps, since it goes on running after this function
        // has returned.
        OnEveryPresent([this, steps](int pass) {
            // Present number p plays step p + 1. With two steps, step 0 runs at once, step 1 at
            // present 0, and the quit is pushed at present 1. The list needs at least one step,
            // because the quit comes when p + 1 equals its size.
            const std::size_t next = static_cast<std::size_t>(pass) + 1;
            if (next < steps.size()) {
                steps[next](*this);
            } else if (next == steps.size()) {
                ASSERT_TRUE(testkit::PushQuit());
            }
        });
    }

    std::function<void()> Behind() {
        // The painter handed to the dialogs for what lies behind them: it fills the window with
        // one dark blue. It holds the fixture's pointer, so it must not outlive the test.
        return [this] {
            SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 64, 255);
            SDL_RenderClear(platform->Renderer());
        };
    }

    std::vector<std::string> ScreenIds() const {
        std::vector<std::string> ids;
        for (const uitest::PublishedScreen& screen : screens) {
            ids.push_back(screen.id);
        }
        return ids;
    }

    std::unique_ptr<game::GameState> game;
    testkit::LogCapture log;
};

// Without a Return the text stays in the field and the dialog stays open for another pass.
Step Type(std::string text) {
    return [text](NewPilotFlowTest& t) { t.PushText(text); };
}
// Text and Return are queued together and handled in the same pass, which is why a good name is
// accepted after a single present.
Step TypeAndReturn(std::string text) {
    return [text](NewPilotFlowTest& t) {
        t.PushText(text);
        t.PushReturn();
    };
}
Step Escape() {
    return [](NewPilotFlowTest& t) { t.PushEscape(); };
}

// One run of the identity dialog. The number of presents is part of the expectation: a refused
// name costs one more pass than an accepted one.
struct DialogCase {
    const char* what;
    std::vector<Step> steps;
    std::optional<std::string> pilot_name;  // nothing: the dialog answers false
    int passes;
};

// In the first case the 25 letters a to y are refused and a to w selected; "z" replaces those 23
// and leaves "x" and "y" behind it, giving "zxy" on the second pass. In the quit case "ann" is
// shown at present 0, where the script closes the window, and the dialog ends on the next pass
// with no name accepted.
TEST_F(NewPilotFlowTest, DialogChecksTheNamesPassByPass) {
    const std::vector<DialogCase> cases = {
        // OK with 25 characters selects the first 23: typing replaces them.
        {"25 characters", {TypeAndReturn("abcdefghijklmnopqrstuvwxy"), TypeAndReturn("z")}, "zxy", 2},
        {"24 characters", {TypeAndReturn("abcdefghijklmnopqrstuvwx")}, "abcdefghijklmnopqrstuvwx", 1},
        {"a comment", {TypeAndReturn("ann;x")}, "ann", 1},
        {"a leading the", {TypeAndReturn("the ann")}, "ann", 1},
        // A name with "." would read back as another pilot: the whole name is selected again.
        {"a dot", {TypeAndReturn("dr. vale"), TypeAndReturn("vale")}, "vale", 2},
        {"a slash", {TypeAndReturn("a/b"), TypeAndReturn("ab")}, "ab", 2},
        {"empty after the strips", {TypeAndReturn(";x"), TypeAndReturn("bo")}, "bo", 2},
        {"cancel", {Escape()}, std::nullopt, 1},
        {"quit", {Type("ann")}, std::nullopt, 2},
    };
    // One archive and one game state serve the whole table. The random engine therefore moves on
    // from case to case, which does no harm because the names checked are typed, not drawn.
    InstallSmall(2);
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Counting starts again for each case, so that the passes compared below are its own.
        presents = 0;
        RunScript(c.steps);
        game::NewPilotIdentity identity;
        const bool accepted = game::Pilot_RunNewPilotDialog(*platform, *fonts, *game, identity, Behind());
        EXPECT_EQ(accepted, c.pilot_name.has_value());
        // The name is compared only where one is expected; after a cancel or quit the identity is
        // not looked at.
        if (c.pilot_name) {
            EXPECT_EQ(identity.pilot_name, *c.pilot_name);
        }
        EXPECT_EQ(presents, c.passes);
        // A one-step script pushes its quit at present 0, when the dialog has already taken its
        // answer, so the event can still be waiting. Without the reset and the discard it would
        // close the next case's dialog.
        platform->quit_requested = false;
        testkit::DiscardPendingEvents();
    }
}

TEST_F(NewPilotFlowTest, TwoVisibleTemplatesOfferTheChoiceAtTheDefault) {
    InstallSmall(2);
    RecordScreens();
    // A copy of the engine foretells the draws without disturbing the game's own. The dialog must
    // draw in this order, the pilot name and then the nickname, each from three entries.
    std::mt19937 engine = game->random;
    const int pilot_draw = game::Random_UniformBelow(engine, 3);
    const int nickname_draw = game::Random_UniformBelow(engine, 3);
    const std::vector<std::string> pilots = {"Ann Orle", "Bea Kess", "Cal Marrow"};
    const std::vector<std::string> nicknames = {"Annie", "Bee", "Cal"};
    // Return at once takes the drawn names; the option box is clicked by the keyboard nowhere.
    RunScript({[](NewPilotFlowTest& t) { t.PushReturn(); }});
    game::NewPilotIdentity identity;
    ASSERT_TRUE(game::Pilot_RunNewPilotDialog(*platform, *fonts, *game, identity, Behind()));
    EXPECT_EQ(identity.pilot_name, pilots[static_cast<std::size_t>(pilot_draw)]);
    EXPECT_EQ(identity.nickname, nicknames[static_cast<std::size_t>(nickname_draw)]);
    EXPECT_EQ(identity.template_name, "Hunter");  // the default, second in the list
    EXPECT_FALSE(identity.gender_flag);           // the menu's first entry is "Female"
    EXPECT_FALSE(identity.option_flag);
    // Equal engines mean that the dialog used up the same two draws and no more; an extra one
    // would shift the random numbers that follow in the game.
    EXPECT_EQ(game->random, engine);
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().id, "ui_dialog_ditl_3111");
}

// With no choice to make, the template name comes back empty instead of naming the one visible
// template.
TEST_F(NewPilotFlowTest, OneVisibleTemplateUsesThePlainLayoutAndNoChoice) {
    InstallSmall(1);
    RecordScreens();
    RunScript({TypeAndReturn("ann")});
    game::NewPilotIdentity identity;
    ASSERT_TRUE(game::Pilot_RunNewPilotDialog(*platform, *fonts, *game, identity, Behind()));
    EXPECT_EQ(identity.template_name, "");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().id, "ui_dialog_ditl_3112");
}

// The lines of the flow, in the order they must come.
const std::vector<std::string> kFlowLines = {
    "[INFO] new-game inventory seeded from ship class '",
    "[INFO] character template 'Concord Courier': ",
    "[DEBUG] spawning new pilot near landing stellar '",
    "[DEBUG] player ship reset for new game: shield ",
    "[INFO] starting system discovery seeded: ",
    "[INFO] new-game intro configured: frames ",
    "[INFO] new pilot active: callsign 'ann', start type 0",
};

// Two dialogs are answered by one script: "ann" is queued before the identity dialog opens, and
// "the wanderer" at its present, for the ship name dialog that follows. The ship name loses its
// leading "the" as a pilot name does.
TEST_F(NewPilotFlowTest, NewPilotOverTheDemoBecomesASavedActiveGame) {
    InstallDemo();
    RunScript({TypeAndReturn("ann"), TypeAndReturn("the wanderer")});
    ASSERT_TRUE(game::Pilot_CreateNew(*platform, *game, true, Behind()));

    std::size_t from = 0;
    const std::vector<std::string> lines = log.Lines();
    for (const std::string& expected : kFlowLines) {
        // Each search starts after the line found before it and compares only the beginning, so
        // the lines must come in this order while others may stand between them.
        const auto found = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                                        [&](const std::string& line) { return line.rfind(expected, 0) == 0; });
        ASSERT_NE(found, lines.end()) << expected;
        from = static_cast<std::size_t>(found - lines.begin()) + 1;
    }
    EXPECT_TRUE(game->game_active);
    EXPECT_EQ(game->pilot, "ann");
    EXPECT_EQ(game->player->ship_name, "wanderer");
    EXPECT_EQ(game->pilot_template_name, "Concord Courier");
    EXPECT_EQ(game->launch_greeting_counter, -3);
    EXPECT_EQ(game->player->credits, 10000);
    // Beside the first stellar of the start system.
    const game::StarSystem& system = game->scenario.systems[static_cast<std::size_t>(game->player->current_system_id)];
    // Stellar ids start at 128 and smaller values fill slots that name none. The id minus 128 is
    // the index into the table, so 130 would be entry 2.
    const auto first = std::find_if(system.stellars.begin(), system.stellars.end(), [](auto id) { return id >= 128; });
    ASSERT_NE(first, system.stellars.end());
    const game::Stellar& stellar = game->scenario.stellars[static_cast<std::size_t>(*first - 128)];
    // An exact comparison of floats holds here because both sides come from the same addition.
    EXPECT_EQ(game->player->pos_x, stellar.x + 30.0f);
    EXPECT_EQ(game->player->pos_y, stellar.y + 60.0f);
    // Fitted from the class: a weapon and the default outfits.
    EXPECT_TRUE(std::any_of(game->player->weapon_banks.begin(), game->player->weapon_banks.end(),
                            [](const game::WeaponBank& bank) { return bank.mounted > 0; }));
    EXPECT_GT(game->player->shield, 0.0f);

    const fs::path folder = install.Support() / "Pilots";
    EXPECT_TRUE(fs::is_regular_file(folder / "ann.plt"));
    // The file holds the pilot's full path and one closing zero byte, which has to be appended as
    // a counted string since a plain literal would end before it.
    EXPECT_EQ(testkit::ReadFileText(folder / "Last Pilot"), (folder / "ann.plt").string() + std::string(1, '\0'));
    // The saved pilot opens again.
    auto reopened = std::make_unique<game::GameState>();
    // The new state starts without tables, so it borrows a copy of the loaded ones before the
    // pilot is read into it.
    reopened->scenario = game->scenario;
    EXPECT_EQ(game::Pilot_OpenLast(*reopened), 0);
    EXPECT_EQ(reopened->player->ship_name, "wanderer");
    EXPECT_EQ(reopened->player->current_system_id, game->player->current_system_id);
}

// One run of the whole flow that must end in false.
struct RefusalCase {
    const char* what;
    std::vector<Step> steps;
    std::string log_line;  // empty: none expected
    int passes;            // presents until the flow gives up: each dialog reached shows once
};

// With "ann" the pilot file exists already, so the second dialog asks about overwriting it; with
// "bo" there is none and the second dialog asks for the ship name. Escape answers either, after
// two presents. A cancel in the identity dialog itself ends the flow after one.
TEST_F(NewPilotFlowTest, RefusedOrCancelledFlowsChangeNothing) {
    InstallDemo();
    const fs::path existing = install.Support() / "Pilots" / "ann.plt";
    // The content need not be a readable pilot: the flow has to notice that the file exists, and
    // the bytes are compared afterwards.
    testkit::WriteFile(existing, std::string_view("an older pilot"));
    const std::vector<RefusalCase> cases = {
        {"declined overwrite", {TypeAndReturn("ann"), Escape()}, "[INFO] new pilot: overwrite declined for '" +
                                                                      existing.string() + "'", 2},
        {"cancelled ship name", {TypeAndReturn("bo"), Escape()}, "", 2},
        {"cancelled dialog", {Escape()}, "", 1},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so a line left by an earlier case cannot satisfy this one's check.
        log.Clear();
        // The game is captured as a pilot record before and after the flow, so the comparison
        // covers everything that the record holds, not a few chosen fields.
        const auto before = std::make_unique<game::PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
        presents = 0;
        RunScript(c.steps);
        EXPECT_FALSE(game::Pilot_CreateNew(*platform, *game, true, Behind()));
        EXPECT_EQ(presents, c.passes);
        const auto after = std::make_unique<game::PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
        EXPECT_TRUE(*before == *after);
        EXPECT_FALSE(game->game_active);
        if (!c.log_line.empty()) {
            EXPECT_TRUE(log.Contains(c.log_line));
        }
        EXPECT_EQ(testkit::ReadFileText(existing), "an older pilot");
        // The name "bo" was accepted before the ship name was cancelled, so this shows that
        // nothing is written until both are settled.
        EXPECT_FALSE(fs::exists(install.Support() / "Pilots" / "bo.plt"));
        platform->quit_requested = false;
        testkit::DiscardPendingEvents();
    }
}

}  // namespace
