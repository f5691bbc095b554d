// Granting outfits, the state derived from the held outfits, bay fighters and contribute bits.
#include "scenario/player_outfits.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// These are table indexes, not ids; the builder calls add 128 to them, and class numbers such as
// 130 are a separate numbering.
constexpr std::int16_t kClass = 0;         // the player's: cargo 10
constexpr std::int16_t kFighterClass = 6;  // armour 50
constexpr std::int16_t kCore = 0;          // class 130, allied with class 131
constexpr std::int16_t kAlly = 1;          // class 131 (and 150)
constexpr std::int16_t kEnemy = 2;         // class 132

// Outfit indexes.
constexpr int kLocalMap = 0;
constexpr int kFreeMap = 1;
constexpr int kGuildMap = 2;
constexpr int kPaint = 3;
constexpr int kPaintedMap = 4;
constexpr int kPardon = 5;
constexpr int kFullPardon = 6;
constexpr int kWidget = 7;
constexpr int kBlankMap = 8;
constexpr int kFighters = 9;
constexpr int kScrambler = 10;
constexpr int kBomb = 11;
constexpr int kBlast = 12;
constexpr int kScoop = 13;
constexpr int kContraband = 14;
constexpr int kFighterBay = 4;  // weapon index

// Fills the numbered effect fields from the first pair on and leaves the remaining ones as the
// builder made them. An outfit has four pairs and k is not checked, so a list may hold four at
// most.
void SetPairs(game::Outfit& outfit, std::initializer_list<std::pair<std::int16_t, std::int16_t>> pairs) {
    // The pairs are separate named fields, so arrays of pointers to them let the loop address them
    // by position.
    std::array<std::int16_t*, 4> kinds = {&outfit.effect_kind_1, &outfit.effect_kind_2, &outfit.effect_kind_3,
                                          &outfit.effect_kind_4};
    std::array<std::int16_t*, 4> values = {&outfit.effect_value_1, &outfit.effect_value_2, &outfit.effect_value_3,
                                           &outfit.effect_value_4};
    std::size_t k = 0;
    for (const auto& [kind, value] : pairs) {
        *kinds[k] = kind;
        *values[k] = value;
        ++k;
    }
}

// Systems 0..5 in a line; 0..2 of Core, 3 and 5 independent (5 inhabited), 4 of the ally.
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    tables.Ship(128 + kClass, "Courier").cargo_space = 10;
    tables.Ship(128 + kFighterClass, "Wasp").max_armor = 50;
    auto& core = tables.Government(128 + kCore, "Core");
    core.class_ids = {130, -1, -1, -1};
    core.ally_ids = {131, -1, -1, -1};
    // Class 150 belongs to Ally alone, which lets the guild map pick out system 4 without touching
    // Core's systems.
    tables.Government(128 + kAlly, "Ally").class_ids = {131, 150, -1, -1};
    tables.Government(128 + kEnemy, "Enemy").class_ids = {132, -1, -1, -1};
    const std::int16_t governments[] = {kCore, kCore, kCore, -1, kAlly, -1};
    for (int i = 0; i < 6; ++i) {
        game::StarSystem& system = tables.System(static_cast<std::int16_t>(128 + i));
        system.x = static_cast<std::int16_t>(10 * i);
        system.government = governments[i];
        // The links hold ids of the neighbours: system 2 (id 130) gets 127 + 2 = 129 and 129 + 2 =
        // 131. The two ends of the line have a single link.
        if (i > 0) {
            system.links[0] = static_cast<std::int16_t>(127 + i);
        }
        if (i < 5) {
            system.links[1] = static_cast<std::int16_t>(129 + i);
        }
    }
    // System 5 gets the sole stellar. System 3 is independent too but has none, so it must stay
    // off the map of independent inhabited systems.
    tables.Tables().systems[5].stellars[0] = 200;
    tables.Stellar(200, "Haven");
    tables.FinishGalaxy();

    const auto outfit = [&](int index, const char* name,
                            std::initializer_list<std::pair<std::int16_t, std::int16_t>> pairs) -> game::Outfit& {
        game::Outfit& record = tables.Outfit(static_cast<std::int16_t>(128 + index), name);
        // The limit that the "at its limit" row of the grant test reaches with a count of 3.
        record.max_count = 3;
        SetPairs(record, pairs);
        return record;
    };
    outfit(kLocalMap, "Local map", {{16, 3}});
    outfit(kFreeMap, "Free map", {{16, -1}});
    // The value is -1000 less the class number, so -1150 asks for the systems of class 150.
    outfit(kGuildMap, "Guild map", {{16, -1150}});
    // The colour packs five bits each of red, green and blue: 0x7C1F gives 31, 0, 31, and 0x03E0
    // below gives 0, 31, 0.
    outfit(kPaint, "Paint", {{43, 0x7C1F}});
    outfit(kPaintedMap, "Painted map", {{43, 0x03E0}, {16, 0}});
    outfit(kPardon, "Pardon", {{21, kCore}});
    outfit(kFullPardon, "Full pardon", {{21, -1}});
    outfit(kWidget, "Widget", {});
    outfit(kBlankMap, "Blank map", {{16, 0}});
    outfit(kFighters, "Fighters", {{3, kFighterBay}});
    // The value is a government class number, here Core's 130, not a government index as in the
    // pardon.
    outfit(kScrambler, "Scrambler", {{48, 130}});
    outfit(kBomb, "Bomb", {{47, 1}});
    outfit(kBlast, "Blast", {{50, 1}});
    outfit(kScoop, "Scoop", {{31, 1}});
    outfit(kContraband, "Contraband", {}).value_1006 = 0x0004;
    game::Weapon& bay = tables.Weapon(128 + kFighterBay, "Fighter bay");
    // This guidance value is what makes the weapon a bay. The gun below names the same fighter
    // class as its ammunition but lacks it, so its rounds must not count as fighters.
    bay.guidance = 99;
    bay.ammo_type = 128 + kFighterClass;
    tables.Weapon(128 + 5, "Gun").ammo_type = 128 + kFighterClass;

    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->player->ship_class_id = kClass;
    game->player->in_use = true;
    // One record per system. The positive 7 in system 1 shows that a pardon lifts negative records
    // and leaves good ones as they are.
    game->legal_status = {-5, 7, -3, -4, -2, -1};
    return game;
}

