// The ship name prompt driven headless: the proposal accepted with Return, a typed name with the
// article dropped, an overlong name refused with its first 63 bytes selected, Cancel, a quit, and a
// missing layout that draws nothing and leaves the generator alone.
#include "landed/windows/ship_name_dialog.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <SDL3/SDL.h>

#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "kit/interface_writers.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "landed/ship_name.hpp"
#include "scenario/game_state.hpp"
#include "scenario/ship_class.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

// Edges run top, left, bottom, right, as Click reads them. This button covers x 236 to 312 and y
// 96 to 118 inside the 328 by 130 dialog.
constexpr kit::DitlRect kOk{96, 236, 118, 312};
constexpr kit::DitlRect kCancel{96, 148, 118, 224};

class ShipNameDialogTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        ship_class_.texts[2] = "Aster Freighter";
        // A fixed seed makes the proposed name the same on each run.
        game_->random.seed(99);
    }

    void InstallData(bool with_dialog) {
        kit::QarnWriter core;
        if (with_dialog) {
            // The order of the items matters, since a DITL item is known by its position: OK is
            // item 1, the edit field item 5 and Cancel item 6.
            kit::DitlWriter items;
            items.TextItem(game::kDitlButton, kOk, "OK")
                .OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                .TextItem(game::kDitlStaticText, {12, 16, 52, 316}, "")
                .OtherItem(game::kDitlUserItem, {0, 0, 0, 0})
                .TextItem(game::kDitlEditText, {58, 16, 80, 312}, "")
                .TextItem(game::kDitlButton, kCancel, "Cancel");
            AddDialog(core, game::kShipNameDialogId, game::kShipNameDialogId, 328, 130, items);
        }
        // The string list goes in with or without the layout, so the missing-layout test lacks the
        // dialog alone.
        core.Add(game::kStrListResourceType, 2002, StrList121());
        Install(core);
    }

    static std::vector<std::uint8_t> StrList121() {
        kit::StrListWriter list;
        // String list entries count from 1. Blanks fill 1 to 120, which puts the text after the
        // loop at entry 121.
        for (int k = 1; k < 121; ++k) {
            list.Entry("");
        }
        list.Entry("Name your new");
        return list.Build();
    }

    void Click(kit::DitlRect r) {
        // The size given here must match the one passed to AddDialog, or the click lands off the
        // button. Cancel's centre comes out at ((148 + 224) / 2, (96 + 118) / 2) = (186, 107).
        PushClick(DialogPlacement(328, 130), (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    }

    std::optional<std::string> Run() {
        return game::RunShipNameDialog(*platform, *game_, ship_class_, [this] {
            // The count shows whether the dialog asked for its backdrop, and the blue fill gives
            // the pixel check a known colour outside the dialog.
            ++behind_;
            SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 255, 255);
            SDL_RenderClear(platform->Renderer());
        });
    }

    // The proposal a twin of the generator makes.
    std::string Proposal() {
        auto twin = std::make_unique<game::GameState>();
        // Copying the generator lets the twin draw the same numbers without advancing the game's
        // own. Call this before Run, while both still stand at the same state.
        twin->random = game_->random;
        return game::ShipName_Propose(*twin, ship_class_);
    }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::ShipClass ship_class_;
    int behind_ = 0;
};

TEST_F(ShipNameDialogTest, ReturnTakesTheProposal) {
    InstallData(true);
    const std::string proposal = Proposal();
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            // The store shows behind the dialog.
            EXPECT_TRUE(uitest::SameRgb(Pixel(2, 2), uitest::kBlue)) << uitest::Describe(Pixel(2, 2));
            PushReturn();
        }
    });
    EXPECT_EQ(Run(), proposal);
    EXPECT_EQ(presents, 2);  // the pass that reads Return still draws
    EXPECT_GE(behind_, 2);
}

TEST_F(ShipNameDialogTest, ATypedNameLosesItsArticle) {
    InstallData(true);
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            PushText("the drifter");  // replaces the selected proposal
            PushReturn();
        }
    });
    EXPECT_EQ(Run(), "drifter");
}

TEST_F(ShipNameDialogTest, AnOverlongNameKeepsTheDialogOpenWithItsFirst63BytesSelected) {
    InstallData(true);
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            // The 65 bytes are two over the limit, and those two survive the replacement: "b" +
            // "aa" gives "baa".
            PushText(std::string(65, 'a'));
            PushReturn();
        } else if (pass == 1) {
            // Typing replaces the first 63 bytes, leaving "aa" behind the new text.
            PushText("b");
            PushReturn();
        }
    });
    EXPECT_EQ(Run(), "baa");
    // Pass 0 sends the long name, pass 1 follows its refusal and sends the correction, and pass 2
    // is drawn as that is accepted.
    EXPECT_EQ(presents, 3);
}

TEST_F(ShipNameDialogTest, CancelAndQuitGiveNothing) {
    InstallData(true);
    OnEveryPresent([this](int pass) {
        if (pass == 0) {
            Click(kCancel);
        }
    });
    EXPECT_EQ(Run(), std::nullopt);

    // The count lives in the fixture and still holds the first run's frames, so it is cleared
    // before the second run.
    presents = 0;
    OnEveryPresent([](int pass) {
        if (pass == 0) {
            ASSERT_TRUE(testkit::PushQuit());
        }
    });
    EXPECT_EQ(Run(), std::nullopt);
}

TEST_F(ShipNameDialogTest, AMissingLayoutGivesNothingAndDrawsNothing) {
    InstallData(false);
    // Comparing two mt19937 objects compares their whole state, so even one number drawn during
    // Run would fail the check at the end.
    const std::mt19937 before = game_->random;
    testkit::LogCapture log;
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(behind_, 0);
    EXPECT_EQ(game_->random, before);
}

}  // namespace
