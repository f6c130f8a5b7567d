// Every gallery page built over a copy of the content tree in which pictures
// were removed, replaced by garbage, cut short or swapped for a PNG that once
// made the decoder loop: each page builds, draws frames headless, and every
// damaged picture is reported in one line naming it.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/gallery/gallery.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/skeleton_animation.h"

namespace {

namespace fs = std::filesystem;

// Copies the content tree to a temporary folder, harms twelve pictures in the copy and runs the
// gallery pages over it while SDL's log is captured. SetUp does the copying and damage first, then
// swaps the engine's content root and the log function; TearDown puts both back and deletes the
// copy. The log lines are the evidence: none may repeat within a page, and over all pages each
// damaged file must be named. The source tree comes from GLIMMORA_CONTENT_DIR, or from the
// compiled-in default when that is unset or empty.
fs::path generatedContent() {
    const char* env = std::getenv("GLIMMORA_CONTENT_DIR");
    return env && *env ? fs::path(env) : fs::path(GLIMMORA_DEFAULT_CONTENT_DIR);
}

// Each kind fails at a different depth: no file to open, a file that is no picture at all, a
// picture that starts well but ends too soon, and a PNG that is hard on the decoder itself.
enum class Harm { REMOVE, GARBAGE, TRUNCATE, LOOPING_PNG };
struct Damage {
    // Relative to the content root. The final check looks for its last part only.
    std::string file;
    Harm harm;
};
// Paired by index with the first four particle textures in damagesFor, whose loop bound of 4 must
// stay within this array.
const Harm kHarms[] = {Harm::REMOVE, Harm::GARBAGE, Harm::TRUNCATE, Harm::LOOPING_PNG};

// The texture files the particle descriptions name, in file order, once each.
std::vector<std::string> particleTextures(const fs::path& root) {
    std::vector<fs::path> plists;
    for (const auto& e : fs::directory_iterator(root / "particle"))
        if (e.path().extension() == ".plist") plists.push_back(e.path());
    // A directory is listed in no fixed order; sorting gives the same texture the same harm on
    // each run.
    std::sort(plists.begin(), plists.end());
    std::vector<std::string> names;
    for (const fs::path& p : plists) {
        std::ifstream in(p);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t key = text.find("<key>textureFileName</key>");
        const std::size_t open = text.find("<string>", key);
        const std::size_t close = text.find("</string>", open);
        // A search that starts at npos also returns npos, so a missing key carries through the
        // later finds and one check here covers all three.
        if (key == std::string::npos || open == std::string::npos || close == std::string::npos) continue;
        // 8 is the length of "<string>". With the tag at 100 and a.png as the name, the closing
        // tag is at 113, so substr(108, 5) gives "a.png".
        const std::string file = "particle/" + text.substr(open + 8, close - open - 8);
        // Descriptions may share a texture. Listed twice, it could be removed by one entry and
        // then fail the exists check of the next.
        if (std::find(names.begin(), names.end(), file) == names.end()) names.push_back(file);
    }
    return names;
}

// One picture of each kind of user (board sprites, the background, skeleton
// atlas pages, particle textures) per kind of damage.
std::vector<Damage> damagesFor(const fs::path& root) {
    std::vector<Damage> list = {
        {"textures/new ui/background.png", Harm::REMOVE},
        {"textures/block_cyan.png", Harm::GARBAGE},
        {"textures/item_bomb.png", Harm::TRUNCATE},
        {"textures/block_green.png", Harm::LOOPING_PNG},
        {"spine/Cloud.png", Harm::REMOVE},
        {"spine/Jelly.png", Harm::GARBAGE},
        {"spine/Machine.png", Harm::TRUNCATE},
        {"spine/Heart.png", Harm::LOOPING_PNG},
    };
    const std::vector<std::string> particles = particleTextures(root);
    // Four are needed to make up the twelve entries the test asserts: eight fixed ones and one
    // particle texture per kind of harm.
    EXPECT_GE(particles.size(), 4u);
    for (std::size_t i = 0; i < particles.size() && i < 4; ++i) list.push_back({particles[i], kHarms[i]});
    return list;
}

class DamagedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path source = generatedContent();
        // One known file stands for the whole tree. The skip comes before root_ is set, which is
        // how TearDown can tell that nothing was changed.
        if (!fs::exists(source / "textures/block_cyan.png"))
            GTEST_SKIP() << "no generated content at " << source;
        // The process id keeps test processes that run at the same time out of each other's copy.
        root_ = fs::temp_directory_path() / ("glimmora_damaged_content_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* dir : {"textures", "spine", "particle", "fonts"}) {
            std::error_code ec;
            fs::create_directories(root_ / dir);
            fs::copy(source / dir, root_ / dir, fs::copy_options::recursive, ec);
            ASSERT_FALSE(ec) << dir << ": " << ec.message();
        }
        // Two steps up from this source file lead from tests/app to tests, where the engine's test
        // data lies.
        const fs::path looping = fs::path(__FILE__).parent_path().parent_path() / "engine/data/png-hang" /
                                 "0e0dcfa8e3653df9fcd4cafd4abfcc25de721fee.png";
        // Reads the particle descriptions from the copy, so the copying above has to come first.
        damage_ = damagesFor(root_);
        for (const Damage& d : damage_) {
            const fs::path p = root_ / d.file;
            ASSERT_TRUE(fs::exists(p)) << d.file;
            switch (d.harm) {
                case Harm::REMOVE:
                    fs::remove(p);
                    break;
                case Harm::GARBAGE:
                    std::ofstream(p, std::ios::trunc) << "<html>404 not found</html>";
                    break;
                case Harm::TRUNCATE:
                    // Half the file keeps the header intact, so the fault only shows once the
                    // picture data runs out.
                    fs::resize_file(p, fs::file_size(p) / 2);
                    break;
                case Harm::LOOPING_PNG:
                    // The healthy picture is still there, and copy_file would throw on an existing
                    // target without this option.
                    fs::copy_file(looping, p, fs::copy_options::overwrite_existing);
                    break;
            }
        }
        oldRoot_ = engine::FileUtils::getInstance().getContentRoot();
        engine::FileUtils::getInstance().setContentRoot(root_.string());
        SDL_LogGetOutputFunction(&oldLog_, &oldLogData_);
        // SDL takes a plain function pointer, so the lambda captures nothing and gets the fixture
        // through the user data. SDL calls it with this pointer until TearDown puts the old
        // function back.
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* m) {
                static_cast<DamagedContentTest*>(self)->logged_.emplace_back(m);
            },
            this);
        // Pictures and skeletons that an earlier test loaded from the healthy tree must not be
        // reused here, or the damage would go unseen.
        engine::Director::getInstance()->reset();
        engine::SkeletonAnimation::clearDataCache();
    }
    void TearDown() override {
        if (root_.empty()) return;
        // Caches are emptied before the content root goes back, so that a later test does not meet
        // data read from the damaged copy.
        engine::Director::getInstance()->reset();
        engine::SkeletonAnimation::clearDataCache();
        SDL_LogSetOutputFunction(oldLog_, oldLogData_);
        engine::FileUtils::getInstance().setContentRoot(oldRoot_);
        fs::remove_all(root_);
    }

    fs::path root_;
    std::vector<Damage> damage_;
    std::string oldRoot_;
    std::vector<std::string> logged_;
    SDL_LogOutputFunction oldLog_ = nullptr;
    void* oldLogData_ = nullptr;
};

