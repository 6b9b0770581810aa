/*
 * Moves a pending Java exception into C++ by reading its class name and message through JNI,
 * logging the combined text and throwing it. ThrowIfJavaException drives this, with
 * CallStringMethod doing the reads and Describe composing the text of what(). A Java call that
 * fails during the reading is cleared and replaced by a fallback, so it doesn't take the place of
 * the original exception.
 */
#include "platform/java/java_error.h"

#include "platform/engine/log.h"
#include "platform/java/java_string.h"

namespace platform::java {
namespace {

std::string Describe(const std::string& javaClass, const std::string& javaMessage, std::string_view context) {
    std::string text = "Java exception " + javaClass;
    if (!javaMessage.empty()) text += ": " + javaMessage;
    text += " (in ";
    text += context;
    text += ")";
    return text;
}

// Calls a no-argument String method on `object`; a failure of the call itself gives `fallback`.
std::string CallStringMethod(JNIEnv* env, jobject object, jclass owner, const char* name,
                             std::string fallback) {
    jmethodID method = env->GetMethodID(owner, name, "()Ljava/lang/String;");
    if (method == nullptr) {
        env->ExceptionClear();
        return fallback;
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(object, method));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return fallback;
    }
    std::string result = FromJavaString(env, text);
    env->DeleteLocalRef(text);
    return result;
}

}  // namespace

// The base class is initialised first, so Describe reads both strings before they are moved into
// the members.
JavaError::JavaError(std::string javaClass, std::string javaMessage, std::string_view context)
    : std::runtime_error(Describe(javaClass, javaMessage, context)),
      javaClass_(std::move(javaClass)),
      javaMessage_(std::move(javaMessage)) {}

void ThrowIfJavaException(JNIEnv* env, std::string_view context) {
    if (!env->ExceptionCheck()) return;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the lookups below, which JNI doesn't allow while an exception is pending.
    env->ExceptionClear();

    std::string javaClass = "unknown";
    std::string javaMessage;
    jclass thrownClass = env->GetObjectClass(thrown);
    jclass classClass = env->FindClass("java/lang/Class");
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    if (classClass != nullptr && throwableClass != nullptr) {
        // A class object is itself an instance of java.lang.Class, so getName is called on
        // `thrownClass`, not on `thrown`.
        javaClass = CallStringMethod(env, thrownClass, classClass, "getName", javaClass);
        javaMessage = CallStringMethod(env, thrown, throwableClass, "getMessage", "");
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(throwableClass);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(thrownClass);
    env->DeleteLocalRef(thrown);

    JavaError error(std::move(javaClass), std::move(javaMessage), context);
    // Logged before the throw, so the error is recorded even if a caller swallows it.
    engine::Log::Error(error.what());
    throw error;
}

}  // namespace platform::java
