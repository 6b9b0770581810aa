package com.mcpe.mcplugin;

/**
 * How the plugin reports the outcome of an ApplyMod call to its host. Exactly one of the two methods is
 * called per call, on the thread that called ApplyMod, before ApplyMod returns.
 */
public interface McPluginCallback {
    void onSuccess();

    void onError(String errorMessage);
}
