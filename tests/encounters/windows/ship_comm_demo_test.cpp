// The communication and escort windows on the demo data: the data's layouts, frames, pictures and
// texts, a Reaver bought off, a trader greeted and a hired escort marked for its upgrade, all
// through the windows with synthetic keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ship_slots.hpp"
#include "core/resource_db.hpp"
#include "core/string_lookup.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_data.hpp"
#include "encounters/hail_text.hpp"
#include "encounters/windows/ship_comm_window.hpp"
#include "flight/targeting_queries.hpp"
#include "pilot/char_template.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"

namespace {

using game::AiBehavior;
using game::AiCode;
using game::AiState;

// These are indexes into scenario.ship_classes, not resource ids. The demo constants are ids, so
// the tests subtract demo::kFirstId from them before using them as indexes.
constexpr std::int16_t kShuttle = 0;  // class indexes
constexpr std::int16_t kGunboat = 4;
// The fill behind a picture that could not be loaded. This test expects never to see it at the
// sampled point, since the demo data has the picture.
constexpr SDL_Color kPlaceholderFill{8, 24, 44, 255};

// Each test gets demo data written to a fresh install, a loaded scenario and a player made from a
// pilot template. Run blocks until the window closes, so a test first registers a present
// callback. The callback samples the finished frame, then pushes the input that leads to the next
// one.
class ShipCommDemoTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        // The order matters: the files must exist before the root is configured and the resource
        // database opens on them, and the tables are loaded from that database. A failed ASSERT
        // here is fatal, so the test body does not run on half-loaded data.
        ASSERT_TRUE(demo::DemoData_Write(install.Root()).has_value());
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        // One entry per system, so the size is known only once the tables are loaded.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        // CharTemplate_ApplyToGame takes nothing but the game, so the template name has to be in
        // place before the call.
        game_->pilot_template_name = "Demo Veteran";
        game::CharTemplate_ApplyToGame(*game_);
        game_->player->in_use = true;
        game_->player->ship_name = "Far Lantern";
        game::Stellar_RebuildSystemLinks(*game_);
    }

    // Saves the whole window as a PAM image when KT_SAVE_CANVAS names a folder, for a person to
    // look at.
    void Save(const char* name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr)
            return;
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        // Binary mode keeps line ends in the header and pixel bytes from being translated. The raw
        // RGBA bytes follow ENDHDR directly, four per pixel, to match DEPTH 4.
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    // Resets the slot to a default ship first, so nothing of an earlier occupant remains, then
    // puts the new one in the player's system. The returned reference points into game_->ships, so
    // a test can watch the window's changes through it.
    game::Ship& Place(std::int16_t slot, std::int16_t ship_class, std::int16_t government, std::int16_t behavior) {
        game::Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        ship = game::Ship{};
        ship.in_use = true;
        ship.ship_instance_id = slot;
        ship.ship_class_id = ship_class;
        ship.government_id = government;
        ship.ai_behavior_code = behavior;
        ship.current_system_id = game_->player->current_system_id;
        ship.pos_x = 120.0f;
        ship.shield = 500.0f;
        ship.armor = 500.0f;
        ship.death_countdown = 0.0f;
        return ship;
    }

    // Turns a logical canvas point into a window pixel by scale and origin. It reads the placement
    // current at the time of the call, so it has to be used from the present callback, while the
    // window's own canvas is in force.
    SDL_Color At(float x, float y) const {
        const game::Placement& p = platform->placement;
        return Pixel(static_cast<int>(p.origin_x + x * p.scale), static_cast<int>(p.origin_y + y * p.scale));
    }

    std::uint8_t Run(short slot) { return game::TeskShipComm_RunDialog(*platform, *game_, slot, view_, hud_); }

    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SpaceflightView view_;
    game::HudRenderer hud_;
};

