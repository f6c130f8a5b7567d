// Open-licensed faces from Debian font packages, shipped under the names the game opens.
#pragma once

#include "canvas.h"

namespace content {

// Installed file of the face (also used to draw text into textures).
const char* fontSourcePath(Face face);

}  // namespace content
