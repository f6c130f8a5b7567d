// One PNG showing every texture with its name, for looking at the art in one go.
#pragma once

#include <string>
#include <vector>

#include "job.h"

namespace content {

bool writeContactSheet(const std::vector<TexturePlan>& textures, const std::string& file);

}  // namespace content
