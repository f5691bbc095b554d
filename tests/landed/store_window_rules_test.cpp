// The store window's rules without a window: two-line names, quantities, refusal texts, the info
// lines and the button states of the outfitter, the shipyard and the escorts for hire.
#include "landed/store_window_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "landed/service_text.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/store_prices.hpp"
#include "scenario/store_rules.hpp"
#include "scenario/store_transactions.hpp"
#include "store_world.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::OutfitSaleResult;
using game::SaleRefusal;
using game::StoreInfoLine;
using game::StoreNameLines;
using game::StoreQuantity;
using store_world::kCharm;
using store_world::kCourier;
using store_world::kHauler;
using store_world::kPort;
using store_world::kWidget;

// Exercises the store's text, quantity and button rules directly on a game state built in memory.
// The tested functions take no text lists as arguments, so a string archive has to be open
// whenever a text is looked up; the two maps at the top fill it. The name and quantity tests need
// no game, while the others build one from store_world, most of them through StoreInfoTest, which
// pairs a fresh game with a hand-made session. Expected prices come from the pricing functions
// themselves, so those tests pin the wording and order of the lines, not the price formulas.
std::map<std::uint16_t, std::string> StoreTexts() {
    return {{1, "ton"},           {2, "tons"},      {34, "credits"},     {207, "Too heavy to lose."},
            {208, "Selling"},     {209, "some"},    {210, "many"},       {211, "rounds"},
            {212, "would strand"}, {213, "No"},     {214, "picture"},    {215, "Price:"},
            {216, "Mass:"},       {217, "Cash:"},   {218, "Free:"},      {219, "At the limit."},
            {220, "None allowed."}, {221, "No room for more."}, {222, "No room."}, {223, "No ships."},
            {225, "Cost:"},       {226, "Trade-in:"}, {227, "You pay:"}, {228, "Fee:"}};
}

// A count's word stands at entry count + 28: one at 29, ten at 38. Eleven would need entry 39,
// which is absent, so the refusal test expects digits there.
std::map<std::uint16_t, std::string> NumberWords() {
    return {{29, "one"}, {30, "two"}, {31, "three"}, {32, "four"}, {33, "five"},
            {34, "six"}, {35, "seven"}, {36, "eight"}, {37, "nine"}, {38, "ten"}};
}

std::string Money(std::int32_t amount) {
    return game::Text_FormatThousands(amount) + " credits";
}

