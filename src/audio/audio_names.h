#pragma once
// The fixed tables of music pieces and sound effects. Entries are built once at
// load time, in table order; each registers itself in its class's bag and takes
// the next id. Copies (passed by value to AudioManager) do not register.

#include <string>
#include <vector>

class MusicName {
public:
    MusicName(std::string path, float volume);
    MusicName(const MusicName&) = default;
    MusicName& operator=(const MusicName&) = default;

    const std::string& getPath() const { return path_; }
    float getVolume() const { return volume_; }  // 1.0 for every entry; playback ignores it
    int getId() const { return id_; }

    static std::vector<MusicName*> bagMusic;  // every table entry, in id order
    static MusicName MUSIC_MENU;
    static MusicName MUSIC_PLAY;

private:
    std::string path_;
    float volume_;
    int id_;
};

class SoundName {
public:
    // preload: whether AudioManager::preloadSound loads it ahead of first play.
    SoundName(std::string path, float volume, bool preload = true);
    SoundName(const SoundName&) = default;
    SoundName& operator=(const SoundName&) = default;

    const std::string& getPath() const { return path_; }
    float getVolume() const { return volume_; }  // 1.0 for every entry; playback ignores it
    int getId() const { return id_; }
    bool isPreloaded() const { return preload_; }

    static std::vector<SoundName*> bagSound;  // every table entry, in id order (0..19)
    static SoundName EAT_SCORE;
    static SoundName MOVE;
    static SoundName CLICK;
    static SoundName EAT_MULTI;
    static SoundName BOMB;
    static SoundName BONUS_QUICKDOWN;
    static SoundName CHOCOLATE;
    static SoundName COMBO;
    static SoundName NEW_SCORE;
    static SoundName UP;
    static SoundName GAME_OVER;
    static SoundName ITEM_DOWN5;
    static SoundName LAZER_ROW;
    static SoundName LAZER;
    static SoundName UNLOCK_ITEM;
    static SoundName QUICK_DOWN;
    static SoundName RANDOM_HOLE;
    static SoundName MUSH_ROOM;
    static SoundName ITEM_LEFT_RIGHT;
    static SoundName FLY_TO_TOP;

private:
    std::string path_;
    float volume_;
    int id_;
    bool preload_;
};
