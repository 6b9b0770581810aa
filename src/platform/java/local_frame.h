// LocalFrame: a scope for JNI local references. A native thread with no Java frame frees its locals only
// when it detaches, so every call from C++ runs inside one of these; it frees them all when it ends.
// Never return a local reference made inside the frame past its end.
#pragma once

#include <jni.h>

#include <stdexcept>

#include "platform/java/java_error.h"

namespace platform::java {

class LocalFrame {
  public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != JNI_OK) {
            ThrowIfJavaException(env_, "PushLocalFrame");
            throw std::runtime_error("PushLocalFrame failed without a Java exception");
        }
    }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

  private:
    JNIEnv* env_;
};

}  // namespace platform::java
