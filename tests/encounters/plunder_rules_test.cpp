// The plunder window's rules, driven with scripted actions, a seeded engine and recording hooks:
// the takes, the panic and its self-destruct check, and the capture with its choice and rename.
#include "encounters/plunder_rules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "encounters/boarding_fixture.hpp"
#include "scenario/game_random.hpp"
#include "support/log_capture.hpp"

namespace {

using testkit::BoardingWorld;

// The action numbers that Plunder_Frame takes and that the log repeats, as in "action 1 (Abort)".
// They are not consecutive: 5 is not used by these tests.
constexpr int kCargo = 2;
constexpr int kCredits = 3;
constexpr int kAmmo = 4;
constexpr int kEnergy = 6;
constexpr int kCapture = 7;
constexpr int kAbort = 1;

// One call of the play_ui_sound hook. The defaulted comparison lets a test compare the whole list
// at once, so a sound that is missing, extra or out of order fails it.
struct Sound {
    int index;
    int priority;
    bool operator==(const Sound&) const = default;
};

// Googletest builds a new fixture for every test, so the inherited world, the session and the
// recorded calls start fresh each time. Inheriting from BoardingWorld makes game, Dude and Class
// usable without a prefix.
class PlunderRulesTest : public ::testing::Test, public BoardingWorld {
protected:
    // The hooks capture this and read choose_own and new_name when they are called, so a test may
    // set those answers after construction. Tests that build a BoardingWorld of their own still
    // pass these hooks and therefore record into this fixture.
    PlunderRulesTest() {
        hooks.play_ui_sound = [this](int index, int priority) { sounds.push_back({index, priority}); };
        hooks.choose_own_ship = [this] {
            ++choices;
            return choose_own;
        };
        hooks.rename = [this](const std::string& prompt, const std::string& initial) {
            prompts.push_back(prompt);
            initials.push_back(initial);
            return new_name;
        };
        hooks.reinstall_hud = [this] { ++hud_installs; };
    }

    // Opens on the boarded hauler, then replaces the offer and panic with the test's.
    void Open(const game::BoardingOffer& offer, int panic) {
        // Opening draws from the game's engine, so a test that needs a known roll has to seed
        // after this call. It must also clear the armed flag of an earlier take:
        // EnergyFillsTheTanks opens the same session four times, and a leftover check could trip
        // before the take.
        ASSERT_TRUE(game::Plunder_Open(session, *game));
        session.offer = offer;
        session.panic = panic;
    }

    void Frame(std::optional<int> action) { game::Plunder_Frame(session, *game, action, hooks); }

    // A seed whose first draw of U(bound) is `value` and, when `second_bound` is given, whose next
    // draw of that bound is not `second_not`.
    static std::uint32_t SeedFor(int bound, int value, int second_bound = 0, int second_not = -1) {
        // Tries seeds upwards from 0 and returns the first that fits. The value must lie in
        // 0..bound-1, or the search never ends. SeedFor(100, 5, 10, 0), for example, gives a
        // capture roll of 5 followed by a draw below 10 that is not 0, so the capture passes
        // without the mishap.
        for (std::uint32_t seed = 0;; ++seed) {
            std::mt19937 ref(seed);
            if (game::Random_UniformBelow(ref, bound) != value) {
                continue;
            }
            // The second draw continues on the same engine, as it does in the game. With
            // second_bound 0 it is skipped, and whatever follows the first draw is left to chance.
            if (second_bound > 0 && game::Random_UniformBelow(ref, second_bound) == second_not) {
                continue;
            }
            return seed;
        }
    }

