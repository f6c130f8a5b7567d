/*
 * Both workers stop before the drain, because one still running could post more work after the
 * queue was emptied.
 */
#include "host/picture_workers.h"

#include "engine/base/main_thread_queue.h"
#include "host/download/image_sync.h"
#include "host/dynamic_sprite.h"

namespace host {

void stopPictureWorkers() {
    kelvogamestore::ImageSync::getInstance()->stopWorker();
    DynamicSprite::DynamicSyncHelper::getInstance()->stopWorker();
    engine::MainThreadQueue::getInstance().drain();
}

}  // namespace host
