/*
 * Checks how a C++ object stands in for a Java interface, by calling it through JNI the way Java
 * code would. Each test creates one or more RecordingProxy objects on a shared ProxyProbe, sends
 * calls in with CallFromJava or raw JNI, then reads from the probe what arrived, on which thread,
 * and whether the proxy has been destroyed. The probe outlives the proxies, so lifetime tests can
 * drop both the C++ and the Java references and still ask it. Failures come back as JavaError on
 * the calling side and as lines in the engine log, which is cleared before each test.
 */
#include "platform/java/java_interface_proxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jvm/jvm_test_support.h"
#include "platform/engine/log.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_error.h"
#include "platform/java/jvm.h"
#include "platform/java/local_frame.h"

namespace {

using jvmtest::ProxyProbe;
using jvmtest::RecordingProxy;
using platform::java::JavaError;
using platform::java::JavaInterfaceProxy;
using platform::java::JavaObject;
using platform::java::JavaValue;
using platform::java::Jvm;
using platform::java::LocalFrame;
using platform::java::ThrowIfJavaException;

// Java-side argument values, made without the library's own string conversion.
enum class Arg { None, Empty, Supplementary, True, False, Integer };

// Returns a local reference and may leave a Java exception pending. Null is a valid result here,
// since Arg::None means Java null, so a caller has to check for an exception rather than for null.
jobject MakeArgUnchecked(JNIEnv* env, Arg arg) {
    switch (arg) {
        case Arg::None:
            return nullptr;
        case Arg::Empty:
            return env->NewStringUTF("");
        case Arg::Supplementary: {
            // NewString takes UTF-16 units, so three characters need four: the last one lies above
            // U+FFFF and is a surrogate pair. 0xD83D gives 0x3D << 10 = 0xF400, 0xDE00 adds 0x200,
            // and adding 0x10000 makes U+1F600.
            const jchar units[] = {0x41E, 0x448, 0xD83D, 0xDE00};  // "Ош😀"
            return env->NewString(units, 4);
        }
        case Arg::True:
        case Arg::False: {
            jclass booleanClass = env->FindClass("java/lang/Boolean");
            // Reads the constants Boolean.TRUE and Boolean.FALSE, so nothing is boxed and no
            // constructor is called.
            jfieldID field = env->GetStaticFieldID(booleanClass, arg == Arg::True ? "TRUE" : "FALSE",
                                                   "Ljava/lang/Boolean;");
            return env->GetStaticObjectField(booleanClass, field);
        }
        case Arg::Integer: {
            jclass integerClass = env->FindClass("java/lang/Integer");
            jmethodID valueOf = env->GetStaticMethodID(integerClass, "valueOf", "(I)Ljava/lang/Integer;");
            // Only the type matters to the test that uses this: an Integer is neither null, a
            // string nor a Boolean.
            return env->CallStaticObjectMethod(integerClass, valueOf, 5);
        }
    }
    return nullptr;
}

// Turns a failed creation into a C++ exception at once, because most JNI calls must not be made
// while a Java exception is pending.
jobject MakeArg(JNIEnv* env, Arg arg) {
    jobject value = MakeArgUnchecked(env, arg);
    ThrowIfJavaException(env, "test argument");
    return value;
}

// Calls `method` on the proxy as Java code would; a Java exception comes back as JavaError.
void CallFromJava(const JavaObject& proxy, const char* interfaceName, const char* method,
                  const char* signature, std::vector<Arg> args = {}) {
    JNIEnv* env = Jvm::Get().Env();
    // Holds the class and the argument references made below, so repeated calls from one test do
    // not pile up local references.
    LocalFrame frame(env, 16);
    jclass type = env->FindClass(interfaceName);
    ThrowIfJavaException(env, "test FindClass");
    jmethodID id = env->GetMethodID(type, method, signature);
    ThrowIfJavaException(env, "test GetMethodID");
    std::vector<jvalue> values(args.size());
    // Each value is stored as an object reference, so `signature` may name only reference
    // parameters, and `args` must have as many entries as it has parameters; JNI does not compare
    // the two counts.
    for (size_t i = 0; i < args.size(); ++i) values[i].l = MakeArg(env, args[i]);
    env->CallVoidMethodA(proxy.Get(), id, values.data());
    ThrowIfJavaException(env, std::string("test ") + method);
}

// Reads the native handle out of the Java invocation handler. This works only for a
// java.lang.reflect.Proxy instance, since getInvocationHandler throws IllegalArgumentException for
// any other object; that is why the caller uses a Consumer and not the plugin's callback
// interface.
jlong HandleOf(jobject proxy) {
    JNIEnv* env = Jvm::Get().Env();
    LocalFrame frame(env, 8);
    jclass proxyClass = env->FindClass("java/lang/reflect/Proxy");
    jmethodID getHandler = env->GetStaticMethodID(
        proxyClass, "getInvocationHandler", "(Ljava/lang/Object;)Ljava/lang/reflect/InvocationHandler;");
    jobject handler = env->CallStaticObjectMethod(proxyClass, getHandler, proxy);
    ThrowIfJavaException(env, "getInvocationHandler");
    jfieldID field = env->GetFieldID(env->GetObjectClass(handler), "handle", "J");
    ThrowIfJavaException(env, "handle");
    return env->GetLongField(handler, field);
}

class JavaInterfaceProxyTest : public ::testing::Test {
  protected:
    // Tests search the whole log for a message, so a line left by an earlier test could satisfy
    // them wrongly.
    void SetUp() override { engine::Log::Clear(); }

