#pragma once
// A texture rectangle resampled once to the pixel size it is drawn at, for
// large upright pictures drawn at the same size frame after frame
// (backgrounds, panels): the software rasteriser then copies rows instead of
// resampling every pixel of the screen every frame. A copy is made only
// when the same rectangle and size are asked for on two frames in a row, so
// a picture that is scaling (an animation, a pulse passing a size twice)
// never has one built for a size it only passes through. Several
// rectangles of one texture are remembered (the pieces of a nine-slice, one
// picture drawn at two sizes), the least recently used giving way first.
// The copies stand for the texture's pixels as they are: the texture clears
// them whenever its pixels change, and all are cleared when the output is
// resized (the sizes they were made for are gone).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class ScaledPicture {
public:
    // Pictures smaller than this many drawn pixels are cheap enough to resample directly.
    static constexpr int kMinPixels = 64 * 64;
    // Rectangles remembered per texture.
    static constexpr std::size_t kEntries = 24;
    // Rectangles of fewer texels are not prepared ahead: a frame makes
    // their copy in well under a millisecond.
    static constexpr std::int64_t kMinPreparedPixels = 256 * 256;

    struct Copy {
        std::vector<std::uint32_t> pixels;  // outW × outH
        bool opaque = false;                // every alpha is 255
    };

    // For the texel rectangle (x, y, w, h) of a texW × texH texture drawn at
    // (outW, outH) on frame (the number of the frame being drawn; 0:
    // unknown, a second request is enough): the copy if there is one, else
    // whether make should build it now.
    struct Found {
        const Copy* copy = nullptr;
        bool makeNow = false;
    };
    Found find(int texW, int texH, int x, int y, int w, int h, int outW, int outH, std::uint64_t frame = 0);
    // Builds the copy find asked for from pixels (straight-alpha RGBA32, texW wide).
    const Copy* make(const std::uint32_t* pixels, int texW, int x, int y, int w, int h, int outW, int outH);
    // Makes the copy for (x, y, w, h) at (outW, outH) ahead of its first
    // draw, by run (given the job; the texture cache's worker runs it) from
    // pixels (texW wide), read in place: the owner keeps them as they are
    // until letGo. Until the job is done, a draw of that size waits for it,
    // or does it itself if it has not started: the picture looks the same
    // whoever makes it, whenever.
    void prepare(const std::uint32_t* pixels, int texW, int texH, int x, int y, int w, int h, int outW,
                 int outH, const std::function<void(std::function<void()>)>& run);
    // The pixels prepare was given are about to change or go: jobs not yet
    // started are called off (their sizes are made when drawn, as any new
    // size), and one under way is waited for. Copies made stay.
    void letGo();
    // The owner drops the pixels prepare was given, as they are (the copies
    // stay true): jobs still to run keep them until done, without a copy.
    void handOver(std::vector<std::uint32_t>&& pixels);
    // Jobs given to run and not yet done or called off (for tests).
    std::size_t jobsPending() const;
    // Once a copy of (x, y, w, h) within a pixel of (outW, outH) has been
    // drawn, the prepared ones near it never drawn are dropped: the
    // roundings the picture did not come to (asked again, as by the next
    // game's prefetch, they are not made again).
    void dropUnusedRoundings(int x, int y, int w, int h, int outW, int outH);
    // Whether prepare would make a copy for this size (it is large, not yet
    // had, and no copy near it has been drawn).
    bool wants(int texW, int texH, int x, int y, int w, int h, int outW, int outH) const;
    // Copies made or being made for (x, y, w, h) at (outW, outH).
    bool has(int x, int y, int w, int h, int outW, int outH) const;
    // find, then make when asked to: the copy, or null when it is not (yet) worth making.
    const Copy* request(const std::uint32_t* pixels, int texW, int texH, int x, int y, int w, int h, int outW,
                        int outH, std::uint64_t frame = 0);
    // Forgets the copies (the texture's pixels changed or went away).
    void clear();

    ScaledPicture() = default;
    ScaledPicture(const ScaledPicture&) = delete;
    ScaledPicture& operator=(const ScaledPicture&) = delete;
    ~ScaledPicture();  // lets go of the pixels its jobs read

    // Copies of kMinPreparedPixels texels or more that a draw had to make,
    // or wait for, in every ScaledPicture so far (for tests: a frame that
    // should only draw makes none; smaller ones take it well under 1 ms).
    static std::uint64_t copiesMade();
    // Changes whenever a copy is made or forgotten anywhere: a picture may
    // then be drawn from a copy where it was drawn directly, or the reverse.
    static std::uint64_t generation();

private:
    struct Key {
        int x = 0, y = 0, w = 0, h = 0, outW = 0, outH = 0;
        bool operator==(const Key&) const = default;
    };
    // A copy being made off the frame: claimed by whoever comes first.
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        enum class State { QUEUED, RUNNING, DONE, CALLED_OFF } state = State::QUEUED;
        const std::uint32_t* pixels = nullptr;  // the owner's, texW wide; not read once called off
        std::shared_ptr<const std::vector<std::uint32_t>> kept;  // holds pixels once handed over
        int texW = 0, x = 0, y = 0, w = 0, h = 0, outW = 0, outH = 0;
        Copy copy;
        // Makes the copy unless someone has or it was called off (any
        // thread); waits if it is under way.
        void finish();
    };
    struct Entry {
        Key key;
        Copy copy;  // empty until asked for a second time
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;       // frame of the last request
        std::shared_ptr<Pending> pending;  // being made ahead (copy empty until it is taken)
        bool prepared = false;             // made ahead, for one of the roundings of a size
        std::uint64_t firstDrawn = 0;      // frame its copy was first drawn (0: never)
    };
    // A copy of (x, y, w, h) within a pixel of (outW, outH) has been drawn.
    bool hasNear(int x, int y, int w, int h, int outW, int outH) const;
    // The entry for key (made, giving way to the least recently used).
    Entry& entryFor(const Key& key, std::uint64_t frame);
    // Takes a prepared copy into e once it is made (waiting for it).
    static void settle(Entry& e);
    std::vector<Entry> entries_;
    std::uint64_t uses_ = 0;
};

// Resamples the texel rectangle to outW × outH: an area average (weighted by
// alpha, so transparent texels lend no colour) where it shrinks, bilinear
// where it grows. Exposed for tests.
void resamplePicture(const std::uint32_t* pixels, int texW, int x, int y, int w, int h, int outW, int outH,
                     std::vector<std::uint32_t>& out);

// Every one of n RGBA32 pixels has alpha 255.
bool allOpaque(const std::uint32_t* pixels, std::size_t n);

}  // namespace engine
