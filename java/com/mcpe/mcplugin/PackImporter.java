package com.mcpe.mcplugin;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.zip.ZipEntry;
import java.util.zip.ZipException;
import java.util.zip.ZipFile;

/**
 * Imports a pack archive into the game's data folder the way the game would: each pack (the archive
 * root, or each top-level folder with its own manifest.json) goes to behavior_packs or resource_packs
 * by its manifest's module type. Every entry name is checked before anything is written, and each pack
 * is unpacked beside its target and swapped in whole, so a refused archive leaves the folder untouched.
 */
final class PackImporter {
    static final int MAX_ENTRIES = 20_000;
    static final long MAX_TOTAL_BYTES = 2L << 30;
    private static final Pattern NESTED_MANIFEST = Pattern.compile("([^/]+)/manifest\\.json");

    private PackImporter() {}

    private static final class Pack {
        final String prefix;
        final String folder;
        String kindFolder;

        Pack(String prefix, String folder) {
            this.prefix = prefix;
            this.folder = folder;
        }
    }

    static void importPack(Path source, Path gameDataDir) throws PluginException {
        if (!Files.isDirectory(gameDataDir)) throw new PluginException("Minecraft data folder not found: " + gameDataDir);
        String fileName = source.getFileName().toString();
        try (ZipFile zip = new ZipFile(source.toFile(), StandardCharsets.UTF_8)) {
            List<? extends ZipEntry> entries = Collections.list(zip.entries());
            if (entries.size() > MAX_ENTRIES) throw new PluginException("pack has too many entries: " + fileName);
            List<String> names = new ArrayList<>();
            for (ZipEntry entry : entries) names.add(checkedName(entry.getName()));
            List<Pack> packs = findPacks(names, folderNameFor(fileName));
            if (packs.isEmpty()) throw new PluginException("no manifest.json in pack: " + fileName);
            for (Pack pack : packs) {
                pack.kindFolder = kindFolder(zip, entries.get(names.indexOf(pack.prefix + "manifest.json")), fileName);
            }
            long[] budget = {MAX_TOTAL_BYTES};
            for (Pack pack : packs) extract(zip, entries, names, pack, gameDataDir.resolve(pack.kindFolder), budget);
        } catch (ZipException e) {
            throw new PluginException("not a pack archive: " + fileName + ": " + PluginException.describe(e));
        } catch (IOException e) {
            throw new PluginException("import failed: " + PluginException.describe(e));
        }
    }

    // Zip slip: an entry may name any path; only plain relative ones without ".." are let through.
    static String checkedName(String rawName) throws PluginException {
        String name = rawName.replace('\\', '/');
        boolean outside = name.startsWith("/") || name.matches("(?s)[A-Za-z]:.*") || name.indexOf('\0') >= 0;
        for (String segment : name.split("/")) outside |= segment.equals("..");
        if (outside) throw new PluginException("refused archive entry outside its folder: " + rawName);
        return name;
    }

    private static List<Pack> findPacks(List<String> names, String stem) {
        List<Pack> packs = new ArrayList<>();
        if (names.contains("manifest.json")) {
            packs.add(new Pack("", stem));
            return packs;
        }
        List<String> folders = new ArrayList<>();
        for (String name : names) {
            Matcher m = NESTED_MANIFEST.matcher(name);
            if (m.matches()) folders.add(m.group(1));
        }
        for (String folder : folders) {
            packs.add(new Pack(folder + "/", folders.size() == 1 ? stem : stem + "_" + sanitize(folder)));
        }
        return packs;
    }

    private static String kindFolder(ZipFile zip, ZipEntry manifestEntry, String fileName)
        throws IOException, PluginException {
        Object manifest;
        try (InputStream in = zip.getInputStream(manifestEntry)) {
            manifest = Json.parse(new String(in.readNBytes(1 << 20), StandardCharsets.UTF_8));
        } catch (IllegalArgumentException e) {
            throw new PluginException("manifest.json of " + fileName + " is not valid JSON: " + e.getMessage());
        }
        Object modules = manifest instanceof Map ? ((Map<?, ?>) manifest).get("modules") : null;
        if (modules instanceof List) {
            for (Object module : (List<?>) modules) {
                Object type = module instanceof Map ? ((Map<?, ?>) module).get("type") : null;
                if ("data".equals(type) || "script".equals(type)) return "behavior_packs";
                if ("resources".equals(type)) return "resource_packs";
            }
        }
        throw new PluginException("pack type not recognised in " + fileName
                                  + ": no module of type \"resources\" or \"data\" in manifest.json");
    }

