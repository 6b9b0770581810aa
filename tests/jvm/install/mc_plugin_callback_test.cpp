// The callback proxy, called from Java through the interface the plugin sees.
#include "install/mc_plugin_callback.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jvm/jvm_test_support.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_error.h"
#include "platform/java/java_string.h"
#include "platform/java/jvm.h"
#include "platform/java/local_frame.h"

namespace {

using platform::java::JavaInterfaceProxy;

// Calls the interface method on the Java proxy, as the plugin would; nullopt passes a null message.
void CallFromJava(const McPluginCallback& callback, const std::string& method,
                  const std::optional<std::string>& message = std::nullopt) {
    // A JNIEnv belongs to one thread, so it is fetched on each call; one test calls this from a
    // second thread.
    JNIEnv* env = platform::java::Jvm::Get().Env();
    // Opened before the first local reference, so the class and the string are released on return,
    // also when an exception leaves the function.
    platform::java::LocalFrame frame(env, 8);
    jclass type = platform::java::FindJavaClass(env, McPluginCallback::kInterfaceName);
    if (method == "onSuccess") {
        jmethodID id = env->GetMethodID(type, "onSuccess", "()V");
        // A failed lookup leaves a Java exception pending, and it has to be dealt with before the
        // next JNI call.
        platform::java::ThrowIfJavaException(env, "onSuccess");
        env->CallVoidMethod(callback.Object().Get(), id);
    } else {
        jmethodID id = env->GetMethodID(type, "onError", "(Ljava/lang/String;)V");
        platform::java::ThrowIfJavaException(env, "onError");
        // A missing message becomes a Java null, which is not the same call as an empty string.
        jstring text = message ? platform::java::ToJavaString(env, *message) : nullptr;
        env->CallVoidMethod(callback.Object().Get(), id, text);
    }
    // Turns whatever the proxy threw into Java back into a C++ exception for the test.
    platform::java::ThrowIfJavaException(env, method);
}

// `threads` gets one entry for a success or an error alike, in order of arrival. There is no lock,
// so calls must not overlap.
struct Seen {
    int successes = 0;
    std::vector<std::string> errors;
    std::vector<std::thread::id> threads;
};

// The callbacks keep a reference to `seen`, which must outlive the proxy; the tests declare it
// first for that reason.
std::shared_ptr<McPluginCallback> Recording(Seen& seen) {
    auto callback = JavaInterfaceProxy::Create<McPluginCallback>();
    callback->OnOperationSuccess = [&seen] {
        ++seen.successes;
        seen.threads.push_back(std::this_thread::get_id());
    };
    callback->OnOperationError = [&seen](const std::string& error) {
        seen.errors.push_back(error);
        seen.threads.push_back(std::this_thread::get_id());
    };
    return callback;
}

TEST(McPluginCallback, ImplementsThePluginsCallbackInterface) {
    auto callback = JavaInterfaceProxy::Create<McPluginCallback>();
    EXPECT_EQ(callback->InterfaceName(), "com.mcpe.mcplugin.McPluginCallback");
    JNIEnv* env = platform::java::Jvm::Get().Env();
    platform::java::LocalFrame frame(env, 4);
    jclass type = platform::java::FindJavaClass(env, McPluginCallback::kInterfaceName);
    EXPECT_TRUE(env->IsInstanceOf(callback->Object().Get(), type));
}

TEST(McPluginCallback, EveryReportReachesTheAppOnceWithItsMessageUnchanged) {
    Seen seen;
    auto callback = Recording(seen);
    CallFromJava(*callback, "onSuccess");
    CallFromJava(*callback, "onSuccess");
    CallFromJava(*callback, "onError", "copy failed: disk full");
    CallFromJava(*callback, "onError", "");
    CallFromJava(*callback, "onError", std::nullopt);
    // The emoji is a surrogate pair in Java and four bytes in UTF-8, so a conversion that treats
    // the two halves separately would change the text.
    CallFromJava(*callback, "onError", "Ошибка: нет места 😀");
    EXPECT_EQ(seen.successes, 2);
    // The null message arrives as an empty string, which is why there are two of them.
    EXPECT_EQ(seen.errors,
              (std::vector<std::string>{"copy failed: disk full", "", "", "Ошибка: нет места 😀"}));
}

TEST(McPluginCallback, ReportsRunOnTheThreadThePluginCallsFrom) {
    Seen seen;
    auto callback = Recording(seen);
    std::thread::id javaThread;
    std::thread caller([&] {
        javaThread = std::this_thread::get_id();
        CallFromJava(*callback, "onSuccess");
        CallFromJava(*callback, "onError", "from elsewhere");
    });
    // The join makes `javaThread` and the recorded entries readable here, and puts the last call
    // after the first two.
    caller.join();
    CallFromJava(*callback, "onSuccess");
    ASSERT_EQ(seen.threads.size(), 3u);
    EXPECT_EQ(seen.threads[0], javaThread);
    EXPECT_EQ(seen.threads[1], javaThread);
    EXPECT_EQ(seen.threads[2], std::this_thread::get_id());
}

TEST(McPluginCallback, ANewProxyIgnoresReportsUntilItIsGivenCallbacks) {
    auto callback = JavaInterfaceProxy::Create<McPluginCallback>();
    // With no callbacks set, a report has to end quietly and raise nothing in Java.
    EXPECT_NO_THROW(CallFromJava(*callback, "onSuccess"));
    EXPECT_NO_THROW(CallFromJava(*callback, "onError", "nobody listens"));
}

TEST(McPluginCallback, AFailingAppCallbackReachesThePluginAsAJavaException) {
    auto callback = JavaInterfaceProxy::Create<McPluginCallback>();
    callback->OnOperationSuccess = [] { throw std::runtime_error("screen change failed"); };
    // The C++ exception crosses into Java as a Java exception, and CallFromJava brings it back as
    // a JavaError.
    EXPECT_THROW(CallFromJava(*callback, "onSuccess"), platform::java::JavaError);
}

}  // namespace
