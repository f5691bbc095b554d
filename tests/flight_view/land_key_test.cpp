// The land key through a recording host with fake sprite sizes: the selection and clearance
// request, the cloak refusal, gates (authorisation, distance, speed, the starmap, no destination),
// wormholes, the landing and its refusals; and the sprite span the landing radius comes from.
#include "flight_view/land_key.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::LandedExit;
using game::UiSoundEvent;

// System values are positions counted from 0, whereas stellar values are record ids counted from
// 128: System(128) is kHome and System(129) is kFar. Mixing the two would place the ship in the
// wrong system or read the wrong stellar.
constexpr std::int16_t kHome = 0;
constexpr std::int16_t kFar = 1;
// The two radii quoted in these notes fit 1.75 times the sprite width with the fraction dropped:
// 40 gives 70, and 30 gives 52.5, hence 52.
constexpr std::int16_t kPlanet = 128;      // (100, 0), sprite 40 wide: radius 70
constexpr std::int16_t kStation = 129;     // (0, 100), a station
constexpr std::int16_t kGate = 130;        // (500, 0), uninhabited hypergate to Far; sprite 30: radius 52
constexpr std::int16_t kFarGate = 131;     // Far
constexpr std::int16_t kHole = 132;        // (-500, 0), uninhabited, lists nothing
constexpr std::int16_t kFarHole = 133;     // Far, unlinked
constexpr std::int16_t kGuarded = 134;     // (0, -500), a hypergate of a government that lets no one in
constexpr std::int16_t kDeadEnd = 135;     // (0, 500), a hypergate without destinations
constexpr std::int16_t kBrokenHole = 136;  // (-500, 500), lists only an id without a record
constexpr std::int16_t kInhabited = 137;   // (500, 500), an inhabited hypergate to Far
constexpr std::int16_t kRock = 138;        // (200, 200), cannot be landed on
// SetUp builds no stellar with this id, so it stands for a dangling selection as well as for a
// broken wormhole link.
constexpr std::int16_t kNoRecord = 700;

// One recorded host call. Comparing whole vectors of these checks the order of the calls as well
// as their content, so a starmap must come before the arrival it leads to.
struct Call {
    std::string what;
    // The gate for a starmap, the stellar landed on for a landing, and the destination stellar,
    // not the departure, for an arrival.
    std::int16_t id = -1;
    bool wormhole = false;

    // Needed by EXPECT_EQ on the call lists. A member added to the struct joins the comparison
    // automatically.
    bool operator==(const Call&) const = default;
};

