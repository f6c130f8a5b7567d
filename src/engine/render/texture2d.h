#pragma once
// A texture: its size, a CPU copy of its pixels (what the software
// rasteriser draws from, and what the GPU copy is uploaded from at first use
// on a back end that keeps copies of its own), and that GPU copy. releaseGpuCopy drops both copies;
// initWithImage makes them again. Main thread only (the reference count may
// be read from any thread).
//
// One resident copy: a texture that knows its source file drops its CPU
// copy once the GPU copy is made, and reads the file again when the pixels
// are needed (another renderer, the software rasteriser).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/geometry.h"
#include "engine/render/scaled_picture.h"

namespace engine {

class Image;
class RenderBackend;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Copies the pixels (again); the GPU copy follows at its next use.
    // False for an empty image. Forgets the source file.
    bool initWithImage(Image* image);
    // As initWithImage, but takes the image's pixels instead of copying them
    // (the image is left empty): a large picture is never held twice.
    bool adoptImage(Image* image);
    // The file the current pixels were decoded from (relative names under the
    // content root); "" when they came from memory.
    void setSourceFile(const std::string& path) { sourceFile_ = path; }
    const std::string& getSourceFile() const { return sourceFile_; }
    // Changes whenever a draw of this texture may look different (new pixels,
    // released, filter). Never shared by two textures, even at one address.
    std::uint64_t getVersion() const { return version_; }
    // Frees the GPU copy and the CPU pixels; the size stays.
    void releaseGpuCopy();
    // Pixels to draw with exist (CPU or GPU copy).
    bool hasGpuCopy() const;

    // The picture's size in texels (its file's size): what texture rectangles are in.
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The size of the pixels held (getCpuPixels, the GPU copy): smaller than
    // the size for a large file picture held reduced (picture_scale.h).
    int getStoredWide() const { return storedW_; }
    int getStoredHigh() const { return storedH_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Nearest-neighbour sampling instead of linear.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAliased() const { return nearest_; }
    // Every pixel has alpha 255 (found when the pixels are given).
    bool isOpaque() const { return opaque_; }
    // Every pixel has alpha 0 or 255 (found when the pixels are given).
    bool isBinaryAlpha() const { return binaryAlpha_; }

    // Straight-alpha RGBA32 pixels, stored width × height, rows from the top (read
    // again from the source file when the CPU copy was dropped); null once
    // released. Valid until the next initWithImage, releaseGpuCopy or upload.
    const std::uint32_t* getCpuPixels() const;
    // The CPU copy is held now (not dropped after an upload).
    bool hasCpuCopy() const { return !pixels_.empty(); }
    // The resampled copies the software rasteriser keeps for large pictures;
    // forgotten whenever the pixels change.
    ScaledPicture& scaledPicture() { return scaled_; }
    // Scaled copies of the whole picture for where it will be drawn
    // widthPx × heightPx (each whole size it may round to), made on the
    // texture cache's worker now rather than in the frames that first draw it.
    void prepareScaledCopies(float widthPx, float heightPx);
    // The same for the rectangle (x, y, w, h) of the pixels held (stored
    // texels, as the rasteriser keys its copies) drawn widthPx × heightPx.
    void prepareScaledCopies(int x, int y, int w, int h, float widthPx, float heightPx);
    // The rasteriser drew from the pixels themselves on frame.
    void noteDirectDraw(std::uint64_t frame) { lastDirectDraw_ = frame; }
    // Drawn from a scaled copy on frame: a texture that knows its source
    // file drops its CPU copy once no draw has needed it for a second of
    // frames (it is read again when one does: a new size, another renderer).
    void dropCpuCopyForScaled(std::uint64_t frame);

    // The copy held by back end b (its own handle), uploading the CPU
    // pixels first; null if none.
    void* deviceCopy(RenderBackend* b);

    // Every live texture forgets what it holds on b (b is being destroyed
    // and frees its copies itself).
    static void forgetBackend(const RenderBackend* b);
    static std::size_t liveTextures();
    // Every live texture forgets its scaled copies (the output was resized).
    static void forgetScaledCopies();
    // The whole pixel counts an extent of extentPx lands as, into out: one
    // when it is a whole number (within kWholeTolerance), else the two next to it.
    static constexpr float kWholeTolerance = 1e-3f;
    static int drawnRoundings(float extentPx, int out[2]);
    // The draw scale changed: every file picture whose held size no longer
    // fits it (too small to draw sharply, or much larger than needed) gives
    // up its pixels and reads its file again, at the new size, when drawn.
    static void refitHeldPictures();
    // t is a texture not yet destroyed (t itself is not dereferenced).
    static bool isLive(const Texture2D* t);

private:
    bool upload(RenderBackend* b);
    void destroyDeviceCopy();
    void bumpVersion();
    bool reloadFromFile() const;
    // Takes pixels_ (storedW × storedH) as the new pixels of a width × height picture.
    bool pixelsGiven(int storedW, int storedH, int width, int height);

    void* device_ = nullptr;  // the GPU copy, a handle of owner_
    RenderBackend* owner_ = nullptr;
    mutable std::vector<std::uint32_t> pixels_;  // RGBA32, width_ × height_; empty when dropped or released
    bool uploaded_ = false;                      // device_ holds the current pixels
    mutable bool cpuDropped_ = false;            // pixels_ dropped after an upload; the file has them
    std::string sourceFile_;
    std::uint64_t version_ = 0;
    int width_ = 0;
    int height_ = 0;
    int storedW_ = 0, storedH_ = 0;  // size of pixels_ (and of the pixels read back)
    int texW_ = 0, texH_ = 0;        // size of the GPU copy
    bool nearest_ = false;
    bool opaque_ = false;
    bool binaryAlpha_ = false;
    std::uint64_t lastDirectDraw_ = 0;
    ScaledPicture scaled_;
};

}  // namespace engine