TEST_F(DamagedContentTest, EveryGalleryPageBuildsAndDrawsAndNamesEachDamagedPicture) {
    engine::Director* director = engine::Director::getInstance();
    const int pages = int(gallery::pageNames().size());
    ASSERT_GE(pages, 4);
    std::vector<std::string> everything;
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(gallery::pageNames()[std::size_t(page)]);
        director->reset();  // each page from a cold cache, as at start-up
        director->setRenderer(engine::Renderer::createOffscreen(500, 900));
        director->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
        // Cleared after the reset, so only lines from building and drawing this page are compared
        // with one another.
        logged_.clear();
        director->runWithScene(gallery::createGalleryScene(page));
        // Two thirds of a second of game time, which also gives pictures first needed after the
        // opening frame a chance to be reported.
        for (int i = 0; i < 20; ++i) director->step(1.0f / 30);
        ASSERT_NE(director->getRunningScene(), nullptr);
        EXPECT_GE(director->getRunningScene()->getChildren().size(), 3u);  // backdrop, page, navigation
        // Compares every pair within this page only. Another page may report the same picture
        // again, since it starts with a cold cache.
        for (std::size_t i = 0; i < logged_.size(); ++i)
            for (std::size_t j = i + 1; j < logged_.size(); ++j)
                EXPECT_NE(logged_[i], logged_[j]) << "reported twice";
        if (gallery::pageNames()[std::size_t(page)].find("content: board") == 0) {
            // Saved outside root_, so the picture outlives TearDown and can be looked at.
            director->saveScreenshot((fs::temp_directory_path() / "glimmora_damaged_board.png").string());
        }
        everything.insert(everything.end(), logged_.begin(), logged_.end());
    }
    // Guards the loop below, which would pass over a short list without complaint.
    ASSERT_EQ(damage_.size(), 12u);
    for (const Damage& d : damage_) {
        const std::string name = fs::path(d.file).filename().string();
        bool named = false;
        for (const std::string& line : everything) named = named || line.find(name) != std::string::npos;
        EXPECT_TRUE(named) << d.file << " was never reported";
    }
}

}  // namespace
