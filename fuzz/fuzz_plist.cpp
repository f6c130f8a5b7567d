// Emitter descriptions from arbitrary property-list bytes, then a short run.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/particle/emitter_config.h"
#include "engine/particle/particle_emitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::EmitterConfig config;
    std::string error;
    if (!engine::parseEmitterConfig(reinterpret_cast<const char*>(data), size, config, error)) return 0;
    if (config.maxParticles > 2000) config.maxParticles = 2000;  // keep each run short
    engine::ParticleEmitter emitter(config);
    for (int i = 0; i < 5; ++i) emitter.update(0.1f);
    return 0;
}
