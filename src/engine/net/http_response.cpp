/*
 * Holds one reference on the request, when there is one, for the response's whole life; new
 * requests start out autoreleased.
 */
#include "engine/net/http_response.h"

#include "engine/net/http_request.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

}  // namespace engine
