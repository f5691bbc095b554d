// The plunder window's rules. Every take raises the boarded crew's panic and arms a self-destruct
// check that the next frame makes (unless that frame leaves the ship); a capture rolls against the
// odds of the offer.
#include "encounters/plunder_rules.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "encounters/boarding_rules.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/control_script.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/ship_capture.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Runs the plunder of the ship the player has targeted. Plunder_Open fills a session with a
// starting panic and an offer, Plunder_Frame applies at most one action to it, and Plunder_Close
// ends it. A take moves goods from the offer into the player's state, raises panic and sets the
// armed flag, which the next frame turns into a self-destruct roll. A session ends either through
// `done`, which leaves the closing to the caller, or through CloseNow, which closes it within the
// frame. Plunder_Open has to succeed first, because the takes and the capture rely on the session
// it fills.
constexpr int kPanicBase = 15;
// Exclusive bound of the random part, so a window opens with a panic of 15 plus 0 to 25, which is
// 15 to 40.
constexpr int kPanicSpread = 26;
constexpr std::uint8_t kTakeGrey = 224;
constexpr std::uint64_t kTakeMessageSteps = 250;
constexpr int kSoundTake = 2;
constexpr int kSoundDenied = 3;
constexpr int kSoundPriority = 1;
// One in this many captures that won their roll still ends in a self-destruct: the mishap draw
// runs from 0 to 9 and 0 is the bad one.
constexpr int kCaptureMishapOdds = 10;
constexpr int kNameDigits = 3;
constexpr float kCapturedEscortArmorShare = 0.5f;

// Slot 0 is the player's, the one CaptureAsEscort sets as squad leader, so it cannot be a target.
// The test also keeps -1 from being used as an index.
bool IsShipSlot(int slot) {
    return slot >= 1 && slot < static_cast<int>(kShipSlotCount);
}

void PlaySound(const PlunderHooks& hooks, int index) {
    if (hooks.play_ui_sound) {
        hooks.play_ui_sound(index, kSoundPriority);
    }
}

void ShowTake(GameState& game, const std::string& text) {
    Hud_SetStatusMessageColored(game, text, kTakeGrey, kTakeGrey, kTakeGrey, kTakeMessageSteps);
}

// Truncates toward zero, so a raise loses its fraction: 15 at 1.25 gives 18, not 18.75. Panic has
// no cap; from 99 on, no roll of 0 to 99 can exceed it and the next check is certain to trip.
std::int32_t ScalePanic(std::int32_t panic, double factor) {
    return static_cast<std::int32_t>(std::trunc(panic * factor));
}

// Refuses a click without touching panic or the armed flag, so a button with nothing behind it
// costs the player nothing.
void Deny(const PlunderHooks& hooks, std::string_view what) {
    Log_Info("board: {} clicked with no offer — denial beep", what);
    PlaySound(hooks, kSoundDenied);
}

// The reason has to be stored before the call, because Plunder_Close logs it and does nothing on a
// second call.
void CloseNow(PlunderSession& session, GameState& game, std::string reason) {
    session.close_reason = std::move(reason);
    Plunder_Close(session, game);
}

// Indexes without a check, so the slot must be one that Plunder_Open accepted; the default of -1
// would turn into a huge index.
Ship& Target(PlunderSession& session, GameState& game) {
    return game.ships[static_cast<std::size_t>(session.target_slot)];
}

