#pragma once
// Where the game keeps its store: "glimmora.sqlite" in the writable directory.
// Header-only so the store library itself stays free of the engine proper;
// callers link the engine, which provides FileUtils.

#include <string>

#include "engine/files/file_utils.h"

namespace engine {

inline constexpr const char* kUserStoreFileName = "glimmora.sqlite";

inline std::string defaultUserStorePath() {
    return FileUtils::getInstance().getWritablePath() + kUserStoreFileName;
}

}  // namespace engine
