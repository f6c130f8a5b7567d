// The libraries loaded on first use: a present one resolves its whole table,
// a missing one turns its feature off with one line and every call after
// that is a harmless no-op. Each test names a library file that does not
// exist through the loader's environment override before the first use in
// this process.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/net/curl_api.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/render/image.h"
#include "engine/render/sdl_image_api.h"
#include "engine/sound/audio_engine.h"
#include "engine/sound/mixer_api.h"

namespace {

// Loads the sound, picture and network libraries at run time, once by their real names and once
// through a path that doesn't exist, and checks what the engine does in each case. The table tests
// call a loader directly and look at the function pointers it fills. The others set an environment
// variable to the missing path, use the feature through its usual class and count the log lines.
// The variable and the log capture must both be in place before the feature is first used, because
// the failure is reported only once.
constexpr const char* kMissing = "/nonexistent/libglimmora-missing.so.0";

// Collects SDL's log lines while alive.
class LogCapture {
public:
    LogCapture() {
        SDL_LogGetOutputFunction(&oldFn_, &oldData_);
        // SDL keeps a pointer to this object as user data, so it must stay at the same address
        // until the destructor puts the old function back.
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                static_cast<LogCapture*>(self)->lines.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { SDL_LogSetOutputFunction(oldFn_, oldData_); }
    // Messages in the order they came; the tests expect exactly one for each missing library.
    std::vector<std::string> lines;

private:
    SDL_LogOutputFunction oldFn_ = nullptr;
    void* oldData_ = nullptr;
};

TEST(LibraryLoadingTest, MixerTableResolvesEveryFunctionOrNone) {
    // The braces set every pointer to null, so a non-null entry after loading was put there by the
    // loader.
    engine::MixerApi api{};
    std::string why;
    ASSERT_TRUE(engine::loadMixerApi("libSDL2_mixer-2.0.so.0", api, why)) << why;
    EXPECT_NE(api.OpenAudio, nullptr);
    EXPECT_NE(api.SetPanning, nullptr);

    engine::MixerApi missing{};
    EXPECT_FALSE(engine::loadMixerApi(kMissing, missing, why));
    EXPECT_NE(why.find("libglimmora-missing"), std::string::npos) << why;
    // A failed load leaves the table empty, so a null entry can be relied on to mean that nothing
    // was loaded.
    EXPECT_EQ(missing.Init, nullptr);
}

TEST(LibraryLoadingTest, MissingMixerTurnsSoundOffWithOneLine) {
    // The last argument 0 keeps a driver already chosen outside the test. The library override on
    // the next line uses 1 and replaces whatever was set.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("GLIMMORA_SDL2_MIXER_LIBRARY", kMissing, 1);
    LogCapture log;
    engine::AudioEngine* a = engine::AudioEngine::getInstance();
    EXPECT_FALSE(a->open());
    EXPECT_FALSE(a->open());  // asked again: no second line
    // From here on each call has to return quietly; a single extra message would break the line
    // count below.
    a->preloadBackgroundMusic("audio/music/menu.mp3");
    a->playBackgroundMusic("audio/music/menu.mp3", true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // 0 stands for no sound started.
    EXPECT_EQ(a->playEffect("audio/sound_mp3/click.wav"), 0u);
    a->stopAllEffects();
    a->unloadEffect("audio/sound_mp3/click.wav");
    // Removed before the first ASSERT, which would leave the test at once and skip it.
    unsetenv("GLIMMORA_SDL2_MIXER_LIBRARY");
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 looks only at the start of the line, so the result 0 means the line
    // begins with this text.
    EXPECT_EQ(log.lines[0].rfind("audio: cannot load SDL2_mixer (", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("libglimmora-missing"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("; sound is off"), std::string::npos) << log.lines[0];
}

// A 4x4 picture written through a table loaded here, read back as bytes.
std::vector<std::uint8_t> encoded(const engine::SdlImageApi& api, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 40, 90));
    // The process id keeps test processes running side by side from sharing a file, and the ending
    // keeps the two formats apart.
    auto path = std::filesystem::temp_directory_path() /
                ("glimmora_loading_" + std::to_string(::getpid()) + (jpeg ? ".jpg" : ".png"));
    int rc = jpeg ? api.SaveJPG(s, path.c_str(), 90) : api.SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(rc, 0);
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

TEST(LibraryLoadingTest, MissingSdlImageTurnsJpegOffWithOneLineWhilePngStillDecodes) {
    engine::SdlImageApi real{};
    std::string why;
    // The samples are written through a table of the test's own, under the library's real name.
    // This happens before the override is set and before any engine Image is used, so the engine's
    // own first use still meets the missing library.
    ASSERT_TRUE(engine::loadSdlImageApi("libSDL2_image-2.0.so.0", real, why)) << why;
    const std::vector<std::uint8_t> jpeg = encoded(real, true), png = encoded(real, false);
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(png.empty());

    setenv("GLIMMORA_SDL2_IMAGE_LIBRARY", kMissing, 1);
    LogCapture log;
    for (int i = 0; i < 2; ++i) {  // asked twice: still one line
        engine::Image picture;
        EXPECT_FALSE(picture.initWithImageData(jpeg.data(), jpeg.size()));
        // The second picture gets the full cause too, although nothing is logged for it.
        EXPECT_NE(picture.getError().find("SDL2_image"), std::string::npos) << picture.getError();
    }
    engine::Image decoded;
    // PNG is read without SDL_image, so it keeps working while the library is missing.
    ASSERT_TRUE(decoded.initWithImageData(png.data(), png.size())) << decoded.getError();
    EXPECT_EQ(decoded.getWidth(), 4);
    // Writing a picture does need SDL_image, even as a PNG, so saving reports failure.
    EXPECT_FALSE(
        decoded.saveToFile((std::filesystem::temp_directory_path() / "glimmora_unsaved.png").string()));
    unsetenv("GLIMMORA_SDL2_IMAGE_LIBRARY");
    // Covers two refused JPEGs and one refused save, which share a single line. ASSERT is needed
    // here because the checks below index the first line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("pictures: cannot load SDL2_image (", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("libglimmora-missing"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("are off"), std::string::npos) << log.lines[0];
}

TEST(LibraryLoadingTest, CurlTableResolvesEveryFunctionOrNone) {
    engine::CurlApi api{};
    std::string why;
    ASSERT_TRUE(engine::loadCurlApi("libcurl.so.4", api, why)) << why;
    EXPECT_NE(api.easy_setopt, nullptr);
    EXPECT_NE(api.multi_wakeup, nullptr);
    engine::CurlApi missing{};
    EXPECT_FALSE(engine::loadCurlApi(kMissing, missing, why));
    EXPECT_NE(why.find("libglimmora-missing"), std::string::npos) << why;
    // As with the sound table, a failed load must leave no entry set.
    EXPECT_EQ(missing.easy_init, nullptr);
}

TEST(LibraryLoadingTest, MissingCurlFailsEveryRequestAfterOneLine) {
    setenv("GLIMMORA_LIBCURL_LIBRARY", kMissing, 1);
    LogCapture log;
    engine::HttpClient* client = engine::HttpClient::getInstance();
    std::vector<std::string> errors;
    {
        // The pool closes before poll() is called, so a request still waiting for its answer must
        // be kept alive by the client and not by the pool.
        engine::AutoreleasePool::PoolScope pool;
        for (int i = 0; i < 2; ++i) {
            engine::HttpRequest* req = engine::HttpRequest::create();
            // The address is the machine itself, so the test needs no network.
            req->setUrl("http://127.0.0.1:9/picture.png");
            // The callback holds a reference to errors, which is declared outside the scope so
            // that it outlives the requests.
            req->setResponseCallback([&errors](engine::HttpClient*, engine::HttpResponse* resp) {
                EXPECT_FALSE(resp->isSucceed());
                errors.push_back(resp->getErrorBuffer());
            });
            client->send(req);
        }
    }
    // Gives the client its turn to deliver answers that send() left waiting; the results are
    // checked only after it.
    client->poll();
    unsetenv("GLIMMORA_LIBCURL_LIBRARY");
    ASSERT_EQ(errors.size(), 2u);  // every request still gets its answer
    for (const std::string& e : errors) EXPECT_NE(e.find("libcurl"), std::string::npos) << e;
    // Failed requests must leave the queue as well, or the client would count them as pending for
    // good.
    EXPECT_EQ(client->pendingCount(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("network: cannot load libcurl (", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("libglimmora-missing"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("friends are unavailable"), std::string::npos) << log.lines[0];
}

}  // namespace
