#include "app/start_scene.h"

#include "app/gallery/gallery.h"

namespace app {

engine::Scene* createStartScene() { return gallery::createGalleryScene(0); }

}  // namespace app
