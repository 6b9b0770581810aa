package addoninstaller.host;

import com.mcpe.mcplugin.McPluginCallback;
import com.mcpe.mcplugin.PluginMinecraft;
import java.io.IOException;
import java.io.OutputStream;
import java.lang.reflect.Proxy;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.concurrent.ThreadLocalRandom;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * The build's training run for the plugin's class-data archive: run once with -XX:ArchiveClassesAtExit,
 * it makes the calls the native host makes (an activity, the plugin's set-up, a callback proxy, a manual
 * save and an import of a small pack, in a scratch folder it removes), so the classes they load are kept
 * in the archive, parsed and verified, for every later start. Never touches anything outside that folder.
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
            deleteTree(scratch);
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
        // loaded) and a proxy with a Java handler answers the calls.
        NativeInvocationHandler nativeHandler = new NativeInvocationHandler(0);
        if (NativeInvocationHandler.forwarderFor(McPluginCallback.class.getName(), nativeHandler) == null)
            throw new IllegalStateException("the plugin's callback has no forwarder");
        String[] report = {null};
        McPluginCallback callback = (McPluginCallback) Proxy.newProxyInstance(
            McPluginCallback.class.getClassLoader(), new Class<?>[] {McPluginCallback.class},
            (proxy, method, arguments) -> {
                report[0] = method.getName();
                return null;
            });
        Runnable runnable = (Runnable) Proxy.newProxyInstance(
            Runnable.class.getClassLoader(), new Class<?>[] {Runnable.class}, (proxy, method, arguments) -> null);
        runnable.run();
        PluginMinecraft.SetCallbacks(callback);
        PluginMinecraft.IsMcpeInstalled();
        PluginMinecraft.IsAppInstalled("addon-installer-training-absent");
        StaticMethods.find(PluginMinecraft.class, "ApplyMod", "SSS", new Object[3], false);
        PluginMinecraft.ApplyMod(pack.toString(), "Training.mcpack", id + ".provider");
        PluginMinecraft.ApplyMod(pack.toString(), "", id + ".provider");
        PluginMinecraft.ApplyMod(pack.toString(), "", "wrong.provider");
        java.lang.ref.Reference.reachabilityFence(nativeHandler);
        if (!"onError".equals(report[0])) throw new IllegalStateException("training calls did not report");
    }

    private static void writePack(Path pack) throws IOException {
        String manifest = "{\"format_version\": 2, \"header\": {\"name\": \"training\", \"uuid\": "
                          + "\"00000000-0000-4000-8000-000000000001\", \"version\": [1, 0, 0]}, \"modules\": "
                          + "[{\"type\": \"resources\", \"uuid\": \"00000000-0000-4000-8000-000000000002\", "
                          + "\"version\": [1, 0, 0]}]}";
        try (OutputStream file = Files.newOutputStream(pack); ZipOutputStream zip = new ZipOutputStream(file)) {
            zip.putNextEntry(new ZipEntry("manifest.json"));
            zip.write(manifest.getBytes(StandardCharsets.UTF_8));
            zip.closeEntry();
            zip.putNextEntry(new ZipEntry("textures/"));
            zip.closeEntry();
        }
    }

    private static void deleteTree(Path root) throws IOException {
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
