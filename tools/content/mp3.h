// MP3 encoding of synthesised buffers with LAME, with the gapless (LAME/Info) header
// so decoders that honour it drop the encoder delay and padding.
#pragma once

#include <string>

#include "synth.h"

namespace content {

std::string encodeMp3(const synth::Buffer& mono, int kbps);

}  // namespace content
