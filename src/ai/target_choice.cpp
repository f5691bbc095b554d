// Target choice, perceived strength and the combat lines.
#include "ai/target_choice.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "ai/ai_call_counts.hpp"
#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/record_roles.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/law_queries.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Picks the ship an AI pilot goes after and puts short radio lines on the player's status display.
// A choice runs as a ladder of rules: a running fight, grudges and mission orders come first, then
// government policy weighed by strength, then plain self-defence, and the first rule that answers
// ends it. Strength sums cover a whole side, so one choice shares lazily filled caches that hold
// good only while the ships do not change. Slot 0 is the player throughout, and -1 stands for no
// target. Choosing writes to the ship as well as returning a slot, so callers get side effects
// along with the answer.
constexpr float kMinimumShieldFraction = 0.25f;
constexpr std::uint16_t kGovernmentAttacksAll = kGovernmentFlagXenophobic;                        // 0x0001
constexpr std::uint16_t kGovernmentPunishesElsewhere = kGovernmentFlagPunishesIndependentCrimes;  // 0x0002
constexpr std::uint16_t kGovernmentSparesPlayer = 0x0040;
constexpr std::uint16_t kGovernmentSilent = 0x0008;  // second flags word
constexpr std::int16_t kMissionAttacksPlayer = 0;
constexpr std::int16_t kMissionProtectsPlayer = 1;
constexpr int kNothingToFire = 2;
// Multiplied by a ship's cadence this gives the half-width of the box in which the law notices the
// player.
constexpr int kAcquisitionUnit = 600;
// The draw runs from 0 to 49 and just a 0 counts, so each try has about one chance in 50.
constexpr int kChanceAgainstHostileHull = 50;
// Negative because the record must fall below zero by one and a half times the tolerance before an
// ally of the local government acts.
constexpr float kAlliedSystemToleranceFactor = -1.5f;

constexpr std::int16_t kCombatLineList = 5003;
constexpr int kCombatLineCount = 20;
constexpr const char* kCombatLineFallback = "Prepare to be destroyed!";
constexpr std::uint64_t kCombatLineSteps = 240;
constexpr std::uint16_t kScanWarningFirst = 381;
constexpr std::uint16_t kScanWarningLast = 383;
constexpr std::uint64_t kScanWarningSteps = 400;
constexpr std::uint8_t kLineGrey = 224;
constexpr std::int16_t kHailSound = 4;
constexpr std::int16_t kHailSoundPriority = 1;

const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

