/*
 * Scales texture rectangles to their drawn size and keeps the results, so that later draws can
 * reuse them. A draw enters through request: find returns a finished copy, or notes a new size and
 * asks for a build once that size comes back soon enough, and make then builds it. prepare starts
 * the same work early as a Pending, shared between its Entry and the job handed to run. Whichever
 * thread reaches finish first does the resampling, and settle or letGo moves the result into the
 * Entry. The Pending's mutex guards that exchange; the list of entries has no lock of its own.
 */
#include "engine/render/scaled_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Main thread only, as the copies themselves (prepared jobs touch only their Pending).
std::uint64_t g_copiesMade = 0;
std::uint64_t g_generation = 0;

// One source position and its share. The shares for one output position add up to 1, apart from
// float rounding, so a flat colour stays flat.
struct Tap {
    int index;
    float weight;
};

// For each output position along one axis, the source positions it covers and their weights.
std::vector<std::vector<Tap>> axisTaps(int srcLen, int outLen) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(outLen));
    // Source texels per output pixel: 1 or more when shrinking, below 1 when growing.
    const double scale = double(srcLen) / outLen;
    for (int o = 0; o < outLen; ++o) {
        auto& t = taps[std::size_t(o)];
        if (scale >= 1) {
            // Area average over [o·scale, (o + 1)·scale).
            const double a = o * scale, b = (o + 1) * scale;
            // With 5 texels into 2, scale is 2.5: output 0 covers [0, 2.5) and takes texels 0 and
            // 1 at 0.4 each and texel 2 at 0.2; output 1 takes the other half of texel 2. The
            // srcLen bound stops a rounded-up b from reaching past the last texel.
            for (int i = int(std::floor(a)); i < int(std::ceil(b)) && i < srcLen; ++i) {
                const double cover = std::min(b, double(i + 1)) - std::max(a, double(i));
                if (cover > 0) t.push_back({i, float(cover / scale)});
            }
        } else {
            // Bilinear between the two nearest texel centres.
            const double c = (o + 0.5) * scale - 0.5;
            // floor, not a plain cast, since c is negative at the near edge. With 2 texels into 4,
            // output 0 has c = -0.25, i0 = -1 and f = 0.75; both taps clamp to texel 0 and their
            // weights still add up to 1.
            const int i0 = int(std::floor(c));
            const float f = float(c - i0);
            t.push_back({std::clamp(i0, 0, srcLen - 1), 1 - f});
            t.push_back({std::clamp(i0 + 1, 0, srcLen - 1), f});
        }
    }
    return taps;
}

}  // namespace

namespace {

// A channel value rounded to the nearest whole number, halves up, within
// 0..255: what std::lround and a clamp give, by one conversion (the value
// is a float, so adding a half in double is exact).
std::uint32_t roundChannel(float v) { return std::uint32_t(std::clamp(int(double(v) + 0.5), 0, 255)); }

}  // namespace

