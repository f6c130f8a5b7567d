#pragma once
// How the C library's heap gives memory back. By default glibc raises its
// mmap threshold to the largest block freed so far (up to 32 MiB), after
// which decoded pictures come from the heap and their pages stay with the
// process when freed; and each thread that allocates gets an arena of its
// own that keeps what it once held.
//
// keepHeapSmall() fixes the threshold, so a picture-sized block is mapped on
// its own and unmapped when freed, trims the heap top sooner, and lets the
// worker threads share two arenas. Call once, first thing in main, before
// any thread starts. Elsewhere than glibc it does nothing.
namespace engine {

void keepHeapSmall();
// Gives the free pages inside the heap back to the system (a scene's
// pictures freed amid blocks still in use stay with the process otherwise).
// A few hundred microseconds on the game's heap: for scene changes, not frames.
void trimHeap();

}  // namespace engine