    std::shared_ptr<ProxyProbe> probe = std::make_shared<ProxyProbe>();
};

// Two proxies write to one probe, so the six calls form a single list in call order, which the
// table below follows entry by entry.
TEST_F(JavaInterfaceProxyTest, InvokeGetsTheMethodNameAndTheArgumentsAsJavaPassedThem) {
    auto callback = JavaInterfaceProxy::Create<RecordingProxy>(jvmtest::kCallbackInterface, probe);
    auto consumer = JavaInterfaceProxy::Create<RecordingProxy>("java.util.function.Consumer", probe);
    // FindClass wants slashes, while Create is given the dotted form of the same name.
    const char* callbackClass = "com/mcpe/mcplugin/McPluginCallback";

    CallFromJava(callback->Object(), callbackClass, "onSuccess", "()V");
    CallFromJava(callback->Object(), callbackClass, "onError", "(Ljava/lang/String;)V", {Arg::Empty});
    CallFromJava(callback->Object(), callbackClass, "onError", "(Ljava/lang/String;)V", {Arg::Supplementary});
    CallFromJava(callback->Object(), callbackClass, "onError", "(Ljava/lang/String;)V", {Arg::None});
    CallFromJava(consumer->Object(), "java/util/function/Consumer", "accept", "(Ljava/lang/Object;)V",
                 {Arg::True});
    CallFromJava(consumer->Object(), "java/util/function/Consumer", "accept", "(Ljava/lang/Object;)V",
                 {Arg::False});

    auto calls = probe->Calls();
    // Stops the test on a wrong count, because the loop indexes `expected` by the number of
    // recorded calls.
    ASSERT_EQ(calls.size(), 6u);
    struct Expected {
        const char* method;
        std::vector<JavaValue> args;
    } expected[] = {
        {"onSuccess", {}},      {"onError", {std::string()}}, {"onError", {std::string("Ош😀")}},
        {"onError", {nullptr}}, {"accept", {true}},           {"accept", {false}},
    };
    // An empty string and Java null must stay distinct: the second call expects std::string(), the
    // fourth nullptr.
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].method, expected[i].method);
        EXPECT_EQ(calls[i].args, expected[i].args);
        // Equal thread ids show that the call ran directly on the caller's thread and was not
        // handed to another.
        EXPECT_EQ(calls[i].thread, std::this_thread::get_id());
    }
}

