/*
 * Turns a mono float buffer into a complete constant-bitrate MP3 held in a string. Each call owns
 * one LAME encoder: it is configured under a lock, fed in chunks, flushed, asked for its Info tag
 * and closed. Only set-up is serialised, so several jobs can encode at once.
 */
#include "mp3.h"

#include <lame/lame.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace content {

std::string encodeMp3(const synth::Buffer& mono, int kbps) {
    // LAME fills shared tables on first initialisation; serialise set-up only.
    static std::mutex initMutex;
    lame_t gf = nullptr;
    {
        std::lock_guard<std::mutex> lock(initMutex);
        gf = lame_init();
        if (!gf) throw std::runtime_error("lame_init failed");
        lame_set_num_channels(gf, 1);
        lame_set_mode(gf, MONO);
        lame_set_in_samplerate(gf, synth::kRate);
        lame_set_out_samplerate(gf, synth::kRate);
        lame_set_VBR(gf, vbr_off);
        lame_set_brate(gf, kbps);
        lame_set_quality(gf, 5);
        lame_set_bWriteVbrTag(gf, 1);
        if (lame_init_params(gf) < 0) {
            lame_close(gf);
            throw std::runtime_error("lame_init_params failed");
        }
    }
    std::string out;
    // LAME's worst case for n samples is 1.25 n + 7200 bytes, here 17440 for a chunk of 8192.
    std::vector<unsigned char> chunk(static_cast<size_t>(1.25 * 8192 + 7200));
    const size_t step = 8192;
    for (size_t i = 0; i < mono.size(); i += step) {
        int n = static_cast<int>(std::min(step, mono.size() - i));
        int bytes = lame_encode_buffer_ieee_float(gf, mono.data() + i, mono.data() + i, n, chunk.data(),
                                                  static_cast<int>(chunk.size()));
        if (bytes < 0) {
            lame_close(gf);
            throw std::runtime_error("LAME encoding failed");
        }
        // A count of 0 is normal, as LAME holds samples back until a frame is full.
        out.append(reinterpret_cast<char*>(chunk.data()), bytes);
    }
    int bytes = lame_encode_flush(gf, chunk.data(), static_cast<int>(chunk.size()));
    if (bytes > 0) out.append(reinterpret_cast<char*>(chunk.data()), bytes);
    // The first frame of the stream is a placeholder for the Info tag; fill it in.
    std::vector<unsigned char> tag(4096);
    // The tag describes the whole stream, so it is fetched after the flush and before the close.
    size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size())
        out.replace(0, tagSize, reinterpret_cast<char*>(tag.data()), tagSize);
    lame_close(gf);
    return out;
}

}  // namespace content
