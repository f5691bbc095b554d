// Weapon fire: the player's fire controls, the weapons' cooldowns and the fire the AI requests.
#pragma once

namespace game {

struct GameState;
struct Ship;

// The player's weapon keys of one step.
struct PlayerFireControls {
    bool fire_primary = false;
    bool fire_secondary = false;
    bool next_secondary_pressed = false;
    bool previous_secondary = false;  // Shift held with the next-secondary key
    bool clear_secondary_pressed = false;
};

// Once per step unless the hyperspace sequence runs. For now nothing fires.
void Player_HandleWeaponControls(GameState& game, const PlayerFireControls& controls);

// The cooldown of every mounted weapon, once per step. For now nothing.
void Player_TickWeaponCooldowns(GameState& game, float s);
void Npc_TickWeaponCooldowns(GameState& game, Ship& ship, float s);

// Fires the non-player ship's active weapon when its AI asked for it. For now nothing.
void Npc_FireActiveWeapon(GameState& game, Ship& ship);

}  // namespace game
