package com.mcpe.mcplugin;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * The game plugin for a Linux desktop: finds the game by its data folder, saves or imports staged packs
 * and starts other programs by name. Every report of ApplyMod reaches the callback on the calling thread
 * before ApplyMod returns; the plugin never starts a thread of its own and never reports twice.
 */
public class PluginMinecraft {
    private static volatile PluginSettings settings;
    private static volatile McPluginCallback callback;

    public PluginMinecraft() {}

    public static void Init(Object activity) {
        settings = PluginSettings.fromActivity(activity);
    }

    public static void SetCallbacks(McPluginCallback cb) {
        callback = cb;
    }

    public static boolean IsMcpeInstalled() {
        return Files.isDirectory(requireSettings().gameDataDir);
    }

    /**
     * With a save name, saves the staged pack under that name in the download folder; with an empty one,
     * imports it into the game's data folder. The provider name must be the host's own, as a phone's file
     * provider authority would be.
     */
    public static void ApplyMod(String path, String saveFileName, String providerName) {
        PluginSettings current = requireSettings();
        String error = null;
        PackImporter.Imported imported = null;
        try {
            String expected = current.applicationIdentifier + ".provider";
            if (!expected.equals(providerName)) {
                throw new PluginException("provider mismatch: expected " + expected + ", got " + providerName);
            }
            Path source = stagedPack(path);
            if (saveFileName == null || saveFileName.isEmpty()) {
                imported = PackImporter.importPack(source, current.gameDataDir);
            } else {
                PackSaver.save(source, saveFileName, current.downloadDir);
            }
        } catch (PluginException e) {
            error = e.getMessage();
        } catch (Throwable e) {
            // The host waits for exactly one report; an unforeseen failure must still produce it, and an
            // Error (a stack overflow on a hostile archive, say) is as unforeseen as an exception.
            error = "unexpected failure: " + PluginException.describe(e);
        }
        // Outside the try: a failure inside the host's callback belongs to the host, not to this report.
        // An import's earlier copies go after the report: the report waits only for what it says.
        try {
            McPluginCallback target = callback;
            if (target == null) return;
            if (error == null) {
                target.onSuccess();
            } else {
                target.onError(error);
            }
        } finally {
            if (imported != null) imported.removeEarlierCopies();
        }
    }

    public static boolean IsAppInstalled(String packageName) {
        return findExecutable(packageName) != null;
    }

    public static void OpenAppByName(String packageName) {
        Path executable = findExecutable(packageName);
        if (executable == null) return;
        try {
            new ProcessBuilder(executable.toString())
                .redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")))
                .redirectOutput(ProcessBuilder.Redirect.INHERIT)
                .redirectError(ProcessBuilder.Redirect.INHERIT)
                .start();
        } catch (IOException | RuntimeException e) {
            // Opening another program is best effort; the caller has no use for the reason.
        }
    }

    private static PluginSettings requireSettings() {
        PluginSettings current = settings;
        if (current == null) throw new IllegalStateException("PluginMinecraft.Init has not been called");
        return current;
    }

    private static Path stagedPack(String path) throws PluginException {
        if (path == null || path.isEmpty()) throw new PluginException("staged pack path is empty");
        Path source;
        try {
            source = Paths.get(path);
        } catch (InvalidPathException e) {
            throw new PluginException("staged pack path is not valid: " + path);
        }
        if (!Files.isRegularFile(source)) throw new PluginException("staged pack not found: " + path);
        return source;
    }

    // A package name is looked up as a program name on PATH; anything path-like is not a program name.
    private static Path findExecutable(String name) {
        if (name == null || name.isEmpty() || name.equals(".") || name.equals("..") || name.indexOf('/') >= 0
            || name.indexOf('\0') >= 0) {
            return null;
        }
        String searchPath = System.getenv("PATH");
        if (searchPath == null) return null;
        for (String dir : searchPath.split(File.pathSeparator)) {
            if (dir.isEmpty()) continue;
            try {
                Path candidate = Paths.get(dir, name);
                if (Files.isRegularFile(candidate) && Files.isExecutable(candidate)) return candidate;
            } catch (InvalidPathException e) {
                // A malformed PATH entry cannot hold the program; the next one may.
            }
        }
        return null;
    }
}
