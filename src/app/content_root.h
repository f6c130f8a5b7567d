#pragma once
// Where the game's content is when --content does not say: an installed
// game keeps it in PREFIX/share/glimmora/content beside PREFIX/bin/glimmora;
// a game run from its build tree uses the build's generated content.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Points the engine's content root at contentDir (--content) when given,
// else at the installed tree when there is one; otherwise the build's
// default stays.
void applyContentRoot(const std::string& contentDir);

// The installed content tree for the program at executable (the path of
// the running binary, links resolved), when that folder exists.
std::optional<std::filesystem::path> installedContentRoot(const std::filesystem::path& executable);

// The running program's own path (/proc/self/exe), or empty when unknown.
std::filesystem::path runningExecutable();

}  // namespace app
