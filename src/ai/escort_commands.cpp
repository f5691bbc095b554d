// Escort command keys and the escort groups. Each command is kept per group in the game state,
// where the escort AI reads it every step, and pushed at once into the escorts themselves.
#include "ai/escort_commands.hpp"

#include <cstddef>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kMenuShown = 32;
constexpr std::uint64_t kMenuIdleTicks = 480;  // 8 s of 60 Hz ticks
constexpr std::uint16_t kNoEscortEntry = 51;
constexpr std::uint16_t kOrderedEntry = 134;
constexpr std::uint16_t kGroupEntry = 135;     // + group; all escorts 139
constexpr std::uint16_t kAllEscortsEntry = 139;
constexpr std::uint64_t kMessageSteps = 250;
constexpr std::int16_t kSoundMenu = 0;
constexpr std::int16_t kSoundSelect = 2;
constexpr std::int16_t kSoundRefused = 3;
constexpr int kGroupCount = 4;
constexpr std::size_t kMenuKey = 0;
constexpr std::size_t kAllKey = 1;
constexpr std::size_t kFirstGroupKey = 2;
constexpr std::size_t kFirstCommandKey = 6;
constexpr std::size_t kAltHeld = 10;

bool IsPlayerEscort(const Ship& ship) {
    return ship.in_use && ship.squad_leader_ship_slot == 0;
}

// The ship's escort group, or -2 without a class record.
std::int16_t GroupOf(const GameState& game, const Ship& ship) {
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    return ship_class != nullptr ? ship_class->escort_group : std::int16_t{-2};
}

bool AnyPlayerEscort(const GameState& game) {
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        if (IsPlayerEscort(game.ships[i])) {
            return true;
        }
    }
    return false;
}

int UsableEscorts(const GameState& game) {
    int count = 0;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        if (IsPlayerEscort(ship) && !Ship_IsDisabled(game, ship) && !Ship_IsDestroyed(ship)) {
            ++count;
        }
    }
    return count;
}

void ShowMenu(GameState& game, std::int16_t group, std::uint64_t now) {
    game.escort_menu_fade = kMenuShown;
    game.escort_menu_group = group;
    game.escort_menu_last_tick = now;
}

// The text naming a command in the status line: while jumping the escorts follow rather than stay.
std::uint16_t CommandEntry(const GameState& game, EscortCommand command) {
    const Ship& player = *game.player;
    const bool jumping = player.hyperspace_jump_timer > 0.0f;
    switch (command) {
        case EscortCommand::None:
            return jumping ? 151 : 156;
        case EscortCommand::EngageNearby:
            return jumping ? 153 : 158;
        case EscortCommand::RecallFighters:
            return jumping ? 150 : 155;
        case EscortCommand::Hold:
            return jumping ? 152 : 157;
        case EscortCommand::AttackTarget:
            break;
    }
    const std::int16_t target = player.primary_target_ship_slot;
    if (!jumping && target >= 0 && target < static_cast<std::int16_t>(kShipSlotCount) &&
        game.ships[static_cast<std::size_t>(target)].squad_leader_ship_slot != 0) {
        return 159;
    }
    return 154;
}

}  // namespace

bool Escort_GroupHasMembers(const GameState& game, std::int16_t group) {
    const bool any_group = (static_cast<std::uint16_t>(group) & 0x8000) != 0;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& ship = game.ships[i];
        if (!IsPlayerEscort(ship)) {
            continue;
        }
        if (any_group) {
            return true;
        }
        if (GroupOf(game, ship) == group) {
            return true;
        }
    }
    return false;
}

bool Hud_EscortGroupHasMembers(const GameState& game, std::int16_t group) {
    return Escort_GroupHasMembers(game, group);
}

bool Escort_ApplyCommand(GameState& game, std::int16_t group, EscortCommand command, bool silent) {
    const auto code = static_cast<std::int16_t>(command);
    const bool all = (static_cast<std::uint16_t>(group) & 0x8000) != 0;
    EscortCommand reported = command;
    bool changed = false;
    const Ship& player = *game.player;
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        const std::int16_t ship_group = GroupOf(game, ship);
        if (!IsPlayerEscort(ship) || ship_group == -2 || (!all && ship_group != group)) {
            continue;
        }
        const bool fighter = ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter);
        if (ship.escort_command_code != code) {
            ship.escort_command_pending = 1;
            if (command == EscortCommand::RecallFighters && !fighter) {
                // Only fighters can be recalled; other escorts give up their order.
                if (ship.escort_command_code != 0) {
                    ship.escort_command_code = 0;
                    changed = true;
                }
                reported = EscortCommand::None;
                continue;
            }
            ship.escort_command_code = code;
            changed = true;
        }
        if (ship.escort_command_code == static_cast<std::int16_t>(EscortCommand::AttackTarget)) {
            const std::int16_t target = player.primary_target_ship_slot;
            if (target >= 0 && target < static_cast<std::int16_t>(kShipSlotCount) &&
                !Ship_IsInPlayerFleet(game, game.ships[static_cast<std::size_t>(target)]) &&
                target != ship.primary_target_ship_slot) {
                ship.primary_target_ship_slot = target;
                changed = true;
            }
        }
        if (command != EscortCommand::RecallFighters && fighter && ship.IsReturningToCarrier()) {
            ship.primary_target_ship_slot = -1;
            ship.ai_secondary_target_slot = -1;
            changed = true;
        }
    }
    if (!changed) {
        return false;
    }
    if (silent) {
        return true;
    }
    std::string text = Str_GameMessageText(kOrderedEntry);
    text += Str_GameMessageText(all ? kAllEscortsEntry : static_cast<std::uint16_t>(kGroupEntry + group));
    text += ' ';
    text += Str_GameMessageText(CommandEntry(game, reported));
    Hud_SetStatusMessageColored(game, std::move(text), 250, 0, 12, kMessageSteps);
    return true;
}