TEST_F(ShipCommDemoTest, TheDataCarriesTheWindowsAndTheirTexts) {
    testkit::LogCapture log;
    const game::CommFrameLayout comm = game::CommFrameLayout_Load();
    const game::EscortWindowLayout escort = game::EscortWindowLayout_Load();
    // The built-in layouts have this width of 423, and the escort height 259 and button top 169
    // below as well. These numbers alone therefore cannot tell data from fallback. The empty log
    // does, as a missing layout is logged.
    EXPECT_EQ(comm.window_rect.w, 423.0f);
    EXPECT_EQ(comm.picture_rect.x, 216.0f);
    EXPECT_EQ(escort.window_rect.h, 259.0f);
    EXPECT_EQ(escort.button_rects[3].y, 169.0f);
    EXPECT_TRUE(log.Lines().empty()) << "both layouts are in the data";
    EXPECT_EQ(game::Commodity_DisplayName(3), "Luxury Goods");
    EXPECT_EQ(game::Str_GetListEntry(3001, 1).value_or(""), "Understood. We'll go our own way.");
    EXPECT_EQ(game::Str_UiLabelOrDefault(52, "?"), "Upgrade");
    const game::ShipClass& shuttle = game_->scenario.ship_classes[kShuttle];
    EXPECT_EQ(shuttle.pict5000_id, 5000);
    EXPECT_EQ(shuttle.upgrade_class, 1);
    EXPECT_EQ(shuttle.upgrade_price, 25000);
    EXPECT_EQ(shuttle.escort_sell_price, 9000);
    const game::Government& reavers = game_->scenario.governments[demo::kGovernmentReavers - demo::kFirstId];
    // Comparing with the whole mask requires both bits, 0x2000 and 0x0200. A plain non-zero test
    // would pass with one of them.
    EXPECT_EQ(reavers.flags_primary & 0x2200, 0x2200) << "the Reavers take bribes";
    EXPECT_EQ(game_->scenario.dude_defs[demo::kDudeTraders - demo::kFirstId].value_6,
              static_cast<std::int16_t>(demo::kTraderHailFlags));
    EXPECT_GT(game::Str_CountListEntries(static_cast<std::int16_t>(7500 + demo::kTraderQuotes)), 0);
}

TEST_F(ShipCommDemoTest, AReaverIsBoughtOffAndATraderGreeted) {
    testkit::LogCapture log;
    const std::int16_t reavers = demo::kGovernmentReavers - demo::kFirstId;
    game::Ship& reaver = Place(5, kGunboat, reavers, AiCode(AiBehavior::Warship));
    reaver.primary_target_ship_slot = 0;
    reaver.ai_state_code = AiCode(AiState::Attack);
    // Kept from before the run, because a drop in credits is how the test later tells an accepted
    // bribe from a refused one.
    const std::int32_t credits = game_->player->credits;
    SDL_Color picture{};
    int hostile_red = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            Save("comm-hostile");
            picture = At(316, 100);
            // Samples 90 by 12 logical points over the line that shows the attitude and counts
            // exact red. Blended glyph edges do not count, so the test asks for more than 10 hits
            // instead of a fixed number.
            for (float x = 80; x < 170; x += 1.0f) {
                for (float y = 104; y < 116; y += 1.0f) hostile_red += uitest::SameRgb(At(x, y), uitest::kRed) ? 1 : 0;
            }
            PushText("r");
        } else if (pass == 1) {
            Save("comm-bribe");
            PushText("e");
        }
    });
    EXPECT_EQ(Run(5), 1);
    EXPECT_FALSE(uitest::SameRgb(picture, kPlaceholderFill)) << "the gunboat's comm picture";
    EXPECT_GT(hostile_red, 10) << "Hostile, in red";
    // The test does not fix the outcome of the offer, so both are checked. Paid, the Reaver must
    // turn trader and depart; unpaid, it must still be attacking.
    const bool accepted = game_->player->credits < credits;
    if (accepted) {
        EXPECT_EQ(reaver.ai_behavior_code, AiCode(AiBehavior::Trader));
        EXPECT_EQ(reaver.ai_state_code, AiCode(AiState::Depart));
    } else {
        EXPECT_EQ(reaver.ai_state_code, AiCode(AiState::Attack)) << "a refused bribe keeps it attacking";
    }
    // The capture spans the run above, so a count of zero means that the button art and the frame
    // picture were both found in the demo data.
    EXPECT_EQ(log.Count("[WARN] three-state button art unavailable for the comm dialog buttons"), 0u);
    EXPECT_EQ(log.Count("[TODO(decomp)] ship-comm: frame PICT 0x213f unavailable; drawing a bordered placeholder"),
              0u);

    // A Guild trader of the traders' dude answers a greeting with a tip or one of its quotes.
    game::Ship& trader = Place(6, 2, demo::kGovernmentGuild - demo::kFirstId, AiCode(AiBehavior::Trader));
    trader.dude_index = demo::kDudeTraders - demo::kFirstId;
    // Restarts the count for the second run, so that the 2 expected below covers just the greeting
    // frame and the closing frame.
    presents = 0;
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            PushText("g");
        } else {
            Save("comm-greet");
            PushText("e");
        }
    });
    EXPECT_EQ(Run(6), 1);
    EXPECT_EQ(presents, 2);
}

