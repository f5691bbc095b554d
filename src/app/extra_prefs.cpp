// The extra preferences file: a lenient line reader and a fixed-layout writer.
#include "app/extra_prefs.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <span>

#include "core/file_replace.hpp"
#include "core/install_root.hpp"
#include "core/log.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Turns a small key=value text into a TeskExtraPrefs and back. Loading resolves the path, reads
// bounded lines, splits each at its first '=' and looks the key up in tables of member pointers; a
// refused line costs a warning, not the rest of the file. Saving builds the whole text in memory
// and then hands it over in one call, so a value that cannot be written is refused before the disk
// is touched. The two directions depend on each other: the reader's trimming and quote stripping
// decide when the writer must quote the install folder.
constexpr std::string_view kNewline = "\r\n";
#else
// The text is handed over as raw bytes, so its line ends are chosen here. The reader needs no
// matching choice: it splits at the line feed, and a carriage return left before it is trimmed
// away.
constexpr std::string_view kNewline = "\n";
#endif

// Reads one line up to its line feed, keeping at most kExtraPrefsMaxLineBytes of it; `too_long`
// tells that more was dropped. False at the end of the input when nothing was left to read. A read
// error (the path names a folder, say) ends the input: the stream's own get() turns it into a
// failed state instead of an exception.
bool ReadBoundedLine(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    // Tells a last line without a line feed from the real end. "a\nb" gives "a", then "b", then
    // false; "a\n" gives "a" and then false, with no empty line after it.
    bool any = false;
    for (;;) {
        const std::istream::int_type c = in.get();
        if (c == std::istream::traits_type::eof()) {
            return any;
        }
        any = true;
        if (c == '\n') {
            return true;
        }
        // The rest of an overlong line is still consumed, so the next call starts at a true line
        // start and the line numbers stay right.
        if (line.size() < kExtraPrefsMaxLineBytes) {
            line.push_back(static_cast<char>(c));
        } else {
            too_long = true;
        }
    }
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool HasMatchingQuotes(std::string_view text) {
    // At least two characters, so that a lone quote does not count as both the opening and the
    // closing one.
    return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

const char* OnOff(bool value) {
    return value ? "on" : "off";
}

void ReadScaleInto(float& field, std::string_view key, std::string_view value, std::size_t line_number,
                   std::string_view path_text) {
    if (const std::optional<float> scale = ExtraPrefs_ReadScale(value)) {
        field = *scale;
        return;
    }
    // The default, not the value an earlier line gave.
    Log_Warn("extra prefs '{}': invalid {} '{}' on line {}; using 1.0", path_text, key, value, line_number);
    field = 1.0f;
}

void ReadSwitchInto(bool& field, std::string_view key, std::string_view value, std::size_t line_number,
                    std::string_view path_text) {
    if (const std::optional<bool> on = ExtraPrefs_ReadSwitch(value)) {
        field = *on;
        return;
    }
    // Unlike a scale, a refused switch leaves the field alone: "safe=0" followed by "safe=maybe"
    // stays off, while "ui_scale=2" followed by "ui_scale=9" ends at 1.0.
    Log_Warn("extra prefs '{}': invalid {} '{}' on line {}; keeping {}", path_text, key, value, line_number,
             OnOff(field));
}

// Keys are compared exactly, case included, and values arrive trimmed. When a key is given twice,
// the later line overwrites the earlier one.
void ApplyValue(TeskExtraPrefs& prefs, std::string_view key, std::string_view value, std::size_t line_number,
                std::string_view path_text) {
    if (key == "install_root") {
        std::string_view root = value;
        if (HasMatchingQuotes(root)) {
            root = root.substr(1, root.size() - 2);
        }
        // Tested after the quotes are gone, so both "install_root=" and a bare pair of quotes
        // clear a folder that an earlier line set. Blanks inside the quotes are kept as part of
        // the path.
        if (root.empty()) {
            prefs.install_root.reset();
        } else {
            prefs.install_root = fs::path(std::string(root));
        }
        return;
    }
    struct ScaleKey {
        std::string_view name;
        float TeskExtraPrefs::*field;
    };
    // Each key is paired with the member it fills, so a new scale needs a row here and a line in
    // ExtraPrefs_Format; without the first, its own saved line would be reported as unknown.
    static constexpr ScaleKey kScales[] = {
        {"ui_scale", &TeskExtraPrefs::ui_scale},
        {"flight_scene_scale", &TeskExtraPrefs::flight_scene_scale},
        {"mission_scale", &TeskExtraPrefs::mission_scale},
    };
    for (const ScaleKey& scale : kScales) {
        if (key == scale.name) {
            ReadScaleInto(prefs.*scale.field, key, value, line_number, path_text);
            return;
        }
    }
    struct SwitchKey {
        std::string_view name;
        bool TeskExtraPrefs::*field;
    };
    static constexpr SwitchKey kSwitches[] = {
        {"run_in_window", &TeskExtraPrefs::run_in_window},
        {"safe", &TeskExtraPrefs::safe},
        {"outfit_slot_balance", &TeskExtraPrefs::outfit_slot_balance},
        {"outfit_prices", &TeskExtraPrefs::outfit_prices},
        {"cron_events", &TeskExtraPrefs::cron_events},
        {"particle_fog", &TeskExtraPrefs::particle_fog},
        {"weapon_cadence", &TeskExtraPrefs::weapon_cadence},
    };
    for (const SwitchKey& entry : kSwitches) {
        if (key == entry.name) {
            ReadSwitchInto(prefs.*entry.field, key, value, line_number, path_text);
            return;
        }
    }
    Log_Warn("extra prefs '{}': unknown key '{}' on line {}, ignoring", path_text, key, line_number);
}

// A root reads back as written unless the reader's trim or quote stripping would change it.
bool ReadsBackUnquoted(std::string_view text) {
    // The trimmed size differs as soon as one outer blank is lost. A folder " x" is therefore
    // written in quotes, and so is one that itself begins and ends with the same quote: the reader
    // takes off just the outer pair, leaving the folder's own.
    return ExtraPrefs_Trim(text).size() == text.size() && !HasMatchingQuotes(text);
}

}  // namespace

// The result points into the argument and copies nothing, so the text behind it must outlive it.
// ExtraPrefs_Parse keeps its line unchanged until ApplyValue has returned.
std::string_view ExtraPrefs_Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::optional<float> ExtraPrefs_ReadScale(std::string_view value) {
    // from_chars reads the classic notation whatever the locale, and stops before anything else
    // ("2x", hexadecimal digits), which then fails the whole-value test.
    float scale = 0.0f;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, scale);
    // The finite test cannot be left to the range check below: from_chars accepts "nan", and both
    // comparisons with a NaN are false, so it would pass as a valid scale.
    if (value.empty() || error != std::errc() || stop != end || !std::isfinite(scale)) {
        return std::nullopt;
    }
    if (scale < kMinPresentationScale || scale > kMaxPresentationScale) {
        return std::nullopt;
    }
    return scale;
}

