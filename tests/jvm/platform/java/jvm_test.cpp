/*
 * Checks the process-wide JVM behind Jvm::Get: that there is one, that starting it leaves the C
 * locale alone, and that native threads can use it. Env gives the calling thread its JNI
 * environment, and the two helpers use it to fetch and question java.lang.Thread objects. A
 * worker's Java thread is kept past the worker's end to see that it was detached.
 */
#include "platform/java/jvm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <thread>
#include <vector>

#include "jvm/jvm_test_support.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_error.h"
#include "platform/java/java_object.h"
#include "platform/java/local_frame.h"

namespace {

using platform::java::CallStaticBool;
using platform::java::JavaObject;
using platform::java::Jvm;
using platform::java::LocalFrame;
using platform::java::ThrowIfJavaException;

// Works for Thread methods that take nothing and return boolean; the thread asked about need not
// be the calling one.
bool CallThreadBool(const JavaObject& thread, const char* method) {
    JNIEnv* env = Jvm::Get().Env();
    LocalFrame frame(env, 4);
    jclass threadClass = env->FindClass("java/lang/Thread");
    ThrowIfJavaException(env, "Thread");
    jmethodID id = env->GetMethodID(threadClass, method, "()Z");
    ThrowIfJavaException(env, method);
    jboolean result = env->CallBooleanMethod(thread.Get(), id);
    ThrowIfJavaException(env, method);
    return result == JNI_TRUE;
}

JavaObject CurrentJavaThread() {
    JNIEnv* env = Jvm::Get().Env();
    LocalFrame frame(env, 4);
    jclass threadClass = env->FindClass("java/lang/Thread");
    ThrowIfJavaException(env, "Thread");
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    ThrowIfJavaException(env, "currentThread");
    jobject thread = env->CallStaticObjectMethod(threadClass, current);
    ThrowIfJavaException(env, "currentThread");
    // A local reference is valid only on its own thread and within its frame, but the caller reads
    // this one from another thread later.
    return JavaObject::Retain(env, thread);
}

TEST(Jvm, GetReturnsTheOneVmOfTheProcessWhateverTheOptions) {
    Jvm& first = Jvm::Get();
    // These options could not start a VM, so they show that a later Get ignores what it is passed.
    Jvm& second =
        Jvm::Get({.classPath = "/no/such/jar.jar", .extraOptions = {"-Xbogus"}, .classArchive = ""});
    EXPECT_EQ(&first, &second);
    EXPECT_NE(first.Vm(), nullptr);
    EXPECT_NE(first.Env(), nullptr);
}

TEST(Jvm, StartingTheVmLeavesTheHostsCLocaleAsItWas) {
    // The VM was started under LC_ALL=C.UTF-8 and sets the C locale from it unless the host restores its own;
    // this program never chose one, so it must still run under "C".
    Jvm::Get();
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST(Jvm, AThreadAttachedForACallIsDetachedWhenItEnds) {
    JavaObject javaThread;
    bool aliveInside = false;
    bool daemonInside = false;
    std::thread worker([&] {
        javaThread = CurrentJavaThread();
        aliveInside = CallThreadBool(javaThread, "isAlive");
        daemonInside = CallThreadBool(javaThread, "isDaemon");
    });
    worker.join();

    EXPECT_TRUE(aliveInside);
    // A daemon never holds up the VM's shutdown, should a thread end without passing here.
    EXPECT_TRUE(daemonInside);
    // The Java object outlives the native thread, and the detach must be complete once join has
    // returned.
    EXPECT_FALSE(CallThreadBool(javaThread, "isAlive"));
}

TEST(Jvm, CallsFromManyThreadsAtOnceAllSucceed) {
    constexpr int kThreads = 8;
    constexpr int kCallsEach = 200;
    std::atomic<int> trueAnswers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The loop variable t is copied because it changes while threads run; the rest may be
        // captured by reference since all threads are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsEach; ++i) {
                // Neighbouring threads ask for opposite answers at the same i: thread 0 starts
                // with true, thread 1 with false. An answer delivered to the wrong thread could
                // then lower the total of 1600.
                bool expected = (i + t) % 2 == 0;
                if (CallStaticBool("java.lang.Boolean", "parseBoolean", {expected ? "true" : "false"}) ==
                    expected) {
                    ++trueAnswers;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(trueAnswers.load(), kThreads * kCallsEach);
}

}  // namespace
