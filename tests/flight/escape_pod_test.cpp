// The escape pod: who can eject and into what, the hull left behind, the attackers and escorts, the
// running jump that ends, the pod's flight and the rescue, the search for a shipyard, and the
// autosave after the rescue.
#include "flight/escape_pod.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/file_replace.hpp"
#include "pilot/pilot_files.hpp"
#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"
#include "support/temp_install_root.hpp"

namespace {

using game::GameState;
using game::Ship;

constexpr std::int16_t kTern = 0;       // the first class, id 128
// Differs from class 0 on purpose of the checks: the rescue hands out class 0, so the change of
// ship shows.
constexpr std::int16_t kHauler = 1;     // the player's ship
constexpr std::int16_t kDart = 2;       // a bay fighter made for ejecting (flag 0x8000)
constexpr std::int16_t kPod = 767;      // id 0x37f
constexpr std::int16_t kPodOutfit = 0;  // outfit ids 128..
constexpr std::int16_t kAutoEjectOutfit = 1;
constexpr std::int16_t kMapOutfit = 2;  // persistent
constexpr std::int16_t kCargoOutfit = 3;
// The same number is the bank index on the ship, which is why MountBay can use it directly.
constexpr std::int16_t kBay = 12;  // weapon index of the Dart bay
constexpr std::int16_t kHome = 0;  // system indexes
constexpr std::int16_t kNear = 1;
constexpr std::int16_t kFar = 2;
constexpr std::int16_t kDeep = 3;

// The fixture builds four linked systems, a few ship classes and a player in a badly damaged
// Hauler, so one call can eject and a later one can rescue. Some tests replace game_ and call
// SetUp again by hand, so it must fill a new GameState completely and rely on nothing from a
// previous run.
class EscapePodTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& tern = tables.Ship(128 + kTern, "Tern");
        tern.max_shield = 100;
        // Shield and armour maxima differ, so a test can tell which of the two the rescued ship's
        // armour was taken from.
        tern.max_armor = 200;
        tern.max_fuel = 300;
        tern.speed = 400.0f;
        tern.acceleration = 500.0f;
        auto& hauler = tables.Ship(128 + kHauler, "Hauler");
        // The automatic eject depends on this delay: with 30 it waits until the countdown is down
        // to 30.
        hauler.death_delay = 30;
        hauler.max_shield = 80;
        hauler.max_armor = 90;
        hauler.speed = 300.0f;
        auto& dart = tables.Ship(128 + kDart, "Dart");
        dart.flags = 0x8000;
        dart.max_shield = 40;
        dart.max_armor = 60;
        dart.max_fuel = 80;
        dart.speed = 700.0f;
        auto& pod = tables.Ship(128 + kPod, "Escape Pod");
        pod.max_shield = 10;
        pod.max_armor = 20;
        pod.speed = 600.0f;
        pod.acceleration = 300.0f;
        // The pod class brings two crates of its own, so a test can tell the dropped cargo outfit
        // from the new default one.
        pod.default_outfit_ids[0] = 128 + kCargoOutfit;
        pod.default_outfit_counts[0] = 2;
        // Effect kind 11 makes an outfit a pod to eject in, and kind 20 makes the eject automatic;
        // the second is of no use without the first.
        tables.Outfit(128 + kPodOutfit, "Pod").effect_kind_1 = 11;
        tables.Outfit(128 + kAutoEjectOutfit, "Auto eject").effect_kind_1 = 20;
        tables.Outfit(128 + kMapOutfit, "Map").persistent = true;
        tables.Outfit(128 + kCargoOutfit, "Crate");
        auto& bay = tables.Weapon(128 + kBay, "Dart bay");
        // Guidance 99 makes the weapon a bay, and its ammo type then holds a ship class id, here
        // 130 for the Dart.
        bay.guidance = 99;
        bay.ammo_type = 128 + kDart;