// Reads back the six systems that MakeGame defines, in line order, so a row can state the whole
// map as one list.
std::vector<std::int16_t> Levels(const GameState& game) {
    std::vector<std::int16_t> levels;
    for (int i = 0; i < 6; ++i) {
        levels.push_back(game.scenario.systems[static_cast<std::size_t>(i)].explored_level);
    }
    return levels;
}

// An outfit with a map, paint or pardon effect acts at once and is not kept: the call returns true
// and the count stays 0. Another outfit returns false and goes up by one until max_count stops it.
TEST(GrantOutfitTest, OneTimeOutfitsAndHeldOnes) {
    struct Case {
        const char* name;
        int index;
        std::function<void(GameState&)> setup;
        bool one_time;
        std::int16_t count_after;
        std::vector<std::int16_t> levels;
        // The first flag goes with a map effect, even one that reveals nothing, and the second
        // with a pardon.
        std::array<bool, 2> grant_flags;
        std::array<std::uint16_t, 3> tint;
        std::vector<std::int16_t> records;
    };
    const auto none = [](GameState&) {};
    const std::vector<std::int16_t> unexplored = {0, 0, 0, 0, 0, 0};
    const std::vector<std::int16_t> records = {-5, 7, -3, -4, -2, -1};
    // The local map counts jumps from system 0, so three jumps mark systems 0 to 3 and leave 4 and
    // 5. The pardon from Core touches its systems 0 to 2: -5 and -3 become 0, 7 stays, and the
    // independent and allied systems keep their records. The full pardon zeroes the negative
    // records everywhere.
    const std::vector<Case> cases = {
        {"a map of three jumps", kLocalMap, none, true, 0, {2, 2, 2, 2, 0, 0}, {true, false}, {0, 0, 0}, records},
        {"a map of the independent inhabited systems",
         kFreeMap,
         none,
         true,
         0,
         {0, 0, 0, 0, 0, 2},
         {true, false},
         {0, 0, 0},
         records},
        {"a map of the systems of a class",
         kGuildMap,
         none,
         true,
         0,
         {0, 0, 0, 0, 2, 0},
         {true, false},
         {0, 0, 0},
         records},
        {"a map of nothing", kBlankMap, none, true, 0, unexplored, {true, false}, {0, 0, 0}, records},
        {"paint", kPaint, none, true, 0, unexplored, {false, false}, {31, 0, 31}, records},
        {"paint with a map", kPaintedMap, none, true, 0, unexplored, {true, false}, {0, 31, 0}, records},
        {"a pardon from one government",
         kPardon,
         none,
         true,
         0,
         unexplored,
         {false, true},
         {0, 0, 0},
         {0, 7, 0, -4, -2, -1}},
        {"a pardon from all", kFullPardon, none, true, 0, unexplored, {false, true}, {0, 0, 0}, {0, 7, 0, 0, 0, 0}},
        {"an outfit below its limit",
         kWidget,
         [](GameState& g) { g.outfit_counts[kWidget] = 1; },
         false,
         2,
         unexplored,
         {false, false},
         {0, 0, 0},
         records},
        {"an outfit at its limit",
         kWidget,
         [](GameState& g) { g.outfit_counts[kWidget] = 3; },
         false,
         3,
         unexplored,
         {false, false},
         {0, 0, 0},
         records},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        c.setup(*game);
        // Set by hand so that a recompute, which clears it, can be told from a grant that skipped
        // the recompute.
        game->player_stats_valid = true;
        EXPECT_EQ(game::Player_GrantOutfit(*game, c.index), c.one_time);
        EXPECT_EQ(game->outfit_counts[static_cast<std::size_t>(c.index)], c.count_after);
        EXPECT_EQ(Levels(*game), c.levels);
        EXPECT_EQ(game->outfit_grant_flags, c.grant_flags);
        EXPECT_EQ(game->player_tint, c.tint);
        EXPECT_EQ(game->legal_status, c.records);
        // Only an outfit that entered the holds recomputes the derived state.
        const bool added = !c.one_time && c.count_after != 3;
        EXPECT_EQ(game->player_stats_valid, !added);
    }
}

