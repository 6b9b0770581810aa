package com.mcpe.mcplugin;

import java.nio.file.Path;
import java.util.function.Consumer;

/**
 * Imports a pack in a VM of its own and stops that VM dead at the importer's Nth step that changes
 * or forces the game's folders (each sync, each move aside, each rename into place): no finally block,
 * no undo, as a kill would leave it. Exits 86 when stopped there, 0 when the import was done first, 1
 * when it failed.
 *
 * <p>java -cp mcplugin.jar:import_killer.jar com.mcpe.mcplugin.ImportKiller PACK GAME_DIR N
 */
public final class ImportKiller {
    static final int STOPPED = 86;

    private ImportKiller() {}

    private static final class StopAt implements Consumer<String> {
        private final int stopAt;
        private int seen;

        StopAt(int stopAt) {
            this.stopAt = stopAt;
        }

        @Override
        public void accept(String step) {
            if (++seen == stopAt) Runtime.getRuntime().halt(STOPPED);
        }
    }

    public static void main(String[] args) {
        StopAt step = new StopAt(Integer.parseInt(args[2]));
        DiskSync.afterForce = step;
        PackImporter.afterMoveAside = step;
        PackImporter.afterPutInPlace = step;
        try {
            PackImporter.importPack(Path.of(args[0]), Path.of(args[1])).removeEarlierCopies();
        } catch (PluginException e) {
            System.err.println(e.getMessage());
            System.exit(1);
        }
        System.exit(0);
    }
}