        // home - near (no yard) - far (yard); home - deep (yard): one hop wins over the first link.
        auto& home = tables.System(128 + kHome, "Home");
        home.links[0] = 128 + kNear;
        home.links[1] = 128 + kDeep;
        home.stellars[0] = 128;  // the pod's own system: never a rescue
        auto& near = tables.System(128 + kNear, "Near");
        near.links[0] = 128 + kHome;
        near.links[1] = 128 + kFar;
        near.x = 10;
        near.y = 20;
        auto& far = tables.System(128 + kFar, "Far");
        far.stellars[0] = 129;
        far.x = 30;
        far.y = 40;
        auto& deep = tables.System(128 + kDeep, "Deep");
        deep.stellars[0] = 0;  // an empty entry stored as 0
        deep.stellars[1] = 130;
        deep.x = -50;
        deep.y = 60;
        for (std::int16_t id = 128; id <= 130; ++id) {
            auto& stellar = tables.Stellar(id, "Yard " + std::to_string(id));
            stellar.flags = 0x0001 | 0x0008;  // can land, shipyard
            stellar.x = static_cast<std::int16_t>(id * 10);
            stellar.y = -200;
        }
        // No links are written for Far and Deep above, yet the search from Far walks back over
        // Near, so the return links are in place by the time the tables are taken.
        tables.FinishGalaxy();
        game_->scenario = tables.Take();
        // The rescue search passes over a system that is hidden, unknown or unexplored, so all
        // four are opened here and single tests close them again.
        for (std::int16_t s = kHome; s <= kDeep; ++s) {
            auto& system = game_->scenario.systems[static_cast<std::size_t>(s)];
            system.visible = true;
            system.known_on_map = true;
            system.explored_level = 1;
        }
        for (std::int16_t id = 128; id <= 130; ++id) {
            game_->scenario.stellars[static_cast<std::size_t>(id - 128)].present = true;
        }
        // Ties each yard to its system by index: 128 to Home, 129 to Far and 130 to Deep, matching
        // the stellar lists above.
        game_->scenario.stellars[0].system_index = kHome;
        game_->scenario.stellars[1].system_index = kFar;
        game_->scenario.stellars[2].system_index = kDeep;
        // One standing per system, all 0; the search compares these with each yard's minimum, so
        // the list must cover all systems.
        game_->legal_status.assign(game_->scenario.systems.size(), 0);
        game_->random.seed(42);

