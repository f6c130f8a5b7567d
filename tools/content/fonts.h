// Open-licensed faces from Debian font packages, shipped under the names the game opens.
#pragma once

#include <string>

#include "canvas.h"

namespace content {

// Installed file of the face (also used to draw text into textures).
const char* fontSourcePath(Face face);
// The bytes shipped for the face (the installed file, respaced where the face needs it);
// empty when the file is missing.
std::string fontBytes(Face face);

}  // namespace content
