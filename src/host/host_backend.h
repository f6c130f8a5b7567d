#pragma once
// The backend that carries host calls: the JNI host inside a JVM process,
// or the desktop host with its in-process services. Exactly one is
// installed at a time; with none, every host call is skipped.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_value.h"

namespace host {

// Which static host method to call: class path with slashes
// ("com/kelvo/social/AdmobBridge"), method name and JNI signature.
struct HostMethod {
    std::string classPath;
    std::string name;
    std::string signature;
};

class HostBackend {
public:
    virtual ~HostBackend() = default;

    // Looks the method up now and calls it with args, which already match
    // the parsed signature. nullopt when the class or method cannot be found
    // or the host method failed (threw); otherwise its result (monostate
    // for V). Must leave no host references behind.
    virtual std::optional<HostValue> callStatic(const HostMethod& method, const HostSignature& signature,
                                                const std::vector<HostValue>& args) = 0;
};

// Installs the backend for all later calls (nullptr removes it). Thread-safe;
// a call already running keeps the backend it started with alive.
void setHostBackend(std::shared_ptr<HostBackend> backend);
std::shared_ptr<HostBackend> getHostBackend();

}  // namespace host