TEST(StoreNameTest, LabelsSplitAtTheFirstSeparator) {
    struct Case {
        const char* text;
        StoreNameLines lines;
    };
    // The flag is true only when something follows the separator, so a trailing separator gives
    // one line while a leading one gives two, the first of them empty. In the third case the
    // backslash-n at the very end is the split point, and the real line break stays inside the
    // first part.
    const std::vector<Case> cases = {
        {"Ion\\nCannon", {"Ion", "Cannon", true}},
        {"Ion\\nCannon\nMk", {"Ion", "Cannon\nMk", true}},     // backslash-n is looked for first
        {"Ion\nCannon\\n", {"Ion\nCannon", "", false}},       // ... wherever it stands
        {"Ion\nCannon", {"Ion", "Cannon", true}},
        {"Hauler\\n", {"Hauler", "", false}},                 // a trailing separator: one line
        {"\\n(spare)", {"", "(spare)", true}},                // an empty first part
        {"\n", {"", "", false}},
        {"\\", {"\\", "", false}},                            // one byte never holds backslash-n
        {"n", {"n", "", false}},
        {"", {"", "", false}},
        {"Plain", {"Plain", "", false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::StoreName_Split(c.text), c.lines) << c.text;
    }
    EXPECT_TRUE(game::StoreName_IsBright("Cannon"));
    EXPECT_TRUE(game::StoreName_IsBright("9mm"));
    EXPECT_FALSE(game::StoreName_IsBright("(spare)"));
    EXPECT_FALSE(game::StoreName_IsBright(""));
    EXPECT_FALSE(game::StoreName_IsBright(" x"));
    // The literal is in two pieces because a hex escape takes in all hex digits that follow it,
    // and the c of clair is one.
    EXPECT_FALSE(game::StoreName_IsBright("\x83" "clair"));  // Mac OS Roman letters are not alphanumeric here
}

TEST(StoreQuantityTest, OptionBuysAndSellsAskOnlyForMoreThanOne) {
    struct Case {
        const char* name;
        std::int32_t credits;
        std::int32_t price;
        std::int16_t outfit_max;
        std::int16_t held;
        std::int16_t limit;
        StoreQuantity quantity;
    };
    // The count is the smallest of credits / price, maximum - held, limit - held and 32000, but at
    // least 1. With 4 held, a maximum of 30 leaves 26 and a limit of 8 leaves 4, so 4 is offered.
    // A maximum at or below the held count drops out, so 300 credits still give 3 with 5 held and
    // a maximum of 2. A result of 1 can also mean that none is affordable.
    const std::vector<Case> cases = {
        {"affords one: no dialog", 150, 100, 10, 0, 10, {1, false}},
        {"affords none: still one", 50, 100, 10, 0, 10, {1, false}},
        {"credits bound", 1000, 100, 50, 0, 50, {10, true}},
        {"the maximum over the held count", 100000, 100, 10, 4, 10, {6, true}},
        {"the limit over the held count", 100000, 100, 30, 4, 8, {4, true}},
        {"the limit alone", 100000, 100, 0, 0, 3, {3, true}},
        {"a free outfit: 32000", 0, 0, 0, 0, 32767, {32000, true}},
        {"a price below 1 counts as free", 5, -3, 0, 0, 100, {100, true}},
        {"credits above 32000 copies", 2000000000, 1, 0, 0, 32767, {32000, true}},
        {"at the limit: one", 100000, 100, 10, 10, 10, {1, false}},
        {"a maximum not above the held count is ignored", 300, 100, 2, 5, 20, {3, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::Store_BuyQuantity(c.credits, c.price, c.outfit_max, c.held, c.limit), c.quantity) << c.name;
    }
    EXPECT_EQ(game::Store_SellQuantity(0), (StoreQuantity{1, false}));
    EXPECT_EQ(game::Store_SellQuantity(1), (StoreQuantity{1, false}));
    EXPECT_EQ(game::Store_SellQuantity(2), (StoreQuantity{2, true}));
    EXPECT_EQ(game::Store_SellQuantity(32767), (StoreQuantity{32000, true}));
}

TEST(StoreRefusalTest, RefusedSalesSayWhatWouldBeLeftOver) {
    testkit::TablesBuilder tables = store_world::MakeTables();
    const auto game = store_world::MakeGame(tables);
    struct Case {
        const char* name;
        OutfitSaleResult result;
        std::string with_words;
        std::string without_words;
    };
    // The third value is the number printed, the fourth the outfit it counts. The first flag picks
    // widget or widgets, the second charm or charms, and neither follows from the count: eleven
    // with true and false gives widgets but charm. With -1 for the outfit, entry 211 follows entry
    // 209 or 210, giving some rounds or many rounds.
    const std::vector<Case> cases = {
        {"sold", {1, SaleRefusal::None, 0, -1, false, false}, "", ""},
        {"free mass", {0, SaleRefusal::FreeMass, 0, -1, false, false}, "Too heavy to lose.", "Too heavy to lose."},
        {"one copy over a raised maximum", {0, SaleRefusal::RaisedMaximum, 1, kWidget, false, false},
         "Selling one widget would strand charm.", "Selling 1 widget would strand charm."},
        {"ten rounds, more requested", {0, SaleRefusal::LauncherAmmunition, 10, kWidget, true, true},
         "Selling ten widgets would strand charms.", "Selling 10 widgets would strand charms."},
        {"eleven has no word", {0, SaleRefusal::LauncherAmmunition, 11, kWidget, true, false},
         "Selling 11 widgets would strand charm.", "Selling 11 widgets would strand charm."},
        {"no outfit named, singular", {0, SaleRefusal::LauncherAmmunition, 1, -1, false, false},
         "Selling one some rounds would strand charm.", "Selling 1 some rounds would strand charm."},
        {"no outfit named, plural", {0, SaleRefusal::LauncherAmmunition, 7, -1, true, true},
         "Selling seven many rounds would strand charms.", "Selling 7 many rounds would strand charms."},
    };
    {
        testkit::StringArchive archive;
        archive.List(2002, StoreTexts()).List(137, NumberWords()).Open();
        for (const Case& c : cases) {
            EXPECT_EQ(game::Store_SaleRefusalText(*game, kCharm, c.result), c.with_words) << c.name;
        }
    }
    {
        // The first archive has gone out of scope, so list 137 is absent here and the same counts
        // come out as digits, even those from one to ten.
        testkit::StringArchive archive;
        archive.List(2002, StoreTexts()).Open();
        for (const Case& c : cases) {
            EXPECT_EQ(game::Store_SaleRefusalText(*game, kCharm, c.result), c.without_words) << c.name;
        }
    }
}

// The archive is a member, so list 2002 stays available from SetUp until the test object is
// destroyed.
class StoreInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        archive_.List(2002, StoreTexts()).Open();
    }

    static std::unique_ptr<game::GameState> Game() {
        testkit::TablesBuilder tables = store_world::MakeTables();
        return store_world::MakeGame(tables);
    }

    static game::LandedStoreSession Session(std::uint8_t kind, std::uint8_t mode, std::int16_t selected) {
        game::LandedStoreSession session;
        session.kind = kind;
        session.shipyard_mode = mode;
        // The same two ids serve all kinds of store, since the outfits and the ship classes in
        // store_world both start at 128. The cell is the position in this list, so 129 gives 1,
        // and -1 stays -1 for no selection.
        session.items = {128, 129};
        session.selected_item = selected;
        session.selected_cell = selected == -1 ? std::int16_t{-1} : static_cast<std::int16_t>(selected - 128);
        return session;
    }

    testkit::StringArchive archive_;
};