// Runs the land key against real game state but a fake host. The host lambdas read widths_,
// map_choice_ and landed_exit_ when they are called, so a test can change these at any time before
// Press, and they append to calls_ what the key asked for.
class LandKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list holds nothing but an unrelated entry, so the texts expected by the table are
        // the ones used when the flight strings are absent. TheTextsComeFromTheFlightStrings
        // covers the other path.
        strings_.List(2002, {{1, "unused"}}).Open();
        testkit::TablesBuilder tables;
        game::StarSystem& home = tables.System(128, "Home");
        home.stellars = {kPlanet, kStation, kGate, kHole, kGuarded, kDeadEnd, kBrokenHole, kInhabited,
                         kRock,   -1,       -1,    -1,    -1,       -1,       -1,          -1};
        game::StarSystem& far = tables.System(129, "Far");
        far.stellars[0] = kFarGate;
        far.stellars[1] = kFarHole;
        // Returns the record by reference so that a caller can add links or a government in the
        // same statement. The flags pick the kind of stellar, and graphic 0 or 1 picks the sprite
        // width of 40 or 30.
        const auto stellar = [&tables](std::int16_t id, std::int16_t x, std::int16_t y, std::int32_t flags,
                                       std::uint16_t flags2, std::int16_t graphic) -> game::Stellar& {
            game::Stellar& record = tables.Stellar(id, "S" + std::to_string(id));
            record.x = x;
            record.y = y;
            record.flags = flags;
            record.flags2 = flags2;
            record.graphic = graphic;
            return record;
        };
        constexpr std::int32_t kLand = game::kStellarFlagCanLand;
        constexpr std::int32_t kEmpty = game::kStellarFlagCanLand | game::kStellarFlagUninhabited;
        constexpr std::uint16_t kHyper = game::kStellarFlag2Hypergate;
        constexpr std::uint16_t kWorm = game::kStellarFlag2Wormhole;
        stellar(kPlanet, 100, 0, kLand, 0, 0);
        stellar(kStation, 0, 100, kLand | game::kStellarFlagStation, 0, 0);
        // The link to kFarGate is what makes Far a valid choice on the starmap; choosing kHome
        // there finds no destination.
        stellar(kGate, 500, 0, kEmpty, kHyper, 1).id_list[0] = kFarGate;
        stellar(kFarGate, 0, 0, kEmpty, kHyper, 1);
        stellar(kHole, -500, 0, kEmpty, kWorm, 1);
        stellar(kFarHole, 50, 60, kEmpty, kWorm, 1);
        // Has a valid link like kGate, so a refusal here comes from its government and value_22
        // and not from a missing destination.
        game::Stellar& guarded = stellar(kGuarded, 0, -500, kEmpty, kHyper, 1);
        guarded.id_list[0] = kFarGate;
        guarded.government = 0;
        guarded.value_22 = 32767;
        stellar(kDeadEnd, 0, 500, kEmpty, kHyper, 1);
        // The list is not empty, but its one id has no record. This differs from kHole, whose
        // empty list still leads to an exit.
        stellar(kBrokenHole, -500, 500, kEmpty, kWorm, 1).id_list[0] = kNoRecord;
        stellar(kInhabited, 500, 500, kLand, kHyper, 1).id_list[0] = kFarGate;
        stellar(kRock, 200, 200, 0, 0, 0);
        tables.Government(128, "Keepers");
        // Kept as a master copy. Tests alter the tables inside game_, and ResetGame assigns from
        // here again, so it has to be filled before the call below.
        pristine_ = tables.Take();
        ResetGame();

        // Sprite sets are looked up by 1000 plus the graphic: graphic 1 asks for 1001 and gets 30.
        // A set not in the map reports width 0, which stands for a sprite that is not there.
        host_.frame_width = [this](std::int32_t spin) {
            const auto found = widths_.find(spin);
            return found == widths_.end() ? 0 : found->second;
        };
        host_.run_gate_starmap = [this](std::int16_t gate) {
            calls_.push_back({"starmap", gate});
            return map_choice_;
        };
        host_.run_landed = [this](game::LandedContext& context) {
            calls_.push_back({"landed", context.stellarId});
            return landed_exit_;
        };
        // A fixed, recognisable clock value. The arrival callback checks that it is handed this
        // same value, and the take-off test looks for it in sim_time_ms.
        host_.game_ticks = [] { return std::uint64_t{987654}; };
        host_.jump_arrival_block = [this](std::uint64_t clock, const game::RestrictedTravelArrival& arrival) {
            EXPECT_EQ(clock, 987654u);
            calls_.push_back({"arrival", arrival.destination, arrival.wormhole});
        };
    }

    // A fresh game in the home system.
    void ResetGame() {
        // Replaces the whole state, so references into the old game_, such as one to its player,
        // dangle after this call and must be taken again.
        game_ = std::make_unique<GameState>();
        game_->scenario = pristine_;
        game::Ship& player = *game_->player;
        player.in_use = true;
        player.armor = 100.0f;
        player.current_system_id = kHome;
        // Has to follow the assignment of the scenario, because the links are built from the
        // tables of this new state.
        game::Stellar_RebuildSystemLinks(*game_);
    }

    // Puts the ship at an offset from a stellar. The id is turned into an index without a bounds
    // check, so it must have a slot in the table; the caller in the table test filters ids for
    // this reason.
    void Place(std::int16_t stellar, float dx, float dy) {
        const game::Stellar& record = game_->scenario.stellars[static_cast<std::size_t>(stellar - 128)];
        game_->player->pos_x = record.x + dx;
        game_->player->pos_y = record.y + dy;
    }
    // The text the status line shows for a refusal of `reason`.
    std::string DenialText(game::LandingDenial reason, bool station, std::int16_t selected) {
        // A separate state takes the message, so that the game under test is not touched. Since
        // the wording comes from the same HUD function, the table checks which refusal is chosen,
        // not how it is phrased.
        auto scratch = std::make_unique<GameState>();
        scratch->scenario = game_->scenario;
        scratch->selected_stellar_id = selected;
        game::Hud_ShowLandingDenial(*scratch, reason, station);
        return scratch->status_message_text;
    }
    // In the cases below, 0 goes with requests and refusals, 1 with quitting from the starmap or
    // the landed screen, and 2 with a finished transit, a landing followed by take-off, or a
    // starmap closed without a usable destination.
    int Press() { return game::Player_UseStellarOrGate(*game_, host_); }

    testkit::StringArchive strings_;
    game::ScenarioTables pristine_;
    std::unique_ptr<GameState> game_;
    game::LandKeyHost host_;
    // Keys are 1000 plus the graphic, matching graphics 0 and 1 used in SetUp.
    std::map<std::int32_t, std::int32_t> widths_ = {{1000, 40}, {1001, 30}};
    // By default the player does not quit and picks Far, the system that kGate and kInhabited lead
    // to.
    game::FlightMapChoice map_choice_{false, kFar};
    LandedExit landed_exit_ = LandedExit::Launch;
    std::vector<Call> calls_;
};

