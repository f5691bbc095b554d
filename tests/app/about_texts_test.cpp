// The About texts: the tag substitution of the loader, the missing description, and the reader
// the two menu actions open.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/about_texts.hpp"
#include "core/resource_loaders.hpp"
#include "kit/text_writers.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

// Each test fills `core` through the helpers, then calls `Install(core)`, and only after that
// loads texts or opens the reader. `log` collects the lines the checks count.
class AboutTextsTest : public uitest::UiScreenTest {
protected:
    // `value` is stored beside the text in the description and comes back as
    // `SelectionText::value`.
    void AddText(std::int16_t id, const std::string& text, std::int16_t value = 0) {
        core.Add(game::kDescResourceType, id, kit::DescWriter::Build(text, value, {}));
    }
    // The plain reader's layout: Done at (300, 300, 80, 24), the text box, two arrows.
    void AddReader() {
        // Rectangles are given as top, left, bottom, right: Done is 300, 300, 324, 380, so 80 wide
        // and 24 high. The empty rectangles hold places two and four, which keeps the text box
        // third and the arrows fifth and sixth.
        kit::DitlWriter items;
        items.TextItem(game::kDitlButton, kit::DitlRect{300, 300, 324, 380}, "Done")
            .OtherItem(game::kDitlUserItem, kit::DitlRect{0, 0, 0, 0})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{16, 16, 288, 266})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{0, 0, 0, 0})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{16, 270, 32, 286})
            .OtherItem(game::kDitlUserItem, kit::DitlRect{272, 270, 288, 286});
        // The size 400 by 336 is repeated in the `DialogPlacement` call of the last test; the two
        // must stay equal or the sampled area misses the text box.
        AddDialog(core, 3003, 3003, 400, 336, items);
    }

    kit::QarnWriter core;
    testkit::LogCapture log;
};

TEST_F(AboutTextsTest, TheTagIsReplacedOnceEachTimeItStands) {
    struct Case {
        std::int16_t id;
        std::string text;
        std::string expected;
    };
    // The ids must differ, because all the texts go into one archive. Case 205 shows that the
    // search goes on right behind a replaced tag, so two adjoining tags are both caught.
    const std::vector<Case> cases = {
        {200, "<APP", "<APP"},                                   // four characters: kept as they are
        {201, "APP>", "APP>"},
        {202, "<APP>", "Kal Tesk"},                              // five: the tag alone
        {203, "About <APP> and <APP>.", "About Kal Tesk and Kal Tesk."},
        {204, "Thanks from <APP>", "Thanks from Kal Tesk"},      // at the very end
        {205, "<APP><APP>", "Kal TeskKal Tesk"},
        {206, "No tag here.", "No tag here."},
        {207, "<app> <APP", "<app> <APP"},                       // case and completeness count
        {208, "x<APP>y<APP>", "xKal TeskyKal Tesk"},
    };
    for (const Case& c : cases) {
        // The value is derived from the id, 200 giving 1200, so a text paired with another case's
        // value would show.
        AddText(c.id, c.text, static_cast<std::int16_t>(c.id + 1000));
    }
    Install(core);
    for (const Case& c : cases) {
        const game::SelectionText selection = game::Menu_LoadSelectionText(c.id);
        EXPECT_EQ(selection.text, c.expected) << c.text;
        EXPECT_EQ(selection.value, c.id + 1000);
    }
}

TEST_F(AboutTextsTest, AMissingDescriptionGivesAnEmptyTextAndOpensAnEmptyReader) {
    AddReader();
    AddText(game::kAboutTextDescId, "About <APP>.");
    Install(core);
    // Drops what was logged so far, so that the counts below start from zero.
    log.Clear();
    const game::SelectionText missing = game::Menu_LoadSelectionText(game::kSecondaryTextDescId);
    EXPECT_TRUE(missing.text.empty());
    EXPECT_EQ(missing.value, 0);
    EXPECT_EQ(log.Count("[TODO(decomp)] selection-dialog description resource 32766 unavailable"), 1u);

    game::GameState game;
    int redraws = 0;
    // Escape is queued at every present and set up before the reader opens; without it nothing in
    // this test would close the reader.
    OnEveryPresent([&](int) { PushEscape(); });
    game::MainMenu_ShowSecondaryText(*platform, game, [&] { ++redraws; });
    EXPECT_GT(presents, 0) << "the reader opened";
    EXPECT_GT(redraws, 0) << "over the caller's background";
    // The log was not cleared in between: one line is from the direct load above, the second from
    // the menu action loading the description again.
    EXPECT_EQ(log.Count("[TODO(decomp)] selection-dialog description resource 32766 unavailable"), 2u);
    // Whatever placement the reader pushed must be gone once it has closed.
    EXPECT_TRUE(platform->placement_stack.empty());
}

TEST_F(AboutTextsTest, TheAboutTextIsReadInThePlainReader) {
    AddReader();
    // The tag and a blank line, then 40 sentences of 62 characters, 2480 in all, so the text runs
    // over many lines.
    std::string long_text = "<APP>\r\r";
    for (int i = 0; i < 40; ++i) {
        long_text += "A line of the about text that wraps in the reader's text box. ";
    }
    AddText(game::kAboutTextDescId, long_text);
    Install(core);
    game::GameState game;
    int ink = 0;
    OnEveryPresent([&](int pass) {
        // Only the first present is measured, so the text must already stand in the first frame;
        // the Escape below is sent on every pass.
        if (pass == 0) {
            // The reader is centred: its text box starts 16 units in.
            const game::Placement placed = DialogPlacement(400, 336);
            const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
            // The sampled area, 240 by 180 pixels, begins a little inside the box's corner and so
            // leaves out its edge. Of its 43,200 pixels more than 200 must be bright in red or
            // green.
            for (int y = static_cast<int>(placed.origin_y + 20); y < static_cast<int>(placed.origin_y + 200); ++y) {
                for (int x = static_cast<int>(placed.origin_x + 20); x < static_cast<int>(placed.origin_x + 260); ++x) {
                    const SDL_Color c = frame.At(x, y);
                    ink += (c.r > 128 || c.g > 128) ? 1 : 0;
                }
            }
        }
        PushEscape();
    });
    game::MainMenu_ShowAboutText(*platform, game, {});
    EXPECT_GT(ink, 200) << "the text is shown";
    EXPECT_FALSE(log.Contains("[TODO(decomp)] selection-dialog description resource 32767 unavailable"));
}

}  // namespace