// Takes as many tons as the fleet has room for and drops the rest. With 10 tons offered and 4
// free, 4 go into the bin and the offer is cleared, so the other 6 cannot be fetched later.
void TakeCargo(PlunderSession& session, GameState& game, const PlunderHooks& hooks) {
    BoardingOffer& offer = session.offer;
    if (offer.commodity == -1) {
        Deny(hooks, "cargo");
        return;
    }
    const std::int16_t capacity = Player_FleetCargoCapacity(game);
    const auto free = static_cast<std::int16_t>(capacity - Player_CargoTonsInUse(game));
    // Full or overfull holds give a room of zero or less, which pulls the offer below 1 ton and
    // leads into the next branch.
    if (free < offer.cargo_tons) {
        offer.cargo_tons = free;
    }
    if (offer.cargo_tons < 1) {
        Log_Info("board: cargo {}t did not fit (free {}/{}); left behind", offer.commodity, free, capacity);
        PlaySound(hooks, kSoundTake);
        Hud_ShowBoardingMessage(game, 114, "You couldn't store any of the cargo, so you left it.");
        // Failing to store anything raises panic as much as a real take and arms the check too.
        // The commodity stays in the offer, so another click comes back here and doubles panic
        // again.
        session.panic = ScalePanic(session.panic, 2.0);
        session.armed = true;
        return;
    }
    PlaySound(hooks, kSoundTake);
    const int tons = offer.cargo_tons;
    ShowTake(game, fmt::format("{} {} {} {} {} {}", Str_MessageOrDefault(115, "You salvaged"), tons,
                               tons == 1 ? Str_MessageOrDefault(1, "ton") : Str_MessageOrDefault(2, "tons"),
                               Str_MessageOrDefault(391, "of"), Commodity_LowerCaseName(game, offer.commodity),
                               Str_MessageOrDefault(108, "from this ship.")));
    // The range test guards the index. The sum is made in int and capped at 32767, so a full bin
    // stays at the cap instead of wrapping to a negative load.
    if (offer.commodity >= 0 && offer.commodity < static_cast<int>(game.bins.size())) {
        std::int16_t& bin = game.bins[static_cast<std::size_t>(offer.commodity)];
        bin = static_cast<std::int16_t>(std::min(static_cast<int>(bin) + tons, int{std::numeric_limits<std::int16_t>::max()}));
    }
    offer.commodity = -1;
    offer.cargo_tons = 0;
    session.panic = ScalePanic(session.panic, 2.0);
    session.armed = true;
    Log_Info("board: cargo transferred; panic now {}", session.panic);
}

// Moves the whole sum at once, as credits need no room. Panic grows by a quarter, the mildest
// raise among the takes: 40 becomes 50.
void TakeCredits(PlunderSession& session, GameState& game, const PlunderHooks& hooks) {
    BoardingOffer& offer = session.offer;
    if (offer.credits < 1) {
        Deny(hooks, "credits");
        return;
    }
    PlaySound(hooks, kSoundTake);
    ShowTake(game, fmt::format("{} {} {} {}", Str_MessageOrDefault(116, "You stole all the"),
                               Text_FormatThousands(offer.credits), Text_CapitalizeFirst(Str_MessageOrDefault(33, "credits")),
                               Str_MessageOrDefault(108, "from this ship.")));
    game.player->credits = Credits_Add(game.player->credits, offer.credits);
    session.panic = ScalePanic(session.panic, 1.25);
    Log_Info("board: stole {} credits; panic now {}", offer.credits, session.panic);
    // Cleared after the message, the payment and the log line, which all read it. A second click
    // then finds less than 1 credit and is denied.
    offer.credits = 0;
    session.armed = true;
}

// Loads rounds one at a time until the offer runs out or a limit stops it. Each round is counted
// twice, in the player's weapon bank and in the outfit that supplies it.
void TakeAmmo(PlunderSession& session, GameState& game, const PlunderHooks& hooks) {
    BoardingOffer& offer = session.offer;
    // -1 stands for no ammunition on offer, and the outfit lookup is skipped then. A weapon
    // without a supplying outfit is denied as well, since there would be no count to hold the
    // limit against.
    const std::int16_t supplier = offer.ammo_weapon == -1 ? std::int16_t{-1} : Outfit_FindAmmunitionFor(game, offer.ammo_weapon);
    if (supplier < 0 || offer.ammo_weapon < 0 || offer.ammo_weapon >= static_cast<int>(kWeaponBankCount)) {
        Deny(hooks, "ammo");
        return;
    }
    WeaponBank& bank = game.player->weapon_banks[static_cast<std::size_t>(offer.ammo_weapon)];
    const auto supply = static_cast<std::size_t>(supplier);
    int taken = 0;
    for (int unit = 0; unit < offer.ammo_count; ++unit) {
        // The limit is asked again for each round, because the previous pass raised the count.
        // Both counters are tested against 32767 before either is raised, so they rise together
        // and neither wraps. With 20 rounds offered and room for 6, the seventh pass breaks off
        // with 6 taken.
        if (Player_OutfitLimit(game, supplier).at_limit || bank.ammo == std::numeric_limits<std::int16_t>::max() ||
            supply >= game.outfit_counts.size() ||
            game.outfit_counts[supply] == std::numeric_limits<std::int16_t>::max()) {
            break;
        }
        // The supplying outfit's count rises with the rounds, so that the limit sees them.
        ++bank.ammo;
        ++game.outfit_counts[supply];
        ++taken;
    }
    PlaySound(hooks, kSoundTake);
    if (taken == 0) {
        Hud_ShowBoardingMessage(game, 117, "couldn't store any ammo.");
    } else {
        ShowTake(game, fmt::format("{} {} {} {}", Str_MessageOrDefault(115, "You salvaged"), taken,
                                   Weapon_AmmunitionName(game, offer.ammo_weapon, taken),
                                   Str_MessageOrDefault(108, "from this ship.")));
    }
    const int offered = offer.ammo_count;
    // The offer is used up and panic doubles even if no round fitted, so there is no second try at
    // the same ammunition.
    offer.ammo_weapon = -1;
    offer.ammo_count = 0;
    session.panic = ScalePanic(session.panic, 2.0);
    Log_Info("board: ammo transferred {} of {}; panic now {}", taken, offered, session.panic);
    session.armed = true;
}

