#pragma once
// Decodes the main menu's largest picture (its background) on a thread of
// its own while the platform layer is still opening the window, so that the
// menu's first frame does not wait for it.
//
//   MenuPicturePrefetch prefetch;   // once the content root is known; starts the thread
//   ...
//   collectMenuPictures();          // when the menu is built: joins the thread and
//                                   // hands the picture to the texture cache
//
// The object owns its thread and joins it when it goes, so any way out of
// the program (an error before the menu, a run that never shows it) ends
// with the thread joined. Main thread only; one at a time. Collecting with
// no prefetch alive does nothing; the picture is then loaded as any other.

#include <thread>

namespace engine {
class Image;
}

class MenuPicturePrefetch {
public:
    MenuPicturePrefetch();
    ~MenuPicturePrefetch();
    MenuPicturePrefetch(const MenuPicturePrefetch&) = delete;
    MenuPicturePrefetch& operator=(const MenuPicturePrefetch&) = delete;

    // Joins the thread; a picture decoded and not yet cached goes to the cache.
    void collect();

private:
    std::thread worker_;
    engine::Image* image_ = nullptr;  // owned until collected
    bool decoded_ = false;
};

// Collects from the prefetch alive, if any.
void collectMenuPictures();
