/*
 * Holds the process-wide JVM pointer and class loader, and hands out a usable env and host classes
 * to whichever thread asks. captureVm has to run first: before it, currentEnv returns nullptr.
 * Class lookup goes through the stored loader when there is one and through FindClass otherwise.
 * Each lookup clears the exceptions it causes, because most JNI functions must not be called while
 * one is pending.
 */
#include "host/jni/jni_env.h"

#include <atomic>
#include <mutex>

#include "host/host_classes.h"
#include "host/jni/jni_strings.h"

namespace host::jni {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_loaderMutex;
jobject g_loader = nullptr;       // global reference, kept for the life of the process
jmethodID g_loadClass = nullptr;  // ClassLoader.loadClass(String)

// Detaches a thread that this library attached, when the thread ends.
struct AttachedThread {
    // Stays null until currentEnv attaches the thread, so the destructor detaches nothing
    // otherwise.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

jobject applicationLoader(JNIEnv* env) {
    jobject loader = nullptr;
    jclass anchor = env->FindClass(kJavaCppClass);
    // A failed FindClass leaves an exception pending, which has to go before the fallback below
    // makes further JNI calls.
    if (clearException(env) || !anchor) anchor = nullptr;
    if (anchor) {
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader =
            classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                       : nullptr;
        if (getLoader) loader = env->CallObjectMethod(anchor, getLoader);
        if (clearException(env)) loader = nullptr;
        env->DeleteLocalRef(classClass);
        env->DeleteLocalRef(anchor);
    }
    if (!loader) {
        // No answer class visible (or loaded by the boot loader): fall back to
        // the system loader, which still finds classes on the class path.
        jclass loaderClass = env->FindClass("java/lang/ClassLoader");
        jmethodID system = loaderClass ? env->GetStaticMethodID(loaderClass, "getSystemClassLoader",
                                                                "()Ljava/lang/ClassLoader;")
                                       : nullptr;
        if (system) loader = env->CallStaticObjectMethod(loaderClass, system);
        if (clearException(env)) loader = nullptr;
        env->DeleteLocalRef(loaderClass);
    }
    return loader;
}

}  // namespace

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool captureVm(JavaVM* vm) {
    JNIEnv* env = nullptr;
    // GetEnv does not attach, so this succeeds only on a thread the JVM already knows, as the one
    // running JNI_OnLoad is.
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return false;
    g_vm.store(vm, std::memory_order_release);

    jobject loader = applicationLoader(env);
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
    clearException(env);
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    // The loader and its method are stored together or not at all. Without them findHostClass uses
    // plain FindClass, and the capture still counts as successful.
    if (loader && loadClass) {
        if (g_loader) env->DeleteGlobalRef(g_loader);
        // The local reference is valid only on this thread and until the native call returns;
        // other threads need a global one.
        g_loader = env->NewGlobalRef(loader);
        g_loadClass = loadClass;
    }
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(loaderClass);
    return true;
}

JavaVM* javaVm() { return g_vm.load(std::memory_order_acquire); }

JNIEnv* currentEnv() {
    JavaVM* vm = javaVm();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // Threads that are already attached leave here, so a thread owned by the JVM never gets the
    // detaching object below.
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    // Constructed the first time a thread gets this far, and destroyed when that thread ends.
    thread_local AttachedThread attached;
    attached.vm = vm;
    return env;
}

jclass findHostClass(JNIEnv* env, const std::string& classPath) {
    jobject loader;
    jmethodID loadClass;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        loader = g_loader;
        loadClass = g_loadClass;
    }
    if (!loader) {
        jclass cls = env->FindClass(classPath.c_str());
        if (clearException(env)) return nullptr;
        return cls;
    }
    // loadClass expects dots where FindClass takes slashes: com/kelvo/social/AdmobBridge becomes
    // com.kelvo.social.AdmobBridge.
    std::string dotted = classPath;
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    jstring name = toJavaString(env, dotted);
    if (!name) {
        clearException(env);
        return nullptr;
    }
    jobject cls = env->CallObjectMethod(loader, loadClass, name);
    env->DeleteLocalRef(name);
    if (clearException(env)) return nullptr;
    return static_cast<jclass>(cls);
}

}  // namespace host::jni
