// The Key Settings dialog: typing into the boxes, the wrap, duplicates, Set Default and Cancel,
// saving and its failure, the missing layout, and the boxes as drawn.
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "app/key_settings_dialog.hpp"
#include "app/settings_dialog.hpp"
#include "core/file_replace.hpp"
#include "platform/key_map.hpp"
#include "platform/pc_key_code.hpp"
#include "prefs_dialog_fixture.hpp"

namespace {

using prefstest::KeyBoxRect;
using prefstest::PrefsDialogTest;

game::PcKeyCode Code(SDL_Scancode scancode) {
    return game::PcKeyCode_FromScancode(scancode);
}

// The slot that box n edits.
std::size_t Slot(std::size_t n) {
    return game::kStoredKeySlotOrder[n];
}

// Shares one key table between the preferences and the rest of the program: the active map is
// pointed at prefs.key_map, so bindings that a confirmed dialog writes there can be seen through
// KeyMap_GetActionKey without another call.
class KeySettingsTest : public PrefsDialogTest {
protected:
    void SetUp() override {
        PrefsDialogTest::SetUp();
        game::KeyMap_SetActive(prefs.key_map.data());
    }
    void TearDown() override {
        // The active map was pointed into this fixture's own prefs, so it is reset before the
        // fixture goes away; the map is global and would otherwise outlast the array.
        game::KeyMap_ResetForTesting();
        PrefsDialogTest::TearDown();
    }

    // Blocks until the dialog closes, so a test queues its input with Drive first. True means
    // confirmed and saved; Escape, Cancel, a failed save and a missing layout all give false.
    bool Run() { return game::Menu_RunKeySettingsDialog(*platform, *fonts, prefs, {}); }

    // Whether box n was drawn selected (black inside) in the frame being presented.
    bool BoxSelected(std::size_t n) const {
        const game::Placement placed = Centred(prefstest::kKeySettingsWidth, prefstest::kKeySettingsHeight);
        const SDL_FRect r = KeyBoxRect(n);
        // Samples two units in from the box's top left corner: past the frame, and clear of the
        // area where the key's name is drawn. The offset is scaled together with the box, so the
        // point stays inside it at other window scales.
        const SDL_Color inside = Pixel(static_cast<int>(placed.origin_x + (r.x + 2.0f) * placed.scale),
                                       static_cast<int>(placed.origin_y + (r.y + 2.0f) * placed.scale));
        return uitest::SameRgb(inside, uitest::kBlack);
    }

