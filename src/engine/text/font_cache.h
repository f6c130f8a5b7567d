#pragma once
// TrueType fonts opened through SDL_ttf, cached by (file, size, outline).
// A font that cannot be opened is reported once and then answered with null.
// Main thread only; fonts live until clear() or the end of the program.

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    static FontCache& getInstance();

    // path is content-relative or absolute; size in pixels; outline in pixels (0 = none).
    TTF_Font* get(const std::string& path, int size, int outline = 0);
    void clear();
    std::size_t size() const { return fonts_.size(); }

private:
    FontCache() = default;
    ~FontCache();
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> reported_;
};

}  // namespace engine
