// The quantity prompt: the count parser as a table, and the dialog driven headless through the
// per-present hook, each present queueing the input of the next pass.
#include "landed/windows/quantity_dialog.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

// The order is top, left, bottom, right, so OK is 80 wide and 20 high with its corner at (200,
// 90).
constexpr kit::DitlRect kOk{90, 200, 110, 280};
constexpr kit::DitlRect kCancel{90, 100, 110, 180};
constexpr kit::DitlRect kField{50, 10, 70, 200};
constexpr std::int16_t kWidth = 300;
constexpr std::int16_t kHeight = 120;

// The parser accepts the whole text or nothing: a sign, a blank or a letter anywhere makes it
// empty, and so does an empty text.
TEST(QuantityParseTest, DigitsOnlyUpToTheLimit) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> count;
    };
    // 1000000 is still accepted and 1000001 is not. 99999999999 would not fit in 32 bits, so it
    // must be refused and not wrapped round to some smaller count. Leading zeros are read as
    // decimal.
    const std::vector<Case> cases = {
        {"0", 0},
        {"12", 12},
        {"007", 7},
        {"1000000", 1000000},
        {"1000001", std::nullopt},
        {"99999999999", std::nullopt},
        {"-5", std::nullopt},
        {"5 ", std::nullopt},
        {" 5", std::nullopt},
        {"", std::nullopt},
        {"1a", std::nullopt},
        {"+3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::QuantityDialog_ParseCount(c.text), c.count) << '"' << c.text << '"';
    }
}

// Declared ahead because the script's steps take the fixture by reference and the fixture in turn
// takes a script.
class QuantityDialogTest;
using Script = std::vector<std::function<void(QuantityDialogTest&)>>;

// The script steps are lambdas outside the class, so the input helpers they call are made public
// here. Each step queues input for one pass of the dialog.
class QuantityDialogTest : public uitest::UiScreenTest {
public:
    using UiScreenTest::PushEscape;
    using UiScreenTest::PushKey;
    using UiScreenTest::PushReturn;
    using UiScreenTest::PushText;

