/*
 * Turns the command line into options, answers help and version requests on the spot, and
 * otherwise prepares the application before handing the run to the desktop loop, whose result
 * becomes the exit code.
 */
#include <cstdio>

#include "app/command_line.h"
#include "app/desktop_runner.h"
#include "app/start_scene.h"

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "glimmora: %s\n%s", error.c_str(), app::usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("glimmora " GLIMMORA_VERSION_TEXT);
        return 0;
    }
    app::prepareApplication(options);
    return app::runDesktop(options);
}
