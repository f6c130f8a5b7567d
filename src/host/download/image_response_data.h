#pragma once
// One downloaded picture on its way through the decoder worker. It holds the
// HTTP response and the requesting node's reference (taken by
// Request::loadImage); both are released when the record is destroyed, which
// happens on the main thread only.

#include <string>

#include "engine/base/ref.h"
#include "host/download/request.h"

namespace engine {
class HttpResponse;
class Node;
}  // namespace engine

namespace kelvogamestore {

class ImageResponseData : public engine::Ref {
public:
    // Takes over one reference on node (the request's); retains response.
    // path is the full local file path, computed on the main thread.
    static ImageResponseData* create(engine::Node* node, const std::string& url, const std::string& extension,
                                     engine::HttpResponse* response, Request::ImageCallback callback,
                                     const std::string& path);
    ~ImageResponseData() override;

    engine::HttpResponse* response = nullptr;
    Request::ImageCallback callback;
    std::string url;
    std::string extension;
    std::string path;
    engine::Node* node = nullptr;

    // The requester still holds its node (safe to read from the worker).
    bool callerAlive() const;

private:
    ImageResponseData() = default;
};

}  // namespace kelvogamestore
