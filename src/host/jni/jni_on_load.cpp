// Entry hook the JVM runs when the host loads this library.

#include <jni.h>

#include <memory>

#include "host/host_backend.h"
#include "host/jni/jni_env.h"
#include "host/jni/jni_host.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    if (!host::jni::captureVm(vm)) return JNI_ERR;
    host::setHostBackend(std::make_shared<host::jni::JniHost>());
    return JNI_VERSION_1_6;
}
