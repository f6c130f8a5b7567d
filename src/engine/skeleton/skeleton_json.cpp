// Reading skeleton JSON files (RapidJSON, through the same depth-limited,
// iterative parse as outside JSON, so that deeply nested input cannot
// exhaust the stack).

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/base/json_parse.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

namespace {

using Json = rapidjson::Value;

// Rotations are in degrees in the JSON and in RegionAttachment; std::cos and std::sin take
// radians.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Never reports an error: a missing key, a value of another type or a non-finite number all give
// the fallback. So "x": "12", a string, reads as the default and not as 12.
float getFloat(const Json& obj, const char* key, float fallback) {
    if (!obj.IsObject()) return fallback;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsNumber()) return fallback;
    double v = it->value.GetDouble();
    return std::isfinite(v) ? static_cast<float>(v) : fallback;
}

// Copies by length, so a string with an embedded zero byte comes through whole. Callers that pass
// no fallback get an empty string for both a missing key and a value that is not a string, and
// cannot tell the two apart.
std::string getString(const Json& obj, const char* key, const std::string& fallback = {}) {
    if (!obj.IsObject()) return fallback;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return fallback;
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Also gives null when obj is not an object, so callers need no check of their own first. The
// pointer leads into the parsed document and is good only as long as that document lives.
const Json* member(const Json& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// "rrggbbaa" (or "rrggbb") hex
bool parseColor(const std::string& hex, SkeletonColor& c) {
    if (hex.size() != 8 && hex.size() != 6) return false;
    // Every digit is checked before c is touched, so a refused string leaves the caller's default
    // colour as it was. The check is also needed because strtol by itself would accept a sign, a
    // leading space or "0x".
    for (char ch : hex)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    // Two hex digits become 0 to 1: "80" is 128, and 128 / 255 is about 0.502. In "ff8000", i = 1
    // takes the two characters from position 2, "80".
    auto byte = [&](int i) { return std::strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16) / 255.0f; };
    c.r = byte(0), c.g = byte(1), c.b = byte(2);
    c.a = hex.size() == 8 ? byte(3) : 1.0f;
    return true;
}

// Fills the SkeletonData in place, one section after another, and stops at the first error. After
// a failure the data is left half filled, so the caller must throw it away, as parseSkeletonJson
// does.
class Reader {
public:
    Reader(SkeletonData& data, float scale, std::string& error) : d_(data), scale_(scale), error_(error) {}

    bool read(const Json& root) {
        if (!root.IsObject()) return fail("top level is not an object");
        if (const Json* sk = member(root, "skeleton")) {
            d_.width = getFloat(*sk, "width", 0) * scale_;
            d_.height = getFloat(*sk, "height", 0) * scale_;
        }
        // The order matters, since names are turned into indexes as they are read: slots look up
        // bones, skins look up slots, and animations look up both. A section moved ahead of the
        // one it depends on would report unknown names.
        return readBones(root) && readSlots(root) && readSkins(root) && readAnimations(root);
    }

private:
    // Returns false so that a reader can write "return fail(...)". Code further up only passes the
    // false on, which keeps the first message in error_.
    bool fail(const std::string& what) {
        error_ = what;
        return false;
    }

    // Bones must come parent first, so a parent's index is lower than its child's, and one pass
    // over d_.bones in order meets each parent before its children. The array is required and may
    // not be empty, unlike the slots, skins and animations, which may be absent.
    bool readBones(const Json& root) {
        const Json* bones = member(root, "bones");
        if (!bones || !bones->IsArray() || bones->Empty()) return fail("no \"bones\" array");
        for (const Json& b : bones->GetArray()) {
            BoneData bone;
            bone.name = getString(b, "name");
            if (bone.name.empty()) return fail("a bone has no name");
            if (d_.findBone(bone.name) >= 0) return fail("bone '" + bone.name + "' defined twice");
            std::string parent = getString(b, "parent");
            // The bone is added to d_.bones only at the end of the loop, so one that names itself
            // as parent is refused like any other that is not defined yet. The first bone can name
            // no parent at all, as nothing stands before it.
            if (!parent.empty()) {
                bone.parent = d_.findBone(parent);
                if (bone.parent < 0)
                    return fail("bone '" + bone.name + "': parent '" + parent + "' not defined before it");
            } else if (!d_.bones.empty()) {
                return fail("bone '" + bone.name + "' has no parent (only the first bone may be the root)");
            }
            // Only lengths and positions take the load scale. Rotation and the scale factors are
            // relative, and scaling them too would apply the load scale more than once down the
            // bone chain.
            bone.length = getFloat(b, "length", 0) * scale_;
            bone.x = getFloat(b, "x", 0) * scale_;
            bone.y = getFloat(b, "y", 0) * scale_;
            bone.rotation = getFloat(b, "rotation", 0);
            bone.scaleX = getFloat(b, "scaleX", 1);
            bone.scaleY = getFloat(b, "scaleY", 1);
            d_.bones.push_back(std::move(bone));
        }
        return true;
    }

    // A slot ties a bone index to a starting colour and attachment. Its position in d_.slots is
    // what skins and slot timelines refer to, so file order has to be kept.
    bool readSlots(const Json& root) {
        const Json* slots = member(root, "slots");
        if (!slots) return true;
        if (!slots->IsArray()) return fail("\"slots\" is not an array");
        for (const Json& s : slots->GetArray()) {
            SlotData slot;
            slot.name = getString(s, "name");
            if (slot.name.empty()) return fail("a slot has no name");
            std::string bone = getString(s, "bone");
            slot.bone = d_.findBone(bone);
            if (slot.bone < 0) return fail("slot '" + slot.name + "': unknown bone '" + bone + "'");
            // No colour keeps the default of SlotData, but one that is present and malformed is an
            // error.
            std::string color = getString(s, "color");
            if (!color.empty() && !parseColor(color, slot.color))
                return fail("slot '" + slot.name + "': bad colour '" + color + "'");
            // Kept as a name and not checked against the skins, which are read later. For blend,
            // anything other than "additive" leaves the slot non-additive without an error.
            slot.attachment = getString(s, "attachment");
            slot.additive = getString(s, "blend") == "additive";
            d_.slots.push_back(std::move(slot));
        }
        return true;
    }

    // Three names may differ here: the key in the skin, the attachment's own name, which defaults
    // to the key, and the atlas path, which defaults to that name. With key "hand", "name":
    // "hand-a" and no path, region "hand-a" is looked up, but the result is stored under "hand".
    bool readAttachment(const std::string& slotName, const std::string& name, const Json& a, Skin& skin,
                        int slot) {
        std::string type = getString(a, "type", "region");
        // Other types count as success, so a skeleton holding them still loads, with those
        // attachments simply absent from the skin.
        if (type != "region") return true;  // only region attachments are drawn
        RegionAttachment att;
        att.name = getString(a, "name", name);
        std::string path = getString(a, "path", att.name);
        att.region = d_.atlas.findRegion(path);
        if (!att.region)
            return fail("attachment '" + name + "' of slot '" + slotName + "': region '" + path +
                        "' not in the atlas");
        att.x = getFloat(a, "x", 0) * scale_;
        att.y = getFloat(a, "y", 0) * scale_;
        att.rotation = getFloat(a, "rotation", 0);
        att.scaleX = getFloat(a, "scaleX", 1);
        att.scaleY = getFloat(a, "scaleY", 1);
        // The fallback is the region's untrimmed size, and it is scaled like a given width:
        // originalWidth 64 at load scale 0.5 gives 32.
        att.width = getFloat(a, "width", static_cast<float>(att.region->originalWidth)) * scale_;
        att.height = getFloat(a, "height", static_cast<float>(att.region->originalHeight)) * scale_;
        std::string color = getString(a, "color");
        if (!color.empty() && !parseColor(color, att.color))
            return fail("attachment '" + name + "': bad colour");
        // Has to follow the reading of size, scale, rotation and region, as the quad is worked out
        // from them once and is not updated by later changes to those fields.
        computeQuad(att);
        skin.attachments[{slot, name}] = std::move(att);
        return true;
    }

    // Works out the four corners relative to the bone and the matching texture corners. Both
    // arrays run bottom left, bottom right, top right, top left; changing the order in one without
    // the other would twist the image.
    static void computeQuad(RegionAttachment& att) {
        const AtlasRegion& r = *att.region;
        // Stands in for a missing original size, so that the divisions below never divide by zero.
        float ow = r.originalWidth > 0 ? static_cast<float>(r.originalWidth) : 1.0f;
        float oh = r.originalHeight > 0 ? static_cast<float>(r.originalHeight) : 1.0f;
        float rsx = att.width / ow * att.scaleX, rsy = att.height / oh * att.scaleY;
        // The atlas may have trimmed the image, so the quad covers only the packed part, placed
        // within the full size. With original width 100, attachment width 50 and scaleX 1, rsx is
        // 0.5; offsetX 10 and packed width 60 then give left = -25 + 5 = -20 and right = -20 + 30
        // = 10.
        float left = -att.width / 2 * att.scaleX + r.offsetX * rsx;
        float bottom = -att.height / 2 * att.scaleY + r.offsetY * rsy;
        float right = left + r.width * rsx, top = bottom + r.height * rsy;
        float corners[8] = {left, bottom, right, bottom, right, top, left, top};
        // The corners are already scaled around the attachment's centre. They are turned around
        // that same centre and only then moved by x and y, so the rotation does not swing the
        // position.
        float c = std::cos(att.rotation * kDegToRad), s = std::sin(att.rotation * kDegToRad);
        for (int i = 0; i < 4; ++i) {
            float x = corners[i * 2], y = corners[i * 2 + 1];
            att.offset[i * 2] = x * c - y * s + att.x;
            att.offset[i * 2 + 1] = x * s + y * c + att.y;
        }
        float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
        float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
        // The image's bottom left lies at the top left of the turned rectangle. With x 10, y 20, w
        // 30 and h 8 the corners are (10, 20), (10, 50), (18, 50) and (18, 20), still in the order
        // of the offsets.
        if (r.degrees == 90) {  // turned clockwise in the page: occupies h x w
            float t[8] = {x, y, x, y + w, x + h, y + w, x + h, y};
            std::copy(t, t + 8, att.texCoords);
        } else {
            // Page y grows downwards, so the bottom corners take y + h. The values stay in the
            // region's own units and are not divided by the page size here.
            float t[8] = {x, y + h, x + w, y + h, x + w, y, x, y};
            std::copy(t, t + 8, att.texCoords);
        }
    }

    // The body is keyed by slot name, then by attachment name. An unknown slot fails the whole
    // load, because attachments are stored by slot index.
    bool readSkinBody(const Json& body, Skin& skin) {
        if (!body.IsObject()) return fail("skin '" + skin.name + "' is not an object");
        for (auto& slotEntry : body.GetObject()) {
            std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
            int slot = d_.findSlot(slotName);
            if (slot < 0) return fail("skin '" + skin.name + "': unknown slot '" + slotName + "'");
            if (!slotEntry.value.IsObject())
                return fail("skin '" + skin.name + "': slot '" + slotName + "' is not an object");
            for (auto& attEntry : slotEntry.value.GetObject()) {
                std::string name(attEntry.name.GetString(), attEntry.name.GetStringLength());
                if (!attEntry.value.IsObject()) return fail("attachment '" + name + "' is not an object");
                if (!readAttachment(slotName, name, attEntry.value, skin, slot)) return false;
            }
        }
        return true;
    }

    bool readSkins(const Json& root) {
        // Pushed before anything is read, so skin 0 is "default" even in a file without skins. A
        // "default" in the file is merged into this one.
        d_.skins.push_back(Skin{"default", {}});
        const Json* skins = member(root, "skins");
        if (!skins) return true;
        // Finds the skin by name or adds it, so entries that share a name are merged. The search
        // is repeated on each call because push_back may move the skins; no pointer to one may be
        // kept from one call to the next.
        auto addSkin = [&](const std::string& name, const Json& body) {
            Skin* skin = nullptr;
            for (Skin& s : d_.skins)
                if (s.name == name) skin = &s;
            if (!skin) {
                d_.skins.push_back(Skin{name, {}});
                skin = &d_.skins.back();
            }
            return readSkinBody(body, *skin);
        };
        if (skins->IsObject()) {  // { "default": {...}, "eye": {...} }
            for (auto& e : skins->GetObject())
                if (!addSkin(std::string(e.name.GetString(), e.name.GetStringLength()), e.value))
                    return false;
            return true;
        }
        if (skins->IsArray()) {  // [ { "name": "default", "attachments": {...} } ]
            for (const Json& s : skins->GetArray()) {
                std::string name = getString(s, "name");
                if (name.empty()) return fail("a skin has no name");
                const Json* body = member(s, "attachments");
                // Lets a skin without attachments still be registered under its name. It is a
                // named object so that both branches of the conditional are references; RapidJSON
                // values cannot be copied.
                static const Json kEmpty(rapidjson::kObjectType);
                if (!addSkin(name, body ? *body : kEmpty)) return false;
            }
            return true;
        }
        return fail("\"skins\" is neither an object nor an array");
    }

    // Accepts three forms: a word, an array of four numbers, or a number with the rest in
    // neighbouring members. With no "curve" member the frame keeps the default Curve.
    bool readCurve(const Json& key, Curve& curve) {
        const Json* c = member(key, "curve");
        if (!c) return true;
        if (c->IsString()) {
            std::string s = c->GetString();
            if (s == "stepped")
                curve.kind = Curve::Kind::Stepped;
            else if (s != "linear")
                return fail("unknown curve '" + s + "'");
            return true;
        }
        if (c->IsArray()) {
            if (c->Size() < 4) return fail("a curve array needs four numbers");
            float v[4];
            // Only the first four numbers are read; further ones in a longer array are ignored.
            for (rapidjson::SizeType i = 0; i < 4; ++i) {
                if (!(*c)[i].IsNumber()) return fail("a curve array needs four numbers");
                v[i] = static_cast<float>((*c)[i].GetDouble());
            }
            curve = {Curve::Kind::Bezier, v[0], v[1], v[2], v[3]};
        } else if (c->IsNumber()) {  // "curve": cx1, "c2": cy1, "c3": cx2, "c4": cy2
            // Members left out default to 0, 1 and 1, so "curve": 0.25 with "c3": 0.75 gives the
            // control points (0.25, 0) and (0.75, 1).
            curve = {Curve::Kind::Bezier, static_cast<float>(c->GetDouble()), getFloat(key, "c2", 0),
                     getFloat(key, "c3", 1), getFloat(key, "c4", 1)};
        } else {
            return fail("bad curve");
        }
        // The array values and the number form's first value do not pass through getFloat, so they
        // are checked here. This comes before the clamping, which would let a NaN through.
        if (!std::isfinite(curve.cx1) || !std::isfinite(curve.cx2) || !std::isfinite(curve.cy1) ||
            !std::isfinite(curve.cy2))
            return fail("bad curve");
        // With both x values within 0 to 1 the curve's x never runs backwards, so each moment has
        // one value. The y values are left free, which allows a curve to overshoot its end value.
        curve.cx1 = std::clamp(curve.cx1, 0.0f, 1.0f);
        curve.cx2 = std::clamp(curve.cx2, 0.0f, 1.0f);
        return true;
    }

    // Reads the keys of one timeline; fill sets the values of each frame.
    template <typename Fill>
    bool readFrames(const Json& keys, const std::string& what, Timeline& tl, Animation& anim, Fill fill) {
        // fill returns false to stop the reading and must then have set the error itself, since
        // nothing is added here.
        if (!keys.IsArray()) return fail(what + " is not an array");
        // Below any allowed time, so a first key at 0 passes. Equal times are accepted: 0, 0.5,
        // 0.5, 1 is fine, while 0.5, 0.2 is refused. A key without a time reads as 0, so it passes
        // only while the keys before it are at 0 too.
        float last = -1;
        for (const Json& k : keys.GetArray()) {
            if (!k.IsObject()) return fail(what + ": a key is not an object");
            Timeline::Frame f;
            f.time = getFloat(k, "time", 0);
            if (f.time < 0 || f.time < last) return fail(what + ": key times must not decrease");
            last = f.time;
            if (!fill(k, f) || !readCurve(k, f.curve)) return false;
            tl.frames.push_back(std::move(f));
        }
        // An empty timeline is dropped, so the stored ones have at least one frame. As times do
        // not decrease, the last frame is the latest, and the duration becomes the longest of all
        // timelines: ends at 1.2 and 0.8 give 1.2. The caller's tl is moved from here and must not
        // be used afterwards.
        if (!tl.frames.empty()) {
            anim.duration = std::max(anim.duration, tl.frames.back().time);
            anim.timelines.push_back(std::move(tl));
        }
        return true;
    }

    // Turns bone and slot names into indexes. A timeline's target is a bone index or a slot index
    // depending on its type, so code using target has to look at the type first.
    bool readAnimations(const Json& root) {
        const Json* anims = member(root, "animations");
        if (!anims) return true;
        if (!anims->IsObject()) return fail("\"animations\" is not an object");
        for (auto& a : anims->GetObject()) {
            Animation anim;
            anim.name.assign(a.name.GetString(), a.name.GetStringLength());
            const std::string where = "animation '" + anim.name + "'";
            if (const Json* bones = member(a.value, "bones")) {
                if (!bones->IsObject()) return fail(where + ": \"bones\" is not an object");
                for (auto& b : bones->GetObject()) {
                    std::string boneName(b.name.GetString(), b.name.GetStringLength());
                    int bone = d_.findBone(boneName);
                    if (bone < 0) return fail(where + ": unknown bone '" + boneName + "'");
                    if (!b.value.IsObject())
                        return fail(where + ": bone '" + boneName + "' is not an object");
                    for (auto& t : b.value.GetObject()) {
                        std::string type(t.name.GetString(), t.name.GetStringLength());
                        Timeline tl;
                        tl.target = bone;
                        std::string what = where + " bone '" + boneName + "' " + type;
                        if (type == "rotate") {
                            tl.type = Timeline::Type::Rotate;
                            if (!readFrames(t.value, what, tl, anim, [&](const Json& k, Timeline::Frame& f) {
                                    // The angle may be stored under "angle" or "value"; "angle"
                                    // wins when both are numbers, and with neither the angle is 0.
                                    f.v[0] = getFloat(k, "angle", getFloat(k, "value", 0));
                                    return true;
                                }))
                                return false;
                        } else if (type == "translate" || type == "scale") {
                            bool translate = type == "translate";
                            tl.type = translate ? Timeline::Type::Translate : Timeline::Type::Scale;
                            // An axis left out must mean no change, which is 0 for a move but 1
                            // for a scale. At load scale 0.5, a key with only "x": 10 gives (5, 0)
                            // for translate and (10, 1) for scale.
                            float def = translate ? 0.0f : 1.0f, mul = translate ? scale_ : 1.0f;
                            if (!readFrames(t.value, what, tl, anim, [&](const Json& k, Timeline::Frame& f) {
                                    f.v[0] = getFloat(k, "x", def) * mul;
                                    f.v[1] = getFloat(k, "y", def) * mul;
                                    return true;
                                }))
                                return false;
                        }
                        // shear and other bone timelines are not used
                    }
                }
            }
            if (const Json* slots = member(a.value, "slots")) {
                if (!slots->IsObject()) return fail(where + ": \"slots\" is not an object");
                for (auto& s : slots->GetObject()) {
                    std::string slotName(s.name.GetString(), s.name.GetStringLength());
                    int slot = d_.findSlot(slotName);
                    if (slot < 0) return fail(where + ": unknown slot '" + slotName + "'");
                    if (!s.value.IsObject())
                        return fail(where + ": slot '" + slotName + "' is not an object");
                    for (auto& t : s.value.GetObject()) {
                        std::string type(t.name.GetString(), t.name.GetStringLength());
                        Timeline tl;
                        tl.target = slot;
                        std::string what = where + " slot '" + slotName + "' " + type;
                        if (type == "color" || type == "rgba") {
                            tl.type = Timeline::Type::Color;
                            if (!readFrames(t.value, what, tl, anim, [&](const Json& k, Timeline::Frame& f) {
                                    SkeletonColor c;
                                    std::string hex = getString(k, "color");
                                    // A key must have a colour: a missing one reads as an empty
                                    // string, which parseColor refuses. That is stricter than for
                                    // slots and attachments, where no colour means the default.
                                    if (!parseColor(hex, c)) return fail(what + ": bad colour '" + hex + "'");
                                    f.v[0] = c.r, f.v[1] = c.g, f.v[2] = c.b, f.v[3] = c.a;
                                    return true;
                                }))
                                return false;
                        } else if (type == "attachment") {
                            tl.type = Timeline::Type::Attachment;
                            if (!readFrames(t.value, what, tl, anim, [&](const Json& k, Timeline::Frame& f) {
                                    // A missing name and a JSON null both end up as an empty name.
                                    // Names are not checked against the skins here.
                                    f.name = getString(k, "name");
                                    return true;
                                }))
                                return false;
                        }
                    }
                }
            }
            d_.animations.push_back(std::move(anim));
        }
        return true;
    }

    // The data and the error string are references to the caller's objects, so both must outlive
    // the reader.
    SkeletonData& d_;
    float scale_;
    std::string& error_;
};

}  // namespace

std::shared_ptr<SkeletonData> parseSkeletonJson(const char* text, std::size_t size, Atlas atlas, float scale,
                                                std::string& error) {
    rapidjson::Document doc;
    // The flag ends parsing after the first complete JSON value, so bytes following it are not an
    // error.
    if (!parseOutsideJson<rapidjson::kParseStopWhenDoneFlag>(doc, std::string_view(text, size), kJsonMaxDepth,
                                                             &error))
        return nullptr;
    // A scale that is zero, negative or not finite would collapse, mirror or spoil every position,
    // so such a value is replaced by 1.
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    auto data = std::make_shared<SkeletonData>();
    // The atlas must be in its final place before reading starts, because the attachments keep the
    // regions that findRegion gives out from data->atlas.
    data->atlas = std::move(atlas);
    Reader reader(*data, scale, error);
    if (!reader.read(doc)) return nullptr;
    return data;
}

}  // namespace engine
