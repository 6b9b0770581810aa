package addoninstaller.host;

import com.mcpe.mcplugin.McPluginCallback;

/**
 * The plugin's callback interface implemented by a class of its own that forwards to a
 * NativeInvocationHandler, as a java.lang.reflect.Proxy of it would: the proxy's class is generated when
 * first asked for, which costs its first caller milliseconds (a manual install's, and the window's frame
 * that hands the plugin its callbacks), while this one is compiled and in the class-data archive. Equality
 * and the hash are the object's identity, as the handler gives a proxy's; so is the text it shows.
 */
final class McPluginCallbackForwarder implements McPluginCallback {
    private final NativeInvocationHandler handler;

    McPluginCallbackForwarder(NativeInvocationHandler handler) {
        this.handler = handler;
    }

    @Override
    public void onSuccess() {
        handler.forward("onSuccess", null);
    }

    @Override
    public void onError(String errorMessage) {
        handler.forward("onError", new Object[] {errorMessage});
    }

    @Override
    public String toString() {
        return handler.describe(McPluginCallback.class);
    }
}