    game::PlunderSession session;
    game::PlunderHooks hooks;
    std::vector<Sound> sounds;
    int choices = 0;
    bool choose_own = false;
    // While this is empty the rename hook returns no name, which the rules take as a cancelled
    // rename.
    std::optional<std::string> new_name;
    std::vector<std::string> prompts;
    std::vector<std::string> initials;
    int hud_installs = 0;
    testkit::LogCapture log;
};

// Commodity 0 is the one that the status text calls food. The remaining fields keep their
// defaults, so cargo is the take under test.
game::BoardingOffer CargoOffer(std::int16_t tons) {
    game::BoardingOffer offer;
    offer.commodity = 0;
    offer.cargo_tons = tons;
    return offer;
}

game::BoardingOffer CaptureOffer(std::int16_t odds) {
    game::BoardingOffer offer;
    offer.capture_odds = odds;
    return offer;
}

TEST_F(PlunderRulesTest, OpeningDrawsThePanicBeforeTheOffer) {
    Dude().value_4 = 0x0040;
    Class(testkit::kAiTrader).price = 200000;
    game->random.seed(9);
    // A second engine with the same seed replays the draws the window should make. The order
    // matters: panic comes first and lies in 15..40, then the credits, where a draw of 2 gives (2
    // + 5) * 1000 = 7000.
    std::mt19937 ref(9);
    const int panic = 15 + game::Random_UniformBelow(ref, 26);
    const int credits = (game::Random_UniformBelow(ref, 5) + 5) * 1000;
    ASSERT_TRUE(game::Plunder_Open(session, *game));
    EXPECT_EQ(session.panic, panic);
    EXPECT_EQ(session.offer.credits, credits);
    EXPECT_EQ(session.target_slot, testkit::kBoardedSlot);
    // The reason is already set on opening, before anything has happened; the later outcomes
    // overwrite it.
    EXPECT_EQ(session.close_reason, "target lost");
    EXPECT_TRUE(log.Contains(
        "[INFO] board: opening plunder window for slot 5 (Hauler) — cargo(-1)=0x credits=" + std::to_string(credits) +
        " ammo(-1)=0x fuel=0 capture_odds=" + std::to_string(session.offer.capture_odds) +
        "% panic=" + std::to_string(panic)));

    // No target, the player's own slot 0, and 64, which is one past the last ship slot: none of
    // these can be boarded.
    for (const std::int16_t slot : {-1, 0, 64}) {
        game->player->primary_target_ship_slot = slot;
        // Comparing whole engine states shows that a refused opening draws nothing, so the slot
        // has to be checked before the panic is drawn.
        std::mt19937 before = game->random;
        EXPECT_FALSE(game::Plunder_Open(session, *game));
        EXPECT_EQ(game->random, before);
    }
}

TEST_F(PlunderRulesTest, ATakeDoublesThePanicAndTheNextFrameMayTrip) {
    // Rolls 0..80 trip after a panic of 80; the clicked action of that frame is not carried out.
    for (const int roll : {0, 80, 81}) {
        // Each roll needs its own world, because a tripped check destroys the target and a
        // survived one changes the credits.
        BoardingWorld world;
        game::PlunderSession run;
        ASSERT_TRUE(game::Plunder_Open(run, *world.game));
        run.offer = CargoOffer(5);
        run.offer.credits = 4000;
        run.panic = 40;
        // This first take meets no check, since nothing was taken before it. It doubles the panic
        // from 40 to 80 and arms the check for the next frame.
        game::Plunder_Frame(run, *world.game, kCargo, hooks);
        EXPECT_EQ(run.panic, 80);
        EXPECT_TRUE(run.armed);
        EXPECT_EQ(world.game->bins[0], 5);
        EXPECT_EQ(world.game->status_message_text, "You salvaged 5 tons of food from this ship.");
        // Seeding between the two frames makes the panic check the first draw, so the roll is
        // known. The limit is inclusive: 80 against a panic of 80 still trips, 81 survives.
        world.game->random.seed(SeedFor(100, roll));
        const std::int32_t credits = world.game->player->credits;
        game::Plunder_Frame(run, *world.game, kCredits, hooks);
        if (roll <= 80) {
            EXPECT_TRUE(run.result.self_destructed) << roll;
            EXPECT_TRUE(run.closed);
            EXPECT_EQ(run.close_reason, "self-destruct (panic re-roll)");
            EXPECT_EQ(world.game->player->credits, credits) << "the click is not carried out";
            EXPECT_EQ(world.target->armor, 0.0f);
            EXPECT_EQ(world.game->status_message_text, "Oops! You tripped this ship's security self-destruct mechanism.");
            EXPECT_TRUE(log.Contains("[INFO] board: self-destruct tripped — roll " + std::to_string(roll) + " <= panic 80"));
            EXPECT_TRUE(log.Contains("[INFO] board: window closed (self-destruct (panic re-roll))"));
        } else {
            EXPECT_FALSE(run.closed);
            EXPECT_EQ(world.game->player->credits, credits + 4000);
            EXPECT_EQ(run.panic, 100) << "80 x 1.25";
            EXPECT_TRUE(log.Contains("[INFO] board: panic re-roll survived — roll 81 > panic 80"));
            EXPECT_EQ(world.game->status_message_text, "You stole all the 4,000 Credits from this ship.");
        }
    }
}

TEST_F(PlunderRulesTest, AFrameWithoutActionStillChecksAndAbortSkipsTheCheck) {
    Open(CargoOffer(3), 10);
    Frame(kCargo);
    // The take has raised the panic from 10 to 20, so a roll of 50 survives and the window stays
    // open for the frames below.
    game->random.seed(SeedFor(100, 50));
    // The copy is advanced by one draw below 100 after the frame. Equal engines then prove that
    // the frame made that draw and no other.
    std::mt19937 ref = game->random;
    Frame(std::nullopt);  // a missed click or no input: the check is still made
    game::Random_UniformBelow(ref, 100);
    EXPECT_EQ(game->random, ref);
    EXPECT_FALSE(session.armed);
    Frame(std::nullopt);
    EXPECT_EQ(game->random, ref) << "one check per take";

    // A new offer, so that the take succeeds and arms the check again. The abort below is thus
    // tried while a check is still due.
    session.offer = CargoOffer(2);
    Frame(kCargo);
    const std::mt19937 before = game->random;
    sounds.clear();
    Frame(kAbort);
    EXPECT_EQ(game->random, before) << "Abort makes no check";
    EXPECT_TRUE(session.done);
    EXPECT_FALSE(session.closed) << "it closes at the top of the next frame";
    // Rolls start at 0 and trip when they are at most the panic, so no roll can trip against -1.
    EXPECT_EQ(session.panic, -1);
    EXPECT_EQ(session.close_reason, "abort");
    EXPECT_EQ(sounds, (std::vector<Sound>{{2, 1}}));
    EXPECT_TRUE(log.Contains("[INFO] board: action 1 (Abort) armed=true"));
}

TEST_F(PlunderRulesTest, EmptyTakesAreDenied) {
    struct Row {
        int action;
        const char* line;
    };
    game::BoardingOffer empty;
    // The other fields already stand for "nothing offered" by default; the credits are set to 0
    // explicitly.
    empty.credits = 0;
    Open(empty, 30);
    for (const Row row : {Row{kCargo, "[INFO] board: cargo clicked with no offer — denial beep"},
                          Row{kCredits, "[INFO] board: credits clicked with no offer — denial beep"},
                          Row{kAmmo, "[INFO] board: ammo clicked with no offer — denial beep"},
                          Row{kEnergy, "[INFO] board: energy clicked with no offer — denial beep"}}) {
        sounds.clear();
        // A denied click must neither draw nor arm. If it armed, the next row's frame would make a
        // check and the engines would differ.
        const std::mt19937 before = game->random;
        Frame(row.action);
        EXPECT_TRUE(log.Contains(row.line)) << row.line;
        EXPECT_EQ(sounds, (std::vector<Sound>{{3, 1}})) << row.line;
        EXPECT_EQ(session.panic, 30);
        EXPECT_FALSE(session.armed);
        EXPECT_EQ(game->random, before);
    }
    // Ammunition offered but no outfit supplies it: denied as well.
    session.offer.ammo_weapon = static_cast<std::int16_t>(testkit::kAiMissile);
    session.offer.ammo_count = 4;
    Frame(kAmmo);
    EXPECT_EQ(session.panic, 30);
}

TEST_F(PlunderRulesTest, CargoThatDoesNotFitStaysOffered) {
    game->bins[1] = 30;  // the 30-ton hold is full
    Open(CargoOffer(6), 20);
    Frame(kCargo);
    EXPECT_TRUE(log.Contains("[INFO] board: cargo 0t did not fit (free 0/30); left behind"));
    EXPECT_EQ(game->status_message_text, "You couldn't store any of the cargo, so you left it.");
    EXPECT_EQ(session.offer.commodity, 0) << "the offer stays";
    // Trying is what costs: the panic doubles from 20 to 40 and the check is armed although not a
    // single ton was stored.
    EXPECT_EQ(session.panic, 40);
    EXPECT_TRUE(session.armed);
    EXPECT_EQ(game->bins[0], 0);

    game->bins[1] = 29;  // one ton free: one ton taken
    session.offer = CargoOffer(6);
    // Disarmed by hand, because the frame would otherwise first roll against the panic of 40 and
    // might destroy the ship before the cargo is taken.
    session.armed = false;
    Frame(kCargo);
    EXPECT_EQ(game->bins[0], 1);
    EXPECT_EQ(game->status_message_text, "You salvaged 1 ton of food from this ship.");
}

TEST_F(PlunderRulesTest, AmmunitionStopsAtTheLaunchersCapacity) {
    MountMissileLauncher();  // one launcher of 12 rounds
    game::BoardingOffer offer;
    offer.ammo_weapon = static_cast<std::int16_t>(testkit::kAiMissile);
    offer.ammo_count = 20;
    Open(offer, 10);
    // The rounds are counted twice, as outfits and in the weapon bank, and both counts must stay
    // equal. Starting at 2 of 12, there is room for 10 of the 20 offered, and both end at 12.
    game->outfit_counts[testkit::kMissileRacks] = 2;
    game->player->weapon_banks[static_cast<std::size_t>(testkit::kAiMissile)].ammo = 2;
    Frame(kAmmo);
    EXPECT_EQ(game->player->weapon_banks[static_cast<std::size_t>(testkit::kAiMissile)].ammo, 12);
    EXPECT_EQ(game->outfit_counts[testkit::kMissileRacks], 12);
    EXPECT_EQ(game->status_message_text, "You salvaged 10 missiles from this ship.");
    EXPECT_TRUE(log.Contains("[INFO] board: ammo transferred 10 of 20; panic now 20"));
    EXPECT_EQ(session.offer.ammo_weapon, -1);

    // Full racks: nothing taken, the offer is used up anyway.
    session.offer = offer;
    // Disarmed again so that the second take is reached whatever the engine would roll.
    session.armed = false;
    Frame(kAmmo);
    EXPECT_EQ(game->status_message_text, "couldn't store any ammo.");
    EXPECT_EQ(session.offer.ammo_count, 0);
    EXPECT_EQ(session.panic, 40);
}

TEST_F(PlunderRulesTest, EnergyFillsTheTanks) {
    game->fuel_capacity = 300.0f;
    struct Row {
        float fuel_before;
        std::int16_t offered;
        float fuel_after;
        const char* text;
    };
    // Fuel is taken in whole units. From 280.5 there is room for 19.5, so 19 are taken and the
    // tanks stop at 299.5, which is why that row reports an amount and not full tanks. From 250
    // the 50 units fit exactly and the text changes.
    for (const Row row : {Row{300.0f, 50, 300.0f, "Your fuel tanks are already full."},
                          Row{100.0f, 50, 150.0f, "You took 50 fuel."},
                          Row{280.5f, 50, 299.5f, "You took 19 fuel."},
                          Row{250.0f, 50, 300.0f, "Your fuel tanks are now full."}}) {
        game::BoardingOffer offer;
        offer.fuel = row.offered;
        Open(offer, 20);
        game->player->fuel_points = row.fuel_before;
        Frame(kEnergy);
        EXPECT_FLOAT_EQ(game->player->fuel_points, row.fuel_after);
        EXPECT_EQ(game->status_message_text, row.text);
        EXPECT_EQ(session.panic, 30) << "x 1.5 also with full tanks";
        EXPECT_EQ(session.offer.fuel, 0);
    }
}

TEST_F(PlunderRulesTest, CaptureRollAgainstTheOdds) {
    struct Row {
        int roll;
        bool captured;
    };
    for (const Row row : {Row{75, true}, Row{76, false}}) {
        BoardingWorld world;
        game::PlunderSession run;
        ASSERT_TRUE(game::Plunder_Open(run, *world.game));
        run.offer = CaptureOffer(75);
        // Rolls up to and including the odds succeed: 75 captures, 76 does not. Excluding 0 from
        // the second draw keeps the mishap of a passed roll out of this test.
        world.game->random.seed(SeedFor(100, row.roll, 10, 0));
        // The hooks record into the fixture, which outlives the row's world, so the records are
        // emptied for each row.
        sounds.clear();
        choices = 0;
        game::Plunder_Frame(run, *world.game, kCapture, hooks);
        EXPECT_TRUE(run.done);
        EXPECT_TRUE(log.Contains("[INFO] board: capture roll " + std::to_string(row.roll) + " vs odds 75"));
        if (row.captured) {
            EXPECT_TRUE(run.result.captured_as_escort);
            EXPECT_EQ(run.close_reason, "target captured as escort");
            EXPECT_EQ(choices, 1) << "the player's class has a crew: the choice is asked";
            const game::Ship& ship = *world.target;
            EXPECT_EQ(ship.squad_leader_ship_slot, 0);
            EXPECT_EQ(ship.ai_behavior_code, game::AiCode(game::AiBehavior::Escort));
            EXPECT_EQ(ship.government_id, -1);
            EXPECT_FLOAT_EQ(ship.armor, 150.0f);
            EXPECT_TRUE(ship.boarded_target_latch);
            EXPECT_EQ(world.game->status_message_text, "You assigned this ship to your fleet of escorts.");
            EXPECT_EQ(sounds, (std::vector<Sound>{{2, 1}}));
        } else {
            EXPECT_TRUE(run.result.capture_failed);
            EXPECT_EQ(run.close_reason, "capture roll failed");
            EXPECT_EQ(world.game->status_message_text, "Your attempt to capture this ship was unsuccessful.");
            EXPECT_EQ(sounds, (std::vector<Sound>{{3, 1}}));
            EXPECT_EQ(world.target->squad_leader_ship_slot, -1);
        }
    }
}

TEST_F(PlunderRulesTest, CaptureMishapAndProtectedGovernments) {
    Open(CaptureOffer(75), 10);
    // A passed roll, then U(10) = 0.
    std::uint32_t seed = 0;
    // SeedFor cannot express this search: it fixes the first roll and rules out a second value,
    // while the mishap needs any passing roll and a second draw of exactly 0.
    for (;; ++seed) {
        std::mt19937 ref(seed);
        if (game::Random_UniformBelow(ref, 100) <= 75 && game::Random_UniformBelow(ref, 10) == 0) {
            break;
        }
    }
    game->random.seed(seed);
    Frame(kCapture);
    EXPECT_TRUE(session.result.self_destructed);
    EXPECT_EQ(session.close_reason, "capture Oops self-destruct");
    EXPECT_TRUE(log.Contains("[INFO] board: capture Oops roll hit — self-destruct"));

    BoardingWorld world;
    world.game->scenario.governments[static_cast<std::size_t>(testkit::kAiMilitia)].flags_primary = 0x0800;
    game::PlunderSession run;
    ASSERT_TRUE(game::Plunder_Open(run, *world.game));
    run.offer = CaptureOffer(75);
    // Roll 0 is the lowest there is and would pass any odds from 0 up. That it fails shows that
    // the government's flag lowered the odds to -1, whatever the offer says.
    world.game->random.seed(SeedFor(100, 0));
    game::Plunder_Frame(run, *world.game, kCapture, hooks);
    EXPECT_TRUE(run.result.capture_failed);
    EXPECT_TRUE(log.Contains("[INFO] board: capture roll 0 vs odds -1 (auto-fail)"));
}

TEST_F(PlunderRulesTest, TheEscortCapKeepsTheWindowOpen) {
    // Slots 10 to 15 hold six escorts, which is the cap.
    for (std::int16_t slot = 10; slot < 16; ++slot) {
        AddEscort(slot, testkit::kAiTrader);
    }
    Open(CaptureOffer(75), 10);
    // The roll of 10 passes the odds and the mishap is ruled out, so the cap alone stops the
    // capture. The player is not asked anything before the cap is checked.
    game->random.seed(SeedFor(100, 10, 10, 0));
    Frame(kCapture);
    EXPECT_FALSE(session.done);
    EXPECT_FALSE(session.closed);
    EXPECT_EQ(sounds, (std::vector<Sound>{{2, 1}, {3, 1}}));
    EXPECT_TRUE(log.Contains("[INFO] board: capture blocked by the escort cap"));
    EXPECT_EQ(game->status_message_text, "You already have the maximum possible number of escorts.");
    EXPECT_EQ(session.offer.capture_odds, 75) << "the button stays enabled";
    EXPECT_EQ(choices, 0);
}

TEST_F(PlunderRulesTest, APlayerClassWithoutCrewCapturesAsEscortWithoutAsking) {
    Class(testkit::kAiPlayerHull).crew = 0;
    // With this answer a question would lead to a capture as the player's own ship, so the escort
    // result confirms that none was asked.
    choose_own = true;
    Open(CaptureOffer(75), 10);
    game->random.seed(SeedFor(100, 5, 10, 0));
    Frame(kCapture);
    EXPECT_EQ(choices, 0);
    EXPECT_TRUE(session.result.captured_as_escort);
}

TEST_F(PlunderRulesTest, CaptureAsOwnShipAsksForAName) {
    Class(testkit::kAiTrader).name = "Hauler";
    choose_own = true;

    // Cancelled: the window closes and nothing is captured.
    Open(CaptureOffer(75), 10);
    const std::uint32_t seed = SeedFor(100, 5, 10, 0);
    game->random.seed(seed);
    // The proposed name comes from the same engine after the capture roll and the mishap draw.
    // Both must be replayed first, or the digits would not match.
    std::mt19937 ref(seed);
    game::Random_UniformBelow(ref, 100);
    game::Random_UniformBelow(ref, 10);
    std::string proposal = "Hauler ";
    // Three digits from 1 to 9, never 0: draws of 0, 4 and 8 would give "Hauler 159".
    for (int k = 0; k < 3; ++k) {
        proposal += static_cast<char>('1' + game::Random_UniformBelow(ref, 9));
    }
    Frame(kCapture);
    EXPECT_EQ(initials, (std::vector<std::string>{proposal}));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Now rename this captured ship:"}));
    EXPECT_TRUE(session.closed);
    EXPECT_EQ(session.close_reason, "capture rename canceled");
    EXPECT_EQ(game->status_message_text, "You decided not to capture this ship after all.");
    EXPECT_EQ(game->player->ship_name, "Wanderer");
    EXPECT_EQ(session.result, game::BoardingWindowResult{});

    // Named: the hull becomes the player's ship.
    new_name = "Comet";
    // The same world can be used again because the cancelled attempt left the target and the
    // player unchanged. The same seed repeats the passed roll.
    Open(CaptureOffer(75), 10);
    game->random.seed(seed);
    Frame(kCapture);
    EXPECT_TRUE(session.result.captured_as_player_ship);
    EXPECT_EQ(session.close_reason, "target captured as player ship");
    EXPECT_EQ(game->player->ship_name, "Comet");
    EXPECT_EQ(game->player->ship_class_id, testkit::kAiTrader);
    EXPECT_EQ(hud_installs, 1);
    // The hull has changed, so the figures worked out for the old one no longer count as valid.
    EXPECT_FALSE(game->player_stats_valid);
}

TEST_F(PlunderRulesTest, ACaptureWithoutRoomForTheOldHullKeepsTheOldName) {
    choose_own = true;
    new_name = "Comet";
    // Fills every slot but the player's and the target's, so the old hull finds no slot to go on
    // as an escort.
    for (std::int16_t slot = 1; slot < 64; ++slot) {
        if (slot != testkit::kBoardedSlot) {
            testkit::PlaceAiShip(*game, slot, testkit::kAiFighter, testkit::kAiNavy, 500.0f, 500.0f);
        }
    }
    Open(CaptureOffer(75), 10);
    game->random.seed(SeedFor(100, 5, 10, 0));
    Frame(kCapture);
    EXPECT_FALSE(session.result.captured_as_player_ship);
    EXPECT_EQ(session.close_reason, "capture could not allocate escort slot");
    // The rename hook did answer "Comet". The new name must not stick when the exchange of hulls
    // fails.
    EXPECT_EQ(game->player->ship_name, "Wanderer");
    EXPECT_EQ(game->player->ship_class_id, testkit::kAiPlayerHull);
    EXPECT_TRUE(session.closed);
}

}  // namespace
