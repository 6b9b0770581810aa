// Conversion between UTF-8 std::string and java.lang.String. JNI's own "UTF" functions speak modified
// UTF-8, which mangles characters outside the BMP and NUL, so these go through UTF-16 instead.
// Invalid UTF-8 and unpaired surrogates become U+FFFD; neither function leaves an exception pending.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace platform::java {

// A new local reference; throws JavaError when the JVM cannot allocate it.
jstring ToJavaString(JNIEnv* env, std::string_view utf8);

// A null reference gives the empty string.
std::string FromJavaString(JNIEnv* env, jstring text);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace platform::java
