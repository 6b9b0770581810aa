// Calls into Java by name: construct an object, call a static method that returns nothing or a boolean.
// The JNI signature comes from the argument kinds (string -> String, bool -> boolean, object -> Object);
// a method declared with a narrower reference type is found by its arguments' actual classes.
// Every call runs in its own local frame and turns a Java exception into a logged JavaError.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/java/java_object.h"

namespace platform::java {

// A null `const JavaObject*` passes null.
using JavaArg = std::variant<std::string, bool, const JavaObject*>;

// A local reference to the class; `className` may use dots or slashes ("com.mcpe.mcplugin.PluginMinecraft").
// `context` names the call for the error log; by default the lookup itself.
jclass FindJavaClass(JNIEnv* env, const std::string& className, std::string_view context = {});

// Calls the public constructor whose parameters match the argument kinds exactly.
JavaObject ConstructObject(const std::string& className, const std::vector<JavaArg>& args = {});

void CallStaticVoid(const std::string& className, const std::string& method,
                    const std::vector<JavaArg>& args = {});
bool CallStaticBool(const std::string& className, const std::string& method,
                    const std::vector<JavaArg>& args = {});

}  // namespace platform::java
