#include "fonts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "font_spacing.h"
#include "job.h"

namespace content {
namespace {

struct ShippedFont {
    Face face;
    const char* name;      // file name under fonts/
    const char* source;    // installed file
    const char* package;   // Debian package that holds it and its licence
    bool respace = false;  // monospaced pixel face: give its Latin glyphs even, ink-based spacing
    int tracking = 0;      // font units added to each letter's advance
    int space = 0;         // with tracking: advance of the space, in font units
};

// Roles: toast (marker), blocky counters, heavy rounded numbers, square timers,
// playful headlines, plain sans for lists.
const ShippedFont kFonts[] = {
    {Face::Marker, "Marker Felt.ttf", "/usr/share/fonts/truetype/yusei-magic/YuseiMagic-Regular.ttf",
     "fonts-yusei-magic"},
    {Face::Blocky, "Minecrafter.Reg.ttf", "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf",
     "fonts-dotgothic16", true},
    {Face::Bubbly, "GROBOLD.TTF", "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf",
     "fonts-cherrybomb"},
    // Condensed square capitals: timers and titles are laid out for a narrow face.
    {Face::Square, "FORCED SQUARE.ttf", "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf",
     "fonts-bebas-neue", false, 40, 100},
    {Face::Playful, "COOKIES.TTF", "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf",
     "fonts-leckerli-one"},
    {Face::Sans, "arial.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     "fonts-liberation2"},
};

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const ShippedFont& shipped(Face face) {
    for (const auto& f : kFonts)
        if (f.face == face) return f;
    return kFonts[0];
}

// One design pixel of the 16-pixel grid the pixel face is drawn on, per side.
constexpr int kPixelPad = 1000 / 16;

std::string shippedBytes(const ShippedFont& f) {
    std::string font = readWhole(f.source);
    if (font.empty()) return font;
    if (f.respace) font = respaceAscii(font, kPixelPad, 6 * kPixelPad);
    if (!font.empty() && f.tracking) font = trackLetters(font, f.tracking, f.space);
    return font;
}

}  // namespace

const char* fontSourcePath(Face face) { return shipped(face).source; }

std::string fontBytes(Face face) { return shippedBytes(shipped(face)); }

void addFontJobs(std::vector<Job>& out) {
    for (const auto& f : kFonts) {
        out.push_back(
            {std::string("fonts/") + f.name, [f] {
                 std::string font = shippedBytes(f);
                 std::string licence = readWhole(std::string("/usr/share/doc/") + f.package + "/copyright");
                 if (font.empty() || licence.empty())
                     throw std::runtime_error(std::string("missing ") + f.source +
                                              " or its licence: install the Debian package " + f.package);
                 std::string base = std::string(f.name);
                 base = base.substr(0, base.rfind('.'));
                 std::string note = std::string("fonts/") + base + ".LICENSE.txt";
                 std::string header =
                     "The file \"" + std::string(f.name) + "\" is a copy of " + f.source +
                     " from the Debian package " + f.package +
                     (f.respace || f.tracking ? ", with the spacing of its Latin letters adjusted" : "") +
                     ", renamed for the game.\nIts copyright and licence follow.\n\n";
                 return std::vector<OutputFile>{{std::string("fonts/") + f.name, font},
                                                {note, header + licence}};
             }});
    }
}

}  // namespace content
