// The dialog layouts of the demo data: the prompts, the text reader, the starmap's Find, the new
// pilot, the player info window and the two settings windows, with the menus of their popups. Item
// numbers and types are the ones each window reads; the texts are ours.
#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_loaders.hpp"
#include "demo_data/demo_areas.hpp"
#include "kit/interface_writers.hpp"

namespace demo {

namespace {

using game::kDitlButton;
using game::kDitlCheckBox;
using game::kDitlControl;
using game::kDitlDisabledBit;
using game::kDitlEditText;
using game::kDitlPicture;
using game::kDitlStaticText;
using game::kDitlUserItem;

kit::DitlRect R(const DemoRect& rect) {
    return {static_cast<std::int16_t>(rect.y), static_cast<std::int16_t>(rect.x),
            static_cast<std::int16_t>(rect.y + rect.height), static_cast<std::int16_t>(rect.x + rect.width)};
}

kit::DitlRect R(int left, int top, int width, int height) {
    return {static_cast<std::int16_t>(top), static_cast<std::int16_t>(left), static_cast<std::int16_t>(top + height),
            static_cast<std::int16_t>(left + width)};
}

void AddDialog(DemoArchive& archive, std::int16_t id, int width, int height, const kit::DitlWriter& items,
               const std::string& title) {
    const game::DlogResource dlog{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width), id};
    archive.Add(game::kDlogResourceType, id, kit::DlogWriter::Build(dlog, title), title);
    archive.Add(game::kDitlResourceType, id, items.Build(), title);
}

}  // namespace