// The indexes just outside both ends, -1 and 512, and one well past the end are refused with false
// instead of being used on the tables.
TEST(GrantOutfitTest, IndexesOutsideTheTable) {
    const auto game = MakeGame();
    EXPECT_FALSE(game::Player_GrantOutfit(*game, -1));
    EXPECT_FALSE(game::Player_GrantOutfit(*game, 512));
    EXPECT_FALSE(game::Player_GrantOutfit(*game, 600));
}

// A load above capacity is scaled down by capacity over load with the fractions cut off, so the
// result may end up below capacity: 10 and 5 tons in a hold of 10 become 6 and 3, nine in all.
TEST(RecomputeOutfitEffectsTest, OverfullHoldsShrink) {
    struct Case {
        std::array<std::int16_t, 6> bins;
        std::int16_t junk;
        std::int16_t extra_cargo;  // of one held outfit
        std::array<std::int16_t, 6> expected_bins;
        std::int16_t expected_junk;
    };
    // In the last row the capacity is 10 - 100 = -90, so the scaling factor is negative. It turns
    // -30000 into a large positive number, which is held at 32767 instead of wrapping, and turns
    // the 1 negative, which is stored as 0.
    const std::vector<Case> cases = {
        {{10, 5, 0, 0, 0, 0}, 0, 0, {6, 3, 0, 0, 0, 0}, 0},   // trunc(10 x 10/15), trunc(5 x 10/15)
        {{4, 6, 0, 0, 0, 0}, 0, 0, {4, 6, 0, 0, 0, 0}, 0},    // they fit
        {{-3, 4, 0, 0, 0, 0}, -2, 0, {0, 4, 0, 0, 0, 0}, 0},  // nothing negative is kept
        // Damaged data: a negative capacity turns a negative hold far past the 16-bit range.
        {{-30000, 1, 0, 0, 0, 0}, 0, -100, {32767, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const auto game = MakeGame();
        // Effect kind 2 adds its value to the hold. With the value 0 of the first three rows the
        // capacity is the class's own 10.
        game->scenario.outfits[kWidget].effect_kind_1 = 2;
        game->scenario.outfits[kWidget].effect_value_1 = c.extra_cargo;
        game->outfit_counts[kWidget] = 1;
        game->bins = c.bins;
        game->junk[7] = c.junk;
        game::Player_RecomputeOutfitEffects(*game);
        EXPECT_EQ(game->bins, c.expected_bins);
        EXPECT_EQ(game->junk[7], c.expected_junk);
    }
}

// Core is matched by its class 130. Ally stays unmarked although Core counts it as an ally, so the
// effect does not spread along alliances.
TEST(RecomputeOutfitEffectsTest, ScramblersFollowTheHeldOutfits) {
    const auto game = MakeGame();
    game->outfit_counts[kScrambler] = 1;
    game::Player_RecomputeOutfitEffects(*game);
    EXPECT_TRUE(game->scenario.governments[kCore].iff_scrambler_active);
    EXPECT_FALSE(game->scenario.governments[kAlly].iff_scrambler_active);
    // The flag has to go out again, so the recompute must rebuild it from the held outfits and not
    // merely add to it.
    game->outfit_counts[kScrambler] = 0;  // the last one sold
    game::Player_RecomputeOutfitEffects(*game);
    EXPECT_FALSE(game->scenario.governments[kCore].iff_scrambler_active);
    // Unused class_ids entries also hold -1, so a plain comparison would match governments through
    // their empty slots; the value must match none.
    game->scenario.outfits[kScrambler].effect_value_1 = -1;
    game->outfit_counts[kScrambler] = 1;
    game::Player_RecomputeOutfitEffects(*game);
    for (const game::Government& government : game->scenario.governments) {
        EXPECT_FALSE(government.iff_scrambler_active);
    }
}

// The mode lands in bomb_timer: 0 without a bomb, 1 for a bomb, 2 for a blast, and the bomb wins
// when both are held. The countdown goes into the first timed value.
TEST(RecomputeOutfitEffectsTest, BombsDrawTheirCountdown) {
    struct Case {
        const char* name;
        std::vector<int> held;
        std::int16_t mode;
    };
    const std::vector<Case> cases = {
        {"no bomb", {}, 0},
        {"a bomb", {kBomb}, 1},
        {"a timed blast", {kBlast}, 2},
        {"both", {kBomb, kBlast}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        game->random.seed(1234);
        game->player_timed_values = {42.0f, 5.0f};
        // A mode left over from earlier; the row without a bomb must bring it back to 0.
        game->bomb_timer = 2;
        for (const int index : c.held) {
            game->outfit_counts[static_cast<std::size_t>(index)] = 1;
        }
        // A copy of the generator predicts the draw without advancing the game's own.
        std::mt19937 expected = game->random;
        // Without a bomb nothing is drawn and the 42 set above must survive.
        const float draw = c.mode != 0 ? static_cast<float>(game::Random_UniformBelow(expected, 100)) : 42.0f;
        game::Player_RecomputeOutfitEffects(*game);
        EXPECT_EQ(game->bomb_timer, c.mode);
        EXPECT_EQ(game->player_timed_values[0], draw);
        EXPECT_EQ(game->player_timed_values[1], -1.0f);  // the armour-regeneration hold-off
        // Equal states prove how many numbers were used: one with a bomb or blast, still one with
        // both, and none without. An extra draw would shift later random results.
        EXPECT_TRUE(game->random == expected);
    }
}

// A privilege covers the rank's own government and those that name its class as an ally. Ally has
// class 131, which Core lists, so a rank from Ally covers Core as well, while one from Enemy
// covers Enemy alone. The rank must be both held and loaded, and government -1 grants nothing.
TEST(RecomputeOutfitEffectsTest, RankPrivilegesReachTheAllies) {
    struct Case {
        const char* name;
        std::int16_t flags;
        bool held;
        bool loaded;
        std::int16_t government;
        std::array<bool, 3> no_attack;  // Core, Ally, Enemy
        std::array<bool, 3> always_land;
    };
    const std::vector<Case> cases = {
        {"no attack", 0x0100, true, true, kAlly, {true, true, false}, {false, false, false}},
        {"always land", 0x0200, true, true, kAlly, {false, false, false}, {true, true, false}},
        {"both, from the enemy", 0x0300, true, true, kEnemy, {false, false, true}, {false, false, true}},
        {"not held", 0x0300, false, true, kAlly, {false, false, false}, {false, false, false}},
        {"not loaded", 0x0300, true, false, kAlly, {false, false, false}, {false, false, false}},
        {"no government", 0x0300, true, true, -1, {false, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        // A privilege from an earlier state: in the rows where Enemy grants nothing, it must be
        // gone after the recompute.
        game->scenario.governments[kEnemy].rank_no_auto_attack = true;  // cleared first
        game::Rank& rank = game->scenario.ranks[4];
        rank.flags = c.flags;
        rank.held = c.held;
        rank.loaded = c.loaded;
        rank.government = c.government;
        game::Player_RecomputeOutfitEffects(*game);
        for (std::size_t g = 0; g < 3; ++g) {
            EXPECT_EQ(game->scenario.governments[g].rank_no_auto_attack, c.no_attack[g]) << "government " << g;
            EXPECT_EQ(game->scenario.governments[g].rank_always_land, c.always_land[g]) << "government " << g;
        }
    }
}

TEST(RecomputeOutfitEffectsTest, ScanFlagsScoopAndCaches) {
    const auto game = MakeGame();
    game->scenario.junk_defs[3].value_36 = 0x0002;
    game->scenario.junk_defs[3].loaded = true;
    game::Ship& player = *game->player;
    // Any value other than -1 would do for the caches: -1 marks one as not yet worked out, and the
    // recompute must put it back because the outfits behind it may have changed.
    player.cloak_scanner_cache = {1, 0};
    player.cloak_breaks_on_hit_cache = 1;
    player.jamming_cache = {3, 3, 3, 3};
    game->player_stats_valid = true;
    game->ion_capacity_cache = 5.0f;
    game->ion_dissipation_cache = 5.0f;

    game::Player_RecomputeOutfitEffects(*game);
    EXPECT_EQ(game->player_cargo_flags, (std::array<bool, 2>{false, false}));
    EXPECT_FALSE(player.cargo_pickup_ready);
    EXPECT_EQ(player.cloak_scanner_cache, (std::array<std::int16_t, 2>{-1, -1}));
    EXPECT_EQ(player.cloak_breaks_on_hit_cache, -1);
    EXPECT_EQ(player.jamming_cache, (std::array<std::int16_t, 4>{-1, -1, -1, -1}));
    EXPECT_FALSE(game->player_stats_valid);
    EXPECT_EQ(game->ion_capacity_cache, -1.0f);
    EXPECT_EQ(game->ion_dissipation_cache, -1.0f);

    // One ton of flagged junk and one flagged outfit raise the two cargo flags, which were false
    // while the definitions existed but nothing was held.
    game->junk[3] = 1;
    game->outfit_counts[kContraband] = 1;
    game->outfit_counts[kScoop] = 1;
    game::Player_RecomputeOutfitEffects(*game);
    EXPECT_EQ(game->player_cargo_flags, (std::array<bool, 2>{true, true}));
    EXPECT_TRUE(player.cargo_pickup_ready);
    // 9 tons in the bin and 1 of junk fill the capacity of 10. The scoop is still held, but
    // without free room pickup is off.
    game->bins[0] = 9;  // with the junk ton the hold is full
    game::Player_RecomputeOutfitEffects(*game);
    EXPECT_FALSE(player.cargo_pickup_ready);
}

// While fighters are out, the count is of those flying for the player; when none are, it falls
// back to those aboard a mounted bay. The two are not added together.
TEST(BayFightersTest, FightersOutOrAboard) {
    const auto game = MakeGame();
    // Puts a ship into a slot with the fields the count may look at, so that the launches below
    // can differ from a countable fighter in one respect at a time.
    const auto launch = [&](int slot, std::int16_t ship_class, std::int16_t leader, float armor) {
        game::Ship& ship = game->ships[static_cast<std::size_t>(slot)];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.ship_class_id = ship_class;
        ship.squad_leader_ship_slot = leader;
        ship.ai_behavior_code = 5;
        ship.armor = armor;
        ship.death_countdown = 0.0f;
    };
    const int fighters_id = 128 + kFighters;
    game->player->weapon_banks[kFighterBay] = {1, 3, 0.0f, 0};
    game->player->weapon_banks[5] = {1, 9, 0.0f, 0};                  // not a bay, though it names the class
    EXPECT_EQ(game::Player_CountBayFighters(*game, fighters_id), 3);  // none out: those aboard
    launch(2, kFighterClass, 0, 50.0f);
    launch(3, kFighterClass, 0, 50.0f);
    launch(4, kFighterClass, 0, 1.0f);   // disabled
    launch(5, kClass, 0, 50.0f);         // another class
    launch(6, kFighterClass, 7, 50.0f);  // someone else's
    // Slots 2 and 3 count. The disabled one, the other class and the one led by 7 drop out, and
    // the 3 aboard are no longer reported.
    EXPECT_EQ(game::Player_CountBayFighters(*game, fighters_id), 2);
    EXPECT_TRUE(game::Player_HasOutfit(*game, fighters_id));  // none held, but fighters are out

    // Slots 4 to 6 are still in use but never counted, so none are out; with the bay unmounted
    // too, the 3 aboard do not count either.
    game->ships[2].in_use = false;
    game->ships[3].in_use = false;
    game->player->weapon_banks[kFighterBay].mounted = 0;
    EXPECT_EQ(game::Player_CountBayFighters(*game, fighters_id), 0);
    EXPECT_FALSE(game::Player_HasOutfit(*game, fighters_id));
    EXPECT_EQ(game::Player_CountBayFighters(*game, 128 + kWidget), 0);  // no ammunition pair
    game->outfit_counts[kWidget] = 1;
    EXPECT_TRUE(game::Player_HasOutfit(*game, 128 + kWidget));
    // Outfit ids run from 128, so 127 and 640 give the indexes -1 and 512, just outside the table.
    EXPECT_FALSE(game::Player_HasOutfit(*game, 127));
    EXPECT_FALSE(game::Player_HasOutfit(*game, 640));
    // The widget is held but has no effect pairs, so holding an outfit is not enough; it must
    // carry the kind asked for.
    EXPECT_FALSE(game::Player_HasOutfitWithModType(*game, game::OutfitEffectKind::Cargo));
    game->outfit_counts[kScoop] = 1;
    EXPECT_TRUE(game::Player_HasOutfitWithModType(*game, game::OutfitEffectKind::CargoScoop));
}

// The bits of the ship class, the held and loaded ranks, the held outfits and the loaded, running
// events are joined with OR, in two separate words. A requirement is met when every bit it names
// is present.
TEST(ContributedBitsTest, ClassRanksOutfitsAndRunningEvents) {
    const auto game = MakeGame();
    // A requirement of no bits is met even by a player who contributes none.
    EXPECT_TRUE(game::Player_MeetsRequiredBits(*game, 0, 0));
    EXPECT_EQ(game::Player_ContributedBits(*game), (game::ContributedBits{0, 0}));

    game->scenario.ship_classes[kClass].contribute_bits = {0x1, 0x10};
    game::Rank& rank = game->scenario.ranks[2];
    rank.held = true;
    rank.loaded = true;
    rank.contribute_bits = {0x2, 0};
    game::Rank& unloaded = game->scenario.ranks[3];
    unloaded.held = true;
    unloaded.contribute_bits = {0x100, 0};
    game->scenario.outfits[kWidget].contribute_bits = {0, 0x20};
    game->outfit_counts[kWidget] = 1;
    game->scenario.outfits[kPaint].contribute_bits = {0x200, 0};  // not held
    game::CronEvent& running = game->scenario.crons[0];
    running.loaded = true;
    running.bits = {0x4, 0, 0, 0};
    // The last number is 0 here and 2 for the waiting event below, whose bit 0x8 must therefore
    // stay out.
    game->cron_state[0] = {1, 3, 0};
    game::CronEvent& waiting = game->scenario.crons[1];
    waiting.loaded = true;
    waiting.bits = {0x8, 0, 0, 0};
    game->cron_state[1] = {1, 3, 2};
    game->scenario.crons[2].bits = {0x400, 0, 0, 0};  // running but not loaded
    game->cron_state[2] = {1, 3, 0};

    // The first word is 0x1 of the class, 0x2 of the rank and 0x4 of the event; the second is 0x10
    // of the class and 0x20 of the widget.
    EXPECT_EQ(game::Player_ContributedBits(*game), (game::ContributedBits{0x7, 0x30}));
    EXPECT_TRUE(game::Player_MeetsRequiredBits(*game, 0x7, 0x30));
    EXPECT_TRUE(game::Player_MeetsRequiredBits(*game, 0x4, 0));
    // 0xF also needs 0x8, which the waiting event does not give yet; having the other three bits
    // is not enough.
    EXPECT_FALSE(game::Player_MeetsRequiredBits(*game, 0xF, 0));
    EXPECT_FALSE(game::Player_MeetsRequiredBits(*game, 0, 0x40));
    // Class -1 is no class and must not be looked up: its 0x1 and 0x10 drop out, leaving 0x6 and
    // 0x20.
    game->player->ship_class_id = -1;
    EXPECT_EQ(game::Player_ContributedBits(*game), (game::ContributedBits{0x6, 0x20}));
}

}  // namespace
