// The confirm and text-entry prompts, driven through the per-present hook: each present pushes the
// input of the next pass, and a script that runs out asks to quit.
#include "ui/prompts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

// Runs two modal prompts to their end with scripted input and checks the answer, the number of
// presents and the background calls. A prompt blocks until it has an answer, so PromptTest queues
// the first step beforehand and hooks the later ones onto presents. Layouts and script must
// therefore be in place before the prompt is run. Case tables cover the answers; single tests
// cover where the text is drawn and what happens when a layout is absent or lacks the field.
// Declaring the fixture here lets a script step name it before its definition.
class PromptTest;
using Script = std::vector<std::function<void(PromptTest&)>>;

// The order is top, left, bottom, right, in the dialog's own coordinates: kOk spans x 200 to 280
// and y 160 to 180, so its centre is (240, 170).
constexpr kit::DitlRect kOk{160, 200, 180, 280};
constexpr kit::DitlRect kCheck{100, 10, 117, 150};
constexpr kit::DitlRect kEdit{70, 10, 90, 200};
constexpr kit::DitlRect kConfirmCancel{160, 100, 180, 180};

float CentreX(kit::DitlRect r) {
    return (r.left + r.right) / 2.0f;
}
float CentreY(kit::DitlRect r) {
    return (r.top + r.bottom) / 2.0f;
}

// The input helpers are made public because script steps are lambdas outside the class that reach
// them through a reference.
class PromptTest : public uitest::UiScreenTest {
public:
    using UiScreenTest::PushBackspace;
    using UiScreenTest::PushEscape;
    using UiScreenTest::PushReturn;
    using UiScreenTest::PushText;

    // 300 × 200 must match the size InstallPrompts gives its dialogs, or the click would land
    // beside its target.
    void Click(kit::DitlRect r) { PushClick(DialogPlacement(300, 200), CentreX(r), CentreY(r)); }

protected:
    // DLOG 3002 (confirm) and 3001 (text entry) as the data lay them out.
    void InstallPrompts() {
        // The order of the items matters, since they are known by number, counted from 1. Item 3
        // is the prompt text in both layouts; Cancel is item 5 here and item 6 in the entry
        // layout, where 5 is the field.
        kit::QarnWriter core;
        kit::DitlWriter confirm;
        confirm.TextItem(game::kDitlButton, kOk, "OK")
            .TextItem(game::kDitlCheckBox, kCheck, "Remember")
            .TextItem(game::kDitlStaticText, {10, 10, 60, 290}, "")
            .ResourceItem(game::kDitlIcon, {70, 220, 90, 250}, 0)
            .TextItem(game::kDitlButton, kConfirmCancel, "Cancel");
        AddDialog(core, game::kConfirmDialogId, 3012, 300, 200, confirm);
        kit::DitlWriter entry;
        entry.TextItem(game::kDitlButton, kOk, "OK")
            .TextItem(game::kDitlCheckBox, kCheck, "Remember")
            .TextItem(game::kDitlStaticText, {10, 10, 60, 290}, "")
            .TextItem(game::kDitlStaticText, {62, 210, 80, 290}, "")
            .TextItem(game::kDitlEditText, kEdit, "")
            .TextItem(game::kDitlButton, {160, 100, 180, 180}, "Cancel");
        AddDialog(core, game::kTextEntryDialogId, 3011, 300, 200, entry);
        Install(core);
    }

    // Runs the script: before the first pass, then at each present. Past its end the window is
    // closed, which every prompt answers at its next pass.
    void RunScript(const Script& script) {
        if (!script.empty()) script[0](*this);
        // The script is captured by value because a caller may pass a temporary, as
        // ALayoutWithoutTheFieldStillRuns does, which is gone before the prompt presents.
        OnEveryPresent([this, script](int pass) {
            // Step 0 has already run, so present 0 runs step 1. With three steps, presents 0 and 1
            // run steps 1 and 2, and present 2 pushes the quit. The answering pass presents too,
            // so a script that answers in time has its result before that quit is read.
            const std::size_t next = static_cast<std::size_t>(pass) + 1;
            if (next < script.size()) {
                script[next](*this);
            } else if (next == script.size()) {
                ASSERT_TRUE(testkit::PushQuit());
            }
        });
    }

