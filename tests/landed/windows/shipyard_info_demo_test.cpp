// The shipyard on the demo data: Info on a class with its showcase picture and on the one without,
// then a ship bought under the name the prompt proposes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "core/resource_db.hpp"
#include "demo_data/demo_data.hpp"
#include "landed/shipyard_info.hpp"
#include "landed/windows/store_drawing.hpp"
#include "landed/windows/store_window.hpp"
#include "pilot/char_template.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/store_rules.hpp"
#include "support/platform/ui_screen_fixture.hpp"

namespace {

class ShipyardInfoDemoTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        // The order matters from here on: the demo files must exist before the root is configured
        // and the database opened, and the tables load from that database.
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        contents_ = *written;
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        // One entry for each system, so this has to wait until the tables are loaded.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        // The template is chosen by name, so the name is set before the template is applied. The
        // player fields below come afterwards so that the template cannot overwrite them.
        game_->pilot_template_name = contents_.char_templates.front().name;
        game::CharTemplate_ApplyToGame(*game_);
        game_->player->in_use = true;
        game_->player->credits = 10000000;  // every class within reach
        game_->player_landed = true;
    }

    // Saves the whole window as a PAM image when KT_SAVE_CANVAS names a folder, for a person to
    // look at.
    void Save(const char* name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr) return;
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        // Binary mode keeps the pixel bytes from being altered by newline translation. The header
        // ends at ENDHDR and raw RGBA bytes follow, four to a pixel.
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    // A click on grid cell `cell` of the shipyard in its current placement.
    void ClickCell(int cell) {
        // The argument false picks the shipyard's grid. The click is placed through the placement
        // in force at the time, so call this only while the store itself is on top.
        const SDL_FRect r = game::StoreLayout_CellRect(game::MakeStoreLayout(false), cell);
        PushClick(platform->placement, r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    }

    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
};

TEST_F(ShipyardInfoDemoTest, InfoOnEveryShipThenABuyAsksForTheName) {
    const game::Stellar* port = game::Scenario_FindStellar(game_->scenario, contents_.start_stellar);
    ASSERT_NE(port, nullptr);
    const std::vector<std::int16_t> items = game::Store_ListShipsForSale(
        *game_, *port, game::TeskLanded_ControlExpressionState(*game_), game::kShipyardModeForSale);
    // The cell of a class with a picture (the one with the most armament), of the one without,
    // and of one to buy.
    int pictured = -1, plain = -1, buy = -1;
    std::size_t most_armament = 0;
    // The grid shows 20 cells at a time, so a class past index 19 could not be clicked without
    // turning the page.
    for (std::size_t k = 0; k < items.size() && k < 20; ++k) {
        const game::ShipClass* ship_class = game::Scenario_FindShipClass(game_->scenario, items[k]);
        ASSERT_NE(ship_class, nullptr);
        // A class without a picture overwrites any earlier find, so the last such cell wins. Among
        // pictured ones the longest armament list wins and a tie keeps the earlier cell: sizes 2,
        // 5, 5 choose the second. The test for a negative index lets the first pictured class in
        // even when it has no armament.
        if (!game::ShipyardInfo_PictureId(items[k], false)) {
            plain = static_cast<int>(k);
        } else if (const std::size_t n = game::ShipClass_DescribeArmament(*game_, *ship_class).size();
                   pictured < 0 || n > most_armament) {
            pictured = static_cast<int>(k);
            most_armament = n;
        }
        // Only the first class that can be bought is kept.
        if (buy < 0 && game::Store_CanBuyShip(*game_, contents_.start_stellar, items[k])) {
            buy = static_cast<int>(k);
        }
    }
    ASSERT_GE(pictured, 0);
    ASSERT_GE(plain, 0) << "the fighter is sold at the start port";
    ASSERT_GE(buy, 0);
    const std::int16_t bought = items[static_cast<std::size_t>(buy)];

    RecordScreens();
    int step = 0;
    std::vector<float> info_widths;
    // The handler acts on the screen published last, not on the pass number. Info and the name
    // prompt answer themselves and return early, so the step advances only on frames where neither
    // is on top.
    OnEveryPresent([&](int) {
        const std::string screen = screens.empty() ? std::string{} : screens.back().id;
        if (screen == "shipyard_info") {
            // The logical width tells the two layouts apart, and the order of the entries records
            // which came first.
            info_widths.push_back(platform->placement.logical_width);
            Save(info_widths.size() == 1 ? "shipyard_info_picture" : "shipyard_info_plain");
            PushEscape();
            return;
        }
        if (screen == "ui_dialog_ditl_3001") {
            Save("ship_name_prompt");
            PushReturn();
            return;
        }
        // Each selection and the key that acts on it go out in separate frames: steps 0 and 1 open
        // the pictured class, 2 and 3 the plain one, 4 and 5 buy. Later frames press Escape until
        // the store closes.
        switch (step++) {
            case 0: ClickCell(pictured); break;
            case 1: PushText("i"); break;
            case 2: ClickCell(plain); break;
            case 3: PushText("i"); break;
            case 4: ClickCell(buy); break;
            case 5: PushText("b"); break;
            default: PushEscape(); break;
        }
    });
    EXPECT_EQ(game::RunStoreDialog(*platform, audio_, *game_, game::LandedService::Shipyard, contents_.start_stellar,
                                   {}, false),
              game::LandedExit::BackToMenu);
    // Exactly two Info frames are expected, the large layout first and then the small one.
    EXPECT_EQ(info_widths, (std::vector<float>{614.0f, 250.0f}));
    // The player holds a class index counted from zero while the sale list holds resource ids from
    // 128, so id 130 would be stored as 2.
    EXPECT_EQ(game_->player->ship_class_id, bought - 128);
    const game::ShipClass* ship_class = game::Scenario_FindShipClass(game_->scenario, bought);
    ASSERT_NE(ship_class, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test. What follows the class text and the space is left open.
    EXPECT_EQ(game_->player->ship_name.rfind(ship_class->texts[2] + " ", 0), 0u) << game_->player->ship_name;
}

}  // namespace
