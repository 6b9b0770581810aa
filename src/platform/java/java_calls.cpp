/*
 * Turns C++ arguments into JNI calls in a fixed sequence: open a local frame, find the class,
 * derive a signature from the argument kinds, convert the values, resolve the method id, call, and
 * check for an exception. CallStaticVoid and CallStaticBool share that sequence through CallStatic
 * and differ in the lambda that makes the call. Static methods get a second lookup through a Java
 * helper when the exact signature is not found; constructors do not. Lookups are repeated on each
 * call, as nothing is cached here.
 */
#include "platform/java/java_calls.h"

#include <algorithm>

#include "platform/java/java_error.h"
#include "platform/java/java_string.h"
#include "platform/java/jvm.h"
#include "platform/java/local_frame.h"

namespace platform::java {
namespace {

// Room for the classes, strings and arrays that the lookups create; callers add one per argument,
// since each string argument makes a local reference.
constexpr jint kFrameCapacity = 32;

// Shortens a class name for the log: "addoninstaller.host.DesktopActivity" gives
// "DesktopActivity", and a name without a package comes back whole.
std::string SimpleName(const std::string& className) {
    size_t dot = className.find_last_of("./");
    return dot == std::string::npos ? className : className.substr(dot + 1);
}

struct Kinds {
    std::string code;       // one letter per argument: S, Z or O, as StaticMethods.find reads them
    std::string signature;  // the JNI parameter list, without parentheses
};

// The case numbers are positions in the JavaArg variant, so reordering its types means changing
// this switch too. A string, a bool and an object give code "SZO" and signature
// "Ljava/lang/String;ZLjava/lang/Object;".
Kinds KindsOf(const std::vector<JavaArg>& args) {
    Kinds kinds;
    for (const auto& arg : args) {
        switch (arg.index()) {
            case 0:
                kinds.code += 'S';
                kinds.signature += "Ljava/lang/String;";
                break;
            case 1:
                kinds.code += 'Z';
                kinds.signature += 'Z';
                break;
            default:
                kinds.code += 'O';
                kinds.signature += "Ljava/lang/Object;";
                break;
        }
    }
    return kinds;
}

// Local references, so the caller's frame must be open.
std::vector<jvalue> ToJValues(JNIEnv* env, const std::vector<JavaArg>& args) {
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&args[i])) {
            values[i].l = ToJavaString(env, *text);
        } else if (const auto* flag = std::get_if<bool>(&args[i])) {
            values[i].z = *flag ? JNI_TRUE : JNI_FALSE;
        } else {
            const JavaObject* object = std::get<const JavaObject*>(args[i]);
            // The object's global reference is borrowed, not duplicated, so the JavaObject must
            // outlive the call.
            values[i].l = object != nullptr ? object->Get() : nullptr;
        }
    }
    return values;
}

// The lookup by the arguments' actual classes, done in Java where reflection is plain.
jmethodID FindCompatibleStatic(JNIEnv* env, jclass owner, const std::string& method, const Kinds& kinds,
                               const std::vector<jvalue>& values, bool returnsBool,
                               const std::string& context) {
    jclass helper = FindJavaClass(env, "addoninstaller.host.StaticMethods", context);
    jmethodID find = env->GetStaticMethodID(helper, "find",
                                            "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;[Ljava/"
                                            "lang/Object;Z)Ljava/lang/reflect/Method;");
    ThrowIfJavaException(env, context);
    jclass objectClass = FindJavaClass(env, "java.lang.Object", context);
    auto objects = env->NewObjectArray(static_cast<jsize>(values.size()), objectClass, nullptr);
    ThrowIfJavaException(env, context);
    for (size_t i = 0; i < values.size(); ++i) {
        // Only object arguments are passed for inspection; string and boolean slots stay null, as
        // their letter in `kinds.code` already tells the type.
        if (kinds.code[i] == 'O') env->SetObjectArrayElement(objects, static_cast<jsize>(i), values[i].l);
    }
    ThrowIfJavaException(env, context);
    jobject found = env->CallStaticObjectMethod(helper, find, owner, ToJavaString(env, method),
                                                ToJavaString(env, kinds.code), objects, returnsBool);
    ThrowIfJavaException(env, context);
    // Null means no match, which ResolveStatic turns back into the original error.
    return found == nullptr ? nullptr : env->FromReflectedMethod(found);
}