bool IsPlayer(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

bool IsState(const Ship& ship, AiState state) {
    return ship.ai_state_code == AiCode(state);
}

bool InFight(const Ship& ship) {
    return IsState(ship, AiState::Flee) || IsState(ship, AiState::Attack);
}

// Turns a stored slot into a ship, with null for -1, an out-of-range number or a slot not in use.
// Slot 0 passes the range check, so the result may be the player.
const Ship* LiveSlot(const GameState& game, int slot) {
    if (slot < 0 || slot >= static_cast<int>(kShipSlotCount)) {
        return nullptr;
    }
    const Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    return ship.in_use ? &ship : nullptr;
}

// The fraction stays between 0.25 and 1, so a ship with its shields down still counts for a
// quarter of its strength: 10 of 100 gives 0.1, raised to 0.25. Without a positive maximum the raw
// shield value is clamped instead, which avoids a division by zero.
float ShieldFraction(const GameState& game, const Ship& ship) {
    const float maximum = Ship_GetMaxShield(game, ship);
    const float fraction = maximum > 0.0f ? ship.shield / maximum : ship.shield;
    return std::clamp(fraction, kMinimumShieldFraction, 1.0f);
}

// Squares keep the order of distances, so no root is needed. The sum is made in double and then
// cut to a whole number, so two ships less than one squared unit apart in distance can tie.
std::int64_t SquaredDistance(const Ship& a, const Ship& b) {
    const double dx = static_cast<double>(a.pos_x) - b.pos_x;
    const double dy = static_cast<double>(a.pos_y) - b.pos_y;
    return static_cast<std::int64_t>(dx * dx + dy * dy);
}

bool IsPlayerEscort(const Ship& ship) {
    return ship.squad_leader_ship_slot == 0;
}

// Who engages whom, gathered once per target choice: for each ship asked about, the ships that
// threaten it, and whether each ship is hostile to the player. It answers `Ship_IsEngagedByEnemyOf`
// without rescanning every ship for every pair, which the strengths of many sides would otherwise do.
class EngagementCache {
public:
    explicit EngagementCache(const GameState& game) : game_(game) {}

    // The same answer as Ship_IsEngagedByEnemyOf (game, a, b).
    bool Engaged(const Ship& a, const Ship& b) {
        // A slot of -1 turns into a huge unsigned number here, so the single upper-bound test
        // below rejects negative slots too.
        const auto a_slot = static_cast<std::size_t>(a.ship_instance_id);
        if (a_slot >= kShipSlotCount || &a != &game_.ships[a_slot] || b.ship_instance_id < 0 ||
            static_cast<std::size_t>(b.ship_instance_id) >= kShipSlotCount) {
            // The tables are indexed by slot and describe the ships in the game's own array. A
            // copy of a ship, or a slot out of range, has to be asked about directly.
            return Ship_IsEngagedByEnemyOf(game_, a, b);
        }
        if (a_slot == 0) {
            // With the player as `a`, it takes some third ship that is hostile to the player and
            // that `b` is hostile to. `b` itself does not count.
            for (std::size_t i = 1; i < kShipSlotCount; ++i) {
                const Ship& other = game_.ships[i];
                if (other.in_use && static_cast<std::int16_t>(i) != b.ship_instance_id &&
                    Ship_IsHostileToShip(game_, b, other) && HostileToPlayer(i)) {
                    return true;
                }
            }
            return false;
        }
        // A ship hostile to the player counts as engaged whatever `b` is, so this answer comes
        // before the threat table is needed.
        if (HostileToPlayer(a_slot)) {
            return true;
        }
        // Each set bit is the slot of one threatening ship. Taking the lowest bit and then
        // clearing it visits just those: bits 2 and 4 (binary 10100) give slot 2, leave 10000,
        // then give slot 4.
        std::uint64_t threats = ThreatsTo(a_slot);
        while (threats != 0) {
            const auto i = static_cast<std::size_t>(std::countr_zero(threats));
            threats &= threats - 1;
            if (static_cast<std::int16_t>(i) != b.ship_instance_id && Ship_IsHostileToShip(game_, b, game_.ships[i])) {
                return true;
            }
        }
        return false;
    }

    // The shield fraction of the ship in `slot`, which does not change during one choice.
    float ShieldFractionOf(std::size_t slot) {
        if (!shield_known_[slot]) {
            shield_known_[slot] = true;
            shield_fractions_[slot] = ShieldFraction(game_, game_.ships[slot]);
        }
        return shield_fractions_[slot];
    }

private:
    bool HostileToPlayer(std::size_t slot) {
        // The known bit is needed because false is a real answer here and could not be told from
        // "not asked yet".
        if (!hostile_known_[slot]) {
            hostile_known_[slot] = true;
            hostile_to_player_[slot] = Ship_IsHostileToPlayer(game_, game_.ships[slot]);
        }
        return hostile_to_player_[slot];
    }

    // The ships 1..63 in use, other than `slot`, that threaten the ship in `slot`.
    std::uint64_t ThreatsTo(std::size_t slot) {
        if (!threats_built_) {
            BuildThreats();
        }
        return threats_[slot];
    }

    // A ship threatens only its target or the leader of its target, so each ship is asked about
    // those two alone.
    void BuildThreats() {
        // Set up front and not reset, so the table is a snapshot for the life of this object; a
        // target changed afterwards does not show in it.
        threats_built_ = true;
        for (std::size_t i = 1; i < kShipSlotCount; ++i) {
            const Ship& attacker = game_.ships[i];
            const int target = attacker.primary_target_ship_slot;
            // Ships aiming at the player or at nothing are left out, since the player's case is
            // answered without this table.
            if (!attacker.in_use || target < 1 || target >= static_cast<int>(kShipSlotCount)) {
                continue;
            }
            const int leader = game_.ships[static_cast<std::size_t>(target)].squad_leader_ship_slot;
            // If ship 7 targets ship 12, whose leader is ship 9, both 12 and 9 are asked, and bit
            // 7 is set for each one that it threatens. A leader of -1 or 0 fails the range test,
            // and an attacker that leads its own target is not entered as a threat to itself.
            for (const int victim : {target, leader}) {
                if (victim >= 1 && victim < static_cast<int>(kShipSlotCount) && victim != static_cast<int>(i) &&
                    Ship_IsThreatToShip(game_, game_.ships[static_cast<std::size_t>(victim)], attacker)) {
                    threats_[static_cast<std::size_t>(victim)] |= std::uint64_t{1} << i;
                }
            }
        }
    }

    const GameState& game_;
    // One word per victim and one bit per attacker, so the number of slots must not exceed 64.
    std::array<std::uint64_t, kShipSlotCount> threats_{};
    bool threats_built_ = false;
    std::bitset<kShipSlotCount> hostile_to_player_;
    std::bitset<kShipSlotCount> hostile_known_;
    std::array<float, kShipSlotCount> shield_fractions_{};
    std::bitset<kShipSlotCount> shield_known_;
};

// The perceived strength of the ship's side; `engagement` answers who engages whom (null: ask the
// queries directly).
int PerceivedStrength(const GameState& game, const Ship& ship, EngagementCache* engagement) {
    ++Ai_CallCounts().perceived_strength;
    const ShipClass* own_class = ClassOf(game, ship);
    // 32-bit sums and doubling: in 16 bits a strong side wraps round and looks weak.
    std::int32_t sum =
        own_class != nullptr ? static_cast<std::int32_t>(own_class->strength * ShieldFraction(game, ship)) : 0;
    // The player's side is judged by the government of the player's ship class.
    bool own_government_known = true;
    std::int16_t own_government = ship.government_id;
    if (IsPlayer(ship)) {
        // A player without a ship class has no government to compare, so only the ships it leads
        // are then counted on its side.
        own_government_known = own_class != nullptr;
        own_government = own_class != nullptr ? own_class->defence_government : std::int16_t{-1};
    }
    for (std::size_t i = 0; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        if (static_cast<std::int16_t>(i) == ship.ship_instance_id || !other.in_use || Ship_IsDestroyed(other)) {
            continue;
        }
        const ShipClass* other_class = ClassOf(game, other);
        std::int32_t g = other_class != nullptr ? other_class->strength : 0;
        // A ship belongs to the side if it follows this ship or if its government is allied.
        // Followers count whatever their government is.
        if (other.squad_leader_ship_slot != ship.ship_instance_id &&
            (!own_government_known || !Government_AreAllied(game.scenario, own_government, other.government_id))) {
            g = 0;
        }
        // A helper already engaged by an enemy of this ship counts double. At strength 40 with
        // half its shields it adds 40 * 2 * 0.5 = 40, so a ship of strength 100 at full shields
        // reaches 140.
        if (g > 0 &&
            (engagement != nullptr ? engagement->Engaged(other, ship) : Ship_IsEngagedByEnemyOf(game, other, ship))) {
            g *= 2;
        }
        const float fraction = engagement != nullptr ? engagement->ShieldFractionOf(i) : ShieldFraction(game, other);
        // The running sum is cut to a whole number at every step, not once at the end. Starting
        // from 100, two helpers worth 12.5 each give 112 and then 124, not 125, so moving the
        // rounding would shift choices that lie right at the limit.
        sum = static_cast<std::int32_t>(static_cast<float>(g) * fraction + static_cast<float>(sum));
    }
    return sum;
}

// Perceived strengths of one target choice: each side is summed once per call, so that ships
// chosen later in the same step see the changes of earlier ones.
class StrengthMemo {
public:
    explicit StrengthMemo(const GameState& game) : game_(game), engagement_(game) {}

    // The first answer for a slot is kept for the life of the memo, so use a new memo once ships
    // have changed. A ship that is not the array's own element is summed afresh without the
    // caches.
    int Of(const Ship& ship) {
        const auto slot = static_cast<std::size_t>(ship.ship_instance_id);
        if (slot >= kShipSlotCount || &ship != &game_.ships[slot]) {
            return PerceivedStrength(game_, ship, nullptr);
        }
        if (!known_[slot]) {
            values_[slot] = PerceivedStrength(game_, ship, &engagement_);
            known_[slot] = true;
        }
        return values_[slot];
    }

private:
    const GameState& game_;
    // Shared by all the sides summed through this memo, so hostility, threats and shield fractions
    // are worked out once for the lot.
    EngagementCache engagement_;
    std::array<int, kShipSlotCount> values_{};
    std::bitset<kShipSlotCount> known_;
};

// Candidates of one choice, with the nearest picked among those the odds allow.
class Candidates {
public:
    void Add(int slot) { marks_[static_cast<std::size_t>(slot)] = true; }

    // Drops the candidates stronger than `limit`.
    void DropStrongerThan(const GameState& game, StrengthMemo& strengths, double limit) {
        for (std::size_t i = 0; i < kShipSlotCount; ++i) {
            if (marks_[i] && static_cast<double>(strengths.Of(game.ships[i])) > limit) {
                marks_[i] = false;
            }
        }
    }

    // Keeps only the candidates of the greatest class mass.
    void KeepHeaviest(const GameState& game) {
        int heaviest = 0;
        bool any = false;
        for (std::size_t i = 0; i < kShipSlotCount; ++i) {
            if (marks_[i]) {
                const int mass = Mass(game, game.ships[i]);
                heaviest = any ? std::max(heaviest, mass) : mass;
                any = true;
            }
        }
        for (std::size_t i = 0; i < kShipSlotCount; ++i) {
            if (marks_[i] && Mass(game, game.ships[i]) != heaviest) {
                marks_[i] = false;
            }
        }
    }

    // The nearest candidate; the lower slot on a tie; -1 when none is left.
    int Nearest(const GameState& game, const Ship& ship) const {
        int best = -1;
        std::int64_t best_distance = 0;
        for (std::size_t i = 0; i < kShipSlotCount; ++i) {
            if (!marks_[i]) {
                continue;
            }
            // Only the strict comparison below keeps the earlier slot when distances are equal.
            const std::int64_t distance = SquaredDistance(ship, game.ships[i]);
            if (best == -1 || distance < best_distance) {
                best = static_cast<int>(i);
                best_distance = distance;
            }
        }
        return best;
    }

private:
    static int Mass(const GameState& game, const Ship& ship) {
        const ShipClass* ship_class = ClassOf(game, ship);
        return ship_class != nullptr ? ship_class->mass : 0;
    }

    std::bitset<kShipSlotCount> marks_;
};

// Makes `slot` the ship's target; the player is attacked through the goal setter.
int TakeTarget(GameState& game, Ship& ship, int slot) {
    if (slot == 0) {
        Ship_BeginAttackOnPlayer(game, ship);
    } else {
        ship.primary_target_ship_slot = static_cast<std::int16_t>(slot);
    }
    return slot;
}

struct PlayerStanding {
    std::int32_t legal = 0;        // the player's legal record in the player's system
    std::int16_t government = -1;  // the government of the player's system
};

PlayerStanding StandingOfPlayer(const GameState& game) {
    PlayerStanding standing;
    const std::int16_t system_index = game.player->current_system_id;
    // A system number outside the table leaves the defaults, a record of 0 and no government, so
    // the player then counts as neutral in independent space.
    if (system_index >= 0 && static_cast<std::size_t>(system_index) < game.legal_status.size()) {
        standing.legal = game.legal_status[static_cast<std::size_t>(system_index)];
    }
    if (const StarSystem* system = Table_AtIndex(game.scenario.systems, system_index); system != nullptr) {
        standing.government = system->government;
    }
    return standing;
}

// Whether government `g` (flags `flags`, crime tolerance in the record) hunts the player by the
// player's standing in the player's system.
bool LawHuntsPlayer(const GameState& game, const Government& government, std::int16_t g, std::uint16_t flags) {
    const PlayerStanding standing = StandingOfPlayer(game);
    const std::int32_t e = standing.legal;
    const std::int32_t tolerance = government.crime_tol;
    const bool punishes_elsewhere = (flags & kGovernmentPunishesElsewhere) != 0 && e + 2 * tolerance < 0;
    if (standing.government == g) {
        return e + tolerance < 0;
    }
    if (standing.government < 0) {
        return punishes_elsewhere;
    }
    if (Government_AreHostile(game.scenario, standing.government, g)) {
        // A good name with an enemy counts against the player: with a tolerance of 100, a record
        // of 101 is enough and 100 is not.
        return e > tolerance;
    }
    if (Government_AreAllied(game.scenario, standing.government, g)) {
        return kAlliedSystemToleranceFactor * static_cast<float>(tolerance) > static_cast<float>(e);
    }
    return punishes_elsewhere;
}

// The nearest ship that threatens `ship` (or its squad), among `first`..63 that pass `also`.
template <typename Also>
int NearestThreat(const GameState& game, const Ship& ship, std::size_t first, Also also) {
    int best = -1;
    std::int64_t best_distance = 0;
    for (std::size_t i = first; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        // Another ship threatens only with a target (this ship, or one that this ship leads).
        if (!other.in_use || static_cast<std::int16_t>(i) == ship.ship_instance_id ||
            (i != 0 && other.primary_target_ship_slot < 1) || !also(other) || !Ship_IsThreatToShip(game, ship, other)) {
            continue;
        }
        const std::int64_t distance = SquaredDistance(ship, other);
        if (best == -1 || distance < best_distance) {
            best = static_cast<int>(i);
            best_distance = distance;
        }
    }
    return best;
}

// An empty result means the mission has no say and the later rules go on. A value ends the choice,
// even when it is -1.
std::optional<int> ChooseForMission(GameState& game, Ship& ship) {
    const int mission = ship.mission_fleet_slot;
    if (mission < 0 || mission >= static_cast<int>(kMissionSlotCount) ||
        !game.mission_status[static_cast<std::size_t>(mission)].active) {
        return std::nullopt;
    }
    const std::int16_t behavior = game.mission_slots[static_cast<std::size_t>(mission)].ship_behavior;
    // If cloaking rules out the attack, the order lapses for this choice and the function returns
    // empty below.
    if (behavior == kMissionAttacksPlayer && Ship_CanEngageUnderCloakRules(game, *game.player, ship)) {
        Ship_BeginAttackOnPlayer(game, ship);
        return 0;
    }
    if (behavior != kMissionProtectsPlayer) {
        return std::nullopt;
    }
    // A protector must not keep the player as its target, and this has to come first because the
    // check below would accept slot 0 as a live target.
    if (ship.primary_target_ship_slot == 0) {
        ship.primary_target_ship_slot = -1;
    }
    if (LiveSlot(game, ship.primary_target_ship_slot) != nullptr) {
        return ship.primary_target_ship_slot;
    }
    if (const int chosen = Ship_TargetRandomPlayerThreat(game, ship); chosen != -1) {
        return chosen;
    }
    // With no threat to take on, the ship goes back to escorting the player. The -1 returned here
    // still stops the later rules from finding it another target.
    ship.ai_state_code = AiCode(AiState::EscortPlayer);
    ship.ai_secondary_target_slot = 0;
    return -1;
}

}  // namespace

