// The starmap window driven headless: clicks, Shift routes, drags, arrows, zoom, closing keys,
// quitting, an empty galaxy and gate mode, each checked on its result, the game state and the
// placement stack; and frames read back at a far and a near span.
#include "view/starmap_window.hpp"
#include "view/hud_renderer.hpp"
#include "view/spaceflight_view.hpp"
#include "view/starmap_drawing.hpp"
#include "view/starmap_find.hpp"
#include "view/starmap_nebulae.hpp"
#include "view/starmap_political_overlay.hpp"
#include "ui/starmap_find_dialog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/four_cc.hpp"
#include "flight/starmap_layout.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/travel_routes.hpp"
#include "kit/cicn_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/text_writers.hpp"
#include "platform/placement.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/platform/ui_screen_fixture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::StarmapResult;
using uitest::Bytes;

// Map positions; with span 1 and the view centred on (0, 0) a system at (x, y) lands on the canvas
// at (x + 238, y + 218).
constexpr std::int16_t kHome = 0;             // (0, 0), the player's system, open to landing (blue)
constexpr std::int16_t kNear = 1;             // (100, 0), refuses a wanted player (red)
constexpr std::int16_t kFar = 2;              // (200, 0), no stellars (light grey)
constexpr std::int16_t kSide = 3;             // (0, 100), known but unexplored (dark grey), linked to Home
constexpr std::int16_t kLost = 4;             // (-150, -150), unknown and unlinked: never drawn
constexpr std::int16_t kGateDestination = 5;  // (-100, 60), unknown, reached by Home's hypergate
constexpr std::int16_t kClean = 6;            // (-100, -60), wants a better record than the player's 0 (orange)
constexpr std::int16_t kRuled = 7;            // (150, 80), a stellar the player dominates (green)

// Ids lie 128 above table indices, so index 5 becomes id 133. The link and stellar lists of a
// system hold ids, while the finished tables are addressed by index; mixing the two points at
// another entry.
std::int16_t Id(std::int16_t index) {
    return static_cast<std::int16_t>(index + 128);
}

constexpr SDL_Color kCyan{0, 255, 255, 255};
constexpr SDL_Color kRingBlue{0, 0, 255, 255};
constexpr SDL_Color kRingRed{255, 0, 0, 255};
constexpr SDL_Color kRingGrey{192, 192, 192, 255};
constexpr SDL_Color kRingDark{64, 64, 64, 255};
// This green serves three things: the route line, the brackets around the focus and the ring of a
// dominated system. A test that looks for it has to probe a box that just one of them can reach.
constexpr SDL_Color kRouteGreen{0, 255, 0, 255};
constexpr SDL_Color kPlottedGreen{0, 153, 0, 255};
constexpr SDL_Color kLinkGrey{78, 78, 78, 255};
constexpr SDL_Color kBackdropFill{8, 12, 24, 255};

// Holds a galaxy of eight systems and drives the real window through its present callback. Input
// pushed during one pass is handled after that frame and shows in the next, so scripts are written
// as steps by pass number. A script has to end the window itself, with a closing key, the Done
// button or a quit request.
class StarmapWindowTest : public uitest::UiScreenTest {
protected:
    void SetUp() override {
        UiScreenTest::SetUp();
        testkit::TablesBuilder tables;
        // Links are given as indices and stored as ids. Each link in this galaxy is entered from
        // both ends, as Home names Near and Near names Home.
        const auto add = [&tables](std::int16_t index, const char* name, std::int16_t x, std::int16_t y,
                                   std::vector<std::int16_t> links, std::int16_t explored) -> game::StarSystem& {
            game::StarSystem& system = tables.System(Id(index), name);
            system.x = x;
            system.y = y;
            for (std::size_t k = 0; k < links.size(); ++k) {
                system.links[k] = Id(links[k]);
            }
            system.explored_level = explored;
            system.stellars[15] = Id(1000);  // names no stellar, so the system does not list them all
            return system;
        };
        add(kHome, "Home", 0, 0, {kNear, kSide}, 2).stellars[0] = Id(10);
        add(kNear, "Near", 100, 0, {kHome, kFar}, 1).stellars[0] = Id(11);
        add(kFar, "Far", 200, 0, {kNear}, 1);
        add(kSide, "Side", 0, 100, {kHome}, 0);
        add(kLost, "Lost", -150, -150, {}, 0);
        add(kGateDestination, "Yonder", -100, 60, {}, 0).stellars[0] = Id(13);
        add(kClean, "Clean", -100, -60, {}, 1).stellars[0] = Id(14);
        add(kRuled, "Ruled", 150, 80, {}, 1).stellars[0] = Id(15);
        tables.System(Id(kHome)).stellars[1] = Id(12);
        const auto port = [&tables](std::int16_t index, std::int16_t system) -> game::Stellar& {
            game::Stellar& stellar = tables.Stellar(Id(index), "Port");
            stellar.flags = game::kStellarFlagCanLand;
            stellar.system_index = system;
            return stellar;
        };
        // value_22 is weighed against the player's record in that system. Home's record 0 is above
        // -0x7fff, so it is open (blue); Near's -1 is below 0, so it refuses (red); Clean's 0 is
        // below 10 (orange). Changing one of these values or the records set below changes the
        // ring colours that the frame tests expect.
        port(10, kHome).value_22 = -0x7fff;
        port(11, kNear).value_22 = 0;
        // The gate names a stellar, not a system: stellar 13 belongs to Yonder, and that is how
        // the window arrives at system 5 as the destination.
        game::Stellar& gate = port(12, kHome);
        gate.flags2 = game::kStellarFlag2Hypergate;
        gate.id_list[0] = Id(13);
        port(13, kGateDestination);
        port(14, kClean).value_22 = 10;
        port(15, kRuled).value_22 = 0x7fff;
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        for (auto& stellar : game_->scenario.stellars) {
            // The stellar table has unfilled entries between the ids used here; copying the loaded
            // flag keeps those absent.
            stellar.present = stellar.loaded;
        }
        game_->scenario.stellars[15].dominated = true;
        // Lost and Yonder are left out. Lost has to stay undrawn, and Yonder has to become known
        // through the gate.
        for (const std::int16_t known : {kHome, kNear, kFar, kSide, kClean, kRuled}) {
            System(known).known_on_map = true;
        }
        game_->player->current_system_id = kHome;
        // An empty route is the player's system in the first place and -1 after it; a hop count or
        // an end check relies on the -1 filling.
        game_->route.fill(-1);
        game_->route[0] = kHome;
        // One record per system, so the list takes its size from the finished table. Near alone
        // gets a negative record, which makes the player wanted there.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->legal_status[kNear] = -1;
        game_->starmap_zoom = 1.0f;
        game_->starmap_show_borders = false;
    }

    // Left to the tests instead of SetUp, because icons, pictures and dialogs must be added to the
    // archive before it is installed.
    void InstallArchive() { Install(core_); }

    game::StarSystem& System(std::int16_t index) { return game_->scenario.systems[static_cast<std::size_t>(index)]; }

    // The canvas point of a system at the current view.
    SDL_FPoint PointOf(std::int16_t index) const {
        // The view is read at the time of the call, so after a pan, a zoom or a search the same
        // system gives a different point.
        const game::StarmapView view = game::Starmap_ReadView(*game_);
        const game::StarmapRect map = game::StarmapLayout{}.map;
        const auto& system = game_->scenario.systems[static_cast<std::size_t>(index)];
        return SDL_FPoint{game::Starmap_ProjectX(system.x, view, map), game::Starmap_ProjectY(system.y, view, map)};
    }
    SDL_FPoint ButtonCentre(game::StarmapButton button) const {
        // The enumerator is the index into the layout's buttons, which is why other tests can
        // write buttons[5] for Done.
        const game::StarmapRect r = game::StarmapLayout{}.buttons[static_cast<std::size_t>(button)];
        return SDL_FPoint{r.left + r.width / 2.0f, r.top + r.height / 2.0f};
    }
    // Clicks go through the placement stored by the latest pass, so they belong inside a script,
    // where that placement is up to date.
    void Click(SDL_FPoint p) { PushClick(canvas_, p.x, p.y); }
    void Click(game::StarmapButton button) { Click(ButtonCentre(button)); }
    static void PushMotion(const game::Placement& placement, float x, float y) {
        // SDL puts this marker in the queue to end a round of polling. A leftover one is removed
        // so that the motion pushed next is not held back behind it.
        SDL_FlushEvent(SDL_EVENT_POLL_SENTINEL);
        ASSERT_TRUE(testkit::PushMouseMotion(placement.origin_x + x * placement.scale,
                                             placement.origin_y + y * placement.scale));
    }
    // Runs the window with `script(pass)` at every present; checks that the placement stack is as it was.
    StarmapResult Run(std::function<void(int pass)> script, std::int16_t focus = -1, std::int16_t gate = -1) {
        // Each pass sees the placement the frame was drawn in, and clicks land through it.
        OnEveryPresent([this, script = std::move(script)](int pass) {
            canvas_ = platform->placement;
            script(pass);
        });
        const std::size_t depth = platform->placement_stack.size();
        const game::Placement before = platform->placement;
        // No flight view or HUD is handed over, so the map opens without a scene behind it; the
        // test that needs one calls the window directly.
        const StarmapResult result = game::TeskStarmap_RunWindow(*platform, *game_, focus, nullptr, nullptr, gate);
        EXPECT_EQ(platform->placement_stack.size(), depth);
        EXPECT_EQ(platform->placement.origin_x, before.origin_x);
        EXPECT_EQ(platform->placement.scale, before.scale);
        return result;
    }
    // The colour at a canvas point of the frame read back.
    SDL_Color At(const testkit::WindowFrame& frame, float x, float y) const {
        // Origin plus scaled point, cut to a whole pixel: with origin_x 100 and scale 1.5, canvas
        // x 21 reads column 131.
        return frame.At(static_cast<int>(canvas_.origin_x + x * canvas_.scale),
                        static_cast<int>(canvas_.origin_y + y * canvas_.scale));
    }
    // Whether any pixel of the canvas box has exactly this colour.
    bool AnyIn(const testkit::WindowFrame& frame, float x0, float y0, float x1, float y1, SDL_Color colour) const {
        // Both ends are included, so a box from x + 3 to x + 4 and y - 1 to y + 1 looks at six
        // points. Such small boxes allow for where a thin ring or line falls after rounding.
        for (float y = y0; y <= y1; y += 1.0f) {
            for (float x = x0; x <= x1; x += 1.0f) {
                if (uitest::SameRgb(At(frame, x, y), colour)) {
                    return true;
                }
            }
        }
        return false;
    }
    // Counts canvas points, sampling one window pixel for each, so a total can be compared with an
    // area in canvas units at whatever scale the window has.
    int CountIn(const testkit::WindowFrame& frame, float x0, float y0, float x1, float y1, SDL_Color colour) const {
        int count = 0;
        for (float y = y0; y <= y1; y += 1.0f) {
            for (float x = x0; x <= x1; x += 1.0f) {
                count += uitest::SameRgb(At(frame, x, y), colour) ? 1 : 0;
            }
        }
        return count;
    }
    // The brightest red channel in a canvas box.
    int MaxRed(const testkit::WindowFrame& frame, float x0, float y0, float x1, float y1) const {
        // Red alone stands for brightness, which works for white and grey labels where the three
        // channels are equal. An empty box gives 0.
        int best = 0;
        for (float y = y0; y <= y1; y += 1.0f) {
            for (float x = x0; x <= x1; x += 1.0f) {
                best = std::max(best, static_cast<int>(At(frame, x, y).r));
            }
        }
        return best;
    }