TEST_F(StoreInfoTest, TheOutfitterShowsPricesMassesAndTheStatus) {
    const auto outfitter = Session(game::kStoreKindOutfitter, 0, kWidget);
    {
        auto game = Game();
        const std::string price = Money(game::Store_OutfitPrice(*game, kPort, kWidget));
        const game::StoreInfo info = game::Store_InfoLines(*game, outfitter, kPort);
        const std::vector<StoreInfoLine> lines = {{12, "Price:", price},
                                                  {24, "Cash:", "100,000 credits"},
                                                  {48, "Mass:", "5 tons"},
                                                  {60, "Free:", "100 tons"}};
        EXPECT_EQ(info.lines, lines);
        EXPECT_EQ(info.status, "");
        EXPECT_TRUE(game::Store_InfoLines(*game, Session(game::kStoreKindOutfitter, 0, -1), kPort).lines.empty());
        // A massless outfit has no mass lines.
        EXPECT_EQ(game::Store_InfoLines(*game, Session(game::kStoreKindOutfitter, 0, kCharm), kPort).lines.size(), 2u);
    }
    struct Case {
        const char* name;
        std::int16_t free_mass;
        std::int16_t outfit_mass;
        std::int16_t held;
        std::string mass;
        std::string free;
        std::string status;
    };
    // Free mass is the ship's figure minus mass x held: 11 - 5 x 2 leaves 1, too little for
    // another 5 tons. A remainder equal to the outfit's mass still fits, as 10 - 5 x 1 shows. With
    // 10 - 5 x 3 = -5 the line stops at 0. At the maximum 50 tons are left, so that status can
    // only come from the count of 10.
    const std::vector<Case> cases = {
        {"no room, none held", 3, 5, 0, "5 tons", "3 tons", "No room."},
        {"no room, some held", 11, 5, 2, "5 tons", "1 ton", "No room for more."},
        {"exactly room", 10, 5, 1, "5 tons", "5 tons", ""},
        {"one ton", 10, 1, 0, "1 ton", "10 tons", ""},
        {"at the maximum", 100, 5, 10, "5 tons", "50 tons", "At the limit."},
        {"over-full shows no negative room", 10, 5, 3, "5 tons", "0 tons", "No room for more."},
    };
    for (const Case& c : cases) {
        auto game = Game();
        game->scenario.ship_classes[0].free_mass = c.free_mass;
        game->scenario.outfits[0].mass = c.outfit_mass;
        store_world::Held(*game, kWidget) = c.held;
        // The tables and the held count were changed directly rather than by a sale, so the flag
        // for the player's figures is cleared by hand; figures worked out before the change must
        // not be used.
        game->player_stats_valid = false;
        const game::StoreInfo info = game::Store_InfoLines(*game, outfitter, kPort);
        ASSERT_EQ(info.lines.size(), 4u) << c.name;
        EXPECT_EQ(info.lines[2].value, c.mass) << c.name;
        EXPECT_EQ(info.lines[3].value, c.free) << c.name;
        EXPECT_EQ(info.status, c.status) << c.name;
    }
    auto game = Game();
    game->scenario.outfits[0].max_count = 0;  // no copies allowed at all
    EXPECT_EQ(game::Store_InfoLines(*game, outfitter, kPort).status, "None allowed.");
}

