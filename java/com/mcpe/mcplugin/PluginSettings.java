package com.mcpe.mcplugin;

import addoninstaller.host.DesktopActivity;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Map;

/**
 * Where the plugin finds the game and puts saved packs on a Linux desktop, read once from the host's
 * activity at Init. Folders the activity leaves empty fall back to the XDG conventions. Never writes.
 */
final class PluginSettings {
    // user-dirs.dirs is a few hundred bytes; a larger one is not the desktop's, and is ignored.
    static final int MAX_USER_DIRS_BYTES = 64 * 1024;

    final String applicationIdentifier;
    final Path gameDataDir;
    final Path downloadDir;

    private PluginSettings(String applicationIdentifier, Path gameDataDir, Path downloadDir) {
        this.applicationIdentifier = applicationIdentifier;
        this.gameDataDir = gameDataDir;
        this.downloadDir = downloadDir;
    }

    // The environment is read only for a folder the activity leaves empty: the host names both, and
    // reading it would parse every variable of the process on the plugin's first call.
    static PluginSettings fromActivity(Object activity) {
        if (!(activity instanceof DesktopActivity)) {
            String got = activity == null ? "null" : activity.getClass().getName();
            throw new IllegalArgumentException("Init needs an " + DesktopActivity.class.getName() + ", got " + got);
        }
        DesktopActivity desktop = (DesktopActivity) activity;
        Path gameData = desktop.getGameDataDir().isEmpty() ? defaultGameDataDir(System.getenv())
                                                           : absolute(desktop.getGameDataDir());
        Path download = desktop.getDownloadDir().isEmpty() ? defaultDownloadDir(System.getenv())
                                                           : absolute(desktop.getDownloadDir());
        return new PluginSettings(desktop.getApplicationIdentifier(), gameData, download);
    }

    static Path defaultGameDataDir(Map<String, String> env) {
        return home(env).resolve(".local/share/mcpelauncher/games/com.mojang");
    }

    // $XDG_DOWNLOAD_DIR, else the user-dirs.dirs entry that xdg-user-dirs maintains, else ~/Downloads.
    static Path defaultDownloadDir(Map<String, String> env) {
        Path home = home(env);
        Path fromEnv = expandHome(env.get("XDG_DOWNLOAD_DIR"), home);
        if (fromEnv != null) return fromEnv;
        String configHome = env.get("XDG_CONFIG_HOME");
        Path config = configHome != null && configHome.startsWith("/") ? Paths.get(configHome) : home.resolve(".config");
        Path fromFile = readUserDirs(config.resolve("user-dirs.dirs"), home);
        return fromFile != null ? fromFile : home.resolve("Downloads");
    }

    private static Path home(Map<String, String> env) {
        String home = env.get("HOME");
        return absolute(home != null && !home.isEmpty() ? home : System.getProperty("user.home"));
    }

    private static Path absolute(String path) {
        return Paths.get(path).toAbsolutePath().normalize();
    }

    // Only a regular file of a bounded size is read: a named pipe there would hold the plugin in its
    // open, and a link to a device would be read until memory ran out.
    private static Path readUserDirs(Path file, Path home) {
        String text;
        try {
            BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
            if (!attributes.isRegularFile() || attributes.size() > MAX_USER_DIRS_BYTES) return null;
            try (InputStream in = Files.newInputStream(file)) {
                byte[] bytes = in.readNBytes(MAX_USER_DIRS_BYTES + 1);
                if (bytes.length > MAX_USER_DIRS_BYTES) return null;
                // Bytes that are not UTF-8 name no folder: the decoder refuses them rather than guess.
                text = StandardCharsets.UTF_8.newDecoder().decode(ByteBuffer.wrap(bytes)).toString();
            }
        } catch (IOException e) {
            return null;
        }
        Path found = null;
        for (String raw : text.split("\n", -1)) {
            String line = raw.trim();
            if (!line.startsWith("XDG_DOWNLOAD_DIR=")) continue;
            found = expandHome(unquote(line.substring("XDG_DOWNLOAD_DIR=".length())), home);
        }
        return found;
    }

    // The file is written as shell assignments: a double-quoted value with backslash escapes.
    private static String unquote(String value) {
        if (value.length() < 2 || !value.startsWith("\"") || !value.endsWith("\"")) return value;
        StringBuilder out = new StringBuilder();
        for (int i = 1; i < value.length() - 1; i++) {
            char c = value.charAt(i);
            if (c == '\\' && i + 1 < value.length() - 1) c = value.charAt(++i);
            out.append(c);
        }
        return out.toString();
    }

    // Only "$HOME/..." and absolute paths are valid there; anything else is ignored.
    private static Path expandHome(String value, Path home) {
        if (value == null || value.isEmpty()) return null;
        try {
            if (value.equals("$HOME")) return home;
            if (value.startsWith("$HOME/")) return home.resolve(value.substring("$HOME/".length())).normalize();
            if (value.startsWith("/")) return absolute(value);
        } catch (InvalidPathException e) {
            return null;
        }
        return null;
    }
}
