/*
 * Runs static Java calls through the C++ wrappers against a real VM and checks what comes back.
 * The tests are tables of cases: each loop names its row with SCOPED_TRACE, makes the call and
 * compares the result, so a failure points at one row. JDK classes serve as the other side, which
 * lets a boolean answer prove how an argument arrived. The VM must already have been started by
 * the global set-up in the support header.
 */
#include "platform/java/java_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jvm/jvm_test_support.h"
#include "platform/engine/log.h"
#include "platform/java/java_error.h"

namespace {

using platform::java::CallStaticBool;
using platform::java::CallStaticVoid;
using platform::java::ConstructObject;
using platform::java::JavaArg;
using platform::java::JavaError;
using platform::java::JavaObject;

TEST(JavaCalls, StaticCallsPassStringsBooleansAndObjects) {
    JavaObject object = ConstructObject("java.lang.Object");
    ASSERT_TRUE(object);
    // Typed as an object pointer, so the isNull row passes a Java null where the next row passes a
    // real object.
    const JavaObject* none = nullptr;
    struct Case {
        const char* name;
        const char* className;
        const char* method;
        std::vector<JavaArg> args;
        bool expected;
    } cases[] = {
        {"string true", "java.lang.Boolean", "parseBoolean", {"TRUE"}, true},
        {"string other", "java.lang.Boolean", "parseBoolean", {"yes"}, false},
        {"booleans differ", "java.lang.Boolean", "logicalXor", {true, false}, true},
        {"booleans equal", "java.lang.Boolean", "logicalXor", {true, true}, false},
        {"null object", "java.util.Objects", "isNull", {none}, true},
        {"real object", "java.util.Objects", "isNull", {&object}, false},
        // Declared (Object, Object): found by the strings' class, not by the signature.
        {"strings as objects, equal", "java.util.Objects", "equals", {"a", "a"}, true},
        {"strings as objects, unequal", "java.util.Objects", "equals", {"a", "b"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CallStaticBool(c.className, c.method, c.args), c.expected);
    }
}

TEST(JavaCalls, StringsArriveInJavaAsTheSameCharacters) {
    // The pattern names each character by code point, so it does not go through the conversion.
    struct Case {
        const char* name;
        // Pattern.matches must match the whole text, so a string cut at the NUL would arrive as
        // "a" and fail against "a\x{0}b".
        std::string pattern;
        // The NUL row gives its length, 3, because construction from a plain literal would stop at
        // the NUL. The invalid row splits its literal because b is a hex digit and would be read
        // as part of the \xFF escape.
        std::string text;
    } cases[] = {
        {"Cyrillic", "\\x{41C}\\x{43E}\\x{434}", "Мод"},
        {"outside the BMP", "a\\x{1F600}b", "a😀b"},
        {"embedded NUL", "a\\x{0}b", std::string("a\0b", 3)},
        {"invalid UTF-8 becomes U+FFFD", "a\\x{FFFD}b",
         "a\xFF"
         "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pattern.matches(String, CharSequence): the second parameter is wider than String.
        EXPECT_TRUE(CallStaticBool("java.util.regex.Pattern", "matches", {c.pattern, c.text}));
    }
}

TEST(JavaCalls, JavaExceptionsBecomeJavaErrorsWithClassMessageAndALogLine) {
    struct Case {
        const char* name;
        // Wrapped in a lambda so that the call runs inside the try block and not while the table
        // is being built.
        std::function<void()> call;
        std::string javaClass;
        std::string messagePart;
        // The class name without its package, then the method; for a constructor, "new" and the
        // class, so no.such.Missing gives "new Missing".
        std::string context;
    } cases[] = {
        {"missing class", [] { ConstructObject("no.such.Missing"); }, "java.lang.NoClassDefFoundError",
         "no/such/Missing", "new Missing"},
        {"missing method", [] { CallStaticVoid("java.lang.System", "noSuchMethod"); },
         "java.lang.NoSuchMethodError", "noSuchMethod", "System.noSuchMethod"},
        {"wrong argument kind", [] { CallStaticBool("java.lang.Boolean", "parseBoolean", {true}); },
         "java.lang.NoSuchMethodError", "parseBoolean", "Boolean.parseBoolean"},
        {"thrown by the method",
         [] { CallStaticVoid("java.lang.System", "loadLibrary", {"addon-no-such-lib"}); },
         "java.lang.UnsatisfiedLinkError", "addon-no-such-lib", "System.loadLibrary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged by an earlier case could satisfy the LogHas check below.
        engine::Log::Clear();
        try {
            c.call();
            ADD_FAILURE() << "no JavaError";
        } catch (const JavaError& error) {
            EXPECT_EQ(error.javaClass(), c.javaClass);
            EXPECT_NE(error.javaMessage().find(c.messagePart), std::string::npos) << error.javaMessage();
            EXPECT_EQ(std::string(error.what()), "Java exception " + c.javaClass + ": " +
                                                     error.javaMessage() + " (in " + c.context + ")");
            EXPECT_TRUE(jvmtest::LogHas(engine::LogLevel::Error, error.what()));
        }
        // Nothing is left pending: the thread can go on calling.
        EXPECT_TRUE(CallStaticBool("java.lang.Boolean", "parseBoolean", {"true"}));
    }
}

}  // namespace
