// kt-fuzz-seeds OUTDIR: writes the starting corpus of every fuzz target, one folder per target,
// with our own writers: well-formed resources, archives and files of each layout the readers know,
// and the resources of the demo data. Nothing in it comes from outside the project.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/extra_prefs.hpp"
#include "platform/preferences.hpp"
#include "core/install_root.hpp"
#include "core/resource_archive.hpp"
#include "core/resource_db.hpp"
#include "core/resource_fork.hpp"
#include "core/resource_loaders.hpp"
#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "core/string_lookup.hpp"
#include "core/pict_decoder.hpp"
#include "core/cicn_decoder.hpp"
#include "demo_data/demo_data.hpp"
#include "kit/byte_writer.hpp"
#include "kit/char_writer.hpp"
#include "kit/cicn_writer.hpp"
#include "kit/faction_writers.hpp"
#include "kit/fork_writer.hpp"
#include "kit/galaxy_writers.hpp"
#include "kit/ima4_encoder.hpp"
#include "kit/interface_layout_writer.hpp"
#include "kit/interface_writers.hpp"
#include "kit/mac_container_writer.hpp"
#include "kit/minor_writers.hpp"
#include "kit/mission_writers.hpp"
#include "kit/pict_writer.hpp"
#include "kit/pilot_file_writer.hpp"
#include "kit/qarn_writer.hpp"
#include "kit/rled_writer.hpp"
#include "kit/sfnt_writer.hpp"
#include "kit/ship_writers.hpp"
#include "kit/snd_writer.hpp"
#include "kit/text_writers.hpp"
#include "pilot/pilot_file_format.hpp"
#include "pilot/pilot_record.hpp"
#include "scenario/scenario_tables.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Resources of the demo data larger than this stay out of the corpora: the fuzzer's input length
// follows its largest seed, and small inputs run fastest.
constexpr std::size_t kMaxDemoResource = 16 * 1024;

// Writes a seed to root/target/seed-N as soon as it is added and keeps just the counts in memory.
// Numbers run separately for each target name, so several functions can feed one target without
// overwriting each other's files.
class Corpus {
public:
    explicit Corpus(fs::path root) : root_(std::move(root)) {}

    void Add(const std::string& target, const Bytes& bytes) {
        // A target not seen before gets a count of 0 from operator[], and the post-increment hands
        // that 0 out, so its files are seed-0, seed-1 and so on. The numbers depend on the order
        // of the Add calls in main.
        const std::size_t n = counts_[target]++;
        kit::WriteFileBytes(root_ / target / ("seed-" + std::to_string(n)), bytes);
    }

    // The characters go in as they are, embedded NULs included, and no terminator is added. An
    // empty text makes an empty seed.
    void AddText(const std::string& target, std::string_view text) { Add(target, Bytes(text.begin(), text.end())); }

    // The bytes behind a selector byte, for the targets whose first byte picks the reader.
    void AddSelected(const std::string& target, std::uint8_t selector, const Bytes& bytes) {
        // The braces make a vector with one element, the selector. With parentheses it would be a
        // vector of that many zero bytes, and the target would read a different case.
        Bytes selected{selector};
        selected.insert(selected.end(), bytes.begin(), bytes.end());
        Add(target, selected);
    }

    // Sums the counts over the targets, so it gives the number of seeds added so far; main asks
    // for it after the last Add function.
    std::size_t Total() const {
        std::size_t total = 0;
        for (const auto& [target, count] : counts_)
            total += count;
        return total;
    }

private:
    fs::path root_;
    std::map<std::string, std::size_t> counts_;
};

// Counts up from 0 and starts again at the modulo: Ramp(5, 2) is 0, 1, 0, 1, 0. With the default
// of 255 the byte 0xFF does not occur. The modulo must not be 0, since it divides; as a pixel
// source it should be the palette's size, so that the indexes stay inside it.
Bytes Ramp(std::size_t count, std::uint8_t modulo = 255) {
    Bytes values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<std::uint8_t>(i % modulo);
    return values;
}

// Makes colours that differ from entry to entry, each carrying its own position as its index.
// Pixel data made by Ramp with the same number as its modulo then finds an entry for each index.
std::vector<kit::ColorEntry> Palette(std::size_t count) {
    std::vector<kit::ColorEntry> colors;
    for (std::size_t i = 0; i < count; ++i) {
        // The product is cut to a byte: entry 1 gives 37, and entry 7 gives 259 - 256 = 3. As 37
        // is odd, no value comes back within 256 entries. For entry 1 the colour is 37, 218, 18.
        const auto v = static_cast<std::uint8_t>(i * 37);
        colors.push_back(kit::ColorEntry_FromRgb8(static_cast<std::uint16_t>(i), v, static_cast<std::uint8_t>(255 - v),
                                                  static_cast<std::uint8_t>(v / 2)));
    }
    return colors;
}

