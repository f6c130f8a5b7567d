#pragma once
// The host backend inside a JVM: each call loads the class through the
// application class loader, looks the static method up by name and
// signature, converts the arguments, calls it and clears any exception it
// threw (a throwing host method is a skipped call). Every local reference
// made for a call is released before it returns.

#include "host/host_backend.h"

namespace host::jni {

class JniHost : public HostBackend {
public:
    std::optional<HostValue> callStatic(const HostMethod& method, const HostSignature& signature,
                                        const std::vector<HostValue>& args) override;
};

}  // namespace host::jni