        Ship& player = *game_->player;
        player = Ship{};
        player.in_use = true;
        player.ship_class_id = kHauler;
        player.current_system_id = kHome;
        player.shield = 0.0f;
        player.armor = 5.0f;
        // A quarter turn points along +x, so a launch at this heading shows in vel_x and leaves
        // vel_y at 0.
        player.heading = static_cast<float>(std::acos(-1.0) / 2.0);  // east
        player.pos_x = 300.0f;
        player.pos_y = 400.0f;
        player.vel_x = 3.0f;
        // -1 means that no pod flight is running, and the respawn step then returns false.
        player.escape_pods_left = -1;
        player.death_countdown = 0.0f;
    }

    // Takes the outfit's index, not its id: index 0 stands for id 128.
    void Hold(std::int16_t outfit, std::int16_t count = 1) { game_->outfit_counts[static_cast<std::size_t>(outfit)] = count; }
    void MountBay() { game_->player->weapon_banks[kBay].mounted = 1; }

    // A healthy Hauler at its class maxima in the player's system. The slot is overwritten first,
    // and the slot number doubles as the ship's instance id.
    Ship& Npc(int slot) {
        Ship& ship = game_->ships[static_cast<std::size_t>(slot)];
        ship = Ship{};
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = kHauler;
        ship.current_system_id = kHome;
        ship.shield = 80.0f;
        ship.armor = 90.0f;
        return ship;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

// Each row asks one ship to eject and checks the answer, the resulting class and the pod's flight
// time. A disabled ship must press the key, a healthy one cannot eject at all, and a dying one
// goes by key or by the automatic outfit.
TEST_F(EscapePodTest, EjectTable) {
    struct Case {
        const char* what;
        bool disabled;      // else dying (automatic) unless `normal`
        bool normal;        // neither: a healthy ship asking
        bool pod;
        bool auto_eject;
        bool bay;
        float countdown;
        bool pressed;
        bool ejects;
        std::int16_t ship_class;
    };
    const std::vector<Case> cases = {
        {"disabled with a pod", true, false, true, false, false, 0, true, true, kPod},
        {"disabled, nothing to eject in", true, false, false, false, false, 0, true, false, kHauler},
        {"disabled, not pressed", true, false, true, false, false, 0, false, false, kHauler},
        {"healthy ship pressing", false, true, true, false, false, 0, true, false, kHauler},
        {"dying, auto at 31 of delay 30", false, false, true, true, false, 31, false, false, kHauler},
        {"dying, auto at 30", false, false, true, true, false, 30, false, true, kPod},
        {"dying, auto without a pod", false, false, false, true, false, 10, false, false, kHauler},
        {"dying, pressed with a pod", false, false, true, false, false, 80, true, true, kPod},
        {"dying, not pressed, no auto", false, false, true, false, false, 10, false, false, kHauler},
        {"disabled, pod and bay: bay first", true, false, true, false, true, 0, true, true, kDart},
        {"disabled, bay alone", true, false, false, false, true, 0, true, true, kDart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An eject changes class, outfits and ships, so each row starts from a new state; SetUp
        // has to follow because the new GameState has no tables.
        game_ = std::make_unique<GameState>();
        SetUp();
        if (c.pod) Hold(kPodOutfit);
        if (c.auto_eject) Hold(kAutoEjectOutfit);
        if (c.bay) MountBay();
        game_->player->death_countdown = c.countdown;
        // A row that is neither disabled nor healthy is a dying ship, the only kind for which the
        // automatic way is open.
        const bool automatic = !c.disabled && !c.normal;
        EXPECT_EQ(game::Player_TryEject(*game_, c.pressed, automatic, c.disabled), c.ejects);
        EXPECT_EQ(game_->player->ship_class_id, c.ship_class);
        EXPECT_EQ(game_->skip_respawn_once, c.ejects);
        // Only a pod starts the 350 steps of flight; a bay fighter keeps -1 and is flown on as the
        // player's ship.
        EXPECT_EQ(game_->player->escape_pods_left, c.ship_class == kPod ? 350 : -1);
    }
}

// With a delay of 100 the automatic eject waits for half of it, so 51 is too early and 50 is
// enough. For the delay of 30 in the table the limit is 30 and not 15, so halving does not hold
// for short delays.
TEST_F(EscapePodTest, AutoEjectAtHalfALongDelay) {
    game_->scenario.ship_classes[kHauler].death_delay = 100;
    Hold(kPodOutfit);
    Hold(kAutoEjectOutfit);
    game_->player->death_countdown = 51.0f;
    EXPECT_FALSE(game::Player_TryEject(*game_, false, true, false));
    game_->player->death_countdown = 50.0f;
    EXPECT_TRUE(game::Player_TryEject(*game_, false, true, false));
}

TEST_F(EscapePodTest, TheHullStaysBehindAndThePodShootsAhead) {
    Hold(kPodOutfit);
    Hold(kMapOutfit, 3);
    Hold(kCargoOutfit, 1);
    Ship& player = *game_->player;
    // Still above the automatic limit of 30, so it is the key press that ejects here.
    player.death_countdown = 40.0f;
    player.death_sequence_started = true;
    player.ionization_points = 7.0f;
    player.primary_target_ship_slot = 5;
    player.weapon_banks[3].mounted = 2;
    ASSERT_TRUE(game::Player_TryEject(*game_, true, true, false));

    // The search starts after slot 0, which stays the player's; the hull is a separate ship placed
    // in a free slot.
    const auto hull = std::find_if(game_->ships.begin() + 1, game_->ships.end(), [](const Ship& s) { return s.in_use; });
    ASSERT_NE(hull, game_->ships.end());
    EXPECT_EQ(hull->ship_class_id, kHauler);
    // The hull keeps its countdown, speed and damage and goes on dying where it was, while the
    // player's own countdown and started flag are cleared below. Otherwise the new pod would
    // inherit the old ship's death.
    EXPECT_EQ(hull->death_countdown, 40.0f);
    EXPECT_EQ(hull->armor, 5.0f);
    EXPECT_EQ(hull->shield, 0.0f);
    EXPECT_EQ(hull->pos_x, 300.0f);
    EXPECT_EQ(hull->vel_x, 3.0f);
    EXPECT_EQ(hull->heading, player.heading);
    EXPECT_EQ(hull->ai_behavior_code, -1);
    EXPECT_EQ(hull->ionization_points, 0.0f);
    // The latch that exempts a ship from failing a mission of goal 2 or 5 when it is lost.
    EXPECT_TRUE(hull->boarded_target_latch);

    EXPECT_EQ(player.ship_class_id, kPod);
    // The pod starts at its class maxima, not with the 5 points of armour left on the old ship.
    EXPECT_EQ(player.shield, 10.0f);
    EXPECT_EQ(player.armor, 20.0f);
    EXPECT_EQ(player.death_countdown, -1.0f);
    EXPECT_FALSE(player.death_sequence_started);
    EXPECT_EQ(player.primary_target_ship_slot, -1);
    EXPECT_EQ(player.active_weapon_bank_slot, -1);
    // The old speed of 3 is replaced, not added to: the result is 6 and not 9.
    EXPECT_NEAR(player.vel_x, 6.0f, 1e-5);  // the pod's top speed 600 / 100, east
    EXPECT_NEAR(player.vel_y, 0.0f, 1e-5);
    // Mounted weapons stay with the old ship; the pod does not take over its banks.
    EXPECT_EQ(player.weapon_banks[3].mounted, 0);
    EXPECT_EQ(game_->outfit_counts[kPodOutfit], 0);
    EXPECT_EQ(game_->outfit_counts[kMapOutfit], 3);    // persistent
    EXPECT_EQ(game_->outfit_counts[kCargoOutfit], 2);  // dropped, then the pod class's default 2
}

// A fighter gets between 0.50 and 0.79 of each class maximum: a shield of 20 to 31.6 from 40, and
// at most 63.2 fuel from 80. The small margin covers float rounding at the upper end.
TEST_F(EscapePodTest, ABayFighterTakesAShareOfItsClassValues) {
    MountBay();
    ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
    const Ship& player = *game_->player;
    EXPECT_EQ(player.ship_class_id, kDart);
    EXPECT_GE(player.shield, 40.0f * 0.5f);
    EXPECT_LE(player.shield, 40.0f * 0.79f + 1e-4f);
    EXPECT_GE(player.armor, 60.0f * 0.5f);
    EXPECT_LE(player.fuel_points, 80.0f * 0.79f + 1e-4f);
    EXPECT_EQ(player.escape_pods_left, -1);
    EXPECT_EQ(game_->status_message_text, " Dart.");  // entry 52 is missing here
    EXPECT_EQ(game_->status_message_color, (game::TeskRgbColor{224, 224, 224}));
    // A fighter is launched like a pod, at its own top speed: 700 / 100.
    EXPECT_NEAR(player.vel_x, 7.0f, 1e-5);
    EXPECT_FALSE(game::Player_RespawnFromEscapePod(*game_, 1.0f)) << "no rescue follows a fighter";
}

// Cutting the class list to 700 entries removes index 767. The eject still succeeds and the flight
// still starts, but with no class to read from, the armour stays at the old ship's 5.
TEST_F(EscapePodTest, AMissingPodClassKeepsTheOldValues) {
    testkit::LogCapture log;
    game_->scenario.ship_classes.resize(700);
    Hold(kPodOutfit);
    ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
    EXPECT_EQ(game_->player->ship_class_id, kPod);
    EXPECT_EQ(game_->player->armor, 5.0f);
    EXPECT_EQ(game_->player->escape_pods_left, 350);
    EXPECT_TRUE(log.Contains("[TODO(decomp)] escape pod ship class 0x37f not in scenario tables; pod stats left unchanged"));
}

TEST_F(EscapePodTest, AttackersAndEscorts) {
    for (const bool bay : {false, true}) {
        SCOPED_TRACE(bay ? "bay fighter" : "pod");
        game_ = std::make_unique<GameState>();
        SetUp();
        if (bay) {
            MountBay();
        } else {
            Hold(kPodOutfit);
        }
        Ship& attacker = Npc(10);
        // The attacker aims at slot 0 with both targets and the bystander at slot 11, so the
        // checks can separate targets that follow the player from those that must not change.
        attacker.ai_state_code = 4;  // attack
        attacker.primary_target_ship_slot = 0;
        attacker.ai_secondary_target_slot = 0;
        Ship& escort = Npc(11);
        escort.squad_leader_ship_slot = 0;
        escort.ai_state_code = 12;  // passive: escorting the player
        Ship& bystander = Npc(12);
        bystander.primary_target_ship_slot = 11;
        ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
        // The hull takes the first free slot.
        const std::int16_t hull = 1;
        // The other ships sit in slots 10 to 12, so slot 1 is the first free one.
        ASSERT_TRUE(game_->ships[1].in_use);
        ASSERT_EQ(game_->ships[1].ai_behavior_code, -1);
        if (bay) {
            // The attackers turn on the hull; escorts stay with a fighter.
            EXPECT_EQ(attacker.primary_target_ship_slot, hull);
            EXPECT_EQ(attacker.ai_secondary_target_slot, hull);
            EXPECT_EQ(escort.squad_leader_ship_slot, 0);
        } else {
            // Attackers lose the player before the threat test: they leave the hull alone.
            EXPECT_EQ(attacker.primary_target_ship_slot, -1);
            // The secondary target still names slot 0 after a pod eject; only the primary one is
            // cleared.
            EXPECT_EQ(attacker.ai_secondary_target_slot, 0);
            EXPECT_EQ(escort.squad_leader_ship_slot, -1);
        }
        EXPECT_EQ(bystander.primary_target_ship_slot, 11);
    }
}

// Sets each part of a jump to a value that differs from its idle one, so a part left running would
// show. The chosen destination is no part of the running jump and survives.
TEST_F(EscapePodTest, AnEjectEndsARunningJump) {
    Hold(kPodOutfit);
    game_->engaging = true;
    game_->jump_phase = 2;
    game_->jump_elapsed_ticks = 40.0f;
    game_->jump_ready = true;
    game_->jump_sound_started = true;
    game_->hyperspace_sound_requested = true;
    game_->jump_out_sound_requested = true;
    game_->destination_system_id = kNear;
    game_->player->hyperspace_jump_timer = 12.0f;
    ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
    EXPECT_FALSE(game_->engaging);
    EXPECT_EQ(game_->jump_phase, 0);
    EXPECT_EQ(game_->jump_elapsed_ticks, 0.0f);
    EXPECT_FALSE(game_->jump_ready);
    EXPECT_FALSE(game_->jump_sound_started);
    EXPECT_FALSE(game_->hyperspace_sound_requested);
    EXPECT_FALSE(game_->jump_out_sound_requested);
    // Dropping the pending requests does not silence a sound already playing, so a stop is asked
    // for as well.
    EXPECT_TRUE(game_->hyperspace_sound_stop_requested);
    EXPECT_EQ(game_->player->hyperspace_jump_timer, -1.0f);  // the jump timer's idle value
    EXPECT_EQ(game_->destination_system_id, kNear);  // the selection stays
}

// The search goes outward by number of hops, so depth decides before link order. It returns a
// stellar id, or -1 when no yard qualifies or the start is not a system index, and the yards of
// the starting system are passed over.
TEST_F(EscapePodTest, TheRescueSearch) {
    // The first link's neighbour has no yard; the yard one hop away on the second link wins over
    // the one two hops away on the first.
    EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, kHome), 130);
    // Without the second link the search goes deeper along the first.
    game_->scenario.systems[kHome].links[1] = -1;
    EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, kHome), 129);
    // From Far, whose own yard never counts: back over Near to Home's yard.
    EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, kFar), 128);
    EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, -1), -1);
    EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, 4000), -1);

    // The legal bar: 32767 never, -32767 always, else at most the player's standing there.
    struct Case {
        std::int16_t minimum;
        std::int16_t legal;
        bool found;
    };
    game_->scenario.systems[kHome].links[1] = 128 + kDeep;
    // Cuts off Near and with it Far's yard, so Deep's yard is the only candidate and a refusal
    // shows as -1 instead of 129.
    game_->scenario.systems[kHome].links[0] = -1;
    for (const Case& c : std::vector<Case>{{32767, 32767, false}, {-32767, -32768, true}, {5, 4, false}, {5, 5, true},
                                           {-100, -100, true}}) {
        SCOPED_TRACE(testing::Message() << c.minimum << " / " << c.legal);
        // The bar belongs to the yard and the standing to its system. A standing of 4 fails a
        // minimum of 5 and 5 passes; 32767 refuses even an equal standing, and -32767 accepts the
        // lower -32768.
        game_->scenario.stellars[2].value_22 = c.minimum;
        game_->legal_status[kDeep] = c.legal;
        EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, kHome), c.found ? 130 : -1);
    }
    game_->scenario.stellars[2].value_22 = 0;
    game_->legal_status[kDeep] = 0;
    // Hidden, unknown or unexplored neighbours do not count.
    for (int k = 0; k < 3; ++k) {
        // Each round closes Deep in one way and leaves the other two open: hidden first, then
        // unknown, then unexplored. Each condition must be enough alone.
        auto& deep = game_->scenario.systems[kDeep];
        deep.visible = k != 0;
        deep.known_on_map = k != 1;
        deep.explored_level = k == 2 ? 0 : 1;
        EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, kHome), -1);
    }
}

