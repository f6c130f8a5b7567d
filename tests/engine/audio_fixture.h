/*
 * Gives a test a private content root filled with freshly made sounds and an open audio engine.
 * SetUp builds the directory, points FileUtils at it, writes the sounds and opens the engine;
 * TearDown undoes this in reverse. The engine and the content root are shared by the whole
 * process, so a test must leave both as it found them.
 */
#pragma once
// Small sound files made at test time: 16-bit PCM WAV written here, MP3
// through sox when it is installed. Audio runs on SDL's dummy driver.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/file_utils.h"
#include "engine/sound/audio_engine.h"

namespace audiotest {

// A mono sine tone of the given length.
inline void writeWav(const std::string& path, double seconds, int rate = 22050) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size counts what follows its own field: 36 header bytes and the samples. The
    // default rate for 0.2 s gives 4410 samples, so 8820 data bytes and 8856 here.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    f.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that is already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        root_ = std::filesystem::temp_directory_path() /
                ("glimmora_audio_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "audio/music");
        std::filesystem::create_directories(root_ / "audio/sound_mp3");
        oldRoot_ = engine::FileUtils::getInstance().getContentRoot();
        engine::FileUtils::getInstance().setContentRoot(root_.string());
        writeWav((root_ / "audio/sound_mp3/click.wav").string(), 0.2);
        writeWav((root_ / "audio/music/loop.wav").string(), 2.0);
        // The shell's status is nonzero when sox is absent or fails, so hasMp3_ stays false and
        // tests can skip.
        hasMp3_ = std::system(("sox -q -n -r 44100 -c 2 '" + (root_ / "audio/music/menu.mp3").string() +
                               "' synth 1 sine 440 2>/dev/null")
                                  .c_str()) == 0;
        ASSERT_TRUE(engine::AudioEngine::getInstance()->open()) << "no dummy audio device";
    }
    void TearDown() override {
        // Closed first, while the files it loaded from still exist.
        engine::AudioEngine::getInstance()->close();
        engine::FileUtils::getInstance().setContentRoot(oldRoot_);
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    std::string oldRoot_;
    bool hasMp3_ = false;
};

}  // namespace audiotest
