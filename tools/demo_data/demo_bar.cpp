// The bars, the mission board's art and the news of the demo data: the bar texts of the stellars
// with a bar (one with a picture), the frames of the board and the two bar layouts, the Holovid
// pictures, a timed event that brings Concord news, a disaster at a named port, and three missions
// (two on the board, one at the bar).
#include <cstdint>
#include <string>
#include <vector>

#include "core/pict_decoder.hpp"
#include "core/resource_loaders.hpp"
#include "demo_data/demo_areas.hpp"
#include "demo_data/demo_art.hpp"
#include "kit/minor_writers.hpp"
#include "kit/mission_writers.hpp"
#include "kit/text_writers.hpp"

namespace demo {

namespace {

constexpr std::int16_t kBarTextBase = 10000;  // dësc 10000 + stellar index
constexpr std::int16_t kBarFlag = 0x40;

// A framed panel: a dark vertical gradient, a bright rim and a lighter inner line.
Canvas Panel(int width, int height, Rgba top, Rgba bottom, Rgba rim) {
    Canvas canvas(width, height, bottom);
    for (int y = 0; y < height; ++y) {
        canvas.FillRect(0, y, width, 1, Rgba_Mix(top, bottom, height > 1 ? y * 256 / (height - 1) : 0));
    }
    canvas.FrameRect(0, 0, width, height, rim);
    canvas.FrameRect(3, 3, width - 6, height - 6, Rgba_Scale(rim, 160));
    return canvas;
}

std::vector<std::uint8_t> Desc(const std::string& text, std::int16_t value = 0) {
    return kit::DescWriter::Build(text, value, {});
}

const DemoStellar* FindStellar(const DemoContents& contents, std::int16_t id) {
    for (const DemoStellar& stellar : contents.stellars) {
        if (stellar.id == id) return &stellar;
    }
    return nullptr;
}

}  // namespace

void DemoBar_Add(DemoRandom& random, DemoContents& contents, DemoArchive& archive) {
    (void)random;
    // Frames: the board (PICT 8505, 540 x 360), the bar without (8503, 420 x 300) and with a
    // picture (8504, 560 x 300).
    archive.Add(game::kPictResourceType, 8505,
                Art_Pict(Panel(540, 360, Rgba{20, 44, 70}, Rgba{6, 14, 26}, Rgba{90, 150, 200})), "board frame");
    archive.Add(game::kPictResourceType, 8503,
                Art_Pict(Panel(420, 300, Rgba{54, 30, 18}, Rgba{16, 8, 6}, Rgba{200, 140, 80})), "bar frame");
    archive.Add(game::kPictResourceType, 8504,
                Art_Pict(Panel(560, 300, Rgba{54, 30, 18}, Rgba{16, 8, 6}, Rgba{200, 140, 80})),
                "bar frame with picture");

    // Holovid pictures: the default (9000) and one per government (9001 on), the government's
    // colour band over the studio backdrop.
    const auto holovid = [](Rgba band, const char* caption) {
        Canvas canvas = Panel(400, 320, Rgba{10, 20, 40}, Rgba{2, 4, 10}, Rgba{120, 180, 255});
        canvas.FillRect(10, 10, 380, 120, Rgba_Scale(band, 90));
        canvas.FrameRect(10, 10, 380, 120, band);
        Art_Text(canvas, 24, 30, "HOLOVID", Rgba{230, 240, 255}, 4);
        Art_Text(canvas, 24, 84, caption, band, 2);
        return canvas;
    };
    archive.Add(game::kPictResourceType, 9000, Art_Pict(holovid(Rgba{120, 180, 255}, "GALAXY NEWS")), "holovid");
    for (std::size_t g = 0; g < contents.governments.size(); ++g) {
        const std::uint8_t level = static_cast<std::uint8_t>(120 + 20 * static_cast<int>(g));
        archive.Add(game::kPictResourceType, static_cast<std::int16_t>(9001 + g),
                    Art_Pict(holovid(Rgba{level, static_cast<std::uint8_t>(255 - level), 160}, "LOCAL NEWS")),
                    "holovid " + contents.governments[g].name);
    }

    // Bar texts of every stellar with a bar; the start port's names its landing picture.
    for (const DemoStellar& stellar : contents.stellars) {
        if ((stellar.flags & kBarFlag) == 0) continue;
        const auto id = static_cast<std::int16_t>(kBarTextBase + stellar.id - kFirstId);
        if (stellar.id == contents.start_stellar) {
            archive.Add(game::kDescResourceType, id,
                        Desc("The Lamplighter is the loudest bar on " + stellar.name +
                                 ". Haulers trade rumours over bitter tea while the holovid over the counter "
                                 "runs the day's news.",
                             contents.start_port_picture),
                        "bar of " + stellar.name);
        } else {
            archive.Add(game::kDescResourceType, id,
                        Desc("A quiet spacers' bar on " + stellar.name +
                             ". A few pilots look up from their drinks, then go back to them."),
                        "bar of " + stellar.name);
        }
    }

    // Ports to name: the start port and the first other inhabited landable world.
    const DemoStellar* start = FindStellar(contents, contents.start_stellar);
    const DemoStellar* other = nullptr;
    for (const DemoStellar& stellar : contents.stellars) {
        if (stellar.id != contents.start_stellar && (stellar.flags & 0x01) != 0 && (stellar.flags & 0x20) == 0 &&
            stellar.flags2 == 0 && stellar.kind == DemoStellarKind::Planet) {
            other = &stellar;
            break;
        }
    }
    if (start == nullptr || other == nullptr) return;

    // A timed event running from the first day, with Concord news (STR# 8102) for Concord worlds
    // and their allies and the general news list for everyone else.
    {
        kit::CronWriter record(kit::kCronRecordLength);
        record.FirstDate(0, 0, 0)
            .LastDate(0, 0, 0)
            .Timing(100, 3650, 0, 0)
            .IndexAndValue(0, static_cast<std::int16_t>(kGovernmentConcord - kFirstId), 8102)
            .Value20(8101);
        archive.Add(kit::CronWriter::Type(), 130, record.Build(), "Concord bulletins");
        contents.crons.push_back({130, "Concord bulletins"});
    }
    // A disaster that always strikes the other port: food runs short and prices climb.
    {
        kit::DisasterWriter record(kit::kDisasterRecordLength);
        record.Stellar(other->id).Commodity(0).Value4(50).Timing(10, 100);
        archive.Add(kit::DisasterWriter::Type(), 129, record.Build(), "Crop blight");
    }

    // Two missions on the board and one at the bar, offered anywhere their destination is elsewhere.
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferBoard)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(other->id)
            .ReturnLocator(-1)
            .Pay(6000)
            .CanAbort(1);
        archive.Add(kit::MissionWriter::Type(), 138, record.Build(), "Spare parts for " + other->name);
        archive.Add(game::kDescResourceType, 4010,
                    Desc("A repair yard on <DST> in the <DSY> system is waiting for a crate of spare parts. "
                         "Bring it there for <PAY> credits."));
        contents.missions.push_back({138, "Spare parts for " + other->name});
    }
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferBoard)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(start->id)
            .ReturnLocator(-1)
            .Pay(4000)
            .CanAbort(1);
        archive.Add(kit::MissionWriter::Type(), 139, record.Build(), "Mail pouch for " + start->name);
        archive.Add(game::kDescResourceType, 4011,
                    Desc("The post office needs a pilot to carry a pouch of letters to <DST>. <PAY> credits, "
                         "paid on delivery."));
        contents.missions.push_back({139, "Mail pouch for " + start->name});
    }
    {
        kit::MissionWriter record(kit::kMissionRecordLength);
        record.OfferStellar(-1)
            .Value4(kOfferBar)
            .AvailabilityRules(0, 0, 100)
            .TravelLocator(other->id)
            .ReturnLocator(-1)
            .Pay(9000)
            .CanAbort(1);
        archive.Add(kit::MissionWriter::Type(), 140, record.Build(), "A quiet word at the bar");
        archive.Add(game::kDescResourceType, 4012,
                    Desc("A woman in a grey coat slides onto the stool beside you. \"I need a sealed letter on "
                         "<DST> before the week is out, <PNN>. <PAY> credits, and no questions.\""));
        contents.missions.push_back({140, "A quiet word at the bar"});
    }
}

}  // namespace demo