    kit::QarnWriter core_;
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    // Refreshed at each pass and kept after the window returns, since frames are usually examined
    // then and At still needs the placement they were drawn in.
    game::Placement canvas_;
    std::vector<testkit::WindowFrame> frames_;
};

// The click is handled after the first frame and makes Near the focus; the second pass presses
// Done, hence two presents. Near is the first entry in Home's link list, so the jump is armed in
// slot 0.
TEST_F(StarmapWindowTest, AClickPlotsTheJumpAndDoneKeepsIt) {
    InstallArchive();
    const StarmapResult result = Run([this](int pass) {
        if (pass == 0) {
            Click(PointOf(kNear));
        } else if (pass == 1) {
            Click(game::StarmapButton::Done);
        }
    });
    EXPECT_EQ(result.quit, 0);
    EXPECT_EQ(result.system, kNear);
    EXPECT_EQ(game_->travel_slot, 0);
    EXPECT_EQ(game_->player->nav_mode, game::kNavModeHyperlink);
    EXPECT_EQ(game_->starmap_destination_system_id, kNear);
    EXPECT_EQ(presents, 2);
}

TEST_F(StarmapWindowTest, ClickingTheCurrentSystemClearsTheJump) {
    InstallArchive();
    const StarmapResult result = Run([this](int pass) {
        if (pass == 0) {
            Click(PointOf(kNear));
        } else if (pass == 1) {
            Click(PointOf(kHome));
        } else if (pass == 2) {
            PushReturn();
        }
    });
    // The focus is back on the player's own system, which the window reports as -1, just as it
    // reports having no choice.
    EXPECT_EQ(result.system, -1);
    EXPECT_EQ(game_->travel_slot, -1);
    EXPECT_EQ(game_->starmap_destination_system_id, -1);
}

TEST_F(StarmapWindowTest, ShiftClicksBuildARouteAndClosingArmsItsFirstHop) {
    InstallArchive();
    // The seam reports left Shift as held for the whole run, so both clicks extend the route
    // instead of plotting a single jump.
    platform->seams.key_down = [](SDL_Scancode scancode) { return scancode == SDL_SCANCODE_LSHIFT; };
    const StarmapResult result = Run([this](int pass) {
        if (pass == 0) {
            Click(PointOf(kNear));
        } else if (pass == 1) {
            Click(PointOf(kFar));
        } else if (pass == 2) {
            PushEscape();
        }
    });
    EXPECT_EQ(result.quit, 0);
    EXPECT_EQ(result.system, -1);
    EXPECT_EQ(game_->route[0], kHome);
    EXPECT_EQ(game_->route[1], kNear);
    EXPECT_EQ(game_->route[2], kFar);
    // The -1 marks the end of the route: the two clicks made two hops, Home to Near to Far, and
    // added nothing behind them.
    EXPECT_EQ(game_->route[3], -1);
    EXPECT_EQ(game_->travel_slot, 0);  // the first hop, re-armed on closing
    EXPECT_EQ(game_->starmap_destination_system_id, kNear);
}

TEST_F(StarmapWindowTest, ClearRouteEmptiesTheRoute) {
    InstallArchive();
    // The route is written straight into the state, since this test is about clearing and not
    // about building it with Shift clicks.
    game_->route[1] = kNear;
    game_->route[2] = kFar;
    const StarmapResult result = Run([this](int pass) {
        if (pass == 0) {
            Click(game::StarmapButton::ClearRoute);
        } else if (pass == 1) {
            PushText("q");
        }
    });
    EXPECT_EQ(result.system, -1);  // the focus is the player's system
    EXPECT_FALSE(game::Travel_HasRoute(*game_));
}

TEST_F(StarmapWindowTest, DraggingAnEmptySpotMovesTheView) {
    InstallArchive();
    game_->starmap_zoom = 1.5f;
    game_->starmap_center_x = 40.0f;
    game_->starmap_center_y = -20.0f;
    // Dragging depends on what this seam says about the button. The flag is captured by reference,
    // so the script can release the button between two passes.
    bool held = true;
    platform->seams.left_button_down = [&held] { return held; };
    const StarmapResult result = Run([&](int pass) {
        if (pass == 0) {
            // The press must land where no system is drawn; on a system it would pick it instead
            // of starting a drag. It also sets the point that the next motion is measured from.
            Click(SDL_FPoint{100.0f, 300.0f});
        } else if (pass == 1) {
            PushMotion(canvas_, 120.0f, 310.0f);
        } else if (pass == 2) {
            PushMotion(canvas_, 120.0f, 310.0f);  // no motion: nothing changes
        } else if (pass == 3) {
            held = false;
            PushMotion(canvas_, 200.0f, 200.0f);  // released: no longer dragging
        } else if (pass == 4) {
            PushText("x");
        }
    });
    EXPECT_EQ(result.quit, 0);
    // The centre moves against the pointer, scaled by the zoom. The pointer went 20 right and 10
    // down at 1.5 units per pixel, so the centre goes from 40 to 10 and from -20 to -35. The
    // motion after the release, had it counted, would show here.
    EXPECT_FLOAT_EQ(game_->starmap_center_x, 40.0f - 20.0f * 1.5f);
    EXPECT_FLOAT_EQ(game_->starmap_center_y, -20.0f - 10.0f * 1.5f);
    EXPECT_EQ(game_->travel_slot, -1);  // the click picked nothing
}

TEST_F(StarmapWindowTest, HeldArrowsPanTenPixelsAFrame) {
    InstallArchive();
    // Ten pixels at 0.75 units each make a step of 7.5 map units, so the pan covers the same
    // distance on screen at another zoom.
    game_->starmap_zoom = 0.75f;
    std::vector<SDL_Scancode> held = {SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN};
    platform->seams.key_down = [&held](SDL_Scancode scancode) {
        return std::find(held.begin(), held.end(), scancode) != held.end();
    };
    Run([&](int pass) {
        if (pass == 2) {
            // The second Up entry adds nothing, because the seam looks for presence and not for a
            // count. Left and Down have acted after passes 0 and 1 by now, and this pair acts
            // after pass 2.
            held = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_UP};
        } else if (pass == 3) {
            held.clear();
            PushEscape();
        }
    });
    // Two frames left and down, one right and up.
    EXPECT_FLOAT_EQ(game_->starmap_center_x, -2.0f * 7.5f + 7.5f);
    EXPECT_FLOAT_EQ(game_->starmap_center_y, 2.0f * 7.5f - 7.5f);
}

TEST_F(StarmapWindowTest, ZoomStepsStopAtTheirLimits) {
    InstallArchive();
    Run([this](int pass) {
        if (pass == 0) {
            // Zooming in multiplies the span by three quarters. The two keys bring 1.0 to 0.75 and
            // 0.5625, and the button brings it to 0.421875, where the button goes dead.
            PushText("=");
            PushText("=");
        } else if (pass == 1) {
            Click(game::StarmapButton::ZoomIn);
        } else if (pass == 2) {
            Click(game::StarmapButton::ZoomIn);  // disabled now: nothing
        } else if (pass == 3) {
            PushEscape();
        }
    });
    EXPECT_EQ(game_->starmap_zoom, 0.421875f);

    // The pass number handed to the script follows this counter, so it is set back before another
    // run in the same test; otherwise no pass would be number 0.
    presents = 0;
    game_->starmap_zoom = 0.0f;  // taken as 1.0 and not written back until a zoom
    Run([](int pass) {
        if (pass == 0) {
            PushText("x");
        }
    });
    EXPECT_EQ(game_->starmap_zoom, 0.0f);

    presents = 0;
    Run([this](int pass) {
        if (pass == 0) {
            PushText("-");
        } else if (pass == 1) {
            Click(game::StarmapButton::ZoomOut);
        } else if (pass == 2) {
            // Zooming out multiplies by four thirds: 1.3333 by key, 1.7778 by button, 2.3704 by
            // the first key here. The second key finds the limit reached and must change nothing.
            PushText("-");
            PushText("-");
        } else if (pass == 3) {
            PushEscape();
        }
    });
    EXPECT_EQ(game_->starmap_zoom, 2.3703704f);
}

