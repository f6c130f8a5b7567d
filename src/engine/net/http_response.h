#pragma once
// The outcome of one request. Success means the transfer completed and the
// status was 2xx; a failed response still carries the status (0 when no
// answer came) and whatever body arrived. Retains its request.

#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class HttpRequest;

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    bool isSucceed() const { return succeed_; }
    long getResponseCode() const { return code_; }
    const std::vector<char>* getResponseData() const { return &body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    // Why it failed, in words; empty on success.
    const std::string& getErrorBuffer() const { return error_; }

    // Filled in by the client.
    void setSucceed(bool ok) { succeed_ = ok; }
    void setResponseCode(long code) { code_ = code; }
    std::vector<char>& body() { return body_; }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    HttpRequest* request_;
    bool succeed_ = false;
    long code_ = 0;
    std::vector<char> body_;
    std::string error_;
};

}  // namespace engine
