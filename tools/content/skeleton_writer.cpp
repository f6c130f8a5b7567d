/*
 * Turns a Skeleton into three files that belong together: a Spine JSON description, a texture
 * atlas and the PNG page the atlas describes. Callers first build animations through bone() and
 * slot(), filling timelines with keys that sample1() and sample2() can take from a function.
 * write() then puts the JSON together as text, packs the regions and draws each one at its place
 * while noting that place in the atlas. The parts refer to one another by name.
 */
#include "skeleton_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "canvas.h"

namespace content::skel {
namespace {

// Four significant digits keep the text short: 123.456 becomes "123.5". Tiny values are snapped to
// zero first, so rounding noise such as -0.00002 is written as plain 0.
std::string num(double v) {
    if (std::fabs(v) < 5e-5) v = 0;
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", v);
    return b;
}

// Nothing is escaped, so names must not contain quotes or backslashes.
std::string quote(const std::string& s) { return "\"" + s + "\""; }

// Zero padding keeps all eight digits, so 0x00ff00ff becomes "00ff00ff" and no channel shifts.
std::string colorHex(unsigned rgba) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", rgba);
    return b;
}

// Points into the caller's region vector. write() later finds a region by this address, so the
// vector must stay unchanged while placements are in use.
struct Placed {
    const Region* region;
    int x, y;
};

// Shelf packing with 2-pixel gutters into the smallest square-ish power-of-two page.
std::vector<Placed> pack(const std::vector<Region>& regions, int& pageW, int& pageH) {
    // Sorting pointers leaves the regions in their declared order and keeps their addresses usable
    // for the lookup.
    std::vector<const Region*> order;
    for (const Region& r : regions) order.push_back(&r);
    // Tallest first, so the first region on a shelf sets its height. The stable sort keeps equal
    // heights in declaration order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->h > b->h; });
    // Each width is tried from scratch until the used height is no greater. Three 60x60 regions
    // need 188 rows at width 64, but at 128 two share a shelf and the height used is 126.
    for (pageW = 64;; pageW *= 2) {
        std::vector<Placed> out;
        int x = 2, y = 2, shelf = 0;
        bool fits = true;
        for (const Region* r : order) {
            // The 4 covers a gutter on each side: a 60-pixel region fits a 64-pixel page, a
            // 61-pixel one forces 128. It also guarantees that a region fits at the start of an
            // empty shelf.
            if (r->w + 4 > pageW) {
                fits = false;
                break;
            }
            // All three assignments belong to the if: back to the left gutter, down past the
            // finished shelf, and a fresh shelf height.
            if (x + r->w + 2 > pageW) x = 2, y += shelf + 2, shelf = 0;
            out.push_back({r, x, y});
            x += r->w + 2;
            shelf = std::max(shelf, r->h);
        }
        int used = y + shelf + 2;
        if (fits && used <= pageW) {
            // Height is rounded up on its own, so the page can be wider than tall: 100 used rows
            // on a 256 page give 128.
            for (pageH = 64; pageH < used; pageH *= 2) {
            }
            return out;
        }
        // Checked after a failed try, so 8192 is the last width attempted before giving up.
        if (pageW > 4096) throw std::runtime_error("atlas page too large");
    }
}

}  // namespace

// Finds the timeline by name or adds an empty one. Repeated calls extend the same timeline, so a
// bone appears once in the JSON, in order of first request.
BoneTimeline& Animation::bone(const std::string& n) {
    for (auto& b : bones)
        if (b.bone == n) return b;
    bones.push_back({n, {}, {}, {}});
    return bones.back();
}

SlotTimeline& Animation::slot(const std::string& n) {
    for (auto& s : slots)
        if (s.slot == n) return s;
    slots.push_back({n, {}, {}, false});
    return slots.back();
}

// Samples f at about 30 keys a second, both ends included: 0.5 seconds gives 15 steps and 16 keys.
// Very short durations still get two keys.
std::vector<Key1> sample1(double duration, const std::function<double(double)>& f) {
    std::vector<Key1> keys;
    int n = std::max(1, static_cast<int>(std::lround(duration * 30)));
    for (int i = 0; i <= n; ++i) {
        // Computing the time from i avoids the drift that adding up a step would cause.
        double t = duration * i / n;
        keys.push_back({t, f(t)});
    }
    return keys;
}

