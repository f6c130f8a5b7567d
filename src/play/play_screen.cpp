#include "play/play_screen.h"

#include "base/random.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

TimeHelper* PlayScreen::adStopwatch = nullptr;
int PlayScreen::gameOversSinceAd = 0;
std::function<engine::Scene*()> PlayScreen::mainMenuScene;
std::function<engine::Node*()> PlayScreen::noLifePopUp;
std::function<engine::Node*(std::function<void()>)> PlayScreen::invitePanel;

engine::Scene* PlayScreen::createScene(Mode mode) {
    engine::Scene* scene = engine::Scene::create();
    PlayScreen* layer = PlayScreen::create(mode);
    layer->setName(LAYER_NAME);
    scene->addChild(layer);
    return scene;
}

PlayScreen* PlayScreen::create(Mode mode) {
    auto* layer = new PlayScreen(mode);
    layer->initPlay();
    layer->autorelease();
    return layer;
}

PlayScreen* PlayScreen::findRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<PlayScreen*>(scene->getChildByName(LAYER_NAME));
}

PlayScreen::PlayScreen(Mode m) : mode(m) {}

PlayScreen::~PlayScreen() = default;

bool PlayScreen::initPlay() { return engine::Layer::init(); }

bool PlayScreen::isUserControlling() { return false; }

MapPoint::Type PlayScreen::randomType() {
    if (mode != SHOWER) return MapPoint::BLOCK;
    if (glimmora::randInt(1, 1000) <= 49) return static_cast<MapPoint::Type>(glimmora::randInt(2, 9));
    return MapPoint::BLOCK;
}

void PlayScreen::onKeyPressed(engine::KeyCode, engine::Event*) {}

void PlayScreen::onKeyReleased(engine::KeyCode, engine::Event*) {}
