/*
 * Turns platform events into application hooks and director steps. Flags filter out repeated
 * launch and visibility events, and the return to the foreground leaves a mark that the next
 * stepped frame consumes.
 */
#include "engine/core/application.h"

#include <cstdio>

#include "engine/core/director.h"

namespace engine {
namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance) std::fprintf(stderr, "engine: a second Application replaces the first; make only one\n");
    g_instance = this;
}

Application::~Application() {
    // Destroying an application that was already replaced leaves the newer one registered.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

bool Application::launch() {
    if (launched_) return launchResult_;
    // Set before the hook runs, so a nested launch() returns false instead of starting again.
    launched_ = true;
    launchResult_ = applicationDidFinishLaunching();
    return launchResult_;
}

void Application::enterBackground() {
    if (background_) return;
    // Changed before the hook and listeners run, so they see the new state and a nested call is
    // ignored.
    background_ = true;
    applicationDidEnterBackground();
    notify(true);
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    skipNextDelta_ = true;
    applicationWillEnterForeground();
    notify(false);
}

void Application::runFrame(float measuredDt) {
    Director* d = Director::getInstance();
    // Returning here keeps skipNextDelta_ set, so the zero step goes to the first frame that
    // really runs.
    if (!d->isAnimating()) return;
    float dt = measuredDt;
    if (skipNextDelta_) {
        skipNextDelta_ = false;
        dt = 0;
    }
    d->step(dt);
}

void Application::addLifecycleListener(const std::string& key, std::function<void(bool)> fn) {
    for (auto& entry : listeners_) {
        if (entry.first == key) {
            entry.second = std::move(fn);
            return;
        }
    }
    listeners_.emplace_back(key, std::move(fn));
}

void Application::removeLifecycleListener(const std::string& key) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->first == key) {
            listeners_.erase(it);
            return;
        }
    }
}

void Application::notify(bool background) {
    // A copy: listeners may add or remove listeners while they run.
    const auto listeners = listeners_;
    for (const auto& [key, fn] : listeners) {
        // A listener removed by an earlier one is skipped, and one added meanwhile waits for the
        // next change. A key registered again during the loop still gets its old function this
        // time.
        bool stillThere = false;
        for (const auto& entry : listeners_) stillThere |= entry.first == key;
        if (stillThere && fn) fn(background);
    }
}

}  // namespace engine