// Transfers whole units of fuel. With a capacity of 300, 250.5 in the tanks and 80 offered, the
// room is 49, the tanks end at 299.5 and the plain message shows. Starting from 250, the same
// offer moves 50 and reports full tanks.
void TakeEnergy(PlunderSession& session, GameState& game, const PlunderHooks& hooks) {
    BoardingOffer& offer = session.offer;
    if (offer.fuel < 1) {
        Deny(hooks, "energy");
        return;
    }
    PlaySound(hooks, kSoundTake);
    Ship& player = *game.player;
    const float capacity = Ship_GetMaxFuel(game, player);
    double room = std::trunc(static_cast<double>(capacity) - player.fuel_points);
    // The negated test also catches a value that is not a number, which the cast to int below
    // could not handle, along with tanks filled past their capacity.
    if (!(room > 0.0)) {
        room = 0.0;
    }
    const int n = static_cast<int>(std::min<double>(room, offer.fuel));
    if (n < 1) {
        Hud_ShowBoardingMessage(game, 6, "Your fuel tanks are already full.");
    } else {
        player.fuel_points += static_cast<float>(n);
        if (player.fuel_points < capacity) {
            Hud_ShowBoardingMessage(game, 5, fmt::format("You took {} fuel.", n));
        } else {
            Hud_ShowBoardingMessage(game, 4, "Your fuel tanks are now full.");
        }
    }
    offer.fuel = 0;
    session.panic = ScalePanic(session.panic, 1.5);
    Log_Info("board: energy transferred {}; panic now {}", n, session.panic);
    session.armed = true;
}

// Makes the target an escort led by the player. It sets `done` and leaves Plunder_Close to the
// caller, unlike CaptureAsOwnShip, which closes the session itself.
void CaptureAsEscort(PlunderSession& session, GameState& game) {
    session.done = true;
    session.close_reason = "target captured as escort";
    Ship& target = Target(session, game);
    // Used when the class is not in the table. Otherwise the class maximum counts and not the
    // damage taken: a class with 200 armor gives an escort with 100, whatever the target had left.
    float base_armor = target.armor;
    if (const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target.ship_class_id)) {
        base_armor = target_class->max_armor;
        // The script runs from a copy of its text and before the fields below are written, so the
        // escort settings replace anything it may have changed in them.
        const std::string script = target_class->on_capture;
        ControlScript_Run(game, script, ScriptTraceLabel{"ship OnCapture", -1}, {});
    }
    target.ai_behavior_code = AiCode(AiBehavior::Escort);
    target.ai_state_code = 0;
    // Leader slot 0 together with the Escort behavior is what the hail rules look for when they
    // let the player release a ship. The -1 values below cut the ship's ties to its origin,
    // government and targets.
    target.squad_leader_ship_slot = 0;
    target.origin_stellar_id = -1;
    target.hired_escort = false;
    target.escort_sell_requested = false;
    target.escort_upgrade_requested = false;
    target.armor = base_armor * kCapturedEscortArmorShare;
    target.government_id = -1;
    target.pers_def_slot = -1;
    target.primary_target_ship_slot = -1;
    target.ai_secondary_target_slot = -1;
    target.boarded_target_latch = true;
    target.cloak_transition = 0;
    target.cloak_level = 0.0f;
    target.grudge = 0;
    target.ai_control_mode = 0;
    Ship_ResetAfterCapture(game, target);
    Hud_ShowBoardingMessage(game, 123, "You assigned this ship to your fleet of escorts.");
    Boarding_MarkPlayerStatsStale(game);
    session.result.captured_as_escort = true;
}

