package com.mcpe.mcplugin;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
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
import java.util.HashSet;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Set;
import java.util.function.Consumer;
import java.util.zip.ZipEntry;
import java.util.zip.ZipException;
import java.util.zip.ZipFile;

/**
 * Imports a pack archive into the game's data folder the way the game would: each pack (the archive
 * root, or each top-level folder with its own manifest.json) goes to behavior_packs or resource_packs
 * by its manifest's module type. An import is all or nothing: every pack of the archive is unpacked
 * beside its target, renamed into place, and its manifest read back; if any step of any pack fails,
 * every pack is put back as it was and nothing new is left in the game's folders. It never lets one
 * pack take the folder of another: a folder is replaced only by a pack with the same header uuid.
 * Success is reported only once the import is on disk: every unpacked file and folder is forced before
 * the first rename, and the pack folders' entries after the last; an earlier copy goes only after that.
 *
 * <p>Temporary folders live beside their targets and are named {@code .mcplugin-<uuid>.part} (a pack
 * being unpacked, or a new copy being taken out again) and {@code .mcplugin-<uuid>.aside} (a folder
 * that holds the earlier copy of a pack, under the pack's own folder name, while its replacement is
 * checked), where {@code <uuid>} is a random UUID in its 36-character text form. The game skips hidden
 * folders, and anything that cleans up after a killed import may remove names of exactly this form, or
 * put an earlier copy back under the name its aside folder holds it by. Earlier versions moved the
 * copy itself to {@code .mcplugin-<uuid>.old}, which recorded no name.
 *
 * <p>An import of several packs is recorded before it unpacks anything, and the record forced before
 * its first rename, so that a process killed at any step can be rolled back whole:
 * {@code .mcplugin-<uuid>.import} in the game's data folder, UTF-8 text of a first line
 * {@code mcplugin import 1}, then lines of fields split by tabs: {@code made} and a kind folder, for
 * each kind folder the import made; {@code pack} for each pack, with its kind folder, its folder name,
 * its staging folder's name, that staging folder's device and inode numbers (by which its new copy is
 * known once renamed) and its aside folder's name, or {@code -} when it had no earlier copy; and a last
 * line {@code end}. A record without that line was cut before any rename. The record is removed, and
 * that forced, before success is reported: from then on nothing rolls the import back. A lone pack
 * needs none: it is always either its earlier copy or its new one.
 */
final class PackImporter {
    static final int MAX_ENTRIES = 20_000;
    static final long MAX_TOTAL_BYTES = 2L << 30;
    static final int MAX_MANIFEST_BYTES = 1 << 20;
    static final String TEMP_PREFIX = ".mcplugin-";
    static final String STAGING_SUFFIX = ".part";
    static final String ASIDE_SUFFIX = ".aside";
    static final String RECORD_SUFFIX = ".import";
    private static final String NESTED_MANIFEST = "/manifest.json";

    /**
     * Runs after each pack is renamed into place and before its manifest is read back, with the pack's
     * folder. Null in use; it stands in for whatever else may write to the game's folders at that moment
     * (the game itself, another importer), which a read-back exists to catch.
     */
    static volatile Consumer<String> afterRename;

    /**
     * Runs after the earlier copy of a pack is moved aside and before the new one is renamed into place,
     * with the pack's folder (then free). Null in use; it shows a test what a process killed at that
     * moment leaves on disk, and lets it fail the rename that comes next.
     */
    static volatile Consumer<String> afterMoveAside;

    /**
     * Runs after each pack is renamed into place and before the next pack's earlier copy is moved aside,
     * with the pack's folder. Null in use; with afterMoveAside and DiskSync.afterForce it lets a test stop
     * the process at every step that changes the game's folders.
     */
    static volatile Consumer<String> afterPutInPlace;

    /** What a successful import leaves to do after its report: the earlier copies go. */
    static final class Imported {
        private final List<Path> asides;

        Imported(List<Path> asides) {
            this.asides = asides;
        }

        // Not forced: an aside folder left by a power cut is removed by the next start's clean-up.
        void removeEarlierCopies() {
            for (Path aside : asides) deleteQuietly(aside);
        }
    }

    private PackImporter() {}

    private static final class Pack {
        final String prefix;
        final String baseName;
        String kindFolder;
        Object uuid;
        Object version;
        Path kindDir;
        Path target;
        Path staging;
        Path aside;
        boolean movedAside;
        boolean renamed;

