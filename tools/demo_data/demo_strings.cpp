// The string lists of the demo data: one table per list, entry -> text. A list holds every entry
// up to its last; a gap the program may read gets a visible placeholder, never an empty entry, so
// that a missing text shows up on screen instead of hiding behind the built-in fallback.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "core/string_lookup.hpp"
#include "demo_data/demo_areas.hpp"
#include "kit/text_writers.hpp"

namespace demo {

namespace {

using Table = std::map<int, std::string>;

// Entries 1 .. the last key; gaps hold `gap` with "{n}" replaced by the entry number.
std::vector<std::uint8_t> BuildList(const Table& table, const std::string& gap) {
    // Entry() gets a text and no number, so an entry's place in the list comes purely from the
    // order of the calls. The loop below therefore has to write exactly one entry for each n;
    // skipping one would move every later text up by one and put it under the wrong number.
    kit::StrListWriter writer;
    // A std::map is kept sorted by key, so rbegin() is the highest entry number, whatever order
    // the table was written in. An empty table gives 0, the loop does not run, and a list without
    // entries is built. Dereferencing rbegin() of an empty map would be undefined behaviour, hence
    // the check.
    const int last = table.empty() ? 0 : table.rbegin()->first;
    // Entries count from 1, so a key of 0 or below would be dropped without a word. A table with
    // the keys 1, 2 and 5 gives five entries: its own texts at 1, 2 and 5, and placeholders at 3
    // and 4.
    for (int n = 1; n <= last; ++n) {
        // find() leaves the table as it is and tells a gap from a present text. A lookup with
        // operator[] would not compile on a const map, and on a mutable one it would insert an
        // empty text, which is just what the lists must not hold.
        const auto it = table.find(n);
        if (it != table.end()) {
            writer.Entry(it->second);
            continue;
        }
        // Each gap starts from a fresh copy of the pattern, because the replacement below consumes
        // the "{n}" that the next gap needs again.
        std::string text = gap;
        const auto at = text.find("{n}");
        // The 3 is the length of "{n}"; the number put in its place may be longer. For n = 12,
        // "[2002/{n}]" would become "[2002/12]". Only the first "{n}" is replaced, and a pattern
        // without one, such as "?" or "0", is written unchanged for every gap.
        if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
        writer.Entry(text);
    }
    return writer.Build();
}

// Window button labels, at the entries the windows read.
Table UiLabels() {
    // The keys, not the order of the lines, decide the entries: 25 stands after 51 here and still
    // lands between 24 and 26. A key given twice would not be reported; the map keeps the first
    // text and drops the second. The last key is 61, so 6 to 10, 14 to 16, 28, 29, 33, 34, 58 and
    // 59 are gaps. Some texts repeat on purpose of their numbers, as "Accept" does at 26 and 50:
    // changing one leaves the other alone.
    return {{1, "OK"},
            {2, "Buy"},
            {3, "Sell"},
            {4, "Buy Ship"},
            {5, "Done"},
            {11, "Gamble"},
            {12, "Holovid"},
            {13, "Hire Escort"},
            {17, "-"},
            {18, "+"},
            {19, "^"},
            {20, "&"},
            {21, "Close Channel"},
            {22, "Greetings"},
            {23, "Hail"},
            {24, "Offer Bribe"},
            {26, "Accept"},
            {27, "Okay"},
            {30, "Accept Price"},
            {31, "Lower Price"},
            {32, "Release"},
            {35, "Abort"},
            {36, "General"},
            {37, "Cargo"},
            {38, "Extras"},
            {39, "Ranks"},
            {40, "Cargo"},
            {41, "Credits"},
            {42, "Ammo"},
            {43, "Energy"},
            {44, "Capture"},
            {45, "Demand Tribute"},
            {46, "Escort"},
            {47, "Take Ship"},
            {48, "Info"},
            {49, "Clear Route"},
            {50, "Accept"},
            {51, "Decline"},
            {25, "Offer Bribe"},
            {52, "Upgrade"},
            {53, "Cancel Upgrade"},
            {54, "Sell"},
            {55, "Cancel Sale"},
            {56, "Show Borders"},
            {57, "Hide Borders"},
            {60, "Find"},
            {61, "Jettison"}};
}

// The answers of the hail windows in rows of five, one per greeting variant; the row of entry k
// holds entries k..k + 4.
Table ShipAnswers() {
    // The key is the first entry of a row. A sixth text in a row does not compile, but a missing
    // one does: the array then ends in a null pointer, and making a std::string from it below is
    // undefined behaviour. The keys used are all one more than a multiple of five, so rows cannot
    // overlap as long as new ones keep to that. The texts of row 41 end in a space because they
    // are the start of a sentence that a name completes; keep that space when rewording them.
    const std::map<int, std::array<const char*, 5>> rows = {
        {1, {"Communications channel open.", "Channel open. Go ahead.", "You're on our channel, pilot.",
             "Receiving you. What can we do for you?", "Go ahead, we hear you."}},
        {6, {"We have nothing to discuss with outsiders.", "This channel is not for you.", "No requests, pilot.",
             "We do not take requests.", "Move along."}},
        {11, {"What is it you want?", "State your business, and make it quick.", "We have nothing to say to you.",
              "Keep your distance.", "Your record precedes you. What do you want?"}},
        {21, {"Standing by, captain.", "On your wing.", "Ready for orders.", "With you all the way.",
              "Awaiting your command."}},
        {26, {"Fighter on station.", "Fighter on patrol.", "Fighter standing by.", "Weapons hot, on your mark.",
              "Holding near the carrier."}},
        {41, {"We are to meet the ", "Our orders are to join the ", "Waiting for the ", "We're expecting the ",
              "Looking out for the "}},
        {46, {"Greetings, traveller. Enjoy your stay.", "Hello there. The docks are open to you.",
              "Good day. Mind the traffic lanes.", "Welcome. Our markets are open.", "Greetings. Safe travels."}},
        {61, {"You don't have that kind of money.", "Come back when your account can cover it.",
              "That's more than you have.", "You can't afford us.", "No credits, no deal."}},
        {66, {"We don't talk to your kind.", "Save your breath.", "Nothing to say to you.", "Go away.",
              "Get off this channel."}},
        {71, {"You seem fine. What do you need?", "Everything looks in order, pilot.", "Nothing we can do for you.",
              "Fly safe.", "We're busy enough. Good day."}},
        {81, {"We're busy right now!", "Can't talk, our hands are full.", "Not now!", "Call back later.",
              "We're a bit occupied."}},
        {86, {"We're only traders, we can't fight!", "Sorry, we're unarmed.", "We're staying out of this.",
              "Find someone with guns.", "We'd be no help in a fight."}},
        {91, {"We'll help, for a fee.", "For the right price, we'll join in.", "Our guns are for hire.",
              "Pay us and we'll fight.", "Help costs money, pilot."}},
        {96, {"We won't help you.", "No.", "Forget it.", "Not a chance.", "Ask someone else."}},
        {101, {"A pleasure doing business. We'll be on our way.", "Fine, we'll leave you alone.",
               "The credits are welcome. Off you go.", "Consider yourself lucky.", "Paid in full. We never saw you."}},
        {111, {"Can't break off, we're in a fight!", "Busy! Ask the carrier.", "Not now, we're engaged!",
               "Hold on, we're under fire!", "Later, captain!"}},
        {116, {"We'll do it cheap.", "A small fee will do.", "We'll go easy on the price.", "A bargain, pilot.",
               "Cheap, for you."}},
        {121, {"It will cost you plenty.", "Steep price, take it or leave it.", "We don't come cheap.",
               "Pay up handsomely.", "Premium rates apply."}},
        {126, {"A fighter can't help with that.", "We carry no spare fuel.", "Ask the carrier.",
               "Not equipped for that.", "Sorry, fighters can't refuel you."}},
        {141, {"We can transfer fuel, for a price.", "Assistance costs money.", "We'll help you out, for a fee.",
               "Fuel isn't free, pilot.", "We can come, if you pay."}},
        {146, {"On our way!", "Coming to help.", "Hold on, we're coming.", "We'll be right there.",
               "Heading your way."}},
        {151, {"Your money's no good here. Prepare to die!", "Not enough! Open fire!", "Bribes won't save you.",
               "We'll take your money off your wreck.", "Nice try."}},
        {156, {"Sorry, can't do it after all.", "On second thought, no.", "The deal's off.", "We changed our minds.",
               "Not today."}},
    };
    // Flattens the rows into the entry-to-text form that BuildList takes. Rows left out, such as
    // 16 to 20 or 31 to 40, stay absent here and turn into numbered placeholders there.
    Table table;
    for (const auto& [first, texts] : rows) {
        // Row 46 fills the entries 46 to 50, and the last row, 156, makes 160 the end of the list.
        // Because this assigns instead of inserting, two rows less than five apart would overwrite
        // each other, with the row of the higher key winning.
        for (int k = 0; k < 5; ++k) table[first + k] = texts[static_cast<std::size_t>(k)];
    }
    return table;
}

// The game's messages: the fallbacks the program quotes, at their entries, and our own texts for
// the entries that have none.
Table GameMessages() {
    // The lines are grouped by where the texts are used, and the map sorts them by entry. Many
    // texts are pieces of a sentence, so their spaces and punctuation matter: 24 ends in a space
    // and 25 begins with one, so that a key name fits between them, while 105 brings the closing
    // ".]" for the bracket opened by 103 or 104. Before adding a text, search the whole table for
    // its number: of two lines with the same key, the first stays and the other is lost silently.
    // The highest key, 396, sets the length of the list.
    return {
        {1, "ton"},
        {2, "tons"},
        {3, "Energy transfer complete"},
        {7, "Energy:"},
        {11, "Shields:"},
        {8, "Energy Status:"},
        {9, "maneuvering energy"},
        {12, "Shield Status:"},
        {17, "Armor Status:"},
        // The HUD's panels.
        {13, "Shield:"},
        {14, "No Shields"},
        {15, "Shields Down"},
        {16, "Armor:"},
        {19, "Free:"},
        {20, "Special:"},
        {21, "Multiple"},
        // The new pilot's hints: "<22 or 23> <stellar> <24><land key><25>", then
        // "<26><map key><27><jump key><28>", then 30 and 31 on the way out of the system.
        {22, "Your first stop:"},
        {23, "Your first landfall:"},
        {24, "- select it and press "},
        {25, " near it to set down."},
        {26, "To travel on, open the map with "},
        {27, ", choose a neighbouring system and press "},
        {28, " away from the worlds."},
        {30, "You are leaving the inner system. Fly on a little further before you jump."},
        {31, "You are clear of the system: the jump drive is free to engage."},
        {32, "credit"},
        {33, "credits"},
        {34, "credits"},
        {37, "Repair drones have restored your ship."},
        {38, "Your ship has been destroyed."},
        {39, "Your"},
        {40, "has gone off!"},
        {41, "have gone off!"},
        // The hyperspace jump: its refusals, the collapse and the arrival text
        // "<43..45> <system> <48> <date>." with 49 for an empty system and 164/165 for the
        // fighters left behind; the transit banners 46 and 47.
        {10, "Your ship cannot make the jump: it needs at least 100 units of fuel."},
        {29, "No hyperspace destination is selected."},
        {35, "The hyperspace field has collapsed!"},
        {42, "You are too close to the system's worlds to engage the jump drive."},
        {43, "Arriving in the"},
        {44, "Dropping out of hyperspace into the"},
        {45, "Welcome to the"},
        {46, "Entering"},
        {47, "Emerging in"},
        {48, "system on"},
        {49, "No stellar objects present."},
        {164, "fighter left behind"},
        {165, "fighters left behind"},
        {50, "No hypergate destination selected."},
        {51, "You have no escorts to command."},
        {53, "Unable to send hail."},
        {54, "Hail sent."},
        {60, "of"},
        {61, "You cannot afford the landing fee."},
        {63, "Come back when you can pay to dock."},
        {64, "Come back when you can pay to land."},
        {67, "Move closer to dock."},
        {68, "Move closer to land."},
        {71, "Slow down to dock."},
        {72, "Slow down to land."},
        {73, "Disengage cloaking device first."},
        {81, "You are not authorized to use this hypergate."},
        {82, "Docking refused."},
        {83, "Landing refused."},
        {84, "Your ship is unable to"},
        {85, "enter this hypergate - it is offline."},
        {86, "enter this wormhole - the radiation levels are too extreme."},
        {87, "dock at "},
        {88, "land on "},
        {89, "The station's hull integrity is too unstable."},
        {90, "The planet's environment is too hostile."},
        // The clearance hails: hypergate, station and planet rows of three forms each, then the
        // closing lines and the fee.
        {91, "Cleared for hypergate entry"},
        {92, "you're cleared for hypergate entry. "},
        {93, "You are cleared for hypergate entry. "},
        {94, "Cleared to dock"},
        {95, "you're cleared to dock."},
        {96, "You are cleared to dock."},
        {97, "Cleared to land"},
        {98, "you're cleared to land."},
        {99, "You are cleared to land."},
        {100, "Commence final approach."},
        {101, "Welcome to"},
        {102, "Enjoy your stay."},
        {103, "[Docking fee is"},
        {104, "[Landing fee is"},
        {105, ".]"},
        // Boarding: a mission's cargo picked up ("<106> <107> <commodity> <108>"), the refusals and
        // what happens to a rescued ship, an escort or a fighter taken back.
        {106, "You retrieved "},
        {107, "the"},
        {108, "from this ship."},
        {109, "Select what to plunder from this ship:"},
        {110, "Cargo:"},
        {111, "Ammo:"},
        {112, "Capture Odds:"},
        {118,
         "Do you want to use this ship as an escort, or would you rather trade places with its captain and use "
         "it as your own ship?"},
        {121, "Christen your new"},
        {126, "The stranded crew is safe aboard your ship."},
        {127, "Your escort is back under way and rejoins your fleet."},
        {128, "Your fighter is back under way and rejoins your fleet."},
        {129, "The disabled craft is hauled into your fighter bay."},
        {130, "You cannot board that ship."},
        {131, "Move closer to board."},
        {132, "Match speed to board."},
        {134, "Orders to "},
        {135, "light escorts:"},
        {136, "medium escorts:"},
        {137, "heavy escorts:"},
        {138, "freighter escorts:"},
        {139, "all escorts:"},
        {150, "dock with us before the jump."},
        {151, "stay free and follow us through the jump."},
        {152, "hold formation through the jump."},
        {153, "clear the area, then follow us through the jump."},
        {154, "attack our target."},
        {155, "return to your bays."},
        {156, "act on your own judgement."},
        {157, "hold your position."},
        {158, "engage hostiles near us."},
        {159, "attack our target and its squadron."},
        {166, "Hired Escort"},
        {167, "Captured Escort"},
        {168, "Escort"},
        {171, "Dominated"},
        {172, "Dominated"},
        {173, "Forbidden"},
        // The escort command menu: its title, the rows and the commands.
        {133, "Escort Commands"},
        {140, "Group 1"},
        {141, "Group 2"},
        {142, "Group 3"},
        {143, "Group 4"},
        {144, "All Escorts"},
        {145, "Follow"},
        {146, "Attack"},
        {147, "Hold"},
        {148, "Break off"},
        {169, "Fighter"},
        {174, "Hostile"},
        // What greeted ships say: the default, the price tip "<world> <176> <177|178> <goods>." and
        // the rumour "<179> <180|60> <world>, <181> <goods> <182..184> <185|186>."
        {175, "Nothing new out here, pilot."},
        {176, "is the place for"},
        {177, "cheap"},
        {178, "well-paid"},
        {179, "Word is that the people"},
        {180, "aboard"},
        {181, "hit by disaster, need"},
        {182, "badly, and"},
        {183, "urgently, and"},
        {184, "at any cost, and"},
        {185, "prices there are falling"},
        {186, "prices there are climbing"},
        {188, "I'll pay you"},
        {190, "No news is good news"},
        {191, "The markets are calm and the lanes are quiet."},
        // The price-event and news line "<disaster> <192> <193|194> <181> <goods>[ <60> <stellar>].", the
        // trade center's column headings, the level words and the cargo line "<364> <365|366>: <n> <1|2>".
        {192, "strikes:"},
        {193, "prices rise as the people,"},
        {194, "prices fall as the people,"},
        {195, "Class:"},
        {196, "Status:"},
        {197, "Commodity"},
        {198, "Fleet"},
        {199, "Held"},
        {200, "Price"},
        {201, "Low"},
        {202, "Medium"},
        {203, "High"},
        {204, "Rising"},
        {205, "Falling"},
        // The outfitter and the shipyard: refused sales ("<208> <count> <what> <212> <sold>."), the
        // picture box without a picture, the price box, the status lines and the empty shipyards.
        {207, "You can't sell that: the rest of your outfits would no longer fit in your ship."},
        {208, "You can't sell that: there would be"},
        {209, "item of"},
        {210, "items of"},
        {211, "equipment"},
        {212, "too many for the remaining"},
        {213, "No picture"},
        {214, "available"},
        {215, "Price:"},
        {216, "Mass:"},
        {217, "You have:"},
        {218, "Free space:"},
        {219, "You can't carry any more of these."},
        {220, "Your ship can't carry this."},
        {221, "No room for another one."},
        {222, "Not enough free space for this."},
        {223, "The shipyard has no ships for sale today."},
        {224, "Nobody here is looking for work as an escort."},
        {225, "Price:"},
        {226, "Trade-in:"},
        {227, "You pay:"},
        {228, "Hire fee:"},
        {229, "Speed:"},
        {230, "Accel:"},
        {231, "Turn:"},
        {232, "Guns:"},
        {233, "Turrets:"},
        {234, "Space:"},
        {235, "Length:"},
        {236, "Mass:"},
        {237, "Crew:"},
        {238, "max"},
        {239, "jump"},
        {240, "jumps"},
        {241, "Standard armament:"},
        {242, "No standard armament"},
        {243, "rounds"},
        {244, "m"},
        {245, "Superb"},
        {246, "Excellent"},
        {247, "Good"},
        {248, "Fair"},
        {249, "Poor"},
        {250, "Sluggish"},
        {251, "Pilot Name:"},
        {252, "Current Date:"},
        {253, "System:"},
        {254, "Combat Rating:"},
        {255, "Ship Name:"},
        {256, "Ship Class:"},
        {257, "Turn Rate:"},
        {258, " deg/sec"},
        {259, "Accel Rate:"},
        {260, "Max Speed:"},
        {261, "Failed"},
        {262, "plus"},
        {263, "only"},
        {267, "per day"},
        {268, "You don't have any cargo (your escorts' holds are empty too)"},
        {269, "You don't have any cargo"},
        {270, "You don't have any extras on your ship"},
        {271, "You don't have any ranks or honors"},
        {272, "Fitted to your ship:"},
        {273, "Ship trade-in value:"},
        {274, "Ranks and honors:"},
        {276, "No pilot is active. Create one to begin."},
        {277, "has been killed"},
        {278, "Legal status in"},
        {279, "current system:"},
        {285, "You have run out of time on a mission."},
        {291, "Jettison all of your cargo into space?"},
        {292, "Marked for upgrade"},
        {293, "Upgrade cost:"},
        {294, "No upgrades available"},
        {295, "Marked for sale"},
        {296, "Sale value:"},
        {297, "Pay:"},
        {306, "Warning:"},
        {307, "reinforcements are on their way to this system."},
        {308, " - Please select a hypergate destination - "},
        {309, "Ports:"},
        {310, "<Unknown>"},
        {311, "Navigation Hazards:"},
        {312, "gravity shear"},
        {313, "sparse"},
        {314, "moderate"},
        {315, "dense"},
        {316, "asteroid field"},
        {317, "light"},
        {318, "moderate"},
        {319, "heavy"},
        {320, "interference"},
        {321, "reduced"},
        {322, "severely reduced"},
        {323, "greatly reduced"},
        {324, "visibility"},
        {325, "Government:"},
        {326, "Legal Status:"},
        {327, "Goods Traded:"},
        {328, "Services:"},
        {329, "Trading"},
        {330, "Outfitting"},
        {331, "Shipyard"},
        {332, "None Available"},
        {333, "Independent"},
        {334, "Uninhabited System"},
        {335, "None"},
        {337, "Current System:"},
        {338, "Selected System:"},
        {339, "Destination System:"},
        {340, "Hypergate Destination:"},
        {341, "captain"},
        {359, "The following missions are available here"},
        {360, "Currently active missions:"},
        {361, "Sorry, you don't have enough credits to bet today."},
        {342, "Nav System Off"},
        {343, "Stellar Navigation"},
        {344, "No Destination"},
        {345, "Hyperspace"},
        {346, "Unexplored System"},
        {347, "Disabled"},
        {348, "Waiting"},
        {349, "No Target"},
        {350, "No Secondary Weapon"},
        {354, "You have no active missions."},
        {357, "Your ship cannot carry that much cargo."},
        {358, "You do not have enough free cargo space for that."},
        {364, "Free"},
        {365, "fleet cargo space"},
        {366, "cargo space"},
        {371, "How many?"},
        {385, "Self destruct"},
        {386, "armed."},
        {387, "aborted."},
        {389, "seconds"},
        {390, "Self destruct activated."},
        {391, "of"},
        {392, "and"},
        {393, "a"},
        {394, "an"},
        {395, "in"},
        {396, "N/A"},
    };
}

}  // namespace

// Nearly every text goes the same way: a table is passed to the local add, BuildList fills its
// gaps and turns it into bytes, and the archive receives them under an ID and a name. Single
// strings and descriptions go to the archive directly. The texts are fixed and draw nothing from
// the random generator, so editing them does not shift the numbers that other users of the same
// generator get.
void DemoStrings_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    (void)random;
    // The gap pattern is passed separately from the ID and is not derived from it. By convention
    // it spells out the list's number, so that a placeholder on screen such as "[140/3]" names
    // both the list and the entry to look at. When an ID changes, its pattern has to be changed by
    // hand as well.
    auto add = [&](std::int16_t id, const Table& table, const std::string& gap, const std::string& name) {
        archive.Add(game::kStrListResourceType, id, BuildList(table, gap), name);
    };
    // Three groups of three: the entries 4 to 6 are short forms of the full names at 1 to 3, in
    // the same order, so a changed name needs its partner three entries further on changed too.
    add(128,
        {{1, "Tamsin Orle"},
         {2, "Bram Kessity"},
         {3, "Ilse Marrow"},
         {4, "Tam"},
         {5, "Kess"},
         {6, "Marrow"},
         {7, "Far Lantern"},
         {8, "Quiet Margin"},
         {9, "Second Chance"}},
        "[128/{n}]", "default pilot names");
    // The place of a word carries its meaning. After "Unknown" and "Clean" the words get worse
    // from 3 to 10, then start again at 11 and get better up to 16; 17 and 18 stand apart as the
    // two degrees of holding a world. A new word in the middle means renumbering all that follow
    // it.
    add(134,
        {{1, "Unknown"},
         {2, "Clean"},
         {3, "Minor Offender"},
         {4, "Offender"},
         {5, "Criminal"},
         {6, "Wanted"},
         {7, "Fugitive"},
         {8, "Outlaw"},
         {9, "Enemy of the State"},
         {10, "Public Menace"},
         {11, "Good Citizen"},
         {12, "Respected"},
         {13, "Trusted"},
         {14, "Honoured"},
         {15, "Revered"},
         {16, "Exalted"},
         {17, "Held in Part"},
         {18, "Dominated"}},
        "[134/{n}]", "legal statuses");
    // Nine steps in rising order from silent to full. A reader that picks by level depends on this
    // order, so reword entries freely but do not swap them.
    add(136,
        {{1, "Off"},
         {2, "Faint"},
         {3, "Quiet"},
         {4, "Low"},
         {5, "Medium"},
         {6, "Raised"},
         {7, "Loud"},
         {8, "Louder"},
         {9, "Full"}},
        "[136/{n}]", "volume words");
    {
        // The calendar list is packed from four blocks, each starting where the one before it
        // ends: month names at 1 to 12, their short forms at 13 to 24, the endings of ordinal
        // numbers at 25 to 28 and number words at 29 to 38. Lengthening one block would run into
        // the next.
        const char* months[] = {"Frostmonth", "Thawmonth", "Seedmonth", "Rainmonth", "Bloommonth", "Highsun",
                                "Harvest",    "Emberfall", "Leafturn",  "Mistmonth", "Longnight",  "Yearsend"};
        // The same months in the same order, each cut to its first three letters. One loop index
        // reads both arrays, so they need twelve texts each; a shorter one would be read past its
        // end.
        const char* short_months[] = {"Fro", "Tha", "See", "Rai", "Blo", "Hig",
                                      "Har", "Emb", "Lea", "Mis", "Lon", "Yea"};
        Table table;
        for (int m = 0; m < 12; ++m) {
            // The array index counts from 0 and the entries from 1. For m = 5, "Highsun" goes to
            // entry 6 and its short form "Hig" to entry 18, always twelve further on.
            table[1 + m] = months[m];
            table[13 + m] = short_months[m];
        }
        // Four endings are enough for every day of a month: 1st, 2nd and 3rd have their own, as do
        // 21st, 22nd, 23rd and 31st, and all others, 11th to 13th included, take "th".
        table[25] = "st";
        table[26] = "nd";
        table[27] = "rd";
        table[28] = "th";
        const char* words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
        // Number n + 1 sits at entry 29 + n: "one" at 29, "ten" at 38. The bound of 10 has to
        // match the length of the array above.
        for (int n = 0; n < 10; ++n) table[29 + n] = words[n];
        // The blocks join without a hole from 1 to 38, so the placeholder pattern does not come
        // into use unless one of the entries above is removed.
        add(137, table, "[137/{n}]", "calendar words");
    }
    // Ranks from lowest to highest; as with the volume words, the position is the rank, so the
    // order must stay as it is.
    add(138,
        {{1, "Harmless"},
         {2, "Green"},
         {3, "Novice"},
         {4, "Fair"},
         {5, "Average"},
         {6, "Competent"},
         {7, "Skilled"},
         {8, "Veteran"},
         {9, "Dangerous"},
         {10, "Deadly"},
         {11, "Legendary"}},
        "[138/{n}]", "combat ranks");
    // Only two entries have texts, but the list still gets nine: 1 to 7 are written as "[140/1]"
    // to "[140/7]". Without them the two prompts would move to the entries 1 and 2.
    add(140,
        {{8, "A game is already in progress. Start a new one?"},
         {9, "A pilot with this name already exists. Replace it?"}},
        "[140/{n}]", "pilot prompts");
    // The ID comes from the program's own constant instead of a literal. The pattern has no "{n}",
    // so all gaps look alike: a single "?" is narrow enough for a button, where a list and entry
    // number would hardly fit, but it does not tell which entry is missing.
    add(game::kUiLabelListId, UiLabels(), "?", "window labels");
    // Numbered from 1 without gaps. Adding a text as entry 5 would also put the placeholder
    // "[1000/4]" into the list, so continue with the next free number.
    add(1000,
        {{1, "Traffic control: welcome, traveller. Keep your weapons cold."},
         {2, "Warning: asteroid fields reported near the inner worlds."},
         {3, "Beacon: this system is under Concord protection."}},
        "[1000/{n}]", "arrival messages");
    // The longest list, 396 entries. Here the numbered pattern helps most: an entry without a
    // text, 4 for example, shows as "[2002/4]" and leads straight to the line to add in
    // GameMessages.
    add(2002, GameMessages(), "[2002/{n}]", "game messages");
    // The Holovid: headlines, general news, and the Concord bulletins of the timed event.
    add(8100,
        {{1, "Lantern Festival draws record crowds"},
         {2, "Reaver raids reported past the outer worlds"},
         {3, "Guild haulers set a new speed record"}},
        "[8100/{n}]", "news headlines");
    // Each kind of news has a list of its own, under neighbouring IDs: headlines at 8100, general
    // news here and the bulletins of one government at 8102. A text moved from one to another
    // needs a new entry number there.
    add(8101,
        {{1, "Traders report steady prices across the inner worlds."},
         {2, "A new survey of the nebula is under way; pilots are asked to keep clear of the beacons."},
         {3, "The League and the Concord renew their shipping treaty for another ten years."}},
        "[8101/{n}]", "general news");
    add(8102,
        {{1, "Concord bulletin: patrols are doubled along the trade lanes this month."},
         {2, "Concord bulletin: the fleet yards are hiring pilots for escort duty."}},
        "[8102/{n}]", "Concord news");
    // What stellars and ships answer a hail, in rows of five (one per greeting variant): the row
    // of entry 11 answers a player without clearance or a hostile ship's caller, the row of 46 greets
    // a welcome one; the other rows are the ships' answers to a request, a bribe or a greeting.
    add(3000, ShipAnswers(), "[3000/{n}]", "stellar and ship answers");
    // A separate list that counts from 1 again and does not go on from the last entry of list
    // 3000. It holds a single row of five, all of them answers to being released, so each has to
    // make sense in place of any other.
    add(3001,
        {{1, "Understood. We'll go our own way."},
         {2, "Released from duty. Farewell, captain."},
         {3, "Very well, we're leaving your fleet."},
         {4, "Goodbye, and good luck."},
         {5, "Acknowledged. Breaking formation."}},
        "[3001/{n}]", "ship answers, continued");
    // The quotes of the population types and the lines of the governments (peaceful ships first,
    // warships from entry 6).
    add(static_cast<std::int16_t>(7500 + kTraderQuotes),
        {{1, "Guild prices are fair, mostly."},
         {2, "Watch for Reavers past the outer worlds."},
         {3, "If you see cheap food somewhere, buy it."},
         {4, "Safe lanes, pilot."}},
        "[7501/{n}]", "trader quotes");
    // Adding the constant to the base is done in int, so the sum is cast back explicitly to the
    // 16-bit type of the ID. The ID follows the constant, but the "7502" in the pattern is plain
    // text and does not.
    add(static_cast<std::int16_t>(7500 + kNavyQuotes),
        {{1, "Concord patrol on duty. Fly safe."},
         {2, "Report any Reaver activity on this channel."},
         {3, "The Concord keeps these lanes clear."}},
        "[7502/{n}]", "navy quotes");
    // Builds the ten entries of one government from two texts. The same line is repeated five
    // times for each kind of ship, so whichever of the five is read, the text is the same. To vary
    // the lines of a government, give it a table written out in full.
    const auto lines = [](const char* peaceful, const char* warship) {
        Table table;
        for (int g = 1; g <= 5; ++g) {
            table[g] = peaceful;
            // The offset of 5 keeps the halves apart: g = 3 writes the peaceful line to 3 and the
            // warship's to 8. Together the passes fill 1 to 10, so these lists have no gaps and
            // their patterns stay unused.
            table[g + 5] = warship;
        }
        return table;
    };
    // Government IDs count from 128 and these lists from 7000, so the subtraction turns an ID into
    // an offset: 128 would give list 7000, and 131 list 7003. A government ID below 128 would land
    // under 7000, outside this range.
    add(static_cast<std::int16_t>(7000 + kGovernmentConcord - 128),
        lines("The Concord welcomes honest traders.", "Concord space is under our protection."), "[7000/{n}]",
        "Concord lines");
    add(static_cast<std::int16_t>(7000 + kGovernmentLeague - 128),
        lines("The League trades with anyone who pays.", "League warships answer to Vesk alone."), "[7001/{n}]",
        "League lines");
    // The number in the pattern skips from 7001 to 7003 because the lists follow the IDs of their
    // governments, not the order of these calls.
    add(static_cast<std::int16_t>(7000 + kGovernmentReavers - 128),
        lines("We take what we need.", "Cinder burns, pilot. Remember that."), "[7003/{n}]", "Reaver lines");
    add(static_cast<std::int16_t>(7000 + kGovernmentGuild - 128),
        lines("The Drift Guild keeps the markets moving.", "Guild escorts keep the Guild's cargo safe."),
        "[7004/{n}]", "Guild lines");
    // Mostly rows of five texts with the same meaning: opening the channel at 1, mocking a demand
    // for tribute at 6, sending defenders at 11, too little money at 21, breaking off at 31, open
    // to a bribe at 41 and refusing one at 46. The entries 26 and 27, and likewise 36 and 37, are
    // pairs in which the second speaks for a station. The first five end in a space because a name
    // follows. Left over as placeholders are 16 to 20, 28 to 30 and 38 to 40.
    add(3002,
        {{1, "Communications channel open to "},
         {2, "Channel open to "},
         {3, "You are speaking with "},
         {4, "Traffic control of "},
         {5, "Link established with "},
         {6, "You? Demand tribute of us? Go away."},
         {7, "We do not bow to small fry. Leave."},
         {8, "Come back when you have a real fleet."},
         {9, "Ha! We will not pay you a single credit."},
         {10, "Is this a joke? Begone."},
         {11, "Our defenders are on their way. Prepare to be destroyed."},
         {12, "You have been warned. Launching defence forces."},
         {13, "Defence wing, scramble! Remove this pirate."},
         {14, "We will never surrender. Defenders away!"},
         {15, "Our guardians will deal with you."},
         {21, "You do not have enough money."},
         {22, "Come back when you can afford it."},
         {23, "That is not enough credits."},
         {24, "You cannot pay that. Goodbye."},
         {25, "Your account is too thin for that."},
         {26, "Please, no more! We surrender. We will pay tribute."},
         {27, "Enough! This station surrenders and will pay tribute."},
         {31, "Then we have nothing more to discuss."},
         {32, "Forget it."},
         {33, "No deal, then."},
         {34, "Your offer is refused."},
         {35, "That is not how this works. Goodbye."},
         {36, "We are free again. Thank you."},
         {37, "The station is free again. Thank you."},
         {41, "Perhaps we can come to an arrangement."},
         {42, "Clearance can be arranged, for a price."},
         {43, "Everything has its price."},
         {44, "We could look the other way, for a fee."},
         {45, "Let's talk numbers."},
         {46, "We do not take bribes."},
         {47, "How dare you offer us money!"},
         {48, "Our officials cannot be bought."},
         {49, "Bribery is a crime here."},
         {50, "Keep your money."}},
        "[3002/{n}]", "stellar replies");
    // Fleet quotes; every run of '#' becomes a number when the fleet arrives.
    add(kQuotesConcordPatrol,
        {{1, "Concord patrol ## on station. Keep your transponder on."},
         {2, "This is Concord flight #. Traffic, hold your lanes."}},
        "[6000/{n}]", "Concord patrol quotes");
    // Since '#' stands for a number in these quotes, it cannot be used as an ordinary character in
    // them.
    add(kQuotesLeagueSquadron,
        {{1, "League squadron ## passing through. Mind the wake."}, {2, "Vesk League escort #, clear the way."}},
        "[6001/{n}]", "League squadron quotes");
    add(kQuotesRaiders, {{1, "Cinder Reavers, raid wing ##: drop your cargo and live."}}, "[6002/{n}]",
        "raider quotes");
    // One table feeds three places: the lists 4000 and 4001 and the single strings below. Renaming
    // a commodity here changes it in all of them at once. Its order also has to match the base
    // prices of list 4004, where entry 1 is the price of Food and entry 5 that of Metal.
    const Table commodities = {{1, "Food"},         {2, "Industrial"}, {3, "Medical Supplies"},
                               {4, "Luxury Goods"}, {5, "Metal"},      {6, "Equipment"}};
    add(4000, commodities, "[4000/{n}]", "commodities");
    add(4001, commodities, "[4001/{n}]", "cargo names");
    // The commodities' names in greeted ships' price tips and rumours ('STR ' 9100 + i).
    for (const auto& [entry, name] : commodities) {
        // The table counts from 1 and the single strings from 9100, hence the - 1: Food, entry 1,
        // becomes 9100 and Equipment, entry 6, becomes 9105. A seventh commodity would take 9106,
        // so that ID has to be free.
        archive.Add(game::kStrResourceType, static_cast<std::int16_t>(9100 + entry - 1), kit::StrWriter::Build(name),
                    "commodity name");
    }
    // Food and Metal cost other than the built-in defaults, so that the data's prices show.
    add(4004, {{1, "80"}, {2, "350"}, {3, "750"}, {4, "900"}, {5, "240"}, {6, "550"}}, "0", "base prices");

    // The About texts; "<APP>" stands for the program's name.
    archive.Add(game::kDescResourceType, 32767,
                kit::DescWriter::Build("<APP>\r\rA small reach of stars generated for testing and for play: "
                                       "every world, ship, picture and sound in it was made by code.\r\r"
                                       "Fly safe, trade well, and mind the Reavers.",
                                       0, {}),
                "about");
    // The two About texts sit at the very top of the 16-bit ID range: 32767 is the largest value a
    // std::int16_t can hold, and this one is just below it. There is no room to add a third above
    // them.
    archive.Add(game::kDescResourceType, 32766,
                kit::DescWriter::Build("Thanks from the makers of <APP> to everyone who tests the demo reach.", 0, {}),
                "second about");
    (void)contents;
}

}  // namespace demo