TEST_F(ShipCommDemoTest, AHiredEscortIsMarkedForItsUpgrade) {
    const std::int16_t slot = game::Npc_SpawnPlayerEscort(*game_, kShuttle, -1);
    // Must be fatal: a negative slot cast to size_t below would index far outside the ships. Slot
    // 0 is ruled out too, as it is the player's own.
    ASSERT_GT(slot, 0);
    game::Ship& escort = game_->ships[static_cast<std::size_t>(slot)];
    ASSERT_TRUE(escort.hired_escort);
    bool held = false;
    // The button state is read through this function rather than from events. The lambda refers to
    // the local held, so changing held in the callback changes what the window sees on its next
    // pass.
    platform->seams.left_button_down = [&held] { return held; };
    // A point on the left part of each button, clear of its label: close, release, upgrade, sell.
    const auto button_pixel = [this](float y) { return At(40, y); };
    SDL_Color picture{}, close_up{}, close_down{}, release{}, sell{};
    OnEveryPresent([&](int pass) {
        if (pass == 0) {
            picture = At(317, 130);
            // The heights are 28 apart, one per button row. For the sell button, a top of 169 and
            // a height of 26 give the middle, 169 + 13 = 182.
            close_up = button_pixel(238);
            release = button_pixel(210);
            sell = button_pixel(182);
            PushText("s");  // not for a hired escort
            // The mouse held down over the close button draws it pressed.
            const game::Placement& p = platform->placement;
            // Motion events carry window pixels, so the logical point (40, 238) is scaled and
            // shifted by hand, the reverse of sampling with At.
            ASSERT_TRUE(testkit::PushMouseMotion(p.origin_x + 40 * p.scale, p.origin_y + 238 * p.scale));
            // Set after the colours at rest were read, so the pressed look first appears in pass
            // 1.
            held = true;
        } else if (pass == 1) {
            close_down = button_pixel(238);
            // Let go before the key is sent, so the last frame is drawn with no button held. No
            // click event is pushed, and the window stays open for a third frame.
            held = false;
            PushText("u");
        } else {
            Save("escort");
            PushText("c");
        }
    });
    EXPECT_EQ(Run(slot), 1);
    // Three frames: at rest, pressed, and marked for upgrade. A window that closed on the held
    // mouse or on S would give fewer.
    EXPECT_EQ(presents, 3);
    EXPECT_FALSE(uitest::SameRgb(picture, uitest::kBlack)) << "the shuttle's picture";
    EXPECT_TRUE(uitest::SameRgb(close_up, release)) << "two buttons at rest";
    EXPECT_FALSE(uitest::SameRgb(close_down, close_up)) << "pressed: " << uitest::Describe(close_down);
    EXPECT_FALSE(uitest::SameRgb(sell, release)) << "the sell button of a hired escort is disabled";
    EXPECT_TRUE(escort.escort_upgrade_requested);
    // S was pushed in the first pass, so this shows that the key is refused for a hired escort and
    // not only that the button looks disabled.
    EXPECT_FALSE(escort.escort_sell_requested);
    EXPECT_EQ(escort.squad_leader_ship_slot, 0) << "still the player's";
}

}  // namespace