// Uses the same spacing as sample1, so keys of equal duration line up.
std::vector<Key2> sample2(double duration, const std::function<std::pair<double, double>(double)>& f) {
    std::vector<Key2> keys;
    int n = std::max(1, static_cast<int>(std::lround(duration * 30)));
    for (int i = 0; i <= n; ++i) {
        double t = duration * i / n;
        auto [x, y] = f(t);
        keys.push_back({t, x, y});
    }
    return keys;
}

std::vector<OutputFile> write(const Skeleton& s) {
    // The negative half sizes centre the bounds on the origin. The hash comes from the name alone
    // and does not change with the content.
    std::string j = "{\n\"skeleton\": {\"hash\": " + quote("glimmora-" + s.name) +
                    ", \"spine\": \"3.8.99\", \"x\": " + num(-s.width / 2) +
                    ", \"y\": " + num(-s.height / 2) + ", \"width\": " + num(s.width) +
                    ", \"height\": " + num(s.height) + ", \"images\": \"./\"},\n";
    j += "\"bones\": [\n";
    // Order matters: Spine looks up a parent while reading, so it must be listed before its
    // children. Zero fields are left out because zero is their default.
    for (size_t i = 0; i < s.bones.size(); ++i) {
        const Bone& b = s.bones[i];
        j += "  {\"name\": " + quote(b.name);
        if (!b.parent.empty()) j += ", \"parent\": " + quote(b.parent);
        if (b.length) j += ", \"length\": " + num(b.length);
        if (b.x) j += ", \"x\": " + num(b.x);
        if (b.y) j += ", \"y\": " + num(b.y);
        if (b.rotation) j += ", \"rotation\": " + num(b.rotation);
        j += i + 1 < s.bones.size() ? "},\n" : "}\n";
    }
    j += "],\n\"slots\": [\n";
    // Slot order is also the drawing order, with later slots on top.
    for (size_t i = 0; i < s.slots.size(); ++i) {
        const Slot& sl = s.slots[i];
        j += "  {\"name\": " + quote(sl.name) + ", \"bone\": " + quote(sl.bone);
        if (!sl.attachment.empty()) j += ", \"attachment\": " + quote(sl.attachment);
        j += i + 1 < s.slots.size() ? "},\n" : "}\n";
    }
    j += "],\n\"skins\": [\n";
    for (size_t k = 0; k < s.skins.size(); ++k) {
        const Skin& skin = s.skins[k];
        j += "  {\"name\": " + quote(skin.name) + ", \"attachments\": {";
        // Group attachments by slot, in slot order.
        bool firstSlot = true;
        // Walking the slots instead of the attachments groups them by slot. An attachment whose
        // slot is not in the skeleton's list is not written.
        for (const Slot& sl : s.slots) {
            std::string inner;
            for (const Attachment& a : skin.attachments) {
                if (a.slot != sl.name) continue;
                if (!inner.empty()) inner += ", ";
                inner += quote(a.name) + ": {\"x\": " + num(a.x) + ", \"y\": " + num(a.y);
                if (a.rotation) inner += ", \"rotation\": " + num(a.rotation);
                inner += ", \"width\": " + num(a.w) + ", \"height\": " + num(a.h) + "}";
            }
            if (inner.empty()) continue;
            // The comma goes before an entry because slots without attachments are skipped, and it
            // is not known in advance which one is last.
            j += std::string(firstSlot ? "\n" : ",\n") + "    " + quote(sl.name) + ": {" + inner + "}";
            firstSlot = false;
        }
        j += k + 1 < s.skins.size() ? "\n  }},\n" : "\n  }}\n";
    }
    j += "],\n\"animations\": {\n";
    for (size_t a = 0; a < s.animations.size(); ++a) {
        const Animation& an = s.animations[a];
        j += "  " + quote(an.name) + ": {\n";
        // Sections are collected first so that a comma appears just between two that exist.
        std::vector<std::string> parts;
        if (!an.slots.empty()) {
            std::string p = "    \"slots\": {\n";
            for (size_t i = 0; i < an.slots.size(); ++i) {
                const SlotTimeline& st = an.slots[i];
                std::vector<std::string> tl;
                if (!st.attachment.empty()) {
                    std::string t = "\"attachment\": [";
                    for (size_t k = 0; k < st.attachment.size(); ++k) {
                        const AttachKey& key = st.attachment[k];
                        // An empty name is written as null, which hides the slot's attachment from
                        // that time on.
                        t += std::string(k ? ", " : "") + "{\"time\": " + num(key.t) +
                             ", \"name\": " + (key.name.empty() ? "null" : quote(key.name)) + "}";
                    }
                    tl.push_back(t + "]");
                }
                if (!st.color.empty()) {
                    std::string t = "\"color\": [";
                    for (size_t k = 0; k < st.color.size(); ++k) {
                        t += std::string(k ? ", " : "") + "{\"time\": " + num(st.color[k].t) +
                             ", \"color\": " + quote(colorHex(st.color[k].rgba)) +
                             (st.steppedColor ? ", \"curve\": \"stepped\"" : "") + "}";
                    }
                    tl.push_back(t + "]");
                }
                p += "      " + quote(st.slot) + ": {";
                for (size_t k = 0; k < tl.size(); ++k) p += (k ? ", " : "") + tl[k];
                p += i + 1 < an.slots.size() ? "},\n" : "}\n";
            }
            parts.push_back(p + "    }");
        }
        if (!an.bones.empty()) {
            std::string p = "    \"bones\": {\n";
            for (size_t i = 0; i < an.bones.size(); ++i) {
                const BoneTimeline& bt = an.bones[i];
                std::vector<std::string> tl;
                if (!bt.rotate.empty()) {
                    std::string t = "\"rotate\": [";
                    for (size_t k = 0; k < bt.rotate.size(); ++k)
                        t += std::string(k ? ", " : "") + "{\"time\": " + num(bt.rotate[k].t) +
                             ", \"angle\": " + num(bt.rotate[k].v) + "}";
                    tl.push_back(t + "]");
                }
                // Both timelines hold x and y keys, so one loop serves them, using pointers to
                // avoid copying the key lists.
                for (auto [label, keys] :
                     {std::pair{"translate", &bt.translate}, std::pair{"scale", &bt.scale}}) {
                    if (keys->empty()) continue;
                    std::string t = std::string("\"") + label + "\": [";
                    for (size_t k = 0; k < keys->size(); ++k)
                        t += std::string(k ? ", " : "") + "{\"time\": " + num((*keys)[k].t) +
                             ", \"x\": " + num((*keys)[k].x) + ", \"y\": " + num((*keys)[k].y) + "}";
                    tl.push_back(t + "]");
                }
                p += "      " + quote(bt.bone) + ": {";
                for (size_t k = 0; k < tl.size(); ++k) p += std::string(k ? ",\n        " : "") + tl[k];
                p += i + 1 < an.bones.size() ? "},\n" : "}\n";
            }
            parts.push_back(p + "    }");
        }
        for (size_t k = 0; k < parts.size(); ++k) j += parts[k] + (k + 1 < parts.size() ? ",\n" : "\n");
        j += a + 1 < s.animations.size() ? "  },\n" : "  }\n";
    }
    j += "}\n}\n";

    int pageW = 0, pageH = 0;
    std::vector<Placed> placed = pack(s.regions, pageW, pageH);
    // A new image surface is fully transparent, so the gutters stay clear and linear filtering
    // does not pick up a neighbour's colour.
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
    cairo_t* cr = cairo_create(page);
    std::string atlas = "\n" + s.name + ".png\nsize: " + std::to_string(pageW) + "," + std::to_string(pageH) +
                        "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // Regions listed in declaration order, whatever the packing order.
    for (const Region& r : s.regions) {
        // Matched by address, so regions with equal names or sizes are not confused. The search
        // succeeds because pack() places every region or throws.
        auto it = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.region == &r; });
        // The clip is set in page coordinates before the origin moves, so a region draws from its
        // own 0, 0 and cannot spill onto others. Restoring undoes both for the next one.
        cairo_save(cr);
        cairo_rectangle(cr, it->x, it->y, r.w, r.h);
        cairo_clip(cr);
        cairo_translate(cr, it->x, it->y);
        r.draw(cr, r.w, r.h);
        cairo_restore(cr);
        // orig equals size and the offset is zero because regions are stored untrimmed and
        // unrotated.
        atlas += r.name + "\n  rotate: false\n  xy: " + std::to_string(it->x) + ", " + std::to_string(it->y) +
                 "\n  size: " + std::to_string(r.w) + ", " + std::to_string(r.h) +
                 "\n  orig: " + std::to_string(r.w) + ", " + std::to_string(r.h) +
                 "\n  offset: 0, 0\n  index: -1\n";
    }
    cairo_destroy(cr);
    // The page must be encoded before its surface is released below.
    std::string png = encodePng(page);
    cairo_surface_destroy(page);
    // The atlas names the PNG without a folder, so the two must stay side by side.
    return {{"spine/" + s.name + ".json", j},
            {"spine/" + s.name + ".atlas", atlas},
            {"spine/" + s.name + ".png", png}};
}

}  // namespace content::skel
