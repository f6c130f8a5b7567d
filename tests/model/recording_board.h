#pragma once
// Test helpers: a Board that records every hook call, a sink that records the
// sounds the board asks for, and a picture notation for grid rows.
//   . empty  X block  B brick  b bomb  l left  r right  u up  d down  s speed
//   h random hole  z laser  m mushroom  c chocolate  w row laser  5 down-five
//   g ghost  n magic ground

#include <string>
#include <vector>

#include "model/board.h"
#include "model/board_sounds.h"
#include "model/game_config.h"

inline MapPoint::Type typeOf(char c) {
    switch (c) {
        case '.':
            return MapPoint::NONE;
        case 'X':
            return MapPoint::BLOCK;
        case 'b':
            return MapPoint::ITEM_BOMB;
        case 'l':
            return MapPoint::ITEM_LEFT;
        case 'r':
            return MapPoint::ITEM_RIGHT;
        case 'u':
            return MapPoint::ITEM_UP;
        case 'd':
            return MapPoint::ITEM_DOWN;
        case 's':
            return MapPoint::ITEM_SPEED;
        case 'h':
            return MapPoint::ITEM_RANDOM_HOLE;
        case 'z':
            return MapPoint::ITEM_LAZER;
        case 'B':
            return MapPoint::BRICK;
        case 'm':
            return MapPoint::ITEM_MUSHROOM;
        case 'c':
            return MapPoint::ITEM_CHOCOLATE;
        case 'w':
            return MapPoint::ITEM_LAZER_ROW;
        case '5':
            return MapPoint::ITEM_DOWN5;
        case 'g':
            return MapPoint::ITEM_GHOST;
        case 'n':
            return MapPoint::ITEM_SNARE;
        default:
            return MapPoint::NONE;
    }
}

inline char codeOf(MapPoint::Type t) {
    static const char codes[] = ".XblrudshzBmcw5gn";
    return (t >= 0 && t < MapPoint::TYPE_COUNT) ? codes[t] : '?';
}

// Installs itself as the process's board sound sink for the scope.
class SoundRecorder : public BoardSounds {
public:
    SoundRecorder() : previous_(BoardSounds::installed()) { BoardSounds::install(this); }
    ~SoundRecorder() override { BoardSounds::install(previous_); }
    void playBoardSound(BoardSound sound) override { played.push_back(sound); }
    int count(BoardSound sound) const {
        int n = 0;
        for (BoardSound p : played) n += p == sound;
        return n;
    }
    std::vector<BoardSound> played;  // in the order asked for

private:
    BoardSounds* previous_;
};

struct DropCall {
    int fromRow, fromCol, toRow, toCol;
    Board::DropType type;
    float delay;
};

class RecordingBoard : public Board {
public:
    RecordingBoard(int rows = 20, int cols = 10) : Board(rows, cols) {}

    void onMoveEnd() override { ++moveEnds; }
    void onClear(int row, int col) override { clears.push_back({row, col}); }
    void onDrop(int fr, int fc, int tr, int tc, Board::DropType type, float delay) override {
        drops.push_back({fr, fc, tr, tc, type, delay});
    }
    void createEffect(const Board::EffectData& effect) override { effects.push_back(effect); }
    void removeRow(int count, float rowSum) override {
        removeRows.push_back({static_cast<float>(count), rowSum});
    }
    void addRowDelay(int count, int rowSum) override { rowDelays.push_back({count, rowSum}); }
    void onTransform(int row, int col) override { transforms.push_back({row, col}); }

    // Paints grid row `row` from a picture, column 0 first.
    void paint(int row, const std::string& picture) {
        for (int c = 0; c < cols && c < static_cast<int>(picture.size()); ++c) {
            cellData[row][c].clear();
            cellData[row][c].type = typeOf(picture[c]);
        }
    }
    // Paints rows from the top down: the last picture lands in row 0.
    void paintFromTop(const std::vector<std::string>& pictures) {
        const int n = static_cast<int>(pictures.size());
        for (int i = 0; i < n; ++i) paint(n - 1 - i, pictures[i]);
    }
    std::string rowText(int row) const {
        std::string out;
        for (int c = 0; c < cols; ++c) out += codeOf(cellData[row][c].type);
        return out;
    }
    std::vector<Board::EffectData> effectsOf(int kind) const {
        std::vector<Board::EffectData> out;
        for (const auto& e : effects)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    // Runs frames of `dt` until the board is at rest (or `limit` frames).
    int runUntil(int wantedState, float dt = 1.0f / 60, int limit = 100000) {
        int frames = 0;
        while (state != wantedState && frames < limit) {
            step(dt);
            ++frames;
        }
        return frames;
    }

    int moveEnds = 0;
    std::vector<std::pair<int, int>> clears;
    std::vector<DropCall> drops;
    std::vector<Board::EffectData> effects;
    std::vector<std::pair<float, float>> removeRows;
    std::vector<std::pair<int, int>> rowDelays;
    std::vector<std::pair<int, int>> transforms;
};

// Puts the process-wide mirrors the Board reads into a normal (not first) game.
class NormalGame {
public:
    NormalGame() : wasFirst_(GameConfig::IS_FIRST) { GameConfig::IS_FIRST = false; }
    ~NormalGame() { GameConfig::IS_FIRST = wasFirst_; }

private:
    bool wasFirst_;
};
