/*
 * Turns a Java call, given as a method name and argument list, into a call of one of two
 * replaceable functions.
 */
#include "install/mc_plugin_callback.h"

#include <stdexcept>

// Calling an empty std::function throws, so both members start with a target and a report before
// they are replaced does nothing.
McPluginCallback::McPluginCallback()
    : JavaInterfaceProxy(kInterfaceName),
      OnOperationSuccess(NoSuccessCallback()),
      OnOperationError(NoErrorCallback()) {}

const std::function<void()>& McPluginCallback::NoSuccessCallback() {
    static const std::function<void()> none = [] {};
    return none;
}

const std::function<void(const std::string&)>& McPluginCallback::NoErrorCallback() {
    static const std::function<void(const std::string&)> none = [](const std::string&) {};
    return none;
}

void McPluginCallback::onSuccess() {
    OnOperationSuccess();
}

void McPluginCallback::onError(const std::string& errorMessage) {
    OnOperationError(errorMessage);
}

void McPluginCallback::Invoke(const std::string& method, const std::vector<platform::java::JavaValue>& args) {
    if (method == "onSuccess") {
        onSuccess();
    } else if (method == "onError") {
        // No arguments, or a first one that is not a string, gives a null pointer here, so the
        // error is still reported, with empty text.
        const std::string* message = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        onError(message != nullptr ? *message : std::string());
    } else {
        // The interface has no other method; an unknown one means the Java side changed under us.
        throw std::invalid_argument("McPluginCallback has no method " + method);
    }
}