void resamplePicture(const std::uint32_t* pixels, int texW, int x, int y, int w, int h, int outW, int outH,
                     std::vector<std::uint32_t>& out) {
    // Filled before the checks, so null pixels or an empty source rectangle give a transparent
    // picture of the asked size.
    out.assign(std::size_t(outW) * std::size_t(outH), 0);
    if (!pixels || w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return;
    const auto xs = axisTaps(w, outW), ys = axisTaps(h, outH);
    // Horizontal pass into premultiplied floats, then vertical, a strip at a
    // time: only the source rows one output row reads are held, in a ring
    // (the rows an output row reads are consecutive and move down with it).
    std::size_t ringRows = 1;
    // The ring needs as many slots as the widest span of rows any output row reads. With 5 rows
    // into 2 the spans are 0..2 and 2..4, so 3 slots do, and row 2 is computed once for both.
    for (const auto& taps : ys) {
        int lo = taps.front().index, hi = lo;
        for (const Tap& t : taps) {
            lo = std::min(lo, t.index);
            hi = std::max(hi, t.index);
        }
        ringRows = std::max(ringRows, std::size_t(hi - lo + 1));
    }
    const std::size_t rowFloats = std::size_t(outW) * 4;
    std::vector<float> ring(ringRows * rowFloats);
    std::vector<int> held(ringRows, -1);  // the source row each slot holds
    // Returns source row sy already resampled across, computing it only if its slot holds another
    // row. Rows of one span are consecutive and no more than ringRows, so the modulo gives them
    // different slots and they cannot overwrite each other.
    auto sourceRow = [&](int sy) -> const float* {
        const std::size_t slot = std::size_t(sy) % ringRows;
        float* dst = &ring[slot * rowFloats];
        if (held[slot] == sy) return dst;
        held[slot] = sy;
        const std::uint32_t* src = pixels + std::size_t(y + sy) * std::size_t(texW) + std::size_t(x);
        for (int ox = 0; ox < outW; ++ox) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Tap& t : xs[std::size_t(ox)]) {
                const std::uint32_t p = src[t.index];
                // Colour is weighted by alpha as well as by coverage, so the sums hold colour
                // times alpha until the division at the end.
                const float pa = float(p >> 24) * t.weight;
                r += float(p & 0xff) * pa;
                g += float((p >> 8) & 0xff) * pa;
                b += float((p >> 16) & 0xff) * pa;
                a += pa;
            }
            dst[ox * 4] = r, dst[ox * 4 + 1] = g, dst[ox * 4 + 2] = b, dst[ox * 4 + 3] = a;
        }
        return dst;
    };
    std::vector<const float*> rows;
    for (int oy = 0; oy < outH; ++oy) {
        const auto& taps = ys[std::size_t(oy)];
        rows.clear();
        // The pointers stay good for the whole output row: the ring is never resized, and fetching
        // one row of a span does not evict another.
        for (const Tap& t : taps) rows.push_back(sourceRow(t.index));
        for (int ox = 0; ox < outW; ++ox) {
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < taps.size(); ++k) {
                const float* p = rows[k] + std::size_t(ox) * 4;
                const float weight = taps[k].weight;
                r += p[0] * weight;
                g += p[1] * weight;
                b += p[2] * weight;
                a += p[3] * weight;
            }
            std::uint32_t px = 0;
            // Nearly transparent pixels stay 0, which also keeps the division below away from
            // zero.
            if (a > 0.5f / 255) {
                // Dividing by a takes the alpha back out. An opaque red texel averaged equally
                // with a transparent one has a = 127.5 and r = 32512.5, so red comes back as 255
                // and alpha rounds to 128.
                px = roundChannel(r / a) | (roundChannel(g / a) << 8) | (roundChannel(b / a) << 16) |
                     (roundChannel(a) << 24);
            }
            out[std::size_t(oy) * std::size_t(outW) + std::size_t(ox)] = px;
        }
    }
}

// ANDs all pixels into a mask of the alpha bits: one alpha below 255 clears a bit for good. Zero
// pixels count as opaque.
bool allOpaque(const std::uint32_t* pixels, std::size_t n) {
    std::uint32_t all = 0xff000000u;
    for (std::size_t i = 0; i < n; ++i) all &= pixels[i];
    return all == 0xff000000u;
}

// Setting RUNNING under the lock is the claim: only the thread that moves the state out of QUEUED
// resamples. Others wait for it, or return if there is nothing left to do.
void ScaledPicture::Pending::finish() {
    std::unique_lock<std::mutex> lock(mutex);
    if (state == State::DONE || state == State::CALLED_OFF) return;
    if (state == State::RUNNING) {
        // RUNNING can only become DONE, as calling off applies to QUEUED alone, so this is the one
        // state to wait for.
        done.wait(lock, [this] { return state == State::DONE; });
        return;
    }
    state = State::RUNNING;
    // The slow part runs unlocked, so jobsPending and handOver need not wait for it. The fields
    // read here are not changed by others while the state is RUNNING.
    lock.unlock();
    resamplePicture(pixels, texW, x, y, w, h, outW, outH, copy.pixels);
    copy.opaque = allOpaque(copy.pixels.data(), copy.pixels.size());
    lock.lock();
    // The source is no longer needed. Dropping kept frees a handed-over buffer once the last job
    // sharing it is done; it happens under the lock because handOver writes kept under it.
    pixels = nullptr;
    kept.reset();
    state = State::DONE;
    done.notify_all();
}

// Afterwards the entry has no job: a queued one is run here on the calling thread, a running one
// is waited for, and a finished one is simply taken.
void ScaledPicture::settle(Entry& e) {
    if (!e.pending) return;
    {
        std::lock_guard<std::mutex> lock(e.pending->mutex);
        // Looked at before finish, because afterwards the state no longer tells whether the draw
        // had to spend time on it.
        if (e.pending->state != Pending::State::DONE) ++g_copiesMade;  // the draw makes it, or waits
    }
    e.pending->finish();
    e.copy = std::move(e.pending->copy);
    e.pending.reset();
    ++g_generation;
}