// The yard lies 2047 hops from the start, a depth at which one call per hop could exhaust the
// stack. Each system also links back to the one before it, so the search must remember where it
// has been.
TEST_F(EscapePodTest, ALongChainIsSearchedWithoutRecursion) {
    auto& systems = game_->scenario.systems;
    ASSERT_EQ(systems.size(), 2048u);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        auto& system = systems[i];
        system = game::StarSystem{};
        system.visible = true;
        system.known_on_map = true;
        system.explored_level = 1;
        if (i + 1 < systems.size()) {
            // Links hold ids, so the neighbour's index is raised by 128; the checks on i keep the
            // two ends of the chain from pointing outside it.
            system.links[0] = static_cast<std::int16_t>(128 + i + 1);
        }
        if (i > 0) {
            system.links[1] = static_cast<std::int16_t>(128 + i - 1);
        }
    }
    systems.back().stellars[0] = 129;
    EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, 0), 129);
    // With no yard left the search visits the whole chain and must still come to an end, in spite
    // of the links that lead back.
    systems.back().stellars[0] = -1;
    EXPECT_EQ(game::Stellar_FindValidRespawnStellar(*game_, 0), -1);
}

// Flies the pod through all its steps, then replays the rescue's random draws one by one. The
// replay depends on their order, so moving a draw in the rescue code breaks the expected values
// that follow it.
TEST_F(EscapePodTest, ThePodFliesThenTheRescue) {
    testkit::LogCapture log;
    Hold(kPodOutfit);
    Hold(kMapOutfit);
    game_->bins[2] = 9;
    game_->legal_status[kNear] = -500;
    game_->mission_status[4].active = true;
    game_->pilot = "Ann";
    ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
    const game::GameDate before = game_->date;

    Ship& player = *game_->player;
    const float start_x = player.pos_x;
    // Runs the 349 steps before the last, each of which takes one off the counter and leaves the
    // player in the pod.
    for (int step = 1; step < game::kEscapePodSteps; ++step) {
        ASSERT_TRUE(game::Player_RespawnFromEscapePod(*game_, 1.0f));
        ASSERT_EQ(player.escape_pods_left, game::kEscapePodSteps - step);
    }
    // At 6 px a step, 349 steps come to about 2094 px, so the bound of 1000 leaves ample room.
    EXPECT_GT(player.pos_x, start_x + 1000.0f);  // the pod flew east at its top speed
    EXPECT_EQ(player.ship_class_id, kPod);
    EXPECT_FALSE(log.Contains("[INFO] escape-pod respawn: blocking transition (dësc 13999 dialog not reconstructed)"));

    // The last step rescues. The rolls come in order: the arrival roll first.
    std::mt19937 reference = game_->random;
    ASSERT_TRUE(game::Player_RespawnFromEscapePod(*game_, 1.0f));
    // Keeps the top 11 bits of a 32-bit draw, a value from 0 to 2047.
    const std::int16_t arrival = static_cast<std::int16_t>(reference() >> 21);
    EXPECT_EQ(game_->arrival_roll, arrival);
    // At most 1000 missions get a roll; each lies between 1 and 100.
    for (std::size_t i = 0; i < std::min<std::size_t>(game_->scenario.missions.size(), 1000); ++i) {
        EXPECT_EQ(game_->mission_availability_rolls[i], 1 + game::Random_UniformBelow(reference, 100));
    }
    // The two rolls of every class, first all first rolls, then all second; the calendar's store
    // rolls replace them as the days pass, but the day count is drawn after them.
    for (int k = 0; k < 2 * 768; ++k) {
        game::Random_UniformInRange(reference, 1, 100);
    }
    // Gives 15 to 44 days.
    const int expected_days = 15 + game::Random_UniformBelow(reference, 30);

    EXPECT_EQ(player.ship_class_id, kTern);
    // Deep holds the nearest yard that counts, one hop from Home, as the search test shows.
    EXPECT_EQ(player.current_system_id, kDeep);
    EXPECT_EQ(player.pos_x, 50.0f);
    EXPECT_EQ(player.pos_y, 50.0f);
    EXPECT_EQ(player.escape_pods_left, -1);
    EXPECT_EQ(player.death_countdown, -999.0f);
    EXPECT_EQ(player.shield, 100.0f);
    EXPECT_EQ(player.armor, 200.0f);
    EXPECT_EQ(player.fuel_points, 300.0f);
    EXPECT_EQ(game_->starmap_center_x, -50.0f);
    EXPECT_EQ(game_->starmap_center_y, 60.0f);
    // The rescue costs the cargo, the active missions and the legal record; the persistent map is
    // kept.
    EXPECT_EQ(game_->bins[2], 0);
    EXPECT_EQ(game_->outfit_counts[kMapOutfit], 1);
    EXPECT_FALSE(game_->mission_status[4].active);
    EXPECT_EQ(game_->legal_status[kNear], 0);
    EXPECT_EQ(game_->launch_greeting_counter, 32767);
    EXPECT_EQ(game_->route[0], -1);

    int days = 0;
    // Counts by stepping the old date forward until it meets the new one. The limit of 100 ends
    // the loop should the dates never meet, and lies well above the possible 44.
    for (game::GameDate date = before; !(date == game_->date) && days < 100; ++days) {
        game::GameDate_AddOneDay(date);
    }
    EXPECT_EQ(days, expected_days);
    // Only the length of the sample name counts: the class name, a space and four characters,
    // which are checked below to be digits from 1 to 9.
    ASSERT_EQ(player.ship_name.size(), std::string("Tern 1234").size());
    EXPECT_EQ(player.ship_name.substr(0, 5), "Tern ");
    for (const char digit : player.ship_name.substr(5)) {
        EXPECT_GE(digit, '1');
        EXPECT_LE(digit, '9');
    }
    const std::vector<std::string> lines = log.Lines();
    const auto blocking = std::find(lines.begin(), lines.end(),
                                    "[INFO] escape-pod respawn: blocking transition (dësc 13999 dialog not reconstructed)");
    const auto complete = std::find(lines.begin(), lines.end(),
                                    "[INFO] escape-pod respawn complete: system 3, class 0, ' " + player.ship_name + "'");
    ASSERT_NE(blocking, lines.end());
    ASSERT_NE(complete, lines.end());
    // The order matters as well as the presence: the transition is reported before the rescue is
    // complete.
    EXPECT_LT(blocking, complete);
    // The counter is back at -1, so a further call has nothing to do and says so.
    EXPECT_FALSE(game::Player_RespawnFromEscapePod(*game_, 1.0f));
}

