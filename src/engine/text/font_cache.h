#pragma once
// TrueType fonts opened through SDL_ttf, one per (file, outline), set to the
// size asked for at each get(): a face holds some 130 KB of tables and
// caches, and the game asks for a dozen sizes of four files. A font that
// cannot be opened is reported once and then answered with null.
// Main thread only; fonts live until clear() or the end of the program. The
// font get() returns is at that size until get() is asked for the same file
// and outline at another size.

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
    // Faces open.
    std::size_t size() const { return fonts_.size(); }

private:
    FontCache() = default;
    ~FontCache();
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;  // the size it is set to now
    };
    std::map<std::tuple<std::string, int>, Face> fonts_;  // key: path, outline
    std::map<std::string, bool> reported_;
};

}  // namespace engine
