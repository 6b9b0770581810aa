// JavaError: a Java exception that a JNI call left pending, turned into a C++ exception and logged.
// Every JNI call that can throw is followed by ThrowIfJavaException; no JNI call is ever made while an
// exception is pending, and a Java exception is never left pending on the way out of C++.
#pragma once

#include <jni.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::java {

class JavaError : public std::runtime_error {
  public:
    // `context` names the call that raised it, as "Class.method".
    JavaError(std::string javaClass, std::string javaMessage, std::string_view context);

    // The exception's class, dotted ("java.lang.IllegalStateException").
    const std::string& javaClass() const noexcept { return javaClass_; }
    // Its getMessage(); empty when that is null.
    const std::string& javaMessage() const noexcept { return javaMessage_; }

  private:
    std::string javaClass_;
    std::string javaMessage_;
};

// If an exception is pending: takes it, clears it, writes "Java exception CLASS: MESSAGE (in CONTEXT)"
// to the error log and throws it as a JavaError.
void ThrowIfJavaException(JNIEnv* env, std::string_view context);

}  // namespace platform::java
