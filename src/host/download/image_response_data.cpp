/*
 * Builds the record that carries a finished download to the decoder worker, tying the references
 * on the response and the node to its lifetime.
 */
#include "host/download/image_response_data.h"

#include <utility>

#include "engine/core/node.h"
#include "engine/net/http_response.h"

namespace kelvogamestore {

ImageResponseData* ImageResponseData::create(engine::Node* node, const std::string& url,
                                             const std::string& extension, engine::HttpResponse* response,
                                             Request::ImageCallback callback, const std::string& path) {
    auto* data = new ImageResponseData();
    data->node = node;
    data->url = url;
    data->extension = extension;
    data->path = path;
    data->callback = std::move(callback);
    data->response = response;
    // Only the response is retained, since node arrives already retained; a second retain would
    // keep callerAlive() true after the requester has gone.
    if (response) response->retain();
    data->autorelease();
    return data;
}

ImageResponseData::~ImageResponseData() {
    if (response) response->release();
    if (node) node->release();
}

// The record's own reference accounts for a count of 1.
bool ImageResponseData::callerAlive() const { return !node || node->getReferenceCount() > 1; }

}  // namespace kelvogamestore
