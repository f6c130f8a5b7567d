/*
 * Builds the music and sound tables during static initialisation. Each constructor takes the next
 * number from its class's counter and puts the object's address in the bag, so an entry's id
 * equals its index there. This rests on the order of definitions: folder name and bags first,
 * entries after.
 */
#include "audio/audio_names.h"

#include <utility>

namespace {
int nextMusicId = 0;
int nextSoundId = 0;
// Built at run time, so it must stay above the sound entries, whose paths are joined from it.
const std::string kSoundDir = "audio/sound_mp3/";
}  // namespace

// The bags are defined before the entries so they exist when the entries register.
std::vector<MusicName*> MusicName::bagMusic;
std::vector<SoundName*> SoundName::bagSound;

MusicName::MusicName(std::string path, float volume)
    : path_(std::move(path)), volume_(volume), id_(nextMusicId++) {
    // The bag keeps a bare address, so objects made with this constructor must live as long as the
    // table.
    bagMusic.push_back(this);
}

SoundName::SoundName(std::string path, float volume, bool preload)
    : path_(std::move(path)), volume_(volume), id_(nextSoundId++), preload_(preload) {
    bagSound.push_back(this);
}

MusicName MusicName::MUSIC_MENU("audio/music/menu.mp3", 1.0f);
MusicName MusicName::MUSIC_PLAY("audio/music/musicBg.mp3", 1.0f);

// Order sets the ids, from 0 here to 19 for FLY_TO_TOP; an entry inserted between them shifts
// those after it.
SoundName SoundName::EAT_SCORE(kSoundDir + "eat_score.mp3", 1.0f);
SoundName SoundName::MOVE(kSoundDir + "move.mp3", 1.0f);
SoundName SoundName::CLICK(kSoundDir + "click.mp3", 1.0f);
SoundName SoundName::EAT_MULTI(kSoundDir + "eat_multi.mp3", 1.0f);
SoundName SoundName::BOMB(kSoundDir + "bomb.mp3", 1.0f);
SoundName SoundName::BONUS_QUICKDOWN(kSoundDir + "bonus_quickdown.mp3", 1.0f);
SoundName SoundName::CHOCOLATE(kSoundDir + "chocolate.mp3", 1.0f);
SoundName SoundName::COMBO(kSoundDir + "combo.mp3", 1.0f);
SoundName SoundName::NEW_SCORE(kSoundDir + "new_score.mp3", 1.0f);
SoundName SoundName::UP(kSoundDir + "up.mp3", 1.0f);
SoundName SoundName::GAME_OVER(kSoundDir + "gameOver.mp3", 1.0f);
SoundName SoundName::ITEM_DOWN5(kSoundDir + "Item_down5.mp3", 1.0f);
SoundName SoundName::LAZER_ROW(kSoundDir + "laser_row.mp3", 1.0f);
SoundName SoundName::LAZER(kSoundDir + "laser.mp3", 1.0f);
SoundName SoundName::UNLOCK_ITEM(kSoundDir + "unlock_item.mp3", 1.0f);
SoundName SoundName::QUICK_DOWN(kSoundDir + "quickdown.mp3", 1.0f);
SoundName SoundName::RANDOM_HOLE(kSoundDir + "random_hole.mp3", 1.0f);
SoundName SoundName::MUSH_ROOM(kSoundDir + "mush_room.mp3", 1.0f);
SoundName SoundName::ITEM_LEFT_RIGHT(kSoundDir + "Item_left_right.mp3", 1.0f, false);
SoundName SoundName::FLY_TO_TOP(kSoundDir + "flytotop.mp3", 1.0f, false);
