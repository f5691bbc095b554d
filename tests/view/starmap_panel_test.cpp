// The starmap's information panel texts and the territory overlay's pixels, without a screen: the
// title, goods, services, hazards and port lines of a system, and the overlay's strengths, owners
// and colours, with the disc walk compared to the plain loop on a random galaxy.
#include "view/starmap_info_panel.hpp"
#include "view/starmap_political_overlay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using Lines = std::vector<std::string>;

std::int16_t Id(std::int16_t index) {
    return static_cast<std::int16_t>(index + 128);
}

constexpr std::int32_t kLand = game::kStellarFlagCanLand;

class StarmapPanelTest : public ::testing::Test {
protected:
    // `count` systems at the given positions, each inhabited by its own landable stellar unless
    // `inhabited` is false, explored, known and visible.
    void MakeGalaxy(const std::vector<std::pair<std::int16_t, std::int16_t>>& positions, int governments = 3) {
        testkit::TablesBuilder tables;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const auto index = static_cast<std::int16_t>(i);
            game::StarSystem& system = tables.System(Id(index), "System " + std::to_string(i));
            system.x = positions[i].first;
            system.y = positions[i].second;
            system.stellars[0] = Id(index);
            system.stellars[15] = Id(2000);
            game::Stellar& stellar = tables.Stellar(Id(index), "Port " + std::to_string(i));
            stellar.flags = kLand;
        }
        for (int g = 0; g < governments; ++g) {
            game::Government& government = tables.Government(Id(static_cast<std::int16_t>(g)), "Gov");
            government.colour = {static_cast<std::uint8_t>(255 - g), static_cast<std::uint8_t>(100 + g),
                                 static_cast<std::uint8_t>(10 * g)};
        }
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        for (auto& system : game_->scenario.systems) {
            system.visible = true;
            system.explored_level = 2;
            system.known_on_map = true;
            system.government = 0;
        }
        for (auto& stellar : game_->scenario.stellars) {
            stellar.loaded = true;
            stellar.present = true;
        }
        for (auto& government : game_->scenario.governments) {
            government.loaded = true;
        }
        game_->player->current_system_id = 0;
    }
    game::StarSystem& System(std::int16_t index) { return game_->scenario.systems[static_cast<std::size_t>(index)]; }
    game::Stellar& StellarOf(std::int16_t index) { return game_->scenario.stellars[static_cast<std::size_t>(index)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    game::StarmapTexts texts_;
};

TEST_F(StarmapPanelTest, TitleRows) {
    MakeGalaxy({{0, 0}, {10, 0}, {20, 0}});
    game::HypergateDestinations gate;
    gate.destination_systems = {2};
    EXPECT_EQ(game::Starmap_PanelTitle(*game_, texts_, 0, nullptr), "Current System:");
    EXPECT_EQ(game::Starmap_PanelTitle(*game_, texts_, 1, nullptr), "Selected System:");
    EXPECT_EQ(game::Starmap_PanelTitle(*game_, texts_, 2, &gate), "Hypergate Destination:");
    EXPECT_EQ(game::Starmap_PanelTitle(*game_, texts_, 0, &gate), "Current System:");
    // A plotted jump names the destination whichever system is focused.
    game_->travel_slot = 0;
    game_->starmap_destination_system_id = 1;
    for (const std::int16_t focus : {0, 1, 2, -1}) {
        EXPECT_EQ(game::Starmap_PanelTitle(*game_, texts_, focus, &gate), "Destination System:") << focus;
    }
    game_->starmap_destination_system_id = -1;
    EXPECT_EQ(game::Starmap_PanelTitle(*game_, texts_, 1, nullptr), "Selected System:");
}

TEST_F(StarmapPanelTest, GoodsAndServicesByExploredLevel) {
    MakeGalaxy({{0, 0}, {10, 0}});
    // System 0 trades food and metal (commodities 0 and 4) and has an outfitter and a shipyard.
    StellarOf(0).flags = kLand | 0x2 | 0x4 | 0x8 | 0x10000000 | 0x00001000;
    // System 1 has a landable stellar that offers nothing.
    struct Case {
        std::int16_t level;
        Lines goods0, services0, goods1, services1;
    };
    const std::vector<Case> cases = {
        {0, {"<Unknown>"}, {"<Unknown>"}, {"<Unknown>"}, {}},
        {1, {"<Unknown>"}, {"<Unknown>"}, {"<Unknown>"}, {"<Unknown>"}},
        {2, {"Food", "Metal"}, {"Trading", "Outfitting", "Shipyard"}, {"None"}, {"None Available"}},
        {3, {"Food", "Metal"}, {"Trading", "Outfitting", "Shipyard"}, {"None"}, {"None Available"}},
    };
    for (const Case& c : cases) {
        System(0).explored_level = c.level;
        System(1).explored_level = c.level;
        EXPECT_EQ(game::Starmap_GoodsLines(*game_, 0, texts_), c.goods0) << c.level;
        EXPECT_EQ(game::Starmap_ServiceLines(*game_, 0, texts_), c.services0) << c.level;
        EXPECT_EQ(game::Starmap_GoodsLines(*game_, 1, texts_), c.goods1) << c.level;
        EXPECT_EQ(game::Starmap_ServiceLines(*game_, 1, texts_), c.services1) << c.level;
    }
    // Loaded commodity names are used.
    texts_.commodity_names[4] = "Ore";
    EXPECT_EQ(game::Starmap_GoodsLines(*game_, 0, texts_), (Lines{"Food", "Ore"}));
}

TEST_F(StarmapPanelTest, HazardWordsAtTheirThresholds) {
    MakeGalaxy({{0, 0}});
    struct Case {
        std::int16_t asteroids, interference, murk;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, "None"},
        {3, 0, 0, "Sparse asteroid field"},
        {4, 0, 0, "Moderate asteroid field"},
        {6, 0, 0, "Moderate asteroid field"},
        {7, 0, 0, "Dense asteroid field"},
        {0, 33, 0, "Light interference"},
        {0, 34, 0, "Moderate interference"},
        {0, 66, 0, "Moderate interference"},
        {0, 67, 0, "Heavy interference"},
        {0, 0, 30, "Reduced visibility"},
        {0, 0, 31, "Severely reduced visibility"},
        {0, 0, 60, "Severely reduced visibility"},
        {0, 0, 61, "Greatly reduced visibility"},
        {0, 0, -5, "None"},  // negative murk only thins the dust
        {5, 0, 70, "Moderate asteroid field, greatly reduced visibility"},
        {1, 1, 1, "Sparse asteroid field, light interference, reduced visibility"},
    };
    for (const Case& c : cases) {
        System(0).value_106 = c.asteroids;
        System(0).value_146 = c.interference;
        System(0).value_148 = c.murk;
        EXPECT_EQ(game::Starmap_HazardText(*game_, 0, texts_), c.text)
            << c.asteroids << " " << c.interference << " " << c.murk;
    }
    // Only a first letter a..z is raised; unexplored and missing systems read the placeholder.
    texts_.asteroid_words[0] = "1st";
    System(0).value_106 = 1;
    System(0).value_146 = 0;
    System(0).value_148 = 0;
    EXPECT_EQ(game::Starmap_HazardText(*game_, 0, texts_), "1st asteroid field");
    System(0).explored_level = 0;
    EXPECT_EQ(game::Starmap_HazardText(*game_, 0, texts_), "<Unknown>");
    EXPECT_EQ(game::Starmap_HazardText(*game_, -1, texts_), "<Unknown>");
}

