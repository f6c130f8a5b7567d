#pragma once
// Sends a friend invitation the way the game does (through the host bridge)
// and runs the main-thread queue until its answer comes back.

#include <cstdint>
#include <optional>
#include <string>

#include "host/drain_until.h"
#include "host/host_call.h"
#include "host/host_classes.h"
#include "host/java_cpp_bridge.h"

namespace testing_support {

// The answer, or nothing when none came before the drain's deadline.
inline std::optional<ValueMap> inviteFriends(const std::string& ids, int count) {
    ValueMap answer;
    bool answered = false;
    const auto handle = JavaCppBridge::put([&](const ValueMap& map) {
        answer = map;
        answered = true;
    });
    host::callStaticVoid(host::kFacebookBridge, "inviteFriendsJNI", "(JLjava/lang/String;I)V",
                         {handle, ids, std::int32_t{count}});
    if (!drainUntil([&] { return answered; })) return std::nullopt;
    return answer;
}

}  // namespace testing_support
