// The three codes that carry a non-player ship's AI in its slot: its type (behaviour), its goal
// (state) and its steering mode. The slot stores them as 16-bit numbers.
#pragma once

#include <cstdint>

namespace game {

enum class AiBehavior : std::int16_t {
    None = 0,
    Trader = 1,
    ArmedTrader = 2,
    Warship = 3,
    Patrol = 4,
    CarriedFighter = 5,
    Escort = 6,
};

enum class AiState : std::int16_t {
    Idle = 0,
    Land = 1,
    Depart = 2,
    Flee = 3,
    Attack = 4,
    ReturnToCarrier = 5,
    Hold = 6,
    Inspect = 7,
    Arrive = 8,
    Refuel = 9,
    EscortLeader = 10,
    FollowLeaderJump = 11,
    EscortPlayer = 12,
    Board = 13,
    LeaveAfterBoarding = 14,
    Assist = 15,
    Mine = 16,
    CollectCargo = 17,
    BombardStellar = 18,
    Leaderless = 19,
    EnterStellar = 20,
    Launch = 21,
    StandOff = 22,
};

enum class AiControlMode : std::int16_t {
    None = 0,
    Brake = 1,
    GoToTarget = 2,
    FlyOutward = 3,
    Jump = 4,
    FleeTarget = 5,
    Dogfight = 6,
    AttackFromRange = 7,
    DockWithCarrier = 8,
    Intercept = 9,
    ArrivalBrake = 10,
    Approach = 11,
    MatchVelocity = 12,
    FollowIntoJump = 13,
    StopAndFire = 14,
    MatchPosition = 15,
    Evade = 16,
    AttackRun = 17,
    WingPoint = 18,
    GoToAsteroid = 19,
    MineAsteroid = 20,
    ScoopDone = 21,
    BombardStellar = 22,
    EnterStellar = 23,
};

// The code as the slot stores it.
constexpr std::int16_t AiCode(AiBehavior value) {
    return static_cast<std::int16_t>(value);
}
constexpr std::int16_t AiCode(AiState value) {
    return static_cast<std::int16_t>(value);
}
constexpr std::int16_t AiCode(AiControlMode value) {
    return static_cast<std::int16_t>(value);
}

}  // namespace game