std::optional<bool> ExtraPrefs_ReadSwitch(std::string_view value) {
    std::string lowered(value);
    // Folds just A to Z, by arithmetic, so the result does not depend on the locale; other bytes
    // stay as they are and then match no word.
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (lowered == "1" || lowered == "true" || lowered == "on" || lowered == "yes") {
        return true;
    }
    if (lowered == "0" || lowered == "false" || lowered == "off" || lowered == "no") {
        return false;
    }
    return std::nullopt;
}

std::optional<fs::path> ExtraPrefs_GetPath() {
    const std::optional<fs::path> support = SupportFolder_Resolve();
    if (!support) {
        return std::nullopt;
    }
    return *support / kExtraPrefsFileName;
}

void ExtraPrefs_Parse(std::istream& in, TeskExtraPrefs& prefs, std::string_view path_text) {
    prefs = TeskExtraPrefs{};
    std::string line;
    bool too_long = false;
    std::size_t line_number = 0;
    while (ReadBoundedLine(in, line, too_long)) {
        ++line_number;  // comments and blank lines count too
        if (too_long) {
            Log_Warn("extra prefs '{}': line {} is longer than {} bytes, ignoring", path_text, line_number,
                     kExtraPrefsMaxLineBytes);
            continue;
        }
        const std::string_view text = ExtraPrefs_Trim(line);
        // Section headers are skipped like comments: every key counts wherever it stands.
        if (text.empty() || text.front() == '#' || text.front() == ';' || text.front() == '[') {
            continue;
        }
        // The first '=' splits the line, so a folder name may hold more of them:
        // "install_root=/a=b" gives the value "/a=b".
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            Log_Warn("extra prefs '{}': line {} has no '=', ignoring", path_text, line_number);
            continue;
        }
        ApplyValue(prefs, ExtraPrefs_Trim(text.substr(0, equals)), ExtraPrefs_Trim(text.substr(equals + 1)),
                   line_number, path_text);
    }
}

