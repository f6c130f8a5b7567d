#include "support/process_reset.h"

#include "audio/audio_manager.h"
#include "base/random.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/director.h"
#include "engine/net/http_client.h"
#include "engine/platform/user_store.h"
#include "engine/render/texture_cache.h"
#include "engine/text/font_cache.h"
#include "host/download/image_sync.h"
#include "host/dynamic_sprite.h"
#include "host/host_call.h"
#include "host/picture_workers.h"
#include "host/social/social_manager.h"
#include "play/ad_pacing.h"
#include "progress/fresh_mirrors.h"
#include "progress/time_helper.h"
#include "shell/sound_notice.h"

namespace testsupport {

void resetProcess() {
    // The scenes go first, while the host and the saves are still there, as
    // at the end of a run (scheduler, actions, listeners and textures too).
    engine::Director::getInstance()->reset();
    // Then no host answers or downloads arrive while the rest goes.
    host::setHostBackend(nullptr);
    engine::HttpClient::getInstance()->cancelAll();
    engine::HttpClient::getInstance()->setTimeoutMs(0);
    kelvogamestore::ImageSync* downloads = kelvogamestore::ImageSync::getInstance();
    DynamicSprite::DynamicSyncHelper* reloads = DynamicSprite::DynamicSyncHelper::getInstance();
    downloads->setWorkerPaused(false);
    reloads->setWorkerPaused(false);
    host::stopPictureWorkers();  // and runs what they posted
    // The texture cache's decoder too (a scene prefetches its pictures): what
    // it decoded is posted, and drained below while everything is still here.
    engine::TextureCache::getInstance()->stopWorker();
    downloads->clear();
    DynamicSprite::skipNextRelease = false;
    SocialManager::refresh();  // forgets the next page (no host to tell)
    SoundNotice::forget();
    AdPacing::instance().reset();

    engine::MainThreadQueue::getInstance().drain();
    engine::AutoreleasePool::drainCurrent();
    engine::FontCache::getInstance().clear();
    engine::UserStore::getInstance().close();  // memory only, every value forgotten

    AudioManager::getInstance()->setPlayback(nullptr);
    TimeHelper::setClock({});
    glimmora::sharedRandom().setSeed(glimmora::Random().seed());
    resetMirrors();
}

}  // namespace testsupport
