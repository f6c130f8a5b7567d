/*
 * Splits start-up into two calls linked by the engine's application singleton: the first skips
 * making it for the gallery, and the second shows the gallery whenever it is missing.
 */
#include "app/start_scene.h"

#include "app/gallery/gallery.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "play/play_screen.h"
#include "shell/game_app.h"
#include "shell/library_start.h"

namespace app {

void prepareApplication(const Options& o) {
    if (o.gallery) return;
    glimmora_start(nullptr);
}

bool startFirstScene(const Options& o) {
    engine::Director* d = engine::Director::getInstance();
    engine::Application* application = engine::Application::getInstance();
    if (o.gallery || !application) {
        engine::Scene* s = createGalleryStartScene(o.galleryPage);
        if (!s) return false;
        d->runWithScene(s);
        return true;
    }
    if (!application->launch()) return false;
    if (o.modeSelect) GameApp::runModeScene();
    // Comes after launch(), since it replaces a scene already started; with modeSelect set as
    // well, this request is made last. A playMode of 0 asks for no play scene.
    if (o.playMode != 0) d->replaceScene(PlayScreen::createScene(static_cast<PlayScreen::Mode>(o.playMode)));
    return true;
}

engine::Scene* createGalleryStartScene(int galleryPage) { return gallery::createGalleryScene(galleryPage); }

}  // namespace app