// Asks for a name, then tries to make the target the player's ship. The proposal is the class name
// and three digits from 1 to 9; draws of 3, 6 and 1 give the ending 472.
void CaptureAsOwnShip(PlunderSession& session, GameState& game, const PlunderHooks& hooks) {
    Ship& target = Target(session, game);
    const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target.ship_class_id);
    std::string proposal = target_class != nullptr ? target_class->name : std::string();
    proposal += ' ';
    for (int digit = 0; digit < kNameDigits; ++digit) {
        proposal += static_cast<char>('1' + Random_UniformBelow(game, 9));
    }
    std::optional<std::string> name;
    if (hooks.rename) {
        name = hooks.rename(Str_MessageOrDefault(119, "Now rename this captured ship:"), proposal);
    }
    // An empty hook and a cancelled prompt both end here, before the player's ship has been
    // changed in any way.
    if (!name) {
        Hud_ShowBoardingMessage(game, 122, "You decided not to capture this ship after all.");
        CloseNow(session, game, "capture rename canceled");
        return;
    }
    std::string old_name = game.player->ship_name;
    // The new name is in place while the capture call runs, and the old one is kept aside to be
    // put back if the call returns false.
    game.player->ship_name = std::move(*name);
    const bool ok = Ship_CaptureAsPlayerShip(game, target);
    if (!ok) {
        // Nothing was captured, so the ship the player still flies keeps its own name.
        game.player->ship_name = std::move(old_name);
    }
    if (hooks.reinstall_hud) {
        hooks.reinstall_hud();
    }
    Boarding_MarkPlayerStatsStale(game);
    session.result.captured_as_player_ship = ok;
    CloseNow(session, game, ok ? "target captured as player ship" : "capture could not allocate escort slot");
}

// Passes four stages in order: the odds, the mishap, the escort limit and the choice of role. A
// capture attempt does not raise panic or arm the check.
void TryCapture(PlunderSession& session, GameState& game, const PlunderHooks& hooks) {
    BoardingOffer& offer = session.offer;
    const Ship& target = Target(session, game);
    if (target.government_id != -1) {
        const Government* government = Scenario_FindGovernmentByIndex(game.scenario, target.government_id);
        if (government != nullptr && (government->flags_primary & kGovernmentFlagNoCapture) != 0) {
            // Written into the offer, so the refusal lasts for the rest of the session; odds below
            // 1 fail whatever the roll.
            offer.capture_odds = -1;
        }
    }
    // A roll equal to the odds still wins, so odds of 30 succeed on 0 to 30. The number is drawn
    // even when the odds already rule out success.
    const int roll = Random_UniformBelow(game, 100);
    Log_Info("board: capture roll {} vs odds {}{}", roll, offer.capture_odds, offer.capture_odds < 1 ? " (auto-fail)" : "");
    if (roll > offer.capture_odds || offer.capture_odds < 1) {
        session.done = true;
        session.close_reason = "capture roll failed";
        PlaySound(hooks, kSoundDenied);
        Hud_ShowBoardingMessage(game, 125, "Your attempt to capture this ship was unsuccessful.");
        session.result.capture_failed = true;
        return;
    }
    if (Random_UniformBelow(game, kCaptureMishapOdds) == 0) {
        Log_Info("board: capture Oops roll hit — self-destruct");
        session.done = true;
        session.close_reason = "capture Oops self-destruct";
        Boarding_TripSelfDestruct(game);
        PlaySound(hooks, kSoundTake);
        session.result.self_destructed = true;
        return;
    }
    PlaySound(hooks, kSoundTake);
    // Tested before the choice of role, so the limit also applies to taking the ship as one's own.
    // Neither `done` nor `closed` is set here: the window stays open and a later click rolls anew.
    if (!Player_HasEscortRoom(game)) {
        Log_Info("board: capture blocked by the escort cap");
        PlaySound(hooks, kSoundDenied);
        Hud_ShowBoardingMessage(game, 124, "You already have the maximum possible number of escorts.");
        return;
    }
    const ShipClass* player_class = Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
    // The question is put only when the player's present class has a crew of at least 1. Without
    // that, or without a hook, the target becomes an escort.
    const bool own = player_class != nullptr && player_class->crew >= 1 && hooks.choose_own_ship && hooks.choose_own_ship();
    if (own) {
        CaptureAsOwnShip(session, game, hooks);
    } else {
        CaptureAsEscort(session, game);
    }
}

}  // namespace

