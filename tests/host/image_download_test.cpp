// Picture downloads and their disk cache against the local friends server.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/core/node.h"
#include "engine/net/http_response.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "host/download/image_response_data.h"
#include "host/download/image_sync.h"
#include "host/download/picture_size.h"
#include "host/download/request.h"
#include "host/net_fixture.h"

namespace {

using kelvogamestore::ImageSync;
using kelvogamestore::Request;

// Counts calls instead of keeping a flag, so tests can tell one answer from two. The texture is a
// plain pointer on which no reference is taken.
struct Answer {
    int calls = 0;
    bool ok = false;
    std::string path;
    engine::Texture2D* texture = nullptr;
};

// The callback holds a reference to the Answer, so the Answer has to outlive any call still to
// come.
Request::ImageCallback recordInto(Answer& a) {
    return [&a](bool ok, const std::string& path, engine::Texture2D* texture) {
        ++a.calls;
        a.ok = ok;
        a.path = path;
        a.texture = texture;
    };
}

// Ends the test program with a message when not dismissed in time, so a
// deadlock fails the run instead of hanging it.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, const char* message)
        : thread_([this, limit, message] {
              std::unique_lock<std::mutex> lock(mutex_);
              // wait_for() returns false only when the limit has passed and done_ is still unset,
              // so a spurious wake-up does not end the program.
              if (!wake_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAILED: %s\n", message);
                  std::fflush(stderr);
                  // Leaves without running destructors or exit handlers, which could themselves
                  // block on the hung thread. That is why stderr is flushed by hand first.
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            // The inner scope frees the mutex before the notification, so the woken thread can
            // take it at once. Setting done_ under the lock means the thread cannot miss it
            // between its check and its sleep.
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    // Declared last because members are built in order of declaration: the thread starts in the
    // constructor and uses the mutex, the condition variable and done_ straight away.
    std::thread thread_;
};

class ImageDownloadTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        owner_ = engine::Node::create();
        // Keeps the node alive over the frames a test runs. The matching release() is in
        // TearDown().
        owner_->retain();
    }
    void TearDown() override {
        // ImageSync is a singleton that outlives the test. An ASSERT can leave a test before it
        // resumes the worker, so the pause is lifted here for the next one.
        ImageSync::getInstance()->setWorkerPaused(false);
        ImageSync::getInstance()->clear();
        owner_->release();
        NetFixture::TearDown();
    }
    bool fileFor(const std::string& url) { return std::filesystem::exists(Request::localPath(url)); }
    // Asks for the picture at url for owner_ and runs frames until its answer arrives.
    bool loadAndWait(const std::string& url, Answer& answer) {
        // Pass a fresh Answer: the wait ends as soon as calls is above zero, so a reused one would
        // return at once with old results.
        Request::loadImage(owner_, url, recordInto(answer));
        return framesUntil([&] { return answer.calls > 0; });
    }

    engine::Node* owner_ = nullptr;
};

// The whole address is hashed, and localPath() adds the folder and ".png". The name therefore does
// not depend on how the address ends.
TEST_F(ImageDownloadTest, LocalNameIsTheMd5OfTheAddress) {
    EXPECT_EQ(Request::convertUrlToLocal(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Request::convertUrlToLocal("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Request::localPath("abc"),
              (dir_ / "downloaded_img" / "900150983cd24fb0d6963f7d28e17f72.png").string());
}

TEST_F(ImageDownloadTest, APictureIsDownloadedOnceThenServedFromTheCacheFolder) {
    const std::string url = server_->avatarUrl("f1");
    Answer first;
    ASSERT_TRUE(loadAndWait(url, first));
    EXPECT_TRUE(first.ok);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.texture->getPixelsWide(), 96);
    EXPECT_EQ(first.path, Request::localPath(url));
    EXPECT_TRUE(fileFor(url));
    EXPECT_EQ(server_->requestCount("/avatars/f1.png"), 1);

    Answer second;
    ASSERT_TRUE(loadAndWait(url, second));
    EXPECT_TRUE(second.ok);
    // The same texture pointer and an unchanged request count show that the second answer came
    // from memory.
    EXPECT_EQ(second.texture, first.texture);
    EXPECT_EQ(server_->requestCount("/avatars/f1.png"), 1);

    // After clear() the picture stays on disk and comes back without HTTP.
    ImageSync::getInstance()->clear();
    // The texture must be gone from memory too, or the third load would not prove that the file on
    // disk was used.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(first.path), nullptr);
    EXPECT_TRUE(ImageSync::getInstance()->getCachedPaths().empty());
    Answer third;
    ASSERT_TRUE(loadAndWait(url, third));
    EXPECT_TRUE(third.ok);
    EXPECT_NE(third.texture, nullptr);
    EXPECT_EQ(server_->requestCount("/avatars/f1.png"), 1);
    EXPECT_EQ(ImageSync::getInstance()->getCachedPaths(), std::vector<std::string>{first.path});
    // Three loads with one answer each make 3; a repeated callback for an earlier load would raise
    // the sum.
    EXPECT_EQ(first.calls + second.calls + third.calls, 3);
}

TEST_F(ImageDownloadTest, TheSameAddressTwiceAtOnceGivesTwoAnswersAndOneFile) {
    const std::string url = server_->avatarUrl("twice");
    Answer a, b;
    Request::loadImage(owner_, url, recordInto(a));
    Request::loadImage(owner_, url, recordInto(b));
    ASSERT_TRUE(framesUntil([&] { return a.calls && b.calls; }));
    // A few frames more give a wrongly repeated callback the chance to show up before the counts
    // are checked.
    frames(5);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_TRUE(a.ok && b.ok);
    ASSERT_NE(a.texture, nullptr);
    EXPECT_EQ(a.texture, b.texture);
    // Requests for the same address are not merged while in flight: both reach the server, yet
    // they end in one texture and one file.
    EXPECT_EQ(server_->requestCount("/avatars/twice.png"), 2);
    EXPECT_EQ(cachedFiles(), 1);  // no temporary file left behind
}

TEST_F(ImageDownloadTest, ARequesterGoneInFlightGetsNothingAndNothingIsWritten) {
    const std::string url = server_->avatarUrl("gone");
    engine::Node* row = engine::Node::create();
    row->retain();
    // Draining the pool drops the reference left by create(), so the retain() above is the only
    // one. The live count taken next still includes the row, which is why the final count must be
    // lower and not just equal.
    engine::AutoreleasePool::drainCurrent();
    const auto live = engine::Ref::liveObjects();
    Answer answer;
    Request::loadImage(row, url, recordInto(answer));
    row->release();  // only the request holds it now
    // Waits until the server has seen the request, so the row is known to have been given up with
    // a download really under way. The 30 frames after it leave time for the answer to come back
    // and be discarded.
    ASSERT_TRUE(framesUntil([&] { return server_->requestCount("/avatars/gone.png") == 1; }));
    frames(30);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_FALSE(fileFor(url));
    EXPECT_LT(engine::Ref::liveObjects(), live);  // the row itself is freed
}

TEST_F(ImageDownloadTest, ClearAnswersWaitingDownloadsAsFailedExactlyOnce) {
    ImageSync* sync = ImageSync::getInstance();
    // With the worker paused, finished downloads stay in the queue, which gives clear() something
    // to answer.
    sync->setWorkerPaused(true);
    Answer a, b, again;
    const std::string urlA = server_->avatarUrl("wa"), urlB = server_->avatarUrl("wb");
    Request::loadImage(owner_, urlA, recordInto(a));
    // Starts at a value the queue cannot have here, so reading 0 later proves that the callback
    // ran and found the queue already emptied.
    std::size_t pendingSeen = 99;
    Request::loadImage(owner_, urlB, [&](bool ok, const std::string& path, engine::Texture2D* t) {
        recordInto(b)(ok, path, t);
        // The answer takes the queue lock: a clear() that answered under
        // it would deadlock here. Asking again must work too.
        pendingSeen = sync->pendingCount();
        Request::loadImage(owner_, urlB, recordInto(again));
    });
    ASSERT_TRUE(framesUntil([&] { return sync->pendingCount() == 2; }));
    {
        // The scope limits the watchdog to clear() alone: it is dismissed as soon as the call
        // returns, and the 20 seconds do not cover the rest of the test.
        Watchdog watchdog(std::chrono::seconds(20),
                          "ImageSync::clear() hung: an answer ran under the queue lock");
        sync->clear();
    }
    EXPECT_EQ(pendingSeen, 0u);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_FALSE(a.ok || b.ok);
    EXPECT_TRUE(a.path.empty());
    EXPECT_EQ(a.texture, nullptr);
    // The request made from inside the callback needs the worker again. Its success shows that
    // clear() drops what was waiting and leaves the queue usable.
    sync->setWorkerPaused(false);
    ASSERT_TRUE(framesUntil([&] { return again.calls > 0; }));
    frames(10);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_TRUE(again.ok);
}

TEST_F(ImageDownloadTest, NewestAnswerIsDecodedFirst) {
    ImageSync* sync = ImageSync::getInstance();
    sync->setWorkerPaused(true);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        Request::loadImage(owner_, server_->avatarUrl("order" + std::to_string(i)),
                           [&order, i](bool, const std::string&, engine::Texture2D*) { order.push_back(i); });
        // One answer at a time, so the queue order is the request order.
        ASSERT_TRUE(framesUntil([&] { return sync->pendingCount() == std::size_t(i + 1); }));
    }
    // All three answers are queued before the worker resumes, so the order of the callbacks
    // reflects its choice and not the speed of the network. Queued as 0, 1, 2, they come out as 2,
    // 1, 0.
    sync->setWorkerPaused(false);
    ASSERT_TRUE(framesUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST_F(ImageDownloadTest, BadAnswersFailTheirPictureOnlyAndAreFetchedAgainNextTime) {
    // A short limit lets the stalled answer fail within the test's wait. The client is shared
    // between tests, so the setting is changed back at the end.
    engine::HttpClient::getInstance()->setTimeoutMs(1500);
    for (const char* kind : {"stall", "reset", "500", "huge", "text"}) {
        const std::string url = server_->base() + "/faults/" + kind + ".png";
        const std::string path = std::string("/faults/") + kind + ".png";
        Answer answer;
        ASSERT_TRUE(loadAndWait(url, answer)) << kind;
        EXPECT_FALSE(answer.ok) << kind;
        EXPECT_EQ(answer.texture, nullptr) << kind;
        EXPECT_FALSE(fileFor(url)) << kind;
        if (std::string(kind) == "stall") continue;  // the server is still holding that one
        Answer again;
        ASSERT_TRUE(loadAndWait(url, again)) << kind;
        // A count of 2 shows that a failure is not remembered: asking again goes back to the
        // server.
        EXPECT_EQ(server_->requestCount(path), 2) << kind;
    }
    EXPECT_EQ(cachedFiles(), 0);
    engine::HttpClient::getInstance()->setTimeoutMs(0);
}

TEST_F(ImageDownloadTest, PicturesLargerThanAnAvatarAreRefusedUnreadOrShrunk) {
    // Far larger than an avatar is drawn: refused from its header, nothing cached.
    Answer giant;
    ASSERT_TRUE(loadAndWait(server_->base() + "/faults/giant.png", giant));
    EXPECT_FALSE(giant.ok);
    EXPECT_EQ(giant.texture, nullptr);
    EXPECT_EQ(cachedFiles(), 0);

    // Larger than an avatar but plausible: shrunk, shape kept, in memory and on disk.
    const std::string url = server_->base() + "/faults/wide.png";
    Answer wide;
    ASSERT_TRUE(loadAndWait(url, wide));
    ASSERT_TRUE(wide.ok);
    ASSERT_NE(wide.texture, nullptr);
    // The wide side is brought down to kAvatarSide and the height follows to half of it, which
    // keeps the picture's two-to-one shape.
    EXPECT_EQ(wide.texture->getPixelsWide(), kelvogamestore::kAvatarSide);
    EXPECT_EQ(wide.texture->getPixelsHigh(), kelvogamestore::kAvatarSide / 2);
    // Reading the file directly shows that the shrunk picture was saved, not the bytes as they
    // were downloaded.
    engine::Image onDisk;
    ASSERT_TRUE(onDisk.initWithImageFile(Request::localPath(url)));
    EXPECT_EQ(onDisk.getWidth(), kelvogamestore::kAvatarSide);
}

TEST_F(ImageDownloadTest, AnOversizedCachedFileIsDownloadedAgainNotDecodedWhole) {
    // A copy left by an earlier version that kept pictures whole.
    const std::string url = server_->avatarUrl("old");
    // No download has run yet in this test, so the folder is made here before a file is planted in
    // it.
    std::filesystem::create_directories(cacheDir());
    // Four bytes for each pixel: 1000 x 1000 x 4 is 4,000,000 bytes.
    std::vector<std::uint8_t> px(std::size_t(1000) * 1000 * 4, 90);
    engine::Image big;
    ASSERT_TRUE(big.initWithRawData(px.data(), 1000, 1000));
    ASSERT_TRUE(big.saveToFile(Request::localPath(url)));
    Answer answer;
    ASSERT_TRUE(loadAndWait(url, answer));
    ASSERT_TRUE(answer.ok);
    ASSERT_NE(answer.texture, nullptr);
    // A width of 96 and one request show that the server's picture replaced the planted one, which
    // is 1000 wide. The caller sees a plain success.
    EXPECT_EQ(answer.texture->getPixelsWide(), 96);
    EXPECT_EQ(server_->requestCount("/avatars/old.png"), 1);
}

TEST_F(ImageDownloadTest, ACachedFileThatNoLongerDecodesIsDroppedAndDownloadedAgain) {
    const std::string url = server_->avatarUrl("broken");
    std::filesystem::create_directories(cacheDir());
    // The file opens with a PNG signature but holds no picture after it. The temporary stream is
    // closed at the end of the statement, so the file is complete before the load starts.
    std::ofstream(Request::localPath(url), std::ios::binary) << "\x89PNG\r\n\x1a\ngarbage";
    Answer first;
    ASSERT_TRUE(loadAndWait(url, first));
    EXPECT_FALSE(first.ok);
    EXPECT_FALSE(fileFor(url));
    // Unlike the oversized file, this one fails its first load without going to the server. That
    // load just removes the file, and it takes the second one to download the picture.
    EXPECT_EQ(server_->requestCount("/avatars/broken.png"), 0);

    Answer second;
    ASSERT_TRUE(loadAndWait(url, second));
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(fileFor(url));
    EXPECT_EQ(server_->requestCount("/avatars/broken.png"), 1);
}

TEST_F(ImageDownloadTest, OnlyWebAddressesAreFetched) {
    Answer picture;
    Request::loadImage(owner_, "file:///etc/hostname", recordInto(picture));
    // textOk starts as true, so finding it false shows that the callback set it.
    bool textCalled = false, textOk = true;
    Request::get(owner_, "../../etc/passwd",
                 [&](bool ok, const std::string&) { textCalled = true, textOk = ok; });
    frames(3);
    EXPECT_EQ(picture.calls, 1);
    EXPECT_FALSE(picture.ok);
    EXPECT_TRUE(textCalled);
    EXPECT_FALSE(textOk);
    // Both refusals are answered through the callback, yet nothing reaches the server and no file
    // is written.
    EXPECT_EQ(server_->totalRequests(), 0);
    EXPECT_EQ(cachedFiles(), 0);
}

TEST_F(ImageDownloadTest, GetDeliversTheBodyOrTheFailure) {
    struct Result {
        bool called = false, ok = false;
        std::string body;
    } page, missing;
    // The callback copies the body into a local, so it can be checked after the call is over. Both
    // requests run at the same time and may finish in either order, so the wait covers the two
    // together.
    Request::get(owner_, server_->root() + "/friends", [&](bool ok, const std::string& body) {
        page = {true, ok, body};
    });
    Request::get(owner_, server_->base() + "/nothing-here", [&](bool ok, const std::string& body) {
        missing = {true, ok, body};
    });
    ASSERT_TRUE(framesUntil([&] { return page.called && missing.called; }));
    EXPECT_TRUE(page.ok);
    EXPECT_NE(page.body.find("\"data\""), std::string::npos);
    EXPECT_FALSE(missing.ok);
}

}  // namespace
