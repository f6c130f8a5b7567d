#include "app/start_scene.h"

#include "app/gallery/gallery.h"

namespace app {

engine::Scene* createStartScene(int galleryPage) { return gallery::createGalleryScene(galleryPage); }

}  // namespace app