// Takes a raw number because the log line is written before the switch has matched it to an
// action. The numbering skips 5, which gets the fallback.
std::string_view PlunderAction_LogName(int action) {
    switch (action) {
    case 1:
        return "Abort";
    case 2:
        return "Cargo";
    case 3:
        return "Credits";
    case 4:
        return "Ammo";
    case 6:
        return "Energy";
    case 7:
        return "Capture";
    default:
        return "?";
    }
}

bool Plunder_Open(PlunderSession& session, GameState& game) {
    // Reset before the slot test, so a reused session keeps no flags, reason or result from an
    // earlier window even when opening fails.
    session = PlunderSession{};
    const int slot = game.player->primary_target_ship_slot;
    if (!IsShipSlot(slot)) {
        return false;
    }
    session.target_slot = static_cast<std::int16_t>(slot);
    const Ship& target = game.ships[static_cast<std::size_t>(slot)];
    const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target.ship_class_id);
    session.panic = kPanicBase + Random_UniformBelow(game, kPanicSpread);
    session.offer = Boarding_GenerateOffer(game);
    const BoardingOffer& offer = session.offer;
    Log_Info("board: opening plunder window for slot {} ({}) — cargo({})={}x credits={} ammo({})={}x fuel={} "
             "capture_odds={}% panic={}",
             slot, target_class != nullptr ? target_class->name : std::string("?"), offer.commodity, offer.cargo_tons,
             offer.credits, offer.ammo_weapon, offer.ammo_count, offer.fuel, offer.capture_odds, session.panic);
    if (target.mission_fleet_slot != -1) {
        Log_Todo("board: mission ships give no free-outfit bonus when plundered (slot {})", slot);
    }
    return true;
}

// Works in a fixed order: abort, the check left by the last take, then this frame's action. If the
// check trips, the action read in the same frame is dropped. With panic at 40, rolls of 41 to 99
// survive.
void Plunder_Frame(PlunderSession& session, GameState& game, std::optional<int> action, const PlunderHooks& hooks) {
    if (session.closed || session.done) {
        return;
    }
    if (action) {
        Log_Info("board: action {} ({}) armed={}", *action, PlunderAction_LogName(*action), session.armed);
    }
    // Stands ahead of the armed check, so leaving right after a take escapes the roll. An empty
    // optional does not equal any number, so a frame without an action passes on.
    if (action == static_cast<int>(PlunderAction::Abort)) {
        session.panic = -1;
        PlaySound(hooks, kSoundTake);
        session.done = true;
        session.close_reason = "abort";
        session.armed = false;
        return;
    }
    // Made with or without an action, so waiting does not avoid the roll.
    if (session.armed) {
        const int roll = Random_UniformBelow(game, 100);
        if (roll > session.panic) {
            Log_Info("board: panic re-roll survived — roll {} > panic {}", roll, session.panic);
        } else {
            Log_Info("board: self-destruct tripped — roll {} <= panic {}", roll, session.panic);
            Boarding_TripSelfDestruct(game);
            PlaySound(hooks, kSoundTake);
            session.result.self_destructed = true;
            session.armed = false;
            CloseNow(session, game, "self-destruct (panic re-roll)");
            return;
        }
    }
    // Each take is paid for with one roll. The flag has to be cleared before the switch, since a
    // take in there sets it again for the next frame.
    session.armed = false;
    if (!action) {
        return;
    }
    switch (*action) {
    case static_cast<int>(PlunderAction::Cargo):
        TakeCargo(session, game, hooks);
        break;
    case static_cast<int>(PlunderAction::Credits):
        TakeCredits(session, game, hooks);
        break;
    case static_cast<int>(PlunderAction::Ammo):
        TakeAmmo(session, game, hooks);
        break;
    case static_cast<int>(PlunderAction::Energy):
        TakeEnergy(session, game, hooks);
        break;
    case static_cast<int>(PlunderAction::Capture):
        TryCapture(session, game, hooks);
        break;
    default:
        break;
    }
}

void Plunder_Close(PlunderSession& session, GameState& game) {
    if (session.closed) {
        return;
    }
    session.closed = true;
    Log_Info("board: window closed ({})", session.close_reason);
    Boarding_MarkPlayerStatsStale(game);
}

}  // namespace game
