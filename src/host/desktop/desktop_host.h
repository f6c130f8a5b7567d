#pragma once
// A host backend without a JVM: static "host methods" are functions
// registered in-process under the same class path, name and signature the
// JNI host would resolve. A call to anything not registered is skipped.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "host/host_backend.h"

namespace host {

class DesktopHost : public HostBackend {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;

    // Registers (or replaces) a method. Its result must have the
    // signature's result type (monostate for V).
    void define(const std::string& classPath, const std::string& name, const std::string& signature,
                Method method);
    bool isDefined(const std::string& classPath, const std::string& name, const std::string& signature) const;

    std::optional<HostValue> callStatic(const HostMethod& method, const HostSignature& signature,
                                        const std::vector<HostValue>& args) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::map<Key, Method> methods_;
};

}  // namespace host
