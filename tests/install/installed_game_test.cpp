// The game as `cmake --install` lays it out (staged with DESTDIR under a
// temporary folder, as the package is): every file where a Linux desktop
// looks for it, and the installed binary drawing its menu from the
// installed content with no --content.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/image.h"
#include "install/run_command.h"
#include "platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kAppId = "org.glimmora.Glimmora";
const int kIconSizes[] = {48, 64, 128, 256};

// The value of key= in a desktop entry, or "".
std::string desktopValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// How many different colours a coarse grid of the picture holds (0 when unreadable).
int coarseColours(const std::string& png) {
    engine::Image image;
    if (!image.initWithImageFile(png)) return 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.getHeight(); y += 16)
        for (int x = 0; x < image.getWidth(); x += 16) {
            const std::uint8_t* p = image.getData() + (std::size_t(y) * image.getWidth() + x) * 4;
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    return int(colours.size());
}

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        stage = dir.path() + "/stage";
        prefix = stage + "/usr";
        const CommandResult r =
            runCommand("DESTDIR=" + shellQuoted(stage) + " " + shellQuoted(GLIMMORA_CMAKE) + " --install " +
                           shellQuoted(GLIMMORA_BUILD_DIR) + " --prefix /usr",
                       dir.path());
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        content = prefix + "/share/glimmora/content";
    }

    // The installed game, headless, on a data folder of its own, no --content.
    CommandResult runGame(const std::string& screenshot) {
        return runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                              shellQuoted(prefix + "/bin/glimmora") + " --headless --frames 30 --data-dir " +
                              shellQuoted(dir.path() + "/data") +
                              (screenshot.empty() ? "" : " --screenshot " + shellQuoted(screenshot)),
                          dir.path());
    }

    TempDir dir;
    std::string stage, prefix, content;
};

TEST_F(InstalledGame, PutsEachFileWhereTheDesktopLooks) {
    std::vector<std::string> expected = {
        "bin/glimmora",
        "share/glimmora/content/textures/menu/background.png",
        "share/glimmora/content/fonts/COOKIES.TTF",
        "share/glimmora/content/audio/music/menu.mp3",
        std::string("share/applications/") + kAppId + ".desktop",
        std::string("share/metainfo/") + kAppId + ".metainfo.xml",
    };
    for (int size : kIconSizes)
        expected.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                           "/apps/glimmora.png");
    for (const std::string& file : expected) EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    EXPECT_NE(fs::status(prefix + "/bin/glimmora").permissions() & fs::perms::owner_exec, fs::perms::none);
    // Each icon is drawn at the size its folder names.
    for (int size : kIconSizes) {
        engine::Image icon;
        const std::string side = std::to_string(size);
        ASSERT_TRUE(icon.initWithImageFile(prefix + "/share/icons/hicolor/" + side + "x" + side +
                                           "/apps/glimmora.png"));
        EXPECT_EQ(icon.getWidth(), size);
        EXPECT_EQ(icon.getHeight(), size);
    }
}

TEST_F(InstalledGame, CopiesTheWholeGeneratedContentAndNothingForTheDesktop) {
    const fs::path built = fs::path(GLIMMORA_BUILD_DIR) / "content";
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(built)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = e.path().lexically_relative(built);
        if (*rel.begin() == "desktop") continue;
        ++files;
        const fs::path there = fs::path(content) / rel;
        ASSERT_TRUE(fs::is_regular_file(there)) << rel;
        EXPECT_EQ(fs::file_size(there), e.file_size()) << rel;
    }
    EXPECT_GT(files, 100);
    EXPECT_FALSE(fs::exists(content + "/desktop"));  // icons go to the icon theme instead
}

TEST_F(InstalledGame, DesktopEntryAndMetadataNameWhatIsInstalled) {
    const std::string entryPath = prefix + "/share/applications/" + kAppId + ".desktop";
    const std::string entry = readWhole(entryPath);
    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/" + desktopValue(entry, "Exec")));
    const std::string icon = desktopValue(entry, "Icon");
    ASSERT_FALSE(icon.empty());
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        EXPECT_TRUE(fs::is_regular_file(prefix + "/share/icons/hicolor/" + side + "x" + side + "/apps/" +
                                        icon + ".png"))
            << icon << " at " << size;
    }
    // The tools a distribution checks them with (desktop-file-utils, appstream).
    if (std::system("command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null") != 0)
        GTEST_SKIP() << "desktop-file-validate or appstreamcli missing (deps/debian.txt installs them)";
    CommandResult r = runCommand("desktop-file-validate " + shellQuoted(entryPath), dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // validate-tree also checks that the metadata's desktop entry is installed beside it.
    r = runCommand("appstreamcli validate-tree --no-net " + shellQuoted(prefix), dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(InstalledGame, DrawsItsMenuFromTheInstalledContentWithoutContentFlag) {
    const std::string shot = dir.path() + "/menu.png";
    CommandResult r = runGame(shot);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no picture, font or sound missing
    EXPECT_GE(coarseColours(shot), 40) << "the menu came out blank";

    // The build tree's content is still there; a picture taken from the
    // installed tree shows which one the program reads.
    fs::remove(content + "/textures/menu/background.png");
    r = runGame("");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(content + "/textures/menu/background.png"), std::string::npos) << r.err;
}

TEST_F(InstalledGame, ContentFlagStillWins) {
    fs::remove(content + "/textures/menu/background.png");
    const std::string shot = dir.path() + "/menu.png";
    const CommandResult r = runCommand(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shellQuoted(prefix + "/bin/glimmora") +
            " --headless --frames 5 --data-dir " + shellQuoted(dir.path() + "/data") + " --content " +
            shellQuoted(std::string(GLIMMORA_BUILD_DIR) + "/content") + " --screenshot " + shellQuoted(shot),
        dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

}  // namespace
