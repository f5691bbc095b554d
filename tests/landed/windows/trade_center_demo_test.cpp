// The trade center on the demo data: its layouts, frame, texts, special cargo, disaster and mission,
// and a trade run: food bought cheaply at the start port's trade center and sold dearly at the
// always-dominated exchange, through the windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "core/resource_db.hpp"
#include "core/string_lookup.hpp"
#include "demo_data/demo_data.hpp"
#include "landed/trade_market.hpp"
#include "landed/windows/quantity_dialog.hpp"
#include "landed/windows/trade_center_window.hpp"
#include "missions/mission_availability.hpp"
#include "pilot/char_template.hpp"
#include "pilot/pilot_reset.hpp"
#include "platform/picture_texture.hpp"
#include "platform/sdl_audio.hpp"
#include "scenario/game_state.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "ui/dialog_window.hpp"

namespace {

class TradeCenterDemoTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        game::Trade_ResetBasePricesForTesting();
        const auto written = demo::DemoData_Write(install.Root());
        ASSERT_TRUE(written.has_value());
        contents_ = *written;
        install.ConfigureRoot();
        game::ResourceDb::Instance().EnsureOpen();
        ASSERT_TRUE(game::Scenario_LoadTables(game_->scenario, nullptr, true));
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->pilot_template_name = contents_.char_templates.front().name;
        game::CharTemplate_ApplyToGame(*game_);
        game::Stellar_ResetAllForNewGame(*game_);
        game_->player->in_use = true;
        RecordScreens();
    }
    void TearDown() override {
        game::Trade_ResetBasePricesForTesting();
        UiScreenTest::TearDown();
    }

    // Saves the whole window as a PAM image when KT_SAVE_CANVAS names a folder, for a person to look at.
    void Save(const std::string& name) const {
        const char* folder = std::getenv("KT_SAVE_CANVAS");
        if (folder == nullptr)
            return;
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        std::ofstream out(std::string(folder) + "/" + name + ".pam", std::ios::binary);
        out << "P7\nWIDTH " << frame.width << "\nHEIGHT " << frame.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(frame.rgba.data()), static_cast<std::streamsize>(frame.rgba.size()));
    }

    // Runs the trade center of `stellar`: any mission offer is declined, then `keys` are typed one
    // per frame of the trade center (Escape after the last).
    game::LandedExit Visit(std::int16_t stellar, const std::vector<std::string>& keys, const std::string& picture) {
        screens.clear();
        std::size_t next = 0;
        bool saved = false;
        OnEveryPresent([&, this](int pass) {
            if (pass > 200) {
                ASSERT_TRUE(testkit::PushQuit());  // a script that went astray ends the test
                return;
            }
            if (screens.empty())
                return;
            const std::string& id = screens.back().id;
            if (id == "mission_offer") {
                ++offers_declined;
                PushEscape();
                return;
            }
            // The keys go to the trade center and to the quantity dialog it opens.
            if (id == "trade_center" && !saved) {
                Save(picture);
                saved = true;
            }
            if (next < keys.size()) {
                if (keys[next] == "option-b") {
                    SDL_SetModState(SDL_KMOD_LALT);
                    PushText("b");
                } else if (keys[next] == "return") {
                    SDL_SetModState(SDL_KMOD_NONE);
                    PushReturn();
                } else {
                    SDL_SetModState(SDL_KMOD_NONE);
                    PushText(keys[next]);
                }
            } else {
                PushEscape();
            }
            ++next;
        });
        return game::RunTradeCenterDialog(*platform, audio_, *game_, stellar, {});
    }

    const game::Stellar& StellarOf(std::int16_t id) const { return *game::Scenario_FindStellar(game_->scenario, id); }

    demo::DemoContents contents_;
    std::unique_ptr<game::GameState> game_ = std::make_unique<game::GameState>();
    game::SdlAudio audio_;
    int offers_declined = 0;
};

