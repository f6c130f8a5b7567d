#pragma once
// The one-line summary a recorded or replayed run ends with:
//   summary mode=shower games=1 frames=3600 pieces=57 rows=12 score=140 lives=5 hash=9f3c0e7a12b4d5e6
// Pieces, rows and score are the last game's; the hash (FNV-1a, 64 bits)
// covers that game's board cells and counts and the lives, never pixels or
// float timings, so the same seed and script give the same line anywhere.

#include <cstdint>
#include <string>

class Board;

namespace app {

// FNV-1a over the cell types, the size and the given counts.
std::uint64_t boardHash(const Board& board, int score, int pieces, int rows, int lives);

class RunSummary {
public:
    // After a frame: follows the running play scene, if any.
    void observe(long frames);
    // After the scenes went: the lives as they stand now (a game still
    // running at the end has paid its life by then), and the hash of a game
    // that was running with them.
    void settle();
    std::string line() const;

    std::string mode = "menu";  // classic, time, shower; menu when no game was played
    long frames = 0;
    int games = 0;
    int pieces = 0;
    int rows = 0;
    int score = 0;
    int lives = 0;
    std::uint64_t hash = 0;

private:
    const void* lastPlay_ = nullptr;
    bool inGame_ = false;       // a game ran at the last frame observed
    std::uint64_t counts_ = 0;  // its hash before the lives
};

}  // namespace app
