// The Debian package cpack makes from this build: what it depends on and
// what it holds, as dpkg-deb reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/run_command.h"
#include "platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Builds the Debian package with cpack into a temporary directory, finds the .deb there, then asks
// dpkg-deb for its control fields and for its file list. Each step needs the result of the one
// before it, so a failed step stops the test through ASSERT, while the checks of single fields and
// paths use EXPECT and report all their misses in one run.
TEST(DebianPackage, DependsOnTheRuntimeLibrariesAndHoldsTheGame) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // cpack looks for its configuration in the current directory, hence the cd. With -B the
    // package lands in the temporary directory, so an older .deb in the build tree cannot be
    // picked up.
    const CommandResult made =
        runCommand("cd " + shellQuoted(GLIMMORA_BUILD_DIR) + " && " + shellQuoted(GLIMMORA_CPACK) +
                       " -G DEB -B " + shellQuoted(dir.path() + "/out"),
                   dir.path());
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    std::string deb;
    for (const auto& e : fs::directory_iterator(dir.path() + "/out"))
        if (e.path().extension() == ".deb") deb = e.path().string();
    ASSERT_FALSE(deb.empty()) << made.out;

    const CommandResult info = runCommand("dpkg-deb --info " + shellQuoted(deb), dir.path());
    ASSERT_EQ(info.status, 0) << info.err;
    auto field = [&](const std::string& name) {
        // dpkg-deb indents control fields by one space. Matching from the line break on keeps
        // "Depends" from being found inside "Pre-Depends".
        const std::size_t at = info.out.find("\n " + name + ": ");
        if (at == std::string::npos) return std::string();
        // The 4 counts the line break and space before the name and the colon and space after it.
        const std::size_t from = at + name.size() + 4;
        return info.out.substr(from, info.out.find('\n', from) - from);
    };
    EXPECT_EQ(field("Package"), "glimmora");
    EXPECT_EQ(field("Section"), "games");
    const std::string depends = field("Depends");
    // SDL2_mixer and SDL2_image are opened with dlopen: dpkg-shlibdeps cannot see them.
    for (const char* lib : {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0",
                            "libsdl2-image-2.0-0", "libspng0", "libsqlite3-0"})
        EXPECT_NE(depends.find(lib), std::string::npos) << lib << " missing from: " << depends;
    // libcurl is only needed for the friends service.
    EXPECT_EQ(depends.find("libcurl"), std::string::npos) << depends;
    EXPECT_NE(field("Recommends").find("libcurl4"), std::string::npos) << info.out;

    const CommandResult contents = runCommand("dpkg-deb --contents " + shellQuoted(deb), dir.path());
    ASSERT_EQ(contents.status, 0) << contents.err;
    // The leading space and the closing line break pin the whole path, so a longer path with the
    // same start or end does not count.
    for (const char* path :
         {" ./usr/bin/glimmora\n", " ./usr/share/glimmora/content/textures/menu/background.png\n",
          " ./usr/share/glimmora/content/fonts/COOKIES.TTF\n",
          " ./usr/share/applications/org.glimmora.Glimmora.desktop\n",
          " ./usr/share/metainfo/org.glimmora.Glimmora.metainfo.xml\n",
          " ./usr/share/icons/hicolor/48x48/apps/glimmora.png\n",
          " ./usr/share/icons/hicolor/256x256/apps/glimmora.png\n"})
        EXPECT_NE(contents.out.find(path), std::string::npos) << path;
    // Nothing of the build tree or of the developer tools goes in.
    EXPECT_EQ(contents.out.find("friends-server"), std::string::npos);
    EXPECT_EQ(contents.out.find("glimmora-content"), std::string::npos);
}

}  // namespace