bool ExtraPrefs_Load(TeskExtraPrefs& prefs) {
    // Reset here as well as in ExtraPrefs_Parse, because the two early returns never reach the
    // parser and must still leave defaults behind.
    prefs = TeskExtraPrefs{};
    const std::optional<fs::path> path = ExtraPrefs_GetPath();
    if (!path) {
        return false;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        return false;
    }
    ExtraPrefs_Parse(in, prefs, path->string());
    return true;
}

// The text comes from the fields alone. Comments a player added and keys the reader did not know
// are not carried over, so the next save drops them.
std::optional<std::string> ExtraPrefs_Format(const TeskExtraPrefs& prefs) {
    std::string text;
    const auto line = [&text](std::string_view content) {
        text += content;
        text += kNewline;
    };
    const auto scale_line = [&line](std::string_view key, float value) {
        // Six significant digits keep the file readable: 1.0 is written as "1" and a float nearest
        // to 1.1 as "1.1", both of which the reader takes whole.
        line(fmt::format("{}={:.6g}", key, value));
    };
    const auto switch_line = [&line](std::string_view key, bool value) {
        line(fmt::format("{}={}", key, value ? 1 : 0));
    };

    line("# Kal Tesk SDL port extra preferences.");
    line("# Port-only settings that have no slot in Kal Tesk Prefs.prf.");
    line("# install_root: folder containing Tesk.rez / Tesk Files.");
    line("# ui_scale / flight_scene_scale / mission_scale: presentation");
    line("# multipliers in [0.5, 4]; 1.0 is native.");
    line("[paths]");
    // An unset or empty folder gets no line at all, which reads back as unset.
    if (prefs.install_root && !prefs.install_root->empty()) {
        std::string root = prefs.install_root->string();
        if (root.find_first_of("\r\n") != std::string::npos) {
            return std::nullopt;
        }
        // Quoted only when the reader would otherwise trim it or strip its own quotes.
        if (!ReadsBackUnquoted(root)) {
            root = "\"" + root + "\"";
        }
        line("install_root=" + root);
    }
    line("");
    line("[display]");
    scale_line("ui_scale", prefs.ui_scale);
    scale_line("flight_scene_scale", prefs.flight_scene_scale);
    scale_line("mission_scale", prefs.mission_scale);
    line("# run_in_window: 1 keeps the normal resizable window, 0 switches to");
    line("# fullscreen (the original's Run in a Window toggle).");
    switch_line("run_in_window", prefs.run_in_window);
    line("");
    line("# Clean-room fixes for confirmed bugs in the original game.");
    line("# safe bundles the correctness fixes; the rest can be turned off");
    line("# for a more faithful original experience.");
    line("[bugfixes]");
    switch_line("safe", prefs.safe);
    switch_line("outfit_slot_balance", prefs.outfit_slot_balance);
    switch_line("outfit_prices", prefs.outfit_prices);
    switch_line("cron_events", prefs.cron_events);
    switch_line("particle_fog", prefs.particle_fog);
    switch_line("weapon_cadence", prefs.weapon_cadence);
    return text;
}

bool ExtraPrefs_Save(const TeskExtraPrefs& prefs) {
    const std::optional<fs::path> path = ExtraPrefs_GetPath();
    if (!path) {
        Log_Error("extra prefs: the support folder is unavailable; cannot save '{}'", kExtraPrefsFileName);
        return false;
    }
    // Formatted before the file is opened, so a refused install root leaves the old file as it
    // was.
    const std::optional<std::string> text = ExtraPrefs_Format(prefs);
    if (!text) {
        // A line break would end the value early and turn the rest of the path into lines of its own.
        Log_Error("extra prefs: cannot save '{}': the install root holds a line break", path->string());
        return false;
    }
    // A view of the string's own bytes, without a copy; `text` must stay alive and unchanged until
    // the replacement has returned.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
    switch (File_ReplaceContents(*path, bytes)) {
        case FileReplaceStatus::Replaced:
            break;
        case FileReplaceStatus::OpenFailed:
            Log_Error("extra prefs: could not open '{}' for writing", path->string());
            return false;
        case FileReplaceStatus::WriteFailed:
            Log_Error("extra prefs: failed while writing '{}'", path->string());
            return false;
    }
    Log_Info("extra prefs: saved '{}'", path->string());
    return true;
}

}  // namespace game