    private static void extract(ZipFile zip, List<? extends ZipEntry> entries, List<String> names, Pack pack,
                                Path kindDir, long[] budget) throws IOException, PluginException {
        Files.createDirectories(kindDir);
        Path staging = Files.createDirectory(kindDir.resolve(".mcplugin-" + UUID.randomUUID() + ".part"));
        try {
            for (int i = 0; i < entries.size(); i++) {
                String name = names.get(i);
                if (!name.startsWith(pack.prefix) || name.length() == pack.prefix.length()) continue;
                Path out = staging.resolve(name.substring(pack.prefix.length())).normalize();
                if (out.equals(staging)) continue;
                if (!out.startsWith(staging)) {
                    throw new PluginException("refused archive entry outside its folder: " + entries.get(i).getName());
                }
                if (entries.get(i).isDirectory()) {
                    Files.createDirectories(out);
                    continue;
                }
                Files.createDirectories(out.getParent());
                try (InputStream in = zip.getInputStream(entries.get(i));
                     OutputStream os = Files.newOutputStream(out, StandardOpenOption.CREATE_NEW)) {
                    copyWithin(in, os, budget, pack.folder);
                }
            }
            swapIn(staging, kindDir.resolve(pack.folder), kindDir);
        } finally {
            deleteQuietly(staging);
        }
    }

    private static void copyWithin(InputStream in, OutputStream out, long[] budget, String folder)
        throws IOException, PluginException {
        byte[] buffer = new byte[64 * 1024];
        int n;
        while ((n = in.read(buffer)) > 0) {
            budget[0] -= n;
            if (budget[0] < 0) throw new PluginException("pack is too large to import: " + folder);
            out.write(buffer, 0, n);
        }
    }

    // The earlier copy of the pack is moved aside before the new one takes its name, and put back if that fails.
    private static void swapIn(Path staging, Path target, Path kindDir) throws IOException {
        Path old = null;
        if (Files.exists(target, LinkOption.NOFOLLOW_LINKS)) {
            old = kindDir.resolve(".mcplugin-" + UUID.randomUUID() + ".old");
            Files.move(target, old, StandardCopyOption.ATOMIC_MOVE);
        }
        try {
            Files.move(staging, target, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            if (old != null) Files.move(old, target, StandardCopyOption.ATOMIC_MOVE);
            throw e;
        }
        if (old != null) deleteQuietly(old);
    }

    static String folderNameFor(String fileName) {
        int dot = fileName.lastIndexOf('.');
        return sanitize(dot > 0 ? fileName.substring(0, dot) : fileName);
    }

    // Letters, digits, space, '-', '_' and inner dots survive; the rest becomes '_'.
    static String sanitize(String raw) {
        StringBuilder out = new StringBuilder();
        raw.codePoints().limit(80).forEach(c -> {
            boolean keep = Character.isLetterOrDigit(c) || c == ' ' || c == '-' || c == '_' || c == '.';
            out.appendCodePoint(keep ? c : '_');
        });
        String name = out.toString().trim();
        while (name.startsWith(".")) name = name.substring(1);
        return name.isEmpty() ? "pack" : name;
    }

    // Leftovers are hidden ".mcplugin-" folders, which the game does not take for packs.
    private static void deleteQuietly(Path root) {
        try {
            deleteTree(root);
        } catch (IOException e) {
            // Nothing the user can act on; the import itself has already succeeded or failed.
        }
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root, LinkOption.NOFOLLOW_LINKS)) return;
        Files.walkFileTree(root, new SimpleFileVisitor<>() {
            @Override
            public FileVisitResult visitFile(Path file, BasicFileAttributes attrs) throws IOException {
                Files.delete(file);
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult postVisitDirectory(Path dir, IOException e) throws IOException {
                if (e != null) throw e;
                Files.delete(dir);
                return FileVisitResult.CONTINUE;
            }
        });
    }
}
