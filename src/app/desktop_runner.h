#pragma once
// Sets the engine up from the options and runs the frame loop, in a window
// or headless. Returns the process exit code.

#include "app/command_line.h"

namespace app {

int runDesktop(const Options& options);

}  // namespace app