TEST_F(LandKeyTest, WithoutSelectionTheFirstPressSelectsTheNearestAndOnlyRequestsClearance) {
    // The ship is at (0, 90): 10 from the station but about 135 from the planet, so the station is
    // the nearest. It is also well inside the station's radius of 70, which shows that the first
    // press does not land even when it could.
    Place(kStation, 0.0f, -10.0f);
    EXPECT_EQ(Press(), 0);
    EXPECT_EQ(game_->selected_stellar_id, kStation);
    EXPECT_EQ(game_->player->nav_mode, 2);
    EXPECT_FLOAT_EQ(game_->nav_highlight_timer, 256.0f);
    // Clearance 0 means requested but not granted. A later press has to find at least 750 before
    // an inhabited stellar accepts the ship.
    EXPECT_EQ(game_->landing_clearance, 0);
    EXPECT_FALSE(game_->status_message_active);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
    EXPECT_TRUE(calls_.empty());
}

TEST_F(LandKeyTest, Table) {
    // Defaults let a case name just what differs from a motionless, uncloaked ship exactly at its
    // stellar. Designated initialisers must follow the order of declaration, so moving a field
    // here breaks the cases.
    struct Case {
        std::string name{};
        std::int16_t selected = -1;
        // -1 means nothing was requested, and a press then does no more than move it to 0. The
        // default of 0 therefore lets a case get past the request to the checks behind it.
        std::int16_t clearance = 0;
        float dx = 0.0f;  // from the selected stellar
        float dy = 0.0f;
        float vel = 0.0f;  // on both axes
        float maneuver = 0.0f;
        bool cloaked = false;
        // Left empty, the starmap answers Far without quitting.
        std::optional<game::FlightMapChoice> map{};
        LandedExit landed = LandedExit::Launch;
        // Expected
        int result = 0;
        std::string text{};  // the status line; empty: not shown
        std::vector<UiSoundEvent> sounds{};
        std::int16_t selected_after = -2;  // -2: unchanged
        // Unlike the selection above, -2 here means that the value is not checked, not that it
        // must stay the same.
        std::int16_t clearance_after = -2;
        std::vector<Call> calls{};
        std::int16_t system_after = kHome;
    };
    using D = game::LandingDenial;
    const std::string unauthorised = "You are not authorized to use this hypergate.";
    // The banners of a transit into Far (no date words in the data here).
    const std::string entering = "Entering Far system on  1, 1900.";
    const std::string emerging = "Emerging in Far system on  1, 1900.";
    // Pairs of cases pin the limits. A gate's radius is 52: an offset of 52 on either axis is
    // refused, while (51, -51) passes although it is about 72 away in a straight line, so each
    // axis is tested by itself. Speed passes at 0.75 on both axes and fails at 0.76. Uninhabited
    // stellars start at clearance 0 and are raised to 750 by the press itself; an inhabited gate
    // at 749 is refused as too far even with the ship on top of it.
    const std::vector<Case> cases = {
        {.name = "the request only", .selected = kPlanet, .clearance = -1, .clearance_after = 0},
        {.name = "cloaked at a planet",
         .selected = kPlanet,
         .cloaked = true,
         .text = DenialText(D::Cloaked, false, kPlanet)},
        {.name = "cloaked at a station",
         .selected = kStation,
         .cloaked = true,
         .text = DenialText(D::Cloaked, true, kStation)},
        {.name = "cloaked at a gate", .selected = kGate, .cloaked = true, .text = DenialText(D::Cloaked, false, kGate)},
        {.name = "a gate that refuses",
         .selected = kGuarded,
         .text = unauthorised,
         .sounds = {{1, 1}},
         .selected_after = -1,
         .clearance_after = -1},
        {.name = "a gate just out of reach",
         .selected = kGate,
         .dx = 52.0f,
         .text = DenialText(D::TooFar, false, kGate),
         .clearance_after = 750},
        {.name = "a gate out of reach on the other axis",
         .selected = kGate,
         .dy = -52.0f,
         .text = DenialText(D::TooFar, false, kGate)},
        {.name = "an inhabited gate without clearance",
         .selected = kInhabited,
         .clearance = 749,
         .text = DenialText(D::TooFar, false, kInhabited)},
        {.name = "a gate at 0.76",
         .selected = kGate,
         .dx = 51.0f,
         .vel = 0.76f,
         .text = DenialText(D::TooFast, false, kGate)},
        {.name = "an inhabited gate while manoeuvring",
         .selected = kInhabited,
         .clearance = 750,
         .maneuver = 2.0f,
         .text = DenialText(D::TooFast, false, kInhabited)},
        {.name = "a gate at 0.75",
         .selected = kGate,
         .dx = 51.0f,
         .dy = -51.0f,
         .vel = 0.75f,
         .result = 2,
         .text = entering,
         .selected_after = -1,
         .clearance_after = -1,
         .calls = {{"starmap", kGate}, {"arrival", kFarGate, false}},
         .system_after = kFar},
        {.name = "an inhabited gate with clearance",
         .selected = kInhabited,
         .clearance = 900,
         .result = 2,
         .text = entering,
         .selected_after = -1,
         .clearance_after = -1,
         .calls = {{"starmap", kInhabited}, {"arrival", kFarGate, false}},
         .system_after = kFar},
        {.name = "a gate whose starmap quits",
         .selected = kGate,
         .map = game::FlightMapChoice{true, kFar},
         .result = 1,
         .calls = {{"starmap", kGate}}},
        {.name = "a gate with no system chosen",
         .selected = kGate,
         .map = game::FlightMapChoice{false, -1},
         .result = 2,
         .text = "No hypergate destination selected.",
         .selected_after = -1,
         .clearance_after = 0,
         .calls = {{"starmap", kGate}}},
        {.name = "a gate with no destination there",
         .selected = kGate,
         .map = game::FlightMapChoice{false, kHome},
         .result = 2,
         .text = "No hypergate destination selected.",
         .selected_after = -1,
         .clearance_after = 0,
         .calls = {{"starmap", kGate}}},
        {.name = "a gate without destinations", .selected = kDeadEnd, .selected_after = -1, .clearance_after = 0},
        {.name = "a wormhole",
         .selected = kHole,
         .result = 2,
         .text = emerging,
         .selected_after = -1,
         .clearance_after = -1,
         .calls = {{"arrival", kFarHole, true}},
         .system_after = kFar},
        {.name = "a wormhole to nowhere",
         .selected = kBrokenHole,
         .text = "Unable to use this wormhole.",
         .sounds = {{3, 1}},
         .clearance_after = 750},
        // A landing needs clearance; it clears the selection, and the take-off leaves it clear.
        {.name = "a landing and the take-off",
         .selected = kPlanet,
         .clearance = 750,
         .result = 2,
         .selected_after = -1,
         .calls = {{"landed", kPlanet}}},
        {.name = "a landing left by quitting",
         .selected = kStation,
         .clearance = 750,
         .landed = LandedExit::Quit,
         .result = 1,
         .selected_after = -1,
         .calls = {{"landed", kStation}}},
        {.name = "a stellar that cannot be landed on",
         .selected = kRock,
         .text = DenialText(D::NotLandable, false, kRock)},
        {.name = "a selection without a record",
         .selected = kNoRecord,
         .text = DenialText(D::NotLandable, false, kNoRecord)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        // ResetGame leaves the recorded calls alone, so those of the previous case would otherwise
        // be counted in this one.
        calls_.clear();
        game::Ship& player = *game_->player;
        game_->selected_stellar_id = c.selected;
        game_->landing_clearance = c.clearance;
        // Skips kNoRecord, 700, which has no position to place the ship at.
        if (c.selected >= 128 && c.selected < 600) {
            Place(c.selected, c.dx, c.dy);
        }
        player.vel_x = c.vel;
        // The opposite sign makes one component negative, so a speed check that forgot the
        // absolute value would let 0.76 through on this axis.
        player.vel_y = -c.vel;
        player.ai_maneuver_timer = c.maneuver;
        player.cloak_level = c.cloaked ? 32.0f : 0.0f;
        map_choice_ = c.map.value_or(game::FlightMapChoice{false, kFar});
        landed_exit_ = c.landed;

        EXPECT_EQ(Press(), c.result);
        EXPECT_EQ(game_->status_message_active, !c.text.empty());
        if (!c.text.empty()) {
            EXPECT_EQ(game_->status_message_text, c.text);
        }
        // Compared even when the case lists none, so a refusal that should be silent fails if it
        // queues a sound.
        EXPECT_EQ(game_->ui_sound_requests, c.sounds);
        EXPECT_EQ(game_->selected_stellar_id, c.selected_after == -2 ? c.selected : c.selected_after);
        if (c.clearance_after != -2) {
            EXPECT_EQ(game_->landing_clearance, c.clearance_after);
        }
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(player.current_system_id, c.system_after);
    }
}

TEST_F(LandKeyTest, TheRefusalOfAGateIsRedAndTheStarmapReArmsTheKeys) {
    // The ship is not placed at the gate, yet the refusal is about authorisation: that check comes
    // before the distance check.
    game_->selected_stellar_id = kGuarded;
    game_->landing_clearance = 0;
    Press();
    EXPECT_EQ(game_->status_message_color, (game::TeskRgbColor{250, 0, 12}));
    // 240 steps of 21 ms, so the message stays for 5040 ms; the one about the destination below
    // gets 250 steps, 5250 ms.
    EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms + 240 * 21);

    game_->selected_stellar_id = kGate;
    // The refusal set clearance to -1. Without this reset the next press would merely request
    // clearance and the starmap would not open.
    game_->landing_clearance = 0;
    Place(kGate, 0.0f, 0.0f);
    map_choice_ = game::FlightMapChoice{false, -1};
    Press();
    for (const bool latch : game_->flight_latches) {
        EXPECT_TRUE(latch);
    }
    EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms + 250 * 21);
    // Giving up the gate also clears the navigation target, so no course to it remains after the
    // starmap closes.
    EXPECT_EQ(game_->player->nav_mode, -1);
    EXPECT_EQ(game_->travel_slot, -1);
}

