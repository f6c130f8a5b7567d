#pragma once
// Decodes the main menu's largest picture (its background) on a thread of
// its own while the platform layer is still opening the window, so that the
// menu's first frame does not wait for it.
//
//   prefetchMenuPictures();   // as early as possible, once the content root is known
//   collectMenuPictures();    // when the menu is built: joins the thread and
//                             // hands the picture to the texture cache
// Both on the main thread. Collecting without a prefetch does nothing; the
// picture is then loaded as any other.

void prefetchMenuPictures();
void collectMenuPictures();
