// The host-call facility: signatures, argument checks and the call trace,
// over an in-process host.

#include "host/host_call.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/desktop/desktop_host.h"

namespace {

using host::HostSignature;
using host::HostType;
using host::HostValue;

// Feeds a table of signatures to the parser, then drives calls through the global host entry
// points into handlers defined on an in-process host. A handler is found by class, method and
// signature, and the arguments and the result are checked against that signature. The installed
// backend and the debug switch are process-wide, so the fixture installs a fresh backend before a
// test and resets both after it.
TEST(HostSignature, ParsesTheSupportedTypesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<HostType> params;
        HostType result;
    };
    // Accepted rows list the parameters in order: (JLjava/lang/String;I)V gives Long, String, Int
    // and a Void result. In refused rows the last two columns are fillers. Those rows cover void
    // as a parameter, a missing bracket or result, text after the result, unsupported types and a
    // class name without its semicolon.
    const Case cases[] = {
        {"()V", true, {}, HostType::Void},
        {"(Z)V", true, {HostType::Boolean}, HostType::Void},
        {"()Z", true, {}, HostType::Boolean},
        {"()Ljava/lang/String;", true, {}, HostType::String},
        {"(JLjava/lang/String;I)V", true, {HostType::Long, HostType::String, HostType::Int}, HostType::Void},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
         true,
         {HostType::String, HostType::String, HostType::String, HostType::Long},
         HostType::Void},
        {"", false, {}, HostType::Void},
        {"V", false, {}, HostType::Void},
        {"(V)V", false, {}, HostType::Void},
        {"(I", false, {}, HostType::Void},
        {"(I)", false, {}, HostType::Void},
        {"(I)VV", false, {}, HostType::Void},
        {"(D)V", false, {}, HostType::Void},
        {"(Ljava/lang/Object;)V", false, {}, HostType::Void},
        {"(Ljava/lang/String)V", false, {}, HostType::Void},
        {"([Ljava/lang/String;)V", false, {}, HostType::Void},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HostSignature sig;
        ASSERT_EQ(host::parseSignature(c.text, sig), c.ok);
        // What a refused signature leaves in sig is not part of the contract, so it is not
        // compared.
        if (!c.ok) continue;
        EXPECT_EQ(sig.params, c.params);
        EXPECT_EQ(sig.result, c.result);
    }
}

class HostCall : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = std::make_shared<host::DesktopHost>();
        host::setHostBackend(backend_);
    }
    // Both settings outlive the fixture object, so without this a later test would inherit the
    // backend or the tracing.
    void TearDown() override {
        host::setHostBackend(nullptr);
        host::setHostDebug(false);
    }
    std::shared_ptr<host::DesktopHost> backend_;
};

// The four refused calls differ from the accepted one in a single respect: argument count, type of
// the first argument, method name, then class name. The handler records what it receives, so one
// entry in seen proves that no refused call reached it.
TEST_F(HostCall, CallsOnlyWhatFitsTheSignature) {
    std::vector<std::vector<HostValue>> seen;
    backend_->define("a/B", "m", "(JLjava/lang/String;I)V", [&](const std::vector<HostValue>& args) {
        seen.push_back(args);
        return HostValue{};
    });
    EXPECT_TRUE(host::callStaticVoid("a/B", "m", "(JLjava/lang/String;I)V",
                                     {std::int64_t{5}, std::string("x"), std::int32_t{2}}));
    // Wrong count, wrong type (an int where a long is due), unknown names.
    EXPECT_FALSE(host::callStaticVoid("a/B", "m", "(JLjava/lang/String;I)V", {std::int64_t{5}}));
    EXPECT_FALSE(host::callStaticVoid("a/B", "m", "(JLjava/lang/String;I)V",
                                      {std::int32_t{5}, std::string("x"), std::int32_t{2}}));
    EXPECT_FALSE(host::callStaticVoid("a/B", "n", "(JLjava/lang/String;I)V",
                                      {std::int64_t{5}, std::string("x"), std::int32_t{2}}));
    EXPECT_FALSE(host::callStaticVoid("a/C", "m", "(JLjava/lang/String;I)V",
                                      {std::int64_t{5}, std::string("x"), std::int32_t{2}}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0][1], HostValue{std::string("x")});
}

// The handler is declared to return a boolean but returns the int 1. That is not converted to
// true, and the caller gets nullopt rather than false, so a failed call can be told from a real
// answer.
TEST_F(HostCall, AResultOfTheWrongTypeIsAFailedCall) {
    backend_->define("a/B", "flag", "()Z",
                     [](const std::vector<HostValue>&) { return HostValue{std::int32_t{1}}; });
    EXPECT_EQ(host::callStaticBool("a/B", "flag", "()Z"), std::nullopt);
}

// Removes the backend that SetUp installed. A void call then reports false and a string call gives
// nullopt, which callers can tell from an empty string.
TEST_F(HostCall, WithoutAHostEveryCallIsSkipped) {
    host::setHostBackend(nullptr);
    EXPECT_FALSE(host::callStaticVoid("a/B", "m", "()V"));
    EXPECT_EQ(host::callStaticString("a/B", "s", "()Ljava/lang/String;"), std::nullopt);
}

TEST_F(HostCall, DebugSwitchTracesEveryCall) {
    backend_->define("a/B", "page", "()Ljava/lang/String;",
                     [](const std::vector<HostValue>&) { return HostValue{std::string("http://x/1")}; });
    backend_->define("a/B", "show", "(Z)V", [](const std::vector<HostValue>&) { return HostValue{}; });
    host::setHostDebug(true);
    // Capturing has to start before the first traced call. GetCapturedStderr() ends it and returns
    // the text, which is compared whole: a string result is quoted, a void call shows ok, and the
    // undefined method "gone" still gets a line with its argument.
    testing::internal::CaptureStderr();
    host::callStaticString("a/B", "page", "()Ljava/lang/String;");
    host::callStaticVoid("a/B", "show", "(Z)V", {true});
    host::callStaticVoid("a/B", "gone", "(I)V", {std::int32_t{3}});
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(trace,
              "[host] a/B.page()Ljava/lang/String; -> \"http://x/1\"\n"
              "[host] a/B.show(Z)V true -> ok\n"
              "[host] a/B.gone(I)V 3 skipped: not found or failed\n");
}

}  // namespace