int Ship_ComputePerceivedCombatStrength(const GameState& game, const Ship& ship) {
    return PerceivedStrength(game, ship, nullptr);
}

std::array<int, kShipSlotCount> Ship_ComputePerceivedCombatStrengths(const GameState& game) {
    std::array<int, kShipSlotCount> strengths{};
    // One memo serves all the slots, so the strengths describe the same moment. Slots not in use
    // stay at 0.
    StrengthMemo memo(game);
    for (std::size_t i = 0; i < kShipSlotCount; ++i) {
        if (game.ships[i].in_use) {
            strengths[i] = memo.Of(game.ships[i]);
        }
    }
    return strengths;
}

// The steps run in order of priority and the first one with an answer returns. Outside the mission
// step, a result of -1 does not clear the target slot here, so the return value is what tells
// whether a target was chosen.
int Ship_ChooseTarget(GameState& game, Ship& ship) {
    const Ship& player = *game.player;
    // 1. A fight it is in.
    if (InFight(ship) && LiveSlot(game, ship.primary_target_ship_slot) != nullptr) {
        return ship.primary_target_ship_slot;
    }
    // 2. A personality's grudge against the player.
    if (ship.pers_def_slot == kPlayerHunterPersonality) {
        // This personality goes for the player without the cloak test that an ordinary grudge has
        // to pass.
        return TakeTarget(game, ship, 0);
    }
    if (const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
        personality != nullptr && (Personality_Flags(*personality) & kPersonalityHoldsGrudge) != 0 &&
        personality->grudge_mark != 0 && Ship_CanEngageUnderCloakRules(game, player, ship)) {
        return TakeTarget(game, ship, 0);
    }
    // 3. A mission's orders.
    if (const std::optional<int> chosen = ChooseForMission(game, ship)) {
        return *chosen;
    }
    // 4. Nothing to fire with.
    if (Ship_WeaponAmmoReadiness(game, ship) == kNothingToFire) {
        return -1;
    }
    const std::int16_t g = ship.government_id;
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, g);
    // Made after the early returns, so that ships with a settled answer do not pay for it.
    StrengthMemo strengths(game);
    const bool privileged = government != nullptr && Government_RankPrivilege(game.scenario, g, 0);
    // 5. Helping allies against a side it can take on.
    if (ship.ai_behavior_code < AiCode(AiBehavior::CarriedFighter) && government != nullptr &&
        (government->flags_primary & kGovernmentAttacksAll) == 0) {
        // The first fitting ally in slot order decides, not the nearest. The ship's own slot
        // cannot offer an enemy: had it been in a fight with a live target, step 1 would have
        // returned.
        for (std::size_t i = 1; i < kShipSlotCount; ++i) {
            const Ship& ally = game.ships[i];
            if (!ally.in_use || !InFight(ally) || !Government_AreAllied(game.scenario, ally.government_id, g)) {
                continue;
            }
            const Ship* enemy = LiveSlot(game, ally.primary_target_ship_slot);
            // The privilege shields the player's escorts as well as the player.
            if (enemy == nullptr || ((IsPlayer(*enemy) || IsPlayerEscort(*enemy)) && privileged) ||
                !Ship_CanEngageUnderCloakRules(game, *enemy, ship)) {
                continue;
            }
            // With a strength of 100 and odds of 1.5 the enemy's side may be worth up to 150, that
            // value included.
            if (static_cast<double>(strengths.Of(*enemy)) <=
                static_cast<double>(strengths.Of(ship)) * government->max_odds) {
                ship.primary_target_ship_slot = enemy->ship_instance_id;
                ship.ai_state_code = AiCode(AiState::Attack);
                return enemy->ship_instance_id;
            }
        }
    }
    // A ship without a government record skips both policy branches and can only answer threats.
    if (government != nullptr) {
        const std::uint16_t flags = government->flags_primary;
        const double limit = static_cast<double>(strengths.Of(ship)) * government->max_odds;
        const bool player_excluded = government->iff_scrambler_active || privileged;
        Candidates candidates;
        if ((flags & kGovernmentAttacksAll) != 0) {
            // 6. Everybody not allied and hostile, the player by the law of its own system.
            for (std::size_t i = 0; i < kShipSlotCount; ++i) {
                const Ship& other = game.ships[i];
                // These tests come before the player is singled out, so a destroyed, disabled or
                // suitably cloaked player is passed over as well.
                if (!other.in_use || Ship_IsDestroyed(other) || Ship_IsDisabled(game, other) ||
                    !Ship_CanEngageUnderCloakRules(game, other, ship) || other.ship_class_id == kEscapePodClass) {
                    continue;
                }
                if (i == 0) {
                    const PlayerStanding standing = StandingOfPlayer(game);
                    // Good standing needs a record of at least 1 in a system owned by this very
                    // government. A record of 0 there, or any record elsewhere, does not spare the
                    // player.
                    const bool good_standing = standing.government == g && standing.legal >= 1;
                    if ((flags & kGovernmentSparesPlayer) == 0 && !player_excluded && !good_standing) {
                        candidates.Add(0);
                    }
                    continue;
                }
                // Its own followers, allies, and ships in another system or with an origin stellar
                // set are ruled out before hostility is asked.
                if (static_cast<std::int16_t>(i) != ship.ship_instance_id &&
                    other.squad_leader_ship_slot != ship.ship_instance_id &&
                    other.current_system_id == ship.current_system_id && other.origin_stellar_id == -1 &&
                    other.pers_def_slot != kAllSeeingPersonality &&
                    !Government_AreAllied(game.scenario, other.government_id, g) &&
                    Ship_IsHostileToShip(game, ship, other)) {
                    candidates.Add(static_cast<int>(i));
                }
            }
            candidates.DropStrongerThan(game, strengths, limit);
            // With no candidate left the choice is not over; it goes on to the threat steps below.
            if (const int chosen = candidates.Nearest(game, ship); chosen != -1) {
                return TakeTarget(game, ship, chosen);
            }
        } else {
            // 6. The player by the law, or now and then for flying a hostile government's hull.
            bool player_candidate = false;
            if (!privileged) {
                // The axes are tested separately, so the area is a square around the ship: a
                // cadence of 3 reaches 1800 units each way.
                const auto reach = static_cast<std::int16_t>(ship.random_ai_render_cadence * kAcquisitionUnit);
                const bool near = std::abs(player.pos_x - ship.pos_x) < static_cast<float>(reach) &&
                                  std::abs(player.pos_y - ship.pos_y) < static_cast<float>(reach);
                if (near && Ship_CanEngageUnderCloakRules(game, player, ship) && !Ship_IsDestroyed(player) &&
                    (flags & kGovernmentSparesPlayer) == 0) {
                    player_candidate = LawHuntsPlayer(game, *government, g, flags);
                }
            }
            const ShipClass* player_class = ClassOf(game, player);
            const std::int16_t hull_government =
                player_class != nullptr ? player_class->defence_government : std::int16_t{-1};
            // This route to the player asks neither for the range nor for the record. The player's
            // escorts and mission ships stay out of it.
            if (!IsPlayerEscort(ship) && ship.mission_fleet_slot == -1 && ship.mission_ship_slot == -1 &&
                hull_government != -1 && Government_AreHostile(game.scenario, hull_government, g)) {
                if (Random_UniformInRange(game, 0, kChanceAgainstHostileHull - 1) == 0 && !Ship_IsDestroyed(player) &&
                    Ship_CanEngageUnderCloakRules(game, player, ship)) {
                    player_candidate = true;
                }
            }
            // 7. Never the player while scrambled or privileged.
            if (player_candidate && !player_excluded) {
                candidates.Add(0);
            }
            // 8. Hostile ships it can take on.
            const bool direct_fire = Ship_HasDirectFireWeapon(game, ship);
            for (std::size_t i = 1; i < kShipSlotCount; ++i) {
                const Ship& other = game.ships[i];
                if (!other.in_use || !Ship_CanEngageUnderCloakRules(game, other, ship) ||
                    !Ship_IsHostileToShip(game, ship, other) || (!direct_fire && Ship_IsDisabled(game, other))) {
                    continue;
                }
                candidates.Add(static_cast<int>(i));
            }
            candidates.DropStrongerThan(game, strengths, limit);
            // The odds must be applied before the mass. If the heaviest ship is too strong,
            // dropping it first leaves the lighter ones to choose from; the other way round the
            // leader would end up with no candidate.
            if (ship.is_any_ships_squad_leader) {
                candidates.KeepHeaviest(game);
            }
            if (const int chosen = candidates.Nearest(game, ship); chosen != -1) {
                return TakeTarget(game, ship, chosen);
            }
        }
    }
    // 9. The nearest ship that threatens it or its squad.
    if (const int chosen = NearestThreat(
            game, ship, 0, [&](const Ship& other) { return Ship_CanEngageUnderCloakRules(game, other, ship); });
        chosen != -1) {
        // No odds limit applies to a threat, so a far stronger ship can be picked. Slot 0 is
        // possible, and the AI state is left alone.
        ship.primary_target_ship_slot = static_cast<std::int16_t>(chosen);
        return chosen;
    }
    // 10. An escort turns on whoever threatens it, its leader aside.
    if (ship.ai_behavior_code == AiCode(AiBehavior::Escort)) {
        // Unlike the step before, this one starts at slot 1, skips the cloak test, and puts the
        // ship into the attack state.
        const int chosen = NearestThreat(game, ship, 1, [&](const Ship& other) {
            return other.current_system_id == ship.current_system_id &&
                   other.ship_instance_id != ship.squad_leader_ship_slot;
        });
        if (chosen != -1) {
            ship.primary_target_ship_slot = static_cast<std::int16_t>(chosen);
            ship.ai_state_code = AiCode(AiState::Attack);
            return chosen;
        }
    }
    return -1;
}

