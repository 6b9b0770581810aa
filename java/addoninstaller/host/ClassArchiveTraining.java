package addoninstaller.host;

import com.mcpe.mcplugin.McPluginCallback;
import com.mcpe.mcplugin.PluginMinecraft;
import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.concurrent.ThreadLocalRandom;

/**
 * The build's training run for the plugin's class-data archive: run once with -XX:DumpLoadedClassList,
 * it makes the calls the native host makes (an activity, the plugin's set-up, the callback's forwarder,
 * a manual save and an import of a small pack, in a scratch folder it removes), so the classes they load
 * are kept in the archive, parsed and verified, for every later start. Never touches anything outside
 * that folder.
 *
 * <p>Everything the run loads goes into the archive, whose pages the VM reads at every start, so the run
 * itself loads nothing the host's calls do not: no proxies, no lambdas, no zip writer, no file-tree walk.
 */
final class ClassArchiveTraining {
    private ClassArchiveTraining() {}

    public static void main(String[] args) throws IOException {
        // Not Files.createTempDirectory: its name comes from SecureRandom, which the host never loads.
        Path scratch = Files.createDirectory(Path.of(System.getProperty("java.io.tmpdir"),
            "addon-cds-training-" + Long.toHexString(ThreadLocalRandom.current().nextLong())));
        try {
            train(scratch);
        } finally {
            deleteTree(scratch.toFile());
        }
    }

    private static final class Report implements McPluginCallback {
        String last;

        @Override
        public void onSuccess() {
            last = "onSuccess";
        }

        @Override
        public void onError(String errorMessage) {
            last = "onError";
        }
    }

    private static void train(Path scratch) throws IOException {
        Path game = Files.createDirectories(scratch.resolve("game"));
        Path downloads = scratch.resolve("downloads");
        Path pack = scratch.resolve("training.mcpack");
        writePack(pack);

        String id = "addon.installer.training";
        PluginMinecraft.Init(new DesktopActivity(id, game.toString(), downloads.toString()));
        // The host's callback is a forwarder over a NativeInvocationHandler; its natives are not
        // registered here, so the handler and the forwarder are made (their classes and the cleaner
        // loaded) and a plain callback answers the calls.
        NativeInvocationHandler nativeHandler = new NativeInvocationHandler(0);
        if (NativeInvocationHandler.forwarderFor(McPluginCallback.class.getName(), nativeHandler) == null)
            throw new IllegalStateException("the plugin's callback has no forwarder");
        Report report = new Report();
        // The host looks SetCallbacks up by its arguments' kinds first, which the VM answers with this
        // error, and then through StaticMethods.
        new NoSuchMethodError("static PluginMinecraft.SetCallbacks(Ljava/lang/Object;)V");
        StaticMethods.find(PluginMinecraft.class, "SetCallbacks", "O", new Object[] {report}, false);
        PluginMinecraft.SetCallbacks(report);
        PluginMinecraft.IsMcpeInstalled();
        PluginMinecraft.IsAppInstalled("addon-installer-training-absent");
        StaticMethods.find(PluginMinecraft.class, "ApplyMod", "SSS", new Object[3], false);
        PluginMinecraft.ApplyMod(pack.toString(), "Training.mcpack", id + ".provider");
        expect(report, "onSuccess", "the training save");
        // A first import, and one that replaces the pack it left.
        PluginMinecraft.ApplyMod(pack.toString(), "", id + ".provider");
        expect(report, "onSuccess", "the training import");
        PluginMinecraft.ApplyMod(pack.toString(), "", id + ".provider");
        expect(report, "onSuccess", "the training import over the first one");
        PluginMinecraft.ApplyMod(pack.toString(), "", "wrong.provider");
        java.lang.ref.Reference.reachabilityFence(nativeHandler);
        expect(report, "onError", "the training call with a wrong provider");
    }

    private static void expect(Report report, String expected, String call) {
        if (!expected.equals(report.last))
            throw new IllegalStateException(call + " did not report " + expected);
        report.last = null;
    }

    // A pack of a manifest, a folder and a file two folders down that the archive does not list,
    // as a zip of stored entries written out here.
    private static void writePack(Path pack) throws IOException {
        String manifest = "{\"format_version\": 2, \"header\": {\"name\": \"training\", \"uuid\": "
                          + "\"00000000-0000-4000-8000-000000000001\", \"version\": [1, 0, 0]}, \"modules\": "
                          + "[{\"type\": \"resources\", \"uuid\": \"00000000-0000-4000-8000-000000000002\", "
                          + "\"version\": [1, 0, 0]}]}";
        String[][] entries = {
            {"manifest.json", manifest}, {"textures/", ""}, {"models/entity/training.json", "{}"}};
        ZipBytes local = new ZipBytes();
        ZipBytes central = new ZipBytes();
        for (String[] entry : entries) {
            byte[] name = entry[0].getBytes(StandardCharsets.UTF_8);
            byte[] body = entry[1].getBytes(StandardCharsets.UTF_8);
            int offset = local.size;
            int crc = crc32(body);
            local.u4(0x04034b50).u2(10).u2(0x0800).u2(0).u4(0).u4(crc).u4(body.length).u4(body.length);
            local.u2(name.length).u2(0).bytes(name).bytes(body);
            central.u4(0x02014b50).u2(10).u2(10).u2(0x0800).u2(0).u4(0).u4(crc).u4(body.length);
            central.u4(body.length).u2(name.length).u2(0).u2(0).u2(0).u2(0).u4(0).u4(offset).bytes(name);
        }
        ZipBytes end = new ZipBytes();
        end.u4(0x06054b50).u2(0).u2(0).u2(entries.length).u2(entries.length);
        end.u4(central.size).u4(local.size).u2(0);
        try (OutputStream file = Files.newOutputStream(pack)) {
            file.write(local.buffer, 0, local.size);
            file.write(central.buffer, 0, central.size);
            file.write(end.buffer, 0, end.size);
        }
    }

    private static final class ZipBytes {
        byte[] buffer = new byte[1024];
        int size;

        ZipBytes u2(int value) {
            return bytes(new byte[] {(byte) value, (byte) (value >>> 8)});
        }

        ZipBytes u4(int value) {
            return u2(value).u2(value >>> 16);
        }

        ZipBytes bytes(byte[] more) {
            if (size + more.length > buffer.length) buffer = Arrays.copyOf(buffer, 2 * (size + more.length));
            System.arraycopy(more, 0, buffer, size, more.length);
            size += more.length;
            return this;
        }
    }

    private static int crc32(byte[] bytes) {
        int crc = ~0;
        for (byte b : bytes) {
            crc ^= b & 0xff;
            for (int bit = 0; bit < 8; bit++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
        }
        return ~crc;
    }

    private static void deleteTree(File file) throws IOException {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) deleteTree(child);
        }
        if (!file.delete()) throw new IOException("cannot remove " + file);
    }
}