TEST_F(LandKeyTest, TheTakeOffReadsTheClockAndLogsTheArrival) {
    testkit::LogCapture log;
    game_->selected_stellar_id = kPlanet;
    game_->landing_clearance = 750;
    Place(kPlanet, 0.0f, 0.0f);
    EXPECT_EQ(Press(), 2);
    EXPECT_TRUE(log.Contains("[INFO] arrival accepted at stellar 128; opening Spaceport"));
    // The clock is read from the host again after the landed screen, so time spent there is not
    // left for the flight to catch up on.
    EXPECT_EQ(game_->sim_time_ms, 987654u);
}

TEST_F(LandKeyTest, TheTextsComeFromTheFlightStrings) {
    testkit::StringArchive strings;
    // Entries 84 and 86 are joined with a space into the wormhole refusal, while 50 and 81 are
    // each shown whole.
    strings.List(2002, {{50, "Pick a gate."}, {81, "Gate closed."}, {84, "Cannot"}, {86, "pass."}}).Open();
    game_->landing_clearance = 0;
    game_->selected_stellar_id = kGuarded;
    Press();
    EXPECT_EQ(game_->status_message_text, "Gate closed.");
    game_->selected_stellar_id = kBrokenHole;
    // The refusal by kGuarded left clearance at -1, which would turn this press into a mere
    // request.
    game_->landing_clearance = 0;
    Place(kBrokenHole, 0.0f, 0.0f);
    Press();
    EXPECT_EQ(game_->status_message_text, "Cannot pass.");
    // Clearance needs no reset here: the failed wormhole left it at 750, which is enough for the
    // gate.
    game_->selected_stellar_id = kGate;
    Place(kGate, 0.0f, 0.0f);
    map_choice_ = game::FlightMapChoice{false, -1};
    Press();
    EXPECT_EQ(game_->status_message_text, "Pick a gate.");
}

