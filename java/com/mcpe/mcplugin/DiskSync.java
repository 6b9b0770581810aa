package com.mcpe.mcplugin;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.function.Consumer;

/**
 * Forces what the plugin wrote to stable storage before it reports it done: a file's bytes, and a
 * folder's entries (a file or folder made in it, a rename into or out of it), which a file's own sync
 * does not cover. A file that cannot be forced is an error, as its bytes may not be on disk; a folder
 * that cannot be opened or forced (some file systems refuse to sync one, with EINVAL) is left as it is.
 */
final class DiskSync {
    /**
     * Runs after each path is forced, with "file " or "folder " and the path. Null in use; it shows a
     * test the order of the syncs against the renames, and lets it stop the process at any of them.
     */
    static volatile Consumer<String> afterForce;

    private DiskSync() {}

    /** Forces a file open for writing, `file` naming it. */
    static void force(FileChannel channel, Path file) throws IOException {
        channel.force(true);
        forced("file ", file);
    }

    /** Forces the bytes of a file written through another channel (Linux syncs the file, not the channel). */
    static void forceFile(Path file) throws IOException {
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ)) {
            force(channel, file);
        }
    }

    static void forceFolder(Path folder) {
        try (FileChannel channel = FileChannel.open(folder, StandardOpenOption.READ)) {
            channel.force(true);
        } catch (IOException e) {
            // What was written is in place; only its surviving a power cut is at stake.
            return;
        }
        forced("folder ", folder);
    }

    private static void forced(String kind, Path path) {
        Consumer<String> hook = afterForce;
        if (hook != null) hook.accept(kind + path);
    }
}
