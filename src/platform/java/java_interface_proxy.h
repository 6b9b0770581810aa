// JavaInterfaceProxy: a C++ object that implements a Java interface through java.lang.reflect.Proxy, or
// through a compiled forwarder where the Java side has one for the interface (the plugin's callback).
// Java keeps it alive for as long as Java holds the proxy, and C++ owners for as long as they hold it;
// neither keeps the other alive in a cycle. A C++ exception from Invoke never crosses into Java frames:
// it is logged and rethrown to the Java caller as a RuntimeException.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/java/java_object.h"

namespace platform::java {

// An argument of an interface call: a String, a Boolean (or boolean) or null. Other types are refused
// with a RuntimeException to the Java caller before Invoke runs.
using JavaValue = std::variant<std::nullptr_t, std::string, bool>;

class JavaInterfaceProxy {
  public:
    // The only way to make one: T derives from JavaInterfaceProxy and passes its interface name up.
    // When Java is the last to let go, T is destroyed on the VM's cleaner thread, so its destructor
    // must be safe on any thread.
    template <typename T, typename... Args>
    static std::shared_ptr<T> Create(Args&&... args) {
        static_assert(std::is_base_of_v<JavaInterfaceProxy, T>, "T must derive from JavaInterfaceProxy");
        std::shared_ptr<T> proxy(new T(std::forward<Args>(args)...));
        T* raw = proxy.get();
        return std::shared_ptr<T>(Bind(std::move(proxy)), raw);
    }

    // Loads the native handler's class, registers its natives and makes and drops one handler (which
    // starts its cleaner's thread), so that the first real callback object costs little. A generated
    // proxy's machinery is not loaded: the plugin's callback, the one the app makes, is a forwarder.
    static void WarmUp();

    virtual ~JavaInterfaceProxy() = default;
    JavaInterfaceProxy(const JavaInterfaceProxy&) = delete;
    JavaInterfaceProxy& operator=(const JavaInterfaceProxy&) = delete;

    // Runs on the thread that called the interface method, while that Java call waits.
    virtual void Invoke(const std::string& method, const std::vector<JavaValue>& args) = 0;

    const std::string& InterfaceName() const { return interfaceName_; }
    // The Java proxy object; valid while a C++ owner from Create holds this object.
    const JavaObject& Object() const { return object_; }

  protected:
    // Dotted name of the interface ("com.mcpe.mcplugin.McPluginCallback").
    explicit JavaInterfaceProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

  private:
    // Makes the Java proxy and its handler; returns the owner that the C++ side shares.
    static std::shared_ptr<void> Bind(std::shared_ptr<JavaInterfaceProxy> proxy);

    std::string interfaceName_;
    JavaObject object_;
};

}  // namespace platform::java
