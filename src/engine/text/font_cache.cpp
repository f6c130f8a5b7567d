#include "engine/text/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/files/file_utils.h"

namespace engine {

namespace {
constexpr int kMaxFontSize = 1000;  // larger sizes are refused (huge glyph caches)
constexpr int kMaxOutline = 100;
}  // namespace

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

TTF_Font* FontCache::get(const std::string& path, int size, int outline) {
    if (size <= 0 || size > kMaxFontSize || outline < 0 || outline > kMaxOutline) return nullptr;
    auto key = std::make_tuple(path, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        Face& face = it->second;
        if (face.size != size) {
            if (TTF_SetFontSize(face.font, size) != 0) return nullptr;
            face.size = size;
        }
        return face.font;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "fonts: SDL_ttf does not start: %s", TTF_GetError());
        return nullptr;
    }
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    TTF_Font* font = TTF_OpenFont(full.c_str(), size);
    if (!font) {
        if (!reported_[full]) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: cannot open font: %s", full.c_str(),
                         TTF_GetError());
            reported_[full] = true;
        }
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = Face{font, size};
    return font;
}

// At exit the fonts are closed while SDL_ttf still runs; after TTF_Quit
// their FreeType library is gone and they are left to the process's end.
FontCache::~FontCache() {
    if (TTF_WasInit()) clear();
}

void FontCache::clear() {
    for (auto& [key, face] : fonts_) TTF_CloseFont(face.font);
    fonts_.clear();
    reported_.clear();
}

}  // namespace engine