// Stamps a new entry with the current uses_, so callers raise uses_ first. An entry found is
// returned untouched. The reference holds only until entries_ next changes.
ScaledPicture::Entry& ScaledPicture::entryFor(const Key& key, std::uint64_t frame) {
    for (Entry& e : entries_)
        if (e.key == key) return e;
    if (entries_.size() < kEntries) {
        entries_.push_back(Entry{key, {}, uses_, frame, nullptr, false, 0});
        return entries_.back();
    }
    Entry& oldest = *std::min_element(entries_.begin(), entries_.end(),
                                      [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    // Only losing a finished copy changes how something is drawn; replacing an entry that merely
    // noted a size does not.
    if (!oldest.copy.pixels.empty()) ++g_generation;
    oldest = Entry{key, {}, uses_, frame, nullptr, false, 0};
    return oldest;
}

ScaledPicture::Found ScaledPicture::find(int texW, int texH, int x, int y, int w, int h, int outW, int outH,
                                         std::uint64_t frame) {
    // The product is taken in 64 bits, as 50000 × 50000 would overflow an int. The limit is 4096
    // pixels: 64 × 64 passes, 63 × 65 does not.
    if (outW <= 0 || outH <= 0 || std::int64_t(outW) * outH < kMinPixels) return {};
    // resamplePicture does no bounds checks against the texture, so the rectangle must lie inside
    // it here.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texW || y + h > texH) return {};
    const Key key{x, y, w, h, outW, outH};
    ++uses_;
    for (Entry& e : entries_) {
        if (e.key == key) {
            e.lastUse = uses_;
            // Worked out before lastFrame is overwritten. Last asked for on frame 10, a size is
            // steady on 10 or 11 but not on 12; that request is noted, so 13 would be steady
            // again.
            const bool steady = frame == 0 || e.lastFrame + 1 >= frame;
            e.lastFrame = frame;
            // Comes before the test for pixels, so a copy being prepared is used by this very
            // draw.
            settle(e);
            if (!e.copy.pixels.empty()) {
                // A request without a frame number leaves firstDrawn at 0, so hasNear does not
                // count it as drawn.
                if (frame && !e.firstDrawn) e.firstDrawn = frame;
                return {&e.copy, false};
            }
            return {nullptr, steady};
        }
    }
    // A new rectangle or size: draw directly this time; make the copy if it
    // is asked for again.
    entryFor(key, frame);
    return {};
}

void ScaledPicture::letGo() {
    for (Entry& e : entries_) {
        if (!e.pending) continue;
        {
            std::unique_lock<std::mutex> lock(e.pending->mutex);
            if (e.pending->state == Pending::State::QUEUED) {
                // The job given to run may still hold this Pending and call finish later; the
                // state makes that call return at once, without reading the pixels.
                e.pending->state = Pending::State::CALLED_OFF;
                e.pending->pixels = nullptr;
                e.pending->kept.reset();
                // Unlocked before the reset, which may destroy the Pending and its mutex if nobody
                // else holds it.
                lock.unlock();
                e.pending.reset();
                // The entry stays as a size merely noted, which find and make then treat like any
                // other.
                e.prepared = false;
                continue;
            }
        }
        e.pending->finish();  // under way: waits for it
        e.copy = std::move(e.pending->copy);
        e.pending.reset();
        ++g_generation;
    }
}

// pixels must be the buffer the waiting jobs were given, since they go on reading through their
// old pointer. All of them share one owner of it.
void ScaledPicture::handOver(std::vector<std::uint32_t>&& pixels) {
    std::shared_ptr<const std::vector<std::uint32_t>> kept;
    for (Entry& e : entries_) {
        if (!e.pending) continue;
        std::lock_guard<std::mutex> lock(e.pending->mutex);
        if (e.pending->state != Pending::State::QUEUED && e.pending->state != Pending::State::RUNNING)
            continue;
        // Moved, the vector keeps its buffer: the pointer the job holds stays good.
        if (!kept) kept = std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
        e.pending->kept = kept;
    }
    std::vector<std::uint32_t>().swap(pixels);  // none to run: freed now
}

std::size_t ScaledPicture::jobsPending() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) {
        if (!e.pending) continue;
        std::lock_guard<std::mutex> lock(e.pending->mutex);
        n += e.pending->state == Pending::State::QUEUED || e.pending->state == Pending::State::RUNNING;
    }
    return n;
}

ScaledPicture::~ScaledPicture() { letGo(); }

void ScaledPicture::dropUnusedRoundings(int x, int y, int w, int h, int outW, int outH) {
    if (!hasNear(x, y, w, h, outW, outH)) return;  // none drawn yet: all may still be needed
    for (Entry& e : entries_) {
        const Key& k = e.key;
        // Near means at most one pixel off in each direction: around 800 × 450, 801 × 449 is
        // dropped and 802 × 450 is kept. Copies that were drawn, or not made ahead, stay.
        if (!e.prepared || e.firstDrawn || k.x != x || k.y != y || k.w != w || k.h != h ||
            std::abs(k.outW - outW) > 1 || std::abs(k.outH - outH) > 1)
            continue;
        if (!e.copy.pixels.empty()) ++g_generation;
        e.copy = Copy{};
        e.pending.reset();
        e.prepared = false;
    }
}

