/*
 * Converts strings by explicit length in both directions, so an embedded U+0000 does not end the
 * text early.
 */
#include "host/jni/jni_strings.h"

#include "host/utf.h"

namespace host::jni {

jstring toJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    // JNI's string functions do not accept a null reference, so it is answered before they are
    // reached.
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

}  // namespace host::jni