TEST_F(StoreInfoTest, TheShipyardAndTheHireListShowTheirOwnLines) {
    auto game = Game();
    const std::int32_t price = game::Store_ShipPrice(*game, kPort, kHauler);
    const std::int32_t trade_in = game::Store_TradeInValue(*game, kPort);
    // The expected payment below is a plain difference, which holds only while the new ship costs
    // more than the trade-in. The last check covers the other side, where the payment stops at 0.
    ASSERT_GT(price, trade_in);
    const std::vector<StoreInfoLine> ship_lines = {{12, "Cost:", Money(price)},
                                                   {24, "Trade-in:", Money(trade_in)},
                                                   {48, "You pay:", Money(price - trade_in)},
                                                   {72, "Cash:", "100,000 credits"}};
    EXPECT_EQ(game::Store_InfoLines(*game, Session(game::kStoreKindShipyard, 0, kHauler), kPort).lines, ship_lines);
    // The courier is the class the player already flies, and it gets no purchase lines. Hiring one
    // is a different matter and shows its fee.
    EXPECT_TRUE(game::Store_InfoLines(*game, Session(game::kStoreKindShipyard, 0, kCourier), kPort).lines.empty());
    const std::vector<StoreInfoLine> hire_lines = {
        {12, "Fee:", Money(game::Store_EscortHirePrice(*game, kPort, kCourier))}, {36, "Cash:", "100,000 credits"}};
    EXPECT_EQ(game::Store_InfoLines(*game, Session(game::kStoreKindShipyard, 1, kCourier), kPort).lines, hire_lines);
    // A trade-in worth more than the new ship costs nothing.
    game->scenario.ship_classes[1].price = 100;
    EXPECT_EQ(game::Store_InfoLines(*game, Session(game::kStoreKindShipyard, 0, kHauler), kPort).lines[2].value,
              "0 credits");
}

TEST_F(StoreInfoTest, ButtonsActOnlyWhenTheRulesAllow) {
    using States = game::StoreButtonStates;
    const auto outfitter = [](std::int16_t id) { return Session(game::kStoreKindOutfitter, 0, id); };
    {
        auto game = Game();
        // The first state is for buying, the second for selling or information, the last two for
        // paging. Selling needs a held copy, while buying does not.
        EXPECT_EQ(game::Store_ButtonStates(*game, outfitter(kWidget), kPort), (States{true, false, false, false}));
        EXPECT_EQ(game::Store_ButtonStates(*game, outfitter(-1), kPort), (States{false, false, false, false}));
        store_world::Held(*game, kWidget) = 1;
        EXPECT_EQ(game::Store_ButtonStates(*game, outfitter(kWidget), kPort), (States{true, true, false, false}));
        store_world::Held(*game, kCharm) = 1;  // held but never sold back
        EXPECT_FALSE(game::Store_ButtonStates(*game, outfitter(kCharm), kPort).sell_or_info);
        game->player->credits = 0;
        EXPECT_FALSE(game::Store_ButtonStates(*game, outfitter(kWidget), kPort).buy);
        // Credits go back up first, so that the next refusal comes from the port's tech level of 0
        // and not from a lack of money.
        game->player->credits = store_world::kCredits;
        game->scenario.stellars[kPort - 128].tech_level = 0;  // no store here any more
        EXPECT_FALSE(game::Store_CanBuySelected(*game, outfitter(kWidget), kPort));
    }
    {
        auto game = Game();
        game::LandedStoreSession paged = outfitter(kWidget);
        // Four of the 25 items lie before the first visible one and more remain past the visible
        // ones, so both paging buttons act.
        paged.items.assign(25, kWidget);
        paged.first_visible = 4;
        const States states = game::Store_ButtonStates(*game, paged, kPort);
        EXPECT_TRUE(states.previous);
        EXPECT_TRUE(states.next);
    }
    {
        auto game = Game();
        EXPECT_EQ(game::Store_ButtonStates(*game, Session(game::kStoreKindShipyard, 0, kHauler), kPort),
                  (States{true, true, false, false}));
        EXPECT_EQ(game::Store_ButtonStates(*game, Session(game::kStoreKindShipyard, 0, kCourier), kPort),
                  (States{false, true, false, false}));
        EXPECT_EQ(game::Store_ButtonStates(*game, Session(game::kStoreKindShipyard, 0, -1), kPort),
                  (States{false, false, false, false}));
    }
}