TEST_F(StarmapWindowTest, EveryClosingKeyClosesAndLeavesLaterEventsQueued) {
    InstallArchive();
    const std::vector<std::function<void()>> closers = {
        [] { PushReturn(); },
        [] { PushEscape(); },
        [] { PushText("q"); },
        [] { PushText("x"); },
        [this] { Click(game::StarmapButton::Done); },
    };
    for (std::size_t i = 0; i < closers.size(); ++i) {
        presents = 0;
        // Each round leaves the A key of its script in the queue if a check fails early; emptying
        // the queue keeps one closer from disturbing the next.
        testkit::DiscardPendingEvents();
        const StarmapResult result = Run([&](int pass) {
            if (pass == 0) {
                closers[i]();
                // Queued behind the closing event in the same pass. The window must stop reading
                // at the closing event, so this key is still there for whoever polls next.
                ASSERT_TRUE(testkit::PushKeyDown(SDL_SCANCODE_A, SDLK_A));
            }
        });
        EXPECT_EQ(result.quit, 0) << i;
        EXPECT_EQ(presents, 1) << i;
        const std::optional<game::UiInputEvent> left = platform->PollEvent();
        ASSERT_TRUE(left.has_value()) << i;
        EXPECT_EQ(left->character, 'a') << i;
    }
}

TEST_F(StarmapWindowTest, AQuitRequestEndsTheWindowWithTheFocus) {
    InstallArchive();
    // Set before the window opens, so the loop ends before a frame is presented. The focus passed
    // in comes back unchanged even though nothing was clicked.
    platform->quit_requested = true;
    StarmapResult result = Run([](int) {}, kSide);
    EXPECT_EQ(result.quit, 1);
    EXPECT_EQ(result.system, kSide);
    EXPECT_EQ(presents, 0);

    platform->quit_requested = false;
    result = Run([this](int pass) {
        if (pass == 1) {
            // As with pushed motion, a leftover poll marker is removed first, so the quit event is
            // seen in the coming round. The earlier click has made Near the focus, and the quit
            // returns it.
            SDL_FlushEvent(SDL_EVENT_POLL_SENTINEL);
            ASSERT_TRUE(testkit::PushQuit());
        } else if (pass == 0) {
            Click(PointOf(kNear));
        }
    });
    EXPECT_EQ(result.quit, 1);
    EXPECT_EQ(result.system, kNear);
    EXPECT_EQ(presents, 2);
}

TEST_F(StarmapWindowTest, AnEmptyGalaxyClosesAtOnce) {
    InstallArchive();
    game_->scenario.systems.clear();
    testkit::LogCapture log;
    // The script can be empty because no frame is presented: the window returns on its own before
    // its loop, and Run still checks that the placement stack is balanced.
    const StarmapResult result = Run([](int) {});
    EXPECT_EQ(result.quit, 0);
    EXPECT_EQ(result.system, -1);
    EXPECT_EQ(presents, 0);
    EXPECT_TRUE(log.Contains("[WARN] starmap opened with no scenario system table; closing"));
}

TEST_F(StarmapWindowTest, OpeningLogsAndMissingArtWarns) {
    InstallArchive();
    game_->scenario.nebulae.resize(3);
    // Opening the map evaluates the nebula conditions. The condition on b7 does not hold in this
    // state, so nebula 1 ends inactive, while nebula 0, left at its defaults, ends active.
    game_->scenario.nebulae[1].active_test = "b7";
    testkit::LogCapture log;
    Run([](int pass) {
        if (pass == 0) {
            PushEscape();
        }
    });
    EXPECT_TRUE(log.Contains("[INFO] opening galaxy starmap (" + std::to_string(game_->scenario.systems.size()) +
                             " systems, 3 nebulae)"));
    EXPECT_TRUE(log.Contains("[WARN] starmap backdrop PICT 0x213d unavailable; using placeholder"));
    EXPECT_TRUE(log.Contains("[WARN] three-state button art unavailable for the starmap buttons"));
    EXPECT_TRUE(game_->scenario.nebulae[0].active);
    EXPECT_FALSE(game_->scenario.nebulae[1].active);
}

TEST_F(StarmapWindowTest, GateModeStepsThroughDestinationsWithTab) {
    InstallArchive();
    testkit::LogCapture log;
    const StarmapResult result = Run(
        [this](int pass) {
            if (pass == 0) {
                PushKey(SDL_SCANCODE_TAB);
            } else if (pass == 1) {
                PushReturn();
            }
        },
        -1, Id(12));
    EXPECT_EQ(result.quit, 0);
    EXPECT_EQ(result.system, kGateDestination);
    EXPECT_TRUE(System(kGateDestination).known_on_map);  // destinations become known
    // In gate mode Tab steps through the destinations, so the line that Tab logs outside this mode
    // must be absent.
    EXPECT_EQ(
        log.Count(
            "[TODO(decomp)] starmap: Tab/Backslash jump-slot advance of the event filter 0x004a7710 is not ported"),
        0u);
    // Choosing a gate destination is reported through the result alone; it arms no jump.
    EXPECT_EQ(game_->travel_slot, -1);

    // Without a pick the gate reports nothing; a click on a known non-destination picks nothing.
    presents = 0;
    // Runs on the same state, so Yonder is already known here. Near is linked to Home and would be
    // a plain jump outside gate mode, which makes it a good test that the click is refused.
    const StarmapResult none = Run(
        [this](int pass) {
            if (pass == 0) {
                Click(PointOf(kNear));
            } else if (pass == 1) {
                PushEscape();
            }
        },
        -1, Id(12));
    EXPECT_EQ(none.system, -1);
    EXPECT_EQ(game_->travel_slot, -1);
}

TEST_F(StarmapWindowTest, TabOutsideGateModeOnlyLogs) {
    InstallArchive();
    testkit::LogCapture log;
    const StarmapResult result = Run([this](int pass) {
        if (pass == 0) {
            PushKey(SDL_SCANCODE_TAB);
            // One backslash after escaping. It shares a pass with the first Tab, and with the
            // second Tab in the next pass that makes the three log lines counted below.
            PushText("\\");
        } else if (pass == 1) {
            PushKey(SDL_SCANCODE_TAB);
        } else if (pass == 2) {
            PushEscape();
        }
    });
    EXPECT_EQ(
        log.Count(
            "[TODO(decomp)] starmap: Tab/Backslash jump-slot advance of the event filter 0x004a7710 is not ported"),
        3u);
    EXPECT_EQ(result.system, -1);
    EXPECT_EQ(game_->travel_slot, -1);
}

// An indexed icon whose 256 pixels all point at one colour entry. A uniform icon lets a test
// compare its centre with an exact colour without caring about the picture's details.
Bytes SolidIcon(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    kit::CicnWriter icon = kit::CicnWriter::Sized(16, 16, 8);
    icon.colors = {kit::ColorEntry_FromRgb8(1, r, g, b)};
    icon.indexes.assign(16 * 16, 1);
    return icon.Build();
}