TEST_F(StarmapPanelTest, PortsWrapToTheSecondLine) {
    const game::StarmapRect status{10.0f, 400.0f, 200.0f, 50.0f};
    // Each character 10 wide: the line ends at 10 + 200 - 20 = 190, ports start at 55.
    const auto width = [](std::string_view text) { return 10.0f * static_cast<float>(text.size()); };
    using P = game::StarmapPlacedText;
    EXPECT_EQ(game::Starmap_LayoutPorts({}, status, texts_, width), (std::vector<P>{{55, 412, "None"}}));
    EXPECT_EQ(game::Starmap_LayoutPorts({"Alpha", "Beta"}, status, texts_, width),
              (std::vector<P>{{55, 412, "Alpha"}, {105, 412, ", "}, {125, 412, "Beta"}}));
    // "Gamma" would end at 165 + 50 = 215: it starts the second line with its separator; the third
    // line lands on the second. A first port never wraps, however long.
    EXPECT_EQ(game::Starmap_LayoutPorts({"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}, status, texts_, width),
              (std::vector<P>{{55, 412, "Alpha"},
                              {105, 412, ", "},
                              {125, 412, "Beta"},
                              {55, 424, ", "},
                              {75, 424, "Gamma"},
                              {125, 424, ", "},
                              {145, 424, "Delta"},
                              {55, 424, ", "},
                              {75, 424, "Epsilon"}}));
    EXPECT_EQ(game::Starmap_LayoutPorts({"AVeryLongPortNameIndeed"}, status, texts_, width),
              (std::vector<P>{{55, 412, "AVeryLongPortNameIndeed"}}));
}

// The pixel (x, y) of an overlay: red, green, blue, alpha.
std::array<int, 4> PixelAt(const game::PoliticalOverlay& overlay, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(overlay.width) + x) * 4;
    return {overlay.pixels[at], overlay.pixels[at + 1], overlay.pixels[at + 2], overlay.pixels[at + 3]};
}

// The strength the formula gives a pixel centre at distance d.
int Strength(double radius, double factor, double span, double d) {
    const double v = (radius * radius - (d / 2) * (d / 2)) * factor * span;
    return v >= 1.0 ? static_cast<int>(std::min(v, 255.0)) : 0;
}

TEST_F(StarmapPanelTest, OverlayStrengthFallsOffFromEachSystem) {
    MakeGalaxy({{0, 0}, {1000, 1000}});
    game_->scenario.governments[1].flags2 = 0x2;  // small territory
    System(1).government = 1;
    const game::StarmapRect map{20.0f, 30.0f, 200.0f, 160.0f};
    game::StarmapView view;  // span 1, centred on (0, 0): system 0 at image pixel (100, 80)
    const game::PoliticalOverlay overlay = game::Starmap_BuildPoliticalOverlay(*game_, view, map);
    ASSERT_EQ(overlay.width, 200);
    ASSERT_EQ(overlay.height, 160);
    const auto colour = game_->scenario.governments[0].colour;
    const auto expect_pixel = [&](int x, int y, int strength) {
        const std::array<int, 4> want = strength == 0 ? std::array<int, 4>{0, 0, 0, 0}
                                                      : std::array<int, 4>{std::min(255, colour.red * strength / 512),
                                                                           std::min(255, colour.green * strength / 512),
                                                                           std::min(255, colour.blue * strength / 512),
                                                                           255};
        EXPECT_EQ(PixelAt(overlay, x, y), want) << x << "," << y;
    };
    // R = 22 + 12 = 34; the four pixels around the centre are 0.707 away: 231.
    EXPECT_EQ(Strength(34, 0.2, 1.0, std::sqrt(0.5)), 231);
    expect_pixel(99, 79, 231);
    expect_pixel(100, 80, 231);
    expect_pixel(130, 80, Strength(34, 0.2, 1.0, 30.5));
    expect_pixel(167, 80, Strength(34, 0.2, 1.0, 67.5));  // just inside 68
    expect_pixel(168, 80, 0);
    expect_pixel(0, 0, 0);

    // A small territory: R = 11 + 9 = 20, F = 0.4: 159 next to its centre.
    view.center_x = 1000.0f;
    view.center_y = 1000.0f;
    System(0).known_on_map = false;
    const game::PoliticalOverlay small = game::Starmap_BuildPoliticalOverlay(*game_, view, map);
    const auto other = game_->scenario.governments[1].colour;
    EXPECT_EQ(Strength(20, 0.4, 1.0, std::sqrt(0.5)), 159);
    EXPECT_EQ(PixelAt(small, 100, 80),
              (std::array<int, 4>{other.red * 159 / 512, other.green * 159 / 512, other.blue * 159 / 512, 255}));
    EXPECT_EQ(PixelAt(small, 140, 80), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(StarmapPanelTest, OverlayClaimsAndTies) {
    // At span 2 a system at map (x, y) lands on image pixel (300 + x / 2, 300 + y / 2).
    MakeGalaxy({{-20, 0}, {20, 0}, {0, 300}, {0, -300}, {300, 300}, {-300, -300}});
    System(1).government = 1;
    const game::StarmapRect map{0.0f, 0.0f, 600.0f, 600.0f};
    game::StarmapView view;
    view.span = 2.0f;  // R = 11 + 12 = 23
    // Excluded: unexplored (2), not known (3), uninhabited (4), government claiming nothing (5).
    System(2).explored_level = 0;
    System(3).known_on_map = false;
    StellarOf(4).flags = kLand | game::kStellarFlagUninhabited;
    System(5).government = 2;
    game_->scenario.governments[2].flags2 = 0x4;
    game_->scenario.governments[0].colour = {255, 255, 255};
    game_->scenario.governments[1].colour = {0, 0, 255};
    const game::PoliticalOverlay overlay = game::Starmap_BuildPoliticalOverlay(*game_, view, map);
    const int centre = Strength(23, 0.2, 2.0, std::sqrt(0.5)) * 255 / 512;
    EXPECT_EQ(PixelAt(overlay, 290, 300), (std::array<int, 4>{centre, centre, centre, 255}));
    EXPECT_EQ(PixelAt(overlay, 310, 300), (std::array<int, 4>{0, 0, centre, 255}));
    // The nearer system wins each side of the midline.
    EXPECT_EQ(PixelAt(overlay, 299, 300)[0], PixelAt(overlay, 299, 300)[2]);
    EXPECT_EQ(PixelAt(overlay, 300, 300)[0], 0);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{300, 450}, {300, 150}, {450, 450}, {150, 150}}) {
        EXPECT_EQ(PixelAt(overlay, x, y), (std::array<int, 4>{0, 0, 0, 0})) << x << "," << y;
    }
    // At full strength (255) a channel of 255 becomes 127.
    view.span = 0.5f;  // R = 44 + 12 = 56: v at the centre far above 255
    const game::PoliticalOverlay near = game::Starmap_BuildPoliticalOverlay(*game_, view, map);
    EXPECT_EQ(PixelAt(near, 260, 300), (std::array<int, 4>{127, 127, 127, 255}));

    // Equal influence: two systems at one position, different governments: the first keeps it.
    view.span = 2.0f;
    System(1).x = -20;
    const game::PoliticalOverlay tie = game::Starmap_BuildPoliticalOverlay(*game_, view, map);
    EXPECT_EQ(PixelAt(tie, 290, 300), (std::array<int, 4>{centre, centre, centre, 255}));
    EXPECT_EQ(PixelAt(tie, 305, 300)[0], PixelAt(tie, 305, 300)[2]);

    // A map under one pixel wide gives a one-pixel image.
    const game::PoliticalOverlay thin =
        game::Starmap_BuildPoliticalOverlay(*game_, view, game::StarmapRect{0.0f, 0.0f, 0.4f, 10.0f});
    EXPECT_EQ(thin.width, 1);
    EXPECT_EQ(thin.height, 10);
    EXPECT_EQ(thin.pixels.size(), 40u);
}

TEST_F(StarmapPanelTest, DiscWalkGivesTheReferenceBytes) {
    std::mt19937 random(4511);
    std::uniform_int_distribution<int> coordinate(-600, 600);
    std::vector<std::pair<std::int16_t, std::int16_t>> positions;
    for (int i = 0; i < 300; ++i) {
        positions.emplace_back(static_cast<std::int16_t>(coordinate(random)),
                               static_cast<std::int16_t>(coordinate(random)));
    }
    MakeGalaxy(positions, 8);
    game_->scenario.governments[3].flags2 = 0x2;
    game_->scenario.governments[6].flags2 = 0x2;
    game_->scenario.governments[7].flags2 = 0x4;
    for (std::size_t i = 0; i < game_->scenario.systems.size(); ++i) {
        game_->scenario.systems[i].government = static_cast<std::int16_t>(i % 9) - 1;  // some independent
    }
    const game::StarmapRect map{11.0f, 11.0f, 453.0f, 413.0f};
    for (const float span : {0.421875f, 1.0f, 2.3703704f}) {
        game::StarmapView view;
        view.span = span;
        view.center_x = 37.5f;
        view.center_y = -12.25f;
        const game::PoliticalOverlay fast = game::Starmap_BuildPoliticalOverlay(*game_, view, map);
        const game::PoliticalOverlay plain = game::Starmap_BuildPoliticalOverlayReference(*game_, view, map);
        EXPECT_EQ(fast.pixels, plain.pixels) << span;
        EXPECT_GT(std::count(fast.pixels.begin(), fast.pixels.end(), 255), 1000) << span;
    }
}

}  // namespace