// Gives many fields a value that a fresh ship would not have, then calls the reset directly,
// without the flight or the search, so a field the reset forgets shows up by itself.
TEST_F(EscapePodTest, TheResetShipIsAFreshFirstClassShip) {
    Ship& player = *game_->player;
    player.cloak_level = 20.0f;
    player.nav_mode = 2;
    player.government_id = 4;
    player.pers_def_slot = 7;
    player.squad_leader_ship_slot = 3;
    player.animation_frame = 5;
    player.set_index = 2;
    player.set_step_direction = -1;
    player.bank_level = 9.0f;
    player.hit_accumulator = 40.0f;
    player.variation_factor = 1.2f;
    player.jump_origin_system_id = 6;
    player.engine_glow_steps = 24;
    player.weapon_banks[7] = {2, 5, 3.0f, 1};
    game_->route.fill(3);
    game_->junk[4] = 2;
    game_->selected_stellar_id = 129;
    game_->landing_clearance = 750;
    game_->threat_now = true;
    game_->explosions[3] = game::Explosion{1.0f, 2.0f, 4, 2.0f, 5.0f};
    // Restarts the engine so that the reset's first draw is known: 1608637542, which divided by
    // 2^21 gives 767. A draw placed before the arrival roll would change it.
    game_->random.seed(42);

    game::Player_ResetShipForRespawn(*game_);

    EXPECT_EQ(game_->arrival_roll, 767) << "the top 11 bits of the first draw after seed 42";
    EXPECT_EQ(player.ship_class_id, 0);
    EXPECT_EQ(player.pos_x, 50.0f);
    EXPECT_EQ(player.pos_y, 50.0f);
    EXPECT_EQ(player.heading, 0.0f);
    EXPECT_EQ(player.vel_x, 0.0f);
    EXPECT_EQ(player.shield, 100.0f);
    EXPECT_EQ(player.armor, 200.0f);
    EXPECT_EQ(player.fuel_points, 300.0f);
    EXPECT_EQ(player.cloak_level, 0.0f);
    EXPECT_EQ(player.nav_mode, -1);
    EXPECT_EQ(player.current_system_id, 0);
    EXPECT_EQ(player.government_id, -1);
    EXPECT_EQ(player.ai_behavior_code, -1);
    EXPECT_EQ(player.pers_def_slot, -1);
    EXPECT_EQ(player.squad_leader_ship_slot, -1);
    // A finished reset leaves -999 here, not the -1 that a fresh pod gets.
    EXPECT_EQ(player.death_countdown, -999.0f);
    EXPECT_EQ(player.animation_frame, 0);
    EXPECT_EQ(player.set_index, 0);
    EXPECT_EQ(player.set_step_direction, 1);
    EXPECT_EQ(player.bank_level, 0.0f);
    EXPECT_EQ(player.hit_accumulator, 0.0f);
    EXPECT_EQ(player.variation_factor, 1.0f);
    EXPECT_EQ(player.jump_origin_system_id, -1);
    EXPECT_EQ(player.engine_glow_steps, 0);
    EXPECT_EQ(player.weapon_banks[7].mounted, 0);
    EXPECT_EQ(player.weapon_banks[7].ammo, 0);
    EXPECT_EQ(player.weapon_banks[7].cooldown, 0.0f);
    EXPECT_EQ(game_->route[0], -1);
    // The first and last entries stand for the whole route of 32.
    EXPECT_EQ(game_->route[31], -1);
    EXPECT_EQ(game_->junk[4], 0);
    EXPECT_EQ(game_->selected_stellar_id, -1);
    EXPECT_EQ(game_->landing_clearance, -1);
    EXPECT_FALSE(game_->threat_now);
    // A phase of -1 marks the entry as free, so explosions from before the rescue are gone.
    EXPECT_EQ(game_->explosions[3].phase, -1.0f);
    EXPECT_EQ(game_->explosions[3].delay, 0.0f);
    for (const std::int16_t roll : game_->class_availability_rolls) {
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 100);
    }
}