TEST_F(StoreInfoTest, HiringNeedsRoomForOneMoreEscort) {
    const game::LandedStoreSession hire = Session(game::kStoreKindShipyard, 1, kHauler);
    struct Case {
        int escorts;
        bool buy;
    };
    // Six escorts are the limit: five leave room for one more, six leave none. The buy button has
    // to agree with Store_CanBuySelected, while the information button does not depend on room. A
    // new game per case keeps earlier escorts from counting.
    for (const Case c : {Case{0, true}, Case{5, true}, Case{6, false}}) {
        auto game = Game();
        store_world::AddEscorts(*game, c.escorts);
        EXPECT_EQ(game::Store_CanBuySelected(*game, hire, kPort), c.buy) << c.escorts;
        EXPECT_EQ(game::Store_ButtonStates(*game, hire, kPort).buy, c.buy) << c.escorts;
        EXPECT_TRUE(game::Store_ButtonStates(*game, hire, kPort).sell_or_info);
    }
    auto game = Game();
    game->player->credits = 0;
    EXPECT_FALSE(game::Store_CanBuySelected(*game, hire, kPort));
}

TEST_F(StoreInfoTest, DescriptionsOffersAndLabelsFollowTheKindOfStore) {
    const auto outfitter = Session(game::kStoreKindOutfitter, 0, -1);
    const auto shipyard = Session(game::kStoreKindShipyard, 0, -1);
    const auto hire = Session(game::kStoreKindShipyard, 1, -1);
    // The description id is a base plus id - 128, with 3000 for outfits, 13000 for ships on sale
    // and 14000 for hire, so hire 130 gives 14002. The ids below 128 tried here give no
    // description.
    EXPECT_EQ(game::Store_DescriptionId(outfitter, 128), std::optional<std::int16_t>(3000));
    EXPECT_EQ(game::Store_DescriptionId(shipyard, 128), std::optional<std::int16_t>(13000));
    EXPECT_EQ(game::Store_DescriptionId(hire, 130), std::optional<std::int16_t>(14002));
    EXPECT_EQ(game::Store_DescriptionId(hire, -1), std::nullopt);
    EXPECT_EQ(game::Store_DescriptionId(outfitter, 127), std::nullopt);
    EXPECT_EQ(game::Store_OfferLocation(outfitter), std::optional<std::int16_t>(6));
    EXPECT_EQ(game::Store_OfferLocation(shipyard), std::optional<std::int16_t>(5));
    EXPECT_EQ(game::Store_OfferLocation(hire), std::nullopt);
    EXPECT_EQ(game::Store_BuyLabel(outfitter), "Buy");
    EXPECT_EQ(game::Store_BuyLabel(shipyard), "Buy Ship");
    EXPECT_EQ(game::Store_BuyLabel(hire), "Hire Escort");
    EXPECT_EQ(game::Store_SellOrInfoLabel(outfitter), "Sell");
    EXPECT_EQ(game::Store_SellOrInfoLabel(hire), "Info");
    // Texts are asked for by an index one below the list entry: 222 reads entry 223. Index 223
    // would read entry 224, which StoreTexts leaves out, and a missing entry gives an empty
    // string.
    EXPECT_EQ(game::Str_ServiceText(222), "No ships.");
    EXPECT_EQ(game::Str_ServiceText(223), "");
    EXPECT_EQ(game::Str_ServiceText(5000), "");
}

}  // namespace
