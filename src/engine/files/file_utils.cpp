/*
 * Turns file names into paths and reads whole files. The content root and the writable directory
 * are stored as absolute folders ending in a slash, so a relative name can simply be appended.
 * Lookups and reads go through fullPathForFilename(), and filesystem errors come back as false or
 * empty results.
 */
#include "engine/files/file_utils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {
// An empty name stays empty; adding a slash would turn it into the filesystem root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string defaultWritablePath() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + "glimmora/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(home) + ".local/share/glimmora/";
    return "glimmora-data/";
}
}  // namespace

// The one place a folder name given relative to the working directory
// becomes absolute: every name joined to it later is then absolute too, and
// passes through fullPathForFilename unchanged however often it is resolved.
std::string FileUtils::absoluteFolder(const std::string& dir) {
    if (dir.empty()) return dir;
    std::error_code ec;
    const fs::path abs = fs::absolute(fs::path(dir), ec);
    // Normalising works on the text alone: from /home/app, "data/../content" becomes
    // "/home/app/content/". If the working directory cannot be had, the name is kept as given,
    // with its slash.
    return withSlash(ec ? dir : abs.lexically_normal().string());
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() {
#ifdef GLIMMORA_DEFAULT_CONTENT_DIR
    contentRoot_ = absoluteFolder(GLIMMORA_DEFAULT_CONTENT_DIR);
#else
    contentRoot_ = absoluteFolder("content");
#endif
}

void FileUtils::setContentRoot(const std::string& dir) { contentRoot_ = absoluteFolder(dir); }

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = absoluteFolder(dir); }

std::string FileUtils::getWritablePath() {
    // The default is worked out on first use, so a path set earlier means the environment is not
    // consulted.
    if (writablePath_.empty()) writablePath_ = absoluteFolder(defaultWritablePath());
    createDirectory(writablePath_);
    return writablePath_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    return contentRoot_ + name;
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(fullPathForFilename(path), ec);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(fullPathForFilename(path), ec);
}

// The path is used as given, not joined to the content root.
bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Checked separately because create_directories() also returns false when the directory was
    // already there.
    return fs::is_directory(path, ec);
}

bool FileUtils::getDataFromFile(const std::string& path, std::vector<std::uint8_t>& out) const {
    out.clear();
    std::ifstream in(fullPathForFilename(path), std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::vector<std::uint8_t> data;
    // An unreadable file and an empty one both give an empty string; use getDataFromFile() to tell
    // them apart.
    if (!getDataFromFile(path, data)) return {};
    return std::string(data.begin(), data.end());
}

}  // namespace engine