// The first class has a shield maximum of 100 and an armour maximum of 200; with the switch on,
// the rescue test gets 200.
TEST_F(EscapePodTest, WithTheSafeSwitchOffTheArmourIsTheShieldMaximum) {
    game_->safe = false;
    Hold(kPodOutfit);
    ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
    // Skips the flight: with one step left, the next call is the one that rescues.
    game_->player->escape_pods_left = 1;
    ASSERT_TRUE(game::Player_RespawnFromEscapePod(*game_, 1.0f));
    EXPECT_EQ(game_->player->armor, 100.0f);
}

TEST_F(EscapePodTest, NoReachableYardRescuesInSystemZero) {
    for (auto& system : game_->scenario.systems) {
        if (&system != &game_->scenario.systems[kHome]) {
            system.explored_level = 0;
        }
    }
    // Starts away from system 0, so that arriving there is a real change.
    game_->player->current_system_id = kNear;
    Hold(kPodOutfit);
    ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
    game_->player->escape_pods_left = 1;
    ASSERT_TRUE(game::Player_RespawnFromEscapePod(*game_, 1.0f));
    EXPECT_EQ(game_->player->current_system_id, 0);
}

// Adds a temporary install root to the escape pod fixture, so the pilot files written by a rescue
// land there and can be looked up through install_.
class RespawnAutosaveTest : public EscapePodTest {
protected:
    // The fault hook outlives the test that sets it, so it is cleared after each one; otherwise
    // later pilot saves would fail too.
    void TearDown() override { game::File_SetReplaceFaultForTesting({}); }

