#pragma once
// Text and picture downloads made on behalf of a node.
//
// Every request retains its node while it is open and uses it as a liveness
// token: when the answer arrives and nobody but the request holds the node
// (reference count 1), the caller is gone and the answer is dropped without
// calling back. Main thread only.

#include <functional>
#include <string>

namespace engine {
class Node;
class Texture2D;
}  // namespace engine

namespace kelvogamestore {

class Request {
public:
    using TextCallback = std::function<void(bool ok, const std::string& body)>;
    using ImageCallback = std::function<void(bool ok, const std::string& path, engine::Texture2D* texture)>;

    // Fetches url; callback(success, body) unless node is gone by then.
    static void get(engine::Node* node, const std::string& url, TextCallback callback);
    // Delivers the picture at url as a texture cached under its local path:
    // from "downloaded_img/" when the file is there, else downloaded, decoded
    // off the main thread and written there. The texture may be null.
    static void loadImage(engine::Node* node, const std::string& url, ImageCallback callback);

    // MD5 of the address as 32 lowercase hex digits.
    static std::string convertUrlToLocal(const std::string& url);
    // Writable directory + "downloaded_img/" + digest + "." + extension.
    static std::string localPath(const std::string& url, const std::string& extension = "png");
};

}  // namespace kelvogamestore