    int behind = 0;
    // The callback holds the fixture's address, so it must not be kept beyond the test. It counts
    // its calls for comparison with the presents.
    std::function<void()> Behind() {
        return [this] {
            ++behind;
            SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 255, 255);
            SDL_RenderClear(platform->Renderer());
        };
    }
};

void Quit(PromptTest&) {
    ASSERT_TRUE(testkit::PushQuit());
}

// ---------------------------------------------------------------------------------------------

struct EntryCase {
    std::string name;
    std::string initial;
    int max_length;
    Script script;
    // No value means cancelled; an empty string is a real answer and must stay distinct from it.
    std::optional<std::string> answer;
    int passes;  // presents until the answer
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class TextEntryTest : public PromptTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TextEntryTest, Answers) {
    const EntryCase& c = GetParam();
    InstallPrompts();
    RunScript(c.script);
    const std::optional<std::string> answer =
        game::RunTextEntryDialog(*platform, *fonts, "Name?", c.initial, c.max_length, Behind());
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(presents, c.passes);
    EXPECT_EQ(behind, c.passes) << "the background once per pass";
}

using P = PromptTest;
const std::vector<EntryCase>& EntryCases() {
    // Lengths count bytes, and Return on a text over the limit keeps the prompt open. "abcdef"
    // against 5 ends up with its first 4 bytes selected, so z replaces "abcd" and "zef" is
    // accepted in the third pass. The initial text starts out selected, so "new" replaces "old"
    // instead of joining it. When a quit and Return arrive in the same pass, the quit wins.
    static const std::vector<EntryCase> cases = {
        {"exactly_max_length_is_accepted", "abcde", 5, {[](P& t) { t.PushReturn(); }}, "abcde", 1},
        {"one_more_is_refused_with_all_but_the_last_allowed_byte_selected", "abcdef", 5,
         {[](P& t) { t.PushReturn(); }, [](P& t) { t.PushText("z"); }, [](P& t) { t.PushReturn(); }}, "zef", 3},
        {"typing_replaces_the_initial_text", "old", 10, {[](P& t) { t.PushText("new"); t.PushReturn(); }}, "new", 1},
        {"an_empty_text_is_an_answer", "", 10, {[](P& t) { t.PushReturn(); }}, "", 1},
        {"max_length_zero_takes_only_an_empty_text", "a", 0,
         {[](P& t) { t.PushReturn(); }, [](P& t) { t.Click(kEdit); t.PushBackspace(); }, [](P& t) { t.PushReturn(); }},
         "", 3},
        {"other_hits_keep_it_open", "abc", 10, {[](P& t) { t.Click(kCheck); }, [](P& t) { t.PushReturn(); }}, "abc", 2},
        {"cancel_button", "abc", 10, {[](P& t) { t.Click({160, 100, 180, 180}); }}, std::nullopt, 1},
        {"escape_presses_cancel", "abc", 10, {[](P& t) { t.PushEscape(); }}, std::nullopt, 1},
        {"closing_the_window", "abc", 10, {Quit}, std::nullopt, 1},
        {"closing_the_window_in_the_accepting_pass", "abc", 10,
         {[](P& t) { Quit(t); t.PushReturn(); }}, std::nullopt, 1},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextEntryTest, ::testing::ValuesIn(EntryCases()),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

struct ConfirmCase {
    std::string name;
    Script script;
    bool answer;
    int passes;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmTest : public PromptTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmTest, Answers) {
    const ConfirmCase& c = GetParam();
    InstallPrompts();
    RunScript(c.script);
    EXPECT_EQ(game::RunConfirmDialog(*platform, *fonts, "Replace the game?", Behind()), c.answer);
    EXPECT_EQ(presents, c.passes);
    EXPECT_EQ(behind, c.passes);
}

const std::vector<ConfirmCase>& ConfirmCases() {
    // A bool cannot tell Cancel from a closed window, so both give false. The checkbox ends
    // nothing, which costs a second pass. A quit queued ahead of Return in the same pass declines.
    static const std::vector<ConfirmCase> cases = {
        {"return_accepts", {[](P& t) { t.PushReturn(); }}, true, 1},
        {"ok_button_accepts", {[](P& t) { t.Click(kOk); }}, true, 1},
        {"cancel_button_declines", {[](P& t) { t.Click(kConfirmCancel); }}, false, 1},
        {"escape_declines", {[](P& t) { t.PushEscape(); }}, false, 1},
        {"other_hits_keep_it_open", {[](P& t) { t.Click(kCheck); }, [](P& t) { t.Click(kOk); }}, true, 2},
        {"closing_the_window", {Quit}, false, 1},
        {"closing_the_window_in_the_accepting_pass", {[](P& t) { Quit(t); t.PushReturn(); }}, false, 1},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfirmTest, ::testing::ValuesIn(ConfirmCases()),
                         [](const ::testing::TestParamInfo<ConfirmCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------

TEST_F(PromptTest, ThePromptIsShownInItem3) {
    InstallPrompts();
    // The origin is added to item 3's rectangle, x 10 to 290 and y 10 to 60, without a scale, so
    // the count relies on a scale of 1.
    const game::Placement placed = DialogPlacement(300, 200);
    const int ox = static_cast<int>(placed.origin_x);
    const int oy = static_cast<int>(placed.origin_y);
    std::vector<int> ink;
    // Ink is a pixel with red below 128. The empty prompt must give 0, which also shows that the
    // dialog's fill is lighter than that, so the second count is text alone.
    OnEveryPresent([&](int) {
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        int count = 0;
        for (int y = oy + 10; y < oy + 60; ++y) {
            for (int x = ox + 10; x < ox + 290; ++x) count += frame.Red(x, y) < 128 ? 1 : 0;
        }
        ink.push_back(count);
    });
    // With Return queued ahead, the prompt accepts in its first pass and adds a single entry to
    // ink.
    PushReturn();
    EXPECT_TRUE(game::RunConfirmDialog(*platform, *fonts, "", {}));
    PushReturn();
    EXPECT_TRUE(game::RunConfirmDialog(*platform, *fonts, "Replace the game?", {}));
    ASSERT_EQ(ink.size(), 2u);
    EXPECT_EQ(ink[0], 0) << "an empty prompt and an empty DITL text";
    EXPECT_GT(ink[1], 50);
}

TEST_F(PromptTest, MissingLayoutsAreTheSafeAnswer) {
    kit::QarnWriter core;
    // Text entry has no DLOG at all; confirm has its DLOG but not the DITL it names.
    core.Add(game::kDlogResourceType, game::kConfirmDialogId,
             kit::DlogWriter::Build(game::DlogResource{0, 0, 100, 100, 3012}));
    Install(core);
    // No quit is scripted: the prompts have to return without showing a frame, and a present is a
    // failure.
    OnEveryPresent([](int) { ADD_FAILURE() << "nothing is shown"; });

    testkit::LogCapture log;
    EXPECT_FALSE(game::RunConfirmDialog(*platform, *fonts, "Replace?", {}));
    // The order of the lines counts too. In hex, 0x0bc4 is DITL 3012, 0x0bba is DLOG 3002 and
    // 0x0bb9 is DLOG 3001.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "[TODO(decomp)] DITL 0x0bc4 could not be located",
                  "[TODO(decomp)] DITL 0x0bc4 (DLOG 0x0bba) could not be located",
                  "[TODO(decomp)] confirm dialog DLOG 0xbba unavailable; treating the prompt as declined"}));
    log.Clear();
    EXPECT_EQ(game::RunTextEntryDialog(*platform, *fonts, "Name?", "abc", 10, {}), std::nullopt);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "[TODO(decomp)] DLOG 0x0bb9 could not be located",
                  "[TODO(decomp)] DLOG 0x0bb9 could not be located",
                  "[TODO(decomp)] text-entry dialog DLOG 0xbb9 unavailable; treating the prompt as cancelled"}));
}

TEST_F(PromptTest, ALayoutWithoutTheFieldStillRuns) {
    kit::QarnWriter core;
    kit::DitlWriter entry;
    entry.TextItem(game::kDitlButton, kOk, "OK").TextItem(game::kDitlButton, {160, 100, 180, 180}, "Cancel");
    AddDialog(core, game::kTextEntryDialogId, 3011, 300, 200, entry);
    Install(core);
    RunScript({[](P& t) { t.PushText("abc"); t.PushReturn(); }});
    // The initial text is gone as well, having no field to hold it, yet the result is an answer
    // and not a cancel.
    EXPECT_EQ(game::RunTextEntryDialog(*platform, *fonts, "Name?", "initial", 10, {}), std::optional<std::string>(""))
        << "no field: nothing typed lands anywhere, and the empty text is the answer";
    EXPECT_EQ(presents, 1);
}

}  // namespace