void DemoDialogs_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    (void)random;
    (void)contents;
    {
        // The spaceport, 618 x 517: 2 the title band, 4 the picture, 5 the description, and the
        // 145 x 25 service buttons 3 Refuel, 6 Trade center, 7 Outfitter, 8 Shipyard, 9 Mission BBS,
        // 10 Bar and 11 Leave. The backdrop (PICT 8500) frames the same places.
        kit::DitlWriter items;
        items.OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(kSpaceportTitle))
            .TextItem(kDitlButton, R(SpaceportButton(0, 0)), "Refuel")
            .OtherItem(kDitlUserItem, R(kSpaceportPicture))
            .OtherItem(kDitlUserItem, R(kSpaceportText))
            .TextItem(kDitlButton, R(SpaceportButton(1, 0)), "Trade center")
            .TextItem(kDitlButton, R(SpaceportButton(2, 0)), "Outfitter")
            .TextItem(kDitlButton, R(SpaceportButton(3, 0)), "Shipyard")
            .TextItem(kDitlButton, R(SpaceportButton(0, 1)), "Mission BBS")
            .TextItem(kDitlButton, R(SpaceportButton(1, 1)), "Bar")
            .TextItem(kDitlButton, R(SpaceportButton(3, 1)), "Leave");
        AddDialog(archive, 1000, 618, 517, items, "spaceport");
    }
    {
        // The trade center: 0 Done, 2 the headings, 3..10 the market rows, 11 the cargo line, 12 Buy,
        // 13 Sell, 14 the price-event line. Its frame (PICT 8510) draws the rest.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(kTradeDone), "Done")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(kTradeHeader));
        for (int row = 0; row < 8; ++row) items.OtherItem(kDitlUserItem, R(TradeRow(row)));
        items.OtherItem(kDitlUserItem, R(kTradeStatus))
            .TextItem(kDitlButton, R(kTradeBuy), "Buy")
            .TextItem(kDitlButton, R(kTradeSell), "Sell")
            .OtherItem(kDitlUserItem, R(kTradeEvent));
        AddDialog(archive, 1001, kTradeCenterWidth, kTradeCenterHeight, items, "trade center");
    }
    {
        // How many: 1 OK, 2 the prompt, 3 the count, 4 Cancel.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(172, 76, 72, 22), "OK")
            .TextItem(kDitlStaticText, R(16, 12, 228, 18), "")
            .TextItem(kDitlEditText, R(16, 40, 120, 22), "")
            .TextItem(kDitlButton, R(88, 76, 72, 22), "Cancel");
        AddDialog(archive, 1003, 260, 110, items, "quantity");
    }
    {
        // Text entry: 1 OK, 3 prompt, 5 the text, 6 Cancel.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(236, 96, 76, 22), "OK")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlStaticText, R(16, 12, 300, 40), "")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlEditText, R(16, 58, 296, 22), "")
            .TextItem(kDitlButton, R(148, 96, 76, 22), "Cancel");
        AddDialog(archive, 3001, 328, 130, items, "text entry");
    }
    {
        // Confirm: 1 accept, 3 prompt, 5 decline (Escape finds it by its label).
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(236, 84, 76, 22), "OK")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlStaticText, R(16, 12, 300, 60), "")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlButton, R(148, 84, 76, 22), "Cancel");
        AddDialog(archive, 3002, 328, 118, items, "confirm");
    }
    for (const bool picture : {false, true}) {
        // Text reader: 1 Done, 2 picture, 3 text, 4 unused, 5 and 6 the scroll arrows.
        const int text_left = picture ? 236 : 16;
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(picture ? 424 : 304, 300, 80, 24), "Done")
            .OtherItem(kDitlUserItem, picture ? R(16, 16, 204, 272) : R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(text_left, 16, 250, 272))
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(text_left + 254, 16, 16, 16))
            .OtherItem(kDitlUserItem, R(text_left + 254, 272, 16, 16));
        AddDialog(archive, picture ? 3004 : 3003, picture ? 520 : 400, 336, items,
                  picture ? "reader with picture" : "reader");
    }
    {
        // Starmap Find: 1 Find, 3 Cancel, 5 the name.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(196, 70, 72, 22), "Find")
            .TextItem(kDitlStaticText, R(16, 12, 250, 18), "Find a system by name:")
            .TextItem(kDitlButton, R(112, 70, 72, 22), "Cancel")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlEditText, R(16, 36, 252, 22), "");
        AddDialog(archive, 3005, 284, 104, items, "find");
    }
    {
        // The stellar hail window: Close Channel, greeting or bribe, tribute or release, the reply
        // box, the picture and the info area.
        kit::DitlWriter items;
        items.TextItem(game::kDitlButton, R(27, 244, 146, 26), "Close")
            .TextItem(game::kDitlButton, R(27, 184, 146, 26), "Hail")
            .TextItem(game::kDitlButton, R(27, 214, 146, 26), "Tribute")
            .OtherItem(game::kDitlUserItem, R(5, 5, 200, 60))
            .OtherItem(game::kDitlUserItem, R(222, 5, 310, 283))
            .OtherItem(game::kDitlUserItem, R(16, 82, 120, 50));
        AddDialog(archive, 1009, 540, 295, items, "hail");
    }
    {
        // The ship communication window: close, request and greet, six items it does not read,
        // then the reply box, the picture and the info area.
        kit::DitlWriter items;
        items.TextItem(game::kDitlButton, R(21, 181, 166, 26), "Close")
            .TextItem(game::kDitlButton, R(21, 153, 166, 26), "Request")
            .TextItem(game::kDitlButton, R(21, 125, 166, 26), "Greet");
        for (int k = 3; k < 9; ++k) items.OtherItem(game::kDitlUserItem, R(0, 0, 0, 0));
        items.OtherItem(game::kDitlUserItem, R(11, 8, 192, 58))
            .OtherItem(game::kDitlUserItem, R(216, 7, 200, 200))
            .OtherItem(game::kDitlUserItem, R(40, 73, 134, 46));
        AddDialog(archive, 1007, 423, 215, items, "ship comm");
    }
    {
        // The escort management window: close, release, upgrade and sell, five unread items, then
        // the terms, the picture and the class.
        kit::DitlWriter items;
        items.TextItem(game::kDitlButton, R(29, 225, 146, 26), "Close")
            .TextItem(game::kDitlButton, R(29, 197, 146, 26), "Release")
            .TextItem(game::kDitlButton, R(29, 141, 146, 26), "Upgrade")
            .TextItem(game::kDitlButton, R(29, 169, 146, 26), "Sell");
        for (int k = 4; k < 9; ++k) items.OtherItem(game::kDitlUserItem, R(0, 0, 0, 0));
        items.OtherItem(game::kDitlUserItem, R(14, 9, 192, 58))
            .OtherItem(game::kDitlUserItem, R(217, 30, 200, 200))
            .OtherItem(game::kDitlUserItem, R(14, 79, 192, 52));
        AddDialog(archive, 1022, 424, 259, items, "escort management");
    }
    {
        // The bribe's payment window: Accept Price, Lower Price and the offer line.
        kit::DitlWriter items;
        items.TextItem(game::kDitlButton, R(58, 74, 146, 26), "Accept")
            .TextItem(game::kDitlButton, R(58, 39, 146, 26), "Lower")
            .OtherItem(game::kDitlUserItem, R(7, 6, 248, 25));
        AddDialog(archive, 1008, 262, 107, items, "payment");
    }
    for (const bool popup : {true, false}) {
        // New pilot: 1 OK, 2 Cancel, 4 the option, 8 name, 9 nickname, 11 gender popup, 13 the
        // template popup (only with two templates or more).
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(300, 212, 80, 24), "OK")
            .TextItem(kDitlButton, R(206, 212, 80, 24), "Cancel")
            .TextItem(kDitlStaticText, R(16, 10, 360, 20), "A new pilot enters the reach.")
            .TextItem(kDitlCheckBox, R(16, 176, 240, 20), "Strict play")
            .TextItem(kDitlStaticText, R(16, 44, 90, 18), "Name:")
            .TextItem(kDitlStaticText, R(16, 76, 90, 18), "Nickname:")
            .TextItem(kDitlStaticText, R(16, 108, 90, 18), "Gender:")
            .TextItem(kDitlEditText, R(110, 42, 270, 22), "")
            .TextItem(kDitlEditText, R(110, 74, 270, 22), "")
            .TextItem(kDitlStaticText, R(16, 140, 90, 18), popup ? "Character:" : "")
            .ResourceItem(kDitlControl, R(110, 106, 160, 22), 3111);
        if (popup) {
            items.OtherItem(kDitlUserItem, R(0, 0, 0, 0)).ResourceItem(kDitlControl, R(110, 138, 220, 22), 3113);
        }
        AddDialog(archive, popup ? 3101 : 3102, 396, 248, items, popup ? "new pilot" : "new pilot, one template");
    }
    archive.Add(game::kMenuResourceType, 3111, kit::MenuWriter(3111, "Gender").Item("Male").Item("Female").Build(),
                "gender");
    archive.Add(game::kMenuResourceType, 3113, kit::MenuWriter(3113, "Character").Item("Concord Courier").Build(),
                "character");
    {
        // Player info: 1 Done, 2 General, 3 Cargo, 4 Extras, 5 Ranks, 6 the text, 7 Jettison.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(324, 316, 90, 24), "Done")
            .TextItem(kDitlButton, R(16, 16, 90, 24), "General")
            .TextItem(kDitlButton, R(112, 16, 90, 24), "Cargo")
            .TextItem(kDitlButton, R(208, 16, 90, 24), "Extras")
            .TextItem(kDitlButton, R(304, 16, 90, 24), "Ranks")
            .OtherItem(kDitlUserItem, R(16, 52, 398, 252))
            .TextItem(kDitlButton, R(16, 316, 90, 24), "Jettison");
        AddDialog(archive, 1017, 430, 356, items, "player info");
    }
    {
        // Settings: indexes 0..25 as the dialog reads them; greyed options carry the disabled bit.
        const auto greyed = static_cast<std::uint8_t>(kDitlCheckBox | kDitlDisabledBit);
        kit::DitlWriter items;
        items
            .TextItem(kDitlButton, R(300, 270, 90, 24), "OK")                                    // 0
            .TextItem(greyed, R(220, 44, 180, 18), "Classic controls")                           // 1
            .TextItem(kDitlStaticText, R(20, 44, 120, 18), "Sound volume")                       // 2
            .TextItem(kDitlStaticText, R(20, 96, 120, 18), "Options")                            // 3
            .TextItem(kDitlStaticText, R(40, 66, 80, 18), "")                                    // 4 volume word
            .ResourceItem(kDitlPicture, R(20, 66, 16, 16), 135)                                  // 5 down
            .ResourceItem(kDitlPicture, R(124, 66, 16, 16), 134)                                 // 6 up
            .TextItem(kDitlCheckBox, R(20, 120, 180, 18), "Music")                               // 7
            .TextItem(greyed, R(220, 68, 180, 18), "Interface sounds")                           // 8
            .TextItem(greyed, R(220, 92, 180, 18), "Starfield")                                  // 9
            .TextItem(kDitlCheckBox, R(20, 144, 180, 18), "Run in a window")                     // 10
            .TextItem(greyed, R(220, 116, 180, 18), "Ship animations")                           // 11
            .TextItem(greyed, R(220, 140, 180, 18), "Dithering")                                 // 12
            .TextItem(greyed, R(220, 164, 180, 18), "Pilot log")                                 // 13
            .TextItem(greyed, R(220, 188, 180, 18), "Network play")                              // 14
            .TextItem(kDitlButton, R(300, 236, 90, 24), "Keys...")                               // 15
            .TextItem(kDitlStaticText, R(20, 200, 180, 18), "")                                  // 16
            .TextItem(greyed, R(220, 212, 180, 18), "Large fonts")                               // 17
            .OtherItem(kDitlUserItem, R(0, 0, 420, 30))                                          // 18 title box
            .TextItem(kDitlCheckBox, R(20, 168, 180, 18), "Landing sound")                       // 19
            .TextItem(kDitlCheckBox, R(20, 192, 180, 18), "Fade between screens")                // 20
            .TextItem(greyed, R(220, 236, 60, 18), "Gamma")                                      // 21
            .TextItem(static_cast<std::uint8_t>(kDitlStaticText), R(220, 270, 40, 18), "Level")  // 22
            .TextItem(kDitlStaticText, R(262, 270, 20, 18), "")                                  // 23
            .ResourceItem(static_cast<std::uint8_t>(kDitlPicture | kDitlDisabledBit), R(240, 290, 16, 16), 135)   // 24
            .ResourceItem(static_cast<std::uint8_t>(kDitlPicture | kDitlDisabledBit), R(286, 290, 16, 16), 134);  // 25
        AddDialog(archive, 4003, 420, 320, items, "settings");
    }
    {
        // Key settings: 0 OK, 1 Cancel, 2 Set Default, 3 the backdrop area, 4..37 the key boxes in
        // two columns.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(420, 436, 90, 24), "OK")
            .TextItem(kDitlButton, R(320, 436, 90, 24), "Cancel")
            .TextItem(kDitlButton, R(20, 436, 110, 24), "Set Default")
            .OtherItem(kDitlUserItem, R(0, 0, 530, 424));
        for (int n = 0; n < 34; ++n) {
            const int column = n / 17;
            const int row = n % 17;
            items.OtherItem(kDitlUserItem, R(180 + 260 * column, 14 + 24 * row, 80, 20));
        }
        AddDialog(archive, 4002, 530, 472, items, "key settings");
    }
    for (const bool picture : {false, true}) {
        // Mission offer: 1 accept beside 2 decline, 3 the offer text, 6 the accept button alone,
        // 8 the picture (picture layout), 9 and 10 the scroll arrows.
        const int text_left = picture ? 236 : 16;
        const int width = picture ? 520 : 420;
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(16, 292, 100, 24), "")
            .TextItem(kDitlButton, R(width - 116, 292, 100, 24), "")
            .OtherItem(kDitlUserItem, R(text_left, 16, 250 + (picture ? 0 : 100) - 16, 256))
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlButton, R(width / 2 - 50, 292, 100, 24), "")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, picture ? R(16, 16, 204, 256) : R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(width - 36, 16, 16, 16))
            .OtherItem(kDitlUserItem, R(width - 36, 256, 16, 16));
        AddDialog(archive, picture ? 1020 : 1016, width, 332, items,
                  picture ? "mission offer with picture" : "mission offer");
    }
    {
        // Mission info: 1 Done, 2 the list, 3 the title, 4 the description, 5 Abort, 7 the date.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(304, 300, 100, 24), "")
            .OtherItem(kDitlUserItem, R(16, 36, 388, 120))
            .OtherItem(kDitlUserItem, R(16, 12, 240, 16))
            .OtherItem(kDitlUserItem, R(16, 166, 388, 120))
            .TextItem(kDitlButton, R(16, 300, 100, 24), "")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(264, 12, 140, 16));
        AddDialog(archive, 1012, 420, 336, items, "mission info");
    }
    {
        // Mission board: 1 Accept, 2 the list, 3 its scrollbar, 4 the offer text (the status line
        // below it), 5 the title, 7 Leave, 8 the heading, 11 the date.
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(16, 320, 100, 25), "")
            .OtherItem(kDitlUserItem, R(16, 40, 240, 264))
            .OtherItem(kDitlUserItem, R(256, 40, 15, 264))
            .OtherItem(kDitlUserItem, R(284, 70, 240, 218))
            .OtherItem(kDitlUserItem, R(284, 40, 240, 24))
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlButton, R(424, 320, 100, 25), "")
            .OtherItem(kDitlUserItem, R(16, 14, 300, 16))
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(384, 12, 140, 16));
        AddDialog(archive, 1006, 540, 360, items, "mission board");
    }
    for (const bool picture : {false, true}) {
        // Bar: 1 Leave, 2 Gamble, 3 Holovid, 5 Hire (4 and 6 unused), 7 the bar text, 8 the picture.
        const int width = picture ? 560 : 420;
        const int text_left = picture ? 232 : 16;
        kit::DitlWriter items;
        items.TextItem(kDitlButton, R(width - 104, 256, 88, 25), "")
            .TextItem(kDitlButton, R(16, 256, 90, 25), "")
            .TextItem(kDitlButton, R(116, 256, 90, 25), "")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .TextItem(kDitlButton, R(216, 256, 100, 25), "")
            .OtherItem(kDitlUserItem, R(0, 0, 0, 0))
            .OtherItem(kDitlUserItem, R(text_left, 16, width - text_left - 16, 224))
            .OtherItem(kDitlUserItem, picture ? R(16, 16, 200, 224) : R(0, 0, 0, 0));
        AddDialog(archive, picture ? 1021 : 1013, width, 300, items, picture ? "bar with picture" : "bar");
    }
    {
        // Holovid news: the window alone; the headline and body boxes are fixed inside it.
        kit::DitlWriter items;
        items.OtherItem(kDitlUserItem, R(0, 0, 0, 0));
        AddDialog(archive, 1014, 400, 320, items, "holovid news");
    }
}

}  // namespace demo
