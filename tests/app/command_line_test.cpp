// The desktop program's command line, and a headless run of it.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop_runner.h"
#include "app/gallery/gallery.h"
#include "engine/render/image.h"

namespace {

// Parses args as a program would receive them. The vector is taken by value, so adding the program
// name in front leaves the caller's list alone.
bool parse(std::vector<const char*> args, app::Options& o, std::string& err) {
    args.insert(args.begin(), "glimmora");
    return app::parseCommandLine(int(args.size()), args.data(), o, err);
}

TEST(CommandLine, DefaultsAreAWindowOf480By640) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(parse({}, o, err));
    EXPECT_EQ(o.windowWidth, 480);
    EXPECT_EQ(o.windowHeight, 640);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.fullscreen);
    // Stands for no frame count given; the option itself refuses -1, so the two cannot be
    // confused.
    EXPECT_EQ(o.frames, -1);
    EXPECT_FALSE(o.seed.has_value());
}

TEST(CommandLine, EveryOptionIsRead) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(parse(
        {"--window", "800x600", "--fullscreen",         "--headless", "--frames", "12",        "--screenshot",
         "a.png",    "--seed",  "18446744073709551615", "--data-dir", "/tmp/d",   "--content", "/tmp/c",
         "--script", "s.txt",   "--gallery-page",       "5",          "--help",   "--version"},
        o, err))
        << err;
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.fullscreen && o.headless && o.help && o.version);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "a.png");
    // This is 2^64 - 1, the largest unsigned 64-bit value; reading the seed through a signed or
    // floating type would lose it.
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.contentDir, "/tmp/c");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.galleryPage, 5);
}

TEST(CommandLine, BadInputIsRefusedWithAReason) {
    // Covers missing values, a size lacking its height, a zero or oversized width, a third
    // dimension, negative numbers, text in place of a number, trailing letters after digits, and
    // an unknown option.
    const std::vector<std::vector<const char*>> bad = {
        {"--window"},       {"--window", "480"}, {"--window", "0x640"},     {"--window", "480x640x2"},
        {"--frames", "-1"}, {"--frames", "ten"}, {"--seed", "-3"},          {"--seed", "12abc"},
        {"--screenshot"},   {"--nonsense"},      {"--window", "99999x100"}, {"--gallery-page", "-1"},
    };
    for (const auto& args : bad) {
        // Fresh options and an empty message for each row, so a reason left by an earlier row
        // cannot satisfy the check below.
        app::Options o;
        std::string err;
        EXPECT_FALSE(parse(args, o, err)) << args[0];
        EXPECT_FALSE(err.empty());
    }
}

TEST(HeadlessRun, DrawsTheGalleryAndSavesAScreenshotOfTheWindowSize) {
    const auto dir = std::filesystem::temp_directory_path() / "glimmora_app_test";
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    // A picture left by an earlier run would let the size checks pass even if this run saved
    // nothing.
    std::filesystem::remove(shot);
    app::Options o;
    o.headless = true;
    // A fixed count makes the run end by itself.
    o.frames = 5;
    o.windowWidth = 300;
    o.windowHeight = 400;
    o.screenshot = shot;
    o.dataDir = (dir / "data").string();
    EXPECT_EQ(app::runDesktop(o), 0);
    auto* img = new engine::Image();
    ASSERT_TRUE(img->initWithImageFile(shot));
    // Width and height differ from each other and from the 480 x 640 default, so swapped or
    // ignored dimensions would be noticed.
    EXPECT_EQ(img->getWidth(), 300);
    EXPECT_EQ(img->getHeight(), 400);
    // The image is reference counted, so it is given up with release rather than delete.
    img->release();
    EXPECT_GE(gallery::pageNames().size(), 4u);

    // The test never creates this folder. The other options are those of the run that just
    // succeeded, so the changed path alone accounts for the exit code of 1.
    o.screenshot = (dir / "missing-folder" / "x.png").string();
    EXPECT_EQ(app::runDesktop(o), 1);  // a screenshot that cannot be written is a failure
}

}  // namespace
