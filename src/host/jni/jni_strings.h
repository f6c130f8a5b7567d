#pragma once
// Host strings to and from native UTF-8, through UTF-16 (the JNI "UTF"
// functions use modified UTF-8, which differs for characters outside the
// basic plane and for U+0000).

#include <jni.h>

#include <string>
#include <string_view>

namespace host::jni {

// A new local reference, or nullptr (with an exception pending) when the
// JVM is out of memory.
jstring toJavaString(JNIEnv* env, std::string_view utf8);

// UTF-8 copy of a host string; a null reference reads as "".
std::string fromJavaString(JNIEnv* env, jstring text);

}  // namespace host::jni