TEST_F(JavaInterfaceProxyTest, ACallFromAJavaThreadRunsOnThatThread) {
    auto runnable = JavaInterfaceProxy::Create<RecordingProxy>("java.lang.Runnable", probe);
    JNIEnv* env = Jvm::Get().Env();
    LocalFrame frame(env, 8);
    jclass threadClass = env->FindClass("java/lang/Thread");
    jobject thread =
        env->NewObject(threadClass, env->GetMethodID(threadClass, "<init>", "(Ljava/lang/Runnable;)V"),
                       runnable->Object().Get());
    ThrowIfJavaException(env, "new Thread");
    env->CallVoidMethod(thread, env->GetMethodID(threadClass, "start", "()V"));
    ThrowIfJavaException(env, "Thread.start");
    // Waiting for the thread to end guarantees that run() has been recorded before the probe is
    // read.
    env->CallVoidMethod(thread, env->GetMethodID(threadClass, "join", "()V"));
    ThrowIfJavaException(env, "Thread.join");

    auto calls = probe->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "run");
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(JavaInterfaceProxyTest, ExceptionFromInvokeReachesTheJavaCallerAsRuntimeException) {
    // Set before the proxy can be called. Invoke records the call first and then throws, with this
    // text as the method name to match.
    probe->throwOn = "onSuccess";
    auto callback = JavaInterfaceProxy::Create<RecordingProxy>(jvmtest::kCallbackInterface, probe);
    try {
        CallFromJava(callback->Object(), "com/mcpe/mcplugin/McPluginCallback", "onSuccess", "()V");
        ADD_FAILURE() << "no JavaError";
    } catch (const JavaError& error) {
        EXPECT_EQ(error.javaClass(), "java.lang.RuntimeException");
        EXPECT_EQ(error.javaMessage(), "callback failed on purpose");
    }
    // The error must be seen on both sides: by the Java caller as an exception and in the engine
    // log with interface and method name.
    EXPECT_TRUE(jvmtest::LogHas(engine::LogLevel::Error,
                                "Exception in native com.mcpe.mcplugin.McPluginCallback.onSuccess: "
                                "callback failed on purpose"));
}

TEST_F(JavaInterfaceProxyTest, AnArgumentOfAnotherTypeIsRefusedBeforeInvoke) {
    auto consumer = JavaInterfaceProxy::Create<RecordingProxy>("java.util.function.Consumer", probe);
    try {
        CallFromJava(consumer->Object(), "java/util/function/Consumer", "accept", "(Ljava/lang/Object;)V",
                     {Arg::Integer});
        ADD_FAILURE() << "no JavaError";
    } catch (const JavaError& error) {
        EXPECT_EQ(error.javaClass(), "java.lang.RuntimeException");
        // Only the offending class name is required, so the rest of the message may be reworded.
        EXPECT_NE(error.javaMessage().find("java.lang.Integer"), std::string::npos) << error.javaMessage();
    }
    // RecordingProxy records before doing anything else, so an empty list proves that Invoke was
    // not entered.
    EXPECT_TRUE(probe->Calls().empty());
}

