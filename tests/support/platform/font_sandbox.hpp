// Process-wide font state for tests: the once-per-family log flags, the font bytes cache and the
// family path resolver start clean and are given back clean.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/font_cache.hpp"

namespace testkit {

class FontSandbox {
public:
    FontSandbox();   // forgets the log flags and the bytes cache; the real file search is in force
    ~FontSandbox();  // the same again
    FontSandbox(const FontSandbox&) = delete;
    FontSandbox& operator=(const FontSandbox&) = delete;

    // Replaces the file search: each family resolves to what the function returns.
    void ResolveWith(std::function<std::string(game::TeskFontFamily)> resolver);
    // No family resolves to a file, as on a machine without fonts.
    void ResolveNothing();
    // Every family resolves to one file.
    void ResolveAllTo(const std::filesystem::path& font);
};

}  // namespace testkit
