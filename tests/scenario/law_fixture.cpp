// The shared governments of the law tests.
#include "law_fixture.hpp"

#include <array>

namespace law_test {

namespace {

// Fills the government record with id 128 + index, so index 3 lands on record 131. It overwrites
// the class list and flags, and returns the builder's own record so that the caller can set
// allies, enemies and penalties on it.
game::Government& Add(testkit::TablesBuilder& tables, std::int16_t index, std::array<std::int16_t, 4> classes,
                      std::uint16_t flags = 0) {
    game::Government& government = tables.Government(static_cast<std::int16_t>(128 + index));
    government.class_ids = classes;
    government.flags_primary = flags;
    return government;
}

}  // namespace

testkit::TablesBuilder MakeLawTables() {
    testkit::TablesBuilder tables;
    auto& core = Add(tables, kCore, {130, -1, -1, -1});
    core.ally_ids = {131, -1, -1, -1};
    // The enemy class sits at position 1 behind an empty slot, so a lookup that stops at the first
    // -1 would miss it.
    core.enemy_ids = {-1, 132, -1, -1};
    // Slot 3 is the penalty for destroying a ship. The other slots keep their defaults.
    core.crime_penalties[3] = kCorePenalty;
    Add(tables, kAlly, {131, -1, -1, -1}).crime_penalties[3] = kAllyPenalty;
    Add(tables, kEnemy, {132, -1, -1, -1}).crime_penalties[3] = kEnemyPenalty;
    Add(tables, kHermits, {133, -1, -1, -1}, 0x0800).ally_ids = {130, -1, -1, -1};
    Add(tables, kZealots, {134, -1, -1, -1}, 0x0001).crime_penalties[3] = kZealotPenalty;
    auto& frenemy_a = Add(tables, kFrenemyA, {135, -1, -1, -1});
    frenemy_a.ally_ids = {136, -1, -1, -1};
    frenemy_a.enemy_ids = {136, -1, -1, -1};
    auto& frenemy_b = Add(tables, kFrenemyB, {136, -1, -1, -1});
    frenemy_b.ally_ids = {135, -1, -1, -1};
    frenemy_b.enemy_ids = {135, -1, -1, -1};
    Add(tables, kSecondPos, {-1, 130, -1, -1});
    Add(tables, kThirdPos, {-1, -1, 130, -1});
    Add(tables, kSecondPosB, {-1, 130, -1, -1});
    Add(tables, kZealotHermits, {138, -1, -1, -1}, 0x0801);
    Add(tables, kStrict, {139, -1, -1, -1}, 0x0002).crime_penalties[3] = kStrictPenalty;
    Add(tables, kNeutral, {140, -1, -1, -1}).crime_penalties[3] = kNeutralPenalty;
    return tables;
}

std::unique_ptr<game::GameState> MakeLawGame(testkit::TablesBuilder& tables) {
    auto game = std::make_unique<game::GameState>();
    // The tables must move in before the next line, which sizes the legal records from the number
    // of system slots.
    game->scenario = tables.Take();
    game->legal_status.assign(game->scenario.systems.size(), 0);
    game->player->in_use = true;
    game->player->ship_name = "Starling";
    return game;
}

}  // namespace law_test
