/*
 * Settles the content folder once, before the scenes load: a named folder wins without a check
 * here, then one found from the binary's own place.
 */
#include "app/content_root.h"

#include <system_error>

#include "engine/files/file_utils.h"

namespace app {
namespace fs = std::filesystem;

#ifndef GLIMMORA_INSTALLED_CONTENT_RELATIVE
#define GLIMMORA_INSTALLED_CONTENT_RELATIVE "../share/glimmora/content"
#endif

std::optional<fs::path> installedContentRoot(const fs::path& executable) {
    if (executable.empty()) return std::nullopt;
    // For /opt/g/bin/glimmora this gives /opt/g/share/glimmora/content; the ".." is folded as
    // text, without reading the disk.
    const fs::path root = (executable.parent_path() / GLIMMORA_INSTALLED_CONTENT_RELATIVE).lexically_normal();
    std::error_code ec;
    // With ec, a failed lookup counts as not installed instead of throwing.
    if (!fs::is_directory(root, ec)) return std::nullopt;
    return root;
}

void applyContentRoot(const std::string& contentDir) {
    if (!contentDir.empty()) {
        engine::FileUtils::getInstance().setContentRoot(contentDir);
    } else if (auto installed = installedContentRoot(runningExecutable())) {
        engine::FileUtils::getInstance().setContentRoot(installed->string());
    }
}

fs::path runningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

}  // namespace app
