#pragma once
// Large pictures read from files are held at about the size they are drawn
// at, not at the file's size: on a 480 × 640 window a 1000 × 720 board is
// drawn some 360 pixels wide, and its 2.9 MB of pixels would be mostly
// thrown away by every draw. The texture keeps the file's size as its size
// (sprites, texture rectangles and the layout are in those texels); only
// its stored pixels are fewer.
//
// The draw scale is the output's pixels per design unit (the director sets
// it with the viewport); a picture of at least kMinPixels texels is reduced
// to kHeadroom times that (room for a node drawn larger than one design
// unit a texel: a cover-scaled background, a panel popping in), and only
// when that saves at least a third of its width. Any thread may ask; the
// scale is set on the main thread.

namespace engine {

class Image;

struct PictureScale {
    static constexpr int kMinPixels = 250 * 1000;
    static constexpr float kHeadroom = 1.5f;
    static constexpr float kMaxFactor = 0.67f;  // reduced only below this fraction of the file's size

    // Sets the draw scale; when it changes, the reduced pictures already
    // held are read again at the new size the next time they are drawn.
    static void setDrawScale(float pixelsPerUnit);
    static float drawScale();
    // The size to hold a picture of width × height texels from a file at.
    static void heldSize(int width, int height, int& heldWidth, int& heldHeight);
    // Reduces a picture just read from a file to its held size.
    static void reduce(Image& image);
};

}  // namespace engine