// The limit of 200 keeps the light grey rings (192) out while accepting smoothed white text.
// Yellow and magenta icons fail on one dark channel.
bool Whiteish(SDL_Color c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// Frames read back: one of the window at a given view, with a plotted jump to Near, a route from
// Home to Side, and a mission at Far.
class StarmapFrameTest : public StarmapWindowTest {
protected:
    // The icons go in before the archive is installed. Yellow (15000) turns up beside a mission
    // system and magenta (15001) beside the focus, so the tests can tell them apart by colour. The
    // jump to Near makes Near the focus of the frames taken later.
    void SetUp() override {
        StarmapWindowTest::SetUp();
        core_.Add(game::FourCC('c', 'i', 'c', 'n'), 15000, SolidIcon(255, 255, 0));
        core_.Add(game::FourCC('c', 'i', 'c', 'n'), 15001, SolidIcon(255, 0, 255));
        InstallArchive();
        game::Travel_PlotJumpToSystem(*game_, kNear);
        game_->route[1] = kSide;
        AddMission(kFar);
    }
    // Stellar 40 and mission 0 are reused, so a second call moves the mission to another system.
    // The mission refers to the stellar by index, 40, while the system's list takes the id, 168.
    void AddMission(std::int16_t system) {
        game::Stellar& stellar = game_->scenario.stellars[40];
        stellar.loaded = true;
        stellar.present = true;
        stellar.system_index = system;
        // Listed by its system too: the visibility pass that opens the map links a stellar only to
        // a system that lists it.
        System(system).stellars[14] = Id(40);
        game_->mission_status[0].active = true;
        game_->mission_slots[0].travel_stellar_id = 40;
    }
    // Sets the view, runs the window for one frame and hands that frame back. It can be called
    // repeatedly in a test, because it restarts the pass count and withdraws the quit request at
    // the end; with the request left standing, the next run would present nothing.
    testkit::WindowFrame Frame(float span, float cx, float cy) {
        game_->starmap_zoom = span;
        game_->starmap_center_x = cx;
        game_->starmap_center_y = cy;
        testkit::WindowFrame frame;
        presents = 0;
        Run([&](int pass) {
            if (pass == 0) {
                frame = testkit::ReadWindowFrame(platform->Renderer());
                // Ends the window without closing it, which would re-arm the route.
                platform->quit_requested = true;
            }
        });
        platform->quit_requested = false;
        return frame;
    }
    // The same walk as AnyIn with a brightness limit in place of an exact colour, since smoothed
    // letters need not contain a pure white pixel.
    bool AnyWhiteish(const testkit::WindowFrame& frame, float x0, float y0, float x1, float y1) const {
        for (float y = y0; y <= y1; y += 1.0f) {
            for (float x = x0; x <= x1; x += 1.0f) {
                if (Whiteish(At(frame, x, y))) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(StarmapFrameTest, FarSpan) {
    const testkit::WindowFrame frame = Frame(1.0f, 0.0f, 0.0f);
    ASSERT_GT(frame.width, 0);
    // The frame left the view in the game state, so these points match the picture. At span 1,
    // Near lies 100 pixels to the right of Home and Side 100 below it.
    const SDL_FPoint home = PointOf(kHome);
    const SDL_FPoint near = PointOf(kNear);
    const SDL_FPoint far = PointOf(kFar);
    const SDL_FPoint side = PointOf(kSide);
    const SDL_FPoint lost = PointOf(kLost);

    // The placeholder backdrop and the black map.
    EXPECT_TRUE(uitest::SameRgb(At(frame, 3.0f, 3.0f), kBackdropFill)) << uitest::Describe(At(frame, 3.0f, 3.0f));
    EXPECT_TRUE(uitest::SameRgb(At(frame, 20.0f, 20.0f), uitest::kBlack));
    // Rings of radius 4 in each class; the current system's cyan disc of radius 2.
    EXPECT_TRUE(AnyIn(frame, home.x + 3.0f, home.y - 1.0f, home.x + 4.0f, home.y + 1.0f, kRingBlue));
    EXPECT_TRUE(AnyIn(frame, near.x + 3.0f, near.y - 1.0f, near.x + 4.0f, near.y + 1.0f, kRingRed));
    EXPECT_TRUE(AnyIn(frame, far.x + 3.0f, far.y - 1.0f, far.x + 4.0f, far.y + 1.0f, kRingGrey));
    EXPECT_TRUE(AnyIn(frame, side.x + 3.0f, side.y - 1.0f, side.x + 4.0f, side.y + 1.0f, kRingDark));
    const SDL_FPoint clean = PointOf(kClean);
    const SDL_FPoint ruled = PointOf(kRuled);
    EXPECT_TRUE(
        AnyIn(frame, clean.x + 3.0f, clean.y - 1.0f, clean.x + 4.0f, clean.y + 1.0f, SDL_Color{255, 102, 0, 255}));
    EXPECT_TRUE(AnyIn(frame, ruled.x + 3.0f, ruled.y - 1.0f, ruled.x + 4.0f, ruled.y + 1.0f, kRouteGreen));
    // One pixel beyond the radius must be free of red; together with the check above, this pins
    // the ring at radius 4.
    EXPECT_FALSE(AnyIn(frame, near.x + 5.0f, near.y - 1.0f, near.x + 6.0f, near.y + 1.0f, kRingRed));
    // A disc of radius 2 covers about 4 pi pixels.
    EXPECT_TRUE(uitest::SameRgb(At(frame, home.x, home.y), kCyan));
    const int cyan = CountIn(frame, home.x - 5.0f, home.y - 5.0f, home.x + 5.0f, home.y + 5.0f, kCyan);
    EXPECT_GE(cyan, 9);
    EXPECT_LE(cyan, 16);
    // An unknown, unexplored system is not drawn at all.
    EXPECT_FALSE(AnyIn(frame, lost.x - 5.0f, lost.y - 5.0f, lost.x + 5.0f, lost.y + 5.0f, kRingDark));
    // The route in bright green, the plotted jump in dark green, the other links grey.
    EXPECT_TRUE(AnyIn(frame, home.x - 1.0f, home.y + 40.0f, home.x + 1.0f, home.y + 60.0f, kRouteGreen));
    EXPECT_TRUE(AnyIn(frame, home.x + 40.0f, home.y - 1.0f, home.x + 60.0f, home.y + 1.0f, kPlottedGreen));
    EXPECT_TRUE(AnyIn(frame, near.x + 40.0f, near.y - 1.0f, near.x + 60.0f, near.y + 1.0f, kLinkGrey));
    // Brackets around the focus (the plotted target), half-size 6.
    EXPECT_TRUE(AnyIn(frame, near.x - 5.0f, near.y - 6.0f, near.x - 2.0f, near.y - 6.0f, kRouteGreen));
    EXPECT_TRUE(AnyIn(frame, near.x + 6.0f, near.y + 2.0f, near.x + 6.0f, near.y + 5.0f, kRouteGreen));
    // The focus icon to the upper right of the focus; the mission icon to the upper left of Far.
    EXPECT_TRUE(uitest::SameRgb(At(frame, near.x + 4.0f + 8.0f, near.y - 4.0f - 8.0f), SDL_Color{255, 0, 255, 255}));
    EXPECT_TRUE(uitest::SameRgb(At(frame, far.x - 4.0f - 8.0f, far.y - 4.0f - 8.0f), SDL_Color{255, 255, 0, 255}));
    // Names of explored systems, in white to the right of their points; none for unexplored Side.
    EXPECT_TRUE(AnyWhiteish(frame, home.x + 7.0f, home.y - 6.0f, home.x + 30.0f, home.y + 4.0f));
    EXPECT_TRUE(AnyWhiteish(frame, far.x + 7.0f, far.y - 6.0f, far.x + 30.0f, far.y + 4.0f));
    EXPECT_FALSE(AnyWhiteish(frame, side.x + 7.0f, side.y - 6.0f, side.x + 30.0f, side.y + 4.0f));
    // Both zoom buttons enabled: white labels.
    const game::StarmapRect zoom_in = game::StarmapLayout{}.buttons[4];
    // The box starts 4 pixels inside the button to keep its frame art out of the measurement.
    EXPECT_GT(MaxRed(frame, zoom_in.left + 4.0f, zoom_in.top + 4.0f, zoom_in.left + 20.0f, zoom_in.top + 20.0f), 200);
}

TEST_F(StarmapFrameTest, AMissionSystemThatIsTheFocusShowsOnlyTheFocusIcon) {
    // Moves the mission from Far to Near. Both icons would then apply to one system, and the focus
    // icon has to win.
    AddMission(kNear);  // Near is also the focus: the plotted jump's target
    const testkit::WindowFrame frame = Frame(1.0f, 0.0f, 0.0f);
    const SDL_FPoint near = PointOf(kNear);
    const SDL_Color magenta{255, 0, 255, 255};
    const SDL_Color yellow{255, 255, 0, 255};
    EXPECT_TRUE(AnyIn(frame, near.x + 4.0f, near.y - 20.0f, near.x + 20.0f, near.y - 4.0f, magenta));
    EXPECT_FALSE(AnyIn(frame, near.x - 20.0f, near.y - 20.0f, near.x - 4.0f, near.y - 4.0f, yellow));
}

TEST_F(StarmapFrameTest, NearSpan) {
    // Centred halfway between Home and Near. Each is 50 units from the centre, and 50 / 0.421875
    // puts them about 119 pixels to either side, so both fit on the map.
    const testkit::WindowFrame frame = Frame(0.421875f, 50.0f, 0.0f);
    const SDL_FPoint home = PointOf(kHome);
    const SDL_FPoint near = PointOf(kNear);
    // Rings of radius 6 and 5, the current disc of radius 3, brackets of half-size 8.
    EXPECT_TRUE(AnyIn(frame, home.x + 5.0f, home.y - 1.0f, home.x + 6.0f, home.y + 1.0f, kRingBlue));
    EXPECT_TRUE(AnyIn(frame, near.x + 5.0f, near.y - 1.0f, near.x + 6.0f, near.y + 1.0f, kRingRed));
    EXPECT_TRUE(AnyIn(frame, near.x - 6.0f, near.y - 1.0f, near.x - 4.0f, near.y + 1.0f, kRingRed));
    const int cyan = CountIn(frame, home.x - 5.0f, home.y - 5.0f, home.x + 5.0f, home.y + 5.0f, kCyan);
    // A disc of radius 3 covers about 9 pi, or 28, pixels. The bounds allow for the stepped edge
    // and do not overlap those for radius 2.
    EXPECT_GE(cyan, 24);
    EXPECT_LE(cyan, 34);
    EXPECT_TRUE(AnyIn(frame, near.x - 7.0f, near.y - 8.0f, near.x - 4.0f, near.y - 8.0f, kRouteGreen));
    // The place where the smaller brackets of the far span would be. Finding it empty shows the
    // size was switched and not drawn twice.
    EXPECT_FALSE(AnyIn(frame, near.x - 5.0f, near.y - 6.0f, near.x - 2.0f, near.y - 6.0f, kRouteGreen));
    // Zoom in is disabled at this span: its label is grey; zoom out stays white.
    const game::StarmapRect zoom_in = game::StarmapLayout{}.buttons[4];
    const game::StarmapRect zoom_out = game::StarmapLayout{}.buttons[3];
    const int dimmed =
        MaxRed(frame, zoom_in.left + 4.0f, zoom_in.top + 4.0f, zoom_in.left + 20.0f, zoom_in.top + 20.0f);
    // The lower bound shows that the label is still drawn, the upper one that it is dimmed.
    EXPECT_GT(dimmed, 60);
    EXPECT_LE(dimmed, 128);
    EXPECT_GT(MaxRed(frame, zoom_out.left + 4.0f, zoom_out.top + 4.0f, zoom_out.left + 20.0f, zoom_out.top + 20.0f),
              200);
}

TEST_F(StarmapFrameTest, AboveSpanOnePointOneOnlyTheFocusIsNamed) {
    // The first zoom-out step from 1.0. Near keeps its name because the plotted jump makes it the
    // focus; Home is explored and named at span 1 but loses its name here.
    const testkit::WindowFrame frame = Frame(1.3333334f, 0.0f, 0.0f);
    const SDL_FPoint home = PointOf(kHome);
    const SDL_FPoint near = PointOf(kNear);
    EXPECT_TRUE(AnyWhiteish(frame, near.x + 7.0f, near.y - 6.0f, near.x + 30.0f, near.y + 4.0f));
    EXPECT_FALSE(AnyWhiteish(frame, home.x + 7.0f, home.y - 6.0f, home.x + 30.0f, home.y + 4.0f));
}

TEST_F(StarmapFrameTest, MiniMap) {
    System(kHome).colour = 0x00112233;  // red in the high byte
    const game::StarmapIcons icons = game::StarmapIcons_Load(*platform);
    const game::StarmapRect rect{100.0f, 100.0f, 200.0f, 150.0f};
    // The mini map is drawn directly and no window paints a background first, so the frame is
    // cleared here. The black is also what the checks outside the rectangle rely on.
    SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(platform->Renderer());
    game::Starmap_DrawMiniMap(*platform, *fonts, *game_, rect, 1.0f, kNear, 0.5f, icons, 0x00FF8040);
    const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
    const float scale = platform->placement.scale;
    const auto at = [&](float x, float y) {
        return frame.At(static_cast<int>(platform->placement.origin_x + x * scale),
                        static_cast<int>(platform->placement.origin_y + y * scale));
    };
    // The fill takes red from the high byte, the outline from the low one.
    EXPECT_TRUE(uitest::SameRgb(at(105.0f, 105.0f), SDL_Color{0x11, 0x22, 0x33, 255}))
        << uitest::Describe(at(105.0f, 105.0f));
    EXPECT_TRUE(uitest::SameRgb(at(100.0f, 150.0f), SDL_Color{0x40, 0x80, 0xFF, 255}))
        << uitest::Describe(at(100.0f, 150.0f));
    // Centred on the player's system: its ring keeps full alpha; the faded disc does not reach cyan.
    const float cx = 200.0f;
    const float cy = 175.0f;
    bool ring = false;
    for (float y = cy - 1.0f; y <= cy + 1.0f; y += 1.0f) {
        for (float x = cx + 3.0f; x <= cx + 4.0f; x += 1.0f) {
            ring = ring || uitest::SameRgb(at(x, y), kRingBlue);
        }
    }
    EXPECT_TRUE(ring);
    const SDL_Color disc = at(cx, cy);
    EXPECT_FALSE(uitest::SameRgb(disc, kCyan)) << uitest::Describe(disc);
    // Half-faded cyan over the fill's green of 0x22 comes to about 144, so 80 separates a faded
    // disc from one that was not drawn.
    EXPECT_GT(disc.g, 80);
    // Nothing is drawn outside the rectangle.
    EXPECT_TRUE(uitest::SameRgb(at(90.0f, 175.0f), uitest::kBlack));
    EXPECT_TRUE(uitest::SameRgb(at(310.0f, 175.0f), uitest::kBlack));
}

TEST_F(StarmapFrameTest, SkippingWhatLiesOutsideTheMapKeepsThePicture) {
    struct View {
        float span;
        float cx;
        float cy;
    };
    // Views that put systems, links, markers and names across every edge of the map.
    const std::vector<View> views = {
        {1.0f, 0.0f, 0.0f},     {0.421875f, 150.0f, 0.0f}, {0.421875f, -60.0f, 80.0f},
        {1.0f, 320.0f, 190.0f}, {2.3703704f, 0.0f, 0.0f},  {0.5625f, -90.0f, -40.0f},
    };
    for (const View& v : views) {
        game::Starmap_SetClipSkippingForTesting(true);
        const testkit::WindowFrame skipped = Frame(v.span, v.cx, v.cy);
        game::Starmap_SetClipSkippingForTesting(false);
        const testkit::WindowFrame full = Frame(v.span, v.cx, v.cy);
        // Skipping is a setting shared by the whole program. It is turned back on before the
        // assertion below, which could leave the test early and let later tests run without it.
        game::Starmap_SetClipSkippingForTesting(true);
        // Two empty frames would compare equal and prove nothing.
        ASSERT_FALSE(skipped.rgba.empty());
        // Compared inside EXPECT_TRUE so that a failure prints the view and not every byte of two
        // frames.
        EXPECT_TRUE(skipped.rgba == full.rgba) << "span " << v.span << " centre " << v.cx << "," << v.cy;
    }
}

TEST_F(StarmapFrameTest, GateModeArrowsAndDimLinks) {
    std::vector<testkit::WindowFrame> frames;
    presents = 0;
    Run(
        [&](int pass) {
            // Frame 0 is taken before Tab is pressed and frame 1 after it, so the pair shows the
            // arrow without and with a chosen destination.
            frames.push_back(testkit::ReadWindowFrame(platform->Renderer()));
            if (pass == 0) {
                PushKey(SDL_SCANCODE_TAB);
            } else {
                platform->quit_requested = true;
            }
        },
        -1, Id(12));
    platform->quit_requested = false;
    ASSERT_EQ(frames.size(), 2u);
    const SDL_FPoint home = PointOf(kHome);
    const SDL_FPoint yonder = PointOf(kGateDestination);
    const SDL_FPoint middle{(home.x + yonder.x) / 2.0f, (home.y + yonder.y) / 2.0f};
    // Near and Far share Home's height, so the middle of their link is at home.y. No arrow passes
    // there, which leaves the link's own shade to be read.
    const SDL_FPoint link{(PointOf(kNear).x + PointOf(kFar).x) / 2.0f, home.y};
    // Before the pick: a cyan arrow; links in the gate mode's dim grey; no route line.
    EXPECT_TRUE(AnyIn(frames[0], middle.x - 2.0f, middle.y - 2.0f, middle.x + 2.0f, middle.y + 2.0f, kCyan));
    EXPECT_FALSE(AnyIn(frames[0], middle.x - 2.0f, middle.y - 2.0f, middle.x + 2.0f, middle.y + 2.0f, uitest::kWhite));
    EXPECT_TRUE(
        AnyIn(frames[0], link.x - 1.0f, link.y - 1.0f, link.x + 1.0f, link.y + 1.0f, SDL_Color{15, 15, 15, 255}));
    // A route to Side was set up by the fixture, and outside gate mode this same box is bright
    // green.
    EXPECT_FALSE(AnyIn(frames[0], home.x - 1.0f, home.y + 40.0f, home.x + 1.0f, home.y + 60.0f, kRouteGreen));
    // The arrow's head: two strokes 8 px back from the destination at 45 degrees either side.
    const float dx = home.x - yonder.x;
    const float dy = home.y - yonder.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A point on the shaft, 5 pixels from the destination towards Home. With the offset (100, -60)
    // and length about 116.6 it lies 4.3 right of Yonder and 2.6 above it.
    const SDL_FPoint back{yonder.x + 5.0f * dx / length, yonder.y + 5.0f * dy / length};
    // The unit vector at right angles to the shaft, about (0.51, 0.86). Adding and subtracting 3.5
    // times it reaches the two strokes of the head.
    const SDL_FPoint side{-dy / length, dx / length};
    EXPECT_TRUE(AnyIn(frames[0], back.x + 3.5f * side.x - 1.0f, back.y + 3.5f * side.y - 1.0f,
                      back.x + 3.5f * side.x + 1.0f, back.y + 3.5f * side.y + 1.0f, kCyan));
    EXPECT_TRUE(AnyIn(frames[0], back.x - 3.5f * side.x - 1.0f, back.y - 3.5f * side.y - 1.0f,
                      back.x - 3.5f * side.x + 1.0f, back.y - 3.5f * side.y + 1.0f, kCyan));
    // After Tab the destination is the focus: a white arrow.
    EXPECT_TRUE(AnyIn(frames[1], middle.x - 2.0f, middle.y - 2.0f, middle.x + 2.0f, middle.y + 2.0f, uitest::kWhite));
    EXPECT_FALSE(AnyIn(frames[1], middle.x - 2.0f, middle.y - 2.0f, middle.x + 2.0f, middle.y + 2.0f, kCyan));
}

TEST_F(StarmapWindowTest, BackdropAndFlightSceneBehind) {
    // The picture is added before the archive is installed. Its single colour differs from the
    // placeholder fill, so one pixel tells which of the two was drawn.
    core_.Add(game::FourCC('P', 'I', 'C', 'T'), 0x213d, uitest::SolidPict(601, 513, SDL_Color{90, 20, 40, 255}));
    InstallArchive();
    testkit::LogCapture log;
    std::vector<testkit::WindowFrame> frames;
    const auto grab = [&](int pass) {
        frames.push_back(testkit::ReadWindowFrame(platform->Renderer()));
        if (pass == 0) {
            PushEscape();
        }
    };
    Run(grab);
    EXPECT_FALSE(log.Contains("[WARN] starmap backdrop PICT 0x213d unavailable; using placeholder"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(uitest::SameRgb(At(frames[0], 3.0f, 3.0f), SDL_Color{90, 20, 40, 255}));
    EXPECT_TRUE(uitest::SameRgb(At(frames[0], 20.0f, 20.0f), uitest::kBlack));  // the map over it
    // The canvas is centred: outside it the window is black.
    EXPECT_TRUE(uitest::SameRgb(frames[0].At(5, 5), uitest::kBlack));
}

TEST_F(StarmapWindowTest, WithoutBackdropTheFillOnlyWithoutAFlightScene) {
    InstallArchive();
    game::SpaceflightView view;
    game::HudRenderer hud;
    testkit::WindowFrame frame;
    OnEveryPresent([&](int pass) {
        // This test bypasses Run in order to pass a flight view and a HUD, so it has to store the
        // placement itself; At would otherwise convert with a default one.
        canvas_ = platform->placement;
        if (pass == 0) {
            frame = testkit::ReadWindowFrame(platform->Renderer());
            PushEscape();
        }
    });
    const std::size_t depth = platform->placement_stack.size();
    game::TeskStarmap_RunWindow(*platform, *game_, -1, &view, &hud, -1);
    EXPECT_EQ(platform->placement_stack.size(), depth);
    // There is still no backdrop picture here. With a flight scene supplied, the placeholder
    // colour must not be painted over it.
    EXPECT_FALSE(uitest::SameRgb(At(frame, 3.0f, 3.0f), kBackdropFill)) << uitest::Describe(At(frame, 3.0f, 3.0f));
    EXPECT_TRUE(uitest::SameRgb(At(frame, 20.0f, 20.0f), uitest::kBlack));
}

TEST_F(StarmapWindowTest, AHoveredButtonDimsItsLabel) {
    InstallArchive();
    std::vector<testkit::WindowFrame> frames;
    Run([&](int pass) {
        frames.push_back(testkit::ReadWindowFrame(platform->Renderer()));
        if (pass == 0) {
            const SDL_FPoint done = ButtonCentre(game::StarmapButton::Done);
            // The motion is pushed after frame 0 has been captured, so that frame shows the label
            // at rest and the next one shows it hovered.
            PushMotion(canvas_, done.x, done.y);
        } else {
            PushEscape();
        }
    });
    ASSERT_EQ(frames.size(), 2u);
    const game::StarmapRect done = game::StarmapLayout{}.buttons[5];
    const auto brightest = [&](const testkit::WindowFrame& frame) {
        // The box leaves 20 pixels off each side of the button, so the button's end art does not
        // count towards the label's brightness.
        return MaxRed(frame, done.left + 20.0f, done.top + 4.0f, done.left + done.width - 20.0f, done.top + 20.0f);
    };
    EXPECT_GT(brightest(frames[0]), 200);
    EXPECT_LE(brightest(frames[1]), 140);
}

TEST_F(StarmapFrameTest, CachedNamesDrawTheSamePicture) {
    const game::StarmapView view{0.75f, 40.0f, 10.0f};
    const game::StarmapRect map = game::StarmapLayout{}.map;
    const game::StarmapIcons icons = game::StarmapIcons_Load(*platform);
    // Draws the systems on a cleared frame and reads it back. A null cache renders the names
    // afresh, which gives the reference that the cached drawings are compared with.
    const auto draw = [&](game::StarmapNameCache* names, float alpha) {
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(platform->Renderer());
        const auto projected = game::Starmap_ProjectSystems(*game_, view, map);
        game::Starmap_DrawSystems(*platform, *fonts, *game_, projected, view, map, kNear, {}, icons, alpha, nullptr,
                                  names);
        return testkit::ReadWindowFrame(platform->Renderer());
    };
    const testkit::WindowFrame plain = draw(nullptr, 1.0f);
    game::StarmapNameCache cache;
    // The first draw with the cache fills it and the second takes the names from it, so both the
    // filling and the reuse are compared with the reference.
    const testkit::WindowFrame first = draw(&cache, 1.0f);
    const testkit::WindowFrame again = draw(&cache, 1.0f);
    EXPECT_TRUE(plain.rgba == first.rgba);
    EXPECT_TRUE(plain.rgba == again.rgba);
    // A faded map renders its names again in the faded colour.
    const testkit::WindowFrame faded_plain = draw(nullptr, 0.5f);
    const testkit::WindowFrame faded_cached = draw(&cache, 0.5f);
    // Makes sure the fade changes the picture at all; without that, names left over from the
    // full-strength draw could pass the next check.
    EXPECT_FALSE(plain.rgba == faded_plain.rgba);
    EXPECT_TRUE(faded_plain.rgba == faded_cached.rgba);
    // A renamed system is rendered anew.
    System(kHome).name = "Hearth";
    // The cache still holds the name drawn for "Home". Each draw clears the frame first, so the
    // order in which the two operands run does not matter.
    EXPECT_TRUE(draw(nullptr, 1.0f).rgba == draw(&cache, 1.0f).rgba);
}

TEST_F(StarmapFrameTest, SizesSwitchBelowSpanOneHalf) {
    const game::StarmapRect map = game::StarmapLayout{}.map;
    const game::StarmapIcons icons;
    // The current system's cyan disc: radius 2 at span 0.5 exactly, radius 3 just below it.
    const auto cyan_pixels = [&](float span) {
        const game::StarmapView view{span, 0.0f, 0.0f};
        SDL_SetRenderDrawColor(platform->Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(platform->Renderer());
        const auto projected = game::Starmap_ProjectSystems(*game_, view, map);
        // Focus -1 and default icons leave out brackets and markers that could cover the disc
        // being counted.
        game::Starmap_DrawSystems(*platform, *fonts, *game_, projected, view, map, -1, {}, icons, 1.0f, nullptr);
        const testkit::WindowFrame frame = testkit::ReadWindowFrame(platform->Renderer());
        const SDL_FPoint home{projected[kHome].x, projected[kHome].y};
        int count = 0;
        for (int y = static_cast<int>(home.y) - 6; y <= static_cast<int>(home.y) + 6; ++y) {
            for (int x = static_cast<int>(home.x) - 6; x <= static_cast<int>(home.x) + 6; ++x) {
                const game::Placement& p = platform->placement;
                count += uitest::SameRgb(frame.At(static_cast<int>(p.origin_x + x * p.scale),
                                                  static_cast<int>(p.origin_y + y * p.scale)),
                                         kCyan)
                             ? 1
                             : 0;
            }
        }
        return count;
    };
    const int far = cyan_pixels(0.5f);
    // Just under one half, so the pair of calls fails if the comparison is moved to the other side
    // of 0.5.
    const int near = cyan_pixels(0.4999f);
    EXPECT_GE(far, 9);
    EXPECT_LE(far, 16);
    EXPECT_GE(near, 24);
    EXPECT_LE(near, 34);
}


// Label text: grey (192, 192, 192) at its fullest; value text reaches white. Small text is
// smoothed over the panel's dark fill, so a box is judged by its brightest neutral pixel.
bool PanelGreyIn(const testkit::WindowFrame& frame, const std::function<SDL_Color(float, float)>& at, float x0,
                 float y0, float x1, float y1, bool white) {
    int brightest = 0;
    for (float y = y0; y <= y1; y += 1.0f) {
        for (float x = x0; x <= x1; x += 1.0f) {
            const SDL_Color c = at(x, y);
            const int low = std::min({c.r, c.g, c.b});
            const int high = std::max({c.r, c.g, c.b});
            // Channels within 8 of each other count as neutral. A blue ring (0,0,255) or the
            // backdrop fill (8,12,24), with a spread of 16, is passed over.
            if (high - low <= 8) {
                brightest = std::max(brightest, high);
            }
        }
    }
    (void)frame;
    // Grey text has to stay between 130 and 195, so a box that also holds white text fails as
    // grey. With no neutral pixel the brightest stays 0 and both questions get false.
    return white ? brightest >= 230 : (brightest >= 130 && brightest <= 195);
}

TEST_F(StarmapFrameTest, PanelLabelsGreyValuesWhite) {
    // Home: the current system, inhabited, explored to level 2, with its port and a hazard.
    System(kHome).value_148 = 70;
    // Takes back the jump the fixture plotted. With no jump and no focus passed in, the panel
    // falls back to the player's system, Home.
    game_->travel_slot = -1;
    game_->starmap_destination_system_id = -1;
    const testkit::WindowFrame frame = Frame(1.0f, 0.0f, 0.0f);
    const auto at = [&](float x, float y) { return At(frame, x, y); };
    // The next test reads the same variable, so with both tests run to one path the later picture
    // replaces this one.
    if (const char* path = std::getenv("KT_STARMAP_PANEL_SHOT")) {
        SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                     const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
        SDL_SaveBMP(surface, path);
        SDL_DestroySurface(surface);
    }
    ASSERT_GT(frame.width, 0);
    const game::StarmapRect p = game::StarmapLayout{}.panel;
    const game::StarmapRect s = game::StarmapLayout{}.status;
    // Title (grey) and name (white) lines, then government, legal, goods and services blocks.
    for (const float label_y : {12.0f, 75.0f, 119.0f, 155.0f, 250.0f}) {
        // Each box reaches from 9 pixels above the text line down to it, so a line at 75 is read
        // from 66 to 75, clear of the value line below it.
        EXPECT_TRUE(PanelGreyIn(frame, at, p.left + 10.0f, p.top + label_y - 9.0f, p.left + 60.0f, p.top + label_y, false))
            << label_y;
    }
    for (const float value_y : {26.0f, 88.0f, 132.0f, 168.0f, 263.0f}) {
        EXPECT_TRUE(PanelGreyIn(frame, at, p.left + 15.0f, p.top + value_y - 9.0f, p.left + 60.0f, p.top + value_y, true))
            << value_y;
    }
    // Nothing in between the blocks.
    EXPECT_FALSE(PanelGreyIn(frame, at, p.left + 2.0f, p.top + 32.0f, p.left + p.width - 2.0f, p.top + 62.0f, true));
    // Status area: "Ports:" grey, the port white after it, the date white at the right, the
    // hazards label grey and its text white at x + 124.
    EXPECT_TRUE(PanelGreyIn(frame, at, s.left + 10.0f, s.top + 3.0f, s.left + 40.0f, s.top + 12.0f, false));
    EXPECT_TRUE(PanelGreyIn(frame, at, s.left + 45.0f, s.top + 3.0f, s.left + 70.0f, s.top + 12.0f, true));
    EXPECT_TRUE(PanelGreyIn(frame, at, s.left + s.width - 40.0f, s.top + 3.0f, s.left + s.width - 10.0f, s.top + 12.0f, true));
    EXPECT_FALSE(PanelGreyIn(frame, at, s.left + s.width - 9.0f, s.top + 1.0f, s.left + s.width - 1.0f, s.top + 14.0f, true));
    EXPECT_TRUE(PanelGreyIn(frame, at, s.left + 10.0f, s.top + 27.0f, s.left + 110.0f, s.top + 36.0f, false));
    EXPECT_TRUE(PanelGreyIn(frame, at, s.left + 124.0f, s.top + 27.0f, s.left + 200.0f, s.top + 36.0f, true));
}

TEST_F(StarmapFrameTest, AnUninhabitedFocusLeavesTheStatusAreaEmpty) {
    // With the jump cleared below, the player's position decides the focus, so moving the player
    // is enough to show Far in the panel.
    game_->player->current_system_id = kFar;  // Far has no stellars
    game_->travel_slot = -1;
    game_->starmap_destination_system_id = -1;
    const testkit::WindowFrame frame = Frame(1.0f, 0.0f, 0.0f);
    const auto at = [&](float x, float y) { return At(frame, x, y); };
    if (const char* path = std::getenv("KT_STARMAP_PANEL_SHOT")) {
        SDL_Surface* surface = SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32,
                                                     const_cast<std::uint8_t*>(frame.rgba.data()), frame.width * 4);
        SDL_SaveBMP(surface, path);
        SDL_DestroySurface(surface);
    }
    const game::StarmapRect p = game::StarmapLayout{}.panel;
    const game::StarmapRect s = game::StarmapLayout{}.status;
    // For inhabited Home this same box holds a grey label. White here shows that the panel has put
    // a value in that place and left out the blocks that follow.
    EXPECT_TRUE(PanelGreyIn(frame, at, p.left + 10.0f, p.top + 66.0f, p.left + 60.0f, p.top + 75.0f, true));
    EXPECT_FALSE(PanelGreyIn(frame, at, p.left + 2.0f, p.top + 80.0f, p.left + p.width - 2.0f, p.top + 270.0f, false));
    // Both shades are tried because the status area mixes grey labels with white values; either
    // one alone could leave the other unnoticed.
    EXPECT_FALSE(PanelGreyIn(frame, at, s.left + 2.0f, s.top + 2.0f, s.left + s.width - 2.0f, s.top + 40.0f, true));
    EXPECT_FALSE(PanelGreyIn(frame, at, s.left + 2.0f, s.top + 2.0f, s.left + s.width - 2.0f, s.top + 40.0f, false));
}

// Seven pictures of one colour for nebula `n`, 32 to 224 pixels wide.
void AddNebulaPictures(kit::QarnWriter& core, int n, SDL_Color colour) {
    for (int j = 0; j < 7; ++j) {
        const int size = 32 * (j + 1);
        // Seven ids per nebula: nebula 0 takes 9500 to 9506 and nebula 1 takes 9507 to 9513, so
        // the blocks do not overlap.
        core.Add(game::FourCC('P', 'I', 'C', 'T'), static_cast<std::int16_t>(9500 + 7 * n + j),
                 uitest::SolidPict(size, size, colour));
    }
}

class StarmapNebulaTest : public StarmapWindowTest {
protected:
    void SetUp() override {
        StarmapWindowTest::SetUp();
        AddNebulaPictures(core_, 0, SDL_Color{0, 0, 200, 255});
        AddNebulaPictures(core_, 1, SDL_Color{0, 180, 0, 255});
        InstallArchive();
        game_->scenario.nebulae.resize(3);
        // Nebula 0 reaches past the map's left edge; nebula 1 is a sliver; nebula 2 has no size.
        game::Nebula& wide = game_->scenario.nebulae[0];
        // At span 4 the nebula runs from 300 to 75 pixels left of the map's centre: -1200 / 4 and
        // (-1200 + 900) / 4. Its right end is on the map, and its left end has to be cut at the
        // edge.
        wide.x = -1200;
        wide.y = -100;
        wide.width = 900;
        wide.height = 80;
        wide.explored = true;
        game::Nebula& sliver = game_->scenario.nebulae[1];
        sliver.y = 100;
        sliver.width = 1;
        sliver.height = 200;
        sliver.explored = true;
        // Wider than the zoom buttons go, so it is written into the state. At this span the
        // sliver's one unit becomes a quarter of a pixel.
        game_->starmap_zoom = 4.0f;
        // A place for the sliver where both its edges round to the same pixel at span 4.
        const game::StarmapRect map = game::StarmapLayout{}.map;
        for (std::int16_t x = 50; x < 80; ++x) {
            const float a = (static_cast<float>(x)) / 4.0f + map.width * 0.5f;
            // Edges at 239.0 and 239.25 both round to 239 and leave no width, while 239.4 and
            // 239.65 round to 239 and 240. Stepping x moves the edge by a quarter pixel, and at
            // most one position in four straddles a half, so a fitting x turns up at once.
            if (std::round(a) == std::round(a + 0.25f)) {
                sliver.x = x;
                break;
            }
        }
    }
    // Presents one frame, reads it and closes the map with Escape. The pass count restarts, so a
    // test can change a nebula and take another frame.
    testkit::WindowFrame OneFrame() {
        testkit::WindowFrame frame;
        presents = 0;
        Run([&](int pass) {
            if (pass == 0) {
                frame = testkit::ReadWindowFrame(platform->Renderer());
                PushEscape();
            }
        });
        return frame;
    }
};

TEST_F(StarmapNebulaTest, NebulaeAreClippedToTheMapAndSliversLeftOut) {
    // The refusal is remembered across windows. Forgetting it here makes the count below
    // independent of the tests that ran before.
    game::Starmap_ResetNebulaBlendWarningForTesting();
    testkit::LogCapture log;
    const testkit::WindowFrame frame = OneFrame();
    const game::StarmapRect map = game::StarmapLayout{}.map;
    const game::StarmapView view = game::Starmap_ReadView(*game_);
    // The right edge, -1200 + 900 = -300, projected as the map does it: scaled and rounded within
    // the map first, then moved by the map's corner. Rounding after the move could shift the
    // probes by a pixel.
    const float x1 = std::round((-300.0f - view.center_x) / view.span + map.width * 0.5f) + map.left;
    const float y0 = std::round((-100.0f - view.center_y) / view.span + map.height * 0.5f) + map.top;
    // Inside the map the nebula's blue; left of the map edge the frame is untouched.
    EXPECT_TRUE(uitest::SameRgb(At(frame, map.left + 2.0f, y0 + 5.0f), SDL_Color{0, 0, 200, 255}))
        << uitest::Describe(At(frame, map.left + 2.0f, y0 + 5.0f));
    EXPECT_TRUE(uitest::SameRgb(At(frame, x1 - 2.0f, y0 + 5.0f), SDL_Color{0, 0, 200, 255}));
    EXPECT_FALSE(AnyIn(frame, 0.0f, y0 + 2.0f, map.left - 1.0f, y0 + 10.0f, SDL_Color{0, 0, 200, 255}));
    EXPECT_TRUE(uitest::SameRgb(At(frame, x1 + 3.0f, y0 + 5.0f), uitest::kBlack));
    // The sliver rounds to nothing at this span.
    EXPECT_FALSE(AnyIn(frame, map.left, map.top, map.left + map.width - 1.0f, map.top + map.height - 1.0f,
                       SDL_Color{0, 180, 0, 255}));
    // Whichever blending the renderer takes, the refusal is logged at most once per run.
    std::size_t blend_lines = 0;
    for (const std::string& line : log.Lines()) {
        blend_lines += line.starts_with("[WARN] nebula max blend unsupported (") ? 1 : 0;
    }
    EXPECT_LE(blend_lines, 1u);
    // A second window in the same log capture: the number of refusal lines may not grow, whether
    // it was 0 or 1.
    OneFrame();
    std::size_t after = 0;
    for (const std::string& line : log.Lines()) {
        after += line.starts_with("[WARN] nebula max blend unsupported (") ? 1 : 0;
    }
    EXPECT_EQ(after, blend_lines);
    // An unreached or inactive nebula is not drawn.
    game_->scenario.nebulae[0].explored = false;
    const testkit::WindowFrame hidden = OneFrame();
    EXPECT_TRUE(uitest::SameRgb(At(hidden, map.left + 2.0f, y0 + 5.0f), uitest::kBlack));
}

TEST_F(StarmapWindowTest, TerritoriesLieUnderTheSystems) {
    InstallArchive();
    // Index 0 is written to on the next line, so an empty table has to stop the test here.
    ASSERT_GT(game_->scenario.governments.size(), 0u);
    game::Government& government = game_->scenario.governments[0];
    government.loaded = true;
    government.colour = {250, 250, 0};
    System(kHome).government = 0;
    game_->starmap_show_borders = true;
    testkit::WindowFrame frame;
    Run([&](int pass) {
        if (pass == 0) {
            frame = testkit::ReadWindowFrame(platform->Renderer());
            PushEscape();
        }
    });
    const SDL_FPoint home = PointOf(kHome);
    // A tinted pixel between Home and Side's link, clear of rings and links.
    const SDL_Color tint = At(frame, home.x - 20.0f, home.y - 20.0f);
    EXPECT_GT(tint.r, 60) << uitest::Describe(tint);
    EXPECT_EQ(tint.b, 0);
    // The probe is about 28 units from Home, where the influence comes to about 191 and the red to
    // 250 * 191 / 512, or 93. Even at the full strength of 255 the red would reach just 124, so
    // 125 is the ceiling for a territory tint.
    EXPECT_LE(tint.r, 125);
    // The current system's cyan disc is drawn over the territory.
    EXPECT_TRUE(uitest::SameRgb(At(frame, home.x, home.y), kCyan)) << uitest::Describe(At(frame, home.x, home.y));
}

TEST_F(StarmapWindowTest, TheOverlayIsRebuiltOnlyWhenTheViewChanges) {
    game_->starmap_show_borders = true;
    game::Starmap_InstallFindDialog();
    kit::DitlWriter ditl;
    // The order of the items is their numbering in the dialog: Find is the first, Cancel the third
    // and the edit field the fifth. The dialog's id 3005 is the 0xbbd that the log names when it
    // cannot be found.
    ditl.TextItem(game::kDitlButton, {70, 150, 90, 210}, "Find")
        .TextItem(game::kDitlStaticText, {10, 10, 26, 200}, "System name:")
        .TextItem(game::kDitlButton, {70, 80, 90, 140}, "Cancel")
        .TextItem(game::kDitlStaticText, {0, 0, 0, 0}, "")
        .TextItem(game::kDitlEditText, {35, 10, 55, 210}, "");
    AddDialog(core_, 3005, 3005, 220, 100, ditl);
    InstallArchive();
    std::vector<game::PoliticalOverlayCounters> seen;
    const game::StarmapRect map = game::StarmapLayout{}.map;
    // A corner without a system, so the press starts a drag instead of picking something.
    const SDL_FPoint empty{map.left + 30.0f, map.top + 30.0f};
    bool held = false;
    platform->seams.left_button_down = [&held] { return held; };
    Run([&](int pass) {
        // The totals are taken at each present, dialog frames included. Input pushed in pass k
        // therefore shows as a difference between entries k and k + 1.
        seen.push_back(game::Starmap_PoliticalOverlayCountersForTesting());
        switch (pass) {
            case 0:
                break;  // a second frame without a change follows
            case 1:
                // The button has to read as held before the press is handled, or there would be no
                // drag for the next motion to continue.
                held = true;
                Click(empty);  // press without motion: no rebuild
                break;
            case 2:
                PushMotion(canvas_, empty.x + 15.0f, empty.y + 5.0f);  // the held button drags
                break;
            case 3:
                held = false;
                PushText("=");  // zoom in
                break;
            case 4:
                Click(game::StarmapButton::Borders);  // off
                break;
            case 5:
                Click(game::StarmapButton::Borders);  // on again
                break;
            case 6:
                Click(game::StarmapButton::Find);
                break;
            case 7:
                PushText("far");
                PushReturn();
                break;
            case 8:
                break;  // the dialog's last pass
            default:
                // The number of passes before the search takes effect is not fixed, so the script
                // waits until the view is centred on Far. After pass 14 it gives up, so that a
                // failed search ends as a failed check and not as an endless loop.
                if (game::Starmap_ReadView(*game_).center_x == 200.0f) {
                    PushEscape();
                } else if (pass > 14) {
                    PushEscape();
                }
                break;
        }
    });
    // The dialog hook is shared by the whole program, so it is taken out again for the tests that
    // follow.
    game::Starmap_SetFindDialog({});
    // The comparisons below index up to entry 6 and the last entry, so a run that ended early has
    // to stop here.
    ASSERT_GE(seen.size(), 9u);
    // The counters keep growing across windows and tests, so just the differences between two
    // frames mean anything.
    const auto builds = [&](std::size_t a, std::size_t b) { return seen[b].builds - seen[a].builds; };
    const auto uploads = [&](std::size_t a, std::size_t b) { return seen[b].uploads - seen[a].uploads; };
    EXPECT_EQ(builds(0, 1), 0);   // nothing changed between the first two frames
    EXPECT_EQ(uploads(0, 1), 0);
    EXPECT_EQ(builds(1, 2), 0);   // a press without motion
    EXPECT_EQ(builds(2, 3), 1);   // the drag moved the view
    EXPECT_EQ(uploads(2, 3), 1);
    EXPECT_EQ(builds(3, 4), 1);   // zoom
    EXPECT_EQ(builds(4, 5), 0);   // borders off: nothing built
    EXPECT_EQ(builds(5, 6), 1);   // borders on again
    // A lower bound, because this range spans the dialog's frames as well as the map's.
    EXPECT_GE(builds(6, seen.size() - 1), 1);  // Find moved the map
    EXPECT_EQ(game::Starmap_ReadView(*game_).center_x, 200.0f);
    EXPECT_EQ(game::Starmap_ReadView(*game_).center_y, 0.0f);
}

// Adds the Find dialog hook to the window fixture and removes it again after each test, since the
// hook outlives a single test. The dialog's resource is separate: a test that leaves out
// AddFindDialog has the hook but nothing for it to open.
class StarmapFindTest : public StarmapWindowTest {
protected:
    void SetUp() override {
        StarmapWindowTest::SetUp();
        game::Starmap_InstallFindDialog();
    }
    void TearDown() override {
        game::Starmap_SetFindDialog({});
        StarmapWindowTest::TearDown();
    }
    // Has to run before InstallArchive, like the other additions to the archive.
    void AddFindDialog() {
        kit::DitlWriter ditl;
        ditl.TextItem(game::kDitlButton, {70, 150, 90, 210}, "Find")
            .TextItem(game::kDitlStaticText, {10, 10, 26, 200}, "System name:")
            .TextItem(game::kDitlButton, {70, 80, 90, 140}, "Cancel")
            .TextItem(game::kDitlStaticText, {0, 0, 0, 0}, "")
            .TextItem(game::kDitlEditText, {35, 10, 55, 210}, "");
        AddDialog(core_, 3005, 3005, 220, 100, ditl);
    }
    // Opens the map and clicks Find; `dialog()` runs at the dialog's first pass; the pass after
    // the dialog's second ends the map with Escape.
    StarmapResult RunFind(const std::function<void()>& dialog) {
        presents = 0;
        return Run([&](int pass) {
            if (pass == 0) {
                Click(game::StarmapButton::Find);
            } else if (pass == 1) {
                dialog();
            } else if (pass >= 3) {
                PushEscape();
            }
        });
    }
};

TEST_F(StarmapFindTest, TypedTextAndReturnMoveTheMap) {
    AddFindDialog();
    InstallArchive();
    game::Travel_PlotJumpToSystem(*game_, kNear);
    // A copy taken before the search, because the search is meant to move the view and leave the
    // travel plans as they were.
    const auto route = game_->route;
    const StarmapResult result = RunFind([] {
        // Two lower-case letters are enough: the search ignores case and accepts the beginning of
        // a name, and Far is the one system here that starts this way.
        PushText("fa");
        PushReturn();
    });
    EXPECT_EQ(result.quit, 0);
    const game::StarmapView view = game::Starmap_ReadView(*game_);
    EXPECT_EQ(view.center_x, 200.0f);
    EXPECT_EQ(view.center_y, 0.0f);
    EXPECT_EQ(game_->route, route);  // the route and the jump stay
    EXPECT_EQ(game_->starmap_destination_system_id, kNear);
}

TEST_F(StarmapFindTest, EscapeAndAFailedSearchLeaveTheMap) {
    AddFindDialog();
    InstallArchive();
    RunFind([] {
        PushText("side");  // Side is known but unexplored: never found
        PushReturn();
    });
    EXPECT_EQ(game::Starmap_ReadView(*game_).center_x, 0.0f);
    // "far" would be found, as the test above shows, so an unmoved centre proves that Escape threw
    // the typed text away.
    RunFind([] {
        PushText("far");
        PushEscape();
    });
    EXPECT_EQ(game::Starmap_ReadView(*game_).center_x, 0.0f);
}

TEST_F(StarmapFindTest, AMissingDialogFindsNothing) {
    // The dialog resource is left out on purpose, so Find has nothing to open. The map has to go
    // on running, and the next pass closes it with Escape.
    InstallArchive();
    testkit::LogCapture log;
    Run([this](int pass) {
        if (pass == 0) {
            Click(game::StarmapButton::Find);
        } else {
            PushEscape();
        }
    });
    EXPECT_TRUE(log.Contains("[TODO(decomp)] starmap search DLOG 0xbbd unavailable; Find is a no-op"));
    EXPECT_EQ(game::Starmap_ReadView(*game_).center_x, 0.0f);
}

TEST_F(StarmapFindTest, AQuitInsideTheDialogEndsTheWindow) {
    AddFindDialog();
    InstallArchive();
    const StarmapResult result = Run([this](int pass) {
        if (pass == 0) {
            Click(game::StarmapButton::Find);
        } else if (pass == 1) {
            // A name that would be found is already typed when the quit arrives. The quit has to
            // pass out through the dialog and the map, without the search being carried out on the
            // way.
            PushText("far");
            platform->quit_requested = true;
        }
    });
    platform->quit_requested = false;
    EXPECT_EQ(result.quit, 1);
    EXPECT_EQ(game::Starmap_ReadView(*game_).center_x, 0.0f);
}

}  // namespace