    void Click(kit::DitlRect r) {
        // Aims at the middle of the item: for kOk that is (240, 100), turned into window pixels by
        // the dialog's placement.
        PushClick(DialogPlacement(kWidth, kHeight), (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    }

protected:
    // DLOG/DITL 1003 and the prompt, STR# 2002 entry 371.
    void InstallDialog(bool with_dialog = true) {
        kit::QarnWriter core;
        if (with_dialog) {
            kit::DitlWriter items;
            // The dialog knows its items by their place in this list: OK, prompt, field, Cancel.
            items.TextItem(game::kDitlButton, kOk, "OK")
                .TextItem(game::kDitlStaticText, {10, 10, 40, 290}, "")
                .TextItem(game::kDitlEditText, kField, "")
                .TextItem(game::kDitlButton, kCancel, "Cancel");
            AddDialog(core, game::kQuantityDialogId, game::kQuantityDialogId, kWidth, kHeight, items);
        }
        kit::StrListWriter messages;
        // Entries are found by their number, so 370 blanks have to come before the prompt to make
        // it entry 371.
        for (int entry = 1; entry < 371; ++entry)
            messages.Entry("");
        messages.Entry("How many?");
        core.Add(game::kStrListResourceType, 2002, messages.Build());
        Install(core);
    }

    // Runs the script: before the first pass, then at each present; past its end a quit.
    void RunScript(const Script& script) {
        // Queued before the dialog opens, so the first pass already finds it.
        if (!script.empty())
            script[0](*this);
        // The script is captured by copy because the callback runs later, inside the dialog.
        // Present 0 queues step 1, present 1 queues step 2, and so on.
        OnEveryPresent([this, script](int pass) {
            const std::size_t next = static_cast<std::size_t>(pass) + 1;
            if (next < script.size()) {
                script[next](*this);
            } else if (next == script.size()) {
                // Pushed once, at the present that follows the last step, so a dialog that should
                // have closed cannot loop for ever.
                ASSERT_TRUE(testkit::PushQuit());
            }
        });
    }

    int behind = 0;
    // The returned function counts its calls and fills the window with blue, which makes the
    // caller's screen easy to tell from the dialog.
    std::function<void()> Behind() {
        return [this] {
            ++behind;
            SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 255, 255);
            SDL_RenderClear(platform->Renderer());
        };
    }
};

using T = QuantityDialogTest;

struct DialogCase {
    std::string name;
    std::int16_t maximum;
    Script script;
    std::uint16_t answer;
    // The pass that gives the answer is presented too, so a script answered by its first step has
    // 1.
    int passes;  // presents until the answer
};

// GoogleTest finds this by argument type and prints the case's name in a failure, not the raw
// bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class QuantityAnswerTest : public QuantityDialogTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(QuantityAnswerTest, Answers) {
    const DialogCase& c = GetParam();
    InstallDialog();
    RunScript(c.script);
    const std::size_t depth = platform->placement_stack.size();
    EXPECT_EQ(game::RunQuantityDialog(*platform, c.maximum, Behind()), c.answer);
    EXPECT_EQ(presents, c.passes);
    EXPECT_EQ(behind, c.passes) << "the caller's screen once per pass";
    EXPECT_EQ(platform->placement_stack.size(), depth);
}

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::vector<DialogCase>& DialogCases() {
    // A dialog still open after its last step is closed by the quit the script ends with: 0.
    static const std::vector<DialogCase> cases = {
        {"the_maximum_is_offered", 10, {[](T& t) { t.PushReturn(); }}, 10, 1},
        {"typing_replaces_the_maximum",
         10,
         {[](T& t) {
             // The offered 10 starts out selected. Otherwise the field would read 107, which is
             // above the maximum, and the answer would not be 7.
             t.PushText("7");
             t.PushReturn();
         }},
         7,
         1},
        {"above_the_maximum_shows_the_maximum_then_takes_it",
         10,
         {[](T& t) {
              // 12 parses but is above 10: the field changes to 10 and the dialog stays open for
              // the second Return.
              t.PushText("12");
              t.PushReturn();
          },
          [](T& t) { t.PushReturn(); }},
         10,
         2},
        {"the_shown_maximum_is_selected",
         10,
         {[](T& t) {
              t.PushText("12");
              t.PushReturn();
          },
          [](T& t) {
              // Shows the selection after a reset: without it the 3 would make 103.
              t.PushText("3");
              t.PushReturn();
          }},
         3,
         2},
        {"zero_is_an_answer",
         10,
         {[](T& t) {
             t.PushText("0");
             t.PushReturn();
         }},
         0,
         1},
        {"past_the_limit_is_left_as_typed",
         10,
         {[](T& t) {
              // Does not parse, so unlike 12 it is not replaced by the maximum. Six backspaces on
              // the seven digits leave "1".
              t.PushText("1000001");
              t.PushReturn();
          },
          [](T& t) {
              for (int k = 0; k < 6; ++k)
                  t.PushKey(SDL_SCANCODE_BACKSPACE);
              t.PushReturn();
          }},
         1,
         2},
        {"past_the_limit_stays_for_mending",
         32000,
         {[](T& t) {
              t.PushText("1000001");
              // The second Return, in the next step, meets the same text and is refused again.
              // Four backspaces then leave "100", so nothing was reset or selected in between.
              t.PushReturn();
          },
          [](T& t) { t.PushReturn(); },
          [](T& t) {
              for (int k = 0; k < 4; ++k)
                  t.PushKey(SDL_SCANCODE_BACKSPACE);
              t.PushReturn();
          }},
         100,
         3},
        {"a_sign_changes_nothing",
         10,
         {[](T& t) {
              // Two Returns leave the dialog open, and Escape then ends it in the third pass with
              // 0.
              t.PushText("-5");
              t.PushReturn();
          },
          [](T& t) { t.PushReturn(); }, [](T& t) { t.PushEscape(); }},
         0,
         3},
        {"a_trailing_blank_changes_nothing",
         10,
         {[](T& t) {
              t.PushText("5 ");
              t.PushReturn();
          },
          [](T& t) {
              t.PushKey(SDL_SCANCODE_BACKSPACE);
              t.PushReturn();
          }},
         5,
         2},
        {"empty_becomes_zero_selected",
         10,
         {[](T& t) {
              // Backspace clears the selected maximum. Return on the empty field shows 0 without
              // taking it; the next Return takes it.
              t.PushKey(SDL_SCANCODE_BACKSPACE);
              t.PushReturn();
          },
          [](T& t) { t.PushReturn(); }},
         0,
         2},
        {"the_zero_shown_is_selected",
         10,
         {[](T& t) {
              t.PushKey(SDL_SCANCODE_BACKSPACE);
              t.PushReturn();
          },
          [](T& t) {
              t.PushText("4");
              t.PushReturn();
          }},
         4,
         2},
        {"999999_above_a_small_maximum_resets",
         9,
         {[](T& t) {
              // Within the parser's limit of 1000000, so it counts as a number that is too high
              // and is replaced by 9, where 1000001 would stay as typed.
              t.PushText("999999");
              t.PushReturn();
          },
          [](T& t) { t.PushReturn(); }},
         9,
         2},
        {"other_items_keep_it_open", 10, {[](T& t) { t.Click(kField); }, [](T& t) { t.PushReturn(); }}, 10, 2},
        {"cancel_button",
         10,
         {[](T& t) {
             t.PushText("3");
             t.Click(kCancel);
         }},
         0,
         1},
        {"escape_presses_cancel",
         10,
         {[](T& t) {
             t.PushText("3");
             t.PushEscape();
         }},
         0,
         1},
        {"the_ok_button",
         10,
         {[](T& t) {
             t.PushText("6");
             t.Click(kOk);
         }},
         6,
         1},
        {"a_quit_is_nothing",
         10,
         {[](T& t) {
             t.PushText("3");
             ASSERT_TRUE(testkit::PushQuit());
         }},
         0,
         1},
        {"a_quit_in_the_accepting_pass_is_nothing",
         10,
         {[](T& t) {
             // Both events wait for the same pass, and the quit wins: the answer is 0 and not the
             // offered 10.
             ASSERT_TRUE(testkit::PushQuit());
             t.PushReturn();
         }},
         0,
         1},
    };
    return cases;
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique,
// hence the spelling of the cases.
INSTANTIATE_TEST_SUITE_P(Cases, QuantityAnswerTest, ::testing::ValuesIn(DialogCases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// With no dialog in the data the call returns 0 at once, the same value as a cancel, and neither
// draws the caller's screen nor presents.
TEST_F(QuantityDialogTest, WithoutTheLayoutNothingOpens) {
    InstallDialog(false);
    EXPECT_EQ(game::RunQuantityDialog(*platform, 10, Behind()), 0);
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(behind, 0);
}

TEST_F(QuantityDialogTest, TheDialogIsDrawnOverTheCallersScreen) {
    InstallDialog();
    // Worked out from the size alone, so it is known before the dialog opens.
    const game::Placement box = DialogPlacement(kWidth, kHeight);
    bool looked = false;
    OnEveryPresent([&](int) {
        // The quit is read in a later pass, and this keeps a further present from probing again
        // and queueing a second one.
        if (looked)
            return;
        looked = true;
        // The caller's blue outside the box, the dialog's white face inside it.
        ExpectPixel(static_cast<int>(box.origin_x) - 5, static_cast<int>(box.origin_y) - 5, uitest::kBlue, "behind");
        // (5, 45) is bare face: left of the items, which start at 10, and between the prompt's
        // bottom at 40 and the field's top at 50.
        ExpectPixel(static_cast<int>(box.origin_x + 5 * box.scale), static_cast<int>(box.origin_y + 45 * box.scale),
                    uitest::kWhite, "dialog face");
        ASSERT_TRUE(testkit::PushQuit());
    });
    EXPECT_EQ(game::RunQuantityDialog(*platform, 10, Behind()), 0);
    EXPECT_TRUE(looked);
}

}  // namespace
