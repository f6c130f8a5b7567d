#pragma once
// The application object the platform layer drives: one per process. A game
// derives from it and fills in the three hooks; the platform layer (the
// desktop loop, or a phone host through the library's start hook) calls
// launch() once, enterBackground() / enterForeground() as the program is
// hidden and shown again, and runFrame() for every frame of its loop.
//
// Lifetime: the object is made and owned by the platform layer; it must
// outlive the frame loop. While it exists getInstance() returns it.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Bits per channel the GL context is asked for.
struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null.
    static Application* getInstance();

    // The context attributes the view should be made with.
    virtual GLContextAttrs initGLContextAttrs() { return {}; }
    // Set up the view and run the first scene. False: nothing could start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Platform layer entry points. launch() runs the launch hook once and
    // returns its answer (later calls return the first answer). The
    // background and foreground hooks run once per change of state;
    // repeated events in the same direction are ignored.
    bool launch();
    void enterBackground();
    void enterForeground();
    bool isLaunched() const { return launched_; }
    bool isInBackground() const { return background_; }

    // One frame of the platform loop with the measured time since the last
    // one. Nothing runs while the frame loop is stopped; the first frame
    // after a return to the foreground is stepped with dt = 0, so no timer
    // jumps by the time spent away.
    void runFrame(float measuredDt);

    // Told of every change: true on entering the background, false on the
    // return. Called after the application's own hook. A listener may remove
    // itself (or others) while being called.
    void addLifecycleListener(const std::string& key, std::function<void(bool background)> fn);
    void removeLifecycleListener(const std::string& key);

private:
    void notify(bool background);

    bool launched_ = false;
    bool launchResult_ = false;
    bool background_ = false;
    bool skipNextDelta_ = false;
    std::vector<std::pair<std::string, std::function<void(bool)>>> listeners_;
};

}  // namespace engine