// Checks the width that the landing radius is based on. Three outcomes must stay apart: a real
// width, 0 when the sprite shown is missing, and 150 (0x96) when the stellar belongs to another
// system or is destroyed and its normal sprite cannot be used.
TEST_F(LandKeyTest, SpriteSpan) {
    struct Case {
        std::string name;
        std::int16_t graphic;
        std::int16_t destroyed_graphic;  // shown while destroyed; -1 none
        bool destroyed;
        std::int16_t system;
        std::map<std::int32_t, std::int32_t> widths;
        std::int32_t span;
        // Empty means the log is not checked, not that it must be silent.
        std::string log;
    };
    const std::string first = "[INFO] stellar 128 link half-span fallback 0x96: link_a_id=";
    // With both sprites loaded, a destroyed stellar still gets the normal width, 48 from set 1003,
    // and not the 20 of set 1007 that it shows. The shown sprite matters all the same: without
    // 1007 the result is 0 even though 1003 is there. A graphic of 256 gives 0 despite a width
    // under 1256, so graphics that high are not looked up.
    const std::vector<Case> cases = {
        {"its frame width", 3, -1, false, kHome, {{1003, 48}}, 48, ""},
        {"no sprite", 3, -1, false, kHome, {}, 0, ""},
        {"a frameless sprite", 3, -1, false, kHome, {{1003, 0}}, 0, ""},
        {"a graphic of 256", 256, -1, false, kHome, {{1256, 48}}, 0, ""},
        {"another system", 3, -1, false, kFar, {{1003, 48}}, 150, first + "3, system 1 vs current 0"},
        {"destroyed, with a normal sprite", 3, 7, true, kHome, {{1003, 48}, {1007, 20}}, 48, ""},
        {"destroyed, normal sprite missing",
         3,
         7,
         true,
         kHome,
         {{1007, 20}},
         150,
         "[INFO] stellar 128 link_a spin set 1003 unavailable; half-span fallback 0x96"},
        {"destroyed, normal graphic of 300",
         300,
         7,
         true,
         kHome,
         {{1007, 20}},
         150,
         first + "300, system 0 vs current 0"},
        {"destroyed, its sprite missing", 3, 7, true, kHome, {{1003, 48}}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 0 is kPlanet. The game is not reset between these cases, so each pass must set
        // every field that a case may change.
        game::Stellar& planet = game_->scenario.stellars[0];
        planet.graphic = c.graphic;
        planet.destroyed_graphic = c.destroyed_graphic;
        planet.strength = 100;
        // A negative current strength together with a positive full strength marks the stellar as
        // destroyed.
        planet.current_strength = c.destroyed ? -1 : 100;
        planet.system_index = c.system;
        widths_ = c.widths;
        // Created anew in each pass, so that a fallback logged by an earlier case cannot satisfy
        // this one.
        testkit::LogCapture log;
        EXPECT_EQ(game::Stellar_GetSpriteSpan(*game_, kPlanet, host_.frame_width), c.span);
        if (!c.log.empty()) {
            EXPECT_TRUE(log.Contains(c.log));
        }
    }
    // An id without a record gives 0, not the 150 fallback.
    EXPECT_EQ(game::Stellar_GetSpriteSpan(*game_, kNoRecord, host_.frame_width), 0);
}

}  // namespace