// Tries the exact signature first, so a string and a bool for a void method look for
// "(Ljava/lang/String;Z)V". It returns a usable id or throws, so CallStatic needs no null check.
jmethodID ResolveStatic(JNIEnv* env, jclass owner, const std::string& method, const Kinds& kinds,
                        const std::vector<jvalue>& values, bool returnsBool, const std::string& context) {
    std::string signature = "(" + kinds.signature + ")" + (returnsBool ? "Z" : "V");
    jmethodID id = env->GetStaticMethodID(owner, method.c_str(), signature.c_str());
    if (id != nullptr) return id;
    jthrowable notFound = env->ExceptionOccurred();
    // The failed lookup leaves its error pending, and the Java helper can't be called until that
    // is cleared; `notFound` keeps it for rethrowing.
    env->ExceptionClear();
    // Only reference parameters can be declared narrower or wider than the kinds say.
    if (kinds.code.find_first_of("SO") != std::string::npos) {
        id = FindCompatibleStatic(env, owner, method, kinds, values, returnsBool, context);
        if (id != nullptr) return id;
    }
    // The VM's own NoSuchMethodError says best what was looked for.
    env->Throw(notFound);
    ThrowIfJavaException(env, context);
    return nullptr;
}

// `call` must return a plain value: a local reference would die with the frame when this function
// returns.
template <typename Call>
auto CallStatic(const std::string& className, const std::string& method, const std::vector<JavaArg>& args,
                bool returnsBool, Call call) {
    JNIEnv* env = Jvm::Get().Env();
    LocalFrame frame(env, kFrameCapacity + static_cast<jint>(args.size()));
    std::string context = SimpleName(className) + "." + method;
    jclass owner = FindJavaClass(env, className, context);
    Kinds kinds = KindsOf(args);
    std::vector<jvalue> values = ToJValues(env, args);
    jmethodID id = ResolveStatic(env, owner, method, kinds, values, returnsBool, context);
    auto result = call(env, owner, id, values.data());
    // A Java exception makes `result` meaningless, so the check comes before it is returned.
    ThrowIfJavaException(env, context);
    return result;
}

}  // namespace

jclass FindJavaClass(JNIEnv* env, const std::string& className, std::string_view context) {
    std::string slashed = className;
    // FindClass wants slashes, so "java.lang.Object" is looked up as "java/lang/Object".
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    jclass found = env->FindClass(slashed.c_str());
    ThrowIfJavaException(env, context.empty() ? "FindClass " + className : std::string(context));
    return found;
}

JavaObject ConstructObject(const std::string& className, const std::vector<JavaArg>& args) {
    JNIEnv* env = Jvm::Get().Env();
    LocalFrame frame(env, kFrameCapacity + static_cast<jint>(args.size()));
    std::string context = "new " + SimpleName(className);
    jclass owner = FindJavaClass(env, className, context);
    std::string signature = "(" + KindsOf(args).signature + ")V";
    // Exact match only: an object argument needs a parameter declared as java.lang.Object.
    jmethodID constructor = env->GetMethodID(owner, "<init>", signature.c_str());
    ThrowIfJavaException(env, context);
    std::vector<jvalue> values = ToJValues(env, args);
    jobject object = env->NewObjectA(owner, constructor, values.data());
    ThrowIfJavaException(env, context);
    // The global reference is taken before the frame closes and frees the local one.
    return JavaObject::Retain(env, object);
}

void CallStaticVoid(const std::string& className, const std::string& method,
                    const std::vector<JavaArg>& args) {
    // The lambda's dummy true gives CallStatic a value to store, as a void result can't initialise
    // a variable.
    CallStatic(className, method, args, false,
               [](JNIEnv* env, jclass owner, jmethodID id, const jvalue* values) {
                   env->CallStaticVoidMethodA(owner, id, values);
                   return true;
               });
}

bool CallStaticBool(const std::string& className, const std::string& method,
                    const std::vector<JavaArg>& args) {
    return CallStatic(className, method, args, true,
                      [](JNIEnv* env, jclass owner, jmethodID id, const jvalue* values) {
                          return env->CallStaticBooleanMethodA(owner, id, values) == JNI_TRUE;
                      });
}

}  // namespace platform::java
