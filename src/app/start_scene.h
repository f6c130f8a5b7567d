#pragma once
// The first scene the program runs.

namespace engine {
class Scene;
}

namespace app {

// Until the game's menu exists this is the engine gallery.
engine::Scene* createStartScene(int galleryPage = 0);

}  // namespace app
