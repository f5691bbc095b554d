// Subcommands over the data's pictures: decode one picture, icon or pattern with the program's own
// decoder and write it as a PAM image, which common image tools read.
#include <string>

#include <fmt/format.h>

#include "core/cicn_decoder.hpp"
#include "core/pict_decoder.hpp"
#include "tesk_data/command.hpp"
#include "tesk_data/data_source.hpp"
#include "tesk_data/output_files.hpp"

namespace tesk_data {

namespace {

struct ImageKind {
    std::string_view name;
    game::ResType type;
    std::optional<game::DecodedImage> (*decode)(game::ByteSpan bytes);
};

constexpr ImageKind kImageKinds[] = {
    {"pict", game::kPictResourceType, game::Pict_Decode},
    {"cicn", game::kCicnResourceType, game::Cicn_Decode},
    {"ppat", game::kPpatResourceType, game::Ppat_Decode},
};

int RunImage(CommandArguments arguments) {
    const ImageKind* kind = nullptr;
    for (const ImageKind& candidate : kImageKinds) {
        if (candidate.name == arguments[1]) kind = &candidate;
    }
    const std::optional<std::int16_t> id = ParseResourceId(arguments[2]);
    if (kind == nullptr || !id) {
        fmt::print(stderr, "tesk-data: KIND must be pict, cicn or ppat and ID a number from -32768 to 32767\n");
        return kExitUsage;
    }
    const std::optional<DataSource> source = DataSource_Open(arguments[0]);
    if (!source) {
        return kExitAbsent;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = DataSource_GetBytes(*source, kind->type, *id);
    if (!bytes) {
        fmt::print(stderr, "tesk-data: no {} {} in '{}'\n", kind->name, *id, arguments[0]);
        return kExitAbsent;
    }
    // A refusal has already been logged to standard error by the decoder.
    const std::optional<game::DecodedImage> image = kind->decode(*bytes);
    if (!image) {
        return kExitAbsent;
    }
    if (!WritePam(arguments[3], image->width, image->height, image->pixels)) {
        fmt::print(stderr, "tesk-data: could not write '{}'\n", arguments[3]);
        return kExitAbsent;
    }
    return kExitOk;
}

constexpr DataCommand kCommands[] = {
    {"image", "PATH KIND ID OUT", "decode picture KIND (pict, cicn or ppat) ID and write it to OUT as a PAM image", 4,
     RunImage},
};

}  // namespace

std::span<const DataCommand> ImageCommands() {
    return kCommands;
}

}  // namespace tesk_data
