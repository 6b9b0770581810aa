package addoninstaller.host;

/**
 * The desktop host's stand-in for the phone's current activity: it carries the few facts the plugin
 * would otherwise ask the phone for. Built by the native host; immutable, so it is safe on any thread.
 * An empty folder means "use the plugin's default".
 */
public final class DesktopActivity {
    private final String applicationIdentifier;
    private final String gameDataDir;
    private final String downloadDir;

    public DesktopActivity(String applicationIdentifier, String gameDataDir, String downloadDir) {
        this.applicationIdentifier = applicationIdentifier == null ? "" : applicationIdentifier;
        this.gameDataDir = gameDataDir == null ? "" : gameDataDir;
        this.downloadDir = downloadDir == null ? "" : downloadDir;
    }

    public String getApplicationIdentifier() {
        return applicationIdentifier;
    }

    public String getGameDataDir() {
        return gameDataDir;
    }

    public String getDownloadDir() {
        return downloadDir;
    }

    @Override
    public String toString() {
        return "DesktopActivity[" + applicationIdentifier + "]";
    }
}
