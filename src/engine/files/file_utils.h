#pragma once
// Where files live: the read-only content root (textures/, particle/, spine/,
// fonts/, audio/) and the writable directory (store, picture cache).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Content root; relative names are looked up below it. A relative root
    // is taken from the working directory at the call and kept absolute.
    void setContentRoot(const std::string& dir);
    const std::string& getContentRoot() const { return contentRoot_; }

    // Writable directory, always ending in '/'. Defaults to
    // $XDG_DATA_HOME/glimmora/ (or ~/.local/share/glimmora/, else
    // ./glimmora-data/); created on demand. Kept absolute, as the root is.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath();

    // Absolute names are returned unchanged; relative ones are joined to the
    // content root. Returns the joined name even when no such file exists.
    std::string fullPathForFilename(const std::string& name) const;

    bool isFileExist(
        const std::string& path) const;  // a regular file (relative names: under the content root)
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;  // with parents; true if it exists afterwards

    // Whole-file read; false (and empty out) when it cannot be read.
    bool getDataFromFile(const std::string& path, std::vector<std::uint8_t>& out) const;
    std::string getStringFromFile(const std::string& path) const;

    // dir made absolute against the working directory, ending in '/' ("" stays "").
    static std::string absoluteFolder(const std::string& dir);

private:
    FileUtils();
    std::string contentRoot_;
    std::string writablePath_;
};

}  // namespace engine