// The plugin's callback interface has a compiled forwarder, any other a generated proxy; both answer
// the identity methods in Java and show the interface they implement.
TEST_F(JavaInterfaceProxyTest, IdentityMethodsAnswerInJava) {
    for (const char* interfaceName : {jvmtest::kCallbackInterface, "java.util.function.Consumer"}) {
        SCOPED_TRACE(interfaceName);
        auto callback = JavaInterfaceProxy::Create<RecordingProxy>(interfaceName, probe);
        JNIEnv* env = Jvm::Get().Env();
        LocalFrame frame(env, 8);
        jclass objectClass = env->FindClass("java/lang/Object");
        jobject proxy = callback->Object().Get();
        // The value is not compared; the check is that the call completes without an exception.
        env->CallIntMethod(proxy, env->GetMethodID(objectClass, "hashCode", "()I"));
        ThrowIfJavaException(env, "hashCode");
        jboolean same = env->CallBooleanMethod(
            proxy, env->GetMethodID(objectClass, "equals", "(Ljava/lang/Object;)Z"), proxy);
        ThrowIfJavaException(env, "equals");
        auto text = static_cast<jstring>(
            env->CallObjectMethod(proxy, env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;")));
        ThrowIfJavaException(env, "toString");

        EXPECT_EQ(same, JNI_TRUE);
        ASSERT_NE(text, nullptr);
        const char* chars = env->GetStringUTFChars(text, nullptr);
        // rfind with position 0 can match only at the start, so this is a prefix test, as in
        // "java.util.function.Consumer@native" followed by anything. A failed EXPECT goes on, so
        // the characters are still released below.
        EXPECT_EQ(std::string(chars).rfind(std::string(interfaceName) + "@native", 0), 0u) << chars;
        env->ReleaseStringUTFChars(text, chars);
        // The identity calls must not show up as interface calls in Invoke.
        EXPECT_TRUE(probe->Calls().empty());
    }
}

TEST_F(JavaInterfaceProxyTest, ProxyLivesWhileJavaHoldsItAndALateCallAfterReleaseIsIgnored) {
    auto consumer = JavaInterfaceProxy::Create<RecordingProxy>("java.util.function.Consumer", probe);
    JNIEnv* env = Jvm::Get().Env();
    jobject held = env->NewGlobalRef(consumer->Object().Get());
    // Taken while the proxy is alive, to be used as a stale handle at the end.
    jlong handle = HandleOf(held);
    // javaHeld has to hold its own reference before `held` is deleted, or nothing on this side
    // would keep the Java object once the C++ pointer is gone.
    JavaObject javaHeld = JavaObject::Retain(env, held);
    env->DeleteGlobalRef(held);

    // From here on only the Java reference keeps the proxy; the call after the collection must
    // still be recorded.
    consumer.reset();
    platform::java::CallStaticVoid("java.lang.System", "gc");
    CallFromJava(javaHeld, "java/util/function/Consumer", "accept", "(Ljava/lang/Object;)V", {Arg::True});
    EXPECT_FALSE(probe->Destroyed());
    EXPECT_EQ(probe->Calls().size(), 1u);

    javaHeld.Reset();
    // An assertion, because the handle below counts as stale only once the C++ object is really
    // gone.
    ASSERT_TRUE(probe->CollectUntilDestroyed());

    // What a call through a stale handle would do: nothing, and no freed memory is touched.
    LocalFrame frame(env, 8);
    jclass handlerClass = env->FindClass("addoninstaller/host/NativeInvocationHandler");
    jmethodID nativeInvoke = env->GetStaticMethodID(
        handlerClass, "nativeInvoke", "(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
    // Calls the native entry point directly, since no Java proxy is left to go through.
    jobject result =
        env->CallStaticObjectMethod(handlerClass, nativeInvoke, handle, env->NewStringUTF("accept"), nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(result, nullptr);
    // Still the one call from before the release.
    EXPECT_EQ(probe->Calls().size(), 1u);
    EXPECT_TRUE(jvmtest::LogHasContaining(engine::LogLevel::Warning, "released native proxy"));
}

TEST_F(JavaInterfaceProxyTest, ProxyThatJavaNeverHeldGoesWhenCppLetsGo) {
    auto callback = JavaInterfaceProxy::Create<RecordingProxy>(jvmtest::kCallbackInterface, probe);
    callback.reset();
    // Collection is only a request to the VM, so the probe repeats it and waits instead of
    // checking once.
    EXPECT_TRUE(probe->CollectUntilDestroyed());
}

// The two cases fail differently: String exists but is a class, the other name cannot be found at
// all.
TEST_F(JavaInterfaceProxyTest, CreateForSomethingThatIsNoInterfaceThrowsAndKeepsNothing) {
    struct Case {
        const char* name;
        const char* interfaceName;
        const char* javaClass;
    } cases[] = {
        {"a class", "java.lang.String", "java.lang.IllegalArgumentException"},
        {"missing", "no.such.Listener", "java.lang.NoClassDefFoundError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A probe for each case, as a shared one would still say destroyed from the first case
        // when the second is checked.
        auto caseProbe = std::make_shared<ProxyProbe>();
        try {
            JavaInterfaceProxy::Create<RecordingProxy>(c.interfaceName, caseProbe);
            ADD_FAILURE() << "no JavaError";
        } catch (const JavaError& error) {
            EXPECT_EQ(error.javaClass(), c.javaClass);
        }
        // Checked without a collection: the C++ object must have been built and already destroyed
        // by the time the exception is caught.
        EXPECT_TRUE(caseProbe->Destroyed());
    }
}

}  // namespace
