/*
 * Carries one checked call into the JVM and brings the answer back as a native value. The order is
 * env, local frame, class, method id, arguments, call; a failure at one step skips the rest. Once
 * the frame is pushed, control reaches the single pop at the end. Results are copied into native
 * values before that pop, so no Java reference leaves the call.
 */
#include "host/jni/jni_host.h"

#include "host/jni/jni_env.h"
#include "host/jni/jni_strings.h"

namespace host::jni {
namespace {

// Fills one jvalue; strings become local references owned by the call's frame.
bool toJValue(JNIEnv* env, const HostValue& value, jvalue& out) {
    switch (typeOf(value)) {
        case HostType::Boolean:
            out.z = std::get<bool>(value) ? JNI_TRUE : JNI_FALSE;
            return true;
        case HostType::Int:
            out.i = std::get<std::int32_t>(value);
            return true;
        case HostType::Long:
            out.j = std::get<std::int64_t>(value);
            return true;
        case HostType::String:
            out.l = toJavaString(env, std::get<std::string>(value));
            // A null string means the JVM raised an exception, which callStatic clears after it
            // stops converting.
            return out.l != nullptr;
        case HostType::Void:
            break;
    }
    return false;
}

std::optional<HostValue> invoke(JNIEnv* env, jclass cls, jmethodID method, HostType result,
                                const jvalue* args) {
    // Starts as monostate, which is already the right answer for a void method.
    HostValue value;
    switch (result) {
        case HostType::Void:
            env->CallStaticVoidMethodA(cls, method, args);
            break;
        case HostType::Boolean:
            value = env->CallStaticBooleanMethodA(cls, method, args) == JNI_TRUE;
            break;
        case HostType::Int:
            value = static_cast<std::int32_t>(env->CallStaticIntMethodA(cls, method, args));
            break;
        case HostType::Long:
            value = static_cast<std::int64_t>(env->CallStaticLongMethodA(cls, method, args));
            break;
        case HostType::String: {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, args));
            // Reading the string with an exception pending is not allowed, so this leaves the
            // switch and the common check below turns the throw into nullopt. A method that
            // returns null without throwing gives "".
            if (env->ExceptionCheck()) break;
            value = fromJavaString(env, text);
            break;
        }
    }
    if (clearException(env)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<HostValue> JniHost::callStatic(const HostMethod& method, const HostSignature& signature,
                                             const std::vector<HostValue>& args) {
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    // One local frame per call: the class, the argument strings and the
    // result string all go when it is popped.
    const jint capacity = static_cast<jint>(args.size()) + 4;
    // No frame exists when the push fails, so this path must return without reaching the pop.
    if (env->PushLocalFrame(capacity) != JNI_OK) {
        clearException(env);
        return std::nullopt;
    }
    std::optional<HostValue> result;
    jclass cls = findHostClass(env, method.classPath);
    jmethodID id = cls ? env->GetStaticMethodID(cls, method.name.c_str(), method.signature.c_str()) : nullptr;
    // A missing method raises an exception as well as returning null; clearing it keeps it from
    // surfacing in the host caller.
    if (clearException(env)) id = nullptr;
    if (id) {
        std::vector<jvalue> values(args.size() + 1);  // +1: never hand JNI a null array pointer
        bool ready = true;
        // Stops at the first failed conversion, since creating another string with an exception
        // pending is not allowed.
        for (std::size_t i = 0; i < args.size() && ready; ++i) ready = toJValue(env, args[i], values[i]);
        if (ready) {
            result = invoke(env, cls, id, signature.result, values.data());
        } else {
            clearException(env);
        }
    }
    env->PopLocalFrame(nullptr);
    return result;
}

}  // namespace host::jni