// The exact size counts as near too.
bool ScaledPicture::hasNear(int x, int y, int w, int h, int outW, int outH) const {
    for (const Entry& e : entries_) {
        const Key& k = e.key;
        if (k.x == x && k.y == y && k.w == w && k.h == h && std::abs(k.outW - outW) <= 1 &&
            std::abs(k.outH - outH) <= 1 && e.firstDrawn && (!e.copy.pixels.empty() || e.pending))
            return true;
    }
    return false;
}

bool ScaledPicture::wants(int texW, int texH, int x, int y, int w, int h, int outW, int outH) const {
    if (outW <= 0 || outH <= 0 || std::int64_t(outW) * outH < kMinPixels) return false;
    // The same bounds as in find, so what is prepared is something a draw can be given.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texW || y + h > texH) return false;
    if (outW == w && outH == h) return false;                    // drawn one to one: no copy
    // Counts source texels, not drawn pixels: 256 × 256 is enough, 300 × 200 is not.
    if (std::int64_t(w) * h < kMinPreparedPixels) return false;  // quick enough to make when first drawn
    // A size drawn before, one pixel off: the picture has come to rest there.
    return !has(x, y, w, h, outW, outH) && !hasNear(x, y, w, h, outW, outH);
}

void ScaledPicture::prepare(const std::uint32_t* pixels, int texW, int texH, int x, int y, int w, int h,
                            int outW, int outH, const std::function<void(std::function<void()>)>& run) {
    if (!pixels) return;
    if (!wants(texW, texH, x, y, w, h, outW, outH)) return;
    const Key key{x, y, w, h, outW, outH};
    ++uses_;
    Entry& e = entryFor(key, 0);
    // entryFor leaves an existing entry's stamp alone, so it is renewed here; otherwise the size
    // just prepared could be the next to give way.
    e.lastUse = uses_;
    auto pending = std::make_shared<Pending>();
    pending->pixels = pixels;
    pending->texW = texW;
    pending->x = x;
    pending->y = y;
    pending->w = w;
    pending->h = h;
    pending->outW = outW;
    pending->outH = outH;
    e.pending = pending;
    e.prepared = true;
    // The job holds its own reference, so the Pending outlives its entry if need be. Without run
    // it stays queued until a draw settles it.
    if (run) run([pending] { pending->finish(); });
}

// An entry that only notes a size, with neither copy nor job, does not count.
bool ScaledPicture::has(int x, int y, int w, int h, int outW, int outH) const {
    const Key key{x, y, w, h, outW, outH};
    for (const Entry& e : entries_)
        if (e.key == key) return !e.copy.pixels.empty() || e.pending;
    return false;
}

// Builds only for a size find has already noted; for others it returns null. The copy lives inside
// the entry, so the pointer is good only until entries_ changes.
const ScaledPicture::Copy* ScaledPicture::make(const std::uint32_t* pixels, int texW, int x, int y, int w,
                                               int h, int outW, int outH) {
    if (!pixels) return nullptr;
    const Key key{x, y, w, h, outW, outH};
    for (Entry& e : entries_) {
        if (!(e.key == key)) continue;
        settle(e);
        // Still empty only if settle brought nothing; a copy already there is returned as it is.
        if (e.copy.pixels.empty()) {
            resamplePicture(pixels, texW, x, y, w, h, outW, outH, e.copy.pixels);
            e.copy.opaque = allOpaque(e.copy.pixels.data(), e.copy.pixels.size());
            if (std::int64_t(w) * h >= kMinPreparedPixels) ++g_copiesMade;
            ++g_generation;
        }
        return &e.copy;
    }
    return nullptr;
}

const ScaledPicture::Copy* ScaledPicture::request(const std::uint32_t* pixels, int texW, int texH, int x,
                                                  int y, int w, int h, int outW, int outH,
                                                  std::uint64_t frame) {
    if (!pixels) return nullptr;
    const Found found = find(texW, texH, x, y, w, h, outW, outH, frame);
    if (found.copy) return found.copy;
    // Null means draw directly, as on the first request for a size.
    return found.makeNow ? make(pixels, texW, x, y, w, h, outW, outH) : nullptr;
}

std::uint64_t ScaledPicture::copiesMade() { return g_copiesMade; }

std::uint64_t ScaledPicture::generation() { return g_generation; }

void ScaledPicture::clear() {
    letGo();
    // One step is enough however many copies go, as generation only has to differ from before.
    for (const Entry& e : entries_)
        if (!e.copy.pixels.empty()) {
            ++g_generation;
            break;
        }
    entries_.clear();  // a job under way finishes into its own Pending, then drops it
    entries_.shrink_to_fit();
}

}  // namespace engine
