// How the window's renderer is chosen, and --renderer on the command line.

#include "app/renderer_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using app::GlFacts;
using app::RendererKind;
using app::RendererRequest;

// Runs chooseRenderer and describeChoice over a table of requests and GL facts, which needs no
// display or GPU, then checks how --renderer reaches Options::renderer. In the table AUTO yields
// the GPU for one set of facts; the other AUTO rows each change a single fact and get software. An
// explicit request wins over the facts in both directions.
TEST(RendererChoice, AutoTakesTheGpuOnlyWithHardwareGl) {
    struct Case {
        const char* what;
        RendererRequest request;
        GlFacts facts;
        RendererKind want;
    };
    // Filled by position, so the order matters: GL forced to software, hardware GL on the display,
    // a GL render driver in SDL.
    const GlFacts gpu{false, true, true};
    const Case cases[] = {
        {"hardware GL", RendererRequest::AUTO, gpu, RendererKind::GPU},
        {"no DRI on the display (Xvfb)", RendererRequest::AUTO, {false, false, true}, RendererKind::SOFTWARE},
        {"GL forced to software", RendererRequest::AUTO, {true, true, true}, RendererKind::SOFTWARE},
        {"no GL render driver in SDL", RendererRequest::AUTO, {false, true, false}, RendererKind::SOFTWARE},
        {"gpu asked for on Xvfb", RendererRequest::GPU, {false, false, true}, RendererKind::GPU},
        {"software asked for on a GPU", RendererRequest::SOFTWARE, gpu, RendererKind::SOFTWARE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::chooseRenderer(c.request, c.facts), c.want) << c.what;
        // A starts-with test: the description opens with the name of the chosen kind and may add
        // the reason in brackets.
        EXPECT_EQ(app::describeChoice(c.request, c.facts).rfind(app::rendererKindName(c.want), 0), 0u)
            << c.what;
    }
    EXPECT_EQ(app::describeChoice(RendererRequest::AUTO, {false, false, true}),
              "software (the display offers no hardware GL)");
}

TEST(RendererChoice, TheCommandLineNamesTheRenderer) {
    auto parse = [](std::vector<const char*> args, app::Options& o, std::string& err) {
        args.insert(args.begin(), "glimmora");
        return app::parseCommandLine(int(args.size()), args.data(), o, err);
    };
    // Shared by all the parses below, so each word must overwrite the choice left by the one
    // before.
    app::Options o;
    std::string err;
    ASSERT_TRUE(parse({}, o, err));
    EXPECT_EQ(o.renderer, RendererRequest::AUTO);
    for (const auto& [word, want] :
         {std::pair{"auto", RendererRequest::AUTO}, std::pair{"gpu", RendererRequest::GPU},
          std::pair{"software", RendererRequest::SOFTWARE}}) {
        ASSERT_TRUE(parse({"--renderer", word}, o, err)) << err;
        EXPECT_EQ(o.renderer, want) << word;
    }
    EXPECT_FALSE(parse({"--renderer", "opengl"}, o, err));
    EXPECT_NE(err.find("auto, gpu or software"), std::string::npos) << err;
    EXPECT_FALSE(parse({"--renderer"}, o, err));
    EXPECT_NE(app::usageText().find("--renderer"), std::string::npos);
    EXPECT_NE(app::usageText().find("4096"), std::string::npos);  // the headless cap is stated
}

}  // namespace