    // Types one key per step.
    std::vector<std::function<void()>> Typing(const std::vector<SDL_Scancode>& keys) {
        std::vector<std::function<void()>> steps;
        for (const SDL_Scancode key : keys) {
            // The key is captured by value because the steps run later, inside the dialog, when
            // the loop variable is gone.
            steps.push_back([this, key] { PushKey(key); });
        }
        return steps;
    }
};

TEST_F(KeySettingsTest, FiveKeysFillTheFirstBoxesAndOkSavesThemForEveryReaderAtOnce) {
    // The function keys clash with none of the bindings left in the other boxes. A key already in
    // use there would make the dialog refuse OK.
    InstallArt();
    const std::vector<SDL_Scancode> keys = {SDL_SCANCODE_F5, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9,
                                            SDL_SCANCODE_F10};
    std::vector<std::function<void()>> steps = Typing(keys);
    steps.push_back([] {});
    steps.push_back([this] { ClickKeySettings(prefstest::kKeyOkRect.x + 10.0f, prefstest::kKeyOkRect.y + 10.0f); });
    Drive(steps);
    std::vector<bool> box5_selected;
    on_present = [&](int pass) {
        // Pass n is drawn after steps 0 to n-1 have acted. Pass 0 therefore shows the dialog as
        // opened, with box 0 selected, and pass 5 shows it after five keys, with the selection
        // moved on to box 5.
        if (pass == 0 || pass == 5) {
            box5_selected.push_back(BoxSelected(5));
            EXPECT_EQ(BoxSelected(0), pass == 0) << pass;
        }
    };
    EXPECT_TRUE(Run());
    // Comparing the collected list also proves that both passes were drawn; checks made only
    // inside the callback would go unnoticed if a pass never came.
    EXPECT_EQ(box5_selected, (std::vector<bool>{false, true}));
    for (std::size_t n = 0; n < keys.size(); ++n) {
        EXPECT_EQ(prefs.key_map[Slot(n)], Code(keys[n])) << n;
        EXPECT_EQ(game::KeyMap_GetActionKey(Slot(n)), Code(keys[n])) << "the active map is the preferences' own";
    }
    EXPECT_EQ(prefs.key_map[Slot(5)], game::KeyMap_DefaultKeys()[Slot(5)]) << "the sixth box is untouched";
    // Parses the written file into a fresh object, so the whole map is checked as stored on disk
    // and not just in memory.
    game::TeskPreferences read_back;
    ASSERT_TRUE(game::Prefs_Parse(PrefsFile(), read_back));
    EXPECT_EQ(read_back.key_map, prefs.key_map);
    EXPECT_TRUE(log.Contains("[INFO] opening Key Settings dialog (DLOG 0x0fa2)"));
    // The dialog must take its own placement off the stack again, or the screen beneath would be
    // left with the wrong one.
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(KeySettingsTest, ThirtyFourKeysWrapBackToTheFirstBox) {
    InstallArt();
    std::vector<SDL_Scancode> keys;
    for (int k = 0; k < 34; ++k) {
        // The letter scancodes are consecutive, so k = 26 gives A again and the last eight keys
        // repeat A to H. Duplicates are accepted while typing; they matter only on confirming,
        // which is why this test leaves with Escape.
        keys.push_back(static_cast<SDL_Scancode>(SDL_SCANCODE_A + k % 26));
    }
    std::vector<std::function<void()>> steps = Typing(keys);
    steps.push_back([] {});
    steps.push_back([this] { PushEscape(); });
    Drive(steps);
    bool first_selected_again = false;
    bool last_selected_before = false;
    on_present = [&](int pass) {
        // After 33 keys the selection is on box 33, the last one. The 34th key fills it and moves
        // the selection to box 0, seen in pass 34.
        if (pass == 33) {
            last_selected_before = BoxSelected(33);
        }
        if (pass == 34) {
            first_selected_again = BoxSelected(0) && !BoxSelected(33);
        }
    };
    const game::TeskPreferences before = prefs;
    EXPECT_FALSE(Run());
    EXPECT_TRUE(last_selected_before);
    EXPECT_TRUE(first_selected_again);
    EXPECT_TRUE(prefs == before) << "Escape keeps the bindings";
    EXPECT_FALSE(PrefsFileWritten());
}

TEST_F(KeySettingsTest, EqualCodesBlockConfirmingUntilOneIsRebound) {
    InstallArt();
    // Box 0 (thrust) takes W, which box 14 (slot 0) already has: neither Return nor OK closes.
    const game::PcKeyCode w = Code(SDL_SCANCODE_W);
    ASSERT_EQ(prefs.key_map[Slot(14)], w);
    // Step 0 puts W in box 0 and makes the duplicate. Return and the OK click are then refused,
    // box 14 is selected and given F6, and the final Return finds no equal codes and closes.
    Drive({[this] { PushKey(SDL_SCANCODE_W); }, [this] { PushReturn(); },
           [this] { ClickKeySettings(prefstest::kKeyOkRect.x + 10.0f, prefstest::kKeyOkRect.y + 10.0f); },
           [this] { ClickKeyBox(14); }, [this] { PushKey(SDL_SCANCODE_F6); }, [this] { PushReturn(); }});
    const game::TeskPreferences before = prefs;
    bool unchanged_while_open = false;
    on_present = [&](int pass) {
        // Pass 3 comes after both refusals and before the rebinding. The typed W is not in prefs
        // yet: edits stay inside the dialog until it is confirmed.
        if (pass == 3) {
            unchanged_while_open = prefs == before && !PrefsFileWritten();
        }
    };
    EXPECT_TRUE(Run());
    // Had the first Return closed the dialog, only two steps would have been played.
    EXPECT_EQ(StepsPlayed(), 6) << "the dialog stayed open through the refused confirmations";
    EXPECT_TRUE(unchanged_while_open);
    EXPECT_EQ(prefs.key_map[Slot(0)], w);
    EXPECT_EQ(prefs.key_map[Slot(14)], Code(SDL_SCANCODE_F6));
}

TEST_F(KeySettingsTest, TwoUnboundSlotsFromTheFileBlockConfirming) {
    InstallArt();
    // Unbound is compared like any other code, so two unbound slots count as duplicates. One alone
    // is allowed: after box 31 gets F11, box 30 is saved still unbound.
    prefs.key_map[Slot(30)] = game::kPcKeyUnbound;
    prefs.key_map[Slot(31)] = game::kPcKeyUnbound;
    Drive({[this] { PushReturn(); }, [this] { ClickKeyBox(31); }, [this] { PushKey(SDL_SCANCODE_F11); },
           [this] { PushReturn(); }});
    EXPECT_TRUE(Run());
    EXPECT_EQ(StepsPlayed(), 4);
    EXPECT_EQ(prefs.key_map[Slot(30)], game::kPcKeyUnbound);
    EXPECT_EQ(prefs.key_map[Slot(31)], Code(SDL_SCANCODE_F11));
}

TEST_F(KeySettingsTest, SetDefaultThenCancelChangesNothing) {
    InstallArt();
    // Starts from a binding that differs from the default, so that Set Default has something to
    // change and a leak into prefs would show.
    prefs.key_map[Slot(0)] = Code(SDL_SCANCODE_F5);
    const game::TeskPreferences before = prefs;
    Drive({[this] { ClickKeyBox(3); },
           [this] { ClickKeySettings(prefstest::kKeyDefaultRect.x + 10.0f, prefstest::kKeyDefaultRect.y + 10.0f); },
           [] {},
           [this] { ClickKeySettings(prefstest::kKeyCancelRect.x + 10.0f, prefstest::kKeyCancelRect.y + 10.0f); }});
    std::vector<bool> first_box;
    on_present = [&](int) { first_box.push_back(BoxSelected(0)); };
    EXPECT_FALSE(Run());
    // One entry per pass: as opened, after the click on box 3, after Set Default, and after the
    // idle step. Cancel then closes the dialog before a fifth pass.
    EXPECT_EQ(first_box, (std::vector<bool>{true, false, true, true})) << "a box click selects, Set Default goes to 0";
    EXPECT_TRUE(prefs == before);
    EXPECT_FALSE(PrefsFileWritten());
}

TEST_F(KeySettingsTest, SetDefaultThenOkSavesTheDefaultKeys) {
    InstallArt();
    // The first and the last box are moved off their defaults, so the comparison below covers both
    // ends of the table.
    prefs.key_map[Slot(0)] = Code(SDL_SCANCODE_F5);
    prefs.key_map[Slot(33)] = Code(SDL_SCANCODE_F6);
    Drive({[this] { ClickKeySettings(prefstest::kKeyDefaultRect.x + 10.0f, prefstest::kKeyDefaultRect.y + 10.0f); },
           [this] { PushReturn(); }});
    EXPECT_TRUE(Run());
    const auto defaults = game::KeyMap_DefaultKeys();
    for (std::size_t n = 0; n < game::kStoredKeySlotCount; ++n) {
        EXPECT_EQ(prefs.key_map[Slot(n)], defaults[Slot(n)]) << n;
    }
}

TEST_F(KeySettingsTest, ReturnAndEscapeCannotBeBoundButModifiersCan) {
    InstallArt();
    // Box 33 is still selected when Return arrives, so a Return taken as a binding would show up
    // in that slot instead of its default.
    Drive({[this] { PushKey(SDL_SCANCODE_LSHIFT); }, [this] { PushKey(SDL_SCANCODE_BACKSPACE); },
           [this] { ClickKeyBox(33); }, [this] { PushKey(SDL_SCANCODE_RETURN); }});
    EXPECT_TRUE(Run()) << "Return confirms instead of binding";
    EXPECT_EQ(prefs.key_map[Slot(0)], Code(SDL_SCANCODE_LSHIFT));
    EXPECT_EQ(prefs.key_map[Slot(1)], Code(SDL_SCANCODE_BACKSPACE));
    EXPECT_EQ(prefs.key_map[Slot(33)], game::KeyMap_DefaultKeys()[Slot(33)]);
}

TEST_F(KeySettingsTest, AFailedSaveIsNotReportedAsSaved) {
    InstallArt();
    // Makes the file replacement fail at its write step. The hook is global, so it is cleared
    // straight after the run, before the checks.
    game::File_SetReplaceFaultForTesting([](game::FileReplaceStep step) { return step == game::FileReplaceStep::Write; });
    Drive({[this] { PushKey(SDL_SCANCODE_F5); }, [this] { PushReturn(); }});
    const bool saved = Run();
    game::File_SetReplaceFaultForTesting({});
    // False here does not mean cancelled: the new bindings stay in prefs, and one error line is
    // logged.
    EXPECT_FALSE(saved);
    EXPECT_EQ(StepsPlayed(), 2) << "the dialog closed all the same";
    EXPECT_EQ(prefs.key_map[Slot(0)], Code(SDL_SCANCODE_F5)) << "the bindings act for this run";
    EXPECT_EQ(CountLinesStartingWith("[ERROR] "), 1u);
}

TEST_F(KeySettingsTest, DrawsTheBackdropButtonsAndBoxes) {
    InstallArt();
    const game::Placement placed = Centred(prefstest::kKeySettingsWidth, prefstest::kKeySettingsHeight);
    // These two turn dialog coordinates into window pixels, so the checks below can use the
    // layout's own numbers.
    const auto x = [&](float v) { return static_cast<int>(placed.origin_x + v * placed.scale); };
    const auto y = [&](float v) { return static_cast<int>(placed.origin_y + v * placed.scale); };
    on_present = [&](int pass) {
        if (pass != 0) {
            return;
        }
        ExpectPixel(x(100), y(200), prefstest::kBackdropColour, "the backdrop stretched into item 3");
        ExpectPixel(x(300), y(450), uitest::kWhite, "the dialog below the backdrop");
        ExpectPixel(x(prefstest::kKeyOkRect.x + 1.0f), y(prefstest::kKeyOkRect.y + 1.0f), uitest::kLightGrey, "OK edge");
        ExpectPixel(x(prefstest::kKeyOkRect.x), y(prefstest::kKeyOkRect.y + 5.0f), uitest::kBlack, "OK frame");
        const SDL_FRect selected = KeyBoxRect(0);
        ExpectPixel(x(selected.x), y(selected.y + 5.0f), uitest::kWhite, "selected box frame");
        // 70 units in lies to the right of the key's name, so this reads the plain fill and not a
        // letter.
        ExpectPixel(x(selected.x + 70.0f), y(selected.y + 5.0f), uitest::kBlack, "selected box fill");
        const SDL_FRect other = KeyBoxRect(20);
        ExpectPixel(x(other.x), y(other.y + 5.0f), uitest::kBlack, "box frame");
        ExpectPixel(x(other.x + 70.0f), y(other.y + 5.0f), uitest::kWhite, "box fill");
        // The key's name: white ink in the selected box, dark ink in the others.
        int white_ink = 0;
        int dark_ink = 0;
        // Samples 14 rows of 36 points inside the frame. The text and fill are black and white, so
        // the red channel alone tells ink from background; the fills checked above keep a wrong
        // background from passing as ink.
        for (int dy = 3; dy < 17; ++dy) {
            for (int dx = 4; dx < 40; ++dx) {
                white_ink += Pixel(x(selected.x + static_cast<float>(dx)), y(selected.y + static_cast<float>(dy))).r > 128;
                dark_ink += Pixel(x(other.x + static_cast<float>(dx)), y(other.y + static_cast<float>(dy))).r < 128;
            }
        }
        EXPECT_GT(white_ink, 5) << "\"Up\"";
        EXPECT_GT(dark_ink, 5);
    };
    Drive({[this] { PushEscape(); }});
    EXPECT_FALSE(Run());
}

TEST_F(KeySettingsTest, WithoutABackdropTheAreaIsWhiteAndFramed) {
    InstallArt(prefstest::PrefsArt{.backdrop = false});
    const game::Placement placed = Centred(prefstest::kKeySettingsWidth, prefstest::kKeySettingsHeight);
    on_present = [&](int pass) {
        if (pass == 0) {
            ExpectPixel(static_cast<int>(placed.origin_x + 100.0f), static_cast<int>(placed.origin_y + 200.0f),
                        uitest::kWhite, "the area");
            ExpectPixel(static_cast<int>(placed.origin_x + 100.0f), static_cast<int>(placed.origin_y + 423.0f),
                        uitest::kBlack, "its frame");
        }
    };
    Drive({[this] { PushEscape(); }});
    EXPECT_FALSE(Run());
    EXPECT_EQ(CountLinesStartingWith("[TODO(decomp)] Key Settings backdrop"), 0u) << "a missing picture is silent";
}

// One way for the layout to be unusable, with the complete log it must produce. The name becomes
// part of the test's name, so it must be unique and free of spaces and punctuation.
struct MissingCase {
    std::string name;
    bool dlog;
    std::size_t items;  // 0: no DITL
    std::vector<std::string> lines;
};

// Lets a failing case be printed by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const MissingCase& c) {
    return out << c.name;
}

class KeySettingsMissingTest : public KeySettingsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(KeySettingsMissingTest, RefusesWithItsLines) {
    const MissingCase& c = GetParam();
    // A DLOG without its DITL is added by hand, since InstallArt is asked for the layout only when
    // there are items. Its last number, 4102, is 0x1006, the DITL named in the expected log line.
    if (c.dlog && c.items == 0) {
        core.Add(game::kDlogResourceType, game::kKeySettingsDialogId,
                 kit::DlogWriter::Build(game::DlogResource{0, 0, 472, 530, 4102}));
    }
    InstallArt(prefstest::PrefsArt{.key_settings = c.dlog && c.items > 0, .key_items = c.items});
    // Drops whatever the setup logged, because the lines are compared as a whole.
    log.Clear();
    Drive({});
    EXPECT_FALSE(Run());
    EXPECT_EQ(log.Lines(), c.lines);
    // The refusal comes before the first frame, so no input step is needed to get out.
    EXPECT_EQ(presents, 0);
    EXPECT_TRUE(platform->placement_stack.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeySettingsMissingTest,
    ::testing::Values(
        MissingCase{"NoDlog",
                    false,
                    0,
                    {"[TODO(decomp)] DLOG 0x0fa2 could not be located", "[TODO(decomp)] Key Settings DLOG 0x0fa2 unavailable",
                     "[TODO(decomp)] cancelled: Key Settings dialog resources 0x0fa2 missing"}},
        MissingCase{"NoDitl",
                    true,
                    0,
                    {"[TODO(decomp)] DITL 0x1006 could not be located", "[TODO(decomp)] Key Settings DITL 0x1006 unavailable",
                     "[TODO(decomp)] cancelled: Key Settings dialog resources 0x0fa2 missing"}},
        MissingCase{"ThirtySevenItems", true, 37, {"[TODO(decomp)] cancelled: Key Settings dialog resources 0x0fa2 missing"}}),
    [](const auto& info) { return info.param.name; });

// Item 15 of the Settings dialog opens Key Settings, which saves on its own; Escape then leaves the
// Settings dialog without a save of its own.
TEST_F(KeySettingsTest, OpensFromTheSettingsAndSavesOnItsOwn) {
    InstallArt();
    const game::Placement keys = Centred(prefstest::kKeySettingsWidth, prefstest::kKeySettingsHeight);
    // Passes are counted across both dialogs. The click opens Key Settings, which is drawn in
    // passes 1 to 3 while it idles, takes F5 and gets Return; pass 4 is the Settings dialog again,
    // which Escape closes.
    Drive({[this] { ClickSettingsItem(15); }, [] {}, [this] { PushKey(SDL_SCANCODE_F5); }, [this] { PushReturn(); },
           [this] { PushEscape(); }});
    std::vector<bool> backdrop_shown;
    on_present = [&](int) {
        backdrop_shown.push_back(uitest::SameRgb(
            Pixel(static_cast<int>(keys.origin_x + 100.0f), static_cast<int>(keys.origin_y + 200.0f)),
            prefstest::kBackdropColour));
    };
    const game::SettingsDialogResult result =
        game::SettingsDialog_Run(*platform, audio, music, *fonts, prefs, extra_prefs, {});
    // The Settings dialog itself was cancelled, so the new binding and the written file can only
    // come from Key Settings.
    EXPECT_FALSE(result.confirmed);
    EXPECT_EQ(backdrop_shown, (std::vector<bool>{false, true, true, true, false}));
    EXPECT_EQ(prefs.key_map[Slot(0)], Code(SDL_SCANCODE_F5)) << "Key Settings saved on its own";
    EXPECT_TRUE(PrefsFileWritten());
}

}  // namespace
