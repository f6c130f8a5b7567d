#pragma once
// The program's first scene: the engine gallery with --gallery (a developer
// tool), otherwise the game through its application object, with
// --mode-select followed by the mode-selection scene.

#include "app/command_line.h"

namespace engine {
class Scene;
}

namespace app {

// Makes the game's application object unless the gallery was asked for.
// Call once, before the engine is set up.
void prepareApplication(const Options& options);

// Runs the first scene on the director (its renderer attached). False when
// nothing could be started.
bool startFirstScene(const Options& options);

// The gallery scene alone (tests and tools).
engine::Scene* createGalleryStartScene(int galleryPage = 0);

}  // namespace app