    // Ejects and rescues in two calls by cutting the flight to its last step. A failed ASSERT
    // leaves only this helper, not the calling test, which goes on.
    void RescueNow() {
        Hold(kPodOutfit);
        ASSERT_TRUE(game::Player_TryEject(*game_, true, false, true));
        game_->player->escape_pods_left = 1;
        ASSERT_TRUE(game::Player_RespawnFromEscapePod(*game_, 1.0f));
    }

    testkit::TempInstallRoot install_;
};

TEST_F(RespawnAutosaveTest, TheAutosaveLoadsBack) {
    game_->pilot = "Ann";
    // The autosave depends on this flag, whatever its name suggests; with it left off, the next
    // test finds no file.
    game_->pilot_speed_bonus_off = true;
    // Gives the rescue system a government with a starting record of 40, so the saved standing can
    // be told from a plain 0.
    game_->scenario.systems[kDeep].government = 3;
    auto& government = game_->scenario.governments.at(3);
    government.loaded = true;
    government.name = "Wardens";
    government.initial_record = 40;
    RescueNow();
    const std::filesystem::path file = install_.Support() / "Pilots" / "Ann.plt";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));

    auto loaded = std::make_unique<GameState>();
    // The loader gets the same tables as the saved game, so ids in the file refer to the same
    // ships and systems.
    loaded->scenario = game_->scenario;
    const int result = game::Pilot_LoadFile(file, *loaded);
    EXPECT_TRUE(result == 0 || result == -46) << result;
    const Ship& player = *loaded->player;
    EXPECT_EQ(player.ship_class_id, kTern);
    EXPECT_EQ(player.current_system_id, kDeep);
    EXPECT_EQ(player.ship_name, game_->player->ship_name);
    EXPECT_EQ(loaded->date, game_->date);
    ASSERT_GT(loaded->legal_status.size(), static_cast<std::size_t>(kDeep));
    EXPECT_EQ(loaded->legal_status[kDeep], 40);
    // The pilot stands at the system's first stellar (130, after the empty entry 0): near its place.
    EXPECT_NEAR(player.pos_x, 1300.0f, 200.0f);
    EXPECT_NEAR(player.pos_y, -200.0f, 200.0f);
}

