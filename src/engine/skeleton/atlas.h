#pragma once
// Texture atlases in the common text format: one or more pages (an image
// file name followed by "key: value" lines), each followed by its regions
// (a name followed by indented "key: value" lines). Both spellings of the
// region keys are read: xy/size/orig/offset and bounds/offsets.

#include <string>
#include <vector>

namespace engine {

struct AtlasPage {
    std::string name;           // image file name, relative to the atlas file
    int width = 0, height = 0;  // from "size:"; 0 when not given
};

struct AtlasRegion {
    std::string name;
    int page = 0;                  // index into Atlas::pages
    int x = 0, y = 0;              // top-left corner in the page, pixels (y down)
    int width = 0, height = 0;     // packed size as drawn, before any rotation in the page
    int offsetX = 0, offsetY = 0;  // packed image's place in the original, from its bottom-left
    int originalWidth = 0, originalHeight = 0;
    int degrees = 0;  // 0 or 90: stored turned 90 degrees clockwise in the page
    int index = -1;
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    const AtlasRegion* findRegion(const std::string& name) const;
};

// Parses atlas text. On failure returns false with a fault description that
// names the line.
bool parseAtlas(const char* text, std::size_t size, Atlas& out, std::string& error);

}  // namespace engine
