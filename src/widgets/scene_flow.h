#pragma once
// Ways between the game's scenes that lower folders may take without
// including the folders that build those scenes. The application shell
// installs them at start; the play scene and the panels call them.
//
//   SceneFlow::goToMainMenu();                 // from a panel's menu button
//   SceneFlow::openInvitePanel(layer);         // from an invite button
//
// An uninstalled way does nothing (goToMainMenu returns false), so a test
// that builds a scene alone needs no shell. Main thread only.

#include <functional>

namespace engine {
class Node;
class Scene;
}  // namespace engine

class SceneFlow {
public:
    using SceneFactory = std::function<engine::Scene*()>;
    using PanelOpener = std::function<void(engine::Node* parent)>;

    // The main-menu scene factory (autoreleased scenes); empty uninstalls.
    static void setMainMenuFactory(SceneFactory factory);
    // A new main-menu scene, or null when none is installed.
    static engine::Scene* createMainMenuScene();
    // Replaces the running scene with a new main menu, without transition.
    // The caller saves what it saves on leaving first. False when no menu is
    // installed (nothing changes then).
    static bool goToMainMenu();

    // Opens the friend-invite panel as a child of parent; empty uninstalls.
    static void setInvitePanelOpener(PanelOpener opener);
    static bool hasInvitePanel();
    static void openInvitePanel(engine::Node* parent);
};
