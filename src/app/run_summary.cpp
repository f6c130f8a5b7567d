/*
 * Boils the game on screen down to a 64-bit hash and a line of text. observe() copies the board's
 * counts after a frame and keeps their hash without the lives. settle() runs when the board may be
 * gone, so it mixes the final lives into that kept hash instead of reading the board again. line()
 * prints the fields as they stand.
 */
#include "app/run_summary.h"

#include <cstdio>

#include "board_view/block_board.h"
#include "model/game_config.h"
#include "play/play_screen.h"

namespace app {
namespace {

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(std::int64_t v) {
        // Takes the low byte first by shifting, so the machine's byte order does not change the
        // hash.
        for (int i = 0; i < 8; ++i) {
            h ^= std::uint64_t(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

const char* modeName(PlayScreen::Mode m) {
    switch (m) {
        case PlayScreen::CLASSIC:
            return "classic";
        case PlayScreen::TIME:
            return "time";
        case PlayScreen::SHOWER:
            return "shower";
    }
    return "unknown";
}

// The hash of everything but the lives, which are added last.
std::uint64_t countsHash(const Board& board, int score, int pieces, int rows) {
    Fnv f;
    f.add(board.rows);
    f.add(board.cols);
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) f.add(board.cellData ? int(board.cellData[r][c].type) : -1);
    f.add(score);
    f.add(pieces);
    f.add(rows);
    return f.h;
}

std::uint64_t withLives(std::uint64_t counts, int lives) {
    Fnv f;
    // Resumes from the earlier state, so the result equals one pass over everything with the lives
    // last.
    f.h = counts;
    f.add(lives);
    return f.h;
}

}  // namespace

std::uint64_t boardHash(const Board& board, int score, int pieces, int rows, int lives) {
    return withLives(countsHash(board, score, pieces, rows), lives);
}

void RunSummary::observe(long frameCount) {
    frames = frameCount;
    lives = GameConfig::CURRENT_LIFE;
    PlayScreen* play = PlayScreen::findRunning();
    BlockBoard* board = play ? play->getBoard() : nullptr;
    inGame_ = board != nullptr;
    if (!board) {
        // Once a game was counted, its hash and counts stay for the summary.
        if (games == 0) hash = 0;
        return;
    }
    // Must come before pieces is overwritten: a count that drops within the same scene, say from
    // 57 to 0, is a new game.
    if (play != lastPlay_ || board->piecesDealt < pieces) ++games;
    lastPlay_ = play;
    mode = modeName(play->getMode());
    pieces = board->piecesDealt;
    rows = board->rowsRemoved();
    score = board->getScore();
    counts_ = countsHash(*board, score, pieces, rows);
    hash = withLives(counts_, lives);
}

void RunSummary::settle() {
    lives = GameConfig::CURRENT_LIFE;
    if (inGame_) hash = withLives(counts_, lives);  // the game left running paid as it went
}

std::string RunSummary::line() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "summary mode=%s games=%d frames=%ld pieces=%d rows=%d score=%d lives=%d hash=%016llx",
                  mode.c_str(), games, frames, pieces, rows, score, lives,
                  static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace app
