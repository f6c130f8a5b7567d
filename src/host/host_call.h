#pragma once
// Calls static host methods by class path, method name and JNI signature.
//
// The method is looked up at the time of each call; when the class or method
// is missing, the arguments do not match the signature, or the host method
// throws, nothing is called (or the call is abandoned) and nothing is
// reported: the helpers return false or nullopt and the caller moves on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_backend.h"
#include "host/host_value.h"

namespace host {

// Generic form: the result (monostate for V) or nullopt when skipped.
std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                    const std::string& signature, std::vector<HostValue> args = {});

// True when the method was found and returned normally.
bool callStaticVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                    std::vector<HostValue> args = {});
std::optional<bool> callStaticBool(const std::string& classPath, const std::string& name,
                                   const std::string& signature, std::vector<HostValue> args = {});
std::optional<std::string> callStaticString(const std::string& classPath, const std::string& name,
                                            const std::string& signature, std::vector<HostValue> args = {});

// The desktop program's --debug-host switch: print every host call, with its
// arguments and outcome, as one line on stderr.
void setHostDebug(bool on);
bool isHostDebug();

}  // namespace host
