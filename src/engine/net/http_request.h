#pragma once
// One HTTP request: method, address, header lines, body, and the function
// called with the response. Reference counted; the client retains a request
// until its response has been delivered.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static HttpRequest* create();  // autoreleased

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    // Only http:// and https:// addresses are fetched; anything else fails.
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // Body of a POST.
    void setRequestData(const char* data, std::size_t size) { data_.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return data_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // Runs on the main thread, from the client's poll().
    void setResponseCallback(Callback cb) { callback_ = std::move(cb); }
    const Callback& getResponseCallback() const { return callback_; }

private:
    HttpRequest() = default;
    Type type_ = Type::GET;
    std::string url_;
    std::vector<std::string> headers_;
    std::vector<char> data_;
    std::string tag_;
    Callback callback_;
};

}  // namespace engine