// Speaks only for ships without a personality, and only while no other status message is showing,
// so it does not overwrite one.
void Ship_SayCombatLine(GameState& game, Ship& ship) {
    if (ship.pers_def_slot != -1 || game.status_message_active) {
        return;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
    const Government* class_government =
        ship_class != nullptr ? Scenario_FindGovernmentByIndex(game.scenario, ship_class->government) : nullptr;
    // Either government can silence the ship, its own or that of its class.
    if ((government != nullptr && (government->flags2 & kGovernmentSilent) != 0) ||
        (class_government != nullptr && (class_government->flags2 & kGovernmentSilent) != 0)) {
        return;
    }
    if (!Ship_IsFriendlyToPlayer(game, ship) || Ship_IsThreatToShip(game, ship, *game.player) ||
        Ship_IsDestroyed(*game.player) || Ship_IsCloaked(ship) || ship_class == nullptr) {
        return;
    }
    // The class name is the default; an active mission replaces it only if it gives its ships a
    // name of their own.
    std::string name = ship_class->name;
    const int mission = ship.mission_fleet_slot;
    if (mission >= 0 && mission < static_cast<int>(kMissionSlotCount) &&
        game.mission_status[static_cast<std::size_t>(mission)].active &&
        !game.mission_slots[static_cast<std::size_t>(mission)].ship_display_name.empty()) {
        name = game.mission_slots[static_cast<std::size_t>(mission)].ship_display_name;
    }
    const auto entry = static_cast<std::uint16_t>(Random_UniformInRange(game, 1, kCombatLineCount));
    // List entries count from 1, so the draw is 1 to 20. A missing entry falls back to the fixed
    // line, so something is still said.
    const std::string line = Str_GetListEntry(kCombatLineList, entry).value_or(kCombatLineFallback);
    Hud_SetStatusMessageColored(game, name + ":  " + line, kLineGrey, kLineGrey, kLineGrey, kCombatLineSteps);
    game.ui_sound_requests.push_back({kHailSound, kHailSoundPriority});
}

// Speaks when the scanning ship's government objects to something that an active mission has the
// player carry. A message already showing, or a ship without a government record, ends it at once.
void Ship_WarnPlayerOfScan(GameState& game, Ship& ship) {
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
    if (game.status_message_active || government == nullptr) {
        return;
    }
    bool forbidden = false;
    for (std::size_t i = 0; i < kMissionSlotCount && !forbidden; ++i) {
        // One shared bit is enough: masks 0x0006 and 0x0004 have 0x0004 in common, so the cargo is
        // forbidden. The loop ends at the first such mission.
        forbidden = game.mission_status[i].active && game.mission_slots[i].carrying_resources &&
                    (game.mission_slots[i].scan_mask & government->scan_mask) != 0;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    if (!forbidden || ship_class == nullptr) {
        return;
    }
    const auto entry = static_cast<std::uint16_t>(Random_UniformInRange(game, kScanWarningFirst, kScanWarningLast));
    const std::optional<std::string> text = Str_GetListEntry(kGameMessageListId, entry);
    // There is no fallback text here; without the entry neither the message nor the sound is
    // issued.
    if (!text) {
        return;
    }
    Hud_SetStatusMessageColored(game, ship_class->name + ":  " + game.player->ship_name + ", " + *text + ".", kLineGrey,
                                kLineGrey, kLineGrey, kScanWarningSteps);
    game.ui_sound_requests.push_back({kHailSound, kHailSoundPriority});
}

}  // namespace game
