#pragma once
// The JVM this library was loaded into, and a JNIEnv for the calling thread.
//
// JNI_OnLoad captures the JVM and keeps a global reference to the class
// loader of the host's answer class: threads that native code starts itself
// only see the system class loader through FindClass, so host classes are
// loaded through that application loader instead.

#include <jni.h>

#include <string>

namespace host::jni {

// Called from JNI_OnLoad: remembers vm and takes the application class
// loader from the loading thread. False when the VM offers no JNI 1.6 env.
bool captureVm(JavaVM* vm);

// The captured VM, or nullptr outside a JVM process.
JavaVM* javaVm();

// The env of the calling thread, attaching it (as a daemon-less native
// thread, detached again when the thread ends) when needed. nullptr when no
// VM was captured or attaching failed.
JNIEnv* currentEnv();

// Loads a host class by slash path ("com/kelvo/social/AdmobBridge") through
// the application class loader. Returns a local reference or nullptr with
// no exception left pending.
jclass findHostClass(JNIEnv* env, const std::string& classPath);

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env);

}  // namespace host::jni
