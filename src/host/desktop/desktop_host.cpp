/*
 * Keeps functions in a map keyed by class path, name and signature and runs the matching one when
 * a static host call arrives. One mutex guards the map, and it is free again before the function
 * runs.
 */
#include "host/desktop/desktop_host.h"

namespace host {

void DesktopHost::define(const std::string& classPath, const std::string& name, const std::string& signature,
                         Method method) {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_[Key{classPath, name, signature}] = std::move(method);
}

bool DesktopHost::isDefined(const std::string& classPath, const std::string& name,
                            const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looks at the key alone, so an entry holding an empty function counts as defined although
    // callStatic answers it with nullopt.
    return methods_.count(Key{classPath, name, signature}) > 0;
}

std::optional<HostValue> DesktopHost::callStatic(const HostMethod& method, const HostSignature& /*signature*/,
                                                 const std::vector<HostValue>& args) {
    Method target;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = methods_.find(Key{method.classPath, method.name, method.signature});
        if (it == methods_.end() || !it->second) return std::nullopt;
        target = it->second;  // run unlocked: a method may call the host itself
    }
    return target(args);
}

}  // namespace host