void Escort_HandleCommandKeys(GameState& game, const EscortCommandInput& input, std::uint64_t now) {
    std::array<bool, kEscortKeyLatchCount> pressed{};
    for (std::size_t k = 0; k < game.escort_key_latches.size(); ++k) {
        pressed[k] = input[k] && !game.escort_key_latches[k];
        game.escort_key_latches[k] = input[k];
    }
    const bool open_before = game.escort_menu_fade > 0;

    if (pressed[kMenuKey]) {
        if (!open_before) {
            if (AnyPlayerEscort(game)) {
                UiSound_Queue(game, kSoundMenu);
                ShowMenu(game, -1, now);
            } else {
                const std::string text = Str_GameMessageText(kNoEscortEntry);
                if (!text.empty()) {
                    Hud_SetStatusMessageColored(game, text, 250, 0, 12, kMessageSteps);
                }
                UiSound_Queue(game, kSoundRefused);
            }
        } else {
            game.escort_menu_close = true;
        }
    }

    if (game.escort_menu_close) {
        game.escort_menu_close = false;
        game.escort_menu_fade = 0;
        game.escort_menu_count = -1;
    } else if (game.escort_menu_fade <= 0) {
        game.escort_menu_count = -1;
    } else {
        const int usable = UsableEscorts(game);
        if (usable != game.escort_menu_count) {
            game.escort_menu_count = static_cast<std::int16_t>(usable);
            if (usable == 0) {
                game.escort_menu_last_tick = 0;
                game.escort_menu_group = -1;
            }
        } else if (now > game.escort_menu_last_tick + kMenuIdleTicks) {
            --game.escort_menu_fade;
        }
    }

    if (pressed[kAllKey]) {
        ShowMenu(game, -1, now);
        UiSound_Queue(game, kSoundSelect);
    }
    for (int g = 0; g < kGroupCount; ++g) {
        if (pressed[kFirstGroupKey + static_cast<std::size_t>(g)] &&
            Escort_GroupHasMembers(game, static_cast<std::int16_t>(g))) {
            ShowMenu(game, static_cast<std::int16_t>(g), now);
            UiSound_Queue(game, kSoundSelect);
        }
    }

    static constexpr std::array<EscortCommand, 4> kKeyCommands = {
        EscortCommand::AttackTarget, EscortCommand::EngageNearby, EscortCommand::Hold, EscortCommand::None};
    for (std::size_t k = 0; k < kKeyCommands.size(); ++k) {
        if (!pressed[kFirstCommandKey + k]) {
            continue;
        }
        EscortCommand command = kKeyCommands[k];
        if (k == 3 && input[kAltHeld]) {
            command = EscortCommand::RecallFighters;
        }
        const bool open = game.escort_menu_fade > 0;
        const std::int16_t group = game.escort_menu_group;
        if (open && group >= 0 && group < kGroupCount) {
            game.escort_group_commands[static_cast<std::size_t>(group)] = static_cast<std::int16_t>(command);
        } else {
            game.escort_group_commands.fill(static_cast<std::int16_t>(command));
        }
        if (!open) {
            Escort_ApplyCommand(game, -1, command, false);
        } else if (Escort_ApplyCommand(game, group, command, false)) {
            game.escort_menu_fade = kMenuShown;
            game.escort_menu_last_tick = now;
        }
    }

    // Standing orders lapse once nobody is left to obey them.
    for (int g = 0; g < kGroupCount; ++g) {
        std::int16_t& entry = game.escort_group_commands[static_cast<std::size_t>(g)];
        bool fighters = false;
        bool members = false;
        for (std::size_t i = 1; i < kShipSlotCount; ++i) {
            const Ship& ship = game.ships[i];
            if (!IsPlayerEscort(ship) || GroupOf(game, ship) != g) {
                continue;
            }
            members = true;
            fighters = fighters || ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter);
        }
        if (entry == static_cast<std::int16_t>(EscortCommand::RecallFighters) && !fighters) {
            entry = 0;
            if (game.escort_menu_fade > 0) {
                game.escort_menu_fade = kMenuShown;
            }
        }
        if (!members && entry != 0) {
            entry = 0;
            if (game.escort_menu_fade > 0) {
                game.escort_menu_fade = kMenuShown;
            }
        }
    }
}

void UiSound_Queue(GameState& game, std::int16_t index) {
    game.ui_sound_requests.push_back({index, 1});
}

}  // namespace game
