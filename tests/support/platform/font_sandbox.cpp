// Font state sandbox for tests.
#include "support/platform/font_sandbox.hpp"

#include <utility>

namespace testkit {

// Clears the font state and the path resolver on entry and again on exit, so that tests do not
// pass either on to each other. The Resolve methods only replace the resolver in between.
FontSandbox::FontSandbox() {
    game::Font_SetFamilyPathResolverForTesting({});
    game::Font_ResetForTesting();
}

FontSandbox::~FontSandbox() {
    game::Font_SetFamilyPathResolverForTesting({});
    game::Font_ResetForTesting();
}

void FontSandbox::ResolveWith(std::function<std::string(game::TeskFontFamily)> resolver) {
    game::Font_SetFamilyPathResolverForTesting(std::move(resolver));
}

void FontSandbox::ResolveNothing() {
    ResolveWith([](game::TeskFontFamily) { return std::string(); });
}

void FontSandbox::ResolveAllTo(const std::filesystem::path& font) {
    // The path is captured as its own string because the resolver outlives this call.
    ResolveWith([path = font.string()](game::TeskFontFamily) { return path; });
}

}  // namespace testkit
