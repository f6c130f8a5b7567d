/*
 * Makes a uniquely named directory when constructed, hands out paths inside it and deletes the
 * whole tree when it goes out of scope.
 */
#pragma once
// A fresh directory under the system temp dir, removed with everything in it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "glimmora-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so it needs the string's own writable buffer.
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        // An empty path means the directory was never made.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the directory while the original still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
