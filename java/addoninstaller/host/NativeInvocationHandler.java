package addoninstaller.host;

import java.lang.ref.Cleaner;
import java.lang.ref.Reference;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * Forwards every interface call of a java.lang.reflect.Proxy, or of a ready-made forwarder
 * (forwarderFor), to the native object named by a handle.
 * The native side stays alive while this handler is reachable; once it is not, the cleaner releases the
 * handle. The natives are registered by the native host, never loaded from a library.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();

    private final long handle;

    NativeInvocationHandler(long handle) {
        this.handle = handle;
        CLEANER.register(this, new Release(handle));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        // Identity methods stay in Java: logging or hashing a proxy must not reach the native side.
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "equals":
                    return proxy == args[0];
                case "hashCode":
                    return System.identityHashCode(proxy);
                default:
                    return describe(proxy.getClass().getInterfaces()[0]);
            }
        }
        return forward(method.getName(), args);
    }

    /**
     * An object that implements `interfaceName` and forwards to `handler`, compiled rather than generated,
     * for the interfaces the host implements on a path that is timed; null for any other, which the host
     * makes a Proxy of.
     */
    static Object forwarderFor(String interfaceName, NativeInvocationHandler handler) {
        if (interfaceName.equals("com.mcpe.mcplugin.McPluginCallback")) {
            return new McPluginCallbackForwarder(handler);
        }
        return null;
    }

    Object forward(String method, Object[] args) {
        try {
            return nativeInvoke(handle, method, args);
        } finally {
            // Without this the handler may be judged unreachable mid-call and released under the caller.
            Reference.reachabilityFence(this);
        }
    }

    String describe(Class<?> implemented) {
        return implemented.getName() + "@native" + handle;
    }

    private static native Object nativeInvoke(long handle, String method, Object[] args);

    private static native void nativeRelease(long handle);

    // Holds only the handle: a reference back to the handler would keep it reachable forever.
    private static final class Release implements Runnable {
        private final long handle;

        Release(long handle) {
            this.handle = handle;
        }

        @Override
        public void run() {
            nativeRelease(handle);
        }
    }
}
