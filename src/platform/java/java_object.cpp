#include "platform/java/java_object.h"

#include "platform/java/jvm.h"

namespace platform::java {

JavaObject JavaObject::Retain(JNIEnv* env, jobject object) {
    JavaObject result;
    if (object != nullptr) result.ref_ = env->NewGlobalRef(object);
    return result;
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        Reset();
        ref_ = other.ref_;
        other.ref_ = nullptr;
    }
    return *this;
}

void JavaObject::Reset() noexcept {
    if (ref_ == nullptr) return;
    // A global reference exists only once the VM runs, so this never starts one.
    try {
        Jvm::Get().Env()->DeleteGlobalRef(ref_);
    } catch (...) {
        // A thread the VM refuses to attach cannot delete it; the reference stays, nothing else breaks.
    }
    ref_ = nullptr;
}

}  // namespace platform::java
