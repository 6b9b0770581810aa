// McPluginCallback: the app's side of the plugin's Java callback interface
// com.mcpe.mcplugin.McPluginCallback. Each report goes on to the app's callback at once, on the thread
// the plugin called from; nothing is queued, filtered or counted, and nothing is re-posted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/java/java_interface_proxy.h"

class McPluginCallback : public platform::java::JavaInterfaceProxy {
  public:
    static constexpr const char* kInterfaceName = "com.mcpe.mcplugin.McPluginCallback";

    // Both start as the one shared do-nothing callback of their kind.
    std::function<void()> OnOperationSuccess;
    std::function<void(const std::string&)> OnOperationError;

    void onSuccess();
    // A null message from Java arrives as the empty string.
    void onError(const std::string& errorMessage);

    void Invoke(const std::string& method, const std::vector<platform::java::JavaValue>& args) override;

    static const std::function<void()>& NoSuccessCallback();
    static const std::function<void(const std::string&)>& NoErrorCallback();

  private:
    friend class platform::java::JavaInterfaceProxy;  // made only through Create, which binds the Java proxy
    McPluginCallback();
};
