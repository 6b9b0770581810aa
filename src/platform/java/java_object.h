// JavaObject: owns one JNI global reference, so a Java object can be kept across calls and threads.
// Movable, not copyable; the reference is deleted when the owner goes. It never holds a local reference.
#pragma once

#include <jni.h>

namespace platform::java {

class JavaObject {
  public:
    JavaObject() = default;
    // A new global reference to `object` (any kind of reference, or null); the caller keeps its own.
    static JavaObject Retain(JNIEnv* env, jobject object);

    JavaObject(JavaObject&& other) noexcept : ref_(other.ref_) { other.ref_ = nullptr; }
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;
    ~JavaObject() { Reset(); }

    jobject Get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    void Reset() noexcept;

  private:
    jobject ref_ = nullptr;
};

}  // namespace platform::java
