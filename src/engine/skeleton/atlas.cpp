/*
 * Turns atlas text into a list of pages and a list of regions, in one pass over its lines. A line
 * without a colon is a name, which opens a page or a region; a line with one sets a property of
 * the region that is open, or else of the latest page. A blank line closes the region and makes a
 * name that follows it directly a page. Numeric values go through one integer reader, and the
 * first bad line stops the parse.
 */
#include "engine/skeleton/atlas.h"

#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Reads up to n comma-separated integers; returns how many were read.
int readInts(std::string_view s, int* out, int n) {
    int count = 0;
    while (count < n) {
        s = trim(s);
        if (s.empty()) break;
        std::size_t comma = s.find(',');
        std::string part(trim(s.substr(0, comma)));
        char* end = nullptr;
        long v = std::strtol(part.c_str(), &end, 10);
        // A part that is not a whole number within the limits gives -1, which no caller's wanted
        // count equals: "12px" leaves end on the p, and "1,,2" has an empty part. Numbers past the
        // n-th are not looked at, so "1,2,3" with n = 2 returns 2.
        if (part.empty() || *end != '\0' || v < -1000000 || v > 1000000) return -1;
        out[count++] = static_cast<int>(v);
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return count;
}

}  // namespace

// The first region of that name wins. The pointer goes into regions, so it holds only while that
// vector is unchanged.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

bool parseAtlas(const char* text, std::size_t size, Atlas& out, std::string& error) {
    out = Atlas{};
    std::string_view all(text, size);
    bool expectPage = true;  // the next non-empty line names a page
    AtlasRegion* region = nullptr;
    bool regionHasOrig = false;
    int lineNo = 0;

    // Runs when a region ends, not when its size is read, since an orig line may still follow. A
    // region with size 64, 32 and no orig gets the original size 64 x 32.
    auto finishRegion = [&]() {
        if (region && !regionHasOrig) {
            region->originalWidth = region->width;
            region->originalHeight = region->height;
        }
        region = nullptr;
    };
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };

    while (!all.empty()) {
        std::size_t nl = all.find('\n');
        std::string_view raw = all.substr(0, nl);
        all.remove_prefix(nl == std::string_view::npos ? all.size() : nl + 1);
        ++lineNo;
        // strtol stops at a NUL, so readInts would take digits followed by one as a complete
        // number.
        if (raw.find('\0') != std::string_view::npos) return fail("contains a NUL byte");
        std::string_view line = trim(raw);
        if (line.empty()) {
            finishRegion();
            expectPage = true;
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // Must come before the push_back below, which may move the regions and leave the
            // region pointer stale.
            finishRegion();
            if (expectPage) {
                out.pages.push_back({std::string(line), 0, 0});
                expectPage = false;
            } else {
                AtlasRegion r;
                r.name = std::string(line);
                // At least one page exists here, because expectPage turns false only once there is
                // one; with two pages read the index is 1.
                r.page = static_cast<int>(out.pages.size()) - 1;
                out.regions.push_back(r);
                region = &out.regions.back();
                regionHasOrig = false;
            }
            continue;
        }
        if (out.pages.empty()) return fail("a property comes before any page name");
        expectPage = false;
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        int v[4] = {0, 0, 0, 0};
        if (!region) {  // page properties
            if (key == "size") {
                if (readInts(value, v, 2) != 2 || v[0] < 0 || v[1] < 0) return fail("bad page size");
                out.pages.back().width = v[0];
                out.pages.back().height = v[1];
            }
            continue;  // format, filter, repeat, pma, scale: not needed here
        }
        if (key == "rotate") {
            if (value == "true")
                region->degrees = 90;
            else if (value == "false")
                region->degrees = 0;
            else if (readInts(value, v, 1) == 1 && (v[0] == 0 || v[0] == 90))
                region->degrees = v[0];
            else
                return fail("rotate must be true, false, 0 or 90");
        } else if (key == "xy") {
            if (readInts(value, v, 2) != 2) return fail("bad xy");
            region->x = v[0], region->y = v[1];
        } else if (key == "size") {
            if (readInts(value, v, 2) != 2 || v[0] < 0 || v[1] < 0) return fail("bad size");
            region->width = v[0], region->height = v[1];
        } else if (key == "bounds") {
            if (readInts(value, v, 4) != 4 || v[2] < 0 || v[3] < 0) return fail("bad bounds");
            region->x = v[0], region->y = v[1], region->width = v[2], region->height = v[3];
        } else if (key == "orig") {
            if (readInts(value, v, 2) != 2 || v[0] < 0 || v[1] < 0) return fail("bad orig");
            region->originalWidth = v[0], region->originalHeight = v[1];
            regionHasOrig = true;
        } else if (key == "offset") {
            if (readInts(value, v, 2) != 2) return fail("bad offset");
            region->offsetX = v[0], region->offsetY = v[1];
        } else if (key == "offsets") {
            // Joins offset and orig in one line: 2, 3, 64, 48 means offset 2, 3 and original size
            // 64 x 48.
            if (readInts(value, v, 4) != 4 || v[2] < 0 || v[3] < 0) return fail("bad offsets");
            region->offsetX = v[0], region->offsetY = v[1];
            region->originalWidth = v[2], region->originalHeight = v[3];
            regionHasOrig = true;
        } else if (key == "index") {
            if (readInts(value, v, 1) != 1) return fail("bad index");
            region->index = v[0];
        }
        // split, pad and unknown keys are ignored
    }
    // The last region may end with the text instead of a blank line or another name.
    finishRegion();
    if (out.pages.empty()) {
        error = "no page";
        return false;
    }
    return true;
}

}  // namespace engine
