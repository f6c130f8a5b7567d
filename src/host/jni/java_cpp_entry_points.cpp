// The native methods of the host's answer class. They run on host threads:
// copy the answer into native values, post it to the main thread, return.

#include <jni.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/java_cpp_bridge.h"
#include "host/jni/jni_strings.h"

namespace {

jsize lengthOf(JNIEnv* env, jobjectArray array) { return array ? env->GetArrayLength(array) : 0; }

// Element i as UTF-8 (a null element reads as ""), its local reference
// released right away. False when the JVM raised an exception.
bool copyElement(JNIEnv* env, jobjectArray array, jsize i, std::string& out) {
    auto element = static_cast<jstring>(env->GetObjectArrayElement(array, i));
    if (env->ExceptionCheck()) return false;
    out = host::jni::fromJavaString(env, element);
    env->DeleteLocalRef(element);
    return true;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kelvo_integration_JavaCpp_voidCallback(JNIEnv* /*env*/, jclass /*cls*/,
                                                                       jlong handle) {
    JavaCppBridge::postCallback(handle);
}

// keys[i] pairs with values[i]; arrays of different lengths pair up to the
// shorter one, and a null array counts as empty.
JNIEXPORT void JNICALL Java_com_kelvo_integration_JavaCpp_voidMapCallback(JNIEnv* env, jclass /*cls*/,
                                                                          jlong handle, jobjectArray keys,
                                                                          jobjectArray values) {
    const jsize count = std::min(lengthOf(env, keys), lengthOf(env, values));
    ValueMap map;
    map.reserve(static_cast<std::size_t>(count));
    std::string key;
    std::string value;
    for (jsize i = 0; i < count; ++i) {
        // On an exception (out of memory) the answer is dropped and the
        // exception goes back to the host caller.
        if (!copyElement(env, keys, i, key) || !copyElement(env, values, i, value)) return;
        map[key] = BridgeValue(std::move(value));  // a repeated key keeps the last value
    }
    JavaCppBridge::postMapCallback(handle, std::move(map));
}

JNIEXPORT void JNICALL Java_com_kelvo_integration_JavaCpp_voidVectorCallback(JNIEnv* env, jclass /*cls*/,
                                                                             jlong handle,
                                                                             jobjectArray items) {
    const jsize count = lengthOf(env, items);
    std::vector<std::string> list(static_cast<std::size_t>(count));
    for (jsize i = 0; i < count; ++i) {
        if (!copyElement(env, items, i, list[static_cast<std::size_t>(i)])) return;
    }
    JavaCppBridge::postVectorCallback(handle, std::move(list));
}

}  // extern "C"
