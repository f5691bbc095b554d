// Subcommands over sprites and sounds: decode one rlëD sheet into a PAM file per frame, or one
// 'snd ' resource into a WAV file, with the program's own decoders.
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "core/rled_decoder.hpp"
#include "core/snd_decoder.hpp"
#include "tesk_data/command.hpp"
#include "tesk_data/data_source.hpp"
#include "tesk_data/output_files.hpp"

namespace tesk_data {

namespace {

// The resource's bytes, or nothing after a message; `exit_status` says why.
std::optional<std::vector<std::uint8_t>> LookUp(CommandArguments arguments, game::ResType type,
                                                std::string_view kind, int& exit_status) {
    const std::optional<std::int16_t> id = ParseResourceId(arguments[1]);
    if (!id) {
        fmt::print(stderr, "tesk-data: ID must be a number from -32768 to 32767\n");
        exit_status = kExitUsage;
        return std::nullopt;
    }
    exit_status = kExitAbsent;
    const std::optional<DataSource> source = DataSource_Open(arguments[0]);
    if (!source) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = DataSource_GetBytes(*source, type, *id);
    if (!bytes) {
        fmt::print(stderr, "tesk-data: no {} {} in '{}'\n", kind, *id, arguments[0]);
    }
    return bytes;
}

int RunRled(CommandArguments arguments) {
    int status = kExitOk;
    const auto bytes = LookUp(arguments, game::kRledResourceType, "sprite sheet", status);
    if (!bytes) return status;
    // The decoder refuses silently, so the tool says so itself.
    const std::optional<game::DecodedRled> sheet = game::Rled_Decode(*bytes);
    if (!sheet) {
        fmt::print(stderr, "tesk-data: sprite sheet {} could not be decoded\n", arguments[1]);
        return kExitAbsent;
    }
    const std::filesystem::path folder(arguments[2]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (std::size_t i = 0; i < sheet->frames.size(); ++i) {
        const std::filesystem::path out = folder / fmt::format("frame-{:03}.pam", i);
        if (!WritePam(out, sheet->width, sheet->height, sheet->frames[i])) {
            fmt::print(stderr, "tesk-data: could not write '{}'\n", out.string());
            return kExitAbsent;
        }
    }
    return kExitOk;
}

int RunSnd(CommandArguments arguments) {
    int status = kExitOk;
    const auto bytes = LookUp(arguments, game::kSndResourceType, "snd", status);
    if (!bytes) return status;
    // A refusal has already been logged to standard error by the decoder, where it has a line.
    const std::optional<game::DecodedSound> sound = game::Snd_Decode(*bytes);
    if (!sound) {
        fmt::print(stderr, "tesk-data: snd {} could not be decoded\n", arguments[1]);
        return kExitAbsent;
    }
    if (!WriteWav(arguments[2], *sound)) {
        fmt::print(stderr, "tesk-data: could not write '{}'\n", arguments[2]);
        return kExitAbsent;
    }
    return kExitOk;
}

constexpr DataCommand kCommands[] = {
    {"rled", "PATH ID OUTDIR", "decode sprite sheet ID and write each frame to OUTDIR as frame-NNN.pam", 3, RunRled},
    {"snd", "PATH ID OUT", "decode sound ID and write it to OUT as a 16-bit PCM WAV file", 3, RunSnd},
};

}  // namespace

std::span<const DataCommand> MediaCommands() {
    return kCommands;
}

}  // namespace tesk_data
