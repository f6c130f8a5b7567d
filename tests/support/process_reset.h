#pragma once
// Puts every process-wide object back as a fresh process has it, so each
// test starts from what a new launch would see: the engine's singletons
// (scenes, scheduler, textures, fonts, downloads, the memory-only store),
// the picture workers' queues, the host backend, the game's mirrors of
// saved values, the shared random source's seed, the progress clock, the
// audio playback, the no-sound notice, and the statics of the sprites and
// the friends list.
// Main thread. Fixtures call it first in SetUp and last in TearDown, then
// set what their tests need.

namespace testsupport {

void resetProcess();

}  // namespace testsupport
