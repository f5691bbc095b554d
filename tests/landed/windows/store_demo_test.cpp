// The outfitter and the shipyard of the demo's start port: two pages of outfits with their
// generated pictures, and a ship class shown by its flight sprite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <SDL3/SDL.h>

#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "landed/windows/store_drawing.hpp"
#include "landed/windows/store_window.hpp"
#include "pilot/char_template.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

class StoreDemoTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        // The files are written first, then the root is configured and the database opened,
        // because the table load reads through it.
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        contents_ = *written;
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        // Sized from the loaded systems, so it must follow the table load.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->pilot_template_name = contents_.char_templates.front().name;
        // The template is applied before the player's credits are set, so the amount below is what
        // the store sees.
        game::CharTemplate_ApplyToGame(*game_);
        game_->player->in_use = true;
        game_->player->credits = 2000000;
        // Recording starts before any store opens, because Last reads the recorded list.
        RecordScreens();
    }

    // Saves the whole window as a PAM image when KT_SAVE_CANVAS names a folder, for a person to
    // look at.
    void Save(const std::string& name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr)
            return;
        // The frame is read back from the renderer, so the image shows what has been drawn up to
        // this call.
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    // A logical point of the current placement in window pixels.
    SDL_Color At(float x, float y) const {
        const game::Placement& p = platform->placement;
        // The factor and origin belong to the placement in force, so store points are read from
        // inside a present handler, while the store is still open.
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    // Taking the last element of an empty list is undefined, so call this only after a screen has
    // been published.
    const uitest::PublishedScreen& Last() const { return screens.back(); }

    // The visible cells whose thumbnail square shows more than the frame's well.
    int CellsWithThumbnails(const game::StoreLayout& layout) const {
        int drawn = 0;
        for (int cell = 0; cell < 20; ++cell) {
            const SDL_FRect r = game::StoreLayout_CellRect(layout, cell);
            const SDL_Color c = At(r.x + 42, r.y + 19);
            // The comparison binds before the conditional, so each cell adds 1 or 0. A pixel of
            // (20, 20, 20) sums to 60 and does not count, while (21, 20, 20) sums to 61 and does.
            drawn += c.r + c.g + c.b > 3 * 20 ? 1 : 0;
        }
        return drawn;
    }

    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
};

TEST_F(StoreDemoTest, TheStartPortSellsTwoPagesOfPicturedOutfits) {
    const game::StoreLayout layout = game::MakeStoreLayout(true);
    // The handler stores what it saw in these locals, and the expectations check them once the
    // store has closed.
    std::string first_on_page_one;
    std::string first_on_page_two;
    int thumbnails = 0;
    bool pictured = false;
    // The capture must exist before the store opens, or a warning logged while it opens would be
    // missed.
    testkit::LogCapture log;
    OnEveryPresent([&](int pass) {
        ASSERT_EQ(Last().id, "outfitter");
        if (pass == 0) {
            thumbnails = CellsWithThumbnails(layout);
            first_on_page_one = Last().Element("store.slot.0").extra_text;
            // The key selects an outfit, whose picture can then be sampled in the next pass.
            PushKey(SDL_SCANCODE_RIGHT);
        } else if (pass == 1) {
            // The sample lies 100 units in from the picture's corner and uses the same brightness
            // limit as the thumbnails.
            const SDL_Color picture = At(layout.picture.x + 100, layout.picture.y + 100);
            pictured = picture.r + picture.g + picture.b > 3 * 20;
            Save("outfitter");
            PushText("n");
        } else if (pass == 2) {
            // Slot ids belong to the visible grid, so slot 0 now names a different outfit than it
            // did on the first page.
            first_on_page_two = Last().Element("store.slot.0").extra_text;
            Save("outfitter-page-2");
            PushEscape();
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(game::RunStoreDialog(*platform, audio_, *game_, game::LandedService::Outfitter, contents_.start_stellar,
                                   {}, false),
              game::LandedExit::BackToMenu);
    // A full count shows that the first page has no empty cell and no outfit without a picture.
    EXPECT_EQ(thumbnails, 20);
    EXPECT_TRUE(pictured);
    EXPECT_FALSE(first_on_page_one.empty());
    EXPECT_FALSE(first_on_page_two.empty());
    // Different texts in the same slot prove that the page turned.
    EXPECT_NE(first_on_page_one, first_on_page_two);
    // No such warning means that the store found its grid colours in the installed data.
    EXPECT_EQ(log.Count("[WARN] c\x9a" "lr unavailable; using provisional store grid colors"), 0u);
}

TEST_F(StoreDemoTest, AClassWithoutAPictureShowsItsSprite) {
    const game::StoreLayout layout = game::MakeStoreLayout(false);
    // Stays at -1 when no visible slot carries the name, which the check after the run reports.
    int needle = -1;
    SDL_Color thumbnail{};
    SDL_Color picture{};
    OnEveryPresent([&](int pass) {
        ASSERT_EQ(Last().id, "shipyard");
        if (pass == 0) {
            for (int cell = 0; cell < 20; ++cell) {
                for (const game::ProbeScreenElement& element : Last().elements) {
                    // The cell is found by its published text, because its position depends on
                    // what the port has for sale.
                    if (element.id == "store.slot." + std::to_string(cell) && element.extra_text == "Needle Fighter") {
                        needle = cell;
                    }
                }
            }
            if (needle >= 0) {
                const SDL_FRect r = game::StoreLayout_CellRect(layout, needle);
                // The thumbnail is read at the very point that is then clicked, before the
                // selection can change how the cell looks.
                thumbnail = At(r.x + 42, r.y + 19);
                PushClick(platform->placement, r.x + 42, r.y + 19);
            } else {
                // With no cell to click the store is closed at once, so the run ends and the check
                // on the index can fail with its message.
                PushEscape();
            }
        } else if (pass == 1) {
            // The click from the previous pass has selected the class by now, so this reads the
            // large picture area.
            picture = At(layout.picture.x + 100, layout.picture.y + 100);
            Save("shipyard");
            PushEscape();
        } else {
            PushEscape();
        }
    });
    EXPECT_EQ(game::RunStoreDialog(*platform, audio_, *game_, game::LandedService::Shipyard, contents_.start_stellar,
                                   {}, false),
              game::LandedExit::BackToMenu);
    ASSERT_GE(needle, 0) << "the needle fighter is for sale";
    EXPECT_GT(thumbnail.r + thumbnail.g + thumbnail.b, 3 * 20) << "its sprite as the thumbnail";
    // Any sum above 60 passes, so this shows that something brighter than the well was drawn, not
    // which image it was.
    EXPECT_GT(picture.r + picture.g + picture.b, 3 * 20) << "and as the picture";
}

}  // namespace
