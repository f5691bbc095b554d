// The AI's test tables and worlds.
#include "support/scenario/ai_world.hpp"

#include <cstddef>
#include <string_view>

#include "flight/weapon_banks.hpp"
#include "scenario/scenario_tables.hpp"
#include "support/scenario/tables_builder.hpp"

namespace testkit {

namespace {

// Builds a small scenario and fills its ship slots for AI tests. The tables come first, then a
// game with the player in slot 0's identity, then ships placed one slot at a time and armed from
// their class. Two numberings run side by side: table rows and default weapons are named by
// resource id, which is this base plus an index, while ships, ammunition links and the system's
// government hold the bare index. A warship is thus class 1 on a ship but id 129 in the table.
constexpr std::int16_t kFirstId = 128;
constexpr std::int16_t kNavyClassId = 10;  // government class ids of the relation lists
constexpr std::int16_t kMilitiaClassId = 11;
constexpr std::int16_t kPirateClassId = 20;
constexpr std::int16_t kHunterClassId = 30;

game::Weapon& AddWeapon(TablesBuilder& tables, int index, std::string_view name, std::int16_t guidance, float range,
                        std::int16_t armour, std::int16_t shield) {
    game::Weapon& weapon = tables.Weapon(static_cast<std::int16_t>(kFirstId + index), name);
    weapon.guidance = guidance;
    weapon.listed_guidance = guidance;
    weapon.range = range;
    weapon.value_4 = armour;
    weapon.value_6 = shield;
    // -1 is the starting value for each weapon; the missile, bomb and bay replace it with their
    // own index afterwards.
    weapon.ammo_type = -1;
    return weapon;
}

game::ShipClass& AddClass(TablesBuilder& tables, std::int16_t index, std::string_view name, std::int16_t strength,
                          std::int16_t mass) {
    game::ShipClass& ship_class = tables.Ship(static_cast<std::int16_t>(kFirstId + index), name);
    ship_class.strength = strength;
    ship_class.mass = mass;
    // These maxima are repeated as starting values in PlaceAiShip and, for shield and armour, in
    // MakeAiGame. Change them together, or ships no longer start full.
    ship_class.max_shield = 400;
    ship_class.max_armor = 600;
    ship_class.max_fuel = 400;
    ship_class.speed = 300.0f;
    ship_class.acceleration = 300.0f;
    ship_class.turn_rate = 30.0f;
    return ship_class;
}

void SetDefaultWeapons(game::ShipClass& ship_class, std::initializer_list<int> weapons) {
    std::size_t k = 0;
    for (const int index : weapons) {
        // Entries fill from 0 in list order and the rest stay untouched, so the list must fit the
        // array. Beam, gun, missile and turret give ids 128, 129, 130 and 131.
        ship_class.default_weapons[k].weapon_id = static_cast<std::int16_t>(kFirstId + index);
        ship_class.default_weapons[k].count = 1;
        ship_class.default_weapons[k].ammunition = 20;
        ++k;
    }
}

game::ScenarioTables AiTables() {
    TablesBuilder tables;
    game::Government& navy = tables.Government(kFirstId + kAiNavy, "Navy");
    navy.class_ids[0] = kNavyClassId;
    // Allies and enemies are listed by class id, not by government index. The navy's enemy entry
    // 20 means the pirates because they carry 20 in their own class_ids; each side lists the
    // other, so the relations hold both ways.
    navy.ally_ids[0] = kMilitiaClassId;
    navy.enemy_ids[0] = kPirateClassId;
    navy.max_odds = 2.0f;
    navy.crime_tol = 50;
    navy.scan_mask = 0x0004;
    game::Government& militia = tables.Government(kFirstId + kAiMilitia, "Militia");
    militia.class_ids[0] = kMilitiaClassId;
    militia.ally_ids[0] = kNavyClassId;
    militia.enemy_ids[0] = kPirateClassId;
    militia.max_odds = 1.5f;
    militia.crime_tol = 20;
    game::Government& pirates = tables.Government(kFirstId + kAiPirates, "Pirates");
    pirates.class_ids[0] = kPirateClassId;
    pirates.enemy_ids[0] = kNavyClassId;
    pirates.enemy_ids[1] = kMilitiaClassId;
    pirates.max_odds = 3.0f;
    pirates.flags_primary = 0x1000;  // its warships board
    game::Government& hunters = tables.Government(kFirstId + kAiHunters, "Hunters");
    // No relation list mentions this class and the hunters list nobody, so their hostility rests
    // on the flag below.
    hunters.class_ids[0] = kHunterClassId;
    hunters.flags_primary = 0x0001;
    hunters.max_odds = 5.0f;

    AddWeapon(tables, kAiBeam, "Beam", 0, 300.0f, 10, 20).beam_length = 300;
    // Table speeds are a hundred times the pixels per step: 1000 here is the gun's 10 px/step, and
    // the rocket's 500 is 5.
    AddWeapon(tables, kAiGun, "Gun", -1, 600.0f, 30, 5).speed = 1000.0f;
    game::Weapon& missile = AddWeapon(tables, kAiMissile, "Missile", 1, 800.0f, 50, 50);
    missile.ammo_type = kAiMissile;
    missile.value_106 = 3.0f;
    missile.speed = 800.0f;
    AddWeapon(tables, kAiTurret, "Turret", 4, 400.0f, 12, 12).speed = 900.0f;
    game::Weapon& rocket = AddWeapon(tables, kAiRocket, "Rocket", 6, 700.0f, 40, 10);
    rocket.speed = 500.0f;
    rocket.value_24 = 20;
    AddWeapon(tables, kAiFrontTurret, "Front turret", 7, 400.0f, 8, 8).speed = 900.0f;
    AddWeapon(tables, kAiRearTurret, "Rear turret", 8, 400.0f, 8, 8).speed = 900.0f;
    game::Weapon& bomb = AddWeapon(tables, kAiBomb, "Bomb", 5, 300.0f, 200, 0);
    bomb.flags2 = 0x0400;
    bomb.ammo_type = kAiBomb;
    game::Weapon& bay = AddWeapon(tables, kAiBay, "Bay", 99, 0.0f, 0, 0);
    bay.ammo_type = kAiBay;

    AddClass(tables, kAiPlayerHull, "Runabout", 100, 100);
    SetDefaultWeapons(AddClass(tables, kAiWarship, "Frigate", 400, 300), {kAiBeam, kAiGun, kAiMissile, kAiTurret});
    game::ShipClass& fighter = AddClass(tables, kAiFighter, "Dart", 100, 20);
    fighter.flags2 = 0x0001;
    fighter.escort_group = 1;
    SetDefaultWeapons(fighter, {kAiGun});
    SetDefaultWeapons(AddClass(tables, kAiTrader, "Hauler", 50, 200), {kAiGun});
    game::ShipClass& miner = AddClass(tables, kAiMiner, "Digger", 60, 150);
    miner.flags3 = 0x0001;
    SetDefaultWeapons(miner, {kAiBeam});
    game::ShipClass& collector = AddClass(tables, kAiCollector, "Scoop", 40, 120);
    collector.flags3 = 0x0002;
    collector.cargo_space = 20;
    SetDefaultWeapons(collector, {kAiGun});
    SetDefaultWeapons(AddClass(tables, kAiDreadnought, "Bastion", 2000, 900), {kAiBeam, kAiGun, kAiTurret});
    game::ShipClass& carrier = AddClass(tables, kAiCarrier, "Hive", 600, 800);
    carrier.escort_group = 2;
    SetDefaultWeapons(carrier, {kAiTurret, kAiBay});
    AddClass(tables, kAiPodClass, "Pod", 1, 5);

    game::StarSystem& system = tables.System(kFirstId + kAiSystem, "Arena");
    // An index, not a resource id: 0 is the navy, whose table id is 128.
    system.government = kAiNavy;
    return tables.Take();
}

}  // namespace

std::unique_ptr<game::GameState> MakeAiGame() {
    auto game = std::make_unique<game::GameState>();
    game->scenario = AiTables();
    // One entry per system, so the tables must already be in place when the size is read.
    game->legal_status.assign(game->scenario.systems.size(), 0);
    game::Ship& player = *game->player;
    player.in_use = true;
    player.ship_instance_id = 0;
    player.ship_class_id = kAiPlayerHull;
    player.current_system_id = kAiSystem;
    player.shield = 400.0f;
    player.armor = 600.0f;
    player.death_countdown = 0.0f;
    player.ship_name = "Wanderer";
    // The player's maxima are kept on the game as well and are set by hand to the hull's values.
    game->max_shield = 400.0f;
    game->max_armor = 600.0f;
    game->player_stats_valid = true;
    return game;
}

game::Ship& PlaceAiShip(game::GameState& game, std::int16_t slot, std::int16_t ship_class, std::int16_t government,
                        float x, float y) {
    game::Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    // Clearing the slot in place removes targets, squad links and weapons left by an earlier
    // occupant. The slot number is not checked and must lie inside the array.
    ship = game::Ship{};
    ship.in_use = true;
    ship.ship_instance_id = slot;
    ship.ship_class_id = ship_class;
    ship.government_id = government;
    ship.current_system_id = kAiSystem;
    ship.pos_x = x;
    ship.pos_y = y;
    ship.shield = 400.0f;
    ship.armor = 600.0f;
    ship.fuel_points = 400.0f;
    ship.death_countdown = 0.0f;
    ship.active_weapon_bank_slot = -1;
    ship.random_ai_render_cadence = 3;
    // Arming comes last because it works from the class, which must be set by then.
    game::Ship_ArmFromClassDefaults(game, ship);
    return ship;
}

void MountAiWeapon(game::Ship& ship, int index, std::int16_t count) {
    // A weapon's index is also its bank's index. Both values are overwritten, not added to, so
    // mounting 1 over 3 leaves 1.
    game::WeaponBank& bank = ship.weapon_banks[static_cast<std::size_t>(index)];
    bank.mounted = count;
    bank.ammo = 20;
}

std::unique_ptr<game::GameState> MakeAiBattle() {
    auto game = MakeAiGame();
    game::GameState& g = *game;
    std::int16_t slot = 1;
    const auto place = [&](std::int16_t ship_class, std::int16_t government, std::int16_t behavior, float x,
                           float y) -> game::Ship& {
        game::Ship& ship = PlaceAiShip(g, slot, ship_class, government, x, y);
        ship.ai_behavior_code = behavior;
        ++slot;
        return ship;
    };
    // Two hostile blocs of warships facing each other, 1200 px apart.
    for (int k = 0; k < 12; ++k) {
        // k = 0, 3, 6 and 9 are militia, which gives four militia ships beside eight navy ones in
        // slots 1 to 12.
        place(kAiWarship, k % 3 == 0 ? kAiMilitia : kAiNavy, 3, -600.0f, -300.0f + 50.0f * static_cast<float>(k));
    }
    for (int k = 0; k < 12; ++k) {
        place(kAiWarship, kAiPirates, 3, 600.0f, -300.0f + 50.0f * static_cast<float>(k));
    }
    // Patrols and traders round the player.
    for (int k = 0; k < 8; ++k) {
        place(kAiWarship, kAiNavy, 4, 200.0f * static_cast<float>(k % 4) - 300.0f, k < 4 ? 500.0f : -500.0f);
    }
    for (int k = 0; k < 8; ++k) {
        // Even k are militia with behaviour 1; odd k have government -1, which is no table index,
        // and behaviour 2.
        place(kAiTrader, k % 2 == 0 ? kAiMilitia : -1, k % 2 + 1, 150.0f * static_cast<float>(k) - 500.0f, 800.0f);
    }
    // Two navy squads of a leader and four fighters each, and a pirate carrier with its fighters.
    for (int squad = 0; squad < 2; ++squad) {
        game::Ship& leader = place(kAiWarship, kAiNavy, 3, -900.0f, 600.0f * static_cast<float>(squad) - 300.0f);
        leader.is_any_ships_squad_leader = true;
        // The leader is placed before its fighters because they store its slot, and `slot` has
        // already moved on by now. The two leaders land in slots 41 and 46, each followed by its
        // four fighters.
        const std::int16_t leader_slot = leader.ship_instance_id;
        for (int k = 0; k < 4; ++k) {
            game::Ship& fighter =
                place(kAiFighter, kAiNavy, 6, leader.pos_x + 40.0f * static_cast<float>(k + 1), leader.pos_y + 40.0f);
            fighter.squad_leader_ship_slot = leader_slot;
        }
    }
    game::Ship& carrier = place(kAiCarrier, kAiPirates, 3, 900.0f, 0.0f);
    carrier.is_any_ships_squad_leader = true;
    const std::int16_t carrier_slot = carrier.ship_instance_id;
    for (int k = 0; k < 5; ++k) {
        game::Ship& fighter = place(kAiFighter, kAiPirates, 5, 950.0f, 40.0f * static_cast<float>(k));
        fighter.squad_leader_ship_slot = carrier_slot;
    }
    // Hunters who attack everybody, and miners, to fill the 63 slots.
    while (slot < static_cast<std::int16_t>(game::kShipSlotCount)) {
        // The groups above use slots 1 to 56, so filling starts at 57, with miners on odd slots
        // and hunters on even ones. The seven slots 57 to 63 give seven different remainders and
        // so seven different x positions.
        const bool hunter = slot % 2 == 0;
        place(hunter ? kAiDreadnought : kAiMiner, hunter ? kAiHunters : kAiMilitia, hunter ? 3 : 2,
              100.0f * static_cast<float>(slot % 7) - 300.0f, -900.0f);
    }
    return game;
}

std::unique_ptr<game::GameState> MakeAiTargetChoiceWorstCase() {
    auto game = MakeAiGame();
    game::Ship& ship = PlaceAiShip(*game, 1, kAiWarship, kAiNavy, 0.0f, 0.0f);
    ship.ai_behavior_code = 3;
    constexpr std::int16_t kAllies = 31;
    for (std::int16_t k = 0; k < kAllies; ++k) {
        game::Ship& ally = PlaceAiShip(*game, static_cast<std::int16_t>(2 + k), kAiWarship,
                                       k % 2 == 0 ? kAiNavy : kAiMilitia, -100.0f * static_cast<float>(k), 200.0f);
        // Ally k sits in slot 2 + k and its target in 33 + k: slot 2 attacks 33 and slot 32
        // attacks 63. With the chooser in slot 1 that takes 63 slots, so a larger kAllies would
        // run past the last one.
        ally.primary_target_ship_slot = static_cast<std::int16_t>(2 + kAllies + k);
        ally.ai_state_code = 4;
        // A dreadnought has strength 2000 against the warship's 400, or 5 to 1, while the navy's
        // max_odds is 2.
        PlaceAiShip(*game, static_cast<std::int16_t>(2 + kAllies + k), kAiDreadnought, kAiPirates,
                    100.0f * static_cast<float>(k), -2000.0f);
    }
    return game;
}

}  // namespace testkit