// Takes away one condition at a time: first the option with a name set, then the name with the
// option on.
TEST_F(RespawnAutosaveTest, NoAutosaveWithoutTheOptionOrAName) {
    game_->pilot = "Ann";
    RescueNow();
    EXPECT_FALSE(std::filesystem::exists(install_.Support() / "Pilots" / "Ann.plt"));
    // The first rescue has already changed the state, so the second half starts over with new
    // tables.
    game_ = std::make_unique<GameState>();
    SetUp();
    game_->pilot_speed_bonus_off = true;
    game_->pilot.clear();
    testkit::LogCapture log;
    RescueNow();
    // An empty name is a normal case: the autosave is left out quietly, without an error in the
    // log.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
    }
}

TEST_F(RespawnAutosaveTest, AnUnwritablePilotOnlyLogs) {
    game_->pilot = "Ann";
    game_->pilot_speed_bonus_off = true;
    // Makes the file replacement fail at its opening step, before the pilot can be written.
    game::File_SetReplaceFaultForTesting([](game::FileReplaceStep step) { return step == game::FileReplaceStep::Open; });
    testkit::LogCapture log;
    RescueNow();
    EXPECT_TRUE(log.Contains("[ERROR] respawn: could not autosave pilot 'Ann'"));
    // The failed save does not undo the rescue: the player still has the new ship.
    EXPECT_EQ(game_->player->ship_class_id, kTern);
}

}  // namespace