        Pack(String prefix, String baseName) {
            this.prefix = prefix;
            this.baseName = baseName;
        }
    }

    static Imported importPack(Path source, Path gameDataDir) throws PluginException {
        if (!Files.isDirectory(gameDataDir)) throw new PluginException("Minecraft data folder not found: " + gameDataDir);
        String fileName = source.getFileName().toString();
        ZipFile zip;
        try {
            zip = new ZipFile(source.toFile(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new PluginException("not a pack archive: " + fileName + ": " + PluginException.describe(e));
        }
        try (zip) {
            List<? extends ZipEntry> entries = Collections.list(zip.entries());
            if (entries.size() > MAX_ENTRIES) throw new PluginException("pack has too many entries: " + fileName);
            List<String> names = new ArrayList<>();
            Set<String> seen = new HashSet<>();
            for (ZipEntry entry : entries) {
                String name = checkedName(entry.getName());
                if (!seen.add(name)) throw new PluginException("archive holds an entry twice: " + entry.getName());
                names.add(name);
            }
            List<Pack> packs = findPacks(names, folderNameFor(fileName));
            if (packs.isEmpty()) throw new PluginException("no manifest.json in pack: " + fileName);
            for (Pack pack : packs) {
                Object manifest = readArchiveManifest(zip, entries.get(names.indexOf(pack.prefix + "manifest.json")), fileName);
                pack.kindFolder = kindFolder(manifest, fileName);
                pack.uuid = header(manifest, "uuid");
                pack.version = header(manifest, "version");
                pack.kindDir = gameDataDir.resolve(pack.kindFolder);
            }
            chooseTargets(packs);
            return new Transaction(zip, entries, names, packs, gameDataDir).run();
        } catch (ZipException e) {
            throw new PluginException("pack archive is damaged: " + fileName + ": " + PluginException.describe(e));
        } catch (IOException e) {
            throw new PluginException("import failed: " + PluginException.describe(e));
        }
    }

    // Zip slip: an entry may name any path; only plain relative ones without ".." are let through.
    // No regular expressions and no lambdas here or anywhere on the host's paths: either would bring
    // their machinery into the class-data archive (docs/performance.md).
    static String checkedName(String rawName) throws PluginException {
        String name = rawName.replace('\\', '/');
        boolean drive = name.length() >= 2 && name.charAt(1) == ':' && isAsciiLetter(name.charAt(0));
        boolean outside = name.startsWith("/") || drive || name.indexOf('\0') >= 0;
        for (int start = 0; start <= name.length() && !outside;) {
            int end = name.indexOf('/', start);
            if (end < 0) end = name.length();
            outside = end - start == 2 && name.startsWith("..", start);
            start = end + 1;
        }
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
            // A manifest one folder down: "FOLDER/manifest.json", FOLDER not empty.
            int slash = name.indexOf('/');
            boolean nested = slash > 0 && name.length() == slash + NESTED_MANIFEST.length();
            if (nested && name.endsWith(NESTED_MANIFEST)) folders.add(name.substring(0, slash));
        }
        for (String folder : folders) {
            packs.add(new Pack(folder + "/", folders.size() == 1 ? stem : stem + "_" + sanitize(folder)));
        }
        return packs;
    }

    private static Object readArchiveManifest(ZipFile zip, ZipEntry entry, String fileName)
        throws IOException, PluginException {
        try (InputStream in = zip.getInputStream(entry)) {
            return parseManifest(in.readNBytes(MAX_MANIFEST_BYTES + 1), "manifest.json of " + fileName);
        }
    }

    private static Object parseManifest(byte[] bytes, String what) throws PluginException {
        if (bytes.length > MAX_MANIFEST_BYTES) throw new PluginException(what + " is larger than 1 MiB");
        try {
            return Json.parse(new String(bytes, StandardCharsets.UTF_8));
        } catch (IllegalArgumentException e) {
            throw new PluginException(what + " is not valid JSON: " + e.getMessage());
        }
    }

    private static Object header(Object manifest, String key) {
        Object header = manifest instanceof Map ? ((Map<?, ?>) manifest).get("header") : null;
        return header instanceof Map ? ((Map<?, ?>) header).get(key) : null;
    }

    private static String kindFolder(Object manifest, String fileName) throws PluginException {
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

    // Names that sanitise alike, and folders that already hold some other pack, get a numbered name
    // ("Bundle_x_y_2"), in archive order, so importing the same archive again lands in the same folders.
    private static void chooseTargets(List<Pack> packs) throws PluginException {
        Set<Path> taken = new HashSet<>();
        for (Pack pack : packs) {
            for (int n = 1;; n++) {
                if (n > 1000) throw new PluginException("no free folder name for " + pack.baseName);
                Path candidate = pack.kindDir.resolve(n == 1 ? pack.baseName : pack.baseName + "_" + n);
                if (taken.contains(candidate) || !freeFor(candidate, pack)) continue;
                taken.add(candidate);
                pack.target = candidate;
                break;
            }
        }
    }

    // Free when nothing is there, or when the folder holds an earlier copy of the same pack.
    private static boolean freeFor(Path candidate, Pack pack) {
        if (!Files.exists(candidate, LinkOption.NOFOLLOW_LINKS)) return true;
        if (pack.uuid == null) return false;
        try {
            return pack.uuid.equals(header(readManifestFile(candidate), "uuid"));
        } catch (IOException | PluginException e) {
            return false;
        }
    }

    private static Object readManifestFile(Path packFolder) throws IOException, PluginException {
        Path manifest = packFolder.resolve("manifest.json");
        if (!Files.isRegularFile(manifest, LinkOption.NOFOLLOW_LINKS)) {
            throw new PluginException("no manifest.json in " + packFolder);
        }
        try (InputStream in = Files.newInputStream(manifest, LinkOption.NOFOLLOW_LINKS)) {
            return parseManifest(in.readNBytes(MAX_MANIFEST_BYTES + 1), "manifest.json in " + packFolder);
        }
    }

    /**
     * One import: record it when it has several packs, unpack every pack, force it all, rename each
     * into place, read each back, force the renames; or undo all of it.
     */
    private static final class Transaction {
        private final ZipFile zip;
        private final List<? extends ZipEntry> entries;
        private final List<String> names;
        private final List<Pack> packs;
        private final Path gameDataDir;
        private final List<Path> createdKindDirs = new ArrayList<>();
        // What the unpacking wrote, forced together once all of it is written rather than each in turn.
        private final List<Path> writtenFiles = new ArrayList<>();
        private final List<Path> madeFolders = new ArrayList<>();
        private Path record;
        private final long[] budget = {MAX_TOTAL_BYTES};
        private final byte[] buffer = new byte[64 * 1024];

        Transaction(ZipFile zip, List<? extends ZipEntry> entries, List<String> names, List<Pack> packs,
                    Path gameDataDir) {
            this.zip = zip;
            this.entries = entries;
            this.names = names;
            this.packs = packs;
            this.gameDataDir = gameDataDir;
        }

        Imported run() throws IOException, PluginException {
            boolean done = false;
            try {
                for (Pack pack : packs) makeStaging(pack);
                if (packs.size() > 1) writeRecord();
                for (Pack pack : packs) unpack(pack);
                for (Path file : writtenFiles) DiskSync.forceFile(file);
                for (Path folder : madeFolders) DiskSync.forceFolder(folder);
                // The new kind folders' entries, and the record's.
                if (record != null || !createdKindDirs.isEmpty()) DiskSync.forceFolder(gameDataDir);
                for (Pack pack : packs) renameIntoPlace(pack);
                for (Pack pack : packs) readBack(pack);
                Set<Path> kindDirs = new LinkedHashSet<>();
                for (Pack pack : packs) kindDirs.add(pack.kindDir);
                for (Path kindDir : kindDirs) DiskSync.forceFolder(kindDir);
                if (record != null) {
                    Files.delete(record);
                    record = null;
                    DiskSync.forceFolder(gameDataDir);
                }
                done = true;
            } finally {
                if (!done) undo();
            }
            List<Path> asides = new ArrayList<>();
            for (Pack pack : packs) {
                if (pack.aside != null) asides.add(pack.aside);
            }
            return new Imported(asides);
        }

        // Made before anything is unpacked, so that a kill at any later step leaves a record to undo it
        // by: every kind folder and staging folder the import makes, and each pack's aside folder (for
        // a pack the game holds an earlier copy of). Forced with the unpacked files.
        private void writeRecord() throws IOException {
            StringBuilder text = new StringBuilder("mcplugin import 1\n");
            for (Path kindDir : createdKindDirs) text.append("made\t").append(kindDir.getFileName()).append('\n');
            for (Pack pack : packs) {
                if (Files.exists(pack.target, LinkOption.NOFOLLOW_LINKS)) {
                    pack.aside = Files.createDirectory(tempName(pack.kindDir, ASIDE_SUFFIX));
                }
                text.append("pack\t").append(pack.kindFolder).append('\t').append(pack.target.getFileName());
                text.append('\t').append(pack.staging.getFileName());
                text.append('\t').append(fileNumber(pack.staging, "unix:dev"));
                text.append('\t').append(fileNumber(pack.staging, "unix:ino"));
                text.append('\t').append(pack.aside == null ? "-" : pack.aside.getFileName().toString()).append('\n');
            }
            text.append("end\n");
            record = tempName(gameDataDir, RECORD_SUFFIX);
            try (FileChannel out =
                     FileChannel.open(record, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE)) {
                ByteBuffer bytes = ByteBuffer.wrap(text.toString().getBytes(StandardCharsets.UTF_8));
                while (bytes.hasRemaining()) out.write(bytes);
            }
            writtenFiles.add(record);
        }

        private void makeStaging(Pack pack) throws IOException {
            if (!Files.isDirectory(pack.kindDir)) {
                Files.createDirectory(pack.kindDir);
                createdKindDirs.add(pack.kindDir);
            }
            pack.staging = Files.createDirectory(tempName(pack.kindDir, STAGING_SUFFIX));
            madeFolders.add(pack.staging);
        }

        private void unpack(Pack pack) throws IOException, PluginException {
            // The folders made so far in this pack's staging folder, which no one else writes to: each
            // is made once, not again for every file in it.
            Set<Path> folders = new HashSet<>();
            folders.add(pack.staging);
            for (int i = 0; i < entries.size(); i++) {
                String name = names.get(i);
                if (!name.startsWith(pack.prefix) || name.length() == pack.prefix.length()) continue;
                Path out = pack.staging.resolve(name.substring(pack.prefix.length())).normalize();
                if (out.equals(pack.staging)) continue;
                if (!out.startsWith(pack.staging)) {
                    throw new PluginException("refused archive entry outside its folder: " + entries.get(i).getName());
                }
                if (entries.get(i).isDirectory()) {
                    if (!folders.contains(out)) made(folders, Files.createDirectories(out));
                    continue;
                }
                Path folder = out.getParent();
                if (!folders.contains(folder)) made(folders, Files.createDirectories(folder));
                try (InputStream in = zip.getInputStream(entries.get(i));
                     OutputStream os = Files.newOutputStream(out, StandardOpenOption.CREATE_NEW)) {
                    writtenFiles.add(out);
                    copyWithin(in, os, pack.baseName);
                }
            }
        }

        // A folder made with the ones above it up to the first that was already there: each holds a new
        // entry to force.
        private void made(Set<Path> folders, Path folder) {
            for (Path at = folder; at != null && folders.add(at); at = at.getParent()) madeFolders.add(at);
        }

        private void copyWithin(InputStream in, OutputStream out, String folder) throws IOException, PluginException {
            int n;
            while ((n = in.read(buffer)) > 0) {
                budget[0] -= n;
                if (budget[0] < 0) throw new PluginException("pack is too large to import: " + folder);
                out.write(buffer, 0, n);
            }
        }

        // The earlier copy is moved aside, not deleted, until every pack of the import has read back:
        // into an aside folder of its own, under its own name, in one rename. So it is always either in
        // place or in the aside folder under the name it came from, and a process killed before the
        // new copy is in place leaves enough on disk for a later clean-up to put it back.
        private void renameIntoPlace(Pack pack) throws IOException {
            if (Files.exists(pack.target, LinkOption.NOFOLLOW_LINKS)) {
                if (pack.aside == null) pack.aside = Files.createDirectory(tempName(pack.kindDir, ASIDE_SUFFIX));
                Files.move(pack.target, earlierCopy(pack), StandardCopyOption.ATOMIC_MOVE);
                pack.movedAside = true;
                Consumer<String> hook = afterMoveAside;
                if (hook != null) hook.accept(pack.target.toString());
            }
            Files.move(pack.staging, pack.target, StandardCopyOption.ATOMIC_MOVE);
            pack.staging = null;
            pack.renamed = true;
            Consumer<String> hook = afterPutInPlace;
            if (hook != null) hook.accept(pack.target.toString());
        }

        private void readBack(Pack pack) throws IOException, PluginException {
            Consumer<String> hook = afterRename;
            if (hook != null) hook.accept(pack.target.toString());
            Object written = readManifestFile(pack.target);
            Object uuid = header(written, "uuid");
            Object version = header(written, "version");
            if (!Objects.equals(uuid, pack.uuid) || !Objects.equals(version, pack.version)) {
                throw new PluginException("manifest.json in " + pack.target + " reads back as uuid " + uuid
                                          + ", version " + versionText(version) + "; the archive has uuid "
                                          + pack.uuid + ", version " + versionText(pack.version));
            }
        }

        // Best effort, newest first: each renamed pack is taken out again and its earlier copy put back.
        // The record goes once all of that worked; otherwise the next start's clean-up finishes it.
        private void undo() {
            boolean whole = true;
            for (int i = packs.size() - 1; i >= 0; i--) {
                Pack pack = packs.get(i);
                try {
                    if (pack.renamed) {
                        Path out = tempName(pack.kindDir, STAGING_SUFFIX);
                        Files.move(pack.target, out, StandardCopyOption.ATOMIC_MOVE);
                        pack.renamed = false;
                        pack.staging = out;
                    }
                    if (pack.movedAside) {
                        Files.move(earlierCopy(pack), pack.target, StandardCopyOption.ATOMIC_MOVE);
                        pack.movedAside = false;
                    }
                    if (pack.aside != null) {
                        Files.delete(pack.aside);
                        pack.aside = null;
                    }
                } catch (IOException | RuntimeException e) {
                    // What cannot be put back stays under its temporary name: a later clean-up removes a
                    // new copy, and puts an earlier one back once its folder is free.
                    whole = false;
                }
                if (pack.staging != null) deleteQuietly(pack.staging);
            }
            for (Path kindDir : createdKindDirs) {
                try {
                    Files.deleteIfExists(kindDir);
                } catch (IOException e) {
                    // Not empty: something else has written there meanwhile, and that is not ours to remove.
                }
            }
            if (record != null && whole) {
                try {
                    Files.delete(record);
                } catch (IOException e) {
                    // The clean-up finds every pack it names as it was, and removes it.
                }
            }
        }
    }

    // A number of the "unix" view (st_dev, st_ino), or 0 where the file system gives none: a record that
    // holds 0 never lets a clean-up take a folder for the new copy.
    private static Object fileNumber(Path path, String attribute) {
        try {
            return Files.getAttribute(path, attribute, LinkOption.NOFOLLOW_LINKS);
        } catch (IOException | UnsupportedOperationException | IllegalArgumentException e) {
            return 0;
        }
    }

    // Where the earlier copy of a pack waits while its replacement is checked: in the aside folder,
    // under the name of the folder it is to go back to.
    private static Path earlierCopy(Pack pack) {
        return pack.aside.resolve(pack.target.getFileName());
    }

    // [1.0, 2.0, 0.0] reads as 1.2.0, the way the game shows a pack version.
    private static String versionText(Object version) {
        if (!(version instanceof List)) return String.valueOf(version);
        StringBuilder out = new StringBuilder();
        for (Object part : (List<?>) version) {
            if (out.length() > 0) out.append('.');
            boolean whole = part instanceof Double && (Double) part == Math.rint((Double) part) && Math.abs((Double) part) < 1e15;
            out.append(whole ? Long.toString(((Double) part).longValue()) : String.valueOf(part));
        }
        return out.toString();
    }

    private static Path tempName(Path folder, String suffix) {
        return folder.resolve(TEMP_PREFIX + TempName.randomUuid() + suffix);
    }

    static String folderNameFor(String fileName) {
        int dot = fileName.lastIndexOf('.');
        return sanitize(dot > 0 ? fileName.substring(0, dot) : fileName);
    }

    private static boolean isAsciiLetter(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    // Of the first 80 code points, letters, digits, space, '-', '_' and inner dots survive; the rest
    // becomes '_'.
    static String sanitize(String raw) {
        StringBuilder out = new StringBuilder();
        for (int at = 0, count = 0; at < raw.length() && count < 80; count++) {
            int c = raw.codePointAt(at);
            at += Character.charCount(c);
            boolean keep = Character.isLetterOrDigit(c) || c == ' ' || c == '-' || c == '_' || c == '.';
            out.appendCodePoint(keep ? c : '_');
        }
        String name = out.toString().trim();
        while (name.startsWith(".")) name = name.substring(1);
        return name.isEmpty() ? "pack" : name;
    }

    private static void deleteQuietly(Path root) {
        try {
            deleteTree(root);
        } catch (IOException e) {
            // A hidden temporary folder is never taken for a pack, and a later clean-up removes it.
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
