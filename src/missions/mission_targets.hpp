// Where a mission leads: the stellar and system codes of the mission definitions, resolved for the
// player's position, and the small stellar and system identities the mission code relies on.
//
// Codes (g = code - base; stellar resolvers / system resolvers):
//   -1 here (the reference stellar) / the player's system; -2 a random inhabited stellar that is
//   no station / a random visible system outside the player's twin group; -3 a random uninhabited
//   stellar that is no station; -4 here; -5 a random visible system linked to the player's; -6
//   wherever the player is; 128..2175 that stellar / system; 9999 a system without government;
//   10000 + g of government g; 15000 + g allied with g (not g); 20000 + g not of g; 25000 + g
//   hostile to g; 30000 + g sharing a class with g; 31000 + g sharing no class with g (not g).
// Stellar and system arguments and results are table indexes (resource id - 128), -1 none.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// Resolves definition `definition`'s travel and return stellars with their systems, its cargo, tons,
// reward and deadline into `mission_def_state`, drawing in that order. A negative index, one past
// the table or 999, or a definition not loaded is ignored. A definition without a time limit keeps
// the record's previous deadline.
void Mission_ResolveDefinitionTargets(GameState& game, std::int16_t definition);

// The stellar a code names, seen from `reference`, never `excluded`; `fallback` when it names none.
// A random code draws candidates (the top 11 bits of one engine output each) until one qualifies;
// after 65,536 draws the first candidate in index order.
std::int16_t Mission_ResolveStellarCode(GameState& game, std::int16_t code, std::int16_t reference,
                                        std::int16_t excluded, std::int16_t fallback);

// Stellar `stellar` is a place the random code may pick: present, in a visible system, landable, a
// distinct destination from `reference`, other than `reference` and `excluded`, and of the code's kind.
bool Mission_IsStellarCandidate(const GameState& game, std::int16_t code, int stellar, int reference, int excluded);

// Some stellar passes the candidate test of the code without reference or exclusion.
bool Mission_RandomStellarExists(const GameState& game, std::int16_t code);

// Stellar `stellar` is placed, every member of its system's twin group lists it, and (with a
// reference, -1 none) its system is neither the reference's twin group nor one hyperlink from it.
bool Stellar_IsDistinctDestination(const GameState& game, int stellar, int reference);

// Every member of the twin group of system `system` (the system alone without twins) lists stellar
// id `stellar_id`; false for an invalid system.
bool Stellar_ListedInWholeTwinChain(const GameState& game, int system, std::int16_t stellar_id);

// The system a mission ship code names, from the player's current system; the current system for
// a code that names none, -1 when a random code finds no system. -5 draws link numbers (the top 4
// bits of one engine output each) until one leads to a visible system.
std::int16_t Mission_ResolveShipSystemCode(GameState& game, std::int16_t code);

// A random system that passes the candidate test of the code seen from `current`; -1 when none.
std::int16_t Mission_PickRandomSystem(GameState& game, std::int16_t code, std::int16_t current);

// System `system` is visible, outside the twin group of `current`, and of the code's kind (-2 and
// 9999..31999).
bool Mission_IsSystemCandidate(const GameState& game, std::int16_t code, int system, int current);

// The auxiliary ships of mission slot `slot` (0..15) belong in system `system` by the slot's
// `aux_ship_system` code: -1 and -6 the player's system; -2 / -3 the system of the travel / return
// stellar; 128..2175 that system or its visible twin; 5000 + x system x or a system x links to;
// 10000.. by the system's government, with 15000 + g holding for g itself too and 25000 + g for
// every government not allied with a g that is hostile to all.
bool Mission_SlotShipsBelongToSystem(GameState& game, std::int16_t system, std::int16_t slot);

// The stellar the player is at or heading for: the one landed on; else the hyperlink entry taken
// for the jump (a stellar entry of the current system, when it names one); else the selected
// stellar; else the player's secondary target. A stellar index, or -1 (or a slot number) as the
// player's fields hold it.
std::int16_t Mission_CurrentStellar(const GameState& game);

// Equal indexes, or two stellars at the same position with the same name (copies of one stellar in
// twin systems). False for an index outside 0..2047 or the table.
bool Stellar_IsSameOrTwin(const GameState& game, int a, int b);

// The stellar's system index; -1 for an invalid stellar.
std::int16_t Stellar_SystemIndex(const GameState& game, int stellar);

// A random entry 1..count of STR# `list_id`: 1 without a draw for a list of one, -1 for a negative
// id or an empty or missing list.
std::int16_t Str_PickRandomListIndex(GameState& game, std::int16_t list_id);

}  // namespace game
