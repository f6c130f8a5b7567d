/*
 * Fetches text and pictures over HTTP on behalf of a node and answers through a callback. Both
 * entry points retain the node first, and each way out must give that reference back exactly once,
 * whether or not the callback runs. loadImage prefers the file on disk; otherwise it downloads and
 * hands the answer to ImageSync, whose record then owns the reference. A refused address is
 * answered through the main-thread queue, not from inside the call.
 */
#include "host/download/request.h"

#include <cstdio>
#include <utility>

#include "engine/base/main_thread_queue.h"
#include "engine/core/node.h"
#include "engine/files/file_utils.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "host/download/image_response_data.h"
#include "host/download/image_sync.h"
#include "host/download/md5.h"
#include "host/download/picture_size.h"
#include "host/download/web_address.h"

namespace kelvogamestore {
namespace {

const char* const kFormHeader = "Content-Type:application/x-www-form-urlencoded; charset=utf-8";

// Must be asked before releaseNode(), while the request's own reference still accounts for one. A
// null node counts as alive, so requests made without a node are still answered.
bool callerAlive(engine::Node* node) { return !node || node->getReferenceCount() > 1; }
void releaseNode(engine::Node* node) {
    if (node) node->release();
}

engine::HttpRequest* makeGet(const std::string& url) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setHeaders({kFormHeader});
    return request;
}

}  // namespace

// The same address gives the same name each time, which is how a later request finds both the file
// and the cached texture.
std::string Request::convertUrlToLocal(const std::string& url) { return md5Hex(url); }

std::string Request::localPath(const std::string& url, const std::string& extension) {
    std::string root = engine::FileUtils::getInstance().getWritablePath();
    // An empty root stays empty; adding a slash to it would turn the relative path into one at the
    // file system's root.
    if (!root.empty() && root.back() != '/') root += '/';
    return root + ImageSync::LOCAL_DIRECTORY + convertUrlToLocal(url) + "." + extension;
}

void Request::get(engine::Node* node, const std::string& url, TextCallback callback) {
    if (node) node->retain();
    if (!isWebAddress(url)) {
        // Refused before any transfer; answered like a failed request.
        engine::MainThreadQueue::getInstance().post([node, callback = std::move(callback)] {
            if (callerAlive(node) && callback) callback(false, std::string());
            releaseNode(node);
        });
        return;
    }
    engine::HttpRequest* request = makeGet(url);
    request->setResponseCallback(
        [node, callback = std::move(callback)](engine::HttpClient*, engine::HttpResponse* response) {
            const bool ok = response && response->isSucceed();
            std::string body = response ? response->getResponseDataString() : std::string();
            // The body is passed on even when ok is false, so a callback has to test ok before
            // using it.
            if (callerAlive(node) && callback) callback(ok, body);
            releaseNode(node);
        });
    engine::HttpClient::getInstance()->sendImmediate(request);
}

void Request::loadImage(engine::Node* node, const std::string& url, ImageCallback callback) {
    const std::string extension = "png";
    // Worked out before the address is checked, because a refusal reports the path too.
    const std::string path = localPath(url, extension);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (node) node->retain();

    if (!isWebAddress(url)) {
        engine::MainThreadQueue::getInstance().post([node, path, callback = std::move(callback)] {
            if (callerAlive(node) && callback) callback(false, path, nullptr);
            releaseNode(node);
        });
        return;
    }

    // A cached file larger than any picture written now (an older copy) is
    // not decoded whole: it is downloaded again and shrunk.
    if (engine::FileUtils::getInstance().isFileExist(path) && !cache->getTextureForKey(path) &&
        pictureFileTooLarge(path.c_str(), kAvatarSide)) {
        // With the file gone, the next test fails and the request goes on to the download. A
        // 600x400 file is removed, a 256x256 one is kept.
        std::remove(path.c_str());
    }
    if (engine::FileUtils::getInstance().isFileExist(path)) {
        // addCache() does not look for duplicates, so a picture whose texture is already loaded is
        // not added again. The entry lets ImageSync::clear() find the texture later.
        if (!cache->getTextureForKey(path)) ImageSync::getInstance()->addCache(path);
        cache->addImageAsync(path, [node, path, callback = std::move(callback)](engine::Texture2D* texture) {
            if (!texture) {
                // A cached file that no longer decodes is dropped, so the next
                // request downloads the picture again.
                std::remove(path.c_str());
            }
            if (callerAlive(node) && callback) callback(texture != nullptr, path, texture);
            releaseNode(node);
        });
        return;
    }

    engine::HttpRequest* request = makeGet(url);
    // Failed answers go to put() as well: the worker gets no picture from them and the completion
    // reports false, unless the file has appeared under path in the meantime.
    request->setResponseCallback([node, url, extension, path, callback = std::move(callback)](
                                     engine::HttpClient*, engine::HttpResponse* response) {
        // The caller left during the transfer, so nothing is decoded or written for it.
        if (!callerAlive(node)) {
            releaseNode(node);
            return;
        }
        // The record takes over the node's reference.
        ImageSync::getInstance()->put(
            ImageResponseData::create(node, url, extension, response, callback, path));
    });
    engine::HttpClient::getInstance()->sendImmediate(request);
}

}  // namespace kelvogamestore
