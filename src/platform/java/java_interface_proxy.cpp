#include "platform/java/java_interface_proxy.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_error.h"
#include "platform/java/java_string.h"
#include "platform/java/jvm.h"
#include "platform/java/local_frame.h"

namespace platform::java {
namespace {

constexpr const char* kHandlerClass = "addoninstaller.host.NativeInvocationHandler";

// Java holds plain numbers, never pointers: a number that is no longer here (a call that arrives after
// the release) finds nothing, instead of freed memory. Numbers are never reused.
struct HandleTable {
    std::mutex mutex;
    // An entry is Java's share of ownership and stays until Unregister takes it out.
    std::unordered_map<jlong, std::shared_ptr<JavaInterfaceProxy>> live;
    jlong next = 1;
};

// Leaked on purpose: proxies still held by Java at exit must not be destroyed during static teardown.
HandleTable& Handles() {
    static auto* table = new HandleTable;
    return *table;
}

jlong Register(std::shared_ptr<JavaInterfaceProxy> proxy) {
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    jlong handle = table.next++;
    table.live.emplace(handle, std::move(proxy));
    return handle;
}

// The returned copy keeps the proxy alive through a call even if its entry is removed meanwhile.
std::shared_ptr<JavaInterfaceProxy> Find(jlong handle) {
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.live.find(handle);
    return it == table.live.end() ? nullptr : it->second;
}

// Handed back so that the proxy, if this was its last owner, is destroyed outside the lock.
std::shared_ptr<JavaInterfaceProxy> Unregister(jlong handle) {
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.live.find(handle);
    // A number may be released twice, once by Bind's failure path and again by the cleaner; the
    // second finds nothing.
    if (it == table.live.end()) return nullptr;
    auto proxy = std::move(it->second);
    table.live.erase(it);
    return proxy;
}

std::string ClassNameOf(JNIEnv* env, jobject object) {
    jclass objectClass = env->GetObjectClass(object);
    jclass classClass = FindJavaClass(env, "java.lang.Class");
    jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    ThrowIfJavaException(env, "Class.getName");
    auto name = static_cast<jstring>(env->CallObjectMethod(objectClass, getName));
    ThrowIfJavaException(env, "Class.getName");
    return FromJavaString(env, name);
}

// Converts the boxed arguments in order and throws on the first unsupported one: an Integer at
// index 1 gives "unsupported argument of type java.lang.Integer at position 1".
std::vector<JavaValue> ToValues(JNIEnv* env, jobjectArray args) {
    std::vector<JavaValue> values;
    // A proxied method without parameters gets a null array, not an empty one.
    if (args == nullptr) return values;
    jclass stringClass = FindJavaClass(env, "java.lang.String");
    jclass booleanClass = FindJavaClass(env, "java.lang.Boolean");
    jmethodID booleanValue = env->GetMethodID(booleanClass, "booleanValue", "()Z");
    ThrowIfJavaException(env, "Boolean.booleanValue");
    jsize count = env->GetArrayLength(args);
    for (jsize i = 0; i < count; ++i) {
        jobject arg = env->GetObjectArrayElement(args, i);
        ThrowIfJavaException(env, "proxy arguments");
        if (arg == nullptr) {
            values.emplace_back(nullptr);
        } else if (env->IsInstanceOf(arg, stringClass)) {
            values.emplace_back(FromJavaString(env, static_cast<jstring>(arg)));
        } else if (env->IsInstanceOf(arg, booleanClass)) {
            jboolean flag = env->CallBooleanMethod(arg, booleanValue);
            ThrowIfJavaException(env, "Boolean.booleanValue");
            values.emplace_back(flag == JNI_TRUE);
        } else {
            throw std::invalid_argument("unsupported argument of type " + ClassNameOf(env, arg) +
                                        " at position " + std::to_string(i));
        }
        // Frees each element's reference in turn, so a long argument list doesn't fill the
        // caller's frame of 16.
        env->DeleteLocalRef(arg);
    }
    return values;
}

// Each step that fails leaves the VM's own error (out of memory) pending, which then reaches the caller.
void ThrowRuntimeException(JNIEnv* env, const std::string& message) {
    env->ExceptionClear();
    jclass runtimeClass = env->FindClass("java/lang/RuntimeException");
    if (runtimeClass == nullptr) return;
    jmethodID init = env->GetMethodID(runtimeClass, "<init>", "(Ljava/lang/String;)V");
    if (init == nullptr) return;
    // ToJavaString could throw a JavaError here, outside NativeInvoke's try block, so the string
    // is made with plain JNI calls.
    std::u16string text16 = Utf8ToUtf16(message);
    jstring text =
        env->NewString(reinterpret_cast<const jchar*>(text16.data()), static_cast<jsize>(text16.size()));
    if (text == nullptr) return;
    auto error = static_cast<jthrowable>(env->NewObject(runtimeClass, init, text));
    if (error != nullptr) env->Throw(error);
}

// Invoke has no result, so null goes back to Java whatever the method. C++ exceptions are reduced
// to text inside the inner block and raised as a Java exception only after it ends.
jobject JNICALL NativeInvoke(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
    std::string failure;
    std::string logLine;
    {
        // Released before a Java exception is raised: the proxy's destructor may need JNI.
        std::shared_ptr<JavaInterfaceProxy> target = Find(handle);
        std::string name;
        try {
            name = FromJavaString(env, method);
            if (target == nullptr) {
                engine::Log::Warning("Java called " + name + " on a released native proxy; ignored");
                return nullptr;
            }
            LocalFrame frame(env, 16);
            std::vector<JavaValue> values = ToValues(env, args);
            target->Invoke(name, values);
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "unknown C++ exception";
        }
        if (!failure.empty()) {
            // Built while `target` is still held, as the interface name lives inside the proxy.
            logLine = "Exception in native " + (target ? target->InterfaceName() : std::string("proxy")) +
                      "." + name + ": " + failure;
        }
    }
    if (!failure.empty()) {
        engine::Log::Error(logLine);
        ThrowRuntimeException(env, failure);
    }
    return nullptr;
}

void JNICALL NativeRelease(JNIEnv*, jclass, jlong handle) {
    try {
        // The returned pointer is dropped at the end of this statement, after the table lock is
        // released, so a destructor that runs here can use the table without deadlock.
        Unregister(handle);
    } catch (...) {
        // A destructor that throws is a bug of its own; it must still not unwind into the cleaner.
    }
}

void RegisterNativesOnce(JNIEnv* env) {
    static std::once_flag once;
    // If registration throws, call_once leaves the flag unset and the next Bind tries again.
    std::call_once(once, [env] {
        LocalFrame frame(env, 4);
        jclass handlerClass = FindJavaClass(env, kHandlerClass, "RegisterNatives NativeInvocationHandler");
        // Names and signatures must match the native methods declared in the Java handler; J is
        // the jlong handle.
        JNINativeMethod methods[] = {
            {const_cast<char*>("nativeInvoke"),
             const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
             reinterpret_cast<void*>(&NativeInvoke)},
            {const_cast<char*>("nativeRelease"), const_cast<char*>("(J)V"),
             reinterpret_cast<void*>(&NativeRelease)},
        };
        env->RegisterNatives(handlerClass, methods, 2);
        ThrowIfJavaException(env, "RegisterNatives NativeInvocationHandler");
    });
}

}  // namespace

void JavaInterfaceProxy::WarmUp() {
    JNIEnv* env = Jvm::Get().Env();
    RegisterNativesOnce(env);
    LocalFrame frame(env, 4);
    const char* context = "warming up the callback handler";
    jclass handlerClass = FindJavaClass(env, kHandlerClass, context);
    jmethodID init = env->GetMethodID(handlerClass, "<init>", "(J)V");
    ThrowIfJavaException(env, context);
    // Handles start at 1: when the cleaner releases this one, it finds nothing.
    env->NewObject(handlerClass, init, jlong{0});
    ThrowIfJavaException(env, context);
}

namespace {

// A java.lang.reflect.Proxy of `interfaceClass` over `handler`.
jobject MakeProxy(JNIEnv* env, jclass interfaceClass, jobject handler, const std::string& context) {
    jclass classClass = FindJavaClass(env, "java.lang.Class", context);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    ThrowIfJavaException(env, context);
    jobject loader = env->CallObjectMethod(interfaceClass, getLoader);
    ThrowIfJavaException(env, context);
    jobjectArray interfaces = env->NewObjectArray(1, classClass, interfaceClass);
    ThrowIfJavaException(env, context);
    jclass proxyClass = FindJavaClass(env, "java.lang.reflect.Proxy", context);
    jmethodID newProxy = env->GetStaticMethodID(proxyClass, "newProxyInstance",
                                                "(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/"
                                                "reflect/InvocationHandler;)Ljava/lang/Object;");
    ThrowIfJavaException(env, context);
    jobject object = env->CallStaticObjectMethod(proxyClass, newProxy, loader, interfaces, handler);
    ThrowIfJavaException(env, context);
    return object;
}

}  // namespace

std::shared_ptr<void> JavaInterfaceProxy::Bind(std::shared_ptr<JavaInterfaceProxy> proxy) {
    JNIEnv* env = Jvm::Get().Env();
    RegisterNativesOnce(env);
    LocalFrame frame(env, 16);
    std::string context = "proxy for " + proxy->interfaceName_;
    jclass interfaceClass = FindJavaClass(env, proxy->interfaceName_, context);
    jlong handle = Register(proxy);
    try {
        jclass handlerClass = FindJavaClass(env, kHandlerClass, context);
        jmethodID init = env->GetMethodID(handlerClass, "<init>", "(J)V");
        ThrowIfJavaException(env, context);
        jobject handler = env->NewObject(handlerClass, init, handle);
        ThrowIfJavaException(env, context);
        // A compiled forwarder where the handler has one for the interface: a proxy's class is
        // generated at its first use, which costs that caller milliseconds.
        jmethodID forwarderFor = env->GetStaticMethodID(
            handlerClass, "forwarderFor",
            "(Ljava/lang/String;Laddoninstaller/host/NativeInvocationHandler;)Ljava/lang/Object;");
        ThrowIfJavaException(env, context);
        jobject object = env->CallStaticObjectMethod(handlerClass, forwarderFor,
                                                     ToJavaString(env, proxy->interfaceName_), handler);
        ThrowIfJavaException(env, context);
        if (object == nullptr) object = MakeProxy(env, interfaceClass, handler, context);
        proxy->object_ = JavaObject::Retain(env, object);
    } catch (...) {
        // The handler, if made, is garbage now; its cleaner will find the number gone.
        Unregister(handle);
        throw;
    }
    // C++ owners share this: while any is left the Java proxy is held, after that only Java holds it.
    JavaInterfaceProxy* raw = proxy.get();
    return std::shared_ptr<void>(static_cast<void*>(raw), [owned = std::move(proxy)](void*) mutable {
        owned->object_.Reset();
        owned.reset();
    });
}

}  // namespace platform::java
