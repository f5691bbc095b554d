// What the store window asks for: buying and selling outfits, trading the ship in for another
// class, hiring an escort, and putting the ship in order when the outfitter is left. Each operation
// re-checks its own tests, so the window may call it blindly.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;
struct LandedStoreSession;

// Why a sale stopped before the last requested copy.
enum class SaleRefusal : std::uint8_t {
    None = 0,
    FreeMass = 1,            // the free outfit mass would become negative
    RaisedMaximum = 2,       // an outfit whose maximum this one raises would be over it
    LauncherAmmunition = 3,  // the remaining launchers cannot carry the ammunition
};

struct OutfitSaleResult {
    std::int16_t sold = 0;
    SaleRefusal refusal = SaleRefusal::None;
    std::int16_t amount = 0;      // refusal 2: copies too many; refusal 3: rounds too many
    std::int16_t outfit_id = -1;  // the outfit over its maximum, or the launcher's ammunition
    bool plural = false;          // amount >= 2
    bool more_requested = false;  // the sale stopped before the last requested copy

    bool operator==(const OutfitSaleResult&) const = default;
};

// Buys up to `count` copies while the purchase test holds, each at the price before its grant, with
// its OnPurchase script; a map, paint or record-clearing outfit buys one and returns 1 at once. The
// weapon banks are rebuilt after an ordinary purchase. Answers the copies bought.
std::int16_t Store_BuyOutfit(GameState& game, std::int16_t stellar_id, std::int16_t outfit_id, std::int16_t count);

// Sells up to `count` copies, one at a time, until a refusal: a copy bought during this visit
// refunds its price, an older one half of it. Each copy runs the outfit's OnSell script.
OutfitSaleResult Store_SellOutfit(GameState& game, const LandedStoreSession& session, std::int16_t stellar_id,
                                  std::int16_t outfit_id, std::int16_t count);

// Trades the player's ship in for the class: the retire and purchase scripts, the class's default
// outfits and weapons in place of all but the persistent outfits, the cargo cut to the new ship's
// share, full shield, armour and fuel, placed on the stellar. False, with nothing changed, when
// the purchase test fails.
bool Store_BuyShip(GameState& game, std::int16_t stellar_id, std::int16_t class_id, std::string name);

// Hires an escort of the class at the stellar: its slot, or -1 (nothing paid) when the test fails
// or no slot is free.
std::int16_t Store_HireEscort(GameState& game, std::int16_t stellar_id, std::int16_t class_id);

// On leaving the outfitter: outfits that only last the visit go, the banks are rebuilt, fuel, shield
// and armour come down to the new maxima, and with the `safe` option the auto-refueller runs.
void Store_AfterOutfitChange(GameState& game);

}  // namespace game
