package com.mcpe.mcplugin;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;

/**
 * The manual install: saves a staged pack under a plain file name in the download folder. The copy is
 * written beside the target and renamed over it, so a reader sees the old file or the whole new one,
 * never part of it. It never writes outside the download folder.
 */
final class PackSaver {
    private PackSaver() {}

    static void save(Path source, String saveFileName, Path downloadDir) throws PluginException {
        Path target = targetFor(saveFileName, downloadDir);
        Path temp = null;
        Path made = null;
        boolean saved = false;
        try {
            made = firstMissing(downloadDir);
            Files.createDirectories(downloadDir);
            // Not Files.createTempFile: its owner-only mode would stick to the saved pack.
            temp = downloadDir.resolve(".mcplugin-" + TempName.randomUuid() + ".part");
            try (FileChannel in = FileChannel.open(source, StandardOpenOption.READ);
                 FileChannel out = FileChannel.open(temp, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE)) {
                long position = 0;
                long copied;
                while ((copied = in.transferTo(position, Long.MAX_VALUE, out)) > 0) position += copied;
                DiskSync.force(out, temp);
            }
            Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE);
            temp = null;
            saved = true;
            DiskSync.forceFolder(downloadDir);
        } catch (IOException e) {
            throw new PluginException("copy failed: " + PluginException.describe(e));
        } finally {
            deleteQuietly(temp);
            if (!saved) removeEmptyFolders(downloadDir, made);
        }
    }

    // The outermost folder of `folder` that does not exist yet (`folder` itself at most), or null.
    private static Path firstMissing(Path folder) {
        Path missing = null;
        for (Path at = folder.toAbsolutePath(); at != null && !Files.exists(at); at = at.getParent()) missing = at;
        return missing;
    }

    // A save that failed takes away the folders it made for the pack, innermost first, as long as
    // they are empty: whatever else has been put there meanwhile is not the save's to remove.
    private static void removeEmptyFolders(Path folder, Path outermost) {
        if (outermost == null) return;
        for (Path at = folder.toAbsolutePath(); at != null && at.startsWith(outermost); at = at.getParent()) {
            try {
                Files.deleteIfExists(at);
            } catch (IOException e) {
                return;
            }
        }
    }

    private static Path targetFor(String saveFileName, Path downloadDir) throws PluginException {
        if (saveFileName.trim().isEmpty()) throw new PluginException("save file name is empty");
        if (saveFileName.indexOf('/') >= 0 || saveFileName.indexOf('\\') >= 0 || saveFileName.indexOf('\0') >= 0
            || saveFileName.equals(".") || saveFileName.equals("..")) {
            throw new PluginException("save file name is not a plain file name: " + saveFileName);
        }
        try {
            Path target = downloadDir.resolve(saveFileName).normalize();
            if (!downloadDir.equals(target.getParent())) {
                throw new PluginException("save file name is not a plain file name: " + saveFileName);
            }
            return target;
        } catch (InvalidPathException e) {
            throw new PluginException("save file name is not a valid file name: " + saveFileName);
        }
    }

    private static void deleteQuietly(Path temp) {
        if (temp == null) return;
        try {
            Files.deleteIfExists(temp);
        } catch (IOException e) {
            // A leftover hidden .part file is harmless and is never taken for a pack.
        }
    }
}