// Seeds the picture target with the pixel depths 1, 8, 16 and 32, each behind two opcodes, and
// then with three pictures built opcode by opcode for what the simple writer's seeds don't show: a
// comment and clip, the version 1 form and a pattern.
void AddPictures(Corpus& corpus) {
    // The width is no multiple of 8, so a row of 9 pixels at one bit each ends inside its second
    // byte and leaves bits over that the decoder must not take for pixels.
    const std::int32_t w = 9;
    const std::int32_t h = 5;
    std::vector<std::uint16_t> words(w * h);
    // The largest of the 45 values is 44 * 1021 = 44924, which fits 16 bits, so the cast loses
    // nothing and the words all differ.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(i * 1021);
    std::vector<kit::PictBits> layouts = {
        kit::PictBits_Bitmap1(w, h, Ramp(w * h, 2)),
        kit::PictBits_Indexed8(w, h, Ramp(w * h, 7), Palette(7)),
        kit::PictBits_Indexed8(w, h, Ramp(w * h, 7), Palette(7), true),
        kit::PictBits_Direct16(w, h, words),
        kit::PictBits_Direct32(w, h, Ramp(w * h * 3)),
    };
    // The loop takes a copy because the opcode is changed for the second seed; the first seed of
    // each layout keeps the opcode its factory gave it. Five layouts make ten seeds.
    for (kit::PictBits bits : layouts) {
        corpus.Add("pict", kit::Pict_WriteSimple(bits));
        // Wide enough that the rows are packed, and once more behind the region form of the opcode.
        bits.opcode = bits.pixel_size == 16 || bits.pixel_size == 32 ? 0x009B : 0x0099;
        corpus.Add("pict", kit::Pict_WriteSimple(bits));
    }
    // The pixel count has to follow the size, 40 * 3 = 120, and the modulo has to follow the
    // palette's three colours.
    const kit::PictBits wide = kit::PictBits_Indexed8(40, 3, Ramp(120, 3), Palette(3));
    kit::PictWriter clipped(0, 0, 3, 40);
    const std::uint8_t comment[] = {1, 2, 3, 4};
    // A picture is a stream of opcodes and the chain writes them in the order of the calls, so
    // version and header come first and End last. The clip has the same edges as the picture's
    // frame, 0, 0, 3, 40.
    clipped.Version2().Header().LongComment(100, comment).ClipRect(0, 0, 3, 40).Opcode(0x001E).Bits(wide).End();
    corpus.Add("pict", clipped.Take());
    kit::PictWriter old_picture(0, 0, 4, 16);
    // Version 1 pictures have opcodes of one byte where version 2 has two, so this seed leads the
    // reader down its other path. No header call follows the version here.
    old_picture.Version1().Version1Bits(kit::PictBits_Bitmap1(16, 4, Ramp(64, 2)));
    corpus.Add("pict", old_picture.Take());
    kit::PictWriter pattern(0, 0, 4, 4);
    pattern.Version2().Header().PatternOpcode().Bits(kit::PictBits_Bitmap1(4, 4, Ramp(16, 2))).End();
    corpus.Add("pict", pattern.Take());
}

// Makes one colour icon and one pixel pattern for each of the four indexed depths, both with a
// palette, so that the unpacking of 1, 2, 4 and 8 bits a pixel has a seed in both targets.
void AddIcons(Corpus& corpus) {
    for (const std::uint16_t depth : {1, 2, 4, 8}) {
        // Depths 1, 2 and 4 get the full 2, 4 and 16 colours. Depth 8 is held at 16 as well, which
        // gives a palette much shorter than the 256 values its pixels could name.
        const std::size_t colours = std::size_t{1} << std::min<std::uint16_t>(depth, 4);
        kit::CicnWriter icon = kit::CicnWriter::Sized(6, 4, depth);
        icon.colors = Palette(colours);
        // There are 24 indexes for the 6 by 4 pixels, and the modulo keeps them below the
        // palette's size: at depth 1 they alternate between 0 and 1.
        icon.indexes = Ramp(24, static_cast<std::uint8_t>(colours));
        icon.mask = Ramp(24, 2);
        corpus.Add("cicn", icon.Build());

        kit::PpatWriter pattern = kit::PpatWriter::Sized(8, 8, depth);
        pattern.colors = Palette(colours);
        // The pattern is 8 by 8, hence 64 indexes. The size given to Sized and the length of this
        // ramp have to change together.
        pattern.indexes = Ramp(64, static_cast<std::uint8_t>(colours));
        corpus.Add("ppat", pattern.Build());
    }
}

