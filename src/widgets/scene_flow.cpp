/*
 * Keeps two replaceable functions, one that makes the main menu and one that opens the invite
 * panel, and checks that each is set before calling it.
 */
#include "widgets/scene_flow.h"

#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace {
SceneFlow::SceneFactory& mainMenuFactory() {
    // Created on first call, so it is ready however early an installer runs.
    static SceneFlow::SceneFactory f;
    return f;
}
SceneFlow::PanelOpener& invitePanelOpener() {
    static SceneFlow::PanelOpener f;
    return f;
}
}  // namespace

void SceneFlow::setMainMenuFactory(SceneFactory factory) { mainMenuFactory() = std::move(factory); }

engine::Scene* SceneFlow::createMainMenuScene() { return mainMenuFactory() ? mainMenuFactory()() : nullptr; }

bool SceneFlow::goToMainMenu() {
    engine::Scene* menu = createMainMenuScene();
    // Returns before the Director is touched, so the running scene stays.
    if (!menu) return false;
    engine::Director::getInstance()->replaceScene(menu);
    return true;
}

void SceneFlow::setInvitePanelOpener(PanelOpener opener) { invitePanelOpener() = std::move(opener); }

bool SceneFlow::hasInvitePanel() { return bool(invitePanelOpener()); }

void SceneFlow::openInvitePanel(engine::Node* parent) {
    if (invitePanelOpener() && parent) invitePanelOpener()(parent);
}
