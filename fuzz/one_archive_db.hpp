// The resource database as the program opens it, over an install folder whose only archive is a
// fork holding the fuzzer's resource: for the loaders that read through the database alone. The
// install folder and the support folder both lie in the process's scratch folder.
#pragma once

#include <cstdlib>

#include "core/install_root.hpp"
#include "core/resource_db.hpp"
#include "fuzz_support.hpp"
#include "kit/fork_writer.hpp"

namespace fuzz {

inline std::filesystem::path OneArchiveDb_Root() {
    return ScratchFolder() / "root";
}

// Once, from the fuzzer's initialisation: before anything asks for the support folder.
inline void OneArchiveDb_Prepare() {
    std::filesystem::create_directories(OneArchiveDb_Root() / game::kDataFolderName);
    Expect(::setenv("XDG_DATA_HOME", (ScratchFolder() / "support").c_str(), 1) == 0);
    game::InstallRoot_SetConfigured(OneArchiveDb_Root());
}

// Replaces the core archive by a fork of this one resource and has the database open it anew.
inline void OneArchiveDb_Open(game::ResType type, std::int16_t id, game::ByteSpan resource) {
    kit::ForkWriter().Add(type, id, resource, "fuzz").WriteTo(OneArchiveDb_Root() / game::kCoreArchiveName);
    game::ResourceDb::ResetForTesting();
    Expect(game::ResourceDb::Instance().Archives().size() == 1);
}

}  // namespace fuzz