// Seeds the run-length decoder with a small sheet written token by token and with a larger one
// that the writer encodes from pixels itself.
void AddSprites(Corpus& corpus) {
    // Pixels of five bits a channel: pure red, green and blue, then white. Four of them fill one
    // line of the first sheet, which is 4 wide.
    const std::uint16_t pixels[] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    // The two frames bring together literal pixels, a skip and repeats, both with two different
    // pixel values and with the same one twice. A line is opened for each of the sheet's two rows.
    corpus.Add("rled", kit::RledWriter(4, 2)
                           .BeginFrame()
                           .Line()
                           .Pixels(pixels)
                           .Line()
                           .Skip(4)
                           .Repeat(2, 0x7C00, 0x001F)
                           .EndFrame()
                           .BeginFrame()
                           .Line()
                           .Repeat(4, 0x03E0, 0x03E0)
                           .Line()
                           .Pixels(pixels)
                           .EndFrame()
                           .Take());
    // One frame of 8 by 8 pixels at four bytes each, 256 bytes in all. The same frame is added
    // twice below, so the sheet has two frames with equal contents.
    std::vector<std::uint8_t> rgba(8 * 8 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>((i * 29) ^ (i >> 3));
    corpus.Add("rled", kit::RledWriter(8, 8).ImageFrame(rgba).ImageFrame(rgba).Take());
}

// Covers both layouts of a sound resource: format 1 with plain and with compressed samples, and
// format 2, whose command list points to the sound's body by an offset.
void AddSounds(Corpus& corpus) {
    corpus.Add("snd", kit::SndWriter::Format1Standard(kit::SndRate(11025), Ramp(64)));
    std::vector<std::int16_t> signal(128);
    // The index is unsigned, so the subtraction wraps below zero and the cast to 16 bits brings
    // the negative value back: i = 0 gives -10000 and i = 1 gives -9003. The signal stays between
    // -10000 and 9999.
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<std::int16_t>((i * 997) % 20000 - 10000);
    // An IMA 4:1 packet holds 64 samples, so the 128 samples of the signal fill two packets with
    // nothing left over.
    corpus.Add("snd", kit::SndWriter::Format1Compressed({}, kit::Ima4_Encode(signal).packets));
    const Bytes body = kit::SndWriter::StandardHeader(kit::SndRate(22050), Ramp(48));
    // The 2 given to Format2BodyOffset is the number of commands in this array. The body lies
    // behind the list, so another command would move it and the argument would have to change too.
    const kit::SndCommand commands[] = {{0x0000, 0, 0}, {0x8051, 0, kit::SndWriter::Format2BodyOffset(2)}};
    corpus.Add("snd", kit::SndWriter::Format2(commands, body));
}

// A small archive of several types, one of them named and one compressed (which the fork reader
// leaves out).
kit::ForkWriter SampleFork() {
    kit::ForkWriter fork;
    fork.Add(game::kStrListResourceType, 128, kit::StrListWriter().Entry("one").Entry("two").Build(), "list");
    fork.Add(game::kStrResourceType, 129, kit::StrWriter::Build("text"));
    fork.Add(game::kStrResourceType, 130, kit::StrWriter::Build("more"), "named");
    // The arguments between the data and the attribute give this resource an empty name. It is the
    // one entry of the fork that SampleQarn does not repeat.
    fork.Add(game::kPictResourceType, 128, Ramp(20), {}, game::kResourceAttributeCompressed);
    return fork;
}

// Holds the same three string resources, ids and names as SampleFork, so that both archive readers
// start from like contents. It returns a new writer on each call, which lets AddArchives build the
// two orders of the file separately.
kit::QarnWriter SampleQarn() {
    kit::QarnWriter qarn;
    qarn.Add(game::kStrListResourceType, 128, kit::StrListWriter().Entry("one").Entry("two").Build(), "list");
    qarn.Add(game::kStrResourceType, 129, kit::StrWriter::Build("text"));
    qarn.Add(game::kStrResourceType, 130, kit::StrWriter::Build("more"), "named");
    return qarn;
}

// The fork readers get the plain fork and three Macintosh wrappings of it; the QARN reader gets
// its archive in both orders of the file.
void AddArchives(Corpus& corpus) {
    const Bytes fork = SampleFork().Build();
    const Bytes qarn = SampleQarn().Build();
    Bytes map_first = SampleQarn().MapFirst().Build();
    // archive_file stands in this list and in the next one, as that target is given archives of
    // either kind. Its numbers run on from one loop to the other: seed-0 to seed-3 are forks,
    // seed-4 and seed-5 are QARN files.
    for (const std::string target : {"fork", "archive_file"}) {
        corpus.Add(target, fork);
        corpus.Add(target, kit::MacBinaryWrap(fork));
        corpus.Add(target, kit::AppleSingleWrap(fork, Ramp(10)));
        corpus.Add(target, kit::AppleDoubleWrap(fork));
    }
    for (const std::string target : {"qarn", "archive_file"}) {
        corpus.Add(target, qarn);
        corpus.Add(target, map_first);
    }
}

// Gives the resource loaders at least one well-formed resource for each of their eight cases, so
// that the fuzzer starts behind the first format checks. The string list goes to a target of its
// own as well.
void AddInterface(Corpus& corpus) {
    // The selector values follow the target's switch.
    corpus.AddSelected("resource_loaders", 0, kit::DescWriter::Build("A description.", 7, "tail"));
    corpus.AddSelected("resource_loaders", 1, kit::DlogWriter::Build({10, 20, 210, 420, 128}, "Title"));
    kit::DitlWriter ditl;
    // Items with a text, items with a resource id and one with neither take turns, since what
    // follows an item's rectangle depends on its kind. The static text also has the disabled bit
    // set, which the reader must separate from the type.
    ditl.TextItem(game::kDitlButton, {1, 2, 21, 82}, "OK")
        .TextItem(game::kDitlStaticText | game::kDitlDisabledBit, {30, 2, 50, 200}, "Some text")
        .ResourceItem(game::kDitlPicture, {60, 2, 100, 100}, 128)
        .ResourceItem(game::kDitlControl, {110, 2, 130, 100}, 129)
        .OtherItem(game::kDitlUserItem, {140, 2, 150, 20});
    corpus.AddSelected("resource_loaders", 2, ditl.Build());
    corpus.AddSelected("resource_loaders", 3, kit::MenuWriter(128, "Menu").Item("First").Item("Second").Build());
    // The values lie inside the limits that the loader target checks: 48 for the frame's sides is
    // within 1 to 1024, and 6 for the tiles is within 1 to 64.
    corpus.AddSelected("resource_loaders", 4, kit::SpinWriter::Build({200, 201, 48, 48, 6, 6}));
    game::ColrStyle style;
    style.menu_font_size = 12;
    style.menu_bright = {200, 210, 220};
    style.progress_rect = {1, 2, 3, 4};
    corpus.AddSelected("resource_loaders", 5, kit::ColrWriter::Build(style));
    corpus.AddSelected("resource_loaders", 5, kit::ColrWriter::Build(style, 158));
    corpus.AddSelected("resource_loaders", 6, kit::StrWriter::Build("A string"));
    // The empty entry in the middle still takes a length byte and a place in the count, so that
    // "third" is entry 3 and not entry 2.
    const Bytes list = kit::StrListWriter().Entry("first").Entry("").Entry("third").Build();
    corpus.AddSelected("resource_loaders", 7, list);
    for (const std::uint16_t index : {1, 2, 3}) {
        // Two bytes stand before the list, 0 and then the index, so the three seeds name the first
        // entry, the empty one and the last.
        Bytes indexed{0, static_cast<std::uint8_t>(index)};
        indexed.insert(indexed.end(), list.begin(), list.end());
        corpus.Add("str_list", indexed);
    }
}

// Gives each of the 21 cases of the record target a record of its type's full length; the last
// case gets a second, short one. Fields are set mainly where a parser branches or follows a
// reference, and the rest is left to the writers.
void AddRecords(Corpus& corpus) {
    // The selector values follow the target's switch.
    corpus.AddSelected("records", 0,
                       kit::ShipWriter(kit::kShipRecordLength)
                           .CargoSpace(20)
                           .MaxShield(300)
                           .DefaultWeapon(0, 128, 2, 10)
                           .DefaultOutfit(0, 128, 1)
                           .Availability("b1")
                           .Text(0, "text")
                           .Build());
    // Two records lie end to end. Both must have the full length, because the target cuts the
    // bytes at multiples of it. They share the group text "g", so the grouping pass finds two
    // outfits to bring together.
    Bytes outfits = kit::OutfitWriter(kit::kOutfitRecordLength).Mass(5).Effect(0, 1, 128).GroupText("g").Build();
    const Bytes second = kit::OutfitWriter(kit::kOutfitRecordLength).Mass(3).GroupText("g").Build();
    outfits.insert(outfits.end(), second.begin(), second.end());
    corpus.AddSelected("records", 1, outfits);
    // A weapon with a submunition is followed by a beam, so that the range pass meets both kinds.
    // With ids counted from 128, the 129 in the first record is the beam behind it.
    Bytes weapons =
        kit::WeaponWriter(kit::kWeaponRecordLength).Duration(30).Speed(500).Guidance(0).Submunition(2, 129, 3).Build();
    const Bytes beam = kit::WeaponWriter(kit::kWeaponRecordLength).Guidance(3).BeamLength(200).Build();
    weapons.insert(weapons.end(), beam.begin(), beam.end());
    corpus.AddSelected("records", 2, weapons);
    corpus.AddSelected("records", 3,
                       kit::StellarWriter(kit::kStellarRecordLength)
                           .Position(10, 20)
                           .TechLevel(3)
                           .Government(128)
                           .Text54("x")
                           .Build());
    corpus.AddSelected("records", 4, kit::SystemWriter(kit::kSystemRecordLength).Build());
    corpus.AddSelected("records", 5, kit::NebulaWriter(kit::kNebulaRecordLength).Build());
    corpus.AddSelected("records", 6,
                       kit::GovernmentWriter(kit::kGovernmentRecordLength).AllyId(0, 129).Text52("x").Build());
    corpus.AddSelected("records", 7,
                       kit::FleetWriter(kit::kFleetRecordLength).LeadClass(128).Escort(0, 129, 1, 3).Build());
    // The same bytes go to cases 8 and 9: the first parses them against tables that have ship
    // classes, the second against empty tables, where neither 128 nor 129 can be found.
    const Bytes dude = kit::DudeWriter(kit::kDudeRecordLength).ShipClass(0, 128, 50).ShipClass(1, 129, 50).Build();
    corpus.AddSelected("records", 8, dude);
    corpus.AddSelected("records", 9, dude);
    corpus.AddSelected(
        "records", 10,
        kit::PersonalityWriter(kit::kPersonalityRecordLength).ShipClass(130).Weapon(0, 128, 1, 5).Build());
    corpus.AddSelected("records", 11,
                       kit::MissionWriter(kit::kMissionRecordLength)
                           .OfferStellar(128)
                           .Pay(1000)
                           .Script(0, "b1 b2")
                           .AvailabilityTest("!b3")
                           .Build());
    corpus.AddSelected("records", 12, kit::CronWriter(kit::kCronRecordLength).OnStart("b4").Build());
    corpus.AddSelected("records", 13, kit::DisasterWriter(kit::kDisasterRecordLength).Stellar(128).Build());
    corpus.AddSelected("records", 14, kit::JunkWriter(kit::kJunkRecordLength).SoldAt(0, 128).Build());
    corpus.AddSelected("records", 15, kit::RankWriter(kit::kRankRecordLength).Title("Captain").Build());
    corpus.AddSelected("records", 16, kit::AsteroidWriter(kit::kAsteroidRecordLength).Value0(5).Build());
    corpus.AddSelected("records", 17, kit::ImpactWriter(kit::kImpactRecordLength).Factor(150).Build());
    corpus.AddSelected("records", 18,
                       kit::ShanWriter(kit::kShanRecordLength)
                           .Sprite(200, 2)
                           .Size(48, 48)
                           .Blink(2, 1, 2, 40, 4)
                           .Scale(0, 120)
                           .Build());
    // Case 19 reads these bytes as a ship and then cuts the same bytes into outfits and weapons.
    // The default equipment, 128 and 129, is therefore looked up in tables made from the ship's
    // own record.
    corpus.AddSelected(
        "records", 19,
        kit::ShipWriter(kit::kShipRecordLength).DefaultWeapon(0, 128, 1, 4).DefaultOutfit(0, 129, 2).Build());
    // The zero frames per set are there on purpose: the target traps if the parser passes a 0 on
    // in a valid animation, so this record leads straight to that rule.
    corpus.AddSelected("records", 20,
                       kit::ShanWriter(kit::kShanRecordLength)
                           .Sprite(200, 4)
                           .AltSprite(201, 4)
                           .SpriteFlags(0x08)
                           .AnimationDelay(6)
                           .FramesPerSet(0)
                           .Blink(3, 10, 31, 3, 0)
                           .Build());
    // The target expects a record to be valid exactly above 53 bytes, so 54 is the shortest valid
    // length. With 0xFF throughout, its signed fields are negative.
    corpus.AddSelected("records", 20, Bytes(54, 0xFF));
}

// The scenario target's framing: type index, slot, name, length and data of each record.
constexpr game::ResType kScenarioTypes[] = {
    game::kResTypeShip,     game::kResTypeShan,     game::kResTypeOutfit,  game::kResTypeWeapon,
    game::kResTypeStellar,  game::kResTypeSystem,   game::kResTypeNebula,  game::kResTypeGovernment,
    game::kResTypeFleet,    game::kResTypeDude,     game::kResTypeMission, game::kResTypePersonality,
    game::kResTypeCron,     game::kResTypeDisaster, game::kResTypeJunk,    game::kResTypeRank,
    game::kResTypeAsteroid, game::kResTypeImpact,
};

// Gives a type's place in the list above, which is the type byte of the framing: a ship is 0, a
// weapon 3, a stellar 4. The scenario target turns the byte back into a type with its own list, so
// both must keep the same order. Types that are not in the list give nullopt.
std::optional<std::uint8_t> ScenarioTypeIndex(game::ResType type) {
    for (std::size_t i = 0; i < std::size(kScenarioTypes); ++i) {
        if (kScenarioTypes[i] == type)
            return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

// Appends one record in the form that the scenario target's ForkOf reads back. A record that the
// form can't hold is dropped without a message and leaves the output as it was, so callers may
// pass resources of any type.
void AppendFramedRecord(Bytes& out, game::ResType type, std::int16_t id, std::string_view name, const Bytes& data) {
    const std::optional<std::uint8_t> index = ScenarioTypeIndex(type);
    const int slot = id - game::kFirstScenarioId;
    // The limits are those of the frame's fields: slot and name length have one byte each, the
    // data length has two. With ids from 128 on, 383 is the last that fits, as slot 255.
    if (!index || slot < 0 || slot > 255 || name.size() > 255 || data.size() > 0xFFFF)
        return;
    kit::ByteWriter framed;
    // The order must stay that of ForkOf. A stellar with id 129, the name "Ab" and 3 bytes of data
    // starts 04 01 02 41 62 00 03. The index is below 18, so the byte's top bit is clear and the
    // frame is not taken for a run of shared references.
    framed.U8(*index).U8(static_cast<std::uint8_t>(slot)).PString(name).U16BE(static_cast<std::uint16_t>(data.size()));
    framed.Bytes(data);
    out.insert(out.end(), framed.Data().begin(), framed.Data().end());
}

// Makes two scenario seeds. The first is a small world whose records refer to one another, so that
// the linking and checking after the parsing find their targets; the second has many records on
// the same data.
void AddScenario(Corpus& corpus) {
    Bytes scenario;
    AppendFramedRecord(
        scenario, game::kResTypeShip, 128, "Shuttle;cheap",
        kit::ShipWriter(kit::kShipRecordLength).DefaultWeapon(0, 128, 1, 4).DefaultOutfit(0, 128, 1).Build());
    AppendFramedRecord(scenario, game::kResTypeShan, 128, "",
                       kit::ShanWriter(kit::kShanRecordLength).Sprite(200, 1).Build());
    AppendFramedRecord(scenario, game::kResTypeWeapon, 128, "Laser",
                       kit::WeaponWriter(kit::kWeaponRecordLength).Guidance(0).Duration(20).Speed(800).Build());
    AppendFramedRecord(scenario, game::kResTypeOutfit, 128, "Laser",
                       kit::OutfitWriter(kit::kOutfitRecordLength).Effect(0, 1, 128).Mass(2).Build());
    // The systems form a ring: 128 links to 129, 129 to 130 and 130 back to 128, through (k + 1) %
    // 3. Each round also adds the stellar that its system names, so these references all resolve.
    for (std::int16_t k = 0; k < 3; ++k) {
        kit::SystemWriter system(kit::kSystemRecordLength);
        system.Position(static_cast<std::int16_t>(10 * k), static_cast<std::int16_t>(5 * k))
            .Link(0, static_cast<std::int16_t>(128 + (k + 1) % 3))
            .Stellar(0, static_cast<std::int16_t>(128 + k))
            .Dude(0, 128, 50)
            .Government(128);
        AppendFramedRecord(scenario, game::kResTypeSystem, static_cast<std::int16_t>(128 + k), "System",
                           system.Build());
        AppendFramedRecord(scenario, game::kResTypeStellar, static_cast<std::int16_t>(128 + k), "Stellar",
                           kit::StellarWriter(kit::kStellarRecordLength).Position(k, k).Government(128).Build());
    }
    // The government names itself as its ally, since 128 is its own id. The linking therefore
    // meets a reference from a record to itself.
    AppendFramedRecord(scenario, game::kResTypeGovernment, 128, "Guild",
                       kit::GovernmentWriter(kit::kGovernmentRecordLength).AllyId(0, 128).Build());
    AppendFramedRecord(scenario, game::kResTypeDude, 128, "",
                       kit::DudeWriter(kit::kDudeRecordLength).ShipClass(0, 128, 100).Build());
    AppendFramedRecord(scenario, game::kResTypeMission, 128, "Errand",
                       kit::MissionWriter(kit::kMissionRecordLength).OfferStellar(128).ShipGroup(128, 2).Build());
    AppendFramedRecord(scenario, game::kResTypePersonality, 128, "Trader",
                       kit::PersonalityWriter(kit::kPersonalityRecordLength).ShipClass(128).Build());
    corpus.Add("scenario", scenario);

    // A stellar record whose data a run of 64 more stellars shares, as the references of a fork may.
    Bytes shared;
    // This record must be the first of its seed, because the shared references of the target point
    // to offset 0, the fork's first data. Its 16384 bytes are well below the 65535 that a frame
    // can hold.
    AppendFramedRecord(shared, game::kResTypeStellar, 128, "Shared", Ramp(16 * 1024));
    // The three bytes are 0x84, 1 and 63: the stellar index 4 with the top bit set, the first
    // slot, and the count less one. They add ids 129 to 192, so 65 stellars read 16 KB each from a
    // fork that hardly grows, which strains the heap budget.
    shared.insert(shared.end(), {static_cast<std::uint8_t>(0x80 | *ScenarioTypeIndex(game::kResTypeStellar)), 1, 63});
    corpus.Add("scenario", shared);
}

void AddFonts(Corpus& corpus) {
    // Takes the first four characters of the text, so a tag must have at least four.
    const auto tag = [](const char* text) { return game::FourCC(text[0], text[1], text[2], text[3]); };
    // Bitmap tables (EBDT, EBLC, bdat) stand between others, so leaving them out moves the tables
    // behind them. Lengths such as 9, 13 and 6 are no multiples of 4 and need padding in the file.
    const std::vector<kit::SfntTable> tables = {
        {tag("EBDT"), Ramp(9), 0},  {tag("cmap"), Ramp(6), 0}, {tag("EBLC"), Ramp(4), 0},
        {tag("glyf"), Ramp(13), 0}, {tag("bdat"), Ramp(2), 0}, {tag("head"), Ramp(54), 0},
    };
    corpus.Add("font_strip", kit::Sfnt_Write(kit::kSfntVersionTrueType, tables));
    corpus.Add("font_strip", kit::Sfnt_Write(game::FourCC('O', 'T', 'T', 'O'), tables));
    // The third font has just cmap and glyf, and so no bitmap table at all. It also starts with
    // the tag 'true' in place of the version number.
    corpus.Add("font_strip", kit::Sfnt_Write(game::FourCC('t', 'r', 'u', 'e'), {tables[1], tables[3]}));
}

// Seeds the binary preferences with the defaults and with a changed set, then the text form of the
// extra preferences with two formatted files and a damaged one.
void AddPreferences(Corpus& corpus) {
    game::TeskPreferences prefs;
    game::Prefs_SetDefaults(prefs);
    const auto encoded = game::Prefs_Encode(prefs);
    corpus.Add("prefs", Bytes(encoded.begin(), encoded.end()));
    prefs.sound_volume = 8;
    prefs.fade_to_black = true;
    // The slot is taken through the stored order, so the unbound key lands in the fourth stored
    // place, wherever that slot lies in the key map itself.
    prefs.key_map[game::kStoredKeySlotOrder[3]] = game::kPcKeyUnbound;
    const auto changed = game::Prefs_Encode(prefs);
    corpus.Add("prefs", Bytes(changed.begin(), changed.end()));

    game::TeskExtraPrefs extra;
    // The formatter returns an optional. If it refuses the values, the seed becomes an empty file
    // and the later ones keep their numbers.
    corpus.AddText("extra_prefs", game::ExtraPrefs_Format(extra).value_or(""));
    // Blanks stand at both ends and inside the path. A reader that trims values or splits them at
    // blanks would give back a different path.
    extra.install_root = " /data/Kal Tesk ";
    extra.ui_scale = 1.5f;
    extra.mission_scale = 0.75f;
    extra.safe = false;
    corpus.AddText("extra_prefs", game::ExtraPrefs_Format(extra).value_or(""));
    // Each line is wrong or unusual in its own way: a number with a letter behind it, a section, a
    // comment, a word that is no truth value, an unknown key and a line without an equals sign,
    // which also ends in CR LF.
    corpus.AddText("extra_prefs", "ui_scale = 2x\n[section]\n; comment\nsafe=maybe\nunknown=1\nno equals here\r\n");
}

void AddTexts(Corpus& corpus) {
    const std::string samples[] = {
        "Plain text.",
        "Caf\x8e na\x95ve \xa5 \xdb \xf0 \xc9\xd0",         // Mac OS Roman letters and signs
        "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80",        // already UTF-8
        "\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82",  // overlong, surrogate, too high, cut off
    };
    for (const std::string& text : samples)
        corpus.AddText("text_encoding", text);

    // The length 2 is needed because the first byte is NUL in two of the prefixes: without it the
    // string would end there and be empty. Read high byte first, the prefixes are 20, 5 and -1,
    // and the second text has a word far longer than 5.
    const std::string wrapped[] = {
        std::string("\x00\x14", 2) + "The quick brown fox jumps over the lazy dog.\rA second line.\r\n\nAfter blanks.",
        std::string("\x00\x05", 2) + "averyveryverylongword and\tsome tabs\t\t here",
        std::string("\xff\xff", 2) + "negative width",
    };
    for (const std::string& text : wrapped)
        corpus.AddText("word_wrap", text);

    // The flag byte 0 is made with a count and a character, since a literal "\0" would give an
    // empty string. The texts go from complete blocks to escaped quotes, a missing second choice
    // and a block that the end of the text cuts off.
    const std::string blocks[] = {
        std::string("\x03") + "Hello {G \"sir\" \"madam\"}, {b1 \"bit set\" \"bit clear\"}.",
        std::string(1, '\0') + "{!B9999 \"a \\\"quoted\\\" word\" \"b\"}{P12 \"one\"} tail {b3",
        std::string("\xff") + "{ x y b12\"tight\"\"pair\"} {g \"only one\"}",
    };
    for (const std::string& text : blocks)
        corpus.AddText("conditional_blocks", text);

    // Mission texts behind the flag byte, with the names that the tokens insert after 0x01 bytes.
    const std::string missions[] = {
        std::string("\x04") + "Take <CQ> tons of <CT> to <DST> in <DSY> by <DL> for <PAY>, <PRK> <PN>." +
            "\x01" "Ada" "\x01" "Quill" "\x01" "Kestrel",
        std::string("\x0b") + "{G \"Sir\" \"Madam\"} <PNN>, <OSN> hails the <PSN> (<PST>) of <REG>: <SN> <RST> <RSY>." +
            "\x01" "<PNN><PNN>" "\x01" "<PSN><PSN>" "\x01" "<REG><REG>" "\x01" "<DST><DST>",
        std::string("\x1a") + "<PRK172> <SRK300> <PRK12> <SRK383> <RRK> <PRK0000172> <PRK99999999999999999999999>" +
            "\x01\x01\x01\x01\x01\x01" "<PRK172>" "\x01" "<RRK>",
        std::string("\xe0") + "{b0 \"<PAY>\" \"<DL>\"}{!B1 \"x\\\\\" y\" \"z\"} {b2 \"open",
    };
    // The 0x01 bytes above stand in literals of their own because a hex escape runs on over any
    // hex digits behind it: joined to "Ada", it would take in all three letters. The names that
    // contain tokens show whether inserted text is expanded again.
    for (const std::string& text : missions)
        corpus.AddText("mission_text", text);

    // Probe queries and goal commands: the flag and slot bytes, then the query, the target and the
    // names of a system, two stellars and two ships, split at 0x01 bytes.
    const std::string probes[] = {
        std::string("\x01\x00") + "summary" "\x01" "Far" "\x01" "Far" "\x01" "Port" "\x01" "Dock" "\x01" "Ghost",
        std::string("\x00\x20") + "ships" "\x01" "150" "\x01" "\x01" "Moon" "\x01" "moon" "\x01" "\"q\"\x8a",
        std::string("\x12\x02") + "Summary" "\x01" "12" "\x01\x01\x01\x01" "Lancer" "\x01" "tab\there",
        std::string("\x0a\xff") + "cargo" "\x01" "ghost" "\x01\x01\x01\x01" "Ghost" "\x01" "\x7f\x1f\\",
        std::string("\x03\x10") + "\x01" "-5" "\x01" "twin" "\x01" "130" "\x01" "131",
    };
    for (const std::string& text : probes)
        corpus.AddText("probe", text);
}

// Expressions and scripts as the data writes them, behind the flag byte of the target: trace level
// 1, 2 or off, and a run for mission slot 3.
void AddControlTexts(Corpus& corpus) {
    // The first four are expressions with brackets and comparisons, the rest are scripts. The
    // number 65541 does not fit 16 bits and would turn into 5 if it were cut to them, a different
    // bit from the one written.
    const std::string texts[] = {
        "B123 & O200",
        "!(B5 | B6) & [B1 B2 b3] >1",
        "((E128 | P) & G) | [(B1 & O129) !B2 E130] =2",
        "B12 !B13 ^b14 G128 D129 S129",
        "A128 F129 C129 E130 H131 K128 L129",
        "M129 N129 N5000 P152 Q128 T129 T130 U128 X129 Y128 Y129",
        "R B1 B2 R G128 G129",
        "B5G200 G200B5 B65541 !10000",
        "T130 T130 T130 T130",
    };
    // Nine texts share four flag bytes in turn: the first, fifth and ninth text get 0x01, the
    // fourth and eighth get 0x35. A text put in the middle shifts the flags of those behind it.
    const std::uint8_t flags[] = {0x01, 0x02, 0x03, 0x35};
    std::size_t n = 0;
    for (const std::string& text : texts) {
        corpus.AddSelected("control_script", flags[n++ % std::size(flags)], Bytes(text.begin(), text.end()));
    }
}

// Every resource of the demo data, to the target that reads its type.
// Pilot files of both forms and of short blocks, and character templates of every length class.
void AddPilots(Corpus& corpus) {
    // The key comes from the game's own constants, so that the blocks scrambled below come out
    // right when the game's reader unscrambles them, even if those constants change.
    const kit::PilotKeyConstants key = {game::kPilotKeyStream.start, game::kPilotKeyStream.step,
                                        game::kPilotKeyStream.mix};
    // Sets the same pilot in whichever writer it is given, so the seeds made with it differ in
    // byte order, scrambling, name form or block length and not in what they say.
    const auto fill = [](kit::PilotFileWriter& writer) {
        writer.StartStellar(12).ShipClass(3).Fuel(400).Date(2251, 4, 2).Credits(52000).CombatRating(130);
        writer.Option(1).Gender(1).Nickname("Seed").Tint(100, 0, 0).DatePrefix("GC").DateSuffix("NE");
        writer.Block1().I16(kit::kPilotEscortsAt, 1002).I16(kit::kPilotFightersAt, 4).U8(kit::kPilotControlBitsAt, 1);
        writer.Block1().U8(kit::kPilotStatusHeadersAt, 1).I16(kit::kPilotMissionsAt, 20);
        writer.Block2().I16(kit::kPilotRanksAt, 1).I16(kit::kPilotEscortCommandsAt, 2);
        writer.ShipName("Seed Hull");
    };
    kit::PilotFileWriter little;
    fill(little);
    corpus.Add("pilot_file", little.Build());
    kit::PilotFileWriter big(kit::PilotByteOrder::Big);
    fill(big);
    // The big-endian file has both blocks scrambled, each by its own number, while the
    // little-endian one above stays plain.
    corpus.Add("pilot_file", big.Scramble(1, key).Scramble(2, key).Build());
    kit::PilotFileWriter prefixed;
    fill(prefixed);
    corpus.Add("pilot_file", prefixed.NicknamePrefixed(3, "007").Build());
    // The first pair has a block 1 of just 100 bytes, the second a block 2 of 40, and the third
    // makes both very short, at 8 and 2. The reader so meets a cut in either block alone and in
    // both.
    for (const auto& [block1, block2] : {std::pair<std::size_t, std::size_t>{100, 24030}, {59730, 40}, {8, 2}}) {
        kit::PilotFileWriter short_blocks(kit::PilotByteOrder::Little, block1, block2);
        fill(short_blocks);
        corpus.Add("pilot_file", short_blocks.Build());
    }
    // This seed is written by the game's own serializer from new-game defaults, where the others
    // come from the test writer. The record is kept on the heap.
    auto record = std::make_unique<game::PilotRecord>(game::PilotRecord_NewGameDefaults());
    record->nickname = "Fresh";
    record->ship_name = "First Light";
    corpus.Add("pilot_file", game::PilotFile_Serialize(*record, 5));

    // Loading: files that stand in the small tables' classes and systems, with escorts, fighters and
    // active missions, and one that needs every repair.
    kit::PilotFileWriter loadable;
    loadable.StartStellar(1).ShipClass(1).Credits(900).ShipName("Seed Hull");
    for (std::size_t i = 0; i < 64; ++i) {
        // The first three places are filled and the other 61 are set to -1. Offsets grow by 2 * i
        // as the entries have 16 bits. The escorts become 1, 1001 and 1, one value from either
        // side of 1000.
        const bool used = i < 3;
        loadable.Block1().I16(kit::kPilotEscortsAt + 2 * i, used ? static_cast<std::int16_t>(1 + 1000 * (i % 2)) : -1);
        loadable.Block1().I16(kit::kPilotFightersAt + 2 * i, used ? 2 : -1);
        loadable.Block1().I16(kit::kPilotVariantsAt + 2 * i, used ? static_cast<std::int16_t>(i) : -1);
    }
    // Two bytes past the start of the explored list is its second 16-bit entry. The status byte
    // marks the first mission place as used.
    loadable.Block1().I16(kit::kPilotExploredAt + 2, 1).U8(kit::kPilotStatusHeadersAt, 1);
    corpus.Add("pilot_load", loadable.Build());
    kit::PilotFileWriter repairs;
    fill(repairs);
    // These values are set after fill and replace what it wrote: the start stellar becomes -1 in
    // place of 12. The outfit offset of 4 is the third 16-bit entry of its list.
    repairs.StartStellar(-1).Block1().I16(kit::kPilotOutfitsAt + 4, 3).I16(kit::kPilotWeaponCountsAt, 2);
    repairs.Block2().I16(kit::kPilotJunkAt + 2, 5);
    corpus.Add("pilot_load", repairs.Build());
    // The file that seeds the pilot reader goes to the loader too, where its stellar 12 and class
    // 3 are used against tables and not just decoded.
    corpus.Add("pilot_load", little.Build());

    // Start systems 0 and 2 are set and 1 is left to the writer, so the list has a gap. One
    // government has a positive value and the other a negative one, which shows whether the sign
    // is kept.
    corpus.Add("char_template", kit::CharWriter()
                                    .Credits(10000)
                                    .ShipClass(128)
                                    .StartSystem(0, 130)
                                    .StartSystem(2, 131)
                                    .Government(0, 128, 50)
                                    .Government(1, 130, -20)
                                    .CombatRating(5)
                                    .OnStart("b5 !b6")
                                    .Default(true)
                                    .StartDate(14, 6, 2251)
                                    .DatePrefix("GC")
                                    .DateSuffix("New Era")
                                    .Build());
    // The three fields set are the same for the five lengths, so a difference in what is read
    // comes from where the record ends.
    for (const std::size_t length : {32, 60, 309, 313, 330}) {
        corpus.Add("char_template", kit::CharWriter(length).Credits(-5).StartSystem(3, 140).OnStart("b1").Build());
    }
}

// Interface records: a whole one, one a byte short, a longer one, a name without a NUL and low
// and high picture ids.
void AddInterfaceLayouts(Corpus& corpus) {
    // Returns the writer by value, so a caller can change a field or the raw bytes before building
    // without touching the other seeds.
    const auto full = [](std::size_t length) {
        kit::InterfaceLayoutWriter writer(length);
        // The rectangles are written as top, left, bottom, right. From the radar to the cargo
        // panel each one starts below the end of the last, 12 to 152, then 164 to 172 and so on,
        // so none overlap.
        writer.TextColours(0x00E0F0FF, 0x0060A0D0)
            .Radar({12, 10, 152, 184}, 0x00FFFFFF, 0x0080C080)
            .ShieldGauge({164, 60, 172, 184}, 0x004080FF)
            .ArmorGauge({192, 60, 200, 184}, 0x00C0C0C0)
            .FuelGauge({220, 60, 228, 184}, 0x00F0C040, 0x00806020)
            .NavPanel({256, 10, 324, 184})
            .WeaponPanel({352, 10, 420, 184})
            .TargetPanel({432, 10, 620, 184})
            .CargoPanel({642, 10, 710, 184})
            .StatusFont("Geneva", 9)
            .SubtitleFontSize(10)
            .BackgroundPict(7200);
        return writer;
    };
    for (const std::size_t length : {165, 166, 176}) {
        corpus.Add("interface_layout", full(length).Build());
    }
    kit::InterfaceLayoutWriter unterminated = full(166);
    // Fills 64 bytes from offset 96, up to 159, with letters and so leaves the font name without
    // an end mark. A reader that looks for the NUL and not for the field's end would run on into
    // the bytes behind it.
    unterminated.Raw().Fill(96, 64, 'G');
    corpus.Add("interface_layout", unterminated.Build());
    corpus.Add("interface_layout", full(166).BackgroundPict(0).Build());
    // 0x8000 is the lowest picture id with the top bit set: it is 32768 unsigned but -32768 as a
    // signed 16-bit number, so the seed shows which of the two the reader uses.
    corpus.Add("interface_layout", full(166).BackgroundPict(0x8000).Build());
}

// Writes the demo data to the scratch folder, loads its core archive and deals the resources out
// by type. It adds to the corpora and nothing depends on it: when the data can't be written or
// loaded, the seeds made so far stand.
void AddDemoResources(Corpus& corpus, const fs::path& scratch) {
    if (!demo::DemoData_Write(scratch)) {
        std::fprintf(stderr, "kt-fuzz-seeds: the demo data could not be written; its resources are left out\n");
        return;
    }
    const std::optional<game::ResourceArchive> archive = game::ResourceArchive_Load(scratch / game::kCoreArchiveName);
    if (!archive)
        return;
    const std::map<game::ResType, std::string> targets = {
        {game::kPictResourceType, "pict"}, {game::kCicnResourceType, "cicn"}, {game::kPpatResourceType, "ppat"},
        {game::kRledResourceType, "rled"}, {game::kSndResourceType, "snd"},
    };
    // The numbers are the cases of the record target. Cases 9, 19 and 20 have no entry, since they
    // read types that already lead to 8, 0 and 18 here.
    const std::map<game::ResType, std::uint8_t> records = {
        {game::kResTypeShip, 0},         {game::kResTypeOutfit, 1},   {game::kResTypeWeapon, 2},
        {game::kResTypeStellar, 3},      {game::kResTypeSystem, 4},   {game::kResTypeNebula, 5},
        {game::kResTypeGovernment, 6},   {game::kResTypeFleet, 7},    {game::kResTypeDude, 8},
        {game::kResTypePersonality, 10}, {game::kResTypeMission, 11}, {game::kResTypeCron, 12},
        {game::kResTypeDisaster, 13},    {game::kResTypeJunk, 14},    {game::kResTypeRank, 15},
        {game::kResTypeAsteroid, 16},    {game::kResTypeImpact, 17},  {game::kResTypeShan, 18},
    };
    const std::map<game::ResType, std::uint8_t> interface = {
        {game::kDescResourceType, 0}, {game::kDlogResourceType, 1},    {game::kDitlResourceType, 2},
        {game::kMenuResourceType, 3}, {game::kSpinResourceType, 4},    {game::kColrResourceType, 5},
        {game::kStrResourceType, 6},  {game::kStrListResourceType, 7},
    };
    // A few of each type are enough: more of the same only slow the first pass down. The whole
    // scenario goes into one seed of the scenario target.
    std::map<game::ResType, int> taken;
    Bytes scenario;
    for (const game::ResourceEntry& entry : archive->entries) {
        const game::ByteSpan span = game::ResourceArchive_EntryBytes(*archive, entry);
        // Comes before the limits below, so the scenario seed also gets records that are too large
        // or too many for the corpora of single resources. Types that are no scenario records are
        // dropped inside the call.
        AppendFramedRecord(scenario, entry.type, entry.id, entry.name, Bytes(span.begin(), span.end()));
        // The size is tested first, so an oversized resource does not use up one of its type's
        // places. The count is raised before it is compared: the sixth resource passes and the
        // seventh is skipped.
        if (span.size() > kMaxDemoResource || ++taken[entry.type] > 6)
            continue;
        const Bytes bytes(span.begin(), span.end());
        if (const auto it = targets.find(entry.type); it != targets.end())
            corpus.Add(it->second, bytes);
        if (const auto it = records.find(entry.type); it != records.end())
            corpus.AddSelected("records", it->second, bytes);
        if (const auto it = interface.find(entry.type); it != interface.end()) {
            corpus.AddSelected("resource_loaders", it->second, bytes);
        }
        if (entry.type == game::kResTypeChar)
            corpus.Add("char_template", bytes);
        if (entry.type == kit::InterfaceLayoutWriter::Type())
            corpus.Add("interface_layout", bytes);
    }
    // An archive without a single scenario record leaves this empty, and then no seed is written
    // for it.
    if (!scenario.empty())
        corpus.Add("scenario", scenario);
}

}  // namespace

// Returns 2 for a wrong call, 1 when an exception stops the writing and 0 otherwise. Demo data
// that could not be written gives a message but still ends in 0. Seeds written before an exception
// stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kt-fuzz-seeds OUTDIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    try {
        Corpus corpus(root);
        AddPictures(corpus);
        AddIcons(corpus);
        AddSprites(corpus);
        AddSounds(corpus);
        AddArchives(corpus);
        AddInterface(corpus);
        AddRecords(corpus);
        AddScenario(corpus);
        AddFonts(corpus);
        AddPreferences(corpus);
        AddTexts(corpus);
        AddControlTexts(corpus);
        AddPilots(corpus);
        AddInterfaceLayouts(corpus);
        // The demo data goes into the output folder itself, beside the targets' folders, and has
        // to be removed once its resources have been read.
        const fs::path scratch = root / ".demo";
        AddDemoResources(corpus, scratch);
        // With an error code, remove_all reports a failure there and does not throw. The code is
        // not looked at, so a scratch folder that can't be removed does not turn a finished corpus
        // into an error.
        std::error_code ec;
        fs::remove_all(scratch, ec);
        std::printf("kt-fuzz-seeds: %zu seeds in %s\n", corpus.Total(), root.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kt-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