TEST_F(TradeCenterDemoTest, TheDataHoldEverythingTheTradeCenterReads) {
    testkit::LogCapture log;
    const std::optional<game::TradeCenterLayout> layout = game::TradeCenterLayout_Load();
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(game::Resource_LoadDitl(1001)->size(), 15u);
    const std::optional<game::UiDialogWindow> quantity = game::UiWindow_LoadDialog(*platform, game::kQuantityDialogId);
    ASSERT_TRUE(quantity.has_value());
    ASSERT_EQ(quantity->ditl_items.size(), 4u);
    EXPECT_EQ(quantity->ditl_items[0].text, "OK");
    EXPECT_EQ(quantity->ditl_items[2].type, game::kDitlEditText);
    EXPECT_EQ(quantity->ditl_items[3].text, "Cancel");
    EXPECT_NE(game::Pict_LoadTexture(*platform, 8510), nullptr);
    EXPECT_TRUE(game::TradeCenterColors_Load().text.a == 255);
    EXPECT_EQ(log.Count("[WARN] c\\x9alr unavailable; using provisional trade-center colors"), 0u);

    const std::array<std::int16_t, 6> base{80, 350, 750, 900, 240, 550};
    EXPECT_EQ(game::Trade_GetBasePrices(), base);
    for (const std::uint16_t entry :
         {1, 2, 181, 192, 193, 194, 197, 198, 199, 200, 201, 202, 203, 204, 205, 364, 365, 366, 371}) {
        EXPECT_FALSE(game::Str_GetListEntry(2002, entry).value_or("").empty()) << "STR# 2002 entry " << entry;
    }
    for (const std::uint16_t entry : {2, 3, 5})
        EXPECT_TRUE(game::Str_GetListEntry(150, entry).has_value()) << entry;
    for (std::int16_t c = 0; c < 6; ++c) {
        EXPECT_TRUE(game::Str_GetString(static_cast<std::int16_t>(9100 + c)).has_value());
        EXPECT_TRUE(game::Str_GetListEntry(4000, static_cast<std::uint16_t>(c + 1)).has_value());
        EXPECT_TRUE(game::Str_GetListEntry(4001, static_cast<std::uint16_t>(c + 1)).has_value());
    }

    // The start port and the exchange, with the two special cargoes between them.
    const std::int16_t port = contents_.start_stellar;
    const std::int16_t exchange = contents_.exchange_stellar;
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(StellarOf(port), 0), 1) << "food is cheap at the port";
    EXPECT_EQ(game::Stellar_GetCommodityPriceLevel(StellarOf(exchange), 0), 4) << "and dear at the exchange";
    EXPECT_TRUE(StellarOf(exchange).dominated) << "always dominated";
    const game::TradeMarket at_port = game::Trade_BuildMarket(*game_, port);
    const game::TradeMarket at_exchange = game::Trade_BuildMarket(*game_, exchange);
    EXPECT_EQ(at_port.rows[0].price, 64) << "80 / 1.25";
    EXPECT_EQ(at_exchange.rows[0].price, 120) << "80 x 1.5";
    EXPECT_EQ(at_exchange.rows[3].price, 0) << "no Luxury Goods";
    EXPECT_EQ(game::Trade_RowName(*game_, at_port, 6), "Salvaged Relays");
    EXPECT_EQ(game::Trade_RowName(*game_, at_port, 7), "Glass Orchids");
    EXPECT_EQ(game::Trade_RowName(*game_, at_exchange, 6), "Glass Orchids");
    EXPECT_EQ(game::Trade_RowName(*game_, at_exchange, 7), "Salvaged Relays");
    EXPECT_EQ(game_->scenario.junk_defs[1].sold_at[2], port) << "listed at a later place, as an id";

    // The Food disaster at the exchange, every day it can, three days long; and the trade center's mission.
    ASSERT_FALSE(contents_.disasters.empty());
    const game::Disaster& blight = game_->scenario.disasters[0];
    EXPECT_TRUE(blight.loaded);
    EXPECT_EQ(blight.stellar, exchange);
    EXPECT_EQ(blight.commodity, 0);
    EXPECT_EQ(blight.daily_chance, 100);
    EXPECT_EQ(blight.duration_days, 3);
    const game::MissionDef* mission = game::Scenario_FindMission(game_->scenario, 137);
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(game::Resource_LoadDesc(4009).has_value());

    // Some markets lack a commodity.
    int untraded = 0;
    for (const game::Stellar& stellar : game_->scenario.stellars) {
        if (!stellar.loaded || (stellar.flags & 0x02) == 0)
            continue;
        for (std::size_t c = 0; c < 6; ++c)
            untraded += game::Stellar_GetCommodityPriceLevel(stellar, c) == 0;
    }
    EXPECT_GE(untraded, 3);
}

TEST_F(TradeCenterDemoTest, FoodBoughtCheapAtThePortSellsDearAtTheExchange) {
    game::Ship& player = *game_->player;
    player.credits = 10000;
    // Landed as the landing leaves the player: nothing selected.
    game_->player_landed = true;
    game_->player->ai_secondary_target_slot = contents_.start_stellar;
    game_->selected_stellar_id = -1;
    // At the port: the trade center offers its mission, then "b" buys ten tons and Option-"b", "5",
    // Return five more.
    EXPECT_EQ(Visit(contents_.start_stellar, {"b", "option-b", "5", "return"}, "trade-port"),
              game::LandedExit::BackToMenu);
    SDL_SetModState(SDL_KMOD_NONE);
    EXPECT_GE(offers_declined, 1) << "the trade center's mission is offered";
    EXPECT_EQ(game_->bins[0], 15);
    EXPECT_EQ(player.credits, 10000 - 15 * 64);

    // A day later the blight has struck the exchange: its food fetches 80 + 45.
    game_->scenario.disasters[0].target_stellar = static_cast<std::int16_t>(contents_.exchange_stellar - 128);
    game_->scenario.disasters[0].days_left = 3;
    const std::int32_t before = player.credits;
    game_->player->ai_secondary_target_slot = contents_.exchange_stellar;
    EXPECT_EQ(Visit(contents_.exchange_stellar, {"s", "s"}, "trade-exchange"), game::LandedExit::BackToMenu);
    EXPECT_EQ(game_->bins[0], 0);
    EXPECT_EQ(player.credits, before + 15 * 125);
    EXPECT_GT(player.credits, 10000) << "a profit";
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().id, "trade_center");
}

}  // namespace
