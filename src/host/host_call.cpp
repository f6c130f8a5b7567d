/*
 * Checks a static host call before and after handing it to the backend. Each call parses the
 * signature, compares the arguments with it, takes its own reference to the current backend, runs
 * the call and tests the type of the answer. The typed helpers go through the generic form and
 * only unpack its result. The shared state is the backend pointer, guarded by a mutex, and an
 * atomic debug flag.
 */
#include "host/host_call.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace host {
namespace {

std::mutex g_backendMutex;
std::shared_ptr<HostBackend> g_backend;
std::atomic<bool> g_debug{false};

// Types must match exactly, with no widening: a 32-bit 5 passed for a J parameter is refused. The
// count is compared first, which keeps sig.params[i] in range below.
bool argumentsMatch(const HostSignature& sig, const std::vector<HostValue>& args) {
    if (sig.params.size() != args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (typeOf(args[i]) != sig.params[i]) return false;
    }
    return true;
}

void trace(const std::string& classPath, const std::string& name, const std::string& signature,
           const std::vector<HostValue>& args, const char* outcome, const std::optional<HostValue>& result) {
    std::string line = "[host] " + classPath + "." + name + signature;
    for (std::size_t i = 0; i < args.size(); ++i) line += (i == 0 ? " " : ", ") + describe(args[i]);
    line += " ";
    line += outcome;
    // A call to a/B.c with signature (I)Z, argument 42 and answer true prints "[host] a/B.c(I)Z 42
    // -> true". A void success ends in "-> ok".
    if (result) line += typeOf(*result) == HostType::Void ? " ok" : " " + describe(*result);
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void setHostBackend(std::shared_ptr<HostBackend> backend) {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
}

std::shared_ptr<HostBackend> getHostBackend() {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    return g_backend;
}

std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                    const std::string& signature, std::vector<HostValue> args) {
    const bool debug = g_debug.load(std::memory_order_relaxed);
    HostSignature sig;
    if (!parseSignature(signature, sig) || !argumentsMatch(sig, args)) {
        if (debug) trace(classPath, name, signature, args, "skipped: arguments do not fit the signature", {});
        return std::nullopt;
    }
    // The mutex is held only while the pointer is copied, so a host method that calls back into
    // this code does not deadlock. The copy also keeps the backend alive if another one is
    // installed during the call.
    std::shared_ptr<HostBackend> backend = getHostBackend();
    if (!backend) {
        if (debug) trace(classPath, name, signature, args, "skipped: no host", {});
        return std::nullopt;
    }
    std::optional<HostValue> result = backend->callStatic({classPath, name, signature}, sig, args);
    // A backend answering with the wrong type counts as a failed call.
    if (result && typeOf(*result) != sig.result) result.reset();
    if (debug)
        trace(classPath, name, signature, args, result ? "->" : "skipped: not found or failed", result);
    return result;
}

bool callStaticVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                    std::vector<HostValue> args) {
    return callStatic(classPath, name, signature, std::move(args)).has_value();
}

std::optional<bool> callStaticBool(const std::string& classPath, const std::string& name,
                                   const std::string& signature, std::vector<HostValue> args) {
    auto result = callStatic(classPath, name, signature, std::move(args));
    if (!result || typeOf(*result) != HostType::Boolean) return std::nullopt;
    return std::get<bool>(*result);
}

std::optional<std::string> callStaticString(const std::string& classPath, const std::string& name,
                                            const std::string& signature, std::vector<HostValue> args) {
    auto result = callStatic(classPath, name, signature, std::move(args));
    if (!result || typeOf(*result) != HostType::String) return std::nullopt;
    return std::get<std::string>(std::move(*result));
}

void setHostDebug(bool on) { g_debug.store(on, std::memory_order_relaxed); }
bool isHostDebug() { return g_debug.load(std::memory_order_relaxed); }

}  // namespace host
